/*
 * Tests the text converters: cp1252 to and from UTF-8 with a lossless flag, UTF-8 to and from
 * UTF-16, UTF-16 to and from little-endian bytes, and how invalid input turns into U+FFFD.
 */
#include "platform/base/Encoding.h"

#include <gtest/gtest.h>

namespace plat {
namespace {

TEST(Encoding, Cp1252HighBytesMapBothWays)
{
    // The bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no cp1252 character and are expected to map
    // to the C1 control with the same number, so every byte can come back.
    const struct {
        uint8_t byte;
        const char* utf8;
    } cases[] = {
        {0x80, "\xE2\x82\xAC"},  // euro sign
        {0x81, "\xC2\x81"}, {0x8D, "\xC2\x8D"}, {0x8F, "\xC2\x8F"}, {0x90, "\xC2\x90"}, {0x9D, "\xC2\x9D"},
        {0x8A, "\xC5\xA0"},      // S caron
        {0x99, "\xE2\x84\xA2"},  // trade mark
        {0x9F, "\xC5\xB8"},      // Y diaeresis
        {0xA0, "\xC2\xA0"},
        {0xE9, "\xC3\xA9"},
        {0xFF, "\xC3\xBF"},
        {0x41, "A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.byte));
        const std::string byte(1, static_cast<char>(c.byte));
        EXPECT_EQ(Cp1252ToUtf8(byte), c.utf8);
        bool lossless = false;
        EXPECT_EQ(Utf8ToCp1252(c.utf8, &lossless), byte);
        EXPECT_TRUE(lossless);
    }
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    // All 256 bytes must survive the round trip, which needs the mapping to be one-to-one.
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);

    bool lossless = true;
    // A character with no cp1252 byte becomes '?' and clears the lossless flag.
    EXPECT_EQ(Utf8ToCp1252("a\xE2\x98\x83z", &lossless), "a?z");  // snowman has no byte
    EXPECT_FALSE(lossless);
}

TEST(Encoding, Utf16SurrogatePairsAndLittleEndianBytes)
{
    const std::string smiley = "\xF0\x9F\x98\x80";  // U+1F600
    const std::u16string units = Utf8ToUtf16("A" + smiley + "\xE2\x82\xAC");
    // U+1F600 becomes two units: 0x1F600 - 0x10000 = 0xF600; 0xD800 + (0xF600 >> 10) = 0xD83D and
    // 0xDC00 + (0xF600 & 0x3FF) = 0xDE00.
    EXPECT_EQ(units, (std::u16string{u'A', char16_t(0xD83D), char16_t(0xDE00), char16_t(0x20AC)}));
    EXPECT_EQ(Utf16ToUtf8(units), "A" + smiley + "\xE2\x82\xAC");

    const std::vector<uint8_t> le = Utf16ToLeBytes(units);
    // Each unit is stored low byte first, so 0xD83D becomes 3D D8.
    EXPECT_EQ(le, (std::vector<uint8_t>{0x41, 0x00, 0x3D, 0xD8, 0x00, 0xDE, 0xAC, 0x20}));
    std::vector<uint8_t> odd = le;
    // A trailing odd byte cannot form a unit and is dropped.
    odd.push_back(0x7F);
    EXPECT_EQ(LeBytesToUtf16(odd), units);

    // Unpaired surrogates become U+FFFD.
    EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t(0xDE00), u'x', char16_t(0xD83D)}), "\xEF\xBF\xBDx\xEF\xBF\xBD");
}

TEST(Encoding, InvalidUtf8BecomesReplacementCharacters)
{
    // Bytes that can never begin a valid sequence, such as overlong, surrogate or above-range
    // forms, give one U+FFFD per byte, while a valid but cut prefix such as E2 82 gives a single
    // U+FFFD; F4 8F BF BF is the highest valid code point.
    const struct {
        const char* name;
        std::string input;
        std::u16string expected;
    } cases[] = {
        {"stray continuation", "a\x80" "b", u"a\uFFFDb"},
        {"bad lead", "\xFF", u"\uFFFD"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"overlong three bytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"cut at the end", "x\xE2\x82", u"x\uFFFD"},
        {"cut before ASCII", "\xE2\x82" "A", u"\uFFFDA"},
        {"largest", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8ToUtf16(c.input), c.expected);
    }
}

}  // namespace
}  // namespace plat
