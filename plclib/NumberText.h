#pragma once
// Small helpers for reading number texts character by character: the value
// conversions check every character themselves before a number is read.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>
#include <string>

namespace numtext {

inline bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsOctalDigit(char c) { return c >= '0' && c <= '7'; }
inline bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

/// Position of the first character after the leading white space.
inline size_t SkipBlanks(const std::string& text)
{
    size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
        ++start;
    return start;
}

/// True when every character from start to the end passes.
template <typename Pred>
bool AllFrom(const std::string& text, size_t start, Pred pred)
{
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(std::min(start, text.size())), text.end(), pred);
}

/// Reads the (already checked) digits from start to the end in the base.
/// False when there are none; overflow is set when the number passes 64 bits.
inline bool ReadDigits(const std::string& text, size_t start, unsigned base, uint64_t& value, bool& overflow)
{
    value = 0;
    overflow = false;
    if (start >= text.size())
        return false;
    for (size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        const unsigned digit = IsDecimalDigit(c) ? static_cast<unsigned>(c - '0')
                                                 : static_cast<unsigned>(std::tolower(c) - 'a' + 10);
        if (value > (std::numeric_limits<uint64_t>::max() - digit) / base) {
            overflow = true;
            value = std::numeric_limits<uint64_t>::max();
            continue;
        }
        value = value * base + digit;
    }
    return true;
}

}  // namespace numtext
