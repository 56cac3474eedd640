// The alarm database: entries, the device record, the file and the project part.

#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>

#include "app/Globals.h"
#include "app/project/ProjectComponents.h"
#include "app/tests/AppTestFixture.h"
#include "databases/AlarmDatabase.h"
#include "databases/DatabaseStrings.h"
#include "platform/base/File.h"
#include "tags/DataTypes.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"
#include "tags/usage/TagUsageIndex.h"

namespace {

// Each test starts and ends with an empty global alarm list. The project path points at
// project.qvp in the test folder, and the alarm file and project part are placed beside it.
class AlarmDatabaseTest : public AppTest {
protected:
    CProjectTagList m_projectTags;
    void SetUp() override
    {
        AppTest::SetUp();
        RegisterDatabaseStrings();
        AlarmDatabase().clear();
        m_project = m_root / "project.qvp";
        g_strProjectPath = m_project.string();
    }
    void TearDown() override
    {
        AlarmDatabase().clear();
        // Clears the remembered damaged-file state so it cannot carry into a later test; the
        // damaged-file test relies on that state being kept between calls.
        ForgetDamagedAlarmDatabaseFile();
        DeleteAllTags(GetProjectTagList());
        g_strProjectPath.clear();
        AppTest::TearDown();
    }
    // Adds an internal tag named "A" followed by its ID, for example "A300" for tag 300.
    CTagList* AddTag(uint32_t tagId, uint8_t dataType)
    {
        auto tag = std::make_unique<CTagList>();
        tag->m_nTagId = tagId;
        tag->m_strName = "A" + std::to_string(tagId);
        tag->m_nDataType = dataType;
        tag->m_nIoType = TAG_IO_INTERNAL;
        return GetProjectTagList().Add(std::move(tag));
    }
    static std::unique_ptr<CAlarmDatabaseList> Alarm(uint32_t number, uint32_t tagId = 0)
    {
        auto alarm = std::make_unique<CAlarmDatabaseList>();
        alarm->number = number;
        alarm->tagId = tagId;
        return alarm;
    }

    std::filesystem::path m_project;
};

// Sums all bytes modulo 256; every device record built here is expected to sum to 0.
uint8_t AlarmSum(const std::vector<uint8_t>& bytes)
{
    return static_cast<uint8_t>(std::accumulate(bytes.begin(), bytes.end(), 0u) & 0xFF);
}

TEST_F(AlarmDatabaseTest, ResetGivesTheDefaults)
{
    CAlarmDatabaseList alarm;
    alarm.number = 1005;
    alarm.texts[3] = "x";
    alarm.charSize = 7;
    alarm.Reset();
    EXPECT_EQ(alarm.number, 0u);
    EXPECT_EQ(alarm.state, 1);
    EXPECT_EQ(alarm.rangeOption, 1);
    EXPECT_EQ(alarm.display, 1);
    EXPECT_EQ(alarm.log, 1);
    EXPECT_EQ(alarm.print, 0);
    EXPECT_EQ(alarm.reservedFlag, 1);
    EXPECT_EQ(alarm.textColour, 0xF0F0F0u);
    EXPECT_EQ(alarm.backgroundColour, 0u);
    EXPECT_EQ(alarm.charSize, 1);
    EXPECT_EQ(alarm.horizontalAlignment, 0);
    EXPECT_EQ(alarm.verticalAlignment, 1);
    EXPECT_TRUE(alarm.texts[3].empty());
}

TEST_F(AlarmDatabaseTest, DeviceRecordFieldByField)
{
    AddTag(300, UNSIGNED_INT_16);
    CAlarmDatabaseList alarm;
    alarm.number = 1007;
    alarm.tagId = 300;
    alarm.rangeOption = ALARM_IN_RANGE;
    alarm.lowLimit = {0x10, 0x00, 0xAA, 0xBB};
    alarm.highLimit = {0x34, 0x12, 0xCC, 0xDD};
    alarm.display = 1;
    alarm.log = 0;
    alarm.print = 1;
    alarm.sendMessage = 1;
    alarm.group = 1;
    alarm.unit = 2;
    alarm.languageCount = 2;
    alarm.texts = {"Hi", "Abc"};
    alarm.textColour = 0xFFFFFF;
    alarm.backgroundColour = 0x000000;
    alarm.charSize = 4;
    alarm.horizontalAlignment = 2;
    alarm.verticalAlignment = 0;
    const std::vector<uint8_t> record = alarm.BuildDeviceRecord();
    // 25 + 2 * 2 + (2 + 1) + (3 + 1)
    ASSERT_EQ(record.size(), 36u);
    EXPECT_EQ(alarm.GetDeviceRecordSize(), 36u);
    const std::vector<uint8_t> head(record.begin(), record.begin() + 16);
    // 36 is the record size, 0xEF 0x03 is alarm number 1007 low byte first, and each text ends
    // with a 0. 44 is 0x2C, the low byte of tag ID 300 (0x012C), whose high byte follows.
    EXPECT_EQ(head, (std::vector<uint8_t>{36, 0, 0, 0xEF, 0x03, 1, 4, 2, 'H', 'i', 0, 'A', 'b', 'c', 0, 44}));
    EXPECT_EQ(record[16], 0x01);        // tag ID high byte
    EXPECT_EQ(record[17], 2);           // In Range + 2
    EXPECT_EQ(record[18], UNSIGNED_INT_16);
    EXPECT_EQ(record[19], 0x10);        // low limit, two bytes
    EXPECT_EQ(record[20], 0x00);
    EXPECT_EQ(record[21], 0x34);        // high limit, two bytes
    EXPECT_EQ(record[22], 0x12);
    EXPECT_EQ(record[23], 1);           // display
    EXPECT_EQ(record[24], 0);           // log
    EXPECT_EQ(record[25], 1);           // print
    EXPECT_EQ(record[26], 1);           // send message
    // Group takes the top four bits of the word and unit the low twelve, stored low byte first.
    EXPECT_EQ(record[27], 0x02);        // group 1, unit 2 -> 0x1002
    EXPECT_EQ(record[28], 0x10);
    EXPECT_EQ(record[29], 1);           // reserved flag
    // Colours go to the device as the panel's colour index, not as RGB values.
    EXPECT_EQ(record[30], CTarvoApp::GetPanelColorIndex(0xFFFFFF));
    EXPECT_EQ(record[31], CTarvoApp::GetPanelColorIndex(0x000000));
    EXPECT_EQ(record[32], 4);
    EXPECT_EQ(record[33], 2);
    EXPECT_EQ(record[34], 0);
    EXPECT_EQ(AlarmSum(record), 0);
}

TEST_F(AlarmDatabaseTest, DeviceRecordSizesByType)
{
    AddTag(1, DISCRETE);
    AddTag(2, FLOATING_PT_32);
    struct Case {
        uint32_t tagId;
        uint32_t size;
        uint8_t condition;
    } const cases[] = {
        {1, 25 + 2 + 1, 0},  // DISCRETE: the state (Off) as condition, one byte per limit
        {2, 25 + 8 + 1, 6},  // FLOATING_PT_32: Greater Than + 2, four bytes per limit
        {99, 25 + 4 + 1, 6}, // missing tag: the usage kind's default type (16-bit)
    };
    for (const Case& c : cases) {
        CAlarmDatabaseList alarm;
        alarm.number = 1001;
        alarm.tagId = c.tagId;
        alarm.state = 0;
        alarm.rangeOption = ALARM_GREATER_THAN;
        alarm.highLimit = {1, 2, 3, 4};
        // Here the condition sits at byte 11, but at byte 17 in the field-by-field record, whose
        // texts take six bytes more.
        const std::vector<uint8_t> record = alarm.BuildDeviceRecord();
        ASSERT_EQ(record.size(), c.size) << c.tagId;
        EXPECT_EQ(record[11], c.condition) << c.tagId;
        EXPECT_EQ(AlarmSum(record), 0) << c.tagId;
        if (c.tagId == 2) {  // the high limit is sent although Greater Than does not use it
            // With the 4-byte float type, the low limit takes bytes 13 to 16, so the high limit is
            // bytes 17 to 20.
            EXPECT_EQ(std::vector<uint8_t>(record.begin() + 17, record.begin() + 21), (std::vector<uint8_t>{1, 2, 3, 4}));
        }
    }
}

TEST_F(AlarmDatabaseTest, GroupAndUnitPackIntoOneWord)
{
    CAlarmDatabaseList alarm;
    alarm.number = 1001;
    alarm.group = 15;
    alarm.unit = 4095;
    const std::vector<uint8_t> record = alarm.BuildDeviceRecord();
    // The packed word lies nine bytes before the end, as byte 27 does in the 36-byte record above.
    // The values 15 and 4095 fill all four and all twelve bits.
    const size_t packed = record.size() - 9;
    EXPECT_EQ(record[packed], 0xFF);
    EXPECT_EQ(record[packed + 1], 0xFF);
}

TEST_F(AlarmDatabaseTest, IsSameIgnoresOnlyTheReservedFlag)
{
    CAlarmDatabaseList a;
    a.texts[0] = "Tank";
    CAlarmDatabaseList b(a);
    b.reservedFlag = 0;
    // Only reservedFlag differs, so IsSame still holds. Text comparison is case-sensitive, and the
    // limits and alignments count too.
    EXPECT_TRUE(a.IsSame(b));
    b.texts[0] = "tank";
    EXPECT_FALSE(a.IsSame(b));
    b = a;
    b.highLimit[3] = 1;
    EXPECT_FALSE(a.IsSame(b));
    b = a;
    b.verticalAlignment = 2;
    EXPECT_FALSE(a.IsSame(b));
}

TEST_F(AlarmDatabaseTest, TextsOfTheEntry)
{
    CAlarmDatabaseList alarm;
    const char* expected[] = {"In Range", "Out of Range", "Equal", "Not Equal", "Greater Than", "Less Than"};
    for (int i = 0; i < 6; ++i) {
        alarm.rangeOption = i;
        EXPECT_EQ(alarm.GetRangeOptionText(), expected[i]);
    }
    EXPECT_TRUE(m_dialogs->Messages().empty());
    // An option past the last one yields an empty text and shows exactly one error message.
    alarm.rangeOption = 6;
    EXPECT_EQ(alarm.GetRangeOptionText(), "");
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Invalid argument type.");
    alarm.print = 0;
    alarm.sendMessage = 1;
    EXPECT_EQ(alarm.GetPrintText(), "NO");
    EXPECT_EQ(alarm.GetSendToPlcText(), "YES");
    EXPECT_EQ(alarm.GetStateText(), "YES");
}

TEST_F(AlarmDatabaseTest, FileRecordFieldByFieldAndBack)
{
    CAlarmDatabaseListArray list;
    auto alarm = Alarm(1003, 0x01020304);
    alarm->state = 0;
    alarm->rangeOption = ALARM_NOT_EQUAL;
    alarm->lowLimit = {1, 2, 3, 4};
    alarm->highLimit = {5, 6, 7, 8};
    alarm->display = 0;
    alarm->log = 1;
    alarm->print = 1;
    alarm->languageCount = 3;
    alarm->currentLanguage = 2;
    alarm->texts[0] = "Hot";
    alarm->texts[2] = "L\xC3\xA4nge\r\nzwei";
    alarm->group = 9;
    alarm->unit = 4000;
    alarm->sendMessage = 1;
    alarm->textColour = 0x00112233;
    alarm->backgroundColour = 0x00445566;
    alarm->charSize = 9;
    alarm->horizontalAlignment = 1;
    alarm->verticalAlignment = 2;
    list.push_back(std::move(alarm));
    list.push_back(Alarm(1010));

    plat::MemoryFile file;
    ASSERT_TRUE(WriteAlarmDatabase(file, list));
    const std::vector<uint8_t>& bytes = file.Bytes();
    // The file starts with "LALM" and two 16-bit values, low byte first. The second value is the
    // record count, 2 here, as the count case of the damaged-file test confirms.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8), (std::vector<uint8_t>{'L', 'A', 'L', 'M', 1, 0, 2, 0}));
    // First record: length, then the fields in order.
    const size_t textBytes = 3 + 12;
    // The texts take 3 bytes for "Hot" and 12 for the UTF-8 "Länge\r\nzwei" (the ä takes two), so
    // the record length is 77 + 15 = 92.
    const uint16_t length = static_cast<uint16_t>(77 + textBytes);
    EXPECT_EQ(bytes[8] | (bytes[9] << 8), length);
    const std::vector<uint8_t> head(bytes.begin() + 10, bytes.begin() + 10 + 33);
    // Four-byte fields go low byte first: 1003 is 0xEB 0x03 0 0, and tag ID 0x01020304 is 4 3 2 1.
    // Offset 25 of the record, the 3 0 0 0 after the flag bytes, is the language count, which the
    // damaged-file test alters.
    EXPECT_EQ(head, (std::vector<uint8_t>{0xEB, 0x03, 0, 0, 4, 3, 2, 1, 0, 3, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 1, 1, 0,
                                          3, 0, 0, 0, 2, 0, 0, 0}));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 43, bytes.begin() + 48), (std::vector<uint8_t>{3, 0, 'H', 'o', 't'}));
    const size_t tail = 10 + length - 26;
    // The record ends with group 9 and unit 4000 (0x0FA0) as 16-bit values, then two flag bytes,
    // then the colours as full RGB values (0x00112233 as 33 22 11 00), then char size and the two
    // alignments as 32-bit values.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + static_cast<long>(tail), bytes.begin() + static_cast<long>(tail) + 26),
              (std::vector<uint8_t>{9, 0, 0xA0, 0x0F, 1, 1, 0x33, 0x22, 0x11, 0, 0x66, 0x55, 0x44, 0, 9, 0, 0, 0, 1, 0, 0,
                                    0, 2, 0, 0, 0}));

    plat::MemoryFile readFile(bytes);
    CAlarmDatabaseListArray back;
    std::string error;
    ASSERT_TRUE(ReadAlarmDatabase(readFile, back, &error)) << error;
    ASSERT_EQ(back.size(), 2u);
    EXPECT_TRUE(back[0]->IsSame(*list[0]));
    // IsSame ignores reservedFlag, so it is checked on its own.
    EXPECT_EQ(back[0]->reservedFlag, 1);
    // The multi-byte text with its line break comes back byte for byte.
    EXPECT_EQ(back[0]->texts[2], list[0]->texts[2]);
    EXPECT_TRUE(back[1]->IsSame(*list[1]));
}

TEST_F(AlarmDatabaseTest, DamagedFilesAreRefusedWithTheirReason)
{
    CAlarmDatabaseListArray list;
    list.push_back(Alarm(1001));
    list.push_back(Alarm(1002));
    plat::MemoryFile file;
    ASSERT_TRUE(WriteAlarmDatabase(file, list));
    const std::vector<uint8_t> good = file.Bytes();
    // In the order case, byte 89 is the low byte of the second record's number when the first
    // record's body is 77 bytes long (8 + 2 + 77 + 2), and 0xE9 makes that number 1001, equal to
    // the first. In the number case, 0 0x03 reads as 768. Byte 10 + 25 is the first record's
    // language count.
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* reason;
        size_t kept;
    } const cases[] = {
        {"cut", [](auto& b) { b.resize(b.size() - 5); }, "record 2 of 2", 1},
        {"magic", [](auto& b) { b[0] = 'X'; }, "not an alarm database", 0},
        {"count", [](auto& b) { b[6] = 3; }, "record 3 of 3", 2},
        {"order", [&](auto& b) { b[89] = 0xE9; }, "does not follow", 1},
        {"number", [](auto& b) { b[10] = 0; }, "number 768", 0},
        {"tail", [](auto& b) { b.push_back(0); }, "follow the last alarm", 2},
        {"language", [](auto& b) { b[10 + 25] = 10; }, "language count", 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        plat::MemoryFile damaged(bytes);
        CAlarmDatabaseListArray back;
        std::string error;
        EXPECT_FALSE(ReadAlarmDatabase(damaged, back, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        // A refusal keeps the records read before the damage, so kept counts them.
        EXPECT_EQ(back.size(), c.kept) << c.what;
    }
}

// A file cut by three bytes loses its second record. The read fails with a message but keeps the
// first alarm, and the file is not rewritten until the list changes.
TEST_F(AlarmDatabaseTest, DamagedFileIsSaidAndKeptUntilTheAlarmsChange)
{
    AlarmDatabase().push_back(Alarm(1001));
    AlarmDatabase().push_back(Alarm(1002));
    ASSERT_TRUE(WriteAlarmDatabaseFile());
    const std::string path = AlarmDatabaseFilePath();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(plat::ReadWholeFile(path, bytes));
    bytes.resize(bytes.size() - 3);
    ASSERT_TRUE(plat::AtomicReplace(path, bytes));

    EXPECT_FALSE(ReadAlarmDatabaseFile());
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_NE(m_dialogs->Messages()[0].text.find("alarm database file is damaged"), std::string::npos);
    ASSERT_EQ(AlarmDatabase().size(), 1u);
    // Saving without a change keeps the damaged file as it was.
    ASSERT_TRUE(WriteAlarmDatabaseFile());
    std::vector<uint8_t> saved;
    ASSERT_TRUE(plat::ReadWholeFile(path, saved));
    EXPECT_EQ(saved, bytes);
    // A change writes what the user now has.
    AlarmDatabase().push_back(Alarm(1005));
    ASSERT_TRUE(WriteAlarmDatabaseFile());
    ASSERT_TRUE(ReadAlarmDatabaseFile());
    EXPECT_EQ(AlarmDatabase().size(), 2u);
}

TEST_F(AlarmDatabaseTest, ProjectPartSavesLoadsCountsAndReleases)
{
    RegisterAlarmDatabase();
    const CProjectComponent* part = ProjectComponents().Find("Alarm Database");
    ASSERT_NE(part, nullptr);
    CTagList* tag = AddTag(12, SIGNED_INT_16);
    AlarmDatabase().push_back(Alarm(1001, 12));
    AlarmDatabase().push_back(Alarm(1004, 12));
    ASSERT_TRUE(part->save());
    // project.alm is written beside project.qvp.
    EXPECT_TRUE(std::filesystem::exists(m_project.parent_path() / "project.alm"));
    part->release();
    EXPECT_TRUE(AlarmDatabase().empty());
    ASSERT_TRUE(part->load());
    ASSERT_EQ(AlarmDatabase().size(), 2u);
    EXPECT_EQ(AlarmDatabase()[1]->number, 1004u);
    tag->m_nUseCount = 0;
    // Each alarm's use of the tag counts, so two alarms on tag 12 give 2.
    ASSERT_TRUE(part->countTagUsage(true));
    EXPECT_EQ(tag->m_nUseCount, 2u);

    CTagUsageList entries;
    AddAlarmTagUsageEntries(AlarmDatabase(), entries);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1]->m_tagId, 12u);
    // The location uses the shown number: 4 for alarm 1004.
    EXPECT_EQ(entries[1]->m_location, "Alarm Database #4");
    EXPECT_EQ(entries[1]->m_sourceId, TAG_USAGE_SOURCE_ALARM_DATABASE);
    part->release();
    EXPECT_TRUE(AlarmDatabase().empty());
    ProjectComponents().Unregister("Alarm Database");
}

TEST_F(AlarmDatabaseTest, FirstFreeNumberAndCopies)
{
    CAlarmDatabaseListArray list;
    for (uint32_t n : {1001u, 1002u, 1005u})
        list.push_back(Alarm(n));
    // 1003 is the first gap after 1001 and 1002.
    EXPECT_EQ(FirstFreeAlarmNumber(list), 1003u);
    CAlarmDatabaseListArray copy;
    copy.push_back(Alarm(1900));
    // CopyAlarmList replaces the destination's contents with new copies: 1900 is gone, and the
    // pointers differ from the source's.
    CopyAlarmList(list, copy);
    ASSERT_EQ(copy.size(), 3u);
    EXPECT_NE(copy[0].get(), list[0].get());
    EXPECT_EQ(copy[2]->number, 1005u);
    CAlarmDatabaseListArray full;
    for (uint32_t n = kFirstAlarmNumber; n <= kLastAlarmNumber; ++n)
        full.push_back(Alarm(n));
    EXPECT_EQ(FirstFreeAlarmNumber(full), 2000u);
}

}  // namespace
