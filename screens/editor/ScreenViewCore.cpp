/*
 * Implements the window-independent half of a screen view: converting between the document's
 * logical units and client pixels, keeping the view's selection, painting the screen, and passing
 * mouse and key input to the current drawing tool. One pending object waits between a creation
 * command and the click that places it; it is held in a static vector shared by all views, and the
 * destruction of any view discards it. Each view adds itself to its document on construction and
 * leaves on destruction. Painting and hit-testing rely on the same mapping, so DocToClient,
 * ClientToDoc and PrepareMapping must stay consistent with one another.
 */
#include "screens/editor/ScreenViewCore.h"

#include <algorithm>
#include <array>

#include "app/TarvoApp.h"
#include "platform/base/StringTable.h"
#include "platform/base/UserDialogs.h"
#include "platform/gfx/Canvas.h"
#include "screens/editor/ScreenDoc.h"
#include "screens/model/DrawObj.h"
#include "screens/model/ScreenSettings.h"
#include "tags/TagList.h"

namespace {

constexpr uint32_t kIdsObjectAlreadyPending = 2464;
constexpr uint32_t kIdsEditingNotAllowedOnline = 2909;

void RegisterScreenViewStrings()
{
    // Registered at each use: the string table may have been rebuilt since.
    static const std::array<plat::StringEntry, 1> kEntries{{
        {kIdsObjectAlreadyPending,
         "You have already selected %s object. Do you want to continue with this new object?"},
    }};
    plat::StringTable::Instance().Register("screens_editor", kEntries);
}

/// Division rounding toward minus infinity: the unit that covers a pixel.
int32_t FloorDiv(int32_t a, int32_t b)
{
    // C++ division truncates toward zero, so a negative quotient with a remainder is lowered by
    // one. Example: FloorDiv(-1, 2) gives -1, not 0, so the pixel left of the origin belongs to
    // unit -1.
    const int32_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

/// The first value of the series start, start + step, ... at or past low (step > 0).
int32_t FirstAtOrAbove(int32_t start, int32_t step, int32_t low)
{
    if (low <= start)
        return start;
    // Rounds the distance up to a whole number of steps. Example: start -425, step 40 and low -100
    // give -425 + 9 × 40 = -65.
    return start + ((low - start + step - 1) / step) * step;
}

}  // namespace

CScreenDisplaySettings& ScreenDisplaySettings()
{
    // One instance for the whole program; a change shows in every view at its next paint.
    static CScreenDisplaySettings settings;
    return settings;
}

// Static, so a pending object made in one view is placed by a click in any view;
// CancelPendingObject and PrepareNewObject keep it to at most one.
std::vector<std::unique_ptr<CDrawObj>> CTarvoViewCore::s_pendingObjects;

CTarvoViewCore::CTarvoViewCore(CTarvoDoc& document) : m_document(document)
{
    m_nNextObjectId = 1;
    // The document's view list is what MovePassiveObjectsToBack walks to restore selections;
    // RemoveView in the destructor keeps destroyed views out of it.
    m_document.AddView(this);
}

CTarvoViewCore::~CTarvoViewCore()
{
    // A polyline being drawn in this document must not outlive it in its tool.
    if (CDrawTool* tool = CDrawTool::FindTool(CDrawTool::s_currentKind))
        if (const CDrawObj* held = tool->HeldObject(); held != nullptr && held->m_pDocument == &m_document)
            tool->OnCancel();
    // The pending object is shared by every view, so closing any view discards it and makes the
    // select tool current.
    CancelPendingObject();
    m_document.RemoveView(this);
}

// ---- mapping --------------------------------------------------------------------------

plat::Point CTarvoViewCore::DocToClient(plat::Point logical) const
{
    const int32_t z = GetZoom();
    const plat::Point scroll = GetScrollOffset();
    // The y axis flips, because logical y grows upward and client y grows downward. Example with a
    // document of 850 x 1100, zoom 2 and no scroll: logical (0, 0) maps to (850, 1100), and (-425,
    // 550) maps to (0, 0).
    return {(logical.x + DocumentSize().width / 2) * z - scroll.x, (DocumentSize().height / 2 - logical.y) * z - scroll.y};
}

plat::Point CTarvoViewCore::ClientToDoc(plat::Point client) const
{
    // Zoom is raised to at least 1 to avoid division by zero. Floor division makes every pixel of
    // a unit map back to that unit: at zoom 2, client (851, 1101) gives (0, 0), just as (850,
    // 1100) does.
    const int32_t z = std::max(GetZoom(), 1);
    const plat::Point scroll = GetScrollOffset();
    return {FloorDiv(client.x + scroll.x, z) - DocumentSize().width / 2,
            DocumentSize().height / 2 - FloorDiv(client.y + scroll.y, z)};
}

plat::Rect CTarvoViewCore::DocToClient(const plat::Rect& logical) const
{
    // Corners are converted independently, so the y flip leaves the client top below the bottom;
    // callers normalise the result, as ObjectInvalidationRect does.
    const plat::Point a = DocToClient(plat::Point{logical.left, logical.top});
    const plat::Point b = DocToClient(plat::Point{logical.right, logical.bottom});
    return {a.x, a.y, b.x, b.y};
}

plat::Rect CTarvoViewCore::ClientToDoc(const plat::Rect& client) const
{
    const plat::Point a = ClientToDoc(plat::Point{client.left, client.top});
    const plat::Point b = ClientToDoc(plat::Point{client.right, client.bottom});
    return {a.x, a.y, b.x, b.y};
}

plat::Size CTarvoViewCore::GetScrollSize() const
{
    const int32_t z = GetZoom();
    // Example: zoom 3 on a full panel gives 2100 x 1800 pixels.
    return IsSmallPanelScreen() ? plat::Size{350 * z, 300 * z} : plat::Size{700 * z, 600 * z};
}

void CTarvoViewCore::SetZoom(int32_t zoom)
{
    // Out-of-range requests are clamped, so 0 becomes 1 and 12 becomes 8, and the whole view
    // repaints at the new scale.
    m_nZoom = std::clamp(zoom, 1, 8);
    InvalidateAll(true);
}

// ---- selection ----------------------------------------------------------------------------

bool CTarvoViewCore::IsSelected(const CDrawObj* object) const
{
    return std::find(m_selection.begin(), m_selection.end(), object) != m_selection.end();
}

void CTarvoViewCore::SelectObj(CDrawObj* object, bool add)
{
    // Each old member is invalidated before the clear so its trackers are erased; nullptr with add
    // false simply empties the selection.
    if (!add) {
        for (CDrawObj* selected : m_selection)
            InvalObj(selected);
        m_selection.clear();
    }
    // A duplicate is ignored, so an object appears at most once in the selection.
    if (object == nullptr || IsSelected(object))
        return;
    m_selection.push_back(object);
    InvalObj(object);
}

void CTarvoViewCore::DeselectObj(CDrawObj* object)
{
    if (!IsSelected(object))
        return;
    InvalObj(object);
    std::erase(m_selection, object);
}

void CTarvoViewCore::SelectObjsInRect(const plat::Rect& client, bool add)
{
    if (!add)
        SelectObj(nullptr, false);
    // The client rectangle is converted once, and each object is tested in logical units; without
    // add, the old selection is dropped first.
    const plat::Rect logical = ClientToDoc(client);
    for (const std::unique_ptr<CDrawObj>& object : m_document.Objects())
        if (object->Intersects(logical))
            SelectObj(object.get(), true);
}

// No repaint happens here, because the object is being removed from the document.
void CTarvoViewCore::RemoveFromSelection(const CDrawObj* object) { std::erase(m_selection, object); }

plat::Rect CTarvoViewCore::ObjectInvalidationRect(const CDrawObj& object) const
{
    plat::Rect client = DocToClient(object.m_position);
    client.Normalize();
    // The right and bottom edge pixels belong to what the object draws.
    client.Inflate(1, 1);
    if (m_bActive && IsSelected(&object)) {
        // Trackers are drawn only around selected objects in the active view, so the margin is
        // added only then. Example: zoom 3 gives 15 pixels, or 25 for a static bitmap.
        const int32_t margin = 5 * GetZoom() + (object.m_nKind == SCREEN_KIND_STATIC_BITMAP ? 10 : 0);
        client.Inflate(margin, margin);
    }
    return client;
}

void CTarvoViewCore::InvalObj(CDrawObj* object)
{
    if (object != nullptr)
        InvalidateClientRect(ObjectInvalidationRect(*object), false);
}

void CTarvoViewCore::SetRubberBand(std::optional<plat::Rect> client)
{
    // The old and the new band are both invalidated, each grown by 2 pixels, so the outline OnDraw
    // paints one pixel past right and bottom is erased and redrawn.
    const auto invalidate = [this](const std::optional<plat::Rect>& band) {
        if (!band)
            return;
        plat::Rect r = *band;
        r.Inflate(2, 2);
        InvalidateClientRect(r, false);
    };
    invalidate(m_rubberBand);
    m_rubberBand = client;
    invalidate(m_rubberBand);
}

// ---- updates ------------------------------------------------------------------------------

void CTarvoViewCore::OnUpdate(int32_t hint, CDrawObj* object, const std::vector<CDrawObj*>* list)
{
    switch (hint) {
    case 0: InvalidateAll(false); break;
    case 1: InvalObj(object); break;
    case 2:
        // Without a list, the view's own selection is repainted.
        for (CDrawObj* item : list != nullptr ? *list : m_selection)
            InvalObj(item);
        break;
    case 3:
        // A list that is the selection itself is skipped, because RemoveFromSelection would erase
        // from the vector being iterated.
        if (list == nullptr || list == &m_selection)
            break;
        for (CDrawObj* item : *list) {
            InvalObj(item);
            RemoveFromSelection(item);
        }
        break;
    default: break;
    }
}

void CTarvoViewCore::OnActivateView(bool activate)
{
    // Nothing is repainted when the state does not change.
    if (activate == m_bActive)
        return;
    // Active first, so that the trackers' margin is repainted either way.
    m_bActive = true;
    if (!m_selection.empty())
        OnUpdate(2, nullptr);
    m_bActive = activate;
}

// ---- the mouse ------------------------------------------------------------------------------

namespace {

/// A creation tool current without an object to place hands over to the select tool.
void FallBackToSelectTool(CTarvoViewCore& view)
{
    // A pending object keeps its creation tool current until the click that places it.
    if (CDrawTool::s_currentKind == kSelectToolKind || !CTarvoViewCore::s_pendingObjects.empty())
        return;
    // A tool that holds the capture is in the middle of its drag (the new
    // object is being sized), and the polyline tool holds the polyline it
    // draws until it is finished.
    if (view.HasCapture())
        return;
    if (const CDrawTool* tool = CDrawTool::FindTool(CDrawTool::s_currentKind); tool != nullptr && tool->HeldObject())
        return;
    CDrawTool::s_currentKind = kSelectToolKind;
}

CDrawTool* CurrentTool() { return CDrawTool::FindTool(CDrawTool::s_currentKind); }

}  // namespace

void CTarvoViewCore::OnLButtonDownAt(uint32_t flags, plat::Point client)
{
    if (!m_bActive)
        return;
    // The fallback runs before the online test, so the select tool may become current even when
    // the click itself is ignored.
    FallBackToSelectTool(*this);
    if (IsOnline())
        return;
    if (CDrawTool* tool = CurrentTool())
        tool->OnLButtonDown(*this, flags, client);
}

void CTarvoViewCore::OnMouseMoveAt(uint32_t flags, plat::Point client)
{
    if (!m_bActive)
        return;
    FallBackToSelectTool(*this);
    if (CDrawTool* tool = CurrentTool())
        tool->OnMouseMove(*this, flags, client);
}

void CTarvoViewCore::OnLButtonUpAt(uint32_t flags, plat::Point client)
{
    // Cleared on every release, even in an inactive view, before the tool handles the release.
    CSelectTool::s_movedInDrag = false;
    if (!m_bActive)
        return;
    if (CDrawTool* tool = CurrentTool())
        tool->OnLButtonUp(*this, flags, client);
}

void CTarvoViewCore::OnLButtonDblClkAt(uint32_t flags, plat::Point client)
{
    // The alarm preview ignores double clicks silently, while an online view explains why editing
    // is refused.
    if (!m_bActive || m_document.IsAlarmPreview())
        return;
    if (IsOnline()) {
        theApp().AppMessageBoxById(kIdsEditingNotAllowedOnline, plat::MB_ICONINFORMATION);
        return;
    }
    if (CDrawTool* tool = CurrentTool())
        tool->OnLButtonDblClk(*this, flags, client);
}

bool CTarvoViewCore::OnArrowKey(int32_t dx, int32_t dy)
{
    // False tells the caller the key was not used.
    if (IsOnline() || m_selection.empty())
        return false;
    const plat::Rect& r = m_selection.front()->m_position;
    // The centre of the first selected object starts a simulated drag: OnKeyMove begins it there
    // and ends it one step away, with the offset given in client pixels.
    const plat::Point centre = DocToClient(plat::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    const CGridSettings& grid = GridSettings();
    // The step is the grid spacing while snapping is on, otherwise 1.
    const int32_t sx = grid.snap ? grid.spacingX : 1, sy = grid.snap ? grid.spacingY : 1;
    CSelectTool& tool = CSelectTool::Instance();
    tool.OnKeyMove(*this, 0, centre, true);
    tool.OnKeyMove(*this, 0, {centre.x + dx * sx, centre.y + dy * sy}, false);
    return true;
}

// ---- the pending object -------------------------------------------------------------------

bool CTarvoViewCore::CancelPendingObject()
{
    if (s_pendingObjects.empty())
        return false;
    // Taken out before the vector is cleared, so its tag usages are released before it is
    // destroyed.
    std::unique_ptr<CDrawObj> object = std::move(s_pendingObjects.back());
    s_pendingObjects.clear();
    object->RemoveTagUsages();
    object.reset();
    // Every cancellation returns to the select tool, whichever creation tool was current.
    CDrawTool::s_currentKind = kSelectToolKind;
    return true;
}

std::string CTarvoViewCore::GetPendingObjectTypeName() const
{
    return s_pendingObjects.empty() ? std::string() : theApp().GetObjectTypeName(s_pendingObjects.back()->m_nKind);
}

bool CTarvoViewCore::PrepareNewObject()
{
    // Repaints the whole view first, whether or not an object is pending.
    InvalidateAll(false);
    if (s_pendingObjects.empty())
        return true;
    RegisterScreenViewStrings();
    const std::string kindName = GetPendingObjectTypeName();
    // Any answer but Yes keeps the waiting object and refuses the new one.
    if (theApp().AppMessageBoxFormat(kIdsObjectAlreadyPending, plat::MB_YESNO | plat::MB_ICONQUESTION,
                                     kindName.c_str()) != plat::IDYES)
        return false;
    s_pendingObjects.clear();
    return true;
}

bool CTarvoViewCore::CreateNewObject(int32_t toolKind, int32_t objectKind)
{
    if (!PrepareNewObject())
        return false;
    // The new object starts as the rectangle (1, 1, 1, 1); a null result fails before the current
    // tool changes.
    std::unique_ptr<CDrawObj> object = CreateScreenObject(objectKind, plat::Rect(1, 1, 1, 1));
    if (object == nullptr)
        return false;
    CDrawTool::s_currentKind = toolKind;
    CDrawObj* pending = object.get();
    // Stored before OnOpen, so that when the property sheet fails, CancelPendingObject can find
    // the object, release it and restore the select tool.
    s_pendingObjects.push_back(std::move(object));
    if (pending->OnOpen(this))
        return true;
    CancelPendingObject();
    return false;
}

bool CTarvoViewCore::IsEditingLocked() const { return IsOnline() || m_document.IsAlarmPreview(); }

// ---- painting -------------------------------------------------------------------------------

void CTarvoViewCore::PrepareMapping(plat::Canvas& canvas) const
{
    const int32_t z = GetZoom();
    const plat::Point scroll = GetScrollOffset();
    // The mapping's origin is the client pixel of logical (0, 0), and its y scale is negative,
    // matching DocToClient so that drawing in logical units lands where hit tests expect.
    canvas.SetScaleMapping(double((DocumentSize().width / 2) * z - scroll.x),
                           double((DocumentSize().height / 2) * z - scroll.y), z, -z);
}

void CTarvoViewCore::DrawTouchCellsAndGrid(plat::Canvas& canvas)
{
    const CScreenDisplaySettings& display = ScreenDisplaySettings();
    const CGridSettings& grid = GridSettings();
    const int32_t hw = DocumentSize().width / 2, hh = DocumentSize().height / 2;
    // Steps below 1 are raised to 1 so the loops always advance.
    const int32_t tw = std::max(display.touchCellWidth, 1), th = std::max(display.touchCellHeight, 1);
    // Only the points inside the box to repaint are visited.
    const plat::Size device = canvas.DeviceSize();
    const plat::Point topLeft = ClientToDoc(plat::Point{0, 0});
    const plat::Point bottomRight = ClientToDoc(plat::Point{device.cx, device.cy});
    const auto dots = [&](int32_t stepX, int32_t stepY, plat::Color colour) {
        // Rows are counted down from the top edge hh. Example: hh 550, step 40 and a top visible y
        // of 500 give a distance of 50, which rounds up to 80, so the first row is 470.
        const int32_t firstY = hh - FirstAtOrAbove(0, stepY, hh - topLeft.y);
        // Rows stop above -hh and columns stop before hw, so the bottom and right edges get no
        // dots; both loops also stop at the edge of the device area.
        for (int32_t y = firstY; y > -hh && y >= bottomRight.y; y -= stepY)
            for (int32_t x = FirstAtOrAbove(-hw, stepX, topLeft.x); x < hw && x <= bottomRight.x; x += stepX)
                canvas.SetPixel(x, y, colour);
    };
    // The red touch-cell dots are painted every time; only the grid dots depend on displayGrid.
    dots(tw, th, plat::RGB(255, 0, 0));

    if (display.showTouchCells != 0) {
        const bool small = display.show320x240 != 0;
        // Example: with hh 550 and the 320 x 240 option, rows run from 550 down to 310, which
        // makes seven lines at a step of 40.
        const int32_t lowestY = small ? hh - 240 : -hh;
        const int32_t rightX = small ? -hw + 320 : hw;
        // The lines invert what lies beneath them, one device pixel wide.
        const int level = canvas.SaveState();
        // After ResetMapping, the line ends are converted through DocToClient and drawn in client
        // pixels.
        canvas.ResetMapping();
        for (int32_t y = hh; y >= lowestY; y -= th) {
            const plat::Point a = DocToClient(plat::Point{-hw, y}), b = DocToClient(plat::Point{rightX, y});
            canvas.InvertRect(plat::Rect(a.x, a.y, b.x, a.y + 1));
        }
        for (int32_t x = -hw; x <= rightX; x += tw) {
            const plat::Point a = DocToClient(plat::Point{x, hh}), b = DocToClient(plat::Point{x, lowestY});
            canvas.InvertRect(plat::Rect(a.x, a.y, a.x + 1, b.y));
        }
        canvas.RestoreState(level);
    }
    if (ScreenDisplaySettings().displayGrid != 0)
        dots(std::max(grid.spacingX, 1), std::max(grid.spacingY, 1), plat::RGB(0, 0, 0));
}

void CTarvoViewCore::OnDraw(plat::Canvas& canvas, const plat::Rect& clientBox)
{
    plat::Rect box = clientBox;
    box.Normalize();
    // Grown by one zoom step so that units lying only partly inside the box are repainted.
    box.Inflate(GetZoom(), GetZoom());
    const int level = canvas.SaveState();
    canvas.ResetMapping();
    // The background is filled in client pixels before the logical mapping is set; the grid and
    // the objects then draw in logical units.
    canvas.FillSolidRect(box, m_document.m_crBackground);
    PrepareMapping(canvas);
    DrawTouchCellsAndGrid(canvas);
    m_document.DrawObjects(canvas, this);

    canvas.ResetMapping();
    if (m_hoverRect != plat::Rect()) {
        // The hover frame is made of four 4-pixel hatched strips around the object's client box
        // grown by 4, so the strips lie just outside the object.
        plat::Rect frame = DocToClient(m_hoverRect);
        frame.Normalize();
        frame.Inflate(4, 4);
        const plat::Brush hatch = plat::Brush::Hatch(plat::HatchStyle::BDiagonal, plat::RGB(0, 0, 0));
        canvas.FillRect(plat::Rect(frame.left, frame.top, frame.right, frame.top + 4), hatch);
        canvas.FillRect(plat::Rect(frame.left, frame.bottom - 4, frame.right, frame.bottom), hatch);
        canvas.FillRect(plat::Rect(frame.left, frame.top, frame.left + 4, frame.bottom), hatch);
        canvas.FillRect(plat::Rect(frame.right - 4, frame.top, frame.right, frame.bottom), hatch);
        // Painted once: the next paint shows it only when the cursor asks again.
        m_hoverRect = {};
    }
    // The grey outside the panel screen; its last column and row plus one keep the background.
    const plat::Size device = canvas.DeviceSize();
    const plat::Point scroll = GetScrollOffset();
    const int32_t z = GetZoom();
    // Example: a panel width of 640 at zoom 2 with no scroll puts the margin at 1282.
    const int32_t marginX = (PanelScreenWidth() + 1) * z - scroll.x;
    const int32_t marginY = (PanelScreenHeight() + 1) * z - scroll.y;
    // Both fills reach the farther of the device size and the repaint box, and they start at 0 or
    // at the box's edge when it lies before 0, so a scrolled repaint is covered too.
    const int32_t farX = std::max(device.cx, box.right), farY = std::max(device.cy, box.bottom);
    canvas.FillSolidRect(plat::Rect(marginX, std::min(0, box.top), farX, farY), kScreenMarginColour);
    canvas.FillSolidRect(plat::Rect(std::min(0, box.left), marginY, farX, farY), kScreenMarginColour);
    if (m_rubberBand) {
        const plat::Pen oldPen = canvas.SelectPen(plat::Pen{plat::PenStyle::Dot, 0, plat::RGB(0, 0, 0)});
        const plat::Brush oldBrush = canvas.SelectBrush(plat::Brush::Hollow());
        // Right and bottom are extended by 1; SetRubberBand's 2-pixel inflation covers this when
        // the band is erased.
        canvas.Rectangle(m_rubberBand->left, m_rubberBand->top, m_rubberBand->right + 1, m_rubberBand->bottom + 1);
        canvas.SelectBrush(oldBrush);
        canvas.SelectPen(oldPen);
    }
    // Restores the canvas state saved on entry, undoing the mapping changes made here.
    canvas.RestoreState(level);
}
