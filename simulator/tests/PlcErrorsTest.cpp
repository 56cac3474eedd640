/*
 * Checks the PLC error helpers: code texts, the timed hold of a raised error code, the byte ring
 * that logs each code change, and the number formatting, weight conversion and text-packing
 * helpers. PlcErrorState works with a MemoryTypeTable, which supplies the time stamp of each log
 * entry, and a TickClock, which decides when a held code falls back. Each log entry is six time
 * bytes followed by the NUL-terminated text, and ErrorLogRing keeps whole entries only.
 */
#include "simulator/PlcErrors.h"

#include "simulator/MemoryTypeTable.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace sim;

// 100 and 112 both have texts, while 0 and 113 on either side give an empty string.
TEST(PlcErrors, TextsOfTheCodes)
{
    EXPECT_EQ(PlcErrorText(100), "PLC STARTED");
    EXPECT_EQ(PlcErrorText(105), "COMM. ERROR TO ANALOG BOARD");
    EXPECT_EQ(PlcErrorText(112), "USER DEFINED FAULT GENERATED");
    EXPECT_TRUE(PlcErrorText(0).empty());
    EXPECT_TRUE(PlcErrorText(113).empty());
}

TEST(PlcErrors, CodeAbove104HoldsFor2000msThenReturnsTo100)
{
    uint32_t now = 0;
    // The clock reads the local variable through the lambda, so the test moves time forward just
    // by assigning to now.
    TickClock clock([&] { return now; });
    MemoryTypeTable memory;
    (void)memory.Write(mem::SR, sys::SR_Hours, 13);
    (void)memory.Write(mem::SR, sys::SR_Year, 26);
    PlcErrorState e;
    e.SetPlcError(108, memory, clock);
    EXPECT_EQ(e.Code(), 108);
    // At 1999 ms the code is still held, and at exactly 2000 ms it falls back to 100.
    now = 1999;
    e.ServiceErrorHold(memory, clock);
    EXPECT_EQ(e.Code(), 108);
    now = 2000;
    e.ServiceErrorHold(memory, clock);
    EXPECT_EQ(e.Code(), 100);
    // The fall back to 100 adds its own entry, so the log holds two entries: 6 + 13 + 1 bytes for
    // the timeout, then 6 + 11 + 1 for the start.
    const auto log = e.Log().Bytes();
    const std::string first(reinterpret_cast<const char*>(log.data() + 6));
    EXPECT_EQ(first, "TIMEOUT ERROR");
    EXPECT_EQ(log[0], 13);
    EXPECT_EQ(log[5], 26);
    const std::string second(reinterpret_cast<const char*>(log.data() + 6 + first.size() + 1 + 6));
    EXPECT_EQ(second, "PLC STARTED");
    EXPECT_EQ(log.size(), 2 * 6 + first.size() + second.size() + 2);

    // Code 0 is not kept either: the next service pass turns it into 100.
    e.SetCode(0);  // StartPlc: the next pass logs the start
    e.ServiceErrorHold(memory, clock);
    EXPECT_EQ(e.Code(), 100);
}

TEST(PlcErrors, RingDropsWholeOldestEntries)
{
    ErrorLogRing ring;
    std::array<uint8_t, 6> time{};
    // time[0] carries k, so each entry can be told apart from the others when the ring is walked.
    for (int k = 0; k < 100; ++k) {
        time[0] = static_cast<uint8_t>(k);
        ring.AppendErrorLog(time, k % 2 ? "SPC INIT ERROR" : "PLC STARTED");
    }
    EXPECT_LE(ring.Fill(), kErrorLogBytes);
    // Walk whole entries: they end exactly at the fill, in order, the newest last.
    const auto bytes = ring.Bytes();
    size_t at = 0;
    int last = -1;
    // Each entry takes 7 + len bytes: six time bytes, the text and its NUL. Consecutive k values
    // with no partial entry in front show that only whole entries were dropped, oldest first.
    while (at < bytes.size()) {
        const int k = bytes[at];
        if (last >= 0) {
            EXPECT_EQ(k, last + 1);
        }
        last = k;
        const size_t len = std::strlen(reinterpret_cast<const char*>(bytes.data() + at + 6));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + at + 6), len),
                  k % 2 ? "SPC INIT ERROR" : "PLC STARTED");
        at += 7 + len;
    }
    EXPECT_EQ(at, bytes.size());
    EXPECT_EQ(last, 99);
}

TEST(PlcErrors, FormatIntegerTable)
{
    struct Case { uint32_t value; int radix, width, dp, align; const char* text; };
    // Align 0 pads with zeros, 1 with leading spaces and 2 with trailing spaces. dp puts a point
    // before that many digits, so 1234 with dp 2 gives "12.34". Width keeps the low digits (123456
    // at width 3 gives "456"), and radix 4 gives an empty string.
    const Case cases[] = {
        {static_cast<uint32_t>(-5), radix::Signed, 4, 0, 0, "-0005"},
        {255, radix::Hexadecimal, 0, 0, 0, "FF"},
        {5, radix::Signed, 3, 0, 0, " 005"},
        {42, radix::Unsigned, 5, 0, 1, "   42"},
        {static_cast<uint32_t>(-42), radix::Signed, 5, 0, 1, "   -42"},
        {42, radix::Unsigned, 5, 0, 2, "42   "},
        {static_cast<uint32_t>(-42), radix::Signed, 5, 0, 3, "42"},
        {1234, radix::Unsigned, 0, 2, 0, "12.34"},
        {5, radix::Unsigned, 6, 3, 0, "000.005"},
        {5, radix::Unsigned, 6, 3, 1, "  0.005"},
        {5, radix::Unsigned, 0, 2, 0, ".05"},
        {123456, radix::Unsigned, 3, 0, 0, "456"},
        {8, radix::Octal, 0, 0, 0, "10"},
        {0xFFFFFFFF, radix::Octal, 0, 0, 0, "37777777777"},
        {0xFFFFFFFF, radix::Unsigned, 0, 0, 0, "4294967295"},
        {0xABCDEF12, radix::Hexadecimal, 10, 0, 0, "00ABCDEF12"},
        {0, radix::Unsigned, 0, 0, 0, "0"},
        {7, 4, 3, 0, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatInteger(c.value, c.radix, c.width, c.dp, c.align), c.text)
            << c.value << " radix " << c.radix << " width " << c.width << " dp " << c.dp << " align " << c.align;
}

TEST(PlcErrors, FormatRealTable)
{
    struct Case { int width; float value; int decimals, align; const char* text; };
    // The align codes behave as in FormatInteger: 0 pads with zeros, 1 with leading spaces, 2 with
    // trailing spaces.
    const Case cases[] = {
        {6, 3.25f, 2, 0, "00003.25"},
        {6, 3.25f, 2, 1, "    3.25"},
        {6, 3.25f, 2, 2, "3.25    "},
        {4, 12.0f, 0, 1, "   12"},
        {0, 1.5f, 1, 0, "1.5"},
        {4, 123456.0f, 1, 0, "1.2e+05"},    // at least 10^(4-1): exponent form
        {4, 0.001f, 2, 0, "1.00e-03"},      // below 10^-2
        {6, 0.0f, 2, 0, "00000.00"},        // zero is never written as exponent
        {20, 1.0f, 30, 1, "1.00000e+00"},    // width capped at 11, decimals at the width
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatReal(c.width, c.value, c.decimals, c.align), c.text)
            << c.width << " " << c.value << " " << c.decimals << " " << c.align;
}

TEST(PlcErrors, ConvertByWeightsBothWays)
{
    const std::array<uint32_t, 8> tens = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
    const std::array<uint32_t, 8> sixteens = {1, 0x10, 0x100, 0x1000, 0x10000, 0x100000, 0x1000000, 0x10000000};
    // Digits are taken by the first weights and rebuilt with the second. For example, 1234 gives
    // the digits 1, 2, 3 and 4 by powers of ten, and these make 0x1234 by powers of sixteen.
    EXPECT_EQ(ConvertByWeights(1234, tens, sixteens), 0x1234u);
    EXPECT_EQ(ConvertByWeights(0x1234, sixteens, tens), 1234u);
    EXPECT_EQ(ConvertByWeights(99999999, tens, sixteens), 0x99999999u);
    EXPECT_EQ(ConvertByWeights(0, tens, sixteens), 0u);
}

TEST(PlcErrors, PackAndUnpackText)
{
    std::array<uint16_t, 4> words{};
    words.fill(0xFFFF);
    // Two characters go into each word, the first in the high byte. "ABC" gives 0x4142 and then
    // 0x4300, where the NUL shares the second word.
    PackTextIntoWords(words, "ABC", 8);
    EXPECT_EQ(words[0], 0x4142);
    EXPECT_EQ(words[1], 0x4300);
    EXPECT_EQ(words[2], 0xFFFF);  // packing ends with the NUL
    EXPECT_EQ(UnpackTextFromWords(words, 39), "ABC");
    words.fill(0);
    // A limit of 3 stops after "ABC" and still adds the NUL.
    PackTextIntoWords(words, "ABCDEFGHIJ", 3);
    EXPECT_EQ(words[0], 0x4142);
    EXPECT_EQ(words[1], 0x4300);
    PackTextIntoWords(std::span<uint16_t>(words).first(1), "WXYZ", 4);  // bounded by the words
    EXPECT_EQ(words[0], 0x5758);
    EXPECT_EQ(words[1], 0x4300);
    EXPECT_EQ(UnpackTextFromWords(words, 1), "W");
}
