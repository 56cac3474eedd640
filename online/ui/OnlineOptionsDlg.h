#pragma once
// "Go Online Options": when the project in the PLC differs from the open one,
// the user goes online with the open project (optionally keeping the PLC's
// in an offline file first), with the PLC's project, or stays offline. The
// rules live in COnlineOptionsState; this is their window.

#include "online/OnlineMgr.h"
#include "platform/ui/IdDialog.h"

class COnlineOptionsDlg : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 888;
    static constexpr int kIdOpenProject = 1012;
    static constexpr int kIdPlcProject = 1013;
    static constexpr int kIdRemainOffline = 1028;

    /// The offline file starts as the default one of the project's folder.
    COnlineOptionsDlg(wxWindow* parent, const COnlineOptionsChoice& defaults);

    bool OnInitDialog() override;
    /// Choice 2 closes with IDCANCEL; otherwise the state's check, then IDOK.
    void OnOK() override;
    void OnBrowse();
    /// A radio button or check box 1161 was clicked: the state follows the
    /// controls and the enabling rule is applied.
    void OnChoiceChanged();

    [[nodiscard]] const COnlineOptionsChoice& Choice() const { return m_choice; }

private:
    void ReadControls();
    void ShowPath(const std::string& path);

    COnlineOptionsState m_state;
    COnlineOptionsChoice m_choice;
};

/// The modal dialog as the online manager asks for it: false for Remain
/// Offline or a closed dialog, else the choice filled in.
bool RunOnlineOptionsDialog(wxWindow* parent, COnlineOptionsChoice& choice);
