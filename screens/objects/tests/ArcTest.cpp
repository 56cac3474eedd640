// The arc: its circle through three points, its hit test, its drawing,
// its record and the three clicks of the arc tool.

#include <cmath>

#include "platform/base/File.h"
#include "screens/model/BasicShapes.h"
#include "screens/model/ObjectRecords.h"
#include "screens/objects/DrawArc.h"
#include "screens/objects/tests/ObjectKindsTestFixture.h"

namespace {

// Helpers for arcs in logical coordinates, where the checks below put 90 degrees at +y, unlike the
// device coordinates used by GetAngleDegrees.
class ArcTest : public ObjectKindsTest {
protected:
    /// A finished arc fitted through three logical points (default view mapping).
    static std::unique_ptr<CDrawArc> Fitted(plat::Point end1, plat::Point end2, plat::Point bend)
    {
        auto arc = std::make_unique<CDrawArc>();
        arc->m_ptEnd1 = end1;
        arc->m_ptEnd2 = end2;
        arc->m_ptBend = bend;
        // EXPECT rather than ASSERT: if the fit fails the arc is still returned, and the later
        // checks then report the wrong values.
        EXPECT_TRUE(arc->UpdateFromPoints(nullptr));
        arc->m_nState = CDrawArc::STATE_FINISHED;
        return arc;
    }
    /// A logical point at a screen angle (degrees) and distance from (cx, cy).
    static plat::Point AtAngle(int cx, int cy, double degrees, double distance)
    {
        const double r = degrees / 57.29577957855229;
        // Each offset is rounded to the nearest integer. For example, AtAngle(0, 0, 30, 50) gives
        // (43, 25), the point the hit test below treats as exactly 30 degrees.
        return {cx + int(std::lround(distance * std::cos(r))), cy + int(std::lround(distance * std::sin(r)))};
    }
};

TEST_F(ArcTest, AngleOfAPointCountsCounterclockwiseOnTheScreen)
{
    struct Case {
        int px, py, angle;
    };
    // Device coordinates: y grows downwards.
    const Case cases[] = {{10, 0, 0}, {10, -10, 45}, {0, -10, 90}, {-10, 0, 180}, {0, 10, 270}, {10, 1, 355}, {0, 0, 0}};
    // Angles come out in whole degrees. (10, 1) lies about 5.7 degrees below the axis and yields
    // 355, and a point equal to the centre yields 0.
    for (const Case& c : cases)
        EXPECT_EQ(GetAngleDegrees(0, 0, c.px, c.py), c.angle) << c.px << "," << c.py;
}

TEST_F(ArcTest, CircleThroughThreePointsGivesCentreRadiusAnglesAndBounds)
{
    // All three points lie on the circle of radius 50 about the origin: (50, 0) at 0 degrees, (0,
    // 50) at 90, and the bend (30, 40) between them. So the arc runs from 0 to 90 and end one
    // stays first.
    const auto fitted = Fitted({50, 0}, {0, 50}, {30, 40});
    const CDrawArc& arc = *fitted;
    EXPECT_EQ(arc.m_ptCentre, (plat::Point{0, 0}));
    EXPECT_EQ(arc.m_nRadius, 50);
    EXPECT_EQ(arc.m_nStartAngle, 0);
    EXPECT_EQ(arc.m_nEndAngle, 90);
    // The bounds cover the whole circle, not only the quarter that is drawn, with the top at 50
    // and the bottom at -50.
    EXPECT_EQ(arc.m_position, plat::Rect(-50, 50, 50, -50));
    EXPECT_EQ(arc.m_ptEnd1, (plat::Point{50, 0}));
}

TEST_F(ArcTest, ZoomedViewKeepsTheRadiusInLogicalUnits)
{
    RecordingScreenView view;
    // At zoom 2 the fit must still give the same results as the unzoomed fit above.
    view.m_nZoom = 2;
    CDrawArc arc;
    arc.m_ptEnd1 = {50, 0};
    arc.m_ptEnd2 = {0, 50};
    arc.m_ptBend = {30, 40};
    ASSERT_TRUE(arc.UpdateFromPoints(&view));
    EXPECT_EQ(arc.m_nRadius, 50);
    EXPECT_EQ(arc.m_position, plat::Rect(-50, 50, 50, -50)) << "the bounds fit the drawn circle";
}

TEST_F(ArcTest, BendOnTheClockwiseSideSwapsTheEnds)
{
    // (-35, -35) lies close to the same circle at about 225 degrees, outside the span from 0 to
    // 90. The arc must therefore take the long way, and swapping the ends makes it run
    // counterclockwise from 90 to 360 through the bend.
    const auto fitted = Fitted({50, 0}, {0, 50}, {-35, -35});
    const CDrawArc& arc = *fitted;
    EXPECT_EQ(arc.m_ptEnd1, (plat::Point{0, 50}));
    EXPECT_EQ(arc.m_ptEnd2, (plat::Point{50, 0}));
    EXPECT_EQ(arc.m_nStartAngle, 90);
    EXPECT_EQ(arc.m_nEndAngle, 360) << "an end angle of 0 is kept as 360";
}

TEST_F(ArcTest, PointsThatMakeNoArcLeaveItUnchanged)
{
    struct Case {
        const char* what;
        plat::Point end1, end2, bend;
    };
    // Each set must be refused. The bend of the "radius 700" case is (0, 50); with the ends at x =
    // -300 and 300 it fits a circle with centre (0, -875) and radius 925.
    const Case cases[] = {
        {"collinear", {0, 0}, {20, 20}, {10, 10}},
        {"one horizontal line", {-30, 5}, {30, 5}, {0, 5}},
        {"radius 700", {-300, 0}, {300, 0}, AtAngle(0, -650, 90, 700)},
        {"nearly collinear", {-300, 0}, {300, 1}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawArc arc;
        // These preset values must survive a refused fit.
        arc.m_position = plat::Rect(1, 2, 3, 4);
        arc.m_nRadius = 7;
        arc.m_ptEnd1 = c.end1;
        arc.m_ptEnd2 = c.end2;
        arc.m_ptBend = c.bend;
        EXPECT_FALSE(arc.UpdateFromPoints(nullptr));
        EXPECT_EQ(arc.m_position, plat::Rect(1, 2, 3, 4));
        EXPECT_EQ(arc.m_nRadius, 7);
        EXPECT_EQ(arc.m_ptEnd1, c.end1);
    }
}

TEST_F(ArcTest, HitTestFollowsTheAnglesAcrossZero)
{
    CDrawArc arc;
    arc.m_ptCentre = {0, 0};
    arc.m_nRadius = 50;
    arc.m_nStartAngle = 300;
    arc.m_nEndAngle = 60;
    // The span from 300 to 60 wraps through 0, so 330 and 30 degrees are inside it. A point 52
    // from the centre hits and one 55 away misses, so the band around radius 50 is at least 2 but
    // under 5 units wide.
    EXPECT_TRUE(arc.IsPointOnArc(AtAngle(0, 0, 330, 50).x, AtAngle(0, 0, 330, 50).y));
    EXPECT_TRUE(arc.IsPointOnArc(AtAngle(0, 0, 30, 52).x, AtAngle(0, 0, 30, 52).y));
    EXPECT_FALSE(arc.IsPointOnArc(-50, 0)) << "180 degrees";
    EXPECT_FALSE(arc.IsPointOnArc(AtAngle(0, 0, 30, 55).x, AtAngle(0, 0, 30, 55).y)) << "outside the band";

    arc.m_nStartAngle = 30;
    arc.m_nEndAngle = 150;
    // The angle of (43, 25) comes to 30, the start itself, which is excluded; (42, 26) is about
    // 31.8 degrees and is inside.
    EXPECT_FALSE(arc.IsPointOnArc(43, 25)) << "exactly at the start angle";
    EXPECT_TRUE(arc.IsPointOnArc(42, 26)) << "31 degrees";
    EXPECT_TRUE(arc.IsPointOnArc(0, 50));
    EXPECT_FALSE(arc.IsPointOnArc(0, -50));
}

TEST_F(ArcTest, SelectionRectangleMustHoldTheCentreOrAPoint)
{
    const auto fitted = Fitted({50, 0}, {0, 50}, {30, 40});
    const CDrawArc& arc = *fitted;
    // Rectangles around end one (50, 0) hit whichever order their corners come in.
    EXPECT_TRUE(arc.Intersects(plat::Rect(45, 5, 55, -5)));
    EXPECT_TRUE(arc.Intersects(plat::Rect(55, -5, 45, 5))) << "corners swapped";
    EXPECT_TRUE(arc.Intersects(plat::Rect(-5, 5, 5, -5))) << "the centre";
    // This rectangle lies within the bounds (-50 to 50) but holds no end, bend or centre, so it
    // misses even though it is inside the circle's box.
    EXPECT_FALSE(arc.Intersects(plat::Rect(-45, -20, -20, -45))) << "inside the bounds, away from every point";
}

TEST_F(ArcTest, MovingShiftsPointsAndCentreAndOnlyAChangedRectangleCounts)
{
    // The arc is added through the document so that MoveTo's modified flag can be watched; the
    // flag is cleared first.
    CDrawArc* arc = static_cast<CDrawArc*>(m_doc.Add(Fitted({50, 0}, {0, 50}, {30, 40})));
    m_doc.SetModified(false);
    arc->MoveTo(arc->m_position, nullptr);
    EXPECT_FALSE(m_doc.IsModified());

    plat::Rect moved = arc->m_position;
    moved.Offset(100, -20);
    // An offset of (100, -20) shifts every stored point the same way: end one (50, 0) becomes
    // (150, -20) and the centre becomes (100, -20).
    arc->MoveTo(moved, nullptr);
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ(arc->m_ptEnd1, (plat::Point{150, -20}));
    EXPECT_EQ(arc->m_ptCentre, (plat::Point{100, -20}));
    // (135, 15) is (35, 35) from the new centre, about 49.5 away at 45 degrees, so the hit test
    // uses the moved centre; the old point (35, 35) now misses.
    EXPECT_TRUE(arc->IsPointOnArc(135, 15)) << "hit where it is drawn now";
    EXPECT_FALSE(arc->IsPointOnArc(35, 35));
}

TEST_F(ArcTest, FinishedArcDrawsOnlyItsCounterclockwiseSpan)
{
    CDrawArc arc(plat::Rect(50, 150, 150, 50));
    arc.m_ptCentre = {100, 100};
    arc.m_ptEnd1 = {150, 100};
    arc.m_ptEnd2 = {100, 150};
    arc.m_nState = CDrawArc::STATE_FINISHED;
    arc.m_crColour = 0x0000FF;
    auto dc = MakeCanvas();
    arc.Draw(*dc);
    // Checking a 3x3 neighbourhood allows for rounding in the drawn curve.
    const auto paintedNear = [&](plat::Point p) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (dc->GetPixel(p.x + dx, p.y + dy) == 0x0000FFu)
                    return true;
        return false;
    };
    // The point at 45 degrees, (135, 135), lies in the span from end one to end two; the points at
    // 225 and 315 do not. The centre pixel is not filled.
    EXPECT_TRUE(paintedNear(AtAngle(100, 100, 45, 50))) << "upper right quarter";
    EXPECT_FALSE(paintedNear(AtAngle(100, 100, 225, 50))) << "lower left";
    EXPECT_FALSE(paintedNear(AtAngle(100, 100, 315, 50))) << "lower right";
    EXPECT_EQ(dc->GetPixel(100, 100), kWhite);

    // An arc still in STATE_NEW draws nothing.
    arc.m_nState = CDrawArc::STATE_NEW;
    auto empty = MakeCanvas();
    arc.Draw(*empty);
    EXPECT_EQ(empty->GetPixel(135, 135), kWhite);
}

TEST_F(ArcTest, OctantAndPointsOnTheStoredCircle)
{
    std::vector<plat::Point> octant;
    // A negative radius gives no points, and radius 0 gives one.
    EXPECT_EQ(BuildCircleOctant(-1, octant), 0);
    EXPECT_EQ(BuildCircleOctant(0, octant), 1);
    // For radius 10 the octant starts at the top, (0, 10), and its last point has x no larger than
    // y. The count returned equals the vector's size.
    const int n = BuildCircleOctant(10, octant);
    EXPECT_EQ(n, int(octant.size()));
    EXPECT_EQ(octant.front(), (plat::Point{0, 10}));
    EXPECT_LE(octant.back().x, octant.back().y);
    // y down: 90 degrees is above the centre.
    EXPECT_EQ(PointOnCircleAtAngle(octant, n, 0, 100, 100), (plat::Point{110, 100}));
    // Under these device coordinates 90 degrees is above the centre, and 360 gives the same point
    // as 0.
    EXPECT_EQ(PointOnCircleAtAngle(octant, n, 90, 100, 100), (plat::Point{100, 90}));
    EXPECT_EQ(PointOnCircleAtAngle(octant, n, 180, 100, 100), (plat::Point{90, 100}));
    EXPECT_EQ(PointOnCircleAtAngle(octant, n, 270, 100, 100), (plat::Point{100, 110}));
    EXPECT_EQ(PointOnCircleAtAngle(octant, n, 360, 100, 100), (plat::Point{110, 100}));
    EXPECT_EQ(PointOnCircleAtAngle({}, 0, 45, 7, 8), (plat::Point{7, 8})) << "no octant: the centre";
}

TEST_F(ArcTest, RecordHoldsCentreAnglesRadiusAndColourAndRebuildsThePoints)
{
    const CRecordOrigin origin = ScreenRecordOrigin(false);
    CDrawArc arc;
    arc.m_ptCentre = {-325, 350};  // panel (100, 200)
    arc.m_nRadius = 50;
    arc.m_nStartAngle = 0;
    arc.m_nEndAngle = 360;
    arc.m_crColour = PaletteIndexToColor(5);
    CFQvArc record;
    // FillFrom writes panel coordinates, converted through the origin.
    record.FillFrom(arc, origin);
    plat::MemoryFile file;
    ASSERT_TRUE(record.Write(file));
    // The stored record below differs from this one only where the read arc gets end angle 90.
    EXPECT_EQ(file.Bytes(), ExpectedBytes({14, 0, 6, 100, 0, 200, 0, 0, 0, 0, 0, 50, 0, 5}));

    const std::vector<uint8_t> stored = ExpectedBytes({14, 0, 6, 100, 0, 200, 0, 0, 0, 90, 0, 50, 0, 5});
    // Read expects the body without the three leading bytes that Write puts first.
    plat::MemoryFile in(std::vector<uint8_t>(stored.begin() + 3, stored.end()));
    CFQvArc read;
    ASSERT_TRUE(read.Read(in));
    CDrawArc rebuilt;
    // Applying finishes the arc and rebuilds the ends, the bend and the bounds from centre, radius
    // and angles. End one is the centre plus 50 along 0 degrees, and end two is the centre plus 50
    // along 90.
    read.ApplyTo(rebuilt, origin);
    EXPECT_EQ(rebuilt.m_nState, CDrawArc::STATE_FINISHED);
    EXPECT_EQ(rebuilt.m_ptCentre, (plat::Point{-325, 350}));
    EXPECT_EQ(rebuilt.m_nStartAngle, 0);
    EXPECT_EQ(rebuilt.m_nEndAngle, 90);
    EXPECT_EQ(rebuilt.m_crColour, PaletteIndexToColor(5));
    EXPECT_EQ(rebuilt.m_ptEnd1, (plat::Point{-275, 350})) << "panel (150, 200)";
    EXPECT_EQ(rebuilt.m_ptEnd2, (plat::Point{-325, 400})) << "panel (100, 150)";
    EXPECT_GT(rebuilt.m_ptBend.x, -325);
    EXPECT_GT(rebuilt.m_ptBend.y, 350) << "the bend lies between the ends";
    // The bounds are the full circle, 50 either side of the centre on both axes, with the top
    // first.
    EXPECT_EQ(rebuilt.m_position, plat::Rect(-375, 400, -275, 300));
    EXPECT_TRUE(rebuilt.IsPointOnArc(AtAngle(-325, 350, 45, 50).x, AtAngle(-325, 350, 45, 50).y));

    // With two bytes cut off, the body can no longer be read.
    plat::MemoryFile shortBody(std::vector<uint8_t>(stored.begin() + 3, stored.end() - 2));
    EXPECT_FALSE(CFQvArc().Read(shortBody));
}

TEST_F(ArcTest, CancelledSheetRestoresTheColour)
{
    // The runner stands in for the sheet: it edits the working object and reports Cancel, and the
    // test checks the sheet kind number passed to it.
    SetShapeSheetRunner([](const CShapeSheetRequest& request) {
        EXPECT_EQ(request.sheetKind, 30);
        static_cast<CDrawArc&>(request.object).m_crColour = 0x00FF00;
        return false;
    });
    CDrawArc arc;
    arc.m_crColour = 0x0000FF;
    RecordingScreenView view;
    EXPECT_FALSE(arc.OnOpen(&view));
    // The colour edit made in the sheet is undone.
    EXPECT_EQ(arc.m_crColour, 0x0000FFu);
    // Cleared so that later tests run without this runner.
    SetShapeSheetRunner(nullptr);
}

// Host double for the arc tool. It hands out plain arcs, adds them to the fixture's document, and
// records capture, selection, undo, drag handle and the return to selection, so the test can check
// each one.
class RecordingArcHost : public CArcToolHost {
public:
    explicit RecordingArcHost(CScreenDocBase& doc) : m_doc(doc) {}
    CScreenViewBase* View() override { return &m_view; }
    void CaptureMouse() override { m_bCaptured = true; }
    void ReleaseMouse() override { m_bCaptured = false; }
    std::unique_ptr<CDrawArc> TakePreparedArc() override { return std::make_unique<CDrawArc>(); }
    CDrawArc* AddToDocument(std::unique_ptr<CDrawArc> arc) override
    {
        return static_cast<CDrawArc*>(m_doc.Add(std::move(arc)));
    }
    void SelectObj(CDrawObj* object) override { m_pSelected = object; }
    void PushUndoCreated(CDrawObj* object) override { m_pUndo = object; }
    void SetSelectToolResizeMode() override { m_bResizing = true; }
    void SetSelectToolDrag(int handle, plat::Point) override { m_nDragHandle = handle; }
    void InvalidateView() override {}
    void SetCrossCursor() override {}
    void SelectToolMouseMove(plat::Point) override {}
    void ReturnToSelection() override { m_bBackToSelection = true; }

    CScreenDocBase& m_doc;
    RecordingScreenView m_view;
    bool m_bCaptured = false, m_bResizing = false, m_bBackToSelection = false;
    CDrawObj* m_pSelected = nullptr;
    CDrawObj* m_pUndo = nullptr;
    int m_nDragHandle = 0;
};

TEST_F(ArcTest, ToolPlacesEndOneEndTwoAndTheBendInThreeClicks)
{
    RecordingArcHost host(m_doc);
    host.m_view.m_nNextObjectId = 7;
    CArcTool tool;
    // The client point of the logical origin. Client y grows downwards, so c.y - 50 is logical y
    // 50.
    const plat::Point c = host.m_view.DocToClient({0, 0});
    // The first click creates the arc with end one at (50, 0), adds it to the document, captures
    // the mouse, selects it, records it for undo and gives it the view's next object ID.
    tool.OnLButtonDown(host, {c.x + 50, c.y});
    ASSERT_NE(tool.m_pArc, nullptr);
    CDrawArc* arc = tool.m_pArc;
    EXPECT_EQ(m_doc.Objects().size(), 1u);
    EXPECT_TRUE(host.m_bCaptured);
    EXPECT_EQ(host.m_pSelected, arc);
    EXPECT_EQ(host.m_pUndo, arc);
    EXPECT_EQ(arc->m_nObjectId, 7);
    EXPECT_EQ(arc->m_nState, CDrawArc::STATE_FIRST_END);
    // While only end one is placed, the arc has two handles.
    EXPECT_EQ(arc->GetHandleCount(), 2);

    // Moving the mouse drags handle 2, which puts end two at (0, 50).
    tool.OnMouseMove(host, {c.x, c.y - 50});
    EXPECT_EQ(arc->m_ptEnd2, (plat::Point{0, 50}));
    EXPECT_EQ(host.m_nDragHandle, 2);
    tool.OnLButtonDown(host, {c.x, c.y - 50});
    EXPECT_EQ(arc->m_nState, CDrawArc::STATE_BENDING);
    // In the bending state, moving drags handle 3, and the circle is refitted at once: the centre
    // is (0, 0) before the third click.
    tool.OnMouseMove(host, {c.x + 30, c.y - 40});
    EXPECT_EQ(host.m_nDragHandle, 3);
    EXPECT_EQ(arc->m_ptCentre, (plat::Point{0, 0}));
    // The third click finishes the arc, clears the tool's pointer, frees the mouse and returns to
    // selection, giving the quarter from 0 to 90.
    tool.OnLButtonDown(host, {c.x + 30, c.y - 40});
    EXPECT_EQ(arc->m_nState, CDrawArc::STATE_FINISHED);
    EXPECT_EQ(tool.m_pArc, nullptr);
    EXPECT_FALSE(host.m_bCaptured);
    EXPECT_TRUE(host.m_bBackToSelection);
    EXPECT_EQ(arc->m_nStartAngle, 0);
    EXPECT_EQ(arc->m_nEndAngle, 90);
}

}  // namespace
