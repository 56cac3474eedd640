#pragma once
// Reading and writing the information block of packed DIBs and .bmp files,
// every field little-endian and every size checked against the bytes present.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "imagelib/QvDib.h"

namespace glivet {

inline constexpr uint16_t kBmpFileType = 19778;  // "BM"
inline constexpr size_t kBmpFileHeaderSize = 14;

[[nodiscard]] inline uint16_t Le16(std::span<const uint8_t> b, size_t at)
{
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
[[nodiscard]] inline uint32_t Le32(std::span<const uint8_t> b, size_t at)
{
    return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) | (uint32_t(b[at + 3]) << 24);
}
inline void PutLe16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
inline void PutLe32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

/// Bytes of one pixel row: (width x bits + 31) / 32 x 4.
[[nodiscard]] inline uint64_t DibRowBytes(int64_t width, int bits)
{
    return uint64_t((width * bits + 31) / 32) * 4;
}

[[nodiscard]] inline bool IsDibBitCount(int bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

/// What a packed DIB's leading information block says.
struct ParsedInfo {
    QvBitmapInfo info;       ///< always in the 40-byte form; height as stored
    uint32_t headerSize = 0; ///< as stored: 12, 40, 108 or 124
    size_t infoBytes = 0;    ///< header + masks + colour table as stored
    bool topDown = false;
};

/// Parses the information block at the start of block. acceptV5 also takes
/// the 124-byte header. False with errorText for a damaged or unknown block.
[[nodiscard]] bool ParseDibInfo(std::span<const uint8_t> block, bool acceptV5, ParsedInfo& parsed,
                                std::string* errorText);

/// The information block in its stored 40-byte form: header, masks for
/// compression 3, colour table.
void WriteDibInfo(const QvBitmapInfo& info, std::vector<uint8_t>& out);

/// The 14-byte file header of a .bmp file.
void WriteBmpFileHeader(std::vector<uint8_t>& out, uint32_t fileSize, uint32_t bitsOffset);

inline void SetError(std::string* errorText, const std::string& text)
{
    if (errorText)
        *errorText = text;
}

}  // namespace glivet
