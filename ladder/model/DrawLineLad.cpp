/*
 * Implements the ladder line element on top of CDrawObjLad. The rectangle's (left, top) is the
 * line's start and (right, bottom) its end, offered as handles 1 and 2, with handle 2 mapped onto
 * the base's handle 5. A drag goes through MoveHandleTo, which snaps the end to the grid and
 * straightens the line. It then checks the result against the document, the page and the rung, and
 * either moves it through MoveTo or records the refusal in g_bLineMoveRefused, which
 * GetHandleCursor reads. Intersects and HitTest give the thin stroke a wider band and handle
 * squares to hit.
 */
#include "ladder/model/DrawLineLad.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "app/AppMessages.h"
#include "ladder/model/LadderServices.h"
#include "ladder/model/Rung.h"
#include "platform/gfx/Canvas.h"

// Shared by all lines: every MoveHandleTo call writes it and GetHandleCursor reads it, so it
// reflects the latest drag of whichever line moved last.
uint8_t g_bLineMoveRefused = 0;

namespace {

// Half-width, in logical units, of the band Intersects builds around the line.
constexpr int kBand = 5;
// A dragged coordinate within this distance of its current value keeps that value, so small jitter
// does not jump the end to a neighbouring boundary.
constexpr int kSnap = 20;

// x on the column boundary the point snaps to.
int SnapX(int x, int current, int halfW)
{
    // Strictly less than kSnap here, while SnapY also accepts equality.
    if (std::abs(x - current) < kSnap)
        return current;
    // k counts whole columns from the page's left edge; for example, x + halfW of 2.5 cells gives
    // k = 2 and a return 3 cells from that edge.
    const int k = (x + halfW) / kLadderCellSize;
    if (k != 0)
        return (k + 1) * kLadderCellSize - halfW;
    // In the first column the choice is between the page's left edge and the first boundary,
    // whichever the comparison finds nearer.
    return std::abs(x + halfW - 39) < std::abs(x + halfW) ? -halfW + kLadderCellSize : -halfW;
}

// y in the middle of the row the point lies in.
int SnapY(int y, int current, int halfH)
{
    if (std::abs(y - current) <= kSnap)
        return current;
    // k counts whole rows below the page top; y 1.5 cells under halfH gives k = 1 and the return
    // halfH - 1.5 cells, the centre of the second row.
    const int k = (halfH - y) / kLadderCellSize;
    return halfH - (k + 1) * kLadderCellSize + kLadderCellSize / 2;
}

struct Vec {
    double x, y;
};

// Separating-axis test of a convex polygon against a rectangle; shapes that
// only share an edge do not touch, as with a region.
bool ConvexTouchesRect(const std::array<Vec, 4>& polygon, const plat::Rect& rect)
{
    const std::array<Vec, 4> box{{{double(rect.left), double(rect.top)},
                                  {double(rect.right), double(rect.top)},
                                  {double(rect.right), double(rect.bottom)},
                                  {double(rect.left), double(rect.bottom)}}};
    const auto separated = [](const std::array<Vec, 4>& a, const std::array<Vec, 4>& b) {
        for (size_t i = 0; i < a.size(); ++i) {
            const Vec& p = a[i];
            const Vec& q = a[(i + 1) % a.size()];
            // For edge p->q the vector (dy, -dx) is perpendicular to it; projecting both shapes
            // onto it tests one candidate separating axis.
            const Vec axis{q.y - p.y, p.x - q.x};
            // A repeated vertex gives a zero edge with no direction, so it cannot serve as an
            // axis.
            if (axis.x == 0 && axis.y == 0)
                continue;
            double minA = 1e300, maxA = -1e300, minB = 1e300, maxB = -1e300;
            for (const Vec& v : a) {
                const double d = v.x * axis.x + v.y * axis.y;
                minA = std::min(minA, d);
                maxA = std::max(maxA, d);
            }
            for (const Vec& v : b) {
                const double d = v.x * axis.x + v.y * axis.y;
                minB = std::min(minB, d);
                maxB = std::max(maxB, d);
            }
            // Using <= makes projections that meet at a single value count as separated, which is
            // why shapes sharing only an edge do not touch.
            if (maxA <= minB || maxB <= minA)
                return true;
        }
        return false;
    };
    // The edge normals of both shapes are tried; the shapes touch only when no axis from either
    // separates them.
    return !separated(polygon, box) && !separated(box, polygon);
}

}  // namespace

CDrawLineLad::CDrawLineLad() { m_nKind = LAD_KIND_LINE; }

CDrawLineLad::CDrawLineLad(const plat::Rect& ends) : CDrawObjLad(ends) { m_nKind = LAD_KIND_LINE; }

plat::Point CDrawLineLad::GetHandle(int handle) const
{
    // The line's second end is the rectangle's (right, bottom) corner, which the base numbers 5.
    return CDrawObjLad::GetHandle(handle == 2 ? 5 : handle);
}

LadderCursor CDrawLineLad::GetHandleCursor(int handle) const
{
    // After a refused move, both handles show the refused cursor.
    return g_bLineMoveRefused ? LadderCursor::Refused : CDrawObjLad::GetHandleCursor(handle == 2 ? 5 : handle);
}

void CDrawLineLad::Draw(plat::Canvas& dc)
{
    const plat::Pen old = dc.SelectPen({plat::PenStyle::Solid, 1, LadderColour("HVLineColor")});
    dc.MoveTo(m_rect.left, m_rect.top);
    dc.LineTo(m_rect.right, m_rect.bottom);
    dc.SelectPen(old);
}

plat::Rect CDrawLineLad::HandleSquare(int handle, const CLadderViewBase* view) const
{
    const plat::Point end = GetHandle(handle);
    if (view == nullptr)
        return plat::Rect(end.x - 3, end.y - 3, end.x + 3, end.y + 3);
    const double zoom = view->GetZoom();
    // Half-side in device pixels: 3 at zoom 1 or below, otherwise the whole part of zoom - 1 plus
    // 6; for example, zoom 2.5 gives 1 + 6 = 7.
    const int half = zoom > 1.0 ? static_cast<int>(zoom - 1.0) + 6 : 3;
    const plat::Point device = view->LogicalToDevice(end);
    const plat::Point a = view->DeviceToLogical({device.x - half, device.y - half});
    const plat::Point b = view->DeviceToLogical({device.x + half, device.y + half});
    plat::Rect square(a.x, a.y, b.x, b.y);
    // Normalize puts the corners in order, since mapping back to logical coordinates may swap
    // them.
    square.Normalize();
    return square;
}

int CDrawLineLad::HitTest(plat::Point point, const CLadderViewBase* view, bool selected) const
{
    if (!selected)
        return m_rect.left <= point.x && point.x < m_rect.right && m_rect.bottom < point.y && point.y <= m_rect.top;
    for (int handle = 1; handle <= 2; ++handle) {
        const plat::Rect square = HandleSquare(handle, view);
        // Inclusive on all sides; handle 1 is tried first, so where the two squares overlap the
        // start wins.
        if (point.x >= square.left && point.x <= square.right && point.y >= square.top && point.y <= square.bottom)
            return handle;
    }
    return 0;
}

bool CDrawLineLad::Intersects(const plat::Rect& rect) const
{
    const double l = m_rect.left, t = m_rect.top, r = m_rect.right, b = m_rect.bottom;
    std::array<Vec, 4> band;
    // A vertical extent above 3 units counts as a vertical or slanted line, so the band is widened
    // by kBand to each side; a zero-length line gets a square 2*kBand across, and a horizontal one
    // a band above and below.
    if (std::abs(m_rect.top - m_rect.bottom) > 3)
        band = {{{l - kBand, t}, {l + kBand, t}, {r + kBand, b}, {r - kBand, b}}};
    else if (m_rect.left == m_rect.right && m_rect.top == m_rect.bottom)
        band = {{{l - kBand, t + kBand}, {l + kBand, t + kBand}, {l + kBand, t - kBand}, {l - kBand, t - kBand}}};
    else
        band = {{{l, t + kBand}, {l, t - kBand}, {r, b - kBand}, {r, b + kBand}}};
    plat::Rect other = rect;
    // A selection rectangle may come with its corners in either order.
    other.Normalize();
    return ConvexTouchesRect(band, other);
}

void CDrawLineLad::MoveHandleTo(int handle, plat::Point point, CLadderViewBase* view)
{
    // Handle 2 addresses the end, which the base numbers 5; any value outside 1..8 is treated as
    // the start.
    if (handle == 2)
        handle = 5;
    if (handle < 1 || handle > 8)
        handle = 1;
    const int halfW = PageWidth() / 2, halfH = PageHeight() / 2;
    plat::Rect r = m_rect;
    // These flags follow the base handle layout; from the line's two handles only 1 (left, top)
    // and 5 (right, bottom) arrive here.
    const bool movesLeft = handle == 1 || handle == 7 || handle == 8;
    const bool movesRight = handle == 3 || handle == 4 || handle == 5;
    const bool movesTop = handle == 1 || handle == 2 || handle == 3;
    const bool movesBottom = handle == 5 || handle == 6 || handle == 7;
    if (movesLeft)
        r.left = SnapX(point.x, r.left, halfW);
    if (movesRight)
        r.right = SnapX(point.x, r.right, halfW);
    if (movesTop)
        r.top = SnapY(point.y, r.top, halfH);
    if (movesBottom)
        r.bottom = SnapY(point.y, r.bottom, halfH);

    // The larger extent sets the direction, and a tie counts as vertical; for example, dx 3 cells
    // and dy 1 cell is horizontal, so the moved end takes the other end's y.
    const bool vertical = std::abs(r.right - r.left) <= std::abs(r.top - r.bottom);
    // Only the moved end is brought into line, so the fixed end never shifts.
    if (handle == 5) {
        if (vertical)
            r.right = r.left;
        else
            r.bottom = r.top;
    } else if (handle == 1) {
        if (vertical)
            r.left = r.right;
        else
            r.top = r.bottom;
    }

    // The occupancy check excludes this line, so its own current place does not block the move.
    bool refused = m_pDocument != nullptr && m_pDocument->IsPlaceOccupied(r, this, LAD_KIND_LINE, 0);
    const int minX = std::min(r.left, r.right), maxX = std::max(r.left, r.right);
    const int minY = std::min(r.top, r.bottom), maxY = std::max(r.top, r.bottom);
    // Only the top is bounded by halfH here; the lower limit comes from the rung test below.
    refused = refused || minX < -halfW || maxX > halfW || maxY > halfH;
    // A vertical line may not sit on or beyond the page's left or right edge.
    if (r.left == r.right && (r.left <= -halfW || r.left >= halfW))
        refused = true;
    if (m_pRung != nullptr) {
        const int areaTop = m_pRung->GetElementAreaTop();
        // The move is refused when the line rises above the rung's element area, or when its
        // lowest point is kLadderMaxRungRows + 1 whole cells or more below that area's top.
        if (maxY > areaTop || (areaTop - minY) / kLadderCellSize >= kLadderMaxRungRows + 1)
            refused = true;
    }
    if (refused) {
        // A refused move leaves the rectangle untouched.
        g_bLineMoveRefused = 1;
        return;
    }
    // MoveTo invalidates, marks the document modified and the rung changed, and does nothing when
    // the snapped rectangle equals the current one.
    MoveTo(r, view);
    g_bLineMoveRefused = 0;
}

std::unique_ptr<CDrawObjLad> CDrawLineLad::CopyTo() const
{
    auto copy = std::make_unique<CDrawLineLad>();
    CopyInto(*copy);
    return copy;
}

void CDrawLineLad::CopyInto(CDrawObjLad& destination) const
{
    CopyBaseFieldsTo(destination);
    // A destination of another class receives only the base fields.
    if (auto* line = dynamic_cast<CDrawLineLad*>(&destination)) {
        line->m_nCarried1 = m_nCarried1;
        line->m_nCarried2 = m_nCarried2;
    }
}

std::string CDrawLineLad::GetDebugText() const
{
    return FormatString("VLine: row= %d, col=%c", m_nRow, GetColumnLetter());
}

bool CDrawLineLad::WriteRecord(plat::ByteStream& file)
{
    // A line's record is the base record alone, so its length is the base size.
    m_nRecordLength = GetStoredSize();
    return CDrawObjLad::WriteRecord(file);
}

void CDrawLineLad::MoveToRect(int left, int top, int right, int bottom, CLadderViewBase* view)
{
    // The sides are passed unnormalised, so the caller's corner order decides which end is the
    // start.
    MoveTo(plat::Rect(left, top, right, bottom), view);
}
