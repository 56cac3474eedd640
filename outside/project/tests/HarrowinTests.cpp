/*
 * Tests packing a project's file set into one archive file and unpacking it again, using real
 * files in a fresh temporary folder for each test. The first test round-trips a set. The second
 * feeds malformed or disallowed archives and expects each to be refused with nothing written. The
 * third injects file faults through plat::InjectFileFault and expects the old single file to be
 * kept. Every failure path is expected to raise exactly one message, read back from m_dialogs.
 */
#include "outside/project/Harrowin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "outside/project/ZipArchive.h"
#include "platform/base/File.h"
#include "platform/base/UserDialogs.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using FileMap = std::map<std::string, Bytes>;

class HarrowinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the XXXXXX in place, so the string's own buffer is passed and
        // afterwards holds the new folder's name.
        std::string pattern = (fs::temp_directory_path() / "harrowin_tests.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        fs::create_directories(m_root / "work");
        fs::create_directories(m_root / "other");
        fs::create_directories(m_root / "projects");
    }
    void TearDown() override
    {
        // A fault that a test set but did not use up would otherwise fail an operation in the next
        // test.
        plat::InjectFileFault(plat::FileFault::None);
        std::error_code error;
        // The error_code overload does not throw, so cleanup cannot fail the test.
        fs::remove_all(m_root, error);
    }
    static void Put(const fs::path& path, const Bytes& bytes) { ASSERT_TRUE(plat::AtomicReplace(path, bytes)); }
    static FileMap FolderFiles(const fs::path& folder)
    {
        FileMap files;
        for (const auto& entry : fs::directory_iterator(folder)) {
            Bytes bytes;
            EXPECT_TRUE(plat::ReadWholeFile(entry.path(), bytes));
            // Files are keyed by name, so a whole folder compares as one map.
            files[entry.path().filename().string()] = bytes;
        }
        return files;
    }
    [[nodiscard]] std::string Work(const std::string& name) const { return (m_root / "work" / name).string(); }
    [[nodiscard]] std::string Single() const { return (m_root / "projects" / "Tank.lmp").string(); }

    fs::path m_root;
    plat::DialogRecorder m_dialogs;
};

TEST_F(HarrowinTest, PackAndUnpackKeepEveryFileOfTheSetByteForByte)
{
    Bytes big(200000);
    // The content is computed from each index, so it is not uniform and a misplaced byte shows in
    // the comparison.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<uint8_t>((i * 7919) >> 3);
    Put(Work("Tank123.lmc"), {1, 2, 3});
    Put(Work("Tank123.ptd"), big);
    Put(Work("Tank123.scr"), {9, 9});  // a kind nobody reads yet
    // An empty file still belongs to the set and must come back as an empty entry.
    Put(Work("Tank123.lmp"), {});
    Put(Work("Tank123.tmp"), {7});    // temporaries stay out
    Put(Work("Tank123.$tr"), {7});
    Put(Work("Pump.ptd"), {5});       // another set in the same folder
    ASSERT_TRUE(CHarrowin::CreateSingleFormatFile(Work("Tank123.lmc"), Single()));

    Bytes archive;
    ASSERT_TRUE(plat::ReadWholeFile(Single(), archive));
    std::vector<zip_archive::Entry> entries;
    std::string reason;
    ASSERT_TRUE(zip_archive::Read(archive, entries, reason)) << reason;
    std::vector<std::string> names;
    for (const auto& entry : entries)
        names.push_back(entry.name);
    // Entry names are expected to take the single file's stem, to come in name order, and to leave
    // out the .tmp and .$tr files and the other set.
    EXPECT_EQ(names, (std::vector<std::string>{"Tank.lmc", "Tank.lmp", "Tank.ptd", "Tank.scr"}));

    const std::string other = (m_root / "other" / "Copy9.lmc").string();
    ASSERT_TRUE(CHarrowin::CreateProjectFilesFromSingleFileFormat(Single(), other));
    const FileMap unpacked = FolderFiles(m_root / "other");
    // Unpacking is expected to rename every file to the target's stem, Copy9, with the content
    // unchanged.
    EXPECT_EQ(unpacked, (FileMap{{"Copy9.lmc", {1, 2, 3}}, {"Copy9.ptd", big}, {"Copy9.scr", {9, 9}}, {"Copy9.lmp", {}}}));
    EXPECT_TRUE(m_dialogs.Messages().empty());

    // Only the other set's file is expected to remain in the work folder.
    CHarrowin::RemoveSingleFileFornmatTempFiles(Work("Tank123.lmc"));
    EXPECT_EQ(FolderFiles(m_root / "work"), (FileMap{{"Pump.ptd", {5}}}));
}

TEST_F(HarrowinTest, BrokenOrUnsafeArchivesAreRefusedWholeAndChangeNothing)
{
    Put(Work("Tank123.lmc"), {1});
    Put(Work("Tank123.ptd"), {2});
    ASSERT_TRUE(CHarrowin::CreateSingleFormatFile(Work("Tank123.lmc"), Single()));
    Bytes good;
    ASSERT_TRUE(plat::ReadWholeFile(Single(), good));

    auto archiveOf = [](std::vector<zip_archive::Entry> entries) {
        Bytes bytes;
        EXPECT_TRUE(zip_archive::Build(entries, bytes));
        return bytes;
    };
    // Flipping one byte of the first entry's data should make that entry fail to read while the
    // archive as a whole still opens.
    Bytes damaged = good;
    // The first entry's data starts after its 30-byte local header and its name.
    damaged[30 + 8] ^= 0xFF;
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const std::vector<Case> cases = {
        {"no archive", {'P', 'K', 3, 4, 0, 0}},
        {"empty file", {}},
        {"damaged entry", damaged},
        {"parent folder", archiveOf({{"Tank.lmc", {1}, 0}, {"../Tank.ptd", {2}, 0}})},
        {"sub folder", archiveOf({{"Tank.lmc", {1}, 0}, {"sub/Tank.ptd", {2}, 0}})},
        {"hidden name", archiveOf({{"Tank.lmc", {1}, 0}, {".Tank.ptd", {2}, 0}})},
        {"foreign file", archiveOf({{"Tank.lmc", {1}, 0}, {"Tank.ptd", {2}, 0}, {"notes.txt", {3}, 0}})},
        {"no entries", archiveOf({})},
    };
    // A file already in the target folder must survive every refused unpack unchanged.
    Put(m_root / "other" / "Keep5.lmc", {42});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_dialogs.Clear();
        Put(Single(), c.bytes);
        // Every case must fail, leave the folder as it was, and name the single file in its one
        // message.
        EXPECT_FALSE(CHarrowin::CreateProjectFilesFromSingleFileFormat(Single(), (m_root / "other" / "Keep5.lmc").string()));
        EXPECT_EQ(FolderFiles(m_root / "other"), (FileMap{{"Keep5.lmc", {42}}}));
        ASSERT_EQ(m_dialogs.Messages().size(), 1u);
        EXPECT_NE(m_dialogs.Messages()[0].text.find(Single()), std::string::npos);
    }
    // The ../ entry, unpacked from the other folder, would have landed here.
    EXPECT_FALSE(fs::exists(m_root / "Tank.ptd"));
}

TEST_F(HarrowinTest, FailedPackKeepsTheOldSingleFile)
{
    Put(Work("Tank123.lmc"), {1});
    Put(Single(), {'o', 'l', 'd'});
    // Each fault is used up by the first matching operation, so each pass makes one step of the
    // save fail.
    for (plat::FileFault fault : {plat::FileFault::Create, plat::FileFault::Write, plat::FileFault::Rename}) {
        m_dialogs.Clear();
        plat::InjectFileFault(fault);
        EXPECT_FALSE(CHarrowin::CreateSingleFormatFile(Work("Tank123.lmc"), Single()));
        Bytes bytes;
        ASSERT_TRUE(plat::ReadWholeFile(Single(), bytes));
        EXPECT_EQ(bytes, (Bytes{'o', 'l', 'd'}));
        EXPECT_EQ(m_dialogs.Messages().size(), 1u);
    }
    m_dialogs.Clear();
    // A missing source set must be reported by exactly one message as well.
    EXPECT_FALSE(CHarrowin::CreateSingleFormatFile(Work("Missing.lmc"), Single()));
    EXPECT_EQ(m_dialogs.Messages().size(), 1u);
}

}  // namespace
