// The import and export job dialog: a job runs from its timer once the dialog
// shows and ends it; a close request is ignored; the mapping dialog's choices.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/tests/AppTestFixture.h"
#include "databases/DatabaseStrings.h"
#include "databases/ui/ImportExportJobDlg.h"
#include "platform/ui/tests/UiTestShots.h"
#include "tags/TagDialogUtilities.h"

namespace {

// The fixture saves the output of each import or export job under m_root and records the dialog
// messages the job shows in m_dialogs.
class ImportExportJobDlgTest : public AppTest {
protected:
    CProjectTagList m_projectTags;
    void SetUp() override
    {
        AppTest::SetUp();
        // Registers the database strings, so the titles and messages compared below resolve to
        // their texts.
        RegisterDatabaseStrings();
    }
    void TearDown() override
    {
        // Empties the project tag list and resets the import job dialog hook, so tags and hooks
        // set by one test don't reach the next.
        DeleteAllTags(GetProjectTagList());
        SetImportJobDialogs({});
        AppTest::TearDown();
    }
};

TEST_F(ImportExportJobDlgTest, ExportRunsInTheModalDialogAndEndsIt)
{
    auto tag = std::make_unique<CTagList>();
    tag->m_nTagId = 1;
    tag->m_strName = "PUMP";
    tag->m_nIoType = TAG_IO_INTERNAL;
    GetProjectTagList().Add(std::move(tag));
    // The export writes to this path; the queued file answer below hands it to the job's file
    // dialog.
    const std::filesystem::path file = m_root / "tags.csv";
    m_dialogs->QueueFileAnswer({true, {file.string()}, false});
    std::string shownTitle;
    // The callback runs once the progress dialog goes modal, so the title it reads is the one
    // shown before the job's timer starts the export.
    plat::ui::testing::WhenModal<CDownloadingForOnlineProgress>([&](CDownloadingForOnlineProgress& dialog) {
        plat::ui::testing::SaveWindowShot(dialog, "import-export-job");
        shownTitle = dialog.GetDlgItemText(CDownloadingForOnlineProgress::kIdTitle);
    });
    // Command 33017 maps to job 4 in the table of EachCommandRunsItsJob; the dialog runs that job
    // and ends itself, so this call returns without any click.
    RunImportExportCommand(nullptr, 33017, {});
    EXPECT_EQ(shownTitle, "Reading Tag Database........") << "the dialog showed before the job ran";
    ASSERT_FALSE(m_dialogs->Messages().empty());
    EXPECT_EQ(m_dialogs->Messages().back().text, "Successfully exported 1  Tag(s) to CSV file.");
    // The first nine characters are the CSV header's first column and its comma.
    EXPECT_EQ(ReadFile(file).substr(0, 9), "TAG NAME,");
}

TEST_F(ImportExportJobDlgTest, JobTextsReachTheLinesAndCloseIsIgnored)
{
    CDownloadingForOnlineProgress dialog(JOB_EXPORT_MESSAGES_CSV);
    dialog.OnInitDialog();
    // A vetoable close event sent straight to the dialog's handler; the dialog vetoes it while its
    // job has not run.
    wxCloseEvent close(wxEVT_CLOSE_WINDOW, dialog.GetId());
    close.SetEventObject(&dialog);
    close.SetCanVeto(true);
    dialog.GetEventHandler()->ProcessEvent(close);
    EXPECT_TRUE(close.GetVeto());
    // OnCancel is where Escape goes; it too leaves the result unset.
    dialog.OnCancel();
    EXPECT_FALSE(dialog.GetResult().has_value()) << "neither close nor Escape ends a job";

    // With the message list empty, the export stops with the error below and ends the dialog with
    // result 0.
    dialog.RunJob();
    EXPECT_EQ(m_dialogs->Messages().back().text, "Error M01_2:  Message list is empty.\nUnable to export.");
    EXPECT_EQ(dialog.GetResult(), 0);

    CDownloadingForOnlineProgress lines(JOB_IMPORT_TAGS_CSV);
    // The job is bound to a dialog that is never shown, so its texts are read straight from that
    // dialog's lines.
    CImportExportJob job(JOB_IMPORT_TAGS_CSV, &lines);
    job.Run();  // the file dialog is cancelled: the job ends after its first texts
    EXPECT_EQ(lines.GetDlgItemText(CDownloadingForOnlineProgress::kIdTitle), "Importing Tag(s) from CSV File.");
    EXPECT_EQ(lines.GetDlgItemText(CDownloadingForOnlineProgress::kIdStatus), "Opening file selection dialog...");
    // The detail line is still blank when the job stops at the cancelled file dialog.
    EXPECT_EQ(lines.GetDlgItemText(CDownloadingForOnlineProgress::kIdDetail), "");
}

TEST_F(ImportExportJobDlgTest, MappingDialogChoices)
{
    CSrcDesPlcMappingDlg dialog;
    dialog.OnInitDialog();
    plat::ui::testing::SaveWindowShot(dialog, "import-mapping");
    // The header-row box starts checked; the test turns it off and the addresses-only box on, and
    // OnOK copies both boxes into m_choice.
    EXPECT_EQ(dialog.IsDlgButtonChecked(CSrcDesPlcMappingDlg::kIdHeaderRow), plat::ui::BST_CHECKED);
    dialog.CheckDlgButton(CSrcDesPlcMappingDlg::kIdHeaderRow, plat::ui::BST_UNCHECKED);
    dialog.CheckDlgButton(CSrcDesPlcMappingDlg::kIdAddressesOnly, plat::ui::BST_CHECKED);
    dialog.OnOK();
    EXPECT_EQ(dialog.GetResult(), plat::IDOK);
    EXPECT_FALSE(dialog.m_choice.bFirstRowHeader);
    EXPECT_TRUE(dialog.m_choice.bOnlyAddresses);
}

TEST(ImportExportCommandsTest, EachCommandRunsItsJob)
{
    // Each pair is a command id and the job number ImportExportJobOfCommand must return for it;
    // 32870 returns 0.
    const std::pair<uint32_t, uint32_t> cases[] = {
        {32980, 3}, {33017, 4}, {33046, 5}, {33049, 6}, {33044, 7}, {33048, 8}, {32979, 9},
        {33018, 10}, {33058, 11}, {33059, 12}, {33069, 13}, {33067, 14}, {32870, 0}};
    for (const auto& [command, job] : cases)
        EXPECT_EQ(ImportExportJobOfCommand(command), job) << command;
}

}  // namespace
