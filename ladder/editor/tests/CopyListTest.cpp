// The element clipboard: copy, cut and paste with tag use counts, the
// bounds that leave Returns out of logic screens, refused drops and the
// paste's undo.

#include "EditorTestFixture.h"
#include "ladder/editor/LadCopyObjList.h"
#include "ladder/elements/DiscElements.h"
#include "ladder/model/InstructionKinds.h"
#include "ladder/model/LadderScreen.h"
#include "ladder/model/tests/RungTestSupport.h"

namespace {

// Tests the ladder clipboard on two four-row rungs, rows 1 to 4 and 5 to 8, holding a contact on
// tag 9 at row 1, column 2 and a horizontal line along row 1 from column 3 to 6. Copy and cut fill
// the shared copy list, and paste goes through PasteAtHighlight at a highlight rectangle the size
// of the copies. The tests check tag use counts, element counts, paste bounds, the cursor over
// refused targets and the undo records that pastes and cuts leave, plus the label lookup a Jump
// uses.
class CopyListTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        MakeRungs({4, 4});
        m_tag = AddTag(9, "VALVE", "I1", TAG_IO_PLC1, 0);
        m_contact = AddTaggedContact(1, 2);
        m_line = AddHorizontalLine(1, 3, 6);
        m_tag->m_nUseCount = 1;  // the contact's use
    }
    CLadDrawDiscElements* AddTaggedContact(int32_t row, int32_t column)
    {
        auto* contact = static_cast<CLadDrawDiscElements*>(AddElementOfKind(LAD_KIND_NO_CONTACT, row, column));
        contact->m_nTagId = 9;
        return contact;
    }
    // Sizes the highlight from the copies' paste size with its top-left at the given cell, as a
    // paste target would, and pastes there.
    bool PasteAt(int32_t row, int32_t column)
    {
        const plat::Size size = LadderCopyList().GetPasteSize(*m_doc);
        m_view->m_highlightRect = {Left(column), Top(row), Left(column) + size.cx, Top(row) - size.cy};
        return m_view->PasteAtHighlight();
    }
    CTagList* m_tag = nullptr;
    CLadDrawDiscElements* m_contact = nullptr;
    CDrawObjLad* m_line = nullptr;
};

TEST_F(CopyListTest, CopyKeepsBoundsAndPastesWithTagUses)
{
    m_view->Select(m_contact, false);
    m_view->Select(m_line, true);
    ASSERT_TRUE(m_view->CopySelection());
    CLadCopyObjList& copies = LadderCopyList();
    ASSERT_EQ(copies.Copies().size(), 2u);
    // A line counts 20 taller above and below: the bounds cover its whole row.
    EXPECT_EQ(RectText(copies.m_bounds), RectText(Cell(1, 2, 4, 1)));
    EXPECT_EQ(RectText(copies.m_boundsWithoutReturns), RectText(copies.m_bounds));
    EXPECT_EQ(copies.GetPasteSize(*m_doc), (plat::Size{160, 40}));
    EXPECT_EQ(m_tag->m_nUseCount, 1u) << "copying uses nothing";

    // Rows 6 and 7 lie in the second rung; each paste adds one use of tag 9.
    ASSERT_TRUE(PasteAt(6, 8));
    EXPECT_EQ(m_tag->m_nUseCount, 2u);
    ASSERT_TRUE(PasteAt(7, 8));
    EXPECT_EQ(m_tag->m_nUseCount, 3u);
    // Two originals plus two elements pasted twice: 6.
    EXPECT_EQ(m_doc->Elements().size(), 6u);
    std::vector<uint32_t> ids;
    for (const CDrawObjLad* e : m_doc->Elements())
        ids.push_back(e->m_nElementNumber);
    std::sort(ids.begin(), ids.end());
    // After sorting, unique returns end only when no id repeats.
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end()) << "every pasted element has its own id";
    const CDrawObjLad* pasted = m_doc->HitTestElement(CellCentre(7, 8));
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->m_nKind, LAD_KIND_NO_CONTACT);
    EXPECT_EQ(pasted->m_pRung, m_doc->FindRung(2));
    EXPECT_EQ(m_view->Selection().size(), 2u) << "the pasted elements are selected";
    EXPECT_FALSE(copies.IsEmpty()) << "the copies stay for the next paste";

    // Undo takes the pasted elements and their uses away; Redo brings both back.
    m_view->Undo();
    // One undo removes the last paste only: uses go from 3 to 2, elements from 6 to 4.
    EXPECT_EQ(m_tag->m_nUseCount, 2u);
    EXPECT_EQ(m_doc->Elements().size(), 4u);
    m_view->Redo();
    EXPECT_EQ(m_tag->m_nUseCount, 3u);
    EXPECT_EQ(m_doc->Elements().size(), 6u);
}

TEST_F(CopyListTest, CutGivesTheUsesBack)
{
    m_view->Select(m_contact, false);
    ASSERT_TRUE(m_view->CutSelection());
    // The cut removes the contact and gives its use back: 1 to 0.
    EXPECT_EQ(m_tag->m_nUseCount, 0u);
    EXPECT_EQ(CountKind(LAD_KIND_NO_CONTACT), 0u);
    EXPECT_EQ(LadderCopyList().Copies().size(), 1u);
    ASSERT_TRUE(PasteAt(2, 2));
    EXPECT_EQ(m_tag->m_nUseCount, 1u);
    // Each undo steps back once: the paste's use goes, then undoing the cut restores the contact
    // and its use.
    m_view->Undo();
    EXPECT_EQ(m_tag->m_nUseCount, 0u);
    m_view->Undo();  // the cut
    EXPECT_EQ(m_tag->m_nUseCount, 1u);
    EXPECT_EQ(CountKind(LAD_KIND_NO_CONTACT), 1u);
}

TEST_F(CopyListTest, ReturnsStayOutOfLogicScreens)
{
    // A Return at column 21 of the first rung.
    CDrawObjLad* ret = AddElementOfKind(LAD_KIND_RETURN, 2, 21);
    ASSERT_NE(ret, nullptr);
    m_view->Select(m_contact, false);
    m_view->Select(ret, true);
    m_view->CopySelection();
    CLadCopyObjList& copies = LadderCopyList();
    // In the main screen's document the paste bounds leave the Return out and cover the contact's
    // cell only; a subroutine screen keeps it.
    EXPECT_EQ(RectText(copies.GetPasteBounds(*m_doc)), RectText(Cell(1, 2)));
    CLadderDoc subroutine;
    subroutine.m_screen.m_nScreenNumber = SCREEN_FIRST_SUBROUTINE;
    EXPECT_EQ(RectText(copies.GetPasteBounds(subroutine)), RectText(Cell(1, 2, 20, 2)));

    const size_t before = m_doc->Elements().size();
    ASSERT_TRUE(PasteAt(6, 1));
    EXPECT_EQ(m_doc->Elements().size(), before + 1) << "only the contact is pasted";
    // The Return count staying at 1 shows it was left behind.
    EXPECT_EQ(CountKind(LAD_KIND_RETURN), 1u);
    EXPECT_EQ(m_doc->HitTestElement(CellCentre(6, 1))->m_nKind, LAD_KIND_NO_CONTACT);
}

TEST_F(CopyListTest, RefusedDropsPasteNothing)
{
    m_view->Select(m_contact, false);
    m_view->Select(m_line, true);
    m_view->CopySelection();
    const Bytes before = RungBytes();
    // Each case is a target that must be refused: the cursor shows Prohibited, the paste fails and
    // the serialized rungs stay the same byte for byte.
    struct Case {
        const char* what;
        int32_t row, column;
        int32_t action;
    } cases[] = {
        {"past the right rail", 6, 19, kOverlapAlwaysOverwrite},
        {"below the last rung", 9, 2, kOverlapAlwaysOverwrite},
        {"over its own original, never overwrite", 1, 2, kOverlapNeverOverwrite},
    };
    for (const auto& c : cases) {
        g_nOverlapAction = c.action;
        const plat::Size size = LadderCopyList().GetPasteSize(*m_doc);
        const plat::Rect target{Left(c.column), Top(c.row), Left(c.column) + size.cx, Top(c.row) - size.cy};
        EXPECT_FALSE(LadderCopyList().UpdatePasteCursor(*m_doc, *m_view, target)) << c.what;
        EXPECT_EQ(m_view->m_cursor, LadderToolCursor::Prohibited) << c.what;
        EXPECT_FALSE(PasteAt(c.row, c.column)) << c.what;
        EXPECT_EQ(RungBytes(), before) << c.what;
    }
    // Refusals show no message and leave no undo record.
    EXPECT_TRUE(m_dialogs->Messages().empty());
    EXPECT_TRUE(UndoKinds().empty());
    // A free area in the second rung gives the cross cursor.
    const plat::Rect free{Left(2), Top(6), Left(7), Top(7)};
    EXPECT_TRUE(LadderCopyList().UpdatePasteCursor(*m_doc, *m_view, free));
    EXPECT_EQ(m_view->m_cursor, LadderToolCursor::Cross);
}

TEST_F(CopyListTest, PasteOverElementsOverwritesThem)
{
    CDrawObjLad* other = AddElementOfKind(LAD_KIND_NC_CONTACT, 6, 2);
    (void)other;
    m_view->Select(m_contact, false);
    m_view->CopySelection();
    // The queued Yes answers the overwrite question, which must be asked exactly once.
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    ASSERT_TRUE(PasteAt(6, 2));
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(CountKind(LAD_KIND_NC_CONTACT), 0u);
    // Undo records in list order: the added elements, then the overwrite.
    EXPECT_EQ(UndoKinds(), (std::vector<int32_t>{LAD_UNDO_ELEMENTS_ADDED, LAD_UNDO_OVERWRITE}));
    // One undo brings the overwritten contact back into its cell.
    m_view->Undo();
    EXPECT_EQ(CountKind(LAD_KIND_NC_CONTACT), 1u);
    EXPECT_EQ(m_doc->HitTestElement(CellCentre(6, 2))->m_nKind, LAD_KIND_NC_CONTACT);
}

TEST_F(CopyListTest, ClosingAWindowEmptiesTheClipboard)
{
    m_view->Select(m_contact, false);
    m_view->CopySelection();
    ASSERT_FALSE(LadderCopyList().IsEmpty());
    // Destroying the view empties the shared copy list.
    m_view.reset();
    EXPECT_TRUE(LadderCopyList().IsEmpty());
}

}  // namespace

namespace {

// Not the clipboard, but installed beside it: a Jump's label check asks the
// screen being compiled, and a screen gone leaves nothing to ask.
TEST_F(CopyListTest, AJumpLooksUpItsLabelInTheScreenBeingCompiledOnly)
{
    const auto& lookup = LadderElementServices().getRungNumberOfLabel;
    ASSERT_TRUE(lookup);
    auto screen = std::make_unique<CLadderScreen>();
    screen->m_rungs.push_back(MakeRung(1, 1));
    screen->m_rungs.push_back(MakeRung(1, 2));
    screen->m_rungs.back()->m_strLabel = "Done";
    g_pScreenBeingCompiled = screen.get();
    // Label matching ignores case: "Done" on rung 2 is found as "DONE"; an unknown label gives 0.
    EXPECT_EQ(lookup("DONE"), 2);
    EXPECT_EQ(lookup("Missing"), 0);
    screen.reset();
    // Destroying the screen clears the global pointer, and with no screen the lookup gives no
    // value at all.
    EXPECT_EQ(g_pScreenBeingCompiled, nullptr);
    EXPECT_EQ(lookup("DONE"), std::nullopt);
}

}  // namespace
