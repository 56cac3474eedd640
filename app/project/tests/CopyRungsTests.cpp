// Copy Rungs between two projects the lifecycle made and saved: the chosen
// rungs land at the end of the chosen screen of the open project, their
// tags resolved there (shared, created, renamed or logged), and a protected
// source is refused without its password.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/AppMessages.h"
#include "app/Globals.h"
#include "app/ProjectFiles.h"
#include "app/TarvoApp.h"
#include "app/project/CopyRungs.h"
#include "app/project/ProjectLifecycle.h"
#include "app/project/ProjectStrings.h"
#include "app/project/tests/CopyRungsTestProjects.h"
#include "app/project/tests/LifecycleTestWorld.h"
#include "app/tests/AppTestFixture.h"
#include "outside/loader/ProgramLoader.h"
#include "outside/project/Harrowin.h"
#include "platform/base/File.h"
#include "ladder/editor/LadderLogic.h"
#include "ladder/elements/ElementFactory.h"
#include "ladder/elements/LadderElementsStrings.h"
#include "ladder/model/LadderModelStrings.h"
#include "tags/TagAutoUtil.h"
#include "tags/TagsStrings.h"
#include "tags/usage/TagUsage.h"

namespace {

namespace fs = std::filesystem;

// Answers the start-up dialog with whatever choice Open put into m_choice, so a project opens
// without a user.
class CopyRungsUi : public CProjectUiHooks {
public:
    void RunStartupDialog(CStartupChoice& choice) override { choice = m_choice; }
    CStartupChoice m_choice;
};

class CopyRungsTest : public AppTest {
protected:
    // The string tables registered here supply the texts that later assertions compare, such as
    // the log caption and the messages. The world must start before the hooks are installed, since
    // it sets the folders and tag list the project uses.
    void SetUp() override
    {
        AppTest::SetUp();
        RegisterProjectStrings();
        RegisterTagsStrings();
        RegisterLadderElementsStrings();
        RegisterLadderModelStrings();
        RegisterCopyRungsStrings();
        InstallLadderElementFactory();
        InstallTagIdCopyRemap();
        m_world.Start(m_root);
        m_app->SetProjectUiHooks(&m_ui);
        // Captures each log the copy would show as "caption|log" instead of showing it.
        SetTagLogDialog([this](const std::string& caption, const std::string& log) {
            m_logs.push_back(caption + "|" + log);
        });
        LadderLogic().CloseAll();
    }
    void TearDown() override
    {
        // The hooks are cleared first because the dialog runner and the log callback capture this
        // and must not outlive the fixture. The world stops only after any open project is closed.
        SetCopyRungDialogRunner({});
        SetTagLogDialog({});
        if (g_bProjectOpen)
            m_app->CloseProject();
        LadderLogic().CloseAll();
        m_world.Stop();
        AppTest::TearDown();
    }

    void Open(const std::string& name)
    {
        // Choose unpacks an existing file into its working copy. The start-up dialog then applies
        // m_ui's choice, and the test requires a result of 1.
        ASSERT_TRUE(LifecycleTestWorld::Choose(m_ui.m_choice, name, "010203P"));
        ASSERT_EQ(m_app->RunStartupDialog(), 1);
    }
    void SaveAndClose()
    {
        SetProjectModified();
        ASSERT_TRUE(m_app->SaveProject());
        ASSERT_TRUE(m_app->CloseProject());
    }
    void MakeSource(const std::string& password = {})
    {
        Open("Source.lmp");
        copy_test::FillSource();
        ProjectSystemAttributes().SetProtectionPassword(password);
        SaveAndClose();
        // The attributes are program-wide, so the password is cleared at once; otherwise the
        // target made next would be saved protected as well.
        ProjectSystemAttributes().SetProtectionPassword("");
    }
    void OpenDestination()
    {
        // The target is filled, saved and reopened so the copy works against what its file holds.
        // The last Open leaves Target.lmp as the open destination.
        Open("Target.lmp");
        copy_test::FillTarget();
        SaveAndClose();
        Open("Target.lmp");
    }
    /// The dialog's part: the source chosen, the rungs with these data selected, the destination.
    void ChooseInDialog(std::vector<std::string> rungs, int32_t destination)
    {
        // Copies the selection and destination by value, because the runner is called later,
        // inside OnCopyRungs. It mirrors the dialog's order: load the target's tags, open
        // Source.lmp with no prompt, fill both lists, select items whose data is in rungs, and set
        // the destination. Rung data reads "screen:rung", e.g. "1:2" for main logic rung 2.
        SetCopyRungDialogRunner([this, rungs, destination](CCopyContext& context) {
            EXPECT_TRUE(context.LoadProjectTagsForCopy(false));
            // Any result other than Loaded cancels, so nothing is copied from a source that did
            // not open.
            if (context.OpenSourceProject(g_strProjectFolder + "Source.lmp", {}) != CopySourceResult::Loaded)
                return plat::IDCANCEL;
            CCopyListItems rungList;
            CCopyListItems screenList;
            if (!context.FillCopyRungLists(rungList, screenList))
                return plat::IDCANCEL;
            m_rungTexts.clear();
            for (CCopyListItems::Item& item : rungList.items) {
                m_rungTexts.push_back(item.text + "=" + item.data);
                item.selected = std::find(rungs.begin(), rungs.end(), item.data) != rungs.end();
            }
            m_screenTexts.clear();
            for (const CCopyListItems::Item& item : screenList.items)
                m_screenTexts.push_back(item.text + "=" + item.data);
            context.m_nDestinationScreen = destination;
            // Returns IDOK only when MarkSelectedRungs accepts the selection; otherwise the
            // command ends as cancelled.
            return context.MarkSelectedRungs(rungList) ? plat::IDOK : plat::IDCANCEL;
        });
    }
    // The match is a prefix test (rfind at position 0), so "Source" also matches any temporary
    // working file of the unpacked source, whatever its suffix.
    [[nodiscard]] static bool SourceFilesLeft(const std::string& stem = "Source")
    {
        for (const auto& entry : fs::directory_iterator(g_strTempFolder))
            if (entry.path().filename().string().rfind(stem, 0) == 0)
                return true;
        return false;
    }

    LifecycleTestWorld m_world;
    CopyRungsUi m_ui;
    std::vector<std::string> m_logs;
    std::vector<std::string> m_rungTexts;
    std::vector<std::string> m_screenTexts;
};

TEST_F(CopyRungsTest, ChosenRungsFollowTheLastRungWithTheirTagsResolvedInTheTarget)
{
    MakeSource();
    OpenDestination();
    // Kept so the test can show that opening the source did not switch the open project.
    const std::string openPath = g_strProjectPath;
    ChooseInDialog({"1:1", "1:2", "1:3"}, SCREEN_MAIN_LOGIC);
    // Cleared so the check further down proves the copy itself marked the project modified.
    m_app->m_bProjectModified = false;
    m_app->OnCopyRungs();

    EXPECT_EQ(m_rungTexts, (std::vector<std::string>{"Main :Rung-1-R1=1:1", "Main :Rung-2-R2=1:2",
                                                     "Main :Rung-3-R3=1:3"}));
    EXPECT_EQ(m_screenTexts, (std::vector<std::string>{"Main Logic=1", "Interrupt Logic=2",
                                                       "Subroutine Logic - Filler=3"}));
    EXPECT_EQ(m_app->GetCopyContext(), nullptr) << "the context ends with the command";
    EXPECT_EQ(g_strProjectPath, openPath);
    EXPECT_FALSE(SourceFilesLeft());

    // START and MOTOR are new, SHARED is the target's own, CLASH of another
    // address arrives renamed and tag 99 is nowhere: its operand becomes 0.
    const std::unique_ptr<CLadderScreen> main = copy_test::Stored(SCREEN_MAIN_LOGIC);
    ASSERT_NE(main, nullptr);
    const std::vector<std::string> rungs = copy_test::RungContents(*main);
    ASSERT_EQ(rungs.size(), 4U);
    EXPECT_EQ(rungs[0], "1@1: 7") << "the target's own rung is untouched";
    // Rungs 2 to 4 are source rungs 1 to 3 appended after the target's rung. The last one names
    // tag 99, which neither project has, so its operand is 0. It starts on the row after rung 3's
    // last row.
    EXPECT_EQ(rungs[3], "4@" + std::to_string(main->m_rungs[2]->m_nLastRow + 1) + ": 0");
    EXPECT_EQ(main->m_rungs[1]->m_nFirstRow, main->m_rungs[0]->m_nLastRow + 1);
    EXPECT_EQ(main->m_rungs[2]->m_nFirstRow, main->m_rungs[1]->m_nLastRow + 1);
    const auto ids = [&](size_t rung) { return copy_test::RungTagNames(*main->m_rungs[rung]); };
    EXPECT_EQ(ids(1), (std::vector<std::string>{"START", "MOTOR"}));
    // The target's CLASH sits at R40 and the source's at R4. The same name with another address
    // arrives with a suffix, as CLASH_1.
    EXPECT_EQ(ids(2), (std::vector<std::string>{"SHARED", "CLASH_1"}));
    EXPECT_EQ(GetProjectTagList().FindById(7)->m_strName, "SHARED");
    EXPECT_EQ(GetProjectTagList().FindById(8)->m_strAddress, "R40");
    // The target's SHARED and CLASH plus the created START, MOTOR and CLASH_1 make 5; SHARED is
    // reused, not added.
    EXPECT_EQ(GetProjectTagList().size(), 5U) << "the copied tags were read back from the target's file";

    ASSERT_EQ(m_logs.size(), 1U);
    // One log collects both problems, numbered and ending in CRLF. The missing tag 99 shows an
    // empty name.
    EXPECT_EQ(m_logs[0], "Copy Rungs - Log|  1. Unable to copy tag '' - Please add appropriate tag.\r\n"
                         "  2. Tag Name 'CLASH' changed to 'CLASH_1'\r\n");
    EXPECT_TRUE(m_app->m_bProjectModified) << "the project file still has to take the copy";
    EXPECT_EQ(g_fullDownloadReasons[0], 1);

    // Saved and opened again, the copy is the project's.
    ASSERT_TRUE(m_app->SaveProject());
    ASSERT_TRUE(m_app->CloseProject());
    Open("Target.lmp");
    // The reopened file must give back exactly the rung texts read before saving.
    EXPECT_EQ(copy_test::RungContents(*copy_test::Stored(SCREEN_MAIN_LOGIC)), rungs);
}

TEST_F(CopyRungsTest, RungsIntoAnEmptySubroutineStartAtRowOneAndTagFreeRungsNeedNoLog)
{
    MakeSource();
    OpenDestination();
    // Only rung 2 of the source; its SHARED is the target's, CLASH arrives renamed.
    ChooseInDialog({"1:2"}, 3);
    m_app->OnCopyRungs();
    std::unique_ptr<CLadderScreen> sub = copy_test::Stored(3);
    ASSERT_NE(sub, nullptr);
    ASSERT_EQ(sub->m_rungs.size(), 1U);
    EXPECT_EQ(sub->m_rungs[0]->m_nRungNumber, 1);
    EXPECT_EQ(sub->m_rungs[0]->m_nFirstRow, 1);
    EXPECT_EQ(sub->m_strName, "Filler");
    EXPECT_EQ(copy_test::RungContents(*copy_test::Stored(SCREEN_MAIN_LOGIC)).size(), 1U)
        << "main logic is not the destination";

    // A rung that names a tag the target already holds under its name: no log.
    m_logs.clear();
    ChooseInDialog({"1:2"}, 3);
    m_app->OnCopyRungs();
    sub = copy_test::Stored(3);
    ASSERT_EQ(sub->m_rungs.size(), 2U);
    EXPECT_EQ(sub->m_rungs[1]->m_nRungNumber, 2);
    EXPECT_EQ(sub->m_rungs[1]->m_nFirstRow, sub->m_rungs[0]->m_nLastRow + 1);
    // The second copy of the same rung meets CLASH again, and the next suffix, _2, is used.
    ASSERT_EQ(m_logs.size(), 1U) << "CLASH differs again: CLASH_2";
    EXPECT_NE(m_logs[0].find("'CLASH' changed to 'CLASH_2'"), std::string::npos) << m_logs[0];
}

TEST_F(CopyRungsTest, NothingSelectedOrNoDestinationCopiesNothing)
{
    MakeSource();
    OpenDestination();
    const std::vector<std::string> before = copy_test::RungContents(*copy_test::Stored(SCREEN_MAIN_LOGIC));
    ChooseInDialog({}, SCREEN_MAIN_LOGIC);
    m_app->OnCopyRungs();
    // With nothing selected, MarkSelectedRungs fails, so the runner cancels after the message.
    ASSERT_FALSE(m_dialogs->Messages().empty());
    EXPECT_EQ(m_dialogs->Messages().back().text, "Please select atleast one rung for copying.");
    ChooseInDialog({"1:1"}, 77);  // no screen of that number
    m_app->OnCopyRungs();
    EXPECT_EQ(copy_test::RungContents(*copy_test::Stored(SCREEN_MAIN_LOGIC)), before);
    // Only the target's own tags 7 and 8 remain, so neither attempt created a tag.
    EXPECT_EQ(GetProjectTagList().size(), 2U);
    EXPECT_FALSE(SourceFilesLeft());
}

TEST_F(CopyRungsTest, AProtectedSourceNeedsItsPassword)
{
    MakeSource("secret");
    OpenDestination();
    const std::string openPath = g_strProjectPath;
    CCopyContext context;
    context.m_destination.strProjectPath = g_strProjectPath;
    std::vector<std::string> asked;
    // prompt(typed) makes a checker that the context calls with the stored password. The checker
    // records what it was asked and accepts only when typed equals stored.
    const auto prompt = [&asked](const std::string& typed) {
        return [&asked, typed](const std::string& stored) {
            asked.push_back(stored);
            return typed == stored;
        };
    };
    EXPECT_EQ(context.OpenSourceProject(g_strProjectFolder + "Source.lmp", prompt("wrong")),
              CopySourceResult::PasswordRefused);
    EXPECT_EQ(asked, std::vector<std::string>{"secret"});
    EXPECT_TRUE(context.m_source.strProjectPath.empty());
    EXPECT_TRUE(context.m_source.tags.empty());
    EXPECT_FALSE(SourceFilesLeft()) << "the refused project's files are gone";
    EXPECT_EQ(g_strProjectPath, openPath);
    EXPECT_FALSE(ProjectSystemAttributes().IsProtected()) << "the open project is not touched";
    // An empty prompt function counts as a refusal rather than as no protection.
    EXPECT_EQ(context.OpenSourceProject(g_strProjectFolder + "Source.lmp", {}), CopySourceResult::PasswordRefused)
        << "nobody to ask: refused";

    EXPECT_EQ(context.OpenSourceProject(g_strProjectFolder + "Source.lmp", prompt("secret")),
              CopySourceResult::Loaded);
    EXPECT_EQ(context.m_source.tags.size(), 4U);
    EXPECT_TRUE(SourceFilesLeft());
    // The open project's own file is no source.
    EXPECT_EQ(context.OpenSourceProject(m_app->m_strSingleFilePath, prompt("secret")), CopySourceResult::Ignored);
    // Clear removes the unpacked source files that a successful open leaves in the temporary
    // folder.
    context.Clear();
    EXPECT_FALSE(SourceFilesLeft());
}

bool g_bCopyTestRestrictNcContacts = false;

// Truncates any existing file. Returns false when the stream failed to open or to write.
bool CopyTestWriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Reports only NC contacts as restricted, and only while the flag is set, whatever the second
// argument.
bool CopyTestRestriction(int32_t kind, int32_t)
{
    return g_bCopyTestRestrictNcContacts && kind == LAD_KIND_NC_CONTACT;
}

TEST_F(CopyRungsTest, ARestrictedInstructionStopsTheCopyBeforeAnythingIsWritten)
{
    MakeSource();
    OpenDestination();
    const std::vector<std::string> before = copy_test::RungContents(*copy_test::Stored(SCREEN_MAIN_LOGIC));
    // Rung 1 is clean but rung 3 holds an NC contact, so the whole copy must stop.
    ChooseInDialog({"1:1", "1:3"}, SCREEN_MAIN_LOGIC);
    SetLadderRestrictionCheck(CopyTestRestriction);
    g_bCopyTestRestrictNcContacts = true;
    m_app->OnCopyRungs();
    // Reset straight after the command so nothing later is checked against the restriction.
    g_bCopyTestRestrictNcContacts = false;
    InstallLadderElementFactory();  // the PLC model's own check again
    ASSERT_FALSE(m_dialogs->Messages().empty());
    EXPECT_EQ(m_dialogs->Messages().back().text,
              "Warning: Restricted instruction is present in 'Main :Rung-3-R3'. They cannot be copied to the ROD Az "
              "Project");
    EXPECT_EQ(copy_test::RungContents(*copy_test::Stored(SCREEN_MAIN_LOGIC)), before) << "rung 1 is not kept either";
    EXPECT_EQ(GetProjectTagList().size(), 2U);
    EXPECT_FALSE(SourceFilesLeft());
}

TEST_F(CopyRungsTest, ASourceOfAnotherVersionOrWithADamagedLadderIsRefused)
{
    MakeSource();
    // The source's file as another version of the program saved it.
    const std::string file = g_strProjectFolder + "Source.lmp";
    // Source.lmp is unpacked into working files. Its attributes record is read from the head of
    // the base file, altered and written back over the first bytes, then repacked under a new
    // name.
    const std::string base = g_strTempFolder + "Patched.lmc";
    ASSERT_TRUE(CHarrowin::CreateProjectFilesFromSingleFileFormat(file, base));
    std::vector<uint8_t> head;
    ASSERT_TRUE(plat::ReadWholeFile(base, head));
    CProjectAttributes attributes;
    plat::MemoryFile stream(head);
    ASSERT_TRUE(attributes.Read(stream));
    const int program = GetProgramLoader().GetAppVersion();
    // Stored as int8_t, the program's version plus one is what OtherVersion must report.
    attributes.m_nProgramVersion = static_cast<int8_t>(program + 1);
    const std::vector<uint8_t> record = attributes.BuildRecord();
    std::copy(record.begin(), record.end(), head.begin());
    ASSERT_TRUE(CopyTestWriteBytes(base, head));
    ASSERT_TRUE(CHarrowin::CreateSingleFormatFile(base, g_strProjectFolder + "Newer.lmp"));
    // And one whose ladder elements file is damaged.
    ASSERT_TRUE(CopyTestWriteBytes(GetProjectFileName(base, PFK_LADDER), std::vector<uint8_t>(12, 0xFF)));
    attributes.m_nProgramVersion = static_cast<int8_t>(program);
    const std::vector<uint8_t> current = attributes.BuildRecord();
    std::copy(current.begin(), current.end(), head.begin());
    ASSERT_TRUE(CopyTestWriteBytes(base, head));
    ASSERT_TRUE(CHarrowin::CreateSingleFormatFile(base, g_strProjectFolder + "Damaged.lmp"));
    // Removes the working files made from base so they do not count as leftovers.
    CHarrowin::RemoveSingleFileFornmatTempFiles(base);

    OpenDestination();
    CCopyContext context;
    context.m_destination.strProjectPath = g_strProjectPath;
    m_dialogs->Clear();
    // The refusal shows one message naming both versions. The unpacked files of Newer do not
    // remain.
    EXPECT_EQ(context.OpenSourceProject(g_strProjectFolder + "Newer.lmp", {}), CopySourceResult::OtherVersion);
    ASSERT_EQ(m_dialogs->Messages().size(), 1U);
    EXPECT_EQ(m_dialogs->Messages()[0].text,
              FormatString("The version of selected source project is %d; It should be %d.  Please open the source "
                           "project with this version of the program loader to convert it to the current version.",
                           program + 1, program));
    EXPECT_FALSE(SourceFilesLeft("Newer"));

    // A file that is no project archive at all.
    ASSERT_TRUE(CopyTestWriteBytes(g_strProjectFolder + "Broken.lmp", std::vector<uint8_t>(40, 'x')));
    // Said once, by the project library with its reason; a second message
    // would only repeat that the file did not open.
    m_dialogs->Clear();
    EXPECT_EQ(context.OpenSourceProject(g_strProjectFolder + "Broken.lmp", {}), CopySourceResult::NotUnpacked);
    ASSERT_EQ(m_dialogs->Messages().size(), 1U);
    EXPECT_EQ(m_dialogs->Messages()[0].text.rfind("Unable to open the project file " + g_strProjectFolder + "Broken.lmp:", 0),
              0U)
        << m_dialogs->Messages()[0].text;
    EXPECT_FALSE(SourceFilesLeft("Broken"));

    // The damaged ladder does not stop the open itself. It fails only when the rung lists are
    // filled, and then no rung is offered.
    ASSERT_EQ(context.OpenSourceProject(g_strProjectFolder + "Damaged.lmp", {}), CopySourceResult::Loaded);
    CCopyListItems rungs;
    CCopyListItems screens;
    EXPECT_FALSE(context.FillCopyRungLists(rungs, screens));
    EXPECT_TRUE(rungs.items.empty());
    EXPECT_NE(m_dialogs->Messages().back().text.find("is damaged"), std::string::npos);
}

}  // namespace
