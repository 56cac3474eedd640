/*
 * Builds and arranges the main frame's dockable panes: the navigator, the recent-projects tree,
 * the online panes, the instruction palette, the screen-object list and the tag-list panes.
 * CMainFramePanes::CreatePanes creates them in a fixed order and stops at the first failure.
 * DockPanes then docks them, tabbing the online panes onto Breakpoints and the recent pane onto
 * the navigator. Pane contents come from each pane's CreateChildWindow, and several of them
 * (online contents, palette and combo icons) come from process-wide callbacks installed through
 * setters. OnEditorKindChanged works out again which panes show for the active editor and online
 * mode.
 */
#include "app/ui/panes/MainFramePanes.h"
#include "tags/TagAutoUtil.h"

#include <utility>

#include <wx/aui/framemanager.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "app/ui/panes/QvTabbedPane.h"
#include "plcconfig/ModuleInformation.h"
#include "platform/ui/WxString.h"

namespace {

/// Places the filter label and combo box in one row above a list.
void LayOutFilterAndList(wxWindow& pane, wxWindow* label, wxWindow* combo, wxWindow* list)
{
    // SetSizer hands the sizer to the pane. The label gets 4px on each side, the combo stretches
    // across the row and the list takes the rest of the height. Passing null for both label and
    // combo leaves a sizer with only the list, as the object lists use it.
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

// The navigator owns its image list; exchange nulls the member before the delete.
CTestDialog::~CTestDialog()
{
    delete std::exchange(m_pImageList, nullptr);
}

// Create and the rest of the navigator: ProjectNavigator.cpp.

// ---- online panes ---------------------------------------------------------------------

namespace {

// Shared factory for online pane contents. While it is empty, tab and event-log panes get no
// child, and the all-tags pane builds its own controls.
COnlinePaneWndMgr::ContentFactory& OnlinePaneContentFactory()
{
    static COnlinePaneWndMgr::ContentFactory factory;
    return factory;
}

}  // namespace

void COnlinePaneWndMgr::SetContentFactory(ContentFactory factory) { OnlinePaneContentFactory() = std::move(factory); }

const COnlinePaneWndMgr::ContentFactory& COnlinePaneWndMgr::GetContentFactory() { return OnlinePaneContentFactory(); }

COnlinePaneWndMgr::COnlineTabPaneWnd::COnlineTabPaneWnd(uint8_t paneKind, uint8_t defaultTab)
    : m_nPaneKind(paneKind)
{
    m_bDefaultTab = defaultTab;
}

// The factory receives the pane and a kind: tab panes pass their own kind, the event log passes 5
// and the all-tags pane 6. With no factory installed the result is null.
wxWindow* COnlinePaneWndMgr::COnlineTabPaneWnd::CreateChildWindow()
{
    return GetContentFactory() ? GetContentFactory()(*this, m_nPaneKind) : nullptr;
}

wxWindow* COnlinePaneWndMgr::COnlineEventLogPaneWnd::CreateChildWindow()
{
    return GetContentFactory() ? GetContentFactory()(*this, 5) : nullptr;
}

// Kind 1 shows only in online mode 2, and kind 4 only when the project has IO modules. Every kind
// also needs a non-zero online mode and the base pane's view rule.
bool COnlinePaneWndMgr::COnlineTabPaneWnd::IsShownForActiveView() const
{
    if (m_nPaneKind == 1 && GetOnlineMode() != 2)
        return false;
    if (m_nPaneKind == 4 && GetProjectIoModules().empty())
        return false;
    return GetOnlineMode() != 0 && CQvDockablePane::IsShownForActiveView();
}

bool COnlinePaneWndMgr::COnlineEventLogPaneWnd::IsShownForActiveView() const
{
    return GetOnlineMode() != 0 && CQvDockablePane::IsShownForActiveView();
}

// An installed factory supplies the content. Otherwise a filter label, a read-only combo and a
// report list are laid out straight on the pane and null is returned, so LayoutChild has to lay
// out the pane itself.
wxWindow* COnlinePaneWndMgr::COnlineAllTagsWnd::CreateChildWindow()
{
    if (GetContentFactory())
        return GetContentFactory()(*this, 6);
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

// A non-null m_pChild means factory content, which the base layout sizes; otherwise the sizer from
// LayOutFilterAndList does the work.
void COnlinePaneWndMgr::COnlineAllTagsWnd::LayoutChild()
{
    if (m_pChild != nullptr)
        CQvDockablePane::LayoutChild();
    else
        Layout();
}

COnlinePaneWndMgr::COnlinePaneWndMgr() = default;

// Fixed order used by RefreshPanes. The array holds all six member panes.
std::array<COnlinePaneWndMgr::COnlineBasePaneWnd*, 6> COnlinePaneWndMgr::Panes()
{
    return {&m_wndBreakpoints, &m_wndLocalTags, &m_wndMonitoredTags, &m_wndIoTags, &m_wndEventLog, &m_wndAllTags};
}

// The right-side panes take ids firstId to firstId+4 and the event log takes firstId+10. The &&
// chain stops at the first failure, so later panes stay uncreated.
bool COnlinePaneWndMgr::CreatePanes(wxWindow* frame, uint32_t firstId)
{
    return m_wndBreakpoints.Create(frame, "Breakpoints", firstId, PANE_ALIGN_RIGHT, 350, 200) &&
           m_wndLocalTags.Create(frame, "Local Tags", firstId + 1, PANE_ALIGN_RIGHT, 200, 200) &&
           m_wndMonitoredTags.Create(frame, "Monitored Tags", firstId + 2, PANE_ALIGN_RIGHT, 200, 200) &&
           m_wndIoTags.Create(frame, "IO Tags", firstId + 3, PANE_ALIGN_RIGHT, 200, 200) &&
           m_wndAllTags.Create(frame, "Unmonitored Tags", firstId + 4, PANE_ALIGN_RIGHT, 200, 200) &&
           m_wndEventLog.Create(frame, "Event Log", firstId + 10, PANE_ALIGN_BOTTOM, 200, 200);
}

// Breakpoints docks on the right and the other five are tabbed onto it. RefreshPanes then picks
// the default tab and each pane's visibility; reset is ignored.
void COnlinePaneWndMgr::DockPanes(bool /*reset*/)
{
    m_wndBreakpoints.DockToFrame(PaneSide::Right);
    for (CQvDockablePane* pane : {static_cast<CQvDockablePane*>(&m_wndLocalTags), static_cast<CQvDockablePane*>(&m_wndMonitoredTags),
                                  static_cast<CQvDockablePane*>(&m_wndIoTags), static_cast<CQvDockablePane*>(&m_wndAllTags),
                                  static_cast<CQvDockablePane*>(&m_wndEventLog)})
        pane->AttachToTabWnd(m_wndBreakpoints, false);
    RefreshPanes(true);
}

// Exactly one of Breakpoints and Local Tags is the default tab: Local Tags in online mode 1,
// Breakpoints otherwise. Panes that have no native window yet are skipped.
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

// Returns null when no dialog was set or its Create fails. The pane does not own the dialog; the
// destructor only releases it.
wxWindow* CTestDlgPaneWnd::CreateChildWindow()
{
    if (!m_pDialog || !m_pDialog->Create(this))
        return nullptr;
    return m_pDialog;
}

// The dialog is the caller's and must outlive the pane. The pane docks on the left, 250 wide, with
// tab colour 3 and as the default tab.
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
    // Once the pane is created, its AUI info allows docking only on the left and right. With no
    // manager, or no pane entry, the defaults stay.
    if (!Create(frame, std::string(), id, PANE_ALIGN_RIGHT | PANE_BORDER_LEFT, 200, 200))
        return false;
    if (wxAuiManager* manager = GetManager()) {
        wxAuiPaneInfo& info = manager->GetPane(this);
        if (info.IsOk())
            info.LeftDockable(true).RightDockable(true).TopDockable(false).BottomDockable(false);
    }
    return true;
}

// Builds the Categorized/Alphabetical toolbar, the filter edit and both task panes, then shows
// only the IO pane. Their own sizer lays them out, so null comes back on success, and also when a
// task pane fails to create.
wxWindow* COperatorPaneWnd::CreateChildWindow()
{
    static const uint32_t kCommands[] = {kIdCategorized, kIdAlphabetical};
    static const std::vector<std::string> kToolTips{"Categorized", "Alphabetical"};
    m_wndToolBar.Create(this, kCommands, 2, &kToolTips, kToolBarResource, 16);
    m_editDescription.Create(this, kIdDescription, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                             wxBORDER_SIMPLE | wxHSCROLL);
    if (!m_wndTaskPaneIo.CreateTaskPane(this, kIdTaskPaneIo, PALETTE_LIST_IO_MODULES) ||
        !m_wndTaskPanePlc.CreateTaskPane(this, kIdTaskPanePlc, PALETTE_LIST_INSTRUCTIONS))
        return nullptr;
    m_editDescription.SetFont(m_wndTaskPanePlc.m_tree.GetFont());
    // Each edit of the filter text rebuilds the visible task pane with the new text.
    m_editDescription.Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnFilterChanged(); });
    Bind(wxEVT_TOOL, [this](wxCommandEvent& event) {
        if (event.GetId() == kIdCategorized || event.GetId() == kIdAlphabetical)
            SetAlphabetical(event.GetId() == kIdAlphabetical);
        else
            event.Skip();
    });
    // Checks the button that matches the visible pane's ordering, so the two buttons act as a
    // pair.
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        if (event.GetId() == kIdCategorized || event.GetId() == kIdAlphabetical)
            event.Check((VisibleTaskPane().m_bAlphabetical != 0) == (event.GetId() == kIdAlphabetical));
        else
            event.Skip();
    });
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    if (m_wndToolBar.GetHandle())
        top->Add(&m_wndToolBar, 0, wxTOP, 1);
    top->Add(&m_editDescription, 1, wxLEFT | wxTOP | wxEXPAND, 1);
    sizer->Add(top, 0, wxEXPAND);
    sizer->Add(&m_wndTaskPaneIo, 1, wxEXPAND);
    sizer->Add(&m_wndTaskPanePlc, 1, wxEXPAND);
    SetSizer(sizer);
    // Marking the IO pane as shown before RefreshPalette means that, when the active editor is not
    // the IO layout, RefreshPalette sees a change and switches to the PLC pane.
    m_nShownTaskPane = 0;
    m_wndTaskPaneIo.Show(true);
    m_wndTaskPanePlc.Show(false);
    RefreshPalette();
    return nullptr;
}

bool COperatorPaneWnd::IsShownForActiveView() const
{
    return GetOnlineMode() == 0 && CQvDockablePane::IsShownForActiveView();
}

void COperatorPaneWnd::ShowPaneNow(bool /*show*/)
{
    ShowPane(IsShownForActiveView());
    RefreshPalette();
}

void COperatorPaneWnd::RefreshPalette(int /*unused*/)
{
    // Pane 0 (IO modules) shows only for the IO layout editor and pane 1 otherwise. The caption is
    // set on every call, but the panes swap only when the choice changes.
    const uint8_t shown = GetActiveEditorKind() == EDITOR_KIND_IO_LAYOUT ? 0 : 1;
    SetCaption(shown == 0 ? "IO Modules" : "PLC Instructions");
    if (shown == m_nShownTaskPane)
        return;
    m_nShownTaskPane = shown;
    ApplyShownTaskPane();
}

// The ordering is kept per task pane; the rebuild reuses the current filter text.
void COperatorPaneWnd::SetAlphabetical(bool alphabetical)
{
    COpTaskPane& pane = VisibleTaskPane();
    if ((pane.m_bAlphabetical != 0) == alphabetical)
        return;
    pane.m_bAlphabetical = alphabetical ? 1 : 0;
    pane.RebuildTasks(plat::ui::FromWx(m_editDescription.GetValue()));
}

void COperatorPaneWnd::OnFilterChanged()
{
    if (m_bUpdatingText)
        return;
    VisibleTaskPane().RebuildTasks(plat::ui::FromWx(m_editDescription.GetValue()));
}

// Does nothing until both task panes have windows. Each pane keeps its own filter string, and the
// edit shows the visible pane's string. The flag makes OnFilterChanged ignore this change so it
// does not trigger a rebuild.
void COperatorPaneWnd::ApplyShownTaskPane()
{
    if (!m_wndTaskPaneIo.GetHandle() || !m_wndTaskPanePlc.GetHandle())
        return;
    COpTaskPane& shown = VisibleTaskPane();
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

// ---- the task panes of the instruction pane ------------------------------------------------

namespace {

// Icon callback shared by all task panes; CommandIcon returns an invalid bitmap while it is empty.
COpTaskPane::IconProvider& TaskPaneIconProvider()
{
    static COpTaskPane::IconProvider provider;
    return provider;
}

// Holds indexes into m_groups, not codes, so it is valid only until RebuildTasks replaces
// m_groups. The tree items are rebuilt at the same time.
struct TaskPaneItemData : wxTreeItemData {
    TaskPaneItemData(size_t g, size_t t) : group(g), task(t) {}
    size_t group;
    size_t task;
};

}  // namespace

void COpTaskPane::SetIconProvider(IconProvider provider) { TaskPaneIconProvider() = std::move(provider); }

wxBitmap COpTaskPane::CommandIcon(int command)
{
    const auto& provider = TaskPaneIconProvider();
    return provider ? provider(command) : wxBitmap();
}

// listIndex selects instructions or IO modules and has to be set before RebuildTasks runs. The
// image list starts with room for 25 images.
bool COpTaskPane::CreateTaskPane(wxWindow* parent, int id, uint8_t listIndex)
{
    m_nTaskPaneIndex = listIndex;
    if (!Create(parent, id))
        return false;
    m_imlTasks.Create(18, 18, true, 25);
    if (!m_tree.Create(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       wxTR_HIDE_ROOT | wxTR_NO_LINES | wxTR_HAS_BUTTONS | wxTR_SINGLE | wxTR_FULL_ROW_HIGHLIGHT))
        return false;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(&m_tree, 1, wxEXPAND);
    SetSizer(sizer);
    m_tree.Bind(wxEVT_TREE_ITEM_ACTIVATED, &COpTaskPane::OnActivated, this);
    // A left click on a task row acts at once and consumes the event, so the tree never sees it.
    // Heading rows carry no data and fall through to normal tree handling.
    m_tree.Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        int flags = 0;
        const wxTreeItemId item = m_tree.HitTest(event.GetPosition(), flags);
        if (item.IsOk() && (flags & wxTREE_HITTEST_ONITEM) != 0)
            if (const auto* data = dynamic_cast<TaskPaneItemData*>(m_tree.GetItemData(item))) {
                ClickTask(data->group, data->task);
                return;
            }
        event.Skip();
    });
    m_tree.Bind(wxEVT_TREE_ITEM_GETTOOLTIP, &COpTaskPane::OnToolTip, this);
    // Moving the mouse over the tree gives it focus.
    m_tree.Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
        m_tree.SetFocus();
        event.Skip();
    });
    RebuildTasks(m_strDescription);
    return true;
}

// Fills the map once, only for the instruction list, only while the map is empty and only with a
// provider installed. Headings and repeated codes are skipped, and codes without an icon stay out
// of the map. An icon that is not 18x18, say 16x16, is rescaled to 18x18.
void COpTaskPane::FillImages(const std::vector<CPaletteRecord>& records)
{
    const auto& provider = TaskPaneIconProvider();
    if (m_nTaskPaneIndex != PALETTE_LIST_INSTRUCTIONS || !m_mapCommandImages.empty() || !provider)
        return;
    for (const CPaletteRecord& record : records) {
        if (record.IsHeading() || m_mapCommandImages.count(record.code) != 0)
            continue;
        wxBitmap bitmap = CommandIcon(record.code);
        if (!bitmap.IsOk())
            continue;
        if (bitmap.GetWidth() != 18 || bitmap.GetHeight() != 18)
            bitmap = wxBitmap(bitmap.ConvertToImage().Rescale(18, 18));
        m_mapCommandImages[record.code] = m_imlTasks.Add(bitmap);
    }
    m_tree.SetImageList(&m_imlTasks);
}

// The records are rebuilt from their source on every call. The filter is normalised and stored,
// then grouping applies it. m_groups is updated even before the tree has a window, so ClickTask
// indexes stay consistent.
void COpTaskPane::RebuildTasks(const std::string& filter)
{
    std::vector<CPaletteRecord> records = m_nTaskPaneIndex == PALETTE_LIST_INSTRUCTIONS
                                              ? BuildInstructionPaletteRecords()
                                              : BuildIoModulePaletteRecords(IOModuleCatalog());
    PreparePaletteRecords(records, static_cast<uint8_t>(m_nTaskPaneIndex));
    FillImages(records);
    m_strDescription = NormalizePaletteFilter(filter);
    m_groups = GroupPaletteRecords(records, static_cast<uint8_t>(m_nTaskPaneIndex), m_bAlphabetical != 0,
                                   m_strDescription);
    if (!m_tree.GetHandle())
        return;
    m_tree.Freeze();
    m_tree.DeleteAllItems();
    const wxTreeItemId root = m_tree.AddRoot("");
    for (size_t g = 0; g < m_groups.size(); ++g) {
        const CPaletteGroup& group = m_groups[g];
        const wxTreeItemId heading = m_tree.AppendItem(root, plat::ui::ToWx(group.caption));
        m_tree.SetItemTextColour(heading, wxColour(180, 0, 0));
        m_tree.SetItemBold(heading, true);
        for (size_t t = 0; t < group.records.size(); ++t) {
            const CPaletteRecord& record = group.records[t];
            int image = -1;
            // Instruction rows without their own icon get image 0, the first icon added. IO rows,
            // or an empty map, get no image (-1).
            if (m_nTaskPaneIndex == PALETTE_LIST_INSTRUCTIONS && !m_mapCommandImages.empty()) {
                const auto it = m_mapCommandImages.find(record.code);
                image = it != m_mapCommandImages.end() ? it->second : 0;
            }
            const wxTreeItemId item = m_tree.AppendItem(heading, plat::ui::ToWx(record.Name()), image, image,
                                                        new TaskPaneItemData(g, t));
            m_tree.SetItemTextColour(item, *wxBLACK);
        }
    }
    m_tree.ExpandAll();
    m_tree.Thaw();
}

// An instruction row posts its own code as the command, and does nothing when that code is 0. An
// IO row posts kPaletteAddModuleCommand with the module code. The event goes to the parent window.
void COpTaskPane::ClickTask(size_t group, size_t task)
{
    if (group >= m_groups.size() || task >= m_groups[group].records.size())
        return;
    const int32_t code = m_groups[group].records[task].code;
    const int32_t command = m_nTaskPaneIndex == PALETTE_LIST_INSTRUCTIONS ? code : kPaletteAddModuleCommand;
    if (command == 0)
        return;
    wxWindow* owner = GetParent();
    if (owner == nullptr)
        return;
    wxCommandEvent event(wxEVT_MENU, command);
    // The value travels in the high word of the command, as the IO view reads it.
    event.SetInt(code & 0xFFFF);
    event.SetExtraLong(static_cast<long>((static_cast<uint32_t>(code & 0xFFFF) << 16) |
                                         static_cast<uint32_t>(command & 0xFFFF)));
    wxPostEvent(owner, event);
}

// Returns the name only when it is wider than rowWidth, meaning the text is cut off. For example,
// a 150px name in a 120px row gives the name, and a 100px name gives an empty string.
std::string COpTaskPane::TaskTooltip(size_t group, size_t task, int rowWidth) const
{
    if (group >= m_groups.size() || task >= m_groups[group].records.size())
        return {};
    const std::string name = m_groups[group].records[task].Name();
    const int width = m_tree.GetHandle() ? m_tree.GetTextExtent(plat::ui::ToWx(name)).x : 0;
    return rowWidth < width ? name : std::string();
}

void COpTaskPane::OnActivated(wxTreeEvent& event)
{
    const wxTreeItemId item = event.GetItem();
    if (!item.IsOk())
        return;
    if (const auto* data = dynamic_cast<TaskPaneItemData*>(m_tree.GetItemData(item)))
        ClickTask(data->group, data->task);
}

void COpTaskPane::OnToolTip(wxTreeEvent& event)
{
    const wxTreeItemId item = event.GetItem();
    const auto* data = item.IsOk() ? dynamic_cast<TaskPaneItemData*>(m_tree.GetItemData(item)) : nullptr;
    if (data == nullptr)
        return;
    wxRect rect;
    m_tree.GetBoundingRect(item, rect, true);
    const std::string tip = TaskTooltip(data->group, data->task, m_tree.GetClientSize().x - rect.x);
    // The stored tip is replaced only when the new text differs ignoring case.
    if (!wxString(plat::ui::ToWx(tip)).IsSameAs(plat::ui::ToWx(m_strLastToolTip), false))
        m_strLastToolTip = tip;
    event.SetToolTip(plat::ui::ToWx(m_strLastToolTip));
}

// ---- function-tree panes ------------------------------------------------------------------

bool CFuncTreePaneWnd::KindCaption(uint8_t kind, std::string& caption, uint8_t& tabColour)
{
    // Kinds 0 to 2 map to a caption and a tab colour. Any other kind fails, so Create stops before
    // any window is made.
    switch (kind) {
    case 0: caption = "Function"; tabColour = 2; return true;
    case 1: caption = "Panel"; tabColour = 5; return true;
    case 2: caption = "Recent"; tabColour = 7; return true;
    default: return false;
    }
}

bool CFuncTreePaneWnd::Create(wxWindow* parent, uint32_t id, uint8_t kind)
{
    // The kind is set before the tree's Create, which binds tooltips only for kind 2 and fills
    // items through BuildItems based on kind.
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
    // The recent pane is kind 2 and takes id baseId+2.
    return RecentPane().Create(parent, baseId + 2, 2);
}

// ---- screen-object list pane ----------------------------------------------------------------

namespace {

// Icon callback shared by every CIconComboBox, used when drawing items.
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

// The command is stored as untyped client data cast through intptr_t. GetCommand reverses the cast
// and returns 0 for an out-of-range item or when no untyped data is attached.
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
    // Returning -1 leaves the item width to the combo's default.
    return -1;
}

// The icon is drawn 1px in from the corner and the text at x+24, clear of it. The text colour
// follows the selection state.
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
    // Kinds above 2 fail. Kind 0 is the instruction list and default tab; kinds 1 and 2 share the
    // object list, tab colour 6 and m_nEditorKinds 2.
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
    // Kind 0 gets a filter row above the instruction list, and the other kinds get only the object
    // list. Both are laid out on the pane itself, so null is returned and LayoutChild calls
    // Layout.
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
    // Clears both lists' row data, and their items where the windows exist.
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

// Docks at the bottom and shows the pane. The pane is returned so CMainFramePanes can hand it to
// the tag-list manager's DockPanes.
CQvDockablePane& CScrObjsListPaneWndMgr::DockPane(bool /*reset*/)
{
    m_wndPane.DockToFrame(PaneSide::Bottom);
    m_wndPane.ShowPaneNow(true);
    return m_wndPane;
}

void CScrObjsListPaneWndMgr::EmptyPane()
{
    // Forgets the last view along with the list contents.
    m_pLastView = nullptr;
    m_wndPane.EmptyList();
}

// ---- the frame's set ------------------------------------------------------------------------

bool CMainFramePanes::CreatePanes(wxWindow* frame)
{
    // Creates the panes in this order; the first failure ends the chain and leaves later panes
    // uncreated.
    return m_wndNavigator.CreatePane(frame, m_dlgNavigator, kIdNavigatorPane) &&
           m_mgrFuncTree.CreateRecentPane(frame, kIdFuncTreeBase) && m_mgrOnline.CreatePanes(frame, kIdOnlinePanes) &&
           m_wndInstructions.CreatePane(frame, kIdInstructionPane) &&
           m_mgrScrObjsList.CreatePane(frame, kIdScrObjsListPane) && m_mgrTagList.CreatePanes(frame, kIdTagListPanes);
}

void CMainFramePanes::DockPanes(bool reset)
{
    // The navigator docks first so the recent pane can be tabbed onto it later. Calling Update at
    // the end applies all the AUI changes in one pass.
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
    // ShowPaneNow ignores its argument, so the instruction pane decides its own visibility. The
    // online panes refresh next, then the listed panes follow their view rule, and finally the
    // remembered tabs are reselected.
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
