// The log-data-to-file page and the tag selection it shares with the MQTT
// publish page.

#include <gtest/gtest.h>

#include <wx/listctrl.h>

#include "PagesTestFixture.h"
#include "app/ui/QvCheckComboBox.h"
#include "ladder/pages/DataLogToFilePage.h"
#include "platform/ui/WxString.h"
#include "tags/DataTypes.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"

namespace {

using FilePage = CLadDataLogToFilePage;

class DataLogToFilePageTest : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        // NAME is a 16-character string tag with id 20. It is the base-name tag, so a stored
        // m_nFileNameTagId of 20 traces back to it.
        AddRegisterTag(20, "NAME", ASCII_STRING, 20)->m_nCharCount = 16;
        AddProjectTag(5, "EVENT", DISCRETE);
        AddRegisterTag(10, "STAT", UNSIGNED_INT_16, 10);
        AddRegisterTag(11, "SIZE", UNSIGNED_INT_32, 11);
        AddRegisterTag(12, "FLOW", FLOATING_PT_32, 14);
        // TEXT has five characters. Its logged entry is read back with 251 in the second field, as
        // the note in the first test records.
        AddRegisterTag(13, "TEXT", ASCII_STRING, 40)->m_nCharCount = 5;
        AddRegisterTag(14, "COUNT", UNSIGNED_INT_16, 16);
    }
    // Fills the four single-tag combos so the tag checks on OK pass. The refusal test leaves one
    // of them out to reach each "Define a valid tag" message.
    static void PickTags(FilePage& page)
    {
        PickTag(page, FilePage::kIdBaseName, "NAME");
        PickTag(page, FilePage::kIdEvent, "EVENT");
        PickTag(page, FilePage::kIdStatus, "STAT");
        PickTag(page, FilePage::kIdFileSize, "SIZE");
    }
    /// Selects the available rows of the tags (none for an empty list).
    static void SelectAvailable(CLadLoggedTagsPage& page, const std::vector<std::string>& names)
    {
        CLadLoggedTagListCtrl* list = page.Available();
        // Sets or clears the selected state on every row, so a row selected by an earlier call is
        // dropped when it is not named.
        for (long row = 0; row < list->GetItemCount(); ++row) {
            const std::string name = plat::ui::FromWx(list->GetItemText(row, 0));
            const bool select = std::find(names.begin(), names.end(), name) != names.end();
            list->SetItemState(row, select ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
        }
        // Called after changing the selection so the Add button reflects it, because the tests
        // read the button state right afterwards.
        page.UpdateButtons();
    }
    static void Choose(CLadLoggedTagsPage& page, const std::vector<std::string>& names)
    {
        SelectAvailable(page, names);
        // OnAddTags moves the selected available rows to the chosen list. As the ten-tag test
        // shows, it also writes them into the element's logged-tag array at once.
        page.OnAddTags();
    }
    // Rows are positions in the chosen list, counted from 0 in display order.
    static void SelectChosen(CLadLoggedTagsPage& page, std::vector<long> rows)
    {
        for (long row = 0; row < page.Selected()->GetItemCount(); ++row)
            page.Selected()->SetItemState(row, std::find(rows.begin(), rows.end(), row) != rows.end()
                                                   ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
        page.UpdateButtons();
    }
    // Collects the first-column text of each row, which is the tag name.
    static std::vector<std::string> Rows(wxListCtrl& list)
    {
        std::vector<std::string> names;
        for (long row = 0; row < list.GetItemCount(); ++row)
            names.push_back(plat::ui::FromWx(list.GetItemText(row, 0)));
        return names;
    }
    static uint32_t WorkingUses(CLadLoggedTagsPage& page, uint32_t tagId)
    {
        // Looks the tag up through the page's own tag utility, so it sees use counts the page
        // changed before OK or Cancel.
        const CTagList* tag = page.GetTagUtil()->GetTagById(tagId, true);
        // Returns 999 when the id is not found. No expectation uses that count, so a missing tag
        // fails the comparison instead of reading as zero.
        return tag != nullptr ? tag->m_nUseCount : 999;
    }
    static void SetLogType(FilePage& page, int type)
    {
        page.SetDlgItemSel(FilePage::kIdLogType, type);
        // Runs the change handler after setting the selection so the interval field's enabling
        // follows the type, as is checked after SetLogType(3).
        page.OnLogTypeChanged();
    }
};

TEST_F(DataLogToFilePageTest, OkStoresEverySettingAndTheChosenTagsAsTheReaderReadsThem)
{
    CLadDrawDataLogToFile element;
    ASSERT_TRUE(Open(element, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<FilePage>();
        ASSERT_NE(page, nullptr);
        // A new element opens tag based, with the fixed-name field and the interval disabled.
        EXPECT_EQ(page->IsDlgButtonChecked(FilePage::kIdTagBased), plat::ui::BST_CHECKED);
        EXPECT_FALSE(page->GetDlgItem(FilePage::kIdFixedName)->IsEnabled());
        EXPECT_FALSE(page->GetDlgItem(FilePage::kIdInterval)->IsEnabled());
        // Available lists every tag in the order it was added, the discrete EVENT included.
        EXPECT_EQ(Rows(*page->Available()), (std::vector<std::string>{"NAME", "EVENT", "STAT", "SIZE", "FLOW", "TEXT", "COUNT"}));
        PickTags(*page);
        // Log type 3 is the type that reads the interval. The second test shows that type 2
        // ignores it.
        SetLogType(*page, 3);
        EXPECT_TRUE(page->GetDlgItem(FilePage::kIdInterval)->IsEnabled());
        SetText(*page, FilePage::kIdInterval, "120");
        // Time-unit selection 2 is stored as m_nTimeBase 5, as checked after OK.
        page->SetDlgItemSel(FilePage::kIdTimeUnit, 2);
        page->CheckDlgButton(FilePage::kIdLogDate, plat::ui::BST_CHECKED);
        page->CheckDlgButton(FilePage::kIdDay, plat::ui::BST_CHECKED);
        Choose(*page, {"FLOW", "TEXT", "COUNT"});
        EXPECT_EQ(Rows(*page->Selected()), (std::vector<std::string>{"FLOW", "TEXT", "COUNT"}));
        // The count reads chosen over maximum. The ten-tag test hits the same limit of 10.
        EXPECT_EQ(page->GetDlgItemText(FilePage::kIdCount), "Selected Tags: (3/10)");
        // Chosen tags leave Available, and the remaining rows keep their order.
        EXPECT_EQ(Rows(*page->Available()), (std::vector<std::string>{"NAME", "EVENT", "STAT", "SIZE"}));
        // The decimals value lands in FLOW's entry as 3. The unsigned COUNT keeps 0, and TEXT gets
        // the value noted below.
        SetText(*page, FilePage::kIdDecimals, "3");
        Shot(sheet, "logtofile");
        sheet.PressOK();
    }));
    // ReadBack yields the element as read back from its record, so these checks cover the write
    // and the read together.
    const auto read = ReadBack(element);
    EXPECT_EQ(read->m_nFileNameTagId, 20u);
    // Tag-based naming leaves the fixed name empty.
    EXPECT_EQ(read->m_strFixedFileName, "");
    EXPECT_EQ(read->m_nLogType, 3);
    EXPECT_EQ(read->m_nIntervalValue, 120u);
    // The interval comes from the typed value, so no interval tag is stored.
    EXPECT_EQ(read->m_nIntervalTagId, 0u);
    EXPECT_EQ(read->m_nTimeBase, 5);
    EXPECT_EQ(read->m_nEventTagId, 5u);
    EXPECT_EQ(read->m_nStatusTagId, 10u);
    EXPECT_EQ(read->m_nFileSizeTagId, 11u);
    EXPECT_TRUE(read->m_bLogDate);
    EXPECT_FALSE(read->m_bLogTime);
    EXPECT_FALSE(read->m_bAppendMonth);
    EXPECT_TRUE(read->m_bAppendDay);
    EXPECT_FALSE(read->m_bAppendHour);
    EXPECT_EQ(read->m_nLoggedTagCount, 3);
    EXPECT_EQ(read->m_loggedTags[0], (CLadLoggedTag{12, 3}));
    EXPECT_EQ(read->m_loggedTags[1], (CLadLoggedTag{13, 251})) << "a string of 5 characters";
    EXPECT_EQ(read->m_loggedTags[2], (CLadLoggedTag{14, 0}));
    // Every slot past the three chosen tags stays default.
    for (size_t i = 3; i < kMaxLoggedTags; ++i)
        EXPECT_EQ(read->m_loggedTags[i], CLadLoggedTag{}) << i;
    // The use count of FLOW in the project tags rises to 1 once OK is pressed.
    EXPECT_EQ(UseCount(12), 1);
}

TEST_F(DataLogToFilePageTest, AFixedNameIsStoredTrimmedInPlaceOfTheTag)
{
    CLadDrawDataLogToFile element;
    element.m_nLogType = 3;
    element.m_nIntervalValue = 7;
    ASSERT_TRUE(Open(element, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<FilePage>();
        PickTags(*page);
        page->CheckRadioButton(FilePage::kIdTagBased, FilePage::kIdFixed, FilePage::kIdFixed);
        // The radio is checked from code, so ApplyNameRule is called to disable the base-name
        // combo as a click would.
        page->ApplyNameRule();
        EXPECT_FALSE(page->GetDlgItem(FilePage::kIdBaseName)->IsEnabled());
        SetText(*page, FilePage::kIdFixedName, "  batch ");
        // Not the regular-interval type: the interval is not read.
        SetLogType(*page, 2);
        // Under type 3 this value would be refused, as the refusal cases show, but here it passes.
        SetText(*page, FilePage::kIdInterval, "99999");
        // 255 is the largest accepted decimals value, and 256 is refused.
        SetText(*page, FilePage::kIdDecimals, "255");
        Choose(*page, {"FLOW"});
        sheet.PressOK();
    }));
    const auto read = ReadBack(element);
    // Leading and trailing spaces are trimmed.
    EXPECT_EQ(read->m_strFixedFileName, "batch");
    EXPECT_EQ(read->m_nFileNameTagId, 0u);
    EXPECT_EQ(read->m_nLogType, 2);
    // The interval is stored as 0 for a type that does not use it.
    EXPECT_EQ(read->m_nIntervalValue, 0u);
    EXPECT_EQ(read->m_loggedTags[0], (CLadLoggedTag{12, 255}));
    EXPECT_EQ(UseCount(20), 0) << "the name tag given up";
}

TEST_F(DataLogToFilePageTest, CancelLeavesTheRecordAsItWas)
{
    CLadDrawDataLogToFile element;
    element.m_strFixedFileName = "old";
    element.m_nLoggedTagCount = 1;
    element.m_loggedTags[0] = {14, 0};
    // The page edits the element's logged tags while it is open; the ten-tag test sees
    // m_nLoggedTagCount change before OK. The bytes are therefore taken first, to show that Cancel
    // puts them back.
    const Bytes before = Record(element);
    EXPECT_FALSE(Open(element, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<FilePage>();
        // A stored fixed name opens the page in fixed mode with the name filled in.
        EXPECT_EQ(page->IsDlgButtonChecked(FilePage::kIdFixed), plat::ui::BST_CHECKED);
        EXPECT_EQ(page->GetDlgItemText(FilePage::kIdFixedName), "old");
        PickTags(*page);
        SetLogType(*page, 1);
        // Adds FLOW and TEXT after the stored COUNT, so row 0 below is COUNT.
        Choose(*page, {"FLOW", "TEXT"});
        SelectChosen(*page, {0});
        // The delete asks for confirmation, and the queued Yes lets it go ahead.
        m_dialogs->QueueMessageAnswer(plat::IDYES);
        page->OnDeleteTags();
        sheet.PressCancel();
    }));
    EXPECT_EQ(Record(element), before);
    // Use counts changed inside the page are not carried into the project tags on Cancel.
    EXPECT_EQ(UseCount(12), 0);
}

TEST_F(DataLogToFilePageTest, OkRefusesEachBadSettingWithItsMessage)
{
    // Each case holds one fault, and everything else is set valid, so only that one check can
    // fail.
    struct Case {
        const char* fixedName;  ///< null: tag based
        std::vector<int> tagCombos;
        int logType;
        const char* interval;
        bool chooseTags;
        const char* decimals;
        const char* message;
    };
    const std::vector<int> all{FilePage::kIdBaseName, FilePage::kIdEvent, FilePage::kIdStatus, FilePage::kIdFileSize};
    // The reserved-name cases show that the check ignores case: "com1" and "$mftmirr" are refused,
    // with the names spelled COM1 and $MFTMirr in the message.
    const Case cases[] = {
        {nullptr, {FilePage::kIdEvent, FilePage::kIdStatus, FilePage::kIdFileSize}, 0, "0", true, "5",
         "Error T01_1:  Define a valid tag for  Base Name"},
        {"   ", all, 0, "0", true, "5", "Please Enter Fixed File Name"},
        {"com1", all, 0, "0", true, "5", "Please Enter Valid Fixed File Name.\nFixed File Name can not be COM1."},
        {"$mftmirr", all, 0, "0", true, "5",
         "Please Enter Valid Fixed File Name.\nFixed File Name can not be $MFTMirr."},
        {"a:b", all, 0, "0", true, "5", "Please Enter Valid Fixed File Name.\nFixed File Name should not conatin \":\""},
        {nullptr, {FilePage::kIdBaseName, FilePage::kIdEvent, FilePage::kIdStatus}, 0, "0", true, "5",
         "Error T01_1:  Define a valid tag for  File Size"},
        {nullptr, all, 3, "99999", true, "5", "Log Time-interval is Invalid."},
        {nullptr, {FilePage::kIdBaseName, FilePage::kIdStatus, FilePage::kIdFileSize}, 0, "0", true, "5",
         "Error T01_1:  Define a valid tag for  Event"},
        {nullptr, {FilePage::kIdBaseName, FilePage::kIdEvent, FilePage::kIdFileSize}, 0, "0", true, "5",
         "Error T01_1:  Define a valid tag for  Status"},
        {nullptr, all, 0, "0", false, "5", "Atleast one tag must be defined to Log."},
        {nullptr, all, 0, "0", true, "256", "Maximum allowed Decimal places is 255."},
    };
    // Names run parallel to all, index by index, so all[i] is picked with names[i].
    const char* const names[] = {"NAME", "EVENT", "STAT", "SIZE"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Messages from the previous case are cleared so the size check counts this case only.
        m_dialogs->Clear();
        CLadDrawDataLogToFile element;
        EXPECT_FALSE(Open(element, [&](CCircleSheet& sheet) {
            auto* page = sheet.FindPage<FilePage>();
            for (size_t i = 0; i < all.size(); ++i)
                if (std::find(c.tagCombos.begin(), c.tagCombos.end(), all[i]) != c.tagCombos.end())
                    PickTag(*page, all[i], names[i]);
            if (c.fixedName != nullptr) {
                page->CheckRadioButton(FilePage::kIdTagBased, FilePage::kIdFixed, FilePage::kIdFixed);
                SetText(*page, FilePage::kIdFixedName, c.fixedName);
            }
            SetLogType(*page, c.logType);
            SetText(*page, FilePage::kIdInterval, c.interval);
            if (c.chooseTags)
                Choose(*page, {"FLOW"});
            SetText(*page, FilePage::kIdDecimals, c.decimals);
            sheet.PressOK();
            // A refusal keeps the sheet open, so it has no result yet, and Open returns false when
            // the callback ends.
            EXPECT_FALSE(sheet.GetResult().has_value()) << "the sheet stays open";
        }));
        // Exactly one message appears, so the first failing check stops the rest.
        ASSERT_EQ(MessageTexts().size(), 1u);
        EXPECT_EQ(MessageTexts().front(), c.message);
    }
}

TEST_F(DataLogToFilePageTest, ACharacterNoFileNameHoldsIsNotTyped)
{
    CLadDrawDataLogToFile element;
    Open(element, [&](CCircleSheet& sheet) {
        wxWindow* edit = sheet.FindPage<FilePage>()->GetDlgItem(FilePage::kIdFixedName);
        // Letters, a digit and '.' are the characters expected to pass. Every other character here
        // must be swallowed by the file-name edit.
        for (const char c : std::string("[]=*?<>|\":/\\a1.")) {
            wxKeyEvent key(wxEVT_CHAR);
            key.m_uniChar = static_cast<wxChar>(c);
            key.m_keyCode = c;
            key.SetEventObject(edit);
            // A key counts as swallowed when a handler took it and did not call Skip, which is
            // what would let the edit insert it.
            const bool swallowed = edit->GetEventHandler()->ProcessEvent(key) && !key.GetSkipped();
            // isalnum takes the character through unsigned char so that negative values stay
            // defined.
            EXPECT_EQ(swallowed, std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '.') << c;
        }
    });
}

TEST_F(DataLogToFilePageTest, TenTagsAtMostAndTheButtonsFollowTheSelection)
{
    // Eight extra unsigned tags bring the total to 15, more than the ten-tag limit.
    for (uint32_t i = 0; i < 8; ++i)
        AddRegisterTag(30 + i, "EXTRA" + std::to_string(i), UNSIGNED_INT_16, 100 + static_cast<int>(i));
    CLadDrawDataLogToFile element;
    Open(element, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<FilePage>();
        EXPECT_FALSE(page->GetDlgItem(FilePage::kIdAddTags)->IsEnabled());
        // The single-add button is hidden on this page.
        EXPECT_FALSE(page->GetDlgItem(FilePage::kIdAddTag)->IsShown());
        std::vector<std::string> every = Rows(*page->Available());
        ASSERT_EQ(every.size(), 15u);
        SelectAvailable(*page, every);
        EXPECT_TRUE(page->GetDlgItem(FilePage::kIdAddTags)->IsEnabled());
        // Only the first ten selected rows are added, and the other five stay available.
        page->OnAddTags();
        EXPECT_EQ(element.m_nLoggedTagCount, 10);
        EXPECT_EQ(page->Selected()->GetItemCount(), 10);
        EXPECT_EQ(page->Available()->GetItemCount(), 5);
        EXPECT_EQ(page->GetDlgItemText(FilePage::kIdCount), "Selected Tags: (10/10)");
        SelectAvailable(*page, Rows(*page->Available()));
        // At 10/10, Add is disabled even with rows selected, and calling OnAddTags directly adds
        // nothing.
        EXPECT_FALSE(page->GetDlgItem(FilePage::kIdAddTags)->IsEnabled());
        page->OnAddTags();
        EXPECT_EQ(element.m_nLoggedTagCount, 10);

        // The first row cannot move up.
        SelectChosen(*page, {0});
        EXPECT_FALSE(page->GetDlgItem(FilePage::kIdMoveUp)->IsEnabled());
        EXPECT_TRUE(page->GetDlgItem(FilePage::kIdMoveDown)->IsEnabled());
        EXPECT_TRUE(page->GetDlgItem(FilePage::kIdRemoveTags)->IsEnabled());
        const uint32_t first = element.m_loggedTags[0].tagId;
        // false moves the selection down one row. The element's array and the list change
        // together, and the moved row stays selected.
        page->OnMoveTag(false);
        EXPECT_EQ(element.m_loggedTags[1].tagId, first);
        // every[0] is NAME, the first tag in the available order, now at row 1.
        EXPECT_EQ(plat::ui::FromWx(page->Selected()->GetItemText(1, 0)), every[0]);
        EXPECT_EQ(page->Selected()->GetItemState(1, wxLIST_STATE_SELECTED), wxLIST_STATE_SELECTED);
        SelectChosen(*page, {0, 1});
        // Two selected rows disable Move Down.
        EXPECT_FALSE(page->GetDlgItem(FilePage::kIdMoveDown)->IsEnabled());
        SelectChosen(*page, {9});
        // The last row, 9, cannot move down but can move up.
        EXPECT_FALSE(page->GetDlgItem(FilePage::kIdMoveDown)->IsEnabled());
        EXPECT_TRUE(page->GetDlgItem(FilePage::kIdMoveUp)->IsEnabled());
        sheet.PressCancel();
    });
}

TEST_F(DataLogToFilePageTest, RemovedTagsMoveUpTheRestAndGoBackOnlyWhereTheFilterLetsThem)
{
    CLadDrawDataLogToFile element;
    Open(element, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<FilePage>();
        Choose(*page, {"FLOW", "TEXT", "COUNT"});
        EXPECT_EQ(WorkingUses(*page, 12), 1u);
        // Only F32 tags shown.
        CTagFilterComboBox* filter = page->Filter();
        // Holds -1 until the float type is found among the combo's items by their item data.
        int item = -1;
        for (int i = 0; i < filter->GetCount(); ++i)
            if (filter->Items().GetItemData(i) == FLOATING_PT_32)
                item = i;
        ASSERT_GE(item, 0);
        // Toggling leaves only F32 tags. FLOW is chosen and no other tag is F32, so Available
        // empties.
        filter->ToggleItem(item);
        EXPECT_TRUE(Rows(*page->Available()).empty());
        SelectChosen(*page, {0, 1});
        // The queued No answers the confirmation, and nothing is removed.
        m_dialogs->QueueMessageAnswer(plat::IDNO);
        page->OnDeleteTags();
        EXPECT_EQ(element.m_nLoggedTagCount, 3) << "No keeps them";
        m_dialogs->QueueMessageAnswer(plat::IDYES);
        page->OnDeleteTags();
        EXPECT_EQ(MessageTexts().back(), "Do you want to delete selected Tag(s)?");
        // FLOW and TEXT are removed. COUNT shifts from slot 2 to slot 0, and the freed slots are
        // reset to default.
        EXPECT_EQ(element.m_nLoggedTagCount, 1);
        EXPECT_EQ(element.m_loggedTags[0], (CLadLoggedTag{14, 0}));
        EXPECT_EQ(element.m_loggedTags[1], CLadLoggedTag{});
        EXPECT_EQ(element.m_loggedTags[2], CLadLoggedTag{});
        EXPECT_EQ(Rows(*page->Selected()), std::vector<std::string>{"COUNT"});
        EXPECT_EQ(Rows(*page->Available()), std::vector<std::string>{"FLOW"}) << "TEXT is no F32";
        // TEXT goes back to the end of the candidate list, even though the filter keeps it out of
        // Available.
        EXPECT_EQ(page->Candidates().back()->m_strName, "TEXT");
        // FLOW's working use count drops from 1 back to 0.
        EXPECT_EQ(WorkingUses(*page, 12), 0u);
        sheet.PressCancel();
    });
}

}  // namespace
