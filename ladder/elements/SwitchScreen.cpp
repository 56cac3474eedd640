#include "ladder/elements/SwitchScreen.h"

#include "app/AppMessages.h"
#include "ladder/elements/ElementConventions.h"
#include "ladder/model/LadderServices.h"
#include "ladder/model/Rung.h"

CLadDrawSwitchScreen::CLadDrawSwitchScreen(int32_t kind)
{
    m_nKind = kind;
    Init();
}

CLadDrawSwitchScreen::CLadDrawSwitchScreen(const plat::Rect& rect, int32_t kind) : CDrawObjLad(rect)
{
    m_nKind = kind;
    Init();
}

void CLadDrawSwitchScreen::Draw(plat::Canvas& dc)
{
    // One colour scheme online and offline: the element has no tag.
    const CCellSymbolGeometry g(m_rect);
    DrawCellSymbolBase(dc, g, LadderColour("DisLineColor"), LadderColour("RungColor"), true);
    DrawCellText(dc, g, LAD_TEXT_BOX, "Scr ID", g.T - 2, g.T - 17, 0);
    DrawCellText(dc, g, LAD_TEXT_BOX, m_nScreenNumber != 0 ? FormatString("%u", m_nScreenNumber) : "???", g.B + 9,
                 g.B + 1, 1);
}

bool CLadDrawSwitchScreen::OnOpen(CLadderViewBase* view)
{
    return OpenElementSheet(*this, kSheetSwitchScreen, GetName() + " Instruction", view, false);
}

std::unique_ptr<CDrawObjLad> CLadDrawSwitchScreen::CopyTo() const
{
    auto copy = std::make_unique<CLadDrawSwitchScreen>(m_nKind);
    CopyInto(*copy);
    return copy;
}

void CLadDrawSwitchScreen::CopyInto(CDrawObjLad& destination) const
{
    CopyBaseFieldsTo(destination);
    // Only a switch-screen destination gets the number; any other class gets just the base fields.
    if (auto* d = dynamic_cast<CLadDrawSwitchScreen*>(&destination))
        d->m_nScreenNumber = m_nScreenNumber;
}

std::string CLadDrawSwitchScreen::GetDebugText() const
{
    return FormatString("Switch Screen Coil: row= %d, col=%c, scr=%u", m_nRow, GetColumnLetter(), m_nScreenNumber);
}

bool CLadDrawSwitchScreen::WriteRecord(plat::ByteStream& file)
{
    // The length is set before the base record is written: the base size plus the two-byte number.
    m_nRecordLength = GetStoredSize();
    return CDrawObjLad::WriteRecord(file) && WriteStoredWord(file, m_nScreenNumber);
}

bool CLadDrawSwitchScreen::ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject,
                                      CLadderDocBase* document)
{
    return CDrawObjLad::ReadRecord(file, rung, rowObject, document) && ReadStoredWord(file, m_nScreenNumber);
}

void CLadDrawSwitchScreen::EmitOutputCode(LadderCode& code)
{
    // The bytes are length 8, opcode, two zero bytes, the screen number, row and column. Row and
    // column keep only their low byte.
    code.push_back(8);
    code.push_back(kOpcodeSwitchScreen);
    code.push_back(0);
    code.push_back(0);
    AppendWordHighFirst(code, m_nScreenNumber);
    code.push_back(static_cast<uint8_t>(m_nRow & 0xFF));
    code.push_back(static_cast<uint8_t>(m_nColumn & 0xFF));
}

bool CLadDrawSwitchScreen::DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset)
{
    // From the opcode: screen number at 3-4, row at 5, column at 6.
    if (record.size() < 7)
        return false;
    // There is no length byte here to compare, so only the seven-byte minimum guards these reads.
    m_nScreenNumber = WordHighFirst(record, 3);
    PlaceDecodedElement(*this, record[5], record[6], rowOffset);
    return true;
}
