/*
 * Checks CValueTypeUtilities, which turns text, 32-bit values and 4-byte images into one another
 * according to a tag data type and display format. It also checks comparison, addition, BCD
 * conversion, file I/O, display-format and decimal-place choices, error reporting, and the data
 * type name table. Every value travels as int32_t: UNSIGNED_INT_32 as its bit pattern, so
 * 4294967295 is -1, and floats as the bits from Bits. Most tests are tables walked in a loop, with
 * SCOPED_TRACE naming the failing row.
 */
#include "tags/ValueTypeUtilities.h"

#include "platform/base/File.h"
#include "platform/base/UserDialogs.h"
#include "tags/DataTypes.h"
#include "tags/TagsStrings.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <optional>

namespace {

// Make uses the one-argument constructor for this marker. Any other value goes to the two-argument
// constructor, which may rewrite the format, but only in Make's local copy.
constexpr uint32_t kDefault = 99;  // build with the type's default format

CValueTypeUtilities Make(uint32_t type, uint32_t format)
{
    if (format == kDefault)
        return CValueTypeUtilities(type);
    return CValueTypeUtilities(type, format);
}

// The exact float bit pattern lets float results be compared as integers with no rounding
// tolerance.
int32_t Bits(float f) { return std::bit_cast<int32_t>(f); }

TEST(ValueTypeUtilitiesTest, ParseValueText)
{
    struct Case {
        uint32_t type;
        uint32_t format;
        const char* text;
        int result;
        // Left empty when the parse must not write the output value.
        std::optional<int32_t> value;
    };
    // Leading spaces are accepted, but trailing ones are not. A minus sign is allowed only in
    // front, and integers reject a plus sign that floats accept. Too-large numbers are out of
    // range for narrower types, but invalid for the 32-bit and BCD_INT_32 cases. Hex accepts both
    // cases. Floats take only a lower-case e and stay within ±1e10.
    const Case cases[] = {
        {SIGNED_INT_8, kDefault, "127", VALUE_VALID, 127},
        {SIGNED_INT_8, kDefault, "128", VALUE_OUT_OF_RANGE, {}},
        {SIGNED_INT_8, kDefault, "-128", VALUE_VALID, -128},
        {SIGNED_INT_8, kDefault, "-129", VALUE_OUT_OF_RANGE, {}},
        {SIGNED_INT_8, kDefault, "-", VALUE_EMPTY, {}},
        {SIGNED_INT_8, kDefault, "", VALUE_EMPTY, {}},
        {SIGNED_INT_8, kDefault, " 12", VALUE_VALID, 12},
        {SIGNED_INT_8, kDefault, "  -5", VALUE_VALID, -5},
        {SIGNED_INT_8, kDefault, "12 ", VALUE_INVALID, {}},
        {SIGNED_INT_8, kDefault, "+5", VALUE_INVALID, {}},
        {SIGNED_INT_8, kDefault, "5-3", VALUE_INVALID, {}},  // a sign only in front
        {SIGNED_INT_8, kDefault, "0-5", VALUE_INVALID, {}},
        {SIGNED_INT_8, kDefault, "--5", VALUE_INVALID, {}},
        {SIGNED_INT_8, kDefault, "- 5", VALUE_INVALID, {}},
        {SIGNED_INT_8, kDefault, "   ", VALUE_INVALID, {}},
        {SIGNED_INT_8, kDefault, "-0", VALUE_VALID, 0},
        {SIGNED_INT_16, kDefault, "32767", VALUE_VALID, 32767},
        {SIGNED_INT_16, kDefault, "-32768", VALUE_VALID, -32768},
        {SIGNED_INT_16, kDefault, "32768", VALUE_OUT_OF_RANGE, {}},
        {SIGNED_INT_16, kDefault, "99999999999999999999", VALUE_OUT_OF_RANGE, {}},
        {SIGNED_INT_32, kDefault, "2147483647", VALUE_VALID, INT32_MAX},
        {SIGNED_INT_32, kDefault, "2147483648", VALUE_INVALID, {}},
        {SIGNED_INT_32, kDefault, "-2147483648", VALUE_VALID, INT32_MIN},
        {SIGNED_INT_32, kDefault, "-2147483649", VALUE_INVALID, {}},
        {SIGNED_INT_32, kDefault, "12345678901", VALUE_INVALID, {}},
        {UNSIGNED_INT_32, kDefault, "4294967295", VALUE_VALID, -1},
        {UNSIGNED_INT_32, kDefault, "4294967296", VALUE_INVALID, {}},
        {UNSIGNED_INT_32, kDefault, "12345678901", VALUE_INVALID, {}},
        {UNSIGNED_INT_32, kDefault, "-1", VALUE_INVALID, {}},
        {UNSIGNED_INT_16, kDefault, "65535", VALUE_VALID, 65535},
        {UNSIGNED_INT_16, kDefault, "65536", VALUE_OUT_OF_RANGE, {}},
        {UNSIGNED_INT_8, kDefault, "255", VALUE_VALID, 255},
        {UNSIGNED_INT_8, kDefault, "256", VALUE_OUT_OF_RANGE, {}},
        {UNSIGNED_INT_8, kDefault, "99999999999999999999999", VALUE_OUT_OF_RANGE, {}},
        {UNSIGNED_INT_8, kDefault, "1x", VALUE_INVALID, {}},
        {DISCRETE, kDefault, "1", VALUE_VALID, 1},
        {DISCRETE, kDefault, "0", VALUE_VALID, 0},
        {DISCRETE, kDefault, "2", VALUE_OUT_OF_RANGE, {}},
        {BCD_INT_8, kDefault, "99", VALUE_VALID, 99},
        {BCD_INT_8, kDefault, "100", VALUE_OUT_OF_RANGE, {}},
        {BCD_INT_16, kDefault, "9999", VALUE_VALID, 9999},
        {BCD_INT_16, kDefault, "10000", VALUE_OUT_OF_RANGE, {}},
        {BCD_INT_16, kDefault, "12a", VALUE_INVALID, {}},
        {BCD_INT_32, kDefault, "99999999", VALUE_VALID, 99999999},
        {BCD_INT_32, kDefault, "123456789", VALUE_INVALID, {}},
        {UNSIGNED_INT_8, DISPLAY_HEX, "ff", VALUE_VALID, 255},
        {UNSIGNED_INT_8, DISPLAY_HEX, "FF", VALUE_VALID, 255},
        {UNSIGNED_INT_8, DISPLAY_HEX, "100", VALUE_OUT_OF_RANGE, {}},
        {UNSIGNED_INT_8, DISPLAY_HEX, "fg", VALUE_INVALID, {}},
        {UNSIGNED_INT_32, DISPLAY_HEX, "FFFFFFFF", VALUE_VALID, -1},
        {UNSIGNED_INT_32, DISPLAY_HEX, "123456789", VALUE_INVALID, {}},
        {UNSIGNED_INT_32, DISPLAY_OCTAL, "37777777777", VALUE_VALID, -1},
        {UNSIGNED_INT_32, DISPLAY_OCTAL, "40000000000", VALUE_INVALID, {}},
        {UNSIGNED_INT_32, DISPLAY_OCTAL, "8", VALUE_INVALID, {}},
        {UNSIGNED_INT_16, DISPLAY_OCTAL, "177777", VALUE_VALID, 65535},
        {UNSIGNED_INT_16, DISPLAY_OCTAL, "200000", VALUE_OUT_OF_RANGE, {}},
        {FLOATING_PT_32, kDefault, "1.5e3", VALUE_VALID, Bits(1500.0f)},
        {FLOATING_PT_32, kDefault, "1E3", VALUE_INVALID, {}},
        {FLOATING_PT_32, kDefault, "1e10", VALUE_VALID, Bits(1e10f)},
        {FLOATING_PT_32, kDefault, "-1e10", VALUE_VALID, Bits(-1e10f)},
        {FLOATING_PT_32, kDefault, "2e10", VALUE_INVALID, {}},
        {FLOATING_PT_32, kDefault, "1..2", VALUE_INVALID, {}},
        {FLOATING_PT_32, kDefault, "-2.5", VALUE_VALID, Bits(-2.5f)},
        {FLOATING_PT_32, kDefault, "1.5e-3", VALUE_VALID, Bits(1.5e-3f)},
        {FLOATING_PT_32, kDefault, ".5", VALUE_VALID, Bits(0.5f)},
        {FLOATING_PT_32, kDefault, "+5", VALUE_VALID, Bits(5.0f)},
        {FLOATING_PT_32, kDefault, "1x-5", VALUE_INVALID, {}},
        {FLOATING_PT_32, kDefault, "1-5", VALUE_INVALID, {}},
        {FLOATING_PT_32, kDefault, "1e", VALUE_INVALID, {}},
        {FLOATING_PT_32, kDefault, "e5", VALUE_INVALID, {}},
        {FLOATING_PT_32, kDefault, "1.5 ", VALUE_INVALID, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " as type " + std::to_string(c.type));
        const CValueTypeUtilities utilities = Make(c.type, c.format);
        // A sentinel that the parser must leave untouched whenever the text is not valid.
        int32_t value = 0x5A5A5A5A;
        EXPECT_EQ(utilities.ParseValueText(c.text, &value), c.result);
        EXPECT_EQ(value, c.value.value_or(0x5A5A5A5A));  // written only when valid
        // IsValidValueText must agree with ParseValueText for every row.
        EXPECT_EQ(utilities.IsValidValueText(c.text), c.result == VALUE_VALID);
    }
}

TEST(ValueTypeUtilitiesTest, OverlongTextIsEmptyForEveryType)
{
    const std::string thirty(30, '1');
    // 30 characters count as empty for every type, while 29 spaces below are still parsed and
    // invalid, so the length cut lies between them.
    for (uint32_t type = 0; type <= ASCII_STRING; ++type) {
        SCOPED_TRACE(type);
        int32_t value = 7;
        EXPECT_EQ(CValueTypeUtilities(type).ParseValueText(thirty, &value), VALUE_EMPTY);
        EXPECT_EQ(value, 7);
    }
    // A null output pointer is accepted when only the verdict is wanted.
    EXPECT_EQ(CValueTypeUtilities(SIGNED_INT_32).ParseValueText(std::string(29, ' ') , nullptr), VALUE_INVALID);
}

TEST(ValueTypeUtilitiesTest, ValueToText)
{
    struct Case {
        uint32_t type;
        uint32_t format;
        int32_t value;
        const char* text;
    };
    // The value is cut to the type's width first: 255 as SIGNED_INT_8 is -1, and 0x18000 as
    // SIGNED_INT_16 keeps 0x8000, which is -32768.
    const Case cases[] = {
        {SIGNED_INT_32, kDefault, -1, "-1"},
        {UNSIGNED_INT_32, kDefault, -1, "4294967295"},
        {UNSIGNED_INT_32, DISPLAY_HEX, -1, "FFFFFFFF"},
        {UNSIGNED_INT_32, DISPLAY_OCTAL, -1, "37777777777"},
        {UNSIGNED_INT_8, DISPLAY_HEX, 0xAB, "AB"},
        {SIGNED_INT_8, kDefault, 255, "-1"},
        {SIGNED_INT_16, kDefault, 0x18000, "-32768"},
        {FLOATING_PT_32, kDefault, Bits(1.5f), "1.500000"},
        {BCD_INT_16, kDefault, 9999, "9999"},
        {DISCRETE, kDefault, 1, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Make(c.type, c.format).ValueToText(c.value), c.text);
    }
}

TEST(ValueTypeUtilitiesTest, LimitsAndDigitsPerType)
{
    struct Case {
        uint32_t type;
        uint32_t format;
        const char* minimum;
        const char* maximum;
        int maxDigits;
    };
    // maxDigits follows the format: 8 bits take 2 hex or 3 octal digits, and 32 bits take 8 hex or
    // 11 octal.
    const Case cases[] = {
        {DISCRETE, kDefault, "0", "1", 2},
        {SIGNED_INT_8, kDefault, "-128", "127", 3},
        {SIGNED_INT_16, kDefault, "-32768", "32767", 5},
        {SIGNED_INT_32, kDefault, "-2147483648", "2147483647", 10},
        {UNSIGNED_INT_8, kDefault, "0", "255", 3},
        {UNSIGNED_INT_8, DISPLAY_HEX, "0", "FF", 2},
        {UNSIGNED_INT_8, DISPLAY_OCTAL, "0", "377", 3},
        {UNSIGNED_INT_16, kDefault, "0", "65535", 5},
        {UNSIGNED_INT_16, DISPLAY_HEX, "0", "FFFF", 4},
        {UNSIGNED_INT_16, DISPLAY_OCTAL, "0", "177777", 6},
        {UNSIGNED_INT_32, kDefault, "0", "4294967295", 10},
        {UNSIGNED_INT_32, DISPLAY_HEX, "0", "FFFFFFFF", 8},
        {UNSIGNED_INT_32, DISPLAY_OCTAL, "0", "37777777777", 11},
        {BCD_INT_8, kDefault, "0", "99", 2},
        {BCD_INT_16, kDefault, "0", "9999", 4},
        {BCD_INT_32, kDefault, "0", "99999999", 8},
        {FLOATING_PT_32, kDefault, "-10000000000.000000", "10000000000.000000", 7},
        {NOTHING, kDefault, "0", "1", 5},
        {ASCII_STRING, kDefault, "0", "1", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.format));
        const CValueTypeUtilities utilities = Make(c.type, c.format);
        EXPECT_EQ(utilities.GetMinValueText(), c.minimum);
        EXPECT_EQ(utilities.GetMaxValueText(), c.maximum);
        EXPECT_EQ(utilities.GetMaxDigits(), c.maxDigits);
        // Only the numeric types up to FLOATING_PT_32 must accept their own limit texts; the
        // limits of NOTHING and ASCII_STRING are not parsed.
        if (c.type <= FLOATING_PT_32) {
            EXPECT_TRUE(utilities.IsValidValueText(c.minimum));
            EXPECT_TRUE(utilities.IsValidValueText(c.maximum));
        }
    }
}

TEST(ValueTypeUtilitiesTest, TypeRulesPerType)
{
    struct Case {
        uint32_t type;
        uint32_t byteSize;
        uint32_t numberKind;
        uint32_t defaultFormat;
        const char* formatName;
    };
    // Format codes follow DisplayFormatNames below: 0 is unsigned decimal, 1 signed decimal and 4
    // floating point. NOTHING and ASCII_STRING behave as 2-byte signed numbers shown as unsigned
    // decimal.
    const Case cases[] = {
        {DISCRETE, 1, NUMBER_DISCRETE, 0, "Discrete"},
        {SIGNED_INT_8, 1, NUMBER_SIGNED, 1, "Signed Decimal"},
        {SIGNED_INT_16, 2, NUMBER_SIGNED, 1, "Signed Decimal"},
        {SIGNED_INT_32, 4, NUMBER_SIGNED, 1, "Signed Decimal"},
        {UNSIGNED_INT_8, 1, NUMBER_UNSIGNED, 0, "Unsigned Decimal"},
        {UNSIGNED_INT_16, 2, NUMBER_UNSIGNED, 0, "Unsigned Decimal"},
        {UNSIGNED_INT_32, 4, NUMBER_UNSIGNED, 0, "Unsigned Decimal"},
        {BCD_INT_8, 1, NUMBER_BCD, 0, "BCD"},
        {BCD_INT_16, 2, NUMBER_BCD, 0, "BCD"},
        {BCD_INT_32, 4, NUMBER_BCD, 0, "BCD"},
        {FLOATING_PT_32, 4, NUMBER_SIGNED, 4, "Floating Point"},
        {NOTHING, 2, NUMBER_SIGNED, 0, "Unsigned Decimal"},
        {ASCII_STRING, 2, NUMBER_SIGNED, 0, "Unsigned Decimal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const CValueTypeUtilities utilities(c.type);
        EXPECT_EQ(utilities.GetByteSize(), c.byteSize);
        EXPECT_EQ(utilities.GetNumberKind(), c.numberKind);
        EXPECT_EQ(utilities.GetDefaultDisplayFormat(), c.defaultFormat);
        EXPECT_EQ(utilities.GetDisplayFormat(), c.defaultFormat);
        EXPECT_EQ(utilities.GetDisplayFormatName(), c.formatName);
    }
}

TEST(ValueTypeUtilitiesTest, ConstructorWithDisplayFormat)
{
    struct Case {
        uint32_t type;
        uint32_t requested;
        uint32_t format;  // what the object and the caller's variable hold
        uint32_t numberKind;
    };
    // The constructor replaces a format the type does not allow with the type's default and writes
    // it back. Signed 16 cannot be hex, BCD cannot be hex, and a float always becomes floating
    // point. Unsigned 16 accepts hex, octal and elapsed time, and discrete accepts hex.
    const Case cases[] = {
        {SIGNED_INT_16, DISPLAY_HEX, DISPLAY_SIGNED_DECIMAL, NUMBER_SIGNED},
        {UNSIGNED_INT_16, DISPLAY_HEX, DISPLAY_HEX, NUMBER_HEX},
        {UNSIGNED_INT_16, DISPLAY_OCTAL, DISPLAY_OCTAL, NUMBER_OCTAL},
        {UNSIGNED_INT_16, DISPLAY_ELAPSED_TIME, DISPLAY_ELAPSED_TIME, NUMBER_UNSIGNED},
        {UNSIGNED_INT_16, DISPLAY_FLOATING_POINT, DISPLAY_UNSIGNED_DECIMAL, NUMBER_UNSIGNED},
        {DISCRETE, DISPLAY_UNSIGNED_DECIMAL, DISPLAY_UNSIGNED_DECIMAL, NUMBER_DISCRETE},
        {DISCRETE, DISPLAY_HEX, DISPLAY_HEX, NUMBER_DISCRETE},
        {BCD_INT_16, DISPLAY_UNSIGNED_DECIMAL, DISPLAY_UNSIGNED_DECIMAL, NUMBER_BCD},
        {BCD_INT_16, DISPLAY_HEX, DISPLAY_UNSIGNED_DECIMAL, NUMBER_BCD},
        {FLOATING_PT_32, DISPLAY_SIGNED_DECIMAL, DISPLAY_FLOATING_POINT, NUMBER_SIGNED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.requested));
        // A copy is needed because the constructor takes the format by reference and may change
        // it.
        uint32_t format = c.requested;
        const CValueTypeUtilities utilities(c.type, format);
        EXPECT_EQ(format, c.format);
        EXPECT_EQ(utilities.GetDisplayFormat(), c.format);
        EXPECT_EQ(utilities.GetNumberKind(), c.numberKind);
    }
}

TEST(ValueTypeUtilitiesTest, DisplayFormatNames)
{
    // Matching is case-sensitive: "hex" and "" fall to 1, like Elapsed Time, while BCD and
    // Discrete map to 0.
    const std::pair<const char*, uint32_t> names[] = {
        {"Unsigned Decimal", 0}, {"Signed Decimal", 1}, {"Octal", 2},       {"Hex", 3},         {"Floating Point", 4},
        {"BCD", 0},              {"Discrete", 0},       {"Elapsed Time", 1}, {"hex", 1},         {"", 1},
    };
    for (const auto& [name, format] : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CValueTypeUtilities::DisplayFormatFromName(name), format);
    }
    uint32_t elapsed = DISPLAY_ELAPSED_TIME;
    // Elapsed time is named Unsigned Decimal here, even though the object keeps the elapsed-time
    // format.
    EXPECT_EQ(CValueTypeUtilities(UNSIGNED_INT_16, elapsed).GetDisplayFormatName(), "Unsigned Decimal");
    uint32_t hex = DISPLAY_HEX;
    EXPECT_EQ(CValueTypeUtilities(UNSIGNED_INT_16, hex).GetDisplayFormatName(), "Hex");
}

TEST(ValueTypeUtilitiesTest, ValueImages)
{
    struct Case {
        uint32_t type;
        int32_t value;
        ValueImage image;
        const char* text;
    };
    // Images are little-endian, and BCD keeps its digits packed, so 42 becomes 0x42 and 12345678
    // becomes 78 56 34 12. Each row goes around all four ways between value, image and text.
    const Case cases[] = {
        {DISCRETE, 1, {1, 0, 0, 0}, "1"},
        {SIGNED_INT_8, -5, {0xFB, 0, 0, 0}, "-5"},
        {SIGNED_INT_16, -5, {0xFB, 0xFF, 0, 0}, "-5"},
        {SIGNED_INT_32, INT32_MIN, {0, 0, 0, 0x80}, "-2147483648"},
        {UNSIGNED_INT_8, 200, {200, 0, 0, 0}, "200"},
        {UNSIGNED_INT_16, 0x1234, {0x34, 0x12, 0, 0}, "4660"},
        {UNSIGNED_INT_32, -1, {0xFF, 0xFF, 0xFF, 0xFF}, "4294967295"},
        {BCD_INT_8, 42, {0x42, 0, 0, 0}, "42"},
        {BCD_INT_16, 9999, {0x99, 0x99, 0, 0}, "9999"},
        {BCD_INT_32, 12345678, {0x78, 0x56, 0x34, 0x12}, "12345678"},
        {FLOATING_PT_32, Bits(1.0f), {0x00, 0x00, 0x80, 0x3F}, "1.000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CValueTypeUtilities utilities(c.type);
        // Filled with 0xEE, so the row also proves that bytes past the type's size come back as
        // zero.
        ValueImage image = {0xEE, 0xEE, 0xEE, 0xEE};
        utilities.ValueToBytes(c.value, image);
        EXPECT_EQ(image, c.image);
        EXPECT_EQ(utilities.BytesToText(c.image), c.text);
        int32_t back = 0;
        EXPECT_EQ(*utilities.BytesToValue(&back, c.image), c.value);
        ValueImage fromText = {0xEE, 0xEE, 0xEE, 0xEE};
        EXPECT_TRUE(utilities.TextToBytes(c.text, fromText));
        EXPECT_EQ(fromText, c.image);
    }
}

TEST(ValueTypeUtilitiesTest, BytesBeyondTheTypeAreIgnored)
{
    // Only the type's own bytes are read, so 0x12 and 0x34 past the two bytes of SIGNED_INT_16 do
    // not matter.
    EXPECT_EQ(CValueTypeUtilities(SIGNED_INT_16).BytesToText({0xFB, 0xFF, 0x12, 0x34}), "-5");
    int32_t value = 0;
    CValueTypeUtilities(UNSIGNED_INT_8).BytesToValue(&value, {0x80, 0x12, 0x34, 0x56});
    EXPECT_EQ(value, 0x80);
}

TEST(ValueTypeUtilitiesTest, BytesToValueDecodesDirectly)
{
    const CValueTypeUtilities floats(FLOATING_PT_32);
    for (float f : {123456.789f, 3.0e38f, -1.0e-20f}) {
        SCOPED_TRACE(f);
        ValueImage image = {0, 0, 0, 0};
        floats.ValueToBytes(Bits(f), image);
        int32_t value = 0;
        floats.BytesToValue(&value, image);
        EXPECT_EQ(value, Bits(f));  // full precision, large values kept
    }
    // Images that hold no value of the type leave the number unchanged.
    int32_t value = 77;
    // 0xFF is not a BCD byte, and 0x81 is neither 0 nor 1, so the value keeps 77.
    CValueTypeUtilities(BCD_INT_8).BytesToValue(&value, {0xFF, 0, 0, 0});
    EXPECT_EQ(value, 77);
    CValueTypeUtilities(DISCRETE).BytesToValue(&value, {0x81, 0, 0, 0});
    EXPECT_EQ(value, 77);
}

TEST(ValueTypeUtilitiesTest, TextToBytesRefusesBadText)
{
    ValueImage image = {1, 2, 3, 4};
    // A failed parse leaves the image as it was.
    EXPECT_FALSE(CValueTypeUtilities(SIGNED_INT_16).TextToBytes("12x", image));
    EXPECT_EQ(image, (ValueImage{1, 2, 3, 4}));
}

TEST(ValueTypeUtilitiesTest, CompareValues)
{
    struct Case {
        uint32_t type;
        int32_t a;
        int32_t b;
        int result;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Operands are cut to the type's width: 0x1FF as UNSIGNED_INT_8 equals 0xFF, 0x80 as
    // SIGNED_INT_8 is -128, and 0xFFFF as SIGNED_INT_16 is -1. A NaN compares as equal, and
    // ASCII_STRING gives 1 even for equal values.
    const Case cases[] = {
        {UNSIGNED_INT_8, 0x1FF, 0xFF, 0},
        {SIGNED_INT_8, 0x80, 0x7F, -1},
        {SIGNED_INT_16, 0xFFFF, 1, -1},
        {SIGNED_INT_32, -1, 1, -1},
        {UNSIGNED_INT_32, -1, 1, 1},
        {BCD_INT_16, 5, 5, 0},
        {FLOATING_PT_32, Bits(1.5f), Bits(2.5f), -1},
        {FLOATING_PT_32, Bits(-1.0f), Bits(-2.0f), 1},
        {FLOATING_PT_32, Bits(nan), Bits(1.0f), 0},
        {ASCII_STRING, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(CValueTypeUtilities(c.type).CompareValues(c.a, c.b), c.result);
    }
    EXPECT_EQ(CValueTypeUtilities(SIGNED_INT_16).CompareValueTexts("-5", "3"), -1);
    // The image 00 01 is 256 in little-endian order, which is more than 255.
    EXPECT_EQ(CValueTypeUtilities(UNSIGNED_INT_16).CompareValueBytes({0, 1, 0, 0}, {0xFF, 0, 0, 0}), 1);
}

TEST(ValueTypeUtilitiesTest, AddOrSubtractValue)
{
    struct Case {
        uint32_t type;
        int32_t a;
        int32_t b;
        bool add;
        bool valid;
        int32_t result;
    };
    // The raw result is written even when reported invalid. Signed types wrap and stay valid (100
    // + 100 as 8 bits is -56). Unsigned, BCD and discrete overflows are flagged. A float sum past
    // the ±1e10 limit is flagged too.
    const Case cases[] = {
        {UNSIGNED_INT_8, 255, 1, true, false, 256},
        {SIGNED_INT_8, 100, 100, true, true, -56},
        {SIGNED_INT_16, -32768, 1, false, true, 32767},
        {UNSIGNED_INT_32, 5, 3, false, true, 2},
        {BCD_INT_8, 99, 1, true, false, 100},
        {DISCRETE, 1, 1, true, false, 2},
        {FLOATING_PT_32, Bits(1.5f), Bits(2.25f), true, true, Bits(3.75f)},
        {FLOATING_PT_32, Bits(1e10f), Bits(1e10f), true, false, Bits(2e10f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        int32_t result = 0;
        EXPECT_EQ(CValueTypeUtilities(c.type).AddOrSubtractValue(c.a, c.b, &result, c.add), c.valid);
        EXPECT_EQ(result, c.result);
    }
}

TEST(ValueTypeUtilitiesTest, BcdConversions)
{
    EXPECT_EQ(CValueTypeUtilities::BinaryToBcd(12345678), 0x12345678u);
    EXPECT_EQ(CValueTypeUtilities::BinaryToBcd(0), 0u);
    EXPECT_EQ(CValueTypeUtilities::BcdToBinary(0x12345678), 12345678u);
    EXPECT_EQ(CValueTypeUtilities::BcdToBinary(0x0A), 10u);  // a nibble above 9 counts with its own value
    EXPECT_EQ(CValueTypeUtilities::BcdToBinary(0x99999999), 99999999u);
}

TEST(ValueTypeUtilitiesTest, BitMasksAndZero)
{
    const CValueTypeUtilities u32(UNSIGNED_INT_32);
    // A zero image has no set bits, so it is not a mask. 01 01 holds two separate runs of set
    // bits, unlike F0 or all FF.
    EXPECT_FALSE(u32.IsContiguousBitMask({0, 0, 0, 0}));
    EXPECT_TRUE(u32.IsContiguousBitMask({0xF0, 0, 0, 0}));
    EXPECT_TRUE(u32.IsContiguousBitMask({0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_FALSE(u32.IsContiguousBitMask({0x01, 0x01, 0, 0}));
    EXPECT_TRUE(CValueTypeUtilities::IsZeroValue({0, 0, 0, 0}));
    EXPECT_FALSE(CValueTypeUtilities::IsZeroValue({0, 0, 0, 1}));
}

TEST(ValueTypeUtilitiesTest, ValuesInFiles)
{
    struct Case {
        uint32_t type;
        uint32_t count;
    };
    // Counts are bytes written. NOTHING and ASCII_STRING write 4 here, although GetByteSize
    // reports 2 for them.
    const Case cases[] = {{DISCRETE, 1}, {SIGNED_INT_8, 1}, {UNSIGNED_INT_8, 1}, {BCD_INT_8, 1},
                          {SIGNED_INT_16, 2}, {UNSIGNED_INT_16, 2}, {BCD_INT_16, 2}, {SIGNED_INT_32, 4},
                          {FLOATING_PT_32, 4}, {NOTHING, 4}, {ASCII_STRING, 4}};
    const ValueImage image = {0x11, 0x22, 0x33, 0x44};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const CValueTypeUtilities utilities(c.type);
        plat::MemoryFile file;
        EXPECT_EQ(utilities.WriteValueToFile(&file, image), c.count);
        EXPECT_EQ(file.Bytes(), std::vector<uint8_t>(image.begin(), image.begin() + c.count));
        ASSERT_TRUE(file.Seek(0));
        ValueImage back = {0xEE, 0xEE, 0xEE, 0xEE};
        EXPECT_EQ(utilities.ReadValueFromFile(&file, back), c.count);
        // Reading zero-fills the bytes past the count instead of leaving the 0xEE filler.
        ValueImage expected = {0, 0, 0, 0};
        std::copy_n(image.begin(), c.count, expected.begin());
        EXPECT_EQ(back, expected);
    }
    // A cut file is an error and gives no value.
    plat::MemoryFile cut(std::vector<uint8_t>{0x11, 0x22, 0x33});
    ValueImage back = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(CValueTypeUtilities(SIGNED_INT_32).ReadValueFromFile(&cut, back), 0u);
    // The failed read also zeroes the image, and a null file gives 0 bytes.
    EXPECT_EQ(back, (ValueImage{0, 0, 0, 0}));
    EXPECT_EQ(CValueTypeUtilities(SIGNED_INT_32).ReadValueFromFile(nullptr, back), 0u);
}

TEST(ValueTypeUtilitiesTest, FormatDigits)
{
    struct Case {
        int32_t value;
        uint32_t format;
        int width;
        int decimals;
        int pad;
        const char* text;
    };
    // Width counts digit positions, with the sign and point extra: 1234 with 2 decimals at width 6
    // is "  12.34". Width 3 keeps the low digits, giving "2.34". At width 0 a signed value gets a
    // space where the sign would go, as in " 12".
    const Case cases[] = {
        {1234, DISPLAY_UNSIGNED_DECIMAL, 6, 2, PAD_RIGHT_ALIGNED, "  12.34"},
        {1234, DISPLAY_UNSIGNED_DECIMAL, 6, 2, PAD_ZERO_FILLED, "0012.34"},
        {1234, DISPLAY_UNSIGNED_DECIMAL, 6, 2, PAD_LEFT_ALIGNED, "12.34  "},
        {1234, DISPLAY_UNSIGNED_DECIMAL, 3, 2, PAD_RIGHT_ALIGNED, "2.34"},
        {-12, DISPLAY_SIGNED_DECIMAL, 4, 0, PAD_RIGHT_ALIGNED, "  -12"},
        {-12, DISPLAY_SIGNED_DECIMAL, 4, 0, PAD_ZERO_FILLED, "-0012"},
        {12, DISPLAY_SIGNED_DECIMAL, 0, 0, PAD_RIGHT_ALIGNED, " 12"},
        {5, DISPLAY_UNSIGNED_DECIMAL, 2, 2, PAD_RIGHT_ALIGNED, ".05"},
        {5, DISPLAY_UNSIGNED_DECIMAL, 4, 2, PAD_RIGHT_ALIGNED, " 0.05"},
        {255, DISPLAY_HEX, 4, 0, PAD_ZERO_FILLED, "00FF"},
        {8, DISPLAY_OCTAL, 0, 0, PAD_RIGHT_ALIGNED, "10"},
        {-1, DISPLAY_UNSIGNED_DECIMAL, 0, 0, PAD_RIGHT_ALIGNED, "4294967295"},
        {INT32_MIN, DISPLAY_SIGNED_DECIMAL, 0, 0, PAD_RIGHT_ALIGNED, "-2147483648"},
        {7, DISPLAY_UNSIGNED_DECIMAL, 3, 12, PAD_RIGHT_ALIGNED, ".00007"},  // places above the width drop
        {42, DISPLAY_ELAPSED_TIME, 3, 0, 9, "42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text;
        // The return value is the length of the text produced.
        EXPECT_EQ(CValueTypeUtilities::FormatDigits(text, c.value, c.format, c.width, c.decimals, c.pad),
                  static_cast<int>(std::string(c.text).size()));
        EXPECT_EQ(text, c.text);
    }
    std::string text;
    // The floating-point format is not handled here; it gives 0 and the text "0".
    EXPECT_EQ(CValueTypeUtilities::FormatDigits(text, 5, DISPLAY_FLOATING_POINT, 4, 0, 0), 0);
    EXPECT_EQ(text, "0");
}

TEST(ValueTypeUtilitiesTest, FormatForDisplay)
{
    struct Case {
        uint32_t type;
        int32_t value;
        uint32_t format;
        int width;
        int decimals;
        int pad;
        const char* text;
    };
    const Case cases[] = {
        {FLOATING_PT_32, Bits(0.0f), DISPLAY_FLOATING_POINT, 10, 2, PAD_RIGHT_ALIGNED, "    0.00"},
        {FLOATING_PT_32, Bits(123456789.0f), DISPLAY_FLOATING_POINT, 10, 2, PAD_RIGHT_ALIGNED, "1.23e+08"},
        {FLOATING_PT_32, Bits(1.5f), DISPLAY_FLOATING_POINT, 6, 2, PAD_ZERO_FILLED, "001.50"},
        {FLOATING_PT_32, Bits(1.5f), DISPLAY_FLOATING_POINT, 6, 2, PAD_LEFT_ALIGNED, "1.50  "},
        {FLOATING_PT_32, Bits(-1.5f), DISPLAY_FLOATING_POINT, 6, 2, PAD_RIGHT_ALIGNED, " -1.50"},
        {FLOATING_PT_32, Bits(0.001f), DISPLAY_FLOATING_POINT, 6, 2, PAD_RIGHT_ALIGNED, "1.00e-03"},
        {FLOATING_PT_32, Bits(3.14159f), DISPLAY_FLOATING_POINT, 0, 2, PAD_RIGHT_ALIGNED, " 3.14"},
        {UNSIGNED_INT_16, 1234, DISPLAY_UNSIGNED_DECIMAL, 6, 2, PAD_RIGHT_ALIGNED, "  12.34"},
        {BCD_INT_16, 1234, DISPLAY_UNSIGNED_DECIMAL, 0, 0, PAD_RIGHT_ALIGNED, "1234"},
        {SIGNED_INT_16, -7, DISPLAY_SIGNED_DECIMAL, 3, 0, PAD_ZERO_FILLED, "-007"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text;
        CValueTypeUtilities(c.type).FormatValueForDisplay(text, c.value, c.format, c.width, c.decimals, c.pad);
        EXPECT_EQ(text, c.text);
    }
    std::string text;
    EXPECT_EQ(CValueTypeUtilities(FLOATING_PT_32).FormatValueForDisplay(text, 0, 4, 5, 1, 1), 1);
    // A float shows as a float even after a disabled format combo set format 1.
    CValueTypeUtilities floats(FLOATING_PT_32);
    floats.ReadDisplayFormatFromCombo(false, "");
    floats.FormatValueForDisplay(text, Bits(2.5f), DISPLAY_FLOATING_POINT, 6, 2, PAD_RIGHT_ALIGNED);
    EXPECT_EQ(text, "  2.50");
}

TEST(ValueTypeUtilitiesTest, FormatValueMinDigits)
{
    // Unlike FormatDigits, no padding is added, so 5 with 2 decimals is just ".05".
    EXPECT_EQ(CValueTypeUtilities(UNSIGNED_INT_16).FormatValueMinDigits(1234, DISPLAY_UNSIGNED_DECIMAL, 2, 0), "12.34");
    EXPECT_EQ(CValueTypeUtilities(UNSIGNED_INT_16).FormatValueMinDigits(5, DISPLAY_UNSIGNED_DECIMAL, 2, 0), ".05");
    EXPECT_EQ(CValueTypeUtilities(SIGNED_INT_16).FormatValueMinDigits(-1234, DISPLAY_SIGNED_DECIMAL, 2, 0), "-12.34");
    EXPECT_EQ(CValueTypeUtilities(FLOATING_PT_32).FormatValueMinDigits(Bits(2.5f), DISPLAY_FLOATING_POINT, 0, 1),
              " 2.5");
}

TEST(ValueTypeUtilitiesTest, DisplayFormatChoices)
{
    uint32_t hex = DISPLAY_HEX;
    const CValueTypeUtilities u16(UNSIGNED_INT_16, hex);
    // Selection is an index into entries: hex is third in the four-entry list and second in the
    // two-entry list.
    auto choices = u16.GetDisplayFormatChoices(false, true);
    EXPECT_EQ(choices.entries, (std::vector<std::string>{"Unsigned Decimal", "Octal", "Hex", "Elapsed Time"}));
    EXPECT_EQ(choices.selection, 2);
    choices = u16.GetDisplayFormatChoices(true, false);
    EXPECT_EQ(choices.entries, (std::vector<std::string>{"Unsigned Decimal", "Hex"}));
    EXPECT_EQ(choices.selection, 1);

    uint32_t octal = DISPLAY_OCTAL;
    // Octal is not in the list for these arguments, so the selection falls back to the first
    // entry.
    EXPECT_EQ(CValueTypeUtilities(UNSIGNED_INT_8, octal).GetDisplayFormatChoices(true, false).selection, 0);
    uint32_t elapsed = DISPLAY_ELAPSED_TIME;
    EXPECT_EQ(CValueTypeUtilities(UNSIGNED_INT_32, elapsed).GetDisplayFormatChoices(false, true).selection, 3);

    const std::pair<uint32_t, const char*> single[] = {
        {DISCRETE, "Discrete"}, {SIGNED_INT_32, "Signed Decimal"}, {BCD_INT_8, "BCD"}, {FLOATING_PT_32, "Floating Point"}};
    for (const auto& [type, name] : single) {
        choices = CValueTypeUtilities(type).GetDisplayFormatChoices(false, true);
        EXPECT_EQ(choices.entries, std::vector<std::string>{name});
        EXPECT_EQ(choices.selection, 0);
        EXPECT_FALSE(choices.disable);
    }
    // A string type offers no formats, and the combo is disabled.
    choices = CValueTypeUtilities(ASCII_STRING).GetDisplayFormatChoices(false, true);
    EXPECT_TRUE(choices.disable);
    EXPECT_TRUE(choices.entries.empty());

    std::vector<std::string> names = {"stale"};
    // The vector is replaced, not appended to; UNSIGNED_INT_32 lists no Elapsed Time with false,
    // and NOTHING empties it.
    CValueTypeUtilities(UNSIGNED_INT_32).GetDisplayFormatNames(names, false);
    EXPECT_EQ(names, (std::vector<std::string>{"Unsigned Decimal", "Octal", "Hex"}));
    CValueTypeUtilities(NOTHING).GetDisplayFormatNames(names, false);
    EXPECT_TRUE(names.empty());
}

TEST(ValueTypeUtilitiesTest, ReadDisplayFormatFromCombo)
{
    struct Case {
        uint32_t type;
        bool enabled;
        const char* text;
        uint32_t result;
        uint32_t format;
        uint32_t numberKind;
    };
    // A disabled combo ignores the text and returns the type's default; for a float the object is
    // still set to format 1. Enabled text is trimmed, and blank text means unsigned decimal. BCD
    // and Discrete read as 0, but the number kind stays the type's own.
    const Case cases[] = {
        {SIGNED_INT_16, false, "Hex", DISPLAY_SIGNED_DECIMAL, DISPLAY_SIGNED_DECIMAL, NUMBER_SIGNED},
        {FLOATING_PT_32, false, "", DISPLAY_FLOATING_POINT, DISPLAY_SIGNED_DECIMAL, NUMBER_SIGNED},
        {UNSIGNED_INT_16, true, "  Hex ", DISPLAY_HEX, DISPLAY_HEX, NUMBER_HEX},
        {UNSIGNED_INT_16, true, "Octal", DISPLAY_OCTAL, DISPLAY_OCTAL, NUMBER_OCTAL},
        {UNSIGNED_INT_16, true, "Elapsed Time", DISPLAY_ELAPSED_TIME, DISPLAY_ELAPSED_TIME, NUMBER_UNSIGNED},
        {UNSIGNED_INT_16, true, "   ", DISPLAY_UNSIGNED_DECIMAL, DISPLAY_UNSIGNED_DECIMAL, NUMBER_UNSIGNED},
        {FLOATING_PT_32, true, "Floating Point", DISPLAY_FLOATING_POINT, DISPLAY_FLOATING_POINT, NUMBER_SIGNED},
        {BCD_INT_8, true, "BCD", DISPLAY_UNSIGNED_DECIMAL, DISPLAY_UNSIGNED_DECIMAL, NUMBER_BCD},
        {DISCRETE, true, "Discrete", DISPLAY_UNSIGNED_DECIMAL, DISPLAY_UNSIGNED_DECIMAL, NUMBER_DISCRETE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " for type " + std::to_string(c.type));
        CValueTypeUtilities utilities(c.type);
        EXPECT_EQ(utilities.ReadDisplayFormatFromCombo(c.enabled, c.text), c.result);
        EXPECT_EQ(utilities.GetDisplayFormat(), c.format);
        EXPECT_EQ(utilities.GetNumberKind(), c.numberKind);
    }
    // The type's own limits still hold after reading "BCD" or "Discrete".
    CValueTypeUtilities bcd(BCD_INT_8);
    bcd.ReadDisplayFormatFromCombo(true, "BCD");
    // Reading BCD keeps the BCD_INT_8 limit of 99, so 150 is out of range.
    EXPECT_EQ(bcd.ParseValueText("150", nullptr), VALUE_OUT_OF_RANGE);
}

TEST(ValueTypeUtilitiesTest, DecimalPlacesChoices)
{
    uint16_t decimals = 3;
    // With both flags set, a float offers 0 to 5 places, and the current value is selected.
    auto choices = CValueTypeUtilities(FLOATING_PT_32).GetDecimalPlacesChoices(&decimals, true, true);
    EXPECT_TRUE(choices.enabled);
    EXPECT_TRUE(choices.refill);
    EXPECT_EQ(choices.entries, (std::vector<std::string>{"0", "1", "2", "3", "4", "5"}));
    EXPECT_EQ(choices.selection, 3);

    decimals = 9;
    choices = CValueTypeUtilities(FLOATING_PT_32).GetDecimalPlacesChoices(&decimals, true, true);
    // Nine places is outside the list, so both the value and the selection are reset to 2.
    EXPECT_EQ(decimals, 2);
    EXPECT_EQ(choices.selection, 2);

    decimals = 4;
    // Without both flags, or for a non-float type, the choice is disabled and the caller's value
    // stays 4.
    for (const auto& [type, a, b] : {std::tuple{FLOATING_PT_32, true, false}, std::tuple{SIGNED_INT_16, true, true}}) {
        choices = CValueTypeUtilities(type).GetDecimalPlacesChoices(&decimals, a, b);
        EXPECT_FALSE(choices.enabled);
        EXPECT_FALSE(choices.refill);
        EXPECT_EQ(decimals, 4);
    }
}

TEST(ValueTypeUtilitiesTest, UnexpectedTypesAreReported)
{
    // Registered so the recorded error text resolves to readable strings.
    RegisterTagsStrings();
    plat::DialogRecorder recorder;
    EXPECT_FALSE(CValueTypeUtilities(NOTHING).IsNumberKindAllowed(NUMBER_SIGNED));
    ASSERT_EQ(recorder.Messages().size(), 1u);
    EXPECT_EQ(recorder.Messages()[0].text, "Error T03_1:  Unable to get the datatype.");
    EXPECT_EQ(recorder.Messages()[0].stringId, 2376u);
    EXPECT_EQ(recorder.Messages()[0].type, plat::MB_ICONERROR);

    recorder.Clear();
    int32_t value = 5;
    // A float is rejected here: the value is zeroed and an error is shown. ValueToInt on
    // ASCII_STRING returns 0 with a second error.
    CValueTypeUtilities(FLOATING_PT_32).IntToValue(&value, 9);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(CValueTypeUtilities(ASCII_STRING).ValueToInt(9), 0);
    ASSERT_EQ(recorder.Messages().size(), 2u);
    EXPECT_EQ(recorder.Messages()[1].text, "Error T03_7:  Unexpected DataType!");

    recorder.Clear();
    // The BCD and signed types pass through unchanged and report nothing.
    EXPECT_EQ(*CValueTypeUtilities(BCD_INT_32).IntToValue(&value, 9), 9);
    EXPECT_EQ(CValueTypeUtilities(SIGNED_INT_8).ValueToInt(-3), -3);
    EXPECT_TRUE(recorder.Messages().empty());
}

TEST(DataTypesTest, NamesTable)
{
    // The table is larger than the codes 0 to 12 listed below.
    EXPECT_EQ(g_DataTypeNames.size(), 39u);
    struct Case {
        int code;
        const char* codeName;
        const char* displayName;
        const char* shortName;
        uint32_t size;
    };
    const Case cases[] = {
        {0, "DISCRETE", "Discrete", "BIT", 1},
        {3, "SIGNED_INT_32", "Signed 32 bit", "S32", 4},
        {8, "BCD_INT_16", "BCD 16 bit", "BCD16", 2},
        {10, "FLOATING_PT_32", "FloatingPoint 32 bit", "F32", 4},
        {11, "NOTHING", "Nothing", "ERROR", 0},
        {12, "ASCII_STRING", "String", "ASCII", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(GetDataTypeCodeName(c.code), c.codeName);
        EXPECT_EQ(GetDataTypeDisplayName(c.code), c.displayName);
        EXPECT_EQ(GetDataTypeShortName(c.code), c.shortName);
        EXPECT_EQ(DataTypeFromCodeName(c.codeName), c.code);
        EXPECT_EQ(GetDataTypeValueSize(c.code, 20), c.size);
    }
    // Code 11, NOTHING, shares the unknown name with the out-of-range code 13.
    EXPECT_EQ(GetDataTypeName(2), "Signed 16 bit");
    EXPECT_EQ(GetDataTypeName(11), "UnKnown TagDataType");
    EXPECT_EQ(GetDataTypeName(13), "UnKnown TagDataType");
    EXPECT_EQ(GetDataTypeCodeName(13), "");
    // Code names are matched case-sensitively, so lower-case text gives -1.
    EXPECT_EQ(DataTypeFromCodeName("discrete"), -1);
    EXPECT_EQ(GetDataTypeColor(0), 0xC07000u);  // red in the low byte
    EXPECT_EQ(GetDataTypeColor(1), 0u);
}

}  // namespace
