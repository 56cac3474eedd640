#pragma once
// The drawing primitives every screen object kind is drawn with: filled
// rectangles, lines and circles, the three-dimensional frame of buttons and
// boxes, the grey rings of push-button faces and the round button face.
// Coordinates are logical (y up); a rectangle may come in any corner order.
// Every pen is solid and one pixel wide unless stated.

#include <cstdint>
#include <span>

#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"

namespace plat {
class Canvas;
}
class CDrawObj;

/// Outlines the normalised rectangle in the line colour; fills it with the
/// fill colour when filled is set.
void FillRectWithBorder(int32_t left, int32_t top, int32_t right, int32_t bottom, plat::Color fillColor,
                        plat::Color lineColor, plat::Canvas& dc, bool filled);
/// The same from two corners (x0, y0) and (x1, y1): passes (x0, y1, x1, y0).
void FillRectWithBorderSwapped(int32_t x0, int32_t y0, int32_t x1, int32_t y1, plat::Color fillColor,
                               plat::Color lineColor, plat::Canvas& dc, bool filled);
void DrawLineWithColor(int32_t x0, int32_t y0, int32_t x1, int32_t y1, plat::Color color, plat::Canvas& dc);
/// The circle through (cx - r, cy + r) and (cx + r, cy - r).
void DrawFilledCircle(int32_t cx, int32_t cy, int32_t radius, plat::Color fillColor, plat::Color lineColor,
                      plat::Canvas& dc);
/// Two 0xF0F0F0 lines: (left, bottom) to (right, bottom) and on to (right, top).
void DrawLightCorner(int32_t left, int32_t top, int32_t right, int32_t bottom, plat::Canvas& dc);

/// The frame of styles 1 (lit and shaded 4-pixel bands around the face) and
/// 3 (no frame, the face alone); other styles draw nothing and answer false.
/// A rectangle under 8 x 8 gets only the plain face fill and answers false.
/// hollow leaves the face unpainted.
bool DrawFrame3D(int32_t left, int32_t top, int32_t right, int32_t bottom, plat::Canvas& dc, int32_t style,
                 plat::Color outlineColor, plat::Color litColor, plat::Color shadeColor, plat::Color faceColor,
                 bool hollow);
/// DrawFrame3D with the default frame colours (black, 0xF0F0F0, 0x505050).
bool DrawDefaultFrame(int32_t left, int32_t top, int32_t right, int32_t bottom, plat::Canvas& dc,
                      plat::Color faceColor, int32_t style, bool hollow);
/// A grey 4-pixel band outlined black inside the rectangle; the inside is
/// left alone. False under 5 x 5.
bool DrawGreyBevel(int32_t left, int32_t top, int32_t right, int32_t bottom, plat::Canvas& dc);
/// The rectangle grey with a black outline, then inset by 4 in the face
/// colour with a black outline. False under 5 x 5.
bool DrawGreyRing(int32_t left, int32_t top, int32_t right, int32_t bottom, plat::Canvas& dc, plat::Color faceColor);
/// The round face of frame styles 2 and 4 (else false). On success rect
/// becomes the square inscribed in the circle left for the text. size,
/// textColor and text are accepted for the callers' sake and not used.
bool DrawRoundButton(const CDrawObj& object, plat::Rect& rect, plat::Canvas& dc, int32_t size,
                     plat::Color textColor, plat::Color faceColor, const char* text, int32_t style);

/// Whether a polygon (filled by the alternate rule) and a rectangle share a
/// point; the rectangle in any corner order.
[[nodiscard]] bool PolygonTouchesRect(std::span<const plat::Point> polygon, const plat::Rect& rect);
