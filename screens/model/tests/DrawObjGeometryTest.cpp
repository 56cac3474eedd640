// The geometry of screen objects: coordinates, handles, hit test, bounded
// moves, grid-snapped resizing and the clamp into the panel screen.

#include "screens/model/tests/ScreenModelTestFixture.h"

namespace {

class DrawObjGeometryTest : public ScreenModelTest {};

// Panel pixels count down and right from the screen's top left corner, while logical points count
// up from the page centre: logical.x = panel.x + GetScreenLeft() and logical.y = GetScreenTop() -
// panel.y. For panel (319, 239) that gives 319 - 425 = -106 and 550 - 239 = 311.
TEST_F(DrawObjGeometryTest, PanelPixelsAndLogicalPointsConvertBothWays)
{
    EXPECT_EQ(GetScreenLeft(), -425);
    EXPECT_EQ(GetScreenTop(), 550);
    struct Case {
        plat::Point panel, logical;
    };
    // Each case is checked in both directions, so a change to one conversion that is not the exact
    // inverse of the other fails here. The last case shows that points outside the panel convert
    // without clamping.
    const Case cases[] = {
        {{0, 0}, {-425, 550}},   {{319, 239}, {-106, 311}}, {{639, 479}, {214, 71}},
        {{425, 550}, {0, 0}},    {{-10, 600}, {-435, -50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "panel " << c.panel.x << "," << c.panel.y);
        EXPECT_EQ(PanelToLogical(c.panel), c.logical);
        EXPECT_EQ(LogicalToPanel(c.logical), c.panel);
    }
    // Halves of an odd page size are taken by integer division.
    DocumentSize() = {851, 1101};
    // With 851 x 1101 the halves are 851 / 2 = 425 and 1101 / 2 = 550, so the screen corner stays
    // at (-425, 550), the same as for the fixture's page.
    EXPECT_EQ(GetScreenLeft(), -425);
    EXPECT_EQ(GetScreenTop(), 550);
}

TEST_F(DrawObjGeometryTest, PositionFromPanelRectPlacesTheScreenCorner)
{
    CDrawObj object;
    // The arguments are panel pixels left, top, right, bottom, each corner converted as above, so
    // (39, 19) lands at (-425 + 39, 550 - 19) = (-386, 531).
    object.SetPositionFromPanelRect(0, 0, 39, 19);
    EXPECT_EQ(object.m_position, plat::Rect(-425, 550, -386, 531));
}

// Handles 1 to 8 run top left, top centre, top right, right centre, bottom right, bottom centre,
// bottom left, left centre. Numbers outside 1..8, such as 0 and 9 here, give the top left corner.
TEST_F(DrawObjGeometryTest, HandlesRunClockwiseFromTheTopLeftCorner)
{
    struct Case {
        plat::Rect rect;
        int handle;
        plat::Point expected;
    };
    const plat::Rect r(-100, 50, 100, -50);
    // Centres round towards zero, also for a negative extent.
    const plat::Rect odd(0, 0, 5, -5);
    // For odd, halfway between 0 and 5 is taken as 2 and halfway between 0 and -5 as -2, so handle
    // 2 sits at (2, 0) and handle 4 at (5, -2).
    const Case cases[] = {
        {r, 1, {-100, 50}}, {r, 2, {0, 50}},   {r, 3, {100, 50}}, {r, 4, {100, 0}},  {r, 5, {100, -50}},
        {r, 6, {0, -50}},   {r, 7, {-100, -50}}, {r, 8, {-100, 0}}, {r, 0, {-100, 50}}, {r, 9, {-100, 50}},
        {odd, 2, {2, 0}},   {odd, 4, {5, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect << " handle " << c.handle);
        CDrawObj object(c.rect);
        EXPECT_EQ(object.GetHandle(c.handle), c.expected);
    }
}

// Opposite handles share a cursor: 1 and 5 take the diagonal NWSE, 3 and 7 the other diagonal, 2
// and 6 the vertical and 4 and 8 the horizontal. Handle 0 falls to the horizontal cursor, and the
// base reports eight handles.
TEST_F(DrawObjGeometryTest, HandleCursorsFollowTheHandleDirections)
{
    const CDrawObj object;
    const std::pair<int, ScreenCursor> cases[] = {
        {1, ScreenCursor::SizeNWSE}, {5, ScreenCursor::SizeNWSE}, {2, ScreenCursor::SizeNS},
        {6, ScreenCursor::SizeNS},   {3, ScreenCursor::SizeNESW}, {7, ScreenCursor::SizeNESW},
        {4, ScreenCursor::SizeWE},   {8, ScreenCursor::SizeWE},   {0, ScreenCursor::SizeWE},
    };
    for (const auto& [handle, cursor] : cases)
        EXPECT_EQ(object.GetHandleCursor(handle), cursor) << handle;
    EXPECT_EQ(object.GetHandleCount(), 8);
}

// Without selection HitTest returns 1 for a point in the body and 0 otherwise. The body is half
// open, so (99, -49) is the last point inside, while x = 100 or y = -50 already miss.
TEST_F(DrawObjGeometryTest, HitTestOfAnObjectTakesLeftAndTopInsideRightAndBottomOutside)
{
    const CDrawObj object(plat::Rect(-100, 50, 100, -50));
    struct Case {
        plat::Point point;
        int expected;
    };
    const Case cases[] = {
        {{-100, 50}, 1}, {{0, 0}, 1},    {{99, -49}, 1}, {{100, 0}, 0},
        {{0, -50}, 0},   {{-101, 0}, 0}, {{0, 51}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(object.HitTest(c.point, nullptr, false), c.expected) << c.point.x << "," << c.point.y;
}

TEST_F(DrawObjGeometryTest, HitTestOfASelectedObjectFindsTheHandleSquareAtTheZoom)
{
    const CDrawObj object(plat::Rect(-100, 50, 100, -50));
    RecordingScreenView view;
    struct Case {
        int32_t zoom;
        plat::Point point;
        int expected;
    };
    // The square's half size is zoom + 2 device pixels: 3 units at zoom 1,
    // 2 units at zoom 2.
    const Case cases[] = {
        {1, {-103, 53}, 1}, {1, {-97, 50}, 0}, {1, {-100, 47}, 0}, {1, {-100, 48}, 1},
        {1, {100, -50}, 5}, {1, {0, 0}, 0},    {1, {-103, 50}, 1}, {2, {-103, 50}, 0},
        {2, {-102, 52}, 1}, {2, {0, -48}, 6},  {2, {0, -47}, 0},
    };
    // With the object selected, the result is the number of the handle whose square holds the
    // point, and 0 elsewhere, even at the body's centre. At zoom 1 around handle 1 (-100, 50),
    // (-103, 53) and (-100, 48) hit while (-97, 50) and (-100, 47) miss, so one side of the square
    // is open. At zoom 2, (-103, 50) misses but (-102, 52) hits.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " point " << c.point.x << "," << c.point.y);
        view.m_nZoom = c.zoom;
        // The view's zoom is read on each call, so changing m_nZoom between calls is enough to
        // test another scale.
        EXPECT_EQ(object.HitTest(c.point, &view, true), c.expected);
    }
}

// The object is stored reversed. Intersects compares it as (-100, 50, 100, -50) and normalises the
// argument too, so both orders of the small rectangle overlap. Rectangles that only touch an edge,
// at x = 100, x = -100 or y = 50, do not intersect, while the one unit overlap at (99, -49) does.
TEST_F(DrawObjGeometryTest, IntersectsNormalisesBothRectangles)
{
    const CDrawObj reversed(plat::Rect(100, -50, -100, 50));
    struct Case {
        plat::Rect rect;
        bool expected;
    };
    const Case cases[] = {
        {{0, 0, 10, -10}, true},      {{10, -10, 0, 0}, true},    {{100, 0, 120, -10}, false},
        {{-120, 60, -100, 40}, false}, {{99, -49, 120, -60}, true}, {{0, 70, 10, 50}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reversed.Intersects(c.rect), c.expected) << c.rect;
}

// GetSelectionRect adds 2 units on each side along an axis whose two edges are equal. A vertical
// line at x 10 becomes 8..12, and a point becomes a square from -2 to 2. A rectangle with extent
// on both axes comes back unchanged.
TEST_F(DrawObjGeometryTest, SelectionRectWidensOnlyAlongAnAxisWithoutExtent)
{
    struct Case {
        plat::Rect position, expected;
    };
    const Case cases[] = {
        {{10, 50, 10, -50}, {8, 50, 12, -50}},
        {{-10, 5, 30, 5}, {-10, 7, 30, 3}},
        {{0, 0, 0, 0}, {-2, 2, 2, -2}},
        {{-10, 20, 30, -5}, {-10, 20, 30, -5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDrawObj(c.position).GetSelectionRect(), c.expected) << c.position;
}

TEST_F(DrawObjGeometryTest, MinCellKindsAreTheTouchObjects)
{
    const std::vector<int32_t> touchKinds{10, 11, 12, 13, 14, 15, 16, 18, 29, 32, 33, 34, 35,
                                          36, 37, 38, 41, 42, 43, 44, 46, 50, 51, 52, 58};
    // Every kind from 0 to 60 is checked, so a kind added to UsesMinCellSize or dropped from it
    // fails here unless touchKinds changes with it.
    for (int32_t kind = 0; kind <= 60; ++kind) {
        const bool expected = std::find(touchKinds.begin(), touchKinds.end(), kind) != touchKinds.end();
        EXPECT_EQ(CDrawObj::UsesMinCellSize(kind), expected) << kind;
    }
}

// ---- bounded moves -------------------------------------------------------------------

TEST_F(DrawObjGeometryTest, MovesStayInsideThePanelScreen)
{
    // Start and target are panel pixels. The cases show the last pixel accepted as (639, 479) on
    // the large panel and (319, 239) on the small one.
    struct Case {
        const char* name;
        bool small;
        plat::Rect start, target;  ///< panel pixels
        bool moves;
    };
    // On the small screen the bound holds only for an object that starts inside it. One starting
    // at x 360 may move further out or back in, but one starting inside may not end past 319.
    const Case cases[] = {
        {"large, whole screen", false, {10, 10, 50, 50}, {0, 0, 639, 479}, true},
        {"large, past the right edge", false, {10, 10, 50, 50}, {1, 0, 640, 479}, false},
        {"large, past the left edge", false, {10, 10, 50, 50}, {-1, 0, 40, 40}, false},
        {"large, past the top edge", false, {10, 10, 50, 50}, {0, -1, 40, 40}, false},
        {"large, past the lower edge", false, {10, 10, 50, 50}, {0, 440, 40, 480}, false},
        {"small, ends on the last pixel", true, {10, 10, 50, 50}, {279, 199, 319, 239}, true},
        {"small, one past the right edge", true, {10, 10, 50, 50}, {280, 10, 320, 50}, false},
        {"small, one past the lower edge", true, {10, 10, 50, 50}, {10, 200, 50, 240}, false},
        {"small, already outside: no bound", true, {360, 10, 400, 50}, {460, 10, 500, 50}, true},
        {"small, already below: no bound", true, {10, 250, 50, 290}, {10, 300, 50, 340}, true},
        {"small, back inside", true, {360, 10, 400, 50}, {260, 10, 300, 50}, true},
        {"small, inside then out again", true, {260, 10, 300, 50}, {280, 10, 320, 50}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag is global and set per case, so each case chooses its own panel size before its
        // object is made.
        g_bSmallPanelScreenFlag = c.small ? 1 : 0;
        const plat::Rect start = PanelRect(c.start.left, c.start.top, c.start.right, c.start.bottom);
        const plat::Rect target = PanelRect(c.target.left, c.target.top, c.target.right, c.target.bottom);
        CDrawObj& object = MakeObject(SCREEN_KIND_RECTANGLE, start);
        object.MoveTo(target, nullptr);
        // A refused move leaves the position as it was and the document unmodified. An accepted
        // one stores the target and marks the document modified.
        EXPECT_EQ(object.m_position, c.moves ? target : start);
        EXPECT_EQ(m_doc.IsModified(), c.moves);
    }
}

TEST_F(DrawObjGeometryTest, AMoveStoresTheRectangleAsGivenAndRepaintsBeforeAndAfter)
{
    CDrawObj& object = MakeObject(SCREEN_KIND_RECTANGLE, PanelRect(10, 10, 50, 50));
    // MoveTo keeps a reversed rectangle as given rather than normalising it.
    const plat::Rect reversed = PanelRect(60, 60, 20, 20);
    object.MoveTo(reversed, nullptr);
    EXPECT_EQ(object.m_position, reversed);
    // Without a view the document is asked to update the object twice, once for the old place and
    // once for the new.
    EXPECT_EQ(m_doc.m_updated, (std::vector<CDrawObj*>{&object, &object}));
    EXPECT_TRUE(m_doc.IsModified());

    RecordingScreenView view;
    m_doc.m_updated.clear();
    // Given a view, the two repaints go to view.m_invalidated instead, and the document's update
    // list stays empty.
    object.MoveTo(PanelRect(0, 0, 40, 40), &view);
    EXPECT_EQ(view.m_invalidated, (std::vector<CDrawObj*>{&object, &object}));
    EXPECT_TRUE(m_doc.m_updated.empty()) << "a view given repaints through the view";
}

// Sizes are right minus left and bottom minus top in panel pixels, and each pair of taken and
// refused cases marks a kind's minimum. For example, a push button is refused at width 18 and
// taken at 19, and a line graph is taken at 319 by 199 but refused at 318. A line needs some
// length, while the bitmap kinds take any size.
TEST_F(DrawObjGeometryTest, MovesKeepEachKindsMinimumSize)
{
    struct Case {
        int32_t kind;
        int32_t oldW, oldH, newW, newH;
        bool moves;
    };
    const Case cases[] = {
        {SCREEN_KIND_PUSH_BUTTON, 40, 40, 18, 40, false},
        {SCREEN_KIND_PUSH_BUTTON, 40, 40, 19, 19, true},
        {SCREEN_KIND_PUSH_BUTTON, 15, 40, 15, 60, true},  // keeps its width below the minimum
        {SCREEN_KIND_PUSH_BUTTON, 40, 15, 40, 15, true},
        {SCREEN_KIND_PUSH_BUTTON, 40, 15, 40, 14, false},
        {SCREEN_KIND_RECIPE, 40, 40, 40, 18, false},
        {SCREEN_KIND_RECTANGLE, 40, 40, 9, 20, false},
        {SCREEN_KIND_RECTANGLE, 40, 40, 10, 10, true},
        {SCREEN_KIND_METER, 40, 40, 20, 9, false},
        {SCREEN_KIND_LINE_GRAPH, 400, 300, 318, 199, false},
        {SCREEN_KIND_LINE_GRAPH, 400, 300, 319, 199, true},
        {SCREEN_KIND_XY_GRAPH, 400, 300, 319, 198, false},
        {SCREEN_KIND_TABLE_VIEW, 300, 200, 239, 159, true},
        {SCREEN_KIND_DOWNTIME, 300, 200, 238, 159, false},
        {SCREEN_KIND_SCREEN_LIST_SELECTOR, 100, 200, 79, 159, true},
        {SCREEN_KIND_CONTROL_LIST_SELECTOR, 100, 200, 78, 159, false},
        {SCREEN_KIND_ALARM_LIST, 200, 200, 119, 119, true},
        {SCREEN_KIND_ALARM_LIST, 200, 200, 119, 118, false},
        {SCREEN_KIND_LINE, 40, 40, 0, 0, false},
        {SCREEN_KIND_LINE, 40, 40, 0, 10, true},
        {SCREEN_KIND_BITMAP_BUTTON, 40, 40, 1, 1, true},
        {SCREEN_KIND_STATIC_BITMAP, 40, 40, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " " << c.newW << " x " << c.newH);
        // Each object starts at panel (10, 10) and moves to (20, 20), so one MoveTo changes both
        // place and size.
        CDrawObj& object = MakeObject(c.kind, PanelRect(10, 10, 10 + c.oldW, 10 + c.oldH));
        const plat::Rect start = object.m_position;
        const plat::Rect target = PanelRect(20, 20, 20 + c.newW, 20 + c.newH);
        object.MoveTo(target, nullptr);
        EXPECT_EQ(object.m_position, c.moves ? target : start);
    }
}

TEST_F(DrawObjGeometryTest, TouchKindsTakeTheirMinimumFromTheGrid)
{
    // For a kind that UsesMinCellSize, the minimum width comes from GridSettings().minCellWidth:
    // with 25, a width of 20 is refused and a width of 25 is taken.
    GridSettings().minCellWidth = 25;
    CDrawObj& object = MakeObject(SCREEN_KIND_PUSH_BUTTON, PanelRect(10, 10, 50, 50));
    object.MoveTo(PanelRect(10, 10, 30, 50), nullptr);
    EXPECT_EQ(object.m_position, PanelRect(10, 10, 50, 50));
    object.MoveTo(PanelRect(10, 10, 35, 50), nullptr);
    EXPECT_EQ(object.m_position, PanelRect(10, 10, 35, 50));
}

// ---- grid-snapped resize -------------------------------------------------------------

TEST_F(DrawObjGeometryTest, HandlesSnapToTheGridOnceHalfACellAway)
{
    struct Case {
        const char* name;
        uint8_t snap;
        int32_t kind;
        plat::Rect start;  ///< panel pixels
        int handle;
        plat::Point to;     ///< panel pixels
        plat::Rect expected;
    };
    // With a 40 pixel grid, right and bottom edges snap to 39, 79, 119 and left and top edges to
    // 0, 40, 80.
    const plat::Rect cell(40, 40, 79, 79);
    // With snap on, an edge moves to the next grid line only once the point is far enough past it.
    // The right edge moves when x is 20 past 79, but the bottom needs 21, since y 99 stays and 100
    // moves. A drag that would carry an edge past the opposite one, or take the kind below its
    // minimum, leaves the rectangle as it was.
    const Case cases[] = {
        {"right by 19: unchanged", 1, SCREEN_KIND_PUSH_BUTTON, cell, 4, {98, 60}, cell},
        {"right by 20: next cell", 1, SCREEN_KIND_PUSH_BUTTON, cell, 4, {99, 60}, {40, 40, 119, 79}},
        {"bottom by gy/2: unchanged", 1, SCREEN_KIND_PUSH_BUTTON, cell, 6, {60, 99}, cell},
        {"bottom by 21: next cell", 1, SCREEN_KIND_PUSH_BUTTON, cell, 6, {60, 100}, {40, 40, 79, 119}},
        {"bottom-right corner", 1, SCREEN_KIND_PUSH_BUTTON, cell, 5, {100, 100}, {40, 40, 119, 119}},
        {"left edge to the first cell", 1, SCREEN_KIND_PUSH_BUTTON, cell, 8, {20, 60}, {0, 40, 79, 79}},
        {"top edge to the first cell", 1, SCREEN_KIND_PUSH_BUTTON, cell, 2, {60, 19}, {40, 0, 79, 79}},
        {"top-left corner", 1, SCREEN_KIND_PUSH_BUTTON, cell, 1, {19, 19}, {0, 0, 79, 79}},
        {"narrowed by a cell", 1, SCREEN_KIND_RECTANGLE, {40, 40, 119, 79}, 4, {70, 60}, cell},
        {"right past the left edge", 1, SCREEN_KIND_RECTANGLE, {40, 40, 119, 79}, 4, {10, 60}, {40, 40, 119, 79}},
        {"bottom above the top", 1, SCREEN_KIND_RECTANGLE, {40, 40, 79, 119}, 6, {60, 10}, {40, 40, 79, 119}},
        {"line graph below its minimum", 1, SCREEN_KIND_LINE_GRAPH, {0, 0, 319, 199}, 4, {250, 100}, {0, 0, 319, 199}},
        // Without snap an edge follows the point, but an object at its minimum never shrinks.
        {"no snap: widened", 0, SCREEN_KIND_PUSH_BUTTON, {40, 40, 59, 59}, 4, {70, 50}, {40, 40, 70, 59}},
        {"no snap: at the minimum, not narrowed", 0, SCREEN_KIND_PUSH_BUTTON, {40, 40, 59, 59}, 4, {55, 50},
         {40, 40, 59, 59}},
        {"no snap: at the minimum, not lowered", 0, SCREEN_KIND_PUSH_BUTTON, {40, 40, 59, 59}, 6, {50, 55},
         {40, 40, 59, 59}},
        {"no snap: above the minimum, narrowed", 0, SCREEN_KIND_PUSH_BUTTON, {40, 40, 80, 59}, 4, {65, 50},
         {40, 40, 65, 59}},
        {"no snap: shape at 10, not narrowed", 0, SCREEN_KIND_RECTANGLE, {40, 40, 50, 70}, 8, {45, 50},
         {40, 40, 50, 70}},
        {"no snap: shape above 10, narrowed", 0, SCREEN_KIND_RECTANGLE, {40, 40, 51, 70}, 8, {41, 50},
         {41, 40, 51, 70}},
        {"no snap: top raised", 0, SCREEN_KIND_RECTANGLE, {40, 40, 80, 80}, 2, {60, 30}, {40, 30, 80, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridSettings().snap = c.snap;
        CDrawObj& object = MakeObject(c.kind, PanelRect(c.start.left, c.start.top, c.start.right, c.start.bottom));
        // MoveHandleTo takes a logical point, so the panel point is converted first.
        object.MoveHandleTo(c.handle, PanelToLogical(c.to), nullptr);
        EXPECT_EQ(object.m_position, PanelRect(c.expected.left, c.expected.top, c.expected.right, c.expected.bottom));
        // After the move the grid steps read 40 with snap on and 1 with it off, matching each
        // case's snap value.
        EXPECT_EQ(GridSettings().stepX, c.snap ? 40 : 1);
        EXPECT_EQ(GridSettings().stepY, c.snap ? 40 : 1);
    }
}

// ---- clamp into the panel screen -----------------------------------------------------

TEST_F(DrawObjGeometryTest, ClampShiftsPastTheRightAndLowerEdgesOnly)
{
    struct Case {
        bool small;
        plat::Rect rect, expected;  ///< panel pixels
    };
    // ClampRectToPanelScreen shifts the whole rectangle left or up by as much as its larger
    // coordinate lies past the last pixel, so size and edge order are kept. For example, 650 is 11
    // past 639, so 600..650 becomes 589..639. A rectangle past the left or top edge stays where it
    // is.
    const Case cases[] = {
        {false, {600, 10, 650, 50}, {589, 10, 639, 50}},
        {false, {10, 450, 50, 500}, {10, 429, 50, 479}},
        {false, {650, 500, 600, 450}, {639, 479, 589, 429}},  // a reversed rectangle stays reversed
        {false, {-10, -10, 30, 30}, {-10, -10, 30, 30}},
        {true, {300, 10, 340, 50}, {279, 10, 319, 50}},
        {true, {10, 230, 50, 250}, {10, 219, 50, 239}},
        {true, {0, 0, 319, 239}, {0, 0, 319, 239}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.small ? "small " : "large ") << c.rect);
        // The flag picks the panel size, so the same rectangle clamps to 639 or 319 across.
        g_bSmallPanelScreenFlag = c.small ? 1 : 0;
        plat::Rect rect = PanelRect(c.rect.left, c.rect.top, c.rect.right, c.rect.bottom);
        ClampRectToPanelScreen(rect);
        EXPECT_EQ(rect, PanelRect(c.expected.left, c.expected.top, c.expected.right, c.expected.bottom));
    }
}

TEST_F(DrawObjGeometryTest, PastingOffsetsByFourAndClamps)
{
    // OffsetAndClamp shifts every edge 4 pixels right and down before clamping, and the reversed
    // rectangle stays reversed.
    CDrawObj object(PanelRect(50, 60, 10, 20));
    object.OffsetAndClamp();
    EXPECT_EQ(object.m_position, PanelRect(54, 64, 14, 24));

    // At the edge, 639 + 4 = 643 is 4 past the last pixel, so the clamp moves it back by 4 and the
    // object ends where it began.
    CDrawObj atEdge(PanelRect(600, 440, 639, 479));
    atEdge.OffsetAndClamp();
    EXPECT_EQ(atEdge.m_position, PanelRect(600, 440, 639, 479));
}

}  // namespace
