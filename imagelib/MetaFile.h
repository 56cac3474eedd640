#pragma once
// CMetaFile: reads Windows metafiles (with or without the placeable header)
// and enhanced metafiles, tells their natural size and plays their records
// into a rectangle of a Canvas with one of eleven alignment modes.
//
// Placeable header (22 bytes, little-endian):
//   0 key 0x9AC6CDD7 | 4 handle | 6 left, top, right, bottom (int16) |
//   14 units per inch | 16 reserved (4) | 20 checksum
// Windows metafile header (18 bytes) at 22 with a placeable header, else 0:
//   type (1 or 2) | header size | version | size in words (32) |
//   object count | largest record (32) | parameter count

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/gfx/Geometry.h"

namespace plat {
class ByteStream;
class Canvas;
class Image;
}  // namespace plat

class CMetaFile {
public:
    static constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
    static constexpr size_t kPlaceableHeaderSize = 22;
    static constexpr size_t kMetaHeaderSize = 18;

    struct PlaceableHeader {
        uint32_t key = 0;
        uint16_t hmf = 0;
        int16_t left = 0, top = 0, right = 0, bottom = 0;
        uint16_t inch = 0;
        uint32_t reserved = 0;
        uint16_t checksum = 0;
    };

    /// Alignment modes of Display.
    enum Alignment {
        TopLeft = 1, TopCenter, TopRight,
        MiddleLeft, MiddleCenter, MiddleRight,
        BottomLeft, BottomCenter, BottomRight,
        Stretch = 10,
        Fit = 11,
    };

    CMetaFile() = default;

    /// Reads a Windows metafile from the stream's current start.
    bool Read(plat::ByteStream& file, std::string* errorText = nullptr);
    /// Reads a Windows or an enhanced metafile held in memory.
    bool Read(std::span<const uint8_t> bytes, std::string* errorText = nullptr);
    bool ReadFile(const std::filesystem::path& path, std::string* errorText = nullptr);

    [[nodiscard]] bool IsLoaded() const { return m_kind != Kind::None; }
    [[nodiscard]] bool IsEnhanced() const { return m_kind == Kind::Enhanced; }
    [[nodiscard]] const PlaceableHeader& GetPlaceableHeader() const { return m_placeable; }

    /// Plays the metafile into the rectangle, placed by the alignment mode
    /// when the placeable header gives the picture's size. False without a metafile.
    bool Display(plat::Canvas& canvas, const plat::Rect& rect, int alignment);
    /// Plays the metafile stretched into the rectangle.
    bool Play(plat::Canvas& canvas, const plat::Rect& rect) const;

    /// The natural size in pixels at 96 dots per inch (empty when unknown).
    [[nodiscard]] plat::Size NaturalSize() const;
    /// Draws the metafile at its natural size onto transparent pixels.
    bool RenderAtNaturalSize(plat::Image& image, std::string* errorText = nullptr) const;

    /// (0, 0, width, height) in pixels of a Windows metafile; empty on any failure.
    [[nodiscard]] static plat::Rect GetWmfBounds(const std::filesystem::path& path);
    /// (0, 0, width, height) of an enhanced metafile, at most 639 x 479; empty on failure.
    [[nodiscard]] static plat::Rect GetEmfBounds(const std::filesystem::path& path);
    /// Places a w x h picture in the rectangle by the mode (1-11).
    static void AlignRect(plat::Rect& rect, int w, int h, int mode);

    /// True when the bytes begin like a placeable, Windows or enhanced metafile.
    [[nodiscard]] static bool LooksLikeMetafile(std::span<const uint8_t> bytes);

private:
    enum class Kind { None, Windows, Enhanced };

    bool ReadWindows(std::span<const uint8_t> bytes, std::string* errorText);
    bool ReadEnhanced(std::span<const uint8_t> bytes, std::string* errorText);

    Kind m_kind = Kind::None;
    PlaceableHeader m_placeable;
    std::vector<uint8_t> m_records;  ///< the Windows metafile from its own header on, or the enhanced one
};
