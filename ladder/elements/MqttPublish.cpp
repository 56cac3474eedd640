/*
 * Implements the MQTT Publish rung element: an interval given either as a tag or as a constant,
 * event and status tags, a topic ID, a reserved word, option bits and a list of logged field tags.
 * OperandTagIds fixes one operand order (interval, event, status, then each field), and
 * OperandKindAt, CaptionAt, the menu, tooltip, type-change and Verify code all index that same
 * order. Options pack into one 16-bit word through GetOptionsWord and SetOptionsWord, which both
 * copying and the PLC image use. WriteRecord and ReadRecord handle the stored record, and
 * EncodeForPlc and DecodeFromPlc handle the rung image, whose tag IDs sit in trailing words after
 * row and column.
 */
#include "ladder/elements/MqttPublish.h"

#include <algorithm>

#include "app/AppMessages.h"
#include "ladder/elements/ElementConventions.h"
#include "ladder/model/InstructionIdRegistry.h"
#include "ladder/model/LadderServices.h"
#include "ladder/model/Rung.h"
#include "networks/MqttConfiguration.h"
#include "platform/base/File.h"
#include "platform/gfx/Canvas.h"

namespace {

// Operand kinds for the interval, event and status slots, in OperandTagIds order; the interval and
// status slots share kind 97.
constexpr std::array<int, 3> kPublishControlKinds{97, 114, 97};
constexpr int kPublishFieldOperandKind = 103;
constexpr std::array<const char*, 3> kPublishControlCaptions{"Time Value Tag", "Event Tag", "Status Tag"};

}  // namespace

// The kind is always 83, whatever argument is given.
CLadDrawMqttPublish::CLadDrawMqttPublish(int32_t) { m_nKind = 83; }

uint16_t CLadDrawMqttPublish::GetOptionsWord() const
{
    // Bit 0 is the date, bit 1 the time, bits 4-7 the low nibble of the publish type, and bits
    // 8-10 the three option flags. For example, date on, time off, type 3 and only flag 1 set give
    // 0x001 | 0x030 | 0x200 = 0x231.
    return static_cast<uint16_t>((m_bLogDate ? 0x001 : 0) | (m_bLogTime ? 0x002 : 0) | ((m_nPublishType & 0x0F) << 4) |
                                 (m_bOptionFlags[0] ? 0x100 : 0) | (m_bOptionFlags[1] ? 0x200 : 0) |
                                 (m_bOptionFlags[2] ? 0x400 : 0));
}

// Bits 2-3 and 11-15 of the word are ignored.
void CLadDrawMqttPublish::SetOptionsWord(uint16_t word)
{
    m_bLogDate = (word & 0x001) != 0;
    m_bLogTime = (word & 0x002) != 0;
    m_nPublishType = static_cast<uint8_t>((word >> 4) & 0x0F);
    for (size_t i = 0; i < 3; ++i)
        m_bOptionFlags[i] = (word & (0x100 << i)) != 0;
}

// Zero IDs stay in the list, so the list always holds 3 + FieldCount() entries and index i lines
// up with OperandKindAt(i) and CaptionAt(i).
std::vector<uint32_t> CLadDrawMqttPublish::OperandTagIds() const
{
    std::vector<uint32_t> ids{m_nIntervalTagId, m_nEventTagId, m_nStatusTagId};
    for (size_t i = 0; i < FieldCount(); ++i)
        ids.push_back(m_fields[i].tagId);
    return ids;
}

int CLadDrawMqttPublish::OperandKindAt(size_t index) const
{
    return index < kPublishControlKinds.size() ? kPublishControlKinds[index] : kPublishFieldOperandKind;
}

std::string CLadDrawMqttPublish::CaptionAt(size_t index) const
{
    if (index < kPublishControlCaptions.size())
        return kPublishControlCaptions[index];
    // The first field slot, index 3, gives "Field 1 Tag".
    return FormatString("Field %d Tag", static_cast<int>(index - kPublishControlCaptions.size() + 1));
}

void CLadDrawMqttPublish::Draw(plat::Canvas& dc)
{
    DrawInstructionBox(dc, 60, 120, "MQTT", "Publish");
    DrawOperandText(dc, 60, 120, m_nEventTagId, "Event", 0, 0, 3);
    DrawOperandText(dc, 60, 120, m_nStatusTagId, "Stat", 2, 0, 5);
    // A zero interval tag means the interval is the constant m_nInterval, so the constant is drawn
    // in place of a tag.
    if (m_nIntervalTagId != 0) {
        DrawOperandText(dc, 60, 120, m_nIntervalTagId, "Time", 0, 0, 6);
    } else {
        DrawElementText(dc, 60, 120, LAD_TEXT_BOX, "-Time", 1, 0, 8);
        DrawElementText(dc, 60, 120, LAD_TEXT_VALUE, FormatString("%d", static_cast<int>(m_nInterval)), 0, 2, 8);
    }
    DrawElementText(dc, 60, 120, LAD_TEXT_BOX, "-Interval", 1, 0, 9);
    DrawElementText(dc, 60, 120, LAD_TEXT_BOX, GetTimeUnitName(m_nTimeUnit), 0, 2, 9);
}

bool CLadDrawMqttPublish::OnOpen(CLadderViewBase* view)
{
    return OpenElementSheet(*this, kSheetMqttPublish, GetName() + " Instruction", view, true);
}

std::unique_ptr<CDrawObjLad> CLadDrawMqttPublish::CopyTo() const
{
    auto copy = std::make_unique<CLadDrawMqttPublish>();
    CopyInto(*copy);
    return copy;
}

void CLadDrawMqttPublish::CopyInto(CDrawObjLad& destination) const
{
    CopyBaseFieldsTo(destination);
    if (auto* d = dynamic_cast<CLadDrawMqttPublish*>(&destination)) {
        d->m_nReserved = m_nReserved;
        d->m_nTopicId = m_nTopicId;
        d->m_nTimeUnit = m_nTimeUnit;
        d->m_nInterval = m_nInterval;
        d->m_nIntervalTagId = m_nIntervalTagId;
        d->m_nEventTagId = m_nEventTagId;
        d->m_nStatusTagId = m_nStatusTagId;
        // Options pass through the packed word, so only the low four bits of the publish type
        // carry over.
        d->SetOptionsWord(GetOptionsWord());
        d->m_nFieldCount = m_nFieldCount;
        d->m_fields = m_fields;
    }
}

void CLadDrawMqttPublish::AddTagUsages()
{
    // Each of the three control slots gets a usage whatever its ID, whereas ResolveTagUsages skips
    // zero IDs.
    uint32_t* ids[3] = {&m_nIntervalTagId, &m_nEventTagId, &m_nStatusTagId};
    for (size_t i = 0; i < 3; ++i)
        AddOperandTagUsage(*ids[i], kPublishControlKinds[i]);
    for (size_t i = 0; i < FieldCount(); ++i)
        AddOperandTagUsage(m_fields[i].tagId, kPublishFieldOperandKind);
}

void CLadDrawMqttPublish::RemoveTagUsages()
{
    for (const uint32_t id : OperandTagIds())
        ReleaseOperandTagUsage(id);
}

void CLadDrawMqttPublish::ResolveTagUsages()
{
    uint32_t* ids[3] = {&m_nIntervalTagId, &m_nEventTagId, &m_nStatusTagId};
    for (size_t i = 0; i < 3; ++i)
        if (*ids[i] != 0)
            ResolveOperandTagUsage(*ids[i], kPublishControlKinds[i]);
    for (size_t i = 0; i < FieldCount(); ++i)
        if (m_fields[i].tagId != 0)
            ResolveOperandTagUsage(m_fields[i].tagId, kPublishFieldOperandKind);
}

void CLadDrawMqttPublish::RemapTagIds()
{
    for (uint32_t* id : {&m_nIntervalTagId, &m_nEventTagId, &m_nStatusTagId})
        RemapTagId(*id, false);
    // Every slot of m_fields is remapped, including slots past the field count.
    for (CLadLoggedTag& field : m_fields)
        RemapTagId(field.tagId, false);
}

bool CLadDrawMqttPublish::WriteRecord(plat::ByteStream& file)
{
    m_nRecordLength = GetStoredSize();
    const uint8_t flags[8] = {m_nTimeUnit,
                              m_nPublishType,
                              m_bLogDate ? uint8_t{1} : uint8_t{0},
                              m_bLogTime ? uint8_t{1} : uint8_t{0},
                              m_bOptionFlags[0] ? uint8_t{1} : uint8_t{0},
                              m_bOptionFlags[1] ? uint8_t{1} : uint8_t{0},
                              m_bOptionFlags[2] ? uint8_t{1} : uint8_t{0},
                              static_cast<uint8_t>(FieldCount())};
    // After the base part come a 0 byte, then 1 if the next word is an interval tag ID or 0 if it
    // is the constant, then the event, status, reserved and topic words, the eight flag bytes (the
    // last is the field count), and finally one tag word and one decimal-places byte for each
    // field.
    bool ok = CDrawObjLad::WriteRecord(file) && file.WriteByte(0) && file.WriteByte(m_nIntervalTagId != 0 ? 1 : 0) &&
              WriteStoredWord(file, m_nIntervalTagId != 0 ? m_nIntervalTagId : m_nInterval) &&
              WriteStoredWord(file, m_nEventTagId) && WriteStoredWord(file, m_nStatusTagId) &&
              WriteStoredWord(file, m_nReserved) && WriteStoredWord(file, m_nTopicId) && file.Write(flags, sizeof flags);
    for (size_t i = 0; i < FieldCount(); ++i)
        ok = ok && WriteStoredWord(file, m_fields[i].tagId) && file.WriteByte(m_fields[i].decimalPlaces);
    return ok;
}

bool CLadDrawMqttPublish::ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject,
                                     CLadderDocBase* document)
{
    uint8_t lead[2] = {}, flags[8] = {};
    uint32_t interval = 0;
    // A field count above kMaxLoggedTags is refused before any field is read.
    if (!CDrawObjLad::ReadRecord(file, rung, rowObject, document) || !file.Read(lead, sizeof lead) ||
        !ReadStoredWord(file, interval) || !ReadStoredWord(file, m_nEventTagId) ||
        !ReadStoredWord(file, m_nStatusTagId) || !ReadStoredWord(file, m_nReserved) ||
        !ReadStoredWord(file, m_nTopicId) || !file.Read(flags, sizeof flags) || flags[7] > kMaxLoggedTags)
        return false;
    // The first lead byte is ignored. With lead[1] == 1 a stored word of 7 becomes tag ID 7 with
    // constant 0; with any other value it becomes constant 7 with no interval tag.
    m_nIntervalTagId = lead[1] == 1 ? interval : 0;
    m_nInterval = lead[1] == 1 ? 0 : interval;
    m_nTimeUnit = flags[0];
    m_nPublishType = flags[1];
    m_bLogDate = flags[2] != 0;
    m_bLogTime = flags[3] != 0;
    for (size_t i = 0; i < 3; ++i)
        m_bOptionFlags[i] = flags[4 + i] != 0;
    m_nFieldCount = flags[7];
    // Clearing the fields first keeps slots past the new count from holding values from earlier
    // contents.
    m_fields = {};
    for (size_t i = 0; i < m_nFieldCount; ++i)
        if (!ReadStoredWord(file, m_fields[i].tagId) || !file.ReadByte(m_fields[i].decimalPlaces))
            return false;
    return true;
}

void CLadDrawMqttPublish::ListTagReferences(CTagUsageList& usages, const std::string& screenName)
{
    for (const uint32_t id : OperandTagIds())
        AddTagCrossRefEntry(usages, id, screenName, GetName());
}

bool CLadDrawMqttPublish::CanChangeTagType(CTagTypeChange change, const std::string& location)
{
    const std::vector<uint32_t> ids = OperandTagIds();
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] != 0 && !CheckTagTypeChange(ids[i], OperandKindAt(i), CaptionAt(i), change, location))
            return false;
    return true;
}

void CLadDrawMqttPublish::EncodeForPlc(LadderCode& code)
{
    const size_t n = FieldCount();
    const size_t start = code.size();
    // Image layout: 0 length, 1 opcode, 2-3 options, 4 time unit, 5 n, 6-7 interval marker, 8-9
    // interval, 10-13 FF FF and event, 14-17 FF FF and status, 18-21 FF, then n ten-byte field
    // entries from 22, then row, column and five words.
    code.push_back(0);  // the length, once known
    code.push_back(kOpcodeMqttPublish);
    AppendWordHighFirst(code, GetOptionsWord());
    code.push_back(m_nTimeUnit);
    code.push_back(static_cast<uint8_t>(n));
    // Bytes 6-7 read FF FF for an interval tag and 00 FF for a constant, which DecodeFromPlc uses
    // to tell the two apart.
    code.push_back(m_nIntervalTagId != 0 ? 0xFF : 0x00);
    code.push_back(0xFF);
    AppendWordHighFirst(code, m_nIntervalTagId != 0 ? m_nIntervalTagId : m_nInterval);
    for (const uint32_t id : {m_nEventTagId, m_nStatusTagId}) {
        code.insert(code.end(), 2, 0xFF);
        AppendWordHighFirst(code, id);
    }
    code.insert(code.end(), 4, 0xFF);
    for (size_t i = 0; i < n; ++i)
        AppendLoggedTagEntry(code, m_fields[i]);
    AppendRowColumnBytes(code, *this);
    // The IDs are repeated here after row and column; DecodeFromPlc takes every tag ID from these
    // words and not from the body.
    for (const uint32_t value : {m_nEventTagId, m_nStatusTagId, m_nIntervalTagId, m_nReserved, m_nTopicId})
        AppendWordHighFirst(code, value);
    // The length is rounded up to a multiple of 4 and written into the first byte. For example,
    // with n = 2: 22 + 20 + 2 + 10 = 54 bytes, padded to 56.
    code.resize(start + ((code.size() - start + 3) & ~size_t{3}), 0);
    code[start] = static_cast<uint8_t>(code.size() - start);
}

bool CLadDrawMqttPublish::DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset)
{
    // The record starts at its length byte, so byte 5 (the field count) must exist before rowAt
    // can be computed.
    if (record.size() < 6)
        return false;
    const size_t n = record[5], rowAt = 22 + 10 * n;
    // rowAt + 12 covers row, column and the five trailing words.
    if (n > kMaxLoggedTags || record.size() < rowAt + 12)
        return false;
    SetOptionsWord(WordHighFirst(record, 2));
    m_nTimeUnit = record[4];
    m_nFieldCount = static_cast<uint8_t>(n);
    // Both are cleared so that a tag-marked interval leaves the constant at 0; the tag ID then
    // comes from the trailing words.
    m_nInterval = m_nIntervalTagId = 0;
    // 00 FF marks a constant; an interval tag has FF FF, or its address once resolved.
    if (record[7] == 0xFF && record[6] != 0xFF)
        m_nInterval = WordHighFirst(record, 8);
    m_fields = {};
    for (size_t i = 0; i < n; ++i)
        m_fields[i] = DecodeLoggedTagEntry(record.subspan(22 + 10 * i, 10));
    PlaceDecodedElement(*this, record[rowAt], record[rowAt + 1], rowOffset);
    m_nEventTagId = WordHighFirst(record, rowAt + 2);
    m_nStatusTagId = WordHighFirst(record, rowAt + 4);
    m_nIntervalTagId = WordHighFirst(record, rowAt + 6);
    m_nReserved = WordHighFirst(record, rowAt + 8);
    m_nTopicId = WordHighFirst(record, rowAt + 10);
    return true;
}

void CLadDrawMqttPublish::AddMonitoredTags()
{
    for (const uint32_t id : OperandTagIds())
        AddMonitoredTag(id);
}

bool CLadDrawMqttPublish::Verify(int& errorCounter, CCompileErrorList& errors)
{
    const std::vector<uint32_t> ids = OperandTagIds();
    bool ok = true;
    // A zero interval tag is allowed because it means a constant; the event, status and field
    // slots are checked even when zero. Writing `&& ok` last lets every check run, so all errors
    // are reported.
    for (size_t i = 0; i < ids.size(); ++i)
        if (i > 0 || ids[i] != 0)
            ok = AddCompileError(CaptionAt(i), ids[i], errorCounter, errors) && ok;
    // The count comes from topic IDs pushed by RegisterInProject, so it covers only elements
    // registered before this check.
    ok = CheckProjectInstructionCount(*this, GetInstructionIdRegistry().publishTopicIds.size(),
                                      kMaxPublishInstructions, false, errors) &&
         ok;
    // A topic for which the MQTT configuration returns file offset 0 is reported as invalid.
    if (GetMqttConfiguration().GetTopicFileOffset(m_nTopicId) == 0) {
        const std::string name = GetName();
        ok = AddElementRuleError(*this, errorCounter, errors, [&](int number) {
            return FormatString("Rung %d: Error %d : Invalid MQTT Topic in element %s present at row: %d and column: %c!",
                                GetRungNumber(), number, name.c_str(), m_nRow, GetColumnLetter());
        }) && ok;
    }
    return ok;
}

void CLadDrawMqttPublish::RegisterInProject() { GetInstructionIdRegistry().publishTopicIds.push_back(m_nTopicId); }

bool CLadDrawMqttPublish::AppendTagMenuItems(CLadderMenu* menu)
{
    // Each field tag takes the command of its own place in the operand list,
    // so that every item opens its own tag.
    const std::vector<uint32_t> ids = OperandTagIds();
    return ::AppendTagMenuItems(menu, ids.data(), static_cast<int>(ids.size()));
}

void CLadDrawMqttPublish::OnOperandMenuCommand(int index)
{
    const std::vector<uint32_t> ids = OperandTagIds();
    // The menu index is a position in OperandTagIds, the same order AppendTagMenuItems used to
    // build the items.
    ShowOperandCrossReference(index, ids.data(), static_cast<int>(ids.size()));
}

std::string CLadDrawMqttPublish::GetTooltipText() const
{
    // Each ID is paired with the caption at the same index, so the tooltip lists the control slots
    // and then the fields in operand order.
    const std::vector<uint32_t> ids = OperandTagIds();
    std::vector<std::string> captions;
    for (size_t i = 0; i < ids.size(); ++i)
        captions.push_back(CaptionAt(i));
    std::string text;
    return BuildTooltipText(text, ids.data(), captions.data(), static_cast<int>(ids.size()), {});
}
