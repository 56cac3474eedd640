#pragma once
// JPEG coding through libjpeg, in memory. A libjpeg error ends the call with
// false and its message; it never ends the program.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace glivet {

/// Encodes rows of 8-bit RGB (width x 3 bytes each, top row first).
/// The comment, when not empty, is written as one COM marker.
[[nodiscard]] bool JpegEncodeRgb(std::span<const uint8_t> rgb, int width, int height, int quality,
                                 const std::string& comment, std::vector<uint8_t>& out,
                                 std::string* errorText = nullptr);

struct DecodedRgb {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  ///< width x 3 bytes a row, top row first
};

/// Decodes a JPEG stream (any colour space libjpeg reads) into 8-bit RGB.
[[nodiscard]] bool JpegDecodeRgb(std::span<const uint8_t> jpeg, DecodedRgb& out,
                                 std::string* errorText = nullptr);

/// True when the bytes begin with a JPEG start-of-image marker.
[[nodiscard]] inline bool LooksLikeJpeg(std::span<const uint8_t> bytes)
{
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

}  // namespace glivet
