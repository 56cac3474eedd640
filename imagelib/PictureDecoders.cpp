/*
 * Turns the bytes of a picture into one 32-bit plat::Image. DecodePicture picks a decoder by the
 * leading bytes. GIFs go through giflib, which reads from memory through MemoryReader and the
 * ReadGifBytes callback. Icons go through the DIB helpers or PNG decoding, and metafiles through
 * CMetaFile. Every decoder refuses pictures whose pixel count passes kMaxPicturePixels, using
 * TooLarge, and reports failures through SetError into the optional error text.
 */
#include "imagelib/PictureDecoders.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <gif_lib.h>

#include "imagelib/DibFormat.h"
#include "imagelib/JpegCodec.h"
#include "imagelib/MetaFile.h"
#include "imagelib/QvDIBUtilities.h"
#include "platform/gfx/Image.h"

namespace glivet {
namespace {

// Read position over the caller's bytes. giflib holds a pointer to this as UserData, so it must
// outlive the GifFileType.
struct MemoryReader {
    std::span<const uint8_t> data;
    size_t position = 0;
};

// giflib's input callback: copies up to wanted bytes from the current position and advances it,
// never past the end. A negative wanted counts as 0, and a return of 0 tells giflib nothing is
// left.
int ReadGifBytes(GifFileType* gif, GifByteType* buffer, int wanted)
{
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    const size_t count = std::min<size_t>(size_t(std::max(wanted, 0)), reader->data.size() - reader->position);
    if (count == 0)
        return 0;  // an empty input has no data pointer to copy from
    std::memcpy(buffer, reader->data.data() + reader->position, count);
    reader->position += count;
    return static_cast<int>(count);
}

// Deleter for unique_ptr, so every early return in DecodeGif closes the giflib handle; the error
// code of the close is not used.
struct GifCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// A null text from giflib for an unknown code falls back to a fixed phrase.
std::string GifError(int code)
{
    const char* text = GifErrorString(code);
    return std::string("The GIF data is damaged: ") + (text ? text : "unknown error");
}

// Multiplies in 64 bits so two int sides cannot wrap. The bound is inclusive: 8192 x 8192 =
// 67,108,864 equals kMaxPicturePixels and passes, while 8193 x 8192 is refused.
bool TooLarge(uint64_t width, uint64_t height)
{
    return width * height > kMaxPicturePixels;
}

// An LZW code is at least 2 bits wide and stands for at most 4096 pixels, so
// the bytes left bound the pixels a frame can really hold; a tiny file that
// declares a huge frame is refused before anything is allocated for it.
uint64_t GifPixelsDescribable(size_t bytesLeft)
{
    // Example: with 100 bytes left, a frame may hold at most 100 * 4 * 4096 = 1,638,400 pixels.
    return uint64_t(bytesLeft) * 4 * 4096;
}

}  // namespace

// Decodes only the first image record. Extension records before it are read so that a graphics
// control extension can set the transparent index. The frame is placed at its Left and Top on a
// screen of the header's size.
bool DecodeGif(std::span<const uint8_t> data, plat::Image& image, std::string* errorText)
{
    MemoryReader reader{data};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, ReadGifBytes, &error));
    if (!gif) {
        SetError(errorText, GifError(error));
        return false;
    }
    const int screenWidth = gif->SWidth, screenHeight = gif->SHeight;
    if (screenWidth <= 0 || screenHeight <= 0 || TooLarge(uint64_t(screenWidth), uint64_t(screenHeight))) {
        SetError(errorText, "The GIF picture has no valid size.");
        return false;
    }
    // -1 means no transparent index. Each graphics control extension sets or clears it, so the
    // last one before the image is the one that counts.
    int transparent = -1;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) {
            SetError(errorText, GifError(gif->Error));
            return false;
        }
        if (type == TERMINATE_RECORD_TYPE) {
            SetError(errorText, "The GIF data holds no picture.");
            return false;
        }
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* extension = nullptr;
            if (DGifGetExtension(gif.get(), &code, &extension) == GIF_ERROR) {
                SetError(errorText, GifError(gif->Error));
                return false;
            }
            // In the extension data, byte 0 is the block length, bit 0 of byte 1 says a
            // transparent index is present, and byte 4 holds that index; blocks shorter than 4
            // bytes are ignored.
            if (code == GRAPHICS_EXT_FUNC_CODE && extension && extension[0] >= 4)
                transparent = (extension[1] & 1) ? extension[4] : -1;
            // The rest of the extension's sub-blocks are read to the end, so the next record type
            // is read from the right place.
            while (extension)
                if (DGifGetExtensionNext(gif.get(), &extension) == GIF_ERROR) {
                    SetError(errorText, GifError(gif->Error));
                    return false;
                }
            continue;
        }
        // Other record kinds carry nothing used here and are passed over.
        if (type != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR) {
            SetError(errorText, GifError(gif->Error));
            return false;
        }
        const GifImageDesc& desc = gif->Image;
        if (desc.Width <= 0 || desc.Height <= 0 || TooLarge(uint64_t(desc.Width), uint64_t(desc.Height))) {
            SetError(errorText, "The GIF frame has no valid size.");
            return false;
        }
        const uint64_t framePixels = uint64_t(desc.Width) * uint64_t(desc.Height);
        // Compared with the bytes still unread after the image descriptor, using the bound from
        // GifPixelsDescribable.
        if (framePixels > GifPixelsDescribable(reader.data.size() - reader.position)) {
            SetError(errorText, "The GIF data is damaged: the frame is larger than its data.");
            return false;
        }
        // A local colour table wins over the global one. With neither, every pixel is skipped
        // below.
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        std::vector<int> rows;
        // Interlaced lines arrive in four passes, and rows lists the row each arriving line
        // belongs to. With a height of 5 the order is 0, 4, 2, 1, 3.
        if (desc.Interlace) {
            static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = kStart[pass]; y < desc.Height; y += kStep[pass])
                    rows.push_back(y);
        } else {
            for (int y = 0; y < desc.Height; ++y)
                rows.push_back(y);
        }
        // The whole frame is decoded before the screen is made: the frame is
        // bounded by the data, the screen only by its header, so a damaged
        // file is refused before its screen costs anything.
        std::vector<GifPixelType> frame(static_cast<size_t>(framePixels));
        for (int y : rows)
            if (DGifGetLine(gif.get(), frame.data() + size_t(y) * size_t(desc.Width), desc.Width) == GIF_ERROR) {
                SetError(errorText, GifError(gif->Error));
                return false;
            }
        // Every screen pixel starts as 0. Transparent indexes, indexes past the colour map and
        // frames without a map leave their pixels that way.
        plat::Image made(screenWidth, screenHeight, 0);
        for (int y = 0; y < desc.Height; ++y)
            for (int x = 0; x < desc.Width; ++x) {
                const int index = frame[size_t(y) * size_t(desc.Width) + size_t(x)];
                if (index == transparent || !map || index >= map->ColorCount)
                    continue;
                const GifColorType& c = map->Colors[index];
                made.SetPixel(desc.Left + x, desc.Top + y, plat::ArgbFromColor(plat::RGB(c.Red, c.Green, c.Blue)));
            }
        image = std::move(made);
        return true;
    }
}

// Picks one entry of the icon directory and decodes it either as an embedded PNG or as a DIB whose
// stored height includes the mask. Alpha then comes from the 32-bit alpha bytes or from the mask.
bool DecodeIcon(std::span<const uint8_t> data, plat::Image& image, std::string* errorText)
{
    // The six-byte header holds a reserved 0, a type of 1 or 2, and an entry count. Directory
    // entries of 16 bytes each follow from offset 6.
    if (data.size() < 6 || Le16(data, 0) != 0 || (Le16(data, 2) != 1 && Le16(data, 2) != 2)) {
        SetError(errorText, "The file is not an icon file.");
        return false;
    }
    const size_t count = Le16(data, 4);
    if (count == 0 || data.size() < 6 + 16 * count) {
        SetError(errorText, "The icon directory is cut short.");
        return false;
    }
    // The largest picture, then the deepest one.
    size_t best = count;
    uint64_t bestArea = 0;
    int bestBits = -1;
    for (size_t i = 0; i < count; ++i) {
        const size_t at = 6 + 16 * i;
        // A width or height byte of 0 stands for 256. A 48x48 8-bit entry (area 2304) beats a
        // 32x32 32-bit one (area 1024). On equal area the higher bit count wins, and on a full tie
        // the earlier entry stays. Every area is at least 1, so the first entry always replaces
        // the starting state.
        const uint64_t w = data[at] ? data[at] : 256, h = data[at + 1] ? data[at + 1] : 256;
        const int bits = Le16(data, at + 6);
        if (w * h > bestArea || (w * h == bestArea && bits > bestBits)) {
            best = i;
            bestArea = w * h;
            bestBits = bits;
        }
    }
    const size_t at = 6 + 16 * best;
    const uint32_t size = Le32(data, at + 8), offset = Le32(data, at + 12);
    // Compares size with the bytes after offset instead of adding the two, so the sum cannot wrap.
    // A size of at least 8 keeps the eight-byte signature comparison inside the entry.
    if (offset > data.size() || size > data.size() - offset || size < 8) {
        SetError(errorText, "The icon's picture lies outside the file.");
        return false;
    }
    const std::span<const uint8_t> entry = data.subspan(offset, size);
    static constexpr uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (std::equal(std::begin(kPng), std::end(kPng), entry.begin())) {
        plat::Image png;
        if (!png.DecodePng(std::vector<uint8_t>(entry.begin(), entry.end()))) {
            SetError(errorText, "The icon's PNG picture is damaged.");
            return false;
        }
        image = std::move(png);
        return true;
    }
    ParsedInfo parsed;
    if (!ParseDibInfo(entry, false, parsed, errorText))
        return false;
    const QvBitmapInfoHeader& h = parsed.info.header;
    // The stored height covers the colour rows and the mask rows.
    const int width = h.biWidth, height = std::abs(h.biHeight) / 2;
    // Example: a stored biHeight of 64 gives 32 rows, while a stored height of 1 halves to 0 and
    // is refused.
    if (height <= 0 || TooLarge(uint64_t(width), uint64_t(height))) {
        SetError(errorText, "The icon's picture has no valid size.");
        return false;
    }
    const uint64_t colourRow = DibRowBytes(width, h.biBitCount), maskRow = DibRowBytes(width, 1);
    const uint64_t colourBytes = colourRow * uint64_t(height);
    // The colour rows must be present in full; the mask after them is optional.
    if (entry.size() - parsed.infoBytes < colourBytes) {
        SetError(errorText, "The icon's pixel data is cut short.");
        return false;
    }
    // True only when the whole 1-bit mask fits after the colour rows. Without it every pixel is
    // opaque unless alpha bytes say otherwise.
    const bool haveMask = entry.size() - parsed.infoBytes >= colourBytes + maskRow * uint64_t(height);
    QvBitmapInfo info = parsed.info;
    // The DIB is made with the halved height so it covers only the colour rows copied next.
    info.header.biHeight = height;
    HDIB dib = CQvDIBUtilities::DibCreateFromInfo(info);
    if (!dib) {
        SetError(errorText, "The icon's picture could not be made.");
        return false;
    }
    const uint8_t* pixels = entry.data() + parsed.infoBytes;
    std::memcpy(dib->bits.data(), pixels, size_t(colourBytes));
    plat::Image made;
    if (!CQvDIBUtilities::DibCopyToDdb(dib.get(), made)) {
        SetError(errorText, "The icon's picture could not be made.");
        return false;
    }
    // A 32-bit picture whose alpha bytes are all 0 counts as having no alpha, so the mask decides
    // instead of every pixel becoming transparent.
    bool anyAlpha = false;
    if (h.biBitCount == 32)
        for (uint64_t i = 3; i < colourBytes; i += 4)
            anyAlpha |= pixels[i] != 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Stored rows run bottom-up: with a height of 32, y = 0 reads stored row 31.
            const uint64_t storedRow = uint64_t(height - 1 - y);
            // Mask bits run most significant first. x = 10 reads byte 1 of the mask row at bit 7 -
            // 2 = 5, and a set bit makes the pixel transparent.
            uint8_t alpha = 255;
            if (anyAlpha)
                alpha = pixels[storedRow * colourRow + uint64_t(x) * 4 + 3];
            else if (haveMask && (pixels[colourBytes + storedRow * maskRow + uint64_t(x / 8)] >> (7 - x % 8)) & 1)
                alpha = 0;
            // Keeps the colour from the converted image and replaces only the top byte with the
            // alpha.
            made.SetPixel(x, y, (made.GetPixel(x, y) & 0xFFFFFF) | (uint32_t(alpha) << 24));
        }
    image = std::move(made);
    return true;
}

// The tests run in order and the first match decides, so bytes matching an earlier test never
// reach a later decoder. Bytes matching none get the "not known" text.
bool DecodePicture(std::span<const uint8_t> data, plat::Image& image, std::string* errorText)
{
    if (LooksLikeJpeg(data)) {
        DecodedRgb rgb;
        if (!JpegDecodeRgb(data, rgb, errorText))
            return false;
        if (TooLarge(uint64_t(rgb.width), uint64_t(rgb.height))) {
            SetError(errorText, "The JPEG picture is too large.");
            return false;
        }
        plat::Image made(rgb.width, rgb.height);
        for (int y = 0; y < rgb.height; ++y)
            for (int x = 0; x < rgb.width; ++x) {
                const uint8_t* p = rgb.rgb.data() + (size_t(y) * size_t(rgb.width) + size_t(x)) * 3;
                made.SetPixel(x, y, plat::ArgbFromColor(plat::RGB(p[0], p[1], p[2])));
            }
        image = std::move(made);
        return true;
    }
    if (data.size() >= 3 && data[0] == 'G' && data[1] == 'I' && data[2] == 'F')
        return DecodeGif(data, image, errorText);
    if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M') {
        HDIB dib = CQvDIBUtilities::DibLoadFromBytes(data, errorText);
        // The text is replaced only when the bitmap loaded but could not be converted, so any text
        // from the loading call stays.
        if (!dib || !CQvDIBUtilities::DibCopyToDdb(dib.get(), image)) {
            if (dib)
                SetError(errorText, "The bitmap cannot be drawn.");
            return false;
        }
        return true;
    }
    // The same header test as DecodeIcon's first check, reading the two 16-bit fields byte by
    // byte.
    if (data.size() >= 4 && data[0] == 0 && data[1] == 0 && (data[2] == 1 || data[2] == 2) && data[3] == 0)
        return DecodeIcon(data, image, errorText);
    // The metafile is parsed first and then drawn at its natural size into the output image.
    if (CMetaFile::LooksLikeMetafile(data)) {
        CMetaFile metafile;
        if (!metafile.Read(data, errorText))
            return false;
        return metafile.RenderAtNaturalSize(image, errorText);
    }
    SetError(errorText, "The picture's format is not known.");
    return false;
}

}  // namespace glivet
