// The shared property sub-records: defaults, copies, stored sizes and their
// byte forms, written and read back field by field.

#include "platform/base/File.h"
#include "platform/base/StringTable.h"
#include "screens/model/PanelCharSizes.h"
#include "screens/model/SubRecords.h"
#include "screens/model/tests/ScreenModelTestFixture.h"

// A namespace of its own: the names below are short and the batch is shared.
namespace sub_records_test {

// The fixture adds nothing of its own; every test uses ScreenModelTest's setup.
class SubRecordsTest : public ScreenModelTest {};

// Palette indexes of the default colours.
constexpr uint8_t kIdxBlack = 0;
constexpr uint8_t kIdxGrey50 = 5;     // 0x505050
constexpr uint8_t kIdxGreyC0 = 12;    // 0xC0C0C0
constexpr uint8_t kIdxGreyF0 = 15;    // 0xF0F0F0
constexpr uint8_t kIdxRed = 16;       // RGB(240, 0, 0)
constexpr uint8_t kIdxBlue = 50;      // RGB(0, 0, 240)
// The exact colours stored at kIdxRed and kIdxBlue, used to check that an index maps back to its
// colour.
constexpr plat::Color kRed = plat::RGB(240, 0, 0);
constexpr plat::Color kBlue = plat::RGB(0, 0, 240);

// Writes the record to memory and checks two things: the write succeeded, and the byte count
// equals GetStoredSize. Every test that uses this helper therefore also checks the stored size.
template <typename Record>
std::vector<uint8_t> WrittenBytes(const Record& record)
{
    plat::MemoryFile file;
    EXPECT_TRUE(record.Write(file));
    EXPECT_EQ(file.Bytes().size(), record.GetStoredSize());
    return file.Bytes();
}

TEST_F(SubRecordsTest, PaletteIndexesOfTheDefaultColours)
{
    // A colour not in the palette, such as RGB(1, 2, 3), gets index 0.
    const std::pair<plat::Color, uint8_t> cases[] = {
        {0x000000, kIdxBlack}, {0x505050, kIdxGrey50}, {0xC0C0C0, kIdxGreyC0}, {0xF0F0F0, kIdxGreyF0},
        {kRed, kIdxRed},       {kBlue, kIdxBlue},      {plat::RGB(1, 2, 3), 0},
    };
    for (const auto& [color, index] : cases) {
        EXPECT_EQ(PanelColorIndexByte(color), index) << std::hex << color;
        // Index 0 maps back to black, so the reverse check runs only for black itself and for
        // colours with a nonzero index.
        if (index != 0 || color == 0) {
            EXPECT_EQ(PaletteIndexToColor(index), color);
        }
    }
    // Any index past the palette gives the same colour as index 0.
    EXPECT_EQ(PaletteIndexToColor(200), PaletteIndexToColor(0)) << "past the palette";
}

// Blinking sets bit 7, so kIdxRed 16 becomes 144. TakeBlinkBit moves bit 7 into the flag and
// clears it. A second call on the cleared byte gives 0 and leaves the byte as it is.
TEST_F(SubRecordsTest, BlinkBitIsBitSevenOfTheColourByte)
{
    uint8_t colorByte = kIdxRed;
    SetBlinkBit(0, colorByte);
    EXPECT_EQ(colorByte, kIdxRed);
    SetBlinkBit(1, colorByte);
    EXPECT_EQ(colorByte, kIdxRed + 128);
    uint8_t flag = 0;
    TakeBlinkBit(flag, colorByte);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(colorByte, kIdxRed);
    TakeBlinkBit(flag, colorByte);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(colorByte, kIdxRed);
}

// ---- frame style ---------------------------------------------------------------------

TEST_F(SubRecordsTest, FrameStyleDefaultsAndItsFourBytes)
{
    FrameStyle frame;
    EXPECT_EQ(frame.m_nStyle, FrameStyle::FRAME_3D);
    // Byte order is style, outline, top-left, bottom-right. The default 3D frame is style 1: black
    // outline, 0xF0 grey top-left, 0x50 grey bottom-right.
    EXPECT_EQ(WrittenBytes(frame), ExpectedBytes({1, kIdxBlack, kIdxGreyF0, kIdxGrey50}));

    frame.m_nStyle = FrameStyle::FRAME_NONE_ROUND;
    frame.m_crOutline = kRed;
    frame.m_crTopLeft = kBlue;
    // An off-palette colour is written as index 0 and read back as black, so it does not survive a
    // round trip.
    frame.m_crBottomRight = plat::RGB(1, 2, 3);  // not in the palette
    const std::vector<uint8_t> bytes = WrittenBytes(frame);
    EXPECT_EQ(bytes, ExpectedBytes({4, kIdxRed, kIdxBlue, 0}));

    FrameStyle read;
    plat::MemoryFile file(bytes);
    ASSERT_TRUE(read.Read(file));
    EXPECT_EQ(read.m_nStyle, 4);
    EXPECT_EQ(read.m_crOutline, kRed);
    EXPECT_EQ(read.m_crTopLeft, kBlue);
    EXPECT_EQ(read.m_crBottomRight, 0x000000u);
    // Read consumes exactly the four bytes it wrote.
    EXPECT_EQ(file.Remaining(), 0u);

    // With only three bytes, Read fails, and the style 4 from the earlier read stays in place.
    plat::MemoryFile shortFile(ExpectedBytes({2, 16, 50}));
    EXPECT_FALSE(read.Read(shortFile));
    EXPECT_EQ(read.m_nStyle, 4) << "a short frame keeps the record";
}

TEST_F(SubRecordsTest, FrameStyleSetShownSwitchesBetweenShownAndHiddenForms)
{
    struct Case {
        int32_t current, requested, expected;
    };
    // Styles 1 and 3 form one pair, and 2 and 4 the other. A request of 3 or 4 picks the pair's
    // second member, and a request of 1 or 2 picks its first: current 2 asked 3 gives 4, and
    // current 4 asked 1 gives 2. Style 0 never changes, and requests of 0 or 7 change nothing.
    const Case cases[] = {
        {1, 3, 3}, {2, 3, 4}, {1, 4, 3}, {2, 4, 4}, {3, 1, 1}, {4, 1, 2}, {3, 2, 1}, {4, 2, 2},
        {0, 3, 0}, {0, 1, 0}, {3, 3, 3}, {1, 1, 1}, {1, 0, 1}, {3, 0, 3}, {1, 7, 1},
    };
    for (const Case& c : cases) {
        FrameStyle frame;
        frame.m_nStyle = c.current;
        frame.SetShown(c.requested);
        EXPECT_EQ(frame.m_nStyle, c.expected) << c.current << " asked " << c.requested;
    }
}

TEST_F(SubRecordsTest, FrameStyleCopyTakesEveryField)
{
    FrameStyle source;
    source.m_nStyle = 2;
    source.m_crOutline = kRed;
    source.m_crTopLeft = kBlue;
    source.m_crBottomRight = 0x123456;
    FrameStyle copy;
    copy.Copy(source);
    EXPECT_EQ(copy.m_nStyle, 2);
    EXPECT_EQ(copy.m_crOutline, kRed);
    EXPECT_EQ(copy.m_crTopLeft, kBlue);
    EXPECT_EQ(copy.m_crBottomRight, 0x123456u);
    // Copying a frame onto itself leaves it unchanged.
    copy.Copy(copy);
    EXPECT_EQ(copy.m_nStyle, 2);
}

// ---- text style ----------------------------------------------------------------------

TEST_F(SubRecordsTest, TextStyleBytesInBothOrdersWithAndWithoutBlinking)
{
    struct Case {
        const char* name;
        uint8_t blinkEnabled, coloursFirst, textBlink, backBlink;
        int32_t size;
        std::vector<uint8_t> bytes;
    };
    // Default order is size, text colour, back colour. With colours first, the size moves to the
    // end. When blinking is enabled, each blinking colour gets bit 7; when it is disabled, the
    // flags write nothing, as with size 9 and both flags set.
    const Case cases[] = {
        {"defaults", 0, 0, 0, 0, 0, ExpectedBytes({0, kIdxRed, kIdxBlue})},
        {"blink flags ignored when disabled", 0, 0, 1, 1, 9, ExpectedBytes({9, kIdxRed, kIdxBlue})},
        {"text blinks", 1, 0, 1, 0, 1, ExpectedBytes({1, kIdxRed + 128, kIdxBlue})},
        {"background blinks", 1, 0, 0, 1, 4, ExpectedBytes({4, kIdxRed, kIdxBlue + 128})},
        {"colours first", 0, 1, 0, 0, 5, ExpectedBytes({kIdxRed, kIdxBlue, 5})},
        {"colours first, both blink", 1, 1, 1, 1, 2, ExpectedBytes({kIdxRed + 128, kIdxBlue + 128, 2})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextStyle style(c.blinkEnabled, c.coloursFirst);
        style.m_nCharSize = c.size;
        style.m_crText = kRed;
        style.m_crBack = kBlue;
        style.m_bTextBlink = c.textBlink;
        style.m_bBackBlink = c.backBlink;
        EXPECT_EQ(WrittenBytes(style), c.bytes);

        TextStyle read(c.blinkEnabled, c.coloursFirst);
        plat::MemoryFile file(c.bytes);
        ASSERT_TRUE(read.Read(file));
        EXPECT_EQ(read.m_nCharSize, c.size);
        EXPECT_EQ(read.m_crText, kRed);
        EXPECT_EQ(read.m_crBack, kBlue);
        // The read object is freshly built, so with blinking disabled its flags stay at their
        // starting zero.
        EXPECT_EQ(read.m_bTextBlink, c.blinkEnabled ? c.textBlink : 0);
        EXPECT_EQ(read.m_bBackBlink, c.blinkEnabled ? c.backBlink : 0);
    }
}

TEST_F(SubRecordsTest, TextStyleDefaultIsSmallBlackOnGrey)
{
    // Defaults are size 0, black text and 0xC0 grey background, three bytes in all.
    const TextStyle style;
    EXPECT_EQ(WrittenBytes(style), ExpectedBytes({0, kIdxBlack, kIdxGreyC0}));
    EXPECT_EQ(GetTextStyleRecordSize(), 3u);
}

// With blinking disabled, 144 is looked up as a palette index as it stands, so the colour is not
// red. The text-blink flag set beforehand is not touched.
TEST_F(SubRecordsTest, TextStyleWithoutBlinkingLooksUpHighBytesUnchangedAndKeepsItsFlags)
{
    TextStyle style(0, 0);
    style.m_bTextBlink = 1;
    plat::MemoryFile file(ExpectedBytes({3, kIdxRed + 128, kIdxBlue}));
    ASSERT_TRUE(style.Read(file));
    EXPECT_EQ(style.m_crText, PaletteIndexToColor(kIdxRed + 128));
    EXPECT_NE(style.m_crText, kRed);
    EXPECT_EQ(style.m_bTextBlink, 1) << "left as it was";
    EXPECT_EQ(style.m_nCharSize, 3);
}

// Copy takes the values and the blink setting but keeps the destination's size-first order. The
// result is written as 7, then both colours with bit 7 set.
TEST_F(SubRecordsTest, TextStyleCopyKeepsTheDestinationsByteOrder)
{
    TextStyle source(1, 1);
    source.m_nCharSize = 7;
    source.m_crText = kRed;
    source.m_crBack = kBlue;
    source.m_bTextBlink = 1;
    source.m_bBackBlink = 1;
    TextStyle destination(0, 0);
    destination.Copy(source);
    EXPECT_EQ(destination.m_bColoursFirst, 0);
    EXPECT_EQ(destination.m_bBlinkEnabled, 1);
    EXPECT_EQ(WrittenBytes(destination), ExpectedBytes({7, kIdxRed + 128, kIdxBlue + 128}));
}

// ---- multi-language text -------------------------------------------------------------

TEST_F(SubRecordsTest, MultiLangTextBytes)
{
    // The layout is a count byte, then each language's text ending in a zero byte. A count of 0
    // writes only the count, and an empty text is a lone zero.
    MultiLangText text;
    text.InitWithText("ON");
    EXPECT_EQ(WrittenBytes(text), ExpectedBytes({1, 'O', 'N', 0}));
    EXPECT_EQ(text.GetStoredSize(), 4u);

    text.m_nLanguageCount = 0;
    EXPECT_EQ(WrittenBytes(text), ExpectedBytes({0}));

    text.m_nLanguageCount = 3;
    text.m_strTexts[1] = "";
    // The two-byte UTF-8 character becomes the single byte 0xE9, and WrittenBytes still agrees
    // with GetStoredSize, so the stored size counts the converted bytes.
    text.m_strTexts[2] = "Caf\xC3\xA9";  // stored in Windows-1252
    EXPECT_EQ(WrittenBytes(text), ExpectedBytes({3, 'O', 'N', 0, 0, 'C', 'a', 'f', 0xE9, 0}));
}

TEST_F(SubRecordsTest, MultiLangTextInitialisersFillAllNineTexts)
{
    // Building from a string id sets count 1 and current language 1, and copies the loaded string
    // into every slot.
    plat::StringTable::Instance().Register("test", std::vector<plat::StringEntry>{{60010, "Start"}});
    MultiLangText text(60010);
    EXPECT_EQ(text.m_nLanguageCount, 1);
    EXPECT_EQ(text.m_nCurrentLanguage, 1);
    for (const std::string& language : text.m_strTexts)
        EXPECT_EQ(language, "Start");
    // Id 0 is not registered here, and slot 8 comes out empty.
    text.InitFromStringId(0);
    EXPECT_EQ(text.m_strTexts[8], "");

    // Copy takes the count, every slot and the current language.
    MultiLangText copy;
    text.m_nLanguageCount = 2;
    text.m_strTexts[1] = "Marche";
    text.m_nCurrentLanguage = 2;
    copy.Copy(text);
    EXPECT_EQ(copy.m_nLanguageCount, 2);
    EXPECT_EQ(copy.m_strTexts, text.m_strTexts);
    EXPECT_EQ(copy.m_nCurrentLanguage, 2);
}

TEST_F(SubRecordsTest, MultiLangTextReadsItsLanguagesAndKeepsTheOthers)
{
    MultiLangText text;
    text.InitWithText("old");
    // Two texts are read, and 0xC9 becomes UTF-8 C3 89. Slots past the count keep "old", and the
    // trailing 0x55 byte is left unread.
    plat::MemoryFile file(ExpectedBytes({2, 'A', 'u', 's', 0, 0xC9, 't', 'e', 'i', 'n', 't', 0, 0x55}));
    ASSERT_TRUE(text.Read(file));
    EXPECT_EQ(text.m_nLanguageCount, 2);
    EXPECT_EQ(text.m_strTexts[0], "Aus");
    EXPECT_EQ(text.m_strTexts[1], "\xC3\x89teint");
    EXPECT_EQ(text.m_strTexts[2], "old");
    EXPECT_EQ(text.m_strTexts[8], "old");
    EXPECT_EQ(file.Remaining(), 1u) << "reads nothing past its texts";
}

TEST_F(SubRecordsTest, MultiLangTextRefusesABrokenTextAndKeepsItself)
{
    // The three inputs are a count of 10 (more than the nine slots), a second text with no ending
    // zero, and an empty stream.
    const std::vector<uint8_t> broken[] = {
        ExpectedBytes({10, 'a', 0, 'b', 0, 'c', 0, 'd', 0, 'e', 0, 'f', 0, 'g', 0, 'h', 0, 'i', 0, 'j', 0}),
        ExpectedBytes({2, 'A', 0, 'B'}),
        ExpectedBytes({}),
    };
    for (const std::vector<uint8_t>& bytes : broken) {
        SCOPED_TRACE(testing::Message() << bytes.size() << " bytes");
        MultiLangText text;
        text.InitWithText("kept");
        plat::MemoryFile file(bytes);
        EXPECT_FALSE(text.Read(file));
        // Each failing read leaves the whole object as it was: count 1 and every slot still
        // "kept".
        EXPECT_EQ(text.m_nLanguageCount, 1);
        EXPECT_EQ(text.m_strTexts[0], "kept");
        EXPECT_EQ(text.m_strTexts[1], "kept");
    }
}

TEST_F(SubRecordsTest, MultiLangTextCurrentLanguageFollowsTheEditingLanguageWhenDefined)
{
    struct Case {
        int32_t count, active, expected;
    };
    // After a read, the current language is the active editing language if it lies in 1..count,
    // otherwise 1. The starting value 5 is always replaced. For example, count 3 with active 4
    // gives 1, and count 0 gives 1.
    const Case cases[] = {{3, 2, 2}, {3, 3, 3}, {3, 4, 1}, {1, 9, 1}, {9, 9, 9}, {0, 1, 1}, {3, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << c.count << " active " << c.active);
        g_nActiveEditingLanguage = c.active;
        // The count byte, then the texts "1", "2" and so on, each ending in a zero byte.
        std::vector<uint8_t> bytes{static_cast<uint8_t>(c.count)};
        for (int32_t i = 0; i < c.count; ++i) {
            bytes.push_back(static_cast<uint8_t>('1' + i));
            bytes.push_back(0);
        }
        MultiLangText text;
        text.m_nCurrentLanguage = 5;
        plat::MemoryFile file(bytes);
        ASSERT_TRUE(text.Read(file));
        EXPECT_EQ(text.m_nCurrentLanguage, c.expected);
    }
}

TEST_F(SubRecordsTest, MultiLangTextCurrentText)
{
    MultiLangText text;
    text.InitWithText("one");
    text.m_nLanguageCount = 2;
    text.m_strTexts[1] = "two";
    g_nActiveEditingLanguage = 2;
    // false reads the object's own current language (1, so "one"). true reads the active editing
    // language (2, so "two"). A current language of 0 gives an empty string.
    EXPECT_EQ(text.GetCurrentText(false), "one");
    EXPECT_EQ(text.GetCurrentText(true), "two");
    text.m_nCurrentLanguage = 0;
    EXPECT_EQ(text.GetCurrentText(false), "");
}

// ---- object label --------------------------------------------------------------------

TEST_F(SubRecordsTest, ObjectLabelDefaultsAndItsBytes)
{
    // The stored size is 14 fixed bytes plus the text's 7: count 1, "Level" and the ending zero.
    plat::StringTable::Instance().Register("test", std::vector<plat::StringEntry>{{60011, "Level"}});
    const ObjectLabel label(60011);
    EXPECT_EQ(label.m_bShown, 0);
    EXPECT_EQ(label.m_nPosition, 1);
    EXPECT_EQ(label.GetStoredSize(), 14u + 7u);
    // Layout: shown, frame (4 bytes), position, text style (3 bytes), reserved byte, two reserved
    // colours, text height (16-bit little-endian), then the multi-language text.
    EXPECT_EQ(WrittenBytes(label), ExpectedBytes({0, 1, kIdxBlack, kIdxGreyF0, kIdxGrey50, 1, 0, kIdxBlack,
                                                   kIdxGreyC0, 1, kIdxBlack, kIdxGreyF0, 0, 0, 1, 'L', 'e',
                                                   'v', 'e', 'l', 0}));
    EXPECT_EQ(label.GetExtent(), plat::Size(0, 0)) << "a hidden label adds nothing";
}

TEST_F(SubRecordsTest, ObjectLabelIsWrittenAndReadBackFieldByField)
{
    ObjectLabel label;
    label.m_bShown = 1;
    label.m_frame.m_nStyle = FrameStyle::FRAME_NONE_RECT;
    label.m_frame.m_crOutline = kRed;
    label.m_nPosition = 0;
    label.m_textStyle.m_nCharSize = 5;
    label.m_textStyle.m_crText = kBlue;
    label.m_textStyle.m_crBack = kRed;
    label.m_nReservedByte = 7;
    label.m_crReserved1 = kBlue;
    label.m_crReserved2 = kRed;
    label.m_nTextHeight = 0x1234;
    label.m_text.InitWithText("Tank");
    label.m_text.m_nLanguageCount = 2;
    label.m_text.m_strTexts[1] = "Cuve";
    const std::vector<uint8_t> bytes = WrittenBytes(label);
    // Text height 0x1234 is stored as 0x34, 0x12, and the two texts follow the count byte 2.
    EXPECT_EQ(bytes, ExpectedBytes({1, 3, kIdxRed, kIdxGreyF0, kIdxGrey50, 0, 5, kIdxBlue, kIdxRed, 7, kIdxBlue,
                                     kIdxRed, 0x34, 0x12, 2, 'T', 'a', 'n', 'k', 0, 'C', 'u', 'v', 'e', 0}));

    ObjectLabel read;
    plat::MemoryFile file(bytes);
    ASSERT_TRUE(read.Read(file));
    EXPECT_EQ(read.m_bShown, 1);
    EXPECT_EQ(read.m_frame.m_nStyle, 3);
    EXPECT_EQ(read.m_frame.m_crOutline, kRed);
    EXPECT_EQ(read.m_nPosition, 0);
    EXPECT_EQ(read.m_textStyle.m_nCharSize, 5);
    EXPECT_EQ(read.m_textStyle.m_crText, kBlue);
    EXPECT_EQ(read.m_textStyle.m_crBack, kRed);
    EXPECT_EQ(read.m_nReservedByte, 7);
    EXPECT_EQ(read.m_crReserved1, kBlue);
    EXPECT_EQ(read.m_crReserved2, kRed);
    EXPECT_EQ(read.m_nTextHeight, 0x1234);
    EXPECT_EQ(read.m_text.m_nLanguageCount, 2);
    EXPECT_EQ(read.m_text.m_strTexts[0], "Tank");
    EXPECT_EQ(read.m_text.m_strTexts[1], "Cuve");
    EXPECT_EQ(file.Remaining(), 0u);

    // A copy must write byte for byte what the original wrote.
    ObjectLabel copy;
    copy.Copy(read);
    EXPECT_EQ(WrittenBytes(copy), bytes);
}

TEST_F(SubRecordsTest, ObjectLabelRefusesATruncatedLabelAndKeepsItself)
{
    ObjectLabel label;
    label.m_text.InitWithText("kept");
    ObjectLabel source;
    source.m_bShown = 1;
    source.m_text.InitWithText("lost");
    // Dropping the final zero leaves the last text unterminated. The failed read must not
    // part-fill the label: it stays hidden and keeps "kept".
    std::vector<uint8_t> bytes = WrittenBytes(source);
    bytes.pop_back();
    plat::MemoryFile file(bytes);
    EXPECT_FALSE(label.Read(file));
    EXPECT_EQ(label.m_bShown, 0);
    EXPECT_EQ(label.m_text.m_strTexts[0], "kept");
}

TEST_F(SubRecordsTest, ObjectLabelExtentGrowsWithItsFrameAndCharacterSize)
{
    struct Case {
        int32_t frameStyle, charSize;
        plat::Size expected;
    };
    // Height is the line height plus 5, plus 4 when a border is drawn; width is 2, plus 8 with a
    // border. For example, size 1 gives 20 + 5 + 4 = 29. Style 3 draws no border, but style 4
    // does. The sizes here map to cells one index above GetCharSizeHeight's, since 0 gives the
    // 8-pixel line of 12.
    const Case cases[] = {
        {FrameStyle::FRAME_3D, 1, {10, 29}},        // "8x16": line 20, border 4
        {FrameStyle::FRAME_NONE_RECT, 1, {2, 25}},  // no border
        {FrameStyle::FRAME_PLAIN, 0, {10, 21}},     // "6x8": line 12
        {FrameStyle::FRAME_ROUND, 9, {10, 77}},     // "32x64": line 68
        {FrameStyle::FRAME_NONE_ROUND, 4, {10, 29}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frameStyle << " size " << c.charSize);
        ObjectLabel label;
        label.m_bShown = 1;
        label.m_frame.m_nStyle = c.frameStyle;
        label.m_textStyle.m_nCharSize = c.charSize;
        EXPECT_EQ(label.GetExtent(), c.expected);
    }
}

TEST_F(SubRecordsTest, ObjectLabelInitReturnsEveryFieldToItsDefault)
{
    ObjectLabel label;
    label.m_bShown = 1;
    label.m_nPosition = 0;
    label.m_nTextHeight = 40;
    label.m_frame.m_nStyle = 0;
    plat::StringTable::Instance().Register("test", std::vector<plat::StringEntry>{{60012, "Speed"}});
    // Setting the text from a string id also resets every other field, as the checks after it
    // show, and fills every slot, including slot 4.
    label.SetTextFromStringId(60012);
    EXPECT_EQ(label.m_bShown, 0);
    EXPECT_EQ(label.m_nPosition, 1);
    EXPECT_EQ(label.m_nTextHeight, 0);
    EXPECT_EQ(label.m_frame.m_nStyle, 1);
    EXPECT_EQ(label.m_text.m_strTexts[4], "Speed");
}

TEST_F(SubRecordsTest, CharacterSizeCellsAndTheInvalidSize)
{
    // Sizes 1 to 10 map to these cell heights and widths, and valid sizes show no message.
    const int32_t heights[] = {8, 16, 32, 64, 16, 32, 64, 16, 32, 64};
    const int32_t widths[] = {6, 8, 8, 8, 16, 16, 16, 32, 32, 32};
    for (int32_t size = 1; size <= 10; ++size) {
        EXPECT_EQ(GetCharSizeHeight(size), heights[size - 1]) << size;
        EXPECT_EQ(GetCharSizeWidth(size), widths[size - 1]) << size;
    }
    EXPECT_TRUE(m_dialogs->Messages().empty());
    // Sizes 11 and 0 each fall back to 8 by 16 and each show one message, two in all.
    EXPECT_EQ(GetCharSizeHeight(11), 16);
    EXPECT_EQ(GetCharSizeWidth(0), 8);
    ASSERT_EQ(m_dialogs->Messages().size(), 2u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Invalid Character size found, using 8x16 size.");
}

}  // namespace sub_records_test
