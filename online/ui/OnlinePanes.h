#pragma once
// The content of the online panes: the tag lists of the Local, Monitored, IO
// and Unmonitored Tags panes, the breakpoint list and the PLC's event log.
// Values are refreshed on the user-interface thread when the online
// manager's poll thread reports a good cycle.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <wx/panel.h>

#include "comm/PlcReadings.h"
#include "platform/ui/QvInPlaceEdit.h"

class CTagList;
class COnlineMgr;
struct COnlineMenuItem;
class CQvDlgToolBar;
class CQvDockablePane;
class wxChoice;
class wxListCtrl;

/// One event of the PLC's log as the list shows it (ParseEventLog reads them).
using OnlineEventRow = PlcEventRow;
/// Appends the rows to the file: the heading when it is shorter than 5
/// bytes, else two blank lines, then one line per event.
bool AppendEventLogFile(const std::string& path, const std::vector<OnlineEventRow>& rows);

class COnlineTabDlg;

/// A tag list of the online panes: list kind 0 Local Tags, 1 Monitored Tags,
/// 2 IO Tags, 3 Unmonitored Tags; the rows carry the tags' IDs.
class COnlineTagListCtrl : public plat::ui::CEditListCtrl {
public:
    enum : int { kColNumber = 0, kColName, kColAddress, kColDataType, kColValue };
    static constexpr uint32_t ID_FORMAT_DECIMAL = 5025;
    static constexpr uint32_t ID_FORMAT_HEX = 5026;
    static constexpr uint32_t ID_FORMAT_OCTAL = 5027;
    static constexpr uint32_t ID_MOVE_SELECTED = 5028;

    COnlineTagListCtrl(COnlineTabDlg* owner, int listKind);
    bool CreateList(wxWindow* parent, int id);

    void SetTags(const std::vector<CTagList*>& tags);
    [[nodiscard]] std::vector<CTagList*> Tags() const;
    [[nodiscard]] CTagList* TagOfRow(long row) const;
    /// Repaints the value column from the tags' online values.
    void RefreshValues();
    /// Commands 5025 to 5028 and the tag online commands 6024 to 6029.
    void OnListCommand(uint32_t id);
    /// The right-click menu (null when the list is empty).
    [[nodiscard]] wxMenu* BuildContextMenu();

    [[nodiscard]] std::string GetCellText(uint32_t itemData, long row, int column, int purpose) const override;
    /// A value typed into the value column: written (or forced) on the PLC.
    bool ApplyCellText(long row, int column, const std::string& text) override;

    int m_nListKind;
    uint32_t m_nDisplayFormat = 1;
    COnlineTabDlg* m_pOwner;

private:
    void OnRightClick(wxMouseEvent& event);
};

/// The child of a tab pane: kind 1 Breakpoints, 2 Local, 3 Monitored, 4 IO Tags.
class COnlineTabDlg : public wxPanel {
public:
    static constexpr int kIdFormatCombo = 1029;
    static constexpr int kIdFormatLabel = 1312;
    static constexpr int kIdClearForces = 1004;
    static constexpr int kIdBreakpoints = 8;

    COnlineTabDlg(wxWindow* parent, int paneKind);
    /// Follows a format chosen in the list.
    void SelectFormat(uint32_t format);
    /// "Clear All Applied Forces", after the user's yes.
    void OnClearForces();
    /// The breakpoint rows: location, state and hit counter.
    void RefreshBreakpoints();
    /// The tool bar's commands 3024 to 3045, on the selected breakpoints.
    void OnBreakpointCommand(uint32_t id);
    /// The breakpoint list's pop-up menu for its selected rows (command 0: a
    /// separator); empty outside debug mode or without rows.
    [[nodiscard]] std::vector<COnlineMenuItem> BreakpointMenuItems() const;

    int m_nPaneKind;
    CQvDlgToolBar* m_pToolBar = nullptr;
    wxListCtrl* m_pBreakpoints = nullptr;
    COnlineTagListCtrl* m_pTagList = nullptr;
    wxChoice* m_pFormat = nullptr;
};

/// The Unmonitored Tags pane: a filter and the project tags not monitored.
class COnlineAllTagsPanel : public wxPanel {
public:
    explicit COnlineAllTagsPanel(wxWindow* parent);
    /// Collects the project's tags that the monitored list lacks and shows
    /// those the filter passes.
    void SetMonitoredList(const std::vector<CTagList*>& monitored);
    void ApplyFilter();

    wxChoice* m_pFilter = nullptr;
    COnlineTagListCtrl* m_pList = nullptr;
    std::vector<CTagList*> m_arrTags;
};

/// The Event Log pane's child.
class COnlineEventLogDlg : public wxPanel {
public:
    static constexpr int kIdEvents = 1653;
    static constexpr int kIdRefresh = 1004;
    static constexpr int kIdClear = 1171;
    static constexpr int kIdSave = 1172;

    explicit COnlineEventLogDlg(wxWindow* parent);
    /// "Refresh Event Log" (clear false) and "Clear Event Log" (clear true).
    bool ReadEventLog(bool clear);
    /// "Save Log To File".
    void SaveLogToFile();

    std::vector<OnlineEventRow> m_arrEvents;
    bool m_bBusy = false;
    wxListCtrl* m_pEvents = nullptr;
};

/// The windows of the online panes that exist now (null before the panes are made).
struct COnlinePaneContent {
    COnlineTabDlg* localTags = nullptr;
    COnlineTabDlg* monitoredTags = nullptr;
    COnlineTabDlg* ioTags = nullptr;
    COnlineTabDlg* breakpoints = nullptr;
    COnlineAllTagsPanel* allTags = nullptr;
    COnlineEventLogDlg* eventLog = nullptr;
};
[[nodiscard]] COnlinePaneContent& OnlinePaneContent();

/// Makes the online panes build this content when the main frame creates them.
void InstallOnlinePaneContent();
/// After a mode change: the lists take the online manager's tables (the
/// Local Tags list is emptied in mode 0).
void FillOnlinePanes(COnlineMgr& manager);
/// After a good poll: the breakpoint hit counters, then the values.
void RefreshOnlinePanes();
