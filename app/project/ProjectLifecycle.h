#pragma once
// The life of a project: the start-up choice, create, open, save, copy and
// close, carried out by the application object (CTarvoApp's lifecycle
// operations are defined in ProjectLifecycle.cpp). A project on disk is one
// single project file; while it is open the editor works on its component
// files, unpacked into the run's private temporary folder, and every save
// packs them back. The parts of the project that own files take part through
// ProjectComponents().

#include <array>
#include <cstdint>
#include <string>

class CProjectAttributes;
class CLadSystemAttr;

/// Kinds of the project a start-up choice names.
enum StartupProjectKind : int32_t {
    STARTUP_PROJECT_NEW = 0,
    STARTUP_PROJECT_EXISTING = 1,
    STARTUP_PROJECT_NONE = 2,
};

/// What the start-up dialog leaves for the start-up loop: the chosen action
/// and project. The dialog itself builds on it.
struct CStartupChoice {
    /// 0 a project on disk, 1 read from the PLC (not finished), 2 PLC online
    /// edit, 3 nothing chosen.
    int32_t m_nAction = 3;
    int32_t m_nProjectKind = STARTUP_PROJECT_NONE;
    /// The location and the project file as typed or browsed.
    std::string m_strFolder;
    std::string m_strFileName;
    std::string m_strFilePath;
    /// The applied choice: its folder, file name and the component path the
    /// project is opened from (the working copy of a single project file).
    std::string m_strChosenFolder;
    std::string m_strChosenFileName;
    std::string m_strComponentPath;
    /// The working copy of a single project file in the temporary folder.
    std::string m_strWorkBaseName;
    std::string m_strWorkPath;
    std::string m_strWorkFolder;
    /// Makes working names unique ("%I%M%SP" of the dialog's construction).
    std::string m_strTimeText;
    /// PLC names of port 1 and 2 as the chosen project had them, and as now chosen.
    std::string m_strPlc1Name, m_strPlc1Choice;
    std::string m_strPlc2Name, m_strPlc2Choice;
    bool m_bTwoPlcs = false;
    /// A new project asked for the predefined tags of its PLC.
    bool m_bImportPredefinedTags = false;
    /// The older panel map files named for PLC 1 and PLC 2.
    std::string m_strPlc1MapFile, m_strPlc2MapFile;

    /// Only while the single-project-file flag is set: the working names from
    /// m_strFileName (its name up to the last dot, the time text unless the
    /// project is read from the PLC, the component-set extension, in
    /// g_strTempFolder); the files unpacked for an older working path are
    /// removed first.
    void MakeWorkingNames(bool readFromPlc = false);
    /// The loaded drivers' PLC names differ from the project's (port 2 only
    /// when two drivers are loaded and the project named one).
    [[nodiscard]] bool IsPlcChanged() const;
};

/// How the version in a project's PLC system attributes compares with this program's.
enum class ProjectVersionCheck { Same, Older, Newer };
[[nodiscard]] ProjectVersionCheck CheckProjectVersion(const CLadSystemAttr& attributes);
/// Whether the project whose component files have the base path is
/// protected; its stored password is given back. The check of opening a
/// project, shared by everything that opens another project.
[[nodiscard]] bool IsProjectProtected(const std::string& componentPath, std::string& password);

/// Whether the first line of an older panel map file (with its line end, whose
/// CR LF pairs are dropped) is one of the accepted headers.
[[nodiscard]] bool IsAcceptedMapFileHeader(const std::string& firstLine);

/// What the lifecycle needs of the windows. The GUI registers its own
/// (CTarvoApp::SetProjectUiHooks); the defaults have no windows.
class CProjectUiHooks {
public:
    virtual ~CProjectUiHooks() = default;
    /// Runs the start-up dialog, which leaves its choice in the fields.
    virtual void RunStartupDialog(CStartupChoice& choice) { choice.m_nAction = 3; }
    virtual void RebuildNavigator() {}
    /// Rebuilds the navigator and the menus for the panel type.
    virtual void RefreshNavigatorAndMenus(bool embeddedPlcPanel) { (void)embeddedPlcPanel; }
    virtual void ExpandNavigatorScreens() {}
    /// The interrupt logic window, then the main logic window.
    virtual void ShowDefaultLogicWindows() {}
    /// A project was opened from disk (its file) or otherwise (empty).
    virtual void AddRecentProject(const std::string& path) { (void)path; }
    /// The project opened, closed or was renamed: titles and status bar follow.
    virtual void ProjectStateChanged() {}
    /// Saves every modified open screen window; false at the first failure.
    virtual bool SaveOpenScreenDocuments() { return true; }
    /// Closes every open screen window; false when one refuses.
    virtual bool CloseScreenDocuments() { return true; }
    /// Saves every modified ladder window (clearing their marks); false on failure.
    virtual bool SaveModifiedLadderDocuments() { return true; }
    /// Asks for the protection password of a protected copy; false when cancelled.
    virtual bool AskProtectionPassword(std::string& password) { (void)password; return false; }
    [[nodiscard]] virtual bool HasProtectionPasswordDialog() const { return false; }
    virtual void InvalidateActiveView() {}
    virtual void InvalidateAllViews() {}
    /// Dispatches the waiting messages of the user-interface thread.
    virtual void DispatchWaitingMessages() {}
    /// The "Write Program To PLC" transfer after a successful save.
    virtual void RunTransferDialog() {}
    [[nodiscard]] virtual bool HasTransferDialog() const { return false; }
};

/// The project's attributes, for the whole run.
[[nodiscard]] CProjectAttributes& AppProjectAttributes();
/// The project's PLC system attributes while no ladder logic object owns them.
[[nodiscard]] CLadSystemAttr& ProjectSystemAttributes();

/// Registers the parts of a project that are built: the project attributes
/// at the head of the project file, the tag database, and the ladder part
/// (the PLC system attributes and the files the ladder windows write). Called
/// once at start-up; the ladder logic object replaces the ladder part.
void RegisterBuiltInProjectComponents();
/// The name of the ladder part.
inline constexpr const char* kLadderComponentName = "Ladder";

/// Project file names follow the name rules: not empty, no tab, blank or "."
/// first or last, none of "*/:<>?\| and the double quote.
[[nodiscard]] bool IsValidProjectName(const std::string& name);

/// Marks the open project modified; only a successful save clears the mark.
void SetProjectModified();
