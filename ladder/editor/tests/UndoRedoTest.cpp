// Undo and redo of every record kind: each change undone gives the rungs'
// stored bytes as they were before it, and redone as they were after it.

#include "EditorTestFixture.h"
#include "ladder/editor/LadCopyObjList.h"
#include "ladder/elements/DiscElements.h"
#include "ladder/model/DrawLineLad.h"
#include "ladder/model/InstructionKinds.h"
#include "ladder/model/LadderUndo.h"

namespace {

// Fixture for the undo tests: six rungs labelled "R1" to "R6" with empty comments, plus a helper
// that compares the stored rung bytes around each Undo and Redo.
class UndoRedoTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // Row counts 3, 2, 2, 2, 2, 2 put rung 1 on rows 1-3, rung 2 on rows 4-5, rung 3 on rows
        // 6-7 and so on, up to rung 6 on rows 12-13. The tests address cells by these row numbers.
        MakeRungs({3, 2, 2, 2, 2, 2});
        // Labels and comments hidden: the rungs keep their rows.
        m_doc->m_screen.m_bLabelsShown = 0;
        for (size_t i = 0; i < m_doc->m_screen.m_rungs.size(); ++i)
            m_doc->m_screen.SetRungLabelComment("R" + std::to_string(i + 1), "", 0, *m_doc->m_screen.m_rungs[i]);
    }
    // Runs the change, then checks Undo and Redo against the bytes before and after it.
    template <class Change>
    void ExpectRoundTrip(const char* what, Change change)
    {
        SCOPED_TRACE(what);
        const Bytes before = RungBytes();
        const size_t elementsBefore = m_doc->Elements().size();
        change();
        const Bytes after = RungBytes();
        const size_t elementsAfter = m_doc->Elements().size();
        // A change that left the bytes alone would let every later check pass without testing
        // anything, so the round trip returns here.
        ASSERT_NE(before, after) << "the change changed nothing";
        m_view->Undo();
        EXPECT_EQ(RungBytes(), before);
        EXPECT_EQ(m_doc->Elements().size(), elementsBefore);
        m_view->Redo();
        EXPECT_EQ(RungBytes(), after);
        EXPECT_EQ(m_doc->Elements().size(), elementsAfter);
        // A second Undo and Redo pair shows that the history can be walked back and forth more
        // than once.
        m_view->Undo();
        EXPECT_EQ(RungBytes(), before);
        m_view->Redo();
        EXPECT_EQ(RungBytes(), after);
    }
    // Gives the rung labels in rung order, so a test can see which rungs are present and in what
    // order.
    std::vector<std::string> Labels() const
    {
        std::vector<std::string> labels;
        for (const auto& rung : m_doc->m_screen.m_rungs)
            labels.push_back(rung->m_strLabel);
        return labels;
    }
};

TEST_F(UndoRedoTest, EveryRecordKindRoundTrips)
{
    CTagList* tag = AddTag(5, "PUMP", "O1", TAG_IO_PLC1, 0);
    CDrawObjLad* contact = AddElementOfKind(LAD_KIND_NO_CONTACT, 1, 2);
    CDrawObjLad* coil = AddElementOfKind(LAD_KIND_NO_COIL, 1, 21);
    AddHorizontalLine(1, 3, 21);
    (void)coil;

    ExpectRoundTrip("0: a move", [&] {
        // The selection edit is recorded before the rect changes, so the record holds the old
        // cell. Refile is called only after the new rect is set.
        m_view->Select(contact, false);
        m_view->RecordSelectionEdit();
        contact->m_rect = Cell(2, 5);
        m_doc->Refile(contact);
    });
    EXPECT_EQ(UndoKinds().back(), LAD_UNDO_ELEMENTS_CHANGED);

    // The deletion below removes this same contact at (3, 1), found by hit-testing the cell
    // centre.
    ExpectRoundTrip("2: a placement", [&] { ASSERT_NE(PlaceWithTool(LAD_KIND_NC_CONTACT, 3, 1), nullptr); });

    ExpectRoundTrip("1: a deletion", [&] {
        m_view->ClearSelection();
        m_view->Select(m_doc->HitTestElement(CellCentre(3, 1)), false);
        ASSERT_TRUE(m_view->DeleteSelection());
    });

    AddElementOfKind(LAD_KIND_NO_CONTACT, 4, 6);
    AddElementOfKind(LAD_KIND_NC_CONTACT, 5, 8);
    AddHorizontalLine(4, 1, 5);
    AddHorizontalLine(5, 2, 12);
    // With overlap set to always overwrite, the kind-31 box at (4, 5) replaces both contacts and
    // cuts the row-5 line without asking. The last four records are the added element, one
    // overwrite for each contact, and the line break-up.
    g_nOverlapAction = kOverlapAlwaysOverwrite;
    ExpectRoundTrip("2, 5 and 4: a box over two contacts and a line", [&] {
        ASSERT_NE(PlaceWithTool(31, 4, 5), nullptr);
        const std::vector<int32_t> kinds = UndoKinds();
        ASSERT_GE(kinds.size(), 4u);
        EXPECT_EQ(std::vector<int32_t>(kinds.end() - 4, kinds.end()),
                  (std::vector<int32_t>{LAD_UNDO_ELEMENTS_ADDED, LAD_UNDO_OVERWRITE, LAD_UNDO_OVERWRITE,
                                        LAD_UNDO_LINE_BREAK_UP}));
    });

    // Row 9 is the last row of rung 4 (rows 8-9). Two rows go in there, and the next step deletes
    // one of the grown rung's rows at row 10.
    ExpectRoundTrip("6: rows added", [&] { ASSERT_TRUE(m_view->InsertRowsWithUndo(Middle(9), 2)); });
    ExpectRoundTrip("7: rows deleted", [&] { ASSERT_EQ(m_view->DeleteRowsWithUndo(Middle(10), 1), 1); });

    // With 2 as its last argument, the call clears rung 2's label. The checks after the round trip
    // show that the label text itself, and not only the bytes, follows Undo and Redo.
    ExpectRoundTrip("10: a label removed", [&] { m_doc->m_screen.EditRungLabelComment(*m_doc->FindRung(2), 2); });
    EXPECT_EQ(m_doc->FindRung(2)->m_strLabel, "");
    m_view->Undo();
    EXPECT_EQ(m_doc->FindRung(2)->m_strLabel, "R2");
    m_view->Redo();
    EXPECT_EQ(m_doc->FindRung(2)->m_strLabel, "");

    ExpectRoundTrip("9: a rung inserted", [&] { m_doc->m_screen.InsertRung(Middle(1), true, false); });

    ExpectRoundTrip("8: rungs deleted", [&] {
        // Rung 3 is selected alone and rung 5 is added to it. FindRung looks up each rung by
        // number, so the earlier row and rung insertions do not matter. The queued IDYES answers
        // the message the deletion raises.
        m_doc->m_screen.ClearRungSelection();
        m_doc->m_screen.SelectRungAt(m_doc->FindRung(3)->m_nTop - 1, false, false, true);
        m_doc->m_screen.SelectRungAt(m_doc->FindRung(5)->m_nTop - 1, true, false, false);
        m_dialogs->QueueMessageAnswer(plat::IDYES);
        ASSERT_TRUE(m_doc->m_screen.DeleteSelectedRungs());
    });
    (void)tag;
}

TEST_F(UndoRedoTest, DeletedRungsComeBackInTheirPlaces)
{
    AddElementOfKind(LAD_KIND_NO_CONTACT, 6, 4);  // in rung 3
    const std::vector<std::string> labels = Labels();
    CLadderScreen& screen = m_doc->m_screen;
    // Rungs 3 and 5 are not neighbours, so Undo must put each one back in its own gap, after R2
    // and after R4, rather than as one block.
    screen.SelectRungAt(m_doc->FindRung(3)->m_nTop - 1, false, false, true);
    screen.SelectRungAt(m_doc->FindRung(5)->m_nTop - 1, true, false, false);
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    ASSERT_TRUE(screen.DeleteSelectedRungs());
    EXPECT_EQ(Labels(), (std::vector<std::string>{"R1", "R2", "R4", "R6"}));
    const size_t elements = m_doc->Elements().size();
    m_view->Undo();
    EXPECT_EQ(Labels(), labels);
    EXPECT_EQ(m_doc->Elements().size(), elements + 1) << "the rung's element is back in the list";
    std::vector<int32_t> selected;
    for (const CRung* rung : screen.m_selectedRungs)
        selected.push_back(rung->m_nRungNumber);
    EXPECT_EQ(selected, (std::vector<int32_t>{3, 5}));
    // After the rungs return, rows must run on from row 1 without gaps. Each rung's top must match
    // its first row, and each rung must point at this document again.
    int32_t nextRow = 1;
    for (const auto& rung : screen.m_rungs) {
        EXPECT_EQ(rung->m_nFirstRow, nextRow) << rung->m_strLabel;
        EXPECT_EQ(rung->m_nTop, Top(rung->m_nFirstRow));
        EXPECT_TRUE(rung->m_pDocument == m_doc.get());
        nextRow = rung->m_nLastRow + 1;
    }
}

TEST_F(UndoRedoTest, HistoryKeepsTwentyOneMainRecords)
{
    m_view->UndoLists().Clear();
    // n / 20 and n % 20 put the first 20 contacts in row 1, columns 1-20, and the last two in row
    // 2, columns 1-2. With a limit of 21, the first record falls out together with its element
    // copy, so the oldest copy left has element number 2.
    for (int32_t n = 0; n < 22; ++n)
        ASSERT_NE(PlaceWithTool(LAD_KIND_NO_CONTACT, 1 + n / 20, 1 + n % 20), nullptr) << n;
    EXPECT_EQ(m_view->UndoLists().m_undoRecords.size(), 21u);
    EXPECT_EQ(m_view->UndoLists().m_undoElements.size(), 21u);
    EXPECT_EQ(m_view->UndoLists().m_undoElements.front()->m_nElementNumber, 2u) << "the oldest went with its copy";

    // Companions do not count toward the limit and leave with their main record.
    CLadderUndoLists lists;
    // Pushes one record, then the given number of element copies, onto the undo element list.
    auto add = [&lists](std::unique_ptr<CUndoRedoLad> record, int copies) {
        lists.AddUndoRecord(std::move(record));
        for (int i = 0; i < copies; ++i)
            lists.m_undoElements.push_back(std::make_unique<CDrawLineLad>());
    };
    add(std::make_unique<CPasteURdoEleLad>(1), 1);
    add(std::make_unique<CObjectOverWrite>(), 1);
    auto breakUp = std::make_unique<CLineBreakUpLad>();
    breakUp->m_nElementCount = 3;
    // Paste, overwrite and break-up make three records with 1 + 1 + 3 = 5 copies. The 20 row
    // deletions bring the total to 23 records, of which the paste and the 20 deletions are the 21
    // main ones.
    add(std::move(breakUp), 3);
    for (int n = 0; n < 20; ++n)
        add(std::make_unique<CRowDeletion>(1, 1, 1), 0);
    EXPECT_EQ(lists.m_undoRecords.size(), 23u);
    // The 22nd main record pushes out the oldest main record, the paste, together with the
    // overwrite and break-up filed after it. That leaves 24 - 3 = 21 records and takes all five
    // copies.
    add(std::make_unique<CRowDeletion>(1, 1, 1), 0);
    EXPECT_EQ(lists.m_undoRecords.size(), 21u) << "the oldest and its two companions left";
    EXPECT_TRUE(lists.m_undoElements.empty());
    EXPECT_EQ(lists.MainUndoRecordCount(), 21u);
}

TEST_F(UndoRedoTest, CompanionsGoWithTheirAction)
{
    AddElementOfKind(LAD_KIND_NO_CONTACT, 1, 6);
    AddElementOfKind(LAD_KIND_NC_CONTACT, 2, 8);
    AddHorizontalLine(1, 1, 21);
    AddElementOfKind(LAD_KIND_NO_COIL, 1, 21);
    // The box at (1, 5) spans rows 1-2, so it covers both contacts and cuts the row-1 line. That
    // one action files four records.
    g_nOverlapAction = kOverlapAlwaysOverwrite;
    const Bytes before = RungBytes();
    ASSERT_NE(PlaceWithTool(31, 1, 5), nullptr);
    ASSERT_EQ(UndoKinds(), (std::vector<int32_t>{LAD_UNDO_ELEMENTS_ADDED, LAD_UNDO_OVERWRITE, LAD_UNDO_OVERWRITE,
                                                 LAD_UNDO_LINE_BREAK_UP}));
    EXPECT_EQ(Lines().size(), 2u) << "the line runs to the box and on from it";
    const Bytes after = RungBytes();
    m_view->Undo();
    EXPECT_EQ(RungBytes(), before);
    EXPECT_TRUE(UndoKinds().empty());
    m_view->Redo();
    EXPECT_EQ(RungBytes(), after);
    EXPECT_EQ(UndoKinds().size(), 4u);
    // A new change after an Undo ends the redo history.
    m_view->Undo();
    ASSERT_NE(PlaceWithTool(LAD_KIND_NO_CONTACT, 3, 3), nullptr);
    EXPECT_TRUE(m_view->UndoLists().m_redoRecords.empty());
    EXPECT_TRUE(m_view->UndoLists().m_redoElements.empty());
}

TEST_F(UndoRedoTest, RowAdditionWithAnElementUndoesThePlacementToo)
{
    ASSERT_NE(PlaceWithTool(LAD_KIND_NO_CONTACT, 2, 1), nullptr);
    CRung& rung = *m_doc->FindRung(1);
    // The row addition is recorded, with true, before InsertRows grows rung 1 from 3 to 4 rows.
    // One Undo then removes both the row and the contact placed just before, and one Redo restores
    // both.
    m_view->RecordRowAddition(4, 1, true, rung);
    m_doc->m_screen.InsertRows(rung, 4, 1);
    m_view->Undo();
    EXPECT_EQ(CountKind(LAD_KIND_NO_CONTACT), 0u);
    EXPECT_EQ(m_doc->FindRung(1)->m_rows.size(), 3u);
    EXPECT_TRUE(UndoKinds().empty());
    m_view->Redo();
    EXPECT_EQ(CountKind(LAD_KIND_NO_CONTACT), 1u);
    EXPECT_EQ(m_doc->FindRung(1)->m_rows.size(), 4u);
    EXPECT_EQ(UndoKinds(), (std::vector<int32_t>{LAD_UNDO_ELEMENTS_ADDED, LAD_UNDO_ROWS_ADDED}));
}

TEST_F(UndoRedoTest, ChangeOfAMissingElementKeepsCountAndCopiesInStep)
{
    CDrawObjLad* a = AddElementOfKind(LAD_KIND_NO_CONTACT, 1, 2);
    CDrawObjLad* b = AddElementOfKind(LAD_KIND_NO_CONTACT, 1, 4);
    m_view->Select(a, false);
    m_view->Select(b, true);
    m_view->RecordSelectionEdit();
    a->m_rect = Cell(2, 2);
    m_doc->Refile(a);
    // b leaves the document behind the history's back.
    m_view->ClearSelection();
    const uint32_t bId = b->m_nElementNumber;
    // b is removed without going through the view, so the recorded edit names an element that is
    // gone. Undo must still give one redo record whose element count of 1 matches its single copy,
    // for a alone.
    m_doc->RemoveElement(b);
    m_view->Undo();
    ASSERT_EQ(m_view->UndoLists().m_redoRecords.size(), 1u);
    EXPECT_EQ(m_view->UndoLists().m_redoRecords.back()->m_nElementCount, 1);
    EXPECT_EQ(m_view->UndoLists().m_redoElements.size(), 1u);
    EXPECT_TRUE(m_view->UndoLists().m_undoElements.empty());
    EXPECT_EQ(RectText(a->m_rect), RectText(Cell(1, 2)));
    m_view->Redo();
    EXPECT_EQ(RectText(a->m_rect), RectText(Cell(2, 2)));
    EXPECT_EQ(m_doc->FindElementById(bId), nullptr);
    EXPECT_TRUE(m_view->UndoLists().m_redoElements.empty());
    EXPECT_EQ(m_view->UndoLists().m_undoElements.size(), 1u);
}

TEST_F(UndoRedoTest, UndoAndRedoGiveTagUsesBack)
{
    CTagList* tag = AddTag(7, "LAMP", "O2", TAG_IO_PLC1, 0);
    // The use count starts at 0, so each later count is exact.
    tag->m_nUseCount = 0;
    auto* coil = dynamic_cast<CLadDrawDiscElements*>(PlaceWithTool(LAD_KIND_NO_COIL, 1, 1));
    ASSERT_NE(coil, nullptr);
    // The coil's sheet gives it the tag; the edit is filed with its state before.
    auto before = DetachedCopy(*coil);
    coil->m_nTagId = 7;
    coil->AddTagUsages();
    m_view->RecordElementEdit(std::move(before));
    EXPECT_EQ(tag->m_nUseCount, 1u);
    m_view->Undo();
    EXPECT_EQ(coil->m_nTagId, 0u);
    EXPECT_EQ(tag->m_nUseCount, 0u);
    m_view->Redo();
    EXPECT_EQ(coil->m_nTagId, 7u);
    EXPECT_EQ(tag->m_nUseCount, 1u);

    // Deleting the coil drops the use count to 0. Undoing the deletion gives the use back, and
    // Redo takes it away again while the coil stays gone.
    m_view->Select(coil, false);
    ASSERT_TRUE(m_view->DeleteSelection());
    EXPECT_EQ(tag->m_nUseCount, 0u);
    m_view->Undo();
    EXPECT_EQ(tag->m_nUseCount, 1u);
    m_view->Redo();
    EXPECT_EQ(tag->m_nUseCount, 0u);
    EXPECT_EQ(CountKind(LAD_KIND_NO_COIL), 0u);
}

TEST_F(UndoRedoTest, ABoxReachingBelowItsRungGrowsItAndUndoShrinksIt)
{
    // Rung 1 has rows 1-3; a 2-row box in row 3 needs a fourth row, and the rungs below move.
    const Bytes before = RungBytes();
    // Rung 2's top must shift by 40 for the one row added to rung 1, and Undo must shift it back.
    const int32_t secondTop = m_doc->FindRung(2)->m_nTop;
    g_nOverlapAction = kOverlapAlwaysOverwrite;
    ASSERT_NE(PlaceWithTool(31, 3, 1), nullptr);
    EXPECT_EQ(m_doc->FindRung(1)->m_rows.size(), 4u);
    EXPECT_EQ(m_doc->FindRung(2)->m_nTop, secondTop - 40);
    EXPECT_EQ(UndoKinds(), (std::vector<int32_t>{LAD_UNDO_ELEMENTS_ADDED, LAD_UNDO_ROWS_ADDED}));
    const Bytes after = RungBytes();
    m_view->Undo();
    EXPECT_EQ(RungBytes(), before);
    // Shrinking the rung again on Undo must not raise any message box.
    EXPECT_TRUE(m_dialogs->Messages().empty());
    m_view->Redo();
    EXPECT_EQ(RungBytes(), after);
    EXPECT_EQ(UndoKinds(), (std::vector<int32_t>{LAD_UNDO_ELEMENTS_ADDED, LAD_UNDO_ROWS_ADDED}));
}

}  // namespace
