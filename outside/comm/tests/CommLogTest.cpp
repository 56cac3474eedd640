/*
 * Checks the buffer log helpers: which command frames count as secret, how a frame prints as hex
 * with its data masked, and how the log file is appended and kept for its owner only.
 */
#include "outside/comm/CommLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace devcomm;

TEST(CommLog, PasswordFramesAreMasked)
{
    struct Case {
        uint8_t code;
        bool multiFrame;
        bool secret;
    } const cases[] = {
        {50, false, true}, {3, true, true}, {7, false, true}, {7, true, true},
        {2, true, true}, {41, true, true}, {18, false, false}, {21, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.code));
        EXPECT_EQ(FrameCarriesSecret(c.code, c.multiFrame), c.secret);
    }
    const std::vector<uint8_t> lock{0xAA, 0x17, 0x10, 0x01, 50, 1, 'p', 'a', 's', 's'};
    // The five header bytes are printed, and the remaining five bytes are counted but not shown.
    EXPECT_EQ(FormatLogLine("TX", lock, true), "TX AA 17 10 01 32 <5 bytes masked>\n");
    EXPECT_EQ(FormatLogLine("RX", std::vector<uint8_t>{0xAA, 0x06}, false), "RX AA 06\n");
}

TEST(CommLog, FileIsTheOwnersOnlyAndAppended)
{
    const auto path = std::filesystem::temp_directory_path() / ("commlog-" + std::to_string(::getpid()) + ".log");
    std::filesystem::remove(path);
    ASSERT_TRUE(AppendToOwnerOnlyFile(path.string(), "one\n"));
    // Widening the mode to others-read between two appends shows that the second append narrows it
    // back to 0600. The size of 8 shows that both four-byte writes were kept.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                           std::filesystem::perms::others_read);
    ASSERT_TRUE(AppendToOwnerOnlyFile(path.string(), "two\n"));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(std::filesystem::file_size(path), 8u);
    std::filesystem::remove(path);

    std::string error;
    // A folder that cannot exist makes the append fail and fills in the error text.
    EXPECT_FALSE(AppendToOwnerOnlyFile("/nonexistent-folder/x.log", "x", &error));
    EXPECT_FALSE(error.empty());
}
