/*
 * Tests the data log and log-data-to-file elements. For each it checks the stored record and PLC
 * image byte by byte, decodes both back through BackFromBoth, and checks that entry counts beyond
 * capacity are refused. It also checks the verification messages, tooltips, menus and box drawing.
 * Project-wide limits and duplicate IDs are checked against the instruction ID registry, which
 * RegisterInProject fills. TearDown clears that registry before the common teardown, so
 * registrations from one test do not change the counts in the next.
 */
#include <gtest/gtest.h>

#include "CommElementsTestFixture.h"
#include "ladder/elements/DataLogElements.h"
#include "ladder/model/InstructionIdRegistry.h"
#include "ladder/model/LadderServices.h"
#include "platform/gfx/Canvas.h"
#include "tags/DataTypes.h"

namespace {

class DataLogTest : public CommElementsTest {
protected:
    void TearDown() override
    {
        ClearInstructionIdRegistry();
        CommElementsTest::TearDown();
    }
};

// Makes one data log entry owned by a unique_ptr, as m_definition.m_tags holds them.
std::unique_ptr<CLadDataLogTag> LogTag(uint32_t id, const std::string& name)
{
    return std::make_unique<CLadDataLogTag>(id, name);
}

// ---- data log -------------------------------------------------------------------------

TEST_F(DataLogTest, DataLogRecordAndImageFieldByField)
{
    // Tag 0x33 is never added, yet its entry "Gone" is still written to both forms.
    AddTag(0x31, "LEVEL", "R1", TAG_IO_PLC1, FLOATING_PT_32);
    AddTag(0x32, "NAME", "R2", TAG_IO_PLC1, ASCII_STRING)->m_nCharCount = 9;
    auto log = MakePlaced<CLadDrawDataLog>(69, 1, 2);
    log->m_nDataLogId = 7;
    log->m_nOptions = 6;  // time and stop when full, no date
    log->m_nClearTagId = 0x21;
    log->m_nStatusTagId = 0x22;
    log->m_nRecordsTagId = 0x23;
    log->m_nMaxRecords = 0x1234;
    log->m_definition.m_tags.push_back(LogTag(0x31, "Level"));
    log->m_definition.m_tags.push_back(LogTag(0x32, "BatchName01"));  // 11 characters, no zero in the image
    log->m_definition.m_tags.push_back(LogTag(0x33, "Gone"));
    log->m_nLoggedTagCount = 3;

    const Bytes stored = Write(*log);
    // The stored length byte is 60, but 65 bytes follow the header's start, so readers must walk
    // the names rather than trust this byte.
    EXPECT_EQ(stored[0], 23 + 11 + 7 + 13 + 6);  // the entry count and zero bytes left out
    // The stored record keeps ids and the record limit low byte first (0x1234 as 34 12) and ends
    // each name with a zero byte.
    EXPECT_EQ(Bytes(stored.begin() + 23, stored.end()),
              JoinBytes({{7, 6, 0x21, 0, 0x22, 0, 0x23, 0, 0x34, 0x12, 3, 3, 0},
                         {0x31, 0, 'L', 'e', 'v', 'e', 'l', 0},
                         {0x32, 0, 'B', 'a', 't', 'c', 'h', 'N', 'a', 'm', 'e', '0', '1', 0},
                         {0x33, 0, 'G', 'o', 'n', 'e', 0}}));
    LadderCode code;
    log->EncodeForPlc(code);
    // The image is 20 fixed bytes plus 16 per entry plus a closing run, 84 in all. Its values are
    // big-endian (12 34). Each entry pads its name to 11 bytes, so the 11-character name fills
    // them with no zero. The closing run ends with every tag id in order.
    EXPECT_EQ(code, JoinBytes({{84, 58, 7, 6, 0, 0x00, 0x21, 0, 0, 0x00, 0x22, 0, 0, 0x00, 0x23, 0, 0x12, 0x34, 3, 0},
                               {5, 0x00, 0x31, 0, 2, 'L', 'e', 'v', 'e', 'l', 0, 0, 0, 0, 0, 0},
                               {7, 0x00, 0x32, 0, 5, 'B', 'a', 't', 'c', 'h', 'N', 'a', 'm', 'e', '0', '1'},
                               {1, 0x00, 0x33, 0, 2, 'G', 'o', 'n', 'e', 0, 0, 0, 0, 0, 0, 0},
                               {1, 2, 0, 0, 0x00, 0x21, 0x00, 0x22, 0x00, 0x23, 0x00, 0x31, 0x00, 0x32, 0x00, 0x33}}));
    // The stored record and the image must both decode to the same element.
    for (const auto& back : BackFromBoth(stored, code)) {
        const auto& b = dynamic_cast<const CLadDrawDataLog&>(*back);
        EXPECT_EQ(b.m_nDataLogId, 7);
        EXPECT_EQ(b.m_nOptions, 6);
        EXPECT_EQ(b.m_nClearTagId, 0x21u);
        EXPECT_EQ(b.m_nStatusTagId, 0x22u);
        EXPECT_EQ(b.m_nRecordsTagId, 0x23u);
        EXPECT_EQ(b.m_nMaxRecords, 0x1234u);
        EXPECT_EQ(b.m_nLoggedTagCount, 3);
        ASSERT_EQ(b.m_definition.m_tags.size(), 3u);
        EXPECT_EQ(b.m_definition.GetTagIds(), (std::vector<uint32_t>{0x31, 0x32, 0x33}));
        EXPECT_EQ(b.m_definition.m_tags[0]->m_strFieldName, "Level");
        EXPECT_EQ(b.m_definition.m_tags[1]->m_strFieldName, "BatchName01");
        EXPECT_EQ(b.m_definition.m_tags[2]->m_strFieldName, "Gone");
        EXPECT_EQ(b.m_nRow, 1);
        EXPECT_EQ(b.m_nColumn, 2);
    }

    // Two entries need no padding (64 bytes); one needs two bytes after the column (48).
    for (const auto& [count, length] : {std::pair<size_t, size_t>{2, 64}, {1, 48}}) {
        // After the 16-byte entries come row and column, padding, the three control ids and two
        // bytes per entry. For 2 entries that is 20 + 32 + 2 + 0 + 6 + 4 = 64; for 1 it is 20 + 16
        // + 2 + 2 + 6 + 2 = 48.
        log->m_definition.m_tags.resize(count);
        code.clear();
        log->EncodeForPlc(code);
        EXPECT_EQ(code.size(), length);
        EXPECT_EQ(code[0], length);
        const auto decoded = CreateElementForPlcRecord(code, 0);
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(dynamic_cast<const CLadDrawDataLog&>(*decoded).m_nRecordsTagId, 0x23u);
    }

    // The copy is deep.
    const auto copy = log->CopyTo();
    // Changing the source after CopyTo must not reach the copy, so the entries are cloned, not
    // shared.
    log->m_definition.m_tags[0]->m_strFieldName = "Changed";
    EXPECT_EQ(dynamic_cast<const CLadDrawDataLog&>(*copy).m_definition.m_tags[0]->m_strFieldName, "Level");
}

TEST_F(DataLogTest, DataLogRefusesDefinitionsItCannotHold)
{
    auto log = MakePlaced<CLadDrawDataLog>(69, 1, 2);
    for (uint32_t i = 0; i < 6; ++i)
        log->m_definition.m_tags.push_back(LogTag(0x31 + i, "F"));
    Bytes stored = Write(*log);
    // Six entries still read back.
    EXPECT_EQ(ReadRow(stored).size(), 1u);
    // Byte 34 is the stored entry count, right after the 11 fixed bytes.
    stored[34] = 7;  // seven entries: more than a data log holds
    bool refused = false;
    EXPECT_TRUE(ReadRow(stored, &refused).empty());
    EXPECT_TRUE(refused);
    // A count of 0x7FFF is refused as well.
    stored[34] = 0xFF;
    stored[35] = 0x7F;
    EXPECT_TRUE(ReadRow(stored, &refused).empty());

    LadderCode code;
    log->EncodeForPlc(code);
    // Image byte 18 holds the entry count, and seven there makes the decode return null.
    code[18] = 7;
    EXPECT_EQ(CreateElementForPlcRecord(code, 0), nullptr);
}

TEST_F(DataLogTest, DataLogVerifiesCountAndDuplicateIds)
{
    for (const uint32_t id : {0x21u, 0x22u, 0x23u})
        AddTag(id, "T" + std::to_string(id), "R1");
    std::vector<std::unique_ptr<CLadDrawDataLog>> logs;
    for (uint8_t i = 0; i < 5; ++i) {
        logs.push_back(MakePlaced<CLadDrawDataLog>(69, 1, 2));
        logs.back()->m_nDataLogId = static_cast<uint8_t>(i + 1);
        logs.back()->m_nClearTagId = 0x21;
        logs.back()->m_nStatusTagId = 0x22;
        logs.back()->m_nRecordsTagId = 0x23;
    }
    // Clears the registry and registers the first count logs, then verifies each. Putting Verify
    // before && all makes every log run even after one fails.
    const auto verify = [&](size_t count, CCompileErrorList& errors) {
        ClearInstructionIdRegistry();
        for (size_t i = 0; i < count; ++i)
            logs[i]->RegisterInProject();
        int counter = 1;
        bool all = true;
        for (size_t i = 0; i < count; ++i)
            all = logs[i]->Verify(counter, errors) && all;
        EXPECT_EQ(counter, 1);  // neither rule takes an error number
        return all;
    };
    CCompileErrorList errors;
    EXPECT_TRUE(verify(4, errors));
    // Four logs pass. With five, each log reports the count error, and counter is not advanced by
    // it.
    EXPECT_FALSE(verify(5, errors));
    ASSERT_EQ(errors.size(), 5u);  // every one of the five
    EXPECT_EQ(errors[0]->m_strMessage,
              "Rung 1: Data Log Count Error: PLC supports upto 4 Data Log elements. Current Project has 5 Data Log "
              "elements. ( row: 1 and column: \"B\" )");

    // Two logs of one ID: both fail with the duplicate error.
    logs[2]->m_nDataLogId = 1;
    // logs[0] and logs[2] now share ID 1, and both report it.
    errors.clear();
    EXPECT_FALSE(verify(3, errors));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0]->m_strMessage,
              "Rung 1: Duplicate Data Log ID Error: Element 'Data Log' in row 1, col B has duplicate Data Log ID:1");

    auto empty = MakePlaced<CLadDrawDataLog>(69, 1, 2);
    int counter = 1;
    errors.clear();
    ClearInstructionIdRegistry();
    // An empty log misses its three tags, which take numbers 1 to 3 and leave counter at 4.
    EXPECT_FALSE(empty->Verify(counter, errors));
    EXPECT_EQ(counter, 4);
    EXPECT_NE(errors[0]->m_strMessage.find("\"Clear Log Buffer Tag\""), std::string::npos);
    EXPECT_NE(errors[2]->m_strMessage.find("\"No. of Records Logged Tag\""), std::string::npos);

    // The tooltip lists each control tag. The debug text shows the clear tag's name, or the
    // position when none is set.
    EXPECT_EQ(logs[0]->GetTooltipText(), "Data Log\nClr Tag: T33\nStat Tag: T34\nRec Tag: T35");
    EXPECT_EQ(logs[0]->GetDebugText(), "T33");
    EXPECT_EQ(empty->GetTooltipText(), "");
    EXPECT_EQ(empty->GetDebugText(), "Data Log: row= 1, col=B");
}

// ---- log data to file -----------------------------------------------------------------

TEST_F(DataLogTest, LogToFileRecordAndImageFieldByField)
{
    // The options word is a pinned value for this mix of log type, time and hour flags.
    CTagList* flow = AddTag(0x31, "FLOW", "R1", TAG_IO_PLC1, FLOATING_PT_32);
    CTagList* on = AddTag(0x32, "ON", "S1", TAG_IO_PLC1, DISCRETE);
    auto log = MakePlaced<CLadDrawDataLogToFile>(70, 2, 3);
    log->m_strFixedFileName = "Batch";
    log->m_nTimeBase = 4;
    log->m_nIntervalValue = 100;
    log->m_nLogType = 3;
    log->m_bLogTime = true;
    log->m_bAppendHour = true;
    log->m_nEventTagId = 0x21;
    log->m_nStatusTagId = 0x22;
    log->m_nFileSizeTagId = 0x23;
    log->m_nLoggedTagCount = 2;
    log->m_loggedTags[0] = {0x31, 2};
    log->m_loggedTags[1] = {0x32, 0};
    EXPECT_EQ(log->GetOptionsWord(), 0x0432);

    const Bytes stored = Write(*log);
    // The stored record is the 23-byte header, 19 fixed bytes, 6 for "Batch" and its zero, and 3
    // bytes per logged tag. Its length byte matches the full size.
    EXPECT_EQ(stored.size(), 23u + 19 + 6 + 6);
    EXPECT_EQ(stored[0], stored.size());
    EXPECT_EQ(Bytes(stored.begin() + 23, stored.end()),
              (Bytes{0, 0, 0, 'B', 'a', 't', 'c', 'h', 0, 100, 0, 0x21, 0, 0x22, 0, 0x23, 0, 4, 3, 0, 1, 0, 0, 1, 2,
                     0x31, 0, 2, 0x32, 0, 0}));
    LadderCode code;
    log->EncodeForPlc(code);
    // In the image, "Batch" is padded with zeros to 8 bytes, and each 0xFF 0xFF pair is an address
    // slot that ResolveCode fills later. Each logged tag takes 10 bytes.
    EXPECT_EQ(code, JoinBytes({{64, 59, 0x04, 0x32, 4, 2, 0x00, 0xFF, 0x00, 0x64, 0xFF, 0xFF, 0x00, 0x21, 0xFF, 0xFF,
                                0x00, 0x22, 0xFF, 0xFF, 0x00, 0x23},
                               {0x00, 0x88, 'B', 'a', 't', 'c', 'h', 0, 0, 0},
                               {0xFF, 0xFF, 0x00, 0x31, 5, 2, 0x00, 0x02, 0x00, 0x31},
                               {0xFF, 0xFF, 0x00, 0x32, 0, 1, 0x00, 0x00, 0x00, 0x32},
                               {2, 3, 0, 0, 0x00, 0x21, 0x00, 0x22, 0x00, 0x23, 0, 0}}));
    // Both forms must decode to the same element.
    for (const auto& back : BackFromBoth(stored, code)) {
        const auto& b = dynamic_cast<const CLadDrawDataLogToFile&>(*back);
        EXPECT_EQ(b.m_nFileNameTagId, 0u);
        EXPECT_EQ(b.m_strFixedFileName, "Batch");
        EXPECT_EQ(b.m_nTimeBase, 4);
        EXPECT_EQ(b.m_nIntervalValue, 100u);
        EXPECT_EQ(b.m_nIntervalTagId, 0u);
        EXPECT_EQ(b.GetOptionsWord(), 0x0432);
        EXPECT_EQ(b.m_nEventTagId, 0x21u);
        EXPECT_EQ(b.m_nStatusTagId, 0x22u);
        EXPECT_EQ(b.m_nFileSizeTagId, 0x23u);
        EXPECT_EQ(b.m_nLoggedTagCount, 2);
        EXPECT_EQ(b.m_loggedTags[0], (CLadLoggedTag{0x31, 2}));
        EXPECT_EQ(b.m_loggedTags[1], (CLadLoggedTag{0x32, 0}));
        EXPECT_EQ(b.m_nRow, 2);
    }

    // A name whose length is a multiple of 4 takes no zero bytes in the image.
    log->m_strFixedFileName = "Day1";
    // "Day1" fits four bytes exactly, so the address slot follows it at once. The byte before the
    // name changes with the padded length (0x84 against 0x88).
    code.clear();
    log->EncodeForPlc(code);
    EXPECT_EQ(Bytes(code.begin() + 22, code.begin() + 28), (Bytes{0x00, 0x84, 'D', 'a', 'y', '1'}));
    EXPECT_EQ(Bytes(code.begin() + 28, code.begin() + 30), (Bytes{0xFF, 0xFF}));
    // Offset 23 + 3 + 4 is the byte right after "Day1".
    EXPECT_EQ(Write(*log)[23 + 3 + 4], 0);  // the stored record still ends it with a zero byte

    // A tag-based name and interval; the address resolution fills every placeholder.
    CTagList* nameTag = AddTag(0x24, "FNAME", "R9", TAG_IO_PLC1, ASCII_STRING);
    // Every tag gets an address so that ResolveCode can fill each slot. The discrete tag also gets
    // a third argument, seen as 0x83 in its slot.
    SetAddress(*nameTag, 5, 0x0009);
    for (const uint32_t id : {0x21u, 0x22u, 0x23u, 0x25u})
        SetAddress(*AddTag(id, "T" + std::to_string(id), "R1"), 5, static_cast<uint16_t>(id));
    SetAddress(*flow, 5, 0x0100);
    SetAddress(*on, 2, 0x0004, 3);
    log->m_nFileNameTagId = 0x24;
    log->m_nIntervalTagId = 0x25;
    const Bytes tagged = Write(*log);
    // With tag ids set, the stored record carries 0x24 and 0x25 instead of a fixed name and
    // interval.
    EXPECT_EQ(Bytes(tagged.begin() + 23, tagged.begin() + 30), (Bytes{0, 1, 1, 0x24, 0, 0x25, 0}));
    code.clear();
    log->EncodeForPlc(code);
    const Bytes resolved = ResolveCode(code);
    EXPECT_EQ(Bytes(resolved.begin() + 6, resolved.begin() + 46),
              (Bytes{0, 5, 0x00, 0x25, 0, 5, 0x00, 0x21, 0, 5, 0x00, 0x22, 0, 5, 0x00, 0x23, 0, 5, 0x00, 0x09,
                     0, 5, 0x01, 0x00, 5, 2, 0x00, 0x02, 0x00, 0x31, 0x83, 2, 0x00, 0x04, 0, 1, 0x00, 0x00, 0x00, 0x32}));
    // Decoding the resolved image keeps the name tag and leaves the fixed name empty.
    const auto& back = dynamic_cast<const CLadDrawDataLogToFile&>(*CreateElementForPlcRecord(resolved, 0));
    EXPECT_EQ(back.m_nFileNameTagId, 0x24u);
    EXPECT_EQ(back.m_strFixedFileName, "");
    EXPECT_EQ(back.m_nIntervalTagId, 0x25u);
    EXPECT_EQ(back.m_loggedTags[1].tagId, 0x32u);
}

TEST_F(DataLogTest, LogToFileRefusesMoreTagsThanItHolds)
{
    auto log = MakePlaced<CLadDrawDataLogToFile>(70, 1, 2);
    log->m_strFixedFileName = "a";
    log->m_nLoggedTagCount = 10;
    // Ten logged tags still read back.
    Bytes stored = Write(*log);
    EXPECT_EQ(ReadRow(stored).size(), 1u);
    // 23 + 3 + 2 + 8 + 7 reaches the stored count byte: header, leading bytes, "a" with its zero,
    // interval and three ids, then seven bytes.
    stored[23 + 3 + 2 + 8 + 7] = 11;
    bool refused = false;
    EXPECT_TRUE(ReadRow(stored, &refused).empty());
    EXPECT_TRUE(refused);
    LadderCode code;
    log->EncodeForPlc(code);
    // Image byte 5 is the logged tag count, and 11 there is refused.
    code[5] = 11;
    EXPECT_EQ(CreateElementForPlcRecord(code, 0), nullptr);
}

TEST_F(DataLogTest, LogToFileVerifiesTagsFileNameAndCount)
{
    const std::string at = "present at row: 1 and column: \"B\"!";
    auto log = MakePlaced<CLadDrawDataLogToFile>(70, 1, 2);
    log->m_strFixedFileName = "Batch";
    log->m_nLoggedTagCount = 1;
    int counter = 1;
    CCompileErrorList errors;
    // With one logged tag and nothing set, four tags are reported, numbered 1 to 4 in this order.
    EXPECT_FALSE(log->Verify(counter, errors));
    EXPECT_EQ(Messages(errors),
              (std::vector<std::string>{
                  "Rung 1: Error 1 : Tag \"Event Tag\" is not defined in element \"Log Data to File\" " + at,
                  "Rung 1: Error 2 : Tag \"Status Tag\" is not defined in element \"Log Data to File\" " + at,
                  "Rung 1: Error 3 : Tag \"File Size Tag\" is not defined in element \"Log Data to File\" " + at,
                  "Rung 1: Error 4 : Tag \"Field 1 Tag\" is not defined in element \"Log Data to File\" " + at}));

    for (const uint32_t id : {0x21u, 0x22u, 0x23u, 0x31u})
        AddTag(id, "T" + std::to_string(id), "R1");
    log->m_nEventTagId = 0x21;
    log->m_nStatusTagId = 0x22;
    log->m_nFileSizeTagId = 0x23;
    log->m_loggedTags[0].tagId = 0x31;
    struct Case {
        const char* name;
        const char* detail;
    };
    // Each bad name gives one numbered error with its own detail. The lower-case "nul" is refused
    // with the upper-case message, and a leading "." is refused before the "/" check applies.
    const Case cases[] = {
        {"Batch", nullptr},
        {"", "Please Enter Fixed File Name"},
        {"../../etc/passwd", "Please Enter Valid Fixed File Name. Fixed File Name can not start with \".\"."},
        {"logs/day", "Please Enter Valid Fixed File Name. Fixed File Name should not conatin \"/\""},
        {"nul", "Please Enter Valid Fixed File Name. Fixed File Name can not be NUL."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counter and errors are reset so that every case expects error 1.
        log->m_strFixedFileName = c.name;
        counter = 1;
        errors.clear();
        EXPECT_EQ(log->Verify(counter, errors), c.detail == nullptr);
        if (c.detail != nullptr) {
            EXPECT_EQ(Messages(errors),
                      (std::vector<std::string>{
                          std::string("Rung 1: Error 1 : In element Log Data to File present at row: 1 and column: "
                                      "B.  ") + c.detail}));
        }
    }
    // A tag-based name is not checked here: the PLC checks the tag's text.
    AddTag(0x24, "FNAME", "R9", TAG_IO_PLC1, ASCII_STRING);
    // The fixed name is still "nul" from the last case, yet verification passes once a name tag is
    // set.
    log->m_nFileNameTagId = 0x24;
    errors.clear();
    EXPECT_TRUE(log->Verify(counter, errors));

    // The ninth instruction makes every one report the count error, without a number.
    ClearInstructionIdRegistry();
    // Nine registrations pass the limit of 8. Even the only verified log reports the count error,
    // and counter stays 1.
    for (int i = 0; i < 9; ++i)
        log->RegisterInProject();
    counter = 1;
    errors.clear();
    EXPECT_FALSE(log->Verify(counter, errors));
    EXPECT_EQ(counter, 1);
    EXPECT_EQ(Messages(errors),
              (std::vector<std::string>{"Rung 1: Log Data to File Count Error: PLC supports upto 8 Log Data to File "
                                        "elements. Current Project has 9 Log Data to File elements. ( row: 1 and "
                                        "column: B )"}));
}

TEST_F(DataLogTest, LogToFileTooltipAndMenuNameEveryTag)
{
    AddTag(0x22, "STATUS", "R1");
    AddTag(0x31, "FLOW", "R2");
    auto log = MakePlaced<CLadDrawDataLogToFile>(70, 1, 2);
    log->m_nLoggedTagCount = 1;
    log->m_loggedTags[0].tagId = 0x31;
    // With only a field tag set, the tooltip starts with an empty first line. Once the status tag
    // is set, the title appears.
    EXPECT_EQ(log->GetTooltipText(), "\nField 1 Tag: FLOW");
    log->m_nStatusTagId = 0x22;
    EXPECT_EQ(log->GetTooltipText(), "Log Data to File\nStatus Tag: STATUS\nField 1 Tag: FLOW");
    CLadderMenu menu;
    // The menu gets one item per named tag, status then field, each text ending in "...".
    EXPECT_TRUE(log->AppendTagMenuItems(&menu));
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[0].commandId, 4027u);
    EXPECT_EQ(menu[1].commandId, 4029u);
    EXPECT_EQ(menu[1].text, "FLOW...");
}

TEST_F(DataLogTest, BoxesDrawAtTheirEdges)
{
    // Both kinds are expected at the same edges, 60 and 120, whether placed in row 1 or row 3.
    ExpectBoxAt(*MakePlaced<CLadDrawDataLog>(69, 1, 1), 60, 120);
    auto file = MakePlaced<CLadDrawDataLogToFile>(70, 3, 1);
    file->m_strFixedFileName = "Batch";
    ExpectBoxAt(*file, 60, 120);
}

}  // namespace
