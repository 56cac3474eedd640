// The install-path lookup as the installer calls it: a name on the stack,
// the answer in variable 0, from the machine-wide store only.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "installer/Pintrevo.h"
#include "platform/base/Settings.h"

namespace {

constexpr int kStringSize = 256;
constexpr const char* kAppPaths = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";

class PintrevoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp fills in the XXXXXX in place, so pattern becomes the name of the new, empty
        // folder.
        std::string pattern = (std::filesystem::temp_directory_path() / "pintrevo-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        // The plug-in reads only machine.ini in this folder, so anything written to another file
        // there is invisible to it.
        pintrevo::SetMachineRegistryPath(m_folder + "/machine.ini");
    }
    void TearDown() override
    {
        // Clearing the override sends later tests back to LUM_MACHINE_REGISTRY or the default
        // store.
        pintrevo::SetMachineRegistryPath({});
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }
    void Register(const std::string& file, const std::string& store, const std::string& folder, bool withPath = true)
    {
        plat::SettingsStore settings;
        ASSERT_TRUE(settings.Load(m_folder + "/" + store));
        // Without withPath the key gets only an unnamed value, so the key exists but has no Path.
        if (withPath)
            settings.WriteString(kAppPaths + file, "Path", folder);
        else
            settings.WriteString(kAppPaths + file, "", "/opt/x/" + file);
        ASSERT_TRUE(settings.Save());
    }
    /// Calls the plug-in with the name on a stack that holds one more entry below it.
    std::string Ask(const std::string& file)
    {
        // Every char starts as 'x', so variable 0 reads as empty only if the plug-in wrote its
        // terminator; otherwise the first '\0' is the one at the start of variable 1, giving 256
        // 'x's.
        std::vector<char> variables(static_cast<size_t>(kStringSize) * pintrevo::kVariableCount, 'x');
        variables[1 * kStringSize] = '\0';
        PluginStackEntry* stack = nullptr;
        // The entry below the name shows whether the plug-in pops more than its one name.
        pintrevo::PushString(&stack, "below", kStringSize);
        pintrevo::PushString(&stack, file, kStringSize);
        GetLastInstalledPath(nullptr, kStringSize, variables.data(), &stack);
        std::string below;
        EXPECT_TRUE(pintrevo::PopString(&stack, below));
        EXPECT_EQ(below, "below") << "only the name is taken";
        EXPECT_EQ(stack, nullptr);
        EXPECT_EQ(variables[1 * kStringSize], '\0') << "variable 1 untouched";
        return variables.data();
    }

    std::string m_folder;
};

TEST_F(PintrevoTest, TheRecordedFolderOfAProgramIsTheAnswer)
{
    Register("Lumbrel", "machine.ini", "/opt/Morlaven/Lumbrel");
    EXPECT_EQ(Ask("Lumbrel"), "/opt/Morlaven/Lumbrel");
}

TEST_F(PintrevoTest, WithoutARecordedFolderTheAnswerIsEmpty)
{
    Register("NoPath", "machine.ini", {}, false);
    // UserOnly is registered only in user.ini, which the plug-in never reads, so it counts as
    // unknown.
    Register("UserOnly", "user.ini", "/home/u/UserOnly");
    for (const char* file : {"NoPath", "Unknown", "UserOnly"})
        EXPECT_EQ(Ask(file), "") << file;
    // 100 chars is one over kMaxProgramName.
    EXPECT_EQ(Ask(std::string(100, 'n')), "") << "a name longer than 99 characters";
}

TEST_F(PintrevoTest, AnEmptyStackGivesAnEmptyAnswer)
{
    // No '\0' is placed anywhere here, so an empty answer proves the plug-in wrote variable 0
    // although it had no name to pop.
    std::vector<char> variables(static_cast<size_t>(kStringSize) * pintrevo::kVariableCount, 'x');
    PluginStackEntry* stack = nullptr;
    GetLastInstalledPath(nullptr, kStringSize, variables.data(), &stack);
    EXPECT_EQ(std::string(variables.data()), "");
}

TEST_F(PintrevoTest, AFolderLongerThanTheLimitIsNotServed)
{
    // 301 chars, the slash included, is over the 255-char limit on folders.
    Register("Long", "machine.ini", "/" + std::string(300, 'f'));
    EXPECT_EQ(Ask("Long"), "");
}

}  // namespace
