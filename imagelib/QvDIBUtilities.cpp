/*
 * Works on QvDib pictures held through HDIB handles: creating them from header information, pixel
 * access, depth conversion, exchange with platform images, BMP file and packed-block I/O, palette
 * building and painting. DibCreateFromInfo fixes every DIB's layout. It makes the height positive,
 * zero-fills the bit buffer and sizes the colour table from the header. It also builds rowOffsets,
 * which put row y = 0 at the last stored row so pixels are addressed top-down over bottom-up
 * storage, and sets the channel masks and shifts through SetupShifts. The accessors check the
 * signature through DibIsValid and answer 0, null or false for an invalid DIB. Pixel access is
 * further limited to uncompressed and bit-field DIBs. Panel pictures are 8-bit DIBs whose indexes
 * refer to the CQvMetaUtility palette, and several paths map colours to and from that palette.
 */
#include "imagelib/QvDIBUtilities.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>

#include "imagelib/DibFormat.h"
#include "imagelib/QvMetaUtility.h"
#include "platform/base/File.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"

using glivet::DibRowBytes;
using glivet::SetError;

namespace {

// A DIB larger than this is taken for a damaged header, not allocated.
constexpr uint64_t kMaxDibBytes = 256ull * 1024 * 1024;

// For bit fields, leftShift is the mask's lowest set bit and rightShift scales the field's width
// to 8 bits. For example, 0xF800 gives 11 and 3, and a mask wider than 8 bits gives a negative
// rightShift. Plain 16-bit pixels get 5-5-5 masks, 24 and 32 bits get one byte per channel, and
// palette depths keep the shifts they had.
void SetupShifts(QvDib& dib)
{
    const QvBitmapInfoHeader& h = dib.info.header;
    if (h.biCompression == QV_BI_BITFIELDS) {
        for (size_t i = 0; i < 3; ++i) {
            const uint32_t mask = dib.info.masks[i];
            const int trailing = mask ? std::countr_zero(mask) : 0;
            const int ones = mask ? std::countr_one(mask >> trailing) : 0;
            dib.leftShift[i] = trailing;
            dib.rightShift[i] = 8 - ones;
        }
    } else if (h.biBitCount == 16) {
        dib.info.masks = {0x7C00, 0x03E0, 0x001F};
        dib.rightShift = {3, 3, 3};
        dib.leftShift = {10, 5, 0};
    } else if (h.biBitCount == 24 || h.biBitCount == 32) {
        dib.info.masks = {0xFF0000, 0x00FF00, 0x0000FF};
        dib.rightShift = {0, 0, 0};
        dib.leftShift = {16, 8, 0};
    }
}

// Isolates a channel and scales it to 8 bits. With mask 0xF800 and shifts 11 and 3, pixel 0xF81F
// gives 0x1F << 3 = 0xF8. A negative rightShift drops low bits instead.
uint8_t ComponentOf(uint32_t pixel, uint32_t mask, int leftShift, int rightShift)
{
    const uint32_t value = (pixel & mask) >> leftShift;
    return static_cast<uint8_t>(rightShift >= 0 ? value << rightShift : value >> -rightShift);
}

// Inverse of ComponentOf. Green 0xC4 with mask 0x07E0 and shifts 5 and 2 gives (0xC4 >> 2) << 5 =
// 0x620; the mask drops any bits that overflow the field.
uint32_t PixelPart(uint8_t component, uint32_t mask, int leftShift, int rightShift)
{
    const uint32_t value = rightShift >= 0 ? uint32_t(component) >> rightShift : uint32_t(component) << -rightShift;
    return (value << leftShift) & mask;
}

// QvRgbQuad holds its channels in the order blue, green, red, reserved.
QvRgbQuad Quad(plat::Color c)
{
    return {plat::GetBValue(c), plat::GetGValue(c), plat::GetRValue(c), 0};
}

plat::Color ColorOf(const QvRgbQuad& q)
{
    return plat::RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

// An 8-bit DIB whose table holds no colour at all carries panel palette
// indexes: the panel records rebuild their pictures that way.
bool UsesPanelIndexes(const QvDib& dib)
{
    if (dib.info.header.biBitCount != 8)
        return false;
    // A table exactly the panel palette's size counts whatever it holds. An empty table also
    // counts, because all_of over nothing is true.
    if (dib.info.colors.size() == CQvMetaUtility::kPaletteSize)
        return true;
    return std::all_of(dib.info.colors.begin(), dib.info.colors.end(),
                       [](const QvRgbQuad& q) { return q == QvRgbQuad{}; });
}

// Builds a DIB from an info block plus the pixel bytes after it. acceptV5 goes to ParseDibInfo and
// is true only for whole BMP files. The size limit is checked before the data length, so a huge
// claimed height fails as too large rather than as cut short.
HDIB LoadPacked(std::span<const uint8_t> info, std::span<const uint8_t> pixels, bool acceptV5, std::string* errorText)
{
    glivet::ParsedInfo parsed;
    if (!glivet::ParseDibInfo(info, acceptV5, parsed, errorText))
        return nullptr;
    const QvBitmapInfoHeader& h = parsed.info.header;
    // Sizes use the absolute height, and the DIB is created with it as a positive height.
    const int64_t height = h.biHeight < 0 ? -int64_t(h.biHeight) : h.biHeight;
    const uint64_t rowBytes = DibRowBytes(h.biWidth, h.biBitCount);
    if (rowBytes * uint64_t(height) > kMaxDibBytes) {
        SetError(errorText, "The bitmap is too large.");
        return nullptr;
    }
    if (pixels.size() < rowBytes * uint64_t(height)) {
        SetError(errorText, "The bitmap's pixel data is cut short.");
        return nullptr;
    }
    QvBitmapInfo made = parsed.info;
    made.header.biHeight = static_cast<int32_t>(height);
    // DibCreateFromInfo refuses run-length compression, so such data fails here with the generic
    // message.
    HDIB dib = CQvDIBUtilities::DibCreateFromInfo(made);
    if (!dib) {
        SetError(errorText, "The bitmap could not be made.");
        return nullptr;
    }
    // Stored top-down pictures are turned bottom-up, the order every caller expects.
    for (int64_t row = 0; row < height; ++row) {
        const int64_t target = parsed.topDown ? height - 1 - row : row;
        std::memcpy(dib->bits.data() + uint64_t(target) * rowBytes, pixels.data() + uint64_t(row) * rowBytes,
                    rowBytes);
    }
    return dib;
}

}  // namespace

// ---------------------------------------------------------------- information

bool CQvDIBUtilities::DibIsValid(const QvDib* dib)
{
    return dib && dib->signature == QvDib::kSignature;
}

int CQvDIBUtilities::DibWidth(const QvDib* dib)
{
    return DibIsValid(dib) ? dib->info.header.biWidth : 0;
}

int CQvDIBUtilities::DibHeight(const QvDib* dib)
{
    return DibIsValid(dib) ? dib->info.header.biHeight : 0;
}

int CQvDIBUtilities::DibBitCount(const QvDib* dib)
{
    return DibIsValid(dib) ? dib->info.header.biBitCount : 0;
}

int CQvDIBUtilities::DibRowLength(const QvDib* dib)
{
    return DibIsValid(dib) ? static_cast<int>(DibRowBytes(DibWidth(dib), DibBitCount(dib))) : 0;
}

// The header's count wins over the table's length. When the header gives none, depths up to 8
// imply 2 to the depth and deeper pixels imply no table.
int CQvDIBUtilities::DibNumColors(const QvDib* dib)
{
    if (!DibIsValid(dib))
        return 0;
    const QvBitmapInfoHeader& h = dib->info.header;
    if (h.biClrUsed != 0)
        return static_cast<int>(h.biClrUsed);
    return h.biBitCount <= 8 ? 1 << h.biBitCount : 0;
}

uint32_t CQvDIBUtilities::DibMask(const QvDib* dib, int index)
{
    return DibIsValid(dib) && index >= 0 && index < 3 ? dib->info.masks[size_t(index)] : 0;
}

int CQvDIBUtilities::DibRShift(const QvDib* dib, int index)
{
    return DibIsValid(dib) && index >= 0 && index < 3 ? dib->rightShift[size_t(index)] : 0;
}

int CQvDIBUtilities::DibLShift(const QvDib* dib, int index)
{
    return DibIsValid(dib) && index >= 0 && index < 3 ? dib->leftShift[size_t(index)] : 0;
}

uint32_t CQvDIBUtilities::DibCompression(const QvDib* dib)
{
    return DibIsValid(dib) ? dib->info.header.biCompression : 0;
}

bool CQvDIBUtilities::DibIsAddressable(const QvDib* dib)
{
    const uint32_t c = DibCompression(dib);
    return DibIsValid(dib) && (c == QV_BI_RGB || c == QV_BI_BITFIELDS);
}

uint32_t CQvDIBUtilities::DibInfoHeaderSize(const QvDib* dib)
{
    return DibIsValid(dib) ? dib->info.header.biSize : 0;
}

uint32_t CQvDIBUtilities::DibMaskSize(const QvDib* dib)
{
    // Twelve bytes for the three masks, counted only for bit-field compression.
    return DibIsValid(dib) && DibCompression(dib) == QV_BI_BITFIELDS ? 12 : 0;
}

uint32_t CQvDIBUtilities::DibColorSize(const QvDib* dib)
{
    return DibIsValid(dib) ? static_cast<uint32_t>(DibNumColors(dib)) * 4 : 0;
}

uint32_t CQvDIBUtilities::DibInfoSize(const QvDib* dib)
{
    return DibInfoHeaderSize(dib) + DibMaskSize(dib) + DibColorSize(dib);
}

uint32_t CQvDIBUtilities::DibBitsSize(const QvDib* dib)
{
    if (!DibIsValid(dib))
        return 0;
    // DibCreateFromInfo always sets biSizeImage, so the computed product only serves headers that
    // left it at 0.
    if (dib->info.header.biSizeImage != 0)
        return dib->info.header.biSizeImage;
    return static_cast<uint32_t>(DibRowLength(dib)) * static_cast<uint32_t>(DibHeight(dib));
}

uint32_t CQvDIBUtilities::DibTotalSize(const QvDib* dib)
{
    return DibIsValid(dib) ? DibInfoSize(dib) + DibBitsSize(dib) : 0;
}

const QvBitmapInfoHeader* CQvDIBUtilities::DibInfoHeaderPtr(const QvDib* dib)
{
    return DibIsValid(dib) ? &dib->info.header : nullptr;
}

const uint32_t* CQvDIBUtilities::DibMaskPtr(const QvDib* dib)
{
    return DibIsValid(dib) ? dib->info.masks.data() : nullptr;
}

uint8_t* CQvDIBUtilities::DibBitsPtr(QvDib* dib)
{
    return DibIsValid(dib) ? dib->bits.data() : nullptr;
}

const uint8_t* CQvDIBUtilities::DibBitsPtr(const QvDib* dib)
{
    return DibIsValid(dib) ? dib->bits.data() : nullptr;
}

// --------------------------------------------------------------------- pixels

const uint8_t* CQvDIBUtilities::DibPixelPtr(const QvDib* dib, int x, int y)
{
    // y counts from the top, and rowOffsets turns it into the bottom-up storage. Below 8 bits the
    // pointer is to the byte holding the pixel; for example, x = 13 at 4 bits gives byte 6.
    if (!DibIsAddressable(dib) || x < 0 || y < 0 || x >= DibWidth(dib) || y >= DibHeight(dib))
        return nullptr;
    return dib->bits.data() + dib->rowOffsets[size_t(y)] + (size_t(x) * size_t(DibBitCount(dib))) / 8;
}

uint8_t* CQvDIBUtilities::DibPixelPtr(QvDib* dib, int x, int y)
{
    return const_cast<uint8_t*>(DibPixelPtr(static_cast<const QvDib*>(dib), x, y));
}

uint32_t CQvDIBUtilities::DibGetPixel(const QvDib* dib, int x, int y)
{
    const uint8_t* p = DibPixelPtr(dib, x, y);
    if (!p)
        return 0;
    switch (DibBitCount(dib)) {
    // One-bit pixels start at the high bit, so x = 0 is bit 7. Four-bit pixels put even x in the
    // high nibble. Wider pixels are little-endian.
    case 1: return (*p >> (7 - (x & 7))) & 1;
    case 4: return (*p >> ((x & 1) ? 0 : 4)) & 0x0F;
    case 8: return *p;
    case 16: return uint32_t(p[0]) | (uint32_t(p[1]) << 8);
    case 24: return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
    case 32: return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    }
    return 0;
}

bool CQvDIBUtilities::DibSetPixel(QvDib* dib, int x, int y, uint32_t value)
{
    uint8_t* p = DibPixelPtr(dib, x, y);
    if (!p)
        return false;
    switch (DibBitCount(dib)) {
    case 1: {
        // The other bits of the byte are preserved.
        const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
        *p = static_cast<uint8_t>((*p & ~bit) | ((value & 1) ? bit : 0));
        break;
    }
    case 4:
        if (x & 1)
            *p = static_cast<uint8_t>((*p & 0xF0) | (value & 0x0F));
        else
            *p = static_cast<uint8_t>((*p & 0x0F) | ((value & 0x0F) << 4));
        break;
    case 8: *p = static_cast<uint8_t>(value); break;
    // 32 bits writes byte 3 and 24 bits writes byte 2, then both fall through to the two low bytes
    // that every wide depth shares.
    case 32: p[3] = static_cast<uint8_t>(value >> 24); [[fallthrough]];
    case 24: p[2] = static_cast<uint8_t>(value >> 16); [[fallthrough]];
    case 16:
        p[0] = static_cast<uint8_t>(value);
        p[1] = static_cast<uint8_t>(value >> 8);
        break;
    default: return false;
    }
    return true;
}

bool CQvDIBUtilities::DibGetPixelColor(const QvDib* dib, int x, int y, plat::Color& color)
{
    if (!DibPixelPtr(dib, x, y))
        return false;
    const uint32_t pixel = DibGetPixel(dib, x, y);
    const int bits = DibBitCount(dib);
    // An index outside the table fails instead of reading past it.
    if (bits <= 8) {
        if (pixel >= dib->info.colors.size())
            return false;
        color = ColorOf(dib->info.colors[pixel]);
        return true;
    }
    // Sixteen-bit pixels always go through the masks, as do bit fields. Plain 24 and 32 bits read
    // as 0xRRGGBB, since memory holds blue, green, red.
    if (bits == 16 || DibCompression(dib) == QV_BI_BITFIELDS) {
        color = plat::RGB(ComponentOf(pixel, dib->info.masks[0], dib->leftShift[0], dib->rightShift[0]),
                          ComponentOf(pixel, dib->info.masks[1], dib->leftShift[1], dib->rightShift[1]),
                          ComponentOf(pixel, dib->info.masks[2], dib->leftShift[2], dib->rightShift[2]));
        return true;
    }
    color = plat::RGB(uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel));
    return true;
}

bool CQvDIBUtilities::DibSetPixelColor(QvDib* dib, int x, int y, plat::Color color)
{
    // Palette DIBs are refused, because a colour would first have to be matched to an index.
    if (!DibPixelPtr(dib, x, y) || DibBitCount(dib) <= 8)
        return false;
    if (DibBitCount(dib) == 16 || DibCompression(dib) == QV_BI_BITFIELDS) {
        uint32_t pixel = 0;
        const uint8_t c[3] = {plat::GetRValue(color), plat::GetGValue(color), plat::GetBValue(color)};
        for (size_t i = 0; i < 3; ++i)
            pixel |= PixelPart(c[i], dib->info.masks[i], dib->leftShift[i], dib->rightShift[i]);
        return DibSetPixel(dib, x, y, pixel);
    }
    const uint32_t pixel =
        (uint32_t(plat::GetRValue(color)) << 16) | (uint32_t(plat::GetGValue(color)) << 8) | plat::GetBValue(color);
    return DibSetPixel(dib, x, y, pixel);
}

bool CQvDIBUtilities::DibGetColor(const QvDib* dib, int index, QvRgbQuad& color)
{
    if (!DibIsValid(dib) || index < 0 || size_t(index) >= dib->info.colors.size())
        return false;
    color = dib->info.colors[size_t(index)];
    return true;
}

bool CQvDIBUtilities::DibSetColor(QvDib* dib, int index, const QvRgbQuad& color)
{
    if (!DibIsValid(dib) || index < 0 || size_t(index) >= dib->info.colors.size())
        return false;
    dib->info.colors[size_t(index)] = color;
    return true;
}

// -------------------------------------------------------- creation and copies

bool CQvDIBUtilities::CreateBitmapInfo(int width, int height, int bits, int colors, QvBitmapInfo& info)
{
    if (width <= 0 || height <= 0 || !glivet::IsDibBitCount(bits))
        return false;
    QvBitmapInfo made;
    // Only depths up to 8 have a table. A count of 0 or less means the full 2 to the bits, and a
    // larger count is capped, so 4 bits with 20 colours gives 16.
    if (bits <= 8) {
        const int most = 1 << bits;
        colors = colors <= 0 ? most : std::min(colors, most);
    } else {
        colors = 0;
    }
    made.header.biWidth = width;
    made.header.biHeight = height;
    made.header.biPlanes = 1;
    made.header.biBitCount = static_cast<uint16_t>(bits);
    made.header.biClrUsed = static_cast<uint32_t>(colors);
    made.header.biClrImportant = static_cast<uint32_t>(colors);
    made.colors.assign(size_t(colors), QvRgbQuad{});
    // 16-bit DIBs made here are 5-6-5 bit fields, while 16-bit DIBs read without masks stay 5-5-5
    // in SetupShifts.
    if (bits == 16) {
        made.header.biCompression = QV_BI_BITFIELDS;
        made.masks = {0xF800, 0x07E0, 0x001F};
    }
    info = std::move(made);
    return true;
}

HDIB CQvDIBUtilities::DibCreateFromInfo(const QvBitmapInfo& info)
{
    const QvBitmapInfoHeader& h = info.header;
    // Run-length DIBs have no fixed row layout, so they are refused, along with any other
    // compression that is not plain or bit fields.
    if (h.biCompression == QV_BI_RLE8 || h.biCompression == QV_BI_RLE4)
        return nullptr;
    if (h.biCompression != QV_BI_RGB && h.biCompression != QV_BI_BITFIELDS)
        return nullptr;
    // INT32_MIN is refused because its magnitude does not fit an int32.
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN || !glivet::IsDibBitCount(h.biBitCount))
        return nullptr;
    const int64_t height = h.biHeight < 0 ? -int64_t(h.biHeight) : h.biHeight;
    const uint64_t rowBytes = DibRowBytes(h.biWidth, h.biBitCount);
    if (rowBytes * uint64_t(height) > kMaxDibBytes)
        return nullptr;

    auto dib = std::make_unique<QvDib>();
    dib->info = info;
    QvBitmapInfoHeader& made = dib->info.header;
    // The header is normalised: biSize becomes the info header size, the height becomes positive
    // and biSizeImage becomes the padded size.
    made.biSize = QV_INFO_HEADER_SIZE;
    made.biHeight = static_cast<int32_t>(height);
    made.biSizeImage = static_cast<uint32_t>(rowBytes * uint64_t(height));
    // The table length comes from biClrUsed, or the full 2 to the bits when that is 0, and is
    // capped at 2 to the bits for palette depths. Deeper pixels keep biClrUsed as the length.
    size_t colours = made.biClrUsed;
    if (colours == 0 && made.biBitCount <= 8)
        colours = size_t(1) << made.biBitCount;
    if (made.biBitCount <= 8)
        colours = std::min(colours, size_t(1) << made.biBitCount);
    dib->info.colors.resize(colours);
    dib->bits.assign(static_cast<size_t>(rowBytes * uint64_t(height)), 0);
    dib->rowOffsets.resize(static_cast<size_t>(height));
    // rowOffsets[y] = (height - 1 - y) x rowBytes. With height 4, y = 0 starts at stored row 3.
    for (int64_t y = 0; y < height; ++y)
        dib->rowOffsets[size_t(y)] = static_cast<size_t>(uint64_t(height - 1 - y) * rowBytes);
    // Must run after the header is final, because it reads biCompression and biBitCount.
    SetupShifts(*dib);
    return dib;
}

HDIB CQvDIBUtilities::DibCreate(int width, int height, int bits, int colors)
{
    QvBitmapInfo info;
    if (!CreateBitmapInfo(width, height, bits, colors, info))
        return nullptr;
    return DibCreateFromInfo(info);
}

int CQvDIBUtilities::DibDelete(HDIB& dib)
{
    // Returns 1 and frees the DIB only when the handle holds a valid one; the handle is empty
    // afterwards.
    if (!DibIsValid(dib.get()))
        return 0;
    dib.reset();
    return 1;
}

HDIB CQvDIBUtilities::DibCreatePGI(int width, int height, int bits, plat::Color background, plat::Color foreground)
{
    QvBitmapInfo info;
    // An 8-bit DIB gets a table the panel palette's size, which GetPGIColorTable fills with the
    // panel colours. A 1-bit DIB gets background at index 0 and foreground at index 1.
    if (!CreateBitmapInfo(width, height, bits, bits == 8 ? CQvMetaUtility::kPaletteSize : 0, info))
        return nullptr;
    GetPGIColorTable(info, nullptr, background, foreground);
    return DibCreateFromInfo(info);
}

HDIB CQvDIBUtilities::DibCopy(const QvDib* dib, bool rotate)
{
    if (!DibIsValid(dib))
        return nullptr;
    // Without rotation the result is a member-wise copy of the whole DIB.
    if (!rotate)
        return std::make_unique<QvDib>(*dib);
    QvBitmapInfo info = dib->info;
    std::swap(info.header.biWidth, info.header.biHeight);
    info.header.biSizeImage = 0;
    return DibCreateFromInfo(info);
}

bool CQvDIBUtilities::DibCopyToInfo(const QvDib* dib, QvBitmapInfo& info)
{
    if (!DibIsValid(dib))
        return false;
    info = dib->info;
    return true;
}

HDIB CQvDIBUtilities::DibCopyFromPackedDib(std::span<const uint8_t> packed, std::string* errorText)
{
    glivet::ParsedInfo parsed;
    // This parse only finds where the pixels start; LoadPacked parses again. V5 headers are not
    // accepted from packed blocks.
    if (!glivet::ParseDibInfo(packed, false, parsed, errorText))
        return nullptr;
    return LoadPacked(packed, packed.subspan(parsed.infoBytes), false, errorText);
}

std::vector<uint8_t> CQvDIBUtilities::DibCopyToPackedDib(const QvDib* dib, bool)
{
    std::vector<uint8_t> out;
    if (!DibIsValid(dib))
        return out;
    out.reserve(DibTotalSize(dib));
    // Info block first, pixels after, with no file header.
    glivet::WriteDibInfo(dib->info, out);
    out.insert(out.end(), dib->bits.begin(), dib->bits.end());
    return out;
}

std::vector<uint8_t> CQvDIBUtilities::CopyHandle(std::span<const uint8_t> block)
{
    return std::vector<uint8_t>(block.size(), 0);
}

bool CQvDIBUtilities::DibCopyToDdb(const QvDib* dib, plat::Image& image)
{
    if (!DibIsAddressable(dib))
        return false;
    const int width = DibWidth(dib), height = DibHeight(dib);
    plat::Image made(width, height);
    // Panel pictures take their colours from the panel palette whatever their table holds. A pixel
    // whose colour cannot be read is drawn black.
    const bool panel = UsesPanelIndexes(*dib);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            plat::Color c = 0;
            if (panel)
                c = CQvMetaUtility::getPGIColor(static_cast<int>(DibGetPixel(dib, x, y)));
            else if (!DibGetPixelColor(dib, x, y, c))
                c = 0;
            made.SetPixel(x, y, plat::ArgbFromColor(c));
        }
    image = std::move(made);
    return true;
}

HDIB CQvDIBUtilities::DibFromImage(const plat::Image& image)
{
    // The result is always a 24-bit DIB with no table.
    HDIB dib = DibCreate(image.Width(), image.Height(), 24, 0);
    if (!dib)
        return nullptr;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            DibSetPixelColor(dib.get(), x, y, plat::ColorFromArgb(image.GetPixel(x, y)));
    return dib;
}

HDIB CQvDIBUtilities::DibConvert(const QvDib* dib, int bits, plat::Color background, plat::Color foreground)
{
    if (!DibIsAddressable(dib) || !glivet::IsDibBitCount(bits))
        return nullptr;
    const int width = DibWidth(dib), height = DibHeight(dib), source = DibBitCount(dib);
    HDIB out;
    // Widening an index depth, such as 1 to 4 bits, keeps the indexes and copies the table as far
    // as both tables reach.
    if (bits < 8 && bits > source) {
        out = DibCreate(width, height, bits, DibNumColors(dib));
        if (!out)
            return nullptr;
        std::copy_n(dib->info.colors.begin(), std::min(dib->info.colors.size(), out->info.colors.size()),
                    out->info.colors.begin());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                DibSetPixel(out.get(), x, y, DibGetPixel(dib, x, y));
        return out;
    }
    // Deep targets go through colours. A source pixel whose index lies outside its table is
    // skipped and stays zero.
    if (bits >= 16) {
        out = DibCreate(width, height, bits, 0);
        if (!out)
            return nullptr;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                plat::Color c = 0;
                if (DibGetPixelColor(dib, x, y, c))
                    DibSetPixelColor(out.get(), x, y, c);
            }
        return out;
    }
    // Eight-bit targets become panel pictures, with each colour replaced by a panel palette index.
    if (bits == 8) {
        out = DibCreatePGI(width, height, 8, background, foreground);
        if (!out)
            return nullptr;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                plat::Color c = 0;
                if (DibGetPixelColor(dib, x, y, c))
                    DibSetPixel(out.get(), x, y, uint32_t(CQvMetaUtility::ConvRGB_to_128_Color(c)));
            }
        return out;
    }
    if (bits == 4) {
        // Sources narrower than 8 bits that were not handled above are refused. The 16 VGA entries
        // form the table, and each pixel takes the nearest one.
        if (source < 8)
            return nullptr;
        const QvLogPalette vga = DibPalVga();
        out = DibCreate(width, height, 4, 16);
        if (!out)
            return nullptr;
        for (size_t i = 0; i < vga.entries.size(); ++i)
            out->info.colors[i] = {vga.entries[i].peBlue, vga.entries[i].peGreen, vga.entries[i].peRed, 0};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                plat::Color c = 0;
                if (DibGetPixelColor(dib, x, y, c))
                    DibSetPixel(out.get(), x, y, uint32_t(vga.NearestIndex(c)));
            }
        return out;
    }
    // bits == 1
    if (source == 1) {
        // A 1-bit source keeps its bits; only its two table entries are replaced by the given
        // colours.
        out = DibCopy(dib, false);
        if (out && out->info.colors.size() >= 2) {
            out->info.colors[0] = Quad(background);
            out->info.colors[1] = Quad(foreground);
        }
        return out;
    }
    (void)GetPGI_BG_FG_colors(dib, background, foreground);
    out = DibCreatePGI(width, height, 1, background, foreground);
    if (!out)
        return nullptr;
    const QvLogPalette whiteBlack = DibPalWhiteBlack();
    // The top byte is cleared so only the RGB part takes part in the comparisons.
    const plat::Color bg = background & 0xFFFFFF, fg = foreground & 0xFFFFFF;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            plat::Color c = 0;
            if (!DibGetPixelColor(dib, x, y, c))
                continue;
            const plat::Color panel = CQvMetaUtility::getPGIColor(CQvMetaUtility::getPGIColorIndex(c));
            uint32_t value;
            // A pixel that matches the background, directly or through its nearest panel colour,
            // becomes 0, and one matching the foreground becomes 1. Any other colour takes the
            // nearer of white (0) and black (1).
            if (c == bg || panel == bg)
                value = 0;
            else if (c == fg || panel == fg)
                value = 1;
            else
                value = uint32_t(whiteBlack.NearestIndex(c));
            DibSetPixel(out.get(), x, y, value);
        }
    return out;
}

// ---------------------------------------------------------------------- files

HDIB CQvDIBUtilities::DibLoadFromBytes(std::span<const uint8_t> bytes, std::string* errorText)
{
    if (bytes.size() < glivet::kBmpFileHeaderSize) {
        SetError(errorText, "The bitmap file is cut short.");
        return nullptr;
    }
    // The type is a little-endian 16-bit value at offset 0. The pixel offset at byte 10 must lie
    // between the end of the file header and the end of the file.
    if (glivet::Le16(bytes, 0) != glivet::kBmpFileType) {
        SetError(errorText, "The file is not a bitmap file.");
        return nullptr;
    }
    const uint32_t bitsOffset = glivet::Le32(bytes, 10);
    if (bitsOffset < glivet::kBmpFileHeaderSize || bitsOffset > bytes.size()) {
        SetError(errorText, "The bitmap file header gives a pixel offset outside the file.");
        return nullptr;
    }
    // Everything between the file header and the pixel offset is taken as the info block.
    const auto info = bytes.subspan(glivet::kBmpFileHeaderSize, bitsOffset - glivet::kBmpFileHeaderSize);
    return LoadPacked(info, bytes.subspan(bitsOffset), true, errorText);
}

HDIB CQvDIBUtilities::DibFileLoad(const std::filesystem::path& path, std::string* errorText)
{
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    // A quick refusal that allows room for headers and tables. If the size cannot be read, the
    // check is skipped and the read itself decides.
    if (!error && size > kMaxDibBytes + 0x10000) {
        SetError(errorText, "The bitmap is too large.");
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    if (!plat::ReadWholeFile(path, bytes, errorText))
        return nullptr;
    return DibLoadFromBytes(bytes, errorText);
}

int CQvDIBUtilities::DibFileSave(const QvDib* dib, const std::filesystem::path& path, std::string* errorText)
{
    if (!DibIsValid(dib))
        return 0;
    const std::vector<uint8_t> packed = DibCopyToPackedDib(dib);
    const uint32_t fileSize = static_cast<uint32_t>(packed.size() + glivet::kBmpFileHeaderSize);
    std::vector<uint8_t> file;
    file.reserve(fileSize);
    // The pixel offset is the file size less the pixel bytes, so it falls right after the info
    // block.
    glivet::WriteBmpFileHeader(file, fileSize, fileSize - static_cast<uint32_t>(dib->bits.size()));
    file.insert(file.end(), packed.begin(), packed.end());
    // Returns 1 only when AtomicReplace succeeds.
    return plat::AtomicReplace(path, file, errorText) ? 1 : 0;
}

std::vector<uint8_t> CQvDIBUtilities::ReadDIBFile(plat::ByteStream& file, std::string* errorText)
{
    std::vector<uint8_t> header(glivet::kBmpFileHeaderSize);
    if (!file.Read(header)) {
        SetError(errorText, "The bitmap file is cut short.");
        return {};
    }
    if (glivet::Le16(header, 0) != glivet::kBmpFileType) {
        SetError(errorText, "The file is not a bitmap file.");
        return {};
    }
    // Everything left in the stream after the file header is taken as the packed DIB.
    const uint64_t rest = file.Remaining();
    if (rest > kMaxDibBytes + 0x10000) {
        SetError(errorText, "The bitmap is too large.");
        return {};
    }
    std::vector<uint8_t> packed(static_cast<size_t>(rest));
    if (!file.Read(packed)) {
        SetError(errorText, "The bitmap file could not be read: " + file.LastErrorText());
        return {};
    }
    // The block must hold what its header says before anyone takes it for a DIB.
    if (!LoadPacked(packed, std::span<const uint8_t>(packed).subspan(std::min<size_t>(
                                GetSizeofInfoAndMaskAndColor(packed), packed.size())),
                    false, errorText))
        return {};
    // The DIB that LoadPacked built has been discarded; only its checks matter, and the bytes are
    // returned as they were read.
    return packed;
}

bool CQvDIBUtilities::SaveDIB(std::span<const uint8_t> packed, plat::ByteStream& file)
{
    // Only blocks whose first field equals QV_INFO_HEADER_SIZE are written. The fields read below
    // are width, height, bit count, compression and image size in that layout.
    if (packed.size() < QV_INFO_HEADER_SIZE || glivet::Le32(packed, 0) != QV_INFO_HEADER_SIZE)
        return false;
    const int infoSize = GetSizeofInfoAndMaskAndColor(packed);
    const int32_t width = static_cast<int32_t>(glivet::Le32(packed, 4));
    const int32_t height = static_cast<int32_t>(glivet::Le32(packed, 8));
    const uint16_t bits = glivet::Le16(packed, 14);
    const uint32_t compression = glivet::Le32(packed, 16);
    uint64_t imageSize = glivet::Le32(packed, 20);
    // For uncompressed pixels the stored image size is ignored and recomputed in whole 32-bit
    // words per row; for example, width 10 at 24 bits gives ((240 + 31) >> 5) x 4 = 32 bytes a
    // row. Run-length data keeps its stored size.
    if (compression != QV_BI_RLE8 && compression != QV_BI_RLE4)
        imageSize = uint64_t((uint64_t(bits) * uint64_t(std::max(width, 0)) + 31) >> 5) *
                    uint64_t(height < 0 ? -int64_t(height) : height) * 4;
    if (infoSize == 0 || uint64_t(infoSize) + imageSize > packed.size())
        return false;
    std::vector<uint8_t> block(packed.begin(), packed.begin() + std::ptrdiff_t(uint64_t(infoSize) + imageSize));
    // The copy's image-size field at byte 20 is rewritten little-endian so the header matches the
    // bytes actually written.
    for (int i = 0; i < 4; ++i)
        block[size_t(20 + i)] = static_cast<uint8_t>(imageSize >> (8 * i));
    std::vector<uint8_t> header;
    // The masks of a bit-field DIB lie before the pixels as well.
    const uint32_t bitsOffset = static_cast<uint32_t>(infoSize + glivet::kBmpFileHeaderSize);
    glivet::WriteBmpFileHeader(header, static_cast<uint32_t>(block.size() + glivet::kBmpFileHeaderSize), bitsOffset);
    return file.Write(header) && file.Write(block);
}

// ------------------------------------------------------------------- palettes

QvLogPalette CQvDIBUtilities::DibPalDibTable(const QvDib* dib)
{
    QvLogPalette palette;
    if (!DibIsValid(dib))
        return palette;
    for (const QvRgbQuad& q : dib->info.colors)
        palette.Add(q.rgbRed, q.rgbGreen, q.rgbBlue);
    return palette;
}

// Adds 31 greys from 0 to 255 in alternating steps of 9 and 8, then a 6 x 6 x 6 cube at multiples
// of 51, for 247 additions in all.
QvLogPalette CQvDIBUtilities::DibPalAllPurpose()
{
    QvLogPalette palette;
    int grey = 0;
    for (int i = 0; i < 31; ++i) {
        palette.Add(uint8_t(grey), uint8_t(grey), uint8_t(grey));
        grey += (i % 2 == 0) ? 9 : 8;
    }
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                palette.Add(uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51));
    return palette;
}

QvLogPalette CQvDIBUtilities::DibPalWhiteBlack()
{
    QvLogPalette palette;
    palette.Add(255, 255, 255);
    palette.Add(0, 0, 0);
    return palette;
}

// Evenly spaced greys from black to white: a count of 4 gives 0, 85, 170 and 255. Counts outside 2
// to 256 give an empty palette.
QvLogPalette CQvDIBUtilities::DibPalUniformGrays(int count)
{
    QvLogPalette palette;
    if (count < 2 || count > 256)
        return palette;
    for (int i = 0; i < count; ++i) {
        const auto v = static_cast<uint8_t>(i * 255 / (count - 1));
        palette.Add(v, v, v);
    }
    return palette;
}

QvLogPalette CQvDIBUtilities::DibPalUniformColors(int red, int green, int blue)
{
    QvLogPalette palette;
    // Each axis needs at least 2 levels and the product must fit in 256 entries; blue varies
    // fastest.
    if (red < 2 || green < 2 || blue < 2 || red * green * blue > 256)
        return palette;
    for (int r = 0; r < red; ++r)
        for (int g = 0; g < green; ++g)
            for (int b = 0; b < blue; ++b)
                palette.Add(uint8_t(r * 255 / (red - 1)), uint8_t(g * 255 / (green - 1)),
                            uint8_t(b * 255 / (blue - 1)));
    return palette;
}

QvLogPalette CQvDIBUtilities::DibPalVga()
{
    static constexpr uint8_t kVga[16][3] = {
        {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
        {0, 128, 128}, {128, 128, 128}, {192, 192, 192}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
        {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    QvLogPalette palette;
    for (const auto& c : kVga)
        palette.Add(c[0], c[1], c[2]);
    return palette;
}

bool CQvDIBUtilities::AccumColorCounts(const QvDib* dib, std::vector<uint32_t>& counts, int bits)
{
    // Only addressable DIBs of 16 bits or more qualify. Each channel keeps its top bits, packed
    // with blue high and red low. At 5 bits the histogram has 32768 cells, and (200, 100, 50)
    // falls in cell (6 << 10) | (12 << 5) | 25 = 6553.
    if (!DibIsAddressable(dib) || DibBitCount(dib) < 16 || bits < 1 || bits > 8)
        return false;
    counts.assign(size_t(1) << (3 * bits), 0);
    const int drop = 8 - bits;
    for (int y = 0; y < DibHeight(dib); ++y)
        for (int x = 0; x < DibWidth(dib); ++x) {
            plat::Color c = 0;
            if (!DibGetPixelColor(dib, x, y, c))
                continue;
            const size_t index = (size_t(plat::GetBValue(c) >> drop) << (2 * bits)) |
                                 (size_t(plat::GetGValue(c) >> drop) << bits) | size_t(plat::GetRValue(c) >> drop);
            ++counts[index];
        }
    return true;
}

QvLogPalette CQvDIBUtilities::DibPalPopularity(const QvDib* dib, int bits)
{
    QvLogPalette palette;
    std::vector<uint32_t> counts;
    if (bits < 3 || bits > 8 || !AccumColorCounts(dib, counts, bits))
        return palette;
    std::vector<uint32_t> order;
    for (uint32_t i = 0; i < counts.size(); ++i)
        if (counts[i])
            order.push_back(i);
    // Most popular first. The sort is stable, so equal counts keep ascending cell order.
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return counts[a] > counts[b]; });
    const uint32_t mask = (1u << bits) - 1;
    const int up = 8 - bits;
    // At most 236 entries. Each cell goes back to 8-bit levels with zero low bits, so cell 6553 at
    // 5 bits gives (200, 96, 48).
    for (size_t i = 0; i < order.size() && i < 236; ++i) {
        const uint32_t index = order[i];
        palette.Add(uint8_t((index & mask) << up), uint8_t(((index >> bits) & mask) << up),
                    uint8_t(((index >> (2 * bits)) & mask) << up));
    }
    return palette;
}

namespace {

// A block of histogram cells with inclusive bounds on both ends, plus the number of pixels inside
// it.
struct ColourBox {
    std::array<int, 3> low{};   // red, green, blue levels
    std::array<int, 3> high{};
    uint64_t count = 0;
};

// Median cut over the AccumColorCounts histogram. It keeps a reference to the counts, which must
// outlive it.
class MedianCut {
public:
    MedianCut(const std::vector<uint32_t>& counts, int bits) : m_counts(counts), m_bits(bits) {}

    void Cut(ColourBox box, int level)
    {
        // Each box is first shrunk to its occupied cells, and empty boxes are dropped. Recursion
        // stops at depth 8 or at a single cell, so at most 256 boxes are collected.
        Shrink(box);
        if (box.count == 0)
            return;
        const bool oneCell = box.low == box.high;
        if (level == 8 || oneCell) {
            m_boxes.push_back(box);
            return;
        }
        // The longest side is cut. On a tie the earlier axis wins, red before green before blue.
        int axis = 0;
        for (int a = 1; a < 3; ++a)
            if (box.high[size_t(a)] - box.low[size_t(a)] > box.high[size_t(axis)] - box.low[size_t(axis)])
                axis = a;
        // The median cell along the longest side; the lower half keeps it.
        uint64_t seen = 0;
        int split = box.low[size_t(axis)];
        // The loop stops before the high edge, so the upper half always keeps at least one level.
        for (int v = box.low[size_t(axis)]; v < box.high[size_t(axis)]; ++v) {
            ColourBox slice = box;
            slice.low[size_t(axis)] = slice.high[size_t(axis)] = v;
            seen += Count(slice);
            split = v;
            if (seen * 2 >= box.count)
                break;
        }
        ColourBox lower = box, upper = box;
        lower.high[size_t(axis)] = split;
        upper.low[size_t(axis)] = split + 1;
        Cut(lower, level + 1);
        Cut(upper, level + 1);
    }

    // Each box becomes its count-weighted mean colour, scaled up to 8-bit levels. Entries are
    // sorted by ascending count, so the most popular colours come last.
    QvLogPalette Palette() const
    {
        std::vector<std::pair<uint64_t, QvPaletteEntry>> entries;
        const int up = 8 - m_bits;
        for (const ColourBox& box : m_boxes) {
            uint64_t sum[3] = {0, 0, 0};
            ForEach(box, [&](int r, int g, int b, uint32_t n) {
                sum[0] += uint64_t(r << up) * n;
                sum[1] += uint64_t(g << up) * n;
                sum[2] += uint64_t(b << up) * n;
            });
            entries.push_back({box.count, {uint8_t(sum[0] / box.count), uint8_t(sum[1] / box.count),
                                           uint8_t(sum[2] / box.count), 0}});
        }
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        QvLogPalette palette;
        for (const auto& e : entries)
            palette.entries.push_back(e.second);
        return palette;
    }

private:
    template <typename F>
    void ForEach(const ColourBox& box, F&& f) const
    {
        // Walks the cells with red varying fastest, using the index layout that AccumColorCounts
        // writes, and calls f only for cells that hold pixels.
        for (int b = box.low[2]; b <= box.high[2]; ++b)
            for (int g = box.low[1]; g <= box.high[1]; ++g)
                for (int r = box.low[0]; r <= box.high[0]; ++r) {
                    const uint32_t n = m_counts[(size_t(b) << (2 * m_bits)) | (size_t(g) << m_bits) | size_t(r)];
                    if (n)
                        f(r, g, b, n);
                }
    }
    uint64_t Count(const ColourBox& box) const
    {
        uint64_t total = 0;
        ForEach(box, [&](int, int, int, uint32_t n) { total += n; });
        return total;
    }
    void Shrink(ColourBox& box) const
    {
        // Starting the bounds at 255 and -1 lets the first occupied cell set both of them. A box
        // with no pixels becomes the empty default box.
        ColourBox used;
        used.low = {255, 255, 255};
        used.high = {-1, -1, -1};
        ForEach(box, [&](int r, int g, int b, uint32_t n) {
            const int v[3] = {r, g, b};
            for (size_t a = 0; a < 3; ++a) {
                used.low[a] = std::min(used.low[a], v[a]);
                used.high[a] = std::max(used.high[a], v[a]);
            }
            used.count += n;
        });
        box = used.count ? used : ColourBox{};
    }

    const std::vector<uint32_t>& m_counts;
    int m_bits;
    std::vector<ColourBox> m_boxes;
};

}  // namespace

QvLogPalette CQvDIBUtilities::DibPalMedianCut(const QvDib* dib, int bits)
{
    std::vector<uint32_t> counts;
    if (bits < 3 || bits > 8 || !AccumColorCounts(dib, counts, bits))
        return {};
    MedianCut cut(counts, bits);
    ColourBox all;
    // The first box covers every level of all three channels.
    all.high = {(1 << bits) - 1, (1 << bits) - 1, (1 << bits) - 1};
    cut.Cut(all, 0);
    return cut.Palette();
}

bool CQvDIBUtilities::CreateDIBPalette(std::span<const uint8_t> packed, QvLogPalette& palette)
{
    glivet::ParsedInfo parsed;
    // Fails when the header does not parse or the block has no colour table.
    if (!glivet::ParseDibInfo(packed, false, parsed, nullptr) || parsed.info.colors.empty())
        return false;
    palette = QvLogPalette{};
    for (const QvRgbQuad& q : parsed.info.colors)
        palette.Add(q.rgbRed, q.rgbGreen, q.rgbBlue);
    return true;
}

// ----------------------------------------------------------- panel operations

void CQvDIBUtilities::GetPGIColorTable(QvBitmapInfo& info, const QvDib* source, plat::Color background,
                                       plat::Color foreground)
{
    // A table exactly the panel palette's size is filled with the panel colours. A 2-entry table
    // with no source gets background and foreground. Otherwise a valid source's table is copied as
    // far as both tables reach; with no valid source the table is left unchanged.
    if (info.colors.size() == CQvMetaUtility::kPaletteSize) {
        for (int i = 0; i < CQvMetaUtility::kPaletteSize; ++i)
            info.colors[size_t(i)] = Quad(CQvMetaUtility::m_crColours[i].crColour);
        return;
    }
    if (info.colors.size() == 2 && !source) {
        info.colors[0] = Quad(background);
        info.colors[1] = Quad(foreground);
        return;
    }
    if (DibIsValid(source))
        for (size_t i = 0; i < info.colors.size() && i < source->info.colors.size(); ++i)
            info.colors[i] = source->info.colors[i];
}

bool CQvDIBUtilities::GetPGI_BG_FG_colors(const QvDib* dib, plat::Color& background, plat::Color& foreground)
{
    // Succeeds only when the picture holds one or two colours. A third colour or an unreadable
    // pixel returns false before the outputs change. The scan goes column by column, so the
    // background is the top-left pixel's colour.
    if (!DibIsAddressable(dib))
        return false;
    bool haveBackground = false, haveForeground = false;
    plat::Color bg = 0, fg = 0;
    for (int x = 0; x < DibWidth(dib); ++x)
        for (int y = 0; y < DibHeight(dib); ++y) {
            plat::Color c = 0;
            if (!DibGetPixelColor(dib, x, y, c))
                return false;
            if (!haveBackground) {
                bg = c;
                haveBackground = true;
            } else if (c != bg) {
                if (!haveForeground) {
                    fg = c;
                    haveForeground = true;
                } else if (c != fg) {
                    return false;
                }
            }
        }
    if (!haveBackground)
        return false;
    // Both colours are snapped to the nearest panel palette entry. With only one colour, the
    // foreground is left untouched.
    background = CQvMetaUtility::getPGIColor(CQvMetaUtility::getPGIColorIndex(bg));
    if (haveForeground)
        foreground = CQvMetaUtility::getPGIColor(CQvMetaUtility::getPGIColorIndex(fg));
    return true;
}

// ------------------------------------------------------------------- painting

int CQvDIBUtilities::PaintDIB(plat::Canvas& canvas, const plat::Rect& destination, const QvDib* dib,
                              const plat::Rect&, plat::Color transparentColor, bool transparent)
{
    if (!DibIsAddressable(dib))
        return 0;
    // The painting information: the DIB's own size, bits and colour count,
    // with the table the panel rules give it.
    QvBitmapInfo info;
    // The table built here has the DIB's header colour count; GetPGIColorTable then fills it from
    // the panel palette or the DIB's own table.
    if (!CreateBitmapInfo(DibWidth(dib), DibHeight(dib), DibBitCount(dib), DibNumColors(dib), info))
        return 0;
    GetPGIColorTable(info, dib, 0, 0);
    const bool panel = UsesPanelIndexes(*dib);
    const int width = DibWidth(dib), height = DibHeight(dib);
    const bool twoColours = info.colors.size() == 2;
    const plat::Color key = transparentColor & 0xFFFFFF;
    plat::Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            plat::Color c = 0;
            bool clear = false;
            // Panel pictures take palette pixels from the panel palette, others from the table. An
            // index past the table stays black.
            if (DibBitCount(dib) <= 8) {
                const uint32_t index = DibGetPixel(dib, x, y);
                if (panel)
                    c = CQvMetaUtility::getPGIColor(int(index));
                else if (index < info.colors.size())
                    c = ColorOf(info.colors[index]);
                if (transparent) {
                    // With two colours the key is compared with the table colour. Otherwise it is
                    // compared with the panel palette colour of the index, even for non-panel
                    // DIBs.
                    const plat::Color compared = twoColours ? c : CQvMetaUtility::getPGIColor(int(index));
                    clear = compared == key;
                }
            } else {
                (void)DibGetPixelColor(dib, x, y, c);
                clear = transparent && c == key;
            }
            // Transparent pixels get alpha 0 and all others full alpha.
            image.SetPixel(x, y, plat::ArgbFromColor(c, clear ? 0 : 255));
        }
    // The destination runs up from its bottom edge, as on a surface whose
    // y axis points up; the whole DIB is the source.
    const int x = destination.left, y = destination.bottom;
    // For example, left 0, right 99, bottom 10 and top 60 give width 100 and height 49, drawn into
    // (0, 10, 100, 59). The whole image is scaled into that rectangle with smooth filtering.
    const int w = destination.right - destination.left + 1;
    const int h = destination.top - destination.bottom - 1;
    plat::ImageDrawOptions options;
    options.filter = plat::ImageFilter::Smooth;
    canvas.DrawImage(image, plat::Rect(x, y, x + w, y + h), plat::Rect(0, 0, width, height), options);
    return 1;
}

int CQvDIBUtilities::PaintDIBforBmpFileCreation(plat::Canvas& canvas, const plat::Rect& destination,
                                                const QvDib* dib, const plat::Rect& source)
{
    // Raising the bottom by 2 keeps the far edge at top - 1 and shortens the drawn height by 2.
    // Transparency is off.
    const plat::Rect built(destination.left, destination.bottom + 2, destination.right, destination.top);
    return PaintDIB(canvas, built, dib, source, 0, false);
}

// -------------------------------------------------------- packed-DIB operations

int CQvDIBUtilities::DIBWidth(std::span<const uint8_t> packed)
{
    if (packed.size() < 12)
        return 0;
    // Core headers hold 16-bit width and height at bytes 4 and 6; other headers hold signed 32-bit
    // values at 4 and 8, so a top-down DIB gives a negative height.
    return glivet::Le32(packed, 0) == QV_CORE_HEADER_SIZE ? glivet::Le16(packed, 4)
                                                          : static_cast<int32_t>(glivet::Le32(packed, 4));
}

int CQvDIBUtilities::DIBHeight(std::span<const uint8_t> packed)
{
    if (packed.size() < 12)
        return 0;
    return glivet::Le32(packed, 0) == QV_CORE_HEADER_SIZE ? glivet::Le16(packed, 6)
                                                          : static_cast<int32_t>(glivet::Le32(packed, 8));
}

int CQvDIBUtilities::DIBNumColors(std::span<const uint8_t> packed)
{
    if (packed.size() < 12)
        return 0;
    // For non-core headers, a nonzero biClrUsed at byte 32 wins, capped at 65536. Otherwise depths
    // up to 8 imply 2 to the bits.
    const bool core = glivet::Le32(packed, 0) == QV_CORE_HEADER_SIZE;
    if (!core) {
        if (packed.size() < 36)
            return 0;
        const uint32_t used = glivet::Le32(packed, 32);
        if (used)
            return static_cast<int>(std::min<uint32_t>(used, 1u << 16));
    }
    const int bits = core ? glivet::Le16(packed, 10) : glivet::Le16(packed, 14);
    return bits <= 8 ? 1 << bits : 0;
}

int CQvDIBUtilities::PaletteSize(std::span<const uint8_t> packed)
{
    if (packed.size() < 4)
        return 0;
    // Core tables use 3 bytes an entry, the others 4.
    return DIBNumColors(packed) * (glivet::Le32(packed, 0) == QV_CORE_HEADER_SIZE ? 3 : 4);
}

int CQvDIBUtilities::FindDIBBits(std::span<const uint8_t> packed)
{
    if (packed.size() < 4)
        return 0;
    // The pixel offset is the header's own size plus its table.
    return static_cast<int>(glivet::Le32(packed, 0)) + PaletteSize(packed);
}

int CQvDIBUtilities::GetSizeofInfoAndMaskAndColor(std::span<const uint8_t> packed)
{
    // Sums the header, masks and table. An info header adds 12 mask bytes for bit fields. Core and
    // V4 headers count their own size, the V4 one already holding its masks, and any other header
    // size yields 0. An 8-bit info header with biClrUsed 0 gives 40 + 1024 = 1064.
    if (packed.size() < 16)
        return 0;
    const uint32_t headerSize = glivet::Le32(packed, 0);
    int size = 0;
    if (headerSize == QV_INFO_HEADER_SIZE) {
        if (packed.size() < QV_INFO_HEADER_SIZE)
            return 0;
        size = 40 + (glivet::Le32(packed, 16) == QV_BI_BITFIELDS ? 12 : 0);
    } else if (headerSize == QV_CORE_HEADER_SIZE || headerSize == QV_V4_HEADER_SIZE) {
        if (packed.size() < headerSize)
            return 0;
        size = static_cast<int>(headerSize);
    } else {
        return 0;
    }
    if (headerSize == QV_CORE_HEADER_SIZE) {
        const int bits = glivet::Le16(packed, 10);
        return size + (bits <= 8 ? 3 * (1 << bits) : 0);
    }
    const int bits = glivet::Le16(packed, 14);
    const uint32_t used = glivet::Le32(packed, 32);
    if (used)
        return size + static_cast<int>(4 * std::min<uint32_t>(used, 1u << 16));
    return size + (bits <= 8 ? 4 * (1 << bits) : 0);
}
