// Screen-level compile checks on real elements: For/Next pairing and
// duplicate coils; rungs added from an uploaded PLC image.

#include <gtest/gtest.h>

#include <functional>

#include "LadderTestFixture.h"
#include "RungTestSupport.h"
#include "ladder/elements/DiscElements.h"
#include "ladder/elements/ElementFactory.h"
#include "ladder/elements/ForNext.h"
#include "ladder/model/LadderScreen.h"

namespace {

// Builds rungs on the fixture's m_screen and runs its For/Next pairing and duplicate-coil checks.
class LadderScreenCheckTest : public LadderTest {
protected:
    void TearDown() override
    {
        // Tests that install the element creator would otherwise leave it set for later tests.
        SetLadderElementCreator(nullptr);
        LadderTest::TearDown();
    }

public:
    // A rung of three rows numbered by its place in the screen.
    CRung& AddRung()
    {
        // The rung number is the rung's 1-based position when it is added, and every rung has
        // three rows.
        m_screen.m_rungs.push_back(MakeRung(3, static_cast<int32_t>(m_screen.m_rungs.size() + 1)));
        return *m_screen.m_rungs.back();
    }
    static plat::Rect Cell(int32_t row, int32_t column, int32_t columns = 1, int32_t rows = 1)
    {
        // Spans the given columns rightward and rows downward from the cell at row and column, 40
        // units per row.
        return plat::Rect(CellLeft(column), CellTop(row), CellLeft(column + columns), CellTop(row) - 40 * rows);
    }
    static void For(CRung& rung, int32_t row, int32_t column)
    {
        // For elements cover four columns and two rows; Next covers one cell.
        Place(rung, std::make_unique<CLadDrawForElement>(Cell(row, column, 4, 2)), row, column);
    }
    static void Next(CRung& rung, int32_t row, int32_t column)
    {
        Place(rung, std::make_unique<CLadDrawNextElement>(Cell(row, column)), row, column);
    }
    static CDrawObjLad* Coil(CRung& rung, int32_t kind, int32_t row, int32_t column, uint32_t tagId)
    {
        auto e = std::make_unique<CLadDrawDiscElements>(Cell(row, column), kind);
        e->m_nTagId = tagId;
        return Place(rung, std::move(e), row, column);
    }
    std::vector<std::string> Warnings()
    {
        // A fresh error list on each call, so each check's output stands alone.
        CCompileErrorList errors;
        m_screen.CheckDuplicateCoils(errors);
        std::vector<std::string> texts;
        for (const auto& e : errors) {
            // Every entry from the duplicate-coil check must be a warning, never an error.
            EXPECT_EQ(e->m_nKind, COMPILE_WARNING);
            // Each entry becomes rung/row/column followed by the message, the form the
            // expectations compare.
            texts.push_back(std::to_string(e->m_nRungNumber) + "/" + std::to_string(e->m_nRow) + "/" +
                            std::to_string(e->m_nColumn) + " " + e->m_strMessage);
        }
        return texts;
    }

    CLadderScreen m_screen;
};

TEST_F(LadderScreenCheckTest, ForAndNextMustPairUp)
{
    using Build = std::function<void(LadderScreenCheckTest&)>;
    struct Case {
        const char* what;
        Build build;
        std::string message;  // empty: no error
        int32_t rung, row, column;
    };
    const Case cases[] = {
        {"paired", [](LadderScreenCheckTest& t) { For(t.AddRung(), 1, 1); Next(t.AddRung(), 2, 1); }, "", 0, 0, 0},
        {"nested For reported at the inner one with the outer one's text",
         [](LadderScreenCheckTest& t) {
             // Two For elements come before either Next, so pairing fails at the second For even
             // though the counts match.
             For(t.AddRung(), 2, 3);
             For(t.AddRung(), 1, 1);
             Next(t.AddRung(), 1, 1);
             Next(t.AddRung(), 1, 1);
         },
         "Rung 1: For Statement in row 2, col C has no corresponding Next Coil", 2, 1, 1},
        {"Next without For",
         [](LadderScreenCheckTest& t) {
             // The first rung is left empty, so the stray Next sits in rung 2.
             t.AddRung();
             Next(t.AddRung(), 3, 1);
             For(t.AddRung(), 1, 1);
         },
         "Rung 2: Next coil in row 3, col A has no corresponding For Statement", 2, 3, 1},
        {"For at the end without Next",
         [](LadderScreenCheckTest& t) {
             For(t.AddRung(), 1, 1);
             Next(t.AddRung(), 1, 1);
             // The first pair matches; only the trailing For is reported, at rung 3.
             For(t.AddRung(), 2, 5);
         },
         "Rung 3: For Statement in row 2, col E has no corresponding Next Coil", 3, 2, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same screen is reused, so its rungs are cleared before each case.
        m_screen.DeleteRungs();
        c.build(*this);
        CCompileErrorList errors;
        // The check returns true exactly when a case expects no error; a failing case expects one
        // error only.
        EXPECT_EQ(m_screen.CheckForNextPairs(errors), c.message.empty());
        if (c.message.empty()) {
            EXPECT_TRUE(errors.empty());
            continue;
        }
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0]->m_strMessage, c.message);
        EXPECT_EQ(errors[0]->m_nKind, COMPILE_ERROR);
        EXPECT_EQ(errors[0]->m_nRungNumber, c.rung);
        EXPECT_EQ(errors[0]->m_nRow, c.row);
        EXPECT_EQ(errors[0]->m_nColumn, c.column);
    }
}

TEST_F(LadderScreenCheckTest, CoilsOnOneAddressAreEachWarnedOnce)
{
    AddTag(1, "Motor", "R1");
    // Lower-case r1 still counts as a duplicate of R1, as the expected warnings show.
    AddTag(2, "Lamp", "r1");
    AddTag(3, "Valve", "R2");
    // An internal tag with no address text; its two coils in rungs 3 and 4 draw no warning.
    AddTag(4, "Memo", "", TAG_IO_INTERNAL);
    Coil(AddRung(), LAD_KIND_NO_COIL, 1, 2, 1);
    CRung& second = AddRung();
    Coil(second, LAD_KIND_NC_COIL, 2, 3, 2);
    Coil(second, LAD_KIND_NO_CONTACT, 1, 1, 1);  // a contact never counts
    Coil(second, LAD_KIND_NO_COIL, 3, 1, 3);
    Coil(AddRung(), LAD_KIND_NO_COIL, 1, 1, 4);
    Coil(AddRung(), LAD_KIND_NO_COIL, 1, 2, 4);

    // Rung 1's coil reports rung 2's coil as warning 1, then rung 2's coil reports rung 1's as
    // warning 2; each message names the address text of the coil it is placed on.
    const std::vector<std::string> expected{
        "2/2/3 Rung 2: Duplicate Coil Warning 1 : Address r1 defined in element \"" +
            GetInstructionName(LAD_KIND_NC_COIL) + "\" present at row: 2 and column: \"C\" is defined in multiple Coils",
        "1/1/2 Rung 1: Duplicate Coil Warning 2 : Address R1 defined in element \"" +
            GetInstructionName(LAD_KIND_NO_COIL) + "\" present at row: 1 and column: \"B\" is defined in multiple Coils",
    };
    EXPECT_EQ(Warnings(), expected);
    // A new compilation reports them again.
    EXPECT_EQ(Warnings(), expected);

    // With compiler warnings switched off the check reports nothing.
    theApp().m_ladAttributes.bCompilerWarning = false;
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(LadderScreenCheckTest, SetAndResetOfOneAddressAreNoDuplicates)
{
    AddTag(1, "Motor", "R1");
    Coil(AddRung(), LAD_KIND_SET_COIL, 1, 1, 1);
    Coil(AddRung(), LAD_KIND_RESET_COIL, 1, 1, 1);
    // A set coil and a reset coil on one address do not warn about each other.
    EXPECT_TRUE(Warnings().empty());

    Coil(AddRung(), LAD_KIND_NO_COIL, 1, 1, 1);
    const std::vector<std::string> warnings = Warnings();
    ASSERT_EQ(warnings.size(), 3u);
    // Rung 1's set coil reports the plain coil in rung 3; the plain coil then reports the set in
    // rung 1 and the reset in rung 2, giving the order 3, 1, 2.
    EXPECT_TRUE(warnings[0].starts_with("3/1/1 Rung 3: Duplicate Coil Warning 1 :"));
    EXPECT_TRUE(warnings[1].starts_with("1/1/1 Rung 1: Duplicate Coil Warning 2 :"));
    EXPECT_TRUE(warnings[2].starts_with("2/1/1 Rung 2: Duplicate Coil Warning 3 :"));
}

TEST_F(LadderScreenCheckTest, DuplicatesOfManyAddressesComeInTheOrderOfTheirFirstCoil)
{
    // Only a PLC 1 tag's coil starts a report; coils of other tags with the same address text are reported.
    AddTag(1, "Motor", "R1");
    AddTag(2, "Remote", "r1", TAG_IO_PLC2);
    AddTag(3, "Fan", "R5");
    AddTag(4, "Remote fan", "r5", TAG_IO_PLC2);
    const std::pair<int32_t, uint32_t> coils[] = {
        {LAD_KIND_SET_COIL, 1}, {LAD_KIND_SET_COIL, 1}, {LAD_KIND_RESET_COIL, 2}, {LAD_KIND_NO_COIL, 3},
        {LAD_KIND_NO_COIL, 1},  {LAD_KIND_RESET_COIL, 1}, {LAD_KIND_NO_COIL, 4},
    };
    // One coil per rung at row 1, column 1, so entry i sits in rung i + 1; rung 4's coil on R5
    // thus reports rung 7's on r5.
    for (const auto& [kind, tag] : coils)
        Coil(AddRung(), kind, 1, 1, tag);
    // The first set coil reports the other set coil and the plain one, passing over the
    // resets; the second set coil reports the first; the plain coil then the resets.
    const std::vector<std::pair<int, const char*>> expected = {{2, "R1"}, {5, "R1"}, {1, "R1"},
                                                               {7, "r5"}, {3, "r1"}, {6, "R1"}};
    const std::vector<std::string> warnings = Warnings();
    ASSERT_EQ(warnings.size(), expected.size());
    // Warnings are numbered from 1 in the order they are reported.
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto [rung, address] = expected[i];
        EXPECT_TRUE(warnings[i].starts_with(std::to_string(rung) + "/1/1 Rung " + std::to_string(rung) +
                                            ": Duplicate Coil Warning " + std::to_string(i + 1) + " : Address " +
                                            address + " defined"))
            << warnings[i];
    }
}

TEST_F(LadderScreenCheckTest, TheListingHoldsTheCurrentCompilationOnly)
{
    SetLadderElementCreator(&CreateLadderElement);
    SetAddress(*AddTag(1, "PUMP", "R1", TAG_IO_PLC1, 0), 6, 0x10);
    for (int i = 0; i < 2; ++i)
        Coil(AddRung(), LAD_KIND_NO_COIL, 1, 1, 1);
    // The listing line for a coil in row 1, column 1 on tag PUMP.
    const std::string oneRung = "(01,01) STA PUMP\r\n";
    for (int compile = 0; compile < 2; ++compile) {
        std::string pseudo;
        CCompileErrorList errors;
        // Each rung compile works on a clone with its row owners set, and afterwards the listing
        // holds only that rung's line, not the previous compile's.
        const auto copy = m_screen.m_rungs[0]->Clone(m_screen.m_nScreenNumber);
        copy->SetRowOwners();
        ASSERT_TRUE(copy->Compile(pseudo, errors));
        EXPECT_EQ(g_strPseudoCodeListing, oneRung) << "rung compile " << compile;
    }
    theApp().m_ladAttributes.bCompilerWarning = false;
    for (int compile = 0; compile < 2; ++compile) {
        (void)m_screen.Compile(true, true, false);
        // A screen compile lists both rungs once each, and compiling again replaces the listing
        // rather than appending to it.
        EXPECT_EQ(g_strPseudoCodeListing, oneRung + oneRung) << "screen compile " << compile;
    }
}

TEST_F(LadderScreenCheckTest, RungsComeInFromAnUploadedImage)
{
    SetLadderElementCreator(&CreateLadderElement);
    SetAddress(*AddTag(1, "Out", "R1", TAG_IO_PLC1, 0), 6, 0x10);
    auto source = MakeRung(2);
    Coil(*source, LAD_KIND_NO_COIL, 1, 1, 1);
    std::string pseudo;
    CCompileErrorList errors;
    ASSERT_TRUE(source->Compile(pseudo, errors));
    std::vector<uint8_t> image;
    ASSERT_TRUE(source->EncodeForPlc(image));

    int32_t row = 0;
    // The row argument is read and updated: starting from 0, the two-row rung ends at row 2.
    ASSERT_TRUE(m_screen.AddRungFromPlcImage(image, 1, row));
    EXPECT_EQ(row, 2);
    EXPECT_EQ(m_screen.m_nExtraHeight, 0);
    // Below the page's standard bottom the page grows by the difference.
    row = 60;
    // Starting at row 60 the rung takes rows 61 and 62, and the page grows by 40 * 62 - 2000 = 480
    // units.
    ASSERT_TRUE(m_screen.AddRungFromPlcImage(image, 2, row));
    EXPECT_EQ(row, 62);
    EXPECT_EQ(m_screen.m_nExtraHeight, 40 * 62 - 2000);
    ASSERT_EQ(m_screen.m_rungs.size(), 2u);
    EXPECT_EQ(m_screen.m_rungs[1]->m_nFirstRow, 61);

    // Only the first 12 bytes of the image; decoding fails, the row stays at 62 and no rung is
    // added.
    std::vector<uint8_t> broken(image.begin(), image.begin() + 12);
    EXPECT_FALSE(m_screen.AddRungFromPlcImage(broken, 3, row));
    EXPECT_EQ(row, 62);
    EXPECT_EQ(m_screen.m_rungs.size(), 2u);
}

}  // namespace
