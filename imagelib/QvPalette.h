#pragma once
// Logical palettes: what the palette makers of the library return and the
// painting and conversion code takes.

#include <cstdint>
#include <vector>

#include "platform/gfx/Color.h"

struct QvPaletteEntry {
    uint8_t peRed = 0;
    uint8_t peGreen = 0;
    uint8_t peBlue = 0;
    uint8_t peFlags = 0;
    friend bool operator==(const QvPaletteEntry&, const QvPaletteEntry&) = default;
};

/// A logical palette of version 0x300. An empty palette stands for "none".
struct QvLogPalette {
    uint16_t palVersion = 0x300;
    std::vector<QvPaletteEntry> entries;

    [[nodiscard]] bool IsEmpty() const { return entries.empty(); }
    void Add(uint8_t r, uint8_t g, uint8_t b) { entries.push_back({r, g, b, 0}); }
    /// The entry nearest to a colour by the sum of squared differences; the
    /// first of equal distances wins (the system's nearest-colour rule).
    [[nodiscard]] int NearestIndex(plat::Color color) const;
};
