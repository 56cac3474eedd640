#pragma once
// The picture record of the bitmap object kinds (9 static bitmap, 31 dynamic
// bitmap, 40 multi-state bitmap, 42 bitmap button): the source picture as an
// 8-bit panel-palette DIB, the source image (that DIB in the panel's
// compressed bitmap layout) and the display image (the picture at its shown
// size, compressed the same way), and this record's part of the object's
// record in the screen file.
//
// Record, numbers low byte first (screen-file format version 2):
//   kind 40 only:        state value, 1, 2 or 4 bytes by the state tag's type
//   kinds 40 and 42:     offset X (2), offset Y (2)
//   flags (1 each):      allow stretching, stretch to fit, maintain aspect ratio
//   source image:        height (2), width (2), size (3), data   (left out for the panel)
//   display image:       height (2), width (2), size (3), data
// Older formats (ScreenFileFormat not 2): no flags, no source image, a 2-byte display size.
//
// Image data: rows top row first, each padded to 4 bytes, byte run-length
// coded; pixel values are indexes into the panel's 128-colour palette.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "imagelib/QvDib.h"
#include "platform/gfx/Geometry.h"
#include "screens/model/UnicodeText.h"

namespace plat {
class ByteStream;
class Canvas;
}

class CBmpUtilities {
public:
    virtual ~CBmpUtilities() = default;
    /// ((bits x width + 31) / 32) x 4.
    [[nodiscard]] static uint32_t GetRowBytes(uint32_t width, uint32_t bitsPerPixel);
    /// Reverses the row order of an 8-bit pixel buffer in place.
    static void FlipRows(std::vector<uint8_t>& pixels, uint32_t width, uint32_t height);
};

class CCommonBmpImg {
public:
    static constexpr uint32_t kCompressBufferSize = 512000;
    static constexpr uint32_t kUnpackBufferSize = 1024000;
    static constexpr uint32_t kRecordOverhead = 17;
    static constexpr uint32_t kImageHeaderSize = 7;

    /// Kind 9, 31, 40 or 42; any other kind shows "Invalid arguments!" and
    /// accepts no picture (limit 0).
    explicit CCommonBmpImg(uint32_t kind);
    virtual ~CCommonBmpImg() = default;
    CCommonBmpImg(const CCommonBmpImg&) = delete;
    CCommonBmpImg& operator=(const CCommonBmpImg&) = delete;

    /// Every field but the label rectangle and the drawing state.
    void CopyTo(CCommonBmpImg& destination) const;
    void CopyTextTo(CCommonBmpImg& destination) const;

    /// Bytes of the record for a state tag of that data type.
    [[nodiscard]] uint32_t GetStoredSize(uint32_t dataType) const;
    /// Width of the stored state value of a kind 40 record: 1, 2 or 4.
    [[nodiscard]] static uint32_t StateValueWidth(uint32_t dataType);

    bool WriteRecord(plat::ByteStream& file, bool omitSource, uint32_t dataType, bool valueIsRaw) const;
    bool ReadRecord(plat::ByteStream& file, bool discardSource, bool convertPackedMetafile, bool runLengthUnpacking,
                    uint32_t dataType, bool valueStaysRaw);

    /// Takes a loaded picture: the acceptance check, both images compressed
    /// from it, display size = source size. False (DIB dropped) when refused.
    bool TakeLoadedImage(HDIB dib);
    /// Writes the source picture at its own size, in the panel colours, to a
    /// new temporary .bmp file for the pages' previews; false (no name) on failure.
    bool WriteSourceBitmap(std::string& fileName) const;
    /// Draws the source DIB into the painted rectangle (inclusive edges, y
    /// up). False for an empty rectangle; true without a picture.
    bool PaintImage(plat::Canvas& dc) const;
    /// "%dWx%dH" of the painted rectangle.
    [[nodiscard]] std::string GetImageSizeText() const;

    void SetDisplayRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void SetSourceRectFromSize(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void ResetSourceRect();
    void BeginEditFlags();

    void BitNumberToValue(uint32_t dataType);
    void ValueToBitNumber(uint32_t dataType);

    // -- internal steps, public for the owning objects and their pages
    void ReplaceDib(HDIB dib);
    static void FreeImageData(std::vector<uint8_t>& block) { std::vector<uint8_t>().swap(block); }
    /// Gives the DIB's height and width when it is a usable panel picture
    /// (converted to 8-bit panel indexes when deeper); else shows the
    /// refusal, frees the DIB and fails.
    bool CheckLoadedImage(HDIB& dib, uint32_t& height, uint32_t& width) const;
    /// The DIB in the panel's compressed layout; empty (size 0) when the
    /// result is empty or above the kind's limit (after the refusal message).
    bool CompressImage(const QvDib* dib, uint32_t height, uint32_t width, std::vector<uint8_t>& block,
                       uint32_t& size) const;
    [[nodiscard]] static HDIB DibFromCompressed(const std::vector<uint8_t>& data, uint32_t size, uint32_t height,
                                                uint32_t width);
    [[nodiscard]] static std::vector<uint8_t> UnpackData(const std::vector<uint8_t>& data, uint32_t size,
                                                         bool runLength);

    CUnicodeText m_textBlock;
    uint32_t m_nSizeLimit = 0;
    uint32_t m_nKind = 0;
    uint8_t m_bMaintainAspectRatio = 0;
    uint8_t m_bAllowStretching = 1;
    HDIB m_hSourceDib;
    std::vector<uint8_t> m_sourceImage;
    std::vector<uint8_t> m_displayImage;
    uint32_t m_nSourceImageSize = 0;
    uint32_t m_nDisplayImageSize = 0;
    uint32_t m_nDisplayHeight = 0;
    uint32_t m_nDisplayWidth = 0;
    uint32_t m_nSourceHeight = 0;
    uint32_t m_nSourceWidth = 0;
    plat::Rect m_rcPainted;
    plat::Rect m_rcDisplay;
    plat::Rect m_rcSource;
    uint8_t m_bStretchToFit = 0;
    uint32_t m_nOffsetX = 0;
    uint32_t m_nOffsetY = 0;
    uint8_t m_bOnPicture = 1;
    uint8_t m_bEditMaintainAspectRatio = 0;
    uint8_t m_bEditStretchToFit = 0;
    uint8_t m_bEditAllowStretching = 1;
    uint8_t m_bDrawn = 0;
    uint8_t m_bDrawPending = 0;
    int32_t m_nDrawState = 0;
    uint32_t m_nStateNumber = 0;
    uint32_t m_nStateValue = 0;
    plat::Rect m_rcLabel{0, 0, 0, 0};

private:
    bool WriteImage(plat::ByteStream& file, uint32_t height, uint32_t width, const std::vector<uint8_t>& data,
                    uint32_t size) const;
    bool ReadBody(plat::ByteStream& file, bool discardSource, bool convertPackedMetafile, bool runLengthUnpacking,
                  uint32_t dataType, bool valueStaysRaw, bool& reported);
    bool ConvertPackedMetafile(bool runLengthUnpacking);
};

/// Sum over the list of display image size + 7.
[[nodiscard]] uint32_t GetImageListStoredSize(const std::vector<std::unique_ptr<CCommonBmpImg>>& pictures);

#include "screens/model/ObjectRecords.h"

/// The picture record inside a bitmap kind's screen record, as the record
/// readers and writers see it: read as the editor keeps it (source kept, no
/// metafile conversion), written whole.
class CBitmapImageRecord final : public IScreenImageRecord {
public:
    explicit CBitmapImageRecord(const CImageRecordOptions& options)
        : m_image(options.kind), m_nDataType(options.dataType), m_bValuesRaw(options.valuesRaw != 0)
    {
    }
    bool Read(plat::ByteStream& file) override
    {
        return m_image.ReadRecord(file, false, false, false, m_nDataType, m_bValuesRaw);
    }
    bool Write(plat::ByteStream& file) const override
    {
        return m_image.WriteRecord(file, false, m_nDataType, m_bValuesRaw);
    }
    [[nodiscard]] uint32_t GetStoredSize() const override { return m_image.GetStoredSize(m_nDataType); }
    [[nodiscard]] bool HasImageData() const override { return m_image.m_nSourceImageSize > 0; }
    [[nodiscard]] plat::Size GetImageSize() const override
    {
        return {static_cast<int>(m_image.m_nDisplayWidth), static_cast<int>(m_image.m_nDisplayHeight)};
    }
    [[nodiscard]] CCommonBmpImg& Image() { return m_image; }

private:
    CCommonBmpImg m_image;
    uint32_t m_nDataType;
    bool m_bValuesRaw;
};
