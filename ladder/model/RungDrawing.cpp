/*
 * Draws one rung on a canvas: a grey grid when the rung is selected, white row-marker strips that
 * can carry a "Rung : Row" caption, the bottom boundary, each row's elements with selection
 * trackers and drag outlines, and a label and comment header. Y values fall from m_nTop to
 * m_nBottom, so every loop steps downward by kLadderCellSize. Each routine keeps the pen, brush,
 * font, colour or mode it replaces and selects it again before returning, so callers find the
 * canvas as they left it. Draw paints the boundary first and then hands each row to
 * CRowRung::Draw, which asks the view about selection and dragging.
 */
#include <string>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "ladder/model/DrawObjLad.h"
#include "ladder/model/LadderServices.h"
#include "ladder/model/Rung.h"
#include "platform/gfx/Canvas.h"

namespace {
// The desktop's scroll bar colour, which the grid is drawn in.
constexpr plat::Color kScrollBarColour = plat::RGB(200, 200, 200);
// Width of the grid and of the marker strips, measured from the page's left edge.
constexpr int32_t kBandWidth = 840;
}  // namespace

void CRung::DrawGrid(plat::Canvas& dc) const
{
    // The grid is a selection aid, so an unselected rung draws none.
    if (!m_bSelected)
        return;
    // The page is centred on x = 0, so its left edge is at minus half the width.
    const int32_t x0 = -PageWidth() / 2;
    // The band is filled before the dotted lines so they land on top of it.
    dc.FillSolidRect(plat::Rect(x0, m_nTop, x0 + kBandWidth, m_nBottom), plat::RGB(192, 192, 192));
    const plat::Pen old = dc.SelectPen({plat::PenStyle::Dot, 0, kScrollBarColour});
    // The bound is inclusive, so a line falls on the right edge when kBandWidth is a whole number
    // of cells.
    for (int32_t x = x0; x <= x0 + kBandWidth; x += kLadderCellSize) {
        dc.MoveTo(x, m_nTop);
        dc.LineTo(x, m_nBottom);
    }
    // This draws nothing unless m_nTop is at least m_nBottom.
    for (int32_t y = m_nTop; y >= m_nBottom; y -= kLadderCellSize) {
        dc.MoveTo(x0, y);
        dc.LineTo(x0 + kBandWidth, y);
    }
    dc.SelectPen(old);
}

void CRung::DrawRowMarker(plat::Canvas& dc, int32_t y, bool showText) const
{
    const int32_t x0 = -PageWidth() / 2;
    // A captioned marker gets a thin dotted black outline; a bare boundary gets a solid one in the
    // configured rung boundary colour.
    const plat::Pen pen = showText ? plat::Pen{plat::PenStyle::Dot, 0, plat::RGB(0, 0, 0)}
                                   : plat::Pen{plat::PenStyle::Solid, 1, LadderColour("RungBoundaryColor")};
    const plat::Pen oldPen = dc.SelectPen(pen);
    const plat::Brush oldBrush = dc.SelectBrush(plat::Brush::SolidColor(plat::RGB(255, 255, 255)));
    // A white strip three units tall, from y + 1 down to y - 2, which hides whatever lies under
    // the marker line.
    dc.Rectangle(x0, y + 1, x0 + kBandWidth, y - 2);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
    if (!showText)
        return;
    // For example, with m_nLastRow 5, m_nFirstRow 1, one header row and y two cells above
    // m_nBottom, the row is 5 - 1 - 1 + 1 - 2 = 2.
    const int32_t row = m_nLastRow - m_nFirstRow - m_nHeaderRowsShown + 1 + (m_nBottom - y) / kLadderCellSize;
    plat::Font font;
    font.face = "Segoe UI";
    font.height = -13;  // 10 points
    const plat::Font oldFont = dc.SelectFont(font);
    const unsigned oldAlign = dc.SetTextAlign(plat::TA_CENTER | plat::TA_TOP);
    const plat::BkMode oldMode = dc.SetBkMode(plat::BkMode::Transparent);
    const plat::Canvas::TextMetrics metrics = dc.GetTextMetrics();
    // The text is centred across the band, and its top is set half a text height above y, so it
    // sits across the marker line.
    dc.TextOut(x0 + kBandWidth / 2, y + metrics.height / 2, FormatString("Rung %d : Row %d", m_nRungNumber, row));
    dc.SetBkMode(oldMode);
    dc.SetTextAlign(oldAlign);
    dc.SelectFont(oldFont);
}

void CRung::DrawBottomBoundary(plat::Canvas& dc, CLadderViewBase* view) const
{
    // View is not used; the boundary is drawn without a caption.
    if (m_bBoundaryShown)
        DrawRowMarker(dc, m_nBottom, false);
}

void CRung::Draw(plat::Canvas& dc, CLadderViewBase* view, bool drawing) const
{
    // The boundary goes first so the rows paint over its strip.
    DrawBottomBoundary(dc, view);
    for (const auto& row : m_rows)
        row->Draw(dc, view, drawing);
}

void CRowRung::Draw(plat::Canvas& dc, CLadderViewBase* view, bool dragging) const
{
    // With no view there is no selection, so every element is drawn plainly.
    if (view == nullptr) {
        for (const auto& e : m_elements)
            e->Draw(dc);
        return;
    }
    // Trackers never appear on printed output.
    const bool marks = !view->IsPrinting() && view->SelectionMarksShown();
    for (const auto& e : m_elements) {
        const bool selected = view->IsSelected(e.get());
        // While dragging, selected elements are left out here and shown by the outlines drawn
        // below instead.
        if (selected && dragging)
            continue;
        e->Draw(dc);
        if (selected && marks)
            e->DrawTracker(dc, 1);
    }
    // Outlines need both the caller's flag and a drag that the view reports as running.
    if (!dragging || !view->IsDragInProgress())
        return;
    const plat::Pen oldPen = dc.SelectPen({plat::PenStyle::Dot, 0, plat::RGB(0, 0, 0)});
    const plat::Brush oldBrush = dc.SelectBrush(plat::Brush::Hollow());
    for (const auto& e : m_elements) {
        if (!view->IsSelected(e.get()))
            continue;
        // Line elements are outlined as the segment between their rectangle's corners; every other
        // kind is outlined as a hollow rectangle.
        if (e->m_nKind == LAD_KIND_LINE) {
            dc.MoveTo(e->m_rect.left, e->m_rect.top);
            dc.LineTo(e->m_rect.right, e->m_rect.bottom);
        } else {
            dc.Rectangle(e->m_rect);
        }
    }
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
}

namespace {
// The header text word-wrapped, then its caption alone again, underlined.
void DrawHeaderText(plat::Canvas& dc, const plat::Rect& area, const std::string& face, plat::Color colour,
                    const std::string& caption, const std::string& text)
{
    plat::Font font;
    font.face = face;
    font.height = 16;
    const plat::Font oldFont = dc.SelectFont(font);
    const plat::Color oldColour = dc.SetTextColor(colour);
    const plat::BkMode oldMode = dc.SetBkMode(plat::BkMode::Transparent);
    // The text starts two units right of and one unit above the area's corner.
    const plat::Rect textRect(area.left + 2, area.top - 1, area.right, area.bottom);
    dc.DrawText(caption + " " + text, textRect, plat::DT_WORDBREAK | plat::DT_NOPREFIX);
    font.underline = true;
    dc.SelectFont(font);
    // Drawn again from the same origin, the underlined caption lies over the caption at the start
    // of the first pass.
    dc.DrawText(caption, textRect, plat::DT_WORDBREAK | plat::DT_NOPREFIX);
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColour);
    dc.SelectFont(oldFont);
}
}  // namespace

void CRung::DrawHeader(plat::Canvas& dc) const
{
    // The header spans the full page width and falls from m_nTop by one cell for each shown header
    // row.
    DrawLabelComment(dc, plat::Rect(-kLadderPageWidth / 2, m_nTop, kLadderPageWidth / 2,
                                    m_nTop - kLadderCellSize * m_nHeaderRowsShown));
}

void CRung::DrawLabelComment(plat::Canvas& dc, const plat::Rect& rect) const
{
    if (m_nHeaderRowsShown == 0)
        return;
    const CRungStyleSettings& style = theApp().m_rungStyle;
    // The label takes the top 16 units and the comment fills the rest, each one unit in from the
    // right and bottom edges.
    const plat::Rect band(rect.left, rect.top, rect.right - 1, rect.top - 16);
    const plat::Rect area(rect.left, rect.top - 16, rect.right - 1, rect.bottom + 1);
    dc.FillSolidRect(band, style.labelBackColour);
    dc.FillSolidRect(area, style.commentBackColour);
    DrawHeaderText(dc, band, style.strLabelFont, style.labelTextColour, "Label:", m_strLabel);
    DrawHeaderText(dc, area, style.strCommentFont, style.commentTextColour, "Comment:", m_strComment);
}
