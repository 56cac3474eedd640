#pragma once
// The one in-memory bitmap that image code converts to for drawing and
// saving: 32-bit pixels 0xAARRGGBB with straight (not premultiplied) alpha,
// rows top to bottom, no padding.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gfx/Color.h"

namespace plat {

/// 0xAARRGGBB from a colour reference and an alpha.
[[nodiscard]] constexpr uint32_t ArgbFromColor(Color color, uint8_t alpha = 255)
{
    return (uint32_t(alpha) << 24) | (uint32_t(GetRValue(color)) << 16) |
           (uint32_t(GetGValue(color)) << 8) | GetBValue(color);
}
/// The colour reference of a pixel, its alpha dropped.
[[nodiscard]] constexpr Color ColorFromArgb(uint32_t argb)
{
    return RGB(uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb));
}
[[nodiscard]] constexpr uint8_t AlphaOfArgb(uint32_t argb) { return uint8_t(argb >> 24); }

class Image {
public:
    Image() = default;
    /// A width x height image, every pixel set to fill. Negative sizes count as 0.
    Image(int width, int height, uint32_t fill = 0);

    [[nodiscard]] int Width() const { return m_width; }
    [[nodiscard]] int Height() const { return m_height; }
    [[nodiscard]] bool IsEmpty() const { return m_width == 0 || m_height == 0; }

    /// The pixel at (x, y); 0 (transparent black) outside the image.
    [[nodiscard]] uint32_t GetPixel(int x, int y) const;
    /// Sets the pixel at (x, y); outside the image nothing happens.
    void SetPixel(int x, int y, uint32_t argb);
    void Fill(uint32_t argb);

    /// Row-major pixels, Width() * Height() of them.
    [[nodiscard]] const std::vector<uint32_t>& Pixels() const { return m_pixels; }
    [[nodiscard]] std::vector<uint32_t>& Pixels() { return m_pixels; }

    /// Writes a PNG by atomic replace. False (old file kept, errorText set) on failure.
    [[nodiscard]] bool SavePng(const std::filesystem::path& path, std::string* errorText = nullptr) const;
    /// Reads a PNG. False (this image unchanged, errorText set) when the file
    /// is missing or not a readable PNG.
    [[nodiscard]] bool LoadPng(const std::filesystem::path& path, std::string* errorText = nullptr);
    /// Encodes as PNG bytes; false when cairo refuses (out of memory).
    [[nodiscard]] bool EncodePng(std::vector<uint8_t>& bytes) const;
    /// Decodes PNG bytes; false (image unchanged) when they are not a PNG.
    [[nodiscard]] bool DecodePng(const std::vector<uint8_t>& bytes);

    friend bool operator==(const Image&, const Image&) = default;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uint32_t> m_pixels;
};

}  // namespace plat
