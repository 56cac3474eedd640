#include "databases/AlarmDatabase.h"

#include <algorithm>
#include <filesystem>

#include "app/AppMessages.h"
#include "app/Globals.h"
#include "app/ProjectFiles.h"
#include "app/TarvoApp.h"
#include "app/project/ProjectComponents.h"
#include "comm/CommInterface.h"
#include "databases/DatabaseStrings.h"
#include "platform/base/Encoding.h"
#include "platform/base/File.h"
#include "platform/base/Paths.h"
#include "platform/base/StringTable.h"
#include "tags/DataTypes.h"
#include "tags/LsbMsb.h"
#include "tags/TagDialogUtilities.h"
#include "tags/usage/TagUsageIndex.h"

namespace {

// Names for character size indexes 0 to 9; ReadAlarmRecordBody rejects sizes above 9 to match.
constexpr const char* kAlarmCharSizes[] = {"6x8",   "8x16",  "8x32",  "8x64",  "16x16",
                                           "16x32", "16x64", "32x16", "32x32", "32x64"};
// Indexed by the range option; the six texts follow values 0 to ALARM_LESS_THAN.
constexpr const char* kAlarmRangeTexts[] = {"In Range",  "Out of Range", "Equal",
                                            "Not Equal", "Greater Than", "Less Than"};
// The header every alarm file starts with; ReadAlarmDatabase rejects any other magic or version.
constexpr uint8_t kAlarmFileMagic[4] = {'L', 'A', 'L', 'M'};
constexpr uint16_t kAlarmFileVersion = 1;

std::string AlarmYesNo(uint8_t flag)
{
    // Any nonzero flag gives the yes text.
    return plat::StringTable::Instance().Load(flag != 0 ? IDS_MSG_YES : IDS_MSG_NO);
}

/// The bytes of the type's value in a record: 1 for DISCRETE and 8-bit types,
/// 2 for the 16-bit types, 4 for every other.
uint32_t AlarmLimitSize(uint8_t dataType)
{
    const uint32_t size = GetDataTypeValueSize(dataType);
    return size == 1 || size == 2 ? size : 4;
}

/// Appends little-endian bytes to a device record under construction.
class AlarmRecordWriter {
public:
    explicit AlarmRecordWriter(std::span<uint8_t> buffer) : m_buffer(buffer) {}
    // Each call writes at the current position and advances it; Word puts the low byte first, so
    // Word(0x1234) writes 0x34 then 0x12.
    void Byte(uint32_t value) { m_buffer[m_at++] = static_cast<uint8_t>(value & 0xFF); }
    void Word(uint32_t value)
    {
        Byte(value);
        Byte(value >> 8);
    }
    void Bytes(std::span<const uint8_t> bytes)
    {
        for (uint8_t b : bytes)
            Byte(b);
    }
    // The count of bytes written so far, which BuildDeviceRecord sums for its checksum.
    [[nodiscard]] size_t At() const { return m_at; }
    [[nodiscard]] std::span<uint8_t> Buffer() const { return m_buffer; }

private:
    std::span<uint8_t> m_buffer;
    size_t m_at = 0;
};

// Texts are sent in code page 1252, so record sizes are measured on the converted text, whose
// length can differ from the UTF-8 length.
std::string AlarmDeviceText(const std::string& text) { return plat::Utf8ToCp1252(text); }

int32_t AlarmLanguagesSent(const CAlarmDatabaseList& alarm)
{
    // Clamps the count to 1 through kAlarmLanguageCount, so a count of 0 still sends one text.
    return std::clamp<int32_t>(alarm.languageCount, 1, kAlarmLanguageCount);
}

// ---- file record helpers ----

bool AlarmWrite16(plat::ByteStream& file, uint32_t value)
{
    // Only the low 16 bits are written: 0x12345 goes out as 0x2345.
    return CLsbMsb::WriteValue(file, static_cast<int32_t>(value & 0xFFFF));
}
bool AlarmWrite32(plat::ByteStream& file, uint32_t value) { return CLsbMsbFourBytes::WriteValue(file, value); }

bool WriteAlarmRecordBody(plat::ByteStream& file, const CAlarmDatabaseList& alarm)
{
    // The field order here must match ReadAlarmRecordBody exactly; && stops at the first failed
    // write.
    bool ok = AlarmWrite32(file, alarm.number) && AlarmWrite32(file, alarm.tagId) && file.WriteByte(alarm.state) &&
              AlarmWrite32(file, static_cast<uint32_t>(alarm.rangeOption)) &&
              file.Write(alarm.lowLimit.data(), alarm.lowLimit.size()) &&
              file.Write(alarm.highLimit.data(), alarm.highLimit.size()) && file.WriteByte(alarm.display) &&
              file.WriteByte(alarm.log) && file.WriteByte(alarm.print) && file.WriteByte(alarm.spare) &&
              AlarmWrite32(file, static_cast<uint32_t>(alarm.languageCount)) &&
              AlarmWrite32(file, static_cast<uint32_t>(alarm.currentLanguage));
    // Each text has a 16-bit length prefix; a text longer than 0xFFFF makes the whole record fail
    // instead of being cut.
    for (const std::string& text : alarm.texts)
        ok = ok && text.size() <= 0xFFFF && AlarmWrite16(file, static_cast<uint32_t>(text.size())) &&
             file.Write(text.data(), text.size());
    return ok && AlarmWrite16(file, alarm.group) && AlarmWrite16(file, alarm.unit) &&
           file.WriteByte(alarm.reservedFlag) && file.WriteByte(alarm.sendMessage) &&
           AlarmWrite32(file, alarm.textColour) && AlarmWrite32(file, alarm.backgroundColour) &&
           AlarmWrite32(file, static_cast<uint32_t>(alarm.charSize)) &&
           AlarmWrite32(file, static_cast<uint32_t>(alarm.horizontalAlignment)) &&
           AlarmWrite32(file, static_cast<uint32_t>(alarm.verticalAlignment));
}

/// Reads one record body; the reason when a field is cut short or out of its range.
bool ReadAlarmRecordBody(plat::ByteStream& file, CAlarmDatabaseList& alarm, std::string& reason)
{
    // Range, languages and layout fields are read into locals and copied only after every read
    // succeeds, though number, tag, state, limits and flags are read straight into the alarm.
    uint32_t range = 0, languages = 0, current = 0, charSize = 0, horizontal = 0, vertical = 0;
    uint16_t group = 0, unit = 0;
    bool ok = CLsbMsbFourBytes::ReadValue(file, alarm.number) && CLsbMsbFourBytes::ReadValue(file, alarm.tagId) &&
              file.ReadByte(alarm.state) && CLsbMsbFourBytes::ReadValue(file, range) &&
              file.Read(alarm.lowLimit.data(), alarm.lowLimit.size()) &&
              file.Read(alarm.highLimit.data(), alarm.highLimit.size()) && file.ReadByte(alarm.display) &&
              file.ReadByte(alarm.log) && file.ReadByte(alarm.print) && file.ReadByte(alarm.spare) &&
              CLsbMsbFourBytes::ReadValue(file, languages) && CLsbMsbFourBytes::ReadValue(file, current);
    for (std::string& text : alarm.texts) {
        uint16_t length = 0;
        // The length is checked against the bytes left before the string is sized, so a bad length
        // fails as cut short.
        ok = ok && CLsbMsb::ReadValue(file, length) && file.Remaining() >= length;
        if (ok) {
            text.assign(length, '\0');
            ok = file.Read(text.data(), length);
        }
    }
    ok = ok && CLsbMsb::ReadValue(file, group) && CLsbMsb::ReadValue(file, unit) &&
         file.ReadByte(alarm.reservedFlag) && file.ReadByte(alarm.sendMessage) &&
         CLsbMsbFourBytes::ReadValue(file, alarm.textColour) &&
         CLsbMsbFourBytes::ReadValue(file, alarm.backgroundColour) && CLsbMsbFourBytes::ReadValue(file, charSize) &&
         CLsbMsbFourBytes::ReadValue(file, horizontal) && CLsbMsbFourBytes::ReadValue(file, vertical);
    if (!ok) {
        reason = "it is cut short";
        return false;
    }
    alarm.rangeOption = static_cast<int32_t>(range);
    alarm.languageCount = static_cast<int32_t>(languages);
    alarm.currentLanguage = static_cast<int32_t>(current);
    alarm.group = group;
    alarm.unit = unit;
    alarm.charSize = static_cast<int32_t>(charSize);
    alarm.horizontalAlignment = static_cast<int32_t>(horizontal);
    alarm.verticalAlignment = static_cast<int32_t>(vertical);
    // The checks run in order and the first failure sets the reason; reason must be empty on entry
    // since an empty reason means success. Group up to 15 and unit up to 4095 fit the 4 and 12
    // bits they get in the device record.
    if (alarm.number < kFirstAlarmNumber || alarm.number > kLastAlarmNumber)
        reason = FormatString("its number %u is not one of 1001 to 1999", alarm.number);
    else if (range > ALARM_LESS_THAN)
        reason = FormatString("its range option %u is not one of 0 to 5", range);
    else if (languages < 1 || languages > kAlarmLanguageCount || current < 1 || current > kAlarmLanguageCount)
        reason = "its language count or current language is not one of 1 to 9";
    else if (group > 15 || unit > 4095)
        reason = "its group or unit number is out of range";
    else if (charSize > 9 || horizontal > 2 || vertical > 2)
        reason = "its character size or alignment is out of range";
    return reason.empty();
}

/// A damaged file as it was read, and what was read of it: written back
/// unchanged while the alarms are not changed, so the damage loses nothing.
struct AlarmDamagedFile {
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> readBack;
    /// The file could not be read at all: saves leave it alone while no alarm exists.
    bool unreadable = false;
};

AlarmDamagedFile& AlarmDamaged()
{
    // One record per process; it describes the last file read until ForgetDamagedAlarmDatabaseFile
    // resets it.
    static AlarmDamagedFile damaged;
    return damaged;
}

}  // namespace

// Every new alarm starts from the defaults set in Reset.
CAlarmDatabaseList::CAlarmDatabaseList() { Reset(); }

void CAlarmDatabaseList::Reset()
{
    number = 0;
    tagId = 0;
    state = 1;
    rangeOption = ALARM_OUT_OF_RANGE;
    lowLimit = {};
    highLimit = {};
    display = 1;
    log = 1;
    print = 0;
    spare = 0;
    languageCount = 1;
    currentLanguage = 1;
    for (std::string& text : texts)
        text.clear();
    group = 0;
    unit = 0;
    reservedFlag = 1;
    sendMessage = 0;
    textColour = 0xF0F0F0;
    backgroundColour = 0x000000;
    charSize = 1;
    horizontalAlignment = 0;
    verticalAlignment = 1;
}

bool CAlarmDatabaseList::IsSame(const CAlarmDatabaseList& other) const
{
    // Texts are compared separately below through StringsDiffer.
    if (number != other.number || tagId != other.tagId || state != other.state || rangeOption != other.rangeOption ||
        display != other.display || log != other.log || print != other.print || spare != other.spare ||
        languageCount != other.languageCount || currentLanguage != other.currentLanguage || group != other.group ||
        unit != other.unit || sendMessage != other.sendMessage || textColour != other.textColour ||
        backgroundColour != other.backgroundColour || charSize != other.charSize ||
        horizontalAlignment != other.horizontalAlignment || verticalAlignment != other.verticalAlignment ||
        lowLimit != other.lowLimit || highLimit != other.highLimit)
        return false;
    for (size_t i = 0; i < texts.size(); ++i)
        if (StringsDiffer(texts[i], other.texts[i]))
            return false;
    return true;
}

std::string CAlarmDatabaseList::GetRangeOptionText() const
{
    // An out-of-range option shows a message box and gives an empty text.
    if (rangeOption < 0 || rangeOption > ALARM_LESS_THAN) {
        theApp().AppMessageBox("Invalid argument type.", plat::MB_OK | plat::MB_ICONINFORMATION);
        return {};
    }
    return kAlarmRangeTexts[rangeOption];
}

std::string CAlarmDatabaseList::GetStateText() const { return AlarmYesNo(state); }
std::string CAlarmDatabaseList::GetDisplayText() const { return AlarmYesNo(display); }
std::string CAlarmDatabaseList::GetLogText() const { return AlarmYesNo(log); }
std::string CAlarmDatabaseList::GetPrintText() const { return AlarmYesNo(print); }
std::string CAlarmDatabaseList::GetSendToPlcText() const { return AlarmYesNo(sendMessage); }

uint8_t CAlarmDatabaseList::GetTagDataType(const CTagDialogUtilities* access, bool bLocal) const
{
    // Without access a temporary CTagDialogUtilities is used and bLocal is ignored in favour of
    // false.
    if (access != nullptr)
        return access->GetTagDataType(tagId, kAlarmOperandKind, bLocal);
    return CTagDialogUtilities().GetTagDataType(tagId, kAlarmOperandKind, false);
}

uint32_t CAlarmDatabaseList::GetDeviceRecordSize(const CTagDialogUtilities* access, bool bLocal) const
{
    // 25 bytes are fixed: 3 size, 2 number, 3 header bytes, 2 tag, 1 condition, 1 type, 4 flags, 2
    // group and unit, 1 reserved, 2 colours, 3 layout and 1 checksum. With 2-byte limits and one
    // text "Door open" the size is 25 + 4 + 10 = 39.
    uint32_t size = 25 + 2 * AlarmLimitSize(GetTagDataType(access, bLocal));
    for (int32_t i = 0; i < AlarmLanguagesSent(*this); ++i)
        size += static_cast<uint32_t>(AlarmDeviceText(texts[static_cast<size_t>(i)]).size()) + 1;
    return size;
}

void CAlarmDatabaseList::BuildDeviceRecord(std::span<uint8_t> buffer, const CTagDialogUtilities* access,
                                           bool bLocal) const
{
    const uint8_t dataType = GetTagDataType(access, bLocal);
    const uint32_t limitSize = AlarmLimitSize(dataType);
    const uint32_t size = GetDeviceRecordSize(access, bLocal);
    // The buffer must hold at least the record size; only its first size bytes are written.
    AlarmRecordWriter out(buffer.first(size));
    // The size goes out as three bytes, low first, though the number and tag are cut to 16 bits.
    out.Word(size);
    out.Byte(size >> 16);
    out.Word(number);
    out.Byte(1);
    out.Byte(4);
    const int32_t languages = AlarmLanguagesSent(*this);
    out.Byte(static_cast<uint32_t>(languages));
    for (int32_t i = 0; i < languages; ++i) {
        const std::string text = AlarmDeviceText(texts[static_cast<size_t>(i)]);
        out.Bytes({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
        out.Byte(0);
    }
    out.Word(tagId);
    // Discrete tags send their state; other types send the range option plus 2, so
    // ALARM_OUT_OF_RANGE (1) goes out as 3.
    out.Byte(dataType == DISCRETE ? state : static_cast<uint32_t>(rangeOption + 2));
    out.Byte(dataType);
    // Only the first limitSize bytes of each limit image are sent.
    out.Bytes(std::span<const uint8_t>(lowLimit).first(limitSize));
    out.Bytes(std::span<const uint8_t>(highLimit).first(limitSize));
    out.Byte(display);
    out.Byte(log);
    out.Byte(print);
    out.Byte(sendMessage);
    // Group fills the top 4 bits and unit the low 12: group 3, unit 100 gives 0x3064.
    out.Word(((group & 15u) << 12) | (unit & 4095u));
    out.Byte(reservedFlag);
    // Colours are sent as panel palette indexes, not as the stored colour values.
    out.Byte(static_cast<uint32_t>(CTarvoApp::GetPanelColorIndex(textColour)));
    out.Byte(static_cast<uint32_t>(CTarvoApp::GetPanelColorIndex(backgroundColour)));
    out.Byte(static_cast<uint32_t>(charSize));
    out.Byte(static_cast<uint32_t>(horizontalAlignment));
    out.Byte(static_cast<uint32_t>(verticalAlignment));
    // The last byte makes all bytes of the record sum to 0 modulo 256: a sum of 0x1F3 gives 0x0D,
    // and a sum of 0x200 gives 0.
    uint32_t sum = 0;
    for (size_t i = 0; i < out.At(); ++i)
        sum += out.Buffer()[i];
    out.Byte((0x100 - (sum & 0xFF)) & 0xFF);
}

std::vector<uint8_t> CAlarmDatabaseList::BuildDeviceRecord(const CTagDialogUtilities* access, bool bLocal) const
{
    // The vector is sized first so the span overload fills it exactly.
    std::vector<uint8_t> bytes(GetDeviceRecordSize(access, bLocal));
    BuildDeviceRecord(bytes, access, bLocal);
    return bytes;
}

CAlarmDatabaseListArray& AlarmDatabase()
{
    // The one alarm list of the process; every alarm is owned by its unique_ptr.
    static CAlarmDatabaseListArray alarms;
    return alarms;
}

void CopyAlarmList(const CAlarmDatabaseListArray& source, CAlarmDatabaseListArray& destination)
{
    // Copying onto itself returns at once, because clearing the destination would destroy the
    // source.
    if (&source == &destination)
        return;
    destination.clear();
    destination.reserve(source.size());
    // Each alarm is copied into a new object, so the two lists share no alarms.
    for (const auto& alarm : source)
        destination.push_back(std::make_unique<CAlarmDatabaseList>(*alarm));
}

bool StringsDiffer(const std::string& a, const std::string& b) { return a != b; }

std::string AlarmCharSizeName(int32_t index)
{
    // Indexes outside 0 to 9 give an empty name.
    return index >= 0 && index < 10 ? kAlarmCharSizes[index] : std::string();
}

std::string AlarmHorizontalText(int32_t alignment)
{
    // Any value other than 1 or 2 gives the default, Left here and Top below.
    return alignment == 1 ? "Center" : alignment == 2 ? "Right" : "Left";
}

std::string AlarmVerticalText(int32_t alignment)
{
    return alignment == 1 ? "Center" : alignment == 2 ? "Bottom" : "Top";
}

uint32_t FirstFreeAlarmNumber(const CAlarmDatabaseListArray& list)
{
    // One pass that only works on a list sorted by number, as ReadAlarmDatabase requires: 1001,
    // 1002, 1004 gives 1003.
    uint32_t candidate = kFirstAlarmNumber;
    for (const auto& alarm : list)
        if (alarm->number == candidate)
            ++candidate;
    return candidate;
}

std::vector<PanelScreenRecord> BuildAlarmScreens(const CAlarmDatabaseListArray& list,
                                                const CTagDialogUtilities* access, bool bLocal)
{
    std::vector<PanelScreenRecord> screens;
    for (const auto& alarm : list)
        screens.push_back({static_cast<uint16_t>(alarm->number), alarm->BuildDeviceRecord(access, bLocal)});
    return screens;
}

void AddAlarmTagReferences()
{
    CTagDialogUtilities access;
    for (const auto& alarm : AlarmDatabase()) {
        // Tag 0 means no tag; a local copy is passed because the call takes a pointer.
        uint32_t tagId = alarm->tagId;
        if (tagId != 0)
            access.AddTagReferenceOnLoad(&tagId, kAlarmOperandKind, false, false);
    }
}

void AddAlarmTagUsageEntries(const CAlarmDatabaseListArray& list, CTagUsageList& entries)
{
    for (const auto& alarm : list) {
        // Alarms without a tag add no usage entry.
        if (alarm->tagId == 0)
            continue;
        auto usage = std::make_unique<CTagUsageEntry>();
        usage->m_tagId = alarm->tagId;
        usage->SetLocation(FormatString("Alarm Database #%u", alarm->ShownNumber()));
        usage->m_sourceId = TAG_USAGE_SOURCE_ALARM_DATABASE;
        entries.push_back(std::move(usage));
    }
}

// ---- the alarm database file -------------------------------------------------------------

bool WriteAlarmDatabase(plat::ByteStream& file, const CAlarmDatabaseListArray& list)
{
    // The header is magic, version and alarm count; more than 0xFFFF alarms cannot be counted and
    // fail at once.
    if (list.size() > 0xFFFF || !file.Write(kAlarmFileMagic, sizeof kAlarmFileMagic) ||
        !AlarmWrite16(file, kAlarmFileVersion) || !AlarmWrite16(file, static_cast<uint32_t>(list.size())))
        return false;
    for (const auto& alarm : list) {
        // Each body is built in memory first so its length can be written before it; a body over
        // 0xFFFF bytes fails the whole write.
        plat::MemoryFile body;
        if (!WriteAlarmRecordBody(body, *alarm) || body.Bytes().size() > 0xFFFF ||
            !AlarmWrite16(file, static_cast<uint32_t>(body.Bytes().size())) || !file.Write(body.Bytes().data(), body.Bytes().size()))
            return false;
    }
    return true;
}

bool ReadAlarmDatabase(plat::ByteStream& file, CAlarmDatabaseListArray& list, std::string* error)
{
    // Sets the error text only when the caller asked for it, and always returns false.
    const auto fail = [error](std::string text) {
        if (error != nullptr)
            *error = std::move(text);
        return false;
    };
    // The list is cleared first; on failure it keeps the alarms read before the bad record, which
    // the damaged-file handling depends on.
    list.clear();
    uint8_t magic[4] = {};
    uint16_t version = 0, count = 0;
    if (!file.Read(magic, sizeof magic) || !CLsbMsb::ReadValue(file, version) || !CLsbMsb::ReadValue(file, count))
        return fail("The header is cut short.");
    if (!std::equal(std::begin(magic), std::end(magic), std::begin(kAlarmFileMagic)))
        return fail("It is not an alarm database file.");
    if (version != kAlarmFileVersion)
        return fail(FormatString("Its version %u is not known.", version));
    // A count above kMaxAlarmCount is refused before any record is read.
    if (count > kMaxAlarmCount)
        return fail(FormatString("It gives %u alarms; at most 999 are possible.", count));
    for (uint32_t i = 0; i < count; ++i) {
        // The record's start offset goes into the error text.
        const uint64_t at = file.Tell();
        uint16_t length = 0;
        std::string reason;
        auto alarm = std::make_unique<CAlarmDatabaseList>();
        if (!CLsbMsb::ReadValue(file, length) || file.Remaining() < length)
            reason = "it is cut short";
        if (reason.empty()) {
            std::vector<uint8_t> body(length);
            if (!file.Read(body.data(), body.size()))
                reason = "it is cut short";
            // The body gets its own memory file, so unread bytes left inside the record are seen
            // and reported.
            plat::MemoryFile bodyFile(std::move(body));
            if (reason.empty() && ReadAlarmRecordBody(bodyFile, *alarm, reason) && bodyFile.Remaining() != 0)
                reason = "its length does not match its fields";
        }
        // Numbers must strictly rise, so a duplicate or out-of-order number ends the read.
        if (reason.empty() && !list.empty() && alarm->number <= list.back()->number)
            reason = FormatString("its number %u does not follow %u", alarm->number, list.back()->number);
        if (!reason.empty())
            return fail(FormatString("Alarm record %u of %u (at byte %llu): %s.", i + 1, static_cast<uint32_t>(count),
                                     static_cast<unsigned long long>(at), reason.c_str()));
        list.push_back(std::move(alarm));
    }
    // Bytes after the last counted record also make the file damaged.
    if (file.Remaining() != 0)
        return fail(FormatString("%llu bytes follow the last alarm.",
                                 static_cast<unsigned long long>(file.Remaining())));
    return true;
}

std::string AlarmDatabaseFilePath(const std::string& projectPath)
{
    // An empty path means the current project; the file keeps the project's folder and base name
    // with the extension .alm.
    const plat::PathParts parts = plat::SplitPath(projectPath.empty() ? g_strProjectPath : projectPath);
    return parts.folder + parts.baseName + ".alm";
}

void ForgetDamagedAlarmDatabaseFile() { AlarmDamaged() = {}; }

bool WriteAlarmDatabaseFile(const std::string& projectPath)
{
    const std::string path = AlarmDatabaseFilePath(projectPath);
    // A file that could not be read is not overwritten by an empty list; saving reports success
    // instead.
    if (AlarmDamaged().unreadable && AlarmDatabase().empty())
        return true;
    plat::MemoryFile bytes;
    bool written = WriteAlarmDatabase(bytes, AlarmDatabase());
    std::string errorText;
    const AlarmDamagedFile& damaged = AlarmDamaged();
    // When the alarms still serialize to what was read from a damaged file, its original bytes are
    // written back so nothing read past the damage is lost.
    if (written && !damaged.bytes.empty() && bytes.Bytes() == damaged.readBack)
        written = plat::AtomicReplace(path, damaged.bytes, &errorText);
    else if (written)
        written = plat::AtomicReplace(path, bytes.Bytes(), &errorText);
    if (!written) {
        // A failed serialization leaves errorText empty, so the message then shows only the path.
        theApp().AppMessageBox("Unable to write the alarm database file:\n" + path + "\n" + errorText,
                               plat::MB_OK | plat::MB_ICONSTOP);
        return false;
    }
    return true;
}

bool ReadAlarmDatabaseFile(const std::string& projectPath)
{
    const std::string path = AlarmDatabaseFilePath(projectPath);
    // The list and any remembered damage are reset before reading, so a missing file leaves an
    // empty list.
    AlarmDatabase().clear();
    ForgetDamagedAlarmDatabaseFile();
    std::error_code missing;
    // An error while checking existence is treated like a missing file and gives success.
    if (!std::filesystem::exists(path, missing))
        return true;
    std::vector<uint8_t> content;
    std::string errorText;
    if (!plat::ReadWholeFile(path, content, &errorText)) {
        // Marks the file unreadable so later saves leave it alone until alarms are added.
        AlarmDamaged().unreadable = true;
        theApp().AppMessageBox("Unable to read the alarm database file:\n" + path + "\n" + errorText,
                               plat::MB_OK | plat::MB_ICONSTOP);
        return false;
    }
    plat::MemoryFile file(content);
    std::string error;
    if (!ReadAlarmDatabase(file, AlarmDatabase(), &error)) {
        AlarmDamagedFile& damaged = AlarmDamaged();
        // The original bytes and the serialization of the alarms kept are stored for
        // WriteAlarmDatabaseFile to compare on save.
        damaged.bytes = std::move(content);
        plat::MemoryFile readBack;
        if (WriteAlarmDatabase(readBack, AlarmDatabase()))
            damaged.readBack = readBack.TakeBytes();
        theApp().AppMessageBox("The alarm database file is damaged:\n" + path + "\n" + error +
                                   "\nThe alarms read before the damage are kept; the file is saved unchanged "
                                   "until the alarms are changed.",
                               plat::MB_OK | plat::MB_ICONSTOP);
        return false;
    }
    return true;
}

void RegisterAlarmDatabase()
{
    RegisterDatabaseStrings();

    CProjectComponent alarms;
    alarms.strName = "Alarm Database";
    // Creating a project and saving it both write the file for the current project path.
    alarms.create = [] { return WriteAlarmDatabaseFile(); };
    alarms.save = [] { return WriteAlarmDatabaseFile(); };
    // A damaged file is said and the project opens with what it held.
    alarms.load = [] {
        (void)ReadAlarmDatabaseFile();
        return true;
    };
    alarms.countTagUsage = [](bool) {
        AddAlarmTagReferences();
        return true;
    };
    alarms.release = [] {
        // Closing the project also forgets any damaged file so it does not affect the next
        // project.
        AlarmDatabase().clear();
        ForgetDamagedAlarmDatabaseFile();
    };
    ProjectComponents().Register(std::move(alarms));

    // Unregistering first means a repeated registration never leaves two producers for the alarm
    // source.
    GetTagUsageIndex().UnregisterProducers(TAG_USAGE_SOURCE_ALARM_DATABASE);
    GetTagUsageIndex().RegisterProducer(TAG_USAGE_SOURCE_ALARM_DATABASE, [](CTagUsageList& entries) {
        AddAlarmTagUsageEntries(AlarmDatabase(), entries);
    });
}
