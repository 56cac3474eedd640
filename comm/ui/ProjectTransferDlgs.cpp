/*
 * Builds three PLC transfer dialogs: writing the open project to the PLC, reading a project back
 * from it, and choosing where online changes are saved. The write dialog runs in three steps:
 * PrepareDownload checks input and sets the controls on the calling thread, RunDownload does the
 * device work on the job's worker thread, and FinishDownload shows the outcome; DownloadStep runs
 * all three in a row. The read dialog reads into m_strReadPath on the worker, then on OK moves
 * those files to the temp folder under the chosen name and sets g_strProjectPath. Two
 * function-local statics keep state across openings: the read-abort flag and the save-online
 * choices.
 */
#include "comm/ui/ProjectTransferDlgs.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "app/AppSettings.h"
#include "app/Globals.h"
#include "app/ProjectFiles.h"
#include "app/TarvoApp.h"
#include "comm/CommEnvironment.h"
#include "comm/StatusIdRecord.h"
#include "comm/ui/CommSelectionDlg.h"
#include "online/ProjectTransfer.h"
#include "outside/loader/ProgramLoader.h"
#include "outside/plcdriver/PlcDetailsList.h"
#include "platform/base/UserDialogs.h"
#include "platform/ui/QvProgressDlg.h"
#include "platform/ui/WxString.h"
#include "plcconfig/LadSystemAttr.h"
#include "tags/TagDialogUtilities.h"

namespace {

// Builds one label/value row: a fixed 130-pixel caption and a 260-pixel static with the given id,
// which the dialog fills later by id; a long value is cut in the middle instead of widening the
// dialog.
wxBoxSizer* TransferDlgRow(wxWindow* parent, const char* label, int id)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(parent, wxID_ANY, label, wxDefaultPosition, wxSize(130, -1)));
    row->Add(new wxStaticText(parent, id, wxString(), wxDefaultPosition, wxSize(260, -1),
                             wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE));
    return row;
}

// Joins the four bytes at at..at+3 with the first byte highest; for example bytes 00 01 86 A0 give
// 0x000186A0 = 100000. The caller must keep at+3 inside record.bytes.
uint32_t TransferDlgBigEndian32(const StatusIdRecord& record, size_t at)
{
    return static_cast<uint32_t>(record.bytes[at]) << 24 | static_cast<uint32_t>(record.bytes[at + 1]) << 16 |
           static_cast<uint32_t>(record.bytes[at + 2]) << 8 | record.bytes[at + 3];
}

// Cuts spaces, tabs, CR and LF from both ends: "  proj \n" gives "proj", and an empty or all-blank
// string gives "". When first is found, find_last_not_of is found too, so the length last - first
// + 1 is at least 1.
std::string TransferDlgTrim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Compares without regard to case, byte by byte; the size check comes first so std::equal never
// reads past b. Casting to unsigned char keeps std::tolower defined for bytes above 127.
bool TransferDlgSameText(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

/// Deletes the target when it exists, then moves the source there when it exists.
void TransferDlgMoveFile(const std::string& source, const std::string& target)
{
    // All errors land in the error_code and nothing throws; the target is removed even when there
    // is no source to move into its place.
    std::error_code error;
    std::filesystem::remove(target, error);
    if (std::filesystem::exists(source, error))
        std::filesystem::rename(source, target, error);
}

/// A project file name from the save dialog; empty when cancelled.
std::string TransferDlgChooseProjectFile(const std::string& title, const std::string& folder)
{
    // ext carries its leading dot: the default extension drops it through substr(1), while the
    // filter uses "*" + ext. A cancelled dialog or an empty path list gives an empty string.
    const std::string ext = GetProgramLoader().ExtWithDot(true);
    plat::FileDialogRequest request;
    request.save = true;
    request.title = title;
    request.initialFolder = folder;
    request.defaultExtension = ext.substr(1);
    request.filter = "Lumbrel Projects (*" + ext + ")|*" + ext + "||";
    request.overwritePrompt = true;
    const plat::FileDialogResult chosen = plat::ShowFileDialog(request);
    return chosen.ok && !chosen.paths.empty() ? chosen.paths.front() : std::string();
}

/// The project's own folder and file name; the open working file only
/// when the project has none yet.
std::string TransferDlgProjectTitle()
{
    // Order of choice: the single-file path when that format is on and the path is set, then the
    // project folder plus the last project name, then g_strProjectPath.
    const CTarvoApp& app = theApp();
    if (app.m_bSingleFileFormat && !app.m_strSingleFilePath.empty())
        return app.m_strSingleFilePath;
    if (!g_strLastProjectName.empty())
        return g_strProjectFolder + g_strLastProjectName;
    return g_strProjectPath;
}

}  // namespace

// Switches an edit between masked and plain text by creating a new wxTextCtrl with or without
// wxTE_PASSWORD. The text, position, size, enabled state and length limit carry over. Nothing
// happens when editId is missing or is not a text control.
void SetPasswordEditShown(wxWindow& dialog, int editId, bool shown)
{
    auto* old = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(editId));
    if (old == nullptr)
        return;
    wxWindow* parent = old->GetParent();
    auto* edit = new wxTextCtrl(parent, wxID_ANY, old->GetValue(), old->GetPosition(), old->GetSize(),
                                shown ? 0 : wxTE_PASSWORD);
    edit->SetMaxLength(CLadSystemAttr::kMaxPasswordLength);
    edit->Enable(old->IsEnabled());
    // Replacing the old control in its sizer before it is destroyed keeps the new edit in the same
    // layout slot.
    if (wxSizer* sizer = old->GetContainingSizer())
        sizer->Replace(old, edit);
    old->Destroy();
    // The new edit is created as wxID_ANY and takes editId only after the old one is destroyed, so
    // two children never share that id.
    edit->SetId(editId);
    parent->Layout();
}

// ---- Write Program To PLC ------------------------------------------------------

CUploadProgressDlg::CUploadProgressDlg(wxWindow* parent) : IdDialog(parent, kTemplateId, "Write Program To PLC")
{
    // Lays out eight info rows, the connection selection, the password controls, the progress bar,
    // the status text and Start/Cancel, in that order from top to bottom.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(TransferDlgRow(this, "Project", kIdProjectTitle), 0, wxLEFT | wxTOP, 10);
    sizer->Add(TransferDlgRow(this, "Panel type", kIdPanelType), 0, wxLEFT | wxTOP, 10);
    sizer->Add(TransferDlgRow(this, "PLC 1", kIdPlc1Type), 0, wxLEFT | wxTOP, 10);
    sizer->Add(TransferDlgRow(this, "PLC 2", kIdPlc2Type), 0, wxLEFT | wxTOP, 10);
    sizer->Add(TransferDlgRow(this, "Connection", kIdConnectionState), 0, wxLEFT | wxTOP, 10);
    sizer->Add(TransferDlgRow(this, "Firmware", kIdFirmware), 0, wxLEFT | wxTOP, 10);
    sizer->Add(TransferDlgRow(this, "Total memory", kIdTotalMemory), 0, wxLEFT | wxTOP, 10);
    sizer->Add(TransferDlgRow(this, "Free memory", kIdFreeMemory), 0, wxLEFT | wxTOP, 10);
    // The selection control is built inside a frame, and the frame (its parent) is what goes into
    // the sizer.
    m_pSelection = CreateCommSelectionInFrame(*this, kIdFrame);
    sizer->Add(m_pSelection->GetParent(), 0, wxEXPAND | wxALL, 10);
    auto* require = new wxCheckBox(this, kIdRequirePassword, "Require password to read project back or access online");
    require->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnRequirePassword(); });
    sizer->Add(require, 0, wxLEFT, 10);
    auto* passwordRow = new wxBoxSizer(wxHORIZONTAL);
    auto* password = new wxTextCtrl(this, kIdPassword, wxString(), wxDefaultPosition, wxSize(200, -1), wxTE_PASSWORD);
    password->SetMaxLength(CLadSystemAttr::kMaxPasswordLength);
    passwordRow->Add(password, 0, wxRIGHT, 8);
    auto* show = new wxCheckBox(this, kIdShowPassword, "Show Password");
    show->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnShowPassword(); });
    passwordRow->Add(show, 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(passwordRow, 0, wxALL, 10);
    m_pProgress = new plat::ui::CTextProgressCtrl();
    m_pProgress->Create(this, kIdProgress, wxDefaultPosition, wxSize(400, 20));
    // The bar is hidden until a write starts; its place stays, so that the status text keeps its own.
    sizer->Add(m_pProgress, 0, wxEXPAND | wxLEFT | wxRIGHT | wxRESERVE_SPACE_EVEN_IF_HIDDEN, 10);
    m_pStatus = new wxStaticText(this, kIdStatus, "Press START to write program to PLC", wxDefaultPosition,
                                 wxSize(400, -1), wxST_NO_AUTORESIZE);
    sizer->Add(m_pStatus, 0, wxEXPAND | wxALL, 10);
    sizer->Add(CommDialogButtonRow(*this, {{kIdStart, "Start", [this] { OnStart(); }},
                                           {kIdCancel, "Cancel", [this] { OnCancel(); }}}),
               0, wxALIGN_RIGHT | wxALL, 10);
    SetSizerAndFit(sizer);
    // The progress and status targets that m_comm reports into are taken from the job after
    // Attach; OnInitDialog takes them again.
    m_job.Attach(*this, *m_pProgress, m_pStatus);
    m_pProgressTarget = m_job.progress.get();
    m_pStatusTarget = m_job.status.get();
    // The Cancel button's caption marks the state: PrepareDownload sets it to "Abort" while a
    // write runs, and FinishDownload sets it to "OK" at the end.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        // A running write is only stopped by its Abort button.
        if (TransferDlgSameText(GetDlgItemText(kIdCancel), "Abort"))
            event.Veto();
        else
            OnCancel();
    });
}

CUploadProgressDlg::~CUploadProgressDlg()
{
    // Stops the job, handing it the connection, before the dialog's members are destroyed.
    m_job.Stop(m_comm);
}

bool CUploadProgressDlg::OnInitDialog()
{
    const bool result = IdDialog::OnInitDialog();
    const std::string title = TransferDlgProjectTitle();
    SetDlgItemText(kIdProjectTitle, title);
    // A long path is shortened in the middle; the whole of it on hover.
    if (wxWindow* shown = FindWindow(kIdProjectTitle))
        shown->SetToolTip(plat::ui::ToWx(title));
    // The PLC names are filled only when a driver list exists and holds that many entries; the
    // list is indexed from 1 here.
    if (HasPlcDetailsList()) {
        const CPlcDetailsList& drivers = GetPlcDetailsList();
        if (drivers.GetCount() >= 1)
            SetDlgItemText(kIdPlc1Type, drivers.GetPlcName(1));
        if (drivers.GetCount() >= 2)
            SetDlgItemText(kIdPlc2Type, drivers.GetPlcName(2));
    }
    SetDlgItemText(kIdConnectionState, "Not Connected");
    m_pProgress->Show(false);
    const CLadSystemAttr& attributes = TransferSystemAttributes();
    // The password controls start from the project's system attributes; OnRequirePassword then
    // enables or disables them to match the check box.
    CheckDlgButton(kIdRequirePassword, attributes.m_bAccessPasswordRequired != 0 ? plat::ui::BST_CHECKED : 0);
    SetDlgItemText(kIdPassword, attributes.m_strAccessPassword);
    CheckDlgButton(kIdShowPassword, plat::ui::BST_UNCHECKED);
    OnRequirePassword();
    m_pProgressTarget = m_job.progress.get();
    m_pStatusTarget = m_job.status.get();
    Layout();
    return result;
}

void CUploadProgressDlg::OnRequirePassword()
{
    // Unchecking only disables the edit and the Show Password box; their text stays and is dropped
    // later in PrepareDownload.
    const bool on = IsDlgButtonChecked(kIdRequirePassword) == plat::ui::BST_CHECKED;
    EnableDlgItem(kIdPassword, on);
    EnableDlgItem(kIdShowPassword, on);
}

void CUploadProgressDlg::OnShowPassword()
{
    SetPasswordEditShown(*this, kIdPassword, IsDlgButtonChecked(kIdShowPassword) == plat::ui::BST_CHECKED);
}

bool CUploadProgressDlg::PrepareDownload()
{
    // Runs before each write: any earlier connection is closed and m_comm reports into the job's
    // targets. A false return stops the write from starting. Without m_bInteractive the method
    // returns after the device check and never touches the password or the buttons.
    m_comm.CloseConnection();
    if (m_bInteractive)
        m_pProgress->Show(true);
    m_comm.SetProgressCtrl(m_pProgressTarget);
    m_comm.SetStatusWindow(m_pStatusTarget);
    // The device flag is set again from the comm mode on every write. When that mode needs a
    // module and none is configured, the user is told, and the write stops if the Ethernet editor
    // cannot be launched.
    g_bNubrixDevice = g_nComMode == COM_MODE_NUBRIX ? 1 : 0;
    if (g_bNubrixDevice != 0 && CurrentCommSettings().nubrixModule == nullptr) {
        CommMessageBox("Ethernet has not been configured yet.  Please configure it.", plat::MB_OK, 2365);
        if (!CTagDialogUtilities::LaunchEthernetObject(EditorViewMode() == 2 ? 1 : 3,
                                                       CTagDialogUtilities::GetTempConfigFilePath()))
            return false;
    }
    if (!m_bInteractive)
        return true;
    if (wxWindow* cancel = FindWindow(kIdCancel))
        cancel->SetFocus();
    const bool require = IsDlgButtonChecked(kIdRequirePassword) == plat::ui::BST_CHECKED;
    // The password is trimmed. If a password is required and it is empty, the method shows an
    // error, focuses the edit and returns false with nothing changed. If none is required, the
    // password is cleared so that an empty one is stored.
    m_strPassword = TransferDlgTrim(GetDlgItemText(kIdPassword));
    if (require && m_strPassword.empty()) {
        CommMessageBox("Password can not be empty!", plat::MB_OK | plat::MB_ICONERROR, 121);
        if (wxWindow* edit = FindWindow(kIdPassword))
            edit->SetFocus();
        return false;
    }
    if (!require)
        m_strPassword.clear();
    // From here the dialog is in its running state: Cancel reads "Abort", which vetoes closing and
    // cancels the job, and Start stays disabled until a failed write enables it again.
    SetDlgItemText(kIdCancel, "Abort");
    EnableDlgItem(kIdStart, false);
    // The write keeps the connection it started with.
    m_pSelection->Enable(false);
    // The bar runs from 1 to 100 in steps of 10 and starts at 1.
    m_pProgress->SetRange(1, 100);
    m_pProgress->SetStep(10);
    m_pProgress->SetPos(1);
    m_bStatusRead = false;
    // The project attributes are updated before RunDownload. The required flag is set only when a
    // password remains, so a checked box with an empty password cannot reach this line.
    CLadSystemAttr& attributes = TransferSystemAttributes();
    attributes.m_bAccessPasswordRequired = require && !m_strPassword.empty() ? 1 : 0;
    attributes.m_strAccessPassword = m_strPassword;
    return true;
}

CUploadProgressDlg::Stage CUploadProgressDlg::RunDownload()
{
    // Runs on the worker in OnStart, or inline in DownloadStep. After a failure only the status
    // text is set. Otherwise, in interactive mode, the PLC status record is read and the result is
    // kept for FinishDownload.
    const Stage stage = m_comm.WriteProjectAndRestart(m_pStatusTarget);
    if (stage == Stage::DownloadFailed) {
        if (m_pStatusTarget != nullptr)
            m_pStatusTarget->SetWindowText("Error uploading ladder.");
        return stage;
    }
    if (m_bInteractive)
        m_bStatusRead = m_comm.ReadPlcStatusId();
    return stage;
}

bool CUploadProgressDlg::FinishDownload(Stage stage)
{
    // After DownloadFailed, an interactive dialog enables the selection and Start again and
    // returns false.
    if (stage == Stage::DownloadFailed) {
        // Nothing was written: the user may change the connection and start again.
        if (m_bInteractive) {
            m_pSelection->Enable(true);
            EnableDlgItem(kIdStart, true);
        }
        return false;
    }
    if (!m_bInteractive)
        return stage == Stage::Done;
    // Any stage other than DownloadFailed reaches the completion text, the "OK" caption and the
    // hidden bar. Only Done also shows "Connected" and makes the method return true.
    if (stage == Stage::Done) {
        EnableDlgItem(kIdCancel, true);
        SetDlgItemText(kIdConnectionState, "Connected");
    }
    m_pProgress->SetPos(100);
    m_pStatus->SetLabel("Operation complete - project written to the PLC.");
    SetDlgItemText(kIdCancel, "OK");
    m_pProgress->Show(false);
    // Memory figures come from the status record as 32-bit big-endian values at byte offsets 10
    // and 14; they are shown only when the status read succeeded.
    if (m_bStatusRead) {
        const StatusIdRecord& status = ProgramStatusIdRecord();
        SetDlgItemText(kIdFirmware, GetFirmwareVersionText(status));
        SetDlgItemText(kIdTotalMemory, std::to_string(TransferDlgBigEndian32(status, 10)));
        SetDlgItemText(kIdFreeMemory, std::to_string(TransferDlgBigEndian32(status, 14)));
    }
    return stage == Stage::Done;
}

bool CUploadProgressDlg::DownloadStep()
{
    // Runs the whole write on the calling thread, without the worker.
    if (!PrepareDownload())
        return false;
    return FinishDownload(RunDownload());
}

void CUploadProgressDlg::OnStart()
{
    // Does nothing while a write is running or when preparation refuses. The old outcome is
    // cleared; the worker lambda stores the stage in m_stage, and the completion lambda passes
    // that same stage to FinishDownload.
    if (m_job.thread->IsRunning() || !PrepareDownload())
        return;
    m_downloadOutcome.reset();
    m_job.thread->Start(
        [this] {
            m_stage = RunDownload();
            return m_stage == Stage::Done;
        },
        [this](bool) { m_downloadOutcome = FinishDownload(m_stage); });
}

void CUploadProgressDlg::OnCancel()
{
    // An "Abort" caption means a write is running, so the job is cancelled before the dialog ends;
    // in every case it ends with IDCANCEL.
    if (TransferDlgSameText(GetDlgItemText(kIdCancel), "Abort"))
        m_comm.CancelJob();
    EndDialog(plat::IDCANCEL);
}

// ---- Read Project from PLC -----------------------------------------------------

bool& ProjectReadAborted()
{
    // Shared flag for the whole program run: set by Abort or by closing the read dialog, cleared
    // when a read finishes. While it is set, Run reports failure.
    static bool aborted = false;
    return aborted;
}

bool IsValidProjectFileName(const std::string& name)
{
    if (name.empty())
        return false;
    const auto edge = [](char c) { return c == '\t' || c == ' ' || c == '.'; };
    if (edge(name.front()) || edge(name.back()))
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == ' ' || c == '_' || c == '-' || c == '.' ||
               c == '(' || c == ')';
    });
}

std::string WithProjectExtension(const std::string& name, const std::string& extWithDot)
{
    // Adds the extension unless the name already ends with it, ignoring case: "Pump" with ".ext"
    // gives "Pump.ext", and "PUMP.EXT" stays as it is.
    if (name.size() >= extWithDot.size() &&
        TransferDlgSameText(name.substr(name.size() - extWithDot.size()), extWithDot))
        return name;
    return name + extWithDot;
}

CDownloadProgressDlg::CDownloadProgressDlg(wxWindow* parent)
    : IdDialog(parent, kTemplateId, "Read Project from PLC")
{
    // Lays out the name combo, a read-only folder with Browse, a hint, the progress bar, the
    // status text, a result line and Start/Abort.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->Add(new wxStaticText(this, wxID_ANY, "Project name", wxDefaultPosition, wxSize(100, -1)), 0,
                 wxALIGN_CENTER_VERTICAL);
    nameRow->Add(new wxComboBox(this, kIdName, wxString(), wxDefaultPosition, wxSize(260, -1)));
    sizer->Add(nameRow, 0, wxALL, 10);
    auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
    folderRow->Add(new wxStaticText(this, wxID_ANY, "Folder", wxDefaultPosition, wxSize(100, -1)), 0,
                   wxALIGN_CENTER_VERTICAL);
    folderRow->Add(new wxTextCtrl(this, kIdFolder, wxString(), wxDefaultPosition, wxSize(260, -1), wxTE_READONLY),
                   0, wxRIGHT, 6);
    auto* browse = new wxButton(this, kIdBrowse, "Browse");
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
    folderRow->Add(browse);
    sizer->Add(folderRow, 0, wxLEFT | wxRIGHT, 10);
    sizer->Add(new wxStaticText(this, kIdHint, "Click on Start to read the project from PLC"), 0, wxALL, 10);
    m_pProgress = new plat::ui::CTextProgressCtrl();
    m_pProgress->Create(this, kIdProgress, wxDefaultPosition, wxSize(400, 20));
    sizer->Add(m_pProgress, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    m_pStatus = new wxStaticText(this, kIdStatus, "Connecting Using", wxDefaultPosition, wxSize(400, -1),
                                 wxST_NO_AUTORESIZE);
    sizer->Add(m_pStatus, 0, wxEXPAND | wxALL, 10);
    sizer->Add(new wxStaticText(this, kIdResult, wxString(), wxDefaultPosition, wxSize(400, -1), wxST_NO_AUTORESIZE),
               0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    sizer->Add(CommDialogButtonRow(*this, {{kIdStart, "Start", [this] { OnStart(); }},
                                           {kIdAbort, "Abort", [this] { OnAbortOrOk(); }}}),
               0, wxALIGN_RIGHT | wxALL, 10);
    SetSizerAndFit(sizer);
    m_job.Attach(*this, *m_pProgress, m_pStatus);
    // Closing the window counts as Abort: both flags are set and the job is cancelled, so Run
    // returns false.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        ProjectReadAborted() = true;
        m_bCancelled = true;
        m_comm.CancelJob();
        EndDialog(plat::IDCANCEL);
    });
}

CDownloadProgressDlg::~CDownloadProgressDlg()
{
    m_job.Stop(m_comm);
}

// True only when the dialog ended with IDOK and neither flag is set; OnAbortOrOk ends with IDOK
// only after the read files have been moved.
bool CDownloadProgressDlg::Run() { return DoModal() == plat::IDOK && !m_bCancelled && !ProjectReadAborted(); }

bool CDownloadProgressDlg::OnInitDialog()
{
    const bool result = IdDialog::OnInitDialog();
    // m_bCancelled is reset on each opening; the folder starts as the global project folder.
    m_bCancelled = false;
    m_strFolder = g_strProjectFolder;
    SetDlgItemText(kIdFolder, m_strFolder);
    FillNameCombo();
    m_pStatus->SetLabel(plat::ui::ToWx("Connecting Using " + GetCommunicationModeName()));
    return result;
}

void CDownloadProgressDlg::FillNameCombo()
{
    // Lists the folder's files whose lowercased names are longer than the loader's extension and
    // end with it; the names are shown lowercased. If the folder cannot be opened, the error code
    // makes the iterator empty and the combo stays cleared.
    auto* combo = FindCtrl<wxComboBox>(kIdName);
    if (combo == nullptr)
        return;
    combo->Clear();
    const std::string ext = GetProgramLoader().ExtWithDot(true);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(m_strFolder, error)) {
        std::string name = entry.path().filename().string();
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (name.size() > ext.size() && TransferDlgSameText(name.substr(name.size() - ext.size()), ext))
            combo->Append(plat::ui::ToWx(name));
    }
}

void CDownloadProgressDlg::OnBrowse()
{
    // The chosen path is split: the file name goes to the name field, and the trimmed parent
    // folder gets a trailing '/'. The combo is then filled from the new folder. Cancelling changes
    // nothing.
    const std::string chosen = TransferDlgChooseProjectFile("Save Downloaded Project As", m_strFolder);
    if (chosen.empty())
        return;
    const std::filesystem::path path(chosen);
    m_strProjectName = path.filename().string();
    m_strFolder = TransferDlgTrim(path.parent_path().string());
    if (!m_strFolder.empty() && m_strFolder.back() != '/')
        m_strFolder += '/';
    FillNameCombo();
    SetDlgItemText(kIdName, m_strProjectName);
    SetDlgItemText(kIdFolder, m_strFolder);
}

void CDownloadProgressDlg::OnStart()
{
    // A second Start while the worker runs is ignored. The hint is hidden and Start is disabled;
    // nothing in this dialog enables it again.
    if (m_job.thread->IsRunning())
        return;
    ShowDlgItem(kIdHint, false);
    EnableDlgItem(kIdStart, false);
    // The bar runs from 1 to 100 in steps of 2.
    m_pProgress->SetRange(1, 100);
    m_pProgress->SetStep(2);
    m_comm.SetProgressCtrl(m_job.progress.get());
    m_comm.SetStatusWindow(m_job.status.get());
    m_readOutcome.reset();
    // The read path is copied into the lambda, so the worker uses the value it had when Start was
    // pressed.
    const std::string path = m_strReadPath;
    m_job.thread->Start([this, path] { return m_comm.ReadProjectFromPlc(path, m_job.status.get()); },
                        [this](bool result) { OnReadDone(result); });
}

void CDownloadProgressDlg::OnReadDone(bool result)
{
    // On success the bar is filled and the button's caption becomes "OK", so the next click takes
    // the save branch of OnAbortOrOk. On failure the caption stays "Abort", so the button only
    // closes. Either way the abort flag is cleared.
    m_readOutcome = result;
    if (result) {
        m_pProgress->SetPos(100);
        m_pProgress->SetShowText(true);
        SetDlgItemText(kIdAbort, "OK");
        SetDlgItemText(kIdResult, "Project read from PLC successfully");
    } else {
        SetDlgItemText(kIdResult, "Error reading project from PLC.");
    }
    m_pStatus->SetLabel(wxString());
    ProjectReadAborted() = false;
}

void CDownloadProgressDlg::OnAbortOrOk()
{
    // A set abort flag or an "Abort" caption both end the dialog with IDCANCEL and cancel the job.
    if (ProjectReadAborted() || TransferDlgSameText(GetDlgItemText(kIdAbort), "Abort")) {
        m_bCancelled = true;
        ProjectReadAborted() = true;
        m_comm.CancelJob();
        EndDialog(plat::IDCANCEL);
        return;
    }
    // The name must be non-empty; the extension is added before the check, so a name typed without
    // it is checked in its final form.
    std::string name = TransferDlgTrim(GetDlgItemText(kIdName));
    if (name.empty()) {
        CommMessageBox("Specify the project name.", plat::MB_OK | plat::MB_ICONERROR, 2227);
        if (wxWindow* combo = FindWindow(kIdName))
            combo->SetFocus();
        return;
    }
    name = WithProjectExtension(name, GetProgramLoader().ExtWithDot(true));
    if (!IsValidProjectFileName(name)) {
        CommMessageBox("Error I02_1: Invalid file name or path.", plat::MB_OK | plat::MB_ICONERROR, 2219);
        return;
    }
    m_strProjectName = name;
    // The global project path is set to the chosen folder plus the name before any file is moved.
    g_strProjectPath = m_strFolder + name;
    wxBusyCursor wait;
    EnableDlgItem(kIdAbort, false);
    m_pStatus->SetLabel("Building tag information...");
    m_comm.CloseConnection();
    // The read files are moved from names built on m_strReadPath into the temp folder under the
    // chosen name. The ladder and temp driver files come from the ".lad" and ".$tr" suffixes, then
    // each project file kind is moved. Every move first removes any old target.
    const std::string target = g_strTempFolder + name;
    TransferDlgMoveFile(m_strReadPath + ".lad", GetProjectFileName(target, PFK_LADDER));
    TransferDlgMoveFile(m_strReadPath + ".$tr", GetProjectFileName(target, PFK_TEMP_DRIVER_ATTRIBUTES));
    for (int32_t kind : {PFK_LADDER, PFK_DRIVER_ATTRIBUTES, PFK_SYSTEM_ATTRIBUTES, PFK_TAG_DATABASE,
                         PFK_MESSAGE_DATABASE, PFK_MEMORY_IMAGE, PFK_DEVICE_NETWORKS, PFK_MQTT, PFK_ETHERNET_IP,
                         PFK_SPARKPLUG, PFK_MQTT_CERTIFICATES})
        TransferDlgMoveFile(GetProjectFileName(m_strReadPath, kind), GetProjectFileName(target, kind));
    EnableDlgItem(kIdAbort, true);
    // m_strReadPath then points at the temp copy, which the caller can use after Run returns true.
    m_strReadPath = target;
    EndDialog(plat::IDOK);
}

// ---- Save Online Changes -------------------------------------------------------

CSaveOnlineChoices& SaveOnlineChoices()
{
    // The choices live for the whole program run and change only through OnOK.
    static CSaveOnlineChoices choices;
    return choices;
}

CSaveOnlineProjectToDisk::CSaveOnlineProjectToDisk(wxWindow* parent)
    : IdDialog(parent, kTemplateId, "Save Online Changes")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // wxRB_GROUP on the first button makes the two buttons one exclusive pair; either one
    // refreshes which disk controls are enabled.
    auto* plcOnly = new wxRadioButton(this, kIdPlcOnly, "Save Changes to PLC only", wxDefaultPosition,
                                      wxDefaultSize, wxRB_GROUP);
    auto* plcAndDisk = new wxRadioButton(this, kIdPlcAndDisk, "Save Changes to PLC and disk file");
    plcOnly->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { EnableDiskControls(); });
    plcAndDisk->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { EnableDiskControls(); });
    sizer->Add(plcOnly, 0, wxLEFT | wxTOP, 10);
    sizer->Add(plcAndDisk, 0, wxLEFT | wxTOP, 10);
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->Add(new wxStaticText(this, kIdPathLabel, "Path"));
    grid->Add(new wxStaticText(this, kIdPath, wxString(), wxDefaultPosition, wxSize(300, -1), wxST_NO_AUTORESIZE));
    grid->Add(new wxStaticText(this, kIdNameLabel, "Name"));
    grid->Add(new wxStaticText(this, kIdName, wxString(), wxDefaultPosition, wxSize(300, -1), wxST_NO_AUTORESIZE));
    sizer->Add(grid, 0, wxALL, 10);
    auto* set = new wxButton(this, kIdSetDiskFile, "Set Disk File...");
    set->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSetDiskFile(); });
    sizer->Add(set, 0, wxLEFT, 10);
    sizer->Add(new wxCheckBox(this, kIdDoNotShow, "Do not show this dialog again (during this session)"), 0, wxALL,
               10);
    sizer->Add(CommDialogButtonRow(*this, {{plat::IDOK, "OK", {}}, {plat::IDCANCEL, "Cancel", {}}}), 0,
               wxALIGN_RIGHT | wxALL, 10);
    SetSizerAndFit(sizer);
}

bool CSaveOnlineProjectToDisk::OnInitDialog()
{
    const bool result = IdDialog::OnInitDialog();
    const CSaveOnlineChoices& choices = SaveOnlineChoices();
    if (choices.saveToDisk) {
        CheckDlgButton(kIdPlcAndDisk, plat::ui::BST_CHECKED);
        // The saved file is split at the last '/': "/p/x.ext" gives the path "/p/" and the name
        // "x.ext", and a file without a slash goes wholly into the name.
        const size_t slash = choices.diskFile.find_last_of('/');
        SetDlgItemText(kIdPath, slash == std::string::npos ? std::string() : choices.diskFile.substr(0, slash + 1));
        SetDlgItemText(kIdName, slash == std::string::npos ? choices.diskFile : choices.diskFile.substr(slash + 1));
    } else {
        CheckDlgButton(kIdPlcOnly, plat::ui::BST_CHECKED);
        SetDlgItemText(kIdPath, "");
        SetDlgItemText(kIdName, "");
    }
    CheckDlgButton(kIdDoNotShow, choices.doNotShow ? plat::ui::BST_CHECKED : 0);
    EnableDiskControls();
    return result;
}

void CSaveOnlineProjectToDisk::EnableDiskControls()
{
    // The path and name statics, their labels and Set Disk File are enabled only while the disk
    // option is checked.
    const bool disk = IsDlgButtonChecked(kIdPlcAndDisk) == plat::ui::BST_CHECKED;
    for (int id : {kIdPath, kIdName, kIdPathLabel, kIdNameLabel, kIdSetDiskFile})
        EnableDlgItem(id, disk);
}

void CSaveOnlineProjectToDisk::OnSetDiskFile()
{
    // The save dialog starts with no initial folder; cancelling leaves the fields as they were.
    const std::string path = TransferDlgChooseProjectFile("Set File Name", {});
    if (path.empty())
        return;
    const size_t slash = path.find_last_of('/');
    SetDlgItemText(kIdPath, slash == std::string::npos ? std::string() : path.substr(0, slash + 1));
    SetDlgItemText(kIdName, slash == std::string::npos ? path : path.substr(slash + 1));
}

void CSaveOnlineProjectToDisk::OnOK()
{
    // The disk option needs a non-empty path plus name; otherwise a message is shown and the
    // dialog stays open. PLC only clears the stored file. Do-not-show is stored in either case,
    // and since only OK writes the choices, Cancel keeps the earlier values.
    CSaveOnlineChoices& choices = SaveOnlineChoices();
    if (IsDlgButtonChecked(kIdPlcAndDisk) == plat::ui::BST_CHECKED) {
        const std::string file = GetDlgItemText(kIdPath) + GetDlgItemText(kIdName);
        if (file.empty()) {
            CommMessageBox("Disk file not set!", plat::MB_OK | plat::MB_ICONERROR);
            return;
        }
        choices.saveToDisk = true;
        choices.diskFile = file;
    } else {
        choices.saveToDisk = false;
        choices.diskFile.clear();
    }
    choices.doNotShow = IsDlgButtonChecked(kIdDoNotShow) == plat::ui::BST_CHECKED;
    EndDialog(plat::IDOK);
}
