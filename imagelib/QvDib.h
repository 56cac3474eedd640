#pragma once
// The library's own device-independent bitmap: the header fields of the BMP
// format, the colour masks, the colour table and the pixel rows, bottom row
// first in memory and each row padded to a multiple of 4 bytes, as the .bmp
// files and the panel records hold them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

/// Compression values of the information header.
inline constexpr uint32_t QV_BI_RGB = 0;
inline constexpr uint32_t QV_BI_RLE8 = 1;
inline constexpr uint32_t QV_BI_RLE4 = 2;
inline constexpr uint32_t QV_BI_BITFIELDS = 3;

/// Header sizes a packed DIB may begin with.
inline constexpr uint32_t QV_CORE_HEADER_SIZE = 12;
inline constexpr uint32_t QV_INFO_HEADER_SIZE = 40;
inline constexpr uint32_t QV_V4_HEADER_SIZE = 108;
inline constexpr uint32_t QV_V5_HEADER_SIZE = 124;

/// One colour-table entry as stored: blue, green, red, reserved.
struct QvRgbQuad {
    uint8_t rgbBlue = 0;
    uint8_t rgbGreen = 0;
    uint8_t rgbRed = 0;
    uint8_t rgbReserved = 0;
    friend bool operator==(const QvRgbQuad&, const QvRgbQuad&) = default;
};

/// The 40-byte information header, field by field.
struct QvBitmapInfoHeader {
    uint32_t biSize = QV_INFO_HEADER_SIZE;
    int32_t biWidth = 0;
    int32_t biHeight = 0;
    uint16_t biPlanes = 1;
    uint16_t biBitCount = 0;
    uint32_t biCompression = QV_BI_RGB;
    uint32_t biSizeImage = 0;
    int32_t biXPelsPerMeter = 0;
    int32_t biYPelsPerMeter = 0;
    uint32_t biClrUsed = 0;
    uint32_t biClrImportant = 0;
};

/// The information block of a DIB: header, the three masks (meaningful for
/// bit-field bitmaps) and the colour table.
struct QvBitmapInfo {
    QvBitmapInfoHeader header;
    std::array<uint32_t, 3> masks{};
    std::vector<QvRgbQuad> colors;
};

/// A DIB. Made and freed through CQvDIBUtilities; the fields are its state.
struct QvDib {
    static constexpr uint32_t kSignature = 0x20626944;  // "Dib "

    uint32_t signature = kSignature;
    /// Always bottom-up: the header's height is positive.
    QvBitmapInfo info;
    std::vector<uint8_t> bits;
    /// Byte offset of each row in bits, row 0 being the top row of the picture.
    std::vector<size_t> rowOffsets;
    std::array<int, 3> rightShift{};
    std::array<int, 3> leftShift{};
};

/// Owner of a DIB: what CQvDIBUtilities hands out. Null means "no DIB".
using HDIB = std::unique_ptr<QvDib>;
