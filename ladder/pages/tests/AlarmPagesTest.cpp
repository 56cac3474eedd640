// The alarm and change of value pages.

#include <gtest/gtest.h>

#include "PagesTestFixture.h"
#include "ladder/elements/Alarm.h"
#include "ladder/elements/RateElements.h"
#include "ladder/pages/AlarmPages.h"
#include "platform/base/File.h"
#include "tags/DataTypes.h"

namespace {

using AlarmPage = CLadAlarmPage;
using ChangePage = CLadChangeValuePage;

class AlarmPagesTest : public PagesTest {
protected:
    // Registers 10 to 14 mix the types: two UNSIGNED_INT_16 (IN16, OUT16), two SIGNED_INT_32
    // (IN32, SP32) and one SIGNED_INT_16 (OUTS16). The cancel test relies on this mix, because a
    // set point combo that follows IN32 lists exactly IN32 and SP32.
    void SetUp() override
    {
        PagesTest::SetUp();
        AddRegisterTag(10, "IN16", UNSIGNED_INT_16, 10);
        AddRegisterTag(11, "IN32", SIGNED_INT_32, 30);
        AddRegisterTag(12, "OUT16", UNSIGNED_INT_16, 50);
        AddRegisterTag(13, "SP32", SIGNED_INT_32, 60);
        AddRegisterTag(14, "OUTS16", SIGNED_INT_16, 70);
        // Discrete tags 20 to 23 are named ALM20 to ALM23. FillAlarm picks them in this order for
        // the alarm rows, so the stored alarm tag ids read back as {20, 21, 22, 23}.
        for (uint32_t id = 20; id < 24; ++id)
            AddProjectTag(id, "ALM" + std::to_string(id), DISCRETE);
    }
    // Set points as constants, the input and alarm tags picked.
    static void FillAlarm(AlarmPage& page, const std::array<const char*, 4>& setPoints, const char* input = "IN16",
                          int alarmTags = 4)
    {
        // A null input leaves row 0 without a tag, and the "no input" refusal depends on that.
        if (input != nullptr)
            PickTag(page, AlarmPage::ValueId(0, AlarmPage::kOffCombo), input);
        // Rows 1 to 4 hold the four set points. ValueId(row, offset) addresses a control inside a
        // row, each row's radio pair spans offsets 0 and 1, and the constant button is the one
        // checked.
        for (size_t i = 0; i < 4; ++i) {
            page.CheckRadioButton(AlarmPage::ValueId(i + 1, 0), AlarmPage::ValueId(i + 1, 1),
                                  AlarmPage::ValueId(i + 1, AlarmPage::kOffConstant));
            SetText(page, AlarmPage::ValueId(i + 1, AlarmPage::kOffEdit), setPoints[i]);
        }
        // The radio rule runs once, after all four rows have been switched to constants and
        // filled.
        page.ApplyRadioRule();
        // With alarmTags below 4 the trailing alarm rows stay empty. Passing 3 leaves the fourth
        // row unset, which the refusal case expects to be reported as Low Low Alarm.
        for (int i = 0; i < alarmTags; ++i)
            PickTag(page, AlarmPage::kIdAlarmFirst + i, "ALM" + std::to_string(20 + i));
    }
};

// The page's OK writes a record that a fresh element reads back with the same values.
TEST_F(AlarmPagesTest, AlarmOkStoresConstantsAndTagsInTheRecord)
{
    CLadDrawAlarm alarm;
    ASSERT_TRUE(Open(alarm, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<AlarmPage>();
        ASSERT_NE(page, nullptr);
        FillAlarm(*page, {"100", "80", "20", "10"});
        Shot(sheet, "ladder-alarm-page");
        sheet.PressOK();
    }));
    CLadDrawAlarm read;
    // ReadRecord is given the serialized record without its first three bytes. Every read-back in
    // these tests does the same.
    const Bytes record = Record(alarm);
    plat::MemoryFile file(Bytes(record.begin() + 3, record.end()));
    ASSERT_TRUE(read.ReadRecord(file, nullptr, nullptr, nullptr));
    // The data type is taken from the input tag, IN16, and not chosen separately.
    EXPECT_EQ(read.m_nDataType, UNSIGNED_INT_16);
    // Only row 0 uses a tag. In this record, source 1 marks a tag row and source 0 marks a
    // constant row, and constant rows keep tag id 0.
    EXPECT_EQ(read.m_nValueSource, (std::array<int32_t, 5>{1, 0, 0, 0, 0}));
    EXPECT_EQ(read.m_nValueTagId, (std::array<uint32_t, 5>{10, 0, 0, 0, 0}));
    // Constants are stored as four-byte images with the low byte first. "100" in row 1 becomes
    // {100, 0, 0, 0} and "10" in row 4 becomes {10, 0, 0, 0}.
    EXPECT_EQ(read.m_valueConstant[1], (ValueImage{100, 0, 0, 0}));
    EXPECT_EQ(read.m_valueConstant[4], (ValueImage{10, 0, 0, 0}));
    EXPECT_EQ(read.m_nAlarmTagId, (std::array<uint32_t, 4>{20, 21, 22, 23}));
}

// The longest type name must fit in the data type choice without being clipped.
TEST_F(AlarmPagesTest, AlarmDataTypeChoiceShowsTheTypeWhole)
{
    CLadDrawAlarm alarm;
    Open(alarm, [&](CCircleSheet& sheet) {
        EXPECT_TRUE(ChoiceShowsItsItemsWhole(sheet.FindPage<AlarmPage>()->GetDlgItem(AlarmPage::kIdDataType)))
            << "\"UNSIGNED_INT_16\" is cut";
        sheet.PressCancel();
    });
}

// Each case breaks one thing in an otherwise valid fill. The order rule is strict (High High >
// High > Low > Low Low), so two equal values fail. 70000 is refused because it is above 65535, the
// largest value the UNSIGNED_INT_16 input type can hold.
TEST_F(AlarmPagesTest, AlarmRefusalsKeepTheSheetOpenWithTheirText)
{
    struct Case {
        const char* name;
        std::array<const char*, 4> setPoints;
        const char* input;
        int alarmTags;
        std::string message;
    };
    const std::vector<Case> cases{
        {"equal set points", {"100", "100", "20", "10"}, "IN16", 4, "High vlaue should be less than High High value."},
        {"low above high", {"100", "80", "90", "10"}, "IN16", 4, "Low vlaue should be less than High value."},
        {"bad constant", {"abc", "80", "20", "10"}, "IN16", 4, "High High Value is not Valid."},
        {"beyond U16", {"70000", "80", "20", "10"}, "IN16", 4, "High High Value is not Valid."},
        {"no input", {"100", "80", "20", "10"}, nullptr, 4, "Error T01_1:  Define a valid tag for  Input"},
        {"missing alarm tag", {"100", "80", "20", "10"}, "IN16", 3, "Error T01_1:  Define a valid tag for  Low Low Alarm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages are cleared for each case, so back() is the message from this case's OK.
        m_dialogs->Clear();
        CLadDrawAlarm alarm;
        bool stayedOpen = false;
        Open(alarm, [&](CCircleSheet& sheet) {
            FillAlarm(*sheet.FindPage<AlarmPage>(), c.setPoints, c.input, c.alarmTags);
            sheet.PressOK();
            // GetResult stays empty while the sheet remains open, which means OK was refused.
            stayedOpen = !sheet.GetResult().has_value();
        });
        EXPECT_TRUE(stayedOpen);
        ASSERT_FALSE(m_dialogs->Messages().empty());
        EXPECT_EQ(m_dialogs->Messages().back().text, c.message);
    }
}

// Picking a tag retypes the page, and Cancel discards both the picks and their effect on use
// counts.
TEST_F(AlarmPagesTest, AlarmFollowsTheInputTypeAndCancelRestores)
{
    CLadDrawAlarm alarm;
    // The snapshot is taken before the sheet opens, so any change made by Cancel would show as a
    // byte difference.
    const Bytes before = Record(alarm);
    EXPECT_FALSE(Open(alarm, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<AlarmPage>();
        // Picking a SIGNED_INT_32 input switches the shown data type and disables the type choice.
        PickTag(*page, AlarmPage::ValueId(0, AlarmPage::kOffCombo), "IN32");
        EXPECT_EQ(page->GetDlgItemText(AlarmPage::kIdDataType), "SIGNED_INT_32");
        EXPECT_FALSE(page->GetDlgItem(AlarmPage::kIdDataType)->IsEnabled());
        auto* setPoint = page->FindCtrl<CTagComboBox>(AlarmPage::ValueId(1, AlarmPage::kOffCombo));
        // The set point combo is counted only after OnSetActive. At that point it offers just the
        // two SIGNED_INT_32 tags.
        page->OnSetActive();
        ASSERT_EQ(setPoint->GetCount(), 2u);  // IN32 and SP32
        PickTag(*page, AlarmPage::ValueId(1, AlarmPage::kOffCombo), "SP32");
        sheet.PressCancel();
    }));
    // After Cancel the record is byte-identical and the use counts of IN32 (11) and SP32 (13) are
    // still zero, even though both were picked.
    EXPECT_EQ(Record(alarm), before);
    EXPECT_EQ(UseCount(11), 0);
    EXPECT_EQ(UseCount(13), 0);
}

// OK adds four project tags, and the stored data type follows the input tag.
TEST_F(AlarmPagesTest, ChangeOfValueCreatesTheReservedTagsAndStoresTheInputType)
{
    CLadDrawChangeValue change;
    const size_t tags = ProjectTagCount();
    ASSERT_TRUE(Open(change, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<ChangePage>();
        ASSERT_NE(page, nullptr);
        // By default the rate comes from a tag, and the time base shows MSec.
        EXPECT_EQ(page->IsDlgButtonChecked(ChangePage::kIdRateTag), plat::ui::BST_CHECKED);
        EXPECT_EQ(page->GetDlgItemText(ChangePage::kIdTimeBase), "MSec");
        PickTag(*page, ChangePage::kIdInput, "IN16");
        PickTag(*page, ChangePage::kIdOutput, "OUT16");
        page->CheckRadioButton(ChangePage::kIdRateTag, ChangePage::kIdRateConstant, ChangePage::kIdRateConstant);
        page->ApplyRadioRule();
        SetText(*page, ChangePage::kIdRateEdit, "250");
        // Selection index 2 of the time base is stored unchanged as m_nTimeBase 2.
        page->SetDlgItemSel(ChangePage::kIdTimeBase, 2);
        Shot(sheet, "ladder-change-of-value-page");
        sheet.PressOK();
    }));
    // Exactly four tags are added to the project by OK.
    EXPECT_EQ(ProjectTagCount(), tags + 4);
    CLadDrawChangeValue read;
    const Bytes record = Record(change);
    plat::MemoryFile file(Bytes(record.begin() + 3, record.end()));
    ASSERT_TRUE(read.ReadRecord(file, nullptr, nullptr, nullptr));
    EXPECT_EQ(read.m_nTimeBase, 2);
    EXPECT_EQ(read.m_nDataType, UNSIGNED_INT_16);
    // A constant rate has source 0 and tag id 0. "250" is stored low byte first as {250, 0, 0, 0}.
    EXPECT_EQ(read.m_nRateSource, 0);
    EXPECT_EQ(read.m_nRateTagId, 0u);
    EXPECT_EQ(read.m_rateConstant, (ValueImage{250, 0, 0, 0}));
    // The input and output are stored by tag id: IN16 is 10 and OUT16 is 12.
    EXPECT_EQ(read.m_nOperand1TagId, 10u);
    EXPECT_EQ(read.m_nOutputTagId, 12u);
}

TEST_F(AlarmPagesTest, ChangeOfValueRefusals)
{
    struct Case {
        const char* name;
        const char* input;
        const char* output;
        const char* rate;
        std::string message;
    };
    // 65536 is one more than the UNSIGNED_INT_16 maximum of 65535. In the second case a
    // SIGNED_INT_32 input is paired with a SIGNED_INT_16 output.
    const std::vector<Case> cases{
        {"rate beyond U16", "IN16", "OUT16", "65536", "Sample Rate Value is not Valid."},
        {"output of another type", "IN32", "OUTS16", "5", "Output's tag data type doesn't match with Input tag data type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_dialogs->Clear();
        CLadDrawChangeValue change;
        bool stayedOpen = false;
        Open(change, [&](CCircleSheet& sheet) {
            auto* page = sheet.FindPage<ChangePage>();
            // The output first, so that the input cannot restrict it.
            PickTag(*page, ChangePage::kIdOutput, c.output);
            PickTag(*page, ChangePage::kIdInput, c.input);
            page->CheckRadioButton(ChangePage::kIdRateTag, ChangePage::kIdRateConstant, ChangePage::kIdRateConstant);
            page->ApplyRadioRule();
            SetText(*page, ChangePage::kIdRateEdit, c.rate);
            sheet.PressOK();
            stayedOpen = !sheet.GetResult().has_value();
        });
        EXPECT_TRUE(stayedOpen);
        ASSERT_FALSE(m_dialogs->Messages().empty());
        EXPECT_EQ(m_dialogs->Messages().back().text, c.message);
    }
}

}  // namespace
