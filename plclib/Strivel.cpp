/*
 * Gathers PLC utility helpers: temporary and help file names, help display with a fallback to the
 * start page, a maker and model conversion check, text-to-number readers for 32-bit and 16-bit
 * values in several bases, the reverse formatting, and BCD packing. It also clamps serial-setting
 * enums, keeps their list tables and shows message boxes. The readers report a failure code
 * through an out parameter and write the value only on success. Most prompts go through
 * QvAfxMessageBox, which returns 1 without showing anything when messages are disabled; the
 * missing help id notice calls the platform box directly.
 */
#include "plclib/Strivel.h"

#include "platform/base/Paths.h"
#include "platform/base/StringTable.h"
#include "platform/base/UserDialogs.h"
#include "plclib/HelpDisplay.h"
#include "plclib/NumberText.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

using numtext::AllFrom;
using numtext::IsDecimalDigit;
using numtext::IsHexDigit;
using numtext::IsOctalDigit;
using numtext::ReadDigits;
using numtext::SkipBlanks;

namespace {

// Formats into a fixed 128-byte buffer; snprintf truncates any longer output.
std::string Printf(const char* format, auto... args)
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

/// The digits from start packed 4 bits each, the first digit highest; false
/// when there are none or more than maxDigits significant ones.
bool PackDecimalDigits(const std::string& text, size_t start, size_t maxDigits, uint32_t& packed, bool& tooLong)
{
    packed = 0;
    tooLong = false;
    if (start >= text.size())
        return false;
    size_t significant = 0;
    for (size_t i = start; i < text.size(); ++i) {
        // Leading zeros are skipped and do not count, so "0001234" with maxDigits 4 packs to
        // 0x1234, and an all-zero text packs to 0 and still succeeds.
        if (significant == 0 && text[i] == '0')
            continue;
        if (++significant > maxDigits) {
            tooLong = true;
            return false;
        }
        // Each digit shifts in as one nibble; the callers have already checked that every
        // character is a decimal digit.
        packed = (packed << 4) | static_cast<uint32_t>(text[i] - '0');
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Program and help

std::string CStrivel::GetTemporaryFileName(std::string extension) const
{
    // Without a run temp folder no name is made, and the result is an empty string.
    const std::string folder = plat::RunTempFolder();
    if (folder.empty())
        return {};
    if (extension.empty())
        extension = "tmp";
    // The text is a name prefix, never a path.
    std::replace(extension.begin(), extension.end(), '/', '_');
    // The folder is joined without adding a slash; mkstemps replaces the six X before the
    // 4-character ".tmp" suffix and creates the file.
    std::string pattern = folder + extension + "XXXXXX.tmp";
    const int fd = ::mkstemps(pattern.data(), 4);
    // On success the descriptor is closed at once, but the empty file stays and reserves the name
    // for the caller.
    if (fd >= 0) {
        ::close(fd);
        return pattern;
    }
    // If creation fails, a name is built from the steady clock's milliseconds truncated to 32
    // bits, e.g. folder + "123456.tmp"; this file is neither created nor checked for uniqueness.
    const auto ticks = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    return folder + std::to_string(static_cast<uint32_t>(ticks)) + "." + extension;
}

void CStrivel::GetEXEPathAndFileName(std::string& folder, std::string& fileName) const
{
    std::error_code error;
    // Reads the running executable's path from the /proc link; on failure the path is empty, which
    // gives an empty folder and an empty file name.
    const std::string path = std::filesystem::read_symlink("/proc/self/exe", error).string();
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        folder.clear();
        fileName = path;
        return;
    }
    folder = path.substr(0, slash);
    fileName = path.substr(slash + 1);
}

std::string CStrivel::GetHelpFileName() const
{
    std::string folder;
    std::string fileName;
    GetEXEPathAndFileName(folder, fileName);
    // The help file sits next to the executable and is named after the file name up to its first
    // dot, e.g. /opt/app/editor.bin gives /opt/app/editor.chm; a name without a dot is kept whole.
    return folder + "/" + fileName.substr(0, fileName.find('.')) + ".chm";
}

bool CStrivel::DisplayHelp(void* window, uint32_t command, uint32_t data) const
{
    HelpRequest request;
    request.window = window;
    request.helpFile = GetHelpFileName();
    request.command = command;
    request.contextId = data;
    // The result is whatever the registered handler reports, and false when no handler is
    // registered.
    return ShowHelp(request);
}

bool CStrivel::DisplayHelp(void* window) const { return DisplayHelp(window, HELP_DISPLAY_TOPIC, 0); }

bool CStrivel::DisplayContextSensitiveHelp(void* window, uint32_t contextId) const
{
    // If the topic cannot be shown, the id is shown in decimal and hex, e.g. "Help Id 300 (0x12c)
    // not found.", through the platform box regardless of the messages switch. The start page is
    // tried next, and the result is that second attempt's.
    if (DisplayHelp(window, HELP_CONTEXT, contextId))
        return true;
    plat::MessageBoxRequest request;
    request.text = Printf("Help Id %d (0x%x) not found.", static_cast<int>(contextId), contextId);
    plat::ShowMessageBox(request);
    return DisplayHelp(window);
}

bool CStrivel::IsPLCConvertible(uint8_t sourceMaker, uint8_t sourceModel, uint8_t targetMaker,
                                uint8_t targetModel) const
{
    // For maker 1 the target maker must also be 1; models 1, 4, 8 and 9 convert among themselves,
    // and model 6 converts only to model 6.
    const auto inFirstFamily = [](uint8_t model) { return model == 1 || model == 4 || model == 8 || model == 9; };
    switch (sourceMaker) {
    case 1:
        if (targetMaker != 1)
            return false;
        return (inFirstFamily(sourceModel) && inFirstFamily(targetModel)) || (sourceModel == 6 && targetModel == 6);
    case 31:
        // Maker 31 converts to maker 31 or 33. Model 1 goes to 1 or 2 and model 2 goes to 1
        // without asking; models 1 and 2 go to model 3 only for maker 31, and only after the user
        // answers yes.
        if (targetMaker != 31 && targetMaker != 33)
            return false;
        if ((sourceModel == 1 && (targetModel == 1 || targetModel == 2)) || (sourceModel == 2 && targetModel == 1))
            return true;
        if ((sourceModel == 1 || sourceModel == 2) && targetModel == 3) {
            if (targetMaker == 33)
                return false;
            const std::string question =
                std::string("Addresses of type X,T,GX,V(0-377) will be converted as is.") +
                "  But, these addresses are Read Only Addresses in the octal Modbus addressing format of that PLC "
                "family." +
                "\n\nIf you have associated any touch objects (Numeric Entry, Pushbutton, etc.), you must reassign "
                "the addresses." +
                "\n\nDo you want to continue the conversion?";
            // The user's answer decides the result; with messages disabled no box is shown and the
            // fixed return value 1 is compared instead.
            return QvAfxMessageBox(question, plat::MB_YESNO | plat::MB_ICONQUESTION, 0) == plat::IDYES;
        }
        return false;
    case 33:
        // Maker 33 converts to maker 31 or 33 whenever the target model is 1 or 2, whatever the
        // source model.
        if (targetMaker != 31 && targetMaker != 33)
            return false;
        return targetModel == 1 || targetModel == 2;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// Texts and values

// A sign counts only as the first character after the leading blanks.
bool CStrivel::StringtoLongValue(const std::string& text, int32_t& value, DATA_TYPE type, int& code) const
{
    code = CONVERSION_OK;
    // An empty text or a lone "-" is reported as empty input; a minus after blanks, such as " -",
    // passes this test and fails later as a bad signed number.
    if (text.empty() || text == "-") {
        code = CONVERSION_EMPTY;
        return false;
    }
    // length counts the leading blanks, so the length limits below apply to the raw text; e.g.
    // eight blanks before "1" exceed the hexadecimal limit of 8.
    const size_t length = text.size();
    const size_t start = SkipBlanks(text);
    uint64_t number = 0;
    bool overflow = false;
    const auto fail = [&code](int failure) {
        code = failure;
        return false;
    };

    switch (type) {
    case DATA_TYPE_SIGNED_DECIMAL: {
        const bool negative = start < length && text[start] == '-';
        const size_t digits = negative ? start + 1 : start;
        if (!AllFrom(text, digits, IsDecimalDigit))
            return fail(CONVERSION_BAD_SIGNED);
        // The range tests compare lengths first and then the text itself, which orders digit
        // strings of equal length: "2147483648" fails, and "-2147483648" passes as exactly the
        // minimum.
        if (negative && (length > 11 || (length == 11 && text > "-2147483648")))
            return fail(CONVERSION_OUT_OF_RANGE);
        if (!negative && (length >= 11 || (length == 10 && text > "2147483647")))
            return fail(CONVERSION_OUT_OF_RANGE);
        if (!ReadDigits(text, digits, 10, number, overflow))
            return fail(CONVERSION_BAD_SIGNED);
        // The value read is checked against the range again; the negative limit is one larger so
        // that the int32 minimum fits.
        if (overflow || number > (negative ? 2147483648ull : 2147483647ull))
            return fail(CONVERSION_OUT_OF_RANGE);
        // The value is negated in 64 bits before narrowing, so 2147483648 becomes the int32
        // minimum without overflow.
        value = static_cast<int32_t>(negative ? -static_cast<int64_t>(number) : static_cast<int64_t>(number));
        return true;
    }
    case DATA_TYPE_BCD: {
        // BCD holds at most 8 digits, one nibble each, so "12345678" becomes 0x12345678; the raw
        // length test still refuses 9 characters even when they carry leading zeros.
        if (length > 8)
            return fail(CONVERSION_OUT_OF_RANGE);
        if (!AllFrom(text, start, IsDecimalDigit))
            return fail(CONVERSION_BAD_BCD);
        uint32_t packed = 0;
        bool tooLong = false;
        if (!PackDecimalDigits(text, start, 8, packed, tooLong))
            return fail(tooLong ? CONVERSION_OUT_OF_RANGE : CONVERSION_BAD_BCD);
        value = static_cast<int32_t>(packed);
        return true;
    }
    case DATA_TYPE_HEXADECIMAL:
        // Eight hex digits fill 32 bits, so "FFFFFFFF" reads as 4294967295 and narrows to -1; a
        // "0x" prefix is refused because 'x' is not a hex digit.
        if (length > 8)
            return fail(CONVERSION_OUT_OF_RANGE);
        if (!AllFrom(text, start, IsHexDigit) || !ReadDigits(text, start, 16, number, overflow))
            return fail(CONVERSION_BAD_HEX);
        value = static_cast<int32_t>(number);
        return true;
    case DATA_TYPE_OCTAL:
        // Eleven octal digits can reach 33 bits, so an 11-character text must not pass
        // "37777777777", the largest 32-bit value.
        if (length > 11)
            return fail(CONVERSION_OUT_OF_RANGE);
        if (!AllFrom(text, start, IsOctalDigit))
            return fail(CONVERSION_BAD_OCTAL);
        if (length == 11 && text > "37777777777")
            return fail(CONVERSION_OUT_OF_RANGE);
        if (!ReadDigits(text, start, 8, number, overflow))
            return fail(CONVERSION_BAD_OCTAL);
        value = static_cast<int32_t>(number);
        return true;
    default:
        // Unsigned decimal takes up to 10 digits, up to "4294967295", which narrows to -1 in the
        // signed result.
        if (length >= 11)
            return fail(CONVERSION_OUT_OF_RANGE);
        if (!AllFrom(text, start, IsDecimalDigit))
            return fail(CONVERSION_BAD_UNSIGNED);
        if (length == 10 && text > "4294967295")
            return fail(CONVERSION_OUT_OF_RANGE);
        if (!ReadDigits(text, start, 10, number, overflow))
            return fail(CONVERSION_BAD_UNSIGNED);
        value = static_cast<int32_t>(number);
        return true;
    }
}

bool CStrivel::StringtoValue(const std::string& text, int32_t& value, DATA_TYPE type, int& code) const
{
    code = CONVERSION_OK;
    // The empty rule is the same as in the 32-bit reader but with the 16-bit code. There are no
    // raw length limits here, so blanks and leading zeros are allowed and only the value read is
    // range-checked.
    if (text.empty() || text == "-") {
        code = CONVERSION_EMPTY_16;
        return false;
    }
    const size_t start = SkipBlanks(text);
    uint64_t number = 0;
    bool overflow = false;
    const auto fail = [&code](int failure) {
        code = failure;
        return false;
    };

    switch (type) {
    case DATA_TYPE_SIGNED_DECIMAL: {
        const bool negative = start < text.size() && text[start] == '-';
        const size_t digits = negative ? start + 1 : start;
        if (!AllFrom(text, digits, IsDecimalDigit) || !ReadDigits(text, digits, 10, number, overflow))
            return fail(CONVERSION_BAD_SIGNED);
        // Signed 16-bit accepts -32768 to 32767; the overflow flag catches texts beyond 64 bits,
        // such as twenty 9s.
        if (overflow || number > (negative ? 32768u : 32767u))
            return fail(CONVERSION_OUT_OF_RANGE);
        value = static_cast<int32_t>(negative ? -static_cast<int64_t>(number) : static_cast<int64_t>(number));
        return true;
    }
    case DATA_TYPE_BCD: {
        if (!AllFrom(text, start, IsDecimalDigit))
            return fail(CONVERSION_BAD_BCD);
        uint32_t packed = 0;
        bool tooLong = false;
        // At most four significant digits are packed, so "9999" gives 0x9999 and "10000" is out of
        // range.
        if (!PackDecimalDigits(text, start, 4, packed, tooLong))
            return fail(tooLong ? CONVERSION_OUT_OF_RANGE : CONVERSION_BAD_BCD);
        value = static_cast<int32_t>(packed);
        return true;
    }
    case DATA_TYPE_HEXADECIMAL:
        if (!AllFrom(text, start, IsHexDigit) || !ReadDigits(text, start, 16, number, overflow))
            return fail(CONVERSION_BAD_HEX);
        // Hex and octal both stop at 0xFFFF; e.g. octal "177777" is 65535 and "200000" is out of
        // range.
        if (overflow || number > 0xFFFF)
            return fail(CONVERSION_OUT_OF_RANGE);
        value = static_cast<int32_t>(number);
        return true;
    case DATA_TYPE_OCTAL:
        if (!AllFrom(text, start, IsOctalDigit) || !ReadDigits(text, start, 8, number, overflow))
            return fail(CONVERSION_BAD_OCTAL);
        if (overflow || number > 0xFFFF)
            return fail(CONVERSION_OUT_OF_RANGE);
        value = static_cast<int32_t>(number);
        return true;
    default:
        if (!AllFrom(text, start, IsDecimalDigit) || !ReadDigits(text, start, 10, number, overflow))
            return fail(CONVERSION_BAD_UNSIGNED);
        // Unsigned decimal accepts 0 to 65535.
        if (overflow || number >= 65536)
            return fail(CONVERSION_OUT_OF_RANGE);
        value = static_cast<int32_t>(number);
        return true;
    }
}

std::string CStrivel::ValuetoString(uint16_t value, DATA_TYPE type) const
{
    switch (type) {
    // The word is read as int16_t for signed output, so 0xFFFF prints "-1". BCD uses the
    // upper-case hex form because its nibbles read as decimal digits, so 0x1234 prints "1234".
    case DATA_TYPE_SIGNED_DECIMAL: return Printf("%i", static_cast<int>(static_cast<int16_t>(value)));
    case DATA_TYPE_BCD:
    case DATA_TYPE_HEXADECIMAL: return Printf("%X", static_cast<unsigned>(value));
    case DATA_TYPE_OCTAL: return Printf("%o", static_cast<unsigned>(value));
    default: return Printf("%u", static_cast<unsigned>(value));
    }
}

std::string CStrivel::LongValuetoString(int32_t value, DATA_TYPE type) const
{
    // Every base except signed decimal prints the raw 32 bits, so -1 prints as FFFFFFFF in hex or
    // 4294967295 unsigned.
    const auto bits = static_cast<uint32_t>(value);
    switch (type) {
    case DATA_TYPE_SIGNED_DECIMAL: return Printf("%i", value);
    case DATA_TYPE_BCD:
    case DATA_TYPE_HEXADECIMAL: return Printf("%X", bits);
    case DATA_TYPE_OCTAL: return Printf("%o", bits);
    default: return Printf("%u", bits);
    }
}

uint32_t CStrivel::BCDToBinary(uint32_t value)
{
    uint32_t binary = 0;
    uint32_t power = 1;
    // Each of the 8 nibbles is weighted by a power of ten, so 0x1234 gives 1234; a nibble above 9
    // still counts at its own weight.
    for (int k = 0; k < 8; ++k) {
        binary += ((value >> (4 * k)) & 0xF) * power;
        power *= 10;
    }
    return binary;
}

uint32_t CStrivel::BinaryToBCD(uint32_t value)
{
    // Only the lowest 8 decimal digits are kept, e.g. 1234 gives 0x1234 and 123456789 gives
    // 0x23456789.
    uint32_t bcd = 0;
    for (int k = 0; k < 8; ++k) {
        bcd |= (value % 10) << (4 * k);
        value /= 10;
    }
    return bcd;
}

// ---------------------------------------------------------------------------
// Serial-setting enumerations

namespace {

// OneOrZero maps 1 to 1 and anything else to 0; UpToTwo keeps 1 and 2 and maps the rest to 0;
// BaudCode keeps 0 to 5 and turns anything else into 3.
uint8_t OneOrZero(int value) { return value == 1 ? 1 : 0; }
uint8_t UpToTwo(int value) { return (value == 1 || value == 2) ? static_cast<uint8_t>(value) : 0; }
uint8_t BaudCode(int value)
{
    return (value >= 0 && value <= 5 && value != 3) ? static_cast<uint8_t>(value) : 3;
}

}  // namespace

// Both directions clamp through the same helpers, so an unknown enum value or stored byte falls
// back to 0, or to 3 for the baud rate.
uint8_t CStrivel::ConvertStopEnumtoUnsignedChar(STOP_ENUM value) { return OneOrZero(value); }
uint8_t CStrivel::ConvertDataEnumtoUnsignedChar(DATA_ENUM value) { return OneOrZero(value); }
uint8_t CStrivel::ConvertChecksumEnumtoUnsignedChar(PLCCHECKSUM_TYPE value) { return OneOrZero(value); }
uint8_t CStrivel::ConvertControlRTSEnumtoUnsignedChar(CONTROL_RTS value) { return OneOrZero(value); }
uint8_t CStrivel::ConvertRequireCTSEnumtoUnsignedChar(REQUIRE_CTS value) { return OneOrZero(value); }
uint8_t CStrivel::ConvertParityEnumtoUnsignedChar(PARITY_ENUM value) { return UpToTwo(value); }
uint8_t CStrivel::ConvertRS232EnumtoUnsignedChar(RS232_422_485 value) { return UpToTwo(value); }
uint8_t CStrivel::ConvertBaudrateEnumtoUnsignedChar(BAUD_ENUM value) { return BaudCode(value); }
STOP_ENUM CStrivel::ConvertUnsignedChartoStopEnum(uint8_t value) { return static_cast<STOP_ENUM>(OneOrZero(value)); }
DATA_ENUM CStrivel::ConvertUnsignedChartoDataEnum(uint8_t value) { return static_cast<DATA_ENUM>(OneOrZero(value)); }
PLCCHECKSUM_TYPE CStrivel::ConvertUnsignedChartoChecksumEnum(uint8_t value)
{
    return static_cast<PLCCHECKSUM_TYPE>(OneOrZero(value));
}
CONTROL_RTS CStrivel::ConvertUnsignedChartoControlRTSEnum(uint8_t value)
{
    return static_cast<CONTROL_RTS>(OneOrZero(value));
}
REQUIRE_CTS CStrivel::ConvertUnsignedChartoRequireCTSEnum(uint8_t value)
{
    return static_cast<REQUIRE_CTS>(OneOrZero(value));
}
PARITY_ENUM CStrivel::ConvertUnsignedChartoParityEnum(uint8_t value)
{
    return static_cast<PARITY_ENUM>(UpToTwo(value));
}
RS232_422_485 CStrivel::ConvertUnsignedChartoRS232Enum(uint8_t value)
{
    return static_cast<RS232_422_485>(UpToTwo(value));
}
BAUD_ENUM CStrivel::ConvertUnsignedChartoBaudEnum(uint8_t value) { return static_cast<BAUD_ENUM>(BaudCode(value)); }

// Each list is built once, on first use, as a function-local static and returned by reference, so
// a caller may keep the reference.
const std::vector<StrivelListEntry>& CStrivel::GetParityList()
{
    static const std::vector<StrivelListEntry> list = {
        {"None", PARITY_NONE}, {"Odd", PARITY_ODD}, {"Even", PARITY_EVEN}};
    return list;
}

const std::vector<StrivelListEntry>& CStrivel::GetStopbitsList()
{
    static const std::vector<StrivelListEntry> list = {{"One", STOP_ONE}, {"Two", STOP_TWO}};
    return list;
}

const std::vector<StrivelListEntry>& CStrivel::GetDatabitsList()
{
    static const std::vector<StrivelListEntry> list = {{"Seven", DATA_SEVEN}, {"Eight", DATA_EIGHT}};
    return list;
}

const std::vector<StrivelListEntry>& CStrivel::GetChecksumTypeList()
{
    static const std::vector<StrivelListEntry> list = {{"BCC", CHECKSUM_BCC}, {"CRC", CHECKSUM_CRC}};
    return list;
}

const std::vector<StrivelListEntry>& CStrivel::GetRS232422485List()
{
    static const std::vector<StrivelListEntry> list = {{"RS 232", RS_232}, {"RS 422", RS_422}, {"RS 485", RS_485}};
    return list;
}

const std::vector<StrivelListEntry>& CStrivel::GetBaudrateTable()
{
    static const std::vector<StrivelListEntry> list = {{"1200", BAUD_1200},   {"2400", BAUD_2400},
                                                       {"4800", BAUD_4800},   {"9600", BAUD_9600},
                                                       {"19200", BAUD_19200}, {"38400", BAUD_38400}};
    return list;
}

BaudrateComboContent CStrivel::GetBaudrateComboContent(BAUD_ENUM rate) const
{
    BaudrateComboContent content;
    // App types 0 and 1 offer all six rates; other types drop 1200 and 38400 and keep four.
    const bool allRates = m_appType == 0 || m_appType == 1;
    for (const auto& entry : GetBaudrateTable()) {
        if (allRates || (entry.value != BAUD_1200 && entry.value != BAUD_38400))
            content.entries.emplace_back(entry.text);
    }
    const auto& table = GetBaudrateTable();
    // The requested rate is matched by its text in the filtered list, so 1200 on a restricted app
    // type is not found there.
    if (rate >= 0 && static_cast<size_t>(rate) < table.size()) {
        const auto found = std::find(content.entries.begin(), content.entries.end(), table[rate].text);
        if (found != content.entries.end()) {
            content.selection = static_cast<int>(found - content.entries.begin());
            return content;
        }
    }
    // A missing rate selects the third entry: 4800 in the full list and 9600 in the restricted
    // one.
    if (content.entries.size() > 2) {
        content.selection = 2;
        return content;
    }
    QvAfxMessageBox("Unable to Select Baud Rate", plat::MB_OK, 0);
    return content;
}

BAUD_ENUM CStrivel::GetBaudrateFromComboText(const std::string& text)
{
    for (const auto& entry : GetBaudrateTable()) {
        if (text == entry.text)
            return static_cast<BAUD_ENUM>(entry.value);
    }
    // Any unknown text, including an empty one, falls back to 19200.
    return BAUD_19200;
}

// ---------------------------------------------------------------------------
// Messages

std::string CStrivel::GetDLLErrorString(int code)
{
    // The codes map to labels that do not follow their numbers, e.g. code 5 reads T02_7; any
    // unlisted code, including 3, gives the invalid-address text.
    switch (code) {
    case 1: return "Error T02_1:  Invalid Unit Number.";
    case 2: return "Error T02_2:  Invalid Address Type.";
    case 4: return "Error T02_4:  Invalid Bit Number.";
    case 5: return "Error T02_7:  Address type does not match Tag data type, or the address is invalid.";
    case 6: return "Error T02_5:  Address is not Word Aligned (Even address is required).";
    case 7: return "Error T02_6:  Address is not Word Aligned (Odd address is required).";
    default: return "Error T02_3:  Invalid Address.";
    }
}

void CStrivel::DisplayDLLErrorStrings(int code) const
{
    QvAfxMessageBox(GetDLLErrorString(code), plat::MB_ICONEXCLAMATION, 0);
}

int CStrivel::QvAfxMessageBox(const std::string& text, uint32_t type, uint32_t helpId) const
{
    // With messages disabled nothing is shown and 1 is returned, whatever buttons the type asks
    // for.
    if (!m_messagesEnabled)
        return 1;
    plat::MessageBoxRequest request;
    request.text = text;
    request.type = type;
    request.helpId = helpId;
    return plat::ShowMessageBox(request);
}

int CStrivel::QvAfxMessageBox(uint32_t stringId, uint32_t type, uint32_t helpId) const
{
    if (!m_messagesEnabled)
        return 1;
    plat::MessageBoxRequest request;
    // A string id that is missing from the table shows a fixed fallback text, and the id is still
    // passed on with the request.
    request.text =
        plat::StringTable::Instance().Find(stringId).value_or("Unable to load error string from resources.");
    request.type = type;
    request.helpId = helpId;
    request.stringId = stringId;
    return plat::ShowMessageBox(request);
}
