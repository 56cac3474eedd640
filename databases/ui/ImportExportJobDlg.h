#pragma once
// The modal job dialog in which the long import and export jobs of the
// project databases run: three centred text lines and a progress bar; the job
// starts at the first timer tick once the dialog shows and the dialog closes
// when it ends. A close request is ignored while the job runs.
// Also the dialogs the jobs ask through: the source and destination mapping
// of a CSV import, the column choice of a tag workbook, the message replace prompt.

#include <cstdint>
#include <functional>
#include <string>

#include <wx/timer.h>

#include "databases/ImportExportJob.h"
#include "platform/ui/IdDialog.h"
#include "platform/ui/QvProgressDlg.h"

class CDownloadingForOnlineProgress : public plat::ui::IdDialog, public CImportJobProgress {
public:
    static constexpr int kDialogId = 344;
    static constexpr int kIdTitle = 1389;
    static constexpr int kIdStatus = 1312;
    static constexpr int kIdDetail = 1313;
    static constexpr int kIdProgress = 1630;
    static constexpr int kTimerPeriodMs = 100;

    CDownloadingForOnlineProgress(uint32_t job, wxWindow* parent = nullptr);
    ~CDownloadingForOnlineProgress() override;

    /// Starts the job timer.
    bool OnInitDialog() override;
    /// Escape does not end a job.
    void OnCancel() override {}
    /// The first tick's work: the job once, the tag list pane refreshed after
    /// a tag import, then the dialog ends with 0.
    void RunJob();

    void SetTitleLine(const std::string& text) override;
    void SetStatusLine(const std::string& text) override;
    void SetDetailLine(const std::string& text) override;
    void SetProgressRange(int32_t low, int32_t high) override;
    void SetProgressPos(int32_t position, const std::string& text = {}) override;

    uint32_t m_nJob;
    /// Job 21: the workbook to import.
    std::string m_strImportFilePath;
    /// A job its starter hands over with its own parameters (job 2); runs instead of the job code's own.
    std::function<void(CImportExportJob& job)> m_runJob;

private:
    void OnTimer(wxTimerEvent& event);
    void SetLine(int id, const std::string& text);

    plat::ui::CTextProgressCtrl m_progress;
    wxTimer m_timer;
    bool m_bRunning = false;
};

/// "Define Source and Destination PLCs Mappings": the two choices the readers use.
class CSrcDesPlcMappingDlg : public plat::ui::IdDialog {
public:
    static constexpr int kIdHeaderRow = 1161;
    static constexpr int kIdAddressesOnly = 1883;

    explicit CSrcDesPlcMappingDlg(wxWindow* parent = nullptr);
    bool OnInitDialog() override;
    void OnOK() override;

    CImportMappingChoice m_choice;
};

/// Registers the job dialogs' questions and the tag sheet job (start-up);
/// the message replace prompt comes from the shell, which owns it.
void InstallImportJobDialogs(CMessageReplacePrompt replacePrompt);
/// Runs a job in the job dialog.
void RunImportExportJob(wxWindow* parent, uint32_t job);
/// The job of a Setup menu command (Export/Import Tags, Alarms, Messages); 0 for another command.
[[nodiscard]] uint32_t ImportExportJobOfCommand(uint32_t command);
/// The menu command: runs its job; an import marks the project modified, and
/// an alarm import then calls afterAlarmImport (the navigator's alarm entries).
void RunImportExportCommand(wxWindow* parent, uint32_t command, const std::function<void()>& afterAlarmImport);
