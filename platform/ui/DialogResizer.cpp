/*
 * Lays out a dialog's child controls again whenever the dialog is resized, from the rectangles
 * they had when CDialogResizer::Attach recorded them and from per-axis anchor flags that
 * ResizeAnchoredSpan turns into new edges. Attach sets every control to fixed, makes a top-level
 * dialog that is no property page resizable with a CGrippie in its corner, and binds the size
 * event to Resize. The SetAnchor calls then change flags before the user resizes. CGrippie paints
 * the corner grip and, while it holds the mouse, sets the top-level window's size from the
 * pointer's movement. CResizableSheet leaves layout to the sheet's sizer and only moves its grip;
 * its OnInitDialog must run before size events are handled, which DoModal makes sure of.
 */
#include "platform/ui/DialogResizer.h"

#include <algorithm>
#include <utility>

#include <wx/bookctrl.h>
#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/settings.h>
#include <wx/toplevel.h>

namespace plat::ui {

// Worked cases for near 10, far 50, delta 20, ratio 1.5: flags 3 give 10..50, flags 6 give 10..70,
// flags 5 give 30..70, flags 0 give 15..75, and flags 1 give 15..55. Scaled edges are truncated
// toward zero by the int cast.
CAnchorSpan ResizeAnchoredSpan(int nearEdge, int farEdge, uint32_t flags, int delta, double ratio)
{
    CAnchorSpan span{};
    // kAnchorKeepNear wins over every other flag; only keep-size together with move-far shifts the
    // near edge by delta, and anything else scales it.
    if ((flags & kAnchorKeepNear) != 0)
        span.nearEdge = nearEdge;
    else if ((flags & kAnchorKeepSize) != 0 && (flags & kAnchorMoveFar) != 0)
        span.nearEdge = nearEdge + delta;
    else
        span.nearEdge = static_cast<int>(nearEdge * ratio);
    // Computed after the near edge because keep-size places the far edge at the new near edge plus
    // the old width.
    if ((flags & kAnchorMoveFar) != 0)
        span.farEdge = farEdge + delta;
    else if ((flags & kAnchorKeepSize) != 0)
        span.farEdge = farEdge - nearEdge + span.nearEdge;
    else
        span.farEdge = static_cast<int>(farEdge * ratio);
    return span;
}

// ---- the size grip ----------------------------------------------------------------------------

bool CGrippie::Create(wxWindow* owner)
{
    m_pOwner = owner;
    const wxSize client = owner->GetClientSize();
    // Starts at the owner's bottom-right client corner; Reposition moves it back there after each
    // resize.
    if (!wxWindow::Create(owner, wxID_ANY, wxPoint(client.GetWidth() - kSize, client.GetHeight() - kSize),
                          wxSize(kSize, kSize), wxBORDER_NONE))
        return false;
    SetCursor(wxCursor(wxCURSOR_SIZENWSE));
    // wxAutoBufferedPaintDC in OnPaint needs the paint background style, which also stops wx from
    // erasing the background first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CGrippie::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CGrippie::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CGrippie::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CGrippie::OnLeftUp, this);
    // wx requires a handler for lost capture on a window that captures the mouse; nothing needs
    // undoing here, because the window already has the size of the last motion.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
    return true;
}

void CGrippie::Reposition()
{
    // Does nothing before Create has made the native window.
    if (m_pOwner == nullptr || GetHandle() == nullptr)
        return;
    const wxSize client = m_pOwner->GetClientSize();
    SetSize(client.GetWidth() - kSize, client.GetHeight() - kSize, kSize, kSize);
    Show();
    // Raise keeps the grip above a control that has been stretched under the corner.
    Raise();
}

void CGrippie::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(m_pOwner != nullptr ? m_pOwner->GetBackgroundColour()
                                                 : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    // With kSize 11 the offsets are 3 and 7, so two diagonal lines run from the right edge to the
    // bottom edge.
    for (int offset = 3; offset < kSize; offset += 4)
        dc.DrawLine(kSize - 1, offset, offset, kSize - 1);
}

void CGrippie::OnLeftDown(wxMouseEvent& event)
{
    wxWindow* top = wxGetTopLevelParent(this);
    if (top == nullptr)
        return;
    // Screen coordinates, because the grip itself moves while the window grows, so its client
    // coordinates would drift under the pointer.
    m_ptDragStart = ClientToScreen(event.GetPosition());
    m_sizeAtDragStart = top->GetSize();
    CaptureMouse();
}

void CGrippie::OnMotion(wxMouseEvent& event)
{
    wxWindow* top = wxGetTopLevelParent(this);
    if (!HasCapture() || top == nullptr)
        return;
    const wxPoint now = ClientToScreen(event.GetPosition());
    // New size is the start size plus the pointer's movement: 400 x 300 dragged by (+30, -10) asks
    // for 430 x 290; the minimum size set in Attach stops it from shrinking below the first size.
    top->SetSize(m_sizeAtDragStart + wxSize(now.x - m_ptDragStart.x, now.y - m_ptDragStart.y));
}

void CGrippie::OnLeftUp(wxMouseEvent&)
{
    if (HasCapture())
        ReleaseMouse();
}

// ---- the dialog resizer -------------------------------------------------------------------------

void CDialogResizer::Attach(wxWindow* dialog)
{
    m_pDialog = dialog;
    // A second Attach starts again from the dialog's current children and forgets all earlier
    // anchors.
    m_arrControls.clear();
    if (dialog == nullptr)
        return;
    auto* top = dynamic_cast<wxTopLevelWindow*>(dialog);
    // A property page is recognised by a property-sheet top-level parent or a book control as
    // direct parent; pages get no resize border and no grip of their own.
    const bool page = dynamic_cast<wxPropertySheetDialog*>(wxGetTopLevelParent(dialog->GetParent())) != nullptr
                      || dynamic_cast<wxBookCtrlBase*>(dialog->GetParent()) != nullptr;
    // Only direct, non-top-level children are recorded; controls nested inside panels are moved
    // only with their parent.
    for (wxWindow* child : dialog->GetChildren())
        if (!child->IsTopLevel())
            m_arrControls.push_back({child->GetRect(), child, kAnchorFixed, kAnchorFixed});
    if (top != nullptr && !page) {
        top->SetWindowStyleFlag(top->GetWindowStyleFlag() | wxRESIZE_BORDER);
        m_pGrip = new CGrippie;
        m_pGrip->Create(dialog);
    }
    // Every later layout is computed from this rectangle, and the dialog can never become smaller
    // than it.
    m_rectInitial = dialog->GetRect();
    dialog->SetMinSize(m_rectInitial.GetSize());
    // The lambda holds this, so the resizer must outlive the dialog's size events; Skip lets wx's
    // own size handling run as well.
    dialog->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        Resize();
    });
}

CDialogResizer::Control* CDialogResizer::Find(wxWindow* control)
{
    const auto found = std::find_if(m_arrControls.begin(), m_arrControls.end(),
                                    [&](const Control& entry) { return entry.window == control; });
    // The pointer points into m_arrControls and is valid only until the vector changes, as in the
    // next Attach.
    return found == m_arrControls.end() ? nullptr : &*found;
}

bool CDialogResizer::SetAnchor(wxWindow* control, uint32_t horizontal, uint32_t vertical)
{
    Control* entry = control != nullptr ? Find(control) : nullptr;
    // False for null or for any window Attach did not record, such as a nested control.
    if (entry == nullptr)
        return false;
    entry->horizontal = horizontal;
    entry->vertical = vertical;
    return true;
}

bool CDialogResizer::SetAnchorById(int id, uint32_t horizontal, uint32_t vertical)
{
    return m_pDialog != nullptr && SetAnchor(m_pDialog->FindWindow(id), horizontal, vertical);
}

void CDialogResizer::SetAllAnchors(uint32_t horizontal, uint32_t vertical)
{
    for (Control& entry : m_arrControls) {
        entry.horizontal = horizontal;
        entry.vertical = vertical;
    }
}

bool CDialogResizer::SetAnchorsInRegion(wxWindow* region, uint32_t horizontal, uint32_t vertical, bool wholly)
{
    if (region == nullptr)
        return false;
    // The region control is itself anchored when it was recorded; the return value ignores whether
    // it was.
    SetAnchor(region, horizontal, vertical);
    const wxRect area = region->GetRect();
    for (Control& entry : m_arrControls) {
        const wxRect r = entry.window->GetRect();
        // The region's right and bottom edges are not inside it.
        const bool inside = r.GetLeft() >= area.GetLeft() && r.GetTop() >= area.GetTop()
                            && r.GetLeft() + r.GetWidth() - 1 < area.GetLeft() + area.GetWidth()
                            && r.GetTop() + r.GetHeight() - 1 < area.GetTop() + area.GetHeight();
        // Overlap is tested with wx's own Intersects, so any shared pixel is enough when wholly is
        // false.
        if (wholly ? inside : area.Intersects(r)) {
            entry.horizontal = horizontal;
            entry.vertical = vertical;
        }
    }
    return true;
}

bool CDialogResizer::SetAnchorsInRegionById(int regionId, uint32_t horizontal, uint32_t vertical, bool wholly)
{
    return m_pDialog != nullptr && SetAnchorsInRegion(m_pDialog->FindWindow(regionId), horizontal, vertical, wholly);
}

void CDialogResizer::Resize()
{
    // An empty first rectangle would make the ratios below divide by zero.
    if (m_pDialog == nullptr || m_rectInitial.IsEmpty())
        return;
    const wxSize now = m_pDialog->GetSize();
    // Ratios and deltas come from the outer size and always from the recorded rectangles, so
    // rounding never builds up: 400 wide grown to 500 gives ratio 1.25 and delta 100.
    const double ratioX = static_cast<double>(now.GetWidth()) / m_rectInitial.GetWidth();
    const double ratioY = static_cast<double>(now.GetHeight()) / m_rectInitial.GetHeight();
    const int dW = now.GetWidth() - m_rectInitial.GetWidth();
    const int dH = now.GetHeight() - m_rectInitial.GetHeight();
    for (const Control& entry : m_arrControls) {
        // Rectangles as the system keeps them: right and bottom one past the control.
        const CAnchorSpan x = ResizeAnchoredSpan(entry.rect.GetLeft(), entry.rect.GetLeft() + entry.rect.GetWidth(),
                                                 entry.horizontal, dW, ratioX);
        const CAnchorSpan y = ResizeAnchoredSpan(entry.rect.GetTop(), entry.rect.GetTop() + entry.rect.GetHeight(),
                                                 entry.vertical, dH, ratioY);
        // wxSIZE_ALLOW_MINUS_ONE makes a computed -1 a real coordinate instead of wx's "keep the
        // current value".
        entry.window->SetSize(x.nearEdge, y.nearEdge, x.farEdge - x.nearEdge, y.farEdge - y.nearEdge,
                              wxSIZE_ALLOW_MINUS_ONE);
    }
    if (m_pGrip != nullptr)
        m_pGrip->Reposition();
}

void CDialogResizer::GetMinMaxInfo(wxSize& minTrackSize) const
{
    if (m_pDialog != nullptr)
        minTrackSize = m_rectInitial.GetSize();
}

void CDialogResizer::MoveDialog(int left, int top, int right, int bottom)
{
    // A rectangle with both spans zero counts as no saved position.
    if (m_pDialog == nullptr || m_rectInitial.IsEmpty() || (left == right && top == bottom))
        return;
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    // The checks are against the work area of the display that shows the dialog.
    const wxRect maximised = wxDisplay(m_pDialog).GetClientArea();
    const int maxW = maximised.GetWidth();
    const int maxH = maximised.GetHeight();
    const int width = right - left;
    const int height = bottom - top;
    if (width > maxW || height > maxH || left < 0 || left > maxW || top < 0 || top > maxH)
        return;
    // The saved size must be larger on both axes: with a first size of 400 x 300, a saved 500 x
    // 300 is ignored.
    if (width <= m_rectInitial.GetWidth() || height <= m_rectInitial.GetHeight())
        return;
    m_pDialog->SetSize(left, top, width, height);
    m_pDialog->Show();
    // Called directly because the controls must follow the new size at once.
    Resize();
}

// ---- the resizable sheet --------------------------------------------------------------------------

bool CResizableSheet::Create(wxWindow* parent, const wxString& caption)
{
    // Resize border and maximise box are set here; OnSize keeps the sheet laid out.
    return wxPropertySheetDialog::Create(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize,
                                         wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX);
}

bool CResizableSheet::OnInitDialog()
{
    // LayoutDialog must have run so the size taken next includes the pages and buttons.
    LayoutDialog();
    m_sizeMinimum = GetSize();
    SetMinSize(m_sizeMinimum);
    // Cleared before OnSize is bound, so later size events do their layout.
    m_bNotInitialised = false;
    if (m_pGrip == nullptr) {
        m_pGrip = new CGrippie;
        m_pGrip->Create(this);
    }
    Bind(wxEVT_SIZE, &CResizableSheet::OnSize, this);
    return true;
}

int CResizableSheet::DoModal()
{
    // Runs the initialisation once when the caller has not run it.
    if (m_bNotInitialised)
        OnInitDialog();
    return ShowModal();
}

void CResizableSheet::OnSize(wxSizeEvent& event)
{
    // The sheet's sizer moves the buttons and grows the book and its pages.
    event.Skip();
    // Size events during creation come before the pages exist and are left to wx alone.
    if (m_bNotInitialised)
        return;
    Layout();
    if (m_pGrip != nullptr)
        m_pGrip->Reposition();
}

}  // namespace plat::ui
