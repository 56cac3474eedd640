/*
 * Drives BreakpointTable::DebugCommand with raw request bytes and checks its result codes, the
 * reply bytes it fills and the table state it leaves. Requests start with a sub-command byte;
 * keyed ones add a network, a big-endian rung, a row and a column, and enable also needs an
 * outputs byte. Each test builds its own Fixture holding the table, a DebugState and the reply
 * buffer, so no state carries between tests. Some tests set entry fields such as hitCount directly
 * through FindEnabled to check what read replies report.
 */
#include "simulator/Breakpoints.h"

#include <gtest/gtest.h>

using namespace sim;

namespace {

// A negative outputs value leaves the outputs byte off, giving an 8-byte request; e.g. rung
// 0x01020304 becomes bytes 1, 2, 3, 4.
std::vector<uint8_t> Keyed(uint8_t sub, uint8_t network, uint32_t rung, uint8_t row, uint8_t column, int outputs = -1)
{
    std::vector<uint8_t> d = {sub, network, static_cast<uint8_t>(rung >> 24), static_cast<uint8_t>(rung >> 16),
                              static_cast<uint8_t>(rung >> 8), static_cast<uint8_t>(rung), row, column};
    if (outputs >= 0)
        d.push_back(static_cast<uint8_t>(outputs));
    return d;
}

struct Fixture {
    BreakpointTable table;
    DebugState debug;
    std::vector<uint8_t> reply;
    int Run(const std::vector<uint8_t>& d) { return table.DebugCommand(d, debug, reply); }
};

}  // namespace

TEST(Breakpoints, SameKeyTwiceUsesOneEntryAndKeepsItsCount)
{
    Fixture f;
    ASSERT_EQ(f.Run(Keyed(DBG_ENABLE_BREAKPOINT, 1, 0x01020304, 2, 3, 1)), dbg::Ok);
    EXPECT_EQ(f.table.DebugFlag(), 1);
    f.table.FindEnabled({1, 0x01020304, 2, 3})->hitCount = 5;
    // Re-enabling the same key with outputs 0 must reuse its entry rather than take a second one,
    // and must keep the hit count.
    ASSERT_EQ(f.Run(Keyed(DBG_ENABLE_BREAKPOINT, 1, 0x01020304, 2, 3, 0)), dbg::Ok);
    int used = 0;
    for (const auto& e : f.table.Entries())
        used += e.key.Free() ? 0 : 1;
    EXPECT_EQ(used, 1);
    ASSERT_EQ(f.Run(Keyed(DBG_READ_BREAKPOINT, 1, 0x01020304, 2, 3)), dbg::Ok);
    // Reply: leading byte 7, network, rung bytes, row, column, then hit count 5 as four big-endian
    // bytes.
    EXPECT_EQ(f.reply, (std::vector<uint8_t>{7, 1, 1, 2, 3, 4, 2, 3, 0, 0, 0, 5}));
}

TEST(Breakpoints, NinthDistinctBreakpointAnswers6)
{
    Fixture f;
    // Fills every entry, each with a distinct rung from 1 to kBreakpointCount.
    for (uint8_t k = 1; k <= kBreakpointCount; ++k)
        ASSERT_EQ(f.Run(Keyed(DBG_ENABLE_BREAKPOINT, 1, k, 0, 0, 1)), dbg::Ok);
    EXPECT_EQ(f.Run(Keyed(DBG_ENABLE_BREAKPOINT, 1, 9, 0, 0, 1)), dbg::TableFull);
    ASSERT_EQ(f.Run(Keyed(DBG_DELETE_BREAKPOINT, 1, 4, 0, 0)), dbg::Ok);
    EXPECT_EQ(f.Run(Keyed(DBG_ENABLE_BREAKPOINT, 1, 9, 0, 0, 1)), dbg::Ok);  // takes the freed entry
    // Index 3 held rung 4, so the new key went into the slot that rung 4 left.
    EXPECT_EQ(f.table.Entries()[3].key.rung, 9u);
}

TEST(Breakpoints, ReadAllOfAnEmptyTableIs105BytesOfZerosBehindTheSub)
{
    Fixture f;
    ASSERT_EQ(f.Run({DBG_READ_ALL_BREAKPOINTS}), dbg::Ok);
    // After the leading byte 11 come 104 bytes, thirteen for each of eight entries, as the layout
    // in the next test shows.
    ASSERT_EQ(f.reply.size(), 105u);
    EXPECT_EQ(f.reply[0], 11);
    EXPECT_TRUE(std::all_of(f.reply.begin() + 1, f.reply.end(), [](uint8_t b) { return b == 0; }));
}

TEST(Breakpoints, ReadAllLaysOutEachEntry)
{
    Fixture f;
    ASSERT_EQ(f.Run(Keyed(DBG_ENABLE_BREAKPOINT, 3, 0x00000102, 4, 5, 1)), dbg::Ok);
    f.table.FindEnabled({3, 0x102, 4, 5})->hitCount = 0x01000002;
    ASSERT_EQ(f.Run({DBG_READ_ALL_BREAKPOINTS}), dbg::Ok);
    const std::vector<uint8_t> first(f.reply.begin() + 1, f.reply.begin() + 14);
    // One entry's 13 bytes: network, big-endian rung, row, column, two bytes that are 1 for this
    // enabled entry, and hitCount 0x01000002 as big-endian bytes.
    EXPECT_EQ(first, (std::vector<uint8_t>{3, 0, 0, 1, 2, 4, 5, 1, 1, 1, 0, 0, 2}));
}

TEST(Breakpoints, StepAndHaltPositionOnlyWhileStopped)
{
    Fixture f;
    // Both commands need debug.stopped; before it is set they answer NotStopped.
    EXPECT_EQ(f.Run({DBG_SINGLE_STEP}), dbg::NotStopped);
    EXPECT_EQ(f.Run({DBG_READ_HALT_POSITION}), dbg::NotStopped);
    f.debug.stopped = true;
    f.debug.stopRecord = {2, 0x00010203, 6, 7};
    ASSERT_EQ(f.Run({DBG_SINGLE_STEP}), dbg::Ok);
    EXPECT_EQ(f.debug.resumeCode, -1);
    ASSERT_EQ(f.Run({DBG_READ_HALT_POSITION}), dbg::Ok);
    // Halt position reply: leading byte 9, then the stop record's network, big-endian rung, row
    // and column.
    EXPECT_EQ(f.reply, (std::vector<uint8_t>{9, 2, 0, 1, 2, 3, 6, 7}));
}

TEST(Breakpoints, FlagsCountersAndErrors)
{
    Fixture f;
    ASSERT_EQ(f.Run(Keyed(DBG_ENABLE_BREAKPOINT, 1, 1, 0, 0, 1)), dbg::Ok);
    ASSERT_EQ(f.Run(Keyed(DBG_ENABLE_BREAKPOINT, 1, 2, 0, 0, 1)), dbg::Ok);
    ASSERT_EQ(f.Run(Keyed(DBG_DISABLE_BREAKPOINT, 1, 1, 0, 0)), dbg::Ok);
    // The debug flag stays 1 while any entry remains enabled and drops to 0 once the last one is
    // disabled.
    EXPECT_EQ(f.table.DebugFlag(), 1);
    ASSERT_EQ(f.Run(Keyed(DBG_DISABLE_BREAKPOINT, 1, 2, 0, 0)), dbg::Ok);
    EXPECT_EQ(f.table.DebugFlag(), 0);

    ASSERT_EQ(f.Run({DBG_SET_OUTPUTS, 0}), dbg::Ok);
    EXPECT_TRUE(f.table.OutputsDisabled());
    ASSERT_EQ(f.Run({DBG_READ_OUTPUTS}), dbg::Ok);
    EXPECT_EQ(f.reply, (std::vector<uint8_t>{12, 0}));
    ASSERT_EQ(f.Run({DBG_SET_OUTPUTS, 1}), dbg::Ok);
    // Entry 0 holds the disabled breakpoint on rung 1, yet setting outputs on still writes 1 into
    // its outputsEnabled.
    EXPECT_EQ(f.table.Entries()[0].outputsEnabled, 1u);

    struct Case { std::vector<uint8_t> request; int result; };
    // Key 9,9,9,9 was never enabled; sub 13 is not a command; a request without a full key,
    // without the enable outputs byte, or with no bytes at all answers ShortRequest.
    const Case cases[] = {
        {Keyed(DBG_DELETE_BREAKPOINT, 9, 9, 9, 9), dbg::NotFound},
        {Keyed(DBG_DISABLE_BREAKPOINT, 9, 9, 9, 9), dbg::NotFound},
        {Keyed(DBG_READ_BREAKPOINT, 9, 9, 9, 9), dbg::NotFound},
        {Keyed(DBG_RESET_COUNTER, 9, 9, 9, 9), dbg::NotFound},
        {{13}, dbg::UnknownSub},
        {{DBG_ENABLE_BREAKPOINT, 1, 0, 0}, dbg::ShortRequest},
        {Keyed(DBG_ENABLE_BREAKPOINT, 1, 1, 1, 1), dbg::ShortRequest},  // no outputs byte
        {{}, dbg::ShortRequest},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.Run(c.request), c.result);

    // Delete all must free every key and clear every enabled flag.
    ASSERT_EQ(f.Run({DBG_DELETE_ALL}), dbg::Ok);
    EXPECT_TRUE(std::all_of(f.table.Entries().begin(), f.table.Entries().end(),
                            [](const Breakpoint& e) { return e.key.Free() && !e.enabled; }));
}
