#include "platform/base/Encoding.h"

#include <algorithm>
#include <array>

namespace plat {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

/// Decodes one character at position and moves past it. An invalid sequence
/// (bad lead byte, missing continuation, overlong form, surrogate, above
/// U+10FFFF) gives one U+FFFD for its longest valid start, so the bytes that
/// follow are read afresh (the Unicode "maximal subpart" practice).
char32_t DecodeUtf8(std::string_view text, size_t& position)
{
    const auto lead = static_cast<unsigned char>(text[position++]);
    if (lead < 0x80)
        return lead;
    int continuations = 0;
    char32_t c = 0;
    // The second byte's range is narrower for some leads: that is what
    // refuses overlong forms, surrogates and values above U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        continuations = 1, c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        continuations = 2, c = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        continuations = 3, c = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return kReplacement;
    }
    for (int i = 0; i < continuations; ++i) {
        if (position >= text.size())
            return kReplacement;
        const auto next = static_cast<unsigned char>(text[position]);
        if (next < low || next > high)
            return kReplacement;
        low = 0x80, high = 0xBF;
        c = (c << 6) | (next & 0x3F);
        ++position;
    }
    return c;
}

// Windows-1252 0x80..0x9F; the five bytes the code page leaves unassigned
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 controls of the same
// number, so that any byte survives a round trip.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

/// The byte of a character in Windows-1252, or -1 when it has none.
int Cp1252Byte(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<int>(c);
    for (size_t i = 0; i < kCp1252High.size(); ++i) {
        if (kCp1252High[i] == c)
            return static_cast<int>(0x80 + i);
    }
    return -1;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    size_t position = 0;
    while (position < utf8.size()) {
        const char32_t c = DecodeUtf8(utf8, position);
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16)
{
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        const char16_t unit = utf16[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

std::vector<uint8_t> Utf16ToLeBytes(std::u16string_view utf16)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(utf16.size() * 2);
    for (char16_t unit : utf16) {
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return bytes;
}

std::u16string LeBytesToUtf16(std::span<const uint8_t> bytes)
{
    std::u16string out;
    out.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        out += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    return out;
}

bool IsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string Cp1252ToUtf8(std::string_view cp1252)
{
    // Plain ASCII, as most names and addresses are, is UTF-8 already.
    if (IsAscii(cp1252))
        return std::string(cp1252);
    std::string out;
    out.reserve(cp1252.size());
    for (char byte : cp1252) {
        const auto u = static_cast<unsigned char>(byte);
        AppendUtf8(out, (u >= 0x80 && u <= 0x9F) ? char32_t(kCp1252High[u - 0x80]) : char32_t(u));
    }
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8, bool* lossless)
{
    if (IsAscii(utf8)) {
        if (lossless)
            *lossless = true;
        return std::string(utf8);
    }
    std::string out;
    out.reserve(utf8.size());
    bool complete = true;
    size_t position = 0;
    while (position < utf8.size()) {
        const int byte = Cp1252Byte(DecodeUtf8(utf8, position));
        if (byte < 0) {
            out += '?';
            complete = false;
        } else {
            out += static_cast<char>(byte);
        }
    }
    if (lossless)
        *lossless = complete;
    return out;
}

}  // namespace plat
