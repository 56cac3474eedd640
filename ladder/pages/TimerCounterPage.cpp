/*
 * Edits a timer or counter instruction element through one property page. The constructor builds
 * the register combo, the action radios, four time-base radios, the constant-preset check box and
 * edit, and a five-row member list. InitPage loads the element into these controls and relabels or
 * hides them for a counter. OnSetActive and OnTagChanged rebuild the member list from the register
 * combo. The action and preset handlers write into the element as soon as they are clicked.
 * OnApply copies the controls back, validates the register and the preset, and only then swaps the
 * preset and reset tag references.
 */
#include "ladder/pages/TimerCounterPage.h"

#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ladder/elements/TimerCounter.h"
#include "platform/ui/WxString.h"

namespace {

// Row numbers in the member list double as indices into the member vector from
// CreateMemberTagsFromCombo. The rows are accumulated value, reset, enable, done and preset, so
// reset is row 1 and preset is row 4.
constexpr int kTimerMemberCount = 5;
constexpr int kTimerMemberReset = 1;
constexpr int kTimerMemberPreset = 4;

}  // namespace

CLadTimerCounterPage::CLadTimerCounterPage(wxWindow* book)
    : CLadInstructionPage(book, kDialogId, "Instruction Details")
{
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    AddText(*top, kIdRegisterLabel, "Timer Register");
    AddTagCombo(*top, kIdRegister, 200);
    PageSizer().Add(top, 0, wxALL, 6);

    auto* options = new wxBoxSizer(wxHORIZONTAL);
    auto* action = new wxBoxSizer(wxVERTICAL);
    AddText(*action, kIdActionGroup, "Timer Action");
    // wxRB_GROUP starts a new group, so the three action radios exclude one another and stay apart
    // from the time-base radios that follow.
    action->Add(new wxRadioButton(this, kIdDelayedOn, "Delayed ON", wxDefaultPosition, wxDefaultSize, wxRB_GROUP), 0,
                wxALL, 3);
    action->Add(new wxRadioButton(this, kIdDelayedOff, "Delayed OFF"), 0, wxALL, 3);
    action->Add(new wxRadioButton(this, kIdRetentive, "Delayed ON-\nRetentive Counts"), 0, wxALL, 3);
    options->Add(action, 0, wxALL, 6);
    auto* timeBase = new wxBoxSizer(wxVERTICAL);
    AddText(*timeBase, kIdTimeBaseGroup, "Time Base");
    const char* bases[] = {"1 Millisecond", "10 Milliseconds", "100 Milliseconds", "1 Second"};
    // Gives the time-base radios consecutive ids, from kIdTimeBaseFirst (2107) to 2110, and marks
    // only the first as a group start. InitPage and OnApply compute a radio's index as its id
    // minus kIdTimeBaseFirst.
    for (int i = 0; i < 4; ++i)
        timeBase->Add(new wxRadioButton(this, kIdTimeBaseFirst + i, bases[i], wxDefaultPosition, wxDefaultSize,
                                        i == 0 ? wxRB_GROUP : 0),
                      0, wxALL, 3);
    options->Add(timeBase, 0, wxALL, 6);
    auto* preset = new wxBoxSizer(wxVERTICAL);
    preset->Add(new wxCheckBox(this, kIdConstantPreset, "Constant Preset Value"), 0, wxALL, 3);
    preset->Add(new wxTextCtrl(this, kIdPreset, wxString(), wxDefaultPosition, wxSize(120, -1)), 0, wxALL, 3);
    options->Add(preset, 0, wxALL, 6);
    PageSizer().Add(options);
    PageSizer().Add(new wxListCtrl(this, kIdMemberList, wxDefaultPosition, wxSize(420, 150), wxLC_REPORT | wxLC_HRULES |
                                                                                                   wxLC_VRULES),
                    0, wxALL, 6);

    // Only the action radios and the check box get handlers. The time-base radios are read once,
    // in OnApply.
    for (int id : {kIdDelayedOn, kIdDelayedOff, kIdRetentive})
        Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnActionClicked(); }, id);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnConstantPresetClicked(); }, kIdConstantPreset);
}

CLadDrawTimerCounter* CLadTimerCounterPage::Element() const
{
    // Yields null when the page holds some other element kind, so every method checks the result
    // before use.
    return dynamic_cast<CLadDrawTimerCounter*>(m_pElement);
}

void CLadTimerCounterPage::InitPage()
{
    CLadDrawTimerCounter* element = Element();
    if (element == nullptr)
        return;
    const bool timer = element->IsTimer();
    SetDlgItemText(kIdRegisterLabel, timer ? "Timer Register" : "Counter Register");
    // One combo slot; slot 0 binds the register combo to m_nTimerTagId with the element's operand
    // kind.
    m_pTagControl = &AddTagControl(1);
    m_pTagControl->BindCombo(0, &element->m_nTimerTagId, element->m_nOperandKind, GetDlgItem(kIdRegister),
                             timer ? "Timer" : "Counter ");
    m_pComboSet = std::make_unique<CLadTagComboSet>(*m_pTagControl);
    // Skipped when GetTagUtil returns null; the combo set is still created.
    if (CTagDialogUtilities* tags = GetTagUtil())
        tags->Setup(0, TAG_MEMBER_TIMER_COUNTER, 0, m_pComboSet.get(), nullptr);

    if (!timer) {
        SetDlgItemText(kIdActionGroup, "Counter Action");
        SetDlgItemText(kIdDelayedOn, "Up");
        SetDlgItemText(kIdDelayedOff, "Down");
        ShowDlgItem(kIdRetentive, false);
        // Hides ids 2106 to 2110, the time-base label and its four radios, which works only while
        // these ids stay consecutive.
        for (int id = kIdTimeBaseGroup; id < kIdTimeBaseFirst + 4; ++id)
            ShowDlgItem(id, false);
    } else {
        // Clamps a stored time base out of range, so 7 selects "1 Second" and -2 selects "1
        // Millisecond".
        const int timeBase = std::clamp(element->m_nTimeBase, 0, 3);
        CheckRadioButton(kIdTimeBaseFirst, kIdTimeBaseFirst + 3, kIdTimeBaseFirst + timeBase);
    }
    // Retentive applies only to timers. A counter whose m_bRetentive is set falls through to
    // m_bAction, and shows Up for 0 or Down for nonzero.
    const int action = timer && element->m_bRetentive != 0 ? kIdRetentive
                       : element->m_bAction != 0           ? kIdDelayedOff
                                                           : kIdDelayedOn;
    CheckRadioButton(kIdDelayedOn, kIdRetentive, action);
    // Writes the radios straight back into the element. For a counter the retentive radio is never
    // checked, so m_bRetentive becomes 0 here.
    OnActionClicked();

    // A preset source of 0 means a constant typed on the page. Any other source leaves the edit
    // disabled and its text unset.
    const bool constant = element->m_nPresetSource == 0;
    CheckDlgButton(kIdConstantPreset, constant ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
    EnableDlgItem(kIdPreset, constant);
    if (constant)
        SetDlgItemText(kIdPreset,
                       FormatLadderConstant(element->m_presetConstant, element->m_nDataType,
                                            element->m_nPresetDisplayFormat));
}

bool CLadTimerCounterPage::OnSetActive()
{
    // Calls the base activation first, then rebuilds the list so it shows the register currently
    // in the combo.
    const bool result = CLadInstructionPage::OnSetActive();
    RefreshMemberList();
    return result;
}

void CLadTimerCounterPage::OnTagChanged(CTagControl&, int) { RefreshMemberList(); }

std::vector<CTagList*> CLadTimerCounterPage::RefreshMemberList()
{
    CLadDrawTimerCounter* element = Element();
    CTagDialogUtilities* tags = GetTagUtil();
    auto* list = FindCtrl<wxListCtrl>(kIdMemberList);
    if (element == nullptr || tags == nullptr || list == nullptr)
        return {};
    bool error = false;
    // The error flag is not checked here; a failed creation shows up as a short or empty vector.
    std::vector<CTagList*> members = tags->CreateMemberTagsFromCombo(error, 0);
    const std::string word = element->IsTimer() ? "Timer" : "Counter";
    // Adds the columns and row labels only on the first fill. The word "Timer" or "Counter" is
    // fixed at that moment.
    if (list->GetColumnCount() == 0) {
        list->AppendColumn(plat::ui::ToWx(word + " Tags"), wxLIST_FORMAT_LEFT, 110);
        list->AppendColumn("Tag Name", wxLIST_FORMAT_LEFT, 150);
        list->AppendColumn("Address", wxLIST_FORMAT_LEFT, 70);
        const std::string rows[kTimerMemberCount] = {"Accumulated Value", "Reset Bit", word + " Enable Bit",
                                                     word + " Done Bit", "Preset Value"};
        for (long row = 0; row < kTimerMemberCount; ++row)
            list->InsertItem(row, plat::ui::ToWx(rows[row]));
    }
    for (long row = 0; row < kTimerMemberCount; ++row) {
        // Rows that have no member, for example all five when the vector is empty, get blank name
        // and address cells.
        const CTagList* member =
            static_cast<size_t>(row) < members.size() ? members[static_cast<size_t>(row)] : nullptr;
        list->SetItem(row, 1, member != nullptr ? plat::ui::ToWx(member->m_strName) : wxString());
        list->SetItem(row, 2, member != nullptr ? plat::ui::ToWx(member->m_strAddress) : wxString());
    }
    for (int column = 0; column < 3; ++column)
        list->SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);
    RepaintMemberList();
    return members;
}

void CLadTimerCounterPage::RepaintMemberList()
{
    CLadDrawTimerCounter* element = Element();
    if (element == nullptr)
        return;
    wxWindow* list = GetDlgItem(kIdMemberList);
    // Greys the preset row while the preset is a constant. It greys the reset row only for a
    // non-retentive timer; counters keep it normal.
    SetListRowGrey(list, kTimerMemberPreset, element->m_nPresetSource == 0);
    SetListRowGrey(list, kTimerMemberReset, element->IsTimer() && element->m_bRetentive == 0);
    if (list != nullptr)
        list->Refresh();
}

void CLadTimerCounterPage::OnActionClicked()
{
    if (CLadDrawTimerCounter* element = Element()) {
        // Both flags are derived from the radios alone. For example, checking Retentive gives
        // m_bRetentive 1 and m_bAction 0.
        element->m_bRetentive = IsDlgButtonChecked(kIdRetentive) == plat::ui::BST_CHECKED ? 1 : 0;
        element->m_bAction = IsDlgButtonChecked(kIdDelayedOff) == plat::ui::BST_CHECKED ? 1 : 0;
    }
    RepaintMemberList();
}

void CLadTimerCounterPage::OnConstantPresetClicked()
{
    const bool constant = IsDlgButtonChecked(kIdConstantPreset) == plat::ui::BST_CHECKED;
    if (CLadDrawTimerCounter* element = Element())
        element->m_nPresetSource = constant ? 0 : 1;
    EnableDlgItem(kIdPreset, constant);
    RepaintMemberList();
}

bool CLadTimerCounterPage::OnApply()
{
    CLadDrawTimerCounter* element = Element();
    CTagDialogUtilities* tags = GetTagUtil();
    if (element == nullptr || tags == nullptr || m_pTagControl == nullptr)
        return CLadInstructionPage::OnApply();
    // Runs the handlers again so the element matches the controls even when no click event
    // arrived.
    OnActionClicked();
    OnConstantPresetClicked();
    // Counters always store time base 0. A timer stores the checked radio's offset, for example
    // 2109 gives 2, and keeps 0 when none is checked.
    element->m_nTimeBase = 0;
    if (element->IsTimer())
        if (const int checked = GetCheckedRadioButton(kIdTimeBaseFirst, kIdTimeBaseFirst + 3); checked != 0)
            element->m_nTimeBase = checked - kIdTimeBaseFirst;

    // The register must validate before its data type is read and its members are built.
    if (!m_pTagControl->ValidateTag(0, true))
        return false;
    // The register's data type decides how the constant preset text is parsed below.
    element->m_nDataType = tags->GetTagDataType(element->m_nTimerTagId, element->m_nOperandKind, true);
    const std::vector<CTagList*> members = RefreshMemberList();
    // Refuses with no message of its own when fewer than five members exist, because members[4] is
    // indexed below.
    if (members.size() < kTimerMemberCount)
        return false;
    if (element->m_nPresetSource == 0) {
        ValueImage value{};
        // Parses with the register's data type and the element's preset display format. On failure
        // the stored constant is left unchanged.
        if (!ParseLadderConstant(GetDlgItemText(kIdPreset), element->m_nDataType, element->m_nPresetDisplayFormat,
                                 value)) {
            LadderPageMessage("Preset Value is Invalid.", plat::MB_ICONSTOP);
            FocusItem(kIdPreset);
            return false;
        }
        element->m_presetConstant = value;
    }
    // Uses move only now that every check has passed.
    if (element->m_nPresetTagId != 0)
        tags->ReleaseTag(element->m_nPresetTagId, true);
    // A tag preset takes the register's preset member (row 4). A constant preset stores tag id 0
    // and adds no reference.
    element->m_nPresetTagId = element->m_nPresetSource == 1 ? members[kTimerMemberPreset]->m_nTagId : 0;
    if (element->m_nPresetTagId != 0)
        tags->AddTagReference(&element->m_nPresetTagId, element->m_nOperandKind, true);
    if (element->m_nResetTagId != 0)
        tags->ReleaseTag(element->m_nResetTagId, true);
    // The reset member (row 1) is referenced only when HasResetOperand says so. The old reset
    // reference is released either way.
    element->m_nResetTagId = element->HasResetOperand() ? members[kTimerMemberReset]->m_nTagId : 0;
    if (element->m_nResetTagId != 0)
        tags->AddTagReference(&element->m_nResetTagId, element->m_nResetOperandKind, true);
    return CLadInstructionPage::OnApply();
}

uint32_t CLadTimerCounterPage::GetOperandTagId(int operandIndex) const
{
    const CLadDrawTimerCounter* element = Element();
    if (element == nullptr)
        return 0;
    // Operand 0 is the preset tag and operand 1 is the register. Any other index returns the reset
    // tag.
    return operandIndex == 0 ? element->m_nPresetTagId : operandIndex == 1 ? element->m_nTimerTagId
                                                                           : element->m_nResetTagId;
}

bool CLadTimerCounterPage::AcceptCreateObject(int operandIndex, int objectKind)
{
    const CLadDrawTimerCounter* element = Element();
    // Accepts any object kind when no element is attached.
    return element == nullptr || element->CheckCreateObjectKind(operandIndex, objectKind);
}
