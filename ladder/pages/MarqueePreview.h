#pragma once
// How a marquee message looks on a display model: the models, the layout of
// the editor's lines for one paint (position mode, cutting, scrolling) and
// the dot-matrix drawing. Geometry in pixels: a size unit is 24 wide (6 dots
// at a 4-pixel pitch) and 32 high (4 of margin, 7 dots); a character of size
// 1..4 is s units square, size 5 is 2 wide and 4 high; dots are 4 x 4 circles.

#include <cstdint>
#include <span>
#include <vector>

#include "ladder/pages/MarqueeMessage.h"
#include "platform/gfx/Canvas.h"

struct MarqueeDisplayModel {
    uint16_t m_nLines = 1;
    uint16_t m_nChars = 10;
    int32_t m_bTricolour = 0;
    const char* m_pszName = "";
};
/// The twelve models in the order of the entry dialog's Preview combo.
[[nodiscard]] std::span<const MarqueeDisplayModel> MarqueeDisplayModels();

/// The message entry's settings that the preview reads.
struct MarqueePreviewSettings {
    int32_t m_nPositionMode = 1;  ///< 0 centre, 1 default, 2 starting at
    int32_t m_nStartLine = 1;
    int32_t m_nStartColumn = 1;
    int32_t m_nEffect = 0;  ///< 0 default, 1 blink all, 2 no blinking, 3 scroll repeatedly, 4 scroll once
};

inline constexpr int kMarqueeUnitWidth = 24;
inline constexpr int kMarqueeUnitHeight = 32;
inline constexpr int kMarqueeMaxAreaWidth = 480;
inline constexpr int kMarqueeMaxAreaHeight = 128;

/// The drawing area of a model.
[[nodiscard]] plat::Size MarqueePreviewAreaSize(const MarqueeDisplayModel& model);
/// Width and height of a character in size units.
[[nodiscard]] int MarqueeCharWidthUnits(int32_t size);
[[nodiscard]] int MarqueeCharHeightUnits(int32_t size);

/// The lines of one paint.
struct MarqueePreviewFrame {
    std::vector<LINE1_PROP> m_lines;
    int m_nOriginY = 0;       ///< pixels down from the area's top
    int m_nScrollOffset = 0;  ///< characters scrolled to the left
};
/// Lays the editor's lines out for one paint; the scroll effects advance the step.
[[nodiscard]] MarqueePreviewFrame LayOutMarqueePreview(std::vector<LINE1_PROP> lines,
                                                       const MarqueePreviewSettings& settings,
                                                       const MarqueeDisplayModel& model, int32_t& scrollStep);

/// Draws a frame into the area at the canvas origin: black, then the dots.
/// vertical and horizontal are the scroll bars' positions (1 = none scrolled).
void DrawMarqueePreview(plat::Canvas& canvas, const MarqueePreviewFrame& frame, const MarqueeDisplayModel& model,
                        const MarqueePreviewSettings& settings, bool blinkPhase, int vertical, int horizontal);

/// One glyph: rows of dots, top first; bit (width - 1 - x) lights dot x.
struct MarqueeGlyph {
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<uint32_t> m_rows;
};
/// The glyph of a printable character 0x21..0x7E at a size 1..5; null for
/// any other character (it leaves its cell empty).
[[nodiscard]] const MarqueeGlyph* MarqueeGlyphFor(int32_t size, int32_t character);
