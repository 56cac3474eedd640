// Editing a ladder screen: rows, rungs, the rung clipboard, labels and
// comments, and the undo records the edits leave.

#include <gtest/gtest.h>

#include "LadderTestFixture.h"
#include "RungTestSupport.h"
#include "ladder/model/LadderScreen.h"
#include "ladder/model/LadderServices.h"
#include "ladder/model/LadderUndo.h"
#include "platform/gfx/Canvas.h"

namespace {

// Page row 1 starts at y = 1000 and y falls by 40 for each row further down the page, so every
// position check below is written through RowTop and RowY rather than raw numbers.
constexpr int32_t kPageTop = 1000;

// Worked example: page row 3 has its top at 1000 - 40 * 2 = 920, and RowY(3) = 900 is that row's
// middle. Clicking at RowY therefore lands inside exactly one row.
int32_t RowTop(int32_t pageRow) { return kPageTop - 40 * (pageRow - 1); }
int32_t RowY(int32_t pageRow) { return RowTop(pageRow) - 20; }
// The row bounds are inclusive, so a rung on page rows 3 to 5 spans 3 rows.
int32_t Span(const CRung& rung) { return rung.m_nLastRow - rung.m_nFirstRow + 1; }

// A cell element in element row k of the rung, at the rung's current place.
CDrawObjLad* PlaceIn(CRung& rung, std::unique_ptr<CDrawObjLad> e, int32_t k, int32_t column)
{
    // Shown header rows sit above the element rows, so they push the element rows down. Example: a
    // rung starting at page row 4 with one header row shown puts element row 2 on page row 4 + 1 +
    // 2 - 1 = 6.
    const int32_t pageRow = rung.m_nFirstRow + rung.m_nHeaderRowsShown + k - 1;
    // The rect covers one full cell. It runs from the top of the page row down 40 units, and from
    // this column's left edge to the next column's left edge.
    e->m_rect = plat::Rect(CellLeft(column), RowTop(pageRow), CellLeft(column + 1), RowTop(pageRow) - 40);
    e->m_nColumn = column;
    // AddElement is given the page row and the column. It returns the element as it now sits in
    // the row, and callers keep that pointer to find the element again.
    return rung.AddElement(e, pageRow, column);
}

// This helper is how every test gets an ordinary cell: a LAD_KIND_NO_CONTACT element placed
// through PlaceIn.
CDrawObjLad* PlaceCellIn(CRung& rung, int32_t k, int32_t column)
{
    return PlaceIn(rung, std::make_unique<CellElement>(LAD_KIND_NO_CONTACT), k, column);
}

// Both registration (AddMonitoredTags) and drawing (Draw) bump one counter. This lets a test count
// how many cells the screen touched. The counter is held by reference, so the int must outlive
// every cell built on it.
class CountingCell : public CellElement {
public:
    explicit CountingCell(int& count) : CellElement(LAD_KIND_NO_CONTACT), m_count(count) {}
    void AddMonitoredTags() override { ++m_count; }
    void Draw(plat::Canvas&) override { ++m_count; }
    int& m_count;
};

// Rungs follow each other from the page top without gaps, numbered by
// position, each as tall as its element rows and shown header rows, with
// every element in its element row.
void ExpectLaidOut(const CLadderScreen& screen)
{
    // The first rung must begin on page row 1. Each later rung must begin right after the previous
    // one's last row.
    int32_t nextRow = 1;
    for (size_t i = 0; i < screen.m_rungs.size(); ++i) {
        const CRung& rung = *screen.m_rungs[i];
        SCOPED_TRACE("rung at index " + std::to_string(i) + " label " + rung.m_strLabel);
        EXPECT_EQ(rung.m_nRungNumber, static_cast<int32_t>(i) + 1);
        EXPECT_EQ(rung.m_nFirstRow, nextRow);
        EXPECT_EQ(rung.m_nTop, RowTop(rung.m_nFirstRow));
        // A rung's height is its element rows plus only the header rows currently shown. Hidden
        // headers take no page rows.
        EXPECT_EQ(Span(rung), static_cast<int32_t>(rung.m_rows.size()) + rung.m_nHeaderRowsShown);
        EXPECT_EQ(rung.m_nBottom, rung.m_nTop - 40 * Span(rung));
        // Shown headers must equal the stored count while the screen shows labels, and be zero
        // while it hides them.
        EXPECT_EQ(rung.m_nHeaderRowsShown, screen.m_bLabelsShown ? rung.m_nHeaderRowCount : 0);
        for (const auto& row : rung.m_rows)
            for (const auto& e : row->Elements())
                if (e->m_nKind != LAD_KIND_LINE) {
                    // Element rows are numbered from 1 inside the rung, below the shown headers.
                    // This is the same formula PlaceIn uses to place them.
                    EXPECT_EQ(e->m_rect.top, RowTop(rung.m_nFirstRow + rung.m_nHeaderRowsShown + e->m_nRow - 1))
                        << "element in row " << e->m_nRow;
                }
        nextRow = rung.m_nLastRow + 1;
    }
}

std::vector<std::string> Labels(const CLadderScreen& screen)
{
    std::vector<std::string> labels;
    for (const auto& rung : screen.m_rungs)
        labels.push_back(rung->m_strLabel);
    return labels;
}

std::vector<int32_t> Numbers(const std::vector<CRung*>& rungs)
{
    std::vector<int32_t> numbers;
    for (const CRung* rung : rungs)
        numbers.push_back(rung->m_nRungNumber);
    return numbers;
}

// A comment that "Comment: " wraps into that many lines of at most 105 characters.
std::string CommentOfLines(int lines)
{
    // A one-line comment only needs to be short.
    if (lines == 1)
        return "end";
    std::string comment(96, 'x');
    for (int i = 3; i <= lines; ++i)
        comment += " " + std::string(104, 'x');
    return comment + " end";
}

class LadderScreenEditTest : public LadderTest {
protected:
    // Every rung built by AddRung takes the document pointer from the screen, so it is set first.
    // Labels start hidden so header rows take no page rows unless a test turns them on.
    // g_rungClipboard is global and would otherwise carry rungs over from an earlier test.
    void SetUp() override
    {
        LadderTest::SetUp();
        m_screen.m_pDocument = &m_doc;
        m_screen.m_bLabelsShown = 0;
        ClearRungClipboard();
    }
    void TearDown() override
    {
        // The clipboard is cleared again, and the global debug state is reset because the
        // breakpoint test sets it to 2 and it would leak into later tests.
        ClearRungClipboard();
        g_nLadderDebugState = 0;
        LadderTest::TearDown();
    }

    /// Appends a rung labelled R<number> with a contact in its first row.
    CRung& AddRung(int32_t rows, CLadderScreen* screen = nullptr)
    {
        // The new rung starts one row below the current last rung and takes the next number.
        // Example: after rungs of 2 and 3 rows, the third starts on page row 6 and is numbered 3.
        CLadderScreen& s = screen != nullptr ? *screen : m_screen;
        const int32_t first = s.m_rungs.empty() ? 1 : s.m_rungs.back()->m_nLastRow + 1;
        const auto number = static_cast<int32_t>(s.m_rungs.size()) + 1;
        auto rung = std::make_unique<CRung>(first, first + rows - 1, number, RowTop(first), s.m_pDocument);
        rung->m_pDocument = s.m_pDocument;
        // Row owners are set once the rows exist, before the contact is placed into element row 1.
        rung->SetRowOwners();
        PlaceCellIn(*rung, 1, 1);
        // The reference is taken before the move. The unique_ptr is emptied by push_back, while
        // the rung itself stays at the same address inside the vector's pointer.
        CRung& added = *rung;
        s.m_rungs.push_back(std::move(rung));
        // The label goes in through the screen, not by assigning m_strLabel. That way the header
        // row count and the positions of later rungs are set by the code under test. With labels
        // shown this alone adds a header row to the rung.
        s.SetRungLabelComment("R" + std::to_string(number), "", s.m_bLabelsShown, added);
        return added;
    }
    void AddRungs(std::initializer_list<int32_t> rows)
    {
        for (int32_t r : rows)
            AddRung(r);
    }
    // The click lands in the middle of the rung's first page row. The three flags are, in the
    // order the later tests use them: keep, range, exclusive.
    void SelectRung(int32_t number, bool range = false)
    {
        m_screen.SelectRungAt(RowY(m_screen.GetRung(number)->m_nFirstRow), false, range, false);
    }
    // Only the newest record is looked at. A wrong kind gives null, and dynamic_cast also gives
    // null if the class disagrees, so one ASSERT_NE checks both.
    template <class Record>
    Record* LastUndo(int32_t kind)
    {
        if (m_doc.m_undoRecords.empty() || m_doc.m_undoRecords.back()->m_nRecordKind != kind)
            return nullptr;
        return dynamic_cast<Record*>(m_doc.m_undoRecords.back().get());
    }

    // The document is declared before the screen, so it is built first and destroyed last. The
    // screen and its rungs hold pointers to it.
    CLadderDocBase m_doc;
    CLadderScreen m_screen;
};

TEST_F(LadderScreenEditTest, RowsStopAtTwentyPerRung)
{
    // Rung 1 has 19 rows, so 2 more would make 21. Rung 2 begins on page row 20.
    AddRungs({19, 2});
    CRung& first = *m_screen.m_rungs[0];
    // The refusal must leave everything in place: rung 1 keeps 19 rows and rung 2 still starts on
    // page row 20.
    EXPECT_FALSE(m_screen.InsertRowsChecked(5, 2, false));
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "There can be maximum 20 rows in a rung.");
    EXPECT_EQ(m_dialogs->Messages()[0].type & plat::MB_ICONMASK, plat::MB_ICONERROR);
    EXPECT_EQ(first.m_rows.size(), 19u);
    EXPECT_EQ(m_screen.m_rungs[1]->m_nFirstRow, 20);

    // One row inserted above page row 1 brings rung 1 to exactly 20 rows. That is allowed without
    // a message, and the old first row, with its contact, becomes row 2.
    m_screen.InsertRowsAt(RowY(1), 1);
    EXPECT_EQ(first.m_rows.size(), 20u);
    EXPECT_EQ(first.FindRow(2)->Elements().size(), 1u) << "the contact moved below the new row";
    EXPECT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_TRUE(m_doc.m_bModified);
    ExpectLaidOut(m_screen);
}

TEST_F(LadderScreenEditTest, RowsInsertedBelowARowGoIntoItsRung)
{
    AddRungs({2, 2});
    // Below the rung's last row, which is the next rung's first row.
    EXPECT_TRUE(m_screen.InsertRowsChecked(3, 2, true));
    // Rung 1 grows from 2 to 4 element rows while rung 2 keeps its 2. ExpectLaidOut then checks
    // that rung 2 moved down to start on page row 5.
    EXPECT_EQ(m_screen.m_rungs[0]->m_rows.size(), 4u);
    EXPECT_EQ(m_screen.m_rungs[1]->m_rows.size(), 2u);
    ExpectLaidOut(m_screen);
}

TEST_F(LadderScreenEditTest, DeletingRowsStopsAtTheFirstThatCannotGo)
{
    AddRungs({4, 2});
    // Rows 2 and 3 are empty, row 4 holds a contact.
    PlaceCellIn(*m_screen.m_rungs[0], 4, 3);
    // Three rows are asked for, starting at row 2. Rows 2 and 3 go, row 4 with its contact stops
    // the deletion, and the return value counts only the 2 rows removed.
    EXPECT_EQ(m_screen.DeleteRows(2, 3, nullptr), 2);
    EXPECT_EQ(m_screen.m_rungs[0]->m_rows.size(), 2u);
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Row is not empty; can not be deleted.");
    ExpectLaidOut(m_screen);
}

TEST_F(LadderScreenEditTest, HeaderRowsFollowTheWrappedComment)
{
    struct Case {
        const char* name;
        std::string comment;
        int32_t rows;
    };
    // Each case's name pairs the wrapped comment with one label line. For example, five comment
    // lines plus the label give six lines of 16, which is 96 units, and that needs three 40-unit
    // header rows. An empty comment still counts as one line after the label.
    const Case cases[] = {
        {"empty comment: label line and one more", "", 1},
        {"one line: two lines of 16", "short", 1},
        {"two lines: three lines, 48 units", CommentOfLines(2), 2},
        {"four lines: five lines, 80 units", CommentOfLines(4), 2},
        {"five lines: six lines, 96 units", CommentOfLines(5), 3},
    };
    m_screen.m_bLabelsShown = 1;
    // Rung 2 is there so ExpectLaidOut can check it moves down and back up as rung 1's header
    // grows and shrinks.
    AddRungs({2, 3});
    CRung& rung = *m_screen.m_rungs[0];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same rung is rewritten case after case. The counts must follow the newest comment,
        // not add up.
        m_screen.SetRungLabelComment("L", c.comment, 1, rung);
        EXPECT_EQ(rung.m_nHeaderRowCount, c.rows);
        EXPECT_EQ(rung.m_nHeaderRowsShown, c.rows);
        ExpectLaidOut(m_screen);
    }
    // Hidden labels change only the stored count.
    m_screen.ShowLabelsAndComments(false);
    m_screen.SetRungLabelComment("L", CommentOfLines(2), 0, rung);
    EXPECT_EQ(rung.m_nHeaderRowCount, 2);
    EXPECT_EQ(rung.m_nHeaderRowsShown, 0);
    ExpectLaidOut(m_screen);
}

TEST_F(LadderScreenEditTest, ShowingLabelsMovesRungsByTheHeadersAbove)
{
    AddRungs({2, 3, 1});
    // With labels hidden, the stored count becomes 2 while rung 2 still starts right after rung
    // 1's 2 rows.
    m_screen.SetRungLabelComment("R1", CommentOfLines(2), 0, *m_screen.m_rungs[0]);
    EXPECT_EQ(m_screen.m_rungs[1]->m_nFirstRow, 3) << "hidden headers take no rows";

    EXPECT_TRUE(m_screen.ShowLabelsAndComments(true));
    // Traced: rung 1 now spans 2 header rows plus 2 element rows, on rows 1-4. Rung 2 has "R2"
    // with an empty comment, so 1 header row plus 3 element rows, on rows 5-8. That puts rung 3 on
    // row 9.
    EXPECT_EQ(m_screen.m_rungs[1]->m_nFirstRow, 5);
    EXPECT_EQ(m_screen.m_rungs[2]->m_nFirstRow, 9);
    ExpectLaidOut(m_screen);
    // Showing again moves nothing.
    m_screen.ShowLabelsAndComments(true);
    EXPECT_EQ(m_screen.m_rungs[2]->m_nFirstRow, 9);

    m_screen.ShowLabelsAndComments(false);
    // Hiding drops all headers again: rows 1-2, 3-5 and 6.
    EXPECT_EQ(m_screen.m_rungs[1]->m_nFirstRow, 3);
    EXPECT_EQ(m_screen.m_rungs[2]->m_nFirstRow, 6);
    ExpectLaidOut(m_screen);

    // The comment dialog's setting switches the whole screen.
    m_screen.SetRungLabelComment("X", "", 1, *m_screen.m_rungs[2]);
    EXPECT_EQ(m_screen.m_bLabelsShown, 1);
    // Labels are back on for every rung, so rung 3 again starts on page row 9, as with the earlier
    // show.
    EXPECT_EQ(m_screen.m_rungs[2]->m_nFirstRow, 9);
    ExpectLaidOut(m_screen);
}

TEST_F(LadderScreenEditTest, DeletingRungsThreeAndFiveOfSix)
{
    AddRungs({1, 2, 3, 1, 2, 1});
    SelectRung(3);
    SelectRung(5);
    // The queued answer is what the Yes/No confirmation returns, so the deletion goes ahead.
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    EXPECT_TRUE(m_screen.DeleteSelectedRungs());

    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Do you want to delete Rungs 3, 5 ?");
    EXPECT_EQ(m_dialogs->Messages()[0].type & plat::MB_TYPEMASK, plat::MB_YESNO);
    EXPECT_EQ(Labels(m_screen), (std::vector<std::string>{"R1", "R2", "R4", "R6"}));
    EXPECT_TRUE(m_screen.m_selectedRungs.empty());
    // Outside online editing, deleting rungs does not set the structure flag.
    EXPECT_EQ(m_screen.m_bStructureChanged, 0);
    ExpectLaidOut(m_screen);

    // The record keeps the deleted rungs with their old numbers, labels and rows, so an undo has
    // everything needed to put them back.
    auto* record = LastUndo<CDeleteURdoRungLad>(LAD_UNDO_DELETE_RUNGS);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_nRungCount, 2);
    ASSERT_EQ(record->m_rungs.size(), 2u);
    EXPECT_EQ(record->m_rungs[0]->m_strLabel, "R3");
    EXPECT_EQ(record->m_rungs[0]->m_nRungNumber, 3);
    EXPECT_EQ(record->m_rungs[0]->m_rows.size(), 3u);
    EXPECT_EQ(record->m_rungs[1]->m_strLabel, "R5");
}

TEST_F(LadderScreenEditTest, DeleteRecordIsSortedByNumberAndOneRungIsAskedForSingly)
{
    AddRungs({1, 1, 1});
    SelectRung(3);
    SelectRung(1);
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    EXPECT_TRUE(m_screen.DeleteSelectedRungs());
    // The question lists the rungs in the order they were selected, 3 then 1.
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Do you want to delete Rungs 3, 1 ?");
    auto* record = LastUndo<CDeleteURdoRungLad>(LAD_UNDO_DELETE_RUNGS);
    ASSERT_NE(record, nullptr);
    // The undo record, by contrast, holds them sorted by rung number.
    EXPECT_EQ(record->m_rungs[0]->m_strLabel, "R1");
    EXPECT_EQ(record->m_rungs[1]->m_strLabel, "R3");

    // Only old R2 is left, now renumbered 1, and selecting rung 1 picks it.
    SelectRung(1);
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    EXPECT_TRUE(m_screen.DeleteSelectedRungs());
    // A single rung is asked about as "Rung", not "Rungs". Deleting it leaves the screen with no
    // rungs.
    EXPECT_EQ(m_dialogs->Messages()[1].text, "Do you want to delete Rung 1 ?");
    EXPECT_TRUE(m_screen.m_rungs.empty());
}

TEST_F(LadderScreenEditTest, DeclinedDeleteChangesNothing)
{
    AddRungs({1, 2, 1});
    SelectRung(2);
    // The undo list and the modified flag are reset here, so the checks below see only what the
    // declined delete did.
    m_doc.m_undoRecords.clear();
    m_doc.m_bModified = false;
    m_dialogs->QueueMessageAnswer(plat::IDNO);
    EXPECT_FALSE(m_screen.DeleteSelectedRungs());
    EXPECT_EQ(m_screen.m_rungs.size(), 3u);
    EXPECT_EQ(m_screen.m_selectedRungs.size(), 1u);
    EXPECT_TRUE(m_doc.m_undoRecords.empty());
    EXPECT_FALSE(m_doc.m_bModified);

    m_screen.ClearRungSelection();
    // With nothing selected, the delete returns false without asking, so the message count stays
    // at the one from the declined question.
    EXPECT_FALSE(m_screen.DeleteSelectedRungs()) << "nothing selected";
    EXPECT_EQ(m_dialogs->Messages().size(), 1u);
}

TEST_F(LadderScreenEditTest, OnlineEditingDeletesWithoutAskingAndMarksTheStructure)
{
    AddRungs({1, 2});
    // In online-edit mode the delete needs no confirmation, so no answer is queued.
    m_app->m_nProjectMode = PROJECT_MODE_ONLINE_EDIT;
    SelectRung(1);
    EXPECT_TRUE(m_screen.DeleteSelectedRungs());
    EXPECT_TRUE(m_dialogs->Messages().empty());
    EXPECT_EQ(m_screen.m_bStructureChanged, 1);
    EXPECT_EQ(Labels(m_screen), (std::vector<std::string>{"R2"}));
    ExpectLaidOut(m_screen);
}

TEST_F(LadderScreenEditTest, CutCopiesThenDeletes)
{
    AddRungs({2, 1, 3});
    SelectRung(2);
    // Cut asks the same delete question, so a Yes is queued. The copy to the clipboard is kept
    // whatever the answer.
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    EXPECT_TRUE(m_screen.CutSelectedRungs());
    ASSERT_EQ(g_rungClipboard.size(), 1u);
    EXPECT_EQ(g_rungClipboard[0]->m_strLabel, "R2");
    EXPECT_EQ(Labels(m_screen), (std::vector<std::string>{"R1", "R3"}));
    ExpectLaidOut(m_screen);
}

TEST_F(LadderScreenEditTest, PastingTwoRungsBeforeRungFour)
{
    AddRungs({2, 1, 1, 3, 1, 2});
    SelectRung(1);
    SelectRung(2);
    int cleared = 0;
    CLadderModelServices services;
    // Copying rungs must empty the element clipboard through this service hook, exactly once per
    // copy.
    services.clearElementClipboard = [&cleared] { ++cleared; };
    // SetLadderModelServices hands back the set it replaced, and the test restores it right after
    // the copy.
    const CLadderModelServices previous = SetLadderModelServices(services);
    m_screen.CopySelectedRungs();
    SetLadderModelServices(previous);
    EXPECT_EQ(cleared, 1);
    ASSERT_EQ(g_rungClipboard.size(), 2u);

    m_screen.ClearRungSelection();
    SelectRung(4);
    m_doc.m_undoRecords.clear();
    EXPECT_TRUE(m_screen.PasteRungs());
    // Both copies land before the selected rung 4 as new rungs 4 and 5. The old R4 to R6 shift
    // down to positions 6 to 8.
    EXPECT_EQ(Labels(m_screen), (std::vector<std::string>{"R1", "R2", "R3", "R1", "R2", "R4", "R5", "R6"}));
    ExpectLaidOut(m_screen);
    // After the paste, the selection is the pasted rungs. Only they carry m_bPasted, and they now
    // point at this document.
    EXPECT_EQ(Numbers(m_screen.m_selectedRungs), (std::vector<int32_t>{4, 5}));
    EXPECT_TRUE(m_screen.m_rungs[3]->m_bPasted);
    EXPECT_FALSE(m_screen.m_rungs[5]->m_bPasted);
    EXPECT_EQ(m_screen.m_rungs[3]->m_pDocument, &m_doc);
    EXPECT_EQ(m_screen.m_changedRungNumbers, (std::vector<int32_t>{4, 5}));
    EXPECT_EQ(g_bPastingRungs, 0);
    EXPECT_EQ(g_rungClipboard.size(), 2u) << "the clipboard can be pasted again";

    auto* record = LastUndo<CPasteURdoRungLad>(LAD_UNDO_PASTE_RUNGS);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_nRungCount, 2);
    ASSERT_EQ(record->m_rungs.size(), 2u);
    EXPECT_EQ(record->m_rungs[0]->m_nRungNumber, 4);
    // The record's rungs follow the pasted ones: numbered from 4, and on the same page rows as the
    // rungs now on screen.
    EXPECT_EQ(record->m_rungs[1]->m_nFirstRow, m_screen.m_rungs[4]->m_nFirstRow);
}

TEST_F(LadderScreenEditTest, PastingIntoAnEmptyScreenNumbersFromOne)
{
    CLadderScreen source;
    source.m_bLabelsShown = 0;
    // The source screen's rungs are built on their own screen, so the copy has to move them into
    // m_doc when pasting.
    AddRung(1, &source);
    AddRung(2, &source);
    AddRung(3, &source);
    // Rung 3 is selected before rung 2.
    source.SelectRungAt(RowY(source.m_rungs[2]->m_nFirstRow), false, false, false);
    source.SelectRungAt(RowY(source.m_rungs[1]->m_nFirstRow), false, false, false);
    source.CopySelectedRungs();

    EXPECT_TRUE(m_screen.PasteRungs());
    EXPECT_EQ(Labels(m_screen), (std::vector<std::string>{"R3", "R2"})) << "in the order they were selected";
    ExpectLaidOut(m_screen);
    // The copies now belong to this document, their elements numbered by it.
    EXPECT_EQ(m_screen.m_rungs[0]->m_pDocument, &m_doc);
    const CDrawObjLad& pasted = *m_screen.m_rungs[1]->FindRow(1)->Elements()[0];
    // Each pasted element is re-pointed to this document and to its new rung.
    EXPECT_EQ(pasted.m_pDocument, &m_doc);
    EXPECT_EQ(pasted.m_pRung, m_screen.m_rungs[1].get());
    EXPECT_EQ(pasted.m_nElementNumber, 1u);
    // One contact per pasted rung takes a number from m_doc, which brings the counter to 2.
    EXPECT_EQ(m_doc.m_nElementCounter, 2u);

    // Without a selection the next paste goes behind the last rung.
    m_screen.ClearRungSelection();
    EXPECT_TRUE(m_screen.PasteRungs());
    EXPECT_EQ(Labels(m_screen), (std::vector<std::string>{"R3", "R2", "R3", "R2"}));
    ExpectLaidOut(m_screen);
}

TEST_F(LadderScreenEditTest, PasteTakesTheClipboardsHeaderLayoutForTheMoment)
{
    CLadderScreen source;
    source.m_bLabelsShown = 1;
    AddRung(2, &source);
    // In the source, with labels shown, the two-line comment gives rung S two header rows.
    source.SetRungLabelComment("S", CommentOfLines(2), 1, *source.m_rungs[0]);
    source.SelectRungAt(RowY(source.m_rungs[0]->m_nFirstRow), false, false, false);
    source.CopySelectedRungs();

    AddRungs({1, 2});
    EXPECT_TRUE(m_screen.PasteRungs());
    // The target keeps its labels hidden. The pasted rung still stores its two header rows but
    // shows none, which ExpectLaidOut confirms.
    EXPECT_EQ(m_screen.m_bLabelsShown, 0);
    EXPECT_EQ(Labels(m_screen), (std::vector<std::string>{"R1", "R2", "S"}));
    EXPECT_EQ(m_screen.m_rungs[2]->m_nHeaderRowCount, 2);
    ExpectLaidOut(m_screen);
}

TEST_F(LadderScreenEditTest, PasteNeedsASingleSelectedRung)
{
    AddRungs({1, 1, 1});
    SelectRung(1);
    m_screen.CopySelectedRungs();
    // A second rung is added to the selection, so no single insertion point exists.
    SelectRung(2);
    m_doc.m_undoRecords.clear();
    EXPECT_FALSE(m_screen.PasteRungs());
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text,
              "Please select a single rung before which the copied rungs are to be pasted.");
    EXPECT_EQ(m_dialogs->Messages()[0].type & plat::MB_ICONMASK, plat::MB_ICONERROR);
    EXPECT_EQ(m_screen.m_rungs.size(), 3u);
    EXPECT_EQ(m_screen.m_selectedRungs.size(), 2u);
    // After the refusal, rungs, selection and undo list are all as they were.
    EXPECT_TRUE(m_doc.m_undoRecords.empty());
}

TEST_F(LadderScreenEditTest, CopyingElementsEmptiesTheRungClipboard)
{
    AddRungs({1});
    SelectRung(1);
    m_screen.CopySelectedRungs();
    // GetRungMenuState reports the filled clipboard, which is what enables a paste entry.
    EXPECT_TRUE(m_screen.GetRungMenuState(RowY(1)).clipboardHasRungs);
    ClearRungClipboard();
    EXPECT_TRUE(g_rungClipboard.empty());
    m_screen.ClearRungSelection();
    // With the clipboard empty and no rung selected, PasteRungs has nothing to insert and returns
    // false.
    EXPECT_FALSE(m_screen.PasteRungs());
}

TEST_F(LadderScreenEditTest, InsertedRungsTakeTheirPlaceAndLeaveAnUndoRecord)
{
    AddRungs({2, 3, 1});
    m_doc.m_undoRecords.clear();
    // The new rung goes before the rung under the click (rung 2 on row 3) and, with the last flag
    // false, leaves an undo record.
    CRung* before = m_screen.InsertRung(RowY(3), true, false);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(m_screen.m_rungs[1].get(), before);
    EXPECT_EQ(before->m_nFirstRow, 3);
    // A new rung gets 3 element rows and an empty label. Like pasted rungs, it is marked m_bPasted
    // and tied to the document.
    EXPECT_EQ(before->m_rows.size(), 3u);
    EXPECT_TRUE(before->m_bPasted);
    EXPECT_EQ(before->m_pDocument, &m_doc);
    EXPECT_EQ(Labels(m_screen), (std::vector<std::string>{"R1", "", "R2", "R3"}));
    ExpectLaidOut(m_screen);
    auto* record = LastUndo<CPasteURdoRungLad>(LAD_UNDO_PASTE_RUNGS);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_nRungCount, 1);
    ASSERT_EQ(record->m_rungs.size(), 1u);
    EXPECT_EQ(record->m_rungs[0]->m_nRungNumber, 2);

    // After the clicked rung; below all rungs it is appended.
    m_screen.InsertRung(RowY(1), false, true);
    EXPECT_EQ(m_screen.m_rungs[1]->m_rows.size(), 3u);
    EXPECT_EQ(m_screen.m_rungs[2].get(), before);
    // Page row 60 is below every rung, so the new rung is appended at the end.
    m_screen.InsertRung(RowY(60), false, true);
    EXPECT_EQ(m_screen.m_rungs.back()->m_rows.size(), 3u);
    // Both later inserts pass true as the last flag, and neither leaves a record.
    EXPECT_EQ(m_doc.m_undoRecords.size(), 1u) << "no undo asked for";
    ExpectLaidOut(m_screen);

    // With labels shown the new rung brings its label row.
    m_screen.ShowLabelsAndComments(true);
    CRung* shown = m_screen.InsertRung(RowY(1), true, true);
    // The label is empty but still takes one shown header row, so the rung spans 1 + 3 = 4 rows.
    EXPECT_EQ(shown->m_nHeaderRowsShown, 1);
    EXPECT_EQ(Span(*shown), 4);
    ExpectLaidOut(m_screen);
}

TEST_F(LadderScreenEditTest, FirstRungOfAnEmptyScreen)
{
    // On an empty screen any y yields rung 1 at the page top.
    CRung* rung = m_screen.InsertRung(0, true, false);
    ASSERT_NE(rung, nullptr);
    EXPECT_EQ(rung->m_nRungNumber, 1);
    EXPECT_EQ(rung->m_nFirstRow, 1);
    EXPECT_EQ(rung->m_nTop, kPageTop);
    ExpectLaidOut(m_screen);
}

TEST_F(LadderScreenEditTest, DeletingTheLabelKeepsTheCommentAndClearingTheCommentKeepsTheLabel)
{
    m_screen.m_bLabelsShown = 1;
    AddRungs({2, 1});
    CRung& rung = *m_screen.m_rungs[0];
    m_screen.SetRungLabelComment("START", CommentOfLines(2), 1, rung);
    m_doc.m_undoRecords.clear();

    // Only the label goes. The two-line comment keeps both header rows.
    m_screen.DeleteRungLabelAt(RowY(1));
    EXPECT_EQ(rung.m_strLabel, "");
    EXPECT_EQ(rung.m_strComment, CommentOfLines(2));
    EXPECT_EQ(rung.m_nHeaderRowsShown, 2);
    // The record holds the label, comment, rung number and label setting from before the change,
    // which is what an undo restores.
    auto* record = LastUndo<CCommentURdoLad>(LAD_UNDO_RUNG_COMMENT);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_strLabel, "START");
    EXPECT_EQ(record->m_strComment, CommentOfLines(2));
    EXPECT_EQ(record->m_nRungNumber, 1);
    EXPECT_EQ(record->m_bLabelsShown, 1);

    // The one-line "note" brings the header back while the label stays.
    m_screen.SetRungLabelComment("START", "note", 1, rung);
    EXPECT_TRUE(m_screen.RemoveRungComment(RowY(1)));
    EXPECT_EQ(rung.m_strLabel, "START");
    EXPECT_EQ(rung.m_strComment, "");
    // With the comment gone and the label kept, the header count is 0, so nothing of the header
    // takes page rows.
    EXPECT_EQ(rung.m_nHeaderRowCount, 0);
    EXPECT_EQ(rung.m_nHeaderRowsShown, 0);
    EXPECT_EQ(m_doc.m_undoRecords.size(), 2u);
    ExpectLaidOut(m_screen);
    EXPECT_FALSE(m_screen.RemoveRungComment(RowY(1))) << "no header left";

    // Rung 1 has 2 element rows and no header left, so the menu offers adding a label and comment
    // rather than editing one.
    const CRungMenuState state = m_screen.GetRungMenuState(RowY(1));
    EXPECT_TRUE(state.rungFound);
    EXPECT_TRUE(state.moreThanOneRow);
    EXPECT_TRUE(state.canAddLabelComment);
    EXPECT_FALSE(state.canEditLabelComment);
    EXPECT_FALSE(state.labelNotEmpty);
}

TEST_F(LadderScreenEditTest, CommentDialogEditsAreTrimmedAndCancelChangesNothing)
{
    // The document's comment dialog is replaced. It either cancels or returns text padded with
    // spaces and a trailing CRLF.
    struct Dialog : CLadderDocBase {
        bool RunCommentDialog(CRung&, CRungCommentEdit& edit) override
        {
            if (!accept)
                return false;
            edit.label = "  NEXT ";
            edit.comment = " line\r\n";
            return true;
        }
        bool accept = false;
    } doc;
    m_screen.m_pDocument = &doc;
    m_screen.m_bLabelsShown = 1;
    AddRungs({1, 1});
    // A cancelled dialog must leave the label and the undo list untouched.
    m_screen.EditRungLabelCommentAt(RowY(1));
    EXPECT_EQ(m_screen.m_rungs[0]->m_strLabel, "R1");
    EXPECT_TRUE(doc.m_undoRecords.empty());

    doc.accept = true;
    m_screen.EditRungLabelCommentAt(RowY(1));
    // Surrounding blanks and the line break are trimmed from both fields before they are stored.
    EXPECT_EQ(m_screen.m_rungs[0]->m_strLabel, "NEXT");
    EXPECT_EQ(m_screen.m_rungs[0]->m_strComment, "line");
    EXPECT_EQ(doc.m_undoRecords.size(), 1u);
    ExpectLaidOut(m_screen);
    EXPECT_EQ(m_screen.GetRungNumberOfLabel("next"), 1);
    // Lookups ignore case. Asking for a rung other than 2 finds rung 1, while excluding rung 1
    // finds none.
    EXPECT_EQ(m_screen.FindOtherRungWithLabel(2, "Next"), 1);
    EXPECT_EQ(m_screen.FindOtherRungWithLabel(1, "Next"), 0);
    // The rungs were built pointing at the local document. They are removed, and the screen's
    // pointer restored, before that document goes out of scope.
    m_screen.DeleteRungs();
    m_screen.m_pDocument = &m_doc;
}

TEST_F(LadderScreenEditTest, LabelsAreFoundWithoutRegardToCase)
{
    AddRungs({1, 1, 1});
    // The label is blanked directly, so rung 2 has no label to list or find.
    m_screen.m_rungs[1]->m_strLabel = "";
    EXPECT_EQ(m_screen.GetRungNumberOfLabel("r3"), 3);
    EXPECT_EQ(m_screen.GetRungNumberOfLabel(""), 0) << "an empty label names no rung";
    CLadderComboContent combo;
    m_screen.FillLabelCombo(combo, "r3");
    // Only non-empty labels fill the combo. The case-insensitive match on "r3" selects index 1.
    EXPECT_EQ(combo.items, (std::vector<std::string>{"R1", "R3"}));
    EXPECT_EQ(combo.selection, 1);
}

TEST_F(LadderScreenEditTest, RangeSelection)
{
    // Six rungs on page rows 1, 2-3, 4, 5, 6-7 and 8.
    AddRungs({1, 2, 1, 1, 2, 1});
    SelectRung(2);
    SelectRung(5, true);
    // A range click adds every rung from the anchor to the clicked one, in ascending order.
    EXPECT_EQ(Numbers(m_screen.m_selectedRungs), (std::vector<int32_t>{2, 3, 4, 5}));
    // Back towards the lowest: those beyond the clicked rung go.
    SelectRung(3, true);
    // Clicking back inside the range drops the rungs beyond the clicked one, so 4 and 5 are
    // deselected.
    EXPECT_EQ(Numbers(m_screen.m_selectedRungs), (std::vector<int32_t>{2, 3}));
    EXPECT_FALSE(m_screen.m_rungs[3]->m_bSelected);

    // Clicked above every selected rung.
    m_screen.ClearRungSelection();
    SelectRung(5);
    SelectRung(2, true);
    // When the click is above the selection, the rungs in between come first in ascending order
    // and the clicked rung comes last.
    EXPECT_EQ(Numbers(m_screen.m_selectedRungs), (std::vector<int32_t>{5, 3, 4, 2}));

    // A plain click toggles; keep leaves a selected rung selected.
    m_screen.SelectRungAt(RowY(m_screen.GetRung(3)->m_nFirstRow), true, false, false);
    EXPECT_TRUE(m_screen.GetRung(3)->m_bSelected);
    SelectRung(3);
    EXPECT_FALSE(m_screen.GetRung(3)->m_bSelected);
    // ClearRungSelection returns whether anything was selected, so a second call gives false.
    EXPECT_TRUE(m_screen.ClearRungSelection());
    EXPECT_FALSE(m_screen.ClearRungSelection());
    // Only 8 page rows hold rungs, so row 40 hits none and nothing changes.
    EXPECT_FALSE(m_screen.SelectRungAt(RowY(40), false, false, false)) << "no rung there";
}

TEST_F(LadderScreenEditTest, ExclusiveSelectionLeavesOnlyTheClickedRung)
{
    AddRungs({1, 2, 2});
    SelectRung(1);
    SelectRung(2);
    // Row 5 belongs to rung 3 (rows 4-5). The exclusive click deselects rungs 1 and 2 and selects
    // only rung 3.
    EXPECT_TRUE(m_screen.SelectRungAt(RowY(5), false, false, true));
    EXPECT_EQ(Numbers(m_screen.m_selectedRungs), (std::vector<int32_t>{3}));
    EXPECT_FALSE(m_screen.m_rungs[0]->m_bSelected);
    // The marker spans the clicked page row across the full rung width, from x -420 to 420.
    EXPECT_EQ(m_screen.m_markerRect, plat::Rect(-420, RowTop(5), 420, RowTop(5) - 40));
    // Already selected: left as it is.
    EXPECT_FALSE(m_screen.SelectRungAt(RowY(4), false, false, true));
    EXPECT_EQ(Numbers(m_screen.m_selectedRungs), (std::vector<int32_t>{3}));
    EXPECT_EQ(m_screen.m_markerRect, plat::Rect(-420, RowTop(4), 420, RowTop(4) - 40));
}

TEST_F(LadderScreenEditTest, BreakpointPositionsOnlyWhileDebugging)
{
    m_screen.m_bLabelsShown = 1;
    m_screen.m_nScreenNumber = 4;
    AddRungs({2, 3});
    CRung& rung = *m_screen.m_rungs[1];
    // Rung 2: label row 4, element rows 5-7; row 2 holds a line in column 1 and a contact in column 3.
    std::unique_ptr<CDrawObjLad> line =
        std::make_unique<CDrawLineLad>(plat::Rect(CellLeft(1), RowY(6), CellLeft(2), RowY(6)));
    line->m_nColumn = 1;
    // Page row 6 is rung 2's element row 2, so the line and the contact placed next share that
    // row.
    ASSERT_NE(rung.AddElement(line, 6, 1), nullptr);
    PlaceCellIn(rung, 2, 3);
    PlaceCellIn(rung, 3, 2);

    // Outside debugging, no rung is reported and only the flag is set.
    const CLadderBreakpointPosition off = m_screen.GetBreakpointPosition(RowY(6));
    EXPECT_EQ(off.rungNumber, 0);
    EXPECT_EQ(off.flag, 1);

    g_nLadderDebugState = 2;
    const CLadderBreakpointPosition at = m_screen.GetBreakpointPosition(RowY(6));
    EXPECT_EQ(at.screenNumber, 4);
    EXPECT_EQ(at.rungNumber, 2);
    // Rows come back counted from the rung's first element row. Here a line fills column 1 and the
    // contact's column, 3, is reported.
    EXPECT_EQ(at.row, 2);
    EXPECT_EQ(at.column, 3);
    EXPECT_EQ(at.flag, 1);
    EXPECT_EQ(at.value, 0);
    const CLadderBreakpointPosition noFirstColumn = m_screen.GetBreakpointPosition(RowY(7));
    EXPECT_EQ(noFirstColumn.row, 3);
    // In element row 3 nothing occupies column 1, and the column comes back 0.
    EXPECT_EQ(noFirstColumn.column, 0);
    // Page row 4 is rung 2's label row, so no element row is reported.
    EXPECT_EQ(m_screen.GetBreakpointPosition(RowY(4)).rungNumber, 0) << "a label row";
    EXPECT_EQ(m_screen.GetBreakpointPosition(RowY(30)).rungNumber, 0) << "no rung";
}

TEST_F(LadderScreenEditTest, ExtraHeightFollowsTheLastRung)
{
    // Rung 2 fills rows 21-40 and rung 3 rows 41-48. The bottom of row 48 is 1000 - 40 * 48 =
    // -920.
    AddRungs({20, 20, 8});  // rows 1-48: bottom at -920
    m_screen.m_nExtraHeight = 0;
    // (48 + N) * 40 against 2000 + extra: equal grows by one row, more by N rows.
    m_screen.GrowForRows(2);
    // (48 + 2) * 40 = 2000 equals 2000 + 0, so the height grows by one row.
    EXPECT_EQ(m_screen.m_nExtraHeight, 40);
    m_screen.GrowForRows(3);
    // 51 * 40 = 2040 again equals 2000 + 40, so one more row is added.
    EXPECT_EQ(m_screen.m_nExtraHeight, 80);
    m_screen.GrowForRows(1);  // 1960 < 2080
    EXPECT_EQ(m_screen.m_nExtraHeight, 80);
    m_screen.GrowForRows(10);  // 2320 > 2080
    // 2320 exceeds 2080 by more, so all 10 rows are added: 80 + 400 = 480.
    EXPECT_EQ(m_screen.m_nExtraHeight, 480);
    m_screen.GrowForRows(0);
    EXPECT_EQ(m_screen.m_nExtraHeight, 480);

    m_screen.UpdateExtraHeight();
    EXPECT_EQ(m_screen.m_nExtraHeight, 480) << "the rungs end above the page bottom";
    // Rung 3 grows from 8 to 12 rows, still within 20, so the check succeeds.
    EXPECT_TRUE(m_screen.InsertRowsChecked(48, 4, false));  // rows 1-52: bottom at -1080
    m_screen.m_nExtraHeight = 1;
    m_screen.UpdateExtraHeight();
    // The rungs now reach below the page, so the stored height is recomputed from the last rung's
    // bottom.
    EXPECT_EQ(m_screen.m_nExtraHeight, 160);
    m_screen.m_nExtraHeight = 0;
    m_screen.UpdateExtraHeight();
    EXPECT_EQ(m_screen.m_nExtraHeight, 0) << "left alone at 0";
}

TEST_F(LadderScreenEditTest, PositionsAndEdges)
{
    // Rung 1 covers rows 1-2 and rung 2 rows 3-5. Their bottoms are at 920 and 800, and 800 =
    // RowTop(6).
    AddRungs({2, 3});
    EXPECT_EQ(m_screen.GetRung(2), m_screen.m_rungs[1].get());
    EXPECT_EQ(m_screen.GetRung(3), nullptr);
    EXPECT_EQ(m_screen.RungAtRow(3), m_screen.m_rungs[1].get());
    EXPECT_EQ(m_screen.RungAtY(RowTop(3), RowY(3)), m_screen.m_rungs[1].get());
    // The last rung's bottom edge is not inside it.
    EXPECT_EQ(m_screen.RungAtY(RowTop(6), RowTop(6)), nullptr) << "the last bottom is outside";
    EXPECT_EQ(m_screen.RungInRange(RowY(1), RowY(5)), m_screen.m_rungs[0].get());
    EXPECT_EQ(m_screen.GetBottom(), RowTop(6));

    EXPECT_FALSE(m_screen.IsPointOutsideRungs(0, RowY(2), false));
    EXPECT_TRUE(m_screen.IsPointOutsideRungs(0, RowTop(6), false));
    // The third flag allows a small margin: 4 units below the last bottom is outside, 3 units
    // below is still inside.
    EXPECT_TRUE(m_screen.IsPointOutsideRungs(0, RowTop(6) - 4, true));
    EXPECT_FALSE(m_screen.IsPointOutsideRungs(0, RowTop(6) - 3, true));
    // Rungs span x -420 to 420, so x = 421 is outside.
    EXPECT_TRUE(m_screen.IsPointOutsideRungs(421, RowY(2), false));
    EXPECT_TRUE(m_screen.IsPointOutsideRungs(0, kPageTop, false));

    int32_t hit = -1;
    // A point 4 units above rung 1's bottom edge finds rung 1 and sets hit to 2. A point 4 below
    // misses and sets hit to 0.
    EXPECT_EQ(m_screen.RungBottomEdgeAt(0, RowTop(3) + 4, hit), m_screen.m_rungs[0].get());
    EXPECT_EQ(hit, 2);
    EXPECT_EQ(m_screen.RungBottomEdgeAt(0, RowTop(3) - 4, hit), nullptr);
    EXPECT_EQ(hit, 0);
    // At x = 420, the right edge itself, no bottom edge is found.
    EXPECT_EQ(m_screen.RungBottomEdgeAt(420, RowTop(3), hit), nullptr);

    plat::Rect band;
    // The band from 930 to 910 crosses rung 1's bottom at 920.
    EXPECT_TRUE(m_screen.IntersectRungs(0, RowTop(3) + 10, 50, RowTop(3) - 10, band)) << "crosses a bottom edge";
    EXPECT_FALSE(m_screen.IntersectRungs(0, RowY(4), 50, RowY(4), band));
    m_screen.ShowLabelsAndComments(true);
    // After showing labels, rung 1's label row is page row 1, and the band returned covers it from
    // the page top to the top of row 2.
    EXPECT_TRUE(m_screen.IntersectRungs(10, RowY(1), 10, RowY(1), band)) << "a point in the label row";
    EXPECT_EQ(band, plat::Rect(-420, kPageTop, 420, RowTop(2)));

    CLadderScreen empty;
    // With no rungs, every point is outside and no menu state has a rung.
    EXPECT_TRUE(empty.IsPointOutsideRungs(0, 0, false));
    EXPECT_EQ(empty.RungAtY(0, 0), nullptr);
    EXPECT_FALSE(empty.GetRungMenuState(0).rungFound);
}

TEST_F(LadderScreenEditTest, GoingToAnElementSkipsLinesUnlessAsked)
{
    // The document is replaced so the test can see which rung was scrolled to and which element
    // was selected.
    struct Scroller : CLadderDocBase {
        void ScrollToElement(CRung& rung, CDrawObjLad* element) override
        {
            scrolledTo = &rung;
            selected = element;
        }
        CRung* scrolledTo = nullptr;
        CDrawObjLad* selected = nullptr;
    } doc;
    AddRungs({1, 2});
    CRung& rung = *m_screen.m_rungs[1];
    std::unique_ptr<CDrawObjLad> line =
        std::make_unique<CDrawLineLad>(plat::Rect(CellLeft(1), RowY(2), CellLeft(2), RowY(2)));
    line->m_nColumn = 1;
    // The line goes into rung 2's element row 1, where AddRung's contact already sits. It ends up
    // first in the row.
    const CDrawObjLad* placedLine = rung.AddElement(line, 2, 1);
    const CDrawObjLad* contact = rung.FindRow(1)->Elements()[1].get();
    ASSERT_EQ(rung.FindRow(1)->Elements()[0].get(), placedLine);

    m_screen.m_pDocument = &doc;
    m_screen.GoToElement(2, 1, 1, false);
    EXPECT_EQ(doc.scrolledTo, &rung);
    // Without the last flag, the line is passed over and the contact is selected.
    EXPECT_EQ(doc.selected, contact);
    m_screen.GoToElement(2, 1, 1, true);
    EXPECT_EQ(doc.selected, placedLine);
    m_screen.GoToElement(2, 2, 7, true);
    // Nothing sits in row 2 column 7, so the rung is scrolled to but no element is selected.
    EXPECT_EQ(doc.selected, nullptr) << "only scrolls";
    doc.scrolledTo = nullptr;
    // No rung 5 exists, so no scroll happens.
    m_screen.GoToElement(5, 1, 1, true);
    EXPECT_EQ(doc.scrolledTo, nullptr);
    m_screen.m_pDocument = &m_doc;
}

TEST_F(LadderScreenEditTest, ElementsGoIntoTheRungAtTheirRow)
{
    AddRungs({1, 3});
    std::unique_ptr<CDrawObjLad> e = std::make_unique<CellElement>(LAD_KIND_NO_COIL);
    // Page row 3 is rung 2's element row 2. m_nColumn is never set here, so the column 4 found
    // below has to come from the rect.
    e->m_rect = plat::Rect(CellLeft(4), RowTop(3), CellLeft(5), RowTop(3) - 40);
    EXPECT_TRUE(m_screen.AddElementAtPoint(e));
    // On success the element is taken out of the caller's pointer.
    EXPECT_EQ(e, nullptr);
    ASSERT_EQ(m_screen.m_rungs[1]->FindRow(2)->Elements().size(), 1u);
    EXPECT_EQ(m_screen.m_rungs[1]->FindRow(2)->Elements()[0]->m_nColumn, 4);

    std::unique_ptr<CDrawObjLad> outside = std::make_unique<CellElement>(LAD_KIND_NO_COIL);
    // Row 20 is past the last rung (rows 1-4), so no rung takes the element.
    outside->m_rect = plat::Rect(CellLeft(4), RowTop(20), CellLeft(5), RowTop(20) - 40);
    EXPECT_FALSE(m_screen.AddElementAtPoint(outside));
    EXPECT_NE(outside, nullptr) << "stays with the caller";
}

TEST_F(LadderScreenEditTest, MonitoringRegistersTheVisibleElementsOnce)
{
    struct View : CLadderViewBase {
        bool HasWindow() const override { return true; }
        bool IsMonitoring() const override { return true; }
        // The visible area runs from the top of row 3 to the top of row 5, which covers page rows
        // 3 and 4 only.
        plat::Rect GetClientRectLogical() const override { return {-420, RowTop(3), 420, RowTop(5)}; }
    } view;
    AddRungs({2, 2, 2});
    int registered = 0;
    for (const auto& rung : m_screen.m_rungs)
        PlaceIn(*rung, std::make_unique<CountingCell>(registered), 2, 5);
    int begun = 0;
    int ended = 0;
    CLadderModelServices services;
    services.isOnline = [] { return true; };
    services.beginMonitorRegistration = [&](CLadderViewBase&, const plat::Rect& area) {
        EXPECT_EQ(area, view.GetClientRectLogical());
        // The first begin succeeds. Any later begin reports that registration could not start.
        return ++begun == 1;
    };
    services.endMonitorRegistration = [&] { ++ended; };
    const CLadderModelServices previous = SetLadderModelServices(services);
    m_screen.RegisterMonitoredElements(view);
    m_screen.RegisterMonitoredElements(view);  // refused: the lock is not released again
    SetLadderModelServices(previous);
    EXPECT_EQ(begun, 2);
    // End is called only after a successful begin, so the refused second pass leaves it at 1.
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(registered, 1) << "only the element in the visible rows 3 and 4";
}

TEST_F(LadderScreenEditTest, DrawingPaintsTheRungsInRangeTheGridAndTheMarker)
{
    AddRungs({1, 1});
    int drawn = 0;
    PlaceIn(*m_screen.m_rungs[0], std::make_unique<CountingCell>(drawn), 1, 5);
    PlaceIn(*m_screen.m_rungs[1], std::make_unique<CountingCell>(drawn), 1, 5);
    int refreshed = 0;
    CLadderModelServices services;
    services.refreshInstructionList = [&](const CLadderScreen& screen) {
        EXPECT_EQ(&screen, &m_screen);
        ++refreshed;
    };
    const CLadderModelServices previous = SetLadderModelServices(services);
    auto canvas = std::make_unique<plat::ImageCanvas>(480, 200);
    canvas->SetScaleMapping(840, 2000, 2, -2);

    // Both rungs lie between y = 1000 and 920. The grid is drawn for y 1000 to 900, which includes
    // 80 units below the last rung.
    m_screen.DrawGrid(*canvas, 1000, 900);
    EXPECT_EQ(canvas->GetPixel(-395, 985), m_app->m_ladAttributes.colours[17]) << "RungColor";
    EXPECT_NE(canvas->GetPixel(-395, 905), m_app->m_ladAttributes.colours[17]) << "below the last rung";

    m_screen.m_markerRect = plat::Rect(-420, 960, 420, 920);
    m_screen.Draw(*canvas, {}, false, 1000, 970);
    // The range 1000 to 970 touches only rung 1 (1000-960), so only its cell is drawn.
    EXPECT_EQ(drawn, 1) << "only the rungs in the range";
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(canvas->GetPixel(-300, 960), plat::RGB(255, 0, 0));
    // Printing draws both rungs in 1000 to 930 and skips the instruction-list refresh.
    m_screen.Draw(*canvas, {}, true, 1000, 930);
    EXPECT_EQ(drawn, 3);
    EXPECT_EQ(refreshed, 1) << "not while printing";

    SelectRung(2);
    m_screen.DrawRungExtras(*canvas, 1000, 970);
    // Rung 2 lies at 960 to 920, entirely outside 1000 to 970, so no selection band is painted.
    EXPECT_NE(canvas->GetPixel(-395, 945), plat::RGB(192, 192, 192)) << "rung 2 is out of the range";
    EXPECT_EQ(drawn, 3) << "nothing of rung 2 drawn again out of the range";
    // With the range 950 to 930 touching rung 2, its band is painted grey and its cell is drawn
    // again.
    m_screen.DrawRungExtras(*canvas, 950, 930);
    EXPECT_EQ(canvas->GetPixel(-395, 945), plat::RGB(192, 192, 192));
    EXPECT_EQ(drawn, 4) << "the selected rung's element is drawn again on its band";
    SetLadderModelServices(previous);
}

}  // namespace
