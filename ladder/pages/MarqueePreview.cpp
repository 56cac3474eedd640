#include "ladder/pages/MarqueePreview.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <numeric>
#include <string>

namespace {

constexpr std::array<MarqueeDisplayModel, 12> kMarqueeModels{{
    {1, 10, 0, "Red 1 Line 10 Char"},
    {1, 20, 0, "Red 1 Line 20 Char"},
    {2, 10, 0, "Red 2 Line 10 Char"},
    {2, 20, 0, "Red 2 Line 20 Char"},
    {2, 40, 0, "Red 2 Line 40 Char"},
    {4, 20, 0, "Red 4 Line 20 Char"},
    {1, 10, 1, "Tricolor 1 Line 10 Char"},
    {1, 20, 1, "Tricolor 1 Line 20 Char"},
    {2, 10, 1, "Tricolor 2 Line 10 Char"},
    {2, 20, 1, "Tricolor 2 Line 20 Char"},
    {2, 40, 1, "Tricolor 2 Line 40 Char"},
    {4, 20, 1, "Tricolor 4 Line 20 Char"},
}};

constexpr int kMarqueeDotPitch = 4;
constexpr int kMarqueeBlockDotsWide = 6;
constexpr int kMarqueeBlockDotsHigh = 7;
constexpr int kMarqueeFirstGlyph = 0x21;
constexpr int kMarqueeLastGlyph = 0x7E;

/// The size-1 glyphs 0x21..0x7E as five columns each, bit 0 the top row.
constexpr std::array<std::array<uint8_t, 5>, 94> kMarqueeSmallGlyphs{{
    {0x00, 0x00, 0x5F, 0x00, 0x00}, {0x00, 0x07, 0x00, 0x07, 0x00}, {0x14, 0x7F, 0x14, 0x7F, 0x14},
    {0x24, 0x2A, 0x7F, 0x2A, 0x12}, {0x23, 0x13, 0x08, 0x64, 0x62}, {0x36, 0x49, 0x55, 0x22, 0x50},
    {0x00, 0x05, 0x03, 0x00, 0x00}, {0x00, 0x1C, 0x22, 0x41, 0x00}, {0x00, 0x41, 0x22, 0x1C, 0x00},
    {0x08, 0x2A, 0x1C, 0x2A, 0x08}, {0x08, 0x08, 0x3E, 0x08, 0x08}, {0x00, 0x50, 0x30, 0x00, 0x00},
    {0x08, 0x08, 0x08, 0x08, 0x08}, {0x00, 0x60, 0x60, 0x00, 0x00}, {0x20, 0x10, 0x08, 0x04, 0x02},
    {0x3E, 0x51, 0x49, 0x45, 0x3E}, {0x00, 0x42, 0x7F, 0x40, 0x00}, {0x42, 0x61, 0x51, 0x49, 0x46},
    {0x21, 0x41, 0x45, 0x4B, 0x31}, {0x18, 0x14, 0x12, 0x7F, 0x10}, {0x27, 0x45, 0x45, 0x45, 0x39},
    {0x3C, 0x4A, 0x49, 0x49, 0x30}, {0x01, 0x71, 0x09, 0x05, 0x03}, {0x36, 0x49, 0x49, 0x49, 0x36},
    {0x06, 0x49, 0x49, 0x29, 0x1E}, {0x00, 0x36, 0x36, 0x00, 0x00}, {0x00, 0x56, 0x36, 0x00, 0x00},
    {0x08, 0x14, 0x22, 0x41, 0x00}, {0x14, 0x14, 0x14, 0x14, 0x14}, {0x00, 0x41, 0x22, 0x14, 0x08},
    {0x02, 0x01, 0x51, 0x09, 0x06}, {0x32, 0x49, 0x79, 0x41, 0x3E}, {0x7E, 0x11, 0x11, 0x11, 0x7E},
    {0x7F, 0x49, 0x49, 0x49, 0x36}, {0x3E, 0x41, 0x41, 0x41, 0x22}, {0x7F, 0x41, 0x41, 0x22, 0x1C},
    {0x7F, 0x49, 0x49, 0x49, 0x41}, {0x7F, 0x09, 0x09, 0x09, 0x01}, {0x3E, 0x41, 0x49, 0x49, 0x7A},
    {0x7F, 0x08, 0x08, 0x08, 0x7F}, {0x00, 0x41, 0x7F, 0x41, 0x00}, {0x20, 0x40, 0x41, 0x3F, 0x01},
    {0x7F, 0x08, 0x14, 0x22, 0x41}, {0x7F, 0x40, 0x40, 0x40, 0x40}, {0x7F, 0x02, 0x0C, 0x02, 0x7F},
    {0x7F, 0x04, 0x08, 0x10, 0x7F}, {0x3E, 0x41, 0x41, 0x41, 0x3E}, {0x7F, 0x09, 0x09, 0x09, 0x06},
    {0x3E, 0x41, 0x51, 0x21, 0x5E}, {0x7F, 0x09, 0x19, 0x29, 0x46}, {0x46, 0x49, 0x49, 0x49, 0x31},
    {0x01, 0x01, 0x7F, 0x01, 0x01}, {0x3F, 0x40, 0x40, 0x40, 0x3F}, {0x1F, 0x20, 0x40, 0x20, 0x1F},
    {0x3F, 0x40, 0x38, 0x40, 0x3F}, {0x63, 0x14, 0x08, 0x14, 0x63}, {0x07, 0x08, 0x70, 0x08, 0x07},
    {0x61, 0x51, 0x49, 0x45, 0x43}, {0x00, 0x7F, 0x41, 0x41, 0x00}, {0x02, 0x04, 0x08, 0x10, 0x20},
    {0x00, 0x41, 0x41, 0x7F, 0x00}, {0x04, 0x02, 0x01, 0x02, 0x04}, {0x40, 0x40, 0x40, 0x40, 0x40},
    {0x00, 0x01, 0x02, 0x04, 0x00}, {0x20, 0x54, 0x54, 0x54, 0x78}, {0x7F, 0x48, 0x44, 0x44, 0x38},
    {0x38, 0x44, 0x44, 0x44, 0x20}, {0x38, 0x44, 0x44, 0x48, 0x7F}, {0x38, 0x54, 0x54, 0x54, 0x18},
    {0x08, 0x7E, 0x09, 0x01, 0x02}, {0x0C, 0x52, 0x52, 0x52, 0x3E}, {0x7F, 0x08, 0x04, 0x04, 0x78},
    {0x00, 0x44, 0x7D, 0x40, 0x00}, {0x20, 0x40, 0x44, 0x3D, 0x00}, {0x7F, 0x10, 0x28, 0x44, 0x00},
    {0x00, 0x41, 0x7F, 0x40, 0x00}, {0x7C, 0x04, 0x18, 0x04, 0x78}, {0x7C, 0x08, 0x04, 0x04, 0x78},
    {0x38, 0x44, 0x44, 0x44, 0x38}, {0x7C, 0x14, 0x14, 0x14, 0x08}, {0x08, 0x14, 0x14, 0x18, 0x7C},
    {0x7C, 0x08, 0x04, 0x04, 0x08}, {0x48, 0x54, 0x54, 0x54, 0x20}, {0x04, 0x3F, 0x44, 0x40, 0x20},
    {0x3C, 0x40, 0x40, 0x20, 0x7C}, {0x1C, 0x20, 0x40, 0x20, 0x1C}, {0x3C, 0x40, 0x30, 0x40, 0x3C},
    {0x44, 0x28, 0x10, 0x28, 0x44}, {0x0C, 0x50, 0x50, 0x50, 0x3C}, {0x44, 0x64, 0x54, 0x4C, 0x44},
    {0x00, 0x08, 0x36, 0x41, 0x00}, {0x00, 0x00, 0x7F, 0x00, 0x00}, {0x00, 0x41, 0x36, 0x08, 0x00},
    {0x08, 0x04, 0x08, 0x10, 0x08},
}};

MarqueeGlyph MarqueeSmallGlyph(int32_t character)
{
    const auto& columns = kMarqueeSmallGlyphs[static_cast<size_t>(character - kMarqueeFirstGlyph)];
    MarqueeGlyph glyph{kMarqueeBlockDotsWide, kMarqueeBlockDotsHigh, std::vector<uint32_t>(kMarqueeBlockDotsHigh, 0)};
    for (int row = 0; row < kMarqueeBlockDotsHigh; ++row)
        for (int column = 0; column < 5; ++column)
            if (columns[static_cast<size_t>(column)] & (1u << row))
                glyph.m_rows[static_cast<size_t>(row)] |= 1u << (kMarqueeBlockDotsWide - 1 - column);
    return glyph;
}

/// Ink bounds of the larger glyphs' source face, found once from its own letters.
struct MarqueeFaceBox {
    int left = 0, right = 1, top = 0, bottom = 1, cellWidth = 1, cellHeight = 1;
};

constexpr int kMarqueeSourceHeight = 112;

plat::Font MarqueeSourceFont()
{
    plat::Font font;
    font.face = "DejaVu Sans Mono";
    font.height = kMarqueeSourceHeight;
    font.weight = 700;
    return font;
}

std::unique_ptr<plat::ImageCanvas> MarqueeRender(const std::string& text, plat::Size& cell)
{
    plat::ImageCanvas probe(1, 1);
    probe.SelectFont(MarqueeSourceFont());
    cell = probe.GetTextExtent(text);
    auto canvas = std::make_unique<plat::ImageCanvas>(std::max(1, cell.cx), std::max(1, cell.cy));
    canvas->SetAntialias(true);
    canvas->SelectFont(MarqueeSourceFont());
    canvas->SetBkMode(plat::BkMode::Transparent);
    canvas->SetTextColor(plat::RGB(0, 0, 0));
    canvas->TextOut(0, 0, text);
    return canvas;
}

bool MarqueeInk(const plat::ImageCanvas& canvas, int x, int y)
{
    const plat::Color c = canvas.GetPixel(x, y);
    return c != plat::ImageCanvas::CLR_INVALID && plat::GetRValue(c) < 128;
}

const MarqueeFaceBox& MarqueeSourceBox()
{
    static const MarqueeFaceBox box = [] {
        MarqueeFaceBox found;
        plat::Size cell;
        const auto caps = MarqueeRender("M", cell);
        found.cellWidth = cell.cx;
        found.cellHeight = cell.cy;
        found.left = cell.cx;
        found.right = 0;
        found.top = cell.cy;
        for (int y = 0; y < cell.cy; ++y)
            for (int x = 0; x < cell.cx; ++x)
                if (MarqueeInk(*caps, x, y)) {
                    found.left = std::min(found.left, x);
                    found.right = std::max(found.right, x + 1);
                    found.top = std::min(found.top, y);
                }
        const auto tail = MarqueeRender("g", cell);
        found.bottom = found.top + 1;
        for (int y = 0; y < cell.cy; ++y)
            for (int x = 0; x < cell.cx; ++x)
                if (MarqueeInk(*tail, x, y))
                    found.bottom = std::max(found.bottom, y + 1);
        if (found.right <= found.left) {
            found.left = 0;
            found.right = cell.cx;
        }
        return found;
    }();
    return box;
}

/// A larger glyph drawn from an outline face onto its dot grid (the last
/// dot column of each block stays dark as spacing), so that it keeps
/// smooth curves instead of magnified steps.
MarqueeGlyph MarqueeLargeGlyph(int32_t size, int32_t character)
{
    const int width = MarqueeCharWidthUnits(size) * kMarqueeBlockDotsWide;
    const int height = MarqueeCharHeightUnits(size) * kMarqueeBlockDotsHigh;
    const int inkColumns = width - MarqueeCharWidthUnits(size);
    MarqueeGlyph glyph{width, height, std::vector<uint32_t>(static_cast<size_t>(height), 0)};
    plat::Size cell;
    const auto canvas = MarqueeRender(std::string(1, static_cast<char>(character)), cell);
    const MarqueeFaceBox& box = MarqueeSourceBox();
    const double dotWidth = static_cast<double>(box.right - box.left) / inkColumns;
    const double dotHeight = static_cast<double>(box.bottom - box.top) / height;
    constexpr int kSamples = 4;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < inkColumns; ++column) {
            int lit = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const int x = box.left + static_cast<int>((column + (sx + 0.5) / kSamples) * dotWidth);
                    const int y = box.top + static_cast<int>((row + (sy + 0.5) / kSamples) * dotHeight);
                    lit += MarqueeInk(*canvas, x, y) ? 1 : 0;
                }
            if (lit * 5 >= kSamples * kSamples * 2)
                glyph.m_rows[static_cast<size_t>(row)] |= 1u << (width - 1 - column);
        }
    return glyph;
}

int MarqueeLineHeight(const LINE1_PROP& line)
{
    int height = 0;
    for (const CHAR_PROP& c : line.m_chars)
        height = std::max(height, std::clamp(c.m_nSize, 1, kMarqueeMaxSize));
    return height;
}

int MarqueeLineWidth(const LINE1_PROP& line)
{
    return std::accumulate(line.m_chars.begin(), line.m_chars.end(), 0, [](int sum, const CHAR_PROP& c) {
        return sum + std::clamp(c.m_nSize, 1, kMarqueeMaxSize);
    });
}

void MarqueeInsertBlanks(LINE1_PROP& line, int count)
{
    if (count > 0)
        line.m_chars.insert(line.m_chars.begin(), static_cast<size_t>(count), CHAR_PROP{1, ' ', kMarqueeRed, 0});
}

}  // namespace

std::span<const MarqueeDisplayModel> MarqueeDisplayModels()
{
    return kMarqueeModels;
}

plat::Size MarqueePreviewAreaSize(const MarqueeDisplayModel& model)
{
    return {std::min(kMarqueeMaxAreaWidth, model.m_nChars * kMarqueeUnitWidth),
            std::min(kMarqueeMaxAreaHeight, model.m_nLines * kMarqueeUnitHeight)};
}

int MarqueeCharWidthUnits(int32_t size)
{
    return size >= kMarqueeMaxSize ? 2 : std::max(1, size);
}

int MarqueeCharHeightUnits(int32_t size)
{
    return size >= kMarqueeMaxSize ? 4 : std::max(1, size);
}

MarqueePreviewFrame LayOutMarqueePreview(std::vector<LINE1_PROP> lines, const MarqueePreviewSettings& settings,
                                         const MarqueeDisplayModel& model, int32_t& scrollStep)
{
    MarqueePreviewFrame frame;
    if (lines.empty())
        return frame;
    if (settings.m_nPositionMode == 2) {
        if (settings.m_nStartLine > 1)
            frame.m_nOriginY = (settings.m_nStartLine - MarqueeLineHeight(lines.front())) * kMarqueeUnitHeight;
        for (LINE1_PROP& line : lines)
            MarqueeInsertBlanks(line, settings.m_nStartColumn - 1);
    } else if (settings.m_nPositionMode == 0) {
        for (LINE1_PROP& line : lines)
            MarqueeInsertBlanks(line, (model.m_nChars - MarqueeLineWidth(line)) / 2);
    }
    if (settings.m_nEffect == 3 || settings.m_nEffect == 4) {
        int widest = 0;
        for (const LINE1_PROP& line : lines)
            widest = std::max(widest, MarqueeLineWidth(line));
        if (settings.m_nEffect == 3) {
            frame.m_nScrollOffset = scrollStep > widest ? 0 : scrollStep;
            scrollStep = frame.m_nScrollOffset >= widest ? 0 : frame.m_nScrollOffset + 1;
        } else {
            frame.m_nScrollOffset = scrollStep <= widest ? scrollStep : 0;
            if (scrollStep <= widest)
                ++scrollStep;
        }
        frame.m_lines = std::move(lines);
        return frame;
    }
    int usedLines = 0;
    for (LINE1_PROP& line : lines) {
        usedLines += MarqueeLineHeight(line);
        if (usedLines > model.m_nLines || frame.m_lines.size() >= model.m_nLines)
            break;
        LINE1_PROP kept;
        int usedChars = 0;
        for (const CHAR_PROP& c : line.m_chars) {
            usedChars += std::clamp(c.m_nSize, 1, kMarqueeMaxSize);
            if (usedChars > model.m_nChars)
                break;
            kept.m_chars.push_back(c);
        }
        frame.m_lines.push_back(std::move(kept));
    }
    return frame;
}

void DrawMarqueePreview(plat::Canvas& canvas, const MarqueePreviewFrame& frame, const MarqueeDisplayModel& model,
                        const MarqueePreviewSettings& settings, bool blinkPhase, int vertical, int horizontal)
{
    const plat::Size area = MarqueePreviewAreaSize(model);
    canvas.FillRect(plat::Rect{0, 0, area.cx, area.cy}, plat::Brush::SolidColor(plat::RGB(0, 0, 0)));
    canvas.SetClipRect(plat::Rect{0, 0, area.cx, area.cy});
    const plat::Pen previousPen = canvas.SelectPen(plat::Pen{plat::PenStyle::Null, 0, 0});
    int top = frame.m_nOriginY - (std::max(1, vertical) - 1) * kMarqueeUnitHeight;
    const int left = -(std::max(1, horizontal) - 1 + frame.m_nScrollOffset) * kMarqueeUnitWidth;
    for (const LINE1_PROP& line : frame.m_lines) {
        if (top > kMarqueeMaxAreaHeight)
            break;
        const int lineHeight = MarqueeLineHeight(line);
        int x = left;
        for (const CHAR_PROP& c : line.m_chars) {
            if (x >= kMarqueeMaxAreaWidth + 1)
                break;
            const int size = std::clamp(c.m_nSize, 1, kMarqueeMaxSize);
            const int width = MarqueeCharWidthUnits(size) * kMarqueeUnitWidth;
            const bool blinks = settings.m_nEffect == 1 || (c.m_nBlink != 0 && settings.m_nEffect != 2);
            const MarqueeGlyph* glyph = MarqueeGlyphFor(size, c.m_nChar);
            if (glyph != nullptr && (!blinks || blinkPhase) && x + width > 0) {
                const int heightUnits = MarqueeCharHeightUnits(size);
                const int dotsTop = top + (lineHeight - heightUnits) * kMarqueeUnitHeight + heightUnits * 4;
                const plat::Color colour = model.m_bTricolour ? c.m_nColour : kMarqueeRed;
                const plat::Brush previousBrush = canvas.SelectBrush(plat::Brush::SolidColor(colour));
                for (int row = 0; row < glyph->m_nHeight; ++row)
                    for (int column = 0; column < glyph->m_nWidth; ++column)
                        if (glyph->m_rows[static_cast<size_t>(row)] & (1u << (glyph->m_nWidth - 1 - column))) {
                            const int dx = x + column * kMarqueeDotPitch;
                            const int dy = dotsTop + row * kMarqueeDotPitch;
                            canvas.Ellipse(dx, dy, dx + kMarqueeDotPitch, dy + kMarqueeDotPitch);
                        }
                canvas.SelectBrush(previousBrush);
            }
            x += width;
        }
        top += lineHeight * kMarqueeUnitHeight;
    }
    canvas.SelectPen(previousPen);
}

const MarqueeGlyph* MarqueeGlyphFor(int32_t size, int32_t character)
{
    if (character < kMarqueeFirstGlyph || character > kMarqueeLastGlyph || size < 1 || size > kMarqueeMaxSize)
        return nullptr;
    static std::map<std::pair<int32_t, int32_t>, MarqueeGlyph> glyphs;
    const auto key = std::make_pair(size, character);
    auto found = glyphs.find(key);
    if (found == glyphs.end())
        found = glyphs.emplace(key, size == 1 ? MarqueeSmallGlyph(character) : MarqueeLargeGlyph(size, character)).first;
    return &found->second;
}
