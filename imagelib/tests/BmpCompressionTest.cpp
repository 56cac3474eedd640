/*
 * Tests CQvBmpUtilities' row lengths, row reversal and its two pixel codings. For depths other
 * than 16 the vectors show a run-length stream: an escape byte first, chosen as the least frequent
 * byte value (lowest value on ties) with padding bytes counted; runs of four or more coded as
 * escape, count and value, a count byte of 0 announcing a 16-bit little-endian count; row padding
 * not coded but restored as zeros. 16-bit pixels become a JPEG, checked with the external djpeg
 * program. Each test checks the byte counts and that output buffers are not overrun.
 */
#include "imagelib/QvBmpUtilities.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "imagelib/JpegCodec.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Compress(const Bytes& pixels, uint32_t height, uint32_t width, uint8_t depth, size_t capacity = 0x200000)
{
    // The buffer is 2 MiB by default; Compress may return more than fits, so the result is cut to
    // what was written.
    Bytes out(capacity);
    const uint32_t n = CQvBmpUtilities::Compress(pixels, out, height, width, depth);
    out.resize(std::min<size_t>(n, capacity));
    return out;
}

Bytes Decompress(const Bytes& stream, uint32_t height, uint32_t width, uint8_t depth)
{
    // Pre-filled with 0xEE so any byte the decoder leaves unwritten shows up in the comparison,
    // and the count must equal the full picture size.
    Bytes out(size_t(CQvBmpUtilities::GetBmpPixelBufferWidth(width, depth)) * height, 0xEE);
    const uint32_t n = CQvBmpUtilities::Decompress(stream, out, height, width, depth);
    EXPECT_EQ(n, out.size());
    return out;
}

TEST(BmpCompression, RowLength)
{
    // Rows are padded to 4 bytes: 10 pixels at 8 bits take 10 bytes, padded to 12; 33 pixels at 1
    // bit take 33 bits, rounded to two 32-bit words, 8 bytes; 5 at 16 bits take 80 bits, three
    // words, 12 bytes.
    EXPECT_EQ(CQvBmpUtilities::GetBmpPixelBufferWidth(10, 8), 12u);
    EXPECT_EQ(CQvBmpUtilities::GetBmpPixelBufferWidth(3, 8), 4u);
    EXPECT_EQ(CQvBmpUtilities::GetBmpPixelBufferWidth(33, 1), 8u);
    EXPECT_EQ(CQvBmpUtilities::GetBmpPixelBufferWidth(1, 1), 4u);
    EXPECT_EQ(CQvBmpUtilities::GetBmpPixelBufferWidth(5, 16), 12u);
    EXPECT_EQ(CQvBmpUtilities::GetBmpPixelBufferWidth(0, 8), 0u);
}

TEST(BmpCompression, ReverseSwapsRows)
{
    Bytes rows = {1, 1, 2, 2, 3, 3};
    CQvBmpUtilities::ReverseBMPBuffer(rows, 2, 3);
    EXPECT_EQ(rows, (Bytes{3, 3, 2, 2, 1, 1}));
    // A row count larger than the buffer touches only the rows present.
    Bytes two = {1, 2};
    CQvBmpUtilities::ReverseBMPBuffer(two, 1, 10);
    EXPECT_EQ(two, (Bytes{2, 1}));
}

struct RunCase {
    const char* name;
    Bytes pixels;   // one row of width pixels.size() at depth 8 (padding appended here)
    Bytes stream;
};

Bytes PaddedRow(const Bytes& pixels)
{
    Bytes row = pixels;
    row.resize(CQvBmpUtilities::GetBmpPixelBufferWidth(uint32_t(pixels.size()), 8), 0);
    return row;
}

TEST(BmpCompression, RunLengthVectors)
{
    // Escape chosen from the byte counts of the whole buffer, padding included.
    std::vector<RunCase> cases = {
        {"literal run of three", {5, 5, 5, 7}, {0, 5, 5, 5, 7}},
        {"short run", {5, 5, 5, 5, 7, 0, 0, 0}, {1, 1, 4, 5, 7, 0, 0, 0}},
        {"run of 300", Bytes(300, 5), {0, 0, 0, 0x2C, 0x01, 5}},
        {"run of 255 and its padding byte", Bytes(255, 5), {1, 1, 0xFF, 5}},
        {"run of 256", Bytes(256, 5), {0, 0, 0, 0x00, 0x01, 5}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes row = PaddedRow(c.pixels);
        EXPECT_EQ(Compress(row, 1, uint32_t(c.pixels.size()), 8), c.stream);
        EXPECT_EQ(Decompress(c.stream, 1, uint32_t(c.pixels.size()), 8), row);
    }
}

TEST(BmpCompression, TwoRowsOfSevensFormOneRun)
{
    Bytes pixels(24, 0);
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 10; ++x)
            pixels[size_t(row * 12 + x)] = 7;
    // Each row is 10 sevens and 2 padding zeros; with padding skipped, the 20 sevens (0x14) of
    // both rows form one run.
    EXPECT_EQ(Compress(pixels, 2, 10, 8), (Bytes{0x01, 0x01, 0x14, 0x07}));
    EXPECT_EQ(Decompress({0x01, 0x01, 0x14, 0x07}, 2, 10, 8), pixels);
}

TEST(BmpCompression, EscapeBytesInTheData)
{
    // Every value except 3 occurs six times, more often than 3, so 3 is the
    // escape; each of those runs codes as three bytes.
    Bytes pixels;
    for (int v = 0; v < 256; ++v)
        if (v != 3)
            pixels.insert(pixels.end(), 6, uint8_t(v));
    // Each of the 255 runs of six codes as escape, 6 and value, three bytes each, and the stream's
    // first byte is the escape.
    const size_t base = 255 * 3;
    struct Case {
        int count;
        Bytes expected;
    };
    for (const Case& c : {Case{1, {3, 1}}, Case{2, {3, 2}}, Case{5, {3, 5, 3}}}) {
        SCOPED_TRACE(c.count);
        Bytes data = pixels;
        data.insert(data.end(), size_t(c.count), 3);
        // Filling with 255 to a multiple of 4 leaves no row padding, so every byte of data is a
        // pixel.
        data.resize((data.size() + 3) / 4 * 4, 255);  // a width without padding
        const uint32_t width = uint32_t(data.size());
        const Bytes stream = Compress(data, 1, width, 8);
        ASSERT_EQ(stream[0], 3);
        const Bytes tail(stream.begin() + 1 + std::ptrdiff_t(base), stream.begin() + 1 + std::ptrdiff_t(base) +
                                                                          std::ptrdiff_t(c.expected.size()));
        EXPECT_EQ(tail, c.expected);
        EXPECT_EQ(Decompress(stream, 1, width, 8), data);
    }
}

TEST(BmpCompression, LongRunsSplitAt65535)
{
    const Bytes pixels(70000, 5);  // width 70000 at 8 bits: no padding
    const Bytes stream = Compress(pixels, 1, 70000, 8);
    // 70000 splits into a run of 65535 and one of 4465, that is 0x1171, each in the long form with
    // escape 0.
    EXPECT_EQ(stream, (Bytes{0, 0, 0, 0xFF, 0xFF, 5, 0, 0, 0x71, 0x11, 5}));
    EXPECT_EQ(Decompress(stream, 1, 70000, 8), pixels);
}

TEST(BmpCompression, OnlyZerosAndEmptyInput)
{
    // 0 fills the buffer, so 1 is the escape and the 8 zeros of both rows form a single run.
    EXPECT_EQ(Compress(Bytes(8, 0), 2, 4, 8), (Bytes{1, 1, 8, 0}));
    Bytes out(16, 0xAA);
    // Empty input still yields the one escape byte.
    EXPECT_EQ(CQvBmpUtilities::Compress({}, out, 0, 0, 8), 1u);
    // Lowest value among equal counts: an empty buffer counts 0 everywhere.
    EXPECT_EQ(out[0], 0);
}

TEST(BmpCompression, OneBitRowsKeepOnlyTheirPixelByte)
{
    const Bytes pixels = {0x80, 0, 0, 0, 0x00, 0, 0, 0, 0x80, 0, 0, 0};  // width 1, three rows
    const Bytes stream = Compress(pixels, 3, 1, 1);
    // Escape 1 (0x80 and 0 both occur); only one byte per row is coded, and three differing bytes
    // stay literal.
    EXPECT_EQ(stream, (Bytes{1, 0x80, 0x00, 0x80}));
    EXPECT_EQ(Decompress(stream, 3, 1, 1), pixels);
}

TEST(BmpCompression, DecodeOfALongRun)
{
    EXPECT_EQ(Decompress({1, 1, 0, 0x2C, 0x01, 5}, 1, 300, 8), PaddedRow(Bytes(300, 5)));
}

TEST(BmpCompression, OverfullOutputIsCountedNotWritten)
{
    Bytes pixels;
    for (int i = 0; i < 64; ++i)
        pixels.push_back(uint8_t(i * 2 + 1));  // all different: literal bytes
    Bytes guarded(28, 0xCC);
    // 64 distinct odd values code as escape plus 64 literals, 65 bytes; the returned count is the
    // needed size while bytes past the 20-byte span stay untouched.
    const uint32_t n = CQvBmpUtilities::Compress(pixels, std::span<uint8_t>(guarded).first(20), 1, 64, 8);
    EXPECT_EQ(n, 65u);
    for (size_t i = 20; i < guarded.size(); ++i)
        EXPECT_EQ(guarded[i], 0xCC);

    // A stream holding more than the picture: the count says so, the buffer holds.
    Bytes small(4 + 4, 0xCC);
    const uint32_t produced =
        CQvBmpUtilities::Decompress(Bytes{1, 1, 100, 9}, std::span<uint8_t>(small).first(4), 1, 4, 8);
    EXPECT_EQ(produced, 100u);
    EXPECT_EQ(small[4], 0xCC);
}

TEST(BmpCompression, CutStreamsStopAtTheirEnd)
{
    for (const Bytes& stream : {Bytes{1, 1}, Bytes{1, 1, 0}, Bytes{1, 1, 0, 5}, Bytes{1, 1, 0, 5, 0}, Bytes{1, 1, 9}}) {
        Bytes out(12, 0xEE);
        // Truncated streams must stop at their end and never claim more than the 12-byte buffer.
        const uint32_t n = CQvBmpUtilities::Decompress(stream, out, 1, 10, 8);
        EXPECT_LE(n, 12u);
    }
}

TEST(BmpCompression, DecodeOfEncodeIsIdentity)
{
    std::mt19937 random(7);
    for (uint8_t depth : {uint8_t(1), uint8_t(4), uint8_t(8), uint8_t(24), uint8_t(32)})
        for (uint32_t width : {1u, 3u, 17u, 64u}) {
            SCOPED_TRACE(std::to_string(depth) + " bits, width " + std::to_string(width));
            const uint32_t height = 5;
            const uint32_t rowLength = CQvBmpUtilities::GetBmpPixelBufferWidth(width, depth);
            const uint32_t pixelBytes = (width * depth + 7) / 8;
            Bytes pixels(size_t(rowLength) * height, 0);
            for (uint32_t y = 0; y < height; ++y)
                for (uint32_t i = 0; i < pixelBytes; ++i)
                    pixels[y * rowLength + i] = uint8_t(random() % 3 == 0 ? random() : 0x42);
            EXPECT_EQ(Decompress(Compress(pixels, height, width, depth), height, width, depth), pixels);
        }
}

// ---- 16 bits: JPEG

Bytes Pixels565(uint32_t width, uint32_t height, uint16_t (*colour)(uint32_t, uint32_t))
{
    const uint32_t rowLength = CQvBmpUtilities::GetBmpPixelBufferWidth(width, 16);
    Bytes pixels(size_t(rowLength) * height, 0);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const uint16_t v = colour(x, y);
            // Each 16-bit pixel is stored low byte first.
            pixels[y * rowLength + x * 2] = uint8_t(v);
            pixels[y * rowLength + x * 2 + 1] = uint8_t(v >> 8);
        }
    return pixels;
}

uint16_t HalfRedHalfBlue(uint32_t x, uint32_t)
{
    // In 5-6-5 layout 0xF800 is full red and 0x001F full blue.
    return x < 8 ? 0xF800 : 0x001F;
}

TEST(BmpCompression, SixteenBitsBecomeAJpegThatDjpegReads)
{
    const uint32_t width = 16, height = 8;
    const Bytes pixels = Pixels565(width, height, HalfRedHalfBlue);
    const Bytes jpeg = Compress(pixels, height, width, 16);
    ASSERT_GT(jpeg.size(), 100u);
    EXPECT_TRUE(glivet::LooksLikeJpeg(jpeg));
    // The comment marker holds the 18-character time stamp.
    bool comment = false;
    for (size_t i = 2; i + 4 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xFE) {
            // The marker's length field counts its own two bytes, so an 18-character text gives
            // 20.
            EXPECT_EQ((jpeg[i + 2] << 8) | jpeg[i + 3], 18 + 2);
            comment = true;
            break;
        }
    EXPECT_TRUE(comment);

    // Requires djpeg on the path; files go into a folder named by the process id and are removed
    // after the checks.
    const auto folder = std::filesystem::temp_directory_path() / ("glivet-djpeg-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto jpegPath = folder / "p.jpg", ppmPath = folder / "p.ppm";
    std::ofstream(jpegPath, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
    const std::string command = "djpeg -pnm -outfile '" + ppmPath.string() + "' '" + jpegPath.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream ppm(ppmPath, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, maxValue = 0;
    ppm >> magic >> w >> h >> maxValue;
    // Skips the single whitespace byte after the maximum value, where the raster begins.
    ppm.get();
    EXPECT_EQ(magic, "P6");
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 8);
    Bytes rgb(size_t(w * h * 3));
    ppm.read(reinterpret_cast<char*>(rgb.data()), std::streamsize(rgb.size()));
    // Byte 0 is the red of pixel 0 and bytes 45 to 47 are pixel 15; JPEG is lossy, hence the
    // thresholds.
    EXPECT_GT(rgb[0], 200);        // left: red
    EXPECT_LT(rgb[2], 60);
    EXPECT_LT(rgb[15 * 3], 60);    // right: blue
    EXPECT_GT(rgb[15 * 3 + 2], 200);
    std::filesystem::remove_all(folder);

    // And back to 16-bit pixels, close to what went in.
    Bytes back(pixels.size(), 0);
    EXPECT_EQ(CQvBmpUtilities::Decompress(jpeg, back, height, width, 16), back.size());
    // back[1] is pixel 0's high byte, holding the five red bits; back[30] is pixel 15's low byte,
    // holding the blue bits.
    EXPECT_GE(back[1] & 0xF8, 0xC8);      // red high bits at x = 0
    EXPECT_GE(back[15 * 2] & 0x1F, 0x19);  // blue at x = 15
}

TEST(BmpCompression, DamagedJpegDecodesToNothing)
{
    const Bytes jpeg = Compress(Pixels565(16, 8, HalfRedHalfBlue), 8, 16, 16);
    Bytes out(size_t(CQvBmpUtilities::GetBmpPixelBufferWidth(16, 16)) * 8);
    // A truncated header, the first half of a valid JPEG and an empty stream must each decode to 0
    // bytes.
    EXPECT_EQ(CQvBmpUtilities::Decompress(Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 2}, out, 8, 16, 16), 0u);
    EXPECT_EQ(CQvBmpUtilities::Decompress(Bytes(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(jpeg.size() / 2)), out, 8,
                                          16, 16),
              0u);
    EXPECT_EQ(CQvBmpUtilities::Decompress({}, out, 8, 16, 16), 0u);
}

TEST(BmpCompression, JpegLargerThanTheOutputIsNotCopied)
{
    const Bytes pixels = Pixels565(16, 8, HalfRedHalfBlue);
    Bytes guarded(64, 0xCC);
    // The JPEG needs more than 10 bytes, so the count exceeds the span and none of the guarded
    // bytes changes, not even the first 10.
    const uint32_t n = CQvBmpUtilities::Compress(pixels, std::span<uint8_t>(guarded).first(10), 8, 16, 16);
    EXPECT_GT(n, 10u);
    for (uint8_t b : guarded)
        EXPECT_EQ(b, 0xCC);
}

}  // namespace
