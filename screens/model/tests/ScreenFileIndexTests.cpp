/*
 * Covers CScreenFileIndex on real project files written by the ScreenFileTest fixture, which also
 * captures dialog messages and fatal errors. Loading walks the chain of screen blocks after the
 * project head and lists number, name and file offset. If the chain fails to end exactly at the
 * end of the file, it reports the byte where it broke. Sorting, number-and-name checks and
 * renaming use that list. Renaming rewrites the file through SkipScreenRecord, CopyFileBytes,
 * CopyFileTail and a final replace, and must give the same bytes a writer would produce. Injected
 * file faults show that failed writes or replaces are reported and leave the old project in place.
 */
#include "screens/model/ScreenFileIndex.h"

#include <gtest/gtest.h>

#include "app/AppStrings.h"
#include "platform/base/File.h"
#include "screens/model/tests/ScreenFileTestSupport.h"

namespace {

// A screen with one line graph, so its header carries one slot that renaming must move along with
// the name.
ScreenTestBlock ScreenIndexGraphBlock(uint16_t number, const std::string& name)
{
    return {number, name, 0x31,
            {ScreenTestRecord(21, ScreenBytes(30, 0x61)), ScreenTestRecord(29, ScreenBytes(40, 0x62)),
             ScreenTestRecord(kScreenKindGroupBegin, {}), ScreenTestRecord(5, ScreenBytes(8, 0x63)),
             ScreenTestRecord(kScreenKindGroupEnd, {})}};
}

// A screen with a single kind-16 record whose body is filled with the screen number, which makes
// the blocks tell apart.
ScreenTestBlock ScreenIndexPlainBlock(uint16_t number, const std::string& name)
{
    return {number, name, 0x0F, {ScreenTestRecord(16, ScreenBytes(25, uint8_t(number)))}};
}

}  // namespace

class ScreenFileIndexTest : public ScreenFileTest {
protected:
    /// Screens 7 "Main" (with a line graph), 3 "Alarms" and 12 "Setup".
    [[nodiscard]] static std::vector<ScreenBytes> ThreeScreens(const std::string& seventhName = "Main")
    {
        return {ScreenTestBlockBytes(ScreenIndexGraphBlock(7, seventhName)),
                ScreenTestBlockBytes(ScreenIndexPlainBlock(3, "Alarms")),
                ScreenTestBlockBytes(ScreenIndexPlainBlock(12, "Setup"))};
    }

    // EXPECT rather than ASSERT lets the helper return the index even after a failure, which the
    // calling test then sees in its own checks.
    CScreenFileIndex LoadedIndex()
    {
        CScreenFileIndex index;
        plat::File file;
        EXPECT_TRUE(file.Open(ProjectPath(), plat::File::Mode::ReadWrite));
        EXPECT_TRUE(index.LoadScreens(file));
        return index;
    }
};

TEST_F(ScreenFileIndexTest, LoadScreensListsEveryBlockInFileOrder)
{
    const std::vector<ScreenBytes> blocks = ThreeScreens();
    WriteProject(ScreenTestProjectFile(blocks));
    CScreenFileIndex index = LoadedIndex();
    struct Expected {
        uint16_t number;
        const char* name;
        uint32_t offset;
    };
    // Offsets are file positions: the first block starts right after the project head and each
    // later one after the sizes of those before it.
    const Expected expected[] = {
        {7, "Main", kScreenTestHeadBytes},
        {3, "Alarms", uint32_t(kScreenTestHeadBytes + blocks[0].size())},
        {12, "Setup", uint32_t(kScreenTestHeadBytes + blocks[0].size() + blocks[1].size())},
    };
    ASSERT_EQ(index.Screens().size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const CScreenNameIDOffSet& screen = index.Screens()[k];
        EXPECT_EQ(screen.m_screenNumber.GetValue(), expected[k].number);
        EXPECT_EQ(screen.m_strName, expected[k].name);
        EXPECT_EQ(screen.m_nOffset, expected[k].offset);
        EXPECT_EQ(screen.FormatByte(), 2);
    }
    EXPECT_EQ(index.Screens()[0].DisplayText(), "7 - Main");
    // FindScreen hands back a pointer into the loaded list, or nullptr for a number that is not
    // there.
    EXPECT_EQ(index.FindScreen(12), &index.Screens()[2]);
    EXPECT_EQ(index.FindScreen(8), nullptr);
    EXPECT_TRUE(m_dialogs->Messages().empty());

    plat::File file;
    ASSERT_TRUE(file.Open(ProjectPath(), plat::File::Mode::Read));
    // CheckScreen needs only read access and checks each listed block at its offset.
    for (const CScreenNameIDOffSet& screen : index.Screens())
        EXPECT_TRUE(index.CheckScreen(file, screen));
}

TEST_F(ScreenFileIndexTest, ProjectsWithoutScreensHaveAnEmptyList)
{
    // A zero-byte file and a file with only the project head both load as no screens, with no
    // message.
    for (const ScreenBytes& bytes : {ScreenBytes{}, ScreenTestProjectFile({})}) {
        WriteProject(bytes);
        EXPECT_TRUE(LoadedIndex().Screens().empty());
    }
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

TEST_F(ScreenFileIndexTest, ABlockChainThatMissesTheEndOfTheFileIsSaidAndKeepsTheScreensBefore)
{
    const std::vector<ScreenBytes> blocks = ThreeScreens();
    // Cutting the last byte leaves the third block's length reaching past the file end.
    ScreenBytes overlong = ScreenTestProjectFile(blocks);
    overlong.resize(overlong.size() - 1);  // the last block lost its check byte
    // Two extra bytes after the last block do not form a block the chain can end on.
    ScreenBytes trailing = ScreenTestProjectFile(blocks);
    trailing.push_back(3);
    trailing.push_back(0);
    const uint64_t third = kScreenTestHeadBytes + blocks[0].size() + blocks[1].size();
    struct Case {
        const char* what;
        ScreenBytes bytes;
        size_t screensKept;
        uint64_t offset;
    };
    // In the first case the chain breaks at the third block, so two screens are kept. In the
    // second case all three blocks are valid and the break is at the byte after them.
    const Case cases[] = {{"a last block longer than the file", overlong, 2, third},
                          {"bytes after the last block", trailing, 3, third + blocks[2].size()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteProject(c.bytes);
        m_dialogs->Clear();
        CScreenFileIndex index;
        plat::File file;
        ASSERT_TRUE(file.Open(ProjectPath(), plat::File::Mode::ReadWrite));
        EXPECT_FALSE(index.LoadScreens(file));
        ASSERT_EQ(index.Screens().size(), c.screensKept);
        EXPECT_EQ(index.Screens()[1].m_strName, "Alarms");
        ASSERT_EQ(MessageTexts().size(), 1u);
        EXPECT_NE(MessageTexts()[0].find("Not a valid project file"), std::string::npos);
        EXPECT_NE(MessageTexts()[0].find("(byte " + std::to_string(c.offset) + ")"), std::string::npos);
        // The file was opened for writing, yet loading a broken chain leaves its bytes unchanged.
        EXPECT_EQ(ReadProject(), c.bytes);
    }
}

TEST_F(ScreenFileIndexTest, ListsOfferTheProjectsScreens)
{
    // A missing file and an empty path both give an empty list rather than an error.
    EXPECT_TRUE(ListProjectScreens(ProjectPath()).empty());  // no project file yet
    EXPECT_TRUE(ListProjectScreens("").empty());
    WriteProject(ScreenTestProjectFile(ThreeScreens()));
    const std::vector<CScreenNameIDOffSet> screens = ListProjectScreens(ProjectPath());
    ASSERT_EQ(screens.size(), 3u);
    EXPECT_EQ(screens[1].DisplayText(), "3 - Alarms");
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

TEST_F(ScreenFileIndexTest, SortingKeepsTheOrderOfEqualNumbers)
{
    WriteProject(ScreenTestProjectFile({ScreenTestBlockBytes(ScreenIndexPlainBlock(5, "e")),
                                        ScreenTestBlockBytes(ScreenIndexPlainBlock(2, "first two")),
                                        ScreenTestBlockBytes(ScreenIndexPlainBlock(9, "i")),
                                        ScreenTestBlockBytes(ScreenIndexPlainBlock(2, "second two"))}));
    CScreenFileIndex index = LoadedIndex();
    ASSERT_TRUE(index.SortScreens(ProjectPath()));
    std::vector<std::string> names;
    for (const CScreenNameIDOffSet& screen : index.Screens())
        names.push_back(screen.m_strName);
    // The two screens numbered 2 keep their file order, so the sort is stable.
    EXPECT_EQ(names, (std::vector<std::string>{"first two", "second two", "e", "i"}));
}

TEST_F(ScreenFileIndexTest, SortingAProjectFileThatCannotBeOpenedTakesTheFatalPath)
{
    CScreenFileIndex index;
    // A missing file gives a fatal error here, with at least two messages, rather than just a
    // false return.
    EXPECT_FALSE(index.SortScreens((m_root / "missing.lad").string()));
    EXPECT_TRUE(m_app->FatalErrorRaised());
    EXPECT_GE(m_dialogs->Messages().size(), 2u);
}

TEST_F(ScreenFileIndexTest, NumberAndNameCheck)
{
    WriteProject(ScreenTestProjectFile(ThreeScreens()));
    struct Case {
        uint32_t number;
        const char* name;
        int result;
    };
    // 8 is not in the file and gives 2. Screen 7 gives 1 for its name in either case. A number
    // that exists under another name gives 0.
    const Case cases[] = {{8, "Main", 2}, {7, "main", 1}, {7, "Main", 1}, {7, "Mains", 0}, {3, "Main", 0}};
    CScreenFileIndex index;
    plat::File file;
    ASSERT_TRUE(file.Open(ProjectPath(), plat::File::Mode::ReadWrite));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        int result = -1;
        ASSERT_TRUE(index.CheckScreenNumberAndName(c.number, c.name, result, file));
        EXPECT_EQ(result, c.result);
        // Each call reloads the list from the file, so the three screens are never listed twice.
        EXPECT_EQ(index.Screens().size(), 3u);  // loaded anew, not appended
    }
}

TEST_F(ScreenFileIndexTest, RenamingMovesTheLengthTheSlotsTheCheckByteAndTheLaterBlocks)
{
    // A longer name and a shorter one move everything after the name in opposite directions.
    for (const std::string newName : {"Main Pump", "Tank"}) {
        SCOPED_TRACE(newName);
        WriteProject(ScreenTestProjectFile(ThreeScreens()));
        CScreenFileIndex index = LoadedIndex();
        ASSERT_TRUE(index.RenameScreenInFile(7, newName, ProjectPath()));
        // Exactly the file a writer makes for the screen under its new name.
        const ScreenBytes expected = ScreenTestProjectFile(ThreeScreens(newName));
        // Equal bytes mean the block length, the line-graph slot, the check byte and the offsets
        // of the later blocks were all rewritten.
        EXPECT_EQ(ReadProject(), expected);
        EXPECT_TRUE(m_dialogs->Messages().empty());
        CScreenFileIndex reloaded = LoadedIndex();
        ASSERT_EQ(reloaded.Screens().size(), 3u);
        EXPECT_EQ(reloaded.Screens()[0].m_strName, newName);
        plat::File file;
        ASSERT_TRUE(file.Open(ProjectPath(), plat::File::Mode::Read));
        for (const CScreenNameIDOffSet& screen : reloaded.Screens())
            EXPECT_TRUE(reloaded.CheckScreen(file, screen));
    }
}

TEST_F(ScreenFileIndexTest, RenamingRefusesWhatItCannotDoAndKeepsTheFile)
{
    std::vector<ScreenBytes> blocks = ThreeScreens();
    // Byte 30 of screen 7 lies inside its first record's body, so the block's structure stays
    // valid and only its checksum fails.
    blocks[0][30] ^= 0x01;  // a damaged body byte in screen 7
    const ScreenBytes damaged = ScreenTestProjectFile(blocks);
    WriteProject(damaged);
    CScreenFileIndex index = LoadedIndex();

    EXPECT_FALSE(index.RenameScreenInFile(7, "Other", ProjectPath()));
    ASSERT_EQ(MessageTexts().size(), 1u);
    // Renaming checks the block before changing it, names the screen in the message and leaves the
    // file untouched.
    EXPECT_NE(MessageTexts()[0].find("Screen 7 - Main: The screen's checksum does not match"), std::string::npos);
    EXPECT_EQ(ReadProject(), damaged);

    m_dialogs->Clear();
    // Number 44 is not in the loaded list.
    EXPECT_FALSE(index.RenameScreenInFile(44, "Other", ProjectPath()));
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Error M06_3:  Unable to rename the selected screen."}));

    m_dialogs->Clear();
    // The bad path is a different file, so the real project is unchanged as well.
    EXPECT_FALSE(index.RenameScreenInFile(3, "Other", (m_root / "missing.lad").string()));
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Error M02_2:  Unable to open the project file (*.lad)."}));
    EXPECT_EQ(ReadProject(), damaged);
}

TEST_F(ScreenFileIndexTest, AFailedReplaceKeepsTheOldProjectFile)
{
    const ScreenBytes original = ScreenTestProjectFile(ThreeScreens());
    WriteProject(original);
    CScreenFileIndex index = LoadedIndex();
    // The rename fault makes the final replace of the project file fail, after the new contents
    // were written elsewhere.
    plat::InjectFileFault(plat::FileFault::Rename);
    EXPECT_FALSE(index.RenameScreenInFile(3, "Alarm List", ProjectPath()));
    plat::InjectFileFault(plat::FileFault::None);
    EXPECT_EQ(ReadProject(), original);
    EXPECT_FALSE(m_dialogs->Messages().empty());
}

TEST_F(ScreenFileIndexTest, SkippingABlockLeavesTheSourceAfterIt)
{
    const std::vector<ScreenBytes> blocks = ThreeScreens();
    ScreenBytes bytes;
    for (const ScreenBytes& block : blocks)
        bytes.insert(bytes.end(), block.begin(), block.end());
    const ScreenBytes replacement = ScreenTestBlockBytes(ScreenIndexPlainBlock(7, "New"));

    // The block at offset 0: nothing is copied before it.
    plat::MemoryFile source(bytes);
    plat::MemoryFile target;
    // Nothing lies before offset 0, so nothing is copied. The source is left just after the first
    // block, where a replacement can be written and the rest copied.
    ASSERT_TRUE(SkipScreenRecord(0, source, target));
    EXPECT_EQ(target.Length(), 0u);
    EXPECT_EQ(source.Tell(), blocks[0].size());
    ASSERT_TRUE(target.Write(replacement.data(), replacement.size()));
    ASSERT_TRUE(::CopyFileTail(source, target));
    ScreenBytes expected = replacement;
    expected.insert(expected.end(), blocks[1].begin(), blocks[1].end());
    expected.insert(expected.end(), blocks[2].begin(), blocks[2].end());
    EXPECT_EQ(target.Bytes(), expected);

    // At its end a tail copy copies nothing.
    ASSERT_TRUE(::CopyFileTail(source, target));
    EXPECT_EQ(target.Bytes(), expected);

    // A block length that runs past the file is said and refused.
    plat::MemoryFile cut(ScreenBytes(bytes.begin(), bytes.end() - 1));
    plat::MemoryFile unused;
    // The third block starts after the first two, and its length now runs one byte past the cut
    // file.
    EXPECT_FALSE(SkipScreenRecord(blocks[0].size() + blocks[1].size(), cut, unused));
    EXPECT_EQ(MessageTexts().size(), 1u);
}

TEST_F(ScreenFileIndexTest, CopiesGoThroughInStepsAndSayAFailedWrite)
{
    // The values repeat every 251 bytes, which is not a power of two, so a copy that drops or
    // repeats bytes at a step boundary would not match.
    ScreenBytes bytes(130000);
    for (size_t k = 0; k < bytes.size(); ++k)
        bytes[k] = static_cast<uint8_t>(k % 251);
    plat::MemoryFile source(bytes);
    plat::MemoryFile target;
    ASSERT_TRUE(CopyFileBytes(source, target, bytes.size()));
    EXPECT_EQ(target.Bytes(), bytes);

    plat::File disk;
    ASSERT_TRUE(disk.Open(m_root / "copy.bin", plat::File::Mode::Create));
    ASSERT_TRUE(source.Seek(0));
    plat::InjectFileFault(plat::FileFault::Write);
    // A write fault on the disk file makes the copy fail and report one message.
    EXPECT_FALSE(CopyFileBytes(source, disk, bytes.size()));
    plat::InjectFileFault(plat::FileFault::None);
    EXPECT_EQ(MessageTexts().size(), 1u);
}

TEST_F(ScreenFileIndexTest, ConvertingACurrentScreenKeepsItsBytes)
{
    const std::vector<ScreenBytes> blocks = ThreeScreens();
    plat::MemoryFile source(ScreenTestProjectFile(blocks));
    plat::MemoryFile target;
    // A block already in the current format is copied out unchanged.
    ASSERT_TRUE(ConvertScreenAt(source, target, kScreenTestHeadBytes));
    EXPECT_EQ(target.Bytes(), blocks[0]);
}

TEST_F(ScreenFileIndexTest, LineGraphSlotsAreFilledFromTheWritePosition)
{
    CScreenInfoEntry header;
    // Two slots make the header's slot area 6 bytes. The second slot lies at block offsets 11 to
    // 13.
    header.m_nLineGraphCount = 2;
    header.m_strName = "G";
    // Four leading bytes put the block start at 4, so the slot value must be relative to that
    // start, not to the file.
    plat::MemoryFile file(ScreenBytes(4, 0));
    ASSERT_TRUE(file.Seek(4));
    CScreenFileIndex index;
    ASSERT_TRUE(index.WriteScreenHeader(file, header));
    // The 0x120 bytes push the offset past 255, so the slot's middle byte is tested too.
    ASSERT_TRUE(file.Write(ScreenBytes(0x120, 0xAB).data(), 0x120));
    // The slot receives the current position less the block start, and the position returns to
    // where it was.
    ASSERT_TRUE(index.WriteLineGraphSlot(file, 4, 2));
    EXPECT_EQ(file.Tell(), 4 + header.HeaderBytes() + 0x120);
    const uint32_t offset = header.HeaderBytes() + 0x120;
    const ScreenBytes& bytes = file.Bytes();
    EXPECT_EQ((ScreenBytes{bytes[15], bytes[16], bytes[17]}), (ScreenBytes{uint8_t(offset), uint8_t(offset >> 8), 0}));
    // Slot 1 was not written and stays zero.
    EXPECT_EQ((ScreenBytes{bytes[12], bytes[13], bytes[14]}), (ScreenBytes{0, 0, 0}));
}
