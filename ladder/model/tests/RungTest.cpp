/*
 * Tests of the rung model: construction, keeping each row's elements in column order, growing,
 * inserting, deleting and moving rows, wire normalisation, row element records,
 * restricted-instruction messages, cloning, text wrapping, opcode mapping and moving a rung on the
 * screen. Rungs come from the support helpers, where row r's top is 1000 - 40*(r-1), so each
 * expected coordinate is a whole number of 40-unit cells. The fixture's dialog stub collects the
 * messages a call raises. TearDown resets the global restriction hook, flag and message, so a test
 * that sets them does not affect the tests after it.
 */
#include <gtest/gtest.h>

#include "LadderTestFixture.h"
#include "RungTestSupport.h"
#include "ladder/model/InstructionKinds.h"
#include "ladder/model/LadderScreen.h"
#include "platform/base/File.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Document stub that records the elements a rung asks it to select or list instead of acting on
// them, so tests can assert exactly what was asked for.
class SelectingDocument : public CLadderDocBase {
public:
    void SelectOnly(const std::vector<CDrawObjLad*>& elements) override { selected = elements; }
    void AddToElementList(CDrawObjLad* element) override { listed.push_back(element); }
    std::vector<CDrawObjLad*> selected;
    std::vector<CDrawObjLad*> listed;
};

class RungTest : public LadderTest {
protected:
    // The restriction hook, flag and message are globals; clearing them here keeps one test's
    // restriction from reaching later tests.
    void TearDown() override
    {
        SetLadderRestrictionCheck(nullptr);
        g_bRestrictedInstruction = 0;
        g_strRestrictedInstructionMessage.clear();
        LadderTest::TearDown();
    }
    // Texts of every dialog message raised so far, in the order they were raised.
    std::vector<std::string> MessageTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& m : m_dialogs->Messages())
            texts.push_back(m.text);
        return texts;
    }
};

TEST_F(RungTest, ConstructionWithRows)
{
    // Rows 3 to 5 are three rows of 40, so the bottom is 920 - 120 = 800.
    CRung rung(3, 5, 2, 920, nullptr);
    EXPECT_EQ(rung.m_nBottom, 920 - 120);
    ASSERT_EQ(rung.m_rows.size(), 3u);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(rung.m_rows[k - 1]->m_nRowNumber, k);
        EXPECT_EQ(rung.m_rows[k - 1]->m_pRung, &rung);
    }
    EXPECT_TRUE(rung.IsChanged());
    EXPECT_TRUE(rung.m_bBoundaryShown);
    EXPECT_EQ(rung.m_nColumnCount, 21);
    // A row number past the rung's rows finds nothing.
    EXPECT_EQ(rung.FindRow(4), nullptr);
    EXPECT_TRUE(rung.OverlapsY(900, 890));
    EXPECT_TRUE(rung.OverlapsY(930, 800));
    EXPECT_FALSE(rung.OverlapsY(940, 930));
    // The bottom edge counts: a band from 800 down to 700 overlaps, while one from 790 down to 700
    // does not.
    EXPECT_TRUE(rung.OverlapsY(800, 700));
    EXPECT_FALSE(rung.OverlapsY(790, 700));
}

TEST_F(RungTest, RowKeepsColumnOrder)
{
    struct Case {
        const char* name;
        bool lineFirst;
    } cases[] = {{"line placed first", true}, {"contact placed first", false}};
    // Both insertion orders put a vertical line and a contact in column 3. In both, the vertical
    // line sorts before the horizontal wire, and both sort before the contact, so the order within
    // a column does not depend on insertion order.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto rung = MakeRung(2);
        PlaceCell(*rung, LAD_KIND_NO_COIL, 1, 5);
        CDrawObjLad* line = nullptr;
        CDrawObjLad* contact = nullptr;
        if (c.lineFirst)
            line = PlaceVLine(*rung, 3, 1, 2);
        contact = PlaceCell(*rung, LAD_KIND_NO_CONTACT, 1, 3);
        if (!c.lineFirst)
            line = PlaceVLine(*rung, 3, 1, 2);
        CDrawObjLad* wire = PlaceHLine(*rung, 1, 3, 4);
        PlaceCell(*rung, LAD_KIND_NO_CONTACT, 1, 1);
        const auto& elements = rung->FindRow(1)->Elements();
        ASSERT_EQ(elements.size(), 5u);
        EXPECT_EQ(elements[0]->m_nColumn, 1);
        EXPECT_EQ(elements[1].get(), line);
        EXPECT_EQ(elements[2].get(), wire);
        EXPECT_EQ(elements[3].get(), contact);
        EXPECT_EQ(elements[4]->m_nColumn, 5);
    }
}

TEST_F(RungTest, AddElementToAMissingRowLeavesItWithTheCaller)
{
    auto rung = MakeRung(1);
    std::unique_ptr<CDrawObjLad> element = std::make_unique<CellElement>(LAD_KIND_NO_CONTACT);
    // Row 3 does not exist in a one-row rung, so AddElement returns null and does not take the
    // element; the caller's pointer still holds it, with its row already set to 3.
    EXPECT_EQ(rung->AddElement(element, 3, 1), nullptr);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->m_nRow, 3);
}

TEST_F(RungTest, TallElementGrowsTheRung)
{
    CLadderDocBase document;
    auto rung = MakeRung(1);
    rung->m_pDocument = &document;
    // The two-column block reaches 100 below row 1's top, deeper than one row. Placing it grows
    // the rung to three rows (bottom 1000 - 120). The lowest used row stays 1, and the lowest used
    // y becomes the new bottom rather than the element's own bottom of 900.
    auto tall = std::make_unique<CellElement>(68, 2, true);
    tall->m_rect = plat::Rect(CellLeft(1), CellTop(1), CellLeft(3), CellTop(1) - 100);
    ASSERT_NE(Place(*rung, std::move(tall), 1, 1), nullptr);
    EXPECT_EQ(rung->m_rows.size(), 3u);
    EXPECT_EQ(rung->m_nBottom, 1000 - 120);
    EXPECT_EQ(rung->FindLowestUsedRow(), 1);
    EXPECT_EQ(rung->m_nLowestUsedY, 1000 - 120);
}

TEST_F(RungTest, InsertRowsMovesTheRowsBelow)
{
    auto rung = MakeRung(2);
    CDrawObjLad* lower = PlaceCell(*rung, LAD_KIND_NO_CONTACT, 2, 1);
    rung->SetChanged(false);
    // Two rows go in before row 2. Rows are renumbered 1 to 4, and the contact moves from row 2 to
    // row 4 with its rectangle at that row's top. The last row and the bottom grow by two rows
    // (1000 - 160), and the rung is marked changed even though it started clean.
    EXPECT_TRUE(rung->InsertRows(2, 2));
    ASSERT_EQ(rung->m_rows.size(), 4u);
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(rung->m_rows[k - 1]->m_nRowNumber, k);
    EXPECT_EQ(lower->m_nRow, 4);
    EXPECT_EQ(lower->m_rect.top, CellTop(4));
    EXPECT_EQ(rung->FindRow(4)->Elements()[0].get(), lower);
    EXPECT_EQ(rung->m_nLastRow, 4);
    EXPECT_EQ(rung->m_nBottom, 1000 - 160);
    EXPECT_TRUE(rung->IsChanged());
}

TEST_F(RungTest, DeleteRowRefusals)
{
    {
        auto rung = MakeRung(1);
        // A rung's only row is never deleted; the refusal is reported as a message.
        EXPECT_FALSE(rung->DeleteRow(1, false));
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{"There must be one row in rung; can not be deleted."});
    }
    m_dialogs->Clear();
    SelectingDocument document;
    auto rung = MakeRung(3);
    rung->m_pDocument = &document;
    CDrawObjLad* contact = PlaceCell(*rung, LAD_KIND_NO_CONTACT, 1, 1);
    CDrawObjLad* line = PlaceVLine(*rung, 2, 1, 3);
    CDrawObjLad* below = PlaceCell(*rung, LAD_KIND_NO_CONTACT, 3, 1);
    // Deleting a non-empty row is refused, and the document is asked to select the elements in the
    // way. For row 1 these are its contact and the vertical line starting there; for row 2, only
    // the line passing through it.
    EXPECT_FALSE(rung->DeleteRow(1, false));
    EXPECT_EQ(document.selected, (std::vector<CDrawObjLad*>{contact, line}));
    EXPECT_FALSE(rung->DeleteRow(2, false));
    EXPECT_EQ(document.selected, std::vector<CDrawObjLad*>{line});
    EXPECT_EQ(MessageTexts(), std::vector<std::string>(2, "Row is not empty; can not be deleted."));
    EXPECT_EQ(rung->m_rows.size(), 3u);

    // With the second argument true, the row crossed by the line is deleted. The contact below
    // moves up to row 2 at that row's top, and the rung shrinks to two rows (1000 - 80).
    EXPECT_TRUE(rung->DeleteRow(2, true));
    ASSERT_EQ(rung->m_rows.size(), 2u);
    EXPECT_EQ(rung->m_rows[1]->m_nRowNumber, 2);
    EXPECT_EQ(below->m_nRow, 2);
    EXPECT_EQ(below->m_rect.top, CellTop(2));
    EXPECT_EQ(rung->m_nLastRow, 2);
    EXPECT_EQ(rung->m_nBottom, 1000 - 80);
}

TEST_F(RungTest, MoveByRows)
{
    auto rung = MakeRung(2);
    rung->m_nHeaderRowsShown = 1;
    CDrawObjLad* e = PlaceCell(*rung, LAD_KIND_NO_CONTACT, 2, 1);  // row 1 below the header
    const int32_t top = e->m_rect.top;
    // With a header row shown, the first move gives first row 3, a top 80 lower and last row 5, a
    // band three rows deep. The element drops 120. The rung number stays 2.
    EXPECT_TRUE(rung->MoveByRows(2, 3, true, false));
    EXPECT_EQ(rung->m_nRungNumber, 2);
    EXPECT_EQ(e->m_rect.top, top - 120);
    EXPECT_EQ(rung->m_nFirstRow, 3);
    EXPECT_EQ(rung->m_nTop, 1000 - 80);
    EXPECT_EQ(rung->m_nLastRow, 5);
    EXPECT_EQ(rung->m_nBottom, 1000 - 80 - 120);
    // Moving back with 0 restores first row 1, top 1000, last row 2 and the element's original
    // top.
    EXPECT_TRUE(rung->MoveByRows(2, 0, true, false));
    EXPECT_EQ(e->m_rect.top, top);
    EXPECT_EQ(rung->m_nFirstRow, 1);
    EXPECT_EQ(rung->m_nTop, 1000);
    EXPECT_EQ(rung->m_nLastRow, 2);
}

TEST_F(RungTest, LongWireBecomesLinkedOneColumnSegments)
{
    auto rung = MakeRung(1);
    PlaceHLine(*rung, 1, 3, 7);
    // The wire from column 3 to the left edge of column 7 becomes four one-column segments, each
    // linked to its neighbours through m_pLeft and m_pRight, with null at both ends.
    rung->NormalizeLines();
    const auto& elements = rung->FindRow(1)->Elements();
    ASSERT_EQ(elements.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(elements[i]->m_nKind, LAD_KIND_LINE);
        EXPECT_EQ(elements[i]->m_nColumn, 3 + i);
        EXPECT_EQ(elements[i]->m_rect.left, CellLeft(3 + i));
        EXPECT_EQ(elements[i]->m_rect.right, CellLeft(4 + i));
        EXPECT_EQ(elements[i]->m_pRight, i < 3 ? elements[i + 1].get() : nullptr);
        EXPECT_EQ(elements[i]->m_pLeft, i > 0 ? elements[i - 1].get() : nullptr);
    }
}

TEST_F(RungTest, AdjacentWiresMergeAndStubsVanish)
{
    auto rung = MakeRung(1);
    PlaceHLine(*rung, 1, 2, 4);
    PlaceHLine(*rung, 1, 4, 6);
    auto stub = std::make_unique<CDrawLineLad>(plat::Rect(CellLeft(8), RowMiddle(1), CellLeft(8) + 3, RowMiddle(1)));
    Place(*rung, std::move(stub), 1, 8);
    // The touching wires 2-4 and 4-6 end up as four one-column segments ending in column 5. The
    // 3-unit stub in column 8, shorter than a cell, leaves nothing behind.
    rung->NormalizeLines();
    const auto& elements = rung->FindRow(1)->Elements();
    ASSERT_EQ(elements.size(), 4u);
    EXPECT_EQ(elements.back()->m_nColumn, 5);
    EXPECT_EQ(elements[0]->m_pRight, elements[1].get());
}

TEST_F(RungTest, RowRecordsWriteAndReadBack)
{
    CRowRung empty;
    plat::MemoryFile file;
    // An empty row writes only its end marker: the length 3 and '-'.
    ASSERT_TRUE(empty.WriteElements(file, false));
    EXPECT_EQ(file.Bytes(), (Bytes{0x03, 0x00, 0x2D}));

    auto rung = MakeRung(1, 3);
    CDrawObjLad* line = PlaceHLine(*rung, 1, 2, 4);
    plat::MemoryFile written;
    ASSERT_TRUE(rung->FindRow(1)->WriteElements(written, false));
    // The record begins with its 2-byte length 23. Coordinates are stored relative rather than as
    // page values: the left edge is 40 here, while CellLeft(2) is -380. The row's end marker
    // closes the bytes.
    const Bytes expected = {23, 0, 42, 40, 0, 0, 0, 20, 0, 0, 0, 120, 0, 0, 0, 20, 0, 0, 0, 1, 0, 2, 0, 3, 0, 0x2D};
    EXPECT_EQ(written.Bytes(), expected);

    CLadderDocBase document;
    CRowRung row(1);
    row.m_pRung = rung.get();
    plat::MemoryFile input(written.Bytes());
    // Reading converts the stored coordinates back to the placed page rectangle. It links each
    // element to the row read into and to that row's rung, and keeps the record length it read.
    ASSERT_TRUE(row.ReadElements(input, &document));
    ASSERT_EQ(row.Elements().size(), 1u);
    const CDrawObjLad& read = *row.Elements()[0];
    EXPECT_EQ(read.m_nKind, LAD_KIND_LINE);
    EXPECT_EQ(read.m_nRecordLength, 23u);
    EXPECT_EQ(read.m_rect.left, line->m_rect.left);
    EXPECT_EQ(read.m_rect.right, line->m_rect.right);
    EXPECT_EQ(read.m_rect.top, line->m_rect.top);
    EXPECT_EQ(read.m_rect.bottom, line->m_rect.bottom);
    EXPECT_EQ(read.m_nRow, 1);
    EXPECT_EQ(read.m_nColumn, 2);
    EXPECT_EQ(read.m_pRowObject, &row);
    EXPECT_EQ(read.m_pRung, rung.get());
    EXPECT_EQ(input.Tell(), input.Length());
}

TEST_F(RungTest, UnknownKindEndsTheRowRead)
{
    CRowRung row(1);
    // Kind byte 7 has no element class, so the read fails after one message with a question icon.
    plat::MemoryFile input(Bytes{23, 0, 7, 0, 0});
    EXPECT_FALSE(row.ReadElements(input, nullptr));
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Unknown ladder element found!");
    EXPECT_EQ(m_dialogs->Messages()[0].type & plat::MB_ICONMASK, plat::MB_ICONQUESTION);
    // A known kind whose record is cut short also fails.
    plat::MemoryFile shortFile(Bytes{23, 0, 42, 1, 2});
    EXPECT_FALSE(row.ReadElements(shortFile, nullptr));
}

TEST_F(RungTest, RestrictedInstructionMessageKeepsTheScreenPlaceholder)
{
    // Only a line element with command -1 counts as restricted, so reading the copied line trips
    // the hook.
    SetLadderRestrictionCheck([](int32_t kind, int32_t command) { return kind == LAD_KIND_LINE && command == -1; });
    auto rung = MakeRung(1, 12);
    // The label carries a printf-style %d. The message must keep it literally while leaving the
    // leading %s for the screen to fill in.
    rung->m_strLabel = "100%d";
    PlaceHLine(*rung, 1, 1, 2);
    CRowRung row(1);
    ASSERT_TRUE(CopyRowThroughRecords(*rung, row));
    EXPECT_EQ(g_bRestrictedInstruction, 1);
    EXPECT_EQ(g_strRestrictedInstructionMessage,
              "Restricted Instruction (Line) Present in '%s:Rung-12-100%d'\nCannot open PLC Ladder Logic.");
}

TEST_F(RungTest, RowHeight)
{
    auto rung = MakeRung(3);
    // An empty row is 40 tall. With a vertical line from row 1 to row 3, row 1 reports 120, while
    // row 2, which the line only passes, stays 40.
    EXPECT_EQ(rung->FindRow(1)->GetHeight(), 40);
    PlaceVLine(*rung, 2, 1, 3);
    EXPECT_EQ(rung->FindRow(1)->GetHeight(), 120);
    PlaceCell(*rung, LAD_KIND_NO_CONTACT, 2, 1);
    EXPECT_EQ(rung->FindRow(2)->GetHeight(), 40);
}

TEST_F(RungTest, CloneDropsReturnsOutsideSubroutines)
{
    auto rung = MakeRung(1, 5);
    rung->m_strLabel = "L";
    rung->m_code = {1, 2};
    PlaceCell(*rung, LAD_KIND_NO_CONTACT, 1, 1);
    PlaceCell(*rung, LAD_KIND_RETURN, 1, 2);
    // Clone(1) drops the return element and Clone(3) keeps it. In the clones, elements point at
    // the new rung, and the label, code and rung number are copied.
    auto main = rung->Clone(1);
    auto sub = rung->Clone(3);
    EXPECT_EQ(main->FindRow(1)->Elements().size(), 1u);
    ASSERT_EQ(sub->FindRow(1)->Elements().size(), 2u);
    EXPECT_EQ(sub->FindRow(1)->Elements()[1]->m_pRung, sub.get());
    EXPECT_EQ(main->m_strLabel, "L");
    EXPECT_EQ(main->m_code, (Bytes{1, 2}));
    EXPECT_EQ(main->m_nRungNumber, 5);
}

TEST_F(RungTest, FindElementsAtIncludesTheWideBoxEndingThere)
{
    auto rung = MakeRung(1);
    CDrawObjLad* box = PlaceCell(*rung, 68, 1, 2, 3, true);  // columns B to D
    CDrawObjLad* line = PlaceVLine(*rung, 5, 1, 1);
    // Cell 4 of row 1 yields the box spanning columns B to D, which ends there, but only when an
    // element is passed; with nullptr the result is empty.
    EXPECT_EQ(rung->FindElementsAt(1, 4, line), std::vector<CDrawObjLad*>{box});
    EXPECT_TRUE(rung->FindElementsAt(1, 4, nullptr).empty());
}

TEST_F(RungTest, WrapText)
{
    struct Case {
        std::string text;
        size_t max;
        std::vector<std::string> lines;
    } cases[] = {
        {std::string(200, 'x'), 105, {std::string(105, 'x'), std::string(95, 'x')}},
        {"a\r\nb", 105, {"a", "b"}},
        {"one two three", 7, {"one two", "three"}},
        {"", 105, {}},
    };
    // Text is broken at the maximum length when it has no space, at CRLF, and at the last space
    // that fits; empty text gives no lines.
    for (const auto& c : cases)
        EXPECT_EQ(WrapText(c.text, c.max), c.lines) << c.text;
    EXPECT_EQ(CountCommentLines(std::string(200, 'x')), 2);
}

TEST_F(RungTest, UploadedOpcodeKinds)
{
    // Codes 16 and 99 both map to kind 5, as unlisted codes do.
    const std::pair<int, int> cases[] = {{1, 0}, {8, 1}, {3, 2}, {4, 3}, {12, 47}, {14, 48}, {15, 4}, {18, 34},
                                         {33, 39}, {36, 68}, {44, 54}, {45, 55}, {46, 56}, {47, 57}, {48, 58},
                                         {50, 60}, {51, 61}, {52, 62}, {53, 64}, {56, 66}, {16, 5}, {99, 5}};
    for (const auto& [code, kind] : cases)
        EXPECT_EQ(PlcOpcodeToElementKind(code), kind) << code;
}

TEST_F(RungTest, MoveToRowPlacesTheRungAndItsElements)
{
    CLadderScreen screen;
    SelectingDocument document;
    screen.m_pDocument = &document;
    // Moving down, up and nowhere: the rung and its element follow by whole rows.
    for (const int32_t firstRow : {4, 1, 2}) {
        auto rung = MakeRung(2);
        rung->m_nFirstRow = 2;
        rung->m_nLastRow = 3;
        rung->m_nTop = CellTop(2);
        rung->m_nBottom = CellTop(4);
        CDrawObjLad* e = Place(*rung, std::make_unique<CellElement>(LAD_KIND_NO_CONTACT), 2, 5);
        ASSERT_NE(e, nullptr);
        e->m_rect = plat::Rect(CellLeft(5), CellTop(3), CellLeft(6), CellTop(4));
        rung->m_bSelected = true;
        rung->MoveToRow(firstRow, 7, firstRow == 4, &screen);
        SCOPED_TRACE(firstRow);
        EXPECT_EQ(rung->m_nRungNumber, 7);
        EXPECT_EQ(rung->m_nFirstRow, firstRow);
        EXPECT_EQ(rung->m_nLastRow, firstRow + 1);
        EXPECT_EQ(rung->m_nTop, CellTop(firstRow));
        EXPECT_EQ(rung->m_nBottom, CellTop(firstRow + 2));
        EXPECT_EQ(e->m_rect.top, CellTop(firstRow + 1));
        EXPECT_FALSE(rung->m_bSelected);
        EXPECT_EQ(rung->m_bPasted, firstRow == 4);
        EXPECT_EQ(rung->m_pDocument, &document);
        EXPECT_EQ(rung->m_rows[0]->m_pDocument, &document);
    }
}

}  // namespace
