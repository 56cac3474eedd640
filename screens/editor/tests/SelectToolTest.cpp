// The select tool: stepped moves, the panel bounds, the circle fix,
// Ctrl+click, the rubber band, arrow keys and the property sheet.

#include "screens/editor/tests/ScreenEditorTestFixture.h"
#include "tags/TagList.h"

namespace {

class SelectToolTest : public ScreenEditorTest {
protected:
    // Panel pixels to logical document coordinates; the tests give positions in panel pixels.
    static plat::Point P(int32_t px, int32_t py) { return PanelToLogical({px, py}); }
    /// A rectangle at panel pixels.
    CDrawObj& AddPanelRect(int32_t l, int32_t t, int32_t r, int32_t b) { return AddRect(PanelRect(l, t, r, b)); }
    // The object's top-left corner in panel pixels.
    static plat::Point Left(const CDrawObj& object) { return LogicalToPanel({object.m_position.left, object.m_position.top}); }
};

TEST_F(SelectToolTest, SteppedDisplacement)
{
    struct Case {
        int32_t d, s, moved;
    };
    // With a step of 40 a move rounds to the nearest multiple: exactly half a step, 20, stays 0
    // while 21 moves a full step, and 85 gives 80. A step of 1 leaves the move as it is.
    const Case cases[] = {{15, 40, 0},  {20, 40, 0},   {21, 40, 40}, {-21, 40, -40}, {0, 40, 0},
                          {40, 40, 40}, {85, 40, 80},  {-85, 40, -80}, {1, 1, 1},   {-3, 1, -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "d " << c.d << " step " << c.s);
        EXPECT_EQ(CSelectTool::SteppedDisplacement(c.d, c.s), c.moved);
    }
}

TEST_F(SelectToolTest, ADragMovesInGridStepsAndTheAnchorFollows)
{
    CDrawObj& object = AddPanelRect(40, 40, 79, 79);
    m_view->OnLButtonDownAt(kScreenMouseLeftButton, Client(P(60, 60)));
    // The mouse moves 0, 15, 21 and 30 panel pixels from the press at 60; 15 stays in place and 21
    // makes a step of 40, taking the left edge from 40 to 80.
    for (const auto& [px, expectedLeft] : std::vector<std::pair<int32_t, int32_t>>{{60, 40}, {75, 40}, {81, 80}, {90, 80}}) {
        m_view->OnMouseMoveAt(kScreenMouseLeftButton, Client(P(px, 60)));
        EXPECT_EQ(Left(object).x, expectedLeft) << "mouse at " << px;
    }
    m_view->OnLButtonUpAt(0, Client(P(90, 60)));
    EXPECT_EQ(m_view->m_changed.size(), 1u) << "one undo record for the drag";
    EXPECT_TRUE(m_screen->IsModified());
}

TEST_F(SelectToolTest, WithoutSnappingEveryMoveMovesByTheMouse)
{
    GridSettings().snap = 0;
    CDrawObj& object = AddPanelRect(45, 45, 84, 84);
    // The net move is (10, -10) in panel pixels, so the corner goes from (45, 45) to (55, 35).
    Drag(P(60, 60), {P(60, 60), P(63, 58), P(70, 50)});
    EXPECT_EQ(Left(object), (plat::Point{55, 35}));
}

TEST_F(SelectToolTest, AMovePastThePanelEdgeMovesNoSelectedObject)
{
    GridSettings().snap = 0;
    CDrawObj& atEdge = AddPanelRect(600, 40, 639, 79);
    CDrawObj& inside = AddPanelRect(100, 40, 139, 79);
    m_view->SelectObj(&atEdge);
    m_view->SelectObj(&inside, true);
    m_view->OnLButtonDownAt(kScreenMouseLeftButton, Client(P(620, 60)));
    m_view->OnMouseMoveAt(kScreenMouseLeftButton, Client(P(620, 60)));
    // A 5-pixel move would take the right edge of atEdge from 639 to 644, past the panel, so
    // neither selected object moves.
    m_view->OnMouseMoveAt(kScreenMouseLeftButton, Client(P(625, 60)));
    EXPECT_EQ(Left(atEdge).x, 600);
    EXPECT_EQ(Left(inside).x, 100);
    // At 5 pixels left of the press both objects move by -5.
    m_view->OnMouseMoveAt(kScreenMouseLeftButton, Client(P(615, 60)));
    EXPECT_EQ(Left(atEdge).x, 595);
    EXPECT_EQ(Left(inside).x, 95);
    m_view->OnLButtonUpAt(0, Client(P(615, 60)));
}

TEST_F(SelectToolTest, ACircleIsMadeRoundAgainAfterADrag)
{
    struct Case {
        plat::Rect position;
        plat::Rect round;
    };
    // An 80 x 40 box becomes 40 x 40 centred on x 40; an 86 x 42 box becomes 43 x 43, from x 22 to
    // 65.
    const Case cases[] = {
        {{0, 40, 80, 0}, {20, 40, 60, 0}},
        {{0, 42, 86, 0}, {22, 43, 65, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position);
        m_screen->DeleteObjects();
        CDrawObj* circle = m_screen->Add(std::make_unique<CDrawCircle>(c.position));
        m_view->SelectObj(circle);
        // Capture and size mode stand for a resize drag in progress, so the button release runs
        // the circle fix and releases capture.
        m_view->SetCapture();
        CSelectTool::s_mode = CSelectTool::kSize;
        m_view->OnLButtonUpAt(0, {0, 0});
        EXPECT_EQ(circle->m_position, c.round);
        EXPECT_FALSE(m_view->HasCapture());
    }
}

TEST_F(SelectToolTest, CtrlClickOnASelectedObjectLeavesTheOthersToDrag)
{
    CDrawObj& a = AddPanelRect(40, 40, 79, 79);
    CDrawObj& b = AddPanelRect(200, 40, 239, 79);
    Click(P(60, 60));
    Click(P(220, 60), kScreenMouseControl);
    ASSERT_EQ(m_view->Selection().size(), 2u);
    // Ctrl on the press deselects a, so the drag of 40 pixels moves only b, from 200 to 240.
    Drag(P(60, 60), {P(60, 60), P(100, 60)}, kScreenMouseControl);
    EXPECT_EQ(m_view->Selection(), std::vector<CDrawObj*>{&b});
    EXPECT_EQ(Left(a).x, 40);
    EXPECT_EQ(Left(b).x, 240);
}

TEST_F(SelectToolTest, AClickOnEmptyCanvasClearsAndTheBandSelectsWhatItTouches)
{
    CDrawObj& a = AddPanelRect(40, 40, 79, 79);
    AddPanelRect(300, 300, 339, 339);
    Click(P(60, 60));
    // The press at (10, 10) hits no object: the selection is cleared and a rubber band starts.
    m_view->OnLButtonDownAt(kScreenMouseLeftButton, Client(P(10, 10)));
    EXPECT_TRUE(m_view->Selection().empty());
    EXPECT_TRUE(m_view->RubberBand().has_value());
    m_view->OnMouseMoveAt(kScreenMouseLeftButton, Client(P(50, 50)));
    m_view->OnLButtonUpAt(0, Client(P(50, 50)));
    // The band from (10, 10) to (50, 50) touches a, whose box starts at 40, but not the object at
    // 300.
    EXPECT_EQ(m_view->Selection(), std::vector<CDrawObj*>{&a});
    EXPECT_FALSE(m_view->RubberBand().has_value());
}

TEST_F(SelectToolTest, ArrowKeysMoveByAGridStepAndNotPastThePanel)
{
    CDrawObj& object = AddPanelRect(40, 40, 79, 79);
    m_view->SelectObj(&object);
    // A grid step here is 40: right moves the left edge from 40 to 80, and up moves the top from
    // 40 to 0 in panel pixels, where y grows downwards.
    EXPECT_TRUE(m_view->OnArrowKey(1, 0));
    EXPECT_EQ(Left(object), (plat::Point{80, 40}));
    EXPECT_TRUE(m_view->OnArrowKey(0, 1));
    EXPECT_EQ(Left(object), (plat::Point{80, 0}));
    EXPECT_TRUE(m_view->OnArrowKey(0, 1));
    EXPECT_EQ(Left(object), (plat::Point{80, 0})) << "above the panel's top";
    GridSettings().snap = 0;
    // Without snapping an arrow key moves by one pixel.
    EXPECT_TRUE(m_view->OnArrowKey(-1, 0));
    EXPECT_EQ(Left(object), (plat::Point{79, 0}));
}

TEST_F(SelectToolTest, ADoubleClickOpensTheSheetUnlessCtrlIsHeld)
{
    CDrawObj& object = AddPanelRect(40, 40, 79, 79);
    Click(P(60, 60));
    m_view->OnLButtonDblClkAt(kScreenMouseControl, Client(P(60, 60)));
    EXPECT_EQ(m_nSheetRuns, 0);
    // The accepted sheet records an undo entry for the object and marks the screen modified.
    m_view->OnLButtonDblClkAt(0, Client(P(60, 60)));
    EXPECT_EQ(m_nSheetRuns, 1);
    EXPECT_EQ(m_view->m_changed.back(), std::vector<CDrawObj*>{&object});
    EXPECT_TRUE(m_screen->IsModified());
}

TEST_F(SelectToolTest, ASnappedMoveKeepsTheDirectionOfALine)
{
    // Stored from right to left: the rectangle's normal form would mirror it.
    CDrawObj* line = m_screen->Add(std::make_unique<CDrawLine>(plat::Rect{P(200, 160).x, P(200, 160).y,
                                                                          P(80, 200).x, P(80, 200).y}));
    const plat::Point middle = P(140, 180);
    // The drag is 40 logical units to the right; both ends move by 40 and the start stays to the
    // right of the end.
    Drag(middle, {middle, {middle.x + 40, middle.y}});
    EXPECT_EQ(LogicalToPanel({line->m_position.left, line->m_position.top}), (plat::Point{240, 160}));
    EXPECT_EQ(LogicalToPanel({line->m_position.right, line->m_position.bottom}), (plat::Point{120, 200}));
}

TEST_F(SelectToolTest, ADragOnAHandleResizesTheSelectedObject)
{
    GridSettings().snap = 0;
    CDrawObj& object = AddPanelRect(40, 40, 79, 79);
    Click(P(60, 60));
    // The press at the bottom-right corner grabs its handle, so that corner follows the mouse
    // while the top-left stays.
    Drag(P(79, 79), {P(79, 79), P(99, 89)});
    EXPECT_EQ(LogicalToPanel({object.m_position.right, object.m_position.bottom}), (plat::Point{99, 89}));
    EXPECT_EQ(Left(object), (plat::Point{40, 40}));
}

TEST_F(SelectToolTest, WhileOnlineAClickReachesNoToolAndADoubleClickExplains)
{
    CDrawObj& object = AddPanelRect(40, 40, 79, 79);
    // While the online query answers true, clicks do not reach the tool; it is reset before the
    // asserts so a failure cannot leave it set.
    SetOnlineQuery([] { return true; });
    Click(P(60, 60));
    EXPECT_FALSE(m_view->IsSelected(&object));
    m_view->OnLButtonDblClkAt(0, Client(P(60, 60)));
    SetOnlineQuery({});
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].stringId, 2909u);
}

}  // namespace
