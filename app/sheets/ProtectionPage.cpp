/*
 * Supplies the project's attributes to the editors, parses numeric passwords, and builds the
 * password-protection UI: rows of group name, a Password/Tag choice, a password edit and a tag
 * combo (CPasswordRows), the page that picks protected groups, the Edit Passwords dialog and the
 * project password dialog. CPasswordRows needs Build before Init, since Build records the parent
 * window that every later call reads; Init loads one attributes object, and StoreNames,
 * CheckTagRows and StorePasswords write it back in that order from CEditPasswords::OnOK. The
 * protection page keeps its groups as a bit mask, bit i for the i-th group box, and works either
 * inside the Project Attributes sheet or on its own. In the sheet it reads group names from the
 * sheet's working copy; on its own it edits them through Edit Passwords and writes its attributes
 * to the application on OK.
 */
#include "app/sheets/ProtectionPage.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "app/project/ProjectLifecycle.h"
#include "app/sheets/ProjectAttributesSheet.h"
#include "platform/base/StringTable.h"
#include "platform/ui/WxString.h"

// Set when Edit Passwords closes with OK, after the names, tags and passwords were all stored.
bool g_bProjectAttributesChanged = false;

namespace {

// When null, ApplicationProjectAttributes falls back to AppProjectAttributes().
CProjectAttributes* g_pInstalledAttributes = nullptr;

constexpr uint32_t kProtectionTextId = 2707;
constexpr const char* kProtectionNote =
    "Note:\nThese passwords are used for password protecting the CLEAR ALL button\non the Alarm History screen and "
    "the CLEAR and CLEAR ALL buttons on the\nAlarm Count screen.";

void ProtectionMessage(const std::string& text)
{
    theApp().AppMessageBox(text, plat::MB_OK | plat::MB_ICONEXCLAMATION);
}

}  // namespace

void InstallProjectAttributes(CProjectAttributes* attributes)
{
    g_pInstalledAttributes = attributes;
}

CProjectAttributes& ApplicationProjectAttributes()
{
    // Lets an installed attributes object stand in for the application's own until the pointer is
    // set back to null.
    return g_pInstalledAttributes != nullptr ? *g_pInstalledAttributes : AppProjectAttributes();
}

void RegisterSheetPages()
{
    RegisterCirclePage<CProtectionPage>("CProtectionPage");
}

// Empty or blank text is accepted as 0. Otherwise only digits are allowed, after trimming; value
// is 0 whenever the text is refused.
bool ParsePasswordText(const std::string& text, uint32_t& value)
{
    const std::string trimmed = app_text::Trim(text);
    value = 0;
    if (trimmed.empty())
        return true;
    // Allowing at most ten digits keeps stoull below its own overflow, so it cannot throw here. A
    // sign or any other character fails the digit test.
    if (trimmed.size() > 10 || trimmed.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long long number = std::stoull(trimmed);
    // "4294967296" passes the length test but parses above 0xFFFFFFFF and is refused; "4294967295"
    // is the largest accepted.
    if (number > 0xFFFFFFFFull)
        return false;
    value = static_cast<uint32_t>(number);
    return true;
}

// ---- the password rows ------------------------------------------------------------------

void CPasswordRows::Build(wxWindow* parent, wxSizer* sizer)
{
    m_pParent = parent;
    // Five columns per row: the row number, group name, Password/Tag choice, password edit and tag
    // combo.
    auto* grid = new wxFlexGridSizer(5, 4, 6);
    for (size_t row = 0; row < kRows; ++row) {
        grid->Add(new wxStaticText(parent, wxID_ANY, wxString::Format("%d", static_cast<int>(row + 1))), 0,
                  wxALIGN_CENTER_VERTICAL);
        auto* name = new wxTextCtrl(parent, m_nameIds[row], wxString(), wxDefaultPosition, wxSize(150, -1));
        name->SetMaxLength(CProjectAttributes::kGroupNameChars);
        grid->Add(name);
        const wxString choices[] = {"Password", "Tag"};
        auto* selector = new wxChoice(parent, kSelectorIds[row], wxDefaultPosition, wxDefaultSize, 2, choices);
        // The row index is captured so each choice reports its own row.
        selector->Bind(wxEVT_CHOICE, [this, row](wxCommandEvent&) { OnSelectorChange(row); });
        grid->Add(selector);
        grid->Add(new wxTextCtrl(parent, kPasswordIds[row], wxString(), wxDefaultPosition, wxSize(110, -1),
                                 wxTE_PASSWORD));
        grid->Add(new CTagComboBox(parent, kTagIds[row], wxSize(170, -1)));
    }
    sizer->Add(grid, 0, wxALL, 8);
}

bool CPasswordRows::IsTagRow(size_t row) const
{
    // Choice index 1 is "Tag". Before Build the parent is null and every row counts as a password
    // row.
    return m_pParent != nullptr && plat::ui::GetItemSel(*m_pParent, kSelectorIds[row]) == 1;
}

void CPasswordRows::Init(const CProjectAttributes& attributes, CTagDialogUtilities* tags,
                         const std::string& captionPrefix)
{
    m_pTags = tags;
    // Uses m_pParent, so Build must have run first.
    m_tagControl.Init(m_pParent, static_cast<int>(kRows), tags);
    for (size_t row = 0; row < kRows; ++row) {
        const uint32_t password = attributes.m_passwords[row].GetValue();
        // A stored password of 0 shows as an empty edit, which ParsePasswordText reads back as 0.
        plat::ui::SetItemText(*m_pParent, kPasswordIds[row], password == 0 ? std::string() : std::to_string(password));
        m_tagIdValues[row] = attributes.m_passwordTags[row].GetValue();
        // A row opens in Tag mode only when it holds a nonzero tag id.
        plat::ui::SetItemSel(*m_pParent, kSelectorIds[row], m_tagIdValues[row] != 0 ? 1 : 0);
        plat::ui::SetItemText(*m_pParent, m_nameIds[row], attributes.m_strGroupNames[row]);
        // The combo writes its chosen tag id into m_tagIdValues[row]. The caption prefix plus the
        // row number gives, for example, "Protection 3".
        m_tagControl.BindCombo(static_cast<int>(row), &m_tagIdValues[row], kPasswordTagKind,
                               m_pParent->FindWindow(kTagIds[row]),
                               captionPrefix + std::to_string(row + 1));
    }
    // Fills the combos only after all rows are bound.
    m_tagControl.FillAllTagCombos();
    for (size_t row = 0; row < kRows; ++row) {
        const bool tagRow = IsTagRow(row);
        plat::ui::EnableItem(*m_pParent, kPasswordIds[row], !tagRow);
        plat::ui::EnableItem(*m_pParent, kTagIds[row], tagRow);
        // Password rows show an empty tag combo even when FillAllTagCombos put text in it.
        if (!tagRow)
            if (wxTextEntry* text = TagComboText(m_pParent->FindWindow(kTagIds[row])))
                text->ChangeValue(wxString());
    }
}

// Switching to Tag refills the combos and swaps which control is enabled; switching to Password
// also drops the row's tag.
void CPasswordRows::OnSelectorChange(size_t row)
{
    wxWindow* combo = m_pParent->FindWindow(kTagIds[row]);
    if (IsTagRow(row)) {
        m_tagControl.FillAllTagCombos();
        plat::ui::EnableItem(*m_pParent, kPasswordIds[row], false);
        plat::ui::EnableItem(*m_pParent, kTagIds[row], true);
        return;
    }
    // The held tag is released before its id is cleared, so the id is still known when the call is
    // made.
    if (m_pTags != nullptr && m_tagIdValues[row] != 0)
        m_pTags->ReleaseTag(m_tagIdValues[row], true);
    m_tagIdValues[row] = 0;
    if (wxItemContainer* items = TagComboItems(combo))
        items->SetSelection(wxNOT_FOUND);
    if (wxTextEntry* text = TagComboText(combo))
        text->ChangeValue(wxString());
    plat::ui::EnableItem(*m_pParent, kTagIds[row], false);
    plat::ui::EnableItem(*m_pParent, kPasswordIds[row], true);
}

// Stops at the first name longer than kGroupNameChars and focuses it. Rows before it have already
// been written to attributes.
bool CPasswordRows::StoreNames(CProjectAttributes& attributes) const
{
    for (size_t row = 0; row < kRows; ++row) {
        const std::string name = plat::ui::GetItemText(*m_pParent, m_nameIds[row]);
        if (app_text::CutToChars(name, CProjectAttributes::kGroupNameChars) != name) {
            ProtectionMessage(FormatString("Please enter no more than %d characters.",
                                           static_cast<int>(CProjectAttributes::kGroupNameChars)));
            if (wxWindow* edit = m_pParent->FindWindow(m_nameIds[row]))
                edit->SetFocus();
            return false;
        }
        attributes.m_strGroupNames[row] = name;
    }
    return true;
}

bool CPasswordRows::CheckTagRows()
{
    for (size_t row = 0; row < kRows; ++row)
        if (IsTagRow(row) && !m_tagControl.ValidateTag(static_cast<int>(row), true))
            return false;
    return true;
}

bool CPasswordRows::StorePasswords(CProjectAttributes& attributes) const
{
    // Every row is parsed into this local array first, so attributes stays untouched when any
    // password is refused.
    std::array<uint32_t, kRows> passwords{};
    for (size_t row = 0; row < kRows; ++row) {
        if (!ParsePasswordText(plat::ui::GetItemText(*m_pParent, kPasswordIds[row]), passwords[row])) {
            ProtectionMessage("Please enter an integer between 0 and 4294967295.");
            if (wxWindow* edit = m_pParent->FindWindow(kPasswordIds[row]))
                edit->SetFocus();
            return false;
        }
    }
    for (size_t row = 0; row < kRows; ++row) {
        // The password text is stored for tag rows too, even though their edit is disabled.
        attributes.m_passwords[row].SetValue(passwords[row]);
        // Tag rows take the tag id named by the combo's text, and password rows store 0. The id is
        // kept as a 16-bit value.
        const uint32_t tagId =
            IsTagRow(row) && m_pTags != nullptr
                ? m_pTags->GetTagIdFromCombo(GetTagComboText(m_pParent->FindWindow(kTagIds[row])))
                : 0;
        attributes.m_passwordTags[row].SetValue(static_cast<uint16_t>(tagId));
    }
    return true;
}

// ---- the protection page ----------------------------------------------------------------

CProtectionPage::CProtectionPage(wxWindow* book)
    : CCircleSheetPage(book, kDialogId, plat::StringTable::Instance().Load(kProtectionTextId)),
      m_attributes(ApplicationProjectAttributes())
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* protect = new wxCheckBox(this, kIdPasswordProtect, "Password Protect Object");
    protect->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnPasswordProtect(); });
    sizer->Add(protect, 0, wxALL, 8);
    auto* groups = new wxFlexGridSizer(2, 16, 6);
    for (int id : kGroupIds)
        groups->Add(new wxCheckBox(this, id, wxString()));
    sizer->Add(groups, 0, wxLEFT | wxRIGHT, 24);
    auto* edit = new wxButton(this, kIdEditPasswords, "Edit Passwords");
    edit->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnEditPasswords(); });
    sizer->Add(edit, 0, wxALL, 8);
    sizer->Add(new wxStaticText(this, kIdNote, kProtectionNote), 0, wxALL, 8);
    SetSizer(sizer);
}

void CProtectionPage::EnableGroups()
{
    for (int id : kGroupIds)
        EnableDlgItem(id, m_bPasswordProtect);
    EnableDlgItem(kIdEditPasswords, m_bPasswordProtect);
}

void CProtectionPage::UpdateGroupCaptions()
{
    // In the sheet, names come from the sheet's working copy, so names changed on the password
    // page show here.
    const CProjectAttributes* names = &m_attributes;
    if (m_bProjectAttributesMode)
        if (auto* sheet = dynamic_cast<CProjectAttributesSheet*>(GetSheet()))
            names = &sheet->m_attributes;
    for (size_t i = 0; i < kGroupIds.size(); ++i) {
        // The General box keeps the page's own name.
        const CProjectAttributes& source = i + 1 == kGroupIds.size() ? m_attributes : *names;
        SetDlgItemText(kGroupIds[i], source.m_strGroupNames[i]);
    }
}

bool CProtectionPage::OnInitDialog()
{
    CCircleSheetPage::OnInitDialog();
    // Edit Passwords appears only on its own; in the sheet the passwords are edited on the sheet's
    // own page, and the note is shown instead.
    ShowDlgItem(kIdEditPasswords, !m_bProjectAttributesMode);
    ShowDlgItem(kIdNote, m_bProjectAttributesMode);
    // A mask of 0 means the object is unprotected, so all group boxes start unchecked and
    // disabled.
    m_bPasswordProtect = m_nProtectionMask != 0;
    CheckDlgButton(kIdPasswordProtect, m_bPasswordProtect ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
    EnableGroups();
    UpdateGroupCaptions();
    for (size_t i = 0; i < kGroupIds.size(); ++i)
        CheckDlgButton(kGroupIds[i], m_bPasswordProtect && (m_nProtectionMask & (1u << i)) != 0
                                         ? plat::ui::BST_CHECKED
                                         : plat::ui::BST_UNCHECKED);
    Layout();
    return true;
}

bool CProtectionPage::OnSetActive()
{
    // Refreshes the captions each time the page is shown, in case group names were changed on
    // another page of the sheet.
    if (m_bProjectAttributesMode)
        UpdateGroupCaptions();
    return true;
}

void CProtectionPage::OnPasswordProtect()
{
    // Ignores events raised while the page is being set up.
    if (!IsPageInitialized())
        return;
    // Toggles the page's own flag and sets the checkbox to match, instead of reading the checkbox.
    m_bPasswordProtect = !m_bPasswordProtect;
    CheckDlgButton(kIdPasswordProtect, m_bPasswordProtect ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
    EnableGroups();
}

void CProtectionPage::OnOK()
{
    // The mask is rebuilt from the checkboxes. With protection unchecked it stays 0 whatever the
    // groups show. Groups 0 and 2 checked give mask 5.
    m_nProtectionMask = 0;
    if (IsDlgButtonChecked(kIdPasswordProtect) == plat::ui::BST_CHECKED)
        for (size_t i = 0; i < kGroupIds.size(); ++i)
            if (IsDlgButtonChecked(kGroupIds[i]) == plat::ui::BST_CHECKED)
                m_nProtectionMask = static_cast<uint8_t>(m_nProtectionMask | (1u << i));
    // In the sheet, the sheet's own commit writes the attributes, so only the standalone page
    // writes them here.
    if (!m_bProjectAttributesMode)
        ApplicationProjectAttributes() = m_attributes;
}

void CProtectionPage::OnEditPasswords()
{
    if (m_bProjectAttributesMode)
        return;
    CEditPasswords dialog(this);
    CTagDialogUtilities* hostTags = GetTagUtil();
    // The dialog edits a copy of the host's local tags; the copy goes back only on OK, so Cancel
    // leaves both the tags and the attributes unchanged.
    if (hostTags != nullptr)
        CopyTagList(hostTags->LocalTags(), dialog.m_TagUtil.LocalTags());
    dialog.m_attributes = m_attributes;
    if (dialog.DoModal() != plat::IDOK)
        return;
    if (hostTags != nullptr)
        CopyTagList(dialog.m_TagUtil.LocalTags(), hostTags->LocalTags());
    m_attributes = dialog.m_attributes;
    UpdateGroupCaptions();
}

// ---- Edit Passwords ---------------------------------------------------------------------

CEditPasswords::CEditPasswords(wxWindow* parent) : IdDialog(parent, kDialogId, "Edit Passwords")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_rows.Build(this, sizer);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, plat::IDOK, "OK"), 0, wxRIGHT, 8);
    auto* cancel = new wxButton(this, plat::IDCANCEL, "Cancel");
    // Notifications are turned off when the mouse goes down on Cancel, before the click closes the
    // dialog. Skip lets the button still handle the click.
    cancel->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        m_rows.m_tagControl.SetNotificationsEnabled(0);
        event.Skip();
    });
    buttons->Add(cancel);
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(sizer);
    // Tag notifications follow whether the application is active.
    Bind(wxEVT_ACTIVATE_APP, [this](wxActivateEvent& event) {
        m_rows.m_tagControl.SetNotificationsEnabled(event.GetActive() ? 1 : 0);
        event.Skip();
    });
}

bool CEditPasswords::OnInitDialog()
{
    IdDialog::OnInitDialog();
    m_rows.Init(m_attributes, &m_TagUtil, "Protection ");
    return true;
}

void CEditPasswords::OnOK()
{
    // Each step that fails leaves the dialog open: names, the tag control's own check, the tag
    // rows, then the passwords.
    if (!m_rows.StoreNames(m_attributes))
        return;
    if (m_rows.m_tagControl.OnKillActive(0) == 0)
        return;
    if (!m_rows.CheckTagRows())
        return;
    if (!m_rows.StorePasswords(m_attributes))
        return;
    // The changed flag is set only after every step succeeded.
    g_bProjectAttributesChanged = true;
    EndDialog(plat::IDOK);
}

void CEditPasswords::OnCancel()
{
    // Also turns notifications off when Cancel comes from the keyboard or the close box.
    m_rows.m_tagControl.SetNotificationsEnabled(0);
    IdDialog::OnCancel();
}

// ---- the project password ---------------------------------------------------------------

namespace {
constexpr int kPasswordNoteWidth = 420;
}

CLadProtectionPasswordEntryDlg::CLadProtectionPasswordEntryDlg(wxWindow* parent)
    : IdDialog(parent, kDialogId, "Protection Password")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, kIdMessage, wxString(), wxDefaultPosition, wxSize(kPasswordNoteWidth, 48)), 0,
               wxALL, 8);
    auto* grid = new wxFlexGridSizer(2, 8, 8);
    grid->Add(new wxStaticText(this, wxID_ANY, "Password"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(this, kIdPassword, wxString(), wxDefaultPosition, wxSize(200, -1), wxTE_PASSWORD));
    grid->Add(new wxStaticText(this, kIdConfirmLabel, "Confirm password"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(this, kIdConfirm, wxString(), wxDefaultPosition, wxSize(200, -1), wxTE_PASSWORD));
    sizer->Add(grid, 0, wxLEFT | wxRIGHT, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, plat::IDOK, "OK"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, plat::IDCANCEL, "Cancel"));
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(sizer);
}

bool CLadProtectionPasswordEntryDlg::OnInitDialog()
{
    IdDialog::OnInitDialog();
    // In verify mode the caller sets m_strPassword to the expected password beforehand; otherwise
    // the dialog sets a new one and asks for it twice.
    if (m_bVerifyMode) {
        SetDlgItemText(kIdMessage, "The selected project is password protected. In order to open, view or edit the "
                                   "project, please provide the password below.");
    } else {
        SetDlgItemText(kIdMessage, "Note: Protected project can only be written to PLC and For Editing the Protected "
                                   "project, assigned password should be provided.");
    }
    ShowDlgItem(kIdConfirm, !m_bVerifyMode);
    ShowDlgItem(kIdConfirmLabel, !m_bVerifyMode);
    // The note takes the lines it needs, and the dialog its rows.
    if (auto* message = dynamic_cast<wxStaticText*>(GetDlgItem(kIdMessage))) {
        message->SetMinSize(wxSize(kPasswordNoteWidth, -1));
        message->Wrap(kPasswordNoteWidth);
        message->SetMinSize(message->GetBestSize());
    }
    GetSizer()->SetSizeHints(this);
    Layout();
    return true;
}

void CLadProtectionPasswordEntryDlg::OnOK()
{
    const std::string typed = GetDlgItemText(kIdPassword);
    // Verify mode accepts only an exact match, with no trimming; a wrong entry keeps the dialog
    // open.
    if (m_bVerifyMode) {
        if (typed != m_strPassword) {
            ProtectionMessage("Invalid Password. Please try again!");
            return;
        }
        m_strPassword = typed;
        EndDialog(plat::IDOK);
        return;
    }
    // Checks run in this order: length, then empty, then the match with the confirmation; only a
    // mismatch moves the focus to the confirm edit.
    if (app_text::CutToChars(typed, kMaxPasswordChars) != typed) {
        ProtectionMessage("Password can only contain a maximum of 16 characters.");
        return;
    }
    if (typed.empty()) {
        ProtectionMessage("Password can not be empty!");
        return;
    }
    if (GetDlgItemText(kIdConfirm) != typed) {
        ProtectionMessage("Passwords do not match!");
        if (wxWindow* confirm = GetDlgItem(kIdConfirm))
            confirm->SetFocus();
        return;
    }
    // On OK, m_strPassword holds the new password for the caller.
    m_strPassword = typed;
    EndDialog(plat::IDOK);
}
