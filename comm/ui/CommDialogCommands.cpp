/*
 * Registers the device commands of the editor's menus with a router and runs the dialogs behind
 * them. It also provides the helpers the editor calls to write a project, to read one from the PLC
 * and to save online edits. Commands that talk to the device hold a scoped lock on the online
 * manager's communication for the whole dialog, so its polling cannot interleave with the
 * command's exchanges. Short jobs go through CCommProgDlg by job number, and its m_bResult decides
 * whether a follow-up dialog opens. Registration also installs the unlock-password question into
 * the project-transfer services and leaves their other members as they were.
 */
#include "comm/ui/CommDialogCommands.h"

#include "app/Globals.h"
#include "comm/CommEnvironment.h"
#include "comm/ui/CommProgDlg.h"
#include "comm/ui/CommSelectionDlg.h"
#include "comm/ui/DeviceStatusPages.h"
#include "comm/ui/MaintenanceDlgs.h"
#include "comm/ui/PlcReadingDlgs.h"
#include "comm/ui/ProjectTransferDlgs.h"
#include "online/OnlineMgr.h"
#include "online/ProjectTransfer.h"
#include "platform/base/UserDialogs.h"

#include <wx/utils.h>

namespace {

/// The online manager's poll thread stays off the device while a command talks to it.
struct CommCommandOnlineLock {
    // The constructor locks and the destructor unlocks, so each command holds the lock for exactly
    // its scope, and the unlock still runs when the scope is left by an exception; copying is
    // deleted so one lock is never released twice.
    CommCommandOnlineLock() { OnlineManager().LockComm(); }
    ~CommCommandOnlineLock() { OnlineManager().UnlockComm(); }
    CommCommandOnlineLock(const CommCommandOnlineLock&) = delete;
    CommCommandOnlineLock& operator=(const CommCommandOnlineLock&) = delete;
};

// Runs one numbered job in a modal progress dialog under the online lock. The outcome is read from
// m_bResult because the dialog's DoModal always returns 0.
bool CommCommandRunJob(wxWindow* frame, int32_t job)
{
    CommCommandOnlineLock lock;
    CCommProgDlg dialog(frame);
    dialog.m_nJob = job;
    dialog.DoModal();
    return dialog.m_bResult;
}

// True only for Yes; any other answer counts as No.
bool CommCommandConfirm(const char* text)
{
    return CommMessageBox(text, plat::MB_YESNO | plat::MB_ICONQUESTION) == plat::IDYES;
}

}  // namespace

void RegisterCommDialogCommands(const CommCommandAdder& add, wxWindow* frame)
{
    add(ID_COMM_CONFIGURATION, [frame]() {
        CSelectEthCom dialog(frame);
        dialog.DoModal();
    });
    // The status sheet opens only when the information job succeeded; a failed read shows nothing
    // more.
    add(ID_COMM_PLC_INFORMATION, [frame]() {
        if (!CommCommandRunJob(frame, COMM_JOB_PLC_INFORMATION))
            return;
        CDeviceStatusSheet sheet(frame, false);
        sheet.DoModal();
    });
    add(ID_COMM_REBOOT, [frame]() { CommCommandRunJob(frame, COMM_JOB_REBOOT); });
    // The jobs that overwrite device memory run only after a Yes; any other answer leaves the
    // device untouched.
    add(ID_COMM_CLEAR_PROGRAM, [frame]() {
        if (CommCommandConfirm("This would clear the program from the PLC. However, project will not be cleared from "
                               "the Editor. Do you want to continue?"))
            CommCommandRunJob(frame, COMM_JOB_CLEAR_PLC_MEMORY);
    });
    add(ID_COMM_RAM_TO_FLASH, [frame]() {
        if (CommCommandConfirm("It will overwrite contents of Flash; Do you want to continue?"))
            CommCommandRunJob(frame, COMM_JOB_RAM_TO_FLASH);
    });
    add(ID_COMM_FLASH_TO_RAM, [frame]() {
        if (CommCommandConfirm("It will overwrite contents of RAM. Do you want to continue?"))
            CommCommandRunJob(frame, COMM_JOB_FLASH_TO_RAM);
    });
    // The reading dialogs run their own exchanges, so the lock is held for the dialog's whole life
    // rather than for a single job.
    add(ID_COMM_DIAGNOSTICS, [frame]() {
        CommCommandOnlineLock lock;
        CMemTestDlg1 dialog(frame);
        dialog.DoModal();
    });
    add(ID_COMM_READ_EVENT_LOG, [frame]() {
        CommCommandOnlineLock lock;
        CReadErrorLogDialog dialog(frame);
        dialog.DoModal();
    });
    add(ID_COMM_READ_REGISTER_BLOCK, [frame]() {
        CommCommandOnlineLock lock;
        CReadRegisterBlockDialog dialog(frame);
        dialog.DoModal();
    });
    add(ID_COMM_READ_ALARM_HISTORY, [frame]() {
        CommCommandOnlineLock lock;
        CReadAlarmHistoryCountSheet sheet(frame);
        sheet.DoModal();
    });
    // Copies the current services, sets only the password question and stores the set back, so any
    // members installed earlier are kept.
    CProjectTransferServices services = ProjectTransferServices();
    services.askUnlockPassword = [] { return AskUnlockPassword(); };
    SetProjectTransferServices(std::move(services));
}

void RunWriteProjectDialog(wxWindow* parent)
{
    CUploadProgressDlg dialog(parent);
    dialog.DoModal();
}

// On success the dialog's read path (which the dialog may have changed from basePath) and the
// chosen folder and name are copied out; on failure result is left untouched.
bool RunReadProjectFromPlc(wxWindow* parent, const std::string& basePath, CReadProjectResult& result)
{
    CDownloadProgressDlg dialog(parent);
    dialog.m_strReadPath = basePath;
    if (!dialog.Run())
        return false;
    result.componentPath = dialog.m_strReadPath;
    result.folder = dialog.m_strFolder;
    result.projectName = dialog.m_strProjectName;
    return true;
}

bool RunSaveOnlineChanges(wxWindow* parent, const std::function<bool(const std::string& path)>& saveAs)
{
    // Once the user chose not to see the dialog again, the stored choices from an earlier time
    // decide the disk copy. Cancel returns false before anything is saved or sent.
    if (!SaveOnlineChoices().doNotShow) {
        CSaveOnlineProjectToDisk dialog(parent);
        if (dialog.DoModal() != plat::IDOK)
            return false;
    }
    // The disk copy's own result is ignored: the online edits are written to the PLC whether it
    // succeeded or not.
    if (SaveOnlineChoices().saveToDisk && saveAs)
        (void)saveAs(SaveOnlineChoices().diskFile);
    // The busy cursor lasts until the job dialog has returned.
    wxBusyCursor wait;
    return CommCommandRunJob(parent, COMM_JOB_ONLINE_EDITS);
}
