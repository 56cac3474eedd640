/*
 * Checks both conversions. A file round trip must shrink the sample and restore it exactly.
 * Damaged in-memory streams must fail with an error text and an empty output. A missing or
 * unpackable source must fail without leaving an output file. File tests work in a per-test
 * temporary folder and remove it at the end.
 */
#include "outside/compression/QvCompression.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>

#include "platform/base/File.h"

namespace {

std::filesystem::path CompressionTestFolder()
{
    // The random seed and the test name keep runs and tests from sharing a folder; it is created
    // before use.
    auto folder = std::filesystem::temp_directory_path() /
                  ("qvcompression-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
    return folder;
}

std::vector<uint8_t> SampleImageBytes()
{
    // Runs of 37 equal bytes cycle through the values 0 to 6: bytes 0-36 are 0, bytes 37-73 are 1,
    // and so on. The repetition lets the packed file come out smaller, as checked after packing.
    std::vector<uint8_t> bytes(5000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>((i / 37) % 7);
    return bytes;
}

}  // namespace

TEST(QvCompression, FilesPackAndUnpackToTheSameBytes)
{
    const auto folder = CompressionTestFolder();
    const auto bytes = SampleImageBytes();
    ASSERT_TRUE(plat::AtomicReplace(folder / "plain", bytes));
    CZip zip(folder / "plain");
    ASSERT_TRUE(zip.SwapSize(folder / "packed")) << zip.ErrorText();
    EXPECT_LT(std::filesystem::file_size(folder / "packed"), bytes.size());
    CUnzip unzip(folder / "packed");
    ASSERT_TRUE(unzip.SwapSize(folder / "unpacked")) << unzip.ErrorText();
    std::vector<uint8_t> back;
    ASSERT_TRUE(plat::ReadWholeFile(folder / "unpacked", back));
    EXPECT_EQ(back, bytes);
    std::filesystem::remove_all(folder);
}

TEST(QvCompression, DamagedStreamsAreRefused)
{
    std::vector<uint8_t> packed;
    ASSERT_TRUE(QvPackBytes(SampleImageBytes(), packed));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Dropping the last five bytes removes the four-byte Adler-32 check and one byte before it.
    std::vector<uint8_t> cut(packed.begin(), packed.end() - 5);
    std::vector<uint8_t> flipped = packed;
    flipped[flipped.size() / 2] ^= 0xFF;
    std::vector<uint8_t> trailing = packed;
    trailing.push_back(0);
    const Case cases[] = {
        {"empty", {}}, {"cut", cut}, {"flipped", flipped}, {"trailing", trailing}, {"not packed", {1, 2, 3, 4}}};
    for (const Case& c : cases) {
        // Starts non-empty so the test shows that a failed unpack clears the caller's output.
        std::vector<uint8_t> out{9};
        std::string error;
        EXPECT_FALSE(QvUnpackBytes(c.bytes, out, &error)) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(QvCompression, MissingSourceFailsAndWritesNoOutput)
{
    const auto folder = CompressionTestFolder();
    CUnzip unzip(folder / "absent");
    EXPECT_FALSE(unzip.SwapSize(folder / "out"));
    EXPECT_FALSE(unzip.ErrorText().empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "out"));
    // Three bytes that are no zlib stream; SwapSize must fail in Convert and create no output.
    ASSERT_TRUE(plat::AtomicReplace(folder / "bad", std::vector<uint8_t>{1, 2, 3}));
    CUnzip bad(folder / "bad");
    EXPECT_FALSE(bad.SwapSize(folder / "out"));
    EXPECT_FALSE(std::filesystem::exists(folder / "out"));
    std::filesystem::remove_all(folder);
}
