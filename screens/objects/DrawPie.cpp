/*
 * Makes the pie kind's object on top of the arc. Construction registers the runtime class once,
 * DrawCurve fills or hollows the slice between the arc's two end points, and CopyTo adds the fill
 * colour and the filled flag to the arc's fields.
 */
#include "screens/objects/DrawPie.h"

#include "platform/gfx/Canvas.h"
#include "screens/objects/SharedSlots.h"

namespace {

std::unique_ptr<CDrawObj> CreatePie() { return std::make_unique<CDrawPie>(); }
constexpr CDrawObjRuntimeClass kDrawPieClass{"CDrawPie", 0, &CreatePie};

void RegisterPieClass()
{
    static const bool registered = (RegisterDrawObjClass(kDrawPieClass), true);
    (void)registered;
}

}  // namespace

CDrawPie::CDrawPie()
{
    RegisterPieClass();
    m_nKind = SCREEN_KIND_PIE;
}

const CDrawObjRuntimeClass& CDrawPie::GetRuntimeClass() const { return kDrawPieClass; }

void CDrawPie::DrawCurve(plat::Canvas& dc)
{
    // The previous brush is kept and reselected after the slice, so later drawing on the canvas is
    // not left with the pie's brush.
    const plat::Brush old =
        dc.SelectBrush(m_bFilled != 0 ? plat::Brush::SolidColor(m_crFill) : plat::Brush::Hollow());
    const plat::Rect& p = m_position;
    dc.Pie(p.left, p.top, p.right, p.bottom, m_ptEnd1.x, m_ptEnd1.y, m_ptEnd2.x, m_ptEnd2.y);
    dc.SelectBrush(old);
}

bool CDrawPie::OnOpen(CScreenViewBase* view) { return RunObjectSheet(*this, view, 31, 2839, "Pie"); }

std::unique_ptr<CDrawObj> CDrawPie::CopyTo(CDrawObj* destination, bool)
{
    return CopyIntoKind<CDrawPie>(destination, [this](CDrawPie& d) {
        CopyArcFieldsTo(d);
        d.m_crFill = m_crFill;
        d.m_bFilled = m_bFilled;
    });
}

CPieTool& PieTool()
{
    // Made on the first call; every call returns that same instance.
    static CPieTool tool;
    return tool;
}
