#pragma once
// Text encodings. In memory text is UTF-8; stored formats hold UTF-16LE
// (wide texts) or Windows-1252 (single-byte texts).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

/// UTF-8 to UTF-16. Invalid sequences become U+FFFD.
[[nodiscard]] std::u16string Utf8ToUtf16(std::string_view utf8);
/// UTF-16 to UTF-8. Unpaired surrogates become U+FFFD.
[[nodiscard]] std::string Utf16ToUtf8(std::u16string_view utf16);

/// UTF-16 code units as little-endian bytes, and back (an odd last byte is ignored).
[[nodiscard]] std::vector<uint8_t> Utf16ToLeBytes(std::u16string_view utf16);
[[nodiscard]] std::u16string LeBytesToUtf16(std::span<const uint8_t> bytes);

/// Whether every byte is below 0x80: such a text is the same in UTF-8 and Windows-1252.
[[nodiscard]] bool IsAscii(std::string_view text);
/// Windows-1252 bytes to UTF-8 (the five unassigned bytes map to their C1 code points).
[[nodiscard]] std::string Cp1252ToUtf8(std::string_view cp1252);
/// UTF-8 to Windows-1252; a character the code page lacks becomes '?'.
/// lossless (when given) says whether every character had a byte.
[[nodiscard]] std::string Utf8ToCp1252(std::string_view utf8, bool* lossless = nullptr);

}  // namespace plat
