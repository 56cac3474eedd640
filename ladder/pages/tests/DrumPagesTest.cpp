// The drum pages: general, outputs and events.

#include <gtest/gtest.h>

#include "PagesTestFixture.h"
#include "ladder/elements/Drum.h"
#include "ladder/pages/DrumPages.h"
#include "platform/base/File.h"
#include "platform/ui/QvSmallControls.h"
#include "tags/DataTypes.h"

namespace {

using DrumPage = CLadDrumGeneralPage;
using OutputsPage = CLadDrumOutputsPage;

// The tags cover reset, current step and current count, two output discretes, a jog tag at
// register 65 (above the R64 limit) and an event discrete.
class DrumPagesTest : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        AddProjectTag(1, "RST", DISCRETE);
        AddRegisterTag(2, "STEP", UNSIGNED_INT_16, 10);
        AddRegisterTag(3, "COUNT", UNSIGNED_INT_16, 11);
        AddProjectTag(4, "OUT1", DISCRETE);
        AddProjectTag(5, "OUT12", DISCRETE);
        AddRegisterTag(6, "JOG65", DISCRETE, 65);
        AddProjectTag(7, "EV1", DISCRETE);
    }
    // Output bit k (1-based) of a step on the general page.
    static void SetBit(DrumPage& page, size_t step, int bit)
    {
        // The strip keeps bits from 16 down: bit 1 is index 15 and bit 12 is index 4. The record
        // stores bit k at index k-1.
        page.Strip(step)->m_arrChecked[static_cast<size_t>(16 - bit)] = 1;
    }
    static void FillControlTags(DrumPage& page)
    {
        // Picks the reset, current-step and current-count tags. The refusal cases drop or change
        // these to reach each message.
        PickTag(page, DrumPage::kIdReset, "RST");
        PickTag(page, DrumPage::kIdCurrentStep, "STEP");
        PickTag(page, DrumPage::kIdCurrentCount, "COUNT");
    }
};

TEST_F(DrumPagesTest, OkWritesCountsPatternAndTagsIntoTheRecord)
{
    CLadDrawDrumElement drum;
    ASSERT_TRUE(Open(drum, [&](CCircleSheet& sheet) {
        // A timed-only drum has two pages, and timed with event adds a third.
        ASSERT_EQ(sheet.GetPageCount(), 2);
        auto* page = sheet.FindPage<DrumPage>();
        FillControlTags(*page);
        page->CheckRadioButton(DrumPage::kIdTimeBaseFirst, DrumPage::kIdTimeBaseFirst + 3, DrumPage::kIdTimeBaseFirst + 3);
        // The handler is called after the radio so the chosen time base 3 is taken into the
        // element.
        page->OnTimeBase(3);
        SetText(*page, DrumPage::kIdCountFirst, "10");
        // 65535 is the top of the accepted count range; 70000 is refused.
        SetText(*page, DrumPage::kIdCountFirst + 1, "65535");
        SetBit(*page, 0, 1);
        SetBit(*page, 1, 12);
        auto* outputs = sheet.FindPage<OutputsPage>();
        sheet.SetActivePage(outputs);
        PickTag(*outputs, OutputsPage::kIdOutputFirst, "OUT1");
        // Output offset 11 is bit 12, matching SetBit(..., 12).
        PickTag(*outputs, OutputsPage::kIdOutputFirst + 11, "OUT12");
        sheet.SetActivePage(page);
        Shot(sheet, "ladder-drum-page");
        sheet.PressOK();
    }));
    CLadDrawDrumElement read;
    const Bytes record = Record(drum);
    // ReadRecord starts after the record's first three bytes, so those are cut off before reading.
    plat::MemoryFile file(Bytes(record.begin() + 3, record.end()));
    ASSERT_TRUE(read.ReadRecord(file, nullptr, nullptr, nullptr));
    EXPECT_EQ(read.m_nResetTagId, 1u);
    // No jog tag was picked, so its id is 0.
    EXPECT_EQ(read.m_nJogTagId, 0u);
    EXPECT_EQ(read.m_nStepTagId, 2u);
    EXPECT_EQ(read.m_nCountTagId, 3u);
    EXPECT_EQ(read.m_nOutputTagId[0], 4u);
    EXPECT_EQ(read.m_nOutputTagId[11], 5u);
    EXPECT_EQ(read.m_nDrumType, 0);
    EXPECT_EQ(read.m_nTimeBase, 3);
    EXPECT_EQ(read.StepCount(0), 10);
    EXPECT_EQ(read.StepCount(1), 65535);
    // Bit 1 of step 0 reads back at index 0, and bit 12 of step 1 at index 11.
    EXPECT_EQ(read.m_stepOutputs[0][0], 1);
    EXPECT_EQ(read.m_stepOutputs[1][11], 1);
    EXPECT_EQ(read.m_stepOutputs[0][11], 0);
}

TEST_F(DrumPagesTest, RefusalsOfTheGeneralPage)
{
    struct Case {
        const char* name;
        std::function<void(DrumPage&, CCircleSheet&)> setup;
        std::string message;
    };
    // Gives step 0 a count of 5 so the count checks pass and the bit checks are reached.
    auto counted = [](DrumPage& page) { SetText(page, DrumPage::kIdCountFirst, "5"); };
    const std::vector<Case> cases{
        {"no reset tag", [](DrumPage& page, CCircleSheet&) { PickTag(page, DrumPage::kIdCurrentStep, "STEP"); },
         "Reset tag must be specified!"},
        {"jog above R64", [&](DrumPage& page, CCircleSheet&) { FillControlTags(page); PickTag(page, DrumPage::kIdJog, "JOG65"); },
         "Tag \"JOG65\" can not be used for Jog.\nAddress should be between R1 to R64."},
        {"all counts zero", [](DrumPage& page, CCircleSheet&) { FillControlTags(page); SetBit(page, 0, 1); },
         "At least one of the step counts must have a non-zero value!"},
        {"count too big", [](DrumPage& page, CCircleSheet&) { FillControlTags(page); SetText(page, DrumPage::kIdCountFirst + 2, "70000"); },
         "Count values must be between 0 and 65535!"},
        {"empty count", [](DrumPage& page, CCircleSheet&) { FillControlTags(page); SetText(page, DrumPage::kIdCountFirst + 4, ""); },
         "Step 4 Counts must be specified!"},
        {"no bits", [&](DrumPage& page, CCircleSheet&) { FillControlTags(page); counted(page); }, "No output bits checked!"},
        {"two bits without tags",
         [&](DrumPage& page, CCircleSheet&) { FillControlTags(page); counted(page); SetBit(page, 0, 1); SetBit(page, 3, 12); },
         "Output tags for bits 01, 12 must be defined in the Outputs page!"},
        {"one bit without a tag",
         [&](DrumPage& page, CCircleSheet&) { FillControlTags(page); counted(page); SetBit(page, 5, 3); },
         "Output tag for bit 03 must be defined in the Outputs page!"},
        {"preset beyond the event steps",
         [](DrumPage& page, CCircleSheet&) {
             FillControlTags(page);
             // Timed with event limits the preset step to 0 through 9.
             page.CheckRadioButton(DrumPage::kIdTimedOnly, DrumPage::kIdTimedWithEvent, DrumPage::kIdTimedWithEvent);
             page.OnDrumType(1);
             page.SetDlgItemSel(DrumPage::kIdPresetStep, 12);
             // The choice event is sent so the preset handler runs and finds 12 out of range.
             wxCommandEvent event(wxEVT_CHOICE, DrumPage::kIdPresetStep);
             page.GetDlgItem(DrumPage::kIdPresetStep)->ProcessWindowEvent(event);
         },
         "Invalid value [12] for Preset Step!\nMust be between 0 and 9."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_dialogs->Clear();
        CLadDrawDrumElement drum;
        // Taken before opening, then compared after the refusal once the sheet has been cancelled.
        const Bytes before = Record(drum);
        bool stayedOpen = false;
        EXPECT_FALSE(Open(drum, [&](CCircleSheet& sheet) {
            c.setup(*sheet.FindPage<DrumPage>(), sheet);
            sheet.PressOK();
            // Read before the callback returns, while the sheet is still open.
            stayedOpen = !sheet.GetResult().has_value();
        }));
        EXPECT_TRUE(stayedOpen);
        ASSERT_FALSE(m_dialogs->Messages().empty());
        EXPECT_EQ(m_dialogs->Messages().back().text, c.message);
        // Counts and pattern were written before the checks; Cancel restores them.
        EXPECT_EQ(Record(drum), before);
    }
}

TEST_F(DrumPagesTest, TimedWithEventAddsTheEventsPageAndChecksTenSteps)
{
    CLadDrawDrumElement drum;
    // Type 1 opens with the Events page.
    drum.m_nDrumType = 1;
    ASSERT_TRUE(Open(drum, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<DrumPage>();
        ASSERT_EQ(sheet.GetPageCount(), 3);
        EXPECT_EQ(sheet.GetPage(2)->GetPageTitle(), "Events");
        // Step 12 lies outside the steps used in this mode, so its count field and strip are
        // disabled.
        EXPECT_FALSE(page->GetDlgItem(DrumPage::kIdCountFirst + 12)->IsEnabled());
        EXPECT_TRUE(page->Strip(12)->m_bDisabled);
        page->CheckRadioButton(DrumPage::kIdTimedOnly, DrumPage::kIdTimedWithEvent, DrumPage::kIdTimedOnly);
        page->OnDrumType(0);
        // Switching to timed only removes the Events page and enables step 12 again.
        EXPECT_EQ(sheet.GetPageCount(), 2);
        EXPECT_FALSE(page->Strip(12)->m_bDisabled);
        page->CheckRadioButton(DrumPage::kIdTimedOnly, DrumPage::kIdTimedWithEvent, DrumPage::kIdTimedWithEvent);
        page->OnDrumType(1);
        ASSERT_EQ(sheet.GetPageCount(), 3);
        sheet.SetActivePage(2);
        PickTag(*sheet.GetPage(2), CLadDrumEventsPage::kIdEventFirst, "EV1");
        // The events page hides its field for step 12 as well.
        EXPECT_FALSE(sheet.GetPage(2)->FindWindow(CLadDrumEventsPage::kIdEventFirst + 12)->IsShown());
        sheet.SetActivePage(0);
        FillControlTags(*page);
        SetText(*page, DrumPage::kIdCountFirst, "3");
        SetBit(*page, 0, 1);
        // Step 12 is not in use: bits without a count or a tag there pass.
        SetText(*page, DrumPage::kIdCountFirst + 12, "");
        SetBit(*page, 12, 5);
        sheet.SetActivePage(1);
        PickTag(*sheet.FindPage<OutputsPage>(), OutputsPage::kIdOutputFirst, "OUT1");
        sheet.PressOK();
    }));
    EXPECT_EQ(drum.m_nDrumType, 1);
    EXPECT_EQ(drum.m_nEventTagId[0], 7u);
    // Bit 5 of step 12 is stored at index 4 even though the step is not used.
    EXPECT_EQ(drum.m_stepOutputs[12][4], 1);
}

}  // namespace
