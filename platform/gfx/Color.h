#pragma once
// Colour references as the stored files and settings hold them: 0x00BBGGRR.
#include <cstdint>

namespace plat {

using Color = uint32_t;

[[nodiscard]] constexpr Color RGB(uint8_t r, uint8_t g, uint8_t b)
{
    return Color(r) | (Color(g) << 8) | (Color(b) << 16);
}
[[nodiscard]] constexpr uint8_t GetRValue(Color c) { return uint8_t(c); }
[[nodiscard]] constexpr uint8_t GetGValue(Color c) { return uint8_t(c >> 8); }
[[nodiscard]] constexpr uint8_t GetBValue(Color c) { return uint8_t(c >> 16); }

}  // namespace plat
