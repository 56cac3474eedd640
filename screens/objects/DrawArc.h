#pragma once
// The arc (kind 6): a circular arc of one colour, one pixel wide, through
// two end points and a bend point. It runs counterclockwise on the screen
// from end 1 to end 2; its position is the square bounding the whole
// circle. The arc tool draws it in three clicks; a screen file gives it by
// centre, radius and angles.
//
// Angles are whole degrees from the positive x axis, counterclockwise on
// the screen: start 0..359, end 1..360 (0 is kept as 360).

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "screens/model/DrawObj.h"

class CDrawArc : public CDrawObj {
public:
    enum State : int32_t { STATE_NEW = 0, STATE_FIRST_END = 1, STATE_BENDING = 2, STATE_FINISHED = 3 };
    static constexpr int32_t kMaxRadius = 639;

    CDrawArc();
    explicit CDrawArc(const plat::Rect& position);
    [[nodiscard]] const CDrawObjRuntimeClass& GetRuntimeClass() const override;

    /// 2 while only the first end is placed, else 3.
    [[nodiscard]] int GetHandleCount() const override { return m_nState == STATE_FIRST_END ? 2 : 3; }
    /// 2 end 2, 3 the bend point, any other number end 1.
    [[nodiscard]] plat::Point GetHandle(int handle) const override;
    [[nodiscard]] ScreenCursor GetHandleCursor(int) const override { return ScreenCursor::Arrow; }
    /// State 1 a straight line with the selected pen; states 2 and 3 the arc.
    void Draw(plat::Canvas& dc) override;
    /// Shifts the points and the centre with the rectangle's left and top edges.
    void MoveTo(const plat::Rect& position, CScreenViewBase* view) override;
    /// Whether the rectangle holds the centre or one of the three points.
    [[nodiscard]] bool Intersects(const plat::Rect& rect) const override;
    /// Handle 1, 2 or 3 moves end 1, end 2 or the bend point; the circle follows.
    void MoveHandleTo(int handle, plat::Point point, CScreenViewBase* view) override;
    /// The "Arc" sheet (kind 30); Cancel restores the colour.
    bool OnOpen(CScreenViewBase* view) override;
    void RefreshLanguage() override {}
    std::unique_ptr<CDrawObj> CopyTo(CDrawObj* destination, bool inPlace) override;
    [[nodiscard]] uint32_t GetStoredSize() const override { return 14; }

    void StartAt(int32_t x, int32_t y);
    void SetDragPoint(int32_t x, int32_t y);
    void SetBendPoint(CScreenViewBase* view, int32_t x, int32_t y);
    /// Centre, radius, angles and end order from the three points, worked
    /// in the view's device units (the default mapping without a view).
    /// False, with nothing changed, when the points make no arc: collinear,
    /// centre out of range or radius above kMaxRadius.
    bool FitCircleThroughPoints(CScreenViewBase* view);
    /// FitCircleThroughPoints and, on success, the bounding square.
    bool UpdateFromPoints(CScreenViewBase* view);
    void RecalcAndRedraw(CScreenViewBase* view);
    /// Within 3 units of the circle and inside the arc's angles (the start
    /// angle itself excluded).
    [[nodiscard]] bool IsPointOnArc(int32_t x, int32_t y) const;
    /// The points of the stored circle at the start and end angles and
    /// halfway between, in the centre's coordinates (panel pixels, y down,
    /// when the screen reader asks).
    void GetEndPoints(plat::Point& p1, plat::Point& p2) const;
    void GetMidPoint(plat::Point& p) const;

    int32_t m_nState = STATE_NEW;
    int32_t m_nDragHandle = 0;
    plat::Point m_ptCentre;
    plat::Point m_ptEnd1;
    plat::Point m_ptEnd2;
    plat::Point m_ptBend;
    plat::Color m_crColour = 0;
    int32_t m_nRadius = 0;
    int32_t m_nStartAngle = 0;
    int32_t m_nEndAngle = 0;

protected:
    void CopyArcFieldsTo(CDrawArc& destination) const;
    /// The finished shape on the bounding square, with the line colour's pen selected.
    virtual void DrawCurve(plat::Canvas& dc);
};

/// The angle of (px, py) seen from (cx, cy) in y-down coordinates, 0..359;
/// 0 when the point is the centre.
[[nodiscard]] int32_t GetAngleDegrees(int32_t cx, int32_t cy, int32_t px, int32_t py);
/// One octant of the midpoint circle of a radius (from (0, r) towards the
/// diagonal); the number of points (none for a negative radius).
int32_t BuildCircleOctant(int32_t radius, std::vector<plat::Point>& out);
/// The point of the circle at an angle (y down), looked up in the octant;
/// the centre itself for an empty octant.
[[nodiscard]] plat::Point PointOnCircleAtAngle(std::span<const plat::Point> octant, int32_t count, int32_t angle,
                                               int32_t cx, int32_t cy);

/// What the arc tool needs of the screen view and the select tool.
class CArcToolHost {
public:
    virtual ~CArcToolHost() = default;
    [[nodiscard]] virtual CScreenViewBase* View() = 0;
    /// The base tool's handling of a button down.
    virtual void BaseButtonDown(plat::Point device) {}
    virtual void BaseMouseMove(plat::Point device) {}
    /// The tool's own cancel handling.
    virtual void BaseCancel() {}
    virtual void CaptureMouse() = 0;
    virtual void ReleaseMouse() = 0;
    /// The arc the view prepared for the tool.
    [[nodiscard]] virtual std::unique_ptr<CDrawArc> TakePreparedArc() = 0;
    /// Adds to the document, which owns the arc afterwards.
    virtual CDrawArc* AddToDocument(std::unique_ptr<CDrawArc> arc) = 0;
    virtual void SelectObj(CDrawObj* object) = 0;
    virtual void PushUndoCreated(CDrawObj* object) = 0;
    virtual void SetSelectToolResizeMode() = 0;
    /// The select tool's drag handle and last point.
    virtual void SetSelectToolDrag(int handle, plat::Point logical) = 0;
    virtual void InvalidateView() = 0;
    virtual void SetCrossCursor() = 0;
    virtual void SelectToolMouseMove(plat::Point device) = 0;
    /// The current tool becomes the select tool.
    virtual void ReturnToSelection() = 0;
};

/// The mouse behaviour of the arc tool (tool shape 6): the first click
/// places end 1, the second end 2, the third the bend point.
class CArcTool {
public:
    static constexpr int32_t kShape = 6;

    void OnLButtonDown(CArcToolHost& host, plat::Point device);
    void OnMouseMove(CArcToolHost& host, plat::Point device);
    void OnCancel(CArcToolHost& host);

    /// The arc being drawn, owned by the document; null between arcs.
    CDrawArc* m_pArc = nullptr;
};
/// The one arc tool.
[[nodiscard]] CArcTool& ArcTool();
