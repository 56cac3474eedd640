/*
 * Tests the user defined faults element. It carries fault code, fault found and reset tags, a stop
 * flag, and a table of faults. Each fault compares an input 1 tag with either a constant or an
 * input 2 tag. The cases cover its rung record and the factory's decoding of it, its stored record
 * read back in a row, verification messages, and the menu, tooltip, width and tag references it
 * offers. Every case starts from OneFault.
 */
#include <gtest/gtest.h>

#include "ElementsTestFixture.h"
#include "app/AppMessages.h"
#include "ladder/elements/ElementFactory.h"
#include "ladder/elements/UserFaults.h"
#include "ladder/model/DrawObjLad.h"
#include "tags/DataTypes.h"

namespace {

class UserFaultsTest : public ElementsTest {
protected:
    // Input 1 tag 0x0010 Greater Than the U16 constant 100; code 1, found 2, reset 3, stop set, row 1 column 1.
    std::unique_ptr<CLadDrawUserDefFaults> OneFault()
    {
        auto faults = std::make_unique<CLadDrawUserDefFaults>();
        faults->m_nRow = 1;
        faults->m_nColumn = 1;
        faults->SetPosition(1, 1);
        faults->m_pRung = &m_rung;
        faults->m_nFaultCodeTagId = 1;
        faults->m_nFaultFoundTagId = 2;
        faults->m_nResetTagId = 3;
        faults->m_bStopProgram = 1;
        faults->m_nFaultCount = 1;
        // The field order is data type, two further fields, input 1 tag, input 2 source, input 2
        // tag and constant image. Source 0 selects the constant, so input 2 tag 0 goes unchecked.
        faults->m_faults[0] = {UNSIGNED_INT_16, 0, 4, 0x0010, 0, 0, {100, 0, 0, 0}};
        return faults;
    }
};

TEST_F(UserFaultsTest, RungImageAndDecoding)
{
    auto faults = OneFault();
    LadderCode code;
    faults->EncodeForPlc(code);
    // One fault gives 44 bytes, and byte 0, 0x2C, equals that size.
    EXPECT_EQ(code, (Bytes{0x2C, 0x44, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x01, 0x00, 0x02, 0x00,
                           0x03, 0x01, 0x04, 0xFF, 0xFF, 0x00, 0xFF, 0x00, 0x10, 0x00, 0x00, 0x00, 0x64, 0x00, 0x01,
                           0x00, 0x00, 0x01, 0x01, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x10, 0x00, 0x00}));
    // Unlike the timer, this element adds no listing line.
    EXPECT_TRUE(g_strPseudoCodeListing.empty());
    const auto decoded = CreateElementForPlcRecord(code, 2);
    ASSERT_NE(decoded, nullptr);
    const auto& back = dynamic_cast<const CLadDrawUserDefFaults&>(*decoded);
    EXPECT_EQ(back.m_nFaultCount, 1);
    EXPECT_EQ(back.m_bStopProgram, 1);
    EXPECT_EQ(back.m_faults[0], faults->m_faults[0]);
    EXPECT_EQ(back.m_nFaultCodeTagId, 1u);
    EXPECT_EQ(back.m_nFaultFoundTagId, 2u);
    EXPECT_EQ(back.m_nResetTagId, 3u);
    // The encoded row 1 plus the 2 passed to the factory gives 3.
    EXPECT_EQ(back.m_nRow, 3);

    // Eight faults: 184 bytes, the last bit 00 80; input 2 tags where resolved.
    faults->m_nFaultCount = 8;
    // Faults 2 to 8 take their input 2 from a tag (source 1). Ids run from 0x21 and 0x31, and the
    // third field cycles through 2 to 6 and 1.
    for (size_t i = 1; i < 8; ++i)
        faults->m_faults[i] = {SIGNED_INT_32, 1, static_cast<uint8_t>(1 + i % 6), static_cast<uint32_t>(0x20 + i), 1,
                               static_cast<uint32_t>(0x30 + i), {}};
    code.clear();
    faults->EncodeForPlc(code);
    ASSERT_EQ(code.size(), 184u);
    EXPECT_EQ(code[0], 184);
    // With 16 and 7 blocks of 16, the indices are 140 and 141.
    EXPECT_EQ(code[16 + 16 * 7 + 12], 0x00);
    EXPECT_EQ(code[16 + 16 * 7 + 13], 0x80);
    for (size_t i = 1; i < 8; ++i)
        code[21 + 16 * i] = 2;
    const auto eight = CreateElementForPlcRecord(code, 0);
    ASSERT_NE(eight, nullptr);
    const auto& all = dynamic_cast<const CLadDrawUserDefFaults&>(*eight);
    EXPECT_EQ(all.m_nFaultCount, 8);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(all.m_faults[i], faults->m_faults[i]) << i;

    // A count beyond the table, or bytes short of the count, is refused.
    Bytes nine = code;
    // Byte 2 holds the fault count, 1 in the first record. Nine is more than the table holds.
    nine[2] = 9;
    EXPECT_EQ(CreateElementForPlcRecord(nine, 0), nullptr);
    Bytes cut(code.begin(), code.begin() + 100);
    // The length byte is rewritten to 100, so only the count of eight, which needs more bytes, can
    // refuse it.
    cut[0] = 100;
    EXPECT_EQ(CreateElementForPlcRecord(cut, 0), nullptr);
}

TEST_F(UserFaultsTest, StoredRecordRoundTrip)
{
    auto faults = OneFault();
    faults->m_nFaultCount = 3;
    faults->m_faults[1] = {SIGNED_INT_16, 3, 2, 0x0102, 1, 0x0304, {}};
    faults->m_faults[2] = {FLOATING_PT_32, 4, 6, 0x0506, 0, 0x0708, {0x00, 0x00, 0x80, 0x3F}};
    Bytes bytes = Write(*faults);
    // The record is 68 bytes: 23 common bytes plus a 45-byte class part. Byte 2 holds the kind 79.
    ASSERT_EQ(bytes.size(), 68u);
    EXPECT_EQ(bytes[0], 68);
    EXPECT_EQ(bytes[2], 79);
    EXPECT_EQ(Bytes(bytes.begin() + 23, bytes.end()),
              (Bytes{0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x01, 0x03,
                     0x05, 0x00, 0x04, 0x10, 0x00, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00,
                     0x02, 0x03, 0x02, 0x02, 0x01, 0x01, 0x04, 0x03, 0x00, 0x00, 0x00, 0x00,
                     0x0A, 0x04, 0x06, 0x06, 0x05, 0x00, 0x08, 0x07, 0x00, 0x00, 0x80, 0x3F}));
    const Bytes one = bytes;
    // Two copies are written in a row; reading row[1] correctly needs a step of exactly 68 bytes.
    bytes.insert(bytes.end(), one.begin(), one.end());
    const auto row = ReadRow(bytes);
    ASSERT_EQ(row.size(), 2u);
    const auto& back = dynamic_cast<const CLadDrawUserDefFaults&>(*row[1]);
    EXPECT_EQ(back.m_nFaultCount, 3);
    EXPECT_EQ(back.m_bStopProgram, 1);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(back.m_faults[i], faults->m_faults[i]) << i;
    EXPECT_EQ(back.m_nRecordLength, 68u);
    const auto copy = back.CopyTo();
    // CopyTo copies the whole fault table.
    EXPECT_EQ(dynamic_cast<const CLadDrawUserDefFaults&>(*copy).m_faults, back.m_faults);

    // A count beyond the table is refused rather than read past the entries.
    Bytes nine = one;
    // Byte 31 is class-part byte 8, which holds 3 here, the fault count.
    nine[31] = 9;
    bool refused = false;
    EXPECT_TRUE(ReadRow(nine, &refused).empty());
    EXPECT_TRUE(refused);
    // Removing one byte from a valid record is refused as well.
    EXPECT_TRUE(ReadRow(Bytes(one.begin(), one.end() - 1), &refused).empty());
    EXPECT_TRUE(refused);
}

TEST_F(UserFaultsTest, Verification)
{
    for (uint32_t id = 1; id <= 3; ++id)
        AddTag(id, FormatString("T%u", id), "M1", TAG_IO_PLC1, 0);
    AddTag(0x10, "IN1", "R1");
    // Row 1 and column 1 show as row 1 and column "A".
    const std::string at = "in element \"User Defined Faults\" present at row: 1 and column: \"A\"!";
    struct Case {
        const char* name;
        std::function<void(CLadDrawUserDefFaults&)> change;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"one complete fault", [](CLadDrawUserDefFaults&) {}, {}},
        {"no faults", [](CLadDrawUserDefFaults& f) { f.m_nFaultCount = 0; }, {}},
        {"constant input 2 with an old tag is not checked",
         [](CLadDrawUserDefFaults& f) { f.m_faults[0].input2TagId = 99; }, {}},
        {"reset and a second fault's inputs",
         [](CLadDrawUserDefFaults& f) {
             f.m_nResetTagId = 0;
             f.m_nFaultCount = 2;
             f.m_faults[1] = {UNSIGNED_INT_16, 0, 1, 0, 1, 77, {}};
         },
         {"Rung 1: Error 1 : Tag \"Reset Tag\" is not defined " + at,
          "Rung 1: Error 2 : Tag \"Fault 2 Input 1 Tag\" is not defined " + at,
          "Rung 1: Error 3 : Tag  not found " + at}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto faults = OneFault();
        c.change(*faults);
        // Messages are numbered from 1. The reset message comes before the second fault's: its
        // input 1 id 0 is "not defined" and its input 2 id 77 is "not found".
        int counter = 1;
        CCompileErrorList errors;
        EXPECT_EQ(faults->Verify(counter, errors), c.messages.empty());
        EXPECT_EQ(Messages(errors), c.messages);
    }
}

TEST_F(UserFaultsTest, MenuItemsStayWithinTheRoutedIds)
{
    auto faults = OneFault();
    faults->m_nFaultCount = 8;
    for (uint32_t id = 1; id <= 3; ++id)
        AddTag(id, FormatString("T%u", id), "M1", TAG_IO_PLC1, 0);
    for (size_t i = 0; i < 8; ++i) {
        faults->m_faults[i].input1TagId = static_cast<uint32_t>(0x40 + i);
        faults->m_faults[i].input2TagId = static_cast<uint32_t>(0x50 + i);
        AddTag(static_cast<uint32_t>(0x40 + i), FormatString("A%zu", i), "R1");
        AddTag(static_cast<uint32_t>(0x50 + i), FormatString("B%zu", i), "R2");
    }
    CLadderMenu menu;
    EXPECT_TRUE(faults->AppendTagMenuItems(&menu));
    // The three element tags plus the inputs of the first four faults make 11 items, with
    // consecutive ids 4024 to 4034; A4 to B7 get no item.
    ASSERT_EQ(menu.size(), 11u);
    EXPECT_EQ(menu.front().commandId, 4024u);
    EXPECT_EQ(menu.back().commandId, 4034u);
    // Items 0 to 2 are T1 to T3, and the fault inputs alternate A and B from index 3.
    EXPECT_EQ(menu[3].text, "A0...");
    EXPECT_EQ(menu[10].text, "B3...");
    EXPECT_EQ(faults->GetWidthInCells(), 4);
    EXPECT_TRUE(faults->IsUserFaultsElement());

    // With one fault, the tooltip and the references each cover five tags.
    faults->m_nFaultCount = 1;
    EXPECT_EQ(faults->GetTooltipText(),
              "User Defined Faults\nFault Code Tag: T1\nFault Found Tag: T2\nReset Tag: T3\nFault 1 Input 1 Tag: A0\n"
              "Fault 1 Input 2 Tag: B0");
    CTagUsageList usages;
    faults->ListTagReferences(usages, "Main");
    EXPECT_EQ(usages.size(), 5u);
}

}  // namespace
