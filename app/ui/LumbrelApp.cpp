/*
 * Starts and stops the wx application. OnAppInit reads the command line, sets folders and the
 * registry key, registers the subsystems' components, loads the settings, installs the editor
 * services, then builds the main frame, hands it to a CMainWindowHooks object that the application
 * object queries, and titles and places it. The main window is shown by ShowMainFrameAndStartup,
 * either when the splash ends or at once when there is no splash, and that call queues the
 * start-up loop for after the event loop starts. OnAppExit runs RunShutdownCleanup, detaches the
 * hooks and saves the settings.
 */
#include "app/ui/LumbrelApp.h"

#include <cstdio>
#include <filesystem>

#include <wx/frame.h>
#include <wx/icon.h>

#include "app/Globals.h"
#include "app/ProjectFiles.h"
#include "app/TarvoApp.h"
#include "app/ui/CommandIcons.h"
#include "app/ui/MainFrame.h"
#include "app/ui/MsgBox.h"
#include "databases/ui/ImportExportJobDlg.h"
#include "app/ui/ProgramLanguage.h"
#include "app/ui/ProjectUi.h"
#include "app/project/ProjectLifecycle.h"
#include "app/ui/QvToolbar.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/StartupCommandLine.h"
#include "comm/AppCommServices.h"
#include "comm/ui/CommJobThread.h"
#include "ladder/editor/LadCopyObjList.h"
#include "ladder/model/LadderServices.h"
#include "ladder/pages/LadInstructionPage.h"
#include "ladder/pages/SwitchScreenPage.h"
#include "comm/SimulatorBinding.h"
#include "outside/comm/SerialComm.h"
#include "outside/plcdriver/PlcDetailsList.h"
#include "app/sheets/ProtectionPage.h"
#include "online/OnlineMgr.h"
#include "plcconfig/IoModulePoints.h"
#include "plcconfig/LadSystemAttr.h"
#include "plcconfig/ModuleInformation.h"
#include "screens/model/ScreenFileIndex.h"
#include "screens/pages/ShapePages.h"
#include "tags/TagList.h"
#include "tags/ui/TagDialogs.h"
#include "tags/ui/TagEntryDialog.h"
#include "tags/PlcMemoryType.h"
#include "outside/loader/ProgramLoader.h"
#include "platform/ui/WxString.h"
#include "networks/ui/EipSetupRegistration.h"
#include "plcconfig/ui/LadPIDDlg.h"
#include "networks/ui/MqttSetupSheet.h"
#include "networks/ui/SparkPlugSetupRegistration.h"
#include "databases/AlarmDatabase.h"
#include "databases/MessageRegistration.h"
#include "databases/ui/MsgEmbedDataDlg.h"
#include "screens/model/ScreenTagReading.h"
#include "screens/objects/ObjectKinds.h"

namespace {

// The length written into every placement record that GetMainWindowPlacement returns.
constexpr int32_t kPlacementRecordLength = 44;
// Show states kept in CWindowPlacement::showCmd; ShowMainFrameAndStartup maximises the frame only
// for kShowMaximized.
constexpr int32_t kShowNormal = 1;
constexpr int32_t kShowMinimized = 2;
constexpr int32_t kShowMaximized = 3;

// Draws the application picture at the given edge length and copies it into a wxIcon; OnAppInit
// asks for 16, 32 and 48.
wxIcon ApplicationIcon(int size)
{
    wxIcon icon;
    icon.CopyFromBitmap(ImageToBitmap(DrawApplicationIcon(size)));
    return icon;
}

// The stored right and bottom are one past the last pixel, so 1 is taken off: left 10 and right
// 110 give a rectangle 100 wide. With no stored placement, or an empty rectangle, the frame keeps
// its size and is centred instead.
void PlaceFrame(wxFrame& frame, const CTarvoApp& app)
{
    const CWindowPlacement& placement = app.m_windowPlacement;
    const wxRect rect(wxPoint(placement.normalLeft, placement.normalTop),
                      wxPoint(placement.normalRight - 1, placement.normalBottom - 1));
    if (app.m_bNoPlacementStored || rect.IsEmpty()) {
        frame.Centre();
        return;
    }
    frame.SetSize(rect);
}

}  // namespace

/// What the application object asks of the main window.
class CMainWindowHooks : public CAppWindowHooks {
public:
    // Set by OnAppInit once the frame has loaded, and cleared when that frame is destroyed or the
    // app exits, so every query below checks for null.
    void SetFrame(wxFrame* frame) { m_pFrame = frame; }

    bool HasMainWindow() const override { return m_pFrame != nullptr; }
    bool IsMainWindowMinimised() const override { return m_pFrame != nullptr && m_pFrame->IsIconized(); }

    // Starts from the app's last saved record, then overwrites the show state and, unless the
    // frame is maximised, the restored rectangle with the live frame's values. Returns false when
    // there is no frame.
    bool GetMainWindowPlacement(CWindowPlacement& placement) const override
    {
        if (m_pFrame == nullptr)
            return false;
        placement = theApp().m_windowPlacement;
        placement.length = kPlacementRecordLength;
        placement.showCmd = m_pFrame->IsIconized() ? kShowMinimized
                                                   : (m_pFrame->IsMaximized() ? kShowMaximized : kShowNormal);
        // A maximised frame does not tell its restored size; keep the last one.
        if (!m_pFrame->IsMaximized()) {
            const wxRect rect = m_pFrame->GetRect();
            placement.normalLeft = rect.GetLeft();
            placement.normalTop = rect.GetTop();
            // Right and bottom are stored one past the last pixel, the inverse of PlaceFrame's
            // minus one.
            placement.normalRight = rect.GetRight() + 1;
            placement.normalBottom = rect.GetBottom() + 1;
        }
        return true;
    }

    // The close is queued with CallAfter, so it runs from the event loop rather than inside the
    // caller; the lambda holds the frame pointer as it was at posting.
    void PostCloseMainWindow() override
    {
        if (m_pFrame != nullptr)
            m_pFrame->CallAfter([frame = m_pFrame] { frame->Close(); });
    }

    // The exit code is not used; leaving the main loop is queued in the same way.
    void PostQuitMessage(int) override
    {
        if (wxTheApp != nullptr)
            wxTheApp->CallAfter([] { wxTheApp->ExitMainLoop(); });
    }

private:
    wxFrame* m_pFrame = nullptr;
};

// The hooks object lives as long as the app; OnAppInit points it at the frame.
CLumbrelApp::CLumbrelApp() : m_pHooks(std::make_unique<CMainWindowHooks>()) {}

CLumbrelApp::~CLumbrelApp() = default;

// Replaces wx's handler for failed checks: file, line, function, condition and message are written
// as UTF-8 to standard error, and the program carries on.
void CLumbrelApp::OnAssertFailure(const wxChar* file, int line, const wxChar* func, const wxChar* cond,
                                  const wxChar* msg)
{
    std::fprintf(stderr, "internal check failed at %s:%d in %s: %s %s\n", wxString(file).utf8_str().data(), line,
                 wxString(func).utf8_str().data(), wxString(cond).utf8_str().data(),
                 wxString(msg).utf8_str().data());
}

// Does nothing when no frame exists, for instance after LoadFrame failed.
void CLumbrelApp::ShowMainFrameAndStartup()
{
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr)
        return;
    frame->Show();
    // Show comes before Maximize, and a maximised state is restored only from a stored placement.
    if (!theApp().m_bNoPlacementStored && theApp().m_windowPlacement.showCmd == kShowMaximized)
        frame->Maximize();
    frame->ShowInFront();
    frame->Update();
    // Mode 1 is the pane mode that OnActiveChildChanged uses for a ladder view.
    frame->SetPaneEditorMode(1);
    frame->UpdateStatusBar();
    // After the event loop has started, so that the dialog runs inside it.
    frame->CallAfter([] { RunStartupLoop(); });
}

bool CLumbrelApp::OnAppInit()
{
    CTarvoApp& app = theApp();
    // argv[0] is the program path, so the arguments start at index 1.
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(plat::ui::FromWx(argv[i]));
    const CStartupCommandLine commandLine = ParseStartupArguments(arguments);
    // A command-line project that is refused ends start-up before anything is registered.
    if (!AcceptCommandLineProject(commandLine.strFile))
        return false;
    CSplashWnd::EnableSplashScreen(commandLine.bShowSplash);

    app.SetProgramFolders();
    app.SetRegistryKey(GetProgramLoader().GetCompanyBrandName());
    UseProtectionKeySetting(app.Profile());
    // The attribute layer asks for the online state through this callback instead of calling the
    // online manager itself.
    LadSystemAttrServices().isOnline = [] { return IsOnline(); };
    LoadIOModuleCatalog();
    RegisterBuiltInProjectComponents();
    RegisterMqttSetup();
    RegisterMessageDatabases();
    RegisterMessageDialogs();
    RegisterAlarmDatabase();
    RegisterScreenTagBookkeeping();
    RegisterScreenObjectKinds();
    RegisterEipSetup();
    RegisterSparkPlugSetup();
    RegisterPIDSetup(ProjectSystemAttributes);
    CSerialComm::LoadCOMPorts();
    // The settings are loaded after all the registrations above; a fatal error raised by any step
    // so far makes start-up return false.
    app.LoadSettings();
    if (app.FatalErrorRaised())
        return false;
    InstallEditorServices();
    AllocPlcMemoryImage();
    // The program always starts in English.
    g_nProgramLanguage = PROGRAM_LANGUAGE_ENGLISH;

    // Set before the frame exists, because LoadFrame shows the splash; when the splash ends it
    // calls ShowMainFrameAndStartup.
    CSplashWnd::SetOnEnded([] { ShowMainFrameAndStartup(); });
    auto* frame = new CMainFrame;
    if (!frame->LoadFrame()) {
        // The frame never became a window of wx's, so it is ours to delete.
        frame->Destroy();
        return false;
    }
    SetTopWindow(frame);
    InstallTagFileProgressDialog(true);
    // The hooks get the frame before the application object is given the hooks.
    m_pHooks->SetFrame(frame);
    app.SetWindowHooks(m_pHooks.get());
    // Clears the hooks' pointer only when this very frame is destroyed, so the hooks never keep a
    // pointer to a destroyed frame. Skip lets other handlers still see the event.
    frame->Bind(wxEVT_DESTROY, [this, frame](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == frame)
            m_pHooks->SetFrame(nullptr);
        event.Skip();
    });

    const CProgramLoader& loader = GetProgramLoader();
    frame->SetTitle(plat::ui::ToWx(loader.GetAppName() + loader.GetAppVersionDisplayStr()));
    // One bundle holds all three sizes, and the platform picks the one it needs.
    wxIconBundle icons;
    icons.AddIcon(ApplicationIcon(16));
    icons.AddIcon(ApplicationIcon(32));
    icons.AddIcon(ApplicationIcon(48));
    frame->SetIcons(icons);
    app.SetTempFolder();
    PlaceFrame(*frame, app);
    // On a first run the centred placement is saved at once and the flag is cleared, so the next
    // start finds a stored placement.
    if (app.m_bNoPlacementStored) {
        frame->Centre();
        app.SaveWindowPlacement();
        app.m_bNoPlacementStored = false;
    }
    // Logging of the serial communication buffers follows a debug option from the loaded settings.
    CSerialComm::m_objDebugDialog.bLogBuffers = app.IsDebugOptionSet("LOG COMM BUFFER");
    if (app.FatalErrorRaised())
        return false;
    // Without a splash nothing else starts the main window.
    if (CSplashWnd::Instance() == nullptr)
        ShowMainFrameAndStartup();
    return true;
}

// The tag progress dialog is removed and the shutdown steps run first; then the hooks lose the
// frame, the settings are saved, and the application object drops the hooks.
int CLumbrelApp::OnAppExit()
{
    InstallTagFileProgressDialog(false);
    RunShutdownCleanup();
    m_pHooks->SetFrame(nullptr);
    theApp().SaveSettings();
    theApp().SetWindowHooks(nullptr);
    return 0;
}

// Runs from OnAppInit after the settings are loaded and before the main frame is created.
void InstallEditorServices()
{
    // The command layer asks the online manager its mode, and leaves debug
    // mode through it when the PLC refuses a command.
    InstallAppCommServices(AddOnlineManagerCommHooks);
    AddOnlineManagerAppHooks(theApp());
    InstallCommandPictures();
    // The I/O point source is a callback, so it reads the project's remote module list each time
    // it is called, not once now.
    SetProjectIoModuleSource([] { return GetIoModulePoints(ProjectSystemAttributes().m_remoteIOModules); });
    // The command layer reaches the device through the maker's Ethernet
    // library in mode 5: it must be loaded before the first connection.
    if (g_nComMode == COM_MODE_NUBRIX)
        LoadNubrixDll();
    RegisterSheetPages();
    RegisterLadderPages();
    RegisterShapePages();
    InstallLadderEditorServices();
    // A transfer compiles on its job's worker thread; the open windows are
    // the user-interface thread's to walk and repaint.
    CLadderModelServices ladder = LadderModelServices();
    // Wraps the model's own lookup, captured by value before it is replaced, so that the lookup
    // runs through RunOnUiThread; the rung found there is returned once RunOnUiThread has
    // returned.
    ladder.findRungInOtherWindow = [find = ladder.findRungInOtherWindow](uint8_t screen, const CLadderDocBase* exclude,
                                                                         int32_t rung) {
        CRung* found = nullptr;
        CCommJobThread::RunOnUiThread([&] { found = find(screen, exclude, rung); });
        return found;
    };
    // The repaint of all ladder views is routed through the UI thread in the same way.
    ladder.updateAllLadderViews = [update = ladder.updateAllLadderViews] { CCommJobThread::RunOnUiThread(update); };
    // The changed copy replaces the registered ladder model services.
    SetLadderModelServices(std::move(ladder));
    InstallTagDialogs();
    // The import and export jobs ask through this callback. It shows a CMsgBox with the message
    // number and the existing and new texts, parented to the topmost modal dialog if there is one,
    // and returns the user's answer.
    InstallImportJobDialogs([](uint32_t number, const std::string& existingText, const std::string& newText) {
        CMsgBox box(plat::ui::TopModalDialogOr(nullptr));
        box.m_nMessageNumber = static_cast<int32_t>(number);
        box.m_strExistingText = existingText;
        box.m_strNewText = newText;
        box.DoModal();
        return box.m_nAnswer;
    });
    InstallTagEntryDialog();
    // The circle sheet reads the language global on each call, so a later language switch is seen.
    SetCircleSheetServices({{}, [] { return g_nProgramLanguage == PROGRAM_LANGUAGE_SPANISH; }});
    SetPlcMemoryImageProjectPathSource([] { return g_strProjectPath; });
    // The switch-screen list reads the project's screens when asked, keeping each screen's number
    // and name.
    CSwitchScreenList::SetReader([] {
        std::vector<CScreenFileEntry> entries;
        for (const CScreenNameIDOffSet& screen : ListProjectScreens(g_strProjectPath))
            entries.push_back({screen.m_screenNumber.GetValue(), screen.m_strName});
        return entries;
    });
}

// An open project's temporary driver-attributes file is deleted; the error_code form of remove
// keeps a failure from throwing. The DLLs, the symbol-library process, the language texts and the
// PLC memory image are released after it.
void RunShutdownCleanup()
{
    if (!g_strProjectPath.empty()) {
        std::error_code error;
        std::filesystem::remove(GetProjectFileName(g_strProjectPath, PFK_TEMP_DRIVER_ATTRIBUTES), error);
    }
    FreeNubrixDll();
    CloseSymbolLibrary();
    FreeLanguageResources();
    ClearPlcMemoryImage(true);
    StopSimulatorLibrary();
}
