/*
 * Implements two element classes. The two-input box covers twelve kinds of arithmetic, logic,
 * shift and rotate, and each kind takes its title, opcode, sub-code, pseudo-code mnemonic and
 * operand kinds from the kMathKinds table. The advance-math box has one input, a function code and
 * a result. Data enters through ReadRecord (project file) or DecodeFromPlc (rung image) and leaves
 * through WriteRecord and EncodeForPlc. Each writer must keep its byte order in step with its
 * reader. AddTagUsages and RemoveTagUsages cover the same operands, so tag counts stay balanced
 * across edits and deletes.
 */
#include "ladder/elements/MathElements.h"

#include "app/AppMessages.h"
#include "ladder/elements/ElementConventions.h"
#include "ladder/model/InstructionKinds.h"
#include "ladder/model/LadderServices.h"
#include "ladder/model/Rung.h"
#include "platform/base/File.h"
#include "platform/gfx/Canvas.h"
#include "tags/DataTypes.h"
#include "tags/TagList.h"

namespace {

// This is the whole rung-image size including the length byte. EncodeForPlc pads to it, and
// DecodeFromPlc needs the 25 bytes that follow the length, opcode and sub-code.
constexpr size_t kMathRecordLength = 28;
constexpr size_t kAdvMathRecordLength = 20;
constexpr int kMathBoxLeft = 80, kMathBoxRight = 120;

struct MathKindInfo {
    int32_t kind;
    const char* title;
    uint8_t opcode;
    uint8_t subCode;
    const char* mnemonic;
    bool arithmetic;  ///< operand kinds 90/91, else 99/100
};
// Only ADD to DIV are marked arithmetic and use operand kinds 90/91; MOD and the logic and shift
// kinds use 99/100. Titles are drawn exactly as written here.
constexpr std::array<MathKindInfo, 12> kMathKinds{{
    {21, "ADD", kOpcodeMath, 1, "INST_MATH ADD_SUB", true},
    {22, "SUB", kOpcodeMath, 2, "INST_MATH SUBTRACT_SUB", true},
    {23, "MUL", kOpcodeMath, 3, "INST_MATH MULTIPLY_SUB", true},
    {24, "DIV", kOpcodeMath, 4, "INST_MATH DIVIDE_SUB", true},
    {25, "MOD", kOpcodeMath, 5, "INST_MATH MODULO_SUB", false},
    {6, "AND", kOpcodeLogic, 1, "INST_AND_OR_XOR AND_SUB", false},
    {7, "OR", kOpcodeLogic, 2, "INST_AND_OR_XOR OR_SUB", false},
    {8, "XOR", kOpcodeLogic, 3, "INST_AND_OR_XOR XOR_SUB", false},
    {10, "SHILFT", kOpcodeBitwise, 1, "INST_BITWISE SHIFT_LEFT_SUB", false},
    {11, "SHIRHT", kOpcodeBitwise, 2, "INST_BITWISE SHIFT_RIGHT_SUB", false},
    {12, "ROTLFT", kOpcodeBitwise, 3, "INST_BITWISE ROTATE_LEFT_SUB", false},
    {13, "ROTRHT", kOpcodeBitwise, 4, "INST_BITWISE ROTATE_RIGHT_SUB", false},
}};

// This is a linear search that returns null for a kind outside the table. Init dereferences the
// result unchecked, relying on the constructor having replaced any unknown kind.
const MathKindInfo* MathInfoOf(int32_t kind)
{
    for (const MathKindInfo& info : kMathKinds)
        if (info.kind == kind)
            return &info;
    return nullptr;
}

// The index is the operand: 0 and 1 are the inputs and 2 is the result. The combo,
// CanChangeTagType and Verify all use these captions.
constexpr std::array<const char*, 3> kMathCaptions{"Input 1", "Input 2", "Result"};
// The index is the function code, so code 4 shows "SIN". FunctionBoxText guards codes of 12 and
// above.
constexpr std::array<const char*, 12> kAdvMathBoxTexts{"SQRT", "LOG", "EXP",   "LN",    "SIN", "COS",
                                                       "TAN",  "SIN-1", "COS-1", "TAN-1", "RAD", "DEG"};

}  // namespace

// This is the reverse of the table and returns the first match, for example (kOpcodeLogic, 2)
// gives 7 (OR). A pair that is not listed gives LAD_KIND_NONE.
int32_t MathKindOfOpcode(uint8_t opcode, uint8_t subCode)
{
    for (const MathKindInfo& info : kMathKinds)
        if (info.opcode == opcode && info.subCode == subCode)
            return info.kind;
    return LAD_KIND_NONE;
}

// ==== two-input boxes =================================================================

CLadDrawMathBitwiseElements::CLadDrawMathBitwiseElements(int32_t kind)
{
    // An unlisted kind such as 9 becomes 21 (ADD), so every later MathInfoOf on this element finds
    // an entry.
    m_nKind = MathInfoOf(kind) != nullptr ? kind : 21;
    Init();
}

void CLadDrawMathBitwiseElements::Init()
{
    m_nDataType = UNSIGNED_INT_16;
    m_nDisplayFormat = 0;
    m_inputs = {};
    m_nResultTagId = 0;
    // The operand kinds follow the table: ADD gets 90/91, while AND or MOD get 99/100.
    const bool arithmetic = MathInfoOf(m_nKind)->arithmetic;
    m_nInputOperandKind = arithmetic ? 90 : 99;
    m_nResultOperandKind = arithmetic ? 91 : 100;
}

void CLadDrawMathBitwiseElements::Draw(plat::Canvas& dc)
{
    const MathKindInfo* info = MathInfoOf(m_nKind);
    DrawInstructionBox(dc, kMathBoxLeft, kMathBoxRight, info != nullptr ? info->title : "",
                       GetDataTypeSuffix(m_nDataType));
    DrawValueOperand(*this, dc, kMathBoxLeft, kMathBoxRight, m_inputs[0], m_nDataType, m_nDisplayFormat, "IP-1", 0,
                     3);
    DrawOperandText(dc, kMathBoxLeft, kMathBoxRight, m_nResultTagId, "Res", 2, 1, 4);
    DrawValueOperand(*this, dc, kMathBoxLeft, kMathBoxRight, m_inputs[1], m_nDataType, m_nDisplayFormat, "IP-2", 0,
                     7);
}

bool CLadDrawMathBitwiseElements::OnOpen(CLadderViewBase* view)
{
    return OpenElementSheet(*this, kSheetMathBitwise, GetName() + " Instruction", view, true);
}

std::unique_ptr<CDrawObjLad> CLadDrawMathBitwiseElements::CopyTo() const
{
    auto copy = std::make_unique<CLadDrawMathBitwiseElements>(m_nKind);
    CopyInto(*copy);
    return copy;
}

void CLadDrawMathBitwiseElements::CopyInto(CDrawObjLad& destination) const
{
    CopyBaseFieldsTo(destination);
    if (auto* d = dynamic_cast<CLadDrawMathBitwiseElements*>(&destination)) {
        d->m_nDataType = m_nDataType;
        d->m_nDisplayFormat = m_nDisplayFormat;
        d->m_inputs = m_inputs;
        d->m_nResultTagId = m_nResultTagId;
        d->m_nInputOperandKind = m_nInputOperandKind;
        d->m_nResultOperandKind = m_nResultOperandKind;
    }
}

void CLadDrawMathBitwiseElements::AddTagUsages()
{
    // Only inputs taken from a tag are registered; the result tag is always passed on.
    for (CValueOperand& input : m_inputs)
        if (input.IsTag())
            AddOperandTagUsage(input.tagId, m_nInputOperandKind);
    AddOperandTagUsage(m_nResultTagId, m_nResultOperandKind);
}

void CLadDrawMathBitwiseElements::RemoveTagUsages()
{
    for (const CValueOperand& input : m_inputs)
        ReleaseOperandTagUsage(input.TagIdIfTag());
    ReleaseOperandTagUsage(m_nResultTagId);
}

void CLadDrawMathBitwiseElements::ResolveTagUsages()
{
    for (CValueOperand& input : m_inputs)
        if (input.IsTag() && input.tagId != 0)
            ResolveOperandTagUsage(input.tagId, m_nInputOperandKind);
    if (m_nResultTagId != 0)
        ResolveOperandTagUsage(m_nResultTagId, m_nResultOperandKind);
}

void CLadDrawMathBitwiseElements::RemapTagIds()
{
    for (CValueOperand& input : m_inputs)
        if (input.IsTag())
            RemapTagId(input.tagId, false);
    RemapTagId(m_nResultTagId, false);
}

std::string CLadDrawMathBitwiseElements::GetDebugText() const
{
    return OperandDebugText(m_inputs[0].tagId,
                            FormatString("Open Contact: row= %d, col=%c", m_nRow, GetColumnLetter()));
}

bool CLadDrawMathBitwiseElements::WriteRecord(plat::ByteStream& file)
{
    m_nRecordLength = GetStoredSize();
    // The stored order is type byte, format byte, input 1, input 2, result word. ReadRecord reads
    // the same order, and the operands are written in the width of the type that precedes them.
    return CDrawObjLad::WriteRecord(file) && file.WriteByte(static_cast<uint8_t>(m_nDataType & 0xFF)) &&
           file.WriteByte(static_cast<uint8_t>(m_nDisplayFormat & 0xFF)) &&
           WriteValueOperand(file, m_nDataType, m_inputs[0]) && WriteValueOperand(file, m_nDataType, m_inputs[1]) &&
           WriteStoredWord(file, m_nResultTagId);
}

bool CLadDrawMathBitwiseElements::ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject,
                                             CLadderDocBase* document)
{
    if (!CDrawObjLad::ReadRecord(file, rung, rowObject, document))
        return false;
    uint8_t dataType = 0, displayFormat = 0;
    if (!file.ReadByte(dataType) || !file.ReadByte(displayFormat))
        return false;
    m_nDataType = dataType;
    m_nDisplayFormat = displayFormat;
    // The inputs are read in the width of the data type read just above, so the type bytes must
    // come first.
    return ReadValueOperand(file, m_nDataType, m_inputs[0]) && ReadValueOperand(file, m_nDataType, m_inputs[1]) &&
           ReadStoredWord(file, m_nResultTagId);
}

void CLadDrawMathBitwiseElements::ListTagReferences(CTagUsageList& usages, const std::string& screenName)
{
    for (const CValueOperand& input : m_inputs)
        AddTagCrossRefEntry(usages, input.TagIdIfTag(), screenName, GetName());
    AddTagCrossRefEntry(usages, m_nResultTagId, screenName, GetName());
}

bool CLadDrawMathBitwiseElements::CanChangeTagType(CTagTypeChange change, const std::string& location)
{
    // The input tag IDs count whatever the source.
    for (size_t i = 0; i < m_inputs.size(); ++i)
        if (m_inputs[i].tagId != 0 &&
            !CheckTagTypeChange(m_inputs[i].tagId, m_nInputOperandKind, kMathCaptions[i], change, location))
            return false;
    // The result is checked only when a tag is set.
    return m_nResultTagId == 0 ||
           CheckTagTypeChange(m_nResultTagId, m_nResultOperandKind, kMathCaptions[2], change, location);
}

void CLadDrawMathBitwiseElements::EncodeForPlc(LadderCode& code)
{
    const size_t start = code.size();
    const MathKindInfo* info = MathInfoOf(m_nKind);
    // The length byte is always 28, and an unknown kind writes opcode and sub-code 0.
    code.push_back(static_cast<uint8_t>(kMathRecordLength));
    code.push_back(info != nullptr ? info->opcode : 0);
    code.push_back(info != nullptr ? info->subCode : 0);
    code.push_back(OperandTypeByte(m_nDataType, m_nDisplayFormat));
    for (const CValueOperand& input : m_inputs)
        AppendSourceWord(code, input);
    for (const CValueOperand& input : m_inputs)
        AppendConstantField(code, m_nDataType, input);
    // These four zero bytes sit at whole-record offsets 16 to 19, between the constants and the
    // row byte.
    code.insert(code.end(), 4, 0x00);
    code.push_back(static_cast<uint8_t>(m_nRow & 0xFF));
    code.push_back(static_cast<uint8_t>(m_nColumn & 0xFF));
    for (const CValueOperand& input : m_inputs)
        AppendWordHighFirst(code, input.TagIdIfTag());
    AppendWordHighFirst(code, m_nResultTagId);
    // Resizing keeps the record exactly 28 bytes whatever the operand helpers appended.
    code.resize(start + kMathRecordLength, 0);
    AppendPseudoCodeLine(info != nullptr ? info->mnemonic : "", m_inputs[0].TagIdIfTag(), m_inputs[1].TagIdIfTag(),
                         m_nResultTagId);
}

bool CLadDrawMathBitwiseElements::DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset)
{
    // Offsets below are those of the whole record less the three bytes before the type byte.
    if (record.size() < kMathRecordLength - 3)
        return false;
    // The low nibble holds the data-type code and the high nibble the display-format code, which
    // is decoded relative to that type.
    m_nDataType = PlcCodeToDataType(record[0] & 0x0F);
    m_nDisplayFormat = PlcCodeToDisplayFormat(static_cast<uint8_t>(record[0] >> 4), m_nDataType);
    for (size_t i = 0; i < m_inputs.size(); ++i)
        m_inputs[i] = DecodeValueOperand(record, 1 + 2 * i, 5 + 4 * i, 19 + 2 * i, m_nDataType);
    m_nResultTagId = WordHighFirst(record, 23);
    // Row and column are at 17 and 18, which are whole-record offsets 20 and 21.
    PlaceDecodedElement(*this, record[17], record[18], rowOffset);
    return true;
}

void CLadDrawMathBitwiseElements::AddMonitoredTags()
{
    for (const CValueOperand& input : m_inputs)
        AddMonitoredTag(input.TagIdIfTag());
    AddMonitoredTag(m_nResultTagId);
}

bool CLadDrawMathBitwiseElements::Verify(int& errorCounter, CCompileErrorList& errors)
{
    // Constants are the PLC's to judge: a zero divisor or shift count passes here.
    bool ok = true;
    for (size_t i = 0; i < m_inputs.size(); ++i)
        if (m_inputs[i].IsTag())
            ok = AddCompileError(kMathCaptions[i], m_inputs[i].tagId, errorCounter, errors) && ok;
    return AddCompileError(kMathCaptions[2], m_nResultTagId, errorCounter, errors) && ok;
}

void CLadDrawMathBitwiseElements::FillOperandCombo(CLadderComboContent& combo)
{
    // The captions are appended after any items already present, and the first one is selected.
    combo.items.insert(combo.items.end(), kMathCaptions.begin(), kMathCaptions.end());
    combo.selection = 0;
}

bool CLadDrawMathBitwiseElements::AppendTagMenuItems(CLadderMenu* menu)
{
    return AppendFixedOperandMenuItems(menu, {m_inputs[0].TagIdIfTag(), m_inputs[1].TagIdIfTag(), m_nResultTagId});
}

void CLadDrawMathBitwiseElements::OnOperandMenuCommand(int index)
{
    // Index 2 selects input 2 and index 3 the result; any other index, 1 included, selects input
    // 1.
    const uint32_t tagId = index == 2 ? m_inputs[1].TagIdIfTag() : index == 3 ? m_nResultTagId
                                                                              : m_inputs[0].TagIdIfTag();
    ShowTagCrossReferenceOf(*this, tagId);
}

std::string CLadDrawMathBitwiseElements::GetTooltipText() const
{
    return NamedTagsTooltip(*this, {{"\nInput 1 Tag: ", m_inputs[0].TagIdIfTag()},
                                    {"\nInput 2 Tag: ", m_inputs[1].TagIdIfTag()},
                                    {"\nRes Tag: ", m_nResultTagId}});
}

// ==== advance math ====================================================================

CLadDrawAdvMathElement::CLadDrawAdvMathElement(int32_t) { m_nKind = kAdvMathKind; }

const char* CLadDrawAdvMathElement::FunctionBoxText(uint8_t functionCode)
{
    return functionCode < kAdvMathBoxTexts.size() ? kAdvMathBoxTexts[functionCode] : "???";
}

void CLadDrawAdvMathElement::Draw(plat::Canvas& dc)
{
    DrawInstructionBox(dc, kMathBoxLeft, kMathBoxRight, "Adv", {});
    const plat::Rect& r = m_rect;
    // Draws two lines inside the box: "Math" 11 units below the top and the function's text 25
    // units below it.
    for (const auto& [text, below] : {std::pair<const char*, int>{"Math", 11}, {FunctionBoxText(m_nFunctionCode), 25}})
        CRung::DrawFittedText(LAD_TEXT_BOX, plat::Rect(r.left + kMathBoxLeft + 1, r.top - below,
                                                       r.left + kMathBoxRight - 1, r.bottom + 1),
                              text, 1, dc, 1, 0);
    // The input shows its value as a float whatever its tag's type.
    CValueOperand input{m_nInputSource, m_nInputTagId, m_inputConstant};
    DrawValueOperand(*this, dc, kMathBoxLeft, kMathBoxRight, input, FLOATING_PT_32, 0, "Input", 0, 4, 1);
    DrawOperandText(dc, kMathBoxLeft, kMathBoxRight, m_nResultTagId, "Res", 2, 0, 7);
}

bool CLadDrawAdvMathElement::OnOpen(CLadderViewBase* view)
{
    return OpenElementSheet(*this, kSheetAdvMath, "Advance Math Instruction", view, true);
}

std::unique_ptr<CDrawObjLad> CLadDrawAdvMathElement::CopyTo() const
{
    auto copy = std::make_unique<CLadDrawAdvMathElement>();
    CopyInto(*copy);
    return copy;
}

void CLadDrawAdvMathElement::CopyInto(CDrawObjLad& destination) const
{
    CopyBaseFieldsTo(destination);
    if (auto* d = dynamic_cast<CLadDrawAdvMathElement*>(&destination)) {
        d->m_nInputTagId = m_nInputTagId;
        d->m_nResultTagId = m_nResultTagId;
        d->m_nFunctionCode = m_nFunctionCode;
        d->m_nOperandType = m_nOperandType;
        d->m_nInputSource = m_nInputSource;
        d->m_inputConstant = m_inputConstant;
    }
}

// The page clears the input tag of a constant input, so the source flag is not consulted.
void CLadDrawAdvMathElement::AddTagUsages()
{
    AddOperandTagUsage(m_nInputTagId, kOperandKindAdvMathInput);
    AddOperandTagUsage(m_nResultTagId, kOperandKindAdvMathResult);
}

void CLadDrawAdvMathElement::RemoveTagUsages()
{
    ReleaseOperandTagUsage(m_nInputTagId);
    ReleaseOperandTagUsage(m_nResultTagId);
}

void CLadDrawAdvMathElement::ResolveTagUsages()
{
    if (m_nInputTagId != 0)
        ResolveOperandTagUsage(m_nInputTagId, kOperandKindAdvMathInput);
    if (m_nResultTagId != 0)
        ResolveOperandTagUsage(m_nResultTagId, kOperandKindAdvMathResult);
}

void CLadDrawAdvMathElement::RemapTagIds()
{
    RemapTagId(m_nInputTagId, false);
    RemapTagId(m_nResultTagId, false);
}

std::string CLadDrawAdvMathElement::GetDebugText() const
{
    return FormatString("Adv Math Element: row= %d, col=%c", m_nRow, GetColumnLetter());
}

bool CLadDrawAdvMathElement::WriteRecord(plat::ByteStream& file)
{
    m_nRecordLength = GetStoredSize();
    // The stored order is function code, operand type, source byte, input tag, the constant image
    // and the result tag; ReadRecord mirrors it.
    return CDrawObjLad::WriteRecord(file) && file.WriteByte(m_nFunctionCode) && file.WriteByte(m_nOperandType) &&
           file.WriteByte(static_cast<uint8_t>(m_nInputSource & 0xFF)) && WriteStoredWord(file, m_nInputTagId) &&
           file.Write(m_inputConstant.data(), m_inputConstant.size()) && WriteStoredWord(file, m_nResultTagId);
}

bool CLadDrawAdvMathElement::ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject,
                                        CLadderDocBase* document)
{
    if (!CDrawObjLad::ReadRecord(file, rung, rowObject, document))
        return false;
    uint8_t source = 0;
    // The source is read into a byte and widened afterwards, while the function code and operand
    // type are read in place.
    if (!file.ReadByte(m_nFunctionCode) || !file.ReadByte(m_nOperandType) || !file.ReadByte(source) ||
        !ReadStoredWord(file, m_nInputTagId) || !file.Read(m_inputConstant.data(), m_inputConstant.size()) ||
        !ReadStoredWord(file, m_nResultTagId))
        return false;
    m_nInputSource = source;
    return true;
}

void CLadDrawAdvMathElement::ListTagReferences(CTagUsageList& usages, const std::string& screenName)
{
    AddTagCrossRefEntry(usages, m_nInputTagId, screenName, GetName());
    AddTagCrossRefEntry(usages, m_nResultTagId, screenName, GetName());
}

bool CLadDrawAdvMathElement::CanChangeTagType(CTagTypeChange change, const std::string& location)
{
    return (m_nInputTagId == 0 ||
            CheckTagTypeChange(m_nInputTagId, kOperandKindAdvMathInput, "Input", change, location)) &&
           (m_nResultTagId == 0 ||
            CheckTagTypeChange(m_nResultTagId, kOperandKindAdvMathResult, "Result", change, location));
}

// The whole-record layout is: 0 length 20, 1 opcode, 2 function, 3 operand type, 4-7 constant, 8-9
// source flag, 10-13 zeros, 14 row, 15 column, 16-17 input tag, 18-19 result tag.
void CLadDrawAdvMathElement::EncodeForPlc(LadderCode& code)
{
    const size_t start = code.size();
    code.push_back(static_cast<uint8_t>(kAdvMathRecordLength));
    code.push_back(kOpcodeAdvMath);
    code.push_back(m_nFunctionCode);
    code.push_back(m_nOperandType);
    // The constant is reversed to high byte first: an image {A0,A1,A2,A3} is written as A3 A2 A1
    // A0. A tag input writes four zeros instead.
    if (IsInputTag())
        code.insert(code.end(), 4, 0x00);
    else  // no sign extension: the constant is a float
        code.insert(code.end(), {m_inputConstant[3], m_inputConstant[2], m_inputConstant[1], m_inputConstant[0]});
    // The flag word is 0000 for a tag and 00FF for a constant; DecodeFromPlc tests only its low
    // byte.
    AppendWordHighFirst(code, IsInputTag() ? 0x0000 : 0x00FF);
    code.insert(code.end(), 4, 0x00);
    code.push_back(static_cast<uint8_t>(m_nRow & 0xFF));
    code.push_back(static_cast<uint8_t>(m_nColumn & 0xFF));
    // A constant input writes tag ID 0 whatever m_nInputTagId holds.
    AppendWordHighFirst(code, IsInputTag() ? m_nInputTagId : 0);
    AppendWordHighFirst(code, m_nResultTagId);
    code.resize(start + kAdvMathRecordLength, 0);
}

bool CLadDrawAdvMathElement::DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset)
{
    // Offsets below are those of the whole record less the two bytes before the function code.
    if (record.size() < kAdvMathRecordLength - 2)
        return false;
    m_nFunctionCode = record[0];
    m_nOperandType = record[1];
    // The 0xFF flag byte at whole offset 9 marks a constant and sets source 0; any other value
    // sets source 1.
    m_nInputSource = record[7] == 0xFF ? 0 : 1;
    // The constant is read back from high-first order into low-first order; a tag input gets a
    // zeroed image.
    m_inputConstant = IsInputTag() ? ValueImage{} : ValueImage{record[5], record[4], record[3], record[2]};
    PlaceDecodedElement(*this, record[12], record[13], rowOffset);
    // The tag ID is read even for a constant, where EncodeForPlc wrote 0.
    m_nInputTagId = WordHighFirst(record, 14);
    m_nResultTagId = WordHighFirst(record, 16);
    return true;
}

void CLadDrawAdvMathElement::AddMonitoredTags()
{
    AddMonitoredTag(m_nInputTagId);
    AddMonitoredTag(m_nResultTagId);
}

bool CLadDrawAdvMathElement::Verify(int& errorCounter, CCompileErrorList& errors)
{
    // The input tag is checked only when the input comes from a tag. The result is always checked,
    // and both checks run even if the first fails.
    const bool ok = !IsInputTag() || AddCompileError("Input Tag", m_nInputTagId, errorCounter, errors);
    return AddCompileError("Advance Math Result Tag", m_nResultTagId, errorCounter, errors) && ok;
}

bool CLadDrawAdvMathElement::AppendTagMenuItems(CLadderMenu* menu)
{
    return AppendFixedOperandMenuItems(menu, {m_nInputTagId, m_nResultTagId});
}

void CLadDrawAdvMathElement::OnOperandMenuCommand(int index)
{
    // Index 1 selects the input and index 2 the result; other indexes do nothing.
    if (index == 1 || index == 2)
        ShowTagCrossReferenceOf(*this, index == 1 ? m_nInputTagId : m_nResultTagId);
}

std::string CLadDrawAdvMathElement::GetTooltipText() const
{
    return NamedTagsTooltip(*this, {{"\nOp Tag: ", m_nInputTagId}, {"\nRes Tag: ", m_nResultTagId}});
}
