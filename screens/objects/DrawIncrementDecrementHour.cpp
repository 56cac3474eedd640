/*
 * Makes the increment/decrement hour button. Init registers the runtime class and the kinds' texts
 * before it loads the default label and button text from string ids, and Draw draws them as a
 * labelled, framed text button. An accepted sheet and the record conversion keep the direction at
 * 0 or 1, and the visibility tag is released only while it is defined.
 */
#include "screens/objects/DrawIncrementDecrementHour.h"

#include "platform/base/StringTable.h"
#include "platform/gfx/Canvas.h"
#include "screens/model/BasicShapes.h"
#include "screens/objects/ObjectKindStrings.h"
#include "screens/objects/ObjectReport.h"

namespace {

std::unique_ptr<CDrawObj> CreateIncrementDecrementHour() { return std::make_unique<CDrawIncrementDecrementHour>(); }
constexpr CDrawObjRuntimeClass kIncDecHourClass{"CDrawIncrementDecrementHour", 0, &CreateIncrementDecrementHour};

void RegisterIncDecHourClass()
{
    static const bool registered = (RegisterDrawObjClass(kIncDecHourClass), true);
    (void)registered;
    // The string registration has to come before Init's SetTextFromStringId and InitFromStringId
    // calls, which look up IDS_OBJ_INC_DEC_HOUR_LABEL and IDS_OBJ_INC_HOUR_TEXT.
    RegisterScreenObjectStrings();
}

}  // namespace

CDrawIncrementDecrementHour::CDrawIncrementDecrementHour() { Init(); }

CDrawIncrementDecrementHour::CDrawIncrementDecrementHour(const plat::Rect& position) : CDrawVisibilityObj(position)
{
    Init();
}

void CDrawIncrementDecrementHour::Init()
{
    RegisterIncDecHourClass();
    m_nKind = SCREEN_KIND_INC_DEC_HOUR;
    m_nDirection = kIncrement;
    m_nProtectionGroups = 0;
    m_label.SetTextFromStringId(IDS_OBJ_INC_DEC_HOUR_LABEL);
    m_frame.Init();
    m_textStyle.Init(1, 0);
    m_text.InitFromStringId(IDS_OBJ_INC_HOUR_TEXT);
    // A new button starts with no visibility tag and with visible-when set to 1.
    m_bVisibilityTagUsed = 0;
    m_nVisibilityTagId = 0;
    m_nVisibleWhen = 1;
}

const CDrawObjRuntimeClass& CDrawIncrementDecrementHour::GetRuntimeClass() const { return kIncDecHourClass; }

void CDrawIncrementDecrementHour::Draw(plat::Canvas& dc)
{
    DrawLabelledTextButton(*this, m_label, m_frame, m_textStyle, m_text.GetCurrentText(false), dc);
}

bool CDrawIncrementDecrementHour::OnOpen(CScreenViewBase* view)
{
    const bool accepted = RunObjectSheet(*this, view, 33, IDS_OBJ_INC_DEC_HOUR, "Increment Decrement Hour");
    if (accepted)
        m_nDirection = m_nDirection != 0 ? kIncrement : kDecrement;
    return accepted;
}

void CDrawIncrementDecrementHour::RefreshLanguage()
{
    RefreshLabelLanguage(m_label);
    m_text.NormalizeCurrentLanguage();
}

void CDrawIncrementDecrementHour::CopyHourFieldsTo(CDrawIncrementDecrementHour& d) const
{
    // The base-class fields are copied first, then this kind's own.
    CopyBaseFieldsTo(d);
    d.m_frame.Copy(m_frame);
    d.m_textStyle.Copy(m_textStyle);
    d.m_text.Copy(m_text);
    d.m_label.Copy(m_label);
    d.m_nProtectionGroups = m_nProtectionGroups;
    d.m_nDirection = m_nDirection;
}

std::unique_ptr<CDrawObj> CDrawIncrementDecrementHour::CopyTo(CDrawObj* destination, bool)
{
    return CopyIntoKind<CDrawIncrementDecrementHour>(destination,
                                                     [this](CDrawIncrementDecrementHour& d) { CopyHourFieldsTo(d); });
}

uint32_t CDrawIncrementDecrementHour::GetStoredSize() const
{
    // The label and the text vary in size, so they are measured each time; 18 is the fixed part
    // added to the frame and text style sizes.
    return m_label.GetStoredSize() + 18 + FrameStyle::kStoredSize + TextStyle::kStoredSize + m_text.GetStoredSize();
}

void CDrawIncrementDecrementHour::RemoveTagUsages()
{
    if (m_bVisibilityTagUsed != 0)
        ReleaseVisibilityTag(*this);
}

void CDrawIncrementDecrementHour::BuildReportLines()
{
    PrintCommonObjectLines(*this, m_label);
    PrintProtectionGroups(*this, m_nProtectionGroups);
    std::string word;
    // A direction other than 0 or 1 is reported and then printed with an empty word after the
    // caption.
    if (m_nDirection == kIncrement)
        word = "INC";
    else if (m_nDirection == kDecrement)
        word = "DEC";
    else
        ReportInvalidShapeArguments();
    AddPrintLine(*this, plat::StringTable::Instance().Load(IDS_OBJ_INC_DEC_FLAG) + ": " + word);
    PrintTextStyle(*this, m_textStyle, m_text, plat::StringTable::Instance().Load(IDS_OBJ_TEXT));
}
