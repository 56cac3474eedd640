/*
 * Implements the read-tags dialog and the duplicate question it asks. The main dialog wires three
 * callbacks into its CProjectTagImport: unpacking a single-file project, asking the duplicate
 * dialog, and driving a progress dialog. Browse reads the chosen project's tags at once, keeping
 * the path only when the read succeeds; Next checks that a path exists and the project kind still
 * matches, hands over the two duplicate actions and runs the merge. The duplicate dialog shows the
 * current and new tag side by side and returns an action from 1 to 3 plus a do-not-ask flag.
 */
#include "tags/ui/ReadQvTagsDlg.h"

#include <strings.h>

#include <filesystem>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/AppMessages.h"
#include "app/Globals.h"
#include "app/TarvoApp.h"
#include "outside/loader/ProgramLoader.h"
#include "outside/project/Harrowin.h"
#include "platform/base/UserDialogs.h"
#include "platform/ui/QvProgressDlg.h"
#include "platform/ui/WxString.h"
#include "plclib/Strivel.h"
#include "tags/TagList.h"
#include "tags/ui/TagDialogs.h"

namespace {

// Indexed by action 0..3 in the order of the ids in kIdIdentical and kIdDifferent: ask, update,
// ignore, add as new.
constexpr const char* kReadTagsActionTexts[4] = {"Ask me", "Update tag with new information", "Ignore new tag",
                                                 "Add as a new Tag"};

// Example: "a/b.QVP" gives "QVP"; a path with no extension gives an empty string, so substr(1) is
// only taken on a non-empty extension such as ".QVP".
std::string ReadTagsExtensionNoDot(const std::string& path)
{
    std::string ext = std::filesystem::path(path).extension().string();
    return ext.empty() ? ext : ext.substr(1);
}

}  // namespace

// ---- the duplicate dialog -----------------------------------------------------------

CReadQvTagsAskMeDlg::CReadQvTagsAskMeDlg(wxWindow* parent, bool identical, const CTagList& newTag,
                                         const CTagList& currentTag)
    : IdDialog(parent, kDialogId, "Read Kyx Panel / PLC Tags - Duplicate Tag Name"),
      m_bIdentical(identical),
      m_pNewTag(&newTag),
      m_pCurrentTag(&currentTag)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(3, 6, 12);
    grid->Add(new wxStaticText(this, wxID_ANY, ""));
    grid->Add(new wxStaticText(this, wxID_ANY, "Current Tag"));
    grid->Add(new wxStaticText(this, wxID_ANY, "New Tag"));
    // The tag name row gets no id in the new-tag column (0 becomes wxID_ANY), so OnInitDialog
    // fills only the current name there.
    for (const auto& [label, current, read] :
         {std::tuple{"Tag Name", kIdCurrentName, 0}, std::tuple{"Data Type", kIdCurrentType, kIdNewType},
          std::tuple{"Access", kIdCurrentAccess, kIdNewAccess}, std::tuple{"Address", kIdCurrentAddress, kIdNewAddress}}) {
        grid->Add(new wxStaticText(this, wxID_ANY, label));
        grid->Add(new wxStaticText(this, current, ""));
        grid->Add(new wxStaticText(this, read == 0 ? static_cast<int>(wxID_ANY) : read, ""));
    }
    sizer->Add(grid, 0, wxALL, 10);
    // Update starts the radio group, so the three buttons form one group, which OnOK reads through
    // the kIdUpdate..kIdAddNew range.
    for (const auto& [id, text] : {std::pair{kIdUpdate, "Update tag with new information"},
                                   std::pair{kIdIgnore, "Ignore new tag"}, std::pair{kIdAddNew, "Add as a new Tag"}})
        sizer->Add(new wxRadioButton(this, id, text, wxDefaultPosition, wxDefaultSize, id == kIdUpdate ? wxRB_GROUP : 0),
                   0, wxLEFT | wxRIGHT | wxTOP, 8);
    sizer->Add(new wxCheckBox(this, kIdDoNotAsk,
                              "Dont ask me again,use this option next time a duplicate Tag name with IDENTICAL data "
                              "type and access is found"),
               0, wxALL, 10);
    sizer->Add(TagDialogsButtonRow(this, {{plat::IDOK, "Continue"}, {plat::IDCANCEL, "Cancel Reading"}, {kIdHelp, "Help"}}),
               0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);
}

bool CReadQvTagsAskMeDlg::OnInitDialog()
{
    IdDialog::OnInitDialog();
    SetDlgItemText(kIdCurrentName, m_pCurrentTag->m_strName);
    SetDlgItemText(kIdCurrentType, m_pCurrentTag->GetDataTypeName());
    SetDlgItemText(kIdCurrentAccess, GetAccessName(m_pCurrentTag->m_nAccess));
    SetDlgItemText(kIdCurrentAddress, m_pCurrentTag->m_strAddress);
    SetDlgItemText(kIdNewType, m_pNewTag->GetDataTypeName());
    SetDlgItemText(kIdNewAccess, GetAccessName(m_pNewTag->m_nAccess));
    SetDlgItemText(kIdNewAddress, m_pNewTag->m_strAddress);
    // The update button is shown only for an identical duplicate; a different one starts on ignore
    // and the checkbox text switches to DIFFERENT so that do-not-ask names the case it applies to.
    ShowDlgItem(kIdUpdate, m_bIdentical);
    if (m_bIdentical) {
        m_nChoice = 0;
        CheckRadioButton(kIdUpdate, kIdAddNew, kIdUpdate);
    } else {
        m_nChoice = 1;
        CheckRadioButton(kIdUpdate, kIdAddNew, kIdIgnore);
        SetDlgItemText(kIdDoNotAsk, "Dont ask me again,use this option next time a duplicate Tag name\nwith DIFFERENT "
                                    "data type and access is found");
    }
    // The checkbox is cleared on each showing, so do-not-ask must be chosen anew each time.
    CheckDlgButton(kIdDoNotAsk, plat::ui::BST_UNCHECKED);
    return true;
}

void CReadQvTagsAskMeDlg::OnOK()
{
    const int checked = GetCheckedRadioButton(kIdUpdate, kIdAddNew);
    // kIdUpdate maps to 0 and kIdAddNew to 2; ignore, or no button checked, maps to 1.
    m_nChoice = checked == kIdUpdate ? 0 : checked == kIdAddNew ? 2 : 1;
    // A tag of another type or access is never offered for an update.
    if (!m_bIdentical && m_nChoice == 0)
        m_nChoice = 1;
    // The action is the choice plus one, for example add as new 2 becomes 3, the numbering the
    // import's answer carries.
    m_nChosenAction = m_nChoice + 1;
    m_bDoNotAskAgain = IsDlgButtonChecked(kIdDoNotAsk) == plat::ui::BST_CHECKED;
    EndDialog(plat::IDOK);
}

// ---- Read Kyx Panel / PLC Tags ------------------------------------------------------------

CReadQvTagsDlg::CReadQvTagsDlg(wxWindow* parent, const std::string& driverFolder)
    : IdDialog(parent, kDialogId, "Read Kyx Panel / PLC Tags"), m_import(driverFolder)
{
    m_import.m_unpackSingleFile = [](const std::string& file, const std::string& basePath) {
        return CHarrowin::CreateProjectFilesFromSingleFileFormat(file, basePath);
    };
    // Cancelling the duplicate dialog sets only bCancelReading, leaving nAction and bDoNotAskAgain
    // at the answer's defaults.
    m_import.m_askDuplicate = [this](bool identical, const CTagList& newTag, const CTagList& currentTag) {
        CReadQvTagsAskMeDlg ask(this, identical, newTag, currentTag);
        CReadTagsAnswer answer;
        if (ask.DoModal() != plat::IDOK) {
            answer.bCancelReading = true;
            return answer;
        }
        answer.nAction = ask.m_nChosenAction;
        answer.bDoNotAskAgain = ask.m_bDoNotAskAgain;
        return answer;
    };
    // A null tag closes and drops the progress dialog; the first non-null tag creates it, so the
    // count of that call fixes the range, and every tag after that steps it once.
    m_import.m_progress = [this](const CTagList* tag, size_t, size_t count) {
        if (tag == nullptr) {
            if (m_pProgress)
                m_pProgress->Close();
            m_pProgress.reset();
            return;
        }
        if (!m_pProgress) {
            // The progress dialog's parent is this dialog's parent, not this dialog itself.
            m_pProgress = std::make_unique<plat::ui::CQvProgressDlg>(GetParent(), "Update tags");
            m_pProgress->SetRange(0, static_cast<int>(count));
            m_pProgress->SetText1("Updating tags..");
        }
        m_pProgress->SetText2("Tag: " + tag->m_strName);
        m_pProgress->SetText3("Address: " + tag->m_strAddress);
        m_pProgress->StepIt();
    };

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* kind = new wxBoxSizer(wxHORIZONTAL);
    kind->Add(new wxRadioButton(this, kIdPanelProject, "Panel Project", wxDefaultPosition, wxDefaultSize, wxRB_GROUP),
              0, wxRIGHT, 12);
    kind->Add(new wxRadioButton(this, kIdPlcProject, "PLC Project"));
    sizer->Add(kind, 0, wxALL, 10);
    auto* pathRow = new wxBoxSizer(wxHORIZONTAL);
    pathRow->Add(new wxTextCtrl(this, kIdPath, wxString(), wxDefaultPosition, wxSize(360, -1), wxTE_READONLY), 1,
                 wxRIGHT, 6);
    pathRow->Add(new wxButton(this, kIdBrowse, "Browse"));
    sizer->Add(pathRow, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    for (const auto& [title, ids] :
         {std::pair{"Action if a duplicate tag with IDENTICAL data type and read/write access is found", kIdIdentical},
          std::pair{"Action if a duplicate tag with DIFFERENTdata type and read/write access is found", kIdDifferent}}) {
        // Each group's four buttons sit inside its static box, and the button at i == 0 starts a
        // separate radio group.
        auto* box = TagDialogsGroupBox(this, wxVERTICAL, title);
        for (int i = 0; i < 4; ++i)
            box->Add(new wxRadioButton(box->GetStaticBox(), ids[i], kReadTagsActionTexts[i], wxDefaultPosition,
                                       wxDefaultSize, i == 0 ? wxRB_GROUP : 0),
                     0, wxALL, 3);
        sizer->Add(box, 0, wxEXPAND | wxALL, 10);
    }
    sizer->Add(TagDialogsButtonRow(this, {{kIdHelp, "Help"}, {plat::IDCANCEL, "Cancel"}, {kIdNext, "Next"}}), 0,
               wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, kIdBrowse);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnNext(); }, kIdNext);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CStrivel().DisplayContextSensitiveHelp(this, kHelpContext); }, kIdHelp);
}

CReadQvTagsDlg::~CReadQvTagsDlg() = default;

bool CReadQvTagsDlg::OnInitDialog()
{
    IdDialog::OnInitDialog();
    // A project kind of 1 checks PLC Project; any other value checks Panel Project.
    CheckRadioButton(kIdPanelProject, kIdPlcProject, m_nProjectKind == 1 ? kIdPlcProject : kIdPanelProject);
    // The two groups' ids interleave: check each button by itself.
    for (int i = 0; i < 4; ++i) {
        // An action outside 0..3 leaves every button of its group unchecked.
        CheckDlgButton(kIdIdentical[i], i == m_nIdenticalAction ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
        CheckDlgButton(kIdDifferent[i], i == m_nDifferentAction ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
    }
    SetDlgItemText(kIdPath, m_strProjectPath);
    return true;
}

void CReadQvTagsDlg::TakeControls()
{
    m_nProjectKind = IsDlgButtonChecked(kIdPlcProject) == plat::ui::BST_CHECKED ? 1 : 0;
    // When no button of a group is checked, the previous action is kept.
    for (int i = 0; i < 4; ++i) {
        if (IsDlgButtonChecked(kIdIdentical[i]) == plat::ui::BST_CHECKED)
            m_nIdenticalAction = i;
        if (IsDlgButtonChecked(kIdDifferent[i]) == plat::ui::BST_CHECKED)
            m_nDifferentAction = i;
    }
}

void CReadQvTagsDlg::OnBrowse()
{
    TakeControls();
    // m_bPlcProject records the kind the file was browsed for; OnNext compares it with the radio
    // buttons to catch a change made after browsing.
    m_bPlcProject = m_nProjectKind == 1;
    // Example: a panel project with a PL other than 11 gives the pattern "*.prp;*.ppp" and the
    // filter "Panel Projects (*.prp;*.ppp)|*.prp;*.ppp||"; for a PLC project first and second are
    // the same, so the pattern holds one entry.
    const bool code11 = GetProgramLoader().GetPL() == 11;
    // A PLC project is the product's single project file; it is unpacked like a panel one.
    const std::string first = m_bPlcProject ? GetProgramLoader().ExtWithDot(true) : code11 ? ".qvt" : ".prp";
    const std::string second = m_bPlcProject ? first : code11 ? ".qvp" : ".ppp";
    const std::string pattern = m_bPlcProject ? "*" + first : "*" + first + ";*" + second;

    plat::FileDialogRequest request;
    request.title = "Open Project";
    request.filter = std::string(m_bPlcProject ? "PLC Projects (" : "Panel Projects (") + pattern + ")|" + pattern + "||";
    request.initialFolder = g_strProjectFolder;
    request.defaultExtension = first.substr(1);
    request.overwritePrompt = true;
    const plat::FileDialogResult chosen = plat::ShowFileDialog(request);
    if (!chosen.ok || chosen.paths.empty())
        return;
    const std::string& file = chosen.paths.front();
    const std::string ext = ReadTagsExtensionNoDot(file);
    // The second extension is tested first, so a PLC project file, whose first and second match,
    // always counts as a single file; the test ignores case, so "b.PPP" counts too, and any other
    // extension leaves the state untouched.
    if (strcasecmp(ext.c_str(), second.substr(1).c_str()) == 0) {
        m_bSingleFile = true;
    } else if (strcasecmp(ext.c_str(), first.substr(1).c_str()) == 0) {
        m_bSingleFile = false;
    } else {
        theApp().AppMessageBox(FormatString("Error_I03_9: Not a valid project file (\"%s\").", ("*" + first).c_str()),
                               plat::MB_ICONERROR);
        return;
    }
    m_strFileName = std::filesystem::path(file).filename().string();
    // The path is cleared again when the read fails, so the path box shows empty and Next refuses
    // to go on.
    m_strProjectPath = file;
    // An unpacked single file lives only in a private folder while it is read: the read
    // tags are held in memory.
    const bool read = m_bSingleFile ? m_import.ReadProjectTagsFromSingleFile(file, m_bPlcProject)
                                    : m_import.ReadProjectTags(file, m_bPlcProject, false);
    if (!read)
        m_strProjectPath.clear();
    SetDlgItemText(kIdPath, m_strProjectPath);
}

void CReadQvTagsDlg::OnNext()
{
    TakeControls();
    // Each refusal keeps the dialog open, shows its message and moves the focus to Browse.
    const auto refuse = [this](const char* text) {
        theApp().AppMessageBox(text, plat::MB_OK);
        if (wxWindow* browse = GetDlgItem(kIdBrowse))
            browse->SetFocus();
    };
    if (m_strProjectPath.empty()) {
        refuse("Project path empty, Select a valid project");
        return;
    }
    if ((m_nProjectKind == 1) != m_bPlcProject) {
        refuse("Project selection changed, Browse for new project");
        return;
    }
    m_import.m_nIdenticalAction = m_nIdenticalAction;
    m_import.m_nDifferentAction = m_nDifferentAction;
    // The dialog ends with IDOK whether or not the merge succeeded; callers learn the outcome from
    // TagsMerged.
    m_bMerged = m_import.MergeIntoProject();
    EndDialog(plat::IDOK);
}
