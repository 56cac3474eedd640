/*
 * Builds the job progress dialog and drives one device job through it. The constructor lays out
 * the bar, the status text and Cancel, and attaches the queued job windows; OnInitDialog hands
 * those queued controls to the connection and starts a 100 ms timer. The first tick after the
 * window shows starts the worker, and later ticks step the bar. The done callback marks the dialog
 * done, so the next tick closes it. RunJob dispatches on m_nJob to the connection's operations on
 * the worker thread, while the application strings it reads are stored through CallAfter.
 */
#include "comm/ui/CommProgDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/ProjectFiles.h"
#include "app/TarvoApp.h"
#include "comm/CommEnvironment.h"
#include "comm/StatusIdRecord.h"
#include "online/ProjectTransfer.h"
#include "outside/loader/ProgramLoader.h"
#include "platform/base/UserDialogs.h"
#include "platform/ui/QvProgressDlg.h"
#include "platform/ui/WxString.h"
#include "tags/TagDialogUtilities.h"

// A function-local static created on first use, so the jobs and their callers share one instance.
CCommJobFlags& CommJobFlags()
{
    static CCommJobFlags flags;
    return flags;
}

CCommProgDlg::CCommProgDlg(wxWindow* parent)
    : IdDialog(parent, kTemplateId, wxString(), wxDefaultPosition, wxDefaultSize, wxCAPTION), m_timer(this)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_pProgress = new plat::ui::CTextProgressCtrl();
    m_pProgress->Create(this, kIdProgress, wxDefaultPosition, wxSize(320, 20));
    sizer->Add(m_pProgress, 0, wxEXPAND | wxALL, 10);
    m_pStatus = new wxStaticText(this, kIdStatus, wxString(), wxDefaultPosition, wxSize(320, -1),
                                 wxST_NO_AUTORESIZE);
    sizer->Add(m_pStatus, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    sizer->Add(new wxButton(this, plat::IDCANCEL, "Cancel"), 0, wxALIGN_RIGHT | wxALL, 10);
    SetSizerAndFit(sizer);
    // Attached after the controls exist, since the queued forms keep references to them; passing
    // the status text gives the job windows a status forwarder.
    m_job.Attach(*this, *m_pProgress, m_pStatus);
    Bind(wxEVT_TIMER, &CCommProgDlg::OnTimer, this);
    Bind(wxEVT_CLOSE_WINDOW, &CCommProgDlg::OnClose, this);
}

CCommProgDlg::~CCommProgDlg()
{
    // The timer stops first so no tick starts or steps the job during teardown; then the worker is
    // cancelled and joined before m_comm and the controls go away.
    m_timer.Stop();
    m_job.Stop(m_comm);
}

bool CCommProgDlg::OnInitDialog()
{
    const bool result = IdDialog::OnInitDialog();
    SetTitle("Communication Progress");
    // The results are reset each time the dialog opens. m_bStartPending defers the job to the
    // first tick, so the window is on screen before any work starts.
    m_bResult = false;
    m_bDone = false;
    m_bStartPending = true;
    m_comm.SetProgressCtrl(m_job.progress.get());
    m_comm.SetStatusWindow(m_job.status.get());
    m_timer.Start(kTimerPeriodMs);
    return result;
}

int CCommProgDlg::DoModal()
{
    IdDialog::DoModal();
    return 0;
}

void CCommProgDlg::OnCancel()
{
    // Once the job is done, Cancel just closes. While it runs, Cancel only asks the connection to
    // stop, and the window closes on the tick after the worker reports back.
    if (m_bDone) {
        EndDialog(0);
        return;
    }
    m_comm.CancelJob();
}

void CCommProgDlg::OnClose(wxCloseEvent& event)
{
    // Only a finished job may be closed by the close box.
    if (m_bDone)
        EndDialog(0);
    else
        event.Veto();
}

void CCommProgDlg::OnTimer(wxTimerEvent&) { OnTick(); }

void CCommProgDlg::OnTick()
{
    // Ticks that arrive before the window shows are ignored, so the job never starts on a hidden
    // dialog.
    if (!IsShown() || m_pProgress == nullptr)
        return;
    if (m_bDone) {
        m_timer.Stop();
        // The bar is shown full before the window ends.
        m_pProgress->SetPos(100);
        EndDialog(0);
        return;
    }
    // The bar steps on each tick for most jobs; the FIFO and downtime reads turn on the bar's text
    // and leave the bar to their own progress calls.
    if (m_nJob != COMM_JOB_READ_FIFO && m_nJob != COMM_JOB_READ_DOWNTIME)
        m_pProgress->StepIt();
    if (!m_bStartPending)
        return;
    m_bStartPending = false;
    // An unknown job number shows the message and starts no worker; m_bDone makes the next tick
    // close the dialog, with m_bResult false.
    if (!IsKnownJob(m_nJob)) {
        CommMessageBox("Invalid argument type.", plat::MB_OK | plat::MB_ICONERROR, 2261);
        m_bResult = false;
        m_bDone = true;
        return;
    }
    // transferInProgress is set before the worker starts and cleared in done on the user-interface
    // thread, whatever the result.
    const bool busy = IsBusyJob(m_nJob);
    if (busy)
        CommJobFlags().transferInProgress = true;
    m_job.thread->Start([this] { return RunJob(); },
                        [this, busy](bool result) {
                            m_bResult = result;
                            if (busy)
                                CommJobFlags().transferInProgress = false;
                            m_bDone = true;
                        });
}

bool CCommProgDlg::IsBusyJob(int32_t job)
{
    return job == 13 || job == COMM_JOB_READ_FIFO || job == COMM_JOB_ONLINE_EDITS || job == COMM_JOB_READ_DOWNTIME;
}

// OnTick refuses jobs outside this list before any worker starts, and RunJob's default case
// returns false for the same jobs.
bool CCommProgDlg::IsKnownJob(int32_t job)
{
    switch (job) {
    case COMM_JOB_PLC_INFORMATION:
    case COMM_JOB_CLEAR_PLC_MEMORY:
    case COMM_JOB_FLASH_TO_RAM:
    case COMM_JOB_RAM_TO_FLASH:
    case COMM_JOB_REBOOT:
    case COMM_JOB_READ_CLOCK:
    case COMM_JOB_DELETE_SCREEN:
    case COMM_JOB_DISPLAY_SCREEN:
    case COMM_JOB_READ_FIFO:
    case COMM_JOB_ONLINE_EDITS:
    case COMM_JOB_READ_DOWNTIME:
    case COMM_JOB_SHOW:
        return true;
    default:
        return false;
    }
}

void CCommProgDlg::SetStatus(const std::string& text) { m_job.status->SetWindowText(text); }

bool CCommProgDlg::RunJob()
{
    switch (m_nJob) {
    case COMM_JOB_PLC_INFORMATION:
        return RunPlcInformation();
    case COMM_JOB_CLEAR_PLC_MEMORY:
        SetStatus("Clearing PLC memory...");
        // The download phase is sent only after the memory was cleared, and its result does not
        // change the job's result; clearing also drops the mark that online edits are pending.
        if (!m_comm.ClearPlcMemory(1, 1))
            return false;
        (void)m_comm.SendDownloadPhase(2);
        OnlineEditMarks().pendingOnlineEdits = false;
        return true;
    case COMM_JOB_FLASH_TO_RAM:
        SetStatus("Sending program from Flash to RAM...");
        return m_comm.CopyFlashToRam();
    case COMM_JOB_RAM_TO_FLASH:
        SetStatus("Sending program from RAM to Flash...");
        return m_comm.CopyRamToFlash();
    case COMM_JOB_REBOOT:
        SetStatus("Rebooting PLC...");
        return m_comm.RebootPlc();
    case COMM_JOB_READ_CLOCK:
        SetStatus("Getting time and date from PLC...");
        return m_comm.ReadPlcClock(m_clock);
    case COMM_JOB_DELETE_SCREEN: {
        std::string text = "Deleting " + m_strScreenKindName + " from PLC...";
        SetStatus(text);
        return m_comm.DeleteScreen(m_nScreenNumber);
    }
    case COMM_JOB_DISPLAY_SCREEN:
        SetStatus("Displaying screen on PLC...");
        return m_comm.DisplayScreen(m_nScreenNumber);
    case COMM_JOB_READ_FIFO:
    case COMM_JOB_READ_DOWNTIME: {
        // FIFO and downtime share one read path; only FIFO also takes the record option.
        const bool fifo = m_nJob == COMM_JOB_READ_FIFO;
        SetStatus(fifo ? "Reading FIFO data from PLC..." : "Reading Downtime data from PLC...");
        m_job.progress->SetShowText(true);
        std::vector<uint8_t> data;
        const bool ok = fifo ? m_comm.ReadFifoData(m_nRecordNumber, m_nRecordOption, data)
                             : m_comm.ReadDowntimeData(m_nRecordNumber, data);
        // The reply is copied out only on success and only when a buffer was given, cut to
        // m_nReplyCapacity bytes: a 300-byte read with a capacity of 256 stores the first 256
        // bytes.
        if (ok && m_pReplyBuffer != nullptr) {
            if (data.size() > m_nReplyCapacity)
                data.resize(m_nReplyCapacity);
            *m_pReplyBuffer = std::move(data);
        }
        return ok;
    }
    case COMM_JOB_ONLINE_EDITS:
        return RunOnlineEdits();
    // Nothing is exchanged: the dialog appears and the job reports success.
    case COMM_JOB_SHOW:
        return true;
    default:
        return false;
    }
}

bool CCommProgDlg::RunPlcInformation()
{
    SetStatus("Getting PLC information...");
    // The default module text stays when the device or status-byte check fails or when the
    // attributes read back two characters or fewer.
    std::string module = "02";
    const bool checked = m_comm.ReadPlcStatusId(m_job.status.get());
    bool result = checked;
    const StatusIdRecord& status = ProgramStatusIdRecord();
    // Network attributes and the MAC address are read only for a normal PLC device whose status
    // record passes the byte check; otherwise the result is just that of the status read.
    if (checked && GetPanel().IsNormalPLCDevice(status.DeviceType()) && status.bytes[26] == 1) {
        std::vector<uint8_t> text;
        result = m_comm.ReadNetworkAttributes(1, text);
        if (result) {
            std::string read(text.begin(), text.end());
            // A reply of two characters or fewer keeps the default text and skips the MAC read,
            // with result still true.
            if (read.size() > 2) {
                module = read;
                std::string mac;
                result = m_comm.ReadMacAddress(mac);
                if (result)
                    CallAfter([mac] { theApp().m_strPlcMacAddress = mac; });
            }
        }
    }
    CallAfter([module] { theApp().m_strPlcVersion = module; });
    return result;
}

bool CCommProgDlg::WriteChangedTagDatabase()
{
    // An unchanged database needs no work and counts as success.
    if (!CommJobFlags().tagDatabaseChanged)
        return true;
    SetStatus("Saving tag database before writing to PLC...");
    if (!CTagDialogUtilities().SaveProjectTagDatabase())
        return false;
    SetStatus("Writing tag database to PLC...");
    const std::string project = TransferProjectPath();
    // The three project data files are written together; a failed save or write leaves the mark
    // set, so the next online write sends the database again.
    if (!m_comm.WriteProjectDataFiles(GetProjectFileName(project, PFK_TAG_DATABASE),
                                      GetProjectFileName(project, PFK_SYSTEM_ATTRIBUTES),
                                      GetProjectFileName(project, PFK_DRIVER_ATTRIBUTES)))
        return false;
    // Only a database that reached the PLC counts as sent.
    CommJobFlags().tagDatabaseChanged = false;
    return true;
}

bool CCommProgDlg::RunOnlineEdits()
{
    SetStatus("Getting PLC information...");
    // The connected device is read and validated before anything is written, so edits go only to a
    // device that passed the check.
    if (!m_comm.ReadPlcStatusId(m_job.status.get()) || !ValidateConnectedPlcDevice(m_job.status.get()))
        return false;
    if (!WriteChangedTagDatabase())
        return false;
    // Only the outcomes 1 and 9 go on to the signature; any other outcome fails the job without
    // writing it.
    const int outcome = m_comm.DownloadOnlineEdits(m_job.status.get());
    if (outcome != 1 && outcome != 9)
        return false;
    // A signature in the PLC says it holds this project: only after a good write.
    const auto& signature = ProjectTransferServices().projectSignature;
    if (signature) {
        SetStatus("Writing Signature");
        (void)m_comm.WriteSignature(signature());
    }
    return true;
}
