#pragma once
// The maintenance dialogs: the panel's memory test and the entry of a
// device's access password.

#include <memory>
#include <optional>
#include <string>

#include "comm/CommInterface.h"
#include "comm/ui/CommJobThread.h"
#include "platform/ui/IdDialog.h"

namespace plat::ui { class CTextProgressCtrl; }

/// "Memory Test Selection". The test runs on the worker thread.
class CMemTestDlg1 : public plat::ui::IdDialog {
public:
    static constexpr int kTemplateId = 335;
    static constexpr int kIdTestRam = 1034;
    static constexpr int kIdTestFlash = 1035;
    static constexpr int kIdProgress = 1626;
    static constexpr int kIdText = 1627;

    explicit CMemTestDlg1(wxWindow* parent = nullptr);
    ~CMemTestDlg1() override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    /// The selection byte sent: 1 RAM, 2 flash, 3 both.
    [[nodiscard]] uint8_t TestSelection() const;
    [[nodiscard]] bool IsTesting() const { return m_job.thread->IsRunning(); }

private:
    void OnTestDone(bool sent);

    CCommInterface m_comm;
    CCommInterface::MemoryTestResult m_result;
    plat::ui::CTextProgressCtrl* m_pProgress = nullptr;
    CCommJobWindows m_job;
};

/// "Enter Access Password".
class CUnlockPanelPWDDialog : public plat::ui::IdDialog {
public:
    static constexpr int kTemplateId = 797;
    static constexpr int kIdPassword = 1002;
    static constexpr int kIdShowPassword = 1161;

    explicit CUnlockPanelPWDDialog(wxWindow* parent = nullptr);
    bool OnInitDialog() override;
    void OnOK() override;
    void OnShowPassword();

    std::string m_strPassword;
};

/// The password of a locked device, asked on the user-interface thread
/// (also from a transfer's worker); empty on Cancel.
[[nodiscard]] std::optional<std::string> AskUnlockPassword();
