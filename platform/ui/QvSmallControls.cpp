/*
 * Implements four small wxWidgets controls and an image list helper. CQvControlSplitter is a bar
 * the user drags with the mouse; it moves the sibling controls listed by id and rejects a move
 * that would leave the limits or make a control too narrow. CExpandableGroup sorts a dialog's
 * child windows around a group box once, in Attach, and then shows or hides the controls inside
 * it, moving the ones below and resizing the ones across it and the dialog. CQvHyperLinkCtrl draws
 * an underlined text that opens http or https addresses through a replaceable launcher or notifies
 * its parent; CQvImageList loads bitmaps through a replaceable loader, and CCheckBoxGroupCtrl
 * draws and toggles 16 check boxes by itself.
 */
#include "platform/ui/QvSmallControls.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <wx/clipbrd.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "platform/base/UserDialogs.h"
#include "platform/ui/WxString.h"

namespace plat::ui {

// The event the link sends to its parent when it is set to notify the parent instead of opening an
// address.
wxDEFINE_EVENT(EVT_QV_HYPERLINK_CLICKED, wxCommandEvent);

// ---- splitter bar -----------------------------------------------------------------------------

bool CQvControlSplitter::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
{
    if (!wxWindow::Create(parent, id, pos, size, wxBORDER_NONE))
        return false;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CQvControlSplitter::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CQvControlSplitter::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CQvControlSplitter::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CQvControlSplitter::OnLeftUp, this);
    Bind(wxEVT_ENTER_WINDOW, &CQvControlSplitter::OnEnter, this);
    // A lost capture ends the drag, so later mouse moves do not drag the bar.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_bDragging = 0; });
    return true;
}

void CQvControlSplitter::SetType(int32_t type, int32_t minControlWidth)
{
    m_nType = type;
    m_nMinControlWidth = minControlWidth;
    // Records where the bar stands as a fraction of the parent's width.
    GetRelativeOffset(true);
    // A horizontal bar drags up and down, any other type left and right.
    SetCursor(wxCursor(type == kTypeHorizontal ? wxCURSOR_SIZENS : wxCURSOR_SIZEWE));
}

void CQvControlSplitter::SetRange(int32_t minPos, int32_t maxPos)
{
    m_nMinPos = minPos;
    m_nMaxPos = maxPos;
}

int CQvControlSplitter::GetRelativeOffset(bool record)
{
    wxWindow* parent = GetParent();
    const int clientWidth = parent != nullptr ? parent->GetClientSize().GetWidth() : 0;
    const int left = GetPosition().x;
    // Recording needs a positive parent width; otherwise the old ratio stays in use.
    if (record && clientWidth > 0)
        m_dRatio = static_cast<double>(left) / clientWidth;
    // Example: a 400-pixel parent, a ratio of 0.25 and the bar at 90 give 100 minus 90, an offset
    // of 10.
    return static_cast<int>(std::trunc(clientWidth * m_dRatio + 0.5)) - left;
}

void CQvControlSplitter::OnEnter(wxMouseEvent& event)
{
    SetCursor(wxCursor(m_nType == kTypeHorizontal ? wxCURSOR_SIZENS : wxCURSOR_SIZEWE));
    event.Skip();
}

void CQvControlSplitter::BeginDrag(const wxPoint& screenCursor)
{
    // The cursor's and the bar's screen positions are kept so each motion is measured from the
    // drag's start.
    m_bDragging = 1;
    m_ptStart = screenCursor;
    m_ptStartWindow = GetScreenPosition();
}

wxRect CQvControlSplitter::AttachedRect(const AttachedControl& control, const wxRect& current, int travelX,
                                        int travelY) const
{
    // The edge next to the bar follows it, the far edge stays; a flag turns one round.
    const bool vertical = m_nType != kTypeHorizontal;
    const uint32_t nearFlag = vertical ? kFollowLeft : kFollowTop;
    const uint32_t farFlag = vertical ? kFollowRight : kFollowBottom;
    // By default side 0 moves the near edge (left or top) and side 1 the far edge; a set follow
    // flag for that edge turns its choice round.
    const bool nearFollows = (control.side == 0) != ((control.flags & nearFlag) != 0);
    const bool farFollows = (control.side == 1) != ((control.flags & farFlag) != 0);
    const int travel = vertical ? travelX : travelY;
    int nearEdge = vertical ? current.GetLeft() : current.GetTop();
    int farEdge = vertical ? current.GetLeft() + current.GetWidth() : current.GetTop() + current.GetHeight();
    // Example: a vertical bar, side 1 and no flags, a control at 100 with width 50 and a travel of
    // 10 become 100 with width 60.
    if (nearFollows)
        nearEdge += travel;
    if (farFollows)
        farEdge += travel;
    wxRect moved = current;
    if (vertical) {
        moved.SetLeft(nearEdge);
        moved.SetWidth(farEdge - nearEdge);
    } else {
        moved.SetTop(nearEdge);
        moved.SetHeight(farEdge - nearEdge);
    }
    return moved;
}

bool CQvControlSplitter::DragTo(const wxPoint& screenCursor)
{
    wxWindow* parent = GetParent();
    if (m_bDragging == 0 || parent == nullptr)
        return false;
    const wxRect bar = GetRect();
    const wxPoint screenNow = GetScreenPosition();
    const int dx = screenCursor.x - m_ptStart.x;
    const int dy = screenCursor.y - m_ptStart.y;
    // How far the bar has already moved since the drag began, so that the candidate stands at the
    // start position plus the cursor's travel.
    const int ox = m_ptStartWindow.x - screenNow.x;
    const int oy = m_ptStartWindow.y - screenNow.y;
    wxRect candidate = bar;
    candidate.Offset(ox, oy);
    // A horizontal bar moves only up and down, a vertical one only left and right, and any other
    // type both ways.
    candidate.Offset(m_nType != kTypeHorizontal ? dx : 0, m_nType != kTypeVertical ? dy : 0);
    if (m_nType == kTypeHorizontal) {
        const int bottom = candidate.GetTop() + candidate.GetHeight();
        // A limit below 0 is off; a limit only stops movement towards it, so a bar already past
        // one can still come back.
        if (m_nMinPos >= 0 && candidate.GetTop() < bar.GetTop() && candidate.GetTop() <= m_nMinPos)
            return false;
        if (m_nMaxPos >= 0 && candidate.GetTop() > bar.GetTop() && bottom >= m_nMaxPos)
            return false;
    } else if (m_nType == kTypeVertical) {
        const int right = candidate.GetLeft() + candidate.GetWidth();
        if (m_nMinPos >= 0 && candidate.GetLeft() < bar.GetLeft() && candidate.GetLeft() <= m_nMinPos)
            return false;
        if (m_nMaxPos >= 0 && candidate.GetLeft() > bar.GetLeft() && right >= m_nMaxPos)
            return false;
    }
    // Travel measured from the bar's current place, the same amount for every attached control.
    const int travelX = dx + ox;
    const int travelY = dy + oy;
    std::vector<std::pair<wxWindow*, wxRect>> moves;
    for (const AttachedControl& control : m_arrControls) {
        wxWindow* window = parent->FindWindow(control.id);
        // Ids not found among the parent's children, and the bar itself, are skipped.
        if (window == nullptr || window == this)
            continue;
        const wxRect moved = AttachedRect(control, window->GetRect(), travelX, travelY);
        // One control that would be narrower than the minimum rejects the whole move, as no window
        // has been resized yet; a minimum of -1 is off.
        if (m_nMinControlWidth > -1 && moved.GetWidth() < m_nMinControlWidth)
            return false;
        moves.emplace_back(window, moved);
    }
    // All controls are resized only after every check has passed, and the bar last.
    for (const auto& [window, rect] : moves)
        window->SetSize(rect);
    SetSize(candidate);
    return true;
}

void CQvControlSplitter::EndDrag()
{
    m_bDragging = 0;
    if (wxWindow* parent = GetParent())
        parent->Refresh();
    // The ratio is recorded again at the bar's new place.
    GetRelativeOffset(true);
}

void CQvControlSplitter::OnLeftDown(wxMouseEvent& event)
{
    // Any capture this window still holds is released first, so captures do not stack up.
    if (HasCapture())
        ReleaseMouse();
    CaptureMouse();
    BeginDrag(ClientToScreen(event.GetPosition()));
}

void CQvControlSplitter::OnMotion(wxMouseEvent& event)
{
    if (m_bDragging != 0)
        DragTo(ClientToScreen(event.GetPosition()));
    event.Skip();
}

void CQvControlSplitter::OnLeftUp(wxMouseEvent& event)
{
    if (HasCapture())
        ReleaseMouse();
    // Ends the drag even when none was under way.
    EndDrag();
    event.Skip();
}

void CQvControlSplitter::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    // A raised edge: light lines at the top and left, shadow lines at the right and bottom.
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT)));
    dc.DrawLine(0, 0, size.GetWidth(), 0);
    dc.DrawLine(0, 0, 0, size.GetHeight());
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.DrawLine(size.GetWidth() - 1, 0, size.GetWidth() - 1, size.GetHeight());
    dc.DrawLine(0, size.GetHeight() - 1, size.GetWidth(), size.GetHeight() - 1);
}

// ---- expandable group -------------------------------------------------------------------------

void CExpandableGroup::Attach(wxWindow* dialog, int groupBoxId)
{
    if (dialog == nullptr)
        return;
    // Each call starts over: the lists are emptied and the group counts as expanded, so a missing
    // group box leaves nothing to move.
    m_arrInside.clear();
    m_arrBelow.clear();
    m_arrSpanning.clear();
    m_bExpanded = 1;
    m_nHeight = 0;
    m_pDialog = dialog;
    wxWindow* group = dialog->FindWindow(groupBoxId);
    if (group == nullptr)
        return;
    const wxRect g = group->GetRect();
    const int gRight = g.GetLeft() + g.GetWidth();
    const int gBottom = g.GetTop() + g.GetHeight();
    m_nHeight = g.GetHeight();
    // The group box is the first entry, which AttachAt uses as the anchor.
    m_arrInside.push_back(group);
    // Corners on the group's right or bottom edge are not inside it.
    const auto insideGroup = [&](int x, int y) { return x >= g.GetLeft() && x < gRight && y >= g.GetTop() && y < gBottom; };
    int smallestGap = -1;
    for (wxWindow* window : dialog->GetChildren()) {
        if (window == group || window->IsTopLevel())
            continue;
        const wxRect r = window->GetRect();
        const int rRight = r.GetLeft() + r.GetWidth();
        const int rBottom = r.GetTop() + r.GetHeight();
        // Inside needs both corners within the group; below needs a top under the group's bottom;
        // across needs a top above it and a bottom below it; any other window is left alone.
        if (insideGroup(r.GetLeft(), r.GetTop()) && insideGroup(rRight, rBottom)) {
            m_arrInside.push_back(window);
        } else if (r.GetTop() > gBottom) {
            m_arrBelow.push_back(window);
            const int gap = r.GetTop() - gBottom;
            if (smallestGap < 0 || gap < smallestGap)
                smallestGap = gap;
        } else if (r.GetTop() < g.GetTop() && rBottom > gBottom) {
            m_arrSpanning.push_back(window);
        }
    }
    // Example: a group at top 10, 100 high, and the nearest window below at 118 give a height of
    // 108, so collapsing also closes the gap.
    if (smallestGap > 0)
        m_nHeight += smallestGap;
}

void CExpandableGroup::AttachAt(wxWindow* dialog, int groupBoxId, int targetId)
{
    Attach(dialog, groupBoxId);
    if (m_pDialog == nullptr || m_arrInside.empty())
        return;
    wxWindow* target = m_pDialog->FindWindow(targetId);
    if (target == nullptr)
        return;
    // Moves the group box and its contents together so the box's top-left lands on the target's
    // position.
    const wxPoint offset = target->GetPosition() - m_arrInside.front()->GetPosition();
    for (wxWindow* window : m_arrInside) {
        window->Move(window->GetPosition() + offset);
        window->Refresh();
    }
}

int CExpandableGroup::Expand(bool expand)
{
    // Returns 0 without a change when the group is already in the requested state.
    if (m_pDialog == nullptr || (m_bExpanded != 0) == expand)
        return 0;
    m_bExpanded = expand ? 1 : 0;
    const int delta = expand ? m_nHeight : -m_nHeight;
    for (wxWindow* window : m_arrInside)
        window->Show(expand);
    // Without moving others only the contents are shown or hidden, and 0 is returned.
    if (m_bMoveOthers == 0)
        return 0;
    for (wxWindow* window : m_arrSpanning) {
        const wxRect r = window->GetRect();
        window->SetSize(r.GetWidth(), r.GetHeight() + delta);
    }
    for (wxWindow* window : m_arrBelow)
        window->Move(window->GetPosition() + wxPoint(0, delta));
    const wxSize size = m_pDialog->GetSize();
    // Clears the minimum size so a collapse can shrink the dialog below it.
    m_pDialog->SetMinSize(wxDefaultSize);
    m_pDialog->SetSize(size.GetWidth(), size.GetHeight() + delta);
    m_pDialog->Refresh();
    m_pDialog->Update();
    // Returns the height moved, whichever way the group went.
    return m_nHeight;
}

void CExpandableGroup::EnableControls(bool enable)
{
    for (wxWindow* window : m_arrInside)
        window->Enable(enable);
}

// ---- hyperlink --------------------------------------------------------------------------------

namespace {

std::function<bool(const std::string&)>& HyperLinkBrowser()
{
    // The default opens the address in the system's default browser; SetBrowserLauncher replaces
    // it for every link.
    static std::function<bool(const std::string&)> launcher = [](const std::string& url) {
        return wxLaunchDefaultBrowser(ToWx(url));
    };
    return launcher;
}

}  // namespace

void CQvHyperLinkCtrl::SetBrowserLauncher(std::function<bool(const std::string&)> launcher)
{
    HyperLinkBrowser() = std::move(launcher);
}

bool CQvHyperLinkCtrl::IsOpenableAddress(const std::string& url)
{
    std::string lower;
    for (char c : url)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* scheme : {"http://", "https://"}) {
        const std::string prefix = scheme;
        if (lower.rfind(prefix, 0) == 0 && lower.size() > prefix.size())
            return url.find_first_of(" \t\r\n\"") == std::string::npos;
    }
    return false;
}

bool CQvHyperLinkCtrl::Create(wxWindow* parent, wxWindowID id, const std::string& label, const wxPoint& pos,
                              const wxSize& size, long style)
{
    if (!wxWindow::Create(parent, id, pos, size, style | wxBORDER_NONE | wxTRANSPARENT_WINDOW))
        return false;
    // An empty label keeps the link text already set.
    if (!label.empty())
        m_strLinkText = label;
    SetFont(LinkFont());
    SetCursor(wxCursor(wxCURSOR_HAND));
    Bind(wxEVT_PAINT, &CQvHyperLinkCtrl::OnPaint, this);
    Bind(wxEVT_MOTION, &CQvHyperLinkCtrl::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &CQvHyperLinkCtrl::OnLeave, this);
    Bind(wxEVT_LEFT_UP, &CQvHyperLinkCtrl::OnLeftUp, this);
#if wxUSE_CLIPBOARD && defined(__WXGTK__)
    // On GTK the enabled state follows every clipboard change while the control watches the
    // clipboard.
    Bind(wxEVT_CLIPBOARD_CHANGED, [this](wxClipboardEvent& event) {
        event.Skip();
        if (m_bClipboardViewer != 0)
            UpdateEnabledByClipboard();
    });
#endif
    if (m_bClipboardViewer != 0)
        UpdateEnabledByClipboard();
    // Only a default size is fitted to the text.
    if (size == wxDefaultSize)
        AutoSize();
    SetToolTip(ToWx(m_strLinkText));
    return true;
}

wxFont CQvHyperLinkCtrl::LinkFont() const
{
    // The parent's font, or a bold 15-pixel Arial when that flag is set; every variant is
    // underlined.
    wxFont font = GetParent() != nullptr ? GetParent()->GetFont() : *wxNORMAL_FONT;
    if (m_bBoldArial != 0) {
        font.SetWeight(wxFONTWEIGHT_BOLD);
        font.SetPixelSize(wxSize(0, 15));
        font.SetFaceName("Arial");
    }
    font.SetUnderlined(true);
    return font;
}

void CQvHyperLinkCtrl::SetLinkText(const std::string& text)
{
    // Ignored until the window exists.
    if (GetHandle() == nullptr)
        return;
    m_strLinkText = text;
    SetLabel(ToWx(text));
    AutoSize();
    Refresh();
}

void CQvHyperLinkCtrl::SetToolTipText(const std::string& text)
{
    // Only changes the tooltip when the tooltip flag is set and the window exists.
    if (GetHandle() != nullptr && m_bToolTip != 0)
        SetToolTip(ToWx(text));
}

void CQvHyperLinkCtrl::AutoSize()
{
    if (GetHandle() == nullptr)
        return;
    wxClientDC dc(this);
    dc.SetFont(LinkFont());
    const wxSize text = dc.GetTextExtent(ToWx(m_strLinkText));
    // The border is added so the text fits inside the client area.
    const wxSize border = GetSize() - GetClientSize();
    const wxRect old = GetRect();
    const wxSize size = text + border;
    int left = old.GetLeft();
    // Centred links keep their centre and right-aligned ones their right edge: old left 10 and
    // width 100 with a new width of 60 give 30 when centred and 50 when right-aligned.
    if (HasFlag(wxALIGN_CENTRE_HORIZONTAL))
        left = old.GetLeft() + (old.GetWidth() - size.GetWidth()) / 2;
    else if (HasFlag(wxALIGN_RIGHT))
        left = old.GetLeft() + old.GetWidth() - size.GetWidth();
    SetSize(left, old.GetTop(), size.GetWidth(), size.GetHeight());
}

void CQvHyperLinkCtrl::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetFont(LinkFont());
    dc.SetTextForeground(m_bHover != 0 ? m_crHover : m_crNormal);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // Disabled overrides both the hover and the normal colour.
    if (!IsEnabled())
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    dc.DrawText(ToWx(m_strLinkText), 0, 0);
}

void CQvHyperLinkCtrl::OnMotion(wxMouseEvent& event)
{
    if (m_bHover == 0) {
        m_bHover = 1;
        Refresh();
        // Paints the hover colour at once instead of waiting for the next paint.
        Update();
    }
    event.Skip();
}

void CQvHyperLinkCtrl::OnLeave(wxMouseEvent& event)
{
    if (m_bHover != 0) {
        m_bHover = 0;
        Refresh();
    }
    event.Skip();
}

void CQvHyperLinkCtrl::OnLeftUp(wxMouseEvent& event)
{
    event.Skip();
    // A release outside the link, as after dragging off it, does not click.
    if (GetClientRect().Contains(event.GetPosition()))
        Click();
}

void CQvHyperLinkCtrl::Click()
{
    // Blocks a second click while the first is still running its handler, browser call or message
    // box.
    if (m_bInClick != 0)
        return;
    m_bInClick = 1;
    if (m_bNotifyParent != 0) {
        if (wxWindow* parent = GetParent()) {
            wxCommandEvent notify(EVT_QV_HYPERLINK_CLICKED, GetId());
            notify.SetEventObject(this);
            // The event carries the link's id and is handled by the parent straight away.
            parent->GetEventHandler()->ProcessEvent(notify);
        }
    } else if (IsOpenableAddress(m_strURL)) {
        // A failed open is not reported, as the shell's open was not.
        HyperLinkBrowser()(m_strURL);
    } else {
        plat::MessageBoxRequest request;
        // An address that is not http or https is never opened; the user gets it in a warning
        // instead.
        request.text = "Only web addresses (http:// or https://) can be opened from a link:\n" + m_strURL;
        request.type = plat::MB_OK | plat::MB_ICONEXCLAMATION;
        plat::ShowMessageBox(request);
    }
    Refresh();
    // Cleared only after the refresh, so the guard covers the whole click.
    m_bInClick = 0;
}

void CQvHyperLinkCtrl::UpdateEnabledByClipboard()
{
    bool picture = false;
    // The link is disabled whenever the enable flag is off or the clipboard cannot be opened, and
    // enabled only for a bitmap or metafile.
    if (m_bEnableByClipboard != 0 && wxTheClipboard != nullptr && wxTheClipboard->Open()) {
        picture = wxTheClipboard->IsSupported(wxDF_BITMAP) || wxTheClipboard->IsSupported(wxDF_METAFILE);
        wxTheClipboard->Close();
    }
    Enable(picture);
}

// ---- image list -----------------------------------------------------------------------------

namespace {

std::function<wxBitmap(uint32_t)>& ImageListBitmapLoader()
{
    // Empty until SetBitmapResourceLoader is called, so every load until then gives an invalid
    // bitmap.
    static std::function<wxBitmap(uint32_t)> loader;
    return loader;
}

}  // namespace

void CQvImageList::SetBitmapResourceLoader(std::function<wxBitmap(uint32_t id)> loader)
{
    ImageListBitmapLoader() = std::move(loader);
}

bool CQvImageList::Create(uint32_t resourceId, int cx, int cy, bool masked)
{
    // A zero width is refused; any other failure still creates a list.
    if (cx == 0)
        return false;
    m_nResourceId = resourceId;
    const auto& loader = ImageListBitmapLoader();
    const wxBitmap bitmap = resourceId != 0 && loader ? loader(resourceId) : wxBitmap();
    if (resourceId == 0 || !bitmap.IsOk()) {
        // A bitmap that does not load leaves an empty list.
        wxImageList::Create(cx, cy > 0 ? cy : cx, true, 0);
        return true;
    }
    if (masked) {
        // A bitmap is stored bottom row first: its first pixel is the bottom-left one.
        const wxImage image = bitmap.ConvertToImage();
        const wxColour mask(image.GetRed(0, image.GetHeight() - 1), image.GetGreen(0, image.GetHeight() - 1),
                            image.GetBlue(0, image.GetHeight() - 1));
        // A masked list takes its height from the bitmap, whatever the requested height.
        wxImageList::Create(cx, bitmap.GetHeight(), true, 0);
        Add(bitmap, mask);
    } else {
        wxImageList::Create(cx, cy > 0 ? cy : bitmap.GetHeight(), false, 0);
        Add(bitmap);
    }
    return true;
}

void CQvImageList::AddBitmap(uint32_t resourceId)
{
    const auto& loader = ImageListBitmapLoader();
    wxBitmap bitmap = loader ? loader(resourceId) : wxBitmap();
    if (!bitmap.IsOk())
        return;
    wxImage image = bitmap.ConvertToImage();
    // Every added image is scaled to 18 by 18 with white as its mask colour.
    if (image.GetWidth() != 18 || image.GetHeight() != 18)
        image.Rescale(18, 18);
    Add(wxBitmap(image), *wxWHITE);
}

// ---- check-box row ------------------------------------------------------------------------------

bool CCheckBoxGroupCtrl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
{
    if (!wxWindow::Create(parent, id, pos, size, wxBORDER_NONE))
        return false;
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    Bind(wxEVT_PAINT, &CCheckBoxGroupCtrl::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        ClickAt(event.GetPosition());
        event.Skip();
    });
    return true;
}

void CCheckBoxGroupCtrl::Setup(const std::array<int, 16>& xPositions)
{
    // Always 16 boxes, 13 by 13 at y 5, each 6 pixels right of its given x, all cleared.
    m_nCount = 16;
    m_nTop = 5;
    m_nBoxWidth = 13;
    m_nBoxHeight = 13;
    for (int i = 0; i < m_nCount; ++i) {
        m_arrChecked[static_cast<size_t>(i)] = 0;
        // x + 6 to x + 19: the right edge is one past the box.
        m_arrBoxes[static_cast<size_t>(i)] = wxRect(xPositions[static_cast<size_t>(i)] + 6, m_nTop, 13, 13);
    }
    Refresh();
}

void CCheckBoxGroupCtrl::Enable()
{
    m_bDisabled = false;
    Refresh();
}

void CCheckBoxGroupCtrl::Disable()
{
    m_bDisabled = true;
    Refresh();
}

void CCheckBoxGroupCtrl::ClickAt(const wxPoint& point)
{
    if (m_bDisabled)
        return;
    for (int i = 0; i < m_nCount; ++i) {
        const wxRect& box = m_arrBoxes[static_cast<size_t>(i)];
        // Edges included, the far ones too.
        if (point.x >= box.GetLeft() && point.x <= box.GetLeft() + box.GetWidth() && point.y >= box.GetTop()
            && point.y <= box.GetTop() + box.GetHeight()) {
            // Only the first box hit toggles; example: a box at x 26 takes clicks from 26 to 39.
            m_arrChecked[static_cast<size_t>(i)] ^= 1;
            Refresh();
            return;
        }
    }
}

void CCheckBoxGroupCtrl::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    // Disabled boxes get a beige fill and a grey mark.
    const wxColour fill = m_bDisabled ? wxColour(236, 233, 216) : *wxWHITE;
    const wxColour mark = m_bDisabled ? wxColour(150, 150, 150) : *wxBLACK;
    const wxPen markPen(mark, 2);
    for (int i = 0; i < m_nCount; ++i) {
        const wxRect& box = m_arrBoxes[static_cast<size_t>(i)];
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(fill));
        dc.DrawRectangle(box);
        const int right = box.GetLeft() + box.GetWidth() - 1;
        const int bottom = box.GetTop() + box.GetHeight() - 1;
        // Dark lines at the top and left, light ones at the right and bottom, so the box looks
        // sunken.
        dc.SetPen(wxPen(wxColour(60, 60, 60)));
        dc.DrawLine(box.GetLeft(), box.GetTop(), right, box.GetTop());
        dc.DrawLine(box.GetLeft(), box.GetTop(), box.GetLeft(), bottom);
        dc.SetPen(wxPen(wxColour(220, 220, 220)));
        dc.DrawLine(right, box.GetTop(), right, bottom + 1);
        dc.DrawLine(box.GetLeft(), bottom, right + 1, bottom);
        if (m_arrChecked[static_cast<size_t>(i)] != 0) {
            // The check mark is a two-segment line through three points inside the box.
            const wxPoint points[] = {{box.GetLeft() + 2, box.GetTop() + 6},
                                      {box.GetLeft() + 5, box.GetTop() + 9},
                                      {box.GetLeft() + 11, box.GetTop() + 3}};
            dc.SetPen(markPen);
            dc.DrawLines(3, points);
        }
    }
}

}  // namespace plat::ui
