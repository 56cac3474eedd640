// The MQTT publish page.

#include <gtest/gtest.h>

#include <wx/listctrl.h>

#include "PagesTestFixture.h"
#include "ladder/pages/MqttPublishPage.h"
#include "networks/MqttConfiguration.h"
#include "platform/ui/WxString.h"
#include "tags/DataTypes.h"

namespace {

using MqttPage = CLadMqttPublishPage;

// Fixture for the MQTT publish page. Each test starts from a default configuration that has two
// topics, from five project tags, and from an empty MQTT setup editor. With that editor empty,
// OnMqttSetup only reports that setup is unavailable, until a test installs its own editor.
class MqttPublishPageTest : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        GetMqttConfiguration().ResetToDefaults();
        // The last field of each topic is the id an element stores. Choosing item 0 gives
        // m_nTopicId 3 and item 1 gives 9, as the tests below check.
        GetMqttConfiguration().topics = {{"plant/a", 0, 0, 3}, {"plant/b", 1, 1, 9}};
        // The editor in place before the test is kept, so that TearDown can put it back. An editor
        // a test installs lasts for that test only.
        m_previousEditor = SetMqttSetupEditor({});
        AddProjectTag(5, "EVENT", DISCRETE);
        AddRegisterTag(10, "STAT", UNSIGNED_INT_16, 10);
        AddRegisterTag(12, "FLOW", FLOATING_PT_32, 14);
        // The string tag gets 40 characters, and the field value the first test reads back for
        // TEXT depends on this count.
        AddRegisterTag(13, "TEXT", ASCII_STRING, 40)->m_nCharCount = 40;
        AddRegisterTag(14, "COUNT", UNSIGNED_INT_16, 80);
    }
    void TearDown() override
    {
        // The editor is restored before the configuration is reset, which undoes SetUp in reverse
        // order.
        SetMqttSetupEditor(std::move(m_previousEditor));
        GetMqttConfiguration().ResetToDefaults();
        PagesTest::TearDown();
    }
    // Fills both the event and the status combo. OK refuses when either is empty, as the refusal
    // cases show.
    static void PickTags(MqttPage& page)
    {
        PickTag(page, MqttPage::kIdEvent, "EVENT");
        PickTag(page, MqttPage::kIdStatus, "STAT");
    }
    // Selects exactly the rows of the available list whose first column matches one of the names
    // and clears every other row. It then moves the selection with OnAddTags. A name that is not
    // listed is ignored.
    static void Choose(MqttPage& page, const std::vector<std::string>& names)
    {
        CLadLoggedTagListCtrl* list = page.Available();
        for (long row = 0; row < list->GetItemCount(); ++row) {
            const std::string name = plat::ui::FromWx(list->GetItemText(row, 0));
            const bool select = std::find(names.begin(), names.end(), name) != names.end();
            list->SetItemState(row, select ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
        }
        page.OnAddTags();
    }
    // After setting the selection, calls the page's change handler directly, so that dependent
    // text such as the retain/QoS line is refreshed.
    static void SelectTopic(MqttPage& page, int item)
    {
        page.SetDlgItemSel(MqttPage::kIdTopic, item);
        page.OnTopicChanged();
    }
    // The handler for the publish type enables or disables the interval and unit controls to match
    // the chosen type.
    static void SetPublishType(MqttPage& page, int type)
    {
        page.SetDlgItemSel(MqttPage::kIdPublishType, type);
        page.OnPublishTypeChanged();
    }
    MqttSetupEditor m_previousEditor;
};

// Drives every control, then reads the record back through ReadRecord, so the checks cover the
// stored bytes and not only the element's fields.
TEST_F(MqttPublishPageTest, OkStoresTopicPublishSettingsAndTagsAsTheReaderReadsThem)
{
    CLadDrawMqttPublish element;
    ASSERT_TRUE(Open(element, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<MqttPage>();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetDlgItemText(MqttPage::kIdBroker), "Publish to Broker: 192.168.0.1:1883");
        EXPECT_EQ(page->GetDlgItemText(MqttPage::kIdRetainQos), "Retain Message: No, QoS: At Most Once");
        // Opening the page already writes the first topic's id into the element, before OK is
        // pressed.
        EXPECT_EQ(element.m_nTopicId, 3u) << "the first topic, stored at once";
        EXPECT_EQ(page->GetDlgItemText(MqttPage::kIdUnit), "Minute");
        // With publish type 0 the interval edit is disabled; after type 3 is chosen, the unit
        // combo becomes enabled.
        EXPECT_FALSE(page->GetDlgItem(MqttPage::kIdInterval)->IsEnabled());
        SelectTopic(*page, 1);
        EXPECT_EQ(page->GetDlgItemText(MqttPage::kIdRetainQos), "Retain Message: Yes, QoS: At Least Once");
        SetPublishType(*page, 3);
        EXPECT_TRUE(page->GetDlgItem(MqttPage::kIdUnit)->IsEnabled());
        // 65535 is accepted and stored, while 99999 is refused in the refusal cases.
        SetText(*page, MqttPage::kIdInterval, "65535");
        page->SetDlgItemSel(MqttPage::kIdUnit, 1);
        PickTags(*page);
        page->CheckDlgButton(MqttPage::kIdLogTime, plat::ui::BST_CHECKED);
        Choose(*page, {"FLOW", "TEXT", "COUNT"});
        EXPECT_EQ(page->GetDlgItemText(MqttPage::kIdCount), "Selected Tags: (3/10)");
        // The decimals apply only to the float field: FLOW reads back as {12, 2}, while COUNT
        // stores 0.
        SetText(*page, MqttPage::kIdDecimals, "2");
        // Saves a picture only when LUM_UI_SHOTS is set; otherwise it does nothing.
        Shot(sheet, "mqttpublish");
        sheet.PressOK();
    }));
    const auto read = ReadBack(element);
    EXPECT_EQ(read->m_nTopicId, 9u);
    EXPECT_EQ(read->m_nPublishType, 3);
    EXPECT_EQ(read->m_nInterval, 65535u);
    EXPECT_EQ(read->m_nIntervalTagId, 0u);
    // Unit item 1 was chosen, yet 5 is stored. The record therefore keeps a unit code and not the
    // list index.
    EXPECT_EQ(read->m_nTimeUnit, 5);
    EXPECT_EQ(read->m_nEventTagId, 5u);
    EXPECT_EQ(read->m_nStatusTagId, 10u);
    // Only the time box was checked, so the date flag stays false.
    EXPECT_FALSE(read->m_bLogDate);
    EXPECT_TRUE(read->m_bLogTime);
    EXPECT_EQ(read->m_nFieldCount, 3);
    EXPECT_EQ(read->m_fields[0], (CLadLoggedTag{12, 2}));
    EXPECT_EQ(read->m_fields[1], (CLadLoggedTag{13, 216})) << "a string of 40 characters";
    EXPECT_EQ(read->m_fields[2], (CLadLoggedTag{14, 0}));
    // Every slot past the field count reads back as a default-constructed tag.
    for (size_t i = 3; i < kMaxLoggedTags; ++i)
        EXPECT_EQ(read->m_fields[i], CLadLoggedTag{}) << i;
}

TEST_F(MqttPublishPageTest, OpeningShowsTheStoredTopicAndTheLastFloatDecimals)
{
    AddRegisterTag(15, "FLOW2", FLOATING_PT_32, 90);
    // IVAL starts with one use, standing for the element's interval tag. OK must release it, so
    // the count drops to 0.
    AddRegisterTag(16, "IVAL", UNSIGNED_INT_16, 92)->m_nUseCount = 1;
    CLadDrawMqttPublish element;
    element.m_nIntervalTagId = 16;
    element.m_nTopicId = 9;
    // Publish type 2 keeps no interval. The 99999 typed below is accepted without complaint and
    // reads back as 0.
    element.m_nPublishType = 2;
    element.m_nInterval = 40;
    element.m_nFieldCount = 3;
    // Two float fields carry different decimals, 7 and 4. The page shows the last one, 4, and OK
    // writes 4 to both.
    element.m_fields[0] = {12, 7};
    element.m_fields[1] = {14, 0};
    element.m_fields[2] = {15, 4};
    ASSERT_TRUE(Open(element, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<MqttPage>();
        // Stored topic id 9 is found as item 1 of the topic combo.
        EXPECT_EQ(page->GetDlgItemSel(MqttPage::kIdTopic), 1);
        EXPECT_EQ(page->GetDlgItemText(MqttPage::kIdDecimals), "4");
        EXPECT_EQ(page->GetDlgItemText(MqttPage::kIdInterval), "40");
        EXPECT_EQ(page->Selected()->GetItemCount(), 3);
        // FLOW, COUNT and FLOW2 are already fields, so they are left out of the available list.
        EXPECT_EQ(page->Available()->GetItemCount(), 4) << "EVENT, STAT, TEXT and IVAL";
        PickTags(*page);
        SetText(*page, MqttPage::kIdInterval, "99999");
        sheet.PressOK();
    }));
    const auto read = ReadBack(element);
    EXPECT_EQ(read->m_nInterval, 0u) << "both edges take no interval";
    EXPECT_EQ(read->m_nIntervalTagId, 0u);
    EXPECT_EQ(UseCount(16), 0) << "the interval tag given up";
    EXPECT_EQ(read->m_fields[0], (CLadLoggedTag{12, 4})) << "the decimals shown go to every float";
    EXPECT_EQ(read->m_fields[2], (CLadLoggedTag{15, 4}));

    // A topic deleted from the configuration: the first is chosen, and stored at once.
    GetMqttConfiguration().topics.pop_back();
    // With topic 9 removed, opening falls back to item 0 and writes its id 3 at once. Cancel then
    // puts 9 back.
    EXPECT_FALSE(Open(element, [&](CCircleSheet& sheet) {
        EXPECT_EQ(sheet.FindPage<MqttPage>()->GetDlgItemSel(MqttPage::kIdTopic), 0);
        EXPECT_EQ(element.m_nTopicId, 3u);
        sheet.PressCancel();
    }));
    EXPECT_EQ(element.m_nTopicId, 9u) << "Cancel restores it";
}

TEST_F(MqttPublishPageTest, CancelLeavesTheRecordAsItWas)
{
    CLadDrawMqttPublish element;
    element.m_nTopicId = 3;
    element.m_nFieldCount = 1;
    element.m_fields[0] = {14, 0};
    // Byte snapshot of the record, compared after Cancel.
    const Bytes before = Record(element);
    EXPECT_FALSE(Open(element, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<MqttPage>();
        SelectTopic(*page, 1);
        SetPublishType(*page, 1);
        PickTags(*page);
        Choose(*page, {"FLOW", "TEXT"});
        page->CheckDlgButton(MqttPage::kIdLogDate, plat::ui::BST_CHECKED);
        sheet.PressCancel();
    }));
    EXPECT_EQ(Record(element), before);
    // FLOW was added in the page, but after Cancel its use count is still 0.
    EXPECT_EQ(UseCount(12), 0);
}

TEST_F(MqttPublishPageTest, OkRefusesEachBadSettingWithItsMessage)
{
    struct Case {
        bool topics;
        bool event;
        bool status;
        int publishType;
        const char* interval;
        bool chooseTags;
        const char* decimals;
        const char* message;
        uint32_t icon;
    };
    // Each case breaks a single setting of an otherwise valid setup, so exactly one message is
    // raised. The missing-tags case uses the information icon; the others use the stop icon.
    const Case cases[] = {
        {false, true, true, 0, "0", true, "5", "Please Select Topic.", plat::MB_ICONSTOP},
        {true, true, true, 3, "99999", true, "5", "Log Time-interval is Invalid.", plat::MB_ICONSTOP},
        {true, true, true, 3, "-1", true, "5", "Log Time-interval is Invalid.", plat::MB_ICONSTOP},
        {true, false, true, 0, "0", true, "5", "Error T01_1:  Define a valid tag for  Event", plat::MB_ICONSTOP},
        {true, true, false, 0, "0", true, "5", "Error T01_1:  Define a valid tag for  Status", plat::MB_ICONSTOP},
        {true, true, true, 0, "0", false, "5", "Atleast one tag must be defined to Publish.", plat::MB_ICONINFORMATION},
        {true, true, true, 0, "0", true, "256", "Maximum allowed Decimal places is 255.", plat::MB_ICONSTOP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.message) + " " + c.interval);
        // Clears earlier messages, so the single-message check applies to this case alone.
        m_dialogs->Clear();
        if (!c.topics)
            GetMqttConfiguration().topics.clear();
        CLadDrawMqttPublish element;
        EXPECT_FALSE(Open(element, [&](CCircleSheet& sheet) {
            auto* page = sheet.FindPage<MqttPage>();
            if (!c.topics) {
                EXPECT_EQ(page->GetDlgItemCount(MqttPage::kIdTopic), 0);
            }
            if (c.event)
                PickTag(*page, MqttPage::kIdEvent, "EVENT");
            if (c.status)
                PickTag(*page, MqttPage::kIdStatus, "STAT");
            SetPublishType(*page, c.publishType);
            // The edit takes digits only when typed; a pasted sign still reaches it.
            page->FindCtrl<wxTextCtrl>(MqttPage::kIdInterval)->ChangeValue(c.interval);
            if (c.chooseTags)
                Choose(*page, {"COUNT"});
            SetText(*page, MqttPage::kIdDecimals, c.decimals);
            sheet.PressOK();
            // A refused OK leaves the result unset. Open's driver then presses Cancel, which is
            // why Open returns false.
            EXPECT_FALSE(sheet.GetResult().has_value()) << "the sheet stays open";
        }));
        ASSERT_EQ(MessageTexts().size(), 1u);
        EXPECT_EQ(MessageTexts().front(), c.message);
        // Masks the message type down to its icon bits before comparing.
        EXPECT_EQ(m_dialogs->Messages().front().type & plat::MB_ICONMASK, c.icon);
        // Restores the two topics, because the first case cleared them.
        GetMqttConfiguration().topics = {{"plant/a", 0, 0, 3}, {"plant/b", 1, 1, 9}};
    }
}

TEST_F(MqttPublishPageTest, MqttSetupEditsTheConfigurationAndFillsTheTopicsAgain)
{
    CLadDrawMqttPublish element;
    Open(element, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<MqttPage>();
        page->OnMqttSetup();
        // The editor is still empty from SetUp, so the command only reports that setup is
        // unavailable.
        EXPECT_EQ(MessageTexts().back(), "\"MQTT Setup\" is not available in this version of the program.");
        int runs = 0;
        // The editor works on a copy and returns true only on its first run, so the second
        // OnMqttSetup call behaves as a cancelled setup. Inserting a topic at the front moves the
        // element's topic, id 3, to item 1.
        SetMqttSetupEditor([&](CMqttConfiguration& copy) {
            ++runs;
            copy.broker.address = "10.0.0.5";
            copy.broker.port = 8883;
            copy.topics.insert(copy.topics.begin(), MqttTopic{"line/1", 1, 0, 12});
            return runs == 1;
        });
        page->OnMqttSetup();
        EXPECT_EQ(page->GetDlgItemCount(MqttPage::kIdTopic), 3);
        EXPECT_EQ(page->GetDlgItemText(MqttPage::kIdBroker), "Publish to Broker: 10.0.0.5:8883");
        EXPECT_EQ(page->GetDlgItemSel(MqttPage::kIdTopic), 1) << "the element's topic stays chosen";
        // A cancelled setup keeps the configuration.
        page->OnMqttSetup();
        // Still three topics: the rejected copy, which had inserted a fourth, was discarded.
        EXPECT_EQ(GetMqttConfiguration().topics.size(), 3u);
        EXPECT_EQ(page->GetDlgItemCount(MqttPage::kIdTopic), 3);
        sheet.PressCancel();
    });
}

TEST_F(MqttPublishPageTest, AddAndEditTagButtonsShowButDoNothing)
{
    CLadDrawMqttPublish element;
    Open(element, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<MqttPage>();
        EXPECT_TRUE(page->GetDlgItem(MqttPage::kIdAddTag)->IsShown());
        EXPECT_TRUE(page->GetDlgItem(MqttPage::kIdAddTag)->IsEnabled());
        // Edit Tag stays disabled until a row of the selected list is selected and UpdateButtons
        // runs again.
        EXPECT_FALSE(page->GetDlgItem(MqttPage::kIdEditTag)->IsEnabled());
        Choose(*page, {"FLOW", "COUNT"});
        page->Selected()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        page->UpdateButtons();
        EXPECT_TRUE(page->GetDlgItem(MqttPage::kIdEditTag)->IsEnabled());
        wxCommandEvent click(wxEVT_BUTTON, MqttPage::kIdEditTag);
        page->GetEventHandler()->ProcessEvent(click);
        // Clicking Edit Tag leaves both fields in place and raises no message.
        EXPECT_EQ(element.m_nFieldCount, 2);
        EXPECT_TRUE(MessageTexts().empty());
        sheet.PressCancel();
    });
}

}  // namespace
