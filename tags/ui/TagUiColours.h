#pragma once
// Windows colour values (red in the low byte), as the tag records and the
// expression text keep them, to and from wx colours.

#include <cstdint>

#include <wx/colour.h>

[[nodiscard]] inline wxColour TagColourToWx(uint32_t value)
{
    return wxColour(static_cast<unsigned char>(value & 0xFF), static_cast<unsigned char>((value >> 8) & 0xFF),
                    static_cast<unsigned char>((value >> 16) & 0xFF));
}

[[nodiscard]] inline uint32_t TagColourFromWx(const wxColour& colour)
{
    return static_cast<uint32_t>(colour.Red()) | (static_cast<uint32_t>(colour.Green()) << 8) |
           (static_cast<uint32_t>(colour.Blue()) << 16);
}
