// The basic shapes and the drawing primitives, checked by the pixels they
// paint and by their geometry rules.

#include <functional>

#include "platform/base/File.h"
#include "platform/gfx/Canvas.h"
#include "screens/model/BasicShapes.h"
#include "screens/model/ShapeDrawing.h"
#include "screens/model/tests/ScreenModelTestFixture.h"

namespace {

// RunsAlongRow counts any pixel other than this one as painted, so every test relies on a fresh
// canvas being white.
constexpr plat::Color kWhite = 0xFFFFFF;

// Builds canvases for the shape tests, plus a scan that turns one row into the lengths of its
// painted runs.
class BasicShapesTest : public ScreenModelTest {
protected:
    /// A 200 x 200 image with logical y up: logical (x, y) is pixel (x, 199 - y).
    static std::unique_ptr<plat::ImageCanvas> MakeCanvas()
    {
        auto dc = std::make_unique<plat::ImageCanvas>(200, 200);
        dc->SetScaleMapping(0, 199, 1, -1);
        return dc;
    }
    /// The lengths of the painted runs along the logical row y from x0 to x1.
    static std::vector<int> RunsAlongRow(const plat::ImageCanvas& dc, int y, int x0, int x1)
    {
        // For example, painted pixels at x 3, 4, 5 and 9 give the runs {3, 1}.
        std::vector<int> runs;
        int run = 0;
        for (int x = x0; x <= x1; ++x) {
            if (dc.GetPixel(x, y) != kWhite) {
                ++run;
            } else if (run > 0) {
                runs.push_back(run);
                run = 0;
            }
        }
        // A run still open at x1 is closed here; without this step, a stroke painted up to the
        // edge would be lost.
        if (run > 0)
            runs.push_back(run);
        return runs;
    }
};

TEST_F(BasicShapesTest, UserRectangleIsFilledRedBlueAndOutlinedBlack)
{
    // Rectangles here are given as (left, top, right, bottom), with top above bottom in the
    // logical y-up space.
    CDrawRect rect(plat::Rect(10, 60, 60, 10));
    EXPECT_EQ(rect.m_nKind, SCREEN_KIND_RECTANGLE);
    auto dc = MakeCanvas();
    rect.Draw(*dc);
    // The default fill is 0x3000F0 and the outline is black; x 65 lies outside the 10..60
    // rectangle.
    EXPECT_EQ(dc->GetPixel(30, 30), 0x3000F0u);
    EXPECT_EQ(dc->GetPixel(10, 30), 0u) << "left outline";
    EXPECT_EQ(dc->GetPixel(30, 60), 0u) << "top outline";
    EXPECT_EQ(dc->GetPixel(65, 30), kWhite);

    // Clearing the fill flag leaves the inside white but keeps the outline.
    rect.m_bFilled = 0;
    auto hollow = MakeCanvas();
    rect.Draw(*hollow);
    EXPECT_EQ(hollow->GetPixel(30, 30), kWhite);
    EXPECT_EQ(hollow->GetPixel(10, 30), 0u);
}

TEST_F(BasicShapesTest, CircleInAWideRectangleIsCentredWithHalfTheHeight)
{
    // The 100 x 40 rectangle gives a radius of 20 around its centre (50, 30), so the circle spans
    // y 10 to 50: y 48 is painted and y 53 is not.
    CDrawCircle circle(plat::Rect(0, 50, 100, 10));
    EXPECT_EQ(circle.m_nKind, SCREEN_KIND_CIRCLE);
    EXPECT_EQ(circle.m_crFill, 0x3000F0u);
    auto dc = MakeCanvas();
    circle.Draw(*dc);
    EXPECT_EQ(dc->GetPixel(50, 30), 0x3000F0u);
    // Radius 20 around (50, 30): nothing beyond x 30..70 on the centre row.
    const std::vector<int> runs = RunsAlongRow(*dc, 30, 0, 100);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_NEAR(runs[0], 40, 2);
    EXPECT_EQ(dc->GetPixel(27, 30), kWhite);
    EXPECT_EQ(dc->GetPixel(73, 30), kWhite);
    EXPECT_NE(dc->GetPixel(50, 48), kWhite);
    EXPECT_EQ(dc->GetPixel(50, 53), kWhite);
}

TEST_F(BasicShapesTest, CircleHandlesAreTheFourCorners)
{
    CDrawCircle circle(plat::Rect(0, 50, 100, 10));
    // Handles run from 1 at the top left round to 4 at the bottom left, placed at the rectangle's
    // corners rather than on the circle.
    EXPECT_EQ(circle.GetHandleCount(), 4);
    EXPECT_EQ(circle.GetHandle(1), plat::Point(0, 50));
    EXPECT_EQ(circle.GetHandle(2), plat::Point(100, 50));
    EXPECT_EQ(circle.GetHandle(3), plat::Point(100, 10));
    EXPECT_EQ(circle.GetHandle(4), plat::Point(0, 10));
}

TEST_F(BasicShapesTest, ArchiveLoadedCircleKeepsItsKind)
{
    // Created by class name as archive loading does; a kind of 0 would keep
    // the circle out of the screen file.
    const CDrawCircle any;
    const CDrawObjRuntimeClass* runtimeClass = FindDrawObjClass("CDrawCircle");
    ASSERT_NE(runtimeClass, nullptr);
    EXPECT_EQ(runtimeClass->create()->m_nKind, SCREEN_KIND_CIRCLE);
    EXPECT_EQ(FindDrawObjClass("CDrawLine")->create()->m_nKind, SCREEN_KIND_LINE);
}

TEST_F(BasicShapesTest, StoredSizesAndCopies)
{
    CDrawRect rect(plat::Rect(1, 2, 3, 4));
    rect.m_bFilled = 0;
    rect.m_crLine = 0x123456;
    rect.m_nObjectId = 7;
    EXPECT_EQ(rect.GetStoredSize(), 14u);
    EXPECT_EQ(CDrawCircle().GetStoredSize(), 12u);
    EXPECT_EQ(CDrawLine().GetStoredSize(), 13u);
    // CopyTo with no target returns a new object of the same type; with a target, it fills that
    // object and returns null.
    const auto copy = rect.CopyTo(nullptr, false);
    auto* copied = dynamic_cast<CDrawRect*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->m_bFilled, 0);
    EXPECT_EQ(copied->m_crLine, 0x123456u);
    EXPECT_EQ(copied->m_nObjectId, 7);

    CDrawLine line(plat::Rect(0, 0, 10, 10));
    line.m_bHorzVert = 1;
    line.m_nLineStyle = 4;
    CDrawLine target;
    EXPECT_EQ(line.CopyTo(&target, false), nullptr);
    EXPECT_EQ(target.m_nLineStyle, 4);
    EXPECT_EQ(target.m_bHorzVert, 0) << "the horizontal/vertical flag is not copied";
    // Clone keeps the dynamic type of the object it copies.
    EXPECT_EQ(dynamic_cast<CDrawCircle*>(CDrawCircle(plat::Rect(0, 9, 9, 0)).Clone(nullptr).get()) != nullptr, true);
}

TEST_F(BasicShapesTest, LineStylesDrawSolidDashedDottedAndPatterned)
{
    struct Case {
        int32_t style;
        int minRuns, maxRuns;  // painted runs along 0..150
        int width;
    };
    // Style 2 is dashed and 3 dotted, although their report names say otherwise.
    const Case cases[] = {{1, 1, 1, 1}, {2, 4, 40, 1}, {3, 20, 80, 1}, {4, 1, 1, 2}, {5, 5, 6, 2}, {6, 14, 16, 2}};
    std::vector<int> longestRun;
    // Style 4 is solid and two pixels wide. Style 5 repeats 20 on and 9 off, which fits about 150
    // / 29 = 5.2 periods, hence 5 or 6 runs. Style 6 repeats 5 on and 5 off, which gives 150 / 10
    // = 15 runs, give or take one.
    for (const Case& c : cases) {
        CDrawLine line(plat::Rect(0, 100, 150, 100));
        line.m_nLineStyle = c.style;
        auto dc = MakeCanvas();
        line.Draw(*dc);
        const std::vector<int> runs = RunsAlongRow(*dc, 100, 0, 150);
        EXPECT_GE(int(runs.size()), c.minRuns) << "style " << c.style;
        EXPECT_LE(int(runs.size()), c.maxRuns) << "style " << c.style;
        int painted = 0;  // the thickest column
        for (int x = 0; x <= 150; ++x) {
            int column = 0;
            // Thickness is measured over the nine rows from 96 to 104 around the line.
            for (int y = 96; y <= 104; ++y)
                column += dc->GetPixel(x, y) != kWhite ? 1 : 0;
            painted = std::max(painted, column);
        }
        EXPECT_EQ(painted, c.width) << "style " << c.style;
        longestRun.push_back(runs.empty() ? 0 : *std::max_element(runs.begin(), runs.end()));
    }
    EXPECT_GT(longestRun[1], longestRun[2]) << "dashes are longer than dots";
    EXPECT_NEAR(longestRun[4], 21, 1) << "20 on, 9 off";
    EXPECT_NEAR(longestRun[5], 6, 1) << "5 on, 5 off";
    // None of the six valid styles raises a message.
    EXPECT_TRUE(m_dialogs->Messages().empty());

    CDrawLine bad(plat::Rect(0, 100, 150, 100));
    // An unknown style reports one error and draws nothing along the row.
    bad.m_nLineStyle = 7;
    auto dc = MakeCanvas();
    bad.Draw(*dc);
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Invalid arguments!");
    EXPECT_TRUE(RunsAlongRow(*dc, 100, 0, 150).empty());
}

TEST_F(BasicShapesTest, LineHitBandDependsOnTheVerticalExtent)
{
    CDrawLine flat(plat::Rect(0, 3, 100, 0));
    // With a vertical extent of 3, the band is widened 5 units up and down. At an extent of 4, it
    // is widened 5 units sideways instead, with both points of each end moved apart horizontally.
    EXPECT_EQ(flat.HitBand(), (std::vector<plat::Point>{{0, 8}, {0, -2}, {100, -5}, {100, 5}}));
    CDrawLine steep(plat::Rect(0, 4, 100, 0));
    EXPECT_EQ(steep.HitBand(), (std::vector<plat::Point>{{-5, 4}, {5, 4}, {105, 0}, {95, 0}}));

    CDrawLine diagonal(plat::Rect(0, 0, 100, 100));
    EXPECT_TRUE(diagonal.Intersects(plat::Rect(48, 52, 52, 48)));
    EXPECT_FALSE(diagonal.Intersects(plat::Rect(60, 30, 70, 20))) << "under the line, outside its band";
    EXPECT_TRUE(flat.Intersects(plat::Rect(40, 8, 60, 6))) << "inside the 5-unit band above the flat line";
}

TEST_F(BasicShapesTest, LineEndPointSnapsAndStaysHorizontalOrVertical)
{
    // Snapping is switched off first, so the horizontal/vertical rule acts alone.
    GridSettings().snap = 0;
    CDrawLine line(plat::Rect(-300, 300, -200, 300));
    line.m_bHorzVert = 1;
    EXPECT_EQ(line.GetHandleCount(), 2);
    EXPECT_EQ(line.GetHandle(2), plat::Point(-200, 300));
    // Moved 130 across and 10 up from the start, the end stays level and keeps y 300. Moved 10
    // across and 200 down, it turns vertical and takes the start's x.
    line.MoveHandleTo(2, {-170, 310}, nullptr);
    EXPECT_EQ(line.m_position, plat::Rect(-300, 300, -170, 300));
    line.MoveHandleTo(2, {-290, 100}, nullptr);
    EXPECT_EQ(line.m_position, plat::Rect(-300, 300, -300, 100)) << "vertical now";
    line.m_bHorzVert = 0;
    line.MoveHandleTo(1, {-350, 200}, nullptr);
    EXPECT_EQ(line.m_position, plat::Rect(-350, 200, -300, 100)) << "the start point, free";

    // With the 40-unit grid an end point goes to the last pixel of its cell.
    GridSettings().snap = 1;
    CDrawLine snapped(plat::Rect(-425, 550, -300, 500));
    // Offsets 95 and 130 from (-425, 550) fall in the 40-unit cells 80..119 and 120..159, so the
    // end lands at offsets 119 and 159.
    snapped.MoveHandleTo(2, {-425 + 95, 550 - 130}, nullptr);
    EXPECT_EQ(snapped.m_position, plat::Rect(-425, 550, -425 + 119, 550 - 159));
    // In the first cell it goes to the nearer end of the cell.
    snapped.MoveHandleTo(1, {-425 + 30, 550 - 5}, nullptr);
    // An offset of 30 in the cell 0..39 is nearer 39; an offset of 5 is nearer 0, so y does not
    // move.
    EXPECT_EQ(snapped.m_position.left, -425 + 39);
    EXPECT_EQ(snapped.m_position.top, 550) << "y moved less than half a cell";
}

TEST_F(BasicShapesTest, Frame3DDrawsBandsAndFaceOrOnlyFills)
{
    auto dc = MakeCanvas();
    // The arguments are left, top, right, bottom, the canvas, the face colour, a style number, and
    // a flag that leaves the face unpainted; style 1 draws the lit and shaded bands.
    EXPECT_TRUE(DrawDefaultFrame(10, 60, 60, 10, *dc, 0x00FF00, 1, false));
    EXPECT_EQ(dc->GetPixel(12, 35), 0xF0F0F0u) << "lit band on the left";
    EXPECT_EQ(dc->GetPixel(35, 12), 0x505050u) << "shaded band at the bottom";
    EXPECT_EQ(dc->GetPixel(35, 35), 0x00FF00u) << "face";

    auto hollow = MakeCanvas();
    EXPECT_TRUE(DrawDefaultFrame(10, 60, 60, 10, *hollow, 0x00FF00, 1, true));
    EXPECT_EQ(hollow->GetPixel(35, 35), kWhite);

    auto small = MakeCanvas();
    // A 7 x 20 rectangle is too small for the bands: the call returns false, yet the face is still
    // filled.
    EXPECT_FALSE(DrawDefaultFrame(10, 30, 17, 10, *small, 0x00FF00, 1, false)) << "7 x 20";
    EXPECT_EQ(small->GetPixel(12, 20), 0x00FF00u);

    auto other = MakeCanvas();
    // Style 2 returns false and leaves the centre white.
    EXPECT_FALSE(DrawDefaultFrame(10, 60, 60, 10, *other, 0x00FF00, 2, false));
    EXPECT_EQ(other->GetPixel(35, 35), kWhite);

    auto plain = MakeCanvas();
    EXPECT_TRUE(DrawDefaultFrame(10, 60, 60, 10, *plain, 0x00FF00, 3, false));
    EXPECT_EQ(plain->GetPixel(12, 35), 0x00FF00u) << "no frame: the face everywhere";
}

TEST_F(BasicShapesTest, ButtonRingsNeedFiveByFive)
{
    auto dc = MakeCanvas();
    // A 30 x 4 rectangle is under the 5 x 5 minimum, so the call returns false; a 50 x 50
    // rectangle gets a grey 0x808080 ring around the face.
    EXPECT_FALSE(DrawGreyRing(10, 14, 40, 10, *dc, 0x00FF00));
    EXPECT_TRUE(DrawGreyRing(10, 60, 60, 10, *dc, 0x00FF00));
    EXPECT_EQ(dc->GetPixel(12, 35), 0x808080u);
    EXPECT_EQ(dc->GetPixel(35, 35), 0x00FF00u);
    auto bevel = MakeCanvas();
    EXPECT_TRUE(DrawGreyBevel(10, 60, 60, 10, *bevel));
    EXPECT_EQ(bevel->GetPixel(12, 35), 0x808080u);
    EXPECT_EQ(bevel->GetPixel(35, 35), kWhite) << "the inside is not painted";
}

TEST_F(BasicShapesTest, RoundButtonLeavesTheInscribedSquare)
{
    CDrawObj pushButton;
    pushButton.m_nKind = SCREEN_KIND_PUSH_BUTTON;
    CDrawObj indicator;
    indicator.m_nKind = SCREEN_KIND_INDICATOR_LIGHT;
    auto dc = MakeCanvas();
    plat::Rect rect(0, 100, 100, 0);
    // The rectangle comes back shrunk to a square inside the circle, with a half side of the inner
    // radius x 714 / 1000; for the push button, 46 x 714 / 1000 = 32.
    ASSERT_TRUE(DrawRoundButton(pushButton, rect, *dc, 0, 0, 0x00FF00, "", 2));
    const int s = 46 * 714 / 1000;  // r 50, minus 4: no light ring on touch objects
    EXPECT_EQ(rect, plat::Rect(50 - s, 50 + s, 50 + s, 50 - s));
    EXPECT_EQ(dc->GetPixel(50, 50), 0x00FF00u);
    EXPECT_EQ(dc->GetPixel(50, 98), 0x404040u) << "the dark outer ring";

    rect = plat::Rect(0, 100, 100, 0);
    // The indicator's inner radius follows the last argument: 45 with 2 gives 32, 50 with 4 gives
    // 35, and 1 is refused.
    ASSERT_TRUE(DrawRoundButton(indicator, rect, *dc, 0, 0, 0x00FF00, "", 2));
    EXPECT_EQ(rect.right - 50, 45 * 714 / 1000);
    rect = plat::Rect(0, 100, 100, 0);
    ASSERT_TRUE(DrawRoundButton(indicator, rect, *dc, 0, 0, 0x00FF00, "", 4));
    EXPECT_EQ(rect.right - 50, 50 * 714 / 1000);
    EXPECT_FALSE(DrawRoundButton(indicator, rect, *dc, 0, 0, 0x00FF00, "", 1));
}

TEST_F(BasicShapesTest, PolylineGrowsMovesAndKeepsItsArchiveForm)
{
    CDrawPoly poly;
    poly.m_pDocument = &m_doc;
    EXPECT_EQ(poly.m_pen.color, 0x0000FFu);
    // Eleven points zigzag between y 0 and y 30 every 10 units. The twelfth point repeats (100, 0)
    // and is not added, while the store grows to room for 20.
    for (int i = 0; i < 11; ++i)
        poly.AddPoint({i * 10, i % 2 == 0 ? 0 : 30}, nullptr);
    poly.AddPoint({100, 0}, nullptr);  // a repeat of the last point
    EXPECT_EQ(poly.GetHandleCount(), 11);
    EXPECT_EQ(poly.Capacity(), 20);
    EXPECT_EQ(poly.m_position, plat::Rect(0, 0, 100, 30)) << "smallest y first";
    // Adding a point marks the owning document as modified.
    EXPECT_TRUE(m_doc.IsModified());

    poly.MoveTo(plat::Rect(5, -5, 105, 25), nullptr);
    // MoveTo shifts every point by (5, -5), so handle 2 goes from (10, 30) to (15, 25).
    EXPECT_EQ(poly.GetHandle(2), plat::Point(15, 25));
    EXPECT_TRUE(poly.Intersects(plat::Rect(10, 30, 20, 20)));
    EXPECT_FALSE(poly.Intersects(plat::Rect(150, 30, 160, 20)));

    plat::MemoryFile file;
    CScreenArchive storing{file, true, nullptr};
    ASSERT_TRUE(poly.Serialize(storing));
    // Sixteen bytes come before the point list, then the point count and the capacity as two-byte
    // values, then 8 bytes per point: 16 + 4 + 88 = 108.
    EXPECT_EQ(file.Bytes().size(), 16u + 4u + 11u * 8u);
    // These are count 11 and capacity 20, low byte first, followed by the first point's x 5 and y
    // -5 as four-byte values.
    EXPECT_EQ(std::vector<uint8_t>(file.Bytes().begin() + 16, file.Bytes().begin() + 28),
              ExpectedBytes({11, 0, 20, 0, 5, 0, 0, 0, 0xFB, 0xFF, 0xFF, 0xFF}));
    ASSERT_TRUE(file.Seek(0));
    CDrawPoly loaded;
    CScreenArchive loading{file, false, &m_doc};
    ASSERT_TRUE(loaded.Serialize(loading));
    EXPECT_EQ(std::vector<plat::Point>(loaded.Points().begin(), loaded.Points().end()),
              std::vector<plat::Point>(poly.Points().begin(), poly.Points().end()));
    EXPECT_EQ(loaded.Points().size(), 11u);
    // Loading restores both the points and the capacity.
    EXPECT_EQ(loaded.Capacity(), 20);

    std::vector<uint8_t> cut = file.Bytes();
    // Cutting 3 bytes off the last point makes the load fail.
    cut.resize(cut.size() - 3);
    plat::MemoryFile shortFile(cut);
    CDrawPoly broken;
    CScreenArchive shortLoad{shortFile, false, &m_doc};
    EXPECT_FALSE(broken.Serialize(shortLoad));
}

TEST_F(BasicShapesTest, PolylineStylesFollowTheLineStyle)
{
    CDrawPoly poly;
    EXPECT_TRUE(poly.SetLineStyle(4));
    EXPECT_EQ(poly.m_pen.style, plat::PenStyle::DashDot);
    // Style 0 is refused with one message.
    EXPECT_FALSE(poly.SetLineStyle(0));
    EXPECT_EQ(poly.m_pen.style, plat::PenStyle::DashDot) << "the previous pen style stays";
    EXPECT_EQ(m_dialogs->Messages().size(), 1u);

    poly.AddPoint({10, 10}, nullptr);
    poly.AddPoint({100, 10}, nullptr);
    poly.m_crLine = 0x00FF00;
    // m_crLine is changed after the points were added, and the drawn line uses it.
    EXPECT_TRUE(poly.SetLineStyle(1));
    auto dc = MakeCanvas();
    poly.Draw(*dc);
    EXPECT_EQ(dc->GetPixel(50, 10), 0x00FF00u) << "the line colour goes into the pen";
}

}  // namespace
