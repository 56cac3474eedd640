// The move bit and move table of constants pages.

#include <gtest/gtest.h>

#include "PagesTestFixture.h"
#include "ladder/elements/MoveElements.h"
#include "ladder/elements/StringBlock.h"
#include "ladder/pages/MovePages.h"
#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"

namespace {

// Adds a 16-bit register, a whole-word output tag, a bit-in-register tag, second-PLC tables and
// two string tags, all used by the move page tests.
class MovePagesTest : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        AddRegisterTag(10, "REG", UNSIGNED_INT_16, 10);
        CTagList* outputs = AddProjectTag(11, "OUTS", DISCRETE);
        outputs->m_strAddress = "o10";
        const uint8_t whole[4] = {PLC_MEMORY_O, 0, 10, kWholeWordBit};
        // kWholeWordBit in the fourth byte makes OUTS a whole word of outputs starting at o10.
        outputs->SetAddressBytes(4, whole);
        CTagList* bit = AddProjectTag(12, "REGBIT", DISCRETE);
        bit->m_strAddress = "R10/3";
        // Bit 3 of register R10; a move-bit destination refuses this kind of address.
        const uint8_t ofRegister[4] = {PLC_MEMORY_R, 0, 10, 3};
        bit->SetAddressBytes(4, ofRegister);
        // Destinations of the second PLC: no address-limit question.
        for (const auto& [id, name, type] : {std::tuple{20u, "TABLE16", UNSIGNED_INT_16}, {21u, "TABLE32", SIGNED_INT_32},
                                             {22u, "S16BLOCK", SIGNED_INT_16}, {23u, "U16BLOCK", UNSIGNED_INT_16}})
            AddProjectTag(id, name, type)->m_nIoType = TAG_IO_PLC2;
        for (const auto& [id, name, chars] : {std::tuple{30u, "TEXT16", 16}, {31u, "TEXT40", 40}}) {
            CTagList* text = AddProjectTag(id, name, ASCII_STRING);
            // Character counts of 16 and 40 bound how many characters a string move may copy.
            text->m_nCharCount = chars;
        }
    }
    static std::string Lines(int count, const std::string& line)
    {
        // Each value is followed by "\n", so count is exactly the number of lines.
        std::string text;
        for (int i = 0; i < count; ++i)
            text += line + "\n";
        return text;
    }
};

TEST_F(MovePagesTest, MoveBitStartBitAndBitCount)
{
    using Page = CLadMoveBitPage;
    // The letter prefix is upper-cased and count minus one is added: s10 with 8 bits gives 10 + 8
    // - 1 = 17.
    EXPECT_EQ(Page::EndAddressText("s10", 8), "S17");
    // A bit suffix is dropped: R5/3 with 1 bit gives R5.
    EXPECT_EQ(Page::EndAddressText("R5/3", 1), "R5");
    // Text without a letter prefix comes back unchanged.
    EXPECT_EQ(Page::EndAddressText("123", 4), "123");
    auto run = [](int startBit) {
        return [startBit](Page& page) {
            PickTag(page, Page::kIdComboFirst, "REG");
            PickTag(page, Page::kIdComboFirst + 3, "OUTS");
            // O25 is 10 + 16 - 1, so the default is 16 bits.
            EXPECT_EQ(page.GetDlgItemText(Page::kIdEndAddressDestination), "O25");
            // Selection 7 means 8 bits, giving O17, so the selection index is the bit count minus
            // one.
            page.SetDlgItemSel(Page::kIdNumberOfBits, 7);
            page.UpdateEndAddress();
            EXPECT_EQ(page.GetDlgItemText(Page::kIdEndAddressDestination), "O17");
            page.SetDlgItemSel(Page::kIdStartBitRegister, startBit);
        };
    };
    CLadDrawMoveBitElement move;
    EXPECT_EQ(Refusal<Page>(move, run(9)),
              "Invalid Start Bit number!\nValid Start Bit number range for the selected Number of bits is 0-8");
    EXPECT_EQ(Refusal<Page>(move, run(8)), "accepted");
    EXPECT_EQ(move.m_nNumberOfBits, 8);
    EXPECT_EQ(move.m_nStartBit, 8);
    EXPECT_EQ(move.m_nSourceTagId, 10u);
    EXPECT_EQ(move.m_nDestinationTagId, 11u);
    EXPECT_EQ(Refusal<Page>(move, [](Page& page) {
                  PickTag(page, Page::kIdComboFirst, "REG");
                  PickTag(page, Page::kIdComboFirst + 3, "REGBIT");
              }),
              "Tag \"REGBIT\" can not be used.\nAddress should not be Bit within Register");
    // The other mode's combos start empty.
    EXPECT_EQ(Refusal<Page>(move, [](Page& page) {
                  page.CheckRadioButton(Page::kIdRegisterToDiscretes, Page::kIdDiscretesToRegister,
                                        Page::kIdDiscretesToRegister);
                  page.OnMode(1);
              }),
              "Error T01_1:  Define a valid tag for  Source");
}

TEST_F(MovePagesTest, ConstantTableIsBoundedByItsCapacity)
{
    using Page = CLadMoveConstantDataPage;
    auto table = [](const char* destination, std::string text) {
        return [destination, text](Page& page) {
            PickTag(page, Page::kIdDestination, destination);
            SetText(page, Page::kIdConstants, text);
        };
    };
    CLadDrawMoveConstantData move;
    // A 16-bit table holds at most 100 values and a 32-bit table at most 50.
    EXPECT_EQ(Refusal<Page>(move, table("TABLE16", Lines(101, "1"))), "Number of values exceeds maximum allowed 100 values");
    // Blank lines count against the capacity too.
    EXPECT_EQ(Refusal<Page>(move, table("TABLE16", Lines(99, "1") + "\n\n")),
              "Number of values exceeds maximum allowed 100 values");
    EXPECT_EQ(Refusal<Page>(move, table("TABLE32", Lines(51, "1"))), "Number of values exceeds maximum allowed 50 values");
    EXPECT_EQ(Refusal<Page>(move, table("TABLE16", "5\nabc\n")), "Value \" abc \" is invalid");
    EXPECT_EQ(Refusal<Page>(move, table("TABLE16", Lines(100, "1"))), "accepted");
    EXPECT_EQ(move.m_constants.size(), 100u);
    // Spaces around a value, blank lines and "\r\n" endings are accepted, and only the two numbers
    // are stored.
    EXPECT_EQ(Refusal<Page>(move, table("TABLE16", "  12  \n\n7\r\n")), "accepted");
    ASSERT_EQ(move.m_constants.size(), 2u);
    // Each constant is kept as four little-endian bytes.
    EXPECT_EQ(move.m_constants[0], (ValueImage{12, 0, 0, 0}));
    EXPECT_EQ(move.m_constants[1], (ValueImage{7, 0, 0, 0}));
    // The stored table reads back as the page shows it.
    Open(move, [&](CCircleSheet& sheet) {
        // Values read back one per line, each ending in "\r\n".
        EXPECT_EQ(sheet.FindPage<Page>()->GetDlgItemText(Page::kIdConstants), "12\r\n7\r\n");
    });
}

TEST_F(MovePagesTest, LongLinesBreakAtABlankOrAtOneHundredCharacters)
{
    using Page = CLadMoveConstantDataPage;
    // With no blank to break at, 150 digits split into 100 and 50.
    const std::vector<std::string> digits = Page::SplitConstantLines(std::string(150, '1'));
    ASSERT_EQ(digits.size(), 2u);
    EXPECT_EQ(digits[0].size(), 100u);
    EXPECT_EQ(digits[1].size(), 50u);
    std::string worded(95, '2');
    // The line would be 106 characters, so it breaks at the blank after 95. The blank itself is
    // not kept in either part.
    worded.append(" 3333333333");
    const std::vector<std::string> words = Page::SplitConstantLines(worded);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[1], "3333333333");
}

TEST_F(MovePagesTest, StringBlockCountsAndTypes)
{
    using Page = CLadStringBlockPage;
    auto block = [](const char* source, const char* destination, const char* count) {
        return [=](Page& page) {
            // Destination and source are picked through their combos, then the count is typed.
            PickTag(page, Page::kIdSecond, destination);
            PickTag(page, Page::kIdFirst, source);
            SetText(page, Page::kIdCount, count);
        };
    };
    CLadDrawStringBlock moveBlock(28);
    // Numeric block moves allow at most 128 elements; 129 is refused.
    EXPECT_EQ(Refusal<Page>(moveBlock, block("TABLE16", "U16BLOCK", "129")),
              "Invalid Number of Elements\nMaximun number of elements allowed is 128!");
    // A signed destination is refused for an unsigned 16-bit source.
    EXPECT_EQ(Refusal<Page>(moveBlock, block("TABLE16", "S16BLOCK", "10")),
              "Result tag data type doesn't match with selected data type for element");
    EXPECT_EQ(Refusal<Page>(moveBlock, block("TABLE16", "U16BLOCK", "128")), "accepted");
    EXPECT_EQ(moveBlock.m_nCount, 128);
    // The stored data type is the source's UNSIGNED_INT_16.
    EXPECT_EQ(moveBlock.m_nDataType, UNSIGNED_INT_16);

    CLadDrawStringBlock stringMove(36);
    // Twenty characters exceed the 16 of the source; a count of 16 is accepted below.
    EXPECT_EQ(Refusal<Page>(stringMove, block("TEXT16", "TEXT40", "20")),
              "Number of characters being moved should be less than number of characters defined in both source and "
              "destination addresses.");
    EXPECT_EQ(Refusal<Page>(stringMove, block("TEXT16", "TEXT40", "16")), "accepted");
    EXPECT_EQ(stringMove.m_nCount, 16);

    CLadDrawStringBlock length(38);
    length.m_nCount = 3;
    // This element kind hides the count and data type and retitles the second group. With no
    // source picked it is refused.
    EXPECT_EQ(Refusal<Page>(length, [](Page& page) {
                  EXPECT_FALSE(page.GetDlgItem(Page::kIdCount)->IsShown());
                  EXPECT_FALSE(page.GetDlgItem(Page::kIdDataType)->IsShown());
                  EXPECT_EQ(page.GetDlgItemText(Page::kIdSecondGroup), "Save Length in (Len)");
              }),
              "Error T01_1:  Define a valid tag for  Source");
}

TEST_F(MovePagesTest, DataTypeChoicesShowTheirLongestNamesWhole)
{
    // pageType is a null pointer that only carries the page type to the lambda and is never
    // dereferenced. Cancel leaves the element unchanged.
    const auto choiceFits = [this](CDrawObjLad& element, auto* pageType, int choiceId) {
        using Page = std::remove_pointer_t<decltype(pageType)>;
        bool fits = false;
        Open(element, [&](CCircleSheet& sheet) {
            fits = ChoiceShowsItsItemsWhole(sheet.FindPage<Page>()->GetDlgItem(choiceId));
            sheet.PressCancel();
        });
        return fits;
    };
    CLadDrawStringBlock moveBlock(28);
    EXPECT_TRUE(choiceFits(moveBlock, static_cast<CLadStringBlockPage*>(nullptr), CLadStringBlockPage::kIdDataType));
    CLadDrawMoveConstantData table;
    EXPECT_TRUE(choiceFits(table, static_cast<CLadMoveConstantDataPage*>(nullptr),
                           CLadMoveConstantDataPage::kIdDataType));
}

TEST_F(MovePagesTest, StringBlockDescriptionWrapsInsteadOfWideningTheSheet)
{
    CLadDrawStringBlock stringMove(36);
    int width = 0;
    Open(stringMove, [&](CCircleSheet& sheet) {
        Shot(sheet, "string-move");
        width = sheet.FindPage<CLadStringBlockPage>()->GetBestSize().GetWidth();
        sheet.PressCancel();
    });
    EXPECT_GT(width, 0);
    // The description wraps, so the page's best width stays under 720 pixels.
    EXPECT_LT(width, 720);
}

}  // namespace
