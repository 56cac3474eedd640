/*
 * Exercises the MQTT publish ladder element and the copying of communication elements. Each test
 * builds a placed element and compares byte for byte its stored record (written with Write and
 * read back with ReadRow) and its PLC image (from EncodeForPlc, read back with
 * CreateElementForPlcRecord). Later tests resolve tag placeholders with ResolveCode, verify
 * against the shared MQTT topic list and the instruction id registry, and check tooltips and
 * drawing. The fixture installs the element factory first and clears the shared configuration and
 * registry afterwards. The copy test checks that CopyTo reproduces both byte forms for every
 * communication element kind.
 */
#include <gtest/gtest.h>

#include "CommElementsTestFixture.h"
#include "ladder/elements/DataLogElements.h"
#include "ladder/elements/ModbusMaster.h"
#include "ladder/elements/MqttPublish.h"
#include "ladder/elements/PortElements.h"
#include "ladder/elements/SendMarquee.h"
#include "ladder/model/InstructionIdRegistry.h"
#include "ladder/model/LadderServices.h"
#include "networks/MqttConfiguration.h"
#include "platform/gfx/Canvas.h"
#include "tags/DataTypes.h"

namespace {

class MqttPublishTest : public CommElementsTest {
protected:
    void SetUp() override
    {
        CommElementsTest::SetUp();
        InstallLadderElementFactory();
    }
    void TearDown() override
    {
        // The tests replace the configuration's topic list and fill the registry through
        // RegisterInProject, so both are reset here and the next test starts from the defaults.
        GetMqttConfiguration().ResetToDefaults();
        ClearInstructionIdRegistry();
        CommElementsTest::TearDown();
    }
};

TEST_F(MqttPublishTest, NewElementRecordAndImage)
{
    auto element = MakePlaced<CLadDrawMqttPublish>(83, 2, 3);
    EXPECT_EQ(element->GetSize(), (plat::Size{160, 80}));
    const Bytes stored = Write(*element);
    // With no fields the record is the 23-byte header plus 20 fixed bytes; each field adds 3 more.
    EXPECT_EQ(stored.size(), 43u);
    LadderCode code;
    element->EncodeForPlc(code);
    // Length 36 and opcode 72 come first. The options word follows, high byte first, then the time
    // unit and the field count in bytes 4 and 5. The 255,255 pairs mark where resolution writes
    // tag addresses, and row 2, column 3 follow the fixed part.
    EXPECT_EQ(code, JoinBytes({{36, 72, 0x00, 0x00, 4, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 255,
                                255, 2, 3},
                               Zeros(10), {0, 0}}));
    EXPECT_TRUE(IsStoredCodeSound(code));
}

TEST_F(MqttPublishTest, RecordAndImageFieldByField)
{
    AddTag(0x31, "FLOW", "R1", TAG_IO_PLC1, FLOATING_PT_32);
    AddTag(0x32, "TEXT40", "R2", TAG_IO_PLC1, ASCII_STRING)->m_nCharCount = 40;
    AddTag(0x33, "TEXT41", "R3", TAG_IO_PLC1, ASCII_STRING)->m_nCharCount = 41;
    auto element = MakePlaced<CLadDrawMqttPublish>(83, 1, 2);
    element->m_nReserved = 0x0102;
    element->m_nTopicId = 7;
    element->m_nTimeUnit = 3;
    element->m_nInterval = 250;
    element->m_nPublishType = 3;
    element->m_bLogTime = true;
    element->m_bOptionFlags = {false, true, false};
    element->m_nEventTagId = 0x21;
    element->m_nStatusTagId = 0x22;
    element->m_nFieldCount = 3;
    element->m_fields[0] = {0x31, 2};
    element->m_fields[1] = {0x32, 0};
    element->m_fields[2] = {0x33, 0};
    // The options word combines the publish type, the log-time flag and the option flags; the
    // image carries it in bytes 2 and 3, high byte first.
    EXPECT_EQ(element->GetOptionsWord(), 0x0232);

    const Bytes stored = Write(*element);
    // 23-byte header + 20 fixed bytes + 3 fields × 3 bytes = 52, which byte 0 also records as the
    // length.
    ASSERT_EQ(stored.size(), 23u + 29);
    EXPECT_EQ(stored[0], 52);
    // Stored values go low byte first: interval 250 as 250,0, reserved 0x0102 as 0x02,0x01. The
    // field count sits at offset 19, and each field is a two-byte tag id and one further byte.
    EXPECT_EQ(Bytes(stored.begin() + 23, stored.end()),
              (Bytes{0, 0, 250, 0, 0x21, 0, 0x22, 0, 0x02, 0x01, 7, 0, 3, 3, 0, 1, 0, 1, 0, 3, 0x31, 0, 2, 0x32, 0, 0,
                     0x33, 0, 0}));
    LadderCode code;
    element->EncodeForPlc(code);
    // The image carries the same values high byte first. Each field takes 10 bytes: placeholder,
    // tag id, a byte that differs between float and string, then 2 for the 32-bit float and half
    // the character count rounded up for strings (40 → 20, 41 → 21). 22 + 3 × 10 + a 12-byte tail
    // = 64.
    EXPECT_EQ(code, JoinBytes({{64, 72, 0x02, 0x32, 3, 3, 0, 255, 0, 250, 255, 255, 0, 0x21, 255, 255, 0, 0x22, 255,
                                255, 255, 255},
                               {255, 255, 0, 0x31, 5, 2, 0, 2, 0, 0x31},
                               {255, 255, 0, 0x32, 6, 20, 0, 0, 0, 0x32},
                               {255, 255, 0, 0x33, 6, 21, 0, 0, 0, 0x33},
                               {1, 2, 0, 0x21, 0, 0x22, 0, 0, 0x01, 0x02, 0, 7}}));
    // BackFromBoth yields elements read back from the stored record and from the image, so every
    // check below holds for both readers.
    for (const auto& back : BackFromBoth(stored, code)) {
        const auto& b = dynamic_cast<const CLadDrawMqttPublish&>(*back);
        EXPECT_EQ(b.m_nReserved, 0x0102u);
        EXPECT_EQ(b.m_nTopicId, 7u);
        EXPECT_EQ(b.m_nTimeUnit, 3);
        EXPECT_EQ(b.m_nInterval, 250u);
        EXPECT_EQ(b.m_nIntervalTagId, 0u);
        EXPECT_EQ(b.GetOptionsWord(), 0x0232);
        EXPECT_EQ(b.m_nEventTagId, 0x21u);
        EXPECT_EQ(b.m_nStatusTagId, 0x22u);
        EXPECT_EQ(b.m_nFieldCount, 3);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(b.m_fields[i], element->m_fields[i]) << i;
    }

    // One field: 44 bytes. An interval from a tag takes the interval's place.
    element->m_nFieldCount = 1;
    element->m_nIntervalTagId = 0x23;
    code.clear();
    element->EncodeForPlc(code);
    // 22 fixed bytes + 1 field × 10 + 12-byte tail = 44.
    EXPECT_EQ(code.size(), 44u);
    // The 0,255 marker and constant interval give way to the placeholder and the interval tag's
    // id.
    EXPECT_EQ(Bytes(code.begin() + 6, code.begin() + 10), (Bytes{255, 255, 0, 0x23}));
    const Bytes tagged = Write(*element);
    // In the stored form byte 24 becomes 1 and the tag id fills the interval's two bytes.
    EXPECT_EQ(Bytes(tagged.begin() + 23, tagged.begin() + 27), (Bytes{0, 1, 0x23, 0}));
    for (const auto& back : BackFromBoth(tagged, code)) {
        EXPECT_EQ(dynamic_cast<const CLadDrawMqttPublish&>(*back).m_nIntervalTagId, 0x23u);
        EXPECT_EQ(dynamic_cast<const CLadDrawMqttPublish&>(*back).m_nInterval, 0u);
    }

    // More than ten fields are refused in both forms.
    Bytes bad = stored;
    // Offset 19 past the header is the field count; 11 is one more than the ten allowed.
    bad[23 + 19] = 11;
    bool refused = false;
    EXPECT_TRUE(ReadRow(bad, &refused).empty());
    EXPECT_TRUE(refused);
    // Byte 5 of the image is the field count.
    code[5] = 11;
    EXPECT_EQ(CreateElementForPlcRecord(code, 0), nullptr);
}

TEST_F(MqttPublishTest, ResolutionWritesTheTopicsPlaceInTheSettingsFile)
{
    SetAddress(*AddTag(0x21, "EVENT", "S1", TAG_IO_PLC1, DISCRETE), 2, 0x0001, 4);
    SetAddress(*AddTag(0x22, "STAT", "R2"), 5, 0x0002);
    GetMqttConfiguration().topics = {{"plant/a", 0, 0, 3}, {"plant/b", 1, 1, 9}};
    auto element = MakePlaced<CLadDrawMqttPublish>(83, 1, 2);
    element->m_nEventTagId = 0x21;
    element->m_nStatusTagId = 0x22;
    element->m_nTopicId = 9;
    LadderCode code;
    element->EncodeForPlc(code);
    const Bytes resolved = ResolveCode(code);
    // Resolution puts the event and status tags' addresses in place of their placeholders, and
    // bytes 20 and 21 get the topic's offset in the settings file. Topic 9 is the second entry, so
    // 586 (0x024A).
    EXPECT_EQ(Bytes(resolved.begin() + 6, resolved.begin() + 22),
              (Bytes{0, 255, 0, 0, 0x84, 2, 0x00, 0x01, 0, 5, 0x00, 0x02, 0x00, 10, 0x02, 0x4A}));  // 484 + 102
    // The tail holds no placeholders and passes through resolution unchanged.
    EXPECT_EQ(Bytes(resolved.begin() + 22, resolved.end()), Bytes(code.begin() + 22, code.end()));
    const auto& back = dynamic_cast<const CLadDrawMqttPublish&>(*CreateElementForPlcRecord(resolved, 0));
    EXPECT_EQ(back.m_nTopicId, 9u);
    EXPECT_EQ(back.m_nEventTagId, 0x21u);
    EXPECT_EQ(back.m_nInterval, 0u);

    element->m_nTopicId = 3;
    code.clear();
    element->EncodeForPlc(code);
    // Topic 3 is the first entry, at 484; a topic id the configuration lacks gives offset 0.
    EXPECT_EQ(WordHighFirst(ResolveCode(code), 20), 484);
    EXPECT_EQ(GetMqttConfiguration().GetTopicFileOffset(4), 0u);
}

TEST_F(MqttPublishTest, VerifyTopicCountAndTags)
{
    AddTag(0x21, "EVENT", "S1", TAG_IO_PLC1, DISCRETE);
    AddTag(0x22, "STAT", "R2");
    GetMqttConfiguration().topics = {{"plant/a", 0, 0, 3}};
    auto element = MakePlaced<CLadDrawMqttPublish>(83, 1, 2);
    element->m_nEventTagId = 0x21;
    element->m_nStatusTagId = 0x22;
    element->m_nTopicId = 3;
    int counter = 1;
    CCompileErrorList errors;
    ClearInstructionIdRegistry();
    element->RegisterInProject();
    // A single registration is within the limit of eight.
    EXPECT_TRUE(element->Verify(counter, errors));

    // A topic the configuration no longer has, and a ninth publish instruction.
    element->m_nTopicId = 4;
    // Eight more registrations make nine, one over the limit.
    for (int i = 0; i < 8; ++i)
        element->RegisterInProject();
    EXPECT_FALSE(element->Verify(counter, errors));
    EXPECT_EQ(Messages(errors),
              (std::vector<std::string>{"Rung 1: IIoT (MQTT) Publish Count Error: PLC supports upto 8 IIoT (MQTT) "
                                        "Publish elements. Current Project has 9 IIoT (MQTT) Publish elements. ( row: "
                                        "1 and column: B )",
                                        "Rung 1: Error 1 : Invalid MQTT Topic in element IIoT (MQTT) Publish present "
                                        "at row: 1 and column: B!"}));
    // Only the numbered topic error advanced the counter from 1 to 2; the count error carries no
    // number.
    EXPECT_EQ(counter, 2);
    // The registry still holds the topic id from the first registration, made before the id
    // changed to 4.
    EXPECT_EQ(GetInstructionIdRegistry().publishTopicIds.front(), 3u);

    // Missing tags: the interval only when it comes from a tag, then each field.
    auto empty = MakePlaced<CLadDrawMqttPublish>(83, 1, 2);
    empty->m_nFieldCount = 1;
    counter = 1;
    errors.clear();
    ClearInstructionIdRegistry();
    EXPECT_FALSE(empty->Verify(counter, errors));
    const std::vector<std::string> messages = Messages(errors);
    // No interval message appears because the interval is a constant; event, status and the one
    // field are checked, then the topic.
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_NE(messages[0].find("\"Event Tag\""), std::string::npos);
    EXPECT_NE(messages[1].find("\"Status Tag\""), std::string::npos);
    EXPECT_NE(messages[2].find("\"Field 1 Tag\""), std::string::npos);
    EXPECT_NE(messages[3].find("Invalid MQTT Topic"), std::string::npos);

    EXPECT_EQ(element->GetTooltipText(), "IIoT (MQTT) Publish\nEvent Tag: EVENT\nStatus Tag: STAT");
    EXPECT_EQ(empty->GetTooltipText(), "");
    EXPECT_STREQ(CLadDrawMqttPublish::GetTimeUnitName(5), "Hour");
    EXPECT_STREQ(CLadDrawMqttPublish::GetTimeUnitName(9), "Minute");
}

TEST_F(MqttPublishTest, BoxDrawsAtItsEdges)
{
    ExpectBoxAt(*MakePlaced<CLadDrawMqttPublish>(83, 1, 1), 60, 120);
}

}  // namespace

namespace {

class CommElementsCopyTest : public CommElementsTest {};

// A copy (the property sheet's backup, the clipboard) carries every field:
// its stored record and its rung image are those of the original.
TEST_F(CommElementsCopyTest, CopiesCarryEveryField)
{
    // Each element gets values other than its defaults, so a field that CopyTo drops would change
    // the bytes compared below.
    std::vector<std::unique_ptr<CDrawObjLad>> elements;
    auto open = MakePlaced<CLadDrawOpenPort>(50, 2, 3);
    open->m_nProtocol = 3;
    open->m_nSlaveId = 9;
    open->m_nMode = 2;
    open->m_endChars = {2, {1, 2, 0, 0}};
    open->m_nPort = 0;
    elements.push_back(std::move(open));
    auto close = MakePlaced<CLadDrawClosePort>(53, 2, 3);
    close->m_nPort = 0;
    elements.push_back(std::move(close));
    auto receive = MakePlaced<CLadDrawSendRecPort>(52, 2, 3);
    receive->m_nTagId = {4, 5, 6};
    receive->m_bEndChar = true;
    receive->m_nValueFormat = 3;
    receive->m_nPort = 0;
    elements.push_back(std::move(receive));
    auto modbus = MakePlaced<CLadDrawModbusMasterElements>(67, 2, 3);
    modbus->m_operands[0] = ConstantOperand({5, 0, 0, 0});
    modbus->m_nErrorTagId = 7;
    modbus->m_nCommunications = kCommEthernet;
    modbus->m_ipAddress = {1, 2, 3, 4};
    modbus->m_nByteOrder = 1;
    modbus->m_nPort = 0;
    elements.push_back(std::move(modbus));
    auto marquee = MakePlaced<CLadDrawSendMarqueeElements>(64, 2, 3);
    marquee->m_source = ConstantOperand({9, 0, 0, 0});
    marquee->m_mask = {1, 2, 3, 4};
    marquee->m_nOffset = 8;
    marquee->m_nCommunications = kCommEthernet;
    marquee->m_ipAddress = {4, 3, 2, 1};
    elements.push_back(std::move(marquee));
    auto log = MakePlaced<CLadDrawDataLog>(69, 2, 3);
    log->m_nDataLogId = 3;
    log->m_nMaxRecords = 500;
    log->m_definition.m_tags.push_back(std::make_unique<CLadDataLogTag>(8, "Temp"));
    elements.push_back(std::move(log));
    auto file = MakePlaced<CLadDrawDataLogToFile>(70, 2, 3);
    file->m_strFixedFileName = "Shift";
    file->m_nIntervalTagId = 9;
    file->m_bAppendDay = true;
    file->m_nLoggedTagCount = 1;
    file->m_loggedTags[0] = {10, 3};
    elements.push_back(std::move(file));
    auto publish = MakePlaced<CLadDrawMqttPublish>(83, 2, 3);
    publish->m_nTopicId = 4;
    publish->m_nReserved = 2;
    publish->m_bOptionFlags[2] = true;
    publish->m_nFieldCount = 1;
    publish->m_fields[0] = {11, 1};
    elements.push_back(std::move(publish));

    for (const auto& element : elements) {
        SCOPED_TRACE(element->m_nKind);
        const auto copy = element->CopyTo();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(Write(*copy), Write(*element));
        LadderCode original, copied;
        element->EncodeForPlc(original);
        copy->EncodeForPlc(copied);
        EXPECT_EQ(copied, original);
    }
}

}  // namespace
