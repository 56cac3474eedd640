// The geometry rules of every screen object: handles, the hit test, bounded
// moves, grid-snapped resizing and the clamp into the panel screen.

#include <cstdlib>

#include "screens/model/DrawObj.h"
#include "screens/model/ScreenSettings.h"

namespace {

// Linear scan over a short list of kind codes.
bool GeometryKindIn(int32_t kind, std::initializer_list<int32_t> kinds)
{
    for (const int32_t k : kinds)
        if (k == kind)
            return true;
    return false;
}

/// The inclusive/exclusive rule of the hit test on a rectangle taken as
/// normalised (y up): left <= x < right and bottom < y <= top.
bool GeometryContains(const plat::Rect& r, plat::Point p)
{
    // Half-open on x and y: with r = (0, 10, 10, 0), the points (0, 10) and (0, 1) hit while (10,
    // 5) and (5, 0) miss.
    return r.left <= p.x && p.x < r.right && r.bottom < p.y && p.y <= r.top;
}

}  // namespace

plat::Rect NormalizeLogicalRect(const plat::Rect& rect)
{
    // With y up the top is the larger value: (10, 0, 0, 10) becomes (0, 10, 10, 0).
    plat::Rect n = rect;
    if (n.left > n.right)
        std::swap(n.left, n.right);
    if (n.top < n.bottom)
        std::swap(n.top, n.bottom);
    return n;
}

bool CDrawObj::UsesMinCellSize(int32_t kind)
{
    // MoveHandleTo limits narrowing with this list, while MeetsMinimumSize checks 29, 50, 51, 52
    // and 58 against fixed sizes and sets no limit for 42.
    return GeometryKindIn(kind, {10, 11, 12, 13, 14, 15, 16, 18, 29, 32, 33, 34, 35, 36, 37, 38, 41, 42, 43, 44,
                                 46, 50, 51, 52, 58});
}

bool CDrawObj::UsesMinCellSize() const { return UsesMinCellSize(m_nKind); }

// ---- handles -------------------------------------------------------------------------

plat::Point CDrawObj::GetHandle(int handle) const
{
    const plat::Rect& r = m_position;
    // Integer division truncates toward zero; with top 10 and bottom 5, cy = 10 + (-5) / 2 = 8.
    const int32_t cx = r.left + (r.right - r.left) / 2;
    const int32_t cy = r.top + (r.bottom - r.top) / 2;
    switch (handle) {
    case 2: return {cx, r.top};
    case 3: return {r.right, r.top};
    case 4: return {r.right, cy};
    case 5: return {r.right, r.bottom};
    case 6: return {cx, r.bottom};
    case 7: return {r.left, r.bottom};
    case 8: return {r.left, cy};
    // Handle 1 and any number outside 2 to 8 give the top-left corner.
    default: return {r.left, r.top};
    }
}

ScreenCursor CDrawObj::GetHandleCursor(int handle) const
{
    switch (handle) {
    case 1:
    case 5: return ScreenCursor::SizeNWSE;
    case 2:
    case 6: return ScreenCursor::SizeNS;
    case 3:
    case 7: return ScreenCursor::SizeNESW;
    // Handles 4 and 8 and any other number, 0 included, give SizeWE; Arrow is never returned here.
    default: return ScreenCursor::SizeWE;
    }
}

int CDrawObj::HitTest(plat::Point point, const CScreenViewBase* view, bool selected) const
{
    // An unselected object ignores the view and its handles.
    if (!selected)
        return GeometryContains(m_position, point) ? 1 : 0;
    // Without a view a default-constructed one supplies the coordinate mapping.
    const CScreenViewBase defaultView;
    const CScreenViewBase& mapping = view != nullptr ? *view : defaultView;
    // The square reaches GetZoom() + 2 device units to each side of the handle, so it is measured
    // in device units, not document units.
    const int32_t half = mapping.GetZoom() + 2;
    for (int handle = 1; handle <= GetHandleCount(); ++handle) {
        const plat::Point device = mapping.DocToClient(GetHandle(handle));
        const plat::Point a = mapping.ClientToDoc({device.x - half, device.y - half});
        const plat::Point b = mapping.ClientToDoc({device.x + half, device.y + half});
        // Normalised because the mapped corners may come out in either order.
        const plat::Rect square = NormalizeLogicalRect(plat::Rect(a.x, a.y, b.x, b.y));
        // Handles are tried in number order, so where squares overlap on a small object the lower
        // number wins.
        if (GeometryContains(square, point))
            return handle;
    }
    return 0;
}

bool CDrawObj::Intersects(const plat::Rect& rect) const
{
    // In y-down terms both normalised rectangles must share an area.
    const plat::Rect a = NormalizeLogicalRect(m_position);
    const plat::Rect b = NormalizeLogicalRect(rect);
    // Strict comparisons: rectangles sharing only an edge, like (0, 10, 10, 0) and (10, 10, 20,
    // 0), do not intersect, and neither does a position with zero width or height.
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.bottom, b.bottom) < std::min(a.top, b.top);
}

plat::Rect CDrawObj::GetSelectionRect() const
{
    plat::Rect r = m_position;
    // A vertical or horizontal line gets a band 4 units wide so it can still be selected; top
    // grows and bottom shrinks to keep y up.
    if (r.left == r.right) {
        r.left -= 2;
        r.right += 2;
    }
    if (r.top == r.bottom) {
        r.top += 2;
        r.bottom -= 2;
    }
    return r;
}

// ---- bounded move --------------------------------------------------------------------

bool CDrawObj::IsWithinPanelBounds(const plat::Rect& n) const
{
    const int32_t screenLeft = GetScreenLeft(), screenTop = GetScreenTop();
    // The panel covers x from screenLeft to screenLeft + lastX and y from screenTop down to
    // screenTop - lastY.
    const int32_t lastX = PanelScreenWidth() - 1, lastY = PanelScreenHeight() - 1;
    if (IsSmallPanelScreen()) {
        // An object already sticking out of the small screen (a project made
        // for a larger panel) stays movable, so that it can be brought back.
        const int32_t oldRight = std::max(m_position.left, m_position.right);
        const int32_t oldLower = std::min(m_position.top, m_position.bottom);
        // Tested on the current position, not on the new one, and skips every bound when true.
        if (oldRight > lastX + screenLeft || oldLower < screenTop - lastY)
            return true;
    }
    // These tests need n normalised, as MoveTo passes it.
    return n.left >= screenLeft && n.right <= lastX + screenLeft && n.bottom >= screenTop - lastY &&
           n.top <= screenTop;
}

bool CDrawObj::MeetsMinimumSize(int32_t w, int32_t h, int32_t oldW, int32_t oldH) const
{
    const int32_t kind = m_nKind;
    // A dimension below the grid minimum passes only when unchanged, so an undersized object can
    // still move. Example: minCellWidth 40 and old width 30: width 30 passes, 35 fails.
    if (GeometryKindIn(kind, {10, 11, 12, 13, 14, 15, 16, 18, 32, 33, 34, 35, 36, 37, 38, 41, 43, 44, 46})) {
        const CGridSettings& grid = GridSettings();
        if (w < grid.minCellWidth && w != oldW)
            return false;
        return h >= grid.minCellHeight || h == oldH;
    }
    if (GeometryKindIn(kind, {4, 5, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 30, 39, 45}))
        return w >= 10 && h >= 10;
    if (kind == SCREEN_KIND_LINE_GRAPH || kind == SCREEN_KIND_XY_GRAPH)
        return w >= 319 && h >= 199;
    if (kind == SCREEN_KIND_TABLE_VIEW || kind == SCREEN_KIND_DOWNTIME)
        return w >= 239 && h >= 159;
    if (kind == SCREEN_KIND_SCREEN_LIST_SELECTOR || kind == SCREEN_KIND_CONTROL_LIST_SELECTOR)
        return w >= 79 && h >= 159;
    if (kind == SCREEN_KIND_ALARM_LIST)
        return w >= 119 && h >= 119;
    // A line is refused only when it has no extent at all; every kind not listed above has no
    // limit.
    if (kind == SCREEN_KIND_LINE)
        return w != 0 || h != 0;
    return true;
}

void CDrawObj::MoveTo(const plat::Rect& position, CScreenViewBase* view)
{
    // Checked on a normalised copy, but the stored position keeps the caller's orientation.
    const plat::Rect n = NormalizeLogicalRect(position);
    if (!IsWithinPanelBounds(n))
        return;
    const plat::Rect old = NormalizeLogicalRect(m_position);
    if (!MeetsMinimumSize(n.right - n.left, n.top - n.bottom, old.right - old.left, old.top - old.bottom))
        return;
    // Invalidating before and after repaints both the old and the new area.
    InvalidateArea(view);
    m_position = position;
    InvalidateArea(view);
    if (m_pDocument != nullptr)
        m_pDocument->SetModified();
}

// ---- grid-snapped resize -------------------------------------------------------------

void CDrawObj::MoveHandleTo(int handle, plat::Point point, CScreenViewBase* view)
{
    CGridSettings& grid = GridSettings();
    // Without snapping the step is 1, so every point is its own cell.
    const int32_t gx = grid.snap ? grid.spacingX : 1;
    const int32_t gy = grid.snap ? grid.spacingY : 1;
    // Records the step used in the shared grid settings.
    grid.stepX = gx;
    grid.stepY = gy;

    const bool minCell = UsesMinCellSize();
    const int32_t mw = minCell ? grid.minCellWidth : 10;
    const int32_t mh = minCell ? grid.minCellHeight : 10;
    const plat::Rect old = NormalizeLogicalRect(m_position);
    // An edge moves inward only while the object exceeds the minimum; outward moves are always
    // allowed.
    const bool mayNarrow = old.right - old.left > mw;
    const bool mayLower = old.top - old.bottom > mh;

    const int32_t halfW = DocumentSize().width / 2, halfH = DocumentSize().height / 2;
    // Cell indices counted from the document's left and top edge. Example: width 640, gx 10,
    // point.x -155: qx = 165 / 10 = 16, left = 160 - 320 = -160, right = 170 - 320 - 1 = -151.
    const int32_t qx = (point.x + halfW) / gx;
    // Example: height 480, gy 10, point.y 100: qy = 14, top = 240 - 140 = 100, bottom = 240 - 150
    // + 1 = 91.
    const int32_t qy = (halfH - point.y) / gy;
    plat::Rect r = m_position;

    // Corner handles move two edges, side handles one.
    const bool movesLeft = handle == 1 || handle == 7 || handle == 8;
    const bool movesRight = handle == 3 || handle == 4 || handle == 5;
    const bool movesTop = handle == 1 || handle == 2 || handle == 3;
    const bool movesBottom = handle == 5 || handle == 6 || handle == 7;

    // An edge moves once the point is half a cell away from it, and never
    // across the opposite edge.
    if (movesLeft && std::abs(point.x - r.left) >= gx / 2 && point.x <= r.right &&
        (point.x < r.left || mayNarrow))
        r.left = qx * gx - halfW;
    if (movesRight && std::abs(point.x - r.right) >= gx / 2 && point.x >= r.left &&
        (point.x > r.right || mayNarrow))
        r.right = (qx + 1) * gx - halfW - 1;
    if (movesTop && std::abs(point.y - r.top) > gy / 2 && point.y >= r.bottom && (point.y > r.top || mayLower))
        r.top = halfH - qy * gy;
    if (movesBottom && std::abs(point.y - r.bottom) > gy / 2 && point.y <= r.top &&
        (point.y < r.bottom || mayLower))
        r.bottom = halfH - (qy + 1) * gy + 1;
    // The bounded move can still refuse the snapped rectangle for bounds or size.
    MoveTo(r, view);
}

// ---- clamp into the panel screen -----------------------------------------------------

void ClampRectToPanelScreen(plat::Rect& rect)
{
    const int32_t lastX = PanelScreenWidth() - 1, lastY = PanelScreenHeight() - 1;
    // The rightmost column and lowest row in panel pixels, whatever the rectangle's orientation.
    const int32_t pxRight = std::max(rect.left, rect.right) - GetScreenLeft();
    const int32_t pyLower = GetScreenTop() - std::min(rect.top, rect.bottom);
    // Only overflow past the right or lower edge is corrected. Example: lastX 319 and pxRight 330
    // shift both x edges 11 units left, even if that pushes the left edge out.
    if (pxRight > lastX) {
        rect.left -= pxRight - lastX;
        rect.right -= pxRight - lastX;
    }
    if (pyLower > lastY) {
        rect.top += pyLower - lastY;
        rect.bottom += pyLower - lastY;
    }
}

void CDrawObj::SetPositionFromPanelRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const plat::Point a = PanelToLogical({left, top});
    const plat::Point b = PanelToLogical({right, bottom});
    m_position = {a.x, a.y, b.x, b.y};
}

void CDrawObj::OffsetAndClamp()
{
    // With y up, +4 in x and -4 in y move the object 4 right and 4 down on screen before the
    // clamp.
    m_position.Offset(4, -4);
    ClampRectToPanelScreen(m_position);
}
