// The IO Configuration sheet as the editor opens it: the navigator's "I/O
// Table Layout" item and the start-up dialog's "Configure I/O".

#include <gtest/gtest.h>

#include <wx/choice.h>

#include "ProjectFrameFixture.h"
#include "app/Globals.h"
#include "app/project/ProjectLifecycle.h"
#include "app/ui/Commands.h"
#include "platform/ui/WxString.h"
#include "platform/ui/tests/UiTestShots.h"
#include "plcconfig/LadSystemAttr.h"
#include "plcconfig/ui/HighSpeedCounterPage.h"
#include "plcconfig/ui/LadOptionsSheet.h"
#include "plcconfig/ui/RemoteIOModulesPage.h"
#include "tags/TagDialogUtilities.h"

namespace {

// Fixture that opens projects through a scripted start-up dialog and lets each test drive the IO
// Configuration or High Speed Counters sheet through a runner; each runner reports whether the
// sheet ended with OK.
class IoConfigurationCommandTest : public ScriptedStartupFrameTest {
protected:
    void TearDown() override
    {
        // Both runners are reset before the base teardown so that a lambda holding a test's locals
        // by reference cannot outlive that test.
        SetIOConfigurationSheetRunner({});
        SetHighSpeedCountersSheetRunner({});
        ScriptedStartupFrameTest::TearDown();
    }
    // Creates the frame and opens a project named "Mixer". The ASSERT macros here only return from
    // this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void OpenNewProject()
    {
        ASSERT_NE(CreateFrame(), nullptr);
        // The script is set before ID_OPEN_PROJECT is routed, so the start-up dialog that command
        // brings up follows it.
        m_startupScript = [](CInitialDlg& dialog) {
            TypeName(dialog, "Mixer");
            dialog.OnStart();
            dialog.OnStart();
        };
        ASSERT_TRUE(m_frame->RouteCommand(ID_OPEN_PROJECT));
        ASSERT_TRUE(g_bProjectOpen);
    }
    // OnProjectNameEdited is called right after the text is set, so the dialog reacts as it would
    // to typing.
    static void TypeName(CInitialDlg& dialog, const std::string& name)
    {
        dialog.SetDlgItemText(CInitialDlg::kIdProjectList, name);
        dialog.OnProjectNameEdited();
    }
};

TEST_F(IoConfigurationCommandTest, TheNavigatorItemOpensTheSheetAndOkKeepsTheModule)
{
    ASSERT_NO_FATAL_FAILURE(OpenNewProject());
    // The flag is cleared after the project is created, so the later check for 1 shows that the
    // sheet's OK set it.
    ProjectSystemAttributes().m_bModified = 0;
    int runs = 0;
    // runs counts the runner's calls, to show that one double-click reaches the sheet exactly
    // once.
    SetIOConfigurationSheetRunner([&runs](CLadOptionsSheet& sheet) {
        ++runs;
        // The runner calls OnInitDialog itself before reading the pages, and expects page 0 to be
        // the remote IO modules page.
        sheet.OnInitDialog();
        auto* page = dynamic_cast<CLadRemoteIOModulesPage*>(sheet.GetPage(0));
        EXPECT_NE(page, nullptr);
        // A missing page makes the runner report "not OK" so the test goes on to its checks rather
        // than dereferencing null.
        if (page == nullptr)
            return false;
        // Apply inside the entry dialog adds the module. The Cancel that follows closes the dialog
        // without removing it, as the size check of 1 below shows.
        page->OnAddEdit();
        EXPECT_TRUE(page->EntryDialog()->OnApplyButton());
        page->EntryDialog()->OnCancel();
        sheet.PressOK();
        return sheet.GetResult() == plat::IDOK;
    });
    CTestDialog& navigator = m_frame->Panes().m_dlgNavigator;
    // Pumping 20 rounds of UI events lets any event posted by the double-click reach the sheet
    // before runs is counted.
    navigator.OnTreeDoubleClick(navigator.m_arrNodeItems[CTestDialog::NAV_IO_TABLE]);
    plat::ui::testing::PumpUiEvents(20);
    EXPECT_EQ(runs, 1);
    ASSERT_EQ(ProjectSystemAttributes().m_remoteIOModules.size(), 1u);
    EXPECT_EQ(ProjectSystemAttributes().m_remoteIOModules[0]->m_nInputStart, 1);
    EXPECT_EQ(ProjectSystemAttributes().m_bModified, 1);
    // OK also creates the new module's tags; M1.INPUT_16 must then be found by name.
    EXPECT_NE(CTagDialogUtilities().FindTagByName("M1.INPUT_16", false), nullptr);
    // Any message box shown during the flow fails the test and reports its text.
    for (const auto& message : m_dialogs->Messages())
        ADD_FAILURE() << message.text;
}

// The dialog picks base index 1. The sheet then shows 5 rows, switches the base to index 2 and
// presses OK. The dialog, g_nIoBase and the project attributes must all end at 2.
TEST_F(IoConfigurationCommandTest, ConfigureIoAtStartUpShowsTheChosenBaseAndTakesItsChange)
{
    ASSERT_NE(CreateFrame(), nullptr);
    int shownRows = 0;
    SetIOConfigurationSheetRunner([&shownRows](CLadOptionsSheet& sheet) {
        sheet.OnInitDialog();
        auto* page = dynamic_cast<CLadRemoteIOModulesPage*>(sheet.GetPage(0));
        EXPECT_NE(page, nullptr);
        if (page == nullptr)
            return false;
        shownRows = page->RowCount();
        // wxChoice::SetSelection sends no change event, so OnBaseChanged is called by hand to make
        // the page take the new base.
        page->FindCtrl<wxChoice>(CLadRemoteIOModulesPage::kIdBaseCombo)->SetSelection(2);
        page->OnBaseChanged();
        sheet.PressOK();
        return sheet.GetResult() == plat::IDOK;
    });
    int selectionAfter = -1;
    m_startupScript = [&selectionAfter](CInitialDlg& dialog) {
        TypeName(dialog, "Mixer");
        dialog.OnStart();
        dialog.SetDlgItemSel(CInitialDlg::kIdIoBase, 1);  // "5 Modules"
        dialog.OnConfigureIo();
        // Read after the sheet closes, to show that the sheet's choice is written back into the
        // start-up dialog's base selection.
        selectionAfter = dialog.GetDlgItemSel(CInitialDlg::kIdIoBase);
        dialog.OnStart();
    };
    ASSERT_TRUE(m_frame->RouteCommand(ID_OPEN_PROJECT));
    EXPECT_EQ(shownRows, 5);
    EXPECT_EQ(selectionAfter, 2);
    EXPECT_EQ(g_nIoBase, 2);
    EXPECT_EQ(ProjectSystemAttributes().m_nBaseSizeIndex, 2);
}

TEST_F(IoConfigurationCommandTest, HighSpeedCountersFromTheSetupMenuStoresOnOkAndMarksTheAttributes)
{
    ASSERT_NO_FATAL_FAILURE(OpenNewProject());
    wxMenuBar* bar = m_frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    // The command id is mapped to its window id before the menu bar is searched, because menu
    // items carry window ids.
    wxMenuItem* item = bar->FindItem(CommandToWindowId(33425));
    ASSERT_NE(item, nullptr) << "the Setup menu offers the command";
    EXPECT_EQ(plat::ui::FromWx(item->GetItemLabelText()), "High Speed Counters...");

    // One runner covers both routings of the command: the first presses Cancel, and the second,
    // after this flag is set, presses OK.
    bool pressOk = false;
    SetHighSpeedCountersSheetRunner([&pressOk](CLadOptionsSheet& sheet) {
        sheet.OnInitDialog();
        auto* page = dynamic_cast<CLadSysAttrHighSpeedCounterPage*>(sheet.GetPage(0));
        EXPECT_NE(page, nullptr);
        if (page == nullptr)
            return false;
        // OnCountKillFocus is called after the count is set to 1, so the page takes the edit as it
        // would when focus leaves the field.
        page->SetDlgItemInt(CLadSysAttrHighSpeedCounterPage::kIdCount, 1);
        page->OnCountKillFocus();
        if (pressOk)
            sheet.PressOK();
        else
            sheet.PressCancel();
        return sheet.GetResult() == plat::IDOK;
    });
    // Cleared so the cancelled run can be seen to leave the flag at 0.
    ProjectSystemAttributes().m_bModified = 0;
    ASSERT_TRUE(m_frame->RouteCommand(33425));
    EXPECT_EQ(ProjectSystemAttributes().m_highSpeedCounters.count, 0) << "Cancel keeps the counters";
    EXPECT_EQ(ProjectSystemAttributes().m_bModified, 0);
    pressOk = true;
    ASSERT_TRUE(m_frame->RouteCommand(33425));
    // OK stores the count of 1 and sets the modified flag.
    EXPECT_EQ(ProjectSystemAttributes().m_highSpeedCounters.count, 1);
    EXPECT_EQ(ProjectSystemAttributes().m_bModified, 1);
    for (const auto& message : m_dialogs->Messages())
        ADD_FAILURE() << message.text;
}

}  // namespace
