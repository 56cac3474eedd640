/*
 * Holds one ALARM block instruction: an input and four limits, each a tag or a constant of one
 * shared data type, plus four alarm tags. Most tag work goes through OperandTagIds, which lays out
 * the nine IDs in a fixed order (five values, then four alarm tags). kCaptions and OperandKindOf
 * follow that order by index, so menus, cross-references, checks and tooltips agree. WriteRecord
 * and ReadRecord keep the project file form in one field order, while EncodeForPlc and
 * DecodeFromPlc build and parse a fixed 72-byte rung-image record.
 */
#include "ladder/elements/Alarm.h"

#include "app/AppMessages.h"
#include "ladder/elements/ElementConventions.h"
#include "ladder/model/InstructionKinds.h"
#include "ladder/model/LadderServices.h"
#include "ladder/model/Rung.h"
#include "platform/base/File.h"
#include "tags/DataTypes.h"

namespace {

// Length of every rung-image record: EncodeForPlc pads or cuts to it, and DecodeFromPlc refuses
// anything shorter.
constexpr size_t kAlarmRecordLength = 72;
constexpr int kAlarmBoxLeft = 60, kAlarmBoxRight = 120;
// Indexed like OperandTagIds: 0 to 4 are the value operands, 5 to 8 the alarm tags.
constexpr std::array<const char*, kAlarmValueCount + kAlarmTagCount> kCaptions{
    "Input", "High High", "High", "Low", "Low Low", "High High Alarm", "High Alarm", "Low Alarm", "Low Low Alarm"};

int OperandKindOf(size_t operand)
{
    // Operand 4 (Low Low) is a value operand, and operand 5 (High High Alarm) is an alarm tag.
    return operand < kAlarmValueCount ? kOperandKindAlarmValue : kOperandKindAlarmTag;
}

}  // namespace

CLadDrawAlarm::CLadDrawAlarm(int32_t)
{
    // The argument is ignored, so every instance gets kind 72.
    m_nKind = 72;
    Init();
}

void CLadDrawAlarm::Init()
{
    m_nDataType = UNSIGNED_INT_16;
    m_nDisplayFormat = 0;
    // Every value operand starts as a tag source (1) with no tag and an empty constant.
    m_nValueSource.fill(1);
    m_nValueTagId.fill(0);
    m_valueConstant.fill({});
    m_nAlarmTagId.fill(0);
}

std::array<uint32_t, kAlarmValueCount + kAlarmTagCount> CLadDrawAlarm::OperandTagIds() const
{
    std::array<uint32_t, kAlarmValueCount + kAlarmTagCount> ids{};
    // Slots 0 to 4 always hold the value IDs, whether the operand uses its tag or its constant.
    std::copy(m_nValueTagId.begin(), m_nValueTagId.end(), ids.begin());
    std::copy(m_nAlarmTagId.begin(), m_nAlarmTagId.end(), ids.begin() + kAlarmValueCount);
    return ids;
}

void CLadDrawAlarm::Draw(plat::Canvas& dc)
{
    DrawInstructionBox(dc, kAlarmBoxLeft, kAlarmBoxRight, "ALARM", GetDataTypeSuffix(m_nDataType));
    // Only the Input operand (index 0) is drawn; the limits and alarm tags are not drawn in the
    // box.
    DrawTagOrConstantOperand(*this, dc, kAlarmBoxLeft, kAlarmBoxRight, m_nValueSource[0] != 0, m_nValueTagId[0],
                             m_valueConstant[0], m_nDataType, m_nDisplayFormat, "Input", 0, 5);
}

bool CLadDrawAlarm::OnOpen(CLadderViewBase* view)
{
    return OpenElementSheet(*this, kSheetAlarm, GetName() + " Instruction", view, true);
}

std::unique_ptr<CDrawObjLad> CLadDrawAlarm::CopyTo() const
{
    auto copy = std::make_unique<CLadDrawAlarm>();
    CopyInto(*copy);
    return copy;
}

void CLadDrawAlarm::CopyInto(CDrawObjLad& destination) const
{
    CopyBaseFieldsTo(destination);
    // Base fields go into any destination; the alarm fields go only into another alarm.
    if (auto* d = dynamic_cast<CLadDrawAlarm*>(&destination)) {
        d->m_nDataType = m_nDataType;
        d->m_nDisplayFormat = m_nDisplayFormat;
        d->m_nValueSource = m_nValueSource;
        d->m_nValueTagId = m_nValueTagId;
        d->m_valueConstant = m_valueConstant;
        d->m_nAlarmTagId = m_nAlarmTagId;
    }
}

// A constant operand keeps its old tag counted, listed and monitored.
void CLadDrawAlarm::AddTagUsages()
{
    for (uint32_t& id : m_nValueTagId)
        AddOperandTagUsage(id, kOperandKindAlarmValue);
    for (uint32_t& id : m_nAlarmTagId)
        AddOperandTagUsage(id, kOperandKindAlarmTag);
}

void CLadDrawAlarm::RemoveTagUsages()
{
    // Releases all nine IDs, including the tags of constant operands, matching AddTagUsages.
    for (const uint32_t id : OperandTagIds())
        ReleaseOperandTagUsage(id);
}

void CLadDrawAlarm::ResolveTagUsages()
{
    // An ID of 0 is skipped here, unlike in AddTagUsages and RemoveTagUsages.
    for (uint32_t& id : m_nValueTagId)
        if (id != 0)
            ResolveOperandTagUsage(id, kOperandKindAlarmValue);
    for (uint32_t& id : m_nAlarmTagId)
        if (id != 0)
            ResolveOperandTagUsage(id, kOperandKindAlarmTag);
}

void CLadDrawAlarm::RemapTagIds()
{
    // Every ID is remapped in place, including a value operand's ID while it holds a constant.
    for (uint32_t& id : m_nValueTagId)
        RemapTagId(id, false);
    for (uint32_t& id : m_nAlarmTagId)
        RemapTagId(id, false);
}

bool CLadDrawAlarm::WriteRecord(plat::ByteStream& file)
{
    // m_nRecordLength is refreshed from GetStoredSize before the base part is written.
    m_nRecordLength = GetStoredSize();
    // After the base part come a zero byte, then the data type and the display format, each cut to
    // its low byte.
    bool ok = CDrawObjLad::WriteRecord(file) && file.WriteByte(0) &&
              file.WriteByte(static_cast<uint8_t>(m_nDataType & 0xFF)) &&
              file.WriteByte(static_cast<uint8_t>(m_nDisplayFormat & 0xFF));
    // Because ok is in the loop condition, writing stops at the first failed write.
    for (size_t i = 0; ok && i < kAlarmValueCount; ++i)
        ok = file.WriteByte(static_cast<uint8_t>(m_nValueSource[i] & 0xFF)) && WriteStoredWord(file, m_nValueTagId[i]) &&
             file.Write(m_valueConstant[i].data(), m_valueConstant[i].size());
    for (size_t k = 0; ok && k < kAlarmTagCount; ++k)
        ok = WriteStoredWord(file, m_nAlarmTagId[k]);
    return ok;
}

bool CLadDrawAlarm::ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject, CLadderDocBase* document)
{
    // Fields are read in WriteRecord's order. A failed read returns false, and the fields read
    // before it stay changed.
    if (!CDrawObjLad::ReadRecord(file, rung, rowObject, document))
        return false;
    uint8_t unused = 0, dataType = 0, displayFormat = 0;
    if (!file.ReadByte(unused) || !file.ReadByte(dataType) || !file.ReadByte(displayFormat))
        return false;
    // Both come from single bytes, so only values from 0 to 255 survive a save and load.
    m_nDataType = dataType;
    m_nDisplayFormat = displayFormat;
    for (size_t i = 0; i < kAlarmValueCount; ++i) {
        uint8_t source = 0;
        if (!file.ReadByte(source) || !ReadStoredWord(file, m_nValueTagId[i]) ||
            !file.Read(m_valueConstant[i].data(), m_valueConstant[i].size()))
            return false;
        m_nValueSource[i] = source;
    }
    for (size_t k = 0; k < kAlarmTagCount; ++k)
        if (!ReadStoredWord(file, m_nAlarmTagId[k]))
            return false;
    return true;
}

void CLadDrawAlarm::ListTagReferences(CTagUsageList& usages, const std::string& screenName)
{
    for (const uint32_t id : OperandTagIds())
        AddTagCrossRefEntry(usages, id, screenName, GetName());
}

bool CLadDrawAlarm::CanChangeTagType(CTagTypeChange change, const std::string& location)
{
    const auto ids = OperandTagIds();
    for (size_t i = 0; i < ids.size(); ++i)
        if (!CheckTagTypeChange(ids[i], OperandKindOf(i), kCaptions[i], change, location))
            return false;
    return true;
}

void CLadDrawAlarm::EncodeForPlc(LadderCode& code)
{
    const size_t start = code.size();
    // Layout from start: length 0, opcode 1, type byte 2, placeholders 3 to 20, zeros 21 to 23,
    // constants or tags 24 to 43, alarm tags 44 to 51, row 52, column 53, then all nine IDs again
    // at 54 to 71.
    code.push_back(static_cast<uint8_t>(kAlarmRecordLength));
    code.push_back(kOpcodeAlarm);
    code.push_back(OperandTypeByte(m_nDataType, m_nDisplayFormat));
    for (size_t i = 0; i < kAlarmValueCount; ++i) {
        // Value i uses offsets 3+2i and 4+2i: 0xFF for a tag or 0x00 for a constant, then 0xFF.
        code.push_back(m_nValueSource[i] != 0 ? 0xFF : 0x00);
        code.push_back(0xFF);
    }
    // Eight 0xFF bytes for the four alarm tags fill offsets 13 to 20, and three zeros fill 21 to
    // 23.
    code.insert(code.end(), 2 * kAlarmTagCount, 0xFF);
    code.insert(code.end(), 3, 0x00);
    // Each value takes four bytes from 24+4i: 00 00 and the tag ID for a tag, or the encoded
    // constant. The High limit (i = 2) starts at 32.
    for (size_t i = 0; i < kAlarmValueCount; ++i) {
        if (m_nValueSource[i] != 0) {
            AppendWordHighFirst(code, 0);
            AppendWordHighFirst(code, m_nValueTagId[i]);
        } else {
            size_t position = code.size();
            EncodeConstantForPlc(code, m_nDataType, position, m_valueConstant[i]);
        }
    }
    for (const uint32_t id : m_nAlarmTagId)
        AppendWordHighFirst(code, id);
    code.push_back(static_cast<uint8_t>(m_nRow & 0xFF));
    code.push_back(static_cast<uint8_t>(m_nColumn & 0xFF));
    // The value ID words are written here even for constant operands.
    for (const uint32_t id : OperandTagIds())
        AppendWordHighFirst(code, id);
    // Pads with zeros or cuts, so the record is exactly 72 bytes from start, whatever the constant
    // encoder appended.
    code.resize(start + kAlarmRecordLength, 0);
}

bool CLadDrawAlarm::DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset)
{
    // A short record is rejected before any field changes.
    if (record.size() < kAlarmRecordLength)
        return false;
    // The low nibble holds the data type code and the high nibble the display format code, so 0x31
    // gives type code 1 and format code 3.
    m_nDataType = PlcCodeToDataType(record[2] & 0x0F);
    m_nDisplayFormat = PlcCodeToDisplayFormat(static_cast<uint8_t>(record[2] >> 4), m_nDataType);
    for (size_t i = 0; i < kAlarmValueCount; ++i) {
        m_nValueSource[i] = record[4 + 2 * i] != 0xFF ? 1 : 0;
        // A tag operand gets an empty constant. A constant operand decodes its four bytes at 24+4i
        // with the data type just read.
        m_valueConstant[i] =
            m_nValueSource[i] != 0 ? ValueImage{} : DecodeConstantFromPlc(record.subspan(24 + 4 * i, 4), m_nDataType);
        // The ID is read from 54+2i for both sources, so a constant operand keeps its stored ID.
        m_nValueTagId[i] = WordHighFirst(record, 54 + 2 * i);
    }
    for (size_t k = 0; k < kAlarmTagCount; ++k)
        m_nAlarmTagId[k] = WordHighFirst(record, 64 + 2 * k);
    // The row and column come from bytes 52 and 53 and are shifted by rowOffset.
    PlaceDecodedElement(*this, record[52], record[53], rowOffset);
    return true;
}

void CLadDrawAlarm::AddMonitoredTags()
{
    // Monitors all nine IDs, including the value IDs of constant operands.
    for (const uint32_t id : OperandTagIds())
        AddMonitoredTag(id);
}

bool CLadDrawAlarm::Verify(int& errorCounter, CCompileErrorList& errors)
{
    bool ok = true;
    const auto ids = OperandTagIds();
    for (size_t i = 0; i < ids.size(); ++i)
        if (i >= kAlarmValueCount || m_nValueSource[i] != 0)
            ok = AddCompileError(FormatString("%s Tag", kCaptions[i]), ids[i], errorCounter, errors) && ok;
    return ok;
}

bool CLadDrawAlarm::AppendTagMenuItems(CLadderMenu* menu)
{
    const auto ids = OperandTagIds();
    // The menu follows OperandTagIds order, so OnOperandMenuCommand's index maps back to the same
    // ID.
    return ::AppendTagMenuItems(menu, ids.data(), static_cast<int>(ids.size()));
}

void CLadDrawAlarm::OnOperandMenuCommand(int index)
{
    const auto ids = OperandTagIds();
    ShowOperandCrossReference(index, ids.data(), static_cast<int>(ids.size()));
}

std::string CLadDrawAlarm::GetTooltipText() const
{
    const auto ids = OperandTagIds();
    // BuildTooltipText takes std::string captions, paired by index with ids.
    std::array<std::string, kCaptions.size()> captions;
    std::copy(kCaptions.begin(), kCaptions.end(), captions.begin());
    std::string text;
    return BuildTooltipText(text, ids.data(), captions.data(), static_cast<int>(ids.size()), {});
}
