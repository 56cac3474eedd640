// The 128-colour panel palette and the mapping of any colour onto it.
#include "imagelib/QvMetaUtility.h"

#include <array>

#include "imagelib/QvPalette.h"

namespace {

// Builds one colour table entry from three channel values with an empty text part; being
// constexpr, it lets the table below be filled without running code.
constexpr CQvMetaUtility::ColourTableEntry E(uint8_t r, uint8_t g, uint8_t b)
{
    return {plat::RGB(r, g, b), ""};
}

// Reduced colour (r3, g3, b3 at three bits each) -> nearest panel index.
struct ReducedTable {
    std::array<uint8_t, 512> index{};
    // Fills all 512 slots once. Each slot's code packs three 3-bit channels as r3 * 64 + g3 * 8 +
    // b3, and the slot holds the palette index nearest to the colour that code stands for.
    ReducedTable()
    {
        for (int code = 0; code < 512; ++code) {
            // Each 3-bit channel is scaled back by 32, the low end of its band, so code 392 (r3 6,
            // g3 1, b3 0) is measured as (192, 32, 0).
            const int r = (code >> 6) * 32, g = ((code >> 3) & 7) * 32, b = (code & 7) * 32;
            int best = 0;
            // A negative distance marks that nothing has been measured yet, so the first entry
            // always wins. After that only a strictly smaller distance replaces it, so on a tie
            // the lower index is kept.
            long bestDistance = -1;
            for (int i = 0; i < CQvMetaUtility::kPaletteSize; ++i) {
                const plat::Color c = CQvMetaUtility::m_crColours[i].crColour;
                const long dr = r - plat::GetRValue(c), dg = g - plat::GetGValue(c), db = b - plat::GetBValue(c);
                const long distance = dr * dr + dg * dg + db * db;
                if (bestDistance < 0 || distance < bestDistance) {
                    bestDistance = distance;
                    best = i;
                }
            }
            index[static_cast<size_t>(code)] = static_cast<uint8_t>(best);
        }
    }
};

}  // namespace

// ORDER PANEL-PALETTE: the panel's firmware holds the same table.
const CQvMetaUtility::ColourTableEntry CQvMetaUtility::m_crColours[CQvMetaUtility::kPaletteSize] = {
    E(0, 0, 0), E(16, 16, 16), E(32, 32, 32), E(48, 48, 48), E(64, 64, 64), E(80, 80, 80), E(96, 96, 96), E(112, 112, 112),
    E(128, 128, 128), E(144, 144, 144), E(160, 160, 160), E(176, 176, 176), E(192, 192, 192), E(208, 208, 208), E(224, 224, 224), E(240, 240, 240),
    E(240, 0, 0), E(192, 0, 0), E(144, 0, 0), E(240, 96, 0), E(240, 0, 48), E(240, 0, 96), E(240, 144, 240), E(144, 48, 0),
    E(240, 240, 0), E(192, 192, 0), E(144, 144, 0), E(240, 144, 48), E(240, 144, 96), E(240, 144, 0), E(192, 96, 0), E(240, 240, 144),
    E(0, 240, 0), E(0, 192, 0), E(0, 144, 0), E(48, 96, 48), E(0, 144, 48), E(0, 192, 96), E(96, 192, 0), E(96, 240, 0),
    E(0, 240, 96), E(144, 240, 96), E(0, 240, 144), E(144, 240, 144), E(192, 240, 192), E(144, 240, 240), E(48, 240, 240), E(0, 192, 192),
    E(0, 144, 144), E(0, 144, 240), E(0, 0, 240), E(0, 0, 192), E(0, 0, 144), E(0, 48, 144), E(144, 96, 240), E(96, 144, 240),
    E(240, 0, 240), E(192, 0, 192), E(144, 0, 144), E(144, 0, 48), E(192, 0, 96), E(240, 0, 144), E(240, 96, 144), E(240, 192, 240),
    E(96, 0, 0), E(48, 0, 0), E(144, 96, 96), E(144, 48, 48), E(240, 48, 48), E(240, 96, 96), E(192, 48, 48), E(192, 96, 96),
    E(192, 144, 144), E(240, 192, 192), E(96, 96, 0), E(48, 48, 0), E(144, 144, 48), E(144, 144, 96), E(192, 192, 48), E(192, 192, 96),
    E(192, 192, 144), E(240, 240, 48), E(240, 240, 96), E(240, 240, 192), E(0, 96, 0), E(0, 48, 0), E(48, 144, 48), E(96, 144, 96),
    E(48, 192, 48), E(96, 192, 96), E(144, 192, 144), E(48, 240, 48), E(96, 240, 96), E(96, 240, 144), E(0, 96, 96), E(0, 48, 48),
    E(48, 144, 144), E(96, 144, 144), E(48, 192, 192), E(96, 192, 192), E(144, 192, 192), E(0, 240, 240), E(96, 240, 240), E(192, 240, 240),
    E(0, 0, 96), E(0, 0, 48), E(48, 48, 144), E(96, 96, 144), E(48, 48, 192), E(96, 0, 192), E(96, 96, 192), E(144, 144, 192),
    E(48, 0, 240), E(0, 48, 240), E(48, 48, 240), E(96, 0, 240), E(96, 96, 240), E(144, 144, 240), E(96, 0, 96), E(48, 0, 48),
    E(144, 48, 144), E(144, 96, 144), E(192, 48, 192), E(192, 96, 192), E(192, 144, 192), E(240, 48, 240), E(240, 96, 240), E(240, 144, 144),
};

// A grey goes straight to the 16-step grey ramp at the start of the table. Any other colour is
// looked up in the reduced table by the top three bits of each channel.
int CQvMetaUtility::ConvRGB_to_128_Color(plat::Color colour)
{
    const int r = plat::GetRValue(colour), g = plat::GetGValue(colour), b = plat::GetBValue(colour);
    // Rounds a grey to the nearest step of 16: r = 100 gives 108 >> 4 = 6, the entry (96, 96, 96).
    // Values of 248 and above would give 16, past the ramp, so they are held at 15.
    if (r == g && g == b)
        return r < 248 ? (r + 8) >> 4 : 15;
    // Built by the first call that reaches this line and reused afterwards; C++ makes that
    // construction happen once even with several threads.
    static const ReducedTable table;
    // Uses the same packing as the table's codes: (200, 40, 10) gives 6 * 64 + 1 * 8 + 0 = 392.
    return table.index[static_cast<size_t>((r >> 5) * 64 + (g >> 5) * 8 + (b >> 5))];
}

// Drops the top byte, then looks for an exact match, so a colour already in the table keeps its
// own index even where the reduced lookup would pick another. Anything else falls back to the
// nearest-colour mapping.
int CQvMetaUtility::getPGIColorIndex(plat::Color colour)
{
    const plat::Color wanted = colour & 0xFFFFFF;
    for (int i = 0; i < kPaletteSize; ++i)
        if (m_crColours[i].crColour == wanted)
            return i;
    return ConvRGB_to_128_Color(wanted);
}

plat::Color CQvMetaUtility::getPGIColor(int index)
{
    // An index outside 0 to kPaletteSize - 1 yields entry 0 rather than reading past the table.
    if (index < 0 || index >= kPaletteSize)
        index = 0;
    return m_crColours[index].crColour;
}

// Replaces whatever the palette held with the table's entries in table order, so palette index i
// is table index i. It has no failing path.
bool CQvMetaUtility::getPGIColorPalette(QvLogPalette& palette)
{
    palette = QvLogPalette{};
    for (const ColourTableEntry& entry : m_crColours)
        palette.Add(plat::GetRValue(entry.crColour), plat::GetGValue(entry.crColour),
                    plat::GetBValue(entry.crColour));
    return true;
}

// Searches every entry by squared RGB distance and keeps the earliest on a tie. An empty palette
// yields 0.
int QvLogPalette::NearestIndex(plat::Color color) const
{
    int best = -1;
    long bestDistance = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const long dr = long(plat::GetRValue(color)) - entries[i].peRed;
        const long dg = long(plat::GetGValue(color)) - entries[i].peGreen;
        const long db = long(plat::GetBValue(color)) - entries[i].peBlue;
        const long distance = dr * dr + dg * dg + db * db;
        if (best < 0 || distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best < 0 ? 0 : best;
}
