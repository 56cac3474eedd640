/*
 * Builds and runs the modal Tag Entry dialog for one tag, and through InstallTagEntryDialog sends
 * tag-combo requests for an existing tag to it. The constructor lays out the controls and gives
 * the address box and a hidden placeholder panel to a CPlcAddressUI. OnInitDialog fills the
 * controls from the in fields (m_bPreset, m_nPresetValues, m_pExistingTag, m_nRadio).
 * RefreshEnabling, which the data-type and initial-value handlers run again, keeps the enable
 * states in step. OnOK checks the count and initial value, reads the address from the driver
 * window when one is bound, and validates it with tag_entry::ValidateTagAddress. Only after every
 * check passes does it write the address results and end with IDOK; the installed callback then
 * copies the out fields into the caller's tag.
 */
#include "tags/ui/TagEntryDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "platform/base/StringTable.h"
#include "platform/base/UserDialogs.h"
#include "platform/ui/WxString.h"
#include "plclib/Strivel.h"
#include "tags/DataTypes.h"
#include "tags/Expression.h"
#include "tags/TagComboResolve.h"
#include "tags/TagDatabaseStrings.h"
#include "tags/TagDatabaseView.h"
#include "tags/TagDialogRules.h"
#include "tags/TagDialogUtilities.h"
#include "tags/ui/PlcAddressUI.h"
#include "tags/ui/TagControls.h"
#include "tags/ui/TagDatabaseDialog.h"
#include "tags/ui/TagDetailsEntryDlg.h"

namespace tags_ui {

// Only lays out the controls; no data is loaded until OnInitDialog. The address box is limited to
// kMaxTagNameLength characters and sits beside a hidden 160x24 panel, which is handed to the
// CPlcAddressUI made at the end.
CTagEntryDialog::CTagEntryDialog(wxWindow* parent) : IdDialog(parent, kDialogId, "Tag Entry")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Enter Tag Details for the Tag"), 0, wxALIGN_CENTER | wxTOP, 10);
    sizer->Add(new wxTextCtrl(this, kIdName, wxString(), wxDefaultPosition, wxSize(240, -1),
                              wxTE_READONLY | wxTE_CENTER),
               0, wxALIGN_CENTER | wxALL, 6);
    // Two columns with a 6 px row gap and an 8 px column gap. The zero spacer fills the first
    // column, so the expected IO type text lines up under the address row.
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->Add(new wxStaticText(this, kIdAddressLabel, "Address "), 0, wxALIGN_CENTER_VERTICAL);
    auto* addressRow = new wxBoxSizer(wxHORIZONTAL);
    auto* address = new wxTextCtrl(this, kIdAddress, wxString(), wxDefaultPosition, wxSize(160, -1));
    address->SetMaxLength(kMaxTagNameLength);
    addressRow->Add(address);
    auto* frame = new wxPanel(this, kIdFrame, wxDefaultPosition, wxSize(160, 24));
    frame->Hide();
    addressRow->Add(frame);
    grid->Add(addressRow);
    grid->AddSpacer(0);
    grid->Add(new wxStaticText(this, kIdExpected, wxString()));
    grid->Add(new wxStaticText(this, wxID_ANY, "Data Type"), 0, wxALIGN_CENTER_VERTICAL);
    auto* dataType = new wxChoice(this, kIdDataType);
    dataType->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnDataTypeChange(); });
    grid->Add(dataType, 0, wxEXPAND);
    // The shared helper adds the character count, spin, initial-value check box and initial-value
    // box rows. The check box callback only refreshes the enabling.
    AddTagEntryValueRows(*this, grid, "No. of Chars", kIdCharCount, kIdSpin, kIdInitialCheck, kIdInitialValue,
                         [this] { OnInitialValueCheck(); });
    sizer->Add(grid, 0, wxALL, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kIdSuggestion, "Address\nSuggestion\nPreference"));
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, plat::IDOK, "&OK"), 0, wxLEFT, 4);
    buttons->Add(new wxButton(this, plat::IDCANCEL, "&Cancel"), 0, wxLEFT, 4);
    auto* help = new wxButton(this, wxID_HELP, "&Help");
    help->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CStrivel().DisplayContextSensitiveHelp(this, kHelpContext); });
    buttons->Add(help, 0, wxLEFT, 4);
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);
    // Owns the binding of the address box and the placeholder; the destructor resets it first.
    m_pAddressUI = std::make_unique<CPlcAddressUI>(this, address, frame);
}

// The address binding is reset explicitly, ahead of the automatic member teardown. The tag access
// object's usage maps are then cleared, as they are at the start of OnInitDialog.
CTagEntryDialog::~CTagEntryDialog()
{
    m_pAddressUI.reset();
    if (m_pTagAccess != nullptr)
        m_pTagAccess->ClearUsageMaps();
}

// The caller must set the in fields before the dialog is shown, because everything here is read
// from them.
bool CTagEntryDialog::OnInitDialog()
{
    IdDialog::OnInitDialog();
    if (m_pTagAccess != nullptr)
        m_pTagAccess->ClearUsageMaps();
    // Works on a copy, so the existing tag itself is not changed by the dialog; the caller copies
    // the out fields back.
    if (m_pExistingTag != nullptr)
        m_workingTag.CopyFrom(*m_pExistingTag);
    // With no radio given by the caller, the radio is the tag's IO type minus one, clamped to
    // 0..3. For example, IO type 1 gives 0, 5 gives 3 and 0 gives 0.
    if (m_nRadio < 0)
        m_nRadio = std::clamp(m_workingTag.m_nIoType - 1, 0, 3);
    // Looks up the string table and falls back to the given English text when the id is not
    // registered.
    const auto text = [](uint32_t id, const char* fallback) {
        return plat::StringTable::Instance().Find(id).value_or(fallback);
    };
    SetTitle(plat::ui::ToWx(m_bPreset ? text(IDS_EDIT_TAG_DETAILS, "EDIT TAG DETAILS")
                                      : text(IDS_ADD_NEW_TAG_DETAILS, "ADD NEW TAG DETAILS")));
    // In preset mode the data type comes from m_nPresetValues[1]; otherwise it comes from the
    // working tag.
    const int dataType = m_bPreset ? m_nPresetValues[1] : m_workingTag.m_nDataType;
    if (auto* combo = FindCtrl<wxChoice>(kIdDataType)) {
        combo->Clear();
        FillDataTypeCombo(combo, dataType, m_nOperandKind);
    }
    std::string expected;
    if (m_bPreset) {
        // Preset: the IO type shown is the access code in m_nPresetValues[2]. An initial value is
        // loaded as text for string tags and converted from the stored bytes for every other type.
        expected = "IO Type : " + ::GetAccessName(static_cast<uint32_t>(m_nPresetValues[2]));
        if (m_workingTag.m_bHasInitialValue != 0)
            SetDlgItemText(kIdInitialValue, m_workingTag.m_nDataType == ASCII_STRING
                                                ? m_workingTag.m_strInitialText
                                                : CValueTypeUtilities(m_workingTag.m_nDataType)
                                                      .BytesToText(m_workingTag.m_initialValue));
        CheckDlgButton(kIdInitialCheck, m_workingTag.m_bHasInitialValue != 0 ? plat::ui::BST_CHECKED
                                                                             : plat::ui::BST_UNCHECKED);
    } else {
        // Not preset: the expected IO type is derived from the operand kind.
        std::string access;
        CTagDialogUtilities::GetAccessText(m_nOperandKind, &access);
        expected = text(IDS_EXPECTED, "Expected") + " IO Type : " + access;
    }
    SetDlgItemText(kIdExpected, expected);
    SetDlgItemText(kIdName, m_strTagName);
    SetDlgItemText(kIdAddress, m_nRadio == 3 ? m_strExpression : m_strAddress);
    // The shown character count is never below 2; for example, a stored count of 0 shows 2.
    SetDlgItemInt(kIdCharCount, m_workingTag.m_nCharCount >= 2 ? m_workingTag.m_nCharCount : 2);
    // Radio 1 asks the address UI for mode 2 and every other radio asks for mode 1. The last
    // argument is 1 only for a preset whose mode (m_nPresetValues[3]) is 2 or more.
    m_pAddressUI->SetPlcAddressUI(m_nRadio == 1 ? 2 : 1, m_strAddress, dataType, m_nOperandKind,
                                  m_nPresetValues[2], m_bPreset && m_nPresetValues[3] >= 2 ? 1 : 0);
    // The expression text is set again after the address UI has been set up, since that setup was
    // given only m_strAddress.
    if (m_nRadio == 3)
        SetDlgItemText(kIdAddress, m_strExpression);
    // The expression option is off when the operand kind offers no IO type choice, or when the
    // preset mode is above 1 and an expression is not already selected.
    if (!CTagDialogUtilities::IsIoTypeChoiceOpen(m_nOperandKind) || (m_nPresetValues[3] > 1 && m_nRadio != 3))
        EnableDlgItem(kIdExpression, false);
    // A read-only view on radio 2 disables every source choice and the address box, and empties
    // the box.
    if (m_bReadOnlyView && m_nRadio == 2) {
        for (const int id : {kIdPlc1, kIdPlc2, kIdInternal, kIdExpression, kIdAddress})
            EnableDlgItem(id, false);
        SetDlgItemText(kIdAddress, "");
    }
    RefreshEnabling();
    return true;
}

// Derives every enable state from the current controls and fields, so it can run any number of
// times.
void CTagEntryDialog::RefreshEnabling()
{
    // The character count and spin are usable only for ASCII_STRING; the retentive control is kept
    // disabled.
    const uint8_t type = GetDataTypeFromCombo(GetDlgItem(kIdDataType));
    EnableDlgItem(kIdCharCount, type == ASCII_STRING);
    EnableDlgItem(kIdSpin, type == ASCII_STRING);
    EnableDlgItem(kIdRetentive, false);
    // With an expression (radio 3), the address box becomes read-only and the initial-value
    // controls are off. The value box also needs its check box checked.
    const bool expression = m_nRadio == 3;
    if (m_nRadio == 2)
        EnableDlgItem(kIdAddress, false);
    if (auto* edit = FindCtrl<wxTextCtrl>(kIdAddress))
        edit->SetEditable(!expression);
    EnableDlgItem(kIdInitialCheck, !expression);
    EnableDlgItem(kIdInitialValue, !expression && IsDlgButtonChecked(kIdInitialCheck) == plat::ui::BST_CHECKED);
    // The data type combo is enabled only when it offers at least two types. It is forced off for
    // an existing tag that is not plain (which also locks the address) and for presets with a mode
    // above 1.
    bool comboEnabled = GetDlgItemCount(kIdDataType) >= 2;
    if (m_pExistingTag != nullptr && m_pTagAccess != nullptr && !m_pTagAccess->IsPlainTag(*m_pExistingTag)) {
        comboEnabled = false;
        EnableDlgItem(kIdAddress, false);
    }
    if (m_bPreset && m_nPresetValues[3] > 1)
        comboEnabled = false;
    EnableDlgItem(kIdDataType, comboEnabled);
}

// The new type goes to the driver's address window only when that window registered a data-type
// callback; the enabling is refreshed either way.
void CTagEntryDialog::OnDataTypeChange()
{
    if (m_pAddressUI->m_fnDataType != nullptr)
        m_pAddressUI->m_fnDataType(GetDataTypeFromCombo(GetDlgItem(kIdDataType)));
    RefreshEnabling();
}

void CTagEntryDialog::OnInitialValueCheck() { RefreshEnabling(); }

// Each failed check shows its message, moves focus where useful and returns without closing. The
// initial value, retentive flag and character count are written before the address checks. The
// address, IO type, parsed bytes and preset values are written only after all checks pass.
void CTagEntryDialog::OnOK()
{
    // Without a tag access object nothing can be checked, so OK does nothing and the dialog stays
    // open.
    if (m_pTagAccess == nullptr)
        return;
    const uint8_t dataType = GetDataTypeFromCombo(GetDlgItem(kIdDataType));
    const bool expression = m_nRadio == 3;
    // The character count is read only for string tags; every other type stores 0.
    const int32_t charCount = dataType == ASCII_STRING ? GetDlgItemInt(kIdCharCount) : 0;
    const bool initial = !expression && IsDlgButtonChecked(kIdInitialCheck) == plat::ui::BST_CHECKED;
    const std::string initialText = GetDlgItemText(kIdInitialValue);
    const tag_entry::Refusal refusal =
        tag_entry::CheckCountAndInitialValue(*m_pTagAccess, dataType, charCount, initial, initialText);
    if (refusal.IsRefused()) {
        tag_entry::ShowRefusal(refusal);
        // Focus goes to the character count when the refusal is IDS_STRING_CHARACTER_COUNT (2373)
        // on a string tag; otherwise it goes to the initial-value box.
        if (wxWindow* control = GetDlgItem(dataType == ASCII_STRING && refusal.nStringId == 2373 ? kIdCharCount
                                                                                                : kIdInitialValue))
            control->SetFocus();
        return;
    }
    // The old initial value is cleared first, so an unchecked box leaves the tag with none.
    // Strings keep the trimmed text; other types keep the byte image converted from the text.
    m_workingTag.ClearInitialValue();
    if (initial) {
        if (dataType == ASCII_STRING)
            m_workingTag.m_strInitialText = app_text::Trim(initialText);
        else
            m_workingTag.m_initialValue = InitialValueImage(dataType, initialText);
        m_workingTag.m_bHasInitialValue = 1;
    }
    m_bHasInitialValue = initial;
    // The retentive flag can be set only together with an initial value.
    m_bRetentive = initial && IsDlgButtonChecked(kIdRetentive) == plat::ui::BST_CHECKED;
    m_workingTag.m_bRetentive = m_bRetentive ? 1 : 0;
    m_workingTag.m_nCharCount = charCount;

    // Radio 2 and expressions have no address. Otherwise the trimmed box text is used, replaced by
    // the driver window's text when that window is bound, has a get entry and the box is not
    // empty. A negative result from the get entry keeps the box text.
    std::string address = m_nRadio == 2 || expression ? std::string() : app_text::Trim(GetDlgItemText(kIdAddress));
    if (m_pAddressUI->IsBound() && m_pAddressUI->m_fnGet != nullptr && !address.empty()) {
        char text[64] = {};
        if (m_pAddressUI->m_fnGet(text, static_cast<int32_t>(sizeof text)) >= 0)
            address = app_text::Trim(text);
    }
    // An empty address is refused here only for radios 0 and 1; the other radios go on to the
    // validation.
    if (address.empty() && m_nRadio < 2) {
        theApp().AppMessageBox("Address is empty!", plat::MB_ICONERROR);
        if (m_pAddressUI->m_fnSetFocus != nullptr)
            m_pAddressUI->m_fnSetFocus();
        return;
    }
    // The check carries the dialog's mode into the validation and brings back bParsed, parsed,
    // nIoType and nAccess, which are stored after success.
    tag_entry::AddressCheck check;
    check.nRadio = m_nRadio;
    check.nOperandKind = m_nOperandKind;
    check.bPreset = m_bPreset;
    check.nPresetMode = m_nPresetValues[3];
    check.nPresetAccess = static_cast<uint8_t>(m_nPresetValues[2]);
    check.bHasExpression = !m_expressionTokens.empty();
    // ADDRESS_WRONG_TYPE just returns here. The other refusals either refocus the address or show
    // a string-table message; any other result continues.
    const int result = tag_entry::ValidateTagAddress(*m_pTagAccess, address, dataType, check, true);
    switch (result) {
    case tag_entry::ADDRESS_REFUSED:
    case tag_entry::ADDRESS_WRONG_ACCESS:
        if (m_pAddressUI->m_fnSetFocus != nullptr)
            m_pAddressUI->m_fnSetFocus();
        return;
    case tag_entry::ADDRESS_WRONG_TYPE: return;
    case tag_entry::ADDRESS_NO_EXPRESSION:
        theApp().AppMessageBoxById(IDS_DEFINE_EXPRESSION, plat::MB_ICONERROR);
        return;
    case tag_entry::ADDRESS_STRING_EXPRESSION:
        theApp().AppMessageBoxById(IDS_EXPRESSION_NOT_STRING, plat::MB_ICONERROR);
        return;
    default: break;
    }
    // A parsed address is tried on a throwaway tag with the upper-cased, trimmed name. A non-empty
    // message from UpdateMembersOfBase refuses it.
    if (check.bParsed) {
        CTagList probe;
        probe.m_strName = UpperTagName(app_text::Trim(m_strTagName));
        probe.SetAddressBytes(4, check.parsed.data());
        probe.m_nIoType = check.nIoType;
        probe.m_nDataType = dataType;
        const std::string message = m_pTagAccess->UpdateMembersOfBase(probe, nullptr, nullptr, true);
        if (!message.empty()) {
            theApp().AppMessageBox(message, plat::MB_ICONERROR);
            return;
        }
    }
    // Leaving expression mode drops the earlier expression tokens, the expression text and the
    // base tag id.
    if (!expression) {
        DeleteExpressionTokens(m_expressionTokens);
        m_strExpression.clear();
        m_nBaseTagId = 0;
    }
    m_strAddress = address;
    m_nIoType = check.nIoType;
    m_parsedAddress = check.parsed;
    m_bParsedAddress = check.bParsed;
    // The preset values now hold the chosen data type and the access from the check; the installed
    // callback reads them back from here.
    m_nPresetValues[1] = dataType;
    m_nPresetValues[2] = check.nAccess;
    SetDefaultTagDataType(dataType);
    // In online edit mode, the services' change callback runs only if one is set.
    if (theApp().m_nProjectMode == PROJECT_MODE_ONLINE_EDIT && TagDatabaseServices().changedWhileOnline)
        TagDatabaseServices().changedWhileOnline();
    EndDialog(plat::IDOK);
}

}  // namespace tags_ui

// Chains onto the entry dialog installed before. Requests with no existing tag go to that dialog,
// and answer false when there was none. Requests for an existing tag open this dialog in preset
// mode with preset mode 0, so the data type is not locked by the preset.
void InstallTagEntryDialog()
{
    // New names keep the entry dialog installed before (Add New Tag).
    CTagEntryDialog previous = SetTagEntryDialog({});
    SetTagEntryDialog([previous](const CTagEntryRequest& request, CTagList& tag) {
        if (request.existing == nullptr)
            return previous && previous(request, tag);
        // A fresh CTagDialogUtilities serves as the tag access object for each request.
        CTagDialogUtilities scratch;
        tags_ui::CTagEntryDialog dialog;
        dialog.m_pTagAccess = &scratch;
        dialog.m_nOperandKind = request.operandKind;
        dialog.m_strTagName = request.existing->m_strName;
        dialog.m_pExistingTag = request.existing;
        dialog.m_bPreset = true;
        dialog.m_nPresetValues = {2, request.existing->m_nDataType, request.existing->m_nAccess, 0};
        dialog.m_strAddress = request.existing->m_strAddress;
        dialog.m_strExpression = request.existing->m_strExpression;
        dialog.m_expressionTokens = request.existing->m_expressionTokens;
        dialog.m_nBaseTagId = request.existing->m_nBaseTagId;
        // Cancel leaves the caller's tag untouched. On OK only the listed fields are copied, and
        // the address bytes only when the dialog parsed an address.
        if (dialog.DoModal() != plat::IDOK)
            return false;
        tag.m_nDataType = static_cast<uint8_t>(dialog.m_nPresetValues[1]);
        tag.m_nAccess = static_cast<uint8_t>(dialog.m_nPresetValues[2]);
        tag.m_nIoType = dialog.m_nIoType;
        tag.m_nCharCount = dialog.m_workingTag.m_nCharCount;
        tag.m_strAddress = dialog.m_strAddress;
        if (dialog.m_bParsedAddress)
            tag.SetAddressBytes(kAddressByteCount, dialog.m_parsedAddress.data());
        tag.m_initialValue = dialog.m_workingTag.m_initialValue;
        tag.m_strInitialText = dialog.m_workingTag.m_strInitialText;
        tag.m_bHasInitialValue = dialog.m_bHasInitialValue ? 1 : 0;
        tag.m_bRetentive = dialog.m_bRetentive ? 1 : 0;
        return true;
    });
}
