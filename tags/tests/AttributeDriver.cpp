// A driver of the attribute family (0x29, 1) for the tag database file tests:
// addresses "T<n>", and it writes the calls it gets into the attribute file,
// one line each. Forming the attributes of "T99" fails.
#include "outside/plcdriver/drivers/DriverCommon.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {
// Calls recorded since the last reset, in order; CreateAtrFileWithDefaultAttributes writes them
// into the attribute file ahead of its own "create" line.
std::vector<std::string> g_calls;

// Opens the file anew for each line, so nothing stays open between the driver's calls; a null path
// writes nothing.
void AppendLine(const char* path, const std::string& line)
{
    if (path != nullptr)
        std::ofstream(path, std::ios::binary | std::ios::app) << line << "\n";
}
}  // namespace

PLCDRV_IDENTITY_EXPORTS("Attribute PLC", "", 0x29, 1, 4)

namespace {
int32_t Validate(PlcAddressResult* result, char* text, uint32_t capacity, uint8_t, int32_t, const PlcDriverContext*)
{
    const std::string address = plcdrv::UpperTrimmed(text);
    // Only "T" followed by a number from 1 to 100 is accepted: "T", "T0", "T101" and "TX" (atoi
    // gives 0) all return 0.
    const int number = address.size() > 1 && address[0] == 'T' ? std::atoi(address.c_str() + 1) : 0;
    if (number < 1 || number > 100)
        return 0;
    // The number goes into byte 2, which ReBuildAddress and FormConfigAttributes read back, so
    // "T7" turns into "T7" again.
    result->address[0] = 5;
    result->address[1] = 0;
    result->address[2] = static_cast<uint8_t>(number);
    result->address[3] = 255;
    plcdrv::CopyText(address, text, capacity);
    return 1;
}
}  // namespace

PLCDRV_VALIDATE_EXPORTS(Validate)

PLCDRV_EXPORT int32_t ReBuildAddress(const PlcAddressDescriptor* descriptor, char* text, uint32_t capacity,
                                     const char*, const PlcDriverContext*)
{
    plcdrv::CopyText("T" + std::to_string(descriptor->address[2]), text, capacity);
    return 1;
}

// Keeps a single "reset" entry and drops every earlier call.
PLCDRV_EXPORT void ResetConfigAttributes() { g_calls.assign(1, "reset"); }

PLCDRV_EXPORT int32_t FormConfigAttributes(const char* addressText, uint8_t dataType, const char* path,
                                           const uint8_t* address, uint32_t valueSize)
{
    if (std::string(addressText) == "T99")
        return 0;
    g_calls.push_back("form " + std::string(addressText) + " " + std::to_string(dataType) + " " +
                      std::to_string(address[2]) + " " + std::to_string(valueSize) + " " + path);
    return 1;
}

PLCDRV_EXPORT int32_t CreateAtrFileWithDefaultAttributes(const char* path)
{
    // Truncates first, so the file holds only this round's calls.
    std::ofstream(path, std::ios::binary | std::ios::trunc);
    for (const std::string& call : g_calls)
        AppendLine(path, call);
    AppendLine(path, "create");
    return 1;
}

PLCDRV_EXPORT void ResetReBuildIndexes(const char* path) { AppendLine(path, "rebuild"); }
