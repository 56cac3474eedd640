// The marquee preview's models, its layout of a message for one paint and
// its dot-matrix drawing.

#include <cstdlib>
#include <tuple>

#include <gtest/gtest.h>

#include "ladder/pages/MarqueePreview.h"

namespace {

// Builds one line in which every character shares the same size, colour and blink flag. Each char
// goes through static_cast<uint8_t>, so bytes above 0x7F keep their code modulo 256 instead of
// turning negative.
LINE1_PROP MarqueePreviewLine(const std::string& text, int32_t size = 1, uint32_t colour = kMarqueeRed, int32_t blink = 0)
{
    LINE1_PROP line;
    for (const char c : text)
        line.m_chars.push_back(CHAR_PROP{size, static_cast<uint8_t>(c), colour, blink});
    return line;
}

// Indexes the shared model table. The callers here pass only indices 0 to 11, which the next test
// shows is the table's full range.
const MarqueeDisplayModel& MarqueePreviewModel(size_t index) { return MarqueeDisplayModels()[index]; }

/// Whether the dot whose 4 x 4 cell starts at (x, y) is drawn, and in which colour.
plat::Color MarqueePreviewDot(const plat::ImageCanvas& canvas, int x, int y) { return canvas.GetPixel(x + 2, y + 2); }

TEST(MarqueePreview, ModelsAndTheirAreas)
{
    ASSERT_EQ(MarqueeDisplayModels().size(), 12u);
    EXPECT_STREQ(MarqueePreviewModel(0).m_pszName, "Red 1 Line 10 Char");
    EXPECT_STREQ(MarqueePreviewModel(11).m_pszName, "Tricolor 4 Line 20 Char");
    EXPECT_EQ(MarqueePreviewModel(4).m_nChars, 40);
    EXPECT_EQ(MarqueePreviewModel(4).m_bTricolour, 0);
    EXPECT_EQ(MarqueePreviewModel(10).m_bTricolour, 1);
    // Model 0 has 10 characters across 240 pixels, which is 24 pixels per column. Model 4 has 40
    // characters across 480 pixels, which is 12 pixels per column, so the area is not simply the
    // character count times a fixed width.
    EXPECT_EQ(MarqueePreviewAreaSize(MarqueePreviewModel(0)), (plat::Size{240, 32}));
    EXPECT_EQ(MarqueePreviewAreaSize(MarqueePreviewModel(4)), (plat::Size{480, 64}));
    EXPECT_EQ(MarqueePreviewAreaSize(MarqueePreviewModel(5)), (plat::Size{480, 128}));
}

TEST(MarqueePreview, DefaultEffectCutsWhatTheModelCannotShow)
{
    int32_t step = 0;
    // Default settings give the effect that cuts the message without scrolling, so step is never
    // advanced (checked at the end).
    const MarqueePreviewSettings settings;
    // Twelve size-1 characters on the 10-column model 0 keep only the first ten.
    auto frame = LayOutMarqueePreview({MarqueePreviewLine("ABCDEFGHIJKL")}, settings, MarqueePreviewModel(0), step);
    ASSERT_EQ(frame.m_lines.size(), 1u);
    EXPECT_EQ(MarqueePlainText(frame.m_lines[0].m_chars), "ABCDEFGHIJ");
    // Lines by their heights: a size-2 line fills a two-line model.
    frame = LayOutMarqueePreview({MarqueePreviewLine("AB", 2), MarqueePreviewLine("C")}, settings, MarqueePreviewModel(2), step);
    // The size-2 line takes both rows of model 2, so the following size-1 line "C" is dropped.
    EXPECT_EQ(frame.m_lines.size(), 1u);
    frame = LayOutMarqueePreview({MarqueePreviewLine("A"), MarqueePreviewLine("B"), MarqueePreviewLine("C")}, settings, MarqueePreviewModel(2),
                                 step);
    // Three size-1 lines on the two-line model keep only the first two.
    EXPECT_EQ(frame.m_lines.size(), 2u);
    // Characters by their sizes: five size-2 characters fill ten columns.
    frame = LayOutMarqueePreview({MarqueePreviewLine("ABCDEF", 2)}, settings, MarqueePreviewModel(2), step);
    // "ABCDEF" at size 2 needs 12 columns, so on ten columns the sixth character is cut.
    EXPECT_EQ(MarqueePlainText(frame.m_lines[0].m_chars), "ABCDE");
    EXPECT_EQ(step, 0);
}

TEST(MarqueePreview, ScrollEffectsStepThroughTheWidestLine)
{
    MarqueePreviewSettings settings;
    // Effect 3 scrolls repeatedly. Step is passed by reference and advanced on each call, so the
    // offset comes from the running step.
    settings.m_nEffect = 3;
    int32_t step = 0;
    std::vector<int> offsets;
    for (int i = 0; i < 15; ++i)
        offsets.push_back(LayOutMarqueePreview({MarqueePreviewLine("ABCDEFGHIJKL")}, settings, MarqueePreviewModel(0), step)
                              .m_nScrollOffset);
    // A 12-character line gives 13 offsets, 0 through 12, one per column plus the fully scrolled
    // position. The 14th call wraps back to 0.
    EXPECT_EQ(offsets, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 1}));
    // Effect 4 makes a single pass. After offset 12 the frames stay at 0 instead of starting
    // again.
    settings.m_nEffect = 4;
    step = 0;
    offsets.clear();
    for (int i = 0; i < 15; ++i) {
        const auto frame = LayOutMarqueePreview({MarqueePreviewLine("ABCDEFGHIJKL")}, settings, MarqueePreviewModel(0), step);
        offsets.push_back(frame.m_nScrollOffset);
        EXPECT_EQ(frame.m_lines[0].m_chars.size(), 12u);  // not cut while scrolling
    }
    EXPECT_EQ(offsets, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 0}));
}

TEST(MarqueePreview, PositionModesInsertBlanksAndMoveDown)
{
    int32_t step = 0;
    MarqueePreviewSettings settings;
    settings.m_nPositionMode = 0;
    auto frame = LayOutMarqueePreview({MarqueePreviewLine("HELLO")}, settings, MarqueePreviewModel(1), step);
    // Position mode 0 puts seven blanks before "HELLO" on model 1.
    EXPECT_EQ(MarqueePlainText(frame.m_lines[0].m_chars), "       HELLO");
    // The inserted blanks are size 1, red and not blinking, whatever the text's own characters
    // are.
    EXPECT_EQ(frame.m_lines[0].m_chars[0], (CHAR_PROP{1, ' ', kMarqueeRed, 0}));
    frame = LayOutMarqueePreview({MarqueePreviewLine("TOO LONG FOR TEN")}, settings, MarqueePreviewModel(0), step);
    // Text longer than the model in this mode gets no blanks and is cut at ten columns.
    EXPECT_EQ(MarqueePlainText(frame.m_lines[0].m_chars), "TOO LONG F");
    settings.m_nPositionMode = 2;
    settings.m_nStartLine = 2;
    settings.m_nStartColumn = 3;
    frame = LayOutMarqueePreview({MarqueePreviewLine("HI")}, settings, MarqueePreviewModel(2), step);
    EXPECT_EQ(frame.m_nOriginY, 32);
    // Start column 3 puts two blanks in front, so start columns also count from 1.
    EXPECT_EQ(MarqueePlainText(frame.m_lines[0].m_chars), "  HI");
}

TEST(MarqueePreview, SmallGlyphsUseTheBlockBitOrder)
{
    const MarqueeGlyph* a = MarqueeGlyphFor(1, 'A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_rows, (std::vector<uint32_t>{0x1C, 0x22, 0x22, 0x22, 0x3E, 0x22, 0x22}));
    // A space has no glyph to draw and returns null.
    EXPECT_EQ(MarqueeGlyphFor(1, ' '), nullptr);
    // Code 0x7F has no glyph at size 3, while '~' (0x7E) below it still has one at size 1.
    EXPECT_EQ(MarqueeGlyphFor(3, 0x7F), nullptr);
    EXPECT_NE(MarqueeGlyphFor(1, '~'), nullptr);
}

TEST(MarqueePreview, LargerGlyphsFillTheirBlocksWithASpacingColumn)
{
    struct Case {
        int32_t size;
        int width, height;
    };
    // Sizes 2 to 4 scale one cell to 6 × size by 7 × size dots. Size 5 is 12 × 28, the width of
    // size 2 with the height of size 4.
    for (const Case c : {Case{2, 12, 14}, Case{3, 18, 21}, Case{4, 24, 28}, Case{5, 12, 28}}) {
        for (const char character : {'A', 'g', '8', '|'}) {
            const MarqueeGlyph* glyph = MarqueeGlyphFor(c.size, character);
            ASSERT_NE(glyph, nullptr);
            EXPECT_EQ(glyph->m_nWidth, c.width);
            EXPECT_EQ(glyph->m_nHeight, c.height);
            int lit = 0;
            for (const uint32_t row : glyph->m_rows) {
                EXPECT_EQ(row & 1u, 0u) << c.size << character;  // the last column stays dark
                lit += __builtin_popcount(row);
            }
            // The lit-dot count must be more than half the width and fewer than half of all cells.
            // These bounds reject both an empty glyph and a filled block.
            EXPECT_GT(lit, c.width / 2) << c.size << character;
            EXPECT_LT(lit, c.width * c.height / 2) << c.size << character;
        }
    }
}

TEST(MarqueePreview, DrawsDotsInTheModelsColours)
{
    MarqueePreviewFrame frame;
    frame.m_lines = {MarqueePreviewLine("A", 1, kMarqueeYellow)};
    const MarqueePreviewSettings settings;
    for (const size_t model : {size_t{0}, size_t{6}}) {
        const plat::Size area = MarqueePreviewAreaSize(MarqueePreviewModel(model));
        plat::ImageCanvas canvas(area.cx, area.cy);
        // The fifth argument is the blink phase. The last two integers are as in the other drawing
        // tests, and raising the last one scrolls the picture.
        DrawMarqueePreview(canvas, frame, MarqueePreviewModel(model), settings, true, 1, 1);
        // Row 0 of 'A' is .###.: dot 0 dark, dot 1 lit, 4 pixels of margin above.
        EXPECT_EQ(MarqueePreviewDot(canvas, 0, 4), plat::RGB(0, 0, 0));
        // On model 0 the yellow character is drawn in red, while model 6 keeps the character's own
        // yellow.
        EXPECT_EQ(MarqueePreviewDot(canvas, 4, 4), model == 0 ? kMarqueeRed : kMarqueeYellow);
        // The top four-pixel row is margin and stays black.
        EXPECT_EQ(MarqueePreviewDot(canvas, 4, 0), plat::RGB(0, 0, 0));
    }
}

TEST(MarqueePreview, SmallerCharactersSitOnTheLinesBottom)
{
    MarqueePreviewFrame frame;
    LINE1_PROP line = MarqueePreviewLine("I", 2);
    line.m_chars.push_back(CHAR_PROP{1, 'A', kMarqueeRed, 0});
    frame.m_lines = {line};
    plat::ImageCanvas canvas(480, 64);
    // Model 3 uses a 480 × 64 area. The size-2 'I' fills both rows of its two columns.
    DrawMarqueePreview(canvas, frame, MarqueePreviewModel(3), {}, true, 1, 1);
    // The size-1 'A' starts two columns (48 pixels) in, one unit (32) down, after its margin.
    EXPECT_EQ(MarqueePreviewDot(canvas, 48 + 4, 32 + 4), kMarqueeRed);
    // The top half above the small 'A' stays dark.
    EXPECT_EQ(MarqueePreviewDot(canvas, 48 + 4, 4), plat::RGB(0, 0, 0));
    // Scrolled by two columns the 'A' stands at the left edge.
    plat::ImageCanvas scrolled(480, 64);
    // Raising the last argument from 1 to 3 moves the picture left by the same two columns the 'I'
    // occupies.
    DrawMarqueePreview(scrolled, frame, MarqueePreviewModel(3), {}, true, 1, 3);
    EXPECT_EQ(MarqueePreviewDot(scrolled, 4, 32 + 4), kMarqueeRed);
}

TEST(MarqueePreview, BlinkingFollowsTheEffect)
{
    struct Case {
        int32_t effect;
        int32_t blink;
        bool phase;
        bool drawn;
    };
    // Effect 0 hides blinking characters only in the off phase. Effect 2 draws a blinking
    // character even off-phase. Effect 1 hides even a non-blinking character off-phase and shows
    // it in the on phase.
    const Case cases[] = {
        {0, 1, true, true},  {0, 1, false, false}, {0, 0, false, true}, {2, 1, false, true},
        {1, 0, false, false}, {1, 0, true, true},
    };
    for (const Case& c : cases) {
        MarqueePreviewFrame frame;
        frame.m_lines = {MarqueePreviewLine("A", 1, kMarqueeRed, c.blink)};
        MarqueePreviewSettings settings;
        settings.m_nEffect = c.effect;
        plat::ImageCanvas canvas(240, 32);
        DrawMarqueePreview(canvas, frame, MarqueePreviewModel(0), settings, c.phase, 1, 1);
        EXPECT_EQ(MarqueePreviewDot(canvas, 4, 4) == kMarqueeRed, c.drawn) << c.effect << c.blink << c.phase;
    }
}

TEST(MarqueePreview, PictureOfEverySize)
{
    MarqueePreviewFrame frame;
    LINE1_PROP line = MarqueePreviewLine("Ab", 1, kMarqueeRed);
    // Appends two characters each of sizes 2, 3 and 4, each in its own colour, after the size-1
    // "Ab".
    for (const auto& [text, size, colour] : {std::tuple{"Cd", 2, kMarqueeGreen}, std::tuple{"Ef", 3, kMarqueeYellow},
                                              std::tuple{"G8", 4, kMarqueeRed}})
        for (const char c : std::string(text))
            line.m_chars.push_back(CHAR_PROP{size, static_cast<uint8_t>(c), colour, 0});
    frame.m_lines = {line};
    plat::ImageCanvas canvas(480, 128);
    // Model 11 is the tricolour four-line model, so each appended colour is kept.
    DrawMarqueePreview(canvas, frame, MarqueePreviewModel(11), {}, true, 1, 1);
    // The PNG is written only when the environment variable names a folder. Otherwise the test
    // only checks that drawing these sizes completes.
    if (const char* folder = std::getenv("LUM_UI_SHOTS")) {
        EXPECT_TRUE(canvas.SavePng(std::string(folder) + "/marquee-sizes.png"));
    }
}

}  // namespace
