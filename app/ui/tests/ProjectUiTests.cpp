// The project commands of the File menu on the main frame.

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <filesystem>
#include <thread>

#include <wx/treectrl.h>

#include "ProjectFrameFixture.h"
#include "app/project/tests/LifecycleTestWorld.h"
#include "app/Globals.h"
#include "app/project/ProjectComponents.h"
#include "app/ui/Commands.h"
#include "app/ui/MainFrame.h"
#include "app/ui/InitialDlg.h"
#include "app/sheets/ProtectionPage.h"
#include "app/ui/ProjectDialogs.h"
#include "app/ui/ProjectUi.h"
#include "outside/plcdriver/PlcDetailsList.h"
#include "outside/project/Harrowin.h"
#include "platform/base/File.h"
#include "platform/ui/WxString.h"
#include "platform/ui/tests/UiTestShots.h"
#include "plcconfig/ModuleInformation.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagDatabaseFile.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"

namespace fs = std::filesystem;

namespace {

// The start-up dialog is replaced by a queue of project names: each open takes the next name, and
// an empty queue answers with nothing.
class ProjectUiTest : public ProjectFrameTest {
protected:
    /// The start-up dialog's answer: the next queued project name, or nothing.
    void RunStartup(CStartupChoice& choice) override
    {
        // With the queue empty the choice is left as the dialog passed it, which is how Close
        // Project ends with no project open.
        if (m_names.empty())
            return;
        const std::string name = m_names.front();
        m_names.pop_front();
        // If Choose cannot fill in the choice, the action is reset to no choice, so the test sees
        // no project rather than a half-filled choice.
        if (!LifecycleTestWorld::Choose(choice, name, "090807P"))
            choice.m_nAction = PROJECT_MODE_NO_CHOICE;
    }
    std::deque<std::string> m_names;
};

TEST_F(ProjectUiTest, CreateSaveCloseAndReopenFromTheFileMenu)
{
    ASSERT_NE(CreateFrame(), nullptr);
    m_frame->Show();
    // With no project open, the project commands and command 33607 are all disabled.
    EXPECT_FALSE(m_frame->QueryCommandState(ID_SAVE_PROJECT).enabled);
    EXPECT_FALSE(m_frame->QueryCommandState(ID_CLOSE_PROJECT).enabled);
    EXPECT_FALSE(m_frame->QueryCommandState(33607).enabled) << "Read Kyx Panel / PLC Tags needs a project";

    m_names = {"Boiler.lmp"};
    ASSERT_TRUE(m_frame->RouteCommand(ID_OPEN_PROJECT));
    ASSERT_TRUE(g_bProjectOpen);
    EXPECT_NE(Title().find(" - Boiler.lmp"), std::string::npos) << Title();
    EXPECT_EQ(NavigatorRoot(), "Boiler.lmp");
    EXPECT_TRUE(fs::exists(g_strProjectFolder + "Boiler.lmp"));
    plat::ui::testing::SaveWindowShot(*m_frame, "project_created");

    // Once a project is open, each of these commands must be enabled; the id is streamed out so a
    // failure names the command.
    for (uint32_t id : {ID_SAVE_PROJECT, ID_COPY_PROJECT_AS, ID_SAVE_PROJECT_PROTECTED, ID_PROJECT_ATTRIBUTES,
                        ID_PROJECT_DESCRIPTION, ID_SELECT_PLC, ID_CLOSE_PROJECT})
        EXPECT_TRUE(m_frame->QueryCommandState(id).enabled) << id;
    EXPECT_TRUE(m_frame->QueryCommandState(33607).enabled);
    // The attributes sheet edits the attributes the project saves.
    EXPECT_EQ(&ApplicationProjectAttributes(), &AppProjectAttributes());
    // A save must clear the application's modified flag.
    ASSERT_TRUE(m_frame->RouteCommand(ID_SAVE_PROJECT));
    EXPECT_FALSE(m_app->m_bProjectModified);

    // Close Project ends at the start-up dialog, which this time chooses nothing.
    ASSERT_TRUE(m_frame->RouteCommand(ID_CLOSE_PROJECT));
    EXPECT_FALSE(g_bProjectOpen);
    EXPECT_EQ(Title().find("Boiler"), std::string::npos);
    EXPECT_EQ(NavigatorRoot(), "");
    EXPECT_FALSE(m_frame->QueryCommandState(ID_SAVE_PROJECT).enabled);

    // Opening the same name again finds the existing file, so it is opened rather than created,
    // and it becomes the last recent project.
    m_names = {"Boiler.lmp"};
    ASSERT_TRUE(m_frame->RouteCommand(ID_OPEN_PROJECT));
    ASSERT_TRUE(g_bProjectOpen);
    EXPECT_EQ(m_app->m_strSingleFilePath, g_strProjectFolder + "Boiler.lmp");
    EXPECT_NE(Title().find(" - Boiler.lmp"), std::string::npos) << Title();
    EXPECT_EQ(NavigatorRoot(), "Boiler.lmp");
    const auto& recent = m_frame->Panes().m_mgrFuncTree.RecentPane().m_wndTree.m_arrRecentProjects;
    ASSERT_FALSE(recent.empty());
    EXPECT_EQ(recent.back(), g_strProjectFolder + "Boiler.lmp");
    plat::ui::testing::SaveWindowShot(*m_frame, "project_reopened");
    // The whole create, save, close and reopen sequence must run without showing any message.
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

TEST_F(ProjectUiTest, ATagFileReadOnAWorkerThreadLeavesTheProgressWindowAlone)
{
    // The project read from a PLC reads its tag file on the job's worker thread.
    const fs::path path = fs::temp_directory_path() / "lumbrel_worker_tags.ptd";
    CTagListArray tags;
    // Twenty thousand tags make the read last long enough for the loop below to sample the window
    // count many times while it runs.
    for (uint32_t id = 1; id <= 20000; ++id) {
        auto tag = std::make_unique<CTagList>();
        tag->m_nTagId = id;
        tag->m_strName = "TAG" + std::to_string(id);
        tag->m_nIoType = TAG_IO_INTERNAL;
        tags.Add(std::move(tag));
    }
    ASSERT_TRUE(WriteTagDatabaseFile(path.string(), tags));
    // The progress window is switched on for tag file reads here, and switched off again after the
    // read.
    InstallTagFileProgressDialog(true);
    const size_t windows = wxTopLevelWindows.GetCount();
    size_t mostWindows = windows;
    // Both flags are atomics because the worker thread writes them while this thread polls them.
    std::atomic<bool> read{false}, done{false};
    CTagListArray back;
    std::thread worker([&] {
        read = ReadTagDatabaseFile(path.string(), back);
        done = true;
    });
    // The user-interface thread looks on (without touching the windows).
    while (!done) {
        // Only the number of top-level windows is read; no window is touched from here.
        mostWindows = std::max<size_t>(mostWindows, wxTopLevelWindows.GetCount());
        std::this_thread::yield();
    }
    worker.join();
    // Events the worker posted for the user-interface thread are handled only after the join,
    // before the progress dialog is uninstalled.
    plat::ui::testing::PumpUiEvents();
    InstallTagFileProgressDialog(false);
    fs::remove(path);
    EXPECT_TRUE(read);
    EXPECT_EQ(back.size(), tags.size());
    // A maximum equal to the starting count means no top-level window appeared while the read ran.
    EXPECT_EQ(mostWindows, windows) << "no window is made off the user-interface thread";
}

TEST_F(ProjectUiTest, BackupProposalSkipsNamesThatExist)
{
    const std::string folder = (m_root / "P").string();
    fs::create_directories(folder);
    // With Tank_Backup and Tank_Backup1 already present, the proposal skips both and lands on
    // Tank_Backup2.
    for (const char* taken : {"Tank_Backup.lmc", "Tank_Backup1.lmc"})
        ASSERT_TRUE(plat::AtomicReplace(folder + "/" + taken, std::vector<uint8_t>{1}));
    CProjectBackupDlg dialog(nullptr);
    dialog.m_strSourcePath = folder + "/Tank.lmc";
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.m_strBackupPath, folder + "/Tank_Backup2.lmc");
    EXPECT_EQ(dialog.GetDlgItemText(CProjectBackupDlg::kIdFolder), folder);
    EXPECT_EQ(dialog.GetDlgItemText(CProjectBackupDlg::kIdFileName), "Tank_Backup2.lmc");

    // Continue writes the copy and ends the dialog.
    ASSERT_TRUE(plat::AtomicReplace(dialog.m_strSourcePath, std::vector<uint8_t>{4, 5}));
    dialog.OnOK();
    EXPECT_EQ(dialog.GetResult(), plat::IDOK);
    std::vector<uint8_t> copy;
    ASSERT_TRUE(plat::ReadWholeFile(folder + "/Tank_Backup2.lmc", copy));
    EXPECT_EQ(copy, (std::vector<uint8_t>{4, 5}));

    // A source path without an extension gets no proposal, and the backup path stays empty.
    CProjectBackupDlg noDot(nullptr);
    noDot.m_strSourcePath = folder + "/Tank";
    noDot.OnInitDialog();
    EXPECT_EQ(noDot.m_strBackupPath, "");
    noDot.Destroy();
    dialog.Destroy();
}

TEST_F(ProjectUiTest, ProjectDescriptionKeepsTheTextOnlyOnOk)
{
    ASSERT_NE(CreateFrame(), nullptr);
    m_names = {"Boiler.lmp"};
    ASSERT_TRUE(m_frame->RouteCommand(ID_OPEN_PROJECT));
    EXPECT_TRUE(m_frame->QueryCommandState(ID_PROJECT_DESCRIPTION).enabled);
    // The dialog is driven directly: OnInitDialog puts m_strText into the control, and OnOK copies
    // the edited control text back.
    CProjectDescription dialog(m_frame);
    dialog.m_strText = "Line 1";
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.GetDlgItemText(CProjectDescription::kIdText), "Line 1");
    dialog.SetDlgItemText(CProjectDescription::kIdText, "Boiler room, line 2");
    dialog.OnOK();
    EXPECT_EQ(dialog.m_strText, "Boiler room, line 2");
    dialog.Destroy();
}

}  // namespace
