/*
 * Runs the tag database editor. Its virtual grid draws every cell and row colour from m_view, the
 * working state, and m_view drives the grid back through SetItemCount, RefreshRow, SelectOnly and
 * the other grid methods once SetGrid(this) is called. Buttons, grid events and the context menu
 * call m_view for filtering, sorting, search, replace, duplication and deletion. Adding and
 * editing go through a single modeless CTagDetailsEntryDlg held in m_pDetailsDlg.
 * RunTagDatabaseCommand copies the project tag list into the dialog, runs it modally, and copies
 * the list back only on OK.
 */
#include "tags/ui/TagDatabaseDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "platform/base/StringTable.h"
#include "platform/base/UserDialogs.h"
#include "platform/ui/QvProgressDlg.h"
#include "platform/ui/WxString.h"
#include "plclib/Strivel.h"
#include "tags/TagDatabaseStrings.h"
#include "tags/TagDialogUtilities.h"
#include "tags/ui/TagDetailsEntryDlg.h"
#include "tags/ui/TagDialogs.h"
#include "tags/ui/TagUiColours.h"

namespace {

// Looks the title up in the string table and falls back to the given text when the id has no
// entry.
std::string TagDatabaseColumnTitle(uint32_t id, const char* fallback)
{
    return plat::StringTable::Instance().Find(id).value_or(fallback);
}

constexpr int kTagDatabaseTimerId = 1001;
// This one list drives both the binding in BuildControls and the unbinding in the destructor, so
// the two stay in step.
const wxEventTypeTag<wxListEvent> kTagDatabaseGridEvents[] = {
    wxEVT_LIST_ITEM_SELECTED, wxEVT_LIST_ITEM_DESELECTED, wxEVT_LIST_ITEM_FOCUSED, wxEVT_LIST_ITEM_ACTIVATED,
    wxEVT_LIST_COL_CLICK,     wxEVT_LIST_ITEM_RIGHT_CLICK, wxEVT_LIST_KEY_DOWN};
// Column widths used when the stored width for a column is zero, as on the first opening.
constexpr uint16_t kTagDatabaseDefaultWidths[5] = {60, 180, 150, 120, 110};

}  // namespace

// Replaces the whole services object. Each member is a callback that callers test before calling,
// so any member left empty is skipped.
void SetTagDatabaseServices(CTagDatabaseServices services) { TagDatabaseServices() = std::move(services); }

CTagDatabaseServices& TagDatabaseServices()
{
    // Function-local static: one object per process, created on first use.
    static CTagDatabaseServices services;
    return services;
}

CTagDatabaseRunSettings& TagDatabaseRunSettings()
{
    // Outlives each dialog, so the widths, highlight flags and rectangle saved by StoreRunSettings
    // return at the next OnInitDialog.
    static CTagDatabaseRunSettings settings;
    return settings;
}

// ---- the grid ---------------------------------------------------------------------------

wxString CTagDatabaseGridCtrl::OnGetItemText(long item, long column) const
{
    // The grid is virtual and asks for each visible cell; the view supplies the text.
    return plat::ui::ToWx(m_view.GetCellText(item, static_cast<int>(column)));
}

wxItemAttr* CTagDatabaseGridCtrl::OnGetItemAttr(long item) const
{
    const CTagRowColours colours = m_view.GetRowColours(item);
    // Returning null keeps the grid's default colours for rows that need neither colour.
    if (!colours.bText && !colours.bBackground)
        return nullptr;
    // One member attribute is reused for every row, so it is reset first to keep one row's colours
    // out of the next. The returned pointer's contents change on the next call.
    m_attr = wxItemAttr();
    if (colours.bText)
        m_attr.SetTextColour(TagColourToWx(colours.text));
    if (colours.bBackground)
        m_attr.SetBackgroundColour(TagColourToWx(colours.background));
    return &m_attr;
}

// ---- the dialog -------------------------------------------------------------------------

CTagDatabaseDialog::CTagDatabaseDialog(wxWindow* parent)
    : IdDialog(parent, kDialogId, "Tag Database", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    // The view learns its grid host before any control exists; BuildControls then creates the grid
    // the view will drive.
    m_view.SetGrid(this);
    BuildControls();
}

CTagDatabaseDialog::~CTagDatabaseDialog()
{
    // The grid still reports its rows while it is destroyed after this.
    for (const auto& type : kTagDatabaseGridEvents)
        m_pGrid->Unbind(type, &CTagDatabaseDialog::OnGridEvent, this);
    // The details window, the view's link to this dialog and the opening timer are all released
    // here, so none of them keeps working after the dialog is gone.
    CloseDetails();
    m_view.SetGrid(nullptr);
    if (m_pOpeningTimer)
        m_pOpeningTimer->Stop();
}

void CTagDatabaseDialog::CloseDetails()
{
    CTagDetailsEntryDlg* details = m_pDetailsDlg;
    // The member is cleared before the delete, so it never points at a window being destroyed.
    m_pDetailsDlg = nullptr;
    delete details;
}

void CTagDatabaseDialog::BuildControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    auto* filters = TagDialogsGroupBox(this, wxHORIZONTAL, "Filters");
    wxWindow* filterBox = filters->GetStaticBox();
    // Ten filter boxes in two rows of five. filterTexts is indexed by the same position as
    // kFilterIds, and OnFilterChange reads positions 8 and 9 as Floats and Strings.
    auto* filterGrid = new wxGridSizer(2, 5, 2, 8);
    const char* filterTexts[] = {"Discrete Inputs (I)",   "Discrete Outputs (O)", "Discretes (S)",
                                 "Analog Inputs (IR)",    "Analog Outputs (OR)",  "Registers (R)",
                                 "System Discretes (SD)", "System Registers (SR)", "Floats", "Strings"};
    for (size_t i = 0; i < kFilterIds.size(); ++i) {
        auto* box = new wxCheckBox(filterBox, kFilterIds[i], filterTexts[i]);
        box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnFilterChange(); });
        filterGrid->Add(box);
    }
    filters->Add(filterGrid, 1, wxALL, 4);
    auto* showAll = new wxButton(filterBox, kIdShowAll, "Show\nAll\nTags");
    showAll->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnShowAll(); });
    filters->Add(showAll, 0, wxALL, 4);
    sizer->Add(filters, 0, wxEXPAND | wxALL, 6);

    auto* search = new wxBoxSizer(wxHORIZONTAL);
    // Both highlight boxes toggle a flag in the view instead of reading their own state, so
    // OnInitDialog sets their checks from the same flags.
    auto* unused = new wxCheckBox(this, kIdHighlightUnused, "Highlight Unused &Tags");
    unused->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnHighlight(kIdHighlightUnused); });
    search->Add(unused, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    auto* intExp = new wxCheckBox(this, kIdHighlightIntExp, "&Highlight Int/Exp Tags");
    intExp->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnHighlight(kIdHighlightIntExp); });
    // Hidden, but its flag is still restored and stored with the run settings.
    intExp->Hide();
    search->Add(intExp, 0, wxALIGN_CENTER_VERTICAL);
    auto* replaceCheck = new wxCheckBox(this, kIdSearchReplace, "Search and Replace in Tag Name");
    replaceCheck->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnSearchReplaceCheck(); });
    search->Add(replaceCheck, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    search->Add(new wxStaticText(this, wxID_ANY, "Find"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    auto* find = new wxTextCtrl(this, kIdFind, wxString(), wxDefaultPosition, wxSize(120, -1));
    // Find and Replace With accept at most a tag name's length.
    find->SetMaxLength(kMaxTagNameLength);
    search->Add(find, 0, wxRIGHT, 8);
    search->Add(new wxStaticText(this, wxID_ANY, "Replace With"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    auto* replace = new wxTextCtrl(this, kIdReplaceWith, wxString(), wxDefaultPosition, wxSize(120, -1));
    replace->SetMaxLength(kMaxTagNameLength);
    // A typed "." never reaches the Replace With text.
    replace->Bind(wxEVT_CHAR, [](wxKeyEvent& event) {
        if (event.GetUnicodeKey() != '.')
            event.Skip();
    });
    search->Add(replace, 0, wxRIGHT, 8);
    for (const auto& [id, text] : {std::pair{kIdFindNext, "&Find Next"}, std::pair{kIdReplace, "&Replace"},
                                   std::pair{kIdReplaceAll, "R&eplace All"}})
        search->Add(new wxButton(this, id, text), 0, wxRIGHT, 4);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnFindNext(); }, kIdFindNext);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnReplace(); }, kIdReplace);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnReplaceAll(); }, kIdReplaceAll);
    sizer->Add(search, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);

    // Constructed with the view, then created as a virtual report list. Rows come from
    // OnGetItemText and OnGetItemAttr, and only the row count is set, through SetItemCount.
    m_pGrid = new CTagDatabaseGridCtrl(m_view);
    m_pGrid->Create(this, kIdGrid, wxDefaultPosition, wxSize(620, 360),
                    wxLC_REPORT | wxLC_VIRTUAL | wxLC_HRULES | wxLC_VRULES);
    for (const auto& type : kTagDatabaseGridEvents)
        m_pGrid->Bind(type, &CTagDatabaseDialog::OnGridEvent, this);
    sizer->Add(m_pGrid, 1, wxEXPAND | wxALL, 6);

    auto* counts = new wxBoxSizer(wxHORIZONTAL);
    counts->Add(new wxStaticText(this, wxID_ANY, "Total Tags : "), 0, wxALIGN_CENTER_VERTICAL);
    counts->Add(new wxStaticText(this, kIdTotal, "0"), 0, wxALIGN_CENTER_VERTICAL);
    // The per-kind counters are hidden and belong to no sizer; UpdateTagCounts still writes them,
    // and only the total is visible.
    for (const int id : {kIdCountPlc1, kIdCountPlc2, kIdCountInternal, kIdCountExpression})
        (new wxStaticText(this, id, "0"))->Hide();
    sizer->Add(counts, 0, wxLEFT | wxRIGHT, 6);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    for (const auto& [id, text] :
         {std::pair{kIdAddTag, "Add\nTag"}, std::pair{kIdAddBitTag, "Add Bit-In-Register Tag"},
          std::pair{kIdEditTag, "Edit\nSelected\nTag"}, std::pair{kIdDuplicate, "Duplicate\nSelected\nTag"},
          std::pair{kIdDeleteSelected, "Delete\nSelected\nTags"}, std::pair{kIdDeleteUnused, "Delete\nUnused\nTags"}})
        buttons->Add(new wxButton(this, id, text), 0, wxRIGHT, 4);
    buttons->AddStretchSpacer();
    for (const auto& [id, text] : {std::pair{kIdHelp, "&Help"}, std::pair{int(plat::IDOK), "&OK"},
                                   std::pair{int(plat::IDCANCEL), "&Cancel"}})
        buttons->Add(new wxButton(this, id, text), 0, wxLEFT, 4);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAddTag(); }, kIdAddTag);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAddBitTag(); }, kIdAddBitTag);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnEditTag(); }, kIdEditTag);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDuplicate(); }, kIdDuplicate);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDeleteSelected(); }, kIdDeleteSelected);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDeleteUnused(); }, kIdDeleteUnused);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CStrivel().DisplayContextSensitiveHelp(this, kHelpContext); }, kIdHelp);
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 6);

    // Ids for the context menu built in ShowContextMenu; the three sort entries sort the view by
    // key name.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnAddTag(); }, kMenuAddTag);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnEditTag(); }, kMenuEditTag);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnDeleteSelected(); }, kMenuDeleteTags);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnDuplicate(); }, kMenuDuplicate);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_view.SortByKey("TagAddress"); }, kMenuSortAddress);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_view.SortByKey("TagName"); }, kMenuSortName);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_view.SortByKey("TagDataType"); }, kMenuSortDataType);
    SetSizerAndFit(sizer);
}

void CTagDatabaseDialog::OnGridEvent(wxListEvent& event)
{
    const wxEventType type = event.GetEventType();
    // Selection changes only update button states. A focus change calls OpenTagDetails without
    // force, so it only re-points a details window that is already open and never opens one.
    if (type == wxEVT_LIST_ITEM_SELECTED || type == wxEVT_LIST_ITEM_DESELECTED)
        UpdateButtons();
    else if (type == wxEVT_LIST_ITEM_FOCUSED)
        OpenTagDetails(false);
    else if (type == wxEVT_LIST_ITEM_ACTIVATED)
        OnEditTag();
    else if (type == wxEVT_LIST_COL_CLICK)
        OnSortColumn(event.GetColumn());
    else if (type == wxEVT_LIST_ITEM_RIGHT_CLICK)
        ShowContextMenu();
    else if (type == wxEVT_LIST_KEY_DOWN && event.GetKeyCode() == WXK_DELETE)
        OnDeleteSelected();
    // Skipped so the grid's own handling of every event still runs.
    event.Skip();
}

bool CTagDatabaseDialog::OnInitDialog()
{
    IdDialog::OnInitDialog();
    // The highlight flags are restored before LoadView, so the first paint already uses them.
    CTagDatabaseRunSettings& settings = TagDatabaseRunSettings();
    m_view.m_bHighlightUnused = settings.bHighlightUnused;
    m_view.m_bHighlightIntExp = settings.bHighlightIntExp;

    m_resizer.Attach(this);
    // The grid stretches with the dialog and the buttons are repositioned. When a rectangle was
    // stored by an earlier run, it then sets the dialog's place and size.
    m_resizer.SetAnchorById(kIdGrid, plat::ui::kAnchorStretch, plat::ui::kAnchorStretch);
    for (const int id : {kIdAddTag, kIdEditTag, kIdDeleteSelected, kIdDeleteUnused, kIdDuplicate, kIdAddBitTag})
        m_resizer.SetAnchorById(id, plat::ui::kAnchorFixed, plat::ui::kAnchorMove);
    for (const int id : {int(plat::IDOK), kIdHelp, int(plat::IDCANCEL)})
        m_resizer.SetAnchorById(id, plat::ui::kAnchorMove, plat::ui::kAnchorMove);
    if (!settings.rect.IsEmpty())
        m_resizer.MoveDialog(settings.rect.GetLeft(), settings.rect.GetTop(), settings.rect.GetRight(),
                             settings.rect.GetBottom());

    // Four titles come from the string table with fallbacks; Address is fixed text. A stored width
    // of 0 means none was saved, so the column's default is used, e.g. 180 for Tag Name.
    const std::string titles[5] = {TagDatabaseColumnTitle(IDS_COLUMN_TAG_NUMBER, "Tag #"),
                                   TagDatabaseColumnTitle(IDS_COLUMN_TAG_NAME, "Tag Name"),
                                   TagDatabaseColumnTitle(IDS_COLUMN_DATA_TYPE, "Data Type"), "Address",
                                   TagDatabaseColumnTitle(IDS_COLUMN_INITIAL_VALUE, "Initial Value")};
    m_pGrid->DeleteAllColumns();
    for (int i = 0; i < 5; ++i) {
        const uint16_t width = settings.columnWidths[static_cast<size_t>(i)];
        m_pGrid->InsertColumn(i, plat::ui::ToWx(titles[i]), wxLIST_FORMAT_LEFT,
                              width != 0 ? width : kTagDatabaseDefaultWidths[i]);
    }
    CheckDlgButton(kIdHighlightUnused, m_view.m_bHighlightUnused ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
    CheckDlgButton(kIdHighlightIntExp, m_view.m_bHighlightIntExp ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);

    m_view.LoadView();
    // No filter box is checked yet, so Show All starts disabled.
    EnableDlgItem(kIdShowAll, false);
    EnableDlgItem(kIdDeleteSelected, false);
    // Search and replace always starts off, which disables its five controls through
    // OnSearchReplaceCheck.
    CheckDlgButton(kIdSearchReplace, plat::ui::BST_UNCHECKED);
    OnSearchReplaceCheck();
    UpdateButtons();
    // UpdateButtons already blocks the editing commands while online; the search-and-replace box
    // and Delete Unused are blocked only here.
    if (IsOnline())
        for (const int id : {kIdSearchReplace, kIdDeleteSelected, kIdEditTag, kIdDeleteUnused})
            EnableDlgItem(id, false);
    // One 100 ms shot lets the dialog appear before OnOpeningTimer looks for a tag name to open.
    m_pOpeningTimer = std::make_unique<wxTimer>(this, kTagDatabaseTimerId);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnOpeningTimer(); }, kTagDatabaseTimerId);
    m_pOpeningTimer->StartOnce(100);
    return true;
}

// ---- the grid as the working state drives it ---------------------------------------------

void CTagDatabaseDialog::SetItemCount(size_t count)
{
    // A virtual list keeps no rows of its own: the count tells it how many rows to request, and
    // Refresh repaints the visible ones.
    m_pGrid->SetItemCount(static_cast<long>(count));
    m_pGrid->Refresh();
}

void CTagDatabaseDialog::RefreshRow(long row)
{
    // Rows outside the current count are ignored.
    if (row >= 0 && row < m_pGrid->GetItemCount())
        m_pGrid->RefreshItem(row);
}

std::vector<long> CTagDatabaseDialog::GetSelectedRows() const
{
    std::vector<long> rows;
    // Walks the selected rows starting from -1, so the result is in ascending order and front() is
    // the topmost selected row.
    for (long row = m_pGrid->GetNextSelectedItem(-1); row >= 0; row = m_pGrid->GetNextSelectedItem(row))
        rows.push_back(row);
    return rows;
}

void CTagDatabaseDialog::SelectOnly(long row, bool ensureVisible)
{
    // Every selection is cleared first; a row of -1 or one out of range leaves nothing selected,
    // which OnAddTag relies on.
    m_pGrid->SelectAll(false);
    if (row >= 0 && row < m_pGrid->GetItemCount()) {
        m_pGrid->SetItemSelected(row, true, ensureVisible);
        m_pGrid->SetItemState(row, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    }
    UpdateButtons();
}

void CTagDatabaseDialog::EnsureVisible(long row)
{
    if (row >= 0 && row < m_pGrid->GetItemCount())
        m_pGrid->EnsureVisible(row);
}

void CTagDatabaseDialog::UpdateTagCounts()
{
    // The view's size_t counts are narrowed to int for the labels; the total is the size of the
    // working tag list.
    SetDlgItemInt(kIdCountExpression, static_cast<int>(m_view.m_nExpressionTags));
    SetDlgItemInt(kIdCountPlc2, static_cast<int>(m_view.m_nPlc2Tags));
    SetDlgItemInt(kIdCountPlc1, static_cast<int>(m_view.m_nPlc1Tags));
    SetDlgItemInt(kIdCountInternal, static_cast<int>(m_view.m_nInternalTags));
    SetDlgItemInt(kIdTotal, static_cast<int>(m_view.Working().size()));
}

// ---- commands ---------------------------------------------------------------------------

void CTagDatabaseDialog::UpdateButtons()
{
    // Every editing command needs offline mode. Example: with two rows selected offline, Delete is
    // enabled, but Edit and Add Bit-In-Register are not, because they need exactly one row.
    const size_t selected = GetSelectedRows().size();
    const bool offline = !IsOnline();
    EnableDlgItem(kIdDeleteSelected, offline && selected > 0);
    EnableDlgItem(kIdEditTag, offline && selected == 1);
    EnableDlgItem(kIdDuplicate, offline && m_view.CanDuplicateSelection());
    const bool canAdd = offline && m_view.CanAddTag();
    EnableDlgItem(kIdAddTag, canAdd);
    EnableDlgItem(kIdAddBitTag, canAdd && selected == 1 && !m_view.GetBitTagNumbers().empty());
}

void CTagDatabaseDialog::OpenTagDetails(bool force)
{
    const std::vector<long> rows = GetSelectedRows();
    const long row = rows.empty() ? -1 : rows.front();
    // Without force, a missing details window stays closed, so focus changes only follow one that
    // is already open; online, nothing opens. With no selection the row is -1.
    if ((m_pDetailsDlg == nullptr && !force) || IsOnline())
        return;
    const std::string name = m_view.GetCellText(row, 1);
    if (m_pDetailsDlg == nullptr) {
        // The window is modeless: it is shown and this returns, and m_pDetailsDlg owns it until
        // CloseDetails.
        m_pDetailsDlg = new CTagDetailsEntryDlg(*this);
        m_pDetailsDlg->Entry().SetRow(name, row);
        m_pDetailsDlg->OnInitDialog();
        m_pDetailsDlg->Show();
        return;
    }
    // An open window switches to the new row instead of being recreated.
    m_pDetailsDlg->SwitchTo(name, row);
}

void CTagDatabaseDialog::OnAddTag()
{
    if (!m_view.CanAddTag())
        return;
    // Clearing the bit numbers drops any request left by Add Bit-In-Register. The selection is
    // cleared so the window opens on row -1, and SwitchTo gives it an empty name even when it was
    // already open.
    m_view.m_bitNumbers.clear();
    SelectOnly(-1, false);
    OpenTagDetails(true);
    if (m_pDetailsDlg != nullptr)
        m_pDetailsDlg->SwitchTo(std::string(), -1);
}

void CTagDatabaseDialog::OnAddBitTag()
{
    // The bit numbers stay in the view for the details window; when there are none, nothing is
    // opened.
    m_view.m_bitNumbers = m_view.GetBitTagNumbers();
    if (m_view.m_bitNumbers.empty())
        return;
    // rows.front() below needs a selected row; UpdateButtons enables this command only with
    // exactly one row selected.
    const std::vector<long> rows = GetSelectedRows();
    OpenTagDetails(true);
    if (m_pDetailsDlg != nullptr) {
        // A new bit tag of the selected register, even in an open window.
        m_pDetailsDlg->Entry().SetRow(m_view.GetCellText(rows.front(), 1), rows.front());
        m_pDetailsDlg->LoadTagDetails();
    }
}

void CTagDatabaseDialog::OnEditTag()
{
    if (GetSelectedRows().empty())
        return;
    // Cleared so a bit-tag request left by Add Bit-In-Register does not carry over.
    m_view.m_bitNumbers.clear();
    OpenTagDetails(true);
}

void CTagDatabaseDialog::OnDuplicate()
{
    // Refused while a details window is open.
    if (m_pDetailsDlg != nullptr || !m_view.CanDuplicateSelection())
        return;
    CDuplicateTagsChoice choice;
    const CTagList* tag = m_view.GetFirstSelectedTag();
    // The duplicate dialog is told the address is fixed only when the first selected tag is
    // internal.
    choice.bAddressFixed = tag != nullptr && tag->m_nIoType == TAG_IO_INTERNAL;
    const auto& dialog = TagDatabaseServices().duplicateDialog;
    // A missing registered dialog, a cancelled dialog or a total below 1 each return without
    // duplicating.
    if (!dialog || !dialog(choice) || choice.nTotalTags < 1)
        return;
    m_view.DuplicateTag(choice);
}

void CTagDatabaseDialog::OnDeleteSelected()
{
    if (IsOnline() || GetSelectedRows().empty())
        return;
    // Asks first, and only Yes deletes.
    if (theApp().AppMessageBoxById(IDS_DELETE_SELECTED_TAGS, plat::MB_YESNO | plat::MB_ICONQUESTION) != plat::IDYES)
        return;
    wxBusyCursor wait;
    AfterDeletion(m_view.DeleteSelectedTags());
}

void CTagDatabaseDialog::AfterDeletion(bool removed)
{
    // When rows were removed, an open details window is re-pointed at the current selection.
    if (removed && m_pDetailsDlg != nullptr)
        OpenTagDetails(false);
    UpdateButtons();
}

void CTagDatabaseDialog::OnDeleteUnused()
{
    if (IsOnline())
        return;
    wxBusyCursor wait;
    // Unlike Delete Selected, this asks for no confirmation.
    AfterDeletion(m_view.DeleteUnusedTags());
}

void CTagDatabaseDialog::OnFilterChange()
{
    CTagDatabaseFilter filter;
    // The first memoryTypes.size() boxes map to memory types in order; boxes 8 and 9 are Floats
    // and Strings.
    for (size_t i = 0; i < filter.memoryTypes.size(); ++i)
        filter.memoryTypes[i] = IsDlgButtonChecked(kFilterIds[i]) == plat::ui::BST_CHECKED;
    filter.bFloats = IsDlgButtonChecked(kFilterIds[8]) == plat::ui::BST_CHECKED;
    filter.bStrings = IsDlgButtonChecked(kFilterIds[9]) == plat::ui::BST_CHECKED;
    // Show All is usable whenever at least one filter is on.
    EnableDlgItem(kIdShowAll, filter.Any());
    // While a details window is open, only Show All is updated and the grid keeps its current
    // filter.
    if (m_pDetailsDlg != nullptr)
        return;
    wxBusyCursor wait;
    m_view.m_filter = filter;
    // The selection is cleared before the rebuild because row numbers change with the filter.
    m_pGrid->SelectAll(false);
    m_view.RebuildView();
    UpdateButtons();
}

void CTagDatabaseDialog::OnShowAll()
{
    bool anyChecked = false;
    for (const int id : kFilterIds) {
        anyChecked |= IsDlgButtonChecked(id) == plat::ui::BST_CHECKED;
        CheckDlgButton(id, plat::ui::BST_UNCHECKED);
    }
    // Refilters only when something was checked; OnFilterChange then disables Show All again.
    if (anyChecked)
        OnFilterChange();
}

void CTagDatabaseDialog::OnHighlight(int id)
{
    bool& flag = id == kIdHighlightUnused ? m_view.m_bHighlightUnused : m_view.m_bHighlightIntExp;
    // Toggled rather than read from the box. The view is marked modified, and the repaint picks up
    // the new colours through OnGetItemAttr.
    flag = !flag;
    m_view.m_bModified = true;
    m_pGrid->Refresh();
}

void CTagDatabaseDialog::OnSearchReplaceCheck()
{
    const bool on = IsDlgButtonChecked(kIdSearchReplace) == plat::ui::BST_CHECKED;
    for (const int id : {kIdFind, kIdReplaceWith, kIdFindNext, kIdReplace, kIdReplaceAll})
        EnableDlgItem(id, on);
}

// Passes the raw Find text, which is not trimmed or uppercased as it is for replace.
void CTagDatabaseDialog::OnFindNext() { m_view.FindNext(GetDlgItemText(kIdFind)); }

bool CTagDatabaseDialog::GetReplaceTexts(std::string& find, std::string& replace) const
{
    if (m_pDetailsDlg != nullptr)
        return false;
    // Both texts are trimmed and uppercased, so " ab " and "AB" both become "AB" and are refused
    // as equal. Empty texts and an open details window are refused too.
    find = UpperTagName(app_text::Trim(GetDlgItemText(kIdFind)));
    replace = UpperTagName(app_text::Trim(GetDlgItemText(kIdReplaceWith)));
    return !find.empty() && !replace.empty() && find != replace;
}

void CTagDatabaseDialog::OnReplace()
{
    std::string find, replace;
    if (!GetReplaceTexts(find, replace))
        return;
    // counter starts at 1 and row -1 is passed; the log the view returns is shown only when it is
    // not empty.
    int counter = 1;
    const std::string log = m_view.ReplaceInTagName(counter, find, replace, -1);
    if (!log.empty()) {
        CTagLogDialog dialog(log, "Replace", this);
        dialog.DoModal();
    }
}

void CTagDatabaseDialog::OnReplaceAll()
{
    std::string find, replace;
    if (!GetReplaceTexts(find, replace))
        return;
    std::string log;
    {
        plat::ui::CQvProgressDlg progress(this, "Replace All...");
        progress.SetTitle("Replace All...");
        progress.SetRange(0, static_cast<int>(m_view.m_view.size()));
        log = m_view.ReplaceAll(find, replace, [&progress](long row) {
            progress.SetText2(FormatString("Checking tag %ld", row));
            progress.StepIt();
        });
        progress.Close();
    }
    if (!log.empty()) {
        CTagLogDialog dialog(log, "Replace All...", this);
        dialog.DoModal();
    }
}

void CTagDatabaseDialog::OnSortColumn(int column)
{
    // Fewer than two rows are left as they are, and the number and initial value columns (0 and 4)
    // do not sort.
    if (m_view.m_view.size() < 2)
        return;
    if (column == 1)
        m_view.SortByKey("TagName");
    else if (column == 2)
        m_view.SortByKey("TagDataType");
    else if (column == 3)
        m_view.SortByKey("TagAddress");
}

void CTagDatabaseDialog::ShowContextMenu()
{
    // No menu appears while a details window is open or while online. PopupMenu returns after the
    // choice, whose id reaches the menu handlers bound in BuildControls.
    if (m_pDetailsDlg != nullptr || IsOnline())
        return;
    const size_t selected = GetSelectedRows().size();
    wxMenu menu;
    menu.Append(kMenuAddTag, "Add Tag")->Enable(m_view.CanAddTag());
    menu.Append(kMenuEditTag, "Edit Tag")->Enable(selected == 1);
    menu.Append(kMenuDeleteTags, "Delete Tag(s)")->Enable(selected > 0);
    menu.Append(kMenuDuplicate, "Duplicate Tag")->Enable(m_view.CanDuplicateSelection());
    menu.Append(kMenuSortAddress, "Sort on Address");
    menu.Append(kMenuSortName, "Sort on Tagname");
    menu.Append(kMenuSortDataType, "Sort on Datatype");
    PopupMenu(&menu);
}

void CTagDatabaseDialog::OnOpeningTimer()
{
    // Stopped even though it is single-shot. A missing callback or an empty pending name ends the
    // handler here.
    if (m_pOpeningTimer)
        m_pOpeningTimer->Stop();
    const auto& take = TagDatabaseServices().takePendingTagName;
    const std::string name = take ? take() : std::string();
    if (name.empty())
        return;
    // The details window is forced open only when FindNext reports a row.
    if (m_view.FindNext(name) >= 0)
        OpenTagDetails(true);
}

void CTagDatabaseDialog::StoreRunSettings()
{
    CTagDatabaseRunSettings& settings = TagDatabaseRunSettings();
    // Saves at most five column widths, the highlight flags and the window rectangle; only OK
    // calls this, so Cancel discards them.
    for (int i = 0; i < 5 && i < m_pGrid->GetColumnCount(); ++i)
        settings.columnWidths[static_cast<size_t>(i)] = static_cast<uint16_t>(m_pGrid->GetColumnWidth(i));
    settings.bHighlightUnused = m_view.m_bHighlightUnused;
    settings.bHighlightIntExp = m_view.m_bHighlightIntExp;
    settings.rect = GetRect();
}

void CTagDatabaseDialog::OnOK()
{
    // Online, OK acts as Cancel, which then skips the lose-modifications question because that
    // question needs offline mode.
    if (IsOnline()) {
        OnCancel();
        return;
    }
    // With more tags than kMaxTagId, OK is ignored and the dialog stays open.
    if (m_view.Working().size() > kMaxTagId)
        return;
    StoreRunSettings();
    // Set on every OK, modified or not; tagsDeleted runs only when the view recorded deletions and
    // a callback is registered.
    TagDatabaseChangedFlag() = true;
    if (m_view.m_bTagsDeleted && TagDatabaseServices().tagsDeleted)
        TagDatabaseServices().tagsDeleted();
    CloseDetails();
    EndDialog(plat::IDOK);
}

void CTagDatabaseDialog::OnCancel()
{
    // Offline with unsaved modifications, answering No keeps the dialog open.
    if (!IsOnline() && m_view.m_bModified &&
        theApp().AppMessageBoxById(IDS_LOSE_MODIFICATIONS, plat::MB_YESNO | plat::MB_ICONQUESTION) == plat::IDNO)
        return;
    CloseDetails();
    EndDialog(plat::IDCANCEL);
}

int RunTagDatabaseCommand(wxWindow* parent)
{
    CTagListArray& project = GetProjectTagList();
    // Usage counts are reset and rebuilt only when the recount callback exists, and expression
    // references are then added to them.
    if (TagDatabaseServices().recountTagUses) {
        ResetTagUsage(project);
        TagDatabaseServices().recountTagUses();
        CTagDialogUtilities().AddExpressionTagReferences(false);
    }
    CTagDatabaseDialog dialog(parent);
    // The dialog edits a copy, so the project list changes only after OK.
    CopyTagList(project, dialog.Access().LocalTags());
    const int result = dialog.DoModal();
    if (result != plat::IDOK)
        return result;
    // Replacing the records tells the online manager first (the project
    // list's release hook), so that its monitor lists let go of them.
    CopyTagList(dialog.Access().LocalTags(), project);
    // In online edit mode, a modified database is reported through changedWhileOnline when that
    // callback is registered.
    if (theApp().m_nProjectMode == PROJECT_MODE_ONLINE_EDIT && dialog.IsModified() &&
        TagDatabaseServices().changedWhileOnline)
        TagDatabaseServices().changedWhileOnline();
    return result;
}
