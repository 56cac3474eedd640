/*
 * Runs the tag-selection part of a logging instruction page: a filtered list of tags that may
 * still be chosen, a list of up to kMaxLoggedTags chosen tags, and the buttons between them. The
 * chosen tags live in the slot array and count that a derived page returns from Slots() and
 * SlotCount(). Each add, delete or move writes those slots first and then rewrites the matching
 * rows of the selected list, so rows and slots keep the same order. m_candidates holds the tags
 * that may still be chosen and m_filtered the subset passing the filter combo. The available list
 * shows m_filtered by index, so it is reshown after every change to that vector.
 */
#include "ladder/pages/LoggedTagsPage.h"

#include <algorithm>
#include <cctype>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "app/AppMessages.h"
#include "app/TextUtil.h"
#include "app/TarvoApp.h"
#include "app/ui/QvCheckComboBox.h"
#include "ladder/pages/EntryTable.h"
#include "platform/ui/WxString.h"
#include "tags/DataTypes.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"

namespace {

// Tag-use kind given to GetTagComboEntries, RemoveDisallowedDataTypes and AddEntryTagUse, so the
// candidates, the filter's allowed types and the recorded uses all refer to the same kind.
constexpr int kLoggedTagKind = 103;
// Ids of the selected list's context-menu items, compared with the value the popup returns.
constexpr int kLoggedTagMenuAddEdit = 3820;
constexpr int kLoggedTagMenuDelete = 3821;

/// The number at the start of the text as the C library reads it: an
/// optional sign and digits, 0 when there are none, beyond 32 bits kept
/// beyond (so that a range check refuses it).
int64_t LoggedTagNumber(const std::string& text)
{
    // Parsing stops at the first non-digit and skips no leading whitespace, which is why callers
    // trim first: "+42x" gives 42, "-7" gives -7, and "" or "abc" gives 0.
    size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    int64_t value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0; ++at)
        value = std::min<int64_t>(value * 10 + (text[at] - '0'), int64_t{1} << 40);
    return negative ? -value : value;
}

// Both lists get the same three columns, so LoggedTagCell's column numbers mean the same thing in
// each.
void AddLoggedTagColumns(wxListCtrl& list)
{
    // The type names ("Floating Point 32 bit") need more than a short column.
    list.AppendColumn("Name", wxLIST_FORMAT_LEFT, 120);
    list.AppendColumn("Address", wxLIST_FORMAT_LEFT, 65);
    list.AppendColumn("Type", wxLIST_FORMAT_LEFT, 155);
}

// Column 0 is the name, 1 the address and any other column the data type name; a null tag gives
// empty cells, which is how a slot whose tag id is 0 or unknown is shown.
std::string LoggedTagCell(const CTagList* tag, int column)
{
    if (tag == nullptr)
        return {};
    return column == 0 ? tag->m_strName : column == 1 ? tag->m_strAddress : tag->GetDataTypeName();
}

}  // namespace

// ---- the available tags -------------------------------------------------------------------------

void CLadLoggedTagListCtrl::ShowTags(const std::vector<CTagList*>* tags)
{
    // Only the pointer is kept, so the vector must outlive the list, and the list must be reshown
    // whenever the vector changes, because each row's item data is an index into it.
    m_pTags = tags;
    // The selection is cleared before the item data are rebuilt, so no selected row is left
    // pointing at an index that now means a different tag.
    SelectAll(false);
    m_arrItemData.clear();
    for (size_t i = 0; tags != nullptr && i < tags->size(); ++i)
        m_arrItemData.push_back(static_cast<uint32_t>(i));
    UpdateItemCount();
    Refresh();
}

std::vector<CTagList*> CLadLoggedTagListCtrl::SelectedTags() const
{
    std::vector<CTagList*> tags;
    // Walks the selected rows top to bottom and maps each row through its item data to a tag; a
    // row past the item data, an index past the vector, or no vector at all is skipped rather than
    // read.
    for (long row = GetNextSelectedItem(-1); row >= 0; row = GetNextSelectedItem(row))
        if (m_pTags != nullptr && static_cast<size_t>(row) < m_arrItemData.size() &&
            m_arrItemData[static_cast<size_t>(row)] < m_pTags->size())
            tags.push_back((*m_pTags)[m_arrItemData[static_cast<size_t>(row)]]);
    return tags;
}

std::string CLadLoggedTagListCtrl::GetCellText(uint32_t itemData, long, int column, int) const
{
    // An item-data index past the current vector gives an empty cell instead of reading out of
    // range.
    return m_pTags != nullptr && itemData < m_pTags->size() ? LoggedTagCell((*m_pTags)[itemData], column)
                                                           : std::string();
}

// ---- the page -----------------------------------------------------------------------------------

CLadLoggedTagsPage::CLadLoggedTagsPage(wxWindow* book, int dialogId, CLadLoggedTagListCtrl* available,
                                       bool editButtons)
    : CLadInstructionPage(book, dialogId, "Instruction Details"), m_pAvailable(available)
{
    // The available list is allocated by the caller; here it is only created as a child of this
    // page and given its columns.
    m_pAvailable->Create(this, kIdAvailable, wxDefaultPosition, wxSize(345, 170));
    m_pAvailable->InitListStyle(false, -1);
    AddLoggedTagColumns(*m_pAvailable);
    m_pSelected = new wxListCtrl(this, kIdSelected, wxDefaultPosition, wxSize(345, 170),
                                 wxLC_REPORT | wxLC_HRULES | wxLC_VRULES);
    AddLoggedTagColumns(*m_pSelected);
    m_pFilter = new CTagFilterComboBox();
    m_pFilter->Create(this, kIdFilter, wxDefaultPosition, wxSize(150, -1));
    new wxButton(this, kIdAddTags, ">>", wxDefaultPosition, wxSize(44, -1));
    new wxButton(this, kIdRemoveTags, "<<", wxDefaultPosition, wxSize(44, -1));
    // The decimals edit accepts digits only; InitTagSelection limits it to three characters and
    // StoreDecimalPlaces enforces 0 to 255.
    new wxTextCtrl(this, kIdDecimals, wxString(), wxDefaultPosition, wxSize(50, -1), 0,
                   wxTextValidator(wxFILTER_DIGITS));
    // CreateTagSelection finds these buttons again by their ids to place them.
    const std::pair<int, const char*> buttons[] = {{kIdAddTag, "Add\nTag"},          {kIdEditTag, "Edit\nTag"},
                                                   {kIdDeleteTags, "Delete\nTag(s)"}, {kIdMoveUp, "Move\nTag Up"},
                                                   {kIdMoveDown, "Move\nTag Down"}};
    for (const auto& [id, caption] : buttons)
        new wxButton(this, id, caption, wxDefaultPosition, wxSize(80, 48));
    // Placeholder text; UpdateButtons writes the real count.
    new wxStaticText(this, kIdCount, "Selected Tags: (10/10)");
    // Without editButtons, Add Tag and Edit Tag are still created, so the layout can find them by
    // id, but they are hidden.
    if (!editButtons) {
        ShowDlgItem(kIdAddTag, false);
        ShowDlgItem(kIdEditTag, false);
    }

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAddTags(); }, kIdAddTags);
    // "<<" and "Delete Tag(s)" share one handler, so both ask for confirmation before removing
    // anything.
    for (int id : {kIdRemoveTags, kIdDeleteTags})
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDeleteTags(); }, id);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMoveTag(true); }, kIdMoveUp);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMoveTag(false); }, kIdMoveDown);
    Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { RefilterAvailable(); }, kIdFilter);
    // A selection change in either list re-runs the button rule, because ">>" depends on the
    // available list's selection and the other buttons on the selected list's.
    for (wxListCtrl* list : {static_cast<wxListCtrl*>(m_pAvailable), m_pSelected}) {
        list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { UpdateButtons(); });
        list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { UpdateButtons(); });
    }
    // Double-clicking or pressing Enter on an available tag acts as ">>".
    m_pAvailable->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OnAddTags(); });
    m_pSelected->Bind(wxEVT_LIST_KEY_DOWN, [this](wxListEvent& event) {
        // The Delete key removes the selected rows; every other key is skipped so that normal list
        // navigation keeps working.
        if (event.GetKeyCode() == WXK_DELETE)
            OnDeleteTags();
        else
            event.Skip();
    });
    m_pSelected->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent&) {
        wxMenu menu;
        menu.Append(kLoggedTagMenuAddEdit, "Add/Edit");
        menu.Append(kLoggedTagMenuDelete, "Delete");
        // Delete is offered only when a row is selected, and choosing it runs the same confirmed
        // deletion.
        menu.Enable(kLoggedTagMenuDelete, !SelectedRows().empty());
        if (GetPopupMenuSelectionFromUser(menu) == kLoggedTagMenuDelete)
            OnDeleteTags();
    });
}

wxSizer* CLadLoggedTagsPage::CreateTagSelection(const std::string& note)
{
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Select Tags");
    // Three columns: the first row holds the available header with the filter, an empty middle
    // cell and the count label; the second holds the available list, the ">>" and "<<" buttons
    // centred by stretch spacers, and the selected list.
    auto* lists = new wxFlexGridSizer(3, 2, 6);
    auto* availableHead = new wxBoxSizer(wxHORIZONTAL);
    availableHead->Add(new wxStaticText(this, wxID_ANY, "Available Tags:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    availableHead->AddStretchSpacer();
    availableHead->Add(new wxStaticText(this, wxID_ANY, "Filter Tags"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    availableHead->Add(m_pFilter);
    lists->Add(availableHead, 0, wxEXPAND);
    lists->AddSpacer(1);
    lists->Add(GetDlgItem(kIdCount), 0, wxALIGN_BOTTOM);
    lists->Add(m_pAvailable, 1, wxEXPAND);
    auto* moves = new wxBoxSizer(wxVERTICAL);
    moves->AddStretchSpacer();
    moves->Add(GetDlgItem(kIdAddTags), 0, wxALL, 4);
    moves->Add(GetDlgItem(kIdRemoveTags), 0, wxALL, 4);
    moves->AddStretchSpacer();
    lists->Add(moves, 0, wxEXPAND);
    lists->Add(m_pSelected, 1, wxEXPAND);
    group->Add(lists, 0, wxALL, 4);

    // Bottom row: the decimals label and edit on the left, then a stretch spacer that pushes the
    // five edit buttons to the right.
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(new wxStaticText(this, wxID_ANY, "Decimal Places for\nFloating Point Tags"), 0,
                wxALIGN_CENTER_VERTICAL | wxALL, 4);
    bottom->Add(GetDlgItem(kIdDecimals), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    bottom->AddStretchSpacer();
    for (int id : {kIdAddTag, kIdEditTag, kIdDeleteTags, kIdMoveUp, kIdMoveDown})
        bottom->Add(GetDlgItem(id), 0, wxALL, 3);
    group->Add(bottom, 0, wxEXPAND | wxALL, 2);
    // The optional note goes below everything else in the group.
    if (!note.empty())
        group->Add(new wxStaticText(this, wxID_ANY, plat::ui::ToWx(note)), 0, wxALL, 4);
    return group;
}

size_t CLadLoggedTagsPage::UsedSlots() const
{
    // A missing count reads as 0, and a stored count above kMaxLoggedTags is cut down to it (200
    // gives kMaxLoggedTags), so loops over the slots never index past the array.
    return SlotCount() != nullptr ? std::min<size_t>(*SlotCount(), kMaxLoggedTags) : 0;
}

uint8_t CLadLoggedTagsPage::FormatByteOf(const CTagList& tag) const
{
    // Floating-point tags carry the decimal places, capped at 255 so they fit in the byte.
    if (tag.m_nDataType == FLOATING_PT_32)
        return static_cast<uint8_t>(std::min<uint32_t>(m_nDecimalPlaces, 255));
    // String tags carry 256 minus the low byte of their character count: 10 characters give 246,
    // and 0 characters give 256, which wraps to 0; every other type gets 0.
    if (tag.m_nDataType == ASCII_STRING)
        return static_cast<uint8_t>(256 - (tag.m_nCharCount & 0xFF));
    return 0;
}

void CLadLoggedTagsPage::SetSelectedRow(long row, const CLadLoggedTag& slot)
{
    const CTagDialogUtilities* tags = GetTagUtil();
    // Tag id 0 marks an empty slot and is not looked up, so that row shows empty cells.
    const CTagList* tag = tags != nullptr && slot.tagId != 0 ? tags->GetTagById(slot.tagId, true) : nullptr;
    // A row at or past the end is appended at the end instead, which lets InitTagSelection and
    // OnAddTags grow the list by passing the current count.
    if (row >= m_pSelected->GetItemCount())
        row = m_pSelected->InsertItem(m_pSelected->GetItemCount(), wxString());
    for (int column = 0; column < 3; ++column)
        m_pSelected->SetItem(row, column, plat::ui::ToWx(LoggedTagCell(tag, column)));
}

void CLadLoggedTagsPage::InitTagSelection(bool lastFloatDecimals)
{
    std::array<CLadLoggedTag, kMaxLoggedTags>* slots = Slots();
    CTagDialogUtilities* tags = GetTagUtil();
    if (slots == nullptr || tags == nullptr)
        return;
    // With lastFloatDecimals every floating-point slot overwrites m_nDecimalPlaces, so the last
    // one wins; without it only the first is taken. With none, m_nDecimalPlaces keeps its current
    // value.
    bool floatSeen = false;
    // The selected list is rebuilt from scratch so that its rows match the used slots one to one.
    m_pSelected->DeleteAllItems();
    for (size_t i = 0; i < UsedSlots(); ++i) {
        const CLadLoggedTag& slot = (*slots)[i];
        SetSelectedRow(static_cast<long>(i), slot);
        const CTagList* tag = slot.tagId != 0 ? tags->GetTagById(slot.tagId, true) : nullptr;
        if (tag != nullptr && tag->m_nDataType == FLOATING_PT_32 && (lastFloatDecimals || !floatSeen)) {
            m_nDecimalPlaces = slot.decimalPlaces;
            floatSeen = true;
        }
    }
    int selection = -1;
    m_candidates.clear();
    // A tag already in any used slot is left out of the candidates, so the list never offers a tag
    // that is already chosen.
    for (CTagList* tag : tags->GetTagComboEntries(0, kLoggedTagKind, selection)) {
        bool chosen = false;
        for (size_t i = 0; i < UsedSlots(); ++i)
            chosen = chosen || (*slots)[i].tagId == tag->m_nTagId;
        if (!chosen)
            m_candidates.push_back(tag);
    }
    if (auto* decimals = FindCtrl<wxTextCtrl>(kIdDecimals)) {
        decimals->SetMaxLength(3);
        // ChangeValue puts the loaded decimal places into the edit without sending a text event;
        // three characters are enough for 255.
        decimals->ChangeValue(std::to_string(m_nDecimalPlaces));
    }
    m_pFilter->RemoveDisallowedDataTypes(kLoggedTagKind);
    // The filter keeps the addresses of both member vectors, which stay valid as long as the page
    // exists.
    m_pFilter->m_pInputTags = &m_candidates;
    m_pFilter->m_pOutputTags = &m_filtered;
    RefilterAvailable();
}

void CLadLoggedTagsPage::RefilterAvailable()
{
    // m_filtered is rebuilt from m_candidates through the filter; the available list must then be
    // reshown because its item data index the old contents.
    m_pFilter->FilterTags(&m_candidates, &m_filtered);
    RefreshAvailable();
}

void CLadLoggedTagsPage::RefreshAvailable()
{
    m_pAvailable->ShowTags(&m_filtered);
    UpdateButtons();
}

std::vector<long> CLadLoggedTagsPage::SelectedRows() const
{
    std::vector<long> rows;
    // Rows are collected in ascending order, which the bottom-up deletion in OnDeleteTags and the
    // top-row checks in UpdateButtons rely on.
    for (long row = m_pSelected->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
         row = m_pSelected->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        rows.push_back(row);
    return rows;
}

void CLadLoggedTagsPage::OnAddTags()
{
    std::array<CLadLoggedTag, kMaxLoggedTags>* slots = Slots();
    if (slots == nullptr)
        return;
    CTagDialogUtilities* tags = GetTagUtil();
    // SelectedTags returns its own vector, so erasing from m_filtered inside the loop does not
    // disturb the iteration; the available list is reshown only once, after the loop.
    for (CTagList* tag : m_pAvailable->SelectedTags()) {
        // The count is re-read on each pass, so once the slots are full the remaining selected
        // tags simply stay available.
        const size_t count = UsedSlots();
        if (count >= kMaxLoggedTags)
            break;
        // The format byte is fixed when the tag is added, from the current decimal places or the
        // string length; StoreDecimalPlaces later rewrites it for floating-point slots.
        const CLadLoggedTag slot{tag->m_nTagId, FormatByteOf(*tag)};
        // The tag use is recorded here and released again by ReleaseEntryTagUse when the slot is
        // deleted.
        AddEntryTagUse(tags, slot.tagId, kLoggedTagKind);
        (*slots)[count] = slot;
        *SlotCount() = static_cast<uint8_t>(count + 1);
        SetSelectedRow(static_cast<long>(count), slot);
        m_pSelected->EnsureVisible(static_cast<long>(count));
        // The tag leaves both vectors, so it cannot be offered again until it is deleted from the
        // chosen list.
        std::erase(m_candidates, tag);
        std::erase(m_filtered, tag);
    }
    RefreshAvailable();
}

void CLadLoggedTagsPage::OnDeleteTags()
{
    const std::vector<long> rows = SelectedRows();
    std::array<CLadLoggedTag, kMaxLoggedTags>* slots = Slots();
    // Nothing happens without a selected row or slots, and answering No leaves everything
    // unchanged.
    if (rows.empty() || slots == nullptr)
        return;
    if (theApp().AppMessageBox("Do you want to delete selected Tag(s)?", plat::MB_YESNO | plat::MB_ICONQUESTION) ==
        plat::IDNO)
        return;
    CTagDialogUtilities* tags = GetTagUtil();
    // RemoveEntryRows gets the row indices and the used count and returns the new count. The
    // lambda, given a removed slot, releases the tag use and appends the tag to the end of the
    // candidates, and to m_filtered only if it passes the current filter.
    std::vector<int> removed(rows.begin(), rows.end());
    *SlotCount() = static_cast<uint8_t>(RemoveEntryRows(*slots, UsedSlots(), removed, [&](const CLadLoggedTag& slot) {
        ReleaseEntryTagUse(tags, slot.tagId);
        CTagList* tag = tags != nullptr && slot.tagId != 0 ? tags->GetTagById(slot.tagId, true) : nullptr;
        if (tag == nullptr)
            return;
        m_candidates.push_back(tag);
        if (m_pFilter->TagMatchesFilter(tag))
            m_filtered.push_back(tag);
    }));
    // Rows are deleted from the bottom up because SelectedRows is ascending; deleting from the top
    // down would shift the indices of the rows still to be deleted.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        m_pSelected->DeleteItem(*row);
    RefreshAvailable();
}

void CLadLoggedTagsPage::OnMoveTag(bool up)
{
    const std::vector<long> rows = SelectedRows();
    std::array<CLadLoggedTag, kMaxLoggedTags>* slots = Slots();
    // Moving works only with exactly one selected row.
    if (rows.size() != 1 || slots == nullptr)
        return;
    const long row = rows.front();
    const long other = up ? row - 1 : row + 1;
    // The pair must stay inside the used slots, so moving the top row up or the last row down does
    // nothing.
    if (other < 0 || other >= static_cast<long>(UsedSlots()))
        return;
    // The slots are swapped first and both rows rewritten from them, keeping the list in step; the
    // selection then moves to other, so repeated presses keep moving the same tag.
    std::swap((*slots)[static_cast<size_t>(row)], (*slots)[static_cast<size_t>(other)]);
    SetSelectedRow(row, (*slots)[static_cast<size_t>(row)]);
    SetSelectedRow(other, (*slots)[static_cast<size_t>(other)]);
    m_pSelected->SetItemState(row, 0, wxLIST_STATE_SELECTED);
    m_pSelected->SetItemState(other, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                              wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_pSelected->EnsureVisible(other);
    UpdateButtons();
}

void CLadLoggedTagsPage::UpdateButtons()
{
    const size_t selected = SelectedRows().size();
    const long rows = m_pSelected->GetItemCount();
    // first is the single selected row, or -1 when none or several rows are selected.
    const long first = selected == 1 ? SelectedRows().front() : -1;
    EnableDlgItem(kIdDeleteTags, selected >= 1);
    EnableDlgItem(kIdRemoveTags, selected >= 1);
    EnableDlgItem(kIdEditTag, selected == 1);
    // Move Up needs one selected row that is not the top one, and Move Down one that is not the
    // last: with 3 rows and row 2 selected, only Move Up is enabled.
    EnableDlgItem(kIdMoveUp, rows >= 2 && selected == 1 && first != 0);
    EnableDlgItem(kIdMoveDown, rows >= 2 && selected == 1 && first != rows - 1);
    EnableDlgItem(kIdAddTag, rows < static_cast<long>(kMaxLoggedTags));
    // ">>" needs an available selection and at least one free slot.
    EnableDlgItem(kIdAddTags, m_pAvailable->GetSelectedItemCount() > 0 && UsedSlots() < kMaxLoggedTags);
    // Shows used over maximum, for example "(3/10)" after three tags are added when the maximum is
    // ten.
    SetDlgItemText(kIdCount, FormatString("Selected Tags: (%d/%d)", static_cast<int>(UsedSlots()),
                                          static_cast<int>(kMaxLoggedTags)));
}

wxSizer* CLadLoggedTagsPage::CreateIntervalRow(const char* typeLabel, int typeId, const char* intervalLabel,
                                               int intervalId, int unitId)
{
    // Two columns (label, control), with a vertical gap of 4 and a horizontal gap of 6; the
    // five-character limit on the interval edit fits its largest allowed value, 65535.
    auto* grid = new wxFlexGridSizer(2, 4, 6);
    grid->Add(new wxStaticText(this, wxID_ANY, typeLabel), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxChoice(this, typeId, wxDefaultPosition, wxSize(400, -1)));
    grid->Add(new wxStaticText(this, wxID_ANY, intervalLabel), 0, wxALIGN_CENTER_VERTICAL);
    auto* interval = new wxBoxSizer(wxHORIZONTAL);
    auto* edit = new wxTextCtrl(this, intervalId, wxString(), wxDefaultPosition, wxSize(70, -1), 0,
                                wxTextValidator(wxFILTER_DIGITS));
    edit->SetMaxLength(5);
    interval->Add(edit, 0, wxRIGHT, 6);
    interval->Add(new wxChoice(this, unitId, wxDefaultPosition, wxSize(110, -1)));
    grid->Add(interval);
    // Changing the event type enables or disables the interval controls; Skip lets other handlers
    // bound to the same choice run too.
    Bind(wxEVT_CHOICE, [this, typeId, intervalId, unitId](wxCommandEvent& event) {
        ApplyIntervalRule(typeId, intervalId, unitId);
        event.Skip();
    }, typeId);
    return grid;
}

void CLadLoggedTagsPage::FillEventTypes(int typeId, int eventType)
{
    if (auto* types = FindCtrl<wxChoice>(typeId)) {
        types->Clear();
        for (const char* text : kLoggedTagEventTypes)
            types->Append(text);
        // A stored code outside 0 to 3 shows the nearest valid entry.
        types->SetSelection(std::clamp(eventType, 0, 3));
    }
}

void CLadLoggedTagsPage::ApplyIntervalRule(int typeId, int intervalId, int unitId)
{
    // Only selection 3, the regular-interval entry of kLoggedTagEventTypes, enables the interval
    // controls; the edge types and no selection (-1) disable them.
    const bool regular = GetDlgItemSel(typeId) >= 3;
    EnableDlgItem(intervalId, regular);
    EnableDlgItem(unitId, regular);
}

bool CLadLoggedTagsPage::ReadInterval(int intervalId, uint32_t& interval)
{
    // The trimmed text is parsed and cast to 32 bits, so a leading minus wraps to a large value
    // (-5 becomes 4294967291), which the check refuses; on refusal interval is left unchanged and
    // focus returns to the edit.
    const auto value = static_cast<uint32_t>(LoggedTagNumber(app_text::Trim(GetDlgItemText(intervalId))));
    if (value > 65535) {
        LadderPageMessage("Log Time-interval is Invalid.", plat::MB_ICONSTOP);
        FocusItem(intervalId);
        return false;
    }
    interval = value;
    return true;
}

bool CLadLoggedTagsPage::CheckTagsChosen(const char* message)
{
    // With no tags chosen, the caller's message is shown and false returned.
    if (UsedSlots() != 0)
        return true;
    LadderPageMessage(message, plat::MB_ICONINFORMATION);
    return false;
}

bool CLadLoggedTagsPage::StoreDecimalPlaces()
{
    // Out-of-range input, for example 300, is refused with focus back on the edit; an accepted
    // value such as 3 becomes m_nDecimalPlaces and is written into each used floating-point slot,
    // leaving the other slots' format bytes alone.
    const int64_t value = LoggedTagNumber(app_text::Trim(GetDlgItemText(kIdDecimals)));
    if (value < 0 || value > 255) {
        LadderPageMessage("Maximum allowed Decimal places is 255.", plat::MB_ICONSTOP);
        FocusItem(kIdDecimals);
        return false;
    }
    m_nDecimalPlaces = static_cast<uint32_t>(value);
    const CTagDialogUtilities* tags = GetTagUtil();
    std::array<CLadLoggedTag, kMaxLoggedTags>* slots = Slots();
    for (size_t i = 0; slots != nullptr && i < UsedSlots(); ++i) {
        CLadLoggedTag& slot = (*slots)[i];
        const CTagList* tag = tags != nullptr && slot.tagId != 0 ? tags->GetTagById(slot.tagId, true) : nullptr;
        if (tag != nullptr && tag->m_nDataType == FLOATING_PT_32)
            slot.decimalPlaces = static_cast<uint8_t>(value);
    }
    return true;
}

void CLadLoggedTagsPage::ClearUnusedSlots()
{
    // Slots from the used count to the end are reset to default values, so nothing left by deleted
    // tags remains past the count.
    if (std::array<CLadLoggedTag, kMaxLoggedTags>* slots = Slots())
        for (size_t i = UsedSlots(); i < kMaxLoggedTags; ++i)
            (*slots)[i] = CLadLoggedTag{};
}
