/*
 * Groups docking panes as tabs of a wxAuiNotebook inside a panel that the frame's wxAuiManager
 * docks in place of those panes. m_arrTabs keeps every attached pane in order with a visible flag,
 * while the notebook holds only the visible panes. PageOfTab and TabOfPage therefore map between
 * tab and page indices, and hiding a tab removes its page. Every instance registers in a
 * process-wide list, which SelectTabsForActiveView walks to reset, restore or record the tab
 * remembered for each editor kind. FlagScope sets m_bChangingPages around page changes the program
 * makes, so only the user's choices are remembered. CQvTabCtrl colours each tab from its pane's
 * colour setting.
 */
#include "app/ui/panes/QvTabbedPane.h"

#include <algorithm>
#include <array>

#include <wx/aui/framemanager.h>
#include <wx/sizer.h>

#include "app/ui/panes/QvDockablePane.h"
#include "platform/ui/WxString.h"

// Defined in QvDockablePane.cpp; the same editor-kind lookup that panes use.
int ActiveEditorKindOf(const wxWindow* window);

namespace {

// Holds each live tabbed pane from its constructor until its destructor.
std::vector<CQvTabbedPane*>& Registry()
{
    static std::vector<CQvTabbedPane*> panes;
    return panes;
}

/// Sets a flag for the life of a scope.
class FlagScope {
public:
    // Restores the previous value rather than false, so a nested scope (DetachTab inside the
    // destructor's scope) leaves the outer flag set.
    explicit FlagScope(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~FlagScope() { m_flag = m_old; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
    bool m_old;
};

}  // namespace

// ---- CQvTabCtrl -----------------------------------------------------------------

CQvTabCtrl::CQvTabCtrl() = default;

wxAuiTabArt* CQvTabCtrl::Clone()
{
    // The copy carries the current colours over into the new art.
    return new CQvTabCtrl(*this);
}

wxColour CQvTabCtrl::AutoColour(int index)
{
    static const std::array<wxColour, kTabAutoColourCount> kColours{{
        {166, 202, 240},  // blue
        {255, 226, 148},  // yellow
        {190, 224, 168},  // green
        {244, 176, 176},  // red
        {206, 190, 236},  // violet
        {170, 214, 208},  // teal
        {250, 200, 150},  // orange
        {234, 190, 214},  // rose
    }};
    // A negative index gives an invalid colour, which means stock drawing.
    if (index < 0)
        return wxColour();
    // Wraps around: index kColours.size() + 1 gives the second colour.
    return kColours[static_cast<size_t>(index) % kColours.size()];
}

wxColour CQvTabCtrl::TabColourOf(const wxWindow* window)
{
    const auto* pane = dynamic_cast<const CQvDockablePane*>(window);
    // A page that is not a docking pane gets no colour.
    if (!pane)
        return wxColour();
    return AutoColour(TabAutoColourIndex(pane->m_nTabColour));
}

void CQvTabCtrl::DrawTab(wxDC& dc, wxWindow* wnd, const wxAuiNotebookPage& page, const wxRect& rect,
                         int closeButtonState, wxRect* outTabRect, wxRect* outButtonRect, int* xExtent)
{
    const wxColour colour = TabColourOf(page.window);
    // Without a colour the tab is drawn with the art's own colours.
    if (!colour.IsOk()) {
        wxAuiGenericTabArt::DrawTab(dc, wnd, page, rect, closeButtonState, outTabRect, outButtonRect, xExtent);
        return;
    }
    // Saves the colours, paints, then restores them so the next tab starts from the art's own
    // colours; an inactive tab uses lightness 115, lighter than the active one.
    const wxColour base = m_baseColour;
    const wxColour active = m_activeColour;
    SetColour(colour.ChangeLightness(page.active ? 100 : 115));
    SetActiveColour(colour);
    wxAuiGenericTabArt::DrawTab(dc, wnd, page, rect, closeButtonState, outTabRect, outButtonRect, xExtent);
    SetColour(base);
    SetActiveColour(active);
}

// ---- CQvTabbedPane --------------------------------------------------------------

CQvTabbedPane::CQvTabbedPane(wxWindow* frame, uint32_t nameId)
    : wxPanel(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxCLIP_CHILDREN),
      m_nNameId(nameId)
{
    // The same name the manager gets for the group in AttachToTabWnd.
    SetName(PaneName());
    m_pNotebook = new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxAUI_NB_BOTTOM | wxAUI_NB_SCROLL_BUTTONS);
    m_pNotebook->SetArtProvider(new CQvTabCtrl);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pNotebook, 1, wxEXPAND);
    SetSizer(sizer);
    // These handlers are bound on the notebook, so they run before the event reaches the panel's
    // swallowing handlers below.
    m_pNotebook->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGING, &CQvTabbedPane::OnPageChanging, this);
    m_pNotebook->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &CQvTabbedPane::OnPageChanged, this);
    // The MDI frame hands notebook events to its document notebook, which
    // would take ours for its own: they end here.
    for (const wxEventTypeTag<wxAuiNotebookEvent>& type :
         std::initializer_list<wxEventTypeTag<wxAuiNotebookEvent>>{wxEVT_AUINOTEBOOK_PAGE_CLOSE, wxEVT_AUINOTEBOOK_PAGE_CLOSED, wxEVT_AUINOTEBOOK_PAGE_CHANGED,
          wxEVT_AUINOTEBOOK_PAGE_CHANGING, wxEVT_AUINOTEBOOK_BUTTON, wxEVT_AUINOTEBOOK_BEGIN_DRAG,
          wxEVT_AUINOTEBOOK_END_DRAG, wxEVT_AUINOTEBOOK_DRAG_MOTION, wxEVT_AUINOTEBOOK_ALLOW_DND,
          wxEVT_AUINOTEBOOK_DRAG_DONE, wxEVT_AUINOTEBOOK_TAB_MIDDLE_DOWN, wxEVT_AUINOTEBOOK_TAB_MIDDLE_UP,
          wxEVT_AUINOTEBOOK_TAB_RIGHT_DOWN, wxEVT_AUINOTEBOOK_TAB_RIGHT_UP, wxEVT_AUINOTEBOOK_BG_DCLICK})
        Bind(type, [](wxAuiNotebookEvent&) {});
    Registry().push_back(this);
    // With no tabs yet, the memory starts out reset.
    ResetRememberedTabs(-1);
}

CQvTabbedPane::~CQvTabbedPane()
{
    auto& registry = Registry();
    // Removed from the registry first, so SelectTabsForActiveView's live check skips this pane
    // from here on.
    registry.erase(std::remove(registry.begin(), registry.end(), this), registry.end());
    // The notebook would delete its pages; the panes belong to their owners.
    FlagScope changing(m_bChangingPages);
    // With handBack true, each pane leaves the notebook without being deleted, goes back to the
    // frame and returns to the manager as a hidden pane; tabs are taken from the back.
    while (!m_arrTabs.empty())
        DetachTab(*m_arrTabs.back().pPane, true);
    // Then the group itself leaves the manager.
    if (wxAuiManager* manager = FrameManagerOf(this)) {
        if (manager->GetPane(this).IsOk())
            manager->DetachPane(this);
    }
}

wxString CQvTabbedPane::PaneName() const
{
    return wxString::Format("QvTabs%u", static_cast<unsigned>(m_nNameId));
}

int CQvTabbedPane::GetActiveEditorKind() const
{
    return ActiveEditorKindOf(this);
}

void CQvTabbedPane::AddTab(CQvDockablePane& pane, bool activate)
{
    if (pane.m_pTabHost == this)
        return;
    // A pane belongs to at most one group, so it leaves the old one first.
    if (pane.m_pTabHost)
        pane.m_pTabHost->DetachTab(pane, false);
    FlagScope changing(m_bChangingPages);
    // The new tab is last and visible, so its page is appended at the notebook's end.
    m_arrTabs.push_back({&pane, true});
    pane.m_pTabHost = this;
    const bool first = m_pNotebook->GetPageCount() == 0;
    // The first page is always selected, so a non-empty notebook always has a selection.
    m_pNotebook->AddPage(&pane, plat::ui::ToWx(pane.m_strCaption), activate || first);
    // Only the selected page shows; another shown page would draw over it.
    pane.Show(m_pNotebook->GetCurrentPage() == &pane);
    // When nothing is remembered yet, the memory is reset from the tab list, which now includes
    // this pane.
    if (m_remembered.IsEmpty())
        ResetRememberedTabs(-1);
    SetOwnVisibility(true);
}

void CQvTabbedPane::DetachTab(CQvDockablePane& pane, bool handBack)
{
    const int tab = FindTab(&pane);
    if (tab < 0)
        return;
    {
        FlagScope changing(m_bChangingPages);
        // A hidden tab has no page (-1), so nothing is removed from the notebook.
        const int page = PageOfTab(tab);
        if (page >= 0)
            m_pNotebook->RemovePage(static_cast<size_t>(page));
    }
    m_arrTabs.erase(m_arrTabs.begin() + tab);
    pane.m_pTabHost = nullptr;
    // Later tabs move down one place; a memory of the removed tab is gone.
    for (int32_t& remembered : m_remembered.m_nRememberedTab) {
        if (remembered == tab)
            remembered = -1;
        else if (remembered > tab)
            --remembered;
    }
    if (handBack) {
        pane.Hide();
        // The parent is the frame given at construction; the pane goes back there hidden, with its
        // default size and caption, ready for ShowPane.
        if (wxWindow* frame = GetParent()) {
            pane.Reparent(frame);
            if (wxAuiManager* manager = FrameManagerOf(this)) {
                wxAuiPaneInfo info;
                info.Name(pane.PaneName())
                    .Caption(plat::ui::ToWx(pane.m_strCaption))
                    .CloseButton(false)
                    .DestroyOnClose(false)
                    .BestSize(pane.m_nDefaultWidth, pane.m_nDefaultHeight)
                    .Hide();
                manager->AddPane(&pane, info);
            }
        }
    }
    // When the last visible tab is gone, the whole group hides.
    if (std::none_of(m_arrTabs.begin(), m_arrTabs.end(), [](const Tab& t) { return t.bVisible; }))
        SetOwnVisibility(false);
}

CQvDockablePane* CQvTabbedPane::GetTabWnd(int tab) const
{
    if (tab < 0 || tab >= GetTabsNum())
        return nullptr;
    return m_arrTabs[static_cast<size_t>(tab)].pPane;
}

int CQvTabbedPane::FindTab(const CQvDockablePane* pane) const
{
    for (size_t i = 0; i < m_arrTabs.size(); ++i)
        if (m_arrTabs[i].pPane == pane)
            return static_cast<int>(i);
    return -1;
}

int CQvTabbedPane::PageOfTab(int tab) const
{
    if (tab < 0 || tab >= GetTabsNum() || !m_arrTabs[static_cast<size_t>(tab)].bVisible)
        return -1;
    // The page is the count of visible tabs before the tab: with visibility {yes, no, yes}, tab 2
    // is page 1 and tab 1 has none.
    int page = 0;
    for (int i = 0; i < tab; ++i)
        if (m_arrTabs[static_cast<size_t>(i)].bVisible)
            ++page;
    return page;
}

int CQvTabbedPane::TabOfPage(int page) const
{
    if (page < 0)
        return -1;
    // The inverse walk: in the same example, page 1 is tab 2.
    int seen = 0;
    for (size_t i = 0; i < m_arrTabs.size(); ++i) {
        if (!m_arrTabs[i].bVisible)
            continue;
        if (seen == page)
            return static_cast<int>(i);
        ++seen;
    }
    return -1;
}

int CQvTabbedPane::GetActiveTab() const
{
    // With no selection the notebook reports wxNOT_FOUND, which gives -1.
    return TabOfPage(m_pNotebook->GetSelection());
}

bool CQvTabbedPane::SetActiveTab(int tab)
{
    const int page = PageOfTab(tab);
    if (page < 0)
        return false;
    // The program's own selection is not remembered.
    FlagScope changing(m_bChangingPages);
    m_pNotebook->SetSelection(static_cast<size_t>(page));
    if (CQvDockablePane* pane = GetTabWnd(tab))
        UpdatePageCaption(*pane);
    return true;
}

bool CQvTabbedPane::IsTabVisible(int tab) const
{
    return tab >= 0 && tab < GetTabsNum() && m_arrTabs[static_cast<size_t>(tab)].bVisible;
}

void CQvTabbedPane::ShowTab(CQvDockablePane& pane, bool show)
{
    const int tab = FindTab(&pane);
    if (tab < 0)
        return;
    Tab& entry = m_arrTabs[static_cast<size_t>(tab)];
    if (entry.bVisible == show) {
        // The group may have been hidden as a whole (a layout reset).
        if (show)
            SetOwnVisibility(true);
        return;
    }
    FlagScope changing(m_bChangingPages);
    if (show) {
        entry.bVisible = true;
        // bVisible is set first so that PageOfTab gives the insert position: with {yes, no, yes},
        // showing tab 1 inserts at page 1, before tab 2's page.
        const int page = PageOfTab(tab);
        m_pNotebook->InsertPage(static_cast<size_t>(page), &pane, plat::ui::ToWx(pane.m_strCaption), false);
        // A page shown into an empty notebook becomes the selection.
        if (m_pNotebook->GetSelection() == wxNOT_FOUND)
            m_pNotebook->SetSelection(static_cast<size_t>(page));
        pane.Show(m_pNotebook->GetCurrentPage() == &pane);
        SetOwnVisibility(true);
    } else {
        // The page is found before bVisible is cleared, since a hidden tab has no page.
        m_pNotebook->RemovePage(static_cast<size_t>(PageOfTab(tab)));
        entry.bVisible = false;
        pane.Hide();
        if (std::none_of(m_arrTabs.begin(), m_arrTabs.end(), [](const Tab& t) { return t.bVisible; }))
            SetOwnVisibility(false);
    }
    // The active tab may have changed, and the group caption follows it.
    const int active = GetActiveTab();
    if (CQvDockablePane* activePane = GetTabWnd(active))
        UpdatePageCaption(*activePane);
}

bool CQvTabbedPane::IsGroupShown() const
{
    auto* self = const_cast<CQvTabbedPane*>(this);
    if (wxAuiManager* manager = FrameManagerOf(self)) {
        const wxAuiPaneInfo& info = manager->GetPane(self);
        if (info.IsOk())
            return info.IsShown();
    }
    return IsShown();
}

void CQvTabbedPane::SetOwnVisibility(bool show)
{
    if (wxAuiManager* manager = FrameManagerOf(this)) {
        wxAuiPaneInfo& info = manager->GetPane(this);
        if (info.IsOk()) {
            // Update runs only when the shown state actually changes.
            if (info.IsShown() != show) {
                info.Show(show);
                manager->Update();
            }
            return;
        }
    }
    // A group that no manager holds is shown as a plain window.
    Show(show);
}

void CQvTabbedPane::UpdatePageCaption(CQvDockablePane& pane)
{
    const int page = PageOfTab(FindTab(&pane));
    if (page >= 0)
        m_pNotebook->SetPageText(static_cast<size_t>(page), plat::ui::ToWx(pane.m_strCaption));
    // The group's caption is that of its active tab.
    if (GetTabWnd(GetActiveTab()) != &pane)
        return;
    if (wxAuiManager* manager = FrameManagerOf(this)) {
        wxAuiPaneInfo& info = manager->GetPane(this);
        // An equal caption triggers no relayout.
        if (info.IsOk() && info.caption != plat::ui::ToWx(pane.m_strCaption)) {
            info.Caption(plat::ui::ToWx(pane.m_strCaption));
            manager->Update();
        }
    }
}

std::vector<CTabInfo> CQvTabbedPane::TabInfos() const
{
    std::vector<CTabInfo> infos;
    infos.reserve(m_arrTabs.size());
    // One entry per tab in tab order, carrying the pane's editor kinds and its default-tab flag.
    for (const Tab& tab : m_arrTabs)
        infos.push_back({true, tab.pPane->m_nEditorKinds, tab.pPane->m_bDefaultTab != 0});
    return infos;
}

void CQvTabbedPane::ResetRememberedTabs(int tab)
{
    m_remembered.ResetRememberedTabs(tab, TabInfos());
}

void CQvTabbedPane::RememberTab(int tab)
{
    // Stored for the current editor kind, so each kind keeps its own tab.
    m_remembered.RememberTab(tab, GetActiveEditorKind(), TabInfos());
}

void CQvTabbedPane::OnPageChanging(wxAuiNotebookEvent& event)
{
    // Only the user's choice is remembered, not the program's own selection.
    if (!m_bChangingPages)
        RememberTab(TabOfPage(event.GetSelection()));
    event.Skip();
}

void CQvTabbedPane::OnPageChanged(wxAuiNotebookEvent& event)
{
    // Keeps the group caption equal to the newly selected tab's caption.
    if (CQvDockablePane* pane = GetTabWnd(TabOfPage(event.GetSelection())))
        UpdatePageCaption(*pane);
    event.Skip();
}

const std::vector<CQvTabbedPane*>& CQvTabbedPane::AllTabbedPanes()
{
    return Registry();
}

void CQvTabbedPane::SelectTabsForActiveView(int flags)
{
    // A copy: activating a tab may run code that forms or removes tabbed panes.
    const std::vector<CQvTabbedPane*> panes = Registry();
    for (CQvTabbedPane* pane : panes) {
        const auto& live = Registry();
        // Skips groups destroyed during the loop, and any without a notebook.
        if (std::find(live.begin(), live.end(), pane) == live.end() || !pane->m_pNotebook)
            continue;
        // The flags can be combined and run in this order: with kResetTabs | kSelectRemembered,
        // the tab selected is the one the fresh reset gives.
        if (flags & kResetTabs)
            pane->ResetRememberedTabs(-1);
        if (flags & kSelectRemembered) {
            const int tab = pane->RememberedTab(pane->GetActiveEditorKind());
            CQvDockablePane* tabPane = pane->GetTabWnd(tab);
            // A tab that does not belong to the view is not brought forward;
            // the other tabbed panes are still visited.
            if (tabPane && !tabPane->IsShownForActiveView())
                continue;
            pane->SetActiveTab(tab);
        }
        if (flags & kRememberActive)
            pane->RememberTab(pane->GetActiveTab());
    }
}
