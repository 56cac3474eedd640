/*
 * Builds the report list and three buttons that the table pages share, and keeps count of tag uses
 * for their modeless entry dialog. CLadEntryTable turns the user's input (the buttons, selecting a
 * row, double-click, the Delete key, the context menu) into calls on the Actions callbacks the
 * page gives it. The page writes rows back through SetRows and SelectRow. CLadEntryDlg shows one
 * entry at a time: KeepPicks records the tag ids bound to its tag control once an entry is loaded,
 * and UndoPicks puts them back, releasing the uses that later picks took. The free functions pass
 * tag uses to the working tag list and do nothing for a null list or tag id 0.
 */
#include "ladder/pages/EntryTable.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "platform/ui/WxString.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"

namespace {

// Context menu ids, compared with the value GetPopupMenuSelectionFromUser returns.
constexpr int kEntryMenuAddEdit = 2530;
constexpr int kEntryMenuDelete = 2531;

}  // namespace

// The list and buttons are children of the page. The buttons are bound on the page by id, so their
// ids must be unique on that page.
CLadEntryTable::CLadEntryTable(wxWindow* page, wxSizer& sizer, int listId, std::array<int, 3> buttonIds,
                               const std::array<const char*, 3>& captions, int width, size_t capacity,
                               Actions actions)
    : m_pPage(page),
      m_pList(new wxListCtrl(page, listId, wxDefaultPosition, wxSize(width, 170),
                             wxLC_REPORT | wxLC_HRULES | wxLC_VRULES)),
      m_buttonIds(buttonIds), m_nCapacity(capacity), m_actions(std::move(actions))
{
    sizer.Add(m_pList, 0, wxALL, 6);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    for (size_t i = 0; i < 3; ++i)
        buttons->Add(new wxButton(page, buttonIds[i], captions[i]), 0, wxALL, 4);
    sizer.Add(buttons, 0, wxALL, 4);

    // Add always asks for a new row (-1, add true), whatever row is selected.
    page->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_actions.open(-1, true); }, buttonIds[0]);
    page->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenSelected(); }, buttonIds[1]);
    page->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_actions.remove(); }, buttonIds[2]);
    m_pList->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
        // Selections made by SelectRow are not reported as the user's click, but the buttons are
        // updated either way.
        if (!m_bSelecting)
            m_actions.click(static_cast<int>(event.GetIndex()));
        UpdateButtons();
    });
    m_pList->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { UpdateButtons(); });
    m_pList->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OpenSelected(); });
    m_pList->Bind(wxEVT_LIST_KEY_DOWN, [this](wxListEvent& event) {
        // With no row selected, Delete does nothing.
        if (event.GetKeyCode() == WXK_DELETE && !SelectedRows().empty())
            m_actions.remove();
    });
    m_pList->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent&) {
        // No menu is shown while the entry dialog exists.
        if (m_actions.entryOpen())
            return;
        wxMenu menu;
        menu.Append(kEntryMenuAddEdit, "Add/Edit");
        menu.Append(kEntryMenuDelete, "Delete");
        menu.Enable(kEntryMenuDelete, !SelectedRows().empty());
        // Dismissing the menu returns an id that matches neither item, so nothing runs.
        const int chosen = m_pPage->GetPopupMenuSelectionFromUser(menu);
        if (chosen == kEntryMenuAddEdit)
            OpenSelected();
        else if (chosen == kEntryMenuDelete)
            m_actions.remove();
    });
}

void CLadEntryTable::AddColumns(std::initializer_list<std::pair<const char*, int>> columns)
{
    for (const auto& [caption, width] : columns)
        m_pList->AppendColumn(caption, wxLIST_FORMAT_LEFT, width);
}

void CLadEntryTable::SetRows(int count, const std::function<std::vector<std::string>(int row)>& cells)
{
    // Items are trimmed or appended at the end, so the rows that stay keep their indexes. With 5
    // items and a count of 3, items 4 and then 3 are deleted.
    while (m_pList->GetItemCount() > count)
        m_pList->DeleteItem(m_pList->GetItemCount() - 1);
    while (m_pList->GetItemCount() < count)
        m_pList->InsertItem(m_pList->GetItemCount(), wxString());
    for (int row = 0; row < count; ++row) {
        const std::vector<std::string> texts = cells(row);
        // Texts beyond the column count are ignored. When a row gives fewer texts, its remaining
        // columns keep their old cells.
        for (size_t column = 0; column < texts.size() && static_cast<int>(column) < m_pList->GetColumnCount();
             ++column)
            m_pList->SetItem(row, static_cast<int>(column), plat::ui::ToWx(texts[column]));
    }
    for (int column = 0; column < m_pList->GetColumnCount(); ++column)
        m_pList->SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);
}

std::vector<int> CLadEntryTable::SelectedRows() const
{
    std::vector<int> rows;
    // GetNextItem returns -1 past the last selected item, so the rows come out in ascending order.
    for (long item = m_pList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item >= 0;
         item = m_pList->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        rows.push_back(static_cast<int>(item));
    return rows;
}

void CLadEntryTable::SelectRow(int row)
{
    // SetItemState raises selection events. The flag keeps those events from reaching the click
    // action. A row of -1, or one out of range, leaves nothing selected.
    m_bSelecting = true;
    for (int i = 0; i < m_pList->GetItemCount(); ++i)
        m_pList->SetItemState(i, i == row ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
    m_bSelecting = false;
    UpdateButtons();
}

void CLadEntryTable::EnsureVisible(int row)
{
    if (row >= 0 && row < m_pList->GetItemCount())
        m_pList->EnsureVisible(row);
}

void CLadEntryTable::UpdateButtons()
{
    const size_t selected = SelectedRows().size();
    // Add follows the element's count from the count action, not the number of rows in the list.
    plat::ui::EnableItem(*m_pPage, m_buttonIds[0], m_actions.count() < m_nCapacity);
    plat::ui::EnableItem(*m_pPage, m_buttonIds[1], selected == 1);
    plat::ui::EnableItem(*m_pPage, m_buttonIds[2], selected >= 1);
}

void CLadEntryTable::OpenSelected()
{
    const std::vector<int> rows = SelectedRows();
    // With several rows selected, the lowest one opens. With none selected it opens a new row, but
    // add stays false.
    m_actions.open(rows.empty() ? -1 : rows.front(), false);
}

// ---- tags of the entries ----------------------------------------------------------------------

void AddEntryTagUse(CTagDialogUtilities* tags, uint32_t tagId, int operandKind)
{
    if (tags != nullptr && tagId != 0)
        tags->AddTagReference(&tagId, operandKind, true);
}

void ReleaseEntryTagUse(CTagDialogUtilities* tags, uint32_t tagId)
{
    if (tags != nullptr && tagId != 0)
        tags->ReleaseTag(tagId, true);
}

std::string EntryTagName(const CTagDialogUtilities* tags, uint32_t tagId)
{
    const CTagList* tag = tags != nullptr && tagId != 0 ? tags->GetTagById(tagId, true) : nullptr;
    return tag != nullptr ? tag->m_strName : std::string();
}

int EntryTagCharacters(const CTagDialogUtilities* tags, uint32_t tagId)
{
    const CTagList* tag = tags != nullptr && tagId != 0 ? tags->GetTagById(tagId, true) : nullptr;
    // The result is -1 for a null list, for tag 0 and for an id the list does not know.
    return tag != nullptr ? tag->m_nCharCount : -1;
}

// ---- the entry dialog ---------------------------------------------------------------------------

CLadEntryDlg::CLadEntryDlg(wxWindow* page, int dialogId, CTagDialogUtilities* tags)
    : IdDialog(page, dialogId, wxString()), m_pTags(tags)
{
}

void CLadEntryDlg::Load(int index)
{
    // Selecting the first row of a full table reports a click on it.
    if (m_bLoading)
        return;
    m_bLoading = true;
    // The old entry's picks are given back while the tag control still points at its fields. Only
    // then does LoadEntry rebind the control, and KeepPicks records the new entry's ids.
    UndoPicks();
    LoadEntry(index);
    KeepPicks();
    m_bLoading = false;
}

int CLadEntryDlg::PlaceEntry(int index, size_t count, size_t capacity, const char* fullMessage,
                             const char* addCaption, const char* editCaption)
{
    // Example: with 16 of 16 rows, asking for -1 shows the message, selects the first row and
    // edits row 0, giving number 1 and the edit caption. With 3 rows, -1 gives number 4 and the
    // add caption.
    if (index < 0 && count >= capacity) {
        theApp().AppMessageBox(fullMessage, plat::MB_OK | plat::MB_ICONSTOP);
        if (m_fnSelectFirst)
            m_fnSelectFirst();
        index = 0;
    }
    // An index at or past count is treated as a new entry.
    m_nIndex = index < static_cast<int>(count) ? index : -1;
    const int number = m_nIndex < 0 ? static_cast<int>(count) + 1 : m_nIndex + 1;
    const std::string caption = FormatString(m_nIndex < 0 ? addCaption : editCaption, number);
    SetTitle(plat::ui::ToWx(caption));
    if (wxWindow* ok = FindWindow(wxID_OK))
        ok->SetLabel(plat::ui::ToWx(caption));
    return number;
}

wxSizer* CLadEntryDlg::CreateEntryButtons()
{
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // Wide enough for the longest caption, "Edit Output 16".
    buttons->Add(new wxButton(this, wxID_OK, "Edit Output 16"), 0, wxALL, 4);
    auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");
    buttons->Add(cancel, 0, wxALL, 4);
    // Leaving a combo for Cancel must not resolve or check its text.
    cancel->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        // Notifications go off on mouse-down, before focus leaves the combo. Skip still lets the
        // button get its click.
        m_tagControl.SetNotificationsEnabled(0);
        event.Skip();
    });
    return buttons;
}

void CLadEntryDlg::KeepPicks()
{
    m_loadedTagIds.clear();
    // A null pointer records 0, so the records line up index by index with m_ppTagIds.
    for (const uint32_t* tagId : m_tagControl.m_ppTagIds)
        m_loadedTagIds.push_back(tagId != nullptr ? *tagId : 0);
}

void CLadEntryDlg::UndoPicks()
{
    // Only slots present in both lists are walked. Example: the loaded id was 5 and the pick is 9,
    // so 9 is released, 5 gets its use back and the field returns to 5.
    for (size_t i = 0; i < m_tagControl.m_ppTagIds.size() && i < m_loadedTagIds.size(); ++i) {
        uint32_t* tagId = m_tagControl.m_ppTagIds[i];
        if (tagId == nullptr || *tagId == m_loadedTagIds[i])
            continue;
        ReleaseEntryTagUse(m_pTags, *tagId);
        AddEntryTagUse(m_pTags, m_loadedTagIds[i], m_tagControl.m_pnOperandKinds[i]);
        *tagId = m_loadedTagIds[i];
    }
}

void CLadEntryDlg::Release()
{
    UndoPicks();
    // With the record cleared, a later UndoPicks (from Load or Cancel) leaves the released entry's
    // fields alone.
    m_loadedTagIds.clear();
}

void CLadEntryDlg::DropTag(uint32_t& tagId)
{
    ReleaseEntryTagUse(m_pTags, tagId);
    tagId = 0;
}

void CLadEntryDlg::OnCancel()
{
    m_tagControl.SetNotificationsEnabled(0);
    // The page forgets the dialog before Destroy, so it never holds a pointer to a destroyed
    // window.
    if (m_fnClosed)
        m_fnClosed();
    UndoPicks();
    EndDialog(plat::IDCANCEL);
    Destroy();
}
