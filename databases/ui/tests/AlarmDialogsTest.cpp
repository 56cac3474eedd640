// The Alarm Database dialog and the alarm details dialog.

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>

#include "app/project/ProjectAttributes.h"
#include "app/project/ProjectLifecycle.h"
#include "app/tests/AppTestFixture.h"
#include "databases/AlarmDatabase.h"
#include "databases/DatabaseStrings.h"
#include "databases/EditingLanguage.h"
#include "databases/ui/AlarmDatabaseDlg.h"
#include "databases/ui/AlarmDetailsEntryDlg.h"
#include "platform/ui/tests/UiTestShots.h"
#include "tags/DataTypes.h"
#include "tags/TagList.h"
#include "tags/ui/TagControls.h"

namespace {

using plat::ui::testing::PumpUiEvents;
using plat::ui::testing::SaveWindowShot;
using plat::ui::testing::WhenModal;
using Dlg = CAlarmDatabaseDlg;
using Det = CAlarmDetailsEntryDlg;

// Each test starts from an empty alarm database, alarm date format 0 and three internal project
// tags: 10 discrete PUMP, 11 unsigned 16-bit LEVEL and 12 signed 16-bit TEMP. TearDown empties the
// alarms and the tags again, so no test sees another's data.
class AlarmDialogsTest : public AppTest {
protected:
    CProjectTagList m_projectTags;
    void SetUp() override
    {
        AppTest::SetUp();
        RegisterDatabaseStrings();
        AlarmDatabase().clear();
        AppProjectAttributes().m_nAlarmDateFormat = 0;
        AddTag(10, DISCRETE, "PUMP");
        AddTag(11, UNSIGNED_INT_16, "LEVEL");
        AddTag(12, SIGNED_INT_16, "TEMP");
    }
    void TearDown() override
    {
        AlarmDatabase().clear();
        DeleteAllTags(GetProjectTagList());
        AppTest::TearDown();
    }
    static void AddTag(uint32_t id, uint8_t type, const std::string& name)
    {
        auto tag = std::make_unique<CTagList>();
        tag->m_nTagId = id;
        tag->m_strName = name;
        tag->m_nDataType = type;
        tag->m_nIoType = TAG_IO_INTERNAL;
        GetProjectTagList().Add(std::move(tag));
    }
    // Stores each given n as number n + 1000, so the tests expect ShownNumber to give n back:
    // alarm {4} is asked for as 1004, and alarm {1} is expected as number 1001. Every alarm gets
    // the same tagId (default 11, LEVEL) and the first-language text "Alarm n".
    static void AddAlarms(CAlarmDatabaseListArray& list, std::initializer_list<uint32_t> shown, uint32_t tagId = 11)
    {
        for (uint32_t n : shown) {
            auto alarm = std::make_unique<CAlarmDatabaseList>();
            alarm->number = n + 1000;
            alarm->tagId = tagId;
            alarm->texts[0] = "Alarm " + std::to_string(n);
            list.push_back(std::move(alarm));
        }
    }
    /// A database dialog on the project lists, initialised.
    std::unique_ptr<Dlg> Open()
    {
        // The project tags and alarms are copied into the dialog's own lists before OnInitDialog.
        // A test's edits therefore touch only these copies until the dialog's OK path writes them
        // back, which CommandCopiesTheListsBackAfterOk checks.
        auto dialog = std::make_unique<Dlg>();
        CopyTagList(GetProjectTagList(), dialog->Access().LocalTags());
        CopyAlarmList(AlarmDatabase(), dialog->Alarms());
        dialog->OnInitDialog();
        return dialog;
    }
    static void SelectRow(Dlg& dialog, long row)
    {
        // Clearing every selection first leaves the given row as the only one selected, which
        // IsInsertPossible and OpenDetails read.
        dialog.List().SelectAll(false);
        dialog.List().SetItemSelected(row, true, true);
    }
    /// Picks the tag in the tag combo as the user does.
    static void PickTag(Det& details, uint32_t tagId)
    {
        // The combo event goes through the control's own handler, so the dialog's change handling
        // runs as it does for a user: the alarm's tag and use counts change and the limit fields
        // follow. The tag is looked up by id, so the combo's order does not matter. An ASSERT here
        // returns only from this helper and does not stop the calling test.
        auto* combo = details.FindCtrl<CTagComboBox>(Det::kIdTag);
        ASSERT_NE(combo, nullptr);
        for (unsigned i = 0; i < combo->GetCount(); ++i)
            if (const CTagList* tag = combo->GetItemTag(static_cast<int>(i)); tag != nullptr && tag->m_nTagId == tagId) {
                combo->SetSelection(static_cast<int>(i));
                wxCommandEvent picked(wxEVT_COMBOBOX, Det::kIdTag);
                picked.SetEventObject(combo);
                combo->GetEventHandler()->ProcessEvent(picked);
                ASSERT_EQ(details.Alarm().tagId, tagId);
                return;
            }
        FAIL() << "the combo does not list tag " << tagId;
    }
    // Returns the shown numbers in list order, so a comparison checks both the renumbering and the
    // order of the alarms.
    static std::vector<uint32_t> Numbers(const CAlarmDatabaseListArray& list)
    {
        std::vector<uint32_t> numbers;
        for (const auto& alarm : list)
            numbers.push_back(alarm->ShownNumber());
        return numbers;
    }
};

// An empty database disables Delete, Insert and the date format. Adding then proposes alarm #1.
TEST_F(AlarmDialogsTest, EmptyProjectAddsAlarmOne)
{
    auto dialog = Open();
    dialog->Show();
    EXPECT_EQ(dialog->GetTitle(), "Alarm Database");
    EXPECT_EQ(dialog->GetDlgItemText(Dlg::kIdTotal), "0");
    EXPECT_EQ(dialog->List().GetItemCount(), 0);
    EXPECT_EQ(dialog->List().GetColumnCount(), 18);
    EXPECT_FALSE(dialog->GetDlgItem(Dlg::kIdDelete)->IsEnabled());
    EXPECT_FALSE(dialog->GetDlgItem(Dlg::kIdInsert)->IsEnabled());
    EXPECT_FALSE(dialog->GetDlgItem(Dlg::kIdDateFormat)->IsEnabled());
    dialog->OpenDetails(true, false);
    ASSERT_NE(dialog->Details(), nullptr);
    Det& details = *dialog->Details();
    EXPECT_EQ(details.GetTitle(), "Add New Alarm #1");
    EXPECT_EQ(details.GetDlgItemText(Det::kIdApply), "&Add New Alarm");
    EXPECT_EQ(details.GetDlgItemText(Det::kIdNumber), "1");
    PumpUiEvents();
    SaveWindowShot(*dialog, "alarm-database-empty");
    SaveWindowShot(details, "alarm-details-new");
}

TEST_F(AlarmDialogsTest, RowsShowTheAlarmsAndAddProposesTheNextNumber)
{
    AddAlarms(AlarmDatabase(), {1, 2});
    AddAlarms(AlarmDatabase(), {5}, 10);
    AlarmDatabase()[0]->rangeOption = ALARM_GREATER_THAN;
    // Limits are four little-endian bytes. 0x2C,0x01 is 0x012C = 300 and 0xE8,0x03 is 0x03E8 =
    // 1000, which are the texts expected in rows[0][3] and rows[1][4].
    AlarmDatabase()[0]->lowLimit = {0x2C, 0x01, 0, 0};
    AlarmDatabase()[1]->highLimit = {0xE8, 0x03, 0, 0};
    // The CR LF pair is expected to show as a single space in the list column (rows[1][9]).
    AlarmDatabase()[1]->texts[0] = "Two\r\nlines";
    AlarmDatabase()[1]->sendMessage = 1;
    AlarmDatabase()[1]->group = 3;
    AlarmDatabase()[1]->unit = 77;
    // Alarm 5 is on the discrete tag PUMP, and state 0 is expected to show as "NO" in the range
    // column.
    AlarmDatabase()[2]->state = 0;
    auto dialog = Open();
    dialog->Show();
    ASSERT_EQ(dialog->List().GetItemCount(), 3);
    EXPECT_EQ(dialog->GetDlgItemText(Dlg::kIdTotal), "3");
    const auto& rows = dialog->List().m_rows;
    EXPECT_EQ(rows[0][0], "1");
    EXPECT_EQ(rows[0][1], "LEVEL");
    EXPECT_EQ(rows[0][2], "Greater Than");
    EXPECT_EQ(rows[0][3], "300");
    EXPECT_EQ(rows[0][4], "");  // Greater Than has no high limit
    EXPECT_EQ(rows[1][2], "Out of Range");
    EXPECT_EQ(rows[1][4], "1000");
    EXPECT_EQ(rows[1][9], "Two lines");
    EXPECT_EQ(rows[1][10], "YES");
    EXPECT_EQ(rows[1][11], "3");
    EXPECT_EQ(rows[1][12], "77");
    EXPECT_EQ(rows[0][11], "");
    EXPECT_EQ(rows[2][1], "PUMP");
    EXPECT_EQ(rows[2][2], "NO");  // discrete, alarm when Off
    EXPECT_EQ(rows[2][3], "");
    EXPECT_EQ(rows[2][15], "8x16");
    EXPECT_EQ(rows[2][16], "Left");
    EXPECT_EQ(rows[2][17], "Center");
    dialog->OpenDetails(true, false);
    // The shown numbers are 1, 2 and 5, so the proposed number is 6, one past the highest.
    EXPECT_EQ(dialog->Details()->GetTitle(), "Add New Alarm #6");
    PumpUiEvents();
    SaveWindowShot(*dialog, "alarm-database-rows");
}

// With 997, 998 and 999 stored, inserting before 997 would push 999 past the top number, so Insert
// is refused. After 999 is removed, 997 and 998 can move up to 998 and 999, so Insert becomes
// possible.
TEST_F(AlarmDialogsTest, InsertIsPossibleOnlyWhenTheRunCanMoveUp)
{
    AddAlarms(AlarmDatabase(), {997, 998, 999});
    auto dialog = Open();
    SelectRow(*dialog, 0);
    EXPECT_FALSE(dialog->IsInsertPossible());
    // In the third context-menu entry, element 1 is expected to be its label and element 2 whether
    // it is enabled.
    EXPECT_FALSE(std::get<2>(dialog->ContextMenuItems()[2]));
    EXPECT_EQ(std::get<1>(dialog->ContextMenuItems()[2]), "Insert Before Alarm#997");
    dialog->Alarms().pop_back();
    dialog->RefreshRowsFrom(0);
    // The rows are cut by hand so the list shows the same two alarms as the array.
    dialog->List().m_rows.pop_back();
    SelectRow(*dialog, 0);
    EXPECT_TRUE(dialog->IsInsertPossible());
}

// Inserting before 5 in 5, 6, 8 gives the new alarm number 5 and moves 5 to 6 and 6 to 7. Alarm 8
// stays, because the gap at 7 ends the run. The new alarm is first in the list with tag 12, and
// row 2 now shows 7.
TEST_F(AlarmDialogsTest, InsertBeforeRenumbersTheRun)
{
    AddAlarms(AlarmDatabase(), {5, 6, 8});
    auto dialog = Open();
    SelectRow(*dialog, 0);
    dialog->OpenDetails(true, true);
    Det& details = *dialog->Details();
    EXPECT_EQ(details.GetTitle(), "Insert before Alarm #5");
    // The number is fixed by the insert position, so its field is disabled.
    EXPECT_FALSE(details.GetDlgItem(Det::kIdNumber)->IsEnabled());
    PickTag(details, 12);
    details.OnApply();
    EXPECT_EQ(Numbers(dialog->Alarms()), (std::vector<uint32_t>{5, 6, 7, 8}));
    EXPECT_EQ(dialog->Alarms()[0]->tagId, 12u);
    EXPECT_EQ(dialog->List().m_rows[2][0], "7");
    EXPECT_EQ(dialog->List().GetItemCount(), 4);
    EXPECT_TRUE(dialog->IsModified());
}

// Applying an edit keeps the dialog on the same alarm. Typing the free number 999 switches the
// title to adding. After that add, the next proposal wraps from 999 to 1, which is free because
// only 3 and 999 exist.
TEST_F(AlarmDialogsTest, ApplyAddsAndMovesToTheNextNumber)
{
    AddAlarms(AlarmDatabase(), {3});
    auto dialog = Open();
    SelectRow(*dialog, 0);
    dialog->OpenDetails(true, false);
    Det& details = *dialog->Details();
    EXPECT_EQ(details.GetTitle(), "Edit Alarm Details #3");
    EXPECT_EQ(details.GetDlgItemText(Det::kIdApply), "&Apply Changes");
    details.SetDlgItemText(Det::kIdLow, "12");
    details.SetDlgItemText(Det::kIdHigh, "20");
    details.OnApply();
    EXPECT_TRUE(m_dialogs->Messages().empty());
    EXPECT_EQ(details.GetDlgItemText(Det::kIdNumber), "3");  // an edit stays on its alarm
    EXPECT_EQ(dialog->List().m_rows[0][3], "12");

    details.SetDlgItemText(Det::kIdNumber, "999");
    EXPECT_EQ(details.GetTitle(), "Add New Alarm #999");
    PickTag(details, 11);
    details.OnApply();
    EXPECT_EQ(Numbers(dialog->Alarms()), (std::vector<uint32_t>{3, 999}));
    EXPECT_EQ(details.GetDlgItemText(Det::kIdNumber), "1");  // 999 wraps to 1
    EXPECT_EQ(details.GetTitle(), "Add New Alarm #1");
}

// A discrete tag disables the limits and the range and enables On. The unsigned 16-bit LEVEL fills
// the limits with its full range, 0 to 65535, and disables On.
TEST_F(AlarmDialogsTest, LimitsFollowTheTagType)
{
    auto dialog = Open();
    dialog->OpenDetails(true, false);
    Det& details = *dialog->Details();
    PickTag(details, 10);
    EXPECT_FALSE(details.GetDlgItem(Det::kIdLow)->IsEnabled());
    EXPECT_FALSE(details.GetDlgItem(Det::kIdRange)->IsEnabled());
    EXPECT_TRUE(details.GetDlgItem(Det::kIdOn)->IsEnabled());
    EXPECT_EQ(details.GetDlgItemText(Det::kIdLow), "");
    PickTag(details, 11);
    EXPECT_EQ(details.GetDlgItemText(Det::kIdLow), "0");
    EXPECT_EQ(details.GetDlgItemText(Det::kIdHigh), "65535");
    EXPECT_FALSE(details.GetDlgItem(Det::kIdOn)->IsEnabled());
    EXPECT_TRUE(details.GetDlgItem(Det::kIdHigh)->IsEnabled());
    PumpUiEvents();
    SaveWindowShot(details, "alarm-details-limits");
}

// TEMP is signed 16-bit. A low limit of 40000 is above its top of 32767 and is refused, and so is
// a high limit of 99999. A low of 50 above a high of 10 is refused as well. Range index 4 (Greater
// Than) checks no high limit and disables the high field.
TEST_F(AlarmDialogsTest, LimitAndUnitRefusals)
{
    auto dialog = Open();
    dialog->OpenDetails(true, false);
    Det& details = *dialog->Details();
    PickTag(details, 12);
    struct Case {
        const char* low;
        const char* high;
        int range;
        const char* message;
    } const cases[] = {
        {"40000", "10", 0, "Error V01_1: Minimum value is not within range."},
        {"1", "99999", 1, "Error V01_2: Maximum value is not within range."},
        {"50", "10", 0, "Error V01_3: Minimum value is greater than maximum value."},
        {"50", "99999", 4, nullptr},  // Greater Than: the high limit is not checked
    };
    for (const Case& c : cases) {
        m_dialogs->Clear();
        details.SetDlgItemSel(Det::kIdRange, c.range);
        details.SetDlgItemText(Det::kIdLow, c.low);
        details.SetDlgItemText(Det::kIdHigh, c.high);
        details.OnRangeChanged();
        if (c.message == nullptr) {
            EXPECT_TRUE(m_dialogs->Messages().empty()) << c.low;
        } else {
            ASSERT_EQ(m_dialogs->Messages().size(), 1u) << c.low;
            EXPECT_EQ(m_dialogs->Messages()[0].text, c.message);
        }
    }
    EXPECT_FALSE(details.GetDlgItem(Det::kIdHigh)->IsEnabled());

    // While Send Message is on, units 4096 and -1 are both refused and nothing is stored. With it
    // off, Apply stores the alarm with unit 0.
    for (const char* unit : {"4096", "-1"}) {
        m_dialogs->Clear();
        details.CheckDlgButton(Det::kIdSendMessage, plat::ui::BST_CHECKED);
        details.Alarm().sendMessage = 1;
        details.SetDlgItemText(Det::kIdUnit, unit);
        details.OnApply();
        ASSERT_EQ(m_dialogs->Messages().size(), 1u) << unit;
        EXPECT_EQ(m_dialogs->Messages()[0].text, "Unit Number is out of range.");
        EXPECT_TRUE(dialog->Alarms().empty());
    }
    m_dialogs->Clear();
    details.CheckDlgButton(Det::kIdSendMessage, plat::ui::BST_UNCHECKED);
    details.Alarm().sendMessage = 0;
    details.OnApply();
    EXPECT_TRUE(m_dialogs->Messages().empty());
    ASSERT_EQ(dialog->Alarms().size(), 1u);
    EXPECT_EQ(dialog->Alarms()[0]->unit, 0u);
}

// Closing without a change asks nothing and clears Details. After the character size changes,
// answering No keeps the details open. Answering Yes closes them without storing, so the stored
// alarm keeps charSize 1.
TEST_F(AlarmDialogsTest, CloseAsksOnlyAfterAChange)
{
    AddAlarms(AlarmDatabase(), {1});
    auto dialog = Open();
    SelectRow(*dialog, 0);
    dialog->OpenDetails(true, false);
    Det* details = dialog->Details();
    EXPECT_TRUE(details->OnClose());
    EXPECT_TRUE(m_dialogs->Messages().empty());
    EXPECT_EQ(dialog->Details(), nullptr);

    dialog->OpenDetails(true, false);
    details = dialog->Details();
    details->SetDlgItemSel(Det::kIdCharSize, 5);
    wxCommandEvent changed(wxEVT_CHOICE, Det::kIdCharSize);
    changed.SetInt(5);
    details->FindCtrl<wxChoice>(Det::kIdCharSize)->GetEventHandler()->ProcessEvent(changed);
    EXPECT_EQ(details->Alarm().charSize, 5);
    m_dialogs->QueueMessageAnswer(plat::IDNO);
    EXPECT_FALSE(details->OnClose());
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_NE(m_dialogs->Messages()[0].text.find("You have pressed Close button."), std::string::npos);
    EXPECT_EQ(dialog->Details(), details);
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    EXPECT_TRUE(details->OnClose());
    EXPECT_EQ(dialog->Alarms()[0]->charSize, 1);  // nothing was stored
}

// Picking a tag moves its use count at once: LEVEL goes from 1 to 0 and TEMP from 0 to 1. Closing
// without Apply puts both counts back.
TEST_F(AlarmDialogsTest, TagChangeIsUndoneWhenNotApplied)
{
    AddAlarms(AlarmDatabase(), {1});
    auto dialog = Open();
    CTagList* level = dialog->Access().GetTagById(11, true);
    CTagList* temp = dialog->Access().GetTagById(12, true);
    level->m_nUseCount = 1;
    temp->m_nUseCount = 0;
    SelectRow(*dialog, 0);
    dialog->OpenDetails(true, false);
    Det& details = *dialog->Details();
    PickTag(details, 12);
    EXPECT_EQ(level->m_nUseCount, 0u);
    EXPECT_EQ(temp->m_nUseCount, 1u);
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    EXPECT_TRUE(details.OnClose());
    EXPECT_EQ(level->m_nUseCount, 1u);
    EXPECT_EQ(temp->m_nUseCount, 0u);
}

// Rows 0, 1 and 3 (alarms 1, 2 and 4) are removed after a single question, leaving alarm 3.
// LEVEL's use count drops by one per deleted alarm, from 4 to 1.
TEST_F(AlarmDialogsTest, DeleteAsksOnceAndRemovesEverySelectedRow)
{
    AddAlarms(AlarmDatabase(), {1, 2, 3, 4});
    auto dialog = Open();
    CTagList* level = dialog->Access().GetTagById(11, true);
    level->m_nUseCount = 4;
    for (long row : {0L, 1L, 3L})
        dialog->List().SetItemSelected(row, true, false);
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    dialog->DeleteSelected();
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Do you want to delete selected alarm(s)?");
    EXPECT_EQ(Numbers(dialog->Alarms()), (std::vector<uint32_t>{3}));
    EXPECT_EQ(dialog->List().GetItemCount(), 1);
    EXPECT_EQ(dialog->List().m_rows[0][0], "3");
    EXPECT_EQ(dialog->GetDlgItemText(Dlg::kIdTotal), "1");
    EXPECT_EQ(level->m_nUseCount, 1u);
    EXPECT_TRUE(dialog->IsModified());
}

// Changing the date format marks the dialog modified, so Cancel asks first. Answering No leaves it
// open with no result. OK then ends it with IDOK and writes format 2 to the project attributes. An
// unchanged dialog cancels without asking.
TEST_F(AlarmDialogsTest, SettingsGoToTheAttributesOnOkAndCancelAsks)
{
    {
        auto dialog = Open();
        dialog->SetDlgItemSel(Dlg::kIdDateFormat, 2);
        wxCommandEvent changed(wxEVT_CHOICE, Dlg::kIdDateFormat);
        dialog->FindCtrl<wxChoice>(Dlg::kIdDateFormat)->GetEventHandler()->ProcessEvent(changed);
        m_dialogs->QueueMessageAnswer(plat::IDNO);
        dialog->OnCancel();
        ASSERT_EQ(m_dialogs->Messages().size(), 1u);
        EXPECT_EQ(m_dialogs->Messages()[0].text, "You would loose all the modifications done.\nDo you want to continue?");
        EXPECT_FALSE(dialog->GetResult().has_value());
        dialog->OnOK();
        EXPECT_EQ(dialog->GetResult(), plat::IDOK);
        EXPECT_EQ(AppProjectAttributes().m_nAlarmDateFormat, 2);
    }
    m_dialogs->Clear();
    auto dialog = Open();
    dialog->OnCancel();
    EXPECT_TRUE(m_dialogs->Messages().empty());
    EXPECT_EQ(dialog->GetResult(), plat::IDCANCEL);
}

TEST_F(AlarmDialogsTest, CommandCopiesTheListsBackAfterOk)
{
    AddAlarms(AlarmDatabase(), {1});
    // WhenModal runs the lambda on the dialog the command opens modally.
    WhenModal<Dlg>([](Dlg& dialog) {
        dialog.OpenDetails(true, false);
        Det& details = *dialog.Details();
        EXPECT_EQ(details.GetTitle(), "Add New Alarm #2");
        PickTag(details, 12);
        details.Alarm().texts[0] = "High temperature";
        details.OnApply();
        SaveWindowShot(dialog, "alarm-database-command");
        dialog.OnOK();
    });
    bool changed = false;
    // After OK the command copies the dialog's alarms back into the database and calls the change
    // callback. After Cancel the database keeps its two alarms.
    EXPECT_EQ(RunAlarmDatabaseCommand(nullptr, [&] { changed = true; }), plat::IDOK);
    EXPECT_TRUE(changed);
    ASSERT_EQ(AlarmDatabase().size(), 2u);
    EXPECT_EQ(AlarmDatabase()[1]->texts[0], "High temperature");
    EXPECT_EQ(AlarmDatabase()[1]->tagId, 12u);

    WhenModal<Dlg>([](Dlg& dialog) { dialog.OnCancel(); });
    EXPECT_EQ(RunAlarmDatabaseCommand(nullptr), plat::IDCANCEL);
    EXPECT_EQ(AlarmDatabase().size(), 2u);
}

// Number 1004 is alarm 4, so the standalone dialog opens as an edit of it. Apply is expected to
// end the dialog, and GetResult shows whether it did. If it did not, Cancel closes it so the modal
// call still returns.
TEST_F(AlarmDialogsTest, StandaloneApplyWritesTheProjectLists)
{
    AddAlarms(AlarmDatabase(), {4});
    WhenModal<Det>([](Det& details) {
        EXPECT_EQ(details.GetTitle(), "Edit Alarm Details #4");
        details.SetDlgItemText(Det::kIdLow, "7");
        details.SetDlgItemText(Det::kIdHigh, "100");
        details.OnApply();
        if (!details.GetResult().has_value()) {
            ADD_FAILURE() << "the alarm was not applied";
            details.OnCancel();
        }
    });
    EXPECT_EQ(RunAlarmDetailsStandalone(nullptr, 1004), plat::IDOK);
    ASSERT_EQ(AlarmDatabase().size(), 1u);
    EXPECT_EQ(AlarmDatabase()[0]->lowLimit[0], 7);
}

// With all 999 numbers used, adding is refused with a message. The details then open on the first
// alarm, stored number 1001, shown as 1.
TEST_F(AlarmDialogsTest, FullDatabaseShowsTheFirstAlarm)
{
    for (uint32_t n = 1; n <= 999; ++n)
        AddAlarms(AlarmDatabase(), {n});
    auto dialog = Open();
    dialog->OpenDetails(true, false);
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Maximum Alarm Limit is reached. \nUnable to add.");
    EXPECT_EQ(dialog->Details()->Alarm().number, 1001u);
}

}  // namespace
