/*
 * Runs two maintenance dialogs. The memory-test dialog lets the user pick RAM, flash or both and
 * asks for confirmation. It then swaps its controls for a progress bar and a notice, and runs the
 * test on a worker through m_job. OnTestDone turns the outcome into a message and closes the
 * dialog. The password dialog takes a masked entry, which can be shown on request, and keeps it in
 * m_strPassword on OK. AskUnlockPassword shows that dialog through CCommJobThread::RunOnUiThread
 * and returns a password only when OK was pressed.
 */
#include "comm/ui/MaintenanceDlgs.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "comm/CommEnvironment.h"
#include "comm/ui/DeviceStatusPages.h"
#include "comm/ui/ProjectTransferDlgs.h"
#include "platform/base/UserDialogs.h"
#include "platform/ui/QvProgressDlg.h"
#include "platform/ui/WxString.h"
#include "plcconfig/LadSystemAttr.h"

// ---- Memory Test Selection -----------------------------------------------------

CMemTestDlg1::CMemTestDlg1(wxWindow* parent) : IdDialog(parent, kTemplateId, "Memory Test Selection")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxCheckBox(this, kIdTestRam, "Test RAM"), 0, wxLEFT | wxTOP, 10);
    sizer->Add(new wxCheckBox(this, kIdTestFlash, "Test Flash"), 0, wxLEFT | wxTOP, 10);
    m_pProgress = new plat::ui::CTextProgressCtrl();
    m_pProgress->Create(this, kIdProgress, wxDefaultPosition, wxSize(320, 20));
    sizer->Add(m_pProgress, 0, wxEXPAND | wxALL, 10);
    sizer->Add(new wxStaticText(this, kIdText, "Diagnosing memory, this will take approximately three minutes..."), 0,
               wxLEFT | wxRIGHT, 10);
    sizer->Add(CommDialogButtonRow(*this, {{plat::IDOK, "OK", {}}, {plat::IDCANCEL, "Cancel", {}}}), 0,
               wxALIGN_RIGHT | wxALL, 10);
    SetSizerAndFit(sizer);
    // Attach ties the job to this dialog and to its progress control, so it must come after
    // m_pProgress is created.
    m_job.Attach(*this, *m_pProgress, nullptr);
}

CMemTestDlg1::~CMemTestDlg1()
{
    // Stopping with m_comm here, in the destructor body, ends the worker's use of m_comm and
    // m_result before those members are destroyed.
    m_job.Stop(m_comm);
}

bool CMemTestDlg1::OnInitDialog()
{
    const bool result = IdDialog::OnInitDialog();
    ShowDlgItem(kIdProgress, false);
    ShowDlgItem(kIdText, false);
    const auto& flash = PanelStatusRecord().bytes;
    // The flash test is offered only when at least one of bytes 10 to 13 of the panel status
    // record is nonzero; if all four are zero, the check box is disabled.
    EnableDlgItem(kIdTestFlash, (flash[10] | flash[11] | flash[12] | flash[13]) != 0);
    return result;
}

uint8_t CMemTestDlg1::TestSelection() const
{
    const bool ram = IsDlgButtonChecked(kIdTestRam) == plat::ui::BST_CHECKED;
    const bool flash = IsDlgButtonChecked(kIdTestFlash) == plat::ui::BST_CHECKED;
    // Bit 0 is RAM and bit 1 is flash: both checked gives 1 | 2 = 3, and neither gives 0, which
    // OnOK refuses.
    return static_cast<uint8_t>((ram ? 1 : 0) | (flash ? 2 : 0));
}

void CMemTestDlg1::OnOK()
{
    // A second OK while the test runs is ignored, so the test cannot be started twice.
    if (m_job.thread->IsRunning())
        return;
    const uint8_t selection = TestSelection();
    if (selection == 0) {
        CommMessageBox("Select atleast one of the types", plat::MB_OK | plat::MB_ICONERROR, 3381);
        return;
    }
    plat::MessageBoxRequest question;
    question.text = "This would clear the program from the PLC. However, project will not be cleared from the "
                    "Editor. Do you want to continue?";
    question.caption = "Test Memory";
    question.type = plat::MB_YESNO | plat::MB_ICONQUESTION;
    question.stringId = 2396;
    // Any answer other than Yes closes the whole dialog as cancelled; it does not return to the
    // selection.
    if (plat::ShowMessageBox(question) != plat::IDYES) {
        EndDialog(plat::IDCANCEL);
        return;
    }
    // Hiding the buttons and check boxes leaves nothing to change or restart while the device
    // works; Layout then lets the progress bar and text take their place.
    for (int id : {plat::IDOK, plat::IDCANCEL, kIdTestRam, kIdTestFlash})
        ShowDlgItem(id, false);
    ShowDlgItem(kIdProgress, true);
    ShowDlgItem(kIdText, true);
    Layout();
    // The progress control is handed to m_comm before the worker starts.
    m_comm.SetProgressCtrl(m_job.progress.get());
    m_job.progress->OneStepperStart();
    // The first callback runs the test with a copy of the selection and fills m_result; the second
    // receives its success flag.
    m_job.thread->Start([this, selection] { return m_comm.RunMemoryTest(selection, m_result); },
                        [this](bool sent) { OnTestDone(sent); });
}

void CMemTestDlg1::OnTestDone(bool sent)
{
    m_job.progress->OneStepperEnd();
    // A failed request is reported before m_result is looked at. Otherwise status 0 means passed,
    // 1 means RAM failed, and any other value means flash failed; for example, status 2 reports
    // the flash error.
    if (!sent)
        CommMessageBox("Error C03_2:  Memory diagnostics failed.", plat::MB_OK | plat::MB_ICONERROR, 2143);
    else if (m_result.status == 0)
        CommMessageBox("MemoryTest - passed.", plat::MB_OK | plat::MB_ICONINFORMATION, 2239);
    else if (m_result.status == 1)
        CommMessageBox("Error C03_11:  Testing RAM - failed.", plat::MB_OK | plat::MB_ICONERROR, 2154);
    else
        CommMessageBox("Error C03_12:  Testing Flash - failed.", plat::MB_OK | plat::MB_ICONERROR, 2155);
    // The dialog closes with IDOK in every outcome, including failure.
    EndDialog(plat::IDOK);
}

void CMemTestDlg1::OnCancel()
{
    // A running test cannot be left: the device is busy clearing its memory.
    if (!m_job.thread->IsRunning())
        EndDialog(plat::IDCANCEL);
}

// ---- Enter Access Password -----------------------------------------------------

CUnlockPanelPWDDialog::CUnlockPanelPWDDialog(wxWindow* parent)
    : IdDialog(parent, kTemplateId, "Enter Access Password")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Password is required to read project back or access online."), 0,
               wxALL, 10);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Access Password"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    auto* edit = new wxTextCtrl(this, kIdPassword, wxString(), wxDefaultPosition, wxSize(200, -1), wxTE_PASSWORD);
    edit->SetMaxLength(CLadSystemAttr::kMaxPasswordLength);
    row->Add(edit, 0, wxRIGHT, 8);
    row->Add(new wxStaticText(this, wxID_ANY, "( Max 16 Alphanumeric )"), 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(row, 0, wxLEFT | wxRIGHT, 10);
    auto* show = new wxCheckBox(this, kIdShowPassword, "Show Password");
    show->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnShowPassword(); });
    sizer->Add(show, 0, wxALL, 10);
    sizer->Add(CommDialogButtonRow(*this, {{plat::IDOK, "OK", {}}, {plat::IDCANCEL, "Cancel", {}}}), 0,
               wxALIGN_RIGHT | wxALL, 10);
    SetSizerAndFit(sizer);
}

bool CUnlockPanelPWDDialog::OnInitDialog()
{
    const bool result = IdDialog::OnInitDialog();
    // The box starts unchecked each time, matching the edit, which is created with wxTE_PASSWORD.
    CheckDlgButton(kIdShowPassword, plat::ui::BST_UNCHECKED);
    return result;
}

void CUnlockPanelPWDDialog::OnShowPassword()
{
    // The check state is read after the click has toggled it.
    SetPasswordEditShown(*this, kIdPassword, IsDlgButtonChecked(kIdShowPassword) == plat::ui::BST_CHECKED);
}

void CUnlockPanelPWDDialog::OnOK()
{
    // The text is kept as entered; its length is capped by SetMaxLength, and an empty entry is
    // accepted.
    m_strPassword = GetDlgItemText(kIdPassword);
    EndDialog(plat::IDOK);
}

std::optional<std::string> AskUnlockPassword()
{
    std::optional<std::string> password;
    // The dialog is built and shown inside the callback, so it belongs to the user-interface
    // thread even when a worker asks; password stays unset unless OK was pressed.
    CCommJobThread::RunOnUiThread([&password] {
        // The dialog's parent is the application's top window, or none when there is no
        // application object.
        CUnlockPanelPWDDialog dialog(wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr);
        if (dialog.DoModal() == plat::IDOK)
            password = dialog.m_strPassword;
    });
    return password;
}
