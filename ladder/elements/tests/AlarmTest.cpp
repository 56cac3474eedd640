/*
 * Tests the alarm element in three forms, each starting from the fixture's Reference element. The
 * first is the rung-image record that EncodeForPlc writes and CreateElementForPlcRecord reads
 * back. The second is the stored record that Write and ReadRow exchange. The third is the editor
 * side: Verify messages, tag menu, tooltip, tag references and use counts. Each test changes one
 * thing on a fresh Reference and compares the result with literal bytes or messages, so a layout
 * change fails at a known offset.
 */
#include <gtest/gtest.h>

#include "ElementsTestFixture.h"
#include "app/AppMessages.h"
#include "ladder/elements/Alarm.h"
#include "ladder/elements/ElementFactory.h"
#include "ladder/model/DrawObjLad.h"
#include "tags/DataTypes.h"

namespace {

class AlarmTest : public ElementsTest {
protected:
    // Input tag 0x0100, constant limits 900, 800, 200, 100, alarm tags 0x0201-0x0204, row 1 column 1.
    std::unique_ptr<CLadDrawAlarm> Reference()
    {
        auto alarm = std::make_unique<CLadDrawAlarm>();
        alarm->m_nRow = 1;
        alarm->m_nColumn = 1;
        alarm->SetPosition(1, 1);
        alarm->m_pRung = &m_rung;
        // Only operand 0, the input, is a tag. The four limits are constants, so their tag IDs
        // stay 0.
        alarm->m_nValueSource = {1, 0, 0, 0, 0};
        alarm->m_nValueTagId = {0x0100, 0, 0, 0, 0};
        // Slot 0 belongs to the tag input, so its image stays empty. Each limit is stored low byte
        // first; for example, {0x84, 0x03} is 0x0384 = 900.
        alarm->m_valueConstant = {ValueImage{}, {0x84, 0x03, 0, 0}, {0x20, 0x03, 0, 0}, {0xC8, 0, 0, 0}, {0x64, 0, 0, 0}};
        alarm->m_nAlarmTagId = {0x0201, 0x0202, 0x0203, 0x0204};
        return alarm;
    }
};

TEST_F(AlarmTest, RungImageAndDecoding)
{
    // The first byte, 0x48, is the record's length, 72. Bytes 5-12 hold 00 FF four times, one
    // source word per constant limit. The limits come back high byte first in four-byte fields:
    // 900 is 00 00 03 84 at 28-31, and 100 is 00 00 00 64 at 40-43. The four alarm tag IDs appear
    // twice, at 44-51 and at 64-71.
    const Bytes expected{
        0x48, 0x3D, 0x01, 0xFF, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF,  // 0-12
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00,              // 13-23
        0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x84, 0x00, 0x00, 0x03, 0x20,        // 24-35
        0x00, 0x00, 0x00, 0xC8, 0x00, 0x00, 0x00, 0x64,                                // 36-43
        0x02, 0x01, 0x02, 0x02, 0x02, 0x03, 0x02, 0x04, 0x01, 0x01,                    // 44-53
        0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                    // 54-63
        0x02, 0x01, 0x02, 0x02, 0x02, 0x03, 0x02, 0x04};                               // 64-71
    auto alarm = Reference();
    LadderCode code;
    alarm->EncodeForPlc(code);
    EXPECT_EQ(code, expected);
    EXPECT_TRUE(g_strPseudoCodeListing.empty());

    Bytes resolved = code;
    resolved[4] = 2;  // the input's memory type
    // With row offset 3, the element placed on row 1 decodes onto row 4. The column is not
    // shifted.
    const auto decoded = CreateElementForPlcRecord(resolved, 3);
    ASSERT_NE(decoded, nullptr);
    const auto& back = dynamic_cast<const CLadDrawAlarm&>(*decoded);
    EXPECT_EQ(back.m_nDataType, UNSIGNED_INT_16);
    EXPECT_EQ(back.m_nDisplayFormat, 0);
    EXPECT_EQ(back.m_nValueSource, alarm->m_nValueSource);
    EXPECT_EQ(back.m_nValueTagId, alarm->m_nValueTagId);
    EXPECT_EQ(back.m_valueConstant, alarm->m_valueConstant);
    EXPECT_EQ(back.m_nAlarmTagId, alarm->m_nAlarmTagId);
    EXPECT_EQ(back.m_nRow, 4);
    EXPECT_EQ(back.m_nColumn, 1);
    // The length byte still says 72 but only 71 bytes remain, so the decoder refuses the record
    // and returns null.
    EXPECT_EQ(CreateElementForPlcRecord(Bytes(resolved.begin(), resolved.end() - 1), 0), nullptr);

    // A negative S16 limit is sign-extended and comes back as its 16 bits.
    alarm->m_nDataType = SIGNED_INT_16;
    alarm->m_nDisplayFormat = 1;
    // 0xFFCE is -50 as a signed 16-bit value.
    alarm->m_valueConstant[4] = {0xCE, 0xFF, 0, 0};
    code.clear();
    alarm->EncodeForPlc(code);
    // Byte 2 follows the data type: it is 0x01 for the unsigned Reference and 0x03 once the type
    // is signed.
    EXPECT_EQ(code[2], 0x03);
    // The -50 limit fills its four-byte field sign-extended.
    EXPECT_EQ(Bytes(code.begin() + 40, code.begin() + 44), (Bytes{0xFF, 0xFF, 0xFF, 0xCE}));
    code[4] = 2;
    const auto negative = CreateElementForPlcRecord(code, 0);
    ASSERT_NE(negative, nullptr);
    // Decoding keeps only the low 16 bits of the sign-extended field, which gives back the image
    // the element was given.
    EXPECT_EQ(dynamic_cast<const CLadDrawAlarm&>(*negative).m_valueConstant[4], (ValueImage{0xCE, 0xFF, 0, 0}));
    EXPECT_EQ(dynamic_cast<const CLadDrawAlarm&>(*negative).m_nDisplayFormat, 1);
}

TEST_F(AlarmTest, StoredRecordRoundTrip)
{
    auto alarm = Reference();
    alarm->m_nValueTagId[3] = 0x0777;  // kept beside its constant
    alarm->m_nDisplayFormat = 3;
    // The stored record is 69 bytes. Byte 0 holds that length and byte 2 holds the element kind,
    // 72. The class part starts at byte 23.
    Bytes bytes = Write(*alarm);
    ASSERT_EQ(bytes.size(), 69u);
    EXPECT_EQ(bytes[0], 69);
    EXPECT_EQ(bytes[2], 72);
    const Bytes classPart(bytes.begin() + 23, bytes.end());
    // The first row holds a zero, the data type and display format 3. Each of the five operands
    // then takes seven bytes: source, tag ID low byte first, and four constant bytes. The fourth
    // operand shows the stale 0x0777 as 77 07 beside its constant 0xC8. The alarm tag IDs close
    // the record.
    const Bytes expected{0x00, 0x05, 0x03,
                         0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
                         0x00, 0x00, 0x00, 0x84, 0x03, 0x00, 0x00,
                         0x00, 0x00, 0x00, 0x20, 0x03, 0x00, 0x00,
                         0x00, 0x77, 0x07, 0xC8, 0x00, 0x00, 0x00,
                         0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00,
                         0x01, 0x02, 0x02, 0x02, 0x03, 0x02, 0x04, 0x02};
    EXPECT_EQ(classPart, expected);
    const Bytes one = bytes;
    // Two copies back to back check that the reader consumes exactly one record, so row[1] decodes
    // only if the second copy was found at byte 69.
    bytes.insert(bytes.end(), one.begin(), one.end());
    const auto row = ReadRow(bytes);
    ASSERT_EQ(row.size(), 2u);
    const auto& back = dynamic_cast<const CLadDrawAlarm&>(*row[1]);
    EXPECT_EQ(back.m_nDataType, UNSIGNED_INT_16);
    EXPECT_EQ(back.m_nDisplayFormat, 3);
    EXPECT_EQ(back.m_nValueSource, alarm->m_nValueSource);
    EXPECT_EQ(back.m_nValueTagId, alarm->m_nValueTagId);
    EXPECT_EQ(back.m_valueConstant, alarm->m_valueConstant);
    EXPECT_EQ(back.m_nAlarmTagId, alarm->m_nAlarmTagId);
    // CopyTo carries the constant operand's stale tag ID as well.
    const auto copy = back.CopyTo();
    EXPECT_EQ(dynamic_cast<const CLadDrawAlarm&>(*copy).m_nValueTagId, alarm->m_nValueTagId);
    bool refused = false;
    // A record one byte short is refused: ReadRow returns nothing and raises the flag.
    EXPECT_TRUE(ReadRow(Bytes(one.begin(), one.end() - 1), &refused).empty());
    EXPECT_TRUE(refused);
}

TEST_F(AlarmTest, Verification)
{
    AddTag(0x0100, "LEVEL", "R1");
    for (uint32_t id = 0x0201; id <= 0x0204; ++id)
        AddTag(id, FormatString("A%u", id), "M1", TAG_IO_PLC1, 0);
    // Column 1 is reported as the letter A.
    const std::string at = "in element \"Alarm\" present at row: 1 and column: \"A\"!";
    struct Case {
        const char* name;
        std::function<void(CLadDrawAlarm&)> change;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"complete", [](CLadDrawAlarm&) {}, {}},
        {"constant limits with old missing tags are not checked",
         [](CLadDrawAlarm& a) { a.m_nValueTagId[2] = 99; }, {}},
        {"High alarm without a tag", [](CLadDrawAlarm& a) { a.m_nAlarmTagId[1] = 0; },
         {"Rung 1: Error 2 : Tag \"High Alarm Tag\" is not defined " + at}},
        {"limit tag and Low Low alarm missing",
         [](CLadDrawAlarm& a) {
             // Turning limit 1 into a tag with ID 0 yields a "not defined" error with the
             // operand's caption. An alarm tag ID that names no tag instead yields "not found"
             // with an empty name.
             a.m_nValueSource[1] = 1;
             a.m_nValueTagId[1] = 0;
             a.m_nAlarmTagId[3] = 0x0999;
         },
         {"Rung 1: Error 2 : Tag \"High High Tag\" is not defined " + at, "Rung 1: Error 3 : Tag  not found " + at}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto alarm = Reference();
        c.change(*alarm);
        // Errors are numbered from this counter, so the messages read Error 2 and then Error 3.
        // Verify returns true only when it adds none.
        int counter = 2;
        CCompileErrorList errors;
        EXPECT_EQ(alarm->Verify(counter, errors), c.messages.empty());
        EXPECT_EQ(Messages(errors), c.messages);
        EXPECT_EQ(counter, 2 + static_cast<int>(c.messages.size()));
    }
}

TEST_F(AlarmTest, TagsMenuAndTooltip)
{
    CTagList* level = AddTag(0x0100, "LEVEL", "R1");
    CTagList* high = AddTag(0x0202, "HI", "M2", TAG_IO_PLC1, 0);
    // Both counts are reset to 0, so the counts checked after AddTagUsages come from this element
    // alone.
    level->m_nUseCount = high->m_nUseCount = 0;
    auto alarm = Reference();
    CLadderMenu menu;
    // Only the input 0x0100 and the High alarm tag 0x0202 name existing tags, so those two get
    // items.
    EXPECT_TRUE(alarm->AppendTagMenuItems(&menu));
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[0].commandId, 4024u);
    EXPECT_EQ(menu[1].commandId, 4030u);
    EXPECT_EQ(menu[1].text, "HI...");
    EXPECT_EQ(alarm->GetTooltipText(), "Alarm\nInput: LEVEL\nHigh Alarm: HI");
    CTagUsageList usages;
    alarm->ListTagReferences(usages, "Main");
    // There are five usages: the input and all four alarm tag IDs, whether or not their tags
    // exist. The constant limits add none.
    EXPECT_EQ(usages.size(), 5u);

    // Using the element counts its tags and creates the missing alarm tags.
    alarm->AddTagUsages();
    EXPECT_EQ(level->m_nUseCount, 1u);
    EXPECT_EQ(high->m_nUseCount, 1u);
    for (const uint32_t id : {0x0201u, 0x0203u, 0x0204u})
        EXPECT_NE(FindProjectTag(id), nullptr) << id;
    // RemoveTagUsages undoes the counts that AddTagUsages added.
    alarm->RemoveTagUsages();
    EXPECT_EQ(level->m_nUseCount, 0u);
}

}  // namespace
