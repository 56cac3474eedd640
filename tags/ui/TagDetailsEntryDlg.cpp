/*
 * Runs the modeless window that edits one tag for the Tag Database dialog. Its state lives in a
 * CTagDetailsEntry built on the owner's view: ReadControls copies the controls into
 * m_entry.m_controls, the entry loads, suggests or applies, and WriteControls and RefreshEnabling
 * copy the result back and set which controls may be used. Whenever the entry may show a message
 * (suggesting an address, applying, the discard question), the owner is disabled first and enabled
 * after. On closing, the owner's pointer to this window is cleared, either in OnCancel or in the
 * destructor.
 */
#include "tags/ui/TagDetailsEntryDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "app/TarvoApp.h"
#include "platform/base/StringTable.h"
#include "platform/base/UserDialogs.h"
#include "platform/ui/WxString.h"
#include "plclib/Strivel.h"
#include "tags/DataTypes.h"
#include "tags/TagDatabaseStrings.h"
#include "tags/TagDialogUtilities.h"
#include "tags/ui/PlcAddressUI.h"
#include "tags/ui/TagControls.h"
#include "tags/ui/TagDatabaseDialog.h"
#include "tags/ui/TagDialogs.h"

namespace {

// The kind WriteControls passes to FillDataTypeCombo when it fills the data type list.
constexpr int kTagDetailsDataTypeKind = 116;

}  // namespace

// Adds the character count edit (digits only) with its spin button, the Initial Value check box
// and edit, and hidden radio buttons, Retentive box and Define Expression button. They exist so
// that the id-based calls of the details window (CheckDlgButton, EnableDlgItem) find them.
void AddTagEntryValueRows(plat::ui::IdDialog& dialog, wxFlexGridSizer* grid, const char* countLabel, int countId,
                          int spinId, int initialCheckId, int initialValueId, std::function<void()> onInitialCheck)
{
    grid->Add(new wxStaticText(&dialog, wxID_ANY, countLabel), 0, wxALIGN_CENTER_VERTICAL);
    auto* countRow = new wxBoxSizer(wxHORIZONTAL);
    countRow->Add(new wxTextCtrl(&dialog, countId, "2", wxDefaultPosition, wxSize(60, -1), 0,
                                 wxTextValidator(wxFILTER_DIGITS)));
    // 2 to 126 characters in steps of 2.
    auto* spin = new wxSpinButton(&dialog, spinId, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    // Each click moves the edit's value, not the spin button's own position. For example, 125 up
    // gives 127, clamped to 126, and 3 down gives 1, clamped to 2.
    spin->SetRange(2, 126);
    for (const int step : {2, -2})
        spin->Bind(step > 0 ? wxEVT_SPIN_UP : wxEVT_SPIN_DOWN, [&dialog, countId, step](wxSpinEvent& event) {
            dialog.SetDlgItemInt(countId, std::clamp(dialog.GetDlgItemInt(countId) + step, 2, 126));
            // Veto keeps the spin button from changing its position; the value lives only in the
            // count edit.
            event.Veto();
        });
    countRow->Add(spin);
    grid->Add(countRow);
    auto* initial = new wxCheckBox(&dialog, initialCheckId, "Initial Value");
    initial->Bind(wxEVT_CHECKBOX, [onInitialCheck](wxCommandEvent&) { onInitialCheck(); });
    grid->Add(initial, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(&dialog, initialValueId, wxString(), wxDefaultPosition, wxSize(160, -1)));
    // Present for the rules, not shown.
    for (const auto& [id, text] : {std::pair{CTagDetailsEntryDlg::kIdPlc1, "PLC 1 Tag"},
                                   std::pair{CTagDetailsEntryDlg::kIdPlc2, "PLC 2 Tag"},
                                   std::pair{CTagDetailsEntryDlg::kIdInternal, "Internal Tag"},
                                   std::pair{CTagDetailsEntryDlg::kIdExpression, "Expression"}})
        (new wxRadioButton(&dialog, id, text, wxDefaultPosition, wxDefaultSize,
                           id == CTagDetailsEntryDlg::kIdPlc1 ? wxRB_GROUP : 0))
            ->Hide();
    (new wxCheckBox(&dialog, CTagDetailsEntryDlg::kIdRetentive, "Retentive"))->Hide();
    (new wxButton(&dialog, CTagDetailsEntryDlg::kIdDefineExpression, "Define Expression ..."))->Hide();
}

// Lays out the controls, then hands the address edit and a hidden frame panel to CPlcAddressUI.
// The entry works on the owner's view, so the owner must outlive this window.
CTagDetailsEntryDlg::CTagDetailsEntryDlg(CTagDatabaseDialog& owner)
    : IdDialog(&owner, kDialogId, wxString()), m_owner(owner), m_entry(owner.View())
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // Two columns, with gaps of 6 (rows) and 8 (columns).
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->Add(new wxStaticText(this, wxID_ANY, "Tag Name"), 0, wxALIGN_CENTER_VERTICAL);
    auto* name = new wxTextCtrl(this, kIdName, wxString(), wxDefaultPosition, wxSize(240, -1));
    name->SetMaxLength(kMaxTagNameLength);
    grid->Add(name, 0, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "Tag Datatype"), 0, wxALIGN_CENTER_VERTICAL);
    auto* dataType = new wxChoice(this, kIdDataType);
    dataType->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnDataTypeChange(); });
    grid->Add(dataType, 0, wxEXPAND);
    grid->Add(new wxStaticText(this, kIdAddressLabel, "Address"), 0, wxALIGN_CENTER_VERTICAL);
    auto* addressRow = new wxBoxSizer(wxHORIZONTAL);
    auto* address = new wxTextCtrl(this, kIdAddress, wxString(), wxDefaultPosition, wxSize(160, -1));
    address->SetMaxLength(kMaxTagNameLength);
    // ChangeValue raises no new text event, so the upper-casing does not run again. The caret is
    // put back because replacing the value moves it. Skip lets the other handlers of the edit
    // still see the change.
    address->Bind(wxEVT_TEXT, [address](wxCommandEvent& event) {
        // Addresses are upper case, as the edit's style asks.
        const wxString upper = address->GetValue().Upper();
        if (upper != address->GetValue()) {
            const long at = address->GetInsertionPoint();
            address->ChangeValue(upper);
            address->SetInsertionPoint(at);
        }
        event.Skip();
    });
    addressRow->Add(address);
    auto* frame = new wxPanel(this, kIdFrame, wxDefaultPosition, wxSize(160, 24));
    frame->Hide();
    addressRow->Add(frame);
    grid->Add(addressRow);
    AddTagEntryValueRows(*this, grid, "# of Characters", kIdCharCount, kIdSpin, kIdInitialCheck, kIdInitialValue,
                         [this] { OnInitialValueCheck(); });
    sizer->Add(grid, 0, wxALL, 10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* suggestion = new wxButton(this, kIdSuggestion, "Address\nSuggestion\nPreference");
    suggestion->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAddressSuggestion(); });
    buttons->Add(suggestion, 0, wxRIGHT, 12);
    buttons->AddStretchSpacer();
    auto* apply = new wxButton(this, kIdApply, "&Apply Changes");
    apply->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ApplyTagDetails(); });
    buttons->Add(apply, 0, wxLEFT, 4);
    buttons->Add(new wxButton(this, kIdClose, "&Close"), 0, wxLEFT, 4);
    auto* help = new wxButton(this, wxID_HELP, "&Help");
    help->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CStrivel().DisplayContextSensitiveHelp(this, kHelpContext); });
    buttons->Add(help, 0, wxLEFT, 4);
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);
    // The count edit was created inside AddTagEntryValueRows, so it is found by its id.
    if (wxWindow* count = GetDlgItem(kIdCharCount))
        count->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnCharCountChange(); });

    m_pAddressUI = std::make_unique<CPlcAddressUI>(this, address, frame);
}

// The address UI is released before the owner is told. The owner's pointer is cleared only if it
// still names this window; OnCancel has already cleared it on that path.
CTagDetailsEntryDlg::~CTagDetailsEntryDlg()
{
    m_pAddressUI.reset();
    if (m_owner.DetailsDialog() == this)
        m_owner.OnDetailsClosed();
}

bool CTagDetailsEntryDlg::OnInitDialog()
{
    IdDialog::OnInitDialog();
    LoadTagDetails();
    return true;
}

// Loads the entry from its row, writes the controls, then sets up the address UI. The last
// argument depends on whether the edited tag has any uses.
void CTagDetailsEntryDlg::LoadTagDetails()
{
    m_entry.LoadTagDetails();
    WriteControls();
    const CTagList& tag = m_entry.m_workingTag;
    const bool inUse = m_entry.m_pEditedTag != nullptr && m_entry.m_pEditedTag->m_nUseCount > 0;
    m_pAddressUI->SetPlcAddressUI(tag.m_nIoType, m_entry.m_controls.strAddress, m_entry.m_controls.nDataType, 1,
                                  tag.m_nAccess, inUse ? 1 : 2);
    RefreshEnabling();
}

// Returns false and keeps the current edits when the row and name are unchanged. Names compare
// without regard to case, so row 4 "Motor1" against "MOTOR1" is the same. In bit tag mode it
// always reloads.
bool CTagDetailsEntryDlg::SwitchTo(const std::string& rowName, long row)
{
    if (row == m_entry.m_nRow && rowName.size() == m_entry.m_strRowName.size() &&
        UpperTagName(rowName) == UpperTagName(m_entry.m_strRowName) && !m_entry.IsBitTagMode())
        return false;
    m_entry.SetRow(rowName, row);
    LoadTagDetails();
    return true;
}

// m_bWritingControls makes OnCharCountChange ignore the text events that these writes may raise,
// so half-written controls are never read back.
void CTagDetailsEntryDlg::WriteControls()
{
    const CTagDetailsControls& c = m_entry.m_controls;
    m_bWritingControls = true;
    SetTitle(plat::ui::ToWx(m_entry.m_strTitle));
    SetDlgItemText(kIdApply, m_entry.m_strApplyText);
    SetDlgItemText(kIdName, c.strName);
    SetDlgItemText(kIdAddress, c.strAddress);
    if (auto* combo = FindCtrl<wxChoice>(kIdDataType)) {
        combo->Clear();
        FillDataTypeCombo(combo, c.nDataType, kTagDetailsDataTypeKind);
    }
    SetDlgItemInt(kIdCharCount, c.nCharCount);
    // The initial value text is shown blank when there is no initial value, whatever text the
    // entry holds.
    SetDlgItemText(kIdInitialValue, c.bInitialValue ? c.strInitialText : std::string());
    CheckDlgButton(kIdInitialCheck, c.bInitialValue ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
    CheckDlgButton(kIdRetentive, c.bRetentive ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
    static constexpr int radios[] = {kIdPlc1, kIdPlc2, kIdInternal, kIdExpression};
    // Only the radio at index m_nRadio (0 PLC 1, 1 PLC 2, 2 Internal, 3 Expression) is checked;
    // any other value leaves all four unchecked.
    for (int i = 0; i < 4; ++i)
        CheckDlgButton(radios[i], i == m_entry.m_nRadio ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
    m_bWritingControls = false;
}

void CTagDetailsEntryDlg::ReadControls()
{
    CTagDetailsControls& c = m_entry.m_controls;
    c.strName = GetDlgItemText(kIdName);
    c.strAddress = GetDlgItemText(kIdAddress);
    // When the address UI is bound, its own text replaces the edit's. A negative return leaves the
    // edit's text in place.
    if (m_pAddressUI->IsBound() && m_pAddressUI->m_fnGet != nullptr) {
        char text[64] = {};
        if (m_pAddressUI->m_fnGet(text, static_cast<int32_t>(sizeof text)) >= 0)
            c.strAddress = text;
    }
    if (wxWindow* combo = GetDlgItem(kIdDataType))
        c.nDataType = GetDataTypeFromCombo(combo);
    c.nCharCount = GetDlgItemInt(kIdCharCount);
    c.bInitialValue = IsDlgButtonChecked(kIdInitialCheck) == plat::ui::BST_CHECKED;
    c.strInitialText = GetDlgItemText(kIdInitialValue);
    c.bRetentive = IsDlgButtonChecked(kIdRetentive) == plat::ui::BST_CHECKED;
}

// Derives the label and the enabled state of every control from the entry. Expression mode (radio
// 3) relabels and locks the address, and Internal (radio 2) disables it.
void CTagDetailsEntryDlg::RefreshEnabling()
{
    const CTagDetailsControls& c = m_entry.m_controls;
    const bool expression = m_entry.m_nRadio == 3;
    SetDlgItemText(kIdAddressLabel,
                   plat::StringTable::Instance().Find(expression ? IDS_EXPRESSION_STRING : IDS_ADDRESS_LABEL)
                       .value_or(expression ? "Expression String" : "Address"));
    bool addressEnabled = m_entry.m_nRadio != 2;
    const CTagList* edited = m_entry.m_pEditedTag;
    bool nameEnabled = true;
    // The data type list is usable only when it offers a choice of at least two types.
    bool comboEnabled = GetDlgItemCount(kIdDataType) >= 2;
    // For tags that are not plain, the address may change only in bit tag mode. The name may
    // change only for I/O tags that are discrete or 16-bit integers. An unused 16-bit I/O tag may
    // switch only between signed and unsigned, so the list is refilled with just those two.
    if (edited != nullptr && !m_owner.Access().IsPlainTag(*edited)) {
        addressEnabled = m_entry.IsBitTagMode();
        const bool ioTag = CTagAutoUtil::IsIoTag(*edited);
        const bool word = edited->m_nDataType == SIGNED_INT_16 || edited->m_nDataType == UNSIGNED_INT_16;
        nameEnabled = ioTag && (word || edited->m_nDataType == DISCRETE);
        if (ioTag && word && edited->m_nUseCount == 0) {
            if (auto* combo = FindCtrl<wxChoice>(kIdDataType)) {
                combo->Clear();
                for (const uint8_t type : {uint8_t(SIGNED_INT_16), uint8_t(UNSIGNED_INT_16)})
                    combo->Append(plat::ui::ToWx(GetDataTypeCodeName(type)),
                                  reinterpret_cast<void*>(static_cast<uintptr_t>(type)));
                combo->SetStringSelection(plat::ui::ToWx(GetDataTypeCodeName(edited->m_nDataType)));
            }
        } else {
            comboEnabled = false;
        }
    }
    EnableDlgItem(kIdName, nameEnabled);
    EnableDlgItem(kIdAddress, addressEnabled);
    // In expression mode the address edit stays enabled but read-only.
    if (auto* edit = FindCtrl<wxTextCtrl>(kIdAddress))
        edit->SetEditable(!expression);
    if (m_pAddressUI->m_fnEnable != nullptr)
        m_pAddressUI->m_fnEnable(addressEnabled ? 1 : 0);
    EnableDlgItem(kIdDataType, comboEnabled);
    const bool isString = c.nDataType == ASCII_STRING;
    EnableDlgItem(kIdCharCount, isString);
    EnableDlgItem(kIdSpin, isString);
    // Retentive is never enabled here.
    EnableDlgItem(kIdRetentive, false);
    EnableDlgItem(kIdInitialCheck, !expression);
    EnableDlgItem(kIdInitialValue, !expression && IsDlgButtonChecked(kIdInitialCheck) == plat::ui::BST_CHECKED);
}

// Tells the address UI the new data type before asking for a suggested address for it.
void CTagDetailsEntryDlg::OnDataTypeChange()
{
    ReadControls();
    if (m_pAddressUI->m_fnDataType != nullptr)
        m_pAddressUI->m_fnDataType(m_entry.m_controls.nDataType);
    ShowSuggestedAddress();
}

void CTagDetailsEntryDlg::OnCharCountChange()
{
    // Ignores the text events raised while WriteControls sets the count.
    if (m_bWritingControls)
        return;
    ReadControls();
    ShowSuggestedAddress();
}

void CTagDetailsEntryDlg::ShowSuggestedAddress()
{
    const std::string before = m_entry.m_controls.strAddress;
    // It may say that no address is free: the owner waits, as for every message of this window.
    m_owner.Enable(false);
    m_entry.RefreshSuggestedAddress();
    m_owner.Enable(true);
    // The edit and the address UI are rewritten only when the suggestion changed, so an unchanged
    // address is not reset under the user.
    if (m_entry.m_controls.strAddress != before) {
        SetDlgItemText(kIdAddress, m_entry.m_controls.strAddress);
        m_pAddressUI->SetPlcAddressUI(m_entry.m_workingTag.m_nIoType, m_entry.m_controls.strAddress,
                                      m_entry.m_controls.nDataType, 1, m_entry.m_workingTag.m_nAccess, 2);
    }
    RefreshEnabling();
}

void CTagDetailsEntryDlg::OnInitialValueCheck()
{
    ReadControls();
    RefreshEnabling();
}

void CTagDetailsEntryDlg::OnAddressSuggestion()
{
    CAddrSuggestionDlg dialog(this);
    m_owner.Enable(false);
    const int result = dialog.DoModal();
    m_owner.Enable(true);
    // Only an added tag takes the new preference. Everything typed is kept, and only the address
    // from the reload is taken over the user's entries.
    if (result == plat::IDOK && m_entry.m_bAdding) {
        ReadControls();
        m_entry.m_controls.strAddress.clear();
        const CTagDetailsControls entered = m_entry.m_controls;
        LoadTagDetails();
        const std::string suggested = m_entry.m_controls.strAddress;
        m_entry.m_controls = entered;
        m_entry.m_controls.strAddress = suggested;
        WriteControls();
        RefreshEnabling();
    }
}

// Moves the focus to the control the entry blamed. The address UI's own focus function comes
// first. Edits get their text selected so that typing replaces it. An unknown focus leaves the
// focus where it is.
void CTagDetailsEntryDlg::FocusAfterRefusal()
{
    int id = 0;
    switch (m_entry.m_nFocus) {
    case TAG_DETAILS_FOCUS_NAME: id = kIdName; break;
    case TAG_DETAILS_FOCUS_ADDRESS:
        if (m_pAddressUI->m_fnSetFocus != nullptr) {
            m_pAddressUI->m_fnSetFocus();
            return;
        }
        id = kIdAddress;
        break;
    case TAG_DETAILS_FOCUS_COUNT: id = kIdCharCount; break;
    case TAG_DETAILS_FOCUS_INITIAL_VALUE: id = kIdInitialValue; break;
    default: return;
    }
    if (wxWindow* control = GetDlgItem(id)) {
        control->SetFocus();
        if (auto* edit = dynamic_cast<wxTextCtrl*>(control))
            edit->SelectAll();
    }
}

void CTagDetailsEntryDlg::ApplyTagDetails()
{
    ReadControls();
    m_owner.Enable(false);
    const int result = m_entry.ApplyTagDetails();
    m_owner.Enable(true);
    // A refused apply keeps the controls as typed; nothing is written back.
    if (result == CTagDetailsEntry::APPLY_REFUSED) {
        FocusAfterRefusal();
        return;
    }
    // The entry may have changed the controls (title, Apply text, a blank tag after an add), so
    // they are written back and the owner's buttons follow the grid.
    WriteControls();
    RefreshEnabling();
    m_owner.UpdateButtons();
    // A blank tag follows an added one: its name is typed next.
    if (result == CTagDetailsEntry::APPLY_ADDED && m_entry.m_bAdding)
        if (wxWindow* name = GetDlgItem(kIdName))
            name->SetFocus();
}

// With unapplied changes, anything but Yes keeps the window open. The owner is told before
// Destroy, so it never holds a pointer to a destroyed window.
void CTagDetailsEntryDlg::OnCancel()
{
    ReadControls();
    if (m_entry.HasUnappliedChanges()) {
        // The owner must not close under the question: this window would outlive it.
        m_owner.Enable(false);
        const int answer = theApp().AppMessageBoxById(IDS_DISCARD_TAG_CHANGES, plat::MB_YESNO | plat::MB_ICONQUESTION);
        m_owner.Enable(true);
        if (answer != plat::IDYES)
            return;
    }
    m_owner.OnDetailsClosed();
    EndDialog(plat::IDCANCEL);
    Destroy();
}
