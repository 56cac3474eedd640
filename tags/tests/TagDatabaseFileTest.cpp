/*
 * Checks the tag database reader and writer against golden .ptd files in LUM_TEST_DATA_DIR. The
 * tests cover byte-exact output for an empty and a full project, reading of older file versions,
 * refusal of cut or altered files with the target list kept, progress callbacks, and the attribute
 * file written beside the database for one driver family. The fixture sets m_path to Line1.ptd in
 * m_folder and clears any injected file failure in TearDown, and each test loads the drivers it
 * needs. BuildAllTypes builds one tag per data type plus internal, PLC 2 and expression tags in
 * unsorted order; the golden all_types.ptd holds that project as written.
 */
#include "TagTestFixture.h"

#include <cstring>

#include "app/AppMessages.h"
#include "app/Globals.h"
#include "outside/plcdriver/PlcDetailsList.h"
#include "platform/base/File.h"
#include "tags/DataTypes.h"
#include "tags/ExpressionParser.h"
#include "tags/TagDatabaseFile.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Reads a golden file. If the read fails, the test is marked failed with the file's name but goes
// on to its comparison instead of stopping here.
Bytes DataFile(const std::string& name)
{
    Bytes bytes;
    EXPECT_TRUE(plat::ReadWholeFile(std::string(LUM_TEST_DATA_DIR) + "/" + name, bytes)) << name;
    return bytes;
}

class TagDatabaseFileTest : public TagDriverTest {
protected:
    void SetUp() override
    {
        TagDriverTest::SetUp();
        m_path = (m_folder / "Line1.ptd").string();
    }
    // The injected failure is cleared before the base teardown, even after a test stopped early on
    // a failed ASSERT, so it cannot reach the next test.
    void TearDown() override
    {
        plat::InjectFileFault(plat::FileFault::None);
        TagDriverTest::TearDown();
    }
    // An ASSERT inside this void helper returns only from the helper, so the calling test goes on
    // after a failed write.
    void WriteBytes(const std::string& path, const Bytes& bytes) { ASSERT_TRUE(plat::AtomicReplace(path, bytes)); }
    Bytes FileBytes(const std::string& path)
    {
        Bytes bytes;
        EXPECT_TRUE(plat::ReadWholeFile(path, bytes));
        return bytes;
    }

    static CTagList* Add(CTagListArray& list, uint32_t id, const std::string& name, uint8_t type, int32_t io,
                         int32_t charCount = 0)
    {
        CTagList* tag = AddTag(list, id, name, type, io);
        tag->m_nCharCount = charCount;
        return tag;
    }
    static void SetInitial(CTagList& tag, uint8_t retentive, ValueImage value, const std::string& text = {})
    {
        // Every initial value set here also sets the has-initial flag. MSG passes text, while the
        // numeric tags pass a value image.
        tag.m_bHasInitialValue = 1;
        tag.m_bRetentive = retentive;
        tag.m_initialValue = value;
        tag.m_strInitialText = text;
    }

    /// The project of all_types.ptd, in an order the writer must sort.
    void BuildAllTypes(CTagListArray& list)
    {
        // EXP_B goes in first because BuildAllTypes later takes it back as list[0].
        Add(list, 41, "EXP_B", UNSIGNED_INT_32, TAG_IO_EXPRESSION);
        SetInitial(*Add(list, 4, "MSG", ASCII_STRING, TAG_IO_INTERNAL, 5), 0, {}, "AB");
        SetInitial(*Add(list, 3, "COUNT", UNSIGNED_INT_16, TAG_IO_INTERNAL), 1, {0x34, 0x12, 0, 0});
        SetInitial(*Add(list, 1, "ALARM", DISCRETE, TAG_IO_INTERNAL), 0, {1, 0, 0, 0});
        // T1.PRE takes ID 6, the base tag ID that EXP_B receives below, and reading the file back
        // resolves that ID to the name T1.PRE.
        Add(list, 6, "T1.PRE", UNSIGNED_INT_32, TAG_IO_INTERNAL);
        Add(list, 5, "T1.ACC", UNSIGNED_INT_32, TAG_IO_INTERNAL);
        // Counting down adds the PLC tags in reverse, so the writer has to sort them. i is both
        // the data type code and the name number: i = 0 gives P01 with ID 10 and type 0, and i =
        // 10 gives P11 with ID 20.
        for (int i = 10; i >= 0; --i) {
            const uint8_t type = static_cast<uint8_t>(i);
            CTagList* tag = Add(list, 10 + i, FormatString("P%02d", i + 1), type, TAG_IO_PLC1);
            // I7, then R1 to R10: the parsed words count from 0.
            if (i == 0) {
                SetAddress(*tag, 0, 6);
                // P01 alone is read-only, so the access field's round trip is checked on one tag.
                tag->m_nAccess = TAG_ACCESS_READ_ONLY;
            } else {
                SetAddress(*tag, 5, static_cast<uint16_t>(i - 1));
            }
            if (type == SIGNED_INT_32)
                SetInitial(*tag, 1, {0xFE, 0xFF, 0xFF, 0xFF});
            if (type == FLOATING_PT_32)
                SetInitial(*tag, 0, {0, 0, 0xC0, 0x3F});
        }
        // E_PUMP sits on PLC 2, so writing it needs the second driver. The tests that write this
        // project load both drivers, and one test shows that with a single driver the save fails
        // on this tag.
        SetAddress(*Add(list, 30, "E_PUMP", UNSIGNED_INT_16, TAG_IO_PLC2), 5, 20);
        CTagList* a = Add(list, 40, "EXP_A", UNSIGNED_INT_16, TAG_IO_EXPRESSION);
        std::string error;
        // ParseImportedExpression returns 0 on success and leaves tag names in the tokens; their
        // IDs are resolved below, once every tag exists.
        ASSERT_EQ(ParseImportedExpression(a->m_expressionTokens, "IF [[COUNT]]>5 THEN 1 ELSE 2 ENDIF", &error), 0);
        CTagList* b = list[0];
        ASSERT_EQ(ParseImportedExpression(b->m_expressionTokens, "[[T1.ACC]]*$10", &error), 0);
        b->m_nBaseTagId = 6;
        b->m_bNoBaseTag = 0;
        // Each tag's names are resolved against the whole list only after all tags are added,
        // because EXP_A refers to COUNT and EXP_B to T1.ACC.
        for (CTagList* tag : list)
            ASSERT_TRUE(tag->ResolveExpressionTagsByName(&error, list, list));
        // The rebuilt texts drop the spaces and the [[ ]] around names and put CR LF after THEN
        // and after ELSE.
        RefreshAllExpressionTexts(list);
        ASSERT_EQ(a->m_strExpression, "IFCOUNT>5THEN\r\n1ELSE\r\n2ENDIF");
        ASSERT_EQ(b->m_strExpression, "T1.ACC*$10");
    }

    std::string m_path;
};

TEST_F(TagDatabaseFileTest, EmptyProjectWritesTheHeadOnly)
{
    LoadOne();
    TagProgramState().nTagFileVersion = 0;
    // The writer records version 2 in the program state. The state is set to 0 beforehand so that
    // the change shows.
    ASSERT_TRUE(WriteTagDatabaseFile(m_path, m_projectTags->Tags()));
    const Bytes bytes = FileBytes(m_path);
    EXPECT_EQ(bytes, DataFile("empty.ptd"));
    EXPECT_EQ(bytes, (Bytes{20, 5, 2, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0}));
    EXPECT_EQ(TagProgramState().nTagFileVersion, 2);

    // A stale tag in the target list is dropped on read: reading a file with no tags leaves the
    // list empty and raises no message.
    AddTag(m_projectTags->Tags(), 1, "STALE", DISCRETE);
    ASSERT_TRUE(ReadTagDatabaseFile(m_path, m_projectTags->Tags()));
    EXPECT_TRUE(m_projectTags->Tags().empty());
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

TEST_F(TagDatabaseFileTest, EveryDataTypeAndMemberTagsMatchTheGoldenFile)
{
    LoadBoth();
    CTagListArray& list = m_projectTags->Tags();
    BuildAllTypes(list);
    // The utilities' overload writes the project list and sorts that list into file order. The
    // free function, given a plain list, writes the same bytes and leaves the list's order alone.
    ASSERT_TRUE(CTagDialogUtilities::WriteTagDatabaseFile(m_path));
    const Bytes written = FileBytes(m_path);
    const Bytes golden = DataFile("all_types.ptd");
    ASSERT_EQ(written.size(), golden.size());
    // Comparing byte by byte names the first differing offset instead of giving one failure for
    // the whole file.
    for (size_t i = 0; i < golden.size(); ++i)
        EXPECT_EQ(written[i], golden[i]) << "byte " << i;
    EXPECT_EQ(list[0]->m_strName, "ALARM");  // the project list is sorted as the file
    CTagListArray unsorted;
    BuildAllTypes(unsorted);
    ASSERT_TRUE(WriteTagDatabaseFile(m_path, unsorted));
    EXPECT_EQ(FileBytes(m_path), golden);
    EXPECT_EQ(unsorted[0]->m_strName, "EXP_B");  // a plain list keeps its order

    // Read back, field by field.
    CTagListArray read;
    ASSERT_TRUE(ReadTagDatabaseFile(m_path, read));
    ASSERT_EQ(read.size(), list.size());
    // The file order groups internal, PLC 1, PLC 2 and expression tags, and within each group both
    // names and IDs rise.
    const char* order[] = {"ALARM", "COUNT", "MSG", "T1.ACC", "T1.PRE", "P01", "P02", "P03", "P04", "P05", "P06",
                           "P07", "P08", "P09", "P10", "P11", "E_PUMP", "EXP_A", "EXP_B"};
    for (size_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(read[i]->m_strName, order[i]);
    for (CTagList* tag : read) {
        SCOPED_TRACE(tag->m_strName);
        const CTagList* original = nullptr;
        for (CTagList* candidate : list)
            if (candidate->m_nTagId == tag->m_nTagId)
                original = candidate;
        ASSERT_NE(original, nullptr);
        EXPECT_EQ(tag->m_nIoType, original->m_nIoType);
        EXPECT_EQ(tag->m_nDataType, original->m_nDataType);
        EXPECT_EQ(tag->m_nAccess, original->m_nAccess);
        // The reader stores each tag's byte size in m_nCharCount, so the value matches GetByteSize
        // of the original rather than the count the original held.
        EXPECT_EQ(tag->m_nCharCount, static_cast<int32_t>(original->GetByteSize()));
        EXPECT_EQ(tag->m_bHasInitialValue, original->m_bHasInitialValue);
        EXPECT_EQ(tag->m_bRetentive, original->m_bRetentive);
        EXPECT_EQ(tag->m_initialValue, original->m_initialValue);
        EXPECT_EQ(tag->m_strInitialText, original->m_strInitialText);
        EXPECT_EQ(tag->m_nBaseTagId, original->m_nBaseTagId);
        EXPECT_EQ(tag->m_bNoBaseTag, original->m_bNoBaseTag);
        EXPECT_EQ(tag->m_strExpression, original->m_strExpression);
        EXPECT_EQ(tag->m_expressionTokens, original->m_expressionTokens);
        // Every read tag carries four address bytes. Where the original had none, they are
        // compared against zeros.
        ASSERT_TRUE(tag->HasAddressBytes());
        const uint8_t zeros[4] = {};
        const uint8_t* expected = original->HasAddressBytes() ? original->GetAddressBytes() : zeros;
        EXPECT_EQ(std::memcmp(tag->GetAddressBytes(), expected, 4), 0);
    }
    EXPECT_EQ(read[5]->m_strAddress, "I7");  // rebuilt by the driver
    EXPECT_EQ(read[6]->m_strAddress, "R1");
    // P11 was stored at word 9 and reads back as R10.
    EXPECT_EQ(read[15]->m_strAddress, "R10");
    // EXP_B's base tag is stored as ID 6 and read back with the name of the tag holding that ID.
    EXPECT_EQ(read[18]->m_strBaseTagName, "T1.PRE");
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

TEST_F(TagDatabaseFileTest, OlderVersionsAreRead)
{
    LoadOne();
    CTagListArray& list = m_projectTags->Tags();

    WriteBytes(m_path, DataFile("version0.ptd"));
    ASSERT_TRUE(ReadTagDatabaseFile(m_path, list));
    // The reader records the file's version in the program state: 0 here and 1 below.
    EXPECT_EQ(TagProgramState().nTagFileVersion, 0);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->m_strName, "OLD_INT");
    EXPECT_EQ(list[0]->m_nIoType, TAG_IO_INTERNAL);
    EXPECT_EQ(list[0]->m_nTagId, 2u);
    EXPECT_EQ(list[1]->m_strName, "OLD_R5");
    EXPECT_EQ(list[1]->m_nIoType, TAG_IO_PLC1);
    EXPECT_EQ(list[1]->m_nUsageClass, 7u);
    EXPECT_EQ(list[1]->m_nUseCount, 3u);
    EXPECT_EQ(list[1]->m_strAddress, "R5");
    // Word addresses count from 0, so R5 is word 4 and R3/4 below is word 2.
    EXPECT_EQ(list[1]->GetWordAddress(), 4);
    EXPECT_EQ(list[1]->m_bHasInitialValue, 0);

    WriteBytes(m_path, DataFile("version1.ptd"));
    ASSERT_TRUE(ReadTagDatabaseFile(m_path, list));
    EXPECT_EQ(TagProgramState().nTagFileVersion, 1);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->m_strName, "V1_INT");
    EXPECT_EQ(list[0]->m_nDataType, SIGNED_INT_16);
    EXPECT_EQ(list[0]->m_bHasInitialValue, 1);
    EXPECT_EQ(list[0]->m_bRetentive, 1);
    EXPECT_EQ(list[0]->m_initialValue, (ValueImage{0xFB, 0xFF, 0, 0}));
    EXPECT_EQ(list[1]->m_strName, "V1_BIT");
    EXPECT_EQ(list[1]->m_strAddress, "R3/4");
    EXPECT_EQ(list[1]->GetWordAddress(), 2);
    EXPECT_EQ(list[1]->m_nCharCount, 1);
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

TEST_F(TagDatabaseFileTest, DamagedFilesAreRefusedAndTheListStays)
{
    LoadBoth();
    CTagListArray source;
    BuildAllTypes(source);
    ASSERT_TRUE(WriteTagDatabaseFile(m_path, source));
    const Bytes whole = FileBytes(m_path);
    CTagListArray& list = m_projectTags->Tags();
    AddTag(list, 77, "KEEP", UNSIGNED_INT_16);

    struct Case { const char* name; Bytes bytes; };
    std::vector<Case> cases;
    // Each cut keeps a prefix of a valid file, from nothing up to one byte short of the whole.
    // Each one must be refused.
    for (size_t cut : {size_t{0}, size_t{2}, size_t{10}, size_t{16}, size_t{40}, whole.size() - 1})
        cases.push_back({"cut", Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut))});
    Bytes version = whole;
    version[2] = 3;
    cases.push_back({"unknown version", version});
    Bytes counted = DataFile("empty.ptd");
    counted[7] = 0xFF;  // 255 internal tags in a 17-byte file
    cases.push_back({"count beyond the bytes", counted});
    Bytes type = DataFile("version1.ptd");
    type[25] = 13;  // the first record's data type
    cases.push_back({"unknown data type", type});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::string(" ") + std::to_string(c.bytes.size()));
        // The dialog log is cleared for each case, so each case must raise exactly one message and
        // leave only KEEP in the project list.
        m_dialogs->Clear();
        WriteBytes(m_path, c.bytes);
        EXPECT_FALSE(ReadTagDatabaseFile(m_path, list));
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0]->m_strName, "KEEP");
        ASSERT_EQ(m_dialogs->Messages().size(), 1u);
        EXPECT_EQ(MessageText(0), "Error T03_3:  Unable to open tag database file (*.ptd).");
    }
    m_dialogs->Clear();
    // A missing file is refused the same way, with one message, and KEEP stays in place.
    EXPECT_FALSE(ReadTagDatabaseFile((m_folder / "missing.ptd").string(), list));
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(m_dialogs->Messages().size(), 1u);
}

TEST_F(TagDatabaseFileTest, TheHeadsAddressSizeBytesAreNotChecked)
{
    LoadBoth();
    // Changing these two header bytes neither fails the read nor loses a tag, and raises no
    // message.
    Bytes other = DataFile("all_types.ptd");
    other[11] = 7;  // written by a driver of other address sizes
    other[14] = 1;
    WriteBytes(m_path, other);
    CTagListArray read;
    ASSERT_TRUE(ReadTagDatabaseFile(m_path, read));
    CTagListArray expected;
    BuildAllTypes(expected);
    EXPECT_EQ(read.size(), expected.size());
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

TEST_F(TagDatabaseFileTest, ReadingAndWritingReportTheirProgress)
{
    LoadBoth();
    std::vector<std::string> events;
    // The three callbacks record "begin", each percentage and "end" as strings in one list.
    SetTagFileProgress({[&] { events.push_back("begin"); }, [&](int percent) { events.push_back(std::to_string(percent)); },
                        [&] { events.push_back("end"); }});
    CTagListArray source;
    BuildAllTypes(source);
    ASSERT_TRUE(WriteTagDatabaseFile(m_path, source));
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events.front(), "begin");
    // The write reports 0 first and 100 last, with each percentage in between strictly above the
    // one before.
    EXPECT_EQ(events[1], "0");
    EXPECT_EQ(events[events.size() - 2], "100");
    EXPECT_EQ(events.back(), "end");
    // The loop compares neighbouring entries from events[1] up to the one before "end", which
    // covers the whole run of percentages.
    for (size_t i = 2; i + 1 < events.size(); ++i)
        EXPECT_LT(std::stoi(events[i - 1]), std::stoi(events[i]));

    events.clear();
    CTagListArray read;
    ASSERT_TRUE(ReadTagDatabaseFile(m_path, read));
    EXPECT_EQ(events.front(), "begin");
    EXPECT_EQ(events[events.size() - 2], "100");
    EXPECT_EQ(events.back(), "end");

    // A damaged file ends its report too.
    Bytes cut = FileBytes(m_path);
    // A file cut to 40 bytes fails to read, but its report still closes with "end".
    cut.resize(40);
    WriteBytes(m_path, cut);
    events.clear();
    m_dialogs->Clear();
    EXPECT_FALSE(ReadTagDatabaseFile(m_path, read));
    EXPECT_EQ(events.back(), "end");
    // The callbacks capture the local events by reference, so they are cleared before the test
    // returns.
    SetTagFileProgress({});
}

TEST_F(TagDatabaseFileTest, FailedWriteKeepsTheOldFile)
{
    LoadBoth();
    CTagListArray& list = m_projectTags->Tags();
    BuildAllTypes(list);
    ASSERT_TRUE(WriteTagDatabaseFile(m_path, list));
    const Bytes before = FileBytes(m_path);
    // Renaming a tag makes the list differ from the file on disk, so an unchanged file shows that
    // no write got through.
    list[0]->m_strName = "RENAMED";

    // An injected failure in creating, writing or renaming the file fails the save with one
    // message and keeps the earlier bytes.
    for (plat::FileFault fault : {plat::FileFault::Create, plat::FileFault::Write, plat::FileFault::Rename}) {
        SCOPED_TRACE(static_cast<int>(fault));
        m_dialogs->Clear();
        plat::InjectFileFault(fault);
        EXPECT_FALSE(WriteTagDatabaseFile(m_path, list));
        plat::InjectFileFault(plat::FileFault::None);
        EXPECT_EQ(FileBytes(m_path), before);
        ASSERT_EQ(m_dialogs->Messages().size(), 1u);
        EXPECT_EQ(MessageText(0), "Error T03_3:  Unable to open tag database file (*.ptd).");
    }

    // A record that cannot be written fails the whole file: no header counts
    // a record the file lacks.
    struct Broken { const char* name; std::function<void(CTagList&)> breakTag; };
    // Each case breaks one tag in a copy of the project list. 0x10000 is 65536, one past the
    // largest value 16 bits hold.
    const Broken broken[] = {
        {"unknown token", [](CTagList& t) { t.m_nIoType = TAG_IO_EXPRESSION; t.m_expressionTokens.emplace_back(41); }},
        {"ID beyond 16 bits", [](CTagList& t) { t.m_nTagId = 0x10000; }},
        {"string too long for its byte", [](CTagList& t) { t.m_nDataType = ASCII_STRING; t.m_nCharCount = 200; }},
    };
    for (const Broken& b : broken) {
        SCOPED_TRACE(b.name);
        m_dialogs->Clear();
        CTagListArray copy;
        CopyTagList(list, copy);
        b.breakTag(*copy[1]);
        plat::MemoryFile record;
        // WriteRecord into a memory file fails on the broken tag without writing any bytes, and
        // writing the whole database then fails too.
        EXPECT_FALSE(copy[1]->WriteRecord(record));
        EXPECT_EQ(record.Length(), 0u);  // a record goes out whole or not at all
        EXPECT_FALSE(WriteTagDatabaseFile(m_path, copy));
        EXPECT_EQ(FileBytes(m_path), before);
        EXPECT_FALSE(m_dialogs->Messages().empty());
    }

    // Without a driver for port 2 its tags cannot be stored.
    LoadOne();
    m_dialogs->Clear();
    EXPECT_FALSE(WriteTagDatabaseFile(m_path, list));
    EXPECT_EQ(FileBytes(m_path), before);
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(MessageText(0), "The tag \"E_PUMP\" could not be written to the tag database file.");
}

TEST_F(TagDatabaseFileTest, AttributeFamilyDriverFormsEveryTag)
{
    // The test makes its own driver list, loaded from the test driver folder, the current one. The
    // fixture's list is restored at the end because this local list is destroyed when the test
    // returns.
    CPlcDetailsList drivers(TAGS_TEST_DRIVER_FOLDER);
    SetPlcDetailsList(&drivers);
    ASSERT_TRUE(drivers.LoadDriversByCode(0x29, 1, 0, 0));
    CTagListArray list;
    CTagList* plc = AddTag(list, 2, "P1", UNSIGNED_INT_16, TAG_IO_PLC1);
    plc->m_strAddress = "T5";
    SetAddress(*plc, 5, 5);
    AddTag(list, 1, "I1", SIGNED_INT_32, TAG_IO_INTERNAL);
    // Line1.atr sits in m_folder beside Line1.ptd.
    const std::string atr = (m_folder / "Line1.atr").string();

    ASSERT_TRUE(WriteTagDatabaseFile(m_path, list));
    const auto text = [](const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); };
    // Writing produces reset, then one form line per tag naming the attribute file, with the
    // internal I1 before the PLC tag T5, and then create.
    EXPECT_EQ(text(FileBytes(atr)), "reset\nform  3 0 4 " + atr + "\nform T5 5 5 2 " + atr + "\ncreate\n");
    CTagListArray read;
    ASSERT_TRUE(ReadTagDatabaseFile(m_path, read));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1]->m_strAddress, "T5");
    const std::string afterRead = text(FileBytes(atr));
    // Reading appends rebuild after the last create: the last 15 characters are "create\n" (7)
    // plus "rebuild\n" (8).
    EXPECT_EQ(afterRead.substr(afterRead.size() - 15), "create\nrebuild\n");

    // A tag whose attributes cannot be formed stops the save; the old file stays.
    const Bytes before = FileBytes(m_path);
    // T99 cannot be formed into attributes, so the whole save stops and the previous file stays.
    plc->m_strAddress = "T99";
    EXPECT_FALSE(WriteTagDatabaseFile(m_path, list));
    EXPECT_EQ(FileBytes(m_path), before);
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(MessageText(0), "Error in forming RTA Attributes");
    SetPlcDetailsList(m_drivers.get());
}

TEST_F(TagDatabaseFileTest, ProjectFileThroughTheRegisteredAccess)
{
    LoadOne();
    AddTag(m_projectTags->Tags(), 2, "LOCAL", UNSIGNED_INT_16);
    CTagDialogUtilities access;
    // The registered access saves and loads the project list without being given a path. The round
    // trip after DeleteAllTags brings the one tag back.
    ASSERT_TRUE(access.SaveProjectTagDatabase());
    DeleteAllTags(m_projectTags->Tags());
    ASSERT_TRUE(access.LoadProjectTagDatabase());
    ASSERT_EQ(m_projectTags->Tags().size(), 1u);
    EXPECT_EQ(m_projectTags->Tags()[0]->m_strName, "LOCAL");
}

}  // namespace
