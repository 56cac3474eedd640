// The ladder window's rules: zoom steps, scroll sizes, the rung commands'
// enable table, "Replace With" and the ruler texts.

#include "EditorTestFixture.h"
#include "ladder/editor/LadderViewRules.h"
#include "ladder/elements/MathElements.h"
#include "ladder/model/CompileErrors.h"
#include "ladder/model/LadderServices.h"
#include "tags/DataTypes.h"

namespace {

// The fixture is EditorTest unchanged; most tests here call free functions and need no rungs.
class ViewRulesTest : public EditorTest {};

TEST_F(ViewRulesTest, ZoomStepsStopAtTheirLimits)
{
    float zoom = 1.0f;
    int steps = 0;
    // Steps are counted until a zoom call returns its own input, which marks the limit.
    while (LadderZoomIn(zoom) != zoom) {
        zoom = LadderZoomIn(zoom);
        ++steps;
    }
    // 28 steps up to 8.0 and 3 steps down to 0.25 fit steps of 0.25: 1 + 28 × 0.25 = 8, and 1 - 3
    // × 0.25 = 0.25.
    EXPECT_EQ(steps, 28);
    EXPECT_EQ(zoom, 8.0f);
    zoom = 1.0f;
    steps = 0;
    while (LadderZoomOut(zoom) != zoom) {
        zoom = LadderZoomOut(zoom);
        ++steps;
    }
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(zoom, 0.25f);
    EXPECT_EQ(LadderZoomText(1.75f), "Zoom Level: 175%");
    EXPECT_EQ(LadderZoomPercent(2.0f), 200);
}

TEST_F(ViewRulesTest, ScrollWidthIsATenthWiderAwayFromZoomOne)
{
    // At zoom 1 the width is the given 840 with nothing added. The last argument adds to the
    // height, 2000 + 120 = 2120, and a scroll line is 40.
    const CLadderScrollSizes normal = LadderScrollSizes(1.0f, 840, 2000, 120);
    EXPECT_EQ(normal.width, 840);
    EXPECT_EQ(normal.height, 2120);
    EXPECT_EQ(normal.line, 40);
    // At zoom 2 every size doubles and the width gains a tenth of its scaled value, 1680 + 168.
    // Below zoom 1 the same tenth is added: 210 + 21 at 0.25.
    const CLadderScrollSizes doubled = LadderScrollSizes(2.0f, 840, 2000, 0);
    EXPECT_EQ(doubled.width, 1680 + 168);
    EXPECT_EQ(doubled.height, 4000);
    EXPECT_EQ(doubled.line, 80);
    EXPECT_EQ(LadderScrollSizes(0.25f, 840, 2000, 0).width, 210 + 21);
}

TEST_F(ViewRulesTest, RowCommandsFollowTheSelectedRungsRowCount)
{
    // Each case sets only the selected rung's row count and the context flag, then lists the
    // command ids that must be on and off.
    struct Case {
        int32_t rows;
        bool context;
        std::vector<uint32_t> on, off;
    } cases[] = {
        {16, false, {33160, 33161, 33162, 33163, 33166}, {33164, 33165}},
        {15, false, {33160, 33164}, {33165}},
        {14, false, {33165}, {}},
        {1, false, {33160}, {33166}},
        {15, true, {33159, 33720}, {33160, 33164, 33165, 33166}},  // never in the view's menu
    };
    for (const Case& c : cases) {
        CRungCommandState state;
        state.yOnRung = true;
        state.hasRungs = true;
        state.selectedRungs = 1;
        state.selectedRungRows = c.rows;
        for (uint32_t id : c.on)
            EXPECT_TRUE(IsRungCommandEnabled(id, c.context, state)) << c.rows << " rows, id " << id;
        for (uint32_t id : c.off)
            EXPECT_FALSE(IsRungCommandEnabled(id, c.context, state)) << c.rows << " rows, id " << id;
        // Going online turns off command 33159 in every case, whatever the row count.
        state.online = true;
        EXPECT_FALSE(IsRungCommandEnabled(33159, c.context, state)) << "nothing while online";
    }
    // With two rungs selected and hasRungs not set, inserting above and pasting are off while
    // deleting stays on.
    CRungCommandState several;
    several.yOnRung = true;
    several.selectedRungs = 2;
    EXPECT_FALSE(IsRungCommandEnabled(ID_RUNG_INSERT_ABOVE, false, several));
    EXPECT_TRUE(IsRungCommandEnabled(ID_RUNG_DELETE, false, several));
    EXPECT_FALSE(IsRungCommandEnabled(ID_RUNG_PASTE, false, several));
    EXPECT_FALSE(IsRungCommandEnabled(ID_RUNG_SHOW_LABELS, false, several)) << "no rung on the screen";
}

TEST_F(ViewRulesTest, ScreenStateOfTheRungAtY)
{
    MakeRungs({3, 2});
    CLadderScreen& screen = m_doc->m_screen;
    // Row 2 lies in rung 1 (rows 1-3), so the state shows one selected rung of 3 rows. Row 10 lies
    // below the two rungs' five rows.
    screen.SelectRungAt(Middle(2), false, false, false);
    const CRungCommandState state = LadderRungCommandState(screen, Middle(2), false);
    EXPECT_TRUE(state.yOnRung);
    EXPECT_EQ(state.selectedRungs, 1u);
    EXPECT_EQ(state.selectedRungRows, 3);
    EXPECT_FALSE(LadderRungCommandState(screen, Top(10), false).yOnRung);
}

TEST_F(ViewRulesTest, ReplaceWithAlternativesAndCommands)
{
    // Each kind maps to its list of alternative kinds; kind 31 has none.
    EXPECT_EQ(ReplaceWithKinds(54), (std::vector<int32_t>{55, 1, 47, 48, 0}));
    EXPECT_EQ(ReplaceWithKinds(7), (std::vector<int32_t>{6, 8, 10, 11, 12, 13}));
    EXPECT_EQ(ReplaceWithKinds(23), (std::vector<int32_t>{21, 22, 24, 25}));
    EXPECT_TRUE(ReplaceWithKinds(31).empty()) << "a timer has no alternatives";
    // For each listed kind, converting to a command id and back gives the same kind. Kind 0 maps
    // to 453, and 454 maps back to -1.
    for (int32_t kind : {0, 1, 21, 25, 47, 54, 57})
        EXPECT_EQ(ReplaceWithKindOfCommand(ReplaceWithCommand(kind)), kind);
    EXPECT_EQ(ReplaceWithCommand(0), 453u);
    EXPECT_EQ(ReplaceWithKindOfCommand(454), -1) << "an operand item, not a replacement";
}

TEST_F(ViewRulesTest, MathReplacementKeepsOperandsAndChecksTheDataType)
{
    // A kind-21 box with float data and result tag 7 becomes kind 23. The kind changes, the result
    // tag stays, and the input operand kind becomes 90.
    CLadDrawMathBitwiseElements add(21);
    add.m_nDataType = FLOATING_PT_32;
    add.m_nResultTagId = 7;
    EXPECT_TRUE(ApplyReplacementKind(add, 23));
    EXPECT_EQ(add.m_nKind, 23);
    EXPECT_EQ(add.m_nResultTagId, 7u);
    EXPECT_EQ(add.m_nInputOperandKind, 90);

    // A bitwise box takes no floating-point data: the box stays what it is.
    EXPECT_FALSE(ApplyReplacementKind(add, 7));
    EXPECT_EQ(add.m_nKind, 23);
    // A new kind-7 box, with no data type set here, can become kind 8, which sets the input
    // operand kind to 99.
    CLadDrawMathBitwiseElements logic(7);
    EXPECT_TRUE(ApplyReplacementKind(logic, 8));
    EXPECT_EQ(logic.m_nInputOperandKind, 99);
}

TEST_F(ViewRulesTest, RulerTitleAndTips)
{
    // The title drops everything up to and including the first " - " and trims a trailing space. A
    // leading '-' is kept.
    EXPECT_EQ(LadderRulerTitle("PROJ.X - Subroutine Logic - Motor"), "Subroutine Logic - Motor");
    EXPECT_EQ(LadderRulerTitle("PROJ.X Main Logic "), "PROJ.X Main Logic");
    EXPECT_EQ(LadderRulerTitle("-Main"), "-Main") << "a '-' at the start cuts nothing";
    // A tip longer than 1023 characters is cut to 1021 characters plus "...", 1024 in all. A tip
    // of exactly 1023 characters stays whole.
    EXPECT_EQ(LadderRulerTipText(std::string(1500, 'a')), std::string(1021, 'a') + "...");
    EXPECT_EQ(LadderRulerTipText(std::string(1023, 'a')).size(), 1023u);
    // 2000 at zoom 1 with no offsets gives 1000. Offsets 80 and 40 at zoom 2 give 940.
    EXPECT_EQ(LadderRulerY(2000, 0, 0, 1.0f), 1000);
    EXPECT_EQ(LadderRulerY(2000, 80, 40, 2.0f), 940);
}

}  // namespace

namespace {

TEST_F(ViewRulesTest, LabelAndCommentChecks)
{
    MakeRungs({1});
    CLadderScreen& screen = m_doc->m_screen;
    EXPECT_EQ(CheckRungLabelComment(screen, screen.m_rungs[0].get(), "ANY", ""), "") << "one rung takes any label";
    MakeRungs({1, 1});
    screen.m_rungs[0]->m_strLabel = "Motor";
    screen.m_rungs[0]->m_nRungNumber = 1;
    CRung* second = screen.m_rungs[1].get();
    // The duplicate check ignores case and surrounding spaces: " MOTOR " clashes with rung 1's
    // "Motor", while rung 1 itself may take "motor".
    EXPECT_EQ(CheckRungLabelComment(screen, second, " MOTOR ", ""),
              "Label is already defined in rung 1 . Please define a unique label name");
    EXPECT_EQ(CheckRungLabelComment(screen, screen.m_rungs[0].get(), "motor", ""), "") << "its own label";
    std::string lines;
    // 33 lines each ending in a newline, plus "34", make 34 lines, which pass. Adding "\n35" makes
    // 35 lines, which are refused.
    for (int i = 1; i < 34; ++i)
        lines += "line\n";
    EXPECT_EQ(CheckRungLabelComment(screen, second, "Pump", lines + "34"), "");
    EXPECT_EQ(CheckRungLabelComment(screen, second, "Pump", lines + "34\n35"),
              "Number of lines in comment should be less than 35");
}

}  // namespace

namespace {

TEST_F(ViewRulesTest, RowTipsCarryTheRowsCompileMessages)
{
    MakeRungs({2});
    CLadderScreen& screen = m_doc->m_screen;
    CRung& rung = *screen.m_rungs[0];
    rung.m_nRungNumber = 1;
    ClearCompileErrors();
    // The record is for rung 1, row 2 of this screen's kind, so only row 2's tip shows it. A
    // warning alone titles the tip "Syntax Warnings"; once an error is added, the title becomes
    // "Syntax Errors".
    AddCompileErrorRecord(screen.GetKind(), 1, 2, 3, COMPILE_WARNING, "Coil missing");
    std::string title, text;
    LadderRowTipText(screen, Middle(2), title, text);
    EXPECT_EQ(title, "Syntax Warnings");
    EXPECT_EQ(text, "Coil missing\n");
    AddCompileErrorRecord(screen.GetKind(), 1, 2, 4, COMPILE_ERROR, "Tag expected");
    LadderRowTipText(screen, Middle(2), title, text);
    EXPECT_EQ(title, "Syntax Errors");
    LadderRowTipText(screen, Middle(1), title, text);
    EXPECT_EQ(title, "");
    EXPECT_EQ(text, "");

    // A breakpoint's text where the row has no compile message.
    CLadderModelServices services = LadderModelServices();
    std::vector<std::vector<int32_t>> asked;
    // The hook records every call it gets. It must be asked only for row 1, with this screen's
    // number, rung 1 and row 1.
    services.breakpointTipText = [&asked](uint8_t screenNumber, int32_t rungNumber, int32_t row) {
        asked.push_back({screenNumber, rungNumber, row});
        return std::string("BreakPoint Disabled");
    };
    // The hook is swapped in here, and the set this call returns is put back at the end.
    const CLadderModelServices previous = SetLadderModelServices(services);
    LadderRowTipText(screen, Middle(1), title, text);
    EXPECT_EQ(title, "BreakPoint");
    EXPECT_EQ(text, "BreakPoint Disabled");
    EXPECT_EQ(asked, (std::vector<std::vector<int32_t>>{{screen.m_nScreenNumber, 1, 1}}));
    LadderRowTipText(screen, Middle(2), title, text);
    EXPECT_EQ(title, "Syntax Errors") << "the compile messages come first";
    SetLadderModelServices(previous);

    // The rung ruler's marks: row 2 has an error besides its warning; another
    // screen's entry and a row past the rung mark nothing here.
    AddCompileErrorRecord(2, 1, 1, 1, COMPILE_ERROR, "interrupt logic");
    AddCompileErrorRecord(screen.GetKind(), 1, 3, 1, COMPILE_ERROR, "no such row");
    // Only row 2 of rung 1 gets a mark. It is an error mark, since the row's error wins over its
    // warning, and its top lies 40 above the rung's element-area top.
    const std::vector<CLadderRowMark> marks = LadderRowMarks(screen);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].rungNumber, 1);
    EXPECT_EQ(marks[0].row, 2);
    EXPECT_EQ(marks[0].top, rung.GetElementAreaTop() - 40);
    EXPECT_EQ(marks[0].mark, ROW_MARK_ERROR);
    ClearCompileErrors();
    // A warning alone on row 1 gives a warning mark.
    AddCompileErrorRecord(screen.GetKind(), 1, 1, 3, COMPILE_WARNING, "Coil missing");
    ASSERT_EQ(LadderRowMarks(screen).size(), 1u);
    EXPECT_EQ(LadderRowMarks(screen)[0].mark, ROW_MARK_WARNING);
    // The compile list is cleared so its records do not carry into other tests.
    ClearCompileErrors();
}

}  // namespace
