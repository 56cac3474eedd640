#pragma once
// CPictureEx: the picture control's model. Loads a picture (JPEG, GIF, icon,
// bitmap, metafile) from a file, a resource of the program or memory, tells
// its size and draws it. GIF data is split into its frames. Operations
// report failures as the numeric result codes below.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"

namespace plat {
class Canvas;
}

class CPictureEx {
public:
    // Result codes.
    static constexpr int PICEX_OK = 0;
    static constexpr int PICEX_NOT_LOADED_IMAGE = 1;
    static constexpr int PICEX_NO_FRAME_LOADED = 2;
    static constexpr int PICEX_NO_WINDOW = 3;
    static constexpr int PICEX_CANNOT_OPEN_FILE = 4;
    static constexpr int PICEX_NO_MEMORY = 5;
    static constexpr int PICEX_CANNOT_LOCK_MEMORY = 6;
    static constexpr int PICEX_CANNOT_READ_FILE = 7;
    static constexpr int PICEX_NO_RESOURCE = 8;
    static constexpr int PICEX_NO_STREAM = 9;
    static constexpr int PICEX_LOADER_REFUSED = 10;
    static constexpr int PICEX_GIF_WITHOUT_FRAMES = 11;
    static constexpr int PICEX_ANIMATED_GIF = 12;
    static constexpr int PICEX_NOTHING_LOADED = 13;
    static constexpr int PICEX_NO_ANIMATION_THREAD = 14;
    static constexpr int PICEX_CANNOT_DRAW = 15;

    /// GIF block kinds at the current offset.
    enum GIFBlockTypes {
        BLOCK_UNKNOWN = 0,
        BLOCK_APPEXT = 1,
        BLOCK_COMMEXT = 2,
        BLOCK_CONTROLEXT = 3,
        BLOCK_PLAINTEXT = 4,
        BLOCK_IMAGE = 5,
        BLOCK_TRAILER = 6,
    };

    /// One frame of an animated GIF.
    struct TFrame {
        plat::Image picture;
        plat::Size frameSize;
        plat::Point frameOffset;
        int delay = -1;    ///< from the graphic control extension, -1 without one
        int disposal = 0;  ///< 0-7
    };

    CPictureEx() = default;
    virtual ~CPictureEx() { UnLoad(); }
    CPictureEx(const CPictureEx&) = default;
    CPictureEx& operator=(const CPictureEx&) = default;

    /// A resource of the program: the file "res/<name>.<type in lower case>"
    /// in the program folder (8 when it is missing).
    int Load(const std::string& resourceName, const std::string& resourceType);
    int Load(uint16_t resourceId, const std::string& resourceType)
    {
        return Load(std::to_string(resourceId), resourceType);
    }
    /// A file; an animated GIF gives 12.
    int Load(const std::filesystem::path& path);
    /// Bytes in memory; a GIF of several images is split into its frames.
    int Load(std::span<const uint8_t> data);

    [[nodiscard]] plat::Size GetSize() const { return {m_width, m_height}; }
    /// (1, 1, width, height).
    [[nodiscard]] plat::Rect GetImageRectangle() const { return {1, 1, m_width, m_height}; }
    /// Draws the picture at its own size with its top-left corner at the point.
    int Draw(plat::Canvas& canvas, plat::Point at);
    void UnLoad();
    void ReleaseResources() { UnLoad(); }
    void Stop() {}

    [[nodiscard]] bool IsGIF() const { return m_isGif; }
    [[nodiscard]] bool IsAnimatedGIF() const { return m_isGif && m_frames.size() > 1; }
    [[nodiscard]] int GetFrameCount() const { return IsAnimatedGIF() ? int(m_frames.size()) : 0; }
    [[nodiscard]] const std::vector<TFrame>& Frames() const { return m_frames; }
    [[nodiscard]] plat::Color GetBkColor() const { return m_bkColor; }
    [[nodiscard]] bool IsLoaded() const { return m_loaded; }
    /// Why the last load failed, for the log; empty after a success.
    [[nodiscard]] const std::string& LastErrorText() const { return m_errorText; }

    /// The picture as a bitmap, stretched to size when one is given and it differs.
    [[nodiscard]] bool GetHBITMAP(plat::Image& bitmap, plat::Size size = {}) const;
    /// Loads the "JPG" resource of the id, gives its bitmap at the size and unloads.
    int LoadImageFromJPG(uint16_t resourceId, plat::Size size, plat::Image& bitmap);

    // GIF parsing over the loaded data, from the current block offset.
    void ResetDataPointer();
    /// Bytes of the sub-block chain at offset, its closing zero included; 0
    /// when the chain runs past the data.
    [[nodiscard]] int GetSubBlocksLen(size_t offset) const;
    [[nodiscard]] GIFBlockTypes GetNextBlock() const;
    /// Bytes of the block at the current offset; 0 or -1 when it is damaged or unknown.
    [[nodiscard]] int GetNextBlockLen() const;
    bool SkipNextBlock();
    /// A one-frame GIF of the next frame: header, global colour table, the
    /// frame's blocks and a trailer. Empty when no frame follows.
    [[nodiscard]] std::vector<uint8_t> GetNextGraphicBlock(int& delay, plat::Size& frameSize,
                                                           plat::Point& frameOffset, int& disposal);
    bool SkipNextGraphicBlock();

    /// Offset of the first block after the global colour table.
    [[nodiscard]] size_t GetDataStart() const { return m_dataStart; }
    [[nodiscard]] size_t GetGlobalColorTableSize() const { return m_globalColorTableSize; }

private:
    int LoadPicture(std::span<const uint8_t> data);

    int m_width = 0;
    int m_height = 0;
    plat::Color m_bkColor = plat::RGB(255, 255, 255);
    size_t m_dataSize = 0;
    size_t m_globalColorTableSize = 0;
    bool m_isGif = false;
    bool m_loaded = false;
    plat::Image m_picture;
    bool m_havePicture = false;
    std::vector<uint8_t> m_data;
    size_t m_dataStart = 0;
    size_t m_currentOffset = 0;
    std::vector<TFrame> m_frames;
    std::string m_errorText;
};
