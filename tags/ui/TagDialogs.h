#pragma once
// The small tag dialogs: Add New Tag (one tag created in a working tag list
// on the spot), Address Suggestion Preference (the start addresses of
// automatic addresses), Default Tag Datatype, the Errors Log with its Save
// button, the column mapping of a tag sheet import, and the one-line Enter
// Address prompt.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/IdDialog.h"

class CTagDialogUtilities;
class wxBoxSizer;
class wxStaticBoxSizer;

/// A right-aligned row of buttons (id, caption) for the tag dialogs.
[[nodiscard]] wxBoxSizer* TagDialogsButtonRow(wxWindow* parent,
                                              std::initializer_list<std::pair<int, const char*>> buttons);
/// A group box at least as wide as its caption: GTK sizes a box by its
/// contents alone and cut long captions at both ends.
[[nodiscard]] wxStaticBoxSizer* TagDialogsGroupBox(wxWindow* parent, int orient, const wxString& caption);
/// Lays the dialog out again after the captions of these controls changed
/// at initialisation (an already laid out window keeps their old widths).
void TagDialogsRefit(plat::ui::IdDialog& dialog, std::initializer_list<int> ids);
/// The save dialog of a log text file ("Specify Log File Name", "*.txt"); the path chosen, or nothing.
[[nodiscard]] std::optional<std::string> ChooseTagLogFile();

class CAddNewTagDlg : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 499;
    static constexpr int kIdPlc2 = 1013, kIdPlc1 = 1012, kIdInternal = 1028;
    static constexpr int kIdFrame = 1900, kIdInitialLabel = 1898, kIdInitialCheck = 1899, kIdRetentive = 1895;
    static constexpr int kIdInitialValue = 1000, kIdName = 1669, kIdDataType = 1010, kIdSpin = 1671;
    /// The Help button is the system's 57670, beyond wx's id range: wxID_HELP here.
    static constexpr int kIdCharCount = 1670, kIdAddress = 1672, kIdAddressLabel = 1974;
    /// The operand kind of the data type list.
    static constexpr int kDataTypeKind = 116;

    explicit CAddNewTagDlg(wxWindow* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnTagTypeChange(int32_t tagType);
    void OnDataTypeChange();
    void OnInitialValueCheck();

    /// Set by the caller: the new tag goes into its working list.
    CTagDialogUtilities* m_pTagUtil = nullptr;
    std::string m_strName;
    /// 0 PLC 1, 1 PLC 2, 2 internal.
    int32_t m_nTagType = 0;
    /// Filled in when the dialog opens for a name typed into a tag combo:
    /// the data type to select (255 the default) and the proposed address.
    uint8_t m_nProposedDataType = 255;
    std::string m_strProposedAddress;
};

/// The tag combos' entry dialog for a new name: Add New Tag, filled with the
/// name, the kind's data type and the proposed address.
void InstallAddNewTagEntry();
/// At start-up: the entry dialog above and the Errors Log as the tag log viewer.
void InstallTagDialogs();

class CAddrSuggestionDlg : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 887;
    static constexpr int kIdSFromOne = 1012, kIdSFrom = 1013, kIdSStart = 1000;
    static constexpr int kIdRFromOne = 1028, kIdRFrom = 1035, kIdRStart = 1001;

    explicit CAddrSuggestionDlg(wxWindow* parent = nullptr);
    bool OnInitDialog() override;
    void OnOK() override;
    void UpdateEdits();
};

class CTagDefaultDatatypeDlg : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 347;
    static constexpr int kIdDataType = 1010;
    static constexpr int kIdHelp = 4086;
    static constexpr uint32_t kHelpContext = 11011;

    explicit CTagDefaultDatatypeDlg(wxWindow* parent = nullptr);
    bool OnInitDialog() override;
    void OnOK() override;
};

class CTagLogDialog : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 330;
    static constexpr int kIdLog = 1560;
    static constexpr int kIdSave = 2039;

    CTagLogDialog(std::string logText, std::string caption, wxWindow* parent = nullptr);
    bool OnInitDialog() override;
    void OnSave();

    std::string m_strLog;
    std::string m_strCaption;
};

class CTagsImportFromExcelDlg : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 367;
    /// Help is the system's 57670, beyond wx's id range: wxID_HELP here.
    static constexpr int kIdHeaderRow = 1161, kIdAddressesOnly = 1883, kIdReset = 1004;
    static constexpr int kIdMappingText = 1854, kIdFieldsText = 1855;
    static constexpr uint32_t kHelpContext = 16214;
    /// Tag name, data type, address/expression, characters, initial value,
    /// retentive, PLC/internal/expression, write tag.
    static constexpr std::array<int, 8> kComboIds{1674, 1010, 1038, 1037, 1039, 1040, 1041, 2040};

    explicit CTagsImportFromExcelDlg(wxWindow* parent = nullptr);
    bool OnInitDialog() override;
    void OnOK() override;
    void OnReset();

    std::vector<std::string> m_arrColumnNames;
    bool m_bHeaderRow = true;
    bool m_bAddressesOnly = false;
    /// 1-based column of each field.
    std::array<int32_t, 8> m_nColumns{};
};

class CTempAddrDlg : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 395;
    static constexpr int kIdText = 1010;
    static constexpr size_t kMaxChars = 5;

    CTempAddrDlg(wxWindow* parent, std::string caption);
    bool OnInitDialog() override;
    void OnOK() override;

    std::string m_strCaption;
    std::string m_strText;
};
