/*
 * Edits a data log instruction: three status tags, the log ID, the record limit, the date, time
 * and when-full options, and the list of logged tags with their field names. InitPage copies the
 * element's definition into m_workingCopy, and the table, the delete action and the entry dialog
 * all work on that copy. The entry dialog is modeless and held in m_pEntry; it adds or replaces
 * rows in the copy and then has the page refresh its table. OnApply validates the tags, the
 * non-empty list and both numeric ranges before writing the numbers, options and copy back into
 * the element, so an unapplied edit leaves the element unchanged.
 */
#include "ladder/pages/DataLogPages.h"

#include <algorithm>
#include <typeinfo>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "app/AppMessages.h"
#include "app/TextUtil.h"
#include "app/TarvoApp.h"
#include "ladder/elements/LadderElementsStrings.h"
#include "platform/ui/WxString.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"

namespace {

// Operand kind passed to the entry dialog's tag combo.
constexpr int kDataLogEntryKind = 102;
// Upper bound on Max Records, used both in the label and in OnApply's range check.
constexpr uint32_t kDataLogMaxRecords = 65535;

}  // namespace

// ---- the entry dialog -----------------------------------------------------------------------------

CLadDataLogEntryDlg::CLadDataLogEntryDlg(CLadDataLogPage& page, CTagDialogUtilities* tags)
    : CLadEntryDlg(&page, kDialogId, tags), m_page(page)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 4, 6);
    grid->Add(new wxStaticText(this, wxID_ANY, "Tag Name"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new CTagComboBox(this, kIdTag, wxSize(200, -1)));
    grid->Add(new wxStaticText(this, wxID_ANY, "Field Name"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(this, kIdFieldName, wxString(), wxDefaultPosition, wxSize(200, -1)));
    grid->AddSpacer(1);
    grid->Add(new wxCheckBox(this, kIdUseTagName, "Use Tag Name as Field Name"));
    sizer->Add(grid, 0, wxALL, 8);
    sizer->Add(CreateEntryButtons(), 0, wxALIGN_RIGHT | wxALL, 4);
    SetSizerAndFit(sizer);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ApplyFieldNameRule(); }, kIdUseTagName);
}

bool CLadDataLogEntryDlg::OnInitDialog()
{
    IdDialog::OnInitDialog();
    m_tagControl.Init(this, 1, m_pTags);
    m_tagControl.BindCombo(0, &m_entry.m_nTagId, kDataLogEntryKind, GetDlgItem(kIdTag), "DataLog Tag");
    // On a notification with result 2 the field name rule is applied again, so a checked "Use Tag
    // Name" follows the newly picked tag.
    m_tagControl.m_fnNotified = [this](int, int, int result) {
        if (result == 2)
            ApplyFieldNameRule();
    };
    Load(m_nIndex);
    return true;
}

void CLadDataLogEntryDlg::LoadEntry(int index)
{
    const CLadDataLogInfo& list = m_page.m_workingCopy;
    // A negative index asks for a new row; when the list is full, the dialog shows the message and
    // edits the first row instead.
    if (index < 0 && list.m_tags.size() >= kMaxDataLogTags) {
        theApp().AppMessageBox("Maximum Data Log Details Limit reached.\nSelecting first row.",
                               plat::MB_OK | plat::MB_ICONINFORMATION);
        if (m_fnSelectFirst)
            m_fnSelectFirst();
        index = 0;
    }
    PlaceEntry(index, list.m_tags.size(), kMaxDataLogTags, "", "Add Data Log Details", "Edit Data Log Details");
    if (wxWindow* ok = FindWindow(wxID_OK))
        ok->SetLabel(m_nIndex < 0 ? "Add " : "Apply Changes");
    // A negative m_nIndex, as left by PlaceEntry, starts a blank entry; otherwise the stored row
    // is copied so edits stay local until OK.
    m_entry = m_nIndex < 0 ? CLadDataLogTag{} : *list.m_tags[static_cast<size_t>(m_nIndex)];
    m_tagControl.FillAllTagCombos();
    SetDlgItemText(kIdFieldName, m_entry.m_strFieldName);
    const CTagList* tag = m_pTags != nullptr && m_entry.m_nTagId != 0 ? m_pTags->GetTagById(m_entry.m_nTagId, true)
                                                                       : nullptr;
    // The box starts checked unless the tag exists and its name differs from the field name
    // ignoring case. E.g. tag "Motor1" with field "MOTOR1" is checked, with field "Speed"
    // unchecked; a new entry without a tag is checked.
    const bool differs = tag != nullptr && !app_text::EqualNoCase(tag->m_strName, m_entry.m_strFieldName);
    CheckDlgButton(kIdUseTagName, differs ? plat::ui::BST_UNCHECKED : plat::ui::BST_CHECKED);
    ApplyFieldNameRule();
    if (wxWindow* combo = GetDlgItem(kIdTag))
        combo->SetFocus();
}

void CLadDataLogEntryDlg::ApplyFieldNameRule()
{
    const bool useTagName = IsDlgButtonChecked(kIdUseTagName) == plat::ui::BST_CHECKED;
    EnableDlgItem(kIdFieldName, !useTagName);
    auto* name = FindCtrl<wxTextCtrl>(kIdFieldName);
    if (name == nullptr)
        return;
    // The limit holds for typing; a longer tag name is shown whole and refused on Add.
    name->SetMaxLength(useTagName ? 0 : kMaxDataLogFieldName);
    if (useTagName)
        name->ChangeValue(plat::ui::ToWx(GetTagComboText(GetDlgItem(kIdTag))));
}

void CLadDataLogEntryDlg::OnOK()
{
    // The dialog stays open when leaving the tag combo fails or its tag is invalid.
    if (m_tagControl.OnKillActive() == 0 || !m_tagControl.ValidateTag(0, true))
        return;
    ApplyFieldNameRule();
    const std::string name = app_text::Trim(GetDlgItemText(kIdFieldName));
    // The empty-name message is shown only when the box is unchecked.
    if (name.empty() && IsDlgButtonChecked(kIdUseTagName) != plat::ui::BST_CHECKED) {
        theApp().AppMessageBox("Enter a Field Name", plat::MB_OK | plat::MB_ICONSTOP);
        ActivateControlPage(GetDlgItem(kIdFieldName));
        return;
    }
    // Checked on the trimmed name, so a tag name copied in whole is refused here when it is too
    // long.
    if (name.size() > kMaxDataLogFieldName) {
        theApp().AppMessageBox(FormatString("Error: Max length of field name is %d",
                                            static_cast<int>(kMaxDataLogFieldName)),
                               plat::MB_OK | plat::MB_ICONINFORMATION);
        return;
    }
    CLadDataLogInfo& list = m_page.m_workingCopy;
    int row = m_nIndex;
    // A valid m_nIndex replaces that row in place; any other index appends, and nothing is stored
    // when the list is already full.
    if (row >= 0 && static_cast<size_t>(row) < list.m_tags.size()) {
        *list.m_tags[static_cast<size_t>(row)] = CLadDataLogTag(m_entry.m_nTagId, name);
    } else {
        if (list.m_tags.size() >= kMaxDataLogTags)
            return;
        list.m_tags.push_back(std::make_unique<CLadDataLogTag>(m_entry.m_nTagId, name));
        // The new row is the last one, so the table scrolls to it.
        row = static_cast<int>(list.m_tags.size()) - 1;
    }
    m_page.RefreshRows();
    m_page.Table().EnsureVisible(row);
    // The uses of logged tags are the element's: the dialog gives back its picks.
    Load(m_nIndex);
}

// ---- the page -------------------------------------------------------------------------------------

CLadDataLogPage::CLadDataLogPage(wxWindow* book) : CLadInstructionPage(book, kDialogId, "Instruction Details")
{
    auto* tags = new wxFlexGridSizer(2, 4, 6);
    AddText(*tags, wxID_ANY, "Clear Log Buffer Tag");
    tags->Add(new CTagComboBox(this, kIdClearTag, wxSize(200, -1)));
    AddText(*tags, wxID_ANY, "Log Buffer Status Tag");
    tags->Add(new CTagComboBox(this, kIdStatusTag, wxSize(200, -1)));
    AddText(*tags, wxID_ANY, "No. of Records Logged Tag");
    tags->Add(new CTagComboBox(this, kIdRecordsTag, wxSize(200, -1)));
    PageSizer().Add(tags, 0, wxALL, 6);

    auto* numbers = new wxFlexGridSizer(4, 4, 6);
    AddText(*numbers, kIdIdLabel, "Data Log ID (1 - 255):");
    // The digit filter allows no sign, so the value is range-checked as unsigned in OnApply.
    numbers->Add(new wxTextCtrl(this, kIdId, wxString(), wxDefaultPosition, wxSize(70, -1), 0,
                                wxTextValidator(wxFILTER_DIGITS)));
    AddText(*numbers, kIdMaxLabel, "Max Records(1 - 65535):");
    numbers->Add(new wxTextCtrl(this, kIdMaxRecords, wxString(), wxDefaultPosition, wxSize(70, -1), 0,
                                wxTextValidator(wxFILTER_DIGITS)));
    PageSizer().Add(numbers, 0, wxALL, 6);

    auto* options = new wxBoxSizer(wxHORIZONTAL);
    AddText(*options, wxID_ANY, "Log");
    options->Add(new wxCheckBox(this, kIdDate, "Date"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 4);
    options->Add(new wxCheckBox(this, kIdTime, "Time"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 4);
    options->AddSpacer(24);
    options->Add(new wxRadioButton(this, kIdStopWhenFull, "Stop When Full", wxDefaultPosition, wxDefaultSize,
                                   wxRB_GROUP), 0, wxALL | wxALIGN_CENTER_VERTICAL, 4);
    options->Add(new wxRadioButton(this, kIdFifo, "FIFO (circular)"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 4);
    PageSizer().Add(options, 0, wxALL, 2);

    auto* counts = new wxBoxSizer(wxHORIZONTAL);
    AddText(*counts, wxID_ANY, "Max Tags :");
    AddText(*counts, wxID_ANY, std::to_string(kMaxDataLogTags));
    counts->AddSpacer(24);
    AddText(*counts, wxID_ANY, "Tags Present :");
    AddText(*counts, kIdTagsPresent, "0  ");
    PageSizer().Add(counts, 0, wxLEFT | wxRIGHT, 2);

    // Wires the table to this page: opening a row opens the dialog, remove deletes the selection,
    // a click loads the row into an open dialog, and the count is read from the working copy.
    CLadEntryTable::Actions actions;
    actions.open = [this](int row, bool) { OpenEntry(row); };
    actions.remove = [this] { OnDelete(); };
    actions.click = [this](int row) {
        if (m_pEntry != nullptr)
            m_pEntry->Load(row);
    };
    actions.entryOpen = [this] { return m_pEntry != nullptr; };
    actions.count = [this] { return m_workingCopy.m_tags.size(); };
    m_pTable = std::make_unique<CLadEntryTable>(this, PageSizer(), kIdList, std::array<int, 3>{3713, 3714, 3715},
                                                std::array<const char*, 3>{"", "", ""}, 470, kMaxDataLogTags,
                                                std::move(actions));
    // The list alone adds, edits and deletes here.
    for (int id : {3713, 3714, 3715})
        ShowDlgItem(id, false);
    // Delete keeps the rows while the editor is online (the list's own key handler comes after).
    m_pTable->List()->Bind(wxEVT_LIST_KEY_DOWN, [](wxListEvent& event) {
        if (event.GetKeyCode() != WXK_DELETE || !IsOnline())
            event.Skip();
    });
    // A double click below the rows adds a row (one on a row edits it).
    ListRows()->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& event) {
        // HitTest returns a negative row when the point lies below all rows.
        int flags = 0;
        if (m_pTable->List()->HitTest(event.GetPosition(), flags) < 0)
            OpenEntry(-1);
        else
            event.Skip();
    });
}

CLadDataLogPage::~CLadDataLogPage()
{
    // m_pEntry is cleared before the dialog is destroyed, so nothing reaches the dialog through
    // m_pEntry afterward.
    if (CLadDataLogEntryDlg* entry = std::exchange(m_pEntry, nullptr))
        entry->Destroy();
}

wxWindow* CLadDataLogPage::ListRows() const
{
    // The rows lie in a child window of the list, beside its header.
    for (wxWindow* child : m_pTable->List()->GetChildren())
        if (std::string(typeid(*child).name()).find("wxListMainWindow") != std::string::npos)
            return child;
    // When no child's type name matches, the list itself takes the double click binding.
    return m_pTable->List();
}

// Null when the page's element is not a data log.
CLadDrawDataLog* CLadDataLogPage::Element() const { return dynamic_cast<CLadDrawDataLog*>(m_pElement); }

void CLadDataLogPage::InitPage()
{
    CLadDrawDataLog* element = Element();
    if (element == nullptr)
        return;
    m_pTagControl = &AddTagControl(3);
    // Combo slots run opposite to the operand kinds: slot 0, the records tag, uses kind 2, and
    // slot 2, the clear tag, uses kind 0.
    m_pTagControl->BindCombo(0, &element->m_nRecordsTagId, element->m_nOperandKinds[2], GetDlgItem(kIdRecordsTag),
                             LoadLadderElementText(IDS_LAD_CAPTION_RECORDS_LOGGED_TAG));
    m_pTagControl->BindCombo(1, &element->m_nStatusTagId, element->m_nOperandKinds[1], GetDlgItem(kIdStatusTag),
                             LoadLadderElementText(IDS_LAD_CAPTION_LOG_STATUS_TAG));
    m_pTagControl->BindCombo(2, &element->m_nClearTagId, element->m_nOperandKinds[0], GetDlgItem(kIdClearTag),
                             LoadLadderElementText(IDS_LAD_CAPTION_CLEAR_LOG_TAG));
    m_pTagControl->FillAllTagCombos();
    SetDlgItemText(kIdIdLabel, FormatString("Data Log ID (%d - %d):", 1, 255));
    SetDlgItemText(kIdMaxLabel, FormatString("Max Records(%d - %d):", 1, static_cast<int>(kDataLogMaxRecords)));
    // Option bits: 1 logs the date, 2 the time, 4 stops when full, and a clear bit 4 selects FIFO.
    // E.g. options 5 checks Date, leaves Time unchecked and selects Stop When Full.
    CheckDlgButton(kIdDate, (element->m_nOptions & 1) != 0 ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
    CheckDlgButton(kIdTime, (element->m_nOptions & 2) != 0 ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
    CheckRadioButton(kIdStopWhenFull, kIdFifo, (element->m_nOptions & 4) != 0 ? kIdStopWhenFull : kIdFifo);
    SetDlgItemText(kIdId, std::to_string(element->m_nDataLogId));
    SetDlgItemText(kIdMaxRecords, std::to_string(element->m_nMaxRecords));
    m_pTable->AddColumns({{"Tag #", 50}, {"Tag Name", 150}, {"Address", 70}, {"Field Name", 175}});
    // The page edits this copy; the element's definition changes only in OnApply.
    m_workingCopy = element->m_definition;
    RefreshRows();
}

void CLadDataLogPage::RefreshRows()
{
    const CTagDialogUtilities* tags = GetTagUtil();
    m_pTable->SetRows(static_cast<int>(m_workingCopy.m_tags.size()), [&](int row) {
        const CLadDataLogTag& entry = *m_workingCopy.m_tags[static_cast<size_t>(row)];
        const CTagList* tag = tags != nullptr && entry.m_nTagId != 0 ? tags->GetTagById(entry.m_nTagId, true) : nullptr;
        // Row numbers start at 1; an unknown or zero tag ID shows empty name and address cells.
        return std::vector<std::string>{std::to_string(row + 1), tag != nullptr ? tag->m_strName : std::string(),
                                        tag != nullptr ? tag->m_strAddress : std::string(), entry.m_strFieldName};
    });
    SetDlgItemText(kIdTagsPresent, std::to_string(m_workingCopy.m_tags.size()));
}

void CLadDataLogPage::OpenEntry(int row)
{
    // Adding a row is refused while online, but an existing row can still be opened.
    if (Element() == nullptr || (row < 0 && IsOnline()))
        return;
    // The dialog is built by the factory and, when it closes, the callback clears m_pEntry.
    OpenEntryDialog(
        m_pEntry, row, *this, *m_pTable, [this] { return new CLadDataLogEntryDlg(*this, GetTagUtil()); },
        [this] { m_pEntry = nullptr; });
}

void CLadDataLogPage::OnDelete()
{
    const std::vector<int> rows = m_pTable->SelectedRows();
    if (Element() == nullptr || rows.empty())
        return;
    if (theApp().AppMessageBox("Do you want to delete selected operation(s)?", plat::MB_YESNO | plat::MB_ICONQUESTION) !=
        plat::IDYES)
        return;
    // The dialog releases its entry before the rows it may refer to change.
    if (m_pEntry != nullptr)
        m_pEntry->Release();
    std::vector<std::unique_ptr<CLadDataLogTag>> kept;
    // Unselected rows keep their order. E.g. deleting rows 0 and 2 of 4 keeps old rows 1 and 3 as
    // new rows 0 and 1.
    for (size_t i = 0; i < m_workingCopy.m_tags.size(); ++i)
        if (std::find(rows.begin(), rows.end(), static_cast<int>(i)) == rows.end())
            kept.push_back(std::move(m_workingCopy.m_tags[i]));
    m_workingCopy.m_tags = std::move(kept);
    m_pTable->SelectRow(-1);
    RefreshRows();
    // The indexes have shifted, so an open dialog restarts as a new entry.
    if (m_pEntry != nullptr)
        m_pEntry->Load(-1);
}

bool CLadDataLogPage::OnApply()
{
    CLadDrawDataLog* element = Element();
    if (element == nullptr || m_pTagControl == nullptr)
        return CLadInstructionPage::OnApply();
    // The three status tags are checked in slot order, and the first invalid one stops the apply.
    for (int i = 0; i < 3; ++i)
        if (!m_pTagControl->ValidateTag(i, true))
            return false;
    if (m_workingCopy.m_tags.empty()) {
        LadderPageMessage("Atleast one tag should be selected for Data log", plat::MB_ICONSTOP);
        FocusItem(kIdList);
        return false;
    }
    // The value is read unsigned and kept in 0 to 4294967295, then must lie in 1 to high. E.g. ID
    // "300" shows "Data Log ID must be between 1 and 255." and focuses the field.
    const auto inRange = [this](int id, const char* name, int64_t high, uint32_t& value) {
        bool ok = false;
        const auto number = static_cast<int64_t>(GetDlgItemInt(id, &ok, false));
        const auto read = static_cast<int64_t>(static_cast<uint32_t>(number));
        if (!ok || read < 1 || read > high) {
            LadderPageMessage(FormatString("%s must be between %d and %d.", name, 1, static_cast<int>(high)),
                              plat::MB_ICONSTOP);
            FocusItem(id);
            return false;
        }
        value = static_cast<uint32_t>(read);
        return true;
    };
    uint32_t id = 0;
    uint32_t maxRecords = 0;
    if (!inRange(kIdId, "Data Log ID", 255, id) || !inRange(kIdMaxRecords, "Max Records", kDataLogMaxRecords, maxRecords))
        return false;
    // A row being entered but not stored is abandoned.
    if (m_pEntry != nullptr)
        m_pEntry->OnCancel();
    // The ID is at most 255 after the range check, so the narrowing keeps its value.
    element->m_nDataLogId = static_cast<uint8_t>(id);
    element->m_nMaxRecords = maxRecords;
    element->m_nLoggedTagCount = static_cast<uint8_t>(m_workingCopy.m_tags.size());
    // Options are rebuilt from the controls alone: FIFO leaves bit 4 clear, and any other bits of
    // the old options are dropped.
    element->m_nOptions = static_cast<uint8_t>((IsDlgButtonChecked(kIdDate) == plat::ui::BST_CHECKED ? 1 : 0) |
                                               (IsDlgButtonChecked(kIdTime) == plat::ui::BST_CHECKED ? 2 : 0) |
                                               (IsDlgButtonChecked(kIdStopWhenFull) == plat::ui::BST_CHECKED ? 4 : 0));
    element->m_definition = m_workingCopy;
    return CLadInstructionPage::OnApply();
}
