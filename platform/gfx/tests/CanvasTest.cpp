/*
 * Checks the canvas classes by drawing on an ImageCanvas and reading its device pixels back as
 * colour references; the expectations take an untouched canvas to be white with a solid black
 * one-pixel pen. The tests cover lines, pen styles, shapes, brushes, clipping with saved state,
 * logical-to-device mapping, image drawing with alpha, text layout, a borrowed cairo context, PDF
 * output and a PNG round trip. The helpers compare listed pixels and count dark pixels inside or
 * outside a device rectangle, which lets antialiased text and arcs be tested without exact pixel
 * values.
 */
#include "platform/gfx/Canvas.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <limits>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

namespace plat {
namespace {

constexpr Color kWhite = RGB(255, 255, 255);
constexpr Color kBlack = RGB(0, 0, 0);
constexpr Color kRed = RGB(255, 0, 0);
constexpr Color kGreen = RGB(0, 255, 0);
constexpr Color kBlue = RGB(0, 0, 255);

struct PixelCase {
    int x, y;
    Color expected;
};

// Each case gets a trace, so a failure names the pixel that differed.
void ExpectPixels(const ImageCanvas& canvas, std::initializer_list<PixelCase> cases)
{
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "pixel (" << c.x << ", " << c.y << ")");
        EXPECT_EQ(canvas.GetDevicePixel(c.x, c.y), c.expected);
    }
}

// Dark means a channel sum below 384, an average under 128; pure red, green and blue (sum 255) all
// count as dark, so coloured strokes are counted too.
bool IsDark(Color c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128; }

// Scans the whole device; the area is in device pixels and Contains leaves out its right and
// bottom edges.
int CountDark(const ImageCanvas& canvas, const Rect& area, bool inside)
{
    int n = 0;
    const Size s = canvas.DeviceSize();
    for (int y = 0; y < s.cy; ++y)
        for (int x = 0; x < s.cx; ++x)
            if (area.Contains({x, y}) == inside && IsDark(canvas.GetDevicePixel(x, y))) ++n;
    return n;
}

std::filesystem::path TempPath(const std::string& name)
{
    return std::filesystem::path(testing::TempDir()) / name;
}

TEST(Canvas, ColorReferenceLayout)
{
    // The static_asserts pin the 0x00BBGGRR layout and its conversion to and from 0xAARRGGBB at
    // compile time.
    static_assert(RGB(0x12, 0x34, 0x56) == 0x00563412u);
    static_assert(GetRValue(0x00563412u) == 0x12 && GetGValue(0x00563412u) == 0x34 && GetBValue(0x00563412u) == 0x56);
    static_assert(ArgbFromColor(RGB(1, 2, 3)) == 0xFF010203u && ColorFromArgb(0x80010203u) == RGB(1, 2, 3));
}

// Thin lines cover their start pixel and leave out their end pixel, in every direction.
TEST(Canvas, ThinLinesLeaveOutTheEndPixel)
{
    // drawn holds the start pixel and the last one before the end; empty holds the end pixel and a
    // pixel beside the line.
    struct Case {
        const char* name;
        Point from, to;
        PixelCase drawn[2];
        PixelCase empty[2];
    };
    const Case cases[] = {
        {"right", {10, 10}, {20, 10}, {{10, 10, kBlack}, {19, 10, kBlack}}, {{20, 10, kWhite}, {9, 10, kWhite}}},
        {"left", {20, 10}, {10, 10}, {{20, 10, kBlack}, {11, 10, kBlack}}, {{10, 10, kWhite}, {21, 10, kWhite}}},
        {"down", {5, 3}, {5, 13}, {{5, 3, kBlack}, {5, 12, kBlack}}, {{5, 13, kWhite}, {6, 8, kWhite}}},
        {"up", {5, 13}, {5, 3}, {{5, 13, kBlack}, {5, 4, kBlack}}, {{5, 3, kWhite}, {4, 8, kWhite}}},
        {"diagonal", {0, 0}, {10, 10}, {{0, 0, kBlack}, {9, 9, kBlack}}, {{10, 10, kWhite}, {9, 0, kWhite}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageCanvas canvas(30, 30);
        canvas.MoveTo(c.from);
        canvas.LineTo(c.to);
        // The current position moves to the end point even though that pixel is not drawn.
        EXPECT_EQ(canvas.GetCurrentPosition(), c.to);
        ExpectPixels(canvas, {c.drawn[0], c.drawn[1], c.empty[0], c.empty[1]});
    }
}

TEST(Canvas, ThinSlopedLineHasOnePixelPerColumn)
{
    ImageCanvas canvas(40, 20);
    // The first segment rises 10 rows over 30 columns, so columns 0 to 29 in rows 0 to 10 must
    // hold exactly one dark pixel each; the second segment runs down x = 30 and stops before row
    // 18.
    const Point pts[] = {{0, 0}, {30, 10}, {30, 18}};
    canvas.Polyline(pts);
    for (int x = 0; x < 30; ++x) {
        int dark = 0;
        for (int y = 0; y < 11; ++y) dark += IsDark(canvas.GetDevicePixel(x, y));
        EXPECT_EQ(dark, 1) << "column " << x;
    }
    ExpectPixels(canvas, {{30, 10, kBlack}, {30, 17, kBlack}, {30, 18, kWhite}, {31, 11, kWhite}});
}

TEST(Canvas, WidePenCoversItsWidthAndNullPenNothing)
{
    ImageCanvas canvas(40, 40);
    canvas.SelectPen({PenStyle::Solid, 5, kRed});
    canvas.MoveTo(5, 20);
    canvas.LineTo(35, 20);
    // A width of 5 centred on row 20 covers rows 18 to 22 and nothing further.
    ExpectPixels(canvas, {{20, 18, kRed}, {20, 22, kRed}, {20, 17, kWhite}, {20, 23, kWhite}});
    canvas.SelectPen({PenStyle::Null, 0, kBlue});
    canvas.MoveTo(5, 5);
    canvas.LineTo(35, 5);
    ExpectPixels(canvas, {{20, 5, kWhite}});
}

TEST(Canvas, StyledPensLeaveGaps)
{
    for (PenStyle style : {PenStyle::Dash, PenStyle::Dot, PenStyle::DashDot, PenStyle::DashDotDot}) {
        SCOPED_TRACE(int(style));
        ImageCanvas canvas(100, 5);
        canvas.SelectPen({style, 0, kBlack});
        canvas.MoveTo(0, 2);
        canvas.LineTo(100, 2);
        int dark = 0;
        for (int x = 0; x < 60; ++x) dark += IsDark(canvas.GetDevicePixel(x, 2));
        // Over 60 pixels a styled pattern must show both dashes and gaps, hence the bounds of 10
        // and 55.
        EXPECT_GT(dark, 10);
        EXPECT_LT(dark, 55);
        EXPECT_TRUE(IsDark(canvas.GetDevicePixel(0, 2))) << "a pattern starts with a dash";
    }
    // Wider than one unit a styled pen draws solid.
    ImageCanvas canvas(100, 9);
    canvas.SelectPen({PenStyle::Dash, 3, kBlack});
    canvas.MoveTo(5, 4);
    canvas.LineTo(95, 4);
    // ASSERT stops at the first gap, since any gap means the wide pen was not drawn solid.
    for (int x = 10; x < 90; ++x) ASSERT_TRUE(IsDark(canvas.GetDevicePixel(x, 4))) << x;
}

TEST(Canvas, RectangleOutlineInsideInteriorFilled)
{
    ImageCanvas canvas(30, 30);
    canvas.SelectBrush(Brush::SolidColor(kRed));
    canvas.Rectangle(10, 10, 20, 20);
    // The pen outline lies inside the rectangle (rows and columns 10 and 19), the brush fills 11
    // to 18 and the right and bottom edges at 20 stay white.
    ExpectPixels(canvas, {{10, 10, kBlack}, {19, 19, kBlack}, {19, 10, kBlack}, {10, 15, kBlack},
                          {15, 15, kRed}, {11, 11, kRed}, {18, 18, kRed},
                          {20, 20, kWhite}, {20, 15, kWhite}, {15, 20, kWhite}, {9, 9, kWhite}});
    // A hollow brush leaves the interior alone.
    canvas.SelectBrush(Brush::Hollow());
    canvas.Rectangle(0, 0, 30, 30);
    ExpectPixels(canvas, {{0, 0, kBlack}, {29, 29, kBlack}, {15, 15, kRed}, {5, 5, kWhite}});
    // Without a pen the filled area is one pixel smaller on the right and bottom.
    ImageCanvas penless(30, 30);
    penless.SelectPen({PenStyle::Null, 0, kBlack});
    penless.SelectBrush(Brush::SolidColor(kBlue));
    penless.Rectangle(10, 10, 20, 20);
    // With no pen the fill covers 10 to 18 only, so column and row 19 stay white.
    ExpectPixels(penless, {{10, 10, kBlue}, {18, 18, kBlue}, {19, 19, kWhite}, {19, 10, kWhite}});
}

TEST(Canvas, FillFrameAndPixel)
{
    ImageCanvas canvas(30, 30);
    canvas.FillSolidRect(Rect(2, 2, 6, 6), kBlue);
    canvas.FrameRect(Rect(10, 10, 20, 20), Brush::SolidColor(kGreen));
    canvas.SetPixel(25, 25, kRed);
    // FrameRect draws a one-pixel border from 10 to 19 and leaves (11, 11) inside alone.
    ExpectPixels(canvas, {{2, 2, kBlue}, {5, 5, kBlue}, {6, 6, kWhite}, {10, 10, kGreen}, {19, 19, kGreen},
                          {11, 11, kWhite}, {20, 20, kWhite}, {25, 25, kRed}, {24, 25, kWhite}});
}

TEST(Canvas, EllipseCentreFilledCornersEmpty)
{
    ImageCanvas canvas(40, 40);
    canvas.SelectBrush(Brush::SolidColor(kBlue));
    canvas.Ellipse(0, 0, 40, 40);
    // The outline touches the middle of each side of the 40 x 40 box, at 0 and 39, while the
    // corners stay outside.
    ExpectPixels(canvas, {{20, 20, kBlue}, {2, 2, kWhite}, {37, 37, kWhite}, {37, 2, kWhite}, {2, 37, kWhite},
                          {0, 20, kBlack}, {39, 20, kBlack}, {20, 0, kBlack}, {20, 39, kBlack}});
}

TEST(Canvas, RoundRectCornersRounded)
{
    ImageCanvas canvas(40, 40);
    canvas.SelectBrush(Brush::SolidColor(kGreen));
    // Corner ellipses of 16 x 16 keep (0, 0) and (39, 39) off the shape, while edge midpoints get
    // the outline.
    canvas.RoundRect(0, 0, 40, 40, 16, 16);
    ExpectPixels(canvas, {{0, 0, kWhite}, {20, 0, kBlack}, {0, 20, kBlack}, {20, 20, kGreen}, {39, 39, kWhite}});
}

// Counterclockwise on the screen from the start radial to the end radial.
TEST(Canvas, PieFillsOnlyItsSweep)
{
    struct Case {
        const char* name;
        Point start, end;
        bool upperRight, upperLeft, lowerLeft, lowerRight;
    };
    // Screen y grows downward, so going from east (40, 20) to north (20, 0) counterclockwise on
    // screen covers only the upper-right quarter; the reverse covers the other three; one radial
    // for both gives the whole ellipse.
    const Case cases[] = {
        {"east to north", {40, 20}, {20, 0}, true, false, false, false},
        {"north to east", {20, 0}, {40, 20}, false, true, true, true},
        {"west to east", {0, 20}, {40, 20}, false, false, true, true},
        {"same radial", {40, 20}, {40, 20}, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageCanvas canvas(41, 41);
        canvas.SelectBrush(Brush::SolidColor(kRed));
        canvas.SelectPen({PenStyle::Null, 0, kBlack});
        canvas.Pie(0, 0, 41, 41, c.start.x, c.start.y, c.end.x, c.end.y);
        const auto filled = [&](int x, int y) { return canvas.GetDevicePixel(x, y) == kRed; };
        EXPECT_EQ(filled(30, 10), c.upperRight);
        EXPECT_EQ(filled(10, 10), c.upperLeft);
        EXPECT_EQ(filled(10, 30), c.lowerLeft);
        EXPECT_EQ(filled(30, 30), c.lowerRight);
    }
}

TEST(Canvas, ArcAndChordFollowTheirRadials)
{
    ImageCanvas canvas(41, 41);
    // Every dark pixel of the arc must lie in the upper-right box, and there must be enough of
    // them to be a real quarter outline.
    canvas.Arc(0, 0, 41, 41, 40, 20, 20, 0);  // upper-right quarter of the outline
    EXPECT_EQ(CountDark(canvas, Rect(20, 0, 41, 21), true), CountDark(canvas, Rect(0, 0, 41, 41), true));
    EXPECT_GT(CountDark(canvas, Rect(20, 0, 41, 21), true), 20);

    ImageCanvas chord(41, 41);
    chord.SelectBrush(Brush::SolidColor(kBlue));
    chord.Chord(0, 0, 41, 41, 40, 20, 20, 0);
    // The chord runs from (40, 20) to (20, 0), the line y = x - 20; at (33, 7) y is below 13, on
    // the arc's side, while at (25, 15) y is above 5, toward the centre.
    EXPECT_EQ(chord.GetDevicePixel(33, 7), kBlue);   // between arc and chord
    EXPECT_EQ(chord.GetDevicePixel(25, 15), kWhite); // beyond the chord
}

TEST(Canvas, PolygonFillModes)
{
    // A pentagram: its centre is outside with alternate filling, inside with winding.
    const Point star[] = {{50, 5}, {78, 90}, {5, 35}, {95, 35}, {22, 90}};
    // With alternate filling the centre pentagon is crossed twice and stays white; with winding it
    // is filled.
    for (const auto& [mode, centre] : {std::pair{FillMode::Alternate, kWhite}, std::pair{FillMode::Winding, kRed}}) {
        ImageCanvas canvas(100, 100);
        canvas.SelectBrush(Brush::SolidColor(kRed));
        canvas.SetPolyFillMode(mode);
        canvas.Polygon(star);
        EXPECT_EQ(canvas.GetDevicePixel(50, 50), centre);
        EXPECT_EQ(canvas.GetDevicePixel(50, 20), kRed);
        EXPECT_EQ(canvas.GetDevicePixel(5, 90), kWhite);
    }
}

TEST(Canvas, HatchedBrushLeavesBackgroundBetweenLines)
{
    ImageCanvas canvas(32, 32);
    canvas.SetBkMode(BkMode::Transparent);
    // Horizontal hatch lines in 32 rows give 4 blue rows, one in every 8; with a transparent
    // background the rows between keep their white.
    canvas.FillRect(Rect(0, 0, 32, 32), Brush::Hatch(HatchStyle::Horizontal, kBlue));
    int blueRows = 0;
    for (int y = 0; y < 32; ++y) blueRows += canvas.GetDevicePixel(16, y) == kBlue;
    EXPECT_EQ(blueRows, 4);
    canvas.SetBkMode(BkMode::Opaque);
    canvas.SetBkColor(kGreen);
    canvas.FillRect(Rect(0, 0, 32, 32), Brush::Hatch(HatchStyle::Cross, kBlue));
    // In opaque mode the gaps take the background colour: (0, 0) is between lines and (7, 0) lies
    // on one.
    EXPECT_EQ(canvas.GetDevicePixel(0, 0), kGreen);
    EXPECT_EQ(canvas.GetDevicePixel(7, 0), kBlue);
}

TEST(Canvas, ClippingStopsDrawingAndStateRestores)
{
    ImageCanvas canvas(100, 100);
    const int level = canvas.SaveState();
    canvas.IntersectClipRect(Rect(0, 0, 50, 50));
    canvas.IntersectClipRect(Rect(10, 10, 80, 80));
    // Clip rectangles combine by intersection: (0, 0, 50, 50) and (10, 10, 80, 80) leave (10, 10,
    // 50, 50).
    EXPECT_EQ(canvas.GetClipBox(), Rect(10, 10, 50, 50));
    canvas.SelectPen({PenStyle::Solid, 1, kBlue});
    canvas.FillSolidRect(Rect(0, 0, 100, 100), kRed);
    ExpectPixels(canvas, {{10, 10, kRed}, {49, 49, kRed}, {50, 50, kWhite}, {9, 9, kWhite}, {60, 20, kWhite}});
    canvas.SaveState();
    canvas.SetScaleMapping(10, 10, 2, 2);
    canvas.SelectFont(Font{"Serif", -30});
    // Under origin 10 and scale 2 the device clip 10 to 50 becomes (10 - 10) / 2 = 0 to (50 - 10)
    // / 2 = 20 in logical units.
    EXPECT_EQ(canvas.GetClipBox(), Rect(0, 0, 20, 20)) << "the clip box in logical units";
    // Restoring to the first level also drops the nested save and brings back default pen, font,
    // mapping and the full clip.
    EXPECT_TRUE(canvas.RestoreState(level));
    EXPECT_EQ(canvas.GetPen(), Pen{});
    EXPECT_EQ(canvas.GetFont(), Font{});
    EXPECT_EQ(canvas.GetMapping(), Mapping{});
    EXPECT_FALSE(canvas.RestoreState(level)) << "that level is gone";
    canvas.FillSolidRect(Rect(0, 0, 100, 100), kGreen);
    ExpectPixels(canvas, {{60, 20, kGreen}, {99, 99, kGreen}});
}

// Inverting twice gives the picture back; only the pixels inside change.
TEST(Canvas, InvertRectFlipsEveryChannelInside)
{
    ImageCanvas canvas(20, 20);
    canvas.FillSolidRect(Rect(0, 0, 20, 20), RGB(10, 200, 60));
    canvas.InvertRect(Rect(2, 2, 9, 9));
    // Inverting gives 255 minus each channel: (10, 200, 60) becomes (245, 55, 195); (9, 9) is
    // outside because right and bottom are exclusive.
    ExpectPixels(canvas, {{2, 2, RGB(245, 55, 195)}, {8, 8, RGB(245, 55, 195)}, {9, 9, RGB(10, 200, 60)},
                          {1, 5, RGB(10, 200, 60)}});
    canvas.InvertRect(Rect(2, 2, 9, 9));
    ExpectPixels(canvas, {{5, 5, RGB(10, 200, 60)}});
}

TEST(Canvas, MappingPutsLogicalUnitsWhereAsked)
{
    ImageCanvas canvas(100, 100);
    canvas.SetScaleMapping(50, 50, 1, -1);  // origin in the middle, y up
    canvas.SetPixel(0, 10, kRed);
    canvas.SetPixel(0, 0, kBlue);
    // With origin (50, 50) and y scale -1, logical (0, 10) lands at device (50, 50 - 10) = (50,
    // 40).
    ExpectPixels(canvas, {{50, 40, kRed}, {50, 50, kBlue}, {50, 60, kWhite}});
    EXPECT_EQ(canvas.GetPixel(0, 10), kRed);
    EXPECT_LT(canvas.LPtoDP(Point{0, 10}).y, canvas.LPtoDP(Point{0, 0}).y);

    // Anisotropic form: device = (logical - windowOrg) * viewportExt / windowExt + viewportOrg.
    canvas.SetWindowOrg(0, 0);
    canvas.SetWindowExt(100, 100);
    canvas.SetViewportExt(200, -200);
    canvas.SetViewportOrg(100, 100);
    // x: (10 - 0) * 200 / 100 + 100 = 120; y: (10 - 0) * -200 / 100 + 100 = 80.
    EXPECT_EQ(canvas.LPtoDP(Point{10, 10}), (Point{120, 80}));
    EXPECT_EQ(canvas.DPtoLP(Point{120, 80}), (Point{10, 10}));
    // The mapped rectangle comes back normalized: its corners map to (100, 100) and (120, 80), so
    // top and bottom swap.
    EXPECT_EQ(canvas.LPtoDP(Rect(0, 0, 10, 10)), Rect(100, 80, 120, 100));

    // Zoom: a rectangle of 10 units at scale 2 covers 20 pixels.
    ImageCanvas zoomed(60, 60);
    zoomed.SetScaleMapping(0, 0, 2, 2);
    zoomed.FillSolidRect(Rect(5, 5, 15, 15), kRed);
    // Logical 5 to 15 at scale 2 is device 10 to 30, so 29 is red and 30 is white.
    ExpectPixels(zoomed, {{10, 10, kRed}, {29, 29, kRed}, {30, 30, kWhite}, {9, 9, kWhite}});
}

TEST(Canvas, MappingFarPastTheIntRangeStopsAtItsEnds)
{
    ImageCanvas canvas(10, 10);
    canvas.SetScaleMapping(0, 0, 1e12, -1e12);
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    // 1000 times 1e12 is far past int, so x is held at INT_MAX and y, scaled by -1e12, at INT_MIN.
    EXPECT_EQ(canvas.LPtoDP(Point{1000, 1000}), (Point{kMax, kMin}));
    EXPECT_EQ(canvas.LPtoDP(Point{-1000, -1000}), (Point{kMin, kMax}));
    EXPECT_EQ(canvas.LPtoDP(Point{0, 0}), (Point{0, 0}));
    canvas.SetPixel(1000, 1000, kRed);  // far off the image: nothing drawn
    ExpectPixels(canvas, {{0, 0, kWhite}, {9, 9, kWhite}});
}

// End points far off the image (a metafile's mapping can put them at the end
// of the int range) cost nothing; the part that shows is drawn as ever.
TEST(Canvas, ThinLinesFromFarOffTheImage)
{
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    ImageCanvas across(30, 30), diagonal(30, 30);
    // Lines spanning the whole int range must still draw the visible pixels.
    across.MoveTo(kMin, 5);
    across.LineTo(kMax, 5);
    diagonal.MoveTo(-1000000, -1000000);
    diagonal.LineTo(1000010, 1000010);
    for (int x = 0; x < 30; ++x) {
        SCOPED_TRACE(x);
        ExpectPixels(across, {{x, 5, kBlack}, {x, 4, kWhite}});
        ExpectPixels(diagonal, {{x, x, kBlack}, {x, (x + 15) % 30, kWhite}});
    }
    ImageCanvas sloped(30, 30);
    sloped.MoveTo(-3000, -1000);
    sloped.LineTo(kMax, kMax / 3);
    // The line falls about one row per three columns; from column 3 onward each column of the
    // image must hold exactly one dark pixel.
    for (int x = 3; x < 30; ++x) {
        int dark = 0;
        for (int y = 0; y < 30; ++y) dark += IsDark(sloped.GetDevicePixel(x, y));
        EXPECT_EQ(dark, 1) << "column " << x;
    }
    // The dash pattern counts the steps off the image.
    ImageCanvas whole(1100, 5), part(100, 5);
    for (ImageCanvas* c : {&whole, &part}) c->SelectPen({PenStyle::DashDot, 0, kBlack});
    whole.MoveTo(0, 2);
    whole.LineTo(1100, 2);
    part.MoveTo(-1000, 2);
    part.LineTo(100, 2);
    // The part canvas starts 1000 pixels off the image, so its pixels must match the whole canvas
    // 1000 pixels in.
    for (int x = 0; x < 100; ++x) ASSERT_EQ(part.GetDevicePixel(x, 2), whole.GetDevicePixel(1000 + x, 2)) << x;
}

TEST(Canvas, DrawImageScalesNearestNeighbour)
{
    Image image(2, 2);
    image.SetPixel(0, 0, ArgbFromColor(kRed));
    image.SetPixel(1, 0, ArgbFromColor(kGreen));
    image.SetPixel(0, 1, ArgbFromColor(kBlue));
    image.SetPixel(1, 1, ArgbFromColor(kBlack));
    ImageCanvas canvas(40, 40);
    const ImageDrawOptions nearest{ImageFilter::Nearest, {}};
    // Nearest filtering scales each source pixel of the 2 x 2 image to a 10 x 10 block at (10,
    // 10).
    canvas.DrawImage(image, Rect(10, 10, 30, 30), nearest);
    ExpectPixels(canvas, {{10, 10, kRed}, {19, 19, kRed}, {20, 19, kGreen}, {29, 10, kGreen}, {10, 29, kBlue},
                          {19, 20, kBlue}, {29, 29, kBlack}, {30, 30, kWhite}, {9, 9, kWhite}});
    // A source part, a reversed destination (mirror) and a colour key.
    ImageCanvas part(40, 40);
    // The destination's left edge exceeds its right, mirroring the top source row: green lands
    // left at (2, 5), red right at (17, 5), and rows from 10 down stay white.
    part.DrawImage(image, Rect(20, 0, 0, 10), Rect(0, 0, 2, 1), nearest);
    ExpectPixels(part, {{2, 5, kGreen}, {17, 5, kRed}, {5, 15, kWhite}});
    ImageCanvas keyed(40, 40);
    keyed.DrawImage(image, Rect(0, 0, 20, 20), ImageDrawOptions{ImageFilter::Nearest, kRed});
    // With red as the key, the red quarter draws nothing and stays white.
    ExpectPixels(keyed, {{2, 2, kWhite}, {15, 2, kGreen}});
}

TEST(Canvas, DrawImageSmoothBlendsNeighbours)
{
    Image image(2, 1);
    image.SetPixel(0, 0, ArgbFromColor(kBlack));
    image.SetPixel(1, 0, ArgbFromColor(kWhite));
    ImageCanvas canvas(40, 4);
    // Default options are expected to blend, so the middle is grey while the far ends stay near
    // black and white.
    canvas.DrawImage(image, Rect(0, 0, 40, 4));
    const int middle = GetRValue(canvas.GetDevicePixel(20, 2));
    EXPECT_GT(middle, 40);
    EXPECT_LT(middle, 215);
    EXPECT_LT(GetRValue(canvas.GetDevicePixel(1, 2)), 40);
    EXPECT_GT(GetRValue(canvas.GetDevicePixel(38, 2)), 215);
}

TEST(Canvas, ImageWithAlphaBlends)
{
    Image half(1, 1, 0x80FF0000u);  // red at half alpha
    ImageCanvas canvas(4, 4);
    canvas.DrawImage(half, Rect(0, 0, 4, 4), ImageDrawOptions{ImageFilter::Nearest, {}});
    const Color c = canvas.GetDevicePixel(1, 1);
    EXPECT_EQ(GetRValue(c), 255);
    // Red at alpha 0x80 over white leaves red at 255 and green near 255 * (1 - 128 / 255), about
    // 127.
    EXPECT_NEAR(GetGValue(c), 127, 2);
    ImageCanvas transparent(2, 2, true);
    EXPECT_EQ(transparent.ToImage().GetPixel(0, 0), 0u);
    transparent.SetPixel(0, 0, kBlue);
    // A canvas created with the third argument true starts fully transparent; a drawn pixel comes
    // out opaque in 0xAARRGGBB order.
    EXPECT_EQ(transparent.ToImage().GetPixel(0, 0), 0xFF0000FFu);
}

// ---- text ----------------------------------------------------------------------------

TEST(Canvas, TextOutDrawsInsideItsExtentOnly)
{
    ImageCanvas canvas(200, 60);
    canvas.SetBkMode(BkMode::Transparent);
    canvas.SelectFont(Font{"DejaVu Sans", -20});
    const Size extent = canvas.GetTextExtent("Hello");
    EXPECT_GT(extent.cx, 30);
    EXPECT_GE(extent.cy, 20);
    canvas.TextOut(10, 10, "Hello");
    Rect box(Point{10, 10}, extent);
    EXPECT_GT(CountDark(canvas, box, true), 30);
    // The extent box grown by one pixel gives room for antialiasing; nothing may be darker outside
    // it.
    box.Inflate(1, 1);
    EXPECT_EQ(CountDark(canvas, box, false), 0);
}

TEST(Canvas, TextDrawnUnderACallersScaleLeavesMeasuringAlone)
{
    ImageCanvas canvas(200, 60);
    canvas.SetBkMode(BkMode::Transparent);
    canvas.SelectFont(Font{"DejaVu Sans", -20});
    const Size plain = canvas.GetTextExtent("Hello");
    const int level = canvas.SaveState();
    // The cairo context is scaled directly inside a saved state, and measuring after the restore
    // must ignore that scale.
    cairo_scale(canvas.Cairo(), 3.0, 1.0);
    canvas.TextOut(0, 10, "M");
    canvas.RestoreState(level);
    EXPECT_EQ(canvas.GetTextExtent("Hello"), plain);
}

TEST(Canvas, TextAlignmentMovesTheReferencePoint)
{
    struct Case {
        const char* name;
        unsigned align;
        Rect box;  // where the text must lie, around reference point (100, 40)
    };
    ImageCanvas probe(10, 10);
    probe.SelectFont(Font{"DejaVu Sans", -16});
    const Size e = probe.GetTextExtent("Align");
    const int ascent = probe.GetTextMetrics().ascent;
    // Boxes around the reference point (100, 40); centred text gets a pixel of slack on each side,
    // and baseline text starts ascent above the point.
    const Case cases[] = {
        {"left top", TA_LEFT | TA_TOP, Rect(100, 40, 100 + e.cx, 40 + e.cy)},
        {"right bottom", TA_RIGHT | TA_BOTTOM, Rect(100 - e.cx, 40 - e.cy, 100, 40)},
        {"centre baseline", TA_CENTER | TA_BASELINE,
         Rect(100 - e.cx / 2 - 1, 40 - ascent, 100 + e.cx / 2 + 1, 40 - ascent + e.cy)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageCanvas canvas(200, 80);
        canvas.SetBkMode(BkMode::Transparent);
        canvas.SelectFont(Font{"DejaVu Sans", -16});
        canvas.SetTextAlign(c.align);
        canvas.TextOut(100, 40, "Align");
        Rect box = c.box;
        EXPECT_GT(CountDark(canvas, box, true), 20);
        box.Inflate(1, 1);
        EXPECT_EQ(CountDark(canvas, box, false), 0);
    }
}

TEST(Canvas, OpaqueTextFillsItsCell)
{
    ImageCanvas canvas(100, 40);
    canvas.SetBkColor(kGreen);
    canvas.TextOut(5, 5, "Ab");
    // The default opaque background fills the text cell from its top-left corner at (5, 5) in the
    // background colour.
    EXPECT_EQ(canvas.GetDevicePixel(5, 5), kGreen);
    EXPECT_EQ(canvas.GetDevicePixel(4, 4), kWhite);
}

TEST(Canvas, FontHeightSignsAndFallback)
{
    ImageCanvas canvas(10, 10);
    canvas.SelectFont(Font{"DejaVu Sans", 20});
    // A positive height sets the cell height; a negative one the character height, which makes the
    // cell taller.
    EXPECT_NEAR(canvas.GetTextMetrics().height, 20, 1) << "positive: cell height";
    canvas.SelectFont(Font{"DejaVu Sans", -20});
    EXPECT_GT(canvas.GetTextMetrics().height, 21) << "negative: character height";
    const Size dejavu = canvas.GetTextExtent("Fallback text");
    canvas.SelectFont(Font{"No Such Face Anywhere", -20});
    // An unknown face must measure the same as the DejaVu Sans text.
    EXPECT_EQ(canvas.GetTextExtent("Fallback text"), dejavu);
    Font bold{"DejaVu Sans", -20};
    bold.weight = FW_BOLD;
    canvas.SelectFont(bold);
    EXPECT_GT(canvas.GetTextExtent("Fallback text").cx, dejavu.cx);
    // Zoomed, the same font is bigger in pixels but the same in logical units.
    ImageCanvas zoomed(10, 10);
    zoomed.SetScaleMapping(0, 0, 2, 2);
    zoomed.SelectFont(Font{"DejaVu Sans", -20});
    // Measured in logical units, the zoomed text stays within 2 of the unzoomed width.
    EXPECT_NEAR(zoomed.GetTextExtent("Fallback text").cx, dejavu.cx, 2);
}

TEST(Canvas, DrawTextFormatsAndClipsToTheRectangle)
{
    const Rect rect(20, 20, 180, 60);
    ImageCanvas canvas(200, 80);
    canvas.SetBkMode(BkMode::Transparent);
    canvas.SelectFont(Font{"DejaVu Sans", -14});
    const int reach = canvas.DrawText("Centred", rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // With vertical centring the return is the offset from the rectangle's top to the text's
    // bottom: a 40-unit rectangle and a 17-pixel line give (40 + 17) / 2 = 28.
    EXPECT_NEAR(reach, (rect.Height() + canvas.GetTextExtent("Centred").cy) / 2, 1);
    const int left = CountDark(canvas, Rect(20, 20, 100, 60), true);
    const int right = CountDark(canvas, Rect(100, 20, 180, 60), true);
    EXPECT_GT(left, 10);
    EXPECT_NEAR(left, right, (left + right) / 4);
    EXPECT_EQ(CountDark(canvas, rect, false), 0);

    ImageCanvas clipped(200, 80);
    clipped.SetBkMode(BkMode::Transparent);
    clipped.SelectFont(Font{"DejaVu Sans", -30});
    const Rect small(10, 10, 60, 30);
    clipped.DrawText("A long line that does not fit", small, DT_LEFT | DT_SINGLELINE);
    EXPECT_GT(CountDark(clipped, small, true), 10);
    EXPECT_EQ(CountDark(clipped, small, false), 0);
    clipped.DrawText("A long line that does not fit", small, DT_LEFT | DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(CountDark(clipped, small, false), 10);
}

TEST(Canvas, DrawTextCalcRectWrapAndEllipsis)
{
    ImageCanvas canvas(300, 200);
    canvas.SelectFont(Font{"DejaVu Sans", -14});
    const Size one = canvas.GetTextExtent("word");
    Rect calc(10, 10, 300, 10);
    // DT_CALCRECT on a zero-height rectangle sets its size to the text's and draws nothing.
    const int h = canvas.DrawText("word", calc, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(h, one.cy);
    EXPECT_NEAR(calc.Width(), one.cx, 1);
    EXPECT_EQ(canvas.GetDevicePixel(12, 12), kWhite) << "nothing drawn";

    Rect wrapped(0, 0, one.cx * 3, 0);
    canvas.DrawText("word word word word word word", wrapped, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_GE(wrapped.Height(), 2 * one.cy);
    EXPECT_LE(wrapped.Width(), one.cx * 3);

    Rect multi(0, 0, 300, 0);
    canvas.DrawText("one\ntwo\nthree", multi, DT_CALCRECT);
    EXPECT_EQ(multi.Height(), 3 * one.cy);

    ImageCanvas ellipsis(300, 40);
    ellipsis.SetBkMode(BkMode::Transparent);
    ellipsis.SelectFont(Font{"DejaVu Sans", -14});
    const Rect narrow(0, 0, 80, 30);
    ellipsis.DrawText("A rather long caption here", narrow, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
    EXPECT_EQ(CountDark(ellipsis, narrow, false), 0) << "shortened to fit, not spilled";

    // "&&" shows one ampersand; "&F" underlines F and is as wide as "F".
    Rect a(0, 0, 300, 0), b(0, 0, 300, 0);
    // A single & underlines the next letter without adding width; DT_NOPREFIX prints it, making
    // the text wider.
    canvas.DrawText("&File", a, DT_CALCRECT | DT_SINGLELINE);
    canvas.DrawText("File", b, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(a.Width(), b.Width());
    Rect c(0, 0, 300, 0);
    canvas.DrawText("&File", c, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_GT(c.Width(), b.Width());
}

TEST(Canvas, RotatedTextRisesFromItsReferencePoint)
{
    ImageCanvas canvas(100, 200);
    canvas.SetBkMode(BkMode::Transparent);
    Font font{"DejaVu Sans", -16};
    // Escapement is in tenths of a degree, so 900 turns the text 90 degrees, rising from the
    // reference point.
    font.escapement = 900;  // reads bottom to top
    canvas.SelectFont(font);
    canvas.TextOut(40, 150, "Vertical");
    EXPECT_GT(CountDark(canvas, Rect(40, 50, 60, 151), true), 20);
    EXPECT_EQ(CountDark(canvas, Rect(0, 151, 100, 200), true), 0);
}

// ---- targets ---------------------------------------------------------------------------

TEST(Canvas, BorrowedContextIsLeftAsItWas)
{
    // The borrowed context carries a translation of 5 and a line width of 7; both must still hold,
    // and drawing must start at the translated origin.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 20, 20);
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, 5, 5);  // the window layer's own offset
    cairo_set_line_width(cr, 7);
    {
        Canvas canvas(cr, 15, 15);
        canvas.SelectPen({PenStyle::Solid, 3, kRed});
        canvas.FillSolidRect(Rect(0, 0, 2, 2), kWhite);
    }
    EXPECT_EQ(cairo_get_line_width(cr), 7);
    cairo_surface_flush(surface);
    const auto* data = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface));
    // Stride is in bytes; dividing by 4 indexes uint32_t pixels.
    const int stride = cairo_image_surface_get_stride(surface) / 4;
    EXPECT_EQ(data[5 * stride + 5] & 0xFFFFFF, 0xFFFFFFu) << "drawn at the context's origin";
    EXPECT_EQ(data[0] & 0xFFFFFF, 0u);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Canvas, PdfWithTwoPages)
{
    const auto path = TempPath("two-pages.pdf");
    std::filesystem::remove(path);
    {
        PdfCanvas pdf(path, 595, 842);
        ASSERT_TRUE(pdf.IsOk());
        pdf.Rectangle(50, 50, 200, 100);
        pdf.TextOut(60, 60, "Page one");
        pdf.NewPage();
        pdf.Ellipse(50, 50, 200, 200);
        EXPECT_EQ(pdf.PageCount(), 2);
        std::string error;
        ASSERT_TRUE(pdf.Finish(&error)) << error;
    }
    const std::string text = ReadText(path);
    ASSERT_EQ(text.rfind("%PDF", 0), 0u);
    // "[^s]" keeps "/Pages" out of the count, so only page objects are counted.
    const std::regex page("/Type\\s*/Page[^s]");
    EXPECT_EQ(std::distance(std::sregex_iterator(text.begin(), text.end(), page), std::sregex_iterator()), 2);
}

TEST(Canvas, UnfinishedOrUnwritablePdfLeavesNoFile)
{
    const auto path = TempPath("unfinished.pdf");
    std::filesystem::remove(path);
    {
        PdfCanvas pdf(path, 100, 100);
        pdf.Rectangle(0, 0, 10, 10);
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path()))
        EXPECT_EQ(entry.path().string().find("unfinished.pdf"), std::string::npos) << "temporary file left";

    // A path in a missing folder makes the canvas fail at once, and Finish then reports the error.
    PdfCanvas bad(TempPath("no-such-folder") / "x.pdf", 100, 100);
    EXPECT_FALSE(bad.IsOk());
    std::string error;
    EXPECT_FALSE(bad.Finish(&error));
    EXPECT_FALSE(error.empty());
}

// A drawing like the program's: a rung in logical units, y up, zoomed.
TEST(Canvas, SampleDrawingSavesAsPng)
{
    ImageCanvas canvas(320, 200);
    canvas.FillSolidRect(Rect(0, 0, 320, 200), RGB(240, 240, 232));
    canvas.SaveState();
    // Origin (160, 100) and scale 1.5 with y up: the rung line from x = -100 to -30 covers device
    // x 10 to 115 on row 100, which makes (40, 100) dark.
    canvas.SetScaleMapping(160, 100, 1.5, -1.5);  // origin at the centre, y up
    canvas.SelectPen({PenStyle::Solid, 2, RGB(0, 0, 128)});
    canvas.MoveTo(-100, 0);
    canvas.LineTo(-30, 0);
    canvas.MoveTo(30, 0);
    canvas.LineTo(100, 0);
    canvas.SelectBrush(Brush::Hollow());
    canvas.Ellipse(-10, 10, 10, -10);
    canvas.SelectPen({PenStyle::Solid, 0, kBlack});
    canvas.MoveTo(-30, 15);
    canvas.LineTo(-30, -15);
    canvas.MoveTo(-20, 15);
    canvas.LineTo(-20, -15);
    canvas.SelectBrush(Brush::SolidColor(RGB(255, 200, 0)));
    canvas.Pie(60, 50, 100, 10, 100, 30, 80, 50);
    canvas.SelectPen({PenStyle::Dot, 0, RGB(128, 0, 0)});
    canvas.SelectBrush(Brush::Hatch(HatchStyle::DiagCross, RGB(0, 128, 0)));
    canvas.SetBkMode(BkMode::Transparent);
    canvas.RoundRect(-100, -30, -40, -60, 10, 10);
    canvas.SelectFont(Font{"DejaVu Sans", -10});
    canvas.SetTextAlign(TA_CENTER | TA_BASELINE);
    canvas.TextOut(-25, 20, "X001");
    canvas.SelectPen({PenStyle::DashDot, 0, RGB(128, 0, 128)});
    canvas.MoveTo(-100, 60);
    canvas.LineTo(-20, 40);
    canvas.SelectPen({PenStyle::Solid, 0, kBlack});
    canvas.SelectBrush(Brush::SolidColor(RGB(120, 180, 255)));
    const Point triangle[] = {{20, -30}, {60, -60}, {70, -25}};
    canvas.Polygon(triangle);
    canvas.RestoreState();
    canvas.SelectFont(Font{"DejaVu Sans", -12, FW_BOLD});
    canvas.SetBkMode(BkMode::Transparent);
    canvas.DrawText("Rung 1: start motor", Rect(0, 170, 320, 200), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EXPECT_TRUE(IsDark(canvas.GetDevicePixel(40, 100)));
    EXPECT_TRUE(canvas.IsOk());
    // GFX_SAMPLE_PNG, when set, chooses where the sample is written, so it can be kept and viewed.
    const char* out = std::getenv("GFX_SAMPLE_PNG");
    const auto path = out ? std::filesystem::path(out) : TempPath("sample.png");
    std::string error;
    ASSERT_TRUE(canvas.SavePng(path, &error)) << error;
    Image back;
    ASSERT_TRUE(back.LoadPng(path, &error)) << error;
    // Every pixel is opaque, and at alpha 255 premultiplying and un-premultiplying both give c
    // back, so the loaded image must equal the canvas exactly.
    EXPECT_EQ(back, canvas.ToImage());
}

}  // namespace
}  // namespace plat
