// The draw tools: the tool list, placing each family of instruction, the
// overlap choice, the line tool and the selection tool's moves.

#include "EditorTestFixture.h"
#include "ladder/elements/DiscElements.h"
#include "ladder/elements/ElementFactory.h"
#include "ladder/model/DrawLineLad.h"
#include "ladder/model/InstructionKinds.h"

namespace {

// Checks the ladder editor's drawing tools by calling their mouse handlers directly on the
// fixture's document and view. Each test first sets the globals the tools read: the current tool,
// the overlap action or the element services. It then checks what the tools leave behind: the
// elements, the view's selection and cursor, the undo kinds, and globals such as c_selectMode,
// g_bDropRefused and the rung resize state. The fixture starts with one rung of four rows, and
// tests that need a fresh layout call ResetDocument. Drag runs the select tool's full press, move
// and release sequence, since a move is only filed on release.
class LadderToolsTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        MakeRungs({4});
    }
    // Presses the select tool at one cell and releases it at another.
    void Drag(plat::Point from, plat::Point to)
    {
        CLadderDrawTool& select = *FindLadderTool(kLadderSelectToolId);
        select.OnLButtonDown(*m_view, kLadderMouseLeftButton, from);
        select.OnMouseMove(*m_view, kLadderMouseLeftButton, to);
        select.OnLButtonUp(*m_view, 0, to);
    }
};

TEST_F(LadderToolsTest, OneToolPerInstructionKind)
{
    const auto& tools = LadderToolList();
    // The count follows from the loop below: kinds 0 to 84 are 85 values, and the nine listed as
    // having no tool leave 76.
    ASSERT_EQ(tools.size(), 76u);
    // The list is not in kind order: the line tool comes first, then kind 0, and the select tool
    // comes last.
    EXPECT_EQ(tools.front()->m_nToolId, 42);
    EXPECT_EQ(tools[1]->m_nToolId, 0);
    EXPECT_EQ(tools.back()->m_nToolId, 63);
    EXPECT_NE(dynamic_cast<CLineLadTool*>(FindLadderTool(42)), nullptr);
    EXPECT_NE(dynamic_cast<CLadderSelectTool*>(FindLadderTool(63)), nullptr);
    for (int32_t kind = 0; kind <= 84; ++kind) {
        const bool none = kind == 33 || kind == 35 || kind == 40 || kind == 41 || (kind >= 43 && kind <= 46) ||
                          kind == 73;
        CLadderDrawTool* tool = FindLadderTool(kind);
        EXPECT_EQ(tool == nullptr, none) << kind;
        // The line and select tools are checked by their own casts above; every other tool found
        // must share the common placing class.
        if (tool != nullptr && kind != 42 && kind != 63) {
            EXPECT_NE(dynamic_cast<CLadCommonTool*>(tool), nullptr) << kind;
        }
    }
    EXPECT_EQ(FindLadderTool(kLadderPasteToolId), nullptr) << "paste mode has no tool";
}

TEST_F(LadderToolsTest, PlacesEachFamilyAtItsCell)
{
    struct Case {
        const char* family;
        int32_t kind;
        int32_t row, column;
        plat::Rect expected;
    } cases[] = {
        {"contact", LAD_KIND_NO_CONTACT, 1, 3, Cell(1, 3)},
        {"edge contact", 47, 2, 1, Cell(2, 1)},
        {"coil", LAD_KIND_NO_COIL, 1, 21, Cell(1, 21)},
        {"set coil", LAD_KIND_SET_COIL, 3, 10, Cell(3, 10)},
        {"box", 31, 2, 4, Cell(2, 4, 5, 2)},
        {"box at the right rail is shifted left", 31, 1, 20, Cell(1, 17, 5, 2)},
        {"label box", LAD_KIND_JUMP_LABEL, 4, 21, Cell(4, 19, 3, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        // Each case resets the document, so element numbering starts again and the placed element
        // is always number 1.
        ResetDocument({4});
        CDrawObjLad* placed = PlaceWithTool(c.kind, c.row, c.column);
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(placed->m_nKind, c.kind);
        EXPECT_EQ(RectText(placed->m_rect), RectText(c.expected));
        EXPECT_EQ(placed->m_nElementNumber, 1u);
        EXPECT_EQ(m_view->Selection(), std::vector<CDrawObjLad*>{placed});
        // After a placement the tool leaves the select mode set to sizing, with the new element as
        // the only selection.
        EXPECT_EQ(CLadderDrawTool::c_selectMode, LAD_SELECT_SIZE);
        EXPECT_EQ(UndoKinds().front(), LAD_UNDO_ELEMENTS_ADDED);
        EXPECT_TRUE(m_doc->IsLadderModified());
        // The tool must release mouse capture once the placement is done, or later mouse input
        // would stay with it.
        EXPECT_FALSE(m_view->HasCapture());
    }
    // A kind whose class is not built yet places nothing.
    for (const CLadderDrawTool* tool : LadderToolList())
        if (tool->m_nToolId != kLadderLineToolId && tool->m_nToolId != kLadderSelectToolId &&
            CreateLadderElement(tool->m_nToolId) == nullptr) {
            const size_t count = m_doc->Elements().size();
            EXPECT_EQ(PlaceWithTool(tool->m_nToolId, 1, 1), nullptr) << tool->m_nToolId;
            EXPECT_EQ(m_doc->Elements().size(), count);
            break;
        }
}

TEST_F(LadderToolsTest, OverlapChoice)
{
    struct Case {
        const char* what;
        int32_t action;
        std::optional<int> answer;
        bool placed;
    } cases[] = {
        {"never overwrite", kOverlapNeverOverwrite, std::nullopt, false},
        {"always overwrite", kOverlapAlwaysOverwrite, std::nullopt, true},
        {"asked, No", kOverlapAsk, plat::IDNO, false},
        {"asked, Yes", kOverlapAsk, plat::IDYES, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetDocument({4});
        // Earlier cases leave messages and queued answers behind, so they are cleared before each
        // case.
        m_dialogs->Clear();
        // The contact at column 3 lies inside the box placed at column 1 below, because a box
        // spans several columns, as the cases above show.
        CDrawObjLad* old = AddElementOfKind(LAD_KIND_NO_CONTACT, 1, 3);
        const uint32_t oldId = old->m_nElementNumber;
        const Bytes before = RungBytes();
        // On a refused placement the element counter must not move, so no element number is used
        // up.
        const uint32_t counter = m_doc->m_nElementCounter;
        g_nOverlapAction = c.action;
        // Only the asking action shows a message box; the queued answer is what that box returns.
        if (c.answer)
            m_dialogs->QueueMessageAnswer(*c.answer);
        CDrawObjLad* placed = PlaceWithTool(31, 1, 1);  // a box over the contact
        EXPECT_EQ(m_dialogs->Messages().size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(m_dialogs->Messages()[0].text, "One or more objects are overlapping. Do you want to overwrite?");
        }
        if (!c.placed) {
            EXPECT_EQ(placed, nullptr);
            EXPECT_EQ(RungBytes(), before);
            // A refusal must leave no trace: the rung bytes, the counter, both undo stores and the
            // element list all stay as before.
            EXPECT_EQ(m_doc->m_nElementCounter, counter);
            EXPECT_TRUE(UndoKinds().empty());
            EXPECT_TRUE(m_view->UndoLists().m_undoElements.empty());
            EXPECT_EQ(m_doc->Elements(), std::vector<CDrawObjLad*>{old});
        } else {
            ASSERT_NE(placed, nullptr);
            EXPECT_EQ(m_doc->FindElementById(oldId), nullptr) << "the contact is gone";
            EXPECT_EQ(CountKind(LAD_KIND_NO_CONTACT), 0u);
            // An overwrite files two undo kinds, the addition and the overwrite, in the order
            // UndoKinds reports them.
            EXPECT_EQ(UndoKinds(), (std::vector<int32_t>{LAD_UNDO_ELEMENTS_ADDED, LAD_UNDO_OVERWRITE}));
        }
    }
}

TEST_F(LadderToolsTest, PlacingWhileTheCellIsRefused)
{
    AddElementOfKind(LAD_KIND_NO_CONTACT, 2, 5);
    CLadderDrawTool& contact = *FindLadderTool(LAD_KIND_NO_CONTACT);
    // The tool reads g_nCurrentLadderTool, so it is set to match the tool whose handler is being
    // called.
    g_nCurrentLadderTool = LAD_KIND_NO_CONTACT;
    // Before each move the highlight rectangle is set to the hovered cell, so the view and the
    // pointer agree on the cell being judged.
    m_view->m_highlightRect = Cell(2, 5);
    contact.OnMouseMove(*m_view, 0, CellCentre(2, 5));
    EXPECT_TRUE(g_bDropRefused);
    EXPECT_EQ(m_view->m_cursor, LadderToolCursor::Prohibited);
    m_view->m_highlightRect = Cell(2, 6);
    contact.OnMouseMove(*m_view, 0, CellCentre(2, 6));
    EXPECT_FALSE(g_bDropRefused);
    EXPECT_EQ(m_view->m_cursor, LadderToolCursor::Arrow);
}

TEST_F(LadderToolsTest, LineToolSnapsAndStretches)
{
    CLadderDrawTool& line = *FindLadderTool(kLadderLineToolId);
    g_nCurrentLadderTool = kLadderLineToolId;
    // A press near a grid line snaps to it and to the middle of the row.
    line.OnMouseMove(*m_view, 0, {Left(3) + 25, Middle(2) + 15});
    EXPECT_FALSE(g_bDropRefused);
    EXPECT_EQ(m_view->m_cursor, LadderToolCursor::Line);
    line.OnLButtonDown(*m_view, kLadderMouseLeftButton, {Left(3) + 25, Middle(2) + 15});
    ASSERT_EQ(m_doc->Elements().size(), 1u);
    CDrawObjLad* drawn = m_doc->Elements().front();
    EXPECT_EQ(drawn->m_nKind, LAD_KIND_LINE);
    EXPECT_EQ(RectText(drawn->m_rect), RectText({Left(4), Middle(2), Left(4), Middle(2)}));
    // A new line starts with zero length, and drag handle 1 means the following moves stretch one
    // end of it.
    EXPECT_EQ(CLadderDrawTool::c_nDragHandle, 1);
    EXPECT_EQ(UndoKinds(), std::vector<int32_t>{LAD_UNDO_ELEMENTS_ADDED});
    // Dragging the end draws the line along the row; release files it.
    line.OnMouseMove(*m_view, kLadderMouseLeftButton, {Left(8) - 10, Middle(2)});
    line.OnLButtonUp(*m_view, 0, {Left(8) - 10, Middle(2)});
    // The release at Left(8) - 10 snaps to Left(8), four columns from Left(4): 4 × 40 = 160. abs
    // is used so the check does not depend on which corner the tool stores first.
    EXPECT_EQ(std::abs(drawn->m_rect.right - drawn->m_rect.left), 160) << RectText(drawn->m_rect);
    EXPECT_EQ(drawn->m_rect.top, Middle(2));
    EXPECT_EQ(drawn->m_nRow, 2);
    EXPECT_FALSE(m_view->HasCapture());

    // A press on an element draws nothing.
    AddElementOfKind(LAD_KIND_NO_CONTACT, 3, 5);
    const size_t count = m_doc->Elements().size();
    line.OnMouseMove(*m_view, 0, CellCentre(3, 5));
    EXPECT_TRUE(g_bDropRefused);
    EXPECT_EQ(m_view->m_cursor, LadderToolCursor::Prohibited);
    line.OnLButtonDown(*m_view, kLadderMouseLeftButton, CellCentre(3, 5));
    EXPECT_EQ(m_doc->Elements().size(), count);
}

TEST_F(LadderToolsTest, LineToolDrawsAJunctionDownAColumnEdge)
{
    CLadderDrawTool& line = *FindLadderTool(kLadderLineToolId);
    // The press is 3 pixels off both the column edge and the row middle, and snaps to Left(6),
    // Middle(1). Dragging straight down to row 3 then gives a vertical line on that edge.
    line.OnMouseMove(*m_view, 0, {Left(6) + 3, Middle(1) - 3});
    line.OnLButtonDown(*m_view, kLadderMouseLeftButton, {Left(6) + 3, Middle(1) - 3});
    ASSERT_EQ(m_doc->Elements().size(), 1u);
    CDrawObjLad* drawn = m_doc->Elements().front();
    line.OnMouseMove(*m_view, kLadderMouseLeftButton, {Left(6), Middle(3)});
    line.OnLButtonUp(*m_view, 0, {Left(6), Middle(3)});
    // LadderNormalized orders the corners, so the check holds whichever end the tool treats as the
    // start.
    const plat::Rect r = LadderNormalized(drawn->m_rect);
    EXPECT_EQ(RectText(r), RectText({Left(6), Middle(1), Left(6), Middle(3)}));
}

TEST_F(LadderToolsTest, SelectToolSelectsAndMovesByCells)
{
    CDrawObjLad* a = AddElementOfKind(LAD_KIND_NO_CONTACT, 1, 2);
    CDrawObjLad* b = AddElementOfKind(LAD_KIND_NO_COIL, 1, 21);
    CLadderDrawTool& select = *FindLadderTool(kLadderSelectToolId);
    select.OnLButtonDown(*m_view, kLadderMouseLeftButton, CellCentre(1, 2));
    EXPECT_EQ(m_view->Selection(), std::vector<CDrawObjLad*>{a});
    // A press on an element arms a move, not a rubber band; it is released at once so nothing
    // moves.
    EXPECT_EQ(CLadderDrawTool::c_selectMode, LAD_SELECT_MOVE);
    select.OnLButtonUp(*m_view, 0, CellCentre(1, 2));
    // Shift adds, and takes a selected one away again.
    select.OnLButtonDown(*m_view, kLadderMouseLeftButton | kLadderMouseShift, CellCentre(1, 21));
    select.OnLButtonUp(*m_view, 0, CellCentre(1, 21));
    EXPECT_EQ(m_view->Selection(), (std::vector<CDrawObjLad*>{a, b}));
    select.OnLButtonDown(*m_view, kLadderMouseLeftButton | kLadderMouseShift, CellCentre(1, 21));
    select.OnLButtonUp(*m_view, 0, CellCentre(1, 21));
    EXPECT_EQ(m_view->Selection(), std::vector<CDrawObjLad*>{a});
    // Empty space clears; a rubber band selects what lies inside it.
    select.OnLButtonDown(*m_view, kLadderMouseLeftButton, CellCentre(3, 10));
    EXPECT_TRUE(m_view->Selection().empty());
    EXPECT_EQ(CLadderDrawTool::c_selectMode, LAD_SELECT_NET);
    select.OnLButtonUp(*m_view, 0, {Left(22), Top(1)});
    EXPECT_EQ(m_view->Selection(), std::vector<CDrawObjLad*>{b});

    // A move by two cells right and one down, filed in its new row.
    Drag(CellCentre(1, 2), CellCentre(2, 4));
    EXPECT_EQ(RectText(a->m_rect), RectText(Cell(2, 4)));
    EXPECT_EQ(a->m_nRow, 2);
    EXPECT_EQ(a->m_nColumn, 4);
    // Drag shadows are drawn only during the drag and must all be gone once the move is filed.
    EXPECT_TRUE(m_doc->m_dragShadows.empty());
    EXPECT_EQ(UndoKinds(), std::vector<int32_t>{LAD_UNDO_ELEMENTS_CHANGED});
    // A move off the page is not made.
    Drag(CellCentre(2, 4), {CellCentre(2, 4).x - 200, CellCentre(2, 4).y});
    EXPECT_EQ(RectText(a->m_rect), RectText(Cell(2, 4)));
}

TEST_F(LadderToolsTest, SelectingAnElementEndsTheRungSelection)
{
    // Two rungs of two rows each, so the point just above rung 2's top lies in rung 1 and is used
    // to select a rung.
    ResetDocument({2, 2});
    CDrawObjLad* contact = AddElementOfKind(LAD_KIND_NO_CONTACT, 1, 2);
    CLadderScreen& screen = m_doc->m_screen;
    ASSERT_TRUE(screen.SelectRungAt(m_doc->FindRung(2)->m_nTop - 1, false, false, true));
    ASSERT_EQ(screen.m_selectedRungs.size(), 1u);
    CLadderDrawTool& select = *FindLadderTool(kLadderSelectToolId);
    select.OnLButtonDown(*m_view, kLadderMouseLeftButton, CellCentre(1, 2));
    select.OnLButtonUp(*m_view, 0, CellCentre(1, 2));
    EXPECT_EQ(m_view->Selection(), std::vector<CDrawObjLad*>{contact});
    // Selecting an element must drop any rung selection, so only one kind of selection is live at
    // a time.
    EXPECT_TRUE(screen.m_selectedRungs.empty()) << "Delete would take the rung the user no longer looks at";
    EXPECT_FALSE(m_doc->FindRung(2)->m_bSelected);

    ASSERT_TRUE(screen.SelectRungAt(m_doc->FindRung(2)->m_nTop - 1, false, false, true));
    // Deselecting an element also ends a rung selection made while the element was selected.
    m_view->Deselect(contact);
    EXPECT_TRUE(screen.m_selectedRungs.empty());
}

TEST_F(LadderToolsTest, MoveOntoAnElementFollowsTheOverlapChoice)
{
    // The asking action is left out because it would need a queued answer; the two fixed actions
    // cover both outcomes.
    for (const int32_t action : {kOverlapNeverOverwrite, kOverlapAlwaysOverwrite}) {
        SCOPED_TRACE(action);
        ResetDocument({4});
        g_nOverlapAction = action;
        CDrawObjLad* moved = AddElementOfKind(LAD_KIND_NO_CONTACT, 1, 2);
        CDrawObjLad* target = AddElementOfKind(LAD_KIND_NC_CONTACT, 1, 3);
        const uint32_t movedId = moved->m_nElementNumber;
        const Bytes before = RungBytes();
        Drag(CellCentre(1, 2), CellCentre(1, 3));
        if (action == kOverlapNeverOverwrite) {
            // Under never-overwrite the whole move is undone and both elements stay.
            EXPECT_EQ(RungBytes(), before) << "the move is taken back";
            EXPECT_EQ(m_doc->Elements().size(), 2u);
            continue;
        }
        EXPECT_EQ(m_doc->Elements().size(), 1u);
        EXPECT_EQ(CountKind(LAD_KIND_NC_CONTACT), 0u);
        // Under always-overwrite the moved contact keeps its element number and ends at the
        // target's cell, while the target itself is removed.
        CDrawObjLad* live = m_doc->FindElementById(movedId);
        ASSERT_NE(live, nullptr);
        EXPECT_EQ(RectText(live->m_rect), RectText(Cell(1, 3)));
        // One Undo brings the overwritten element back and the moved one to its old place.
        m_view->Undo();
        EXPECT_EQ(RungBytes(), before);
        (void)target;
    }
}

TEST_F(LadderToolsTest, CommandsChooseTools)
{
    // The device code is read through the services callback on each call, so changing this
    // variable between cases changes the device the chooser sees.
    char device = 0;
    CLadderElementServices services;
    services.getPlcDeviceCode = [&device] { return device; };
    SetLadderElementServices(std::move(services));
    struct Case {
        char device;
        int32_t command;
        int32_t tool;
        uint8_t overEthernet;
    } cases[] = {
        {0, kLadderLineCommand, kLadderLineToolId, 0},
        {0, kLadderSelectionCommand, kLadderSelectToolId, 0},
        {0, 33176, 0, 0},                      // Normally Open Contact
        {0, 33274, 31, 0},                     // Timer
        {0, kModbusMasterEthernetCommand, 67, 1},
        {0, 33652, 67, 0},                     // Modbus Master, serial
        {'a', 33412, kLadderSelectToolId, 0},  // Open Port: the device cannot run it
        {'h', 33176, 0, 0},
    };
    for (const auto& c : cases) {
        device = c.device;
        // The tool is set to 5 before each case, so an assignment by the chooser is visible even
        // when it picks the same tool twice.
        g_nCurrentLadderTool = 5;
        EXPECT_EQ(ChooseLadderToolForCommand(c.command), c.tool) << c.command;
        EXPECT_EQ(g_nCurrentLadderTool, c.tool) << c.command;
        // The Ethernet flag is only written for instruction tools, so it is not checked for the
        // line and select tools.
        if (c.tool != kLadderSelectToolId && c.tool != kLadderLineToolId) {
            EXPECT_EQ(g_bModbusOverEthernet, c.overEthernet) << c.command;
        }
    }
    g_nCurrentLadderTool = 5;
    EXPECT_EQ(ChooseLadderToolForCommand(1), 5) << "an unknown command changes nothing";
}

TEST_F(LadderToolsTest, DraggingARungBottomEdge)
{
    AddElementOfKind(LAD_KIND_NO_CONTACT, 2, 3);
    CLadderDrawTool& select = *FindLadderTool(kLadderSelectToolId);
    CRung& rung = *m_doc->FindRung(1);
    // Up by one row: the rung loses its last row, with an undo record.
    select.OnLButtonDown(*m_view, kLadderMouseLeftButton, {0, Top(5)});
    EXPECT_EQ(CLadderDrawTool::c_selectMode, LAD_SELECT_SIZE);
    EXPECT_EQ(g_pResizingRung, &rung);
    select.OnMouseMove(*m_view, kLadderMouseLeftButton, {0, Top(4)});
    // While dragging, the proposed bottom is kept in g_nMovingRungBottom; the rung itself changes
    // only on release.
    EXPECT_EQ(g_nMovingRungBottom, Top(4));
    select.OnLButtonUp(*m_view, 0, {0, Top(4)});
    EXPECT_EQ(rung.m_rows.size(), 3u);
    EXPECT_EQ(rung.m_nBottom, Top(4));
    EXPECT_EQ(UndoKinds(), std::vector<int32_t>{LAD_UNDO_ROWS_DELETED});
    m_view->Undo();
    EXPECT_EQ(rung.m_rows.size(), 4u);

    // Past the last used row the drag ends where it may.
    select.OnLButtonDown(*m_view, kLadderMouseLeftButton, {0, Top(5)});
    select.OnMouseMove(*m_view, kLadderMouseLeftButton, {0, Top(3)});
    select.OnMouseMove(*m_view, kLadderMouseLeftButton, {0, Top(2)});
    EXPECT_FALSE(m_view->HasCapture()) << "the drag ended";
    EXPECT_EQ(rung.m_rows.size(), 2u);
    EXPECT_EQ(CountKind(LAD_KIND_NO_CONTACT), 1u);

    // Down by two rows: the rung gains them.
    select.OnLButtonDown(*m_view, kLadderMouseLeftButton, {0, Top(3)});
    select.OnMouseMove(*m_view, kLadderMouseLeftButton, {0, Top(5)});
    select.OnLButtonUp(*m_view, 0, {0, Top(5)});
    EXPECT_EQ(rung.m_rows.size(), 4u);
    EXPECT_EQ(rung.m_nBottom, Top(5));
}

TEST_F(LadderToolsTest, DoubleClickEditIsUndone)
{
    AddTag(4, "MOTOR", "O4", TAG_IO_PLC1, 0);
    auto* coil = static_cast<CLadDrawDiscElements*>(AddElementOfKind(LAD_KIND_NO_COIL, 1, 21));
    bool confirm = true;
    CLadderElementServices services;
    services.runPropertySheet = [&confirm](CLadderSheetRequest& request) {
        if (request.tagId != nullptr)
            *request.tagId = 4;
        return confirm;
    };
    SetLadderElementServices(std::move(services));
    CLadderDrawTool& select = *FindLadderTool(kLadderSelectToolId);
    m_view->Select(coil, false);
    // A cancelled sheet files nothing.
    confirm = false;
    // A cancelled double-click must file no undo record.
    select.OnLButtonDblClk(*m_view, 0, CellCentre(1, 21));
    EXPECT_TRUE(UndoKinds().empty());
    confirm = true;
    select.OnLButtonDblClk(*m_view, 0, CellCentre(1, 21));
    EXPECT_EQ(coil->m_nTagId, 4u);
    EXPECT_EQ(UndoKinds(), std::vector<int32_t>{LAD_UNDO_ELEMENTS_CHANGED});
    // Undo and redo each flip the tag between 0 and 4, which shows that the edit was recorded
    // before the change.
    m_view->Undo();
    EXPECT_EQ(coil->m_nTagId, 0u);
    m_view->Redo();
    EXPECT_EQ(coil->m_nTagId, 4u);
}

}  // namespace
