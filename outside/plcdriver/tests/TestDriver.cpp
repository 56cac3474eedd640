// A driver whose identity comes from the build; addresses are "T<n>" with
// n from 1 to 100, and it counts the calls the tests look at.
#include "outside/plcdriver/drivers/DriverCommon.h"

#include <cstdlib>
#include <string>

namespace {
int g_launches = 0;
int g_initialised = 0;
}

PLCDRV_IDENTITY_EXPORTS(TEST_PLC_NAME, "", TEST_MFG, TEST_MODEL, 3)

namespace {

int32_t Validate(PlcAddressResult* result, char* text, uint32_t capacity, uint8_t dataType, int32_t checkDataType,
                 const PlcDriverContext* context)
{
    const std::string address = plcdrv::UpperTrimmed(text);
    if (address.size() < 2 || address[0] != 'T')
        return 0;
    const int number = std::atoi(address.c_str() + 1);
    if (number < 1 || number > 100)
        return 0;
    // Manufacturer 0x22 drivers must be given their attribute file.
    if (TEST_MFG == 0x22 && (context == nullptr || context->attributeFilePath == nullptr))
        return 0;
    if (checkDataType != 0 && dataType == 12)
        return 0;
    result->address[0] = 5;
    result->address[1] = 0;
    result->address[2] = static_cast<uint8_t>(number);
    result->address[3] = 255;
    result->access = number > 50 ? 1 : 0;  // T51 and above are read only
    plcdrv::CopyText("T" + std::to_string(number), text, capacity);
    return 1;
}

}  // namespace

PLCDRV_VALIDATE_EXPORTS(Validate)
PLCDRV_ATTRIBUTE_FILE_EXPORTS(TEST_PLC_NAME)

PLCDRV_EXPORT int32_t ReBuildAddress(const PlcAddressDescriptor* descriptor, char* text, uint32_t capacity,
                                     const char*, const PlcDriverContext*)
{
    plcdrv::CopyText("T" + std::to_string(descriptor->address[2]), text, capacity);
    return 1;
}

PLCDRV_EXPORT void InitializeGlobalAttributeValues(const char*) { ++g_initialised; }
#ifndef TEST_NO_LAUNCH
PLCDRV_EXPORT int32_t LaunchObject(const char*, const void*, int32_t) { return ++g_launches; }
#endif
#ifdef TEST_RESOURCES_STUCK
PLCDRV_EXPORT int32_t UnloadResourceDll() { return 0; }
#endif
PLCDRV_EXPORT int32_t TestDriver_Launches() { return g_launches; }
PLCDRV_EXPORT int32_t TestDriver_Initialised() { return g_initialised; }
