/*
 * Tests the move-family ladder boxes: CLadDrawNotAbsMove, which serves the NOT (9), absolute (26),
 * Move Data (27) and Block Fill (29) kinds, plus CLadDrawMoveBitElement and
 * CLadDrawMoveConstantData. Each box is built from its kind, encoded to a PLC record and decoded
 * back with CreateElementForPlcRecord, resolved against tag addresses, written and reread as a
 * stored record, verified, and asked for tooltips, menus and drawing. Most tests place a box with
 * the fixture's MakePlaced(kind, row, column) and register tags with AddTag and SetAddress;
 * Verify, tooltips and ResolveCode read those tags within the same test. The last test compiles a
 * whole rung of these boxes and checks what reads back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "ElementsTestFixture.h"
#include "ladder/elements/ConversionElements.h"
#include "ladder/elements/ElementFactory.h"
#include "ladder/elements/MoveElements.h"
#include "ladder/elements/StringBlock.h"
#include "BoxRungRoundTrip.h"
#include "ladder/model/DrawObjLad.h"
#include "platform/gfx/Canvas.h"
#include "tags/DataTypes.h"

namespace {

// Adds nothing to ElementsTest; it only groups these tests under one name while reusing the
// fixture's tag table and record helpers.
class MoveElementsTest : public ElementsTest {};

// Location suffix of the "not defined" messages for a box placed with MakePlaced(kind, 1, 2):
// column 2 is printed as "B".
const std::string kMoveAt = "present at row: 1 and column: \"B\"!";

// ---- NOT, Absolute, Move Data, Block Fill ---------------------------------------------

TEST_F(MoveElementsTest, EachKindStartsWithItsTypeAndOperandKinds)
{
    // One row per kind that CreateLadderElement maps to CLadDrawNotAbsMove, with the data type and
    // operand kinds that kind must start with.
    struct Case {
        int32_t kind;
        int32_t dataType;
        int sourceKind, resultKind;
    };
    const Case cases[] = {
        {9, UNSIGNED_INT_16, 99, 100},
        {26, SIGNED_INT_16, 92, 93},
        {27, UNSIGNED_INT_16, 90, 91},
        {29, UNSIGNED_INT_16, 90, 91},
    };
    // SCOPED_TRACE prints the kind with any failure, because the four cases otherwise fail with
    // identical text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const auto created = CreateLadderElement(c.kind);
        ASSERT_NE(created, nullptr);
        // A reference dynamic_cast throws if the factory built some other class, so a wrong
        // mapping fails the test here.
        const auto& element = dynamic_cast<const CLadDrawNotAbsMove&>(*created);
        EXPECT_EQ(element.m_nDataType, c.dataType);
        EXPECT_EQ(element.m_nSourceOperandKind, c.sourceKind);
        EXPECT_EQ(element.m_nResultOperandKind, c.resultKind);
        EXPECT_EQ(element.m_nCount, 1);
        EXPECT_TRUE(element.m_source.IsTag());
        // All four kinds share one 160 by 80 box size and start with a tag source and a count of
        // 1.
        EXPECT_EQ(element.GetSize(), (plat::Size{160, 80}));
        // The copy must keep the per-kind operand kind rather than fall back to a class default.
        const auto copy = element.CopyTo();
        EXPECT_EQ(dynamic_cast<const CLadDrawNotAbsMove&>(*copy).m_nSourceOperandKind, c.sourceKind);
    }
}

// One encode-and-decode scenario: the element's fields and the exact PLC record they must produce.
struct NotAbsMoveImageCase {
    const char* name;
    int32_t kind;
    int32_t dataType, displayFormat;
    CValueOperand source;
    uint32_t result;
    int32_t count;
    Bytes record;
};

// The first byte of each record equals its length. The NOT and absolute records are 20 bytes and
// carry no count, while Move Data and Block Fill take 24 and include theirs (10 and 4 here). A
// constant's low-first ValueImage {0x34, 0x12} is sent high byte first as 0x12, 0x34.
const NotAbsMoveImageCase kNotAbsMoveImages[] = {
    {"block fill of a constant", 29, UNSIGNED_INT_16, 0, ConstantOperand({0x34, 0x12, 0, 0}), 7, 10,
     {24, 30, 2, 0x01, 0x00, 0x00, 0x12, 0x34, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0A, 2, 3, 0x00, 0x00,
      0x00, 0x07, 0x00, 0x00}},
    {"not of a tag sends no count", 9, UNSIGNED_INT_16, 0, TagOperand(5), 6, 9,
     {20, 23, 1, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 2, 3, 0x00, 0x05, 0x00, 0x06}},
    {"absolute of a negative constant", 26, SIGNED_INT_16, 1, ConstantOperand({0xFF, 0xFF, 0, 0}), 6, 1,
     {20, 32, 1, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 2, 3, 0x00, 0x00, 0x00, 0x06}},
    {"move data of a hex U32 tag", 27, UNSIGNED_INT_32, 3, TagOperand(0x1234), 0x0506, 4,
     {24, 30, 0, 0x12, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 2, 3, 0x12, 0x34,
      0x05, 0x06, 0x00, 0x00}},
};

TEST_F(MoveElementsTest, NotAbsMoveImagesAndDecoding)
{
    // For each case: encode, compare bytes, decode with a row offset, compare fields, then check
    // that a shortened record is refused.
    for (const NotAbsMoveImageCase& c : kNotAbsMoveImages) {
        SCOPED_TRACE(c.name);
        auto element = MakePlaced<CLadDrawNotAbsMove>(c.kind, 2, 3);
        element->m_nDataType = c.dataType;
        element->m_nDisplayFormat = c.displayFormat;
        element->m_source = c.source;
        element->m_nResultTagId = c.result;
        element->m_nCount = c.count;
        LadderCode code;
        element->EncodeForPlc(code);
        EXPECT_EQ(code, c.record);
        // Encoding for the PLC must not leave text in the global pseudo-code listing.
        EXPECT_TRUE(g_strPseudoCodeListing.empty());

        // The second argument is added to the row stored in the record, so the box placed on row 2
        // decodes on row 6 while its column stays 3.
        const auto decoded = CreateElementForPlcRecord(code, 4);
        ASSERT_NE(decoded, nullptr);
        const auto& back = dynamic_cast<const CLadDrawNotAbsMove&>(*decoded);
        EXPECT_EQ(back.m_nKind, c.kind);
        EXPECT_EQ(back.m_nDataType, c.dataType);
        EXPECT_EQ(back.m_nDisplayFormat, c.displayFormat);
        EXPECT_EQ(back.m_source.source, c.source.source);
        // A constant source decodes with the tag ID TagIdIfTag reports, and a tag source decodes
        // with an empty constant, so only the active half of the operand survives the PLC record.
        EXPECT_EQ(back.m_source.tagId, c.source.TagIdIfTag());
        EXPECT_EQ(back.m_source.constant, c.source.IsTag() ? ValueImage{} : c.source.constant);
        EXPECT_EQ(back.m_nResultTagId, c.result);
        // Only kinds for which IsMove() is true carry a count; the NOT case sets 9 but decodes as
        // 1 because its record has no count field.
        EXPECT_EQ(back.m_nCount, back.IsMove() ? c.count : 1);
        EXPECT_EQ(back.m_nRow, 6);
        EXPECT_EQ(back.m_nColumn, 3);
        // Dropping the last byte and rewriting the length byte keeps the record self-consistent,
        // so the nullptr shows the decoder checks the size the kind needs, not only the length
        // byte.
        code.pop_back();
        code[0] = static_cast<uint8_t>(code.size());
        EXPECT_EQ(CreateElementForPlcRecord(code, 0), nullptr);
    }
}

// Tag 0x11 is given area 5 and offset 0x0009, and tag 0x12 area 6 and offset 0x0013; ResolveCode
// must write those into the address slots that encode left as zeros.
TEST_F(MoveElementsTest, MoveDataResolvesWhereTheRecordHoldsItsTags)
{
    SetAddress(*AddTag(0x11, "SRC", "R10"), 5, 0x0009);
    SetAddress(*AddTag(0x12, "DST", "R20"), 6, 0x0013);
    auto element = MakePlaced<CLadDrawNotAbsMove>(27, 1, 2);
    element->m_source = TagOperand(0x11);
    element->m_nResultTagId = 0x12;
    LadderCode code;
    element->EncodeForPlc(code);
    // The tag IDs 0x11 and 0x12 stay in the record after resolution, next to the filled-in
    // addresses.
    EXPECT_EQ(ResolveCode(code), (Bytes{24, 30, 0, 0x01, 0x00, 0x00, 0x00, 0x09, 0x00, 0x05, 0x00, 0x06, 0x00, 0x13,
                                        0x00, 0x01, 1, 2, 0x00, 0x11, 0x00, 0x12, 0x00, 0x00}));
    // Switching the same element to the NOT kind drops the count bytes: the record shrinks from 24
    // to 20 while the resolved addresses stay the same.
    element->m_nKind = 9;
    // Cleared so the second record is compared on its own.
    code.clear();
    element->EncodeForPlc(code);
    EXPECT_EQ(ResolveCode(code), (Bytes{20, 23, 1, 0x01, 0x00, 0x00, 0x00, 0x09, 0x00, 0x05, 0x00, 0x06, 0x00, 0x13,
                                        1, 2, 0x00, 0x11, 0x00, 0x12}));
}

// Checks the stored file record of NOT and absolute boxes, whose width depends on the data type.
TEST_F(MoveElementsTest, NotAbsMoveStoredRecord)
{
    struct Case {
        int32_t kind, dataType;
        Bytes part;
    };
    // In each expected part, tag 0x0102 is written as 0x02, 0x01 and the count 12 as 0x0C, 0x00,
    // so this record puts the low byte first, unlike the PLC record. The constant takes 2 bytes
    // for SIGNED_INT_16 but 4 for FLOATING_PT_32.
    const Case cases[] = {
        {26, SIGNED_INT_16, {SIGNED_INT_16, 1, 0, 0x02, 0x01, 0xFB, 0xFF, 0x04, 0x03, 0x0C, 0x00}},
        {9, FLOATING_PT_32, {FLOATING_PT_32, 1, 0, 0x02, 0x01, 0xFB, 0xFF, 0x00, 0x00, 0x04, 0x03, 0x0C, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto element = MakePlaced<CLadDrawNotAbsMove>(c.kind, 2, 5);
        element->m_nDataType = c.dataType;
        element->m_nDisplayFormat = 1;
        // Source 0 is a constant, yet the tag ID and the constant are both stored and must both
        // come back, as the whole-operand comparison below requires.
        element->m_source = {0, 0x0102, {0xFB, 0xFF, 0, 0}};
        element->m_nResultTagId = 0x0304;
        element->m_nCount = 12;  // kept although these two kinds never send it
        Bytes bytes = Write(*element);
        // The first byte stays 36 for both the 34-byte and the 36-byte record, so it is not the
        // record length here.
        EXPECT_EQ(bytes[0], 36);
        EXPECT_EQ(Bytes(bytes.begin() + 23, bytes.end()), c.part);
        // Two copies are read as one row, and the second element is checked, proving the reader
        // consumed exactly the first record's bytes.
        const Bytes one = bytes;
        bytes.insert(bytes.end(), one.begin(), one.end());
        const auto row = ReadRow(bytes);
        ASSERT_EQ(row.size(), 2u);
        const auto& back = dynamic_cast<const CLadDrawNotAbsMove&>(*row[1]);
        EXPECT_EQ(back.m_nKind, c.kind);
        EXPECT_EQ(back.m_nDataType, c.dataType);
        EXPECT_EQ(back.m_nDisplayFormat, 1);
        EXPECT_EQ(back.m_source, element->m_source);
        EXPECT_EQ(back.m_nResultTagId, 0x0304u);
        EXPECT_EQ(back.m_nCount, 12);
        bool refused = false;
        // A record one byte short yields no elements and sets the refused flag, instead of
        // returning a partial element.
        EXPECT_TRUE(ReadRow(Bytes(one.begin(), one.end() - 1), &refused).empty());
        EXPECT_TRUE(refused);
    }
}

// Verify numbers its errors from the counter passed in, so starting at 3 gives "Error 3" and
// "Error 4". It returns true only when it adds no message.
TEST_F(MoveElementsTest, NotAbsMoveVerificationTagsAndTooltip)
{
    AddTag(1, "A", "R1");
    AddTag(2, "B", "R2");
    struct Case {
        const char* name;
        CValueOperand source;
        uint32_t result;
        std::vector<std::string> messages;
    };
    // A constant source needs no tag, so only the missing result is reported; a source tag ID of 0
    // counts as not chosen.
    const Case cases[] = {
        {"constant source, no result", ConstantOperand({}), 0,
         {"Rung 1: Error 3 : Tag \"Result\" is not defined in element \"Move Data\" " + kMoveAt}},
        {"nothing chosen", TagOperand(0), 0,
         {"Rung 1: Error 3 : Tag \"Source\" is not defined in element \"Move Data\" " + kMoveAt,
          "Rung 1: Error 4 : Tag \"Result\" is not defined in element \"Move Data\" " + kMoveAt}},
        {"complete", TagOperand(1), 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto element = MakePlaced<CLadDrawNotAbsMove>(27, 1, 2);
        element->m_source = c.source;
        element->m_nResultTagId = c.result;
        int counter = 3;
        CCompileErrorList errors;
        EXPECT_EQ(element->Verify(counter, errors), c.messages.empty());
        EXPECT_EQ(Messages(errors), c.messages);
    }

    // Block Fill with a constant source whose tag ID is still 1.
    auto element = MakePlaced<CLadDrawNotAbsMove>(29, 1, 2);
    element->m_source = {0, 1, {}};  // a constant keeps its old tag ID
    element->m_nResultTagId = 2;
    // The tooltip leaves out the source line for a constant even though tag ID 1 is kept.
    EXPECT_EQ(element->GetTooltipText(), "Block Fill\nDest Tag: B");
    CLadderMenu menu;
    // Only one tag menu item is added while the source is a constant, and its command ID is 455.
    EXPECT_TRUE(element->AppendTagMenuItems(&menu));
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].commandId, 455u);
    // The debug text still names tag A from the kept tag ID.
    EXPECT_EQ(element->GetDebugText(), "A");
    element->m_source = TagOperand(1);
    // Once the source is a tag, the tooltip gains a source line and both tags are listed as
    // references.
    EXPECT_EQ(element->GetTooltipText(), "Block Fill\nSrc Tag: A\nDest Tag: B");
    CTagUsageList usages;
    element->ListTagReferences(usages, "Main");
    EXPECT_EQ(usages.size(), 2u);
}

// ---- move bit -------------------------------------------------------------------------

TEST_F(MoveElementsTest, MoveBitImagesFollowTheDirection)
{
    // Default move bit record: second byte 56, 16 bits starting at bit 0.
    auto element = MakePlaced<CLadDrawMoveBitElement>(kMoveBitKind, 2, 3);
    element->m_nSourceTagId = 0x21;
    element->m_nDestinationTagId = 0x22;
    LadderCode code;
    element->EncodeForPlc(code);
    EXPECT_EQ(code, (Bytes{16, 56, 0, 0, 0, 0, 0, 0, 16, 0, 2, 3, 0x00, 0x21, 0x00, 0x22}));

    // Setting the direction changes the second byte from 56 to 55, and the bit count and start bit
    // replace the defaults.
    element->m_bDirection = 1;
    element->m_nNumberOfBits = 4;
    element->m_nStartBit = 12;
    code.clear();
    element->EncodeForPlc(code);
    EXPECT_EQ(code, (Bytes{16, 55, 0, 0, 0, 0, 0, 0, 4, 12, 2, 3, 0x00, 0x21, 0x00, 0x22}));
    const auto decoded = CreateElementForPlcRecord(code, 1);
    ASSERT_NE(decoded, nullptr);
    const auto& back = dynamic_cast<const CLadDrawMoveBitElement&>(*decoded);
    // The 55 form decodes as discretes-to-register with operand kinds 5 and 110. The 56 form gives
    // 111 and 114, so the operand kinds follow the direction byte alone.
    EXPECT_TRUE(back.IsDiscretesToRegister());
    EXPECT_EQ(back.SourceOperandKind(), 5);
    EXPECT_EQ(back.DestinationOperandKind(), 110);
    EXPECT_EQ(back.m_nNumberOfBits, 4);
    EXPECT_EQ(back.m_nStartBit, 12);
    EXPECT_EQ(back.m_nSourceTagId, 0x21u);
    EXPECT_EQ(back.m_nDestinationTagId, 0x22u);
    EXPECT_EQ(back.m_nRow, 3);
    EXPECT_EQ(back.m_nColumn, 3);
    // Patching only the second byte back to 56 flips the decoded direction.
    code[1] = 56;
    const auto& cleared = dynamic_cast<const CLadDrawMoveBitElement&>(*CreateElementForPlcRecord(code, 0));
    EXPECT_FALSE(cleared.IsDiscretesToRegister());
    EXPECT_EQ(cleared.SourceOperandKind(), 111);
    EXPECT_EQ(cleared.DestinationOperandKind(), 114);
    // One byte short, with the length byte set to match, is refused, like the NOT record.
    code.pop_back();
    code[0] = 15;
    EXPECT_EQ(CreateElementForPlcRecord(code, 0), nullptr);
}

// Tag 1 is a discrete and tag 2 a 16-bit register; the cases use them on either side, and also use
// a missing ID (50, 51) or no ID (0).
TEST_F(MoveElementsTest, MoveBitKeepsItsDirectionAcrossAReload)
{
    AddTag(1, "BITS", "X1", TAG_IO_PLC1, DISCRETE);
    AddTag(2, "WORD", "R1", TAG_IO_PLC1, UNSIGNED_INT_16);
    struct Case {
        const char* name;
        uint32_t source, destination;
        uint8_t direction;
    };
    const Case cases[] = {
        {"discretes into a register", 1, 2, 1},
        {"a register onto discretes", 2, 1, 0},
        {"source deleted, register destination", 50, 2, 1},
        {"source deleted, discrete destination", 50, 1, 0},
        {"no source chosen, register destination", 0, 2, 1},
        {"neither tag exists", 50, 51, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto element = MakePlaced<CLadDrawMoveBitElement>(kMoveBitKind, 1, 2);
        element->m_nNumberOfBits = 8;
        element->m_nStartBit = 3;
        element->m_nSourceTagId = c.source;
        element->m_nDestinationTagId = c.destination;
        element->m_bDirection = c.direction;
        // The stored move bit record is 23 + 6 bytes: bit count, start bit, and the two tag IDs
        // low byte first. There is no separate direction byte in that part.
        const Bytes bytes = Write(*element);
        ASSERT_EQ(bytes.size(), 29u);
        EXPECT_EQ(bytes[0], 29);
        EXPECT_EQ(Bytes(bytes.begin() + 23, bytes.end()),
                  (Bytes{8, 3, static_cast<uint8_t>(c.source), 0, static_cast<uint8_t>(c.destination), 0}));
        const auto row = ReadRow(bytes);
        ASSERT_EQ(row.size(), 1u);
        const auto& back = dynamic_cast<const CLadDrawMoveBitElement&>(*row[0]);
        // Every case, including those with deleted or unset tags, must come back with the
        // direction it was written with.
        EXPECT_EQ(back.m_bDirection, c.direction);
        EXPECT_EQ(back.m_nNumberOfBits, 8);
        EXPECT_EQ(back.m_nStartBit, 3);
        EXPECT_EQ(back.m_nSourceTagId, c.source);
        EXPECT_EQ(back.m_nDestinationTagId, c.destination);
        LadderCode code;
        row[0]->EncodeForPlc(code);
        // Encoding the reloaded box must choose the record form from that direction: 55 when it is
        // set, 56 otherwise.
        EXPECT_EQ(code[1], c.direction != 0 ? 55 : 56);
    }
}

TEST_F(MoveElementsTest, MoveBitRefusesADiscreteThatIsABitOfARegister)
{
    // FLAG is a discrete at bit 3 inside a register (area 5), and COIL is a discrete whose bit
    // field is 0xFF, which the "whole discrete" case accepts.
    SetAddress(*AddTag(1, "FLAG", "R5.3", TAG_IO_PLC1, DISCRETE), 5, 0x0004, 3);
    SetAddress(*AddTag(2, "WORD", "R1", TAG_IO_PLC1, UNSIGNED_INT_16), 5, 0x0000);
    SetAddress(*AddTag(3, "COIL", "S1", TAG_IO_PLC1, DISCRETE), 2, 0x0000, 0xFF);
    struct Case {
        const char* name;
        uint8_t direction;
        uint32_t source, destination;
        std::vector<std::string> messages;
    };
    const std::string wrapped = "Rung 1: Error 5 : In element Move Bit present at row: 1 and column: B.  Tag \"FLAG\" "
                                "can not be used.\nAddress should not be Bit within Register";
    // The check follows the direction: FLAG is refused as the source when moving discretes into a
    // register, and as the destination when moving a register onto discretes.
    const Case cases[] = {
        {"register bit as the discrete source", 1, 1, 2, {wrapped}},
        {"register bit as the discrete destination", 0, 2, 1, {wrapped}},
        {"a whole discrete", 1, 3, 2, {}},
        {"missing destination and a register bit",
         1,
         1,
         0,
         {"Rung 1: Error 5 : Tag \"Result\" is not defined in element \"Move Bit\" " + kMoveAt,
          "Rung 1: Error 6 : In element Move Bit present at row: 1 and column: B.  Tag \"FLAG\" can not be used."
          "\nAddress should not be Bit within Register"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto element = MakePlaced<CLadDrawMoveBitElement>(kMoveBitKind, 1, 2);
        element->m_bDirection = c.direction;
        element->m_nSourceTagId = c.source;
        element->m_nDestinationTagId = c.destination;
        int counter = 5;
        CCompileErrorList errors;
        EXPECT_EQ(element->Verify(counter, errors), c.messages.empty());
        EXPECT_EQ(Messages(errors), c.messages);
        // The counter is advanced once per message, so the next element's errors keep counting on.
        EXPECT_EQ(counter, 5 + static_cast<int>(c.messages.size()));
    }
    auto element = MakePlaced<CLadDrawMoveBitElement>(kMoveBitKind, 1, 2);
    element->m_nSourceTagId = 2;
    element->m_nDestinationTagId = 3;
    EXPECT_EQ(element->GetTooltipText(), "Move Bit\nSrc Tag: WORD\nDest Tag: COIL");
    CLadderComboContent combo;
    element->FillOperandCombo(combo);
    // The operand combo offers only Source and Destination, in that order.
    EXPECT_EQ(combo.items, (std::vector<std::string>{"Source", "Destination"}));
}

// ---- move table of constants ----------------------------------------------------------

TEST_F(MoveElementsTest, ConstantTableImages)
{
    struct Case {
        const char* name;
        int32_t dataType;
        std::vector<ValueImage> constants;
        Bytes record;
    };
    // Values are sent high byte first after a count field. The record is 16 bytes when empty, 20
    // for one 16-bit or one 32-bit value, and 24 for three words. Its first byte is again the
    // length.
    const Case cases[] = {
        {"three words",
         UNSIGNED_INT_16,
         {{1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}},
         {24, 31, 1, 0x01, 0, 0, 0, 0, 0, 0, 0x00, 0x03, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 1, 1, 0x00, 0x00, 0x00,
          0x09}},
        {"empty table", UNSIGNED_INT_16, {}, {16, 31, 1, 0x01, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 1, 1, 0x00, 0x09}},
        {"one float",
         FLOATING_PT_32,
         {{0x00, 0x00, 0x80, 0x3F}},
         {20, 31, 1, 0x05, 0, 0, 0, 0, 0, 0, 0x00, 0x01, 0x3F, 0x80, 0x00, 0x00, 1, 1, 0x00, 0x09}},
        {"negative word without sign extension",
         SIGNED_INT_16,
         {{0xFF, 0xFF, 0, 0}},
         {20, 31, 1, 0x03, 0, 0, 0, 0, 0, 0, 0x00, 0x01, 0xFF, 0xFF, 1, 1, 0x00, 0x00, 0x00, 0x09}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The destination tag ID 9 is sent as the last pair of bytes in each record.
        auto element = MakePlaced<CLadDrawMoveConstantData>(kMoveConstantDataKind, 1, 1);
        element->m_nDataType = c.dataType;
        element->m_constants = c.constants;
        element->m_nDestinationTagId = 9;
        LadderCode code;
        element->EncodeForPlc(code);
        EXPECT_EQ(code, c.record);
        // Decoding with row offset 2 moves the box from row 1 to row 3.
        const auto decoded = CreateElementForPlcRecord(code, 2);
        ASSERT_NE(decoded, nullptr);
        const auto& back = dynamic_cast<const CLadDrawMoveConstantData&>(*decoded);
        EXPECT_EQ(back.m_nDataType, c.dataType);
        EXPECT_EQ(back.m_constants, c.constants);
        EXPECT_EQ(back.m_nDestinationTagId, 9u);
        EXPECT_EQ(back.m_nRow, 3);
        EXPECT_EQ(back.m_nColumn, 1);
    }
    // A count the record cannot hold is refused.
    const Bytes tooMany{16, 31, 1, 0x01, 0, 0, 0, 0, 0, 0, 0x00, 0x02, 0x00, 0x01, 1, 1};
    EXPECT_EQ(CreateElementForPlcRecord(tooMany, 0), nullptr);
}

TEST_F(MoveElementsTest, ConstantTableBeyondTheLimitIsAVerifyErrorNotAWrappedLength)
{
    // The destination gets an address so that ResolveCode below has something to fill.
    SetAddress(*AddTag(9, "TABLE", "R100"), 5, 0x0063);
    struct Case {
        int32_t dataType;
        size_t count;
        bool refused;
        size_t sentLength;
    };
    // The limits are 100 values for 16-bit types and 50 for 32-bit types. Over the limit, Verify
    // refuses, but the encoded record still stops at 216 bytes (16 plus 200 bytes of values), so
    // its one-byte length never overflows.
    const Case cases[] = {
        {UNSIGNED_INT_16, 100, false, 216},
        {UNSIGNED_INT_16, 101, true, 216},
        {UNSIGNED_INT_32, 50, false, 216},
        {FLOATING_PT_32, 51, true, 216},
        {UNSIGNED_INT_32, 200, true, 216},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        auto element = MakePlaced<CLadDrawMoveConstantData>(kMoveConstantDataKind, 1, 2);
        element->m_nDataType = c.dataType;
        element->m_constants.assign(c.count, ValueImage{7, 0, 0, 0});
        element->m_nDestinationTagId = 9;
        int counter = 1;
        CCompileErrorList errors;
        // Verify returns false only for the over-limit cases, and then adds exactly one error
        // giving the limit for the data type.
        EXPECT_EQ(element->Verify(counter, errors), !c.refused);
        if (c.refused) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0]->m_strMessage,
                      std::string("Rung 1: Error 1 : In element Move Table of Constants present at row: 1 and "
                                  "column: B.  Number of values exceeds maximum allowed ") +
                          (c.dataType == UNSIGNED_INT_16 ? "100" : "50") + " values");
        }
        LadderCode code;
        element->EncodeForPlc(code);
        ASSERT_EQ(code.size(), c.sentLength);
        EXPECT_EQ(code[0], c.sentLength);
        // Even an over-limit record still resolves to a non-empty result.
        EXPECT_FALSE(ResolveCode(code).empty());
    }
}

TEST_F(MoveElementsTest, HundredConstantsRoundTripThroughTheStoredRecord)
{
    auto element = MakePlaced<CLadDrawMoveConstantData>(kMoveConstantDataKind, 3, 4);
    element->m_nDisplayFormat = 3;
    element->m_nDestinationTagId = 0x0207;
    for (uint16_t i = 0; i < 100; ++i)
        element->m_constants.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(0xA0 + i / 10), 0, 0});
    Bytes bytes = Write(*element);
    // 206 bytes = data type, display format, destination 0x0207 low first, count 100 low first,
    // then 100 values of 2 bytes each. The last value is i = 99, giving 99 and 0xA9.
    ASSERT_EQ(bytes.size(), 23u + 206u);
    EXPECT_EQ(bytes[0], 36);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(Bytes(bytes.begin() + 23, bytes.begin() + 31), (Bytes{UNSIGNED_INT_16, 3, 0x07, 0x02, 100, 0, 0, 0xA0}));
    EXPECT_EQ(Bytes(bytes.end() - 2, bytes.end()), (Bytes{99, 0xA9}));
    const Bytes one = bytes;
    bytes.insert(bytes.end(), one.begin(), one.end());
    // As with the NOT record, the second element of a doubled row proves the exact length was
    // consumed, and one byte short is refused.
    const auto row = ReadRow(bytes);
    ASSERT_EQ(row.size(), 2u);
    const auto& back = dynamic_cast<const CLadDrawMoveConstantData&>(*row[1]);
    EXPECT_EQ(back.m_nDataType, UNSIGNED_INT_16);
    EXPECT_EQ(back.m_nDisplayFormat, 3);
    EXPECT_EQ(back.m_nDestinationTagId, 0x0207u);
    EXPECT_EQ(back.m_constants, element->m_constants);
    bool refused = false;
    EXPECT_TRUE(ReadRow(Bytes(one.begin(), one.end() - 1), &refused).empty());
    EXPECT_TRUE(refused);

    // A copy owns its own table.
    auto copy = back.CopyTo();
    auto& copied = dynamic_cast<CLadDrawMoveConstantData&>(*copy);
    copied.m_constants[5] = {0xEE, 0xEE, 0, 0};
    EXPECT_EQ(back.m_constants[5], element->m_constants[5]);
}

TEST_F(MoveElementsTest, ConstantTableTagsAndTooltip)
{
    AddTag(9, "TABLE", "R100");
    auto element = MakePlaced<CLadDrawMoveConstantData>(kMoveConstantDataKind, 1, 2);
    // With no destination chosen, the tooltip is empty and Verify reports the Destination tag.
    EXPECT_EQ(element->GetTooltipText(), "");
    int counter = 1;
    CCompileErrorList errors;
    EXPECT_FALSE(element->Verify(counter, errors));
    EXPECT_EQ(Messages(errors),
              (std::vector<std::string>{"Rung 1: Error 1 : Tag \"Destination\" is not defined in element \"Move Table "
                                        "of Constants\" " + kMoveAt}));
    element->m_nDestinationTagId = 9;
    EXPECT_EQ(element->GetTooltipText(), "Move Table of Constants\nDest Tag: TABLE");
    CLadderMenu menu;
    EXPECT_TRUE(element->AppendTagMenuItems(&menu));
    // This box's tag menu command is 454, one below the Block Fill source item's 455.
    EXPECT_EQ(menu[0].commandId, 454u);
    EXPECT_EQ(element->GetDebugText(), "TABLE");
}

TEST_F(MoveElementsTest, BoxesDrawAtTheirEdges)
{
    // The scale mapping converts the boxes' logical coordinates to canvas pixels; the boxes are on
    // rows 1, 3 and 5 so they do not overlap.
    plat::ImageCanvas canvas(480, 480);
    canvas.SetScaleMapping(840, 2000, 2, -2);
    auto move = MakePlaced<CLadDrawNotAbsMove>(27, 1, 1);
    move->m_source = ConstantOperand({5, 0, 0, 0});
    auto bits = MakePlaced<CLadDrawMoveBitElement>(kMoveBitKind, 3, 1);
    auto table = MakePlaced<CLadDrawMoveConstantData>(kMoveConstantDataKind, 5, 1);
    const plat::Color outline = LadderColour("DataBoxOutlineColor");
    // The second value is the x offset of each box's right outline: 140 for the Move Data and move
    // bit boxes, and 120 for the narrower constant table.
    const std::pair<CDrawObjLad*, int> boxes[] = {{move.get(), 140}, {bits.get(), 140}, {table.get(), 120}};
    for (const auto& [element, right] : boxes) {
        element->Draw(canvas);
        const plat::Rect& r = element->m_rect;
        EXPECT_EQ(canvas.GetPixel(r.left + 4, r.top - 20), outline);
        EXPECT_EQ(canvas.GetPixel(r.left + right + 4, r.top - 20), outline);
        // The bottom probes require the outline at left + 80 but not at left + 76, which fixes
        // where the bottom line begins.
        EXPECT_EQ(canvas.GetPixel(r.left + 80, r.bottom + 2), outline);
        EXPECT_NE(canvas.GetPixel(r.left + 76, r.bottom + 2), outline);
        // The rung line stops at the box and starts again past its right edge.
        EXPECT_NE(canvas.GetPixel(r.left + right - 4, r.top - 20), outline);
    }
    // Setting LUM_UI_SHOTS to a folder saves the canvas as a PNG there; without it, nothing is
    // written.
    if (const char* shots = std::getenv("LUM_UI_SHOTS")) {
        EXPECT_TRUE(canvas.SavePng(std::filesystem::path(shots) / "move-boxes.png"));
    }
}

// ---- through the rung compiler --------------------------------------------------------

TEST_F(MoveElementsTest, ARungOfMovesConversionsAndStringsCompilesAndReadsBack)
{
    // Each tag gets a real address because compiling the rung resolves every operand; the two
    // string tags also get a character count of 8.
    SetAddress(*AddTag(1, "RUN", "S1", TAG_IO_PLC1, DISCRETE), 2, 0x0000);
    SetAddress(*AddTag(2, "A", "R1"), 5, 0x0000);
    SetAddress(*AddTag(3, "B", "R2"), 5, 0x0001);
    SetAddress(*AddTag(4, "BITS", "S10", TAG_IO_PLC1, DISCRETE), 2, 0x0009);
    CTagList* text = AddTag(5, "TEXT", "R20", TAG_IO_PLC1, ASCII_STRING);
    SetAddress(*text, 5, 0x0013);
    text->m_nCharCount = 8;
    CTagList* copy = AddTag(6, "COPY", "R30", TAG_IO_PLC1, ASCII_STRING);
    SetAddress(*copy, 5, 0x001D);
    copy->m_nCharCount = 8;

    // Boxes are placed at columns 2, 6, 10, 14 and 18, four columns apart, so none overlaps the
    // next.
    CBoxRungRoundTrip rung;
    auto move = std::make_unique<CLadDrawNotAbsMove>(29);
    move->m_source = ConstantOperand({0x34, 0x12, 0, 0});
    move->m_nResultTagId = 2;
    move->m_nCount = 3;
    rung.Place(std::move(move), 2);
    auto bits = std::make_unique<CLadDrawMoveBitElement>();
    bits->m_bDirection = 1;
    bits->m_nNumberOfBits = 4;
    bits->m_nSourceTagId = 4;
    bits->m_nDestinationTagId = 3;
    rung.Place(std::move(bits), 6);
    auto strings = std::make_unique<CLadDrawStringBlock>(36);
    strings->m_nOperand1TagId = 5;
    strings->m_nOperand2TagId = 6;
    strings->m_nCount = 8;
    rung.Place(std::move(strings), 10);
    auto conversion = std::make_unique<CLadDrawConversion>();
    conversion->m_nSourceTagId = 2;
    conversion->m_nResultTagId = 5;
    conversion->m_nResultDataType = ASCII_STRING;
    rung.Place(std::move(conversion), 14);
    auto format = std::make_unique<CLadDrawFormatConversion>();
    format->m_nConversionCode = 2;
    format->m_nSourceTagId = 2;
    format->m_nResultTagId = 3;
    rung.Place(std::move(format), 18);

    // The compiled rung reads back as boxes in column order, all on row 1. The default move bit
    // constructor gives kind 66, the conversion box 49 and the format conversion 65.
    const std::vector<const CDrawObjLad*> boxes = rung.CompileAndReadBack();
    ASSERT_EQ(boxes.size(), 5u);
    const std::pair<int32_t, int32_t> placed[] = {{29, 2}, {66, 6}, {36, 10}, {49, 14}, {65, 18}};
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i]->m_nKind, placed[i].first) << i;
        EXPECT_EQ(boxes[i]->m_nColumn, placed[i].second) << i;
        EXPECT_EQ(boxes[i]->m_nRow, 1) << i;
    }
    const auto& fill = dynamic_cast<const CLadDrawNotAbsMove&>(*boxes[0]);
    // Block Fill's constant source and count of 3 survive compilation and read-back; only the PLC
    // record's move kinds keep the count.
    EXPECT_FALSE(fill.m_source.IsTag());
    EXPECT_EQ(fill.m_source.constant, (ValueImage{0x34, 0x12, 0, 0}));
    EXPECT_EQ(fill.m_nResultTagId, 2u);
    EXPECT_EQ(fill.m_nCount, 3);
    const auto& bitsBack = dynamic_cast<const CLadDrawMoveBitElement&>(*boxes[1]);
    // The move bit box keeps its discretes-to-register direction and 4-bit width after
    // compilation.
    EXPECT_TRUE(bitsBack.IsDiscretesToRegister());
    EXPECT_EQ(bitsBack.m_nNumberOfBits, 4);
    EXPECT_EQ(dynamic_cast<const CLadDrawStringBlock&>(*boxes[2]).m_nCount, 8);
    EXPECT_EQ(dynamic_cast<const CLadDrawConversion&>(*boxes[3]).m_nResultDataType, ASCII_STRING);
    EXPECT_EQ(dynamic_cast<const CLadDrawFormatConversion&>(*boxes[4]).m_nConversionCode, 2);
}

}  // namespace
