/*
 * Tests compilation of single rungs built with MakeRung, PlaceCell, PlaceHLine and PlaceVLine, and
 * checks CompileRung's byte code, pseudo-code listing and errors. Load, And, Out and Temp build
 * the expected byte records. Header, Debug and VLine build the expected listing lines, with
 * columns shown as letters. Cases cover series and parallel paths, junctions stored in temporary
 * addresses, the connection rules, short circuits, running out of temporaries, and the junction
 * node's own encoding and temporary reuse.
 */
#include <gtest/gtest.h>

#include "LadderTestFixture.h"
#include "RungTestSupport.h"
#include "ladder/model/InstructionKinds.h"
#include "ladder/model/JointNode.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr int32_t kContact = LAD_KIND_NO_CONTACT;
constexpr int32_t kCoil = LAD_KIND_NO_COIL;

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}
// Each takes a 1-based row and column. Column 1 is the first column after the power rail.
Bytes Load(uint8_t row, uint8_t col) { return {4, 1, row, col}; }
Bytes And(uint8_t row, uint8_t col) { return {4, 7, row, col}; }
Bytes Out(uint8_t row, uint8_t col) { return {4, 3, row, col}; }
Bytes Temp(uint8_t op, uint8_t address, uint8_t row, uint8_t col, uint8_t height)
{
    return {8, op, 0, address, 8, row, col, height};
}

// Rung numbers come from MakeRung's second argument, and rungs made without one are numbered 1.
std::string Header(int rung) { return "\t\t\t****** Pseudo Code for Rung: " + std::to_string(rung) + " ******\r\n"; }
// Column 1 prints as 'A', column 2 as 'B', and so on.
std::string Debug(int32_t kind, int row, char col)
{
    return GetInstructionName(kind) + ": row= " + std::to_string(row) + ", col=" + std::string(1, col);
}
std::string VLine(int row, char col, int temp)
{
    return "VLine: row= " + std::to_string(row) + ", col=" + std::string(1, col) + ", Temp Addr=" + std::to_string(temp);
}

std::string Element(int32_t kind) { return "\"" + GetInstructionName(kind) + "\""; }

class RungCompilerTest : public LadderTest {};

TEST_F(RungCompilerTest, SeriesContactsAndCoil)
{
    auto rung = MakeRung(1);
    PlaceCell(*rung, kContact, 1, 1);
    PlaceCell(*rung, LAD_KIND_NC_CONTACT, 1, 2);
    PlaceHLine(*rung, 1, 3, 6);  // three cells of wire up to the coil
    PlaceCell(*rung, kCoil, 1, 6);
    const CompileResult r = CompileRung(*rung);
    ASSERT_TRUE(r.checked) << (r.errors.empty() ? "" : r.errors[0]->m_strMessage);
    ASSERT_TRUE(r.generated);
    // The first contact loads and the next one ANDs. The wire cells add no code, and the coil
    // stores at column 6, letter F.
    EXPECT_EQ(r.code, Concat({Load(1, 1), And(1, 2), Out(1, 6)}));
    EXPECT_EQ(r.pseudoCode, Header(1) + "LDA " + Debug(kContact, 1, 'A') + "\r\nAND " +
                                Debug(LAD_KIND_NC_CONTACT, 1, 'B') + "\r\nSTA " + Debug(kCoil, 1, 'F') + "\r\n");
}

TEST_F(RungCompilerTest, CoilInColumnALoadsThePowerRail)
{
    auto rung = MakeRung(1, 4);
    PlaceCell(*rung, kCoil, 1, 1);
    const CompileResult r = CompileRung(*rung);
    ASSERT_TRUE(r.generated);
    // This is the same record EmitLoadPowerRail writes, with row, column and height zero, and it
    // prints as "LDA 1".
    EXPECT_EQ(r.code, Concat({Bytes{0x08, 0x22, 0x00, 0x01, 0x08, 0, 0, 0}, Out(1, 1)}));
    EXPECT_EQ(r.pseudoCode, Header(4) + "LDA 1\r\nSTA " + Debug(kCoil, 1, 'A') + "\r\n");
}

TEST_F(RungCompilerTest, ParallelContactsOrIntoOneTemporary)
{
    auto rung = MakeRung(2);
    PlaceCell(*rung, kContact, 1, 1);
    PlaceCell(*rung, kContact, 2, 1);
    PlaceVLine(*rung, 2, 1, 2);
    PlaceCell(*rung, kCoil, 1, 2);
    const CompileResult r = CompileRung(*rung);
    ASSERT_TRUE(r.checked) << (r.errors.empty() ? "" : r.errors[0]->m_strMessage);
    ASSERT_TRUE(r.generated);
    // The junction at row 1, column 2, one row high, takes temporary 2. Row 1 is stored into it,
    // row 2 is ORed in, and the accumulator then drives the coil.
    EXPECT_EQ(r.code, Concat({Load(1, 1), Temp(INST_STA_TEMP, 2, 1, 2, 1), Load(2, 1),
                              Temp(INST_ORSTA_TEMP, 2, 1, 2, 1), Out(1, 2)}));
    EXPECT_EQ(r.pseudoCode, Header(1) + "LDA " + Debug(kContact, 1, 'A') + "\r\nSTA " + VLine(1, 'B', 2) +
                                "\r\nLDA " + Debug(kContact, 2, 'A') + "\r\nORSTA " + VLine(1, 'B', 2) +
                                "\r\nSTA " + Debug(kCoil, 1, 'B') + "\r\n");
}

TEST_F(RungCompilerTest, OutputBranchReloadsTheTemporary)
{
    auto rung = MakeRung(2);
    PlaceCell(*rung, kContact, 1, 1);
    PlaceVLine(*rung, 2, 1, 2);
    PlaceCell(*rung, kCoil, 1, 2);
    PlaceCell(*rung, LAD_KIND_SET_COIL, 2, 2);
    const CompileResult r = CompileRung(*rung);
    ASSERT_TRUE(r.generated);
    // After the first coil, the temporary is reloaded so the second coil sees the same junction
    // value.
    EXPECT_EQ(r.code, Concat({Load(1, 1), Temp(INST_STA_TEMP, 2, 1, 2, 1), Out(1, 2),
                              Temp(INST_LDA_TEMP, 2, 1, 2, 1), Out(2, 2)}));
    EXPECT_NE(r.pseudoCode.find("\r\nLDA " + VLine(1, 'B', 2) + "\r\nSTA " + Debug(LAD_KIND_SET_COIL, 2, 'B')),
              std::string::npos);
}

TEST_F(RungCompilerTest, SeriesAfterParallelBranchAndsFromTheTemporary)
{
    // (A1 || (A2 && B2)) && C1 -> coil D1
    auto rung = MakeRung(2);
    PlaceCell(*rung, kContact, 1, 1);
    PlaceHLine(*rung, 1, 2, 3);
    PlaceCell(*rung, kContact, 2, 1);
    PlaceCell(*rung, kContact, 2, 2);
    PlaceVLine(*rung, 3, 1, 2);
    PlaceCell(*rung, kContact, 1, 3);
    PlaceCell(*rung, kCoil, 1, 4);
    const CompileResult r = CompileRung(*rung);
    ASSERT_TRUE(r.checked) << (r.errors.empty() ? "" : r.errors[0]->m_strMessage);
    ASSERT_TRUE(r.generated);
    // After the OR, the accumulator holds (A1 || (A2 && B2)), so C1 only needs an AND.
    EXPECT_EQ(r.code, Concat({Load(1, 1), Temp(INST_STA_TEMP, 2, 1, 3, 1), Load(2, 1), And(2, 2),
                              Temp(INST_ORSTA_TEMP, 2, 1, 3, 1), And(1, 3), Out(1, 4)}));
}

TEST_F(RungCompilerTest, BranchStraightFromTheRailOrsThePowerRail)
{
    auto rung = MakeRung(2);
    PlaceCell(*rung, kContact, 1, 1);
    // The row 2 wire runs straight from the rail, so its branch is the rail itself.
    PlaceHLine(*rung, 2, 1, 2);
    PlaceVLine(*rung, 2, 1, 2);
    PlaceCell(*rung, kCoil, 1, 2);
    const CompileResult r = CompileRung(*rung);
    ASSERT_TRUE(r.checked) << (r.errors.empty() ? "" : r.errors[0]->m_strMessage);
    ASSERT_TRUE(r.generated);
    EXPECT_EQ(r.code, Concat({Load(1, 1), Temp(INST_STA_TEMP, 2, 1, 2, 1), Temp(INST_LDA_TEMP, 1, 1, 2, 1),
                              Temp(INST_ORSTA_TEMP, 2, 1, 2, 1), Out(1, 2)}));
    EXPECT_NE(r.pseudoCode.find("STA " + VLine(1, 'B', 2) + "\r\nLDA 1\r\nORSTA " + VLine(1, 'B', 2)),
              std::string::npos);
}

TEST_F(RungCompilerTest, TwoRungsInSeriesOfBranches)
{
    // (A1 || A2) -> J(B) -> (B1 || B2) -> J(C) -> coil C1
    auto rung = MakeRung(2);
    PlaceCell(*rung, kContact, 1, 1);
    PlaceCell(*rung, kContact, 2, 1);
    PlaceVLine(*rung, 2, 1, 2);
    PlaceCell(*rung, kContact, 1, 2);
    PlaceCell(*rung, kContact, 2, 2);
    PlaceVLine(*rung, 3, 1, 2);
    PlaceCell(*rung, kCoil, 1, 3);
    const CompileResult r = CompileRung(*rung);
    ASSERT_TRUE(r.checked) << (r.errors.empty() ? "" : r.errors[0]->m_strMessage);
    ASSERT_TRUE(r.generated);
    // The second junction takes temporary 3. Its row 2 branch starts by reloading temporary 2, the
    // first junction's value, before ANDing B2.
    EXPECT_EQ(r.code, Concat({Load(1, 1), Temp(INST_STA_TEMP, 2, 1, 2, 1), Load(2, 1),
                              Temp(INST_ORSTA_TEMP, 2, 1, 2, 1), And(1, 2), Temp(INST_STA_TEMP, 3, 1, 3, 1),
                              Temp(INST_LDA_TEMP, 2, 1, 2, 1), And(2, 2), Temp(INST_ORSTA_TEMP, 3, 1, 3, 1),
                              Out(1, 3)}));
}

TEST_F(RungCompilerTest, VerticalSegmentsInOneColumnBecomeOneJunction)
{
    auto rung = MakeRung(3);
    for (int row = 1; row <= 3; ++row)
        PlaceCell(*rung, kContact, row, 1);
    PlaceVLine(*rung, 2, 1, 2);
    PlaceVLine(*rung, 2, 2, 3);
    PlaceCell(*rung, kCoil, 1, 2);
    const CompileResult r = CompileRung(*rung);
    ASSERT_TRUE(r.generated);
    // Two segments sharing column 2 merge into one junction two rows high, and all three rows OR
    // into it.
    ASSERT_EQ(rung->m_junctionNodes.size(), 1u);
    EXPECT_EQ(rung->m_junctionNodes[0]->HeightInRows(), 2);
    EXPECT_EQ(r.code, Concat({Load(1, 1), Temp(INST_STA_TEMP, 2, 1, 2, 2), Load(2, 1),
                              Temp(INST_ORSTA_TEMP, 2, 1, 2, 2), Load(3, 1), Temp(INST_ORSTA_TEMP, 2, 1, 2, 2),
                              Out(1, 2)}));
}

TEST_F(RungCompilerTest, BlockAtThePowerRailLoadsItFirst)
{
    auto rung = MakeRung(1);
    PlaceCell(*rung, LAD_KIND_CALL_SUBROUTINE, 1, 1, 2, true);
    const CompileResult r = CompileRung(*rung);
    ASSERT_TRUE(r.generated);
    // The block in column A is preceded by the same rail-load record as a coil in column A.
    EXPECT_EQ(r.code, Concat({Bytes{8, 34, 0, 1, 8, 0, 0, 0}, Bytes{4, 36, 1, 1}}));
}

TEST_F(RungCompilerTest, RunningOutOfTemporariesIsReported)
{
    auto rung = MakeRung(2, 6);
    PlaceCell(*rung, kContact, 1, 1);
    PlaceCell(*rung, kContact, 2, 1);
    PlaceVLine(*rung, 2, 1, 2);
    PlaceCell(*rung, kCoil, 1, 2);
    int errorNumber = 1;
    CCompileErrorList errors;
    // These steps run in this order so that lines are merged and junctions built before rows are
    // checked and temporaries handed out.
    rung->NormalizeLines();
    rung->BuildJunctionNodes();
    ASSERT_TRUE(rung->CheckRows(errorNumber, errors));
    rung->ResetTempPool();
    // With the pool index at its end, the first junction cannot get a temporary.
    rung->m_nNextPoolIndex = kRungTempPoolSize;  // every temporary handed out already
    std::string pseudo;
    EXPECT_FALSE(rung->GeneratePseudoCode(errorNumber, pseudo, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0]->m_strMessage,
              "Rung 6: Branches too complex. Please reduce branches so that rung can be compiled.");
    EXPECT_EQ(errors[0]->m_nRow, 1);
    EXPECT_EQ(errors[0]->m_nColumn, 2);
    EXPECT_EQ(errors[0]->m_nKind, COMPILE_ERROR);
    // This message carries no "Error N" number, so the counter stays at 1.
    EXPECT_EQ(errorNumber, 1);
    EXPECT_TRUE(pseudo.ends_with("Error Encountered\r\n"));
}

TEST_F(RungCompilerTest, TenConcurrentBranchesFitElevenDoNot)
{
    // Output branches nested so that no junction finishes before the last one stores.
    for (const int depth : {10, 11}) {
        SCOPED_TRACE(depth);
        auto rung = MakeRung(2);
        PlaceCell(*rung, kContact, 1, 1);
        for (int i = 0; i < depth; ++i) {
            const int column = 2 * i + 2;
            PlaceVLine(*rung, column, 1, 2);
            PlaceCell(*rung, kCoil, 2, column);
            if (i + 1 < depth) {
                PlaceCell(*rung, kContact, 1, column);
                PlaceHLine(*rung, 1, column + 1, column + 2);
            } else {
                PlaceCell(*rung, kCoil, 1, column);
            }
        }
        const CompileResult r = CompileRung(*rung);
        ASSERT_TRUE(r.checked) << (r.errors.empty() ? "" : r.errors[0]->m_strMessage);
        EXPECT_EQ(r.generated, depth == 10);
        if (depth == 10) {
            EXPECT_TRUE(r.errors.empty());
            continue;
        }
        ASSERT_EQ(r.errors.size(), 1u);
        EXPECT_EQ(r.errors[0]->m_strMessage,
                  "Rung 1: Branches too complex. Please reduce branches so that rung can be compiled.");
        EXPECT_EQ(r.errors[0]->m_nColumn, 22);
    }
}

TEST_F(RungCompilerTest, VerticalLineOpenAtItsTopNamesItsFirstRow)
{
    auto rung = MakeRung(2);
    PlaceCell(*rung, kContact, 2, 1);
    PlaceVLine(*rung, 2, 1, 2);
    PlaceCell(*rung, kCoil, 2, 2);
    const CompileResult r = CompileRung(*rung);
    ASSERT_EQ(r.errors.size(), 1u);
    // Only row 2 is wired to the line, yet the message names its top row, 1.
    EXPECT_EQ(r.errors[0]->m_strMessage, "Rung 1: Error 1 : Element " + Element(LAD_KIND_VERTICAL_LINE) +
                                             " present at row: 1 and column: \"B\" is not connected to neither left "
                                             "nor right side!");
}

// ---- the connection rules -----------------------------------------------------------

struct RuleCase {
    const char* name;
    void (*draw)(CRung&);
    // The expected text is kept separately in expected[], which must stay in the same order as the
    // cases.
    const char* message;  ///< one of the messages the rung reports
    int32_t row, column;
};

TEST_F(RungCompilerTest, EachConnectionRuleGivesItsMessage)
{
    const std::string contact = Element(kContact), coil = Element(kCoil), vline = Element(LAD_KIND_VERTICAL_LINE);
    const std::string compare = Element(14), next = Element(LAD_KIND_NEXT);
    const RuleCase cases[] = {
        {"contact in B without left", [](CRung& r) { PlaceCell(r, kContact, 1, 2); PlaceCell(r, kCoil, 1, 3); },
         nullptr, 1, 2},
        {"compare box at row end", [](CRung& r) { PlaceCell(r, 14, 1, 1, 2, true); }, nullptr, 1, 1},
        {"coil followed by contact",
         [](CRung& r) { PlaceCell(r, kCoil, 1, 1); PlaceCell(r, kContact, 1, 2); PlaceCell(r, kCoil, 1, 3); },
         nullptr, 1, 1},
        {"vertical line open at its bottom",
         [](CRung& r) { PlaceCell(r, kContact, 1, 1); PlaceVLine(r, 2, 1, 2); PlaceCell(r, kCoil, 1, 2); },
         nullptr, 1, 2},
        {"vertical line with nothing on either side", [](CRung& r) { PlaceVLine(r, 3, 1, 2); }, nullptr, 1, 3},
        {"next in column B", [](CRung& r) { PlaceCell(r, kContact, 1, 1); PlaceCell(r, LAD_KIND_NEXT, 1, 2); },
         nullptr, 1, 2},
    };
    const std::string expected[] = {
        "Rung 1: Error 1 : Element " + contact + " present at row: 1 and column: \"B\" is not connected to left!",
        "Rung 1: Error 1 : Element " + compare + " present at row: 1 and column: \"A\" is not connected to right!",
        "Rung 1: Error 1 : Element " + coil + " present at row: 1 and column: \"A\" can not let power flow out of it!",
        "Rung 1: Error 1 : Element " + vline +
            " present at row: 2 and column: \"B\" is not connected to neither left nor right side!",
        "Rung 1: Error 1 : Element " + vline + " present at row: 1 and column: \"C\" is not connected to left!",
        "Rung 1: Error 1 : Element " + next + " present at row: 1 and column: \"B\" should be in column \"A\"",
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        auto rung = MakeRung(2);
        cases[i].draw(*rung);
        const CompileResult r = CompileRung(*rung);
        EXPECT_FALSE(r.checked);
        ASSERT_FALSE(r.errors.empty());
        EXPECT_EQ(r.errors[0]->m_strMessage, expected[i]);
        EXPECT_EQ(r.errors[0]->m_nRow, cases[i].row);
        EXPECT_EQ(r.errors[0]->m_nColumn, cases[i].column);
        EXPECT_EQ(r.errors[0]->m_nKind, COMPILE_ERROR);
        // For the line with nothing on either side (index 4), none of the reported messages may
        // say "not connected to right!".
        for (const auto& message : r.Messages())
            EXPECT_EQ(message.find("not connected to right!") != std::string::npos && i == 4, false) << message;
        // Error numbers run 1, 2, 3 and so on with no gaps, whatever order the rules fire in.
        for (size_t n = 0; n < r.errors.size(); ++n)
            EXPECT_TRUE(r.errors[n]->m_strMessage.starts_with("Rung 1: Error " + std::to_string(n + 1) + " : "));
    }
}

TEST_F(RungCompilerTest, PathEndsThatAreAccepted)
{
    struct Case {
        const char* name;
        int32_t kind;
        bool block;
    } cases[] = {{"coil", kCoil, false}, {"math box", 68, true}, {"contact in column A feeding a coil", -1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto rung = MakeRung(1);
        if (c.kind < 0) {
            PlaceCell(*rung, kContact, 1, 1);
            PlaceCell(*rung, kCoil, 1, 2);
        } else {
            PlaceCell(*rung, c.kind, 1, 1, c.block ? 2 : 1, c.block);
        }
        EXPECT_TRUE(CompileRung(*rung).checked);
    }
}

TEST_F(RungCompilerTest, ErrorNumbersRiseAcrossRows)
{
    auto rung = MakeRung(2, 9);
    // Each lone contact fails both the left and the right rule, giving four errors. Error 3 is the
    // first one on row 2.
    PlaceCell(*rung, kContact, 1, 2);  // no left, no right
    PlaceCell(*rung, kContact, 2, 3);  // no left, no right
    const CompileResult r = CompileRung(*rung);
    ASSERT_EQ(r.errors.size(), 4u);
    for (size_t n = 0; n < 4; ++n)
        EXPECT_TRUE(r.errors[n]->m_strMessage.starts_with("Rung 9: Error " + std::to_string(n + 1) + " : "));
    EXPECT_EQ(r.errors[2]->m_nRow, 2);
}

TEST_F(RungCompilerTest, TwoPathsIntoOneVerticalLineAreAShortCircuit)
{
    auto rung = MakeRung(2);
    PlaceCell(*rung, kContact, 1, 1);
    PlaceCell(*rung, kContact, 2, 1);
    PlaceVLine(*rung, 2, 1, 2);
    // Both rows run from the column B line to the column D line. The rows still pass the check,
    // but generation refuses, reporting at column 2.
    PlaceHLine(*rung, 1, 2, 4);
    PlaceHLine(*rung, 2, 2, 4);
    PlaceVLine(*rung, 4, 1, 2);
    PlaceCell(*rung, kCoil, 1, 4);
    const CompileResult r = CompileRung(*rung);
    ASSERT_TRUE(r.checked) << (r.errors.empty() ? "" : r.errors[0]->m_strMessage);
    EXPECT_FALSE(r.generated);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0]->m_strMessage,
              "Rung 1: Error 1 : Element " + Element(LAD_KIND_VERTICAL_LINE) +
                  " present at row: 1 and column: \"B\" is in short circuit situation with vertical line present at "
                  "row: 1 and column: \"D\"");
    EXPECT_EQ(r.errors[0]->m_nColumn, 2);
}

TEST_F(RungCompilerTest, TwoWiresFromTheRailAreAShortCircuit)
{
    auto rung = MakeRung(2);
    // Two rail wires meet the same vertical line, which generation rejects in the same way.
    PlaceHLine(*rung, 1, 1, 2);
    PlaceHLine(*rung, 2, 1, 2);
    PlaceVLine(*rung, 2, 1, 2);
    PlaceCell(*rung, kCoil, 1, 2);
    const CompileResult r = CompileRung(*rung);
    ASSERT_TRUE(r.checked) << (r.errors.empty() ? "" : r.errors[0]->m_strMessage);
    EXPECT_FALSE(r.generated);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0]->m_strMessage, "Rung 1: Error 1 : Vertical line present at row: 1 and column: \"B\" is in "
                                         "short circuit situation with left power line!");
}

// ---- the junction node --------------------------------------------------------------

TEST_F(RungCompilerTest, JointNodeRecordsPositionAndDebugText)
{
    CJointNode node;
    // Row 3, column 4, 2 rows high gives left -300, top 900 and bottom 820, each row being 40
    // units.
    node.SetPosition(3, 4, 2);
    EXPECT_EQ(node.m_rect.left, 40 * 4 - 420 - 40);
    EXPECT_EQ(node.m_rect.right, node.m_rect.left);
    EXPECT_EQ(node.m_rect.top, 1000 - 120 + 20);
    EXPECT_EQ(node.m_rect.bottom, node.m_rect.top - 80);
    node.m_nTempAddress = 0x0105;
    LadderCode code;
    node.EmitLoadCode(code);
    node.EmitOutputCode(code);
    node.EmitOrCode(code);
    node.EmitLoadPowerRail(code);
    // Each emitter appends eight bytes. The address 0x0105 goes high byte first as 1, 5, and the
    // power-rail load uses address 1 in its place.
    EXPECT_EQ(code, Concat({Bytes{8, 34, 1, 5, 8, 3, 4, 2}, Bytes{8, 17, 1, 5, 8, 3, 4, 2},
                            Bytes{8, 35, 1, 5, 8, 3, 4, 2}, Bytes{8, 34, 0, 1, 8, 3, 4, 2}}));
    // 0x0105 is 261 in decimal, and column 4 prints as D.
    EXPECT_EQ(node.GetDebugText(), "VLine: row= 3, col=D, Temp Addr=261");

    CJointNode decoded;
    const Bytes record = {34, 0x01, 0x05, 8, 2, 4, 2};
    ASSERT_TRUE(decoded.DecodeFromPlc(record, 1));
    EXPECT_EQ(decoded.m_nDecodedAddress, 0x0105);
    EXPECT_EQ(decoded.m_nDecodedType, 8);
    EXPECT_EQ(decoded.m_nRow, 3);
    EXPECT_EQ(decoded.m_nColumn, 4);
    EXPECT_EQ(decoded.HeightInRows(), 2);
    // One byte short of the full record, decoding fails.
    EXPECT_FALSE(decoded.DecodeFromPlc(std::span(record).first(6), 0));
    // Like a line, the node touches a rect 4 units away but not one 6 units away.
    EXPECT_TRUE(node.Intersects(plat::Rect(node.m_rect.left + 4, node.m_rect.top, node.m_rect.left + 20,
                                           node.m_rect.top - 10)));
    EXPECT_FALSE(node.Intersects(plat::Rect(node.m_rect.left + 6, node.m_rect.top, node.m_rect.left + 20,
                                            node.m_rect.top - 10)));
}

TEST_F(RungCompilerTest, TemporariesAreReusedFromFinishedJunctions)
{
    CRung rung;
    CJointNode busy, done;
    busy.m_parentCursor = 0;
    done.m_nTempAddress = 7;
    rung.m_junctionNodes = {&busy, &done};
    // The pool is used first, from m_nNextPoolIndex onward.
    rung.m_tempPool = {2};
    rung.m_nNextPoolIndex = 0;
    EXPECT_EQ(rung.AllocateTempAddress(), 2);
    // With the pool used up, the 7 from done is handed out again and the junction list shrinks to
    // one node. The next call finds nothing and returns 0.
    EXPECT_EQ(rung.AllocateTempAddress(), 7);
    EXPECT_EQ(rung.m_junctionNodes.size(), 1u);
    EXPECT_EQ(rung.AllocateTempAddress(), 0);
}

}  // namespace
