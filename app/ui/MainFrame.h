#pragma once
// The editor's one top-level window: a tabbed MDI frame whose docking
// (toolbars, panes, the document notebook in the centre) is done by a
// wxAuiManager. It owns the status bar, the nineteen toolbars, the docking
// panes, the menus and the command icons, and keeps the docking layout in
// the settings store.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <wx/aui/framemanager.h>
#include <wx/aui/tabmdi.h>
#include <wx/imaglist.h>

#include "app/ui/CommandRouter.h"
#include "app/ui/ToolbarDefs.h"
#include "app/ui/panes/MainFramePanes.h"
#include "outside/loader/MenuModel.h"

class CProjectUi;
class CQvToolbar;
class wxMenu;
class wxMenuBar;
class wxStaticBitmap;
class wxStatusBar;

/// The id of the symbol-library program's copy message; the same id asks
/// views to realise their palette.
extern uint32_t g_nVodazaDarorudMessage;
/// Set when the symbol-library program reports a copied symbol; the bitmap
/// pages read and clear it.
extern uint8_t g_bSymbolCopied;

/// What the frame shows of the online state; the online manager registers
/// its own query when it is built. Without one the program is offline.
struct FrameOnlineState {
    int32_t onlineMode = 0;  ///< 0 offline, 1 monitor, 2 debug
    bool plcRunning = false;
    bool outputsDisabled = false;
};

class CMainFrame : public wxAuiMDIParentFrame {
public:
    /// Settings sections of the docking layout (under the application key).
    static constexpr const char* kWorkspaceSection = "Workspace";
    static constexpr const char* kToolbarSection = "Workspace\\QvToolbars";
    static constexpr const char* kLayoutValue = "DockingLayout";
    static constexpr int kStatusBarId = 59393;
    static constexpr int kStatusPaneCount = 7;

    /// Builds the members; no window exists yet.
    CMainFrame();
    ~CMainFrame() override;

    /// Creates the window and everything in it (status bar, toolbars,
    /// panes, docking layout, splash); false when a step fails.
    bool LoadFrame();

    // ---- toolbars -----------------------------------------------------------
    void ResetToolbarVisibility();
    /// Docks toolbars and panes; discards the stored layout on reset, on a
    /// nonzero "RestoreStates" and on a changed "Version".
    void LoadDockingLayout(bool reset);
    /// Stores the docking layout and every toolbar's visibility.
    void SaveDockingLayout();
    [[nodiscard]] CQvToolbar* GetToolbar(int index) const { return m_pToolbars[static_cast<size_t>(index)]; }
    void ShowToolbar(int index, bool show);
    [[nodiscard]] bool IsToolbarShown(int index) const;
    void LoadToolbarVisibility(CQvToolbar& toolbar);
    void SaveToolbarVisibility(const CQvToolbar& toolbar);
    /// "Edit Multiple Toolbars...": the selection dialog, then the chosen visibility.
    void OnEditMultipleToolbars();
    /// Applies the values of the selection dialog to toolbars 0 to 16.
    void ApplyToolbarSelection(const std::array<int32_t, kSelectableToolbarCount>& values);

    // ---- status bar, panes, language -----------------------------------------
    void UpdateStatusBar();
    void SetPaneEditorMode(int32_t mode);
    /// The active child frame changed: the panes follow its editor kind.
    void OnActiveChildChanged();
    [[nodiscard]] int32_t GetPaneEditorMode() const { return m_nPaneEditorMode; }
    void ApplyProgramLanguage();
    bool LaunchSymbolLibrary();
    [[nodiscard]] wxStatusBar* GetFrameStatusBar() const { return m_pStatusBar; }
    [[nodiscard]] CMainFramePanes& Panes() { return m_panes; }
    [[nodiscard]] wxAuiManager& Manager() { return m_mgr; }
    /// Shows and raises the frame with its floating panes over it (they
    /// were shown before the frame, from the stored layout).
    void ShowInFront();
    static void SetOnlineStateQuery(std::function<FrameOnlineState()> query);

    // ---- menus and command icons --------------------------------------------
    void HandleMenus(bool builtInPlc);
    void ReloadMenus();
    /// Merges the popup of that name from a menu resource into dest.
    bool MergeSubMenuFromResource(CMenuDef* dest, uint32_t menuId, const std::string& popupName);
    static bool MergeMenu(std::vector<CMenuItem>* dest, const std::vector<CMenuItem>* src, bool topLevel);
    /// Runs the update pass for every item of a menu and its submenus against one target.
    void UpdateMenuCommandUI(wxEvtHandler* target, wxMenu* menu);
    /// Gives the menu bar's items the texts their commands' state asks for
    /// ("Switch to Monitor Mode"), ahead of a menu's opening.
    void RefreshMenuBarTexts();
    /// Puts a command's icon into m_imlCommandIcon (image 0).
    bool LoadCommandIcon(uint32_t command, bool fallBackToAppIcon, int state);
    bool SetWindowCommandIcon(wxTopLevelWindow* window, uint32_t command);
    /// The built-in icon of a command that no toolbar carries (invalid: none).
    [[nodiscard]] wxBitmap GetTreeCommandIcon(uint32_t command) const;
    [[nodiscard]] bool FindToolbarImage(uint32_t command) const;
    [[nodiscard]] wxImageList& CommandIconList() { return m_imlCommandIcon; }
    [[nodiscard]] const CMenuDef& DefaultMenu() const { return m_defaultMenu; }
    [[nodiscard]] const CMenuDef& ScreenMenu() const { return m_screenMenu; }
    /// Builds a wx menu bar from a menu definition (with item icons).
    [[nodiscard]] wxMenuBar* BuildMenuBar(const CMenuDef& menu) const;
    [[nodiscard]] wxMenu* BuildMenu(const std::vector<CMenuItem>& items) const;
    /// The menu bar a screen child frame shows (the screen document menu).
    [[nodiscard]] wxMenuBar* BuildScreenMenuBar() const { return BuildMenuBar(m_screenMenu); }
    /// The status-bar icon last set (765 PLC started, 766 stopped, 0 none).
    [[nodiscard]] int GetStatusIcon() const { return m_nStatusIcon; }

    // ---- commands -------------------------------------------------------------
    [[nodiscard]] CCommandRouter& Router() { return m_router; }
    /// Routes a command as a menu or toolbar click does; false when unhandled.
    bool RouteCommand(uint32_t command);
    /// The update state of a command (loader library first).
    [[nodiscard]] CCmdUI QueryCommandState(uint32_t command);

    /// The frame's close: ends an open download, saves ladder documents and
    /// the toolbars, then closes.
    void OnClose(wxCloseEvent& event);

private:
    bool OnCreateFrame();
    void CreateToolbars();
    void SetIndicators();
    void RegisterFrameCommands();
    void OnCommandEvent(wxCommandEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);
    void OnIdleIndicators(wxIdleEvent& event);
    void SetStatusIcon(int icon);
    void GiveScreenFramesTheScreenMenu();
    void HandleToolbarsForProduct();
    void ToggleToolbar(uint32_t command);
    void UpdateToolbarToggle(CCmdUI& ui);
    void ShowMenuBar(const CMenuDef& menu);
    void DockToolbars();
    [[nodiscard]] wxAuiPaneInfo ToolbarPaneInfo(int index, int row, int position) const;
    [[nodiscard]] FrameOnlineState OnlineState() const;

    // Declaration order is construction order: the pane objects first.
    CMainFramePanes m_panes;
    int32_t m_nPaneEditorMode = 0;
    wxStatusBar* m_pStatusBar = nullptr;
    std::array<CQvToolbar*, kToolbarCount> m_pToolbars{};
    /// Toolbar objects whose window does not exist yet; wx owns them once created.
    std::array<std::unique_ptr<CQvToolbar>, kToolbarCount> m_ownedToolbars;
    wxImageList m_imlCommandIcon;
    wxAuiManager m_mgr;
    CCommandRouter m_router;
    std::unique_ptr<CProjectUi> m_pProjectUi;
    CMenuDef m_defaultMenu;
    CMenuDef m_screenMenu;
    bool m_bShowingDefaultMenu = true;
    static constexpr int kIconPlcStarted = 765;
    static constexpr int kIconPlcStopped = 766;
    int m_nStatusIcon = 0;
    wxStaticBitmap* m_pStatusIcon = nullptr;
    std::array<bool, 3> m_arrLockState{};
    /// The menu bar whose commands with a text of their state are listed.
    wxMenuBar* m_pTextsMenuBar = nullptr;
    std::vector<int> m_arrTextItemIds;
};

/// Ends the symbol-library program this run started (at exit).
void CloseSymbolLibrary();

/// The main frame once it exists (null before and after).
[[nodiscard]] CMainFrame* GetMainFrame();
