// The dialogs of the tag import and tag tools, driven through their own
// handlers: reading another project's tags, the duplicate question, module
// and PID loop tags with their report, Duplicate Tags and the tag copy.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <wx/combobox.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>

#include "../../tests/TagTestFixture.h"
#include "app/Globals.h"
#include "outside/plcdriver/PlcDetailsList.h"
#include "outside/project/Harrowin.h"
#include "platform/base/Settings.h"
#include "platform/ui/WxString.h"
#include "platform/ui/tests/UiTestShots.h"
#include "tags/DataTypes.h"
#include "tags/ExpressionToken.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagAutoUtil.h"
#include "tags/TagDatabaseFile.h"
#include "tags/ui/CreateTagDlg.h"
#include "tags/ui/ReadQvTagsDlg.h"
#include "tags/ui/TagCopyDlg.h"
#include "tags/ui/TagDialogs.h"
#include "tags/ui/TagUiStrings.h"

namespace fs = std::filesystem;

namespace {

// Builds on the tag driver fixture: the one loaded driver set, tag log output collected in m_logs,
// and a "projects" folder under the test folder used as the global project folder.
class TagImportDialogsTest : public TagDriverTest {
protected:
    // The base SetUp comes first. The UI strings are registered before any dialog is built, so
    // dialogs show their texts. The project folder keeps a trailing "/" because WriteOtherProject
    // appends a file name to it directly.
    void SetUp() override
    {
        TagDriverTest::SetUp();
        RegisterTagUiStrings();
        LoadOne();
        // Only the log text is collected; the first argument is dropped.
        SetTagLogDialog([this](const std::string&, const std::string& log) { m_logs.push_back(log); });
        g_strProjectFolder = (m_folder / "projects").string() + "/";
        fs::create_directories(g_strProjectFolder);
    }
    void TearDown() override
    {
        // Removes the hook, whose callback captures this, before the fixture is torn down.
        SetTagLogDialog({});
        TagDriverTest::TearDown();
    }
    /// Another PLC project's single project file, its tags written with its own driver.
    std::string WriteOtherProject()
    {
        // The other project's tags: PUMP has the open project's type but another address, VALVE is
        // signed 32 bit against the open project's unsigned 16 bit, and FRESH is new.
        CTagListArray other;
        AddRegisterTag(other, 1, "PUMP", UNSIGNED_INT_16, "R10");
        AddRegisterTag(other, 2, "VALVE", SIGNED_INT_32, "R20");
        AddRegisterTag(other, 3, "FRESH", UNSIGNED_INT_16, "R30");
        const fs::path components = m_folder / "other";
        fs::create_directories(components);
        // The database is written while this driver list is current. The previous list is restored
        // afterwards, so later code sees the fixture's drivers again.
        CPlcDetailsList drivers(TAGS_TEST_DRIVER_FOLDER);
        EXPECT_TRUE(drivers.LoadDriversByCode(20, 6, 0, 0));
        CPlcDetailsList* previous = SetPlcDetailsList(&drivers);
        EXPECT_TRUE(WriteTagDatabaseFile((components / "Other.ptd").string(), other));
        SetPlcDetailsList(previous);
        // A component file with some content, from which the single .lmp file is built in the
        // project folder.
        std::ofstream((components / "Other.lmc").string()) << "attributes";
        const std::string single = g_strProjectFolder + "Other.lmp";
        EXPECT_TRUE(CHarrowin::CreateSingleFormatFile((components / "Other.lmc").string(), single));
        return single;
    }
    void OpenProjectTags()
    {
        // PUMP gets ID 40, address R99 and use count 3, so the merge can show that an update keeps
        // the ID and the count while taking the new address.
        AddRegisterTag(GetProjectTagList(), 40, "PUMP", UNSIGNED_INT_16, "R99")->m_nUseCount = 3;
        AddRegisterTag(GetProjectTagList(), 41, "VALVE", UNSIGNED_INT_16, "R50");
    }
    // Name and address of each tag in list order, so one comparison checks both.
    std::vector<std::string> ProjectNames() const
    {
        std::vector<std::string> names;
        for (const CTagList* tag : GetProjectTagList())
            names.push_back(tag->m_strName + "@" + tag->m_strAddress);
        return names;
    }

    std::vector<std::string> m_logs;
};

// Each group box must be wider than its caption's text extent plus 16 pixels. Each of the two
// dialogs must hold exactly two boxes.
TEST_F(TagImportDialogsTest, GroupBoxesShowTheirWholeCaptions)
{
    CReadQvTagsDlg read(nullptr, TAGS_TEST_DRIVER_FOLDER);
    CAddrSuggestionDlg suggestion;
    for (wxWindow* dialog : std::initializer_list<wxWindow*>{&read, &suggestion}) {
        // Shown and pumped so that layout has run before any size is measured.
        dialog->Show();
        plat::ui::testing::PumpUiEvents();
        int boxes = 0;
        for (wxWindow* child : dialog->GetChildren())
            if (auto* box = dynamic_cast<wxStaticBox*>(child)) {
                ++boxes;
                // Puts the caption into any failure message from this box.
                SCOPED_TRACE(plat::ui::FromWx(box->GetLabel()));
                EXPECT_GT(box->GetSize().x, box->GetTextExtent(box->GetLabel()).x + 16);
            }
        EXPECT_EQ(boxes, 2);
        dialog->Hide();
    }
}

TEST_F(TagImportDialogsTest, ReadTagsFromAProjectFileThenNextMerges)
{
    const std::string single = WriteOtherProject();
    OpenProjectTags();
    const std::string openPath = g_strProjectPath;
    CPlcDetailsList* openDrivers = &GetPlcDetailsList();

    CReadQvTagsDlg dialog(nullptr, TAGS_TEST_DRIVER_FOLDER);
    // The defaults after init are the PLC project kind and the first choice of the identical
    // group.
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.IsDlgButtonChecked(CReadQvTagsDlg::kIdPlcProject), plat::ui::BST_CHECKED);
    EXPECT_EQ(dialog.IsDlgButtonChecked(CReadQvTagsDlg::kIdIdentical[0]), plat::ui::BST_CHECKED);

    // Next before a project was read is refused.
    dialog.OnNext();
    // The result stays 0 while the dialog is open; only OK or Cancel sets it.
    EXPECT_FALSE(dialog.GetResult());
    ASSERT_EQ(m_dialogs->Messages().size(), 1U);
    EXPECT_EQ(MessageText(0), "Project path empty, Select a valid project");

    // A file of another kind is no project.
    m_dialogs->QueueFileAnswer({true, {(m_folder / "plant.map").string()}, false});
    dialog.OnBrowse();
    ASSERT_EQ(m_dialogs->Messages().size(), 2U);
    EXPECT_EQ(MessageText(1), "Error_I03_9: Not a valid project file (\"*.lmp\").");
    EXPECT_EQ(m_dialogs->FileDialogs()[0].title, "Open Project");
    EXPECT_EQ(m_dialogs->FileDialogs()[0].filter, "PLC Projects (*.lmp)|*.lmp||");

    // A panel project offers both of its kinds; cancelling the choice keeps everything.
    dialog.CheckRadioButton(CReadQvTagsDlg::kIdPanelProject, CReadQvTagsDlg::kIdPlcProject,
                            CReadQvTagsDlg::kIdPanelProject);
    // No answer is queued for this browse, and the path stays empty.
    dialog.OnBrowse();
    EXPECT_EQ(m_dialogs->FileDialogs()[1].filter, "Panel Projects (*.prp;*.ppp)|*.prp;*.ppp||");
    EXPECT_TRUE(dialog.GetDlgItemText(CReadQvTagsDlg::kIdPath).empty());
    dialog.CheckRadioButton(CReadQvTagsDlg::kIdPanelProject, CReadQvTagsDlg::kIdPlcProject,
                            CReadQvTagsDlg::kIdPlcProject);

    m_dialogs->QueueFileAnswer({true, {single}, false});
    dialog.OnBrowse();
    EXPECT_EQ(dialog.GetDlgItemText(CReadQvTagsDlg::kIdPath), single);
    // All three tags of the other project are read into the import, not into the open project.
    EXPECT_EQ(dialog.m_import.ReadTags().size(), 3U);
    // Read into a private folder: the open project's things stay where they were.
    EXPECT_EQ(g_strProjectPath, openPath);
    EXPECT_EQ(&GetPlcDetailsList(), openDrivers);
    EXPECT_EQ(ProjectNames(), (std::vector<std::string>{"PUMP@R99", "VALVE@R50"}));

    // Changing the kind after browsing asks for a new browse.
    dialog.CheckRadioButton(CReadQvTagsDlg::kIdPanelProject, CReadQvTagsDlg::kIdPlcProject,
                            CReadQvTagsDlg::kIdPanelProject);
    dialog.OnNext();
    EXPECT_EQ(MessageText(2), "Project selection changed, Browse for new project");
    EXPECT_FALSE(dialog.GetResult());
    dialog.CheckRadioButton(CReadQvTagsDlg::kIdPanelProject, CReadQvTagsDlg::kIdPlcProject,
                            CReadQvTagsDlg::kIdPlcProject);

    // As a user clicks: the radio button of each group.
    dialog.FindCtrl<wxRadioButton>(CReadQvTagsDlg::kIdIdentical[READ_TAGS_UPDATE])->SetValue(true);
    dialog.FindCtrl<wxRadioButton>(CReadQvTagsDlg::kIdDifferent[READ_TAGS_ADD_NEW])->SetValue(true);
    EXPECT_EQ(dialog.IsDlgButtonChecked(CReadQvTagsDlg::kIdIdentical[READ_TAGS_ASK]), plat::ui::BST_UNCHECKED);
    dialog.Show();
    plat::ui::testing::SaveWindowShot(dialog, "read-project-tags");
    dialog.OnNext();
    EXPECT_EQ(dialog.GetResult(), plat::IDOK);
    EXPECT_TRUE(dialog.TagsMerged());
    // Shared tag updated (ID and use count kept), another type renamed, a new one added.
    std::vector<std::string> merged = ProjectNames();
    std::sort(merged.begin(), merged.end());
    EXPECT_EQ(merged, (std::vector<std::string>{"FRESH@R30", "PUMP@R10", "VALVE@R50", "VALVE_1@R20"}));
    // Index 0 is still the original PUMP record, now with the new address.
    EXPECT_EQ(GetProjectTagList()[0]->m_nTagId, 40U);
    EXPECT_EQ(GetProjectTagList()[0]->m_nUseCount, 3U);
}

TEST_F(TagImportDialogsTest, CancelAndCancelReadingLeaveTheProjectAsItWas)
{
    const std::string single = WriteOtherProject();
    OpenProjectTags();
    const std::vector<std::string> before = ProjectNames();
    {
        CReadQvTagsDlg dialog(nullptr, TAGS_TEST_DRIVER_FOLDER);
        dialog.OnInitDialog();
        m_dialogs->QueueFileAnswer({true, {single}, false});
        dialog.OnBrowse();
        dialog.OnCancel();
        EXPECT_EQ(dialog.GetResult(), plat::IDCANCEL);
        EXPECT_FALSE(dialog.TagsMerged());
    }
    EXPECT_EQ(ProjectNames(), before);

    // The duplicate dialog: the identical PUMP offers the update, the different VALVE does not;
    // "Cancel Reading" on the second undoes the first.
    CReadQvTagsDlg dialog(nullptr, TAGS_TEST_DRIVER_FOLDER);
    dialog.OnInitDialog();
    m_dialogs->QueueFileAnswer({true, {single}, false});
    dialog.OnBrowse();
    int asked = 0;
    // Stands in for the duplicate question with the real ask dialog. The first call, PUMP and
    // identical, chooses add new. The second, VALVE and different, cancels the reading.
    dialog.m_import.m_askDuplicate = [&](bool identical, const CTagList& newTag, const CTagList& currentTag) {
        CReadQvTagsAskMeDlg ask(&dialog, identical, newTag, currentTag);
        ask.OnInitDialog();
        EXPECT_EQ(ask.GetDlgItemText(CReadQvTagsAskMeDlg::kIdCurrentName), currentTag.m_strName);
        EXPECT_EQ(ask.GetDlgItemText(CReadQvTagsAskMeDlg::kIdNewAddress), newTag.m_strAddress);
        CReadTagsAnswer answer;
        if (++asked == 1) {
            EXPECT_TRUE(identical);
            EXPECT_EQ(ask.GetDlgItemText(CReadQvTagsAskMeDlg::kIdCurrentType), "Unsigned 16 bit");
            // An identical duplicate preselects Update.
            EXPECT_EQ(ask.IsDlgButtonChecked(CReadQvTagsAskMeDlg::kIdUpdate), plat::ui::BST_CHECKED);
            ask.CheckRadioButton(CReadQvTagsAskMeDlg::kIdUpdate, CReadQvTagsAskMeDlg::kIdAddNew,
                                 CReadQvTagsAskMeDlg::kIdAddNew);
            ask.Show();
            plat::ui::testing::SaveWindowShot(ask, "read-tags-duplicate");
            ask.OnOK();
            EXPECT_EQ(ask.m_nChosenAction, READ_TAGS_ADD_NEW);
            answer.nAction = ask.m_nChosenAction;
            return answer;
        }
        EXPECT_FALSE(identical);
        EXPECT_EQ(ask.GetDlgItemText(CReadQvTagsAskMeDlg::kIdNewType), "Signed 32 bit");
        // For a different duplicate, Update is hidden and Ignore is preselected.
        EXPECT_FALSE(ask.FindCtrl<wxWindow>(CReadQvTagsAskMeDlg::kIdUpdate)->IsShown());
        EXPECT_EQ(ask.IsDlgButtonChecked(CReadQvTagsAskMeDlg::kIdIgnore), plat::ui::BST_CHECKED);
        ask.OnCancel();
        // Cancelling the ask dialog turns into the request to cancel the whole reading.
        answer.bCancelReading = ask.GetResult() == plat::IDCANCEL;
        return answer;
    };
    // Both questions are asked and the read dialog ends with OK. Still nothing is merged, because
    // the cancel on VALVE also drops the add new chosen for PUMP.
    dialog.OnNext();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(dialog.GetResult(), plat::IDOK);
    EXPECT_FALSE(dialog.TagsMerged());
    EXPECT_EQ(ProjectNames(), before);
}

TEST_F(TagImportDialogsTest, CreateTagsThenTheReport)
{
    // The loop's register base is R99 and its bit base is S9. The checks below find PID1_SPHIGH at
    // R107 (99 + 8) and PID1_TUNINGTYPE at S15 (9 + 6).
    CTagList* reg = AddTag(GetProjectTagList(), 50, "PIDBASE", UNSIGNED_INT_16, TAG_IO_PLC1);
    SetAddress(*reg, PLC_MEMORY_R, 99);
    CTagList* bits = AddTag(GetProjectTagList(), 51, "PIDBITS", DISCRETE, TAG_IO_PLC1);
    SetAddress(*bits, PLC_MEMORY_S, 9);

    // Cancel ("Dont Create PID tags") creates nothing.
    CCreateTagDlg cancelled;
    cancelled.m_nMode = CREATE_TAG_PID;
    // One loop entry: register tag ID 50, bit tag ID 51, then a flag.
    cancelled.m_pidLoops = {{50, 51, true}};
    cancelled.OnInitDialog();
    EXPECT_EQ(cancelled.GetTitle(), "Create PID Tags");
    EXPECT_EQ(cancelled.GetDlgItemText(plat::IDCANCEL), "Dont Create PID tags");
    EXPECT_EQ(cancelled.GetDlgItemText(CCreateTagDlg::CellIds()[3]), "SP");
    cancelled.OnCancel();
    // Only the two base tags remain after the cancel.
    EXPECT_EQ(GetProjectTagList().size(), 2U);

    CCreateTagDlg dialog;
    dialog.m_nMode = CREATE_TAG_PID;
    dialog.m_pidLoops = {{50, 51, false}};
    dialog.OnInitDialog();
    dialog.Show();
    plat::ui::testing::SaveWindowShot(dialog, "create-pid-tags");
    dialog.OnOK();
    EXPECT_EQ(dialog.GetResult(), plat::IDOK);
    // OK creates twenty tags for the one loop.
    ASSERT_EQ(dialog.m_arrCreatedNames.size(), 20U);
    CTagDialogUtilities access;
    EXPECT_EQ(access.FindTagByName("PID1_SPHIGH", false)->m_strAddress, "R107");
    EXPECT_EQ(access.FindTagByName("PID1_TUNINGTYPE", false)->m_strAddress, "S15");

    // The same loop a second time: all twenty names already exist, so none is created and all
    // twenty are listed as not created.
    CCreateTagDlg again;
    again.m_nMode = CREATE_TAG_PID;
    again.m_pidLoops = {{50, 51, false}};
    again.OnInitDialog();
    again.OnOK();
    EXPECT_TRUE(again.m_arrCreatedNames.empty());
    EXPECT_EQ(again.m_arrNotCreatedNames.size(), 20U);

    CreatedTagDetails report;
    report.m_arrCreatedNames = {"PID1_RATE"};
    report.m_arrNotCreatedNames = again.m_arrNotCreatedNames;
    report.OnInitDialog();
    // The report dialog's text must equal the text built from the same two name lists.
    const std::string text = BuildCreatedTagReport(report.m_arrCreatedNames, report.m_arrNotCreatedNames);
    EXPECT_EQ(report.GetDlgItemText(CreatedTagDetails::kIdReport), text);
    report.Show();
    plat::ui::testing::SaveWindowShot(report, "created-tag-details");
    const std::string path = (m_folder / "created.txt").string();
    m_dialogs->QueueFileAnswer({true, {path}, false});
    // OK asks for a file name and saves the report text. The file is read back in binary to
    // compare every byte.
    report.OnOK();
    EXPECT_FALSE(report.GetResult());  // "Save" keeps the report open
    ASSERT_EQ(m_dialogs->FileDialogs().size(), 1U);
    EXPECT_EQ(m_dialogs->FileDialogs()[0].title, "Specify Log File Name");
    std::ifstream written(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), text);
    report.OnCancel();
    EXPECT_EQ(report.GetResult(), plat::IDCANCEL);
}

TEST_F(TagImportDialogsTest, CreateTagTablesByModuleKind)
{
    CCreateTagDlg counter;
    counter.m_nMode = CREATE_TAG_COUNTER;
    counter.OnInitDialog();
    EXPECT_EQ(counter.GetTitle(), "Create Counter Module Tags");
    EXPECT_EQ(counter.GetDlgItemText(plat::IDCANCEL), "Dont Create tags");
    // Controls addressed by raw ID. The counter table fills these label and name cells, and IDs
    // 1422 and 4022 are hidden in this mode.
    EXPECT_EQ(counter.GetDlgItemText(1395), "Setpoint1 ON");
    EXPECT_EQ(counter.GetDlgItemText(1398), "SP1_On");
    EXPECT_EQ(counter.GetDlgItemText(1421), "Output_St");
    EXPECT_FALSE(counter.GetDlgItem(1422)->IsShown());
    EXPECT_FALSE(counter.GetDlgItem(4022)->IsShown());

    CCreateTagDlg pwm;
    pwm.m_nMode = CREATE_TAG_PWM;
    // PWM settings for one module; the checks below show that they give a single output.
    pwm.m_pwm = {10, 30, 0, PWM_MODE_PLS, PWM_MODE_PTO, true};
    pwm.OnInitDialog();
    EXPECT_EQ(pwm.GetTitle(), "Create PWM Module Tags");
    EXPECT_EQ(pwm.GetDlgItemText(plat::IDCANCEL), "Dont Create PWM tags");
    const auto& cells = CCreateTagDlg::CellIds();
    EXPECT_EQ(pwm.GetDlgItemText(cells[6]), "Output  Control");
    EXPECT_EQ(pwm.GetDlgItemText(cells[7]), "Output_Ctrl");
    EXPECT_EQ(pwm.GetDlgItemText(cells[9]), "Output_PLSOn");
    // Single output: no rows of output 2; the cells past the rows are empty.
    EXPECT_EQ(pwm.GetDlgItemText(cells[17]), "Output_PLS_Status");
    EXPECT_EQ(pwm.GetDlgItemText(cells[18]), "");
    // Nine tags are created. The third one's name is cell 9's text upper-cased behind an "M1_PWM_"
    // prefix.
    pwm.OnOK();
    EXPECT_EQ(pwm.m_arrCreatedNames.size(), 9U);
    EXPECT_EQ(pwm.m_arrCreatedNames[2], "M1_PWM_OUTPUT_PLSON");
}

TEST_F(TagImportDialogsTest, DuplicateTagsRemembersItsChoice)
{
    // Choices are stored in registry.ini in the test folder, under the "Tests" key.
    ASSERT_TRUE(m_app->OpenSettingsStore(m_folder / "registry.ini"));
    m_app->SetRegistryKey("Tests");
    CDlgDuplicateTags first;
    first.OnInitDialog();
    // With nothing stored the dialog shows one tag, increment 1, decimal, and address unchanged,
    // with the increment disabled.
    EXPECT_EQ(first.GetDlgItemText(CDlgDuplicateTags::kIdTotalTags), "1");
    EXPECT_EQ(first.GetDlgItemText(CDlgDuplicateTags::kIdIncrement), "1");
    EXPECT_EQ(first.IsDlgButtonChecked(CDlgDuplicateTags::kIdDecimal), plat::ui::BST_CHECKED);
    EXPECT_EQ(first.IsDlgButtonChecked(CDlgDuplicateTags::kIdChangeAddress), plat::ui::BST_UNCHECKED);
    EXPECT_FALSE(first.GetDlgItem(CDlgDuplicateTags::kIdIncrement)->IsEnabled());
    first.CheckDlgButton(CDlgDuplicateTags::kIdChangeAddress, plat::ui::BST_CHECKED);
    // The check box is set directly, so its handler is called to update the enabled state.
    first.OnChangeAddress();
    EXPECT_TRUE(first.GetDlgItem(CDlgDuplicateTags::kIdHex)->IsEnabled());

    // Out of range keeps the dialog open and stores nothing.
    first.SetDlgItemText(CDlgDuplicateTags::kIdTotalTags, "1001");
    first.OnOK();
    EXPECT_FALSE(first.GetResult());
    ASSERT_EQ(m_dialogs->Messages().size(), 1U);
    EXPECT_EQ(m_app->Profile().GetProfileInt("Duplicate Tags", "TotalTags", -1), -1);

    first.SetDlgItemText(CDlgDuplicateTags::kIdTotalTags, "12");
    first.SetDlgItemText(CDlgDuplicateTags::kIdIncrement, "3");
    first.CheckRadioButton(CDlgDuplicateTags::kIdDecimal, CDlgDuplicateTags::kIdHex, CDlgDuplicateTags::kIdHex);
    // Accepted values go into m_choice and into the profile, which the next dialog reads.
    first.OnOK();
    EXPECT_EQ(first.GetResult(), plat::IDOK);
    EXPECT_EQ(first.m_choice.nTotalTags, 12U);
    EXPECT_EQ(first.m_choice.nIncrement, 3U);
    EXPECT_EQ(first.m_choice.nFormat, DUPLICATE_FORMAT_HEX);
    EXPECT_TRUE(first.m_choice.bChangeAddress);

    // Remembered; an internal tag's address cannot change whatever was stored.
    CDlgDuplicateTags fixed;
    // Set before OnInitDialog: a fixed address disables the change-address box and the increment,
    // whatever was stored.
    fixed.m_choice.bAddressFixed = true;
    fixed.OnInitDialog();
    EXPECT_EQ(fixed.GetDlgItemText(CDlgDuplicateTags::kIdTotalTags), "12");
    EXPECT_FALSE(fixed.GetDlgItem(CDlgDuplicateTags::kIdChangeAddress)->IsEnabled());
    EXPECT_FALSE(fixed.GetDlgItem(CDlgDuplicateTags::kIdIncrement)->IsEnabled());
    fixed.Show();
    plat::ui::testing::SaveWindowShot(fixed, "duplicate-tags");
    fixed.OnCancel();
    EXPECT_EQ(fixed.GetResult(), plat::IDCANCEL);
}

TEST_F(TagImportDialogsTest, TagCopyBetweenTwoOpenLists)
{
    CTagCopyContext context;
    AddRegisterTag(context.sourceTags, 1, "PUMP", UNSIGNED_INT_16, "R1")->m_nUseCount = 1;
    AddRegisterTag(context.sourceTags, 2, "FAN", UNSIGNED_INT_16, "R2");
    AddRegisterTag(context.sourceTags, 3, "LEVEL", UNSIGNED_INT_16, "R3");
    AddRegisterTag(context.destinationTags, 7, "PUMP", UNSIGNED_INT_16, "R1");
    AddRegisterTag(context.destinationTags, 8, "MOTOR", UNSIGNED_INT_16, "R8");
    // An expression tag in the destination whose token names the source tag FAN.
    CTagList* expression = AddRegisterTag(context.destinationTags, 9, "SUM", UNSIGNED_INT_16, "", TAG_IO_EXPRESSION);
    COpratOprand reference(EXPR_TAG);
    reference.m_strTagName = "FAN";
    expression->m_expressionTokens.push_back(reference);
    // One pair per source tag; destination ID 0 marks it as not mapped yet.
    for (const auto& [id, name] : {std::pair{1U, "PUMP"}, std::pair{2U, "FAN"}, std::pair{3U, "LEVEL"}})
        context.pairs.push_back({id, 0, CTagPair::MakeNames(name, "")});
    const std::string destination = (m_folder / "Dest.lmc").string();

    {
        // The dialog works on its own copy of the context, so the caller's destination list still
        // holds three tags after the cancel.
        CTagCopyDlg cancelled(context, 1, 2, false, m_drivers.get(), m_drivers.get(), destination);
        cancelled.OnInitDialog();
        cancelled.OnCancel();
        EXPECT_EQ(cancelled.GetResult(), plat::IDCANCEL);
    }
    EXPECT_EQ(context.destinationTags.size(), 3U);

    CTagCopyDlg dialog(context, 1, 2, false, m_drivers.get(), m_drivers.get(), destination);
    dialog.OnInitDialog();
    auto* list = dialog.FindCtrl<wxListCtrl>(CTagCopyDlg::kIdList);
    ASSERT_EQ(list->GetItemCount(), 3);
    // PUMP is mapped at once and coloured; FAN is the first pair to do.
    EXPECT_EQ(list->GetItemText(0, 2), "PUMP");
    EXPECT_EQ(list->GetItemTextColour(0), wxColour(0, 0, 255));
    EXPECT_EQ(dialog.GetTitle(), "Copying Tags : 2 of 3");
    EXPECT_EQ(dialog.GetDlgItemText(CTagCopyDlg::kIdProgress), "Completed Tags : 1 of 3");
    EXPECT_FALSE(dialog.GetDlgItem(plat::IDOK)->IsEnabled());
    EXPECT_FALSE(dialog.GetDlgItem(CTagCopyDlg::kIdPlc2)->IsEnabled());
    EXPECT_EQ(dialog.GetDlgItemText(CTagCopyDlg::kIdSrcName), "FAN");
    EXPECT_EQ(dialog.GetDlgItemText(CTagCopyDlg::kIdExpectedType), "UNSIGNED_INT_16");
    EXPECT_EQ(dialog.GetDlgItemText(CTagCopyDlg::kIdSrcPlc1), "PLC 1: " + m_drivers->GetPlcName(1));
    EXPECT_EQ(dialog.GetDlgItemText(CTagCopyDlg::kIdSrcPlc2), "PLC 2: ");
    auto* combo = dialog.FindCtrl<wxComboBox>(CTagCopyDlg::kIdName);
    // The combo lists PUMP and MOTOR, and MOTOR is at index 1.
    EXPECT_EQ(combo->GetCount(), 2U);  // PUMP and MOTOR are of FAN's kind
    EXPECT_EQ(plat::ui::FromWx(combo->GetValue()), "FAN");

    // FAN goes to the existing MOTOR; with "Load next" LEVEL comes up.
    dialog.CheckDlgButton(CTagCopyDlg::kIdLoadNext, plat::ui::BST_CHECKED);
    combo->SetSelection(1);
    dialog.OnNameChosen(true);
    // OnUpdate maps FAN to MOTOR and, with "Load next" checked, moves on to LEVEL.
    ASSERT_TRUE(dialog.OnUpdate());
    EXPECT_EQ(list->GetItemText(1, 2), "MOTOR");
    EXPECT_EQ(dialog.GetTitle(), "Copying Tags : 3 of 3");
    // LEVEL becomes a new tag of its own name at a new address.
    combo->SetValue("LEVEL");
    dialog.SetDlgItemText(CTagCopyDlg::kIdAddress, " R33 ");
    ASSERT_TRUE(dialog.OnUpdate());
    EXPECT_EQ(dialog.GetDlgItemText(CTagCopyDlg::kIdProgress), "Completed Tags : 3 of 3");
    EXPECT_TRUE(dialog.GetDlgItem(plat::IDOK)->IsEnabled());
    dialog.Show();
    plat::ui::testing::SaveWindowShot(dialog, "tag-copy");
    dialog.OnOK();
    EXPECT_EQ(dialog.GetResult(), plat::IDOK);

    const CTagCopyContext& back = dialog.GetContext();
    // Traced: PUMP maps to ID 7 and FAN to MOTOR's ID 8. LEVEL becomes a new PLC 1 tag with ID 10,
    // above the destination's IDs 7 to 9.
    EXPECT_EQ(back.pairs[0].nDestinationTagId, 7U);
    EXPECT_EQ(back.pairs[1].nDestinationTagId, 8U);
    const CTagList* level = back.destinationTags.FindById(back.pairs[2].nDestinationTagId);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->m_nTagId, 10U);
    EXPECT_EQ(level->m_strAddress, "R33");
    EXPECT_EQ(level->m_nIoType, TAG_IO_PLC1);
    // The expression that named the source FAN names MOTOR now.
    EXPECT_EQ(back.destinationTags.FindById(9)->m_expressionTokens[0].m_strTagName, "MOTOR");
    // The caller's own lists are untouched until it takes the copy back.
    EXPECT_EQ(context.destinationTags.size(), 3U);
    EXPECT_EQ(context.pairs[1].nDestinationTagId, 0U);
}

}  // namespace
