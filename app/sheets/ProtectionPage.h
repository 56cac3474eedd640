#pragma once
// Protection groups and passwords: the page that sets which of the eight
// user groups unlock an object (or the alarm clearing buttons), the rows of
// group names and passwords shared by the Passwords page and the Edit
// Passwords dialog, and the project password dialog.
//
// Passwords are shown masked in every edit and are never logged.

#include <array>
#include <cstdint>
#include <string>

#include "app/project/ProjectAttributes.h"
#include "app/sheets/CircleSheet.h"
#include "platform/ui/IdDialog.h"
#include "tags/ui/TagControls.h"

class wxSizer;

/// The program-wide project-attributes-changed mark: set when the
/// attributes were edited, cleared by the save or transfer it guards once
/// that succeeds.
extern bool g_bProjectAttributesChanged;

/// The project attributes the sheets read and write: the project's own
/// (AppProjectAttributes) unless another object is installed (null goes
/// back to the project's).
void InstallProjectAttributes(CProjectAttributes* attributes);
[[nodiscard]] CProjectAttributes& ApplicationProjectAttributes();

/// Registers the pages of this folder with the common property sheet.
void RegisterSheetPages();

/// The eight rows of user-group name, password-or-tag selector, password
/// and password tag.
class CPasswordRows {
public:
    static constexpr size_t kRows = CProjectAttributes::kGroupCount;
    static constexpr std::array<int, kRows> kSelectorIds{1602, 1030, 1031, 1032, 1033, 1034, 1035, 1036};
    static constexpr std::array<int, kRows> kPasswordIds{1356, 1357, 1358, 1359, 1360, 1361, 1362, 1363};
    static constexpr std::array<int, kRows> kTagIds{1348, 1349, 1350, 1351, 1352, 1353, 1354, 1355};
    /// The operand kind of password tags.
    static constexpr int kPasswordTagKind = 60;

    explicit CPasswordRows(const std::array<int, kRows>& nameIds) : m_nameIds(nameIds) {}

    /// Creates the rows' controls in the parent, laid out in the sizer.
    void Build(wxWindow* parent, wxSizer* sizer);
    /// Fills the rows from the attributes and binds the tag combos (captions
    /// captionPrefix + row number) to the tag list.
    void Init(const CProjectAttributes& attributes, CTagDialogUtilities* tags, const std::string& captionPrefix);
    /// The selector of a row was changed.
    void OnSelectorChange(size_t row);
    [[nodiscard]] bool IsTagRow(size_t row) const;

    /// False, with the data-exchange message, for a name longer than 20
    /// characters; else the names go into the attributes.
    bool StoreNames(CProjectAttributes& attributes) const;
    /// Every row set to "Tag" names a valid tag; false at the first that does not.
    bool CheckTagRows();
    /// False, with the data-exchange message, for a password that is no
    /// number from 0 to 4294967295; else passwords and password tags go
    /// into the attributes.
    bool StorePasswords(CProjectAttributes& attributes) const;

    CTagControl m_tagControl;
    std::array<uint32_t, kRows> m_tagIdValues{};

private:
    wxWindow* m_pParent = nullptr;
    std::array<int, kRows> m_nameIds;
    CTagDialogUtilities* m_pTags = nullptr;
};

/// Reads a password edit: a whole unsigned number from 0 to 4294967295
/// (an empty text is 0). False for anything else.
bool ParsePasswordText(const std::string& text, uint32_t& value);

class CProtectionPage : public CCircleSheetPage {
public:
    static constexpr int kDialogId = 187;
    static constexpr int kIdEditPasswords = 1170;
    static constexpr int kIdPasswordProtect = 1169;
    static constexpr int kIdNote = 1846;
    static constexpr std::array<int, 8> kGroupIds{1361, 1362, 1363, 1364, 1365, 1366, 1367, 1368};

    explicit CProtectionPage(wxWindow* book);

    bool OnInitDialog() override;
    bool OnSetActive() override;
    void OnOK() override;
    void OnPasswordProtect();
    void OnEditPasswords();
    void UpdateGroupCaptions();

    bool m_bProjectAttributesMode = false;
    uint8_t m_nProtectionMask = 0;
    bool m_bPasswordProtect = false;
    CProjectAttributes m_attributes;

private:
    void EnableGroups();
};

class CEditPasswords : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 254;
    static constexpr std::array<int, 8> kNameIds{1503, 1504, 1505, 1506, 1004, 1005, 1006, 1007};

    explicit CEditPasswords(wxWindow* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    CTagDialogUtilities m_TagUtil;
    CProjectAttributes m_attributes;
    CPasswordRows m_rows{kNameIds};
};

class CLadProtectionPasswordEntryDlg : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 794;
    static constexpr int kIdMessage = 3828;
    static constexpr int kIdPassword = 1000;
    static constexpr int kIdConfirmLabel = 3862;
    static constexpr int kIdConfirm = 1002;
    static constexpr size_t kMaxPasswordChars = 16;

    explicit CLadProtectionPasswordEntryDlg(wxWindow* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    /// In: the password to verify; out: the accepted password.
    std::string m_strPassword;
    bool m_bVerifyMode = false;
};
