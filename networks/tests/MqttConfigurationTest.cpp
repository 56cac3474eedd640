// The MQTT settings file: its bytes at the defaults and for one topic, every
// broker field and topic written and read back, the older topic layout, the
// topic offsets the compiler writes, and damaged or missing files.

#include "ProjectFolderTest.h"

#include <filesystem>
#include <unistd.h>

#include "app/Globals.h"
#include "networks/MqttConfiguration.h"
#include "platform/base/File.h"

namespace {

class MqttConfigurationTest : public ProjectFolderTest {
protected:
    // Reads a 16-bit number high byte first, the byte order the settings file uses for its
    // numbers; it does no bounds check, so the offset must leave two bytes in the vector.
    static uint16_t At16(const std::vector<uint8_t>& bytes, size_t offset)
    {
        return static_cast<uint16_t>((bytes[offset] << 8) | bytes[offset + 1]);
    }
    // Reads up to the first zero byte from the offset, so it relies on the zero padding of the
    // file's fixed-width text fields to stop inside the vector.
    static std::string TextAt(const std::vector<uint8_t>& bytes, size_t offset)
    {
        return reinterpret_cast<const char*>(bytes.data() + offset);
    }
    // Sets every broker field away from its default, with the port at its 16-bit maximum and a
    // 95-character client id, and adds three topics, one with a 64-character name and one with
    // UTF-8 text. A dropped, swapped or shortened field therefore shows up in a round trip.
    static CMqttConfiguration Full()
    {
        CMqttConfiguration c;
        MqttBrokerSettings& b = c.broker;
        b.address = "10.1.2.3";
        b.brokerName = "broker.plant";
        b.port = 65535;
        b.keepAlive = 120;
        b.clientId = std::string(95, 'c');
        b.reservedName1 = "R1.DAT";
        b.reservedName2 = "R2.DAT";
        b.reservedValue = 0x1234;
        b.tlsMode = 2;
        b.userName = "operator";
        b.password = "pa55";
        b.tlsVersion = 18;
        b.verifyHostname = 1;
        b.caCertificateName = "CA5.CRT";
        c.topics = {{"plant/line1", 1, 0, 1}, {std::string(64, 't'), 0, 1, 2}, {"Caf\xc3\xa9", 1, 1, 9}};
        return c;
    }

};

TEST_F(MqttConfigurationTest, DefaultsMakeA482ByteFile)
{
    CMqttConfiguration configuration;
    const std::vector<uint8_t> bytes = configuration.SettingsFileBytes();
    ASSERT_EQ(bytes.size(), 482u);
    // The default file is 10 header bytes, the 470-byte broker record from offset 10, and a
    // two-byte topic count at 480 that holds zero; only the version byte, the address and the two
    // numbers are non-zero.
    std::vector<uint8_t> expected(482, 0);
    // Version byte 1 marks the current topic layout; the older-layout test writes 0 here instead.
    expected[0] = 1;
    const std::string address = "192.168.0.1";
    std::copy(address.begin(), address.end(), expected.begin() + 10);
    // The default port 1883 is stored as 0x07 0x5B at record offset 256, and the keep-alive of 30
    // is the low byte 0x1E of the number at 258.
    expected[10 + 256] = 0x07;
    expected[10 + 257] = 0x5B;
    expected[10 + 259] = 0x1E;
    EXPECT_EQ(bytes, expected);
}

TEST_F(MqttConfigurationTest, TopicEntryBytes)
{
    CMqttConfiguration configuration;
    configuration.topics = {{"a", 1, 1, 7}};
    const std::vector<uint8_t> bytes = configuration.SettingsFileBytes();
    ASSERT_EQ(bytes.size(), 482u + 102u);
    EXPECT_EQ(At16(bytes, 480), 1);
    // The entry starts with the topic id as 16 bits (7 gives 0x00 0x07), then the name with its
    // zero, then retain and QoS, with zeros to the end of the fixed 102 bytes.
    std::vector<uint8_t> entry(102, 0);
    entry[1] = 0x07;
    entry[2] = 'a';
    entry[4] = 1;
    entry[5] = 1;
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 482, bytes.end()), entry);
}

TEST_F(MqttConfigurationTest, EveryFieldWrittenAtItsOffsetAndReadBack)
{
    const CMqttConfiguration written = Full();
    const std::vector<uint8_t> bytes = written.SettingsFileBytes();
    ASSERT_EQ(bytes.size(), 482u + 3 * 102u);
    // The broker record offset is 10, so r + n is byte n of the record.
    const size_t r = CMqttConfiguration::GetBrokerRecordOffset();
    EXPECT_EQ(TextAt(bytes, r + 0), "10.1.2.3");
    EXPECT_EQ(TextAt(bytes, r + 128), "broker.plant");
    EXPECT_EQ(At16(bytes, r + 256), 0xFFFF);
    EXPECT_EQ(At16(bytes, r + 258), 120);
    EXPECT_EQ(TextAt(bytes, r + 260), std::string(95, 'c'));
    EXPECT_EQ(bytes[r + 355], 0) << "the 96th byte ends the client id";
    EXPECT_EQ(TextAt(bytes, r + 356), "R1.DAT");
    EXPECT_EQ(TextAt(bytes, r + 370), "R2.DAT");
    EXPECT_EQ(At16(bytes, r + 384), 0x1234);
    EXPECT_EQ(At16(bytes, r + 386), 2);
    EXPECT_EQ(TextAt(bytes, r + 388), "operator");
    EXPECT_EQ(TextAt(bytes, r + 420), "pa55");
    EXPECT_EQ(At16(bytes, r + 452), 18);
    EXPECT_EQ(At16(bytes, r + 454), 1);
    EXPECT_EQ(TextAt(bytes, r + 456), "CA5.CRT");
    EXPECT_EQ(At16(bytes, 480), 3);
    EXPECT_EQ(At16(bytes, 482 + 102), 2);
    // GetTopicFileOffset finds a topic by its id, not its index, and returns the offset of its
    // name, two bytes into its entry.
    EXPECT_EQ(TextAt(bytes, written.GetTopicFileOffset(2)), std::string(64, 't'));
    // "Café" is stored with é as the single byte 0xE9 at index 3; reading it back restores the
    // UTF-8 text, as the name check in the loop below shows.
    EXPECT_EQ(bytes[written.GetTopicFileOffset(9) + 3], 0xE9) << "single-byte text in the file";

    CMqttConfiguration read;
    ASSERT_TRUE(read.ReadSettingsBytes(bytes));
    EXPECT_EQ(read.broker, written.broker);
    ASSERT_EQ(read.topics.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read.topics[i].name, written.topics[i].name);
        EXPECT_EQ(read.topics[i].retain, written.topics[i].retain);
        EXPECT_EQ(read.topics[i].qos, written.topics[i].qos);
        EXPECT_EQ(read.topics[i].topicId, written.topics[i].topicId);
    }
}

TEST_F(MqttConfigurationTest, TopicOffsets)
{
    CMqttConfiguration configuration;
    configuration.topics = {{"a", 0, 0, 1}, {"b", 0, 0, 2}, {"c", 0, 0, 5}};
    // Offsets are 482 + index * 102 + 2: id 1 at index 0 gives 484, and id 5 at index 2 gives 688;
    // an id that no topic has gives 0.
    EXPECT_EQ(configuration.GetTopicFileOffset(1), 484u);
    EXPECT_EQ(configuration.GetTopicFileOffset(5), 688u);
    EXPECT_EQ(configuration.GetTopicFileOffset(3), 0u);
    EXPECT_EQ(CMqttConfiguration::GetBrokerRecordOffset(), 10u);
}

TEST_F(MqttConfigurationTest, OlderTopicLayoutIsReadAndSavedInTheNewOne)
{
    std::vector<uint8_t> bytes = CMqttConfiguration().SettingsFileBytes();
    // Version 0 selects the older layout, where each entry is packed as id, name and zero, retain,
    // then QoS, with no padding.
    bytes[0] = 0;
    // The low byte of the topic count at 480 is set to 2, one for each packed entry appended
    // below.
    bytes[481] = 2;
    for (const std::vector<uint8_t>& entry :
         {std::vector<uint8_t>{0, 4, 'x', '/', 'y', 0, 1, 0}, std::vector<uint8_t>{0, 6, 'z', 0, 0, 1}})
        bytes.insert(bytes.end(), entry.begin(), entry.end());
    CMqttConfiguration read;
    ASSERT_TRUE(read.ReadSettingsBytes(bytes));
    ASSERT_EQ(read.topics.size(), 2u);
    EXPECT_EQ(read.topics[0].name, "x/y");
    EXPECT_EQ(read.topics[0].retain, 1);
    EXPECT_EQ(read.topics[0].qos, 0);
    EXPECT_EQ(read.topics[0].topicId, 4u);
    EXPECT_EQ(read.topics[1].name, "z");
    EXPECT_EQ(read.topics[1].qos, 1);
    // Saving always writes version 1 and pads every entry to 102 bytes, whatever layout was read.
    const std::vector<uint8_t> again = read.SettingsFileBytes();
    EXPECT_EQ(again[0], 1);
    EXPECT_EQ(again.size(), 482u + 2 * 102u);
}

TEST_F(MqttConfigurationTest, SavedFileLoadsBackAndAMissingOneLeavesTheDefaults)
{
    const CMqttConfiguration written = Full();
    ASSERT_TRUE(written.SaveSettingsFile());
    // The settings file sits beside the project file the fixture names, with the same stem and the
    // extension .mqt.
    EXPECT_EQ(CMqttConfiguration::GetSettingsFilePath(), (m_folder / "Cell.mqt").string());
    CMqttConfiguration read;
    std::string error;
    ASSERT_TRUE(read.LoadSettingsFile(&error));
    EXPECT_EQ(read.broker, written.broker);
    EXPECT_EQ(read.topics.size(), 3u);

    std::filesystem::remove(m_folder / "Cell.mqt");
    // A missing file returns false with an empty message, and the configuration goes back to its
    // defaults instead of keeping what was loaded earlier.
    EXPECT_FALSE(read.LoadSettingsFile(&error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(read.broker, MqttBrokerSettings{});
    EXPECT_TRUE(read.topics.empty());
}

// A file cut anywhere is refused with a message; what was read before the
// cut stays, the rest keeps its defaults.
TEST_F(MqttConfigurationTest, DamagedFileSaysSoAndKeepsWhatWasRead)
{
    const std::vector<uint8_t> whole = Full().SettingsFileBytes();
    struct CutCase {
        size_t length;
        const char* where;
        const char* address;
        size_t topics;
    };
    // A cut at 5 falls inside the 10-byte header, so the address keeps its default. A cut at 300
    // falls in the broker record after the address at 10 to 137 was read. A cut at 482 + 102 + 50
    // stops halfway through the second topic, so the first is kept.
    for (const CutCase& cut : {CutCase{5, "header", "192.168.0.1", 0}, CutCase{300, "broker record", "10.1.2.3", 0},
                               CutCase{482 + 102 + 50, "topics", "10.1.2.3", 1}}) {
        SCOPED_TRACE(cut.length);
        CMqttConfiguration read;
        std::string error;
        EXPECT_FALSE(read.ReadSettingsBytes({whole.begin(), whole.begin() + static_cast<long>(cut.length)}, &error));
        EXPECT_NE(error.find(cut.where), std::string::npos) << error;
        EXPECT_EQ(read.broker.address, cut.address);
        EXPECT_EQ(read.topics.size(), cut.topics);
    }
    // A topic count beyond the bytes present reads no entry past the end.
    std::vector<uint8_t> counted = CMqttConfiguration().SettingsFileBytes();
    // Byte 480 is the high byte of the count, so the file claims 0xFF00 = 65280 topics while
    // holding none.
    counted[480] = 0xFF;
    CMqttConfiguration read;
    EXPECT_FALSE(read.ReadSettingsBytes(counted));
    EXPECT_TRUE(read.topics.empty());
}

TEST_F(MqttConfigurationTest, FailedSaveKeepsTheOldFile)
{
    ASSERT_TRUE(Full().SaveSettingsFile());
    std::vector<uint8_t> before;
    ASSERT_TRUE(plat::ReadWholeFile(m_folder / "Cell.mqt", before));
    // The write fault makes writes fail until it is cleared, which happens before the checks so
    // the file can be read back.
    plat::InjectFileFault(plat::FileFault::Write);
    std::string error;
    EXPECT_FALSE(CMqttConfiguration().SaveSettingsFile({}, &error));
    plat::InjectFileFault(plat::FileFault::None);
    EXPECT_FALSE(error.empty());
    std::vector<uint8_t> after;
    ASSERT_TRUE(plat::ReadWholeFile(m_folder / "Cell.mqt", after));
    EXPECT_EQ(after, before);
}

TEST_F(MqttConfigurationTest, DeletingKeepsIdsAndEditSetupTakesOnlyOk)
{
    CMqttConfiguration configuration;
    configuration.topics = {{"a", 0, 0, 1}, {"b", 0, 0, 2}, {"c", 0, 0, 3}};
    // Erasing the first topic leaves ids 2 and 3; offsets follow the id, so id 2 now resolves to
    // the first entry at 484.
    configuration.topics.erase(configuration.topics.begin());
    EXPECT_EQ(configuration.GetTopicFileOffset(2), 484u);

    bool ok = false;
    // EditSetup hands the editor a copy and takes it over only when the editor returns true.
    // SetMqttSetupEditor returns the editor it replaces, which is put back at the end.
    const MqttSetupEditor previous = SetMqttSetupEditor([&ok](CMqttConfiguration& copy) {
        copy.broker.port = 1;
        copy.topics.clear();
        return ok;
    });
    // With the editor returning false, the original keeps port 1883 and both topics, although the
    // copy was changed.
    EXPECT_FALSE(configuration.EditSetup());
    EXPECT_EQ(configuration.broker.port, 1883u);
    EXPECT_EQ(configuration.topics.size(), 2u);
    ok = true;
    EXPECT_TRUE(configuration.EditSetup());
    EXPECT_EQ(configuration.broker.port, 1u);
    EXPECT_TRUE(configuration.topics.empty());
    SetMqttSetupEditor(previous);
}

}  // namespace
