#pragma once
// Integer points, sizes and rectangles with the meaning the drawing code was
// written for: a rectangle's right and bottom edges lie just outside it.
#include <algorithm>

namespace plat {

struct Point {
    int x = 0;
    int y = 0;
    friend constexpr bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int cx = 0;
    int cy = 0;
    friend constexpr bool operator==(const Size&, const Size&) = default;
};

/// left/top inside, right/bottom one past the last column/row.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr Rect() = default;
    constexpr Rect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    constexpr Rect(Point topLeft, Size size)
        : left(topLeft.x), top(topLeft.y), right(topLeft.x + size.cx), bottom(topLeft.y + size.cy) {}

    [[nodiscard]] constexpr int Width() const { return right - left; }
    [[nodiscard]] constexpr int Height() const { return bottom - top; }
    [[nodiscard]] constexpr Size GetSize() const { return {Width(), Height()}; }
    [[nodiscard]] constexpr Point TopLeft() const { return {left, top}; }
    [[nodiscard]] constexpr Point BottomRight() const { return {right, bottom}; }
    [[nodiscard]] constexpr Point CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
    /// True when the rectangle holds no pixel (zero or negative width or height).
    [[nodiscard]] constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
    [[nodiscard]] constexpr bool Contains(Point p) const
    {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    /// Swaps edges so that left <= right and top <= bottom.
    constexpr void Normalize()
    {
        if (left > right) std::swap(left, right);
        if (top > bottom) std::swap(top, bottom);
    }
    constexpr void Offset(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
    constexpr void Inflate(int dx, int dy) { left -= dx; right += dx; top -= dy; bottom += dy; }
    /// The common part; an empty rectangle (all zero) when they do not overlap.
    [[nodiscard]] static constexpr Rect Intersection(const Rect& a, const Rect& b)
    {
        Rect r(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom));
        return r.IsEmpty() ? Rect() : r;
    }
    /// The smallest rectangle holding both; an empty one counts for nothing.
    [[nodiscard]] static constexpr Rect Union(const Rect& a, const Rect& b)
    {
        if (a.IsEmpty()) return b;
        if (b.IsEmpty()) return a;
        return Rect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                    std::max(a.bottom, b.bottom));
    }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace plat
