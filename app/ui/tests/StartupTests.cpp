// Start-up: the command-line project file and its extension check.

#include <gtest/gtest.h>

#include "FrameTestFixture.h"
#include "app/Globals.h"
#include "app/ui/StartupCommandLine.h"

namespace {

TEST(StartupCommandLine, ArgumentsGiveTheFileAndTheSplashSwitch)
{
    EXPECT_EQ(ParseStartupArguments({}).strFile, "");
    EXPECT_TRUE(ParseStartupArguments({}).bShowSplash);
    const CStartupCommandLine parsed = ParseStartupArguments({"-Embedding", "/p/a.lmp", "/p/b.lmp"});
    EXPECT_EQ(parsed.strFile, "/p/a.lmp");
    EXPECT_FALSE(parsed.bShowSplash);
    EXPECT_FALSE(ParseStartupArguments({"--automation"}).bShowSplash);
    EXPECT_TRUE(ParseStartupArguments({"-other"}).bShowSplash);
}

TEST(StartupCommandLine, SplitTakesFolderNameAndLastDot)
{
    struct Case {
        const char* file;
        const char* folder;
        const char* name;
        const char* extension;
    };
    const Case cases[] = {
        {"/home/u/Plant.lmp", "/home/u/", "Plant.lmp", ".lmp"},
        {"Plant.LMC", "", "Plant.LMC", ".LMC"},
        {"/home/u.v/Plant", "/home/u.v/", "Plant", ".v/Plant"},
        {"C:\\Work\\Plant.lmp", "C:\\Work/", "Plant.lmp", ".lmp"},
        {"noext", "", "noext", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const CCommandLineFile parts = SplitCommandLineFile(c.file);
        EXPECT_EQ(parts.strFolder, c.folder);
        EXPECT_EQ(parts.strFileName, c.name);
        EXPECT_EQ(parts.strExtension, c.extension);
    }
}

TEST_F(FrameTest, ProjectFileOnTheCommandLineIsCheckedByExtension)
{
    struct Case {
        const char* file;
        bool accepted;
        const char* shownExtension;
    };
    const Case cases[] = {
        {"/work/Plant.lmp", true, nullptr},
        {"/work/Plant.LMC", true, nullptr},
        {"/work/Plant.txt", false, ".txt"},
        {"/work/Plant", false, ""},
        {"/work/Plant.qvt", false, ".qvt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        m_dialogs->Clear();
        g_strProjectFolder = "/before/";
        EXPECT_EQ(AcceptCommandLineProject(c.file), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(m_dialogs->Messages().empty());
            EXPECT_EQ(g_strProjectFolder, "/work/");
            EXPECT_EQ(g_strProjectFileName, CCommandLineFile(SplitCommandLineFile(c.file)).strFileName);
            continue;
        }
        ASSERT_EQ(m_dialogs->Messages().size(), 1u);
        const plat::MessageBoxRequest& message = m_dialogs->Messages()[0];
        EXPECT_EQ(message.text, std::string("Error_I03_9: Not a valid project file (\"") + c.shownExtension + "\").");
        EXPECT_EQ(message.type & plat::MB_ICONMASK, plat::MB_ICONSTOP);
        EXPECT_EQ(g_strProjectFileName, "");
        EXPECT_EQ(g_strProjectFolder, "/before/");
    }
    EXPECT_TRUE(AcceptCommandLineProject(""));
    EXPECT_EQ(g_strProjectFileName, "");
}

}  // namespace
