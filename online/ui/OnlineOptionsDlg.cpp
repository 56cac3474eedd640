/*
 * Builds the "Go Online Options" window and keeps a COnlineOptionsState in step with its controls.
 * Each radio-button or check-box click reads every control into the state and then applies the
 * state's rule for which controls are enabled. Browse picks an offline file and retries until its
 * extension is accepted. OK reads the controls again and lets the state check them and fill the
 * COnlineOptionsChoice. RunOnlineOptionsDialog hands that choice back only when the dialog ends
 * with IDOK.
 */
#include "online/ui/OnlineOptionsDlg.h"

#include <filesystem>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "outside/loader/ProgramLoader.h"
#include "platform/base/UserDialogs.h"
#include "platform/ui/WxString.h"

// The state starts from the default offline file and the choice starts as a copy of the defaults.
// Only the layout is built here; the controls get their values in OnInitDialog.
COnlineOptionsDlg::COnlineOptionsDlg(wxWindow* parent, const COnlineOptionsChoice& defaults)
    : IdDialog(parent, kDialogId, "Go Online Options"), m_state(defaults.offlineFile), m_choice(defaults)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Project in PLC is different than the Currently Opened Project."), 0,
               wxALL, 10);
    // Every radio button re-runs OnChoiceChanged. wxRB_GROUP on the first one starts the group, so
    // the three buttons exclude each other.
    const auto radio = [this](int id, const char* text, long style) {
        auto* button = new wxRadioButton(this, id, text, wxDefaultPosition, wxDefaultSize, style);
        button->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnChoiceChanged(); });
        return button;
    };
    sizer->Add(radio(kIdOpenProject, "Go Online with Currently Opened Project", wxRB_GROUP), 0, wxLEFT | wxTOP, 10);
    sizer->Add(new wxStaticText(this, wxID_ANY, "( Save && Transfer Currently Opened Project )"), 0, wxLEFT, 30);
    auto* saveToFile = new wxCheckBox(this, COnlineOptionsState::kSaveToFileCheck, "Save Project in PLC to Offline File");
    saveToFile->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnChoiceChanged(); });
    sizer->Add(saveToFile, 0, wxLEFT | wxTOP, 30);
    auto* pathRow = new wxBoxSizer(wxHORIZONTAL);
    pathRow->Add(new wxStaticText(this, wxID_ANY, "Offline File"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    pathRow->Add(new wxTextCtrl(this, COnlineOptionsState::kPathEdit, wxString(), wxDefaultPosition, wxSize(320, -1)),
                 1, wxRIGHT, 4);
    auto* browse = new wxButton(this, COnlineOptionsState::kBrowseButton, "...", wxDefaultPosition, wxDefaultSize,
                                 wxBU_EXACTFIT);
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
    pathRow->Add(browse);
    sizer->Add(pathRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 30);
    sizer->Add(radio(kIdPlcProject, "Go Online with Project in PLC", 0), 0, wxLEFT | wxTOP, 10);
    sizer->Add(new wxStaticText(this, wxID_ANY, "( Close Currently Opened Project && Read Project from PLC )"), 0,
               wxLEFT, 30);
    // Unlike the other check box, this one has no handler, so the state learns its value only on
    // the next ReadControls.
    auto* saveOpen = new wxCheckBox(this, COnlineOptionsState::kSaveOpenProjectCheck, "Save Currently Opened Project");
    sizer->Add(saveOpen, 0, wxLEFT | wxTOP, 30);
    sizer->Add(radio(kIdRemainOffline, "Remain Offline", 0), 0, wxLEFT | wxTOP, 10);
    auto* ok = new wxButton(this, plat::IDOK, "OK");
    sizer->Add(ok, 0, wxALIGN_RIGHT | wxALL, 10);
    SetSizerAndFit(sizer);
}

bool COnlineOptionsDlg::OnInitDialog()
{
    IdDialog::OnInitDialog();
    // Choice 1 selects the PLC project and 2 selects Remain Offline; 0 or any other value selects
    // the open project.
    CheckRadioButton(kIdOpenProject, kIdRemainOffline,
                     m_state.m_nChoice == 1 ? kIdPlcProject : (m_state.m_nChoice == 2 ? kIdRemainOffline : kIdOpenProject));
    CheckDlgButton(COnlineOptionsState::kSaveToFileCheck, m_state.m_bSaveToFile ? 1 : 0);
    CheckDlgButton(COnlineOptionsState::kSaveOpenProjectCheck, m_state.m_bSaveOpenProject ? 1 : 0);
    ShowPath(m_state.m_strPathText);
    if (auto* edit = FindCtrl<wxTextCtrl>(COnlineOptionsState::kPathEdit)) {
        // Selecting the text and scrolling to its end keeps the file name in view when the path is
        // longer than the box.
        edit->SelectAll();
        edit->ShowPosition(edit->GetLastPosition());
    }
    // Reads the freshly set controls back into the state and then enables or disables the
    // dependent controls to match.
    OnChoiceChanged();
    return true;
}

void COnlineOptionsDlg::ReadControls()
{
    // The inverse of the mapping in OnInitDialog. With no radio button checked, this gives choice
    // 0.
    m_state.m_nChoice = IsDlgButtonChecked(kIdPlcProject) != 0 ? 1 : (IsDlgButtonChecked(kIdRemainOffline) != 0 ? 2 : 0);
    m_state.m_bSaveToFile = IsDlgButtonChecked(COnlineOptionsState::kSaveToFileCheck) != 0;
    m_state.m_bSaveOpenProject = IsDlgButtonChecked(COnlineOptionsState::kSaveOpenProjectCheck) != 0;
    // Stored untrimmed; trimming happens only in OnBrowse.
    m_state.m_strPathText = GetDlgItemText(COnlineOptionsState::kPathEdit);
}

void COnlineOptionsDlg::OnChoiceChanged()
{
    ReadControls();
    // The enabled state of these four controls depends only on m_state.IsEnabled, which is
    // evaluated after the controls are read.
    for (const int id : {COnlineOptionsState::kSaveToFileCheck, COnlineOptionsState::kPathEdit,
                         COnlineOptionsState::kBrowseButton, COnlineOptionsState::kSaveOpenProjectCheck})
        EnableDlgItem(id, m_state.IsEnabled(id));
}

void COnlineOptionsDlg::ShowPath(const std::string& path)
{
    m_state.m_strPathText = path;
    SetDlgItemText(COnlineOptionsState::kPathEdit, path);
    // The whole path, which the edit box may cut.
    if (wxWindow* edit = FindWindow(COnlineOptionsState::kPathEdit))
        edit->SetToolTip(plat::ui::ToWx(path));
}

void COnlineOptionsDlg::OnBrowse()
{
    const CProgramLoader& loader = GetProgramLoader();
    const std::string pattern = loader.ExtWithStar(true);
    plat::FileDialogRequest request;
    request.save = true;
    request.title = "Specify Offline File Name";
    // The dialog opens in the folder of the trimmed path typed so far. An empty or bare file name
    // gives an empty folder.
    request.initialFolder = std::filesystem::path(app_text::Trim(GetDlgItemText(COnlineOptionsState::kPathEdit)))
                                .parent_path()
                                .string();
    request.defaultExtension = loader.Ext(true);
    // The filter has the form "<app> Projects (pattern)|pattern||", with one entry that uses the
    // loader's own pattern.
    request.filter = loader.GetAppName() + " Projects (" + pattern + ")|" + pattern + "||";
    request.overwritePrompt = true;
    // The dialog reopens after each rejected extension, until a file is accepted or the user
    // cancels.
    for (;;) {
        const plat::FileDialogResult result = plat::ShowFileDialog(request);
        if (!result.ok || result.paths.empty())
            return;
        const std::string chosen = app_text::Trim(result.paths.front());
        if (COnlineOptionsState::IsAcceptedBrowseExtension(chosen, loader.ExtWithDot(true))) {
            ShowPath(chosen);
            return;
        }
        theApp().AppMessageBox("Invalid extension.", plat::MB_ICONERROR);
    }
}

void COnlineOptionsDlg::OnOK()
{
    // The controls are read again here, because the "Save Currently Opened Project" box does not
    // update the state when it is clicked.
    ReadControls();
    std::string message;
    // m_state.OnOK fills m_choice and an error message. On failure the dialog stays open and focus
    // moves to the path box.
    if (!m_state.OnOK(m_choice, message)) {
        theApp().AppMessageBox(message, plat::MB_ICONERROR);
        if (wxWindow* edit = FindWindow(COnlineOptionsState::kPathEdit))
            edit->SetFocus();
        return;
    }
    // Remain Offline ends with IDCANCEL, so RunOnlineOptionsDialog returns false and leaves the
    // caller's choice untouched.
    EndDialog(m_choice.choice == 2 ? plat::IDCANCEL : plat::IDOK);
}

bool RunOnlineOptionsDialog(wxWindow* parent, COnlineOptionsChoice& choice)
{
    // The incoming choice provides the dialog's defaults. It is overwritten only when the dialog
    // ends with IDOK.
    COnlineOptionsDlg dialog(parent, choice);
    if (dialog.DoModal() != plat::IDOK)
        return false;
    choice = dialog.Choice();
    return true;
}
