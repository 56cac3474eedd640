#pragma once
// The text block kept with every picture record: up to 65000 text bytes, two
// 32-bit values and a font description in the layout of a LOGFONT record.
// Stored (numbers low byte first), N + 70 bytes:
//   0 length N (2)   2 first word (4)   6 colour (4)
//   10 height, width, escapement, orientation, weight (4 each)
//   30 italic, underline, strike-out, character set, output precision,
//      clip precision, quality, pitch and family (1 each)
//   38 face name (32)   70 the first N text bytes

#include <array>
#include <cstdint>
#include <vector>

namespace plat {
class ByteStream;
}

class CUnicodeText {
public:
    static constexpr uint32_t kCapacity = 65000;
    static constexpr uint32_t kFixedSize = 70;

    CUnicodeText() = default;
    virtual ~CUnicodeText() = default;
    CUnicodeText(const CUnicodeText&) = default;
    CUnicodeText& operator=(const CUnicodeText&) = default;

    [[nodiscard]] uint32_t GetStoredSize() const { return m_nLength + kFixedSize; }
    bool Write(plat::ByteStream& file) const;
    /// False on a short read or a length above the capacity; text bytes
    /// after the first N keep what they held.
    bool Read(plat::ByteStream& file);

    std::vector<uint8_t> m_text = std::vector<uint8_t>(kCapacity, 0);
    uint32_t m_nLength = 0;
    uint32_t m_crColour = 0xFFFFFF;
    uint32_t m_nFirstWord = 0;
    /// Height, width, escapement, orientation, weight.
    std::array<int32_t, 5> m_fontValues{};
    /// Italic, underline, strike-out, character set, output precision, clip
    /// precision, quality, pitch and family.
    std::array<uint8_t, 8> m_fontBytes{};
    std::array<uint8_t, 32> m_faceName{};
};
