// The ladder document: cells, the element list, hit tests, overlap rules,
// lines cut around a placed element and what it answers the screen.

#include "EditorTestFixture.h"
#include "ladder/editor/LadCopyObjList.h"
#include "ladder/model/InstructionKinds.h"
#include "ladder/model/LadderServices.h"
#include "ladder/model/LadderUndo.h"
#include "platform/gfx/Canvas.h"

namespace {

class LadderDocTest : public EditorTest {};

// CellOfRect, RowFromY and the page size on an empty document. Columns are 40 units wide from x =
// -420, so Left(3) is -340. Rows are 40 units high, counting down from y = 1000, so Top(2) is 960.
TEST_F(LadderDocTest, CellsAndRowsOfPositions)
{
    struct Case {
        plat::Rect rect;
        int32_t row, column;
    } cases[] = {
        {Cell(1, 1), 1, 1},
        {Cell(3, 21), 3, 21},
        {{Left(5), Top(2) - 40, Left(4), Top(2)}, 2, 4},  // edges given the other way round
        {Cell(4, 2, 5, 2), 4, 2},
    };
    // Each rectangle resolves to the cell of its top-left corner. The third case gives right
    // before left: x runs from Left(5) back to Left(4), and it still lands in column 4. Cell(4, 2,
    // 5, 2) spans five columns and two rows, but it reports only its first cell.
    for (const auto& c : cases) {
        int32_t row = 0, column = 0;
        m_doc->CellOfRect(c.rect, row, column);
        EXPECT_EQ(row, c.row) << RectText(c.rect);
        EXPECT_EQ(column, c.column) << RectText(c.rect);
    }
    // The page top y = 1000 is row 0 itself. Row 1 takes 999 down to 960, which is 1000 - 40, and
    // 959 is the first y of row 2.
    for (const auto& [y, rows] : std::vector<std::pair<int32_t, int32_t>>{{1000, 0}, {999, 1}, {960, 1}, {959, 2}})
        EXPECT_EQ(m_doc->RowFromY(y), rows) << y;
    // 840 is 21 columns of 40 units. That matches the column-21 case above, whose right edge
    // Left(22) is +420.
    EXPECT_EQ(m_doc->PageWidth(), 840);
    EXPECT_EQ(m_doc->PageHeight(), 2000);
    // With no element added, the first free id is 1.
    EXPECT_EQ(m_doc->NextElementId(), 1);
}

TEST_F(LadderDocTest, ElementListFilesAndRemovesElements)
{
    MakeRungs({2});
    // The flag is cleared first, so the check below shows that adding elements set it.
    m_doc->SetLadderModified(false);
    CDrawObjLad* a = AddElementOfKind(LAD_KIND_NO_CONTACT, 1, 3);
    CDrawObjLad* b = AddElementOfKind(LAD_KIND_NO_COIL, 2, 21);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(m_doc->IsLadderModified());
    EXPECT_EQ(a->m_nRow, 1);
    EXPECT_EQ(b->m_nRow, 2);
    EXPECT_EQ(a->m_nColumn, 3);
    // A contact in page row 1 files under the first rung and keeps that rung's pointer.
    EXPECT_EQ(a->m_pRung, m_doc->m_screen.m_rungs[0].get());
    EXPECT_EQ(m_doc->Elements(), (std::vector<CDrawObjLad*>{a, b}));

    // An element outside every rung is kept by the document, not lost.
    CDrawObjLad* loose = AddElementOfKind(LAD_KIND_NO_CONTACT, 10, 1);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->m_pRowObject, nullptr);
    // The document hands back the loose element, so it was listed even though no row holds it. The
    // returned pointer drops it again at the end of the statement.
    EXPECT_NE(m_doc->RemoveElement(loose), nullptr);

    // RemoveElement gives up ownership and also empties the row that held the element.
    std::unique_ptr<CDrawObjLad> taken = m_doc->RemoveElement(a);
    ASSERT_EQ(taken.get(), a);
    EXPECT_TRUE(m_doc->m_screen.m_rungs[0]->m_rows[0]->Elements().empty());
    EXPECT_EQ(m_doc->RemoveElement(a), nullptr) << "not in the list any more";

    // Re-entering before the first greater id keeps the list in id order.
    EXPECT_EQ(m_doc->PositionBeforeId(a->m_nElementNumber), 0u);
    // Position 0 comes from PositionBeforeId, because b's id is greater than a's. Reinserting
    // there restores the {a, b} order and files a back into its row.
    m_doc->InsertElementBefore(0, std::move(taken));
    EXPECT_EQ(m_doc->Elements(), (std::vector<CDrawObjLad*>{a, b}));
    EXPECT_EQ(m_doc->m_screen.m_rungs[0]->m_rows[0]->Elements().size(), 1u);

    m_view->Select(b, false);
    // DetachElement also takes the element out of the view's selection, not only out of the list.
    EXPECT_NE(m_doc->DetachElement(b), nullptr);
    EXPECT_TRUE(m_view->Selection().empty()) << "a detached element leaves every selection";
}

// The contact sits at row 1 column 2. The timer covers rows 2-3 and columns 5-9. The line runs
// along row 1 from column 3 to column 6.
TEST_F(LadderDocTest, HitTests)
{
    MakeRungs({3});
    CDrawObjLad* contact = AddElementOfKind(LAD_KIND_NO_CONTACT, 1, 2);
    CDrawObjLad* timer = AddElementOfKind(31, 2, 5);  // 5 x 2 cells
    CDrawObjLad* line = AddHorizontalLine(1, 3, 6);
    ASSERT_NE(timer, nullptr);

    EXPECT_EQ(m_doc->HitTestElement(CellCentre(1, 2)), contact);
    // Row 3 column 9 is the bottom-right cell of the timer placed at row 2 column 5.
    EXPECT_EQ(m_doc->HitTestElement(CellCentre(3, 9)), timer);
    EXPECT_EQ(m_doc->HitTestElement(CellCentre(1, 4)), line);
    EXPECT_EQ(m_doc->HitTestElement(CellCentre(3, 12)), nullptr);
    EXPECT_EQ(m_doc->HitTestElement(CellCentre(10, 2)), nullptr) << "below every rung";

    // Lines never answer the line-point test, and elements are narrowed by 4 at the sides.
    EXPECT_EQ(m_doc->ElementAtLinePoint(CellCentre(1, 4)), nullptr);
    // Left(2) + 2 lies inside the contact's cell but within the 4-unit side margin, so nothing
    // answers. Left(2) + 5 is past the margin and finds the contact.
    EXPECT_EQ(m_doc->ElementAtLinePoint({Left(2) + 2, Middle(1)}), nullptr);
    EXPECT_EQ(m_doc->ElementAtLinePoint({Left(2) + 5, Middle(1)}), contact);

    // The line also lies inside this rectangle. Even so, only the contact and the timer come back,
    // in the order they were added.
    EXPECT_EQ(m_doc->ElementsInRect(Cell(1, 1, 10, 3)), (std::vector<CDrawObjLad*>{contact, timer}));
    const auto touching = m_doc->ElementsTouching(contact, Cell(1, 1, 10, 1));
    EXPECT_EQ(touching, (std::vector<CDrawObjLad*>{line})) << "lines count, the given element does not";
}

// The timer covers columns 5-9 and rows 1-2. The line runs along row 3 from column 1 to column 8.
TEST_F(LadderDocTest, OverlapRules)
{
    MakeRungs({3});
    CDrawObjLad* timer = AddElementOfKind(31, 1, 5);  // columns 5-9, rows 1-2
    CDrawObjLad* line = AddHorizontalLine(3, 1, 8);
    struct Case {
        const char* what;
        plat::Rect rect;
        int32_t kind;
        bool includeLines;
        CDrawObjLad* expected;
    } cases[] = {
        {"box on box", Cell(2, 7), LAD_KIND_NO_CONTACT, false, timer},
        {"next to the box", Cell(1, 10), LAD_KIND_NO_CONTACT, true, nullptr},
        {"on a line, lines left out", Cell(3, 2), LAD_KIND_NO_CONTACT, false, nullptr},
        {"on a line, lines counted", Cell(3, 2), LAD_KIND_NO_CONTACT, true, line},
        {"a line never blocks a line", {Left(2), Middle(3), Left(4), Middle(3)}, LAD_KIND_LINE, true, nullptr},
        {"horizontal line into the box", {Left(3), Middle(1), Left(6), Middle(1)}, LAD_KIND_LINE, false, timer},
        {"vertical line on the box's left edge", {Left(5), Middle(1), Left(5), Middle(2)}, LAD_KIND_LINE, false,
         nullptr},
        {"vertical line through the box", {Left(6), Top(1) + 10, Left(6), Middle(3)}, LAD_KIND_LINE, false, timer},
    };
    // includeLines decides whether a placed line can block a box. The line cases show that a line
    // lying on the box's left edge only touches it. A line crossing into the box is blocked by it.
    for (const auto& c : cases)
        EXPECT_EQ(m_doc->FindOverlappingElement(nullptr, c.rect, c.kind, c.includeLines), c.expected) << c.what;
    // Passing the timer as the element being moved excludes it from its own overlap test.
    EXPECT_EQ(m_doc->FindOverlappingElement(timer, Cell(1, 5), LAD_KIND_NO_CONTACT, false), nullptr)
        << "the moved element itself";
    // A contact on the row-3 line counts as occupied here.
    EXPECT_TRUE(m_doc->IsPlaceOccupied(Cell(3, 2), nullptr, LAD_KIND_NO_CONTACT, 1));
}

// Vertical parts are kept only up to 20 units outside the box. For a box in row 3, Top(3) + 20
// equals Middle(2) and Top(4) - 20 equals Middle(4). A part that would be 1 unit long, as in the
// last case, is dropped.
TEST_F(LadderDocTest, CutLineAround)
{
    struct Case {
        const char* what;
        plat::Rect line;
        plat::Rect element;
        std::vector<plat::Rect> kept;
    } cases[] = {
        {"horizontal through a box", {Left(1), Middle(2), Left(12), Middle(2)}, Cell(1, 4, 5, 2),
         {{Left(1), Middle(2), Left(4), Middle(2)}, {Left(9), Middle(2), Left(12), Middle(2)}}},
        {"horizontal ending inside", {Left(1), Middle(1), Left(5), Middle(1)}, Cell(1, 4),
         {{Left(1), Middle(1), Left(4), Middle(1)}}},
        {"horizontal starting inside", {Left(4), Middle(1), Left(9), Middle(1)}, Cell(1, 3, 2, 1),
         {{Left(5), Middle(1), Left(9), Middle(1)}}},
        {"horizontal under the box", {Left(5), Middle(1), Left(7), Middle(1)}, Cell(1, 4, 5, 1), {}},
        {"vertical through", {Left(5), Middle(1), Left(5), Middle(5)}, Cell(3, 4, 3, 1),
         {{Left(5), Middle(1), Left(5), Top(3) + 20}, {Left(5), Top(4) - 20, Left(5), Middle(5)}}},
        {"vertical from above into the box", {Left(5), Middle(1), Left(5), Middle(3)}, Cell(3, 4, 3, 1),
         {{Left(5), Middle(1), Left(5), Top(3) + 20}}},
        {"vertical from the box downward", {Left(5), Middle(3), Left(5), Middle(5)}, Cell(3, 4, 3, 1),
         {{Left(5), Top(4) - 20, Left(5), Middle(5)}}},
        {"vertical under the box", {Left(5), Middle(3), Left(5), Middle(3) - 10}, Cell(3, 4, 3, 1), {}},
        {"vertical part shorter than 2 units", {Left(5), Top(3) + 21, Left(5), Middle(5)}, Cell(3, 4, 3, 1),
         {{Left(5), Top(4) - 20, Left(5), Middle(5)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh one-rung document per case means Lines() and the undo history hold only this
        // case's results.
        ResetDocument({6});
        CDrawObjLad* line = AddHorizontalLine(1, 1, 2);
        // The line is first added as a small line, then given the case's rectangle, so it has a
        // real id and row.
        line->m_rect = c.line;
        const uint32_t oldId = line->m_nElementNumber;
        // RemoveElement hands the line out of the list. CutLineAround takes ownership of it and
        // files only the kept parts back.
        m_doc->CutLineAround(m_doc->RemoveElement(line), c.element);
        std::vector<plat::Rect> kept = Lines();
        std::vector<plat::Rect> expected = c.kept;
        // Both sides are normalized and sorted, so edge order and part order do not affect the
        // comparison.
        for (auto* list : {&kept, &expected})
            for (plat::Rect& r : *list)
                r = LadderNormalized(r);
        auto order = [](const plat::Rect& a, const plat::Rect& b) {
            return std::tie(a.left, a.top, a.right, a.bottom) < std::tie(b.left, b.top, b.right, b.bottom);
        };
        std::sort(kept.begin(), kept.end(), order);
        std::sort(expected.begin(), expected.end(), order);
        ASSERT_EQ(kept.size(), expected.size());
        for (size_t i = 0; i < kept.size(); ++i)
            EXPECT_EQ(RectText(kept[i]), RectText(expected[i]));
        for (const CDrawObjLad* e : m_doc->Elements())
            EXPECT_NE(e->m_nElementNumber, oldId) << "every kept part has a new id";
        // One break-up record: the line as it was, then every kept part.
        ASSERT_EQ(UndoKinds(), std::vector<int32_t>{4});
        // The record counts the old line plus each kept part. In the "under the box" cases that is
        // 1, the old line alone.
        EXPECT_EQ(m_view->UndoLists().m_undoRecords.back()->m_nElementCount, static_cast<int32_t>(1 + kept.size()));
        EXPECT_EQ(m_view->UndoLists().m_undoElements.size(), 1 + kept.size());
        // The first stored element is the line as it was, under its old id.
        EXPECT_EQ(m_view->UndoLists().m_undoElements.front()->m_nElementNumber, oldId);
    }
}

TEST_F(LadderDocTest, AnswersTheScreen)
{
    MakeRungs({2, 2});
    // The screen's records go to the view's history, and a new change ends the redo history.
    m_view->UndoLists().m_redoRecords.push_back(std::make_unique<CCommentURdoLad>());
    // Inserting a rung is recorded as a paste of rungs in the view's lists, not in the document's
    // own list.
    m_doc->m_screen.InsertRung(Middle(1), true, false);
    EXPECT_EQ(UndoKinds(), std::vector<int32_t>{LAD_UNDO_PASTE_RUNGS});
    EXPECT_TRUE(m_view->UndoLists().m_redoRecords.empty());
    EXPECT_TRUE(m_doc->m_undoRecords.empty());

    // Another window of the same screen answers for its rung; the asking document does not.
    CLadderDoc other;
    auto rung = std::make_unique<CRung>(1, 1, 1, 1000, &other);
    CRung* otherRung = rung.get();
    other.m_screen.m_rungs.push_back(std::move(rung));
    const auto& find = LadderModelServices().findRungInOtherWindow;
    ASSERT_TRUE(find);
    // Asked on behalf of m_doc, the lookup finds the rung held by the other document.
    EXPECT_EQ(find(SCREEN_MAIN_LOGIC, m_doc.get(), 1), otherRung);
    // With other itself as the asker, nothing comes back.
    EXPECT_EQ(find(SCREEN_MAIN_LOGIC, &other, 9), nullptr);
    EXPECT_EQ(find(SCREEN_INTERRUPT_LOGIC, m_doc.get(), 1), nullptr);

    // Copying rungs empties the element clipboard.
    CDrawObjLad* contact = AddElementOfKind(LAD_KIND_NO_CONTACT, 4, 1);
    LadderCopyList().CopyFrom({contact});
    ASSERT_FALSE(LadderCopyList().IsEmpty());
    // Selecting and copying a rung clears the element clipboard filled just above.
    m_doc->m_screen.SelectRungAt(Middle(4), false, false, true);
    m_doc->m_screen.CopySelectedRungs();
    EXPECT_TRUE(LadderCopyList().IsEmpty());
    // The rung clipboard filled by the copy is emptied again here.
    ClearRungClipboard();

    // A rung that grows under a placed element moves the rungs below it.
    const int32_t secondTop = m_doc->m_screen.m_rungs[2]->m_nTop;
    m_doc->GrowRung(*m_doc->m_screen.m_rungs[1], 2);
    // Growing by 2 rows moves the next rung down by 2 x 40 units. Because y falls going down the
    // page, its top drops by 80.
    EXPECT_EQ(m_doc->m_screen.m_rungs[2]->m_nTop, secondTop - 80);
}

TEST_F(LadderDocTest, OverlayDrawsTheDragShadows)
{
    MakeRungs({2});
    CDrawObjLad* contact = AddElementOfKind(LAD_KIND_NO_CONTACT, 1, 2);
    // Both canvases are 840 wide, the page width, and 200 high, enough for five 40-unit rows. They
    // share one mapping, so the same page point compares across them.
    plat::ImageCanvas empty(840, 200);
    plat::ImageCanvas withShadow(840, 200);
    for (plat::ImageCanvas* canvas : {&empty, &withShadow}) {
        canvas->SetScaleMapping(420, 1000, 1, -1);
        if (canvas == &withShadow) {
            m_view->Select(contact, false);
            m_view->MakeDragShadows();
            // The shadow is moved to row 2 column 10, away from the contact at row 1 column 2. Any
            // change in that cell must then come from the shadow.
            m_doc->m_dragShadows.front()->m_rect = Cell(2, 10);
        }
        m_doc->DrawOverlay(*canvas, m_view.get(), 1000, 920);
    }
    ASSERT_EQ(m_doc->m_dragShadows.size(), 1u);
    int differing = 0;
    const plat::Rect cell = Cell(2, 10);
    // Every second unit of the target cell is compared, and a single differing pixel is enough.
    for (int x = cell.left; x < cell.right; x += 2)
        for (int y = cell.bottom; y < cell.top; y += 2)
            differing += empty.GetPixel(x, y) != withShadow.GetPixel(x, y) ? 1 : 0;
    EXPECT_GT(differing, 0) << "the shadow is drawn where it was dragged";
}

// A view whose save and cross-reference rebuild are counted.
class SavingView : public TestView {
public:
    using TestView::TestView;
    // A working save clears the document's modified flag and returns true. A failing one leaves
    // the flag set and returns false.
    bool SaveScreen() override
    {
        ++saves;
        if (saveWorks)
            GetDocument().SetLadderModified(false);
        return saveWorks;
    }
    // Each rebuild is recorded with its screen kind, so the test can tell which screen was
    // rebuilt.
    void RebuildCrossReference(uint8_t kind) override { rebuilt.push_back(kind); }
    int saves = 0;
    bool saveWorks = true;
    std::vector<uint8_t> rebuilt;
};

TEST_F(LadderDocTest, SaveModifiedWhenTheWindowCloses)
{
    struct Case {
        const char* what;
        bool modified;
        std::optional<int> answer;
        bool saveWorks;
        bool closes;
        int saves;
        bool rebuilt;
    } cases[] = {
        {"unmodified: nothing asked", false, std::nullopt, true, true, 0, false},
        {"Yes saves", true, plat::IDYES, true, true, 1, false},
        {"Yes with a failing save stays open", true, plat::IDYES, false, false, 1, false},
        {"No closes unsaved and rebuilds the cross reference", true, plat::IDNO, true, true, 0, true},
        {"Cancel stays open", true, plat::IDCANCEL, true, false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The view holds a reference to the document, so it is released before the document is
        // replaced.
        m_view.reset();
        m_doc = std::make_unique<CLadderDoc>();
        auto view = std::make_unique<SavingView>(*m_doc);
        SavingView& saving = *view;
        saving.saveWorks = c.saveWorks;
        m_view = std::move(view);
        // The dialog log is cleared so the message count below covers this case only.
        m_dialogs->Clear();
        m_doc->SetLadderModified(c.modified);
        if (c.answer)
            m_dialogs->QueueMessageAnswer(*c.answer);
        // SaveModified returns whether the window may close. Yes closes only when the save works.
        // No closes without saving. Cancel keeps it open.
        EXPECT_EQ(m_doc->SaveModified(), c.closes);
        EXPECT_EQ(saving.saves, c.saves);
        EXPECT_EQ(saving.rebuilt, c.rebuilt ? std::vector<uint8_t>{SCREEN_MAIN_LOGIC} : std::vector<uint8_t>{});
        ASSERT_EQ(m_dialogs->Messages().size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(m_dialogs->Messages()[0].text.rfind("Do you want to save ", 0), 0u);
        }
    }
}

}  // namespace
