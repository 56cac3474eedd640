// One truth table per instruction family: every opcode against every input
// combination, through the real scan, so that an opcode that behaves as
// another one fails its row.

#include "simulator/Instructions.h"
#include "simulator/tests/ScanScript.h"

#include <string>

using namespace sim;
using namespace simtest;

namespace {

/// A started simulator with one program, passed once so that the first scan is behind it.
std::unique_ptr<Sim> Loaded(const std::vector<Bytes>& rung)
{
    auto sim = std::make_unique<Sim>();
    sim->Load({{RungImage(rung)}});
    sim->Pass();
    return sim;
}

/// The power flow into the element comes from R10 bit 0; the flow after it lands in R50.
std::vector<Bytes> WithFlow(const Bytes& element)
{
    return {Point(INST_LDA, R, 10, 0), element, Point(INST_STA, R, 50)};
}

// ---- contacts ----

struct TableRow {
    const char* name;
    uint8_t opcode;
    const char* outputs;  ///< one character per input combination, in the order the test names
};

TEST(TruthTableTest, ContactsOnABit)
{
    // Outputs for (flow in, bit) = 00, 01, 10, 11.
    const std::vector<TableRow> rows = {
        {"LDA", INST_LDA, "0101"},          {"LDAC", INST_LDAC, "1010"},
        {"OR", INST_OR, "0111"},            {"ORC", INST_ORC, "1011"},
        {"AND", INST_AND, "0001"},          {"ANDC", INST_ANDC, "0010"},
        {"LDA immediate", INST_LDA_IMME_INPUT, "0101"},   {"LDAC immediate", INST_LDAC_IMME_INPUT, "1010"},
        {"AND immediate", INST_AND_IMME_INPUT, "0001"},   {"ANDC immediate", INST_ANDC_IMME_INPUT, "0010"},
    };
    for (const auto& row : rows) {
        auto sim = Loaded(WithFlow(Point(row.opcode, R, 0, 3)));
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(std::string(row.name) + " case " + std::to_string(k));
            sim->Set(R, 10, static_cast<uint16_t>(k >> 1));
            sim->Set(R, 0, static_cast<uint16_t>((k & 1) << 3));
            sim->Pass();
            EXPECT_EQ(sim->Get(R, 50), row.outputs[k] - '0');
        }
    }
}

TEST(TruthTableTest, CoilsOnABit)
{
    // The bit after the coil for (flow, bit before) = 00, 01, 10, 11.
    const std::vector<TableRow> rows = {
        {"STA", INST_STA, "0011"},   {"STAC", INST_STAC, "1100"},
        {"SET", INST_SET_COIL, "0111"}, {"RESET", INST_RESET_COIL, "0100"},
        {"STA immediate", INST_STA_IMME_OUTPUT, "0011"}, {"STAC immediate", INST_STAC_IMME_OUTPUT, "1100"},
    };
    for (const auto& row : rows) {
        auto sim = Loaded({Point(INST_LDA, R, 10, 0), Point(row.opcode, R, 0, 5)});
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(std::string(row.name) + " case " + std::to_string(k));
            sim->Set(R, 10, static_cast<uint16_t>(k >> 1));
            sim->Set(R, 0, static_cast<uint16_t>((k & 1) << 5));
            sim->Pass();
            EXPECT_EQ(sim->Get(R, 0), (row.outputs[k] - '0') << 5);
        }
    }
}

TEST(TruthTableTest, EdgeContacts)
{
    // Outputs for (flow in, bit on the previous scan, bit now) = 000 ... 111, on an S bit with its image.
    const std::vector<TableRow> rows = {
        {"LDA_POS", INST_LDA_POS, "01000100"}, {"LDA_NEG", INST_LDA_NEG, "00100010"},
        {"OR_POS", INST_OR_POS, "01001111"},   {"OR_NEG", INST_OR_NEG, "00101111"},
        {"AND_POS", INST_AND_POS, "00000100"}, {"AND_NEG", INST_AND_NEG, "00000010"},
    };
    for (const auto& row : rows) {
        for (int k = 0; k < 8; ++k) {
            SCOPED_TRACE(std::string(row.name) + " case " + std::to_string(k));
            auto sim = Loaded(WithFlow(Point(row.opcode, mem::S, 4, 2)));
            sim->Set(mem::S, 4, static_cast<uint16_t>(((k >> 1) & 1) << 2));
            sim->Pass();  // the image step keeps this as the previous value
            sim->Set(R, 10, static_cast<uint16_t>(k >> 2));
            sim->Set(mem::S, 4, static_cast<uint16_t>((k & 1) << 2));
            sim->Pass();
            EXPECT_EQ(sim->Get(R, 50), row.outputs[k] - '0');
        }
    }
}

TEST(TruthTableTest, EdgeContactsOnATypeWithoutAnImage)
{
    // Type 13 has no previous-scan image: rising contacts act as plain ones, falling ones never fire.
    // Outputs for (flow in, bit) = 00, 01, 10, 11, with the bit held from scan to scan.
    const std::vector<TableRow> rows = {
        {"LDA_POS", INST_LDA_POS, "0101"}, {"LDA_NEG", INST_LDA_NEG, "0000"},
        {"OR_POS", INST_OR_POS, "0111"},   {"OR_NEG", INST_OR_NEG, "0011"},
        {"AND_POS", INST_AND_POS, "0001"}, {"AND_NEG", INST_AND_NEG, "0000"},
    };
    for (const auto& row : rows) {
        auto sim = Loaded(WithFlow(Point(row.opcode, 13, 0, 0)));
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(std::string(row.name) + " case " + std::to_string(k));
            sim->Set(R, 10, static_cast<uint16_t>(k >> 1));
            sim->Set(13, 0, static_cast<uint16_t>(k & 1));
            sim->Pass();
            sim->Pass();
            EXPECT_EQ(sim->Get(R, 50), row.outputs[k] - '0');
        }
    }
}

/// System attributes with one module row: slot, kind, parameter, -, -, first input (hi, lo),
/// first output (hi, lo), input count, output count.
Bytes OneModule(std::array<uint8_t, 11> row)
{
    Bytes b = {0, 0, 0, 0, 1};
    b.insert(b.end(), row.begin(), row.end());
    b[0] = static_cast<uint8_t>(b.size());
    return b;
}

TEST(TruthTableTest, ImmediateInstructionsRefreshTheirModuleAtOnce)
{
    struct Case {
        const char* name;
        Bytes element;
        uint16_t flow;  ///< R50 after the rung
    };
    // A digital input module on I0-I7 (its inputs come from the absent hardware as 0) and a
    // digital output module on O0-O7 with O2 forced off.
    const std::vector<Case> cases = {
        {"a plain contact reads the image value", Point(INST_LDA, mem::I, 1, 0), 1},
        {"an immediate contact reads the module first", Point(INST_LDA_IMME_INPUT, mem::I, 1, 0), 0},
        {"an immediate negated contact too", Point(INST_LDAC_IMME_INPUT, mem::I, 1, 0), 1},
        {"an immediate series contact too", Point(INST_AND_IMME_INPUT, mem::I, 1, 0), 0},
        {"an immediate negated series contact too", Point(INST_ANDC_IMME_INPUT, mem::I, 1, 0), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sim = Loaded({Point(INST_LDA, R, 10, 0), c.element, Point(INST_STA, R, 50)});
        sim->State().memory.BuildModuleTable(OneModule({1, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0}));
        sim->Set(R, 10, 1);
        sim->Set(mem::I, 1, 1);
        sim->Pass();
        EXPECT_EQ(sim->Get(R, 50), c.flow);
    }

    const struct {
        const char* name;
        uint8_t coil;
        uint16_t readBack;
    } outputs[] = {{"a plain coil is seen at once", INST_STA, 1},
                   {"an immediate coil's refresh applies the force before the next element", INST_STA_IMME_OUTPUT, 0}};
    for (const auto& c : outputs) {
        SCOPED_TRACE(c.name);
        auto sim = Loaded({Point(INST_LDA, R, 10, 0), Point(c.coil, mem::O, 2, 0), Point(INST_LDA, mem::O, 2, 0),
                           Point(INST_STA, R, 50)});
        sim->State().memory.BuildModuleTable(OneModule({1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 8}));
        ASSERT_EQ(sim->State().memory.ForcePoint(mem::O, 2, false), kForceOk);
        sim->Set(R, 10, 1);
        sim->Pass();
        EXPECT_EQ(sim->Get(R, 50), c.readBack);
    }
}

TEST(TruthTableTest, BranchWordsAndThePowerRail)
{
    struct Case {
        const char* name;
        std::vector<Bytes> rung;
        uint16_t flowIn, wordBefore;
        uint16_t r50, wordAfter;
    };
    const std::vector<Case> cases = {
        {"STA_TEMP stores the flow", {Point(INST_LDA, R, 10), Branch(INST_STA_TEMP, 3), Point(INST_STA, R, 50)}, 5, 9, 5, 5},
        {"LDA_TEMP loads the word", {Point(INST_LDA, R, 10), Branch(INST_LDA_TEMP, 3), Point(INST_STA, R, 50)}, 5, 6, 6, 6},
        {"ORSTA_TEMP ors both ways", {Point(INST_LDA, R, 10), Branch(INST_ORSTA_TEMP, 3), Point(INST_STA, R, 50)}, 4, 1, 5, 5},
        // A box at the left rail loads branch word 1, which is always on.
        {"word 1 is the power rail", {Point(INST_LDA, R, 10), Branch(INST_LDA_TEMP, 1), Point(INST_STA, R, 50)}, 0, 0, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sim = Loaded(c.rung);
        const uint32_t word = c.rung[1][2] * 256u + c.rung[1][3];
        sim->Set(R, 10, c.flowIn);
        sim->Set(mem::TempWords, word, c.wordBefore);
        sim->Pass();
        EXPECT_EQ(sim->Get(R, 50), c.r50);
        EXPECT_EQ(sim->Get(mem::TempWords, word), c.wordAfter);
    }
}

// ---- timers ----

TEST(TruthTableTest, TimerTimeBases)
{
    // One pass of a second adds its count in each time base; another base adds nothing.
    const std::vector<std::pair<uint8_t, uint16_t>> bases = {{0, 1000}, {1, 100}, {2, 10}, {3, 1}, {4, 0}};
    for (const auto& [base, added] : bases) {
        SCOPED_TRACE(base);
        Sim sim;
        sim.Load({{RungImage({TimerCounter(OP_TIMER, base, 0, K(60000), R, 100)})}});
        sim.Pass(1000);
        EXPECT_EQ(sim.Get(R, 100), added);
    }
}

// ---- arithmetic, logic and comparison ----

TEST(TruthTableTest, ArithmeticBitwiseAndShiftOperations)
{
    struct Case {
        const char* name;
        uint8_t opcode, operation;
        uint32_t a, b;
        uint16_t result;
    };
    const std::vector<Case> cases = {
        {"add", OP_ARITHMETIC, 1, 7, 3, 10},        {"subtract", OP_ARITHMETIC, 2, 7, 3, 4},
        {"multiply", OP_ARITHMETIC, 3, 7, 3, 21},   {"divide", OP_ARITHMETIC, 4, 7, 3, 2},
        {"remainder", OP_ARITHMETIC, 5, 7, 3, 1},   {"and", OP_BITWISE, 1, 0b1100, 0b1010, 0b1000},
        {"or", OP_BITWISE, 2, 0b1100, 0b1010, 0b1110}, {"xor", OP_BITWISE, 3, 0b1100, 0b1010, 0b0110},
        {"shift left", OP_SHIFT, 1, 0x8003, 1, 0x0006}, {"shift right", OP_SHIFT, 2, 0x8003, 1, 0x4001},
        {"rotate left", OP_SHIFT, 3, 0x8003, 1, 0x0007}, {"rotate right", OP_SHIFT, 4, 0x8003, 1, 0xC001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sim = Loaded({TwoOp(c.opcode, c.operation, dtype::U16, K(c.a), K(c.b), R, 20)});
        sim->Pass();
        EXPECT_EQ(sim->Get(R, 20), c.result);
    }
}

TEST(TruthTableTest, Comparisons)
{
    // Outputs for A < B, A = B, A > B, signed 16-bit with A = -1, 2, 3 against B = 2.
    const std::vector<TableRow> rows = {
        {"equal", 1, "010"}, {"not equal", 2, "101"}, {"less", 3, "100"},
        {"greater", 4, "001"}, {"less or equal", 5, "110"}, {"greater or equal", 6, "011"},
    };
    const uint32_t a[] = {0xFFFFFFFFu, 2, 3};
    for (const auto& row : rows) {
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(std::string(row.name) + " case " + std::to_string(k));
            auto sim = Loaded({TwoOp(OP_COMPARE, row.opcode, dtype::S16, K(a[k]), K(2)), Point(INST_STA, R, 50)});
            sim->Pass();
            EXPECT_EQ(sim->Get(R, 50), row.outputs[k] - '0');
        }
    }
}

}  // namespace
