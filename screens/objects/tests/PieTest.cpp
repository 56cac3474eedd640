// The pie: its slice drawn filled or hollow, its record with the fill
// fields, its sheet's Cancel, its copy and the third point that decides
// which part of the circle the slice is.

#include <cmath>

#include "platform/base/File.h"
#include "screens/model/BasicShapes.h"
#include "screens/model/ObjectRecords.h"
#include "screens/objects/DrawPie.h"
#include "screens/objects/tests/ObjectKindsTestFixture.h"

namespace {

// Adds two helpers to the shared fixture: one places points on a circle, the other builds a
// finished quarter pie for the drawing and copy checks.
class PieTest : public ObjectKindsTest {
protected:
    static plat::Point AtAngle(int cx, int cy, double degrees, double distance)
    {
        // The degrees are divided by the degrees in one radian, because std::cos and std::sin take
        // radians.
        const double r = degrees / 57.29577957855229;
        // Each coordinate is rounded with lround and y grows with the angle, so (100, 100, 45, 50)
        // gives (135, 135).
        return {cx + int(std::lround(distance * std::cos(r))), cy + int(std::lround(distance * std::sin(r)))};
    }
    /// A finished quarter pie (0 to 90 degrees) around (100, 100), radius 50.
    static void MakeQuarter(CDrawPie& pie)
    {
        pie.m_ptEnd1 = {150, 100};
        pie.m_ptEnd2 = {100, 150};
        // The bend at 45 degrees, (135, 135), lies on the circle through both ends, which makes
        // the slice the quarter between them; Recompute must succeed before the state is marked
        // finished.
        pie.m_ptBend = AtAngle(100, 100, 45, 50);
        ASSERT_TRUE(pie.Recompute(nullptr));
        pie.m_nState = CDrawPie::STATE_FINISHED;
    }
};

TEST_F(PieTest, NewPieIsAFilledGreenSliceWithABlackOutline)
{
    CDrawPie pie;
    // A new pie starts in STATE_NEW with a black line, the 0x00C000 fill and the filled flag set.
    EXPECT_EQ(pie.m_nKind, SCREEN_KIND_PIE);
    EXPECT_EQ(pie.m_nState, CDrawPie::STATE_NEW);
    EXPECT_EQ(pie.m_crColour, 0u);
    EXPECT_EQ(pie.m_crFill, 0x00C000u);
    EXPECT_EQ(pie.m_bFilled, 1);
    EXPECT_EQ(pie.GetStoredSize(), 16u);
    EXPECT_STREQ(pie.GetRuntimeClass().className, "CDrawPie");
}

TEST_F(PieTest, SliceIsFilledOnlyWhenTheFlagIsSet)
{
    struct Case {
        int32_t filled;
        plat::Color inside;
    };
    // A filled slice shows its fill colour inside; an unfilled one lets the white canvas show
    // through.
    for (const Case& c : {Case{1, 0x00C000}, Case{0, kWhite}}) {
        SCOPED_TRACE(c.filled);
        CDrawPie pie;
        MakeQuarter(pie);
        pie.m_crColour = 0x0000FF;
        pie.m_bFilled = c.filled;
        auto dc = MakeCanvas();
        pie.Draw(*dc);
        // At 45 degrees and half the radius, (118, 118) is inside the slice; 225 degrees at the
        // same distance gives (82, 82), in the opposite quarter.
        const plat::Point inside = AtAngle(100, 100, 45, 25);
        EXPECT_EQ(dc->GetPixel(inside.x, inside.y), c.inside);
        const plat::Point outside = AtAngle(100, 100, 225, 25);
        EXPECT_EQ(dc->GetPixel(outside.x, outside.y), kWhite) << "the other three quarters stay empty";
        // (125, 100) is half way along the start radius, from (100, 100) to (150, 100).
        EXPECT_EQ(dc->GetPixel(125, 100), 0x0000FFu) << "the start radius in the line colour";
    }

    CDrawPie dragging;
    dragging.m_ptEnd1 = {20, 20};
    dragging.m_ptEnd2 = {180, 20};
    // While only the first end is placed, Draw is expected to show the line between the two ends,
    // and (100, 20) is its midpoint.
    dragging.m_nState = CDrawPie::STATE_FIRST_END;
    auto dc = MakeCanvas();
    dragging.Draw(*dc);
    EXPECT_NE(dc->GetPixel(100, 20), kWhite) << "the chord while the end follows the mouse";
}

TEST_F(PieTest, RecordWritesAndReadsEveryFieldAndTheFilledFlag)
{
    const CRecordOrigin origin = ScreenRecordOrigin(false);
    CDrawPie pie;
    pie.m_ptCentre = {-325, 350};  // panel (100, 200)
    pie.m_nRadius = 50;
    pie.m_nStartAngle = 10;
    pie.m_nEndAngle = 360;
    pie.m_crColour = PaletteIndexToColor(5);
    pie.m_crFill = PaletteIndexToColor(9);
    pie.m_bFilled = 1;
    CFQvPieRecord record;
    record.FillFrom(pie, origin);
    plat::MemoryFile file;
    ASSERT_TRUE(record.Write(file));
    EXPECT_EQ(file.Bytes(), ExpectedBytes({16, 0, 7, 100, 0, 200, 0, 10, 0, 0, 0, 50, 0, 5, 1, 9}));

    const std::vector<uint8_t> stored = ExpectedBytes({16, 0, 7, 100, 0, 200, 0, 10, 0, 90, 0, 50, 0, 5, 5, 9});
    // The first three bytes are skipped so that Read gets only the body after them; the short body
    // below skips them the same way.
    plat::MemoryFile in(std::vector<uint8_t>(stored.begin() + 3, stored.end()));
    CFQvPieRecord read;
    ASSERT_TRUE(read.Read(in));
    CDrawPie rebuilt;
    read.ApplyTo(rebuilt, origin);
    EXPECT_EQ(rebuilt.m_nState, CDrawPie::STATE_FINISHED);
    EXPECT_EQ(rebuilt.m_ptCentre, (plat::Point{-325, 350}));
    EXPECT_EQ(rebuilt.m_nRadius, 50);
    EXPECT_EQ(rebuilt.m_nStartAngle, 10);
    EXPECT_EQ(rebuilt.m_nEndAngle, 90);
    EXPECT_EQ(rebuilt.m_crColour, PaletteIndexToColor(5));
    EXPECT_EQ(rebuilt.m_crFill, PaletteIndexToColor(9));
    EXPECT_EQ(rebuilt.m_bFilled, 1) << "any non-zero byte is filled";
    // The centre (-325, 350) moved by the radius 50 straight along 90 degrees gives (-325, 400).
    EXPECT_EQ(rebuilt.m_ptEnd2, (plat::Point{-325, 400})) << "end point from the end angle";
    // The rectangle is the centre plus and minus the radius, with the higher y first: x runs from
    // -375 to -275, and y from 400 down to 300.
    EXPECT_EQ(rebuilt.m_position, plat::Rect(-375, 400, -275, 300));

    // ApplyTo sets the flag again on each call, so applying the changed record clears it.
    read.m_bFilled = 0;
    read.ApplyTo(rebuilt, origin);
    EXPECT_EQ(rebuilt.m_bFilled, 0);

    // The body loses its last byte.
    plat::MemoryFile shortBody(std::vector<uint8_t>(stored.begin() + 3, stored.end() - 1));
    EXPECT_FALSE(CFQvPieRecord().Read(shortBody)) << "the fill colour is missing";
}

TEST_F(PieTest, CancelledSheetRestoresColoursAndFlagAndOkKeepsThem)
{
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        // The runner plays the user: it changes both colours and the flag, then returns ok to act
        // as OK or as Cancel.
        SetShapeSheetRunner([ok](const CShapeSheetRequest& request) {
            EXPECT_EQ(request.sheetKind, 31);
            auto& pie = static_cast<CDrawPie&>(request.object);
            pie.m_crColour = 0x00FF00;
            pie.m_crFill = 0xFF0000;
            pie.m_bFilled = 0;
            return ok;
        });
        CDrawPie pie;
        pie.m_crColour = 0x0000FF;
        RecordingScreenView view;
        // On false, the pie must be back to its values from before the sheet, including the
        // default fill 0x00C000 and the filled flag 1.
        EXPECT_EQ(pie.OnOpen(&view), ok);
        EXPECT_EQ(pie.m_crColour, ok ? 0x00FF00u : 0x0000FFu);
        EXPECT_EQ(pie.m_crFill, ok ? 0xFF0000u : 0x00C000u);
        EXPECT_EQ(pie.m_bFilled, ok ? 0 : 1);
    }
    // Clears the runner so that later tests do not call this lambda.
    SetShapeSheetRunner(nullptr);
}

TEST_F(PieTest, CopyIsAPieWithTheFillFields)
{
    CDrawPie pie;
    MakeQuarter(pie);
    pie.m_crFill = 0x123456;
    pie.m_bFilled = 0;
    // With no target, CopyTo returns a new object; with a target, as below, it fills that object
    // and returns nullptr.
    std::unique_ptr<CDrawObj> copy = pie.CopyTo(nullptr, false);
    auto* copied = dynamic_cast<CDrawPie*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->m_crFill, 0x123456u);
    EXPECT_EQ(copied->m_bFilled, 0);
    EXPECT_EQ(copied->m_nEndAngle, pie.m_nEndAngle);
    EXPECT_EQ(copied->m_ptBend, pie.m_ptBend);
    EXPECT_EQ(copied->m_position, pie.m_position);
    EXPECT_EQ(copied->m_nKind, SCREEN_KIND_PIE);

    CDrawPie into;
    EXPECT_EQ(pie.CopyTo(&into, true), nullptr);
    EXPECT_EQ(into.m_crFill, 0x123456u);
}

TEST_F(PieTest, ThirdPointDecidesTheSliceAndTheArcIsHitNearTheOutline)
{
    CDrawPie pie;
    pie.m_ptEnd1 = {50, 0};
    pie.m_ptEnd2 = {0, 50};
    pie.m_nState = CDrawPie::STATE_BENDING;
    // The ends and the third point all lie 50 from the origin, so the circle has centre (0, 0) and
    // radius 50. The third point, at about 233 degrees, lies outside 0 to 90.
    pie.SetThirdPoint(nullptr, -30, -40);
    EXPECT_EQ(pie.m_nStartAngle, 90) << "the larger part: start and end exchanged";
    EXPECT_EQ(pie.m_nEndAngle, 360);
    EXPECT_EQ(pie.m_ptEnd1, (plat::Point{0, 50}));
    EXPECT_EQ(pie.m_ptEnd2, (plat::Point{50, 0}));
    // (-50, 0) is at 180 degrees, inside 90 to 360, while (35, 35) is about 49.5 from the centre
    // but at 45 degrees.
    EXPECT_TRUE(pie.HitArc(-50, 0));
    EXPECT_FALSE(pie.HitArc(35, 35)) << "the short way round is not the slice";

    // (30, 40) lies at about 53 degrees, between the ends, so the slice is the quarter from 0 to
    // 90 again.
    pie.SetThirdPoint(nullptr, 30, 40);
    ASSERT_EQ(pie.m_nEndAngle, 90);
    // The cases bound a band around the radius of 50: points at 47 and 53 hit, while points at 46
    // and 54 miss.
    struct Case {
        plat::Point p;
        bool hit;
    };
    // Distances from the centre, rounded: 50, 53, 54, 47, 46.
    for (const Case& c : {Case{{30, 40}, true}, Case{{28, 45}, true}, Case{{30, 45}, false}, Case{{28, 38}, true},
                          Case{{27, 37}, false}})
        EXPECT_EQ(pie.HitArc(c.p.x, c.p.y), c.hit) << c.p.x << "," << c.p.y;
    // The small rectangle around (0, 50) touches the arc only at its second end point.
    EXPECT_TRUE(pie.Intersects(plat::Rect(-5, 55, 5, 45))) << "only the end point";

    pie.SetThirdPoint(nullptr, 26, 25);  // next to the chord: a radius of some 860
    EXPECT_EQ(pie.m_nRadius, 50) << "a radius of 640 or more changes nothing";
    EXPECT_EQ(pie.m_nEndAngle, 90);
}

TEST_F(PieTest, EndAndMiddlePointsComeFromTheStoredAngles)
{
    CDrawPie pie;
    pie.m_ptCentre = {100, 100};
    pie.m_nRadius = 10;
    pie.m_nStartAngle = 270;
    pie.m_nEndAngle = 90;
    plat::Point start, end, middle;
    // With centre (100, 100) and radius 10, y falls as the sine grows, the opposite of AtAngle:
    // 270 degrees gives (100, 110) and 90 degrees gives (100, 90).
    pie.EndPointsFromAngles(start, end);
    // The arc runs from 270 up through 360 to 90, a span of 180, so its middle is at 0 degrees,
    // (110, 100).
    pie.MidArcPoint(middle);
    EXPECT_EQ(start, (plat::Point{100, 110}));
    EXPECT_EQ(end, (plat::Point{100, 90}));
    EXPECT_EQ(middle, (plat::Point{110, 100})) << "half way through 0 degrees";
}

}  // namespace
