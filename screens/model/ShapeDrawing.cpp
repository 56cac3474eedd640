/*
 * Draws the screen objects' shapes on a canvas and tests polygon hits. Every drawing function
 * selects a one-pixel solid pen and a brush through ShapeToolScope for a single call, and the
 * previous tools are restored when the scope ends. Rectangles are first normalised to a ShapeBox
 * with y increasing upward. The bevelled frames are built from two filled polygons: a lit band and
 * a shaded band, each 4 pixels wide. The hit test combines a vertex test, a corner-in-polygon test
 * and an edge-crossing test.
 */
#include "screens/model/ShapeDrawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "platform/gfx/Canvas.h"
#include "screens/model/DrawObj.h"

namespace {

constexpr plat::Color kShapeLitColor = 0xF0F0F0;
constexpr plat::Color kShapeShadeColor = 0x505050;
constexpr plat::Color kShapeGrey = 0x808080;
constexpr plat::Color kShapeDarkGrey = 0x404040;
constexpr plat::Color kShapeBlack = 0;

// All pens made here are solid and one pixel wide; only the colour varies.
plat::Pen ShapeSolidPen(plat::Color color) { return plat::Pen{plat::PenStyle::Solid, 1, color}; }

/// Selects a pen and brush for one drawing call and puts the old ones back.
class ShapeToolScope {
public:
    // Selecting returns the tool that was previously selected. Both old tools are kept so that the
    // destructor can put them back.
    ShapeToolScope(plat::Canvas& dc, const plat::Pen& pen, const plat::Brush& brush)
        : m_dc(dc), m_oldPen(dc.SelectPen(pen)), m_oldBrush(dc.SelectBrush(brush))
    {
    }
    ~ShapeToolScope()
    {
        m_dc.SelectPen(m_oldPen);
        m_dc.SelectBrush(m_oldBrush);
    }
    ShapeToolScope(const ShapeToolScope&) = delete;
    ShapeToolScope& operator=(const ShapeToolScope&) = delete;

private:
    plat::Canvas& m_dc;
    plat::Pen m_oldPen;
    plat::Brush m_oldBrush;
};

void ShapeFilledPolygon(plat::Canvas& dc, std::span<const plat::Point> points, plat::Color fill, plat::Color line)
{
    // The brush fills the polygon's interior and the pen draws its edge in the line colour.
    const ShapeToolScope tools(dc, ShapeSolidPen(line), plat::Brush::SolidColor(fill));
    dc.Polygon(points);
}

struct ShapeBox {
    // After normalisation, top is the larger y and bottom is the smaller, so both Width and Height
    // are never negative.
    int32_t left, top, right, bottom;  // normalised, y up: top >= bottom
    [[nodiscard]] int32_t Width() const { return right - left; }
    [[nodiscard]] int32_t Height() const { return top - bottom; }
};

ShapeBox ShapeNormalised(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // Any corner order gives the same box; for example (10, 0, 0, 50) becomes left 0, top 50,
    // right 10, bottom 0.
    return {std::min(left, right), std::max(top, bottom), std::max(left, right), std::min(top, bottom)};
}

/// The two bands of a 4-pixel bevel: the lit (upper left) and shaded (lower right) one.
void ShapeBevelBands(const ShapeBox& b, plat::Canvas& dc, plat::Color lit, plat::Color shade, plat::Color outline)
{
    // For a box from x 0 to 100 and y 0 to 50, the lit band runs up the left edge and along the
    // top, with an inner edge at x 4 and y 46. It meets the shaded band along the diagonals from
    // (0, 0) to (4, 4) and from (100, 50) to (96, 46).
    const std::array<plat::Point, 7> litBand{{{b.left, b.top},
                                              {b.left, b.bottom},
                                              {b.left + 4, b.bottom + 4},
                                              {b.left + 4, b.top - 4},
                                              {b.right - 4, b.top - 4},
                                              {b.right, b.top},
                                              {b.left, b.top}}};
    const std::array<plat::Point, 7> shadeBand{{{b.left, b.bottom},
                                                {b.left + 4, b.bottom + 4},
                                                {b.right - 4, b.bottom + 4},
                                                {b.right - 4, b.top - 4},
                                                {b.right, b.top},
                                                {b.right, b.bottom},
                                                {b.left, b.bottom}}};
    // The lit band is drawn first and the shaded band second, so the shaded band's outline covers
    // the shared diagonal edges.
    ShapeFilledPolygon(dc, litBand, lit, outline);
    ShapeFilledPolygon(dc, shadeBand, shade, outline);
}

}  // namespace

void FillRectWithBorder(int32_t left, int32_t top, int32_t right, int32_t bottom, plat::Color fillColor,
                        plat::Color lineColor, plat::Canvas& dc, bool filled)
{
    const ShapeBox b = ShapeNormalised(left, top, right, bottom);
    const ShapeToolScope tools(dc, ShapeSolidPen(lineColor),
                               filled ? plat::Brush::SolidColor(fillColor) : plat::Brush::Hollow());
    // The first corner is repeated at the end so the outline closes explicitly.
    const std::array<plat::Point, 5> outline{
        {{b.left, b.bottom}, {b.right, b.bottom}, {b.right, b.top}, {b.left, b.top}, {b.left, b.bottom}}};
    dc.Polygon(outline);
}

void FillRectWithBorderSwapped(int32_t x0, int32_t y0, int32_t x1, int32_t y1, plat::Color fillColor,
                               plat::Color lineColor, plat::Canvas& dc, bool filled)
{
    FillRectWithBorder(x0, y1, x1, y0, fillColor, lineColor, dc, filled);
}

void DrawLineWithColor(int32_t x0, int32_t y0, int32_t x1, int32_t y1, plat::Color color, plat::Canvas& dc)
{
    // The current brush is reselected, so only the pen changes for the line.
    const ShapeToolScope tools(dc, ShapeSolidPen(color), dc.GetBrush());
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
}

void DrawFilledCircle(int32_t cx, int32_t cy, int32_t radius, plat::Color fillColor, plat::Color lineColor,
                      plat::Canvas& dc)
{
    const ShapeToolScope tools(dc, ShapeSolidPen(lineColor), plat::Brush::SolidColor(fillColor));
    // Because y increases upward, the top passed to Ellipse is cy + radius and the bottom is cy -
    // radius.
    dc.Ellipse(cx - radius, cy + radius, cx + radius, cy - radius);
}

void DrawLightCorner(int32_t left, int32_t top, int32_t right, int32_t bottom, plat::Canvas& dc)
{
    const ShapeToolScope tools(dc, ShapeSolidPen(kShapeLitColor), dc.GetBrush());
    dc.MoveTo(left, bottom);
    dc.LineTo(right, bottom);
    dc.LineTo(right, top);
}

bool DrawFrame3D(int32_t left, int32_t top, int32_t right, int32_t bottom, plat::Canvas& dc, int32_t style,
                 plat::Color outlineColor, plat::Color litColor, plat::Color shadeColor, plat::Color faceColor,
                 bool hollow)
{
    // Any style other than 1 or 3 returns false before anything is drawn.
    if (style != 1 && style != 3)
        return false;
    const ShapeBox b = ShapeNormalised(left, top, right, bottom);
    // A box smaller than 8 in either dimension has no room for two 4-pixel bands, so it receives
    // only the flat face, and false is still returned.
    if (b.Width() < 8 || b.Height() < 8) {
        if (!hollow)
            FillRectWithBorder(b.left, b.top, b.right, b.bottom, faceColor, faceColor, dc, true);
        return false;
    }
    if (style == 1) {
        ShapeBevelBands(b, dc, litColor, shadeColor, outlineColor);
    } else if (!hollow) {
        // Style 3 has no bands; its whole box is painted with the face colour.
        FillRectWithBorder(b.left, b.top, b.right, b.bottom, faceColor, faceColor, dc, true);
    }
    if (!hollow)
        FillRectWithBorder(b.left + 4, b.top - 4, b.right - 4, b.bottom + 4, faceColor, faceColor, dc, true);
    return true;
}

bool DrawDefaultFrame(int32_t left, int32_t top, int32_t right, int32_t bottom, plat::Canvas& dc,
                      plat::Color faceColor, int32_t style, bool hollow)
{
    return DrawFrame3D(left, top, right, bottom, dc, style, kShapeBlack, kShapeLitColor, kShapeShadeColor, faceColor,
                       hollow);
}

bool DrawGreyBevel(int32_t left, int32_t top, int32_t right, int32_t bottom, plat::Canvas& dc)
{
    const ShapeBox b = ShapeNormalised(left, top, right, bottom);
    // DrawGreyBevel and DrawGreyRing accept boxes from 5 pixels, although their 4-pixel insets
    // nearly close at that size.
    if (b.Width() < 5 || b.Height() < 5)
        return false;
    ShapeBevelBands(b, dc, kShapeGrey, kShapeGrey, kShapeBlack);
    return true;
}

bool DrawGreyRing(int32_t left, int32_t top, int32_t right, int32_t bottom, plat::Canvas& dc, plat::Color faceColor)
{
    const ShapeBox b = ShapeNormalised(left, top, right, bottom);
    if (b.Width() < 5 || b.Height() < 5)
        return false;
    FillRectWithBorder(b.left, b.top, b.right, b.bottom, kShapeGrey, kShapeBlack, dc, true);
    FillRectWithBorder(b.left + 4, b.top - 4, b.right - 4, b.bottom + 4, faceColor, kShapeBlack, dc, true);
    return true;
}

bool DrawRoundButton(const CDrawObj& object, plat::Rect& rect, plat::Canvas& dc, int32_t, plat::Color,
                     plat::Color faceColor, const char*, int32_t style)
{
    if (style != 2 && style != 4)
        return false;
    const ShapeBox b = ShapeNormalised(rect.left, rect.top, rect.right, rect.bottom);
    const int32_t cx = b.left + b.Width() / 2;
    const int32_t cy = b.bottom + b.Height() / 2;
    // The circle is the largest that fits the shorter side, centred in the box.
    const int32_t r = std::min(b.Width(), b.Height()) / 2;
    int32_t remaining = r;
    if (style == 2) {
        DrawFilledCircle(cx, cy, r, kShapeDarkGrey, kShapeBlack, dc);
        DrawFilledCircle(cx, cy, r - 3, faceColor, kShapeBlack, dc);
        // A lit inner outline is drawn one pixel inside the 3-pixel dark ring unless the object
        // uses the minimum cell size; that outline uses up one more pixel of radius.
        if (!object.UsesMinCellSize()) {
            DrawFilledCircle(cx, cy, r - 4, faceColor, kShapeLitColor, dc);
            remaining = r - 5;
        } else {
            remaining = r - 4;
        }
    } else {
        DrawFilledCircle(cx, cy, r, faceColor, faceColor, dc);
    }
    // 714/1000 approximates 1/√2, so rect becomes the square inscribed in the remaining circle.
    // For example, a 100 x 60 rect in style 2 without minimum cell size gives r = 30, remaining 25
    // and s = 17, a square from cx - 17 to cx + 17.
    const int32_t s = remaining * 714 / 1000;
    rect = plat::Rect(cx - s, cy + s, cx + s, cy - s);
    return true;
}

// ---- hit regions ---------------------------------------------------------------------

namespace {

bool ShapePointInPolygon(std::span<const plat::Point> poly, double x, double y)
{
    bool inside = false;
    // This is the even-odd ray cast to the right, with j trailing i so that the last edge closes
    // onto the first vertex.
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const plat::Point& a = poly[i];
        const plat::Point& b = poly[j];
        // The division runs only when the first test holds, which means a.y differs from b.y, so
        // the divisor is never zero.
        if ((a.y > y) != (b.y > y) && x < double(b.x - a.x) * (y - a.y) / double(b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

int64_t ShapeCross(plat::Point o, plat::Point a, plat::Point b)
{
    // The products are taken in 64 bits so that large 32-bit coordinates do not overflow. The sign
    // tells which side of the line o to a the point b lies on.
    return int64_t(a.x - o.x) * (b.y - o.y) - int64_t(a.y - o.y) * (b.x - o.x);
}

bool ShapeOnSegment(plat::Point a, plat::Point b, plat::Point p)
{
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

bool ShapeSegmentsMeet(plat::Point a, plat::Point b, plat::Point c, plat::Point d)
{
    const int64_t d1 = ShapeCross(c, d, a), d2 = ShapeCross(c, d, b);
    const int64_t d3 = ShapeCross(a, b, c), d4 = ShapeCross(a, b, d);
    // Strict opposite signs on both segments mean a proper crossing; the zero cases then catch
    // endpoints lying on the other segment, collinear overlap included.
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return true;
    return (d1 == 0 && ShapeOnSegment(c, d, a)) || (d2 == 0 && ShapeOnSegment(c, d, b)) ||
           (d3 == 0 && ShapeOnSegment(a, b, c)) || (d4 == 0 && ShapeOnSegment(a, b, d));
}

}  // namespace

bool PolygonTouchesRect(std::span<const plat::Point> polygon, const plat::Rect& rect)
{
    if (polygon.empty())
        return false;
    // The rectangle is normalised so that the inclusive bounds hold in any corner order.
    const int32_t l = std::min(rect.left, rect.right), r = std::max(rect.left, rect.right);
    const int32_t lo = std::min(rect.top, rect.bottom), hi = std::max(rect.top, rect.bottom);
    // A polygon vertex inside or on the rectangle is the direct hit, and it also covers a polygon
    // lying wholly inside the rectangle.
    for (const plat::Point& p : polygon)
        if (l <= p.x && p.x <= r && lo <= p.y && p.y <= hi)
            return true;
    const std::array<plat::Point, 4> corners{{{l, lo}, {r, lo}, {r, hi}, {l, hi}}};
    // A rectangle lying wholly inside the polygon has no vertex inside it, so its corners are
    // tested; fewer than 3 points enclose no area.
    if (polygon.size() >= 3)
        for (const plat::Point& c : corners)
            if (ShapePointInPolygon(polygon, c.x, c.y))
                return true;
    for (size_t i = 0; i < polygon.size(); ++i) {
        // The modulo closes the polygon from the last vertex back to the first. One or two points
        // still yield degenerate or back-and-forth edges.
        const plat::Point a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        for (size_t k = 0; k < corners.size(); ++k)
            if (ShapeSegmentsMeet(a, b, corners[k], corners[(k + 1) % corners.size()]))
                return true;
    }
    return false;
}
