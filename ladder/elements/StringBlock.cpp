/*
 * Holds the four two-operand box instructions Move Block, String Move, String Compare and String
 * Length in one class, with a per-kind table that supplies each kind's title, captions, tooltips,
 * PLC sub-code and second operand kind. The constructor turns any kind that is not in the table
 * into Move Block, and IsMoveBlock then decides the data type, operand kinds, combo contents and
 * rung image layout. TagOperands exposes both tag IDs to the shared tag helpers, so usages,
 * remapping, references, verification and monitoring all go through the same two-entry list.
 * WriteRecord and ReadRecord handle the fixed 8-byte stored part, while EncodeForPlc and
 * DecodeFromPlc build and read the 24-byte Move Block image or the 20-byte string image.
 */
#include "ladder/elements/StringBlock.h"

#include <array>

#include "ladder/elements/ElementConventions.h"
#include "ladder/elements/MoveElements.h"
#include "ladder/elements/TagOperands.h"
#include "ladder/elements/ValueOperand.h"
#include "ladder/model/InstructionKinds.h"
#include "platform/base/File.h"
#include "tags/DataTypes.h"
#include "tags/TagList.h"

namespace {

// Horizontal edges of the box, passed to every drawing helper in Draw.
constexpr int kStringBoxLeft = 80, kStringBoxRight = 140;
// Byte counts of the rung images: EncodeForPlc pads to them, and DecodeFromPlc takes them, less
// the bytes before the span, as the least it accepts.
constexpr size_t kStringRecordLength = 20;
constexpr size_t kMoveBlockRecordLength = 24;

// Everything that differs between the four kinds apart from the first operand's kind and data
// type, which follow IsMoveBlock.
struct StringBlockKindInfo {
    int32_t kind;
    const char* title;
    uint8_t subCode;
    const char* caption1;
    const char* caption2;
    const char* tooltip1;
    const char* tooltip2;
    int operand2Kind;
};
// The first entry, Move Block, also serves as the fallback for unknown kinds, so it must stay
// first.
constexpr std::array<StringBlockKindInfo, 4> kStringBlockKinds{{
    {28, "MOV BLK", 1, "Src", "Dest", "\nSrc Tag: ", "\nDest Tag: ", 91},
    {36, "STR MOV", 0, "Src", "Dest", "\nSrc Tag: ", "\nDest Tag: ", 27},
    {37, "STR COMP", 1, "Src1", "Src2", "\nSrc1 Tag: ", "\nSrc2 Tag: ", 27},
    {38, "STR LEN", 2, "Str", "Len", "\nStr Tag: ", "\nLen Tag: ", 95},
}};

// Linear search by kind; with four entries this is cheap enough to run on every draw and tooltip.
const StringBlockKindInfo& StringBlockInfoOf(int32_t kind)
{
    for (const StringBlockKindInfo& info : kStringBlockKinds)
        if (info.kind == kind)
            return info;
    // An unknown kind, such as 99, gets the Move Block entry.
    return kStringBlockKinds[0];
}

}  // namespace

CLadDrawStringBlock::CLadDrawStringBlock(int32_t kind)
{
    // Taking the kind from the table rather than the argument keeps m_nKind one of the four, so
    // later lookups always find a real entry.
    m_nKind = StringBlockInfoOf(kind).kind;
    Init();
}

void CLadDrawStringBlock::Init()
{
    // Move Block defaults to a 16-bit unsigned type and operand kinds 90/91; the string kinds use
    // ASCII strings and operand 1 kind 26, with operand 2 kind 27 or 95 from the table.
    m_nDataType = IsMoveBlock() ? UNSIGNED_INT_16 : ASCII_STRING;
    m_nDisplayFormat = 0;
    m_nOperand1TagId = 0;
    m_nOperand2TagId = 0;
    m_nOperand1Kind = IsMoveBlock() ? 90 : 26;
    m_nOperand2Kind = StringBlockInfoOf(m_nKind).operand2Kind;
    m_nCount = 1;
}

void CLadDrawStringBlock::Draw(plat::Canvas& dc)
{
    const StringBlockKindInfo& info = StringBlockInfoOf(m_nKind);
    const int l = kStringBoxLeft, r = kStringBoxRight;
    // The title comes from the table and the suffix from the current data type, so changing
    // m_nDataType changes the drawn label.
    DrawInstructionBox(dc, l, r, info.title, GetDataTypeSuffix(m_nDataType));
    DrawOperandText(dc, l, r, m_nOperand1TagId, info.caption1, 0, 0, 3);
    // The second operand's texts start one line below its caption.
    DrawElementText(dc, l, r, LAD_TEXT_BOX, std::string("-") + info.caption2, 1, 0, 7);
    DrawOperandText(dc, l, r, m_nOperand2TagId, {}, 0, 0, 8);
}

bool CLadDrawStringBlock::OnOpen(CLadderViewBase* view)
{
    return OpenElementSheet(*this, kSheetStringBlock, GetName() + " Instruction", view, true);
}

std::unique_ptr<CDrawObjLad> CLadDrawStringBlock::CopyTo() const
{
    // Building with the same kind runs Init first; CopyInto then overwrites every field Init set.
    auto copy = std::make_unique<CLadDrawStringBlock>(m_nKind);
    CopyInto(*copy);
    return copy;
}

void CLadDrawStringBlock::CopyInto(CDrawObjLad& destination) const
{
    CopyBaseFieldsTo(destination);
    // A destination of another class receives only the base fields.
    if (auto* d = dynamic_cast<CLadDrawStringBlock*>(&destination)) {
        d->m_nDataType = m_nDataType;
        d->m_nDisplayFormat = m_nDisplayFormat;
        d->m_nOperand1TagId = m_nOperand1TagId;
        d->m_nOperand2TagId = m_nOperand2TagId;
        d->m_nOperand1Kind = m_nOperand1Kind;
        d->m_nOperand2Kind = m_nOperand2Kind;
        d->m_nCount = m_nCount;
    }
}

std::array<CTagOperandRef, 2> CLadDrawStringBlock::TagOperands()
{
    // The pointers reach into this object, so the array must not outlive it; the order Source then
    // Result is also the order the tag helpers report.
    return {{{&m_nOperand1TagId, m_nOperand1Kind, "Source"}, {&m_nOperand2TagId, m_nOperand2Kind, "Result"}}};
}

void CLadDrawStringBlock::AddTagUsages()
{
    AddTagOperandUsages(TagOperands());
}

void CLadDrawStringBlock::RemoveTagUsages()
{
    ReleaseTagOperandUsages(TagOperands());
}

void CLadDrawStringBlock::ResolveTagUsages()
{
    ResolveTagOperandUsages(TagOperands());
}

void CLadDrawStringBlock::RemapTagIds()
{
    RemapTagOperandIds(TagOperands());
}

std::string CLadDrawStringBlock::GetDebugText() const
{
    // Shows the first operand's tag name when that tag exists in the project, otherwise the base
    // text.
    if (const CTagList* tag = FindProjectTag(m_nOperand1TagId))
        return tag->m_strName;
    return CDrawObjLad::GetDebugText();
}

bool CLadDrawStringBlock::WriteRecord(plat::ByteStream& file)
{
    // The stored size is fixed at base plus 8, and it is set before the base record is written so
    // that the length field always matches.
    m_nRecordLength = GetStoredSize();
    // Data type and display format are kept as one byte each, so only values 0 to 255 survive a
    // save.
    return CDrawObjLad::WriteRecord(file) && file.WriteByte(static_cast<uint8_t>(m_nDataType & 0xFF)) &&
           file.WriteByte(static_cast<uint8_t>(m_nDisplayFormat & 0xFF)) && WriteStoredWord(file, m_nOperand1TagId) &&
           WriteStoredWord(file, m_nOperand2TagId) && WriteStoredWord(file, static_cast<uint32_t>(m_nCount));
}

bool CLadDrawStringBlock::ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject,
                                     CLadderDocBase* document)
{
    if (!CDrawObjLad::ReadRecord(file, rung, rowObject, document))
        return false;
    // The one-byte fields are read into locals and widened afterwards, because the members are
    // 32-bit.
    uint8_t dataType = 0, displayFormat = 0;
    uint32_t count = 0;
    if (!file.ReadByte(dataType) || !file.ReadByte(displayFormat) || !ReadStoredWord(file, m_nOperand1TagId) ||
        !ReadStoredWord(file, m_nOperand2TagId) || !ReadStoredWord(file, count))
        return false;
    m_nDataType = dataType;
    m_nDisplayFormat = displayFormat;
    m_nCount = static_cast<int32_t>(count);
    return true;
}

void CLadDrawStringBlock::ListTagReferences(CTagUsageList& usages, const std::string& screenName)
{
    ListTagOperandReferences(*this, TagOperands(), usages, screenName);
}

bool CLadDrawStringBlock::CanChangeTagType(CTagTypeChange change, const std::string& location)
{
    return CanChangeTagOperandTypes(*this, TagOperands(), change, location);
}

void CLadDrawStringBlock::EncodeForPlc(LadderCode& code)
{
    const size_t start = code.size();
    if (IsMoveBlock()) {
        // Move Block bytes 0-3: length 24, move opcode, sub-code 1 and the packed type/format
        // byte.
        code.insert(code.end(), {static_cast<uint8_t>(kMoveBlockRecordLength), kOpcodeMove, 0x01,
                                 OperandTypeByte(m_nDataType, m_nDisplayFormat)});
        // Ten zero bytes fill positions 4-13, so the count lands at 14.
        code.insert(code.end(), 10, 0x00);
    } else {
        // String kinds: length 20, opcode 29, then the sub-code as two bytes at 2-3 (STR LEN
        // writes 00 02).
        code.push_back(static_cast<uint8_t>(kStringRecordLength));
        code.push_back(kOpcodeString);
        AppendWordHighFirst(code, StringBlockInfoOf(m_nKind).subCode);
        // Eight zero bytes fill 4-11, so the count lands at 12.
        code.insert(code.end(), 8, 0x00);
    }
    AppendWordHighFirst(code, static_cast<uint32_t>(m_nCount));
    // Row and column keep only their low byte, so positions above 255 wrap.
    code.push_back(static_cast<uint8_t>(m_nRow & 0xFF));
    code.push_back(static_cast<uint8_t>(m_nColumn & 0xFF));
    AppendWordHighFirst(code, m_nOperand1TagId);
    AppendWordHighFirst(code, m_nOperand2TagId);
    // Move Block ends at byte 22 and is padded to 24 with two zeros, while the string image is
    // already exactly 20.
    code.resize(start + (IsMoveBlock() ? kMoveBlockRecordLength : kStringRecordLength), 0);
}

bool CLadDrawStringBlock::DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset)
{
    // Move Block is handed the record from byte 3, the string kinds from byte
    // 4; the count follows the zero bytes in both.
    const size_t skipped = IsMoveBlock() ? 3 : 4;
    // The span starts after the skipped bytes, so Move Block needs at least 21 bytes and the
    // string kinds 16.
    const size_t length = IsMoveBlock() ? kMoveBlockRecordLength : kStringRecordLength;
    if (record.size() < length - skipped)
        return false;
    if (IsMoveBlock()) {
        // The type byte carries the PLC data type code in its low nibble and the display format
        // code in its high nibble.
        m_nDataType = PlcCodeToDataType(record[0] & 0x0F);
        m_nDisplayFormat = PlcCodeToDisplayFormat(static_cast<uint8_t>(record[0] >> 4), m_nDataType);
    }
    // Move Block: 14 - 3 = 11, so record[11] is image byte 14; string kinds: 12 - 4 = 8. Count,
    // row, column and both tags follow at the same relative offsets in both layouts.
    const size_t at = (IsMoveBlock() ? 14 : 12) - skipped;
    m_nCount = WordHighFirst(record, at);
    m_nOperand1TagId = WordHighFirst(record, at + 4);
    m_nOperand2TagId = WordHighFirst(record, at + 6);
    // Row and column sit between the count and the tag IDs, at offsets +2 and +3.
    PlaceDecodedElement(*this, record[at + 2], record[at + 3], rowOffset);
    return true;
}

void CLadDrawStringBlock::AddMonitoredTags()
{
    AddMonitoredTagOperands(*this, TagOperands());
}

bool CLadDrawStringBlock::Verify(int& errorCounter, CCompileErrorList& errors)
{
    return VerifyTagOperands(*this, TagOperands(), errorCounter, errors);
}

void CLadDrawStringBlock::FillOperandCombo(CLadderComboContent& combo)
{
    if (IsMoveBlock())
        combo.items.insert(combo.items.end(), {"Operator", "Result"});
    else
        combo.items.insert(combo.items.end(), {"Source", "Destination"});
    combo.selection = 0;
}

void CLadDrawStringBlock::FillTagTypeCombo(CLadderComboContent& combo)
{
    if (IsMoveBlock()) {
        FillNumericTagTypeCombo(combo);
        return;
    }
    // String kinds offer only object types 24 and 34, in the order GetTagTypeForIndex maps back.
    for (const int kind : {24, 34})
        combo.items.push_back(GetObjectTypeName(kind));
    combo.selection = 0;
}

int CLadDrawStringBlock::GetTagTypeForIndex(int index) const
{
    if (IsMoveBlock())
        return NumericTagTypeForIndex(index);
    // Any index other than 0, including an out-of-range one, maps to 34.
    return index == 0 ? 24 : 34;
}

bool CLadDrawStringBlock::AppendTagMenuItems(CLadderMenu* menu)
{
    return AppendFixedOperandMenuItems(menu, {m_nOperand1TagId, m_nOperand2TagId});
}

void CLadDrawStringBlock::OnOperandMenuCommand(int index)
{
    // Index 2 selects the second operand; every other index selects the first.
    ShowTagCrossReferenceOf(*this, index == 2 ? m_nOperand2TagId : m_nOperand1TagId);
}

std::string CLadDrawStringBlock::GetTooltipText() const
{
    const StringBlockKindInfo& info = StringBlockInfoOf(m_nKind);
    return NamedTagsTooltip(*this, {{info.tooltip1, m_nOperand1TagId}, {info.tooltip2, m_nOperand2TagId}});
}
