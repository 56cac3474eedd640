/*
 * Runs the long database import and export jobs inside a modal progress dialog and registers the
 * dialogs those jobs ask through. The progress dialog starts its timer in OnInitDialog; the first
 * tick that finds the dialog shown stops the timer and calls RunJob. RunJob builds a
 * CImportExportJob that reports back through the dialog's line and progress setters, runs it,
 * refreshes the tag list pane after a tag import and ends the dialog. InstallImportJobDialogs
 * registers callbacks that open the mapping and Excel column dialogs and that run map-file and tag
 * sheet jobs in the same progress dialog. RunImportExportCommand turns a menu command into a job,
 * runs it and marks the project modified after an import.
 */
#include "databases/ui/ImportExportJobDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/project/ProjectLifecycle.h"
#include "platform/ui/WxString.h"
#include "tags/TagImport.h"
#include "tags/ui/TagDialogs.h"

namespace {

// The timer's own id, so that only this timer's ticks are bound to OnTimer.
constexpr int kTimerId = 1;

}  // namespace

CDownloadingForOnlineProgress::CDownloadingForOnlineProgress(uint32_t job, wxWindow* parent)
    : IdDialog(parent, kDialogId, wxString(), wxDefaultPosition, wxDefaultSize, wxBORDER_RAISED),
      m_nJob(job),
      m_timer(this, kTimerId)
{
    // Each line is 226 dialog units wide, centred and not auto-resized, so a longer text the job
    // sets later does not change the layout.
    const auto line = [this](int id, const char* text, int y) {
        new wxStaticText(this, id, text, ConvertDialogToPixels(wxPoint(5, y)), ConvertDialogToPixels(wxSize(226, 10)),
                         wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    };
    // All three lines hold placeholder text until the job sets them through SetTitleLine,
    // SetStatusLine and SetDetailLine.
    line(kIdTitle, "Reading Tag Database........", 5);
    line(kIdStatus, "Reading project from PLC; this may take few minutes...", 17);
    line(kIdDetail, "Reading project from PLC; this may take few minutes...", 29);
    m_progress.Create(this, kIdProgress, ConvertDialogToPixels(wxPoint(9, 48)), ConvertDialogToPixels(wxSize(218, 14)));
    SetClientSize(ConvertDialogToPixels(wxSize(236, 74)));
    CentreOnParent();
    Bind(wxEVT_TIMER, &CDownloadingForOnlineProgress::OnTimer, this, kTimerId);
    // Imports and exports cannot be interrupted.
    Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent& event) {
        // Only a close that can be vetoed is refused; a forced close, where CanVeto is false,
        // still goes ahead.
        if (event.CanVeto())
            event.Veto();
    });
}

// Stopping the timer here means no further tick is delivered to OnTimer once the dialog is going.
CDownloadingForOnlineProgress::~CDownloadingForOnlineProgress() { m_timer.Stop(); }

bool CDownloadingForOnlineProgress::OnInitDialog()
{
    IdDialog::OnInitDialog();
    // The job is not started here because the dialog is not yet shown; the timer defers the start
    // to the modal loop.
    m_timer.Start(kTimerPeriodMs);
    return true;
}

void CDownloadingForOnlineProgress::OnTimer(wxTimerEvent&)
{
    // Ticks that arrive before the dialog shows are skipped and the timer keeps running;
    // m_bRunning also turns away a tick that arrives while RunJob is already under way.
    if (!IsShown() || m_bRunning)
        return;
    // The timer is stopped before the job starts, so the job runs once.
    m_timer.Stop();
    RunJob();
}

void CDownloadingForOnlineProgress::RunJob()
{
    m_bRunning = true;
    // The job gets this dialog as its progress sink, so its progress calls land in the setters
    // below.
    CImportExportJob job(m_nJob, this);
    job.m_strImportFilePath = m_strImportFilePath;
    // When m_runJob is set it replaces the job's own Run, as with the map file import, whose
    // stream, log and PLC number travel in the lambda.
    if (m_runJob)
        m_runJob(job);
    else
        job.Run();
    // Only the three tag import jobs refresh the tag list pane here; an alarm import is followed
    // up by RunImportExportCommand instead.
    if (m_nJob == JOB_IMPORT_TAGS_EXCEL || m_nJob == JOB_IMPORT_TAGS_CSV || m_nJob == JOB_IMPORT_TAG_SHEET)
        RefreshTagListPane(GetProjectTagList());
    m_bRunning = false;
    // The dialog ends with 0 whatever the job did.
    EndDialog(0);
}

void CDownloadingForOnlineProgress::SetLine(int id, const std::string& text)
{
    SetDlgItemText(id, text);
    // The line is repainted at once because the job runs synchronously inside the timer handler,
    // and the event loop would not paint it before the job ends.
    if (wxWindow* window = GetDlgItem(id); window != nullptr && IsShown())
        window->Update();
}

void CDownloadingForOnlineProgress::SetTitleLine(const std::string& text) { SetLine(kIdTitle, text); }
void CDownloadingForOnlineProgress::SetStatusLine(const std::string& text) { SetLine(kIdStatus, text); }
void CDownloadingForOnlineProgress::SetDetailLine(const std::string& text) { SetLine(kIdDetail, text); }

void CDownloadingForOnlineProgress::SetProgressRange(int32_t low, int32_t high) { m_progress.SetRange(low, high); }

void CDownloadingForOnlineProgress::SetProgressPos(int32_t position, const std::string& text)
{
    // The percentage text is shown only when a non-empty text is passed; the text itself is only
    // tested for emptiness.
    m_progress.SetShowText(!text.empty());
    m_progress.SetPos(position);
    if (IsShown())
        m_progress.Update();
}

// ---- the source and destination mapping ----------------------------------------------

CSrcDesPlcMappingDlg::CSrcDesPlcMappingDlg(wxWindow* parent)
    : IdDialog(parent, wxID_ANY, "Define Source and Destination PLCs Mappings")
{
    // Two check boxes and OK and Cancel; their initial states come from m_choice, which the caller
    // fills before DoModal.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxCheckBox(this, kIdHeaderRow, "&First row contains the header information."), 0,
               wxLEFT | wxRIGHT | wxTOP, 10);
    sizer->Add(new wxCheckBox(this, kIdAddressesOnly,
                              "Only Import addresses for tags that have the same Name and Data Type"),
               0, wxALL, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, plat::IDOK, "OK"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, plat::IDCANCEL, "Cancel"));
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);
}

bool CSrcDesPlcMappingDlg::OnInitDialog()
{
    IdDialog::OnInitDialog();
    CheckDlgButton(kIdHeaderRow, m_choice.bFirstRowHeader ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
    CheckDlgButton(kIdAddressesOnly, m_choice.bOnlyAddresses ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
    return true;
}

void CSrcDesPlcMappingDlg::OnOK()
{
    // Read back only on OK, so Cancel leaves m_choice exactly as the caller set it.
    m_choice.bFirstRowHeader = IsDlgButtonChecked(kIdHeaderRow) == plat::ui::BST_CHECKED;
    m_choice.bOnlyAddresses = IsDlgButtonChecked(kIdAddressesOnly) == plat::ui::BST_CHECKED;
    EndDialog(plat::IDOK);
}

// ---- registration -----------------------------------------------------------------------

void InstallImportJobDialogs(CMessageReplacePrompt replacePrompt)
{
    // Each callback opens its dialog on the topmost modal dialog (or with no parent) and returns
    // false when the user cancels, leaving the choice untouched.
    CImportJobDialogs dialogs;
    dialogs.chooseMapping = [](uint32_t, CImportMappingChoice& choice) {
        CSrcDesPlcMappingDlg dialog(plat::ui::TopModalDialogOr(nullptr));
        dialog.m_choice = choice;
        if (dialog.DoModal() != plat::IDOK)
            return false;
        choice = dialog.m_choice;
        return true;
    };
    // The column dialog holds no choice struct, so its column mapping and its two check boxes are
    // read directly after DoModal returns.
    dialogs.chooseExcelColumns = [](const std::vector<std::string>& names, CExcelColumnChoice& choice) {
        CTagsImportFromExcelDlg dialog(plat::ui::TopModalDialogOr(nullptr));
        dialog.m_arrColumnNames = names;
        if (dialog.DoModal() != plat::IDOK)
            return false;
        choice.columns = dialog.m_nColumns;
        choice.bFirstRowHeader = dialog.IsDlgButtonChecked(CTagsImportFromExcelDlg::kIdHeaderRow) == plat::ui::BST_CHECKED;
        choice.bOnlyAddresses =
            dialog.IsDlgButtonChecked(CTagsImportFromExcelDlg::kIdAddressesOnly) == plat::ui::BST_CHECKED;
        return true;
    };
    dialogs.replacePrompt = std::move(replacePrompt);
    SetImportJobDialogs(std::move(dialogs));
    // Map-file rows are imported inside the progress dialog; the inner lambda captures the
    // arguments by reference, which holds because DoModal returns before this callback does. The
    // callback always reports true.
    SetMapFileRowsJob([](std::istream& rows, std::string& log, CTagListArray& tags, int plcNumber, int separators) {
        CDownloadingForOnlineProgress dialog(JOB_IMPORT_MAP_FILE);
        dialog.m_runJob = [&](CImportExportJob& job) { job.ImportMapFileJob(rows, log, tags, plcNumber, separators); };
        dialog.DoModal();
        return true;
    });
    // The workbook path reaches the job through m_strImportFilePath, which RunJob copies into the
    // job.
    SetTagSheetImportJob([](const std::string& path) {
        CDownloadingForOnlineProgress dialog(JOB_IMPORT_TAG_SHEET);
        dialog.m_strImportFilePath = path;
        dialog.DoModal();
    });
}

void RunImportExportJob(wxWindow* parent, uint32_t job)
{
    CDownloadingForOnlineProgress dialog(job, parent);
    dialog.DoModal();
}

uint32_t ImportExportJobOfCommand(uint32_t command)
{
    // Pairs of menu command id and job code, searched linearly.
    static constexpr std::pair<uint32_t, uint32_t> kJobs[] = {
        {32980, JOB_EXPORT_TAGS_EXCEL},     {33017, JOB_EXPORT_TAGS_CSV},       {33046, JOB_EXPORT_ALARMS_EXCEL},
        {33049, JOB_EXPORT_MESSAGES_EXCEL}, {33044, JOB_EXPORT_ALARMS_CSV},     {33048, JOB_EXPORT_MESSAGES_CSV},
        {32979, JOB_IMPORT_TAGS_EXCEL},     {33018, JOB_IMPORT_TAGS_CSV},       {33058, JOB_IMPORT_MESSAGES_EXCEL},
        {33059, JOB_IMPORT_MESSAGES_CSV},   {33069, JOB_IMPORT_ALARMS_EXCEL},   {33067, JOB_IMPORT_ALARMS_CSV},
    };
    for (const auto& [id, job] : kJobs)
        if (id == command)
            return job;
    // 0 means the command is neither an import nor an export.
    return 0;
}

void RunImportExportCommand(wxWindow* parent, uint32_t command, const std::function<void()>& afterAlarmImport)
{
    const uint32_t job = ImportExportJobOfCommand(command);
    if (job == 0)
        return;
    RunImportExportJob(parent, job);
    // The range test needs every import job code to lie between JOB_IMPORT_TAGS_EXCEL and
    // JOB_IMPORT_ALARMS_CSV; exports fall outside it and leave the project unmodified.
    if (job >= JOB_IMPORT_TAGS_EXCEL && job <= JOB_IMPORT_ALARMS_CSV) {
        SetProjectModified();
        // afterAlarmImport runs only after the two alarm imports, and only when the caller passed
        // one.
        if ((job == JOB_IMPORT_ALARMS_EXCEL || job == JOB_IMPORT_ALARMS_CSV) && afterAlarmImport)
            afterAlarmImport();
    }
}
