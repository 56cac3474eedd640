/*
 * Two modal dialogs and the commands that open them. CCreateOEMPackageDlg gathers an archive path,
 * an optional firmware file and seven OEM text fields. On OK it copies them into members and calls
 * CreatePackage, closing only when that succeeds. CCreateUSBLoaderFileDlg has two modes chosen by
 * its constructor argument: zero writes the USB project file, nonzero converts a firmware file
 * into kUsbFirmwareFileName inside a chosen folder. BrowseForFolder tries an installable handler
 * before the native folder dialog, and RegisterUsbLoaderCommands wires the three commands with
 * their enable rules.
 */
#include "app/ui/UsbLoaderDialogs.h"

#include <strings.h>

#include <filesystem>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dirdlg.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "app/AppMessages.h"
#include "app/Globals.h"
#include "app/TarvoApp.h"
#include "app/project/UsbLoaderFiles.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/Commands.h"
#include "app/ui/MainFrame.h"
#include "online/OnlineMgr.h"
#include "outside/loader/ProgramLoader.h"
#include "platform/base/File.h"
#include "platform/base/StringTable.h"
#include "platform/ui/QvProgressDlg.h"
#include "platform/ui/WxString.h"
#include "plclib/Strivel.h"
#include "tags/TagList.h"

namespace fs = std::filesystem;

namespace {

std::function<std::string(const std::string&, const std::string&)>& FolderHandler()
{
    // One handler for the whole process; it stays empty until SetBrowseForFolderHandler assigns
    // one.
    static std::function<std::string(const std::string&, const std::string&)> handler;
    return handler;
}

std::string Trimmed(const std::string& text)
{
    // Only spaces and tabs are trimmed. For example, "  a b\t" becomes "a b", and an empty or
    // all-blank text gives an empty string.
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

/// The names of the folder's files with this ending, sorted.
std::vector<std::string> FileNamesEndingIn(const std::string& folder, const std::string& ending)
{
    std::vector<std::string> names;
    std::error_code error;
    // With the error_code overload, a missing or unreadable folder starts the iterator at its end.
    // The result is an empty list instead of an exception.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // Only regular files qualify, and the ending match is case-sensitive, so "A.ZIP" is not
        // listed for ".zip".
        if (entry.is_regular_file(error) && name.size() >= ending.size() && name.ends_with(ending))
            names.push_back(name);
    }
    // Byte-wise order: uppercase names come before lowercase ones.
    std::sort(names.begin(), names.end());
    return names;
}

std::string FolderWithSeparator(std::string folder)
{
    // Appends '/' unless the text is empty or already ends with one. "out" becomes "out/", while
    // "" stays empty.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// Returns the box's answer, which callers compare with IDYES.
int Say(const std::string& text, uint32_t type) { return theApp().AppMessageBox(text, type); }

// The OEM information controls: the seven labels, in the order of the edits.
constexpr int kOemLabelIds[kOemInfoFieldCount] = {1391, 1393, 1394, 1395, 1397, 1398, 1399};
// Index k here, in kOemLabelIds and in kOemInfoFields all describe the same row: the label and the
// edit beside it.
constexpr const char* kOemLabels[kOemInfoFieldCount] = {"Company Name", "Machine/Model",  "Message",
                                                        "CAUTION",      "Web Site:",      "Support Email:",
                                                        "Support Phone Number"};

}  // namespace

// ---------------------------------------------------------------- OEM package

CCreateOEMPackageDlg::CCreateOEMPackageDlg(wxWindow* parent)
    : IdDialog(parent, kDialogId, "Create OEM Package", wxDefaultPosition, wxSize(560, 560))
{
    // Positions are in pixels and fixed.
    new wxStaticText(this, wxID_ANY, "Save OEM Package File as:", wxPoint(12, 12));
    new wxComboBox(this, kIdArchiveName, wxEmptyString, wxPoint(12, 32), wxSize(420, -1));
    auto* archive = new wxButton(this, kIdBrowseArchive, "Browse", wxPoint(444, 30), wxSize(96, -1));
    archive->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowsePackageFile(); });

    auto* include = new wxCheckBox(this, kIdIncludeFirmware, "Include firmware Upgrade", wxPoint(12, 76));
    include->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnIncludeFirmwareCheck(); });
    new wxStaticBox(this, kIdFirmwareGroup, "", wxPoint(12, 96), wxSize(528, 64));
    new wxStaticText(this, kIdFirmwareLabel, "Firmware File Name", wxPoint(24, 110));
    new wxComboBox(this, kIdFirmwareName, wxEmptyString, wxPoint(24, 128), wxSize(400, -1));
    auto* firmware = new wxButton(this, kIdBrowseFirmware, "Browse", wxPoint(432, 126), wxSize(96, -1));
    firmware->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowseFirmware(); });

    auto* display =
        new wxCheckBox(this, kIdDisplayOemInfo, "Display following OEM information during Upgrade", wxPoint(12, 174));
    display->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnDisplayOemInfoCheck(); });
    // Seven rows, 34 pixels apart from y = 202, leave y at 440. The buttons then sit at 452 and
    // the client height is 492.
    int y = 202;
    for (size_t k = 0; k < kOemInfoFieldCount; ++k) {
        new wxStaticText(this, kOemLabelIds[k], kOemLabels[k], wxPoint(24, y + 4));
        new wxTextCtrl(this, kOemInfoFields[k].controlId, wxEmptyString, wxPoint(190, y), wxSize(350, -1));
        y += 34;
    }
    new wxButton(this, plat::IDOK, "OK", wxPoint(240, y + 12), wxSize(96, -1));
    new wxButton(this, plat::IDCANCEL, "Cancel", wxPoint(342, y + 12), wxSize(96, -1));
    auto* help = new wxButton(this, kIdHelp, "Help", wxPoint(444, y + 12), wxSize(96, -1));
    help->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnHelp(); });
    SetClientSize(552, y + 52);
}

wxComboBox* CCreateOEMPackageDlg::Combo(int id) const { return FindCtrl<wxComboBox>(id); }

bool CCreateOEMPackageDlg::OnInitDialog()
{
    // Runs the base first. Each OEM edit is then capped at its field's limit, and both optional
    // sections start disabled to match their unchecked boxes.
    const bool result = IdDialog::OnInitDialog();
    for (const OemInfoField& field : kOemInfoFields)
        if (auto* edit = FindCtrl<wxTextCtrl>(field.controlId))
            edit->SetMaxLength(static_cast<unsigned long>(field.limit));
    EnableFirmwareControls(false);
    EnableOemControls(false);
    if (GetParent() != nullptr)
        CentreOnParent();
    return result;
}

void CCreateOEMPackageDlg::EnableFirmwareControls(bool enable)
{
    // The label and the group box are greyed along with the inputs, so the whole section reads as
    // off.
    for (const int id : {kIdFirmwareName, kIdBrowseFirmware, kIdFirmwareLabel, kIdFirmwareGroup})
        EnableDlgItem(id, enable);
}

void CCreateOEMPackageDlg::EnableOemControls(bool enable)
{
    for (const int id : kOemLabelIds)
        EnableDlgItem(id, enable);
    for (const OemInfoField& field : kOemInfoFields)
        EnableDlgItem(field.controlId, enable);
}

void CCreateOEMPackageDlg::FillFirmwareNames(const std::string& folder)
{
    wxComboBox* combo = Combo(kIdFirmwareName);
    if (combo == nullptr)
        return;
    // Replaces the list with the folder's .hex_plc files; no entry is selected here.
    combo->Clear();
    for (const std::string& name : FileNamesEndingIn(folder, ".hex_plc"))
        combo->Append(plat::ui::ToWx(name));
}

void CCreateOEMPackageDlg::OnBrowseFirmware()
{
    plat::FileDialogRequest request;
    request.title = "Select Firmware File";
    request.initialFolder = g_strFirmwareFolder;
    request.initialName = "*.hex_plc";
    request.defaultExtension = "hex_plc";
    request.filter = "Firmware files(*.hex_plc)|*.hex_plc||";
    request.overwritePrompt = true;
    const plat::FileDialogResult chosen = plat::ShowFileDialog(request);
    if (!chosen.ok || chosen.paths.empty())
        return;
    // Remembers the chosen file's folder and lists its firmware files. If the exact name is not in
    // the list, for example "FW.HEX_PLC" against the case-sensitive listing, FindString gives
    // wxNOT_FOUND and the selection clears. SetValue still shows the name.
    const fs::path path(chosen.paths.front());
    m_strFirmwareFolder = path.parent_path().string();
    FillFirmwareNames(m_strFirmwareFolder);
    if (wxComboBox* combo = Combo(kIdFirmwareName)) {
        const wxString name = plat::ui::ToWx(path.filename().string());
        combo->SetSelection(combo->FindString(name, true));
        combo->SetValue(name);
    }
}

void CCreateOEMPackageDlg::OnIncludeFirmwareCheck()
{
    // Unchecking empties m_strFirmwareFolder. Checking restarts from g_strFirmwareFolder and
    // preselects the first name in sorted order, if there is one.
    if (IsDlgButtonChecked(kIdIncludeFirmware) == 0) {
        m_strFirmwareFolder.clear();
        EnableFirmwareControls(false);
        return;
    }
    EnableFirmwareControls(true);
    m_strFirmwareFolder = g_strFirmwareFolder;
    FillFirmwareNames(m_strFirmwareFolder);
    if (wxComboBox* combo = Combo(kIdFirmwareName); combo != nullptr && combo->GetCount() > 0)
        combo->SetSelection(0);
}

// Any nonzero check state enables the OEM fields.
void CCreateOEMPackageDlg::OnDisplayOemInfoCheck() { EnableOemControls(IsDlgButtonChecked(kIdDisplayOemInfo) != 0); }

void CCreateOEMPackageDlg::OnBrowsePackageFile()
{
    plat::FileDialogRequest request;
    request.save = true;
    request.title = "Save OEM Package File";
    // The suggested name is the project name without its extension plus "_OEM Package.zip".
    request.initialName = ProjectNameWithoutExtension() + "_OEM Package.zip";
    request.defaultExtension = "zip";
    request.filter = "Package Files(*.zip)|*.zip||";
    request.overwritePrompt = true;
    const plat::FileDialogResult chosen = plat::ShowFileDialog(request);
    if (!chosen.ok || chosen.paths.empty())
        return;
    const fs::path path(chosen.paths.front());
    // Keeps both the full path and its folder. The list then shows the chosen name first, followed
    // by the folder's other .zip files in sorted order. The chosen name is skipped in that second
    // pass, so it does not appear twice when it already exists.
    m_strArchivePath = path.string();
    m_strPackageFolder = path.parent_path().string();
    wxComboBox* combo = Combo(kIdArchiveName);
    if (combo == nullptr)
        return;
    const wxString name = plat::ui::ToWx(path.filename().string());
    combo->Clear();
    combo->Append(name);
    for (const std::string& other : FileNamesEndingIn(m_strPackageFolder, ".zip"))
        if (plat::ui::ToWx(other) != name)
            combo->Append(plat::ui::ToWx(other));
    combo->SetSelection(0);
    combo->SetValue(name);
}

void CCreateOEMPackageDlg::OnHelp() { CStrivel().DisplayContextSensitiveHelp(this, kHelpContextId); }

void CCreateOEMPackageDlg::FocusFirmwareFile()
{
    if (wxComboBox* combo = Combo(kIdFirmwareName))
        combo->SetFocus();
}

void CCreateOEMPackageDlg::OnOK()
{
    // The boxes' states and all texts are read whatever is checked. CreatePackage runs under a
    // busy cursor, and on failure the dialog stays open with the entries kept.
    m_bIncludeFirmware = IsDlgButtonChecked(kIdIncludeFirmware) != 0;
    m_bDisplayOemInfo = IsDlgButtonChecked(kIdDisplayOemInfo) != 0;
    m_strFirmwareFileName = GetDlgItemText(kIdFirmwareName);
    for (size_t k = 0; k < kOemInfoFieldCount; ++k)
        m_strOemInfo[k] = GetDlgItemText(kOemInfoFields[k].controlId);
    const wxBusyCursor wait;
    if (CreatePackage())
        EndDialog(plat::IDOK);
}

// ---------------------------------------------------------------- USB files

CCreateUSBLoaderFileDlg::CCreateUSBLoaderFileDlg(uint8_t firmwareFile, wxWindow* parent)
    : IdDialog(parent, kDialogId, "Create USB Project File"), m_bFirmwareFile(firmwareFile)
{
    new wxStaticText(this, kIdFileLabel, "Select File :", wxPoint(12, 12));
    new wxTextCtrl(this, kIdPath, wxEmptyString, wxPoint(12, 32), wxSize(420, -1));
    auto* browseFile = new wxButton(this, kIdBrowseFile, "Browse", wxPoint(444, 30), wxSize(96, -1));
    browseFile->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowseFile(); });
    // The file always holds the PLC project: the choices stay hidden.
    new wxCheckBox(this, kIdInclude, "Include", wxPoint(12, 32));
    new wxRadioButton(this, kIdPanelOnly, "Panel Project Only", wxPoint(100, 32), wxDefaultSize, wxRB_GROUP);
    new wxRadioButton(this, kIdPlcOnly, "PLC Project Only", wxPoint(240, 32));
    new wxRadioButton(this, kIdBoth, "Both Panel && PLC Projects", wxPoint(370, 32));

    new wxStaticBox(this, kIdFolderGroup, wxEmptyString, wxPoint(12, 66), wxSize(528, 70));
    new wxStaticText(this, wxID_ANY, "Select Folder :", wxPoint(24, 76));
    new wxTextCtrl(this, kIdFolder, wxEmptyString, wxPoint(24, 98), wxSize(400, -1));
    auto* browseFolder = new wxButton(this, kIdBrowseFolder, "Browse", wxPoint(432, 96), wxSize(96, -1));
    browseFolder->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowseFolder(); });

    new wxStaticText(this, kIdInformation, wxEmptyString, wxPoint(12, 154), wxSize(528, -1));
    new wxButton(this, plat::IDOK, "OK", wxPoint(140, 184), wxSize(196, -1));
    new wxButton(this, plat::IDCANCEL, "Cancel", wxPoint(342, 184), wxSize(96, -1));
    auto* help = new wxButton(this, kIdHelp, "Help", wxPoint(444, 184), wxSize(96, -1));
    help->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnHelp(); });
    SetClientSize(552, 222);
}

void CCreateUSBLoaderFileDlg::SetInformationLine(const std::string& text) { SetDlgItemText(kIdInformation, text); }

// Selects the whole text and scrolls to its end, so a long path shows its file name.
void CCreateUSBLoaderFileDlg::SelectAll(int id)
{
    if (auto* edit = FindCtrl<wxTextCtrl>(id)) {
        edit->SelectAll();
        edit->ShowPosition(edit->GetLastPosition());
    }
}

bool CCreateUSBLoaderFileDlg::OnInitDialog()
{
    const bool result = IdDialog::OnInitDialog();
    // Project mode's default path is the project folder joined directly to the default file name.
    // OnOK writes to m_strUsbProjectPath, which only this method and OnBrowseFile set; the text in
    // kIdPath is not read back.
    m_strUsbProjectPath = g_strProjectFolder + g_strDefaultUsbProjectFileName;
    // Both is checked even though the radio buttons are hidden.
    CheckDlgButton(kIdBoth, 1);
    SetDlgItemText(kIdPath, m_strUsbProjectPath);
    SetInformationLine(FormatString(plat::StringTable::Instance().Load(IDS_USB_FILE_WILL_BE_CREATED).c_str(),
                                    g_strDefaultUsbProjectFileName.c_str()));
    for (const int id : {kIdInclude, kIdPanelOnly, kIdPlcOnly, kIdBoth})
        ShowDlgItem(id, false);
    m_folderGroup.Attach(this, kIdFolderGroup);
    if (m_bFirmwareFile != 0) {
        SetTitle("Create USB Firmware File");
        SetDlgItemText(plat::IDOK, "Create USB Firmware File");
        SetDlgItemText(kIdFileLabel, "Select Firmware File :");
        // The firmware path is preset to whatever FindNewestFirmwareFile returns for
        // g_strFirmwareFolder, and the output folder to the project folder.
        SetDlgItemText(kIdPath, FindNewestFirmwareFile(g_strFirmwareFolder));
        SetDlgItemText(kIdFolder, g_strProjectFolder);
        SelectAll(kIdFolder);
        SetInformationLine("\"qvk_fw.mme\"  USB Firmware File will be created in selected folder.");
    }
    m_folderGroup.Expand(m_bFirmwareFile != 0);
    // In firmware mode the group frame itself is hidden after the group is expanded.
    if (m_bFirmwareFile != 0)
        ShowDlgItem(kIdFolderGroup, false);
    // Height is recomputed after the layout changes above, ending 14 pixels under OK.
    if (wxWindow* ok = GetDlgItem(plat::IDOK))
        SetClientSize(GetClientSize().GetWidth(), ok->GetRect().GetBottom() + 14);
    SelectAll(kIdPath);
    if (GetParent() != nullptr)
        CentreOnParent();
    return result;
}

void CCreateUSBLoaderFileDlg::OnBrowseFile()
{
    plat::FileDialogRequest request;
    if (m_bFirmwareFile != 0) {
        request.title = "Select PLC Firmware File";
        request.initialFolder = g_strFirmwareFolder;
        request.initialName = "*.hex_plc";
        request.defaultExtension = "hex_plc";
        request.filter = "PLC Firmware Files(*.hex_plc)|*.hex_plc||";
        const plat::FileDialogResult chosen = plat::ShowFileDialog(request);
        if (!chosen.ok || chosen.paths.empty())
            return;
        const wxBusyCursor wait;
        const std::string& path = chosen.paths.front();
        const std::string extension = fs::path(path).extension().string();
        // Accepts the extension in any letter case but also requires a readable firmware version.
        // When rejected, the path field keeps its old text.
        if (strcasecmp(extension.c_str(), ".hex_plc") != 0 || ReadFirmwareFileVersion(path).empty()) {
            (void)Say("Invalid PLC Firmware File!", plat::MB_ICONERROR);
            return;
        }
        SetDlgItemText(kIdPath, path);
        SelectAll(kIdPath);
        return;
    }
    request.save = true;
    request.title = "Create USB Project File";
    request.initialFolder = g_strProjectFolder;
    request.initialName = "*.plc";
    request.defaultExtension = "plc";
    request.filter = "USB Project Files(*.plc)|*.plc||";
    request.overwritePrompt = true;
    const plat::FileDialogResult chosen = plat::ShowFileDialog(request);
    if (!chosen.ok || chosen.paths.empty())
        return;
    const std::string& path = chosen.paths.front();
    const std::string name = fs::path(path).filename().string();
    // A nonzero result is the id of the message to show, and the earlier path stays in place.
    if (const uint32_t problem = ValidateUsbProjectFileName(name); problem != 0) {
        (void)theApp().AppMessageBoxFormat(problem, plat::MB_ICONERROR);
        return;
    }
    m_strUsbProjectPath = path;
    SetDlgItemText(kIdPath, path);
    SelectAll(kIdPath);
    SetInformationLine(
        FormatString(plat::StringTable::Instance().Load(IDS_USB_FILE_WILL_BE_CREATED).c_str(), name.c_str()));
}

void CCreateUSBLoaderFileDlg::OnBrowseFolder()
{
    // Browsing starts from the folder typed so far, trimmed. Cancelling returns empty and leaves
    // the field as it was.
    const std::string folder =
        BrowseForFolder("Select Folder to Store USB Firmware File.", Trimmed(GetDlgItemText(kIdFolder)), this);
    if (folder.empty())
        return;
    SetDlgItemText(kIdFolder, FolderWithSeparator(folder));
    SelectAll(kIdFolder);
}

void CCreateUSBLoaderFileDlg::OnHelp()
{
    // Each mode has its own help context.
    CStrivel().DisplayContextSensitiveHelp(this, m_bFirmwareFile != 0 ? 10015 : 10014);
}

// The qualified name reaches the free function, not this member, so the call does not recurse.
bool CCreateUSBLoaderFileDlg::RecordUsbProject(plat::ByteStream& file) { return ::RecordUsbProject(file); }

void CCreateUSBLoaderFileDlg::OnOK()
{
    // Firmware mode is handled entirely by CreateUsbFirmwareFile, which closes the dialog only on
    // success.
    if (m_bFirmwareFile != 0) {
        CreateUsbFirmwareFile();
        return;
    }
    const wxBusyCursor wait;
    std::error_code ignored;
    // An error while testing for the file counts as absent, so no prompt is shown. Any answer
    // other than Yes returns with the dialog still open.
    if (fs::exists(m_strUsbProjectPath, ignored) &&
        theApp().AppMessageBoxFormat(IDS_USB_PROJECT_EXISTS, plat::MB_YESNO | plat::MB_ICONQUESTION,
                                     m_strUsbProjectPath.c_str()) != plat::IDYES)
        return;
    bool created = false;
    {
        // The progress window is scoped so that it is closed before the result message appears.
        plat::ui::CQvProgressDlg progress(this, plat::StringTable::Instance().Load(IDS_CREATING_USB_PROJECT), true);
        // Recorded whole, then put in place: a failed run leaves an existing file as it was.
        plat::MemoryFile file;
        created = RecordUsbProject(file) && plat::AtomicReplace(m_strUsbProjectPath, file.Bytes());
        progress.Close();
    }
    if (created)
        (void)theApp().AppMessageBoxFormat(IDS_USB_PROJECT_CREATED, plat::MB_ICONINFORMATION,
                                           m_strUsbProjectPath.c_str());
    else
        (void)theApp().AppMessageBoxById(IDS_USB_UNABLE_TO_CREATE_PROJECT, plat::MB_ICONERROR);
    // Closes with IDOK whether or not the file was created, since the message box has already
    // reported the outcome.
    EndDialog(plat::IDOK);
}

void CCreateUSBLoaderFileDlg::CreateUsbFirmwareFile()
{
    const wxBusyCursor wait;
    // Checks run in this order: an existing regular file, a readable firmware version, a non-blank
    // folder, overwrite consent, then conversion. Each failure reports and keeps the dialog open.
    const std::string input = Trimmed(GetDlgItemText(kIdPath));
    std::error_code ignored;
    if (input.empty() || !fs::is_regular_file(input, ignored)) {
        (void)Say("Select valid PLC Firmware file.", plat::MB_ICONERROR);
        return;
    }
    if (ReadFirmwareFileVersion(input).empty()) {
        (void)Say("Invalid PLC Firmware File!\\Select valid Firmware file.", plat::MB_ICONERROR);
        return;
    }
    const std::string folder = Trimmed(GetDlgItemText(kIdFolder));
    if (folder.empty()) {
        (void)Say("Select folder to create USB Firmware File.", plat::MB_ICONERROR);
        return;
    }
    // A typed folder may lack its separator; the file still goes into it.
    const std::string output = FolderWithSeparator(folder) + kUsbFirmwareFileName;
    if (fs::exists(output, ignored) &&
        Say("USB Firmware File already exists in the selected folder!\nDo you want to overwrite existing file?",
            plat::MB_YESNO | plat::MB_ICONQUESTION) != plat::IDYES)
        return;
    // The conversion returns 0 on success; any other value is reported as a failure.
    if (ConvertSRecordToUsbFirmware(output, input) != 0) {
        (void)Say("Unable to Create USB Firmware File.", plat::MB_ICONERROR);
        return;
    }
    (void)Say(FormatString("Sucessfully Created USB Firmware File.\n%s", output.c_str()), plat::MB_ICONINFORMATION);
    EndDialog(plat::IDOK);
}

// ---------------------------------------------------------------- folder choice and commands

std::string BrowseForFolder(const std::string& title, const std::string& startFolder, wxWindow* parent)
{
    // An installed handler replaces the dialog entirely, and its answer is returned untrimmed.
    if (FolderHandler())
        return FolderHandler()(title, startFolder);
    wxDirDialog dialog(parent, plat::ui::ToWx(title), plat::ui::ToWx(startFolder), wxDD_DEFAULT_STYLE);
    if (dialog.ShowModal() != wxID_OK)
        return {};
    std::string chosen = plat::ui::FromWx(dialog.GetPath());
    // Trailing slashes are stripped, but a lone "/" is kept. "/data/x/" becomes "/data/x". A
    // cancel returns empty, which callers treat as no choice.
    while (chosen.size() > 1 && chosen.back() == '/')
        chosen.pop_back();
    return chosen;
}

void SetBrowseForFolderHandler(std::function<std::string(const std::string&, const std::string&)> handler)
{
    // Passing an empty function brings back the native dialog.
    FolderHandler() = std::move(handler);
}

void RegisterUsbLoaderCommands(CCommandRouter& router)
{
    // The OEM package command needs an open project and an offline connection.
    router.Register(
        ID_CREATE_OEM_PACKAGE, [](uint32_t) { CCreateOEMPackageDlg(GetMainFrame()).DoModal(); },
        [](CCmdUI& ui) { ui.Enable(g_bProjectOpen && !IsOnline()); });
    // Only the product whose PLCs read USB sticks offers the two files.
    const auto usbEnabled = [](CCmdUI& ui) {
        // Both USB commands also need the online manager to enable their own command id.
        ui.Enable(g_bProjectOpen && GetProgramLoader().GetPL() == 52 && OnlineManager().IsCommandEnabled(ui.id));
    };
    // The constructor argument picks the mode: 0 for the project file here, 1 for the firmware
    // file below.
    router.Register(
        ID_CREATE_USB_PROJECT_FILE, [](uint32_t) { CCreateUSBLoaderFileDlg(0, GetMainFrame()).DoModal(); },
        usbEnabled);
    router.Register(
        ID_CREATE_USB_FIRMWARE_FILE, [](uint32_t) { CCreateUSBLoaderFileDlg(1, GetMainFrame()).DoModal(); },
        usbEnabled);
}
