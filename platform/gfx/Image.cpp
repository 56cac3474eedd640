/*
 * Implements the Image bitmap: a row-major vector of straight-alpha 0xAARRGGBB pixels with
 * bounds-checked access, plus PNG conversion through cairo. Encoding turns the image into a
 * premultiplied ARGB32 cairo surface with SurfaceFromImage and streams the PNG into a byte vector
 * through AppendToVector. Decoding streams bytes back out of a vector through a ReadCursor and
 * converts the resulting surface with ImageFromSurface. SavePng and LoadPng wrap these with
 * whole-file writing by atomic replace and whole-file reading, filling errorText on failure.
 */
#include "platform/gfx/Image.h"

#include <cstring>

#include "platform/base/File.h"
#include "platform/gfx/CairoImage.h"

namespace plat {

using gfx_detail::SurfacePtr;

// Both sizes become 0 when either one is not positive, so a 5 x -1 request gives a 0 x 0 image
// rather than 5 x 0; the pixel count is multiplied in size_t so that large sizes do not overflow
// int.
Image::Image(int width, int height, uint32_t fill)
    : m_width(width > 0 && height > 0 ? width : 0),
      m_height(width > 0 && height > 0 ? height : 0),
      m_pixels(size_t(m_width) * size_t(m_height), fill)
{
}

uint32_t Image::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    return m_pixels[size_t(y) * size_t(m_width) + size_t(x)];
}

void Image::SetPixel(int x, int y, uint32_t argb)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    m_pixels[size_t(y) * size_t(m_width) + size_t(x)] = argb;
}

void Image::Fill(uint32_t argb) { std::fill(m_pixels.begin(), m_pixels.end(), argb); }

namespace {

// cairo's write callback: the closure is the caller's byte vector and each chunk is appended,
// which is why EncodePng clears the vector first.
cairo_status_t AppendToVector(void* closure, const unsigned char* data, unsigned int length)
{
    auto* bytes = static_cast<std::vector<uint8_t>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

struct ReadCursor {
    const std::vector<uint8_t>* bytes;
    size_t position;
};

// cairo's read callback: asking for more bytes than remain fails with a read error, so truncated
// PNG data makes decoding fail instead of reading past the end; position only advances after that
// check, so the subtraction cannot go below zero.
cairo_status_t ReadFromVector(void* closure, unsigned char* data, unsigned int length)
{
    auto* cursor = static_cast<ReadCursor*>(closure);
    if (cursor->bytes->size() - cursor->position < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, cursor->bytes->data() + cursor->position, length);
    cursor->position += length;
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool Image::EncodePng(std::vector<uint8_t>& bytes) const
{
    bytes.clear();
    if (IsEmpty()) return false;  // cairo cannot write a PNG without pixels
    SurfacePtr surface = gfx_detail::SurfaceFromImage(*this, Rect(0, 0, m_width, m_height));
    if (!surface) return false;
    return cairo_surface_write_to_png_stream(surface.get(), AppendToVector, &bytes) == CAIRO_STATUS_SUCCESS;
}

bool Image::DecodePng(const std::vector<uint8_t>& bytes)
{
    ReadCursor cursor{&bytes, 0};
    SurfacePtr surface(cairo_image_surface_create_from_png_stream(ReadFromVector, &cursor));
    // cairo hands back an error surface rather than null on failure, so the status is checked;
    // *this is assigned only after success, which keeps the image unchanged on bad input.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return false;
    *this = gfx_detail::ImageFromSurface(surface.get());
    return true;
}

bool Image::SavePng(const std::filesystem::path& path, std::string* errorText) const
{
    std::vector<uint8_t> bytes;
    if (!EncodePng(bytes)) {
        // IsEmpty separates the two ways EncodePng can fail, so the message names the real cause.
        if (errorText) *errorText = IsEmpty() ? "The image is empty." : "The image could not be encoded as PNG.";
        return false;
    }
    return AtomicReplace(path, bytes, errorText);
}

bool Image::LoadPng(const std::filesystem::path& path, std::string* errorText)
{
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes, errorText)) return false;
    if (!DecodePng(bytes)) {
        // ReadWholeFile fills errorText itself when reading fails; only a decode failure is
        // described here.
        if (errorText) *errorText = path.string() + " is not a readable PNG file.";
        return false;
    }
    return true;
}

namespace gfx_detail {

// Copies the part of the image inside source into a new premultiplied ARGB32 surface; source is
// normalized and clipped to the image first, so a reversed or overhanging rectangle still works,
// and null comes back when nothing remains or cairo cannot allocate.
SurfacePtr SurfaceFromImage(const Image& image, Rect source, std::optional<Color> transparentKey)
{
    source.Normalize();
    source = Rect::Intersection(source, Rect(0, 0, image.Width(), image.Height()));
    if (source.IsEmpty()) return nullptr;
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, source.Width(), source.Height()));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    // Direct pixel access needs a flush before writing and mark_dirty afterwards, so cairo neither
    // overwrites nor ignores the new pixels.
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < source.Height(); ++y) {
        // Rows are stride bytes apart, which can be more than four bytes times the width, so each
        // row start comes from the stride.
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < source.Width(); ++x) {
            const uint32_t p = image.GetPixel(source.left + x, source.top + y);
            uint32_t a = p >> 24;
            if (transparentKey && ColorFromArgb(p) == *transparentKey) a = 0;
            // Rounded premultiplication: channel 255 at alpha 128 gives (255 * 128 + 127) / 255 =
            // 128; a keyed pixel's alpha of 0 turns every channel to 0.
            const auto premultiply = [a](uint32_t c) { return (c * a + 127) / 255; };
            row[x] = (a << 24) | (premultiply((p >> 16) & 0xFF) << 16) | (premultiply((p >> 8) & 0xFF) << 8) |
                     premultiply(p & 0xFF);
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

// Formats other than ARGB32 and RGB24 are first painted onto a temporary ARGB32 surface; RGB24
// pixels then get alpha 255 because their top byte carries nothing.
Image ImageFromSurface(cairo_surface_t* surface)
{
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    SurfacePtr argb;
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32 &&
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_RGB24) {
        // Gray or mask formats: let cairo convert by painting.
        argb.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
        cairo_t* cr = cairo_create(argb.get());
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        surface = argb.get();
    }
    const bool opaque = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24;
    Image image(width, height);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Without pixel data the image stays as created, every pixel 0.
    if (!data) return image;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < width; ++x) {
            const uint32_t p = row[x];
            if (opaque) {
                image.SetPixel(x, y, 0xFF000000u | (p & 0x00FFFFFFu));
                continue;
            }
            const uint32_t a = p >> 24;
            // A fully transparent pixel holds no colour, so it becomes 0 instead of dividing by
            // zero.
            if (a == 0) {
                image.SetPixel(x, y, 0);
                continue;
            }
            // Rounded un-premultiplication, capped at 255: alpha 128 and channel 128 give (128 *
            // 255 + 64) / 128 = 255, which restores what premultiply(255) produced.
            const auto straight = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
            image.SetPixel(x, y, (a << 24) | (straight((p >> 16) & 0xFF) << 16) | (straight((p >> 8) & 0xFF) << 8) |
                                     straight(p & 0xFF));
        }
    }
    return image;
}

}  // namespace gfx_detail
}  // namespace plat
