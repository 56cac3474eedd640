/*
 * Draws one ladder document in a scrolled window and turns wx mouse, key, scroll and focus events
 * into CLadderViewCore calls and the current ladder tool's handlers. Logical coordinates have
 * their origin at the page centre with y pointing up. LogicalToDevice, DeviceToLogical and the
 * canvas mapping in Draw all apply the same page-centre, zoom and scroll formula. The target cell
 * m_rectTarget is shared state: mouse moves, clicks, arrow keys and DrawTargetCell all move or
 * resize it, and paste and placement act at it. The current tool and the drag flags are globals
 * shared with the tools. Dialogs and frame services come from process-wide slots that callers
 * fill.
 */
#include "ladder/editor/ui/LadderView.h"

#include <algorithm>
#include <cmath>

#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/tooltip.h>
#include <wx/utils.h>

#include "app/TarvoApp.h"
#include "ladder/editor/LadCopyObjList.h"
#include "ladder/editor/LadderViewRules.h"
#include "ladder/editor/ui/RulerSplitter.h"
#include "ladder/elements/ElementFactory.h"
#include "ladder/model/LadderServices.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/CanvasPanel.h"
#include "platform/ui/WxString.h"

namespace {

// This slot and the one below start empty. Every caller tests the std::function before calling it.
CLadderViewDialogs& ViewDialogs()
{
    static CLadderViewDialogs dialogs;
    return dialogs;
}

CLadderViewFrameServices& ViewFrame()
{
    static CLadderViewFrameServices services;
    return services;
}

// Only red, green and blue are copied, and alpha is dropped.
plat::Color ViewColour(const wxColour& colour) { return plat::RGB(colour.Red(), colour.Green(), colour.Blue()); }

// Every tool except select and line counts as placing, the paste tool included.
bool ViewIsPlacingTool(int32_t tool) { return tool != kLadderSelectToolId && tool != kLadderLineToolId; }

// Only the left button and Shift reach the tools. Other buttons and modifiers are dropped.
uint32_t ViewMouseFlags(const wxMouseEvent& event)
{
    uint32_t flags = 0;
    if (event.LeftIsDown())
        flags |= kLadderMouseLeftButton;
    if (event.ShiftDown())
        flags |= kLadderMouseShift;
    return flags;
}

}  // namespace

void SetLadderViewDialogs(CLadderViewDialogs dialogs) { ViewDialogs() = std::move(dialogs); }
const CLadderViewDialogs& LadderViewDialogs() { return ViewDialogs(); }
void SetLadderViewFrameServices(CLadderViewFrameServices services) { ViewFrame() = std::move(services); }

CLadderView* LadderViewOf(wxWindow* window)
{
    // The walk starts at the window itself and returns the nearest CLadderView ancestor, or
    // nullptr.
    for (wxWindow* w = window; w != nullptr; w = w->GetParent())
        if (auto* view = dynamic_cast<CLadderView*>(w))
            return view;
    return nullptr;
}

// ---- construction --------------------------------------------------------------------------

CLadderView::CLadderView(wxWindow* parent, CLadderDoc& document, CRulerSplitterWnd* splitter)
    : wxScrolledCanvas(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       wxHSCROLL | wxVSCROLL | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE),
      CLadderViewCore(document),
      m_pFrame(splitter)
{
    // With the paint background style, wx erases nothing, and Draw fills the clip box with
    // m_crBackground itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_crBackground = ViewColour(wxSystemSettings::GetColour(wxSYS_COLOUR_SCROLLBAR));
    // The view scrolls its own drawing: the paint maps by the scroll position.
    EnableScrolling(false, false);
    Bind(wxEVT_PAINT, &CLadderView::OnPaint, this);
    // OnMouse scrolls for wheel events itself and does not skip them.
    for (const auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MOTION, wxEVT_MOUSEWHEEL})
        Bind(type, &CLadderView::OnMouse, this);
    Bind(wxEVT_KEY_DOWN, &CLadderView::OnKey, this);
    // The char hook sees Escape before OnKey does and consumes it.
    Bind(wxEVT_CHAR_HOOK, &CLadderView::OnCharHook, this);
    Bind(wxEVT_CONTEXT_MENU, &CLadderView::OnContextMenu, this);
    Bind(wxEVT_SET_FOCUS, &CLadderView::OnFocus, this);
    Bind(wxEVT_KILL_FOCUS, &CLadderView::OnFocus, this);
    Bind(wxEVT_MENU, &CLadderView::OnMenuCommand, this);
    Bind(wxEVT_UPDATE_UI, &CLadderView::OnUpdateCommandUI, this);
    for (const auto type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                            wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                            wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(type, &CLadderView::OnScroll, this);
    UpdateZoomText();
}

CLadderView::~CLadderView()
{
    // HasCapture and ReleaseCapture here are this class's own versions, so the core's capture flag
    // decides whether to release.
    if (HasCapture())
        ReleaseCapture();
}

// ---- mapping ---------------------------------------------------------------------------------

wxPoint CLadderView::ScrollPosition() const
{
    int x = 0;
    int y = 0;
    GetViewStart(&x, &y);
    // View-start units are converted to pixels. For example, a start of (3,5) with a line of 20
    // gives (60,100).
    return {x * m_nScrollLine, y * m_nScrollLine};
}

void CLadderView::ScrollToPosition(int32_t x, int32_t y)
{
    // The line is kept at least 1 to avoid dividing by zero. Pixels are truncated to whole lines,
    // so x=59 with a line of 20 lands on unit 2, which is 40 pixels. Negative positions clamp to
    // 0.
    const int line = std::max(1, m_nScrollLine);
    Scroll(std::max(0, x / line), std::max(0, y / line));
}

plat::Point CLadderView::LogicalToDevice(plat::Point point) const
{
    const wxPoint scroll = ScrollPosition();
    const CLadderDoc& doc = GetDocument();
    // For a 2000×3000 page at zoom 1.5 scrolled to (0,300), the logical centre (0,0) maps to
    // device (1500, 1500*1.5-300 = 1950).
    const double x = (point.x + doc.PageWidth() / 2) * static_cast<double>(m_fZoom) - scroll.x;
    const double y = (doc.PageHeight() / 2 - point.y) * static_cast<double>(m_fZoom) - scroll.y;
    return {static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y))};
}

plat::Point CLadderView::DeviceToLogical(plat::Point point) const
{
    const wxPoint scroll = ScrollPosition();
    const CLadderDoc& doc = GetDocument();
    // This is the inverse of LogicalToDevice. Both directions round, so at fractional zoom a round
    // trip can be one unit off.
    const double x = (point.x + scroll.x) / static_cast<double>(m_fZoom) - doc.PageWidth() / 2;
    const double y = doc.PageHeight() / 2 - (point.y + scroll.y) / static_cast<double>(m_fZoom);
    return {static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y))};
}

plat::Rect CLadderView::ClientToDoc(const plat::Rect& client) const
{
    // The corners are not sorted, so the y flip leaves top above bottom in logical terms, which is
    // the ladder rectangles' convention.
    const plat::Point a = DeviceToLogical({client.left, client.top});
    const plat::Point b = DeviceToLogical({client.right, client.bottom});
    return {a.x, a.y, b.x, b.y};
}

plat::Rect CLadderView::DocToClient(const plat::Rect& logical) const
{
    const plat::Point a = LogicalToDevice({logical.left, logical.top});
    const plat::Point b = LogicalToDevice({logical.right, logical.bottom});
    // Sorting the corners gives a device rectangle whose top is less than its bottom.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

plat::Rect CLadderView::GetClientRectLogical() const
{
    const wxSize size = GetClientSize();
    return ClientToDoc({0, 0, size.x, size.y});
}

// ---- capture, cursor, title ----------------------------------------------------------------

void CLadderView::SetCapture()
{
    CLadderViewCore::SetCapture();
    if (!HasCapture() && IsShownOnScreen())
        CaptureMouse();
}

void CLadderView::ReleaseCapture()
{
    CLadderViewCore::ReleaseCapture();
    // The wx mouse is tested directly, because this class's HasCapture reports the core's flag.
    if (wxWindow::HasCapture())
        wxWindow::ReleaseMouse();
}

bool CLadderView::HasCapture() const { return CLadderViewCore::HasCapture(); }

void CLadderView::SetToolCursor(LadderToolCursor cursor)
{
    CLadderViewCore::SetToolCursor(cursor);
    // Each tool cursor maps to one stock wx cursor.
    switch (cursor) {
    case LadderToolCursor::Arrow: SetCursor(wxCursor(wxCURSOR_ARROW)); break;
    case LadderToolCursor::Line: SetCursor(wxCursor(wxCURSOR_PENCIL)); break;
    case LadderToolCursor::Prohibited: SetCursor(wxCursor(wxCURSOR_NO_ENTRY)); break;
    case LadderToolCursor::Cross: SetCursor(wxCursor(wxCURSOR_CROSS)); break;
    case LadderToolCursor::Handle: SetCursor(wxCursor(wxCURSOR_SIZENS)); break;
    }
}

void CLadderView::RefreshTitle()
{
    if (m_pFrame != nullptr)
        m_pFrame->Refresh(false);
}

// Reads the live key state, not the state of an event.
bool CLadderView::IsShiftDown() const { return wxGetKeyState(WXK_SHIFT); }

std::optional<plat::Point> CLadderView::CursorPosition() const
{
    // Always returns a point, even when the pointer lies outside the window.
    const wxPoint p = ScreenToClient(wxGetMousePosition());
    return DeviceToLogical({p.x, p.y});
}

bool CLadderView::RunCommentDialog(CRung& rung, CRungCommentEdit& edit)
{
    const auto& dialog = ViewDialogs().labelComment;
    // Returns false when no label/comment dialog has been installed.
    return dialog && dialog(rung, edit);
}

bool CLadderView::IsOnlineNow() const
{
    const auto& isOnline = LadderModelServices().isOnline;
    // The view counts as offline when no isOnline service exists.
    return isOnline && isOnline();
}

// ---- updates -------------------------------------------------------------------------------

void CLadderView::OnInitialUpdate()
{
    CLadderDoc& doc = GetDocument();
    doc.m_pView = this;
    const int32_t halfWidth = doc.PageWidth() / 2;
    const int32_t halfHeight = doc.PageHeight() / 2;
    // An all-zero target becomes the top-left 40×40 cell. For a 2000×3000 page that cell is
    // {-1000,1500,-960,1460}.
    if (m_rectTarget.left == 0 && m_rectTarget.top == 0 && m_rectTarget.right == 0 && m_rectTarget.bottom == 0)
        m_rectTarget = {-halfWidth, halfHeight, 40 - halfWidth, halfHeight - 40};
    const CLadderScrollSizes sizes =
        LadderScrollSizes(m_fZoom, doc.PageWidth(), doc.PageHeight(), doc.m_screen.m_nExtraHeight);
    // The pixel position is read before SetScrollbars resets it to 0 and is restored afterwards.
    // After a zoom change the same pixel offset is kept, not the same logical point.
    const wxPoint position = ScrollPosition();
    m_nScrollLine = std::max(1, sizes.line);
    // The page size is rounded up to whole lines. For example, 2050 pixels with a line of 20 gives
    // (2050+19)/20 = 103 units.
    SetScrollbars(m_nScrollLine, m_nScrollLine, (sizes.width + m_nScrollLine - 1) / m_nScrollLine,
                  (sizes.height + m_nScrollLine - 1) / m_nScrollLine, 0, 0, true);
    ScrollToPosition(position.x, position.y);
    if (m_pFrame != nullptr)
        m_pFrame->ShowRulers(true);
    OnUpdate(0, nullptr);
    const wxPoint scroll = ScrollPosition();
    UpdateRulers(1, scroll.x, scroll.y, 0, 0);
    // A tool tip object is created once and left with empty text, which UpdateTooltip later
    // replaces.
    if (GetToolTip() == nullptr) {
        SetToolTip("tip");
        if (wxToolTip* tip = GetToolTip())
            tip->SetTip(wxEmptyString);
    }
    if (wxWindow* parent = GetParent())
        parent->Layout();
}

void CLadderView::OnUpdate(int32_t hint, void* hintObject)
{
    switch (hint) {
    // Hint 0 repaints everything, including the rung ruler. Hint 1 repaints one element. Hint 2
    // repaints a given list, or the selection when there is none. Hint 3 repaints and deselects a
    // list. Other hints are ignored.
    case 0:
        Refresh(false);
        // The rung ruler is a view of the same document: its numbers, selection and syntax marks follow.
        if (m_pFrame != nullptr && m_pFrame->GetRungRuler() != nullptr)
            m_pFrame->GetRungRuler()->Refresh(false);
        break;
    case 1: InvalidateElement(static_cast<CDrawObjLad*>(hintObject)); break;
    case 2: {
        const auto* list = hintObject != nullptr ? static_cast<const std::vector<CDrawObjLad*>*>(hintObject)
                                                 : &Selection();
        for (CDrawObjLad* e : *list)
            InvalidateElement(e);
        break;
    }
    case 3: {
        auto* list = static_cast<const std::vector<CDrawObjLad*>*>(hintObject);
        // A null list, or the selection's own vector, is skipped for hint 3.
        if (list == nullptr || list == &Selection())
            break;
        for (CDrawObjLad* e : *list) {
            InvalidateElement(e);
            Deselect(e);
        }
        break;
    }
    default: break;
    }
}

void CLadderView::OnActivateView(bool activate)
{
    // m_bActive is an int, compared as a bool.
    if ((m_bActive != 0) == activate)
        return;
    m_bActive = activate ? 1 : 0;
    // Selection handles are drawn only while the view is active, so the selected elements are
    // repainted whenever that changes.
    if (!Selection().empty())
        OnUpdate(2, nullptr);
}

plat::Rect CLadderView::ElementInvalidationRect(const CDrawObjLad& element) const
{
    plat::Rect rect = DocToClient(element.m_rect);
    if (m_bActive && IsSelected(&element)) {
        // An active view's selected elements are widened by the handle size scaled by zoom, with
        // zoom 1 taking kHandleSize as is. The extra 1 pixel covers the outline.
        const int handle = m_fZoom == 1.0f ? kHandleSize : static_cast<int>(kHandleSize * m_fZoom);
        rect.Inflate(handle, handle);
    }
    rect.Inflate(1, 1);
    return rect;
}

void CLadderView::InvalidateElement(CDrawObjLad* element)
{
    // A null element is ignored.
    if (element == nullptr)
        return;
    const plat::Rect rect = ElementInvalidationRect(*element);
    RefreshRect(wxRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top), false);
}

void CLadderView::InvalidateLogical(const plat::Rect& rect)
{
    plat::Rect r = DocToClient(rect);
    r.Inflate(1, 1);
    RefreshRect(wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top), false);
}

void CLadderView::UpdateRulers(int32_t kind, int32_t scrollX, int32_t scrollY, int32_t mouseX, int32_t mouseY)
{
    if (m_pFrame == nullptr)
        return;
    const CLadderDoc& doc = GetDocument();
    // The page size and zoom go along so the frame's rulers can place their marks.
    m_pFrame->UpdateRulers(kind, scrollX, scrollY, mouseX, mouseY, doc.PageWidth(), doc.PageHeight(), m_fZoom);
}

void CLadderView::UpdateZoomText()
{
    if (ViewFrame().setStatusText)
        ViewFrame().setStatusText(1, LadderZoomText(m_fZoom));
}

// ---- painting --------------------------------------------------------------------------------

void CLadderView::OnPaint(wxPaintEvent& /*event*/)
{
    plat::ui::PaintWindowWithCanvas(*this, [this](plat::Canvas& canvas) {
        const plat::Rect box = canvas.GetClipBox();
        // The clip box is passed in device units, and Draw converts it.
        Draw(canvas, box);
    });
}

void CLadderView::Draw(plat::Canvas& canvas, const plat::Rect& deviceBox)
{
    CLadderDoc& doc = GetDocument();
    if (m_pFrame != nullptr) {
        std::string title;
        // The ruler title is reset from the screen's title on every paint.
        m_pFrame->SetRulerTitle(doc.m_screen.GetTitle(title));
    }
    const wxPoint scroll = ScrollPosition();
    const double zoom = m_fZoom;
    // The mapping matches LogicalToDevice: the origin sits at half the page times the zoom less
    // the scroll, and the negative y scale makes y point up.
    canvas.SetScaleMapping(doc.PageWidth() / 2 * zoom - scroll.x, doc.PageHeight() / 2 * zoom - scroll.y, zoom,
                           -zoom);
    const plat::Rect client = GetClientRectLogical();
    const plat::Rect box = ClientToDoc(deviceBox);
    canvas.FillSolidRect(LadderNormalized(box), m_crBackground);
    doc.DrawOverlay(canvas, this, client.top, client.bottom);
    // While online and active, each paint posts a monitor-registration command, which runs after
    // the paint.
    if (IsOnlineNow() && m_bActive) {
        wxCommandEvent registration(wxEVT_MENU, ID_LAD_MONITOR_REGISTRATION);
        wxPostEvent(this, registration);
    }
    DrawTargetCell(canvas);
}

plat::Size CLadderView::PlacementSize() const
{
    // The paste tool uses the clipboard block's size. Other tools use a throwaway element of the
    // tool's kind, or {0,0} when the factory makes none.
    if (g_nCurrentLadderTool == kLadderPasteToolId)
        return LadderCopyList().GetPasteSize(GetDocument());
    const std::unique_ptr<CDrawObjLad> probe = CreateLadderElement(g_nCurrentLadderTool);
    return probe ? probe->GetSize() : plat::Size{0, 0};
}

void CLadderView::DrawTargetCell(plat::Canvas& canvas)
{
    CLadderDoc& doc = GetDocument();
    // Nothing is drawn on a screen without rungs or for the select and line tools.
    if (doc.m_screen.m_rungs.empty() || !ViewIsPlacingTool(g_nCurrentLadderTool))
        return;
    const int32_t halfWidth = doc.PageWidth() / 2;
    std::unique_ptr<CDrawObjLad> probe;
    if (g_nCurrentLadderTool != kLadderPasteToolId) {
        probe = CreateLadderElement(g_nCurrentLadderTool);
        if (probe != nullptr) {
            const plat::Size size = probe->GetSize();
            // The target keeps its top-left corner and takes the element's size, growing downward
            // in logical y. If it passes the right page edge it is shifted back. For example, with
            // halfWidth 1000, left 980 and width 80, the right edge of 1060 moves by -60, so the
            // target spans 920..1000.
            m_rectTarget = {m_rectTarget.left, m_rectTarget.top, m_rectTarget.left + size.cx,
                            m_rectTarget.top - size.cy};
            if (m_rectTarget.right > halfWidth)
                m_rectTarget.Offset(halfWidth - m_rectTarget.right, 0);
            m_sizeTarget = {std::abs(m_rectTarget.right - m_rectTarget.left + 1),
                            std::abs(m_rectTarget.top - m_rectTarget.bottom + 1)};
        }
    }
    // Pen and brush are restored so that later drawing on the canvas is unaffected.
    const plat::Pen oldPen = canvas.SelectPen({plat::PenStyle::Solid, 1, kTargetColour});
    const plat::Brush oldBrush = canvas.SelectBrush(plat::Brush::Hollow());
    canvas.Rectangle(m_rectTarget);
    canvas.SelectBrush(oldBrush);
    canvas.SelectPen(oldPen);
    if (g_nCurrentLadderTool == kLadderPasteToolId) {
        LadderCopyList().DrawPastePreview(canvas, doc, m_rectTarget);
    } else if (probe != nullptr) {
        // The probe element is drawn in the target as a preview and is destroyed on return.
        probe->m_pDocument = &doc;
        probe->m_rect = m_rectTarget;
        probe->Draw(canvas);
    }
}

// ---- scrolling, zoom, navigation -------------------------------------------------------------

void CLadderView::OnScroll(wxScrollWinEvent& event)
{
    Refresh(false);
    // Skip lets wx move the view. The ruler update is deferred with CallAfter so that
    // ScrollPosition already reads the new position.
    event.Skip();
    CallAfter([this, vertical = event.GetOrientation() == wxVERTICAL] {
        const wxPoint scroll = ScrollPosition();
        UpdateRulers(vertical ? 2 : 1, scroll.x, scroll.y, 0, 0);
        Refresh(false);
    });
}

void CLadderView::ApplyZoom(float zoom)
{
    // An unchanged zoom is ignored. Otherwise OnInitialUpdate rebuilds the scrollbars for the new
    // scale.
    if (zoom == m_fZoom)
        return;
    m_fZoom = zoom;
    Refresh(true);
    OnInitialUpdate();
    UpdateZoomText();
}

void CLadderView::ZoomIn() { ApplyZoom(LadderZoomIn(m_fZoom)); }

void CLadderView::ZoomOut() { ApplyZoom(LadderZoomOut(m_fZoom)); }

void CLadderView::ZoomDefault() { ApplyZoom(1.0f); }

void CLadderView::GoToRung(int32_t rungNumber)
{
    CLadderDoc& doc = GetDocument();
    const CRung* rung = doc.FindRung(rungNumber);
    if (rung == nullptr) {
        theApp().AppMessageBox("Rung not found", plat::MB_OK);
        return;
    }
    // Scrolls the rung's top to the window's top and the horizontal offset to 0. For example, with
    // a page height of 3000, a rung top of 1400 and zoom 1, it scrolls to pixel 100, which is unit
    // 5 for a line of 20.
    ScrollToPosition(0, static_cast<int32_t>((doc.PageHeight() / 2 - rung->m_nTop) * m_fZoom));
    const wxPoint scroll = ScrollPosition();
    UpdateRulers(1, scroll.x, scroll.y, 0, 0);
    Refresh(false);
}

void CLadderView::ShowElement(int32_t y, CDrawObjLad* element)
{
    CLadderDoc& doc = GetDocument();
    const plat::Rect visible = GetClientRectLogical();
    // Visible top and bottom are sorted, so the tests below do not depend on the rectangle's
    // orientation.
    const int32_t visibleTop = std::max(visible.top, visible.bottom);
    const int32_t visibleBottom = std::min(visible.top, visible.bottom);
    if (element != nullptr) {
        const int32_t high = std::max(element->m_rect.top, element->m_rect.bottom);
        const int32_t low = std::min(element->m_rect.top, element->m_rect.bottom);
        // An element that is not wholly visible is scrolled so that its upper edge comes to the
        // window's top. A fully visible element causes no scroll, but it is selected either way.
        if (high > visibleTop || low < visibleBottom)
            ScrollToPosition(0, static_cast<int32_t>((doc.PageHeight() / 2 - high) * m_fZoom));
        Select(element, false);
    } else {
        // Without an element, only the y value is brought into view, and the selection is cleared.
        if (y > visibleTop || y < visibleBottom)
            ScrollToPosition(0, static_cast<int32_t>((doc.PageHeight() / 2 - y) * m_fZoom));
        ClearSelection();
    }
    Refresh(false);
    const wxPoint scroll = ScrollPosition();
    UpdateRulers(1, scroll.x, scroll.y, 0, 0);
}

void CLadderView::ScrollTo(CRung& rung, CDrawObjLad* element) { ShowElement(rung.m_nTop, element); }

void CLadderView::RefreshTarget()
{
    CLadderDoc& doc = GetDocument();
    CLadderScreen& screen = doc.m_screen;
    const plat::Point centre{(m_rectTarget.left + m_rectTarget.right) / 2,
                             (m_rectTarget.top + m_rectTarget.bottom) / 2};
    // A target whose centre lies outside every rung moves to a 40-unit band at the last rung's
    // top.
    if (!screen.m_rungs.empty() && screen.IsPointOutsideRungs(centre.x, centre.y, false)) {
        const CRung& last = *screen.m_rungs.back();
        m_rectTarget.top = last.m_nTop;
        m_rectTarget.bottom = last.m_nTop - 40;
    }
    plat::Rect band;
    // When IntersectRungs reports a band, the target moves down by the band's height. For example,
    // a band from 500 to 460 moves it by 40.
    if (screen.IntersectRungs(m_rectTarget.left, m_rectTarget.top, m_rectTarget.right, m_rectTarget.bottom, band)) {
        InvalidateLogical(m_rectTarget);
        const int32_t height = std::abs(band.top - band.bottom);
        m_rectTarget.Offset(0, -height);
    }
    const plat::Point middle{(m_rectTarget.left + m_rectTarget.right) / 2,
                             (m_rectTarget.top + m_rectTarget.bottom) / 2};
    // A non-line element under the target's middle makes the target snap to that element's
    // rectangle and size.
    if (CDrawObjLad* under = doc.HitTestElement(middle); under != nullptr && !IsLadderLine(*under)) {
        m_rectTarget = under->m_rect;
        m_sizeTarget = {std::abs(m_rectTarget.right - m_rectTarget.left) + 1,
                        std::abs(m_rectTarget.top - m_rectTarget.bottom) + 1};
    }
    InvalidateLogical(m_rectTarget);
}

// ---- the mouse -------------------------------------------------------------------------------

void CLadderView::OnMouse(wxMouseEvent& event)
{
    const plat::Point client{event.GetX(), event.GetY()};
    const uint32_t flags = ViewMouseFlags(event);
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN) {
        // A left press first takes the keyboard focus, so keys then reach OnKey.
        SetFocus();
        OnLButtonDownAt(flags, client);
    } else if (type == wxEVT_LEFT_UP) {
        OnLButtonUpAt(flags, client);
    } else if (type == wxEVT_LEFT_DCLICK) {
        OnLButtonDblClkAt(flags, client);
    } else if (type == wxEVT_MOTION) {
        OnMouseMoveAt(flags, client);
    } else if (type == wxEVT_MOUSEWHEEL) {
        if (event.GetWheelRotation() != 0) {
            const wxPoint scroll = ScrollPosition();
            // A negative rotation scrolls one line down and a positive one scrolls one line up.
            // The event is not skipped, so wx does not scroll a second time.
            const int line = event.GetWheelRotation() < 1 ? m_nScrollLine : -m_nScrollLine;
            ScrollToPosition(scroll.x, scroll.y + line);
            const wxPoint now = ScrollPosition();
            UpdateRulers(2, now.x, now.y, 0, 0);
            Refresh(false);
        }
        return;
    }
    event.Skip();
}

void CLadderView::OnLButtonDownAt(uint32_t flags, plat::Point client)
{
    // An inactive view ignores presses. While online, only the select tool may act.
    if (!m_bActive)
        return;
    if (IsOnlineNow() && g_nCurrentLadderTool != kLadderSelectToolId)
        return;
    CLadderDoc& doc = GetDocument();
    CLadderScreen& screen = doc.m_screen;
    plat::Point logical = DeviceToLogical(client);
    bool pasted = false;
    // A successful paste switches to the select tool, and `pasted` makes that tool receive both
    // the down and the up below.
    if (g_nCurrentLadderTool == kLadderPasteToolId && PasteAtTarget()) {
        g_nCurrentLadderTool = kLadderSelectToolId;
        m_bPasteMode = false;
        pasted = true;
    }
    const int32_t tool = g_nCurrentLadderTool;
    // Outside the rungs the line, select, vertical-line and paste tools do nothing. Other tools
    // act at the target cell instead, whose middle for top 1460 and bottom 1421 is 2881/2+1 =
    // 1441.
    if (screen.IsPointOutsideRungs(logical.x, logical.y, tool == kLadderSelectToolId)) {
        if (tool == kLadderLineToolId || tool == kLadderSelectToolId || tool == LAD_KIND_VERTICAL_LINE ||
            tool == kLadderPasteToolId)
            return;
        logical = {m_rectTarget.left, (m_rectTarget.top + m_rectTarget.bottom) / 2 + 1};
        client = LogicalToDevice(logical);
    }
    if (screen.m_bLabelsShown && tool != kLadderSelectToolId) {
        plat::Rect band;
        // While labels are shown, a non-select press on a label band is ignored.
        if (screen.IntersectRungs(logical.x, logical.y, logical.x + 1, logical.y - 1, band))
            return;
    }
    const int32_t halfWidth = doc.PageWidth() / 2;
    const int32_t halfHeight = doc.PageHeight() / 2;
    if (tool == kLadderSelectToolId) {
        InvalidateLogical(m_rectTarget);
        // The select tool snaps the target to the 40-unit cell under the press. For cell (3,2) on
        // a 2000×3000 page that is {-880,1420,-840,1381}, and m_sizeTarget is |40|+1 by |39|+1 =
        // 41×40.
        const plat::Point cell = PointToCell(logical);
        const int32_t left = cell.x * 40 - halfWidth;
        const int32_t top = halfHeight - cell.y * 40;
        m_rectTarget = {left, top, left + 40, top - 39};
        m_sizeTarget = {41, 40};
        if (CDrawObjLad* under = doc.HitTestElement(logical); under != nullptr && !IsLadderLine(*under)) {
            m_rectTarget = under->m_rect;
            m_sizeTarget = {40, 40};
        }
        InvalidateLogical(m_rectTarget);
        Refresh(false);
    }
    CLadderDrawTool* drawTool = FindLadderTool(tool);
    // A press where no tool exists, or where the target extends past the right page edge, stops
    // here.
    if (drawTool == nullptr || m_rectTarget.right > halfWidth)
        return;
    int32_t hitCode = 0;
    // A select press on a rung's bottom edge goes straight to the tool, without the row checks
    // below.
    if (tool == kLadderSelectToolId && screen.RungBottomEdgeAt(logical.x, logical.y, hitCode) != nullptr) {
        drawTool->OnLButtonDown(*this, flags, client);
        return;
    }
    const CRung* rung = screen.RungAtY(m_rectTarget.top, m_rectTarget.top);
    if (rung == nullptr)
        return;
    // A target reaching below the rung needs ceil(below/40) extra rows. For example, a rung bottom
    // of 1000 and a target bottom of 930 give 70, which is 2 rows. The press is refused if rows
    // plus extra would exceed kLadderMaxRungRows.
    const int32_t below = rung->m_nBottom - std::min(m_rectTarget.top, m_rectTarget.bottom);
    if (below > 0) {
        const int32_t more = (below + 39) / 40;
        if (rung->m_nLastRow - rung->m_nFirstRow + 1 + more > kLadderMaxRungRows)
            return;
    }
    drawTool->OnLButtonDown(*this, flags, client);
    if (pasted)
        drawTool->OnLButtonUp(*this, flags, client);
    // Unless g_bMultipleDrop is set, a placing tool ends after one drop.
    if (ViewIsPlacingTool(tool) && !g_bMultipleDrop)
        CancelTool();
}

void CLadderView::OnLButtonUpAt(uint32_t flags, plat::Point client)
{
    if (!m_bActive)
        return;
    if (CLadderDrawTool* tool = FindLadderTool(g_nCurrentLadderTool))
        tool->OnLButtonUp(*this, flags, client);
    // Releasing the button clears the drop-refused and label-band flags and ends any rung resize.
    g_bDropRefused = 0;
    g_bOverLabelBand = 0;
    if (g_pResizingRung != nullptr) {
        g_pResizingRung = nullptr;
        Refresh(false);
    }
}

void CLadderView::TrackTarget(plat::Point client)
{
    const plat::Point logical = DeviceToLogical(client);
    // With the select tool, only the tooltip follows the pointer.
    if (g_nCurrentLadderTool == kLadderSelectToolId) {
        UpdateTooltip(logical);
        return;
    }
    // A placing tool shows no tip: the last element's would hang over the target cell.
    if (!m_strTipTitle.empty() || !m_strTipText.empty()) {
        m_strTipTitle.clear();
        m_strTipText.clear();
        SetToolTip(wxString());
    }
    if (g_nCurrentLadderTool == kLadderLineToolId)
        return;
    const CLadderDoc& doc = GetDocument();
    const plat::Size size = PlacementSize();
    const plat::Point cell = PointToCell(logical);
    const int32_t left = cell.x * 40 - doc.PageWidth() / 2;
    const int32_t top = doc.PageHeight() / 2 - cell.y * 40;
    // The candidate is the grid cell under the pointer, sized for the element to be placed. The
    // target stays put while the pointer is outside the rungs.
    const plat::Rect candidate{left, top, left + size.cx, top - size.cy};
    if (doc.m_screen.IsPointOutsideRungs(logical.x, logical.y, false))
        return;
    InvalidateLogical(m_rectTarget);
    m_rectTarget = candidate;
    m_sizeTarget = {std::abs(size.cx + 1), std::abs(size.cy + 1)};
    InvalidateLogical(m_rectTarget);
    Refresh(false);
}

void CLadderView::UpdateTooltip(plat::Point logical)
{
    // At zoom above 1 with a tip showing, the whole view is repainted.
    if (m_fZoom > 1.0f && !m_strTipText.empty())
        Refresh(true);
    CDrawObjLad* element = GetDocument().HitTestElement(logical);
    if (element == nullptr) {
        m_strTipTitle.clear();
        m_strTipText.clear();
    } else if (logical != m_lastTipPoint) {
        const std::string tip = element->GetTooltipText();
        const size_t split = tip.find('\n');
        m_strTipTitle = tip.substr(0, split);
        m_strTipText = split == std::string::npos ? std::string() : tip.substr(split + 1);
        m_lastTipPoint = logical;
    }
    const std::string shown = m_strTipTitle.empty() ? m_strTipText : m_strTipTitle + "\n" + m_strTipText;
    SetToolTip(plat::ui::ToWx(shown));
}

void CLadderView::OnMouseMoveAt(uint32_t flags, plat::Point client)
{
    // The target follows the pointer even while online, but the tools do not.
    TrackTarget(client);
    if (IsOnlineNow())
        return;
    if (g_nCurrentLadderTool == kLadderPasteToolId) {
        LadderCopyList().UpdatePasteCursor(GetDocument(), *this, m_rectTarget);
        return;
    }
    if (g_pResizingRung != nullptr) {
        const int height = GetClientSize().y;
        const wxPoint scroll = ScrollPosition();
        // During a rung resize, a pointer at or below the bottom edge, or above y=1, scrolls one
        // line per move event.
        if (client.y >= height)
            ScrollToPosition(scroll.x, scroll.y + m_nScrollLine);
        else if (client.y < 1)
            ScrollToPosition(scroll.x, scroll.y - m_nScrollLine);
    }
    if (CLadderDrawTool* tool = FindLadderTool(g_nCurrentLadderTool))
        tool->OnMouseMove(*this, flags, client);
    if (g_pResizingRung != nullptr && m_pFrame != nullptr && m_pFrame->GetRungRuler() != nullptr)
        m_pFrame->GetRungRuler()->Refresh(false);
}

void CLadderView::OnLButtonDblClkAt(uint32_t flags, plat::Point client)
{
    if (!m_bActive)
        return;
    CLadderDoc& doc = GetDocument();
    CLadderScreen& screen = doc.m_screen;
    const plat::Point logical = DeviceToLogical(client);
    if (screen.IsPointOutsideRungs(logical.x, logical.y, g_nCurrentLadderTool == kLadderSelectToolId))
        return;
    // A double click on a label band edits that rung's label comment and refreshes every view of
    // the document.
    if (screen.m_bLabelsShown && doc.MeetsLabelBand({logical.x, logical.y, logical.x + 1, logical.y - 1})) {
        if (CRung* rung = screen.RungAtY(logical.y, logical.y)) {
            screen.EditRungLabelComment(*rung, 1);
            RefreshTarget();
            doc.UpdateAllViews(0, nullptr);
        }
        return;
    }
    CLadderDrawTool* tool = FindLadderTool(g_nCurrentLadderTool);
    if (tool == nullptr)
        return;
    if (IsOnlineNow()) {
        // Online editing is refused with the application's message 2909.
        theApp().AppMessageBoxById(2909, plat::MB_ICONINFORMATION);
        return;
    }
    int32_t hitCode = 0;
    // Away from a rung's bottom edge, a double click with the line tool cancels it. With the
    // select tool, no selection and no resize running, ID_LAD_LINE is run and the click is
    // replayed as a press through OnLButtonDownAt.
    if (screen.RungBottomEdgeAt(logical.x, logical.y, hitCode) == nullptr) {
        if (g_nCurrentLadderTool == kLadderLineToolId) {
            CancelTool();
            return;
        }
        if (g_nCurrentLadderTool == kLadderSelectToolId && Selection().empty() && g_pResizingRung == nullptr) {
            OnLadderCommand(ID_LAD_LINE);
            OnLButtonDownAt(flags, client);
            return;
        }
    }
    tool->OnLButtonDblClk(*this, flags, client);
}

// ---- the keyboard ----------------------------------------------------------------------------

void CLadderView::OnCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE) {
        CancelTool();
        return;
    }
    event.Skip();
}

void CLadderView::OnKey(wxKeyEvent& event)
{
    uint32_t flags = 0;
    if (event.ShiftDown())
        flags |= kLadderMouseShift;
    // Only Shift is passed on. Keys OnKeyDownAt does not handle are skipped to wx.
    if (!OnKeyDownAt(event.GetKeyCode(), flags))
        event.Skip();
}

bool CLadderView::OnKeyDownAt(int keyCode, uint32_t flags)
{
    CLadderDoc& doc = GetDocument();
    CLadderScreen& screen = doc.m_screen;
    switch (keyCode) {
    case WXK_PAGEDOWN:
    case WXK_PAGEUP: {
        if (!m_bActive)
            return false;
        const plat::Rect visible = GetClientRectLogical();
        // The rung just inside the window's top edge decides the jump, and rung numbers are taken
        // to run from 1 to the rung count. A missing rung still consumes the key.
        const CRung* top = screen.RungAtY(visible.top - 1, visible.top - 1);
        if (top == nullptr)
            return true;
        if (keyCode == WXK_PAGEDOWN && top->m_nRungNumber < static_cast<int32_t>(screen.m_rungs.size()))
            GoToRung(top->m_nRungNumber + 1);
        else if (keyCode == WXK_PAGEUP && top->m_nRungNumber > 1)
            GoToRung(top->m_nRungNumber - 1);
        return true;
    }
    case WXK_DELETE:
        if (!m_bActive)
            return false;
        OnLadderCommand(ID_LAD_DELETE);
        return true;
    case WXK_UP:
    case WXK_DOWN:
    case WXK_LEFT:
    case WXK_RIGHT: {
        const auto& elements = doc.Elements();
        // Arrow keys start from the non-line element whose rectangle equals the target exactly.
        // Without one, the key is consumed and nothing moves. Arrow keys do not check m_bActive.
        const auto current = std::find_if(elements.begin(), elements.end(), [this](const CDrawObjLad* e) {
            return !IsLadderLine(*e) && e->m_rect == m_rectTarget;
        });
        if (current == elements.end())
            return true;
        const plat::Rect c = LadderNormalized((*current)->m_rect);
        const bool vertical = keyCode == WXK_UP || keyCode == WXK_DOWN;
        CDrawObjLad* best = nullptr;
        for (CDrawObjLad* e : elements) {
            if (e == *current || IsLadderLine(*e))
                continue;
            const plat::Rect r = LadderNormalized(e->m_rect);
            // Only elements that overlap the current one on the other axis are candidates, with
            // touching edges not counting.
            const bool across = vertical ? (r.left < c.right && c.left < r.right)
                                         : (r.bottom < c.top && c.bottom < r.top);
            if (!across)
                continue;
            const plat::Rect b = best != nullptr ? LadderNormalized(best->m_rect) : plat::Rect{};
            switch (keyCode) {
            case WXK_UP:
                // Up takes the nearest bottom above the current one. For example, bottoms of 1440
                // and 1480 above 1400 give 1440. Down, left and right pick the nearest bottom
                // below, left edge to the left, and left edge to the right.
                if (r.bottom > c.bottom && (best == nullptr || r.bottom < b.bottom))
                    best = e;
                break;
            case WXK_DOWN:
                if (r.bottom < c.bottom && (best == nullptr || r.bottom > b.bottom))
                    best = e;
                break;
            case WXK_LEFT:
                if (r.left < c.left && (best == nullptr || r.left > b.left))
                    best = e;
                break;
            default:
                if (r.left > c.left && (best == nullptr || r.left < b.left))
                    best = e;
                break;
            }
        }
        if (best != nullptr) {
            SimulateClickAt(best->m_rect, flags);
            ShowElement(best->m_rect.top, best);
        }
        return true;
    }
    case WXK_RETURN:
    // Enter double-clicks at device (0,0), the client area's top-left corner, and not at the
    // target cell.
    case WXK_NUMPAD_ENTER: OnLButtonDblClkAt(flags, {0, 0}); return true;
    default: return false;
    }
}

void CLadderView::SimulateClickAt(const plat::Rect& rect, uint32_t flags)
{
    ClearSelection();
    const plat::Rect client = DocToClient(LadderNormalized(rect));
    // The press lands 5 pixels inside the element's top-left corner. The down carries the
    // left-button flag and the up does not, as in a real click.
    const plat::Point press{client.left + 5, client.top + 5};
    m_rectTarget = rect;
    if (CLadderDrawTool* tool = FindLadderTool(g_nCurrentLadderTool)) {
        tool->OnLButtonDown(*this, flags | kLadderMouseLeftButton, press);
        tool->OnLButtonUp(*this, flags, press);
    }
}

// ---- focus -----------------------------------------------------------------------------------

void CLadderView::OnFocus(wxFocusEvent& event)
{
    // Only gaining focus activates the view and enters ladder mode. Losing focus leaves m_bActive
    // unchanged, and both cases repaint.
    if (event.GetEventType() == wxEVT_SET_FOCUS) {
        OnActivateView(true);
        if (ViewFrame().enterLadderMode)
            ViewFrame().enterLadderMode();
    }
    Refresh(true);
    event.Skip();
}
