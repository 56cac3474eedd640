// The patterned line drawer: which pixels of a line its pattern paints.

#include <array>
#include <string>

#include "platform/gfx/Canvas.h"
#include "screens/model/PatternedLineDrawer.h"
#include "screens/objects/tests/ObjectKindsTestFixture.h"

namespace {

// Adds helpers that render one logical row or column as a string, with '#' for any non-white pixel
// and '.' for white, so a pattern can be compared at a glance.
class PatternedLineDrawerTest : public ObjectKindsTest {
protected:
    /// The painted pixels along logical row y, x0..x1, as '#' and '.'.
    static std::string Row(const plat::ImageCanvas& dc, int y, int x0, int x1)
    {
        std::string row;
        for (int x = x0; x <= x1; ++x)
            row += dc.GetPixel(x, y) != kWhite ? '#' : '.';
        return row;
    }
    static std::string Column(const plat::ImageCanvas& dc, int x, int y0, int y1)
    {
        std::string column;
        for (int y = y0; y <= y1; ++y)
            column += dc.GetPixel(x, y) != kWhite ? '#' : '.';
        return column;
    }
};

TEST_F(PatternedLineDrawerTest, ShortDashesAlternateEveryFivePixels)
{
    auto dc = MakeCanvas(60);
    dc->SelectPen(plat::Pen{plat::PenStyle::Solid, 1, 0});
    CPatternedLineDrawer drawer(*dc, 6);
    drawer.MoveTo(0, 10);
    drawer.LineTo(20, 10);
    // The line paints x 0 to 4, skips 5 to 9, paints 10 to 14 and skips 15 to 21; the end point at
    // x 20 stays unpainted.
    EXPECT_EQ(Row(*dc, 10, 0, 21), "#####.....#####.......");
    EXPECT_EQ(drawer.PatternIndex(), 0u) << "four boundaries: back at the first dash";
}

TEST_F(PatternedLineDrawerTest, RhythmCarriesOverCornersAndMoveToRestartsIt)
{
    auto dc = MakeCanvas(60);
    dc->SelectPen(plat::Pen{plat::PenStyle::Solid, 1, 0});
    CPatternedLineDrawer drawer(*dc, 6);
    drawer.MoveTo(0, 10);
    drawer.LineTo(5, 10);  // exactly one dash: ends on its last step
    EXPECT_EQ(drawer.PatternIndex(), 1u);
    drawer.LineTo(7, 10);  // inside the gap: nothing
    drawer.LineTo(7, 10);  // zero length inside a gap: nothing
    drawer.LineTo(7, 18);  // the corner: three gap steps, then a dash upwards
    EXPECT_EQ(Row(*dc, 10, 0, 8), "#####....");
    EXPECT_EQ(Column(*dc, 7, 10, 18), "...#####.") << "the gap ran on round the corner";

    auto fresh = MakeCanvas(60);
    fresh->SelectPen(plat::Pen{plat::PenStyle::Solid, 1, 0});
    CPatternedLineDrawer restarted(*fresh, 6);
    restarted.MoveTo(0, 10);
    restarted.LineTo(7, 10);
    // MoveTo restarts the pattern, so this line begins with a fresh dash although the first line
    // ended inside a gap.
    restarted.MoveTo(0, 20);
    restarted.LineTo(4, 20);
    EXPECT_EQ(Row(*fresh, 20, 0, 4), "####.") << "a new dash after MoveTo";
}

TEST_F(PatternedLineDrawerTest, LongDashesWalkTheMajorAxis)
{
    auto dc = MakeCanvas(80);
    dc->SelectPen(plat::Pen{plat::PenStyle::Solid, 1, 0});
    CPatternedLineDrawer drawer(*dc, 5);
    drawer.MoveTo(10, 0);
    drawer.LineTo(13, 60);  // steep: 60 steps along y
    // A row counts as painted when any pixel from x 9 to 14 is painted; gaps counts each change
    // from painted to blank.
    int painted = 0, gaps = 0;
    bool previous = true;
    for (int y = 0; y < 60; ++y) {
        bool any = false;
        for (int x = 9; x <= 14; ++x)
            any = any || dc->GetPixel(x, y) != kWhite;
        painted += any ? 1 : 0;
        gaps += (previous && !any) ? 1 : 0;
        previous = any;
    }
    EXPECT_EQ(painted, 20 + 20 + 2) << "20 on, 9 off, 20 on, 9 off, then 2 of the next dash";
    EXPECT_EQ(gaps, 2);
}

TEST_F(PatternedLineDrawerTest, EmptyPatternDrawsPlainLines)
{
    auto dc = MakeCanvas(60);
    dc->SelectPen(plat::Pen{plat::PenStyle::Solid, 1, 0});
    CPatternedLineDrawer drawer(*dc, 6);
    // With an empty pattern every step is painted, x 0 to 19, and the end pixel at x 20 stays
    // blank, as on a plain line.
    drawer.SetPattern({});
    drawer.MoveTo(0, 10);
    drawer.LineTo(20, 10);
    EXPECT_EQ(Row(*dc, 10, 0, 20), "####################.");
}

}  // namespace
