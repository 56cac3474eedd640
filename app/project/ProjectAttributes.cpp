/*
 * Reads and writes the project attributes record that opens a project file: a little-endian length
 * word, a version byte, then fields in a fixed order, with later versions appending more.
 * BuildRecord and ParseRecord must keep that order in step. Write stamps the current version and
 * program version; Read parses into a copy and takes it over only on success. ReplaceRecordInFile
 * rewrites a file as a fresh record followed by the bytes after the old one. ReadDeviceRecord
 * loads the record with its CRC filled in for SendProjectAttributes.
 */
#include "app/project/ProjectAttributes.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/AppMessages.h"
#include "app/AppStrings.h"
#include "app/TarvoApp.h"
#include "app/project/ProjectStrings.h"
#include "app/project/RecordByteReader.h"
#include "comm/CommInterface.h"
#include "outside/comm/DeviceFrame.h"
#include "outside/loader/ProgramLoader.h"
#include "platform/base/Encoding.h"
#include "platform/base/File.h"
#include "platform/base/StringTable.h"
#include "tags/TagDialogUtilities.h"

namespace {

constexpr size_t kAttributesFixedBlockSize = 107;
// Records older than version 4 keep the conversion byte, program version and app type at this
// offset and the next two. ParseRecord reads them directly by position, not in sequence.
constexpr size_t kAttributesOldAppFieldsOffset = 585;

// One provider for the whole program, held in a function-local static. SetAlarmPreviewAreaProvider
// replaces it and Write consults it.
CProjectAttributes::PreviewAreaProvider& AttributesPreviewProvider()
{
    static CProjectAttributes::PreviewAreaProvider provider;
    return provider;
}

/// Appends the record's fields to a byte buffer.
class AttributesRecordWriter {
public:
    void Byte(uint8_t value) { m_bytes.push_back(value); }
    void Word(const CLsbMsb& value)
    {
        uint8_t two[2];
        value.StoreTo(two);
        m_bytes.insert(m_bytes.end(), two, two + 2);
    }
    // The value is narrowed to int32_t and stored low byte first.
    void Word(uint32_t value) { Word(CLsbMsb(CLsbMsb::LowByteFirst, static_cast<int32_t>(value))); }
    void Long(const CLsbMsbFourBytes& value)
    {
        uint8_t four[4];
        value.StoreTo(four);
        m_bytes.insert(m_bytes.end(), four, four + 4);
    }
    void Text(const std::string& utf8)
    {
        // A record text ends at its first 0 byte, so one inside the name would cut it.
        std::string stored = plat::Utf8ToCp1252(utf8);
        stored = stored.substr(0, std::strlen(stored.c_str()));
        m_bytes.insert(m_bytes.end(), stored.begin(), stored.end());
        m_bytes.push_back(0);
    }
    std::vector<uint8_t>& Bytes() { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

/// Takes the record's fields from a buffer, never past its end.
class AttributesRecordReader {
public:
    explicit AttributesRecordReader(std::span<const uint8_t> bytes) : m_reader(bytes) {}

    // ParseRecord checks this only after the last field, so any read past the end shows up once,
    // at the end.
    [[nodiscard]] bool Ok() const { return m_reader.Ok(); }
    uint8_t Byte() { return static_cast<uint8_t>(m_reader.Number(1)); }
    uint16_t Word() { return static_cast<uint16_t>(m_reader.Number(2)); }
    void Word(CLsbMsb& value) { value.SetValue(Word()); }
    void Long(CLsbMsbFourBytes& value) { value.SetValue(m_reader.Number(4)); }
    std::string Text() { return plat::Cp1252ToUtf8(m_reader.TakeText()); }

private:
    CRecordByteReader m_reader;
};

/// The name of a stream for the user: its path when it is a file.
std::string AttributesStreamName(plat::ByteStream& file)
{
    // Streams that are not disk files, such as memory files, give an empty name in the message.
    if (auto* disk = dynamic_cast<plat::File*>(&file))
        return disk->Path().string();
    return {};
}

}  // namespace

CProjectAttributes::CProjectAttributes() { ResetToDefaults(); }

CProjectAttributes::~CProjectAttributes() = default;

void CProjectAttributes::SetAlarmPreviewAreaProvider(PreviewAreaProvider provider)
{
    AttributesPreviewProvider() = std::move(provider);
}

void CProjectAttributes::ResetToDefaults()
{
    m_nRecordLength = 0;
    // A fresh object is stamped with the current version and, below, with the running loader's
    // program version and app type.
    m_nVersion = kCurrentVersion;
    m_bFlagByte = 0;
    m_nDefaultLanguage = 1;
    m_languageSelectTag.SetValue(0);
    m_currentLanguageTag.SetValue(0);
    m_powerUpScreen.SetValue(1);
    for (CLsbMsb* tag : {&m_switchScreenTag, &m_currentScreenTag, &m_lowBatteryTag, &m_screenBufferOverflowTag,
                         &m_plc1ErrorFlagTag, &m_plc1ErrorCodeTag, &m_panelSwitchScreenTag, &m_popupKeypadTag,
                         &m_watchdogTag, &m_incrementClockTag, &m_decrementClockTag, &m_clearAlarmHistoryTag,
                         &m_clearAlarmCountTag, &m_displaySaverTime, &m_triggerScreenSaverTag, &m_beeperTag,
                         &m_barCodeTag, &m_plc2ErrorFlagTag, &m_plc2ErrorCodeTag})
        tag->SetValue(0);
    for (CLsbMsb& tag : m_clockTags)
        tag.SetValue(0);
    for (CLsbMsb& tag : m_passwordTags)
        tag.SetValue(0);
    for (CLsbMsbFourBytes& password : m_passwords)
        password.SetValue(0);
    m_nClockSource = 0;
    m_nAlarmDisplayTime = 5;
    m_nAlarmListSize = 99;
    m_bBeeperEnabled = 1;
    m_nPrinterBaudRate = 3;
    m_nPrinterParity = 0;
    m_nPrinterDataBits = 1;
    m_nPrinterStopBits = 0;
    m_bPrinterRequiresCts = 1;
    m_bPrinterControlsRts = 1;
    m_bPrinterRs485 = 0;
    m_bLargeKeypadOnPlc = 0;
    m_nAppType = GetProgramLoader().GetAppType();
    m_nProgramVersion = static_cast<int8_t>(GetProgramLoader().GetAppVersion());
    m_nConversionByte = 0;
    m_nAlarmProtectionMask = 0;
    m_portRoles = {1, 2, 0, 0, 0, 0};
    m_languageSystemCodes.fill(0);
    m_alarmPreviewArea.fill(0);
    m_bAlarmTextOnNewLine = 0;
    m_bAlarmTimeStamp = 0;
    m_nAlarmTimeFormat = 0;
    m_nAlarmDateFormat = 0;
    m_bLoaded = 0;
    // The names are set by SetDefaultNames, which always follows.
}

void CProjectAttributes::SetDefaultNames()
{
    // Language names run from "<Language> 1" up to kLanguageCount. Group names come from
    // consecutive string ids starting at IDS_USER_GROUP_FIRST.
    const std::string language = plat::StringTable::Instance().Load(IDS_LANGUAGE);
    for (size_t k = 0; k < kLanguageCount; ++k)
        m_strLanguageNames[k] = FormatString("%s %d", language.c_str(), static_cast<int>(k + 1));
    for (size_t k = 0; k < kGroupCount; ++k)
        m_strGroupNames[k] = plat::StringTable::Instance().Load(IDS_USER_GROUP_FIRST + static_cast<uint32_t>(k));
}

// Emits fields in exactly the order ParseRecord reads them. Moving or inserting a field on one
// side without the other breaks reading of every saved record.
std::vector<uint8_t> CProjectAttributes::BuildRecord() const
{
    AttributesRecordWriter out;
    out.Word(0u);  // the length, filled in below
    // The record always gets the current version and a 0 or 1 flag, whatever version the object
    // was read from.
    out.Byte(kCurrentVersion);
    out.Byte(m_bFlagByte ? 1 : 0);
    out.Byte(m_nDefaultLanguage);
    out.Word(m_languageSelectTag);
    out.Word(m_currentLanguageTag);
    for (const std::string& name : m_strLanguageNames)
        out.Text(name);
    out.Word(m_powerUpScreen);
    out.Word(m_switchScreenTag);
    out.Word(m_currentScreenTag);
    out.Word(m_lowBatteryTag);
    out.Word(m_screenBufferOverflowTag);
    out.Word(m_plc1ErrorFlagTag);
    out.Word(m_plc1ErrorCodeTag);
    out.Word(m_popupKeypadTag);
    out.Word(m_watchdogTag);
    for (const CLsbMsb& tag : m_clockTags)
        out.Word(tag);
    out.Byte(m_nClockSource);
    out.Word(m_incrementClockTag);
    out.Word(m_decrementClockTag);
    out.Byte(m_nAlarmDisplayTime);
    out.Byte(m_nAlarmListSize);
    out.Word(m_clearAlarmHistoryTag);
    out.Word(m_clearAlarmCountTag);
    out.Word(m_displaySaverTime);
    out.Word(m_triggerScreenSaverTag);
    out.Byte(m_bBeeperEnabled);
    out.Word(m_beeperTag);
    out.Byte(m_nPrinterBaudRate);
    out.Byte(m_nPrinterParity);
    out.Byte(m_nPrinterDataBits);
    out.Byte(m_nPrinterStopBits);
    out.Byte(m_bPrinterRequiresCts);
    out.Byte(m_bPrinterControlsRts);
    out.Byte(m_bPrinterRs485);
    out.Word(m_barCodeTag);
    for (const CLsbMsbFourBytes& password : m_passwords)
        out.Long(password);
    for (const CLsbMsb& tag : m_passwordTags)
        out.Word(tag);
    for (const std::string& name : m_strGroupNames)
        out.Text(name);
    out.Byte(m_nAlarmProtectionMask);
    out.Word(m_panelSwitchScreenTag);
    out.Byte(m_bLargeKeypadOnPlc);
    out.Byte(0);  // conversion byte
    out.Byte(static_cast<uint8_t>(m_nProgramVersion));
    out.Byte(m_nAppType);
    out.Word(m_plc2ErrorFlagTag);
    out.Word(m_plc2ErrorCodeTag);
    for (uint8_t role : m_portRoles)
        out.Byte(role);
    for (uint8_t code : m_languageSystemCodes)
        out.Byte(code);
    // Each edge is stored in 16 bits, so values outside that range lose their high bits.
    for (int32_t edge : m_alarmPreviewArea)
        out.Word(static_cast<uint32_t>(edge));
    out.Byte(m_bAlarmTimeStamp);
    out.Byte(static_cast<uint8_t>(m_nAlarmDateFormat));
    out.Byte(static_cast<uint8_t>(m_nAlarmTimeFormat));
    out.Byte(m_bAlarmTextOnNewLine);
    out.Byte(0);       // reserved
    out.Word(0u);      // checksum slot, filled only on the way to the panel
    std::vector<uint8_t>& bytes = out.Bytes();
    // Stores the final size into the first two bytes. For example, a 700-byte record begins 0xBC
    // 0x02.
    CLsbMsb(CLsbMsb::LowByteFirst, static_cast<int32_t>(bytes.size())).StoreTo(bytes);
    return std::move(bytes);
}

bool CProjectAttributes::Write(plat::ByteStream& file)
{
    // The provider's area replaces the stored one only when the provider succeeds and at least one
    // edge is non-zero.
    if (const PreviewAreaProvider& provider = AttributesPreviewProvider()) {
        std::array<int32_t, 4> area{};
        if (provider(area) && (area[0] | area[1] | area[2] | area[3]) != 0)
            m_alarmPreviewArea = area;
    }
    // The record is stamped with the running program's version. If the record is too long for its
    // 16-bit length word, the old version is restored and nothing is written.
    const int8_t programVersion = static_cast<int8_t>(GetProgramLoader().GetAppVersion());
    const int8_t oldProgramVersion = m_nProgramVersion;
    m_nProgramVersion = programVersion;
    std::vector<uint8_t> record = BuildRecord();
    if (record.size() > 0xFFFF) {
        m_nProgramVersion = oldProgramVersion;
        return false;
    }
    // The in-memory version fields change only after the size check has passed.
    m_nVersion = kCurrentVersion;
    m_nConversionByte = 0;
    m_nRecordLength = static_cast<uint16_t>(record.size());
    // Writes from offset 0, over whatever the stream held there.
    return file.Seek(0) && file.Write(record.data(), record.size());
}

// The first word gives the offset where screen data begins; 0 marks an old-format file whose
// record has the fixed length kOldRecordLength. The offset must be at least 2 and inside the file,
// so a 500-byte file whose word reads 600 is refused.
bool CProjectAttributes::GetScreenDataOffset(plat::ByteStream& file, uint32_t& offset)
{
    uint16_t length = 0;
    if (file.Length() < 2 || !file.Seek(0) || !CLsbMsb::ReadValue(file, length))
        return false;
    offset = length == 0 ? kOldRecordLength : length;
    return offset >= 2 && offset <= file.Length();
}

bool CProjectAttributes::Read(plat::ByteStream& file)
{
    // m_bLoaded is set even when reading fails. An empty file is reported through m_lastReadError
    // alone, with no message box.
    m_bLoaded = 1;
    m_lastReadError = ReadError::None;
    if (file.Length() == 0) {
        m_lastReadError = ReadError::EmptyFile;
        return false;
    }
    // Every other failure marks the file as damaged and names it in a stop message box.
    auto refuse = [&] {
        m_lastReadError = ReadError::Damaged;
        theApp().AppMessageBoxFormat(IDS_INVALID_PROJECT_FILE, plat::MB_OK | plat::MB_ICONSTOP,
                                     AttributesStreamName(file).c_str());
        return false;
    };
    uint32_t length = 0;
    if (!GetScreenDataOffset(file, length))
        return refuse();
    // The whole record, up to the screen data offset, is read, so ParseRecord can also index old
    // fields by position.
    std::vector<uint8_t> record(length);
    if (!file.Seek(0) || !file.Read(record.data(), record.size()))
        return refuse();
    // Parsing a copy leaves this object unchanged on failure. Fields that an older version lacks
    // keep this object's current values, because ParseRecord does not reset them.
    CProjectAttributes parsed(*this);
    if (!parsed.ParseRecord(record))
        return refuse();
    parsed.m_nRecordLength = static_cast<uint16_t>(length);
    parsed.m_bLoaded = 1;
    *this = parsed;
    return true;
}

bool CProjectAttributes::ParseRecord(std::span<const uint8_t> record)
{
    AttributesRecordReader in(record);
    in.Word();  // the length, known already
    m_nVersion = in.Byte();
    m_bFlagByte = in.Byte() ? 1 : 0;
    m_nDefaultLanguage = in.Byte();
    in.Word(m_languageSelectTag);
    in.Word(m_currentLanguageTag);
    for (std::string& name : m_strLanguageNames)
        name = in.Text();
    in.Word(m_powerUpScreen);
    in.Word(m_switchScreenTag);
    in.Word(m_currentScreenTag);
    in.Word(m_lowBatteryTag);
    in.Word(m_screenBufferOverflowTag);
    in.Word(m_plc1ErrorFlagTag);
    in.Word(m_plc1ErrorCodeTag);
    in.Word(m_popupKeypadTag);
    in.Word(m_watchdogTag);
    for (CLsbMsb& tag : m_clockTags)
        in.Word(tag);
    m_nClockSource = in.Byte();
    in.Word(m_incrementClockTag);
    in.Word(m_decrementClockTag);
    m_nAlarmDisplayTime = in.Byte();
    m_nAlarmListSize = in.Byte();
    in.Word(m_clearAlarmHistoryTag);
    in.Word(m_clearAlarmCountTag);
    in.Word(m_displaySaverTime);
    in.Word(m_triggerScreenSaverTag);
    m_bBeeperEnabled = in.Byte();
    in.Word(m_beeperTag);
    m_nPrinterBaudRate = in.Byte();
    m_nPrinterParity = in.Byte();
    m_nPrinterDataBits = in.Byte();
    m_nPrinterStopBits = in.Byte();
    m_bPrinterRequiresCts = in.Byte();
    m_bPrinterControlsRts = in.Byte();
    m_bPrinterRs485 = in.Byte();
    in.Word(m_barCodeTag);
    for (CLsbMsbFourBytes& password : m_passwords)
        in.Long(password);
    for (CLsbMsb& tag : m_passwordTags)
        in.Word(tag);
    for (std::string& name : m_strGroupNames)
        name = in.Text();

    // These three are zeroed first, so a record too old to hold them loads them as 0. The version
    // 4 and 5 fields, by contrast, are left as they were.
    m_nAlarmProtectionMask = 0;
    m_panelSwitchScreenTag.SetValue(0);
    m_bLargeKeypadOnPlc = 0;
    if (m_nVersion >= 1)
        m_nAlarmProtectionMask = in.Byte();
    if (m_nVersion >= 2)
        in.Word(m_panelSwitchScreenTag);
    if (m_nVersion >= 3)
        m_bLargeKeypadOnPlc = in.Byte();
    if (m_nVersion >= 4) {
        m_nConversionByte = in.Byte();
        m_nProgramVersion = static_cast<int8_t>(in.Byte());
        m_nAppType = in.Byte();
        in.Word(m_plc2ErrorFlagTag);
        in.Word(m_plc2ErrorCodeTag);
        for (uint8_t& role : m_portRoles)
            role = in.Byte();
        for (uint8_t& code : m_languageSystemCodes)
            code = in.Byte();
    } else {
        // An old record that is too short fails here, before the direct reads by offset below.
        if (record.size() < kOldRecordMinimum)
            return false;
        m_nConversionByte = record[kAttributesOldAppFieldsOffset];
        m_nProgramVersion = static_cast<int8_t>(record[kAttributesOldAppFieldsOffset + 1]);
        m_nAppType = record[kAttributesOldAppFieldsOffset + 2];
    }
    if (m_nVersion >= 5) {
        for (int32_t& edge : m_alarmPreviewArea)
            edge = in.Word();
        m_bAlarmTimeStamp = in.Byte() ? 1 : 0;
        m_nAlarmDateFormat = in.Byte();
        m_nAlarmTimeFormat = in.Byte();
        m_bAlarmTextOnNewLine = in.Byte() ? 1 : 0;
    }
    // A record that ran out anywhere above fails here as a whole.
    return in.Ok();
}

bool CProjectAttributes::IsFromOlderProgramVersion() const
{
    // Both sides are compared as signed bytes, the same narrowing Write uses when storing the
    // version.
    return static_cast<int8_t>(GetProgramLoader().GetAppVersion()) > m_nProgramVersion;
}

bool CProjectAttributes::ConvertOldProjectFile(const std::string& path)
{
    // Treats the first kOldRecordLength bytes as the old record and replaces them with a current
    // one.
    return ReplaceRecordInFile(path, kOldRecordLength);
}

bool CProjectAttributes::ReplaceRecordInFile(const std::string& path, uint32_t oldRecordLength)
{
    plat::File source;
    // The source must hold the whole old record; the seek leaves it just past that record for the
    // copy below.
    if (!source.Open(path, plat::File::Mode::Read) || source.Length() < oldRecordLength ||
        !source.Seek(oldRecordLength)) {
        // A failed open reports the platform's error text; a file that is too short gets its own
        // message.
        const std::string reason =
            source.IsOpen() ? "The project file \"" + path + "\" is shorter than its attributes record."
                            : source.LastErrorText();
        theApp().AppMessageBox(reason, plat::MB_OK | plat::MB_ICONSTOP);
        return false;
    }
    // Project files hold the group passwords: only their owner may read them.
    std::error_code ignored;
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, ignored);
    plat::AtomicFileWriter writer(path);
    if (!writer.Open()) {
        theApp().AppMessageBox(writer.ErrorText(), plat::MB_OK | plat::MB_ICONSTOP);
        theApp().AppMessageBoxById(IDS_UNABLE_TO_OPEN_PROJECT_FILE, plat::MB_OK | plat::MB_ICONSTOP);
        theApp().OnFatalError(4);
        return false;
    }
    // Writes the new record first, then the source's remaining bytes. A failure here returns
    // without a message and without calling Commit.
    if (!Write(writer.Stream()) || !plat::CopyFileTail(source, writer.Stream()))
        return false;
    // The source is closed before Commit replaces the file at the same path.
    source.Close();
    if (!writer.Commit()) {
        theApp().AppMessageBox(writer.ErrorText(), plat::MB_OK | plat::MB_ICONSTOP);
        return false;
    }
    return true;
}

void CProjectAttributes::AddTagReferences(CTagDialogUtilities& tagAccess)
{
    // The id is passed by pointer and stored back, since AddTagReferenceOnLoad may change it.
    auto count = [&tagAccess](CLsbMsb& tag, int operandKind) {
        uint32_t id = tag.GetValue();
        tagAccess.AddTagReferenceOnLoad(&id, operandKind, false, false);
        tag.SetValue(static_cast<int32_t>(id));
    };
    count(m_barCodeTag, 29);
    for (CLsbMsb& tag : m_passwordTags)
        count(tag, 60);
    // Clock tags take consecutive operand kinds from a base chosen by the clock source. With
    // source 1, the third clock tag uses 52.
    const int clockKindBase = m_nClockSource == 0 ? 43 : 50;
    for (size_t k = 0; k < kClockTagCount; ++k)
        count(m_clockTags[k], clockKindBase + static_cast<int>(k));
    count(m_currentScreenTag, 33);
    count(m_lowBatteryTag, 74);
    count(m_screenBufferOverflowTag, 73);
    count(m_popupKeypadTag, 72);
    count(m_currentLanguageTag, 70);
    // The two PLC error code tags share one kind, as do the two error flags, the two switch-screen
    // tags and the two language tags.
    count(m_plc1ErrorCodeTag, 35);
    count(m_plc2ErrorCodeTag, 35);
    count(m_plc1ErrorFlagTag, 34);
    count(m_plc2ErrorFlagTag, 34);
    count(m_watchdogTag, 75);
    count(m_panelSwitchScreenTag, 32);
    count(m_switchScreenTag, 32);
    count(m_beeperTag, 65);
    count(m_incrementClockTag, 69);
    count(m_decrementClockTag, 68);
    count(m_clearAlarmHistoryTag, 66);
    count(m_clearAlarmCountTag, 67);
    count(m_triggerScreenSaverTag, 71);
    count(m_languageSelectTag, 70);
}

void CProjectAttributes::AddTagReferences()
{
    // Supplies a default-constructed CTagDialogUtilities for callers that have none.
    CTagDialogUtilities tagAccess;
    AddTagReferences(tagAccess);
}

bool CProjectAttributes::ReadDeviceRecord(plat::ByteStream& file, std::vector<uint8_t>& record)
{
    record.clear();
    uint32_t length = 0;
    // At least four bytes are needed so that the CRC slot does not overlap the length word.
    if (!GetScreenDataOffset(file, length) || length < 4)
        return false;
    record.resize(length);
    if (!file.Seek(0) || !file.Read(record.data(), record.size())) {
        record.clear();
        return false;
    }
    // The CRC covers every byte but the last two, seeded with kSeedFrame, and is stored low byte
    // first in the last two. A 700-byte record gets the CRC of bytes 0 to 697 in bytes 698 and
    // 699.
    const uint16_t crc = devframe::CalculateChecksum(1, std::span<const uint8_t>(record.data(), length - 2), devframe::kSeedFrame);
    CLsbMsb(CLsbMsb::LowByteFirst, crc).StoreTo(std::span<uint8_t>(record.data() + length - 2, 2));
    return true;
}

bool SendProjectAttributes(CCommInterface& comm, const std::string& projectPath)
{
    plat::File file;
    std::vector<uint8_t> record;
    // Any failure, whether opening, reading or sending, ends in the same information message; the
    // reply buffer is never examined.
    bool sent = file.Open(projectPath, plat::File::Mode::Read) && CProjectAttributes::ReadDeviceRecord(file, record);
    if (sent) {
        uint8_t reply[256];
        uint32_t replyLength = 0;
        sent = comm.SendCommand(kProjectAttributesMessageCode, true, record, reply, replyLength);
    }
    if (!sent)
        theApp().AppMessageBoxById(IDS_SEND_ATTRIBUTES_FAILED, plat::MB_OK | plat::MB_ICONINFORMATION);
    return sent;
}
