#pragma once
// Stateless operations on DIBs: create, copy, convert, load, save and paint
// bitmaps, read and write pixels, make palettes, and the panel forms
// (128-colour panel bitmaps, 2-colour bitmaps with chosen colours).
// Every operation gives 0, false or null for a missing DIB and leaves its
// inputs unchanged when it fails.

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "imagelib/QvDib.h"
#include "imagelib/QvPalette.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"

namespace plat {
class ByteStream;
class Canvas;
class Image;
}  // namespace plat

class CQvDIBUtilities {
public:
    CQvDIBUtilities() = default;
    virtual ~CQvDIBUtilities() = default;
    CQvDIBUtilities(const CQvDIBUtilities&) = default;
    CQvDIBUtilities& operator=(const CQvDIBUtilities&) = default;

    // --- information --------------------------------------------------------
    [[nodiscard]] static bool DibIsValid(const QvDib* dib);
    [[nodiscard]] static int DibWidth(const QvDib* dib);
    [[nodiscard]] static int DibHeight(const QvDib* dib);
    [[nodiscard]] static int DibBitCount(const QvDib* dib);
    /// (width x bits + 31) / 32 x 4.
    [[nodiscard]] static int DibRowLength(const QvDib* dib);
    /// Colours used, or 2 to the bit count for 8 bits or fewer, else 0.
    [[nodiscard]] static int DibNumColors(const QvDib* dib);
    [[nodiscard]] static uint32_t DibMask(const QvDib* dib, int index);
    [[nodiscard]] static int DibRShift(const QvDib* dib, int index);
    [[nodiscard]] static int DibLShift(const QvDib* dib, int index);
    [[nodiscard]] static uint32_t DibCompression(const QvDib* dib);
    /// Compression 0 or 3: pixels can be reached one by one.
    [[nodiscard]] static bool DibIsAddressable(const QvDib* dib);
    [[nodiscard]] static uint32_t DibInfoHeaderSize(const QvDib* dib);
    [[nodiscard]] static uint32_t DibMaskSize(const QvDib* dib);
    [[nodiscard]] static uint32_t DibColorSize(const QvDib* dib);
    [[nodiscard]] static uint32_t DibInfoSize(const QvDib* dib);
    [[nodiscard]] static uint32_t DibBitsSize(const QvDib* dib);
    [[nodiscard]] static uint32_t DibTotalSize(const QvDib* dib);
    [[nodiscard]] static const QvBitmapInfoHeader* DibInfoHeaderPtr(const QvDib* dib);
    [[nodiscard]] static const uint32_t* DibMaskPtr(const QvDib* dib);
    /// The pixel rows, bottom row first.
    [[nodiscard]] static uint8_t* DibBitsPtr(QvDib* dib);
    [[nodiscard]] static const uint8_t* DibBitsPtr(const QvDib* dib);

    // --- pixels (x, y from the top-left corner) -------------------------------
    /// The byte holding the pixel; null outside the bitmap or when not addressable.
    [[nodiscard]] static uint8_t* DibPixelPtr(QvDib* dib, int x, int y);
    [[nodiscard]] static const uint8_t* DibPixelPtr(const QvDib* dib, int x, int y);
    /// The raw pixel value (a colour index for 8 bits or fewer); 0 outside.
    [[nodiscard]] static uint32_t DibGetPixel(const QvDib* dib, int x, int y);
    static bool DibSetPixel(QvDib* dib, int x, int y, uint32_t value);
    [[nodiscard]] static bool DibGetPixelColor(const QvDib* dib, int x, int y, plat::Color& color);
    /// Only for more than 8 bits per pixel.
    static bool DibSetPixelColor(QvDib* dib, int x, int y, plat::Color color);
    [[nodiscard]] static bool DibGetColor(const QvDib* dib, int index, QvRgbQuad& color);
    static bool DibSetColor(QvDib* dib, int index, const QvRgbQuad& color);

    // --- creation and copies ---------------------------------------------------
    /// The information of a new bitmap; false for a size <= 0 or a bit count
    /// other than 1, 4, 8, 16, 24, 32. 16 bits get compression 3 with 5-6-5 masks.
    [[nodiscard]] static bool CreateBitmapInfo(int width, int height, int bits, int colors,
                                               QvBitmapInfo& info);
    /// A DIB made from the information, pixels zeroed; run-length compressions are refused.
    [[nodiscard]] static HDIB DibCreateFromInfo(const QvBitmapInfo& info);
    [[nodiscard]] static HDIB DibCreate(int width, int height, int bits, int colors);
    /// Frees the DIB; 1 when it was valid, else 0.
    static int DibDelete(HDIB& dib);
    /// A panel DIB: 8 bits get the 128 panel colours; 1 bit the background and foreground.
    [[nodiscard]] static HDIB DibCreatePGI(int width, int height, int bits, plat::Color background,
                                           plat::Color foreground);
    /// With rotate set: an empty DIB of exchanged width and height.
    [[nodiscard]] static HDIB DibCopy(const QvDib* dib, bool rotate);
    [[nodiscard]] static bool DibCopyToInfo(const QvDib* dib, QvBitmapInfo& info);
    /// Header (12, 40 or 108 bytes), masks, colour table and pixels, checked
    /// against the bytes present. Null with errorText for a damaged block.
    [[nodiscard]] static HDIB DibCopyFromPackedDib(std::span<const uint8_t> packed,
                                                   std::string* errorText = nullptr);
    /// The DIB as one packed block (40-byte header, masks, colours, pixels).
    [[nodiscard]] static std::vector<uint8_t> DibCopyToPackedDib(const QvDib* dib, bool global = true);
    /// A zero-filled block of the same size.
    [[nodiscard]] static std::vector<uint8_t> CopyHandle(std::span<const uint8_t> block);
    /// The picture as a device bitmap (32-bit pixels), for drawing. An 8-bit
    /// DIB whose colour table is all black, or that holds the 128 panel
    /// colours, takes its pixel values as panel palette indexes.
    [[nodiscard]] static bool DibCopyToDdb(const QvDib* dib, plat::Image& image);
    /// A 24-bit DIB of the image's pixels.
    [[nodiscard]] static HDIB DibFromImage(const plat::Image& image);
    [[nodiscard]] static HDIB DibConvert(const QvDib* dib, int bits, plat::Color background,
                                         plat::Color foreground);

    // --- files ------------------------------------------------------------------
    [[nodiscard]] static HDIB DibFileLoad(const std::filesystem::path& path,
                                          std::string* errorText = nullptr);
    /// Loads a .bmp file held in memory.
    [[nodiscard]] static HDIB DibLoadFromBytes(std::span<const uint8_t> bytes,
                                               std::string* errorText = nullptr);
    /// Writes the .bmp file by atomic replace; 0 (old file kept) on failure.
    static int DibFileSave(const QvDib* dib, const std::filesystem::path& path,
                           std::string* errorText = nullptr);
    /// Reads a .bmp file from the stream into a packed DIB (the file header
    /// dropped); empty on a damaged file.
    [[nodiscard]] static std::vector<uint8_t> ReadDIBFile(plat::ByteStream& file,
                                                          std::string* errorText = nullptr);
    /// Writes a packed DIB with a 40-byte header as a .bmp file; false on failure.
    [[nodiscard]] static bool SaveDIB(std::span<const uint8_t> packed, plat::ByteStream& file);

    // --- palettes -----------------------------------------------------------------
    [[nodiscard]] static QvLogPalette DibPalDibTable(const QvDib* dib);
    [[nodiscard]] static QvLogPalette DibPalAllPurpose();
    [[nodiscard]] static QvLogPalette DibPalWhiteBlack();
    [[nodiscard]] static QvLogPalette DibPalUniformGrays(int count);
    [[nodiscard]] static QvLogPalette DibPalUniformColors(int red, int green, int blue);
    [[nodiscard]] static QvLogPalette DibPalVga();
    [[nodiscard]] static QvLogPalette DibPalPopularity(const QvDib* dib, int bits);
    [[nodiscard]] static QvLogPalette DibPalMedianCut(const QvDib* dib, int bits);
    /// Counts of the pixel colours at bits per component, indexed
    /// blue << 2 x bits | green << bits | red. False for fewer than 16 bits.
    [[nodiscard]] static bool AccumColorCounts(const QvDib* dib, std::vector<uint32_t>& counts, int bits);
    /// The palette of a packed DIB's colour table; false when it has none.
    [[nodiscard]] static bool CreateDIBPalette(std::span<const uint8_t> packed, QvLogPalette& palette);

    // --- panel operations ------------------------------------------------------------
    static void GetPGIColorTable(QvBitmapInfo& info, const QvDib* source, plat::Color background,
                                 plat::Color foreground);
    /// False when the picture has more than two colours.
    [[nodiscard]] static bool GetPGI_BG_FG_colors(const QvDib* dib, plat::Color& background,
                                                  plat::Color& foreground);

    // --- painting ------------------------------------------------------------------------
    /// Stretches the source rectangle of the DIB into the destination; with
    /// transparent set, pixels of the transparent colour keep what was there.
    static int PaintDIB(plat::Canvas& canvas, const plat::Rect& destination, const QvDib* dib,
                        const plat::Rect& source, plat::Color transparentColor, bool transparent);
    static int PaintDIBforBmpFileCreation(plat::Canvas& canvas, const plat::Rect& destination,
                                          const QvDib* dib, const plat::Rect& source);

    // --- packed-DIB operations --------------------------------------------------------------
    [[nodiscard]] static int DIBWidth(std::span<const uint8_t> packed);
    [[nodiscard]] static int DIBHeight(std::span<const uint8_t> packed);
    [[nodiscard]] static int DIBNumColors(std::span<const uint8_t> packed);
    [[nodiscard]] static int PaletteSize(std::span<const uint8_t> packed);
    /// Offset of the pixels in a packed DIB: header + palette.
    [[nodiscard]] static int FindDIBBits(std::span<const uint8_t> packed);
    /// Header + masks + colour table; 0 for an unknown header size.
    [[nodiscard]] static int GetSizeofInfoAndMaskAndColor(std::span<const uint8_t> packed);
};
