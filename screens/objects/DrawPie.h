#pragma once
// The pie (kind 7): the slice of a circle between two radii, outlined in
// the line colour and, when filled, filled with the fill colour. Its
// points, circle, handles and moves are the arc's (the arc's colour is the
// pie's line colour); a pie is placed with the same three clicks.

#include <cstdint>
#include <memory>

#include "screens/model/ObjectRecords.h"
#include "screens/objects/DrawArc.h"

class CDrawPie : public CDrawArc {
public:
    static constexpr plat::Color kDefaultFill = 0x00C000;  // red 0, green 192, blue 0

    CDrawPie();
    [[nodiscard]] const CDrawObjRuntimeClass& GetRuntimeClass() const override;

    /// The "Pie" sheet (kind 31); Cancel restores the colours and the flag.
    bool OnOpen(CScreenViewBase* view) override;
    std::unique_ptr<CDrawObj> CopyTo(CDrawObj* destination, bool inPlace) override;
    [[nodiscard]] uint32_t GetStoredSize() const override { return 16; }

    bool FitCircle(CScreenViewBase* view) { return FitCircleThroughPoints(view); }
    bool Recompute(CScreenViewBase* view) { return UpdateFromPoints(view); }
    void RecomputeAndRepaint(CScreenViewBase* view) { RecalcAndRedraw(view); }
    void SetThirdPoint(CScreenViewBase* view, int32_t x, int32_t y) { SetBendPoint(view, x, y); }
    [[nodiscard]] bool HitArc(int32_t x, int32_t y) const { return IsPointOnArc(x, y); }
    void EndPointsFromAngles(plat::Point& start, plat::Point& end) const { GetEndPoints(start, end); }
    void MidArcPoint(plat::Point& p) const { GetMidPoint(p); }

    plat::Color m_crFill = kDefaultFill;
    int32_t m_bFilled = 1;

protected:
    /// The slice, filled with the fill colour or left hollow.
    void DrawCurve(plat::Canvas& dc) override;
};

/// The arc record read as a pie's (kind 7, 16 bytes): the arc's circle
/// and line colour, then the filled flag and the fill colour.
class CFQvPieRecord : public CFQvArc {
public:
    CFQvPieRecord() : CFQvArc(SCREEN_KIND_PIE) {}
    void FillFrom(const CDrawPie& pie, CRecordOrigin origin);
    void ApplyTo(CDrawPie& pie, CRecordOrigin origin) const;
};

/// The pie tool (tool shape 7): the arc tool's three clicks on a pie,
/// which its host prepares.
class CPieTool : public CArcTool {
public:
    static constexpr int32_t kShape = 7;
};
/// The one pie tool.
[[nodiscard]] CPieTool& PieTool();
