/*
 * Builds, stores and restores the picture of the bitmap object kinds. A loaded DIB passes
 * CheckLoadedImage (the size check, plus conversion to 8-bit panel indexes). CompressImage then
 * puts its rows top first, compresses them into the source and display blocks, and refuses blocks
 * above the kind's limit. DibFromCompressed goes the other way when a record is read. WriteRecord
 * and ReadBody keep the same field order, and ReadRecord wraps ReadBody so each failure shows one
 * set of messages. The DIB in m_hSourceDib is what PaintImage and WriteSourceBitmap draw from.
 */
#include "screens/model/CommonBmpImg.h"

#include <algorithm>
#include <cstdlib>

#include "app/TarvoApp.h"
#include "app/project/ImageDataDecoder.h"
#include "databases/MsgObjDBList.h"
#include "imagelib/MetaFile.h"
#include "imagelib/QvBmpUtilities.h"
#include "imagelib/QvDIBUtilities.h"
#include "imagelib/QvMetaUtility.h"
#include "platform/base/File.h"
#include "platform/base/UserDialogs.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"
#include "screens/model/ScreenInfoEntry.h"
#include "tags/LsbMsb.h"

namespace {

constexpr char kBmpRecordTooLarge[] =
    "Error J11_4:  Compressed BMP size exceeds the maximum usable BMP size.  \nSelect a different BMP file.";
constexpr char kBmpRecordUnreadable[] = "Unable to read  bitmap image.";
constexpr char kBmpRecordNotAllowed[] = "Error BMP_13: Selected file is not a valid allowed file.";
constexpr char kBmpRecordInvalidArguments[] = "Invalid arguments!";

// The panel screen is at most 640 x 480 pixels; no picture larger is usable.
constexpr int kBmpRecordMaxWidth = 640;
constexpr int kBmpRecordMaxHeight = 480;

// Per-kind ceiling on one compressed image block, checked by CompressImage. Unlisted kinds get 0,
// which the constructor reports and which makes every picture too large.
uint32_t BmpRecordSizeLimit(uint32_t kind)
{
    switch (kind) {
    case 9: return 511942;
    case 31: return 511275;
    case 40: return 511264;
    case 42: return 511261;
    default: return 0;
    }
}

bool BmpRecordWrite16(plat::ByteStream& file, uint32_t value)
{
    // Only the low 16 bits are kept, e.g. 0x12345 is passed on as 0x2345.
    return CLsbMsb::WriteValue(file, static_cast<int32_t>(value & 0xFFFF));
}

bool BmpRecordRead16(plat::ByteStream& file, uint32_t& value)
{
    uint16_t word = 0;
    const bool ok = CLsbMsb::ReadValue(file, word);
    // The value is assigned even when the read fails; callers go by the returned flag.
    value = word;
    return ok;
}

bool BmpRecordReadFlag(plat::ByteStream& file, uint8_t& flag)
{
    uint8_t byte = 0;
    if (!file.ReadByte(byte))
        return false;
    // Any nonzero byte is stored as 1, so the flags stay 0 or 1 whatever the file holds.
    flag = byte != 0 ? 1 : 0;
    return true;
}

/// An 8-bit DIB whose pixel values already are panel palette indexes: a
/// colour table all black (as rebuilt from a record) or the panel colours.
bool BmpRecordHoldsPanelIndexes(const QvDib* dib)
{
    if (CQvDIBUtilities::DibBitCount(dib) != 8)
        return false;
    const auto& colours = dib->info.colors;
    const bool allBlack = std::all_of(colours.begin(), colours.end(), [](const QvRgbQuad& q) {
        return q.rgbRed == 0 && q.rgbGreen == 0 && q.rgbBlue == 0;
    });
    if (allBlack)
        return true;
    // Only the first 128 entries are compared. A shorter table that matches so far still fails at
    // the end; for example, 16 matching entries give false.
    for (size_t i = 0; i < colours.size() && i < 128; ++i) {
        const plat::Color c = CQvMetaUtility::getPGIColor(static_cast<int>(i));
        const QvRgbQuad& q = colours[i];
        if (q.rgbRed != plat::GetRValue(c) || q.rgbGreen != plat::GetGValue(c) || q.rgbBlue != plat::GetBValue(c))
            return false;
    }
    return colours.size() >= 128;
}

}  // namespace

// ---- bitmap utilities -------------------------------------------------------------------

uint32_t CBmpUtilities::GetRowBytes(uint32_t width, uint32_t bitsPerPixel)
{
    // Bits are rounded up to whole 32-bit words; e.g. width 10 at 8 bits gives (80 + 31) / 32 = 3
    // words, which is 12 bytes.
    return ((bitsPerPixel * width + 31) / 32) * 4;
}

void CBmpUtilities::FlipRows(std::vector<uint8_t>& pixels, uint32_t width, uint32_t height)
{
    const size_t row = GetRowBytes(width, 8);
    // A buffer too short for height rows is left as it is instead of being read past its end.
    if (row == 0 || pixels.size() < row * height)
        return;
    std::vector<uint8_t> work(row);
    // Swaps rows from both ends toward the middle. With height 3, rows 0 and 2 swap and row 1
    // stays; height 0 sets bottom to 0, so the loop does not run.
    for (uint32_t top = 0, bottom = height == 0 ? 0 : height - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = pixels.data() + top * row;
        uint8_t* b = pixels.data() + bottom * row;
        std::copy_n(a, row, work.data());
        std::copy_n(b, row, a);
        std::copy_n(work.data(), row, b);
    }
}

// ---- the record -------------------------------------------------------------------------

CCommonBmpImg::CCommonBmpImg(uint32_t kind) : m_nSizeLimit(BmpRecordSizeLimit(kind)), m_nKind(kind)
{
    // The object is still built, but with limit 0 CompressImage refuses every picture.
    if (m_nSizeLimit == 0)
        theApp().AppMessageBox(kBmpRecordInvalidArguments, plat::MB_ICONSTOP);
}

void CCommonBmpImg::CopyTo(CCommonBmpImg& d) const
{
    d.m_nSizeLimit = m_nSizeLimit;
    d.m_nKind = m_nKind;
    d.m_bMaintainAspectRatio = m_bMaintainAspectRatio;
    d.m_bAllowStretching = m_bAllowStretching;
    // A source without a DIB leaves the destination with none, replacing any it had.
    d.ReplaceDib(m_hSourceDib ? CQvDIBUtilities::DibCopy(m_hSourceDib.get(), false) : nullptr);
    d.m_sourceImage = m_sourceImage;
    d.m_displayImage = m_displayImage;
    d.m_nSourceImageSize = m_nSourceImageSize;
    d.m_nDisplayImageSize = m_nDisplayImageSize;
    d.m_nDisplayHeight = m_nDisplayHeight;
    d.m_nDisplayWidth = m_nDisplayWidth;
    d.m_nSourceHeight = m_nSourceHeight;
    d.m_nSourceWidth = m_nSourceWidth;
    d.m_rcPainted = m_rcPainted;
    d.m_rcDisplay = m_rcDisplay;
    d.m_rcSource = m_rcSource;
    d.m_bStretchToFit = m_bStretchToFit;
    d.m_nOffsetX = m_nOffsetX;
    d.m_nOffsetY = m_nOffsetY;
    d.m_bOnPicture = m_bOnPicture;
    d.m_bEditMaintainAspectRatio = m_bEditMaintainAspectRatio;
    d.m_bEditStretchToFit = m_bEditStretchToFit;
    d.m_bEditAllowStretching = m_bEditAllowStretching;
    d.m_nStateNumber = m_nStateNumber;
    d.m_nStateValue = m_nStateValue;
    CopyTextTo(d);
}

void CCommonBmpImg::CopyTextTo(CCommonBmpImg& destination) const { destination.m_textBlock = m_textBlock; }

uint32_t CCommonBmpImg::StateValueWidth(uint32_t dataType)
{
    switch (dataType) {
    case 0: case 1: case 4: case 7: return 1;
    case 2: case 5: case 8: return 2;
    default: return 4;
    }
}

uint32_t CCommonBmpImg::GetStoredSize(uint32_t dataType) const
{
    // kRecordOverhead is the three flag bytes plus the two 7-byte image headers (3 + 7 + 7 = 17).
    // Example: kind 40, data type 2, source 1000 bytes, display 800 bytes gives 1000 + 800 + 17 +
    // 4 offset bytes + 2 value bytes = 1823.
    uint32_t size = m_nSourceImageSize + m_nDisplayImageSize + kRecordOverhead;
    if (m_nKind == 40 || m_nKind == 42)
        size += 4;
    if (m_nKind == 40)
        size += StateValueWidth(dataType);
    return size;
}

// The conversion is applied to whatever m_nStateValue holds, so the caller must know which form it
// is in.
void CCommonBmpImg::BitNumberToValue(uint32_t dataType) { m_nStateValue = BitNumberToTypedValue(dataType, m_nStateValue); }

void CCommonBmpImg::ValueToBitNumber(uint32_t dataType)
{
    m_nStateValue = TypedValueToBitNumber(dataType, m_nStateValue);
}

bool CCommonBmpImg::WriteImage(plat::ByteStream& file, uint32_t height, uint32_t width,
                               const std::vector<uint8_t>& data, uint32_t size) const
{
    // Seven bytes, low byte first: height and width in two bytes each, size in three. For example,
    // size 70000 (0x011170) gives 0x70, 0x11, 0x01.
    const uint8_t header[kImageHeaderSize] = {
        static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8), static_cast<uint8_t>(width),
        static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8),
        static_cast<uint8_t>(size >> 16)};
    // Only bytes up to the stated size are written; anything past it in the vector is left out.
    const uint32_t present = std::min<uint32_t>(size, static_cast<uint32_t>(data.size()));
    bool ok = file.Write(header, sizeof header) && (present == 0 || file.Write(data.data(), present));
    // A block shorter than its stated size is completed with zeros, so that
    // the record keeps the length its header and the stored size give.
    for (uint32_t k = present; ok && k < size; ++k)
        ok = file.WriteByte(0);
    // A stream failure is reported here, so callers only pass the false on.
    if (!ok)
        theApp().AppMessageBox(file.LastErrorText(), plat::MB_ICONSTOP);
    return ok;
}

bool CCommonBmpImg::WriteRecord(plat::ByteStream& file, bool omitSource, uint32_t dataType, bool valueIsRaw) const
{
    // The field order here must match ReadBody, which reads these fields back in the same
    // sequence.
    if (m_nKind == 40) {
        uint32_t value = m_nStateValue;
        // Only the written copy is converted; the member stays as it is, which keeps this method
        // const.
        if (!valueIsRaw)
            value = BitNumberToTypedValue(dataType, value);
        const uint32_t width = StateValueWidth(dataType);
        // Written low byte first, with the width taken from the state tag's data type; e.g. value
        // 0x0203 at width 2 gives 0x03, 0x02.
        for (uint32_t k = 0; k < width; ++k)
            if (!file.WriteByte(static_cast<uint8_t>(value >> (8 * k))))
                return false;
    }
    if (m_nKind == 40 || m_nKind == 42) {
        if (!BmpRecordWrite16(file, m_nOffsetX) || !BmpRecordWrite16(file, m_nOffsetY))
            return false;
    }
    if (!file.WriteByte(m_bAllowStretching) || !file.WriteByte(m_bStretchToFit) ||
        !file.WriteByte(m_bMaintainAspectRatio))
        return false;
    // omitSource drops the whole source block, header and data alike, so the display image follows
    // the flags directly.
    if (!omitSource && !WriteImage(file, m_nSourceHeight, m_nSourceWidth, m_sourceImage, m_nSourceImageSize))
        return false;
    return WriteImage(file, m_nDisplayHeight, m_nDisplayWidth, m_displayImage, m_nDisplayImageSize);
}

bool CCommonBmpImg::ReadRecord(plat::ByteStream& file, bool discardSource, bool convertPackedMetafile,
                               bool runLengthUnpacking, uint32_t dataType, bool valueStaysRaw)
{
    // ReadBody sets this when it has already shown its own refusal, so no second set of messages
    // follows.
    bool reported = false;
    if (ReadBody(file, discardSource, convertPackedMetafile, runLengthUnpacking, dataType, valueStaysRaw, reported))
        return true;
    // Otherwise the failure came from the stream. Its error text is shown (or a fixed end-of-file
    // message when that text is empty), then the general message.
    if (!reported) {
        // A file error: its own message first.
        theApp().AppMessageBox(file.LastErrorText().empty() ? "The file ended early." : file.LastErrorText(),
                               plat::MB_ICONSTOP);
        theApp().AppMessageBox(kBmpRecordUnreadable, plat::MB_ICONSTOP);
    }
    return false;
}

bool CCommonBmpImg::ReadBody(plat::ByteStream& file, bool discardSource, bool convertPackedMetafile,
                             bool runLengthUnpacking, uint32_t dataType, bool valueStaysRaw, bool& reported)
{
    // Used for decoding failures, as opposed to read failures; it shows the message here and marks
    // it as reported.
    auto refuse = [&reported]() {
        theApp().AppMessageBox(kBmpRecordUnreadable, plat::MB_ICONSTOP);
        reported = true;
        return false;
    };
    if (m_nKind == 40) {
        const uint32_t width = StateValueWidth(dataType);
        uint32_t value = 0;
        for (uint32_t k = 0; k < width; ++k) {
            uint8_t byte = 0;
            if (!file.ReadByte(byte))
                return false;
            value |= static_cast<uint32_t>(byte) << (8 * k);
        }
        m_nStateValue = value;
        // Stored typed values become bit numbers unless the caller keeps them raw, the reverse of
        // WriteRecord's conversion.
        if (!valueStaysRaw)
            ValueToBitNumber(dataType);
    }
    if (m_nKind == 40 || m_nKind == 42) {
        if (!BmpRecordRead16(file, m_nOffsetX) || !BmpRecordRead16(file, m_nOffsetY))
            return false;
    }
    // Only the current format carries the flags and the source block. Older files go straight to
    // the display header, and the flags keep their present values.
    const bool current = ScreenFileFormat() == kScreenFormatCurrent;
    if (current) {
        if (!BmpRecordReadFlag(file, m_bAllowStretching) || !BmpRecordReadFlag(file, m_bStretchToFit) ||
            !BmpRecordReadFlag(file, m_bMaintainAspectRatio))
            return false;
        uint8_t sizeHigh = 0;
        uint32_t sizeLow = 0;
        if (!BmpRecordRead16(file, m_nSourceHeight) || !BmpRecordRead16(file, m_nSourceWidth) ||
            !BmpRecordRead16(file, sizeLow) || !file.ReadByte(sizeHigh))
            return false;
        // Example: low word 0x1170 and high byte 0x01 give 70000.
        m_nSourceImageSize = sizeLow | (static_cast<uint32_t>(sizeHigh) << 16);
        std::vector<uint8_t> source(m_nSourceImageSize);
        // A zero size reads nothing, so an empty source block is accepted.
        if (!source.empty() && !file.Read(source.data(), source.size()))
            return false;
        m_sourceImage = std::move(source);
        // The bytes are read even when they are discarded, so the stream ends up at the display
        // header.
        if (discardSource) {
            // No source kept: the size goes too, so the record stays consistent.
            FreeImageData(m_sourceImage);
            m_nSourceImageSize = 0;
            ReplaceDib(nullptr);
        } else if (m_nSourceImageSize != 0) {
            // A kept source is decoded to a DIB now, and a block that fails to decode rejects the
            // whole record.
            HDIB dib = DibFromCompressed(m_sourceImage, m_nSourceImageSize, m_nSourceHeight, m_nSourceWidth);
            if (!dib)
                return refuse();
            ReplaceDib(std::move(dib));
        }
    }
    uint32_t sizeLow = 0;
    if (!BmpRecordRead16(file, m_nDisplayHeight) || !BmpRecordRead16(file, m_nDisplayWidth) ||
        !BmpRecordRead16(file, sizeLow))
        return false;
    uint8_t sizeHigh = 0;
    // Older formats store a 2-byte display size, so sizeHigh stays 0 and their display block is at
    // most 65535 bytes.
    if (current && !file.ReadByte(sizeHigh))
        return false;
    m_nDisplayImageSize = sizeLow | (static_cast<uint32_t>(sizeHigh) << 16);
    std::vector<uint8_t> display(m_nDisplayImageSize);
    if (!display.empty() && !file.Read(display.data(), display.size()))
        return false;
    m_displayImage = std::move(display);
    if (convertPackedMetafile && !ConvertPackedMetafile(runLengthUnpacking))
        return refuse();
    // The 1-based source rectangle is rebuilt from the display size just read or converted.
    ResetSourceRect();
    return true;
}

bool CCommonBmpImg::ConvertPackedMetafile(bool runLengthUnpacking)
{
    // Here the display block holds a packed metafile rather than pixels. It is unpacked, rendered
    // at its natural size, and turned into both image blocks.
    const std::vector<uint8_t> metafileBytes = UnpackData(m_displayImage, m_nDisplayImageSize, runLengthUnpacking);
    if (metafileBytes.empty())
        return false;
    CMetaFile metafile;
    plat::Image natural;
    if (!metafile.Read(metafileBytes) || !metafile.RenderAtNaturalSize(natural))
        return false;
    HDIB source = CQvDIBUtilities::DibFromImage(natural);
    uint32_t height = 0, width = 0;
    if (!source || !CheckLoadedImage(source, height, width))
        return false;
    std::vector<uint8_t> sourceImage;
    uint32_t sourceSize = 0;
    // CompressImage also applies the kind's size limit, so a large rendering fails here.
    if (!CompressImage(source.get(), height, width, sourceImage, sourceSize) || sourceSize == 0)
        return false;
    m_nSourceHeight = height;
    m_nSourceWidth = width;
    m_sourceImage = std::move(sourceImage);
    m_nSourceImageSize = sourceSize;

    // The display image: the picture rendered at the stored display size.
    if (m_nDisplayWidth == 0 || m_nDisplayHeight == 0)
        return false;
    plat::Image shownImage;
    {
        plat::ImageCanvas canvas(static_cast<int>(m_nDisplayWidth), static_cast<int>(m_nDisplayHeight));
        CQvDIBUtilities::PaintDIB(canvas, plat::Rect(0, 0, static_cast<int>(m_nDisplayWidth), static_cast<int>(m_nDisplayHeight)),
                                  source.get(), plat::Rect(0, 0, static_cast<int>(width), static_cast<int>(height)), 0,
                                  false);
        shownImage = canvas.ToImage();
    }
    // Done only after painting, because moving source into the record leaves the local handle
    // empty.
    ReplaceDib(std::move(source));
    // The packed bytes are released before the rebuilt display block takes their place.
    FreeImageData(m_displayImage);
    m_nDisplayImageSize = 0;
    HDIB shown = CQvDIBUtilities::DibFromImage(shownImage);
    // The rendered picture passes the same check and conversion as a loaded one, and its checked
    // size becomes the stored display size.
    if (!shown || !CheckLoadedImage(shown, height, width))
        return false;
    std::vector<uint8_t> displayImage;
    uint32_t displaySize = 0;
    if (!CompressImage(shown.get(), height, width, displayImage, displaySize) || displaySize == 0)
        return false;
    m_nDisplayHeight = height;
    m_nDisplayWidth = width;
    m_displayImage = std::move(displayImage);
    m_nDisplayImageSize = displaySize;
    return true;
}

void CCommonBmpImg::ReplaceDib(HDIB dib) { m_hSourceDib = std::move(dib); }

bool CCommonBmpImg::CheckLoadedImage(HDIB& dib, uint32_t& height, uint32_t& width) const
{
    const int w = CQvDIBUtilities::DibWidth(dib.get());
    const int h = CQvDIBUtilities::DibHeight(dib.get());
    // A usable picture is addressable and between 1 x 1 and 640 x 480 pixels.
    bool usable = dib && CQvDIBUtilities::DibIsAddressable(dib.get()) && w > 0 && h > 0 &&
                  w <= kBmpRecordMaxWidth && h <= kBmpRecordMaxHeight;
    // DIBs that do not already hold panel indexes are converted to 8 bits. The result replaces dib
    // through the reference, so the caller then holds the converted DIB.
    if (usable && !BmpRecordHoldsPanelIndexes(dib.get())) {
        HDIB converted = CQvDIBUtilities::DibConvert(dib.get(), 8, 0xFFFFFF, 0);
        usable = converted != nullptr;
        dib = std::move(converted);
    }
    // On refusal, height and width are left untouched.
    if (!usable) {
        theApp().AppMessageBox(kBmpRecordNotAllowed, plat::MB_ICONINFORMATION);
        dib.reset();
        return false;
    }
    height = static_cast<uint32_t>(h);
    width = static_cast<uint32_t>(w);
    return true;
}

bool CCommonBmpImg::CompressImage(const QvDib* dib, uint32_t height, uint32_t width, std::vector<uint8_t>& block,
                                  uint32_t& size) const
{
    block.clear();
    size = 0;
    const uint32_t row = CQvBmpUtilities::GetBmpPixelBufferWidth(width, 8);
    // Needs an 8-bit DIB holding at least row x height bytes, where row is the library's padded
    // row width.
    if (dib == nullptr || CQvDIBUtilities::DibBitCount(dib) != 8 || dib->bits.size() < size_t(row) * height)
        return false;
    // The DIB holds its rows bottom row first; the panel wants them top first.
    std::vector<uint8_t> pixels(dib->bits.begin(), dib->bits.begin() + static_cast<ptrdiff_t>(row * height));
    CQvBmpUtilities::ReverseBMPBuffer(pixels, row, height);
    // Compression goes into a kCompressBufferSize work buffer, and the returned count says how
    // much of it is the block.
    std::vector<uint8_t> work(kCompressBufferSize);
    const uint32_t compressed = CQvBmpUtilities::Compress(pixels, work, height, width, 8);
    if (compressed == 0)
        return false;
    // With limit 0 from an unknown kind, every nonempty result is refused here.
    if (compressed > m_nSizeLimit) {
        theApp().AppMessageBox(kBmpRecordTooLarge, plat::MB_ICONINFORMATION);
        return false;
    }
    // Only the used part of the work buffer is kept.
    block.assign(work.begin(), work.begin() + compressed);
    size = compressed;
    return true;
}

HDIB CCommonBmpImg::DibFromCompressed(const std::vector<uint8_t>& data, uint32_t size, uint32_t height, uint32_t width)
{
    // The size may not exceed the bytes held, so decompression never reads past the vector.
    if (width == 0 || height == 0 || size == 0 || size > data.size())
        return nullptr;
    const uint32_t row = CBmpUtilities::GetRowBytes(width, 8);
    std::vector<uint8_t> pixels(size_t(row) * height);
    // Only the first size bytes are passed in; a zero count or one beyond the buffer is treated as
    // a decoding failure.
    const uint32_t produced = CQvBmpUtilities::Decompress(std::span(data.data(), size), pixels, height, width, 8);
    if (produced == 0 || produced > pixels.size())
        return nullptr;
    // Decoded rows come top first, and the DIB wants bottom first, the reverse of CompressImage.
    CBmpUtilities::FlipRows(pixels, width, height);
    // Created with 256 colour entries; only pixel values are copied, and no colours are set here.
    HDIB dib = CQvDIBUtilities::DibCreate(static_cast<int>(width), static_cast<int>(height), 8, 256);
    if (!dib || dib->bits.size() < pixels.size())
        return nullptr;
    std::copy(pixels.begin(), pixels.end(), dib->bits.begin());
    return dib;
}

std::vector<uint8_t> CCommonBmpImg::UnpackData(const std::vector<uint8_t>& data, uint32_t size, bool runLength)
{
    if (size == 0 || size > data.size())
        return {};
    std::vector<uint8_t> buffer(kUnpackBufferSize);
    CImageDataDecoder decoder;
    decoder.SetPacked(runLength ? 0 : 1);
    // Output goes into a kUnpackBufferSize buffer, which is trimmed to what the decoder produced.
    // The result is empty on any failure, and ConvertPackedMetafile treats that as a refusal.
    const uint32_t produced = decoder.Decode(data.data(), size, buffer.data(), kUnpackBufferSize);
    if (produced == 0 || produced > kUnpackBufferSize)
        return {};
    buffer.resize(produced);
    return buffer;
}

bool CCommonBmpImg::TakeLoadedImage(HDIB dib)
{
    uint32_t height = 0, width = 0;
    // The check may replace dib with its 8-bit conversion, and that converted DIB is the one kept
    // below.
    if (!CheckLoadedImage(dib, height, width))
        return false;
    std::vector<uint8_t> block;
    uint32_t size = 0;
    if (!CompressImage(dib.get(), height, width, block, size) || size == 0)
        return false;
    m_nSourceHeight = m_nDisplayHeight = height;
    m_nSourceWidth = m_nDisplayWidth = width;
    // Both blocks start out identical: the copy goes to the source, then the block itself moves to
    // the display, so this order is required.
    m_sourceImage = block;
    m_displayImage = std::move(block);
    m_nSourceImageSize = m_nDisplayImageSize = size;
    ReplaceDib(std::move(dib));
    // Runs after the display size is set, since it reads that size.
    ResetSourceRect();
    return true;
}

bool CCommonBmpImg::WriteSourceBitmap(std::string& fileName) const
{
    // Cleared first, so any failure leaves the name empty.
    fileName.clear();
    if (!m_hSourceDib)
        return false;
    // The record's DIB keeps panel indexes without a colour table; a file
    // read by other programs needs the colours themselves.
    HDIB copy = CQvDIBUtilities::DibCopy(m_hSourceDib.get(), false);
    if (!copy)
        return false;
    // Only the first 128 entries get panel colours; QvRgbQuad takes blue, green and red in that
    // order.
    for (int i = 0; i < 128 && i < static_cast<int>(copy->info.colors.size()); ++i) {
        const plat::Color c = CQvMetaUtility::getPGIColor(i);
        CQvDIBUtilities::DibSetColor(copy.get(), i, QvRgbQuad{plat::GetBValue(c), plat::GetGValue(c), plat::GetRValue(c), 0});
    }
    const std::string name = CQvMetaUtility::GetTemporaryFileName();
    // A DibFileSave result of 0 counts as failure, and the name is given back only on success.
    if (name.empty() || CQvDIBUtilities::DibFileSave(copy.get(), name) == 0)
        return false;
    fileName = name;
    return true;
}

bool CCommonBmpImg::PaintImage(plat::Canvas& dc) const
{
    // Normalised as the drawing call takes it: top holds the smaller y, so
    // that on the y-up page the picture's top row comes out on top.
    const plat::Rect& p = m_rcPainted;
    const plat::Rect painted(std::min(p.left, p.right), std::min(p.top, p.bottom), std::max(p.left, p.right),
                             std::max(p.top, p.bottom));
    // A zero-width or zero-height rectangle draws nothing and returns false.
    if (painted.left == painted.right || painted.top == painted.bottom)
        return false;
    // Having no picture to draw is not an error.
    if (!m_hSourceDib)
        return true;
    const plat::Rect source(1, 1, static_cast<int>(m_nSourceWidth), static_cast<int>(m_nSourceHeight));
    return CQvDIBUtilities::PaintDIB(dc, painted, m_hSourceDib.get(), source, 0, false) != 0;
}

std::string CCommonBmpImg::GetImageSizeText() const
{
    // Absolute values keep the text positive for a reversed rectangle; e.g. left 10 and right 4
    // give 6W.
    return std::to_string(std::abs(m_rcPainted.Width())) + "Wx" + std::to_string(std::abs(m_rcPainted.Height())) +
           "H";
}

void CCommonBmpImg::SetDisplayRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // Stored normalised, with left and top holding the smaller values.
    m_rcDisplay = plat::Rect(std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom));
}

void CCommonBmpImg::SetSourceRectFromSize(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // Only the extent is kept, inclusive and 1-based: left 0 and right 9 give a rectangle from 1
    // to 10.
    m_rcSource = plat::Rect(1, 1, std::abs(right - left) + 1, std::abs(bottom - top) + 1);
}

void CCommonBmpImg::ResetSourceRect()
{
    // Uses the display dimensions, not the source ones.
    m_rcSource = plat::Rect(1, 1, static_cast<int>(m_nDisplayWidth), static_cast<int>(m_nDisplayHeight));
}

void CCommonBmpImg::BeginEditFlags()
{
    // The edit copies start from the stored flags, so edits can change the copies while the stored
    // flags stay as they were.
    m_bEditMaintainAspectRatio = m_bMaintainAspectRatio;
    m_bEditStretchToFit = m_bStretchToFit;
    m_bEditAllowStretching = m_bAllowStretching;
}

uint32_t GetImageListStoredSize(const std::vector<std::unique_ptr<CCommonBmpImg>>& pictures)
{
    uint32_t size = 0;
    // Null entries are skipped. Only display blocks and their 7-byte headers count; source blocks
    // and flags do not.
    for (const auto& picture : pictures)
        if (picture)
            size += picture->m_nDisplayImageSize + CCommonBmpImg::kImageHeaderSize;
    return size;
}
