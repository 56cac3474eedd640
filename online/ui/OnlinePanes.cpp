/*
 * Builds the docked online panes: the PLC event log, the breakpoint list, three tag-list tabs and
 * a panel of the tags that are not monitored. InstallOnlinePaneContent registers a factory that
 * creates each pane by its kind number and records it in one program-wide COnlinePaneContent. Each
 * slot goes back to null when its window is destroyed. FillOnlinePanes pushes tag sets from the
 * online manager into the lists, while RefreshOnlinePanes only repaints values and breakpoints.
 * Tag lists store tag ids and look each tag up when a row is drawn, so a tag that has gone from
 * the project shows as an empty row. PLC calls are made between LockComm and UnlockComm.
 */
#include "online/ui/OnlinePanes.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/wrapsizer.h>

#include "app/AppMessages.h"
#include "app/CheckComboItems.h"
#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "app/ui/panes/MainFramePanes.h"
#include "app/ui/panes/QvDlgToolBar.h"
#include "comm/CommInterface.h"
#include "online/OnlineMgr.h"
#include "platform/base/UserDialogs.h"
#include "platform/ui/WxString.h"
#include "tags/DataTypes.h"
#include "tags/OnlineTagValues.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"
#include "tags/ValueTypeUtilities.h"

namespace {

// Returns null when no project tag has this id any more.
CTagList* OnlinePaneTag(uint32_t tagId) { return GetProjectTagList().FindById(tagId); }

// Maps a format to its index in the Decimal/Hex/Octal choice. Hex gives 1 and octal gives 2; any
// other format, signed decimal included, gives 0.
int OnlinePaneFormatIndex(uint32_t format) { return format == DISPLAY_HEX ? 1 : format == DISPLAY_OCTAL ? 2 : 0; }

template <class T>
void OnlinePaneForget(wxWindow* window, T*& slot)
{
    // wxWindowDestroyEvent is a command event, so destroy events of child windows also arrive
    // here. The window check clears the slot only when the window itself dies. The slot is a
    // reference, so it must outlive the window; the callers pass fields of the static pane
    // content.
    window->Bind(wxEVT_DESTROY, [window, &slot](wxWindowDestroyEvent& event) {
        if (event.GetWindow() == window)
            slot = nullptr;
        event.Skip();
    });
}

}  // namespace

// ---- the event log ------------------------------------------------------------------

bool AppendEventLogFile(const std::string& path, const std::vector<OnlineEventRow>& rows)
{
    std::error_code error;
    // The size is read before the stream is opened. A missing file (error set) or one under 5
    // bytes gets the column header; otherwise two blank lines separate this batch from the earlier
    // one.
    const auto size = std::filesystem::file_size(path, error);
    // Binary append mode writes "\n" without translation and never truncates earlier logs.
    std::ofstream file(path, std::ios::binary | std::ios::app);
    if (!file)
        return false;
    file << ((error || size < 5) ? "#  \tTime    \tDate    \tDescription\n\n" : "\n\n");
    for (const OnlineEventRow& row : rows)
        file << row[0] << '\t' << row[1] << '\t' << row[2] << '\t' << row[3] << '\n';
    // Reports success only if every write and the final flush succeeded.
    return static_cast<bool>(file.flush());
}

COnlineEventLogDlg::COnlineEventLogDlg(wxWindow* parent) : wxPanel(parent, 898)
{
    m_pEvents = new wxListCtrl(this, kIdEvents, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_HRULES);
    for (const char* column : {"#", "Time", "Date", "Description"})
        m_pEvents->AppendColumn(column);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(this, kIdRefresh, "Refresh Event Log"), 0, wxEXPAND | wxBOTTOM, 4);
    buttons->Add(new wxButton(this, kIdClear, "Clear Event Log"), 0, wxEXPAND | wxBOTTOM, 4);
    buttons->Add(new wxButton(this, kIdSave, "Save Log To File"), 0, wxEXPAND);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(m_pEvents, 1, wxEXPAND | wxALL, 2);
    sizer->Add(buttons, 0, wxALL, 4);
    SetSizer(sizer);
    // Refresh only reads the log, while Clear clears it in the PLC and then reads it back.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ReadEventLog(false); }, kIdRefresh);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ReadEventLog(true); }, kIdClear);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SaveLogToFile(); }, kIdSave);
}

bool COnlineEventLogDlg::ReadEventLog(bool clear)
{
    // A nested call returns false at once, without touching the connection or the list.
    if (m_bBusy)
        return false;
    m_bBusy = true;
    COnlineMgr& manager = OnlineManager();
    CCommInterface* comm = manager.LockComm();
    std::vector<uint8_t> reply;
    // When clearing, the read runs only if the clear succeeds. On any failure the list and
    // m_arrEvents keep their earlier contents.
    const bool ok = (!clear || comm->ClearErrorLog()) && comm->ReadErrorLog(reply);
    if (ok) {
        // The stored rows are the ones SaveLogToFile writes, so a save holds the last successful
        // read, not a fresh one.
        m_arrEvents = ParseEventLog(reply);
        m_pEvents->DeleteAllItems();
        for (const OnlineEventRow& row : m_arrEvents) {
            const long at = m_pEvents->InsertItem(m_pEvents->GetItemCount(), plat::ui::ToWx(row[0]));
            for (int column = 1; column < 4; ++column)
                m_pEvents->SetItem(at, column, plat::ui::ToWx(row[static_cast<size_t>(column)]));
        }
        for (int column = 0; column < 4; ++column)
            m_pEvents->SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);
    }
    // This is the only exit after LockComm, so the connection is unlocked whatever the result.
    manager.UnlockComm();
    m_bBusy = false;
    return ok;
}

void COnlineEventLogDlg::SaveLogToFile()
{
    // Writes the rows already shown; with no rows read yet, the file gets only the header or
    // separator.
    plat::FileDialogRequest request = EventLogFileRequest();
    request.title = "Save Log File as";
    request.initialName = "PLC_EventLog.log";
    const plat::FileDialogResult result = plat::ShowFileDialog(request);
    if (!result.ok || result.paths.empty())
        return;
    const std::string& path = result.paths[0];
    if (!AppendEventLogFile(path, m_arrEvents)) {
        theApp().AppMessageBox("Cannot write " + path, plat::MB_ICONSTOP);
        return;
    }
    theApp().AppMessageBox("Log saved to file.\n" + path, plat::MB_ICONINFORMATION);
}

// ---- the tag lists ------------------------------------------------------------------

COnlineTagListCtrl::COnlineTagListCtrl(COnlineTabDlg* owner, int listKind) : m_nListKind(listKind), m_pOwner(owner)
{
    // Kind 3 is the unmonitored-tags list, which has no value column. Column 255 is past any
    // column, so none of its cells can be edited; the other kinds edit Current Value.
    m_nEditableColumn = listKind == 3 ? 255 : kColValue;
}

bool COnlineTagListCtrl::CreateList(wxWindow* parent, int id)
{
    if (!Create(parent, id))
        return false;
    InitListStyle(false, -1);
    AppendColumn("#", wxLIST_FORMAT_LEFT, 36);
    AppendColumn("TagName", wxLIST_FORMAT_LEFT, 120);
    AppendColumn("Address", wxLIST_FORMAT_LEFT, 70);
    AppendColumn("DataType", wxLIST_FORMAT_LEFT, 110);
    // Kind 3 has four columns, so kColValue never reaches a cell there.
    if (m_nListKind != 3)
        AppendColumn("Current Value", wxLIST_FORMAT_LEFT, 110);
    // The right-click handler goes on the rows window, where the mouse clicks land in this list.
    RowsWindow()->Bind(wxEVT_RIGHT_DOWN, &COnlineTagListCtrl::OnRightClick, this);
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) { OnListCommand(static_cast<uint32_t>(event.GetId())); });
    return true;
}

void COnlineTagListCtrl::SetTags(const std::vector<CTagList*>& tags)
{
    m_arrItemData.clear();
    for (const CTagList* tag : tags)
        m_arrItemData.push_back(tag->m_nTagId);
    // The list is virtual: only the count is set, and each cell is drawn through GetCellText from
    // the stored id.
    SetItemCount(static_cast<long>(m_arrItemData.size()));
    Refresh();
}

std::vector<CTagList*> COnlineTagListCtrl::Tags() const
{
    std::vector<CTagList*> tags;
    // Ids whose tags are gone are skipped, so the result can be shorter than the row count.
    for (const uint32_t id : m_arrItemData)
        if (CTagList* tag = OnlinePaneTag(id))
            tags.push_back(tag);
    return tags;
}

CTagList* COnlineTagListCtrl::TagOfRow(long row) const
{
    uint32_t data = 0;
    return RowItemData(row, data) ? OnlinePaneTag(data) : nullptr;
}

std::string COnlineTagListCtrl::GetCellText(uint32_t itemData, long row, int column, int purpose) const
{
    const CTagList* tag = OnlinePaneTag(itemData);
    if (tag == nullptr)
        return {};
    switch (column) {
    // Row numbers are shown 1-based: row 0 shows "1".
    case kColNumber: return std::to_string(row + 1);
    case kColName: return tag->m_strName;
    case kColAddress: return tag->m_strAddress;
    case kColDataType: return GetDataTypeName(tag->m_nDataType);
    case kColValue: return m_nListKind == 3 ? std::string() : tag->GetOnlineValueText(m_nDisplayFormat);
    default: return {};
    }
}

void COnlineTagListCtrl::RefreshValues()
{
    // The count check avoids RefreshItems(0, -1) on an empty list. Kind 3 is skipped because it
    // shows no values.
    if (m_nListKind != 3 && GetItemCount() > 0)
        RefreshItems(0, GetItemCount() - 1);
}

bool COnlineTagListCtrl::ApplyCellText(long row, int column, const std::string& text)
{
    CTagList* tag = TagOfRow(row);
    if (tag == nullptr || column != kColValue || m_nListKind == 3)
        return false;
    // An edited value cell passes the tag and the trimmed text to the manager. Its result says
    // whether the edit is kept.
    return OnlineManager().ReleaseForced(tag, app_text::Trim(text));
}

void COnlineTagListCtrl::OnListCommand(uint32_t id)
{
    switch (id) {
    case ID_FORMAT_DECIMAL:
    case ID_FORMAT_HEX:
    case ID_FORMAT_OCTAL:
        // The owning tab's format choice follows the change. The unmonitored list has no owner
        // (null), so only the list repaints.
        m_nDisplayFormat = id == ID_FORMAT_DECIMAL ? DISPLAY_SIGNED_DECIMAL : id == ID_FORMAT_HEX ? DISPLAY_HEX : DISPLAY_OCTAL;
        if (m_pOwner != nullptr)
            m_pOwner->SelectFormat(m_nDisplayFormat);
        RefreshValues();
        return;
    case ID_MOVE_SELECTED: {
        COnlineMgr& manager = OnlineManager();
        std::vector<long> rows;
        // GetNextSelectedItem yields the selected rows in ascending order.
        for (long row = GetNextSelectedItem(-1); row != -1; row = GetNextSelectedItem(row))
            rows.push_back(row);
        manager.LockComm();
        for (const long row : rows)
            if (CTagList* tag = TagOfRow(row))
                manager.SetMonitoredListTag(*tag, m_nListKind == 3);
        manager.UnlockComm();
        // Erasing from the highest row down keeps the lower indices valid. For rows {1, 3},
        // erasing 3 and then 1 removes both, whereas erasing 1 first would shift the old row 3 to
        // 2.
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            m_arrItemData.erase(m_arrItemData.begin() + *it);
        SetItemCount(static_cast<long>(m_arrItemData.size()));
        SelectAll(false);
        Refresh();
        // The other list shows the move at once.
        FillOnlinePanes(manager);
        return;
    }
    default:
        // Relies on the tag on/off commands forming one consecutive id range ending at
        // ID_TAG_TOGGLE.
        if (id >= ID_TAG_SET_ON && id <= ID_TAG_TOGGLE)
            OnTagOnlineMenuCommand(id, std::string());
        return;
    }
}

wxMenu* COnlineTagListCtrl::BuildContextMenu()
{
    // An empty list gives no menu. Otherwise the caller owns the returned menu.
    if (GetItemCount() == 0)
        return nullptr;
    auto* menu = new wxMenu;
    if (m_nListKind == 3) {
        menu->Append(ID_MOVE_SELECTED, "Add Selected Tag(s) to Monitored List");
        return menu;
    }
    std::vector<long> rows;
    for (long row = GetNextSelectedItem(-1); row != -1; row = GetNextSelectedItem(row))
        rows.push_back(row);
    // Tag-specific items appear only for exactly one selected row. A commandId of 0 marks a
    // separator.
    if (rows.size() == 1) {
        if (const CTagList* tag = TagOfRow(rows[0])) {
            for (const CTagOnlineMenuItem& item : tag->AppendOnlineMenuItems(false)) {
                if (item.commandId == 0)
                    menu->AppendSeparator();
                else
                    menu->Append(static_cast<int>(item.commandId), plat::ui::ToWx(item.label));
            }
            const uint8_t type = tag->m_nDataType;
            // The display-format submenu is offered only for unsigned 8-, 16- and 32-bit tags.
            if (type == UNSIGNED_INT_8 || type == UNSIGNED_INT_16 || type == UNSIGNED_INT_32) {
                auto* formats = new wxMenu;
                formats->AppendCheckItem(ID_FORMAT_DECIMAL, "Decimal")->Check(m_nDisplayFormat == DISPLAY_SIGNED_DECIMAL);
                formats->AppendCheckItem(ID_FORMAT_HEX, "Hex")->Check(m_nDisplayFormat == DISPLAY_HEX);
                formats->AppendCheckItem(ID_FORMAT_OCTAL, "Octal")->Check(m_nDisplayFormat == DISPLAY_OCTAL);
                menu->AppendSubMenu(formats, "Display Format");
            }
        }
    }
    // List kind 1 is the monitored tab (pane kind 3 minus 2), so only that list can remove tags.
    if (m_nListKind == 1) {
        if (menu->GetMenuItemCount() > 0)
            menu->AppendSeparator();
        menu->Append(ID_MOVE_SELECTED, "Remove Selected Tag(s) from Monitored List");
    }
    return menu;
}

void COnlineTagListCtrl::OnRightClick(wxMouseEvent& event)
{
    int flags = 0;
    const long row = HitTest(event.GetPosition(), flags);
    // Right-clicking an unselected row makes it the only selection, so the menu acts on it.
    // Clicking a row that is already selected keeps a multiple selection.
    if (row >= 0 && GetItemState(row, wxLIST_STATE_SELECTED) == 0) {
        SelectAll(false);
        SetItemSelected(row, true, false);
    }
    std::unique_ptr<wxMenu> menu(BuildContextMenu());
    if (menu)
        PopupMenu(menu.get());
}

// ---- the tab dialogs ----------------------------------------------------------------

COnlineTabDlg::COnlineTabDlg(wxWindow* parent, int paneKind) : wxPanel(parent, 851), m_nPaneKind(paneKind)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    if (paneKind == 1) {
        // Each 0 is a separator that pairs with an empty tip. The two arrays must stay the same
        // length (11) and in the same order.
        static constexpr uint32_t kTools[] = {ID_BP_GO_TO_SELECTED, 0, ID_BP_ENABLE_SELECTED, ID_BP_DISABLE_SELECTED,
                                              ID_BP_RESET_SELECTED, ID_BP_DELETE_SELECTED, 0, ID_BP_ENABLE_ALL,
                                              ID_BP_DISABLE_ALL, ID_BP_RESET_ALL, ID_BP_DELETE_ALL};
        const std::vector<std::string> tips = {"Go To View", "", "Enable Selected Break Point(s)",
                                               "Disable Selected Break Point(s)", "Reset Selected Break Point(s) Counters",
                                               "Delete Selected Break Point(s)", "", "Enable All Break Points",
                                               "Disable All Break Points", "Reset All Break Points Counters",
                                               "Delete All Break Points"};
        m_pToolBar = new CQvDlgToolBar;
        if (m_pToolBar->Create(this, kTools, static_cast<int>(std::size(kTools)), &tips, 874, 16))
            sizer->Add(m_pToolBar, 0, wxEXPAND);
        // Toolbar clicks and menu picks share one handler for every id from ID_BP_TOGGLE to
        // ID_BP_GO_TO_SELECTED, so new breakpoint commands must stay inside that range.
        for (const auto type : {wxEVT_TOOL, wxEVT_MENU})
            Bind(type, [this](wxCommandEvent& event) { OnBreakpointCommand(static_cast<uint32_t>(event.GetId())); },
                 ID_BP_TOGGLE, ID_BP_GO_TO_SELECTED);
        m_pBreakpoints = new wxListCtrl(this, kIdBreakpoints, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_HRULES);
        for (const char* column : {"#", "Network", "Rung", "Row", "Column", "Enabled", "Hit Counter"})
            m_pBreakpoints->AppendColumn(column, wxLIST_FORMAT_LEFT, 50);
        // Double-click or Enter on a row jumps to its breakpoint.
        m_pBreakpoints->Bind(wxEVT_LIST_ITEM_ACTIVATED,
                             [this](wxListEvent&) { OnBreakpointCommand(ID_BP_GO_TO_SELECTED); });
        // The row under the pointer is the one the menu that follows is for.
        m_pBreakpoints->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, [this](wxListEvent& event) {
            const long row = event.GetIndex();
            if (row >= 0 && m_pBreakpoints->GetItemState(row, wxLIST_STATE_SELECTED) == 0) {
                for (long other = 0; other < m_pBreakpoints->GetItemCount(); ++other)
                    m_pBreakpoints->SetItemState(other, 0, wxLIST_STATE_SELECTED);
                m_pBreakpoints->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
            }
            event.Skip();
        });
        // The toolkit may ask for the menu before the click has selected its row.
        m_pBreakpoints->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent&) {
            // The menu lives on the stack and is shown from the deferred call. When no items
            // apply, no menu appears.
            CallAfter([this] {
                const std::vector<COnlineMenuItem> items = BreakpointMenuItems();
                if (items.empty())
                    return;
                wxMenu menu;
                for (const COnlineMenuItem& item : items) {
                    if (item.commandId == 0)
                        menu.AppendSeparator();
                    else
                        menu.Append(static_cast<int>(item.commandId), plat::ui::ToWx(item.text));
                }
                PopupMenu(&menu);
            });
        });
        sizer->Add(m_pBreakpoints, 1, wxEXPAND | wxLEFT | wxRIGHT, 1);
    } else {
        // The pane is often narrower than the row: the button then goes under the format.
        auto* row = new wxWrapSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(this, kIdFormatLabel, "Display Format"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        m_pFormat = new wxChoice(this, kIdFormatCombo);
        for (const char* name : {"Decimal", "Hex", "Octal"})
            m_pFormat->Append(name);
        row->Add(m_pFormat, 0, wxRIGHT, 8);
        row->Add(new wxButton(this, kIdClearForces, "Clear All Applied Forces"));
        sizer->Add(row, 0, wxEXPAND | wxALL, 2);
        // Pane kinds 2, 3 and 4 give list kinds 0, 1 and 2, and each list gets the window id
        // paneKind + 1.
        m_pTagList = new COnlineTagListCtrl(this, paneKind - 2);
        m_pTagList->CreateList(this, paneKind + 1);
        sizer->Add(m_pTagList, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 1);
        m_pFormat->SetSelection(OnlinePaneFormatIndex(m_pTagList->m_nDisplayFormat));
        Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
            const int index = m_pFormat->GetSelection();
            // Choice index 0, 1 or 2 becomes ID_FORMAT_DECIMAL plus the index, which relies on the
            // decimal, hex and octal ids being consecutive in that order.
            if (index >= 0 && index < 3)
                m_pTagList->OnListCommand(COnlineTagListCtrl::ID_FORMAT_DECIMAL + static_cast<uint32_t>(index));
        }, kIdFormatCombo);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClearForces(); }, kIdClearForces);
    }
    SetSizer(sizer);
}

void COnlineTabDlg::SelectFormat(uint32_t format)
{
    if (m_pFormat != nullptr)
        m_pFormat->SetSelection(OnlinePaneFormatIndex(format));
}

void COnlineTabDlg::OnClearForces()
{
    // After confirmation, ReleaseForced is called with a null tag and empty text to release every
    // force.
    if (theApp().AppMessageBox("Do you want to clear all applied forces?", plat::MB_YESNO | plat::MB_ICONQUESTION) ==
        plat::IDYES)
        OnlineManager().ReleaseForced(nullptr, std::string());
}

void COnlineTabDlg::OnBreakpointCommand(uint32_t id)
{
    std::vector<size_t> selected;
    // The row indices are passed as breakpoint indices, since RefreshBreakpoints shows breakpoint
    // i in row i.
    if (m_pBreakpoints != nullptr)
        for (long row = m_pBreakpoints->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
             row = m_pBreakpoints->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
            selected.push_back(static_cast<size_t>(row));
    OnlineManager().ExecuteBreakpointCommand(id, BreakPointRecord{}, selected);
    RefreshBreakpoints();
}

std::vector<COnlineMenuItem> COnlineTabDlg::BreakpointMenuItems() const
{
    // No menu unless the manager is in mode 2 and the list has rows.
    if (m_pBreakpoints == nullptr || OnlineManager().GetMode() != 2 || m_pBreakpoints->GetItemCount() == 0)
        return {};
    std::vector<COnlineMenuItem> items;
    const int selected = m_pBreakpoints->GetSelectedItemCount();
    if (selected == 1) {
        const long row = m_pBreakpoints->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        const std::vector<BreakPointRecord> breakpoints = OnlineManager().Breakpoints();
        // A row outside the manager's current list counts as disabled, which offers Enable.
        const bool enabled = row >= 0 && static_cast<size_t>(row) < breakpoints.size() &&
                             breakpoints[static_cast<size_t>(row)].enabled;
        items = {{ID_BP_GO_TO_SELECTED, "Go to Break Point"},
                 {},
                 enabled ? COnlineMenuItem{ID_BP_DISABLE_SELECTED, "Disable Selected Break Point"}
                         : COnlineMenuItem{ID_BP_ENABLE_SELECTED, "Enable Selected Break Point"},
                 {ID_BP_RESET_SELECTED, "Reset Selected Break Point Counter"},
                 {ID_BP_DELETE_SELECTED, "Delete Selected Break Point"},
                 {}};
    } else if (selected > 1) {
        items = {{ID_BP_ENABLE_SELECTED, "Enable Selected Break Points"},
                 {ID_BP_DISABLE_SELECTED, "Disable Selected Break Points"},
                 {ID_BP_RESET_SELECTED, "Reset Selected Break Points Counters"},
                 {ID_BP_DELETE_SELECTED, "Delete Selected Break Points"},
                 {}};
    }
    // The "All" commands end every menu that is returned. When nothing is selected, they are the
    // only items.
    items.insert(items.end(), {{ID_BP_ENABLE_ALL, "Enable All Break Points"},
                               {ID_BP_DISABLE_ALL, "Disable All Break Points"},
                               {ID_BP_RESET_ALL, "Reset All Break Points Counters"},
                               {ID_BP_DELETE_ALL, "Delete All Break Points"}});
    return items;
}

void COnlineTabDlg::RefreshBreakpoints()
{
    if (m_pBreakpoints == nullptr)
        return;
    const std::vector<BreakPointRecord> breakpoints = OnlineManager().Breakpoints();
    const BreakPointRecord halt = OnlineManager().HaltPosition();
    bool filled = false;
    // Rows are rebuilt only when the count changes; otherwise the existing rows are updated in
    // place.
    if (m_pBreakpoints->GetItemCount() != static_cast<int>(breakpoints.size())) {
        // Columns are auto-sized only when an empty list first fills, so widths set later are kept
        // on later refreshes.
        filled = m_pBreakpoints->GetItemCount() == 0 && !breakpoints.empty();
        m_pBreakpoints->DeleteAllItems();
        for (size_t i = 0; i < breakpoints.size(); ++i)
            m_pBreakpoints->InsertItem(static_cast<long>(i), std::to_string(i + 1));
    }
    for (size_t i = 0; i < breakpoints.size(); ++i) {
        const BreakPointRecord& b = breakpoints[i];
        const long row = static_cast<long>(i);
        // These fill columns 1 to 6; column 0 keeps the number set when the row was inserted.
        const std::array<std::string, 6> texts = {std::to_string(b.network), std::to_string(b.rung), std::to_string(b.row),
                                                  std::to_string(b.column), b.enabled ? "Yes" : "No",
                                                  std::to_string(b.hitCounter)};
        for (size_t c = 0; c < texts.size(); ++c)
            if (m_pBreakpoints->GetItemText(row, static_cast<int>(c + 1)) != plat::ui::ToWx(texts[c]))
                m_pBreakpoints->SetItem(row, static_cast<int>(c + 1), plat::ui::ToWx(texts[c]));
        // The row where the PLC stands is red.
        const wxColour colour = halt.IsValid() && halt.SameLocation(b) ? *wxRED : m_pBreakpoints->GetForegroundColour();
        if (m_pBreakpoints->GetItemTextColour(row) != colour)
            m_pBreakpoints->SetItemTextColour(row, colour);
    }
    if (filled)
        for (int column = 0; column < m_pBreakpoints->GetColumnCount(); ++column)
            m_pBreakpoints->SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);
}

// ---- the unmonitored tags -----------------------------------------------------------

COnlineAllTagsPanel::COnlineAllTagsPanel(wxWindow* parent) : wxPanel(parent, wxID_ANY)
{
    // Each filter entry carries its filter value as client data, stored as an integer cast to a
    // pointer.
    m_pFilter = new wxChoice(this, COnlineTabDlg::kIdFormatCombo, wxDefaultPosition, wxSize(200, -1));
    CCheckComboItems items;
    InitTagFilterItems(items);
    AddTagFilterUsedInProjectItems(items, false);
    for (int i = 0; i < items.GetCount(); ++i)
        m_pFilter->Append(plat::ui::ToWx(items.GetItem(i).text), reinterpret_cast<void*>(static_cast<intptr_t>(items.GetItemData(i))));
    m_pFilter->SetSelection(0);
    // Kind 3 with no owner tab, which OnListCommand allows for.
    m_pList = new COnlineTagListCtrl(nullptr, 3);
    m_pList->CreateList(this, wxID_ANY);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Filter "), 1, wxALIGN_CENTER_VERTICAL);
    row->Add(m_pFilter, 0);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(row, 0, wxEXPAND | wxALL, 1);
    sizer->Add(m_pList, 1, wxEXPAND);
    SetSizer(sizer);
    // Bound without an id, so any choice event in the panel reapplies the filter; the filter is
    // the only choice here.
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        wxBusyCursor wait;
        ApplyFilter();
    });
}

void COnlineAllTagsPanel::SetMonitoredList(const std::vector<CTagList*>& monitored)
{
    m_arrTags.clear();
    // Every project tag not in the monitored set is kept. With n project tags and m monitored
    // ones, this does n linear searches of m.
    for (CTagList* tag : GetProjectTagList())
        if (std::find(monitored.begin(), monitored.end(), tag) == monitored.end())
            m_arrTags.push_back(tag);
    ApplyFilter();
}

void COnlineAllTagsPanel::ApplyFilter()
{
    const int index = m_pFilter->GetSelection();
    std::vector<int32_t> checked;
    // Index 0 leaves the checked list empty. Any other index passes that entry's single filter
    // value.
    if (index > 0)
        checked.push_back(static_cast<int32_t>(reinterpret_cast<intptr_t>(m_pFilter->GetClientData(static_cast<unsigned>(index)))));
    std::vector<CTagList*> shown;
    for (CTagList* tag : m_arrTags) {
        CTagFilterFacts facts;
        facts.hasAddress = tag->HasAddressBytes();
        // A tag without address bytes reports memory type 0.
        facts.memoryType = facts.hasAddress ? tag->GetAddressBytes()[0] : 0;
        facts.dataType = tag->m_nDataType;
        facts.useCount = tag->m_nUseCount;
        facts.name = tag->m_strName;
        if (TagFilterMatches(&facts, checked, std::string()))
            shown.push_back(tag);
    }
    m_pList->SetTags(shown);
}

// ---- the panes ----------------------------------------------------------------------

COnlinePaneContent& OnlinePaneContent()
{
    // A single instance for the program, built on first use.
    static COnlinePaneContent content;
    return content;
}

void InstallOnlinePaneContent()
{
    // Kinds 5 and 6 are the event log and the unmonitored tags. Kinds 1, 2 and 3 are breakpoints,
    // local and monitored tags, and any other kind becomes the I/O tab.
    COnlinePaneWndMgr::SetContentFactory([](CQvDockablePane& pane, int kind) -> wxWindow* {
        COnlinePaneContent& content = OnlinePaneContent();
        if (kind == 5) {
            auto* log = new COnlineEventLogDlg(&pane);
            content.eventLog = log;
            OnlinePaneForget(log, content.eventLog);
            return log;
        }
        if (kind == 6) {
            auto* all = new COnlineAllTagsPanel(&pane);
            content.allTags = all;
            OnlinePaneForget(all, content.allTags);
            return all;
        }
        auto* tab = new COnlineTabDlg(&pane, kind);
        COnlineTabDlg** slot = kind == 1   ? &content.breakpoints
                               : kind == 2 ? &content.localTags
                               : kind == 3 ? &content.monitoredTags
                                           : &content.ioTags;
        *slot = tab;
        OnlinePaneForget(tab, *slot);
        return tab;
    });
}

void FillOnlinePanes(COnlineMgr& manager)
{
    COnlinePaneContent& content = OnlinePaneContent();
    const bool online = manager.GetMode() != 0;
    if (content.localTags != nullptr)
        content.localTags->m_pTagList->SetTags(online ? manager.MonitoredViewTags() : std::vector<CTagList*>{});
    // One monitored set feeds both the monitored tab and the unmonitored panel, which shows its
    // complement.
    const std::vector<CTagList*> monitored = manager.MonitoredListTags();
    if (content.monitoredTags != nullptr)
        content.monitoredTags->m_pTagList->SetTags(monitored);
    if (content.ioTags != nullptr)
        content.ioTags->m_pTagList->SetTags(manager.IOTags());
    if (content.allTags != nullptr)
        content.allTags->SetMonitoredList(monitored);
    if (content.breakpoints != nullptr)
        content.breakpoints->RefreshBreakpoints();
}

void RefreshOnlinePanes()
{
    COnlinePaneContent& content = OnlinePaneContent();
    if (content.breakpoints != nullptr)
        content.breakpoints->RefreshBreakpoints();
    // Only values are repainted here; which tags each list shows changes only through
    // FillOnlinePanes or a move.
    for (COnlineTabDlg* tab : {content.localTags, content.monitoredTags, content.ioTags})
        if (tab != nullptr)
            tab->m_pTagList->RefreshValues();
}
