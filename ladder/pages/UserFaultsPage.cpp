/*
 * Provides the user-defined faults page and its modeless dialog for adding or editing one fault.
 * The page binds the fault code, fault found and reset tags and lists the element's faults in an
 * entry table. The table's open, remove and click actions route to OpenEntry, OnDelete and the
 * dialog's Load. The dialog edits a copy of one fault in m_record: Input 1 fixes the data type and
 * display format, and Input 2 is a tag of that type or a constant. OK writes the record into the
 * element's fault array, refreshes the page rows and reloads the dialog.
 */
#include "ladder/pages/UserFaultsPage.h"

#include <algorithm>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "platform/ui/WxString.h"

namespace {

// Both inputs of a fault use this operand kind for binding, type lookup and the data type choice.
constexpr int kFaultsInputKind = 90;
// Condition codes are positions in this array plus one: 1 is "Equal" and 6 is "Greater Than or
// Equal".
const char* const kFaultConditions[] = {"Equal", "Not Equal", "Less Than", "Greater Than", "Less Than or Equal",
                                        "Greater Than or Equal"};

}  // namespace

const char* UserFaultConditionText(int condition)
{
    // Out-of-range codes, such as 0 or 7, give an empty string instead of indexing past the array.
    return condition >= 1 && condition <= 6 ? kFaultConditions[condition - 1] : "";
}

// ---- the entry dialog -----------------------------------------------------------------------

CLadUserDefFaultEntryDlg::CLadUserDefFaultEntryDlg(CLadUserDefFaultsPage& page, CTagDialogUtilities* tags)
    : CLadEntryDlg(&page, kDialogId, tags), m_page(page)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* input1 = new wxFlexGridSizer(2, 4, 6);
    input1->Add(new wxStaticText(this, wxID_ANY, "Input 1 Tag"), 0, wxALIGN_CENTER_VERTICAL);
    input1->Add(new CTagComboBox(this, kIdInput1, wxSize(180, -1)));
    input1->Add(new wxStaticText(this, wxID_ANY, "Data Type"), 0, wxALIGN_CENTER_VERTICAL);
    input1->Add(new wxChoice(this, kIdDataType, wxDefaultPosition, wxSize(kDataTypeChoiceWidth, -1)));
    sizer->Add(new wxStaticText(this, wxID_ANY, "Input 1"), 0, wxLEFT | wxTOP, 8);
    sizer->Add(input1, 0, wxALL, 8);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Input 2 must be of same data type."), 0, wxLEFT, 8);
    auto* condition = new wxBoxSizer(wxHORIZONTAL);
    condition->Add(new wxStaticText(this, wxID_ANY, "Error Condition"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 4);
    condition->Add(new wxChoice(this, kIdCondition, wxDefaultPosition, wxSize(180, -1)), 0, wxALL, 4);
    sizer->Add(condition, 0, wxALL, 4);
    auto* input2 = new wxFlexGridSizer(3, 4, 6);
    input2->Add(new wxRadioButton(this, kIdInput2Tag, "Tag Name", wxDefaultPosition, wxDefaultSize, wxRB_GROUP));
    input2->Add(new CTagComboBox(this, kIdInput2Combo, wxSize(180, -1)));
    input2->AddSpacer(1);
    input2->Add(new wxRadioButton(this, kIdInput2Constant, "Constant"));
    input2->Add(new wxTextCtrl(this, kIdInput2Edit, wxString(), wxDefaultPosition, wxSize(120, -1)));
    input2->Add(new wxStaticText(this, kIdBaseCaption, "(In Decimal)"));
    sizer->Add(new wxStaticText(this, wxID_ANY, "Input 2"), 0, wxLEFT, 8);
    sizer->Add(input2, 0, wxALL, 8);
    auto* format = new wxBoxSizer(wxHORIZONTAL);
    format->Add(new wxStaticText(this, wxID_ANY, "Display all values in"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 4);
    format->Add(new wxChoice(this, kIdFormat, wxDefaultPosition, wxSize(110, -1)), 0, wxALL, 4);
    sizer->Add(format, 0, wxALL, 4);
    sizer->Add(CreateEntryButtons(), 0, wxALIGN_RIGHT | wxALL, 4);
    SetSizerAndFit(sizer);

    // Either Input 2 radio re-applies the rule that enables the combo or the edit and refollows
    // Input 1.
    for (int id : {kIdInput2Tag, kIdInput2Constant})
        Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ApplyInput2Rule(); }, id);
    // A new format choice only retitles the caption here. m_record.displayFormat takes the choice
    // the next time FollowInput1 runs.
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        SetDlgItemText(kIdBaseCaption, FormatCaptionOfSelection(GetDlgItemSel(kIdFormat)));
    }, kIdFormat);
}

bool CLadUserDefFaultEntryDlg::OnInitDialog()
{
    IdDialog::OnInitDialog();
    // The conditions are appended in array order, so selection n stands for condition n+1.
    if (auto* condition = FindCtrl<wxChoice>(kIdCondition))
        for (const char* text : kFaultConditions)
            condition->Append(text);
    // Two combo slots: slot 0 for Input 1 and slot 1 for Input 2, both bound into m_record rather
    // than the element.
    m_tagControl.Init(this, 2, m_pTags);
    m_tagControl.BindCombo(0, &m_record.input1TagId, kFaultsInputKind, GetDlgItem(kIdInput1), "Input 1");
    m_tagControl.BindCombo(1, &m_record.input2TagId, kFaultsInputKind, GetDlgItem(kIdInput2Combo), "Input 2");
    // After initialisation, a notification for Input 1 with result 2 refollows its data type and
    // format.
    m_tagControl.m_fnNotified = [this](int index, int, int result) {
        if (result == 2 && index == 0 && m_bInitialized != 0)
            FollowInput1();
    };
    // m_bInitialized is set only after the first Load, so notifications raised while loading do
    // not reach FollowInput1 through the callback.
    Load(m_nIndex);
    m_bInitialized = 1;
    return true;
}

void CLadUserDefFaultEntryDlg::LoadEntry(int index)
{
    CLadDrawUserDefFaults* element = m_page.Element();
    if (element == nullptr)
        return;
    // PlaceEntry settles m_nIndex from the requested index and the used count; it takes the
    // full-table message and the add and edit titles. A negative m_nIndex then means a new fault.
    PlaceEntry(index, element->UsedFaults(), kMaxUserFaults, "Maximum Faults Limit reached.\nSelecting first fault.",
               "Add Fault %d", "Edit Fault %d");
    // A new fault starts from a default-built record. An edit copies the stored fault, so changes
    // reach the element only in OnOK.
    m_record = m_nIndex < 0 ? CUserFaultEntry{} : element->m_faults[static_cast<size_t>(m_nIndex)];

    if (wxItemContainer* types = TagComboItems(GetDlgItem(kIdDataType)))
        types->Clear();
    FillDataTypeCombo(GetDlgItem(kIdDataType), m_record.dataType, kFaultsInputKind);
    // The data type choice is display only; the type always follows Input 1.
    EnableDlgItem(kIdDataType, false);
    const bool tag = m_record.input2Source == 1;
    CheckRadioButton(kIdInput2Tag, kIdInput2Constant, tag ? kIdInput2Tag : kIdInput2Constant);
    SetDlgItemText(kIdInput2Edit,
                   tag ? std::string() : FormatLadderConstant(m_record.input2Constant, m_record.dataType,
                                                              m_record.displayFormat));
    // A stored condition of 0 shows as "Equal" and one above 6 as "Greater Than or Equal".
    SetDlgItemSel(kIdCondition, std::clamp<int>(m_record.condition, 1, 6) - 1);
    m_tagControl.FillAllTagCombos();
    // Runs last, so the radio state reaches m_record and FollowInput1 recomputes the type and
    // format for the loaded record.
    ApplyInput2Rule();
}

void CLadUserDefFaultEntryDlg::ApplyInput2Rule()
{
    const bool tag = IsDlgButtonChecked(kIdInput2Tag) == plat::ui::BST_CHECKED;
    m_record.input2Source = tag ? 1 : 0;
    EnableDlgItem(kIdInput2Edit, !tag);
    EnableDlgItem(kIdBaseCaption, !tag);
    EnableDlgItem(kIdInput2Combo, tag);
    // Applies the rule that the data type choice stays disabled under both sources.
    EnableDlgItem(kIdDataType, false);
    FollowInput1();
}

void CLadUserDefFaultEntryDlg::FollowInput1()
{
    CLadDrawUserDefFaults* element = m_page.Element();
    if (element == nullptr)
        return;
    // With an Input 1 tag, the type comes from that tag. Without one, the choice's current type is
    // kept.
    const int dataType = m_record.input1TagId != 0 && m_pTags != nullptr
                             ? m_pTags->GetTagDataType(m_record.input1TagId, kFaultsInputKind, true)
                             : GetDataTypeFromCombo(GetDlgItem(kIdDataType));
    SelectDataTypeChoice(GetDlgItem(kIdDataType), dataType);
    auto* format = FindCtrl<wxChoice>(kIdFormat);
    if (format != nullptr) {
        CLadderComboContent content;
        // FillFormatCombo lists the formats for this type and proposes a selection from the old
        // format. The selection is applied only when it falls inside the list, then read back into
        // displayFormat.
        element->FillFormatCombo(content, static_cast<uint32_t>(m_record.displayFormat), dataType);
        format->Clear();
        for (const std::string& item : content.items)
            format->Append(plat::ui::ToWx(item));
        if (content.selection >= 0 && content.selection < static_cast<int>(format->GetCount()))
            format->SetSelection(content.selection);
        content.selection = format->GetSelection();
        m_record.displayFormat = static_cast<int32_t>(element->GetFormatFromCombo(content, dataType));
    }
    m_record.dataType = dataType;
    SetDlgItemText(kIdBaseCaption, FormatCaptionOfSelection(GetDlgItemSel(kIdFormat)));
    // Limits the Input 2 combo to tags of Input 1's type, the rule OnOK checks again.
    if (auto* input2 = dynamic_cast<CTagComboBox*>(GetDlgItem(kIdInput2Combo)))
        input2->SetAllowedDataType(static_cast<uint32_t>(dataType));
}

void CLadUserDefFaultEntryDlg::OnOK()
{
    CLadDrawUserDefFaults* element = m_page.Element();
    if (element == nullptr)
        return;
    // When the tag control refuses to give up focus, the dialog refollows Input 1 and stays on the
    // entry without storing.
    if (m_tagControl.OnKillActive() == 0) {
        FollowInput1();
        return;
    }
    if (!m_tagControl.ValidateTag(0, true))
        return;
    if (m_record.input2Source == 1) {
        if (!m_tagControl.ValidateTag(1, true))
            return;
        // Even a valid Input 2 tag is refused when its type differs from the record's type, which
        // comes from Input 1.
        if (m_pTags->GetTagDataType(m_record.input2TagId, kFaultsInputKind, true) != m_record.dataType) {
            theApp().AppMessageBox("Input 2's tag data type doesn't match with Input 1 Tag data type",
                                   plat::MB_OK | plat::MB_ICONSTOP);
            ActivateControlPage(GetDlgItem(kIdInput2Combo));
            return;
        }
    } else {
        ValueImage value{};
        // Parses with the record's type and display format, so "1.5" may parse for a float Input 1
        // and fail for an integer one.
        if (!ParseLadderConstant(GetDlgItemText(kIdInput2Edit), m_record.dataType, m_record.displayFormat, value)) {
            theApp().AppMessageBox("Input 2 Value is not Valid.", plat::MB_OK | plat::MB_ICONSTOP);
            ActivateControlPage(GetDlgItem(kIdInput2Edit));
            return;
        }
        m_record.input2Constant = value;
        // A constant Input 2 refers to no tag any more.
        DropTag(m_record.input2TagId);
    }
    // No selection (-1) stores condition 1, "Equal".
    m_record.condition = static_cast<uint8_t>(std::max(0, GetDlgItemSel(kIdCondition)) + 1);
    const int count = static_cast<int>(element->UsedFaults());
    // A new fault goes after the stored ones. With 3 faults stored, slot is 3 and m_nFaultCount
    // becomes 4.
    const int slot = m_nIndex >= 0 ? m_nIndex : count;
    // When the table is already full, the entry is silently not stored.
    if (slot >= static_cast<int>(kMaxUserFaults))
        return;
    element->m_faults[static_cast<size_t>(slot)] = m_record;
    if (slot >= count)
        element->m_nFaultCount = static_cast<uint8_t>(slot + 1);
    KeepPicks();
    m_page.RefreshRows();
    m_page.Table().EnsureVisible(slot);
    m_page.Table().UpdateButtons();
    // Reloads the same index, or a blank new entry, so the dialog stays open for the next fault.
    Load(m_nIndex);
}

// ---- the page -------------------------------------------------------------------------------

CLadUserDefFaultsPage::CLadUserDefFaultsPage(wxWindow* book) : CLadInstructionPage(book, kDialogId, "Instruction Details")
{
    AddText(PageSizer(), wxID_ANY,
            "Evaluates conditions based on inputs and generates faults when merited. Faults can stop PLC as well as "
            "operate fault condition logic.");
    auto* tags = new wxFlexGridSizer(2, 4, 6);
    AddText(*tags, wxID_ANY, "Fault Code Tag");
    tags->Add(new CTagComboBox(this, kIdFaultCode, wxSize(180, -1)));
    AddText(*tags, wxID_ANY, "Fault Found Tag");
    tags->Add(new CTagComboBox(this, kIdFaultFound, wxSize(180, -1)));
    AddText(*tags, wxID_ANY, "Reset Tag");
    tags->Add(new CTagComboBox(this, kIdReset, wxSize(180, -1)));
    PageSizer().Add(tags, 0, wxALL, 6);
    // The check box is created hidden but is still loaded in InitPage and saved in OnApply.
    auto* stop = new wxCheckBox(this, kIdStopProgram, "Stop Program Flag");
    stop->Hide();
    PageSizer().Add(stop);
    CLadEntryTable::Actions actions;
    actions.open = [this](int row, bool) { OpenEntry(row); };
    actions.remove = [this] { OnDelete(); };
    // A row click moves an open dialog to that fault and does nothing when none is open.
    actions.click = [this](int row) {
        if (m_pEntry != nullptr)
            m_pEntry->Load(row);
    };
    actions.entryOpen = [this] { return m_pEntry != nullptr; };
    // The table's row count follows the element; it is 0 with no element.
    actions.count = [this] { return Element() != nullptr ? Element()->UsedFaults() : 0; };
    m_pTable = std::make_unique<CLadEntryTable>(this, PageSizer(), kIdFaultList,
                                                std::array<int, 3>{kIdAdd, kIdEdit, kIdDelete},
                                                std::array<const char*, 3>{"Add Fault", "Edit Fault", "Delete Fault(s)"},
                                                440, kMaxUserFaults, std::move(actions));
}

CLadUserDefFaultsPage::~CLadUserDefFaultsPage()
{
    // m_pEntry is cleared before Destroy is requested, so the page never reaches the dialog again.
    if (CLadUserDefFaultEntryDlg* entry = std::exchange(m_pEntry, nullptr))
        entry->Destroy();
}

CLadDrawUserDefFaults* CLadUserDefFaultsPage::Element() const
{
    return dynamic_cast<CLadDrawUserDefFaults*>(m_pElement);
}

void CLadUserDefFaultsPage::InitPage()
{
    CLadDrawUserDefFaults* element = Element();
    if (element == nullptr)
        return;
    m_pTagControl = &AddTagControl(3);
    // Three slots, 0 to 2, which OnApply validates in the same order.
    m_pTagControl->BindCombo(0, &element->m_nFaultCodeTagId, 97, GetDlgItem(kIdFaultCode), "Fault Code");
    m_pTagControl->BindCombo(1, &element->m_nFaultFoundTagId, 114, GetDlgItem(kIdFaultFound), "Fault Found");
    m_pTagControl->BindCombo(2, &element->m_nResetTagId, 114, GetDlgItem(kIdReset), "Reset");
    CheckDlgButton(kIdStopProgram, element->m_bStopProgram != 0 ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
    // Five columns, matching the five strings each row builds in RefreshRows.
    m_pTable->AddColumns({{"Faults", 50}, {"Input 1", 70}, {"Condition", 50}, {"Input 2 Type", 70}, {"Input 2", 80}});
    RefreshRows();
    m_pTable->UpdateButtons();
}

void CLadUserDefFaultsPage::RefreshRows()
{
    CLadDrawUserDefFaults* element = Element();
    if (element == nullptr)
        return;
    const CTagDialogUtilities* tags = GetTagUtil();
    m_pTable->SetRows(static_cast<int>(element->UsedFaults()), [&](int row) {
        CUserFaultEntry fault = element->m_faults[static_cast<size_t>(row)];
        const bool tag = fault.input2Source == 1;
        // Input 2 shows as "TAG" with the tag's name, or as "CONST" with the constant formatted by
        // the fault's own type and display format.
        return std::vector<std::string>{
            FormatString("Fault %d", row + 1), EntryTagName(tags, fault.input1TagId),
            UserFaultConditionText(fault.condition), tag ? "TAG" : "CONST",
            tag ? EntryTagName(tags, fault.input2TagId)
                : FormatLadderConstant(fault.input2Constant, fault.dataType, fault.displayFormat)};
    });
}

void CLadUserDefFaultsPage::OpenEntry(int index)
{
    // The factory builds a dialog only when none is open. The close callback clears m_pEntry so
    // the page stops using it.
    OpenEntryDialog(
        m_pEntry, index, *this, *m_pTable, [this] { return new CLadUserDefFaultEntryDlg(*this, GetTagUtil()); },
        [this] { m_pEntry = nullptr; });
}

void CLadUserDefFaultsPage::OnDelete()
{
    CLadDrawUserDefFaults* element = Element();
    const std::vector<int> rows = m_pTable->SelectedRows();
    if (element == nullptr || rows.empty())
        return;
    if (theApp().AppMessageBox("Do you want to delete selected Fault(s)?", plat::MB_YESNO | plat::MB_ICONQUESTION) !=
        plat::IDYES)
        return;
    // The open dialog releases its entry before rows shift under it, and it is reloaded as a new
    // fault afterwards.
    if (m_pEntry != nullptr)
        m_pEntry->Release();
    CTagDialogUtilities* tags = GetTagUtil();
    element->m_nFaultCount = static_cast<uint8_t>(
        RemoveEntryRows(element->m_faults, element->UsedFaults(), rows, [tags](const CUserFaultEntry& fault) {
            ReleaseEntryTagUse(tags, fault.input1TagId);
            ReleaseEntryTagUse(tags, fault.input2TagId);
        }));
    // Clears the selection, because the old row numbers no longer point at the same faults.
    m_pTable->SelectRow(-1);
    RefreshRows();
    if (m_pEntry != nullptr)
        m_pEntry->Load(-1);
    m_pTable->UpdateButtons();
}

bool CLadUserDefFaultsPage::OnApply()
{
    CLadDrawUserDefFaults* element = Element();
    if (element == nullptr || m_pTagControl == nullptr)
        return CLadInstructionPage::OnApply();
    // Any of the three page tags failing validation stops the apply before anything else is saved.
    for (int i = 0; i < 3; ++i)
        if (!m_pTagControl->ValidateTag(i, true))
            return false;
    element->m_bStopProgram = IsDlgButtonChecked(kIdStopProgram) == plat::ui::BST_CHECKED ? 1 : 0;
    if (element->UsedFaults() == 0) {
        LadderPageMessage("Atleast 1 fault has to be defined.", plat::MB_ICONSTOP);
        return false;
    }
    // A fault being entered but not stored is abandoned with its picks.
    if (m_pEntry != nullptr)
        m_pEntry->OnCancel();
    // Resets every slot past the used count. In used slots it clears whichever Input 2 field is
    // not in use, so a constant fault keeps input2TagId 0 and a tag fault keeps an empty constant.
    for (size_t i = 0; i < kMaxUserFaults; ++i) {
        CUserFaultEntry& fault = element->m_faults[i];
        if (i >= element->UsedFaults()) {
            fault = CUserFaultEntry{};
        } else if (fault.input2Source == 1) {
            fault.input2Constant = {};
        } else {
            fault.input2TagId = 0;
        }
    }
    return CLadInstructionPage::OnApply();
}
