#pragma once
// The application object: the editor's program-wide state and the shell
// operations on it (messages, the fatal-error path, program folders, settings).
// It holds no window; the GUI drives it and registers CAppWindowHooks for the
// few things it needs of the main window.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "outside/comm/SerialComm.h"
#include "platform/base/Settings.h"
#include "platform/base/UserDialogs.h"

/// The main window's placement record, as stored under "WindowPlacement".
struct CWindowPlacement {
    int32_t length = 0;
    int32_t flags = 0;
    int32_t showCmd = 0;
    int32_t minX = 0, minY = 0;
    int32_t maxX = 0, maxY = 0;
    int32_t normalLeft = 0, normalTop = 0, normalRight = 0, normalBottom = 0;
    bool operator==(const CWindowPlacement&) const = default;
};

/// What the application object needs of the GUI. The GUI registers its own;
/// the defaults report that no main window exists and do nothing.
class CAppWindowHooks {
public:
    virtual ~CAppWindowHooks() = default;
    [[nodiscard]] virtual bool HasMainWindow() const { return false; }
    [[nodiscard]] virtual bool IsMainWindowMinimised() const { return false; }
    /// The main window's current placement; false when there is none.
    [[nodiscard]] virtual bool GetMainWindowPlacement(CWindowPlacement&) const { return false; }
    /// Asks the main window to close through its ordinary close path, later.
    virtual void PostCloseMainWindow() {}
    /// Asks the event loop to end with the exit code, later.
    virtual void PostQuitMessage(int) {}
};

/// Ladder colours (0x00BBGGRR) and options kept under "Lad System Attribute".
/// They belong with the PLC system attributes, which take them over when that
/// subsystem is built; until then the application object keeps them.
struct CLadAttributeSettings {
    static constexpr size_t kColourCount = 22;
    struct ColourValue {
        const char* name;
        uint32_t defaultColour;
    };
    /// Value names and defaults, in the order they are read and written.
    static const std::array<ColourValue, kColourCount> kColours;

    CLadAttributeSettings();

    std::array<uint32_t, kColourCount> colours{};
    bool bSingleDrop = true;
    bool bClearIO = true;
    bool bCompilerWarning = true;
};

/// The look of rung labels and comments, kept in the same section. The ladder
/// editor takes it over when it is built.
struct CRungStyleSettings {
    static constexpr size_t kMaxFontName = 255;
    std::string strLabelFont = "Calibri";
    std::string strCommentFont = "Calibri";
    uint32_t labelBackColour = 0xC0F0F0;
    uint32_t labelTextColour = 0x000000;
    uint32_t commentBackColour = 0xDCFCF8;
    uint32_t commentTextColour = 0x707070;
};

/// Project modes of the application object.
enum ProjectMode : int32_t {
    PROJECT_MODE_ON_DISK = 0,
    PROJECT_MODE_READING_FROM_PLC = 1,
    PROJECT_MODE_ONLINE_EDIT = 2,
    PROJECT_MODE_NO_CHOICE = 3,
};

class CProjectUiHooks;
class CCopyContext;

class CTarvoApp {
public:
    /// The application key under the registry root.
    static constexpr const char* kApplicationKey = "Lumbrel";
    static constexpr uint16_t kDefaultEthernetPort = 49999;

    CTarvoApp();
    ~CTarvoApp();
    CTarvoApp(const CTarvoApp&) = delete;
    CTarvoApp& operator=(const CTarvoApp&) = delete;

    // ---- hooks -----------------------------------------------------------
    /// Registers the GUI's hooks (not owned); null restores the defaults.
    void SetWindowHooks(CAppWindowHooks* hooks);
    [[nodiscard]] CAppWindowHooks& WindowHooks() { return *m_pWindowHooks; }
    /// The online manager's "simulator in use" flag; that subsystem registers
    /// its query when it is built. Without one the simulator is not in use.
    void SetSimulatorInUseQuery(std::function<bool()> query) { m_fnSimulatorInUse = std::move(query); }
    [[nodiscard]] bool IsSimulatorInUse() const { return m_fnSimulatorInUse && m_fnSimulatorInUse(); }

    // ---- settings store ----------------------------------------------------
    /// The settings file: UserConfigFolder() + "Lumbrel/registry.ini".
    [[nodiscard]] static std::filesystem::path DefaultSettingsPath();
    /// Reads the settings file (missing: empty store). Called before
    /// SetRegistryKey; SetRegistryKey opens the default file when none is open.
    bool OpenSettingsStore(const std::filesystem::path& iniPath);
    /// Sets the registry root of the application profile.
    void SetRegistryKey(const std::string& root);
    [[nodiscard]] plat::AppProfile& Profile();
    [[nodiscard]] bool HasSettingsProfile() const { return m_pProfile != nullptr; }
    [[nodiscard]] plat::SettingsStore& SettingsStore();

    // ---- messages (string ids of the program's string table) ---------------
    /// Shows text after the product-word rewriting; returns the button id.
    int AppMessageBox(const std::string& text, uint32_t type = plat::MB_OK, uint32_t helpId = 0);
    /// Shows the text of a string id (empty when it has none).
    int AppMessageBoxById(uint32_t stringId, uint32_t type = plat::MB_OK, uint32_t helpId = 0);
    /// Formats the text of a string id printf-style with the arguments and
    /// shows it. An id without text shows "Unable to load error string from
    /// resources." and answers what refuses the question (No, Cancel; OK for
    /// an OK box), so that a missing text never lets a guarded step pass.
    int AppMessageBoxFormat(uint32_t stringId, uint32_t type, ...);

    /// The orderly end after a failed allocation or a broken project file.
    /// Code 9 saves the settings and ends the event loop first. With no main
    /// window yet, the start-up sees FatalErrorRaised() and ends.
    void OnFatalError(int32_t code);
    [[nodiscard]] bool FatalErrorRaised() const { return m_bFatalErrorRaised; }

    // ---- program folders and component files -------------------------------
    void SetProgramFolders();
    void SetTempFolder();
    /// Creates <documents>/<brand>/KestrinPLC/SampleProjects when missing and
    /// copies the program's sample projects into it without overwriting.
    /// Returns the user's project folder (with '/'), empty when it cannot be made.
    std::string CreateUserProjectFolder();
    /// Writes the bitmap-change log lines into the ".log" file of the project
    /// path, tells the user, and empties the log.
    void WriteBitmapChangeLog(const std::string& projectPath);

    // ---- settings ----------------------------------------------------------
    void LoadSettings();
    void SaveSettings();
    void LoadLadSystemAttributeSettings();
    void SaveLadSystemAttributeSettings();
    void LoadEthernetSettings();
    void SaveEthernetSettings();
    void LoadModemSettings();
    void SaveModemSettings();
    void LoadWindowPlacement();
    void SaveWindowPlacement();
    void SaveCommunicationSettings();
    /// True when "debug.ini" in the program folder has a line that begins
    /// with the keyword (both trimmed, case ignored).
    [[nodiscard]] bool IsDebugOptionSet(const std::string& keyword) const;

    // ---- project lifecycle ---------------------------------------------------
    // Defined in app/project/ProjectLifecycle.cpp, with the parts of a project
    // whose files it reads and writes.
    /// Registers the windows' side of the lifecycle (not owned); null: none.
    void SetProjectUiHooks(CProjectUiHooks* hooks) { m_pProjectUi = hooks; }
    [[nodiscard]] CProjectUiHooks& ProjectUi();
    /// 0 nothing opened, 1 a project is open, 2 show the start-up dialog again.
    int32_t RunStartupDialog();
    /// Opens the project at g_strProjectPath or creates it when no file of
    /// that name exists: 0 creation failed, 1 open, 2 open refused.
    int32_t OpenOrCreateProject();
    bool CheckProjectScreens(const std::string& path, bool loading);
    /// Rewrites the head of an older project file with the attributes record
    /// that was read from it, in the current version.
    bool UpgradeProjectFileHeader(const std::string& path);
    /// Writes every part and packs the single project file; false (said, and
    /// the project stays modified) when a part or the packing fails.
    bool SaveProject();
    void SaveProjectAs(bool protect, bool whileClosing);
    void SaveBackupCopyAs(const std::string& path);
    bool CloseProject();
    /// The save on exit; false cancels the exit.
    bool SaveAllModified();
    void ReleaseProjectData();
    void OnTransferToPlc();
    bool SaveOpenScreens();
    bool SaveWholeProject();
    /// Copies through a temporary file beside the target; a failed copy keeps the target.
    static bool CopyWholeFile(const std::string& source, const std::string& target);
    /// Writes the project under a new name; a password protects the copy only.
    bool WriteProjectCopy(const std::string& newPath, const std::string& password);
    static bool LoadTagDatabase();
    void RebuildNavigator();
    void RefreshNavigatorAndMenus();
    void ExpandNavigatorScreens();
    bool ShowDefaultLogicWindows();

    // ---- copy rungs (app/project/CopyRungs.cpp) -----------------------------
    /// File > Copy Rungs...: rungs of another project into a logic screen of
    /// the open one, with the tags they use.
    void OnCopyRungs();
    /// The copy context while Copy Rungs runs; null otherwise.
    [[nodiscard]] CCopyContext* GetCopyContext() const;
    /// Swaps a side of the copy context in (true the source) or back.
    void SwapCopyTagLists(bool source);
    bool CollectMarkedRungTags();
    /// After rungs were copied: an open main logic window shows the file again.
    void ReopenMainLogic();

    // ---- services (app/project/AppServices.cpp) --------------------------
    /// The index (0 to 127) of the panel palette entry equal to the colour
    /// (0x00BBGGRR); 0 when none is.
    [[nodiscard]] static int32_t GetPanelColorIndex(uint32_t colour);
    /// The name of a screen-object kind; for a kind without one, "Invalid
    /// arguments!" is shown and the name is empty.
    std::string GetObjectTypeName(int32_t kind);
    /// Repaints the active view, or every view of every open document.
    void InvalidateActiveView();
    void InvalidateAllViews();
    /// Keeps the windows alive inside a long loop: one waiting message is
    /// dispatched while the message-pump flag is set.
    void PumpOneMessage();
    /// Waits the time while dispatching every message that arrives.
    void WaitWithMessages(uint32_t milliseconds);
    void ShowHelp();
    void ShowContextHelp(uint32_t contextId);
    /// Whether the screen check writes the annotations file.
    static void SetWriteAnnotations(bool write);
    bool m_bPumpMessages = true;

    // ---- program-wide state ------------------------------------------------
    /// Name under which the start-up dialog builds projects in the temp folder.
    std::string m_strTempProjectName;
    /// Modem settings, in their fixed field widths.
    CModemOptions m_modemOptions;
    /// PLC texts filled when the PLC status is read.
    std::string m_strPlcVersion;
    std::string m_strPlcMacAddress;
    /// Ethernet target.
    std::array<uint8_t, 4> m_ipAddress{192, 168, 0, 1};
    int32_t m_nEthernetPort = kDefaultEthernetPort;
    /// The open project was unpacked from a single project file.
    bool m_bSingleFileFormat = true;
    /// The user's single project file.
    std::string m_strSingleFilePath;
    /// Set before the save that precedes a transfer; a failed save clears it.
    bool m_bTransferPermission = true;
    bool m_bDocumentsClosing = false;
    /// The open project has changes that are not in its single project file.
    bool m_bProjectModified = false;
    /// Tags were made with the Create Tags dialog while no project was open.
    bool m_bTagsCreatedWithoutProject = false;
    /// The project description the Project Description command edits.
    std::string m_strProjectDescription;
    /// Changes went to the PLC during an online edit and the download is open.
    bool m_bOpenDownload = false;
    /// Lines of the bitmap-change log, each with its own line end.
    std::vector<std::string> m_arrBitmapChangeLog;
    int32_t m_nProjectMode = PROJECT_MODE_ON_DISK;
    CWindowPlacement m_windowPlacement;
    /// No placement is stored yet: the main window is centred.
    bool m_bNoPlacementStored = true;
    CLadAttributeSettings m_ladAttributes;
    CRungStyleSettings m_rungStyle;

private:
    void FlushSettings();
    void LoadRungLabelCommentStyle();
    void SaveRungLabelCommentStyle();

    CProjectUiHooks* m_pProjectUi = nullptr;
    CAppWindowHooks m_defaultHooks;
    CAppWindowHooks* m_pWindowHooks = &m_defaultHooks;
    std::function<bool()> m_fnSimulatorInUse;
    std::unique_ptr<plat::SettingsStore> m_pSettingsStore;
    std::unique_ptr<plat::AppProfile> m_pProfile;
    bool m_bFatalErrorRaised = false;
};

/// The one application object, installed by the start-up construction
/// (tests install their own). Using it before is a programming error.
[[nodiscard]] CTarvoApp& theApp();
/// Installs (or, with null, removes) the application object; not owning.
void InstallTheApp(CTarvoApp* app);
