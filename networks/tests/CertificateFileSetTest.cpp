// The certificate container: its bytes for one certificate, the device form
// a certificate is sent in, and which certificates a rewrite keeps.

#include "ProjectFolderTest.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "app/Globals.h"
#include "networks/CertificateFileSet.h"
#include "platform/base/File.h"

namespace {

class CertificateFileSetTest : public ProjectFolderTest {
protected:
    // Writes content as a binary file in the folder and returns its full path, ready to store in
    // sourcePaths.
    std::string Source(const std::string& name, const std::string& content) const
    {
        const std::string path = (m_folder / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    // Reads the whole saved container; a failed read is recorded as a test failure rather than
    // stopping the test.
    std::vector<uint8_t> Container() const
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(plat::ReadWholeFile(m_folder / "Cell.crt", bytes));
        return bytes;
    }

};

TEST_F(CertificateFileSetTest, Names)
{
    // Index 0, 1 and 2 choose the CA, CCF and CCKF prefixes and the number is appended to it; any
    // index past 2 gives an empty name.
    EXPECT_EQ(GetCertificateFileName(0, 5), "CA5.CRT");
    EXPECT_EQ(GetCertificateFileName(1, 0), "CCF0.CRT");
    EXPECT_EQ(GetCertificateFileName(2, 0), "CCKF0.CRT");
    EXPECT_EQ(GetCertificateFileName(3, 0), "");
}

TEST_F(CertificateFileSetTest, OneCertificateEntryBytesAndItsDeviceForm)
{
    CCertificateFileSet empty;
    // A set with no entries still writes a 10-byte header, all zero.
    ASSERT_TRUE(empty.SaveContainer(false));
    EXPECT_EQ(Container(), std::vector<uint8_t>(10, 0));

    // A 15-character source path: "/x/" plus 12 more.
    std::filesystem::create_directories(m_folder / "x");
    const std::string relative = "x/abcdefghijkl";
    const std::string path = (m_folder / relative).string();
    std::ofstream(path, std::ios::binary) << std::string(1000, 'C');
    const std::string shortPath = "/tmp/x/abcdefgh";  // stands for the path in the block
    ASSERT_EQ(shortPath.size(), 15u);
    // The path block has a fixed 260 bytes: the path, spaces up to byte 258, then 0x0A in the last
    // byte, so a 15-byte path gives 15 + 244 + 1 = 260.
    std::array<uint8_t, 260> block = CCertificateFileSet::WritePathBlock(shortPath);
    EXPECT_EQ(std::string(block.begin(), block.begin() + 15), shortPath);
    EXPECT_EQ(std::count(block.begin() + 15, block.end() - 1, ' '), 244);
    EXPECT_EQ(block[259], 0x0A);
    // ReadPathBlock drops the padding, so a written block reads back as the same path.
    EXPECT_EQ(CCertificateFileSet::ReadPathBlock(block), shortPath);

    CCertificateFileSet set;
    set.sourcePaths["CA5.CRT"] = path;
    // Only names in changedNames take their bytes from sourcePaths.
    set.changedNames.insert("CA5.CRT");
    ASSERT_TRUE(set.SaveContainer(false));
    const std::vector<uint8_t> bytes = Container();
    // One entry costs 524 bytes beside its content: a 260-byte name field at 10, a 4-byte size at
    // 270 and a 260-byte path block at 274, so the content starts at 10 + 524 = 534.
    ASSERT_EQ(bytes.size(), 10u + 524u + 1000u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 10)), "CA5.CRT");
    EXPECT_EQ(bytes[10 + 259], 0);
    // The size is stored low byte first: 1000 = 0x03E8 gives E8 03 00 00.
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin() + 270, bytes.begin() + 274)), (std::vector<uint8_t>{0xE8, 3, 0, 0}));
    EXPECT_EQ(CCertificateFileSet::ReadPathBlock({bytes.data() + 274, 260}), path);
    EXPECT_EQ(bytes[274 + 259], 0x0A);

    CCertificateFileSet loaded;
    // Loading with true also writes each entry to a temporary file in device form, named by
    // extractedPath.
    ASSERT_TRUE(loaded.LoadContainer(true));
    ASSERT_EQ(loaded.entries.size(), 1u);
    EXPECT_EQ(loaded.entries[0].size, 1000u);
    EXPECT_EQ(loaded.entries[0].contentOffset, 534u);
    EXPECT_EQ(loaded.GetSourcePath("CA5.CRT"), path);
    std::vector<uint8_t> device;
    ASSERT_TRUE(plat::ReadWholeFile(loaded.entries[0].extractedPath, device));
    // The device form is the stored 260-byte path block followed by the content: 260 + 1000 = 1260
    // bytes.
    EXPECT_EQ(device.size(), 1260u);
    EXPECT_EQ(std::vector<uint8_t>(device.begin(), device.begin() + 260),
              std::vector<uint8_t>(bytes.begin() + 274, bytes.begin() + 534));
    const std::string extracted = loaded.entries[0].extractedPath;
    // Clear removes the temporary files along with the entries.
    loaded.Clear();
    EXPECT_FALSE(std::filesystem::exists(extracted)) << "temporary files go with the set";
}

TEST_F(CertificateFileSetTest, RewriteReplacesDropsAndCarriesOver)
{
    {
        CCertificateFileSet set;
        for (const auto& [name, content] : {std::pair{"CA1.CRT", "one"}, std::pair{"CA2.CRT", "two"},
                                            std::pair{"CA5.CRT", "five"}}) {
            set.sourcePaths[name] = Source(std::string(name) + ".src", content);
            set.changedNames.insert(name);
        }
        ASSERT_TRUE(set.SaveContainer(false));
    }
    // The carried-over certificate keeps its stored bytes even when its source is gone.
    std::filesystem::remove(m_folder / "CA1.CRT.src");
    CCertificateFileSet set;
    // Loading with false reads the entries without writing temporary files.
    ASSERT_TRUE(set.LoadContainer(false));
    ASSERT_EQ(set.entries.size(), 3u);
    // CA5 is marked changed, so its bytes come from the new source; CA2 leaves sourcePaths and is
    // dropped; CA1 is not in changedNames and is copied from the old container, even though its
    // source is deleted.
    set.sourcePaths["CA5.CRT"] = Source("new5", "FIVE!");
    set.changedNames.insert("CA5.CRT");
    set.sourcePaths.erase("CA2.CRT");
    ASSERT_TRUE(set.SaveContainer(false));

    CCertificateFileSet loaded;
    ASSERT_TRUE(loaded.LoadContainer(true));
    ASSERT_EQ(loaded.entries.size(), 2u);
    EXPECT_EQ(loaded.entries[0].name, "CA1.CRT");
    // The sizes show where the bytes came from: 3 from the old CA1 content and 5 from the new CA5
    // source.
    EXPECT_EQ(loaded.entries[0].size, 3u);
    EXPECT_EQ(loaded.entries[1].name, "CA5.CRT");
    EXPECT_EQ(loaded.entries[1].size, 5u);
}

TEST_F(CertificateFileSetTest, CutContainerKeepsTheEntriesBeforeTheCut)
{
    CCertificateFileSet set;
    set.sourcePaths["CA1.CRT"] = Source("a", "aaaa");
    set.sourcePaths["CA2.CRT"] = Source("b", "bbbb");
    set.changedNames = {"CA1.CRT", "CA2.CRT"};
    ASSERT_TRUE(set.SaveContainer(false));
    std::vector<uint8_t> bytes = Container();
    // Cutting two bytes shortens the second entry's content; ReadContainer keeps the complete
    // first entry and still returns true.
    bytes.resize(bytes.size() - 2);
    CCertificateFileSet loaded;
    EXPECT_TRUE(loaded.ReadContainer(bytes, false));
    ASSERT_EQ(loaded.entries.size(), 1u);
    EXPECT_EQ(loaded.entries[0].name, "CA1.CRT");
    // Five bytes are fewer than the 10-byte header: the read fails and leaves no entries from the
    // earlier read.
    EXPECT_FALSE(loaded.ReadContainer(std::vector<uint8_t>(5, 0), false));
    EXPECT_TRUE(loaded.entries.empty());
    std::filesystem::remove(m_folder / "Cell.crt");
    // With the container file gone, LoadContainer fails.
    EXPECT_FALSE(loaded.LoadContainer(false));
}

}  // namespace
