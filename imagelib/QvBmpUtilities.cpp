/*
 * Implements the panel bitmap codecs declared in the header. Depth-16 rows pass through an 8-bit
 * RGB buffer into a JPEG stream, and every other depth uses the escape-byte run-length code. Both
 * directions share RowLength and PixelBytesPerRow, so only pixel bytes are coded and the padding
 * is rebuilt on decode. All output goes through CountingWriter, which keeps counting past its
 * capacity, so each entry point can report the size a result needs even when it was cut. Clamp32
 * saturates every reported size to 32 bits.
 */
#include "imagelib/QvBmpUtilities.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "imagelib/JpegCodec.h"

namespace {

constexpr int kJpegQuality = 80;

/// Counts every byte and stores it only while the count is below the capacity.
class CountingWriter {
public:
    // The capacity is cut to the span's size, so passing kCompressCapacity with a smaller span
    // still never writes past the span.
    explicit CountingWriter(std::span<uint8_t> output, uint64_t capacity)
        : m_output(output), m_capacity(std::min<uint64_t>(capacity, output.size()))
    {
    }
    void Put(uint8_t value)
    {
        // Bytes at or past the capacity are dropped but still counted, so Count gives the full
        // size the output would need.
        if (m_count < m_capacity)
            m_output[m_count] = value;
        ++m_count;
    }
    void Put(uint8_t value, uint64_t times)
    {
        for (uint64_t i = 0; i < times; ++i)
            Put(value);
    }
    [[nodiscard]] uint64_t Count() const { return m_count; }

private:
    std::span<uint8_t> m_output;
    uint64_t m_capacity;
    uint64_t m_count = 0;
};

// Saturates: a count beyond 32 bits reports UINT32_MAX rather than wrapping.
uint32_t Clamp32(uint64_t value)
{
    return static_cast<uint32_t>(std::min<uint64_t>(value, UINT32_MAX));
}

// Bits per row, rounded up to whole 32-bit words and given in bytes. Width 10 at depth 24 gives
// (240 + 31) >> 3 = 33, which the mask lowers to 32.
uint64_t RowLength(uint32_t width, uint8_t depth)
{
    return ((uint64_t(width) * depth + 31) >> 3) & ~uint64_t(3);
}

/// Pixel bytes of a row: the row length less its padding.
uint64_t PixelBytesPerRow(uint32_t width, uint8_t depth)
{
    // Width 10 at depth 24 gives 30, so such a row carries 2 padding bytes.
    return (uint64_t(width) * depth + 7) / 8;
}

// Picks the byte value seen least often, so escaping literal escape bytes costs the least. A value
// that never occurs wins outright, and ties go to the lowest value because min_element returns the
// first minimum.
uint8_t ChooseEscape(std::span<const uint8_t> input)
{
    std::array<uint64_t, 256> counts{};
    for (uint8_t b : input)
        ++counts[b];
    return static_cast<uint8_t>(std::min_element(counts.begin(), counts.end()) - counts.begin());
}

// Picks the shortest item for a run. Four or more bytes always become an escaped run, and 256 or
// more need the zero marker and a little-endian count. A short run of the escape byte itself must
// be escaped, because a bare escape would start an item. Other short runs are cheapest as
// literals.
void EmitRun(CountingWriter& out, uint8_t escape, uint8_t value, uint32_t count)
{
    if (count >= 4) {
        out.Put(escape);
        if (count >= 256) {
            out.Put(0);
            out.Put(static_cast<uint8_t>(count & 0xFF));
            out.Put(static_cast<uint8_t>(count >> 8));
        } else {
            out.Put(static_cast<uint8_t>(count));
        }
        out.Put(value);
    } else if (value == escape) {
        out.Put(escape);
        out.Put(static_cast<uint8_t>(count));
    } else {
        out.Put(value, count);
    }
}

// Formats local time down to milliseconds as a fixed-width digit string, which the encoder stores
// as the JPEG comment. localtime_r is the POSIX reentrant form, and the milliseconds are the
// remainder of the epoch count.
std::string JpegTimeComment()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%05d%02d%02d%02d%02d%02d%03d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(millis));
    return text;
}

}  // namespace

uint32_t CQvBmpUtilities::GetBmpPixelBufferWidth(uint32_t width, uint8_t depth)
{
    return Clamp32(RowLength(width, depth));
}

// The row count is capped at the whole rows the buffer holds. With an odd count the middle row
// stays in place.
void CQvBmpUtilities::ReverseBMPBuffer(std::span<uint8_t> buffer, uint32_t rowLength, uint32_t rowCount)
{
    if (rowLength == 0)
        return;
    rowCount = static_cast<uint32_t>(std::min<uint64_t>(rowCount, buffer.size() / rowLength));
    for (uint32_t i = 0; i < rowCount / 2; ++i) {
        auto top = buffer.begin() + std::ptrdiff_t(uint64_t(i) * rowLength);
        auto bottom = buffer.begin() + std::ptrdiff_t(uint64_t(rowCount - 1 - i) * rowLength);
        std::swap_ranges(top, top + rowLength, bottom);
    }
}

uint32_t CQvBmpUtilities::Compress(std::span<const uint8_t> pixels, std::span<uint8_t> output, uint32_t height,
                                   uint32_t width, uint8_t depth)
{
    // Depth 16 is always JPEG-coded, never run-length coded.
    if (depth == 16)
        return JPGCompress(pixels, output, height, width);

    const uint64_t rowLength = RowLength(width, depth);
    const uint64_t total = rowLength * height;
    // A buffer too short for the stated size is refused before anything is read.
    if (total > pixels.size())
        return 0;
    const std::span<const uint8_t> input = pixels.first(static_cast<size_t>(total));
    const uint64_t pixelBytes = PixelBytesPerRow(width, depth);

    // The escape goes first so the decoder can read it back from byte 0.
    const uint8_t escape = ChooseEscape(input);
    CountingWriter out(output, kCompressCapacity);
    out.Put(escape);

    // Runs carry across row ends: the last bytes of one row and the first bytes of the next can
    // share one item. Padding bytes never enter the stream.
    bool haveRun = false;
    uint8_t value = 0;
    uint32_t count = 0;
    for (uint64_t row = 0; row < height; ++row) {
        const uint8_t* p = input.data() + row * rowLength;
        for (uint64_t i = 0; i < pixelBytes; ++i) {
            const uint8_t b = p[i];
            if (!haveRun) {
                haveRun = true;
                value = b;
                count = 1;
            } else if (b == value) {
                // A run is flushed at 65535 so its count fits the two-byte form. For example,
                // 70000 equal bytes give items of 65535 and 4465.
                if (count == 65535) {
                    EmitRun(out, escape, value, count);
                    count = 0;
                }
                ++count;
            } else {
                EmitRun(out, escape, value, count);
                value = b;
                count = 1;
            }
        }
    }
    // haveRun stays false only when there are zero rows or the rows are zero width; the stream is
    // then just the escape byte.
    if (haveRun)
        EmitRun(out, escape, value, count);
    // The count includes bytes past the capacity, so a value above the capacity tells the caller
    // the output was cut.
    return Clamp32(out.Count());
}

uint32_t CQvBmpUtilities::Decompress(std::span<const uint8_t> compressed, std::span<uint8_t> output,
                                     uint32_t height, uint32_t width, uint8_t depth)
{
    if (depth == 16)
        return JPGDecompress(compressed, output, height, width);

    const uint64_t rowLength = RowLength(width, depth);
    const uint64_t pixelBytes = PixelBytesPerRow(width, depth);
    const uint64_t padding = rowLength - pixelBytes;
    // The capacity is the full padded picture, or the span's size if that is smaller.
    CountingWriter out(output, rowLength * height);
    if (compressed.empty())
        return 0;

    uint64_t inRow = 0;
    // After every pixelBytes decoded bytes, the row's padding is appended as zeros, restoring the
    // layout that Compress skipped.
    auto put = [&](uint8_t b) {
        out.Put(b);
        if (++inRow == pixelBytes) {
            out.Put(0, padding);
            inRow = 0;
        }
    };

    const uint8_t escape = compressed[0];
    size_t pos = 1;
    while (pos < compressed.size()) {
        const uint8_t b = compressed[pos++];
        if (b != escape) {
            put(b);
            continue;
        }
        // A stream cut inside an item ends there: nothing past its end is read.
        if (pos >= compressed.size())
            break;
        // A count of 1 to 3 means that many escape bytes with no value byte. A count of 4 to 255
        // is followed by the value. A count of 0 introduces a little-endian 16-bit count.
        uint32_t count = compressed[pos++];
        if (count == 0) {
            if (pos + 2 > compressed.size())
                break;
            count = compressed[pos] | (uint32_t(compressed[pos + 1]) << 8);
            pos += 2;
        }
        uint8_t value = escape;
        if (count > 3) {
            if (pos >= compressed.size())
                break;
            value = compressed[pos++];
        }
        for (uint32_t i = 0; i < count; ++i)
            put(value);
    }
    return Clamp32(out.Count());
}

uint32_t CQvBmpUtilities::JPGCompress(std::span<const uint8_t> pixels, std::span<uint8_t> output, uint32_t height,
                                      uint32_t width)
{
    // Each little-endian 565 pixel is widened to 8-bit RGB with its bits kept at the top of each
    // byte. For example, 0xF81F gives red 0xF8, green 0x00 and blue 0xF8; the low bits stay zero.
    const uint64_t rowLength = RowLength(width, 16);
    if (width == 0 || height == 0 || rowLength * height > pixels.size())
        return 0;
    std::vector<uint8_t> rgb(size_t(width) * 3 * height);
    for (uint64_t y = 0; y < height; ++y) {
        const uint8_t* in = pixels.data() + y * rowLength;
        uint8_t* row = rgb.data() + y * width * 3;
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t low = in[x * 2], high = in[x * 2 + 1];
            const uint16_t value = static_cast<uint16_t>(low | (high << 8));
            row[x * 3 + 0] = high & 0xF8;
            row[x * 3 + 1] = (value >> 3) & 0xFC;
            row[x * 3 + 2] = static_cast<uint8_t>(low << 3);
        }
    }
    std::vector<uint8_t> jpeg;
    if (!glivet::JpegEncodeRgb(rgb, int(width), int(height), kJpegQuality, JpegTimeComment(), jpeg))
        return 0;
    // A stream that does not fit writes nothing, but its size is still returned, so the caller can
    // see it exceeded the capacity.
    const uint64_t capacity = std::min<uint64_t>(output.size(), kCompressCapacity);
    if (jpeg.size() <= capacity)
        std::copy(jpeg.begin(), jpeg.end(), output.begin());
    return Clamp32(jpeg.size());
}

uint32_t CQvBmpUtilities::JPGDecompress(std::span<const uint8_t> compressed, std::span<uint8_t> output,
                                        uint32_t height, uint32_t width)
{
    glivet::DecodedRgb decoded;
    // A damaged stream gives 0.
    if (!glivet::JpegDecodeRgb(compressed, decoded))
        return 0;
    const uint64_t rowLength = RowLength(width, 16);
    const uint64_t capacity = std::min<uint64_t>(output.size(), rowLength * height);
    const uint64_t rows = std::min<uint64_t>(height, uint64_t(decoded.height));
    const uint64_t columns = std::min<uint64_t>(width, uint64_t(decoded.width));
    // Rows and columns are limited to both the requested size and the decoded size, and a row is
    // written only if it fits whole in the capacity. Bytes the loop does not reach are left as
    // they were.
    for (uint64_t y = 0; y < rows && (y + 1) * rowLength <= capacity; ++y) {
        const uint8_t* in = decoded.rgb.data() + y * uint64_t(decoded.width) * 3;
        uint8_t* out = output.data() + y * rowLength;
        for (uint64_t x = 0; x < columns; ++x) {
            // Packs 8-bit RGB back to 565 by keeping the top 5, 6 and 5 bits, stored
            // little-endian. For example, (0xF8, 0x00, 0xF8) returns 0xF81F.
            const uint16_t value = static_cast<uint16_t>(((in[x * 3] >> 3) << 11) | ((in[x * 3 + 1] >> 2) << 5) |
                                                         (in[x * 3 + 2] >> 3));
            out[x * 2] = static_cast<uint8_t>(value);
            out[x * 2 + 1] = static_cast<uint8_t>(value >> 8);
        }
    }
    // The full padded size is reported however much was actually written.
    return Clamp32(rowLength * height);
}
