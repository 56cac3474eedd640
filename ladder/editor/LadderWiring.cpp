// What a ladder view wires and overwrites on the user's behalf: the line that
// joins a placed element to its left neighbour, dangling lines after
// outputs, parallel and branch connections, overwriting and the end of a move.

#include <algorithm>
#include <cstdlib>

#include "ladder/editor/LadderDoc.h"
#include "ladder/editor/LadderTools.h"
#include "ladder/editor/LadderViewCore.h"
#include "ladder/model/DrawLineLad.h"
#include "ladder/model/InstructionKinds.h"

namespace {

// Edits the ladder's wiring for the view: it creates line elements from cell edges, extends a line
// from an element to its neighbours, draws parallel and branch connections, and removes both
// trailing horizontal lines and elements a dropped element covers. Positions use a page centred on
// zero with y growing upwards, so column c starts at x = c * cell - half the page width and row
// r's top lies at half the page height - r * cell. Lines run half a row below a row's top.
// MakeDragShadows must run before a move so FinishMove can put its copies back when the drop is
// refused.
constexpr int32_t kWiringCell = kLadderCellSize;
constexpr int32_t kWiringHalfRow = kLadderCellSize / 2;
// Used as a bound: DrawConnectionLines lets a connection end on this column but never start on or
// after it.
constexpr int32_t kWiringRightRailColumn = kLadderColumnCount;  // 21 in 0-based cells

// Whole cells covered, at least 1, so a vertical line or an element narrower than a cell still
// counts as one column; a box three cells wide gives 3.
int32_t WiringWidthInCells(const CDrawObjLad& e) { return std::max(1, std::abs(e.m_rect.right - e.m_rect.left) / kWiringCell); }

// Needs zero width and nonzero height; a line shrunk to a point counts as horizontal, not
// vertical.
bool WiringIsVerticalLine(const CDrawObjLad& e) { return IsLadderLine(e) && e.m_rect.left == e.m_rect.right && e.m_rect.top != e.m_rect.bottom; }

bool WiringIsHorizontalLine(const CDrawObjLad& e) { return IsLadderLine(e) && e.m_rect.top == e.m_rect.bottom; }

// Both corners coincide; the connection methods refuse to start from such an element.
bool WiringIsZeroSize(const CDrawObjLad& e) { return e.m_rect.left == e.m_rect.right && e.m_rect.top == e.m_rect.bottom; }

// Whether the line's vertical extent strictly holds y.
bool WiringLineSpans(const CDrawObjLad& line, int32_t y)
{
    const int32_t high = std::max(line.m_rect.top, line.m_rect.bottom);
    const int32_t low = std::min(line.m_rect.top, line.m_rect.bottom);
    // The ends are excluded, so a vertical line that only stops at y does not count as crossing
    // it.
    return low < y && y < high;
}

// Calls visit on every element of every row of the rung, row by row.
template <class Visit>
void WiringForRungElements(const CRung& rung, Visit visit)
{
    for (const auto& row : rung.m_rows)
        for (const auto& e : row->Elements())
            visit(*e);
}

}  // namespace

// Keeps detached copies of the current selection in the document; FinishMove puts them back when
// the drop is refused, so this must run before the selection moves.
void CLadderViewCore::MakeDragShadows()
{
    m_document.m_dragShadows = DetachedCopies(m_selection);
}

// Takes row tops, not line positions: both ends move half a row down so the line runs along the
// middle of its row. A horizontal line uses only top and ignores bottom; a vertical one uses only
// left and runs from row top to row top. A horizontal call with top = T gives a line at y = T -
// half a row.
void CLadderViewCore::CreateLineElement(int32_t left, int32_t top, int32_t right, int32_t bottom, bool horizontal)
{
    plat::Rect ends = horizontal ? plat::Rect(left, top - kWiringHalfRow, right, top - kWiringHalfRow)
                                 : plat::Rect(left, top - kWiringHalfRow, left, bottom - kWiringHalfRow);
    const int32_t width = std::abs(ends.right - ends.left);
    // Nothing is added for a zero-length line or a horizontal one as many cells wide as there are
    // columns or more; callers detect this by comparing the element count.
    if ((horizontal && width == 0) || (!horizontal && ends.top == ends.bottom) ||
        width / kWiringCell >= kLadderColumnCount)
        return;
    auto line = std::make_unique<CDrawLineLad>(ends);
    line->m_nKind = LAD_KIND_LINE;
    line->m_pDocument = &m_document;
    // A fresh id from the document; the line is recorded before the document takes ownership, and
    // the returned pointer is the document's element.
    line->m_nElementNumber = static_cast<uint32_t>(m_document.NextElementId());
    RecordPlacement(*line);
    CDrawObjLad* added = m_document.AddElement(std::move(line));
    added->Invalidate();
}

// Finds the free stretch of the element's row up to its nearest neighbour on the chosen side,
// trims it at vertical lines crossing the row, and gives up if any other element lies in it. With
// result set the stretch is only returned; otherwise a line is created over it. Returns false when
// there is no room or the element has no row or rung.
bool CLadderViewCore::ExtendLine(const CDrawObjLad& element, bool toTheLeft, plat::Rect* result)
{
    if (element.m_pRowObject == nullptr || element.m_pRung == nullptr)
        return false;
    const int32_t column = element.m_nColumn;
    // Limits when no neighbour bounds the stretch: column 1 on the left, one past the last column
    // on the right.
    int32_t low = 1;
    int32_t high = kLadderColumnCount + 1;
    for (const auto& other : element.m_pRowObject->Elements()) {
        if (other.get() == &element)
            continue;
        // A right neighbour lowers high to its column. A left neighbour at or past low moves low
        // to where it ends: a vertical line ends on its own column, any other element after its
        // width. A one-cell contact at column 2 gives low = 3.
        if (other->m_nColumn > column)
            high = std::min(high, other->m_nColumn);
        else if (other->m_nColumn < column && other->m_nColumn >= low)
            low = WiringIsVerticalLine(*other) ? other->m_nColumn : other->m_nColumn + WiringWidthInCells(*other);
    }
    const int32_t elementWidth = std::abs(element.m_rect.right - element.m_rect.left);
    // Leftwards the line fills from low up to the element; rightwards it starts after the element,
    // so the element's width comes off. An element at column 6 with low = 3 gives 3 cells; a
    // one-cell element at column 2 with high = 5 gives 3 cells minus 1, so 2 cells.
    const int32_t length = toTheLeft ? (column - low) * kWiringCell : (high - column) * kWiringCell - elementWidth;
    // Under one unit means the neighbour already touches the element.
    if (length < 1)
        return false;

    const plat::Rect own = LadderNormalized(element.m_rect);
    // A line's rectangle lies in the middle of its row; the candidate starts at the row's top.
    const int32_t top = own.top + (IsLadderLine(element) ? kWiringHalfRow : 0);
    // One row tall from the row's top downwards, then shifted so it ends at the element's left
    // edge or starts at its right edge.
    plat::Rect candidate(own.left, top, own.left + length, top - kWiringCell);
    candidate.Offset(toTheLeft ? -length : elementWidth, 0);
    // Shrunk by one unit so elements in the rows above and below, which share these edges, are not
    // hit; restored before use.
    candidate.top += 1;
    candidate.bottom -= 1;

    bool blocked = false;
    WiringForRungElements(*element.m_pRung, [&](const CDrawObjLad& other) {
        if (&other == &element || blocked)
            return;
        // Lines never block; a vertical line crossing an edge of the stretch cuts it at its x
        // instead, keeping the part next to the element.
        if (IsLadderLine(other)) {
            const int32_t x = other.m_rect.left;
            const bool crossing = other.m_rect.left == other.m_rect.right && x >= candidate.left &&
                                  x <= candidate.right &&
                                  (WiringLineSpans(other, candidate.top) || WiringLineSpans(other, candidate.bottom));
            if (crossing) {
                if (toTheLeft)
                    candidate.left = std::max(candidate.left, x);
                else
                    candidate.right = std::min(candidate.right, x);
            }
            return;
        }
        // Elements are tested against the row itself: the extra unit is there
        // to catch lines ending on the row's edges, not boxes of the rows beside.
        plat::Rect row = candidate;
        row.top -= 1;
        row.bottom += 1;
        // Any non-line element in the row blocks the whole extension rather than shortening it.
        if (other.Intersects(row))
            blocked = true;
    });
    if (blocked)
        return false;
    // Back to the full row, so the row top passed on gives the line its middle-of-row position.
    candidate.top -= 1;
    candidate.bottom += 1;
    // A vertical line right at the element's edge trims the stretch to nothing.
    if (candidate.left == candidate.right)
        return false;
    if (result != nullptr)
        *result = candidate;
    else
        CreateLineElement(candidate.left, candidate.top, candidate.right, candidate.bottom, true);
    return true;
}

// Draws a connection from cell (c1, r1) down to row r2: a vertical line on column c1's left edge
// from r1 to r2, then a horizontal one along r2 to column c2. Unless c2 is the right rail, the
// first vertical is then extended rightwards along row r1, and a second vertical at c2 from r1 to
// r2 is extended leftwards, so both join the wiring already there.
void CLadderViewCore::DrawConnectionLines(int32_t c1, int32_t r1, int32_t c2, int32_t r2)
{
    if (c1 >= kWiringRightRailColumn || c2 > kWiringRightRailColumn)
        return;
    const int32_t halfWidth = m_document.PageWidth() / 2;
    const int32_t halfHeight = m_document.PageHeight() / 2;
    auto edge = [halfWidth](int32_t c) { return c * kWiringCell - halfWidth; };
    auto rowTop = [halfHeight](int32_t r) { return halfHeight - r * kWiringCell; };
    auto newestLine = [this]() -> CDrawObjLad* {
        return m_document.Elements().empty() ? nullptr : m_document.Elements().back();
    };

    // CreateLineElement refuses silently, so a grown element count is how a new line is detected;
    // it is taken as the last element of the document's list.
    const size_t before = m_document.Elements().size();
    CreateLineElement(edge(c1), rowTop(r1), edge(c1), rowTop(r2), false);
    CDrawObjLad* first = m_document.Elements().size() > before ? newestLine() : nullptr;
    // Row r2's bottom is passed but not used for a horizontal line.
    CreateLineElement(edge(c1), rowTop(r2), edge(c2), rowTop(r2) - kWiringCell, true);
    // A connection ending on the right rail needs no closing vertical and no extensions.
    if (c2 == kWiringRightRailColumn)
        return;
    if (first != nullptr)
        ExtendLine(*first, false);
    const size_t beforeSecond = m_document.Elements().size();
    CreateLineElement(edge(c2), rowTop(r1), edge(c2), rowTop(r2), false);
    if (m_document.Elements().size() > beforeSecond)
        if (CDrawObjLad* second = newestLine())
            ExtendLine(*second, true);
}

// Checks whether a connection parallel to the selection fits and, with draw set, draws it: from
// the left edge of the selection's bounding box down to the row below it and back up at its right
// edge. All selected elements must share one rung, the box must fit the columns and the rung's row
// limit, and the elements touching it must lie within its sides. Fails while online or with
// nothing selected.
bool CLadderViewCore::DrawParallelConnection(bool draw)
{
    if (IsOnline() || m_selection.empty())
        return false;
    const CDrawObjLad& first = *m_selection.front();
    const CRung* rung = first.m_pRung;
    const CDrawObjLad* under = m_document.HitTestElement(LadderNormalized(first.m_rect).CenterPoint());
    if (rung == nullptr || under == nullptr || WiringIsZeroSize(*under))
        return false;

    plat::Rect box;
    bool any = false;
    for (const CDrawObjLad* e : m_selection) {
        if (e->m_pRung != rung)
            return false;
        plat::Rect r = LadderNormalized(e->m_rect);
        // A line's rectangle lies mid-row; widening it by half a row each way makes it cover its
        // row like a box.
        if (IsLadderLine(*e)) {
            r.top += kWiringHalfRow;
            r.bottom -= kWiringHalfRow;
        }
        if (!any) {
            box = r;
            any = true;
        } else {
            // Union with y growing upwards: the larger top and the smaller bottom.
            box = {std::min(box.left, r.left), std::max(box.top, r.top), std::max(box.right, r.right),
                   std::min(box.bottom, r.bottom)};
        }
    }
    if (box.left == box.right || box.top == box.bottom)
        return false;

    // Points one unit inside the corners land in the first and last cells rather than on their
    // borders; c2 is the column after the last cell, so the closing vertical runs along the box's
    // right edge.
    const plat::Point start = PointToCell({box.left + 1, box.top - 1});
    const plat::Point end = PointToCell({box.right - 1, box.bottom + 1});
    const int32_t c2 = end.x + 1;
    // Rows from the rung's first row to the box's last, plus one for the new row below it, less
    // the header rows shown.
    const int32_t rowsUsed = end.y - rung->m_nFirstRow - rung->m_nHeaderRowsShown + 2;
    if (start.x < 1 || end.x < 1 || start.x + 1 >= kWiringRightRailColumn || c2 >= kWiringRightRailColumn ||
        rowsUsed >= kLadderMaxRungRows)
        return false;

    // Elements touching the box taken a little below its bottom; none means there is nothing to
    // connect around.
    const std::vector<CDrawObjLad*> touching =
        m_document.ElementsTouching(nullptr, {box.left, box.top, box.right, box.bottom - 22});
    if (touching.empty())
        return false;
    for (const CDrawObjLad* e : touching) {
        const plat::Rect r = LadderNormalized(e->m_rect);
        // An element sticking out past either side, or one whose row starts at the box's bottom,
        // in the row the connection would use, refuses the connection.
        const int32_t top = r.top + (IsLadderLine(*e) ? kWiringHalfRow : 0);
        if (r.left < box.left || r.right > box.right || top == box.bottom)
            return false;
    }
    if (draw)
        DrawConnectionLines(start.x, start.y, c2, end.y + 1);
    return true;
}

// Checks whether a branch from an element to the right rail fits and, with draw set, draws it:
// down from the element, along the first free row of its rung, to the rail. With no selection the
// start is the cell under the context point, the cursor's when Shift is held; otherwise exactly
// one element must be selected. If no row of the rung is free, one is added below it while the
// rung has room.
bool CLadderViewCore::DrawBranchConnection(bool draw)
{
    if (IsOnline())
        return false;
    const int32_t halfWidth = m_document.PageWidth() / 2;
    const int32_t halfHeight = m_document.PageHeight() / 2;
    plat::Rect start;
    if (m_selection.empty()) {
        if (IsShiftDown())
            if (const std::optional<plat::Point> cursor = CursorPosition())
                m_ptContext = *cursor;
        const plat::Point cell = PointToCell(m_ptContext);
        const int32_t left = cell.x * kWiringCell - halfWidth;
        const int32_t top = halfHeight - cell.y * kWiringCell;
        start = {left, top, left + kWiringCell, top - kWiringCell};
    } else {
        if (m_selection.size() > 1)
            return false;
        start = LadderNormalized(m_selection.front()->m_rect);
    }
    const CDrawObjLad* element = m_document.HitTestElement(start.CenterPoint());
    if (element == nullptr || element->m_pRung == nullptr || WiringIsZeroSize(*element))
        return false;
    const CRung& rung = *element->m_pRung;
    const plat::Rect own = LadderNormalized(element->m_rect);
    const plat::Point branch =
        IsLadderLine(*element) ? PointToCell(m_ptContext) : PointToCell({own.left + kWiringHalfRow, own.top - kWiringHalfRow});
    if (branch.x == 0 || branch.x >= kWiringRightRailColumn)
        return false;

    const plat::Size size = element->GetSize();
    // The search starts on the row under the element; one taller than a cell covers two rows.
    int32_t row = branch.y + (size.cy > kWiringCell ? 2 : 1);
    const int32_t x = branch.x * kWiringCell - halfWidth;
    auto meetsRung = [&rung](const plat::Rect& area, bool nonZeroWidthOnly) {
        bool met = false;
        WiringForRungElements(rung, [&](const CDrawObjLad& e) {
            // With nonZeroWidthOnly, zero-width elements such as vertical lines are skipped, so
            // the branch may pass a vertical line in its column.
            if (nonZeroWidthOnly && e.m_rect.left == e.m_rect.right)
                return;
            met = met || e.Intersects(area);
        });
        return met;
    };
    // Rows counted from 0 lie in the rung while they are above its last row.
    for (; row < rung.m_nLastRow; ++row) {
        const int32_t top = halfHeight - row * kWiringCell;
        // Anything other than a vertical line in the branch column ends the search; rows further
        // down are not tried.
        if (meetsRung({x, top, x + kWiringCell - 1, top - kWiringCell}, true))
            return false;
        // The first row empty from the branch column to the rail, vertical lines included, takes
        // the branch.
        if (!meetsRung({x, top, x + (kWiringRightRailColumn - branch.x) * kWiringCell, top - kWiringCell}, false)) {
            if (draw)
                DrawConnectionLines(branch.x, branch.y, kWiringRightRailColumn, row);
            return true;
        }
    }
    // With no free row the rung may grow by one only while that stays within the row limit;
    // without draw this only reports that it could.
    if (static_cast<int32_t>(rung.m_rows.size()) + 1 > kLadderMaxRungRows)
        return false;
    if (draw) {
        // The branch needs a row of its own below the rung.
        CRung* grown = m_document.FindRung(rung.m_nRungNumber);
        if (grown == nullptr || !m_document.m_screen.InsertRows(*grown, grown->m_nLastRow + 1, 1))
            return false;
        RecordRowAddition(grown->m_nLastRow, 1, false, *grown);
        DrawConnectionLines(branch.x, branch.y, kWiringRightRailColumn, row);
    }
    return true;
}

// Wires a newly placed element: extends a line from it to its left neighbour and, for outputs and
// block instructions that are not comparisons, removes horizontal lines left after it. Lines and
// the paste and select tool ids are left alone; null is ignored.
void CLadderViewCore::ConnectPlacedElement(CDrawObjLad* element)
{
    if (element == nullptr)
        return;
    const int32_t kind = element->m_nKind;
    if (kind == LAD_KIND_LINE || kind == LAD_KIND_VERTICAL_LINE || kind == kLadderPasteToolId ||
        kind == kLadderSelectToolId)
        return;
    ExtendLine(*element, true);
    if (element->IsOutputInstruction() || (element->IsBlockInstruction() && !element->IsComparison()))
        DeleteDanglingLines(*element);
}

// Removes the horizontal lines that follow an element in its row, but only if everything after it
// is horizontal lines and none of them meets another element or a vertical line; otherwise all are
// kept.
void CLadderViewCore::DeleteDanglingLines(const CDrawObjLad& element)
{
    // An element in the last column or beyond has nothing after it.
    if (element.m_nColumn >= kLadderColumnCount || element.m_pRowObject == nullptr || element.m_pRung == nullptr)
        return;
    const int32_t after = element.m_nColumn + WiringWidthInCells(element);
    std::vector<CDrawObjLad*> lines;
    for (const auto& other : element.m_pRowObject->Elements()) {
        if (other.get() == &element || other->m_nColumn < after)
            continue;
        // Any later element that is not a horizontal line means the row continues, so nothing is
        // removed.
        if (!WiringIsHorizontalLine(*other))
            return;
        lines.push_back(other.get());
    }
    if (lines.empty())
        return;
    for (const CDrawObjLad* line : lines) {
        plat::Rect widened = LadderNormalized(line->m_rect);
        // Grows the mid-row line to its full row plus one unit each way: a line at y = M runs from
        // M + half a row + 1 down to M - half a row - 1, so vertical lines reaching into the rows
        // above or below are caught.
        widened.top += kWiringHalfRow + 1;
        widened.bottom -= kWiringHalfRow + 1;
        bool used = false;
        WiringForRungElements(*element.m_pRung, [&](const CDrawObjLad& other) {
            if (used || &other == &element || &other == line)
                return;
            if (IsLadderLine(other)) {
                const int32_t x = other.m_rect.left;
                used = other.m_rect.left == other.m_rect.right && x >= widened.left && x <= widened.right &&
                       (WiringLineSpans(other, widened.top) || WiringLineSpans(other, widened.bottom));
            } else {
                plat::Rect row = widened;
                row.top -= 1;
                row.bottom += 1;
                used = other.Intersects(row);
            }
        });
        // One line in use keeps all of them.
        if (used)
            return;
    }
    DeleteElements(lines);
}

// Clears away what the element overlaps. Line-on-line overlaps, vertical lines on its left or
// right edge and, for a vertical element, elements whose side lies on its x are kept. Other lines
// are cut around it; other elements get an overwrite undo record holding a detached copy, then are
// deselected, removed and their tag uses released.
void CLadderViewCore::DeleteOverlapped(CDrawObjLad& element)
{
    const std::vector<CDrawObjLad*> touching = m_document.ElementsTouching(&element, element.m_rect);
    if (touching.empty())
        return;
    // Redo history is cleared as soon as anything touches, even if every overlap turns out to be
    // kept.
    ClearRedo();
    const bool elementIsLine = IsLadderLine(element);
    const bool elementIsVertical = WiringIsVerticalLine(element);
    const plat::Rect own = LadderNormalized(element.m_rect);
    for (CDrawObjLad* other : touching) {
        const bool otherIsLine = IsLadderLine(*other);
        if (otherIsLine && elementIsLine)
            continue;
        if (WiringIsVerticalLine(*other) && (other->m_rect.left == own.left || other->m_rect.left == own.right))
            continue;
        if (elementIsVertical) {
            const plat::Rect r = LadderNormalized(other->m_rect);
            if (r.left == own.left || r.right == own.left)
                continue;
        }
        other->Invalidate();
        if (otherIsLine) {
            // The removed line is handed over to be cut around the element's rectangle instead of
            // being deleted whole.
            m_document.CutLineAround(m_document.RemoveElement(other), element.m_rect);
            continue;
        }
        LadderUndoCopies copies;
        // Copied before removal so undoing the overwrite can restore it.
        if (auto copy = DetachedCopy(*other))
            copies.push_back(std::move(copy));
        FileRecord(std::make_unique<CObjectOverWrite>(), std::move(copies));
        Deselect(other);
        if (std::unique_ptr<CDrawObjLad> taken = m_document.RemoveElement(other)) {
            Forget(taken.get());
            taken->RemoveTagUsages();
        }
    }
}

// Ends a drag move. If a moved element meets the label band or straddles a rung's bottom edge, or
// the drop was refused and the overlap setting does not allow overwriting, the moved elements are
// destroyed and the copies from MakeDragShadows put back and selected. Otherwise the moved
// elements overwrite what they cover and are refiled. Without shadows there is no move to finish.
void CLadderViewCore::FinishMove()
{
    auto& shadows = m_document.m_dragShadows;
    if (shadows.empty())
        return;
    bool crossing = false;
    for (const CDrawObjLad* e : m_selection) {
        const plat::Rect r = LadderNormalized(e->m_rect);
        if (m_document.MeetsLabelBand(r))
            crossing = true;
        for (const auto& rung : m_document.m_screen.m_rungs)
            if (r.top > rung->m_nBottom && r.bottom < rung->m_nBottom)
                crossing = true;
    }
    bool keep = !crossing;
    // A refused drop is kept only when overwriting is always allowed, or when the setting is to
    // ask and the user agrees.
    if (keep && g_bDropRefused)
        keep = g_nOverlapAction == kOverlapAlwaysOverwrite || (g_nOverlapAction == kOverlapAsk && AskOverwrite());
    if (keep) {
        // Copied because DeleteOverlapped deselects elements and so changes the selection while
        // this loop runs.
        const std::vector<CDrawObjLad*> moved = m_selection;
        for (CDrawObjLad* e : moved) {
            e->Invalidate();
            DeleteOverlapped(*e);
            m_document.Refile(e);
        }
        shadows.clear();
        Repaint();
        return;
    }
    // Back to where the move started.
    const std::vector<CDrawObjLad*> moved = m_selection;
    ClearSelection();
    for (CDrawObjLad* e : moved) {
        e->Invalidate();
        // The ownership RemoveElement hands back is discarded here, so the moved elements are
        // destroyed.
        m_document.RemoveElement(e);
    }
    // Moved out and then cleared, so the document holds no shadows afterwards.
    std::vector<std::unique_ptr<CDrawObjLad>> restored = std::move(shadows);
    shadows.clear();
    for (auto& shadow : restored) {
        CDrawObjLad* back = m_document.AddElement(std::move(shadow));
        // Each restored copy is selected again.
        Select(back, true);
        back->Invalidate();
    }
}
