#pragma once
// The panel palette and the conversion of pictures of every kind the editor
// accepts (enhanced and Windows metafiles, JPEG, GIF, icons, packed DIBs,
// drawn images) into 24-bit .bmp files, plus temporary file names and colour
// replacement. Conversions report failure by their result and show nothing.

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
class Image;
}  // namespace plat

class CQvMetaUtility {
public:
    static constexpr int kPaletteSize = 128;

    /// One entry of the panel palette: colour (red in the low byte) and name.
    struct ColourTableEntry {
        plat::Color crColour;
        const char* szName;
    };
    /// The panel palette; index i is panel colour i. Every name is empty.
    static const ColourTableEntry m_crColours[kPaletteSize];

    CQvMetaUtility() = default;
    virtual ~CQvMetaUtility() = default;
    /// Copies every field; the held DIB is copied, not shared.
    CQvMetaUtility(const CQvMetaUtility& other);
    CQvMetaUtility& operator=(const CQvMetaUtility& other);

    // --- panel palette ------------------------------------------------------------
    /// Greys by their own rule; other colours reduced to three bits a
    /// component and mapped to the nearest panel colour (lowest index on ties).
    [[nodiscard]] static int ConvRGB_to_128_Color(plat::Color colour);
    /// The index of an exactly equal panel colour (first match), else ConvRGB_to_128_Color.
    [[nodiscard]] static int getPGIColorIndex(plat::Color colour);
    /// The panel colour of an index; index 0's colour outside 0-127.
    [[nodiscard]] static plat::Color getPGIColor(int index);
    static bool getPGIColorPalette(QvLogPalette& palette);

    // --- temporary files and bitmap files ---------------------------------------------
    /// A new empty file "QVT*.tmp" in the run's private temporary folder.
    /// Empty (after an "Error" message with the reason) when none can be made.
    [[nodiscard]] static std::string GetTemporaryFileName();
    /// The image as a packed 24-bit DIB; empty for compression 3 or an empty image.
    [[nodiscard]] static std::vector<uint8_t> DDBToDIB(const plat::Image& bitmap, uint32_t compression,
                                                       const QvLogPalette* palette = nullptr);
    /// Writes a packed DIB as a .bmp file (atomic replace); false without DIB or on a file error.
    static bool WriteDIB(const std::filesystem::path& path, std::span<const uint8_t> packedDib);

    // --- conversions to .bmp files -----------------------------------------------------
    /// Renders the source part of the DIB into a bitmap the size of the
    /// destination and writes it under a new temporary name, given back in path.
    int WriteFinalBitmap(const QvDib* dib, const plat::Rect& destination, const plat::Rect& source,
                         std::string& path);
    int CreateBmpFromJpgGifIcoFile(const std::filesystem::path& picture, const std::filesystem::path& bitmap);
    int CreateBmpFromWmfFile(const std::filesystem::path& metafile, const std::filesystem::path& bitmap,
                             const plat::Rect& rectangle);
    int CreateBmpFromEmfFile(const std::filesystem::path& metafile, const std::filesystem::path& bitmap);
    bool CreateBmpFromPackedData(std::span<const uint8_t> packedDib, const std::filesystem::path& bitmap);
    /// Writes the enhanced-metafile bytes to a temporary file and converts
    /// it; the .bmp path, or empty on failure.
    [[nodiscard]] std::string CreateBmpFileFromEmfData(std::span<const uint8_t> emf);

    /// Every pixel of colour becomes replacement; others stay.
    static void ReplaceHBitmapColor(plat::Image& bitmap, plat::Color colour, plat::Color replacement);

    // --- fields -----------------------------------------------------------------
    void DeleteHandleToBmp(const std::string& unused = {});
    /// Replaces what the field holds (freeing it) by the new memory.
    static void SetBuffer(std::vector<uint8_t> memory, std::vector<uint8_t>& field) { field = std::move(memory); }
    void SetHandleToComprDispBmpBuf(std::vector<uint8_t> buffer) { SetBuffer(std::move(buffer), m_comprDispBmpBuf); }
    [[nodiscard]] const std::vector<uint8_t>& GetHandleToDispBmpBuffer() const { return m_dispBmpBuf; }
    [[nodiscard]] const std::vector<uint8_t>& GetHandleToComprDispBmpBuf() const { return m_comprDispBmpBuf; }
    void SetDispBmpBufSize(uint32_t size) { m_dispBmpBufSize = size; }
    [[nodiscard]] uint32_t GetDispBmpBufSize() const { return m_dispBmpBufSize; }
    void SetComprDispBmpBufSize(uint32_t size) { m_comprDispBmpBufSize = size; }
    [[nodiscard]] uint32_t GetComprDispBmpBufSize() const { return m_comprDispBmpBufSize; }
    void SetEnhancedMetaFileHandle(std::vector<uint8_t> emf) { m_enhMetaFile = std::move(emf); }
    void SetEmfFileSize(uint32_t size) { m_metaFileSize = size; }
    [[nodiscard]] uint32_t GetEnhMetaFileSize() const { return m_metaFileSize; }
    void SetMaxScreenSize(plat::Size size) { m_maxScreenSize = size; }
    [[nodiscard]] int GetBmpWidth() const { return m_bmpWidth; }
    [[nodiscard]] int GetBmpHeight() const { return m_bmpHeight; }
    [[nodiscard]] uint32_t GetCompressedLength() const { return m_compressedLength; }
    [[nodiscard]] const QvDib* GetBmpHandle() const { return m_bmp.get(); }
    [[nodiscard]] const std::vector<uint8_t>& GetCompressedBufHandle() const { return m_compressedBuf; }
    void SetOriginalBitmapData(const uint8_t* data) { m_originalBitmapData = data; }
    /// Takes an error code of the picture object; shows nothing.
    void ErrorMessage(int code) {}

private:
    HDIB m_bmp;
    int m_bmpWidth = 0;
    int m_bmpHeight = 0;
    uint32_t m_compressedLength = 0;
    std::vector<uint8_t> m_compressedBuf;
    std::vector<uint8_t> m_enhMetaFile;
    uint32_t m_metaFileSize = 0;
    plat::Size m_maxScreenSize;
    int m_paletteCount = 0;
    const uint8_t* m_originalBitmapData = nullptr;
    std::vector<uint8_t> m_dispBmpBuf;
    std::vector<uint8_t> m_comprDispBmpBuf;
    uint32_t m_comprDispBmpBufSize = 0;
    uint32_t m_reserved = 0;
    uint32_t m_dispBmpBufSize = 0;
};
