#include "app/project/ProjectStrings.h"

#include <array>

namespace {

constexpr std::array<plat::StringEntry, 3> kProjectStrings{{
    {IDS_SEND_ATTRIBUTES_FAILED, "Error C02_5:  Error in sending Project attributes to PLC."},
    {IDS_UNABLE_TO_OPEN_PROJECT_FILE, "Error M02_2:  Unable to open the project file (*.lad)."},
    {IDS_CONVERTING_SCREEN, "Converting screen \"%s\" to new format..."},
}};

}  // namespace

std::span<const plat::StringEntry> ProjectStrings() { return kProjectStrings; }

void RegisterProjectStrings() { plat::StringTable::Instance().Register("project", ProjectStrings()); }
