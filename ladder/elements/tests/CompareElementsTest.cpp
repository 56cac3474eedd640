/*
 * Tests the comparisons, the limit, compare values and find min max. For each box it checks the
 * rung-image record from EncodeForPlc, the address-resolved form from ResolveCode, and decoding
 * with CreateElementForPlcRecord. It also checks the stored record, which Write and ReadRow
 * exchange two copies at a time, along with Verify messages, tag menus, tooltips and drawing.
 * Operands are CValueOperand values, and several cases give a constant a leftover tag ID to show
 * which paths keep it and which drop it. Expected bytes are literal, so a layout change fails at a
 * known offset.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "ElementsTestFixture.h"
#include "ladder/elements/CompareElements.h"
#include "ladder/elements/ElementFactory.h"
#include "ladder/model/DrawObjLad.h"
#include "ladder/model/LadderServices.h"
#include "platform/gfx/Canvas.h"
#include "tags/DataTypes.h"

namespace {

class CompareElementsTest : public ElementsTest {
protected:
    // A refused record becomes an exception, which gtest reports as a failure of the running test,
    // instead of a null dereference. The dynamic_cast to a reference throws too when the decoded
    // element has another type.
    template <class T>
    static const T& Decoded(const std::unique_ptr<CDrawObjLad>& element)
    {
        if (element == nullptr)
            throw std::runtime_error("the record was refused");
        return dynamic_cast<const T&>(*element);
    }
};

// Column 2 is reported as the letter B.
const std::string kCompareAt = "present at row: 1 and column: \"B\"!";

// ---- comparisons ----------------------------------------------------------------------

struct CompareImageCase {
    const char* name;
    int32_t kind;
    int32_t dataType, displayFormat;
    CValueOperand input1, input2;
    Bytes record;
    // The exact pseudo-code line the encoder appends, naming only the inputs that are tags.
    const char* listing;
};

// Byte 2 is the sub-operation: greater 4, equal 1, less 3, not equal 2, greater or equal 6, less
// or equal 5. Byte 3 follows the data type: 01 for U16, 03 for S16, 02 for U32. Bytes 4-7 hold the
// two source words, 00 FF for a constant. Bytes 8-15 hold the constants high byte first and
// sign-extended, so -2 becomes FF FF FF FE. Bytes 16-17 hold the row and column, and bytes 18-21
// the tag IDs, which are zero for a constant.
const CompareImageCase kCompareImages[] = {
    {"greater than, tag and constant", 16, UNSIGNED_INT_16, 0, TagOperand(0x10), ConstantOperand({100, 0, 0, 0}),
     {0x18, 0x15, 0x04, 0x01, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x64, 0x01, 0x02, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00},
     "(01,02) COMPARE GREATER_THAN PRESSURE\r\n"},
    {"equal to, two negative-capable constants", 14, SIGNED_INT_16, 1, ConstantOperand({0xFE, 0xFF, 0, 0}),
     ConstantOperand({5, 0, 0, 0}),
     {0x18, 0x15, 0x01, 0x03, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE,
      0x00, 0x00, 0x00, 0x05, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
     "(01,02) COMPARE EQUAL_TO\r\n"},
    {"less than, a constant keeps its old tag out of the image", 17, UNSIGNED_INT_32, 0, {0, 0x10, {1, 2, 3, 4}},
     TagOperand(0x11),
     {0x18, 0x15, 0x03, 0x02, 0x00, 0xFF, 0x00, 0x00, 0x04, 0x03, 0x02, 0x01,
      0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x00, 0x00, 0x00, 0x11, 0x00, 0x00},
     "(01,02) COMPARE LESS_THAN LEVEL\r\n"},
    {"not equal", 15, UNSIGNED_INT_16, 0, TagOperand(0x10), TagOperand(0x11),
     {0x18, 0x15, 0x02, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x00, 0x10, 0x00, 0x11, 0x00, 0x00},
     "(01,02) COMPARE NOT_EQUAL_TO PRESSURE LEVEL\r\n"},
    {"greater than or equal", 18, UNSIGNED_INT_16, 0, TagOperand(0x10), TagOperand(0x11),
     {0x18, 0x15, 0x06, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x00, 0x10, 0x00, 0x11, 0x00, 0x00},
     "(01,02) COMPARE GREATER_THAN_OR_EQUAL_TO PRESSURE LEVEL\r\n"},
    {"less than or equal", 19, UNSIGNED_INT_16, 0, TagOperand(0x10), TagOperand(0x11),
     {0x18, 0x15, 0x05, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x00, 0x10, 0x00, 0x11, 0x00, 0x00},
     "(01,02) COMPARE LESS_THAN_OR_EQUAL_TO PRESSURE LEVEL\r\n"},
};

TEST_F(CompareElementsTest, ComparisonImagesListingAndDecoding)
{
    AddTag(0x10, "PRESSURE", "R1");
    AddTag(0x11, "LEVEL", "R2");
    for (const CompareImageCase& c : kCompareImages) {
        SCOPED_TRACE(c.name);
        // The listing is global, so each case clears it to see only its own line.
        g_strPseudoCodeListing.clear();
        auto element = MakePlaced<CLadDrawCompElements>(c.kind, 1, 2);
        element->m_nDataType = c.dataType;
        element->m_nDisplayFormat = c.displayFormat;
        element->m_inputs = {c.input1, c.input2};
        LadderCode code;
        element->EncodeForPlc(code);
        EXPECT_EQ(code, c.record);
        EXPECT_EQ(g_strPseudoCodeListing, c.listing);

        // Offset 3 moves the element from row 1 to row 4.
        const auto decoded = CreateElementForPlcRecord(code, 3);
        const auto& back = Decoded<CLadDrawCompElements>(decoded);
        EXPECT_EQ(back.m_nKind, c.kind);
        EXPECT_EQ(back.m_nDataType, c.dataType);
        EXPECT_EQ(back.m_nDisplayFormat, c.displayFormat);
        for (size_t i = 0; i < 2; ++i) {
            const CValueOperand& sent = i == 0 ? c.input1 : c.input2;
            EXPECT_EQ(back.m_inputs[i].source, sent.source) << i;
            // The image carries no tag ID for a constant and no constant for a tag. Decoding
            // therefore gives 0 and an empty image for the unused half.
            EXPECT_EQ(back.m_inputs[i].tagId, sent.TagIdIfTag()) << i;
            EXPECT_EQ(back.m_inputs[i].constant, sent.IsTag() ? ValueImage{} : sent.constant) << i;
        }
        EXPECT_EQ(back.m_nRow, 4);
        EXPECT_EQ(back.m_nColumn, 2);

        // The length byte is corrected to the shorter size, so the refusal comes from the record
        // being too short for a comparison and not from a length mismatch.
        Bytes cut(code.begin(), code.end() - 1);
        cut[0] = static_cast<uint8_t>(cut.size());
        EXPECT_EQ(CreateElementForPlcRecord(cut, 0), nullptr);
    }
    EXPECT_EQ(CreateElementForPlcRecord(Bytes{0x18, 0x15, 0x07, 0x01, 0, 0, 0, 0, 0, 0, 0, 0,
                                              0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0},
                                        0),
              nullptr);  // no comparison has sub-operation 7
}

TEST_F(CompareElementsTest, ResolvedComparisonReadsBackItsTag)
{
    SetAddress(*AddTag(0x10, "PRESSURE", "R33"), 5, 0x0020);
    auto element = MakePlaced<CLadDrawCompElements>(16, 1, 2);
    element->m_inputs = {TagOperand(0x10), ConstantOperand({100, 0, 0, 0})};
    LadderCode code;
    element->EncodeForPlc(code);
    // Resolution changes bytes 4-5 to the tag's 00 05 and fills the tag's field at 8-11 with its
    // address 0x0020. The constant's 00 FF and everything from byte 12 are left as encoded.
    const Bytes resolved = ResolveCode(code);
    ASSERT_EQ(resolved.size(), 24u);
    EXPECT_EQ(Bytes(resolved.begin() + 4, resolved.begin() + 12), (Bytes{0x00, 0x05, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x20}));
    EXPECT_EQ(Bytes(resolved.begin() + 12, resolved.end()), Bytes(code.begin() + 12, code.end()));

    // The input stays a tag because its source word is no longer 00 FF. Its ID 0x10 is read from
    // bytes 18-19, which resolution leaves alone.
    const auto decoded = CreateElementForPlcRecord(resolved, 0);
    const auto& back = Decoded<CLadDrawCompElements>(decoded);
    EXPECT_EQ(back.m_nKind, 16);
    EXPECT_TRUE(back.m_inputs[0].IsTag());
    EXPECT_EQ(back.m_inputs[0].tagId, 0x10u);
    EXPECT_FALSE(back.m_inputs[1].IsTag());
    EXPECT_EQ(back.m_inputs[1].constant, (ValueImage{100, 0, 0, 0}));
}

TEST_F(CompareElementsTest, ComparisonStoredRecordTakesTheConstantsFileSize)
{
    struct Case {
        int32_t dataType;
        size_t bytes;
    };
    // In the stored record each constant takes the data type's size. With two constants, S32 adds
    // 2 × 2 bytes over S16.
    for (const Case& c : {Case{SIGNED_INT_16, 35}, Case{SIGNED_INT_32, 39}}) {
        SCOPED_TRACE(c.dataType);
        auto element = MakePlaced<CLadDrawCompElements>(14, 2, 5);
        element->m_nDataType = c.dataType;
        element->m_nDisplayFormat = 1;
        // The second input is a tag that still carries the constant 5. The stored record keeps
        // both.
        element->m_inputs = {ConstantOperand({0xFE, 0xFF, 0, 0}), {1, 0x0304, {5, 0, 0, 0}}};
        Bytes bytes = Write(*element);
        ASSERT_EQ(bytes.size(), c.bytes);
        EXPECT_EQ(bytes[0], 39);  // the length field does not follow the constants' size
        EXPECT_EQ(bytes[2], 14);
        const Bytes part(bytes.begin() + 23, bytes.end());
        // After the data type and display format 1, each operand is written as source, tag ID low
        // byte first, then the constant in two bytes for S16 (FE FF) or four for S32.
        if (c.dataType == SIGNED_INT_16)
            EXPECT_EQ(part, (Bytes{SIGNED_INT_16, 0x01, 0x00, 0x00, 0x00, 0xFE, 0xFF, 0x01, 0x04, 0x03, 0x05, 0x00}));
        else
            EXPECT_EQ(part, (Bytes{SIGNED_INT_32, 0x01, 0x00, 0x00, 0x00, 0xFE, 0xFF, 0x00, 0x00, 0x01, 0x04, 0x03, 0x05,
                                   0x00, 0x00, 0x00}));

        // The next record follows right after the last constant.
        const Bytes again = bytes;
        bytes.insert(bytes.end(), again.begin(), again.end());
        const auto row = ReadRow(bytes);
        ASSERT_EQ(row.size(), 2u);
        // The second copy decodes only if the reader skipped exactly 35 or 39 bytes, whatever byte
        // 0 says.
        const auto& back = dynamic_cast<const CLadDrawCompElements&>(*row[1]);
        EXPECT_EQ(back.m_nKind, 14);
        EXPECT_EQ(back.m_nDataType, c.dataType);
        EXPECT_EQ(back.m_nDisplayFormat, 1);
        EXPECT_EQ(back.m_inputs[0], element->m_inputs[0]);
        EXPECT_EQ(back.m_inputs[1], element->m_inputs[1]);
        EXPECT_EQ(dynamic_cast<const CLadDrawCompElements&>(*back.CopyTo()).m_inputs[1], element->m_inputs[1]);

        bool refused = false;
        // One byte short of a whole record is refused and flagged.
        EXPECT_TRUE(ReadRow(Bytes(again.begin(), again.end() - 1), &refused).empty());
        EXPECT_TRUE(refused);
    }
}

TEST_F(CompareElementsTest, ComparisonVerifiesTagInputsOnly)
{
    AddTag(1, "PRESSURE", "R1");
    struct Case {
        const char* name;
        CValueOperand input1, input2;
        std::vector<std::string> messages;
    };
    // Only tag inputs are checked. Error numbers count messages, not inputs, so a lone Input 2
    // error is still Error 7.
    const Case cases[] = {
        {"constant input 1, no tag on input 2", ConstantOperand({1, 0, 0, 0}), TagOperand(0),
         {"Rung 1: Error 7 : Tag \"Input 2\" is not defined in element \"Greater Than\" " + kCompareAt}},
        {"both without tags", TagOperand(0), TagOperand(0),
         {"Rung 1: Error 7 : Tag \"Input 1\" is not defined in element \"Greater Than\" " + kCompareAt,
          "Rung 1: Error 8 : Tag \"Input 2\" is not defined in element \"Greater Than\" " + kCompareAt}},
        {"deleted tag", TagOperand(1), TagOperand(99), {"Rung 1: Error 7 : Tag  not found in element \"Greater Than\" " + kCompareAt}},
        {"two constants", ConstantOperand({}), ConstantOperand({}), {}},
        {"complete", TagOperand(1), TagOperand(1), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto element = MakePlaced<CLadDrawCompElements>(16, 1, 2);
        element->m_inputs = {c.input1, c.input2};
        // Messages are numbered from 7, and the counter ends 7 plus their count.
        int counter = 7;
        CCompileErrorList errors;
        EXPECT_EQ(element->Verify(counter, errors), c.messages.empty());
        EXPECT_EQ(Messages(errors), c.messages);
        EXPECT_EQ(counter, 7 + static_cast<int>(c.messages.size()));
    }
}

TEST_F(CompareElementsTest, ComparisonTagsMenuAndTooltip)
{
    CTagList* pressure = AddTag(1, "PRESSURE", "R1");
    CTagList* level = AddTag(2, "LEVEL", "R2");
    pressure->m_nUseCount = level->m_nUseCount = 0;
    auto element = MakePlaced<CLadDrawCompElements>(17, 1, 2);
    element->m_inputs = {CValueOperand{0, 1, {}}, TagOperand(2)};  // a constant keeps its old tag, which then does not count
    element->AddTagUsages();
    // The constant input's leftover tag 1 is neither counted nor listed.
    EXPECT_EQ(pressure->m_nUseCount, 0u);
    EXPECT_EQ(level->m_nUseCount, 1u);
    CTagUsageList usages;
    element->ListTagReferences(usages, "Main");
    EXPECT_EQ(usages.size(), 1u);
    CLadderMenu menu;
    EXPECT_TRUE(element->AppendTagMenuItems(&menu));
    ASSERT_EQ(menu.size(), 1u);
    // Item commands are 454 plus the operand's position, so input 2 gives 455. The constant input
    // 1 gives no item.
    EXPECT_EQ(menu[0].commandId, 455u);
    EXPECT_EQ(menu[0].text, "LEVEL...");
    EXPECT_EQ(element->GetTooltipText(), "Less Than\nInput 2 Tag: LEVEL");
    element->m_inputs[1] = ConstantOperand({});
    // With no existing tag left, the tooltip is empty, even without the element's name.
    EXPECT_EQ(element->GetTooltipText(), "");
    CLadderComboContent combo;
    element->FillOperandCombo(combo);
    EXPECT_EQ(combo.items, (std::vector<std::string>{"Input 1", "Input 2"}));
    EXPECT_EQ(element->GetTagTypeForIndex(0), 16);
    // Any index other than 0 maps to a numeric display, even index 3, which is past the two
    // inputs.
    EXPECT_EQ(element->GetTagTypeForIndex(3), 20);
    EXPECT_EQ(element->GetSize(), (plat::Size{160, 80}));
}

// ---- limit ----------------------------------------------------------------------------

TEST_F(CompareElementsTest, LimitImagesAndDecoding)
{
    struct Case {
        const char* name;
        int32_t dataType;
        std::array<CValueOperand, 3> operands;
        Bytes record;
    };
    // Operands are low, input, high. Bytes 4-15 hold their three constants high byte first, bytes
    // 16-21 their three source words, bytes 22-23 the row and column, and bytes 24-29 their tag
    // IDs. For example, 500 and 1000 appear as 00 00 01 F4 and 00 00 03 E8, and -100 appears as FF
    // FF FF 9C.
    const Case cases[] = {
        {"tag low, constant input and high", UNSIGNED_INT_16,
         {TagOperand(1), ConstantOperand({0xF4, 0x01, 0, 0}), ConstantOperand({0xE8, 0x03, 0, 0})},
         {0x20, 0x1A, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0xF4, 0x00, 0x00, 0x03, 0xE8,
          0x00, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x02, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"negative signed low limit", SIGNED_INT_16, {ConstantOperand({0x9C, 0xFF, 0, 0}), TagOperand(2), TagOperand(3)},
         {0x20, 0x1A, 0x01, 0x03, 0xFF, 0xFF, 0xFF, 0x9C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
          0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x02, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x03, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto element = MakePlaced<CLadDrawLimit>(20, 2, 1);
        element->m_nDataType = c.dataType;
        element->m_nDisplayFormat = c.dataType == SIGNED_INT_16 ? 1 : 0;
        element->m_operands = c.operands;
        LadderCode code;
        element->EncodeForPlc(code);
        EXPECT_EQ(code, c.record);
        EXPECT_TRUE(g_strPseudoCodeListing.empty());
        // Offset 1 moves the element from row 2 to row 3.
        const auto decoded = CreateElementForPlcRecord(code, 1);
        const auto& back = Decoded<CLadDrawLimit>(decoded);
        EXPECT_EQ(back.m_nKind, 20);
        EXPECT_EQ(back.m_nDataType, c.dataType);
        EXPECT_EQ(back.m_operands, c.operands);
        EXPECT_EQ(back.m_nRow, 3);
        EXPECT_EQ(back.m_nColumn, 1);
        code.pop_back();
        // The length byte is kept equal to the shorter size, so only the missing byte causes the
        // refusal.
        code[0] = static_cast<uint8_t>(code.size());
        EXPECT_EQ(CreateElementForPlcRecord(code, 0), nullptr);
    }
}

TEST_F(CompareElementsTest, ResolvedLimitKeepsItsConstants)
{
    SetAddress(*AddTag(1, "LOW", "R17"), 5, 0x0010);
    auto element = MakePlaced<CLadDrawLimit>(20, 2, 1);
    element->m_operands = {TagOperand(1), ConstantOperand({0xF4, 0x01, 0, 0}), ConstantOperand({0xE8, 0x03, 0, 0})};
    LadderCode code;
    element->EncodeForPlc(code);
    const Bytes resolved = ResolveCode(code);
    // Resolution puts the low tag's address 0x0010 into its constant field at 4-7 and its source
    // word becomes 00 05. The two constants and their 00 FF words are untouched.
    EXPECT_EQ(Bytes(resolved.begin() + 4, resolved.begin() + 22),
              (Bytes{0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x01, 0xF4, 0x00, 0x00, 0x03, 0xE8, 0x00, 0x05, 0x00, 0xFF,
                     0x00, 0xFF}));
    const auto& back = Decoded<CLadDrawLimit>(CreateElementForPlcRecord(resolved, 0));
    EXPECT_TRUE(back.m_operands[0].IsTag());
    EXPECT_EQ(back.m_operands[0].tagId, 1u);
    EXPECT_EQ(back.m_operands[2].constant, (ValueImage{0xE8, 0x03, 0, 0}));
}

TEST_F(CompareElementsTest, LimitStoredRecord)
{
    auto element = MakePlaced<CLadDrawLimit>(20, 2, 5);
    element->m_nDataType = SIGNED_INT_32;
    element->m_nDisplayFormat = 1;
    element->m_operands = {ConstantOperand({0x9C, 0xFF, 0xFF, 0xFF}), TagOperand(0x0102), {0, 0x0304, {0x10, 0x27, 0, 0}}};
    // This value differs from the 90 a read gives, showing that it travels through CopyTo but not
    // through the stored record.
    element->m_nHighOperandKind = 91;
    Bytes bytes = Write(*element);
    ASSERT_EQ(bytes.size(), 46u);
    // Byte 0 holds 41 although the record is 46 bytes long. The reader still finds the second
    // copy, so it sizes the four-byte S32 constants from the data type.
    EXPECT_EQ(bytes[0], 41);
    EXPECT_EQ(Bytes(bytes.begin() + 23, bytes.end()),
              (Bytes{SIGNED_INT_32, 0x01, 0x00, 0x00, 0x00, 0x9C, 0xFF, 0xFF, 0xFF, 0x01, 0x02, 0x01, 0x00, 0x00, 0x00, 0x00,
                     0x00, 0x04, 0x03, 0x10, 0x27, 0x00, 0x00}));
    const Bytes again = bytes;
    bytes.insert(bytes.end(), again.begin(), again.end());
    const auto row = ReadRow(bytes);
    ASSERT_EQ(row.size(), 2u);
    const auto& back = dynamic_cast<const CLadDrawLimit&>(*row[1]);
    EXPECT_EQ(back.m_nDataType, SIGNED_INT_32);
    EXPECT_EQ(back.m_operands, element->m_operands);
    EXPECT_EQ(back.m_nHighOperandKind, 90);  // not stored
    EXPECT_EQ(dynamic_cast<const CLadDrawLimit&>(*element->CopyTo()).m_nHighOperandKind, 91);
}

TEST_F(CompareElementsTest, LimitVerification)
{
    AddTag(1, "LOW", "R1");
    struct Case {
        const char* name;
        std::array<CValueOperand, 3> operands;
        std::vector<std::string> messages;
    };
    // Error numbers follow operand order: low, input, high. In the last case the low tag exists,
    // so only the input is reported.
    const Case cases[] = {
        {"all constants", {ConstantOperand({}), ConstantOperand({}), ConstantOperand({})}, {}},
        {"no tags chosen", {TagOperand(0), TagOperand(0), TagOperand(0)},
         {"Rung 1: Error 7 : Tag \"Low Limit\" is not defined in element \"Limit\" " + kCompareAt,
          "Rung 1: Error 8 : Tag \"Input Tag\" is not defined in element \"Limit\" " + kCompareAt,
          "Rung 1: Error 9 : Tag \"High Limit\" is not defined in element \"Limit\" " + kCompareAt}},
        {"input only", {TagOperand(1), TagOperand(0), ConstantOperand({})},
         {"Rung 1: Error 7 : Tag \"Input Tag\" is not defined in element \"Limit\" " + kCompareAt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto element = MakePlaced<CLadDrawLimit>(20, 1, 2);
        element->m_operands = c.operands;
        int counter = 7;
        CCompileErrorList errors;
        EXPECT_EQ(element->Verify(counter, errors), c.messages.empty());
        EXPECT_EQ(Messages(errors), c.messages);
    }
}

TEST_F(CompareElementsTest, LimitOperandsOnThePageMenuAndTooltip)
{
    AddTag(1, "LOW", "R1");
    AddTag(3, "HIGH", "R3");
    auto element = MakePlaced<CLadDrawLimit>(20, 1, 2);
    element->m_operands = {TagOperand(1), ConstantOperand({}), TagOperand(3)};
    CLadderComboContent combo;
    element->FillOperandCombo(combo);
    ASSERT_EQ(combo.items.size(), 3u);
    EXPECT_EQ(combo.items[1], "Input");
    CLadderMenu menu;
    EXPECT_TRUE(element->AppendTagMenuItems(&menu));
    ASSERT_EQ(menu.size(), 2u);
    // The commands are 454 and 456, for low and high. The constant input at position 1 gives no
    // item.
    EXPECT_EQ(menu[0].commandId, 454u);
    EXPECT_EQ(menu[1].commandId, 456u);
    EXPECT_EQ(menu[1].text, "HIGH...");
    EXPECT_EQ(element->GetTooltipText(), "Limit\nLow Tag: LOW\nHigh Tag: HIGH");
    EXPECT_EQ(element->GetDebugText(), "LOW");
    element->m_operands[0] = TagOperand(0);
    // Without a low tag, the debug text falls back to the element's name and position.
    EXPECT_EQ(element->GetDebugText(), "Limit: row= 1, col=B");
    EXPECT_EQ(element->GetSize(), (plat::Size{200, 80}));
}

// ---- compare values -------------------------------------------------------------------

TEST_F(CompareElementsTest, CompareValuesImagesAndDecoding)
{
    struct Case {
        const char* name;
        int32_t dataType;
        std::array<CValueOperand, 2> inputs;
        Bytes record;
    };
    // Bytes 3-12 hold five two-byte pairs: two inputs, then three outputs. The inputs' four-byte
    // fields are at 16-23, the output IDs at 24-29, the row and column at 30-31, and every tag ID
    // again at 32-41. In the second case input 2's pair reads 00 FF, its field holds -1
    // sign-extended, and its ID 0x12 still appears at 34-35.
    const Case cases[] = {
        {"two tag inputs", UNSIGNED_INT_16, {TagOperand(0x11), TagOperand(0x12)},
         {0x2C, 0x3C, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00,
          0x00, 0x00, 0x00, 0x00, 0x11, 0x00, 0x00, 0x00, 0x12, 0x00, 0x21, 0x00, 0x22, 0x00, 0x23,
          0x03, 0x01, 0x00, 0x11, 0x00, 0x12, 0x00, 0x21, 0x00, 0x22, 0x00, 0x23, 0x00, 0x00}},
        {"signed constant input 2 keeps its tag field", SIGNED_INT_16, {TagOperand(0x11), {0, 0x12, {0xFF, 0xFF, 0, 0}}},
         {0x2C, 0x3C, 0x03, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00,
          0x00, 0x00, 0x00, 0x00, 0x11, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x21, 0x00, 0x22, 0x00, 0x23,
          0x03, 0x01, 0x00, 0x11, 0x00, 0x12, 0x00, 0x21, 0x00, 0x22, 0x00, 0x23, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto element = MakePlaced<CLadDrawCompareValues>(71, 3, 1);
        element->m_nDataType = c.dataType;
        element->m_nDisplayFormat = c.dataType == SIGNED_INT_16 ? 1 : 0;
        element->m_inputs = c.inputs;
        element->m_nOutputTagId = {0x21, 0x22, 0x23};
        LadderCode code;
        element->EncodeForPlc(code);
        EXPECT_EQ(code, c.record);
        EXPECT_TRUE(g_strPseudoCodeListing.empty());
        // Read back as uploaded: a tag pair holds its bit byte and memory type.
        for (size_t i = 0; i < 2; ++i)
            if (c.inputs[i].IsTag())
                code[4 + 2 * i] = 0x05;
        // Offset 2 moves the element from row 3 to row 5.
        const auto decoded = CreateElementForPlcRecord(code, 2);
        const auto& back = Decoded<CLadDrawCompareValues>(decoded);
        EXPECT_EQ(back.m_nDataType, c.dataType);
        EXPECT_EQ(back.m_inputs, c.inputs);
        EXPECT_EQ(back.m_nOutputTagId, (std::array<uint32_t, 3>{0x21, 0x22, 0x23}));
        EXPECT_EQ(back.m_nRow, 5);
        EXPECT_EQ(back.m_nColumn, 1);
    }

    // A resolved tag pair (bit byte and memory type) is a tag; 00 FF is a constant.
    Bytes resolved = cases[0].record;
    resolved[3] = 0x83;
    resolved[4] = 0x05;
    resolved[5] = 0x00;
    resolved[6] = 0xFF;
    resolved[20] = 0x00;
    resolved[21] = 0x00;
    resolved[22] = 0x00;
    resolved[23] = 0x07;
    const auto& back = Decoded<CLadDrawCompareValues>(CreateElementForPlcRecord(resolved, 0));
    EXPECT_TRUE(back.m_inputs[0].IsTag());
    EXPECT_EQ(back.m_inputs[0].tagId, 0x11u);
    EXPECT_FALSE(back.m_inputs[1].IsTag());
    EXPECT_EQ(back.m_inputs[1].constant, (ValueImage{7, 0, 0, 0}));
    // This record, unlike a comparison's, keeps a constant's tag ID: it comes from the trailing ID
    // list at 34-35.
    EXPECT_EQ(back.m_inputs[1].tagId, 0x12u);
}

TEST_F(CompareElementsTest, ResolvedCompareValuesAddressesEveryTagPair)
{
    SetAddress(*AddTag(0x11, "A", "R1"), 5, 0x0001);
    SetAddress(*AddTag(0x21, "GT", "R1/4", TAG_IO_PLC1, 0), 5, 0x0002, 4);
    SetAddress(*AddTag(0x22, "EQ", "R3"), 5, 0x0003);
    SetAddress(*AddTag(0x23, "LT", "R4"), 5, 0x0004);
    auto element = MakePlaced<CLadDrawCompareValues>(71, 3, 1);
    element->m_inputs = {TagOperand(0x11), ConstantOperand({9, 0, 0, 0})};
    element->m_nOutputTagId = {0x21, 0x22, 0x23};
    LadderCode code;
    element->EncodeForPlc(code);
    const Bytes resolved = ResolveCode(code);
    // The pairs are input 1 as 00 05, input 2 as 00 FF, then the outputs. The output with bit 4
    // gets 84 05, just as the bit 2 tag below gets 82.
    EXPECT_EQ(Bytes(resolved.begin() + 3, resolved.begin() + 13),
              (Bytes{0x00, 0x05, 0x00, 0xFF, 0x84, 0x05, 0x00, 0x05, 0x00, 0x05}));
    // The input fields hold the address 1 and the constant 9, followed by the outputs' two-byte
    // addresses. Everything from byte 30 stays as encoded.
    EXPECT_EQ(Bytes(resolved.begin() + 16, resolved.begin() + 30),
              (Bytes{0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x09, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04}));
    EXPECT_EQ(Bytes(resolved.begin() + 30, resolved.end()), Bytes(code.begin() + 30, code.end()));
}

TEST_F(CompareElementsTest, CompareValuesStoredRecord)
{
    for (const int32_t dataType : {UNSIGNED_INT_16, FLOATING_PT_32}) {
        SCOPED_TRACE(dataType);
        auto element = MakePlaced<CLadDrawCompareValues>(71, 2, 5);
        element->m_nDataType = dataType;
        element->m_nDisplayFormat = 2;
        element->m_inputs = {CValueOperand{0, 0x0102, {0x11, 0x22, 0x33, 0x44}}, TagOperand(0x0304)};
        element->m_nOutputTagId = {0x0506, 0x0708, 0x090A};
        Bytes bytes = Write(*element);
        // The record is 46 bytes for both U16 and F32, because this element always stores its
        // constants in four bytes. Byte 0 matches that size.
        ASSERT_EQ(bytes.size(), 46u);
        EXPECT_EQ(bytes[0], 46);
        EXPECT_EQ(bytes[2], 71);
        // After a zero, the data type and display format 2, each input is written as source, tag
        // ID low byte first and four constant bytes. The three output IDs follow, low byte first.
        EXPECT_EQ(Bytes(bytes.begin() + 23, bytes.end()),
                  (Bytes{0x00, static_cast<uint8_t>(dataType), 0x02, 0x00, 0x02, 0x01, 0x11, 0x22, 0x33, 0x44, 0x01,
                         0x04, 0x03, 0x00, 0x00, 0x00, 0x00, 0x06, 0x05, 0x08, 0x07, 0x0A, 0x09}));
        const Bytes again = bytes;
        bytes.insert(bytes.end(), again.begin(), again.end());
        const auto row = ReadRow(bytes);
        ASSERT_EQ(row.size(), 2u);
        const auto& back = dynamic_cast<const CLadDrawCompareValues&>(*row[1]);
        EXPECT_EQ(back.m_nDataType, dataType);
        EXPECT_EQ(back.m_inputs, element->m_inputs);
        EXPECT_EQ(back.m_nOutputTagId, element->m_nOutputTagId);
    }
}

TEST_F(CompareElementsTest, CompareValuesVerificationAndStaleTags)
{
    const std::string at = "present at row: 1 and column: \"B\"!";
    auto element = MakePlaced<CLadDrawCompareValues>(71, 1, 2);
    int counter = 1;
    CCompileErrorList errors;
    // A fresh element has no tags, so all five operands are reported, numbered 1 to 5 in operand
    // order.
    EXPECT_FALSE(element->Verify(counter, errors));
    EXPECT_EQ(Messages(errors),
              (std::vector<std::string>{
                  "Rung 1: Error 1 : Tag \"Input 1 Tag\" is not defined in element \"Compare Values\" " + at,
                  "Rung 1: Error 2 : Tag \"Input 2 Tag\" is not defined in element \"Compare Values\" " + at,
                  "Rung 1: Error 3 : Tag \"Greater Than Tag\" is not defined in element \"Compare Values\" " + at,
                  "Rung 1: Error 4 : Tag \"Equal To Tag\" is not defined in element \"Compare Values\" " + at,
                  "Rung 1: Error 5 : Tag \"Less Than Tag\" is not defined in element \"Compare Values\" " + at}));

    // A constant input's old tag still counts as a use but is not verified.
    CTagList* stale = AddTag(1, "OLD", "R1");
    AddTag(2, "GT", "R2");
    AddTag(3, "EQ", "R3");
    AddTag(4, "LT", "R4");
    stale->m_nUseCount = 0;
    element->m_inputs = {CValueOperand{0, 1, {}}, ConstantOperand({})};
    element->m_nOutputTagId = {2, 3, 4};
    errors.clear();
    EXPECT_TRUE(element->Verify(counter, errors));
    EXPECT_TRUE(errors.empty());
    element->AddTagUsages();
    EXPECT_EQ(stale->m_nUseCount, 1u);
    CTagUsageList usages;
    element->ListTagReferences(usages, "Main");
    // There are four usages: the stale input 1 tag and the three outputs. The constant input 2 has
    // no tag.
    EXPECT_EQ(usages.size(), 4u);
    CLadderMenu menu;
    EXPECT_TRUE(element->AppendTagMenuItems(&menu));
    // The four items skip input 2's slot, so the commands run from 4024 to 4028 rather than 4027.
    ASSERT_EQ(menu.size(), 4u);
    EXPECT_EQ(menu[0].commandId, 4024u);
    EXPECT_EQ(menu[3].commandId, 4028u);
    EXPECT_EQ(element->GetTooltipText(), "Compare Values\nInput 1: OLD\nGreater Than: GT\nEqual To: EQ\nLess Than: LT");
}

// ---- find min max ---------------------------------------------------------------------

TEST_F(CompareElementsTest, FindMinMaxImageResolutionAndDecoding)
{
    auto element = MakePlaced<CLadDrawFindMinMax>(75, 2, 3);
    element->m_nDataType = SIGNED_INT_16;
    element->m_nDisplayFormat = 1;
    element->m_nTagId = {1, 2, 3, 4};
    LadderCode code;
    element->EncodeForPlc(code);
    // Bytes 3-10 hold four pairs, 12-19 four two-byte address fields, 20-21 the row and column,
    // and 22-29 the tag IDs. There is one of each for the input, minimum, maximum and reset
    // operands.
    EXPECT_EQ(code, (Bytes{0x20, 0x40, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00,
                           0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x02, 0x03, 0x00, 0x01,
                           0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00, 0x00}));
    EXPECT_TRUE(g_strPseudoCodeListing.empty());
    const auto& back = Decoded<CLadDrawFindMinMax>(CreateElementForPlcRecord(code, 1));
    EXPECT_EQ(back.m_nDataType, SIGNED_INT_16);
    EXPECT_EQ(back.m_nDisplayFormat, 1);
    EXPECT_EQ(back.m_nTagId, (std::array<uint32_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(back.m_nRow, 3);
    EXPECT_EQ(back.m_nColumn, 3);

    SetAddress(*AddTag(1, "IN", "R1"), 5, 0x0001);
    SetAddress(*AddTag(2, "MIN", "R17"), 5, 0x0010);
    SetAddress(*AddTag(3, "MAX", "R18"), 5, 0x0011);
    SetAddress(*AddTag(4, "RESET", "R19/2", TAG_IO_PLC1, 0), 5, 0x0012, 2);
    const Bytes resolved = ResolveCode(code);
    // Only the pair and address fields change: MIN's pair at 5-6 and its address 0x0010 at 14-15.
    // MIN's ID 00 02 stays at 24-25 for the decoder.
    EXPECT_EQ((Bytes{resolved[5], resolved[6]}), (Bytes{0x00, 0x05}));
    EXPECT_EQ((Bytes{resolved[14], resolved[15]}), (Bytes{0x00, 0x10}));
    EXPECT_EQ((Bytes{resolved[24], resolved[25]}), (Bytes{0x00, 0x02}));
    // The reset operand is addressed too, with its bit.
    EXPECT_EQ((Bytes{resolved[9], resolved[10], resolved[18], resolved[19]}), (Bytes{0x82, 0x05, 0x00, 0x12}));
    EXPECT_EQ(Decoded<CLadDrawFindMinMax>(CreateElementForPlcRecord(resolved, 0)).m_nTagId,
              (std::array<uint32_t, 4>{1, 2, 3, 4}));
}

TEST_F(CompareElementsTest, FindMinMaxStoredRecordAndVerification)
{
    for (const int32_t dataType : {UNSIGNED_INT_16, SIGNED_INT_32}) {
        auto element = MakePlaced<CLadDrawFindMinMax>(75, 2, 5);
        element->m_nDataType = dataType;
        element->m_nTagId = {0x0102, 0x0304, 0x0506, 0x0708};
        Bytes bytes = Write(*element);
        // The record is 34 bytes for both types, since this element stores only the data type,
        // display format and four tag IDs low byte first.
        ASSERT_EQ(bytes.size(), 34u);
        EXPECT_EQ(bytes[0], 34);
        EXPECT_EQ(Bytes(bytes.begin() + 23, bytes.end()),
                  (Bytes{0x00, static_cast<uint8_t>(dataType), 0x00, 0x02, 0x01, 0x04, 0x03, 0x06, 0x05, 0x08, 0x07}));
        const auto row = ReadRow(bytes);
        ASSERT_EQ(row.size(), 1u);
        EXPECT_EQ(dynamic_cast<const CLadDrawFindMinMax&>(*row[0]).m_nTagId, element->m_nTagId);
        EXPECT_EQ(dynamic_cast<const CLadDrawFindMinMax&>(*row[0]).m_nDataType, dataType);
    }

    const std::string at = "present at row: 1 and column: \"B\"!";
    auto element = MakePlaced<CLadDrawFindMinMax>(75, 1, 2);
    int counter = 1;
    CCompileErrorList errors;
    // A fresh element lacks all four tags, which are numbered in operand order.
    EXPECT_FALSE(element->Verify(counter, errors));
    EXPECT_EQ(Messages(errors),
              (std::vector<std::string>{
                  "Rung 1: Error 1 : Tag \"Input Tag\" is not defined in element \"Find Min Max\" " + at,
                  "Rung 1: Error 2 : Tag \"Minimum Tag\" is not defined in element \"Find Min Max\" " + at,
                  "Rung 1: Error 3 : Tag \"Maximum Tag\" is not defined in element \"Find Min Max\" " + at,
                  "Rung 1: Error 4 : Tag \"Reset Tag\" is not defined in element \"Find Min Max\" " + at}));
}

// ---- drawing --------------------------------------------------------------------------

TEST_F(CompareElementsTest, BoxesDrawAtTheirEdges)
{
    // Two pixels per unit, y up; each box's outline where its geometry puts it.
    plat::ImageCanvas canvas(480, 800);
    canvas.SetScaleMapping(840, 2000, 2, -2);
    auto compare = MakePlaced<CLadDrawCompElements>(16, 1, 1);
    // A constant input 2 makes the comparison draw its constant path as well as its tag block.
    compare->m_inputs[1] = ConstantOperand({100, 0, 0, 0});
    auto limit = MakePlaced<CLadDrawLimit>(20, 3, 1);
    auto values = MakePlaced<CLadDrawCompareValues>(71, 5, 1);
    auto minMax = MakePlaced<CLadDrawFindMinMax>(75, 7, 1);
    struct Box {
        CDrawObjLad* element;
        int s1, s2;
    };
    const plat::Color outline = LadderColour("DataBoxOutlineColor");
    // s1 and s2 are each box's dividers. Outline pixels are sampled 4 units inside the left edge
    // and 4 past s2, 20 units below the top (y grows upward), and at s1 just under the bottom
    // edge. The pixels 4 units to either side of that bottom point must differ from the outline.
    for (const Box& box : {Box{compare.get(), 80, 140}, Box{limit.get(), 80, 120}, Box{values.get(), 60, 120},
                           Box{minMax.get(), 60, 120}}) {
        box.element->Draw(canvas);
        const plat::Rect& r = box.element->m_rect;
        EXPECT_EQ(canvas.GetPixel(r.left + 4, r.top - 20), outline);
        EXPECT_EQ(canvas.GetPixel(r.left + box.s2 + 4, r.top - 20), outline);
        EXPECT_EQ(canvas.GetPixel(r.left + box.s1, r.bottom + 2), outline);
        EXPECT_NE(canvas.GetPixel(r.left + box.s1 - 4, r.bottom + 2), outline);
        EXPECT_NE(canvas.GetPixel(r.left + box.s2 + 4, r.bottom + 2), outline);
    }
}

}  // namespace
