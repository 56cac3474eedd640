#pragma once
// The pane objects the main frame holds as members: the project navigator
// dialog, the online, function-tree, screen-object list and tag list pane
// managers, and the navigator and instruction panes. Construction builds the
// objects only (no window, no setting read); the frame creates, docks and
// shows them. The contents of most panes belong to other subsystems: until
// those are built the panes exist, dock and show with their controls empty.
//
// CMainFramePanes gathers the seven objects in the frame's declaration order
// with the frame's creation and docking steps for them; the frame may hold
// it as one member, which keeps the order of construction and destruction.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/odcombo.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/combobox.h>

#include "app/ui/panes/PaneLogic.h"
#include "app/ui/panes/QvDlgToolBar.h"
#include "app/ui/panes/QvDockablePane.h"
#include "app/ui/panes/TagPanes.h"
#include "ladder/editor/LadderPalette.h"
#include "outside/loader/MenuModel.h"
#include "platform/ui/IdDialog.h"
#include "platform/ui/QvListCtrls.h"

class wxImageList;
class CTagList;

/// Control ids and sizes the frame creates its panes with.
inline constexpr uint32_t kIdNavigatorPane = 1534;
inline constexpr uint32_t kIdFuncTreeBase = 1544;  ///< the recent-projects pane is base + 2
inline constexpr uint32_t kIdOnlinePanes = 1554;
inline constexpr uint32_t kIdInstructionPane = 1584;
inline constexpr uint32_t kIdScrObjsListPane = 1594;
inline constexpr uint32_t kIdTagListPanes = 1604;
/// The filter combo boxes of the panes.
inline constexpr int kIdFilterCombo = 1029;

// ---- 1. the project navigator dialog -----------------------------------------

/// The project navigator, a child dialog from template 349 hosted in the
/// navigator pane. Its tree and status area are filled by the ladder editor.
class CTestDialog : public plat::ui::IdPage {
public:
    static constexpr int kTemplateId = 349;
    static constexpr int kIdTree = 1001;
    static constexpr int kIdStatusText = 1002;
    static constexpr int kIdStatusList = 1003;

    /// The status list of the navigator: two columns, four rows whose cells it holds.
    class CStatusListCtrl : public plat::ui::CListCtrlHelper {
    public:
        static constexpr long kRows = 4;
        /// The PLC status value (row 2, column 1): blue while the PLC runs,
        /// otherwise white and red in turn, call by call, so that it blinks.
        [[nodiscard]] wxColour OnGetCellTextColor(long row, int column) const;
        void SetCellText(long row, int column, const std::string& text);
        [[nodiscard]] std::string CellText(long row, int column) const;

        mutable bool m_bBlinkPhase = false;

    protected:
        std::string GetCellText(uint32_t itemData, long row, int column, int purpose) const override;
        /// The list draws one attribute per row: the PLC status row takes the
        /// value's colour, asked once per repaint so that the phase turns.
        wxItemAttr* OnGetItemAttr(long item) const override;
        void OnListCreated() override;

    private:
        std::array<std::array<std::string, 2>, kRows> m_cells{};
        mutable wxItemAttr m_rowAttr;
        mutable bool m_bRepainting = true;
    };

    /// What the navigator asks of the online side; an unset query asks the
    /// online manager (the online mode is CQvDockablePane::GetOnlineMode).
    struct NavigatorOnlineQueries {
        /// The project is edited online (the application's project mode).
        std::function<bool()> onlineEdit;
        std::function<bool()> plcRunning;
        std::function<bool(uint32_t command)> isCommandEnabled;
        std::function<std::string(uint32_t command)> commandText;
        /// The configured IP address of the Ethernet connection.
        std::function<std::array<uint8_t, 4>()> ipAddress;
        /// The picture a toolbar button of the command shows now (its online
        /// state); unset or empty: the command's icon.
        std::function<wxBitmap(int32_t command)> toolbarIcon;
    };
    static void SetOnlineQueries(NavigatorOnlineQueries queries);

    /// Builds the object; the window comes with Create. The frame passes no parent.
    explicit CTestDialog(wxWindow* parent = nullptr);
    /// Deletes the tree image list when there is one.
    ~CTestDialog() override;

    /// Creates the dialog window as a child of `parent` (the navigator pane).
    bool Create(wxWindow* parent);

    // ---- the project tree (filled by the ladder editor's navigator code) -----------------
    /// Node handles of m_arrNodeItems.
    enum NavigatorNode : size_t {
        NAV_ROOT = 0,
        NAV_MAIN_LOGIC = 1,
        NAV_INTERRUPT_LOGIC = 2,
        NAV_SUBROUTINES = 3,
        NAV_HARDWARE = 4,
        NAV_IO_TABLE = 5,
        NAV_IO_GRAPHICAL = 6,
        NAV_SCREENS = 7,
        NAV_ALARMS = 8,
    };
    /// Item data ids of the hardware items and the command sections.
    static constexpr int32_t kHardwareSetupId = 92001;
    static constexpr int32_t kIoGraphicalId = 92002;
    static constexpr int32_t kFirstSectionId = 92003;
    /// The main frame's graphical IO layout and the IO configuration sheet
    /// (their owners register them); the commands the items post.
    struct NavigatorActions {
        std::function<void()> showIoGraphicalLayout;
        std::function<void()> runIoConfiguration;
        std::function<void(int32_t command)> postCommand;
        std::function<bool(int32_t logicKind)> showLogic;
        /// The subroutine dialog: mode 1 rename, 2 delete, with the entry to preselect (0: none).
        std::function<void(int32_t mode, int32_t preselect)> runSubroutineDialog;
    };
    static void SetNavigatorActions(NavigatorActions actions);

    /// Full: the project's tree; otherwise an empty tree (no project).
    void RebuildNavigator(bool full);
    void ClearNavigator();
    /// The first item under the root (depth first) whose data equals; invalid when none.
    [[nodiscard]] wxTreeItemId FindItemByData(int32_t data) const;
    [[nodiscard]] int32_t ItemData(const wxTreeItemId& item) const;
    void SetSubroutineItem(const std::string& name, int32_t number);
    void RemoveSubroutineItem(int32_t number, bool all);
    /// Items whose number is in the old list take the new one at its position;
    /// a position the new list lacks leaves the item as it is.
    void RenumberSubroutineItems(const std::vector<int32_t>& oldNumbers, const std::vector<int32_t>& newNumbers);
    void RemoveIOTableItems(int32_t data, bool all);
    /// The double-click on an item: opens its logic or runs its command.
    void OnTreeDoubleClick(const wxTreeItemId& item);
    /// The right-click menu of an item (it becomes selected): adding a
    /// subroutine on Subroutine Logic, renaming and deleting on a subroutine
    /// (no deleting in the online-edit state); empty for other items.
    [[nodiscard]] CMenuDef ContextMenuFor(const wxTreeItemId& item);
    /// Commands 33483 and 33484: the subroutine dialog, preselecting the
    /// subroutine last right-clicked; the position is forgotten afterwards.
    void OnRenameSubroutine();
    void OnDeleteSubroutine();
    /// The root takes "Project Screens" in the current language.
    void RetitleRoot();
    /// The connection, online mode and PLC status under the tree in the
    /// online-edit state; outside it the status area is hidden and the tree
    /// fills the pane. Rebuilt only when the composed status text changes.
    void RefreshStatusArea();
    /// Re-captions "Enable Outputs" (false) or Go Online, Monitor Mode and
    /// Start Debug (true) as the online manager names their commands.
    void UpdateOnlineItemTexts(bool onlineItems);
    /// The online items' colours (grey unavailable, green active in the
    /// online-edit state) and their current toolbar icons.
    void OnTreeCustomDraw();
    /// Lays out the tree and, in the online-edit state, the status area in the bottom 73 pixels.
    void OnSize();
    /// Escape is swallowed so that it never closes the pane; true when handled.
    bool PreTranslateMessage(const wxKeyEvent& event);
    /// The status text as the rich-edit control receives it (RTF).
    [[nodiscard]] static std::string ComposeStatusText(const std::string& connectedTo, const std::string& mode,
                                                       const std::string& plcStatus, bool withPlcStatus);
    /// Deletes the first child with the data, or every child.
    void RemoveChildItem(const wxTreeItemId& parent, int32_t data, bool all);
    /// The subroutine item last right-clicked (position among its siblings); 0 when none.
    int32_t m_nSubroutinePosition = 0;

    wxWindow* m_pParentWnd = nullptr;
    /// The tree's image list; owned.
    wxImageList* m_pImageList = nullptr;
    wxTextCtrl m_editStatus;
    std::string m_strLastStatus;
    CStatusListCtrl m_listStatus;
    wxTreeCtrl m_tree;
    /// Tree items of the navigator's nodes, empty until it is filled.
    std::array<wxTreeItemId, 10> m_arrNodeItems{};
    /// Set when the dialog initialises; layout waits for it.
    int32_t m_bInitialised = 0;

private:
    bool InitStatusArea();
    /// The online state the online items' icons were last taken for.
    std::string m_strIconState;
};

// ---- 2. the online panes -----------------------------------------------------

class COnlinePaneWndMgr {
public:
    class COnlineBasePaneWnd : public CQvDockablePane {};
    /// Builds a pane's content (tab kinds 1 to 4, 5 the event log, 6 the
    /// unmonitored tags) with the pane as parent; the online windows register it.
    using ContentFactory = std::function<wxWindow*(CQvDockablePane& pane, int kind)>;
    static void SetContentFactory(ContentFactory factory);
    [[nodiscard]] static const ContentFactory& GetContentFactory();

    /// Breakpoints (kind 1), Local Tags (2), Monitored Tags (3), IO Tags (4).
    class COnlineTabPaneWnd : public COnlineBasePaneWnd {
    public:
        COnlineTabPaneWnd(uint8_t paneKind, uint8_t defaultTab);
        wxWindow* CreateChildWindow() override;
        /// False while offline.
        [[nodiscard]] bool IsShownForActiveView() const override;

        uint8_t m_nPaneKind;
        CQvDlgToolBar m_wndToolBar;
    };

    class COnlineEventLogPaneWnd : public COnlineBasePaneWnd {
    public:
        wxWindow* CreateChildWindow() override;
        /// False while offline, else the pane base's test.
        [[nodiscard]] bool IsShownForActiveView() const override;
    };

    /// Unmonitored Tags: its controls live in the pane itself (no hosted child).
    class COnlineAllTagsWnd : public COnlineBasePaneWnd {
    public:
        /// Builds the "Filter " label, the filter combo box and the tag
        /// list in the pane; returns null.
        wxWindow* CreateChildWindow() override;
        /// The event-log pane's test: false while offline.
        [[nodiscard]] bool IsShownForActiveView() const override;

        wxListCtrl m_listTags;
        /// Made with the pane's controls and owned by the pane window (a
        /// combo box that was never created cannot be destroyed as a member).
        wxComboBox* m_pcmbFilter = nullptr;
        wxStaticText m_stFilter;
        std::vector<CTagList*> m_arrInputTags;
        std::vector<CTagList*> m_arrOutputTags;

    private:
        void LayoutChild() override;
    };

    COnlinePaneWndMgr();
    virtual ~COnlinePaneWndMgr() = default;

    /// Creates the six panes: "Breakpoints" (firstId, right, 350 x 200),
    /// "Local Tags", "Monitored Tags", "IO Tags", "Unmonitored Tags"
    /// (firstId + 1 to + 4, right, 200 x 200) and "Event Log" (firstId + 10,
    /// bottom, 200 x 200). False when one fails.
    bool CreatePanes(wxWindow* frame, uint32_t firstId);
    /// Docks Breakpoints at the right edge, joins the others to it as tabs
    /// of one tabbed pane, then RefreshPanes(true).
    void DockPanes(bool reset);
    /// Sets the default tab (Local Tags in monitor mode, else Breakpoints)
    /// and shows or hides every pane by its IsShownForActiveView.
    void RefreshPanes(bool force);

    /// The panes in construction order: four tab panes, event log, all tags.
    [[nodiscard]] std::array<COnlineBasePaneWnd*, 6> Panes();

    COnlineTabPaneWnd m_wndBreakpoints{1, 1};
    COnlineTabPaneWnd m_wndLocalTags{2, 1};
    COnlineTabPaneWnd m_wndMonitoredTags{3, 0};
    COnlineTabPaneWnd m_wndIoTags{4, 0};
    COnlineEventLogPaneWnd m_wndEventLog;
    COnlineAllTagsWnd m_wndAllTags;
};

// ---- 3. the navigator pane -----------------------------------------------------

class CTestDlgPaneWnd : public CQvDockablePane {
public:
    CTestDlgPaneWnd() = default;
    /// The navigator dialog is the frame's member: it is handed back, not deleted.
    ~CTestDlgPaneWnd() override;

    /// The dialog this pane hosts (the frame's navigator dialog).
    void SetDialog(CTestDialog* dialog) { m_pDialog = dialog; }
    /// Creates the dialog window with the pane as parent; null when that fails.
    wxWindow* CreateChildWindow() override;
    /// The frame's navigator pane: caption "KestrinPLC", left, 250 x 200,
    /// tab colour 3, the default tab of its group, hosting `dialog`.
    bool CreatePane(wxWindow* frame, CTestDialog& dialog, uint32_t id = kIdNavigatorPane);

private:
    CTestDialog* m_pDialog = nullptr;
};

// ---- 4. the instruction pane ---------------------------------------------------

/// One catalogue of the instruction pane (0 IO modules, 1 PLC instructions):
/// groups under coloured captions, each task an entry that a click posts
/// as a command to the pane's owner.
class COpTaskPane : public wxPanel {
public:
    /// The toolbar image of a command (invalid bitmap: none); the main frame registers it.
    using IconProvider = std::function<wxBitmap(int command)>;
    static void SetIconProvider(IconProvider provider);
    /// The registered provider's image of a command; invalid without one.
    [[nodiscard]] static wxBitmap CommandIcon(int command);

    COpTaskPane() = default;

    /// Creates the window for a list and builds its tasks with the stored filter.
    bool CreateTaskPane(wxWindow* parent, int id, uint8_t listIndex);
    /// Rebuilds the groups and tasks for the filter (stored trimmed and lower-cased).
    void RebuildTasks(const std::string& filter);
    [[nodiscard]] std::string GetFilterText() const { return m_strDescription; }
    [[nodiscard]] const std::vector<CPaletteGroup>& Groups() const { return m_groups; }
    /// A click on a task: posts its command (the value in the high word) to the owner.
    void ClickTask(size_t group, size_t task);
    /// The tooltip of a task whose name its row is too narrow for; empty otherwise.
    [[nodiscard]] std::string TaskTooltip(size_t group, size_t task, int rowWidth) const;

    /// The filter the pane's list is shown with.
    std::string m_strDescription;
    std::string m_strLastToolTip;
    uint8_t m_bAlphabetical = 0;
    int32_t m_nTaskPaneIndex = 0;
    wxTreeCtrl m_tree;
    wxImageList m_imlTasks;
    std::map<int32_t, int> m_mapCommandImages;

private:
    void OnActivated(wxTreeEvent& event);
    void OnToolTip(wxTreeEvent& event);
    void FillImages(const std::vector<CPaletteRecord>& records);

    std::vector<CPaletteGroup> m_groups;
};

class COperatorPaneWnd : public CQvDockablePane {
public:
    static constexpr int kIdCategorized = 8024;
    static constexpr int kIdAlphabetical = 8025;
    static constexpr int kIdDescription = 8026;
    static constexpr uint32_t kToolBarResource = 899;
    static constexpr int kIdTaskPaneIo = 500;
    static constexpr int kIdTaskPanePlc = 501;

    COperatorPaneWnd() = default;

    /// Empty caption, right edge, 200 x 200; docks at the left and right edges only.
    bool CreatePane(wxWindow* frame, uint32_t id = kIdInstructionPane);
    /// Builds the toolbar ("Categorized", "Alphabetical"), the filter box
    /// and the two task panes in the pane. Returns null.
    wxWindow* CreateChildWindow() override;
    /// False while online.
    [[nodiscard]] bool IsShownForActiveView() const override;
    /// Shows the pane exactly when it belongs to the active view, then
    /// chooses the list for the view (RefreshPalette).
    void ShowPaneNow(bool show) override;
    /// The IO-module list for an IO layout view, the instruction list
    /// otherwise, with the caption to match; the list is not rebuilt.
    void RefreshPalette(int unused = 0);
    /// Commands 8024 and 8025: the visible list categorized or alphabetical.
    void SetAlphabetical(bool alphabetical);
    /// The filter box changed.
    void OnFilterChanged();
    [[nodiscard]] COpTaskPane& VisibleTaskPane() { return m_nShownTaskPane == 0 ? m_wndTaskPaneIo : m_wndTaskPanePlc; }

    CQvDlgToolBar m_wndToolBar;
    COpTaskPane m_wndTaskPaneIo;
    COpTaskPane m_wndTaskPanePlc;
    /// The filter box.
    wxTextCtrl m_editDescription;
    uint8_t m_nShownTaskPane = 0;
    uint8_t m_bUpdatingText = 0;

private:
    void LayoutChild() override;
    void ApplyShownTaskPane();
};

// ---- 5. the function-tree panes ------------------------------------------------

/// Tree of a function-tree pane: 0 function, 1 panel, 2 recent projects.
/// Every item shows the icon of its command; the recent-projects tree holds
/// one bold group "Recent Projects" with the projects newest first, and a
/// click on one reopens it through the Open Project command.
class CFuncTree : public wxTreeCtrl {
public:
    static constexpr int kControlId = 4;
    static constexpr int32_t kFirstGroupId = 92001;
    static constexpr int32_t kRecentProjectsGroupId = 92012;
    static constexpr uint32_t kOpenProjectCommand = 32884;
    /// The command whose icon a recent-projects entry shows.
    static constexpr int32_t kRecentEntryCommand = 1025;

    /// One item of the tree before it is inserted: groups carry ids of 92001
    /// and more, entries their data.
    struct Item {
        std::string text;
        int32_t data = 0;
    };

    /// The frame's icon of a command (invalid bitmap: none).
    using IconProvider = std::function<wxBitmap(int command)>;
    static void SetIconProvider(IconProvider provider);
    /// Posts a command to the main window (later, as a posted message does).
    static void SetCommandPoster(std::function<void(uint32_t command)> poster);
    /// The online manager's command test; without one, a command is enabled
    /// while a project is open.
    static void SetCommandEnabledQuery(std::function<bool(int32_t command)> query);

    /// The tree window of its kind in the pane, filled.
    bool Create(wxWindow* pane);
    /// Builds the items of the kind and shows them.
    void Populate();
    [[nodiscard]] std::vector<Item> BuildItems() const;

    bool LoadRecentProjects(const std::string& section, const std::string& value);
    bool SaveRecentProjects(const std::string& section, const std::string& value);
    /// Adds a project as the newest entry, stores the list and refills the
    /// tree; an empty path only refills it.
    void AddRecentProject(const std::string& path);

    /// The command an item stands for.
    [[nodiscard]] int32_t ItemCommand(const wxTreeItemId& item) const;
    /// The item's value when it is enabled; nothing for groups, missing and
    /// disabled items.
    [[nodiscard]] std::optional<int32_t> EnabledValue(const wxTreeItemId& item) const;
    /// The tip of an item: the full path of a recent-projects entry.
    [[nodiscard]] std::string ItemTip(const wxTreeItemId& item) const;
    /// A click on an item: opens it (or says the project is open already).
    void ClickItem(const wxTreeItemId& item);
    /// Greys the entries that are disabled now.
    void UpdateItemColours();
    [[nodiscard]] int32_t ItemData(const wxTreeItemId& item) const;

    uint8_t m_nKind = 0;
    /// Full project file paths, oldest first (recent-projects kind).
    std::vector<std::string> m_arrRecentProjects;

private:
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnGetToolTip(wxTreeEvent& event);

    wxImageList m_imlIcons;
    bool m_bColoursForOpenProject = false;
};

class CFuncTreePaneWnd : public CQvDockablePane {
public:
    /// Caption and tab colour of a tree kind; false for an unknown kind.
    static bool KindCaption(uint8_t kind, std::string& caption, uint8_t& tabColour);

    /// Stores the kind, sets its caption and tab colour, then creates the
    /// pane (left with a right border, 200 x 200) and its tree. False for an
    /// unknown kind (caption left empty) or when a window fails.
    bool Create(wxWindow* parent, uint32_t id, uint8_t kind);

    CFuncTree m_wndTree;

private:
    void LayoutChild() override;
};

class CFuncTreePaneWndMgr {
public:
    virtual ~CFuncTreePaneWndMgr() = default;
    /// Creates the recent-projects pane with id baseId + 2.
    bool CreateRecentPane(wxWindow* parent, uint32_t baseId = kIdFuncTreeBase);
    /// A project was opened (empty: not from disk): the recent list follows.
    void AddRecentProject(const std::string& path) { RecentPane().m_wndTree.AddRecentProject(path); }
    [[nodiscard]] CFuncTreePaneWnd& RecentPane() { return m_arrPanes[2]; }

    std::array<CFuncTreePaneWnd, 3> m_arrPanes;
};

// ---- 6. the screen-object list pane ------------------------------------------

class CScrObjListPaneCtrl : public wxListCtrl {
public:
    /// The pane's kind (0 instructions, 1 objects outside the screen, 2 overlapping objects).
    uint8_t m_nKind = 0;
    std::vector<const void*> m_arrRows;
    const void* m_pSourceList = nullptr;
};

class CLadInsListPaneCtrl : public CScrObjListPaneCtrl {
public:
    std::vector<const void*> m_arrInstructions;
    std::vector<const void*> m_arrShown;
};

/// Owner-drawn combo box of command entries: every item is 20 pixels high
/// and shows its command's 18 x 18 icon (item data = command) before its text.
class CIconComboBox : public wxOwnerDrawnComboBox {
public:
    static constexpr int kItemHeight = 20;
    /// The command icon service of the main frame (invalid bitmap: none).
    using IconProvider = std::function<wxBitmap(int command)>;
    static void SetIconProvider(IconProvider provider);

    /// Appends an entry whose item data is its command.
    int AppendCommand(const wxString& text, int command);
    [[nodiscard]] int GetCommand(unsigned int item) const;

    wxCoord OnMeasureItem(size_t item) const override;
    wxCoord OnMeasureItemWidth(size_t item) const override;
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
};

class CScrObjsListPaneWnd : public CQvDockablePane {
public:
    static constexpr int kIdList = 1653;

    /// Stores the kind and creates the pane at the bottom, 200 x 200:
    /// kind 0 "Instructions" (screen and ladder views, tab colour 1, the
    /// default tab), kind 1 "Objects Outside Screen" and 2 "Overlapping
    /// Objects" (screen views, tab colour 6). False for another kind.
    bool Create(wxWindow* parent, uint32_t id, uint8_t kind);
    [[nodiscard]] uint8_t GetPaneKind() const { return m_listObjects.m_nKind; }
    /// Empties the list (a child frame was destroyed).
    void EmptyList();
    /// Kind 0 builds the instruction list, the "Filter " label and the icon
    /// combo box in the pane, the other kinds the object list. Returns null.
    wxWindow* CreateChildWindow() override;

    CScrObjListPaneCtrl m_listObjects;
    CLadInsListPaneCtrl m_listInstructions;
    CIconComboBox m_cmbFilter;
    wxStaticText m_stFilter;

private:
    void LayoutChild() override;
};

class CScrObjsListPaneWndMgr : public CIsViewUpdated {
public:
    /// Creates the pane with kind 0.
    bool CreatePane(wxWindow* frame, uint32_t id = kIdScrObjsListPane);
    /// Docks the pane at the bottom edge, shows it at once and returns it.
    CQvDockablePane& DockPane(bool reset);
    /// Empties the pane after a child frame is destroyed.
    void EmptyPane();

    CScrObjsListPaneWnd m_wndPane;
};

// ---- 7. the tag panes: TagPanes.h ---------------------------------------------------

// ---- all of them, in the frame's order ---------------------------------------

class CMainFramePanes {
public:
    /// The frame's pane creation: navigator (hosting the navigator dialog),
    /// recent projects, online panes, instruction pane, screen-object list
    /// pane and tag panes, each with the frame as parent. False at the first
    /// that fails.
    bool CreatePanes(wxWindow* frame);
    /// The pane part of the frame's docking layout: navigator at the left
    /// (shown), online panes, instruction pane at the right, screen-object
    /// list pane, tag panes, then the recent-projects pane as a tab of the
    /// navigator without activating it.
    void DockPanes(bool reset);
    /// The editor kind changed: the instruction pane and the online panes
    /// re-evaluate whether they are shown; every other pane follows too.
    void OnEditorKindChanged();

    CTestDialog m_dlgNavigator;
    COnlinePaneWndMgr m_mgrOnline;
    CTestDlgPaneWnd m_wndNavigator;
    COperatorPaneWnd m_wndInstructions;
    CFuncTreePaneWndMgr m_mgrFuncTree;
    CScrObjsListPaneWndMgr m_mgrScrObjsList;
    CTagListPaneWndMgr m_mgrTagList;
};
