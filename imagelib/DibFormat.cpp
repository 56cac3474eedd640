/*
 * Converts between the stored information block of a DIB and the in-memory QvBitmapInfo.
 * ParseDibInfo checks the header size and reads either the short core layout or the longer ones,
 * then the optional colour masks and the colour table. It normalises everything into the 40-byte
 * form and reports how many bytes it used, so the caller can find the pixel bits. WriteDibInfo
 * writes that 40-byte form back, and WriteBmpFileHeader writes the 14-byte prefix a .bmp file puts
 * in front of it.
 */
#include "imagelib/DibFormat.h"

namespace glivet {

bool ParseDibInfo(std::span<const uint8_t> block, bool acceptV5, ParsedInfo& parsed, std::string* errorText)
{
    // Reset first, so a failed parse never leaves fields from an earlier call.
    parsed = ParsedInfo{};
    if (block.size() < 4) {
        SetError(errorText, "The bitmap header is cut short.");
        return false;
    }
    const uint32_t headerSize = Le32(block, 0);
    const bool known = headerSize == QV_CORE_HEADER_SIZE || headerSize == QV_INFO_HEADER_SIZE ||
                       headerSize == QV_V4_HEADER_SIZE || (acceptV5 && headerSize == QV_V5_HEADER_SIZE);
    if (!known) {
        SetError(errorText, "The bitmap header has an unknown size (" + std::to_string(headerSize) + " bytes).");
        return false;
    }
    // Every fixed-offset read below lies inside headerSize bytes, so this one check covers all of
    // them.
    if (block.size() < headerSize) {
        SetError(errorText, "The bitmap header is cut short.");
        return false;
    }
    QvBitmapInfoHeader& h = parsed.info.header;
    // The result always carries the 40-byte size whatever was read. The stored size goes to
    // parsed.headerSize.
    h.biSize = QV_INFO_HEADER_SIZE;
    size_t at = headerSize;
    // Colour table entries take 4 bytes, or 3 after the core header. Only the first three bytes
    // are copied, and the fourth field is set to zero.
    size_t entrySize = 4;
    if (headerSize == QV_CORE_HEADER_SIZE) {
        // The core header holds width and height as unsigned 16-bit values. They can't be negative
        // here, so a core picture is never top-down.
        h.biWidth = Le16(block, 4);
        h.biHeight = Le16(block, 6);
        h.biPlanes = Le16(block, 8);
        h.biBitCount = Le16(block, 10);
        entrySize = 3;
    } else {
        h.biWidth = static_cast<int32_t>(Le32(block, 4));
        h.biHeight = static_cast<int32_t>(Le32(block, 8));
        h.biPlanes = Le16(block, 12);
        h.biBitCount = Le16(block, 14);
        h.biCompression = Le32(block, 16);
        h.biSizeImage = Le32(block, 20);
        h.biXPelsPerMeter = static_cast<int32_t>(Le32(block, 24));
        h.biYPelsPerMeter = static_cast<int32_t>(Le32(block, 28));
        h.biClrUsed = Le32(block, 32);
        h.biClrImportant = Le32(block, 36);
    }
    // Width must be positive, while a negative height marks top-down rows. INT32_MIN is refused
    // because its magnitude doesn't fit in int32.
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) {
        SetError(errorText, "The bitmap header gives no valid size.");
        return false;
    }
    if (!IsDibBitCount(h.biBitCount)) {
        SetError(errorText, "The bitmap has an unsupported colour depth (" + std::to_string(h.biBitCount) +
                                " bits per pixel).");
        return false;
    }
    const bool bitFields = h.biCompression == QV_BI_BITFIELDS;
    // Only uncompressed pixels pass, plus bit-field masks at 16 or 32 bits.
    if (h.biCompression != QV_BI_RGB && !(bitFields && (h.biBitCount == 16 || h.biBitCount == 32))) {
        SetError(errorText, "The bitmap uses a compression that is not supported.");
        return false;
    }
    if (bitFields) {
        // With the 40-byte header the three masks follow the header and count toward infoBytes.
        // The longer headers hold them inside at offset 40, so at stays at headerSize.
        if (headerSize == QV_INFO_HEADER_SIZE) {
            if (block.size() < at + 12) {
                SetError(errorText, "The bitmap colour masks are cut short.");
                return false;
            }
            for (size_t i = 0; i < 3; ++i)
                parsed.info.masks[i] = Le32(block, at + 4 * i);
            at += 12;
        } else {
            for (size_t i = 0; i < 3; ++i)
                parsed.info.masks[i] = Le32(block, 40 + 4 * i);
        }
    }
    // Kept 64-bit so a huge biClrUsed can't wrap in the table-size arithmetic below.
    uint64_t colours = 0;
    // For example, an 8-bit 40-byte header with biClrUsed 0 gets 256 entries. A 24-bit one with
    // biClrUsed 0 gets none, while a 24-bit one with biClrUsed 16 still reads a 16-entry table.
    if (headerSize == QV_CORE_HEADER_SIZE)
        colours = h.biBitCount <= 8 ? (1u << h.biBitCount) : 0;
    else if (h.biClrUsed != 0)
        colours = h.biClrUsed;
    else if (h.biBitCount <= 8)
        colours = 1u << h.biBitCount;
    if (h.biBitCount <= 8 && colours > (1u << h.biBitCount)) {
        SetError(errorText, "The bitmap header gives more colours than its depth can use.");
        return false;
    }
    // Dividing instead of multiplying keeps the check from overflowing. For example, 1030 bytes
    // left with 4-byte entries hold 257 entries.
    if (block.size() < at || (block.size() - at) / entrySize < colours) {
        SetError(errorText, "The bitmap colour table is cut short.");
        return false;
    }
    parsed.info.colors.resize(static_cast<size_t>(colours));
    for (size_t i = 0; i < colours; ++i) {
        const size_t p = at + i * entrySize;
        parsed.info.colors[i] = {block[p], block[p + 1], block[p + 2], 0};
    }
    at += static_cast<size_t>(colours) * entrySize;
    // At 8 bits or fewer, biClrUsed now gives the real table length even when the file stored 0.
    // Above 8 bits it keeps the stored count.
    h.biClrUsed = static_cast<uint32_t>(h.biBitCount <= 8 ? colours : h.biClrUsed);
    parsed.headerSize = headerSize;
    // infoBytes is where the pixel bits start in a packed DIB. For example, an 8-bit picture with
    // a 40-byte header and a full table gives 40 + 256 × 4 = 1064.
    parsed.infoBytes = at;
    // The header keeps the negative height; topDown only records it.
    parsed.topDown = h.biHeight < 0;
    return true;
}

void WriteDibInfo(const QvBitmapInfo& info, std::vector<uint8_t>& out)
{
    const QvBitmapInfoHeader& h = info.header;
    // Always the 40-byte size, so a parsed core picture comes out with 4-byte table entries.
    PutLe32(out, QV_INFO_HEADER_SIZE);
    PutLe32(out, static_cast<uint32_t>(h.biWidth));
    PutLe32(out, static_cast<uint32_t>(h.biHeight));
    PutLe16(out, h.biPlanes);
    PutLe16(out, h.biBitCount);
    PutLe32(out, h.biCompression);
    PutLe32(out, h.biSizeImage);
    PutLe32(out, static_cast<uint32_t>(h.biXPelsPerMeter));
    PutLe32(out, static_cast<uint32_t>(h.biYPelsPerMeter));
    PutLe32(out, h.biClrUsed);
    PutLe32(out, h.biClrImportant);
    // Masks are written only for bit-field compression, matching where ParseDibInfo looks for them
    // after a 40-byte header.
    if (h.biCompression == QV_BI_BITFIELDS)
        for (uint32_t mask : info.masks)
            PutLe32(out, mask);
    for (const QvRgbQuad& c : info.colors) {
        out.push_back(c.rgbBlue);
        out.push_back(c.rgbGreen);
        out.push_back(c.rgbRed);
        out.push_back(c.rgbReserved);
    }
}

void WriteBmpFileHeader(std::vector<uint8_t>& out, uint32_t fileSize, uint32_t bitsOffset)
{
    PutLe16(out, kBmpFileType);
    PutLe32(out, fileSize);
    // The two 16-bit reserved fields are zero. fileSize and bitsOffset are written as given
    // without any check.
    PutLe16(out, 0);
    PutLe16(out, 0);
    PutLe32(out, bitsOffset);
}

}  // namespace glivet
