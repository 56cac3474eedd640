// The marquee message text: its field and edit rules and its stored form.

#include <gtest/gtest.h>

#include "ladder/pages/MarqueeMessage.h"

namespace {

struct MarqueeRun {
    std::string text;
    int32_t size = 1;
    uint32_t colour = kMarqueeRed;
    int32_t blink = 0;
};

std::vector<CHAR_PROP> MarqueeChars(std::initializer_list<MarqueeRun> runs)
{
    std::vector<CHAR_PROP> chars;
    for (const auto& run : runs)
        for (const char c : run.text)
            chars.push_back(CHAR_PROP{run.size, static_cast<uint8_t>(c), run.colour, run.blink});
    return chars;
}

/// A numeric field of four digits on tag 0x0105: 27, length - 1, kind 2,
/// three bytes, format 3 (unsigned decimal), digits 4, 0, 0, tag ID low byte first.
const std::vector<uint8_t> kMarqueeNumericField{27, 11, 2, 0, 0, 0, 3, 4, 0, 0, 0x05, 0x01};
/// A discrete field on tag 7 with on text "ON" and off text "OFF" (its tag
/// ID high byte first).
const std::vector<uint8_t> kMarqueeDiscreteField{27, 14, 1, 0, 0, 0, 'O', 'N', 0, 'O', 'F', 'F', 0, 0, 7};

std::string MarqueeBytes(const std::vector<uint8_t>& record) { return {record.begin(), record.end()}; }

MarqueeFieldSlots MarqueeSlots(std::initializer_list<std::vector<uint8_t>> records)
{
    MarqueeFieldSlots slots;
    for (const auto& record : records)
        EXPECT_TRUE(slots.Insert(slots.m_nCount, record));
    return slots;
}

TEST(MarqueeMessage, EncodesTheGivenExamples)
{
    const MarqueeFieldSlots none;
    EXPECT_EQ(EncodeMarqueeMessage({}, none, true), "");
    EXPECT_EQ(EncodeMarqueeMessage({}, none, false), "");
    const auto ab = MarqueeChars({{"AB"}});
    EXPECT_EQ(EncodeMarqueeMessage(ab, none, false), "AB");
    EXPECT_EQ(EncodeMarqueeMessage(ab, none, true), "^K0^dC1AB");
    const auto twoLines = MarqueeChars({{"A\nB", 1, kMarqueeGreen}});
    EXPECT_EQ(EncodeMarqueeMessage(twoLines, none, true), "^K0^dC2A^N^K0^dC2B");
    const auto blinking = MarqueeChars({{"C", 1, kMarqueeYellow, 1}, {"D"}});
    EXPECT_EQ(EncodeMarqueeMessage(blinking, none, false), "^dC3^X1C^dC1^X0D");
}

TEST(MarqueeMessage, EncodesEachAttributeOnlyWhenItChanges)
{
    // Size digit is the index minus one; the line-start option never repeats blink.
    const auto text = MarqueeChars({{"ab", 3, kMarqueeRed, 1}, {"c", 5, kMarqueeRed, 1}, {"\nd", 5, kMarqueeRed, 1}});
    EXPECT_EQ(EncodeMarqueeMessage(text, {}, false), "^K2^X1ab^K4c^Nd");
    EXPECT_EQ(EncodeMarqueeMessage(text, {}, true), "^K2^dC1^X1ab^K4c^N^K4^dC1d");
}

TEST(MarqueeMessage, PlaceholdersBecomeTheirRecordsInSlotOrder)
{
    const auto text = MarqueeChars({{"T<####>C\n<DISCRETE>"}});
    const auto slots = MarqueeSlots({kMarqueeNumericField, kMarqueeDiscreteField});
    std::vector<LINE1_PROP> lines;
    EXPECT_EQ(EncodeMarqueeMessage(text, slots, false, &lines),
              "T" + MarqueeBytes(kMarqueeNumericField) + "C^N" + MarqueeBytes(kMarqueeDiscreteField));
    ASSERT_EQ(lines.size(), 2u);
    // The preview sees the placeholder's characters.
    EXPECT_EQ(MarqueePlainText(lines[0].m_chars), "T<####>C");
    EXPECT_EQ(MarqueePlainText(lines[1].m_chars), "<DISCRETE>");

    // Codes inside a placeholder go with it; a green field in a red line keeps its code before the '<'.
    const auto coloured = MarqueeChars({{"A"}, {"<####>", 1, kMarqueeGreen}, {"B", 1, kMarqueeGreen}});
    EXPECT_EQ(EncodeMarqueeMessage(coloured, MarqueeSlots({kMarqueeNumericField}), false), "A^dC2" + MarqueeBytes(kMarqueeNumericField) + "B");
    // After a placeholder the reader stands at the attributes of its '<', and so does the writer.
    const auto mixed = MarqueeChars({{"<"}, {"####>B", 1, kMarqueeGreen}});
    EXPECT_EQ(EncodeMarqueeMessage(mixed, MarqueeSlots({kMarqueeNumericField}), false),
              MarqueeBytes(kMarqueeNumericField) + "^dC2B");
    // A placeholder without a record is dropped.
    EXPECT_EQ(EncodeMarqueeMessage(MarqueeChars({{"x<STRING>y"}}), {}, false), "xy");
}

TEST(MarqueeMessage, LinePropertiesCarryEachCharactersAttributes)
{
    std::vector<LINE1_PROP> lines;
    (void)EncodeMarqueeMessage(MarqueeChars({{"a", 4, kMarqueeYellow, 1}, {"\n"}, {"b", 2, kMarqueeGreen}}), {}, true,
                               &lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].m_chars, (std::vector<CHAR_PROP>{{4, 'a', kMarqueeYellow, 1}}));
    EXPECT_EQ(lines[1].m_chars, (std::vector<CHAR_PROP>{{2, 'b', kMarqueeGreen, 0}}));
}

TEST(MarqueeMessage, DecodesFieldByFieldAndEncodesBackTheSameBytes)
{
    const std::string stored =
        "^K0^dC3^X1Hi" + MarqueeBytes(kMarqueeNumericField) + "^N^K3^dC2^X0<>" + MarqueeBytes(kMarqueeDiscreteField) + "!";
    // '<' and '>' never stand outside records; this text uses none.
    const std::string cleaned = "^K0^dC3^X1Hi" + MarqueeBytes(kMarqueeNumericField) + "^N^K3^dC2^X0" + MarqueeBytes(kMarqueeDiscreteField) + "!";
    std::string error;
    EXPECT_FALSE(DecodeMarqueeMessage(stored, nullptr, &error));
    const auto decoded = DecodeMarqueeMessage(cleaned, nullptr, &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(MarqueePlainText(decoded->m_text), "Hi<####>\n<DISCRETE>!");
    EXPECT_EQ(decoded->m_text[0], (CHAR_PROP{1, 'H', kMarqueeYellow, 1}));
    EXPECT_EQ(decoded->m_text[2], (CHAR_PROP{1, '<', kMarqueeYellow, 1}));
    EXPECT_EQ(decoded->m_text.back(), (CHAR_PROP{4, '!', kMarqueeGreen, 0}));
    ASSERT_EQ(decoded->m_fields.m_nCount, 2);
    EXPECT_EQ(decoded->m_fields.m_records[0], kMarqueeNumericField);
    EXPECT_EQ(decoded->m_fields.m_records[1], kMarqueeDiscreteField);
    EXPECT_TRUE(decoded->m_fields.m_records[2].empty());
    EXPECT_EQ(EncodeMarqueeMessage(decoded->m_text, decoded->m_fields, true), cleaned);
}

TEST(MarqueeMessage, DecodesCodesAsTheReaderDoes)
{
    struct Case {
        const char* stored;
        const char* plain;
        CHAR_PROP last;
    };
    const Case cases[] = {
        {"^K4Z", "Z", {5, 'Z', kMarqueeRed, 0}},
        {"^dC2^X7Z", "Z", {1, 'Z', kMarqueeGreen, 0}},      // only digit 1 switches blink on
        {"^K9^Z", "^K9^Z", {1, 'Z', kMarqueeRed, 0}},        // a '^' that begins no code is a character
        {"^dC4", "^dC4", {1, '4', kMarqueeRed, 0}},
        {"A^N^NB^N", "A\n\nB", {1, 'B', kMarqueeRed, 0}},   // a final "^N" is ignored
        {"^X", "^X", {1, 'X', kMarqueeRed, 0}},
    };
    for (const Case& c : cases) {
        const auto decoded = DecodeMarqueeMessage(c.stored, nullptr);
        ASSERT_TRUE(decoded) << c.stored;
        EXPECT_EQ(MarqueePlainText(decoded->m_text), c.plain) << c.stored;
        EXPECT_EQ(decoded->m_text.back(), c.last) << c.stored;
    }
}

TEST(MarqueeMessage, RefusesABadStoredForm)
{
    const std::string cut = "AB" + MarqueeBytes(kMarqueeNumericField).substr(0, 8);
    const std::string tooShort{'A', 27, 1, 2};
    const std::string lone{'A', 27};
    const std::string unknownKind{27, 2, 9};
    std::string five;
    for (int i = 0; i < 5; ++i)
        five += MarqueeBytes(kMarqueeNumericField);
    for (const std::string& stored : {cut, tooShort, lone, unknownKind, five, std::string("a<b")}) {
        std::string error;
        EXPECT_FALSE(DecodeMarqueeMessage(stored, nullptr, &error));
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    (void)DecodeMarqueeMessage(cut, nullptr, &error);
    EXPECT_EQ(error, "The data field at byte 3 runs past the end of the message.");
    // Four fields are the most a message holds.
    EXPECT_TRUE(DecodeMarqueeMessage(five.substr(0, 4 * kMarqueeNumericField.size()), nullptr));
}

TEST(MarqueeMessage, FindsFieldsByTheirMarkers)
{
    const std::string text = "A<####><DISCRETE>b<xy>\n<STRING>";
    EXPECT_EQ(MarqueeFieldAt(text, 0), std::nullopt);
    EXPECT_EQ(MarqueeFieldAt(text, 1), (MarqueeFieldSpan{1, 6}));
    EXPECT_EQ(MarqueeFieldAt(text, 6), (MarqueeFieldSpan{1, 6}));
    EXPECT_EQ(MarqueeFieldAt(text, 7), (MarqueeFieldSpan{7, 10}));
    EXPECT_EQ(MarqueeFieldAt(text, 17), std::nullopt);
    EXPECT_EQ(MarqueeFieldAt(text, 19), std::nullopt);  // "<xy>" holds no marker
    EXPECT_EQ(MarqueeFieldAt(text, 22), std::nullopt);  // the line feed
    EXPECT_EQ(MarqueeFieldAt(text, 24), (MarqueeFieldSpan{23, 8}));
    EXPECT_FALSE(MarqueeCaretInsideField(text, 1));
    EXPECT_TRUE(MarqueeCaretInsideField(text, 2));
    EXPECT_EQ(MarqueeFieldIndexAt(text, 7), 1);
    EXPECT_EQ(MarqueeFieldsIn(text, 1, 17), 2);
    for (const char* marker : {"<TIME>", "<DATE>", "<PRINT>", "<SLAVE>", "<AutoSize>", "<_>"})
        EXPECT_TRUE(MarqueeIsFieldText(marker)) << marker;
}

TEST(MarqueeMessage, EditPermissionsGuardTheFields)
{
    const std::string text = "ab<DISCRETE><####>cd";
    struct Case {
        long from, to;
        MarqueeEditPermissions expected;
    };
    const Case cases[] = {
        {1, 1, {true, false, true}},     // before a character followed by a field's '<'
        {2, 2, {true, false, true}},     // just before a field
        {5, 5, {false, false, false}},   // inside a field
        {12, 12, {true, false, false}},  // between two adjacent fields
        {18, 18, {true, true, false}},   // just after a field
        {19, 19, {true, true, true}},
        {0, 2, {true, true, true}},      // a selection that touches no field
        {3, 6, {false, false, false}},   // a selection inside a field
        {2, 12, {false, false, false}},  // delimiters in the selection
    };
    for (const Case& c : cases)
        EXPECT_EQ(MarqueeEditPermissionsAt(text, c.from, c.to), c.expected) << c.from << ".." << c.to;
    EXPECT_TRUE(MarqueeSelectionIsWholeFields(text, 2, 18));
    EXPECT_FALSE(MarqueeSelectionIsWholeFields(text, 2, 8));
    EXPECT_FALSE(MarqueeSelectionIsWholeFields(text, 1, 12));
    EXPECT_TRUE(MarqueeMayChangeAttributes(text, 2, 12));
    EXPECT_TRUE(MarqueeMayChangeAttributes(text, 18, 20));
    EXPECT_FALSE(MarqueeMayChangeAttributes(text, 0, 3));
    EXPECT_FALSE(MarqueeMayChangeAttributes(text, 1, 12));
    EXPECT_FALSE(MarqueeMayChangeAttributes(text, 4, 6));
}

TEST(MarqueeMessage, FieldSlotsMoveSoRecordsStayPaired)
{
    const std::vector<uint8_t> a{27, 2, 1}, b{27, 2, 2}, c{27, 2, 3}, d{27, 3, 1, 0};
    MarqueeFieldSlots slots = MarqueeSlots({a, c});
    EXPECT_TRUE(slots.Insert(1, b));
    EXPECT_EQ(slots.m_records[0], a);
    EXPECT_EQ(slots.m_records[1], b);
    EXPECT_EQ(slots.m_records[2], c);
    EXPECT_TRUE(slots.Insert(0, d));
    EXPECT_FALSE(slots.Insert(0, a));
    EXPECT_EQ(slots.m_nCount, 4);
    slots.Remove(1, 2);
    EXPECT_EQ(slots.m_nCount, 2);
    EXPECT_EQ(slots.m_records[0], d);
    EXPECT_EQ(slots.m_records[1], c);
    EXPECT_TRUE(slots.m_records[2].empty());
    EXPECT_TRUE(slots.m_records[3].empty());
}

TEST(MarqueeMessage, FieldRecordsNameTheirTag)
{
    EXPECT_EQ(MarqueeFieldTagId(kMarqueeNumericField), 0x0105u);
    EXPECT_EQ(MarqueeFieldTagId(kMarqueeDiscreteField), 7u);
    EXPECT_EQ(MarqueeFieldTagId(std::vector<uint8_t>{27, 7, 3, 0, 0, 0, 0x34, 0x12}), 0x1234u);
    // A record cut before its tag, or a discrete field whose texts run to its end, names none.
    EXPECT_EQ(MarqueeFieldTagId(std::vector<uint8_t>{27, 9, 2, 0, 0, 0, 1, 4, 0, 0}), 0u);
    EXPECT_EQ(MarqueeFieldTagId(std::vector<uint8_t>{27, 8, 1, 0, 0, 0, 'O', 0, 'F'}), 0u);
}

TEST(MarqueeMessage, SizesAndColoursMapBothWays)
{
    for (int32_t size = 1; size <= 5; ++size)
        EXPECT_EQ(MarqueePointsToSize(MarqueeSizeToPoints(size)), size);
    EXPECT_EQ(MarqueeSizeToPoints(5), 42);
    EXPECT_EQ(MarqueePointsToSize(12), 1);
    EXPECT_EQ(MarqueeColourOfIndex(2), kMarqueeYellow);
    EXPECT_EQ(MarqueeColourOfIndex(9), kMarqueeRed);
    EXPECT_EQ(MarqueeIndexOfColour(0x123456), kMarqueeColourGreen);
}

}  // namespace
