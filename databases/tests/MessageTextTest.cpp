// Message texts: embedded commands, their display form, the marquee codes
// of an entry and the plain form.

#include <gtest/gtest.h>

#include "app/tests/AppTestFixture.h"
#include "databases/DatabaseStrings.h"
#include "databases/MessageText.h"
#include "databases/MsgObjDBList.h"
#include "tags/DataTypes.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"

namespace {

// Builds a string from raw byte values, one char per int, so commands with zero bytes or values
// above 127 can be written inline.
std::string TextBytes(std::initializer_list<int> bytes)
{
    std::string text;
    for (const int b : bytes)
        text += static_cast<char>(b);
    return text;
}

// Views the string's bytes as unsigned without copying; the span points into text, so the string
// must outlive it.
std::span<const uint8_t> CommandBytes(const std::string& text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

/// A discrete command: On and Off texts, tag ID high byte first.
std::string DiscreteCommand(const std::string& on, const std::string& off, uint16_t tagId)
{
    // Byte 27 opens the command and the length byte counts every byte after it. Six header bytes,
    // two texts with terminators and two ID bytes make on+off+10 in all, so "ONE" and "FOUR" give
    // 17 bytes and length 16. Kind 1 follows, then three zero address bytes.
    std::string command = TextBytes({27, static_cast<int>(on.size() + off.size() + 9), 1, 0, 0, 0});
    command += on + '\0' + off + '\0';
    command += static_cast<char>(tagId >> 8);
    command += static_cast<char>(tagId & 0xFF);
    return command;
}

// Numeric command: 12 bytes with length 11 and kind 2, three address bytes, then format, digit
// count, fraction digits and justification. The ID comes low byte first, unlike the discrete kind.
std::string NumericCommand(uint16_t tagId, int format, int digits, int fraction, int justification)
{
    return TextBytes({27, 11, 2, 0, 0, 0, format, digits, fraction, justification, tagId & 0xFF, tagId >> 8});
}

// String command: 8 bytes with length 7 and kind 3, ID low byte first.
std::string StringCommand(uint16_t tagId) { return TextBytes({27, 7, 3, 0, 0, 0, tagId & 0xFF, tagId >> 8}); }

class MessageTextTest : public AppTest {
protected:
    CProjectTagList m_projectTags;
    void SetUp() override
    {
        AppTest::SetUp();
        // Registers the message texts so error dialogs carry the wording checked below.
        RegisterDatabaseStrings();
    }
    void TearDown() override
    {
        // Removes every tag a test added, since the project tag list outlives the fixture.
        DeleteAllTags(GetProjectTagList());
        AppTest::TearDown();
    }
    // Adds a tag named "T" plus its ID; address bytes are only set when an address string is
    // given.
    CTagList* AddTag(uint32_t tagId, uint8_t dataType, std::string address = {},
                     std::array<uint8_t, 4> addressBytes = {})
    {
        auto tag = std::make_unique<CTagList>();
        tag->m_nTagId = tagId;
        tag->m_strName = "T" + std::to_string(tagId);
        tag->m_nDataType = dataType;
        tag->m_strAddress = std::move(address);
        if (!tag->m_strAddress.empty())
            tag->SetAddressBytes(4, addressBytes.data());
        return GetProjectTagList().Add(std::move(tag));
    }
};

TEST_F(MessageTextTest, CommandsKeepTheTagIdInTheByteOrderOfTheirKind)
{
    const std::string discrete = DiscreteCommand("ONE", "FOUR", 0x0102);
    ASSERT_EQ(discrete.size(), 17u);
    EXPECT_EQ(static_cast<uint8_t>(discrete[1]), 16);
    // The discrete ID sits at offsets 15 and 16, high byte first: 0x0102 gives 1, 2.
    EXPECT_EQ(discrete.substr(15), TextBytes({1, 2}));
    EXPECT_EQ(EmbeddedCommandTagId(CommandBytes(discrete)), 0x0102u);

    const std::string numeric = NumericCommand(0x0102, 3, 4, 0, 0);
    // The numeric ID at offsets 10 and 11 reads 2, 1 for the same ID.
    EXPECT_EQ(numeric.substr(10), TextBytes({2, 1}));
    EXPECT_EQ(EmbeddedCommandTagId(CommandBytes(numeric)), 0x0102u);
    EXPECT_EQ(EmbeddedCommandTagId(CommandBytes(StringCommand(0x0304))), 0x0304u);

    // A command too short for its tag ID holds none.
    EXPECT_EQ(EmbeddedCommandTagId(CommandBytes(TextBytes({27, 9, 2, 0, 0, 0, 1, 4, 0, 0}))), 0u);

    // WriteEmbeddedTagIds rewrites the three commands' IDs in order, each in its own kind's byte
    // order. The fourth ID has no command to go into.
    std::string text = "a" + discrete + "b" + numeric + StringCommand(9);
    WriteEmbeddedTagIds(text, {0x0A0B, 0x0C0D, 0x0E0F, 0});
    std::array<uint32_t, 4> ids{};
    std::array<int, 4> kinds{};
    // Counts the commands found and fills ids and kinds in order; unused entries stay zero.
    ASSERT_EQ(GetMessageEmbeddedTags(text, ids, &kinds), 3);
    EXPECT_EQ(ids, (std::array<uint32_t, 4>{0x0A0B, 0x0C0D, 0x0E0F, 0}));
    EXPECT_EQ(kinds, (std::array<int, 4>{11, 78, 28, 0}));
    // The discrete command starts at offset 1, so its ID lands at 1 + 15 = 16, high byte first:
    // 0x0A, 0x0B.
    EXPECT_EQ(text.substr(16, 2), TextBytes({0x0A, 0x0B}));
}

TEST_F(MessageTextTest, FiveCommandsListFourTagsAndAllGetTheirAddress)
{
    AddTag(5, UNSIGNED_INT_16, "R5", {5, 0x01, 0x02, 255});
    std::string text;
    // Five pieces, each "x" plus an 8-byte string command, 9 bytes a piece. The first four name
    // tags 100 to 103 and the fifth names tag 5.
    for (int i = 0; i < 5; ++i)
        text += "x" + StringCommand(static_cast<uint16_t>(i == 4 ? 5 : 100 + i));
    std::array<uint32_t, 4> ids{};
    std::string refreshed;
    // Only four IDs fit, so the count stops at 4, yet the refreshed copy still covers the fifth
    // command.
    EXPECT_EQ(GetMessageEmbeddedTags(text, ids, nullptr, &refreshed), 4);
    EXPECT_EQ(ids, (std::array<uint32_t, 4>{100, 101, 102, 103}));
    // The fifth command names tag 5: its address bytes are refreshed.
    const size_t fifth = 4 * 9 + 1;
    EXPECT_EQ(refreshed.substr(fifth + 3, 3), TextBytes({5, 1, 2}));
    // Every byte before those address bytes is unchanged.
    EXPECT_EQ(refreshed.substr(0, fifth + 3), text.substr(0, fifth + 3));
    // Tags without an address leave their bytes alone.
    EXPECT_EQ(refreshed.substr(4, 3), TextBytes({0, 0, 0}));
}

TEST_F(MessageTextTest, DisplayForms)
{
    // Tag 7 is a 16-bit integer and tag 8 a 32-bit float, the types the numeric cases name.
    AddTag(7, UNSIGNED_INT_16);
    AddTag(8, FLOATING_PT_32);
    struct Case {
        const char* what;
        std::string command;
        const char* shown;
    };
    // Zero digits give <AutoSize> and four digits give four #. Justification 1 shows the leading
    // places as _ blanks. With 5 digits and 2 fraction digits the point takes one of the five
    // places: ##_##.
    const Case cases[] = {
        {"discrete", DiscreteCommand("", "", 1), "<DISCRETE>"},
        {"string", StringCommand(2), "<STRING>"},
        {"automatic size", NumericCommand(7, 3, 0, 0, 0), "<AutoSize>"},
        {"four digits, leading zeros", NumericCommand(7, 3, 4, 0, 0), "<####>"},
        {"leading spaces become blanks and are shown", NumericCommand(7, 3, 4, 0, 1), "<___#>"},
        {"fraction digits, the point among the total", NumericCommand(8, 9, 5, 2, 0), "<##_##>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EmbeddedCommandToDisplayText(CommandBytes(c.command)), c.shown) << c.what;

    MessageCommandSlots blocks;
    int32_t count = -1;
    const std::string text = "Level " + NumericCommand(7, 3, 0, 0, 0) + " is " + DiscreteCommand("HI", "LO", 3);
    // Replaces each command with its display form, copies the command's bytes into blocks in order
    // and sets count to how many were found.
    EXPECT_EQ(MessageTextToDisplayText(text, nullptr, &blocks, &count), "Level <AutoSize> is <DISCRETE>");
    EXPECT_EQ(count, 2);
    EXPECT_EQ(std::string(blocks[1].begin(), blocks[1].end()), DiscreteCommand("HI", "LO", 3));
    EXPECT_TRUE(m_dialogs->Messages().empty());

    // Bytes that do not start with 27 are no command: the result is empty and one error message is
    // posted.
    EXPECT_EQ(EmbeddedCommandToDisplayText(CommandBytes("abc")), "");
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Error V01_13: Wrong Embedded Data Format.");
}

TEST_F(MessageTextTest, TextLengthLimit)
{
    // 200 bytes is the most allowed. The second argument is the active language, quoted in the
    // message when the check fails.
    EXPECT_TRUE(CheckMessageTextLength(std::string(200, 'a'), 1));
    EXPECT_TRUE(m_dialogs->Messages().empty());
    EXPECT_FALSE(CheckMessageTextLength(std::string(201, 'a'), 2));
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text,
              "Length of current message(Active Language=2) = 201.\nLength of message should not exceed 200 "
              "characters including the embed commands.");
}

TEST_F(MessageTextTest, MarqueeCodesParseAndComposeBack)
{
    struct Case {
        const char* what;
        std::string stored;
        std::string text;
        uint32_t position, line, column, display, clear;
    };
    const Case cases[] = {
        {"starting at line 5, column 12", "^C0^M0512word", "word", 2, 5, 12, 0, 0},
        {"hours marker", "^C0^H0102^Hx", "^Hx", 2, 1, 2, 0, 0},
        {"scroll repeatedly", "^D1word^N", "word", 1, 0, 0, 3, 0},
        {"scroll once keeps the line ends inside", "^D0one^Ntwo^N", "one^Ntwo", 1, 0, 0, 4, 0},
        {"centred, blinking, cleared", "^E2^C1^B1abc", "abc", 0, 0, 0, 1, 3},
        {"size codes bring their line code", "^L3^K3big", "^K3big", 1, 0, 0, 0, 0},
        {"plain", "plain", "plain", 1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // A fresh entry per case, so no field carries over from the previous parse.
        CMsgObjDBList entry(true);
        EXPECT_EQ(entry.ParseMarqueeCodes(c.stored), c.text) << c.what;
        EXPECT_EQ(entry.positionMode, c.position) << c.what;
        EXPECT_EQ(entry.startLine, c.line) << c.what;
        EXPECT_EQ(entry.startColumn, c.column) << c.what;
        EXPECT_EQ(entry.displayMode, c.display) << c.what;
        EXPECT_EQ(entry.clearMode, c.clear) << c.what;
        EXPECT_EQ(entry.markerFlag, 0) << c.what;
        EXPECT_EQ(entry.ComposeMarqueeText(c.text), c.stored) << c.what;
    }
    CMsgObjDBList entry(true);
    // A position cut short by the end of the text.
    EXPECT_EQ(entry.ParseMarqueeCodes("^C0^M1"), "");
    EXPECT_EQ(entry.positionMode, 2u);
    EXPECT_EQ(entry.startLine, 1u);
    EXPECT_EQ(entry.startColumn, 0u);
    entry.positionMode = 1;
    // With position 1, Compose puts a line code before the size code: ^K4 brings ^L3 and ^K0
    // brings ^L0.
    EXPECT_EQ(entry.ComposeMarqueeText("^K4x"), "^L3^K4x");
    EXPECT_EQ(entry.ComposeMarqueeText("^K0x"), "^L0^K0x");
}

/// Records what the marquee preview shows.
class RecordingPreview : public CMarqueePreviewTarget {
public:
    // Records every callback as one string, text/size/colour with /u when underlined, so order and
    // attributes can be checked in one comparison.
    void BeginPreview() override { pieces.emplace_back("[begin]"); }
    void AppendPiece(const std::string& text, int32_t size, uint32_t colour, bool underline) override
    {
        pieces.push_back(text + "/" + std::to_string(size) + "/" + std::to_string(colour) + (underline ? "/u" : ""));
    }
    void EndPreview() override { pieces.emplace_back("[end]"); }
    std::vector<std::string> pieces;
};

TEST_F(MessageTextTest, MarqueePreviewWalksCodesLinesAndFields)
{
    CMsgObjDBList entry(true);
    entry.texts[0] = "^dC2A^X1^K1" + StringCommand(4) + "^NB^N";
    std::vector<std::string> lines;
    RecordingPreview preview;
    MessageCommandSlots blocks;
    int32_t count = 0;
    // Returns the code text and fills the lines, the preview pieces and the command slots.
    const std::string codes = entry.BuildMarqueePreview(true, &lines, &preview, nullptr, &blocks, &count);
    // The literal is split so the hex escape \x14 does not swallow the following B. The line end
    // shows as <EOL> followed by byte 0x14.
    EXPECT_EQ(codes, "^[C2A^[X1^[1<STRING><EOL>\x14" "B");
    EXPECT_EQ(lines, (std::vector<std::string>{"A<STRING>", "B"}));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(std::string(blocks[0].begin(), blocks[0].end()), StringCommand(4));
    EXPECT_EQ(entry.marqueeText, entry.texts[0]);
    // "A" shows at size 1. Everything after the size code shows at size 2 and underlined, with the
    // line break as its own "\r\n" piece. The trailing ^N adds no piece.
    const std::vector<std::string> shown{"[begin]", "A/1/65280", "<STRING>/2/65280/u", "\r\n/2/65280/u",
                                         "B/2/65280/u", "[end]"};
    EXPECT_EQ(preview.pieces, shown);
    // Without codes, only the text and the 0x14 line separator remain.
    EXPECT_EQ(entry.GetMarqueeCodeText(false), "A<STRING>\x14" "B");
}

TEST_F(MessageTextTest, PlainFormTokens)
{
    // Letters and digits stay. Space, control bytes and bytes from 0x7F up become tokens: names
    // for CR, LF, ESC and FF, hex for the rest.
    EXPECT_EQ(PlainTextToDisplayText(TextBytes({'A', '1', ' ', 13, 10, 27, 12, 0x7F, 0xFF})),
              "A1<0x20><CR><LF><ESC><FF><0x7F><0xFF>");
    // Without the flag a byte becomes bare hex digits; with it, byte 0 gives nothing.
    EXPECT_EQ(NonPrintableCharToText(0x05, false), "5");
    EXPECT_EQ(NonPrintableCharToText(0, true), "");
    struct Case {
        const char* token;
        uint8_t byte;
    };
    // A token gives 0 when it names a printable byte (0x41), lacks brackets or holds no hex.
    // "<0x1FF>" keeps only its low byte, 0xFF.
    const Case cases[] = {{"<0x41>", 0}, {"<0x7F>", 0x7F}, {"esc", 0}, {"<ESC>", 27}, {"<CR>", 13},
                          {"<LF>", 10},  {"<FF>", 12},     {"<0x20>", 0x20}, {"<zz>", 0}, {"<0x1FF>", 0xFF}};
    for (const Case& c : cases)
        EXPECT_EQ(ParseNonPrintableToken(c.token), c.byte) << c.token;
}

}  // namespace
