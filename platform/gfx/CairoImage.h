#pragma once
// Internal to platform_gfx: owning handles for cairo objects and the one
// conversion between Image (straight alpha) and cairo surfaces (premultiplied).
#include <cairo.h>

#include <memory>
#include <optional>

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"

namespace plat::gfx_detail {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct PatternDeleter {
    void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using PatternPtr = std::unique_ptr<cairo_pattern_t, PatternDeleter>;

/// An ARGB32 surface holding the part of image inside source (clamped to the
/// image); pixels of the key colour become transparent. Null when the part
/// is empty or cairo is out of memory.
SurfacePtr SurfaceFromImage(const Image& image, Rect source, std::optional<Color> transparentKey = {});
/// The pixels of an image surface of any format, with straight alpha.
Image ImageFromSurface(cairo_surface_t* surface);

}  // namespace plat::gfx_detail
