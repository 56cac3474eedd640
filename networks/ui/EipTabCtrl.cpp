/*
 * Implements the tab control of the EtherNet/IP dialogs, the message event they use and the base
 * of their tab pages. The control draws its own strip of tabs on a child panel. It keeps pages,
 * labels, check boxes and tab rectangles in parallel vectors indexed by tab, and lays every page
 * over the same area below the strip, showing only the active one. Activating and removing tabs go
 * through SendEipMessage to the parent, which can refuse; check box changes go out through
 * PostEipMessage. LayoutTabs recomputes the tab rectangles and the right edge of the visible area,
 * which painting, clicking and scrolling rely on, so each change of labels, tabs or size calls it
 * before refreshing.
 */
#include "networks/ui/EipTabCtrl.h"

#include <array>
#include <utility>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "platform/ui/WxString.h"

wxDEFINE_EVENT(EVT_EIP_MESSAGE, CEipMessageEvent);

// The event id is 0; handlers tell these events apart by m_message and reply through m_result.
CEipMessageEvent::CEipMessageEvent(int message, intptr_t wParam, intptr_t lParam)
    : wxEvent(0, EVT_EIP_MESSAGE), m_message(message), m_wParam(wParam), m_lParam(lParam)
{
}

// Runs the handlers at once through the target's event handler and reads the reply they left in
// m_result; with no handler the reply stays 0, as it is for a null target.
long SendEipMessage(wxWindow* target, int message, intptr_t wParam, intptr_t lParam)
{
    if (target == nullptr)
        return 0;
    CEipMessageEvent event(message, wParam, lParam);
    event.SetEventObject(target);
    target->GetEventHandler()->ProcessEvent(event);
    return event.m_result;
}

// The event is made on the heap because wxQueueEvent takes ownership of it and delivers it in a
// later event round, so no reply can come back.
void PostEipMessage(wxWindow* target, int message, intptr_t wParam, intptr_t lParam)
{
    if (target == nullptr)
        return;
    auto* event = new CEipMessageEvent(message, wParam, lParam);
    event->SetEventObject(target);
    wxQueueEvent(target->GetEventHandler(), event);
}

namespace {

// The strip's height in pixels; the pages start just below it.
constexpr int kEipTabStripHeight = 26;
constexpr int kEipTabPadding = 12;
constexpr int kEipCloseButtonSize = 22;

// The automatic colours of tabs that are no connection, in turn.
const std::array<wxColour, 4> kEipTabAutoColours = {wxColour(236, 236, 236), wxColour(222, 235, 222),
                                                    wxColour(236, 226, 240), wxColour(226, 236, 244)};

}  // namespace

CEIP_MFCTabCtrl::~CEIP_MFCTabCtrl()
{
    // The pages and boxes are child windows: they go with the control.
    m_pages.clear();
    m_checkBoxes.clear();
}

// Two-phase creation: the control is usable only after this returns true. The strip spans the full
// width at the top and paints itself from the tab rectangles that LayoutTabs fills, and the size
// handler recomputes them on every resize.
bool CEIP_MFCTabCtrl::Create(const wxRect& rect, wxWindow* parent, int variant)
{
    if (!wxPanel::Create(parent, kControlId, rect.GetPosition(), rect.GetSize(), wxTAB_TRAVERSAL | wxBORDER_NONE))
        return false;
    m_nVariant = variant;
    m_pStrip = new wxPanel(this, wxID_ANY, wxPoint(0, 0), wxSize(rect.width, kEipTabStripHeight));
    m_pStrip->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_pStrip->Bind(wxEVT_PAINT, [this](wxPaintEvent&) { PaintStrip(); });
    m_pStrip->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) { OnStripClick(event.GetPosition()); });
    m_pStrip->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) { OnCheckBoxCommand(event.GetId()); });
    // The active tab's delete button; the device dialog enables it.
    m_pClose = new wxButton(m_pStrip, wxID_ANY, "X", wxDefaultPosition, wxSize(kEipCloseButtonSize, kEipCloseButtonSize),
                            wxBU_EXACTFIT);
    m_pClose->Enable(false);
    m_pClose->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RemoveTab(-1); });
    // Only the device variant shows the delete button; LayoutTabs reserves room for it only while
    // it is shown.
    if (variant != kDeviceVariant)
        m_pClose->Hide();
    // Tabs wider than the strip scroll, one tab a press.
    for (const int step : {-1, 1}) {
        // The arrows start hidden; LayoutTabs shows them only while the tabs overflow the strip.
        auto* arrow = new wxButton(m_pStrip, wxID_ANY, step < 0 ? "<" : ">", wxDefaultPosition,
                                   wxSize(kEipCloseButtonSize, kEipCloseButtonSize), wxBU_EXACTFIT);
        arrow->Bind(wxEVT_BUTTON, [this, step](wxCommandEvent&) { ScrollTabs(step); });
        arrow->Hide();
        (step < 0 ? m_pScrollLeft : m_pScrollRight) = arrow;
    }
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        LayoutTabs();
        LayoutPages();
        // Skip lets the panel's default size handling run as well.
        event.Skip();
    });
    return true;
}

// The page stays hidden until its tab is active, and in check-box mode its label is stored with
// the box's room prefix. The first tab added to an empty control becomes active.
void CEIP_MFCTabCtrl::AddTab(wxWindow* page, const std::string& label, bool checked)
{
    m_pages.push_back(page);
    m_labels.push_back(m_bCheckBoxMode ? kCheckBoxRoom + label : label);
    page->SetLabel(plat::ui::ToWx(label));
    page->Hide();
    const int index = GetTabsNum() - 1;
    // Lays out once so the new tab has a rectangle to place its box in, and again after the box
    // exists so the tab's width takes the box into account.
    LayoutTabs();
    if (m_bCheckBoxMode) {
        const wxRect tab = GetTabRect(index);
        // The box id is kFirstCheckBoxId plus the tab index, which OnCheckBoxCommand turns back
        // into the index.
        auto* box = new wxCheckBox(m_pStrip, kFirstCheckBoxId + index, wxString(), wxPoint(tab.x + 4, tab.y + 3));
        m_checkBoxes.push_back(box);
        LayoutTabs();
        // Posts the initial state to the page and the parent just as a click would.
        SetTabChecked(index, checked);
    }
    if (m_nActive < 0)
        SetActiveTab(index);
    LayoutPages();
    m_pStrip->Refresh();
}

// The parent is asked first with lParam 0, where a reply of 0 refuses. It is told afterwards with
// lParam 1 and the old index, and that second reply is what the method returns.
int CEIP_MFCTabCtrl::RemoveTab(int index)
{
    if (index == -1)
        index = m_nActive;
    if (index < 0 || index >= GetTabsNum())
        return 0;
    wxWindow* parent = GetParent();
    if (SendEipMessage(parent, WM_EIP_DELETE_TAB, index, 0) == 0)
        return 0;
    wxWindow* page = m_pages[static_cast<size_t>(index)];
    m_pages.erase(m_pages.begin() + index);
    m_labels.erase(m_labels.begin() + index);
    if (m_bCheckBoxMode && static_cast<size_t>(index) < m_checkBoxes.size()) {
        m_checkBoxes[static_cast<size_t>(index)]->Destroy();
        // The later boxes move down one place, so their ids are renumbered to keep id minus
        // kFirstCheckBoxId equal to their tab index.
        m_checkBoxes.erase(m_checkBoxes.begin() + index);
        for (size_t i = static_cast<size_t>(index); i < m_checkBoxes.size(); ++i)
            m_checkBoxes[i]->SetId(kFirstCheckBoxId + static_cast<int>(i));
    }
    page->Destroy();
    // A removed tab before the active one shifts the active index down. Removing the active last
    // tab moves to the one before it, and removing any other active tab leaves the index on the
    // tab that slid into its place. With four tabs and tab 3 active, removing 3 makes tab 2
    // active; with tab 1 active, removing 1 makes the former tab 2, now 1, active.
    const bool wasActive = index == m_nActive;
    if (m_nActive > index || (wasActive && m_nActive >= GetTabsNum()))
        --m_nActive;
    if (wasActive && m_nActive >= 0) {
        // The neighbour takes the place without a question: the old tab is gone.
        const int next = m_nActive;
        m_nActive = -1;
        m_pages[static_cast<size_t>(next)]->Show();
        m_nActive = next;
        if (auto* common = dynamic_cast<CEIP_TabDlgCommon*>(m_pages[static_cast<size_t>(next)]))
            common->OnTabShown();
    }
    LayoutTabs();
    LayoutPages();
    m_pStrip->Refresh();
    const long answer = SendEipMessage(parent, WM_EIP_DELETE_TAB, index, 1);
    // The change is told only when the active tab was removed; m_nActive is then -1 if no tab is
    // left.
    if (wasActive)
        SendEipMessage(parent, EIP_TAB_ACTIVE_CHANGED, m_nActive, 0);
    return static_cast<int>(answer);
}

// Out-of-range indices and tabs without a box are ignored. The box is set before the messages are
// queued, so handlers reading IsTabChecked see the new state; wParam carries the state and lParam
// the index.
void CEIP_MFCTabCtrl::SetTabChecked(int index, bool checked)
{
    if (index < 0 || static_cast<size_t>(index) >= m_checkBoxes.size())
        return;
    m_checkBoxes[static_cast<size_t>(index)]->SetValue(checked);
    PostEipMessage(GetTabWnd(index), WM_EIP_TAB_CHECKED, checked ? 1 : 0, index);
    PostEipMessage(GetParent(), WM_EIP_TAB_CHECKED, checked ? 1 : 0, index);
}

bool CEIP_MFCTabCtrl::IsTabChecked(int index) const
{
    const wxCheckBox* box = GetTabCheckBox(index);
    return box != nullptr && box->GetValue();
}

void CEIP_MFCTabCtrl::OnCheckBoxCommand(int id)
{
    // Ids of other check boxes fall outside the range and are ignored.
    const int index = id - kFirstCheckBoxId;
    if (index < 0 || static_cast<size_t>(index) >= m_checkBoxes.size())
        return;
    // The toolkit has turned the box already; its new state is the opposite
    // of the one the tab had.
    SetTabChecked(index, m_checkBoxes[static_cast<size_t>(index)]->GetValue());
}

void CEIP_MFCTabCtrl::SetCloseButtonTip(const std::string& text) { m_pClose->SetToolTip(plat::ui::ToWx(text)); }

void CEIP_MFCTabCtrl::EnableActiveTabCloseButton(bool enable) { m_pClose->Enable(enable); }

// Connection tabs take their kind's colour, and every other page cycles through the automatic
// colours by index, so tab 5 takes the second of the four.
wxColour CEIP_MFCTabCtrl::GetTabBkColor(int index) const
{
    if (index < 0 || index >= GetTabsNum())
        return wxNullColour;
    if (const auto* common = dynamic_cast<const CEIP_TabDlgCommon*>(GetTabWnd(index))) {
        if (common->GetKind() == CEIP_TabDlgCommon::kImplicitConnection)
            return {255, 220, 120};
        if (common->GetKind() == CEIP_TabDlgCommon::kExplicitConnection)
            return {197, 212, 242};
    }
    return kEipTabAutoColours[static_cast<size_t>(index) % kEipTabAutoColours.size()];
}

// The parent is asked only while a tab is active, so the first activation cannot be refused. The
// old page is hidden before the new one is shown, and the strip scrolls to the new tab before the
// pages are laid out.
bool CEIP_MFCTabCtrl::SetActiveTab(int index)
{
    if (index < 0 || index >= GetTabsNum())
        return false;
    if (index == m_nActive)
        return true;
    // A nonzero reply refuses and leaves everything as it was.
    if (m_nActive >= 0 && SendEipMessage(GetParent(), EIP_TAB_ACTIVE_CHANGING, index, 0) != 0)
        return false;
    if (m_nActive >= 0)
        m_pages[static_cast<size_t>(m_nActive)]->Hide();
    m_nActive = index;
    EnsureTabVisible(index);
    LayoutPages();
    wxWindow* page = m_pages[static_cast<size_t>(index)];
    page->Show();
    // The page's first showing loads its controls; later ones refresh them.
    if (auto* common = dynamic_cast<CEIP_TabDlgCommon*>(page))
        common->OnTabShown();
    m_pStrip->Refresh();
    SendEipMessage(GetParent(), EIP_TAB_ACTIVE_CHANGED, index, 0);
    return true;
}

wxWindow* CEIP_MFCTabCtrl::GetTabWnd(int index) const
{
    return index >= 0 && index < GetTabsNum() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

std::string CEIP_MFCTabCtrl::GetTabLabel(int index) const
{
    if (index < 0 || index >= GetTabsNum())
        return {};
    const std::string& label = m_labels[static_cast<size_t>(index)];
    // Strips the room prefix that AddTab and SetTabLabel add in check-box mode, so callers get the
    // label as they gave it.
    return m_bCheckBoxMode && label.starts_with(kCheckBoxRoom) ? label.substr(std::string(kCheckBoxRoom).size())
                                                                : label;
}

void CEIP_MFCTabCtrl::SetTabLabel(int index, const std::string& label)
{
    if (index < 0 || index >= GetTabsNum())
        return;
    m_labels[static_cast<size_t>(index)] = m_bCheckBoxMode ? kCheckBoxRoom + label : label;
    // The page keeps the bare label; only the strip's copy carries the prefix.
    m_pages[static_cast<size_t>(index)]->SetLabel(plat::ui::ToWx(label));
    LayoutTabs();
    m_pStrip->Refresh();
}

wxCheckBox* CEIP_MFCTabCtrl::GetTabCheckBox(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_checkBoxes.size() ? m_checkBoxes[static_cast<size_t>(index)]
                                                                          : nullptr;
}

wxRect CEIP_MFCTabCtrl::GetTabRect(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_tabRects.size() ? m_tabRects[static_cast<size_t>(index)]
                                                                        : wxRect();
}

// Each tab is as wide as its stored label plus padding on both sides. A tab with a box is at least
// the box's width, an 8-pixel gap, the bare label and one padding. Tabs sit 1 pixel apart from x
// 2.
void CEIP_MFCTabCtrl::LayoutTabs()
{
    if (m_pStrip == nullptr)
        return;
    wxClientDC dc(m_pStrip);
    dc.SetFont(m_pStrip->GetFont());
    std::vector<int> widths;
    for (size_t i = 0; i < m_labels.size(); ++i) {
        int width = dc.GetTextExtent(plat::ui::ToWx(m_labels[i])).GetWidth() + 2 * kEipTabPadding;
        if (i < m_checkBoxes.size())
            width = std::max(width, m_checkBoxes[i]->GetBestSize().GetWidth() + 8 +
                                        dc.GetTextExtent(plat::ui::ToWx(GetTabLabel(static_cast<int>(i)))).GetWidth() +
                                        kEipTabPadding);
        widths.push_back(width);
    }
    const wxSize size = GetClientSize();
    m_pStrip->SetSize(0, 0, size.GetWidth(), kEipTabStripHeight);
    // The buttons at the right end: the delete button, and the arrows while
    // the tabs do not fit.
    int total = 2;
    // Example: with a client width of 300 and the delete button shown, buttonsLeft is 300 - 24 =
    // 276. Three tabs 100 wide total 2 + 3 * 101 = 305, so the arrows appear and buttonsLeft drops
    // to 276 - 46 = 230.
    for (const int width : widths)
        total += width + 1;
    int buttonsLeft = size.GetWidth() - (m_pClose->IsShown() ? kEipCloseButtonSize + 2 : 0);
    const bool scroll = total > buttonsLeft;
    // Once everything fits, the scroll position goes back to the first tab.
    if (scroll)
        buttonsLeft -= 2 * (kEipCloseButtonSize + 1);
    else
        m_nFirstVisible = 0;
    // Keeps the first visible tab a valid index even after tabs were removed.
    m_nFirstVisible = std::clamp(m_nFirstVisible, 0, std::max(0, static_cast<int>(widths.size()) - 1));
    m_pScrollLeft->Show(scroll);
    m_pScrollRight->Show(scroll);
    m_pScrollLeft->SetPosition(wxPoint(buttonsLeft + 1, 2));
    m_pScrollRight->SetPosition(wxPoint(buttonsLeft + kEipCloseButtonSize + 2, 2));
    // The delete button is placed at the right end whether or not it is shown.
    m_pClose->SetPosition(wxPoint(size.GetWidth() - kEipCloseButtonSize - 2, 2));

    m_tabRects.clear();
    int x = 2;
    // Tabs scrolled past get negative positions, so the first visible tab starts at x 2.
    for (int i = 0; i < m_nFirstVisible; ++i)
        x -= widths[static_cast<size_t>(i)] + 1;
    for (size_t i = 0; i < widths.size(); ++i) {
        m_tabRects.emplace_back(x, 2, widths[i], kEipTabStripHeight - 2);
        if (i < m_checkBoxes.size()) {
            const wxSize box = m_checkBoxes[i]->GetBestSize();
            // A box whose tab is scrolled away is out of reach too.
            const bool inView = x >= 0 && x + widths[i] <= buttonsLeft;
            // A box out of view is moved to x -100, off the strip, so it cannot be clicked.
            m_checkBoxes[i]->SetSize(inView ? x + 4 : -100, std::max(0, (kEipTabStripHeight - box.GetHeight()) / 2 + 1),
                                     box.GetWidth(), box.GetHeight());
        }
        x += widths[i] + 1;
    }
    // Painting clips at this edge, clicks past it are ignored, and EnsureTabVisible compares
    // against it.
    m_nVisibleRight = buttonsLeft;
}

// Moves one tab per step, clamped between the first and the last tab; the layout then recomputes
// which boxes are in view.
void CEIP_MFCTabCtrl::ScrollTabs(int step)
{
    m_nFirstVisible = std::clamp(m_nFirstVisible + step, 0, std::max(0, GetTabsNum() - 1));
    LayoutTabs();
    m_pStrip->Refresh();
}

// Scrolling left happens in one jump. Scrolling right goes one tab at a time, re-laying out each
// time because the rectangles and the visible edge shift, until the tab's right edge lies left of
// the buttons or it is the first visible tab.
void CEIP_MFCTabCtrl::EnsureTabVisible(int index)
{
    if (index < 0 || index >= GetTabsNum())
        return;
    if (index < m_nFirstVisible)
        m_nFirstVisible = index;
    LayoutTabs();
    while (m_nFirstVisible < index && GetTabRect(index).GetRight() >= m_nVisibleRight) {
        ++m_nFirstVisible;
        LayoutTabs();
    }
}

// Every page gets the same area, a 1-pixel margin inside the client area below the strip: with a
// 400 by 300 client area, pages start at (1, 27) and measure 398 by 272.
void CEIP_MFCTabCtrl::LayoutPages()
{
    const wxSize size = GetClientSize();
    const wxRect area(1, kEipTabStripHeight + 1, std::max(0, size.GetWidth() - 2),
                      std::max(0, size.GetHeight() - kEipTabStripHeight - 2));
    for (wxWindow* page : m_pages)
        page->SetSize(area);
}

// Tabs are clipped at m_nVisibleRight so none runs under the buttons. The active tab gets a dark
// outline and is drawn 2 pixels higher and 2 taller than the others.
void CEIP_MFCTabCtrl::PaintStrip()
{
    wxPaintDC dc(m_pStrip);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    dc.SetFont(m_pStrip->GetFont());
    const wxSize size = m_pStrip->GetClientSize();
    dc.SetPen(wxPen(wxColour(150, 150, 150)));
    dc.DrawLine(0, size.GetHeight() - 1, size.GetWidth(), size.GetHeight() - 1);
    dc.SetClippingRegion(0, 0, std::max(0, m_nVisibleRight), size.GetHeight());
    for (int i = 0; i < GetTabsNum(); ++i) {
        const wxRect tab = GetTabRect(i);
        const bool active = i == m_nActive;
        dc.SetBrush(wxBrush(GetTabBkColor(i)));
        dc.SetPen(wxPen(active ? wxColour(60, 60, 60) : wxColour(150, 150, 150)));
        dc.DrawRectangle(tab.x, tab.y + (active ? 0 : 2), tab.width, tab.height + (active ? 1 : -1));
        dc.SetTextForeground(*wxBLACK);
        const std::string text = GetTabLabel(i);
        const wxSize extent = dc.GetTextExtent(plat::ui::ToWx(text));
        // The text starts after the check box for tabs that have one, matching the width
        // LayoutTabs gave them.
        const int textLeft = static_cast<size_t>(i) < m_checkBoxes.size()
                                 ? tab.x + m_checkBoxes[static_cast<size_t>(i)]->GetBestSize().GetWidth() + 8
                                 : tab.x + kEipTabPadding;
        dc.DrawText(plat::ui::ToWx(text), textLeft, tab.y + (tab.height - extent.GetHeight()) / 2 + 1);
        if (active)
            dc.DrawLine(tab.x + 1, size.GetHeight() - 1, tab.GetRight(), size.GetHeight() - 1);
    }
}

// Clicks on the button area are ignored; otherwise the first tab whose rectangle holds the point
// is activated, which the parent can still refuse.
void CEIP_MFCTabCtrl::OnStripClick(const wxPoint& point)
{
    if (point.x >= m_nVisibleRight)
        return;
    for (int i = 0; i < GetTabsNum(); ++i)
        if (GetTabRect(i).Contains(point)) {
            SetActiveTab(i);
            return;
        }
}

// ---- the tab pages ------------------------------------------------------------------------

CEIP_TabDlgCommon::CEIP_TabDlgCommon(wxWindow* parent, CEIP_Device* device, CTagDialogUtilities* tags)
    : m_pDevice(device), m_pTags(tags)
{
    // Created hidden; the tab control shows it when its tab becomes active.
    Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    Hide();
    // Enter and Escape inside a tab neither end nor cancel the dialog.
    Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        if (key != WXK_RETURN && key != WXK_NUMPAD_ENTER && key != WXK_ESCAPE)
            event.Skip();
    });
}

// The first showing calls LoadControls; each later one calls RefreshControls.
void CEIP_TabDlgCommon::OnTabShown()
{
    if (m_bDisplayed) {
        RefreshControls();
        return;
    }
    m_bDisplayed = true;
    LoadControls();
}

// Only direct children are disabled, and static boxes stay enabled along with static text.
void DisableNonStaticChildren(wxWindow* window)
{
    if (window == nullptr)
        return;
    for (wxWindow* child : window->GetChildren())
        if (dynamic_cast<wxStaticText*>(child) == nullptr && dynamic_cast<wxStaticBox*>(child) == nullptr)
            child->Enable(false);
}
