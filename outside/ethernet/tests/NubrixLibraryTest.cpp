/*
 * Tests the two Ethernet libraries together, loading them from the NUBRIX_LIBRARY and
 * FENNOQ_LIBRARY paths. Each test gets its own temporary folder for configuration files and starts
 * with the singleton loaded; TearDown frees it and removes the folder. They cover a configuration
 * file reaching the Ethernet library through the configuration library, the refusal of broken
 * input, and refusal when each library is loaded as the other.
 */
#include "outside/ethernet/NubrixLibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

class NubrixLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "nubrix.XXXXXX").string();
        // mkdtemp fills in the six X characters in place, so pattern then names the folder it
        // created; on failure it returns null and the test stops.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        ASSERT_TRUE(CNubrixLibrary::Instance().Load(NUBRIX_LIBRARY)) << CNubrixLibrary::Instance().ErrorText();
    }
    void TearDown() override
    {
        // Needed because Load returns early while a module is loaded: without this, every later
        // test would reuse the module loaded by the first test.
        CNubrixLibrary::Instance().Free();
        std::filesystem::remove_all(m_folder);
    }
    std::string Write(const std::string& name, const std::string& text)
    {
        const auto path = m_folder / name;
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is handed back.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    std::filesystem::path m_folder;
};

TEST_F(NubrixLibraryTest, ConfigurationFileReachesTheLibraryThroughTheConfigurationLibrary)
{
    const NubrixLibraryHandle* nubrix = CNubrixLibrary::Instance().Handle();
    ASSERT_NE(nubrix, nullptr);
    CFennoqLibrary fennoq;
    ASSERT_TRUE(fennoq.Load(FENNOQ_LIBRARY));
    // A comment line, a three-field line and a five-field line ending in CR LF; both tags must
    // still be found below.
    const std::string path = Write("plant.cfg", "# remote tags\nSpeed 5 100\nRunning 5 101 3 1\r\n");
    ASSERT_TRUE(fennoq.InitializeWithConfigFile(path, nubrix));
    EXPECT_EQ(nubrix->IsConfigured(), 1);

    NubrixAddress address{};
    // Lookups ignore case: "running" finds the line written as "Running", and "SPEED" finds
    // "Speed".
    ASSERT_EQ(nubrix->FindAddress("running", &address), 1);
    EXPECT_EQ(address.memoryType, 5);
    EXPECT_EQ(address.word, 101);
    EXPECT_EQ(address.bit, 3);
    EXPECT_EQ(address.access, 1);
    ASSERT_EQ(nubrix->FindAddress("SPEED", &address), 1);
    // Speed's line gives no bit field, and the library reports 255 in that case.
    EXPECT_EQ(address.bit, 255);
    EXPECT_EQ(nubrix->FindAddress("MISSING", &address), 0);

    // The address still holds Speed's result; the name comes back upper-case, and its five letters
    // plus the terminator fit in eight bytes.
    char name[8];
    ASSERT_EQ(nubrix->NameOfAddress(&address, name, sizeof name), 1);
    EXPECT_STREQ(name, "SPEED");
    EXPECT_TRUE(fennoq.Free());
    // The first Free released the module, so there is nothing left to release.
    EXPECT_FALSE(fennoq.Free());
}

TEST_F(NubrixLibraryTest, BrokenLinesAndMissingFilesAreRefused)
{
    CFennoqLibrary fennoq;
    ASSERT_TRUE(fennoq.Load(FENNOQ_LIBRARY));
    const NubrixLibraryHandle* nubrix = CNubrixLibrary::Instance().Handle();
    EXPECT_FALSE(fennoq.InitializeWithConfigFile(Write("bad.cfg", "A 5 70000\n"), nubrix));
    EXPECT_FALSE(fennoq.InitializeWithConfigFile((m_folder / "none.cfg").string(), nubrix));
    // "A 5 1" is a well-formed line, so this refusal comes from the null handle alone.
    EXPECT_FALSE(fennoq.InitializeWithConfigFile(Write("ok.cfg", "A 5 1\n"), nullptr));
    // Launching the object of a missing file creates it for the user to fill.
    const auto created = m_folder / "new.atr";
    EXPECT_TRUE(fennoq.LaunchObject(created.string(), nubrix, 2));
    EXPECT_TRUE(std::filesystem::exists(created));
}

TEST_F(NubrixLibraryTest, CompatibilityAndRefusalOfAnotherLibrary)
{
    const NubrixLibraryHandle* nubrix = CNubrixLibrary::Instance().Handle();
    EXPECT_EQ(nubrix->IsDriverCompatible(0x21, 1), 1);
    EXPECT_EQ(nubrix->IsDriverCompatible(20, 5), 0);
    CNubrixLibrary::Instance().Free();
    // The configuration library lacks the Ethernet entry points, so Load fails and Handle() stays
    // null.
    EXPECT_FALSE(CNubrixLibrary::Instance().Load(FENNOQ_LIBRARY));
    EXPECT_EQ(CNubrixLibrary::Instance().Handle(), nullptr);
    CFennoqLibrary notFennoq;
    EXPECT_FALSE(notFennoq.Load(NUBRIX_LIBRARY));
}

}  // namespace
