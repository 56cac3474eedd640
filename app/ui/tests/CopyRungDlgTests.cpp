// File > Copy Rungs... on the main frame: the "Select Rungs" dialog lists a
// protected source project's rungs once its password is given; Copy puts the
// chosen rungs into the open main logic window, Cancel changes nothing.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include <wx/listbox.h>

#include "ProjectFrameFixture.h"
#include "app/Globals.h"
#include "app/project/CopyRungs.h"
#include "app/project/tests/CopyRungsTestProjects.h"
#include "app/sheets/ProtectionPage.h"
#include "app/ui/Commands.h"
#include "app/ui/CopyRungDlg.h"
#include "app/ui/InitialDlg.h"
#include "ladder/editor/LadderDoc.h"
#include "ladder/editor/LadderLogic.h"
#include "ladder/elements/ElementFactory.h"
#include "outside/loader/ProgramLoader.h"
#include "platform/ui/WxString.h"
#include "platform/ui/tests/UiTestShots.h"
#include "plcconfig/LadSystemAttr.h"
#include "tags/usage/TagUsage.h"

namespace fs = std::filesystem;

namespace {

class CopyRungDlgTest : public ProjectFrameTest {
protected:
    void SetUp() override
    {
        ProjectFrameTest::SetUp();
        InstallLadderElementFactory();
        InstallTagIdCopyRemap();
        // The password is typed into the protection password dialog itself.
        CInitialDlg::SetPasswordPrompt([this](const std::string& stored) {
            CLadProtectionPasswordEntryDlg dialog(m_frame);
            dialog.m_bVerifyMode = true;
            dialog.m_strPassword = stored;
            dialog.OnInitDialog();
            dialog.SetDlgItemText(CLadProtectionPasswordEntryDlg::kIdPassword, m_passwords.front());
            m_passwords.pop_front();
            dialog.OnOK();
            return dialog.GetResult() == plat::IDOK;
        });
        ASSERT_NE(CreateFrame(), nullptr);
        m_frame->Show();
        // The source, protected, with its three rungs.
        m_names = {"Source.lmp"};
        ASSERT_TRUE(m_frame->RouteCommand(ID_OPEN_PROJECT));
        ASSERT_TRUE(g_bProjectOpen);
        // The windows that opened with the project would save their screens over the stored ones.
        LadderLogic().CloseAll();
        plat::ui::testing::PumpUiEvents();
        copy_test::FillSource();
        ProjectSystemAttributes().SetProtectionPassword("secret");
        SaveAndClose();
        ProjectSystemAttributes().SetProtectionPassword("");
        // The target, opened with its logic windows.
        m_names = {"Target.lmp"};
        ASSERT_TRUE(m_frame->RouteCommand(ID_OPEN_PROJECT));
        // The windows that opened with the project would save their screens over the stored ones.
        LadderLogic().CloseAll();
        plat::ui::testing::PumpUiEvents();
        copy_test::FillTarget();
        SaveAndClose();
        m_names = {"Target.lmp"};
        ASSERT_TRUE(m_frame->RouteCommand(ID_OPEN_PROJECT));
        ASSERT_TRUE(g_bProjectOpen);
        plat::ui::testing::PumpUiEvents();
    }
    void TearDown() override
    {
        SetCopyRungDialogRunner({});
        CInitialDlg::SetPasswordPrompt({});
        ProjectFrameTest::TearDown();
    }
    void RunStartup(CStartupChoice& choice) override
    {
        if (m_names.empty())
            return;
        const std::string name = m_names.front();
        m_names.pop_front();
        if (!LifecycleTestWorld::Choose(choice, name, "112233P"))
            choice.m_nAction = PROJECT_MODE_NO_CHOICE;
    }
    void SaveAndClose()
    {
        SetProjectModified();
        ASSERT_TRUE(m_app->SaveProject());
        ASSERT_TRUE(m_app->CloseProject());
    }
    static std::vector<std::string> Items(const wxListBox& list)
    {
        std::vector<std::string> items;
        for (unsigned i = 0; i < list.GetCount(); ++i)
            items.push_back(plat::ui::FromWx(list.GetString(i)));
        return items;
    }
    /// The dialog as the command shows it: the source chosen (a wrong password
    /// first, then the right one), rungs 1 and 2 and main logic selected, and
    /// the dialog ended by the button given.
    void ScriptDialog(int button)
    {
        SetCopyRungDialogRunner([this, button](CCopyContext& context) {
            CCopyRungDlg dialog(context, m_frame);
            dialog.OnInitDialog();
            dialog.Show();
            auto* rungs = dialog.FindCtrl<wxListBox>(CCopyRungDlg::kIdSourceRungs);
            auto* screens = dialog.FindCtrl<wxListBox>(CCopyRungDlg::kIdCurrentScreens);
            EXPECT_TRUE(rungs != nullptr && screens != nullptr);
            if (rungs == nullptr || screens == nullptr)
                return plat::IDCANCEL;

            // Not a project file; the open project itself: nothing is listed.
            m_dialogs->QueueFileAnswer({true, {g_strProjectFolder + "Notes.txt"}});
            dialog.OnSelectProject();
            EXPECT_EQ(m_dialogs->Messages().back().text, "Error_I03_9: Not a valid project file (\".txt\").");
            m_dialogs->QueueFileAnswer({true, {m_app->m_strSingleFilePath}});
            dialog.OnSelectProject();
            EXPECT_EQ(rungs->GetCount() + screens->GetCount(), 0U);
            EXPECT_EQ(m_dialogs->FileDialogs().back().title, "Select Source Project");
            EXPECT_EQ(m_dialogs->FileDialogs().back().filter,
                      GetProgramLoader().GetAppName() + " Projects (*.lmp)|*.lmp||");

            m_passwords = {"wrong", "secret"};
            m_dialogs->QueueFileAnswer({true, {g_strProjectFolder + "Source.lmp"}});
            dialog.OnSelectProject();
            EXPECT_EQ(rungs->GetCount(), 0U) << "refused: the wrong password";
            EXPECT_EQ(dialog.GetDlgItemText(CCopyRungDlg::kIdSourcePath), "");
            EXPECT_EQ(m_passwords.size(), 1U);

            m_dialogs->QueueFileAnswer({true, {g_strProjectFolder + "Source.lmp"}});
            dialog.OnSelectProject();
            // The interrupt logic got its empty rung when the source was first opened.
            EXPECT_EQ(Items(*rungs), (std::vector<std::string>{"Main :Rung-1-R1", "Main :Rung-2-R2",
                                                              "Main :Rung-3-R3", "Interrupt :Rung-1-"}));
            EXPECT_EQ(Items(*screens), (std::vector<std::string>{"Main Logic", "Interrupt Logic",
                                                                "Subroutine Logic - Filler"}));
            EXPECT_EQ(dialog.GetDlgItemText(CCopyRungDlg::kIdSourcePath), g_strProjectFolder + "Source.lmp");
            EXPECT_EQ(dialog.m_strSourceFileName, "Source.lmp");

            // Copy with a destination but no rung: the message, and the dialog stays.
            screens->SetSelection(0);
            dialog.OnOK();
            EXPECT_FALSE(dialog.GetResult().has_value());
            EXPECT_EQ(m_dialogs->Messages().back().text, "Please select atleast one rung for copying.");
            rungs->SetSelection(0);
            rungs->SetSelection(1);
            plat::ui::testing::PumpUiEvents();
            plat::ui::testing::SaveWindowShot(dialog, button == plat::IDOK ? "copy-rungs-ok" : "copy-rungs-cancel");
            if (button == plat::IDOK)
                dialog.OnOK();
            else
                dialog.OnCancel();
            return dialog.GetResult().value_or(plat::IDCANCEL);
        });
    }
    [[nodiscard]] static std::vector<std::string> MainWindowRungs()
    {
        const CLadderDoc* doc = LadderLogic().FindLogicWindow(SCREEN_MAIN_LOGIC);
        return doc != nullptr ? copy_test::RungContents(doc->m_screen) : std::vector<std::string>{};
    }

    std::deque<std::string> m_names;
    std::deque<std::string> m_passwords;
};

TEST_F(CopyRungDlgTest, CopyPutsTheChosenRungsIntoTheOpenMainLogic)
{
    EXPECT_TRUE(m_frame->QueryCommandState(ID_COPY_RUNGS).enabled);
    ASSERT_EQ(MainWindowRungs().size(), 1U) << "the main logic window is open";
    ScriptDialog(plat::IDOK);
    ASSERT_TRUE(m_frame->RouteCommand(ID_COPY_RUNGS));
    plat::ui::testing::PumpUiEvents();

    // The open window shows what the file now holds: no later save of it
    // can write the old rungs over the copied ones.
    const std::vector<std::string> rungs = MainWindowRungs();
    ASSERT_EQ(rungs.size(), 3U);
    EXPECT_EQ(rungs, copy_test::RungContents(*copy_test::Stored(SCREEN_MAIN_LOGIC)));
    const CLadderDoc* doc = LadderLogic().FindLogicWindow(SCREEN_MAIN_LOGIC);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(copy_test::RungTagNames(*doc->m_screen.m_rungs[1]), (std::vector<std::string>{"START", "MOTOR"}));
    EXPECT_EQ(copy_test::RungTagNames(*doc->m_screen.m_rungs[2]), (std::vector<std::string>{"SHARED", "CLASH_1"}));
    EXPECT_TRUE(m_app->m_bProjectModified);
    plat::ui::testing::SaveWindowShot(*m_frame, "copy-rungs-main-logic");
}

TEST_F(CopyRungDlgTest, CancelChangesNothing)
{
    const std::vector<std::string> before = MainWindowRungs();
    const size_t tags = GetProjectTagList().size();
    ScriptDialog(plat::IDCANCEL);
    m_app->m_bProjectModified = false;
    ASSERT_TRUE(m_frame->RouteCommand(ID_COPY_RUNGS));
    plat::ui::testing::PumpUiEvents();
    EXPECT_EQ(MainWindowRungs(), before);
    EXPECT_EQ(copy_test::RungContents(*copy_test::Stored(SCREEN_MAIN_LOGIC)), before);
    EXPECT_EQ(GetProjectTagList().size(), tags);
    EXPECT_FALSE(m_app->m_bProjectModified);
    EXPECT_EQ(m_app->GetCopyContext(), nullptr);
    for (const auto& entry : fs::directory_iterator(g_strTempFolder))
        EXPECT_NE(entry.path().filename().string().rfind("Source", 0), 0U) << entry.path();
}

}  // namespace
