// The shared drawing operations of ladder elements: the fitted-text
// primitive, element text lines, the instruction box and the operand block.

#include <array>

#include "app/Globals.h"
#include "app/TextUtil.h"
#include "ladder/model/DrawObjLad.h"
#include "ladder/model/LadderServices.h"
#include "ladder/model/Rung.h"
#include "platform/gfx/Canvas.h"
#include "tags/TagDialogUtilities.h"
#include "tags/ValueTypeUtilities.h"

namespace {

// Holds names of colour settings, not colours; LadderColour resolves them each time text is drawn,
// so a changed setting shows on the next redraw.
struct TextColours {
    const char* fore;
    const char* back;
};

// ORDER LADDER_TEXT_MODE
constexpr std::array<TextColours, 6> kTextModeColours{{
    {"TagNameForeColor", "TagNameBackColor"},
    {"TagAddressForeColor", "TagAddressBackColor"},
    {"ValueForeColor", "ValueBackColor"},
    {"DataBoxTextForeColor", "DataBoxTextBackColor"},
    {"ForceOnForeColor", "ForceOnBackColor"},
    {"ForceOffForeColor", "ForceOffBackColor"},
}};

// Text lines are 8 units apart; line 0 sits 2 units lower, line 1 4 units.
int TextLineTop(int elementTop, int line)
{
    int top = elementTop - 8 * line;
    if (line == 0)
        top -= 2;
    else if (line == 1)
        top -= 4;
    return top;
}

}  // namespace

// Each header row shown takes one cell height off m_nTop; with two header rows shown the element
// area starts 2 * kLadderCellSize from m_nTop.
int32_t CRung::GetElementAreaTop() const { return m_nTop - kLadderCellSize * m_nHeaderRowsShown; }

void CRung::DrawFittedText(int32_t mode, plat::Rect rect, const std::string& text, int32_t charSize,
                           plat::Canvas& dc, int32_t hAlign, int32_t vAlign)
{
    // The mode indexes kTextModeColours below, so this range check guards that lookup; empty text
    // draws nothing at all.
    if (text.empty() || mode < 0 || mode >= static_cast<int32_t>(kTextModeColours.size()))
        return;
    // Address lines stay blank unless g_bTagNameAsAddress is set.
    if (mode == LAD_TEXT_TAG_ADDRESS && !g_bTagNameAsAddress)
        return;
    CPanelFontInfo panelFont;
    // A failed font lookup or a zero-sized font draws nothing; the divisions by w further down
    // depend on w being positive.
    if (!GetCharSizeFont(charSize, panelFont) || panelFont.width <= 0 || panelFont.height <= 0)
        return;
    rect.Normalize();
    const int w = panelFont.width, h = panelFont.height;
    // The height counts both edge rows: the bands the elements give (an operand's value on the last line of
    // a two-row box, a contact's address above its bottom) are one unit short of the font otherwise.
    if (rect.right - rect.left < w || rect.bottom - rect.top + 1 < h)
        return;
    if ((rect.right - rect.left + 1) / w <= 0)
        return;
    // The number of whole characters that fit; for example a band 50 units wide with an 8-unit
    // font fits 6 characters.
    const size_t fit = static_cast<size_t>((rect.right - rect.left) / w);
    // With g_bLongTagNames, tag names are neither cut nor clipped (see the clip step), so they may
    // run past the band.
    const bool whole = mode == LAD_TEXT_TAG_NAME && g_bLongTagNames;
    const std::string shown = whole ? text : app_text::CutToChars(text, fit);

    // hAlign 0 anchors at the left edge, 2 at the right edge, and any other value centres the
    // text.
    int x = (rect.left + rect.right) / 2;
    unsigned align = plat::TA_CENTER;
    if (hAlign == 0) {
        x = rect.left;
        align = plat::TA_LEFT;
    } else if (hAlign == 2) {
        x = rect.right;
        align = plat::TA_RIGHT;
    }
    // The default centres the text: with top 0, bottom 20 and h 10, y is 15; vAlign 0 anchors at
    // rect.bottom, 2 at rect.top + h.
    int y = (rect.top + rect.bottom) / 2 + h / 2;
    if (vAlign == 0)
        y = rect.bottom;
    else if (vAlign == 2)
        y = rect.top + h;

    // Font, colours, alignment and clip are all undone by RestoreState, so the caller's canvas
    // settings survive the call.
    const int saved = dc.SaveState();
    plat::Font font;
    font.face = panelFont.face;
    font.height = h;
    font.weight = panelFont.weight;
    dc.SelectFont(font);
    dc.SetTextColor(LadderColour(kTextModeColours[static_cast<size_t>(mode)].fore));
    dc.SetBkColor(LadderColour(kTextModeColours[static_cast<size_t>(mode)].back));
    dc.SetTextAlign(align | plat::TA_TOP);
    // Cut text is still clipped to the band so a partly fitting last character does not spill
    // over.
    if (!whole)
        dc.IntersectClipRect(rect);
    dc.TextOut(x, y, shown);
    dc.RestoreState(saved);
}

// s1 and s2 are offsets of the box's two edges from m_rect.left; part 0 is the band left of the
// box, 1 inside it, 2 right of it, and any other value spans the whole element.
void CDrawObjLad::DrawElementText(plat::Canvas& dc, int s1, int s2, int32_t mode, const std::string& text, int part,
                                  int hAlign, int line) const
{
    int left = m_rect.left, right = m_rect.right;
    switch (part) {
    // The one-unit gaps keep text off the box outline at s1 and s2.
    case 0: right = m_rect.left + s1 - 1; break;
    case 1: left = m_rect.left + s1 + 1; right = m_rect.left + s2 - 1; break;
    case 2: left = m_rect.left + s2 + 1; break;
    default: break;
    }
    // The band reaches one unit past the element bottom so its height counts both edge rows, as
    // DrawFittedText's size check expects.
    const plat::Rect rect(left, TextLineTop(m_rect.top, line), right, m_rect.bottom + 1);
    CRung::DrawFittedText(mode, rect, text, 1, dc, hAlign, 0);
}

// Painting order matters: the whole element is filled in the rung colour first, then the box is
// drawn over it, then the flow lines from the element edges to the box sides.
void CDrawObjLad::DrawInstructionBox(plat::Canvas& dc, int s1, int s2, const std::string& title,
                                     const std::string& subtitle) const
{
    const plat::Color rung = LadderColour("RungColor");
    const plat::Color outline = LadderColour("DataBoxOutlineColor");
    const int saved = dc.SaveState();
    dc.SelectPen({plat::PenStyle::Solid, 0, rung});
    dc.SelectBrush(plat::Brush::SolidColor(rung));
    dc.Rectangle(m_rect.left + 1, m_rect.top - 1, m_rect.right - 1, m_rect.bottom + 1);

    dc.SelectPen({plat::PenStyle::Solid, 0, outline});
    dc.SelectBrush(plat::Brush::SolidColor(LadderColour("DataBoxTextBackColor")));
    dc.Rectangle(m_rect.left + s1, m_rect.top, m_rect.left + s2, m_rect.bottom);

    const int flowY = m_rect.top - 20;
    dc.MoveTo(m_rect.left, flowY);
    dc.LineTo(m_rect.left + s1, flowY);
    dc.MoveTo(m_rect.left + s2, flowY);
    dc.LineTo(m_rect.right, flowY);
    // State is restored before the text is drawn because DrawFittedText saves and restores its own
    // state.
    dc.RestoreState(saved);

    if (!title.empty())
        DrawElementText(dc, s1, s2, LAD_TEXT_BOX, title, 1, 1, 0);
    if (!subtitle.empty())
        DrawElementText(dc, s1, s2, LAD_TEXT_BOX, subtitle, 1, 1, 1);
}

void CDrawObjLad::DrawOperandText(plat::Canvas& dc, int s1, int s2, uint32_t tagId, const std::string& caption,
                                  int part, uint8_t captionBelow, int firstLine) const
{
    std::string name = "???", address = "???", value = "???";
    if (tagId != 0) {
        CTagDialogUtilities access;
        if (const CTagList* tag = access.GetTagById(tagId, false)) {
            name = tag->m_strName;
            if (!tag->m_strAddress.empty())
                address = tag->m_strAddress;
            value = tag->GetOnlineValueText(CValueTypeUtilities(tag->m_nDataType).GetDefaultDisplayFormat());
        }
    }
    // Operands left of the box are right-aligned toward it; those inside or to the right are
    // left-aligned.
    const int align = part == 0 ? 2 : 0;
    if (!caption.empty()) {
        // The caption goes inside the box, with its dash on the operand's side and hAlign taken
        // from part: left-aligned for part 0, right-aligned for part 2.
        const std::string text = part == 0 ? "-" + caption : caption + "-";
        DrawElementText(dc, s1, s2, LAD_TEXT_BOX, text, 1, part, captionBelow ? firstLine + 1 : firstLine);
    }
    // Name, address and value fill three consecutive lines starting at firstLine, so a caption
    // placed below shares the address line.
    DrawElementText(dc, s1, s2, LAD_TEXT_TAG_NAME, name, part, align, firstLine);
    DrawElementText(dc, s1, s2, LAD_TEXT_TAG_ADDRESS, address, part, align, firstLine + 1);
    DrawElementText(dc, s1, s2, LAD_TEXT_VALUE, value, part, align, firstLine + 2);
}
