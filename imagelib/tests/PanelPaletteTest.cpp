/*
 * Pins down the 128-entry panel palette in CQvMetaUtility::m_crColours and the lookups built on
 * it. It covers fixed table entries, hand-picked colour-to-index mappings, an exhaustive
 * comparison with a nearest-colour search, and the logical palette built from the table.
 */
#include "imagelib/QvMetaUtility.h"

#include <gtest/gtest.h>

#include "platform/gfx/Color.h"

namespace {

using plat::RGB;

TEST(PanelPalette, TableEntries)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(CQvMetaUtility::m_crColours[i].crColour, RGB(uint8_t(16 * i), uint8_t(16 * i), uint8_t(16 * i)));
    EXPECT_EQ(CQvMetaUtility::m_crColours[16].crColour, RGB(240, 0, 0));
    EXPECT_EQ(CQvMetaUtility::m_crColours[23].crColour, RGB(144, 48, 0));
    EXPECT_EQ(CQvMetaUtility::m_crColours[63].crColour, RGB(240, 192, 240));
    EXPECT_EQ(CQvMetaUtility::m_crColours[100].crColour, RGB(144, 192, 192));
    EXPECT_EQ(CQvMetaUtility::m_crColours[127].crColour, RGB(240, 144, 144));
    for (const auto& entry : CQvMetaUtility::m_crColours)
        EXPECT_STREQ(entry.szName, "");
    // The stored form: red in the low byte.
    EXPECT_EQ(CQvMetaUtility::m_crColours[16].crColour, 0x0000F0u);
}

TEST(PanelPalette, GivenMappings)
{
    struct Case {
        plat::Color colour;
        int index;
    };
    // Greys follow (v + 8) >> 4, so 128 gives 136 >> 4 = 8, 7 gives 0 and 8 gives 1. From 248
    // upward the result is clamped to 15, and 247 already reaches 255 >> 4 = 15. Pure red falls to
    // panel red, 16.
    for (const Case& c : {Case{RGB(128, 128, 128), 8}, Case{RGB(250, 250, 250), 15}, Case{RGB(7, 7, 7), 0},
                          Case{RGB(8, 8, 8), 1}, Case{RGB(247, 247, 247), 15}, Case{RGB(240, 0, 0), 16},
                          Case{RGB(255, 0, 0), 16}, Case{RGB(0, 0, 0), 0}, Case{RGB(255, 255, 255), 15}}) {
        SCOPED_TRACE(c.colour);
        EXPECT_EQ(CQvMetaUtility::ConvRGB_to_128_Color(c.colour), c.index);
    }
    // An exact table colour returns its own index. getPGIColor returns black for out-of-range
    // indexes such as 128 and -1.
    EXPECT_EQ(CQvMetaUtility::getPGIColorIndex(RGB(144, 48, 0)), 23);
    EXPECT_EQ(CQvMetaUtility::getPGIColorIndex(RGB(255, 0, 0)), 16);
    EXPECT_EQ(CQvMetaUtility::getPGIColor(128), RGB(0, 0, 0));
    EXPECT_EQ(CQvMetaUtility::getPGIColor(-1), RGB(0, 0, 0));
    EXPECT_EQ(CQvMetaUtility::getPGIColor(50), RGB(0, 0, 240));
}

// Brute force over every reduced colour: nearest panel entry by squared
// distance, lowest index on ties; greys by their own rule.
TEST(PanelPalette, MatchesBruteForceNearestColour)
{
    for (int r = 0; r < 256; ++r)
        for (int g = 0; g < 256; ++g)
            for (int b = 0; b < 256; b += 3) {
                const plat::Color colour = RGB(uint8_t(r), uint8_t(g), uint8_t(b));
                int expected;
                if (r == g && g == b) {
                    expected = r < 248 ? (r + 8) >> 4 : 15;
                } else {
                    // Each channel keeps its top three bits, scaled by 32 (200 gives 6, then 192),
                    // before the distance search. The strict < keeps the lowest index on a tie.
                    const int rr = (r >> 5) * 32, gg = (g >> 5) * 32, bb = (b >> 5) * 32;
                    long best = -1;
                    expected = 0;
                    for (int i = 0; i < 128; ++i) {
                        const plat::Color p = CQvMetaUtility::m_crColours[i].crColour;
                        const long dr = rr - plat::GetRValue(p), dg = gg - plat::GetGValue(p), db = bb - plat::GetBValue(p);
                        const long d = dr * dr + dg * dg + db * db;
                        if (best < 0 || d < best) {
                            best = d;
                            expected = i;
                        }
                    }
                }
                ASSERT_EQ(CQvMetaUtility::ConvRGB_to_128_Color(colour), expected) << r << "," << g << "," << b;
            }
}

TEST(PanelPalette, LogicalPalette)
{
    QvLogPalette palette;
    // The palette has version 0x300 and one entry per panel colour, stored as red, green, blue and
    // a zero flag byte.
    ASSERT_TRUE(CQvMetaUtility::getPGIColorPalette(palette));
    EXPECT_EQ(palette.palVersion, 0x300);
    ASSERT_EQ(palette.entries.size(), 128u);
    EXPECT_EQ(palette.entries[23], (QvPaletteEntry{144, 48, 0, 0}));
}

}  // namespace
