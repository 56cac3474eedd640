// A driver of a family whose tag files other projects may import (20, 6), for
// the project import tests: registers "R<n>" and a memory "Q<n>" that the
// open project's driver does not know.
#include "outside/plcdriver/drivers/DriverCommon.h"

#include <cstdlib>
#include <string>

PLCDRV_IDENTITY_EXPORTS("Import PLC", "", 20, 6, 4)

namespace {
constexpr uint8_t kImportQMemory = 0x30;

int32_t Validate(PlcAddressResult* result, char* text, uint32_t capacity, uint8_t, int32_t, const PlcDriverContext*)
{
    const std::string address = plcdrv::UpperTrimmed(text);
    const bool q = !address.empty() && address[0] == 'Q';
    const int number = address.size() > 1 && (q || address[0] == 'R') ? std::atoi(address.c_str() + 1) : 0;
    if (number < 1 || number > (q ? 100 : 16384))
        return 0;
    result->address[0] = q ? kImportQMemory : 5;
    result->address[1] = static_cast<uint8_t>((number - 1) >> 8);
    result->address[2] = static_cast<uint8_t>((number - 1) & 0xFF);
    result->address[3] = 255;
    result->access = 0;
    plcdrv::CopyText(address, text, capacity);
    return 1;
}
}  // namespace

PLCDRV_VALIDATE_EXPORTS(Validate)

PLCDRV_EXPORT int32_t ReBuildAddress(const PlcAddressDescriptor* descriptor, char* text, uint32_t capacity,
                                     const char*, const PlcDriverContext*)
{
    const int number = ((descriptor->address[1] << 8) | descriptor->address[2]) + 1;
    plcdrv::CopyText((descriptor->address[0] == kImportQMemory ? "Q" : "R") + std::to_string(number), text, capacity);
    return 1;
}

PLCDRV_EXPORT void InitializeGlobalAttributeValues(const char*) {}
