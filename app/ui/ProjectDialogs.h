#pragma once
// Small project dialogs: the backup copy offered before an older project is
// converted, and the project description.

#include <string>

#include "platform/ui/IdDialog.h"

class CProjectBackupDlg : public plat::ui::IdDialog {
public:
    static constexpr int kTemplateId = 901;
    static constexpr int kIdFolder = 1000;
    static constexpr int kIdFileName = 1002;
    static constexpr int kIdBrowse = 1004;

    explicit CProjectBackupDlg(wxWindow* parent);

    bool OnInitDialog() override;
    /// "Continue": the copy is written, or the dialog stays open.
    void OnOK() override;
    void OnBrowse();
    /// The proposal for the source: "<base>_Backup<ext>", or with the first of
    /// the numbers 1 to 199 that names no existing file; a source whose file
    /// name has no dot leaves the proposal as it is.
    void MakeBackupName();
    void ShowBackupPath();

    std::string m_strSourcePath;
    std::string m_strBackupPath;
};

class CProjectDescription : public plat::ui::IdDialog {
public:
    static constexpr int kTemplateId = 312;
    static constexpr int kIdText = 1280;
    static constexpr int kIdHelp = 9;

    explicit CProjectDescription(wxWindow* parent);

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    std::string m_strText;
};
