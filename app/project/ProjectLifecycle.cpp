/*
 * Creates, opens, saves, copies and closes a project on behalf of the application object. The
 * start-up dialog's choice goes through RunStartupDialog, which may convert an older component set
 * or re-address tags for changed PLC drivers, into OpenOrCreateProject; that either writes an
 * empty main file and runs each registered part's create step, or reads the attributes record,
 * rewrites a header below version 4, runs the parts' load steps and counts tag references under
 * strict reading. Saving runs the parts' save steps and, in single-file format, packs the working
 * component files at g_strProjectPath into the file at m_strSingleFilePath. The globals
 * g_strProjectPath and g_bProjectOpen and the app's m_bProjectModified are set on every path.
 */
#include "app/project/ProjectLifecycle.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/AppMessages.h"
#include "app/Globals.h"
#include "app/ProjectFiles.h"
#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "app/project/ProjectAttributes.h"
#include "app/project/ProjectComponents.h"
#include "app/project/ProjectStrings.h"
#include "outside/loader/ProgramLoader.h"
#include "outside/plcdriver/PlcDetailsList.h"
#include "outside/project/Harrowin.h"
#include "platform/base/File.h"
#include "platform/base/Paths.h"
#include "platform/base/StringTable.h"
#include "platform/base/UserDialogs.h"
#include "plcconfig/LadSystemAttr.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagImport.h"

namespace fs = std::filesystem;

namespace {

// Used when no UI hooks are installed (m_pProjectUi is null); one static object for the program's
// life.
CProjectUiHooks& LifecycleDefaultUi()
{
    static CProjectUiHooks hooks;
    return hooks;
}

// The error_code overload returns false for a missing or unreadable path instead of throwing.
bool LifecycleFileExists(const std::string& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// A removal that fails is ignored.
void LifecycleRemove(const std::string& path)
{
    std::error_code error;
    fs::remove(path, error);
}

bool SameLifecyclePath(const std::string& a, const std::string& b)
{
    // Compares ignoring case; an empty first path never matches, so a path not yet set matches
    // nothing.
    return !a.empty() && app_text::EqualNoCase(a, b);
}

/// The working files of the open project, when they came from a single project file.
void RemoveUnpackedFiles(const CTarvoApp& app)
{
    // Only a single-file project has unpacked working files to remove; in component-set format the
    // files at g_strProjectPath are kept.
    if (app.m_bSingleFileFormat && !g_strProjectPath.empty())
        CHarrowin::RemoveSingleFileFornmatTempFiles(g_strProjectPath);
}

bool PackProject(CTarvoApp& app)
{
    // Component-set format has no single file to write, so this counts as success.
    if (!app.m_bSingleFileFormat)
        return true;
    // Packs the working component files of g_strProjectPath into m_strSingleFilePath.
    return CHarrowin::CreateSingleFormatFile(g_strProjectPath, app.m_strSingleFilePath);
}

/// Writes the attributes record at the head of the project file, keeping the screens behind it.
bool SaveAttributesRecord()
{
    // Stays 0 for an empty main file, so ReplaceRecordInFile copies the file from offset 0 on,
    // which is nothing, after the new record.
    uint32_t screens = 0;
    {
        // Opened in its own block so the file is closed before ReplaceRecordInFile replaces it.
        plat::File file;
        if (!file.Open(g_strProjectPath, plat::File::Mode::Read)) {
            theApp().AppMessageBox(file.LastErrorText(), plat::MB_ICONSTOP);
            return false;
        }
        // A length field of 0 gives an offset of 590; a file shorter than the offset its record
        // declares, or than two bytes, is refused as invalid.
        if (file.Length() > 0 && !CProjectAttributes::GetScreenDataOffset(file, screens)) {
            theApp().AppMessageBoxFormat(IDS_INVALID_PROJECT_FILE, plat::MB_OK | plat::MB_ICONSTOP,
                                         g_strProjectPath.c_str());
            return false;
        }
    }
    // Writes the current record and then the bytes from screens on, so the screens keep their
    // content behind a record that may have a new length.
    return AppProjectAttributes().ReplaceRecordInFile(g_strProjectPath, screens);
}

/// Reads the attributes record of the project file; an empty file gives the defaults.
bool LoadAttributesRecord(const std::string& path)
{
    CProjectAttributes& attributes = AppProjectAttributes();
    plat::File file;
    if (!file.Open(path, plat::File::Mode::Read)) {
        theApp().AppMessageBox(file.LastErrorText(), plat::MB_ICONSTOP);
        return false;
    }
    // A main file that is still empty, as OpenOrCreateProject writes it for a new project, has no
    // record yet and gets the default attributes.
    if (file.Length() == 0) {
        attributes.ResetToDefaults();
        attributes.SetDefaultNames();
        return true;
    }
    // Read shows its own message for a damaged record; the empty file was handled above.
    return attributes.Read(file);
}

void ShowLifecycleFileMessage(uint32_t id, const std::string& path)
{
    theApp().AppMessageBoxFormat(id, plat::MB_OK | plat::MB_ICONERROR, path.c_str());
}

bool InitializeDriverAttributes(const std::string& componentPath)
{
    // With no driver list or no drivers there is nothing to set up, which counts as success.
    if (!HasPlcDetailsList() || GetPlcDetailsList().GetCount() == 0)
        return true;
    return GetPlcDetailsList().InitializeGlobalAttributeValues(componentPath);
}

/// The project file dialog of Save As and the backup copy.
plat::FileDialogResult AskProjectPath(uint32_t titleId, bool singleFile)
{
    const CProgramLoader& loader = GetProgramLoader();
    // singleFile chooses between the single-file extension and the component-set one; the wildcard
    // pattern is used both as the initial name and in the filter.
    const std::string pattern = loader.ExtWithStar(singleFile);
    plat::FileDialogRequest request;
    request.save = true;
    request.title = plat::StringTable::Instance().Load(titleId);
    request.initialFolder = g_strProjectFolder;
    request.initialName = pattern;
    request.defaultExtension = loader.Ext(singleFile);
    const std::string description = plat::StringTable::Instance().Load(IDS_PROJECTS_FILTER) + "(" + pattern + ")";
    // The filter is description and pattern separated by a bar and ended by two bars.
    request.filter = description + "|" + pattern + "||";
    request.overwritePrompt = true;
    return plat::ShowFileDialog(request);
}

/// Gives the PLC system attributes a password for the time of a copy and
/// puts the previous one back on every path out.
class CopyPasswordScope {
public:
    // The previous password is read before the new one is set; an empty password leaves the scope
    // inactive, so nothing is set now and nothing is put back later.
    CopyPasswordScope(CLadSystemAttr& attributes, const std::string& password)
        : m_attributes(attributes), m_previous(attributes.GetProtectionPassword()), m_bActive(!password.empty())
    {
        if (m_bActive)
            m_attributes.SetProtectionPassword(password);
    }
    ~CopyPasswordScope()
    {
        if (!m_bActive)
            return;
        // The old password returns in memory; when the working file was written with the new one,
        // it is written again so the open project keeps its previous protection.
        m_attributes.SetProtectionPassword(m_previous);
        if (m_bWritten)
            m_attributes.SaveFile(g_strProjectPath);
    }
    CopyPasswordScope(const CopyPasswordScope&) = delete;
    CopyPasswordScope& operator=(const CopyPasswordScope&) = delete;
    /// The working files now hold the password and must be written back.
    void MarkWritten() { m_bWritten = true; }
    [[nodiscard]] bool Active() const { return m_bActive; }

private:
    CLadSystemAttr& m_attributes;
    std::string m_previous;
    bool m_bActive;
    bool m_bWritten = false;
};

/// Saves the project, or lets the user close it unsaved; false keeps it open.
bool SaveOrCloseUnsaved(CTarvoApp& app)
{
    // g_bDoNotSaveProject skips the save; a save that fails asks whether to close anyway, and only
    // Yes lets the close go on.
    if (g_bDoNotSaveProject || app.SaveProject())
        return true;
    return app.AppMessageBoxById(IDS_PROJECT_NOT_SAVED_QUESTION, plat::MB_YESNO | plat::MB_ICONQUESTION) ==
           plat::IDYES;
}

/// Closes every screen window; false when one refuses.
bool CloseScreenWindows(CTarvoApp& app)
{
    // The flag is checked again after the close, so anything that clears it while the screen
    // documents close refuses the close.
    app.m_bDocumentsClosing = true;
    const bool closed = app.ProjectUi().CloseScreenDocuments() && app.m_bDocumentsClosing;
    app.m_bDocumentsClosing = false;
    return closed;
}

/// The tags a start-up choice brings: the map files of drivers that read
/// them, the predefined tag sheet a new project asked for, then the IO tags.
void ImportStartupTags(const CStartupChoice& choice)
{
    if (!HasPlcDetailsList())
        return;
    CPlcDetailsList& drivers = GetPlcDetailsList();
    // A map file is imported only for a driver that IsMfgCode22 reports and only when the choice
    // named one; PLC 2 is looked at only when two drivers are loaded.
    if (drivers.IsMfgCode22(1) && !choice.m_strPlc1MapFile.empty())
        CMapFileImport().ImportMapFileTags(choice.m_strPlc1MapFile, 1);
    if (drivers.GetCount() == 2 && drivers.IsMfgCode22(2) && !choice.m_strPlc2MapFile.empty())
        CMapFileImport().ImportMapFileTags(choice.m_strPlc2MapFile, 2);
    // The predefined tag sheet comes only for a new project that asked for it and has an
    // IsMfg20Model4 driver on PLC 1 or, with two drivers, on PLC 2.
    if (choice.m_nProjectKind == STARTUP_PROJECT_NEW && choice.m_bImportPredefinedTags &&
        (drivers.IsMfg20Model4(1) || (drivers.GetCount() == 2 && drivers.IsMfg20Model4(2))))
        CMapFileImport::ImportTagsFromTagSheet();
    // Runs last, after any imports above.
    CTagDialogUtilities().ApplyIoTagChanges(false, nullptr);
}

}  // namespace

// ---- program-wide project objects --------------------------------------------------

CProjectAttributes& AppProjectAttributes()
{
    // Function-local static: one attributes object for the whole program, built on first use.
    static CProjectAttributes attributes;
    return attributes;
}

CLadSystemAttr& ProjectSystemAttributes()
{
    // Function-local static: one set of PLC system attributes for the whole program.
    static CLadSystemAttr attributes;
    return attributes;
}

void SetProjectModified()
{
    // Changes made while no project is open mark nothing.
    if (g_bProjectOpen)
        theApp().m_bProjectModified = true;
}

bool IsValidProjectName(const std::string& name)
{
    if (name.empty())
        return false;
    // A leading or trailing tab, space or dot refuses the name: " a" and "a." fail, while "a.b"
    // passes unless it holds a character of the set below.
    auto edge = [](char c) { return c == '\t' || c == ' ' || c == '.'; };
    if (edge(name.front()) || edge(name.back()))
        return false;
    // Refuses any of the characters that file names on the platform cannot hold.
    return name.find_first_of("\"*/:<>?\\|") == std::string::npos;
}

void RegisterBuiltInProjectComponents()
{
    CProjectComponents& components = ProjectComponents();

    // This part has no load step: OpenOrCreateProject reads the record through
    // LoadAttributesRecord before LoadAll runs.
    CProjectComponent attributes;
    attributes.strName = "Project Attributes";
    // Create and save both rewrite the record at the head of the main file, keeping the screens
    // behind it.
    attributes.create = [] { return SaveAttributesRecord(); };
    attributes.save = [] { return SaveAttributesRecord(); };
    // Defaults and default names are restored so no value of the closed project carries over to
    // the next one.
    attributes.release = [] {
        AppProjectAttributes().ResetToDefaults();
        AppProjectAttributes().SetDefaultNames();
    };
    components.Register(std::move(attributes));

    CProjectComponent tags;
    tags.strName = "Tag Database";
    tags.kinds = {PFK_TAG_DATABASE};
    tags.create = [] { return CTagDialogUtilities().SaveProjectTagDatabase(); };
    tags.load = [] { return CTarvoApp::LoadTagDatabase(); };
    // A project whose tags cannot be read is not opened: a later save would
    // write an empty list over them.
    tags.bRequired = true;
    // Create and save write the same tag database file.
    tags.save = [] { return CTagDialogUtilities().SaveProjectTagDatabase(); };
    tags.release = [] { DeleteAllTags(GetProjectTagList()); };
    components.Register(std::move(tags));

    CProjectComponent ladder;
    ladder.strName = kLadderComponentName;
    // One part owns the ladder, system attributes, memory image and device network files.
    ladder.kinds = {PFK_LADDER, PFK_SYSTEM_ATTRIBUTES, PFK_MEMORY_IMAGE, PFK_DEVICE_NETWORKS};
    // A new project takes the system attributes the start-up prepared.
    ladder.create = [] { return ProjectSystemAttributes().SaveFile(g_strProjectPath) != 0; };
    // LoadFile gives nonzero on success; a failure names the system attributes file and, the part
    // being required, refuses the open.
    ladder.load = [] {
        if (ProjectSystemAttributes().LoadFile(g_strProjectPath) != 0)
            return true;
        theApp().AppMessageBox("The PLC system attributes of the project cannot be read:\n" +
                                   GetProjectFileName(g_strProjectPath, PFK_SYSTEM_ATTRIBUTES),
                               plat::MB_ICONSTOP);
        return false;
    };
    ladder.bRequired = true;
    // Ladder documents are saved first; && skips writing the system attributes when a document
    // fails to save.
    ladder.save = [] {
        return theApp().ProjectUi().SaveModifiedLadderDocuments() &&
               ProjectSystemAttributes().SaveFile(g_strProjectPath) != 0;
    };
    ladder.release = [] { ProjectSystemAttributes().ResetToDefaults(); };
    components.Register(std::move(ladder));
}

// ---- the start-up choice --------------------------------------------------------------

void CStartupChoice::MakeWorkingNames(bool readFromPlc)
{
    // Only single-file format works on a copy in the temporary folder, so component-set format
    // needs no working names.
    if (!theApp().m_bSingleFileFormat)
        return;
    // Without a dot rfind gives npos and substr takes the whole name; for "Plant.ext" and time
    // text T the base name is "PlantT" plus the component-set extension, while a project read from
    // the PLC gets no time text.
    const size_t dot = m_strFileName.rfind('.');
    // The working copy is a component set; its main file takes the set's
    // extension, so that it never shares a name with the ladder file, which
    // takes the single file's extension.
    m_strWorkBaseName = m_strFileName.substr(0, dot) + (readFromPlc ? std::string() : m_strTimeText) +
                        GetProgramLoader().ExtWithDot(false);
    // The old working files are removed only when both the main path and its tag database file
    // name differ from the new ones, ignoring case.
    const std::string workPath = g_strTempFolder + m_strWorkBaseName;
    // Another name for the same component files (a project read from the PLC) keeps them.
    if (!m_strWorkPath.empty() && !app_text::EqualNoCase(workPath, m_strWorkPath) &&
        !app_text::EqualNoCase(GetProjectFileName(workPath, PFK_TAG_DATABASE),
                               GetProjectFileName(m_strWorkPath, PFK_TAG_DATABASE)))
        CHarrowin::RemoveSingleFileFornmatTempFiles(m_strWorkPath);
    // The working files always live in the temporary folder.
    m_strWorkFolder = g_strTempFolder;
    m_strWorkPath = workPath;
}

bool CStartupChoice::IsPlcChanged() const
{
    // Without a driver list there is nothing to compare, so the PLC counts as unchanged.
    if (!HasPlcDetailsList())
        return false;
    const CPlcDetailsList& drivers = GetPlcDetailsList();
    if (!app_text::EqualNoCase(drivers.GetPlcName(1), m_strPlc1Name))
        return true;
    // PLC 1 differs when the loaded name differs ignoring case; PLC 2 counts only when two drivers
    // are loaded and the choice names a second PLC.
    return drivers.GetCount() == 2 && !m_strPlc2Name.empty() &&
           !app_text::EqualNoCase(drivers.GetPlcName(2), m_strPlc2Name);
}

ProjectVersionCheck CheckProjectVersion(const CLadSystemAttr& attributes)
{
    // Newer is tested first, so a project reported both newer and older counts as newer.
    if (attributes.IsNewerProject())
        return ProjectVersionCheck::Newer;
    return attributes.IsOlderProject() ? ProjectVersionCheck::Older : ProjectVersionCheck::Same;
}

// Reads the system attributes file into a scratch object so the open project's attributes are
// untouched; a missing, empty or unreadable file counts as unprotected.
bool IsProjectProtected(const std::string& componentPath, std::string& password)
{
    const std::string file = GetProjectFileName(componentPath, PFK_SYSTEM_ATTRIBUTES);
    std::vector<uint8_t> image;
    if (!plat::ReadWholeFile(file, image) || image.empty())
        return false;
    CLadSystemAttr scratch;
    if (scratch.ReadFromFile(image, componentPath) == 0 || !scratch.IsProtected())
        return false;
    password = scratch.GetProtectionPassword();
    return true;
}

bool IsAcceptedMapFileHeader(const std::string& firstLine)
{
    std::string line = firstLine;
    // Removes every CRLF and then one trailing LF, so a first line read with its line end still
    // matches a header.
    for (size_t at; (at = line.find("\r\n")) != std::string::npos;)
        line.erase(at, 2);
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    // Exact, case-sensitive match against the accepted headers.
    for (const char* header : {"RTID MAP V1.0", "RTID MAP V6.0", "RTID MAP V6.1", "RTID MAP V6.2", "RTID MAP V6.3"})
        if (line == header)
            return true;
    return false;
}

// ---- the application object's lifecycle ----------------------------------------------

CProjectUiHooks& CTarvoApp::ProjectUi() { return m_pProjectUi != nullptr ? *m_pProjectUi : LifecycleDefaultUi(); }

void CTarvoApp::RebuildNavigator() { ProjectUi().RebuildNavigator(); }

void CTarvoApp::RefreshNavigatorAndMenus()
{
    ProjectUi().RefreshNavigatorAndMenus(GetPanel().IsEmbeddedPlcPanelType(g_nPanelType));
}

void CTarvoApp::ExpandNavigatorScreens() { ProjectUi().ExpandNavigatorScreens(); }

// Always true; the hook returns nothing.
bool CTarvoApp::ShowDefaultLogicWindows()
{
    ProjectUi().ShowDefaultLogicWindows();
    return true;
}

// Returns 0 when nothing was chosen or a step failed, 2 when the user cancelled, the action is
// neither on disk nor online edit, or no project ended up open, and 1 when a project is open.
int32_t CTarvoApp::RunStartupDialog()
{
    CStartupChoice choice;
    choice.m_nAction = PROJECT_MODE_NO_CHOICE;
    // Going online reuses the current project: the choice is filled from the globals and the
    // dialog is not shown.
    if (CHarrowin::m_bGoingOnline) {
        choice.m_nAction = PROJECT_MODE_ON_DISK;
        choice.m_strFilePath = g_strProjectFolder + g_strLastProjectName;
        m_strSingleFilePath = choice.m_strFilePath;
        choice.m_strComponentPath = g_strProjectPath;
        choice.m_strFileName = g_strLastProjectName;
        // The chosen file name is the base name plus extension of the current component path.
        choice.m_strChosenFileName = plat::SplitPath(g_strProjectPath).baseName + plat::SplitPath(g_strProjectPath).extension;
    } else {
        ProjectUi().RunStartupDialog(choice);
    }
    if (choice.m_nAction == PROJECT_MODE_NO_CHOICE)
        return 0;

    const CProgramLoader& loader = GetProgramLoader();
    // Opening an existing project: drivers are set up from its files before anything else.
    if (choice.m_nProjectKind != STARTUP_PROJECT_NEW) {
        InitializeDriverAttributes(choice.m_strComponentPath);
        m_nProjectMode = choice.m_nAction;
        // The record is read to learn the program version; when the loader is newer the user is
        // asked about a backup, and Cancel ends with 2 before anything changes.
        if (LifecycleFileExists(choice.m_strComponentPath) && LoadAttributesRecord(choice.m_strComponentPath) &&
            AppProjectAttributes().IsFromOlderProgramVersion()) {
            const int answer = AppMessageBoxById(IDS_OLDER_PROJECT_QUESTION, plat::MB_YESNOCANCEL | plat::MB_ICONQUESTION);
            if (answer == plat::IDCANCEL)
                return 2;
            // The backup is written from the component path before any conversion below.
            if (answer == plat::IDYES)
                SaveBackupCopyAs(choice.m_strComponentPath);
        }
        // The working copy's own names take the component-set extension too, so
        // the older project is told by the file the user chose.
        if (app_text::EndsWithNoCase(choice.m_strFilePath, loader.ExtWithDot(false)) && m_bSingleFileFormat) {
            // An older project kept as a set of component files becomes a single project file.
            const std::string oldSet = choice.m_strFilePath;
            // An older component set is told by the chosen file ending in the component-set
            // extension while the program works in single-file format; it gets a single file of
            // the same folder and base name with the single-file extension.
            plat::PathParts single = plat::SplitPath(oldSet);
            single.extension = loader.ExtWithDot(true);
            m_strSingleFilePath = plat::JoinPath(single);
            choice.m_strFileName = single.baseName + single.extension;
            choice.MakeWorkingNames();
            // The old set is packed into the new single file and unpacked into the working folder;
            // if unpacking fails the new single file is removed, and the old component files are
            // removed only when ArchiveProjectComponents succeeds.
            if (!CHarrowin::CreateSingleFormatFile(oldSet, m_strSingleFilePath))
                return 0;
            if (!CHarrowin::CreateProjectFilesFromSingleFileFormat(m_strSingleFilePath, choice.m_strWorkPath)) {
                LifecycleRemove(m_strSingleFilePath);
                return 0;
            }
            // The originals go only once their archive is whole.
            if (ArchiveProjectComponents(oldSet, plat::SplitPath(oldSet).baseName + plat::SplitPath(oldSet).extension))
                CHarrowin::RemoveSingleFileFornmatTempFiles(oldSet);
            // From here on the open goes on with the working copy.
            choice.m_strChosenFolder = choice.m_strWorkFolder;
            choice.m_strChosenFileName = choice.m_strWorkBaseName;
            choice.m_strComponentPath = choice.m_strWorkPath;
        }
        // When the loaded drivers differ from the project's, or the project has two PLCs but at
        // most one is loaded, its tag addresses are converted; going online skips this.
        if (!CHarrowin::m_bGoingOnline &&
            (choice.IsPlcChanged() ||
             (choice.m_bTwoPlcs && (!HasPlcDetailsList() || GetPlcDetailsList().GetCount() <= 1)))) {
            const std::string kept = g_strProjectPath;
            // LoadProjectTagDatabase reads from g_strProjectPath with the global driver list, so
            // both are switched to the project's own for the read and put back afterwards.
            g_strProjectPath = choice.m_strComponentPath;
            CPlcDetailsList projectDrivers;
            bool ok = projectDrivers.LoadDriversFromProject(choice.m_strComponentPath) &&
                      projectDrivers.InitializeGlobalAttributeValues(choice.m_strComponentPath);
            if (ok) {
                // The local driver list is global only between these two calls, so it is not left
                // installed when it goes out of scope.
                CPlcDetailsList* previous = SetPlcDetailsList(&projectDrivers);
                ok = CTagDialogUtilities().LoadProjectTagDatabase();
                SetPlcDetailsList(previous);
            }
            g_strProjectPath = kept;
            // Converts the addresses from the project's PLC names to the loaded drivers; a project
            // with one driver passes an empty second name.
            if (!ok || !CTagDialogUtilities::ConvertTagAddresses(choice.m_strComponentPath,
                                                                 projectDrivers.GetPlcName(1),
                                                                 projectDrivers.GetCount() > 1 ? projectDrivers.GetPlcName(2)
                                                                                               : std::string()))
                return 0;
        }
    } else {
        InitializeDriverAttributes(choice.m_strComponentPath);
    }

    m_nProjectMode = choice.m_nAction;
    g_nStartupAction = choice.m_nAction;
    // Only an on-disk project goes into the recent list; other modes pass an empty path.
    ProjectUi().AddRecentProject(choice.m_nAction == PROJECT_MODE_ON_DISK ? choice.m_strFilePath : std::string());

    int32_t result = 0;
    if (choice.m_nAction == PROJECT_MODE_ON_DISK) {
        // In single-file format the chosen folder can be the temporary working folder, so the
        // project folder comes from the choice's m_strFolder instead.
        if (!choice.m_strChosenFolder.empty() && !m_bSingleFileFormat)
            g_strProjectFolder = choice.m_strChosenFolder;
        else if (!choice.m_strFolder.empty())
            g_strProjectFolder = choice.m_strFolder;
        if (m_bSingleFileFormat && !choice.m_strFilePath.empty())
            m_strSingleFilePath = choice.m_strFilePath;
        g_strProjectPath = choice.m_strComponentPath;
        g_strLastProjectName = choice.m_strFileName;
        if (HasSettingsProfile())
            Profile().WriteProfileString("", "LastProject", g_strLastProjectName);
        // Tags made before any project existed are kept for the new project; otherwise the list is
        // emptied before the open, and the flag is reset in both cases.
        if (!m_bTagsCreatedWithoutProject)
            DeleteAllTags(GetProjectTagList());
        m_bTagsCreatedWithoutProject = false;
        result = OpenOrCreateProject();
        // 2 means the open was refused; a project that could not even be created leaves
        // g_bProjectOpen false and also ends here with 2.
        if (result == 2)
            return 2;
        // A project that could not even be created leaves nothing open.
        if (!g_bProjectOpen)
            return 2;
        // 1 means created or opened; 0, a new project that could not be packed, skips the default
        // logic windows.
        if (result != 0)
            ShowDefaultLogicWindows();
        ImportStartupTags(choice);
    } else if (choice.m_nAction == PROJECT_MODE_ONLINE_EDIT) {
        g_strProjectPath = choice.m_strComponentPath;
        // An online-edit project has no file of its own, so it gets a fixed name with the
        // single-file extension.
        g_strLastProjectName = "ONLINE" + loader.ExtWithDot(true);
        DeleteAllTags(GetProjectTagList());
        result = OpenOrCreateProject();
        if (result == 2 || !g_bProjectOpen)
            return 2;
        if (result != 0)
            ShowDefaultLogicWindows();
    } else {
        return 2;
    }
    ExpandNavigatorScreens();
    ProjectUi().ProjectStateChanged();
    return 1;
}

// Returns 1 when created or opened, 0 when a new project could not be made or packed, and 2 when
// an existing one is refused.
int32_t CTarvoApp::OpenOrCreateProject()
{
    const std::string path = g_strProjectPath;
    if (!LifecycleFileExists(path)) {
        // Writes an empty main file; the attributes part's create step then finds offset 0 and
        // puts its record at the head.
        if (!plat::AtomicReplace(path, std::span<const uint8_t>()))
            return 0;
        AppProjectAttributes().ResetToDefaults();
        AppProjectAttributes().SetDefaultNames();
        // Marked open before the parts write; a failure below clears the flag again.
        g_bProjectOpen = true;
        RefreshNavigatorAndMenus();
        std::string failed;
        if (!ProjectComponents().CreateAll(&failed)) {
            AppMessageBox("The new project could not be written (" + failed + ").", plat::MB_ICONSTOP);
            // Undoes a partial creation: releases every part's data, closes, and removes working
            // files in single-file format.
            ReleaseProjectData();
            g_bProjectOpen = false;
            if (m_bSingleFileFormat)
                CHarrowin::RemoveSingleFileFornmatTempFiles(path);
            RebuildNavigator();
            return 0;
        }
        // In that comm mode without an IsMfgCode22 driver on any port, a failed initialisation
        // only informs; the project still counts as created.
        if (g_nComMode == COM_MODE_NUBRIX && !(HasPlcDetailsList() && GetPlcDetailsList().IsMfgCode22OnAnyPort()) &&
            !CTagDialogUtilities::InitNubrixFromConfigFile(false))
            AppMessageBoxById(IDS_NUBRIX_INIT_FAILED_CREATE, plat::MB_ICONINFORMATION);
        // Marked modified while packing, so a failed pack returns 0 with the project still marked.
        m_bProjectModified = true;
        if (!PackProject(*this))
            return 0;
        m_bProjectModified = false;
        return 1;
    }

    // Every refusal releases the parts' data, marks the project closed, removes the unpacked
    // working files and returns 2.
    auto refuse = [&] {
        ReleaseProjectData();
        g_bProjectOpen = false;
        RemoveUnpackedFiles(*this);
        RebuildNavigator();
        return 2;
    };
    if (!LoadAttributesRecord(path))
        return refuse();
    // A record below version 4 is rewritten in the current version before any part reads its
    // files.
    if (AppProjectAttributes().m_nVersion < 4 && !UpgradeProjectFileHeader(path))
        return refuse();
    g_bProjectOpen = true;
    // The initialisation is tried for a project with an IsMfgCode21Model1 driver on any port, or
    // in that comm mode; a failure only informs.
    const bool nubrixProject = HasPlcDetailsList() && GetPlcDetailsList().IsMfgCode21Model1OnAnyPort();
    if ((nubrixProject || g_nComMode == COM_MODE_NUBRIX) && !CTagDialogUtilities::InitNubrixFromConfigFile(nubrixProject))
        AppMessageBoxById(IDS_NUBRIX_INIT_FAILED_OPEN, plat::MB_ICONINFORMATION);
    std::string failed;
    // LoadAll fails only for a required part; for the tag database the message adds its file name.
    if (!ProjectComponents().LoadAll(&failed)) {
        AppMessageBox("The project " + g_strLastProjectName + " cannot be opened: its " + failed +
                          " cannot be read." +
                          (failed == "Tag Database" ? "\n" + GetProjectFileName(path, PFK_TAG_DATABASE) : std::string()),
                      plat::MB_ICONSTOP);
        return refuse();
    }
    // Usage counts start from zero before every part counts its references.
    ResetTagUsage(GetProjectTagList());
    RefreshNavigatorAndMenus();
    CTagProgramState& state = TagProgramState();
    // Strict reading makes a reference to a missing tag set bMissingTagFound, and such a project
    // is refused; the flag is turned off again before that check.
    state.bStrictProjectReading = true;
    state.bMissingTagFound = false;
    CheckProjectScreens(path, true);
    CTagDialogUtilities().AddExpressionTagReferences(false);
    state.bStrictProjectReading = false;
    if (state.bMissingTagFound)
        return refuse();
    // A project just read counts as unchanged.
    m_bProjectModified = false;
    return 1;
}

bool CTarvoApp::CheckProjectScreens(const std::string& path, bool loading)
{
    // The parts' result is not used; the method always returns true.
    ProjectComponents().CountTagUsageAll(loading);
    // Only when recounting, not while opening: the annotations file is rewritten with a single
    // line break, and when that fails both messages are shown and annotation writing is turned
    // off.
    if (!loading && g_bWriteAnnotations) {
        const std::string annotations = "\r\n";
        std::string errorText;
        if (!plat::AtomicReplace(GetProjectFileName(path, PFK_ANNOTATIONS),
                                 std::span(reinterpret_cast<const uint8_t*>(annotations.data()), annotations.size()),
                                 &errorText)) {
            AppMessageBox(errorText, plat::MB_ICONSTOP);
            AppMessageBoxById(IDS_ANNOTATIONS_CREATE_FAILED, plat::MB_ICONSTOP);
            g_bWriteAnnotations = false;
        }
    }
    return true;
}

bool CTarvoApp::UpgradeProjectFileHeader(const std::string& path)
{
    // The record read from the older file is written again in the current
    // version; the screens behind it are copied unchanged.
    CProjectAttributes& attributes = AppProjectAttributes();
    // A length field of 0 means an old head of 590 bytes.
    const uint32_t oldLength = attributes.m_nRecordLength == 0 ? CProjectAttributes::kOldRecordLength
                                                               : attributes.m_nRecordLength;
    if (attributes.ReplaceRecordInFile(path, oldLength))
        return true;
    AppMessageBoxById(IDS_UNABLE_TO_OPEN_PROJECT_FILE, plat::MB_ICONSTOP);
    return false;
}

bool CTarvoApp::SaveProject()
{
    std::string failed;
    const bool saved = ProjectComponents().SaveAll(&failed);
    if (!saved) {
        // A failed save leaves the project modified and withdraws transfer permission, which
        // OnTransferToPlc checks; in online edit the parts' save is the whole save and nothing is
        // packed.
        m_bProjectModified = true;
        m_bTransferPermission = false;
        return false;
    }
    // A project that lives in the PLC is saved there, not into a file.
    if (m_nProjectMode == PROJECT_MODE_ONLINE_EDIT)
        return true;
    // Packing failure is treated like a part failure.
    if (!PackProject(*this)) {
        m_bProjectModified = true;
        m_bTransferPermission = false;
        return false;
    }
    m_bProjectModified = false;
    return true;
}

void CTarvoApp::OnTransferToPlc()
{
    // SaveProject clears the permission when it fails; the transfer dialog runs only when the save
    // passed and permission still stands, and the permission is set back to true either way.
    m_bTransferPermission = true;
    const bool saved = SaveProject();
    if (!saved || !m_bTransferPermission) {
        m_bTransferPermission = true;
        return;
    }
    ProjectUi().RunTransferDialog();
}

void CTarvoApp::SaveProjectAs(bool protect, bool whileClosing)
{
    std::string password;
    // A protected copy asks for the password first; cancelling ends the copy.
    if (protect && !ProjectUi().AskProtectionPassword(password))
        return;
    // In online edit outside a close the user chooses whether to save first; in every other case
    // the copy needs a save that succeeded.
    if (m_nProjectMode == PROJECT_MODE_ONLINE_EDIT && !whileClosing) {
        if (AppMessageBoxById(IDS_WRITE_BEFORE_SAVE_AS, plat::MB_YESNO | plat::MB_ICONINFORMATION) == plat::IDYES &&
            !SaveProject())
            return;
    } else if (!SaveProject()) {
        // A copy of files whose save failed would not be the project the user sees.
        return;
    }
    const plat::FileDialogResult result =
        AskProjectPath(protect ? IDS_COPY_PROTECTED_PROJECT_AS : IDS_COPY_PROJECT_AS, true);
    if (!result.ok || result.paths.empty())
        return;
    const std::string path = app_text::Trim(result.paths.front());
    // Copying onto the working main file, or an unprotected copy onto the open single file, does
    // nothing.
    if (SameLifecyclePath(path, g_strProjectPath) || (!protect && SameLifecyclePath(path, m_strSingleFilePath)))
        return;
    // A protected copy onto the open single file sets the password on the open project, saves its
    // system attributes and marks it modified instead of copying.
    if (protect && SameLifecyclePath(path, m_strSingleFilePath)) {
        ProjectSystemAttributes().SetProtectionPassword(password);
        ProjectSystemAttributes().SaveFile("");
        m_bProjectModified = true;
        return;
    }
    // Any other path receives a copy, with the password when one was given.
    WriteProjectCopy(path, password);
}

void CTarvoApp::SaveBackupCopyAs(const std::string& path)
{
    const plat::FileDialogResult result = AskProjectPath(IDS_BACKUP_COPY_TITLE, false);
    if (!result.ok || result.paths.empty())
        return;
    const std::string target = app_text::Trim(result.paths.front());
    if (SameLifecyclePath(target, path))
        return;
    // WriteProjectCopy copies from g_strProjectPath, so it points at the given project for the
    // copy and is restored after.
    const std::string kept = g_strProjectPath;
    g_strProjectPath = path;
    WriteProjectCopy(target, std::string());
    g_strProjectPath = kept;
}

bool CTarvoApp::CopyWholeFile(const std::string& source, const std::string& target)
{
    if (!LifecycleFileExists(source)) {
        ShowLifecycleFileMessage(IDS_FILE_NOT_FOUND, source);
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!plat::ReadWholeFile(source, bytes)) {
        ShowLifecycleFileMessage(IDS_UNABLE_TO_OPEN_FILE, source);
        return false;
    }
    if (!plat::AtomicReplace(target, bytes)) {
        ShowLifecycleFileMessage(IDS_UNABLE_TO_OPEN_FILE, target);
        return false;
    }
    return true;
}

bool CTarvoApp::WriteProjectCopy(const std::string& newPath, const std::string& password)
{
    const CProgramLoader& loader = GetProgramLoader();
    CLadSystemAttr& system = ProjectSystemAttributes();
    // A target that holds the single-file extension anywhere, ignoring case, is packed; any other
    // target receives the component files copied one by one.
    if (app_text::Lower(newPath).find(app_text::Lower(loader.ExtWithDot(true))) != std::string::npos) {
        // With a password the working system attributes are written with it before packing; at
        // scope end the old password returns and that file is written again.
        CopyPasswordScope scope(system, password);
        if (scope.Active()) {
            scope.MarkWritten();
            if (system.SaveFile(g_strProjectPath) == 0)
                return false;
        }
        const std::string kept = m_strSingleFilePath;
        // PackProject packs into m_strSingleFilePath, so it points at the copy for the pack and is
        // restored at once.
        m_strSingleFilePath = newPath;
        const bool packed = PackProject(*this);
        m_strSingleFilePath = kept;
        return packed;
    }
    // ok gathers failures while every copy is still tried; ok stands after each call so a failure
    // does not skip the copies that follow.
    bool ok = CopyWholeFile(g_strProjectPath, newPath);
    if (!password.empty()) {
        // The password goes only into the copy's system attributes; MarkWritten is not called, so
        // the scope restores the old password in memory without rewriting the working file.
        CopyPasswordScope scope(system, password);
        ok = system.SaveFile(newPath) != 0 && ok;
    } else if (LifecycleFileExists(GetProjectFileName(g_strProjectPath, PFK_SYSTEM_ATTRIBUTES))) {
        ok = CopyWholeFile(GetProjectFileName(g_strProjectPath, PFK_SYSTEM_ATTRIBUTES),
                           GetProjectFileName(newPath, PFK_SYSTEM_ATTRIBUTES)) && ok;
    }
    // Each further component file is copied on its own; a missing one shows a message and makes
    // the result false.
    for (int32_t kind : {PFK_TAG_DATABASE, PFK_DRIVER_ATTRIBUTES, PFK_MESSAGE_DATABASE, PFK_MEMORY_IMAGE,
                         PFK_DEVICE_NETWORKS, PFK_MQTT, PFK_ETHERNET_IP, PFK_SPARKPLUG, PFK_MQTT_CERTIFICATES})
        ok = CopyWholeFile(GetProjectFileName(g_strProjectPath, kind), GetProjectFileName(newPath, kind)) && ok;
    return ok;
}

bool CTarvoApp::LoadTagDatabase() { return CTagDialogUtilities().LoadProjectTagDatabase(); }

// Saves the open screens and packs, without running the parts' save steps.
bool CTarvoApp::SaveOpenScreens()
{
    if (!ProjectUi().SaveOpenScreenDocuments())
        return false;
    return PackProject(*this);
}

bool CTarvoApp::SaveWholeProject()
{
    if (!ProjectUi().SaveOpenScreenDocuments())
        return false;
    return SaveProject();
}

bool CTarvoApp::CloseProject()
{
    // The temporary driver attributes file is removed first, even when the close is then refused.
    LifecycleRemove(GetProjectFileName(g_strProjectPath, PFK_TEMP_DRIVER_ATTRIBUTES));
    // An online project whose saving is off can first be copied to disk as an unprotected copy.
    if (m_nProjectMode == PROJECT_MODE_ONLINE_EDIT && g_bDoNotSaveProject &&
        AppMessageBoxById(IDS_SAVE_ONLINE_AS_QUESTION, plat::MB_YESNO | plat::MB_ICONQUESTION) == plat::IDYES)
        SaveProjectAs(false, false);
    // Either the project was saved or the user accepted losing changes, and then every screen
    // window must close; any refusal keeps the project open.
    if (!SaveOrCloseUnsaved(*this) || !CloseScreenWindows(*this))
        return false;
    // Marked closed before the parts release their data and the working files are removed.
    g_bProjectOpen = false;
    ReleaseProjectData();
    RemoveUnpackedFiles(*this);
    g_strProjectPath.clear();
    m_bProjectModified = false;
    RebuildNavigator();
    ProjectUi().ProjectStateChanged();
    return true;
}

bool CTarvoApp::SaveAllModified()
{
    // In online edit nothing is saved on exit: the flag makes SaveOrCloseUnsaved pass without a
    // save.
    if (m_nProjectMode == PROJECT_MODE_ONLINE_EDIT)
        g_bDoNotSaveProject = true;
    if (g_bProjectOpen) {
        if (!SaveOrCloseUnsaved(*this) || !CloseScreenWindows(*this))
            return false;
        g_bProjectOpen = false;
    }
    // Settings are saved whether or not a project was open.
    SaveSettings();
    ReleaseProjectData();
    RemoveUnpackedFiles(*this);
    g_strProjectPath.clear();
    m_bProjectModified = false;
    return true;
}

// Each part forgets its data; the built-in parts put back their defaults or delete the tags.
void CTarvoApp::ReleaseProjectData() { ProjectComponents().ReleaseAll(); }
