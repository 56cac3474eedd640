/*
 * Holds the updater's texts as id-to-string pairs and registers them under the name Framsey with
 * the platform string table. LoadUpdaterString looks ids up there, so RegisterUpdaterStrings must
 * run first, as the app's init does.
 */
#include "updater/ui/UpdaterStrings.h"

#include <array>

namespace framsey {

namespace {

// The declared size must equal the entry count, 24. Ids 111 and 112 carry printf formats that
// FormatUpdaterString fills.
constexpr std::array<plat::StringEntry, 24> kUpdaterStrings{{
    {101, "&About Framsey..."},
    {110, "Update Information"},
    {111, "Project %s will be transferred to your %s product."},
    {112, "Firmware will be upgraded to Rev %s"},
    {113, "Select communication port"},
    {114, "Choose Port"},
    {115, "IP Address"},
    {116, "Port No"},
    {119, "Test Connection"},
    {120, "Press UPDATE to start update process"},
    {122, "For help with this update, contact the supplier of your machine."},
    {123, "Update"},
    {124, "Exit"},
    {126, "Successfully connected to the device"},
    {127, "Device NOT FOUND; Check cable or port Selection"},
    {61486, "Sending packets to device..."},
    {61487, "Project packets sent successfully"},
    {61488, "Sending firmware to device..."},
    {61489, "Firmware sent successfully"},
    {61490, "&Abort"},
    {61491, "Press Test Connection to check the connection"},
    {61492, "Sending Firmware to device failed"},
    {61494, "Firmware and project sent successfully!"},
    {61495, "Project sent successfully!"},
}};

}  // namespace

void RegisterUpdaterStrings()
{
    plat::StringTable::Instance().Register("Framsey", kUpdaterStrings);
}

std::string LoadUpdaterString(uint32_t id)
{
    return plat::StringTable::Instance().Load(id);
}

}  // namespace framsey
