/*
 * Builds and runs the editor's main window. LoadFrame creates the frame over the first display's
 * work area, and OnCreateFrame adds the status bar, the wxAUI-managed toolbars and panes, the
 * menus and the services lent to panes and child frames; the destructor withdraws those services
 * again. Commands from menus, toolbars and posted navigator items go through OnCommandEvent to a
 * CCommandRouter filled by RegisterFrameCommands and the per-window registrations, and update-UI
 * events are answered by the same router through QueryCommandState. The docking layout and each
 * toolbar's visibility are kept in the application profile: LoadDockingLayout reads them at
 * creation, and OnClose saves them once the project has been saved. Online state comes from the
 * query installed with SetOnlineStateQuery, and UpdateStatusBar turns it into status texts and
 * toolbar pictures.
 */
#include "app/ui/MainFrame.h"
#include "app/ui/AboutDlg.h"
#include "app/ui/HelpViewer.h"
#include "comm/ui/CommDialogCommands.h"

#include <ctime>
#include <functional>

#include <wx/display.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/statbmp.h>
#include <wx/statusbr.h>
#include <wx/process.h>
#include <wx/utils.h>

#include "app/Globals.h"
#include "app/TarvoApp.h"
#include "app/ui/CommandIcons.h"
#include "platform/gfx/Canvas.h"
#include "app/ui/Commands.h"
#include "app/ui/CopyRungDlg.h"
#include "app/ui/UsbLoaderDialogs.h"
#include "app/ui/FrameStrings.h"
#include "app/ui/LadderWindowCommands.h"
#include "app/ui/OnlineWindowCommands.h"
#include "app/ui/ScreenWindowCommands.h"
#include "app/ui/TagUsageCommands.h"
#include "app/ui/MenuDefinitions.h"
#include "app/ui/ProgramLanguage.h"
#include "app/ui/ProjectUi.h"
#include "app/ui/QvToolbar.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/ToolbarSelectionDlg.h"
#include "app/ui/panes/QvChildFrames.h"
#include "app/ui/panes/QvTabbedPane.h"
#include "online/OnlineMgr.h"
#include "outside/loader/ProgramLoader.h"
#include "plclib/Strivel.h"
#include "platform/ui/QvInPlaceEdit.h"
#include "platform/ui/QvListCtrls.h"
#include "platform/ui/WxString.h"
#include "tags/ui/TagDatabaseDialog.h"
#include "tags/ui/TagDialogs.h"
#include "tags/ui/ReadQvTagsDlg.h"
#include "app/project/ProjectLifecycle.h"
#include "tags/TagList.h"
#include "databases/ui/MsgDatabaseDlg.h"
#include "databases/ui/AlarmDatabaseDlg.h"
#include "databases/ui/SelectEditingLanguageDlg.h"
#include "databases/ui/ImportExportJobDlg.h"
#include "networks/MqttConfiguration.h"
#include "networks/SparkPlugConfiguration.h"
#include "networks/EipConfiguration.h"
#include "ladder/pages/MarqueeMsgListDlg.h"

// Receives the id from RegisterFrameMessage in the frame's constructor.
uint32_t g_nVodazaDarorudMessage = 0;
uint8_t g_bSymbolCopied = 0;

namespace {

using plat::ui::FromWx;
using plat::ui::ToWx;

// Set by LoadFrame once the window exists, and cleared by a failed OnCreateFrame or by the
// destructor; GetMainFrame returns it.
CMainFrame* g_pMainFrame = nullptr;
// Installed by SetOnlineStateQuery; while it is empty, OnlineState returns a default-constructed
// state.
std::function<FrameOnlineState()> g_fnOnlineState;

// Registered window messages get ids of their own, above the command ids.
uint32_t RegisterFrameMessage()
{
    // The function-local static makes every call return the same id, taken on the first call.
    static const uint32_t id = static_cast<uint32_t>(wxNewId());
    return id;
}

constexpr int kIndicatorWidth = 48;

// Pane names come from the toolbar's resource id, so a resource id of 7 gives "Toolbar7"; the
// saved perspective finds each toolbar by this name.
wxString ToolbarPaneName(uint32_t resourceId) { return wxString::Format("Toolbar%u", resourceId); }

// The symbol-library program this run started; it is not started twice
// while it still runs.
long g_nSymbolProgramPid = 0;

// A stored pid counts only while that process still exists, so a program the user has closed can
// be started again.
bool SymbolLibraryRunning() { return g_nSymbolProgramPid > 0 && wxProcess::Exists(static_cast<int>(g_nSymbolProgramPid)); }

}  // namespace

CMainFrame* GetMainFrame() { return g_pMainFrame; }

// SIGTERM is sent only while the process still runs; the pid is forgotten in either case.
void CloseSymbolLibrary()
{
    if (SymbolLibraryRunning())
        wxProcess::Kill(static_cast<int>(g_nSymbolProgramPid), wxSIGTERM);
    g_nSymbolProgramPid = 0;
}

void CMainFrame::SetOnlineStateQuery(std::function<FrameOnlineState()> query)
{
    g_fnOnlineState = std::move(query);
}

FrameOnlineState CMainFrame::OnlineState() const
{
    return g_fnOnlineState ? g_fnOnlineState() : FrameOnlineState{};
}

// The icon list works as one slot that LoadCommandIcon keeps replacing. Each toolbar is owned by
// m_ownedToolbars until CreateToolbars hands it to the frame, and m_pToolbars is the non-owning
// view that every other method uses.
CMainFrame::CMainFrame() : m_imlCommandIcon(kCommandIconSize, kCommandIconSize, true, 1)
{
    g_nVodazaDarorudMessage = RegisterFrameMessage();
    for (size_t i = 0; i < m_pToolbars.size(); ++i) {
        m_ownedToolbars[i] = std::make_unique<CQvToolbar>();
        m_pToolbars[i] = m_ownedToolbars[i].get();
    }
    ResetToolbarVisibility();
    RegisterFrameCommands();
}

// The global pointer is cleared only if it still names this frame.
CMainFrame::~CMainFrame()
{
    if (g_pMainFrame == this)
        g_pMainFrame = nullptr;
    // The project UI hooks are cleared only if the app still points at this frame's object.
    if (m_pProjectUi && &theApp().ProjectUi() == m_pProjectUi.get())
        theApp().SetProjectUiHooks(nullptr);
    // The panes are members; they leave the manager in their own destructors.
    // The services lent to the panes and child frames end with the frame.
    CQvMDIChildWndEx::SetCommandIconProvider({});
    CQvMDIChildWndEx::SetChildDestroyedHandler({});
    CIconComboBox::SetIconProvider({});
    COpTaskPane::SetIconProvider({});
    CTestDialog::SetOnlineQueries({});
    CFuncTree::SetIconProvider({});
    CFuncTree::SetCommandPoster({});
    plat::ui::CListCtrlHelper::SetCommandIconService({});
    plat::ui::CListCtrlHelper::SetOnlineEditQuery({});
    plat::ui::CInPlaceCtrlHelper::SetProgramEditText(nullptr);
    // The manager is shut down after the services are withdrawn and before the splash is hidden.
    m_mgr.UnInit();
    CSplashWnd::HideSplashScreenForFrame(this);
}

// Changes only the flags: all toolbars are marked hidden, then the standard, PLC, monitor and
// debug toolbars are marked visible, and ShowToolbar later applies them. The pane mode goes to 0,
// so the next SetPaneEditorMode call with 1 or 2 always takes effect.
void CMainFrame::ResetToolbarVisibility()
{
    for (CQvToolbar* toolbar : m_pToolbars)
        if (toolbar != nullptr)
            toolbar->m_bVisible = 0;
    for (int index : {TB_STANDARD, TB_PLC, TB_MONITOR, TB_DEBUG})
        if (CQvToolbar* toolbar = m_pToolbars[static_cast<size_t>(index)])
            toolbar->m_bVisible = 1;
    m_nPaneEditorMode = 0;
}

// Returns false when the window cannot be created or OnCreateFrame fails; in the second case the
// global pointer is cleared again.
bool CMainFrame::LoadFrame()
{
    // The desktop's work area, maximised.
    const wxRect area = wxDisplay(0u).GetClientArea();
    const CProgramLoader& loader = GetProgramLoader();
    // wxFRAME_NO_WINDOW_MENU keeps wx's MDI frame from adding its own Window menu.
    if (!Create(nullptr, wxID_ANY, ToWx(loader.GetAppName() + loader.GetAppVersionDisplayStr()), area.GetPosition(),
                area.GetSize(), wxDEFAULT_FRAME_STYLE | wxFRAME_NO_WINDOW_MENU))
        return false;
    // Set before OnCreateFrame runs, so GetMainFrame already returns this frame while the panes
    // are created.
    g_pMainFrame = this;
    m_pProjectUi = std::make_unique<CProjectUi>(*this);
    theApp().SetProjectUiHooks(m_pProjectUi.get());
    // OnClose saves the project, the toolbars and the settings before the frame goes.
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
    if (!OnCreateFrame()) {
        g_pMainFrame = nullptr;
        return false;
    }
    return true;
}

bool CMainFrame::OnCreateFrame()
{
    // Status bar: the message pane, zoom, PLC state, connection, then the lock keys.
    // Window ids stop below 32767, so the status bar goes without its command id.
    m_pStatusBar = CreateStatusBar(kStatusPaneCount, wxSTB_DEFAULT_STYLE, wxID_ANY);
    if (m_pStatusBar == nullptr)
        return false;
    // Width -1 makes the message pane take whatever space is left; panes 4 to 6, the Caps, Num and
    // Scroll indicators, are kIndicatorWidth each.
    const int widths[kStatusPaneCount] = {-1, 150, 150, 300, kIndicatorWidth, kIndicatorWidth, kIndicatorWidth};
    m_pStatusBar->SetStatusWidths(kStatusPaneCount, widths);
    SetIndicators();

    m_mgr.SetManagedWindow(this);
    m_mgr.SetFlags(wxAUI_MGR_DEFAULT | wxAUI_MGR_VENETIAN_BLINDS_HINT | wxAUI_MGR_ALLOW_ACTIVE_PANE);
    if (wxAuiNotebook* notebook = GetNotebook())
        notebook->SetWindowStyleFlag(wxAUI_NB_TOP | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS
                                     | wxAUI_NB_CLOSE_ON_ACTIVE_TAB | wxAUI_NB_WINDOWLIST_BUTTON);
    // The manager docks the MDI client, the notebook of the documents, as its centre pane itself.

    CreateToolbars();
    HandleToolbarsForProduct();

    // Seeds slot 0 with the open-project picture; LoadCommandIcon later overwrites slot 0 for each
    // request.
    m_imlCommandIcon.RemoveAll();
    m_imlCommandIcon.Add(CommandBitmap(ID_OPEN_PROJECT));

    CQvMDIChildWndEx::SetCommandIconProvider([this](int command) { return GetTreeCommandIcon(command); });
    // The combo box and task pane providers load the command's icon into slot 0 and return a copy
    // of it, or a null bitmap when no picture is found.
    CIconComboBox::SetIconProvider([this](int command) {
        if (!LoadCommandIcon(static_cast<uint32_t>(command), false, 0))
            return wxNullBitmap;
        return m_imlCommandIcon.GetBitmap(0);
    });
    COpTaskPane::SetIconProvider([this](int command) {
        if (!LoadCommandIcon(static_cast<uint32_t>(command), false, 0))
            return wxNullBitmap;
        return m_imlCommandIcon.GetBitmap(0);
    });
    // The navigator's online items show their toolbar buttons' current pictures.
    CTestDialog::SetOnlineQueries({.toolbarIcon = [this](int32_t command) {
        for (CQvToolbar* toolbar : m_pToolbars)
            if (toolbar != nullptr)
                if (wxAuiToolBarItem* item = toolbar->FindTool(CommandToWindowId(static_cast<uint32_t>(command)));
                    item != nullptr && item->GetBitmapBundle().IsOk())
                    return item->GetBitmapBundle().GetBitmap(wxDefaultSize);
        return wxBitmap();
    }});
    // The function tree's provider falls back to the application icon when the command has no
    // picture of its own.
    CFuncTree::SetIconProvider([this](int command) {
        if (!LoadCommandIcon(static_cast<uint32_t>(command), true, 0))
            return wxNullBitmap;
        return m_imlCommandIcon.GetBitmap(0);
    });
    // Commands from the function tree are queued with CallAfter instead of running inside the
    // tree's own event handler.
    CFuncTree::SetCommandPoster([this](uint32_t command) { CallAfter([this, command] { RouteCommand(command); }); });
    plat::ui::CListCtrlHelper::SetCommandIconService(
        {&m_imlCommandIcon, [this](uint32_t command) { return LoadCommandIcon(command, false, 0); }});
    plat::ui::CListCtrlHelper::SetOnlineEditQuery(
        [] { return theApp().m_nProjectMode == PROJECT_MODE_ONLINE_EDIT; });
    plat::ui::CInPlaceCtrlHelper::SetProgramEditText(&g_strInPlaceEditText);
    // When a child frame is destroyed the screen-objects list is emptied at once, and the pane
    // mode update waits until the notebook has dropped the page.
    CQvMDIChildWndEx::SetChildDestroyedHandler([this] {
        m_panes.m_mgrScrObjsList.EmptyPane();
        // The notebook drops the page after the child has gone.
        CallAfter([this] { OnActiveChildChanged(); });
    });
    if (wxAuiNotebook* notebook = GetNotebook())
        notebook->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, [this](wxAuiNotebookEvent& event) {
            event.Skip();
            OnActiveChildChanged();
        });
    // The online commands are registered before the panes are created; the ladder, screen,
    // tag-usage and help commands after them.
    RegisterOnlineWindowCommands(*this);
    if (!m_panes.CreatePanes(this))
        return false;
    RegisterLadderWindowCommands(*this);
    RegisterScreenWindowCommands(*this);
    RegisterTagUsageCommands(*this);
    RegisterHelpViewer(*this);

    // Both menu definitions are kept as data; ShowMenuBar builds the wx menus from them, and the
    // default one is shown first.
    m_defaultMenu = *LoadMenuResource(IDR_MAINFRAME);
    m_screenMenu = *LoadMenuResource(IDR_SCREEN_MENU);
    ShowMenuBar(m_defaultMenu);

    // The layout is restored after the toolbars and panes exist, because it looks up their panes
    // in the manager; the splash is shown after that.
    LoadDockingLayout(false);
    CSplashWnd::ShowSplashScreen(this);

    // The command, update-UI and idle handlers are bound only at the end of creation.
    Bind(wxEVT_MENU, &CMainFrame::OnCommandEvent, this);
    Bind(wxEVT_TOOL, &CMainFrame::OnCommandEvent, this);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateUI, this);
    Bind(wxEVT_IDLE, &CMainFrame::OnIdleIndicators, this);
    return true;
}

// Toolbars are created in ToolbarCreationOrder, not in index order. A toolbar whose Create fails
// is deleted and its slot set to null, which every other method checks for. A created toolbar is
// released from its unique_ptr, because from then on the frame as its parent owns it, and it is
// added to the manager at its definition's dock row.
void CMainFrame::CreateToolbars()
{
    const auto& defs = ToolbarDefs();
    for (int index : ToolbarCreationOrder()) {
        const auto i = static_cast<size_t>(index);
        CQvToolbar* toolbar = m_pToolbars[i];
        if (toolbar == nullptr)
            continue;
        if (!toolbar->Create(this, ToWx(defs[i].caption), defs[i].resourceId)) {
            // A toolbar that cannot be made is left out.
            m_ownedToolbars[i].reset();
            m_pToolbars[i] = nullptr;
            continue;
        }
        // The window is the frame's child from here on.
        (void)m_ownedToolbars[i].release();
        m_mgr.AddPane(toolbar, ToolbarPaneInfo(index, defs[i].dockRow, 0));
        toolbar->UpdateStateImages(ToolbarOnlineState{});
    }
}

// The pane is docked on top at the given row and position, may also dock left or right, and is
// shown according to the toolbar's m_bVisible flag; that flag is read, so the index must name a
// toolbar that exists.
wxAuiPaneInfo CMainFrame::ToolbarPaneInfo(int index, int row, int position) const
{
    const ToolbarDef& def = ToolbarDefs()[static_cast<size_t>(index)];
    return wxAuiPaneInfo()
        .Name(ToolbarPaneName(def.resourceId))
        .Caption(ToWx(def.caption))
        .ToolbarPane()
        .Top()
        .Row(row)
        .Position(position)
        .LeftDockable(true)
        .RightDockable(true)
        .Gripper(true)
        .Show(m_pToolbars[static_cast<size_t>(index)]->m_bVisible != 0);
}

// The message pane gets the idle text; panes 4 to 6 show the texts IDS_INDICATOR_CAPS plus 0, 1
// and 2 only for the keys last seen as on.
void CMainFrame::SetIndicators()
{
    if (m_pStatusBar == nullptr)
        return;
    m_pStatusBar->SetStatusText(ToWx(LoadResString(IDS_IDLE_MESSAGE)), 0);
    for (int pane = 4; pane < kStatusPaneCount; ++pane)
        m_pStatusBar->SetStatusText(m_arrLockState[static_cast<size_t>(pane - 4)]
                                        ? ToWx(LoadResString(IDS_INDICATOR_CAPS + static_cast<uint32_t>(pane - 4)))
                                        : wxString(),
                                    pane);
}

// Runs on every idle event, and Skip lets other idle handlers run as well. The menu texts are
// refreshed on each pass, while the lock-key panes are rewritten only when one of the three key
// states differs from the stored ones.
void CMainFrame::OnIdleIndicators(wxIdleEvent& event)
{
    event.Skip();
    RefreshMenuBarTexts();
    const std::array<bool, 3> state{wxGetKeyState(WXK_CAPITAL), wxGetKeyState(WXK_NUMLOCK),
                                    wxGetKeyState(WXK_SCROLL)};
    if (state != m_arrLockState) {
        m_arrLockState = state;
        for (int pane = 4; pane < kStatusPaneCount; ++pane)
            m_pStatusBar->SetStatusText(
                state[static_cast<size_t>(pane - 4)]
                    ? ToWx(LoadResString(IDS_INDICATOR_CAPS + static_cast<uint32_t>(pane - 4)))
                    : wxString(),
                pane);
    }
}

// ---- docking layout ----------------------------------------------------------

void CMainFrame::LoadDockingLayout(bool reset)
{
    // The stored layout is discarded when a reset is asked for, when RestoreStates is non-zero
    // (its default is 1), or when the stored version differs from this build's. Discarding deletes
    // the workspace section and writes RestoreStates 0, so with an unchanged version the next
    // start keeps its layout.
    CTarvoApp& app = theApp();
    plat::AppProfile& profile = app.Profile();
    bool discard = reset;
    if (!discard)
        discard = profile.GetProfileInt("", "RestoreStates", 1) != 0;
    if (!discard)
        discard = profile.GetProfileString("", "Version", "") != GetProgramLoader().GetAppVersionDisplayStr();
    if (discard) {
        profile.Store().DeleteKeyTree(profile.SectionKey(kWorkspaceSection));
        profile.WriteProfileInt("", "RestoreStates", 0);
    }

    // Freeze holds back repainting while the panes are moved; Thaw comes before the manager
    // update.
    Freeze();
    // On a reset every tabbed and dockable pane is docked and hidden, and each toolbar gets a
    // floating position at the client origin (or the frame position while the frame is hidden) and
    // the default size, used the next time it is floated.
    if (reset) {
        for (CQvTabbedPane* tabbed : CQvTabbedPane::AllTabbedPanes()) {
            wxAuiPaneInfo& info = m_mgr.GetPane(tabbed);
            if (info.IsOk() && info.IsFloating())
                info.Dock();
            if (info.IsOk())
                info.Hide();
        }
        wxAuiPaneInfoArray& panes = m_mgr.GetAllPanes();
        for (size_t i = 0; i < panes.GetCount(); ++i) {
            wxAuiPaneInfo& info = panes.Item(i);
            if (dynamic_cast<CQvDockablePane*>(info.window) != nullptr) {
                if (info.IsFloating())
                    info.Dock();
                info.Hide();
            }
            if (dynamic_cast<CQvToolbar*>(info.window) != nullptr)
                info.FloatingPosition(IsShown() ? ClientToScreen(wxPoint(0, 0)) : GetPosition())
                    .FloatingSize(wxDefaultSize);
        }
    }
    // The toolbars go back to their fixed rows first; DockPanes then places the panes with the
    // reset flag.
    DockToolbars();
    m_panes.DockPanes(reset);
    if (reset)
        CQvTabbedPane::SelectTabsForActiveView(CQvTabbedPane::kResetTabs | CQvTabbedPane::kSelectRemembered);

    // A saved perspective is applied over the default docking only when it was kept; false defers
    // the layout to the m_mgr.Update call below.
    if (!discard) {
        const std::string layout = profile.GetProfileString(kWorkspaceSection, kLayoutValue, "");
        if (!layout.empty())
            m_mgr.LoadPerspective(ToWx(layout), false);
    }
    Thaw();
    m_mgr.Update();
    Refresh(true);
    Update();

    // Without a reset, each toolbar's stored visibility is read and applied, and the pane mode
    // goes to 0 so the next SetPaneEditorMode always acts. A reset restores the default toolbar
    // set instead and puts the panes in mode 1 for an active ladder view, otherwise in mode 2.
    if (!reset) {
        for (int i = 0; i < kToolbarCount; ++i)
            if (CQvToolbar* toolbar = m_pToolbars[static_cast<size_t>(i)]) {
                LoadToolbarVisibility(*toolbar);
                ShowToolbar(i, toolbar->m_bVisible != 0);
            }
        m_nPaneEditorMode = 0;
    } else {
        CQvTabbedPane::SelectTabsForActiveView(CQvTabbedPane::kResetTabs | CQvTabbedPane::kSelectRemembered);
        ResetToolbarVisibility();
        for (int i = 0; i < kToolbarCount; ++i)
            if (m_pToolbars[static_cast<size_t>(i)] != nullptr)
                ShowToolbar(i, m_pToolbars[static_cast<size_t>(i)]->m_bVisible != 0);
        int kind = EDITOR_KIND_NONE;
        if (auto* child = dynamic_cast<CQvMDIChildWndEx*>(GetActiveChild()))
            kind = child->GetViewEditorKind();
        SetPaneEditorMode(kind == EDITOR_KIND_LADDER ? 1 : 2);
    }
}

// Rows are numbered in the order ToolbarDockRows gives them, and positions count only the toolbars
// that exist. With rows {0,1} and {2} and toolbar 1 missing, toolbar 0 goes to row 0, position 0
// and toolbar 2 to row 1, position 0.
void CMainFrame::DockToolbars()
{
    int row = 0;
    for (const std::vector<int>& rowToolbars : ToolbarDockRows()) {
        int position = 0;
        for (int index : rowToolbars) {
            CQvToolbar* toolbar = m_pToolbars[static_cast<size_t>(index)];
            if (toolbar == nullptr)
                continue;
            wxAuiPaneInfo& info = m_mgr.GetPane(toolbar);
            if (!info.IsOk())
                continue;
            info.Dock().Top().Layer(0).Row(row).Position(position++);
        }
        ++row;
    }
}

// Raises the frame, then shows each floating, visible pane's own frame again.
void CMainFrame::ShowInFront()
{
    Show();
    Raise();
    wxAuiPaneInfoArray& panes = m_mgr.GetAllPanes();
    // Shown again rather than only raised: a window manager keeps a window
    // mapped before its parent under it and may refuse a raise.
    for (size_t i = 0; i < panes.GetCount(); ++i)
        if (const wxAuiPaneInfo& info = panes.Item(i); info.IsFloating() && info.IsShown() && info.frame != nullptr) {
            info.frame->Hide();
            info.frame->Show();
            info.frame->Raise();
        }
}

// Writes the manager's perspective and each toolbar's visibility flag to the profile; OnClose
// first updates the flags from the live panes.
void CMainFrame::SaveDockingLayout()
{
    plat::AppProfile& profile = theApp().Profile();
    profile.WriteProfileString(kWorkspaceSection, kLayoutValue, FromWx(m_mgr.SavePerspective()));
    for (CQvToolbar* toolbar : m_pToolbars)
        if (toolbar != nullptr)
            SaveToolbarVisibility(*toolbar);
}

// The current flag is kept unless the toolbar section holds a value named by the toolbar's number;
// that stored integer then replaces it.
void CMainFrame::LoadToolbarVisibility(CQvToolbar& toolbar)
{
    plat::AppProfile& profile = theApp().Profile();
    const std::string key = profile.SectionKey(kToolbarSection);
    const std::string name = std::to_string(toolbar.m_nNumber);
    if (!profile.Store().KeyExists(key) || !profile.Store().HasValue(key, name))
        return;
    toolbar.m_bVisible = profile.Store().GetInt(key, name, toolbar.m_bVisible);
}

void CMainFrame::SaveToolbarVisibility(const CQvToolbar& toolbar)
{
    theApp().Profile().WriteProfileInt(kToolbarSection, std::to_string(toolbar.m_nNumber), toolbar.m_bVisible);
}

// Leaves the m_bVisible flag as it is and changes only the pane's shown state, which Update
// applies at once.
void CMainFrame::ShowToolbar(int index, bool show)
{
    CQvToolbar* toolbar = m_pToolbars[static_cast<size_t>(index)];
    if (toolbar == nullptr)
        return;
    wxAuiPaneInfo& info = m_mgr.GetPane(toolbar);
    if (!info.IsOk())
        return;
    // A toolbar the product lacks stays hidden whatever is stored.
    info.Show(show && !toolbar->IsLackedByProduct());
    m_mgr.Update();
}

bool CMainFrame::IsToolbarShown(int index) const
{
    CQvToolbar* toolbar = m_pToolbars[static_cast<size_t>(index)];
    if (toolbar == nullptr)
        return false;
    // GetPane is a non-const member of wxAuiManager, hence the const_cast; its result is only read
    // here.
    const wxAuiPaneInfo& info = const_cast<wxAuiManager&>(m_mgr).GetPane(toolbar);
    return info.IsOk() && info.IsShown();
}

void CMainFrame::ToggleToolbar(uint32_t command)
{
    // A toggle command's offset from ID_TOOLBAR_TOGGLE_FIRST is the toolbar index, so the first
    // toggle id is toolbar 0; the flag flips and the pane follows it.
    const int index = static_cast<int>(command - ID_TOOLBAR_TOGGLE_FIRST);
    CQvToolbar* toolbar = m_pToolbars[static_cast<size_t>(index)];
    if (toolbar == nullptr)
        return;
    toolbar->m_bVisible = toolbar->m_bVisible != 0 ? 0 : 1;
    ShowToolbar(index, toolbar->m_bVisible != 0);
}

void CMainFrame::UpdateToolbarToggle(CCmdUI& ui)
{
    const int index = static_cast<int>(ui.id - ID_TOOLBAR_TOGGLE_FIRST);
    CQvToolbar* toolbar = m_pToolbars[static_cast<size_t>(index)];
    if (toolbar == nullptr) {
        ui.Enable(false);
        return;
    }
    // The flag is synced to the pane's real shown state, so a toolbar closed through its own pane
    // button is checked as hidden.
    toolbar->m_bVisible = IsToolbarShown(index) ? 1 : 0;
    ui.SetCheck(toolbar->m_bVisible != 0);
}

// Only the first kSelectableToolbarCount toolbars are offered; a missing toolbar shows as 0, and
// changes apply only when the dialog ends with OK.
void CMainFrame::OnEditMultipleToolbars()
{
    CLadToolbarSelectionDlg dialog(this);
    std::array<int32_t, kSelectableToolbarCount> values{};
    for (int i = 0; i < kSelectableToolbarCount; ++i)
        values[static_cast<size_t>(i)] = m_pToolbars[static_cast<size_t>(i)] != nullptr
                                             ? m_pToolbars[static_cast<size_t>(i)]->m_bVisible
                                             : 0;
    dialog.SetValues(values);
    if (dialog.DoModal() == plat::IDOK)
        ApplyToolbarSelection(dialog.Values());
}

// Missing toolbars are passed over; any non-zero value counts as visible.
void CMainFrame::ApplyToolbarSelection(const std::array<int32_t, kSelectableToolbarCount>& values)
{
    for (int i = 0; i < kSelectableToolbarCount; ++i) {
        CQvToolbar* toolbar = m_pToolbars[static_cast<size_t>(i)];
        if (toolbar == nullptr)
            continue;
        toolbar->m_bVisible = values[static_cast<size_t>(i)] != 0 ? 1 : 0;
        ShowToolbar(i, toolbar->m_bVisible != 0);
    }
}

// ---- status bar, panes, language ----------------------------------------------

void CMainFrame::SetStatusIcon(int icon)
{
    // Reloaded only when it changes.
    if (icon == m_nStatusIcon || m_pStatusBar == nullptr)
        return;
    m_nStatusIcon = icon;
    // The bitmap control is created once, as a child of the status bar, and reused after that.
    if (m_pStatusIcon == nullptr)
        m_pStatusIcon = new wxStaticBitmap(m_pStatusBar, wxID_ANY, wxNullBitmap);
    // Icon 0 hides the control and draws nothing.
    if (icon == 0) {
        m_pStatusIcon->Hide();
        return;
    }
    // Draws a 16 by 16 filled circle: green for kIconPlcStarted, red for any other non-zero icon.
    plat::ImageCanvas canvas(16, 16, true);
    canvas.SetAntialias(true);
    canvas.SelectPen(plat::Pen{plat::PenStyle::Solid, 1, plat::RGB(30, 30, 30)});
    canvas.SelectBrush(plat::Brush::SolidColor(icon == kIconPlcStarted ? plat::RGB(30, 170, 60)
                                                                        : plat::RGB(200, 40, 40)));
    canvas.Ellipse(2, 2, 14, 14);
    m_pStatusIcon->SetBitmap(ImageToBitmap(canvas.ToImage()));
    // Placed inside pane 2, 20 pixels back from the field's right edge and centred vertically: a
    // field at x 310, 150 wide and 20 high puts it at x 440, 2 pixels below the field's top.
    wxRect field;
    m_pStatusBar->GetFieldRect(2, field);
    m_pStatusIcon->SetSize(field.x + field.width - 20, field.y + (field.height - 16) / 2, 16, 16);
    m_pStatusIcon->Show();
}

void CMainFrame::UpdateStatusBar()
{
    // The online manager's refresh after a mode change or an online command ends
    // here too; the navigator follows once the toolbars show the new state.
    const auto refreshNavigator = [this] {
        if (m_panes.m_wndNavigator.GetHandle() && m_panes.m_dlgNavigator.GetHandle()) {
            m_panes.m_dlgNavigator.UpdateOnlineItemTexts(true);
            m_panes.m_dlgNavigator.RefreshStatusArea();
        }
    };
    // Without a status bar only the navigator is refreshed.
    if (m_pStatusBar == nullptr) {
        refreshNavigator();
        return;
    }
    // Pane 2 shows the PLC run state only while online. Pane 3 is built from the project mode and
    // the online mode: online edit with online mode 2 gives "ON-LINE - DEBUG Mode" followed by the
    // local time, and offline gives "OFF-LINE Mode".
    const FrameOnlineState online = OnlineState();
    if (online.onlineMode != 0)
        m_pStatusBar->SetStatusText(online.plcRunning ? "PLC STARTED" : "PLC STOPPED", 2);
    else
        m_pStatusBar->SetStatusText(wxString(), 2);
    SetStatusIcon(online.onlineMode != 0 ? (online.plcRunning ? kIconPlcStarted : kIconPlcStopped) : 0);

    std::string mode = "OFF-LINE";
    if (theApp().m_nProjectMode == PROJECT_MODE_ONLINE_EDIT) {
        mode = "ON-LINE";
        if (online.onlineMode == 1)
            mode += " - MONITOR";
        else if (online.onlineMode == 2)
            mode += " - DEBUG";
    }
    mode += " Mode";
    if (online.onlineMode != 0) {
        char buffer[32];
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        // localtime_r fills the caller's own struct instead of a shared static one.
        localtime_r(&now, &local);
        std::strftime(buffer, sizeof buffer, "  %H:%M:%S", &local);
        mode += buffer;
    }
    m_pStatusBar->SetStatusText(ToWx(mode), 3);

    // Every toolbar redraws its state pictures from the same snapshot.
    ToolbarOnlineState state;
    state.onlineEdit = theApp().m_nProjectMode == PROJECT_MODE_ONLINE_EDIT;
    state.onlineMode = online.onlineMode;
    state.outputsDisabled = online.outputsDisabled;
    state.comMode = g_nComMode;
    for (CQvToolbar* toolbar : m_pToolbars)
        if (toolbar != nullptr)
            toolbar->UpdateStateImages(state);
    refreshNavigator();
}

void CMainFrame::OnActiveChildChanged()
{
    // An active window that is not a CQvMDIChildWndEx, or no active window, counts as no view.
    int kind = EDITOR_KIND_NONE;
    if (auto* child = dynamic_cast<CQvMDIChildWndEx*>(GetActiveChild()))
        kind = child->GetViewEditorKind();
    // Screen and no view share one pane mode, so the panes are told in any case.
    if (kind == EDITOR_KIND_LADDER ? m_nPaneEditorMode != 1 : m_nPaneEditorMode != 2)
        SetPaneEditorMode(kind == EDITOR_KIND_LADDER ? 1 : 2);
    else
        m_panes.OnEditorKindChanged();
}

// Does nothing when the mode is unchanged; ResetToolbarVisibility and LoadDockingLayout set it to
// 0 so the following call is never skipped.
void CMainFrame::SetPaneEditorMode(int32_t mode)
{
    if (mode == m_nPaneEditorMode)
        return;
    m_nPaneEditorMode = mode;
    m_panes.OnEditorKindChanged();
}

// Spanish needs the language resources. If they cannot be loaded the user is told, the global goes
// back to English and the menus are left as they were; otherwise the resources are switched, the
// menus rebuilt and the status texts reloaded.
void CMainFrame::ApplyProgramLanguage()
{
    if (g_nProgramLanguage == PROGRAM_LANGUAGE_SPANISH && !LanguageResourcesLoaded()) {
        if (!LoadLanguageResources()) {
            theApp().AppMessageBox("Unable to load Tarvo_Res.dll. Setting language option back to English.",
                                   plat::MB_OK, 0);
            g_nProgramLanguage = PROGRAM_LANGUAGE_ENGLISH;
            return;
        }
    }
    UseLanguageResources(g_nProgramLanguage == PROGRAM_LANGUAGE_SPANISH);
    ReloadMenus();
    SetIndicators();
    if (m_pStatusBar != nullptr) {
        m_pStatusBar->SetStatusText(ToWx(LoadResString(IDS_IDLE_MESSAGE)), 0);
        m_pStatusBar->Refresh();
    }
}

// A copy that is already running counts as success, so repeating the command does not start a
// second process.
bool CMainFrame::LaunchSymbolLibrary()
{
    if (SymbolLibraryRunning())
        return true;
    const std::string& path = g_strSymbolProgramPath;
    std::error_code error;
    if (path.empty() || !std::filesystem::exists(path, error)) {
        theApp().AppMessageBoxFormat(IDS_SYMBOL_NOT_FOUND, plat::MB_OK | plat::MB_ICONEXCLAMATION);
        return false;
    }
    // Started by its path alone: no shell, so the path is never parsed as a command.
    const char* argv[] = {path.c_str(), nullptr};
    // With an argument array and wxEXEC_ASYNC, wxExecute returns the new process id, or 0 when it
    // fails.
    const long pid = wxExecute(argv, wxEXEC_ASYNC);
    if (pid <= 0) {
        theApp().AppMessageBoxFormat(IDS_SYMBOL_INVALID_EXE, plat::MB_OK | plat::MB_ICONEXCLAMATION);
        return false;
    }
    g_nSymbolProgramPid = pid;
    return true;
}

// ---- menus -------------------------------------------------------------------

wxMenu* CMainFrame::BuildMenu(const std::vector<CMenuItem>& items) const
{
    // Builds wx menus from the definitions recursively; each submenu is owned by the menu it is
    // appended to.
    auto* menu = new wxMenu;
    for (const CMenuItem& item : items) {
        if (item.IsSeparator()) {
            menu->AppendSeparator();
        } else if (item.IsPopup()) {
            menu->AppendSubMenu(BuildMenu(item.items), ToWx(item.text));
        } else {
            // Toolbar toggles, tag-name-as-address and the status-bar item are check items and get
            // no picture; other items take the tree icon, or else the toolbar picture when a
            // toolbar carries the command.
            const bool checkable = (item.id >= ID_TOOLBAR_TOGGLE_FIRST && item.id <= ID_TOOLBAR_TOGGLE_LAST)
                                   || item.id == ID_TAGNAME_AS_ADDRESS || item.id == ID_VIEW_STATUS_BAR;
            auto* entry = new wxMenuItem(menu, CommandToWindowId(item.id), ToWx(item.text),
                                         ToWx(CommandToolTip(item.id)), checkable ? wxITEM_CHECK : wxITEM_NORMAL);
            if (!checkable) {
                const wxBitmap icon = GetTreeCommandIcon(item.id);
                if (icon.IsOk())
                    entry->SetBitmap(icon);
                else if (FindToolbarImage(item.id))
                    entry->SetBitmap(CommandBitmap(item.id));
            }
            menu->Append(entry);
        }
    }
    return menu;
}

wxMenuBar* CMainFrame::BuildMenuBar(const CMenuDef& menu) const
{
    // Only popups at the top level become menus; plain top-level items are left out.
    auto* bar = new wxMenuBar;
    for (const CMenuItem& item : menu.items)
        if (item.IsPopup())
            bar->Append(BuildMenu(item.items), ToWx(item.text));
    return bar;
}

void CMainFrame::ShowMenuBar(const CMenuDef& menu)
{
    // The text-item cache refers to the old bar, so it is cleared to make RefreshMenuBarTexts scan
    // again; the old bar is deleted only after the new one is set.
    m_pTextsMenuBar = nullptr;
    wxMenuBar* old = GetMenuBar();
    SetMenuBar(BuildMenuBar(menu));
    delete old;
}

void CMainFrame::ReloadMenus()
{
    m_defaultMenu = *LoadMenuResource(IDR_NO_DOCUMENT_MENU);
    m_screenMenu = *LoadMenuResource(IDR_SCREEN_MENU);
    // The bar follows the active child: a CChildFrame gets the screen menu and anything else the
    // default one, and m_bShowingDefaultMenu records which.
    const bool screenActive = dynamic_cast<CChildFrame*>(GetActiveChild()) != nullptr;
    m_bShowingDefaultMenu = !screenActive;
    ShowMenuBar(screenActive ? m_screenMenu : m_defaultMenu);
    GiveScreenFramesTheScreenMenu();
}

void CMainFrame::HandleMenus(bool builtInPlc)
{
    // The loader edits both definitions and the toolbars for the product. I/O configuration is
    // then always removed, the listed ladder and monitor commands are removed when there is no
    // built-in PLC, and the current bar is rebuilt.
    ReloadMenus();
    const CProgramLoader& loader = GetProgramLoader();
    loader.HandleMenus(m_defaultMenu);
    loader.HandleMenus(m_screenMenu);
    HandleToolbarsForProduct();
    std::vector<uint32_t> removed{ID_IO_CONFIGURATION};
    if (!builtInPlc)
        removed.insert(removed.end(), {ID_COPY_RUNGS, ID_CREATE_OEM_PACKAGE, ID_GOTO_RUNG, ID_SWITCH_TO_LADDER,
                                       ID_MONITOR_MODE, ID_MONITOR_ELEMENT, ID_MONITOR_RUNG,
                                       ID_UPGRADE_ANALOG_FIRMWARE});
    for (uint32_t id : removed) {
        RemoveMenuCommand(m_defaultMenu.items, id);
        RemoveMenuCommand(m_screenMenu.items, id);
    }
    ShowMenuBar(m_bShowingDefaultMenu ? m_defaultMenu : m_screenMenu);
    GiveScreenFramesTheScreenMenu();
}

void CMainFrame::GiveScreenFramesTheScreenMenu()
{
    // Each screen child frame gets its own menu bar, freshly built from the screen definition.
    m_pTextsMenuBar = nullptr;
    if (wxAuiNotebook* notebook = GetNotebook())
        for (size_t i = 0; i < notebook->GetPageCount(); ++i)
            if (auto* child = dynamic_cast<CChildFrame*>(notebook->GetPage(i)))
                child->SetMenuBar(BuildMenuBar(m_screenMenu));
}

void CMainFrame::HandleToolbarsForProduct()
{
    // The loader takes base-class pointers, so the toolbar array is copied, with null for each
    // missing toolbar.
    std::array<CQvMFCToolbar*, kToolbarCount> toolbars{};
    for (size_t i = 0; i < toolbars.size(); ++i)
        toolbars[i] = m_pToolbars[i];
    GetProgramLoader().HandleToolbars(toolbars.data(), kToolbarCount);
}

bool CMainFrame::MergeSubMenuFromResource(CMenuDef* dest, uint32_t menuId, const std::string& popupName)
{
    if (dest == nullptr)
        return false;
    // Only the low 16 bits of menuId name the resource. The popup is matched by name regardless of
    // case, and after the merge empty popups and runs of separators are removed; the result is
    // false when dest is null, the resource is missing or no popup matches.
    const std::optional<CMenuDef> source = LoadMenuResource(menuId & 0xFFFFu);
    if (!source)
        return false;
    for (const CMenuItem& item : source->items) {
        if (!item.IsPopup() || wxString(ToWx(item.text)).CmpNoCase(ToWx(popupName)) != 0)
            continue;
        const bool merged = MergeMenu(&dest->items, &item.items, false);
        GetProgramLoader().Remove_EmptyPopUpMenus_ContinuousSeperators(*dest);
        return merged;
    }
    return false;
}

bool CMainFrame::MergeMenu(std::vector<CMenuItem>* dest, const std::vector<CMenuItem>* src, bool topLevel)
{
    // A null pointer or a failed nested merge gives false, and an empty source gives true with no
    // change.
    if (dest == nullptr || src == nullptr)
        return false;
    if (src->empty())
        return true;
    // Below the top level, a separator divides the new items from any that were already there.
    if (!topLevel && !dest->empty())
        dest->push_back(CMenuItem::Separator());
    for (const CMenuItem& item : *src) {
        if (item.IsPopup()) {
            // At the top level, a popup merges into a popup of dest with the same name, mnemonics
            // ignored; otherwise it is inserted before Window, ? or Help, or appended when there
            // is none of them.
            if (topLevel) {
                const std::string name = MenuTextWithoutMnemonic(item.text);
                auto match = std::find_if(dest->begin(), dest->end(), [&](const CMenuItem& d) {
                    return d.IsPopup() && MenuTextWithoutMnemonic(d.text) == name;
                });
                if (match != dest->end()) {
                    if (!MergeMenu(&match->items, &item.items, false))
                        return false;
                    continue;
                }
                CMenuItem popup = CMenuItem::Popup(item.text, {});
                if (!MergeMenu(&popup.items, &item.items, false))
                    return false;
                auto before = std::find_if(dest->begin(), dest->end(), [](const CMenuItem& d) {
                    const std::string text = MenuTextWithoutMnemonic(d.text);
                    return text == "Window" || text == "?" || text == "Help";
                });
                dest->insert(before, std::move(popup));
                continue;
            }
            // Below the top level, popups are copied whole as new entries and never matched by
            // name.
            CMenuItem popup = CMenuItem::Popup(item.text, {});
            if (!MergeMenu(&popup.items, &item.items, false))
                return false;
            dest->push_back(std::move(popup));
            continue;
        }
        // The online manager decides which commands a context menu offers;
        // until it is built every command is accepted.
        dest->push_back(item);
    }
    return true;
}

// Sends an update-UI event to target for every command item, recursing into submenus, and applies
// only the parts the handler set; a check state is applied only to checkable items.
void CMainFrame::UpdateMenuCommandUI(wxEvtHandler* target, wxMenu* menu)
{
    if (menu == nullptr)
        return;
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSubMenu()) {
            UpdateMenuCommandUI(target, item->GetSubMenu());
            continue;
        }
        if (item->GetId() == 0 || item->IsSeparator())
            continue;
        wxUpdateUIEvent event(item->GetId());
        event.SetEventObject(menu);
        if (target != nullptr && target->ProcessEvent(event)) {
            if (event.GetSetEnabled())
                item->Enable(event.GetEnabled());
            if (event.GetSetChecked() && item->IsCheckable())
                item->Check(event.GetChecked());
            if (event.GetSetText())
                item->SetItemLabel(event.GetText());
        }
    }
}

void CMainFrame::RefreshMenuBarTexts()
{
    // A text changed only as its menu opens is cut to the width the toolkit
    // gave the menu with the old text.
    wxMenuBar* bar = GetMenuBar();
    if (bar == nullptr)
        return;
    // Scans again only when the menu bar object has changed, collecting the items whose command
    // state sets a text. Every pass then relabels those whose shown label, mnemonics and
    // accelerators left out, differs from the handler's text.
    if (bar != m_pTextsMenuBar) {
        m_pTextsMenuBar = bar;
        m_arrTextItemIds.clear();
        std::function<void(wxMenu*)> collect = [&](wxMenu* menu) {
            for (wxMenuItem* item : menu->GetMenuItems()) {
                if (item->IsSubMenu())
                    collect(item->GetSubMenu());
                else if (item->GetId() != 0 && !item->IsSeparator()
                         && QueryCommandState(WindowIdToCommand(item->GetId())).text)
                    m_arrTextItemIds.push_back(item->GetId());
            }
        };
        for (size_t i = 0; i < bar->GetMenuCount(); ++i)
            collect(bar->GetMenu(i));
    }
    for (const int id : m_arrTextItemIds) {
        const CCmdUI ui = QueryCommandState(WindowIdToCommand(id));
        wxMenuItem* item = bar->FindItem(id);
        if (item != nullptr && ui.text && item->GetItemLabelText() != wxMenuItem::GetLabelText(ToWx(*ui.text)))
            item->SetItemLabel(ToWx(*ui.text));
    }
}

// ---- command icons -----------------------------------------------------------

bool CMainFrame::FindToolbarImage(uint32_t command) const
{
    // Command 0 never matches a toolbar.
    if (command == 0)
        return false;
    for (CQvToolbar* toolbar : m_pToolbars)
        if (toolbar != nullptr && toolbar->HasCommand(command))
            return true;
    return false;
}

wxBitmap CMainFrame::GetTreeCommandIcon(uint32_t command) const
{
    // Only commands with a built-in icon get a picture here; all others get a null bitmap.
    if (!FindBuiltInIcon(command))
        return wxNullBitmap;
    const auto image = CommandIconFor(command, false, {});
    return image ? ImageToBitmap(*image) : wxNullBitmap;
}

bool CMainFrame::LoadCommandIcon(uint32_t command, bool fallBackToAppIcon, int)
{
    // Tries the tree icon, then the toolbar picture, then the application icon when
    // fallBackToAppIcon is set; the result goes into slot 0, which is added if the list is empty.
    wxBitmap bitmap = GetTreeCommandIcon(command);
    if (!bitmap.IsOk() && FindToolbarImage(command))
        bitmap = CommandBitmap(command);
    if (!bitmap.IsOk() && fallBackToAppIcon)
        bitmap = ImageToBitmap(DrawApplicationIcon(kCommandIconSize));
    if (!bitmap.IsOk())
        return false;
    if (m_imlCommandIcon.GetImageCount() == 0)
        m_imlCommandIcon.Add(bitmap);
    else
        m_imlCommandIcon.Replace(0, bitmap);
    return true;
}

bool CMainFrame::SetWindowCommandIcon(wxTopLevelWindow* window, uint32_t command)
{
    // Null windows, windows being deleted and commands without a picture all give false.
    if (window == nullptr || window->IsBeingDeleted() || !LoadCommandIcon(command, false, 0))
        return false;
    wxIcon icon;
    icon.CopyFromBitmap(m_imlCommandIcon.GetBitmap(0));
    window->SetIcon(icon);
    return true;
}

// ---- commands ------------------------------------------------------------------

void CMainFrame::RegisterFrameCommands()
{
    // Runs from the constructor, before any window exists; each Register binds a command id to its
    // handler and, where given, its update handler.
    CCommandRouter& r = m_router;
    RegisterProjectCommands(r);
    RegisterCopyRungsCommand(r);
    RegisterUsbLoaderCommands(r);
    // One handler serves every toggle id, and the id tells it which toolbar to switch.
    r.RegisterRange(
        ID_TOOLBAR_TOGGLE_FIRST, ID_TOOLBAR_TOGGLE_LAST, [this](uint32_t id) { ToggleToolbar(id); },
        [this](CCmdUI& ui) { UpdateToolbarToggle(ui); });
    r.Register(ID_EDIT_MULTIPLE_TOOLBARS, [this](uint32_t) { OnEditMultipleToolbars(); });
    r.Register(ID_RESTORE_TOOLBARS, [this](uint32_t) { LoadDockingLayout(true); });
    r.Register(ID_APP_EXIT, [this](uint32_t) { Close(); });
    r.Register(
        ID_VIEW_STATUS_BAR,
        [this](uint32_t) {
            if (m_pStatusBar != nullptr) {
                // SendSizeEvent lays out the frame again, so the client area takes or gives back
                // the bar's space.
                m_pStatusBar->Show(!m_pStatusBar->IsShown());
                SendSizeEvent();
            }
        },
        [this](CCmdUI& ui) { ui.SetCheck(m_pStatusBar != nullptr && m_pStatusBar->IsShown()); });
    r.Register(
        ID_TAGNAME_AS_ADDRESS, [](uint32_t) { g_bTagNameAsAddress = !g_bTagNameAsAddress; },
        [](CCmdUI& ui) { ui.SetCheck(g_bTagNameAsAddress); });
    r.Register(
        ID_SHOW_ABBREVIATED_TAGS, [](uint32_t) { g_bLongTagNames = !g_bLongTagNames; },
        [](CCmdUI& ui) { ui.SetText(g_bLongTagNames ? "Show  Abbreviated Tag Names" : "Show full Tag Names"); });
    r.Register(ID_DEFAULT_TAG_DATATYPE, [this](uint32_t) { CTagDefaultDatatypeDlg(this).DoModal(); });
    r.Register(ID_APP_ABOUT, [this](uint32_t) { CAboutDlg(this).DoModal(); });
    // Window menu: the document windows close as their close boxes do, each
    // offering its unsaved changes; Close All stops at the first that stays.
    const auto documentWindows = [this] {
        // Collects the notebook pages that are CQvMDIChildWndEx document windows.
        std::vector<wxWindow*> windows;
        if (wxAuiNotebook* notebook = GetNotebook())
            for (size_t i = 0; i < notebook->GetPageCount(); ++i)
                if (auto* child = dynamic_cast<CQvMDIChildWndEx*>(notebook->GetPage(i)))
                    windows.push_back(child);
        return windows;
    };
    r.Register(
        ID_WINDOW_CLOSE,
        [this](uint32_t) {
            if (wxWindow* child = dynamic_cast<CQvMDIChildWndEx*>(GetActiveChild()))
                child->Close();
        },
        [this](CCmdUI& ui) { ui.Enable(dynamic_cast<CQvMDIChildWndEx*>(GetActiveChild()) != nullptr); });
    r.Register(
        ID_WINDOW_CLOSE_ALL,
        [documentWindows](uint32_t) {
            for (wxWindow* child : documentWindows())
                if (!child->Close())
                    return;
        },
        [documentWindows](CCmdUI& ui) { ui.Enable(!documentWindows().empty()); });
    // Tag Database (its dialog works on a copy of the project tag list).
    r.Register(32923, [this](uint32_t) { RunTagDatabaseCommand(this); }, [](CCmdUI& ui) { ui.Enable(g_bProjectOpen); });
    r.Register(33601, [this](uint32_t) { RunLadderMessageDatabaseCommand(this); }, [](CCmdUI& ui) { ui.Enable(g_bProjectOpen); });
    r.Register(ID_ADDRESS_SUGGESTION, [this](uint32_t) { CAddrSuggestionDlg(this).DoModal(); });
    r.Register(33716, [](uint32_t) { GetMqttConfiguration().EditSetup(); }, [](CCmdUI& ui) { ui.Enable(g_bProjectOpen); });
    r.Register(32870, [this](uint32_t) { RunMessageDatabaseCommand(this); },
               [](CCmdUI& ui) { ui.Enable(g_bProjectOpen && !IsOnline()); });
    r.Register(33717, [](uint32_t) { theEipConfiguration.EditAdapterSetup(); }, [](CCmdUI& ui) { ui.Enable(g_bProjectOpen); });
    r.Register(33734, [](uint32_t) { theEipConfiguration.EditScannerSetup(); }, [](CCmdUI& ui) { ui.Enable(g_bProjectOpen); });
    r.Register(33719, [](uint32_t) { theSparkPlugConfiguration.RunSetupSheet(); }, [](CCmdUI& ui) { ui.Enable(g_bProjectOpen); });
    r.Register(32871, [this](uint32_t) { RunAlarmDatabaseCommand(this, [] { theApp().RebuildNavigator(); }); },
               [](CCmdUI& ui) { ui.Enable(g_bProjectOpen); });
    // Setup > Export / Import Tags, Alarms, Messages: each runs its job in the job dialog.
    for (uint32_t command : {32980u, 33017u, 33046u, 33044u, 33049u, 33048u, 32979u, 33018u, 33069u, 33067u, 33058u,
                             33059u})
        r.Register(
            command,
            [this](uint32_t id) { RunImportExportCommand(this, id, [] { theApp().RebuildNavigator(); }); },
            [](CCmdUI& ui) { ui.Enable(g_bProjectOpen && !IsOnline()); });
    r.Register(33063, [this](uint32_t) {
        RunSelectEditingLanguage(this, [] { theApp().InvalidateAllViews(); }, [] { theApp().RebuildNavigator(); });
    });
    // The project is marked modified only when the dialog ends with OK and has merged tags.
    r.Register(
        CReadQvTagsDlg::kCommandId,
        [this](uint32_t) {
            CReadQvTagsDlg dialog(this);
            if (dialog.DoModal() == plat::IDOK && dialog.TagsMerged())
                SetProjectModified();
        },
        [](CCmdUI& ui) { ui.Enable(g_bProjectOpen && !IsOnline()); });
    // All three help commands open the same help display.
    for (uint32_t help : {ID_HELP_FINDER, ID_HELP, ID_CONTEXT_HELP})
        r.Register(help, [](uint32_t) { CStrivel().DisplayHelp(nullptr); });
    // The device dialogs: transfer, connection, status and maintenance.
    RegisterCommDialogCommands(
        [&r](uint32_t id, std::function<void()> action) { r.Register(id, [action](uint32_t) { action(); }); }, this);
}

// Returns whether the router had a handler for the command.
bool CMainFrame::RouteCommand(uint32_t command) { return m_router.OnCommand(command); }

// Runs the command's update handler on a fresh CCmdUI; any field the handler does not set keeps
// its default.
CCmdUI CMainFrame::QueryCommandState(uint32_t command)
{
    CCmdUI ui;
    ui.id = command;
    m_router.OnUpdate(ui);
    return ui;
}

// An update handler decides first. Without one the command is simply routed; a known command that
// still finds no handler gets an information box, and anything else is passed on to wx.
void CMainFrame::OnCommandEvent(wxCommandEvent& event)
{
    const uint32_t command = WindowIdToCommand(event.GetId());
    // As the class library does: a command that is disabled now (a project
    // navigator item posts its command unasked) is not run.
    CCmdUI ui;
    ui.id = command;
    if (m_router.OnUpdate(ui)) {
        if (ui.enabled)
            RouteCommand(command);
        return;
    }
    if (RouteCommand(command))
        return;
    // One of the program's own commands that nothing carries in this build:
    // said, not swallowed.
    if (FindCommand(command) != nullptr) {
        theApp().AppMessageBox(CommandNotAvailableText(command), plat::MB_ICONINFORMATION);
        return;
    }
    event.Skip();
}

void CMainFrame::OnUpdateUI(wxUpdateUIEvent& event)
{
    // Ids in the ladder-screen range are answered even when no handler is registered for them.
    const uint32_t command = WindowIdToCommand(event.GetId());
    // Only the program's own commands: wx's windows send theirs as well.
    if (FindCommand(command) == nullptr && !m_router.IsHandled(command)
        && !(command >= ID_LADDER_SCREEN_FIRST && command <= ID_LADDER_SCREEN_LAST)) {
        event.Skip();
        return;
    }
    const CCmdUI ui = QueryCommandState(command);
    event.Enable(ui.enabled);
    // The check state and the text are set only when the handler gave them.
    if (ui.checked)
        event.Check(*ui.checked);
    if (ui.text)
        event.SetText(ToWx(*ui.text));
}

void CMainFrame::OnClose(wxCloseEvent& event)
{
    // The project is saved first; a refusal keeps the program running.
    if (!theApp().SaveAllModified() && event.CanVeto()) {
        event.Veto();
        return;
    }
    // The flags are synced from the live panes, so a toolbar hidden with its close button is saved
    // as hidden.
    for (size_t i = 0; i < m_pToolbars.size(); ++i)
        if (CQvToolbar* toolbar = m_pToolbars[i])
            toolbar->m_bVisible = IsToolbarShown(static_cast<int>(i)) ? 1 : 0;
    SaveDockingLayout();
    // Saved while the frame can still tell its placement.
    theApp().SaveSettings();
    event.Skip();
}
