// The device-side births of a Sparkplug file: the node birth's metrics and
// sequence, the device birth's fixed and published metrics with their names,
// datatypes and values, the loader's limits, the BCD conversion, and the
// payload size check that refuses what does not fit the device's buffer.

#include "EipTestFixture.h"

#include <cstring>
#include <filesystem>

#include <pb_decode.h>

#include "networks/SparkPlugConfiguration.h"
#include "networks/SparkPlugPayload.h"
#include "networks/sparkplug_b.pb.h"
#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"

namespace {

// Nanopb decode callback for the repeated metrics field. It is called once per metric in the
// stream, and each call appends one SparkplugMetric to the vector reached through arg, so the
// metrics keep their encoded order.
bool DecodeMetrics(pb_istream_t* stream, const pb_field_t*, void** arg)
{
    // arg holds the address that Decode stores in metrics.arg, which is the payload's own metrics
    // vector.
    auto& metrics = *static_cast<std::vector<SparkplugMetric>*>(*arg);
    auto message = std::make_unique<lumsp_Payload_Metric>();
    *message = lumsp_Payload_Metric_init_zero;
    if (!pb_decode(stream, lumsp_Payload_Metric_fields, message.get()))
        return false;
    SparkplugMetric metric;
    metric.name = message->name;
    metric.alias = message->alias;
    metric.timestamp = message->timestamp;
    metric.datatype = message->datatype;
    // Only the one value member named by which_value is copied. A metric whose value is some other
    // kind, or has no value, leaves every value field as SparkplugMetric constructs it.
    switch (message->which_value) {
    case lumsp_Payload_Metric_int_value_tag: metric.intValue = message->value.int_value; break;
    case lumsp_Payload_Metric_long_value_tag: metric.longValue = message->value.long_value; break;
    case lumsp_Payload_Metric_float_value_tag: metric.floatValue = message->value.float_value; break;
    case lumsp_Payload_Metric_boolean_value_tag: metric.booleanValue = message->value.boolean_value; break;
    case lumsp_Payload_Metric_string_value_tag: metric.stringValue = message->value.string_value; break;
    default: break;
    }
    metrics.push_back(std::move(metric));
    return true;
}

// Decodes a whole encoded payload. A decode failure is recorded as a test failure, but whatever
// was filled so far is still returned, so the later checks also report on partial data.
SparkplugPayloadData Decode(std::span<const uint8_t> bytes)
{
    SparkplugPayloadData payload;
    lumsp_Payload message = lumsp_Payload_init_zero;
    // This is set before pb_decode, so nanopb hands each metric to DecodeMetrics instead of
    // skipping it.
    message.metrics.funcs.decode = DecodeMetrics;
    message.metrics.arg = &payload.metrics;
    pb_istream_t stream = pb_istream_from_buffer(bytes.data(), bytes.size());
    EXPECT_TRUE(pb_decode(&stream, lumsp_Payload_fields, &message));
    payload.timestamp = message.timestamp;
    payload.seq = message.seq;
    // A payload without a uuid gives an empty string, so a comparison against an expected uuid
    // fails instead of reading an unset field.
    payload.uuid = message.has_uuid ? message.uuid : "";
    return payload;
}

// Gives the metric names in payload order, so a whole birth can be compared in one expectation.
std::vector<std::string> Names(const SparkplugPayloadData& payload)
{
    std::vector<std::string> names;
    for (const SparkplugMetric& metric : payload.metrics)
        names.push_back(metric.name);
    return names;
}

class SparkPlugPayloadTest : public EipTest {
protected:
    void SetUp() override
    {
        EipTest::SetUp();
        // Resets the state that SparkplugNode() refers to, so the sequence, memory and status
        // words of an earlier test do not carry into this one.
        SparkplugNode() = SparkplugNodeState{};
        m_path = (m_root / "check.spa").string();
        m_config.brokers = {MqttBrokerSettings{}};
        // Topic records are {topicId, parentTopicId, name}. Topic 1 with parent 0 is the device
        // topic, Tank hangs under it, and Level hangs under Tank.
        m_config.topics = {{1, 0, "Device ID"}, {2, 1, "Tank"}, {3, 2, "Level"}};
    }
    // Writes the configuration and loads it on the device side.
    void Load()
    {
        // Both the write and the device-side load must succeed, or the test stops here. The loader
        // takes its path from the node state, not from an argument.
        ASSERT_TRUE(m_config.WriteFile((m_root / "check.lmc").string()));
        SparkplugNode().path = m_path;
        ASSERT_EQ(load_sparkplug_file(), 0);
    }
    // Builds a device birth into the node's encode buffer and decodes it back. Each build uses up
    // one sequence number, as the sequence tests show.
    SparkplugPayloadData DeviceBirth()
    {
        EXPECT_EQ(build_device_birth(), 0);
        return Decode(SparkplugNode().Encoded());
    }

    std::string m_path;
    CSparkPlugConfiguration m_config;
};

TEST_F(SparkPlugPayloadTest, TheNodeBirthHasNextServerOnlyWithSeveralBrokers)
{
    Load();
    ASSERT_EQ(publish_node_birth(), 0);
    SparkplugPayloadData node = Decode(SparkplugNode().Encoded());
    // The node birth takes sequence 0, and the device birth built after it takes 1.
    EXPECT_EQ(node.seq, 0u);
    EXPECT_EQ(node.uuid, "MyUUID");
    EXPECT_EQ(Names(node), (std::vector<std::string>{"Node Control/Rebirth", "Node Control/Reboot"}));
    EXPECT_EQ(node.metrics[0].alias, 1u);
    EXPECT_EQ(node.metrics[0].datatype, SPARKPLUG_BOOLEAN);
    // The node metrics carry the same timestamp as the payload itself.
    EXPECT_EQ(node.metrics[0].timestamp, node.timestamp);
    EXPECT_EQ(DeviceBirth().seq, 1u);

    // A second broker puts "Node Control/Next Server" first, with alias 0, so Rebirth moves from
    // index 0 to index 1.
    m_config.brokers.push_back(MqttBrokerSettings{});
    m_config.brokers.back().address = "10.0.0.2";
    Load();
    ASSERT_EQ(publish_node_birth(), 0);
    node = Decode(SparkplugNode().Encoded());
    EXPECT_EQ(Names(node), (std::vector<std::string>{"Node Control/Next Server", "Node Control/Rebirth",
                                                      "Node Control/Reboot"}));
    EXPECT_EQ(node.metrics[0].alias, 0u);
}

TEST_F(SparkPlugPayloadTest, PublishedTagsAreNamedByTheirTopicPath)
{
    AddTag(10, "Deep", UNSIGNED_INT_16, PLC_MEMORY_R, 5);
    AddTag(11, "Top", UNSIGNED_INT_16, PLC_MEMORY_R, 6);
    AddTag(12, "Small", SIGNED_INT_8, PLC_MEMORY_R, 7);
    // Publish records are {topicId, name, tagId, flags}. Deep sits on topic 3, so it is named
    // Tank/Level/Deep. Top sits on the device topic, so it keeps just its name. Lost points at the
    // missing topic 9. Small is SIGNED_INT_8. Mid sits on topic 2, so it is named Tank/Mid.
    m_config.publishTags = {
        {3, "Deep", 10, 0}, {1, "Top", 11, 0}, {9, "Lost", 11, 0}, {1, "Small", 12, 0}, {2, "Mid", 11, 0}};
    Load();
    const SparkplugPayloadData birth = DeviceBirth();
    // A missing topic and an unsupported data type leave their metric out.
    EXPECT_EQ(Names(birth), (std::vector<std::string>{"Tank/Level/Deep", "Top", "Tank/Mid"}));
    // With these records the alias is 10 plus the record's position in publishTags, not the tag
    // ID. Mid is fifth, so it gets 14 although it publishes tag 11.
    EXPECT_EQ(birth.metrics[0].alias, 10u);
    EXPECT_EQ(birth.metrics[1].alias, 11u);
    EXPECT_EQ(birth.metrics[2].alias, 14u);
}

TEST_F(SparkPlugPayloadTest, TopicsWhoseParentsRunInACircleStillGiveAName)
{
    AddTag(10, "Flow", UNSIGNED_INT_16, PLC_MEMORY_R, 5);
    // Topic 2 names 3 as its parent, and 3 names 2. The name walk must still end, here with
    // B/A/Flow at the tail, and it must stay within 510 characters.
    m_config.topics = {{1, 0, "Device ID"}, {2, 3, "A"}, {3, 2, "B"}};
    m_config.publishTags = {{2, "Flow", 10, 0}};
    Load();
    const SparkplugPayloadData birth = DeviceBirth();
    ASSERT_EQ(birth.metrics.size(), 1u);
    EXPECT_TRUE(birth.metrics[0].name.ends_with("B/A/Flow")) << birth.metrics[0].name;
    EXPECT_LE(birth.metrics[0].name.size(), 510u);
}

TEST_F(SparkPlugPayloadTest, FixedMetricsComeFirstInTheirGroupsOrder)
{
    m_config.nodeSettings.publishCpuCardTags = 1;
    m_config.nodeSettings.publishUsbHostTags = 1;
    Load();
    // SR words 2 to 4 make up the firmware string: 'V', 2 and 17 give "V.2.17". Words 24 to 26
    // hold the 48-bit Free Space, low word first. 0x5678 | 0x1234<<16 | 0xFFFF<<32 gives
    // 0xFFFF12345678, and its top bit sign-extends that to 0xFFFFFFFF12345678.
    std::vector<uint16_t>& sr = SparkplugNode().memory[PLC_MEMORY_SR];
    sr[2] = 'V';
    sr[3] = 2;
    sr[4] = 17;
    sr[24] = 0x5678;
    sr[25] = 0x1234;
    sr[26] = 0xFFFF;  // negative: the 48 bits are sign-extended
    const SparkplugPayloadData birth = DeviceBirth();
    ASSERT_EQ(Names(birth), (std::vector<std::string>{"Running", "Analog Filter", "Firmware Version", "Drive Inserted",
                                                       "Free Space"}));
    // The aliases do not follow the output order. Running is first in the payload but has alias 5,
    // and Drive Inserted has alias 3.
    const std::vector<uint64_t> aliases = {5, 6, 8, 3, 4};
    for (size_t i = 0; i < aliases.size(); ++i)
        EXPECT_EQ(birth.metrics[i].alias, aliases[i]) << i;
    EXPECT_EQ(birth.metrics[2].datatype, SPARKPLUG_STRING);
    EXPECT_EQ(birth.metrics[2].stringValue, "V.2.17");
    EXPECT_EQ(birth.metrics[4].datatype, SPARKPLUG_INT64);
    EXPECT_EQ(birth.metrics[4].longValue, 0xFFFFFFFF12345678ULL);
    // The device's last-value words of Free Space follow the value.
    EXPECT_EQ(SparkplugNode().lastValues[1], 0x5678);
}

TEST_F(SparkPlugPayloadTest, ValuesByDataType)
{
    struct Case {
        const char* name;
        uint8_t dataType;
        std::vector<uint16_t> words;
        uint8_t bit;
        uint32_t datatype;
        uint64_t value;  ///< int, long or boolean value
    };
    // BCD_INT_16 is converted, so 0x1234 becomes 1234. BCD_INT_32 is passed raw with the first
    // word high, so it reads 0x00123456. SIGNED_INT_16 0xFFFE is -2, which the 32-bit intValue
    // holds as 0xFFFFFFFE. For DISCRETE, 0x0020 has only bit 5 set, so bit 5 reads true and bit 4
    // reads false.
    const std::vector<Case> cases = {
        {"BCD 16 converted", BCD_INT_16, {0x1234}, 255, SPARKPLUG_UINT16, 1234},
        {"BCD 32 unconverted", BCD_INT_32, {0x0012, 0x3456}, 255, SPARKPLUG_UINT32, 0x00123456},
        {"signed 16 sign-extended", SIGNED_INT_16, {0xFFFE}, 255, SPARKPLUG_INT16, 0xFFFFFFFE},
        {"signed 32 first word high", SIGNED_INT_32, {0x0001, 0x0002}, 255, SPARKPLUG_INT32, 0x00010002},
        {"unsigned 32", UNSIGNED_INT_32, {0xABCD, 0x0001}, 255, SPARKPLUG_UINT32, 0xABCD0001},
        {"bit inside a register", DISCRETE, {0x0020}, 5, SPARKPLUG_BOOLEAN, 1},
        {"bit clear", DISCRETE, {0x0020}, 4, SPARKPLUG_BOOLEAN, 0},
    };
    uint32_t id = 20;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case clears the node and the project tags, so the birth holds a single metric. The
        // case also takes a new tag ID from id.
        SparkplugNode() = SparkplugNodeState{};
        DeleteAllTags(GetProjectTagList());
        AddTag(id, "T", test.dataType, PLC_MEMORY_R, 100, test.bit);
        m_config.publishTags = {{1, "Value", id, 0}};
        Load();
        // The words go into R memory from address 100, which is the register the case's tag points
        // at.
        std::copy(test.words.begin(), test.words.end(), SparkplugNode().memory[PLC_MEMORY_R].begin() + 100);
        const SparkplugPayloadData birth = DeviceBirth();
        ASSERT_EQ(birth.metrics.size(), 1u);
        const SparkplugMetric& metric = birth.metrics[0];
        EXPECT_EQ(metric.datatype, test.datatype);
        // UINT32 values come out of longValue, booleans out of booleanValue, and the other types
        // out of intValue.
        const uint64_t value = test.datatype == SPARKPLUG_BOOLEAN ? uint64_t{metric.booleanValue}
                               : test.datatype == SPARKPLUG_UINT32 ? metric.longValue
                                                                   : metric.intValue;
        EXPECT_EQ(value, test.value);
        ++id;
    }
}

TEST_F(SparkPlugPayloadTest, BcdConversionBothWays)
{
    // A first argument of 0 turns BCD into binary, and 2 turns binary back into BCD. In 0x00A0,
    // the digit A in the tens place counts as 10×10, giving 100.
    EXPECT_EQ(ConvertBcd16(0, 0x1234), 1234);
    EXPECT_EQ(ConvertBcd16(2, 1234), 0x1234);
    EXPECT_EQ(ConvertBcd16(0, 0), 0);
    EXPECT_EQ(ConvertBcd16(0, 0x9999), 9999);
    EXPECT_EQ(ConvertBcd16(0, 0x00A0), 100);  // a digit above 9 counts its value
}

TEST_F(SparkPlugPayloadTest, TheSequenceWrapsAfter255)
{
    Load();
    // The birth goes out with the current sequence 255, and the counter then wraps to 0 instead of
    // 256.
    SparkplugNode().sequence = 255;
    EXPECT_EQ(DeviceBirth().seq, 255u);
    EXPECT_EQ(SparkplugNode().sequence, 0u);
}

TEST_F(SparkPlugPayloadTest, TheLoaderRefusesWhatTheDeviceCannotHold)
{
    struct Case {
        const char* name;
        size_t brokers, topics, tags;
    };
    const std::vector<Case> cases = {
        {"no listed broker", 0, 1, 0}, {"five brokers", 5, 1, 0}, {"17 topics", 1, 17, 0}, {"257 tags", 1, 1, 257}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CSparkPlugConfiguration c;
        c.brokers.assign(test.brokers, MqttBrokerSettings{});
        c.topics.clear();
        for (uint32_t i = 1; i <= test.topics; ++i)
            c.topics.push_back({i, i == 1 ? 0u : 1u, "T" + std::to_string(i)});
        c.publishTags.assign(test.tags, SparkPlugPublishTag{1, "M", 0, 0});
        ASSERT_TRUE(c.WriteFile((m_root / "check.lmc").string()));
        EXPECT_EQ(check_sparkplug_payload(m_path.c_str()), 1);
        EXPECT_EQ(SparkplugNode().StatusWord(SparkplugNodeState::kLoadStatusByte), 1);
    }
    // A path with no file behind it is refused as well.
    EXPECT_EQ(check_sparkplug_payload((m_root / "none.spa").string().c_str()), 1);
}

TEST_F(SparkPlugPayloadTest, TheCheckRefusesPayloadsBeyondTheBuffer)
{
    AddTag(10, "T", UNSIGNED_INT_16, PLC_MEMORY_R, 1);
    // 256 names are each padded with 'm' to exactly length characters. For example, i = 7 at
    // length 16 gives fifteen 'm' followed by "7". With 16-character names the payload fits, and
    // with 63-character names it does not.
    for (const size_t length : {size_t{16}, size_t{63}}) {
        SCOPED_TRACE(length);
        m_config.publishTags.clear();
        for (int i = 0; i < 256; ++i) {
            std::string name = std::to_string(i);
            name = std::string(length - name.size(), 'm') + name;
            m_config.publishTags.push_back({1, name, 10, 0});
        }
        m_dialogs->Clear();
        const bool fits = length == 16;
        EXPECT_EQ(m_config.CheckPayloadSize(), fits);
        if (fits) {
            EXPECT_TRUE(m_dialogs->Messages().empty());
            continue;
        }
        // An oversized payload sets the encode status byte to 1 and shows exactly one message.
        EXPECT_EQ(SparkplugNode().StatusWord(SparkplugNodeState::kEncodeStatusByte), 1);
        ASSERT_EQ(m_dialogs->Messages().size(), 1u);
        EXPECT_EQ(m_dialogs->Messages()[0].text,
                  "SparkPlug payload buffer limit exceeded!\nRemove some published tag or topics and try.");
        // Without a listed broker there is nothing to check.
        CSparkPlugConfiguration noBroker = m_config;
        // The same oversized tag list passes once the broker list is empty.
        noBroker.brokers.clear();
        EXPECT_TRUE(noBroker.CheckPayloadSize());
    }
}

}  // namespace
