/*
 * Builds two small dialogs in code with sizers and moves their data in and out of plain string
 * members. The backup dialog derives a proposed backup path from m_strSourcePath when it
 * initialises, so the caller must set that member before showing it. It shows the path split into
 * a folder and a file name, lets Browse replace it, and on Continue writes the copy to
 * m_strBackupPath. The description dialog copies m_strText into a multi-line edit and back through
 * the wx transfer overrides.
 */
#include "app/ui/ProjectDialogs.h"

#include <filesystem>
#include <system_error>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/AppMessages.h"
#include "app/ProjectFiles.h"
#include "app/TextUtil.h"
#include "plclib/Strivel.h"
#include "platform/ui/WxString.h"

namespace {

// The error_code overload returns false instead of throwing when existence cannot be checked, so
// such a name counts as free.
bool BackupNameTaken(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

}  // namespace

CProjectBackupDlg::CProjectBackupDlg(wxWindow* parent)
    : IdDialog(parent, kTemplateId, "Project Backup")
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "This project is created by an older version of Editor."), 0,
             wxALL, 6);
    top->Add(new wxStaticText(this, wxID_ANY, "Project would be automatically converted to new format."), 0,
             wxLEFT | wxRIGHT | wxBOTTOM, 6);
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Save a backup copy of the original project");
    // The grid has two rows of three cells. Row one holds a label, the folder edit and Browse. Row
    // two holds a label, the file-name edit and a spacer filling the third cell. Column 1 grows,
    // so both edits take any extra width.
    auto* grid = new wxFlexGridSizer(2, 3, 4, 6);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(group->GetStaticBox(), wxID_ANY, "Folder :"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(group->GetStaticBox(), kIdFolder, wxEmptyString, wxDefaultPosition, wxSize(300, -1)), 1,
              wxEXPAND);
    auto* browse = new wxButton(group->GetStaticBox(), kIdBrowse, "Browse");
    grid->Add(browse);
    grid->Add(new wxStaticText(group->GetStaticBox(), wxID_ANY, "File Name :"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(group->GetStaticBox(), kIdFileName, wxEmptyString), 1, wxEXPAND);
    grid->AddSpacer(0);
    group->Add(grid, 1, wxEXPAND | wxALL, 4);
    top->Add(group, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "Continue"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    top->Add(buttons, 0, wxEXPAND | wxALL, 6);
    SetSizerAndFit(top);
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
}

// The base initialisation runs first, then the proposal is built and shown.
bool CProjectBackupDlg::OnInitDialog()
{
    IdDialog::OnInitDialog();
    MakeBackupName();
    ShowBackupPath();
    return true;
}

void CProjectBackupDlg::MakeBackupName()
{
    // The dot of the file name: a dot in a folder name is not an extension.
    const size_t dot = m_strSourcePath.rfind('.');
    const size_t slash = m_strSourcePath.rfind('/');
    // A dot before the last slash belongs to a folder, so "/p/a.b/x" returns here and leaves
    // m_strBackupPath unchanged.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return;
    const std::string base = m_strSourcePath.substr(0, dot);
    const std::string extension = m_strSourcePath.substr(dot);
    // For "/p/plant.prj" the first proposal is "/p/plant_Backup.prj". If that file exists,
    // "/p/plant_Backup1.prj", "/p/plant_Backup2.prj" and so on are tried. If all 199 exist, the
    // first proposal stays.
    const std::string first = FormatString("%s_Backup%s", base.c_str(), extension.c_str());
    m_strBackupPath = first;
    if (!BackupNameTaken(first))
        return;
    for (int number = 1; number <= 199; ++number) {
        const std::string candidate = FormatString("%s_Backup%d%s", base.c_str(), number, extension.c_str());
        if (!BackupNameTaken(candidate)) {
            m_strBackupPath = candidate;
            return;
        }
    }
}

void CProjectBackupDlg::ShowBackupPath()
{
    // Splits at the last '/': "/p/plant_Backup.prj" gives folder "/p" and name "plant_Backup.prj".
    // A path with no slash gives an empty folder and the whole path as the name.
    const size_t slash = m_strBackupPath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : m_strBackupPath.substr(0, slash);
    const std::string name = slash == std::string::npos ? m_strBackupPath : m_strBackupPath.substr(slash + 1);
    SetDlgItemText(kIdFolder, folder);
    SetDlgItemText(kIdFileName, name);
    // Selecting all and scrolling to the last position keeps the end of a long path in view.
    for (int id : {kIdFolder, kIdFileName})
        if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(id))) {
            edit->SelectAll();
            edit->ShowPosition(edit->GetLastPosition());
        }
}

void CProjectBackupDlg::OnBrowse()
{
    // An empty result counts as a cancelled choice, and the current proposal is kept.
    const std::string chosen = ChooseBackupCopyName(m_strSourcePath);
    if (chosen.empty())
        return;
    m_strBackupPath = chosen;
    ShowBackupPath();
}

void CProjectBackupDlg::OnOK()
{
    // If the copy is not written, EndDialog is not reached and the dialog stays open.
    if (SaveProjectBackupCopy(m_strSourcePath, m_strBackupPath))
        EndDialog(plat::IDOK);
}

CProjectDescription::CProjectDescription(wxWindow* parent)
    : IdDialog(parent, kTemplateId, "Project Description")
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxTextCtrl(this, kIdText, wxEmptyString, wxDefaultPosition, wxSize(360, 160), wxTE_MULTILINE), 1,
             wxEXPAND | wxALL, 6);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "&OK"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "&Cancel"), 0, wxRIGHT, 6);
    auto* help = new wxButton(this, kIdHelp, "&Help");
    buttons->Add(help);
    top->Add(buttons, 0, wxEXPAND | wxALL, 6);
    SetSizerAndFit(top);
    // The help button's handler never closes the dialog.
    help->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CStrivel().DisplayHelp(nullptr); });
}

bool CProjectDescription::TransferDataToWindow() { return SetDlgItemText(kIdText, m_strText); }

bool CProjectDescription::TransferDataFromWindow()
{
    m_strText = GetDlgItemText(kIdText);
    return true;
}
