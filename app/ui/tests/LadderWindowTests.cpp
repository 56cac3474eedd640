// Ladder windows in the real main frame: the ladder logic manager opens
// them, the frame's command routing reaches the active ladder view, and
// the ladder frame menu carries the rung commands.

#include <gtest/gtest.h>

#include <wx/statusbr.h>

#include "FrameTestFixture.h"
#include "app/Globals.h"
#include "app/ui/Commands.h"
#include "app/ui/LadderWindowCommands.h"
#include "app/ui/MainFrame.h"
#include "app/ui/MenuDefinitions.h"
#include "ladder/editor/LadderLogic.h"
#include "ladder/editor/LadderTools.h"
#include "ladder/editor/ui/LadderView.h"
#include "ladder/editor/ui/LadderWindow.h"
#include "ladder/elements/ElementFactory.h"
#include "ladder/elements/LadderElementsStrings.h"
#include "platform/ui/WxString.h"
#include "platform/ui/tests/UiTestShots.h"

namespace {

// Each test starts with a ladder project and a frame. Teardown undoes setup in reverse order,
// ending the project before the frame is closed.
class LadderWindowTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        AssumeLadderProject();
        CreateFrame();
    }
    void TearDown() override
    {
        EndLadderProject();
        CloseFrame();
        FrameTest::TearDown();
    }
};

TEST_F(LadderWindowTest, FrameCommandsReachTheActiveLadderView)
{
    // 33153 stays disabled while no ladder view is active, so routing depends on an open logic
    // window.
    EXPECT_FALSE(m_frame->QueryCommandState(33153).enabled) << "no ladder window yet";
    ASSERT_TRUE(m_frame->RouteCommand(33616));  // Main Logic...
    plat::ui::testing::PumpUiEvents();
    // Routing Main Logic and pumping events leaves its view as the frame's active ladder view.
    // Later commands routed through the frame reach this view.
    CLadderView* view = ActiveLadderView(*m_frame);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(m_frame->QueryCommandState(33153).enabled);
    // With the view open, 33153 is enabled and 33152 is not. Routing 33153 raises the zoom from
    // the view to 1.25, which status field 1 shows as "Zoom Level: 125%".
    EXPECT_FALSE(m_frame->QueryCommandState(33152).enabled);
    ASSERT_TRUE(m_frame->RouteCommand(33153));
    EXPECT_EQ(view->m_fZoom, 1.25f);
    EXPECT_EQ(plat::ui::FromWx(m_frame->GetFrameStatusBar()->GetStatusText(1)), "Zoom Level: 125%");
    ASSERT_TRUE(m_frame->RouteCommand(33176));  // Normally Open Contact
    // Routing the contact command sets the global current tool to index 0, and the command then
    // reports itself checked.
    EXPECT_EQ(g_nCurrentLadderTool, 0);
    EXPECT_TRUE(m_frame->QueryCommandState(33176).checked.value_or(false));
    // 33152 is routed without checking its result, before the shot of the frame is saved.
    m_frame->RouteCommand(33152);
    plat::ui::testing::SaveWindowShot(*m_frame, "main-frame-ladder");

    // The checks read the ladder frame's menu resource itself, not a live menu bar.
    const std::optional<CMenuDef> menu = LoadMenuResource(kLadderFrameMenu);
    ASSERT_TRUE(menu.has_value());
    EXPECT_TRUE(MenuHasCommand(menu->items, 33386)) << "the &Rung popup";
    EXPECT_TRUE(MenuHasCommand(menu->items, 57643));
}

// Window menu: Close closes the active logic window, Close All every one;
// both are greyed with none open.
TEST_F(LadderWindowTest, WindowMenuClosesTheLogicWindows)
{
    EXPECT_FALSE(m_frame->QueryCommandState(ID_WINDOW_CLOSE).enabled);
    EXPECT_FALSE(m_frame->QueryCommandState(ID_WINDOW_CLOSE_ALL).enabled);
    ASSERT_TRUE(m_frame->RouteCommand(33616));  // Main Logic...
    // Interrupt Logic is opened last and so becomes the active window that ID_WINDOW_CLOSE closes,
    // while Main Logic stays open.
    ASSERT_TRUE(m_frame->RouteCommand(33617));  // Interrupt Logic...
    plat::ui::testing::PumpUiEvents();
    ASSERT_TRUE(LadderLogic().IsLogicOpen(SCREEN_MAIN_LOGIC));
    ASSERT_TRUE(LadderLogic().IsLogicOpen(SCREEN_INTERRUPT_LOGIC));
    EXPECT_TRUE(m_frame->QueryCommandState(ID_WINDOW_CLOSE).enabled);
    ASSERT_TRUE(m_frame->RouteCommand(ID_WINDOW_CLOSE));
    plat::ui::testing::PumpUiEvents();
    EXPECT_FALSE(LadderLogic().IsLogicOpen(SCREEN_INTERRUPT_LOGIC)) << "the active one";
    EXPECT_TRUE(LadderLogic().IsLogicOpen(SCREEN_MAIN_LOGIC));
    // Interrupt Logic is reopened so that Close All has two windows to close.
    ASSERT_TRUE(m_frame->RouteCommand(33617));
    plat::ui::testing::PumpUiEvents();
    ASSERT_TRUE(m_frame->RouteCommand(ID_WINDOW_CLOSE_ALL));
    plat::ui::testing::PumpUiEvents();
    EXPECT_FALSE(LadderLogic().IsLogicOpen(SCREEN_MAIN_LOGIC));
    EXPECT_FALSE(LadderLogic().IsLogicOpen(SCREEN_INTERRUPT_LOGIC));
    // With no logic window left, Close All goes back to disabled.
    EXPECT_FALSE(m_frame->QueryCommandState(ID_WINDOW_CLOSE_ALL).enabled);
}

}  // namespace
