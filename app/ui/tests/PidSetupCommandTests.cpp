// "PID Setup..." of the Setup menu: the PID setup over the project's PLC
// system attributes; OK stores the loops and marks the attributes modified,
// Cancel keeps them.

#include <gtest/gtest.h>

#include <wx/choice.h>

#include "ProjectFrameFixture.h"
#include "app/Globals.h"
#include "app/project/ProjectLifecycle.h"
#include "app/ui/Commands.h"
#include "platform/ui/WxString.h"
#include "plcconfig/LadSystemAttr.h"
#include "plcconfig/ui/LadPIDDlg.h"

namespace {

// Fixture that opens a new project through the scripted start-up dialog and uninstalls the PID
// dialog runner afterwards.
class PidSetupCommandTest : public ScriptedStartupFrameTest {
protected:
    void TearDown() override
    {
        // The runner is cleared before the base teardown because a test's runner captures that
        // test's locals by reference, and it must not outlive them.
        SetPIDSetupDialogRunner({});
        ScriptedStartupFrameTest::TearDown();
    }
    void OpenNewProject()
    {
        ASSERT_NE(CreateFrame(), nullptr);
        m_startupScript = [](CInitialDlg& dialog) {
            dialog.SetDlgItemText(CInitialDlg::kIdProjectList, "Mixer");
            dialog.OnProjectNameEdited();
            // The second OnStart press is unconditional here, while the sample project test's
            // script presses again only when the first press left no result.
            dialog.OnStart();
            dialog.OnStart();
        };
        ASSERT_TRUE(m_frame->RouteCommand(ID_OPEN_PROJECT));
        ASSERT_TRUE(g_bProjectOpen);
    }
};

TEST_F(PidSetupCommandTest, TheSetupMenuCommandStoresOnOkAndMarksTheAttributes)
{
    // OpenNewProject's ASSERTs return only from the helper, so this wrapper is what stops the test
    // when opening fails.
    ASSERT_NO_FATAL_FAILURE(OpenNewProject());
    wxMenuBar* bar = m_frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    // The menu item is looked up by its window id, which CommandToWindowId derives from the
    // command number; RouteCommand takes the raw number.
    wxMenuItem* item = bar->FindItem(CommandToWindowId(33650));
    ASSERT_NE(item, nullptr) << "the Setup menu offers the command";
    EXPECT_EQ(plat::ui::FromWx(item->GetItemLabelText()), "PID Setup...");

    bool pressOk = false;
    int runs = 0;
    // This runner stands in for the modal dialog, so each command routed below drives it once;
    // pressOk and runs are shared by reference across both runs.
    SetPIDSetupDialogRunner([&pressOk, &runs](CLadPIDDlg& dialog) {
        ++runs;
        dialog.OnInitDialog();
        // Zero loops need no tags: the count alone is stored.
        dialog.FindCtrl<wxChoice>(CLadPIDDlg::kIdLoopCount)->SetSelection(0);
        // SetSelection does not raise wxWidgets' choice event, so the handler is called by hand to
        // apply the zero count.
        dialog.OnLoopCountChanged();
        if (pressOk)
            dialog.OnOK();
        else
            dialog.OnCancel();
        // If neither OnOK nor OnCancel set a result, the run counts as Cancel.
        return dialog.GetResult().value_or(plat::IDCANCEL);
    });
    // Two loops and a cleared flag make both outcomes visible: Cancel leaves size 2 and flag 0,
    // while OK stores zero loops and sets the flag to 1.
    ProjectSystemAttributes().m_pidLoops.resize(2);
    ProjectSystemAttributes().m_bModified = 0;
    ASSERT_TRUE(m_frame->RouteCommand(33650));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ProjectSystemAttributes().m_pidLoops.size(), 2u) << "Cancel keeps the loops";
    EXPECT_EQ(ProjectSystemAttributes().m_bModified, 0);
    // The same runner is used again; only the button it presses changes.
    pressOk = true;
    ASSERT_TRUE(m_frame->RouteCommand(33650));
    EXPECT_TRUE(ProjectSystemAttributes().m_pidLoops.empty());
    EXPECT_EQ(ProjectSystemAttributes().m_bModified, 1);
}

}  // namespace
