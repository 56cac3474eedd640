#pragma once
// The basic shapes: screen objects that draw only themselves. The line,
// circle and rectangle are stored in screen files; the polyline is kept
// only in the editor's archive form.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/gfx/Canvas.h"
#include "screens/model/DrawObj.h"

/// The rectangle (kind 5); the circle derives its look from it.
class CDrawRect : public CDrawObj {
public:
    static constexpr plat::Color kDefaultFillColor = 0x3000F0;

    CDrawRect();
    explicit CDrawRect(const plat::Rect& position);
    [[nodiscard]] const CDrawObjRuntimeClass& GetRuntimeClass() const override;

    void Draw(plat::Canvas& dc) override;
    void SetLineColor(plat::Color color) override;
    void SetFillColor(plat::Color color) override;
    /// The "Rectangle" sheet (kind 2).
    bool OnOpen(CScreenViewBase* view) override;
    std::unique_ptr<CDrawObj> CopyTo(CDrawObj* destination, bool inPlace) override;
    [[nodiscard]] std::unique_ptr<CDrawObj> Clone(CScreenDocBase* document) const override;
    [[nodiscard]] uint32_t GetStoredSize() const override { return 14; }

    int32_t m_bFilled = 1;
    plat::Color m_crFill = kDefaultFillColor;
    plat::Color m_crLine = 0;

protected:
    void CopyShapeFieldsTo(CDrawRect& destination) const;
};

/// The circle (kind 4): the largest circle centred in its rectangle.
class CDrawCircle : public CDrawRect {
public:
    CDrawCircle();
    explicit CDrawCircle(const plat::Rect& position);
    [[nodiscard]] const CDrawObjRuntimeClass& GetRuntimeClass() const override;

    void Draw(plat::Canvas& dc) override;
    [[nodiscard]] int GetHandleCount() const override { return 4; }
    [[nodiscard]] plat::Point GetHandle(int handle) const override;
    [[nodiscard]] ScreenCursor GetHandleCursor(int handle) const override;
    void MoveHandleTo(int handle, plat::Point point, CScreenViewBase* view) override;
    /// The "Circle" sheet (kind 1).
    bool OnOpen(CScreenViewBase* view) override;
    std::unique_ptr<CDrawObj> CopyTo(CDrawObj* destination, bool inPlace) override;
    [[nodiscard]] std::unique_ptr<CDrawObj> Clone(CScreenDocBase* document) const override;
    [[nodiscard]] uint32_t GetStoredSize() const override { return 12; }

    /// The base handle (1, 3, 5, 7) of a circle handle (1 to 4).
    [[nodiscard]] static int BaseHandle(int handle);
};

/// The line (kind 3). Its position holds the two end points unnormalised:
/// (left, top) the start and (right, bottom) the end.
class CDrawLine : public CDrawObj {
public:
    CDrawLine();
    explicit CDrawLine(const plat::Rect& position);
    [[nodiscard]] const CDrawObjRuntimeClass& GetRuntimeClass() const override;

    void Draw(plat::Canvas& dc) override;
    [[nodiscard]] int GetHandleCount() const override { return 2; }
    [[nodiscard]] plat::Point GetHandle(int handle) const override;
    [[nodiscard]] ScreenCursor GetHandleCursor(int handle) const override;
    [[nodiscard]] bool Intersects(const plat::Rect& rect) const override;
    void MoveHandleTo(int handle, plat::Point point, CScreenViewBase* view) override;
    void SetLineColor(plat::Color color) override;
    /// The "Line" sheet (kind 9).
    bool OnOpen(CScreenViewBase* view) override;
    std::unique_ptr<CDrawObj> CopyTo(CDrawObj* destination, bool inPlace) override;
    [[nodiscard]] std::unique_ptr<CDrawObj> Clone(CScreenDocBase* document) const override;
    [[nodiscard]] uint32_t GetStoredSize() const override { return 13; }

    /// The hit band: 5 units either side of the line.
    [[nodiscard]] std::vector<plat::Point> HitBand() const;
    /// The pen of a line style 1 to 6; false for any other style.
    [[nodiscard]] static bool PenForStyle(int32_t style, plat::Color color, plat::Pen& pen);

    int32_t m_bHorzVert = 0;  ///< "Draw Horizontal / Vertical"
    plat::Color m_crLine = 0x3000F0;
    int32_t m_nLineStyle = 1;  ///< 1 to 6
};

/// The open polyline (kind 59), drawn point by point with the polyline tool.
class CDrawPoly : public CDrawObj {
public:
    static constexpr plat::Color kDefaultColor = 0x0000FF;

    CDrawPoly();
    explicit CDrawPoly(const plat::Rect& position);
    [[nodiscard]] const CDrawObjRuntimeClass& GetRuntimeClass() const override;

    /// Storing: the base position, the point count and capacity as 16-bit
    /// values, then each point as two 32-bit values. False on a short read.
    bool Serialize(CScreenArchive& archive) override;
    void Draw(plat::Canvas& dc) override;
    [[nodiscard]] int GetHandleCount() const override { return m_nPoints; }
    [[nodiscard]] plat::Point GetHandle(int handle) const override;
    [[nodiscard]] ScreenCursor GetHandleCursor(int) const override { return ScreenCursor::Arrow; }
    [[nodiscard]] bool Intersects(const plat::Rect& rect) const override;
    void MoveHandleTo(int handle, plat::Point point, CScreenViewBase* view) override;
    void MoveTo(const plat::Rect& position, CScreenViewBase* view) override;
    /// The "Line" sheet (kind 9) on the line colour and style.
    bool OnOpen(CScreenViewBase* view) override;
    /// The line colour, line style and pen.
    std::unique_ptr<CDrawObj> CopyTo(CDrawObj* destination, bool inPlace) override;
    [[nodiscard]] std::unique_ptr<CDrawObj> Clone(CScreenDocBase* document) const override;

    /// Appends a vertex while the polyline is drawn; a repeat of the last
    /// point is ignored. The array grows by 10 points at a time.
    void AddPoint(plat::Point point, CScreenViewBase* view);
    /// Drops the last vertex (the polyline tool ends a polyline with it);
    /// nothing without vertices.
    void RemoveLastPoint();
    /// Sets the line style and the pen style that follows it; false (with a
    /// message, the pen style kept) for a style outside 1 to 6.
    bool SetLineStyle(int32_t style);
    [[nodiscard]] std::span<const plat::Point> Points() const { return {m_points.data(), size_t(m_nPoints)}; }
    [[nodiscard]] int32_t Capacity() const { return m_nAllocated; }

    plat::Pen m_pen{plat::PenStyle::Solid, 1, kDefaultColor};
    int32_t m_bPen = 1;
    int32_t m_bBrush = 0;
    plat::Brush m_brush = plat::Brush::Hollow();
    plat::Color m_crLine = kDefaultColor;
    int32_t m_nLineStyle = 1;

private:
    void RecalcBounds();

    int32_t m_nPoints = 0;
    int32_t m_nAllocated = 0;
    std::vector<plat::Point> m_points;  ///< m_nPoints in use of m_nAllocated
};

/// What a shape's property sheet opens on. The pages edit the object
/// itself and repaint the view as the user works.
struct CShapeSheetRequest {
    CDrawObj& object;
    CScreenViewBase* view;
    int32_t sheetKind;
    uint32_t captionId;
    const char* caption;
};
/// Runs the sheet modally; true when OK ended it. The screen pages install it.
using ShapeSheetRunner = std::function<bool(const CShapeSheetRequest&)>;
void SetShapeSheetRunner(ShapeSheetRunner runner);
/// The editing pattern of the shapes: a scratch copy, the sheet, and on
/// Cancel the object restored from the copy and repainted. True on OK;
/// false without a sheet to run.
bool OpenShapeProperties(CDrawObj& object, CScreenViewBase* view, int32_t sheetKind, uint32_t captionId,
                         const char* caption);

/// Reports "Invalid arguments!" (stop icon).
void ReportInvalidShapeArguments();
