// Wiring on the user's behalf: the line to a placed element, dangling lines
// after outputs, parallel and branch connections, and overwriting by a move.

#include "EditorTestFixture.h"
#include "ladder/model/InstructionKinds.h"
#include "ladder/model/LadderServices.h"

namespace {

// Fixture with rung 1 on rows 1-4 and rung 2 on rows 5-7, plus helpers that build and compare the
// drawn lines.
class WiringTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        MakeRungs({4, 3});
    }
    // Both helpers put line ends at cell left edges on a row's middle, the form in which the
    // expected lines are written.
    static plat::Rect HLine(int32_t row, int32_t fromColumn, int32_t toColumn)
    {
        return {Left(fromColumn), Middle(row), Left(toColumn), Middle(row)};
    }
    static plat::Rect VLine(int32_t column, int32_t fromRow, int32_t toRow)
    {
        return {Left(column), Middle(fromRow), Left(column), Middle(toRow)};
    }
    // Both lists are normalized and sorted as text, so the comparison ignores line order and
    // direction.
    void ExpectLines(const std::vector<plat::Rect>& expected)
    {
        std::vector<std::string> got, want;
        for (const plat::Rect& r : Lines())
            got.push_back(RectText(LadderNormalized(r)));
        for (const plat::Rect& r : expected)
            want.push_back(RectText(LadderNormalized(r)));
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
    }
};

TEST_F(WiringTest, PlacedElementIsJoinedToItsLeftNeighbour)
{
    // Each case places one element and lists every line that must exist afterwards, including
    // lines the setup drew. A contact at column 2 makes the new line start at 3, a box at column 2
    // makes it start at 7, and a box at row 1 reaches into row 2 and blocks the line there.
    struct Case {
        const char* what;
        std::function<void()> setup;
        int32_t kind, row, column;
        std::vector<plat::Rect> lines;
    } cases[] = {
        {"two cells from the left rail", [] {}, LAD_KIND_NO_CONTACT, 2, 3, {HLine(2, 1, 3)}},
        {"at the left rail", [] {}, LAD_KIND_NO_CONTACT, 2, 1, {}},
        {"after a contact", [this] { AddElementOfKind(LAD_KIND_NO_CONTACT, 1, 2); },
         LAD_KIND_NC_CONTACT, 1, 6, {HLine(1, 3, 6)}},
        {"after a box", [this] { AddElementOfKind(31, 1, 2); }, LAD_KIND_NO_COIL, 1, 21,
         {HLine(1, 7, 21)}},
        {"never through a box reaching down from the row above", [this] { AddElementOfKind(31, 1, 3); },
         LAD_KIND_NO_CONTACT, 2, 10, {}},
        {"not blocked by elements in the rows beside", [this] {
             AddElementOfKind(LAD_KIND_NO_CONTACT, 1, 2);
             AddElementOfKind(LAD_KIND_NO_CONTACT, 3, 2);
         }, LAD_KIND_NO_CONTACT, 2, 4, {HLine(2, 1, 4)}},
        {"a crossing vertical line ends it",
         [this] { AddVerticalLine(4, 1, 3); },
         LAD_KIND_NO_CONTACT, 2, 8, {VLine(4, 1, 3), HLine(2, 4, 8)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a new document with the same two rungs, so one case's elements
        // cannot block the next.
        ResetDocument({4, 3});
        c.setup();
        ASSERT_NE(PlaceWithTool(c.kind, c.row, c.column), nullptr);
        ExpectLines(c.lines);
    }
}

TEST_F(WiringTest, ExtendLineToTheRight)
{
    CDrawObjLad* contact = AddElementOfKind(LAD_KIND_NO_CONTACT, 1, 3);
    AddElementOfKind(LAD_KIND_NO_COIL, 1, 21);
    plat::Rect result;
    // With false the run goes to the right. Between the contact at 3 and the coil at 21 it is 17
    // cells, columns 4-20.
    ASSERT_TRUE(m_view->ExtendLine(*contact, false, &result));
    EXPECT_EQ(RectText(result), RectText(Cell(1, 4, 17, 1)));
    EXPECT_TRUE(Lines().empty()) << "asked for the rectangle only";
    CDrawObjLad* neighbour = AddElementOfKind(LAD_KIND_NC_CONTACT, 1, 4);
    EXPECT_FALSE(m_view->ExtendLine(*contact, false)) << "no room to the right";
    EXPECT_FALSE(m_view->ExtendLine(*neighbour, true)) << "no room to the left";
}

TEST_F(WiringTest, DanglingLinesAfterACoilGoAndComeBackWithUndo)
{
    AddElementOfKind(LAD_KIND_NO_CONTACT, 1, 1);
    AddHorizontalLine(1, 2, 22);  // from the contact to the right rail
    const Bytes before = RungBytes();
    ASSERT_NE(PlaceWithTool(LAD_KIND_NO_COIL, 2, 10), nullptr);  // elsewhere: nothing dangles there
    EXPECT_EQ(Lines().size(), 2u);
    m_view->Undo();
    m_view->Undo();
    EXPECT_EQ(RungBytes(), before);

    // A coil on a line: the line is cut around it, and what is left of it to the right dangles.
    g_nOverlapAction = kOverlapAlwaysOverwrite;
    // The coil at column 12 cuts the row-1 line. The part from 2 to 12 still feeds the coil; the
    // part from 13 to the rail at 22 is deleted and filed as an elements-deleted record.
    ASSERT_NE(PlaceWithTool(LAD_KIND_NO_COIL, 1, 12), nullptr);
    ExpectLines({HLine(1, 2, 12)});
    EXPECT_EQ(UndoKinds().back(), LAD_UNDO_ELEMENTS_DELETED);
    m_view->Undo();
    ExpectLines({HLine(1, 2, 12), HLine(1, 13, 22)});

    // A line that a branch uses is kept.
    ResetDocument({4});
    AddHorizontalLine(1, 4, 22);
    // The vertical at column 8 uses the row-1 line, so the line stays after the set coil goes in.
    // The count of 3 is that line, the vertical and the coil's joining line from the rail.
    AddVerticalLine(8, 1, 2);
    ASSERT_NE(PlaceWithTool(LAD_KIND_SET_COIL, 1, 3), nullptr);
    EXPECT_EQ(Lines().size(), 3u);
}

TEST_F(WiringTest, ParallelConnection)
{
    CDrawObjLad* a = AddElementOfKind(LAD_KIND_NO_CONTACT, 1, 3);
    CDrawObjLad* b = AddElementOfKind(LAD_KIND_NO_CONTACT, 1, 4);
    CDrawObjLad* inOtherRung = AddElementOfKind(LAD_KIND_NO_CONTACT, 5, 4);
    CDrawObjLad* atRail = AddElementOfKind(LAD_KIND_NO_CONTACT, 3, 1);
    CDrawObjLad* nearRight = AddElementOfKind(LAD_KIND_NO_CONTACT, 3, 21);
    // a and b share row 1 at columns 3-4. inOtherRung at row 5 is in rung 2, atRail sits at column
    // 1, and nearRight sits at column 21, next to the rail.
    struct Case {
        const char* what;
        std::vector<CDrawObjLad*> selection;
        bool possible;
    } cases[] = {
        {"nothing selected", {}, false},
        {"two rungs", {a, inOtherRung}, false},
        {"block in column 0", {atRail}, false},
        {"the column after would be the rail", {nearRight}, false},
        {"two contacts in a row", {a, b}, true},
    };
    for (const auto& c : cases) {
        m_view->ClearSelection();
        for (CDrawObjLad* e : c.selection)
            m_view->Select(e, true);
        EXPECT_EQ(m_view->DrawParallelConnection(false), c.possible) << c.what;
    }
    EXPECT_TRUE(Lines().empty()) << "asking draws nothing";
    // Drawn for a and b: down at column 3, along row 2 to column 5, then back up to row 1.
    ASSERT_TRUE(m_view->DrawParallelConnection(true));
    // Down at the block's left edge, along the row below, up at its right edge.
    ExpectLines({VLine(3, 1, 2), HLine(2, 3, 5), VLine(5, 1, 2)});
    // Something in the row below the block makes it impossible.
    m_view->ClearSelection();
    // c2 at row 3 has a contact right below it at row 4, so the row below is not free.
    CDrawObjLad* c2 = AddElementOfKind(LAD_KIND_NO_CONTACT, 3, 8);
    AddElementOfKind(LAD_KIND_NO_CONTACT, 4, 8);
    m_view->Select(c2, false);
    EXPECT_FALSE(m_view->DrawParallelConnection(false));
}

TEST_F(WiringTest, BranchConnection)
{
    CDrawObjLad* contact = AddElementOfKind(LAD_KIND_NO_CONTACT, 1, 5);
    AddHorizontalLine(1, 6, 22);
    m_view->Select(contact, false);
    // The branch starts at the contact's left edge in column 5, drops to row 2 and runs on to the
    // rail at 22. The row-1 line stays.
    ASSERT_TRUE(m_view->DrawBranchConnection(true));
    // From the contact's left edge down into the free row below, on to the right rail.
    ExpectLines({HLine(1, 6, 22), VLine(5, 1, 2), HLine(2, 5, 22)});

    // By its accelerator with nothing selected: the cell under the mouse.
    ResetDocument({2});
    AddElementOfKind(LAD_KIND_NO_CONTACT, 1, 7);
    AddElementOfKind(LAD_KIND_NO_CONTACT, 2, 9);  // the row below is taken at the right
    // With Shift held and nothing selected, the element under the cursor is used.
    m_view->shiftDown = true;
    m_view->cursor = CellCentre(1, 7);
    EXPECT_TRUE(m_view->DrawBranchConnection(false));
    m_view->cursor = CellCentre(1, 12);  // an empty cell: no element to branch from
    EXPECT_FALSE(m_view->DrawBranchConnection(false));
    m_view->cursor = CellCentre(1, 7);
    // Row 2 is taken at column 9, so the rung gets a new third row and the branch drops from row 1
    // to row 3 at column 7.
    ASSERT_TRUE(m_view->DrawBranchConnection(true));
    EXPECT_EQ(m_doc->FindRung(1)->m_rows.size(), 3u) << "a row of its own below the rung";
    ExpectLines({VLine(7, 1, 3), HLine(3, 7, 22)});
}

TEST_F(WiringTest, OnlineMeansNoConnections)
{
    CDrawObjLad* contact = AddElementOfKind(LAD_KIND_NO_CONTACT, 1, 5);
    AddElementOfKind(LAD_KIND_NO_CONTACT, 1, 6);
    m_view->Select(contact, false);
    CLadderModelServices services = SetLadderModelServices({});
    // An isOnline hook that returns true must turn off both kinds of connection, even with a
    // contact selected.
    services.isOnline = [] { return true; };
    CLadderModelServices previous = SetLadderModelServices(services);
    EXPECT_FALSE(m_view->DrawParallelConnection(false));
    EXPECT_FALSE(m_view->DrawBranchConnection(false));
    SetLadderModelServices(std::move(previous));
}

}  // namespace
