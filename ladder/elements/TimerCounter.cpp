/*
 * Implements the timer and counter box, one class whose behaviour splits on IsTimer() and on two
 * optional operands: a preset that is a tag or a constant image, and a reset tag. The accumulator
 * tag always takes part. Usage counting, remapping, drawing and type checks include the preset
 * only when IsPresetTag() and the reset only when HasResetOperand(); verification, monitoring,
 * menus and tooltips use their own conditions. The stored record appends the type, time base,
 * action, preset source and operands after the base part. EncodeForPlc builds a fixed 28-byte rung
 * image, which DecodeFromPlc reads back from the length byte on. The create-object hooks limit
 * which object kinds each operand may take.
 */
#include "ladder/elements/TimerCounter.h"

#include <array>

#include "app/AppMessages.h"
#include "ladder/elements/ElementConventions.h"
#include "ladder/model/InstructionKinds.h"
#include "ladder/model/LadderServices.h"
#include "ladder/model/Rung.h"
#include "platform/base/File.h"
#include "platform/base/UserDialogs.h"
#include "platform/gfx/Canvas.h"
#include "tags/DataTypes.h"
#include "tags/TagList.h"

namespace {

// Every rung-image record is padded or cut to this length, whatever the constant encoder appended.
constexpr size_t kTimerCounterRecordLength = 28;
// The left and right edges of the instruction box, shared by every text drawn inside it.
constexpr int kTimerCounterBoxLeft = 80, kTimerCounterBoxRight = 120;

// High and Low split an ID into its two lowest bytes and drop any higher bits, so 0x12345 gives
// 0x23 and 0x45.
uint8_t High(uint32_t id) { return static_cast<uint8_t>((id >> 8) & 0xFF); }
uint8_t Low(uint32_t id) { return static_cast<uint8_t>(id & 0xFF); }

}  // namespace

CLadDrawTimerCounter::CLadDrawTimerCounter(int32_t kind)
{
    m_nKind = kind;
    Init();
}

void CLadDrawTimerCounter::Init()
{
    m_bRetentive = 0;
    m_nPresetDisplayFormat = 0;
    m_nDataType = UNSIGNED_INT_16;
    m_nTimeBase = 0;
    m_bAction = 0;
    m_nPresetSource = 1;
    m_nPresetTagId = 0;
    m_presetConstant = {};
    m_nTimerTagId = 0;
    m_nResetTagId = 0;
    // IsTimer() depends on m_nKind, which each constructor sets before calling Init. The preset
    // and the accumulator share m_nOperandKind.
    m_nOperandKind = IsTimer() ? kOperandKindTimer : kOperandKindCounter;
    m_nResetOperandKind = kOperandKindReset;
}

// ---- drawing ------------------------------------------------------------------------

void CLadDrawTimerCounter::Draw(plat::Canvas& dc)
{
    DrawInstructionBox(dc, kTimerCounterBoxLeft, kTimerCounterBoxRight, IsTimer() ? "TMR" : "CNT", GetDataTypeSuffix(m_nDataType));
    // m_bAction selects the second word of each pair, Off for a timer or Down for a counter; 0
    // gives On or Up.
    const char* action = IsTimer() ? (m_bAction ? "Off" : "On") : (m_bAction ? "Down" : "Up");
    DrawElementText(dc, kTimerCounterBoxLeft, kTimerCounterBoxRight, LAD_TEXT_BOX, action, 1, 1, 8);
    if (IsTimer())
        DrawElementText(dc, kTimerCounterBoxLeft, kTimerCounterBoxRight, LAD_TEXT_BOX, TimeBaseText(m_nTimeBase), 1, 1, 9);
    if (IsPresetTag()) {
        DrawOperandText(dc, kTimerCounterBoxLeft, kTimerCounterBoxRight, m_nPresetTagId, "Pre", 0, 0, 3);
    } else {
        std::string value;
        // A constant preset is formatted with its display format and cut to ten characters so that
        // it fits the box.
        CValueTypeUtilities(m_nDataType)
            .FormatBytesForDisplay(value, m_presetConstant, static_cast<uint32_t>(m_nPresetDisplayFormat), 0,
                                   m_nDataType == FLOATING_PT_32 ? 2 : 0, 0);
        if (value.size() > 10)
            value.resize(10);
        DrawElementText(dc, kTimerCounterBoxLeft, kTimerCounterBoxRight, LAD_TEXT_BOX, "-Pre", 1, 0, 3);
        DrawElementText(dc, kTimerCounterBoxLeft, kTimerCounterBoxRight, LAD_TEXT_TAG_ADDRESS, "CONST", 0, 2, 3);
        DrawElementText(dc, kTimerCounterBoxLeft, kTimerCounterBoxRight, LAD_TEXT_VALUE, value, 0, 2, 4);
    }
    DrawOperandText(dc, kTimerCounterBoxLeft, kTimerCounterBoxRight, m_nTimerTagId, IsTimer() ? "TMR" : "CNT", 2, 1, 4);
    // The reset line is drawn only when HasResetOperand(), while the accumulator line is always
    // drawn.
    if (HasResetOperand())
        DrawOperandText(dc, kTimerCounterBoxLeft, kTimerCounterBoxRight, m_nResetTagId, "Reset", 0, 0, 7);
}

// ---- sheet, copy, tags ----------------------------------------------------------------

bool CLadDrawTimerCounter::OnOpen(CLadderViewBase* view)
{
    return OpenElementSheet(*this, kSheetTimerCounter, GetName() + " Instruction", view, true);
}

std::unique_ptr<CDrawObjLad> CLadDrawTimerCounter::CopyTo() const
{
    auto copy = std::make_unique<CLadDrawTimerCounter>(m_nKind);
    CopyInto(*copy);
    return copy;
}

void CLadDrawTimerCounter::CopyInto(CDrawObjLad& destination) const
{
    CopyBaseFieldsTo(destination);
    // Every field, both operand kinds included, is copied only into a timer/counter destination;
    // other classes get just the base fields.
    if (auto* d = dynamic_cast<CLadDrawTimerCounter*>(&destination)) {
        d->m_bRetentive = m_bRetentive;
        d->m_nPresetDisplayFormat = m_nPresetDisplayFormat;
        d->m_nDataType = m_nDataType;
        d->m_nTimeBase = m_nTimeBase;
        d->m_bAction = m_bAction;
        d->m_nPresetSource = m_nPresetSource;
        d->m_nPresetTagId = m_nPresetTagId;
        d->m_presetConstant = m_presetConstant;
        d->m_nTimerTagId = m_nTimerTagId;
        d->m_nResetTagId = m_nResetTagId;
        d->m_nOperandKind = m_nOperandKind;
        d->m_nResetOperandKind = m_nResetOperandKind;
    }
}

void CLadDrawTimerCounter::AddTagUsages()
{
    // RemoveTagUsages must run under the same IsPresetTag() and HasResetOperand() results, or the
    // added and released usages no longer pair up.
    if (IsPresetTag())
        AddOperandTagUsage(m_nPresetTagId, m_nOperandKind);
    AddOperandTagUsage(m_nTimerTagId, m_nOperandKind);
    if (HasResetOperand())
        AddOperandTagUsage(m_nResetTagId, m_nResetOperandKind);
}

void CLadDrawTimerCounter::RemoveTagUsages()
{
    if (IsPresetTag())
        ReleaseOperandTagUsage(m_nPresetTagId);
    ReleaseOperandTagUsage(m_nTimerTagId);
    if (HasResetOperand())
        ReleaseOperandTagUsage(m_nResetTagId);
}

void CLadDrawTimerCounter::ResolveTagUsages()
{
    // Unlike AddTagUsages, this skips tag ID 0 for each operand.
    if (IsPresetTag() && m_nPresetTagId != 0)
        ResolveOperandTagUsage(m_nPresetTagId, m_nOperandKind);
    if (m_nTimerTagId != 0)
        ResolveOperandTagUsage(m_nTimerTagId, m_nOperandKind);
    if (HasResetOperand() && m_nResetTagId != 0)
        ResolveOperandTagUsage(m_nResetTagId, m_nResetOperandKind);
}

void CLadDrawTimerCounter::RemapTagIds()
{
    if (IsPresetTag())
        RemapTagId(m_nPresetTagId, false);
    RemapTagId(m_nTimerTagId, false);
    if (HasResetOperand())
        RemapTagId(m_nResetTagId, false);
}

// ---- stored record ------------------------------------------------------------------

bool CLadDrawTimerCounter::WriteRecord(plat::ByteStream& file)
{
    m_nRecordLength = GetStoredSize();
    // The field order is data type, time base, action (0/1), preset source, preset tag, preset
    // constant, accumulator tag, retentive (0/1) and reset tag. The data type comes before the
    // constant because ReadRecord uses it to read the constant. WriteValueToFile signals success
    // with a nonzero result.
    return CDrawObjLad::WriteRecord(file) && file.WriteByte(static_cast<uint8_t>(m_nDataType & 0xFF)) &&
           file.WriteByte(static_cast<uint8_t>(m_nTimeBase & 0xFF)) && file.WriteByte(m_bAction ? 1 : 0) &&
           file.WriteByte(static_cast<uint8_t>(m_nPresetSource & 0xFF)) && WriteStoredWord(file, m_nPresetTagId) &&
           CValueTypeUtilities(m_nDataType).WriteValueToFile(&file, m_presetConstant) != 0 &&
           WriteStoredWord(file, m_nTimerTagId) && file.WriteByte(m_bRetentive ? 1 : 0) &&
           WriteStoredWord(file, m_nResetTagId);
}

bool CLadDrawTimerCounter::ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject,
                                      CLadderDocBase* document)
{
    if (!CDrawObjLad::ReadRecord(file, rung, rowObject, document))
        return false;
    // The bytes go into locals, and the data type is stored before the constant is read, since
    // CValueTypeUtilities(m_nDataType) reads it. If a later read fails, the fields already
    // assigned keep their new values.
    uint8_t dataType = 0, timeBase = 0, action = 0, source = 0, retentive = 0;
    if (!file.ReadByte(dataType) || !file.ReadByte(timeBase) || !file.ReadByte(action) || !file.ReadByte(source) ||
        !ReadStoredWord(file, m_nPresetTagId))
        return false;
    m_nDataType = dataType;
    m_nTimeBase = timeBase;
    // Any nonzero action or retentive byte becomes 1.
    m_bAction = action != 0 ? 1 : 0;
    m_nPresetSource = source;
    if (CValueTypeUtilities(m_nDataType).ReadValueFromFile(&file, m_presetConstant) == 0 ||
        !ReadStoredWord(file, m_nTimerTagId) || !file.ReadByte(retentive) || !ReadStoredWord(file, m_nResetTagId))
        return false;
    m_bRetentive = retentive != 0 ? 1 : 0;
    return true;
}

void CLadDrawTimerCounter::ListTagReferences(CTagUsageList& usages, const std::string& screenName)
{
    if (IsPresetTag())
        AddTagCrossRefEntry(usages, m_nPresetTagId, screenName, GetName());
    AddTagCrossRefEntry(usages, m_nTimerTagId, screenName, GetName());
    if (HasResetOperand())
        AddTagCrossRefEntry(usages, m_nResetTagId, screenName, GetName());
}

bool CLadDrawTimerCounter::CanChangeTagType(CTagTypeChange change, const std::string& location)
{
    // Checking stops at the first refusal. The reset is checked only when HasResetOperand().
    if (IsPresetTag() && !CheckTagTypeChange(m_nPresetTagId, m_nOperandKind, "Preset", change, location))
        return false;
    if (!CheckTagTypeChange(m_nTimerTagId, m_nOperandKind, AccumulatorCaption(), change, location))
        return false;
    return !HasResetOperand() || CheckTagTypeChange(m_nResetTagId, m_nResetOperandKind, "Reset", change, location);
}

// ---- rung image ---------------------------------------------------------------------

void CLadDrawTimerCounter::EncodeForPlc(LadderCode& code)
{
    // The ID fields receive 0 for a preset or reset that is absent. The pseudo-code line at the
    // end gets the raw fields instead.
    const bool reset = HasResetOperand();
    const uint32_t presetId = IsPresetTag() ? m_nPresetTagId : 0;
    const uint32_t resetId = reset ? m_nResetTagId : 0;
    const size_t start = code.size();
    // Layout from the length byte: 0 length 28; 1 opcode; 2 time base for a timer, or the low
    // nibble of the PLC data type code for a counter; 3 action; 4 preset descriptor; 5-7 FF; 8-11
    // preset; 12-13 accumulator tag; 14-15 reset descriptor; 16-17 reset tag; 18 row; 19 column;
    // 20-25 the three IDs again; 26-27 zero.
    code.push_back(static_cast<uint8_t>(kTimerCounterRecordLength));
    code.push_back(IsTimer() ? kOpcodeTimer : kOpcodeCounter);
    code.push_back(IsTimer() ? static_cast<uint8_t>(m_nTimeBase & 0xFF)
                             : static_cast<uint8_t>(DataTypeToPlcCode(m_nDataType) & 0x0F));
    code.push_back(m_bAction ? 1 : 0);
    code.push_back(IsPresetTag() ? 0xFF : 0x00);
    code.insert(code.end(), {0xFF, 0xFF, 0xFF});
    if (IsPresetTag()) {
        // A preset tag fills the value field with 00 00 and its ID high byte first; ID 0x0105
        // gives 00 00 01 05.
        code.insert(code.end(), {0x00, 0x00, High(presetId), Low(presetId)});
    } else {
        size_t position = code.size();
        EncodeConstantForPlc(code, m_nDataType, position, m_presetConstant);
    }
    AppendWordHighFirst(code, m_nTimerTagId);
    code.push_back(reset ? 0xFF : 0x00);
    code.push_back(0xFF);
    AppendWordHighFirst(code, resetId);
    code.push_back(static_cast<uint8_t>(m_nRow & 0xFF));
    code.push_back(static_cast<uint8_t>(m_nColumn & 0xFF));
    AppendWordHighFirst(code, presetId);
    AppendWordHighFirst(code, m_nTimerTagId);
    AppendWordHighFirst(code, resetId);
    // Pads with zeros up to 28 bytes and cuts anything beyond, so the length byte written first
    // matches the record.
    code.resize(start + kTimerCounterRecordLength, 0);
    AppendPseudoCodeLine(IsTimer() ? "INST_TIMER_INST" : "INST_COUNTER", m_nPresetTagId, m_nTimerTagId,
                         m_nResetTagId);
}

bool CLadDrawTimerCounter::DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset)
{
    if (record.size() < 26)
        return false;
    // Indices match EncodeForPlc because the record starts at the length byte. For a counter, the
    // data type is set here before the constant below is decoded with it.
    if (IsTimer())
        m_nTimeBase = record[2];
    else
        m_nDataType = PlcCodeToDataType(record[2] & 0x0F);
    m_bAction = record[3] != 0 ? 1 : 0;
    // Byte 5 sets the preset source and byte 15 the retentive flag; any value other than FF gives
    // 1.
    m_nPresetSource = record[5] != 0xFF ? 1 : 0;
    // A tag preset clears the constant image.
    m_presetConstant = IsPresetTag() ? ValueImage{} : DecodeConstantFromPlc(record.subspan(8, 4), m_nDataType);
    m_bRetentive = record[15] != 0xFF ? 1 : 0;
    PlaceDecodedElement(*this, record[18], record[19], rowOffset);
    m_nPresetTagId = WordHighFirst(record, 20);
    m_nTimerTagId = WordHighFirst(record, 22);
    m_nResetTagId = WordHighFirst(record, 24);
    return true;
}

void CLadDrawTimerCounter::AddMonitoredTags()
{
    if (IsPresetTag())
        AddMonitoredTag(m_nPresetTagId);
    AddMonitoredTag(m_nTimerTagId);
    // The reset tag is monitored only when the element is retentive, not according to
    // HasResetOperand().
    if (m_bRetentive)
        AddMonitoredTag(m_nResetTagId);
}

// ---- verification -------------------------------------------------------------------

bool CLadDrawTimerCounter::Verify(int& errorCounter, CCompileErrorList& errors)
{
    bool ok = true;
    if (IsPresetTag())
        ok = AddCompileError("Preset", m_nPresetTagId, errorCounter, errors) && ok;
    // Each AddCompileError runs before && ok, so every check reports even after an earlier
    // failure.
    ok = AddCompileError(AccumulatorCaption(), m_nTimerTagId, errorCounter, errors) && ok;
    // A counter's reset tag is checked whenever one is chosen, retentive or not.
    if (m_bRetentive || (!IsTimer() && m_nResetTagId != 0))
        ok = AddCompileError("Reset", m_nResetTagId, errorCounter, errors) && ok;
    return ok;
}

// ---- create-object page, menu, tooltip ------------------------------------------------

void CLadDrawTimerCounter::FillOperandCombo(CLadderComboContent& combo)
{
    combo.items.push_back("Preset");
    combo.items.push_back(IsTimer() ? "Timer" : "Counter");
    combo.items.push_back("Reset");
}

void CLadDrawTimerCounter::FillTagTypeCombo(CLadderComboContent& combo)
{
    // Seven kinds, in the order GetTagTypeForIndex assumes.
    for (const int kind : {16, 20, 10, 11, 13, 19, 42})
        combo.items.push_back(GetObjectTypeName(kind));
}

int CLadDrawTimerCounter::GetTagTypeForIndex(int index) const
{
    constexpr std::array<int, 6> kKinds{16, 20, 10, 11, 13, 19};
    // Indexes 0-5 map to the combo's first six kinds, and anything else gives 42, the last entry.
    // Index 1 gives 20, while index 6 or -1 gives 42.
    return index >= 0 && index < static_cast<int>(kKinds.size()) ? kKinds[static_cast<size_t>(index)] : 42;
}

bool CLadDrawTimerCounter::CheckCreateObjectKind(int operandIndex, int objectKind) const
{
    // 16 and 20 are the kinds treated as words. Operands 0 and 1 accept only those, operand 2
    // refuses them, and any other index passes. A refusal shows a message box and returns false.
    const bool word = objectKind == 16 || objectKind == 20;
    if (operandIndex == 0 || operandIndex == 1) {
        if (word)
            return true;
        const char* caption = operandIndex == 0 ? "Preset" : IsTimer() ? "Timer" : "Counter";
        plat::ShowMessageBox({FormatString("%s can not be selected with discrete type of objects", caption)});
        return false;
    }
    if (operandIndex == 2 && word) {
        plat::ShowMessageBox({"Reset can not be selected with word type of objects", {}, plat::MB_ICONSTOP});
        return false;
    }
    return true;
}

bool CLadDrawTimerCounter::AppendTagMenuItems(CLadderMenu* menu)
{
    if (menu == nullptr)
        return false;
    // Each slot keeps a fixed id: ID_LADDER_OPERAND_MENU_1 for the preset, +1 for the accumulator
    // and +2 for the reset. A missing tag leaves a gap rather than renumbering the rest. The reset
    // item appears whenever its tag exists, even without HasResetOperand().
    const auto add = [&](uint32_t id, uint32_t tagId) {
        if (const CTagList* tag = FindProjectTag(tagId))
            menu->push_back({id, tag->m_strName + "..."});
    };
    const size_t before = menu->size();
    if (IsPresetTag())
        add(ID_LADDER_OPERAND_MENU_1, m_nPresetTagId);
    add(ID_LADDER_OPERAND_MENU_1 + 1, m_nTimerTagId);
    add(ID_LADDER_OPERAND_MENU_1 + 2, m_nResetTagId);
    return menu->size() > before;
}

void CLadDrawTimerCounter::OnOperandMenuCommand(int index)
{
    const std::array<uint32_t, 3> ids{m_nPresetTagId, m_nTimerTagId, m_nResetTagId};
    // Command index 2 selects the accumulator ID, 3 the reset ID, and any other value the preset
    // ID.
    ShowOperandCrossReference(index == 2 ? 1 : index == 3 ? 2 : 0, ids.data(), static_cast<int>(ids.size()));
}

std::string CLadDrawTimerCounter::GetTooltipText() const
{
    std::string lines;
    // Only tags found in the project produce a line, and the reset tag is listed whenever it
    // exists.
    const auto line = [&](const char* caption, uint32_t tagId) {
        if (const CTagList* tag = FindProjectTag(tagId))
            lines += std::string(caption) + tag->m_strName;
    };
    if (IsPresetTag())
        line("\nPre Tag: ", m_nPresetTagId);
    line(IsTimer() ? "\nTMR Tag: " : "\nCNT Tag: ", m_nTimerTagId);
    line("\nReset Tag: ", m_nResetTagId);
    // The element name heads the lines only when at least one tag was found; otherwise the tooltip
    // is empty.
    return lines.empty() ? std::string() : GetName() + lines;
}
