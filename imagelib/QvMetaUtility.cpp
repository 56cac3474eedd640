/*
 * Turns pictures of several kinds into 24-bit .bmp files by drawing each onto a Rendering canvas
 * of the target size, turning the canvas image into a packed DIB with DDBToDIB and writing it
 * behind a BMP file header with WriteDIB. WriteFinalBitmap and CreateBmpFileFromEmfData write to
 * files named by GetTemporaryFileName, which creates them empty, and remove them again when a
 * later step fails. Copying an object deep-copies its held DIB and copies the other fields as they
 * are.
 */
#include "imagelib/QvMetaUtility.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "imagelib/DibFormat.h"
#include "imagelib/MetaFile.h"
#include "imagelib/PictureEx.h"
#include "imagelib/QvDIBUtilities.h"
#include "platform/base/File.h"
#include "platform/base/Paths.h"
#include "platform/base/UserDialogs.h"
#include "platform/gfx/Canvas.h"

namespace {

// Fill colour of the background that the picture and metafile conversions draw over.
constexpr plat::Color kLightGrey = plat::RGB(192, 192, 192);
// Side length used when a metafile gives no usable size; both the WMF and the EMF paths end up
// with an 80 x 80 bitmap.
constexpr int kFallbackSize = 80;
// Larger bitmaps are refused: the panel screens are at most 640 x 480.
constexpr int kMaxBitmapSide = 16384;

// Both sides must lie in 1..kMaxBitmapSide, so 0 x 10 and 16385 x 1 are refused before any canvas
// is allocated.
bool SizeAcceptable(int width, int height)
{
    return width > 0 && height > 0 && width <= kMaxBitmapSide && height <= kMaxBitmapSide;
}

/// The drawing surface of one conversion: a bitmap of the target size.
struct Rendering {
    plat::ImageCanvas canvas;
    // With greyBackground, pen and brush get the same grey, so the rectangle's outline cannot
    // differ from its fill and the whole canvas starts light grey; otherwise the canvas is left as
    // it was made.
    Rendering(int width, int height, bool greyBackground) : canvas(width, height)
    {
        if (!greyBackground)
            return;
        canvas.SelectPen(plat::Pen{plat::PenStyle::Solid, 1, kLightGrey});
        canvas.SelectBrush(plat::Brush::SolidColor(kLightGrey));
        canvas.Rectangle(0, 0, width, height);
    }
    /// The drawn bitmap as a 24-bit .bmp file.
    bool Write(const std::filesystem::path& path)
    {
        QvLogPalette palette;
        CQvMetaUtility::getPGIColorPalette(palette);
        // An empty result means the image could not be packed, which makes Write report failure
        // without touching the file.
        const std::vector<uint8_t> dib = CQvMetaUtility::DDBToDIB(canvas.ToImage(), QV_BI_RGB, &palette);
        return !dib.empty() && CQvMetaUtility::WriteDIB(path, dib);
    }
};

// Uses the error_code overload, so a missing file or a failed removal neither throws nor reports;
// an empty path is skipped.
void RemoveQuietly(const std::string& path)
{
    if (path.empty())
        return;
    std::error_code error;
    std::filesystem::remove(path, error);
}

}  // namespace

// DibCopy without rotation makes an independent DIB, or null when the source holds none.
// m_originalBitmapData is a raw pointer, so both objects then point at the same bytes.
CQvMetaUtility::CQvMetaUtility(const CQvMetaUtility& other)
    : m_bmp(CQvDIBUtilities::DibCopy(other.m_bmp.get(), false)), m_bmpWidth(other.m_bmpWidth),
      m_bmpHeight(other.m_bmpHeight), m_compressedLength(other.m_compressedLength),
      m_compressedBuf(other.m_compressedBuf), m_enhMetaFile(other.m_enhMetaFile),
      m_metaFileSize(other.m_metaFileSize), m_maxScreenSize(other.m_maxScreenSize),
      m_paletteCount(other.m_paletteCount), m_originalBitmapData(other.m_originalBitmapData),
      m_dispBmpBuf(other.m_dispBmpBuf), m_comprDispBmpBuf(other.m_comprDispBmpBuf),
      m_comprDispBmpBufSize(other.m_comprDispBmpBufSize), m_reserved(other.m_reserved),
      m_dispBmpBufSize(other.m_dispBmpBufSize)
{
}

CQvMetaUtility& CQvMetaUtility::operator=(const CQvMetaUtility& other)
{
    if (this == &other)
        return *this;
    // A fresh copy replaces the held DIB, freeing the old one.
    m_bmp = CQvDIBUtilities::DibCopy(other.m_bmp.get(), false);
    m_bmpWidth = other.m_bmpWidth;
    m_bmpHeight = other.m_bmpHeight;
    m_compressedLength = other.m_compressedLength;
    m_compressedBuf = other.m_compressedBuf;
    m_enhMetaFile = other.m_enhMetaFile;
    m_metaFileSize = other.m_metaFileSize;
    m_maxScreenSize = other.m_maxScreenSize;
    m_paletteCount = other.m_paletteCount;
    m_originalBitmapData = other.m_originalBitmapData;
    m_dispBmpBuf = other.m_dispBmpBuf;
    m_comprDispBmpBuf = other.m_comprDispBmpBuf;
    m_comprDispBmpBufSize = other.m_comprDispBmpBufSize;
    m_reserved = other.m_reserved;
    m_dispBmpBufSize = other.m_dispBmpBufSize;
    return *this;
}

void CQvMetaUtility::DeleteHandleToBmp(const std::string&)
{
    m_bmp.reset();
}

// The file is created on disk so that the name is reserved; callers own it and must remove it when
// they no longer need it.
std::string CQvMetaUtility::GetTemporaryFileName()
{
    const std::string folder = plat::RunTempFolder();
    std::string reason;
    if (folder.empty()) {
        reason = "The temporary folder could not be made.";
    } else {
        std::string pattern = folder + "QVTXXXXXX.tmp";
        // mkstemps fills in the six X characters and keeps the last 4 characters, ".tmp", as the
        // suffix; the descriptor is closed at once, leaving an empty file.
        const int fd = ::mkstemps(pattern.data(), 4);
        if (fd >= 0) {
            ::close(fd);
            return pattern;
        }
        reason = std::string("A temporary file could not be made: ") + std::strerror(errno);
    }
    // Failure is reported to the user here and to the caller by the empty result.
    plat::MessageBoxRequest request;
    request.text = reason;
    request.caption = "Error";
    request.type = plat::MB_OK | plat::MB_ICONINFORMATION;
    plat::ShowMessageBox(request);
    return {};
}

std::vector<uint8_t> CQvMetaUtility::DDBToDIB(const plat::Image& bitmap, uint32_t compression, const QvLogPalette*)
{
    // Only plain 24-bit rows can be made of a bitmap; bit fields are refused as
    // before, and a run-length form does not exist for 24 bits.
    if (compression != QV_BI_RGB || bitmap.IsEmpty())
        return {};
    // DibFromImage gives a 24-bit DIB, and DibCopyToPackedDib packs it with a 40-byte header and
    // no colour table.
    HDIB dib = CQvDIBUtilities::DibFromImage(bitmap);
    if (!dib)
        return {};
    return CQvDIBUtilities::DibCopyToPackedDib(dib.get());
}

bool CQvMetaUtility::WriteDIB(const std::filesystem::path& path, std::span<const uint8_t> packedDib)
{
    // Header, masks and colour table size; 0 for an unknown header size, which also refuses the
    // block.
    const int infoSize = CQvDIBUtilities::GetSizeofInfoAndMaskAndColor(packedDib);
    if (packedDib.empty() || infoSize == 0)
        return false;
    std::vector<uint8_t> file;
    // The pixels follow the colour table too, when there is one.
    glivet::WriteBmpFileHeader(file, static_cast<uint32_t>(packedDib.size() + glivet::kBmpFileHeaderSize),
                               static_cast<uint32_t>(infoSize + glivet::kBmpFileHeaderSize));
    file.insert(file.end(), packedDib.begin(), packedDib.end());
    return plat::AtomicReplace(path, file);
}

int CQvMetaUtility::WriteFinalBitmap(const QvDib* dib, const plat::Rect& destination, const plat::Rect& source,
                                     std::string& path)
{
    // Zero-size rectangles are refused before normalising, whichever way round their corners are
    // given.
    if (!CQvDIBUtilities::DibIsValid(dib) || destination.left == destination.right ||
        destination.top == destination.bottom || source.left == source.right || source.top == source.bottom)
        return 0;
    plat::Rect target = destination;
    target.Normalize();
    // Both corners count as inside, so one is added to each side: a destination from (0, 0) to
    // (99, 49) gives a 100 x 50 bitmap, and the painted target below ends at width - 1, height -
    // 1.
    const int width = target.Width() + 1, height = target.Height() + 1;
    if (!SizeAcceptable(width, height))
        return 0;
    Rendering rendering(width, height, false);
    if (!rendering.canvas.IsOk())
        return 0;
    CQvDIBUtilities::PaintDIBforBmpFileCreation(rendering.canvas, plat::Rect(0, 0, width - 1, height - 1), dib,
                                                source);
    const std::string name = GetTemporaryFileName();
    if (name.empty())
        return 0;
    // A partly written temporary file is removed, and path is set only on success.
    if (!rendering.Write(name)) {
        RemoveQuietly(name);
        return 0;
    }
    path = name;
    return 1;
}

int CQvMetaUtility::CreateBmpFromJpgGifIcoFile(const std::filesystem::path& picture,
                                               const std::filesystem::path& bitmap)
{
    CPictureEx loaded;
    if (loaded.Load(picture) != CPictureEx::PICEX_OK)
        return 0;
    // The image rectangle is inclusive too, hence the + 1 on each side.
    const plat::Rect r = loaded.GetImageRectangle();
    const int width = r.right - r.left + 1, height = r.bottom - r.top + 1;
    if (r.IsEmpty() || !SizeAcceptable(width, height)) {
        // ReleaseResources runs on every path after a successful Load, including after a failed
        // Draw.
        loaded.ReleaseResources();
        return 0;
    }
    Rendering rendering(width, height, true);
    const bool drawn = rendering.canvas.IsOk() && loaded.Draw(rendering.canvas, {0, 0}) == CPictureEx::PICEX_OK;
    loaded.ReleaseResources();
    return drawn && rendering.Write(bitmap) ? 1 : 0;
}

int CQvMetaUtility::CreateBmpFromWmfFile(const std::filesystem::path& metafile, const std::filesystem::path& bitmap,
                                         const plat::Rect& rectangle)
{
    CMetaFile reader;
    if (!reader.ReadFile(metafile))
        return 0;
    // Unlike the other conversions, this size takes the rectangle's Width and Height without
    // adding one.
    plat::Rect size = rectangle;
    size.Normalize();
    int width = size.Width(), height = size.Height();
    // An empty rectangle falls back to the metafile's natural size, and a natural size with a side
    // <= 0 to 80 x 80.
    if (size.IsEmpty()) {
        const plat::Size natural = reader.NaturalSize();
        width = natural.cx;
        height = natural.cy;
        if (width <= 0 || height <= 0)
            width = height = kFallbackSize;
    }
    if (!SizeAcceptable(width, height))
        return 0;
    Rendering rendering(width, height, true);
    if (!rendering.canvas.IsOk() ||
        !reader.Display(rendering.canvas, plat::Rect(0, 0, width, height), CMetaFile::Stretch))
        return 0;
    return rendering.Write(bitmap) ? 1 : 0;
}

int CQvMetaUtility::CreateBmpFromEmfFile(const std::filesystem::path& metafile, const std::filesystem::path& bitmap)
{
    plat::Rect bounds = CMetaFile::GetEmfBounds(metafile);
    // With no bounds the rectangle (1, 1)-(80, 80) gives, through the inclusive + 1 below, an 80 x
    // 80 bitmap.
    if (bounds.IsEmpty())
        bounds = plat::Rect(1, 1, kFallbackSize, kFallbackSize);
    const int width = bounds.right - bounds.left + 1, height = bounds.bottom - bounds.top + 1;
    CMetaFile reader;
    // Only enhanced metafiles are played here; a Windows metafile read by the same reader is
    // refused.
    if (!reader.ReadFile(metafile) || !reader.IsEnhanced())
        return 0;
    Rendering rendering(width, height, true);
    if (!rendering.canvas.IsOk() || !reader.Play(rendering.canvas, plat::Rect(0, 0, width, height)))
        return 0;
    return rendering.Write(bitmap) ? 1 : 0;
}

bool CQvMetaUtility::CreateBmpFromPackedData(std::span<const uint8_t> packedDib, const std::filesystem::path& bitmap)
{
    // An unknown header size is refused before any copy is tried.
    if (CQvDIBUtilities::GetSizeofInfoAndMaskAndColor(packedDib) == 0)
        return false;
    HDIB dib = CQvDIBUtilities::DibCopyFromPackedDib(packedDib);
    plat::Image image;
    // DibCopyToDdb yields 32-bit pixels, reading 8-bit panel bitmaps through the panel palette, so
    // the written file carries the colours shown on screen.
    if (!dib || !CQvDIBUtilities::DibCopyToDdb(dib.get(), image))
        return false;
    Rendering rendering(image.Width(), image.Height(), false);
    if (!rendering.canvas.IsOk())
        return false;
    rendering.canvas.DrawImage(image, plat::Rect(0, 0, image.Width(), image.Height()));
    return rendering.Write(bitmap);
}

std::string CQvMetaUtility::CreateBmpFileFromEmfData(std::span<const uint8_t> emf)
{
    const std::string metafile = GetTemporaryFileName();
    if (metafile.empty())
        return {};
    plat::File file;
    // The temporary file already exists from GetTemporaryFileName, so it is opened for writing
    // rather than created.
    if (!file.Open(metafile, plat::File::Mode::ReadWrite) || !file.Write(emf)) {
        RemoveQuietly(metafile);
        return {};
    }
    // Closed before conversion, so the converter reads the complete file.
    file.Close();
    const std::string bitmap = GetTemporaryFileName();
    const bool ok = !bitmap.empty() && CreateBmpFromEmfFile(metafile, bitmap) == 1;
    // The metafile copy is removed whatever the outcome; only the bitmap survives, and only on
    // success, for the caller to remove.
    RemoveQuietly(metafile);
    if (!ok) {
        RemoveQuietly(bitmap);
        return {};
    }
    return bitmap;
}

void CQvMetaUtility::ReplaceHBitmapColor(plat::Image& bitmap, plat::Color colour, plat::Color replacement)
{
    // Colours are compared with their top byte cleared, and each replaced pixel keeps its own
    // alpha.
    const plat::Color from = colour & 0xFFFFFF;
    for (uint32_t& pixel : bitmap.Pixels())
        if (plat::ColorFromArgb(pixel) == from)
            pixel = plat::ArgbFromColor(replacement & 0xFFFFFF, plat::AlphaOfArgb(pixel));
}
