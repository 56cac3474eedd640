/*
 * Keeps the kind-to-maker registry for screen objects and implements the drawing tools that a
 * screen view forwards mouse events to. A placing tool captures the mouse on button-down, takes
 * the last object from the view's pending list, places it at the click (grid-snapped when snapping
 * is on), records it for undo and adds it to the document. It then puts the select tool into size
 * mode, so later moves and the button-up are handled by the select tool. The polyline tool instead
 * keeps its object across clicks until a click on the first vertex, a double-click or a cancel.
 * All tool state lives in statics shared by every view, and each tool adds itself to s_tools when
 * its global is built.
 */
#include "screens/editor/DrawTools.h"

#include <map>

#include "screens/editor/ScreenDoc.h"
#include "screens/editor/ScreenViewCore.h"
#include "screens/model/BasicShapes.h"
#include "screens/model/DrawObj.h"
#include "screens/model/ScreenSettings.h"

// ---- the object kinds the tools place -------------------------------------------------

namespace {

// A function-local static is built on its first call, so a registration works whenever it comes,
// even before any other use of the map.
std::map<int32_t, ScreenObjectCreator>& Creators()
{
    static std::map<int32_t, ScreenObjectCreator> creators{
        {SCREEN_KIND_LINE, ScreenObjectCreatorOf<CDrawLine>()},
        {SCREEN_KIND_CIRCLE, ScreenObjectCreatorOf<CDrawCircle>()},
        {SCREEN_KIND_RECTANGLE, ScreenObjectCreatorOf<CDrawRect>()},
        {SCREEN_KIND_POLYLINE, ScreenObjectCreatorOf<CDrawPoly>()},
    };
    return creators;
}

plat::Point SnapPointToGrid(plat::Point p)
{
    const CGridSettings& grid = GridSettings();
    // Logical coordinates have their origin at the canvas centre with y growing upward, so adding
    // halfW and subtracting p.y from halfH give pixel offsets from the top-left corner.
    const int32_t halfW = DocumentSize().width / 2, halfH = DocumentSize().height / 2;
    // A spacing of zero or less becomes 1, which leaves the point unchanged and avoids a division
    // by zero.
    const int32_t gx = grid.spacingX > 0 ? grid.spacingX : 1;
    const int32_t gy = grid.spacingY > 0 ? grid.spacingY : 1;
    // Example with an 800x480 document and a grid of 10: (-387, 223) is pixel (13, 17), which
    // truncates to (10, 10) and maps back to (-390, 230).
    return {((p.x + halfW) / gx) * gx - halfW, halfH - ((halfH - p.y) / gy) * gy};
}

}  // namespace

void RegisterScreenObjectCreator(int32_t kind, ScreenObjectCreator creator)
{
    // A later registration for the same kind replaces the earlier maker.
    Creators().insert_or_assign(kind, std::move(creator));
}

std::unique_ptr<CDrawObj> CreateScreenObject(int32_t kind, const plat::Rect& position)
{
    const auto found = Creators().find(kind);
    // An unknown kind and a registered but empty std::function both give null.
    if (found == Creators().end() || !found->second)
        return nullptr;
    std::unique_ptr<CDrawObj> object = found->second(position);
    if (object != nullptr)
        object->m_nKind = kind;
    return object;
}

// ---- the tool base ------------------------------------------------------------------------

int32_t CDrawTool::s_currentKind = kSelectToolKind;
uint32_t CDrawTool::s_downFlags = 0;
plat::Point CDrawTool::s_downPoint{0, 0};
plat::Point CDrawTool::s_lastPoint{0, 0};
// Defined before the tool globals further down this file, so the vector exists when their
// constructors append to it.
std::vector<CDrawTool*> CDrawTool::s_tools;

// Appends in construction order, so FindTool returns the first tool built for a kind.
CDrawTool::CDrawTool(int32_t kind) : m_nKind(kind) { s_tools.push_back(this); }

void CDrawTool::OnLButtonDown(CTarvoViewCore& view, uint32_t flags, plat::Point point)
{
    // With the capture held, moves and the button-up outside the window still reach the current
    // tool.
    view.SetCapture();
    s_downFlags = flags;
    s_downPoint = point;
    s_lastPoint = point;
}

void CDrawTool::OnLButtonUp(CTarvoViewCore& view, uint32_t, plat::Point)
{
    view.ReleaseCapture();
    // Each placement lasts one press: after the button-up, the next click selects instead of
    // placing again.
    s_currentKind = kSelectToolKind;
}

void CDrawTool::OnMouseMove(CTarvoViewCore& view, uint32_t, plat::Point point)
{
    s_lastPoint = point;
    view.SetToolCursor(ScreenToolCursor::Arrow);
}

void CDrawTool::OnCancel() { s_currentKind = kSelectToolKind; }

plat::Point CDrawTool::SnapToGrid(plat::Point point, const CTarvoViewCore*, bool) const
{
    // The view and the min-cell flag are ignored here; they are passed on for overrides.
    return SnapPointToGrid(point);
}

CDrawTool* CDrawTool::FindTool(int32_t kind)
{
    for (CDrawTool* tool : s_tools)
        if (tool->m_nKind == kind)
            return tool;
    // Null when no tool of the kind was built.
    return nullptr;
}

void CDrawTool::MakeDefaultRect(plat::Rect& rect, int32_t x, int32_t y, int32_t width, int32_t height)
{
    // The top is y and the bottom is y - height because logical y grows upward.
    rect = {x, y, x + width, y - height};
    const int32_t halfW = DocumentSize().width / 2, halfH = DocumentSize().height / 2;
    const int32_t lastColumn = PanelScreenWidth() - 1, lastRow = PanelScreenHeight() - 1;
    // rect.right + halfW is the right edge's pixel column. Example: halfW 400, a panel 800 wide
    // (last column 799), x 380, width 39 gives right 419, column 819, excess 20, so the rectangle
    // moves left to 360..399. Only the right and bottom edges are checked.
    if (const int32_t excess = rect.right + halfW - lastColumn; excess > 0) {
        rect.left -= excess;
        rect.right -= excess;
    }
    // halfH - rect.bottom is the bottom edge's pixel row; any excess moves the rectangle up by
    // raising both y values.
    if (const int32_t excess = halfH - rect.bottom - lastRow; excess > 0) {
        rect.top += excess;
        rect.bottom += excess;
    }
}

void CDrawTool::SnapRectToGrid(plat::Rect& rect, const CTarvoViewCore*, bool)
{
    if (!GridSettings().snap)
        return;
    // The rectangle is normalised first so that the corner snapped is the real top-left, whichever
    // way the rectangle is stored.
    const plat::Rect n = NormalizeLogicalRect(rect);
    const plat::Point corner = SnapPointToGrid({n.left, n.top});
    // The corner moves the rectangle as it is stored: a line kept from right
    // to left, or a polyline's bounds, keep their direction.
    rect.Offset(corner.x - n.left, corner.y - n.top);
}

// ---- creation tools ---------------------------------------------------------------------

CPlaceTool::CPlaceTool(int32_t kind, int32_t defaultWidth, int32_t defaultHeight)
    : CDrawTool(kind), m_nDefaultWidth(defaultWidth), m_nDefaultHeight(defaultHeight)
{
}

void CPlaceTool::GetDefaultRect(CTarvoViewCore&, plat::Rect& rect, int32_t x, int32_t y)
{
    // Uses the size given to the constructor.
    MakeDefaultRect(rect, x, y, m_nDefaultWidth, m_nDefaultHeight);
}

void CPlaceTool::OnLButtonDown(CTarvoViewCore& view, uint32_t flags, plat::Point point)
{
    // The capture is taken even when nothing is pending, so the button-up still releases it and
    // makes the select tool current.
    CDrawTool::OnLButtonDown(view, flags, point);
    plat::Point logical = view.ClientToDoc(point);
    auto& pending = CTarvoViewCore::s_pendingObjects;
    if (pending.empty())
        return;
    std::unique_ptr<CDrawObj> object = std::move(pending.back());
    pending.pop_back();
    if (GridSettings().snap)
        logical = SnapToGrid(logical, &view, object->UsesMinCellSize());
    object->m_nObjectId = view.TakeObjectId();
    GetDefaultRect(view, object->m_position, logical.x, logical.y);
    AdjustPlacedObject(*object);
    // Recorded for undo while the tool still owns the object; after Add the document holds it and
    // only the returned pointer is kept.
    view.PushUndoCreated(object.get());
    CDrawObj* placed = view.GetDocument().Add(std::move(object));
    view.SelectObj(placed, false);
    // The select tool now resizes the new object by handle 1 from the click, so the drag sizes the
    // object as it is placed.
    CSelectTool::s_mode = CSelectTool::kSize;
    CSelectTool::s_dragHandle = 1;
    CSelectTool::s_lastDocPoint = logical;
}

void CPlaceTool::OnLButtonUp(CTarvoViewCore& view, uint32_t flags, plat::Point point)
{
    // The select tool ends the resize first; only then does the base release the capture and make
    // the select tool current.
    CSelectTool::Instance().OnLButtonUp(view, flags, point);
    CDrawTool::OnLButtonUp(view, flags, point);
}

void CPlaceTool::OnMouseMove(CTarvoViewCore& view, uint32_t flags, plat::Point point)
{
    // The cross is set before the select tool handles the move.
    view.SetToolCursor(ScreenToolCursor::Cross);
    CSelectTool::Instance().OnMouseMove(view, flags, point);
}

void CLineTool::AdjustPlacedObject(CDrawObj& object)
{
    // Only lines are changed: for any other object the dynamic_cast gives null.
    if (const auto* line = dynamic_cast<const CDrawLine*>(&object); line != nullptr && line->m_bHorzVert != 0)
        object.m_position.bottom = object.m_position.top;
}

void CCircleTool::OnLButtonUp(CTarvoViewCore& view, uint32_t flags, plat::Point point)
{
    // The placed object is the last selected one, since the placing tool selected it.
    CDrawObj* circle = view.Selection().empty() ? nullptr : view.Selection().back();
    if (circle != nullptr) {
        const plat::Rect n = NormalizeLogicalRect(circle->m_position);
        // Logical width is compared with logical height, which is top minus bottom because y grows
        // upward.
        if (n.right - n.left != n.top - n.bottom) {
            plat::Rect client = view.DocToClient(circle->m_position);
            client.Normalize();
            // The square is built in client pixels so that it is round on screen. Example: a 60x40
            // client rectangle at (0,0) gives centre (30,20) and radius 20 (half the smaller
            // side), so the square runs from (10,0) to (50,40).
            const int32_t hw = client.Width() / 2, hh = client.Height() / 2;
            const plat::Point centre{client.left + hw, client.top + hh};
            const int32_t radius = client.Width() > client.Height() ? hh : hw;
            const plat::Point a = view.ClientToDoc(plat::Point{centre.x - radius, centre.y - radius});
            const plat::Point b = view.ClientToDoc(plat::Point{centre.x + radius, centre.y + radius});
            circle->m_position = {a.x, a.y, b.x, b.y};
            view.InvalidateAll(false);
        }
    }
    // Runs in both cases, so the select tool still ends the drag when no fix was needed.
    CSelectTool::Instance().OnLButtonUp(view, flags, point);
}

// ---- the polyline tool ----------------------------------------------------------------------

void CPolyTool::OnLButtonDown(CTarvoViewCore& view, uint32_t flags, plat::Point point)
{
    CDrawTool::OnLButtonDown(view, flags, point);
    const plat::Point logical = view.ClientToDoc(point);
    // No polyline is in progress, so this click starts one.
    if (m_pDrawObj == nullptr) {
        auto& pending = CTarvoViewCore::s_pendingObjects;
        if (pending.empty())
            return;
        // The type is checked before the object is moved out, so a pending object of another kind
        // stays in the list.
        auto* poly = dynamic_cast<CDrawPoly*>(pending.back().get());
        if (poly == nullptr)
            return;
        std::unique_ptr<CDrawObj> object = std::move(pending.back());
        pending.pop_back();
        // The bounds start as the single click point and grow as vertices are added.
        object->m_position = {logical.x, logical.y, logical.x, logical.y};
        object->m_nObjectId = view.TakeObjectId();
        // The document takes ownership; poly stays valid while the document holds the object.
        view.GetDocument().Add(std::move(object));
        view.SelectObj(poly, false);
        poly->AddPoint(logical, &view);
        m_pDrawObj = poly;
    } else if (!m_pDrawObj->Points().empty() && m_pDrawObj->Points().front() == logical) {
        // A click on the first vertex ends the polyline.
        view.ReleaseCapture();
        // Drops the trailing vertex that the previous click added one unit right of the click.
        m_pDrawObj->RemoveLastPoint();
        if (m_pDrawObj->Points().size() >= 2) {
            view.InvalObj(m_pDrawObj);
        } else {
            // With fewer than two vertices left, the polyline is taken out of the document and
            // destroyed when removed leaves scope.
            std::unique_ptr<CDrawObj> removed = view.GetDocument().RemoveObject(m_pDrawObj);
            view.InvalidateAll(false);
        }
        m_pDrawObj = nullptr;
        s_currentKind = kSelectToolKind;
        return;
    }
    // Each click, including the first, adds a trailing vertex one unit right of the click. The
    // select tool then drags it through the last handle, which the handle count names.
    m_pDrawObj->AddPoint({logical.x + 1, logical.y}, &view);
    CSelectTool::s_mode = CSelectTool::kSize;
    CSelectTool::s_dragHandle = m_pDrawObj->GetHandleCount();
    CSelectTool::s_lastDocPoint = logical;
}

void CPolyTool::OnMouseMove(CTarvoViewCore& view, uint32_t flags, plat::Point point)
{
    if (m_pDrawObj != nullptr && (flags & kScreenMouseLeftButton) != 0) {
        const plat::Point logical = view.ClientToDoc(point);
        // With the button held, every move adds a vertex, which draws the polyline freehand.
        m_pDrawObj->AddPoint(logical, &view);
        CSelectTool::s_dragHandle = m_pDrawObj->GetHandleCount();
        CSelectTool::s_lastDocPoint = logical;
        // Set here because this branch returns without calling the base's OnMouseMove.
        s_lastPoint = point;
        view.SetToolCursor(ScreenToolCursor::Pencil);
        return;
    }
    view.SetToolCursor(ScreenToolCursor::Cross);
    // Without the button held, the select tool, still in size mode, moves the trailing vertex.
    CSelectTool::Instance().OnMouseMove(view, flags, point);
}

void CPolyTool::OnLButtonDblClk(CTarvoViewCore& view, uint32_t, plat::Point)
{
    view.ReleaseCapture();
    if (m_pDrawObj != nullptr) {
        const std::span<const plat::Point> points = m_pDrawObj->Points();
        const size_t n = points.size();
        // The double-click's own clicks leave a repeat of the last vertex, or
        // one a unit to its right.
        if (n > 2 && (points[n - 1] == points[n - 2] ||
                      (points[n - 1].y == points[n - 2].y && points[n - 1].x == points[n - 2].x + 1))) {
            m_pDrawObj->RemoveLastPoint();
            view.InvalObj(m_pDrawObj);
        }
    }
    // Finishes the polyline even when no vertex was dropped.
    m_pDrawObj = nullptr;
    s_currentKind = kSelectToolKind;
}

const CDrawObj* CPolyTool::HeldObject() const { return m_pDrawObj; }

void CPolyTool::OnCancel()
{
    CDrawTool::OnCancel();
    // Only the tool's pointer is dropped; the document keeps the polyline it already holds.
    m_pDrawObj = nullptr;
}

// ---- the tool list ------------------------------------------------------------------------

namespace {

// ORDER: the tools in the order they are listed, so that FindTool finds the
// first of a kind. Kinds whose default size follows their own settings (the
// static bitmap, radio buttons, tri-state switch, meter, bar graph and the
// image-based bitmaps) and the arc and pie come with their tools.
CLineTool g_lineTool(SCREEN_KIND_LINE);
// Built with kind 4, set in its own constructor.
CCircleTool g_circleTool;
CRectTool g_rectTool(SCREEN_KIND_RECTANGLE);
// The two numbers are the default width and height that MakeDefaultRect adds to the click point.
CPlaceTool g_pushButtonTool(SCREEN_KIND_PUSH_BUTTON, 39, 39);
CPlaceTool g_indicatorButtonTool(SCREEN_KIND_INDICATOR_BUTTON, 39, 39);
CPlaceTool g_switchesTool(SCREEN_KIND_SWITCHES, 39, 39);
CPlaceTool g_stepSwitchTool(SCREEN_KIND_STEP_SWITCH, 39, 39);
CPlaceTool g_numericEntryTool(SCREEN_KIND_NUMERIC_ENTRY, 39, 39);
CPlaceTool g_recipeTool(SCREEN_KIND_RECIPE, 39, 39);
CPlaceTool g_thumbWheelTool(SCREEN_KIND_THUMBWHEEL, 119, 79);
CPlaceTool g_indicatorLightTool(SCREEN_KIND_INDICATOR_LIGHT, 39, 39);
CPlaceTool g_numericDisplayTool(SCREEN_KIND_NUMERIC_DISPLAY, 39, 39);
CPlaceTool g_staticTextTool(SCREEN_KIND_STATIC_TEXT, 39, 39);
CPlaceTool g_triggerTextTool(SCREEN_KIND_TRIGGER_TEXT, 39, 39);
CPlaceTool g_lookUpTextTool(SCREEN_KIND_LOOKUP_TEXT, 39, 39);
CPlaceTool g_asciiTextTool(SCREEN_KIND_ASCII_TEXT, 39, 39);
CPlaceTool g_analogClockTool(SCREEN_KIND_ANALOG_CLOCK, 39, 39);
CPlaceTool g_digitalClockTool(SCREEN_KIND_DIGITAL_CLOCK, 39, 39);
CPlaceTool g_lineGraphTool(SCREEN_KIND_LINE_GRAPH, 319, 199);
CPlaceTool g_pidFacePlateTool(SCREEN_KIND_PID_FACEPLATE, 199, 239);
CPlaceTool g_changeScreenTool(SCREEN_KIND_CHANGE_SCREEN, 39, 39);
CPlaceTool g_alarmHistoryTool(SCREEN_KIND_ALARM_HISTORY, 39, 39);
CPlaceTool g_textEntryTool(SCREEN_KIND_TEXT_ENTRY, 39, 39);
CPlaceTool g_selectLanguageTool(SCREEN_KIND_SELECT_LANGUAGE, 39, 39);
CPlaceTool g_incrementDecrementHourTool(SCREEN_KIND_INC_DEC_HOUR, 39, 39);
CPlaceTool g_activateScreenSaverTool(SCREEN_KIND_ACTIVATE_SCREEN_SAVER, 39, 39);
CPlaceTool g_adjustContrastTool(SCREEN_KIND_ADJUST_CONTRAST, 79, 79);
CPlaceTool g_multiStateIndicatorTool(SCREEN_KIND_MULTI_STATE_INDICATOR, 39, 39);
CPlaceTool g_frameTool(SCREEN_KIND_FRAME, 39, 39);
CPlaceTool g_mathLogicTool(SCREEN_KIND_MULTI_FUNCTION, 39, 39);
CPlaceTool g_reportTool(SCREEN_KIND_REPORT, 39, 39);
CPlaceTool g_tableViewTool(SCREEN_KIND_TABLE_VIEW, 239, 159);
CPlaceTool g_frequencyTool(SCREEN_KIND_FREQUENCY_CHART, 39, 39);
CPlaceTool g_statisticsTool(SCREEN_KIND_STATISTICS, 39, 39);
CPlaceTool g_screenListSelectorTool(SCREEN_KIND_SCREEN_LIST_SELECTOR, 79, 159);
CPlaceTool g_controlListSelectorTool(SCREEN_KIND_CONTROL_LIST_SELECTOR, 79, 159);
CPlaceTool g_alarmListTool(SCREEN_KIND_ALARM_LIST, 119, 119);
CPlaceTool g_prlsTool(SCREEN_KIND_PRLS, 239, 159);
CPlaceTool g_monitorElementTool(SCREEN_KIND_MONITOR_ELEMENT, 39, 39);
CPlaceTool g_monitorRungTool(SCREEN_KIND_MONITOR_RUNG, 39, 39);
CPlaceTool g_downTimeTableTool(SCREEN_KIND_DOWNTIME, 239, 159);
CPlaceTool g_multiplePrlsTool(SCREEN_KIND_MULTIPLE_PRLS, 239, 159);
CPlaceTool g_xyGraphTool(SCREEN_KIND_XY_GRAPH, 319, 199);
// The polyline tool comes after every placing tool in s_tools.
CPolyTool g_polyTool;
// The single select tool that Instance returns and that the placing and polyline tools call.
CSelectTool g_selectTool;

}  // namespace

CSelectTool& CSelectTool::Instance() { return g_selectTool; }

// Puts every static the tools share back to its first value; the registry and the tool list are
// left as they are.
void ResetDrawToolState()
{
    CDrawTool::s_currentKind = kSelectToolKind;
    CDrawTool::s_downFlags = 0;
    CDrawTool::s_downPoint = {0, 0};
    CDrawTool::s_lastPoint = {0, 0};
    CSelectTool::s_mode = CSelectTool::kNone;
    CSelectTool::s_dragHandle = 0;
    CSelectTool::s_lastDocPoint = {0, 0};
    // A step of one unit on each axis, not zero.
    CSelectTool::s_moveStep = {1, 1};
    CSelectTool::s_moveAnchor = {0, 0};
    CSelectTool::s_movedInDrag = false;
    CSelectTool::s_moveAllowed = true;
    CSelectTool::s_keyAnchor = {0, 0};
    CSelectTool::s_keyPoint = {0, 0};
    // Forgets any polyline in progress without removing it from the document.
    g_polyTool.m_pDrawObj = nullptr;
}
