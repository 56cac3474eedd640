/*
 * Lets the user pick a package file. The constructor lays out the text, a read-only list of
 * package names, Browse, OK and Cancel with sizers, and binds each control to its handler.
 * OnInitDialog falls back to the program's folder when m_folder is empty. ListPackages then fills
 * the list with that folder's .pkg names in sorted order and points m_packagePath at the first.
 * Changing the selection or browsing to another file keeps m_packagePath equal to m_folder, a
 * slash and the chosen name.
 */
#include "updater/ui/InitialDlg.h"

#include <algorithm>
#include <filesystem>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "platform/base/Paths.h"
#include "platform/base/UserDialogs.h"
#include "updater/ui/QvupdateDlg.h"

namespace framsey {

namespace {

// The parent of the path, with trailing slashes dropped except for a lone "/".
std::string InitialFolderOf(const std::string& path)
{
    std::string folder = std::filesystem::path(path).parent_path().string();
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// A name needs at least one character before ".pkg", and the match is case-sensitive, so a name
// ending in ".PKG" is not listed.
bool InitialIsPackageName(const std::string& name)
{
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".pkg") == 0;
}

}  // namespace

CInitialDlg::CInitialDlg(wxWindow* parent) : IdDialog(parent, kTemplateId, "Framsey")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxStaticText(this, kIdText,
                                  "This utility will conveniently update project and/or firmware in your Halvexa "
                                  "Product. Please select the package file from the Browse button.");
    text->Wrap(460);
    sizer->Add(text, 0, wxALL, 12);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Filename:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    auto* packages = new wxComboBox(this, kIdPackages, wxString(), wxDefaultPosition, wxSize(280, -1), 0, nullptr,
                                    wxCB_READONLY);
    packages->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnPackageSelChange(); });
    row->Add(packages, 1, wxRIGHT, 8);
    auto* browse = new wxButton(this, kIdBrowse, "Browse");
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
    row->Add(browse, 0);
    sizer->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, plat::IDOK, "OK");
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); });
    auto* cancel = new wxButton(this, plat::IDCANCEL, "Cancel");
    cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); });
    buttons->Add(ok, 0, wxRIGHT, 8);
    buttons->Add(cancel, 0);
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 12);
    SetSizerAndFit(sizer);
}

bool CInitialDlg::OnInitDialog()
{
    const bool result = IdDialog::OnInitDialog();
    // When ProgramFolder ends with a slash, appending "x" makes a file name inside it, so its
    // parent is the folder itself: "/opt/app/" gives "/opt/app".
    if (m_folder.empty())
        m_folder = InitialFolderOf(plat::ProgramFolder() + "x");
    ListPackages();
    EnableDlgItem(plat::IDOK, true);
    SetTitle(wxString::Format("Framsey - %s", kFramseyVersion));
    return result;
}

void CInitialDlg::ListPackages()
{
    auto* packages = FindCtrl<wxComboBox>(kIdPackages);
    packages->Clear();
    std::vector<std::string> names;
    std::error_code error;
    // The error_code overloads keep a missing or unreadable folder from throwing; the list then
    // stays empty.
    for (const auto& entry : std::filesystem::directory_iterator(m_folder, error))
        if (entry.is_regular_file(error) && InitialIsPackageName(entry.path().filename().string()))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    for (const auto& name : names)
        packages->Append(wxString::FromUTF8(name));
    // With no package in the folder, m_packagePath keeps its earlier value.
    if (!names.empty()) {
        packages->SetSelection(0);
        m_packagePath = m_folder + "/" + names.front();
    }
}

void CInitialDlg::OnPackageSelChange()
{
    m_packagePath = m_folder + "/" + GetDlgItemText(kIdPackages);
}

void CInitialDlg::OnBrowse()
{
    plat::FileDialogRequest request;
    request.title = "Select Package File";
    request.defaultExtension = "pkg";
    request.initialName = "*.pkg";
    request.initialFolder = m_folder;
    request.filter = "Package Files (*.pkg)|*.pkg||";
    request.mustExist = true;
    const auto chosen = plat::ShowFileDialog(request);
    // A cancelled dialog or an empty answer leaves the folder, list and path as they were.
    if (!chosen.ok || chosen.paths.empty())
        return;
    EnableDlgItem(plat::IDOK, true);
    m_folder = InitialFolderOf(chosen.paths.front());
    ListPackages();
    const std::string name = std::filesystem::path(chosen.paths.front()).filename().string();
    // The list has been rebuilt from the new folder before the name is selected in it.
    SelectDlgItemString(kIdPackages, name);
    m_packagePath = m_folder + "/" + name;
}

}  // namespace framsey
