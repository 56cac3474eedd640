#pragma once
// "Write Program To PLC", "Read Project from PLC" and "Save Online Changes":
// the dialogs that carry a whole project between the editor and a device.
// The download and the read run on a worker thread; their Abort stops the
// exchange before its next request.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "comm/CommInterface.h"
#include "comm/ui/CommJobThread.h"
#include "platform/ui/IdDialog.h"

namespace plat::ui { class CTextProgressCtrl; }
class CCommSelectionDlg;
class wxStaticText;
class wxTextCtrl;

/// A password edit whose "*" can be switched off and on (the edit is made
/// again with the same id, text and place).
void SetPasswordEditShown(wxWindow& dialog, int editId, bool shown);

class CUploadProgressDlg : public plat::ui::IdDialog {
public:
    static constexpr int kTemplateId = 258;
    static constexpr int kIdPassword = 1002;
    static constexpr int kIdRequirePassword = 3873;
    static constexpr int kIdShowPassword = 1161;
    static constexpr int kIdPanelType = 1483;
    static constexpr int kIdPlc1Type = 1484;
    static constexpr int kIdPlc2Type = 1485;
    static constexpr int kIdTotalMemory = 1486;
    static constexpr int kIdFreeMemory = 1487;
    static constexpr int kIdFirmware = 1488;
    static constexpr int kIdConnectionState = 1489;
    static constexpr int kIdProjectTitle = 1499;
    static constexpr int kIdStart = 1395;
    static constexpr int kIdCancel = 1396;
    static constexpr int kIdProgress = 1393;
    static constexpr int kIdStatus = 1394;
    static constexpr int kIdFrame = 4063;

    explicit CUploadProgressDlg(wxWindow* parent = nullptr);
    ~CUploadProgressDlg() override;

    bool OnInitDialog() override;
    /// Start: the download on the worker thread; OnDownloadDone follows.
    void OnStart();
    /// Abort while writing, else close.
    void OnCancel() override;
    void OnRequirePassword();
    void OnShowPassword();

    /// The download step on the calling thread (the online manager's use,
    /// with interactive cleared and its own targets); true on success.
    bool DownloadStep();
    [[nodiscard]] bool IsWriting() const { return m_job.thread->IsRunning(); }
    /// Set once a started download has ended, with its outcome.
    [[nodiscard]] std::optional<bool> DownloadOutcome() const { return m_downloadOutcome; }

    bool m_bInteractive = true;
    ::CTextProgressCtrl* m_pProgressTarget = nullptr;
    CCommStatusWindow* m_pStatusTarget = nullptr;
    std::string m_strPassword;

private:
    using Stage = CCommInterface::ProjectWriteResult;
    /// Steps 1 to 3: the connection kind, the password; false stops.
    bool PrepareDownload();
    /// The device work: download, reboot, start, status; on any thread.
    Stage RunDownload();
    /// Shows the outcome; the download step's result.
    bool FinishDownload(Stage stage);

    CCommInterface m_comm;
    CCommSelectionDlg* m_pSelection = nullptr;
    plat::ui::CTextProgressCtrl* m_pProgress = nullptr;
    wxStaticText* m_pStatus = nullptr;
    CCommJobWindows m_job;
    bool m_bStatusRead = false;
    Stage m_stage = Stage::DownloadFailed;
    std::optional<bool> m_downloadOutcome;
};

class CDownloadProgressDlg : public plat::ui::IdDialog {
public:
    static constexpr int kTemplateId = 262;
    static constexpr int kIdProgress = 1399;
    static constexpr int kIdAbort = 1402;
    static constexpr int kIdStatus = 1403;
    static constexpr int kIdStart = 1551;
    static constexpr int kIdBrowse = 1574;
    static constexpr int kIdFolder = 1575;
    static constexpr int kIdResult = 1576;
    static constexpr int kIdName = 1590;
    static constexpr int kIdHint = 1640;

    explicit CDownloadProgressDlg(wxWindow* parent = nullptr);
    ~CDownloadProgressDlg() override;

    /// Shows the dialog modally; true when it was neither aborted nor cancelled.
    bool Run();
    bool OnInitDialog() override;
    void OnBrowse();
    void OnStart();
    /// Abort, or OK after a good read: the read files take the chosen name.
    void OnAbortOrOk();
    void OnCancel() override { OnAbortOrOk(); }
    [[nodiscard]] bool IsReading() const { return m_job.thread->IsRunning(); }
    [[nodiscard]] std::optional<bool> ReadOutcome() const { return m_readOutcome; }

    /// Set by the requester: the temporary project that the read fills;
    /// after a true Run, the read project under its chosen name.
    std::string m_strReadPath;
    std::string m_strFolder;
    std::string m_strProjectName;
    bool m_bCancelled = false;

private:
    void FillNameCombo();
    void OnReadDone(bool result);

    CCommInterface m_comm;
    plat::ui::CTextProgressCtrl* m_pProgress = nullptr;
    wxStaticText* m_pStatus = nullptr;
    CCommJobWindows m_job;
    std::optional<bool> m_readOutcome;
};
/// The read was aborted (program-wide).
[[nodiscard]] bool& ProjectReadAborted();

/// The project name check of the read dialog: no leading or trailing tab,
/// blank or ".", letters, digits, blanks and "_-.()" only.
[[nodiscard]] bool IsValidProjectFileName(const std::string& name);
/// The name with the product's project extension (ext with dot) appended
/// unless it already ends with it (case ignored).
[[nodiscard]] std::string WithProjectExtension(const std::string& name, const std::string& extWithDot);

/// The choices of "Save Online Changes", kept until the program ends.
struct CSaveOnlineChoices {
    bool saveToDisk = false;
    std::string diskFile;
    bool doNotShow = false;
};
[[nodiscard]] CSaveOnlineChoices& SaveOnlineChoices();

class CSaveOnlineProjectToDisk : public plat::ui::IdDialog {
public:
    static constexpr int kTemplateId = 798;
    static constexpr int kIdSetDiskFile = 3876;
    static constexpr int kIdDoNotShow = 3877;
    static constexpr int kIdPathLabel = 3878;
    static constexpr int kIdNameLabel = 3879;
    static constexpr int kIdPlcOnly = 3880;
    static constexpr int kIdPlcAndDisk = 3881;
    static constexpr int kIdPath = 3882;
    static constexpr int kIdName = 3883;

    explicit CSaveOnlineProjectToDisk(wxWindow* parent = nullptr);
    bool OnInitDialog() override;
    void OnOK() override;
    void OnSetDiskFile();
    void EnableDiskControls();
};
