/*
 * Implements the two conversion boxes: Data Conversion and Number Format Conversion. Each class
 * routes its tag work (usages, remapping, cross references, monitoring, verification) through
 * TagOperands(), so the source and result pair is listed only once. Storage goes through
 * WriteRecord and ReadRecord, which must handle the same fields in the same order after the base
 * record. The rung image is built by EncodeForPlc and read back by DecodeFromPlc. The two classes
 * differ in where that record starts: Data Conversion decodes from its source type byte, while
 * Number Format Conversion decodes from its length byte.
 */
#include "ladder/elements/ConversionElements.h"

#include <array>

#include "app/AppMessages.h"
#include "ladder/elements/ElementConventions.h"
#include "ladder/elements/TagOperands.h"
#include "ladder/elements/ValueOperand.h"
#include "ladder/model/InstructionKinds.h"
#include "platform/base/File.h"
#include "tags/DataTypes.h"
#include "tags/TagList.h"

namespace {

// Horizontal span of the instruction box, shared by both Draw methods and passed to every text
// call so the labels line up inside the box.
constexpr int kConversionBoxLeft = 80, kConversionBoxRight = 140;
// Counts every byte EncodeForPlc emits, length and opcode included: 1+1+2+6+1+3+3+1+1+1+2+2 = 24.
// DecodeFromPlc receives two fewer bytes, so it checks for 22.
constexpr size_t kConversionRecordLength = 24;
// Also counts length and opcode; DecodeFromPlc sees all 16 bytes.
constexpr size_t kFormatConversionRecordLength = 16;
// Both the source and the result of a format conversion use this one operand kind, unlike Data
// Conversion, whose kinds are fields.
constexpr int kFormatConversionOperandKind = 110;

struct FormatConversionTexts {
    const char* from;
    const char* to;
};
// Indexed by the conversion code 0-3, in the order documented on m_nConversionCode.
constexpr std::array<FormatConversionTexts, 4> kFormatConversionTexts{{
    {"BIN", "GRY"},
    {"GRY", "BIN"},
    {"BIN", "BCD"},
    {"BCD", "BIN"},
}};

// An out-of-range code falls back to entry 2 rather than failing. For example, code 7 is not below
// 4, so it yields "BIN" to "BCD".
const FormatConversionTexts& FormatConversionTextsOf(uint8_t code)
{
    return kFormatConversionTexts[code < kFormatConversionTexts.size() ? code : 2];
}

// The fallback text both GetDebugText methods pass to OperandDebugText alongside the source tag
// ID; it shows the row number and column letter.
std::string ConversionNoTagDebugText(const CDrawObjLad& element)
{
    return FormatString("Open Contact: row= %d, col=%c", element.m_nRow, element.GetColumnLetter());
}

}  // namespace

// The push order 16, 20, 24, 34 must match the index mapping in ValueTextTagTypeForIndex, so both
// functions change together. Items are appended, not replaced.
void FillValueTextTagTypeCombo(CLadderComboContent& combo)
{
    for (const int kind : {16, 20, 24, 34})
        combo.items.push_back(GetObjectTypeName(kind));
    combo.selection = 0;
}

// Any index outside 0-2, negative ones included, maps to 34.
int ValueTextTagTypeForIndex(int index)
{
    switch (index) {
    case 0: return 16;
    case 1: return 20;
    case 2: return 24;
    default: return 34;
    }
}

// ==== data conversion =================================================================

CLadDrawConversion::CLadDrawConversion(int32_t) { m_nKind = kConversionKind; }

void CLadDrawConversion::Draw(plat::Canvas& dc)
{
    const int l = kConversionBoxLeft, r = kConversionBoxRight;
    DrawInstructionBox(dc, l, r, "X=Y", {});
    DrawElementText(dc, l, r, LAD_TEXT_BOX, GetDataTypeSuffix(m_nSourceDataType), 1, 0, 4);
    DrawElementText(dc, l, r, LAD_TEXT_BOX, GetDataTypeSuffix(m_nResultDataType), 1, 0, 8);
    DrawOperandText(dc, l, r, m_nSourceTagId, "Source", 0, 0, 3);
    DrawOperandText(dc, l, r, m_nResultTagId, "Res", 0, 0, 7);
}

bool CLadDrawConversion::OnOpen(CLadderViewBase* view)
{
    return OpenElementSheet(*this, kSheetConversion, "Data Type (x=y) conversion Instruction", view, true);
}

std::unique_ptr<CDrawObjLad> CLadDrawConversion::CopyTo() const
{
    auto copy = std::make_unique<CLadDrawConversion>();
    CopyInto(*copy);
    return copy;
}

// Base fields are copied into any destination; the conversion fields only when the destination
// really is a CLadDrawConversion. With another type, only the base part is copied.
void CLadDrawConversion::CopyInto(CDrawObjLad& destination) const
{
    CopyBaseFieldsTo(destination);
    if (auto* d = dynamic_cast<CLadDrawConversion*>(&destination)) {
        d->m_nDigits = m_nDigits;
        d->m_nDecimalPosition = m_nDecimalPosition;
        d->m_nJustification = m_nJustification;
        d->m_bRound = m_bRound;
        d->m_nResultStringLength = m_nResultStringLength;
        d->m_nSourceDataType = m_nSourceDataType;
        d->m_nSourceTagId = m_nSourceTagId;
        d->m_nResultDataType = m_nResultDataType;
        d->m_nResultTagId = m_nResultTagId;
        d->m_nSourceOperandKind = m_nSourceOperandKind;
        d->m_nResultOperandKind = m_nResultOperandKind;
    }
}

// Holds pointers into this object, so the result must not outlive it. The operand kinds are read
// at call time, so a changed kind field applies from the next call on.
std::array<CTagOperandRef, 2> CLadDrawConversion::TagOperands()
{
    return {{{&m_nSourceTagId, m_nSourceOperandKind, "Source"}, {&m_nResultTagId, m_nResultOperandKind, "Result"}}};
}

void CLadDrawConversion::AddTagUsages()
{
    AddTagOperandUsages(TagOperands());
}

void CLadDrawConversion::RemoveTagUsages()
{
    ReleaseTagOperandUsages(TagOperands());
}

void CLadDrawConversion::ResolveTagUsages()
{
    ResolveTagOperandUsages(TagOperands());
}

void CLadDrawConversion::RemapTagIds()
{
    RemapTagOperandIds(TagOperands());
}

std::string CLadDrawConversion::GetDebugText() const
{
    return OperandDebugText(m_nSourceTagId, ConversionNoTagDebugText(*this));
}

// m_nRecordLength is set before the base write so the header carries this class's size. The &&
// chain stops at the first failed write, leaving the stream partly written. Integers go out as
// their low byte and round as 0 or 1.
bool CLadDrawConversion::WriteRecord(plat::ByteStream& file)
{
    m_nRecordLength = GetStoredSize();
    return CDrawObjLad::WriteRecord(file) && file.WriteByte(static_cast<uint8_t>(m_nDigits & 0xFF)) &&
           file.WriteByte(static_cast<uint8_t>(m_nDecimalPosition & 0xFF)) &&
           file.WriteByte(static_cast<uint8_t>(m_nJustification & 0xFF)) && file.WriteByte(m_bRound != 0 ? 1 : 0) &&
           file.WriteByte(m_nResultStringLength) && WriteStoredWord(file, m_nSourceTagId) &&
           WriteStoredWord(file, m_nResultTagId) && file.WriteByte(static_cast<uint8_t>(m_nSourceDataType & 0xFF)) &&
           file.WriteByte(static_cast<uint8_t>(m_nResultDataType & 0xFF));
}

// The byte options go through locals and are assigned only after every read succeeds. The string
// length and both tag IDs are read straight into members, so a failed read can leave those
// changed.
bool CLadDrawConversion::ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject,
                                    CLadderDocBase* document)
{
    if (!CDrawObjLad::ReadRecord(file, rung, rowObject, document))
        return false;
    uint8_t digits = 0, decimals = 0, justification = 0, round = 0, sourceType = 0, resultType = 0;
    if (!file.ReadByte(digits) || !file.ReadByte(decimals) || !file.ReadByte(justification) ||
        !file.ReadByte(round) || !file.ReadByte(m_nResultStringLength) || !ReadStoredWord(file, m_nSourceTagId) ||
        !ReadStoredWord(file, m_nResultTagId) || !file.ReadByte(sourceType) || !file.ReadByte(resultType))
        return false;
    m_nDigits = digits;
    m_nDecimalPosition = decimals;
    m_nJustification = justification;
    m_bRound = round != 0 ? 1 : 0;
    m_nSourceDataType = sourceType;
    m_nResultDataType = resultType;
    return true;
}

void CLadDrawConversion::ListTagReferences(CTagUsageList& usages, const std::string& screenName)
{
    ListTagOperandReferences(*this, TagOperands(), usages, screenName);
}

bool CLadDrawConversion::CanChangeTagType(CTagTypeChange change, const std::string& location)
{
    return CanChangeTagOperandTypes(*this, TagOperands(), change, location);
}

// Both type bytes take the same m_nDisplayFormat. The six and three zero bytes fill the source and
// result address slots. Row and column are truncated to their low byte, and tag IDs are sent high
// byte first.
void CLadDrawConversion::EncodeForPlc(LadderCode& code)
{
    code.push_back(static_cast<uint8_t>(kConversionRecordLength));
    code.push_back(kOpcodeConversion);
    code.push_back(OperandTypeByte(m_nSourceDataType, m_nDisplayFormat));
    code.push_back(OperandTypeByte(m_nResultDataType, m_nDisplayFormat));
    code.insert(code.end(), 6, 0x00);
    code.push_back(m_nResultStringLength);
    code.insert(code.end(), 3, 0x00);
    for (const int32_t option : {m_nDigits, m_nDecimalPosition, m_nJustification})
        code.push_back(static_cast<uint8_t>(option & 0xFF));
    code.push_back(m_bRound != 0 ? 1 : 0);
    code.push_back(static_cast<uint8_t>(m_nRow & 0xFF));
    code.push_back(static_cast<uint8_t>(m_nColumn & 0xFF));
    AppendWordHighFirst(code, m_nSourceTagId);
    AppendWordHighFirst(code, m_nResultTagId);
}

// Because the record starts two bytes into the image, each offset is two less than in the layout.
// For example, the image's row at 18 is record[16]. Only the low nibble of each type byte gives
// the data type, and the display format is not restored.
bool CLadDrawConversion::DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset)
{
    // Offsets below are those of the whole record less the two bytes before the source type byte.
    if (record.size() < kConversionRecordLength - 2)
        return false;
    m_nSourceDataType = PlcCodeToDataType(record[0] & 0x0F);
    m_nResultDataType = PlcCodeToDataType(record[1] & 0x0F);
    m_nResultStringLength = record[8];
    m_nDigits = record[12];
    m_nDecimalPosition = record[13];
    m_nJustification = record[14];
    m_bRound = record[15] != 0 ? 1 : 0;
    PlaceDecodedElement(*this, record[16], record[17], rowOffset);
    m_nSourceTagId = WordHighFirst(record, 18);
    m_nResultTagId = WordHighFirst(record, 20);
    return true;
}

void CLadDrawConversion::AddMonitoredTags()
{
    AddMonitoredTagOperands(*this, TagOperands());
}

bool CLadDrawConversion::Verify(int& errorCounter, CCompileErrorList& errors)
{
    // The type pairing and the text options are the page's to check.
    return VerifyTagOperands(*this, TagOperands(), errorCounter, errors);
}

// Labels are appended to whatever the combo already holds; the first is selected.
void CLadDrawConversion::FillOperandCombo(CLadderComboContent& combo)
{
    combo.items.insert(combo.items.end(), {"Operator", "Result"});
    combo.selection = 0;
}

bool CLadDrawConversion::AppendTagMenuItems(CLadderMenu* menu)
{
    return AppendFixedOperandMenuItems(menu, {m_nSourceTagId, m_nResultTagId});
}

// Index 2 picks the result; every other index falls back to the source.
void CLadDrawConversion::OnOperandMenuCommand(int index)
{
    ShowTagCrossReferenceOf(*this, index == 2 ? m_nResultTagId : m_nSourceTagId);
}

// NamedTagsTooltip receives a label for each tag: "\nOpr Tag: " for the source and "\nRes Tag: "
// for the result.
std::string CLadDrawConversion::GetTooltipText() const
{
    return NamedTagsTooltip(*this, {{"\nOpr Tag: ", m_nSourceTagId}, {"\nRes Tag: ", m_nResultTagId}});
}

// ==== number format conversion ========================================================

CLadDrawFormatConversion::CLadDrawFormatConversion(int32_t) { m_nKind = kFormatConversionKind; }

// Both texts come from the one table lookup, so an out-of-range code is treated alike for display
// and tooltip.
const char* CLadDrawFormatConversion::FromText() const { return FormatConversionTextsOf(m_nConversionCode).from; }

const char* CLadDrawFormatConversion::ToText() const { return FormatConversionTextsOf(m_nConversionCode).to; }

void CLadDrawFormatConversion::Draw(plat::Canvas& dc)
{
    const int l = kConversionBoxLeft, r = kConversionBoxRight;
    DrawInstructionBox(dc, l, r, "Convert", GetDataTypeSuffix(m_nDataType));
    DrawElementText(dc, l, r, LAD_TEXT_BOX, FromText(), 1, 0, 4);
    DrawElementText(dc, l, r, LAD_TEXT_BOX, ToText(), 1, 0, 8);
    DrawOperandText(dc, l, r, m_nSourceTagId, "From", 0, 0, 3);
    DrawOperandText(dc, l, r, m_nResultTagId, "To", 0, 0, 7);
}

bool CLadDrawFormatConversion::OnOpen(CLadderViewBase* view)
{
    return OpenElementSheet(*this, kSheetFormatConversion, "Number Format Conversion Instruction", view, true);
}

std::unique_ptr<CDrawObjLad> CLadDrawFormatConversion::CopyTo() const
{
    auto copy = std::make_unique<CLadDrawFormatConversion>();
    CopyInto(*copy);
    return copy;
}

void CLadDrawFormatConversion::CopyInto(CDrawObjLad& destination) const
{
    CopyBaseFieldsTo(destination);
    if (auto* d = dynamic_cast<CLadDrawFormatConversion*>(&destination)) {
        d->m_nDataType = m_nDataType;
        d->m_nSourceTagId = m_nSourceTagId;
        d->m_nConversionCode = m_nConversionCode;
        d->m_nResultTagId = m_nResultTagId;
    }
}

std::array<CTagOperandRef, 2> CLadDrawFormatConversion::TagOperands()
{
    return {{{&m_nSourceTagId, kFormatConversionOperandKind, "Source"},
             {&m_nResultTagId, kFormatConversionOperandKind, "Result"}}};
}

void CLadDrawFormatConversion::AddTagUsages()
{
    AddTagOperandUsages(TagOperands());
}

void CLadDrawFormatConversion::RemoveTagUsages()
{
    ReleaseTagOperandUsages(TagOperands());
}

void CLadDrawFormatConversion::ResolveTagUsages()
{
    ResolveTagOperandUsages(TagOperands());
}

void CLadDrawFormatConversion::RemapTagIds()
{
    RemapTagOperandIds(TagOperands());
}

std::string CLadDrawFormatConversion::GetDebugText() const
{
    return OperandDebugText(m_nSourceTagId, ConversionNoTagDebugText(*this));
}

// The data type is written twice, low byte only, matching the two bytes ReadRecord consumes.
bool CLadDrawFormatConversion::WriteRecord(plat::ByteStream& file)
{
    m_nRecordLength = GetStoredSize();
    const auto dataType = static_cast<uint8_t>(m_nDataType & 0xFF);
    return CDrawObjLad::WriteRecord(file) && file.WriteByte(m_nConversionCode) &&
           WriteStoredWord(file, m_nSourceTagId) && WriteStoredWord(file, m_nResultTagId) &&
           file.WriteByte(dataType) && file.WriteByte(dataType);
}

// The second data type byte goes into again and is dropped; only the first sets m_nDataType.
bool CLadDrawFormatConversion::ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject,
                                          CLadderDocBase* document)
{
    if (!CDrawObjLad::ReadRecord(file, rung, rowObject, document))
        return false;
    uint8_t dataType = 0, again = 0;
    if (!file.ReadByte(m_nConversionCode) || !ReadStoredWord(file, m_nSourceTagId) ||
        !ReadStoredWord(file, m_nResultTagId) || !file.ReadByte(dataType) || !file.ReadByte(again))
        return false;
    m_nDataType = dataType;
    return true;
}

void CLadDrawFormatConversion::ListTagReferences(CTagUsageList& usages, const std::string& screenName)
{
    ListTagOperandReferences(*this, TagOperands(), usages, screenName);
}

bool CLadDrawFormatConversion::CanChangeTagType(CTagTypeChange change, const std::string& location)
{
    return CanChangeTagOperandTypes(*this, TagOperands(), change, location);
}

// Layout: length, opcode, code, then six zero address bytes, so row lands at 9, column at 10, tags
// at 11 and 13, and a zero pad at 15. The data type is not encoded.
void CLadDrawFormatConversion::EncodeForPlc(LadderCode& code)
{
    code.insert(code.end(), {static_cast<uint8_t>(kFormatConversionRecordLength), kOpcodeFormatConversion,
                             m_nConversionCode, 0, 0, 0, 0, 0, 0});
    code.push_back(static_cast<uint8_t>(m_nRow & 0xFF));
    code.push_back(static_cast<uint8_t>(m_nColumn & 0xFF));
    AppendWordHighFirst(code, m_nSourceTagId);
    AppendWordHighFirst(code, m_nResultTagId);
    code.push_back(0x00);
}

// This record includes the length byte, so the offsets match the image directly. m_nDataType keeps
// its current value, because the image has no field for it.
bool CLadDrawFormatConversion::DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset)
{
    if (record.size() < kFormatConversionRecordLength)
        return false;
    m_nConversionCode = record[2];
    m_nSourceTagId = WordHighFirst(record, 11);
    m_nResultTagId = WordHighFirst(record, 13);
    PlaceDecodedElement(*this, record[9], record[10], rowOffset);
    return true;
}

void CLadDrawFormatConversion::AddMonitoredTags()
{
    AddMonitoredTagOperands(*this, TagOperands());
}

bool CLadDrawFormatConversion::Verify(int& errorCounter, CCompileErrorList& errors)
{
    return VerifyTagOperands(*this, TagOperands(), errorCounter, errors);
}

void CLadDrawFormatConversion::FillOperandCombo(CLadderComboContent& combo)
{
    combo.items.insert(combo.items.end(), {"Operator", "Result"});
    combo.selection = 0;
}

bool CLadDrawFormatConversion::AppendTagMenuItems(CLadderMenu* menu)
{
    return AppendFixedOperandMenuItems(menu, {m_nSourceTagId, m_nResultTagId});
}

void CLadDrawFormatConversion::OnOperandMenuCommand(int index)
{
    ShowTagCrossReferenceOf(*this, index == 2 ? m_nResultTagId : m_nSourceTagId);
}

// Only tags found in the project add a line; if neither is found the tooltip is empty. Otherwise
// the element name leads. For example, code 2 with a found source gives "\nBIN tag:" plus the
// tag's name.
std::string CLadDrawFormatConversion::GetTooltipText() const
{
    std::string lines;
    if (const CTagList* source = FindProjectTag(m_nSourceTagId))
        lines += std::string("\n") + FromText() + " tag:" + source->m_strName;
    if (const CTagList* result = FindProjectTag(m_nResultTagId))
        lines += std::string("\n") + ToText() + " tag:" + result->m_strName;
    return lines.empty() ? std::string() : GetName() + lines;
}
