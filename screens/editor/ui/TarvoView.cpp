/*
 * Adapts the screen editor's view core to a wxWidgets scrolled window. Mouse, key, focus and
 * scroll events become CTarvoViewCore calls, and the window carries out the core's requests for
 * capture, cursor and repainting. Scrolling moves in steps of kScrollLine pixels over a virtual
 * size that the core reports. Each paint hands the core a canvas and the client rectangle to
 * redraw.
 */
#include "screens/editor/ui/TarvoView.h"

#include <wx/cursor.h>

#include "platform/gfx/Canvas.h"
#include "platform/ui/CanvasPanel.h"
#include "screens/editor/ScreenDoc.h"

namespace {

uint32_t ScreenMouseFlags(const wxMouseEvent& event)
{
    uint32_t flags = 0;
    if (event.LeftIsDown())
        flags |= kScreenMouseLeftButton;
    if (event.ShiftDown())
        flags |= kScreenMouseShift;
    if (event.ControlDown())
        flags |= kScreenMouseControl;
    return flags;
}

wxCursor WindowCursor(ScreenToolCursor cursor)
{
    switch (cursor) {
    case ScreenToolCursor::Arrow: return wxCursor(wxCURSOR_ARROW);
    case ScreenToolCursor::Cross: return wxCursor(wxCURSOR_CROSS);
    case ScreenToolCursor::SizeAll: return wxCursor(wxCURSOR_SIZING);
    case ScreenToolCursor::SizeNWSE: return wxCursor(wxCURSOR_SIZENWSE);
    case ScreenToolCursor::SizeNS: return wxCursor(wxCURSOR_SIZENS);
    case ScreenToolCursor::SizeNESW: return wxCursor(wxCURSOR_SIZENESW);
    case ScreenToolCursor::SizeWE: return wxCursor(wxCURSOR_SIZEWE);
    case ScreenToolCursor::Pencil: return wxCursor(wxCURSOR_PENCIL);
    }
    return wxCursor(wxCURSOR_ARROW);
}

}  // namespace

// Returns null for any window that is not a CTarvoView.
CTarvoView* ScreenViewOf(wxWindow* window) { return dynamic_cast<CTarvoView*>(window); }

CTarvoView::CTarvoView(wxWindow* parent, CTarvoDoc& document)
    : wxScrolledCanvas(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL | wxWANTS_CHARS),
      CTarvoViewCore(document)
{
    // The view paints its whole area itself, mapped by the scroll position.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // With window scrolling turned off, a scroll never shifts pixels already drawn, so every
    // scroll repaints through the core.
    EnableScrolling(false, false);
    Bind(wxEVT_PAINT, &CTarvoView::OnPaint, this);
    for (const auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MOTION})
        Bind(type, &CTarvoView::OnMouse, this);
    Bind(wxEVT_KEY_DOWN, &CTarvoView::OnKey, this);
    Bind(wxEVT_SET_FOCUS, &CTarvoView::OnFocus, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CTarvoView::OnCaptureLost, this);
    for (const auto type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                            wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                            wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(type, &CTarvoView::OnScroll, this);
    OnInitialUpdate();
}

CTarvoView::~CTarvoView()
{
    // A view destroyed while it holds the mouse releases it, so the capture does not outlive the
    // window.
    if (wxWindow::HasCapture())
        wxWindow::ReleaseMouse();
}

void CTarvoView::OnInitialUpdate()
{
    const plat::Size size = GetScrollSize();
    SetScrollRate(kScrollLine, kScrollLine);
    // GetScrollSize is in pixels, and the scroll rate makes each scroll unit kScrollLine pixels.
    SetVirtualSize(size.cx, size.cy);
}

void CTarvoView::ApplyZoom(int32_t zoom)
{
    // Changing the zoom changes the scroll size, so the scroll area is rebuilt afterwards.
    SetZoom(zoom);
    OnInitialUpdate();
}

plat::Point CTarvoView::GetScrollOffset() const
{
    int x = 0;
    int y = 0;
    GetViewStart(&x, &y);
    // The view start is in scroll units: a start of (3, 0) is (3·kScrollLine, 0) pixels.
    return {x * kScrollLine, y * kScrollLine};
}

void CTarvoView::SetCapture()
{
    CTarvoViewCore::SetCapture();
    // The core records the capture even when the window is hidden. The window grabs the mouse only
    // when it does not already hold it and is shown on screen.
    if (!wxWindow::HasCapture() && IsShownOnScreen())
        CaptureMouse();
}

void CTarvoView::ReleaseCapture()
{
    CTarvoViewCore::ReleaseCapture();
    if (wxWindow::HasCapture())
        ReleaseMouse();
}

bool CTarvoView::HasCapture() const { return CTarvoViewCore::HasCapture(); }

void CTarvoView::SetToolCursor(ScreenToolCursor cursor)
{
    CTarvoViewCore::SetToolCursor(cursor);
    SetCursor(WindowCursor(cursor));
}

void CTarvoView::InvalidateClientRect(const plat::Rect& client, bool erase)
{
    RefreshRect(wxRect(client.left, client.top, client.Width(), client.Height()), erase);
}

void CTarvoView::InvalidateAll(bool erase) { Refresh(erase); }

void CTarvoView::OnPaint(wxPaintEvent&)
{
    const wxRect box = GetUpdateRegion().GetBox();
    plat::ui::PaintWindowWithCanvas(*this, [this, box](plat::Canvas& canvas) {
        const wxSize size = GetClientSize();
        const plat::Rect clientBox = box.IsEmpty() ? plat::Rect(0, 0, size.x, size.y)
                                                   : plat::Rect(box.GetLeft(), box.GetTop(), box.GetRight() + 1,
                                                                box.GetBottom() + 1);
        CTarvoViewCore::OnDraw(canvas, clientBox);
    });
}

void CTarvoView::OnMouse(wxMouseEvent& event)
{
    const plat::Point client{event.GetX(), event.GetY()};
    const uint32_t flags = ScreenMouseFlags(event);
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN) {
        // Focus and activation come first, so the press is handled by the active view.
        SetFocus();
        OnActivateView(true);
        OnLButtonDownAt(flags, client);
    } else if (type == wxEVT_LEFT_UP) {
        OnLButtonUpAt(flags, client);
    } else if (type == wxEVT_LEFT_DCLICK) {
        OnLButtonDblClkAt(flags, client);
    } else if (type == wxEVT_MOTION) {
        OnMouseMoveAt(flags, client);
    }
    event.Skip();
}

void CTarvoView::OnKey(wxKeyEvent& event)
{
    bool used = false;
    switch (event.GetKeyCode()) {
    case WXK_LEFT: used = OnArrowKey(-1, 0); break;
    case WXK_RIGHT: used = OnArrowKey(1, 0); break;
    // The core takes a positive vertical step for Up. Keys it does not use are passed on to other
    // handlers.
    case WXK_UP: used = OnArrowKey(0, 1); break;
    case WXK_DOWN: used = OnArrowKey(0, -1); break;
    default: break;
    }
    if (!used)
        event.Skip();
}

void CTarvoView::OnScroll(wxScrollWinEvent& event)
{
    // Repaints before the default handler moves the position, and once more after the event has
    // been processed.
    Refresh(false);
    event.Skip();
    CallAfter([this] { Refresh(false); });
}

void CTarvoView::OnFocus(wxFocusEvent& event)
{
    // Of the panes of one window the focused one is the active view.
    for (CTarvoViewCore* other : GetDocument().Views())
        if (other != this)
            other->OnActivateView(false);
    OnActivateView(true);
    event.Skip();
}

// The window has already lost the mouse, so only the core's record is cleared.
void CTarvoView::OnCaptureLost(wxMouseCaptureLostEvent&) { CTarvoViewCore::ReleaseCapture(); }
