/*
 * Tests the two-input math/bitwise box and the advance math box through the element factory. Each
 * test builds a placed element, sets its operands and either encodes it into a PLC image or writes
 * its stored record. It then decodes or reads that back and compares field by field. Tags, address
 * resolution, row reading and record writing come from the ElementsTest fixture helpers. Encoding
 * appends to the global g_strPseudoCodeListing, so any test that checks the listing clears it
 * before each encode. One test swaps the global model services and puts the previous set back
 * before it ends.
 */
#include <gtest/gtest.h>

#include "ElementsTestFixture.h"
#include "ladder/elements/ElementFactory.h"
#include "ladder/elements/MathElements.h"
#include "ladder/model/DrawObjLad.h"
#include "ladder/model/LadderServices.h"
#include "platform/gfx/Canvas.h"
#include "tags/DataTypes.h"

namespace {

// Empty subclass that gives these tests their own suite name over the shared ElementsTest fixture.
class MathElementsTest : public ElementsTest {};

// Suffix that ends every verification message for an element placed at row 1, column 2; column 2
// is printed as the letter "B".
const std::string kMathAt = "present at row: 1 and column: \"B\"!";

// ---- two-input boxes ------------------------------------------------------------------

TEST_F(MathElementsTest, EveryKindHasItsOpcodeSubCodeAndOperandKinds)
{
    // One row per kind: the opcode and sub-code expected at image bytes 1 and 2, the operand kinds
    // the constructor must choose, and the mnemonic expected in the listing.
    struct Case {
        int32_t kind;
        uint8_t opcode, subCode;
        int inputKind, resultKind;
        const char* listing;
    };
    // Add, subtract, multiply and divide (kinds 21 to 24) use operand kinds 90/91, while modulo,
    // the logic kinds and the shift/rotate kinds use 99/100. Opcodes 20, 22 and 25 group the
    // kinds, and the sub-codes inside each group count up from 1.
    const Case cases[] = {
        {21, 20, 1, 90, 91, "MATH ADD"},          {22, 20, 2, 90, 91, "MATH SUBTRACT"},
        {23, 20, 3, 90, 91, "MATH MULTIPLY"},     {24, 20, 4, 90, 91, "MATH DIVIDE"},
        {25, 20, 5, 99, 100, "MATH MODULO"},      {6, 22, 1, 99, 100, "AND_OR_XOR AND"},
        {7, 22, 2, 99, 100, "AND_OR_XOR OR"},     {8, 22, 3, 99, 100, "AND_OR_XOR XOR"},
        {10, 25, 1, 99, 100, "BITWISE SHIFT_LEFT"}, {11, 25, 2, 99, 100, "BITWISE SHIFT_RIGHT"},
        {12, 25, 3, 99, 100, "BITWISE ROTATE_LEFT"}, {13, 25, 4, 99, 100, "BITWISE ROTATE_RIGHT"},
    };
    // Tag IDs 1 to 3 are named A, B and C, so each listing line must end with " A B C".
    AddTag(1, "A", "R1");
    AddTag(2, "B", "R2");
    AddTag(3, "C", "R3");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The listing is global and keeps growing across encodes, so clearing it here lets the
        // exact comparison below see only this element's line.
        g_strPseudoCodeListing.clear();
        const auto created = CreateLadderElement(c.kind);
        ASSERT_NE(created, nullptr);
        // A reference dynamic_cast throws std::bad_cast if the factory built a different class,
        // which fails the case instead of reading a wrong object.
        auto& element = dynamic_cast<CLadDrawMathBitwiseElements&>(*created);
        EXPECT_EQ(element.m_nKind, c.kind);
        EXPECT_EQ(element.m_nInputOperandKind, c.inputKind);
        EXPECT_EQ(element.m_nResultOperandKind, c.resultKind);
        EXPECT_EQ(element.GetSize(), (plat::Size{200, 80}));
        EXPECT_TRUE(element.IsBlockInstruction());
        EXPECT_FALSE(element.IsOutputInstruction());
        // Row 2 and column 4 must show up as "(02,04)" at the start of the listing line.
        element.m_nRow = 2;
        element.m_nColumn = 4;
        element.m_inputs = {TagOperand(1), TagOperand(2)};
        element.m_nResultTagId = 3;
        LadderCode code;
        element.EncodeForPlc(code);
        // Every kind gives a 28-byte image, and byte 0 holds that length (0x1C in the tables
        // below).
        ASSERT_EQ(code.size(), 28u);
        EXPECT_EQ(code[1], c.opcode);
        EXPECT_EQ(code[2], c.subCode);
        EXPECT_EQ(g_strPseudoCodeListing, std::string("(02,04) ") + c.listing + " A B C\r\n");
        // Decoding at row offset 0 must map the opcode/sub-code pair back to the same kind.
        const auto back = CreateElementForPlcRecord(code, 0);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->m_nKind, c.kind);
        // The copy must keep the operand kind chosen for its kind, not fall back to a default.
        const auto copy = element.CopyTo();
        EXPECT_EQ(dynamic_cast<const CLadDrawMathBitwiseElements&>(*copy).m_nInputOperandKind, c.inputKind);
    }
    // Unused sub-codes map to LAD_KIND_NONE: 6 for opcode 20, 4 for opcode 22, and 0 for opcode
    // 25.
    EXPECT_EQ(MathKindOfOpcode(20, 6), LAD_KIND_NONE);
    EXPECT_EQ(MathKindOfOpcode(22, 4), LAD_KIND_NONE);
    EXPECT_EQ(MathKindOfOpcode(25, 0), LAD_KIND_NONE);
}

// Element settings plus the exact 28-byte image that EncodeForPlc must produce from them before
// any tag is resolved.
struct MathImageCase {
    const char* name;
    int32_t kind;
    int32_t dataType, displayFormat;
    CValueOperand input1, input2;
    uint32_t result;
    Bytes record;
};

// A constant input 1 puts 0xFF at byte 5, and a constant input 2 puts 0xFF at byte 7. The
// constant's bytes come out reversed, so {00,00,C0,3F} becomes 3F C0 00 00. The 16-bit constant
// {FB,FF} is widened to FF FF FF FB. Bytes 20 and 21 hold row 1 and column 2, and the tag IDs
// follow as big-endian pairs. A missing result tag leaves the last pair zero.
const MathImageCase kMathImages[] = {
    {"add, float constant and tag", 21, FLOATING_PT_32, 4, ConstantOperand({0x00, 0x00, 0xC0, 0x3F}), TagOperand(0x12), 0x13,
     {0x1C, 0x14, 0x01, 0x05, 0x00, 0xFF, 0x00, 0x00, 0x3F, 0xC0, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x00, 0x00, 0x00, 0x12, 0x00, 0x13}},
    {"subtract, negative signed constant", 22, SIGNED_INT_16, 1, ConstantOperand({0xFB, 0xFF, 0, 0}), TagOperand(0x12), 0x13,
     {0x1C, 0x14, 0x02, 0x03, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFB, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x00, 0x00, 0x00, 0x12, 0x00, 0x13}},
    {"shift right by a constant, result missing", 11, UNSIGNED_INT_32, 0, TagOperand(0x11), {0, 0x12, {3, 0, 0, 0}}, 0,
     {0x1C, 0x19, 0x02, 0x02, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x00, 0x11, 0x00, 0x00, 0x00, 0x00}},
    {"xor of two tags", 8, UNSIGNED_INT_16, 0, TagOperand(0x11), TagOperand(0x12), 0x13,
     {0x1C, 0x16, 0x03, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x00, 0x11, 0x00, 0x12, 0x00, 0x13}},
};

TEST_F(MathElementsTest, TwoInputImagesAndDecoding)
{
    for (const MathImageCase& c : kMathImages) {
        SCOPED_TRACE(c.name);
        auto element = MakePlaced<CLadDrawMathBitwiseElements>(c.kind, 1, 2);
        element->m_nDataType = c.dataType;
        element->m_nDisplayFormat = c.displayFormat;
        element->m_inputs = {c.input1, c.input2};
        element->m_nResultTagId = c.result;
        LadderCode code;
        element->EncodeForPlc(code);
        EXPECT_EQ(code, c.record);

        // Decoding with row offset 6 must give row 1 + 6 = 7 while the column stays 2.
        const auto decoded = CreateElementForPlcRecord(code, 6);
        ASSERT_NE(decoded, nullptr);
        const auto& back = dynamic_cast<const CLadDrawMathBitwiseElements&>(*decoded);
        EXPECT_EQ(back.m_nKind, c.kind);
        EXPECT_EQ(back.m_nDataType, c.dataType);
        EXPECT_EQ(back.m_nDisplayFormat, c.displayFormat);
        for (size_t i = 0; i < 2; ++i) {
            const CValueOperand& sent = i == 0 ? c.input1 : c.input2;
            EXPECT_EQ(back.m_inputs[i].source, sent.source) << i;
            EXPECT_EQ(back.m_inputs[i].tagId, sent.TagIdIfTag()) << i;
            // A tag input decodes with an empty constant image, because the image carries no
            // constant for it.
            EXPECT_EQ(back.m_inputs[i].constant, sent.IsTag() ? ValueImage{} : sent.constant) << i;
        }
        EXPECT_EQ(back.m_nResultTagId, c.result);
        EXPECT_EQ(back.m_nRow, 7);
        EXPECT_EQ(back.m_nColumn, 2);
        // After dropping the last byte, the length field is rewritten to 27. Decoding must then
        // refuse the short record with nullptr instead of reading past it.
        code.pop_back();
        code[0] = static_cast<uint8_t>(code.size());
        EXPECT_EQ(CreateElementForPlcRecord(code, 0), nullptr);
    }
}

TEST_F(MathElementsTest, ResolvedTwoInputImageReadsBack)
{
    // SetAddress gives B type 5 and word 0x0020, and gives C type 6 and word 0x0021. After
    // resolution these appear as 05 at byte 7, 00 20 at bytes 14–15, and 00 06 00 21 at bytes
    // 16–19. The tag IDs at the end are left as they were.
    SetAddress(*AddTag(0x12, "B", "R33"), 5, 0x0020);
    SetAddress(*AddTag(0x13, "C", "R34"), 6, 0x0021);
    auto element = MakePlaced<CLadDrawMathBitwiseElements>(21, 1, 2);
    element->m_nDataType = FLOATING_PT_32;
    element->m_inputs = {ConstantOperand({0x00, 0x00, 0xC0, 0x3F}), TagOperand(0x12)};
    element->m_nResultTagId = 0x13;
    LadderCode code;
    element->EncodeForPlc(code);
    const Bytes resolved = ResolveCode(code);
    EXPECT_EQ(resolved, (Bytes{0x1C, 0x14, 0x01, 0x05, 0x00, 0xFF, 0x00, 0x05, 0x3F, 0xC0, 0x00, 0x00, 0x00, 0x00,
                               0x00, 0x20, 0x00, 0x06, 0x00, 0x21, 0x01, 0x02, 0x00, 0x00, 0x00, 0x12, 0x00, 0x13}));
    // Resolution only fills address fields, so decoding the resolved image still recovers the
    // constant and the tag IDs.
    const auto decoded = CreateElementForPlcRecord(resolved, 0);
    ASSERT_NE(decoded, nullptr);
    const auto& back = dynamic_cast<const CLadDrawMathBitwiseElements&>(*decoded);
    EXPECT_FALSE(back.m_inputs[0].IsTag());
    EXPECT_EQ(back.m_inputs[0].constant, (ValueImage{0x00, 0x00, 0xC0, 0x3F}));
    EXPECT_TRUE(back.m_inputs[1].IsTag());
    EXPECT_EQ(back.m_inputs[1].tagId, 0x12u);
    EXPECT_EQ(back.m_nResultTagId, 0x13u);

    // An uploaded negative 16-bit constant keeps only its low word.
    const Bytes uploaded{0x1C, 0x14, 0x02, 0x03, 0x00, 0xFF, 0x00, 0x05, 0xFF, 0xFF, 0xFF, 0xFB, 0x00, 0x00,
                         0x00, 0x20, 0x00, 0x06, 0x00, 0x21, 0x01, 0x02, 0x00, 0x00, 0x00, 0x12, 0x00, 0x13};
    const auto& signedBack = dynamic_cast<const CLadDrawMathBitwiseElements&>(*CreateElementForPlcRecord(uploaded, 0));
    EXPECT_EQ(signedBack.m_inputs[0].constant, (ValueImage{0xFB, 0xFF, 0x00, 0x00}));
}

// The stored record's size follows the data type: each constant takes 2 bytes when 16-bit and 4
// bytes when 32-bit. Two constants therefore give 37 and 41 bytes, a difference of 2 × 2.
TEST_F(MathElementsTest, TwoInputStoredRecordTakesTheConstantsFileSize)
{
    struct Case {
        int32_t dataType;
        size_t bytes;
        Bytes part;
    };
    // From offset 23 the stored record holds the data type, the constants in their in-memory byte
    // order, and the result ID low byte first (0x0506 → 06 05).
    const Case cases[] = {
        {UNSIGNED_INT_16, 37,
         {UNSIGNED_INT_16, 0x00, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00, 0x09, 0x00, 0x06, 0x05}},
        {FLOATING_PT_32, 41,
         {FLOATING_PT_32, 0x00, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00,
          0x06, 0x05}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataType);
        auto element = MakePlaced<CLadDrawMathBitwiseElements>(21, 2, 5);
        element->m_nDataType = c.dataType;
        element->m_inputs = {ConstantOperand({7, 0, 0, 0}), ConstantOperand({9, 0, 0, 0})};
        element->m_nResultTagId = 0x0506;
        Bytes bytes = Write(*element);
        ASSERT_EQ(bytes.size(), c.bytes);
        // The length field reads 41 even for the 37-byte form, so the reader cannot use byte 0 to
        // find where this record ends.
        EXPECT_EQ(bytes[0], 41);
        EXPECT_EQ(Bytes(bytes.begin() + 23, bytes.end()), c.part);
        // The next record starts right after the result tag ID.
        const Bytes again = bytes;
        // Writing the record twice in a row proves that the reader begins the second record at the
        // right byte.
        bytes.insert(bytes.end(), again.begin(), again.end());
        const auto row = ReadRow(bytes);
        ASSERT_EQ(row.size(), 2u);
        const auto& back = dynamic_cast<const CLadDrawMathBitwiseElements&>(*row[1]);
        EXPECT_EQ(back.m_nDataType, c.dataType);
        EXPECT_EQ(back.m_inputs, element->m_inputs);
        EXPECT_EQ(back.m_nResultTagId, 0x0506u);
        bool refused = false;
        // Cutting one byte off must make ReadRow return no elements and set the refused flag.
        EXPECT_TRUE(ReadRow(Bytes(again.begin(), again.end() - 1), &refused).empty());
        EXPECT_TRUE(refused);
    }
}

// Verify returns true only when it reports nothing. Each message takes the current counter as its
// error number and then increments it.
TEST_F(MathElementsTest, TwoInputVerification)
{
    AddTag(1, "A", "R1");
    AddTag(3, "C", "R3");
    struct Case {
        const char* name;
        int32_t kind;
        CValueOperand input1, input2;
        uint32_t result;
        std::vector<std::string> messages;
    };
    // Divide by a constant zero produces no message. Tag ID 0 counts as not chosen. Tag 50 exists
    // in no list, so it gives "not found" with an empty name, which is why the message has two
    // spaces.
    const Case cases[] = {
        {"two constants, no result", 21, ConstantOperand({}), ConstantOperand({}), 0,
         {"Rung 1: Error 7 : Tag \"Result\" is not defined in element \"Add\" " + kMathAt}},
        {"divide by a constant zero passes", 24, TagOperand(1), ConstantOperand({}), 3, {}},
        {"nothing chosen", 12, TagOperand(0), TagOperand(0), 0,
         {"Rung 1: Error 7 : Tag \"Input 1\" is not defined in element \"Rotate Left\" " + kMathAt,
          "Rung 1: Error 8 : Tag \"Input 2\" is not defined in element \"Rotate Left\" " + kMathAt,
          "Rung 1: Error 9 : Tag \"Result\" is not defined in element \"Rotate Left\" " + kMathAt}},
        {"deleted input 2 tag", 6, TagOperand(1), TagOperand(50), 3,
         {"Rung 1: Error 7 : Tag  not found in element \"AND\" " + kMathAt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto element = MakePlaced<CLadDrawMathBitwiseElements>(c.kind, 1, 2);
        element->m_inputs = {c.input1, c.input2};
        element->m_nResultTagId = c.result;
        int counter = 7;
        CCompileErrorList errors;
        EXPECT_EQ(element->Verify(counter, errors), c.messages.empty());
        EXPECT_EQ(Messages(errors), c.messages);
        // The counter must rise by exactly one per message: 7 with none, up to 10 with three.
        EXPECT_EQ(counter, 7 + static_cast<int>(c.messages.size()));
    }
}

TEST_F(MathElementsTest, TwoInputTagsMenuTooltipAndDebugText)
{
    CTagList* a = AddTag(1, "A", "R1");
    CTagList* b = AddTag(2, "B", "");  // internal: no address
    CTagList* c = AddTag(3, "C", "R3");
    // Use counts start at zero here, so the checks below measure only what this element's
    // AddTagUsages adds.
    a->m_nUseCount = b->m_nUseCount = c->m_nUseCount = 0;
    std::vector<std::string> opened;
    CLadderModelServices services;
    services.showTagCrossReference = [&](const std::string& name) { opened.push_back(name); };
    // SetLadderModelServices returns the services it replaces, and these are put back at the end
    // so later tests keep the normal behaviour.
    CLadderModelServices previous = SetLadderModelServices(std::move(services));
    auto element = MakePlaced<CLadDrawMathBitwiseElements>(25, 1, 2);
    // Source 0 marks input 1 as a constant, although the operand still holds tag ID 1 from an
    // earlier choice.
    element->m_inputs = {CValueOperand{0, 1, {}}, TagOperand(2)};
    element->m_nResultTagId = 3;
    element->AddTagUsages();
    EXPECT_EQ(a->m_nUseCount, 0u);  // a constant input's old tag is not a use
    EXPECT_EQ(b->m_nUseCount, 1u);
    EXPECT_EQ(c->m_nUseCount, 1u);
    CTagUsageList usages;
    element->ListTagReferences(usages, "Main");
    // Two references are listed, B and C; input 1's leftover tag is not counted.
    EXPECT_EQ(usages.size(), 2u);

    CLadderMenu menu;
    // Menu entries are made only for tag operands (input 2 and the result here), with consecutive
    // command IDs starting at 455.
    EXPECT_TRUE(element->AppendTagMenuItems(&menu));
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[0].commandId, 455u);
    EXPECT_EQ(menu[0].text, "B...");
    EXPECT_EQ(menu[1].commandId, 456u);
    // The argument picks the operand: 1 is input 1, 2 is input 2 and 3 is the result. Only C opens
    // a cross-reference, because B has no address and input 1 is a constant.
    element->OnOperandMenuCommand(2);  // internal tag: nothing opens
    element->OnOperandMenuCommand(3);
    element->OnOperandMenuCommand(1);  // input 1 is a constant
    EXPECT_EQ(opened, (std::vector<std::string>{"C"}));
    SetLadderModelServices(std::move(previous));

    // The tooltip leaves out the constant input 1.
    EXPECT_EQ(element->GetTooltipText(), "Modulo\nInput 2 Tag: B\nRes Tag: C");
    // The debug text uses input 1's tag ID whatever its source, and falls back to a row/column
    // string once that ID is 0.
    EXPECT_EQ(element->GetDebugText(), "A");
    element->m_inputs[0].tagId = 0;
    EXPECT_EQ(element->GetDebugText(), "Open Contact: row= 1, col=B");
    CLadderComboContent combo;
    element->FillOperandCombo(combo);
    EXPECT_EQ(combo.items, (std::vector<std::string>{"Input 1", "Input 2", "Result"}));
    // Selection 0 picks "Input 1", the first entry.
    EXPECT_EQ(combo.selection, 0);
    CLadderComboContent types;
    element->FillTagTypeCombo(types);
    EXPECT_EQ(types.items, (std::vector<std::string>{"Numeric Entry", "Numeric Display"}));
}

// ---- advance math ---------------------------------------------------------------------

TEST_F(MathElementsTest, AdvanceMathImagesAndDecoding)
{
    // Source 0 means a constant input and 1 means a tag input. The 20-byte image holds opcode 0x24
    // at byte 1, the function at byte 2, the operand type at byte 3 and the reversed constant at
    // bytes 4–7. It also has 0xFF at byte 9 for a constant, row and column at bytes 14–15, and the
    // input and result IDs at bytes 16–19.
    struct Case {
        const char* name;
        uint8_t function, operandType;
        int32_t source;
        uint32_t inputTag;
        ValueImage constant;
        Bytes record;
    };
    // A function code past the box-text table (40) is still encoded and decoded unchanged.
    const Case cases[] = {
        {"constant 2.0", 0, 0x05, 0, 0, {0x00, 0x00, 0x00, 0x40},
         {0x14, 0x24, 0x00, 0x05, 0x40, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03, 0x00, 0x00,
          0x00, 0x22}},
        {"tag input", 9, 0x02, 1, 0x21, {},
         {0x14, 0x24, 0x09, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03, 0x00, 0x21,
          0x00, 0x22}},
        {"function code from an upload beyond the table", 40, 0x05, 0, 0, {0x00, 0x00, 0x80, 0xBF},
         {0x14, 0x24, 0x28, 0x05, 0xBF, 0x80, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03, 0x00, 0x00,
          0x00, 0x22}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto element = MakePlaced<CLadDrawAdvMathElement>(68, 2, 3);
        element->m_nFunctionCode = c.function;
        element->m_nOperandType = c.operandType;
        element->m_nInputSource = c.source;
        element->m_nInputTagId = c.inputTag;
        element->m_inputConstant = c.constant;
        element->m_nResultTagId = 0x22;
        LadderCode code;
        element->EncodeForPlc(code);
        EXPECT_EQ(code, c.record);
        // Encoding an advance math box adds nothing to the pseudo-code listing.
        EXPECT_TRUE(g_strPseudoCodeListing.empty());
        // Row offset 1 turns row 2 into row 3 when decoded.
        const auto decoded = CreateElementForPlcRecord(code, 1);
        ASSERT_NE(decoded, nullptr);
        const auto& back = dynamic_cast<const CLadDrawAdvMathElement&>(*decoded);
        EXPECT_EQ(back.m_nKind, 68);
        EXPECT_EQ(back.m_nFunctionCode, c.function);
        EXPECT_EQ(back.m_nOperandType, c.operandType);
        EXPECT_EQ(back.m_nInputSource, c.source);
        EXPECT_EQ(back.m_nInputTagId, c.inputTag);
        EXPECT_EQ(back.m_inputConstant, c.constant);
        EXPECT_EQ(back.m_nResultTagId, 0x22u);
        EXPECT_EQ(back.m_nRow, 3);
        EXPECT_EQ(back.m_nColumn, 3);
        code.pop_back();
        code[0] = static_cast<uint8_t>(code.size());
        EXPECT_EQ(CreateElementForPlcRecord(code, 0), nullptr);
    }
    EXPECT_STREQ(CLadDrawAdvMathElement::FunctionBoxText(7), "SIN-1");
    EXPECT_STREQ(CLadDrawAdvMathElement::FunctionBoxText(11), "DEG");
    // Code 12 gets the placeholder text. The drawing test below also uses an out-of-table code
    // (99).
    EXPECT_STREQ(CLadDrawAdvMathElement::FunctionBoxText(12), "???");
}

TEST_F(MathElementsTest, AdvanceMathResolution)
{
    SetAddress(*AddTag(0x21, "ANGLE", "R5"), 5, 0x0004);
    SetAddress(*AddTag(0x22, "SINE", "F1", TAG_IO_PLC1, FLOATING_PT_32), 7, 0x0002);
    auto element = MakePlaced<CLadDrawAdvMathElement>(68, 2, 3);
    element->m_nFunctionCode = 4;
    element->m_nInputTagId = 0x21;
    element->m_nResultTagId = 0x22;
    LadderCode code;
    element->EncodeForPlc(code);
    const Bytes resolved = ResolveCode(code);
    // In the resolved image, input ANGLE's word 0x0004 lands at bytes 6–7 and its type 5 at byte
    // 9. Result SINE's type 7 lands at byte 11 and its word 0x0002 at bytes 12–13.
    EXPECT_EQ(Bytes(resolved.begin() + 4, resolved.begin() + 14),
              (Bytes{0x00, 0x00, 0x00, 0x04, 0x00, 0x05, 0x00, 0x07, 0x00, 0x02}));
    const auto& back = dynamic_cast<const CLadDrawAdvMathElement&>(*CreateElementForPlcRecord(resolved, 0));
    // Resolution keeps the input source and the input tag ID at the end of the image.
    EXPECT_TRUE(back.IsInputTag());
    EXPECT_EQ(back.m_nInputTagId, 0x21u);

    // A result tag that names no tag stops the download.
    element->m_nResultTagId = 0x99;
    code.clear();
    element->EncodeForPlc(code);
    std::string failure;
    // ResolveCode returns an empty image and reports the failure text when the result tag ID
    // matches no tag.
    EXPECT_TRUE(ResolveCode(code, &failure).empty());
    EXPECT_EQ(failure, "Adv Math: Result tag not found!");
}

TEST_F(MathElementsTest, AdvanceMathStoredRecord)
{
    auto element = MakePlaced<CLadDrawAdvMathElement>(68, 2, 5);
    element->m_nFunctionCode = 10;
    element->m_nOperandType = 0x05;
    element->m_nInputSource = 0;
    element->m_nInputTagId = 0x0102;
    element->m_inputConstant = {0x00, 0x00, 0x48, 0x42};
    element->m_nResultTagId = 0x0304;
    Bytes bytes = Write(*element);
    // Byte 2 of the stored record holds the kind (68).
    ASSERT_EQ(bytes.size(), 34u);
    EXPECT_EQ(bytes[0], 34);
    EXPECT_EQ(bytes[2], 68);
    // The stored form keeps the constant in its in-memory order (00 00 48 42), the reverse of the
    // image, and writes the tag IDs low byte first.
    EXPECT_EQ(Bytes(bytes.begin() + 23, bytes.end()),
              (Bytes{0x0A, 0x05, 0x00, 0x02, 0x01, 0x00, 0x00, 0x48, 0x42, 0x04, 0x03}));
    const Bytes again = bytes;
    bytes.insert(bytes.end(), again.begin(), again.end());
    const auto row = ReadRow(bytes);
    ASSERT_EQ(row.size(), 2u);
    const auto& back = dynamic_cast<const CLadDrawAdvMathElement&>(*row[1]);
    EXPECT_EQ(back.m_nFunctionCode, 10);
    EXPECT_EQ(back.m_nOperandType, 0x05);
    EXPECT_EQ(back.m_nInputSource, 0);
    EXPECT_EQ(back.m_nInputTagId, 0x0102u);
    EXPECT_EQ(back.m_inputConstant, element->m_inputConstant);
    EXPECT_EQ(back.m_nResultTagId, 0x0304u);
    const auto copy = back.CopyTo();
    EXPECT_EQ(dynamic_cast<const CLadDrawAdvMathElement&>(*copy).m_inputConstant, element->m_inputConstant);
}

TEST_F(MathElementsTest, AdvanceMathVerificationMenuAndTooltip)
{
    AddTag(1, "ANGLE", "R1");
    AddTag(2, "SINE", "R2");
    struct Case {
        const char* name;
        int32_t source;
        uint32_t input, result;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"constant input, no result", 0, 0, 0,
         {"Rung 1: Error 7 : Tag \"Advance Math Result Tag\" is not defined in element \"Advance Math\" " + kMathAt}},
        {"nothing chosen", 1, 0, 0,
         {"Rung 1: Error 7 : Tag \"Input Tag\" is not defined in element \"Advance Math\" " + kMathAt,
          "Rung 1: Error 8 : Tag \"Advance Math Result Tag\" is not defined in element \"Advance Math\" " + kMathAt}},
        {"complete", 1, 1, 2, {}},
    };
    // With a constant source only the result is checked. With a tag source the input tag is
    // reported first (number 7) and then the result (number 8).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto element = MakePlaced<CLadDrawAdvMathElement>(68, 1, 2);
        element->m_nInputSource = c.source;
        element->m_nInputTagId = c.input;
        element->m_nResultTagId = c.result;
        int counter = 7;
        CCompileErrorList errors;
        EXPECT_EQ(element->Verify(counter, errors), c.messages.empty());
        EXPECT_EQ(Messages(errors), c.messages);
    }
    auto element = MakePlaced<CLadDrawAdvMathElement>(68, 1, 2);
    element->m_nResultTagId = 2;
    CLadderMenu menu;
    // Only the result tag is set, so there is one menu entry, with command 455.
    EXPECT_TRUE(element->AppendTagMenuItems(&menu));
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].commandId, 455u);
    EXPECT_EQ(element->GetTooltipText(), "Advance Math\nRes Tag: SINE");
    element->m_nInputTagId = 1;
    // The "Op Tag" line appears only once an input tag ID is set. With no tags at all the tooltip
    // is empty.
    EXPECT_EQ(element->GetTooltipText(), "Advance Math\nOp Tag: ANGLE\nRes Tag: SINE");
    EXPECT_EQ(element->GetDebugText(), "Adv Math Element: row= 1, col=B");
    EXPECT_EQ(MakePlaced<CLadDrawAdvMathElement>(68, 1, 2)->GetTooltipText(), "");
}

TEST_F(MathElementsTest, BoxesDrawAtTheirEdges)
{
    plat::ImageCanvas canvas(480, 400);
    // Probe points are given in element coordinates and are mapped onto the 480×400 image by this
    // scale mapping.
    canvas.SetScaleMapping(840, 2000, 2, -2);
    auto math = MakePlaced<CLadDrawMathBitwiseElements>(21, 1, 1);
    math->m_inputs[1] = ConstantOperand({5, 0, 0, 0});
    auto advanced = MakePlaced<CLadDrawAdvMathElement>(68, 3, 1);
    // An out-of-table function code must still draw the box.
    advanced->m_nFunctionCode = 99;
    const plat::Color outline = LadderColour("DataBoxOutlineColor");
    for (CDrawObjLad* element : {static_cast<CDrawObjLad*>(math.get()), static_cast<CDrawObjLad*>(advanced.get())}) {
        element->Draw(canvas);
        const plat::Rect& r = element->m_rect;
        // Each box must put the outline colour at the probes near its top edge and just below its
        // bottom. The miss at left+76 beside the hit at left+80 fixes where the bottom mark
        // starts.
        EXPECT_EQ(canvas.GetPixel(r.left + 4, r.top - 20), outline);
        EXPECT_EQ(canvas.GetPixel(r.left + 124, r.top - 20), outline);
        EXPECT_EQ(canvas.GetPixel(r.left + 80, r.bottom + 2), outline);
        EXPECT_NE(canvas.GetPixel(r.left + 76, r.bottom + 2), outline);
    }
}

}  // namespace
