#pragma once
// Compression of the pixel rows of panel bitmaps in the panel's two forms:
// 16-bit pixels as a JPEG stream, every other depth as a byte run-length code
// with a data-dependent escape byte. Decompress is the exact inverse.
//
// Run-length stream: byte 0 is the escape E, then items for runs of N bytes X:
//   X repeated N times     1 <= N <= 3, X != E
//   E, N                   1 <= N <= 3, X == E
//   E, N, X                4 <= N <= 255
//   E, 0, N lo, N hi, X    256 <= N <= 65535
// Only a row's pixel bytes are coded; its padding to 4 bytes is restored as zeros.

#include <cstdint>
#include <span>

class CQvBmpUtilities {
public:
    /// The output capacity the panel format assumes for Compress.
    static constexpr uint32_t kCompressCapacity = 0x200000;

    CQvBmpUtilities() = default;
    virtual ~CQvBmpUtilities() = default;
    CQvBmpUtilities(const CQvBmpUtilities&) = default;
    CQvBmpUtilities& operator=(const CQvBmpUtilities&) = default;

    /// Bytes of one row: width x depth bits padded to a multiple of 4 bytes.
    [[nodiscard]] static uint32_t GetBmpPixelBufferWidth(uint32_t width, uint8_t depth);
    /// Swaps row i with row count - 1 - i in place; rows past the buffer are left alone.
    static void ReverseBMPBuffer(std::span<uint8_t> buffer, uint32_t rowLength, uint32_t rowCount);

    /// Compresses height rows of the pixels into output, whose capacity is
    /// the smaller of its size and kCompressCapacity. Returns the bytes the
    /// result needs: larger than the capacity when it did not fit (nothing is
    /// written past it), 0 when the pixels are too short for the size or the
    /// JPEG coding failed.
    [[nodiscard]] static uint32_t Compress(std::span<const uint8_t> pixels, std::span<uint8_t> output,
                                           uint32_t height, uint32_t width, uint8_t depth);
    /// Decodes into output (capacity the smaller of its size and height x row
    /// length). Returns the bytes produced or that would have been: larger
    /// than the capacity when the stream holds more. Depth 16 returns height x
    /// row length, or 0 for a damaged JPEG stream.
    [[nodiscard]] static uint32_t Decompress(std::span<const uint8_t> compressed, std::span<uint8_t> output,
                                             uint32_t height, uint32_t width, uint8_t depth);

private:
    static uint32_t JPGCompress(std::span<const uint8_t> pixels, std::span<uint8_t> output, uint32_t height,
                                uint32_t width);
    static uint32_t JPGDecompress(std::span<const uint8_t> compressed, std::span<uint8_t> output, uint32_t height,
                                  uint32_t width);
};
