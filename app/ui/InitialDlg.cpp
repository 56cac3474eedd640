/*
 * Runs the start-up dialog that picks what the program opens: an existing or new project file on
 * disk, or a project read from the PLC, together with its panel, PLC kind, I/O base and drivers.
 * An action toggle sets m_nAction. Picking a name unpacks the single project file into a working
 * copy, asks the password of a protected project, loads its system attributes and fills the driver
 * lists. Start then checks versions, map files and I/O modules, saves the attributes and ends the
 * dialog. Many steps write globals such as g_nStartupAction, g_strProjectFolder, g_nIoBase and
 * g_cPlcKind, which are read after the dialog closes.
 */
#include "app/ui/InitialDlg.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include "app/AppMessages.h"
#include "app/AppStrings.h"
#include "app/ProjectFiles.h"
#include "app/Globals.h"
#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "app/project/ProjectAttributes.h"
#include "app/project/ProjectStrings.h"
#include "app/ui/MainFrame.h"
#include "app/sheets/ProtectionPage.h"
#include "app/ui/Commands.h"
#include "app/ui/ProjectDialogs.h"
#include "comm/CommInterface.h"
#include "comm/ui/CommDialogCommands.h"
#include "comm/ui/CommSelectionDlg.h"
#include "outside/ethernet/NubrixLibrary.h"
#include "outside/loader/ProgramLoader.h"
#include "outside/plcdriver/PlcDetailsList.h"
#include "outside/project/Harrowin.h"
#include "plclib/Strivel.h"
#include "platform/base/File.h"
#include "platform/base/Paths.h"
#include "platform/base/StringTable.h"
#include "platform/ui/WxString.h"
#include "plcconfig/LadSystemAttr.h"
#include "plcconfig/ui/RemoteIOModulesPage.h"
#include "screens/model/ScreenTagReading.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagsStrings.h"

namespace fs = std::filesystem;

// Set when the chosen project came from the PLC; MakeWorkingNames is passed it, and Start clears
// it.
bool CInitialDlg::g_bReadFromPlc = false;

namespace {

std::string InitialText(uint32_t id) { return plat::StringTable::Instance().Load(id); }

// Gives the time of day as 12-hour hours, minutes and seconds followed by a literal letter P; for
// example 15:07:09 gives "030709P". A failed format gives an empty string.
std::string InitialTimeText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32] = {};
    return std::strftime(text, sizeof text, "%I%M%SP", &local) > 0 ? std::string(text) : std::string();
}

// An empty folder counts as missing, and so does any file system error; no exception is thrown.
bool InitialFolderExists(const std::string& folder)
{
    std::error_code error;
    return !folder.empty() && fs::is_directory(folder, error);
}

// Adds a trailing slash because callers append file names directly; an error gives an empty
// string.
std::string CurrentFolder()
{
    std::error_code error;
    std::string folder = fs::current_path(error).string();
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

wxComboBox* ProjectList(const wxWindow& dialog)
{
    return dynamic_cast<wxComboBox*>(plat::ui::FindItem(dialog, CInitialDlg::kIdProjectList));
}

wxChoice* ChoiceOf(const wxWindow& dialog, int id) { return dynamic_cast<wxChoice*>(plat::ui::FindItem(dialog, id)); }

/// The first entry that begins with the text, ignoring case; -1 when none.
int FindEntryBeginning(const wxItemContainerImmutable& list, const std::string& text)
{
    // A prefix match through rfind at position 0; an empty text therefore matches the first entry
    // of a non-empty list.
    const std::string lower = app_text::Lower(text);
    for (unsigned i = 0; i < list.GetCount(); ++i)
        if (app_text::Lower(plat::ui::FromWx(list.GetString(i))).rfind(lower, 0) == 0)
            return static_cast<int>(i);
    return -1;
}

/// The project list shows the chosen name, on the first entry that begins with it.
wxComboBox* ShowChosenProjectName(const wxWindow& dialog, const std::string& name)
{
    wxComboBox* list = ProjectList(dialog);
    if (list == nullptr)
        return nullptr;
    const int entry = FindEntryBeginning(*list, name);
    if (entry >= 0)
        list->SetSelection(entry);
    // ChangeValue sets the text without an edit event, and the text shows the name even when no
    // entry matched.
    list->ChangeValue(plat::ui::ToWx(name));
    return list;
}

// Holds the prompt that AskProjectPassword calls. The default opens the protection password dialog
// in verify mode against the stored password and accepts only on OK. Because it is a
// function-local static, SetPasswordPrompt replaces it for the whole program.
CInitialDlg::PasswordPrompt& PasswordPromptSlot()
{
    static CInitialDlg::PasswordPrompt prompt = [](const std::string& stored) {
        CLadProtectionPasswordEntryDlg dialog(GetMainFrame());
        dialog.m_bVerifyMode = true;
        dialog.m_strPassword = stored;
        return dialog.DoModal() == plat::IDOK;
    };
    return prompt;
}

}  // namespace

void CInitialDlg::SetPasswordPrompt(PasswordPrompt prompt) { PasswordPromptSlot() = std::move(prompt); }

bool CInitialDlg::AskProjectPassword(const std::string& storedPassword)
{
    // A protected project whose password could not be deciphered (another
    // key) has none to compare with; an empty entry must not open it.
    if (storedPassword.empty())
        return false;
    // An empty prompt refuses every password.
    return PasswordPromptSlot() && PasswordPromptSlot()(storedPassword);
}

CInitialDlg::CInitialDlg(wxWindow* parent)
    : IdDialog(parent, static_cast<wxWindowID>(GetProgramLoader().GetInitialDlgID()), "Step 1: Project Information")
{
    // The time text is fixed for the dialog's life, so working names and the online path stay the
    // same across several choices.
    m_strTimeText = InitialTimeText();
    // Forgets the single file path of any earlier choice.
    theApp().m_strSingleFilePath.clear();
    BuildControls();
    BindHandlers();
}

void CInitialDlg::BuildControls()
{
    // The left column holds the product texts and the connection panel; the right column holds the
    // three numbered steps and the buttons.
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, 1664, GetProgramLoader().GetAppName()), 0, wxALL, 4);
    left->Add(new wxStaticText(this, kIdVersionText, wxEmptyString), 0, wxALL, 4);
    left->Add(new wxStaticText(this, kIdWebAddress, wxEmptyString), 0, wxALL, 4);
    left->Add(new wxStaticText(this, kIdPhone, wxEmptyString), 0, wxALL, 4);
    // Read From PLC goes over the connection chosen in this panel.
    CCommSelectionDlg* comm = CreateCommSelectionInFrame(*this, kIdCommFrame);
    // The connection panel sits in its own frame window, which is what the sizer places.
    left->Add(comm->GetParent(), 1, wxEXPAND | wxALL, 4);
    top->Add(left, 0, wxEXPAND | wxALL, 4);

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(this, kIdStep1, wxEmptyString), 0, wxALL, 4);
    auto* actions = new wxBoxSizer(wxHORIZONTAL);
    actions->Add(new wxToggleButton(this, kIdOpenNew, "Open / New Project", wxDefaultPosition, wxSize(200, 40)), 0,
                 wxALL, 4);
    actions->Add(new wxToggleButton(this, kIdReadFromPlc, "Read From PLC", wxDefaultPosition, wxSize(200, 40)), 0,
                 wxALL, 4);
    // Edit PLC Online is created but hidden, so only the other two actions can be picked.
    auto* online = new wxToggleButton(this, kIdEditOnline, "Edit PLC Online");
    actions->Add(online);
    online->Hide();
    right->Add(actions);
    right->Add(new wxStaticText(this, kIdStep2, wxEmptyString), 0, wxALL, 4);
    // Three columns: label, field, and a button (a spacer in the location row).
    auto* grid = new wxFlexGridSizer(3, 4, 6);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, kIdNameLabel, "Project Name :"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxComboBox(this, kIdProjectList, wxEmptyString, wxDefaultPosition, wxSize(300, -1), 0, nullptr,
                             wxCB_DROPDOWN | wxCB_SORT),
              1, wxEXPAND);
    grid->Add(new wxButton(this, kIdBrowse, "Browse..."));
    grid->Add(new wxStaticText(this, kIdLocationLabel, "Project Location :"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(this, kIdLocation, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY), 1,
              wxEXPAND);
    grid->AddSpacer(0);
    right->Add(grid, 0, wxEXPAND | wxALL, 4);
    right->Add(new wxStaticText(this, kIdStep3, wxEmptyString), 0, wxALL, 4);
    auto* ioRow = new wxBoxSizer(wxHORIZONTAL);
    ioRow->Add(new wxChoice(this, kIdIoBase, wxDefaultPosition, wxSize(160, -1)), 0, wxALL, 4);
    ioRow->Add(new wxButton(this, kIdConfigureIo, "Configure I/O"), 0, wxALL, 4);
    right->Add(ioRow);

    // The hidden controls keep state that Start and the start-up loop read.
    wxWindow* hidden[] = {
        new wxStaticText(this, kIdProjectGroup, "ENTER PROJECT INFORMATION"),
        new wxStaticText(this, kIdActionLabel, wxEmptyString),
        new wxRadioButton(this, kIdKindPlc, "PLC", wxDefaultPosition, wxDefaultSize, wxRB_GROUP),
        new wxRadioButton(this, kIdKindJr, "Jr PLC"),
        new wxRadioButton(this, kIdKindNano, "Nano PLC"),
        new wxRadioButton(this, kIdKindMicro, "Micro PLC"),
        new wxRadioButton(this, kIdKindGaldoroJr, "GaldoroJr"),
        new wxStaticText(this, kIdIoText, wxEmptyString),
        new wxStaticText(this, kIdIoBaseLabel, "Select PLC I/O Base : "),
        new wxChoice(this, kIdPanelType),
        new wxChoice(this, kIdPlc1Driver),
        new wxChoice(this, kIdPlc2Driver),
        new wxCheckBox(this, kIdSecondPlc, "PLC 2"),
        new wxTextCtrl(this, kIdPlc1MapFile, wxEmptyString),
        new wxTextCtrl(this, kIdPlc2MapFile, wxEmptyString),
    };
    for (wxWindow* window : hidden)
        window->Hide();

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kIdStart, "Click to Start Designing"), 0, wxALL, 4);
    buttons->Add(new wxButton(this, kIdClearSetup, "&Clear Setup"), 0, wxALL, 4);
    buttons->Add(new wxButton(this, kIdHelp, "&Help"), 0, wxALL, 4);
    buttons->Add(new wxButton(this, kIdExit, "E&xit"), 0, wxALL, 4);
    right->AddStretchSpacer();
    right->Add(buttons, 0, wxALIGN_RIGHT);
    top->Add(right, 1, wxEXPAND | wxALL, 4);
    SetSizerAndFit(top);
    // Tab goes to the connection after the project's name and location.
    if (wxWindow* location = FindWindow(kIdLocation))
        comm->GetParent()->MoveAfterInTabOrder(location);
}

void CInitialDlg::BindHandlers()
{
    // Binds a button only when its control exists, so an id without a control is skipped.
    auto onButton = [this](int id, void (CInitialDlg::*handler)()) {
        if (wxWindow* window = plat::ui::FindItem(*this, id))
            window->Bind(wxEVT_BUTTON, [this, handler](wxCommandEvent&) { (this->*handler)(); });
    };
    onButton(kIdBrowse, &CInitialDlg::OnBrowseProject);
    onButton(kIdConfigureIo, &CInitialDlg::OnConfigureIo);
    onButton(kIdStart, &CInitialDlg::OnStart);
    onButton(kIdClearSetup, &CInitialDlg::OnClearSetup);
    onButton(kIdExit, &CInitialDlg::OnExit);
    if (wxWindow* help = plat::ui::FindItem(*this, kIdHelp))
        help->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { CStrivel().DisplayContextSensitiveHelp(nullptr, 10001); });
    if (wxWindow* openNew = plat::ui::FindItem(*this, kIdOpenNew))
        openNew->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) { SelectOpenNewAction(); UpdateActionButtons(); });
    if (wxWindow* read = plat::ui::FindItem(*this, kIdReadFromPlc))
        read->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) {
            // Puts the toggles back to the action still in force before the read, which can take
            // long or fail; SelectReadAction then shows the outcome.
            UpdateActionButtons();
            SelectReadAction();
            UpdateActionButtons();
        });
    for (int id : {kIdKindPlc, kIdKindJr, kIdKindNano, kIdKindMicro, kIdKindGaldoroJr})
        if (wxWindow* kind = plat::ui::FindItem(*this, id))
            kind->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnPlcKindClicked(); });
    // A pick from the list and the closing of the drop-down share one handler; typed text only
    // updates the name and path.
    if (wxComboBox* list = ProjectList(*this)) {
        list->Bind(wxEVT_COMBOBOX_CLOSEUP, [this](wxCommandEvent&) { OnProjectListCloseUp(); });
        list->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnProjectListCloseUp(); });
        list->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnProjectNameEdited(); });
    }
    // Closing the window ends the dialog and posts the main window's close, as Exit does.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCloseWindow(); });
    // Enter acts as Start, unless a button has the focus and takes it itself.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        wxWindow* focus = FindFocus();
        const bool onButton = dynamic_cast<wxAnyButton*>(focus) != nullptr;
        if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !onButton) {
            OnOK();
            return;
        }
        event.Skip();
    });
}

// The file-format flag lives on the application, so other code sees the same value.
bool CInitialDlg::SingleFileFormat() const { return theApp().m_bSingleFileFormat; }

std::string CInitialDlg::GetOnlineProjectFileName() { return "ONLINE" + GetProgramLoader().ExtWithDot(true); }

bool CInitialDlg::OnInitDialog()
{
    IdDialog::OnInitDialog();
    // Each opening starts from defaults: drivers are removed, attributes are reset, flags are set,
    // and the project controls stay disabled until an action is picked.
    if (HasPlcDetailsList())
        GetPlcDetailsList().RemoveAllDrivers();
    AppProjectAttributes().ResetToDefaults();
    AppProjectAttributes().SetDefaultNames();
    m_bTwoPlcs = false;
    g_bWriteAnnotations = true;
    g_bDoNotSaveProject = false;
    ResetControls(false, false);
    m_bExiting = false;
    g_nPanelType = GetProgramLoader().GetDefaultPanelType();
    EnableDlgItem(kIdProjectList, false);
    EnableDlgItem(kIdBrowse, false);
    ClearProjectFields();
    m_nProjectKind = STARTUP_PROJECT_NONE;
    EnableDlgItem(kIdReadFromPlc, true);
    SetControlTexts();
    if (wxChoice* ioBase = ChoiceOf(*this, kIdIoBase)) {
        ioBase->Clear();
        // The client data of each entry is its index, 0 to 2; Start reads it back as g_nIoBase.
        const char* names[] = {"3 Modules", "5 Modules", "7 Modules"};
        for (int i = 0; i < 3; ++i)
            ioBase->Append(names[i], reinterpret_cast<void*>(static_cast<intptr_t>(i)));
    }
    // The name to preselect comes from the settings' LastProject. A project file name handed in
    // through g_strProjectFileName wins over it, moves its folder into g_strProjectFolder, and is
    // then cleared.
    std::string remembered = theApp().HasSettingsProfile() ? theApp().Profile().GetProfileString("", "LastProject", "")
                                                           : std::string();
    if (!g_strProjectFileName.empty()) {
        const plat::PathParts parts = plat::SplitPath(g_strProjectFileName);
        if (!parts.folder.empty())
            g_strProjectFolder = parts.folder;
        remembered = parts.baseName + parts.extension;
        g_strProjectFileName.clear();
    }
    // Open / New is preselected, which fills the list from the project folder before the
    // remembered name is looked up.
    SelectOpenNewAction();
    if (!remembered.empty())
        if (wxComboBox* list = ProjectList(*this)) {
            const int entry = FindEntryBeginning(*list, remembered);
            if (entry >= 0) {
                list->SetSelection(entry);
                // A matching remembered name is loaded at once, as if it had been picked by hand.
                OnProjectListCloseUp();
            }
        }
    return true;
}

void CInitialDlg::SetControlTexts()
{
    const CProgramLoader& loader = GetProgramLoader();
    SetTitle("Project Information");
    SetDlgItemText(kIdWebAddress, loader.GetCompanyURL());
    SetDlgItemText(kIdPhone, loader.GetCompanyPhone());
    // Only for this one loader value is the version shown without the old product key prefix.
    SetDlgItemText(kIdVersionText, loader.GetPL() == 52 ? loader.GetAppVersionDisplayStr()
                                                          : InitialText(IDS_OLD_PRODUCT_KEY_PREFIX) +
                                                                loader.GetAppVersionDisplayStr());
    SetDlgItemText(kIdOpenNew, "Open / New Project");
    SetDlgItemText(kIdReadFromPlc, "Read From PLC");
    SetDlgItemText(kIdEditOnline, "Edit PLC Online");
    SetDlgItemText(kIdStart, "Click to Start Designing");
    SetDlgItemText(kIdClearSetup, "Clear Setup");
    SetDlgItemText(kIdStep1, "Step 1: Select Action");
    SetDlgItemText(kIdStep2, "Step 2: Project Name");
    SetDlgItemText(kIdStep3, "Step 3: Select PLC I/O Base");
}

// ---- actions ----------------------------------------------------------------------------

void CInitialDlg::UpdateActionButtons()
{
    // The three toggles act as a radio group driven by m_nAction; Start becomes usable once any
    // action is chosen.
    CheckDlgButton(kIdOpenNew, m_nAction == PROJECT_MODE_ON_DISK ? 1 : 0);
    CheckDlgButton(kIdReadFromPlc, m_nAction == PROJECT_MODE_READING_FROM_PLC ? 1 : 0);
    CheckDlgButton(kIdEditOnline, m_nAction == PROJECT_MODE_ONLINE_EDIT ? 1 : 0);
    EnableDlgItem(kIdStart, m_nAction != PROJECT_MODE_NO_CHOICE);
}

std::string CInitialDlg::GetActionText() const
{
    switch (m_nAction) {
    case PROJECT_MODE_ON_DISK: return InitialText(IDS_ACTION_OFFLINE);
    case PROJECT_MODE_READING_FROM_PLC: return InitialText(IDS_ACTION_READ);
    case PROJECT_MODE_ONLINE_EDIT: return InitialText(IDS_ACTION_ONLINE);
    default: return InitialText(IDS_ACTION_NONE);
    }
}

void CInitialDlg::DrawSelectedAction(const std::string& text)
{
    SetDlgItemText(kIdActionLabel, InitialText(IDS_SELECTED_ACTION) + " " + text);
    UpdateActionButtons();
}

// Clears what the previous action set up: it discards the driver attribute copies of the component
// path, resets the controls, and draws the new action's label while m_nAction briefly holds it. It
// then restores m_nAction so the caller sets it after its own steps; only the global takes the new
// action here.
void CInitialDlg::SwitchAction(int32_t action)
{
    if (HasPlcDetailsList() && !m_strComponentPath.empty())
        GetPlcDetailsList().DiscardAttributeCopies(m_strComponentPath);
    ResetControls(false, false);
    const int32_t kept = m_nAction;
    m_nAction = action;
    DrawSelectedAction(GetActionText());
    m_nAction = kept;
    ClearProjectFields();
    g_nStartupAction = action;
}

void CInitialDlg::ResetAction()
{
    m_nAction = PROJECT_MODE_NO_CHOICE;
    m_nProjectKind = STARTUP_PROJECT_NONE;
    g_nStartupAction = PROJECT_MODE_NO_CHOICE;
    DrawSelectedAction(GetActionText());
    ResetControls(false, false);
}

void CInitialDlg::ResetControls(bool enable, bool keepLists)
{
    // Disabling without keepLists also empties the driver, panel and project lists; keepLists
    // matters only when disabling.
    if (!enable && !keepLists) {
        for (int id : {kIdPlc1Driver, kIdPlc2Driver, kIdPanelType})
            if (wxChoice* choice = ChoiceOf(*this, id))
                choice->Clear();
        if (wxComboBox* list = ProjectList(*this))
            list->Clear();
    }
    for (int id : {kIdProjectGroup, kIdBrowse, kIdLocationLabel, kIdLocation, kIdNameLabel, kIdProjectList})
        EnableDlgItem(id, enable);
    if (!enable)
        SetDlgItemText(kIdLocation, "");
    // EnablePlcKind also rechecks the radio button that matches g_cPlcKind.
    EnablePlcKind(enable);
    for (int id : {kIdPlc1Driver, kIdPlc1MapFile, kIdSecondPlc, kIdPlc2Driver, kIdPlc2MapFile, kIdPanelType})
        EnableDlgItem(id, enable);
    if (!enable) {
        CheckDlgButton(kIdSecondPlc, 0);
        SetDlgItemText(kIdPlc2MapFile, "");
    }
}

void CInitialDlg::ClearProjectFields()
{
    m_bTwoPlcs = false;
    m_strFolder.clear();
    m_strFileName.clear();
    m_strFilePath.clear();
    m_strChosenFolder.clear();
    m_strChosenFileName.clear();
    m_strComponentPath.clear();
    m_strPlc1Name.clear();
    m_strPlc1Choice.clear();
    m_strPlc2Name.clear();
    m_strPlc2Choice.clear();
}

void CInitialDlg::SelectOpenNewAction()
{
    // Does nothing when already on disk. Otherwise it falls back to the current folder if the
    // remembered one is gone, enables the project controls and lists the folder's project files.
    if (m_nAction == PROJECT_MODE_ON_DISK)
        return;
    if (m_nAction == PROJECT_MODE_READING_FROM_PLC || m_nAction == PROJECT_MODE_ONLINE_EDIT)
        SwitchAction(PROJECT_MODE_ON_DISK);
    if (!InitialFolderExists(g_strProjectFolder))
        g_strProjectFolder = CurrentFolder();
    for (int id : {kIdProjectGroup, kIdLocationLabel, kIdNameLabel, kIdProjectList, kIdBrowse, kIdClearSetup})
        EnableDlgItem(id, true);
    m_strFolder = g_strProjectFolder;
    SetDlgItemText(kIdLocation, m_strFolder);
    FillProjectList(m_strFolder);
    m_nAction = PROJECT_MODE_ON_DISK;
    g_nStartupAction = PROJECT_MODE_ON_DISK;
    DrawSelectedAction(GetActionText());
}

void CInitialDlg::SelectReadAction()
{
    // The read always uses the single file format.
    theApp().m_bSingleFileFormat = true;
    // SwitchAction runs only when another action was active, to clear what that action set up.
    if (m_nAction != PROJECT_MODE_NO_CHOICE && m_nAction != PROJECT_MODE_READING_FROM_PLC)
        SwitchAction(PROJECT_MODE_READING_FROM_PLC);
    if (!InitialFolderExists(g_strProjectFolder))
        g_strProjectFolder = CurrentFolder();
    m_nAction = PROJECT_MODE_READING_FROM_PLC;
    g_nStartupAction = PROJECT_MODE_READING_FROM_PLC;
    UpdateActionButtons();
    // Reads into a time-stamped ONLINE base path and loads the project's information; any failure
    // returns the dialog to no action.
    if (!ReadProjectFromPlc(GetOnlineBasePath()) || !LoadProjectInfo(m_strComponentPath, false)) {
        ResetAction();
        return;
    }
    // The read project stands in the dialog as an opened project on disk.
    m_nAction = PROJECT_MODE_ON_DISK;
    g_nStartupAction = PROJECT_MODE_ON_DISK;
    DrawSelectedAction(GetActionText());
    EnableDlgItem(kIdProjectList, true);
    EnableDlgItem(kIdBrowse, true);
    FillProjectList(m_strChosenFolder);
    AppProjectAttributes().ClearConversionByte();
    SetDlgItemText(kIdLocation, m_strChosenFolder);
    if (wxComboBox* list = ShowChosenProjectName(*this, m_strChosenFileName))
        list->SetFocus();
    g_bReadFromPlc = true;
    m_strWorkBaseName = m_strChosenFileName;
    m_strWorkFolder = g_strTempFolder;
    m_strFilePath = m_strChosenFolder + m_strChosenFileName;
    m_strFolder = m_strChosenFolder;
}

// For example, folder "/p/" and time text "030709P" give "/p/ONLINE030709P".
std::string CInitialDlg::GetOnlineBasePath() const { return g_strProjectFolder + "ONLINE" + m_strTimeText; }

bool CInitialDlg::PrepareNubrixForDevice()
{
    // Only the Nubrix communication mode needs preparing; every other mode passes at once.
    g_bNubrixDevice = g_nComMode == COM_MODE_NUBRIX ? 1 : 0;
    if (g_bNubrixDevice == 0)
        return true;
    if (!CNubrixLibrary::Instance().IsLoaded()) {
        theApp().AppMessageBox("Ethernet has not been configured yet.  Please configure it.", plat::MB_ICONINFORMATION);
        // With the library not loaded, the outcome of launching the Ethernet setup decides whether
        // the read goes on.
        return CTagDialogUtilities::LaunchEthernetObject(3, CTagDialogUtilities::GetTempConfigFilePath());
    }
    // A failed load of the configuration file is reported but still lets the read go on.
    if (!CTagDialogUtilities::InitNubrixFromConfigFile(false))
        theApp().AppMessageBox("Initialization of configuration file data failed.", plat::MB_ICONINFORMATION);
    return true;
}

bool CInitialDlg::ReadProjectFromPlc(const std::string& basePath)
{
    if (!PrepareNubrixForDevice())
        return false;
    CReadProjectResult read;
    if (!RunReadProjectFromPlc(this, basePath, read))
        return false;
    // singlePath is the single project file the read is packed into; componentPath is where the
    // component files were written.
    const std::string singlePath = read.folder + read.projectName;
    // A PLC keeps no project attributes record: the empty main file stands
    // for the defaults, so that the read project opens as itself and not as
    // a new project written over the files just read.
    plat::PathParts main = plat::SplitPath(read.componentPath);
    main.extension = GetProgramLoader().ExtWithDot(false);
    const std::string mainFile = plat::JoinPath(main);
    std::error_code error;
    // The empty main file is written only when none exists, so an attributes file that is already
    // there is kept.
    if (!fs::exists(mainFile, error) && !plat::AtomicReplace(mainFile, std::span<const uint8_t>())) {
        theApp().AppMessageBox("The project read from the PLC could not be written to " + mainFile + ".",
                               plat::MB_ICONSTOP);
        return false;
    }
    theApp().m_strSingleFilePath = singlePath;
    if (SingleFileFormat()) {
        if (!CHarrowin::CreateSingleFormatFile(read.componentPath, singlePath))
            return false;
        // The working copy of the choice before; never the files just read.
        if (!m_strWorkPath.empty() && GetProjectFileName(m_strWorkPath, PFK_TAG_DATABASE) !=
                                          GetProjectFileName(read.componentPath, PFK_TAG_DATABASE))
            CHarrowin::RemoveSingleFileFornmatTempFiles(m_strWorkPath);
    }
    // From here the component path names the single file and the work path names the unpacked
    // files; g_strProjectPath follows the work path.
    m_strComponentPath = singlePath;
    m_strChosenFolder = read.folder;
    m_strWorkPath = read.componentPath;
    m_strChosenFileName = m_strFileName = read.projectName;
    g_strProjectPath = m_strWorkPath;
    return true;
}

void CInitialDlg::OnOK()
{
    // Exit also ends the dialog with OK, so once exiting has begun, Enter or OK no longer starts.
    if (!m_bExiting)
        OnStart();
}

void CInitialDlg::OnStart()
{
    // g_nPanelType is reset to 0 before the checks, and the loader is switched to that value
    // further on.
    g_nPanelType = 0;
    if (m_nAction == PROJECT_MODE_NO_CHOICE)
        return;
    wxBusyCursor wait;
    if (m_nAction == PROJECT_MODE_ON_DISK) {
        if (!ValidateProjectName())
            return;
        // In the single file format the names switch to the working copy, so the checks and the
        // attribute save below act on the unpacked files.
        if (SingleFileFormat()) {
            m_strChosenFileName = m_strWorkBaseName;
            m_strComponentPath = m_strWorkPath;
            m_strChosenFolder = m_strWorkFolder;
        }
        if (!CheckMapFiles())
            return;
        // A new project gets fresh driver attribute files. An existing one is checked in order for
        // outdated I/O modules, screens too large for a small panel, and a dropped second PLC; any
        // of these can stop the start.
        if (m_nProjectKind == STARTUP_PROJECT_NEW) {
            if (HasPlcDetailsList())
                GetPlcDetailsList().DiscardAttributeCopies(m_strComponentPath);
            CreateDriverAttributeFiles();
        } else if (CheckIoModulePositions()) {
            // On a refusal the component path goes back to the chosen file, so IsChoiceApplied
            // still sees the choice as applied.
            m_strComponentPath = m_strFilePath;
            return;
        } else if (IsSmallPanelChosen() && ReportScreenOutsideSmallResolution(m_strComponentPath)) {
            // A screen drawn for a larger panel keeps the old model.
            return;
        } else if (m_bTwoPlcs && IsDlgButtonChecked(kIdSecondPlc) == 0) {
            // Unchecking PLC 2 on a two-PLC project removes the second driver, but only after the
            // user confirms.
            if (theApp().AppMessageBoxById(IDS_DESELECT_SECOND_PLC, plat::MB_YESNO | plat::MB_ICONQUESTION) !=
                plat::IDYES)
                return;
            GetPlcDetailsList().RemoveDriver(2);
        }
    }
    GetProgramLoader().ChangeProgLoaderType(g_nPanelType);
    // A typed location becomes the project folder with a trailing slash; online editing keeps the
    // folder as it is.
    const std::string location = app_text::Trim(GetDlgItemText(kIdLocation));
    if (m_nAction != PROJECT_MODE_ONLINE_EDIT && !location.empty())
        g_strProjectFolder = location.back() == '/' ? location : location + "/";
    // Existing projects are compared with this software: newer ones are refused, and older ones
    // open only after the backup dialog is accepted.
    if (m_nProjectKind != STARTUP_PROJECT_NEW) {
        switch (CheckProjectVersion(ProjectSystemAttributes())) {
        case ProjectVersionCheck::Newer:
            theApp().AppMessageBox("The selected project was created with newer version of the software.\n"
                                   "Please upgrade the software to open the selected project");
            m_strComponentPath = m_strFilePath;
            return;
        case ProjectVersionCheck::Older: {
            CProjectBackupDlg backup(this);
            backup.m_strSourcePath = m_strFilePath;
            if (backup.DoModal() != plat::IDOK) {
                m_strComponentPath = m_strFilePath;
                return;
            }
            break;
        }
        case ProjectVersionCheck::Same: break;
        }
    }
    // The I/O base is the client data of the chosen entry; with no selection it is 0.
    if (wxChoice* ioBase = ChoiceOf(*this, kIdIoBase); ioBase != nullptr && ioBase->GetSelection() >= 0)
        g_nIoBase = static_cast<int32_t>(reinterpret_cast<intptr_t>(ioBase->GetClientData(
            static_cast<unsigned>(ioBase->GetSelection()))));
    else
        g_nIoBase = 0;
    ProjectSystemAttributes().m_nBaseSizeIndex = g_nIoBase;
    // The attributes, base index included, are saved to the component path before the dialog ends.
    ProjectSystemAttributes().SaveFile(m_strComponentPath);
    theApp().m_bSingleFileFormat = true;
    g_bReadFromPlc = false;
    EndDialog(plat::IDOK);
}

void CInitialDlg::OnClearSetup()
{
    // Only the on-disk and read actions have a setup to clear. Clearing drops all drivers,
    // disables and empties the controls, and returns to no action.
    if (m_nAction != PROJECT_MODE_ON_DISK && m_nAction != PROJECT_MODE_READING_FROM_PLC)
        return;
    if (HasPlcDetailsList())
        GetPlcDetailsList().RemoveAllDrivers();
    ResetControls(false, false);
    ClearProjectFields();
    m_nAction = PROJECT_MODE_NO_CHOICE;
    m_nProjectKind = STARTUP_PROJECT_NONE;
    g_nStartupAction = PROJECT_MODE_NO_CHOICE;
    DrawSelectedAction(GetActionText());
}

void CInitialDlg::OnExit()
{
    // Exiting is marked first, so an Enter that arrives meanwhile does not start. The driver
    // copies and the unpacked working files are then discarded before the program closes.
    m_bExiting = true;
    EndDialog(plat::IDOK);
    m_nAction = PROJECT_MODE_NO_CHOICE;
    g_nStartupAction = PROJECT_MODE_NO_CHOICE;
    if (HasPlcDetailsList() && !m_strComponentPath.empty())
        GetPlcDetailsList().DiscardAttributeCopies(m_strComponentPath);
    if (SingleFileFormat() && !m_strWorkPath.empty())
        CHarrowin::RemoveSingleFileFornmatTempFiles(m_strWorkPath);
    theApp().m_bSingleFileFormat = false;
    // Leaving at the start is no failure: the settings are saved and the
    // program closes through its ordinary close.
    theApp().SaveSettings();
    theApp().WindowHooks().PostCloseMainWindow();
}

void CInitialDlg::OnCloseWindow()
{
    m_bExiting = true;
    EndDialog(plat::IDOK);
    m_nAction = PROJECT_MODE_NO_CHOICE;
    g_nStartupAction = PROJECT_MODE_NO_CHOICE;
    theApp().SaveSettings();
    theApp().WindowHooks().PostCloseMainWindow();
}

// ---- the project choice -------------------------------------------------------------------

void CInitialDlg::FillProjectList(const std::string& folder)
{
    wxComboBox* list = ProjectList(*this);
    if (list == nullptr)
        return;
    // Emptying the list empties its text, which is no edit of the name.
    const std::string name = m_strFileName;
    const std::string path = m_strFilePath;
    list->Clear();
    m_strFileName = name;
    m_strFilePath = path;
    // Lists only regular files that end in the project extension, in any case. A folder that
    // cannot be read leaves the list empty, and an entry whose type cannot be read is skipped.
    const std::string extension = app_text::Lower(GetProgramLoader().ExtWithDot(true));
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code entryError;
        const std::string name = it->path().filename().string();
        if (it->is_regular_file(entryError) && app_text::EndsWithNoCase(name, extension))
            list->Append(plat::ui::ToWx(name));
    }
}

void CInitialDlg::OnProjectNameEdited()
{
    // Typing keeps the name and path in step without loading anything; loading waits for a pick or
    // for Start.
    m_strFileName = app_text::Trim(GetDlgItemText(kIdProjectList));
    m_strFilePath = m_strFolder + m_strFileName;
}

void CInitialDlg::OnProjectListCloseUp()
{
    wxComboBox* list = ProjectList(*this);
    if (list == nullptr || list->GetSelection() < 0)
        return;
    const std::string selected = plat::ui::FromWx(list->GetString(static_cast<unsigned>(list->GetSelection())));
    // The selected entry's text replaces whatever had been typed.
    list->ChangeValue(plat::ui::ToWx(selected));
    // The working base name of the pick is the name without its extension, then the dialog's time
    // text, then ExtWithDot(false); for example "Line.x" with "030709P" gives "Line030709P" plus
    // that extension. If it differs from the current working name, the unpacked files of the
    // earlier choice are removed.
    const std::string workBase =
        selected.substr(0, selected.rfind('.')) + m_strTimeText + GetProgramLoader().ExtWithDot(false);
    if (!app_text::EqualNoCase(workBase, m_strWorkBaseName) && SingleFileFormat() && !m_strWorkPath.empty())
        CHarrowin::RemoveSingleFileFornmatTempFiles(m_strWorkPath);
    // Validation also loads the pick when it is not yet the applied choice.
    ValidateProjectName();
}

void CInitialDlg::AddProjectExtension(std::string& name)
{
    const std::string extension = GetProgramLoader().ExtWithDot(true);
    // For example "Line" gets the extension appended, while a name already ending in it, in any
    // case, is kept; the single file format is set either way.
    if (!app_text::EndsWithNoCase(name, extension))
        name += extension;
    theApp().m_bSingleFileFormat = true;
}

bool CInitialDlg::ValidateProjectName()
{
    // Returns true only when the typed name is already the applied choice. Otherwise, once the
    // name checks pass, it unpacks an existing file and applies the choice, then returns false so
    // Start stops and the user sees the loaded project first.
    m_strFileName = app_text::Trim(GetDlgItemText(kIdProjectList));
    auto focusList = [this] {
        if (wxWindow* list = plat::ui::FindItem(*this, kIdProjectList))
            list->SetFocus();
    };
    if (m_strFileName.empty()) {
        theApp().AppMessageBoxById(IDS_PROJECT_NAME_EMPTY, plat::MB_ICONINFORMATION);
        focusList();
        return false;
    }
    if (!IsValidProjectName(m_strFileName)) {
        focusList();
        theApp().AppMessageBoxById(IDS_PROJECT_NAME_INVALID, plat::MB_ICONINFORMATION);
        return false;
    }
    auto prepare = [this] {
        AddProjectExtension(m_strFileName);
        MakeWorkingNames(g_bReadFromPlc);
        m_strFilePath = m_strFolder + m_strFileName;
    };
    prepare();
    // A full path longer than 255 characters is reported as an invalid name.
    if (m_strFilePath.size() > 255) {
        focusList();
        theApp().AppMessageBoxById(IDS_PROJECT_NAME_INVALID, plat::MB_ICONINFORMATION);
        return false;
    }
    if (IsChoiceApplied())
        return true;
    std::error_code error;
    const bool exists = fs::is_regular_file(m_strFilePath, error);
    // An existing file is unpacked into the working files before it is applied; a new name has
    // nothing to unpack.
    if (exists && SingleFileFormat() &&
        !CHarrowin::CreateProjectFilesFromSingleFileFormat(m_strFilePath, m_strWorkPath)) {
        focusList();
        return false;
    }
    focusList();
    // A failed apply drops both the action and the fields, so the user picks again.
    if (!ApplyProjectChoice()) {
        ResetAction();
        ClearProjectFields();
    }
    return false;
}

bool CInitialDlg::IsChoiceApplied() const
{
    // The working copy stands for the single project file it was unpacked from.
    if (app_text::EqualNoCase(m_strFilePath, m_strComponentPath))
        return true;
    // In the single file format the choice also counts as applied when the component path is the
    // working copy and the typed path is the single file that copy came from.
    return SingleFileFormat() && !m_strComponentPath.empty() && app_text::EqualNoCase(m_strWorkPath, m_strComponentPath) &&
           app_text::EqualNoCase(m_strFilePath, theApp().m_strSingleFilePath);
}

bool CInitialDlg::ApplyProjectChoice()
{
    if (IsChoiceApplied())
        return true;
    if (!LoadProjectChoice(m_strFilePath)) {
        if (auto* list = ProjectList(*this))
            list->SelectAll();
        return false;
    }
    // On success the folder and name become the choice. In the single file format the component
    // path is the working copy. The list is then refilled with the name shown, and the focus moves
    // to Start.
    m_strChosenFolder = m_strFolder;
    m_strChosenFileName = m_strFileName;
    m_strComponentPath = SingleFileFormat() ? m_strWorkPath : m_strFilePath;
    theApp().m_strSingleFilePath = m_strFilePath;
    FillProjectList(m_strFolder);
    SetDlgItemText(kIdLocation, m_strFolder);
    ShowChosenProjectName(*this, m_strFileName);
    if (wxWindow* start = plat::ui::FindItem(*this, kIdStart))
        start->SetFocus();
    return true;
}

bool CInitialDlg::LoadProjectChoice(const std::string& path)
{
    wxBusyCursor wait;
    std::error_code error;
    const bool exists = fs::is_regular_file(path, error);
    if (!exists) {
        // A path with no file means a new project. The user is asked to confirm only when a
        // project kind is already set, as after an earlier choice.
        if (m_nProjectKind != STARTUP_PROJECT_NONE) {
            if (theApp().AppMessageBoxById(IDS_CREATE_NEW_PROJECT_QUESTION, plat::MB_YESNO | plat::MB_ICONQUESTION) !=
                plat::IDYES)
                return false;
        }
        // Either way the driver copies of the previous component path are discarded before
        // loading.
        if (HasPlcDetailsList() && !m_strComponentPath.empty())
            GetPlcDetailsList().DiscardAttributeCopies(m_strComponentPath);
        return LoadProjectInfo(path, true);
    }
    if (HasPlcDetailsList() && !m_strComponentPath.empty())
        GetPlcDetailsList().DiscardAttributeCopies(m_strComponentPath);
    return LoadProjectInfo(path, false);
}

// Attributes are read from the unpacked working files in the single file format, and from the
// chosen file itself otherwise.
std::string CInitialDlg::GetProjectInfoPath() const { return SingleFileFormat() ? m_strWorkPath : m_strFilePath; }

bool CInitialDlg::IsProjectProtected(const std::string& componentPath, std::string& password) const
{
    return ::IsProjectProtected(componentPath, password);
}

bool CInitialDlg::LoadProjectInfo(const std::string& path, bool isNew)
{
    (void)path;
    // For an existing project this asks the password of a protected one, then loads the system
    // attributes. The loaded I/O base and the current PLC kind are saved as the values
    // RestorePlcKind goes back to. After that it fills the panel and driver lists and records
    // whether the project is new.
    const std::string infoPath = GetProjectInfoPath();
    std::string password;
    // A protected project is never opened without its password. Transferring
    // it to the PLC unopened waits for the transfer job.
    if (!isNew && IsProjectProtected(infoPath, password) &&
        !AskProjectPassword(password)) {
        // After a read from the PLC the files are already saved, so the user is told why the
        // project does not open, and the component path is cleared.
        if (m_nAction == PROJECT_MODE_READING_FROM_PLC) {
            m_strComponentPath.clear();
            theApp().AppMessageBox("The project has been saved in the name specified.\n"
                                   "In order to open/view/modify it, the correct password must be provided.",
                                   plat::MB_ICONINFORMATION);
        }
        return false;
    }
    CLadSystemAttr& system = ProjectSystemAttributes();
    // A new project keeps these defaults.
    system.ResetToDefaults();
    if (!isNew) {
        system.LoadFile(infoPath);
        m_nSavedIoBase = g_nIoBase = system.m_nBaseSizeIndex;
        m_cSavedPlcKind = g_cPlcKind;
    }
    if (!SetupPanelAndDrivers(isNew)) {
        ResetControls(false, false);
        return false;
    }
    EnableDlgItem(kIdProjectGroup, true);
    m_nProjectKind = isNew ? STARTUP_PROJECT_NEW : STARTUP_PROJECT_EXISTING;
    EnablePlcKind(true);
    // PLC 2 is disabled when IsGlimmarLite holds for the panel type.
    EnableDlgItem(kIdSecondPlc, !GetProgramLoader().IsGlimmarLite(g_nPanelType));
    // Predefined tags are asked about only for a new project, based on port 1's driver.
    AskPredefinedTags(1);
    EnableDlgItem(kIdPlc1Driver, false);
    return true;
}

void CInitialDlg::OnBrowseProject()
{
    const CProgramLoader& loader = GetProgramLoader();
    const std::string pattern = "*" + loader.ExtWithDot(true);
    plat::FileDialogRequest request;
    request.title = "Open Project";
    request.initialFolder = GetDlgItemText(kIdLocation);
    request.defaultExtension = loader.Ext(true);
    request.initialName = pattern;
    request.overwritePrompt = true;
    request.filter = FormatString("%s Projects (%s)", loader.GetAppName().c_str(), pattern.c_str()) + "|" + pattern +
                     "||";
    const plat::FileDialogResult result = plat::ShowFileDialog(request);
    if (!result.ok || result.paths.empty())
        return;
    const std::string chosen = result.paths.front();
    // A file picked through the dialog must carry the project extension. If it exists it is
    // unpacked, and it is then applied as a pick from the list would be; its folder becomes the
    // dialog's folder.
    if (!app_text::EndsWithNoCase(chosen, loader.ExtWithDot(true))) {
        theApp().AppMessageBoxFormat(IDS_INVALID_PROJECT_FILE, plat::MB_ICONERROR, pattern.c_str());
        return;
    }
    theApp().m_bSingleFileFormat = true;
    m_strFilePath = chosen;
    const plat::PathParts parts = plat::SplitPath(chosen);
    m_strFileName = parts.baseName + parts.extension;
    MakeWorkingNames(g_bReadFromPlc);
    std::error_code error;
    // A failed unpack leaves the earlier choice as it was.
    if (fs::is_regular_file(chosen, error) && !CHarrowin::CreateProjectFilesFromSingleFileFormat(chosen, m_strWorkPath))
        return;
    m_strFolder = app_text::Trim(parts.folder);
    if (!ApplyProjectChoice()) {
        ResetAction();
        ClearProjectFields();
    }
}

// ---- PLC kind, I/O base and drivers ----------------------------------------------------------

bool CInitialDlg::IsSmallPanelChosen()
{
    wxChoice* panels = ChoiceOf(*this, kIdPanelType);
    const int chosen = panels != nullptr ? panels->GetSelection() : wxNOT_FOUND;
    // A panel with a nonzero resolution counts as small; with no selection, none does.
    return chosen != wxNOT_FOUND && GetPanel().GetPanelResolution(static_cast<uint32_t>(chosen)) != 0;
}

bool CInitialDlg::SetupPanelAndDrivers(bool isNew)
{
    // Fills the panel list, selects g_nPanelType as its index, switches the loader to it and fills
    // the first driver list. A new project loads the loader's default manufacturer and model
    // driver, falling back to the first listed name. An existing project loads its drivers from
    // the project, and each driver's name must be found in its list.
    if (wxChoice* panels = ChoiceOf(*this, kIdPanelType)) {
        panels->Clear();
        for (uint32_t i = 0; i < GetPanel().GetPanelCount(); ++i)
            panels->Append(plat::ui::ToWx(GetPanel().GetPanelName(i)));
        panels->SetSelection(static_cast<int>(g_nPanelType));
    }
    GetProgramLoader().ChangeProgLoaderType(g_nPanelType);
    std::vector<std::string> names;
    if (!CTagDialogUtilities::FillPlcDriverCombo(names, 1, CSupportedDriverList{}))
        return false;
    wxChoice* port1 = ChoiceOf(*this, kIdPlc1Driver);
    wxChoice* port2 = ChoiceOf(*this, kIdPlc2Driver);
    if (port1 != nullptr) {
        port1->Clear();
        for (const std::string& name : names)
            port1->Append(plat::ui::ToWx(name));
    }
    CPlcDetailsList& drivers = GetPlcDetailsList();
    // The drivers of an earlier choice are dropped before loading.
    drivers.RemoveAllDrivers();
    if (isNew) {
        std::unique_ptr<CPlcDriverLibrary> module;
        CPlcDetailsRecord details;
        const CProgramLoader& loader = GetProgramLoader();
        bool found = drivers.LoadDriverByCode(static_cast<uint8_t>(loader.GetDefaultPLCManufactureCode()),
                                              static_cast<uint8_t>(loader.GetDefaultPLCModelCode()), module, details);
        if (!found && !names.empty())
            found = drivers.LoadDriverByName(names.front(), module, details);
        if (!found)
            return false;
        drivers.AddDriver(std::make_unique<CPlcDetails>(1, details, std::move(module)));
        // The loaded driver's name must begin a list entry; otherwise it cannot be shown and setup
        // fails.
        const int entry = port1 != nullptr ? FindEntryBeginning(*port1, drivers.GetPlcName(1)) : -1;
        if (entry < 0) {
            EnableDlgItem(kIdPlc1Driver, false);
            return false;
        }
        port1->SetSelection(entry);
        EnableDlgItem(kIdPlc1Driver, true);
        // The map file field is usable only when IsMfgCode22 holds for that port.
        EnableDlgItem(kIdPlc1MapFile, drivers.IsMfgCode22(1));
        EnableDlgItem(kIdPlc2Driver, false);
        EnableDlgItem(kIdPlc2MapFile, false);
        if (port2 != nullptr)
            port2->Clear();
        m_strPlc1Name = m_strPlc1Choice = drivers.GetPlcName(1);
        return true;
    }
    if (!drivers.LoadDriversFromProject(GetProjectInfoPath())) {
        EnableDlgItem(kIdPlc1Driver, false);
        EnableDlgItem(kIdPlc2Driver, false);
        return false;
    }
    m_strPlc1Name = m_strPlc1Choice = drivers.GetPlcName(1);
    // A project with exactly two drivers is a two-PLC project, which checks PLC 2.
    m_bTwoPlcs = drivers.GetCount() == 2;
    m_strPlc2Name = m_strPlc2Choice = m_bTwoPlcs ? drivers.GetPlcName(2) : std::string();
    CheckDlgButton(kIdSecondPlc, m_bTwoPlcs ? 1 : 0);
    auto refuse = [this] {
        EnableDlgItem(kIdPlc1Driver, false);
        EnableDlgItem(kIdPlc2Driver, false);
        theApp().AppMessageBoxById(IDS_PROJECT_DRIVER_NOT_FOUND, plat::MB_ICONINFORMATION);
        return false;
    };
    const int entry1 = port1 != nullptr ? FindEntryBeginning(*port1, m_strPlc1Name) : -1;
    if (entry1 < 0)
        return refuse();
    port1->SetSelection(entry1);
    if (m_bTwoPlcs) {
        std::vector<std::string> names2;
        // The second list is filled separately for port 2.
        if (!CTagDialogUtilities::FillPlcDriverCombo(names2, 2, CSupportedDriverList{}) || port2 == nullptr) {
            EnableDlgItem(kIdPlc1Driver, false);
            EnableDlgItem(kIdPlc2Driver, false);
            return false;
        }
        port2->Clear();
        for (const std::string& name : names2)
            port2->Append(plat::ui::ToWx(name));
        const int entry2 = FindEntryBeginning(*port2, m_strPlc2Name);
        if (entry2 < 0)
            return refuse();
        port2->SetSelection(entry2);
    }
    EnableDlgItem(kIdPlc2Driver, true);
    if (!drivers.PrepareAttributeFiles(GetProjectInfoPath()))
        return false;
    EnableDlgItem(kIdPlc1MapFile, drivers.IsMfgCode22(1));
    EnableDlgItem(kIdPlc2MapFile, m_bTwoPlcs && drivers.IsMfgCode22(2));
    EnableDlgItem(kIdPlc1Driver, true);
    return true;
}

void CInitialDlg::OnPlcKindClicked()
{
    // Maps the checked radio button to g_cPlcKind. The three built-in kinds show their fixed I/O
    // text in place of the I/O base controls. Jr leaves the base disabled. Plain PLC restores
    // g_nIoBase and enables the base, except during online editing.
    ShowDlgItem(kIdIoText, false);
    ShowDlgItem(kIdIoBase, true);
    ShowDlgItem(kIdConfigureIo, true);
    const uint8_t previous = g_cPlcKind;
    wxChoice* ioBase = ChoiceOf(*this, kIdIoBase);
    // The base goes to the first entry, disabled, unless plain PLC below selects it again.
    if (ioBase != nullptr && ioBase->GetCount() > 0)
        ioBase->SetSelection(0);
    EnableDlgItem(kIdIoBase, false);
    struct KindText {
        int id;
        uint8_t kind;
        const char* text;
    };
    const KindText builtIn[] = {
        {kIdKindNano, 'f', "Inputs (24VDC): I1-I16\nOutputs (Relay): O1-O8"},
        {kIdKindMicro, 'g', "Inputs(24VDC): I1-I24; Outputs(Relay): O1-O16\n4-Analog In: IR1-IR4; 4-Analog Out: OR1-OR4"},
        {kIdKindGaldoroJr, 'h', "Inputs(24VDC): I1-I8; Outputs(Relay): O1-O8\n4-Analog In: IR1-IR4; 4-Analog Out: OR1-OR4"},
    };
    bool chosen = false;
    for (const KindText& kind : builtIn)
        if (IsDlgButtonChecked(kind.id) != 0) {
            g_cPlcKind = kind.kind;
            SetDlgItemText(kIdIoText, kind.text);
            ShowDlgItem(kIdIoText, true);
            for (int id : {kIdIoBase, kIdConfigureIo, kIdIoBaseLabel})
                ShowDlgItem(id, false);
            chosen = true;
            break;
        }
    if (!chosen && IsDlgButtonChecked(kIdKindJr) != 0) {
        g_cPlcKind = 'a';
    } else if (!chosen && IsDlgButtonChecked(kIdKindPlc) != 0) {
        g_cPlcKind = 'j';
        if (ioBase != nullptr && g_nIoBase >= 0 && static_cast<unsigned>(g_nIoBase) < ioBase->GetCount())
            ioBase->SetSelection(g_nIoBase);
        EnableDlgItem(kIdIoBase, g_nStartupAction != PROJECT_MODE_ONLINE_EDIT);
    }
    // The check applies only when the new kind is a normal PLC. If it finds an outdated module, it
    // opens the I/O sheet and the previous kind is restored.
    if (g_cPlcKind != previous && CheckIoModulePositions()) {
        g_cPlcKind = previous;
        // ShowPlcKind checks the radio button of the restored kind and runs this handler again.
        ShowPlcKind();
    }
}

void CInitialDlg::ShowPlcKind()
{
    for (int id : {kIdKindPlc, kIdKindJr, kIdKindNano, kIdKindMicro, kIdKindGaldoroJr})
        if (auto* radio = dynamic_cast<wxRadioButton*>(plat::ui::FindItem(*this, id)))
            radio->SetValue(false);
    const CPanel& panel = GetPanel();
    // Any kind not recognised as Nano, Micro, Jr or GaldoroJr is shown as plain PLC.
    int id = kIdKindPlc;
    if (panel.IsNanoPLCDevice(g_cPlcKind))
        id = kIdKindNano;
    else if (panel.IsMicroPLCDevice(g_cPlcKind))
        id = kIdKindMicro;
    else if (panel.IsJrPLCDevice(g_cPlcKind))
        id = kIdKindJr;
    else if (panel.IsGaldoroJrPLCDevice(g_cPlcKind))
        id = kIdKindGaldoroJr;
    CheckDlgButton(id, 1);
    OnPlcKindClicked();
}

void CInitialDlg::RestorePlcKind()
{
    // Goes back to the base and kind saved when the project was loaded.
    g_nIoBase = m_nSavedIoBase;
    g_cPlcKind = m_cSavedPlcKind;
    ShowPlcKind();
}

void CInitialDlg::EnablePlcKind(bool enable)
{
    ShowPlcKind();
    EnableDlgItem(kIdConfigureIo, enable);
    if (!enable)
        EnableDlgItem(kIdIoBase, false);
    // The kind choices stay locked during online editing even when enable is true.
    const bool kinds = enable && g_nStartupAction != PROJECT_MODE_ONLINE_EDIT;
    for (int id : {kIdKindPlc, kIdKindJr, kIdKindNano, kIdKindMicro, kIdKindGaldoroJr})
        EnableDlgItem(id, kinds);
}

bool CInitialDlg::CheckIoModulePositions()
{
    // Returns true at the first remote module whose type code is below 37, after reporting it and
    // opening the I/O sheet. Positions are shown counting from 1, so position 0 reads M1.
    if (!GetPanel().IsNormalPLCDevice(g_cPlcKind))
        return false;
    for (const auto& module : ProjectSystemAttributes().m_remoteIOModules) {
        if (module->GetTypeCode() < 37) {
            theApp().AppMessageBox(FormatString("Please reassign IO module type at position M%d",
                                                static_cast<int>(module->m_nPosition) + 1),
                                   plat::MB_ICONERROR);
            OnConfigureIo();
            return true;
        }
    }
    return false;
}

void CInitialDlg::OnConfigureIo()
{
    wxChoice* ioBase = ChoiceOf(*this, kIdIoBase);
    // No selection counts as the first base.
    const int selection = ioBase != nullptr && ioBase->GetSelection() >= 0 ? ioBase->GetSelection() : 0;
    g_nIoBase = selection;
    // The sheet shows the base chosen here, and the list follows a base the page changed.
    CLadSystemAttr& attributes = ProjectSystemAttributes();
    attributes.m_nBaseSizeIndex = g_nIoBase;
    // The attributes are marked modified only when the sheet reports a change.
    if (EditIOConfigurationSheet(this, attributes))
        attributes.m_bModified = 1;
    g_nIoBase = attributes.m_nBaseSizeIndex;
    ShowPlcKind();
}

bool CInitialDlg::CheckMapFiles()
{
    if (!CheckMapFileHeader(1))
        return false;
    // Port 2's map file is checked only when there are at least two drivers.
    return !HasPlcDetailsList() || GetPlcDetailsList().GetCount() < 2 || CheckMapFileHeader(2);
}

bool CInitialDlg::CheckMapFileHeader(int port)
{
    const int id = port == 1 ? kIdPlc1MapFile : kIdPlc2MapFile;
    std::string& name = port == 1 ? m_strPlc1MapFile : m_strPlc2MapFile;
    wxWindow* edit = plat::ui::FindItem(*this, id);
    // A missing or disabled field clears the stored name, and an empty name passes.
    if (edit == nullptr || !edit->IsEnabled()) {
        name.clear();
        return true;
    }
    name = GetDlgItemText(id);
    if (name.empty())
        return true;
    std::ifstream file(name, std::ios::binary);
    if (!file) {
        theApp().AppMessageBoxById(IDS_TAG_DATABASE_FILE_ERROR, plat::MB_ICONERROR);
        return false;
    }
    std::string line;
    // The first line, with its newline put back, must be an accepted map header. An empty file
    // gives an empty line, which is still checked.
    std::getline(file, line);
    if (file.bad()) {
        theApp().AppMessageBoxById(IDS_TAG_DATABASE_FILE_ERROR, plat::MB_ICONERROR);
        return false;
    }
    if (!IsAcceptedMapFileHeader(line + "\n")) {
        theApp().AppMessageBoxById(IDS_INVALID_MAP_FILE, plat::MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

void CInitialDlg::AskPredefinedTags(int port)
{
    // Only a new project whose port driver meets IsMfg20Model4 is asked, and an earlier yes is
    // kept without asking again. Every other case clears the choice.
    if (m_nProjectKind != STARTUP_PROJECT_NEW) {
        m_bImportPredefinedTags = false;
        return;
    }
    if (HasPlcDetailsList() && GetPlcDetailsList().IsMfg20Model4(port)) {
        if (!m_bImportPredefinedTags)
            m_bImportPredefinedTags = theApp().AppMessageBox("Do you want to import Rerod OVUR Tags",
                                                             plat::MB_YESNO | plat::MB_ICONQUESTION) == plat::IDYES;
        return;
    }
    m_bImportPredefinedTags = false;
}

void CInitialDlg::CreateDriverAttributeFiles()
{
    if (!HasPlcDetailsList())
        return;
    CPlcDetailsList& drivers = GetPlcDetailsList();
    // The second attribute file is checked only when the first one passed and there are two
    // drivers.
    if (drivers.CheckAttributeFile(m_strComponentPath, 1) && drivers.GetCount() == 2)
        drivers.CheckAttributeFile(m_strComponentPath, 2);
}

void RunInitialDlg(CStartupChoice& choice)
{
    CInitialDlg dialog(GetMainFrame());
    dialog.m_nAction = PROJECT_MODE_NO_CHOICE;
    dialog.DoModal();
    // The result is copied out through the dialog's CStartupChoice base after the dialog closes.
    choice = static_cast<const CStartupChoice&>(dialog);
}
