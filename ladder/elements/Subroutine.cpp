/*
 * Implements two subroutine elements: a call box that holds a subroutine number, and a one-cell
 * return symbol with no fields of its own. Each element draws itself, copies itself through CopyTo
 * and CopyInto, and writes or reads its stored record after the CDrawObjLad base part. Each also
 * builds a rung-image record for the PLC and reads one back. The call looks up its number's name
 * for drawing, and checks that the number exists during verification, through the optional
 * LadderElementServices callbacks. Both decoders take the record from its length byte on.
 */
#include "ladder/elements/Subroutine.h"

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "ladder/elements/ElementConventions.h"
#include "ladder/elements/LadderElementsStrings.h"
#include "ladder/model/LadderServices.h"
#include "ladder/model/Rung.h"
#include "platform/base/File.h"
#include "platform/gfx/Canvas.h"

// ---- Call Subroutine ----------------------------------------------------------------

CLadDrawSubroutineElements::CLadDrawSubroutineElements(int32_t kind) { m_nKind = kind; }

void CLadDrawSubroutineElements::Draw(plat::Canvas& dc)
{
    constexpr int kBoxLeft = 80, kBoxRight = 120;
    DrawInstructionBox(dc, kBoxLeft, kBoxRight, "CALL", "");
    DrawElementText(dc, kBoxLeft, kBoxRight, LAD_TEXT_BOX, "-SUB", 1, 0, 3);
    const auto& nameOf = LadderElementServices().getSubroutineName;
    std::string name = "???";
    if (m_nSubroutineNumber != 0)
        name = nameOf ? nameOf(m_nSubroutineNumber) : std::string();
    DrawElementText(dc, kBoxLeft, kBoxRight, LAD_TEXT_BOX, name, 0, 2, 3);
}

bool CLadDrawSubroutineElements::OnOpen(CLadderViewBase* view)
{
    return OpenElementSheet(*this, kSheetCallSubroutine, GetName() + " Instruction", view, true);
}

std::unique_ptr<CDrawObjLad> CLadDrawSubroutineElements::CopyTo() const
{
    auto copy = std::make_unique<CLadDrawSubroutineElements>(m_nKind);
    // CopyInto copies the base fields and the number into the new element, which was created with
    // the same kind.
    CopyInto(*copy);
    return copy;
}

void CLadDrawSubroutineElements::CopyInto(CDrawObjLad& destination) const
{
    CopyBaseFieldsTo(destination);
    // A destination of another class gets only the base fields.
    if (auto* d = dynamic_cast<CLadDrawSubroutineElements*>(&destination))
        d->m_nSubroutineNumber = m_nSubroutineNumber;
}

bool CLadDrawSubroutineElements::WriteRecord(plat::ByteStream& file)
{
    // The length is set before the base part is written: the base record size plus two bytes for
    // the number.
    m_nRecordLength = GetStoredSize();
    // If the base part fails, the number is not written.
    return CDrawObjLad::WriteRecord(file) && WriteStoredWord(file, m_nSubroutineNumber);
}

bool CLadDrawSubroutineElements::ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject,
                                            CLadderDocBase* document)
{
    return CDrawObjLad::ReadRecord(file, rung, rowObject, document) && ReadStoredWord(file, m_nSubroutineNumber);
}

void CLadDrawSubroutineElements::EncodeForPlc(LadderCode& code)
{
    // The record is eight bytes: length, opcode, two-byte number, row, column and two zero bytes.
    // Row and column keep only their low byte, so row 260 goes out as 4.
    code.push_back(8);
    code.push_back(kOpcodeCallSubroutine);
    AppendWordHighFirst(code, m_nSubroutineNumber);
    code.push_back(static_cast<uint8_t>(m_nRow & 0xFF));
    code.push_back(static_cast<uint8_t>(m_nColumn & 0xFF));
    code.push_back(0);
    code.push_back(0);
}

bool CLadDrawSubroutineElements::DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset)
{
    // This rejects spans shorter than six bytes, and length bytes below 6 or beyond the span. The
    // two trailing zero bytes that EncodeForPlc writes are not required.
    if (record.size() < 6 || record[0] < 6 || record[0] > record.size())
        return false;
    m_nSubroutineNumber = WordHighFirst(record, 2);
    PlaceDecodedElement(*this, record[4], record[5], rowOffset);
    return true;
}

bool CLadDrawSubroutineElements::Verify(int& errorCounter, CCompileErrorList& errors)
{
    const std::string name = GetName();
    const int32_t rung = GetRungNumber();
    // Number 0 means no subroutine was chosen and gives the not-defined error. The lambda formats
    // its message from the error number it receives.
    if (m_nSubroutineNumber == 0)
        return AddElementRuleError(*this, errorCounter, errors, [&](int number) {
            return LoadFormattedString(IDS_LAD_NETWORK_NOT_DEFINED, rung, number, name.c_str(), m_nRow,
                                       GetColumnLetter());
        });
    const auto& isSubroutine = LadderElementServices().isSubroutineNumber;
    // A missing isSubroutineNumber callback counts as invalid, so a set number passes only when
    // the service confirms it.
    if (isSubroutine && isSubroutine(m_nSubroutineNumber))
        return true;
    return AddElementRuleError(*this, errorCounter, errors, [&](int number) {
        return FormatString("Rung %d: Error %d : Invalid Subroutine in element %s present at row: %d and column: %c!",
                            rung, number, name.c_str(), m_nRow, GetColumnLetter());
    });
}

// ---- Return -------------------------------------------------------------------------

CLadDrawReturn::CLadDrawReturn(int32_t kind) { m_nKind = kind; }

void CLadDrawReturn::Draw(plat::Canvas& dc)
{
    const CCellSymbolGeometry g(m_rect);
    DrawCellSymbolBase(dc, g, LadderColour("DisLineColor"), LadderColour("RungColor"), true);
    DrawCellText(dc, g, LAD_TEXT_TAG_NAME, "RET", g.T - 2, g.T - 17, 1);
}

bool CLadDrawReturn::OnOpen(CLadderViewBase*)
{
    // Returns true even though no sheet opens.
    theApp().AppMessageBox("Element does not have any editable attributes.");
    return true;
}

std::unique_ptr<CDrawObjLad> CLadDrawReturn::CopyTo() const
{
    auto copy = std::make_unique<CLadDrawReturn>(m_nKind);
    CopyInto(*copy);
    return copy;
}

bool CLadDrawReturn::WriteRecord(plat::ByteStream& file)
{
    // Return has no fields of its own, so only the base record is written, with its length taken
    // from GetStoredSize.
    m_nRecordLength = GetStoredSize();
    return CDrawObjLad::WriteRecord(file);
}

void CLadDrawReturn::EmitOutputCode(LadderCode& code)
{
    // The record is four bytes: length, opcode, and the low bytes of row and column.
    code.push_back(4);
    code.push_back(kOpcodeReturn);
    code.push_back(static_cast<uint8_t>(m_nRow & 0xFF));
    code.push_back(static_cast<uint8_t>(m_nColumn & 0xFF));
}

bool CLadDrawReturn::DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset)
{
    // Uses the same checks as the call decoder, with a four-byte minimum; row and column sit at
    // bytes 2 and 3.
    if (record.size() < 4 || record[0] < 4 || record[0] > record.size())
        return false;
    PlaceDecodedElement(*this, record[2], record[3], rowOffset);
    return true;
}
