/*
 * Implements the Jump element. Draw shows "Jump" above a box and the label below it. The project
 * file stores the base record followed by the label and a terminating 0. The rung image written by
 * EmitOutputCode is parsed again by DecodeFromPlc. Verify checks the label against the
 * label-to-rung lookup. WriteRecord fills m_nRecordLength from GetStoredSize before the base
 * record is written. ReadRecord then uses that same length to bound its search for the terminating
 * 0.
 */
#include "ladder/elements/JumpLabel.h"

#include <algorithm>

#include "app/AppMessages.h"
#include "ladder/elements/ElementConventions.h"
#include "ladder/elements/LadderElementsStrings.h"
#include "ladder/model/LadderServices.h"
#include "ladder/model/Rung.h"
#include "platform/base/File.h"
#include "platform/gfx/Canvas.h"

// The kind argument is ignored, so a copy or a loaded element is always a Jump Label.
CLadDrawJumpLabel::CLadDrawJumpLabel(int32_t) { m_nKind = LAD_KIND_JUMP_LABEL; }

CLadDrawJumpLabel::CLadDrawJumpLabel(const plat::Rect& rect, int32_t) : CDrawObjLad(rect)
{
    m_nKind = LAD_KIND_JUMP_LABEL;
}

void CLadDrawJumpLabel::Draw(plat::Canvas& dc)
{
    const int L = m_rect.left, T = m_rect.top, R = m_rect.right, B = m_rect.bottom;
    const plat::Color rung = LadderColour("RungColor");
    const plat::Color outline = LadderColour("DataBoxOutlineColor");
    // The pen and brush are restored before the texts are drawn, so the outline pen does not carry
    // over into the text or into the next element.
    const int saved = dc.SaveState();
    dc.FillSolidRect(plat::Rect(L, T, R, B), rung);
    dc.SelectPen({plat::PenStyle::Solid, 0, outline});
    // This is the midpoint whichever edge is numerically larger: with T=100 and B=60, the result
    // is 100 - (40)/2 = 80.
    const int middle = T - (T - B) / 2;
    dc.MoveTo(L, middle);
    dc.LineTo(L + 4, middle);
    dc.SelectBrush(plat::Brush::SolidColor(LadderColour("DataBoxTextBackColor")));
    dc.Rectangle(L + 5, T - 4, R - 4, B + 4);
    dc.RestoreState(saved);

    CRung::DrawFittedText(LAD_TEXT_BOX, plat::Rect(L + 6, T - 5, R - 5, T - 19), "Jump", 1, dc, 0, 0);
    CRung::DrawFittedText(LAD_TEXT_BOX, plat::Rect(L + 6, B + 19, R - 5, B + 5),
                          m_strLabel.empty() ? "???" : m_strLabel, 1, dc, 0, 2);
}

bool CLadDrawJumpLabel::OnOpen(CLadderViewBase* view)
{
    return OpenElementSheet(*this, kSheetJumpLabel, GetName() + " Instruction", view, true);
}

std::unique_ptr<CDrawObjLad> CLadDrawJumpLabel::CopyTo() const
{
    auto copy = std::make_unique<CLadDrawJumpLabel>();
    CopyInto(*copy);
    return copy;
}

void CLadDrawJumpLabel::CopyInto(CDrawObjLad& destination) const
{
    CopyBaseFieldsTo(destination);
    // A destination of another class receives only the base fields.
    if (auto* d = dynamic_cast<CLadDrawJumpLabel*>(&destination))
        d->m_strLabel = m_strLabel;
}

bool CLadDrawJumpLabel::WriteRecord(plat::ByteStream& file)
{
    // The length must be set before the base record writes it. It is the base size plus the label
    // plus 1 for the terminator, which is the bound ReadRecord later scans within.
    m_nRecordLength = GetStoredSize();
    return CDrawObjLad::WriteRecord(file) && file.Write(m_strLabel.data(), m_strLabel.size()) && file.WriteByte(0);
}

bool CLadDrawJumpLabel::ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject,
                                   CLadderDocBase* document)
{
    if (!CDrawObjLad::ReadRecord(file, rung, rowObject, document))
        return false;
    // A record with no bytes past the base part has no room for the terminator, so it is refused.
    if (m_nRecordLength <= kLadderBaseRecordSize)
        return false;
    // For example, label "MAIN" is written with length base+5; the loop reads M, A, I, N and then
    // the 0 on its fifth pass.
    const uint32_t capacity = m_nRecordLength - kLadderBaseRecordSize;  // label bytes and the 0
    std::string label;
    for (uint32_t i = 0; i < capacity; ++i) {
        uint8_t byte = 0;
        if (!file.ReadByte(byte))
            return false;
        // The label ends at the first 0, and any bytes that follow it are not read.
        if (byte == 0) {
            m_strLabel = std::move(label);
            return true;
        }
        label.push_back(static_cast<char>(byte));
    }
    // No 0 byte was found within the capacity, so m_strLabel is left unchanged.
    return false;
}

void CLadDrawJumpLabel::EmitOutputCode(LadderCode& code)
{
    if (m_strLabel.size() > kMaxJumpLabelLength)
        return;
    // The 5 extra bytes are length, opcode, terminator, row and column, rounded up to a multiple
    // of 4. "MAIN" gives 4+5=9, rounded to 12. A 247-character label gives 252, while 248 would
    // need 256, which does not fit the length byte.
    const size_t length = (m_strLabel.size() + 5 + 3) / 4 * 4;
    const size_t start = code.size();
    code.push_back(static_cast<uint8_t>(length));
    code.push_back(kOpcodeJump);
    code.insert(code.end(), m_strLabel.begin(), m_strLabel.end());
    code.push_back(0);
    code.push_back(static_cast<uint8_t>(m_nRow & 0xFF));
    code.push_back(static_cast<uint8_t>(m_nColumn & 0xFF));
    // Zero-fills the record up to the rounded length.
    code.resize(start + length, 0);
}

bool CLadDrawJumpLabel::DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset)
{
    // From the opcode: the label up to its 0, then row and column.
    const auto begin = record.begin() + (record.empty() ? 0 : 1);
    // An empty record makes begin equal end, so find returns end and the record is refused.
    const auto end = std::find(begin, record.end(), uint8_t{0});
    // The terminator must be followed by at least the row and column bytes; any padding after them
    // is ignored.
    if (end == record.end() || record.end() - end < 3)
        return false;
    m_strLabel.assign(begin, end);
    PlaceDecodedElement(*this, end[1], end[2], rowOffset);
    return true;
}

bool CLadDrawJumpLabel::Verify(int& errorCounter, CCompileErrorList& errors)
{
    const std::string name = GetName();
    const int32_t rung = GetRungNumber();
    if (m_strLabel.empty())
        return AddElementRuleError(*this, errorCounter, errors, [&](int number) {
            return LoadFormattedString(IDS_LAD_LABEL_NOT_DEFINED, rung, number, name.c_str(), m_nRow,
                                       GetColumnLetter());
        });

    std::string reason;
    if (m_strLabel.size() > kMaxJumpLabelLength) {
        reason = FormatString("Label \"%s\" is longer than %zu characters. Invalid Label", m_strLabel.c_str(),
                              kMaxJumpLabelLength);
    } else if (LadderElementServices().getRungNumberOfLabel) {
        if (const std::optional<int32_t> target = LadderElementServices().getRungNumberOfLabel(m_strLabel)) {
            // A result of 0 means the label exists on no rung. A target on this rung or an earlier
            // one is refused: from rung 5, a label on rung 7 passes, while one on rung 5 or 3
            // fails.
            if (*target == 0)
                reason = FormatString("Label \"%s\" not present. Invalid Label", m_strLabel.c_str());
            else if (*target <= rung)
                reason = FormatString("Can not Jump to previous or current rung. Invalid Label \"%s\"",
                                      m_strLabel.c_str());
        }
    }
    if (reason.empty())
        return true;
    return AddElementRuleError(*this, errorCounter, errors, [&](int number) {
        return FormatString("Rung %d: Error %d : %s in element \"%s\" present at row: %d and column: \"%c\"!", rung,
                            number, reason.c_str(), name.c_str(), m_nRow, GetColumnLetter());
    });
}
