// The start-up dialog: the project choice, the two-step Start, Exit, and the
// editor started on it.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <wx/app.h>
#include <wx/tglbtn.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include "ProjectFrameFixture.h"
#include "app/Globals.h"
#include "app/ProjectFiles.h"
#include "app/RecentProjects.h"
#include "app/project/tests/LifecycleTestWorld.h"
#include "app/ui/Commands.h"
#include "app/ui/InitialDlg.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ProjectUi.h"
#include "comm/ui/CommSelectionDlg.h"
#include "comm/ui/ProjectTransferDlgs.h"
#include "ladder/editor/LadderDoc.h"
#include "ladder/model/Rung.h"
#include "ladder/editor/LadderLogic.h"
#include "outside/loader/ProgramLoader.h"
#include "screens/model/BasicShapes.h"
#include "screens/model/ObjectRecords.h"
#include "screens/model/ScreenFileIndex.h"
#include "screens/model/ScreenObjectIO.h"
#include "screens/model/ScreenSettings.h"
#include "platform/base/File.h"
#include "platform/ui/WxString.h"
#include "platform/ui/tests/UiTestShots.h"

namespace fs = std::filesystem;

namespace {

// Tests set m_script before routing a command that shows the start-up dialog. RunStartup builds
// the dialog, initialises it without a modal loop, runs the script, and copies out the
// CStartupChoice part before destroying the window.
class InitialDlgTest : public ProjectFrameTest {
protected:
    /// The dialog as the user drives it, without a modal loop.
    void RunStartup(CStartupChoice& choice) override
    {
        CInitialDlg dialog(m_frame);
        dialog.OnInitDialog();
        if (m_script)
            m_script(dialog);
        // The copy is made before Destroy so the choice outlives the dialog; only the
        // CStartupChoice base is copied.
        choice = static_cast<const CStartupChoice&>(dialog);
        dialog.Hide();
        dialog.Destroy();
    }
    static void TypeName(CInitialDlg& dialog, const std::string& name)
    {
        // The edit handler is called by hand so the dialog reacts to the text as it would to
        // typing.
        dialog.SetDlgItemText(CInitialDlg::kIdProjectList, name);
        dialog.OnProjectNameEdited();
    }
    /// Creates "Mixer.lmp" through the dialog, runs the step while it is
    /// open, and closes it; the dialog after Close Project chooses nothing.
    void CreateMixer(const std::function<void()>& whileOpen)
    {
        // Two Starts are needed: the first loads the new project's information and the second
        // confirms it.
        m_script = [](CInitialDlg& dialog) {
            TypeName(dialog, "Mixer");
            dialog.OnStart();
            dialog.OnStart();
        };
        ASSERT_TRUE(m_frame->RouteCommand(ID_OPEN_PROJECT));
        ASSERT_TRUE(g_bProjectOpen);
        if (whileOpen)
            whileOpen();
        // This script closes the dialog without a choice, so Close Project leaves no project open.
        m_script = [](CInitialDlg& dialog) { dialog.OnCloseWindow(); };
        ASSERT_TRUE(m_frame->RouteCommand(ID_CLOSE_PROJECT));
        ASSERT_FALSE(g_bProjectOpen);
    }

    std::function<void(CInitialDlg&)> m_script;
};

TEST_F(InitialDlgTest, ANewProjectTakesTwoStartsAndTheDefaultDriver)
{
    ASSERT_NE(CreateFrame(), nullptr);
    m_frame->Show();
    // The flag starts true, so the check after Open Project also fails if the script never runs.
    bool firstStartEnded = true;
    m_script = [&](CInitialDlg& dialog) {
        EXPECT_EQ(dialog.m_nAction, PROJECT_MODE_ON_DISK);
        EXPECT_EQ(dialog.GetDlgItemText(CInitialDlg::kIdLocation), g_strProjectFolder);
        // The surrounding spaces are trimmed; the file name checked below is "Mixer.lmp".
        TypeName(dialog, " Mixer ");
        dialog.OnStart();
        // The first Start only loads the new project's information.
        firstStartEnded = dialog.GetResult().has_value();
        EXPECT_EQ(dialog.m_nProjectKind, STARTUP_PROJECT_NEW);
        EXPECT_EQ(dialog.m_strFileName, "Mixer.lmp");
        EXPECT_FALSE(dialog.m_strPlc1Name.empty());
        EXPECT_EQ(dialog.m_strPlc1Name, GetPlcDetailsList().GetPlcName(1));
        EXPECT_EQ(dialog.IsDlgButtonChecked(CInitialDlg::kIdKindPlc), 1);
        dialog.SetDlgItemSel(CInitialDlg::kIdIoBase, 1);  // "5 Modules"
        plat::ui::testing::SaveWindowShot(dialog, "initial_dialog");
        dialog.OnStart();
        EXPECT_EQ(dialog.GetResult(), plat::IDOK);
    };
    ASSERT_TRUE(m_frame->RouteCommand(ID_OPEN_PROJECT));
    EXPECT_FALSE(firstStartEnded);
    ASSERT_TRUE(g_bProjectOpen);
    EXPECT_EQ(g_strLastProjectName, "Mixer.lmp");
    // The I/O base chosen in the dialog reaches the global: the value is 1 after selecting entry
    // 1.
    EXPECT_EQ(g_nIoBase, 1);
    EXPECT_EQ(NavigatorRoot(), "Mixer.lmp");
    EXPECT_NE(plat::ui::FromWx(m_frame->GetTitle()).find("Mixer.lmp"), std::string::npos);
    EXPECT_TRUE(fs::exists(g_strProjectFolder + "Mixer.lmp"));
    EXPECT_TRUE(fs::exists(GetProjectFileName(g_strProjectPath, PFK_DRIVER_ATTRIBUTES)));
    // The new project's main logic window is open, empty, and titled with the project.
    const CLadderDoc* mainLogic = LadderLogic().FindLogicWindow(SCREEN_MAIN_LOGIC);
    ASSERT_NE(mainLogic, nullptr);
    // Empty: at most the one blank rung a new logic screen starts with.
    ASSERT_LE(mainLogic->m_screen.m_rungs.size(), 1u);
    for (const auto& rung : mainLogic->m_screen.m_rungs)
        for (const auto& row : rung->m_rows)
            EXPECT_TRUE(row->Elements().empty());
    ASSERT_NE(m_frame->GetActiveChild(), nullptr);
    const std::string childTitle = plat::ui::FromWx(m_frame->GetActiveChild()->GetTitle());
    EXPECT_EQ(childTitle, LadderLogic().GetLogicWindowTitle(SCREEN_MAIN_LOGIC));
    // rfind with position 0 matches only at the start, so this tests that the title begins with
    // the text.
    EXPECT_EQ(childTitle.rfind("Mixer.lmp - Main Logic", 0), 0u) << childTitle;
    plat::ui::testing::SaveWindowShot(*m_frame, "new_project_main_logic");
    // Any message recorded during the run fails the test with its text.
    for (const auto& message : m_dialogs->Messages())
        ADD_FAILURE() << message.text;
}

TEST_F(InitialDlgTest, AStartedEditorOpensAProjectFromTheRecentList)
{
    ASSERT_NE(CreateFrame(), nullptr);
    // With no step to run, the project is only created and closed, which leaves it in the recent
    // list.
    CreateMixer(nullptr);
    CloseFrame();

    // A new run of the editor.
    RestartApp();
    m_world.Stop();
    m_world.Start(m_root);
    ASSERT_NE(CreateFrame(), nullptr);
    CFuncTree& recent = m_frame->Panes().m_mgrFuncTree.RecentPane().m_wndTree;
    recent.AddRecentProject("");
    ASSERT_FALSE(recent.m_arrRecentProjects.empty());
    EXPECT_EQ(recent.m_arrRecentProjects.back(), g_strProjectFolder + "Mixer.lmp");

    bool appliedAtOpening = false;
    m_script = [&](CInitialDlg& dialog) {
        // The clicked project is chosen as the dialog opens; one Start opens it.
        appliedAtOpening = dialog.m_nProjectKind == STARTUP_PROJECT_EXISTING;
        dialog.OnStart();
    };
    // What a click on the entry hands to Open Project.
    g_strProjectFileName = recent.m_arrRecentProjects.back();
    ASSERT_TRUE(m_frame->RouteCommand(ID_OPEN_PROJECT));
    EXPECT_TRUE(g_strProjectFileName.empty());
    EXPECT_TRUE(appliedAtOpening);
    ASSERT_TRUE(g_bProjectOpen);
    EXPECT_EQ(g_strLastProjectName, "Mixer.lmp");
    EXPECT_EQ(NavigatorRoot(), "Mixer.lmp");
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

TEST_F(InitialDlgTest, AProtectedProjectOpensOnlyWithItsPassword)
{
    ASSERT_NE(CreateFrame(), nullptr);
    // The copy is written while the project is open and stored with the password "SECRET".
    CreateMixer([this] { ASSERT_TRUE(m_app->WriteProjectCopy(g_strProjectFolder + "Locked.lmp", "SECRET")); });

    std::vector<std::string> asked;
    bool answer = false;
    // The prompt records each stored password it is shown and returns the current answer, which
    // the test switches between refusal and acceptance.
    CInitialDlg::SetPasswordPrompt([&](const std::string& stored) {
        asked.push_back(stored);
        return answer;
    });
    CInitialDlg dialog(m_frame);
    dialog.OnInitDialog();
    TypeName(dialog, "Locked");
    dialog.OnStart();
    EXPECT_EQ(asked, std::vector<std::string>{"SECRET"});
    // A refused password also resets the action, so SelectOpenNewAction must run before the second
    // try.
    EXPECT_EQ(dialog.m_nProjectKind, STARTUP_PROJECT_NONE);  // refused without the password
    EXPECT_EQ(dialog.m_nAction, PROJECT_MODE_NO_CHOICE);

    answer = true;
    dialog.SelectOpenNewAction();
    TypeName(dialog, "Locked");
    dialog.OnStart();
    // The second Start prompts again; the earlier refusal is not remembered.
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(dialog.m_nProjectKind, STARTUP_PROJECT_EXISTING);
    dialog.OnStart();
    EXPECT_EQ(dialog.GetResult(), plat::IDOK);
    dialog.Destroy();
    CInitialDlg::SetPasswordPrompt({});
}

TEST_F(InitialDlgTest, APasswordThatCouldNotBeDecipheredOpensNothing)
{
    int asked = 0;
    CInitialDlg::SetPasswordPrompt([&](const std::string&) {
        ++asked;
        return true;
    });
    EXPECT_FALSE(CInitialDlg::AskProjectPassword(""));
    EXPECT_EQ(asked, 0);
    // When the prompt is consulted, its answer, true here, becomes the result.
    EXPECT_TRUE(CInitialDlg::AskProjectPassword("SECRET"));
    CInitialDlg::SetPasswordPrompt({});
}

TEST_F(InitialDlgTest, BadNamesAreRefusedWithTheirMessages)
{
    ASSERT_NE(CreateFrame(), nullptr);
    CInitialDlg dialog(m_frame);
    dialog.OnInitDialog();
    // The last name is longer than the file system holds with its folder.
    const std::pair<std::string, std::string> cases[] = {
        {"   ", "Project name is empty."},
        {"Ta*nk", "Invalid project name."},
        {"Tank.", "Invalid project name."},
        {std::string(300, 'a'), "Invalid project name."},
    };
    // The recorder is cleared for each case, so exactly one message is expected per bad name.
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name);
        m_dialogs->Clear();
        TypeName(dialog, name);
        dialog.OnStart();
        // With no result, the dialog stays open for another name.
        EXPECT_FALSE(dialog.GetResult().has_value());
        EXPECT_EQ(dialog.m_nProjectKind, STARTUP_PROJECT_NONE);
        ASSERT_EQ(m_dialogs->Messages().size(), 1u);
        EXPECT_EQ(m_dialogs->Messages()[0].text, message);
    }
    dialog.Destroy();
}

TEST_F(InitialDlgTest, ASmallPanelIsRefusedWhileAScreenDoesNotFitIt)
{
    ASSERT_NE(CreateFrame(), nullptr);
    CreateMixer([this] {
        // Screen 4 holds a rectangle 400 pixels wide.
        CScreenDocBase::ObjectList objects;
        objects.push_back(std::make_unique<CDrawRect>(
            plat::Rect(PanelToLogical({0, 0}).x, PanelToLogical({0, 0}).y, PanelToLogical({400, 100}).x,
                       PanelToLogical({400, 100}).y)));
        CScreenInfoEntry header;
        header.m_screenNumber.SetValue(4);
        header.m_strName = "Wide";
        ASSERT_TRUE(SetScreenHeaderForObjects(header, objects));
        plat::File file;
        // The screen record is appended at the end of the project file, and the project is then
        // saved with it.
        ASSERT_TRUE(file.Open(g_strProjectPath, plat::File::Mode::ReadWrite));
        ASSERT_TRUE(file.Seek(file.Length()));
        const CScreenFileIndex index;
        const CRecordOrigin origin = ScreenRecordOrigin(false);
        ASSERT_TRUE(WriteScreenObjects(&index, &header, nullptr, file, nullptr, origin.x, origin.y, objects, false));
        file.Close();
        ASSERT_TRUE(m_app->SaveProject());
    });
    m_dialogs->Clear();
    CInitialDlg dialog(m_frame);
    dialog.OnInitDialog();
    // Typing the name of a project on disk takes it at once.
    TypeName(dialog, "Mixer");
    ASSERT_EQ(dialog.m_nProjectKind, STARTUP_PROJECT_EXISTING);
    // The precondition is that panel type 1 has a resolution while type 0 reports 0; only type 1
    // is limited by the screen size.
    ASSERT_TRUE(GetPanel().GetPanelResolution(1) != 0 && GetPanel().GetPanelResolution(0) == 0);
    // Picking the small panel must be refused, keeping the old model; switching back to type 0
    // lets Start succeed.
    dialog.SetDlgItemSel(CInitialDlg::kIdPanelType, 1);
    dialog.OnStart();
    EXPECT_FALSE(dialog.GetResult().has_value()) << "the old model is kept";
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].caption, "Unable to Change to Selected PLC");
    EXPECT_NE(m_dialogs->Messages()[0].text.find("screen number 4 are outside the 320x240"), std::string::npos);
    dialog.SetDlgItemSel(CInitialDlg::kIdPanelType, 0);
    dialog.OnStart();
    EXPECT_EQ(dialog.GetResult(), plat::IDOK);
    // Success adds no message, so the count stays at the one refusal.
    EXPECT_EQ(m_dialogs->Messages().size(), 1u);
    dialog.Destroy();
}

// Read From PLC goes over the connection chosen here: the panel sits in its
// frame beside the steps.
TEST_F(InitialDlgTest, TheConnectionIsChosenInTheDialog)
{
    ASSERT_NE(CreateFrame(), nullptr);
    // The communication mode is saved and restored around the block; serial is set so the panel's
    // serial button can be checked as shown.
    const int32_t oldMode = g_nComMode;
    g_nComMode = COM_MODE_SERIAL;
    {
        CInitialDlg dialog(m_frame);
        dialog.OnInitDialog();
        auto* panel = dynamic_cast<CCommSelectionDlg*>(dialog.FindWindow(CCommSelectionDlg::kTemplateId));
        ASSERT_NE(panel, nullptr) << "no communication panel in the dialog";
        ASSERT_NE(panel->GetParent(), nullptr);
        EXPECT_EQ(panel->GetParent()->GetId(), CInitialDlg::kIdCommFrame);
        EXPECT_EQ(panel->IsDlgButtonChecked(CCommSelectionDlg::kIdSerial), plat::ui::BST_CHECKED);
        // In the tab order the panel follows the project's location, as its
        // frame does in the layout: after step 2, before the I/O base.
        const wxWindowList& children = dialog.GetChildren();
        // Gives the index of the child with the given id in creation order, or -1 when there is
        // none.
        const auto position = [&](int id) {
            int index = 0;
            for (const wxWindow* child : children) {
                if (child->GetId() == id)
                    return index;
                ++index;
            }
            return -1;
        };
        EXPECT_EQ(position(CInitialDlg::kIdCommFrame), position(CInitialDlg::kIdLocation) + 1);
        EXPECT_LT(position(CInitialDlg::kIdCommFrame), position(CInitialDlg::kIdIoBase));
        // Choosing a kind in the panel writes the global mode at once, with no confirmation step.
        panel->SelectKind(CCommSelectionDlg::kIdSimulator);
        EXPECT_EQ(g_nComMode, COM_MODE_SIMULATOR);
        dialog.Show();
        plat::ui::testing::PumpUiEvents();
        plat::ui::testing::SaveWindowShot(dialog, "initial-dialog-connection");
        dialog.Hide();
        dialog.Destroy();
    }
    g_nComMode = oldMode;
}

// Enter typed in the project name acts as Start: the first takes the name.
TEST_F(InitialDlgTest, EnterInTheProjectNameActsAsStart)
{
    ASSERT_NE(CreateFrame(), nullptr);
    int kindAfterEnter = -1;
    // The callback drives the dialog while DoModal below runs its modal loop, then closes it.
    plat::ui::testing::WhenModal<CInitialDlg>([&](CInitialDlg& dialog) {
        TypeName(dialog, "Mixer");
        dialog.FindWindow(CInitialDlg::kIdProjectList)->SetFocus();
        // Events are pumped so the focus change has taken effect before the simulated key is sent.
        plat::ui::testing::PumpUiEvents(20);
        wxUIActionSimulator keys;
        keys.Char(WXK_RETURN);
        // Simulated keys arrive asynchronously, so the loop polls up to 50 times at 10 ms, about
        // half a second, until Start has set the kind.
        for (int i = 0; i < 50 && dialog.m_nProjectKind == STARTUP_PROJECT_NONE; ++i) {
            wxMilliSleep(10);
            plat::ui::testing::PumpUiEvents();
        }
        kindAfterEnter = dialog.m_nProjectKind;
        // Closing the window ends DoModal, so the test continues after it.
        dialog.OnCloseWindow();
    });
    CInitialDlg dialog(m_frame);
    dialog.DoModal();
    EXPECT_EQ(kindAfterEnter, STARTUP_PROJECT_NEW) << "Enter did not run Start";
    dialog.Destroy();
}

TEST_F(InitialDlgTest, ExitLeavesWithNothingChosenAndNoFatalError)
{
    ASSERT_NE(CreateFrame(), nullptr);
    CInitialDlg dialog(m_frame);
    dialog.OnInitDialog();
    TypeName(dialog, "Mixer");
    dialog.OnStart();
    // The work path is taken before Exit so the check below can see that Exit left no component
    // files in it.
    const std::string work = dialog.m_strWorkPath;
    dialog.OnExit();
    EXPECT_EQ(dialog.GetResult(), plat::IDOK);
    EXPECT_EQ(dialog.m_nAction, PROJECT_MODE_NO_CHOICE);
    EXPECT_FALSE(m_app->FatalErrorRaised());
    EXPECT_TRUE(CHarrowin::ComponentFiles(work).empty());
    EXPECT_TRUE(m_dialogs->Messages().empty());
    dialog.Destroy();
}

}  // namespace

TEST_F(InitialDlgTest, AReadFromPlcAbortedInItsDialogLeavesNothingChosen)
{
    ASSERT_NE(CreateFrame(), nullptr);
    bool readShown = false;
    std::string readPath;
    m_script = [&](CInitialDlg& dialog) {
        TypeName(dialog, "Mixer");
        // CallAfter queues the search to run inside the read dialog's modal loop. It finds the
        // modal CDownloadProgressDlg, records its path and aborts it.
        wxTheApp->CallAfter([&] {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* reading = dynamic_cast<CDownloadProgressDlg*>(window); reading != nullptr && reading->IsModal()) {
                    readShown = true;
                    readPath = reading->m_strReadPath;
                    reading->OnAbortOrOk();
                }
        });
        auto* button = dialog.FindWindow(CInitialDlg::kIdReadFromPlc);
        ASSERT_NE(button, nullptr);
        // A toggle event is sent straight to the button, as a click would send it.
        wxCommandEvent click(wxEVT_TOGGLEBUTTON, CInitialDlg::kIdReadFromPlc);
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
        // After the abort the dialog has nothing chosen, Start is disabled and the read flag is
        // cleared.
        EXPECT_EQ(dialog.m_nAction, PROJECT_MODE_NO_CHOICE);
        EXPECT_FALSE(dialog.FindWindow(CInitialDlg::kIdStart)->IsEnabled());
        EXPECT_FALSE(CInitialDlg::g_bReadFromPlc);
        dialog.OnCloseWindow();
    };
    ASSERT_TRUE(m_frame->RouteCommand(ID_OPEN_PROJECT));
    EXPECT_TRUE(readShown) << "Read From PLC opens the read dialog";
    // The read goes to a path under the project folder beginning with "ONLINE".
    EXPECT_TRUE(readPath.starts_with(g_strProjectFolder + "ONLINE")) << readPath;
    EXPECT_FALSE(g_bProjectOpen);
    EXPECT_TRUE(m_dialogs->Messages().empty());
}
