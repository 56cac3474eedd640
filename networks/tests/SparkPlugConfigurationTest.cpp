// The Sparkplug file: its bytes at the defaults, every field at its offset
// and read back, the published-tag record against its tag, the root topic
// conversion of older files, damaged files, the device copy, and the tag
// upkeep of the published tags.

#include "EipTestFixture.h"

#include <filesystem>

#include "networks/SparkPlugConfiguration.h"
#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"

namespace {

class SparkPlugConfigurationTest : public EipTest {
protected:
    static uint16_t At16(const std::vector<uint8_t>& bytes, size_t offset)
    {
        return static_cast<uint16_t>((bytes[offset] << 8) | bytes[offset + 1]);
    }
    // Stops at the first zero or at width, so a field filled to its width with no terminating zero
    // still gives at most width characters.
    static std::string TextAt(const std::vector<uint8_t>& bytes, size_t offset, size_t width)
    {
        const auto* begin = reinterpret_cast<const char*>(bytes.data() + offset);
        return std::string(begin, strnlen(begin, width));
    }
    // A failed read fails the test through EXPECT_TRUE and still returns whatever bytes were read.
    static std::vector<uint8_t> BytesOf(const std::string& path)
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(plat::ReadWholeFile(path, bytes));
        return bytes;
    }
    // The file gets three broker records, the general one plus two listed, and three topics
    // chained under root 1. Two published tags with different flags point at topics 3 and 2. The
    // listed brokers carry their own client ids, which reading does not keep.
    static CSparkPlugConfiguration Full()
    {
        CSparkPlugConfiguration c;
        c.nodeSettings.publishUsbHostTags = 1;
        c.nodeSettings.publishCpuCardTags = 0;
        c.nodeSettings.groupId = "Plant";
        c.nodeSettings.nodeId = "Line4";
        c.nodeSettings.deviceId = "Mixer";
        c.nodeSettings.primaryHostId = "SCADA";
        c.generalBroker.clientId = "node-client";
        c.generalBroker.userName = "gen";
        MqttBrokerSettings first;
        first.address = "10.0.0.5";
        first.port = 8883;
        first.clientId = "other-client";
        first.tlsVersion = 18;
        first.tlsMode = 2;
        first.caCertificateName = "CA1.CRT";
        MqttBrokerSettings second;
        second.address = "10.0.0.6";
        c.brokers = {first, second};
        c.topics = {{1, 0, "Mixer"}, {2, 1, "Tank"}, {3, 2, "Level"}};
        c.publishTags = {{3, "LevelBit", 10, SPARKPLUG_TAG_READ_WRITE}, {2, "Speed", 11, SPARKPLUG_TAG_STORE}};
        return c;
    }
};

TEST_F(SparkPlugConfigurationTest, DefaultsMakeA652ByteFile)
{
    const std::vector<uint8_t> bytes = CSparkPlugConfiguration().FileBytes();
    // The default file is the 182-byte header followed only by the general broker's 470-byte
    // record.
    ASSERT_EQ(bytes.size(), 652u);
    std::vector<uint8_t> header(182, 0);
    header[11] = 1;  // the general broker only
    // Default node texts are placeholder names, zero-padded in 32-byte fields at 16, 48 and 80.
    for (const auto& [offset, text] : {std::pair<size_t, std::string>{16, "Group ID"}, {48, "Node ID"}, {80, "Device ID"}})
        std::copy(text.begin(), text.end(), header.begin() + static_cast<std::ptrdiff_t>(offset));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 182), header);
    EXPECT_EQ(TextAt(bytes, 182, 128), "192.168.0.1");
    EXPECT_EQ(At16(bytes, 182 + 256), 1883);
    EXPECT_EQ(At16(bytes, 182 + 258), 30);
}

TEST_F(SparkPlugConfigurationTest, EveryFieldWrittenAtItsOffsetAndReadBack)
{
    AddTag(10, "LevelBit", DISCRETE, PLC_MEMORY_R, 0x0102, 5);
    AddTag(11, "Speed", SIGNED_INT_32, PLC_MEMORY_R, 0x0304);
    const CSparkPlugConfiguration c = Full();
    const std::vector<uint8_t> b = c.FileBytes();
    // The size is 182 + 3 broker records of 470 + 3 topics of 68 + 2 tags of 76 = 1948 bytes.
    ASSERT_EQ(b.size(), 182u + 3 * 470 + 3 * 68 + 2 * 76);
    // Header numbers: the broker count 3 includes the general broker, the two publish switches sit
    // at 12 and 14, and the topic count, tag count and a zero word sit at 176, 178 and 180.
    EXPECT_EQ(At16(b, 10), 3);
    EXPECT_EQ(At16(b, 12), 1);
    EXPECT_EQ(At16(b, 14), 0);
    EXPECT_EQ(TextAt(b, 16, 32), "Plant");
    EXPECT_EQ(TextAt(b, 48, 32), "Line4");
    EXPECT_EQ(TextAt(b, 80, 32), "Mixer");
    EXPECT_EQ(TextAt(b, 112, 64), "SCADA");
    EXPECT_EQ(At16(b, 176), 3);
    EXPECT_EQ(At16(b, 178), 2);
    EXPECT_EQ(At16(b, 180), 0);
    // Every listed broker carries the general client ID.
    for (size_t record = 0; record < 3; ++record)
        EXPECT_EQ(TextAt(b, 182 + record * 470 + 260, 96), "node-client") << record;
    // The first listed broker follows the general one at 182 + 470, with its address at record
    // offset 0 and its port at 256.
    EXPECT_EQ(TextAt(b, 182 + 470, 128), "10.0.0.5");
    EXPECT_EQ(At16(b, 182 + 470 + 256), 8883);

    // Topic records are 68 bytes: id, parent id, then a 64-byte name. The second record is Tank,
    // id 2 under parent 1.
    const size_t topics = 182 + 3 * 470;
    EXPECT_EQ(At16(b, topics + 68), 1);
    EXPECT_EQ(At16(b, topics + 68 + 2), 2);
    EXPECT_EQ(TextAt(b, topics + 68 + 4, 64), "Tank");

    const size_t tags = topics + 3 * 68;
    // Each 76-byte tag record starts with its topic id. Bytes 3 to 6 hold the memory type, the
    // 16-bit address and the data type of the tag added above, and byte 7 holds the flags. The
    // name follows at 10 and the tag id at 74.
    const std::vector<uint8_t> expectedHead = {0x00, 0x03, 0x85, PLC_MEMORY_R, 0x01, 0x02, DISCRETE, 0x01};
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + tags, b.begin() + tags + 8), expectedHead);
    EXPECT_EQ(TextAt(b, tags + 10, 64), "LevelBit");
    EXPECT_EQ(At16(b, tags + 74), 10);
    const size_t second = tags + 76;
    const std::vector<uint8_t> secondHead = {0x00, 0x02, 0x00, PLC_MEMORY_R, 0x03, 0x04, SIGNED_INT_32, 0x02, 0x00, 0x02};
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + second, b.begin() + second + 10), secondHead);

    CSparkPlugConfiguration read;
    ASSERT_TRUE(read.ReadBytes(b));
    // Reading gives every listed broker the general client id, so the expectation copies it in
    // before comparing.
    CSparkPlugConfiguration expected = c;
    for (MqttBrokerSettings& broker : expected.brokers)
        broker.clientId = c.generalBroker.clientId;
    EXPECT_EQ(read.nodeSettings, expected.nodeSettings);
    EXPECT_EQ(read.generalBroker, expected.generalBroker);
    EXPECT_EQ(read.brokers, expected.brokers);
    EXPECT_EQ(read.topics, expected.topics);
    EXPECT_EQ(read.publishTags, expected.publishTags);
}

TEST_F(SparkPlugConfigurationTest, SavedToTheProjectFileAndReopened)
{
    const CSparkPlugConfiguration c = Full();
    ASSERT_TRUE(c.WriteFile());
    // The file sits beside the project file with the extension .spa.
    EXPECT_EQ(std::filesystem::path(CSparkPlugConfiguration::GetFilePath()).extension(), ".spa");
    CSparkPlugConfiguration read;
    ASSERT_TRUE(read.ReadFile());
    EXPECT_EQ(read.topics, c.topics);
    EXPECT_EQ(read.publishTags, c.publishTags);
    // A folder that cannot take the file: false, and the project's file stays.
    std::string error;
    EXPECT_FALSE(c.WriteFile((m_root / "missing" / "Cell.lmc").string(), &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(SparkPlugConfigurationTest, ADeletedTagKeepsItsIdAndFlagsWithZeroAddress)
{
    CSparkPlugConfiguration c;
    c.topics = {{1, 0, "Device ID"}};
    // Tag id 77 is never added with AddTag, so no tag supplies the details for its record.
    c.publishTags = {{1, "Gone", 77, SPARKPLUG_TAG_READ_WRITE | SPARKPLUG_TAG_STORE}};
    const std::vector<uint8_t> b = c.FileBytes();
    // The record follows the header, the general broker record and the single topic.
    const size_t record = 182 + 470 + 68;
    const std::vector<uint8_t> head(b.begin() + record + 2, b.begin() + record + 10);
    // The memory type, address and data type are written as zero, while byte 7 still carries flags
    // 3, and id 77 at 74 comes back on reading.
    EXPECT_EQ(head, (std::vector<uint8_t>{0, 0, 0, 0, 0, 3, 0, 0}));
    CSparkPlugConfiguration read;
    ASSERT_TRUE(read.ReadBytes(b));
    ASSERT_EQ(read.publishTags.size(), 1u);
    EXPECT_EQ(read.publishTags[0].tagId, 77u);
    EXPECT_EQ(read.publishTags[0].flags, 3);
}

TEST_F(SparkPlugConfigurationTest, TopicsWithoutTheirRootGetOne)
{
    struct Case {
        const char* name;
        std::vector<SparkPlugTopic> topics;
        bool converted;
    };
    // In these cases a file is converted unless its topics have exactly one root (parent 0), named
    // "Device ID". Conversion inserts that root as id 1 and adds one to every other topic id and
    // parent id, so old roots hang under the new root. It also adds one to each published tag's
    // topic id, so 2 becomes 3.
    const std::vector<Case> cases = {
        {"no root", {{2, 1, "A"}, {3, 2, "B"}}, true},
        {"root of another name", {{1, 0, "Old"}, {2, 1, "A"}}, true},
        {"two roots", {{1, 0, "Device ID"}, {2, 0, "A"}}, true},
        {"root named after the device", {{1, 0, "Device ID"}, {2, 1, "A"}}, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CSparkPlugConfiguration c;
        c.topics = test.topics;
        c.publishTags = {{2, "M", 0, 0}};
        CSparkPlugConfiguration read;
        ASSERT_TRUE(read.ReadBytes(c.FileBytes()));
        if (!test.converted) {
            EXPECT_EQ(read.topics, test.topics);
            EXPECT_EQ(read.publishTags[0].topicId, 2u);
            continue;
        }
        ASSERT_EQ(read.topics.size(), test.topics.size() + 1);
        EXPECT_EQ(read.topics[0], (SparkPlugTopic{1, 0, "Device ID"}));
        for (size_t i = 0; i < test.topics.size(); ++i) {
            EXPECT_EQ(read.topics[i + 1].topicId, test.topics[i].topicId + 1);
            EXPECT_EQ(read.topics[i + 1].parentTopicId, test.topics[i].parentTopicId + 1);
        }
        EXPECT_EQ(read.publishTags[0].topicId, 3u);
    }
}

TEST_F(SparkPlugConfigurationTest, FullWidthTextsLoseTheirLastCharacterAndSwitchesBecomeOne)
{
    CSparkPlugConfiguration c;
    c.topics = {{1, 0, "Device ID"}};
    std::vector<uint8_t> b = c.FileBytes();
    // Fills the group id field (32 bytes at 16) and the primary host id field (64 bytes at 112)
    // with no terminating zero.
    std::fill_n(b.begin() + 16, 32, 'g');
    std::fill_n(b.begin() + 112, 64, 'p');
    // Byte 13 is the low byte of the USB host switch at 12; the value 2 reads back as 1.
    b[13] = 2;
    CSparkPlugConfiguration read;
    ASSERT_TRUE(read.ReadBytes(b));
    EXPECT_EQ(read.nodeSettings.groupId, std::string(31, 'g'));
    EXPECT_EQ(read.nodeSettings.primaryHostId, std::string(63, 'p'));
    EXPECT_EQ(read.nodeSettings.publishUsbHostTags, 1);
}

TEST_F(SparkPlugConfigurationTest, DamagedFilesAreRefusedAndSaid)
{
    CSparkPlugConfiguration c = Full();
    const std::vector<uint8_t> good = c.FileBytes();
    std::vector<uint8_t> noBroker = good;
    noBroker[11] = 0;
    // The cut ends 100 bytes into the topics, after one whole 68-byte record.
    const std::vector<uint8_t> cutInTopics(good.begin(), good.begin() + 182 + 3 * 470 + 100);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        size_t topicsKept;
    };
    // The cases are too short to hold the count at 10, a cut at 100 of the 182 header bytes, a
    // broker count of zero, and a file ending inside the second topic.
    const std::vector<Case> cases = {
        {"shorter than 10 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 9), 0},
        {"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 100), 0},
        {"no broker record", noBroker, 0},
        {"cut in the topics", cutInTopics, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CSparkPlugConfiguration read;
        // Published tags are filled beforehand so each case can show that a failed read empties
        // them.
        read.publishTags = c.publishTags;
        std::string error;
        EXPECT_FALSE(read.ReadBytes(test.bytes, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(read.topics.size(), test.topicsKept);
        EXPECT_TRUE(read.publishTags.empty());
    }
    CSparkPlugConfiguration missing;
    // No file at the project's path: false, and the node settings stay at their defaults.
    EXPECT_FALSE(missing.ReadFile());
    EXPECT_EQ(missing.nodeSettings, SparkPlugNodeSettings{});
}

TEST_F(SparkPlugConfigurationTest, TheFileGoesToDriveRAndComesBack)
{
    ASSERT_TRUE(Full().WriteFile());
    EipFakeDevice device;
    // Sending writes the project's .spa file byte for byte to drive R of the device as SPARKP.DAT.
    ASSERT_TRUE(CSparkPlugConfiguration::SendToDevice(device));
    EXPECT_EQ(device.drives, "R");
    EXPECT_EQ(device.files["SPARKP.DAT"], BytesOf(CSparkPlugConfiguration::GetFilePath()));

    const std::string other = (m_root / "Read.lmc").string();
    // Reading copies SPARKP.DAT into the .spa file beside the other project path.
    ASSERT_TRUE(CSparkPlugConfiguration::ReadFromDevice(device, other));
    EXPECT_EQ(BytesOf(CSparkPlugConfiguration::GetFilePath(other)), device.files["SPARKP.DAT"]);

    // A device without the file gives a default one.
    EipFakeDevice empty;
    // A device without SPARKP.DAT still gives true, and the file written holds the default bytes.
    ASSERT_TRUE(CSparkPlugConfiguration::ReadFromDevice(empty, other));
    EXPECT_EQ(BytesOf(CSparkPlugConfiguration::GetFilePath(other)), CSparkPlugConfiguration().FileBytes());

    EipFakeDevice noDrive;
    // A device that refuses the drive makes both directions return false.
    noDrive.driveOk = false;
    EXPECT_FALSE(CSparkPlugConfiguration::SendToDevice(noDrive));
    EXPECT_FALSE(CSparkPlugConfiguration::ReadFromDevice(noDrive, other));
}

TEST_F(SparkPlugConfigurationTest, PublishedTagsAreCountedReleasedAndCrossReferenced)
{
    CTagList* level = AddTag(10, "LevelBit", DISCRETE, PLC_MEMORY_R, 2, 5);
    CTagList* speed = AddTag(11, "Speed", UNSIGNED_INT_16, PLC_MEMORY_R, 3);
    CSparkPlugConfiguration c = Full();
    // A third published tag on tag 11 makes Speed referenced twice.
    c.publishTags.push_back({1, "Speed2", 11, 0});
    const uint32_t levelUses = level->m_nUseCount, speedUses = speed->m_nUseCount;
    // AddTagReferences adds one use per published tag to the tag with its id. ReleaseTagUses takes
    // the same uses back, so both counts return to their starting values.
    c.AddTagReferences();
    EXPECT_EQ(level->m_nUseCount, levelUses + 1);
    EXPECT_EQ(speed->m_nUseCount, speedUses + 2);
    c.ReleaseTagUses();
    EXPECT_EQ(level->m_nUseCount, levelUses);
    EXPECT_EQ(speed->m_nUseCount, speedUses);

    CTagUsageList entries;
    // There is one usage entry per published tag in list order, so the third is Speed2 on tag 11,
    // each marked as a Sparkplug "Publish Tag".
    c.AddTagUsageEntries(entries);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0]->m_tagId, 10u);
    EXPECT_EQ(entries[2]->m_tagId, 11u);
    EXPECT_EQ(entries[0]->m_item, "Publish Tag");
    EXPECT_EQ(entries[0]->m_sourceId, TAG_USAGE_SOURCE_SPARKPLUG);
}

}  // namespace
