/*
 * Implements the FOR and NEXT ladder elements. FOR holds a 16-bit unsigned loop count, taken
 * either from a project tag (m_nTagId) or from a constant kept low byte first in m_constant. Its
 * tag usage, cross-reference, type-change, monitoring, verification and menu hooks act only when
 * IsTagLoopCount holds. Both elements save their fields through WriteRecord/ReadRecord, encode a
 * fixed-length PLC record and decode the slice of an uploaded record the factory hands them. NEXT
 * carries no operand, only its row and column.
 */
#include "ladder/elements/ForNext.h"

#include "app/AppMessages.h"
#include "ladder/elements/ElementConventions.h"
#include "ladder/elements/LadderElementsStrings.h"
#include "ladder/model/LadderServices.h"
#include "ladder/model/Rung.h"
#include "platform/base/File.h"
#include "platform/gfx/Canvas.h"
#include "tags/DataTypes.h"
#include "tags/TagDialogUtilities.h"

// ---- For ----------------------------------------------------------------------------

CLadDrawForElement::CLadDrawForElement(int32_t)
{
    m_nKind = LAD_KIND_FOR;
    Init();
}

// Both constructors ignore the kind argument and fix the kind to FOR, so the number the factory
// passes does not change what is built.
CLadDrawForElement::CLadDrawForElement(const plat::Rect& rect, int32_t) : CDrawObjLad(rect)
{
    m_nKind = LAD_KIND_FOR;
    Init();
}

void CLadDrawForElement::Init()
{
    // Defaults to a tag loop count with tag id 0 and a zero constant. The data type is always
    // 16-bit unsigned.
    m_nDataType = UNSIGNED_INT_16;
    m_nDisplayFormat = 0;
    m_nIsTag = 1;
    m_nTagId = 0;
    m_constant = {};
}

void CLadDrawForElement::Draw(plat::Canvas& dc)
{
    constexpr int kBoxLeft = 80, kBoxRight = 140;
    DrawInstructionBox(dc, kBoxLeft, kBoxRight, "FOR", "");
    DrawElementText(dc, kBoxLeft, kBoxRight, LAD_TEXT_BOX, "-Loop", 1, 0, 3);
    DrawElementText(dc, kBoxLeft, kBoxRight, LAD_TEXT_BOX, " Count", 1, 0, 4);

    std::string name = "???", address = "???", value;
    if (!IsTagLoopCount()) {
        name.clear();
        address = "CONST";
        // A constant shows no tag name, "CONST" as its address and its two bytes formatted as a
        // 16-bit unsigned value.
        CValueTypeUtilities(UNSIGNED_INT_16).FormatBytesForDisplay(value, m_constant, 0, 0, 0, 0);
    } else if (const CTagList* tag = FindProjectTag(m_nTagId)) {
        name = tag->m_strName;
        if (!tag->m_strAddress.empty())
            address = tag->m_strAddress;
        value = tag->GetOnlineValueText(0);
    }
    DrawElementText(dc, kBoxLeft, kBoxRight, LAD_TEXT_TAG_NAME, name, 0, 2, 3);
    DrawElementText(dc, kBoxLeft, kBoxRight, LAD_TEXT_TAG_ADDRESS, address, 0, 2, 4);
    DrawElementText(dc, kBoxLeft, kBoxRight, LAD_TEXT_VALUE, value, 0, 2, 5);
}

bool CLadDrawForElement::OnOpen(CLadderViewBase* view)
{
    return OpenElementSheet(*this, kSheetFor, "FOR Instruction", view, true);
}

std::unique_ptr<CDrawObjLad> CLadDrawForElement::CopyTo() const
{
    auto copy = std::make_unique<CLadDrawForElement>();
    CopyInto(*copy);
    return copy;
}

void CLadDrawForElement::CopyInto(CDrawObjLad& destination) const
{
    CopyBaseFieldsTo(destination);
    // A destination of another class receives only the base fields.
    if (auto* d = dynamic_cast<CLadDrawForElement*>(&destination)) {
        d->m_nDataType = m_nDataType;
        d->m_nDisplayFormat = m_nDisplayFormat;
        d->m_nIsTag = m_nIsTag;
        d->m_nTagId = m_nTagId;
        d->m_constant = m_constant;
    }
}

void CLadDrawForElement::AddTagUsages()
{
    if (IsTagLoopCount())
        AddOperandTagUsage(m_nTagId, kOperandKindLoopCount);
}

void CLadDrawForElement::RemoveTagUsages()
{
    if (IsTagLoopCount())
        ReleaseOperandTagUsage(m_nTagId);
}

// Tag id 0 is skipped here and in RemapTagIds, but AddTagUsages and RemoveTagUsages still pass it
// on.
void CLadDrawForElement::ResolveTagUsages()
{
    if (IsTagLoopCount() && m_nTagId != 0)
        ResolveOperandTagUsage(m_nTagId, kOperandKindLoopCount);
}

void CLadDrawForElement::RemapTagIds()
{
    if (IsTagLoopCount() && m_nTagId != 0)
        RemapTagId(m_nTagId, false);
}

std::string CLadDrawForElement::GetDebugText() const
{
    return OperandDebugText(m_nTagId, FormatString("For Element: row= %d, col=%c", m_nRow, GetColumnLetter()));
}

bool CLadDrawForElement::WriteRecord(plat::ByteStream& file)
{
    // Set before the base record is written so that the stored length is the size GetStoredSize
    // reports, covering the flag byte and two words that follow.
    m_nRecordLength = GetStoredSize();
    return CDrawObjLad::WriteRecord(file) && file.WriteByte(static_cast<uint8_t>(m_nIsTag & 0xFF)) &&
           WriteStoredWord(file, m_nTagId) && WriteStoredWord(file, GetConstantWord());
}

bool CLadDrawForElement::ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject,
                                    CLadderDocBase* document)
{
    if (!CDrawObjLad::ReadRecord(file, rung, rowObject, document))
        return false;
    // Data type and display format are not stored, so they are reset to the fixed values Init
    // uses.
    m_nDataType = UNSIGNED_INT_16;
    m_nDisplayFormat = 0;
    uint8_t isTag = 0;
    uint32_t constant = 0;
    if (!file.ReadByte(isTag) || !ReadStoredWord(file, m_nTagId) || !ReadStoredWord(file, constant))
        return false;
    m_nIsTag = isTag;
    // Only the low 16 bits of the stored constant are kept, low byte first; for example, 300
    // (0x012C) becomes {0x2C, 0x01, 0, 0}.
    m_constant = {static_cast<uint8_t>(constant & 0xFF), static_cast<uint8_t>(constant >> 8), 0, 0};
    return true;
}

void CLadDrawForElement::ListTagReferences(CTagUsageList& usages, const std::string& screenName)
{
    if (IsTagLoopCount())
        AddTagCrossRefEntry(usages, m_nTagId, screenName, GetName());
}

bool CLadDrawForElement::CanChangeTagType(CTagTypeChange change, const std::string& location)
{
    if (!IsTagLoopCount())
        return true;
    return CheckTagTypeChange(m_nTagId, kOperandKindLoopCount, LoadLadderElementText(IDS_LAD_CAPTION_FOR_LOOP_TAG),
                              change, location);
}

void CLadDrawForElement::EncodeForPlc(LadderCode& code)
{
    const bool isTag = IsTagLoopCount();
    // Twelve bytes: length, opcode, a zero byte, the 0x00/0xFF flag, the constant high byte first,
    // row, column, tag id high byte first and two zero bytes. Whichever of constant and tag id is
    // unused is written as 0.
    code.push_back(12);
    code.push_back(kOpcodeFor);
    code.push_back(0x00);
    code.push_back(isTag ? 0x00 : 0xFF);
    AppendWordHighFirst(code, isTag ? 0 : GetConstantWord());
    code.push_back(static_cast<uint8_t>(m_nRow & 0xFF));
    code.push_back(static_cast<uint8_t>(m_nColumn & 0xFF));
    AppendWordHighFirst(code, isTag ? m_nTagId : 0);
    code.push_back(0);
    code.push_back(0);
    AppendPseudoCodeLine("INST_FOR", m_nTagId);
}

bool CLadDrawForElement::DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset)
{
    if (record.size() < 8)
        return false;
    m_nDataType = UNSIGNED_INT_16;
    m_nDisplayFormat = 0;
    // Indices line up with EncodeForPlc when the slice starts at the zero byte after the opcode.
    // Only the exact pair 0x00, 0xFF reads as a constant; any other pair means a tag.
    m_nIsTag = record[0] != 0 || record[1] != 0xFF ? 1 : 0;
    m_constant = {};
    if (!IsTagLoopCount())
        m_constant = {record[3], record[2], 0, 0};
    PlaceDecodedElement(*this, record[4], record[5], rowOffset);
    // The tag id is read even for a constant, where EncodeForPlc writes 0.
    m_nTagId = WordHighFirst(record, 6);
    return true;
}

void CLadDrawForElement::AddMonitoredTags()
{
    if (IsTagLoopCount())
        AddMonitoredTag(m_nTagId);
}

bool CLadDrawForElement::Verify(int& errorCounter, CCompileErrorList& errors)
{
    // A constant count always verifies; for a tag count, ReportError's result decides.
    return !IsTagLoopCount() || ReportError(IDS_LAD_CAPTION_FOR_LOOP_TAG, m_nTagId, errorCounter, errors);
}

void CLadDrawForElement::FillOperandCombo(CLadderComboContent& combo) { combo.items.push_back("Loop Count"); }

void CLadDrawForElement::FillTagTypeCombo(CLadderComboContent& combo)
{
    combo.items.push_back(GetObjectTypeName(16));
    combo.items.push_back(GetObjectTypeName(20));
}

bool CLadDrawForElement::AppendTagMenuItems(CLadderMenu* menu)
{
    return IsTagLoopCount() && AppendOperandMenuItem(menu, m_nTagId);
}

void CLadDrawForElement::OnOperandMenuCommand(int)
{
    if (IsTagLoopCount())
        ShowOperandCrossReference(0, &m_nTagId, 1);
}

std::string CLadDrawForElement::GetTooltipText() const
{
    const CTagList* tag = IsTagLoopCount() ? FindProjectTag(m_nTagId) : nullptr;
    // Empty when the count is a constant or the tag is not found.
    return tag != nullptr ? GetName() + "\nLoop Count Tag: " + tag->m_strName : std::string();
}

// ---- Next ---------------------------------------------------------------------------

CLadDrawNextElement::CLadDrawNextElement(int32_t) { m_nKind = LAD_KIND_NEXT; }

CLadDrawNextElement::CLadDrawNextElement(const plat::Rect& rect, int32_t) : CDrawObjLad(rect)
{
    m_nKind = LAD_KIND_NEXT;
}

void CLadDrawNextElement::Draw(plat::Canvas& dc)
{
    const CCellSymbolGeometry g(m_rect);
    DrawCellSymbolBase(dc, g, LadderColour("DisLineColor"), LadderColour("RungColor"), true);
    DrawCellText(dc, g, LAD_TEXT_BOX, "NEXT", g.T - 5, g.T - 20, 1);
}

std::unique_ptr<CDrawObjLad> CLadDrawNextElement::CopyTo() const
{
    auto copy = std::make_unique<CLadDrawNextElement>();
    CopyInto(*copy);
    return copy;
}

bool CLadDrawNextElement::WriteRecord(plat::ByteStream& file)
{
    m_nRecordLength = GetStoredSize();
    return CDrawObjLad::WriteRecord(file);
}

// Four bytes: length, opcode, row and column, with row and column each cut to their low byte.
void CLadDrawNextElement::EmitOutputCode(LadderCode& code)
{
    code.push_back(4);
    code.push_back(kOpcodeNext);
    code.push_back(static_cast<uint8_t>(m_nRow & 0xFF));
    code.push_back(static_cast<uint8_t>(m_nColumn & 0xFF));
}

bool CLadDrawNextElement::DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset)
{
    // Row and column are read at indices 1 and 2, matching EmitOutputCode when the slice starts at
    // the opcode byte.
    if (record.size() < 3)
        return false;
    PlaceDecodedElement(*this, record[1], record[2], rowOffset);
    return true;
}
