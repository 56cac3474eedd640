/*
 * Tests the scale linear, scale non-linear and ramp generator boxes, and brings in the string pack
 * and unpack boxes for drawing and for a whole rung. For each box the PLC record is built by
 * EncodeForPlc. Once the fixture's tags have SetAddress, ResolveCode gives the record addresses,
 * and CreateElementForPlcRecord decodes it. Stored records go out through Write and come back
 * through ReadRow. Further tests check Verify messages and counter numbering, tag use counts,
 * operand menus, tooltips and the pixels at each box's edges, and a rung of all five boxes
 * compiled and read back through CBoxRungRoundTrip.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "ElementsTestFixture.h"
#include "ladder/elements/ElementFactory.h"
#include "ladder/elements/RampGen.h"
#include "ladder/elements/ScaleElements.h"
#include "ladder/elements/StringPack.h"
#include "BoxRungRoundTrip.h"
#include "ladder/model/DrawObjLad.h"
#include "ladder/model/LadderServices.h"
#include "tags/DataTypes.h"

namespace {

// Holds no state of its own; the tags, rung and helpers come from ElementsTest.
class ScaleElementsTest : public ElementsTest {};

// Message suffix for an element at row 1, column 2.
const std::string kScaleAt = "present at row: 1 and column: \"B\"!";

// Builds a constant from its two low bytes with the upper two zero, so Constant(0x10, 0x27) holds
// 10 27 00 00.
CValueOperand Constant(uint8_t low, uint8_t high = 0) { return ConstantOperand({low, high, 0, 0}); }

// ---- scale linear ---------------------------------------------------------------------

TEST_F(ScaleElementsTest, ScaleLinearImageAndDecoding)
{
    auto element = MakePlaced<CLadDrawScaleLinear>(kScaleLinearKind, 2, 3);
    // The five operands follow the caption order checked in the verification test: input, point 1
    // input, point 2 input, point 1 output, point 2 output.
    element->m_operands = {TagOperand(0x11), Constant(1), Constant(5), Constant(10), TagOperand(0x12)};
    element->m_operands[2].tagId = 0x21;  // a constant keeps its old tag ID, which is still sent
    element->m_nOutputTagId = 0x13;
    LadderCode code;
    element->EncodeForPlc(code);
    // The record is 52 bytes with its length in byte 0. Its tail carries row 2 and column 3, then
    // the tag IDs, among them the kept 0x21 of the constant.
    EXPECT_EQ(code, (Bytes{52,   66,   0x01, 0xFF, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0xFF,
                           0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x11, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
                           0x00, 0x05, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x12, 0x00, 0x13, 2,
                           3,    0x00, 0x11, 0x00, 0x00, 0x00, 0x21, 0x00, 0x00, 0x00, 0x12, 0x00, 0x13}));
    EXPECT_TRUE(g_strPseudoCodeListing.empty());

    // An uploaded image is resolved: its tags' descriptors hold memory types, no longer FF.
    for (const uint32_t id : {0x11u, 0x12u, 0x13u})
        SetAddress(*AddTag(id, "T" + std::to_string(id), "R1"), 5, 0x0000);
    // Decoding with offset 4 puts the element at row 6. The operands come back whole, including
    // the constant's kept tag ID 0x21.
    const auto decoded = CreateElementForPlcRecord(ResolveCode(code), 4);
    ASSERT_NE(decoded, nullptr);
    const auto& back = dynamic_cast<const CLadDrawScaleLinear&>(*decoded);
    EXPECT_EQ(back.m_operands, element->m_operands);
    EXPECT_EQ(back.m_nOutputTagId, 0x13u);
    EXPECT_EQ(back.m_nRow, 6);
    EXPECT_EQ(back.m_nColumn, 3);
    // A 51-byte record with a matching length byte is refused.
    code.pop_back();
    code[0] = 51;
    EXPECT_EQ(CreateElementForPlcRecord(code, 0), nullptr);

    // A negative 16-bit constant goes out sign-extended and comes back as its 16-bit pattern.
    element->m_nDataType = SIGNED_INT_16;
    element->m_operands[1] = Constant(0xFF, 0xFF);
    code.clear();
    element->EncodeForPlc(code);
    EXPECT_EQ(code[2], 0x03);
    // The constant FF FF of operand 1 fills offsets 20 to 23 as FF FF FF FF and decodes back as FF
    // FF 00 00.
    EXPECT_EQ(Bytes(code.begin() + 20, code.begin() + 24), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
    const auto& signedBack =
        dynamic_cast<const CLadDrawScaleLinear&>(*CreateElementForPlcRecord(ResolveCode(code), 0));
    EXPECT_EQ(signedBack.m_nDataType, SIGNED_INT_16);
    EXPECT_EQ(signedBack.m_operands[1].constant, (ValueImage{0xFF, 0xFF, 0x00, 0x00}));
}

TEST_F(ScaleElementsTest, ScaleLinearResolvesEveryTagOperandAndTheOutput)
{
    SetAddress(*AddTag(0x11, "RAW", "R5"), 5, 0x0004);
    SetAddress(*AddTag(0x13, "SCALED", "R6"), 5, 0x0005);
    auto element = MakePlaced<CLadDrawScaleLinear>(kScaleLinearKind, 1, 1);
    element->m_operands = {TagOperand(0x11), Constant(0), Constant(100), Constant(0), Constant(0x10, 0x27)};
    element->m_nOutputTagId = 0x13;
    LadderCode code;
    element->EncodeForPlc(code);
    // ResolveCode keeps the 52-byte length and rewrites only descriptor pairs. The pairs at
    // offsets 3, 13, 18 and 36 take values from the SetAddress calls, with RAW's address 4 at 18.
    // Everything from offset 40 matches the unresolved code.
    const Bytes resolved = ResolveCode(code);
    ASSERT_EQ(resolved.size(), 52u);
    EXPECT_EQ(Bytes(resolved.begin() + 3, resolved.begin() + 5), (Bytes{0x00, 0x05}));
    EXPECT_EQ(Bytes(resolved.begin() + 18, resolved.begin() + 20), (Bytes{0x00, 0x04}));
    EXPECT_EQ(Bytes(resolved.begin() + 13, resolved.begin() + 15), (Bytes{0x00, 0x05}));
    EXPECT_EQ(Bytes(resolved.begin() + 36, resolved.begin() + 38), (Bytes{0x00, 0x05}));
    EXPECT_EQ(Bytes(resolved.begin() + 40, resolved.end()), Bytes(code.begin() + 40, code.end()));
    const auto& back = dynamic_cast<const CLadDrawScaleLinear&>(*CreateElementForPlcRecord(resolved, 0));
    // Operand 0 decodes as a tag and operand 4 as a constant, so the resolved descriptors still
    // tell the two apart.
    EXPECT_TRUE(back.m_operands[0].IsTag());
    EXPECT_FALSE(back.m_operands[4].IsTag());
    EXPECT_EQ(back.m_operands[4].constant, (ValueImage{0x10, 0x27, 0, 0}));
    EXPECT_EQ(back.m_operands[0].tagId, 0x11u);
    EXPECT_EQ(back.m_nOutputTagId, 0x13u);
}

TEST_F(ScaleElementsTest, ScaleLinearStoredRecord)
{
    auto element = MakePlaced<CLadDrawScaleLinear>(kScaleLinearKind, 1, 2);
    element->m_nDataType = FLOATING_PT_32;
    element->m_nDisplayFormat = 4;
    // The fifth operand is a brace triple carrying both tag ID 0x0304 and value 4, so the record
    // stores its ID and its value.
    element->m_operands = {TagOperand(0x0102), ConstantOperand({0, 0, 0x80, 0x3F}), Constant(2), Constant(3),
                           {0, 0x0304, {4, 0, 0, 0}}};
    element->m_nOutputTagId = 0x0506;
    Bytes bytes = Write(*element);
    // The record is 63 bytes. From offset 23 come the data type, display format 4 and ID 0x0102 as
    // 02 01. The last nine bytes end with 0x0304 as 04 03, the value 4, and output 0x0506 as 06
    // 05.
    ASSERT_EQ(bytes.size(), 63u);
    EXPECT_EQ(bytes[0], 63);
    EXPECT_EQ(Bytes(bytes.begin() + 23, bytes.begin() + 33),
              (Bytes{0, FLOATING_PT_32, 4, 1, 0x02, 0x01, 0, 0, 0, 0}));
    EXPECT_EQ(Bytes(bytes.end() - 9, bytes.end()), (Bytes{0, 0x04, 0x03, 4, 0, 0, 0, 0x06, 0x05}));
    // Duplicating the record checks that the reader moves on to a second one; the copy cut one
    // byte short must be refused.
    const Bytes one = bytes;
    bytes.insert(bytes.end(), one.begin(), one.end());
    const auto row = ReadRow(bytes);
    ASSERT_EQ(row.size(), 2u);
    const auto& back = dynamic_cast<const CLadDrawScaleLinear&>(*row[1]);
    EXPECT_EQ(back.m_nDataType, FLOATING_PT_32);
    EXPECT_EQ(back.m_nDisplayFormat, 4);
    EXPECT_EQ(back.m_operands, element->m_operands);
    EXPECT_EQ(back.m_nOutputTagId, 0x0506u);
    bool refused = false;
    EXPECT_TRUE(ReadRow(Bytes(one.begin(), one.end() - 1), &refused).empty());
    EXPECT_TRUE(refused);
}

TEST_F(ScaleElementsTest, ScaleLinearVerifiesTagsOnlyAndCountsKeptIds)
{
    auto fresh = MakePlaced<CLadDrawScaleLinear>(kScaleLinearKind, 1, 2);
    int counter = 1;
    CCompileErrorList errors;
    // A fresh element has every operand slot and the output undefined, so six errors come out,
    // numbered 1 to 6 from the counter.
    EXPECT_FALSE(fresh->Verify(counter, errors));
    std::vector<std::string> expected;
    for (const char* caption : {"Input", "Point 1 Input", "Point 2 Input", "Point 1 Output", "Point 2 Output", "Output"})
        expected.push_back(FormatString("Rung 1: Error %d : Tag \"%s Tag\" is not defined in element \"Scale Linear\" ",
                                        static_cast<int>(expected.size()) + 1, caption) +
                           kScaleAt);
    EXPECT_EQ(Messages(errors), expected);

    CTagList* kept = AddTag(7, "OLD", "R7");
    AddTag(8, "OUT", "R8");
    // Tag 7 starts at zero uses so the single count from AddTagUsages is visible.
    kept->m_nUseCount = 0;
    auto element = MakePlaced<CLadDrawScaleLinear>(kScaleLinearKind, 1, 2);
    element->m_operands = {Constant(1), Constant(1), Constant(2), {0, 7, {}}, Constant(4)};
    element->m_nOutputTagId = 8;
    errors.clear();
    // Verify passes because the constants are not checked and IDs 7 and 8 exist.
    EXPECT_TRUE(element->Verify(counter, errors));
    element->AddTagUsages();
    EXPECT_EQ(kept->m_nUseCount, 1u);
    CTagUsageList usages;
    element->ListTagReferences(usages, "Main");
    // Only the ID 7 operand and the output are listed. Their menu commands 4027 and 4029 follow
    // slots 3 and 5, counted from 4024.
    EXPECT_EQ(usages.size(), 2u);
    EXPECT_EQ(element->GetTooltipText(), "Scale Linear\nPoint 1 Output: OLD\nOutput: OUT");
    CLadderMenu menu;
    EXPECT_TRUE(element->AppendTagMenuItems(&menu));
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[0].commandId, 4027u);
    EXPECT_EQ(menu[1].commandId, 4029u);
}

// ---- scale non-linear -----------------------------------------------------------------

TEST_F(ScaleElementsTest, ScaleNonLinearRecordLengthsFollowThePoints)
{
    struct Case {
        uint8_t points;
        size_t storedPart, plcLength;
    };
    // The stored part is 13 bytes plus 14 per point, and the PLC record is 24 plus 16 per point,
    // capped at 14 points. So 10 points give 153 and 184, while 16 points store 237 bytes but
    // encode as 248, the same as 14 points.
    const Case cases[] = {{0, 13, 24}, {1, 27, 40}, {10, 153, 184}, {14, 209, 248}, {16, 237, 248}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.points));
        auto element = MakePlaced<CLadDrawScaleNonLinear>(kScaleNonLinearKind, 1, 1);
        element->m_nPointCount = c.points;
        const Bytes bytes = Write(*element);
        EXPECT_EQ(bytes.size(), 23 + c.storedPart);
        // The stored length is a 16-bit little-endian field, which 16 points need: 23 + 237 = 260,
        // past one byte's range.
        EXPECT_EQ(bytes[0] | (bytes[1] << 8), static_cast<int>(23 + c.storedPart));
        // Byte 35 of the stored record holds the point count.
        EXPECT_EQ(bytes[35], c.points);
        const auto row = ReadRow(bytes);
        ASSERT_EQ(row.size(), 1u);
        EXPECT_EQ(dynamic_cast<const CLadDrawScaleNonLinear&>(*row[0]).m_nPointCount, c.points);
        LadderCode code;
        element->EncodeForPlc(code);
        EXPECT_EQ(code.size(), c.plcLength);
        EXPECT_EQ(code[0], c.plcLength);
        // Byte 3 of the PLC record holds the count actually encoded.
        EXPECT_EQ(code[3], std::min<size_t>(c.points, kScalePointsEncodable));
    }
}

TEST_F(ScaleElementsTest, ScaleNonLinearImageAndDecoding)
{
    auto element = MakePlaced<CLadDrawScaleNonLinear>(kScaleNonLinearKind, 2, 3);
    element->m_input = TagOperand(0x11);
    element->m_nOutputTagId = 0x12;
    element->m_nPointCount = 2;
    element->m_points[0] = {Constant(0), TagOperand(0x13)};
    element->m_points[1] = {TagOperand(0x14), Constant(100)};
    element->m_points[5] = {TagOperand(0x99), TagOperand(0x98)};  // beyond the count: neither sent nor counted
    LadderCode code;
    element->EncodeForPlc(code);
    // Two points give a 56-byte record, 24 + 16 times 2, with the count 2 in byte 3.
    EXPECT_EQ(code, (Bytes{56,   67,   0x01, 2,    0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x11, 0x00, 0x12,
                           0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x13,
                           0xFF, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00, 0x64, 2,    3,
                           0x00, 0x11, 0x00, 0x12, 0x00, 0x00, 0x00, 0x13, 0x00, 0x14, 0x00, 0x00, 0x00, 0x00}));
    // The tags gain memory type 5 and addresses 1 to 4 so ResolveCode can fill each point's
    // descriptors.
    SetAddress(*AddTag(0x11, "IN"), 5, 0x0001);
    SetAddress(*AddTag(0x12, "OUT"), 5, 0x0002);
    SetAddress(*AddTag(0x13, "P1OUT"), 5, 0x0003);
    SetAddress(*AddTag(0x14, "P2IN"), 5, 0x0004);
    // Each point's tag descriptors take the address of its tag; a constant stays marked.
    const Bytes resolved = ResolveCode(code);
    EXPECT_EQ((Bytes{resolved[19], resolved[26], resolved[27], resolved[29], resolved[34], resolved[35]}),
              (Bytes{0x05, 0x00, 0x03, 0x05, 0x00, 0x04}));
    EXPECT_EQ(resolved[17], 0xFF);

    // Offset 1 moves row 2 to row 3. Point 5 returns as an empty CScalePoint because only the
    // counted points are decoded.
    const auto decoded = CreateElementForPlcRecord(resolved, 1);
    ASSERT_NE(decoded, nullptr);
    const auto& back = dynamic_cast<const CLadDrawScaleNonLinear&>(*decoded);
    EXPECT_EQ(back.m_nPointCount, 2);
    EXPECT_EQ(back.m_input, element->m_input);
    EXPECT_EQ(back.m_nOutputTagId, 0x12u);
    EXPECT_EQ(back.m_points[0], element->m_points[0]);
    EXPECT_EQ(back.m_points[1], element->m_points[1]);
    EXPECT_EQ(back.m_points[5], CScalePoint{});
    EXPECT_EQ(back.m_nRow, 3);
    EXPECT_EQ(back.m_nColumn, 3);


    // A count of 3 would need 24 + 16 times 3 = 72 bytes, more than the 56 present, so the decoder
    // returns null.
    Bytes tooMany = resolved;
    tooMany[3] = 3;  // three points do not fit a record for two
    EXPECT_EQ(CreateElementForPlcRecord(tooMany, 0), nullptr);
}

TEST_F(ScaleElementsTest, ScaleNonLinearRefusesCountsBeyondItsTableOrItsRecord)
{
    auto element = MakePlaced<CLadDrawScaleNonLinear>(kScaleNonLinearKind, 1, 1);
    element->m_nPointCount = 2;
    element->m_points[1] = {Constant(7), TagOperand(0x0203)};
    // This two-point stored record is the base that both corrupted copies are made from.
    const Bytes good = Write(*element);
    const auto row = ReadRow(good);
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(dynamic_cast<const CLadDrawScaleNonLinear&>(*row[0]).m_points[1], element->m_points[1]);

    // Count 17 gets a length pair set to StoredSizeFor(17) and padding to that size, so only the
    // count is beyond the table. The 16-point case earlier reads back, which puts the limit
    // between 16 and 17.
    Bytes beyondCapacity = good;
    beyondCapacity[35] = 17;
    beyondCapacity[0] = static_cast<uint8_t>(CLadDrawScaleNonLinear::StoredSizeFor(17) & 0xFF);
    beyondCapacity[1] = static_cast<uint8_t>(CLadDrawScaleNonLinear::StoredSizeFor(17) >> 8);
    beyondCapacity.resize(CLadDrawScaleNonLinear::StoredSizeFor(17), 0);
    Bytes unstated = good;
    unstated[35] = 1;  // the length field still says two points
    // A count beyond the table and a count that disagrees with the record length both make ReadRow
    // return nothing and set refused.
    for (const Bytes* bad : {&beyondCapacity, &unstated}) {
        bool refused = false;
        EXPECT_TRUE(ReadRow(*bad, &refused).empty());
        EXPECT_TRUE(refused);
    }
}

TEST_F(ScaleElementsTest, ScaleNonLinearVerificationCopyAndMenu)
{
    // The input and point 1 are constants and pass. The undefined output and point 2's tag input
    // with ID 0 are reported.
    auto element = MakePlaced<CLadDrawScaleNonLinear>(kScaleNonLinearKind, 1, 2);
    element->m_input = Constant(1);
    element->m_nPointCount = 2;
    element->m_points[0] = {Constant(0), Constant(1)};
    element->m_points[1] = {TagOperand(0), Constant(1)};
    int counter = 1;
    CCompileErrorList errors;
    EXPECT_FALSE(element->Verify(counter, errors));
    EXPECT_EQ(Messages(errors),
              (std::vector<std::string>{
                  "Rung 1: Error 1 : Tag \"Output Tag\" is not defined in element \"Scale Non Linear\" " + kScaleAt,
                  "Rung 1: Error 2 : Tag \"Point 2 Input Tag\" is not defined in element \"Scale Non Linear\" " +
                      kScaleAt}));

    // Fifteen points from an edited file cannot be sent whole.
    for (size_t i = 0; i < 15; ++i)
        element->m_points[i] = {Constant(static_cast<uint8_t>(i)), Constant(static_cast<uint8_t>(2 * i))};
    // With the output defined, fifteen points fail only on the limit of 14. The counter carried on
    // from the first call, so this error is number 3.
    AddTag(1, "OUT", "R1");
    element->m_nOutputTagId = 1;
    element->m_nPointCount = 15;
    errors.clear();
    EXPECT_FALSE(element->Verify(counter, errors));
    EXPECT_EQ(Messages(errors), (std::vector<std::string>{"Rung 1: Error 3 : In element Scale Non Linear present at "
                                                          "row: 1 and column: B.  Number of points exceeds maximum "
                                                          "allowed 14 points"}));
    element->m_nPointCount = 14;
    errors.clear();
    EXPECT_TRUE(element->Verify(counter, errors));

    element->m_nPointCount = 1;
    // CopyTo copies the whole point table, including the entries beyond the count of 1.
    const auto copy = element->CopyTo();
    EXPECT_EQ(dynamic_cast<const CLadDrawScaleNonLinear&>(*copy).m_points, element->m_points);

    // Thirty-four tags, but only eleven menu items, numbered over the tags that exist.
    for (uint32_t id = 10; id < 45; ++id)
        AddTag(id, "T" + std::to_string(id), "R" + std::to_string(id));
    // Input T10, output T11, and points whose tags run from T13 to T43, except point 1's input,
    // which has ID 0.
    element->m_input = TagOperand(10);
    element->m_nOutputTagId = 11;
    element->m_nPointCount = 16;
    for (uint32_t i = 0; i < 16; ++i)
        element->m_points[i] = {TagOperand(i == 0 ? 0 : 12 + 2 * i), TagOperand(13 + 2 * i)};
    CLadderMenu menu;
    EXPECT_TRUE(element->AppendTagMenuItems(&menu));
    // The menu stops at 11 items numbered 4024 to 4034 over the tags that exist. Point 1's absent
    // input takes no number, so T13 lands third.
    ASSERT_EQ(menu.size(), 11u);
    EXPECT_EQ(menu.front().commandId, 4024u);
    EXPECT_EQ(menu.back().commandId, 4034u);
    EXPECT_EQ(menu[2].text, "T13...");  // point 1 has no input tag
    std::vector<std::string> opened;
    CLadderModelServices services;
    // The cross-reference hook records names. SetLadderModelServices returns the previous
    // services, which are put back after the two commands.
    services.showTagCrossReference = [&](const std::string& name) { opened.push_back(name); };
    CLadderModelServices previous = SetLadderModelServices(std::move(services));
    // Item 2 opens T13; item 40 lies past the 11 items and opens nothing.
    element->OnOperandMenuCommand(2);
    element->OnOperandMenuCommand(40);
    SetLadderModelServices(std::move(previous));
    EXPECT_EQ(opened, (std::vector<std::string>{"T13"}));
}

// ---- ramp generator -------------------------------------------------------------------

TEST_F(ScaleElementsTest, RampImagesWithSoftStartOffAndOn)
{
    auto element = MakePlaced<CLadDrawRampGen>(kRampGenKind, 2, 3);
    // Max output 100, min 0, ramp count from tag 0x11 and ramp time 5, plus a soft start time
    // operand holding tag 0x12; soft start is off.
    element->m_operands = {Constant(100), Constant(0), TagOperand(0x11), Constant(5), {1, 0x12, {}}};
    element->m_nRampTimeBase = 2;
    element->m_nSoftStartTimeBase = 3;
    element->m_nCurrentOutputTagId = 0x13;
    element->m_nOverflowTagId = 0x14;
    LadderCode code;
    element->EncodeForPlc(code);
    // The record is 60 bytes. With soft start off, the fifth operand's pair at bytes 11 and 12 is
    // 00 00, while its tag 0x12 still appears in the tail.
    EXPECT_EQ(code, (Bytes{60,   65,   0x01, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0xFF,
                           0xFF, 0xFF, 0xFF, 2,    3,    0,    0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00, 0x00,
                           0x00, 0x00, 0x00, 0x11, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x13,
                           0x00, 0x14, 2,    3,    0x00, 0x00, 0x00, 0x00, 0x00, 0x11, 0x00, 0x00, 0x00, 0x12,
                           0x00, 0x13, 0x00, 0x14}));
    for (const uint32_t id : {0x11u, 0x12u, 0x13u, 0x14u})
        SetAddress(*AddTag(id, "T" + std::to_string(id), "R1"), 5, 0x0000);
    // Decoded at row 3, the 00 00 pair comes back as a tag operand with ID 0x12, and soft start
    // reads as off.
    const auto& off = dynamic_cast<const CLadDrawRampGen&>(*CreateElementForPlcRecord(ResolveCode(code), 1));
    EXPECT_FALSE(off.IsSoftStart());
    EXPECT_TRUE(off.m_operands[4].IsTag());  // the 00 00 pair of a switched-off soft start
    EXPECT_EQ(off.m_operands[4].tagId, 0x12u);
    EXPECT_EQ(off.m_operands[0].constant, (ValueImage{100, 0, 0, 0}));
    EXPECT_EQ(off.m_operands[2], TagOperand(0x11));
    EXPECT_EQ(off.m_nRampTimeBase, 2);
    EXPECT_EQ(off.m_nSoftStartTimeBase, 3);
    EXPECT_EQ(off.m_nCurrentOutputTagId, 0x13u);
    EXPECT_EQ(off.m_nOverflowTagId, 0x14u);
    EXPECT_EQ(off.m_nRow, 3);

    // With soft start on, bytes 11 and 12 become 00 FF and byte 19 becomes 1. The value goes out
    // at 36 to 39 as 00 00 01 2C, while 0x12 stays at 54 and 55.
    element->m_bSoftStart = 1;
    element->m_operands[4] = {0, 0x12, {0x2C, 0x01, 0, 0}};
    code.clear();
    element->EncodeForPlc(code);
    EXPECT_EQ((Bytes{code[11], code[12], code[19], code[36], code[37], code[38], code[39], code[54], code[55]}),
              (Bytes{0x00, 0xFF, 1, 0x00, 0x00, 0x01, 0x2C, 0x00, 0x12}));
    const auto& on = dynamic_cast<const CLadDrawRampGen&>(*CreateElementForPlcRecord(ResolveCode(code), 0));
    EXPECT_TRUE(on.IsSoftStart());
    // The soft start operand now decodes as the constant 2C 01 00 00.
    EXPECT_FALSE(on.m_operands[4].IsTag());
    EXPECT_EQ(on.m_operands[4].constant, (ValueImage{0x2C, 0x01, 0, 0}));
    // A 59-byte record with a matching length byte is refused.
    code.pop_back();
    code[0] = 59;
    EXPECT_EQ(CreateElementForPlcRecord(code, 0), nullptr);
}

TEST_F(ScaleElementsTest, RampResolvesTheCurrentOutputAndTheOverflow)
{
    // LEVEL is a type 5 register at address 8 and OVER a type 2 discrete at address 1. ResolveCode
    // writes them into the pairs at 13 and 40 and at 15 and 42.
    SetAddress(*AddTag(0x13, "LEVEL", "R9"), 5, 0x0008);
    SetAddress(*AddTag(0x14, "OVER", "S2", TAG_IO_PLC1, DISCRETE), 2, 0x0001);
    auto element = MakePlaced<CLadDrawRampGen>(kRampGenKind, 1, 1);
    element->m_operands = {Constant(100), Constant(0), Constant(1), Constant(5), {}};
    element->m_nCurrentOutputTagId = 0x13;
    element->m_nOverflowTagId = 0x14;
    LadderCode code;
    element->EncodeForPlc(code);
    const Bytes resolved = ResolveCode(code);
    ASSERT_EQ(resolved.size(), 60u);
    EXPECT_EQ((Bytes{resolved[13], resolved[14], resolved[40], resolved[41]}), (Bytes{0x00, 0x05, 0x00, 0x08}));
    EXPECT_EQ((Bytes{resolved[15], resolved[16], resolved[42], resolved[43]}), (Bytes{0x00, 0x02, 0x00, 0x01}));
    EXPECT_EQ((Bytes{resolved[11], resolved[12]}), (Bytes{0x00, 0x00}));  // soft start off: nothing to resolve
    EXPECT_EQ(Bytes(resolved.begin() + 44, resolved.end()), Bytes(code.begin() + 44, code.end()));
}

TEST_F(ScaleElementsTest, RampStoredRecordAndVerification)
{
    auto element = MakePlaced<CLadDrawRampGen>(kRampGenKind, 1, 2);
    element->m_nDataType = SIGNED_INT_32;
    element->m_nDisplayFormat = 1;
    element->m_bSoftStart = 1;
    element->m_nRampTimeBase = 7;  // kept although no time base has that code
    element->m_nSoftStartTimeBase = 1;
    element->m_operands = {TagOperand(0x0102), Constant(2), Constant(3), Constant(4), TagOperand(0x0506)};
    element->m_nCurrentOutputTagId = 0x0708;
    element->m_nOverflowTagId = 0x090A;
    Bytes bytes = Write(*element);
    ASSERT_EQ(bytes.size(), 68u);
    EXPECT_EQ(bytes[0], 68);
    // Bytes 23 to 31 hold the data type, display format 1, soft start 1, ramp time base 7, soft
    // start time base 1, then a byte and ID 0x0102 as 02 01. The record ends with 0x0708 and
    // 0x090A, each low byte first.
    EXPECT_EQ(Bytes(bytes.begin() + 23, bytes.begin() + 32), (Bytes{0, SIGNED_INT_32, 1, 1, 7, 1, 1, 0x02, 0x01}));
    EXPECT_EQ(Bytes(bytes.end() - 4, bytes.end()), (Bytes{0x08, 0x07, 0x0A, 0x09}));
    bytes[26] = 5;  // any nonzero soft start byte reads as on
    const Bytes one = bytes;
    bytes.insert(bytes.end(), one.begin(), one.end());
    const auto row = ReadRow(bytes);
    ASSERT_EQ(row.size(), 2u);
    const auto& back = dynamic_cast<const CLadDrawRampGen&>(*row[1]);
    EXPECT_EQ(back.m_bSoftStart, 1);
    EXPECT_EQ(back.m_nRampTimeBase, 7);
    EXPECT_EQ(back.m_nSoftStartTimeBase, 1);
    EXPECT_EQ(back.m_nDataType, SIGNED_INT_32);
    EXPECT_EQ(back.m_operands, element->m_operands);
    EXPECT_EQ(back.m_nCurrentOutputTagId, 0x0708u);
    EXPECT_EQ(back.m_nOverflowTagId, 0x090Au);

    auto fresh = MakePlaced<CLadDrawRampGen>(kRampGenKind, 1, 2);
    int counter = 1;
    CCompileErrorList errors;
    // A fresh ramp with soft start off reports its six tags as undefined, numbered from 1.
    EXPECT_FALSE(fresh->Verify(counter, errors));
    std::vector<std::string> expected;
    for (const char* caption : {"Max Output", "Min Output", "Ramp Rate Count", "Ramp Rate Time", "Current Output",
                                "Overflow"})
        expected.push_back(FormatString("Rung 1: Error %d : Tag \"%s Tag\" is not defined in element \"Ramp "
                                        "Generator\" ",
                                        static_cast<int>(expected.size()) + 1, caption) +
                           kScaleAt);
    EXPECT_EQ(Messages(errors), expected);
    // Turning soft start on adds the soft start time tag as the fifth of seven messages.
    fresh->m_bSoftStart = 1;
    errors.clear();
    counter = 1;
    EXPECT_FALSE(fresh->Verify(counter, errors));
    EXPECT_EQ(errors.size(), 7u);
    EXPECT_NE(errors[4]->m_strMessage.find("\"Soft Start Time Tag\""), std::string::npos);

    // Only tag 0x0708 exists, so the tooltip lists Current Output alone and leaves out the other
    // IDs.
    AddTag(0x0708, "LEVEL", "R1");
    EXPECT_EQ(element->GetTooltipText(), "Ramp Generator\nCurrent Output: LEVEL");
}

TEST_F(ScaleElementsTest, BoxesDrawAtTheirEdges)
{
    plat::ImageCanvas canvas(720, 480);
    canvas.SetScaleMapping(840, 2000, 2, -2);
    AddTag(1, "LEVEL", "R1");
    auto linear = MakePlaced<CLadDrawScaleLinear>(kScaleLinearKind, 1, 1);
    linear->m_operands[0] = Constant(5);
    linear->m_nOutputTagId = 1;
    auto curve = MakePlaced<CLadDrawScaleNonLinear>(kScaleNonLinearKind, 1, 5);
    curve->m_nPointCount = 3;
    auto ramp = MakePlaced<CLadDrawRampGen>(kRampGenKind, 3, 1);
    ramp->m_operands[3] = Constant(0xE8, 0x03);
    auto pack = MakePlaced<CLadDrawStrPack>(kStrPackKind, 3, 5);
    auto unpack = MakePlaced<CLadDrawStrUnPack>(kStrUnPackKind, 5, 1);
    const plat::Color outline = LadderColour("DataBoxOutlineColor");
    // All five box kinds meet the same edge probes. Below the top, the outline is found at 4 and
    // 124 but not at 116. The bottom outline is present at 60 but not at 56.
    for (CDrawObjLad* element : std::initializer_list<CDrawObjLad*>{linear.get(), curve.get(), ramp.get(), pack.get(),
                                                                     unpack.get()}) {
        element->Draw(canvas);
        const plat::Rect& r = element->m_rect;
        EXPECT_EQ(canvas.GetPixel(r.left + 4, r.top - 20), outline);
        EXPECT_EQ(canvas.GetPixel(r.left + 124, r.top - 20), outline);
        EXPECT_EQ(canvas.GetPixel(r.left + 60, r.bottom + 2), outline);
        EXPECT_NE(canvas.GetPixel(r.left + 56, r.bottom + 2), outline);
        EXPECT_NE(canvas.GetPixel(r.left + 116, r.top - 20), outline);
    }
    // Setting LUM_UI_SHOTS to a directory saves the canvas there as a PNG for inspection.
    if (const char* shots = std::getenv("LUM_UI_SHOTS")) {
        EXPECT_TRUE(canvas.SavePng(std::filesystem::path(shots) / "scale-ramp-pack.png"));
    }
}

// ---- through the rung compiler --------------------------------------------------------

TEST_F(ScaleElementsTest, ARungOfScalingRampAndPackingBoxesCompilesAndReadsBack)
{
    // RUN and OVER are type 2 discretes; T2 to T9 are type 5 registers at addresses equal to their
    // IDs.
    SetAddress(*AddTag(1, "RUN", "S1", TAG_IO_PLC1, DISCRETE), 2, 0x0000);
    for (uint32_t id = 2; id <= 9; ++id)
        SetAddress(*AddTag(id, "T" + std::to_string(id), "R" + std::to_string(id)), 5, static_cast<uint16_t>(id));
    SetAddress(*AddTag(10, "OVER", "S2", TAG_IO_PLC1, DISCRETE), 2, 0x0001);

    // The boxes are placed four columns apart on one rung, compiled, and decoded back in order.
    CBoxRungRoundTrip rung;
    auto linear = std::make_unique<CLadDrawScaleLinear>();
    linear->m_operands = {TagOperand(2), Constant(0), Constant(10), Constant(0), Constant(100)};
    linear->m_nOutputTagId = 3;
    rung.Place(std::move(linear), 2);
    auto curve = std::make_unique<CLadDrawScaleNonLinear>();
    curve->m_input = TagOperand(2);
    curve->m_nOutputTagId = 4;
    curve->m_nPointCount = 3;
    curve->m_points[0] = {Constant(0), Constant(0)};
    curve->m_points[1] = {Constant(5), TagOperand(5)};
    curve->m_points[2] = {Constant(10), Constant(50)};
    rung.Place(std::move(curve), 6);
    auto ramp = std::make_unique<CLadDrawRampGen>();
    ramp->m_operands = {Constant(100), Constant(0), TagOperand(6), Constant(5), {}};
    ramp->m_nCurrentOutputTagId = 7;
    ramp->m_nOverflowTagId = 10;
    rung.Place(std::move(ramp), 10);
    auto pack = std::make_unique<CLadDrawStrPack>();
    pack->m_nOutputTagId = 8;
    pack->m_nInputCount = 2;
    pack->m_inputs[0].value = TagOperand(3);
    pack->m_inputs[1].value = ConstantOperand({7, 0, 0, 0});
    rung.Place(std::move(pack), 14);
    auto unpack = std::make_unique<CLadDrawStrUnPack>();
    unpack->m_nInputTagId = 8;
    unpack->m_nOutputCount = 2;
    unpack->m_outputs[0] = {9, 2, UNSIGNED_INT_16};
    unpack->m_outputs[1] = {4, 3, UNSIGNED_INT_16};
    rung.Place(std::move(unpack), 18);

    const std::vector<const CDrawObjLad*> boxes = rung.CompileAndReadBack();
    ASSERT_EQ(boxes.size(), 5u);
    // Kinds read back in placement order (linear 77, non-linear 78, ramp 76, pack 82, unpack 81),
    // each on row 1 at the column it was placed in.
    const std::pair<int32_t, int32_t> placed[] = {{77, 2}, {78, 6}, {76, 10}, {82, 14}, {81, 18}};
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i]->m_nKind, placed[i].first) << i;
        EXPECT_EQ(boxes[i]->m_nColumn, placed[i].second) << i;
        EXPECT_EQ(boxes[i]->m_nRow, 1) << i;
    }
    const auto& linearBack = dynamic_cast<const CLadDrawScaleLinear&>(*boxes[0]);
    // A tag operand and a constant operand both survive the compile.
    EXPECT_TRUE(linearBack.m_operands[0].IsTag());
    EXPECT_EQ(linearBack.m_operands[4].constant, (ValueImage{100, 0, 0, 0}));
    const auto& curveBack = dynamic_cast<const CLadDrawScaleNonLinear&>(*boxes[1]);
    EXPECT_EQ(curveBack.m_nPointCount, 3);
    EXPECT_EQ(curveBack.m_points[1].output, TagOperand(5));
    EXPECT_EQ(curveBack.m_points[2].output.constant, (ValueImage{50, 0, 0, 0}));
    EXPECT_EQ(dynamic_cast<const CLadDrawRampGen&>(*boxes[2]).m_nOverflowTagId, 10u);
    const auto& packBack = dynamic_cast<const CLadDrawStrPack&>(*boxes[3]);
    EXPECT_EQ(packBack.m_nInputCount, 2);
    EXPECT_FALSE(packBack.m_inputs[1].value.IsTag());
    EXPECT_EQ(dynamic_cast<const CLadDrawStrUnPack&>(*boxes[4]).m_outputs[1].tagId, 4u);
}

}  // namespace
