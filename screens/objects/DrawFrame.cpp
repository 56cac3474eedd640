/*
 * Makes the frame kind's object. The first construction registers its runtime class. Draw hands
 * the normalized position and the frame colours to the shared 3-D frame drawer, and the copy and
 * report methods carry or print the frame style and the interior colour.
 */
#include "screens/objects/DrawFrame.h"

#include "platform/base/StringTable.h"
#include "screens/model/ShapeDrawing.h"
#include "screens/objects/ObjectKindStrings.h"
#include "screens/objects/ObjectReport.h"
#include "screens/objects/SharedSlots.h"

namespace {

std::unique_ptr<CDrawObj> CreateFrame() { return std::make_unique<CDrawFrame>(); }
constexpr CDrawObjRuntimeClass kDrawFrameClass{"CDrawFrame", 0, &CreateFrame};

void RegisterFrameClass()
{
    // A function-local static is initialized only once, so the comma expression registers the
    // class on the first constructor call and later calls skip it.
    static const bool registered = (RegisterDrawObjClass(kDrawFrameClass), true);
    (void)registered;
}

}  // namespace

CDrawFrame::CDrawFrame()
{
    RegisterFrameClass();
    m_nKind = SCREEN_KIND_FRAME;
}

CDrawFrame::CDrawFrame(const plat::Rect& position) : CDrawObj(position)
{
    RegisterFrameClass();
    m_nKind = SCREEN_KIND_FRAME;
}

const CDrawObjRuntimeClass& CDrawFrame::GetRuntimeClass() const { return kDrawFrameClass; }

void CDrawFrame::Draw(plat::Canvas& dc)
{
    const plat::Rect n = NormalizeLogicalRect(m_position);
    DrawFrame3D(n.left, n.top, n.right, n.bottom, dc, m_frame.m_nStyle, m_frame.m_crOutline, m_frame.m_crTopLeft,
                m_frame.m_crBottomRight, m_crInterior, false);
}

bool CDrawFrame::OnOpen(CScreenViewBase* view) { return RunObjectSheet(*this, view, 39, IDS_OBJ_FRAME, "Frame"); }

// Only these five fields are copied, the same set listed on CopyTo.
void CDrawFrame::CopyFrameFieldsTo(CDrawFrame& d) const
{
    d.m_position = m_position;
    d.m_nKind = m_nKind;
    d.m_nObjectId = m_nObjectId;
    d.m_frame.Copy(m_frame);
    d.m_crInterior = m_crInterior;
}

std::unique_ptr<CDrawObj> CDrawFrame::CopyTo(CDrawObj* destination, bool)
{
    return CopyIntoKind<CDrawFrame>(destination, [this](CDrawFrame& d) { CopyFrameFieldsTo(d); });
}

void CDrawFrame::BuildReportLines()
{
    PrintObjectHeader(*this);
    AddPrintLine(*this, plat::StringTable::Instance().Load(IDS_OBJ_FRAME_STYLE) + ": " + FrameStyleName(m_frame.m_nStyle));
}
