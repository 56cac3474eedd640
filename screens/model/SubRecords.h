#pragma once
// The property sub-records that nearly every screen object kind and its file
// record share: a box's frame style, a text's style, a text in up to nine
// languages and an object's label. Each has an initialiser, a copy, a stored
// size and a writer and reader of its fixed byte form. In memory colours are
// RGB; in files each colour is one byte, its index in the 128-colour panel
// palette, where bit 7 may carry a blink flag.
//
// Frame style, 4 bytes:     0 style  1 outline  2 top/left  3 bottom/right
// Text style, 3 bytes:      size-first order:    0 size  1 text  2 background
//                           colours-first order: 0 text  1 background  2 size
//                           (text and background + 128 for a set blink flag
//                           when the style allows blinking)
// Multi-language text:      0 count n (0..9), then n texts, each its
//                           Windows-1252 bytes and one 0 byte
// Object label, 14 + text:  0 shown  1 frame (4)  5 position  6 text style (3)
//                           9 reserved byte  10 reserved colour 1
//                           11 reserved colour 2  12 text height (2, low
//                           byte first)  14 multi-language text

#include <array>
#include <cstdint>
#include <string>

#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"

namespace plat {
class ByteStream;
}

/// The panel palette colour of an index byte (an index past the palette
/// gives the first entry).
[[nodiscard]] plat::Color PaletteIndexToColor(uint8_t index);
/// The palette index byte of a colour; 0 for a colour not in the palette.
[[nodiscard]] uint8_t PanelColorIndexByte(plat::Color color);

/// Adds 128 to the colour byte when the flag is set.
void SetBlinkBit(uint8_t flag, uint8_t& colorByte);
/// A byte of 128 or more loses 128 and sets the flag; otherwise the flag clears.
void TakeBlinkBit(uint8_t& flag, uint8_t& colorByte);

class FrameStyle {
public:
    enum Style : int32_t {
        FRAME_PLAIN = 0,
        FRAME_3D = 1,
        FRAME_ROUND = 2,
        FRAME_NONE_RECT = 3,   ///< the hidden form of FRAME_3D
        FRAME_NONE_ROUND = 4,  ///< the hidden form of FRAME_ROUND
    };
    static constexpr uint32_t kStoredSize = 4;

    FrameStyle() { Init(); }
    /// Three-dimensional, black outline, 0xF0F0F0 lit and 0x505050 shaded edges.
    void Init();
    void Copy(const FrameStyle& other);
    /// A requested hidden style (3, 4) hides a shown frame (1 -> 3, 2 -> 4);
    /// a requested shown style (1, 2) shows a hidden one (3 -> 1, 4 -> 2).
    void SetShown(int32_t requestedStyle);
    [[nodiscard]] uint32_t GetStoredSize() const { return kStoredSize; }
    bool Write(plat::ByteStream& file) const;
    /// False on a short read; the record then keeps its values.
    bool Read(plat::ByteStream& file);

    int32_t m_nStyle = FRAME_3D;
    plat::Color m_crOutline = 0;
    plat::Color m_crTopLeft = 0;
    plat::Color m_crBottomRight = 0;
};

class TextStyle {
public:
    static constexpr uint32_t kStoredSize = 3;

    TextStyle() { Init(0, 0); }
    TextStyle(uint8_t blinkEnabled, uint8_t coloursFirst) { Init(blinkEnabled, coloursFirst); }
    /// Size "6x8", black on 0xC0C0C0, no blinking; the owner's two flags.
    void Init(uint8_t blinkEnabled, uint8_t coloursFirst);
    /// Everything but the byte order, which stays the instance's own.
    void Copy(const TextStyle& other);
    [[nodiscard]] uint32_t GetStoredSize() const { return kStoredSize; }
    bool Write(plat::ByteStream& file) const;
    /// Reads in the instance's order; with blinking enabled bit 7 of each
    /// colour byte becomes its blink flag. False on a short read.
    bool Read(plat::ByteStream& file);

    int32_t m_nCharSize = 0;  ///< 0-based: 0 "6x8" to 9 "32x64"
    plat::Color m_crText = 0;
    plat::Color m_crBack = 0;
    uint8_t m_bBlinkEnabled = 0;
    uint8_t m_bTextBlink = 0;
    uint8_t m_bBackBlink = 0;
    uint8_t m_bColoursFirst = 0;
};
[[nodiscard]] inline uint32_t GetTextStyleRecordSize() { return TextStyle::kStoredSize; }

class MultiLangText {
public:
    static constexpr int32_t kMaxLanguages = 9;

    MultiLangText() { InitWithText({}); }
    /// The text of a string-table id (0: empty) in one language.
    explicit MultiLangText(uint32_t stringId) { InitFromStringId(stringId); }
    void InitFromStringId(uint32_t stringId);
    /// One language; all nine texts set to the text; current language 1.
    void InitWithText(const std::string& text);
    void Copy(const MultiLangText& other);
    /// 1 + the stored length + 1 of each text in use.
    [[nodiscard]] uint32_t GetStoredSize() const;
    bool Write(plat::ByteStream& file) const;
    /// Reads the count and that many texts; texts of languages above the
    /// count keep theirs. A count above 9 or a short read refuses the text
    /// (false) and leaves the record as it was.
    bool Read(plat::ByteStream& file);
    /// The active editing language when it is defined here, else 1.
    void NormalizeCurrentLanguage();
    /// The text of the current language; empty for language 0.
    [[nodiscard]] std::string GetCurrentText(bool normalise);

    int32_t m_nLanguageCount = 1;
    std::array<std::string, kMaxLanguages> m_strTexts;
    int32_t m_nCurrentLanguage = 1;
};

class ObjectLabel {
public:
    static constexpr uint32_t kFixedSize = 14;

    ObjectLabel() { InitWithText({}); }
    /// The label with the text of a string-table id (0: empty).
    explicit ObjectLabel(uint32_t stringId);
    /// Every field back to its default, with the text.
    void InitWithText(const std::string& text);
    void SetTextFromStringId(uint32_t stringId);
    void Copy(const ObjectLabel& other);
    [[nodiscard]] uint32_t GetStoredSize() const { return kFixedSize + m_text.GetStoredSize(); }
    bool Write(plat::ByteStream& file) const;
    /// False on a short read or a refused text.
    bool Read(plat::ByteStream& file);
    /// The room a shown label adds to its object; (0, 0) when hidden.
    [[nodiscard]] plat::Size GetExtent() const;

    int32_t m_bShown = 0;
    FrameStyle m_frame;
    int32_t m_nPosition = 1;  ///< 1 above the object, 0 below
    TextStyle m_textStyle;
    uint8_t m_nReservedByte = 1;
    plat::Color m_crReserved1 = 0;
    plat::Color m_crReserved2 = 0;
    uint16_t m_nTextHeight = 0;  ///< wrapped lines x character height + 4, as last drawn
    MultiLangText m_text;
};
