// Every input that once broke a reader, fed again through the reader's fuzz
// entry: it must come back (refused or read) without a crash or a hang.

#include "fuzz/FuzzEntries.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The folder is set when the test is built. Each target's kept inputs sit in a subfolder named
// after the target.
const std::filesystem::path kRegressions = LUM_FUZZ_REGRESSIONS_DIR;

std::vector<uint8_t> ReadInput(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as raw bytes. A file that can't be opened gives an empty vector, and
    // the entry still receives it.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ReplayTest : public ::testing::TestWithParam<lumfuzz::FuzzTarget> {};

TEST_P(ReplayTest, KeptInputsComeBack)
{
    const lumfuzz::FuzzTarget& target = GetParam();
    const std::filesystem::path folder = kRegressions / target.name;
    // A target with no folder is reported as skipped rather than passed.
    if (!std::filesystem::is_directory(folder))
        GTEST_SKIP() << "no inputs kept for " << target.name;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        // Subfolders and other non-file entries are passed over. The trace names the input file,
        // so a failure points at it.
        SCOPED_TRACE(entry.path().filename().string());
        const std::vector<uint8_t> bytes = ReadInput(entry.path());
        // No result is checked. The test passes when every input comes back without a crash or a
        // hang.
        target.entry(bytes);
    }
}

// One instance per registered target, each named after its target.
INSTANTIATE_TEST_SUITE_P(Targets, ReplayTest, ::testing::ValuesIn(lumfuzz::FuzzTargets().begin(), lumfuzz::FuzzTargets().end()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReplayFolders, EveryFolderNamesATarget)
{
    // A folder whose name matches no target would be ignored by the test above, so it fails here.
    for (const auto& entry : std::filesystem::directory_iterator(kRegressions)) {
        if (entry.is_directory()) {
            EXPECT_NE(lumfuzz::FindFuzzEntry(entry.path().filename().string()), nullptr) << entry.path();
        }
    }
}

}  // namespace
