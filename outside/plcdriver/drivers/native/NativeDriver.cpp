// The driver of the maker's own PLC family: addresses are a memory type name
// and a number from 1 ("R12", "I5"), or a bit of a register ("R12/3"; "R12.3"
// is read too). The parsed word counts from 0, as the tag and ladder code
// and the PLC count it: "R1" is word 0.
#include "outside/plcdriver/drivers/DriverCommon.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kPlcName = "Kestrin PLC";
constexpr const char* kAttributeFileLine = "KESTRIN PLC ATTRIBUTES 1";
// Manufacturer 20 and model 5 are the codes by which the shipped-driver test loads this driver and
// expects the name kPlcName.
constexpr uint8_t kMfgCode = 20;
constexpr uint8_t kModelCode = 5;

// One row of the memory type table: the name that starts an address, the code kept as the first
// address byte, the highest accepted number, whether every address of the type is a single bit (so
// a "/bit" suffix is refused), and whether tags on it are read only.
struct MemoryType {
    const char* name;
    uint8_t code;
    uint16_t size;  ///< highest number
    bool discrete;
    bool readOnly;
};

// Longer names first, so that "IR" is not taken for "I".
constexpr MemoryType kMemoryTypes[] = {
    {"IR", 3, 128, false, true}, {"OR", 4, 128, false, false}, {"SD", 6, 64, true, false},
    {"SR", 7, 64, false, false}, {"XR", 17, 64, false, false}, {"#R", 18, 64, false, false},
    {"I", 0, 128, true, true},   {"O", 1, 128, true, false},   {"S", 2, 2048, true, false},
    {"R", 5, 16384, false, false},
};

// Linear search of kMemoryTypes by the code byte of a stored address. It returns nullptr for a
// code in no row, and ReBuildAddress and IsWithinLimit treat that as a bad address.
const MemoryType* FindByCode(uint8_t code)
{
    for (const MemoryType& type : kMemoryTypes)
        if (type.code == code)
            return &type;
    return nullptr;
}

// Reads decimal digits from pos on and leaves pos after the last one taken. At most six digits are
// read, so a seventh is left for the caller's end check. It returns false, with value 0, when pos
// is not at a digit.
bool ParseNumber(const std::string& text, size_t& pos, unsigned long& value)
{
    const size_t start = pos;
    value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 6)
        value = value * 10 + static_cast<unsigned long>(text[pos++] - '0');
    return pos > start;
}

// Written straight into the caller's buffer: a project's every PLC tag gets
// its text here when the tag database is read.
void WriteAddressText(const MemoryType& type, unsigned long word, unsigned bit, char* text, uint32_t capacity)
{
    // A null or zero-capacity buffer gets nothing. Otherwise the text is cut to capacity - 1
    // characters and ends with a NUL.
    if (text == nullptr || capacity == 0)
        return;
    char built[48];
    char* end = built;
    for (const char* name = type.name; *name != '\0' && end < built + 8; ++name)
        *end++ = *name;
    // The stored word counts from 0 and the text from 1, and 255 marks "no bit": word 11 with bit
    // 3 on "R" gives "R12/3", and word 299 with bit 255 gives "R300".
    end = std::to_chars(end, built + 32, word + 1).ptr;
    if (bit != 255) {
        *end++ = '/';
        end = std::to_chars(end, built + sizeof built, bit).ptr;
    }
    const size_t length = std::min<size_t>(static_cast<size_t>(end - built), capacity - 1);
    std::memcpy(text, built, length);
    text[length] = '\0';
}

// Words that a value of the data type spans: 3, 6, 9 and 10 take two, 11 fits no address (fits is
// cleared), and any other type takes one.
uint32_t WordsOf(uint8_t dataType, bool& fits)
{
    fits = true;
    switch (dataType) {
    case 3: case 6: case 9: case 10: return 2;
    case 11: fits = false; return 0;
    default: return 1;
    }
}

int32_t Validate(PlcAddressResult* result, char* text, uint32_t capacity, uint8_t dataType, int32_t checkDataType,
                 const PlcDriverContext*)
{
    if (result == nullptr || text == nullptr)
        return 0;
    // Types are tried in table order and the first name that prefixes the address wins. If that
    // match then fails to parse, the search ends with 0 and no shorter name is tried.
    const std::string address = plcdrv::UpperTrimmed(text);
    for (const MemoryType& type : kMemoryTypes) {
        const std::string name = type.name;
        if (address.compare(0, name.size(), name) != 0)
            continue;
        size_t pos = name.size();
        unsigned long number = 0, bit = 255;
        if (!ParseNumber(address, pos, number) || number < 1 || number > type.size)
            return 0;
        // A bit suffix is read only on register types. On a discrete type the '/' or '.' stays
        // unread, and the end check below refuses it. The bit must be 0 to 15.
        if (pos < address.size() && (address[pos] == '/' || address[pos] == '.') && !type.discrete) {
            ++pos;
            if (!ParseNumber(address, pos, bit) || bit > 15)
                return 0;
        }
        if (pos != address.size())
            return 0;
        // When the data type is checked, type 0 must go with a bit address (a discrete type or a
        // register bit) and with nothing else, and the value's last word must stay in range:
        // "R16384" with a two-word type gives 16384 + 2 - 1 = 16385 > 16384 and is refused.
        if (checkDataType != 0) {
            bool fits = true;
            const uint32_t words = WordsOf(dataType, fits);
            const bool bitAddress = type.discrete || bit != 255;
            if (!fits || (dataType == 0) != bitAddress || number + words - 1 > type.size)
                return 0;
        }
        // Stored form: code, word high byte, word low byte, then the bit or 255. For example
        // "R300" gives word 299 = 0x012B, so the bytes are 5, 1, 43, 255. access is 1 on the
        // read-only types, and the caller's text is rewritten in canonical form, with '/' before
        // any bit.
        const unsigned long word = number - 1;
        result->address[0] = type.code;
        result->address[1] = static_cast<uint8_t>(word >> 8);
        result->address[2] = static_cast<uint8_t>(word & 0xFF);
        result->address[3] = static_cast<uint8_t>(bit);
        result->access = type.readOnly ? 1 : 0;
        WriteAddressText(type, word, static_cast<unsigned>(bit), text, capacity);
        return 1;
    }
    return 0;
}

}  // namespace

PLCDRV_IDENTITY_EXPORTS(kPlcName, "kestrin.drv", kMfgCode, kModelCode, 4)
PLCDRV_VALIDATE_EXPORTS(Validate)
PLCDRV_ATTRIBUTE_FILE_EXPORTS(kAttributeFileLine)

PLCDRV_EXPORT int32_t ReBuildAddress(const PlcAddressDescriptor* descriptor, char* text, uint32_t capacity,
                                     const char*, const PlcDriverContext*)
{
    // The reverse of Validate: it decodes the four address bytes and writes the text. It refuses
    // an unknown code, a word past the type's range, and a bit above 15 or on a discrete type.
    if (descriptor == nullptr)
        return 0;
    const MemoryType* type = FindByCode(descriptor->address[0]);
    const unsigned word = (descriptor->address[1] << 8) | descriptor->address[2];
    const unsigned bit = descriptor->address[3];
    if (type == nullptr || word >= type->size || (bit != 255 && (bit > 15 || type->discrete)))
        return 0;
    WriteAddressText(*type, word, bit, text, capacity);
    return 1;
}

// The order of two stored addresses is left to the shared plcdrv::CompareAddresses.
PLCDRV_EXPORT int32_t CompareMapStrings(const uint8_t* a, const uint8_t* b, const PlcDriverContext*)
{
    return plcdrv::CompareAddresses(a, b);
}

// These exports ignore their arguments: nothing is set for global attribute values, and both
// launching an object and unloading resources report success.
PLCDRV_EXPORT void InitializeGlobalAttributeValues(const char*) {}
PLCDRV_EXPORT int32_t LaunchObject(const char*, const NubrixLibraryHandle*, int32_t) { return 1; }
PLCDRV_EXPORT int32_t UnloadResourceDll() { return 1; }

// Returns 1 when the run from the address's word through count further words ends inside its
// memory type. For example, "R" word 16380 with count 3 ends at 16383, below the size 16384, so it
// passes, while count 4 fails. An unknown code gives 0.
PLCDRV_EXPORT int32_t IsWithinLimit(const uint8_t* address, uint32_t count)
{
    if (address == nullptr)
        return 0;
    const MemoryType* type = FindByCode(address[0]);
    const unsigned word = (address[1] << 8) | address[2];
    // count words follow the first one; the last of them must be in the memory type.
    return type != nullptr && word + static_cast<uint64_t>(count) < type->size ? 1 : 0;
}
