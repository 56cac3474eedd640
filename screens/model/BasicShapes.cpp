/*
 * Implements the rectangle, circle, line and polyline screen objects: drawing on a Canvas, handle
 * geometry, hit testing, copying and, for the polyline, archive storage. Every constructor
 * registers all four runtime classes, either directly or through CDrawRect. A function-local
 * static makes this happen only once, and from then on archive loading can create shapes by class
 * name. Property editing goes to an installable sheet runner: OpenShapeProperties takes a scratch
 * copy, runs the sheet and, when it returns false, copies the scratch back and repaints. The line
 * snaps dragged ends to the grid about the document centre, and the polyline derives its bounds
 * from its own point array.
 */
#include "screens/model/BasicShapes.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "app/TarvoApp.h"
#include "platform/base/File.h"
#include "platform/base/StringTable.h"
#include "platform/base/UserDialogs.h"
#include "screens/model/ScreenSettings.h"
#include "screens/model/PatternedLineDrawer.h"
#include "screens/model/ShapeDrawing.h"

namespace {

// The same id registers the fallback text and selects the message to show.
constexpr uint32_t kShapesInvalidArgumentsId = 2366;

// Factory used by the runtime class entries below to create an empty shape of type T.
template <class T>
std::unique_ptr<CDrawObj> ShapesCreate()
{
    return std::make_unique<T>();
}

constexpr CDrawObjRuntimeClass kDrawRectClass{"CDrawRect", 0, &ShapesCreate<CDrawRect>};
constexpr CDrawObjRuntimeClass kDrawCircleClass{"CDrawCircle", 0, &ShapesCreate<CDrawCircle>};
constexpr CDrawObjRuntimeClass kDrawLineClass{"CDrawLine", 0, &ShapesCreate<CDrawLine>};
constexpr CDrawObjRuntimeClass kDrawPolyClass{"CDrawPoly", 0, &ShapesCreate<CDrawPoly>};

/// Archive loading finds the shapes by class name once any shape exists.
void ShapesRegisterClasses()
{
    // The lambda runs only on the first call, and the static's initialisation is thread-safe under
    // C++11.
    static const bool registered = [] {
        for (const CDrawObjRuntimeClass& c : {kDrawRectClass, kDrawCircleClass, kDrawLineClass, kDrawPolyClass})
            RegisterDrawObjClass(c);
        return true;
    }();
    (void)registered;
}

/// The grid snap of a line end coordinate on pixel p (x + W/2 or H/2 - y):
/// to the last pixel of its cell, or in the first cell to its nearer end.
int32_t ShapesSnapPixel(int32_t p, int32_t step)
{
    // Worked with step 10: p 37 gives q 3 and snaps to 39; p 4 is nearer 0 than 9 and gives 0; p 6
    // is nearer 9 and gives 9.
    const int32_t q = p / step;
    if (q >= 1)
        return (q + 1) * step - 1;
    return std::abs(p - (step - 1)) < std::abs(p) ? step - 1 : 0;
}

}  // namespace

void ReportInvalidShapeArguments()
{
    // Registered at each report: the string table may have been rebuilt since.
    static const std::array<plat::StringEntry, 1> kEntries{{{kShapesInvalidArgumentsId, "Invalid arguments!"}}};
    plat::StringTable::Instance().Register("screens_shapes", kEntries);
    theApp().AppMessageBoxById(kShapesInvalidArgumentsId, plat::MB_ICONSTOP);
}

ShapeSheetRunner& ShapesSheetRunner()
{
    // A function-local static, so it exists before any installer calls; it stays empty until
    // SetShapeSheetRunner sets it.
    static ShapeSheetRunner runner;
    return runner;
}

void SetShapeSheetRunner(ShapeSheetRunner runner) { ShapesSheetRunner() = std::move(runner); }

bool OpenShapeProperties(CDrawObj& object, CScreenViewBase* view, int32_t sheetKind, uint32_t captionId,
                         const char* caption)
{
    // Without a runner, nothing is copied or repainted.
    if (!ShapesSheetRunner())
        return false;
    // The copy is taken before the sheet runs because the pages change the object in place.
    const std::unique_ptr<CDrawObj> scratch = object.CopyTo(nullptr, false);
    if (ShapesSheetRunner()(CShapeSheetRequest{object, view, sheetKind, captionId, caption}))
        return true;
    // On Cancel, the scratch copy is written back in place over the edited object.
    if (scratch != nullptr)
        scratch->CopyTo(&object, true);
    // Repaints through the view when there is one; otherwise the object invalidates itself.
    if (view != nullptr)
        view->InvalObj(&object);
    else
        object.Invalidate();
    return false;
}

// ---- rectangle -----------------------------------------------------------------------

CDrawRect::CDrawRect()
{
    ShapesRegisterClasses();
    // Set after the base constructor has run, so the base's kind does not survive.
    m_nKind = SCREEN_KIND_RECTANGLE;
}

CDrawRect::CDrawRect(const plat::Rect& position) : CDrawObj(position)
{
    ShapesRegisterClasses();
    m_nKind = SCREEN_KIND_RECTANGLE;
}

const CDrawObjRuntimeClass& CDrawRect::GetRuntimeClass() const { return kDrawRectClass; }

void CDrawRect::Draw(plat::Canvas& dc)
{
    // The border is always drawn in the line colour; the filled flag chooses whether the interior
    // is painted.
    FillRectWithBorder(m_position.left, m_position.top, m_position.right, m_position.bottom, m_crFill, m_crLine, dc,
                       m_bFilled != 0);
}

void CDrawRect::SetLineColor(plat::Color color)
{
    m_crLine = color;
    CDrawObj::SetLineColor(color);
}

void CDrawRect::SetFillColor(plat::Color color)
{
    m_crFill = color;
    CDrawObj::SetFillColor(color);
}

bool CDrawRect::OnOpen(CScreenViewBase* view) { return OpenShapeProperties(*this, view, 2, 2837, "Rectangle"); }

void CDrawRect::CopyShapeFieldsTo(CDrawRect& destination) const
{
    destination.m_bFilled = m_bFilled;
    destination.m_crFill = m_crFill;
    destination.m_crLine = m_crLine;
    destination.m_position = m_position;
    destination.m_nKind = m_nKind;
    destination.m_nObjectId = m_nObjectId;
}

std::unique_ptr<CDrawObj> CDrawRect::CopyTo(CDrawObj* destination, bool)
{
    // A circle destination also matches here because it derives from CDrawRect; a non-null
    // destination of any other type is left untouched.
    if (auto* target = dynamic_cast<CDrawRect*>(destination)) {
        CopyShapeFieldsTo(*target);
        return nullptr;
    }
    if (destination != nullptr)
        return nullptr;
    auto copy = std::make_unique<CDrawRect>(m_position);
    CopyShapeFieldsTo(*copy);
    return copy;
}

std::unique_ptr<CDrawObj> CDrawRect::Clone(CScreenDocBase* document) const
{
    // Only the position and the document carry over; the colours, fill flag and kind come from the
    // constructor.
    auto copy = std::make_unique<CDrawRect>(m_position);
    copy->m_pDocument = document;
    return copy;
}

// ---- circle --------------------------------------------------------------------------

// The archive creates circles through the default constructor; without its
// kind a loaded circle would be left out of the screen file when saved.
CDrawCircle::CDrawCircle() { m_nKind = SCREEN_KIND_CIRCLE; }

// CDrawRect(position) registers the classes and sets the rectangle kind, which is then overwritten
// here.
CDrawCircle::CDrawCircle(const plat::Rect& position) : CDrawRect(position) { m_nKind = SCREEN_KIND_CIRCLE; }

const CDrawObjRuntimeClass& CDrawCircle::GetRuntimeClass() const { return kDrawCircleClass; }

void CDrawCircle::Draw(plat::Canvas& dc)
{
    // Centred and round at every zoom: the radius is taken in device pixels.
    const plat::Rect device = dc.LPtoDP(m_position);
    // Example: device rect (10,20)-(110,60) gives w 100, h 40, centre (60,40), r 20 and the square
    // (40,20)-(80,60).
    const int32_t w = device.right - device.left, h = device.bottom - device.top;
    const int32_t cx = device.left + w / 2, cy = device.top + h / 2;
    const int32_t r = std::min(w, h) / 2;
    const plat::Rect square = dc.DPtoLP(plat::Rect(cx - r, cy - r, cx + r, cy + r));
    // Pen width 1 in the line colour; the previous pen and brush are put back after drawing.
    const plat::Pen oldPen = dc.SelectPen(plat::Pen{plat::PenStyle::Solid, 1, m_crLine});
    const plat::Brush oldBrush =
        dc.SelectBrush(m_bFilled != 0 ? plat::Brush::SolidColor(m_crFill) : plat::Brush::Hollow());
    dc.Ellipse(square);
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
}

bool CDrawCircle::OnOpen(CScreenViewBase* view) { return OpenShapeProperties(*this, view, 1, 2836, "Circle"); }

// Maps 1, 2, 3, 4 to 1, 3, 5, 7; any other number falls back to 1.
int CDrawCircle::BaseHandle(int handle) { return handle >= 1 && handle <= 4 ? 2 * handle - 1 : 1; }

plat::Point CDrawCircle::GetHandle(int handle) const { return CDrawObj::GetHandle(BaseHandle(handle)); }

ScreenCursor CDrawCircle::GetHandleCursor(int handle) const { return CDrawObj::GetHandleCursor(BaseHandle(handle)); }

void CDrawCircle::MoveHandleTo(int handle, plat::Point point, CScreenViewBase* view)
{
    CDrawObj::MoveHandleTo(BaseHandle(handle), point, view);
}

std::unique_ptr<CDrawObj> CDrawCircle::CopyTo(CDrawObj* destination, bool inPlace)
{
    // Only a null destination is handled here, so the scratch copy taken for the sheet is a circle
    // and not a rectangle.
    if (destination != nullptr)
        return CDrawRect::CopyTo(destination, inPlace);
    auto copy = std::make_unique<CDrawCircle>(m_position);
    CopyShapeFieldsTo(*copy);
    return copy;
}

std::unique_ptr<CDrawObj> CDrawCircle::Clone(CScreenDocBase* document) const
{
    auto copy = std::make_unique<CDrawCircle>(m_position);
    copy->m_pDocument = document;
    return copy;
}

// ---- line ----------------------------------------------------------------------------

CDrawLine::CDrawLine()
{
    ShapesRegisterClasses();
    m_nKind = SCREEN_KIND_LINE;
}

CDrawLine::CDrawLine(const plat::Rect& position) : CDrawObj(position)
{
    ShapesRegisterClasses();
    m_nKind = SCREEN_KIND_LINE;
}

const CDrawObjRuntimeClass& CDrawLine::GetRuntimeClass() const { return kDrawLineClass; }

bool CDrawLine::PenForStyle(int32_t style, plat::Color color, plat::Pen& pen)
{
    if (style < 1 || style > 6)
        return false;
    // Style 2 is the dashed pen and 3 the dotted one, whatever their report names say.
    static constexpr std::array<plat::PenStyle, 3> kStyles{plat::PenStyle::Solid, plat::PenStyle::Dash,
                                                           plat::PenStyle::Dot};
    // (style - 1) % 3 picks solid, dashed or dotted, and styles 4 to 6 use width 2: style 5 is a
    // dashed pen 2 wide.
    pen = plat::Pen{kStyles[static_cast<size_t>((style - 1) % 3)], style <= 3 ? 1 : 2, color};
    return true;
}

void CDrawLine::Draw(plat::Canvas& dc)
{
    plat::Pen pen;
    // A bad style shows the message and draws nothing, and it does so at each paint.
    if (!PenForStyle(m_nLineStyle, m_crLine, pen)) {
        ReportInvalidShapeArguments();
        return;
    }
    const plat::Rect& p = m_position;
    // Styles 5 and 6 draw with a solid pen of width 2, and CPatternedLineDrawer lays the pattern
    // for that style number.
    if (m_nLineStyle == 5 || m_nLineStyle == 6) {
        pen.style = plat::PenStyle::Solid;
        const plat::Pen old = dc.SelectPen(pen);
        CPatternedLineDrawer patterned(dc, m_nLineStyle);
        patterned.MoveTo(p.left, p.top);
        patterned.LineTo(p.right, p.bottom);
        dc.SelectPen(old);
        return;
    }
    const plat::Pen old = dc.SelectPen(pen);
    dc.MoveTo(p.left, p.top);
    dc.LineTo(p.right, p.bottom);
    dc.SelectPen(old);
}

// Handle 2 reads base handle 5 and every other number reads base handle 1.
plat::Point CDrawLine::GetHandle(int handle) const { return CDrawObj::GetHandle(handle == 2 ? 5 : 1); }

ScreenCursor CDrawLine::GetHandleCursor(int handle) const
{
    return CDrawObj::GetHandleCursor(handle == 2 ? 5 : 1);
}

std::vector<plat::Point> CDrawLine::HitBand() const
{
    const int32_t x0 = m_position.left, y0 = m_position.top, x1 = m_position.right, y1 = m_position.bottom;
    // A line more than 3 units tall gets a band 5 units to each side in x; a flatter one gets it
    // in y. For example, (0,0)-(100,2) gives (0,5), (0,-5), (100,-3), (100,7).
    if (std::abs(y0 - y1) > 3)
        return {{x0 - 5, y0}, {x0 + 5, y0}, {x1 + 5, y1}, {x1 - 5, y1}};
    return {{x0, y0 + 5}, {x0, y0 - 5}, {x1, y1 - 5}, {x1, y1 + 5}};
}

bool CDrawLine::Intersects(const plat::Rect& rect) const
{
    const std::vector<plat::Point> band = HitBand();
    return PolygonTouchesRect(band, rect);
}

void CDrawLine::MoveHandleTo(int handle, plat::Point point, CScreenViewBase* view)
{
    CGridSettings& grid = GridSettings();
    // With snapping off the step is 1, so every pixel counts as a cell; the steps used are written
    // back into the shared grid settings.
    const int32_t gx = grid.snap ? grid.spacingX : 1;
    const int32_t gy = grid.snap ? grid.spacingY : 1;
    grid.stepX = gx;
    grid.stepY = gy;
    // x is measured from the left edge (x + halfW) and y downward from the top (halfH - y) before
    // it is snapped.
    const int32_t halfW = DocumentSize().width / 2, halfH = DocumentSize().height / 2;

    plat::Rect r = m_position;
    const bool end = handle == 2;
    int32_t& x = end ? r.right : r.left;
    int32_t& y = end ? r.bottom : r.top;
    const int32_t otherX = end ? r.left : r.right;
    const int32_t otherY = end ? r.top : r.bottom;
    // The end moves in x when the pointer is at least half a step away. For example, with width
    // 640, step 10 and point.x -3, 317 snaps to 319 and x becomes -1.
    if (std::abs(point.x - x) >= gx / 2)
        x = ShapesSnapPixel(point.x + halfW, gx) - halfW;
    // The y test uses a strict "more than half a step". For example, with height 480, step 10 and
    // point.y 12, 228 snaps to 229 and y becomes 11.
    if (std::abs(point.y - y) > gy / 2)
        y = halfH - ShapesSnapPixel(halfH - point.y, gy);
    if (m_bHorzVert != 0) {
        // The smaller offset from the other end is dropped, and a tie gives a vertical line.
        if (std::abs(x - otherX) <= std::abs(y - otherY))
            x = otherX;
        else
            y = otherY;
    }
    MoveTo(r, view);
}

bool CDrawLine::OnOpen(CScreenViewBase* view) { return OpenShapeProperties(*this, view, 9, 2835, "Line"); }

void CDrawLine::SetLineColor(plat::Color color)
{
    m_crLine = color;
    CDrawObj::SetLineColor(color);
}

std::unique_ptr<CDrawObj> CDrawLine::CopyTo(CDrawObj* destination, bool)
{
    std::unique_ptr<CDrawLine> made;
    auto* target = dynamic_cast<CDrawLine*>(destination);
    // A null destination gets a new line, and any other non-line destination gets nothing.
    if (destination == nullptr) {
        made = std::make_unique<CDrawLine>(m_position);
        target = made.get();
    }
    if (target == nullptr)
        return nullptr;
    target->m_crLine = m_crLine;
    target->m_nLineStyle = m_nLineStyle;
    target->m_position = m_position;
    target->m_nKind = m_nKind;
    target->m_nObjectId = m_nObjectId;
    return made;
}

std::unique_ptr<CDrawObj> CDrawLine::Clone(CScreenDocBase* document) const
{
    auto copy = std::make_unique<CDrawLine>(m_position);
    copy->m_pDocument = document;
    return copy;
}

// ---- polyline ------------------------------------------------------------------------

CDrawPoly::CDrawPoly()
{
    ShapesRegisterClasses();
    m_nKind = SCREEN_KIND_POLYLINE;
}

CDrawPoly::CDrawPoly(const plat::Rect& position) : CDrawObj(position)
{
    ShapesRegisterClasses();
    m_nKind = SCREEN_KIND_POLYLINE;
}

const CDrawObjRuntimeClass& CDrawPoly::GetRuntimeClass() const { return kDrawPolyClass; }

bool CDrawPoly::Serialize(CScreenArchive& archive)
{
    // The base object's data comes first in both directions, so the point data always follows it.
    if (!CDrawObj::Serialize(archive))
        return false;
    CLsbMsb count(CLsbMsb::LowByteFirst), capacity(CLsbMsb::LowByteFirst);
    if (archive.storing) {
        count.SetValue(m_nPoints);
        capacity.SetValue(m_nAllocated);
        if (!count.Write(archive.file) || !capacity.Write(archive.file))
            return false;
        for (int32_t i = 0; i < m_nPoints; ++i) {
            // Coordinates are stored as unsigned bit patterns and read back with GetSignedValue,
            // so negative values survive.
            const CLsbMsbFourBytes x(static_cast<uint32_t>(m_points[size_t(i)].x));
            const CLsbMsbFourBytes y(static_cast<uint32_t>(m_points[size_t(i)].y));
            if (!x.Write(archive.file) || !y.Write(archive.file))
                return false;
        }
        return true;
    }
    // A count larger than the capacity is refused before any point is read.
    if (!count.Read(archive.file) || !capacity.Read(archive.file) || count.GetValue() > capacity.GetValue())
        return false;
    // The array is sized to the stored capacity, so AddPoint can fill the spare slots before it
    // grows.
    std::vector<plat::Point> points(capacity.GetValue());
    for (size_t i = 0; i < count.GetValue(); ++i) {
        CLsbMsbFourBytes x, y;
        if (!x.Read(archive.file) || !y.Read(archive.file))
            return false;
        points[i] = {x.GetSignedValue(), y.GetSignedValue()};
    }
    // Members are replaced only after every point has been read, so a short read leaves the
    // polyline as it was.
    m_points = std::move(points);
    m_nPoints = count.GetValue();
    m_nAllocated = capacity.GetValue();
    return true;
}

void CDrawPoly::RecalcBounds()
{
    // Without points the position stays as it is.
    if (m_nPoints == 0)
        return;
    plat::Rect b(m_points[0].x, m_points[0].y, m_points[0].x, m_points[0].y);
    for (int32_t i = 1; i < m_nPoints; ++i) {
        const plat::Point& p = m_points[size_t(i)];
        b.left = std::min(b.left, p.x);
        b.top = std::min(b.top, p.y);
        b.right = std::max(b.right, p.x);
        b.bottom = std::max(b.bottom, p.y);
    }
    m_position = b;
}

void CDrawPoly::AddPoint(plat::Point point, CScreenViewBase* view)
{
    // A repeated point, as from a double click, adds nothing and leaves the document unmodified.
    if (m_nPoints > 0 && m_points[size_t(m_nPoints - 1)] == point)
        return;
    if (m_nPoints == m_nAllocated) {
        // Capacity grows by 10 points at a time: 0, 10, 20.
        m_nAllocated += 10;
        m_points.resize(size_t(m_nAllocated));
    }
    m_points[size_t(m_nPoints++)] = point;
    // Invalidated both before and after the bounds change, so both the old area and the new one
    // repaint.
    InvalidateArea(view);
    RecalcBounds();
    InvalidateArea(view);
    if (m_pDocument != nullptr)
        m_pDocument->SetModified();
}

void CDrawPoly::RemoveLastPoint()
{
    if (m_nPoints == 0)
        return;
    // Only the count shrinks: the capacity is kept, and nothing is invalidated or marked modified.
    --m_nPoints;
    RecalcBounds();
}

bool CDrawPoly::SetLineStyle(int32_t style)
{
    // Styles 1 to 6 map in order to Solid, Dash, Dot, DashDot, DashDotDot and InsideFrame.
    static constexpr std::array<plat::PenStyle, 6> kStyles{plat::PenStyle::Solid,   plat::PenStyle::Dash,
                                                           plat::PenStyle::Dot,     plat::PenStyle::DashDot,
                                                           plat::PenStyle::DashDotDot, plat::PenStyle::InsideFrame};
    if (style < 1 || style > 6) {
        ReportInvalidShapeArguments();
        return false;
    }
    m_nLineStyle = style;
    m_pen.style = kStyles[size_t(style - 1)];
    return true;
}

void CDrawPoly::Draw(plat::Canvas& dc)
{
    // The pen takes the line colour at each paint, so a colour set only in m_crLine still shows.
    m_pen.color = m_crLine;
    const std::span<const plat::Point> points(m_points.data(), size_t(m_nPoints));
    if (points.empty())
        return;
    const plat::Pen oldPen = dc.GetPen();
    const plat::Brush oldBrush = dc.GetBrush();
    // The fill is drawn first with a null pen, and the outline is drawn over it, so the fill never
    // covers the outline.
    if (m_bBrush != 0) {
        dc.SelectPen(plat::Pen{plat::PenStyle::Null, 0, 0});
        dc.SelectBrush(m_brush);
        dc.Polygon(points);
    }
    if (m_bPen != 0) {
        dc.SelectPen(m_pen);
        dc.Polyline(points);
    }
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
}

plat::Point CDrawPoly::GetHandle(int handle) const
{
    // An out-of-range handle returns the first point, or the position's top-left corner when there
    // are no points.
    if (handle < 1 || handle > m_nPoints)
        return m_nPoints > 0 ? m_points[0] : plat::Point{m_position.left, m_position.top};
    return m_points[size_t(handle - 1)];
}

bool CDrawPoly::Intersects(const plat::Rect& rect) const
{
    return PolygonTouchesRect(std::span<const plat::Point>(m_points.data(), size_t(m_nPoints)), rect);
}

void CDrawPoly::MoveHandleTo(int handle, plat::Point point, CScreenViewBase* view)
{
    // An out-of-range handle or an unchanged point returns early, so the document is not marked
    // modified.
    if (handle < 1 || handle > m_nPoints || m_points[size_t(handle - 1)] == point)
        return;
    InvalidateArea(view);
    m_points[size_t(handle - 1)] = point;
    RecalcBounds();
    InvalidateArea(view);
    if (m_pDocument != nullptr)
        m_pDocument->SetModified();
}

void CDrawPoly::MoveTo(const plat::Rect& position, CScreenViewBase* view)
{
    if (position == m_position)
        return;
    InvalidateArea(view);
    // Every point shifts by the change in the top-left corner; for example, left 10 to 25 moves
    // each x by 15. The new rectangle's size does not scale the points.
    const int32_t dx = position.left - m_position.left, dy = position.top - m_position.top;
    for (int32_t i = 0; i < m_nPoints; ++i)
        {
        m_points[size_t(i)].x += dx;
        m_points[size_t(i)].y += dy;
    }
    m_position = position;
    InvalidateArea(view);
    if (m_pDocument != nullptr)
        m_pDocument->SetModified();
}

bool CDrawPoly::OnOpen(CScreenViewBase* view) { return OpenShapeProperties(*this, view, 9, 2835, "Line"); }

std::unique_ptr<CDrawObj> CDrawPoly::CopyTo(CDrawObj* destination, bool)
{
    std::unique_ptr<CDrawPoly> made;
    auto* target = dynamic_cast<CDrawPoly*>(destination);
    if (destination == nullptr) {
        // The new copy has the position but no points, so the scratch copy restores only the
        // fields copied below.
        made = std::make_unique<CDrawPoly>(m_position);
        target = made.get();
    }
    if (target == nullptr)
        return nullptr;
    target->m_crLine = m_crLine;
    target->m_nLineStyle = m_nLineStyle;
    target->m_pen = m_pen;
    return made;
}

std::unique_ptr<CDrawObj> CDrawPoly::Clone(CScreenDocBase* document) const
{
    auto copy = std::make_unique<CDrawPoly>(m_position);
    // Unlike CopyTo, the clone takes the base fields, the fill settings and the whole point array
    // with its capacity.
    CopyBaseFieldsTo(*copy);
    copy->m_pDocument = document;
    copy->m_pen = m_pen;
    copy->m_bPen = m_bPen;
    copy->m_bBrush = m_bBrush;
    copy->m_brush = m_brush;
    copy->m_crLine = m_crLine;
    copy->m_nLineStyle = m_nLineStyle;
    copy->m_nPoints = m_nPoints;
    copy->m_nAllocated = m_nAllocated;
    copy->m_points = m_points;
    return copy;
}
