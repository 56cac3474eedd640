#pragma once
// Text as the operator panels draw it: ten fixed character sizes, word wrap
// into whole character cells, clipped to the object. Coordinates are logical
// (y up); sizes are panel pixels. Also the framed text box of buttons and
// displays, the object label band and the tag-name overlay.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"

namespace plat {
class Canvas;
}
class CDrawObj;
class FrameStyle;
class ObjectLabel;

/// The font description of one character size.
struct CPanelCharFont {
    std::string face;
    int32_t height = 0;  ///< cell height
    int32_t width = 0;   ///< cell width
    bool fixedPitchModern = false;
    int32_t weight = 400;
};

/// 1 on systems of the NT family (the default here); chooses the font table.
[[nodiscard]] uint8_t& NtPlatformFlag();

/// The font of a size 1..10; the caller checks the size first.
[[nodiscard]] CPanelCharFont GetCharSizeFont(int32_t size);
/// 0-based indexes: 1 when b's cell is taller than a's, 2 when lower, 0 when equal.
[[nodiscard]] int32_t CompareCharSizes(int32_t a, int32_t b);

/// Wraps into lines of at most charsPerLine characters (at spaces where
/// possible, at line feeds always; a carriage return before a line feed
/// is dropped).
[[nodiscard]] std::vector<std::string> WrapText(std::string_view text, int32_t charsPerLine);

/// Horizontal and vertical alignment codes of DrawTextInRect.
inline constexpr int32_t kPanelAlignNear = 0;  ///< left / top
inline constexpr int32_t kPanelAlignCentre = 1;
inline constexpr int32_t kPanelAlignFar = 2;   ///< right / bottom

/// Where DrawTextInRect puts its lines.
struct CPanelTextLayout {
    struct Line {
        std::string text;  ///< Windows-1252 bytes, one per cell
        int32_t x = 0;     ///< left edge of the first cell
        int32_t top = 0;   ///< top row of the cells
    };
    int32_t cellHeight = 0;
    int32_t cellWidth = 0;
    plat::Rect clip;  ///< the (padded) rectangle, left/top/right/bottom inclusive, y up
    std::vector<Line> lines;  ///< the visible lines only
};

/// The layout of a text (UTF-8) in the rectangle; no lines when the
/// rectangle cannot hold one cell or the text is empty. An invalid size
/// shows the size message and uses size 2.
[[nodiscard]] CPanelTextLayout LayoutTextInRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                                int32_t size, std::string_view text, int32_t horzAlign,
                                                int32_t vertAlign, bool pad, bool trim);

/// Draws a text transparently into the rectangle (the background colour is
/// not used); the canvas's font, text colour and background mode come back.
void DrawTextInRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t size, plat::Color textColor,
                    plat::Color backColor, std::string_view text, plat::Canvas& dc, int32_t horzAlign,
                    int32_t vertAlign, bool pad, bool trim);

/// The face of buttons, displays and entry objects: the frame of the style
/// (1 and 3 the default frame, with buttonLook a grey bevel or ring inside
/// style 1; 2 and 4 the round face), then, with drawText, the text centred
/// in what is left. rect (y up) is left shrunk to the text area. False when
/// the rectangle is too small for the frame.
bool DrawFramedTextBox(const CDrawObj& object, plat::Rect& rect, plat::Canvas& dc, int32_t size,
                       plat::Color textColor, plat::Color faceColor, std::string_view text, int32_t frameStyle,
                       bool drawText, bool buttonLook, bool hollow);

/// The band of a shown label above or below the object, framed with the
/// object. True with rect reduced to the area left for the object; false
/// when the label or the object does not fit (the caller draws nothing
/// more). A hidden label draws nothing and answers true.
bool DrawObjectLabel(ObjectLabel& label, plat::Canvas& dc, plat::Rect& rect);
/// The worker of DrawObjectLabel, on a normalised rectangle (left <= right,
/// top >= bottom).
bool DrawLabelBox(ObjectLabel& label, plat::Canvas& dc, plat::Rect& rect);

/// The text of the tag overlay: name, address, or "address,name".
[[nodiscard]] std::string TagOverlayText(const std::string& name, const std::string& address, bool showName,
                                         bool showAddress);
/// The two "Display Tag Name on Object" flags of the screen views.
struct CShowTagOnObject {
    bool name = false;
    bool address = false;
};
[[nodiscard]] CShowTagOnObject& ShowTagOnObject();
/// The tag name/address overlay over an object, when the view option asks for it.
void DrawTagOverlay(const CDrawObj* object, int32_t left, int32_t top, int32_t right, int32_t bottom,
                    uint32_t tagId, plat::Canvas& dc);
