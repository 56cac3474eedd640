/*
 * Tests for the string-block ladder element, which covers string move, compare and length, plus
 * the move-block kind that shares its class. The first test walks every kind through the factory,
 * the PLC record, decoding that record, and the stored form, and checks that short input is
 * refused. The other tests pin the type byte and 16-bit tag ids, tag address resolution, and the
 * verification, tooltip, menu and combo text. Each test registers tags on the fixture before
 * building elements, because errors, tooltips and resolution are all looked up by tag id.
 */
#include <gtest/gtest.h>

#include "ElementsTestFixture.h"
#include "ladder/elements/ElementFactory.h"
#include "ladder/elements/StringBlock.h"
#include "ladder/model/DrawObjLad.h"
#include "tags/DataTypes.h"

namespace {

class StringBlockTest : public ElementsTest {};

// Location suffix that verification messages give for an element placed at row 1, column 2; the
// column is shown as the letter B.
const std::string kStringAt = "present at row: 1 and column: \"B\"!";

// Expected values for one kind: the factory defaults for type and operand kinds, the PLC record,
// and the tooltip.
struct StringBlockCase {
    int32_t kind;
    int32_t dataType;
    int operand1Kind, operand2Kind;
    Bytes record;  ///< tags 0x0102 and 0x0304, count 7, row 2, column 3
    const char* tooltip;
};

// In the string records, byte 3 is a sub-code (0 move, 1 compare, 2 length) that picks the kind
// when decoding. The move block writes a longer 24-byte record and puts its type byte in that
// position.
const StringBlockCase kStringBlockCases[] = {
    {28, UNSIGNED_INT_16, 90, 91,
     {24, 30, 1, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x07, 2, 3, 0x01, 0x02, 0x03, 0x04, 0x00, 0x00},
     "Move Block\nSrc Tag: A\nDest Tag: B"},
    {36, ASCII_STRING, 26, 27,
     {20, 29, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x07, 2, 3, 0x01, 0x02, 0x03, 0x04},
     "String Move\nSrc Tag: A\nDest Tag: B"},
    {37, ASCII_STRING, 26, 27,
     {20, 29, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x07, 2, 3, 0x01, 0x02, 0x03, 0x04},
     "String Compare\nSrc1 Tag: A\nSrc2 Tag: B"},
    {38, ASCII_STRING, 26, 95,
     {20, 29, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x07, 2, 3, 0x01, 0x02, 0x03, 0x04},
     "String Length\nStr Tag: A\nLen Tag: B"},
};

TEST_F(StringBlockTest, EachKindEncodesDecodesAndStores)
{
    // Both operands need defined tags, or the tooltip would leave them out and the resolver could
    // not find them.
    AddTag(0x0102, "A", "R1");
    AddTag(0x0304, "B", "R2");
    for (const StringBlockCase& c : kStringBlockCases) {
        SCOPED_TRACE(c.kind);
        const auto created = CreateLadderElement(c.kind);
        ASSERT_NE(created, nullptr);
        // A reference cast throws std::bad_cast if the factory built another class, so a wrong
        // kind fails the test at once.
        auto& element = dynamic_cast<CLadDrawStringBlock&>(*created);
        EXPECT_EQ(element.m_nDataType, c.dataType);
        EXPECT_EQ(element.m_nOperand1Kind, c.operand1Kind);
        EXPECT_EQ(element.m_nOperand2Kind, c.operand2Kind);
        EXPECT_EQ(element.m_nCount, 1);
        EXPECT_TRUE(element.IsBlockInstruction());
        EXPECT_FALSE(element.IsOutputInstruction());
        // Only kind 37, the compare, counts as a comparison.
        EXPECT_EQ(element.IsComparison(), c.kind == 37);
        // These values match the comment on the record field, so each expected record can be
        // compared byte for byte.
        element.m_nRow = 2;
        element.m_nColumn = 3;
        element.m_nOperand1TagId = 0x0102;
        element.m_nOperand2TagId = 0x0304;
        element.m_nCount = 7;
        LadderCode code;
        element.EncodeForPlc(code);
        EXPECT_EQ(code, c.record);
        // Encoding a string block must not add any pseudo-code listing.
        EXPECT_TRUE(g_strPseudoCodeListing.empty());
        EXPECT_EQ(element.GetTooltipText(), c.tooltip);

        // The second argument is added to the row: the record's row 2 comes back as row 4, and the
        // column stays 3.
        const auto decoded = CreateElementForPlcRecord(code, 2);
        ASSERT_NE(decoded, nullptr);
        const auto& back = dynamic_cast<const CLadDrawStringBlock&>(*decoded);
        EXPECT_EQ(back.m_nKind, c.kind);
        EXPECT_EQ(back.m_nDataType, c.dataType);
        EXPECT_EQ(back.m_nOperand1TagId, 0x0102u);
        EXPECT_EQ(back.m_nOperand2TagId, 0x0304u);
        EXPECT_EQ(back.m_nOperand2Kind, c.operand2Kind);
        EXPECT_EQ(back.m_nCount, 7);
        EXPECT_EQ(back.m_nRow, 4);
        EXPECT_EQ(back.m_nColumn, 3);
        // Drops the last byte but fixes the length byte to match, so the refusal comes from a
        // record shorter than the kind requires and not from a length mismatch.
        Bytes cut = code;
        cut.pop_back();
        cut[0] = static_cast<uint8_t>(cut.size());
        EXPECT_EQ(CreateElementForPlcRecord(cut, 0), nullptr);

        // The stored form is little-endian: type, display format, operand ids 0x0102 and 0x0304,
        // then count 7 from offset 23. The PLC record writes the same values big-endian.
        element.m_nDisplayFormat = 3;
        Bytes bytes = Write(element);
        EXPECT_EQ(bytes[0], 31);
        EXPECT_EQ(bytes[2], c.kind);
        EXPECT_EQ(Bytes(bytes.begin() + 23, bytes.end()),
                  (Bytes{static_cast<uint8_t>(c.dataType), 3, 0x02, 0x01, 0x04, 0x03, 0x07, 0x00}));
        // Two copies are read back to back, and the second is checked, which proves the reader
        // used exactly the length of the first.
        const Bytes one = bytes;
        bytes.insert(bytes.end(), one.begin(), one.end());
        const auto row = ReadRow(bytes);
        ASSERT_EQ(row.size(), 2u);
        const auto& read = dynamic_cast<const CLadDrawStringBlock&>(*row[1]);
        EXPECT_EQ(read.m_nKind, c.kind);
        EXPECT_EQ(read.m_nDataType, c.dataType);
        EXPECT_EQ(read.m_nDisplayFormat, 3);
        EXPECT_EQ(read.m_nOperand1TagId, 0x0102u);
        EXPECT_EQ(read.m_nOperand2TagId, 0x0304u);
        EXPECT_EQ(read.m_nOperand1Kind, c.operand1Kind);
        EXPECT_EQ(read.m_nCount, 7);
        bool refused = false;
        // A record cut by one byte yields no elements and sets the refusal flag.
        EXPECT_TRUE(ReadRow(Bytes(one.begin(), one.end() - 1), &refused).empty());
        EXPECT_TRUE(refused);
    }
}

TEST_F(StringBlockTest, MoveBlockTypeByteAndTheWideTagIds)
{
    // Kind 28 is the move block, the only kind that writes a type byte.
    auto element = MakePlaced<CLadDrawStringBlock>(28, 1, 1);
    element->m_nDataType = UNSIGNED_INT_32;
    element->m_nDisplayFormat = 3;
    element->m_nOperand1TagId = 0x12345;  // only the low 16 bits are kept
    LadderCode code;
    element->EncodeForPlc(code);
    // The type byte 0x12 decodes back to both UNSIGNED_INT_32 and display format 3.
    EXPECT_EQ(code[3], 0x12);
    EXPECT_EQ(code[18], 0x23);
    EXPECT_EQ(code[19], 0x45);
    // The decode result is dereferenced without a null check, so a refusal here would crash the
    // test rather than fail it.
    const auto& back = dynamic_cast<const CLadDrawStringBlock&>(*CreateElementForPlcRecord(code, 0));
    EXPECT_EQ(back.m_nDataType, UNSIGNED_INT_32);
    EXPECT_EQ(back.m_nDisplayFormat, 3);
    EXPECT_EQ(back.m_nOperand1TagId, 0x2345u);
    const Bytes stored = Write(*element);
    // The stored form also keeps 0x2345, low byte first.
    EXPECT_EQ(stored[25], 0x45);
    EXPECT_EQ(stored[26], 0x23);

    // An uploaded compare takes its kind from the sub-code, whatever the address bytes hold.
    const Bytes uploaded{20, 29, 0, 1, 9, 5, 0, 2, 8, 5, 0, 3, 0x00, 0x04, 1, 2, 0x00, 0x11, 0x00, 0x12};
    const auto compare = CreateElementForPlcRecord(uploaded, 0);
    ASSERT_NE(compare, nullptr);
    EXPECT_EQ(compare->m_nKind, 37);
    EXPECT_EQ(dynamic_cast<const CLadDrawStringBlock&>(*compare).m_nDataType, ASCII_STRING);
    Bytes unknown = uploaded;
    // Sub-code 3 matches no kind, so the record is refused.
    unknown[3] = 3;
    EXPECT_EQ(CreateElementForPlcRecord(unknown, 0), nullptr);
}

// The resolver replaces tag ids with the tag's character count, area and address. For a string
// move, bytes 4 to 7 become length 16, area 5, length 8, area 5, and the addresses follow. The
// move block has no length bytes, so its bytes 4 and 5 stay zero.
TEST_F(StringBlockTest, ResolutionFillsLengthsAndAddresses)
{
    CTagList* first = AddTag(0x11, "NAME", "R10", TAG_IO_PLC1, ASCII_STRING);
    SetAddress(*first, 5, 0x0009);
    first->m_nCharCount = 16;
    CTagList* second = AddTag(0x12, "COPY", "R30", TAG_IO_PLC1, ASCII_STRING);
    SetAddress(*second, 5, 0x001D);
    second->m_nCharCount = 8;
    auto element = MakePlaced<CLadDrawStringBlock>(36, 1, 2);
    element->m_nOperand1TagId = 0x11;
    element->m_nOperand2TagId = 0x12;
    LadderCode code;
    element->EncodeForPlc(code);
    EXPECT_EQ(ResolveCode(code), (Bytes{20, 29, 0, 0, 16, 5, 8, 5, 0x00, 0x09, 0x00, 0x1D, 0x00, 0x01, 1, 2, 0x00,
                                        0x11, 0x00, 0x12}));
    auto block = MakePlaced<CLadDrawStringBlock>(28, 1, 2);
    block->m_nOperand1TagId = 0x11;
    block->m_nOperand2TagId = 0x12;
    code.clear();
    block->EncodeForPlc(code);
    EXPECT_EQ(ResolveCode(code), (Bytes{24, 30, 1, 0x01, 0, 0, 0x00, 0x09, 0, 5, 0, 5, 0x00, 0x1D, 0x00, 0x01, 1, 2,
                                        0x00, 0x11, 0x00, 0x12, 0x00, 0x00}));
}

TEST_F(StringBlockTest, VerificationMenuAndCombos)
{
    AddTag(1, "A", "R1");
    // An empty address still counts as a defined tag, so B gets a menu item below.
    AddTag(2, "B", "");  // internal
    auto element = MakePlaced<CLadDrawStringBlock>(38, 1, 2);
    int counter = 1;
    CCompileErrorList errors;
    // Both operand ids are still 0, so each gives an error, numbered from the counter's starting
    // value of 1.
    EXPECT_FALSE(element->Verify(counter, errors));
    EXPECT_EQ(Messages(errors),
              (std::vector<std::string>{
                  "Rung 1: Error 1 : Tag \"Source\" is not defined in element \"String Length\" " + kStringAt,
                  "Rung 1: Error 2 : Tag \"Result\" is not defined in element \"String Length\" " + kStringAt}));
    // The tooltip is empty while no operand is defined.
    EXPECT_EQ(element->GetTooltipText(), "");
    EXPECT_EQ(element->GetDebugText(), "String Length: row= 1, col=B");
    element->m_nOperand1TagId = 1;
    element->m_nOperand2TagId = 2;
    // Once tags are set, the debug text is just the first operand's tag name.
    EXPECT_EQ(element->GetDebugText(), "A");
    CLadderMenu menu;
    EXPECT_TRUE(element->AppendTagMenuItems(&menu));
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[0].commandId, 454u);
    EXPECT_EQ(menu[1].commandId, 455u);
    EXPECT_EQ(menu[1].text, "B...");

    CLadderComboContent operands, types;
    element->FillOperandCombo(operands);
    element->FillTagTypeCombo(types);
    EXPECT_EQ(operands.items, (std::vector<std::string>{"Source", "Destination"}));
    EXPECT_EQ(types.items, (std::vector<std::string>{"Dynamic Text", "Text Entry"}));
    // The tag type for a combo index differs between the string kinds and the move block.
    EXPECT_EQ(element->GetTagTypeForIndex(0), 24);
    EXPECT_EQ(element->GetTagTypeForIndex(1), 34);
    auto block = MakePlaced<CLadDrawStringBlock>(28, 1, 2);
    CLadderComboContent blockOperands;
    block->FillOperandCombo(blockOperands);
    EXPECT_EQ(blockOperands.items, (std::vector<std::string>{"Operator", "Result"}));
    EXPECT_EQ(block->GetTagTypeForIndex(0), 16);
    EXPECT_EQ(block->GetTagTypeForIndex(1), 20);
}

}  // namespace
