/*
 * Tests the ladder line element. MoveHandleTo snaps an end to 40-unit column boundaries, can turn
 * a line vertical, and refuses moves onto an occupied place or outside the rung. A refusal sets
 * the global g_bLineMoveRefused and changes the handle cursor. Other tests cover the 4-unit touch
 * band, handle hit testing with and without a zoomed view, the written record, and copying.
 * OccupiedDocument reports one settable blocked rectangle, and ZoomView fixes the zoom at 2.
 */
#include <gtest/gtest.h>

#include "LadderTestFixture.h"
#include "ladder/model/DrawLineLad.h"
#include "ladder/model/Rung.h"
#include "platform/base/File.h"

namespace {

// Reports a place as occupied whenever it overlaps blocked. The exclude and kind arguments are
// ignored, so the line being moved counts like any other element.
class OccupiedDocument : public CLadderDocBase {
public:
    bool IsPlaceOccupied(const plat::Rect& rect, const CDrawObjLad* exclude, int32_t kind, int32_t) const override
    {
        return !plat::Rect::Intersection(Normalised(rect), Normalised(blocked)).IsEmpty();
    }
    // Works on a copy, so the caller's rect is unchanged. For example, the line (-380, 980, -340,
    // 980) becomes (-380, 980, -340, 981) before the overlap test.
    static plat::Rect Normalised(plat::Rect r)
    {
        r.Normalize();
        // A line has no area; give it one unit so that it can meet a cell.
        if (r.left == r.right) ++r.right;
        if (r.top == r.bottom) ++r.bottom;
        return r;
    }
    plat::Rect blocked;
};

// A view at zoom 2: two device pixels per unit, y down.
class ZoomView : public CLadderViewBase {
public:
    double GetZoom() const override { return 2.0; }
    // Y is negated both ways. For example, logical (-380, 980) maps to device (-760, -1960), and
    // integer division maps it back.
    plat::Point LogicalToDevice(plat::Point p) const override { return {p.x * 2, -p.y * 2}; }
    plat::Point DeviceToLogical(plat::Point p) const override { return {p.x / 2, -p.y / 2}; }
};

class LineElementTest : public LadderTest {
protected:
    void SetUp() override
    {
        LadderTest::SetUp();
        // The refusal flag is a global, so it is cleared here so that a refusal left by another
        // test cannot pass or fail these checks.
        g_bLineMoveRefused = 0;
        // With the rung top at 1000, row 1 spans 1000 to 960, so y 980 is the middle of that row.
        m_rung.m_nTop = 1000;
        m_line.m_pDocument = &m_document;
        m_line.m_pRung = &m_rung;
    }
    CDrawLineLad m_line{plat::Rect(-380, 980, -340, 980)};  // row 1, column 2, along the row's middle
    OccupiedDocument m_document;
    CRung m_rung;
};

TEST_F(LineElementTest, DraggingTheEndDownTurnsItVertical)
{
    // The end moves 5 units across but 75 down, so the line turns vertical at its start's x. The
    // end snaps to y 900, two rows below, and the move marks both the document and the rung as
    // changed.
    m_line.MoveHandleTo(2, {-335, 905}, nullptr);
    EXPECT_EQ(m_line.m_rect, plat::Rect(-380, 980, -380, 900));
    EXPECT_EQ(g_bLineMoveRefused, 0);
    EXPECT_TRUE(m_document.m_bModified);
    EXPECT_TRUE(m_rung.IsChanged());
}

TEST_F(LineElementTest, EndsSnapToColumnBoundaries)
{
    struct Case {
        int x;
        int expectRight;
    };
    // The threshold is half a column. For example, -340 + 75 = -265 is nearer -260 than -300, so
    // the end lands on -260.
    const Case cases[] = {
        {-340 + 19, -340},  // a smaller move keeps the end
        {-340 + 20, -300},  // 20 units snap to the next boundary
        {-340 - 19, -340},
        {-340 + 75, -260},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        CDrawLineLad line(plat::Rect(-380, 980, -340, 980));
        line.MoveHandleTo(2, {c.x, 980}, nullptr);
        EXPECT_EQ(line.m_rect, plat::Rect(-380, 980, c.expectRight, 980));
    }
    // In the first column the end goes to the nearer page-edge boundary.
    CDrawLineLad edge(plat::Rect(-380, 980, -300, 980));
    // -405 is 15 units from -420 and 25 from -380, so the start goes to the page edge. At -400 the
    // two are equally far, and the start goes to -380.
    edge.MoveHandleTo(1, {-405, 980}, nullptr);
    EXPECT_EQ(edge.m_rect.left, -420);
    edge.MoveHandleTo(1, {-400, 980}, nullptr);
    EXPECT_EQ(edge.m_rect.left, -380);
    CDrawLineLad nearer(plat::Rect(-300, 980, -260, 980));
    // Moving the start from -300 to -384 crosses two boundaries, and -380 is only 4 units away.
    nearer.MoveHandleTo(1, {-384, 980}, nullptr);
    EXPECT_EQ(nearer.m_rect.left, -380);
}

TEST_F(LineElementTest, RefusedMoveShowsTheRefusalCursorUntilTheNextMove)
{
    // Moving the end to -300 would make the line cross this cell.
    m_document.blocked = plat::Rect(-340, 1000, -300, 960);  // an instruction in column 3
    m_line.MoveHandleTo(2, {-300, 980}, nullptr);
    EXPECT_EQ(m_line.m_rect, plat::Rect(-380, 980, -340, 980));
    EXPECT_EQ(g_bLineMoveRefused, 1);
    EXPECT_EQ(m_line.GetHandleCursor(2), LadderCursor::Refused);
    EXPECT_FALSE(m_document.m_bModified);

    // A later move that succeeds clears the global flag, and handle 2's cursor goes back to the
    // sizing one.
    m_line.MoveHandleTo(1, {-420, 980}, nullptr);
    EXPECT_EQ(m_line.m_rect, plat::Rect(-420, 980, -340, 980));
    EXPECT_EQ(g_bLineMoveRefused, 0);
    EXPECT_EQ(m_line.GetHandleCursor(2), LadderCursor::SizeNWSE);
}

TEST_F(LineElementTest, MovesOutsideTheRungAreRefused)
{
    struct Case {
        const char* name;
        int handle;
        plat::Point point;
    };
    // Each case starts from a line in the first element row, at y 940. "far below" aims at y 960 -
    // 840 - 30 = 90.
    m_rung.m_nHeaderRowsShown = 1;  // elements start at y 960
    CDrawLineLad start(plat::Rect(-380, 940, -340, 940));
    const Case cases[] = {
        {"into the header rows", 2, {-340, 990}},
        {"right of the page", 2, {440, 940}},
        {"far below the rung", 2, {-380, 960 - 21 * 40 - 30}},
        {"vertical on the left page edge", 1, {-420, 900}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDrawLineLad line(start.m_rect);
        line.m_pRung = &m_rung;
        line.m_pDocument = &m_document;
        if (c.handle == 1)
            line.m_rect = plat::Rect(-420, 940, -420, 860);  // vertical at the edge, moved at its start
        const plat::Rect before = line.m_rect;
        line.MoveHandleTo(c.handle, c.point, nullptr);
        EXPECT_EQ(line.m_rect, before);
        EXPECT_EQ(g_bLineMoveRefused, 1);
        // The flag is reset by hand because every case here is refused, so no successful move
        // would clear it.
        g_bLineMoveRefused = 0;
    }
}

TEST_F(LineElementTest, IntersectionBand)
{
    // Horizontal at y 980: touched 4 units above, not 6.
    EXPECT_TRUE(m_line.Intersects({-370, 1000, -350, 984}));
    EXPECT_FALSE(m_line.Intersects({-370, 1000, -350, 986}));
    EXPECT_TRUE(m_line.Intersects({-370, 976, -350, 960}));
    EXPECT_FALSE(m_line.Intersects({-330, 1000, -300, 960}));  // beyond its end
    CDrawLineLad vertical(plat::Rect(-340, 980, -340, 900));
    // The same band holds across a vertical line: 4 units from x -340 touches it, and 6 units does
    // not.
    EXPECT_TRUE(vertical.Intersects({-336, 950, -300, 930}));
    EXPECT_FALSE(vertical.Intersects({-334, 950, -300, 930}));
    CDrawLineLad dot(plat::Rect(-340, 980, -340, 980));
    // A zero-length line still touches within 4 units in each direction.
    EXPECT_TRUE(dot.Intersects({-344, 984, -300, 930}));
    EXPECT_FALSE(dot.Intersects({-334, 984, -300, 930}));
}

TEST_F(LineElementTest, HitTest)
{
    CDrawLineLad box(plat::Rect(-380, 1000, -340, 960));
    // Without the line flag, the element is hit as a box. The top-left corner is handle 1, and the
    // right and bottom edges fall outside it.
    EXPECT_EQ(box.HitTest({-380, 1000}, nullptr, false), 1);
    EXPECT_EQ(box.HitTest({-340, 980}, nullptr, false), 0);  // right edge outside
    EXPECT_EQ(box.HitTest({-360, 960}, nullptr, false), 0);  // bottom edge outside

    ZoomView view;  // half size (int)(2 - 1) + 6 = 7 device pixels: 3 units at zoom 2
    // (-382, 982) is 2 units from handle 1 and (-337, 977) is 3 units from handle 2, both within 3
    // units. The midpoint and (-375, 980), 5 units off, hit nothing.
    EXPECT_EQ(m_line.HitTest({-382, 982}, &view, true), 1);
    EXPECT_EQ(m_line.HitTest({-337, 977}, &view, true), 2);
    EXPECT_EQ(m_line.HitTest({-360, 980}, &view, true), 0);
    EXPECT_EQ(m_line.HitTest({-375, 980}, &view, true), 0);
    // With no view, a point 2 units from the start still selects handle 1.
    EXPECT_EQ(m_line.HitTest({-378, 980}, nullptr, true), 1);
}

TEST_F(LineElementTest, RecordCopyAndTexts)
{
    m_line.m_nRow = 2;
    m_line.m_nColumn = 3;
    m_line.m_nCarried1 = 11;
    m_line.m_nCarried2 = 12;
    m_line.m_nExtra = 5;
    m_line.m_nElementNumber = 9;
    plat::MemoryFile file;
    // The stored record length must equal the 23 bytes written.
    ASSERT_TRUE(m_line.WriteRecord(file));
    const std::vector<uint8_t> expected = {0x17, 0x00, 0x2A, 0x28, 0, 0, 0, 0x14, 0, 0, 0, 0x50, 0, 0, 0,
                                           0x14, 0,    0,    0,    0x02, 0x00, 0x03, 0x00};
    EXPECT_EQ(file.Bytes(), expected);
    EXPECT_EQ(m_line.m_nRecordLength, 23u);

    // The copy keeps the geometry, kind, number, rung and carried values, but m_nExtra comes back
    // 0 and no left neighbour is linked.
    std::unique_ptr<CDrawObjLad> copy = m_line.CopyTo();
    auto* line = dynamic_cast<CDrawLineLad*>(copy.get());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->m_rect, m_line.m_rect);
    EXPECT_EQ(line->m_nKind, 42);
    EXPECT_EQ(line->m_nElementNumber, 9u);
    EXPECT_EQ(line->m_pRung, &m_rung);
    EXPECT_EQ(line->m_nCarried1, 11);
    EXPECT_EQ(line->m_nCarried2, 12);
    EXPECT_EQ(line->m_nExtra, 0);
    EXPECT_EQ(line->m_pLeft, nullptr);

    // Column 3 is shown as the letter C.
    EXPECT_EQ(m_line.GetDebugText(), "VLine: row= 2, col=C");
    EXPECT_EQ(m_line.GetName(), "Line");
    EXPECT_EQ(m_line.GetHandleCount(), 2);
    EXPECT_EQ(m_line.GetHandle(1), plat::Point(-380, 980));
    EXPECT_EQ(m_line.GetHandle(2), plat::Point(-340, 980));
    EXPECT_EQ(m_line.GetSize(), plat::Size(40, 40));

    // The target already lies on column boundaries, and the rect ends up exactly as given.
    m_line.MoveToRect(-420, 940, -380, 940, nullptr);
    EXPECT_EQ(m_line.m_rect, plat::Rect(-420, 940, -380, 940));
}

}  // namespace
