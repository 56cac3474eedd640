/*
 * Turns a list's 32-bit item data values into rows, either drawn on demand from m_arrItemData
 * (owner-data) or stored in the control, and sorts them by a column's text. Two shared services,
 * the command icon loader and the online-edit query, live in function-local statics set once for
 * every list. Create installs an input filter on the rows window and then calls OnListCreated. The
 * OnGet* overrides map a row to its item data and ask the derived GetCellText and GetCellImage.
 * CSortListCtrl reorders either the stored items or the item data array and keeps the selection by
 * item data.
 */
#include "platform/ui/QvListCtrls.h"

#include <algorithm>
#include <memory>
#include <map>
#include <string_view>
#include <utility>

#include <wx/imaglist.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "platform/base/NaturalCompare.h"
#include "platform/ui/WxString.h"

namespace plat::ui {

namespace {

CListCtrlHelper::CommandIconService& ListIconService()
{
    static CListCtrlHelper::CommandIconService service;
    return service;
}

std::function<bool()>& ListOnlineEditQuery()
{
    static std::function<bool()> query;
    return query;
}

// The item sort of a list that is not owner-data compares rows by their
// item data; the texts are collected before the sort, which must not ask
// the list while it reorders its rows.
struct ListSortContext {
    // Keyed by item data: when two rows share a value, emplace keeps the first row's text and both
    // sort by it.
    std::map<wxIntPtr, std::string> texts;
    bool ascending = true;
};

int wxCALLBACK CompareListRowsNaturally(wxIntPtr first, wxIntPtr second, wxIntPtr contextPtr)
{
    const auto* context = reinterpret_cast<const ListSortContext*>(contextPtr);
    // A value missing from the map compares as empty text.
    const auto textOf = [&](wxIntPtr data) {
        const auto found = context->texts.find(data);
        return found == context->texts.end() ? std::string_view() : std::string_view(found->second);
    };
    const int order = CompareNaturalText(textOf(first), textOf(second));
    // Negating the result reverses the order for a descending sort.
    return context->ascending ? order : -order;
}

}  // namespace

void CListCtrlHelper::SetCommandIconService(CommandIconService service)
{
    ListIconService() = std::move(service);
}

void CListCtrlHelper::SetOnlineEditQuery(std::function<bool()> query)
{
    ListOnlineEditQuery() = std::move(query);
}

bool CListCtrlHelper::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
{
    if (!wxListCtrl::Create(parent, id, pos, size, style | wxLC_REPORT))
        return false;
    // The filter is pushed before OnListCreated runs, so it sits in front of any handler a derived
    // list binds there.
    BindListHandlers();
    OnListCreated();
    return true;
}

CListCtrlHelper::~CListCtrlHelper()
{
    // The rows window holds a raw pointer to the filter, so it is popped here before the
    // unique_ptr member frees it.
    if (m_pInputFilter != nullptr && m_pRowsWithFilter != nullptr)
        m_pRowsWithFilter->RemoveEventHandler(m_pInputFilter.get());
}

void CListCtrlHelper::BindListHandlers()
{
    // The lock sits in front of the rows window's own handlers and of any a
    // derived list binds, so that it sees the input first.
    m_pInputFilter = std::make_unique<wxEvtHandler>();
    for (const auto type : {wxEVT_MOTION, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN,
                            wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_MOUSEWHEEL})
        m_pInputFilter->Bind(type, &CListCtrlHelper::OnLockedInput, this);
    for (const auto type : {wxEVT_KEY_DOWN, wxEVT_KEY_UP, wxEVT_CHAR})
        m_pInputFilter->Bind(type, &CListCtrlHelper::OnLockedInput, this);
    m_pRowsWithFilter = RowsWindow();
    // The filter is pushed onto the rows window rather than bound on the list, because that window
    // receives the mouse and key events first.
    m_pRowsWithFilter->PushEventHandler(m_pInputFilter.get());
    Bind(wxEVT_LIST_COL_BEGIN_DRAG, &CListCtrlHelper::OnColumnBeginDrag, this);
}

wxWindow* CListCtrlHelper::RowsWindow() const
{
    // The rows live in a child window of the list; its pointer is compared
    // with the children, never used blindly.
    const void* mainWindow = m_mainWin;
    for (wxWindow* child : GetChildren())
        if (static_cast<const void*>(child) == mainWindow)
            return child;
    // Falls back to the list itself when no child matches.
    return const_cast<CListCtrlHelper*>(this);
}

void CListCtrlHelper::OnLockedInput(wxEvent& event)
{
    const auto& query = ListOnlineEditQuery();
    // Input is swallowed only when the lock is set, a query has been given and it returns true.
    // Otherwise Skip passes the event on to the rows window's own handlers.
    if (m_bInputLock && query && query())
        return;  // swallowed
    event.Skip();
}

void CListCtrlHelper::OnColumnBeginDrag(wxListEvent& event)
{
    // With an image column mode, column 0 is the empty zero-width column, so it must not be
    // resized by dragging.
    if (m_nImageColumnMode != -1 && event.GetColumn() == 0) {
        event.Veto();
        return;
    }
    event.Skip();
}

void CListCtrlHelper::UpdateItemCount()
{
    if (IsOwnerData()) {
        SetItemCount(static_cast<long>(m_arrItemData.size()));
        // Only an owner-data list takes its row count from the array; a list that stores its items
        // keeps its own count.
        Refresh(false);
    }
}

std::string CListCtrlHelper::GetCellText(uint32_t, long, int, int) const
{
    return {};
}

int32_t CListCtrlHelper::GetCellImage(uint32_t, long) const
{
    return -1;
}

int CListCtrlHelper::RowNumberColumn() const
{
    if (!m_bRowNumbers)
        return -1;
    // Moves to column 1 when column 0 holds the empty image column.
    return m_nImageColumnMode == -1 ? 0 : 1;
}

void CListCtrlHelper::InitListStyle(bool rowNumbers, int32_t imageColumnMode)
{
    m_bRowNumbers = rowNumbers;
    SetSingleStyle(wxLC_HRULES, true);
    SetSingleStyle(wxLC_VRULES, true);
    if (IsOwnerData() && imageColumnMode != -1) {
        if (wxImageList* icons = ListIconService().imageList)
            SetImageList(icons, wxIMAGE_LIST_SMALL);
        InsertColumn(0, wxEmptyString, wxLIST_FORMAT_LEFT, 0);
        // Example: mode 0 with row numbers becomes 1, so numbers go to column 1 and icons to
        // column 2 (mode + 1). Mode 0 without row numbers puts the icons in column 1.
        m_nImageColumnMode = (imageColumnMode == 0 && rowNumbers) ? 1 : imageColumnMode;
    }
}

void CListCtrlHelper::AutoSizeColumns()
{
    // Starts at 1 with an image column, so that column 0 stays at zero width.
    for (int column = m_nImageColumnMode == -1 ? 0 : 1; column < GetColumnCount(); ++column)
        SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);
}

long CListCtrlHelper::GetNextSelectedItem(long start) const
{
    if (GetHandle() == nullptr || GetSelectedItemCount() == 0)
        return -1;
    // Any start below -1 is clamped to -1, which makes GetNextItem begin at row 0.
    return GetNextItem(start < -1 ? -1 : start, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

void CListCtrlHelper::RenumberRows()
{
    // Owner-data lists make their numbers in OnGetItemText instead.
    if (IsOwnerData())
        return;
    for (long row = 0; row < GetItemCount(); ++row)
        SetItem(row, 0, wxString::Format("%ld", row + 1));
}

long CListCtrlHelper::FindItemByData(uint32_t data) const
{
    if (GetHandle() == nullptr)
        return -1;
    if (IsOwnerData()) {
        const auto found = std::find(m_arrItemData.begin(), m_arrItemData.end(), data);
        // The array can be longer than the item count until UpdateItemCount runs, so a match
        // beyond the count is reported as -1.
        return found == m_arrItemData.end() || found - m_arrItemData.begin() >= GetItemCount()
                   ? -1
                   : static_cast<long>(found - m_arrItemData.begin());
    }
    return const_cast<CListCtrlHelper*>(this)->FindItem(-1, static_cast<wxUIntPtr>(data));
}

void CListCtrlHelper::SetItemSelected(long row, bool select, bool ensureVisible)
{
    if (row < 0 || row >= GetItemCount())
        return;
    const long states = wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED;
    // Sets or clears selection and focus together.
    SetItemState(row, select ? states : 0, states);
    if (ensureVisible)
        EnsureVisible(row);
}

void CListCtrlHelper::SelectAll(bool select)
{
    // Item -1 stands for every row, which keeps a long virtual list fast.
    if (GetItemCount() > 0)
        SetItemState(-1, select ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
}

void CListCtrlHelper::DeleteAllRows()
{
    m_arrItemData.clear();
    if (GetHandle() == nullptr)
        return;
    if (IsOwnerData())
        CListCtrlHelper::UpdateItemCount();
    else
        DeleteAllItems();
    SelectAll(false);
}

void CListCtrlHelper::CancelInPlaceEdit()
{
    if (wxWindow* editor = FindWindow(kInPlaceEditorId)) {
        wxKeyEvent escape(wxEVT_CHAR);
        escape.m_keyCode = WXK_ESCAPE;
        escape.SetEventObject(editor);
        // Posted rather than processed, so the editor ends after the current handler returns, by
        // way of its own Escape handling.
        wxPostEvent(editor, escape);
    }
}

bool CListCtrlHelper::OnEndInPlaceEdit(long, int, const std::string*)
{
    // Returning false accepts the text and lets the editor close.
    return false;
}

bool CListCtrlHelper::RowItemData(long row, uint32_t& data) const
{
    if (row < 0)
        return false;
    if (IsOwnerData()) {
        if (static_cast<size_t>(row) >= m_arrItemData.size())
            return false;
        data = m_arrItemData[static_cast<size_t>(row)];
        return true;
    }
    if (row >= GetItemCount())
        return false;
    // Stored item data is truncated to 32 bits to match the owner-data array.
    data = static_cast<uint32_t>(GetItemData(row));
    return true;
}

wxString CListCtrlHelper::OnGetItemText(long item, long column) const
{
    uint32_t data = 0;
    if (!RowItemData(item, data))
        return wxEmptyString;
    // The image column has no text.
    if (column == 0 && m_nImageColumnMode != -1)
        return wxEmptyString;
    if (m_bRowNumbers && column == RowNumberColumn())
        return wxString::Format("%ld", item + 1);
    return ToWx(GetCellText(data, item, static_cast<int>(column), kCellTextDisplay));
}

int CListCtrlHelper::OnGetItemColumnImage(long item, long column) const
{
    uint32_t data = 0;
    if (m_nImageColumnMode == -1 || column != m_nImageColumnMode + 1 || !RowItemData(item, data))
        return -1;
    // Icons appear only in column mode + 1.
    const int32_t command = GetCellImage(data, item);
    const auto& service = ListIconService();
    // The frame's list holds one icon: it is loaded just before the row draws.
    if (command < 0 || !service.loadIcon || !service.loadIcon(static_cast<uint32_t>(command)))
        return -1;
    return 0;
}

wxItemAttr* CListCtrlHelper::OnGetItemAttr(long item) const
{
    // One mutable attribute object is reused, so the returned pointer stays valid after the call.
    if (m_bCustomDrawToParent || !m_bSelectionColouring || GetItemState(item, wxLIST_STATE_SELECTED) == 0)
        return nullptr;
    m_selectedAttr.SetTextColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
    m_selectedAttr.SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    return &m_selectedAttr;
}

// ---- sorting ------------------------------------------------------------------------------

CSortListCtrl::CSortListCtrl()
{
    Bind(wxEVT_LIST_COL_CLICK, &CSortListCtrl::OnColumnClick, this);
}

bool CSortListCtrl::CanSortColumn(int) const
{
    return true;
}

void CSortListCtrl::OnColumnClick(wxListEvent& event)
{
    // With fewer than 2 rows the click is taken without Skip, so no other handler sees it.
    if (GetItemCount() < 2)
        return;
    if (IsOwnerData() && m_arrItemData.empty()) {
        event.Skip();
        return;
    }
    // The direction toggles on every click, whatever the column. Example: a list sorted ascending
    // by column 2 is sorted descending by column 3 when column 3's header is clicked.
    Sort(event.GetColumn(), !m_bAscending, false);
}

void CSortListCtrl::Sort(int column, bool ascending, bool add)
{
    (void)add;  // one sort column: the header marks one
    if (GetItemCount() < 2 || column < 0)
        return;
    // Columns 0 and 1 are excluded when they hold row numbers or the image column: column 0 for
    // either, and column 1 only when both are present.
    if (column == 0 && (m_bRowNumbers || m_nImageColumnMode != -1))
        return;
    if (column == 1 && m_bRowNumbers && m_nImageColumnMode != -1)
        return;
    if (!CanSortColumn(column))
        return;
    ShowSortIndicator(column, ascending);
    m_iSortedColumn = column;
    m_bAscending = ascending;
    wxBusyCursor wait;
    if (!IsOwnerData()) {
        ListSortContext context;
        context.ascending = ascending;
        for (long row = 0; row < GetItemCount(); ++row)
            context.texts.emplace(static_cast<wxIntPtr>(GetItemData(row)), FromWx(GetItemText(row, column)));
        SortItems(CompareListRowsNaturally, reinterpret_cast<wxIntPtr>(&context));
        if (m_bRowNumbers)
            RenumberRows();
        return;
    }
    SortItemData(true);
}

void CSortListCtrl::SortItemData(bool keepSelection)
{
    if (!IsOwnerData())
        return;
    wxBusyCursor wait;
    std::vector<uint32_t> selected;
    if (keepSelection)
        for (long row = GetNextSelectedItem(-1); row != -1; row = GetNextSelectedItem(row))
            if (static_cast<size_t>(row) < m_arrItemData.size())
                selected.push_back(m_arrItemData[static_cast<size_t>(row)]);
    // Row -1 is passed to GetCellText with the sort purpose, because positions are meaningless
    // while the array is reordered.
    const bool sorting = m_iSortedColumn >= 0 && m_arrItemData.size() >= 2;
    if (sorting) {
        const int column = m_iSortedColumn;
        SortItemDataByText(
            m_arrItemData, [&](uint32_t data) { return GetCellText(data, -1, column, kCellTextSort); }, m_bAscending);
    }
    // Qualified to reach the base class: CSortListCtrl::UpdateItemCount calls SortItemData, so a
    // virtual call here would recurse without end.
    CListCtrlHelper::UpdateItemCount();
    if (sorting && keepSelection) {
        SelectAll(false);
        // Sorted once, so each row's check is a binary search. Rows sharing a selected value are
        // all reselected.
        std::sort(selected.begin(), selected.end());
        for (size_t row = 0; row < m_arrItemData.size(); ++row)
            if (std::binary_search(selected.begin(), selected.end(), m_arrItemData[row]))
                SetItemState(static_cast<long>(row), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
}

}  // namespace plat::ui
