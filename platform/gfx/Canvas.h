#pragma once
// Canvas: the drawing surface of every window, screen object, ladder element
// and print page. The calls keep the meaning of the device-context calls the
// drawing code was written for: integer logical coordinates, a rectangle's
// right/bottom edge outside it, a line's end pixel left out, arcs
// counterclockwise on the screen, pens, brushes and fonts selected into the
// surface. Shapes are drawn without antialiasing (pixel-exact, as the panels
// show them); text is smoothed.
//
// Targets: ImageCanvas (pixels, PNG), PdfCanvas (pages of a PDF file) and a
// Canvas over a borrowed cairo_t (a window's paint context).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace plat {

// ---- Pens, brushes, fonts -------------------------------------------------

/// Line styles, numbered as the stored records number them.
enum class PenStyle : int {
    Solid = 0,
    Dash = 1,
    Dot = 2,
    DashDot = 3,
    DashDotDot = 4,
    Null = 5,
    InsideFrame = 6,  ///< solid; wide outlines of closed shapes stay inside the bounds
};

struct Pen {
    PenStyle style = PenStyle::Solid;
    int width = 0;  ///< logical units; 0 = one device pixel whatever the zoom
    Color color = RGB(0, 0, 0);
    friend bool operator==(const Pen&, const Pen&) = default;
};

enum class BrushStyle : int { Solid = 0, Null = 1, Hatched = 2 };
/// Hatch patterns, numbered as the stored records number them.
enum class HatchStyle : int {
    Horizontal = 0,
    Vertical = 1,
    FDiagonal = 2,  ///< top-left to bottom-right
    BDiagonal = 3,  ///< bottom-left to top-right
    Cross = 4,
    DiagCross = 5,
};

struct Brush {
    BrushStyle style = BrushStyle::Solid;
    Color color = RGB(255, 255, 255);
    HatchStyle hatch = HatchStyle::Horizontal;

    [[nodiscard]] static Brush SolidColor(Color c) { return {BrushStyle::Solid, c, HatchStyle::Horizontal}; }
    [[nodiscard]] static Brush Hollow() { return {BrushStyle::Null, 0, HatchStyle::Horizontal}; }
    [[nodiscard]] static Brush Hatch(HatchStyle h, Color c) { return {BrushStyle::Hatched, c, h}; }
    friend bool operator==(const Brush&, const Brush&) = default;
};

inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;

/// A font as a LOGFONT describes it.
struct Font {
    std::string face = "DejaVu Sans";  ///< a missing face falls back to DejaVu Sans
    /// Logical units. Negative: character (em) height; positive: cell height
    /// (ascent + descent); 0: the default size (12 device pixels character height).
    int height = -12;
    int weight = FW_NORMAL;  ///< 100..900
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int escapement = 0;  ///< tenths of a degree, counterclockwise on the screen
    friend bool operator==(const Font&, const Font&) = default;
};

// ---- Modes and flags -------------------------------------------------------

enum class BkMode : int { Transparent = 1, Opaque = 2 };
enum class FillMode : int { Alternate = 1, Winding = 2 };

// Text alignment of TextOut (one horizontal and one vertical flag combined).
inline constexpr unsigned TA_LEFT = 0;
inline constexpr unsigned TA_RIGHT = 2;
inline constexpr unsigned TA_CENTER = 6;
inline constexpr unsigned TA_TOP = 0;
inline constexpr unsigned TA_BOTTOM = 8;
inline constexpr unsigned TA_BASELINE = 24;

// DrawText flags.
inline constexpr unsigned DT_TOP = 0x0;
inline constexpr unsigned DT_LEFT = 0x0;
inline constexpr unsigned DT_CENTER = 0x1;
inline constexpr unsigned DT_RIGHT = 0x2;
inline constexpr unsigned DT_VCENTER = 0x4;       ///< with DT_SINGLELINE only
inline constexpr unsigned DT_BOTTOM = 0x8;        ///< with DT_SINGLELINE only
inline constexpr unsigned DT_WORDBREAK = 0x10;
inline constexpr unsigned DT_SINGLELINE = 0x20;
inline constexpr unsigned DT_EXPANDTABS = 0x40;
inline constexpr unsigned DT_NOCLIP = 0x100;
inline constexpr unsigned DT_CALCRECT = 0x400;
inline constexpr unsigned DT_NOPREFIX = 0x800;    ///< without it "&x" underlines x and "&&" is "&"
inline constexpr unsigned DT_END_ELLIPSIS = 0x8000;

/// Scaling of DrawImage.
enum class ImageFilter { Nearest, Smooth };

struct ImageDrawOptions {
    ImageFilter filter = ImageFilter::Smooth;
    /// Pixels of this colour (alpha ignored) are not drawn.
    std::optional<Color> transparentColor;
};

/// The logical-to-device mapping, with the meaning of an anisotropic mapping
/// mode: device = (logical - windowOrg) * viewportExt / windowExt + viewportOrg.
/// A negative extent on one side flips that axis (y up).
struct Mapping {
    Point windowOrg{0, 0};
    Size windowExt{1, 1};
    Point viewportOrg{0, 0};
    Size viewportExt{1, 1};
    friend bool operator==(const Mapping&, const Mapping&) = default;
};

// ---- Canvas ----------------------------------------------------------------

class Canvas {
public:
    /// Draws into a borrowed cairo context (not owned, not destroyed), whose
    /// device area is width x height pixels starting at its current origin.
    /// The context's own clip and transform stay in force beneath this canvas's.
    Canvas(cairo_t* borrowed, int width, int height);
    virtual ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    /// False when cairo could not make the target (out of memory, unwritable file).
    [[nodiscard]] bool IsOk() const;
    /// The device size in pixels (points for a PDF page).
    [[nodiscard]] Size DeviceSize() const { return {m_width, m_height}; }

    // -- selected objects and colours; each setter returns the previous value
    Pen SelectPen(const Pen& pen);
    Brush SelectBrush(const Brush& brush);
    Font SelectFont(const Font& font);
    [[nodiscard]] const Pen& GetPen() const { return m_state.pen; }
    [[nodiscard]] const Brush& GetBrush() const { return m_state.brush; }
    [[nodiscard]] const Font& GetFont() const { return m_state.font; }
    Color SetTextColor(Color color);
    Color SetBkColor(Color color);
    BkMode SetBkMode(BkMode mode);
    FillMode SetPolyFillMode(FillMode mode);
    unsigned SetTextAlign(unsigned flags);
    [[nodiscard]] Color GetTextColor() const { return m_state.textColor; }
    [[nodiscard]] Color GetBkColor() const { return m_state.bkColor; }
    [[nodiscard]] BkMode GetBkMode() const { return m_state.bkMode; }
    [[nodiscard]] unsigned GetTextAlign() const { return m_state.textAlign; }
    /// Shapes antialiased or pixel-exact (default: pixel-exact).
    void SetAntialias(bool on);

    // -- state stack: pen, brush, font, colours, modes, mapping and clip
    /// Pushes the state; returns its level (1 for the first push).
    int SaveState();
    /// Pops back to the state saved at level (-1: the last one). False when
    /// there is no such level.
    bool RestoreState(int level = -1);

    // -- logical coordinates
    [[nodiscard]] const Mapping& GetMapping() const { return m_state.mapping; }
    void SetMapping(const Mapping& mapping);
    /// Back to one logical unit per device pixel, origin top-left, y down.
    void ResetMapping();
    Point SetWindowOrg(int x, int y);
    Size SetWindowExt(int cx, int cy);
    Point SetViewportOrg(int x, int y);
    Size SetViewportExt(int cx, int cy);
    /// Logical (0,0) at device point origin, scaleX/scaleY device pixels per
    /// logical unit; scaleY < 0 makes y point up. Kept as doubles (zoom).
    void SetScaleMapping(double originX, double originY, double scaleX, double scaleY);
    [[nodiscard]] Point LPtoDP(Point p) const;
    [[nodiscard]] Point DPtoLP(Point p) const;
    /// Maps both corners; the result is normalised (left <= right, top <= bottom).
    [[nodiscard]] Rect LPtoDP(const Rect& r) const;
    [[nodiscard]] Rect DPtoLP(const Rect& r) const;
    /// Logical length of a device length along x / y (absolute values).
    [[nodiscard]] double DeviceToLogicalX(double dx) const;
    [[nodiscard]] double DeviceToLogicalY(double dy) const;

    // -- clipping (logical rectangles)
    void IntersectClipRect(const Rect& rect);
    void SetClipRect(const Rect& rect);
    void ResetClip();
    /// The logical bounds of what can be drawn: the clip, else the whole target.
    [[nodiscard]] Rect GetClipBox() const;

    // -- lines and shapes (logical coordinates, selected pen and brush)
    Point MoveTo(int x, int y);
    Point MoveTo(Point p) { return MoveTo(p.x, p.y); }
    /// A line from the current position to (x, y), without the end pixel.
    void LineTo(int x, int y);
    void LineTo(Point p) { LineTo(p.x, p.y); }
    [[nodiscard]] Point GetCurrentPosition() const { return m_state.position; }
    void Polyline(std::span<const Point> points);
    void Polygon(std::span<const Point> points);
    /// Several polygons filled together (counts[i] points each).
    void PolyPolygon(std::span<const Point> points, std::span<const int> counts);
    /// Outline inside, interior filled: a 1-pixel pen covers x l..r-1, y t..b-1.
    /// With the null pen the fill covers x l..r-2, y t..b-2.
    void Rectangle(int l, int t, int r, int b);
    void Rectangle(const Rect& rc) { Rectangle(rc.left, rc.top, rc.right, rc.bottom); }
    void RoundRect(int l, int t, int r, int b, int ellipseWidth, int ellipseHeight);
    void Ellipse(int l, int t, int r, int b);
    void Ellipse(const Rect& rc) { Ellipse(rc.left, rc.top, rc.right, rc.bottom); }
    /// Elliptic arc in the box, counterclockwise (on the screen) from the
    /// radial through the start point to the radial through the end point;
    /// equal radials give the whole ellipse.
    void Arc(int l, int t, int r, int b, int xStart, int yStart, int xEnd, int yEnd);
    /// The arc closed by both radials, filled with the brush.
    void Pie(int l, int t, int r, int b, int xStart, int yStart, int xEnd, int yEnd);
    /// The arc closed by its chord, filled with the brush.
    void Chord(int l, int t, int r, int b, int xStart, int yStart, int xEnd, int yEnd);

    // -- fills without the pen
    void FillRect(const Rect& rect, const Brush& brush);
    void FillSolidRect(const Rect& rect, Color color);
    void FillSolidRect(int x, int y, int cx, int cy, Color color) { FillSolidRect(Rect(x, y, x + cx, y + cy), color); }
    /// Inverts the colour of every device pixel inside the rectangle.
    void InvertRect(const Rect& rect);
    /// A frame one logical unit wide just inside the rectangle, in the brush.
    void FrameRect(const Rect& rect, const Brush& brush);
    /// Sets the device pixel at the logical point to color.
    void SetPixel(int x, int y, Color color);

    // -- text (UTF-8)
    /// Text at the reference point, placed by the text alignment flags; with
    /// an opaque background its cell is filled with the background colour.
    void TextOut(int x, int y, std::string_view text);
    /// Text formatted in the rectangle by DT_ flags, clipped to it unless
    /// DT_NOCLIP. Returns the height of the text in logical units (with
    /// DT_VCENTER or DT_BOTTOM: from the rectangle's top to the text's bottom). With
    /// DT_CALCRECT nothing is drawn and rect is set to the text's bounds.
    int DrawText(std::string_view text, Rect& rect, unsigned flags);
    int DrawText(std::string_view text, const Rect& rect, unsigned flags);
    /// Width and cell height of a single line in the selected font, logical units.
    [[nodiscard]] Size GetTextExtent(std::string_view text);
    struct TextMetrics {
        int height = 0;   ///< ascent + descent
        int ascent = 0;
        int descent = 0;
        int aveCharWidth = 0;
    };
    /// Metrics of the selected font, logical units.
    [[nodiscard]] TextMetrics GetTextMetrics();

    // -- bitmaps
    /// Draws the source part of the image scaled onto the destination (logical);
    /// a reversed destination mirrors, as a stretching blit does.
    void DrawImage(const Image& image, const Rect& dest, const Rect& source, const ImageDrawOptions& options = {});
    /// The whole image into dest.
    void DrawImage(const Image& image, const Rect& dest, const ImageDrawOptions& options = {});
    /// The whole image, one logical unit per pixel, top-left at (x, y).
    void DrawImage(const Image& image, int x, int y, const ImageDrawOptions& options = {});

    /// The cairo context, for the few callers that need more (device space,
    /// no canvas clip applied). Borrowed; valid as long as the canvas.
    [[nodiscard]] cairo_t* Cairo() const { return m_cr.get(); }

protected:
    /// For targets: a canvas of the given device size without a surface yet.
    Canvas(int width, int height);
    /// Takes over the target's surface (owned, destroyed with the canvas).
    void AttachSurface(cairo_surface_t* ownedSurface);
    [[nodiscard]] cairo_surface_t* Surface() const { return m_surface.get(); }
    /// Drops the context, layouts and surface now (a target whose surface
    /// writes into a member must do so before that member goes).
    void ReleaseTarget();
    /// Marks the target as failed (IsOk() false).
    void SetFailed() { m_failed = true; }
    /// Device coordinates are rounded to whole pixels (raster targets).
    void SetPixelSnap(bool on) { m_snap = on; }

private:
    /// A rectangle in device units: whole pixels on raster targets, exact on PDF.
    struct DeviceBox {
        double left = 0, top = 0, right = 0, bottom = 0;
        [[nodiscard]] double Width() const { return right - left; }
        [[nodiscard]] double Height() const { return bottom - top; }
        [[nodiscard]] bool IsEmpty() const { return right <= left || bottom <= top; }
    };
    struct State {
        Pen pen;
        Brush brush;
        Font font;
        Color textColor = RGB(0, 0, 0);
        Color bkColor = RGB(255, 255, 255);
        BkMode bkMode = BkMode::Opaque;
        FillMode fillMode = FillMode::Alternate;
        unsigned textAlign = TA_LEFT | TA_TOP;
        Mapping mapping;
        // The mapping as device = offset + logical * scale, derived from it.
        double offsetX = 0, offsetY = 0, scaleX = 1, scaleY = 1;
        std::optional<DeviceBox> clip;
        Point position;
        bool antialias = false;
    };
    struct Pango;      // text layout objects, made on first use
    class DrawScope;   // one drawing call: canvas clip and modes on a saved cairo state

    void UpdateScale();
    [[nodiscard]] double ToDeviceX(double x) const { return m_state.offsetX + x * m_state.scaleX; }
    [[nodiscard]] double ToDeviceY(double y) const { return m_state.offsetY + y * m_state.scaleY; }
    [[nodiscard]] double DevX(int x) const;  // device edge of a logical x, snapped on raster targets
    [[nodiscard]] double DevY(int y) const;
    [[nodiscard]] DeviceBox DeviceRect(int l, int t, int r, int b) const;
    [[nodiscard]] int DevicePenWidth() const;
    [[nodiscard]] PenStyle EffectivePenStyle() const;
    [[nodiscard]] bool PenVisible() const { return m_state.pen.style != PenStyle::Null; }
    [[nodiscard]] double OutlineInset() const;
    void StrokeCurrentPath();
    void FillCurrentPath(const Brush& brush, bool preserve);
    void SetSourceColor(Color c);
    void PolylinePath(std::span<const Point> points);
    [[nodiscard]] bool UsesPixelSteps() const;
    void StrokePixelSteps(std::span<const Point> points, bool closed);
    void ClosedPolygonPath(std::span<const Point> points);
    void ArcShape(int l, int t, int r, int b, int xs, int ys, int xe, int ye, int kind);
    Pango& TextLayout();
    [[nodiscard]] double DeviceFontPixels();
    void SetLayoutText(std::string_view text, bool processPrefix);

    struct CairoDeleter {
        void operator()(cairo_t* cr) const;
        void operator()(cairo_surface_t* surface) const;
    };
    std::unique_ptr<cairo_surface_t, CairoDeleter> m_surface;  // null when borrowed
    std::unique_ptr<cairo_t, CairoDeleter> m_cr;               // our reference
    std::unique_ptr<Pango> m_pango;
    bool m_borrowed = false;
    bool m_failed = false;
    bool m_snap = true;
    int m_width = 0;
    int m_height = 0;
    State m_state;
    std::vector<State> m_saved;
};

/// A canvas drawing into pixels: RGB (opaque, initially white) or RGBA
/// (initially transparent).
class ImageCanvas final : public Canvas {
public:
    ImageCanvas(int width, int height, bool withAlpha = false);
    ~ImageCanvas() override;

    /// The colour at a logical point; CLR_INVALID outside the image.
    [[nodiscard]] Color GetPixel(int x, int y) const;
    /// The colour at a device pixel; CLR_INVALID outside the image.
    [[nodiscard]] Color GetDevicePixel(int x, int y) const;
    [[nodiscard]] Image ToImage() const;
    /// Writes the pixels as a PNG by atomic replace.
    [[nodiscard]] bool SavePng(const std::filesystem::path& path, std::string* errorText = nullptr) const;

    static constexpr Color CLR_INVALID = 0xFFFFFFFF;

private:
    bool m_withAlpha;
};

/// A canvas drawing pages of a PDF file; one logical unit is one point
/// (1/72 inch) until the mapping changes. The file is written by atomic
/// replace when Finish() succeeds; a canvas destroyed unfinished leaves no file.
class PdfCanvas final : public Canvas {
public:
    PdfCanvas(const std::filesystem::path& path, double widthPoints, double heightPoints);
    ~PdfCanvas() override;

    /// Ends the current page and starts the next one.
    void NewPage();
    /// Ends the last page and writes the file. False (errorText set) when the
    /// file could not be written; the old file, if any, is then kept.
    [[nodiscard]] bool Finish(std::string* errorText = nullptr);
    [[nodiscard]] int PageCount() const { return m_pages; }

private:
    struct Writer;
    std::unique_ptr<Writer> m_writer;
    int m_pages = 1;
    bool m_finished = false;
};

}  // namespace plat
