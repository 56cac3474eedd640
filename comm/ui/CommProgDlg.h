#pragma once
// The small modal window in which the editor's commands run one short device
// job (reboot, clear memory, RAM to Flash, the PLC clock, the online edits
// and the like). The requester sets the job and its inputs, calls DoModal
// and reads the result and the outputs. The job runs on a worker thread,
// started by the dialog's first timer tick once the window shows; Cancel
// stops it before its next exchange.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <wx/timer.h>

#include "comm/CommInterface.h"
#include "comm/ui/CommJobThread.h"
#include "platform/ui/IdDialog.h"

namespace plat::ui { class CTextProgressCtrl; }
class wxStaticText;

/// The program-wide marks the jobs read and clear.
struct CCommJobFlags {
    bool tagDatabaseChanged = false;
    /// Set while a busy job runs; screen writes and online-edit downloads wait.
    bool transferInProgress = false;
};
[[nodiscard]] CCommJobFlags& CommJobFlags();

/// Job numbers of CCommProgDlg.
enum COMM_PROG_JOB : int32_t {
    COMM_JOB_PLC_INFORMATION = 0,
    COMM_JOB_CLEAR_PLC_MEMORY = 1,
    COMM_JOB_FLASH_TO_RAM = 2,
    COMM_JOB_RAM_TO_FLASH = 3,
    COMM_JOB_REBOOT = 4,
    COMM_JOB_READ_CLOCK = 5,
    COMM_JOB_DELETE_SCREEN = 6,
    COMM_JOB_DISPLAY_SCREEN = 12,
    COMM_JOB_READ_FIFO = 15,
    COMM_JOB_ONLINE_EDITS = 20,
    COMM_JOB_READ_DOWNTIME = 23,
    COMM_JOB_SHOW = 24,
};

class CCommProgDlg : public plat::ui::IdDialog {
public:
    static constexpr int kTemplateId = 346;
    static constexpr int kIdProgress = 1638;
    static constexpr int kIdStatus = 1639;
    static constexpr int kTimerPeriodMs = 100;

    explicit CCommProgDlg(wxWindow* parent = nullptr);
    ~CCommProgDlg() override;

    bool OnInitDialog() override;
    /// Stops the job before its next exchange; the window closes once it ended.
    void OnCancel() override;
    /// Always 0; the outcome is m_bResult and the outputs.
    int DoModal();

    /// One timer tick (the timer calls it; tests may too).
    void OnTick();
    [[nodiscard]] bool IsDone() const { return m_bDone; }
    [[nodiscard]] bool IsStartPending() const { return m_bStartPending; }
    [[nodiscard]] CCommInterface& Comm() { return m_comm; }

    // Inputs and outputs.
    bool m_bResult = false;
    int32_t m_nJob = COMM_JOB_SHOW;
    uint16_t m_nScreenNumber = 0;
    std::string m_strScreenKindName;
    std::array<uint8_t, 9> m_clock{};
    uint16_t m_nRecordNumber = 0;
    uint8_t m_nRecordOption = 0;
    /// Jobs 15 and 23: the data read, at most m_nReplyCapacity bytes.
    std::vector<uint8_t>* m_pReplyBuffer = nullptr;
    uint32_t m_nReplyCapacity = 0;

private:
    void OnTimer(wxTimerEvent& event);
    void OnClose(wxCloseEvent& event);
    /// The job's device work, on the worker thread.
    bool RunJob();
    bool RunPlcInformation();
    bool RunOnlineEdits();
    /// Saves and sends a changed tag database; the mark stays set unless both succeed.
    bool WriteChangedTagDatabase();
    [[nodiscard]] static bool IsBusyJob(int32_t job);
    [[nodiscard]] static bool IsKnownJob(int32_t job);
    void SetStatus(const std::string& text);

    CCommInterface m_comm;
    plat::ui::CTextProgressCtrl* m_pProgress = nullptr;
    wxStaticText* m_pStatus = nullptr;
    CCommJobWindows m_job;
    wxTimer m_timer;
    bool m_bStartPending = false;
    bool m_bDone = false;
};
