/*
 * Implements three families of move elements, each with a stored record after the base record and
 * a high-byte-first rung image. NOT, Absolute, Move Data and Block Fill share one class whose
 * opcode, sub-code, operand kinds and default data type come from a table row chosen by kind. Move
 * bit copies bits between discretes and a register; its direction comes from the opcode when
 * decoded and is worked out from the project tags when read from a file. Move constant data
 * carries a table of constants for one destination tag, its rung image sized by the count and
 * rounded up to 4 bytes. Every class routes tag usage, cross references, type-change checks,
 * monitoring and verification through one TagOperands array, rebuilt on each call so it reflects
 * the current operands.
 */
#include "ladder/elements/MoveElements.h"

#include <algorithm>
#include <array>

#include "app/AppMessages.h"
#include "ladder/elements/ElementConventions.h"
#include "ladder/elements/TagOperands.h"
#include "ladder/model/InstructionKinds.h"
#include "ladder/model/Rung.h"
#include "platform/base/File.h"
#include "platform/gfx/Canvas.h"
#include "tags/DataTypes.h"
#include "tags/TagList.h"

namespace {

// Left and right edges of the drawn box for the NOT/ABS/move and move bit elements.
constexpr int kMoveBoxLeft = 80, kMoveBoxRight = 140;
constexpr int kMoveConstBoxLeft = 80, kMoveConstBoxRight = 120;
// NOT and ABS rung images are 20 bytes; Move Data and Block Fill take 24 because they add a count
// word.
constexpr size_t kNotAbsRecordLength = 20;
constexpr size_t kMoveDataRecordLength = 24;
constexpr size_t kMoveBitRecordLength = 16;

// One row per kind handled by CLadDrawNotAbsMove: title, opcode, sub-code, source and result
// operand kinds, and the data type a new element starts with.
struct NotAbsMoveKindInfo {
    int32_t kind;
    const char* title;
    uint8_t opcode;
    uint8_t subCode;
    int sourceKind, resultKind;
    int32_t dataType;
};
// Move Data and Block Fill share the move opcode and differ only by sub-code, 0 and 2.
constexpr std::array<NotAbsMoveKindInfo, 4> kNotAbsMoveKinds{{
    {9, "NOT", kOpcodeNot, 1, 99, 100, UNSIGNED_INT_16},
    {26, "ABS", kOpcodeAbsolute, 1, 92, 93, SIGNED_INT_16},
    {27, "MOV DATA", kOpcodeMove, 0, 90, 91, UNSIGNED_INT_16},
    {29, "BLK FILL", kOpcodeMove, 2, 90, 91, UNSIGNED_INT_16},
}};

// Returns null for a kind not in the four rows.
const NotAbsMoveKindInfo* NotAbsMoveInfoOf(int32_t kind)
{
    for (const NotAbsMoveKindInfo& info : kNotAbsMoveKinds)
        if (info.kind == kind)
            return &info;
    return nullptr;
}

}  // namespace

// ==== NOT, Absolute, Move Data, Block Fill ============================================

CLadDrawNotAbsMove::CLadDrawNotAbsMove(int32_t kind)
{
    // A kind not in the table becomes Move Data (27), so Init always finds a row to read from.
    m_nKind = NotAbsMoveInfoOf(kind) != nullptr ? kind : 27;
    Init();
}

// Resets every field to the row's defaults: an empty source, no result tag and a count of 1.
void CLadDrawNotAbsMove::Init()
{
    const NotAbsMoveKindInfo* info = NotAbsMoveInfoOf(m_nKind);
    m_nDataType = info->dataType;
    m_nDisplayFormat = 0;
    m_source = {};
    m_nResultTagId = 0;
    m_nSourceOperandKind = info->sourceKind;
    m_nResultOperandKind = info->resultKind;
    m_nCount = 1;
}

void CLadDrawNotAbsMove::Draw(plat::Canvas& dc)
{
    const NotAbsMoveKindInfo* info = NotAbsMoveInfoOf(m_nKind);
    // A kind outside the table would draw an empty title rather than dereference a null row.
    DrawInstructionBox(dc, kMoveBoxLeft, kMoveBoxRight, info != nullptr ? info->title : "",
                       GetDataTypeSuffix(m_nDataType));
    DrawValueOperand(*this, dc, kMoveBoxLeft, kMoveBoxRight, m_source, m_nDataType, m_nDisplayFormat, "Src", 0, 3);
    DrawOperandText(dc, kMoveBoxLeft, kMoveBoxRight, m_nResultTagId, "Dest", 0, 0, 7);
}

bool CLadDrawNotAbsMove::OnOpen(CLadderViewBase* view)
{
    return OpenElementSheet(*this, kSheetNotAbsMove, GetName() + " Instruction", view, true);
}

std::unique_ptr<CDrawObjLad> CLadDrawNotAbsMove::CopyTo() const
{
    // The copy is built with the same kind so its table-driven defaults match before CopyInto
    // overwrites them.
    auto copy = std::make_unique<CLadDrawNotAbsMove>(m_nKind);
    CopyInto(*copy);
    return copy;
}

void CLadDrawNotAbsMove::CopyInto(CDrawObjLad& destination) const
{
    CopyBaseFieldsTo(destination);
    if (auto* d = dynamic_cast<CLadDrawNotAbsMove*>(&destination)) {
        d->m_nDataType = m_nDataType;
        d->m_nDisplayFormat = m_nDisplayFormat;
        d->m_source = m_source;
        d->m_nResultTagId = m_nResultTagId;
        d->m_nSourceOperandKind = m_nSourceOperandKind;
        d->m_nResultOperandKind = m_nResultOperandKind;
        d->m_nCount = m_nCount;
    }
}

// A constant source gives a null pointer entry, so only a tag source takes part in tag
// bookkeeping; the result tag is always listed.
std::array<CTagOperandRef, 2> CLadDrawNotAbsMove::TagOperands()
{
    return {{{m_source.IsTag() ? &m_source.tagId : nullptr, m_nSourceOperandKind, "Source"},
             {&m_nResultTagId, m_nResultOperandKind, "Result"}}};
}

void CLadDrawNotAbsMove::AddTagUsages()
{
    AddTagOperandUsages(TagOperands());
}

void CLadDrawNotAbsMove::RemoveTagUsages()
{
    ReleaseTagOperandUsages(TagOperands());
}

void CLadDrawNotAbsMove::ResolveTagUsages()
{
    ResolveTagOperandUsages(TagOperands());
}

void CLadDrawNotAbsMove::RemapTagIds()
{
    RemapTagOperandIds(TagOperands());
}

std::string CLadDrawNotAbsMove::GetDebugText() const
{
    // The debug line describes the source tag, followed by the element's row and column letter.
    return OperandDebugText(m_source.tagId, FormatString("Open Contact: row= %d, col=%c", m_nRow, GetColumnLetter()));
}

bool CLadDrawNotAbsMove::WriteRecord(plat::ByteStream& file)
{
    m_nRecordLength = GetStoredSize();
    // The class part holds type byte, format byte, the source operand in the data type's size, the
    // result tag and the count; the count is written for all four kinds.
    return CDrawObjLad::WriteRecord(file) && file.WriteByte(static_cast<uint8_t>(m_nDataType & 0xFF)) &&
           file.WriteByte(static_cast<uint8_t>(m_nDisplayFormat & 0xFF)) &&
           WriteValueOperand(file, m_nDataType, m_source) && WriteStoredWord(file, m_nResultTagId) &&
           WriteStoredWord(file, static_cast<uint32_t>(m_nCount));
}

bool CLadDrawNotAbsMove::ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject,
                                    CLadderDocBase* document)
{
    if (!CDrawObjLad::ReadRecord(file, rung, rowObject, document))
        return false;
    uint8_t dataType = 0, displayFormat = 0;
    if (!file.ReadByte(dataType) || !file.ReadByte(displayFormat))
        return false;
    // The data type must be set before ReadValueOperand, because the operand's constant size
    // depends on it.
    m_nDataType = dataType;
    m_nDisplayFormat = displayFormat;
    uint32_t count = 0;
    if (!ReadValueOperand(file, m_nDataType, m_source) || !ReadStoredWord(file, m_nResultTagId) ||
        !ReadStoredWord(file, count))
        return false;
    m_nCount = static_cast<int32_t>(count);
    return true;
}

void CLadDrawNotAbsMove::ListTagReferences(CTagUsageList& usages, const std::string& screenName)
{
    ListTagOperandReferences(*this, TagOperands(), usages, screenName);
}

bool CLadDrawNotAbsMove::CanChangeTagType(CTagTypeChange change, const std::string& location)
{
    return CanChangeTagOperandTypes(*this, TagOperands(), change, location);
}

void CLadDrawNotAbsMove::EncodeForPlc(LadderCode& code)
{
    const NotAbsMoveKindInfo* info = NotAbsMoveInfoOf(m_nKind);
    // Whole image layout: 0 length, 1 opcode, 2 sub-code, 3 type byte, 4-7 constant, 8-9 source
    // word, 10-13 zero. Moves then add the count at 14-15. Row and column follow (14-15 or 16-17),
    // then the source and result tags.
    const size_t length = IsMove() ? kMoveDataRecordLength : kNotAbsRecordLength;
    const size_t start = code.size();
    code.push_back(static_cast<uint8_t>(length));
    code.push_back(info != nullptr ? info->opcode : 0);
    code.push_back(info != nullptr ? info->subCode : 0);
    code.push_back(OperandTypeByte(m_nDataType, m_nDisplayFormat));
    AppendConstantField(code, m_nDataType, m_source);
    AppendSourceWord(code, m_source);
    // Four zero bytes fill 10-13 of the image, where a result value would sit.
    code.insert(code.end(), 4, 0x00);
    if (IsMove())
        AppendWordHighFirst(code, static_cast<uint32_t>(m_nCount));
    AppendRowColumnBytes(code, *this);
    // A constant source sends tag ID 0 here.
    AppendWordHighFirst(code, m_source.TagIdIfTag());
    AppendWordHighFirst(code, m_nResultTagId);
    // Pads the image with zeros to its full length: a move ends with its result tag at 20-21, and
    // the resize adds two zero bytes to reach 24.
    code.resize(start + length, 0);
}

bool CLadDrawNotAbsMove::DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset)
{
    // Offsets below are those of the whole record less the three bytes before the type byte.
    const size_t length = IsMove() ? kMoveDataRecordLength : kNotAbsRecordLength;
    // The record starts at the type byte, so a NOT/ABS needs 17 bytes and a move 21; every read
    // below stays inside those sizes.
    if (record.size() < length - 3)
        return false;
    // The type byte carries the PLC data type code in its low nibble and the display format in its
    // high nibble.
    m_nDataType = PlcCodeToDataType(record[0] & 0x0F);
    m_nDisplayFormat = PlcCodeToDisplayFormat(static_cast<uint8_t>(record[0] >> 4), m_nDataType);
    // The kind, and so IsMove, must already be set by the caller; the opcode and sub-code are not
    // read here.
    const size_t at = IsMove() ? 13 : 11;  // the row byte
    if (IsMove())
        m_nCount = WordHighFirst(record, 11);
    // Relative offset 5 is the source word (whole offset 8), offset 1 the constant (whole offset
    // 4), and at + 2 the source tag just after row and column.
    m_source = DecodeValueOperand(record, 5, 1, at + 2, m_nDataType);
    m_nResultTagId = WordHighFirst(record, at + 4);
    PlaceDecodedElement(*this, record[at], record[at + 1], rowOffset);
    return true;
}

void CLadDrawNotAbsMove::AddMonitoredTags()
{
    AddMonitoredTagOperands(*this, TagOperands());
}

bool CLadDrawNotAbsMove::Verify(int& errorCounter, CCompileErrorList& errors)
{
    return VerifyTagOperands(*this, TagOperands(), errorCounter, errors);
}

void CLadDrawNotAbsMove::FillOperandCombo(CLadderComboContent& combo)
{
    // Two entries, matching the source and result order of TagOperands.
    combo.items.insert(combo.items.end(), {"Operator", "Result"});
    combo.selection = 0;
}

bool CLadDrawNotAbsMove::AppendTagMenuItems(CLadderMenu* menu)
{
    return AppendFixedOperandMenuItems(menu, {m_source.TagIdIfTag(), m_nResultTagId});
}

void CLadDrawNotAbsMove::OnOperandMenuCommand(int index)
{
    // Index 2 picks the result tag; any other index falls back to the source, which gives 0 for a
    // constant source.
    ShowTagCrossReferenceOf(*this, index == 2 ? m_nResultTagId : m_source.TagIdIfTag());
}

std::string CLadDrawNotAbsMove::GetTooltipText() const
{
    return NamedTagsTooltip(*this, {{"\nSrc Tag: ", m_source.TagIdIfTag()}, {"\nDest Tag: ", m_nResultTagId}});
}

// ==== move bit ========================================================================

CLadDrawMoveBitElement::CLadDrawMoveBitElement(int32_t) { m_nKind = kMoveBitKind; }

// Returns 1 when bits go from discretes to a register. A discrete source gives 1, another source
// type 0. Without a source tag, a discrete destination gives 0 and a register destination 1. With
// neither tag found, the result is 0.
uint8_t CLadDrawMoveBitElement::DirectionFromTags() const
{
    if (const CTagList* source = FindProjectTag(m_nSourceTagId))
        return source->m_nDataType == DISCRETE ? 1 : 0;
    // Without its source the element still knows its direction by the
    // destination, so a deleted source tag does not turn the move around.
    if (const CTagList* destination = FindProjectTag(m_nDestinationTagId))
        return destination->m_nDataType == DISCRETE ? 0 : 1;
    return 0;
}

void CLadDrawMoveBitElement::Draw(plat::Canvas& dc)
{
    // The subtitle shows the direction: "Bit>Reg" when discretes feed a register.
    DrawInstructionBox(dc, kMoveBoxLeft, kMoveBoxRight, "MOV BIT", IsDiscretesToRegister() ? "Bit>Reg" : "Reg>Bit");
    const int h = kElementTextHeight;
    // Band positions come from the element text height: "N-" sits inside the box and the bit count
    // just right of it.
    DrawElementBand(*this, dc, LAD_TEXT_BOX, "N-", kMoveBoxLeft + 2, kMoveBoxRight - 3, 9 * h - 30, 10 * h - 30, 2);
    DrawElementBand(*this, dc, LAD_TEXT_TAG_NAME, FormatString("%d", m_nNumberOfBits), kMoveBoxRight + 1, 160,
                 8 * h - 22, 9 * h - 22, 0);
    DrawOperandText(dc, kMoveBoxLeft, kMoveBoxRight, m_nSourceTagId, "Src", 0, 0, 3);
    DrawOperandText(dc, kMoveBoxLeft, kMoveBoxRight, m_nDestinationTagId, "Dest", 0, 0, 7);
}

bool CLadDrawMoveBitElement::OnOpen(CLadderViewBase* view)
{
    return OpenElementSheet(*this, kSheetMoveBit, GetName() + " Instruction", view, true);
}

std::unique_ptr<CDrawObjLad> CLadDrawMoveBitElement::CopyTo() const
{
    auto copy = std::make_unique<CLadDrawMoveBitElement>();
    CopyInto(*copy);
    return copy;
}

void CLadDrawMoveBitElement::CopyInto(CDrawObjLad& destination) const
{
    CopyBaseFieldsTo(destination);
    if (auto* d = dynamic_cast<CLadDrawMoveBitElement*>(&destination)) {
        d->m_nNumberOfBits = m_nNumberOfBits;
        d->m_nStartBit = m_nStartBit;
        d->m_nSourceTagId = m_nSourceTagId;
        d->m_nDestinationTagId = m_nDestinationTagId;
        // The direction is copied rather than recomputed, so the copy matches even when its tags
        // cannot be found.
        d->m_bDirection = m_bDirection;
    }
}

// The operand kinds come from the direction accessors and are recomputed on each call, so they
// follow a change of direction.
std::array<CTagOperandRef, 2> CLadDrawMoveBitElement::TagOperands()
{
    return {{{&m_nSourceTagId, SourceOperandKind(), "Source"},
             {&m_nDestinationTagId, DestinationOperandKind(), "Result"}}};
}

void CLadDrawMoveBitElement::AddTagUsages()
{
    AddTagOperandUsages(TagOperands());
}

void CLadDrawMoveBitElement::RemoveTagUsages()
{
    ReleaseTagOperandUsages(TagOperands());
}

void CLadDrawMoveBitElement::ResolveTagUsages()
{
    ResolveTagOperandUsages(TagOperands());
}

void CLadDrawMoveBitElement::RemapTagIds()
{
    RemapTagOperandIds(TagOperands());
}

std::string CLadDrawMoveBitElement::GetDebugText() const
{
    return OperandDebugText(m_nSourceTagId, FormatString("Open Contact: row= %d, col=%c", m_nRow, GetColumnLetter()));
}

bool CLadDrawMoveBitElement::WriteRecord(plat::ByteStream& file)
{
    m_nRecordLength = GetStoredSize();
    // The class part holds bit count, start bit, source tag and destination tag; the direction is
    // not stored.
    return CDrawObjLad::WriteRecord(file) && file.WriteByte(static_cast<uint8_t>(m_nNumberOfBits & 0xFF)) &&
           file.WriteByte(static_cast<uint8_t>(m_nStartBit & 0xFF)) && WriteStoredWord(file, m_nSourceTagId) &&
           WriteStoredWord(file, m_nDestinationTagId);
}

bool CLadDrawMoveBitElement::ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject,
                                        CLadderDocBase* document)
{
    if (!CDrawObjLad::ReadRecord(file, rung, rowObject, document))
        return false;
    uint8_t bits = 0, start = 0;
    if (!file.ReadByte(bits) || !file.ReadByte(start) || !ReadStoredWord(file, m_nSourceTagId) ||
        !ReadStoredWord(file, m_nDestinationTagId))
        return false;
    m_nNumberOfBits = bits;
    m_nStartBit = start;
    // The direction is recovered from the tags, so FindProjectTag must already see the project's
    // tags; otherwise both lookups fail and the direction falls back to 0.
    m_bDirection = DirectionFromTags();
    return true;
}

void CLadDrawMoveBitElement::ListTagReferences(CTagUsageList& usages, const std::string& screenName)
{
    ListTagOperandReferences(*this, TagOperands(), usages, screenName);
}

bool CLadDrawMoveBitElement::CanChangeTagType(CTagTypeChange change, const std::string& location)
{
    return CanChangeTagOperandTypes(*this, TagOperands(), change, location);
}

void CLadDrawMoveBitElement::EncodeForPlc(LadderCode& code)
{
    // Layout: 0 length 16, 1 opcode chosen by direction, 2-7 zero, 8 bit count, 9 start bit, 10-11
    // row and column, 12-13 source tag, 14-15 destination tag.
    code.push_back(static_cast<uint8_t>(kMoveBitRecordLength));
    code.push_back(IsDiscretesToRegister() ? kOpcodeMoveBitToRegister : kOpcodeMoveBitToDiscretes);
    code.insert(code.end(), 6, 0x00);
    // Bit count and start bit are each cut to their low byte.
    code.push_back(static_cast<uint8_t>(m_nNumberOfBits & 0xFF));
    code.push_back(static_cast<uint8_t>(m_nStartBit & 0xFF));
    AppendRowColumnBytes(code, *this);
    AppendWordHighFirst(code, m_nSourceTagId);
    AppendWordHighFirst(code, m_nDestinationTagId);
}

bool CLadDrawMoveBitElement::DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset)
{
    // This record starts at its length byte, so the offsets read below match the encoded layout
    // exactly.
    if (record.size() < kMoveBitRecordLength)
        return false;
    // Here the direction comes from the opcode, not from the tags: any opcode other than the
    // bit-to-register one counts as register to bits.
    m_bDirection = record[1] == kOpcodeMoveBitToRegister ? 1 : 0;
    m_nNumberOfBits = record[8];
    m_nStartBit = record[9];
    m_nSourceTagId = WordHighFirst(record, 12);
    m_nDestinationTagId = WordHighFirst(record, 14);
    PlaceDecodedElement(*this, record[10], record[11], rowOffset);
    return true;
}

void CLadDrawMoveBitElement::AddMonitoredTags()
{
    AddMonitoredTagOperands(*this, TagOperands());
}

bool CLadDrawMoveBitElement::Verify(int& errorCounter, CCompileErrorList& errors)
{
    bool ok = VerifyTagOperands(*this, TagOperands(), errorCounter, errors);
    // Only the discrete side is checked: the source when moving bits into a register, otherwise
    // the destination.
    const CTagList* discrete = FindProjectTag(IsDiscretesToRegister() ? m_nSourceTagId : m_nDestinationTagId);
    uint8_t bit = 0;
    // A tag whose address carries a bit within a register is rejected; a missing tag skips this
    // check.
    if (discrete != nullptr && discrete->GetAddressBit(&bit))
        ok = AddElementDetailError(*this, errorCounter, errors,
                                   "Tag \"" + discrete->m_strName +
                                       "\" can not be used.\nAddress should not be Bit within Register") &&
             ok;
    return ok;
}

void CLadDrawMoveBitElement::FillOperandCombo(CLadderComboContent& combo)
{
    combo.items.insert(combo.items.end(), {"Source", "Destination"});
    combo.selection = 0;
}

bool CLadDrawMoveBitElement::AppendTagMenuItems(CLadderMenu* menu)
{
    return AppendFixedOperandMenuItems(menu, {m_nSourceTagId, m_nDestinationTagId});
}

void CLadDrawMoveBitElement::OnOperandMenuCommand(int index)
{
    // Index 2 picks the destination tag; any other index picks the source.
    ShowTagCrossReferenceOf(*this, index == 2 ? m_nDestinationTagId : m_nSourceTagId);
}

std::string CLadDrawMoveBitElement::GetTooltipText() const
{
    return NamedTagsTooltip(*this, {{"\nSrc Tag: ", m_nSourceTagId}, {"\nDest Tag: ", m_nDestinationTagId}});
}

// ==== move table of constants =========================================================

CLadDrawMoveConstantData::CLadDrawMoveConstantData(int32_t) { m_nKind = kMoveConstantDataKind; }

size_t CLadDrawMoveConstantData::PlcValueSize() const
{
    // Four-byte types travel as 4 bytes in the rung image and every other type as 2.
    return CValueTypeUtilities(static_cast<uint32_t>(m_nDataType)).GetByteSize() == 4 ? 4 : 2;
}

size_t CLadDrawMoveConstantData::MaxConstants() const
{
    // The limits keep the length byte under 256: 16 + 2 × 100 = 216 and 16 + 4 × 50 = 216.
    return CValueTypeUtilities(static_cast<uint32_t>(m_nDataType)).GetByteSize() == 2 ? 100 : 50;
}

void CLadDrawMoveConstantData::Draw(plat::Canvas& dc)
{
    const int l = kMoveConstBoxLeft, r = kMoveConstBoxRight;
    DrawInstructionBox(dc, l, r, "MOV CO", GetDataTypeSuffix(m_nDataType));
    DrawElementText(dc, l, r, LAD_TEXT_BOX, "-Src", 1, 0, 3);
    DrawElementText(dc, l, r, LAD_TEXT_BOX, "-N", 1, 0, 7);
    DrawElementText(dc, l, r, LAD_TEXT_TAG_NAME, "Const Table", 0, 2, 3);
    // The count shown is the whole table, even past the limit that EncodeForPlc applies.
    DrawElementText(dc, l, r, LAD_TEXT_TAG_NAME, FormatString("%d", static_cast<int>(m_constants.size())), 0, 2, 7);
    DrawOperandText(dc, l, r, m_nDestinationTagId, "Dest", 2, 1, 4);
}

bool CLadDrawMoveConstantData::OnOpen(CLadderViewBase* view)
{
    return OpenElementSheet(*this, kSheetMoveConstantData, GetName() + " Instruction", view, true);
}

std::unique_ptr<CDrawObjLad> CLadDrawMoveConstantData::CopyTo() const
{
    auto copy = std::make_unique<CLadDrawMoveConstantData>();
    CopyInto(*copy);
    return copy;
}

void CLadDrawMoveConstantData::CopyInto(CDrawObjLad& destination) const
{
    CopyBaseFieldsTo(destination);
    if (auto* d = dynamic_cast<CLadDrawMoveConstantData*>(&destination)) {
        d->m_nDataType = m_nDataType;
        d->m_nDisplayFormat = m_nDisplayFormat;
        d->m_nDestinationTagId = m_nDestinationTagId;
        d->m_constants = m_constants;
    }
}

std::array<CTagOperandRef, 1> CLadDrawMoveConstantData::TagOperands()
{
    return {{{&m_nDestinationTagId, m_nDestinationOperandKind, "Destination"}}};
}

void CLadDrawMoveConstantData::AddTagUsages() {
    AddTagOperandUsages(TagOperands());
}

void CLadDrawMoveConstantData::RemoveTagUsages() {
    ReleaseTagOperandUsages(TagOperands());
}

void CLadDrawMoveConstantData::ResolveTagUsages()
{
    ResolveTagOperandUsages(TagOperands());
}

void CLadDrawMoveConstantData::RemapTagIds() {
    RemapTagOperandIds(TagOperands());
}

std::string CLadDrawMoveConstantData::GetDebugText() const
{
    return OperandDebugText(m_nDestinationTagId,
                            FormatString("Open Contact: row= %d, col=%c", m_nRow, GetColumnLetter()));
}

bool CLadDrawMoveConstantData::WriteRecord(plat::ByteStream& file)
{
    m_nRecordLength = GetStoredSize();
    // The count field is 16 bits; a longer table comes from neither a file nor the page.
    const size_t stored = std::min<size_t>(m_constants.size(), 0xFFFF);
    // The class part holds type byte, format byte, destination tag, count, then each constant in
    // the data type's file size.
    if (!CDrawObjLad::WriteRecord(file) || !file.WriteByte(static_cast<uint8_t>(m_nDataType & 0xFF)) ||
        !file.WriteByte(static_cast<uint8_t>(m_nDisplayFormat & 0xFF)) ||
        !WriteStoredWord(file, m_nDestinationTagId) || !WriteStoredWord(file, static_cast<uint32_t>(stored)))
        return false;
    const CValueTypeUtilities type(static_cast<uint32_t>(m_nDataType));
    for (size_t i = 0; i < stored; ++i)
        if (type.WriteValueToFile(&file, m_constants[i]) == 0)
            return false;
    return true;
}

bool CLadDrawMoveConstantData::ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject,
                                          CLadderDocBase* document)
{
    if (!CDrawObjLad::ReadRecord(file, rung, rowObject, document))
        return false;
    uint8_t dataType = 0, displayFormat = 0;
    uint32_t count = 0;
    if (!file.ReadByte(dataType) || !file.ReadByte(displayFormat) || !ReadStoredWord(file, m_nDestinationTagId) ||
        !ReadStoredWord(file, count))
        return false;
    m_nDataType = dataType;
    m_nDisplayFormat = displayFormat;
    // The data type read just above fixes each constant's size, so it must come before the value
    // loop.
    const CValueTypeUtilities type(static_cast<uint32_t>(m_nDataType));
    m_constants.clear();
    // The count is trusted as stored; a short file fails on the first missing value and returns
    // false.
    for (uint32_t i = 0; i < count; ++i) {
        ValueImage value{};
        if (type.ReadValueFromFile(&file, value) == 0)
            return false;
        m_constants.push_back(value);
    }
    return true;
}

void CLadDrawMoveConstantData::ListTagReferences(CTagUsageList& usages, const std::string& screenName)
{
    ListTagOperandReferences(*this, TagOperands(), usages, screenName);
}

bool CLadDrawMoveConstantData::CanChangeTagType(CTagTypeChange change, const std::string& location)
{
    return CanChangeTagOperandTypes(*this, TagOperands(), change, location);
}

void CLadDrawMoveConstantData::EncodeForPlc(LadderCode& code)
{
    const size_t s = PlcValueSize();
    // Constants past MaxConstants are left out of the image; Verify reports them.
    const size_t n = std::min(m_constants.size(), MaxConstants());
    // Rounds the image up to a multiple of 4: three 2-byte values give 16 + 6 = 22, so the image
    // is 24 bytes.
    const size_t length = (16 + s * n + 3) & ~size_t{3};
    const size_t start = code.size();
    // Bytes 0-3 are length, opcode, sub-code 1 and type byte; 4-9 are zero; the count goes at
    // 10-11 and the values start at 12.
    code.insert(code.end(), {static_cast<uint8_t>(length), kOpcodeMoveConstantData, 0x01,
                             OperandTypeByte(m_nDataType, m_nDisplayFormat), 0, 0, 0, 0, 0, 0});
    AppendWordHighFirst(code, static_cast<uint32_t>(n));
    for (size_t i = 0; i < n; ++i) {
        const ValueImage& v = m_constants[i];
        // Images hold the lowest byte first, so each value is reversed to go out high byte first.
        if (s == 4)
            code.insert(code.end(), {v[3], v[2], v[1], v[0]});
        else
            code.insert(code.end(), {v[1], v[0]});
    }
    // Row and column come right after the last value, at 12 + s × n.
    AppendRowColumnBytes(code, *this);
    // Zero padding up to two bytes short of the length leaves room for the destination tag, which
    // always ends the image. For example, three 2-byte values put row and column at 18-19, pad
    // 20-21 and the tag at 22-23.
    code.resize(start + length - 2, 0);
    AppendWordHighFirst(code, m_nDestinationTagId);
}

bool CLadDrawMoveConstantData::DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset)
{
    // This record starts at its length byte; the type byte is at 3 and the count at 10-11.
    if (record.size() < 16)
        return false;
    m_nDataType = PlcCodeToDataType(record[3] & 0x0F);
    m_nDisplayFormat = PlcCodeToDisplayFormat(static_cast<uint8_t>(record[3] >> 4), m_nDataType);
    // PlcValueSize reads the data type just decoded, so it must follow the line above.
    const size_t s = PlcValueSize();
    const size_t n = WordHighFirst(record, 10);
    // Constants, row, column and the destination tag must all lie inside the record.
    if (16 + s * n > record.size())
        return false;
    m_constants.clear();
    for (size_t i = 0; i < n; ++i) {
        const size_t at = 12 + s * i;
        m_constants.push_back(s == 4 ? ValueImage{record[at + 3], record[at + 2], record[at + 1], record[at]}
                                     : ValueImage{record[at + 1], record[at], 0, 0});
    }
    m_nDestinationTagId = WordHighFirst(record, record.size() - 2);
    // The destination comes from the record's last two bytes whatever padding precedes them, and
    // row and column from right after the values.
    PlaceDecodedElement(*this, record[12 + s * n], record[13 + s * n], rowOffset);
    return true;
}

void CLadDrawMoveConstantData::AddMonitoredTags() {
    AddMonitoredTagOperands(*this, TagOperands());
}

bool CLadDrawMoveConstantData::Verify(int& errorCounter, CCompileErrorList& errors)
{
    bool ok = VerifyTagOperands(*this, TagOperands(), errorCounter, errors);
    // A table the page would not take (from an edited file) would pass the
    // one-byte record length; it is refused here instead.
    if (m_constants.size() > MaxConstants())
        ok = AddElementDetailError(*this, errorCounter, errors,
                                   FormatString("Number of values exceeds maximum allowed %d values",
                                                static_cast<int>(MaxConstants()))) &&
             ok;
    return ok;
}

void CLadDrawMoveConstantData::FillOperandCombo(CLadderComboContent& combo)
{
    combo.items.push_back("Destination");
    combo.selection = 0;
}

bool CLadDrawMoveConstantData::AppendTagMenuItems(CLadderMenu* menu)
{
    // A single menu entry, so every index maps to the destination.
    return AppendOperandMenuItem(menu, m_nDestinationTagId);
}

void CLadDrawMoveConstantData::OnOperandMenuCommand(int) { ShowTagCrossReferenceOf(*this, m_nDestinationTagId); }

std::string CLadDrawMoveConstantData::GetTooltipText() const
{
    return NamedTagsTooltip(*this, {{"\nDest Tag: ", m_nDestinationTagId}});
}
