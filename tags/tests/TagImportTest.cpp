// Tag import from map files and from another project.

#include "TagTestFixture.h"

#include <fstream>

#include "app/Globals.h"
#include "outside/plcdriver/PlcDetailsList.h"
#include "platform/base/File.h"
#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagAutoUtil.h"
#include "tags/TagDatabaseFile.h"
#include "tags/TagImport.h"

namespace {

class MapFileImportTest : public TagTest {
protected:
    void SetUp() override
    {
        TagTest::SetUp();
        // Each log text goes into m_logs, so a test can compare the whole import log, and count
        // how many logs were shown, without a dialog.
        SetTagLogDialog([this](const std::string&, const std::string& log) { m_logs.push_back(log); });
        // Each row "NAME ADDRESS" makes an internal tag; a row "BROKEN" stops the job.
        SetMapFileRowsJob([](std::istream& rows, std::string& log, CTagListArray& tags, int, int) {
            std::string name, address;
            // Rows are read as whitespace-separated tokens, so a row may end with "\n" or "\r\n".
            while (rows >> name) {
                if (name == "BROKEN")
                    return false;
                // The address is read only after the BROKEN check, so a BROKEN row needs no second
                // token.
                rows >> address;
                // A SKIP row still consumes its address token before it is dropped. Its log line
                // shows up inside the import log that the merge test compares.
                if (name == "SKIP") {
                    log += "skipped row\r\n";
                    continue;
                }
                auto tag = std::make_unique<CTagList>();
                tag->m_strName = name;
                tag->m_strAddress = address;
                tags.Add(std::move(tag));
            }
            // Reaching the end of the stream with no BROKEN row counts as success, even when no
            // tag was made.
            return true;
        });
    }
    void TearDown() override
    {
        // Both hooks are reset to empty functions because the log hook captures this fixture's
        // pointer, which must not outlive the test.
        SetMapFileRowsJob({});
        SetTagLogDialog({});
        TagTest::TearDown();
    }
    std::string Write(const std::string& text)
    {
        // Every call rewrites the same plant.map, so each table case reads only its own text.
        const std::string path = (m_folder / "plant.map").string();
        // Binary mode keeps "\r\n" and NUL bytes as given. The temporary stream closes at the end
        // of the statement, so the file is complete before it is read.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    CMapFileImport m_import;
    std::vector<std::string> m_logs;
};

TEST_F(MapFileImportTest, HeadersAndRefusals)
{
    struct Case { const char* what; std::string text; bool ok; const char* message; };
    const std::vector<Case> cases = {
        {"known header with blanks", "RTID MAP V6.3   \r\nA R1\n", true, ""},
        {"first version", "RTID MAP V1.0\nA R1\n", true, ""},
        {"lower case", "rtid map v6.3\nA R1\n", false, "Error I02_3: Invalid Think and Do map file."},
        {"unknown version", "RTID MAP V6.4\nA R1\n", false, "Error I02_3: Invalid Think and Do map file."},
        {"empty file", "", false, "Error I02_3: Invalid Think and Do map file."},
        {"broken rows", "RTID MAP V6.0\nA R1\nBROKEN\n", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Messages are cleared per case, so the size check counts only that case's dialog.
        m_dialogs->Clear();
        std::string log;
        EXPECT_EQ(m_import.ReadMapFile(Write(c.text), log, 0), c.ok);
        // An empty expected message means no dialog at all. The "broken rows" case fails without
        // one, because the row job's false return is reported only through the result.
        if (*c.message != 0) {
            ASSERT_EQ(m_dialogs->Messages().size(), 1U);
            EXPECT_EQ(MessageText(0), c.message);
        } else {
            EXPECT_TRUE(m_dialogs->Messages().empty());
        }
    }
    m_dialogs->Clear();
    std::string log;
    // A valid header with no rows is refused with its own error naming the file's path.
    const std::string onlyHeader = Write("RTID MAP V6.2\n");
    EXPECT_FALSE(m_import.ReadMapFile(onlyHeader, log, 0));
    EXPECT_EQ(MessageText(0),
              "Error T04_2: No map data found in tag database file named " + onlyHeader + ".\n Unable to read MapData.");
    // The dialogs are not cleared here, so the missing-file message is the second one. It must
    // speak of a map file, not a tag database file.
    EXPECT_FALSE(m_import.ReadMapFile((m_folder / "missing.map").string(), log, 0));
    EXPECT_NE(MessageText(1).find("map file"), std::string::npos);
    EXPECT_EQ(MessageText(1).find(".ptd"), std::string::npos);
}

TEST_F(MapFileImportTest, MergeGivesNewIdsAndKeepsTheProjectsTags)
{
    // PUMP with ID 10 is the highest ID, so imported tags are expected to get 11, 12 and 13.
    CTagList* pump = AddTag(GetProjectTagList(), 10, "PUMP", UNSIGNED_INT_16);
    pump->m_strAddress = "R5";
    // The row "pump" differs from PUMP only in case, yet the log reports it as already present. A,
    // B and C are added; SKIP never reaches the merge.
    m_import.ImportMapFileTags(Write("RTID MAP V6.1\nA R1\npump R2\nSKIP X\nB R3\nC R4\n"), 0);
    const CTagListArray& project = GetProjectTagList();
    ASSERT_EQ(project.size(), 4U);
    EXPECT_EQ(project[1]->m_strName, "A");
    EXPECT_EQ(project[1]->m_nTagId, 11U);
    EXPECT_EQ(project[3]->m_strName, "C");
    EXPECT_EQ(project[3]->m_nTagId, 13U);
    // The refused duplicate leaves the existing record's address as it was.
    EXPECT_EQ(pump->m_strAddress, "R5");
    ASSERT_EQ(m_logs.size(), 1U);
    const std::string twoLines = "\r\n\r\n";
    // One log is shown, and the row job's own log text ("skipped row") is embedded between the
    // reading and adding sections.
    EXPECT_EQ(m_logs[0], "Reading From MapFile..." + twoLines + "skipped row\r\nReading done." + twoLines +
                             std::string(68, '=') + twoLines + "Adding Tags to TagDataBase..." + twoLines +
                             "1 ) Tag with TagName pump and Address R2  -- Unable to add to TagData Base.Reason: Tag "
                             "is already there in existing TagData Base." +
                             twoLines + "Adding Tags to TagDataBase Over." + twoLines);

    // A job that fails part way adds nothing.
    m_import.ImportMapFileTags(Write("RTID MAP V6.1\nD R7\nBROKEN\n"), 0);
    EXPECT_EQ(project.size(), 4U);
}

TEST_F(MapFileImportTest, ADamagedMapFileIsRefusedAndChangesNothing)
{
    // The single existing tag is the yardstick: every case must leave it alone and add nothing.
    AddTag(GetProjectTagList(), 10, "PUMP", UNSIGNED_INT_16)->m_strAddress = "R5";
    struct Case { const char* what; std::string bytes; bool message; };
    const std::vector<Case> cases = {
        {"binary bytes", std::string("\x00\xffRTID MAP V6.0\x01\n\x02", 19), true},
        {"header cut short", "RTID MAP V6", true},
        {"rows that break part way", "RTID MAP V6.0\nA R1\nB R2\nBROKEN\nC R3\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_dialogs->Clear();
        m_import.ImportMapFileTags(Write(c.bytes), 0);
        ASSERT_EQ(GetProjectTagList().size(), 1U);
        EXPECT_EQ(GetProjectTagList()[0]->m_strName, "PUMP");
        EXPECT_EQ(GetProjectTagList()[0]->m_strAddress, "R5");
        // Header failures show one dialog, while a row job failure shows none. No case shows an
        // import log.
        EXPECT_EQ(m_dialogs->Messages().size(), c.message ? 1U : 0U);
        EXPECT_TRUE(m_logs.empty());
    }
}

// ---- another project --------------------------------------------------------------------

class ProjectTagImportTest : public TagDriverTest {
protected:
    void SetUp() override
    {
        TagDriverTest::SetUp();
        LoadOne();
        SetTagLogDialog([this](const std::string&, const std::string& log) { m_logs.push_back(log); });
    }
    void TearDown() override
    {
        SetTagLogDialog({});
        TagDriverTest::TearDown();
    }

    // The helper defaults to a PLC1 register tag, so only internal tags need the last argument.
    static CTagList* Tag(CTagListArray& list, uint32_t id, const std::string& name, uint8_t type,
                         const std::string& address, int32_t ioType = TAG_IO_PLC1)
    {
        return AddRegisterTag(list, id, name, type, address, ioType);
    }

    /// Writes the other project's tag file with its own driver, the open
    /// project's driver list left as it is.
    std::string WriteOtherProject(uint8_t model = 6)
    {
        // The five tags cover a same-name-same-type tag, another type, a new name, an address the
        // open project's driver refuses, and an internal tag with an empty address.
        CTagListArray other;
        Tag(other, 1, "PUMP", UNSIGNED_INT_16, "R10");
        Tag(other, 2, "VALVE", SIGNED_INT_32, "R20");
        Tag(other, 3, "FRESH", UNSIGNED_INT_16, "R30");
        Tag(other, 4, "REMOTE", UNSIGNED_INT_16, "Q5");
        Tag(other, 5, "NOTE", UNSIGNED_INT_16, "", TAG_IO_INTERNAL);
        const std::string base = (m_folder / "Other.lmc").string();
        if (model == 5) {  // the open project's own family
            EXPECT_TRUE(WriteTagDatabaseFile((m_folder / "Other.ptd").string(), other));
            return base;
        }
        // Driver code 20 with the given model is loaded into a local list, which stands in for the
        // global list only while the file is written. The previous list is restored so the open
        // project sees no change.
        CPlcDetailsList drivers(TAGS_TEST_DRIVER_FOLDER);
        EXPECT_TRUE(drivers.LoadDriversByCode(20, model, 0, 0));
        CPlcDetailsList* previous = SetPlcDetailsList(&drivers);
        EXPECT_TRUE(WriteTagDatabaseFile((m_folder / "Other.ptd").string(), other));
        SetPlcDetailsList(previous);
        // The .lmc base path is returned while the data sits in Other.ptd; the readers are
        // expected to find the .ptd beside it.
        return base;
    }

    std::vector<std::string> m_logs;
};

TEST_F(ProjectTagImportTest, ReadsWithTheOtherProjectsDriverOnly)
{
    const std::string base = WriteOtherProject();
    const std::string openPath = g_strProjectPath;
    // A marker version is set so the test can show that reading another project leaves the program
    // state's file version untouched.
    TagProgramState().nTagFileVersion = 1;
    CPlcDetailsList* open = &GetPlcDetailsList();
    CProjectTagImport import(TAGS_TEST_DRIVER_FOLDER);
    ASSERT_TRUE(import.ReadProjectTags(base, true, false));
    // Reading keeps all five tags, including REMOTE and the empty-address NOTE; filtering happens
    // only when merging.
    ASSERT_EQ(import.ReadTags().size(), 5U);
    std::vector<std::string> read;
    for (const CTagList* tag : import.ReadTags())
        read.push_back(tag->m_strName + "@" + tag->m_strAddress);
    EXPECT_NE(std::find(read.begin(), read.end(), "PUMP@R10"), read.end());
    EXPECT_NE(std::find(read.begin(), read.end(), "REMOTE@Q5"), read.end());
    // Reading must not swap the global driver list, the project path or the project's tags.
    EXPECT_EQ(&GetPlcDetailsList(), open);
    EXPECT_EQ(GetPlcDetailsList().GetPlcName(1), m_drivers->GetPlcName(1));
    EXPECT_EQ(g_strProjectPath, openPath);
    EXPECT_EQ(TagProgramState().nTagFileVersion, 1);
    EXPECT_TRUE(GetProjectTagList().empty());

    // A project of another PLC family is refused with the driver message.
    const std::string foreign = WriteOtherProject(5);
    CProjectTagImport refused;
    EXPECT_FALSE(refused.ReadProjectTags(foreign, true, false));
    EXPECT_TRUE(refused.ReadTags().empty());
    ASSERT_EQ(m_dialogs->Messages().size(), 1U);
    EXPECT_EQ(MessageText(0), "Error: Unable to read tags. \nReason : Tags from projects using \"Kestrin PLC\" "
                              "driver can only be read.");
    // A project with no file on disk is refused.
    EXPECT_FALSE(refused.ReadProjectTags((m_folder / "None.lmc").string(), true, false));
}

TEST_F(ProjectTagImportTest, SharedRenamedAndDuplicateTags)
{
    const std::string base = WriteOtherProject();
    CTagList* pump = Tag(GetProjectTagList(), 40, "PUMP", UNSIGNED_INT_16, "R99");
    // The use count of 3 shows whether an update keeps the project record's own counters.
    pump->m_nUseCount = 3;
    Tag(GetProjectTagList(), 41, "VALVE", UNSIGNED_INT_16, "R50");
    Tag(GetProjectTagList(), 42, "VALVE_1", UNSIGNED_INT_16, "R51");

    CProjectTagImport import(TAGS_TEST_DRIVER_FOLDER);
    ASSERT_TRUE(import.ReadProjectTags(base, true, false));
    import.m_nIdenticalAction = READ_TAGS_UPDATE;
    import.m_nDifferentAction = READ_TAGS_UPDATE;
    // Both actions are UPDATE, so the outcomes below come from the merge's own rules, not from
    // asking.
    ASSERT_TRUE(import.MergeIntoProject());

    CTagDialogUtilities access;
    const CTagList* updated = access.FindTagByName("PUMP", false);
    // PUMP takes the read address R10 but keeps its ID 40 and use count 3.
    EXPECT_EQ(updated->m_strAddress, "R10");
    EXPECT_EQ(updated->m_nTagId, 40U);
    EXPECT_EQ(updated->m_nUseCount, 3U);
    // Another type never updates: it comes as a new tag with a free name.
    EXPECT_EQ(access.FindTagByName("VALVE", false)->m_strAddress, "R50");
    // VALVE is taken and so is VALVE_1, so the suffix is appended to the taken candidate, giving
    // VALVE_1_1.
    const CTagList* valve = access.FindTagByName("VALVE_1_1", false);
    ASSERT_NE(valve, nullptr);
    EXPECT_EQ(valve->m_nDataType, SIGNED_INT_32);
    EXPECT_EQ(access.FindTagByName("FRESH", false)->m_nUseCount, 0U);
    // An address this project's driver refuses makes an internal tag; an empty one is left out.
    const CTagList* remote = access.FindTagByName("REMOTE", false);
    ASSERT_NE(remote, nullptr);
    EXPECT_EQ(remote->m_nIoType, TAG_IO_INTERNAL);
    EXPECT_TRUE(remote->m_strAddress.empty());
    EXPECT_EQ(access.FindTagByName("NOTE", false), nullptr);
    ASSERT_EQ(m_logs.size(), 1U);
    EXPECT_NE(m_logs[0].find("Tag with TagName REMOTE and Address Q5  -- Unable to convert Address\r\nReason: Address "
                             "is not valid or Unable to load Dll. \r\nMade as Internal Tag.\r\n\r\n"),
              std::string::npos);
    EXPECT_NE(m_logs[0].find("Tag with TagName  NOTE  -- Unable to add to TagData Base. Reason: Tag address is Empty!"),
              std::string::npos);
    // The six tags are the three existing ones plus VALVE_1_1, FRESH and REMOTE.
    EXPECT_EQ(GetProjectTagList().size(), 6U);
    // IDs go on from the highest.
    EXPECT_GT(valve->m_nTagId, 42U);
    EXPECT_GT(remote->m_nTagId, 42U);
    EXPECT_NE(valve->m_nTagId, remote->m_nTagId);
}

TEST_F(ProjectTagImportTest, AskingAndCancelling)
{
    const std::string base = WriteOtherProject();
    Tag(GetProjectTagList(), 40, "PUMP", UNSIGNED_INT_16, "R99");
    Tag(GetProjectTagList(), 41, "FRESH", UNSIGNED_INT_16, "R98");
    Tag(GetProjectTagList(), 42, "VALVE", UNSIGNED_INT_16, "R97");
    CProjectTagImport import(TAGS_TEST_DRIVER_FOLDER);
    ASSERT_TRUE(import.ReadProjectTags(base, true, false));

    std::vector<std::string> asked;
    import.m_askDuplicate = [&](bool identical, const CTagList& read, const CTagList&) {
        asked.push_back(read.m_strName);
        // Identical duplicates (PUMP, FRESH) are answered with add-new and the third field set,
        // while different ones (VALVE) are ignored.
        return CReadTagsAnswer{false, identical ? READ_TAGS_ADD_NEW : READ_TAGS_IGNORE, identical};
    };
    ASSERT_TRUE(import.MergeIntoProject());
    // "Don't ask again" after the first identical one held for the other identical one only;
    // VALVE (different) was still asked.
    ASSERT_EQ(asked.size(), 2U);
    // VALVE differs in type from the project's VALVE, so it is asked even after "don't ask again"
    // was given.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "VALVE"), 1);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "PUMP") + std::count(asked.begin(), asked.end(), "FRESH"), 1);
    CTagDialogUtilities access;
    // Both identical tags are added under free names, while the ignored VALVE adds nothing.
    EXPECT_NE(access.FindTagByName("PUMP_1", false), nullptr);
    EXPECT_NE(access.FindTagByName("FRESH_1", false), nullptr);
    EXPECT_EQ(access.FindTagByName("VALVE_1", false), nullptr);

    // Cancel Reading after some tags went in leaves the project as it was.
    const size_t before = GetProjectTagList().size();
    CProjectTagImport cancelled(TAGS_TEST_DRIVER_FOLDER);
    ASSERT_TRUE(cancelled.ReadProjectTags(base, true, false));
    int calls = 0;
    cancelled.m_askDuplicate = [&](bool, const CTagList&, const CTagList&) {
        // The third duplicate's answer sets the first field, which cancels the merge after two
        // tags were already answered with add-new.
        return CReadTagsAnswer{++calls == 3, READ_TAGS_ADD_NEW, false};
    };
    EXPECT_FALSE(cancelled.MergeIntoProject());
    // The project size is unchanged, so the tags added before the cancel are taken back.
    EXPECT_EQ(GetProjectTagList().size(), before);
    EXPECT_EQ(access.FindTagByName("PUMP_2", false), nullptr);
}

TEST_F(ProjectTagImportTest, InitialValuesThatDoNotFitAreDropped)
{
    CTagList text;
    text.m_nDataType = ASCII_STRING;
    text.m_nCharCount = 3;
    text.m_bHasInitialValue = 1;
    text.m_strInitialText = "ABCD";
    // With three characters, "ABCD" does not fit and the initial value is dropped, while "ABC"
    // fits and is kept.
    CProjectTagImport::CheckInitialValue(text);
    EXPECT_EQ(text.m_bHasInitialValue, 0);
    text.m_bHasInitialValue = 1;
    text.m_strInitialText = "ABC";
    CProjectTagImport::CheckInitialValue(text);
    EXPECT_EQ(text.m_bHasInitialValue, 1);
    CTagList number;
    number.m_nDataType = UNSIGNED_INT_16;
    number.m_bHasInitialValue = 1;
    // The value 0x1234 (little-endian) fits a 16-bit type, so the flag stays set.
    number.m_initialValue = {0x34, 0x12, 0, 0};
    CProjectTagImport::CheckInitialValue(number);
    EXPECT_EQ(number.m_bHasInitialValue, 1);
}

TEST_F(ProjectTagImportTest, SingleProjectFileInAPrivateFolder)
{
    const std::string base = WriteOtherProject();
    CProjectTagImport import(TAGS_TEST_DRIVER_FOLDER);
    std::string unpackedInto;
    import.m_unpackSingleFile = [&](const std::string&, const std::string& target) {
        unpackedInto = target;
        std::error_code error;
        std::filesystem::copy_file(m_folder / "Other.ptd", target + ".ptd", error);
        return !error;
    };
    ASSERT_TRUE(import.ReadProjectTagsFromSingleFile((m_folder / "Other.qvp").string(), false));
    EXPECT_EQ(import.ReadTags().size(), 5U);
    // The target is named from the archive's stem, sits in a folder other than the archive's, and
    // that folder is gone once reading ends.
    EXPECT_EQ(std::filesystem::path(unpackedInto).filename(), "Other");
    EXPECT_NE(std::filesystem::path(unpackedInto).parent_path(), m_folder);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(unpackedInto).parent_path()));
}

}  // namespace
