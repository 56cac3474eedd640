// The frame and the two clocks: their drawing, their records, their tag
// usage, their report lines and the sheet's Cancel.

#include <ctime>

#include "platform/base/File.h"
#include "screens/model/BasicShapes.h"
#include "screens/model/ClockRecords.h"
#include "screens/model/ObjectRecords.h"
#include "screens/objects/ClockObjects.h"
#include "screens/objects/DrawFrame.h"
#include "screens/objects/ObjectReport.h"
#include "screens/objects/SharedSlots.h"
#include "screens/objects/tests/ObjectKindsTestFixture.h"

namespace {

// Adds a calendar-time builder and one record origin shared by the record tests. TearDown clears
// the shape-sheet runner, because several tests install a lambda that captures their locals by
// reference, and a later OnOpen must not reach it.
class FrameAndClockTest : public ObjectKindsTest {
protected:
    void TearDown() override
    {
        SetShapeSheetRunner(nullptr);
        ObjectKindsTest::TearDown();
    }
    // Converts calendar values to std::tm's offsets: years count from 1900 and months from 0. So
    // At(2026, 12, 15, 14, 30, 0) holds tm_year 126 and tm_mon 11, and the remaining fields stay
    // zero from value-initialisation.
    static std::tm At(int year, int month, int day, int hour, int minute, int second)
    {
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_sec = second;
        return t;
    }

    // Every FillFrom and ApplyTo here takes this same origin, so positions written into a record
    // read back equal.
    const CRecordOrigin m_origin = ScreenRecordOrigin(false);
};

// ---- frame ----------------------------------------------------------------------------------

TEST_F(FrameAndClockTest, NewFrameIsARaisedGreyBorderAroundAGreyInterior)
{
    // Rect takes left, top, right, bottom in the y-up space of MakeCanvas, so the frame covers x
    // and y from 20 to 120.
    CDrawFrame frame(plat::Rect(20, 120, 120, 20));
    EXPECT_EQ(frame.m_nKind, SCREEN_KIND_FRAME);
    EXPECT_EQ(frame.GetStoredSize(), 16u);
    auto dc = MakeCanvas();
    frame.Draw(*dc);
    // Probes along row 70. The centre shows the interior grey. x 22 is two pixels inside the left
    // edge, in the lit bevel, and x 117 is three inside the right edge, in the shaded one. x 10
    // lies outside the frame.
    EXPECT_EQ(dc->GetPixel(70, 70), 0xC0C0C0u) << "interior";
    EXPECT_EQ(dc->GetPixel(22, 70), 0xF0F0F0u) << "lit left band";
    EXPECT_EQ(dc->GetPixel(117, 70), 0x505050u) << "shaded right band";
    EXPECT_EQ(dc->GetPixel(10, 70), kWhite);

    frame.m_crInterior = 0x00FF00;
    // FRAME_NONE_RECT drops the bevel, so x 22, which showed the lit band, now shows the new green
    // interior.
    frame.m_frame.m_nStyle = FrameStyle::FRAME_NONE_RECT;
    auto flat = MakeCanvas();
    frame.Draw(*flat);
    EXPECT_EQ(flat->GetPixel(22, 70), 0x00FF00u) << "no frame: the interior reaches the edge";
}

TEST_F(FrameAndClockTest, FrameRecordIsPositionFrameAndInteriorColour)
{
    CDrawFrame frame(PanelRect(30, 20, 10, 40));  // corners given reversed
    frame.m_frame.m_crOutline = PaletteIndexToColor(1);
    frame.m_frame.m_crTopLeft = PaletteIndexToColor(2);
    frame.m_frame.m_crBottomRight = PaletteIndexToColor(3);
    frame.m_crInterior = PaletteIndexToColor(4);
    CFQvFrame record, read;
    record.FillFrom(frame, m_origin);
    const std::vector<uint8_t> bytes = RoundTrip(record, read);
    // The record is a two-byte little-endian length of 16 and kind 45. Then come four 16-bit
    // coordinates put in order as 10, 20, 30, 40, although the corners came reversed. Last are
    // style 1 and the palette indexes of outline, top-left, bottom-right and interior.
    EXPECT_EQ(bytes, ExpectedBytes({16, 0, 45, 10, 0, 20, 0, 30, 0, 40, 0, 1, 1, 2, 3, 4}));
    CDrawFrame back;
    read.ApplyTo(back, m_origin);
    EXPECT_EQ(back.m_position, PanelRect(10, 20, 30, 40));
    // The style was never set, so it reads back as the default 1, which the report test names
    // FRAME_3D.
    EXPECT_EQ(back.m_frame.m_nStyle, 1);
    EXPECT_EQ(back.m_frame.m_crTopLeft, PaletteIndexToColor(2));
    EXPECT_EQ(back.m_crInterior, PaletteIndexToColor(4));
}

TEST_F(FrameAndClockTest, FrameReportsItsStyleAndCancelRestoresItsColours)
{
    CDrawFrame frame(plat::Rect(0, 50, 50, 0));
    frame.BuildReportLines();
    // A frame's report names its style but has no annotation header; both clocks' reports start
    // with that header.
    EXPECT_TRUE(HasLine(frame, "Frame Style: FRAME_3D"));
    EXPECT_FALSE(HasLine(frame, "Object Annotation:"));

    // The runner edits the object handed to the sheet, then returns false as a Cancel does. Sheet
    // kind 39 and caption Frame mark the frame's sheet.
    SetShapeSheetRunner([](const CShapeSheetRequest& request) {
        EXPECT_EQ(request.sheetKind, 39);
        EXPECT_STREQ(request.caption, "Frame");
        auto& edited = static_cast<CDrawFrame&>(request.object);
        edited.m_crInterior = 0x00FF00;
        edited.m_frame.m_crOutline = 0x0000FF;
        return false;
    });
    RecordingScreenView view;
    // OnOpen passes the Cancel on as false and puts back the 0xC0C0C0 interior and the 0 outline
    // from before the edits.
    EXPECT_FALSE(frame.OnOpen(&view));
    EXPECT_EQ(frame.m_crInterior, 0xC0C0C0u);
    EXPECT_EQ(frame.m_frame.m_crOutline, 0u);
}

// ---- analog clock ---------------------------------------------------------------------------

class AnalogDialTest : public FrameAndClockTest {
protected:
    // Each dial test starts from a 120 by 120 clock with four distinct part colours, so a probed
    // pixel's colour names the part painted there.
    void SetUp() override
    {
        FrameAndClockTest::SetUp();
        m_clock.m_position = plat::Rect(0, 120, 120, 0);
        m_clock.m_crFace = kFace;
        m_clock.m_crHand = kHand;
        m_clock.m_crSecondHand = kSecond;
        m_clock.m_crMarker = kMarker;
    }
    std::unique_ptr<plat::ImageCanvas> Drawn()
    {
        auto dc = MakeCanvas();
        m_clock.Draw(*dc);
        return dc;
    }
    static constexpr plat::Color kFace = 0x00FF00, kHand = 0x0000FF, kSecond = 0xFF0000, kMarker = 0x800080;
    CDrawAnalogClock m_clock;
};

TEST_F(AnalogDialTest, DialInsideTheFrameHasHandsMarkersAndHub)
{
    // Hidden label, frame style 1: framed and inset by 4, so R = 56 around (60, 60).
    auto dc = Drawn();
    EXPECT_EQ(dc->GetPixel(57, 57), 0u) << "the hub";
    // Hand colour shows 25 pixels right of the centre and 20 below it, but only face shows 20
    // above.
    EXPECT_EQ(dc->GetPixel(85, 60), kHand) << "the long hand points to 3";
    EXPECT_EQ(dc->GetPixel(85, 61), kHand);
    EXPECT_EQ(dc->GetPixel(60, 40), kHand) << "the other hand points to 6";
    EXPECT_EQ(dc->GetPixel(60, 80), kFace) << "nothing points to 12";
    EXPECT_EQ(dc->GetPixel(40, 80), kSecond) << "the second hand points up-left";
    // The two marker probes lie 38 and 20 pixels from the centre in opposite directions, about 43
    // out, within R = 56.
    EXPECT_EQ(dc->GetPixel(98, 80), kMarker) << "the 2 o'clock marker";
    EXPECT_EQ(dc->GetPixel(22, 40), kMarker) << "the 8 o'clock marker";
    EXPECT_EQ(dc->GetPixel(75, 45), kFace);
    EXPECT_EQ(dc->GetPixel(1, 60), 0xF0F0F0u) << "the lit band of the frame";
}

TEST_F(AnalogDialTest, SecondsOffDropsOnlyTheSecondHand)
{
    // Only the second-hand probe changes; the marker and hand probes of the full dial still hold.
    m_clock.m_bShowSeconds = 0;
    auto dc = Drawn();
    EXPECT_EQ(dc->GetPixel(40, 80), kFace);
    EXPECT_EQ(dc->GetPixel(98, 80), kMarker);
    EXPECT_EQ(dc->GetPixel(85, 60), kHand);
}

TEST_F(AnalogDialTest, HiddenLabelWithFrameStyleThreeDrawsTheDialUnframed)
{
    // The hidden label's frame style decides whether the dial is framed; FRAME_NONE_RECT also
    // drops the 4-pixel inset.
    m_clock.m_label.m_frame.m_nStyle = FrameStyle::FRAME_NONE_RECT;
    auto dc = Drawn();
    EXPECT_EQ(dc->GetPixel(2, 60), kFace) << "R = 60 reaches the edge";
    EXPECT_EQ(dc->GetPixel(66, 60), kHand);
}

TEST_F(AnalogDialTest, ShownLabelTakesItsBandAndTheDialSitsBelow)
{
    // The 40 extra rows of height leave room for a label band while the dial stays about 120 wide.
    m_clock.m_position = plat::Rect(0, 160, 120, 0);
    m_clock.m_label.m_bShown = 1;
    m_clock.m_label.m_nPosition = 1;
    auto dc = Drawn();
    // Counts the rows holding any face pixel and keeps the highest such y. With y up, that is the
    // dial's top, which must sit below y 150 to leave the label band free.
    int faceRows = 0, top = -1;
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 120; ++x)
            if (dc->GetPixel(x, y) == kFace) {
                ++faceRows;
                top = std::max(top, y);
                break;
            }
    EXPECT_GT(faceRows, 80) << "a dial of most of the width";
    EXPECT_LT(top, 150) << "the label band above the dial holds no face";
}

TEST_F(AnalogDialTest, TinyClockDrawsWithoutComplaint)
{
    // An 8 by 8 rectangle: a 4-pixel inset on each side leaves no radius. Drawing must still paint
    // nothing at (50, 50) and raise no dialog.
    m_clock.m_position = plat::Rect(10, 18, 18, 10);
    auto dc = Drawn();
    EXPECT_EQ(dc->GetPixel(50, 50), kWhite);
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

TEST_F(AnalogDialTest, RecordKeepsColoursInTheirStoredOrder)
{
    m_clock.m_position = PanelRect(10, 20, 110, 120);
    m_clock.m_crFace = PaletteIndexToColor(7);
    m_clock.m_crMarker = PaletteIndexToColor(8);
    m_clock.m_crHand = PaletteIndexToColor(9);
    m_clock.m_crSecondHand = PaletteIndexToColor(10);
    m_clock.m_bShowSeconds = 0;
    m_clock.m_bVisibilityTagUsed = 1;
    m_clock.m_nVisibilityTagId = 0x0203;
    m_clock.m_nVisibleWhen = 0;
    CFQvAnalogClock record, read;
    record.FillFrom(m_clock, m_origin);
    const std::vector<uint8_t> bytes = RoundTrip(record, read);
    // The size the object reports before writing must equal what Write produced, and the first
    // byte carries that length.
    ASSERT_EQ(bytes.size(), m_clock.GetStoredSize());
    // After the length, kind 25 and the coordinates come the tag-used flag 1, tag id 0x0203 as 3,
    // 2 in little-endian order, and visible-when 0.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 15),
              ExpectedBytes({int(bytes.size()), 0, 25, 10, 0, 20, 0, 110, 0, 120, 0, 1, 3, 2, 0}));
    // The record ends with face 7, marker 8, hand 9, the 0 of m_bShowSeconds, then second hand 10.
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 5, bytes.end()), ExpectedBytes({7, 8, 9, 0, 10}));
    CDrawAnalogClock back;
    read.ApplyTo(back, m_origin);
    EXPECT_EQ(back.m_position, m_clock.m_position);
    EXPECT_EQ(back.m_crFace, m_clock.m_crFace);
    EXPECT_EQ(back.m_crMarker, m_clock.m_crMarker);
    EXPECT_EQ(back.m_crHand, m_clock.m_crHand);
    EXPECT_EQ(back.m_crSecondHand, m_clock.m_crSecondHand);
    EXPECT_EQ(back.m_bShowSeconds, 0);
    EXPECT_EQ(back.m_nVisibilityTagId, 0x0203u);
    EXPECT_EQ(back.m_nVisibleWhen, 0);
    // The label was never set, so ANALOG is the default label text, carried through the record.
    EXPECT_EQ(back.m_label.m_text.m_strTexts[0], "ANALOG");

    // Dropping the 3-byte header and the final byte leaves a body one byte short, which Read must
    // reject.
    plat::MemoryFile cut(std::vector<uint8_t>(bytes.begin() + 3, bytes.end() - 1));
    EXPECT_FALSE(CFQvAnalogClock().Read(cut));
}

TEST_F(AnalogDialTest, ReportEndsWithTheSecondsHandLine)
{
    m_clock.m_bVisibilityTagUsed = 1;
    m_clock.m_nVisibilityTagId = 4;
    // Report lines are appended in order: annotation header first, then tag and label lines, and
    // the seconds flag last.
    m_clock.BuildReportLines();
    const std::vector<std::string> lines = Texts(m_clock);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Object Annotation:");
    EXPECT_TRUE(HasLine(m_clock, "Visibility Tag:"));
    EXPECT_TRUE(HasLine(m_clock, "Label Attributes:"));
    EXPECT_EQ(lines.back(), "Show Seconds Flag is Set to :TRUE");
}

TEST_F(AnalogDialTest, CancelRestoresColoursAndOkKeepsThem)
{
    bool ok = false;
    // ok is captured by reference, so one runner answers Cancel to the first OnOpen and OK to the
    // second. Sheet kind 20 is the analog clock's.
    SetShapeSheetRunner([&](const CShapeSheetRequest& request) {
        EXPECT_EQ(request.sheetKind, 20);
        static_cast<CDrawAnalogClock&>(request.object).m_crFace = 0x123456;
        return ok;
    });
    RecordingScreenView view;
    EXPECT_FALSE(m_clock.OnOpen(&view));
    EXPECT_EQ(m_clock.m_crFace, kFace);
    ok = true;
    EXPECT_TRUE(m_clock.OnOpen(&view));
    EXPECT_EQ(m_clock.m_crFace, 0x123456u);
}

// ---- visibility tag (shared bodies) ---------------------------------------------------------

TEST_F(FrameAndClockTest, VisibilityTagIsCountedWhenDefinedAndReleasedAsEachKindSays)
{
    // Tag 5 starts at use count 0. The loop adds usages with the flag off on both clock kinds, and
    // that counts nothing.
    CTagList* tag = AddProjectTag(5, "LAMP");
    CDrawAnalogClock analog;
    CDrawDigitalClock digital;
    for (CDrawObj* clock : std::initializer_list<CDrawObj*>{&analog, &digital}) {
        clock->m_nVisibilityTagId = 5;
        clock->m_bVisibilityTagUsed = 0;
        clock->AddTagUsages();
    }
    EXPECT_EQ(tag->m_nUseCount, 0u) << "an undefined visibility tag is not counted";
    analog.m_bVisibilityTagUsed = digital.m_bVisibilityTagUsed = 1;
    analog.AddTagUsages();
    digital.AddTagUsages();
    EXPECT_EQ(tag->m_nUseCount, 2u);

    // Both flags are cleared before release, which shows where the kinds differ. The count goes
    // from 2, stays 2 after the analog clock, then drops to 1 after the digital clock.
    analog.m_bVisibilityTagUsed = digital.m_bVisibilityTagUsed = 0;
    analog.RemoveTagUsages();
    EXPECT_EQ(tag->m_nUseCount, 2u) << "the analog clock releases only a defined tag";
    digital.RemoveTagUsages();
    EXPECT_EQ(tag->m_nUseCount, 1u) << "the digital clock releases whatever the flag";

    // ListTagReferences appends nothing while the flag is off. With it on, it appends one entry
    // naming tag 5, with a Visibility item built from the position's l, t, r, b.
    CTagUsageList references;
    digital.ListTagReferences(references, "Screen 1");
    EXPECT_TRUE(references.empty());
    digital.m_bVisibilityTagUsed = 1;
    digital.m_position = plat::Rect(1, 2, 3, 4);
    digital.ListTagReferences(references, "Screen 1");
    ASSERT_EQ(references.size(), 1u);
    EXPECT_EQ(references[0]->m_tagId, 5u);
    EXPECT_EQ(references[0]->m_item, "Visibility Rect(l=1,t=2,r=3,b=4)");
}

TEST_F(FrameAndClockTest, ReadingAProjectClearsAVisibilityTagThatIsSwitchedOff)
{
    CTagList* tag = AddProjectTag(6, "SHOW");
    CDrawDigitalClock on, off;
    on.m_bVisibilityTagUsed = 1;
    on.m_nVisibilityTagId = 6;
    off.m_nVisibilityTagId = 6;
    // ResolveTagUsages counts the switched-on tag, giving 1. It zeroes the id of the switched-off
    // one instead of counting it.
    on.ResolveTagUsages();
    off.ResolveTagUsages();
    EXPECT_EQ(tag->m_nUseCount, 1u);
    EXPECT_EQ(on.m_nVisibilityTagId, 6u);
    EXPECT_EQ(off.m_nVisibilityTagId, 0u);
}

// ---- digital clock --------------------------------------------------------------------------

TEST_F(FrameAndClockTest, ClockTextByFormatModeAndHourSystem)
{
    struct Case {
        std::tm time;
        int32_t dateFormat, mode;
        bool seconds, hours24;
        const char* text;
    };
    // In 12-hour time, hours 0 and 12 both show as 12, as AM and PM. Mode 1 writes only the time,
    // mode 2 the time then a DD-MON-YY date, and mode 0 only the date. Date formats 1, 2 and 3
    // order day, month and year as day/month/year, month/day/year and year/month/day.
    const Case cases[] = {
        {At(2026, 12, 15, 0, 5, 9), 0, 1, false, false, "12:05 AM"},
        {At(2026, 12, 15, 12, 5, 9), 0, 1, false, false, "12:05 PM"},
        {At(2026, 12, 15, 12, 5, 9), 0, 1, true, false, "12:05:09 PM"},
        {At(2026, 12, 15, 23, 5, 9), 0, 1, true, true, "23:05:09"},
        {At(2026, 12, 15, 14, 30, 0), 0, 2, false, true, "14:30 15-DEC-26"},
        {At(2026, 12, 15, 14, 30, 0), 1, 0, false, true, "15/12/26"},
        {At(2026, 12, 15, 14, 30, 0), 2, 0, false, true, "12/15/26"},
        {At(2026, 12, 15, 14, 30, 0), 3, 0, false, true, "26/12/15"},
        {At(2007, 3, 4, 1, 2, 3), 0, 0, false, true, "04-MAR-07"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatCurrentDateTime(c.dateFormat, c.mode, c.seconds, c.hours24, c.time), c.text);
}

TEST_F(FrameAndClockTest, DigitalClockDisplayBytesByModeAndBack)
{
    struct Case {
        int32_t mode;
        uint8_t hours24, seconds;
        uint8_t showDate, showTime, timeFormat;
    };
    // Each row gives mode, 24-hour and seconds in, then show date, show time and time format out.
    // The rows give time format 0 when no time shows, 1 and 3 for 24-hour and 12-hour time alone,
    // and 2 for 12-hour time with a date.
    const Case cases[] = {{0, 1, 1, 1, 0, 0}, {1, 1, 0, 0, 1, 1}, {2, 0, 1, 1, 1, 2}, {1, 0, 0, 0, 1, 3}};
    for (const Case& c : cases) {
        // The trace packs the inputs into one number; for example, 201 is mode 2, 12-hour, seconds
        // on.
        SCOPED_TRACE(c.mode * 100 + c.hours24 * 10 + c.seconds);
        CFQvDigitalClock record;
        EncodeDigitalClockRecord(c.mode, c.hours24, c.seconds, record);
        EXPECT_EQ(record.m_bShowDate, c.showDate);
        EXPECT_EQ(record.m_bShowTime, c.showTime);
        EXPECT_EQ(record.m_nTimeFormat, c.timeFormat);
        EXPECT_EQ(record.m_bShowSeconds, c.seconds);
        // The outputs start at values no case expects, so any field Decode fails to set shows as a
        // mismatch.
        int32_t mode = -1;
        uint8_t hours24 = 9, seconds = 9;
        DecodeDigitalClockRecord(record, mode, hours24, seconds);
        EXPECT_EQ(mode, c.mode);
        EXPECT_EQ(hours24, c.hours24);
        EXPECT_EQ(seconds, c.seconds);
    }

    // Neither show byte is set and time format 7 is unknown. Decode keeps the mode and hour system
    // it was passed and takes only the seconds byte.
    CFQvDigitalClock odd;
    odd.m_bShowDate = 0;
    odd.m_bShowTime = 0;
    odd.m_nTimeFormat = 7;
    odd.m_bShowSeconds = 1;
    int32_t mode = 2;
    uint8_t hours24 = 0, seconds = 0;
    DecodeDigitalClockRecord(odd, mode, hours24, seconds);
    EXPECT_EQ(mode, 2) << "no show byte: the mode stays";
    EXPECT_EQ(hours24, 0) << "an unknown time format: the hour system stays";
    EXPECT_EQ(seconds, 1) << "the seconds come from the last byte";
}

TEST_F(FrameAndClockTest, DigitalClockRecordRoundTripsFieldByField)
{
    CDrawDigitalClock clock(PanelRect(100, 50, 300, 90));
    EXPECT_EQ(clock.m_label.m_text.m_strTexts[0], "DIGITAL");
    clock.m_nDisplayMode = CDrawDigitalClock::DISPLAY_TIME_AND_DATE;
    clock.m_b24Hour = 0;
    clock.m_bShowSeconds = 0;
    clock.m_nDateFormat = 4;
    clock.m_textStyle.m_nCharSize = 2;
    clock.m_textStyle.m_crText = PaletteIndexToColor(3);
    clock.m_textStyle.m_crBack = PaletteIndexToColor(4);
    clock.m_textStyle.m_bTextBlink = 1;
    CFQvDigitalClock record, read;
    record.FillFrom(clock, m_origin);
    const std::vector<uint8_t> bytes = RoundTrip(record, read);
    ASSERT_EQ(bytes.size(), clock.GetStoredSize());
    // Byte 2 is kind 26. In the tail, 131 is text colour index 3 plus blink bit 128, and the 3
    // after show date is date format 4 stored one less.
    EXPECT_EQ(bytes[2], 26);
    // Text style, colours first with the blink bit, then show date, date format - 1, show time, time format, seconds.
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 8, bytes.end()), ExpectedBytes({3 + 128, 4, 2, 1, 3, 1, 3, 0}));
    CDrawDigitalClock back;
    // back starts at display mode 0, so reading back 2 shows that ApplyTo set the mode.
    back.m_nDisplayMode = 0;
    read.ApplyTo(back, m_origin);
    EXPECT_EQ(back.m_position, clock.m_position);
    EXPECT_EQ(back.m_nDisplayMode, 2);
    EXPECT_EQ(back.m_b24Hour, 0);
    EXPECT_EQ(back.m_bShowSeconds, 0);
    EXPECT_EQ(back.m_nDateFormat, 4);
    EXPECT_EQ(back.m_textStyle.m_nCharSize, 2);
    EXPECT_EQ(back.m_textStyle.m_bTextBlink, 1);
    EXPECT_EQ(back.m_textStyle.m_crBack, PaletteIndexToColor(4));
    EXPECT_EQ(back.m_label.m_text.m_strTexts[0], "DIGITAL");
}

TEST_F(FrameAndClockTest, DigitalClockReportsItsFlagsAndDateFormat)
{
    CDrawDigitalClock clock(plat::Rect(0, 40, 100, 0));
    clock.m_nDateFormat = 4;
    clock.m_bShowSeconds = 0;
    clock.BuildReportLines();
    // m_b24Hour is never set, so TRUE is a new clock's default; date format 4 is reported as
    // yy/mm/dd.
    EXPECT_TRUE(HasLine(clock, "24Hrs Flag is Set to :TRUE"));
    EXPECT_TRUE(HasLine(clock, "Show Seconds Flag is Set to :FALSE"));
    EXPECT_TRUE(HasLine(clock, "Date Format: yy/mm/dd"));
    EXPECT_EQ(Texts(clock).front(), "Object Annotation:");
}

TEST_F(FrameAndClockTest, DigitalClockDrawsItsTextInAFramedBox)
{
    CDrawDigitalClock clock(plat::Rect(10, 60, 190, 20));
    clock.m_textStyle.m_crText = 0x0000FF;
    clock.m_textStyle.m_crBack = 0x00FFFF;
    auto dc = MakeCanvas();
    clock.Draw(*dc);
    EXPECT_EQ(dc->GetPixel(11, 40), 0xF0F0F0u) << "the frame's lit band";
    int text = 0, face = 0;
    for (int x = 20; x < 180; ++x)
        for (int y = 25; y < 55; ++y) {
            const plat::Color c = dc->GetPixel(x, y);  // smoothed text blends into the face
            // A pixel counts as text when its low byte is above 0xC0, its middle byte below 0xE0
            // and its high byte below 0x40, which is near the 0x0000FF text colour. The 0x00FFFF
            // face fails the middle-byte test and is counted apart.
            text += (c & 0xFF) > 0xC0 && ((c >> 8) & 0xFF) < 0xE0 && (c >> 16) < 0x40 ? 1 : 0;
            face += dc->GetPixel(x, y) == 0x00FFFFu ? 1 : 0;
        }
    EXPECT_GT(text, 20) << "the time is written";
    EXPECT_GT(face, 100);
}

TEST_F(FrameAndClockTest, DigitalClockCancelLeavesEveryFieldAsItWas)
{
    SetShapeSheetRunner([](const CShapeSheetRequest& request) {
        // Sheet kind 21 is the digital clock's. The runner changes the mode, the date format and
        // the label, then cancels.
        EXPECT_EQ(request.sheetKind, 21);
        auto& edited = static_cast<CDrawDigitalClock&>(request.object);
        edited.m_nDisplayMode = 0;
        edited.m_nDateFormat = 3;
        edited.m_label.m_text.InitWithText("CHANGED");
        return false;
    });
    CDrawDigitalClock clock(plat::Rect(0, 40, 100, 0));
    RecordingScreenView view;
    EXPECT_FALSE(clock.OnOpen(&view));
    // Cancel restores display mode 1, date format 1 and the DIGITAL label text that a new clock
    // starts with.
    EXPECT_EQ(clock.m_nDisplayMode, 1);
    EXPECT_EQ(clock.m_nDateFormat, 1);
    EXPECT_EQ(clock.m_label.m_text.m_strTexts[0], "DIGITAL");
}

}  // namespace
