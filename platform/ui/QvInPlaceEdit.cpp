/*
 * Provides in-place cell editors for report-style lists: a text box, a choice list and an address
 * box, all built on CInPlaceCtrlHelper, and two lists that open them. A list turns a double-click
 * or F2 into a row and column, places an editor over that cell inside its rows window, and records
 * the row and column on the editor. Enter, Escape, focus loss or a choice ends the edit through
 * EndEdit. EndEdit copies the text into one shared string and passes it to the owning list's
 * OnEndInPlaceEdit, which may reject it and keep the editor open; otherwise the editor is hidden
 * and scheduled for destruction. Accepted text is written to the cell and announced to the list's
 * parent with a queued EVT_QV_LIST_CELL_CHANGED.
 */
#include "platform/ui/QvInPlaceEdit.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

#include "platform/ui/WxString.h"

namespace plat::ui {

// The event's id and object are the list's, its int is the row and its extra long the column.
wxDEFINE_EVENT(EVT_QV_LIST_CELL_CHANGED, wxCommandEvent);

namespace {

std::string*& InPlaceProgramTextPointer()
{
    // A function-local static, so every editor and every call of ProgramEditText sees the same
    // pointer.
    static std::string* text = nullptr;
    return text;
}

// The editor's rectangle over a cell, or false when the cell cannot take one:
// a column beyond the header, a column narrower than 5 pixels.
bool InPlaceCellRect(CListCtrlHelper& list, long row, int column, wxRect& rect)
{
    if (row < 0 || row >= list.GetItemCount() || column < 0 || column >= list.GetColumnCount())
        return false;
    // The row is scrolled into view before it is measured.
    list.EnsureVisible(row);
    if (list.GetColumnWidth(column) < 5)
        return false;
    if (!list.GetSubItemRect(row, column, rect))
        return false;
    const wxSize client = list.GetClientSize();
    // A cell starting left of the client area or past its right edge is scrolled horizontally by
    // that offset and measured again.
    if (rect.GetLeft() < 0 || rect.GetLeft() > client.GetWidth()) {
        list.ScrollList(rect.GetLeft(), 0);
        if (!list.GetSubItemRect(row, column, rect))
            return false;
    }
    // SetLeft moves the rectangle without shrinking it, and SetRight then sets the width. A cell
    // at x 100, 100 wide, becomes x 104, 97 wide, before it is clipped to the client area.
    rect.SetLeft(rect.GetLeft() + 4);
    rect.SetRight(rect.GetRight() - 3);
    rect.Intersect(wxRect(client));
    return !rect.IsEmpty();
}

// The editor's text alignment follows the column's header format; a column that cannot be read
// gives left alignment.
long InPlaceStyleOfColumn(const CListCtrlHelper& list, int column)
{
    wxListItem item;
    item.SetMask(wxLIST_MASK_FORMAT);
    if (!list.GetColumn(column, item))
        return wxTE_LEFT;
    switch (item.GetAlign()) {
    case wxLIST_FORMAT_RIGHT: return wxTE_RIGHT;
    case wxLIST_FORMAT_CENTRE: return wxTE_CENTRE;
    default: return wxTE_LEFT;
    }
}

long InPlaceHitTest(const CListCtrlHelper& list, const wxPoint& rowsPoint, int& column)
{
    column = -1;
    int flags = 0;
    // Rows are hit in the rows window, cells measured in the list's own coordinates.
    const wxPoint point = list.ScreenToClient(list.RowsWindow()->ClientToScreen(rowsPoint));
    // HitTest is not const, hence the cast.
    const long row = const_cast<CListCtrlHelper&>(list).HitTest(rowsPoint, flags);
    if (row < 0)
        return -1;
    // The column is the first one whose rectangle spans the point's x, edges included; a point
    // past the last column gives -1 even on a valid row.
    for (int c = 0; c < list.GetColumnCount(); ++c) {
        wxRect cell;
        if (list.GetSubItemRect(row, c, cell) && point.x >= cell.GetLeft() && point.x <= cell.GetRight()) {
            column = c;
            return row;
        }
    }
    return -1;
}

// A list without a parent sends nothing. The event is queued, so the owner handles it after the
// current handler and EndEdit have returned.
void InPlaceNotifyCellChanged(wxWindow& list, long row, int column)
{
    wxWindow* owner = list.GetParent();
    if (owner == nullptr)
        return;
    auto* event = new wxCommandEvent(EVT_QV_LIST_CELL_CHANGED, list.GetId());
    event->SetEventObject(&list);
    event->SetInt(static_cast<int>(row));
    event->SetExtraLong(column);
    wxQueueEvent(owner, event);
}

// After a cell of either editable list took its text.
void InPlaceTakeCellText(CListCtrlHelper& list, long row, int column, const std::string& text)
{
    // An owner-data list holds no item text, so its row is only repainted; any other list stores
    // the text in the cell.
    if (list.IsOwnerData())
        list.RefreshItem(row);
    else
        list.SetItem(row, column, ToWx(text));
}

}  // namespace

// ---- the shared part of the editors ---------------------------------------------------------

void CInPlaceCtrlHelper::SetProgramEditText(std::string* text)
{
    // Points the shared edit text at the caller's string; null returns to the internal one.
    InPlaceProgramTextPointer() = text;
}

std::string& CInPlaceCtrlHelper::ProgramEditText()
{
    // Used when no caller string is set. Each editor's construction and destruction clear
    // whichever string is current.
    static std::string own;
    std::string* text = InPlaceProgramTextPointer();
    return text != nullptr ? *text : own;
}

CInPlaceCtrlHelper::CInPlaceCtrlHelper(wxWindow* self, wxWindow* owner) : m_pSelf(self), m_pOwner(owner)
{
    ProgramEditText().clear();
}

wxWindow* CInPlaceCtrlHelper::EditorParentOf(wxWindow* owner)
{
    // Over the rows, not beside them: the rows window would paint over it.
    if (auto* list = dynamic_cast<CListCtrlHelper*>(owner))
        return list->RowsWindow();
    return owner;
}

// Converts the owner's client coordinates into those of the editor's parent (a list's rows window)
// through screen coordinates; the rectangle is unchanged when the parent is the owner.
wxRect CInPlaceCtrlHelper::EditorRectIn(wxWindow* owner, const wxRect& rect)
{
    wxWindow* parent = EditorParentOf(owner);
    if (parent == owner || parent == nullptr)
        return rect;
    return {parent->ScreenToClient(owner->ClientToScreen(rect.GetPosition())), rect.GetSize()};
}

CInPlaceCtrlHelper::~CInPlaceCtrlHelper()
{
    ProgramEditText().clear();
}

void CInPlaceCtrlHelper::InitEditor()
{
    if (m_pOwner != nullptr)
        m_pSelf->SetFont(m_pOwner->GetFont());
    m_pSelf->Bind(wxEVT_KILL_FOCUS, &CInPlaceCtrlHelper::OnEditorKillFocus, this);
    // Enter and Escape are watched at both char-hook and key-down, so they reach HandleEditorKey
    // before the control can consume them; other keys are skipped on.
    for (const auto type : {wxEVT_CHAR_HOOK, wxEVT_KEY_DOWN})
        m_pSelf->Bind(type, [this](wxKeyEvent& event) {
            if (!HandleEditorKey(event.GetKeyCode()))
                event.Skip();
        });
    // Focus comes last, after the kill-focus handler is bound, so that leaving the editor ends it.
    m_pSelf->SetFocus();
}

void CInPlaceCtrlHelper::StartTextEditor(wxTextCtrl& editor, const std::string& text)
{
    // With wxTE_PROCESS_ENTER, Enter arrives as wxEVT_TEXT_ENTER and ends the edit as accepted.
    editor.Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { EndEdit(false); });
    InitEditor();
    if (!text.empty())
        editor.ChangeValue(ToWx(text));
    editor.SelectAll();
}

// Returns true when the key was consumed. Escape marks the edit cancelled first, so the list
// receives null text.
bool CInPlaceCtrlHelper::HandleEditorKey(int keyCode)
{
    switch (keyCode) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        EndEdit(false);
        return true;
    case WXK_ESCAPE:
        m_bCancelled = true;
        EndEdit(true);
        return true;
    default:
        return false;
    }
}

bool CInPlaceCtrlHelper::FocusLossCancels(const wxWindow* gainer) const
{
    const auto* list = dynamic_cast<const CListCtrlHelper*>(m_pOwner);
    if (list == nullptr)
        return gainer != m_pOwner;
    // With a list owner, focus that moves to the list or its rows window accepts the edit; focus
    // that moves anywhere else cancels it.
    return gainer != list && gainer != list->RowsWindow();
}

void CInPlaceCtrlHelper::OnEditorKillFocus(wxFocusEvent& event)
{
    // Skipped first so the toolkit still completes the focus change; ignored while ending or
    // closed, because EndEdit itself moves the focus away.
    event.Skip();
    if (m_bEnding || m_bClosed || !FocusLossEnds(event.GetWindow()))
        return;
    if (FocusLossCancels(event.GetWindow()))
        m_bCancelled = true;
    EndEdit(m_bCancelled);
}

void CInPlaceCtrlHelper::GiveFocusToParent()
{
    if (auto* list = dynamic_cast<CListCtrlHelper*>(m_pOwner))
        list->RowsWindow()->SetFocus();
    else if (m_pOwner != nullptr)
        m_pOwner->SetFocus();
}

void CInPlaceCtrlHelper::EndEdit(bool cancelled)
{
    // This guard stops re-entry, because GiveFocusToParent and Hide below raise kill-focus events.
    if (m_bEnding || m_bClosed)
        return;
    m_bEnding = true;
    // A cancel already recorded sticks even when this call asks to accept.
    m_bCancelled = m_bCancelled || cancelled;
    std::string& programText = ProgramEditText();
    // The list is handed a pointer to this shared string, or null for a cancelled edit.
    programText = EditorText();
    wxWindow* parent = m_pOwner;
    if (auto* list = dynamic_cast<CListCtrlHelper*>(parent)) {
        if (list->OnEndInPlaceEdit(m_nRow, m_nColumn, m_bCancelled ? nullptr : &programText)) {
            // Rejected: the editor stays open with the text.
            m_bCancelled = false;
            m_bEnding = false;
            m_pSelf->SetFocus();
            return;
        }
    } else if (parent != nullptr && !m_bCancelled && m_nCommandId >= 0) {
        wxCommandEvent command(wxEVT_MENU, m_nCommandId);
        command.SetEventObject(m_pSelf);
        wxPostEvent(parent, command);
    }
    // Marked closed before the focus moves, so the kill-focus that follows finds the edit
    // finished.
    m_bClosed = true;
    GiveFocusToParent();
    m_pSelf->Hide();
    // Destruction is deferred when an application exists, since EndEdit normally runs inside one
    // of the editor's own handlers.
    if (wxTheApp != nullptr)
        wxTheApp->ScheduleForDestruction(m_pSelf);
    else
        m_pSelf->Destroy();
}

// ---- the editors ------------------------------------------------------------------------------

CInPlaceEdit::CInPlaceEdit(long style, const wxRect& rect, wxWindow* list, const std::string& text, uint32_t options,
                           int maxLength)
    : wxTextCtrl(EditorParentOf(list), kInPlaceEditorId, wxEmptyString, EditorRectIn(list, rect).GetPosition(),
                 rect.GetSize(), style | wxTE_PROCESS_ENTER | wxBORDER_SIMPLE),
      CInPlaceCtrlHelper(this, list),
      m_bAllowLeadingMinus((options & kEditLeadingMinus) != 0),
      m_nOptions(options)
{
    // A maxLength of zero or below leaves the length unlimited.
    if (maxLength > 0)
        SetMaxLength(static_cast<unsigned long>(maxLength));
    if ((options & kEditUpperCase) != 0)
        ForceUpper();
    // Bound before StartTextEditor gives the editor focus, so the key filter is active from the
    // first key.
    Bind(wxEVT_CHAR, &CInPlaceEdit::OnChar, this);
    StartTextEditor(*this, text);
    Bind(wxEVT_TEXT, &CInPlaceEdit::OnTextChanged, this);
}

std::string CInPlaceEdit::EditorText() const
{
    return FromWx(GetValue());
}

void CInPlaceEdit::OnChar(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (HandleEditorKey(key))
        return;
    // Control keys, Delete and special keys (WXK_START and above) always pass; without
    // kEditDigitsOnly, every key passes.
    if ((m_nOptions & kEditDigitsOnly) == 0 || key < WXK_SPACE || key == WXK_DELETE || key >= WXK_START) {
        event.Skip();
        return;
    }
    if (key >= '0' && key <= '9') {
        event.Skip();
        return;
    }
    // A minus is accepted only with the caret at position 0, and it is refused when the text
    // already starts with one and nothing is selected. For example, "12" with the caret at 0
    // becomes "-12", and a second minus there is dropped.
    if (key == '-' && m_bAllowLeadingMinus && GetInsertionPoint() == 0) {
        long from = 0;
        long to = 0;
        GetSelection(&from, &to);
        if (!(GetValue().StartsWith("-") && from == to))
            event.Skip();
    }
    // Anything else is dropped in a digits-only edit.
}

void CInPlaceEdit::OnTextChanged(wxCommandEvent& event)
{
    event.Skip();
    // The parent here is the rows window, so the box widens only as far as the visible rows
    // extend.
    wxWindow* list = GetParent();
    if (list == nullptr)
        return;
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    // The box only grows, by the text width plus 5, and never past the parent's right edge.
    // Example: text 150 in a 100-wide client with a 4-pixel border, box at x 50 in a 300-wide
    // parent: min(159, 250) = 159.
    const int wanted = dc.GetTextExtent(GetValue()).GetWidth() + 5;
    const wxSize client = GetClientSize();
    if (wanted <= client.GetWidth())
        return;
    const int border = GetSize().GetWidth() - client.GetWidth();
    const int room = list->GetClientSize().GetWidth() - GetPosition().x;
    const int width = std::min(wanted + border, room);
    if (width > GetSize().GetWidth())
        SetSize(width, GetSize().GetHeight());
}

CInPlaceCombo::CInPlaceCombo(long style, const wxRect& rect, wxWindow* list, const std::vector<std::string>& choices,
                             const std::string& currentText)
    : wxChoice(EditorParentOf(list), kInPlaceEditorId, EditorRectIn(list, rect).GetPosition(), rect.GetSize(), 0,
               nullptr, style),
      CInPlaceCtrlHelper(this, list)
{
    InitEditor();
    int widest = 0;
    for (const std::string& choice : choices) {
        Append(ToWx(choice));
        widest = std::max(widest, GetTextExtent(ToWx(choice)).GetWidth());
    }
    const int scrollWidth = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
    // The list is as wide as its widest choice plus twice the larger of the scroll-bar width and
    // 12, and never narrower than the cell. Example: widest 80, scroll bar 15: max(cell width,
    // 110).
    SetSize(std::max(rect.GetWidth(), widest + 2 * std::max(scrollWidth, 12)), -1);
    // A current text that is not among the choices leaves no selection, and EditorText then
    // returns empty text.
    SetStringSelection(ToWx(currentText));
    // Choosing closes the list, which hands the focus back to the list.
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { EndEdit(false); });
}

std::string CInPlaceCombo::EditorText() const
{
    return FromWx(GetStringSelection());
}

CInPlaceIPAddress::CInPlaceIPAddress(long style, const wxRect& rect, wxWindow* list, const std::string& text)
    : wxTextCtrl(EditorParentOf(list), kInPlaceEditorId, wxEmptyString, EditorRectIn(list, rect).GetPosition(),
                 rect.GetSize(), style | wxTE_PROCESS_ENTER | wxBORDER_SIMPLE),
      CInPlaceCtrlHelper(this, list)
{
    wxClientDC dc(list);
    dc.SetFont(list->GetFont());
    // The width comes from a fixed sample text in the list's font, and the height is the cell's
    // height plus 5.
    SetSize(dc.GetTextExtent("255551.25555.25555.25555").GetWidth(), rect.GetHeight() + 5);
    SetMaxLength(15);
    Bind(wxEVT_CHAR, &CInPlaceIPAddress::OnChar, this);
    StartTextEditor(*this, text);
}

std::string CInPlaceIPAddress::EditorText() const
{
    return FromWx(GetValue());
}

void CInPlaceIPAddress::OnChar(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (HandleEditorKey(key))
        return;
    // An address field takes digits and the dots between them only.
    if (key < WXK_SPACE || key == WXK_DELETE || key >= WXK_START || (key >= '0' && key <= '9') || key == '.')
        event.Skip();
}

// ---- the list with one editable column -------------------------------------------------------

CEditListCtrl::CEditListCtrl() = default;

void CEditListCtrl::OnListCreated()
{
    // Mouse and keys are bound on the rows window, where they arrive, not on the list itself.
    RowsWindow()->Bind(wxEVT_LEFT_DCLICK, &CEditListCtrl::OnDoubleClick, this);
    RowsWindow()->Bind(wxEVT_KEY_DOWN, &CEditListCtrl::OnKeyDown, this);
}

long CEditListCtrl::HitTestEx(const wxPoint& point, int& column) const
{
    if (!InReportView())
        return -1;
    const long row = InPlaceHitTest(*this, point, column);
    // When m_nEditableColumn holds 255, any column hits; otherwise a hit in another column reports
    // no row and column -1.
    if (row >= 0 && m_nEditableColumn != 255 && column != m_nEditableColumn) {
        column = -1;
        return -1;
    }
    return row;
}

void CEditListCtrl::OnDoubleClick(wxMouseEvent& event)
{
    event.Skip();
    const wxPoint point = event.GetPosition();
    // Deferred with CallAfter, so the hit test and any editor follow the click's own handling,
    // which was skipped on.
    CallAfter([this, point] { OnCellDoubleClick(point); });
}

void CEditListCtrl::OnCellDoubleClick(const wxPoint& point)
{
    int column = -1;
    const long row = HitTestEx(point, column);
    if (row < 0)
        return;
    // Editing needs the row to be the focused one already and the column to be past the first;
    // otherwise the row is only selected.
    if (GetFocusedRow() == row && column > 0)
        EditSubItem(row, column);
    else
        SetItemSelected(row, true, false);
}

void CEditListCtrl::OnKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_F2 && GetSelectedItemCount() == 1) {
        // F2 with exactly one selected row edits that row's editable column.
        EditSubItem(GetNextSelectedItem(-1), m_nEditableColumn);
        return;
    }
    event.Skip();
}

CInPlaceEdit* CEditListCtrl::EditSubItem(long row, int column)
{
    if (m_nEditableColumn != 255 && column != m_nEditableColumn)
        return nullptr;
    // Any open editor ends first, as the scroll's focus change does.
    if (wxWindow* open = FindWindow(kInPlaceEditorId))
        if (auto* helper = dynamic_cast<CInPlaceCtrlHelper*>(open))
            helper->EndEdit(false);
    wxRect rect;
    if (!InPlaceCellRect(*this, row, column, rect))
        return nullptr;
    auto* editor = new CInPlaceEdit(InPlaceStyleOfColumn(*this, column), rect, this,
                                    FromWx(GetItemText(row, column)));
    // EndEdit hands these back to OnEndInPlaceEdit.
    editor->m_nRow = row;
    editor->m_nColumn = column;
    return editor;
}

bool CEditListCtrl::OnEndInPlaceEdit(long row, int column, const std::string* text)
{
    // Text is written only when it differs from the cell and ApplyCellText accepts it; since this
    // always returns false, the editor closes even when the value is refused.
    if (text != nullptr && row >= 0 && row < GetItemCount() && FromWx(GetItemText(row, column)) != *text
        && ApplyCellText(row, column, *text)) {
        InPlaceTakeCellText(*this, row, column, *text);
        InPlaceNotifyCellChanged(*this, row, column);
    }
    return false;
}

// ---- the list that edits cell by cell -------------------------------------------------------

CQvListCtrl::CQvListCtrl() = default;

void CQvListCtrl::OnListCreated()
{
    wxWindow* rows = RowsWindow();
    rows->Bind(wxEVT_LEFT_DCLICK, &CQvListCtrl::OnDoubleClick, this);
    rows->Bind(wxEVT_KEY_DOWN, &CQvListCtrl::OnKeyDown, this);
    // Every scroll, wheel turn or column-resize start cancels an open editor, which would
    // otherwise no longer sit over its cell.
    for (const auto type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                            wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                            wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        rows->Bind(type, &CQvListCtrl::OnScrollCancels, this);
    rows->Bind(wxEVT_MOUSEWHEEL, &CQvListCtrl::OnScrollCancels, this);
    Bind(wxEVT_LIST_COL_BEGIN_DRAG, &CQvListCtrl::OnScrollCancels, this);
}

void CQvListCtrl::OnCellTextChanged(long, int, const std::string&) {}

void CQvListCtrl::ResetEditState()
{
    // Cleared so that the options, length and choices of the previous cell do not carry into the
    // next edit.
    m_nEditOptions = 0;
    m_nMaxTextLength = 0;
    m_arrChoices.clear();
    m_nEditKind = kEditNone;
}

long CQvListCtrl::HitTestEx(const wxPoint& point, int& column) const
{
    if (!InReportView())
        return -1;
    return InPlaceHitTest(*this, point, column);
}

void CQvListCtrl::OnScrollCancels(wxEvent& event)
{
    CancelInPlaceEdit();
    event.Skip();
}

void CQvListCtrl::OnDoubleClick(wxMouseEvent& event)
{
    event.Skip();
    const wxPoint point = event.GetPosition();
    CallAfter([this, point] { OnCellDoubleClick(point); });
}

void CQvListCtrl::OnCellDoubleClick(const wxPoint& point)
{
    // Cleared first, so an early return leaves no stale kind for EditSubItem.
    m_nEditKind = kEditNone;
    int column = -1;
    const long row = HitTestEx(point, column);
    if (row < 0)
        return;
    ResetEditState();
    m_nEditKind = GetCellEditKind(row, column);
    if (m_nEditKind == kEditNone)
        return;
    if (GetFocusedRow() == row && column > 0)
        EditSubItem(row, column);
    else
        SetItemSelected(row, true, false);
}

void CQvListCtrl::OnKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_F2 && GetSelectedItemCount() == 1) {
        EditCellByKey(GetNextSelectedItem(-1));
        return;
    }
    event.Skip();
}

bool CQvListCtrl::EditCellByKey(long row)
{
    if (row < 0 || row >= GetItemCount())
        return false;
    ResetEditState();
    int column = -1;
    m_nEditKind = GetCellEditKind(row, column);
    // From the keyboard only a text box opens; any other kind makes F2 do nothing.
    if (m_nEditKind != kEditBox)
        return false;
    return EditSubItem(row, column) != nullptr;
}

wxWindow* CQvListCtrl::EditSubItem(long row, int column)
{
    if (m_nEditKind == kEditNone)
        return nullptr;
    // A drop-down with fewer than two choices opens nothing.
    if (m_nEditKind == kEditDropDown && m_arrChoices.size() < 2)
        return nullptr;
    // An editor already open ends as accepted before a new one is placed.
    if (wxWindow* open = FindWindow(kInPlaceEditorId))
        if (auto* helper = dynamic_cast<CInPlaceCtrlHelper*>(open))
            helper->EndEdit(false);
    wxRect rect;
    if (!InPlaceCellRect(*this, row, column, rect))
        return nullptr;
    const std::string text = FromWx(GetItemText(row, column));
    CInPlaceCtrlHelper* helper = nullptr;
    wxWindow* editor = nullptr;
    switch (m_nEditKind) {
    case kEditBox: {
        auto* edit = new CInPlaceEdit(InPlaceStyleOfColumn(*this, column), rect, this, text, m_nEditOptions,
                                      m_nMaxTextLength);
        helper = edit;
        editor = edit;
        break;
    }
    case kEditDropDown: {
        auto* combo = new CInPlaceCombo(0, rect, this, m_arrChoices, text);
        helper = combo;
        editor = combo;
        break;
    }
    case kEditIpAddress: {
        auto* address = new CInPlaceIPAddress(0, rect, this, text);
        helper = address;
        editor = address;
        break;
    }
    default:
        return nullptr;
    }
    // EndEdit reports these back to OnEndInPlaceEdit.
    helper->m_nRow = row;
    helper->m_nColumn = column;
    return editor;
}

bool CQvListCtrl::OnEndInPlaceEdit(long row, int column, const std::string* text)
{
    // Cancelled or unchanged text ends the edit with nothing written.
    if (text == nullptr || row < 0 || row >= GetItemCount() || FromWx(GetItemText(row, column)) == *text)
        return false;
    // Returning true keeps the editor open with the refused text.
    if (!ValidateCellText(row, column, *text))
        return true;
    // Stored text, then OnCellTextChanged, then the queued notification to the parent, in that
    // order.
    InPlaceTakeCellText(*this, row, column, *text);
    OnCellTextChanged(row, column, *text);
    InPlaceNotifyCellChanged(*this, row, column);
    return false;
}

}  // namespace plat::ui
