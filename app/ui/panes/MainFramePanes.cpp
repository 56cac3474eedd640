#include "app/ui/panes/MainFramePanes.h"

#include <utility>

#include <wx/aui/framemanager.h>
#include <wx/imaglist.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "app/ui/panes/QvTabbedPane.h"
#include "platform/ui/WxString.h"

namespace {

/// Places the filter label and combo box in one row above a list.
void LayOutFilterAndList(wxWindow& pane, wxWindow* label, wxWindow* combo, wxWindow* list)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    if (label || combo) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        if (label)
            row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
        if (combo)
            row->Add(combo, 1, wxEXPAND);
        sizer->Add(row, 0, wxEXPAND | wxTOP | wxBOTTOM, 2);
    }
    if (list)
        sizer->Add(list, 1, wxEXPAND);
    pane.SetSizer(sizer);
}

}  // namespace

// ---- CTestDialog --------------------------------------------------------------------

CTestDialog::CTestDialog(wxWindow* parent) : m_pParentWnd(parent) {}

CTestDialog::~CTestDialog()
{
    delete std::exchange(m_pImageList, nullptr);
}

bool CTestDialog::Create(wxWindow* parent)
{
    if (!parent || GetHandle())
        return false;
    if (!IdPage::Create(parent, kTemplateId, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL))
        return false;
    m_editStatus.Create(this, kIdStatusText, wxEmptyString, wxDefaultPosition, wxSize(-1, 48),
                        wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2 | wxTE_NO_VSCROLL);
    m_listStatus.Create(this, kIdStatusList, wxDefaultPosition, wxSize(-1, 48), wxLC_REPORT | wxLC_NO_HEADER);
    m_tree.Create(this, kIdTree, wxDefaultPosition, wxDefaultSize,
                  wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(&m_editStatus, 0, wxEXPAND);
    sizer->Add(&m_listStatus, 0, wxEXPAND);
    sizer->Add(&m_tree, 1, wxEXPAND);
    SetSizer(sizer);
    return true;
}

// ---- online panes ---------------------------------------------------------------------

COnlinePaneWndMgr::COnlineTabPaneWnd::COnlineTabPaneWnd(uint8_t paneKind, uint8_t defaultTab)
    : m_nPaneKind(paneKind)
{
    m_bDefaultTab = defaultTab;
}

bool COnlinePaneWndMgr::COnlineTabPaneWnd::IsShownForActiveView() const
{
    return GetOnlineMode() != 0 && CQvDockablePane::IsShownForActiveView();
}

bool COnlinePaneWndMgr::COnlineEventLogPaneWnd::IsShownForActiveView() const
{
    return GetOnlineMode() != 0 && CQvDockablePane::IsShownForActiveView();
}

wxWindow* COnlinePaneWndMgr::COnlineAllTagsWnd::CreateChildWindow()
{
    m_stFilter.Create(this, wxID_ANY, "Filter ");
    m_pcmbFilter = new wxComboBox(this, kIdFilterCombo, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                  wxCB_READONLY);
    m_listTags.Create(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
    LayOutFilterAndList(*this, &m_stFilter, m_pcmbFilter, &m_listTags);
    return nullptr;
}

bool COnlinePaneWndMgr::COnlineAllTagsWnd::IsShownForActiveView() const
{
    return GetOnlineMode() != 0 && CQvDockablePane::IsShownForActiveView();
}

void COnlinePaneWndMgr::COnlineAllTagsWnd::LayoutChild()
{
    Layout();
}

COnlinePaneWndMgr::COnlinePaneWndMgr() = default;

std::array<COnlinePaneWndMgr::COnlineBasePaneWnd*, 6> COnlinePaneWndMgr::Panes()
{
    return {&m_wndBreakpoints, &m_wndLocalTags, &m_wndMonitoredTags, &m_wndIoTags, &m_wndEventLog, &m_wndAllTags};
}

bool COnlinePaneWndMgr::CreatePanes(wxWindow* frame, uint32_t firstId)
{
    return m_wndBreakpoints.Create(frame, "Breakpoints", firstId, PANE_ALIGN_RIGHT, 350, 200) &&
           m_wndLocalTags.Create(frame, "Local Tags", firstId + 1, PANE_ALIGN_RIGHT, 200, 200) &&
           m_wndMonitoredTags.Create(frame, "Monitored Tags", firstId + 2, PANE_ALIGN_RIGHT, 200, 200) &&
           m_wndIoTags.Create(frame, "IO Tags", firstId + 3, PANE_ALIGN_RIGHT, 200, 200) &&
           m_wndAllTags.Create(frame, "Unmonitored Tags", firstId + 4, PANE_ALIGN_RIGHT, 200, 200) &&
           m_wndEventLog.Create(frame, "Event Log", firstId + 10, PANE_ALIGN_BOTTOM, 200, 200);
}

void COnlinePaneWndMgr::DockPanes(bool /*reset*/)
{
    m_wndBreakpoints.DockToFrame(PaneSide::Right);
    for (CQvDockablePane* pane : {static_cast<CQvDockablePane*>(&m_wndLocalTags), static_cast<CQvDockablePane*>(&m_wndMonitoredTags),
                                  static_cast<CQvDockablePane*>(&m_wndIoTags), static_cast<CQvDockablePane*>(&m_wndAllTags),
                                  static_cast<CQvDockablePane*>(&m_wndEventLog)})
        pane->AttachToTabWnd(m_wndBreakpoints, false);
    RefreshPanes(true);
}

void COnlinePaneWndMgr::RefreshPanes(bool /*force*/)
{
    m_wndBreakpoints.m_bDefaultTab = 0;
    m_wndLocalTags.m_bDefaultTab = 0;
    if (CQvDockablePane::GetOnlineMode() == 1)
        m_wndLocalTags.m_bDefaultTab = 1;
    else
        m_wndBreakpoints.m_bDefaultTab = 1;
    for (COnlineBasePaneWnd* pane : Panes())
        if (pane->GetHandle())
            pane->ShowPaneNow(pane->IsShownForActiveView());
}

// ---- navigator pane -------------------------------------------------------------------

CTestDlgPaneWnd::~CTestDlgPaneWnd()
{
    // The navigator dialog is the frame's member and dies with the frame.
    ReleaseChild();
}

wxWindow* CTestDlgPaneWnd::CreateChildWindow()
{
    if (!m_pDialog || !m_pDialog->Create(this))
        return nullptr;
    return m_pDialog;
}

bool CTestDlgPaneWnd::CreatePane(wxWindow* frame, CTestDialog& dialog, uint32_t id)
{
    SetDialog(&dialog);
    m_nTabColour = 3;
    m_bDefaultTab = 1;
    return Create(frame, "KestrinPLC", id, PANE_ALIGN_LEFT, 250, 200);
}

// ---- instruction pane -------------------------------------------------------------------

bool COperatorPaneWnd::CreatePane(wxWindow* frame, uint32_t id)
{
    if (!Create(frame, std::string(), id, PANE_ALIGN_RIGHT | PANE_BORDER_LEFT, 200, 200))
        return false;
    if (wxAuiManager* manager = GetManager()) {
        wxAuiPaneInfo& info = manager->GetPane(this);
        if (info.IsOk())
            info.LeftDockable(true).RightDockable(true).TopDockable(false).BottomDockable(false);
    }
    return true;
}

wxWindow* COperatorPaneWnd::CreateChildWindow()
{
    static const uint32_t kCommands[] = {kIdCategorized, kIdAlphabetical};
    static const std::vector<std::string> kToolTips{"Categorized", "Alphabetical"};
    m_wndToolBar.Create(this, kCommands, 2, &kToolTips, kToolBarResource, 16);
    m_wndTaskPaneIo.Create(this, kIdTaskPaneIo);
    m_wndTaskPaneIo.m_nTaskPaneIndex = 0;
    m_wndTaskPanePlc.Create(this, kIdTaskPanePlc);
    m_wndTaskPanePlc.m_nTaskPaneIndex = 1;
    m_editDescription.Create(this, kIdDescription, wxEmptyString, wxDefaultPosition, wxSize(-1, 60),
                             wxTE_MULTILINE | wxTE_READONLY);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    if (m_wndToolBar.GetHandle())
        sizer->Add(&m_wndToolBar, 0, wxEXPAND);
    sizer->Add(&m_wndTaskPaneIo, 1, wxEXPAND);
    sizer->Add(&m_wndTaskPanePlc, 1, wxEXPAND);
    sizer->Add(&m_editDescription, 0, wxEXPAND);
    SetSizer(sizer);
    ApplyShownTaskPane();
    return nullptr;
}

bool COperatorPaneWnd::IsShownForActiveView() const
{
    return GetOnlineMode() == 0 && CQvDockablePane::IsShownForActiveView();
}

void COperatorPaneWnd::ShowPaneNow(bool /*show*/)
{
    ShowPane(IsShownForActiveView());
    const uint8_t shown = GetActiveEditorKind() == EDITOR_KIND_IO_LAYOUT ? 0 : 1;
    SetCaption(shown == 0 ? "IO Modules" : "PLC Instructions");
    if (shown == m_nShownTaskPane)
        return;
    m_nShownTaskPane = shown;
    ApplyShownTaskPane();
}

void COperatorPaneWnd::ApplyShownTaskPane()
{
    if (!m_wndTaskPaneIo.GetHandle() || !m_wndTaskPanePlc.GetHandle())
        return;
    COpTaskPane& shown = m_nShownTaskPane == 0 ? m_wndTaskPaneIo : m_wndTaskPanePlc;
    m_wndTaskPaneIo.Show(m_nShownTaskPane == 0);
    m_wndTaskPanePlc.Show(m_nShownTaskPane != 0);
    m_bUpdatingText = 1;
    m_editDescription.ChangeValue(plat::ui::ToWx(shown.m_strDescription));
    m_bUpdatingText = 0;
    Layout();
}

void COperatorPaneWnd::LayoutChild()
{
    Layout();
}

// ---- function-tree panes ------------------------------------------------------------------

bool CFuncTreePaneWnd::KindCaption(uint8_t kind, std::string& caption, uint8_t& tabColour)
{
    switch (kind) {
    case 0: caption = "Function"; tabColour = 2; return true;
    case 1: caption = "Panel"; tabColour = 5; return true;
    case 2: caption = "Recent"; tabColour = 7; return true;
    default: return false;
    }
}

bool CFuncTreePaneWnd::Create(wxWindow* parent, uint32_t id, uint8_t kind)
{
    m_wndTree.m_nKind = kind;
    std::string caption;
    uint8_t tabColour = 0;
    if (!KindCaption(kind, caption, tabColour))
        return false;
    m_nTabColour = tabColour;
    if (!CQvDockablePane::Create(parent, caption, id, PANE_ALIGN_LEFT | PANE_BORDER_RIGHT, 200, 200))
        return false;
    if (!m_wndTree.Create(this))
        return false;
    LayoutChild();
    return true;
}

void CFuncTreePaneWnd::LayoutChild()
{
    if (m_wndTree.GetHandle())
        m_wndTree.SetSize(GetClientSize());
}

bool CFuncTreePaneWndMgr::CreateRecentPane(wxWindow* parent, uint32_t baseId)
{
    return RecentPane().Create(parent, baseId + 2, 2);
}

// ---- screen-object list pane ----------------------------------------------------------------

namespace {

CIconComboBox::IconProvider& ComboIconProvider()
{
    static CIconComboBox::IconProvider provider;
    return provider;
}

}  // namespace

void CIconComboBox::SetIconProvider(IconProvider provider)
{
    ComboIconProvider() = std::move(provider);
}

int CIconComboBox::AppendCommand(const wxString& text, int command)
{
    return Append(text, reinterpret_cast<void*>(static_cast<intptr_t>(command)));
}

int CIconComboBox::GetCommand(unsigned int item) const
{
    if (item >= GetCount() || !HasClientUntypedData())
        return 0;
    return static_cast<int>(reinterpret_cast<intptr_t>(GetClientData(item)));
}

wxCoord CIconComboBox::OnMeasureItem(size_t /*item*/) const
{
    return kItemHeight;
}

wxCoord CIconComboBox::OnMeasureItemWidth(size_t /*item*/) const
{
    return -1;
}

void CIconComboBox::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const
{
    if (item == wxNOT_FOUND)
        return;
    const bool selected = (flags & wxODCB_PAINTING_SELECTED) != 0;
    dc.SetTextForeground(wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_WINDOWTEXT));
    if (const auto& provider = ComboIconProvider()) {
        const wxBitmap icon = provider(GetCommand(static_cast<unsigned int>(item)));
        if (icon.IsOk())
            dc.DrawBitmap(icon, rect.x + 1, rect.y + 1, true);
    }
    dc.DrawText(GetString(static_cast<unsigned int>(item)), rect.x + 24, rect.y + 2);
}

bool CScrObjsListPaneWnd::Create(wxWindow* parent, uint32_t id, uint8_t kind)
{
    if (kind > 2)
        return false;
    m_listObjects.m_nKind = kind;
    std::string caption;
    if (kind == 0) {
        caption = "Instructions";
        m_nEditorKinds = 6;
        m_nTabColour = 1;
        m_bDefaultTab = 1;
    } else {
        caption = kind == 1 ? "Objects Outside Screen" : "Overlapping Objects";
        m_nEditorKinds = 2;
        m_nTabColour = 6;
    }
    return CQvDockablePane::Create(parent, caption, id, PANE_ALIGN_BOTTOM, 200, 200);
}

wxWindow* CScrObjsListPaneWnd::CreateChildWindow()
{
    if (GetPaneKind() == 0) {
        m_listInstructions.m_nKind = 0;
        m_listInstructions.Create(this, kIdList, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
        m_stFilter.Create(this, wxID_ANY, "Filter ");
        m_cmbFilter.Create(this, kIdFilterCombo, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                           wxCB_READONLY);
        LayOutFilterAndList(*this, &m_stFilter, &m_cmbFilter, &m_listInstructions);
    } else {
        m_listObjects.Create(this, kIdList, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
        LayOutFilterAndList(*this, nullptr, nullptr, &m_listObjects);
    }
    return nullptr;
}

void CScrObjsListPaneWnd::EmptyList()
{
    m_listObjects.m_arrRows.clear();
    m_listInstructions.m_arrRows.clear();
    if (m_listObjects.GetHandle())
        m_listObjects.DeleteAllItems();
    if (m_listInstructions.GetHandle())
        m_listInstructions.DeleteAllItems();
}

void CScrObjsListPaneWnd::LayoutChild()
{
    Layout();
}

bool CScrObjsListPaneWndMgr::CreatePane(wxWindow* frame, uint32_t id)
{
    return m_wndPane.Create(frame, id, 0);
}

CQvDockablePane& CScrObjsListPaneWndMgr::DockPane(bool /*reset*/)
{
    m_wndPane.DockToFrame(PaneSide::Bottom);
    m_wndPane.ShowPaneNow(true);
    return m_wndPane;
}

void CScrObjsListPaneWndMgr::EmptyPane()
{
    m_pLastView = nullptr;
    m_wndPane.EmptyList();
}

// ---- tag panes ------------------------------------------------------------------------------

CTagListPaneWnd::CTagListPaneWnd()
{
    m_nTabColour = 4;
}

CTagListPaneWnd::~CTagListPaneWnd()
{
    // The records are the project's (m_bOwnsTags 0): only the lists go.
    m_arrShownTags.clear();
    m_arrTags.clear();
}

wxWindow* CTagListPaneWnd::CreateChildWindow()
{
    if (!m_bOwnsTags)
        m_nEditorKinds = 6;
    m_stFilter.Create(this, wxID_ANY, "Filter ");
    m_pcmbFilter = new wxComboBox(this, kIdFilterCombo, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                  wxCB_READONLY);
    m_listTags.Create(this, CScrObjsListPaneWnd::kIdList, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
    m_stInfo1.Create(this, wxID_ANY, wxEmptyString);
    m_stInfo2.Create(this, wxID_ANY, wxEmptyString);
    m_stInfo1.Hide();
    m_stInfo2.Hide();
    LayOutFilterAndList(*this, &m_stFilter, m_pcmbFilter, &m_listTags);
    return nullptr;
}

void CTagListPaneWnd::LayoutChild()
{
    Layout();
}

bool CTagListPaneWndMgr::CreatePanes(wxWindow* frame, uint32_t firstId)
{
    return m_wndTagList.Create(frame, " All Tags", firstId, PANE_ALIGN_LEFT | PANE_BORDER_RIGHT, 200, 400) &&
           m_wndCrossRef.Create(frame, " Tag Cross Reference", firstId + 3, PANE_ALIGN_BOTTOM | PANE_BORDER_TOP, 200,
                                200);
}

void CTagListPaneWndMgr::DockPanes(CQvDockablePane& navigator, CQvDockablePane& scrObjsPane, bool /*reset*/)
{
    m_wndTagList.AttachToTabWnd(navigator, false);
    m_wndCrossRef.AttachToTabWnd(scrObjsPane, false);
    m_wndTagList.ShowPane(true);
    m_wndCrossRef.ShowPane(true);
}

// ---- the frame's set ------------------------------------------------------------------------

bool CMainFramePanes::CreatePanes(wxWindow* frame)
{
    return m_wndNavigator.CreatePane(frame, m_dlgNavigator, kIdNavigatorPane) &&
           m_mgrFuncTree.CreateRecentPane(frame, kIdFuncTreeBase) && m_mgrOnline.CreatePanes(frame, kIdOnlinePanes) &&
           m_wndInstructions.CreatePane(frame, kIdInstructionPane) &&
           m_mgrScrObjsList.CreatePane(frame, kIdScrObjsListPane) && m_mgrTagList.CreatePanes(frame, kIdTagListPanes);
}

void CMainFramePanes::DockPanes(bool reset)
{
    m_wndNavigator.DockToFrame(PaneSide::Left);
    m_wndNavigator.ShowPane(true);
    m_mgrOnline.DockPanes(reset);
    m_wndInstructions.DockToFrame(PaneSide::Right);
    CQvDockablePane& scrObjs = m_mgrScrObjsList.DockPane(reset);
    m_mgrTagList.DockPanes(m_wndNavigator, scrObjs, reset);
    m_mgrFuncTree.RecentPane().AttachToTabWnd(m_wndNavigator, false);
    if (wxAuiManager* manager = m_wndNavigator.GetManager())
        manager->Update();
}

void CMainFramePanes::OnEditorKindChanged()
{
    m_wndInstructions.ShowPaneNow(true);
    m_mgrOnline.RefreshPanes(true);
    for (CQvDockablePane* pane : {static_cast<CQvDockablePane*>(&m_wndNavigator),
                                  static_cast<CQvDockablePane*>(&m_mgrFuncTree.RecentPane()),
                                  static_cast<CQvDockablePane*>(&m_mgrScrObjsList.m_wndPane),
                                  static_cast<CQvDockablePane*>(&m_mgrTagList.m_wndTagList),
                                  static_cast<CQvDockablePane*>(&m_mgrTagList.m_wndCrossRef)})
        if (pane->GetHandle())
            pane->ShowPane(pane->IsShownForActiveView());
    CQvTabbedPane::SelectTabsForActiveView(CQvTabbedPane::kSelectRemembered);
}
