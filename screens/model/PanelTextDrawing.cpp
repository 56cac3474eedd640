/*
 * Lays out and draws panel text on a fixed cell grid in y-up coordinates with inclusive edges.
 * WrapText splits the text into lines, LayoutTextInRect places them in a rectangle, and
 * DrawTextInRect draws each character in its own cell through Cairo. The framed box and label
 * functions draw their frames first, shrink the caller's rectangle, then draw text into it. Two
 * function-local statics hold shared state: the platform flag that picks older font faces, and the
 * name/address flags read by the tag overlay.
 */
#include "screens/model/PanelTextDrawing.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include <cairo.h>

#include "platform/base/Encoding.h"
#include "platform/gfx/Canvas.h"
#include "screens/model/DrawObj.h"
#include "screens/model/PanelCharSizes.h"
#include "screens/model/ShapeDrawing.h"
#include "screens/model/SubRecords.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"

namespace {

// Holds one font choice per character size; olderFace and olderWeight replace face and weight when
// NtPlatformFlag() is 0.
struct PanelFontRow {
    const char* face;
    bool fixedPitchModern;
    int32_t weight;
    const char* olderFace;  // null: the same on the older systems
    int32_t olderWeight;
};

// Sizes 1 to 10; the cell sizes come from the character-size table.
constexpr std::array<PanelFontRow, kPanelCharSizeCount> kPanelFontRows{{
    {"Qv6x8", false, 100, nullptr, 0},
    {"Qv8x16", true, 400, nullptr, 0},
    {"Qv8x16", true, 400, "Courier New", 700},
    {"Qv8x16", true, 400, "Courier New", 700},
    {"Qv16x16", true, 400, nullptr, 0},
    {"Qv16x32", true, 400, nullptr, 0},
    {"Qv16x32", true, 400, "Courier New", 700},
    {"Qv16x16", true, 400, "Courier New", 700},
    {"Qv16x32", true, 400, "Courier New", 700},
    {"Qv32x64", true, 400, nullptr, 0},
}};

constexpr plat::Color kPanelOverlayBox = 0xF0F0F0;
constexpr plat::Color kPanelOverlayText = 0xF00000;
constexpr plat::Color kPanelLabelEtchDark = 0x000000;
constexpr plat::Color kPanelLabelEtchLight = 0xF0F0F0;
constexpr int32_t kPanelDigitalClockKind = 26;

bool PanelTextIsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Strips the six ASCII blanks from both ends; an all-blank string gives an empty result because
// last stops at first.
std::string PanelTextTrimmed(std::string text)
{
    size_t first = 0;
    while (first < text.size() && PanelTextIsBlank(text[first]))
        ++first;
    size_t last = text.size();
    while (last > first && PanelTextIsBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

}  // namespace

// A shared, writable flag that starts at 1; setting it to 0 makes GetCharSizeFont pick the older
// faces for sizes 3, 4, 7, 8 and 9.
uint8_t& NtPlatformFlag()
{
    static uint8_t flag = 1;
    return flag;
}

// Clamps the size into 1..10 instead of reporting it, so no size message is shown here; size 0
// uses the size 1 row and 15 uses the size 10 row.
CPanelCharFont GetCharSizeFont(int32_t size)
{
    const int32_t index = std::clamp(size, 1, kPanelCharSizeCount) - 1;
    const PanelFontRow& row = kPanelFontRows[static_cast<size_t>(index)];
    CPanelCharFont font;
    const bool older = NtPlatformFlag() == 0 && row.olderFace != nullptr;
    font.face = older ? row.olderFace : row.face;
    font.weight = older ? row.olderWeight : row.weight;
    font.fixedPitchModern = row.fixedPitchModern;
    font.height = GetCharSizeHeight(index + 1);
    font.width = GetCharSizeWidth(index + 1);
    return font;
}

// Takes 0-based sizes and compares cell heights: 1 when b is taller, 2 when b is shorter, 0 when
// they are equal. For example, 0-based 1 and 4 are both 16 high and give 0.
int32_t CompareCharSizes(int32_t a, int32_t b)
{
    const int32_t ha = GetCharSizeHeight(a + 1);
    const int32_t hb = GetCharSizeHeight(b + 1);
    if (hb > ha)
        return 1;
    if (hb < ha)
        return 2;
    return 0;
}

// A newline within the first n+1 characters ends a line, and a trailing carriage return is
// dropped. A longer run breaks at the last space at index 1..n, and that space is dropped. A run
// with no such space is cut hard at n, which is never below 1.
std::vector<std::string> WrapText(std::string_view text, int32_t charsPerLine)
{
    const size_t n = static_cast<size_t>(std::max(charsPerLine, 1));
    std::vector<std::string> lines;
    while (!text.empty()) {
        const size_t feed = text.find('\n');
        if (feed != std::string_view::npos && feed <= n) {
            std::string_view line = text.substr(0, feed);
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            lines.emplace_back(line);
            text.remove_prefix(feed + 1);
            continue;
        }
        if (text.size() <= n) {
            lines.emplace_back(text);
            break;
        }
        // Example with n = 4 and "ab cd ef": the space at index 2 gives "ab", then "cd", and then
        // "ef" fits whole.
        size_t space = 0;
        for (size_t i = n; i >= 1; --i) {
            if (text[i] == ' ') {
                space = i;
                break;
            }
        }
        if (space != 0) {
            lines.emplace_back(text.substr(0, space));
            text.remove_prefix(space + 1);
        } else {
            lines.emplace_back(text.substr(0, n));
            text.remove_prefix(n);
        }
    }
    return lines;
}

// The layout is empty for empty text, for a rectangle smaller than one cell, or when wrapping
// yields no lines. Otherwise it holds the cell size, the clip rectangle, and each visible line
// with its left x and top y.
CPanelTextLayout LayoutTextInRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t size,
                                  std::string_view text, int32_t horzAlign, int32_t vertAlign, bool pad, bool trim)
{
    CPanelTextLayout layout;
    if (text.empty())
        return layout;
    if (size < 1 || size > kPanelCharSizeCount) {
        (void)GetCharSizeHeight(size);  // the size message
        size = 2;
    }
    const int32_t h = GetCharSizeHeight(size);
    const int32_t w = GetCharSizeWidth(size);
    layout.cellHeight = h;
    layout.cellWidth = w;
    if (left > right)
        std::swap(left, right);
    if (bottom > top)
        std::swap(top, bottom);
    const int32_t width = right - left + 1;
    int32_t height = top - bottom + 1;
    if (width < w || height < h)
        return layout;

    // Widths are counted in code page 1252 bytes, so each byte takes one cell.
    std::string panelText = plat::Utf8ToCp1252(text);
    if (trim)
        panelText = PanelTextTrimmed(std::move(panelText));
    std::vector<std::string> lines = WrapText(panelText, width / w);
    if (lines.empty())
        return layout;

    // Padding insets the edges by whatever room the longest line and the line count leave: up to 2
    // on the left or top, and 1 on the right or bottom. For example, width 50 with a 5-character
    // size 2 line (40 wide) leaves 10, so left += 2 and right -= 1.
    if (pad) {
        size_t longest = 0;
        for (const std::string& line : lines)
            longest = std::max(longest, line.size());
        const int32_t spareWidth = width - static_cast<int32_t>(longest) * w;
        if (spareWidth > 2) {
            left += 2;
            right -= 1;
        } else if (spareWidth == 2) {
            left += 2;
        } else if (spareWidth == 1) {
            left += 1;
        }
        const int32_t spareHeight = height - static_cast<int32_t>(lines.size()) * h;
        if (spareHeight > 2) {
            top -= 2;
            bottom += 1;
        } else if (spareHeight == 2) {
            top -= 2;
        }
        height = top - bottom + 1;
    }

    const int32_t visible = std::min(static_cast<int32_t>(lines.size()), height / h);
    // Near keeps the block at the top, and far puts its top visible*h above the bottom. Anything
    // else centres it: top 100, bottom 0, h 16 and two lines give line tops 66 and 50.
    int32_t lineTop = top;
    if (vertAlign == kPanelAlignFar)
        lineTop = bottom + visible * h;
    else if (vertAlign != kPanelAlignNear)
        lineTop = (top + bottom) / 2 + (visible * h) / 2;

    layout.clip = plat::Rect(left, top, right, bottom);
    for (int32_t i = 0; i < visible; ++i) {
        CPanelTextLayout::Line line;
        line.text = std::move(lines[static_cast<size_t>(i)]);
        const int32_t lineWidth = static_cast<int32_t>(line.text.size()) * w;
        if (horzAlign == kPanelAlignNear)
            line.x = left;
        else if (horzAlign == kPanelAlignFar)
            line.x = right - lineWidth;
        else
            line.x = (left + right) / 2 - lineWidth / 2;
        line.top = lineTop - i * h;
        layout.lines.push_back(std::move(line));
    }
    return layout;
}

void DrawTextInRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t size, plat::Color textColor,
                    plat::Color /*backColor*/, std::string_view text, plat::Canvas& dc, int32_t horzAlign,
                    int32_t vertAlign, bool pad, bool trim)
{
    const CPanelTextLayout layout = LayoutTextInRect(left, top, right, bottom, size, text, horzAlign, vertAlign, pad, trim);
    if (layout.lines.empty())
        return;
    // The layout call has already shown any size message, so an invalid size goes straight to row
    // 2 here.
    const CPanelCharFont row = GetCharSizeFont(size < 1 || size > kPanelCharSizeCount ? 2 : size);
    plat::Font font;
    font.face = row.face;
    font.height = row.height;  // the whole cell
    font.weight = row.weight;

    // Each character is centred in its own cell, so the text keeps the
    // panel's fixed cell grid whatever face the system finds; the glyphs are
    // widened (or narrowed) by one factor so that the widest fills a cell,
    // as a font made with the cell's width would draw them.
    const int level = dc.SaveState();
    dc.SetTextColor(textColor);
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.SelectFont(font);
    dc.SetTextAlign(plat::TA_CENTER | plat::TA_TOP);
    // The stretch factor maps the font's "M" advance onto one cell; an advance of 10 in an 8-wide
    // cell gives 0.8. A zero advance leaves the glyphs unscaled.
    const int advance = dc.GetTextExtent("M").cx;
    const double stretch = advance > 0 ? double(layout.cellWidth) / advance : 1.0;
    cairo_t* cr = dc.Cairo();
    const plat::Rect& c = layout.clip;
    for (const CPanelTextLayout::Line& line : layout.lines) {
        dc.SaveState();
        // Inclusive edges: one past right, one below bottom (y up). The
        // stretch transform would distort the canvas's own clip, so the
        // clip is applied here in device units and the canvas's is lifted.
        dc.IntersectClipRect(plat::Rect(c.left, c.top, c.right + 1, c.bottom - 1));
        const plat::Rect deviceClip = dc.LPtoDP(dc.GetClipBox());
        dc.ResetClip();
        cairo_save(cr);
        cairo_rectangle(cr, deviceClip.left, deviceClip.top, deviceClip.Width(), deviceClip.Height());
        cairo_clip(cr);
        // A space draws nothing but still takes its cell, because each centre is computed from the
        // index k.
        for (size_t k = 0; k < line.text.size(); ++k) {
            if (line.text[k] == ' ')
                continue;
            const int32_t centre = line.x + static_cast<int32_t>(k) * layout.cellWidth + layout.cellWidth / 2;
            const double deviceCentre = dc.LPtoDP(plat::Point(centre, line.top)).x;
            // Scaling about the device x of the cell centre stretches the glyph without moving its
            // centre, and cairo_restore drops the transform before the next character.
            cairo_save(cr);
            cairo_translate(cr, deviceCentre, 0);
            cairo_scale(cr, stretch, 1);
            cairo_translate(cr, -deviceCentre, 0);
            dc.TextOut(centre, line.top, plat::Cp1252ToUtf8(line.text.substr(k, 1)));
            cairo_restore(cr);
        }
        cairo_restore(cr);
        dc.RestoreState();
    }
    dc.RestoreState(level);
}

// Draws a square frame (styles 1 and 3) or a round button, then optionally centred text. For style
// 1, rect is narrowed to the inner area. The result is false only when the frame, ring or bevel
// fails to draw.
bool DrawFramedTextBox(const CDrawObj& object, plat::Rect& rect, plat::Canvas& dc, int32_t size,
                       plat::Color textColor, plat::Color faceColor, std::string_view text, int32_t frameStyle,
                       bool drawText, bool buttonLook, bool hollow)
{
    const bool squareFrame = frameStyle == 1 || frameStyle == 3;
    if (squareFrame) {
        if (!DrawDefaultFrame(rect.left, rect.top, rect.right, rect.bottom, dc, faceColor, frameStyle, hollow))
            return false;
        if (frameStyle == 1) {
            rect = plat::Rect(rect.left + 4, rect.top - 4, rect.right - 4, rect.bottom + 4);
            if (buttonLook) {
                const bool ringed = hollow ? DrawGreyBevel(rect.left, rect.top, rect.right, rect.bottom, dc)
                                           : DrawGreyRing(rect.left, rect.top, rect.right, rect.bottom, dc, faceColor);
                if (!ringed)
                    return false;
                // The button look takes 5 more from each side, then one more from right and bottom
                // after the light corner, so the text starts inside the ring.
                rect = plat::Rect(rect.left + 5, rect.top - 5, rect.right - 5, rect.bottom + 5);
                DrawLightCorner(rect.left, rect.top, rect.right, rect.bottom, dc);
                rect.right -= 1;
                rect.bottom += 1;
            }
        }
    } else {
        const std::string faceText(text);
        DrawRoundButton(object, rect, dc, size, textColor, faceColor, faceText.c_str(), frameStyle);
    }
    if (drawText) {
        const bool pad = squareFrame && object.m_nKind != kPanelDigitalClockKind;
        DrawTextInRect(rect.left, rect.top, rect.right, rect.bottom, size, textColor, faceColor, text, dc,
                       kPanelAlignCentre, kPanelAlignCentre, pad, true);
    }
    return true;
}

// A hidden label counts as success and leaves rect untouched. Otherwise rect is normalised to left
// <= right and top >= bottom, and it is written back whether or not the drawing succeeded.
bool DrawObjectLabel(ObjectLabel& label, plat::Canvas& dc, plat::Rect& rect)
{
    if (label.m_bShown == 0)
        return true;
    plat::Rect box(std::min(rect.left, rect.right), std::max(rect.top, rect.bottom), std::max(rect.left, rect.right),
                   std::min(rect.top, rect.bottom));
    const bool ok = DrawLabelBox(label, dc, box);
    rect = box;
    return ok;
}

// Only frame styles 1 and 3 are drawn; style 1 keeps a 4-pixel border b and style 3 none. On
// success, rect becomes the object area outside the label band; on false, it is unchanged.
bool DrawLabelBox(ObjectLabel& label, plat::Canvas& dc, plat::Rect& rect)
{
    const int32_t style = label.m_frame.m_nStyle;
    if (style != 1 && style != 3)
        return false;
    const int32_t b = style == 3 ? 0 : 4;
    if (!DrawDefaultFrame(rect.left, rect.top, rect.right, rect.bottom, dc, label.m_textStyle.m_crBack, style, false))
        return false;
    // The stored size is 0-based; it is clamped to 0..9 and shifted to 1..10, so no size message
    // is shown here.
    const int32_t size = std::clamp(label.m_textStyle.m_nCharSize, 0, kPanelCharSizeCount - 1) + 1;
    const int32_t cellHeight = GetCharSizeHeight(size);
    const int32_t perLine = std::abs(rect.right - rect.left - 2 * b + 1) / GetCharSizeWidth(size);
    if (perLine == 0)
        return false;
    // Uses the same trimmed code page 1252 text and the same inner width as DrawTextInRect's
    // wrapping, so this line count matches its lines.
    const std::string text = PanelTextTrimmed(plat::Utf8ToCp1252(label.m_text.GetCurrentText(true)));
    const auto lineCount = static_cast<int32_t>(WrapText(text, perLine).size());
    // Two size 2 lines give 2 * 16 + 4 = 36.
    const int32_t height = lineCount * cellHeight + 4;
    label.m_nTextHeight = static_cast<uint16_t>(height);

    // Position 1 places the band below the top edge, and any other value places it above the
    // bottom edge. The separator sits one row past the text band.
    const bool atTop = label.m_nPosition == 1;
    int32_t textTop = 0;
    int32_t textBottom = 0;
    int32_t separator = 0;
    if (atTop) {
        textTop = rect.top - 4;
        textBottom = std::max(rect.top - 4 - height + 3, rect.bottom);
        separator = rect.top - 4 - height + 2;
    } else {
        textBottom = rect.bottom + 4;
        textTop = std::min(rect.bottom + 4 + height - 3, rect.top);
        separator = rect.bottom + 4 + height - 2;
    }
    DrawTextInRect(rect.left + b, textTop, rect.right - b, textBottom, size, label.m_textStyle.m_crText,
                   label.m_textStyle.m_crBack, plat::Cp1252ToUtf8(text), dc, kPanelAlignCentre, kPanelAlignCentre,
                   false, true);

    // The text is already drawn at this point, so a false return can still leave the label on the
    // canvas.
    const bool roomForSeparator = atTop ? separator > rect.bottom + 1 : separator < rect.top - 1;
    if (!roomForSeparator)
        return false;
    const int32_t towardsBand = atTop ? 1 : -1;
    DrawLineWithColor(rect.left + b + 1, separator, rect.right - b - 1, separator, kPanelLabelEtchDark, dc);
    DrawLineWithColor(rect.left + b + 2, separator + towardsBand, rect.right - b, separator + towardsBand,
                      kPanelLabelEtchLight, dc);
    const plat::Rect rest = atTop ? plat::Rect(rect.left + b + 1, rect.top - 4 - height, rect.right - b - 1,
                                               rect.bottom + b + 1)
                                  : plat::Rect(rect.left + b + 1, rect.top - b - 1, rect.right - b - 1,
                                               rect.bottom + height + 4);
    // The band must leave at least one row of the object.
    if (rest.top <= rest.bottom || rest.left > rest.right)
        return false;
    rect = rest;
    return true;
}

std::string TagOverlayText(const std::string& name, const std::string& address, bool showName, bool showAddress)
{
    if (showName && showAddress)
        return address + "," + name;
    if (showName)
        return name;
    if (showAddress)
        return address;
    return {};
}

CShowTagOnObject& ShowTagOnObject()
{
    static CShowTagOnObject flags;
    return flags;
}

// Draws nothing when both show flags are off, the tag id is 0, no tag is found or the text is
// empty. The box is 6 pixels (the size 1 cell width) per character, capped at right, with the text
// drawn left-aligned and centred vertically.
void DrawTagOverlay(const CDrawObj* /*object*/, int32_t left, int32_t top, int32_t right, int32_t bottom,
                    uint32_t tagId, plat::Canvas& dc)
{
    const CShowTagOnObject& show = ShowTagOnObject();
    if (!show.name && !show.address)
        return;
    if (tagId == 0)
        return;
    CTagDialogUtilities access;
    const CTagList* tag = access.GetTagById(tagId, false);
    if (tag == nullptr)
        return;
    const std::string text = TagOverlayText(tag->m_strName, tag->m_strAddress, show.name, show.address);
    if (text.empty())
        return;
    const int32_t boxRight = std::min(right, left + 6 * static_cast<int32_t>(text.size()));
    dc.FillSolidRect(plat::Rect(left, top, boxRight, bottom), kPanelOverlayBox);
    DrawTextInRect(left, top, right, bottom, 1, kPanelOverlayText, kPanelOverlayBox, text, dc, kPanelAlignNear,
                   kPanelAlignCentre, false, true);
}
