/*
 * Reads Windows metafiles (optionally with a placeable header) and enhanced metafiles into
 * CMetaFile, checking that every record stays inside the data, and plays them onto a plat::Canvas.
 * Reading keeps only the record bytes and, for the older format, the placeable header. Playing
 * walks those bytes again and feeds each record to PlayWmfRecord or PlayEmfRecord, which drive a
 * Player. Player holds the object table and the metafile's own window and viewport mapping, with a
 * stack for save and restore. It composes that mapping with a fixed picture-to-destination
 * transform on every change. Play builds that fixed transform from the window records, the
 * placeable header or the enhanced header's frame, and restores the canvas state afterwards.
 */
#include "imagelib/MetaFile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "imagelib/DibFormat.h"
#include "imagelib/QvDIBUtilities.h"
#include "platform/base/Encoding.h"
#include "platform/base/File.h"
#include "platform/gfx/Canvas.h"

using glivet::Le16;
using glivet::Le32;
using glivet::SetError;

namespace {

// Compared with the little-endian 32-bit value at byte 40 of an enhanced header.
constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"
// Every fixed field ParseEmfHeader reads lies below this offset.
constexpr size_t kEmfHeaderMin = 88;
// Checked only when reading from a stream; Read on a span takes any length.
constexpr uint32_t kMaxMetafileBytes = 64u * 1024 * 1024;

// Natural sizes beyond this are taken for damaged headers.
constexpr int64_t kMaxNaturalSide = 32767;

/// |b - a| without overflow.
int64_t Span(int32_t a, int32_t b)
{
    return std::abs(int64_t(b) - int64_t(a));
}

// Signed views of the unsigned little-endian reads, for coordinates that may be negative.
int16_t S16(std::span<const uint8_t> b, size_t at)
{
    return static_cast<int16_t>(Le16(b, at));
}
int32_t S32(std::span<const uint8_t> b, size_t at)
{
    return static_cast<int32_t>(Le32(b, at));
}

// ---------------------------------------------------------------- mapping

/// Logical -> device along one axis: device = logical * scale + offset.
struct Axis {
    double scale = 1;
    double offset = 0;
    [[nodiscard]] double Map(double v) const { return v * scale + offset; }
};

struct Transform {
    Axis x, y;
    /// This after inner: first inner, then this.
    [[nodiscard]] Transform After(const Transform& inner) const
    {
        // For a point v this gives Map(inner.Map(v)). For example, inner scale 2 and offset 3
        // under outer scale 10 and offset 1 give scale 20 and offset 31.
        return {{inner.x.scale * x.scale, inner.x.offset * x.scale + x.offset},
                {inner.y.scale * y.scale, inner.y.offset * y.scale + y.offset}};
    }
};

/// The window-to-viewport mapping a metafile sets up for itself.
struct LogicalMapping {
    // Logical units equal device units until a record changes the mode.
    int mapMode = 1;  // MM_TEXT
    plat::Point windowOrg{0, 0};
    plat::Size windowExt{1, 1};
    plat::Point viewportOrg{0, 0};
    plat::Size viewportExt{1, 1};
    bool windowExtSet = false;

    /// Logical -> the picture's own device space; pixelsPerMm for the metric modes.
    [[nodiscard]] Transform ToDevice(double pixelsPerMmX, double pixelsPerMmY) const
    {
        double sx = 1, sy = 1;
        switch (mapMode) {
        // The metric modes use a fixed physical unit and negate y. For example, in the first one
        // at 96 dpi (about 3.78 pixels a mm), one logical unit is about 0.378 device pixels.
        case 2: sx = 0.1 * pixelsPerMmX; sy = -0.1 * pixelsPerMmY; break;      // LOMETRIC
        case 3: sx = 0.01 * pixelsPerMmX; sy = -0.01 * pixelsPerMmY; break;    // HIMETRIC
        case 4: sx = 0.254 * pixelsPerMmX; sy = -0.254 * pixelsPerMmY; break;  // LOENGLISH
        case 5: sx = 0.0254 * pixelsPerMmX; sy = -0.0254 * pixelsPerMmY; break;  // HIENGLISH
        case 6: sx = 25.4 / 1440 * pixelsPerMmX; sy = -25.4 / 1440 * pixelsPerMmY; break;  // TWIPS
        case 7:
        case 8:
            // A zero window extent would divide by zero, so the scale stays 1.
            if (windowExt.cx == 0 || windowExt.cy == 0)
                break;
            sx = double(viewportExt.cx) / windowExt.cx;
            sy = double(viewportExt.cy) / windowExt.cy;
            if (mapMode == 7) {  // ISOTROPIC keeps the aspect ratio
                // For example, a window of 100 × 50 onto a viewport of 200 × -200 gives sx 2 and
                // sy -4. The isotropic case takes 2 for both and keeps the signs, so sy becomes
                // -2.
                const double s = std::min(std::abs(sx), std::abs(sy));
                sx = std::copysign(s, sx);
                sy = std::copysign(s, sy);
            }
            break;
        default: break;
        }
        // The window origin lands on the viewport origin. For example, windowOrg.x 100, sx 2 and
        // viewportOrg.x 10 give offset 10 - 200 = -190, so logical 100 maps to device 10.
        return {{sx, viewportOrg.x - windowOrg.x * sx}, {sy, viewportOrg.y - windowOrg.y * sy}};
    }
};

// ------------------------------------------------------------------ objects

struct GdiObject {
    // Empty marks a free slot for the lowest-free-slot rule. Other fills a slot for an object that
    // is tracked but has nothing to select into the canvas. Only the member matching type is used.
    enum class Type { Empty, Pen, Brush, Font, Other } type = Type::Empty;
    plat::Pen pen;
    plat::Brush brush;
    plat::Font font;
};

plat::Pen MakePen(uint32_t style, int width, plat::Color color)
{
    plat::Pen pen;
    // The low four bits choose the line style, and values above 6 fall back to solid. All higher
    // bits are dropped.
    const uint32_t kind = style & 0x0F;
    pen.style = kind <= 6 ? static_cast<plat::PenStyle>(kind) : plat::PenStyle::Solid;
    // A negative width becomes 0.
    pen.width = std::max(width, 0);
    // Only the low 24 bits are colour; the top byte is cleared.
    pen.color = color & 0xFFFFFF;
    return pen;
}

plat::Brush MakeBrush(uint32_t style, plat::Color color, uint32_t hatch)
{
    // Any style other than 0, 1 or 2 becomes a mid-grey fill, including the 3 the pattern records
    // pass in.
    switch (style) {
    case 1: return plat::Brush::Hollow();
    // Hatch values above 5 become Cross.
    case 2: return plat::Brush::Hatch(hatch <= 5 ? static_cast<plat::HatchStyle>(hatch) : plat::HatchStyle::Cross,
                                      color & 0xFFFFFF);
    case 0: return plat::Brush::SolidColor(color & 0xFFFFFF);
    default: return plat::Brush::SolidColor(plat::RGB(128, 128, 128));  // pattern brushes: a neutral fill
    }
}

std::optional<GdiObject> StockObject(uint32_t index)
{
    GdiObject o;
    // The high bit marks a stock index and is masked off here. Indexes 9, 15 and above 17 give
    // nothing, so selecting them changes nothing.
    switch (index & 0x7FFFFFFF) {
    case 0: o.type = GdiObject::Type::Brush; o.brush = plat::Brush::SolidColor(plat::RGB(255, 255, 255)); break;
    case 1: o.type = GdiObject::Type::Brush; o.brush = plat::Brush::SolidColor(plat::RGB(192, 192, 192)); break;
    case 2: o.type = GdiObject::Type::Brush; o.brush = plat::Brush::SolidColor(plat::RGB(128, 128, 128)); break;
    case 3: o.type = GdiObject::Type::Brush; o.brush = plat::Brush::SolidColor(plat::RGB(64, 64, 64)); break;
    case 4: o.type = GdiObject::Type::Brush; o.brush = plat::Brush::SolidColor(plat::RGB(0, 0, 0)); break;
    case 5: o.type = GdiObject::Type::Brush; o.brush = plat::Brush::Hollow(); break;
    case 6: o.type = GdiObject::Type::Pen; o.pen = MakePen(0, 0, plat::RGB(255, 255, 255)); break;
    case 7: o.type = GdiObject::Type::Pen; o.pen = MakePen(0, 0, 0); break;
    case 8: o.type = GdiObject::Type::Pen; o.pen = MakePen(5, 0, 0); break;
    case 10: case 11: case 12: case 13: case 14: case 16: case 17:
        // Stock fonts are recorded with a default plat::Font, so selecting one selects that
        // default.
        o.type = GdiObject::Type::Font;
        break;
    default: return std::nullopt;
    }
    return o;
}

// ------------------------------------------------------------------- player

/// Draws records through the canvas. Keeps its own logical mapping (and a
/// stack of it for save/restore) and sets the canvas's mapping from it.
class Player {
public:
    Player(plat::Canvas& canvas, const Transform& pictureToDest, double pixelsPerMmX, double pixelsPerMmY,
           size_t objectCount)
        : m_canvas(canvas), m_pictureToDest(pictureToDest), m_ppmX(pixelsPerMmX), m_ppmY(pixelsPerMmY),
          m_objects(std::min<size_t>(objectCount, 65535))
    {
        // A fixed starting state, so records that draw before selecting anything don't depend on
        // what the canvas held.
        m_canvas.SelectPen(MakePen(0, 0, 0));
        m_canvas.SelectBrush(plat::Brush::SolidColor(plat::RGB(255, 255, 255)));
        m_canvas.SetBkMode(plat::BkMode::Opaque);
        m_canvas.SetBkColor(plat::RGB(255, 255, 255));
        m_canvas.SetTextColor(0);
        m_canvas.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
        ApplyMapping();
    }

    // Records change the mapping through this reference and must then call ApplyMapping for the
    // canvas to follow.
    LogicalMapping& Mapping() { return m_mapping; }
    void ApplyMapping()
    {
        // The metafile's logical mapping runs first, then the fixed picture-to-destination
        // transform. This is called after every mapping change, so the canvas always reflects
        // both.
        const Transform t = m_pictureToDest.After(m_mapping.ToDevice(m_ppmX, m_ppmY));
        m_canvas.SetScaleMapping(t.x.offset, t.y.offset, t.x.scale, t.y.scale);
    }

    // Objects: WMF puts a new object in the lowest free slot, EMF names the slot.
    void Create(GdiObject object, std::optional<size_t> slot = std::nullopt)
    {
        if (slot) {
            // A named slot grows the table up to 65536 entries to reach it. A slot at or beyond
            // that limit is ignored.
            if (*slot >= m_objects.size())
                m_objects.resize(std::min<size_t>(*slot + 1, 65536));
            if (*slot < m_objects.size())
                m_objects[*slot] = std::move(object);
            return;
        }
        // The first empty slot is reused: after deleting slot 2 of 5, the next object goes into
        // slot 2. With no free slot the table grows by one, up to 65536.
        for (GdiObject& o : m_objects)
            if (o.type == GdiObject::Type::Empty) {
                o = std::move(object);
                return;
            }
        if (m_objects.size() < 65536)
            m_objects.push_back(std::move(object));
    }
    void Select(uint32_t index)
    {
        const GdiObject* object = nullptr;
        std::optional<GdiObject> stock;
        // A stock object is built fresh on each select; other indexes read the table. Out-of-range
        // indexes and unknown stock numbers are ignored.
        if (index & 0x80000000) {
            stock = StockObject(index);
            object = stock ? &*stock : nullptr;
        } else if (index < m_objects.size()) {
            object = &m_objects[index];
        }
        if (!object)
            return;
        // Selecting an empty slot or an Other object leaves the canvas unchanged.
        switch (object->type) {
        case GdiObject::Type::Pen: m_canvas.SelectPen(object->pen); break;
        case GdiObject::Type::Brush: m_canvas.SelectBrush(object->brush); break;
        case GdiObject::Type::Font: m_canvas.SelectFont(object->font); break;
        case GdiObject::Type::Empty:
        case GdiObject::Type::Other: break;
        }
    }
    void Delete(uint32_t index)
    {
        // Emptying the slot lets unnamed creation reuse it. Stock indexes, with the high bit set,
        // fall outside the table and do nothing.
        if (index < m_objects.size())
            m_objects[index] = GdiObject{};
    }

    void Save()
    {
        // The canvas state and the logical mapping are pushed together, so Restore pops them in
        // step.
        m_canvas.SaveState();
        m_saved.push_back(m_mapping);
    }
    void Restore(int relative)
    {
        // Negative: that many levels back; positive: an absolute level.
        int levels = relative < 0 ? -relative : int(m_saved.size()) - relative + 1;
        // Popping stops when the stack is empty, so the canvas is never restored past this
        // player's saves. With three saved levels: -1 pops one, 1 pops three (3 - 1 + 1), 3 pops
        // one, 0 pops all three, and 4 or more pops none.
        while (levels-- > 0 && !m_saved.empty()) {
            m_canvas.RestoreState();
            m_mapping = m_saved.back();
            m_saved.pop_back();
        }
        // Reapplied even when nothing was popped.
        ApplyMapping();
    }

    plat::Canvas& Canvas() { return m_canvas; }

    /// sourceFromBottom: the source rectangle's y counts from the picture's
    /// bottom row, as the DIB-bits records give it.
    void DrawDib(std::span<const uint8_t> packed, const plat::Rect& dest, plat::Rect source, bool sourceFromBottom)
    {
        HDIB dib = CQvDIBUtilities::DibCopyFromPackedDib(packed);
        plat::Image image;
        // DIB data that can't be read or converted draws nothing.
        if (!dib || !CQvDIBUtilities::DibCopyToDdb(dib.get(), image))
            return;
        if (sourceFromBottom) {
            const int height = source.Height();
            // For example, in a picture 100 rows high, source top 10 and height 20 become rows 70
            // to 90 counted from the top.
            source.top = image.Height() - source.top - height;
            source.bottom = source.top + height;
        }
        m_canvas.DrawImage(image, dest, source);
    }

private:
    plat::Canvas& m_canvas;
    Transform m_pictureToDest;
    double m_ppmX, m_ppmY;
    LogicalMapping m_mapping;
    std::vector<LogicalMapping> m_saved;
    std::vector<GdiObject> m_objects;
};

std::string Cp1252Text(std::span<const uint8_t> bytes)
{
    std::string raw(bytes.begin(), bytes.end());
    // Everything from the first NUL on is dropped, so fixed-size padded fields give only their
    // text.
    raw.erase(std::find(raw.begin(), raw.end(), '\0'), raw.end());
    return plat::Cp1252ToUtf8(raw);
}

std::string Utf16Text(std::span<const uint8_t> bytes)
{
    // Two little-endian bytes a character, cut at the first NUL like Cp1252Text.
    std::u16string text = plat::LeBytesToUtf16(bytes);
    text.erase(std::find(text.begin(), text.end(), u'\0'), text.end());
    return plat::Utf16ToUtf8(text);
}

/// A cubic Bézier as line points (p0 excluded).
void FlattenBezier(plat::Point p0, plat::Point p1, plat::Point p2, plat::Point p3, std::vector<plat::Point>& out)
{
    // Each curve becomes 16 straight segments. The last point is exactly p3, since t reaches 1 and
    // u reaches 0.
    constexpr int kSteps = 16;
    for (int i = 1; i <= kSteps; ++i) {
        const double t = double(i) / kSteps, u = 1 - t;
        const double x = u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x;
        const double y = u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y;
        out.push_back({int(std::lround(x)), int(std::lround(y))});
    }
}

// ------------------------------------------------------- Windows metafiles

/// One record's parameter words, every read checked against the record.
class WmfParams {
public:
    explicit WmfParams(std::span<const uint8_t> p) : m_p(p) {}
    [[nodiscard]] size_t Size() const { return m_p.size(); }
    // Has is the only bounds check: Word and Dword read unchecked, so callers test the size
    // through need first.
    [[nodiscard]] bool Has(size_t bytes) const { return bytes <= m_p.size(); }
    // Word counts 16-bit words, while Dword takes a byte offset.
    [[nodiscard]] int16_t Word(size_t index) const { return S16(m_p, index * 2); }
    [[nodiscard]] uint32_t Dword(size_t byteAt) const { return Le32(m_p, byteAt); }
    [[nodiscard]] std::span<const uint8_t> Bytes() const { return m_p; }

private:
    std::span<const uint8_t> m_p;
};

void PlayWmfRecord(Player& player, uint16_t function, const WmfParams& p)
{
    plat::Canvas& c = player.Canvas();
    auto need = [&](size_t bytes) { return p.Has(bytes); };
    // Reads count pairs starting at a word index, x before y.
    auto points = [&](size_t at, size_t count) {
        std::vector<plat::Point> pts;
        for (size_t i = 0; i < count; ++i)
            pts.push_back({p.Word(at + 2 * i), p.Word(at + 2 * i + 1)});
        return pts;
    };
    switch (function) {
    // Each mapping record updates the player's mapping and reapplies it at once.
    case 0x0102: if (need(2)) { player.Mapping().mapMode = p.Word(0); player.ApplyMapping(); } break;
    case 0x0103: if (need(2)) c.SetBkMode(p.Word(0) == 1 ? plat::BkMode::Transparent : plat::BkMode::Opaque); break;
    case 0x0106: if (need(2)) c.SetPolyFillMode(p.Word(0) == 2 ? plat::FillMode::Winding : plat::FillMode::Alternate); break;
    // The lowest alignment bit is never passed to the canvas.
    case 0x012E: if (need(2)) c.SetTextAlign(uint16_t(p.Word(0)) & ~1u); break;
    case 0x0201: if (need(4)) c.SetBkColor(p.Dword(0) & 0xFFFFFF); break;
    case 0x0209: if (need(4)) c.SetTextColor(p.Dword(0) & 0xFFFFFF); break;
    // Parameters are stored last-first: word 1 is x and word 0 is y.
    case 0x020B: if (need(4)) { player.Mapping().windowOrg = {p.Word(1), p.Word(0)}; player.ApplyMapping(); } break;
    case 0x020C:
        if (need(4)) {
            player.Mapping().windowExt = {p.Word(1), p.Word(0)};
            player.ApplyMapping();
        }
        break;
    case 0x020D: if (need(4)) { player.Mapping().viewportOrg = {p.Word(1), p.Word(0)}; player.ApplyMapping(); } break;
    case 0x020E: if (need(4)) { player.Mapping().viewportExt = {p.Word(1), p.Word(0)}; player.ApplyMapping(); } break;
    case 0x020F:
        if (need(4)) {
            auto& org = player.Mapping().windowOrg;
            // Offsets add to the origin in 64 bits, clamped to ±1e9, so repeated offsets can't
            // overflow int.
            org.x = int(std::clamp<int64_t>(int64_t(org.x) + p.Word(1), -1000000000, 1000000000));
            org.y = int(std::clamp<int64_t>(int64_t(org.y) + p.Word(0), -1000000000, 1000000000));
            player.ApplyMapping();
        }
        break;
    case 0x0410:  // SCALEWINDOWEXT: yDenom, yNum, xDenom, xNum
        // Both denominators must be non-zero, while numerators may be zero or negative. For
        // example, extent 1000 with xNum 1 and xDenom 2 becomes 500.
        if (need(8) && p.Word(0) && p.Word(2)) {
            auto& ext = player.Mapping().windowExt;
            auto scaled = [](int value, int num, int denom) {
                return int(std::clamp<int64_t>(int64_t(value) * num / denom, -1000000000, 1000000000));
            };
            ext.cx = scaled(ext.cx, p.Word(3), p.Word(2));
            ext.cy = scaled(ext.cy, p.Word(1), p.Word(0));
            player.ApplyMapping();
        }
        break;
    case 0x02FA:  // CREATEPENINDIRECT: style, width (x, y), colour
        if (need(10)) {
            GdiObject o;
            o.type = GdiObject::Type::Pen;
            // The x width is word 1 and the colour dword sits at byte 6; the y width is not read.
            o.pen = MakePen(uint16_t(p.Word(0)), p.Word(1), p.Dword(6));
            player.Create(o);
        }
        break;
    case 0x02FC:  // CREATEBRUSHINDIRECT: style, colour, hatch
        if (need(8)) {
            GdiObject o;
            o.type = GdiObject::Type::Brush;
            o.brush = MakeBrush(uint16_t(p.Word(0)), p.Dword(2), uint16_t(p.Word(3)));
            player.Create(o);
        }
        break;
    case 0x02FB:  // CREATEFONTINDIRECT: LOGFONT with 16-bit numbers and a 32-byte face
        // The first 18 bytes hold height, escapement, weight and the flag bytes. The face follows,
        // up to 32 bytes, or fewer if the record ends early: 26 parameter bytes give an 8-byte
        // face.
        if (need(18)) {
            GdiObject o;
            o.type = GdiObject::Type::Font;
            o.font.height = p.Word(0);
            o.font.escapement = p.Word(2);
            // A weight of 0 becomes the normal weight.
            o.font.weight = p.Word(4) ? p.Word(4) : plat::FW_NORMAL;
            o.font.italic = p.Bytes()[10] != 0;
            o.font.underline = p.Bytes()[11] != 0;
            o.font.strikeOut = p.Bytes()[12] != 0;
            const std::string face = Cp1252Text(p.Bytes().subspan(18, std::min<size_t>(32, p.Size() - 18)));
            if (!face.empty())
                o.font.face = face;
            player.Create(o);
        }
        break;
    // These objects still take a slot, so later slot numbers match the order the file creates them
    // in.
    case 0x00F7: case 0x06FF: case 0x0142: case 0x01F9: {  // palette, region, pattern brushes
        GdiObject o;
        o.type = function == 0x0142 || function == 0x01F9 ? GdiObject::Type::Brush : GdiObject::Type::Other;
        o.brush = MakeBrush(3, 0, 0);
        player.Create(o);
        break;
    }
    // Handles are read as unsigned 16-bit, so no select here reaches the stock range.
    case 0x012D: if (need(2)) player.Select(uint16_t(p.Word(0))); break;
    case 0x01F0: if (need(2)) player.Delete(uint16_t(p.Word(0))); break;
    case 0x001E: player.Save(); break;
    // The level is signed: negative counts back, positive is absolute.
    case 0x0127: if (need(2)) player.Restore(p.Word(0)); break;
    // Rectangles come as bottom, right, top, left in words 0-3, hence the reversed reads.
    case 0x0416: if (need(8)) c.IntersectClipRect(plat::Rect(p.Word(3), p.Word(2), p.Word(1), p.Word(0))); break;
    case 0x0214: if (need(4)) c.MoveTo(p.Word(1), p.Word(0)); break;
    case 0x0213: if (need(4)) c.LineTo(p.Word(1), p.Word(0)); break;
    case 0x041B: if (need(8)) c.Rectangle(p.Word(3), p.Word(2), p.Word(1), p.Word(0)); break;
    case 0x0418: if (need(8)) c.Ellipse(p.Word(3), p.Word(2), p.Word(1), p.Word(0)); break;
    case 0x061C: if (need(12)) c.RoundRect(p.Word(5), p.Word(4), p.Word(3), p.Word(2), p.Word(1), p.Word(0)); break;
    case 0x0817: case 0x081A: case 0x0830:  // ARC, PIE, CHORD: end, start, box (reversed)
        if (need(16)) {
            const int l = p.Word(7), t = p.Word(6), r = p.Word(5), b = p.Word(4);
            const int xs = p.Word(3), ys = p.Word(2), xe = p.Word(1), ye = p.Word(0);
            if (function == 0x0817)
                c.Arc(l, t, r, b, xs, ys, xe, ye);
            else if (function == 0x081A)
                c.Pie(l, t, r, b, xs, ys, xe, ye);
            else
                c.Chord(l, t, r, b, xs, ys, xe, ye);
        }
        break;
    case 0x0324: case 0x0325:
        if (need(2)) {
            // The point count is unsigned 16-bit, and all points must fit. For example, 3 points
            // need 2 + 12 = 14 bytes.
            const size_t n = size_t(uint16_t(p.Word(0)));
            if (!need(2 + 4 * n))
                break;
            const auto pts = points(1, n);
            if (function == 0x0324)
                c.Polygon(pts);
            else
                c.Polyline(pts);
        }
        break;
    case 0x0538:
        if (need(2)) {
            // The counts follow the polygon count, then all the points, checked before reading.
            // For example, polygons of 3 and 4 points need 2 + 4 + 28 = 34 bytes.
            const size_t polys = size_t(uint16_t(p.Word(0)));
            if (!need(2 + 2 * polys))
                break;
            std::vector<int> counts;
            size_t total = 0;
            for (size_t i = 0; i < polys; ++i) {
                counts.push_back(uint16_t(p.Word(1 + i)));
                total += size_t(counts.back());
            }
            if (!need(2 + 2 * polys + 4 * total))
                break;
            c.PolyPolygon(points(1 + polys, total), counts);
        }
        break;
    case 0x041F: if (need(8)) c.SetPixel(p.Word(3), p.Word(2), p.Dword(0) & 0xFFFFFF); break;
    case 0x0521:  // TEXTOUT: count, text (padded to a word), y, x
        if (need(2)) {
            const size_t n = size_t(uint16_t(p.Word(0)));
            // The text is padded to an even length so the words after it stay aligned. For
            // example, 5 characters pad to 6, which puts y at word 4 and x at word 5.
            const size_t padded = (n + 1) & ~size_t(1);
            if (!need(2 + padded + 4))
                break;
            const std::string text = Cp1252Text(p.Bytes().subspan(2, n));
            c.TextOut(p.Word(1 + padded / 2 + 1), p.Word(1 + padded / 2), text);
        }
        break;
    case 0x0A32:  // EXTTEXTOUT: y, x, count, options, [rectangle], text
        if (need(8)) {
            const int y = p.Word(0), x = p.Word(1);
            const size_t n = size_t(uint16_t(p.Word(2)));
            const uint16_t options = uint16_t(p.Word(3));
            size_t at = 8;
            // Either flag moves the text to byte 16 past a four-word rectangle. Only the 0x0002
            // flag fills that rectangle with the background colour.
            if (options & 0x0006) {  // ETO_OPAQUE | ETO_CLIPPED carry a rectangle
                if (!need(16))
                    break;
                if (options & 0x0002)
                    c.FillSolidRect(plat::Rect(p.Word(4), p.Word(5), p.Word(6), p.Word(7)), c.GetBkColor());
                at = 16;
            }
            if (!need(at + n))
                break;
            c.TextOut(x, y, Cp1252Text(p.Bytes().subspan(at, n)));
        }
        break;
    case 0x061D:  // PATBLT: rop, height, width, y, x
        if (need(12)) {
            const uint32_t rop = p.Dword(0);
            // The rectangle is x and y plus width and height.
            const plat::Rect r(p.Word(5), p.Word(4), p.Word(5) + p.Word(3), p.Word(4) + p.Word(2));
            // One raster code fills with the current brush, and two others fill with black or
            // white. Any other code draws nothing.
            if (rop == 0x00F00021)
                c.FillRect(r, c.GetBrush());
            else if (rop == 0x00FF0062 || rop == 0x00000042)
                c.FillSolidRect(r, rop == 0x42 ? plat::RGB(0, 0, 0) : plat::RGB(255, 255, 255));
        }
        break;
    case 0x0F43:  // STRETCHDIB: rop, usage, src h, w, y, x, dest h, w, y, x, DIB
        if (need(22)) {
            // Each rectangle is x and y plus width and height. The DIB follows the 22 parameter
            // bytes, and its source y counts from the bottom row.
            const plat::Rect dest(p.Word(10), p.Word(9), p.Word(10) + p.Word(8), p.Word(9) + p.Word(7));
            const plat::Rect src(p.Word(6), p.Word(5), p.Word(6) + p.Word(4), p.Word(5) + p.Word(3));
            player.DrawDib(p.Bytes().subspan(22), dest, src, true);
        }
        break;
    case 0x0B41:  // DIBSTRETCHBLT: rop, src h, w, y, x, dest h, w, y, x, DIB
        // At least one byte must follow the fixed words, so a record without a DIB draws nothing.
        // Here the source y is passed as counting from the top.
        if (need(20) && p.Size() > 20) {
            const plat::Rect dest(p.Word(9), p.Word(8), p.Word(9) + p.Word(7), p.Word(8) + p.Word(6));
            const plat::Rect src(p.Word(5), p.Word(4), p.Word(5) + p.Word(3), p.Word(4) + p.Word(2));
            player.DrawDib(p.Bytes().subspan(20), dest, src, false);
        }
        break;
    case 0x0940:  // DIBBITBLT: rop, src y, x, height, width, dest y, x, DIB
        if (need(16) && p.Size() > 16) {
            // One width and height serve both rectangles.
            const int w = p.Word(5), h = p.Word(4);
            const plat::Rect dest(p.Word(7), p.Word(6), p.Word(7) + w, p.Word(6) + h);
            const plat::Rect src(p.Word(3), p.Word(2), p.Word(3) + w, p.Word(2) + h);
            player.DrawDib(p.Bytes().subspan(16), dest, src, false);
        }
        break;
    default: break;  // records without a drawing meaning here
    }
}

/// Calls f(function, params) for each record; false when a record runs past the data.
template <typename F>
bool WalkWmf(std::span<const uint8_t> metafile, F&& f)
{
    // The header's length in 16-bit words is at byte 2, and the records start after it.
    const size_t headerWords = Le16(metafile, 2);
    size_t at = headerWords * 2;
    // Each record is a 32-bit length in words, a 16-bit function, then the parameters. For
    // example, a 5-word record holds 10 bytes, 4 of them parameters.
    while (at + 6 <= metafile.size()) {
        const uint64_t words = Le32(metafile, at);
        const uint16_t function = Le16(metafile, at + 4);
        // A record shorter than 3 words, or one reaching past the data, fails the whole walk. The
        // 64-bit length keeps the multiplication from wrapping.
        if (words < 3 || at + words * 2 > metafile.size())
            return false;
        // Function 0 ends the walk; bytes after it aren't examined.
        if (function == 0x0000)
            return true;
        f(function, WmfParams(metafile.subspan(at + 6, size_t(words * 2 - 6))));
        at += size_t(words * 2);
    }
    // With no end record, the walk succeeds only when the last record ends exactly at the end of
    // the data.
    return at == metafile.size();
}

// ------------------------------------------------------ enhanced metafiles

struct EmfHeader {
    // Bounds and frame are inclusive, so sizes taken from them add 1.
    plat::Rect bounds;   // device pixels, inclusive
    plat::Rect frame;    // 0.01 mm, inclusive
    uint32_t bytes = 0;
    uint16_t handles = 0;
    // device and millimeters give the reference device's size in pixels and in millimetres; Play
    // derives pixels per mm from them.
    plat::Size device;
    plat::Size millimeters;
};

bool ParseEmfHeader(std::span<const uint8_t> b, EmfHeader& h, std::string* errorText)
{
    // The first record must be type 1 with the signature at byte 40.
    if (b.size() < kEmfHeaderMin || Le32(b, 0) != 1 || Le32(b, 40) != kEmfSignature) {
        SetError(errorText, "The file is not an enhanced metafile.");
        return false;
    }
    h.bounds = {S32(b, 8), S32(b, 12), S32(b, 16), S32(b, 20)};
    h.frame = {S32(b, 24), S32(b, 28), S32(b, 32), S32(b, 36)};
    h.bytes = Le32(b, 48);
    h.handles = Le16(b, 56);
    h.device = {S32(b, 72), S32(b, 76)};
    h.millimeters = {S32(b, 80), S32(b, 84)};
    // The total size must cover the fixed header and fit in the data. The header record's own size
    // at byte 4 must lie between those two.
    if (h.bytes < kEmfHeaderMin || h.bytes > b.size() || Le32(b, 4) < kEmfHeaderMin || Le32(b, 4) > h.bytes) {
        SetError(errorText, "The enhanced metafile is cut short.");
        return false;
    }
    return true;
}

// total is header.bytes rather than the span size, so bytes past the stated size are never walked.
template <typename F>
bool WalkEmf(std::span<const uint8_t> emf, uint32_t total, F&& f)
{
    size_t at = 0;
    // Sizes must be at least 8 and a multiple of 4. The header is walked as the first record, and
    // the end record (type 14) goes to f before the walk ends. Unlike WalkWmf, running out of data
    // without it fails.
    while (at + 8 <= total) {
        const uint32_t type = Le32(emf, at), size = Le32(emf, at + 4);
        if (size < 8 || size % 4 != 0 || at + size > total)
            return false;
        f(type, emf.subspan(at, size));
        if (type == 14)  // EOF
            return true;
        at += size;
    }
    return false;
}

void PlayEmfRecord(Player& player, uint32_t type, std::span<const uint8_t> r)
{
    plat::Canvas& c = player.Canvas();
    auto need = [&](size_t bytes) { return bytes <= r.size(); };
    auto i32 = [&](size_t at) { return S32(r, at); };
    auto points16 = [&](size_t at, size_t count) {
        std::vector<plat::Point> pts;
        for (size_t i = 0; i < count; ++i)
            pts.push_back({S16(r, at + 4 * i), S16(r, at + 4 * i + 2)});
        return pts;
    };
    auto points32 = [&](size_t at, size_t count) {
        std::vector<plat::Point> pts;
        for (size_t i = 0; i < count; ++i)
            pts.push_back({S32(r, at + 8 * i), S32(r, at + 8 * i + 4)});
        return pts;
    };
    // Point records hold a 16-byte bounds rectangle at 8 and the count at 24. The count is checked
    // by division: a 52-byte record holds at most 3 points of 8 bytes or 6 of 4 bytes.
    auto polyPoints = [&](bool small, std::vector<plat::Point>& pts) {
        // bounds (16), count, points
        if (!need(28))
            return false;
        const size_t n = Le32(r, 24);
        if (n > (r.size() - 28) / (small ? 4 : 8))
            return false;
        pts = small ? points16(28, n) : points32(28, n);
        return true;
    };
    switch (type) {
    // Unlike the Windows records, these carry x before y.
    case 9: if (need(16)) { player.Mapping().windowExt = {i32(8), i32(12)}; player.ApplyMapping(); } break;
    case 10: if (need(16)) { player.Mapping().windowOrg = {i32(8), i32(12)}; player.ApplyMapping(); } break;
    case 11: if (need(16)) { player.Mapping().viewportExt = {i32(8), i32(12)}; player.ApplyMapping(); } break;
    case 12: if (need(16)) { player.Mapping().viewportOrg = {i32(8), i32(12)}; player.ApplyMapping(); } break;
    case 17: if (need(12)) { player.Mapping().mapMode = i32(8); player.ApplyMapping(); } break;
    case 18: if (need(12)) c.SetBkMode(i32(8) == 1 ? plat::BkMode::Transparent : plat::BkMode::Opaque); break;
    case 19: if (need(12)) c.SetPolyFillMode(i32(8) == 2 ? plat::FillMode::Winding : plat::FillMode::Alternate); break;
    case 22: if (need(12)) c.SetTextAlign(Le32(r, 8) & ~1u); break;
    case 24: if (need(12)) c.SetTextColor(Le32(r, 8) & 0xFFFFFF); break;
    case 25: if (need(12)) c.SetBkColor(Le32(r, 8) & 0xFFFFFF); break;
    case 27: if (need(16)) c.MoveTo(i32(8), i32(12)); break;
    case 54: if (need(16)) c.LineTo(i32(8), i32(12)); break;
    case 15: if (need(20)) c.SetPixel(i32(8), i32(12), Le32(r, 16) & 0xFFFFFF); break;
    case 30: if (need(24)) c.IntersectClipRect(plat::Rect(i32(8), i32(12), i32(16), i32(20))); break;
    case 33: player.Save(); break;
    // Same level rule as the Windows records: negative counts back, positive is absolute.
    case 34: if (need(12)) player.Restore(i32(8)); break;
    // Selects use all 32 bits, so stock indexes with the high bit reach StockObject.
    case 37: if (need(12)) player.Select(Le32(r, 8)); break;
    case 40: if (need(12)) player.Delete(Le32(r, 8)); break;
    case 38:  // CREATEPEN: slot, style, width (x, y), colour
        if (need(28)) {
            GdiObject o;
            o.type = GdiObject::Type::Pen;
            o.pen = MakePen(Le32(r, 12), i32(16), Le32(r, 24));
            // The slot number is at byte 8.
            player.Create(o, Le32(r, 8));
        }
        break;
    case 95:  // EXTCREATEPEN: slot, bitmap (4 x 4), style, width, brush style, colour
        if (need(44)) {
            GdiObject o;
            o.type = GdiObject::Type::Pen;
            // Style at 28 after the bitmap fields, width at 32 and colour at 40.
            o.pen = MakePen(Le32(r, 28), i32(32), Le32(r, 40));
            player.Create(o, Le32(r, 8));
        }
        break;
    case 39:  // CREATEBRUSHINDIRECT: slot, style, colour, hatch
        if (need(24)) {
            GdiObject o;
            o.type = GdiObject::Type::Brush;
            o.brush = MakeBrush(Le32(r, 12), Le32(r, 16), Le32(r, 20));
            player.Create(o, Le32(r, 8));
        }
        break;
    case 93: case 94:  // pattern brushes
        if (need(12)) {
            GdiObject o;
            o.type = GdiObject::Type::Brush;
            o.brush = MakeBrush(3, 0, 0);
            player.Create(o, Le32(r, 8));
        }
        break;
    case 82:  // EXTCREATEFONTINDIRECTW: slot, LOGFONTW
        // A slot, then a 92-byte font record: height at 12, escapement at 20, weight at 28, flag
        // bytes at 32-34, and a 64-byte face of 32 characters at 40.
        if (need(12 + 92)) {
            GdiObject o;
            o.type = GdiObject::Type::Font;
            o.font.height = i32(12);
            o.font.escapement = i32(20);
            o.font.weight = i32(28) ? i32(28) : plat::FW_NORMAL;
            o.font.italic = r[32] != 0;
            o.font.underline = r[33] != 0;
            o.font.strikeOut = r[34] != 0;
            const std::string face = Utf16Text(r.subspan(40, 64));
            if (!face.empty())
                o.font.face = face;
            player.Create(o, Le32(r, 8));
        }
        break;
    case 43: if (need(24)) c.Rectangle(i32(8), i32(12), i32(16), i32(20)); break;
    case 42: if (need(24)) c.Ellipse(i32(8), i32(12), i32(16), i32(20)); break;
    case 44: if (need(32)) c.RoundRect(i32(8), i32(12), i32(16), i32(20), i32(24), i32(28)); break;
    case 45: case 46: case 47:
        if (need(40)) {
            const int l = i32(8), t = i32(12), rr = i32(16), b = i32(20);
            if (type == 45)
                c.Arc(l, t, rr, b, i32(24), i32(28), i32(32), i32(36));
            else if (type == 46)
                c.Chord(l, t, rr, b, i32(24), i32(28), i32(32), i32(36));
            else
                c.Pie(l, t, rr, b, i32(24), i32(28), i32(32), i32(36));
        }
        break;
    // Types 85 and above carry 16-bit points, the others 32-bit. Only 3 and 86 close a polygon.
    // The forms that start from the current position leave it at the last point drawn.
    case 3: case 4: case 86: case 87: case 6: case 89: case 2: case 85: case 5: case 88: {
        const bool small = type >= 85;
        std::vector<plat::Point> pts;
        if (!polyPoints(small, pts) || pts.empty())
            break;
        const bool fromCurrent = type == 6 || type == 89 || type == 5 || type == 88;
        const bool bezier = type == 2 || type == 85 || type == 5 || type == 88;
        if (fromCurrent)
            pts.insert(pts.begin(), c.GetCurrentPosition());
        if (bezier) {
            // Each group of three points after the first is one cubic segment from the last
            // emitted point, and a shorter trailing group is dropped. For example, 7 points give
            // two segments and 1 + 2 × 16 = 33 line points.
            std::vector<plat::Point> line{pts.front()};
            for (size_t i = 1; i + 2 < pts.size(); i += 3)
                FlattenBezier(line.back(), pts[i], pts[i + 1], pts[i + 2], line);
            pts = std::move(line);
        }
        if (type == 3 || type == 86)
            c.Polygon(pts);
        else
            c.Polyline(pts);
        if (fromCurrent)
            c.MoveTo(pts.back());
        break;
    }
    case 7: case 8: case 90: case 91: {  // POLYPOLYLINE, POLYPOLYGON (32 / 16 bits)
        if (!need(32))
            break;
        const bool small = type >= 90;
        const size_t polys = Le32(r, 24), total = Le32(r, 28);
        // Both counts are checked by division against the bytes present. For example, a 64-byte
        // record with 2 polygons has room for (64 - 32 - 8) / 8 = 3 32-bit points.
        if (polys > (r.size() - 32) / 4 || total > (r.size() - 32 - 4 * polys) / (small ? 4 : 8))
            break;
        std::vector<int> counts;
        size_t sum = 0;
        for (size_t i = 0; i < polys; ++i) {
            counts.push_back(int(Le32(r, 32 + 4 * i)));
            sum += size_t(Le32(r, 32 + 4 * i));
        }
        // The counts must add up to the stated total, so each count stays within the record and
        // the slices below stay inside pts.
        if (sum != total)
            break;
        const size_t at = 32 + 4 * polys;
        const auto pts = small ? points16(at, total) : points32(at, total);
        if (type == 8 || type == 91) {
            c.PolyPolygon(pts, counts);
        } else {
            size_t start = 0;
            // Each count draws its own separate line.
            for (int n : counts) {
                c.Polyline(std::span<const plat::Point>(pts).subspan(start, size_t(n)));
                start += size_t(n);
            }
        }
        break;
    }
    case 84:  // EXTTEXTOUTW: bounds, mode, scales, reference, count, offset, options, rectangle, dx offset
        // Reference point at 36, character count at 44 and the text's byte offset within the
        // record at 48; the text takes two bytes a character.
        if (need(76)) {
            const int x = i32(36), y = i32(40);
            const size_t n = Le32(r, 44), offset = Le32(r, 48);
            const uint32_t options = Le32(r, 52);
            // For example, a 100-byte record with offset 76 holds at most 12 characters.
            if (offset > r.size() || n > (r.size() - offset) / 2)
                break;
            // Only the 0x0002 option fills the rectangle with the background colour before the
            // text.
            if (options & 0x0002)
                c.FillSolidRect(plat::Rect(i32(56), i32(60), i32(64), i32(68)), c.GetBkColor());
            c.TextOut(x, y, Utf16Text(r.subspan(offset, n * 2)));
        }
        break;
    case 81:  // STRETCHDIBITS
        if (need(80)) {
            // Destination at 24 and 28, source at 32-44, header and bits locations at 48-60, and
            // destination size at 72 and 76.
            const int xDest = i32(24), yDest = i32(28), xSrc = i32(32), ySrc = i32(36);
            const int cxSrc = i32(40), cySrc = i32(44);
            const uint32_t offBmi = Le32(r, 48), cbBmi = Le32(r, 52), offBits = Le32(r, 56), cbBits = Le32(r, 60);
            const int cxDest = i32(72), cyDest = i32(76);
            // Each length is compared with the room left after its offset, so offset plus length
            // can't overflow.
            if (offBmi > r.size() || cbBmi > r.size() - offBmi || offBits > r.size() || cbBits > r.size() - offBits)
                break;
            // The header bytes and then the bits are joined into one packed buffer for DrawDib.
            std::vector<uint8_t> packed(r.begin() + offBmi, r.begin() + offBmi + cbBmi);
            packed.insert(packed.end(), r.begin() + offBits, r.begin() + offBits + cbBits);
            player.DrawDib(packed, plat::Rect(xDest, yDest, xDest + cxDest, yDest + cyDest),
                           plat::Rect(xSrc, ySrc, xSrc + cxSrc, ySrc + cySrc), true);
        }
        break;
    case 76: case 77:  // BITBLT, STRETCHBLT
        if (need(100)) {
            const int xDest = i32(24), yDest = i32(28), cxDest = i32(32), cyDest = i32(36);
            const uint32_t rop = Le32(r, 40);
            const int xSrc = i32(44), ySrc = i32(48);
            const uint32_t offBmi = Le32(r, 84), cbBmi = Le32(r, 88), offBits = Le32(r, 92), cbBits = Le32(r, 96);
            const plat::Rect dest(xDest, yDest, xDest + cxDest, yDest + cyDest);
            // A record without a bitmap fills the destination using the same raster codes as
            // PATBLT.
            if (cbBmi == 0) {
                if (rop == 0x00F00021)
                    c.FillRect(dest, c.GetBrush());
                else if (rop == 0x00FF0062 || rop == 0x00000042)
                    c.FillSolidRect(dest, rop == 0x42 ? plat::RGB(0, 0, 0) : plat::RGB(255, 255, 255));
                break;
            }
            if (offBmi > r.size() || cbBmi > r.size() - offBmi || offBits > r.size() || cbBits > r.size() - offBits)
                break;
            int cxSrc = cxDest, cySrc = cyDest;
            // Only the stretching form has its own source size at 100; otherwise source and
            // destination sizes match.
            if (type == 77 && need(108)) {
                cxSrc = i32(100);
                cySrc = i32(104);
            }
            std::vector<uint8_t> packed(r.begin() + offBmi, r.begin() + offBmi + cbBmi);
            packed.insert(packed.end(), r.begin() + offBits, r.begin() + offBits + cbBits);
            player.DrawDib(packed, dest, plat::Rect(xSrc, ySrc, xSrc + cxSrc, ySrc + cySrc), false);
        }
        break;
    default: break;
    }
}

/// Window extent and origin a Windows metafile sets for itself, if any.
struct WmfWindow {
    std::optional<plat::Point> origin;
    std::optional<plat::Size> extent;
};

WmfWindow FindWmfWindow(std::span<const uint8_t> metafile)
{
    WmfWindow window;
    WalkWmf(metafile, [&](uint16_t function, const WmfParams& p) {
        // Only the first origin and the first extent count, even if later records change them. A
        // walk that fails partway keeps what it found before the failure.
        if (function == 0x020B && p.Has(4) && !window.origin)
            window.origin = plat::Point{p.Word(1), p.Word(0)};
        if (function == 0x020C && p.Has(4) && !window.extent)
            window.extent = plat::Size{p.Word(1), p.Word(0)};
    });
    return window;
}

Transform RectMapping(double fromLeft, double fromTop, double fromWidth, double fromHeight, const plat::Rect& to)
{
    // A zero size is treated as 1 to avoid dividing by zero.
    if (fromWidth == 0)
        fromWidth = 1;
    if (fromHeight == 0)
        fromHeight = 1;
    // For example, 2000 × 1000 from 0,0 onto a 200 × 100 rectangle at 10,20 gives scale 0.1 and
    // offsets 10 and 20.
    const double sx = to.Width() / fromWidth, sy = to.Height() / fromHeight;
    return {{sx, to.left - fromLeft * sx}, {sy, to.top - fromTop * sy}};
}

}  // namespace

// ------------------------------------------------------------------ reading

bool CMetaFile::LooksLikeMetafile(std::span<const uint8_t> b)
{
    // The key alone is enough here; Read checks the full header.
    if (b.size() >= 4 && Le32(b, 0) == kPlaceableKey)
        return true;
    if (b.size() >= 44 && Le32(b, 0) == 1 && Le32(b, 40) == kEmfSignature)
        return true;
    // A plain header: type 1 or 2, a 9-word header length, and one of two accepted version words.
    return b.size() >= kMetaHeaderSize && (Le16(b, 0) == 1 || Le16(b, 0) == 2) && Le16(b, 2) == 9 &&
           (Le16(b, 4) == 0x0300 || Le16(b, 4) == 0x0100);
}

bool CMetaFile::Read(std::span<const uint8_t> bytes, std::string* errorText)
{
    // Cleared first, so a failed read leaves Kind::None instead of the previous file.
    m_kind = Kind::None;
    m_records.clear();
    m_placeable = PlaceableHeader{};
    // The enhanced signature is tested first. Everything else goes to the Windows reader, which
    // refuses non-metafiles itself.
    if (bytes.size() >= 44 && Le32(bytes, 0) == 1 && Le32(bytes, 40) == kEmfSignature)
        return ReadEnhanced(bytes, errorText);
    return ReadWindows(bytes, errorText);
}

bool CMetaFile::Read(plat::ByteStream& file, std::string* errorText)
{
    // Only the bytes from the stream's current position onward are read.
    const uint64_t length = file.Remaining();
    if (length > kMaxMetafileBytes) {
        SetError(errorText, "The metafile is too large.");
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    if (!file.Read(bytes)) {
        SetError(errorText, "The metafile could not be read: " + file.LastErrorText());
        return false;
    }
    return Read(std::span<const uint8_t>(bytes), errorText);
}

bool CMetaFile::ReadFile(const std::filesystem::path& path, std::string* errorText)
{
    plat::File file;
    if (!file.Open(path, plat::File::Mode::Read)) {
        SetError(errorText, file.LastErrorText());
        return false;
    }
    return Read(file, errorText);
}

bool CMetaFile::ReadWindows(std::span<const uint8_t> bytes, std::string* errorText)
{
    if (bytes.size() < 4) {
        SetError(errorText, "The metafile is cut short.");
        return false;
    }
    size_t start = 0;
    PlaceableHeader placeable;
    // The placeable fields are kept as read, for sizing in Play, Display and NaturalSize.
    if (Le32(bytes, 0) == kPlaceableKey) {
        if (bytes.size() < kPlaceableHeaderSize) {
            SetError(errorText, "The placeable metafile header is cut short.");
            return false;
        }
        placeable.key = Le32(bytes, 0);
        placeable.hmf = Le16(bytes, 4);
        placeable.left = S16(bytes, 6);
        placeable.top = S16(bytes, 8);
        placeable.right = S16(bytes, 10);
        placeable.bottom = S16(bytes, 12);
        placeable.inch = Le16(bytes, 14);
        placeable.reserved = Le32(bytes, 16);
        placeable.checksum = Le16(bytes, 20);
        start = kPlaceableHeaderSize;
    }
    if (bytes.size() < start + kMetaHeaderSize) {
        SetError(errorText, "The metafile header is cut short.");
        return false;
    }
    const auto header = bytes.subspan(start);
    const uint16_t type = Le16(header, 0);
    if (type != 1 && type != 2) {
        SetError(errorText, "The file is not a Windows metafile.");
        return false;
    }
    // The size field counts 16-bit words, so 300 words are 600 bytes. Data beyond that size is
    // dropped.
    const uint64_t size = uint64_t(Le32(header, 6)) * 2;
    // The header length word must be at least 9, and the stated size must cover the header and fit
    // in the data.
    if (Le16(header, 2) < 9 || size < kMetaHeaderSize || size > header.size()) {
        SetError(errorText, "The metafile is shorter than its header says.");
        return false;
    }
    const auto metafile = header.first(static_cast<size_t>(size));
    // This walk only validates: nothing is stored unless every record fits.
    if (!WalkWmf(metafile, [](uint16_t, const WmfParams&) {})) {
        SetError(errorText, "A metafile record runs past the end of the file.");
        return false;
    }
    // State is committed only after full validation.
    m_placeable = placeable;
    m_records.assign(metafile.begin(), metafile.end());
    m_kind = Kind::Windows;
    return true;
}

bool CMetaFile::ReadEnhanced(std::span<const uint8_t> bytes, std::string* errorText)
{
    EmfHeader header;
    if (!ParseEmfHeader(bytes, header, errorText))
        return false;
    if (!WalkEmf(bytes, header.bytes, [](uint32_t, std::span<const uint8_t>) {})) {
        SetError(errorText, "An enhanced metafile record runs past the end of the file.");
        return false;
    }
    // Only the stated header.bytes are kept.
    m_records.assign(bytes.begin(), bytes.begin() + header.bytes);
    m_kind = Kind::Enhanced;
    return true;
}

// ------------------------------------------------------------------ playing

bool CMetaFile::Play(plat::Canvas& canvas, const plat::Rect& rect) const
{
    if (m_kind == Kind::None)
        return false;
    // Restored to this level on every exit, once the records have run.
    const int level = canvas.SaveState();
    // The destination in device pixels: records draw through a mapping of our own.
    const plat::Rect device = canvas.LPtoDP(rect);
    canvas.ResetMapping();
    // The clip is set in device pixels, so drawing is cut to the destination whatever mapping the
    // records set.
    canvas.IntersectClipRect(device);
    bool ok = true;
    if (m_kind == Kind::Windows) {
        // The picture size comes from the first window records, then the placeable box. Without
        // either, the destination's own size maps one to one.
        const WmfWindow window = FindWmfWindow(m_records);
        double left = 0, top = 0, width = device.Width(), height = device.Height();
        if (window.extent) {
            left = window.origin ? window.origin->x : 0;
            top = window.origin ? window.origin->y : 0;
            width = window.extent->cx;
            height = window.extent->cy;
        } else if (m_placeable.key == kPlaceableKey) {
            left = m_placeable.left;
            top = m_placeable.top;
            width = m_placeable.right - m_placeable.left;
            height = m_placeable.bottom - m_placeable.top;
        }
        // The records' window maps onto the rectangle; their own window
        // records then set the logical side of that mapping.
        const Transform windowToDest = RectMapping(0, 0, width, height, device);
        // Metric modes assume 96 pixels an inch. The table is pre-sized from the header word at
        // byte 10.
        Player player(canvas, windowToDest, 96 / 25.4, 96 / 25.4, Le16(m_records, 10));
        // Equal window and viewport extents give scale 1 and a shift by the origin. For example,
        // origin 100 and width 1000 onto a 500-pixel rectangle map logical 100 to device 0 and
        // 1100 to 500.
        player.Mapping().mapMode = 8;
        player.Mapping().windowOrg = {int(left), int(top)};
        player.Mapping().windowExt = {int(width), int(height)};
        player.Mapping().viewportExt = {int(width), int(height)};
        player.ApplyMapping();
        // ok reports only whether the walk reached a proper end; records too short for their
        // fields are skipped.
        ok = WalkWmf(m_records, [&](uint16_t function, const WmfParams& p) {
            // Viewport and mode records are skipped so the picture can't move or rescale itself
            // off the destination. Window records still apply.
            if (function == 0x020E || function == 0x020D || function == 0x0102)
                return;  // the player owns the viewport
            PlayWmfRecord(player, function, p);
        });
    } else {
        EmfHeader header;
        // Parsed again because only the raw bytes are stored; on failure the canvas is restored
        // before returning.
        if (!ParseEmfHeader(m_records, header, nullptr)) {
            canvas.RestoreState(level);
            return false;
        }
        double ppmX = 96 / 25.4, ppmY = 96 / 25.4;
        // Pixels per mm come from the reference device only when all four sizes are positive. For
        // example, 1920 pixels over 508 mm gives about 3.78.
        if (header.millimeters.cx > 0 && header.millimeters.cy > 0 && header.device.cx > 0 && header.device.cy > 0) {
            ppmX = double(header.device.cx) / header.millimeters.cx;
            ppmY = double(header.device.cy) / header.millimeters.cy;
        }
        // The picture frame in reference pixels maps onto the rectangle.
        double left = header.frame.left * ppmX / 100, top = header.frame.top * ppmY / 100;
        // The frame is in hundredths of a millimetre, hence the division by 100. For example, a
        // frame 10000 wide at 3.78 pixels a mm is 378 pixels.
        double width = (double(header.frame.right) - header.frame.left) * ppmX / 100;
        double height = (double(header.frame.bottom) - header.frame.top) * ppmY / 100;
        // An empty or inverted frame falls back to the inclusive device bounds, hence the + 1.
        if (width <= 0 || height <= 0) {
            left = header.bounds.left;
            top = header.bounds.top;
            width = double(header.bounds.right) - header.bounds.left + 1;
            height = double(header.bounds.bottom) - header.bounds.top + 1;
        }
        // Here every mapping record is played, and the player starts in the default mode.
        Player player(canvas, RectMapping(left, top, width, height, device), ppmX, ppmY, header.handles);
        ok = WalkEmf(m_records, header.bytes,
                     [&](uint32_t type, std::span<const uint8_t> r) { PlayEmfRecord(player, type, r); });
    }
    canvas.RestoreState(level);
    return ok;
}

bool CMetaFile::Display(plat::Canvas& canvas, const plat::Rect& rect, int alignment)
{
    if (m_kind == Kind::None)
        return false;
    plat::Rect target = rect;
    // Only a Windows metafile with a placeable header is aligned; everything else fills rect. The
    // size is in tenths of a millimetre, so 1440 units at 1440 an inch give 254.
    if (m_kind == Kind::Windows && m_placeable.inch != 0) {
        const int w = (m_placeable.right - m_placeable.left) * 254 / m_placeable.inch;
        const int h = (m_placeable.bottom - m_placeable.top) * 254 / m_placeable.inch;
        AlignRect(target, w, h, alignment);
    }
    return Play(canvas, target);
}

plat::Size CMetaFile::NaturalSize() const
{
    if (m_kind == Kind::Windows) {
        // Converted to 96 pixels an inch: 2880 units at 1440 an inch give 192.
        if (m_placeable.inch != 0)
            return {(m_placeable.right - m_placeable.left) * 96 / m_placeable.inch,
                    (m_placeable.bottom - m_placeable.top) * 96 / m_placeable.inch};
        const WmfWindow window = FindWmfWindow(m_records);
        // Otherwise the first window extent with its sign dropped; without one the size is empty.
        if (window.extent)
            return {std::abs(window.extent->cx), std::abs(window.extent->cy)};
        return {};
    }
    if (m_kind == Kind::Enhanced) {
        EmfHeader header;
        if (!ParseEmfHeader(m_records, header, nullptr))
            return {};
        // Bounds are inclusive, so left 0 and right 99 make 100 wide.
        const int64_t width = Span(header.bounds.left, header.bounds.right) + 1;
        const int64_t height = Span(header.bounds.top, header.bounds.bottom) + 1;
        // Larger sides are taken for a damaged header and give no size.
        if (width > kMaxNaturalSide || height > kMaxNaturalSide)
            return {};
        return {int(width), int(height)};
    }
    return {};
}

bool CMetaFile::RenderAtNaturalSize(plat::Image& image, std::string* errorText) const
{
    const plat::Size size = NaturalSize();
    // The pixel count is capped at 64 Mi before the canvas is made, so 8192 × 8192 passes and 8193
    // × 8192 doesn't.
    if (size.cx <= 0 || size.cy <= 0 || uint64_t(size.cx) * uint64_t(size.cy) > 64ull * 1024 * 1024) {
        SetError(errorText, "The metafile gives no picture size.");
        return false;
    }
    plat::ImageCanvas canvas(size.cx, size.cy, true);
    if (!canvas.IsOk() || !Play(canvas, plat::Rect(0, 0, size.cx, size.cy))) {
        SetError(errorText, "The metafile could not be drawn.");
        return false;
    }
    image = canvas.ToImage();
    return true;
}

// ------------------------------------------------------------------- bounds

plat::Rect CMetaFile::GetWmfBounds(const std::filesystem::path& path)
{
    CMetaFile metafile;
    // Anything other than a readable Windows metafile gives an empty rectangle.
    if (!metafile.ReadFile(path) || metafile.m_kind != Kind::Windows)
        return {};
    const plat::Size size = metafile.NaturalSize();
    if (size.cx <= 0 || size.cy <= 0)
        return {};
    return {0, 0, size.cx, size.cy};
}

plat::Rect CMetaFile::GetEmfBounds(const std::filesystem::path& path)
{
    std::vector<uint8_t> bytes;
    EmfHeader header;
    if (!plat::ReadWholeFile(path, bytes) || !ParseEmfHeader(bytes, header, nullptr))
        return {};
    // The span without the inclusive + 1 that NaturalSize adds, capped at 639 by 479.
    return {0, 0, int(std::min<int64_t>(Span(header.bounds.left, header.bounds.right), 639)),
            int(std::min<int64_t>(Span(header.bounds.top, header.bounds.bottom), 479))};
}

void CMetaFile::AlignRect(plat::Rect& rect, int w, int h, int mode)
{
    const plat::Rect given = rect;
    // Keeps the placed rectangle inside the one given, so a picture larger than rect is cut to it.
    auto limit = [&] {
        rect.left = std::max(rect.left, given.left);
        rect.top = std::max(rect.top, given.top);
        rect.right = std::min(rect.right, given.right);
        rect.bottom = std::min(rect.bottom, given.bottom);
    };
    // Modes 1-9 form a 3 × 3 grid. 1-3, 4-6 and 7-9 place the picture at the top, middle and
    // bottom, and the position within each group picks left, centre or right. Any mode that is
    // neither Stretch nor Fit only clips.
    if (mode >= 1 && mode <= 3) {
        rect.bottom = rect.top + h;
    } else if (mode >= 4 && mode <= 6) {
        rect.top = (rect.top + rect.bottom - h) / 2;
        rect.bottom = rect.top + h;
    } else if (mode >= 7 && mode <= 9) {
        rect.top = rect.bottom - h;
    } else if (mode == Stretch) {
        return;
    } else if (mode == Fit) {
        if (w <= 0 || h <= 0)
            return;
        // Cross-multiplying compares aspect ratios without dividing. For example, w 4 and h 3 in a
        // 200 × 100 rect give f 400 and g 600, so the height is kept and the width becomes 400 / 3
        // = 133, centred.
        const long long f = (long long)w * (rect.bottom - rect.top);
        const long long g = (long long)h * (rect.right - rect.left);
        if (f < g) {
            const int width = static_cast<int>(f / h);
            rect.left = (rect.left + rect.right - width) / 2;
            rect.right = rect.left + width;
        } else {
            // Otherwise the width is kept and the height becomes g / w, centred.
            const int height = static_cast<int>(g / w);
            rect.top = (rect.top + rect.bottom - height) / 2;
            rect.bottom = rect.top + height;
        }
        return;
    } else {
        limit();
        return;
    }
    // The middle column centres horizontally, the right column aligns to the right edge, and the
    // left column to the left.
    if (mode == 2 || mode == 5 || mode == 8) {
        rect.left = (rect.left + rect.right - w) / 2;
        rect.right = rect.left + w;
    } else if (mode == 3 || mode == 6 || mode == 9) {
        rect.left = rect.right - w;
    } else {
        rect.right = rect.left + w;
    }
    // Applied after both axes, so no edge leaves the given rectangle.
    limit();
}
