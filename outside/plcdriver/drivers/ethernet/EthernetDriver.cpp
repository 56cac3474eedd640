// The driver of the maker's Ethernet PLC family: an address is a name of the
// device configuration that the maker's Ethernet library holds; the project's
// attribute file is that configuration.
#include "outside/ethernet/EthernetApi.h"
#include "outside/plcdriver/drivers/DriverCommon.h"

#include <sstream>

namespace {

constexpr const char* kPlcName = "Kestrin Ethernet PLC";
constexpr const char* kAttributeFileLine = "# KESTRIN ETHERNET CONFIGURATION 1";
constexpr uint8_t kMfgCode = 0x21;
constexpr uint8_t kModelCode = 1;

int32_t Validate(PlcAddressResult* result, char* text, uint32_t capacity, uint8_t dataType, int32_t checkDataType,
                 const PlcDriverContext* context)
{
    // Without the Ethernet library from the context there is nothing to look names up in, so the
    // address is refused.
    if (result == nullptr || text == nullptr || context == nullptr || context->nubrix == nullptr)
        return 0;
    const NubrixLibraryHandle& nubrix = *context->nubrix;
    const std::string name = plcdrv::UpperTrimmed(text);
    NubrixAddress address{};
    if (name.empty() || nubrix.FindAddress(name.c_str(), &address) == 0)
        return 0;
    // With the data type check on, data type 0 needs an address with a bit (bit not 255), and any
    // other data type needs one without. For example, data type 0 with bit 255 is refused.
    if (checkDataType != 0 && (dataType == 0) != (address.bit != 255))
        return 0;
    result->address[0] = address.memoryType;
    // The word is stored high byte first: word 0x1234 gives bytes 0x12, 0x34. This order lets
    // CompareAddresses sort words numerically.
    result->address[1] = static_cast<uint8_t>(address.word >> 8);
    result->address[2] = static_cast<uint8_t>(address.word & 0xFF);
    result->address[3] = address.bit;
    result->access = address.access;
    plcdrv::CopyText(name, text, capacity);
    return 1;
}

}  // namespace

// The address size of 4 matches the four address bytes that Validate fills.
PLCDRV_IDENTITY_EXPORTS(kPlcName, "kestrin_eth.drv", kMfgCode, kModelCode, 4)
PLCDRV_VALIDATE_EXPORTS(Validate)
PLCDRV_ATTRIBUTE_FILE_EXPORTS(kAttributeFileLine)

PLCDRV_EXPORT int32_t ReBuildAddress(const PlcAddressDescriptor* descriptor, char* text, uint32_t capacity,
                                     const char*, const PlcDriverContext* context)
{
    if (descriptor == nullptr || context == nullptr || context->nubrix == nullptr)
        return 0;
    // Reassembles the word from bytes 1 and 2 in the order Validate wrote them. The last field is
    // set to 0.
    const NubrixAddress address{descriptor->address[0],
                                static_cast<uint16_t>((descriptor->address[1] << 8) | descriptor->address[2]),
                                descriptor->address[3], 0};
    return context->nubrix->NameOfAddress(&address, text, capacity);
}

PLCDRV_EXPORT int32_t CompareMapStrings(const uint8_t* a, const uint8_t* b, const PlcDriverContext*)
{
    return plcdrv::CompareAddresses(a, b);
}

// Has no global attributes to set. Exporting it anyway keeps the editor's call from failing on a
// missing entry point.
PLCDRV_EXPORT void InitializeGlobalAttributeValues(const char*) {}

// Headless: the configuration object is the attribute file, which is taken
// into the Ethernet library.
PLCDRV_EXPORT int32_t LaunchObject(const char* text, const NubrixLibraryHandle* nubrix, int32_t)
{
    if (text == nullptr || nubrix == nullptr)
        return 0;
    // The text is taken as a file path. The whole file is read and handed to the Ethernet library,
    // and its result is returned.
    std::ifstream in(text, std::ios::binary);
    if (!in)
        return 0;
    std::ostringstream contents;
    contents << in.rdbuf();
    return nubrix->SetConfiguration(contents.str().c_str());
}

// Has no language resources to release, so it reports success.
PLCDRV_EXPORT int32_t UnloadResourceDll() { return 1; }
