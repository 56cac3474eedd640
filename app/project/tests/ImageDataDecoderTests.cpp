/*
 * Tests CImageDataDecoder on its two kinds of input. Run-length input is escape-coded and is
 * checked against hand-built byte vectors, including items cut off part way. Packed input comes
 * from the compression library's QvPackBytes. For both kinds, Decode must return the full decoded
 * length even when the caller's buffer is smaller, and must write only up to that buffer's
 * capacity.
 */
#include "app/project/ImageDataDecoder.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/tests/AppTestFixture.h"
#include "outside/compression/QvCompression.h"
#include "platform/base/Paths.h"

namespace {

struct DecodeResult {
    uint32_t count;
    std::vector<uint8_t> bytes;
};

// The output is pre-filled with 0xEE so bytes the decoder never wrote stand out. It is trimmed to
// min(count, capacity) because the returned count can exceed what was stored.
DecodeResult DecodeRunLengthData(const std::vector<uint8_t>& input, uint32_t capacity = 1024)
{
    CImageDataDecoder decoder;
    std::vector<uint8_t> output(capacity, 0xEE);
    const uint32_t count = decoder.Decode(input.data(), static_cast<uint32_t>(input.size()), output.data(), capacity);
    output.resize(std::min(count, capacity));
    return {count, output};
}

std::vector<uint8_t> RepeatedBytes(size_t count, uint8_t value) { return std::vector<uint8_t>(count, value); }

}  // namespace

TEST(ImageDataDecoder, RunLengthVectors)
{
    // In every case the first input byte is consumed without output, and 0x7E then acts as the
    // escape. An escape is followed by a count: 1 to 3 repeat the escape itself, 4 and above take
    // one value byte, and 0 introduces a 16-bit little-endian count, e.g. 0x2C, 0x01 = 300.
    constexpr uint8_t E = 0x7E;
    const std::vector<uint8_t> all300(300, 0x42);
    struct Case {
        const char* what;
        std::vector<uint8_t> input;
        std::vector<uint8_t> expected;
    };
    std::vector<uint8_t> mixed = {1, 2};
    mixed.insert(mixed.end(), 5, 9);
    mixed.push_back(3);
    // When an item is cut short, decoding stops after the bytes already produced. For example, {E,
    // 1, E, 9} gives {1}, because a count of 9 needs a value byte that never comes.
    const Case cases[] = {
        {"three escapes", {E, E, 3}, RepeatedBytes(3, E)},
        {"one escape", {E, E, 1}, RepeatedBytes(1, E)},
        {"run of four", {E, E, 4, 0x55}, RepeatedBytes(4, 0x55)},
        {"run of 255", {E, E, 255, 0x01}, RepeatedBytes(255, 0x01)},
        {"16-bit run of 300", {E, E, 0, 0x2C, 0x01, 0x42}, all300},
        {"16-bit count of 2 repeats the escape", {E, E, 0, 2, 0}, RepeatedBytes(2, E)},
        {"16-bit count of 0 gives nothing", {E, E, 0, 0, 0, 7}, {7}},
        {"no escape item", {E, 1, 2, 3}, {1, 2, 3}},
        {"items between literals", {E, 1, 2, E, 5, 9, 3}, mixed},
        {"only the escape byte", {E}, {}},
        {"nothing", {}, {}},
        {"run cut before its value", {E, 1, E, 9}, {1}},
        {"16-bit count cut", {E, 1, E, 0, 0x10}, {1}},
    };
    for (const Case& c : cases) {
        const DecodeResult result = DecodeRunLengthData(c.input);
        EXPECT_EQ(result.count, c.expected.size()) << c.what;
        EXPECT_EQ(result.bytes, c.expected) << c.what;
    }
}

TEST(ImageDataDecoder, OutputBeyondCapacityIsCountedNotStored)
{
    CImageDataDecoder decoder;
    const std::vector<uint8_t> input = {0x7E, 0x7E, 10, 0x33};
    std::vector<uint8_t> output(6, 0xEE);
    // The run of 10 is counted in full but only 4 bytes are stored. Bytes 4 and 5 keep their 0xEE,
    // and the overflow flag is set.
    EXPECT_EQ(decoder.Decode(input.data(), 4, output.data(), 4), 10u);
    EXPECT_TRUE(decoder.OutputOverflow());
    EXPECT_EQ(output, (std::vector<uint8_t>{0x33, 0x33, 0x33, 0x33, 0xEE, 0xEE}));
}

class PackedImageDataTest : public AppTest {};

TEST_F(PackedImageDataTest, PackedDataGoesThroughTheCompressionLibrary)
{
    // The values 0 to 127 repeat, giving 3000 bytes that QvPackBytes can pack.
    std::vector<uint8_t> plain(3000);
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<uint8_t>(i % 128);
    std::vector<uint8_t> packed;
    ASSERT_TRUE(QvPackBytes(plain, packed));

    CImageDataDecoder decoder;
    decoder.SetPacked(1);
    std::vector<uint8_t> output(CImageDataDecoder::kOutputBufferSize);
    const uint32_t count = decoder.Decode(packed.data(), static_cast<uint32_t>(packed.size()), output.data(),
                                          static_cast<uint32_t>(output.size()));
    ASSERT_EQ(count, plain.size());
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), output.begin()));

    // Too small an output: the count tells, only the capacity is filled.
    std::vector<uint8_t> small(100, 0xEE);
    // With a capacity of 10, the full count of 3000 is still returned. Byte 10 stays 0xEE, which
    // shows nothing was written past the capacity.
    EXPECT_EQ(decoder.Decode(packed.data(), static_cast<uint32_t>(packed.size()), small.data(), 10), plain.size());
    EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + 10, small.begin()));
    EXPECT_EQ(small[10], 0xEE);

    // Damaged data unpacks to nothing; no temporary file stays behind.
    packed.resize(packed.size() / 2);
    EXPECT_EQ(decoder.Decode(packed.data(), static_cast<uint32_t>(packed.size()), output.data(), 1000), 0u);
    // Counts temporary-folder entries whose names start with "QVT"; after the failed unpack there
    // must be none.
    size_t leftovers = 0;
    for (const auto& entry : std::filesystem::directory_iterator(plat::RunTempFolder()))
        leftovers += entry.path().filename().string().rfind("QVT", 0) == 0;
    EXPECT_EQ(leftovers, 0u);
}
