// The increment/decrement hour button: its defaults, record, report,
// sheet and tag bookkeeping.

#include <algorithm>

#include "platform/base/File.h"
#include "platform/base/UserDialogs.h"
#include "screens/model/BasicShapes.h"
#include "screens/objects/DrawIncrementDecrementHour.h"
#include "screens/objects/ObjectReport.h"
#include "screens/objects/tests/ObjectKindsTestFixture.h"

namespace {

// TearDown clears the shape-sheet runner, because the sheet test installs one that captures a
// local by reference.
class IncrementDecrementHourTest : public ObjectKindsTest {
protected:
    void TearDown() override
    {
        SetShapeSheetRunner(nullptr);
        ObjectKindsTest::TearDown();
    }
    const CRecordOrigin m_origin = ScreenRecordOrigin(false);
};

TEST_F(IncrementDecrementHourTest, NewButtonIncrementsUnprotectedWithItsDefaultTexts)
{
    // A new button increments (direction 1), belongs to no protection group and has its visibility
    // tag switched off, with visible-when 1.
    CDrawIncrementDecrementHour button(PanelRect(10, 20, 110, 60));
    EXPECT_EQ(button.m_nKind, SCREEN_KIND_INC_DEC_HOUR);
    EXPECT_EQ(button.m_nDirection, 1u);
    EXPECT_EQ(button.m_nProtectionGroups, 0u);
    EXPECT_EQ(button.m_label.m_text.m_strTexts[0], "INCREMENT_DECREMENT_HOUR");
    EXPECT_EQ(button.m_text.m_strTexts[0], "Inc Hour");
    EXPECT_EQ(button.m_bVisibilityTagUsed, 0);
    EXPECT_EQ(button.m_nVisibleWhen, 1);
}

TEST_F(IncrementDecrementHourTest, RecordKeepsEveryFieldInItsPlace)
{
    CDrawIncrementDecrementHour button(PanelRect(10, 20, 110, 60));
    button.m_nDirection = 0;
    button.m_nProtectionGroups = 0x82;
    button.m_frame.m_nStyle = FrameStyle::FRAME_ROUND;
    button.m_textStyle.m_nCharSize = 3;
    button.m_textStyle.m_crText = PaletteIndexToColor(4);
    button.m_text.InitWithText("Dec Hour");
    button.m_bVisibilityTagUsed = 1;
    button.m_nVisibilityTagId = 0x0102;

    CFQvIncDecHourRecord record;
    record.FillFrom(button, m_origin);
    CFQvIncDecHourRecord read;
    const std::vector<uint8_t> bytes = RoundTrip(record, read);
    ASSERT_EQ(bytes.size(), button.GetStoredSize());
    EXPECT_EQ(bytes[2], 36);
    // The direction byte follows the 3-byte header, the record's lead bytes and the stored frame
    // style, so its offset moves if either of those grows. Byte 2 holds kind 36.
    const size_t directionAt = 3 + record.LeadBytes() + FrameStyle::kStoredSize;
    EXPECT_EQ(bytes[directionAt], 0) << "decrement is stored as 0";
    EXPECT_EQ(bytes[bytes.size() - 2], 0x82) << "protection flags";
    EXPECT_EQ(bytes.back(), 0) << "reserved byte";

    CDrawIncrementDecrementHour back;
    read.ApplyTo(back, m_origin);
    EXPECT_EQ(back.m_position, button.m_position);
    EXPECT_EQ(back.m_nDirection, 0u);
    EXPECT_EQ(back.m_nProtectionGroups, 0x82u);
    EXPECT_EQ(back.m_frame.m_nStyle, FrameStyle::FRAME_ROUND);
    EXPECT_EQ(back.m_textStyle.m_nCharSize, 3);
    EXPECT_EQ(back.m_textStyle.m_crText, PaletteIndexToColor(4));
    EXPECT_EQ(back.m_text.m_strTexts[0], "Dec Hour");
    EXPECT_EQ(back.m_label.m_text.m_strTexts[0], "INCREMENT_DECREMENT_HOUR");
    EXPECT_EQ(back.m_bVisibilityTagUsed, 1);
    EXPECT_EQ(back.m_nVisibilityTagId, 0x0102u);
}

TEST_F(IncrementDecrementHourTest, ReportNamesTheDirectionAndRefusesAnUnknownOne)
{
    // The recorder collects message boxes, so the test can see the one raised for an unknown
    // direction.
    plat::DialogRecorder dialogs;
    CDrawIncrementDecrementHour button;
    button.BuildReportLines();
    EXPECT_TRUE(HasLine(button, "Increment/Decrement Flag Set to: INC"));
    EXPECT_TRUE(HasLine(button, "Visibility Tag:"));
    EXPECT_TRUE(HasLine(button, "Text: Inc Hour"));
    EXPECT_TRUE(dialogs.Messages().empty());

    // Lines are cleared before each build, so HasLine sees only that build's output.
    button.m_printLines.clear();
    button.m_nDirection = 0;
    button.BuildReportLines();
    EXPECT_TRUE(HasLine(button, "Increment/Decrement Flag Set to: DEC"));

    button.m_printLines.clear();
    // Direction 7 is neither 1 (INC) nor 0 (DEC). The line keeps its prefix with an empty value,
    // and exactly one "Invalid arguments!" message is raised.
    button.m_nDirection = 7;
    button.BuildReportLines();
    EXPECT_TRUE(HasLine(button, "Increment/Decrement Flag Set to: "));
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_EQ(dialogs.Messages().front().text, "Invalid arguments!");
}

TEST_F(IncrementDecrementHourTest, SheetCancelRestoresTheStyleAndOkKeepsADirectionOfZeroOrOne)
{
    CDrawIncrementDecrementHour button;
    bool accept = false;
    SetShapeSheetRunner([&accept](const CShapeSheetRequest& request) {
        EXPECT_EQ(request.sheetKind, 33);
        EXPECT_STREQ(request.caption, "Increment Decrement Hour");
        auto& edited = static_cast<CDrawIncrementDecrementHour&>(request.object);
        edited.m_frame.m_nStyle = FrameStyle::FRAME_ROUND;
        // The runner writes both the frame style and an out-of-range direction 5. Cancel must undo
        // both; OK keeps them, with 5 stored as 1.
        edited.m_nDirection = 5;
        return accept;
    });
    RecordingScreenView view;
    EXPECT_FALSE(button.OnOpen(&view));
    EXPECT_EQ(button.m_frame.m_nStyle, FrameStyle::FRAME_3D);
    EXPECT_EQ(button.m_nDirection, 1u);

    accept = true;
    // Setting 0 before the second open shows that the 1 afterwards comes from the runner's 5.
    button.m_nDirection = 0;
    EXPECT_TRUE(button.OnOpen(&view));
    EXPECT_EQ(button.m_frame.m_nStyle, FrameStyle::FRAME_ROUND);
    EXPECT_EQ(button.m_nDirection, 1u) << "a nonzero direction becomes increment";
}

TEST_F(IncrementDecrementHourTest, OnlyADefinedVisibilityTagTakesPartInTagOperations)
{
    // The use count stays 0 with the flag off and becomes 1 after adding with it on. It stays 1
    // when released with the flag off and reaches 0 when released with it on.
    CTagList* tag = AddProjectTag(5, "LAMP");
    CDrawIncrementDecrementHour button;
    button.m_nVisibilityTagId = 5;
    button.AddTagUsages();
    EXPECT_EQ(tag->m_nUseCount, 0u);
    CTagUsageList references;
    button.ListTagReferences(references, "Screen 1");
    EXPECT_TRUE(references.empty());

    button.m_bVisibilityTagUsed = 1;
    button.AddTagUsages();
    EXPECT_EQ(tag->m_nUseCount, 1u);
    button.ListTagReferences(references, "Screen 1");
    ASSERT_EQ(references.size(), 1u);
    EXPECT_EQ(references[0]->m_tagId, 5u);

    button.m_bVisibilityTagUsed = 0;
    button.RemoveTagUsages();
    EXPECT_EQ(tag->m_nUseCount, 1u) << "a switched-off tag is not released";
    button.m_bVisibilityTagUsed = 1;
    button.RemoveTagUsages();
    EXPECT_EQ(tag->m_nUseCount, 0u);
}

TEST_F(IncrementDecrementHourTest, DrawsAFramedButtonWithItsText)
{
    CDrawIncrementDecrementHour button(plat::Rect(20, 120, 180, 60));
    auto dc = MakeCanvas();
    button.Draw(*dc);
    int changed = 0;
    // Counts every non-white pixel on the 200 by 200 canvas; (5, 5) lies outside the button's x 20
    // to 180, y 60 to 120.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            changed += dc->GetPixel(x, y) != kWhite ? 1 : 0;
    EXPECT_GT(changed, 100) << "the button is drawn";
    EXPECT_EQ(dc->GetPixel(5, 5), kWhite) << "nothing outside its rectangle";
}

}  // namespace
