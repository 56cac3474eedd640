/*
 * Mouse handling for the ladder editor's tools: one placing tool per instruction kind, a line tool
 * and a selection tool, made together on first use and found by id through a registry the base
 * constructor fills. A press captures the mouse and records the start, moves shift or stretch
 * elements in whole grid cells, and release commits and frees the capture. Drag state is static
 * and shared by all tools, and the placing and line tools hand moves and releases to the selection
 * tool.
 */
#include "ladder/editor/LadderTools.h"

#include <algorithm>
#include <array>
#include <memory>

#include "ladder/editor/LadderDoc.h"
#include "ladder/editor/LadderViewCore.h"
#include "ladder/elements/ElementFactory.h"
#include "ladder/model/DrawLineLad.h"
#include "ladder/model/InstructionKinds.h"

// Set by mouse moves when the target spot is taken; the base cursor and the line tool's press read
// it.
uint8_t g_bDropRefused = 0;
uint8_t g_bOverLabelBand = 0;
int32_t g_nCurrentLadderTool = kLadderSelectToolId;
int32_t g_nOverlapAction = kOverlapAsk;
// Non-null only during a rung bottom drag; g_nMovingRungBottom is the edge's current y and
// g_nLowestRungBottom the highest y it may take.
CRung* g_pResizingRung = nullptr;
int32_t g_nMovingRungBottom = 0;
int32_t g_nLowestRungBottom = 0;

// Shared drag state: press and last points, press flags, selection mode, dragged handle, last grid
// cell and whether anything moved yet.
plat::Point CLadderDrawTool::c_down;
plat::Point CLadderDrawTool::c_last;
uint32_t CLadderDrawTool::c_nDownFlags = 0;
int32_t CLadderDrawTool::c_selectMode = LAD_SELECT_NONE;
int32_t CLadderDrawTool::c_nDragHandle = 0;
plat::Point CLadderDrawTool::c_lastCell;
uint8_t CLadderDrawTool::c_bMoved = 0;

namespace {

constexpr int32_t kToolCell = kLadderCellSize;
constexpr int32_t kToolEdgeSlack = 4;

// The placing tools' ids in the order the tools are made.
constexpr std::array<int32_t, 74> kLadderPlacingToolIds{{
    0,  1,  47, 48, 2,  3,  4,  5,  39, 54, 55, 56, 57, 14, 15, 16, 17, 18, 19, 21, 22, 23, 24, 25, 26,
    27, 29, 6,  7,  8,  9,  10, 11, 12, 13, 28, 36, 37, 38, 49, 65, 50, 66, 51, 52, 67, 31, 32, 34, 53,
    60, 61, 62, 59, 58, 20, 64, 30, 68, 69, 70, 71, 72, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84,
}};

// As a function-local static it exists before the first tool adds itself and, finished first, is
// destroyed after the tools that erase themselves from it.
std::vector<CLadderDrawTool*>& ToolRegistry()
{
    static std::vector<CLadderDrawTool*> tools;
    return tools;
}

// The tools live for the program; they are made on first use.
struct LadderToolSet {
    LadderToolSet()
    {
        line = std::make_unique<CLineLadTool>();
        for (const int32_t id : kLadderPlacingToolIds)
            placing.push_back(std::make_unique<CLadCommonTool>(id));
        select = std::make_unique<CLadderSelectTool>();
    }
    std::unique_ptr<CLineLadTool> line;
    std::vector<std::unique_ptr<CLadCommonTool>> placing;
    std::unique_ptr<CLadderSelectTool> select;
};

void EnsureLadderTools() { static const LadderToolSet tools; }

// The origin is the page centre with y growing upward; columns count from the left edge, rows
// downward from the top, so a point two and a half cells in is column 2.
plat::Point ToolCellOf(const CLadderDoc& doc, plat::Point logical)
{
    return {(logical.x + doc.PageWidth() / 2) / kToolCell, (doc.PageHeight() / 2 - logical.y) / kToolCell};
}

// Normalizing first lets inverted rectangles compare correctly; the lower limit is the last rung's
// bottom, not the page's.
bool ToolRectOutsidePage(const CLadderDoc& doc, const plat::Rect& rect)
{
    const plat::Rect r = LadderNormalized(rect);
    const int32_t halfWidth = doc.PageWidth() / 2;
    return r.left < -halfWidth || r.right > halfWidth || r.top > doc.PageHeight() / 2 || r.bottom < doc.LastRungBottom();
}

CLadderSelectTool& SelectTool() { return static_cast<CLadderSelectTool&>(*FindLadderTool(kLadderSelectToolId)); }

}  // namespace

const std::vector<CLadderDrawTool*>& LadderToolList()
{
    EnsureLadderTools();
    return ToolRegistry();
}

CLadderDrawTool* FindLadderTool(int32_t toolId)
{
    for (CLadderDrawTool* tool : LadderToolList())
        if (tool->m_nToolId == toolId)
            return tool;
    return nullptr;
}

int32_t ChooseLadderToolForCommand(int32_t command)
{
    if (command == kLadderSelectionCommand) {
        g_nCurrentLadderTool = kLadderSelectToolId;
    } else if (command == kLadderLineCommand) {
        g_nCurrentLadderTool = kLadderLineToolId;
    } else {
        // kind starts at -1 and is read back as the tool id; an unmapped command or one with no
        // tool leaves the current tool unchanged, and a restricted instruction falls back to the
        // selection tool.
        int32_t kind = -1;
        int32_t asked = command;
        if (!MapInstructionKindToCommand(asked, kind) || FindLadderTool(kind) == nullptr)
            return g_nCurrentLadderTool;
        g_nCurrentLadderTool = IsInstructionRestricted(kind, -1) ? kLadderSelectToolId : kind;
        g_bModbusOverEthernet = command == kModbusMasterEthernetCommand ? 1 : 0;
    }
    return g_nCurrentLadderTool;
}

// Snaps to the top-left corner of the point's cell and extends downward; a non-positive size
// counts as one cell, and a three-cell element in the last column overhangs by two cells, so it
// moves two cells left.
plat::Rect LadderPlacementRect(plat::Point point, plat::Size size, int32_t pageWidth, int32_t pageHeight)
{
    const int32_t x = ((point.x + pageWidth / 2) / kToolCell) * kToolCell - pageWidth / 2;
    const int32_t y = pageHeight / 2 - ((pageHeight / 2 - point.y) / kToolCell) * kToolCell;
    const int32_t width = size.cx > 0 ? size.cx : kToolCell;
    const int32_t height = size.cy > 0 ? size.cy : kToolCell;
    plat::Rect rect(x, y, x + width, y - height);
    const int32_t excess = rect.right - pageWidth / 2;
    if (excess > 0)
        rect.Offset(-excess, 0);
    return rect;
}

// ---- the base tool ---------------------------------------------------------------------------

CLadderDrawTool::CLadderDrawTool(int32_t toolId) : m_nToolId(toolId) { ToolRegistry().push_back(this); }

CLadderDrawTool::~CLadderDrawTool() { std::erase(ToolRegistry(), this); }

void CLadderDrawTool::OnLButtonDown(CLadderViewCore& view, uint32_t flags, plat::Point point)
{
    view.SetCapture();
    c_nDownFlags = flags;
    c_down = c_last = point;
}

void CLadderDrawTool::OnLButtonUp(CLadderViewCore& view, uint32_t flags, plat::Point point) { view.ReleaseCapture(); }

void CLadderDrawTool::OnMouseMove(CLadderViewCore& view, uint32_t flags, plat::Point point)
{
    c_last = point;
    view.SetToolCursor(g_bDropRefused || g_bOverLabelBand ? LadderToolCursor::Prohibited : LadderToolCursor::Arrow);
}

// ---- the placing tool ------------------------------------------------------------------------

void CLadCommonTool::OnLButtonDown(CLadderViewCore& view, uint32_t flags, plat::Point point)
{
    CLadderDrawTool::OnLButtonDown(view, flags, point);
    CLadderDoc& doc = view.GetDocument();
    const plat::Point logical = view.DeviceToLogical(point);
    std::unique_ptr<CDrawObjLad> element = CreateLadderElement(m_nToolId);
    if (element == nullptr)
        return;
    element->m_pDocument = &doc;
    element->m_rect = LadderPlacementRect(logical, element->GetSize(), doc.PageWidth(), doc.PageHeight());
    // The id is taken and the placement recorded for undo before the overlap check, so a refusal
    // must give back both.
    element->m_nElementNumber = static_cast<uint32_t>(doc.NextElementId());
    view.RecordPlacement(*element);

    // A free spot is always accepted; over occupied cells kOverlapNeverOverwrite refuses,
    // kOverlapAlwaysOverwrite accepts and any other setting asks.
    bool accepted = doc.ElementsInRect(view.m_highlightRect).empty();
    if (!accepted && g_nOverlapAction != kOverlapNeverOverwrite)
        accepted = g_nOverlapAction == kOverlapAlwaysOverwrite || view.AskOverwrite();
    if (!accepted) {
        view.DropLastUndo();
        doc.ReturnElementId();
        return;
    }
    CDrawObjLad* placed = doc.AddElement(std::move(element));
    view.Select(placed, false);
    // Size mode with handle 0 keeps the new element still while the button stays down.
    c_selectMode = LAD_SELECT_SIZE;
    c_nDragHandle = 0;
    c_lastCell = ToolCellOf(doc, logical);
    view.DeleteOverlapped(*placed);
    view.ConnectPlacedElement(placed);
    view.Repaint();
}

void CLadCommonTool::OnMouseMove(CLadderViewCore& view, uint32_t flags, plat::Point point)
{
    const CLadderDoc& doc = view.GetDocument();
    const plat::Rect target = view.m_highlightRect;
    // Refused when the target holds any element, or when labels are shown and the target meets the
    // label band with its bottom above the last rung's bottom.
    g_bDropRefused = doc.ElementsInRect(target).empty() ? 0 : 1;
    if (!g_bDropRefused && doc.m_screen.m_bLabelsShown && doc.MeetsLabelBand(target) &&
        doc.LastRungBottom() < LadderNormalized(target).bottom)
        g_bDropRefused = 1;
    view.SetToolCursor(g_bDropRefused ? LadderToolCursor::Prohibited : LadderToolCursor::Arrow);
    // While the mouse is free this forward does nothing, so the cursor set here stays; during a
    // press it drives the drag.
    SelectTool().OnMouseMove(view, flags, point);
}

// ---- the line tool ---------------------------------------------------------------------------

void CLineLadTool::OnMouseMove(CLadderViewCore& view, uint32_t flags, plat::Point point)
{
    const plat::Point logical = view.DeviceToLogical(point);
    g_bDropRefused = view.GetDocument().ElementAtLinePoint(logical) != nullptr ? 1 : 0;
    view.SetToolCursor(g_bDropRefused ? LadderToolCursor::Prohibited : LadderToolCursor::Line);
    SelectTool().OnMouseMove(view, flags, point);
}

void CLineLadTool::OnLButtonDown(CLadderViewCore& view, uint32_t flags, plat::Point point)
{
    // A refused spot takes no capture, so the following release is ignored.
    if (g_bDropRefused)
        return;
    CLadderDrawTool::OnLButtonDown(view, flags, point);
    CLadderDoc& doc = view.GetDocument();
    const plat::Point logical = view.DeviceToLogical(point);
    const int32_t halfWidth = doc.PageWidth() / 2;
    const int32_t halfHeight = doc.PageHeight() / 2;
    // x snaps to the nearest vertical cell boundary and y to the centre line of the point's cell
    // row, so the line starts on a grid crossing.
    int32_t x = ((logical.x + halfWidth) / kToolCell) * kToolCell - halfWidth;
    if (logical.x - x > kToolCell / 2)
        x += kToolCell;
    int32_t y = halfHeight - ((halfHeight - logical.y) / kToolCell) * kToolCell - kToolCell / 2;
    if (y - logical.y > kToolCell / 2)
        y -= kToolCell;
    auto line = std::make_unique<CDrawLineLad>(plat::Rect(x, y, x, y));
    line->m_pDocument = &doc;
    line->m_nElementNumber = static_cast<uint32_t>(doc.NextElementId());
    line->m_rect = LadderPlacementRect({x, y}, line->GetSize(), doc.PageWidth(), doc.PageHeight());
    line->m_rect = {x, y, x, y};
    view.RecordPlacement(*line);
    CDrawObjLad* added = doc.AddElement(std::move(line));
    view.Select(added, false);
    c_selectMode = LAD_SELECT_SIZE;
    c_nDragHandle = 1;
    c_lastCell = ToolCellOf(doc, logical);
}

void CLineLadTool::OnLButtonUp(CLadderViewCore& view, uint32_t flags, plat::Point point)
{
    // The selection tool's release refiles the stretched line under the row it now crosses and
    // finishes the move.
    SelectTool().OnLButtonUp(view, flags, point);
}

// ---- the selection tool ----------------------------------------------------------------------

void CLadderSelectTool::OnLButtonDown(CLadderViewCore& view, uint32_t flags, plat::Point point)
{
    CLadderDoc& doc = view.GetDocument();
    CLadderScreen& screen = doc.m_screen;
    const plat::Point logical = view.DeviceToLogical(point);
    // The checks below run in order: a rung's bottom edge, a handle of the single selected
    // element, any element, then empty space.
    c_selectMode = LAD_SELECT_NONE;
    c_nDragHandle = 0;
    g_pResizingRung = nullptr;

    int32_t hitCode = 0;
    CRung* edge = screen.RungBottomEdgeAt(logical.x, logical.y, hitCode);
    if (edge != nullptr && std::abs(logical.y - edge->m_nBottom) <= kToolEdgeSlack) {
        c_selectMode = LAD_SELECT_SIZE;
        view.ClearSelection();
        screen.ClearRungSelection();
        // A y one unit inside the rung selects that rung alone; the document counts as modified
        // from the press, before any row changes.
        screen.SelectRungAt(edge->m_nTop - 1, false, false, true);
        g_pResizingRung = edge;
        g_nMovingRungBottom = edge->m_nBottom;
        edge->FindLowestUsedRow();
        g_nLowestRungBottom = edge->m_nLowestUsedY;
        doc.SetLadderModified(true);
    } else if (view.Selection().size() == 1) {
        const int handle = view.Selection().front()->HitTest(logical, &view, true);
        if (handle != 0) {
            c_nDragHandle = handle;
            c_selectMode = LAD_SELECT_SIZE;
        }
    }
    if (c_selectMode == LAD_SELECT_NONE) {
        CDrawObjLad* hit = doc.HitTestElement(logical);
        const bool shift = (flags & kLadderMouseShift) != 0;
        // A click on an unselected element selects it, adding it with shift; shift on a selected
        // one removes it, and a miss clears unless shift is held, then starts a rubber band.
        if (hit != nullptr) {
            c_selectMode = LAD_SELECT_MOVE;
            if (!view.IsSelected(hit))
                view.Select(hit, shift);
            else if (shift)
                view.Deselect(hit);
            view.Repaint();
        } else {
            if (!shift)
                view.ClearSelection();
            c_selectMode = LAD_SELECT_NET;
        }
    }
    c_lastCell = ToolCellOf(doc, logical);
    if (c_selectMode == LAD_SELECT_MOVE || (c_selectMode == LAD_SELECT_SIZE && g_pResizingRung == nullptr))
        view.MakeDragShadows();
    CLadderDrawTool::OnLButtonDown(view, flags, point);
}

void CLadderSelectTool::OnMouseMove(CLadderViewCore& view, uint32_t flags, plat::Point point)
{
    CLadderDoc& doc = view.GetDocument();
    const plat::Point logical = view.DeviceToLogical(point);
    if (!view.HasCapture()) {
        if (g_nCurrentLadderTool != kLadderSelectToolId)
            return;
        int32_t hitCode = 0;
        if (doc.m_screen.RungBottomEdgeAt(logical.x, logical.y, hitCode) != nullptr) {
            view.SetToolCursor(LadderToolCursor::Handle);
            return;
        }
        if (view.Selection().size() == 1 && view.Selection().front()->HitTest(logical, &view, true) != 0) {
            view.SetToolCursor(LadderToolCursor::Handle);
            return;
        }
        CLadderDrawTool::OnMouseMove(view, flags, point);
        return;
    }
    if (c_selectMode == LAD_SELECT_NET) {
        CLadderDrawTool::OnMouseMove(view, flags, point);
        return;
    }
    // dx and dy stay 0 until the point reaches a new cell: cell (3, 5) to (4, 7) gives dx one cell
    // and dy minus two, rows counting down while y grows up.
    const plat::Point cell = ToolCellOf(doc, logical);
    int32_t dx = 0;
    int32_t dy = 0;
    if (cell != c_lastCell) {
        dx = (cell.x - c_lastCell.x) * kToolCell;
        dy = (c_lastCell.y - cell.y) * kToolCell;
        c_lastCell = cell;
    }

    if (g_pResizingRung != nullptr) {
        // Going past the limit with the button held ends the resize at once through the release
        // handler, which frees the capture.
        if (g_nMovingRungBottom + dy <= g_nLowestRungBottom) {
            g_nMovingRungBottom += dy;
            view.Repaint();
        } else if ((flags & kLadderMouseLeftButton) != 0) {
            OnLButtonUp(view, flags, point);
            return;
        }
        c_last = point;
        return;
    }

    bool allowed = true;
    if (c_selectMode == LAD_SELECT_MOVE) {
        g_bDropRefused = 0;
        g_bOverLabelBand = 0;
        const int32_t halfWidth = doc.PageWidth() / 2;
        // Overlapping another element only sets g_bDropRefused; leaving the page or putting a
        // vertical line on a side edge stops the whole move.
        for (const CDrawObjLad* e : view.Selection()) {
            plat::Rect moved = e->m_rect;
            moved.Offset(dx, dy);
            if (doc.FindOverlappingElement(e, moved, e->m_nKind, true) != nullptr)
                g_bDropRefused = 1;
            const plat::Rect r = LadderNormalized(moved);
            if (ToolRectOutsidePage(doc, moved) ||
                (r.left == r.right && IsLadderLine(*e) && (r.left <= -halfWidth || r.left >= halfWidth)))
                allowed = false;
            if (doc.MeetsLabelBand(moved))
                g_bOverLabelBand = 1;
            if (!allowed && g_bDropRefused)
                break;
        }
        if (!allowed) {
            // Nothing moves: what counts is whether the selection lies on others where it is.
            g_bDropRefused = 0;
            for (const CDrawObjLad* e : view.Selection())
                if (doc.FindOverlappingElement(e, e->m_rect, e->m_nKind, true) != nullptr)
                    g_bDropRefused = 1;
        }
    }
    const bool moving = dx != 0 || dy != 0;
    // Undo records the selection once, before the first real step; c_bMoved keeps later steps from
    // recording again.
    if (!c_bMoved && allowed && moving && c_selectMode == LAD_SELECT_MOVE)
        view.RecordSelectionEdit();
    if (c_selectMode == LAD_SELECT_MOVE) {
        if (allowed && moving) {
            for (CDrawObjLad* e : view.Selection()) {
                plat::Rect moved = e->m_rect;
                moved.Offset(dx, dy);
                e->MoveTo(moved, &view);
            }
            c_bMoved = 1;
        }
    } else if (c_nDragHandle != 0) {
        if (!c_bMoved)
            view.RecordSelectionEdit();
        for (CDrawObjLad* e : view.Selection())
            e->MoveHandleTo(c_nDragHandle, logical, &view);
        c_bMoved = 1;
    }
    c_last = point;
    if (c_selectMode == LAD_SELECT_SIZE && g_nCurrentLadderTool == kLadderSelectToolId && !view.Selection().empty())
        view.SetToolCursor(LadderToolCursor::Handle);
    else if (g_nCurrentLadderTool == kLadderSelectToolId)
        CLadderDrawTool::OnMouseMove(view, flags, point);
}

void CLadderSelectTool::OnLButtonUp(CLadderViewCore& view, uint32_t flags, plat::Point point)
{
    // No capture means the drag already ended, as when a rung resize ran past its limit.
    if (!view.HasCapture())
        return;
    CLadderDoc& doc = view.GetDocument();
    if (c_selectMode == LAD_SELECT_NET) {
        const plat::Point from = view.DeviceToLogical(c_down);
        const plat::Point to = view.DeviceToLogical(point);
        view.SelectInRect({from.x, from.y, to.x, to.y});
        view.Repaint();
    } else if (c_selectMode == LAD_SELECT_MOVE || c_selectMode == LAD_SELECT_SIZE) {
        if (g_pResizingRung != nullptr) {
            // The edge moved by whole rows: the rung gains or loses them.
            CRung& rung = *g_pResizingRung;
            // With the bottom at B, dragging down two cells gives 2 rows inserted at B minus half
            // a cell; dragging up one cell gives -1, deleting one row at B plus half a cell.
            const int32_t rows = (rung.m_nBottom - g_nMovingRungBottom) / kToolCell;
            if (rows > 0)
                view.InsertRowsWithUndo(rung.m_nBottom - kToolCell / 2, rows, true);
            else if (rows < 0)
                view.DeleteRowsWithUndo(rung.m_nBottom - rows * kToolCell - kToolCell / 2, -rows);
            g_pResizingRung = nullptr;
            view.UpdateView(0, nullptr);
        } else if (c_bMoved) {
            if (view.Selection().size() == 1 && IsLadderLine(*view.Selection().front()) && c_nDragHandle != 0) {
                // A stretched line is filed under the row it now crosses.
                doc.Refile(view.Selection().front());
            }
            view.FinishMove();
            doc.m_dragShadows.clear();
        } else {
            // A click that moved nothing selects and changes nothing.
            doc.m_dragShadows.clear();
        }
    }
    c_bMoved = 0;
    CLadderDrawTool::OnLButtonUp(view, flags, point);
}

void CLadderSelectTool::OnLButtonDblClk(CLadderViewCore& view, uint32_t flags, plat::Point point)
{
    // The copy taken before OnOpen becomes the undo record, and it is dropped when OnOpen reports
    // no change.
    if (view.Selection().size() != 1)
        return;
    CDrawObjLad* element = view.Selection().front();
    std::unique_ptr<CDrawObjLad> before = DetachedCopy(*element);
    view.Repaint();
    if (!element->OnOpen(&view))
        return;
    view.RecordElementEdit(std::move(before));
    element->MarkRungChanged();
    view.GetDocument().SetLadderModified(true);
}
