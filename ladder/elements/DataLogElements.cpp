/*
 * Implements two ladder block elements. The data log box defines one PLC data log of up to six
 * logged tags, and the log-to-file box writes up to the logged-tag limit of tags to a file. Each
 * element keeps its operands as tag IDs and saves them to a project record with
 * WriteRecord/ReadRecord. EncodeForPlc builds a rung image and DecodeFromPlc reads one back.
 * CLadDataLogInfo holds the data log's entries and serializes them inside the owning box's record
 * and image. Both boxes add themselves to the shared instruction ID registry in RegisterInProject,
 * and Verify reads that registry, so its count and duplicate checks only see elements registered
 * before it runs.
 */
#include "ladder/elements/DataLogElements.h"

#include <algorithm>

#include "app/AppMessages.h"
#include "ladder/elements/ElementConventions.h"
#include "ladder/elements/ValueOperand.h"
#include "ladder/model/InstructionIdRegistry.h"
#include "ladder/model/LadderServices.h"
#include "ladder/model/Rung.h"
#include "platform/base/Encoding.h"
#include "platform/base/File.h"
#include "platform/gfx/Canvas.h"
#include "plclib/LogFileName.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"

namespace {

// Operand kind used for every data log entry tag in usage, resolve and type-change calls.
constexpr int kDataLogEntryOperandKind = 102;
// Bytes per entry in the data log rung image: type code, tag ID word, a zero, word count and an
// 11-byte name. This must match what CLadDataLogInfo::EncodeForPlc writes.
constexpr size_t kDataLogEntrySize = 16;
constexpr int kLogToFileTagOperandKind = 103;
// Operand kinds of the five log-to-file control tags, in the order OperandTagIds lists them. Index
// i here, in the captions below and in that list name the same operand.
constexpr std::array<int, 5> kLogToFileControlKinds{115, 97, 114, 97, 98};
constexpr std::array<const char*, 5> kLogToFileControlCaptions{"Base Name Tag", "Time Value Tag", "Event Tag",
                                                               "Status Tag", "File Size Tag"};
constexpr std::array<const char*, 3> kDataLogCaptions{"Clear Log Buffer Tag", "Log Buffer Status Tag",
                                                      "No. of Records Logged Tag"};

// Rounds up to the next multiple of 4 by adding 3 and clearing the low two bits. For example, 13
// gives 16, 16 stays 16 and 0 stays 0.
size_t DataLogRoundUp4(size_t n) { return (n + 3) & ~size_t{3}; }

/// The name's single-byte form, at most max bytes.
std::string DataLogNameBytes(const std::string& name, size_t max)
{
    // Truncation happens after the conversion, so the limit counts single-byte characters as the
    // PLC stores them, not UTF-8 bytes.
    std::string bytes = plat::Utf8ToCp1252(name);
    if (bytes.size() > max)
        bytes.resize(max);
    return bytes;
}

/// The single-byte characters up to the first zero byte.
std::string DataLogNameFromBytes(std::span<const uint8_t> bytes, bool skipZeros)
{
    // With skipZeros false, the name ends at the first zero byte. With skipZeros true, zero bytes
    // are dropped and later bytes are still kept. For example, "AB\0\0" gives "AB" either way,
    // while "A\0B" gives "A" or "AB".
    std::string name;
    for (const uint8_t b : bytes) {
        if (b == 0) {
            if (skipZeros)
                continue;
            break;
        }
        name.push_back(static_cast<char>(b));
    }
    return plat::Cp1252ToUtf8(name);
}

}  // namespace

// ==== the data log definition =========================================================

CLadDataLogInfo& CLadDataLogInfo::operator=(const CLadDataLogInfo& other)
{
    // Without this check, clearing m_tags would destroy the source's entries before they were
    // copied.
    if (this == &other)
        return *this;
    m_tags.clear();
    // Each entry is copied into a new object, so the two infos never share tags.
    for (const auto& tag : other.m_tags)
        m_tags.push_back(std::make_unique<CLadDataLogTag>(*tag));
    return *this;
}

uint32_t CLadDataLogInfo::GetStoredSize() const
{
    uint32_t size = 0;
    // Each entry counts its tag ID word (2) plus the name's single-byte length. For example, the
    // field names "Temp" and "Flow1" give 6 + 7 = 13.
    for (const auto& tag : m_tags)
        size += static_cast<uint32_t>(plat::Utf8ToCp1252(tag->m_strFieldName).size() + 2);
    return size;
}

bool CLadDataLogInfo::WriteRecord(plat::ByteStream& file) const
{
    // The first failure stops all later writes through the short-circuit, and the result reports
    // it.
    bool ok = WriteStoredWord(file, static_cast<uint32_t>(m_tags.size()));
    for (const auto& tag : m_tags)
        ok = ok && WriteStoredWord(file, tag->m_nTagId) && WriteZeroTerminatedName(file, tag->m_strFieldName);
    return ok;
}

bool CLadDataLogInfo::ReadRecord(plat::ByteStream& file)
{
    m_tags.clear();
    uint32_t count = 0;
    // The count is refused before anything is allocated if it exceeds six or if the remaining
    // bytes cannot hold two bytes per entry. count is at most six when the multiplication runs, so
    // count * 2 cannot overflow.
    if (!ReadStoredWord(file, count) || count > kMaxDataLogTags || count * 2 > file.Remaining())
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        auto tag = std::make_unique<CLadDataLogTag>();
        // On a failed read, the entries read so far stay in m_tags and false is returned.
        if (!ReadStoredWord(file, tag->m_nTagId) || !ReadZeroTerminatedName(file, tag->m_strFieldName))
            return false;
        m_tags.push_back(std::move(tag));
    }
    return true;
}

void CLadDataLogInfo::EncodeForPlc(LadderCode& code) const
{
    CTagDialogUtilities access;
    for (const auto& tag : m_tags) {
        // Used only for the word count. An entry whose tag is not found in the project is sent as
        // 2 words.
        const CTagList* found = FindProjectTag(tag->m_nTagId);
        code.push_back(DataTypeToPlcCodeOf(access.GetTagDataType(tag->m_nTagId, kDataLogEntryOperandKind, false)));
        AppendWordHighFirst(code, tag->m_nTagId);
        code.push_back(0);
        // The word count is the tag's byte size rounded up to whole words and capped at 255. For
        // example, 5 bytes gives (5 + 1) / 2 = 3.
        code.push_back(found != nullptr ? static_cast<uint8_t>(std::min<uint32_t>((found->GetByteSize() + 1) / 2, 0xFF))
                                        : 2);
        const std::string name = DataLogNameBytes(tag->m_strFieldName, kMaxDataLogFieldName);
        code.insert(code.end(), name.begin(), name.end());
        // The name is zero-padded to exactly 11 bytes, so every entry occupies kDataLogEntrySize
        // bytes.
        code.insert(code.end(), kMaxDataLogFieldName - name.size(), 0);
    }
}

// Callers must ensure that entries holds 16 * count bytes and tagIds holds 2 * count bytes.
// CLadDrawDataLog::DecodeFromPlc checks this before calling.
void CLadDataLogInfo::DecodeFromPlc(std::span<const uint8_t> entries, std::span<const uint8_t> tagIds, size_t count)
{
    m_tags.clear();
    // Each tag ID comes from the trailing list, not from the entry block. The name starts at entry
    // offset 5, after the type code, the ID word, the zero byte and the word count.
    for (size_t i = 0; i < count; ++i)
        m_tags.push_back(std::make_unique<CLadDataLogTag>(
            WordHighFirst(tagIds, 2 * i),
            DataLogNameFromBytes(entries.subspan(kDataLogEntrySize * i + 5, kMaxDataLogFieldName), false)));
}

std::vector<uint32_t> CLadDataLogInfo::GetTagIds() const
{
    std::vector<uint32_t> ids;
    for (const auto& tag : m_tags)
        ids.push_back(tag->m_nTagId);
    return ids;
}

// ==== data log ========================================================================

CLadDrawDataLog::CLadDrawDataLog(int32_t) { m_nKind = 69; }

// The three control operands are drawn from their stored IDs. The logged entries are not drawn on
// the box.
void CLadDrawDataLog::Draw(plat::Canvas& dc)
{
    DrawInstructionBox(dc, 60, 120, "DATA LOG", FormatString("[ID -%d]", m_nDataLogId));
    const int width = m_rect.right - m_rect.left;
    DrawElementText(dc, 60, 120, LAD_TEXT_BOX, "-Clr", 1, 0, 3);
    DrawElementText(dc, 60, 120, LAD_TEXT_BOX, "Stat-", 1, 2, 4);
    DrawElementText(dc, 60, 120, LAD_TEXT_BOX, "Rec-", 1, 2, 7);
    DrawOperandLines(*this, dc, m_nClearTagId, 1, 59, 3, 2, -1);
    DrawOperandLines(*this, dc, m_nStatusTagId, 122, width, 4, 0, -1);
    DrawOperandLines(*this, dc, m_nRecordsTagId, 122, width, 7, 0, -1);
}

bool CLadDrawDataLog::OnOpen(CLadderViewBase* view)
{
    return OpenElementSheet(*this, kSheetDataLog, GetName() + " Instruction", view, true);
}

std::unique_ptr<CDrawObjLad> CLadDrawDataLog::CopyTo() const
{
    auto copy = std::make_unique<CLadDrawDataLog>();
    CopyInto(*copy);
    return copy;
}

// If the destination is not a data log, only the base fields are copied. The definition is copied
// deep through CLadDataLogInfo's assignment.
void CLadDrawDataLog::CopyInto(CDrawObjLad& destination) const
{
    CopyBaseFieldsTo(destination);
    if (auto* d = dynamic_cast<CLadDrawDataLog*>(&destination)) {
        d->m_nClearTagId = m_nClearTagId;
        d->m_nStatusTagId = m_nStatusTagId;
        d->m_nRecordsTagId = m_nRecordsTagId;
        d->m_nDataLogId = m_nDataLogId;
        d->m_nOptions = m_nOptions;
        d->m_nMaxRecords = m_nMaxRecords;
        d->m_nLoggedTagCount = m_nLoggedTagCount;
        d->m_definition = m_definition;
        d->m_nOperandKinds = m_nOperandKinds;
    }
}

// Zero IDs are passed here too. ResolveTagUsages skips them.
void CLadDrawDataLog::AddTagUsages()
{
    uint32_t* ids[3] = {&m_nClearTagId, &m_nStatusTagId, &m_nRecordsTagId};
    for (size_t i = 0; i < 3; ++i)
        AddOperandTagUsage(*ids[i], m_nOperandKinds[i]);
    for (auto& tag : m_definition.m_tags)
        AddOperandTagUsage(tag->m_nTagId, kDataLogEntryOperandKind);
}

// This must release the same set AddTagUsages added: the three control tags and every entry tag.
void CLadDrawDataLog::RemoveTagUsages()
{
    for (const uint32_t id : ControlTagIds())
        ReleaseOperandTagUsage(id);
    for (const auto& tag : m_definition.m_tags)
        ReleaseOperandTagUsage(tag->m_nTagId);
}

void CLadDrawDataLog::ResolveTagUsages()
{
    uint32_t* ids[3] = {&m_nClearTagId, &m_nStatusTagId, &m_nRecordsTagId};
    for (size_t i = 0; i < 3; ++i)
        if (*ids[i] != 0)
            ResolveOperandTagUsage(*ids[i], m_nOperandKinds[i]);
    for (auto& tag : m_definition.m_tags)
        if (tag->m_nTagId != 0)
            ResolveOperandTagUsage(tag->m_nTagId, kDataLogEntryOperandKind);
}

void CLadDrawDataLog::RemapTagIds()
{
    // Zero control IDs are left unchanged. Entry IDs are all passed on.
    for (uint32_t* id : {&m_nClearTagId, &m_nStatusTagId, &m_nRecordsTagId})
        if (*id != 0)
            RemapTagId(*id, false);
    for (auto& tag : m_definition.m_tags)
        RemapTagId(tag->m_nTagId, false);
}

std::string CLadDrawDataLog::GetDebugText() const
{
    return OperandDebugText(m_nClearTagId, CDrawObjLad::GetDebugText());
}

// m_nRecordLength is recomputed from the current entries before any byte is written. The field
// order below must match ReadRecord's field for field.
bool CLadDrawDataLog::WriteRecord(plat::ByteStream& file)
{
    m_nRecordLength = GetStoredSize();
    return CDrawObjLad::WriteRecord(file) && file.WriteByte(m_nDataLogId) && file.WriteByte(m_nOptions) &&
           WriteStoredWord(file, m_nClearTagId) && WriteStoredWord(file, m_nStatusTagId) &&
           WriteStoredWord(file, m_nRecordsTagId) && WriteStoredWord(file, m_nMaxRecords) &&
           file.WriteByte(m_nLoggedTagCount) && m_definition.WriteRecord(file);
}

// Short-circuits on the first failed read. Fields read before that point keep their new values.
// m_nLoggedTagCount is read on its own and is not checked against the entry count.
bool CLadDrawDataLog::ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject, CLadderDocBase* document)
{
    return CDrawObjLad::ReadRecord(file, rung, rowObject, document) && file.ReadByte(m_nDataLogId) &&
           file.ReadByte(m_nOptions) && ReadStoredWord(file, m_nClearTagId) && ReadStoredWord(file, m_nStatusTagId) &&
           ReadStoredWord(file, m_nRecordsTagId) && ReadStoredWord(file, m_nMaxRecords) &&
           file.ReadByte(m_nLoggedTagCount) && m_definition.ReadRecord(file);
}

void CLadDrawDataLog::ListTagReferences(CTagUsageList& usages, const std::string& screenName)
{
    for (const uint32_t id : ControlTagIds())
        AddTagCrossRefEntry(usages, id, screenName, GetName());
    for (const uint32_t id : m_definition.GetTagIds())
        AddTagCrossRefEntry(usages, id, screenName, GetName());
}

// Index i of ids, m_nOperandKinds and kDataLogCaptions names the same operand. Zero control IDs
// are skipped, but entry IDs are all checked.
bool CLadDrawDataLog::CanChangeTagType(CTagTypeChange change, const std::string& location)
{
    const std::array<uint32_t, 3> ids = ControlTagIds();
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] != 0 && !CheckTagTypeChange(ids[i], m_nOperandKinds[i], kDataLogCaptions[i], change, location))
            return false;
    for (const uint32_t id : m_definition.GetTagIds())
        if (!CheckTagTypeChange(id, kDataLogEntryOperandKind, "Field", change, location))
            return false;
    return true;
}

void CLadDrawDataLog::EncodeForPlc(LadderCode& code)
{
    // More entries than a data log holds never reach a record (the reader
    // refuses them, the page stops at six); the length byte could not say them.
    const size_t n = std::min(m_definition.m_tags.size(), kMaxDataLogTags);
    // Worked example for the length: with 3 entries, 28 + 54 = 82 rounds to 84. With 2 entries it
    // is 28 + 36 = 64. For odd N the raw length is 2 short of a multiple of 4, and the padding
    // added below fills that gap. The maximum of six entries gives 136, which fits in the length
    // byte.
    const size_t length = DataLogRoundUp4(28 + 18 * n);
    const size_t start = code.size();
    code.push_back(static_cast<uint8_t>(length));
    code.push_back(kOpcodeDataLog);
    code.push_back(m_nDataLogId);
    code.push_back(m_nOptions);
    code.push_back(0);
    AppendWordHighFirst(code, m_nClearTagId);
    code.insert(code.end(), 2, 0);
    AppendWordHighFirst(code, m_nStatusTagId);
    code.insert(code.end(), 2, 0);
    AppendWordHighFirst(code, m_nRecordsTagId);
    code.push_back(0);
    AppendWordHighFirst(code, m_nMaxRecords);
    code.push_back(static_cast<uint8_t>(n));
    code.push_back(0);
    // Only the first n entries are encoded, so the entry blocks, the count byte and the trailing
    // ID list all agree.
    CLadDataLogInfo encoded;
    for (size_t i = 0; i < n; ++i)
        encoded.m_tags.push_back(std::make_unique<CLadDataLogTag>(*m_definition.m_tags[i]));
    encoded.EncodeForPlc(code);
    AppendRowColumnBytes(code, *this);
    // The 2 bytes of padding for odd N bring the content to exactly the rounded length. For
    // example, with N = 3 the content is 20 + 48 + 2 + 2 + 6 + 6 = 84.
    if (n % 2 != 0)
        code.insert(code.end(), 2, 0);
    for (const uint32_t id : ControlTagIds())
        AppendWordHighFirst(code, id);
    for (const uint32_t id : encoded.GetTagIds())
        AppendWordHighFirst(code, id);
    // Keeps the record at exactly length bytes, zero-filling anything short.
    code.resize(start + length, 0);
}

bool CLadDrawDataLog::DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset)
{
    // Byte 18, the entry count, must exist before the layout can be computed.
    if (record.size() < 20)
        return false;
    const size_t n = record[18];
    // Worked example: with N = 3, the row is at 68, the ID list is at 72 after the odd padding,
    // and the record needs at least 72 + 6 + 6 = 84 bytes.
    const size_t rowAt = 20 + kDataLogEntrySize * n, listAt = rowAt + 2 + (n % 2 != 0 ? 2 : 0);
    if (n > kMaxDataLogTags || record.size() < listAt + 6 + 2 * n)
        return false;
    m_nDataLogId = record[2];
    m_nOptions = record[3];
    m_nMaxRecords = WordHighFirst(record, 16);
    m_nLoggedTagCount = static_cast<uint8_t>(n);
    m_definition.DecodeFromPlc(record.subspan(20), record.subspan(listAt + 6), n);
    PlaceDecodedElement(*this, record[rowAt], record[rowAt + 1], rowOffset);
    // The control IDs are read from the trailing list, in the order the encoder appends them.
    m_nClearTagId = WordHighFirst(record, listAt);
    m_nStatusTagId = WordHighFirst(record, listAt + 2);
    m_nRecordsTagId = WordHighFirst(record, listAt + 4);
    return true;
}

// Only the three control tags are monitored. Entry tags are not.
void CLadDrawDataLog::AddMonitoredTags()
{
    for (const uint32_t id : ControlTagIds())
        AddMonitoredTag(id);
}

bool CLadDrawDataLog::Verify(int& errorCounter, CCompileErrorList& errors)
{
    // Each check is made with the previous result joined after it, so every check runs and reports
    // even after an earlier one fails.
    bool ok = ReportError(IDS_LAD_CAPTION_CLEAR_LOG_TAG, m_nClearTagId, errorCounter, errors);
    ok = ReportError(IDS_LAD_CAPTION_LOG_STATUS_TAG, m_nStatusTagId, errorCounter, errors) && ok;
    ok = ReportError(IDS_LAD_CAPTION_RECORDS_LOGGED_TAG, m_nRecordsTagId, errorCounter, errors) && ok;
    const std::vector<uint8_t>& ids = GetInstructionIdRegistry().dataLogIds;
    // This counts every data log registered in the project against the limit of four.
    ok = CheckProjectInstructionCount(*this, ids.size(), kMaxDataLogInstructions, true, errors) && ok;
    // Two logs of one ID would write into one buffer of the PLC.
    if (std::count(ids.begin(), ids.end(), m_nDataLogId) > 1) {
        const std::string name = GetName();
        errors.push_back(std::make_unique<CCompileErrorItem>(
            GetRungNumber(), m_nRow, m_nColumn,
            LoadFormattedString(IDS_LAD_DUPLICATE_DATA_LOG_ID, GetRungNumber(), name.c_str(), m_nRow,
                                GetColumnLetter(), m_nDataLogId),
            COMPILE_ERROR));
        ok = false;
    }
    return ok;
}

void CLadDrawDataLog::RegisterInProject() { GetInstructionIdRegistry().dataLogIds.push_back(m_nDataLogId); }

bool CLadDrawDataLog::AppendTagMenuItems(CLadderMenu* menu)
{
    return AppendFixedOperandMenuItems(menu, {m_nClearTagId, m_nStatusTagId, m_nRecordsTagId});
}

void CLadDrawDataLog::OnOperandMenuCommand(int index)
{
    // Menu indices 1 to 3 map to the clear, status and records tags. Any other index is ignored.
    if (index >= 1 && index <= 3)
        ShowTagCrossReferenceOf(*this, ControlTagIds()[static_cast<size_t>(index - 1)]);
}

std::string CLadDrawDataLog::GetTooltipText() const
{
    return NamedTagsTooltip(*this, {{"\nClr Tag: ", m_nClearTagId},
                                    {"\nStat Tag: ", m_nStatusTagId},
                                    {"\nRec Tag: ", m_nRecordsTagId}});
}

// ==== log data to file ================================================================

CLadDrawDataLogToFile::CLadDrawDataLogToFile(int32_t) { m_nKind = 70; }

uint16_t CLadDrawDataLogToFile::GetOptionsWord() const
{
    // Worked example: date, time, log type 3 and hour give 0x001 | 0x002 | 0x030 | 0x400 = 0x433.
    // Only the low 4 bits of the log type are kept.
    return static_cast<uint16_t>((m_bLogDate ? 0x001 : 0) | (m_bLogTime ? 0x002 : 0) | ((m_nLogType & 0x0F) << 4) |
                                 (m_bAppendMonth ? 0x100 : 0) | (m_bAppendDay ? 0x200 : 0) |
                                 (m_bAppendHour ? 0x400 : 0));
}

// The exact inverse of GetOptionsWord for the six fields. Bits outside the layout are ignored.
void CLadDrawDataLogToFile::SetOptionsWord(uint16_t word)
{
    m_bLogDate = (word & 0x001) != 0;
    m_bLogTime = (word & 0x002) != 0;
    m_nLogType = static_cast<uint8_t>((word >> 4) & 0x0F);
    m_bAppendMonth = (word & 0x100) != 0;
    m_bAppendDay = (word & 0x200) != 0;
    m_bAppendHour = (word & 0x400) != 0;
}

std::vector<uint32_t> CLadDrawDataLogToFile::OperandTagIds() const
{
    std::vector<uint32_t> ids{m_nFileNameTagId, m_nIntervalTagId, m_nEventTagId, m_nStatusTagId, m_nFileSizeTagId};
    // Slots past the logged count are left out, even when they hold IDs.
    for (size_t i = 0; i < std::min<size_t>(m_nLoggedTagCount, kMaxLoggedTags); ++i)
        ids.push_back(m_loggedTags[i].tagId);
    return ids;
}

int CLadDrawDataLogToFile::OperandKindAt(size_t index) const
{
    // Indices past the five control tags are logged tags, and all of them share one kind.
    return index < kLogToFileControlKinds.size() ? kLogToFileControlKinds[index] : kLogToFileTagOperandKind;
}

std::string CLadDrawDataLogToFile::CaptionAt(size_t index) const
{
    if (index < kLogToFileControlCaptions.size())
        return kLogToFileControlCaptions[index];
    // Index 5 gives "Field 1 Tag", index 6 gives "Field 2 Tag", and so on.
    return FormatString("Field %d Tag", static_cast<int>(index - kLogToFileControlCaptions.size() + 1));
}

void CLadDrawDataLogToFile::Draw(plat::Canvas& dc)
{
    DrawInstructionBox(dc, 60, 120, "LOG DATA", "TO FILE");
    // With no name tag, the box shows CONST and the fixed base name in place of a tag.
    if (m_nFileNameTagId != 0) {
        DrawOperandText(dc, 60, 120, m_nFileNameTagId, "Base", 0, 0, 3);
    } else {
        DrawElementText(dc, 60, 120, LAD_TEXT_BOX, "-Base", 1, 0, 3);
        DrawElementText(dc, 60, 120, LAD_TEXT_TAG_ADDRESS, "CONST", 0, 2, 3);
        DrawElementText(dc, 60, 120, LAD_TEXT_VALUE, m_strFixedFileName, 0, 2, 4);
    }
    // With no interval tag, the box shows the constant interval value.
    if (m_nIntervalTagId != 0) {
        DrawOperandText(dc, 60, 120, m_nIntervalTagId, "Time", 0, 0, 6);
    } else {
        DrawElementText(dc, 60, 120, LAD_TEXT_BOX, "-Time", 1, 0, 8);
        DrawElementText(dc, 60, 120, LAD_TEXT_VALUE, FormatString("%d", static_cast<int>(m_nIntervalValue)), 0, 2, 8);
    }
    DrawOperandText(dc, 60, 120, m_nStatusTagId, "Stat", 2, 1, 3);
    DrawOperandText(dc, 60, 120, m_nFileSizeTagId, "File", 2, 1, 6);
    DrawElementText(dc, 60, 120, LAD_TEXT_BOX, "-Interval", 1, 0, 9);
    DrawElementText(dc, 60, 120, LAD_TEXT_BOX, LogTimeUnitName(m_nTimeBase), 0, 2, 9);
}

bool CLadDrawDataLogToFile::OnOpen(CLadderViewBase* view)
{
    return OpenElementSheet(*this, kSheetDataLogToFile, GetName() + " Instruction", view, true);
}

std::unique_ptr<CDrawObjLad> CLadDrawDataLogToFile::CopyTo() const
{
    auto copy = std::make_unique<CLadDrawDataLogToFile>();
    CopyInto(*copy);
    return copy;
}

void CLadDrawDataLogToFile::CopyInto(CDrawObjLad& destination) const
{
    CopyBaseFieldsTo(destination);
    if (auto* d = dynamic_cast<CLadDrawDataLogToFile*>(&destination)) {
        d->m_nFileNameTagId = m_nFileNameTagId;
        d->m_strFixedFileName = m_strFixedFileName;
        d->m_nTimeBase = m_nTimeBase;
        d->m_nIntervalValue = m_nIntervalValue;
        d->m_nIntervalTagId = m_nIntervalTagId;
        d->m_nLogType = m_nLogType;
        d->m_nEventTagId = m_nEventTagId;
        d->m_nStatusTagId = m_nStatusTagId;
        d->m_nFileSizeTagId = m_nFileSizeTagId;
        // Copies the six option fields as one word. This replaces the log type assigned just above
        // with its low 4 bits.
        d->SetOptionsWord(GetOptionsWord());
        d->m_nLoggedTagCount = m_nLoggedTagCount;
        // The whole array is copied, including slots past the logged count.
        d->m_loggedTags = m_loggedTags;
    }
}

void CLadDrawDataLogToFile::AddTagUsages()
{
    uint32_t* ids[5] = {&m_nFileNameTagId, &m_nIntervalTagId, &m_nEventTagId, &m_nStatusTagId, &m_nFileSizeTagId};
    for (size_t i = 0; i < 5; ++i)
        AddOperandTagUsage(*ids[i], kLogToFileControlKinds[i]);
    // Control IDs are added even when zero. ResolveTagUsages skips zeros.
    for (size_t i = 0; i < std::min<size_t>(m_nLoggedTagCount, kMaxLoggedTags); ++i)
        AddOperandTagUsage(m_loggedTags[i].tagId, kLogToFileTagOperandKind);
}

// OperandTagIds yields the same operands, in the same order, that AddTagUsages added.
void CLadDrawDataLogToFile::RemoveTagUsages()
{
    for (const uint32_t id : OperandTagIds())
        ReleaseOperandTagUsage(id);
}

void CLadDrawDataLogToFile::ResolveTagUsages()
{
    uint32_t* ids[5] = {&m_nFileNameTagId, &m_nIntervalTagId, &m_nEventTagId, &m_nStatusTagId, &m_nFileSizeTagId};
    for (size_t i = 0; i < 5; ++i)
        if (*ids[i] != 0)
            ResolveOperandTagUsage(*ids[i], kLogToFileControlKinds[i]);
    for (size_t i = 0; i < std::min<size_t>(m_nLoggedTagCount, kMaxLoggedTags); ++i)
        if (m_loggedTags[i].tagId != 0)
            ResolveOperandTagUsage(m_loggedTags[i].tagId, kLogToFileTagOperandKind);
}

void CLadDrawDataLogToFile::RemapTagIds()
{
    // Unlike the data log box, zero IDs and every array slot, used or not, are passed on.
    for (uint32_t* id : {&m_nFileNameTagId, &m_nIntervalTagId, &m_nEventTagId, &m_nStatusTagId, &m_nFileSizeTagId})
        RemapTagId(*id, false);
    for (CLadLoggedTag& tag : m_loggedTags)
        RemapTagId(tag.tagId, false);
}

uint32_t CLadDrawDataLogToFile::GetStoredSize() const
{
    // The name takes 2 bytes for its tag ID, or the fixed name's single-byte length plus its zero
    // byte. For example, "LOG" takes 4.
    const uint32_t name =
        m_nFileNameTagId != 0 ? 2 : static_cast<uint32_t>(plat::Utf8ToCp1252(m_strFixedFileName).size() + 1);
    // The 19 bytes are 3 lead bytes, four 2-byte words and 8 flag bytes. Each logged tag adds a
    // 2-byte ID and a decimal-places byte. For example, a fixed name "LOG" with 2 logged tags
    // gives base + 19 + 4 + 6.
    return kLadderBaseRecordSize + 19 + name + 3 * std::min<uint32_t>(m_nLoggedTagCount, kMaxLoggedTags);
}

bool CLadDrawDataLogToFile::WriteRecord(plat::ByteStream& file)
{
    m_nRecordLength = GetStoredSize();
    // Lead bytes 1 and 2 tell ReadRecord which alternative follows for the name and for the
    // interval.
    bool ok = CDrawObjLad::WriteRecord(file) && file.WriteByte(0) && file.WriteByte(m_nFileNameTagId != 0 ? 1 : 0) &&
              file.WriteByte(m_nIntervalTagId != 0 ? 1 : 0);
    ok = ok && (m_nFileNameTagId != 0 ? WriteStoredWord(file, m_nFileNameTagId)
                                      : WriteZeroTerminatedName(file, m_strFixedFileName));
    // The byte order here must match the flags that ReadRecord unpacks.
    const uint8_t flags[8] = {m_nTimeBase,          m_nLogType,
                              m_bLogDate ? uint8_t{1} : uint8_t{0}, m_bLogTime ? uint8_t{1} : uint8_t{0},
                              m_bAppendMonth ? uint8_t{1} : uint8_t{0}, m_bAppendDay ? uint8_t{1} : uint8_t{0},
                              m_bAppendHour ? uint8_t{1} : uint8_t{0}, m_nLoggedTagCount};
    // One word holds either the interval tag ID or the constant value, selected by lead byte 2.
    ok = ok && WriteStoredWord(file, m_nIntervalTagId != 0 ? m_nIntervalTagId : m_nIntervalValue) &&
         WriteStoredWord(file, m_nEventTagId) && WriteStoredWord(file, m_nStatusTagId) &&
         WriteStoredWord(file, m_nFileSizeTagId) && file.Write(flags, sizeof flags);
    for (size_t i = 0; i < std::min<size_t>(m_nLoggedTagCount, kMaxLoggedTags); ++i)
        ok = ok && WriteStoredWord(file, m_loggedTags[i].tagId) && file.WriteByte(m_loggedTags[i].decimalPlaces);
    return ok;
}

bool CLadDrawDataLogToFile::ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject,
                                       CLadderDocBase* document)
{
    uint8_t lead[3] = {};
    if (!CDrawObjLad::ReadRecord(file, rung, rowObject, document) || !file.Read(lead, sizeof lead))
        return false;
    // Both name alternatives are cleared first, so the one not read stays 0 or empty.
    m_nFileNameTagId = 0;
    m_strFixedFileName.clear();
    if (lead[1] == 1 ? !ReadStoredWord(file, m_nFileNameTagId) : !ReadZeroTerminatedName(file, m_strFixedFileName))
        return false;
    m_nIntervalValue = m_nIntervalTagId = 0;
    uint8_t flags[8] = {};
    // The conditional picks which field receives the word. The count check runs before the loop,
    // so indexing never passes the array's end.
    if (!ReadStoredWord(file, lead[2] == 1 ? m_nIntervalTagId : m_nIntervalValue) ||
        !ReadStoredWord(file, m_nEventTagId) || !ReadStoredWord(file, m_nStatusTagId) ||
        !ReadStoredWord(file, m_nFileSizeTagId) || !file.Read(flags, sizeof flags) || flags[7] > kMaxLoggedTags)
        return false;
    m_nTimeBase = flags[0];
    m_nLogType = flags[1];
    m_bLogDate = flags[2] != 0;
    m_bLogTime = flags[3] != 0;
    m_bAppendMonth = flags[4] != 0;
    m_bAppendDay = flags[5] != 0;
    m_bAppendHour = flags[6] != 0;
    m_nLoggedTagCount = flags[7];
    // The array is reset so that slots past the new count hold no values from earlier reads.
    m_loggedTags = {};
    for (size_t i = 0; i < m_nLoggedTagCount; ++i)
        if (!ReadStoredWord(file, m_loggedTags[i].tagId) || !file.ReadByte(m_loggedTags[i].decimalPlaces))
            return false;
    return true;
}

void CLadDrawDataLogToFile::ListTagReferences(CTagUsageList& usages, const std::string& screenName)
{
    for (const uint32_t id : OperandTagIds())
        AddTagCrossRefEntry(usages, id, screenName, GetName());
}

bool CLadDrawDataLogToFile::CanChangeTagType(CTagTypeChange change, const std::string& location)
{
    const std::vector<uint32_t> ids = OperandTagIds();
    // Positions come from OperandTagIds, so OperandKindAt and CaptionAt match each ID. Zero IDs
    // are skipped.
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] != 0 && !CheckTagTypeChange(ids[i], OperandKindAt(i), CaptionAt(i), change, location))
            return false;
    return true;
}

void CLadDrawDataLogToFile::EncodeForPlc(LadderCode& code)
{
    const size_t n = std::min<size_t>(m_nLoggedTagCount, kMaxLoggedTags);
    const size_t start = code.size();
    // Stays 0 until the padded size is known at the end.
    code.push_back(0);  // the length, once known
    code.push_back(kOpcodeDataLogToFile);
    AppendWordHighFirst(code, GetOptionsWord());
    code.push_back(m_nTimeBase);
    code.push_back(static_cast<uint8_t>(n));
    // FF FF marks an interval from a tag, and 00 FF marks a constant interval.
    code.push_back(m_nIntervalTagId != 0 ? 0xFF : 0x00);
    code.push_back(0xFF);
    AppendWordHighFirst(code, m_nIntervalTagId != 0 ? m_nIntervalTagId : m_nIntervalValue);
    for (const uint32_t id : {m_nEventTagId, m_nStatusTagId, m_nFileSizeTagId}) {
        code.insert(code.end(), 2, 0xFF);
        AppendWordHighFirst(code, id);
    }
    if (m_nFileNameTagId != 0) {
        code.insert(code.end(), 2, 0xFF);
        AppendWordHighFirst(code, m_nFileNameTagId);
    } else {
        // A name beyond the file name limit is refused by Verify; the record
        // never carries more than the limit.
        const std::string name = DataLogNameBytes(m_strFixedFileName, kMaxLogFileNameBytes);
        // Worked example: "DATA1" is 5 bytes, so P is 8. This writes 0x88 followed by the 5 name
        // bytes and 3 zero bytes.
        const size_t p = DataLogRoundUp4(name.size());
        code.push_back(0x00);
        code.push_back(static_cast<uint8_t>(0x80 + p));
        code.insert(code.end(), name.begin(), name.end());
        code.insert(code.end(), p - name.size(), 0);
    }
    for (size_t i = 0; i < n; ++i)
        AppendLoggedTagEntry(code, m_loggedTags[i]);
    // The row and column are followed by the five control IDs, in the order DecodeFromPlc reads
    // them back. A fixed name writes 0 as the name ID.
    AppendRowColumnBytes(code, *this);
    for (const uint32_t id : {m_nFileNameTagId, m_nEventTagId, m_nStatusTagId, m_nFileSizeTagId, m_nIntervalTagId})
        AppendWordHighFirst(code, id);
    // Pads with zeros to a multiple of 4, then writes the final size into the length byte. Worked
    // example: a fixed "DATA1" with one logged tag gives 22 + 10 + 10 + 2 + 10 = 54 bytes, padded
    // to 56.
    code.resize(start + DataLogRoundUp4(code.size() - start), 0);
    code[start] = static_cast<uint8_t>(code.size() - start);
}

bool CLadDrawDataLogToFile::DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset)
{
    if (record.size() < 26)
        return false;
    const size_t n = record[5];
    // A tag-based name has FF at byte 22, so only a 00 there followed by a byte with bit 7 set
    // counts as a fixed name. P is the low 7 bits of that byte.
    const bool fixedName = record[22] == 0 && (record[23] & 0x80) != 0;
    const size_t p = fixedName ? (record[23] & 0x7F) : 2;
    // Worked example: with P = 8 and N = 1, the logged tags start at 32 and the row at 42, and at
    // least 54 bytes are needed. With a tag-based name and no logged tags, 38 bytes are needed.
    const size_t tagsAt = 24 + p, rowAt = tagsAt + 10 * n;
    if (n > kMaxLoggedTags || record.size() < rowAt + 12)
        return false;
    SetOptionsWord(WordHighFirst(record, 2));
    m_nTimeBase = record[4];
    m_nLoggedTagCount = static_cast<uint8_t>(n);
    m_nIntervalValue = m_nIntervalTagId = 0;
    // 00 FF marks a constant; an interval tag has FF FF, or its address once resolved.
    if (record[7] == 0xFF && record[6] != 0xFF)
        m_nIntervalValue = WordHighFirst(record, 8);
    // Zero padding inside the P bytes is dropped.
    m_strFixedFileName = fixedName ? DataLogNameFromBytes(record.subspan(24, p), true) : std::string();
    m_loggedTags = {};
    for (size_t i = 0; i < n; ++i)
        m_loggedTags[i] = DecodeLoggedTagEntry(record.subspan(tagsAt + 10 * i, 10));
    PlaceDecodedElement(*this, record[rowAt], record[rowAt + 1], rowOffset);
    // An interval tag ID or a name tag ID comes only from this trailing list. A fixed name decodes
    // with name ID 0.
    uint32_t* ids[5] = {&m_nFileNameTagId, &m_nEventTagId, &m_nStatusTagId, &m_nFileSizeTagId, &m_nIntervalTagId};
    for (size_t k = 0; k < 5; ++k)
        *ids[k] = WordHighFirst(record, rowAt + 2 + 2 * k);
    return true;
}

void CLadDrawDataLogToFile::AddMonitoredTags()
{
    for (const uint32_t id : OperandTagIds())
        AddMonitoredTag(id);
}

bool CLadDrawDataLogToFile::Verify(int& errorCounter, CCompileErrorList& errors)
{
    const std::vector<uint32_t> ids = OperandTagIds();
    bool ok = true;
    for (size_t i = 0; i < ids.size(); ++i)
        if (i > 1 || ids[i] != 0)
            ok = AddCompileError(CaptionAt(i), ids[i], errorCounter, errors) && ok;
    if (m_nFileNameTagId == 0) {
        if (const LogFileNameCheck check = CheckLogFileName(m_strFixedFileName); !check.IsValid()) {
            std::string text = LogFileNameErrorText(check);
            // A multi-line message is joined into one line for the error list.
            std::replace(text.begin(), text.end(), '\n', ' ');
            ok = AddElementDetailError(*this, errorCounter, errors, text) && ok;
        }
    }
    ok = CheckProjectInstructionCount(*this, GetInstructionIdRegistry().logToFileCount, kMaxLogToFileInstructions,
                                      false, errors) &&
         ok;
    return ok;
}

// Only a count is kept. Log-to-file boxes have no ID that must be unique.
void CLadDrawDataLogToFile::RegisterInProject() { ++GetInstructionIdRegistry().logToFileCount; }

bool CLadDrawDataLogToFile::AppendTagMenuItems(CLadderMenu* menu)
{
    const std::vector<uint32_t> ids = OperandTagIds();
    ::AppendTagMenuItems(menu, ids.data(), static_cast<int>(ids.size()));
    return true;
}

void CLadDrawDataLogToFile::OnOperandMenuCommand(int index)
{
    const std::vector<uint32_t> ids = OperandTagIds();
    // The menu index is passed through unchanged against the full operand list, control tags
    // first.
    ShowOperandCrossReference(index, ids.data(), static_cast<int>(ids.size()));
}

std::string CLadDrawDataLogToFile::GetTooltipText() const
{
    std::string controls;
    for (size_t i = 0; i < kLogToFileControlCaptions.size(); ++i)
        controls += FormatOperandTooltipLine(OperandTagIds()[i], kLogToFileControlCaptions[i]);
    // The element name is prefixed only when a control tag produced some text. Logged-tag lines
    // are appended either way.
    std::string text = controls.empty() ? std::string() : GetName() + controls;
    const std::vector<uint32_t> ids = OperandTagIds();
    for (size_t i = kLogToFileControlCaptions.size(); i < ids.size(); ++i)
        text += FormatOperandTooltipLine(ids[i], CaptionAt(i));
    return text;
}
