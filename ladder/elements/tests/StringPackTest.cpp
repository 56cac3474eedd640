/*
 * Tests for the string pack element, which joins up to sixteen inputs into one output tag, and the
 * string unpack element, which splits one input tag into up to sixteen outputs. For each, the
 * tests check the stored form and the PLC record lengths against the entry count, the byte image,
 * tag resolution, and decoding, which adds a row offset. They also check verification errors,
 * tooltip and menu text, and that any count larger than the table or not matching the record's
 * bytes is refused. Pack inputs can be tags or constants, so the tests also cover how constants
 * are told apart in the record.
 */
#include <gtest/gtest.h>

#include "ElementsTestFixture.h"
#include "ladder/elements/ElementFactory.h"
#include "ladder/elements/StringPack.h"
#include "ladder/model/DrawObjLad.h"
#include "tags/DataTypes.h"

namespace {

class StringPackTest : public ElementsTest {};

const std::string kPackAt = "present at row: 1 and column: \"B\"!";

// Builds a tag input whose digit count equals its length, so round trips can compare whole inputs.
CStrPackInput TagInput(uint32_t id, uint8_t length)
{
    CStrPackInput input;
    input.value = TagOperand(id);
    input.length = length;
    input.digits = length;
    return input;
}

// ---- string pack ----------------------------------------------------------------------

TEST_F(StringPackTest, PackRecordLengthsFollowTheInputs)
{
    struct Case {
        uint8_t inputs;
        size_t stored, plcLength;
    };
    // The stored sizes fit 27 bytes plus 12 per input: 27, 39, and 27 + 12 × 16 = 219.
    const Case cases[] = {{0, 27, 12}, {1, 39, 28}, {16, 219, 236}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.inputs));
        auto element = MakePlaced<CLadDrawStrPack>(kStrPackKind, 1, 2);
        element->m_nOutputTagId = 0x0A0B;
        element->m_nInputCount = c.inputs;
        for (size_t i = 0; i < c.inputs; ++i)
            element->m_inputs[i] = TagInput(static_cast<uint32_t>(0x20 + i), 2);
        const Bytes bytes = Write(*element);
        EXPECT_EQ(bytes.size(), c.stored);
        // The first two stored bytes hold the size minus one, low byte first.
        EXPECT_EQ(bytes[0] | (bytes[1] << 8), static_cast<int>(c.stored) - 1);
        const auto row = ReadRow(bytes);
        ASSERT_EQ(row.size(), 1u);
        const auto& back = dynamic_cast<const CLadDrawStrPack&>(*row[0]);
        EXPECT_EQ(back.m_nInputCount, c.inputs);
        EXPECT_EQ(back.m_inputs, element->m_inputs);
        LadderCode code;
        element->EncodeForPlc(code);
        EXPECT_EQ(code.size(), c.plcLength);
        EXPECT_EQ(code[0], c.plcLength);
        // Byte 5 of the PLC record is the input count.
        EXPECT_EQ(code[5], c.inputs);
    }
    auto empty = MakePlaced<CLadDrawStrPack>(kStrPackKind, 1, 2);
    empty->m_nOutputTagId = 0x0A0B;
    LadderCode code;
    empty->EncodeForPlc(code);
    // An empty pack still sends a 12-byte record: code 71, a placeholder area FF FF, count 0, the
    // output id in place of its address, the row and column, then the output id again.
    EXPECT_EQ(code, (Bytes{12, 71, 7, 0xFF, 0xFF, 0, 0x0A, 0x0B, 1, 2, 0x0A, 0x0B}));
}

TEST_F(StringPackTest, PackImageOfATagAndANegativeConstant)
{
    auto element = MakePlaced<CLadDrawStrPack>(kStrPackKind, 2, 3);
    element->m_nOutputTagId = 0x30;
    element->m_nInputCount = 2;
    element->m_inputs[0] = TagInput(0x31, 4);
    element->m_inputs[0].dataType = FLOATING_PT_32;
    element->m_inputs[0].decimalPosition = 1;
    element->m_inputs[0].fill = 2;
    // Bytes FE FF 00 00 form the 16-bit value -2. The record sends it as FF FF FF FE,
    // sign-extended to 32 bits and big-endian.
    element->m_inputs[1].value = ConstantOperand({0xFE, 0xFF, 0, 0});
    element->m_inputs[1].value.tagId = 0x77;  // a constant's old tag is not sent
    element->m_inputs[1].dataType = SIGNED_INT_16;
    element->m_inputs[1].length = 3;
    LadderCode code;
    element->EncodeForPlc(code);
    // Header of 8 bytes, 12 bytes per input, then row, column, output id and one id per input. The
    // constant's id goes out as 00 00.
    EXPECT_EQ(code, (Bytes{40,   71,   7,    0xFF, 0xFF, 2,    0x00, 0x30, 5,    0xFF, 0xFF, 4,    4,    1,
                           2,    0,    0x00, 0x00, 0x00, 0x31, 3,    0x00, 0xFF, 3,    1,    0,    0,    0,
                           0xFF, 0xFF, 0xFF, 0xFE, 2,    3,    0x00, 0x30, 0x00, 0x31, 0x00, 0x00}));
    SetAddress(*AddTag(0x30, "TEXT", "R10", TAG_IO_PLC1, ASCII_STRING), 5, 0x0009);
    SetAddress(*AddTag(0x31, "LEVEL", "R20", TAG_IO_PLC1, FLOATING_PT_32), 5, 0x0013);
    const Bytes resolved = ResolveCode(code);
    // Resolution fills the output's area at bytes 3 and 4 and its address at bytes 6 and 7.
    EXPECT_EQ((Bytes{resolved[3], resolved[4], resolved[6], resolved[7]}), (Bytes{0x00, 0x05, 0x00, 0x09}));
    // For a tag input, the area goes at bytes 9 and 10, and the address replaces the tag id in the
    // last two bytes of its value.
    EXPECT_EQ((Bytes{resolved[9], resolved[10], resolved[18], resolved[19]}), (Bytes{0x00, 0x05, 0x00, 0x13}));
    // The constant's descriptor bytes are left as they were.
    EXPECT_EQ((Bytes{resolved[21], resolved[22]}), (Bytes{0x00, 0xFF}));

    const auto decoded = CreateElementForPlcRecord(resolved, 1);
    ASSERT_NE(decoded, nullptr);
    const auto& back = dynamic_cast<const CLadDrawStrPack&>(*decoded);
    EXPECT_EQ(back.m_nInputCount, 2);
    EXPECT_EQ(back.m_nOutputTagId, 0x30u);
    EXPECT_EQ(back.m_inputs[0], element->m_inputs[0]);
    EXPECT_EQ(back.m_inputs[1].value, ConstantOperand({0xFE, 0xFF, 0, 0}));
    EXPECT_EQ(back.m_inputs[1].dataType, SIGNED_INT_16);
    EXPECT_EQ(back.m_inputs[1].length, 3);
    // Row 2 plus the offset of 1 gives 3.
    EXPECT_EQ(back.m_nRow, 3);
    EXPECT_EQ(back.m_nColumn, 3);

    // A second descriptor byte of FF marks a constant, whatever the first says.
    Bytes marked = resolved;
    marked[9] = 0xFF;
    marked[10] = 0xFF;
    // Index 21 is the second descriptor byte of the second input, 12 bytes after the first
    // input's.
    marked[9 + 12] = 0xFF;
    const auto& constant = dynamic_cast<const CLadDrawStrPack&>(*CreateElementForPlcRecord(marked, 0));
    EXPECT_FALSE(constant.m_inputs[0].value.IsTag());
    EXPECT_FALSE(constant.m_inputs[1].value.IsTag());

    Bytes tooMany = code;
    // A count of 3 when the record holds only two inputs is refused.
    tooMany[5] = 3;
    EXPECT_EQ(CreateElementForPlcRecord(tooMany, 0), nullptr);
    // A count of 17 is refused even when the record is padded to 255 bytes with a matching length
    // byte, since the table holds sixteen.
    tooMany[5] = 17;
    tooMany.resize(255, 0);
    tooMany[0] = 255;
    EXPECT_EQ(CreateElementForPlcRecord(tooMany, 0), nullptr);

}

TEST_F(StringPackTest, PackRefusesCountsBeyondItsTableOrItsRecord)
{
    auto element = MakePlaced<CLadDrawStrPack>(kStrPackKind, 1, 2);
    element->m_nInputCount = 1;
    const Bytes good = Write(*element);
    Bytes beyond = good;
    // Offset 26 is the stored input count. The size fields and the buffer are grown to match 17,
    // so only the count itself is wrong.
    beyond[26] = 17;
    beyond[0] = static_cast<uint8_t>(CLadDrawStrPack::StoredSizeFor(17) & 0xFF);
    beyond[1] = static_cast<uint8_t>(CLadDrawStrPack::StoredSizeFor(17) >> 8);
    beyond.resize(CLadDrawStrPack::StoredSizeFor(17) + 1, 0);
    Bytes unstated = good;
    // A count of 0 while the record still holds one input's bytes is refused as well.
    unstated[26] = 0;
    for (const Bytes* bad : {&beyond, &unstated}) {
        bool refused = false;
        EXPECT_TRUE(ReadRow(*bad, &refused).empty());
        EXPECT_TRUE(refused);
    }
}

TEST_F(StringPackTest, PackVerificationTooltipAndMenu)
{
    auto element = MakePlaced<CLadDrawStrPack>(kStrPackKind, 1, 2);
    element->m_nInputCount = 3;
    // Inputs 1 and 3 pass verification: one is a constant and the other a defined tag. The
    // undefined output and input 2, a tag with id 0, each give an error.
    element->m_inputs[0].value = ConstantOperand({1, 0, 0, 0});
    element->m_inputs[1] = TagInput(0, 1);
    element->m_inputs[2] = TagInput(5, 1);
    AddTag(5, "PART", "R5");
    // Error numbers continue from the counter, so the two errors are numbered 4 and 5.
    int counter = 4;
    CCompileErrorList errors;
    EXPECT_FALSE(element->Verify(counter, errors));
    EXPECT_EQ(Messages(errors),
              (std::vector<std::string>{
                  "Rung 1: Error 4 : Tag \"Output Tag\" is not defined in element \"String Pack\" " + kPackAt,
                  "Rung 1: Error 5 : Tag \"Input 2 Tag\" is not defined in element \"String Pack\" " + kPackAt}));
    // The tooltip lists only defined tags, so the undefined output and inputs 1 and 2 do not
    // appear.
    EXPECT_EQ(element->GetTooltipText(), "\nInput 3 Tag: PART");
    CLadderMenu menu;
    EXPECT_TRUE(element->AppendTagMenuItems(&menu));
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].commandId, 4024u);
    EXPECT_EQ(menu[0].text, "PART...");
    CTagUsageList usages;
    element->ListTagReferences(usages, "Main");
    // Only the one defined tag reference is listed.
    EXPECT_EQ(usages.size(), 1u);
}

// ---- string unpack --------------------------------------------------------------------

TEST_F(StringPackTest, UnpackRecordLengthsImageAndDecoding)
{
    struct Case {
        uint8_t outputs;
        size_t stored, plcLength;
    };
    // The stored sizes fit 27 bytes plus 4 per output: 27, 31, and 27 + 4 × 16 = 91.
    const Case cases[] = {{0, 27, 12}, {1, 31, 24}, {16, 91, 172}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.outputs));
        auto element = MakePlaced<CLadDrawStrUnPack>(kStrUnPackKind, 1, 2);
        element->m_nInputTagId = 0x0A0B;
        element->m_nOutputCount = c.outputs;
        for (size_t i = 0; i < c.outputs; ++i)
            element->m_outputs[i] = {static_cast<uint32_t>(0x40 + i), static_cast<uint8_t>(i + 1), UNSIGNED_INT_32};
        const Bytes bytes = Write(*element);
        EXPECT_EQ(bytes.size(), c.stored);
        EXPECT_EQ(bytes[0] | (bytes[1] << 8), static_cast<int>(c.stored) - 1);
        const auto row = ReadRow(bytes);
        ASSERT_EQ(row.size(), 1u);
        EXPECT_EQ(dynamic_cast<const CLadDrawStrUnPack&>(*row[0]).m_outputs, element->m_outputs);
        LadderCode code;
        element->EncodeForPlc(code);
        EXPECT_EQ(code.size(), c.plcLength);
        EXPECT_EQ(code[0], c.plcLength);
        const auto decoded = CreateElementForPlcRecord(code, 0);
        ASSERT_NE(decoded, nullptr);
        const auto& back = dynamic_cast<const CLadDrawStrUnPack&>(*decoded);
        EXPECT_EQ(back.m_nOutputCount, c.outputs);
        EXPECT_EQ(back.m_outputs, element->m_outputs);
        EXPECT_EQ(back.m_nInputTagId, 0x0A0Bu);
    }

    auto element = MakePlaced<CLadDrawStrUnPack>(kStrUnPackKind, 2, 3);
    element->m_nInputTagId = 0x30;
    element->m_nOutputCount = 1;
    element->m_outputs[0] = {0x31, 5, SIGNED_INT_8};
    LadderCode code;
    element->EncodeForPlc(code);
    // Header of 8 bytes, then 8 bytes per output: type code, length, a placeholder area, and the
    // tag id followed by two zero bytes. Then come row, column, the input id and each output id,
    // and the record ends with two zero bytes.
    EXPECT_EQ(code, (Bytes{24, 70, 7, 0xFF, 0xFF, 1, 0x00, 0x30, 1, 5, 0xFF, 0xFF, 0x00, 0x31, 0x00, 0x00, 2, 3,
                           0x00, 0x30, 0x00, 0x31, 0x00, 0x00}));
    const auto& back = dynamic_cast<const CLadDrawStrUnPack&>(*CreateElementForPlcRecord(code, 0));
    EXPECT_EQ(back.m_outputs[0].dataType, UNSIGNED_INT_16);  // 8-bit types travel as the 16-bit code
    SetAddress(*AddTag(0x30, "TEXT", "R10", TAG_IO_PLC1, ASCII_STRING), 5, 0x0009);
    SetAddress(*AddTag(0x31, "PART", "R20"), 5, 0x0013);
    const Bytes resolved = ResolveCode(code);
    EXPECT_EQ((Bytes{resolved[3], resolved[4], resolved[6], resolved[7]}), (Bytes{0x00, 0x05, 0x00, 0x09}));
    // The output's area and address replace the placeholder area and its tag id at bytes 10 to 13.
    EXPECT_EQ((Bytes{resolved[10], resolved[11], resolved[12], resolved[13]}), (Bytes{0x00, 0x05, 0x00, 0x13}));
    // A count of 2 when the record holds one output is refused.
    code[5] = 2;
    EXPECT_EQ(CreateElementForPlcRecord(code, 0), nullptr);
}

TEST_F(StringPackTest, UnpackVerificationMenuAndTheStoredCountCheck)
{
    AddTag(1, "TEXT", "R1");
    AddTag(2, "A", "R2");
    AddTag(3, "B", "R3");
    auto element = MakePlaced<CLadDrawStrUnPack>(kStrUnPackKind, 1, 2);
    element->m_nInputTagId = 1;
    element->m_nOutputCount = 3;
    element->m_outputs[0].tagId = 2;
    element->m_outputs[1].tagId = 3;
    int counter = 1;
    CCompileErrorList errors;
    // Output 3 still has tag id 0, so it is the only error.
    EXPECT_FALSE(element->Verify(counter, errors));
    EXPECT_EQ(Messages(errors), (std::vector<std::string>{"Rung 1: Error 1 : Tag \"Output 3 Tag\" is not defined in "
                                                          "element \"String Unpack\" " + kPackAt}));
    EXPECT_EQ(element->GetTooltipText(), "\nInput Tag: TEXT\nOutput 1 Tag: A\nOutput 2 Tag: B");

    // Sixteen outputs and the input: seventeen tags, eleven items, each opening its own tag.
    for (uint32_t id = 10; id < 26; ++id)
        AddTag(id, "O" + std::to_string(id), "R" + std::to_string(id));
    element->m_nOutputCount = 16;
    for (uint32_t i = 0; i < 16; ++i)
        element->m_outputs[i].tagId = 10 + i;
    CLadderMenu menu;
    EXPECT_TRUE(element->AppendTagMenuItems(&menu));
    ASSERT_EQ(menu.size(), 11u);
    // Item 10 is O19, the tenth output, so the menu stops after the input and ten outputs instead
    // of skipping any.
    EXPECT_EQ(menu[10].commandId, 4034u);
    EXPECT_EQ(menu[10].text, "O19...");

    const Bytes good = Write(*element);
    Bytes unstated = good;
    // Setting the stored count to 15 while sixteen outputs' bytes remain makes the reader refuse
    // the record.
    unstated[26] = 15;
    bool refused = false;
    EXPECT_TRUE(ReadRow(unstated, &refused).empty());
    EXPECT_TRUE(refused);
}

}  // namespace
