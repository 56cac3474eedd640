/*
 * Defines ladder elements for the six two-input comparisons, the limit test, compare-values and
 * find-min-max. Each one handles drawing, property sheets, copying, tag-usage bookkeeping, file
 * records, PLC byte encoding and decoding, verification, menus and tooltips. Each class keeps its
 * operands in a fixed array and walks it in the same order in every method, so file records, PLC
 * records, captions and menu indices line up. File records are the base record, then a data type
 * byte and a display format byte, then the operands. PLC records are fixed-length, zero-padded
 * byte blocks whose decoders read back fixed offsets, and comparison kinds map to PLC
 * sub-operation codes through one table used in both directions.
 */
#include "ladder/elements/CompareElements.h"

#include "app/AppMessages.h"
#include "ladder/elements/ElementConventions.h"
#include "ladder/elements/LadderElementsStrings.h"
#include "ladder/model/InstructionKinds.h"
#include "ladder/model/LadderServices.h"
#include "ladder/model/Rung.h"
#include "platform/base/File.h"
#include "tags/DataTypes.h"

namespace {

// Fixed PLC record sizes: each EncodeForPlc pads or truncates its output to its size with zeros,
// and each DecodeFromPlc checks the record length against it before reading any offset.
constexpr size_t kCompareRecordLength = 24;
constexpr size_t kLimitRecordLength = 32;
constexpr size_t kCompareValuesRecordLength = 44;
constexpr size_t kFindMinMaxRecordLength = 32;
// Left and right box positions passed to every drawing helper for the limit element.
constexpr int kLimitBoxLeft = 80, kLimitBoxRight = 120;
// Box positions shared by compare-values and find-min-max.
constexpr int kCompareValuesBoxLeft = 60, kCompareValuesBoxRight = 120;

// One row per comparison kind: the element kind, the box title, the PLC sub-operation code and the
// pseudo-code mnemonic.
struct CompareKindInfo {
    int32_t kind;
    const char* title;
    // Sub-operation codes do not follow kind order: GT is 4 while LT is 3, and GTE is 6 while LTE
    // is 5.
    uint8_t subOperation;
    const char* mnemonic;
};
// ORDER LADDER_KIND 14-19
constexpr std::array<CompareKindInfo, 6> kCompareKinds{{
    {14, "EQ", 1, "INST_COMPARE EQUAL_TO_SUB"},
    {15, "NEQ", 2, "INST_COMPARE NOT_EQUAL_TO_SUB"},
    {16, "GT", 4, "INST_COMPARE GREATER_THAN_SUB"},
    {17, "LT", 3, "INST_COMPARE LESS_THAN_SUB"},
    {18, "GTE", 6, "INST_COMPARE GREATER_THAN_OR_EQUAL_TO_SUB"},
    {19, "LTE", 5, "INST_COMPARE LESS_THAN_OR_EQUAL_TO_SUB"},
}};

// Linear search of the six-entry table; returns nullptr for any kind outside it, which callers
// turn into an empty title, an empty mnemonic or sub-operation 0.
const CompareKindInfo* CompareInfoOf(int32_t kind)
{
    for (const CompareKindInfo& info : kCompareKinds)
        if (info.kind == kind)
            return &info;
    return nullptr;
}

// Caption arrays are indexed by operand position, so their order must match the operand arrays
// they describe.
constexpr std::array<const char*, 2> kCompareInputCaptions{"Input 1", "Input 2"};
constexpr std::array<const char*, 3> kCompareOutputCaptions{"Greater Than", "Equal To", "Less Than"};
constexpr std::array<const char*, 4> kFindMinMaxCaptions{"Input", "Minimum", "Maximum", "Reset"};
// Operand kinds for find-min-max, one per entry of m_nTagId and in the same order, used for tag
// usage, resolution and type-change checks.
constexpr std::array<int, 4> kFindMinMaxOperandKinds{90, 91, 91, 114};
// String ids for the limit's compile errors, ordered low, input, high like kLimitCaptions and
// indexed by the same operand position.
constexpr uint32_t kLimitCaptionIds[3] = {IDS_LAD_CAPTION_LOW_LIMIT, IDS_LAD_CAPTION_INPUT_TAG,
                                          IDS_LAD_CAPTION_HIGH_LIMIT};
constexpr std::array<const char*, 3> kLimitCaptions{"Low Limit", "Input", "High Limit"};

// Only the low byte of row and column is stored, so row 300 is written as 44.
void AppendRowColumn(LadderCode& code, const CDrawObjLad& element)
{
    code.push_back(static_cast<uint8_t>(element.m_nRow & 0xFF));
    code.push_back(static_cast<uint8_t>(element.m_nColumn & 0xFF));
}

// The low nibble carries the PLC data type code, and the high nibble the display format code,
// which is converted using the data type just decoded; 0x23 gives type code 3 and format code 2.
void DecodeOperandTypeByte(uint8_t typeByte, int32_t& dataType, int32_t& displayFormat)
{
    dataType = PlcCodeToDataType(typeByte & 0x0F);
    displayFormat = PlcCodeToDisplayFormat(static_cast<uint8_t>(typeByte >> 4), dataType);
}

// Writes data type and display format as one byte each, keeping only the low byte;
// ReadTypeAndFormat reads them back in this order.
bool WriteTypeAndFormat(plat::ByteStream& file, int32_t dataType, int32_t displayFormat)
{
    return file.WriteByte(static_cast<uint8_t>(dataType & 0xFF)) &&
           file.WriteByte(static_cast<uint8_t>(displayFormat & 0xFF));
}

// Takes the bytes as stored, without the PLC code conversion that DecodeOperandTypeByte applies;
// on a failed read the outputs keep their old values.
bool ReadTypeAndFormat(plat::ByteStream& file, int32_t& dataType, int32_t& displayFormat)
{
    uint8_t type = 0, format = 0;
    if (!file.ReadByte(type) || !file.ReadByte(format))
        return false;
    dataType = type;
    displayFormat = format;
    return true;
}

}  // namespace

// Returns 0 for a kind not in the table; no entry has sub-operation 0, so
// CompareKindOfSubOperation maps that 0 back to LAD_KIND_NONE.
uint8_t CompareSubOperationOfKind(int32_t kind)
{
    const CompareKindInfo* info = CompareInfoOf(kind);
    return info != nullptr ? info->subOperation : 0;
}

// Inverse of CompareSubOperationOfKind: sub-operation 3 gives kind 17 (LT), and any code not in
// the table gives LAD_KIND_NONE.
int32_t CompareKindOfSubOperation(uint8_t subOperation)
{
    for (const CompareKindInfo& info : kCompareKinds)
        if (info.subOperation == subOperation)
            return info.kind;
    return LAD_KIND_NONE;
}

// ==== comparisons =====================================================================

CLadDrawCompElements::CLadDrawCompElements(int32_t kind) { m_nKind = CompareInfoOf(kind) != nullptr ? kind : 14; }

void CLadDrawCompElements::Draw(plat::Canvas& dc)
{
    // The box takes the right half of the element, shifted 20 units right.
    const int width = m_rect.right - m_rect.left;
    // With width 100, s1 is 50 and s2 is 100 + 20 - 25 = 95.
    const int s1 = width / 2, s2 = width + 20 - (width - s1) / 2;
    // A kind outside the table draws with an empty title.
    const CompareKindInfo* info = CompareInfoOf(m_nKind);
    DrawInstructionBox(dc, s1, s2, info != nullptr ? info->title : "", GetDataTypeSuffix(m_nDataType));
    DrawValueOperand(*this, dc, s1, s2, m_inputs[0], m_nDataType, m_nDisplayFormat, "Input 1", 0, 3);
    DrawValueOperand(*this, dc, s1, s2, m_inputs[1], m_nDataType, m_nDisplayFormat, "Input 2", 0, 7);
}

bool CLadDrawCompElements::OnOpen(CLadderViewBase* view)
{
    return OpenElementSheet(*this, kSheetCompare, GetName() + " Instruction", view, true);
}

std::unique_ptr<CDrawObjLad> CLadDrawCompElements::CopyTo() const
{
    // Built with the same kind so the copy draws, encodes and titles itself as the same
    // comparison.
    auto copy = std::make_unique<CLadDrawCompElements>(m_nKind);
    CopyInto(*copy);
    return copy;
}

// When destination is not a comparison element, only the base fields are copied.
void CLadDrawCompElements::CopyInto(CDrawObjLad& destination) const
{
    CopyBaseFieldsTo(destination);
    if (auto* d = dynamic_cast<CLadDrawCompElements*>(&destination)) {
        d->m_nDataType = m_nDataType;
        d->m_nDisplayFormat = m_nDisplayFormat;
        d->m_inputs = m_inputs;
    }
}

// Constant inputs register no usage; every registered tag uses the compare-input operand kind.
void CLadDrawCompElements::AddTagUsages()
{
    for (CValueOperand& input : m_inputs)
        if (input.IsTag())
            AddOperandTagUsage(input.tagId, kOperandKindCompareInput);
}

void CLadDrawCompElements::RemoveTagUsages()
{
    for (const CValueOperand& input : m_inputs)
        ReleaseOperandTagUsage(input.TagIdIfTag());
}

// Skips constant inputs and tag ids of 0.
void CLadDrawCompElements::ResolveTagUsages()
{
    for (CValueOperand& input : m_inputs)
        if (input.IsTag() && input.tagId != 0)
            ResolveOperandTagUsage(input.tagId, kOperandKindCompareInput);
}

void CLadDrawCompElements::RemapTagIds()
{
    for (CValueOperand& input : m_inputs)
        if (input.IsTag())
            RemapTagId(input.tagId, false);
}

bool CLadDrawCompElements::WriteRecord(plat::ByteStream& file)
{
    // Computed before anything is written; the element fields follow the base fields in the order
    // ReadRecord reads them: type, format, input 1, input 2, both operands written with the one
    // data type.
    m_nRecordLength = GetStoredSize();
    return CDrawObjLad::WriteRecord(file) && WriteTypeAndFormat(file, m_nDataType, m_nDisplayFormat) &&
           WriteValueOperand(file, m_nDataType, m_inputs[0]) && WriteValueOperand(file, m_nDataType, m_inputs[1]);
}

bool CLadDrawCompElements::ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject,
                                      CLadderDocBase* document)
{
    // Stops at the first failed read, leaving later fields as they were; both operands are read
    // with the data type read just before them.
    return CDrawObjLad::ReadRecord(file, rung, rowObject, document) &&
           ReadTypeAndFormat(file, m_nDataType, m_nDisplayFormat) &&
           ReadValueOperand(file, m_nDataType, m_inputs[0]) && ReadValueOperand(file, m_nDataType, m_inputs[1]);
}

void CLadDrawCompElements::ListTagReferences(CTagUsageList& usages, const std::string& screenName)
{
    // Adds one cross-reference entry per input under the element name, taking the id through
    // TagIdIfTag.
    for (const CValueOperand& input : m_inputs)
        AddTagCrossRefEntry(usages, input.TagIdIfTag(), screenName, GetName());
}

bool CLadDrawCompElements::CanChangeTagType(CTagTypeChange change, const std::string& location)
{
    // Refuses at the first tag input that cannot take the type change; constant inputs are not
    // checked.
    for (size_t i = 0; i < m_inputs.size(); ++i)
        if (m_inputs[i].IsTag() && !CheckTagTypeChange(m_inputs[i].tagId, kOperandKindCompareInput,
                                                        kCompareInputCaptions[i], change, location))
            return false;
    return true;
}

// Layout: length, opcode, sub-operation, type byte, two source words, two constant fields, row and
// column, two tag ids high byte first, then zero padding to 24 bytes; the pseudo-code line gets
// the mnemonic and both tag ids.
void CLadDrawCompElements::EncodeForPlc(LadderCode& code)
{
    const size_t start = code.size();
    const CompareKindInfo* info = CompareInfoOf(m_nKind);
    code.push_back(static_cast<uint8_t>(kCompareRecordLength));
    code.push_back(kOpcodeCompare);
    code.push_back(info != nullptr ? info->subOperation : 0);
    code.push_back(OperandTypeByte(m_nDataType, m_nDisplayFormat));
    for (const CValueOperand& input : m_inputs)
        AppendSourceWord(code, input);
    for (const CValueOperand& input : m_inputs)
        AppendConstantField(code, m_nDataType, input);
    AppendRowColumn(code, *this);
    for (const CValueOperand& input : m_inputs)
        AppendWordHighFirst(code, input.TagIdIfTag());
    // Forces the record to exactly kCompareRecordLength so every comparison occupies the same
    // number of bytes.
    code.resize(start + kCompareRecordLength, 0);
    AppendPseudoCodeLine(info != nullptr ? info->mnemonic : "", m_inputs[0].TagIdIfTag(), m_inputs[1].TagIdIfTag());
}

bool CLadDrawCompElements::DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset)
{
    // Offsets below are those of the whole record less the three bytes before the type byte.
    if (record.size() < kCompareRecordLength - 3)
        return false;
    // Relative to the type byte at 0, the source words sit at 1 and 3, the constants at 5 and 9,
    // row and column at 13 and 14, and the tag ids at 15 and 17.
    DecodeOperandTypeByte(record[0], m_nDataType, m_nDisplayFormat);
    for (size_t i = 0; i < m_inputs.size(); ++i)
        m_inputs[i] = DecodeValueOperand(record, 1 + 2 * i, 5 + 4 * i, 15 + 2 * i, m_nDataType);
    // The decoded row and column are placed relative to rowOffset.
    PlaceDecodedElement(*this, record[13], record[14], rowOffset);
    return true;
}

void CLadDrawCompElements::AddMonitoredTags()
{
    for (const CValueOperand& input : m_inputs)
        AddMonitoredTag(input.TagIdIfTag());
}

bool CLadDrawCompElements::Verify(int& errorCounter, CCompileErrorList& errors)
{
    bool ok = true;
    // ok sits after the call so every tag input is checked and reported even after an earlier
    // failure.
    for (size_t i = 0; i < m_inputs.size(); ++i)
        if (m_inputs[i].IsTag())
            ok = AddCompileError(kCompareInputCaptions[i], m_inputs[i].tagId, errorCounter, errors) && ok;
    return ok;
}

void CLadDrawCompElements::FillOperandCombo(CLadderComboContent& combo)
{
    // Appends the captions after whatever the combo already holds.
    combo.items.insert(combo.items.end(), kCompareInputCaptions.begin(), kCompareInputCaptions.end());
}

bool CLadDrawCompElements::AppendTagMenuItems(CLadderMenu* menu)
{
    // Menu items run input 1 then input 2, matching the indices OnOperandMenuCommand expects.
    return AppendFixedOperandMenuItems(menu, {m_inputs[0].TagIdIfTag(), m_inputs[1].TagIdIfTag()});
}

void CLadDrawCompElements::OnOperandMenuCommand(int index)
{
    // Menu index 2 selects input 2; any other index selects input 1.
    ShowTagCrossReferenceOf(*this, m_inputs[index == 2 ? 1 : 0].TagIdIfTag());
}

std::string CLadDrawCompElements::GetTooltipText() const
{
    // Each caption is paired with the tag id of its input, through TagIdIfTag.
    return NamedTagsTooltip(*this, {{"\nInput 1 Tag: ", m_inputs[0].TagIdIfTag()},
                                    {"\nInput 2 Tag: ", m_inputs[1].TagIdIfTag()}});
}

// ==== limit ===========================================================================

CLadDrawLimit::CLadDrawLimit(int32_t) { m_nKind = LAD_KIND_LIMIT; }

void CLadDrawLimit::Draw(plat::Canvas& dc)
{
    // Box titled LIMIT with the data type suffix.
    DrawInstructionBox(dc, kLimitBoxLeft, kLimitBoxRight, "LIMIT", GetDataTypeSuffix(m_nDataType));
    DrawValueOperand(*this, dc, kLimitBoxLeft, kLimitBoxRight, m_operands[kLow], m_nDataType, m_nDisplayFormat, "Low",
                     0, 3);
    // The high limit's caption stands one line below its name, at its address.
    DrawValueOperand(*this, dc, kLimitBoxLeft, kLimitBoxRight, m_operands[kHigh], m_nDataType, m_nDisplayFormat,
                     "High", 2, 4, 1);
    DrawValueOperand(*this, dc, kLimitBoxLeft, kLimitBoxRight, m_operands[kInput], m_nDataType, m_nDisplayFormat,
                     "Input", 0, 7);
}

bool CLadDrawLimit::OnOpen(CLadderViewBase* view)
{
    return OpenElementSheet(*this, kSheetLimit, GetName() + " Instruction", view, true);
}

std::unique_ptr<CDrawObjLad> CLadDrawLimit::CopyTo() const
{
    auto copy = std::make_unique<CLadDrawLimit>();
    CopyInto(*copy);
    return copy;
}

// The two operand kind fields travel with the copy alongside the operands.
void CLadDrawLimit::CopyInto(CDrawObjLad& destination) const
{
    CopyBaseFieldsTo(destination);
    if (auto* d = dynamic_cast<CLadDrawLimit*>(&destination)) {
        d->m_nDataType = m_nDataType;
        d->m_nDisplayFormat = m_nDisplayFormat;
        d->m_operands = m_operands;
        d->m_nLowInputOperandKind = m_nLowInputOperandKind;
        d->m_nHighOperandKind = m_nHighOperandKind;
    }
}

// Each tag operand registers under the operand kind OperandKindOf gives for its position;
// constants register nothing.
void CLadDrawLimit::AddTagUsages()
{
    for (size_t i = 0; i < m_operands.size(); ++i)
        if (m_operands[i].IsTag())
            AddOperandTagUsage(m_operands[i].tagId, OperandKindOf(i));
}

void CLadDrawLimit::RemoveTagUsages()
{
    for (const CValueOperand& operand : m_operands)
        ReleaseOperandTagUsage(operand.TagIdIfTag());
}

void CLadDrawLimit::ResolveTagUsages()
{
    // Skips constant operands and tag ids of 0, resolving each under its positional operand kind.
    for (size_t i = 0; i < m_operands.size(); ++i)
        if (m_operands[i].IsTag() && m_operands[i].tagId != 0)
            ResolveOperandTagUsage(m_operands[i].tagId, OperandKindOf(i));
}

void CLadDrawLimit::RemapTagIds()
{
    for (CValueOperand& operand : m_operands)
        if (operand.IsTag())
            RemapTagId(operand.tagId, false);
}

std::string CLadDrawLimit::GetDebugText() const
{
    // Built from the low operand's tag id and the row and column letter.
    return OperandDebugText(m_operands[kLow].tagId,
                            FormatString("Limit: row= %d, col=%c", m_nRow, GetColumnLetter()));
}

bool CLadDrawLimit::WriteRecord(plat::ByteStream& file)
{
    m_nRecordLength = GetStoredSize();
    // Type and format, then the three operands in array order; once ok is false no further writes
    // are attempted.
    bool ok = CDrawObjLad::WriteRecord(file) && WriteTypeAndFormat(file, m_nDataType, m_nDisplayFormat);
    for (const CValueOperand& operand : m_operands)
        ok = ok && WriteValueOperand(file, m_nDataType, operand);
    return ok;
}

bool CLadDrawLimit::ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject, CLadderDocBase* document)
{
    // Reads back in WriteRecord's order and stops at the first failure.
    bool ok = CDrawObjLad::ReadRecord(file, rung, rowObject, document) &&
              ReadTypeAndFormat(file, m_nDataType, m_nDisplayFormat);
    for (CValueOperand& operand : m_operands)
        ok = ok && ReadValueOperand(file, m_nDataType, operand);
    return ok;
}

void CLadDrawLimit::ListTagReferences(CTagUsageList& usages, const std::string& screenName)
{
    for (const CValueOperand& operand : m_operands)
        AddTagCrossRefEntry(usages, operand.TagIdIfTag(), screenName, GetName());
}

bool CLadDrawLimit::CanChangeTagType(CTagTypeChange change, const std::string& location)
{
    // Each tag operand is checked with its positional kind and caption; the first refusal ends the
    // check.
    for (size_t i = 0; i < m_operands.size(); ++i)
        if (m_operands[i].IsTag() &&
            !CheckTagTypeChange(m_operands[i].tagId, OperandKindOf(i), kLimitCaptions[i], change, location))
            return false;
    return true;
}

// Layout: length, opcode, a fixed byte of 1, type byte, three constant fields, three source words,
// row and column, three tag ids high byte first, zero padded to 32 bytes; unlike the comparison
// record, constants come before source words.
void CLadDrawLimit::EncodeForPlc(LadderCode& code)
{
    const size_t start = code.size();
    code.push_back(static_cast<uint8_t>(kLimitRecordLength));
    code.push_back(kOpcodeLimit);
    code.push_back(1);
    code.push_back(OperandTypeByte(m_nDataType, m_nDisplayFormat));
    for (const CValueOperand& operand : m_operands)
        AppendConstantField(code, m_nDataType, operand);
    for (const CValueOperand& operand : m_operands)
        AppendSourceWord(code, operand);
    AppendRowColumn(code, *this);
    for (const CValueOperand& operand : m_operands)
        AppendWordHighFirst(code, operand.TagIdIfTag());
    code.resize(start + kLimitRecordLength, 0);
}

bool CLadDrawLimit::DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset)
{
    // Offsets below are those of the whole record less the three bytes before the type byte.
    if (record.size() < kLimitRecordLength - 3)
        return false;
    DecodeOperandTypeByte(record[0], m_nDataType, m_nDisplayFormat);
    for (size_t i = 0; i < m_operands.size(); ++i)
        m_operands[i] = DecodeValueOperand(record, 13 + 2 * i, 1 + 4 * i, 21 + 2 * i, m_nDataType);
    // Row and column sit at 19 and 20.
    PlaceDecodedElement(*this, record[19], record[20], rowOffset);
    return true;
}

void CLadDrawLimit::AddMonitoredTags()
{
    for (const CValueOperand& operand : m_operands)
        AddMonitoredTag(operand.TagIdIfTag());
}

bool CLadDrawLimit::Verify(int& errorCounter, CCompileErrorList& errors)
{
    bool ok = true;
    // Reports through string ids rather than caption text; ok sits last so every tag operand is
    // checked after a failure.
    for (size_t i = 0; i < m_operands.size(); ++i)
        if (m_operands[i].IsTag())
            ok = ReportError(kLimitCaptionIds[i], m_operands[i].tagId, errorCounter, errors) && ok;
    return ok;
}

void CLadDrawLimit::FillOperandCombo(CLadderComboContent& combo)
{
    combo.items.insert(combo.items.end(), kLimitCaptions.begin(), kLimitCaptions.end());
}

bool CLadDrawLimit::AppendTagMenuItems(CLadderMenu* menu)
{
    // Menu items run low, input, high, the order OnOperandMenuCommand maps back from.
    return AppendFixedOperandMenuItems(
        menu, {m_operands[kLow].TagIdIfTag(), m_operands[kInput].TagIdIfTag(), m_operands[kHigh].TagIdIfTag()});
}

void CLadDrawLimit::OnOperandMenuCommand(int index)
{
    // Index 2 selects input, 3 selects high, and any other index selects low.
    const size_t operand = index == 2 ? kInput : index == 3 ? kHigh : kLow;
    ShowTagCrossReferenceOf(*this, m_operands[operand].TagIdIfTag());
}

std::string CLadDrawLimit::GetTooltipText() const
{
    return NamedTagsTooltip(*this, {{"\nLow Tag: ", m_operands[kLow].TagIdIfTag()},
                                    {"\nInput Tag: ", m_operands[kInput].TagIdIfTag()},
                                    {"\nHigh Tag: ", m_operands[kHigh].TagIdIfTag()}});
}

// ==== compare values ==================================================================

CLadDrawCompareValues::CLadDrawCompareValues(int32_t) { m_nKind = 71; }

std::array<uint32_t, 5> CLadDrawCompareValues::OperandTagIds() const
{
    // Five ids in a fixed order, input 1, input 2, then the greater-than, equal-to and less-than
    // outputs; release, cross-reference, type checks, monitoring, menus and tooltips all use this
    // order, and input ids are included whatever the input's source.
    return {m_inputs[0].tagId, m_inputs[1].tagId, m_nOutputTagId[0], m_nOutputTagId[1], m_nOutputTagId[2]};
}

void CLadDrawCompareValues::Draw(plat::Canvas& dc)
{
    DrawInstructionBox(dc, kCompareValuesBoxLeft, kCompareValuesBoxRight, "COMPARE", "VALUES");
    DrawElementText(dc, kCompareValuesBoxLeft, kCompareValuesBoxRight, LAD_TEXT_BOX, GetDataTypeSuffix(m_nDataType),
                    1, 1, 9);
    // Each input shows either its tag or its constant, chosen by its source; input 1 uses the
    // "Input1" label and input 2 the "Input2" label.
    for (size_t i = 0; i < m_inputs.size(); ++i)
        DrawTagOrConstantOperand(*this, dc, kCompareValuesBoxLeft, kCompareValuesBoxRight, m_inputs[i].IsTag(),
                                 m_inputs[i].tagId, m_inputs[i].constant, m_nDataType, m_nDisplayFormat,
                                 i == 0 ? "Input1" : "Input2", 0, i == 0 ? 3 : 7);
}

bool CLadDrawCompareValues::OnOpen(CLadderViewBase* view)
{
    return OpenElementSheet(*this, kSheetCompareValues, GetName() + " Instruction", view, true);
}

std::unique_ptr<CDrawObjLad> CLadDrawCompareValues::CopyTo() const
{
    auto copy = std::make_unique<CLadDrawCompareValues>();
    CopyInto(*copy);
    return copy;
}

void CLadDrawCompareValues::CopyInto(CDrawObjLad& destination) const
{
    CopyBaseFieldsTo(destination);
    if (auto* d = dynamic_cast<CLadDrawCompareValues*>(&destination)) {
        d->m_nDataType = m_nDataType;
        d->m_nDisplayFormat = m_nDisplayFormat;
        d->m_inputs = m_inputs;
        d->m_nOutputTagId = m_nOutputTagId;
    }
}

// A constant input keeps its old tag counted, listed and monitored.
void CLadDrawCompareValues::AddTagUsages()
{
    for (CValueOperand& input : m_inputs)
        AddOperandTagUsage(input.tagId, kOperandKindCompareInput);
    // Output tags register under the compare-output kind, zero or not.
    for (uint32_t& id : m_nOutputTagId)
        AddOperandTagUsage(id, kOperandKindCompareOutput);
}

void CLadDrawCompareValues::RemoveTagUsages()
{
    for (const uint32_t id : OperandTagIds())
        ReleaseOperandTagUsage(id);
}

void CLadDrawCompareValues::ResolveTagUsages()
{
    // Skips zero ids, whether the input is a tag or a constant.
    for (CValueOperand& input : m_inputs)
        if (input.tagId != 0)
            ResolveOperandTagUsage(input.tagId, kOperandKindCompareInput);
    for (uint32_t& id : m_nOutputTagId)
        if (id != 0)
            ResolveOperandTagUsage(id, kOperandKindCompareOutput);
}

void CLadDrawCompareValues::RemapTagIds()
{
    // Remaps all five ids, including those of constant inputs.
    for (CValueOperand& input : m_inputs)
        RemapTagId(input.tagId, false);
    for (uint32_t& id : m_nOutputTagId)
        RemapTagId(id, false);
}

bool CLadDrawCompareValues::WriteRecord(plat::ByteStream& file)
{
    m_nRecordLength = GetStoredSize();
    // Record: base fields, a zero byte, type and format, then per input a source byte, a stored
    // tag id and the raw constant bytes, then the three output ids.
    bool ok = CDrawObjLad::WriteRecord(file) && file.WriteByte(0) &&
              WriteTypeAndFormat(file, m_nDataType, m_nDisplayFormat);
    for (const CValueOperand& input : m_inputs)
        ok = ok && file.WriteByte(static_cast<uint8_t>(input.source & 0xFF)) && WriteStoredWord(file, input.tagId) &&
             file.Write(input.constant.data(), input.constant.size());
    for (const uint32_t id : m_nOutputTagId)
        ok = ok && WriteStoredWord(file, id);
    return ok;
}

bool CLadDrawCompareValues::ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject,
                                       CLadderDocBase* document)
{
    uint8_t unused = 0;
    // The byte after the base fields is read and discarded, matching the zero WriteRecord puts
    // there.
    bool ok = CDrawObjLad::ReadRecord(file, rung, rowObject, document) && file.ReadByte(unused) &&
              ReadTypeAndFormat(file, m_nDataType, m_nDisplayFormat);
    for (CValueOperand& input : m_inputs) {
        uint8_t source = 0;
        ok = ok && file.ReadByte(source) && ReadStoredWord(file, input.tagId) &&
             file.Read(input.constant.data(), input.constant.size());
        // The source is assigned from the local byte, which stays 0 if its read was skipped or
        // failed.
        input.source = source;
    }
    for (uint32_t& id : m_nOutputTagId)
        ok = ok && ReadStoredWord(file, id);
    return ok;
}

void CLadDrawCompareValues::ListTagReferences(CTagUsageList& usages, const std::string& screenName)
{
    for (const uint32_t id : OperandTagIds())
        AddTagCrossRefEntry(usages, id, screenName, GetName());
}

bool CLadDrawCompareValues::CanChangeTagType(CTagTypeChange change, const std::string& location)
{
    const auto ids = OperandTagIds();
    // Positions 0 and 1 use input captions and kinds, positions 2 to 4 output ones, so position 3
    // reports as "Equal To"; every id is checked, including those of constant inputs.
    for (size_t i = 0; i < ids.size(); ++i) {
        const bool input = i < m_inputs.size();
        const char* caption = input ? kCompareInputCaptions[i] : kCompareOutputCaptions[i - m_inputs.size()];
        if (!CheckTagTypeChange(ids[i], input ? kOperandKindCompareInput : kOperandKindCompareOutput, caption,
                                change, location))
            return false;
    }
    return true;
}

// Layout: length, opcode, type byte, two bytes per input (first 0xFF for a tag or 0x00 for a
// constant, second 0xFF), six 0xFF bytes, three zero bytes, per input a zero word and its tag id
// or its constant field, the three output ids, row and column, then all five ids again high byte
// first, zero padded to 44.
void CLadDrawCompareValues::EncodeForPlc(LadderCode& code)
{
    const size_t start = code.size();
    code.push_back(static_cast<uint8_t>(kCompareValuesRecordLength));
    code.push_back(kOpcodeCompareValues);
    code.push_back(OperandTypeByte(m_nDataType, m_nDisplayFormat));
    for (const CValueOperand& input : m_inputs) {
        code.push_back(input.IsTag() ? 0xFF : 0x00);
        code.push_back(0xFF);
    }
    code.insert(code.end(), 2 * m_nOutputTagId.size(), 0xFF);
    code.insert(code.end(), 3, 0x00);
    for (const CValueOperand& input : m_inputs) {
        if (input.IsTag()) {
            AppendWordHighFirst(code, 0);
            AppendWordHighFirst(code, input.tagId);
        } else {
            AppendConstantField(code, m_nDataType, input);
        }
    }
    for (const uint32_t id : m_nOutputTagId)
        AppendWordHighFirst(code, id);
    AppendRowColumn(code, *this);
    for (const uint32_t id : OperandTagIds())
        AppendWordHighFirst(code, id);
    code.resize(start + kCompareValuesRecordLength, 0);
}

bool CLadDrawCompareValues::DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset)
{
    // Reads from the start of the record: type byte at 2, constants at 16 and 20, row and column
    // at 30 and 31, input ids at 32 and 34, output ids at 36, 38 and 40.
    if (record.size() < kCompareValuesRecordLength)
        return false;
    DecodeOperandTypeByte(record[2], m_nDataType, m_nDisplayFormat);
    for (size_t i = 0; i < m_inputs.size(); ++i) {
        m_inputs[i].source = record[4 + 2 * i] != 0xFF ? 1 : 0;
        // Constant bytes are replaced only for a constant input; the tag id is read for both kinds
        // of input.
        if (!m_inputs[i].IsTag())
            m_inputs[i].constant = DecodeConstantFromPlc(record.subspan(16 + 4 * i, 4), m_nDataType);
        m_inputs[i].tagId = WordHighFirst(record, 32 + 2 * i);
    }
    for (size_t k = 0; k < m_nOutputTagId.size(); ++k)
        m_nOutputTagId[k] = WordHighFirst(record, 36 + 2 * k);
    PlaceDecodedElement(*this, record[30], record[31], rowOffset);
    return true;
}

void CLadDrawCompareValues::AddMonitoredTags()
{
    for (const uint32_t id : OperandTagIds())
        AddMonitoredTag(id);
}

bool CLadDrawCompareValues::Verify(int& errorCounter, CCompileErrorList& errors)
{
    bool ok = true;
    for (size_t i = 0; i < m_inputs.size(); ++i)
        if (m_inputs[i].IsTag())
            ok = AddCompileError(FormatString("%s Tag", kCompareInputCaptions[i]), m_inputs[i].tagId, errorCounter,
                                 errors) &&
                 ok;
    // Outputs are checked whether set or not, and ok sits last so every operand is reported.
    for (size_t k = 0; k < m_nOutputTagId.size(); ++k)
        ok = AddCompileError(FormatString("%s Tag", kCompareOutputCaptions[k]), m_nOutputTagId[k], errorCounter,
                             errors) &&
             ok;
    return ok;
}

bool CLadDrawCompareValues::AppendTagMenuItems(CLadderMenu* menu)
{
    // Items come from OperandTagIds, so the index OnOperandMenuCommand receives counts in that
    // same order; the result is always true.
    const auto ids = OperandTagIds();
    ::AppendTagMenuItems(menu, ids.data(), static_cast<int>(ids.size()));
    return true;
}

void CLadDrawCompareValues::OnOperandMenuCommand(int index)
{
    const auto ids = OperandTagIds();
    ShowOperandCrossReference(index, ids.data(), static_cast<int>(ids.size()));
}

std::string CLadDrawCompareValues::GetTooltipText() const
{
    const auto ids = OperandTagIds();
    // Captions pair with OperandTagIds position by position.
    const std::array<std::string, 5> captions{kCompareInputCaptions[0], kCompareInputCaptions[1],
                                              kCompareOutputCaptions[0], kCompareOutputCaptions[1],
                                              kCompareOutputCaptions[2]};
    std::string text;
    return BuildTooltipText(text, ids.data(), captions.data(), static_cast<int>(ids.size()), {});
}

// ==== find min max ====================================================================

CLadDrawFindMinMax::CLadDrawFindMinMax(int32_t) { m_nKind = 75; }

void CLadDrawFindMinMax::Draw(plat::Canvas& dc)
{
    // Uses the compare-values box positions.
    constexpr int s1 = kCompareValuesBoxLeft, s2 = kCompareValuesBoxRight;
    DrawInstructionBox(dc, s1, s2, "FIND", "MIN MAX");
    DrawElementText(dc, s1, s2, LAD_TEXT_BOX, GetDataTypeSuffix(m_nDataType), 1, 1, 9);
    DrawOperandText(dc, s1, s2, m_nTagId[0], "Input", 0, 0, 3);
    DrawOperandText(dc, s1, s2, m_nTagId[3], "Reset", 0, 0, 7);
    DrawOperandText(dc, s1, s2, m_nTagId[1], "MIN", 2, 1, 3);
    DrawOperandText(dc, s1, s2, m_nTagId[2], "MAX", 2, 1, 7);
}

bool CLadDrawFindMinMax::OnOpen(CLadderViewBase* view)
{
    return OpenElementSheet(*this, kSheetFindMinMax, GetName() + " Instruction", view, true);
}

std::unique_ptr<CDrawObjLad> CLadDrawFindMinMax::CopyTo() const
{
    auto copy = std::make_unique<CLadDrawFindMinMax>();
    CopyInto(*copy);
    return copy;
}

void CLadDrawFindMinMax::CopyInto(CDrawObjLad& destination) const
{
    CopyBaseFieldsTo(destination);
    if (auto* d = dynamic_cast<CLadDrawFindMinMax*>(&destination)) {
        d->m_nDataType = m_nDataType;
        d->m_nDisplayFormat = m_nDisplayFormat;
        d->m_nTagId = m_nTagId;
    }
}

void CLadDrawFindMinMax::AddTagUsages()
{
    // Every id registers, zero or not, under its positional kind from kFindMinMaxOperandKinds.
    for (size_t i = 0; i < m_nTagId.size(); ++i)
        AddOperandTagUsage(m_nTagId[i], kFindMinMaxOperandKinds[i]);
}

void CLadDrawFindMinMax::RemoveTagUsages()
{
    for (const uint32_t id : m_nTagId)
        ReleaseOperandTagUsage(id);
}

void CLadDrawFindMinMax::ResolveTagUsages()
{
    for (size_t i = 0; i < m_nTagId.size(); ++i)
        if (m_nTagId[i] != 0)
            ResolveOperandTagUsage(m_nTagId[i], kFindMinMaxOperandKinds[i]);
}

void CLadDrawFindMinMax::RemapTagIds()
{
    // Only the first id, the input, passes true to RemapTagId.
    for (size_t i = 0; i < m_nTagId.size(); ++i)
        RemapTagId(m_nTagId[i], i == 0);
}

bool CLadDrawFindMinMax::WriteRecord(plat::ByteStream& file)
{
    m_nRecordLength = GetStoredSize();
    // Record: base fields, a zero byte, type and format, then the four ids in array order;
    // ReadRecord skips that zero byte.
    bool ok = CDrawObjLad::WriteRecord(file) && file.WriteByte(0) &&
              WriteTypeAndFormat(file, m_nDataType, m_nDisplayFormat);
    for (const uint32_t id : m_nTagId)
        ok = ok && WriteStoredWord(file, id);
    return ok;
}

bool CLadDrawFindMinMax::ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject,
                                    CLadderDocBase* document)
{
    uint8_t unused = 0;
    bool ok = CDrawObjLad::ReadRecord(file, rung, rowObject, document) && file.ReadByte(unused) &&
              ReadTypeAndFormat(file, m_nDataType, m_nDisplayFormat);
    for (uint32_t& id : m_nTagId)
        ok = ok && ReadStoredWord(file, id);
    return ok;
}

void CLadDrawFindMinMax::ListTagReferences(CTagUsageList& usages, const std::string& screenName)
{
    for (const uint32_t id : m_nTagId)
        AddTagCrossRefEntry(usages, id, screenName, GetName());
}

bool CLadDrawFindMinMax::CanChangeTagType(CTagTypeChange change, const std::string& location)
{
    // Every id is checked, set or not, with its positional kind and caption; the first refusal
    // ends the check.
    for (size_t i = 0; i < m_nTagId.size(); ++i)
        if (!CheckTagTypeChange(m_nTagId[i], kFindMinMaxOperandKinds[i], kFindMinMaxCaptions[i], change, location))
            return false;
    return true;
}

// Layout: length, opcode, type byte, eight 0xFF bytes, a zero byte, the four ids high byte first,
// row and column, the four ids again, zero padded to 32 bytes.
void CLadDrawFindMinMax::EncodeForPlc(LadderCode& code)
{
    const size_t start = code.size();
    code.push_back(static_cast<uint8_t>(kFindMinMaxRecordLength));
    code.push_back(kOpcodeFindMinMax);
    code.push_back(OperandTypeByte(m_nDataType, m_nDisplayFormat));
    code.insert(code.end(), 2 * m_nTagId.size(), 0xFF);
    code.push_back(0x00);
    for (const uint32_t id : m_nTagId)
        AppendWordHighFirst(code, id);
    AppendRowColumn(code, *this);
    for (const uint32_t id : m_nTagId)
        AppendWordHighFirst(code, id);
    code.resize(start + kFindMinMaxRecordLength, 0);
}

bool CLadDrawFindMinMax::DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset)
{
    if (record.size() < kFindMinMaxRecordLength)
        return false;
    DecodeOperandTypeByte(record[2], m_nDataType, m_nDisplayFormat);
    for (size_t i = 0; i < m_nTagId.size(); ++i)
        m_nTagId[i] = WordHighFirst(record, 22 + 2 * i);
    PlaceDecodedElement(*this, record[20], record[21], rowOffset);
    return true;
}

void CLadDrawFindMinMax::AddMonitoredTags()
{
    for (const uint32_t id : m_nTagId)
        AddMonitoredTag(id);
}

bool CLadDrawFindMinMax::Verify(int& errorCounter, CCompileErrorList& errors)
{
    bool ok = true;
    // Every id, set or not, is checked, and ok sits last so all four are reported.
    for (size_t i = 0; i < m_nTagId.size(); ++i)
        ok = AddCompileError(FormatString("%s Tag", kFindMinMaxCaptions[i]), m_nTagId[i], errorCounter, errors) && ok;
    return ok;
}

bool CLadDrawFindMinMax::AppendTagMenuItems(CLadderMenu* menu)
{
    ::AppendTagMenuItems(menu, m_nTagId.data(), static_cast<int>(m_nTagId.size()));
    return true;
}

void CLadDrawFindMinMax::OnOperandMenuCommand(int index)
{
    ShowOperandCrossReference(index, m_nTagId.data(), static_cast<int>(m_nTagId.size()));
}

std::string CLadDrawFindMinMax::GetTooltipText() const
{
    // Captions pair with m_nTagId position by position: input, minimum, maximum, reset.
    const std::array<std::string, 4> captions{kFindMinMaxCaptions[0], kFindMinMaxCaptions[1], kFindMinMaxCaptions[2],
                                              kFindMinMaxCaptions[3]};
    std::string text;
    return BuildTooltipText(text, m_nTagId.data(), captions.data(), static_cast<int>(m_nTagId.size()), {});
}
