#pragma once
// The ten panel character sizes, 1 "6x8" to 10 "32x64" (0-based indexes 0 to
// 9 inside text styles and records): their cell heights and widths.

#include <cstdint>

inline constexpr int32_t kPanelCharSizeCount = 10;

/// Cell height of a size 1..10; an invalid size shows string 2335 and
/// answers the value of size 2 ("8x16").
[[nodiscard]] int32_t GetCharSizeHeight(int32_t size);
/// Cell width of a size 1..10, with the same rule for an invalid size.
[[nodiscard]] int32_t GetCharSizeWidth(int32_t size);
/// Cell height + 4: the height of one line of text.
[[nodiscard]] int32_t GetCharSizeLineHeight(int32_t size);
