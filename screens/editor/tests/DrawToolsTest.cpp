// The drawing tools: grid snapping, default rectangles pushed into the
// panel, placing the pending object, the circle and line tools and the
// polyline tool's clicks.

#include "screens/editor/tests/ScreenEditorTestFixture.h"

namespace {

// The tests are written in panel pixels and converted to logical points, so the expected values
// read as panel positions.
class DrawToolsTest : public ScreenEditorTest {
protected:
    /// The logical point of a panel pixel.
    static plat::Point P(int32_t px, int32_t py) { return PanelToLogical({px, py}); }
    /// The position in panel pixels.
    static plat::Rect PanelOf(const CDrawObj& object)
    {
        // Panel y grows downward, so the logical top maps to the smaller panel y and the result
        // reads left, top, right, bottom.
        const plat::Point a = LogicalToPanel({object.m_position.left, object.m_position.top});
        const plat::Point b = LogicalToPanel({object.m_position.right, object.m_position.bottom});
        return {a.x, a.y, b.x, b.y};
    }
    // The object most recently added to the document, which in these tests is the one just placed.
    CDrawObj& Only() const { return *m_screen->Objects().back(); }
};

TEST_F(DrawToolsTest, SnappingTruncatesPanelPixelsToTheGrid)
{
    const CDrawTool& tool = CSelectTool::Instance();
    // The expectations fit a 40-pixel grid: logical (214, 71) is panel pixel (639, 479), which
    // truncates to (600, 440), or logical (175, 110).
    EXPECT_EQ(tool.SnapToGrid({214, 71}, m_view.get(), false), (plat::Point{175, 110}));
    // Left of the canvas the division truncates toward zero: toward the edge.
    EXPECT_EQ(tool.SnapToGrid({-430, 71}, m_view.get(), false).x, -425);
}

TEST_F(DrawToolsTest, ADefaultRectangleIsPushedIntoThePanel)
{
    plat::Rect r;
    // A 39-unit box whose corner is at (630, 470) would pass (639, 479), so it is shifted back
    // until it ends there.
    CDrawTool::MakeDefaultRect(r, P(630, 470).x, P(630, 470).y, 39, 39);
    EXPECT_EQ(r, (plat::Rect{P(600, 440).x, P(600, 440).y, P(639, 479).x, P(639, 479).y}));
    // Wider than the panel: the width stays, the left edge passes the panel's.
    CDrawTool::MakeDefaultRect(r, P(10, 10).x, P(10, 10).y, 700, 10);
    EXPECT_EQ(r.right - r.left, 700);
    EXPECT_EQ(r.right, P(639, 0).x);
}

TEST_F(DrawToolsTest, AClickPlacesThePendingRectangleOnItsGridCell)
{
    Create(SCREEN_KIND_RECTANGLE, SCREEN_KIND_RECTANGLE);
    EXPECT_EQ(CDrawTool::s_currentKind, SCREEN_KIND_RECTANGLE);
    // Creating the object ran the shape sheet once, as counted by the fixture's runner.
    EXPECT_EQ(m_nSheetRuns, 1);
    Click(P(55, 63));
    ASSERT_EQ(m_screen->Objects().size(), 1u);
    // The click at (55, 63) snaps to the cell at (40, 40), and the default extent of 39 reaches
    // (79, 79).
    EXPECT_EQ(PanelOf(Only()), (plat::Rect{40, 40, 79, 79}));
    EXPECT_EQ(Only().m_nObjectId, 1);
    EXPECT_EQ(m_view->Selection(), std::vector<CDrawObj*>{&Only()});
    EXPECT_EQ(m_view->m_created, std::vector<CDrawObj*>{&Only()});
    EXPECT_TRUE(CTarvoViewCore::s_pendingObjects.empty());
    EXPECT_EQ(CDrawTool::s_currentKind, kSelectToolKind) << "the button-up returns to the select tool";
    EXPECT_TRUE(m_screen->IsModified());

    Create(SCREEN_KIND_RECTANGLE, SCREEN_KIND_RECTANGLE);
    Click(P(300, 300));
    // Object ids keep counting within a document: the second object gets 2.
    EXPECT_EQ(Only().m_nObjectId, 2);
}

TEST_F(DrawToolsTest, WithoutSnappingTheClickIsTheCornerAndADragMovesIt)
{
    GridSettings().snap = 0;
    Create(SCREEN_KIND_RECTANGLE, SCREEN_KIND_RECTANGLE);
    // The press puts the corner at (100, 100) with the default extent reaching (139, 139);
    // dragging to (90, 80) moves only that corner, and the opposite corner stays.
    Drag(P(100, 100), {P(100, 100), P(90, 80)});
    EXPECT_EQ(PanelOf(Only()), (plat::Rect{90, 80, 139, 139}));
}

TEST_F(DrawToolsTest, ACircleEndsRoundInTheSmallerExtentOfTheDrag)
{
    GridSettings().snap = 0;
    Create(SCREEN_KIND_CIRCLE, SCREEN_KIND_CIRCLE);
    Drag(P(100, 100), {P(100, 100), P(39, 79)});
    // The dragged box spans 100 by 60 pixels, so the radius is 30 about its centre (89, 109),
    // giving 59..119 by 79..139.
    EXPECT_EQ(PanelOf(Only()), (plat::Rect{59, 79, 119, 139}));
}

TEST_F(DrawToolsTest, AnOrthogonalLineStartsHorizontal)
{
    GridSettings().snap = 0;
    Create(SCREEN_KIND_LINE, SCREEN_KIND_LINE);
    // The pending line is made orthogonal before it is placed.
    dynamic_cast<CDrawLine&>(*CTarvoViewCore::s_pendingObjects.back()).m_bHorzVert = 1;
    Click(P(100, 100));
    EXPECT_EQ(Only().m_position.top, Only().m_position.bottom);
    EXPECT_EQ(Only().m_position.right - Only().m_position.left, 39);
}

TEST_F(DrawToolsTest, ACancelledSheetLeavesNothingPending)
{
    // The shape sheet refuses, so creation fails before anything is queued.
    m_bSheetAccepts = false;
    EXPECT_FALSE(m_view->CreateNewObject(SCREEN_KIND_RECTANGLE, SCREEN_KIND_RECTANGLE));
    EXPECT_TRUE(CTarvoViewCore::s_pendingObjects.empty());
    EXPECT_EQ(CDrawTool::s_currentKind, kSelectToolKind);
}

TEST_F(DrawToolsTest, ASecondCommandAsksBeforeDroppingTheWaitingObject)
{
    Create(SCREEN_KIND_RECTANGLE, SCREEN_KIND_RECTANGLE);
    // Answering No keeps the waiting rectangle and its tool.
    m_dialogs->QueueMessageAnswer(plat::IDNO);
    EXPECT_FALSE(m_view->CreateNewObject(SCREEN_KIND_CIRCLE, SCREEN_KIND_CIRCLE));
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text,
              "You have already selected Rectangle object. Do you want to continue with this new object?");
    EXPECT_EQ(CDrawTool::s_currentKind, SCREEN_KIND_RECTANGLE);
    ASSERT_EQ(CTarvoViewCore::s_pendingObjects.size(), 1u);
    // Answering Yes replaces the waiting object, so exactly one stays pending.
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    EXPECT_TRUE(m_view->CreateNewObject(SCREEN_KIND_CIRCLE, SCREEN_KIND_CIRCLE));
    ASSERT_EQ(CTarvoViewCore::s_pendingObjects.size(), 1u);
    EXPECT_EQ(CTarvoViewCore::s_pendingObjects.back()->m_nKind, SCREEN_KIND_CIRCLE);
}

TEST_F(DrawToolsTest, ACreationToolWithoutAnObjectHandsTheClickToTheSelectTool)
{
    CDrawObj& object = AddRect({0, 100, 100, 0});
    // A creation tool is current, but no object waits to be placed.
    CDrawTool::s_currentKind = SCREEN_KIND_RECTANGLE;
    Click({50, 50});
    EXPECT_EQ(CDrawTool::s_currentKind, kSelectToolKind);
    EXPECT_EQ(m_view->Selection(), std::vector<CDrawObj*>{&object});
    EXPECT_EQ(m_screen->Objects().size(), 1u);
}

TEST_F(DrawToolsTest, PolylineClicksAddVerticesAndAClickOnTheFirstEndsIt)
{
    using Points = std::vector<plat::Point>;
    const plat::Point p = P(100, 100), q = P(200, 150);
    const auto vertices = [this] {
        // An empty list stands for a last object that is not a polyline.
        const auto* poly = dynamic_cast<const CDrawPoly*>(m_screen->Objects().back().get());
        return poly != nullptr ? Points(poly->Points().begin(), poly->Points().end()) : Points{};
    };
    Create(kPolylineToolKind, SCREEN_KIND_POLYLINE);
    Click(p);
    // The first click makes two vertices; the second, one unit to the right, is the trailing
    // vertex.
    EXPECT_EQ(vertices(), (Points{p, {p.x + 1, p.y}}));
    Click(p);
    // Closing on the first vertex with only one real vertex discards the polyline.
    EXPECT_TRUE(m_screen->Objects().empty()) << "one vertex left: no polyline";
    EXPECT_EQ(CDrawTool::s_currentKind, kSelectToolKind);

    Create(kPolylineToolKind, SCREEN_KIND_POLYLINE);
    Click(p);
    Click(q);
    // Without a mouse move between clicks the trailing vertex stays where it was created, and the
    // click at q appends a new one beside q.
    EXPECT_EQ(vertices(), (Points{p, {p.x + 1, p.y}, {q.x + 1, q.y}}));
    Click(p);
    // The closing click drops the last trailing vertex.
    EXPECT_EQ(vertices(), (Points{p, {p.x + 1, p.y}}));
    EXPECT_EQ(CDrawTool::s_currentKind, kSelectToolKind);
}

TEST_F(DrawToolsTest, ADoubleClickEndsAPolylineWithoutItsExtraVertex)
{
    using Points = std::vector<plat::Point>;
    const plat::Point p = P(100, 100), q = P(200, 150);
    Create(kPolylineToolKind, SCREEN_KIND_POLYLINE);
    Click(p);
    // Between clicks the last vertex follows the mouse.
    m_view->OnMouseMoveAt(0, Client(q));
    // A double-click: press, release, press, double-click.
    Click(q);
    m_view->OnLButtonDownAt(kScreenMouseLeftButton, Client(q));
    m_view->OnLButtonDblClkAt(kScreenMouseLeftButton, Client(q));
    const auto& poly = dynamic_cast<const CDrawPoly&>(*m_screen->Objects().back());
    // The mouse move took the trailing vertex to q, the click at q fixed it there, and the
    // double-click dropped the extra vertex that click added.
    EXPECT_EQ(Points(poly.Points().begin(), poly.Points().end()), (Points{p, q}));
    EXPECT_EQ(CDrawTool::s_currentKind, kSelectToolKind);
    // Ending the polyline also releases the tool's object.
    EXPECT_EQ(dynamic_cast<CPolyTool*>(CDrawTool::FindTool(kPolylineToolKind))->m_pDrawObj, nullptr);
}

TEST_F(DrawToolsTest, KindsPlugInThroughTheirCreator)
{
    // With no creator registered, the kind cannot be built.
    EXPECT_EQ(CreateScreenObject(SCREEN_KIND_FRAME, {1, 1, 1, 1}), nullptr);
    RegisterScreenObjectCreator(SCREEN_KIND_FRAME, [](const plat::Rect& r) { return std::make_unique<CDrawRect>(r); });
    Create(SCREEN_KIND_FRAME, SCREEN_KIND_FRAME);
    GridSettings().snap = 0;
    Click(P(10, 10));
    EXPECT_EQ(Only().m_nKind, SCREEN_KIND_FRAME);
    // An empty creator unregisters the kind, so later tests again see none.
    RegisterScreenObjectCreator(SCREEN_KIND_FRAME, {});
}

}  // namespace
