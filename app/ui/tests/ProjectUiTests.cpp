// The project commands of the File menu on the main frame.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include <wx/treectrl.h>

#include "FrameTestFixture.h"
#include "app/project/tests/LifecycleTestWorld.h"
#include "app/Globals.h"
#include "app/project/ProjectComponents.h"
#include "app/ui/Commands.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ProjectUi.h"
#include "outside/plcdriver/PlcDetailsList.h"
#include "outside/project/Harrowin.h"
#include "platform/ui/WxString.h"
#include "platform/ui/tests/UiTestShots.h"
#include "plcconfig/ModuleInformation.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagDialogUtilities.h"

namespace fs = std::filesystem;

namespace {

class ProjectUiTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        m_world.Start(m_root);
        CProjectUi::SetStartupDialogRunner([this](CStartupChoice& choice) { Answer(choice); });
    }
    void TearDown() override
    {
        CProjectUi::SetStartupDialogRunner({});
        if (m_frame != nullptr && g_bProjectOpen)
            m_app->CloseProject();
        FrameTest::TearDown();
        m_world.Stop();
    }
    /// The start-up dialog's answer: the next queued project name, or nothing.
    void Answer(CStartupChoice& choice)
    {
        if (m_names.empty())
            return;
        const std::string name = m_names.front();
        m_names.pop_front();
        if (!LifecycleTestWorld::Choose(choice, name, "090807P"))
            choice.m_nAction = PROJECT_MODE_NO_CHOICE;
    }
    [[nodiscard]] std::string Title() const { return plat::ui::FromWx(m_frame->GetTitle()); }
    [[nodiscard]] std::string NavigatorRoot() const
    {
        wxTreeCtrl& tree = m_frame->Panes().m_dlgNavigator.m_tree;
        const wxTreeItemId root = tree.GetRootItem();
        return root.IsOk() ? plat::ui::FromWx(tree.GetItemText(root)) : std::string();
    }

    std::deque<std::string> m_names;
    LifecycleTestWorld m_world;
};

TEST_F(ProjectUiTest, CreateSaveCloseAndReopenFromTheFileMenu)
{
    ASSERT_NE(CreateFrame(), nullptr);
    m_frame->Show();
    EXPECT_FALSE(m_frame->QueryCommandState(ID_SAVE_PROJECT).enabled);
    EXPECT_FALSE(m_frame->QueryCommandState(ID_CLOSE_PROJECT).enabled);

    m_names = {"Boiler.lmp"};
    ASSERT_TRUE(m_frame->RouteCommand(ID_OPEN_PROJECT));
    ASSERT_TRUE(g_bProjectOpen);
    EXPECT_NE(Title().find(" - Boiler.lmp"), std::string::npos) << Title();
    EXPECT_EQ(NavigatorRoot(), "Boiler.lmp");
    EXPECT_TRUE(fs::exists(g_strProjectFolder + "Boiler.lmp"));
    plat::ui::testing::SaveWindowShot(*m_frame, "project_created");

    EXPECT_TRUE(m_frame->QueryCommandState(ID_SAVE_PROJECT).enabled);
    EXPECT_TRUE(m_frame->QueryCommandState(ID_COPY_PROJECT_AS).enabled);
    ASSERT_TRUE(m_frame->RouteCommand(ID_SAVE_PROJECT));
    EXPECT_FALSE(m_app->m_bProjectModified);

    // Close Project ends at the start-up dialog, which this time chooses nothing.
    ASSERT_TRUE(m_frame->RouteCommand(ID_CLOSE_PROJECT));
    EXPECT_FALSE(g_bProjectOpen);
    EXPECT_EQ(Title().find("Boiler"), std::string::npos);
    EXPECT_EQ(NavigatorRoot(), "");
    EXPECT_FALSE(m_frame->QueryCommandState(ID_SAVE_PROJECT).enabled);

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
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

}  // namespace
