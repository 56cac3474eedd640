#pragma once
// The picture loader behind CPictureEx: JPEG (libjpeg), GIF (giflib), icons
// and bitmaps (our own readers) and metafiles (our own player) become one
// 32-bit image. Transparent parts of icons and GIFs get alpha 0.

#include <cstdint>
#include <span>
#include <string>

namespace plat {
class Image;
}

namespace glivet {

/// Pictures larger than this many pixels are refused as damaged.
inline constexpr uint64_t kMaxPicturePixels = 64ull * 1024 * 1024;

/// The first image of a GIF, on its logical screen.
[[nodiscard]] bool DecodeGif(std::span<const uint8_t> data, plat::Image& image, std::string* errorText);
/// The largest (then deepest) image of an icon or cursor file.
[[nodiscard]] bool DecodeIcon(std::span<const uint8_t> data, plat::Image& image, std::string* errorText);
/// Any format the loader knows, chosen by the leading bytes.
[[nodiscard]] bool DecodePicture(std::span<const uint8_t> data, plat::Image& image, std::string* errorText);

}  // namespace glivet
