// The records and texts of the reading dialogs: alarm history and count
// records, the register block's reads against the simulator and a scripted
// device, its file texts, and appending to a text file.

#include "CommFixture.h"

#include "comm/PlcReadings.h"
#include "simulator/SimulatorHost.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// Reads the whole file as raw bytes.
std::string FileText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Returns a fixed time whose fields all differ, so each field's place in a formatted text can be
// told apart. tm_year counts from 1900 and tm_mon from 0, so the month 2 prints as 03.
std::tm ReadingTime()
{
    std::tm time{};
    time.tm_year = 2026 - 1900;
    time.tm_mon = 2;  // March
    time.tm_mday = 4;
    time.tm_hour = 5;
    time.tm_min = 6;
    time.tm_sec = 7;
    return time;
}

TEST(PlcReadingRecords, AlarmHistoryRecordsAreReadFieldByField)
{
    // Each record is 20 bytes. The alarm number comes first, low byte first (0xED, 0x03 is 1005),
    // then the state kind, the cleared flag, the set time, the clear time and a 4-byte value.
    const std::vector<uint8_t> reply = {
        0xED, 0x03, 1, 0, 26, 3, 4, 5, 6, 7, 0, 0, 0, 0, 0, 0, 0x12, 0x34, 0x56, 0x78,  // 1005, high, set
        0xE9, 0x03, 2, 1, 25, 12, 31, 23, 59, 58, 26, 1, 2, 3, 4, 5, 1, 2, 3, 4,        // 1001, low, cleared
        0xFF};                                                                          // a cut third record
    const auto records = ParseAlarmHistory(reply, 3);
    // A count of 3 yields only two records, because the third record has a single byte.
    ASSERT_EQ(records.size(), 2u) << "never more records than the reply holds";
    EXPECT_EQ(records[0].number, 1005);
    EXPECT_EQ(records[0].stateKind, 1);
    EXPECT_EQ(records[0].cleared, 0);
    EXPECT_EQ(records[0].setTime, (std::array<uint8_t, 6>{26, 3, 4, 5, 6, 7}));
    EXPECT_EQ(records[0].value, (std::array<uint8_t, 4>{0x12, 0x34, 0x56, 0x78}));
    EXPECT_EQ(records[1].number, 1001);
    EXPECT_EQ(records[1].stateKind, 2);
    EXPECT_EQ(records[1].cleared, 1);
    EXPECT_EQ(records[1].clearTime, (std::array<uint8_t, 6>{26, 1, 2, 3, 4, 5}));
    // The time is the hour without padding, then minutes and seconds, then day, month and year in
    // two digits each.
    EXPECT_EQ(FormatAlarmTime(records[0].setTime), " 5:06:07 04-03-26");
    EXPECT_EQ(ParseAlarmHistory(reply, 1).size(), 1u) << "the count the library found";

    // Count records are 4 bytes, with the number and the count both low byte first, so 0x2C, 0x01
    // is 300. The last byte starts a record that never finishes, so asking for 9 still yields two.
    const std::vector<uint8_t> counts = {0xEA, 0x03, 0x2C, 0x01, 0xEB, 0x03, 7, 0, 1};
    const auto countRecords = ParseAlarmCounts(counts, 9);
    ASSERT_EQ(countRecords.size(), 2u);
    EXPECT_EQ(countRecords[0].number, 1002);
    EXPECT_EQ(countRecords[0].count, 300);
    EXPECT_EQ(countRecords[1].number, 1003);
    EXPECT_EQ(countRecords[1].count, 7);
}

TEST(PlcReadingRecords, StateKindTextsAndReadTime)
{
    const std::pair<uint8_t, const char*> kinds[] = {{0, "DISCRETE"}, {1, "HIGH"}, {2, "LOW"}, {7, ""}};
    for (const auto& [kind, text] : kinds)
        EXPECT_EQ(AlarmStateKindText(kind), text) << int{kind};
    // The read time shows the year in four digits, unlike the alarm times.
    EXPECT_EQ(FormatAlarmReadTime(ReadingTime()), " 5:06:07 04-03-2026");
}

TEST(PlcReadingRecords, RegisterBlockTextsAndAppendedFile)
{
    // The file name packs month, day and year, then hour, minute and second, two digits each.
    EXPECT_EQ(RegisterBlockFileName(ReadingTime()), "Ombrel_BlockRead_030426_050607.txt");
    // Indexes are zero-based but shown one-based, so 0 to 99 prints as R1-R100.
    EXPECT_EQ(RegisterBlockHeading("R", 0, 99, ReadingTime()),
              "Register Values R1-R100 collected on 03/04/26 at 05:06:07\n\n");
    const std::vector<uint16_t> words = {0, 0xFFFF};
    // Lines count on from the start index, one-based, and each word is printed as an unsigned
    // decimal.
    EXPECT_EQ(RegisterBlockLines("R", 9, words), "R10,0\nR11,65535\n");

    // mkdtemp replaces the X's in place, so the name must be a writable array.
    char folder[] = "/tmp/plc_readings_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::filesystem::path path = std::filesystem::path(folder) / "block.txt";
    ASSERT_TRUE(AppendTextFile(path.string(), "HEAD\n\n", "a\n"));
    ASSERT_TRUE(AppendTextFile(path.string(), "HEAD\n\n", "b\n"));
    // The heading is written only when the file is begun, so the second append adds its block
    // alone.
    EXPECT_EQ(FileText(path), "HEAD\n\na\nb\n") << "one heading, both blocks";
    // A folder that does not exist makes the append fail.
    EXPECT_FALSE(AppendTextFile((std::filesystem::path(folder) / "no" / "such.txt").string(), "H", "x"));
    std::filesystem::remove_all(folder);
}

class RegisterWordsTest : public CommTest {};

TEST_F(RegisterWordsTest, BlocksOfSeventyFromTheSimulator)
{
    sim::SimulatorOptions options;
    // Port 0 lets the simulator pick free ports, and EditorPort reads back the chosen one.
    options.editorPort = 0;
    options.modbusPort = 0;
    sim::SimulatorHost host(options, sim::FlashArea{});
    host.Start();
    UseTcp(host.EditorPort());
    auto comm = MakeComm(3000);
    std::vector<uint8_t> records;
    for (uint16_t index = 0; index < 100; ++index) {
        // Register 0 holds 0xFFFF so the full word range is checked; every other register holds
        // three times its index.
        const uint16_t value = index == 0 ? 0xFFFF : static_cast<uint16_t>(index * 3);
        // Each write record is 5 (the same value the read below passes), then the index in two
        // bytes high first, then the value high byte first.
        records.insert(records.end(), {5, 0, static_cast<uint8_t>(index), static_cast<uint8_t>(value >> 8),
                                       static_cast<uint8_t>(value)});
    }
    ASSERT_TRUE(comm->WriteTagValues(records));
    std::vector<uint16_t> words;
    // Registers 0 to 99 are 100 words, fetched as a block of 70 and then a block of 30.
    ASSERT_TRUE(ReadRegisterWords(*comm, 5, 0, 99, words));
    ASSERT_EQ(words.size(), 100u);
    EXPECT_EQ(words[0], 0xFFFF);
    EXPECT_EQ(words[69], 69 * 3);
    EXPECT_EQ(words[70], 70 * 3) << "the second request starts behind the first";
    EXPECT_EQ(words[99], 99 * 3);
    ASSERT_TRUE(ReadRegisterWords(*comm, 5, 16383, 16383, words));
    EXPECT_EQ(words.size(), 1u) << "the last R register";
    host.Stop();
}

TEST_F(RegisterWordsTest, AShortReplyFailsTheRead)
{
    testdev::TestDevice device;
    // Four header bytes and one word where three were asked for.
    device.scriptedReplies[20] = {5, 0, 0, 3, 0x12, 0x34};
    testdev::TcpDeviceServer server(device);
    UseTcp(server.Port());
    auto comm = MakeComm();
    std::vector<uint16_t> words;
    // Fewer words than asked for fail the read.
    EXPECT_FALSE(ReadRegisterWords(*comm, 5, 0, 2, words));
    device.scriptedReplies[20] = {5, 0, 0, 1, 0x12, 0x34};
    // A reply whose header reads 5, 0, 0, 1, followed by one word, satisfies a one-word read and
    // gives 0x1234.
    ASSERT_TRUE(ReadRegisterWords(*comm, 5, 0, 0, words));
    EXPECT_EQ(words, std::vector<uint16_t>{0x1234});
}

}  // namespace
