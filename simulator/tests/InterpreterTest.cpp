// The interpreter over hand-built rung images: memory after a number of
// scans of the real main loop, on a test clock.

#include "simulator/PlcRuntime.h"
#include "simulator/RequestHandoff.h"
#include "simulator/SimBytes.h"
#include "simulator/tests/LadderImages.h"
#include "simulator/tests/RuntimeFixture.h"
#include "simulator/tests/ScanScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <future>
#include <memory>

using namespace sim;
using namespace simtest;

namespace {

// ---- rung images ----

TEST(RungImageTest, TheBuilderGivesTheEditorsBytes)
{
    // RungImage for a rung with no elements must give exactly these bytes, so any change to the
    // builder's layout shows here first.
    const Bytes empty = {0x00, 0x14, 0x01, 0x01, 0x00, 0x0C, 0x00, 0x01, 0x00, 0x00,
                         0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x04, 0x00, 0x00, 0x29};
    EXPECT_EQ(RungImage({}), empty);
    // A label plus two elements takes the image from 20 bytes to 36, and the label must not move
    // the start of the code.
    const Bytes labelled = RungImage({Point(INST_LDA, R, 0), Plain(OP_RETURN)}, "ABC");
    ASSERT_EQ(labelled.size(), 36u);
    EXPECT_EQ(GetBe16(labelled, 4) + 4u, 20u);  // the code starts at 20
    // Byte 20 is the first element's length byte (withLength below overwrites byte 0 of an
    // element), so its opcode sits at byte 21.
    EXPECT_EQ(labelled[21], INST_LDA);
}

// Each record's row and column are read from an offset that depends on its opcode; a row and
// column of 0 mean the element reports no position.
TEST(RungImageTest, ElementPositionsByOpcode)
{
    struct Case {
        const char* name;
        Bytes element;
        int row, column;
    };
    // The jump's position follows its label bytes, so the label's length decides where row 3,
    // column 4 are found.
    Bytes jump = Jump("AB", 3, 4);
    Bytes late = Point(INST_LDA, R, 0, -1, 2, 7);
    // Cutting the record to 7 bytes makes GetElementPosition give 0 for the row as well, not just
    // for the missing column.
    late.resize(7);  // the column lies past the record
    // The last three cases all expect 0,0: a branch load has no position, a truncated record is
    // refused, and opcode 90 is unknown.
    const std::vector<Case> cases = {
        {"contact", Point(INST_LDA, R, 0, 3, 2, 5), 2, 5},
        {"timer", TimerCounter(OP_TIMER, 0, 0, K(1), R, 0), 1, 1},
        {"jump after the label", jump, 3, 4},
        {"branch load has none", Branch(INST_LDA_TEMP, 1), 0, 0},
        {"past the record", late, 0, 0},
        {"unknown opcode", Bytes{4, 90, 1, 1}, 0, 0},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE tags each failure with the case name, since all cases share one loop.
        SCOPED_TRACE(c.name);
        const auto pos = GetElementPosition(c.element);
        EXPECT_EQ(pos.row, c.row);
        EXPECT_EQ(pos.column, c.column);
    }
}

// ---- contacts, coils, edges, branch words ----

TEST(InterpreterTest, ContactsCoilsAndBranchWords)
{
    // Each script gives rungs per network and steps of milliseconds to advance, words to set,
    // words to expect and an optional pass count. The ShowPf cases read the power-flow result from
    // R50.
    RunScripts({
        {"a word load gives the word; set is idle, a bit coil takes bit 0",
         {{RungImage({Point(INST_LDA, R, 0), Point(INST_SET_COIL, R, 1), Point(INST_STA, R, 2, 0)})}},
         {{10, {{R, 0, 0x0100}, {R, 1, 7}, {R, 2, 0xFFFF}}, {{R, 1, 7}, {R, 2, 0xFFFE}}}}},
        {"a negated word load inverts bit 0 only", {ShowPf(Point(INST_LDAC, R, 0))},
         {{10, {{R, 0, 2}}, {{R, 50, 3}}}}},
        {"bit contacts in series and a negated coil",
         {{RungImage({Point(INST_LDA, R, 0, 3), Point(INST_ANDC, R, 0, 4), Point(INST_STA, R, 1, 0),
                      Point(INST_STAC, R, 1, 1)})}},
         {{10, {{R, 0, 0x0008}, {R, 1, 0x0002}}, {{R, 1, 0x0001}}}}},
        {"a type without memory reads 0", {ShowPf(Point(INST_ORC, 12, 0, 0), Point(INST_LDA, R, 0, 0))},
         {{10, {}, {{R, 50, 1}}}}},
        {"set and reset at exactly 1",
         {{RungImage({Point(INST_LDA, R, 0, 0), Point(INST_SET_COIL, R, 1, 2), Point(INST_RESET_COIL, R, 1, 0)})}},
         {{10, {{R, 0, 1}, {R, 1, 1}}, {{R, 1, 4}}}}},
        {"two parallel paths joined through a branch word",
         {{RungImage({Point(INST_LDA, R, 0, 0), Branch(INST_STA_TEMP, 1), Point(INST_LDA, R, 0, 1),
                      Branch(INST_ORSTA_TEMP, 1), Point(INST_STA, R, 1), Branch(INST_LDA_TEMP, 1), Point(INST_STA, R, 2)})}},
         {{10, {{R, 0, 2}}, {{R, 1, 1}, {R, 2, 1}, {mem::TempWords, 1, 1}}}}},
        {"or into a branch word with no power gives the word",
         {ShowPf(Branch(INST_ORSTA_TEMP, 2), Point(INST_LDA, R, 0))},
         {{10, {{mem::TempWords, 2, 5}}, {{R, 50, 5}, {mem::TempWords, 2, 5}}}}},
        {"an immediate output writes its point", {{RungImage({Point(INST_LDA, R, 0, 0), Point(INST_STA_IMME_OUTPUT, mem::O, 5, 0)})}},
         {{10, {{R, 0, 1}}, {{mem::O, 5, 1}}}}},
    });
}

// With XR0 = 3 the indirect coil lands on R2, and with XR0 = 4 on R3. XR1 = 6 reads R5 and XR1 = 7
// reads R6, so an XR value n points at word n - 1. Index19 = 2 reads word 2 of type 11 directly,
// with no offset.
TEST(InterpreterTest, OperandsThroughIndexWordsFollowThemFromScanToScan)
{
    RunScripts({
        {"an indirect coil moves with its XR word",
         {{RungImage({Point(INST_LDA, R, 9, 0), Point(INST_STA, mem::IndirectR, 0, 1)})}},
         {{10, {{R, 9, 1}, {mem::XR, 0, 3}}, {{R, 2, 2}}}, {10, {{mem::XR, 0, 4}, {R, 2, 0}}, {{R, 3, 2}, {R, 2, 0}}}}},
        {"an indirect contact reads where its XR word points",
         {ShowPf(Point(INST_LDA, mem::IndirectR, 1))},
         {{10, {{mem::XR, 1, 6}, {R, 5, 7}, {R, 6, 9}}, {{R, 50, 7}}}, {10, {{mem::XR, 1, 7}}, {{R, 50, 9}}}}},
        {"a branch word through type 20 follows its index word",
         {ShowPf(Elem(INST_LDA_TEMP, {0, 0, static_cast<uint8_t>(mem::Indirect20)}), Point(INST_LDA, R, 0))},
         {{10, {{mem::Index19, 0, 2}, {11, 2, 5}, {11, 3, 6}}, {{R, 50, 5}}},
          {10, {{mem::Index19, 0, 3}}, {{R, 50, 6}}}}},
        {"words past an array and bits past a word are left alone",
         {{RungImage({Point(INST_LDA, R, 0, 0), Point(INST_STA, R, 20000, 0), Point(INST_STA, R, 1, 17),
                      Point(INST_ORC, R, 20000, 0), Point(INST_STA, R, 2, 0)})}},
         {{10, {{R, 0, 0}, {R, 1, 0}}, {{R, 1, 0}, {R, 2, 1}}}}},
    });
}

// The scan keeps elements in a decoded form: an element whose bytes change
// in the program region between scans runs as its new bytes say.
TEST(InterpreterTest, AnElementChangedInPlaceRunsItsNewBytes)
{
    // The contact on R9 bit 0 sits at row 1, column 1 and the coil on R5 bit 0 at row 1, column 2.
    Sim sim;
    const Bytes coil = Point(INST_STA, R, 5, 0, 1, 2);
    sim.Load({{RungImage({Point(INST_LDA, R, 9, 0, 1, 1), coil})}});
    const std::span<uint8_t> program = sim.State().store.Region(region::Program);
    // Finds the coil's bytes in the live program region so that each case below can patch them
    // where the scan reads them.
    const auto at = std::search(program.begin(), program.end(), coil.begin(), coil.end());
    ASSERT_NE(at, program.end());
    // A first pass with R9 on decodes the element and proves the unpatched coil writes R5.
    sim.Set(R, 9, 1);
    sim.Pass();
    EXPECT_EQ(sim.Get(R, 5), 1);

    struct Case {
        const char* what;
        size_t byte;  ///< the byte of the coil record changed, kept for the cases after it
        uint8_t value;
        int type;
        uint32_t index;
        uint16_t before, after;
    };
    // Patches build on each other. Byte 5 moves the coil to R6 (0 to 1); bit 3 then gives 8. With
    // the negated opcode, power clears bit 3 (0xFFFF to 0xFFF7). With type O the same happens in
    // O6, while R6 stays 0xFFFF.
    const Case cases[] = {
        {"another word", 5, 6, R, 6, 0, 1},
        {"another bit", 2, 0x80 | 3, R, 6, 0, 8},
        {"a negated coil", 1, INST_STAC, R, 6, 0xFFFF, 0xFFF7},
        {"another memory type", 3, static_cast<uint8_t>(mem::O), mem::O, 6, 0xFFFF, 0xFFF7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        *(at + static_cast<std::ptrdiff_t>(c.byte)) = c.value;
        // R5 and R6 are reset before each pass so that a write through the old decoded operand, or
        // one left from an earlier case, would show.
        sim.Set(R, 5, 0);
        sim.Set(R, 6, 0xFFFF);
        sim.Set(c.type, c.index, c.before);
        sim.Pass();
        EXPECT_EQ(sim.Get(c.type, c.index), c.after);
        EXPECT_EQ(sim.Get(R, 5), 0);  // the word it was decoded for is left alone
        if (c.type != R) {
            EXPECT_EQ(sim.Get(R, 6), 0xFFFF);
        }
    }
}

// Trace: in step 2, S3 goes 0 to 1, so R10 becomes 1. R20 goes 0 to 2, which is no edge. In step
// 4, S3 falls, so R11 becomes 1. In step 5, R20 goes 0 to 1 and R13 becomes 1.
TEST(InterpreterTest, EdgeContactsSeeTheImageStep)
{
    // R10 counts rising edges of S3, R11 falling ones; R12 rising edges of an SR bit (never: its image
    // is the live word); R13 of a word, where only 0 to 1 is an edge.
    const std::vector<Bytes> rungs = {
        RungImage({Point(INST_LDA_POS, mem::S, 3, 0), Increment(R, 10)}),
        RungImage({Point(INST_LDA_NEG, mem::S, 3, 0), Increment(R, 11)}),
        RungImage({Point(INST_LDA_POS, mem::SR, 40, 0), Increment(R, 12)}),
        RungImage({Point(INST_LDA_POS, R, 20), Increment(R, 13)}),
    };
    RunScripts({{"edges",
                 {rungs},
                 {
                     {10, {}, {{R, 10, 0}, {R, 11, 0}}},
                     {10, {{mem::S, 3, 1}, {mem::SR, 40, 1}, {R, 20, 2}}, {{R, 10, 1}, {R, 12, 0}, {R, 13, 0}}},
                     {10, {}, {{R, 10, 1}, {R, 11, 0}, {R, 12, 0}}},
                     {10, {{mem::S, 3, 0}, {R, 20, 0}}, {{R, 10, 1}, {R, 11, 1}}},
                     {10, {{R, 20, 1}}, {{R, 11, 1}, {R, 13, 1}}},
                     {10, {}, {{R, 13, 1}}},
                 }}});
}

// ---- timers and counters ----

TEST(InterpreterTest, Timers)
{
    // Every timer keeps its value in R100, status in R101 and output in R102. A reset kind of
    // 0x00FF means no reset operand; the case names give base 2 as 100 ms ticks and base 0 as
    // milliseconds.
    auto timer = [](uint8_t kind, Value preset, uint16_t resetKind = 0x00FF) {
        return std::vector<Bytes>{RungImage({Point(INST_LDA, R, 0, 0),
                                             TimerCounter(OP_TIMER, 2, kind, preset, R, 100, resetKind, 1),
                                             Point(INST_STA, R, 102)})};
    };
    constexpr uint16_t kResetR1Bit0 = 0x8005;
    // On-delay: one pass gives 1, eight more give 9, and the next reaches 10 with status 0xC000
    // and the output on. Dropping R0 clears all three. With a reset, the count holds at 3 while
    // off and only R1 bit 0 clears it, leaving status 0x4000. The millisecond base counts 200
    // after two 100 ms passes and stops at 250. R31 = 0xFFFF shows that a timer's preset word is
    // taken alone, since the timer is done at 2.
    RunScripts({
        {"on-delay, 100 ms ticks, preset 10",
         {timer(0, K(10))},
         {{100, {{R, 0, 1}}, {{R, 100, 1}, {R, 102, 0}}},
          {100, {}, {{R, 100, 9}, {R, 102, 0}}, 8},
          {100, {}, {{R, 100, 10}, {R, 101, 0xC000}, {R, 102, 1}}},
          {100, {}, {{R, 100, 10}, {R, 102, 1}}, 3},
          {100, {{R, 0, 0}}, {{R, 100, 0}, {R, 101, 0}, {R, 102, 0}}}}},
        {"on-delay without reset restarts after one dropped execution",
         {timer(0, K(10))},
         {{100, {{R, 0, 1}}, {{R, 100, 3}}, 3}, {100, {{R, 0, 0}}, {{R, 100, 0}}}, {100, {{R, 0, 1}}, {{R, 100, 1}}}}},
        {"a reset operand makes it retentive",
         {timer(0, K(10), kResetR1Bit0)},
         {{100, {{R, 0, 1}}, {{R, 100, 3}}, 3},
          {100, {{R, 0, 0}}, {{R, 100, 3}, {R, 102, 0}}, 2},
          {100, {{R, 0, 1}}, {{R, 100, 10}, {R, 102, 1}}, 7},
          {100, {{R, 0, 0}}, {{R, 100, 10}, {R, 102, 1}}},
          {100, {{R, 0, 1}, {R, 1, 1}}, {{R, 100, 0}, {R, 101, 0x4000}, {R, 102, 0}}}}},
        {"millisecond base, 250 ms", {std::vector<Bytes>{RungImage({Point(INST_LDA, R, 0, 0),
                                                                  TimerCounter(OP_TIMER, 0, 0, K(250), R, 100),
                                                                  Point(INST_STA, R, 102)})}},
         {{100, {{R, 0, 1}}, {{R, 100, 200}, {R, 102, 0}}, 2}, {100, {}, {{R, 100, 250}, {R, 102, 1}}}}},
        {"preset 0 turns on at the first timing execution", {timer(0, K(0))}, {{100, {{R, 0, 1}}, {{R, 102, 1}}}}},
        {"a preset word in memory", {timer(0, Mem(R, 30))},
         {{100, {{R, 30, 2}, {R, 31, 0xFFFF}, {R, 0, 1}}, {{R, 102, 0}}}, {100, {}, {{R, 100, 2}, {R, 102, 1}}}}},
        {"off-delay",
         {timer(1, K(3))},
         {{100, {}, {{R, 100, 1}, {R, 102, 1}}},  // a status of 0 with the input off: one period of output
          {100, {}, {{R, 100, 3}, {R, 102, 0}}, 2},
          {100, {{R, 0, 1}}, {{R, 100, 0}, {R, 101, 0xC000}, {R, 102, 1}}, 2},
          {100, {{R, 0, 0}}, {{R, 100, 2}, {R, 102, 1}}, 2},
          {100, {}, {{R, 100, 3}, {R, 101, 0x4000}, {R, 102, 0}}},
          {100, {}, {{R, 100, 3}, {R, 102, 0}}}}},
    });
}

TEST(InterpreterTest, Counters)
{
    constexpr uint16_t kResetR1Bit0 = 0x8005;
    // The counter is at R[at] with its status in the next word; for width 2 the status moves to
    // R[at+2], as in R212. Direction 0 counts up and 1 counts down, and R1 bit 0 resets.
    auto counter = [&](uint8_t width, uint8_t direction, Value preset, uint32_t at) {
        return std::vector<Bytes>{RungImage({Point(INST_LDA, R, 0, 0),
                                             TimerCounter(OP_COUNTER, width, direction, preset, R, at, kResetR1Bit0, 1),
                                             Point(INST_STA, R, 102)})};
    };
    // On and off steps carry no checks. Toggling them makes a rising edge, which counts once per
    // on step.
    const Step on{10, {{R, 0, 1}}, {}};
    const Step off{10, {{R, 0, 0}}, {}};
    // Copies a step and attaches the words it must leave.
    auto expect = [](Step s, std::vector<Word> words) { s.expect = std::move(words); return s; };
    // Up to 3: on, off, on, off, on gives 3 with the output on. Off keeps the output, and another
    // on holds 3 with status 0xC000. Down: the reset loads 2, and two edges reach 0. With R300 = 1
    // and R301 = 1 the 32-bit preset is 0x00010001; 0x0000FFFF + 1 gives R210 = 0, R211 = 1, and
    // the next edge is done. A 16-bit preset from R300 = 2 and R301 = 1 is not reached at 3.
    RunScripts({
        {"up, preset 3",
         {counter(1, 0, K(3), 200)},
         {expect(on, {{R, 200, 1}, {R, 102, 0}}), off, on, off, expect(on, {{R, 200, 3}, {R, 102, 1}}),
          expect(off, {{R, 102, 1}}), expect(on, {{R, 200, 3}, {R, 201, 0xC000}}),
          {10, {{R, 1, 1}}, {{R, 200, 0}, {R, 201, 0}, {R, 102, 0}}}}},
        {"down: reset loads the preset, done at 0",
         {counter(1, 1, K(2), 200)},
         {{10, {{R, 1, 1}}, {{R, 200, 2}, {R, 102, 0}}}, {10, {{R, 1, 0}}, {}}, expect(on, {{R, 200, 1}, {R, 102, 0}}),
          off, expect(on, {{R, 200, 0}, {R, 102, 1}}), off,
          {10, {{R, 201, 0}}, {}}, expect(on, {{R, 200, 0}, {R, 201, 0xC000}, {R, 102, 1}})}},
        {"32-bit, preset in memory",
         {counter(2, 0, Mem(R, 300), 210)},
         {{10, {{R, 300, 1}, {R, 301, 1}, {R, 210, 0xFFFF}, {R, 0, 1}}, {{R, 210, 0}, {R, 211, 1}, {R, 102, 0}}},
          off, expect(on, {{R, 210, 1}, {R, 211, 1}, {R, 212, 0xC000}, {R, 102, 1}})}},
        {"16-bit with its preset in memory takes the next word as the high half",
         {counter(1, 0, Mem(R, 300), 200)},
         {{10, {{R, 300, 2}, {R, 301, 1}, {R, 0, 1}}, {}}, off, on, off, expect(on, {{R, 200, 3}, {R, 102, 0}})}},
    });
}

// ---- arithmetic, logic, comparison ----

TEST(InterpreterTest, ArithmeticEdgeCases)
{
    // The op numbers follow the case names: 1 add, 2 subtract, 3 multiply, 4 divide, 5 remainder.
    // The types are 1 u16, 2 u32, 3 s16, 4 s32 and 5 float. The result goes to R60, with R61 for
    // 32-bit results.
    auto arith = [](uint8_t op, uint8_t type, uint32_t a, uint32_t b) {
        return ShowPf(TwoOp(OP_ARITHMETIC, op, type, K(a), K(b), R, 60));
    };
    const uint32_t minInt = 0x80000000u;
    // R60 and R61 are prefilled so that a 16-bit result that leaves R61 alone, or an operation
    // with no effect, can be told apart from a written 0.
    const std::vector<Word> prefill = {{R, 60, 0x1234}, {R, 61, 0x5678}};
    auto step = [&](std::vector<Word> expect) { return std::vector<Step>{{10, prefill, std::move(expect)}}; };
    // Integers store the low word first: -7 / 2 = -3 gives R60 0xFFFD and R61 0xFFFF, and 0x10001
    // squared wraps to 0x00020001. Floats store the high word first: 3.75 gives R60 0x4070. -7 mod
    // 2 is -1. Division or remainder by zero, and a float remainder, write 0 and turn power off.
    // In the memory case, R70..71 = 65536 minus R72..73 = 1 gives 0xFFFF, 0.
    RunScripts({
        {"u16 0xFFFF + 1", {arith(1, 1, 0xFFFF, 1)}, step({{R, 60, 0}, {R, 61, 0x5678}, {R, 50, 1}})},
        {"s16 32767 + 1", {arith(1, 3, 32767, 1)}, step({{R, 60, 0x8000}, {R, 50, 1}})},
        {"s32 -7 / 2", {arith(4, 4, static_cast<uint32_t>(-7), 2)}, step({{R, 60, 0xFFFD}, {R, 61, 0xFFFF}})},
        {"s32 -7 mod 2", {arith(5, 4, static_cast<uint32_t>(-7), 2)}, step({{R, 60, 0xFFFF}, {R, 61, 0xFFFF}})},
        {"s32 most negative / -1 wraps", {arith(4, 4, minInt, 0xFFFFFFFF)}, step({{R, 60, 0}, {R, 61, 0x8000}, {R, 50, 1}})},
        {"s32 most negative mod -1", {arith(5, 4, minInt, 0xFFFFFFFF)}, step({{R, 60, 0}, {R, 61, 0}, {R, 50, 1}})},
        {"s16 constant most negative / -1", {arith(4, 3, minInt, 0xFFFFFFFF)}, step({{R, 60, 0}, {R, 50, 1}})},
        {"u16 divide by zero", {arith(4, 1, 9, 0)}, step({{R, 60, 0}, {R, 61, 0x5678}, {R, 50, 0}})},
        {"s32 remainder by zero", {arith(5, 4, 9, 0)}, step({{R, 60, 0}, {R, 61, 0}, {R, 50, 0}})},
        {"u32 multiply wraps", {arith(3, 2, 0x10001, 0x10001)}, step({{R, 60, 1}, {R, 61, 2}})},
        {"float 1.5 + 2.25", {arith(1, 5, Bits(1.5f), Bits(2.25f))}, step({{R, 60, 0x4070}, {R, 61, 0}, {R, 50, 1}})},
        {"float / 0.0", {arith(4, 5, Bits(1.0f), Bits(0.0f))}, step({{R, 60, 0}, {R, 61, 0}, {R, 50, 0}})},
        {"float / -0.0", {arith(4, 5, Bits(1.0f), Bits(-0.0f))}, step({{R, 60, 0}, {R, 61, 0}, {R, 50, 0}})},
        {"float remainder", {arith(5, 5, Bits(5.0f), Bits(2.0f))}, step({{R, 60, 0}, {R, 61, 0}, {R, 50, 0}})},
        {"memory operands: s16 sign-extended, s32 low word first",
         {ShowPf(TwoOp(OP_ARITHMETIC, 2, 4, Mem(R, 70), Mem(R, 72), R, 60))},
         {{10, {{R, 70, 0}, {R, 71, 1}, {R, 72, 1}, {R, 73, 0}}, {{R, 60, 0xFFFF}, {R, 61, 0}}}}},
        {"no power, no effect", {ShowPf(TwoOp(OP_ARITHMETIC, 4, 1, K(1), K(0), R, 60), Point(INST_LDA, R, 0))},
         step({{R, 60, 0x1234}})},
    });
}

TEST(InterpreterTest, CompareLogicShiftAndMath)
{
    // A quiet NaN bit pattern, so that both the != and the == cases compare an unordered value.
    const uint32_t nan = 0x7FC00000;
    auto cmp = [](uint8_t op, uint8_t type, Value a, Value b) { return ShowPf(TwoOp(OP_COMPARE, op, type, a, b)); };
    auto two = [](uint8_t opcode, uint8_t op, uint8_t type, uint32_t a, uint32_t b) {
        return ShowPf(TwoOp(opcode, op, type, K(a), K(b), R, 60));
    };
    // One-operand ops write R60 and R61, and the result's power lands in R50 through ShowPf.
    auto one = [](uint8_t opcode, uint8_t op, uint8_t type, Value s) { return ShowPf(OneOp(opcode, op, type, s, R, 60)); };
    auto check = [](std::vector<Word> expect, std::vector<Word> set = {}) {
        return std::vector<Step>{{10, std::move(set), std::move(expect)}};
    };
    const uint32_t pi = Bits(3.1415927f);
    // -1 < 1 holds as s16, and 0xFFFF > 1 as u16. 0x8001 shifted left by 33 gives 0x0002, like a
    // shift by 1, but shifted right by 20 gives 0, not the 0x0800 a count of 4 would give. The
    // square root of 10 truncates to 3, and abs of the most negative value stays unchanged. LN 0
    // overwrites the prefilled 9 with 0 and drops power. RAD stores pi with the high word first.
    // The limit with -2 passes as signed but fails as unsigned, since 0xFFFE = 65534 > 5.
    RunScripts({
        {"NaN != holds", {cmp(2, 5, K(nan), K(Bits(1.0f)))}, check({{R, 50, 1}})},
        {"NaN == fails", {cmp(1, 5, K(nan), K(nan))}, check({{R, 50, 0}})},
        {"s16 word -1 < 1", {cmp(3, 3, Mem(R, 70), K(1))}, check({{R, 50, 1}}, {{R, 70, 0xFFFF}})},
        {"u16 word 0xFFFF > 1", {cmp(4, 1, Mem(R, 70), K(1))}, check({{R, 50, 1}}, {{R, 70, 0xFFFF}})},
        {"unknown compare leaves 0", {cmp(9, 1, K(1), K(1))}, check({{R, 50, 0}})},
        {"xor 16", {two(OP_BITWISE, 3, 1, 0xFF0F, 0x0FF0)}, check({{R, 60, 0xF0FF}, {R, 50, 1}})},
        {"and 32", {two(OP_BITWISE, 1, 2, 0x12345678, 0xFFFF0000)}, check({{R, 60, 0}, {R, 61, 0x1234}})},
        {"not 16", {one(OP_BITWISE_NOT, 0, 1, K(0x00FF))}, check({{R, 60, 0xFF00}, {R, 61, 0}})},
        {"shift left 16 by 33", {two(OP_SHIFT, 1, 1, 0x8001, 33)}, check({{R, 60, 0x0002}})},
        {"shift right 16 by 20", {two(OP_SHIFT, 2, 1, 0x8001, 20)}, check({{R, 60, 0}})},
        {"rotate left 16", {two(OP_SHIFT, 3, 1, 0x8001, 1)}, check({{R, 60, 0x0003}})},
        {"rotate right 16", {two(OP_SHIFT, 4, 1, 0x0001, 1)}, check({{R, 60, 0x8000}})},
        {"rotate left 32 by 0", {two(OP_SHIFT, 3, 2, 0x80000001, 0)}, check({{R, 60, 1}, {R, 61, 0x8000}})},
        {"square root of 10", {one(OP_SQUARE_ROOT, 1, 1, K(10))}, check({{R, 60, 3}, {R, 50, 1}})},
        {"abs s16 most negative", {one(OP_ABSOLUTE, 0, 3, Mem(R, 70))}, check({{R, 60, 0x8000}}, {{R, 70, 0x8000}})},
        {"abs s32 most negative stays", {one(OP_ABSOLUTE, 0, 4, K(0x80000000))}, check({{R, 60, 0}, {R, 61, 0x8000}})},
        {"abs float", {one(OP_ABSOLUTE, 0, 5, K(Bits(-2.5f)))}, check({{R, 60, Hi(Bits(2.5f))}, {R, 61, 0}})},
        {"LN of 0", {one(OP_ADVANCED_MATH, 3, 1, K(0))}, check({{R, 60, 0}, {R, 61, 0}, {R, 50, 0}}, {{R, 60, 9}})},
        {"RAD of 180", {one(OP_ADVANCED_MATH, 10, 1, K(180))}, check({{R, 60, Hi(pi)}, {R, 61, Lo(pi)}, {R, 50, 1}})},
        {"limit inside", {ShowPf(Limit(3, K(static_cast<uint32_t>(-5)), Mem(R, 70), K(5)))}, check({{R, 50, 1}}, {{R, 70, 0xFFFE}})},
        {"limit outside unsigned", {ShowPf(Limit(1, K(0), Mem(R, 70), K(5)))}, check({{R, 50, 0}}, {{R, 70, 0xFFFE}})},
    });
}

// ---- program flow ----

TEST(InterpreterTest, JumpsAndLoops)
{
    // The jump's own increment of R0 still runs, rung 2 is skipped and the L3 rung runs. R9 is
    // never set, so the gated jump and the gated FOR never fire. FOR 3 adds 3 to R0 per pass,
    // reaching 6 after two. An element after NEXT runs once, FOR 0 runs the body no times, and the
    // gated FOR skips to the rung after NEXT.
    RunScripts({
        {"a jump skips to the labelled rung; its own rung runs on",
         {{RungImage({Jump("L3"), Increment(R, 0)}), RungImage({Increment(R, 1)}),
           RungImage({Increment(R, 2)}, "L3")}},
         {{10, {}, {{R, 0, 1}, {R, 1, 0}, {R, 2, 1}}}}},
        {"a jump without power does not jump",
         {{RungImage({Point(INST_LDA, R, 9, 0), Jump("L3")}), RungImage({Increment(R, 1)}), RungImage({}, "L3")}},
         {{10, {}, {{R, 1, 1}}}}},
        {"FOR 3 around a rung",
         {{RungImage({For(K(3))}), RungImage({Increment(R, 0)}), RungImage({Plain(OP_NEXT)})}},
         {{10, {}, {{R, 0, 3}}}, {10, {}, {{R, 0, 6}}}}},
        {"FOR 3 within one rung", {{RungImage({For(K(3)), Increment(R, 0), Plain(OP_NEXT), Increment(R, 1)})}},
         {{10, {}, {{R, 0, 3}, {R, 1, 1}}}}},
        {"FOR count from memory", {{RungImage({For(Mem(R, 20)), Increment(R, 0), Plain(OP_NEXT)})}},
         {{10, {{R, 20, 2}}, {{R, 0, 2}}}}},
        {"FOR 0 runs nothing", {{RungImage({For(K(0))}), RungImage({Increment(R, 0)}), RungImage({Plain(OP_NEXT)})}},
         {{10, {}, {{R, 0, 0}}}}},
        {"FOR without power skips a body of several rungs",
         {{RungImage({Point(INST_LDA, R, 9, 0), For(K(3))}), RungImage({Increment(R, 2)}), RungImage({Increment(R, 3)}),
           RungImage({Plain(OP_NEXT)}), RungImage({Increment(R, 4)})}},
         {{10, {}, {{R, 2, 0}, {R, 3, 0}, {R, 4, 1}}}}},
        {"switch screen writes its SR word only with power",
         {{RungImage({Elem(OP_SWITCH_SCREEN, {0, 19, 0, 7})}),
           RungImage({Point(INST_LDA, R, 9, 0), Elem(OP_SWITCH_SCREEN, {0, 21, 0, 7})})}},
         {{10, {{mem::SR, 21, 3}}, {{mem::SR, 19, 7}, {mem::SR, 21, 3}}}}},
    });
}

// Network 1 is main. Networks 2 to 9 run, eight levels in all, so R10 stays 0. Main's increment
// after its call still runs.
TEST(InterpreterTest, NestedCallsStopAtEightLevels)
{
    // Network k (2-10) counts in R[k] and calls network k + 1; the main program calls network 2.
    std::vector<std::vector<Bytes>> networks = {{RungImage({Call(2), Increment(R, 1)})}};
    for (uint32_t k = 2; k <= 10; ++k)
        networks.push_back({RungImage({Increment(R, k), Call(k + 1)})});
    std::vector<Word> expect = {{R, 1, 1}, {R, 10, 0}};
    for (uint32_t k = 2; k <= 9; ++k)
        expect.push_back({R, k, 1});
    RunScripts({{"eight levels", networks, {{10, {}, expect}}}});

    // The return in network 2 skips both R3 and network 2's second rung (R4). The return in main
    // is ignored, so R2 is still counted.
    RunScripts({{"return ends the subroutine at once; in the main program it does nothing",
                 {{RungImage({Call(2), Increment(R, 1)}), RungImage({Plain(OP_RETURN), Increment(R, 2)})},
                  {RungImage({Plain(OP_RETURN), Increment(R, 3)}), RungImage({Increment(R, 4)})}},
                 {{10, {}, {{R, 1, 1}, {R, 2, 1}, {R, 3, 0}, {R, 4, 0}}}}}});
}

// ---- faults ----

struct FaultCase {
    const char* name;
    std::vector<Bytes> rungs;
    uint16_t faultWord;
    int error;
    std::vector<Word> expect;
};

TEST(InterpreterTest, FaultsStopTheWalkWithTheirErrors)
{
    // Overwrites the element's length byte (byte 0) to make malformed records.
    auto withLength = [](Bytes e, uint8_t length) { e[0] = length; return e; };
    // contacts(n) gives n contacts on R9 followed by one increment of R0, so R0 shows whether the
    // last element ran.
    auto contacts = [](size_t n) {
        std::vector<Bytes> v(n, Point(INST_LDA, R, 9));
        v.push_back(Increment(R, 0));
        return v;
    };
    // A bad length faults after the elements before it have run (R0 = 1) and stops later rungs.
    // Opcodes 19, 62 and 90 end the walk with code 101 but leave the fault word 0. A label found
    // only on an earlier rung gives 2 and 102. NEXT without FOR sets 0x20 and code 103 but still
    // runs the rest of its rung.
    const std::vector<FaultCase> cases = {
        {"an element of length 0", {RungImage({Increment(R, 0), withLength(Plain(OP_RETURN), 0)}), RungImage({Increment(R, 1)})},
         1, 101, {{R, 0, 1}, {R, 1, 0}}},
        {"an element past its rung", {RungImage({withLength(Increment(R, 0), 0xF0)}), RungImage({Increment(R, 1)})},
         1, 101, {{R, 0, 0}, {R, 1, 0}}},
        {"an element shorter than its operands", {RungImage({withLength(Increment(R, 0), 8), Plain(OP_RETURN)})},
         1, 101, {{R, 0, 0}}},
        {"opcode 19 ends the walk, the program runs on", {RungImage({Increment(R, 0), Plain(19), Increment(R, 1)}), RungImage({Increment(R, 2)})},
         0, 101, {{R, 0, 1}, {R, 1, 0}, {R, 2, 0}}},
        {"an opcode above 73", {RungImage({Plain(90)}), RungImage({Increment(R, 2)})}, 0, 101, {{R, 2, 0}}},
        {"opcode 62 ends the walk too", {RungImage({Elem(OP_INVALID_62, Bytes(20, 0))}), RungImage({Increment(R, 2)})},
         0, 101, {{R, 2, 0}}},
        {"341 elements run", {RungImage(contacts(339))}, 0, -1, {{R, 0, 1}}},
        {"the 342nd element still runs, then the program stops", {RungImage(contacts(341)), RungImage({Increment(R, 1)})},
         1, 101, {{R, 0, 1}, {R, 1, 0}}},
        {"a label only on an earlier rung", {RungImage({Increment(R, 0)}, "BACK"), RungImage({Jump("BACK")})}, 2, 102, {{R, 0, 1}}},
        {"a jump label longer than the buffer", {RungImage({Jump(std::string(36, 'L')), Increment(R, 0)})}, 1, 101, {{R, 0, 0}}},
        {"NEXT without FOR", {RungImage({Plain(OP_NEXT), Increment(R, 0)})}, 0x20, 103, {{R, 0, 1}}},
        {"a FOR left open at the end mark", {RungImage({For(K(2))}), RungImage({Increment(R, 0)})}, 0, 103, {{R, 0, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Sim for every case, so a fault or stopped state from one case cannot carry into
        // the next.
        auto sim = std::make_unique<Sim>();
        sim->Load({c.rungs});
        // R9 on makes every contact from contacts() pass power.
        sim->Set(R, 9, 1);
        sim->Pass();
        for (const auto& w : c.expect)
            EXPECT_EQ(sim->Get(w.type, w.index), w.value) << "word " << w.index;
        EXPECT_EQ(sim->Get(mem::SR, sys::SR_FaultWord), c.faultWord);
        EXPECT_EQ(sim->Running(), c.faultWord == 0);
        if (c.error > 0)
            EXPECT_EQ(sim->State().errors.Code(), c.error);
        else
            EXPECT_NE(sim->State().errors.Code(), 101);
    }
}

TEST(InterpreterTest, ARecordOfAnUnknownTypeIsAnInvalidProgram)
{
    Sim sim;
    // The network record for NET1 comes first, so the rung record starts right after its bytes.
    Bytes program = ProgramRegion({{RungImage({Increment(R, 0)})}});
    const size_t rungAt = NetworkRecord("NET1").size();
    program[rungAt + 2] = 7;
    ASSERT_TRUE(sim.State().store.SetRegion(region::Program, program));
    // After the program region is written directly, the block table is rebuilt so the pass sees
    // the patched records.
    sim.State().store.RebuildBlockTable();
    sim.Pass();
    EXPECT_EQ(sim.Get(mem::SR, sys::SR_FaultWord), 1);
    EXPECT_EQ(sim.State().errors.Code(), 101);
    EXPECT_FALSE(sim.Running());
}

TEST(InterpreterTest, ASubroutineClearsTheFaultWordOnEntry)
{
    // NEXT without FOR sets bit 5; the call that follows clears it, so the program runs on.
    Sim sim;
    sim.Load({{RungImage({Plain(OP_NEXT), Call(2)})}, {RungImage({Increment(R, 0)})}});
    sim.Pass();
    EXPECT_EQ(sim.Get(R, 0), 1);
    EXPECT_EQ(sim.Get(mem::SR, sys::SR_FaultWord), 0);
    EXPECT_TRUE(sim.Running());
}

// ---- breakpoints ----

class BreakpointStopTest : public simtest::RuntimeTest {
protected:
    void Load(const std::vector<std::vector<Bytes>>& networks)
    {
        ASSERT_TRUE(State().store.SetRegion(region::Program, ProgramRegion(networks)));
        State().store.RebuildBlockTable();
    }
    // The rung number is packed big-endian into four bytes. Key(sub, 1, 2, 1, 1) gives {sub, 1, 0,
    // 0, 0, 2, 1, 1, 1}, and the halt replies repeat the network, rung, row and column after a
    // leading byte.
    static std::vector<uint8_t> Key(uint8_t sub, uint8_t network, uint32_t rung, uint8_t row, uint8_t column)
    {
        return {sub, network, uint8_t(rung >> 24), uint8_t(rung >> 16), uint8_t(rung >> 8), uint8_t(rung), row, column, 1};
    }
    /// Runs one pass on its own thread while the frames are posted to it one after the other.
    void PassServing(const std::vector<std::pair<uint8_t, std::vector<uint8_t>>>& requests)
    {
        // The handoff is connected only for this pass, so a pass stopped at a breakpoint can take
        // the posted frames. The test clock is advanced 10 ms before the pass runs.
        runtime.Connect(&handoff, &sink);
        now += 10;
        // The pass runs on its own thread because a breakpoint blocks it until the frames posted
        // from this thread release it.
        auto pass = std::async(std::launch::async, [this] { runtime.RunPass(); });
        for (const auto& [code, data] : requests) {
            std::vector<uint8_t> frame;
            ASSERT_TRUE(devframe::BuildFrame(devframe::kDefaultStation, code, data, frame));
            ASSERT_TRUE(handoff.Post(frame, ClientRef{0, 1}));
        }
        // A bounded wait makes a pass that never resumes fail the test instead of hanging it.
        ASSERT_EQ(pass.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        runtime.Connect(nullptr, &sink);
    }
    /// The halt positions the replies to DBG_READ_HALT_POSITION gave, in order.
    std::vector<std::vector<uint8_t>> HaltReplies() const
    {
        std::vector<std::vector<uint8_t>> out;
        for (const auto& f : sink.replies) {
            const Reply r{f};
            const auto d = r.Data();
            // Byte 4 of a reply frame holds its request code. Only replies to 63 whose data starts
            // with DBG_READ_HALT_POSITION are kept.
            if (f[4] == 63 && !d.empty() && d[0] == DBG_READ_HALT_POSITION)
                out.push_back(d);
        }
        return out;
    }
    // An unreadable word comes back as 0xDEAD, so it cannot pass for a count of 0 or 1.
    uint16_t Get(uint32_t index) { return State().memory.Read(R, index).value_or(0xDEAD); }

    RequestHandoff handoff;
};

TEST_F(BreakpointStopTest, StopsAtTheBreakpointServesRequestsAndContinues)
{
    // R9 is 0, so the negated contact passes. The breakpoint sits on that contact at rung 2, row
    // 1, column 1, and after the pass goes on both increments have run.
    Load({{RungImage({Increment(R, 0)}), RungImage({Point(INST_LDAC, R, 9, -1, 1, 1), At(Increment(R, 1), 1, 2)})}});
    ASSERT_EQ(ResultOf(63, Key(DBG_ENABLE_BREAKPOINT, 1, 2, 1, 1)), 0);
    PassServing({{63, {DBG_READ_HALT_POSITION}}, {30, {}}});
    const auto halts = HaltReplies();
    ASSERT_EQ(halts.size(), 1u);
    EXPECT_EQ(halts[0], (std::vector<uint8_t>{9, 1, 0, 0, 0, 2, 1, 1}));
    EXPECT_EQ(Get(0), 1);
    EXPECT_EQ(Get(1), 1);
    // The breakpoint was hit once and the debug state is no longer stopped after the pass.
    EXPECT_EQ(State().breakpoints.Entries()[0].hitCount, 1u);
    EXPECT_FALSE(State().debug.stopped);
}

TEST_F(BreakpointStopTest, ASingleStepStopsAtTheNextRung)
{
    Load({{RungImage({Point(INST_LDA, R, 9, -1, 1, 1), Point(INST_STA, R, 5, -1, 1, 2)}),
           RungImage({Branch(INST_LDA_TEMP, 1), Increment(R, 1)}), RungImage({Increment(R, 2)})}});
    ASSERT_EQ(ResultOf(63, Key(DBG_ENABLE_BREAKPOINT, 1, 1, 1, 1)), 0);
    // Two single steps each stop on the next rung: first rung 2, then rung 3.
    PassServing({{63, {DBG_SINGLE_STEP}}, {63, {DBG_READ_HALT_POSITION}}, {63, {DBG_SINGLE_STEP}},
                 {63, {DBG_READ_HALT_POSITION}}, {30, {}}});
    const auto halts = HaltReplies();
    ASSERT_EQ(halts.size(), 2u);
    // Not the coil of rung 1 but the first positioned element of rung 2 (the branch load has none).
    EXPECT_EQ(halts[0], (std::vector<uint8_t>{9, 1, 0, 0, 0, 2, 1, 1}));
    EXPECT_EQ(halts[1], (std::vector<uint8_t>{9, 1, 0, 0, 0, 3, 1, 1}));
    // Stepping onto a rung does not raise the breakpoint's hit count, and rung 3 still runs once
    // the pass goes on.
    EXPECT_EQ(State().breakpoints.Entries()[0].hitCount, 1u);
    EXPECT_EQ(Get(2), 1);
}

TEST_F(BreakpointStopTest, BreakpointsCompareWithTheRunningNetwork)
{
    // Main calls network 3 from row 1, column 2. The breakpoint is keyed to network 3, rung 1 and
    // is hit there, so the halt position reports network 3 and not the caller.
    Load({{RungImage({Increment(R, 0), At(Call(3), 1, 2)})}, {RungImage({})}, {RungImage({Increment(R, 1)})}});
    ASSERT_EQ(ResultOf(63, Key(DBG_ENABLE_BREAKPOINT, 3, 1, 1, 1)), 0);
    PassServing({{63, {DBG_READ_HALT_POSITION}}, {30, {}}});
    const auto halts = HaltReplies();
    ASSERT_EQ(halts.size(), 1u);
    EXPECT_EQ(halts[0], (std::vector<uint8_t>{9, 3, 0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(Get(0), 1);
    EXPECT_EQ(Get(1), 1);
}

TEST_F(BreakpointStopTest, StoppingTheSimulatorEndsAStoppedScan)
{
    Load({{RungImage({Increment(R, 0)}), RungImage({Increment(R, 1)})}});
    ASSERT_EQ(ResultOf(63, Key(DBG_ENABLE_BREAKPOINT, 1, 2, 1, 1)), 0);
    runtime.Connect(&handoff, &sink);
    now += 10;
    auto pass = std::async(std::launch::async, [this] { runtime.RunPass(); });
    // Wait until the scan stands at the breakpoint: the halt position can then be read.
    std::vector<uint8_t> frame;
    const std::vector<uint8_t> read = {DBG_READ_HALT_POSITION};
    ASSERT_TRUE(devframe::BuildFrame(devframe::kDefaultStation, 63, read, frame));
    ASSERT_TRUE(handoff.Post(frame, ClientRef{0, 1}));
    // Stopping the handoff releases a pass that stands at rung 2. The rest of that scan does not
    // run, so R1 stays 0 while rung 1's R0 is 1.
    handoff.Stop();
    ASSERT_EQ(pass.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(Get(0), 1);
    EXPECT_EQ(Get(1), 0);
}

}  // namespace

namespace {

TEST(InterpreterBlockTest, TheInterruptBlockRunsNetworkTwoAndKeepsTheBranchWords)
{
    Sim sim;
    sim.Load({{RungImage({Increment(R, 0)})}, {RungImage({Branch(INST_STA_TEMP, 1), Increment(R, 1)})}});
    sim.Set(mem::TempWords, 1, 7);
    // Block 0 runs network 2 only, so R0 from network 1 stays 0. The 7 set before it is still in
    // branch word 1 afterwards, although network 2 stores into that word.
    sim.runtime.RunProgramBlock(0);
    EXPECT_EQ(sim.Get(R, 0), 0);
    EXPECT_EQ(sim.Get(R, 1), 1);
    EXPECT_EQ(sim.Get(mem::TempWords, 1), 7);
}

}  // namespace
