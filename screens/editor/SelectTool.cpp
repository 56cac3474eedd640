// The select tool: selection by click and rubber band, moves in grid steps,
// resizing by a handle, properties on double-click and moves by arrow keys.

#include <cstdlib>

#include "screens/editor/DrawTools.h"
#include "screens/editor/ScreenDoc.h"
#include "screens/editor/ScreenViewCore.h"
#include "screens/model/DrawObj.h"
#include "screens/model/ScreenSettings.h"

// Mode of the current press, chosen in OnLButtonDown and read by OnMouseMove and OnLButtonUp; all
// these members are static, so every view shares one press state.
int32_t CSelectTool::s_mode = CSelectTool::kNone;
// Handle number returned by HitTest for the single selected object; 0 means the press is not on a
// handle.
int32_t CSelectTool::s_dragHandle = 0;
plat::Point CSelectTool::s_lastDocPoint{0, 0};
// Step per axis for moves: the grid spacing when snapping is on, otherwise 1 by 1; refreshed by
// SetMoveStep before each use.
plat::Size CSelectTool::s_moveStep{1, 1};
// Logical point that the drag displacement is measured from; MoveSelection advances it only when
// an object actually moves, so motion below half a step accumulates.
plat::Point CSelectTool::s_moveAnchor{0, 0};
// Set by the first mouse move of a drag; the undo snapshot is pushed only on that move.
bool CSelectTool::s_movedInDrag = false;
// Result of CheckMoveBounds; MoveSelection does nothing while it is false, and it keeps its
// previous value when no object would move.
bool CSelectTool::s_moveAllowed = true;
// Key moves use their own anchor and point, so arrow-key motion is measured apart from mouse
// drags.
plat::Point CSelectTool::s_keyAnchor{0, 0};
plat::Point CSelectTool::s_keyPoint{0, 0};

namespace {

// Translates the object's cursor for a handle into the tool cursor; a value outside the listed
// cases falls back to the arrow.
ScreenToolCursor HandleCursor(const CDrawObj& object, int handle)
{
    switch (object.GetHandleCursor(handle)) {
    case ScreenCursor::SizeNWSE: return ScreenToolCursor::SizeNWSE;
    case ScreenCursor::SizeNS: return ScreenToolCursor::SizeNS;
    case ScreenCursor::SizeNESW: return ScreenToolCursor::SizeNESW;
    case ScreenCursor::SizeWE: return ScreenToolCursor::SizeWE;
    case ScreenCursor::Arrow: return ScreenToolCursor::Arrow;
    }
    return ScreenToolCursor::Arrow;
}

/// The object's position as a normalised client rectangle; a line without
/// extent on an axis grows by 2 units there, so that it can be grabbed.
plat::Rect SelectionClientRect(const CTarvoViewCore& view, const CDrawObj& object)
{
    const plat::Rect logical = object.m_nKind == SCREEN_KIND_LINE ? object.GetSelectionRect() : object.m_position;
    plat::Rect client = view.DocToClient(logical);
    // Logical rectangles keep top numerically above bottom (top > bottom), so the mapped rectangle
    // is normalised before ContainsInclusive compares left <= right and top <= bottom.
    client.Normalize();
    return client;
}

// All four edges count as inside, so a point on the right or bottom edge still hits.
bool ContainsInclusive(const plat::Rect& r, plat::Point p)
{
    return r.left <= p.x && p.x <= r.right && r.top <= p.y && p.y <= r.bottom;
}

// The band may be dragged in any direction from the press point; normalising orders the corners.
plat::Rect NormalisedClientRect(plat::Point a, plat::Point b)
{
    plat::Rect r(a.x, a.y, b.x, b.y);
    r.Normalize();
    return r;
}

}  // namespace

// Logical coordinates are centred on the document, so the panel spans x from -halfW to its width -
// 1 - halfW and y from halfH down to halfH - (height - 1). With an 850 by 1100 document and a 640
// by 480 panel that is x in [-425, 214] and y in [71, 550].
bool IsInsideMoveBounds(const plat::Rect& n)
{
    const int32_t halfW = DocumentSize().width / 2, halfH = DocumentSize().height / 2;
    return n.left >= -halfW && n.right <= PanelScreenWidth() - 1 - halfW && n.bottom >= halfH - (PanelScreenHeight() - 1) &&
           n.top <= halfH;
}

// Rounds a displacement to whole steps: with s = 10, d = 4 gives 0, d = 7 gives 10, d = -7 gives
// -10, and d = 23 gives 20 because division truncates toward zero. With s = 1 the displacement
// passes through unchanged; s must be positive.
int32_t CSelectTool::SteppedDisplacement(int32_t d, int32_t s)
{
    const int32_t magnitude = std::abs(d);
    if (magnitude <= s / 2)
        return 0;
    if (magnitude <= s)
        return d > 0 ? s : -s;
    return (d / s) * s;
}

void CSelectTool::SetMoveStep()
{
    const CGridSettings& grid = GridSettings();
    s_moveStep = grid.snap ? plat::Size{grid.spacingX, grid.spacingY} : plat::Size{1, 1};
}

// Tests the stepped move of every selected object and stops at the first one that would leave the
// panel, so s_moveAllowed ends true only if each tested object stays inside. The same stepped
// displacement applies to all objects.
void CSelectTool::CheckMoveBounds(CTarvoViewCore& view, plat::Point d)
{
    const int32_t halfW = DocumentSize().width / 2, halfH = DocumentSize().height / 2;
    for (CDrawObj* object : view.Selection()) {
        const plat::Rect n = NormalizeLogicalRect(object->m_position);
        // An object a larger panel left outside the small screen may still be moved.
        if (IsSmallPanelScreen() && (n.right > 319 - halfW || n.bottom < halfH - 239))
            continue;
        const int32_t sx = SteppedDisplacement(d.x, s_moveStep.cx);
        const int32_t sy = SteppedDisplacement(d.y, s_moveStep.cy);
        // A displacement below half a step moves nothing, so there is nothing to test.
        if (sx == 0 && sy == 0)
            continue;
        plat::Rect moved = n;
        moved.Offset(sx, sy);
        s_moveAllowed = IsInsideMoveBounds(moved);
        if (!s_moveAllowed)
            return;
    }
}

void CSelectTool::MoveSelection(CTarvoViewCore& view, plat::Point d, plat::Point& anchor, plat::Point newAnchor)
{
    // The loop runs over a copy, so changes to the view's selection during MoveTo do not disturb
    // it.
    const std::vector<CDrawObj*> selection = view.Selection();
    for (CDrawObj* object : selection) {
        if (!s_moveAllowed)
            return;
        const int32_t sx = SteppedDisplacement(d.x, s_moveStep.cx);
        const int32_t sy = SteppedDisplacement(d.y, s_moveStep.cy);
        if (sx == 0 && sy == 0)
            continue;
        // Resetting the anchor only on a real step keeps small motions adding up: with step 10, a
        // mouse move of 3 moves nothing, a further 3 gives d = 6, which moves the objects by 10
        // and puts the anchor at the current point.
        anchor = newAnchor;
        plat::Rect moved = object->m_position;
        moved.Offset(sx, sy);
        // The offset rectangle is snapped again, so objects that started off the grid land on it.
        SnapRectToGrid(moved, &view, object->UsesMinCellSize());
        object->MoveTo(moved, &view);
    }
}

// After a move or resize, the single selected circle becomes a square box of radius min(half
// width, half height) about its centre. For example, a box from x 0 to 61 and y 0 to 40 gives hw =
// 30, hh = 20, centre (30, 20) and r = 20, so it becomes {10, 40, 50, 0}; an odd radius widens the
// box by one unit.
void CSelectTool::KeepCircleRound(CTarvoViewCore& view)
{
    if (view.Selection().size() != 1 || view.Selection().front()->m_nKind != SCREEN_KIND_CIRCLE)
        return;
    CDrawObj& circle = *view.Selection().front();
    const plat::Rect n = NormalizeLogicalRect(circle.m_position);
    const int32_t hw = (n.right - n.left) / 2, hh = (n.top - n.bottom) / 2;
    const int32_t cx = n.left + hw, cy = n.bottom + hh;
    const int32_t r = std::min(hw, hh);
    const int32_t odd = r % 2 != 0 ? 1 : 0;
    circle.m_position = {cx - r, cy + r + odd, cx + r + odd, cy - r};
    view.InvalidateAll(false);
}

// A press chooses, in order, a handle of the single selected object, then the topmost object under
// the point, and otherwise starts a rubber band.
void CSelectTool::OnLButtonDown(CTarvoViewCore& view, uint32_t flags, plat::Point point)
{
    const plat::Point logical = view.ClientToDoc(point);
    const bool control = (flags & kScreenMouseControl) != 0;
    s_mode = kNone;
    bool sizing = false;
    if (view.Selection().size() == 1) {
        s_dragHandle = view.Selection().front()->HitTest(logical, &view, true);
        if (s_dragHandle != 0) {
            s_mode = kSize;
            sizing = true;
        }
    }
    if (!sizing) {
        if (CDrawObj* object = view.GetDocument().FindObjectAtPoint(logical)) {
            s_mode = kMove;
            // Clicking an already selected object without Control leaves a multiple selection
            // intact, so the whole group moves; with Control, the click toggles the object.
            if (!view.IsSelected(object))
                view.SelectObj(object, control);
            else if (control)
                view.DeselectObj(object);
        } else {
            // Without Control, a press on empty space clears the selection before the band starts.
            if (!control)
                view.SelectObj(nullptr, false);
            s_mode = kNetSelect;
            view.SetRubberBand(plat::Rect(point.x, point.y, point.x, point.y));
        }
    }
    s_lastDocPoint = logical;
    CDrawTool::OnLButtonDown(view, flags, point);
}

void CSelectTool::OnMouseMove(CTarvoViewCore& view, uint32_t flags, plat::Point point)
{
    // Without capture, this is hover only: it highlights the object under the mouse and picks a
    // cursor.
    if (!view.HasCapture()) {
        SetMoveStep();
        const plat::Point logical = view.ClientToDoc(point);
        if (CDrawObj* object = view.GetDocument().FindObjectAtPoint(logical)) {
            view.m_hoverRect = object->m_position;
            view.InvalObj(object);
            view.InvalidateAll(false);
            view.m_bHoverShown = true;
        } else if (view.m_bHoverShown) {
            view.InvalidateAll(false);
            view.m_bHoverShown = false;
        }
        // With another tool current, only the hover highlight is updated.
        if (s_currentKind != kSelectToolKind)
            return;
        const std::vector<CDrawObj*>& selection = view.Selection();
        if (selection.size() == 1) {
            const CDrawObj& selected = *selection.front();
            if (const int handle = selected.HitTest(logical, &view, true); handle != 0) {
                view.SetToolCursor(HandleCursor(selected, handle));
                return;
            }
            if (ContainsInclusive(SelectionClientRect(view, selected), point)) {
                view.SetToolCursor(ScreenToolCursor::SizeAll);
                return;
            }
        } else if (selection.size() > 1) {
            for (const CDrawObj* selected : selection)
                if (ContainsInclusive(SelectionClientRect(view, *selected), point)) {
                    view.SetToolCursor(ScreenToolCursor::SizeAll);
                    return;
                }
        }
        CDrawTool::OnMouseMove(view, flags, point);
        return;
    }
    if (s_mode == kNetSelect) {
        view.SetRubberBand(NormalisedClientRect(s_downPoint, point));
        CDrawTool::OnMouseMove(view, flags, point);
        return;
    }
    if (s_mode != kMove && s_mode != kSize)
        return;
    SetMoveStep();
    // The flag is read before it is set, so the undo snapshot below is taken once per drag, before
    // the first change.
    const bool movedBefore = s_movedInDrag;
    const plat::Point logical = view.ClientToDoc(point);
    if (!s_movedInDrag) {
        s_moveAnchor = logical;
        s_movedInDrag = true;
    }
    // The displacement is measured from the anchor rather than from the previous point; see
    // MoveSelection.
    const plat::Point d{logical.x - s_moveAnchor.x, logical.y - s_moveAnchor.y};
    if (s_mode == kMove)
        CheckMoveBounds(view, d);
    // A new edit empties the redo list and records the selection's state before anything changes.
    if (!view.Selection().empty() && s_moveAllowed && !movedBefore) {
        view.ClearRedoHistory();
        view.TrimUndoHistory();
        view.PushUndoChanged(view.Selection());
    }
    if (s_mode == kMove) {
        MoveSelection(view, d, s_moveAnchor, logical);
    } else if (s_dragHandle != 0) {
        // A handle drag starts only with exactly one object selected, so the loop reshapes that
        // object.
        for (CDrawObj* object : std::vector<CDrawObj*>(view.Selection()))
            object->MoveHandleTo(s_dragHandle, logical, &view);
    }
    s_lastDocPoint = logical;
    // OnLButtonUp builds the band selection from this last client point.
    s_lastPoint = point;
    if (s_currentKind != kSelectToolKind)
        return;
    if (s_mode == kSize && !view.Selection().empty())
        view.SetToolCursor(HandleCursor(*view.Selection().front(), s_dragHandle));
    else if (s_mode == kMove)
        view.SetToolCursor(ScreenToolCursor::SizeAll);
    else
        CDrawTool::OnMouseMove(view, flags, point);
}

void CSelectTool::OnLButtonUp(CTarvoViewCore& view, uint32_t flags, plat::Point point)
{
    if (view.HasCapture()) {
        // The band selects from the press point to the last move point, not to the release point.
        if (s_mode == kNetSelect) {
            view.SetRubberBand(std::nullopt);
            view.SelectObjsInRect(NormalisedClientRect(s_downPoint, s_lastPoint), true);
        } else if (s_mode == kMove || s_mode == kSize) {
            // Other views are told of the move or resize only after the circle has been made
            // round.
            KeepCircleRound(view);
            view.GetDocument().UpdateAllViews(&view, 0, static_cast<CDrawObj*>(nullptr));
        }
    }
    CDrawTool::OnLButtonUp(view, flags, point);
}

void CSelectTool::OnLButtonDblClk(CTarvoViewCore& view, uint32_t flags, plat::Point)
{
    // A double-click with Control, or with no selection or several selected objects, does nothing.
    if ((flags & kScreenMouseControl) != 0 || view.Selection().size() != 1)
        return;
    CDrawObj* object = view.Selection().front();
    view.InvalidateAll(false);
    // Only when OnOpen reports a change are an undo entry pushed and the document marked modified.
    if (object->OnOpen(&view)) {
        view.PushUndoChanged({object});
        view.GetDocument().SetModified();
    }
}

void CSelectTool::OnEditProperties(CTarvoViewCore& view)
{
    if (view.Selection().size() == 1)
        view.Selection().front()->OnEditProperties();
}

// The caller passes an accumulated key position; start begins a new sequence anchored there. With
// step 10 and key points one unit apart, the first five presses leave the objects in place and the
// sixth moves them by 10.
void CSelectTool::OnKeyMove(CTarvoViewCore& view, uint32_t, plat::Point point, bool start)
{
    SetMoveStep();
    s_mode = kMove;
    s_keyPoint = point;
    if (start)
        s_keyAnchor = point;
    const plat::Point d{s_keyPoint.x - s_keyAnchor.x, s_keyPoint.y - s_keyAnchor.y};
    CheckMoveBounds(view, d);
    MoveSelection(view, d, s_keyAnchor, point);
}
