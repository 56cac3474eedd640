/*
 * Builds an isolated editor world for each UI test. It makes a temporary root with program, docs
 * and config folders, points HOME and the documents folder inside it, installs a loader and panel
 * as globals, and starts an application object on a settings file under the root. The loader is
 * installed before StartApp, which takes the registry key from the loader's brand name. TearDown
 * destroys any frame, clears each install before its object is freed, and deletes the root.
 * CreateFrame records the frame in m_frame so that CloseFrame or TearDown can destroy it.
 * RestartApp rebuilds the application on the same settings path.
 */
#include "FrameTestFixture.h"

#include <cstdlib>

#include <wx/app.h>
#include <wx/thread.h>

#include "app/Globals.h"
#include "app/ui/AllStrings.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ProgramLanguage.h"
#include "app/ui/SplashWnd.h"
#include "ladder/editor/LadderLogic.h"
#include "ladder/editor/LadderTools.h"
#include "ladder/editor/ui/CompileErrDlg.h"
#include "ladder/elements/ElementFactory.h"
#include "ladder/elements/LadderElementsStrings.h"
#include "platform/ui/tests/UiTestShots.h"

namespace fs = std::filesystem;

void FrameTest::SetUp()
{
    // mkdtemp rewrites the trailing XXXXXX in place, so after the call pattern names the folder it
    // created.
    std::string pattern = (fs::temp_directory_path() / "app_ui_tests.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_root = pattern;
    fs::create_directories(m_root / "program");
    fs::create_directories(m_root / "docs");
    setenv("HOME", (m_root / "home").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (m_root / "docs").c_str(), 1);
    m_settingsPath = m_root / "config" / "registry.ini";
    fs::create_directories(m_settingsPath.parent_path());

    RegisterAllStrings();
    m_loader = std::make_unique<CProgramLoader>(CProgramLoader::kLoaderType);
    m_panel = std::make_unique<CPanel>(1, m_loader->GetPL());
    InstallProgramLoader(m_loader.get());
    InstallPanel(m_panel.get());
    m_dialogs = std::make_unique<plat::DialogRecorder>();
    // A compile that finds errors lists them in a modal dialog; here its lines are kept instead.
    SetCompileErrDlgRunner([this](CCompileErrDlg& dialog) {
        EXPECT_TRUE(wxIsMainThread()) << "a dialog made on a worker thread";
        dialog.OnInitDialog();
        m_compileErrorLists.push_back(dialog.GetLines());
        return plat::IDOK;
    });
    CSplashWnd::EnableSplashScreen(false);
    g_nProgramLanguage = PROGRAM_LANGUAGE_ENGLISH;
    // Language resources are freed before StartApp so the new application loads them again for
    // English.
    FreeLanguageResources();
    StartApp();
    g_strProgramFolder = (m_root / "program").string() + "/";
}

void FrameTest::StartApp()
{
    m_app = std::make_unique<CTarvoApp>();
    InstallTheApp(m_app.get());
    m_app->OpenSettingsStore(m_settingsPath);
    m_app->SetRegistryKey(m_loader->GetCompanyBrandName());
}

void FrameTest::TearDown()
{
    // wxWidgets deletes destroyed top-level windows only at idle time, so ProcessIdle runs before
    // the application they use is uninstalled.
    if (m_frame != nullptr) {
        m_frame->Destroy();
        m_frame = nullptr;
    }
    wxTheApp->ProcessIdle();
    FreeLanguageResources();
    InstallTheApp(nullptr);
    m_app.reset();
    m_dialogs.reset();
    SetCompileErrDlgRunner({});
    InstallPanel(nullptr);
    InstallProgramLoader(nullptr);
    std::error_code error;
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    fs::remove_all(m_root, error);
}

CMainFrame* FrameTest::CreateFrame()
{
    auto* frame = new CMainFrame;
    if (!frame->LoadFrame()) {
        ADD_FAILURE() << "the main frame could not be created";
        frame->Destroy();
        return nullptr;
    }
    m_frame = frame;
    return frame;
}

void FrameTest::CloseFrame()
{
    if (m_frame == nullptr)
        return;
    m_frame->Close(true);
    m_frame->Destroy();
    m_frame = nullptr;
    wxTheApp->ProcessIdle();
}

void FrameTest::RestartApp()
{
    // The global is cleared first so it never points at the freed application while the new one is
    // built.
    InstallTheApp(nullptr);
    m_app.reset();
    StartApp();
}

std::string FrameTest::ToolbarKey() const
{
    return m_app->Profile().SectionKey(CMainFrame::kToolbarSection);
}

void FrameTest::AssumeLadderProject()
{
    RegisterLadderElementsStrings();
    InstallLadderElementFactory();
    g_strProjectPath = (m_root / "proj.prj").string();
    g_bProjectOpen = true;
}

void FrameTest::EndLadderProject()
{
    // The ladder windows are closed and their events pumped before the project flags are cleared,
    // and the tool returns to select for the next test.
    LadderLogic().CloseAll();
    plat::ui::testing::PumpUiEvents();
    g_bProjectOpen = false;
    g_strProjectPath.clear();
    g_nCurrentLadderTool = kLadderSelectToolId;
}
