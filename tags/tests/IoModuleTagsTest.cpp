// IO module tags, the IO tag update and the system tags.

#include "TagTestFixture.h"

#include "platform/base/UserDialogs.h"
#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagAutoUtil.h"

namespace {

// Fixture for the IO tag tests: every tag log dialog raised during a test is captured as a caption
// and log pair, so a test can check which renames an update reported.
class IoTagTest : public TagTest {
protected:
    void SetUp() override
    {
        TagTest::SetUp();
        // The hook stores each dialog instead of showing it; an update that renames nothing adds
        // no entry, so an empty m_logs means nothing was reported.
        SetTagLogDialog([this](const std::string& caption, const std::string& log) {
            m_captions.push_back(caption);
            m_logs.push_back(log);
        });
    }
    // The log hook captures this, so it is cleared before the fixture goes. The project module
    // source is reset so a later test does not read this test's modules.
    void TearDown() override
    {
        SetTagLogDialog({});
        SetProjectIoModuleSource({});
        TagTest::TearDown();
    }

    // Builds a module with no sub-modules. Position is zero based, so position 0 gives the "M1."
    // prefix and position 2 gives "M3.". A count of 0 gives that direction no points.
    static CIoModulePoints Module(int32_t position, int32_t type, int32_t inStart, int32_t inCount, int32_t outStart,
                                  int32_t outCount)
    {
        CIoModulePoints m;
        m.nPosition = position;
        m.nTypeCode = type;
        m.nInputStart = inStart;
        m.nInputCount = inCount;
        m.nOutputStart = outStart;
        m.nOutputCount = outCount;
        return m;
    }

    // The true argument searches the fixture's local list. Returns null when no tag has the name,
    // and several tests rely on that null.
    CTagList* Named(const std::string& name) const { return m_access.FindTagByName(name, true); }

    // Joins each tag as name@address in list order, so one comparison checks the names, the
    // addresses and the order of creation.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const CTagList* tag : m_access.List(true))
            names.push_back(tag->m_strName + "@" + tag->m_strAddress);
        return names;
    }

    CTagDialogUtilities m_access;
    std::vector<std::string> m_captions;
    std::vector<std::string> m_logs;
};

// Each row builds one point tag. The address number is the direction's start plus the point, for
// example input start 5 plus point 1 gives IR6. Counter rows show wider points: counts are 32 bit,
// so the status at point 2 lands at IR14, after 10 and 12. Config point 10 lands at OR40, which is
// 20 plus 2 × 10. A point past a counter's rows gives no tag.
TEST_F(IoTagTest, PointTagsOfTheModuleKinds)
{
    struct Case {
        const char* what;
        CIoModulePoints module;
        bool input;
        int32_t point;
        const char* name;  ///< null: no tag
        const char* address;
        uint8_t type;
        uint8_t access;
    };
    const std::vector<Case> cases = {
        {"discrete input", Module(0, 0, 1, 8, 0, 0), true, 7, "M1.INPUT_8", "I8", DISCRETE, TAG_ACCESS_READ_ONLY},
        {"discrete output", Module(2, 12, 0, 0, 17, 8), false, 0, "M3.OUTPUT_1", "O17", DISCRETE, TAG_ACCESS_READ_WRITE},
        {"analog input", Module(1, 7, 5, 4, 0, 0), true, 1, "M2.INPUT_REG_2", "IR6", UNSIGNED_INT_16, 1},
        {"rtd input", Module(1, 11, 5, 4, 0, 0), true, 0, "M2.INPUT_REG_1", "IR5", SIGNED_INT_16, 1},
        {"thermocouple input", Module(1, 13, 5, 4, 0, 0), true, 0, "M2.INPUT_REG_1", "IR5", SIGNED_INT_16, 1},
        {"analog output", Module(3, 11, 0, 0, 9, 2), false, 1, "M4.OUTPUT_REG_2", "OR10", UNSIGNED_INT_16, 0},
        {"counter counts", Module(1, 9, 10, 3, 20, 11), true, 0, "M2.CNTR1_COUNTS", "IR10", UNSIGNED_INT_32, 1},
        {"counter status", Module(1, 9, 10, 3, 20, 11), true, 2, "M2.CNTR_OUTPUT_ST", "IR14", UNSIGNED_INT_16, 1},
        {"counter no input row", Module(1, 9, 10, 3, 20, 11), true, 3, nullptr, "", 0, 0},
        {"counter config", Module(1, 9, 10, 3, 20, 11), false, 10, "M2.CNTR_CONFIG_RGTR", "OR40", UNSIGNED_INT_16, 0},
        {"counter past the rows", Module(1, 9, 10, 3, 20, 12), false, 11, nullptr, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A null result means that module kind has no tag for that direction and point.
        const auto tag = CTagAutoUtil::MakeIoPointTag(c.module, c.input, c.point);
        if (c.name == nullptr) {
            EXPECT_EQ(tag, nullptr);
            continue;
        }
        ASSERT_NE(tag, nullptr);
        EXPECT_EQ(tag->m_strName, c.name);
        EXPECT_EQ(tag->m_strAddress, c.address);
        EXPECT_EQ(tag->m_nDataType, c.type);
        EXPECT_EQ(tag->m_nAccess, c.access);
        const std::string address = c.address;
        // The word address is zero based. "IR6" keeps the digits after its memory letters, so the
        // expected word is 6 − 1 = 5.
        EXPECT_EQ(tag->GetWordAddress(), std::stoi(address.substr(address.find_first_of("0123456789"))) - 1);
        // Byte 3 of a word tag's address is 255, the same value the fixtures pass when no bit is
        // chosen.
        EXPECT_EQ(tag->GetAddressBytes()[3], 255);
    }
}

TEST_F(IoTagTest, UpdateCreatesRenamesKeepsAndDeletes)
{
    // PUMP takes id 7, so the tags the update creates start at id 8, one past the highest id in
    // the list.
    AddTag(m_access.LocalTags(), 7, "PUMP", UNSIGNED_INT_16);
    CIoModuleList modules = {Module(0, 0, 1, 8, 0, 0), Module(1, 1, 0, 0, 1, 4)};
    m_access.UpdateIoTags(true, &modules);
    // 13 tags: PUMP, plus 8 input points of the first module, plus 4 output points of the second.
    ASSERT_EQ(m_access.LocalTags().size(), 13U);
    const CTagList* in1 = Named("M1.INPUT_1");
    ASSERT_NE(in1, nullptr);
    EXPECT_EQ(in1->m_nTagId, 8U);
    EXPECT_EQ(in1->m_strAddress, "I1");
    EXPECT_EQ(in1->m_nAccess, TAG_ACCESS_READ_ONLY);
    EXPECT_EQ(Named("M2.OUTPUT_4")->m_strAddress, "O4");
    // Creating tags for new points writes no change log; only renames and moves are logged.
    EXPECT_TRUE(m_logs.empty());
    // Idempotent.
    m_access.UpdateIoTags(true, &modules);
    // A second update with the same modules adds nothing.
    EXPECT_EQ(m_access.LocalTags().size(), 13U);

    // The user's name survives a move of its module.
    Named("M1.INPUT_3")->m_strName = "M1.START";
    // Moving the module from position 0 to 2 changes each tag's prefix from M1 to M3. It keeps a
    // name the user edited (START) and keeps the tag id: INPUT_3 was the third tag created, so its
    // id is 10.
    modules[0].nPosition = 2;
    m_access.UpdateIoTags(true, &modules);
    EXPECT_NE(Named("M3.START"), nullptr);
    EXPECT_EQ(Named("M3.START")->m_nTagId, 10U);
    EXPECT_NE(Named("M3.INPUT_8"), nullptr);
    // All renames of one update go into one log, one CRLF-terminated line each, in the form old
    // name [ address ] changed to new name [ address ].
    ASSERT_EQ(m_logs.size(), 1U);
    EXPECT_EQ(m_captions[0], "IO Tag Changes");
    EXPECT_NE(m_logs[0].find("M1.START  [ I3 ] changed to M3.START  [ I3 ]\r\n"), std::string::npos);
    EXPECT_NE(m_logs[0].find("M1.INPUT_1  [ I1 ] changed to M3.INPUT_1  [ I1 ]\r\n"), std::string::npos);

    // The output module goes: a used point tag is kept, the rest deleted.
    Named("M2.OUTPUT_1")->m_nUseCount = 2;
    // Removing the output module leaves 4 point tags with no point.
    modules.pop_back();
    m_access.UpdateIoTags(true, &modules);
    EXPECT_EQ(Named("M2.OUTPUT_2"), nullptr);
    // The used tag survives with a WAS_ prefix and moves to the first S address. Its unused
    // siblings are deleted: 13 − 4 + 1 = 10 tags.
    const CTagList* was = Named("WAS_M2.OUTPUT_1");
    ASSERT_NE(was, nullptr);
    EXPECT_EQ(was->m_strAddress, "S1");
    EXPECT_EQ(was->GetAddressBytes()[0], PLC_MEMORY_S);
    ASSERT_EQ(m_logs.size(), 2U);
    EXPECT_EQ(m_logs[1], "M2.OUTPUT_1  [ O1 ] changed to WAS_M2.OUTPUT_1  [ S1 ]\r\n");
    EXPECT_EQ(m_access.LocalTags().size(), 10U);

    // The module comes back and goes again: a second kept tag of that name.
    modules.push_back(Module(1, 1, 0, 0, 1, 4));
    // The module comes back, so M2.OUTPUT_1..4 are created again beside WAS_M2.OUTPUT_1.
    m_access.UpdateIoTags(true, &modules);
    Named("M2.OUTPUT_1")->m_nUseCount = 1;
    modules.pop_back();
    // WAS_M2.OUTPUT_1 is already taken, so the second kept tag gets the _1 suffix and the next
    // free S address, S2.
    m_access.UpdateIoTags(true, &modules);
    ASSERT_NE(Named("WAS_M2.OUTPUT_1_1"), nullptr);
    EXPECT_EQ(Named("WAS_M2.OUTPUT_1_1")->m_strAddress, "S2");
}

TEST_F(IoTagTest, SubModulePointsAndProjectModules)
{
    CIoModulePoints combo = Module(0, 16, 1, 2, 1, 1);
    combo.subModules.push_back(Module(0, 16, 10, 1, 20, 1));
    // A null module list makes UpdateIoTags take its modules from this project source.
    SetProjectIoModuleSource([combo] { return CIoModuleList{combo}; });
    m_access.UpdateIoTags(true, nullptr);
    // The parent's inputs come first, then the sub-module's inputs; the outputs follow in the same
    // way. A sub-module point whose name repeats a parent name gets a _1 suffix.
    EXPECT_EQ(Names(), (std::vector<std::string>{"M1.INPUT_REG_1@IR1", "M1.INPUT_REG_2@IR2", "M1.INPUT_REG_1_1@IR10",
                                                 "M1.OUTPUT_REG_1@OR1", "M1.OUTPUT_REG_1_1@OR20"}));
    // Tags of a configured point stay; an unused one of no point may go.
    CTagList* held = Named("M1.INPUT_REG_1");
    EXPECT_FALSE(m_access.IsIoTagDeletable(*held));
    // Word 99 is address I100, which lies outside every configured point. Such a tag is deletable
    // only while its use count is 0.
    CTagList* stray = AddTag(m_access.LocalTags(), 50, "M5.INPUT_1", DISCRETE, TAG_IO_PLC1);
    SetAddress(*stray, PLC_MEMORY_I, 99);
    EXPECT_TRUE(m_access.IsIoTagDeletable(*stray));
    stray->m_nUseCount = 1;
    EXPECT_FALSE(m_access.IsIoTagDeletable(*stray));

    m_access.IndexIoTags(true, true);
    // Collecting counts the sub-module's input too, so 3 tags: IR1, IR2 and IR10.
    const std::vector<CTagList*> inputs = m_access.CollectModuleIoTags(combo, true);
    ASSERT_EQ(inputs.size(), 3U);
    EXPECT_EQ(inputs[2]->m_strAddress, "IR10");
    // An index hands each tag out once, so collecting again needs another IndexIoTags first.
    EXPECT_TRUE(m_access.CollectModuleIoTags(combo, true).empty());  // each found once per index
}

TEST_F(IoTagTest, AddressUsageAndNames)
{
    // Words 0, 2 and 200 give IR1, IR3 and IR201. The name keeps the word, not the address, so
    // "M1.R2" sits at IR3.
    for (uint16_t word : {0, 2, 200}) {
        CTagList* tag = AddTag(m_access.LocalTags(), word + 1u, "M1.R" + std::to_string(word), UNSIGNED_INT_16, 1);
        SetAddress(*tag, PLC_MEMORY_IR, word);
    }
    CTagList* plain = AddTag(m_access.LocalTags(), 9, "NODOT", UNSIGNED_INT_16, 1);
    SetAddress(*plain, PLC_MEMORY_IR, 1);
    CTagList* orphan = AddTag(m_access.LocalTags(), 10, "M?.R", UNSIGNED_INT_16, 1);
    SetAddress(*orphan, PLC_MEMORY_IR, 3);
    // Only tags with a module-style name count. NODOT at IR2 is never listed. With false as the
    // second argument, "M?.R" at IR4 still counts; with true, at 233, it does not. Word 200 lies
    // outside the range.
    m_access.IndexIoTags(true, false);
    EXPECT_EQ(m_access.GetIoAddressUsage(PLC_MEMORY_IR, 0, 4), "IR1, IR3, IR4, ");
    // No IO tag sits in R memory, so the answer is an empty string.
    EXPECT_EQ(m_access.GetIoAddressUsage(PLC_MEMORY_R, 0, 4), "");
    m_access.IndexIoTags(true, true);
    EXPECT_EQ(m_access.GetIoAddressUsage(PLC_MEMORY_IR, 0, 4), "IR1, IR3, ");
    // The name lookup ignores case.
    EXPECT_EQ(m_access.FindIoTagByName("m1.r2", nullptr), (std::pair<int, int>{3, 1}));
    // A taken name gets a _1 suffix. Passing the tag that holds the name excludes it from the
    // clash, so its own name comes back unchanged.
    EXPECT_EQ(m_access.MakeUniqueIoTagName("M1.R2", nullptr), "M1.R2_1");
    EXPECT_EQ(m_access.MakeUniqueIoTagName("M1.R2", m_access.FindTagByName("M1.R2", true)), "M1.R2");

    // Long texts are cut; long names keep 40 characters with the number.
    for (uint16_t w = 10; w < 60; ++w)
        SetAddress(*AddTag(m_access.LocalTags(), 100u + w, "M2.X" + std::to_string(w), UNSIGNED_INT_16, 1),
                   PLC_MEMORY_OR, w);
    m_access.IndexIoTags(true, true);
    // The 50 tags hold OR11..OR60. The text is cut to 103 characters, and the list starts at OR11
    // because word 10 is the first used.
    const std::string usage = m_access.GetIoAddressUsage(PLC_MEMORY_OR, 0, 128);
    EXPECT_EQ(usage.size(), 103U);
    EXPECT_EQ(usage.substr(0, 11), "OR11, OR12,");
    const std::string longName = "M2." + std::string(37, 'N');
    SetAddress(*AddTag(m_access.LocalTags(), 300, longName, UNSIGNED_INT_16, 1), PLC_MEMORY_OR, 100);
    m_access.IndexIoTags(true, true);
    // The requested 43-character name is cut to 40 characters, which matches longName and so
    // clashes. To fit the _1 suffix within 40 characters, the base keeps 38: "M2." plus 35 N plus
    // "_1".
    EXPECT_EQ(m_access.MakeUniqueIoTagName(longName + "XYZ", nullptr), "M2." + std::string(35, 'N') + "_1");
}

// The addresses of a range that no IO tag covers; a 32-bit IO tag covers two words.
TEST_F(IoTagTest, AddressesWithoutIoTag)
{
    SetAddress(*AddTag(m_access.LocalTags(), 1, "M1.R1", UNSIGNED_INT_16, 1), PLC_MEMORY_IR, 1);
    // The 32-bit tag at word 3 covers IR4 and IR5.
    SetAddress(*AddTag(m_access.LocalTags(), 2, "M1.R3", UNSIGNED_INT_32, 1), PLC_MEMORY_IR, 3);
    SetAddress(*AddTag(m_access.LocalTags(), 3, "M1.I2", DISCRETE, 1), PLC_MEMORY_I, 1);
    m_access.IndexIoTags(true, false);
    // Of words 0 through 5, only words 0, 2 and 5 have no tag: IR1, IR3 and IR6.
    EXPECT_EQ(m_access.ListAddressesWithoutIoTag(PLC_MEMORY_IR, 0, 6), "IR1, IR3, IR6, ");
    EXPECT_EQ(m_access.ListAddressesWithoutIoTag(PLC_MEMORY_IR, 1, 1), "");
    EXPECT_EQ(m_access.ListAddressesWithoutIoTag(PLC_MEMORY_I, 0, 3), "I1, I3, ");
    // R is not IO memory, so nothing is listed even though every R word is free.
    EXPECT_EQ(m_access.ListAddressesWithoutIoTag(PLC_MEMORY_R, 0, 6), "") << "no IO memory";
    EXPECT_EQ(m_access.ListAddressesWithoutIoTag(PLC_MEMORY_IR, 0, 0), "");
    // 4000 free OR words give a long list. It is cut to 100 characters and ends with "...".
    const std::string cut = m_access.ListAddressesWithoutIoTag(PLC_MEMORY_OR, 0, 4000);
    EXPECT_EQ(cut.size(), 103U);
    EXPECT_EQ(cut.substr(0, 10), "OR1, OR2, ");
    EXPECT_EQ(cut.substr(100), "...");
}

TEST_F(IoTagTest, ADirectionWithoutStartAddressHasNoTagsYet)
{
    // The inputs have a count of 4 but start 0, so only the outputs get tags, starting at O5.
    const CIoModuleList modules = {Module(0, 0, 0, 4, 5, 2)};
    m_access.UpdateIoTags(true, &modules);
    EXPECT_EQ(Names(), (std::vector<std::string>{"M1.OUTPUT_1@O5", "M1.OUTPUT_2@O6"}));
}

TEST_F(IoTagTest, UpdateStopsAtTheTagIdLimit)
{
    // Id 65534 is taken, so only id 65535 is left. Just one of the 4 input tags is created, and a
    // single error dialog reports the limit.
    AddTag(m_access.LocalTags(), 65534, "HIGH", UNSIGNED_INT_16);
    const CIoModuleList modules = {Module(0, 0, 1, 4, 0, 0)};
    m_access.UpdateIoTags(true, &modules);
    EXPECT_EQ(m_access.LocalTags().size(), 2U);
    EXPECT_EQ(Named("M1.INPUT_1")->m_nTagId, 65535U);
    ASSERT_EQ(m_dialogs->Messages().size(), 1U);
    EXPECT_EQ(m_dialogs->Messages()[0].type & plat::MB_ICONMASK, plat::MB_ICONERROR);
    for (const CTagList* tag : m_access.LocalTags())
        EXPECT_LE(tag->m_nTagId, 65535U);
}

TEST_F(IoTagTest, ApplyOnTheProjectListRefreshesThePane)
{
    int refreshed = 0;
    // A refresh of the project list adds 1 and a refresh of any other list adds 100, so a refresh
    // of the wrong list would show in the total.
    SetTagListPaneRefresh([&](const CTagListArray& list) { refreshed += &list == &GetProjectTagList() ? 1 : 100; });
    const CIoModuleList modules = {Module(0, 0, 1, 2, 0, 0)};
    // With false, the changes go to the project list and the pane is refreshed once.
    m_access.ApplyIoTagChanges(false, &modules);
    EXPECT_EQ(GetProjectTagList().size(), 2U);
    EXPECT_EQ(refreshed, 1);
    // With true, the changes go to the local list and the pane is not refreshed again.
    m_access.ApplyIoTagChanges(true, &modules);
    EXPECT_EQ(refreshed, 1);
    SetTagListPaneRefresh({});
}

// ---- system tags ----------------------------------------------------------------------

class SystemTagTest : public TagDriverTest {
protected:
    CTagDialogUtilities m_access;
};

TEST_F(SystemTagTest, NewProjectGetsAllInTableOrder)
{
    // A driver must be loaded first; without one no system tag address is accepted (see
    // TagLimitAndMissingDriver).
    LoadOne();
    AddTag(m_access.LocalTags(), 40, "PUMP", UNSIGNED_INT_16);
    m_access.SyncSystemTags(true);
    const CTagListArray& list = m_access.LocalTags();
    // PUMP plus the 36 table rows. Each system tag sits at its 1-based table index and takes id 40
    // + index.
    ASSERT_EQ(list.size(), 37U);
    struct Row { size_t index; const char* name; const char* address; uint8_t type; uint8_t memory; };
    const std::vector<Row> rows = {
        {1, "_SD_FIRST_SCAN", "SD1", DISCRETE, PLC_MEMORY_SD},
        {10, "_SD_LOW_BATTERY", "SD14", DISCRETE, PLC_MEMORY_SD},
        {15, "_SR_MAJOR_REV", "SR3", UNSIGNED_INT_16, PLC_MEMORY_SR},
        {30, "_SR_AM/PM", "SR18", UNSIGNED_INT_16, PLC_MEMORY_SR},
        {33, "_SR_TIME_ZONE", "SR29", SIGNED_INT_16, PLC_MEMORY_SR},
        {36, "_SR_SPARKPLUG_TASK_COUNTER", "SR32", UNSIGNED_INT_16, PLC_MEMORY_SR},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CTagList* tag = list[row.index];
        EXPECT_EQ(tag->m_strName, row.name);
        EXPECT_EQ(tag->m_nTagId, 40 + row.index);
        EXPECT_EQ(tag->m_strAddress, row.address);
        EXPECT_EQ(tag->m_nDataType, row.type);
        EXPECT_EQ(tag->m_nIoType, TAG_IO_PLC1);
        EXPECT_EQ(tag->GetAddressBytes()[0], row.memory);
        // GetSystemTagIndex gives the table position, 1 to 36, matching the position in the list.
        EXPECT_EQ(CTagAutoUtil::GetSystemTagIndex(*tag), static_cast<int>(row.index));
    }
    // A second sync finds every row present and adds nothing, so the last id stays 76 = 40 + 36.
    m_access.SyncSystemTags(true);
    EXPECT_EQ(list.size(), 37U);
    EXPECT_EQ(list[36]->m_nTagId, 76U);
}

TEST_F(SystemTagTest, MissingAndUnknownSystemTags)
{
    LoadOne();
    m_access.SyncSystemTags(true);
    CTagListArray& list = m_access.LocalTags();
    const CTagList* year = m_access.FindTagByName("_SR_YEAR", true);
    const uint32_t yearId = year->m_nTagId;
    const uint32_t runId = m_access.FindTagByName("_SD_RUN", true)->m_nTagId;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == year) {
            list.Remove(i);
            break;
        }
    CTagList* unused = AddTag(list, 100, "OLDSTATUS", DISCRETE, TAG_IO_PLC1);
    SetAddress(*unused, PLC_MEMORY_SD, 9);
    CTagList* used = AddTag(list, 101, "USEDSTATUS", DISCRETE, TAG_IO_PLC1);
    SetAddress(*used, PLC_MEMORY_SD, 10);
    used->m_nUseCount = 1;
    CTagList* lower = AddTag(list, 102, "_sd_run", DISCRETE, TAG_IO_PLC1);
    SetAddress(*lower, PLC_MEMORY_SD, 3);
    lower->m_nUseCount = 1;
    // The table match depends on case, so lower-case "_sd_run" gets index 0, which means no table
    // row.
    EXPECT_EQ(CTagAutoUtil::GetSystemTagIndex(*lower), 0);

    // This sync deletes the unused SD tag outside the table and keeps the used one. _SD_RUN keeps
    // its id. _SR_YEAR returns with id 103, one past the highest id 102. The total is 36 rows +
    // USEDSTATUS + _sd_run = 38.
    m_access.SyncSystemTags(true);
    EXPECT_EQ(m_access.FindTagByName("OLDSTATUS", true), nullptr);
    EXPECT_NE(m_access.FindTagByName("USEDSTATUS", true), nullptr);
    EXPECT_EQ(m_access.FindTagByName("_SD_RUN", true)->m_nTagId, runId);
    const CTagList* back = m_access.FindTagByName("_SR_YEAR", true);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_nTagId, 103U);
    EXPECT_NE(back->m_nTagId, yearId);
    EXPECT_EQ(list.size(), 38U);
}

TEST_F(SystemTagTest, TagLimitAndMissingDriver)
{
    AddTag(m_access.LocalTags(), 40, "PUMP", UNSIGNED_INT_16);
    // Without a loaded driver, no system tag address validates and nothing is added.
    m_access.SyncSystemTags(true);  // no driver accepts the addresses
    EXPECT_EQ(m_access.LocalTags().size(), 1U);
    LoadOne();
    AddTag(m_access.LocalTags(), 65535, "TOP", UNSIGNED_INT_16);
    // Id 65535 is taken, so no system tag fits. The list stays at PUMP and TOP, and one message is
    // shown.
    m_access.SyncSystemTags(true);
    EXPECT_EQ(m_access.LocalTags().size(), 2U);
    ASSERT_EQ(m_dialogs->Messages().size(), 1U);
    EXPECT_EQ(MessageText(0), "Tag Limit reached.\nUnable to add system tags.");
}

}  // namespace
