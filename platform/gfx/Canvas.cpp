/*
 * Implements a drawing canvas on cairo with pango for text: callers select pen, brush, font,
 * colours and modes into a state object, set a logical-to-device mapping, then issue line, shape,
 * text and image calls in integer logical coordinates. Each call converts coordinates through the
 * state's scale and offset, opens a DrawScope that saves the cairo state and applies clip,
 * antialiasing and fill rule, builds a path, and fills or strokes it from the selected objects.
 * SaveState and RestoreState keep a stack of whole states. ImageCanvas renders into an in-memory
 * surface that can be read back per pixel or as an Image, and PdfCanvas streams pages through a
 * file writer that commits only in Finish.
 */
#include "platform/gfx/Canvas.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "platform/base/File.h"
#include "platform/gfx/CairoImage.h"

namespace plat {

using gfx_detail::PatternPtr;
using gfx_detail::SurfacePtr;

namespace {

constexpr double kPi = std::numbers::pi;
// Appended after any requested face so pango has a family to fall back to; used alone when the
// font names no face.
constexpr const char* kFallbackFace = "DejaVu Sans";
// Em size in device pixels used when the selected font's height is 0.
constexpr double kDefaultFontPixels = 12.0;

// Deleters that let unique_ptr release GLib and pango objects through their own unref or free
// calls.
struct GObjectDeleter {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct FontDescriptionDeleter {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
struct AttrListDeleter {
    void operator()(PangoAttrList* a) const { pango_attr_list_unref(a); }
};
struct FontMetricsDeleter {
    void operator()(PangoFontMetrics* m) const { pango_font_metrics_unref(m); }
};
using FontDescriptionPtr = std::unique_ptr<PangoFontDescription, FontDescriptionDeleter>;
using AttrListPtr = std::unique_ptr<PangoAttrList, AttrListDeleter>;
using FontMetricsPtr = std::unique_ptr<PangoFontMetrics, FontMetricsDeleter>;

// Rounds halves upward: 2.5 becomes 3 and -2.5 becomes -2, where std::round would give -3.
double Snap(double v) { return std::floor(v + 0.5); }
// A device or logical value as an int; values outside the int range (a
// metafile's mapping can scale far past it) stop at its ends, NaN gives 0.
int CanvasToInt(double v)
{
    if (std::isnan(v))
        return 0;
    // Clamping in double before the cast keeps the conversion defined: 3e9 becomes 2147483647.
    return int(std::clamp(v, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

// Dash patterns of one-pixel styled lines, in pixels (on, off, ...).
std::span<const double> DashPattern(PenStyle style)
{
    // Lengths alternate on, off; their sum is the pattern's period, 24 for dash and 6 for dot.
    static constexpr double dash[] = {18, 6};
    static constexpr double dot[] = {3, 3};
    static constexpr double dashDot[] = {9, 6, 3, 6};
    static constexpr double dashDotDot[] = {9, 3, 3, 3, 3, 3};
    switch (style) {
    case PenStyle::Dash: return dash;
    case PenStyle::Dot: return dot;
    case PenStyle::DashDot: return dashDot;
    case PenStyle::DashDotDot: return dashDotDot;
    case PenStyle::Solid:
    case PenStyle::Null:
    case PenStyle::InsideFrame: return {};
    }
    // Reached only for a value outside the enumeration.
    return {};
}

// One 8x8 tile of a hatch pattern: which pixels carry the brush colour.
bool HatchPixel(HatchStyle hatch, int x, int y)
{
    switch (hatch) {
    // Each style marks the tile's last row, last column or a diagonal, so repeated tiles join into
    // continuous lines.
    case HatchStyle::Horizontal: return y == 7;
    case HatchStyle::Vertical: return x == 7;
    case HatchStyle::FDiagonal: return x == y;
    case HatchStyle::BDiagonal: return x + y == 7;
    case HatchStyle::Cross: return x == 7 || y == 7;
    case HatchStyle::DiagCross: return x == y || x + y == 7;
    }
    return false;
}

// "&x" marks x as the mnemonic (underlined), "&&" stands for "&".
std::string StripPrefixes(std::string_view text, std::vector<std::pair<unsigned, unsigned>>& underlined)
{
    // underlined receives byte ranges [start, end) into the returned string, the form pango
    // attribute indices need.
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        // A '&' at the very end has nothing to mark and is dropped.
        if (++i >= text.size()) break;
        if (text[i] == '&') {
            out += '&';
            continue;
        }
        // Underline the whole UTF-8 sequence of the marked character.
        const size_t start = out.size();
        out += text[i];
        while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) out += text[++i];
        // For '&é' the range spans both bytes of é, e.g. (n, n+2) where n is its position in the
        // output.
        underlined.emplace_back(unsigned(start), unsigned(out.size()));
    }
    return out;
}

}  // namespace

// ---- internal pieces ---------------------------------------------------------

struct Canvas::Pango {
    // Created lazily by TextLayout on the canvas's cairo context and shared by every text call,
    // which is why SetLayoutText resets all its properties each time.
    std::unique_ptr<PangoLayout, GObjectDeleter> layout;
    // Em size per cell height of the last face asked for with a positive height.
    std::string cellRatioKey;
    // Stays 1.0 until measured; it is measured again whenever the face, weight and italic key
    // differs from cellRatioKey.
    double cellRatio = 1.0;
};

/// Every drawing call runs on a saved cairo state with the canvas clip and
/// modes applied, so nothing leaks into the borrowed context or the next call.
class Canvas::DrawScope {
public:
    // Saving first means every change below, the clip included, is undone by the destructor's
    // restore.
    explicit DrawScope(Canvas& canvas) : m_cr(canvas.m_cr.get())
    {
        cairo_save(m_cr);
        // Drops any path left on a borrowed context so the call's path starts empty.
        cairo_new_path(m_cr);
        if (canvas.m_state.clip) {
            const DeviceBox& c = *canvas.m_state.clip;
            // A clip inverted by the mapping clamps to zero size and clips everything away.
            cairo_rectangle(m_cr, c.left, c.top, std::max(0.0, c.Width()), std::max(0.0, c.Height()));
            cairo_clip(m_cr);
        }
        // Antialiasing and fill rule are applied per call from the canvas state, never left on the
        // context.
        cairo_set_antialias(m_cr, canvas.m_state.antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
        cairo_set_fill_rule(m_cr, canvas.m_state.fillMode == FillMode::Winding ? CAIRO_FILL_RULE_WINDING
                                                                                 : CAIRO_FILL_RULE_EVEN_ODD);
    }
    ~DrawScope()
    {
        // Needed because cairo_restore does not touch the current path; a leftover path would join
        // the next call's.
        cairo_new_path(m_cr);
        cairo_restore(m_cr);
    }
    DrawScope(const DrawScope&) = delete;
    DrawScope& operator=(const DrawScope&) = delete;

private:
    cairo_t* m_cr;
};

// Two overloads let one deleter type serve both the context and the surface handle.
void Canvas::CairoDeleter::operator()(cairo_t* cr) const { cairo_destroy(cr); }
void Canvas::CairoDeleter::operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }

// ---- construction --------------------------------------------------------------

Canvas::Canvas(cairo_t* borrowed, int width, int height)
    : m_borrowed(true), m_width(width), m_height(height)
{
    // A null context still gets a working cairo_t on a 1x1 surface, so drawing calls need no null
    // checks; m_failed makes IsOk report false.
    if (!borrowed) {
        m_failed = true;
        // An error context keeps every call harmless.
        m_surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
        m_cr.reset(cairo_create(m_surface.get()));
        // The fallback context is owned, so ReleaseTarget must not restore on it.
        m_borrowed = false;
        return;
    }
    // Takes its own reference and saves once; ReleaseTarget restores that save so the caller's
    // context gets back the state it had.
    m_cr.reset(cairo_reference(borrowed));
    cairo_save(m_cr.get());
}

// Leaves the target unset; derived canvases call AttachSurface once they have made their surface.
Canvas::Canvas(int width, int height) : m_width(width), m_height(height) {}

// Takes ownership of the surface; cairo_create on an error surface returns an error context, which
// marks the canvas failed yet still accepts calls.
void Canvas::AttachSurface(cairo_surface_t* ownedSurface)
{
    m_surface.reset(ownedSurface);
    m_cr.reset(cairo_create(ownedSurface));
    if (cairo_status(m_cr.get()) != CAIRO_STATUS_SUCCESS) m_failed = true;
}

// The layout goes first, then a borrowed context gets back the state saved by the constructor
// before its reference is dropped, and the surface is destroyed last.
void Canvas::ReleaseTarget()
{
    m_pango.reset();
    if (m_borrowed && m_cr) cairo_restore(m_cr.get());
    m_cr.reset();
    m_surface.reset();
}

// Derived destructors may already have called ReleaseTarget; a second call finds everything reset
// and does nothing.
Canvas::~Canvas() { ReleaseTarget(); }

// A flag set by a constructor, a missing context or any cairo error status all count as failure.
bool Canvas::IsOk() const { return !m_failed && m_cr && cairo_status(m_cr.get()) == CAIRO_STATUS_SUCCESS; }

// ---- selected objects -----------------------------------------------------------

Pen Canvas::SelectPen(const Pen& pen) { return std::exchange(m_state.pen, pen); }
// Each selector stores the new value and returns the previous one, so a caller can put it back
// afterwards.
Brush Canvas::SelectBrush(const Brush& brush) { return std::exchange(m_state.brush, brush); }
Font Canvas::SelectFont(const Font& font) { return std::exchange(m_state.font, font); }
Color Canvas::SetTextColor(Color color) { return std::exchange(m_state.textColor, color); }
Color Canvas::SetBkColor(Color color) { return std::exchange(m_state.bkColor, color); }
BkMode Canvas::SetBkMode(BkMode mode) { return std::exchange(m_state.bkMode, mode); }
FillMode Canvas::SetPolyFillMode(FillMode mode) { return std::exchange(m_state.fillMode, mode); }
unsigned Canvas::SetTextAlign(unsigned flags) { return std::exchange(m_state.textAlign, flags); }
void Canvas::SetAntialias(bool on) { m_state.antialias = on; }

// Returns the new depth, 1 for the first save; that number can later be passed to RestoreState.
int Canvas::SaveState()
{
    m_saved.push_back(m_state);
    return int(m_saved.size());
}

bool Canvas::RestoreState(int level)
{
    // A negative level counts from the top: with 3 saved states, -1 becomes 3 and -3 becomes 1.
    if (level < 0) level = int(m_saved.size()) + 1 + level;
    // Out-of-range levels, such as 0, or -4 with 3 saved, leave state and stack untouched.
    if (level < 1 || level > int(m_saved.size())) return false;
    m_state = m_saved[size_t(level - 1)];
    // The restored entry and every one above it are discarded: restoring level 2 of 3 leaves one
    // saved state.
    m_saved.resize(size_t(level - 1));
    return true;
}

// ---- mapping ---------------------------------------------------------------------

void Canvas::UpdateScale()
{
    // Device = offset + logical * scale; a zero window extent falls back to scale 1. Example:
    // windowOrg x 10, windowExt 100, viewportOrg x 50, viewportExt 200 give scaleX 2 and offsetX
    // 50 - 10 * 2 = 30, so logical 10 lands on device 50.
    const Mapping& m = m_state.mapping;
    m_state.scaleX = m.windowExt.cx ? double(m.viewportExt.cx) / m.windowExt.cx : 1.0;
    m_state.scaleY = m.windowExt.cy ? double(m.viewportExt.cy) / m.windowExt.cy : 1.0;
    m_state.offsetX = m.viewportOrg.x - m.windowOrg.x * m_state.scaleX;
    m_state.offsetY = m.viewportOrg.y - m.windowOrg.y * m_state.scaleY;
}

void Canvas::SetMapping(const Mapping& mapping)
{
    m_state.mapping = mapping;
    UpdateScale();
}

void Canvas::ResetMapping() { SetMapping(Mapping{}); }

Point Canvas::SetWindowOrg(int x, int y)
{
    const Point old = std::exchange(m_state.mapping.windowOrg, Point{x, y});
    UpdateScale();
    return old;
}

Size Canvas::SetWindowExt(int cx, int cy)
{
    const Size old = m_state.mapping.windowExt;
    if (cx == 0 || cy == 0) return old;  // a zero extent has no meaning; refused
    m_state.mapping.windowExt = {cx, cy};
    UpdateScale();
    return old;
}

Point Canvas::SetViewportOrg(int x, int y)
{
    const Point old = std::exchange(m_state.mapping.viewportOrg, Point{x, y});
    UpdateScale();
    return old;
}

Size Canvas::SetViewportExt(int cx, int cy)
{
    const Size old = m_state.mapping.viewportExt;
    // As with the window extent, a zero extent is refused and the old one returned.
    if (cx == 0 || cy == 0) return old;
    m_state.mapping.viewportExt = {cx, cy};
    UpdateScale();
    return old;
}

void Canvas::SetScaleMapping(double originX, double originY, double scaleX, double scaleY)
{
    // A zero scale would make DPtoLP and GetClipBox divide by zero, so the call is ignored.
    if (scaleX == 0 || scaleY == 0) return;
    // The integer form is what GetMapping reports; the doubles are what draws.
    constexpr int kUnit = 10000;
    // Example: scaleX 0.25 is stored as viewport extent 2500 over window extent 10000; the origin
    // is rounded to whole pixels here.
    m_state.mapping = Mapping{{0, 0},
                              {kUnit, kUnit},
                              {CanvasToInt(std::round(originX)), CanvasToInt(std::round(originY))},
                              {CanvasToInt(std::round(scaleX * kUnit)), CanvasToInt(std::round(scaleY * kUnit))}};
    // Set directly rather than through UpdateScale, which would recompute them from the rounded
    // integers and lose a fractional origin or scale.
    m_state.offsetX = originX;
    m_state.offsetY = originY;
    m_state.scaleX = scaleX;
    m_state.scaleY = scaleY;
}

// Always rounds to a whole device pixel, whether or not pixel snap is on.
Point Canvas::LPtoDP(Point p) const { return {CanvasToInt(Snap(ToDeviceX(p.x))), CanvasToInt(Snap(ToDeviceY(p.y)))}; }

Point Canvas::DPtoLP(Point p) const
{
    // Inverse of the mapping: with scale 2 and offset 30, device 50 gives (50 - 30) / 2 = 10.
    return {CanvasToInt(Snap((p.x - m_state.offsetX) / m_state.scaleX)),
            CanvasToInt(Snap((p.y - m_state.offsetY) / m_state.scaleY))};
}

Rect Canvas::LPtoDP(const Rect& r) const
{
    // Mapping both corners and normalising keeps the result ordered when a negative scale flips an
    // axis.
    Rect d(LPtoDP(r.TopLeft()), Size{});
    const Point br = LPtoDP(r.BottomRight());
    d.right = br.x;
    d.bottom = br.y;
    d.Normalize();
    return d;
}

Rect Canvas::DPtoLP(const Rect& r) const
{
    const Point tl = DPtoLP(r.TopLeft());
    const Point br = DPtoLP(r.BottomRight());
    Rect l(tl.x, tl.y, br.x, br.y);
    l.Normalize();
    return l;
}

// Converts lengths, not positions: no offset and the sign dropped, so a flipped axis still gives a
// positive size.
double Canvas::DeviceToLogicalX(double dx) const { return std::abs(dx / m_state.scaleX); }
double Canvas::DeviceToLogicalY(double dy) const { return std::abs(dy / m_state.scaleY); }

// With pixel snap on, positions round to whole device pixels; PdfCanvas turns snap off to keep
// fractions.
double Canvas::DevX(int x) const { return m_snap ? Snap(ToDeviceX(x)) : ToDeviceX(x); }
double Canvas::DevY(int y) const { return m_snap ? Snap(ToDeviceY(y)) : ToDeviceY(y); }

Canvas::DeviceBox Canvas::DeviceRect(int l, int t, int r, int b) const
{
    // Sorting the corners keeps left <= right and top <= bottom under a negative scale.
    const double x0 = DevX(l), x1 = DevX(r), y0 = DevY(t), y1 = DevY(b);
    return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

// ---- clipping ----------------------------------------------------------------------

void Canvas::IntersectClipRect(const Rect& rect)
{
    // The rectangle is converted with the mapping current now; the clip is kept in device units,
    // so later mapping changes do not move it.
    DeviceBox d = DeviceRect(rect.left, rect.top, rect.right, rect.bottom);
    if (m_state.clip) {
        const DeviceBox& c = *m_state.clip;
        d = {std::max(c.left, d.left), std::max(c.top, d.top), std::min(c.right, d.right), std::min(c.bottom, d.bottom)};
        // An empty intersection becomes a zero box, which still clips everything away.
        if (d.IsEmpty()) d = {};
    }
    m_state.clip = d;
}

// Replaces any existing clip instead of intersecting with it.
void Canvas::SetClipRect(const Rect& rect) { m_state.clip = DeviceRect(rect.left, rect.top, rect.right, rect.bottom); }
void Canvas::ResetClip() { m_state.clip.reset(); }

Rect Canvas::GetClipBox() const
{
    // With no clip the whole canvas size stands in.
    const DeviceBox d = m_state.clip ? *m_state.clip : DeviceBox{0, 0, double(m_width), double(m_height)};
    // Outward to whole logical units, so that nothing visible falls outside the box.
    const double x0 = (d.left - m_state.offsetX) / m_state.scaleX, x1 = (d.right - m_state.offsetX) / m_state.scaleX;
    const double y0 = (d.top - m_state.offsetY) / m_state.scaleY, y1 = (d.bottom - m_state.offsetY) / m_state.scaleY;
    // Absorbs rounding from the division: a left edge of 2.9999999999 floors to 3 rather than 2,
    // and a right edge of 4.0000000001 ceils to 4 rather than 5.
    constexpr double kSlack = 1e-9;
    return Rect(int(std::floor(std::min(x0, x1) + kSlack)), int(std::floor(std::min(y0, y1) + kSlack)),
                int(std::ceil(std::max(x0, x1) - kSlack)), int(std::ceil(std::max(y0, y1) - kSlack)));
}

// ---- pen and brush -----------------------------------------------------------------

PenStyle Canvas::EffectivePenStyle() const
{
    const Pen& pen = m_state.pen;
    // Styled pens wider than one unit draw solid, as the drawing code expects.
    if (pen.width > 1 && !DashPattern(pen.style).empty()) return PenStyle::Solid;
    return pen.style;
}

int Canvas::DevicePenWidth() const
{
    const Pen& pen = m_state.pen;
    // Zero or negative widths and every dashed style are one device pixel; other widths scale with
    // the x scale, e.g. width 3 at scale 1.5 gives round(4.5) = 5.
    if (pen.width <= 0 || !DashPattern(pen.style).empty()) return 1;
    return std::max(1, CanvasToInt(std::round(pen.width * std::abs(m_state.scaleX))));
}

double Canvas::OutlineInset() const
{
    const int w = DevicePenWidth();
    // An inside-frame pen of width w moves w/2 inwards so the stroke stays inside the shape;
    // otherwise 0.5 puts the stroke on pixel centres.
    if (m_state.pen.style == PenStyle::InsideFrame && w > 1) return w / 2.0;
    return 0.5;
}

void Canvas::SetSourceColor(Color c)
{
    // Channels 0-255 become cairo's 0-1 range; the source is opaque.
    cairo_set_source_rgb(m_cr.get(), GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

void Canvas::StrokeCurrentPath()
{
    cairo_t* cr = m_cr.get();
    const int w = DevicePenWidth();
    // The width is whole device pixels, taken from DevicePenWidth.
    cairo_set_line_width(cr, w);
    SetSourceColor(m_state.pen.color);
    const auto dashes = DashPattern(EffectivePenStyle());
    // An empty span clears any dash left from earlier, giving a solid line.
    cairo_set_dash(cr, dashes.data(), int(dashes.size()), 0);
    // One-pixel lines use butt caps and miter joins so their ends stop exactly at the path; wider
    // ones use round caps and joins.
    if (w <= 1) {
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    } else {
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    }
    cairo_stroke(cr);
}

void Canvas::FillCurrentPath(const Brush& brush, bool preserve)
{
    cairo_t* cr = m_cr.get();
    // preserve keeps the path for a following stroke; a null brush paints nothing but still
    // honours it.
    switch (brush.style) {
    case BrushStyle::Null:
        if (!preserve) cairo_new_path(cr);
        return;
    case BrushStyle::Solid:
        SetSourceColor(brush.color);
        break;
    case BrushStyle::Hatched: {
        // An opaque background first fills the path in the background colour, keeping the path, so
        // the gaps between hatch lines are not left transparent.
        if (m_state.bkMode == BkMode::Opaque) {
            SetSourceColor(m_state.bkColor);
            cairo_fill_preserve(cr);
        }
        // A fresh 8x8 tile per fill; pixels off the hatch stay 0, fully transparent.
        SurfacePtr tile(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8));
        cairo_surface_flush(tile.get());
        unsigned char* data = cairo_image_surface_get_data(tile.get());
        const int stride = cairo_image_surface_get_stride(tile.get());
        // Without pixel data the fill is skipped and the DrawScope discards the path.
        if (!data) return;
        const uint32_t argb = ArgbFromColor(brush.color);
        for (int y = 0; y < 8; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
            for (int x = 0; x < 8; ++x) row[x] = HatchPixel(brush.hatch, x, y) ? argb : 0;
        }
        // Required after writing pixel data directly so cairo sees the change.
        cairo_surface_mark_dirty(tile.get());
        PatternPtr pattern(cairo_pattern_create_for_surface(tile.get()));
        // Repeat tiles the pattern over the path; nearest filtering keeps the one-pixel hatch
        // lines sharp.
        cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_REPEAT);
        cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_NEAREST);
        cairo_set_source(cr, pattern.get());
        break;
    }
    }
    if (preserve)
        cairo_fill_preserve(cr);
    else
        cairo_fill(cr);
}

// ---- lines -------------------------------------------------------------------------

Point Canvas::MoveTo(int x, int y) { return std::exchange(m_state.position, Point{x, y}); }

void Canvas::LineTo(int x, int y)
{
    // The line runs from the current position to (x, y), and (x, y) becomes the new position even
    // when nothing is drawn.
    const Point pts[2] = {m_state.position, Point{x, y}};
    m_state.position = {x, y};
    Polyline(pts);
}

void Canvas::PolylinePath(std::span<const Point> points)
{
    struct P {
        double x, y;
    };
    std::vector<P> c;
    c.reserve(points.size());
    for (const Point& p : points) {
        const P d{DevX(p.x) + 0.5, DevY(p.y) + 0.5};  // pixel centres
        // Points landing on the same device position as the previous one are dropped, so the shift
        // below never divides by a zero length.
        if (c.empty() || c.back().x != d.x || c.back().y != d.y) c.push_back(d);
    }
    // Fewer than two distinct points leave nothing to draw.
    if (c.size() < 2) return;
    if (DevicePenWidth() <= 1) {
        // A thin line covers its first pixel and stops before its last one:
        // start half a pixel before the first centre, end half before the last.
        const auto shift = [](P& p, const P& from, const P& to) {
            const double dx = to.x - from.x, dy = to.y - from.y, len = std::hypot(dx, dy);
            p.x -= 0.5 * dx / len;
            p.y -= 0.5 * dy / len;
        };
        // Example: a horizontal line from centre 0.5 to centre 10.5 becomes 0 to 10, covering
        // pixels 0 through 9.
        shift(c.front(), c[0], c[1]);
        shift(c.back(), c[c.size() - 2], c.back());
    }
    cairo_move_to(m_cr.get(), c[0].x, c[0].y);
    for (size_t i = 1; i < c.size(); ++i) cairo_line_to(m_cr.get(), c[i].x, c[i].y);
}

// Pixel stepping needs a snapping target, antialiasing off and a one-pixel pen; everything else is
// stroked by cairo.
bool Canvas::UsesPixelSteps() const { return m_snap && !m_state.antialias && DevicePenWidth() <= 1; }

// One-pixel lines on raster targets step pixel by pixel along the major axis,
// each segment without its last pixel, and styled pens count their pattern in
// pixels across segments, so thin lines look as they did on the panels and
// diagonals never double up.
void Canvas::StrokePixelSteps(std::span<const Point> points, bool closed)
{
    std::vector<Point> d;
    d.reserve(points.size() + 1);
    // Points are snapped to whole device pixels; a closed shape repeats its first point so the
    // last edge is stepped too.
    for (const Point& p : points) d.push_back(LPtoDP(p));
    if (closed && !d.empty()) d.push_back(d.front());
    const auto dashes = DashPattern(EffectivePenStyle());
    // period is the sum of the dash lengths, 24 for a dash; it is unused when there is no pattern.
    double period = 0;
    for (double v : dashes) period += v;
    // step counts every pixel position along the whole path, so the dash phase carries on from one
    // segment into the next.
    long step = 0;
    const auto dashOn = [&](long n) {
        // Example for dash-dot (9, 6, 3, 6, period 24): step 12 gives 12, which passes the first 9
        // and leaves 3 < 6 at index 1, so the pixel is off.
        double at = std::fmod(double(n), period);
        for (size_t i = 0; i < dashes.size(); ++i) {
            if (at < dashes[i]) return i % 2 == 0;
            at -= dashes[i];
        }
        return true;
    };
    cairo_t* cr = m_cr.get();
    // Pixels in a row are joined into one rectangle.
    struct Run {
        int x0, x1, y;
    };
    std::optional<Run> run;
    // Adds the pending run as a one-pixel-high rectangle; all rectangles are filled together at
    // the end.
    const auto flush = [&] {
        if (run) cairo_rectangle(cr, run->x0, run->y, run->x1 - run->x0, 1);
        run.reset();
    };
    const auto plot = [&](int x, int y) {
        const bool on = dashes.empty() || dashOn(step);
        ++step;
        if (!on) return;
        // A pixel just after the run's end or just before its start extends it, so a row stepped
        // in either direction joins into one rectangle.
        if (run && run->y == y && run->x1 == x) {
            ++run->x1;
            return;
        }
        if (run && run->y == y && run->x0 == x + 1) {
            --run->x0;
            return;
        }
        flush();
        run = Run{x, x + 1, y};
    };
    // One pixel per step of the longer axis, the end point left to the next
    // segment.
    const auto stepLine = [&](int64_t x, int64_t y, int64_t x1, int64_t y1) {
        // Integer Bresenham: err tracks the distance from the ideal line, each loop plots then
        // moves in x, y or both, and 64-bit values keep differences of far-apart coordinates from
        // overflowing. Example (0,0) to (3,1): plots (0,0), (1,0), (2,1) and stops before (3,1).
        const int64_t dx = std::abs(x1 - x), dy = std::abs(y1 - y);
        const int64_t sx = x < x1 ? 1 : -1, sy = y < y1 ? 1 : -1;
        int64_t err = dx - dy;
        while (x != x1 || y != y1) {
            plot(int(x), int(y));
            const int64_t e2 = 2 * err;
            if (e2 > -dy) {
                err -= dy;
                x += sx;
            }
            if (e2 < dx) {
                err += dx;
                y += sy;
            }
        }
    };
    // The number of pixels stepLine would plot for a segment: the longer axis length.
    const auto steps = [](int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
        return std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    };
    // Only the part of a segment near the clip is stepped: a far-off end
    // point (a mapping can put one at the end of the int range) costs
    // nothing. The steps outside still count for the dash pattern.
    double left = 0, top = 0, right = 0, bottom = 0;
    // The clip box is widened by 2 pixels and bounded to plus or minus 2^22 (4194304), so
    // comparisons and rounding below stay far inside the int range.
    cairo_clip_extents(cr, &left, &top, &right, &bottom);
    constexpr double kReach = 1 << 22;
    left = std::clamp(std::floor(left) - 2, -kReach, kReach);
    top = std::clamp(std::floor(top) - 2, -kReach, kReach);
    right = std::clamp(std::ceil(right) + 2, -kReach, kReach);
    bottom = std::clamp(std::ceil(bottom) + 2, -kReach, kReach);
    const auto inside = [&](int64_t x, int64_t y) {
        return double(x) >= left && double(x) <= right && double(y) >= top && double(y) <= bottom;
    };
    for (size_t i = 1; i < d.size(); ++i) {
        const int64_t x0 = d[i - 1].x, y0 = d[i - 1].y, x1 = d[i].x, y1 = d[i].y;
        // Segments wholly within the box are stepped directly.
        if (inside(x0, y0) && inside(x1, y1)) {
            stepLine(x0, y0, x1, y1);
            continue;
        }
        // Otherwise Liang-Barsky clipping finds the parameter range t0..t1 of the segment inside
        // the box; p == 0 means parallel to that edge, inside only if q >= 0.
        const double dx = double(x1 - x0), dy = double(y1 - y0);
        double t0 = 0, t1 = 1;
        const auto clipTo = [&](double p, double q) {
            if (p == 0)
                return q >= 0;
            const double t = q / p;
            if (p < 0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
            return t0 <= t1;
        };
        // A segment entirely outside only advances step by its pixel count, keeping the dash phase
        // right.
        if (!clipTo(-dx, double(x0) - left) || !clipTo(dx, right - double(x0)) || !clipTo(-dy, double(y0) - top) ||
            !clipTo(dy, bottom - double(y0))) {
            step += long(steps(x0, y0, x1, y1));
            continue;
        }
        // Entry and exit points are rounded to pixels, and the skipped lead-in and tail are still
        // counted into step.
        const int64_t ex = x0 + int64_t(std::llround(t0 * dx)), ey = y0 + int64_t(std::llround(t0 * dy));
        const int64_t fx = x0 + int64_t(std::llround(t1 * dx)), fy = y0 + int64_t(std::llround(t1 * dy));
        step += long(steps(x0, y0, ex, ey));
        stepLine(ex, ey, fx, fy);
        step += long(steps(fx, fy, x1, y1));
    }
    // All runs form one path filled once in the pen colour, so pixels shared by adjacent segments
    // are not painted twice.
    flush();
    SetSourceColor(m_state.pen.color);
    cairo_fill(cr);
}

void Canvas::Polyline(std::span<const Point> points)
{
    // Nothing is drawn without a visible pen or with fewer than two points.
    if (!PenVisible() || points.size() < 2) return;
    DrawScope scope(*this);
    if (UsesPixelSteps()) {
        StrokePixelSteps(points, false);
        return;
    }
    PolylinePath(points);
    StrokeCurrentPath();
}

void Canvas::ClosedPolygonPath(std::span<const Point> points)
{
    if (points.empty()) return;
    // Vertices sit on pixel centres; cairo_close_path adds the closing edge.
    cairo_move_to(m_cr.get(), DevX(points[0].x) + 0.5, DevY(points[0].y) + 0.5);
    for (size_t i = 1; i < points.size(); ++i)
        cairo_line_to(m_cr.get(), DevX(points[i].x) + 0.5, DevY(points[i].y) + 0.5);
    cairo_close_path(m_cr.get());
}

void Canvas::Polygon(std::span<const Point> points)
{
    // A single polygon is a PolyPolygon with one count.
    const int counts[1] = {int(points.size())};
    PolyPolygon(points, counts);
}

void Canvas::PolyPolygon(std::span<const Point> points, std::span<const int> counts)
{
    DrawScope scope(*this);
    // Only whole polygons of two points or more, as many as the points hold.
    std::vector<std::span<const Point>> polygons;
    size_t at = 0;
    for (int count : counts) {
        // Stops at the first count below 2 or one running past the points; polygons before it are
        // still drawn. Example: 7 points with counts {3, 5} draws only the triangle.
        if (count < 2 || at + size_t(count) > points.size()) break;
        polygons.push_back(points.subspan(at, size_t(count)));
        at += size_t(count);
    }
    for (const auto& polygon : polygons) ClosedPolygonPath(polygon);
    const bool steps = PenVisible() && UsesPixelSteps();
    // The path is kept only when cairo will stroke it; pixel stepping works from the points and
    // needs no path.
    FillCurrentPath(m_state.brush, PenVisible() && !steps);
    if (!PenVisible()) return;
    if (!steps) {
        StrokeCurrentPath();
        return;
    }
    // Each polygon is stepped closed on its own, after the fill so the outline lies on top.
    for (const auto& polygon : polygons) StrokePixelSteps(polygon, true);
}

// ---- shapes --------------------------------------------------------------------------

void Canvas::Rectangle(int l, int t, int r, int b)
{
    DrawScope scope(*this);
    cairo_t* cr = m_cr.get();
    const DeviceBox d = DeviceRect(l, t, r, b);
    // Without a pen the filled area is one pixel smaller, as the drawing code knows it.
    const int shrink = PenVisible() ? 0 : 1;
    if (d.Width() - shrink > 0 && d.Height() - shrink > 0) {
        cairo_rectangle(cr, d.left, d.top, d.Width() - shrink, d.Height() - shrink);
        FillCurrentPath(m_state.brush, false);
    }
    // An empty box gets no outline even with a visible pen.
    if (!PenVisible() || d.IsEmpty()) return;
    const double in = OutlineInset();
    // With a one-pixel pen the stroke centre lies 0.5 inside the box, so it covers exactly its
    // border pixels: box 0..10 is outlined on pixels 0 and 9.
    cairo_rectangle(cr, d.left + in, d.top + in, std::max(0.0, d.Width() - 2 * in), std::max(0.0, d.Height() - 2 * in));
    StrokeCurrentPath();
}

void Canvas::RoundRect(int l, int t, int r, int b, int ellipseWidth, int ellipseHeight)
{
    DrawScope scope(*this);
    cairo_t* cr = m_cr.get();
    const DeviceBox d = DeviceRect(l, t, r, b);
    if (d.IsEmpty()) return;
    const double in = OutlineInset();
    const double x0 = d.left + in, y0 = d.top + in, x1 = d.right - in, y1 = d.bottom - in;
    // Radii are half the ellipse size in device units but at most half the inset box: a
    // 20-pixel-wide box with a 40-unit ellipse width at scale 1 gets rx min(20, 9.5) = 9.5.
    const double rx = std::min(std::abs(ellipseWidth * m_state.scaleX) / 2, (x1 - x0) / 2);
    const double ry = std::min(std::abs(ellipseHeight * m_state.scaleY) / 2, (y1 - y0) / 2);
    // Each corner is a unit-circle arc scaled to rx, ry; restoring after the arc returns the
    // matrix, so the stroke width is not distorted.
    const auto corner = [cr](double cx, double cy, double rx, double ry, double a1, double a2) {
        if (rx <= 0 || ry <= 0) {
            cairo_line_to(cr, cx, cy);
            return;
        }
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, a1, a2);
        cairo_restore(cr);
    };
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    } else {
        // Corners run clockwise on screen from the top right; cairo_arc joins each arc to the end
        // of the last with a straight edge.
        corner(x1 - rx, y0 + ry, rx, ry, -kPi / 2, 0);
        corner(x1 - rx, y1 - ry, rx, ry, 0, kPi / 2);
        corner(x0 + rx, y1 - ry, rx, ry, kPi / 2, kPi);
        corner(x0 + rx, y0 + ry, rx, ry, kPi, 3 * kPi / 2);
        cairo_close_path(cr);
    }
    // The path is kept for the stroke when the pen is visible.
    FillCurrentPath(m_state.brush, PenVisible());
    if (PenVisible()) StrokeCurrentPath();
}

void Canvas::Ellipse(int l, int t, int r, int b)
{
    // Kind 3 ignores the start and end points and draws a full turn.
    ArcShape(l, t, r, b, 0, 0, 0, 0, 3);
}

void Canvas::Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) { ArcShape(l, t, r, b, xs, ys, xe, ye, 0); }
void Canvas::Pie(int l, int t, int r, int b, int xs, int ys, int xe, int ye) { ArcShape(l, t, r, b, xs, ys, xe, ye, 1); }
void Canvas::Chord(int l, int t, int r, int b, int xs, int ys, int xe, int ye) { ArcShape(l, t, r, b, xs, ys, xe, ye, 2); }

// kind: 0 arc, 1 pie, 2 chord, 3 full ellipse.
void Canvas::ArcShape(int l, int t, int r, int b, int xs, int ys, int xe, int ye, int kind)
{
    DrawScope scope(*this);
    cairo_t* cr = m_cr.get();
    const DeviceBox d = DeviceRect(l, t, r, b);
    const double in = OutlineInset();
    const double cx = (d.left + d.right) / 2.0, cy = (d.top + d.bottom) / 2.0;
    // Radii shrink by the outline inset so the stroke stays inside the box.
    const double rx = d.Width() / 2.0 - in, ry = d.Height() / 2.0 - in;
    // A box too small for the inset draws nothing, e.g. one device pixel wide with a one-pixel
    // pen.
    if (rx <= 0 || ry <= 0) return;
    // Angles in the unit circle the ellipse is scaled from, in device space
    // (y down): decreasing angles run counterclockwise on the screen.
    const auto angle = [&](int x, int y) {
        return std::atan2((ToDeviceY(y) + 0.5 - cy) / ry, (ToDeviceX(x) + 0.5 - cx) / rx);
    };
    // Full ellipse: from 0 down to -2π, one counterclockwise turn on screen.
    double a1 = 0, a2 = -2 * kPi;
    if (kind != 3) {
        a1 = angle(xs, ys);
        a2 = angle(xe, ye);
        // Equal start and end angles mean a full turn rather than nothing.
        if (std::abs(a1 - a2) < 1e-9) a2 = a1 - 2 * kPi;
    }
    const auto path = [&] {
        // A pie starts at the centre so closing adds both radii; a chord closes with the straight
        // line between the arc ends, and an arc stays open.
        if (kind == 1) cairo_move_to(cr, cx, cy);
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc_negative(cr, 0, 0, 1, a1, a2);
        cairo_restore(cr);
        if (kind != 0) cairo_close_path(cr);
    };
    // Arcs are never filled; the path is built a second time for the stroke because the fill
    // consumes it.
    if (kind != 0 && m_state.brush.style != BrushStyle::Null) {
        path();
        FillCurrentPath(m_state.brush, false);
    }
    if (!PenVisible()) return;
    path();
    StrokeCurrentPath();
}

// ---- fills -----------------------------------------------------------------------------

void Canvas::FillRect(const Rect& rect, const Brush& brush)
{
    // The brush is the one passed in, not the selected one, and no outline is drawn.
    const DeviceBox d = DeviceRect(rect.left, rect.top, rect.right, rect.bottom);
    // An empty box returns before any DrawScope is opened.
    if (d.IsEmpty()) return;
    DrawScope scope(*this);
    cairo_rectangle(m_cr.get(), d.left, d.top, d.Width(), d.Height());
    FillCurrentPath(brush, false);
}

void Canvas::FillSolidRect(const Rect& rect, Color color) { FillRect(rect, Brush::SolidColor(color)); }

void Canvas::InvertRect(const Rect& rect)
{
    const DeviceBox d = DeviceRect(rect.left, rect.top, rect.right, rect.bottom);
    if (d.IsEmpty()) return;
    DrawScope scope(*this);
    cairo_t* cr = m_cr.get();
    // White in difference mode turns each channel c into 255 - c.
    cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, d.left, d.top, d.Width(), d.Height());
    cairo_fill(cr);
}

void Canvas::FrameRect(const Rect& rect, const Brush& brush)
{
    const DeviceBox d = DeviceRect(rect.left, rect.top, rect.right, rect.bottom);
    if (d.IsEmpty()) return;
    // Border thickness is one logical unit in device pixels, at least 1 when snapping: at scale 3
    // the frame is 3 pixels thick, never thicker than the box.
    const auto unit = [this](double scale) { return m_snap ? std::max(1.0, Snap(std::abs(scale))) : std::abs(scale); };
    const double wx = std::min(d.Width(), unit(m_state.scaleX));
    const double wy = std::min(d.Height(), unit(m_state.scaleY));
    DrawScope scope(*this);
    cairo_t* cr = m_cr.get();
    cairo_rectangle(cr, d.left, d.top, d.Width(), d.Height());
    // A box too small to leave a hole is filled solid.
    if (d.Width() > 2 * wx && d.Height() > 2 * wy) {
        // The inner rectangle drawn the other way round leaves a hole with either fill rule.
        cairo_move_to(cr, d.left + wx, d.top + wy);
        cairo_rel_line_to(cr, 0, d.Height() - 2 * wy);
        cairo_rel_line_to(cr, d.Width() - 2 * wx, 0);
        cairo_rel_line_to(cr, 0, -(d.Height() - 2 * wy));
        cairo_close_path(cr);
    }
    FillCurrentPath(brush, false);
}

void Canvas::SetPixel(int x, int y, Color color)
{
    // Always one device pixel, so a logical point paints a single pixel even when zoomed.
    const Point d = LPtoDP(Point{x, y});
    DrawScope scope(*this);
    cairo_rectangle(m_cr.get(), d.x, d.y, 1, 1);
    SetSourceColor(color);
    cairo_fill(m_cr.get());
}

// ---- text ---------------------------------------------------------------------------------

Canvas::Pango& Canvas::TextLayout()
{
    // Created on first use against the current context; ReleaseTarget drops it along with the
    // context.
    if (!m_pango) {
        m_pango = std::make_unique<Pango>();
        m_pango->layout.reset(pango_cairo_create_layout(m_cr.get()));
    }
    return *m_pango;
}

double Canvas::DeviceFontPixels()
{
    const Font& font = m_state.font;
    // Height 0 asks for the default size; a negative height is the em size itself in device units,
    // at least 1 pixel.
    if (font.height == 0) return kDefaultFontPixels;
    const double device = std::abs(font.height * m_state.scaleY);
    if (font.height < 0) return std::max(1.0, device);
    // A positive height is the cell (ascent + descent): find the em size that gives it.
    Pango& p = TextLayout();
    // Face, weight and italic identify the ratio: face Sans at weight 700, italic, gives
    // "Sans/700i".
    const std::string key = font.face + '/' + std::to_string(font.weight) + (font.italic ? "i" : "");
    if (p.cellRatioKey != key) {
        FontDescriptionPtr desc(pango_font_description_new());
        pango_font_description_set_family(desc.get(), (font.face.empty() ? std::string(kFallbackFace)
                                                                          : font.face + "," + kFallbackFace)
                                                          .c_str());
        // Weight 0 means normal, 400; others are clamped to pango's 100 to 1000 range.
        pango_font_description_set_weight(desc.get(), PangoWeight(std::clamp(font.weight ? font.weight : 400, 100, 1000)));
        pango_font_description_set_style(desc.get(), font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        // Measures ascent plus descent at a 100-pixel em: a 120-pixel cell gives ratio 100/120, so
        // a height of 24 device pixels asks for a 20-pixel em.
        constexpr double kProbe = 100.0;
        pango_font_description_set_absolute_size(desc.get(), kProbe * PANGO_SCALE);
        FontMetricsPtr metrics(
            pango_context_get_metrics(pango_layout_get_context(p.layout.get()), desc.get(), nullptr));
        const double cell = double(pango_font_metrics_get_ascent(metrics.get()) +
                                   pango_font_metrics_get_descent(metrics.get())) / PANGO_SCALE;
        // A zero cell from missing metrics falls back to ratio 1.
        p.cellRatio = cell > 0 ? kProbe / cell : 1.0;
        p.cellRatioKey = key;
    }
    return std::max(1.0, device * p.cellRatio);
}

void Canvas::SetLayoutText(std::string_view text, bool processPrefix)
{
    // The size comes first because DeviceFontPixels may itself create the layout.
    const double pixels = DeviceFontPixels();
    Pango& p = TextLayout();
    PangoLayout* layout = p.layout.get();
    const Font& font = m_state.font;
    // Texts are measured in device units: a text drawn under a caller's
    // scale left that scale in the layout's context.
    PangoContext* context = pango_layout_get_context(layout);
    if (const PangoMatrix* m = pango_context_get_matrix(context);
        m != nullptr && (m->xx != 1.0 || m->yy != 1.0 || m->xy != 0.0 || m->yx != 0.0)) {
        pango_context_set_matrix(context, nullptr);
        pango_layout_context_changed(layout);
    }

    FontDescriptionPtr desc(pango_font_description_new());
    // The fallback face follows the requested one so pango can use it when the requested face is
    // unavailable.
    const std::string family = font.face.empty() ? std::string(kFallbackFace) : font.face + "," + kFallbackFace;
    pango_font_description_set_family(desc.get(), family.c_str());
    pango_font_description_set_weight(desc.get(), PangoWeight(std::clamp(font.weight ? font.weight : 400, 100, 1000)));
    pango_font_description_set_style(desc.get(), font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_absolute_size(desc.get(), pixels * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc.get());

    std::vector<std::pair<unsigned, unsigned>> mnemonics;
    // With processPrefix the '&' markers are removed and mnemonic ranges collected; otherwise
    // ampersands are shown as they are.
    const std::string shown = processPrefix ? StripPrefixes(text, mnemonics) : std::string(text);
    pango_layout_set_text(layout, shown.data(), int(shown.size()));

    AttrListPtr attrs(pango_attr_list_new());
    // Whole-font underline and strike-out take pango's default indices, covering the whole text;
    // mnemonic underlines below cover only their byte ranges.
    if (font.underline) pango_attr_list_insert(attrs.get(), pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (font.strikeOut) pango_attr_list_insert(attrs.get(), pango_attr_strikethrough_new(TRUE));
    for (const auto& [start, end] : mnemonics) {
        PangoAttribute* a = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
        a->start_index = start;
        a->end_index = end;
        pango_attr_list_insert(attrs.get(), a);
    }
    pango_layout_set_attributes(layout, attrs.get());

    // Every property a caller may change is reset, since the layout is shared: no width or height
    // limit, left alignment, no ellipsis, several paragraphs allowed.
    pango_layout_set_width(layout, -1);
    pango_layout_set_height(layout, -1);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
    pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
    pango_layout_set_single_paragraph_mode(layout, FALSE);
}

namespace {

struct LayoutBox {
    double width, height, baseline;
};

// Logical extents include line spacing; baseline is the first line's baseline below the layout
// top, all converted from pango units to device pixels.
LayoutBox MeasureLayout(PangoLayout* layout)
{
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return {double(logical.width) / PANGO_SCALE, double(logical.height) / PANGO_SCALE,
            double(pango_layout_get_baseline(layout)) / PANGO_SCALE};
}

}  // namespace

void Canvas::TextOut(int x, int y, std::string_view text)
{
    if (text.empty()) return;
    DrawScope scope(*this);
    cairo_t* cr = m_cr.get();
    SetLayoutText(text, false);
    PangoLayout* layout = m_pango->layout.get();
    pango_layout_set_single_paragraph_mode(layout, TRUE);  // one line, whatever it holds
    const LayoutBox box = MeasureLayout(layout);
    double ox = 0, oy = 0;
    // Right alignment moves the text left by its width, centre by half; top and left need no
    // offset.
    switch (m_state.textAlign & TA_CENTER) {
    case TA_RIGHT: ox = -box.width; break;
    case TA_CENTER: ox = -box.width / 2; break;
    default: break;
    }
    switch (m_state.textAlign & TA_BASELINE) {
    case TA_BOTTOM: oy = -box.height; break;
    case TA_BASELINE: oy = -box.baseline; break;
    default: break;
    }
    // Translating to the reference point before rotating makes the text turn about that point.
    cairo_translate(cr, DevX(x), DevY(y));
    // Escapement is in tenths of a degree, counterclockwise: 900 gives -π/2, which turns the text
    // upward on a y-down device.
    if (m_state.font.escapement != 0) cairo_rotate(cr, -m_state.font.escapement * kPi / 1800.0);
    // The background box is drawn in the rotated space, so it turns with the text.
    if (m_state.bkMode == BkMode::Opaque) {
        cairo_rectangle(cr, ox, oy, box.width, box.height);
        SetSourceColor(m_state.bkColor);
        cairo_fill(cr);
    }
    SetSourceColor(m_state.textColor);
    cairo_move_to(cr, ox, oy);
    // Brings the layout in line with the current transform; the rotation this leaves in its
    // context is cleared by the next SetLayoutText.
    pango_cairo_update_layout(cr, layout);
    pango_cairo_show_layout(cr, layout);
}

int Canvas::DrawText(std::string_view text, const Rect& rect, unsigned flags)
{
    // A copy, so DT_CALCRECT cannot change the caller's const rectangle.
    Rect copy = rect;
    return DrawText(text, copy, flags);
}

int Canvas::DrawText(std::string_view text, Rect& rect, unsigned flags)
{
    const DeviceBox d = DeviceRect(rect.left, rect.top, rect.right, rect.bottom);
    std::string shown(text);
    const bool single = (flags & DT_SINGLELINE) != 0;
    if (single) {
        // One line: line breaks do not break it.
        std::erase(shown, '\r');
        std::replace(shown.begin(), shown.end(), '\n', ' ');
    }
    DrawScope scope(*this);
    cairo_t* cr = m_cr.get();
    SetLayoutText(shown, (flags & DT_NOPREFIX) == 0);
    PangoLayout* layout = m_pango->layout.get();
    // Word wrap applies only to multi-line text; the width limit is also needed for an end
    // ellipsis.
    const bool wrap = !single && (flags & DT_WORDBREAK);
    const bool ellipsis = (flags & DT_END_ELLIPSIS) != 0;
    // At least one pixel, so an empty rectangle still gives a positive width.
    if (wrap || ellipsis) pango_layout_set_width(layout, int(std::max(1.0, d.Width()) * PANGO_SCALE));
    if (ellipsis) {
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        // The height limit applies only when wrapping; a single line is ellipsised by width alone.
        pango_layout_set_height(layout, wrap ? int(std::max(1.0, d.Height()) * PANGO_SCALE) : -1);
    }
    if (flags & DT_CENTER)
        pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    else if (flags & DT_RIGHT)
        pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    // lx is where the layout's lines start inside its box, non-zero when lines are centred or
    // right-aligned.
    const double lx = double(logical.x) / PANGO_SCALE, w = double(logical.width) / PANGO_SCALE;
    const double h = double(logical.height) / PANGO_SCALE;

    // Measures without drawing: the top left stays and the rectangle grows by the text size in
    // each axis's direction. Example: 45.3 by 14 device pixels at scale 1 sets right = left + 46,
    // bottom = top + 14 and returns 14.
    if (flags & DT_CALCRECT) {
        // The 1e-6 keeps a measured 14.0000004 from growing to 15.
        const int lw = int(std::ceil(DeviceToLogicalX(w) - 1e-6));
        const int lh = int(std::ceil(DeviceToLogicalY(h) - 1e-6));
        rect.right = rect.left + (m_state.scaleX < 0 ? -lw : lw);
        rect.bottom = rect.top + (m_state.scaleY < 0 ? -lh : lh);
        return lh;
    }

    // Where the layout's own box goes: with a set width pango aligns inside it.
    double x = d.left;
    if (!(wrap || ellipsis)) {
        if (flags & DT_CENTER)
            x = d.left + (d.Width() - w) / 2;
        else if (flags & DT_RIGHT)
            x = d.right - w;
    }
    // Vertical centring and bottom placement apply only to single lines; multi-line text always
    // starts at the top.
    double y = d.top;
    if (single && (flags & DT_VCENTER))
        y = d.top + (d.Height() - h) / 2;
    else if (single && (flags & DT_BOTTOM))
        y = d.bottom - h;
    // Snapping targets get whole-pixel text origins; PDF keeps fractional ones.
    if (m_snap) {
        x = std::floor(x);
        y = std::floor(y);
    }
    // The clip is added inside the DrawScope, so it ends with the call.
    if (!(flags & DT_NOCLIP)) {
        cairo_rectangle(cr, d.left, d.top, d.Width(), d.Height());
        cairo_clip(cr);
    }
    // Empty text gets no background box.
    if (m_state.bkMode == BkMode::Opaque && !shown.empty()) {
        cairo_rectangle(cr, x + lx, y, w, h);
        SetSourceColor(m_state.bkColor);
        cairo_fill(cr);
    }
    SetSourceColor(m_state.textColor);
    cairo_move_to(cr, x, y);
    pango_cairo_update_layout(cr, layout);
    pango_cairo_show_layout(cr, layout);
    // Placed lower in the rectangle, the answer reaches from its top to the text's bottom.
    return CanvasToInt(std::round(DeviceToLogicalY(y + h - d.top)));
}

Size Canvas::GetTextExtent(std::string_view text)
{
    // Measured as one paragraph without mnemonics and rounded in logical units: 30.6 device pixels
    // wide at scale 2 reports 15.
    SetLayoutText(text, false);
    pango_layout_set_single_paragraph_mode(m_pango->layout.get(), TRUE);
    const LayoutBox box = MeasureLayout(m_pango->layout.get());
    return {CanvasToInt(std::round(DeviceToLogicalX(box.width))), CanvasToInt(std::round(DeviceToLogicalY(box.height)))};
}

Canvas::TextMetrics Canvas::GetTextMetrics()
{
    // Any text sets the layout's font description; the metrics come from the font, not the text.
    SetLayoutText("x", false);
    PangoLayout* layout = m_pango->layout.get();
    FontMetricsPtr metrics(pango_context_get_metrics(pango_layout_get_context(layout),
                                                     pango_layout_get_font_description(layout), nullptr));
    const double ascent = double(pango_font_metrics_get_ascent(metrics.get())) / PANGO_SCALE;
    const double descent = double(pango_font_metrics_get_descent(metrics.get())) / PANGO_SCALE;
    const double ave = double(pango_font_metrics_get_approximate_char_width(metrics.get())) / PANGO_SCALE;
    TextMetrics m;
    m.ascent = CanvasToInt(std::round(DeviceToLogicalY(ascent)));
    m.descent = CanvasToInt(std::round(DeviceToLogicalY(descent)));
    // The sum of the rounded parts, so it can differ by one from rounding ascent plus descent
    // together.
    m.height = m.ascent + m.descent;
    m.aveCharWidth = CanvasToInt(std::round(DeviceToLogicalX(ave)));
    return m;
}

// ---- bitmaps ----------------------------------------------------------------------------

void Canvas::DrawImage(const Image& image, const Rect& dest, const Rect& source, const ImageDrawOptions& options)
{
    Rect src = source;
    // A reversed source is normalised; only a reversed destination mirrors.
    src.Normalize();
    // Source parts outside the image are cut away; if nothing remains SurfaceFromImage gives null
    // and nothing is drawn.
    const Rect clamped = Rect::Intersection(src, Rect(0, 0, image.Width(), image.Height()));
    SurfacePtr surface = gfx_detail::SurfaceFromImage(image, clamped, options.transparentColor);
    if (!surface || src.Width() == 0 || src.Height() == 0) return;
    // Device corners unnormalised: a reversed destination mirrors.
    const double dl = DevX(dest.left), dt = DevY(dest.top), dr = DevX(dest.right), db = DevY(dest.bottom);
    const double dw = dr - dl, dh = db - dt;
    if (dw == 0 || dh == 0) return;
    DrawScope scope(*this);
    cairo_t* cr = m_cr.get();
    PatternPtr pattern(cairo_pattern_create_for_surface(surface.get()));
    // Source pixels per device pixel; negative when the destination is reversed.
    const double sx = src.Width() / dw, sy = src.Height() / dh;
    // Pattern space is the clamped part, so offset by where it starts in the source.
    cairo_matrix_t m;
    // Maps device x to surface pixel (x - dl) * sx + src.left - clamped.left. Example: source
    // 0..10 into device 100..120 gives sx 0.5, so device 110 reads pixel 5.
    cairo_matrix_init(&m, sx, 0, 0, sy, src.left - clamped.left - dl * sx, src.top - clamped.top - dt * sy);
    cairo_pattern_set_matrix(pattern.get(), &m);
    cairo_pattern_set_filter(pattern.get(),
                             options.filter == ImageFilter::Nearest ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    // Pad repeats edge pixels, so filtering at the border does not blend in transparency.
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
    // Only the part the source actually covers is painted.
    const double cl = dl + (clamped.left - src.left) / sx, cr2 = dl + (clamped.right - src.left) / sx;
    const double ct = dt + (clamped.top - src.top) / sy, cb = dt + (clamped.bottom - src.top) / sy;
    // min and abs keep the painted rectangle positive when mirrored.
    cairo_rectangle(cr, std::min(cl, cr2), std::min(ct, cb), std::abs(cr2 - cl), std::abs(cb - ct));
    cairo_set_source(cr, pattern.get());
    cairo_fill(cr);
}

void Canvas::DrawImage(const Image& image, const Rect& dest, const ImageDrawOptions& options)
{
    DrawImage(image, dest, Rect(0, 0, image.Width(), image.Height()), options);
}

void Canvas::DrawImage(const Image& image, int x, int y, const ImageDrawOptions& options)
{
    // Drawn at its own size in logical units: a 16x16 image at (x, y) covers x..x+16 and y..y+16.
    DrawImage(image, Rect(x, y, x + image.Width(), y + image.Height()), options);
}

// ---- image target ---------------------------------------------------------------------------

ImageCanvas::ImageCanvas(int width, int height, bool withAlpha)
    : Canvas(std::max(width, 0), std::max(height, 0)), m_withAlpha(withAlpha)
{
    // Negative sizes become 0; a zero size still gets a surface and context but marks the canvas
    // failed.
    AttachSurface(cairo_image_surface_create(withAlpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24,
                                             std::max(width, 0), std::max(height, 0)));
    if (width <= 0 || height <= 0) SetFailed();
    // Without alpha the surface starts white; with alpha it keeps cairo's initial fully
    // transparent pixels.
    if (!withAlpha) {
        cairo_set_source_rgb(Cairo(), 1, 1, 1);
        cairo_paint(Cairo());
    }
}

ImageCanvas::~ImageCanvas() = default;

Color ImageCanvas::GetPixel(int x, int y) const
{
    const Point d = LPtoDP(Point{x, y});
    return GetDevicePixel(d.x, d.y);
}

Color ImageCanvas::GetDevicePixel(int x, int y) const
{
    const Size size = DeviceSize();
    if (x < 0 || y < 0 || x >= size.cx || y >= size.cy || !Surface()) return CLR_INVALID;
    // Flushing makes pending drawing visible in the pixel data before it is read.
    cairo_surface_flush(Surface());
    const unsigned char* data = cairo_image_surface_get_data(Surface());
    if (!data) return CLR_INVALID;
    const int stride = cairo_image_surface_get_stride(Surface());
    // Pixels are native-endian 32-bit words with alpha in the top byte and blue in the low byte;
    // RGB24 ignores the top byte.
    const uint32_t p = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride))[x];
    uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    // ARGB32 stores premultiplied colour, so channels are divided by alpha with rounding: red 64
    // at alpha 128 gives (64 * 255 + 64) / 128 = 128.
    if (m_withAlpha) {
        const uint32_t a = p >> 24;
        // A fully transparent pixel has no colour and reads as black.
        if (a == 0) return RGB(0, 0, 0);
        r = std::min<uint32_t>(255, (r * 255 + a / 2) / a);
        g = std::min<uint32_t>(255, (g * 255 + a / 2) / a);
        b = std::min<uint32_t>(255, (b * 255 + a / 2) / a);
    }
    return RGB(uint8_t(r), uint8_t(g), uint8_t(b));
}

Image ImageCanvas::ToImage() const
{
    if (!Surface()) return {};
    return gfx_detail::ImageFromSurface(Surface());
}

bool ImageCanvas::SavePng(const std::filesystem::path& path, std::string* errorText) const
{
    return ToImage().SavePng(path, errorText);
}

// ---- PDF target ---------------------------------------------------------------------------------

struct PdfCanvas::Writer {
    explicit Writer(const std::filesystem::path& path) : file(path) {}
    AtomicFileWriter file;
    bool ok = true;
    std::string error;

    // Called by cairo with each chunk of PDF output; closure is the Writer given at surface
    // creation.
    static cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length)
    {
        auto* self = static_cast<Writer*>(closure);
        // After the first failure, or once the document is abandoned, every further write is
        // refused, which puts the surface into an error state.
        if (!self->ok) return CAIRO_STATUS_WRITE_ERROR;
        if (!self->file.Stream().Write(data, length)) {
            self->ok = false;
            self->error = self->file.Stream().LastErrorText();
            return CAIRO_STATUS_WRITE_ERROR;
        }
        return CAIRO_STATUS_SUCCESS;
    }
};

// Sizes are in PDF points; the canvas size is their rounding, and the surface is at least one
// point each way.
PdfCanvas::PdfCanvas(const std::filesystem::path& path, double widthPoints, double heightPoints)
    : Canvas(CanvasToInt(std::round(widthPoints)), CanvasToInt(std::round(heightPoints))), m_writer(std::make_unique<Writer>(path))
{
    // No pixel snapping: PDF coordinates keep their fractions.
    SetPixelSnap(false);
    // A file that cannot be opened marks the canvas failed, yet a surface is still attached so
    // drawing calls work; with ok false each write is refused.
    if (!m_writer->file.Open()) {
        m_writer->ok = false;
        m_writer->error = m_writer->file.Stream().LastErrorText();
        // Fallback message when the stream reports none.
        if (m_writer->error.empty()) m_writer->error = "The file " + path.string() + " could not be created.";
        SetFailed();
    }
    AttachSurface(cairo_pdf_surface_create_for_stream(&Writer::Write, m_writer.get(), std::max(1.0, widthPoints),
                                                      std::max(1.0, heightPoints)));
}

PdfCanvas::~PdfCanvas()
{
    // An unfinished document is dropped: the surface's last writes are refused
    // and the temporary file goes with the writer.
    if (!m_finished) m_writer->ok = false;
    // Runs here, while m_writer still exists, because destroying the surface makes cairo's last
    // writes through the callback.
    ReleaseTarget();
}

void PdfCanvas::NewPage()
{
    if (m_finished) return;
    // Ends the current page; later drawing goes onto the next one.
    cairo_show_page(Cairo());
    ++m_pages;
}

bool PdfCanvas::Finish(std::string* errorText)
{
    // Only one attempt: a second call fails without touching the file.
    if (m_finished) {
        if (errorText) *errorText = "The document was already finished.";
        return false;
    }
    m_finished = true;
    // Finishing pushes the remaining output through Write; a failure shows either in the writer's
    // flag or in the surface status.
    cairo_surface_finish(Surface());
    const cairo_status_t status = cairo_surface_status(Surface());
    if (!m_writer->ok || status != CAIRO_STATUS_SUCCESS) {
        if (errorText)
            *errorText = !m_writer->error.empty() ? m_writer->error : std::string(cairo_status_to_string(status));
        m_writer->ok = false;
        return false;
    }
    // Commit is reached only after a finish in which every write was accepted.
    if (!m_writer->file.Commit()) {
        if (errorText) *errorText = m_writer->file.ErrorText();
        return false;
    }
    return true;
}

}  // namespace plat
