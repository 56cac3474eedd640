/*
 * Implements the arc object, the circle helpers it uses, and the three-click arc tool. The first
 * click creates an arc in state 1 with all its points at the click, and end 2 then follows the
 * mouse. The second click fixes end 2 (state 2), after which the bend point follows the mouse.
 * Each bend change runs RecalcAndRedraw, which refits the circle through FitCircleThroughPoints
 * and rebuilds the bounding square. The third click sets state 3. Points, centre and position stay
 * in document coordinates; only the fit converts to device units and back.
 */
#include "screens/objects/DrawArc.h"

#include <cmath>
#include <cstdlib>

#include "platform/gfx/Canvas.h"
#include "screens/model/ObjectRecords.h"
#include "screens/objects/SharedSlots.h"

namespace {

std::unique_ptr<CDrawObj> CreateArc() { return std::make_unique<CDrawArc>(); }
constexpr CDrawObjRuntimeClass kDrawArcClass{"CDrawArc", 0, &CreateArc};

void RegisterArcClass()
{
    static const bool registered = (RegisterDrawObjClass(kDrawArcClass), true);
    (void)registered;
}

/// The mapping of a screen view scrolled to its origin, for work without a view.
const CScreenViewBase& ArcMapping(const CScreenViewBase* view)
{
    static const CScreenViewBase kDefault;
    return view != nullptr ? *view : kDefault;
}

int32_t Modulo360(int32_t angle)
{
    // The C++ remainder keeps the angle's sign: -30 gives -30, which is lifted to 330.
    const int32_t m = angle % 360;
    return m < 0 ? m + 360 : m;
}

}  // namespace

CDrawArc::CDrawArc()
{
    RegisterArcClass();
    m_nKind = SCREEN_KIND_ARC;
}

CDrawArc::CDrawArc(const plat::Rect& position) : CDrawObj(position)
{
    RegisterArcClass();
    m_nKind = SCREEN_KIND_ARC;
}

const CDrawObjRuntimeClass& CDrawArc::GetRuntimeClass() const { return kDrawArcClass; }

plat::Point CDrawArc::GetHandle(int handle) const
{
    if (handle == 2)
        return m_ptEnd2;
    if (handle == 3)
        return m_ptBend;
    return m_ptEnd1;
}

void CDrawArc::Draw(plat::Canvas& dc)
{
    // No circle is fitted before end 2 is fixed, so the preview is just the chord between the two
    // ends.
    if (m_nState == STATE_FIRST_END) {
        dc.MoveTo(m_ptEnd1);
        dc.LineTo(m_ptEnd2);
        return;
    }
    if (m_nState != STATE_BENDING && m_nState != STATE_FINISHED)
        return;
    const plat::Pen old = dc.SelectPen(plat::Pen{plat::PenStyle::Solid, 1, m_crColour});
    DrawCurve(dc);
    dc.SelectPen(old);
}

void CDrawArc::DrawCurve(plat::Canvas& dc)
{
    const plat::Rect& p = m_position;
    dc.Arc(p.left, p.top, p.right, p.bottom, m_ptEnd1.x, m_ptEnd1.y, m_ptEnd2.x, m_ptEnd2.y);
}

void CDrawArc::MoveTo(const plat::Rect& position, CScreenViewBase* view)
{
    if (position == m_position)
        return;
    InvalidateArea(view);
    // Only the left and top edges set the offset. A rectangle of another size is stored as given,
    // while the points only shift by that offset.
    const int32_t dx = position.left - m_position.left, dy = position.top - m_position.top;
    // The centre moves too: the document's hit test measures from it.
    for (plat::Point* p : {&m_ptEnd1, &m_ptEnd2, &m_ptBend, &m_ptCentre}) {
        p->x += dx;
        p->y += dy;
    }
    m_position = position;
    InvalidateArea(view);
    if (m_pDocument != nullptr)
        m_pDocument->SetModified();
}

bool CDrawArc::Intersects(const plat::Rect& rect) const
{
    const plat::Rect n = NormalizeLogicalRect(rect);
    // Only the four stored points are tested, so a rectangle that crosses the curve between them
    // misses.
    for (const plat::Point& p : {m_ptCentre, m_ptEnd1, m_ptEnd2, m_ptBend})
        if (n.left <= p.x && p.x < n.right && n.bottom <= p.y && p.y < n.top)
            return true;
    return false;
}

void CDrawArc::MoveHandleTo(int handle, plat::Point point, CScreenViewBase* view)
{
    // A handle other than 1 to 3 moves no point, but it is still recorded and the circle is still
    // refitted.
    m_nDragHandle = handle;
    if (handle == 1)
        m_ptEnd1 = point;
    else if (handle == 2)
        m_ptEnd2 = point;
    else if (handle == 3)
        m_ptBend = point;
    RecalcAndRedraw(view);
    InvalidateArea(view);
    if (m_pDocument != nullptr)
        m_pDocument->SetModified();
}

bool CDrawArc::OnOpen(CScreenViewBase* view) { return RunObjectSheet(*this, view, 30, 2838, "Arc"); }

void CDrawArc::CopyArcFieldsTo(CDrawArc& d) const
{
    d.m_nState = m_nState;
    d.m_nDragHandle = m_nDragHandle;
    d.m_ptCentre = m_ptCentre;
    d.m_ptEnd1 = m_ptEnd1;
    d.m_ptEnd2 = m_ptEnd2;
    d.m_ptBend = m_ptBend;
    d.m_crColour = m_crColour;
    d.m_nRadius = m_nRadius;
    d.m_nStartAngle = m_nStartAngle;
    d.m_nEndAngle = m_nEndAngle;
    d.m_position = m_position;
    d.m_nKind = m_nKind;
    d.m_nObjectId = m_nObjectId;
}

std::unique_ptr<CDrawObj> CDrawArc::CopyTo(CDrawObj* destination, bool)
{
    return CopyIntoKind<CDrawArc>(destination, [this](CDrawArc& d) { CopyArcFieldsTo(d); });
}

void CDrawArc::StartAt(int32_t x, int32_t y) { m_ptEnd1 = m_ptEnd2 = m_ptBend = {x, y}; }

void CDrawArc::SetDragPoint(int32_t x, int32_t y) { m_ptEnd2 = {x, y}; }

void CDrawArc::SetBendPoint(CScreenViewBase* view, int32_t x, int32_t y)
{
    m_ptBend = {x, y};
    RecalcAndRedraw(view);
}

bool CDrawArc::FitCircleThroughPoints(CScreenViewBase* view)
{
    const CScreenViewBase& mapping = ArcMapping(view);
    plat::Point a = mapping.DocToClient(m_ptEnd1), b = mapping.DocToClient(m_ptEnd2);
    const plat::Point c = mapping.DocToClient(m_ptBend);
    const double ax = a.x, ay = a.y, bx = b.x, by = b.y, cx = c.x, cy = c.y;
    double x = 0, y = 0;
    // The centre is where the perpendicular bisectors of A–C and C–B cross. A segment with ends at
    // equal y has a vertical bisector at its midpoint's x. Example: a (10, 0), b (-10, 0), c (0,
    // 10) give m1 = 1, b1 = 0, m2 = -1, b2 = 0, so the centre is (0, 0).
    if (cy != ay) {
        const double m1 = (ax - cx) / (cy - ay);
        const double b1 = ((ay + cy) - (ax + cx) * m1) / 2;
        if (cy != by) {
            const double m2 = (bx - cx) / (cy - by);
            // Equal slopes mean parallel bisectors, which only collinear points produce.
            if (m1 == m2)
                return false;
            const double b2 = ((by + cy) - (bx + cx) * m2) / 2;
            x = (b1 - b2) / (m2 - m1);
        } else {
            x = (bx + cx) / 2;
        }
        y = m1 * x + b1;
    } else {
        if (cy == by)
            return false;
        const double m2 = (bx - cx) / (cy - by);
        const double b2 = ((by + cy) - (bx + cx) * m2) / 2;
        x = (ax + cx) / 2;
        y = m2 * x + b2;
    }
    // Nearly collinear points put the centre far off either way; beyond
    // this range it would not even fit the coordinates.
    if (!(std::fabs(x) <= 65535.0) || !(std::fabs(y) <= 65535.0))
        return false;
    const plat::Point centre{static_cast<int32_t>(std::trunc(x + 0.5)), static_cast<int32_t>(std::trunc(y + 0.5))};
    // The radius is measured from the rounded centre to the bend point; it is 10 in the example.
    const double rx = centre.x - cx, ry = centre.y - cy;
    const int32_t deviceRadius = static_cast<int32_t>(std::trunc(std::sqrt(ry * ry + rx * rx)));
    // The radius is kept in logical units, like the centre and the points.
    const int32_t radius = deviceRadius / std::max(mapping.GetZoom(), 1);
    if (radius > kMaxRadius)
        return false;

    int32_t start = GetAngleDegrees(centre.x, centre.y, a.x, a.y);
    int32_t end = GetAngleDegrees(centre.x, centre.y, b.x, b.y);
    const int32_t bend = GetAngleDegrees(centre.x, centre.y, c.x, c.y);
    // A bend outside the counterclockwise sweep from start to end swaps the ends, so the arc
    // passes through the bend. In the example, start 0, end 180 and bend 270 (below the centre, y
    // down) become start 180 and end 0, and the 0 is then kept as 360.
    if (Modulo360(bend - start) > Modulo360(end - start)) {
        std::swap(a, b);
        std::swap(start, end);
    }
    if (start == 360)
        start = 0;
    if (end == 0)
        end = 360;

    m_ptCentre = mapping.ClientToDoc(centre);
    m_ptEnd1 = mapping.ClientToDoc(a);
    m_ptEnd2 = mapping.ClientToDoc(b);
    m_ptBend = mapping.ClientToDoc(c);
    m_nRadius = radius;
    m_nStartAngle = start;
    m_nEndAngle = end;
    return true;
}

bool CDrawArc::UpdateFromPoints(CScreenViewBase* view)
{
    if (!FitCircleThroughPoints(view))
        return false;
    // Logical y runs upwards, so top is centre y plus r. Centre (100, 50) with radius 20 gives
    // left 80, top 70, right 120, bottom 30.
    const int32_t r = std::abs(m_nRadius);
    m_position = plat::Rect(m_ptCentre.x - r, m_ptCentre.y + r, m_ptCentre.x + r, m_ptCentre.y - r);
    return true;
}

void CDrawArc::RecalcAndRedraw(CScreenViewBase* view)
{
    // Old and new areas are both invalidated. After a failed fit the moved point stays, while the
    // circle and the square keep their previous values.
    InvalidateArea(view);
    UpdateFromPoints(view);
    InvalidateArea(view);
}

bool CDrawArc::IsPointOnArc(int32_t x, int32_t y) const
{
    // The distance is rounded to whole units; with radius 50, distances from 47 to 53 pass.
    const double dx = x - m_ptCentre.x, dy = y - m_ptCentre.y;
    const int32_t d = static_cast<int32_t>(std::trunc(std::sqrt(dx * dx + dy * dy) + 0.5));
    if (d < m_nRadius - 3 || d > m_nRadius + 3)
        return false;
    // Logical y runs upwards, so the y-down angle turns the other way.
    const int32_t a = 360 - GetAngleDegrees(m_ptCentre.x, m_ptCentre.y, x, y);
    // A start above the end wraps past 0 and includes both ends; otherwise both ends are excluded.
    if (m_nStartAngle > m_nEndAngle)
        return a >= m_nStartAngle || a <= m_nEndAngle;
    return m_nStartAngle < a && a < m_nEndAngle;
}

void CDrawArc::GetEndPoints(plat::Point& p1, plat::Point& p2) const
{
    std::vector<plat::Point> octant;
    const int32_t count = BuildCircleOctant(m_nRadius, octant);
    p1 = PointOnCircleAtAngle(octant, count, m_nStartAngle, m_ptCentre.x, m_ptCentre.y);
    p2 = PointOnCircleAtAngle(octant, count, m_nEndAngle, m_ptCentre.x, m_ptCentre.y);
}

void CDrawArc::GetMidPoint(plat::Point& p) const
{
    std::vector<plat::Point> octant;
    const int32_t count = BuildCircleOctant(m_nRadius, octant);
    const int32_t middle = CFQvArc::MiddleAngle(m_nStartAngle, m_nEndAngle);
    p = PointOnCircleAtAngle(octant, count, middle, m_ptCentre.x, m_ptCentre.y);
}

// ---- circle helpers -----------------------------------------------------------------------

int32_t GetAngleDegrees(int32_t cx, int32_t cy, int32_t px, int32_t py)
{
    if (cx == px && cy == py)
        return 0;
    constexpr double kDegrees = 57.29577957855229;
    // cy - py flips the y-down difference so angles grow counterclockwise on the screen, and the
    // fraction is truncated toward zero. A point straight below the centre gives -90, returned as
    // 270.
    const int32_t angle = static_cast<int32_t>(std::trunc(std::atan2(double(cy - py), double(px - cx)) * kDegrees));
    return (360 + angle) % 360;
}

int32_t BuildCircleOctant(int32_t radius, std::vector<plat::Point>& out)
{
    out.clear();
    if (radius < 0)
        return 0;
    if (radius == 0) {
        out.push_back({0, 0});
        return 1;
    }
    out.reserve(static_cast<size_t>(radius) + 1);
    // Midpoint circle from (0, r) with decision value 3 - 2r; a non-negative decision also steps y
    // down. Radius 2 yields (0, 2) and (1, 2), and the loop ends once x passes y.
    int32_t x = 0, y = radius, d = 3 - 2 * radius;
    while (x < y) {
        out.push_back({x, y});
        if (d >= 0) {
            d += 4 * (x - y) + 10;
            --y;
        } else {
            d += 4 * x + 6;
        }
        ++x;
    }
    if (x == y)
        out.push_back({x, y});
    return static_cast<int32_t>(out.size());
}

plat::Point PointOnCircleAtAngle(std::span<const plat::Point> octant, int32_t count, int32_t angle, int32_t cx,
                                 int32_t cy)
{
    count = std::min(count, static_cast<int32_t>(octant.size()));
    if (count <= 0)
        return {cx, cy};
    angle = Modulo360(angle);
    // Each 45° sector is a reflection of the octant. i places the angle proportionally within its
    // sector, and odd sectors read the octant backwards because they run from the diagonal to an
    // axis.
    const int32_t sector = angle / 45;
    const int32_t i = ((count * angle) / 45) % count;
    const plat::Point e = octant[static_cast<size_t>(sector % 2 == 0 ? i : count - i - 1)];
    const int32_t a = e.x, b = e.y;
    switch (sector) {
    // Radius 2 at 30° is sector 0 with i = 1, giving (cx + 2, cy - 1). At 90° the sector is 2 and
    // entry 0 gives (cx, cy - 2), straight up.
    case 0: return {cx + b, cy - a};
    case 1: return {cx + a, cy - b};
    case 2: return {cx - a, cy - b};
    case 3: return {cx - b, cy - a};
    case 4: return {cx - b, cy + a};
    case 5: return {cx - a, cy + b};
    case 6: return {cx + a, cy + b};
    default: return {cx + b, cy + a};
    }
}

// ---- arc tool -----------------------------------------------------------------------------

CArcTool& ArcTool()
{
    static CArcTool tool;
    return tool;
}

namespace {

void InvalidateArc(CDrawArc& arc, CScreenViewBase* view)
{
    if (view != nullptr)
        view->InvalObj(&arc);
    else
        arc.Invalidate();
}

}  // namespace

void CArcTool::OnLButtonDown(CArcToolHost& host, plat::Point device)
{
    host.BaseButtonDown(device);
    CScreenViewBase* view = host.View();
    const plat::Point point = ArcMapping(view).ClientToDoc(device);
    // With no arc in progress, this click creates one, or does nothing when the host has none
    // prepared.
    if (m_pArc == nullptr) {
        std::unique_ptr<CDrawArc> arc = host.TakePreparedArc();
        if (arc == nullptr)
            return;
        host.CaptureMouse();
        // The position is an empty rectangle at the click until a successful fit replaces it with
        // the bounding square.
        arc->m_position = plat::Rect(point.x, point.y, point.x, point.y);
        if (view != nullptr)
            arc->m_nObjectId = view->TakeObjectId();
        m_pArc = host.AddToDocument(std::move(arc));
        host.SelectObj(m_pArc);
        // The creation enters undo at the first click, before the arc has a shape.
        host.PushUndoCreated(m_pArc);
        m_pArc->StartAt(point.x, point.y);
        m_pArc->m_nState = CDrawArc::STATE_FIRST_END;
        host.SetSelectToolResizeMode();
        return;
    }
    if (m_pArc->m_nState == CDrawArc::STATE_FIRST_END) {
        m_pArc->SetDragPoint(point.x, point.y);
        m_pArc->m_nState = CDrawArc::STATE_BENDING;
        return;
    }
    if (m_pArc->m_nState == CDrawArc::STATE_BENDING) {
        // On the third click the mouse is released and the arc is finished and forgotten.
        host.ReleaseMouse();
        m_pArc->m_nState = CDrawArc::STATE_FINISHED;
        InvalidateArc(*m_pArc, view);
        m_pArc = nullptr;
        host.ReturnToSelection();
    }
}

void CArcTool::OnMouseMove(CArcToolHost& host, plat::Point device)
{
    if (m_pArc == nullptr ||
        (m_pArc->m_nState != CDrawArc::STATE_FIRST_END && m_pArc->m_nState != CDrawArc::STATE_BENDING)) {
        host.BaseMouseMove(device);
        return;
    }
    CScreenViewBase* view = host.View();
    const plat::Point point = ArcMapping(view).ClientToDoc(device);
    if (m_pArc->m_nState == CDrawArc::STATE_FIRST_END) {
        // Only end 2 follows in state 1. The whole view is repainted because the chord preview has
        // no fitted square yet.
        m_pArc->SetDragPoint(point.x, point.y);
        host.InvalidateView();
    } else {
        m_pArc->SetBendPoint(view, point.x, point.y);
        InvalidateArc(*m_pArc, view);
    }
    host.SetSelectToolDrag(m_pArc->GetHandleCount(), point);
    host.SetCrossCursor();
    host.SelectToolMouseMove(device);
}

void CArcTool::OnCancel(CArcToolHost& host)
{
    // Only the pointer is dropped; the arc object is not touched here.
    host.BaseCancel();
    m_pArc = nullptr;
}
