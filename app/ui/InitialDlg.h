#pragma once
// The start-up dialog: the action (open or create a project on disk, or read
// the project from the PLC), the project's name and folder, the I/O base of
// a rack PLC, and Start. It leaves its choice in its fields (CStartupChoice)
// for the start-up loop of the application object.

#include <functional>
#include <string>

#include "app/project/ProjectLifecycle.h"
#include "platform/ui/IdDialog.h"

class CInitialDlg : public plat::ui::IdDialog, public CStartupChoice {
public:
    // Controls of the main layout.
    static constexpr int kIdOpenNew = 1456;
    static constexpr int kIdReadFromPlc = 1518;
    static constexpr int kIdEditOnline = 1173;
    static constexpr int kIdVersionText = 1656;
    static constexpr int kIdProjectList = 1589;
    static constexpr int kIdBrowse = 1171;
    static constexpr int kIdWebAddress = 1657;
    static constexpr int kIdPhone = 1655;
    static constexpr int kIdLocation = 1588;
    static constexpr int kIdIoBase = 2533;
    static constexpr int kIdConfigureIo = 2534;
    static constexpr int kIdStart = 1009;
    static constexpr int kIdClearSetup = 1065;
    static constexpr int kIdHelp = 4086;
    static constexpr int kIdExit = 1064;
    static constexpr int kIdStep1 = 2453;
    static constexpr int kIdStep2 = 2454;
    static constexpr int kIdStep3 = 2455;
    static constexpr int kIdProjectGroup = 1510;
    static constexpr int kIdActionLabel = 1591;
    static constexpr int kIdLocationLabel = 1894;
    static constexpr int kIdNameLabel = 1895;
    /// The frame that holds the communication panel.
    static constexpr int kIdCommFrame = 4063;
    // Hidden controls whose state Start and the start-up loop use.
    static constexpr int kIdKindPlc = 4025;
    static constexpr int kIdKindJr = 4026;
    static constexpr int kIdKindNano = 4074;
    static constexpr int kIdKindMicro = 4075;
    static constexpr int kIdKindGaldoroJr = 4090;
    static constexpr int kIdIoText = 4076;
    static constexpr int kIdIoBaseLabel = 4085;
    static constexpr int kIdPanelType = 1039;
    static constexpr int kIdPlc1Driver = 1041;
    static constexpr int kIdPlc2Driver = 1892;
    static constexpr int kIdSecondPlc = 1891;
    static constexpr int kIdPlc1MapFile = 1000;
    static constexpr int kIdPlc2MapFile = 1001;

    explicit CInitialDlg(wxWindow* parent);

    bool OnInitDialog() override;
    /// Enter acts as Start, unless the dialog is being left.
    void OnOK() override;
    /// Escape never closes the dialog.
    void OnCancel() override {}

    // ---- actions ------------------------------------------------------------------
    void SelectOpenNewAction();
    void SelectReadAction();
    void OnStart();
    void OnClearSetup();
    /// Saves the settings and asks the program to quit; nothing is chosen.
    void OnExit();
    void OnCloseWindow();
    void UpdateActionButtons();
    [[nodiscard]] std::string GetActionText() const;
    void DrawSelectedAction(const std::string& text);
    void SwitchAction(int32_t action);
    void ResetAction();
    void ResetControls(bool enable, bool keepLists);
    void ClearProjectFields();
    void SetControlTexts();
    [[nodiscard]] static std::string GetOnlineProjectFileName();
    /// The project folder joined with "ONLINE" and the dialog's time text:
    /// every file of a read from the PLC starts with it.
    [[nodiscard]] std::string GetOnlineBasePath() const;
    /// "Read Project from PLC" into the base path, packed into the single
    /// project file the user named; false when nothing was read and kept.
    bool ReadProjectFromPlc(const std::string& basePath);

    // ---- the project choice ---------------------------------------------------------
    void FillProjectList(const std::string& folder);
    void OnProjectNameEdited();
    void OnProjectListCloseUp();
    void OnBrowseProject();
    /// True only when the typed name is the applied choice; otherwise it
    /// checks, prepares and applies it and returns false.
    bool ValidateProjectName();
    void AddProjectExtension(std::string& name);
    bool ApplyProjectChoice();
    [[nodiscard]] bool IsChoiceApplied() const;
    bool LoadProjectChoice(const std::string& path);
    bool LoadProjectInfo(const std::string& path, bool isNew);
    bool IsProjectProtected(const std::string& componentPath, std::string& password) const;
    [[nodiscard]] std::string GetProjectInfoPath() const;

    // ---- PLC kind, I/O base and drivers --------------------------------------------
    bool SetupPanelAndDrivers(bool isNew);
    /// Whether the panel chosen in the list has the small (320 x 240) resolution.
    bool IsSmallPanelChosen();
    void OnPlcKindClicked();
    void ShowPlcKind();
    void RestorePlcKind();
    void EnablePlcKind(bool enable);
    /// True when an IO module sits where the PLC kind cannot take it.
    bool CheckIoModulePositions();
    void OnConfigureIo();
    bool CheckMapFiles();
    bool CheckMapFileHeader(int port);
    void AskPredefinedTags(int port);
    void CreateDriverAttributeFiles();

    int32_t m_nSavedIoBase = 0;
    uint8_t m_cSavedPlcKind = 'j';
    bool m_bExiting = false;
    /// Set after a project was read from the PLC: its working name has no time text.
    static bool g_bReadFromPlc;
    /// Asks for the password of a protected project against the stored one;
    /// false when the user cancels. The protection password dialog unless replaced.
    using PasswordPrompt = std::function<bool(const std::string& storedPassword)>;
    static void SetPasswordPrompt(PasswordPrompt prompt);
    /// The prompt of a protected project, as opening one asks it; true when the password was given.
    static bool AskProjectPassword(const std::string& storedPassword);

private:
    /// With communication mode 5 the maker's Ethernet library must be
    /// configured first; false when its configuration fails.
    bool PrepareNubrixForDevice();
    void BuildControls();
    void BindHandlers();
    [[nodiscard]] bool SingleFileFormat() const;
};

/// The start-up dialog as the start-up loop runs it: modal, then its choice.
void RunInitialDlg(CStartupChoice& choice);
