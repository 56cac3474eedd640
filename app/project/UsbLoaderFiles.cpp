/*
 * Produces scrambled USB firmware from S-record files and provides helpers for USB project files.
 * ForEachSRecord feeds each line to ParseSRecord. ReadSRecordImage makes two passes: the first
 * finds the address span and the end record, the second fills a flat image. ScrambleFirmware
 * prefixes the image size and feeds every bit through Scrambler, which chains 14-bit blocks
 * through ModPow and packs the results into big-endian 32-bit words. Further functions read a
 * version and a type from the first S2 or S3 record, pick the newest firmware file in a folder,
 * validate USB project file names and register this module's strings.
 */
#include "app/project/UsbLoaderFiles.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <limits>

#include "app/TarvoApp.h"
#include "app/project/OemPackage.h"
#include "outside/loader/ProgramLoader.h"
#include "platform/base/File.h"
#include "platform/base/StringTable.h"
#include "tags/LsbMsb.h"

namespace {

/// Lines longer than this are cut here, as the device tools read them.
constexpr size_t kMaxSRecordLineChars = 511;

// A non-hex character reads as 0, so a malformed digit does not stop parsing.
uint32_t HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<uint32_t>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<uint32_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<uint32_t>(c - 'A' + 10);
    return 0;
}

/// digits hex digits from at; false when the line ends first.
bool HexField(const std::string& line, size_t at, size_t digits, uint32_t& value)
{
    value = 0;
    for (size_t k = 0; k < digits; ++k) {
        if (at + k >= line.size())
            return false;
        // Digits accumulate most significant first: "1A2" gives 0x1A2.
        value = (value << 4) | HexDigit(line[at + k]);
    }
    return true;
}

/// Address digits of the data and end record types; 0 for the ignored types.
size_t AddressDigits(char type)
{
    // 4, 6 or 8 digits are 16-, 24- or 32-bit addresses; types 4 to 6 return 0 and keep only their
    // type.
    switch (type) {
    case '0':
    case '1':
    case '9':
        return 4;
    case '2':
    case '8':
        return 6;
    case '3':
    case '7':
        return 8;
    default:
        return 0;
    }
}

bool IsDataRecord(char type) { return type == '1' || type == '2' || type == '3'; }
bool IsEndRecord(char type) { return type == '7' || type == '8' || type == '9'; }

/// Calls each with every record of the file; false when it cannot be opened.
template <typename Each>
bool ForEachSRecord(const std::string& path, Each each)
{
    // A true result only means the file opened; a callback returning false stops the walk early
    // without changing it.
    std::ifstream in(path);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() > kMaxSRecordLineChars)
            line.resize(kMaxSRecordLineChars);
        if (!each(ParseSRecord(line)))
            break;
    }
    return true;
}

/// The first S2 or S3 record of a firmware file.
std::optional<SRecord> FirstHeaderRecord(const std::string& path)
{
    std::optional<SRecord> found;
    (void)ForEachSRecord(path, [&](SRecord record) {
        // S1 records and all others are passed over.
        if (record.type != '2' && record.type != '3')
            return true;
        found = std::move(record);
        return false;
    });
    return found;
}

// Two 16-bit halves, each stored high byte first, give a fully big-endian word: 0x12345678 becomes
// 12 34 56 78.
void StoreU32MostSignificantFirst(std::vector<uint8_t>& out, uint32_t value)
{
    std::array<uint8_t, 4> bytes{};
    CLsbMsb(CLsbMsb::HighByteFirst, static_cast<int32_t>(value >> 16)).StoreTo(std::span(bytes).first(2));
    CLsbMsb(CLsbMsb::HighByteFirst, static_cast<int32_t>(value & 0xFFFF)).StoreTo(std::span(bytes).last(2));
    out.insert(out.end(), bytes.begin(), bytes.end());
}

/// The two bit stages of the scrambler.
class Scrambler {
public:
    // Both key and out are held by reference and must outlive the scrambler.
    Scrambler(const UsbScramblerKey& key, std::vector<uint8_t>& out) : m_key(key), m_chain(key.initialChain), m_out(out)
    {
    }

    // Bits are taken most significant first. On the 14th bit the block is XORed with the low 14
    // bits of the previous result and passed through ModPow. That result becomes the next chain
    // value, and its bits 14 to 0 are emitted, so every 14 input bits yield 15 output bits.
    void InputBit(uint32_t bit)
    {
        m_inAccumulator = (m_inAccumulator << 1) | bit;
        if (++m_inCount < 14)
            return;
        const uint32_t value = ModPow((m_chain & 0x3FFF) ^ m_inAccumulator, m_key.exponent, m_key.modulus);
        m_chain = value;
        m_inAccumulator = 0;
        m_inCount = 0;
        for (int b = 14; b >= 0; --b)
            OutputBit((value >> b) & 1);
    }

    // Pads a partial input block with 1 bits, which may emit output, and then pads the output word
    // with 1 bits. Input is flushed first so that its output gets padded too.
    void Finish()
    {
        while (m_inCount != 0)
            InputBit(1);
        while (m_outCount != 0)
            OutputBit(1);
    }

private:
    // Every 32 bits are appended as one big-endian word.
    void OutputBit(uint32_t bit)
    {
        m_outAccumulator = (m_outAccumulator << 1) | bit;
        if (++m_outCount < 32)
            return;
        StoreU32MostSignificantFirst(m_out, m_outAccumulator);
        m_outAccumulator = 0;
        m_outCount = 0;
    }

    const UsbScramblerKey& m_key;
    uint32_t m_inAccumulator = 0;
    uint32_t m_inCount = 0;
    uint32_t m_chain;
    uint32_t m_outAccumulator = 0;
    uint32_t m_outCount = 0;
    std::vector<uint8_t>& m_out;
};

// Registered under "usb" by RegisterUsbLoaderStrings.
constexpr std::array<plat::StringEntry, 8> kUsbLoaderStrings{{
    {IDS_USB_UNABLE_TO_CREATE_PROJECT, "Unable to create USB Project File!"},
    {IDS_INVALID_FILE_EXTENSION, "Invalid file extension!"},
    {IDS_USB_PROJECT_EXISTS, "File ( %s ) already exists!\nDo you want to overwrite existing file?"},
    {IDS_USB_PROJECT_CREATED, "Sucessfully Created USB Project File.\n%s"},
    {IDS_EMPTY_FILE_NAME, "Empty File Name!"},
    {IDS_INVALID_FILE_NAME_CHARACTERS, "Invalid special characters used in filename!"},
    {IDS_CREATING_USB_PROJECT, "Creating USB Project File..."},
    {IDS_USB_FILE_WILL_BE_CREATED, "\"%s\" file will be created in selected folder."},
}};

}  // namespace

// A line that is not S plus a digit returns a default record. cutShort marks a line that ends
// inside the count, address or data fields.
SRecord ParseSRecord(const std::string& line)
{
    SRecord record;
    if (line.size() < 2 || (line[0] != 'S' && line[0] != 's') || !std::isdigit(static_cast<unsigned char>(line[1])))
        return record;
    record.type = line[1];
    const size_t addressDigits = AddressDigits(record.type);
    if (addressDigits == 0)
        return record;
    uint32_t count = 0;
    if (!HexField(line, 2, 2, count) || !HexField(line, 4, addressDigits, record.address)) {
        record.cutShort = true;
        return record;
    }
    // The count covers the address, the data and the checksum byte.
    const uint32_t overhead = static_cast<uint32_t>(addressDigits / 2) + 1;
    // A count no larger than the address and checksum bytes leaves no data. For S1, count 0x13 =
    // 19 minus overhead 3 gives 16 data bytes.
    if (count <= overhead)
        return record;
    const size_t dataAt = 4 + addressDigits;
    record.data.reserve(count - overhead);
    for (uint32_t k = 0; k < count - overhead; ++k) {
        uint32_t byte = 0;
        if (!HexField(line, dataAt + 2 * k, 2, byte)) {
            record.cutShort = true;
            return record;
        }
        record.data.push_back(static_cast<uint8_t>(byte));
    }
    return record;
}

std::optional<SRecordImage> ReadSRecordImage(const std::string& path, uint8_t fill)
{
    SRecordImage result;
    int64_t lowest = std::numeric_limits<int64_t>::max();
    int64_t highestEnd = -1;
    bool damaged = false;
    if (!ForEachSRecord(path, [&](const SRecord& record) {
            if (record.cutShort && (IsDataRecord(record.type) || IsEndRecord(record.type))) {
                damaged = true;
                return false;
            }
            // When there are several end records, the last one sets the execution address; bit 0
            // of flags marks that one was seen.
            if (IsEndRecord(record.type)) {
                result.executionAddress = record.address;
                result.flags |= 1;
            } else if (IsDataRecord(record.type) && !record.data.empty()) {
                lowest = std::min<int64_t>(lowest, record.address);
                highestEnd = std::max<int64_t>(highestEnd, int64_t{record.address} + int64_t(record.data.size()));
            }
            return true;
        }))
        return std::nullopt;
    // No data records, or a span over the limit, gives no image. Records at 0x1000 (16 bytes) and
    // 0x1020 (8 bytes) give a 40-byte image whose gap at 0x1010 to 0x101F holds fill.
    if (damaged || highestEnd < 0 || static_cast<uint64_t>(highestEnd - lowest) > kMaxSRecordImageBytes)
        return std::nullopt;
    result.lowestAddress = lowest;
    result.image.assign(static_cast<size_t>(highestEnd - lowest), fill);
    (void)ForEachSRecord(path, [&](const SRecord& record) {
        if (IsDataRecord(record.type) && !record.data.empty() && !record.cutShort)
            std::copy(record.data.begin(), record.data.end(),
                      result.image.begin() + static_cast<std::ptrdiff_t>(record.address - lowest));
        return true;
    });
    return result;
}

// Each profile value falls back to the built-in one, and the whole key reverts to built-in when
// the result fails IsValid.
UsbScramblerKey UsbScramblerKeyFromSettings()
{
    const UsbScramblerKey builtIn;
    if (!theApp().HasSettingsProfile())
        return builtIn;
    const plat::AppProfile& profile = theApp().Profile();
    UsbScramblerKey key;
    key.initialChain = static_cast<uint32_t>(
        profile.GetProfileInt("USB Firmware", "Initial Chaining Value", static_cast<int32_t>(builtIn.initialChain)));
    key.exponent =
        static_cast<uint32_t>(profile.GetProfileInt("USB Firmware", "Exponent", static_cast<int32_t>(builtIn.exponent)));
    key.modulus =
        static_cast<uint32_t>(profile.GetProfileInt("USB Firmware", "Modulus", static_cast<int32_t>(builtIn.modulus)));
    return key.IsValid() ? key : builtIn;
}

// Square-and-multiply with 64-bit intermediates; both factors are below modulus, so each product
// fits. Tracing 3^5 mod 7: result goes 3, then 12 % 7 = 5. A modulus of 0 or 1 gives 0.
uint32_t ModPow(uint32_t base, uint32_t exponent, uint32_t modulus)
{
    if (modulus == 0)
        return 0;
    uint64_t result = 1 % modulus;
    uint64_t b = base % modulus;
    for (; exponent != 0; exponent >>= 1) {
        if (exponent & 1)
            result = result * b % modulus;
        b = b * b % modulus;
    }
    return static_cast<uint32_t>(result);
}

std::vector<uint8_t> ScrambleFirmware(const std::vector<uint8_t>& image, const UsbScramblerKey& key)
{
    std::vector<uint8_t> out;
    // The reserve covers the size word, the 15/14 expansion and padding.
    out.reserve(4 + image.size() * 15 / 14 + 8);
    StoreU32MostSignificantFirst(out, static_cast<uint32_t>(image.size()));
    Scrambler scrambler(key, out);
    for (const uint8_t byte : image)
        for (int b = 7; b >= 0; --b)
            scrambler.InputBit((byte >> b) & 1u);
    scrambler.Finish();
    return out;
}

// ScrambleFirmware always emits at least the 4-byte size word, so the copy over its first 4 bytes
// stays in range. Returns 0 on success and -1 on failure.
int WriteScrambledFirmware(const std::string& path, const std::vector<uint8_t>& image, uint64_t length,
                           const UsbScramblerKey& key)
{
    std::vector<uint8_t> bytes = ScrambleFirmware(image, key);
    // The header carries the length asked for, in its lower 32 bits.
    const auto low = static_cast<uint32_t>(length);
    std::vector<uint8_t> header;
    StoreU32MostSignificantFirst(header, low);
    std::copy(header.begin(), header.end(), bytes.begin());
    return plat::AtomicReplace(path, bytes) ? 0 : -1;
}

int ConvertSRecordToUsbFirmware(const std::string& outputPath, const std::string& inputPath)
{
    // Gaps are filled with 0, and the real image size is passed as length, so the header keeps
    // that size.
    const auto image = ReadSRecordImage(inputPath, 0);
    if (!image)
        return -1;
    return WriteScrambledFirmware(outputPath, image->image, image->image.size(), UsbScramblerKeyFromSettings());
}

// Data byte 8 is the letter and byte 9 the number: 'B' and 3 give "B.3". An empty string means no
// usable header record.
std::string ReadFirmwareFileVersion(const std::string& path, uint8_t* letter, uint8_t* number)
{
    const auto record = FirstHeaderRecord(path);
    if (!record || record->data.size() < 10)
        return {};
    if (letter != nullptr)
        *letter = record->data[8];
    if (number != nullptr)
        *number = record->data[9];
    return std::string(1, static_cast<char>(record->data[8])) + "." + std::to_string(record->data[9]);
}

uint8_t ReadFirmwareType(const std::string& path)
{
    const auto record = FirstHeaderRecord(path);
    // Byte 11 when present, otherwise 0.
    return record && record->data.size() >= 12 ? record->data[11] : 0;
}

std::string FindNewestFirmwareFile(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    std::string newest;
    uint8_t newestLetter = 0;
    uint8_t newestNumber = 0;
    fs::file_time_type newestTime{};
    // Not recursive; the error-code overloads end or skip entries on failure instead of throwing.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const fs::path& path = entry.path();
        if (!entry.is_regular_file(error) || path.extension() != ".hex_plc")
            continue;
        uint8_t letter = 0;
        uint8_t number = 0;
        if (ReadFirmwareFileVersion(path.string(), &letter, &number).empty())
            continue;
        const auto time = fs::last_write_time(path, error);
        // The first candidate is always taken; after that a higher revision wins, and an equal
        // revision wins only when it was written more recently.
        const int order = newest.empty() ? 1 : GetPanel().CompareRevisions(letter, number, newestLetter, newestNumber);
        if (order > 0 || (order == 0 && time > newestTime)) {
            newest = path.string();
            newestLetter = letter;
            newestNumber = number;
            newestTime = time;
        }
    }
    return newest;
}

uint32_t ValidateUsbProjectFileName(std::string name)
{
    // The empty check comes before trimming, so an all-space name fails later as a bad extension.
    if (name.empty())
        return IDS_EMPTY_FILE_NAME;
    const size_t first = name.find_first_not_of(' ');
    // Trims spaces only: "  a.PLC " becomes "a.PLC".
    name = first == std::string::npos ? std::string() : name.substr(first, name.find_last_not_of(' ') - first + 1);
    if (name.find_first_of("\"*+,/:;<=>?[\\]|") != std::string::npos)
        return IDS_INVALID_FILE_NAME_CHARACTERS;
    const size_t dot = name.rfind('.');
    // The extension runs from the last dot and is compared case-insensitively; 0 means the name is
    // accepted, otherwise a string id is returned.
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension != ".plc")
        return IDS_INVALID_FILE_EXTENSION;
    return 0;
}

bool RecordUsbProject(plat::ByteStream& file)
{
    return CCreateOEMPackageCore::RecordProjectDownload(file, nullptr);
}

void RegisterUsbLoaderStrings() { plat::StringTable::Instance().Register("usb", kUsbLoaderStrings); }
