/*
 * Implements the analog and digital clock screen objects: their runtime-class registration,
 * defaults, drawing, property sheets, copying, stored size and report lines. Both Init methods
 * call RegisterClockClasses, so the first clock built registers the creation functions for both
 * class names. The analog clock draws its label and frame, then a dial whose hands, markers and
 * numerals are all scaled from one radius. The digital clock formats the current date and time
 * from its settings and draws it as a labelled text button.
 */
#include "screens/objects/ClockObjects.h"

#include <algorithm>
#include <string_view>

#include "platform/base/StringTable.h"
#include "platform/gfx/Canvas.h"
#include "screens/model/PanelCharSizes.h"
#include "screens/model/PanelTextDrawing.h"
#include "screens/model/ShapeDrawing.h"
#include "screens/objects/ObjectKindStrings.h"
#include "screens/objects/ObjectReport.h"
#include "screens/objects/SharedSlots.h"

namespace {

// Creation functions that the registry uses to make a clock from its class name.
std::unique_ptr<CDrawObj> CreateAnalogClock() { return std::make_unique<CDrawAnalogClock>(); }
std::unique_ptr<CDrawObj> CreateDigitalClock() { return std::make_unique<CDrawDigitalClock>(); }
constexpr CDrawObjRuntimeClass kAnalogClockClass{"CDrawAnalogClock", 0, &CreateAnalogClock};
constexpr CDrawObjRuntimeClass kDigitalClockClass{"CDrawDigitalClock", 0, &CreateDigitalClock};

void RegisterClockClasses()
{
    // A static local's initialiser runs once, so both classes are registered on the first call
    // only. The strings are registered on every call.
    static const bool registered = (RegisterDrawObjClass(kAnalogClockClass), RegisterDrawObjClass(kDigitalClockClass), true);
    (void)registered;
    RegisterScreenObjectStrings();
}

constexpr plat::Color kBlack = 0;
constexpr plat::Color kHiddenLabelFace = 0xC0C0C0;

/// A numeral of the dial centred at (x, y) in a box 4 wider and higher than the text.
void DrawDialNumeral(plat::Canvas& dc, std::string_view text, int32_t x, int32_t y, plat::Color color,
                     plat::Color face)
{
    // The box is the text's width at size 1 plus 4, and size 1's height plus 4. For example, with
    // a 6 by 8 cell, "12" gives 16 by 12. Y grows upward here, so the bottom is top minus h.
    const int32_t w = static_cast<int32_t>(text.size()) * GetCharSizeWidth(1) + 4;
    const int32_t h = GetCharSizeHeight(1) + 4;
    const int32_t left = x - w / 2, top = y + h / 2;
    DrawTextInRect(left, top, left + w, top - h, 1, color, face, text, dc, kPanelAlignCentre, kPanelAlignCentre,
                   false, false);
}

}  // namespace

// ---- analog clock -------------------------------------------------------------------------

CDrawAnalogClock::CDrawAnalogClock() { Init(); }

CDrawAnalogClock::CDrawAnalogClock(const plat::Rect& position) : CDrawVisibilityObj(position) { Init(); }

// Sets the label, kind and visibility defaults. The clock's colours are not set here.
void CDrawAnalogClock::Init()
{
    RegisterClockClasses();
    m_nKind = SCREEN_KIND_ANALOG_CLOCK;
    m_label.InitWithText("ANALOG");
    m_bVisibilityTagUsed = 0;
    m_nVisibilityTagId = 0;
    m_nVisibleWhen = 1;
}

const CDrawObjRuntimeClass& CDrawAnalogClock::GetRuntimeClass() const { return kAnalogClockClass; }

void CDrawAnalogClock::Draw(plat::Canvas& dc)
{
    plat::Rect rect = NormalizeLogicalRect(m_position);
    // Keeps the clock frame's own pair of styles but switches it to the shown or hidden member
    // that the label's frame style asks for.
    m_frame.SetShown(m_label.m_frame.m_nStyle);
    // If the label drawing returns false, nothing more is drawn.
    if (!DrawObjectLabel(m_label, dc, rect))
        return;
    bool framed = false;
    // With the label shown, the frame face uses the label's background colour. With it hidden, a
    // frame is drawn in 0xC0C0C0 unless the label style is 3 (FRAME_NONE_RECT).
    if (m_label.m_bShown != 0)
        framed = DrawDefaultFrame(rect.left, rect.top, rect.right, rect.bottom, dc, m_label.m_textStyle.m_crBack,
                                  m_frame.m_nStyle, false);
    else if (m_label.m_frame.m_nStyle != FrameStyle::FRAME_NONE_RECT)
        framed = DrawDefaultFrame(rect.left, rect.top, rect.right, rect.bottom, dc, kHiddenLabelFace, m_frame.m_nStyle,
                                  true);
    // A drawn frame takes 4 pixels on each side. Top is above bottom, so top moves down by 4 and
    // bottom moves up.
    if (framed)
        rect = plat::Rect(rect.left + 4, rect.top - 4, rect.right - 4, rect.bottom + 4);
    DrawDial(dc, rect);
}

void CDrawAnalogClock::DrawDial(plat::Canvas& dc, const plat::Rect& rect) const
{
    const int32_t l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    // h is top minus bottom, which is positive because y grows upward.
    const int32_t cx = (l + r) / 2, cy = (t + b) / 2, w = r - l, h = t - b;
    // The radius is half the smaller side: a 100 by 80 dial gives 40 and a centre dot of radius 4.
    const int32_t radius = std::min(5 * w / 10, 5 * h / 10);
    DrawFilledCircle(cx, cy, radius, m_crFace, m_crFace, dc);
    DrawFilledCircle(cx, cy, radius / 10, kBlack, kBlack, dc);

    // The hands are fixed in place. The short hand, two pixels wide, points down toward 6 at 56%
    // of the radius. The long hand, three pixels thick, points right toward 3 at 67%. For radius
    // 40, these are 22 and 26.
    const int32_t shortHand = 56 * radius / 100;
    DrawLineWithColor(cx, cy, cx, cy - shortHand, m_crHand, dc);
    DrawLineWithColor(cx + 1, cy, cx + 1, cy - shortHand, m_crHand, dc);
    const int32_t longHand = 67 * radius / 100;
    for (int32_t k = -1; k <= 1; ++k)
        DrawLineWithColor(cx, cy + k, cx + longHand, cy + k, m_crHand, dc);

    const int32_t s = 75 * radius / 100;
    if (m_bShowSeconds != 0) {
        // The second hand is 78% of s, running from up-left into the centre. For radius 40, s is
        // 30 and the length is 23.
        const int32_t length = 78 * s / 100;
        DrawLineWithColor(cx - length, cy + length, cx, cy, m_crSecondHand, dc);
    }

    const int32_t m = radius / 10;
    // There are eight markers, at every sign and order of (a, bb). With radius 40: d is 33, a is
    // 26, bb is 13 and m is 4.
    const int32_t d = 11 * s / 10, a = 8 * d / 10, bb = 4 * d / 10;
    const plat::Point corners[] = {{a, bb}, {bb, a}, {-bb, a}, {-a, bb}, {-a, -bb}, {-bb, -a}, {bb, -a}, {a, -bb}};
    for (const plat::Point& c : corners) {
        const int32_t x0 = cx + c.x, y0 = cy + c.y;
        // Each marker square grows m pixels away from the centre in both axes.
        const int32_t x1 = x0 + (c.x < 0 ? -m : m), y1 = y0 + (c.y < 0 ? -m : m);
        FillRectWithBorder(x0, y1, x1, y0, m_crMarker, m_crMarker, dc, true);
    }

    // Numerals 12, 3 and 6 sit at 95% of d. The 3 is moved a further m/2 right, and the 9 sits at
    // the full d. For radius 40, n is 31.
    const int32_t n = 95 * d / 100;
    DrawDialNumeral(dc, "3", cx + n + m / 2, cy, m_crMarker, m_crFace);
    DrawDialNumeral(dc, "12", cx, cy + n, m_crMarker, m_crFace);
    DrawDialNumeral(dc, "9", cx - d, cy, m_crMarker, m_crFace);
    DrawDialNumeral(dc, "6", cx, cy - n, m_crMarker, m_crFace);
}

bool CDrawAnalogClock::OnOpen(CScreenViewBase* view) { return RunObjectSheet(*this, view, 20, 2785, "Analog Clock"); }

void CDrawAnalogClock::RefreshLanguage() { RefreshLabelLanguage(m_label); }

// Copies the base fields first, then the label, the frame and each clock field.
void CDrawAnalogClock::CopyClockFieldsTo(CDrawAnalogClock& d) const
{
    CopyBaseFieldsTo(d);
    d.m_label.Copy(m_label);
    d.m_frame.Copy(m_frame);
    d.m_bShowSeconds = m_bShowSeconds;
    d.m_crFace = m_crFace;
    d.m_crHand = m_crHand;
    d.m_crSecondHand = m_crSecondHand;
    d.m_crMarker = m_crMarker;
}

std::unique_ptr<CDrawObj> CDrawAnalogClock::CopyTo(CDrawObj* destination, bool)
{
    // The bool argument is not used; CopyIntoKind applies the field copy to a clock of this kind.
    return CopyIntoKind<CDrawAnalogClock>(destination, [this](CDrawAnalogClock& d) { CopyClockFieldsTo(d); });
}

// The label's text length varies, so the stored size does too, on top of a fixed 20 bytes and one
// frame.
uint32_t CDrawAnalogClock::GetStoredSize() const { return m_label.GetStoredSize() + 20 + FrameStyle::kStoredSize; }

void CDrawAnalogClock::RemoveTagUsages()
{
    // Releases the visibility tag only when its used flag is set, the same case in which a count
    // pass counts it.
    if (m_bVisibilityTagUsed != 0)
        ReleaseVisibilityTag(*this);
}

void CDrawAnalogClock::BuildReportLines()
{
    PrintCommonObjectLines(*this, m_label);
    AddPrintOnOffLineFromStringId(*this, IDS_OBJ_SHOW_SECONDS, m_bShowSeconds != 0);
}

// ---- digital clock ------------------------------------------------------------------------

CDrawDigitalClock::CDrawDigitalClock() { Init(); }

CDrawDigitalClock::CDrawDigitalClock(const plat::Rect& position) : CDrawVisibilityObj(position) { Init(); }

// Defaults are time display, 24-hour, seconds shown, and date format 1.
void CDrawDigitalClock::Init()
{
    RegisterClockClasses();
    m_nKind = SCREEN_KIND_DIGITAL_CLOCK;
    m_label.SetTextFromStringId(IDS_OBJ_DIGITAL_LABEL);
    m_nDisplayMode = DISPLAY_TIME;
    m_b24Hour = 1;
    m_bShowSeconds = 1;
    m_nDateFormat = 1;
}

const CDrawObjRuntimeClass& CDrawDigitalClock::GetRuntimeClass() const { return kDigitalClockClass; }

std::string CDrawDigitalClock::CurrentText() const
{
    // The date format is stored from 1 and passed on from 0.
    return FormatCurrentDateTime(m_nDateFormat - 1, m_nDisplayMode, m_bShowSeconds != 0, m_b24Hour != 0);
}

void CDrawDigitalClock::Draw(plat::Canvas& dc)
{
    DrawLabelledTextButton(*this, m_label, m_frame, m_textStyle, CurrentText(), dc);
}

bool CDrawDigitalClock::OnOpen(CScreenViewBase* view)
{
    return RunObjectSheet(*this, view, 21, IDS_OBJ_DIGITAL_CLOCK, "Digital Clock");
}

void CDrawDigitalClock::RefreshLanguage() { RefreshLabelLanguage(m_label); }

void CDrawDigitalClock::CopyClockFieldsTo(CDrawDigitalClock& d) const
{
    CopyBaseFieldsTo(d);
    d.m_label.Copy(m_label);
    d.m_frame.Copy(m_frame);
    d.m_textStyle.Copy(m_textStyle);
    d.m_nDisplayMode = m_nDisplayMode;
    d.m_b24Hour = m_b24Hour;
    d.m_bShowSeconds = m_bShowSeconds;
    d.m_nDateFormat = m_nDateFormat;
}

std::unique_ptr<CDrawObj> CDrawDigitalClock::CopyTo(CDrawObj* destination, bool)
{
    return CopyIntoKind<CDrawDigitalClock>(destination, [this](CDrawDigitalClock& d) { CopyClockFieldsTo(d); });
}

// The label's variable size plus 27 fixed bytes.
uint32_t CDrawDigitalClock::GetStoredSize() const { return m_label.GetStoredSize() + 27; }

void CDrawDigitalClock::BuildReportLines()
{
    PrintCommonObjectLines(*this, m_label);
    AddPrintOnOffLine(*this, "24Hrs", m_b24Hour != 0);
    AddPrintOnOffLineFromStringId(*this, IDS_OBJ_SHOW_SECONDS, m_bShowSeconds != 0);
    static constexpr const char* kFormats[] = {"dd-mmm-yy", "dd/mm/yy", "mm/dd/yy"};
    // Formats 1 to 3 map to the table, so 2 gives dd/mm/yy. Any other value prints yy/mm/dd.
    const char* format = m_nDateFormat >= 1 && m_nDateFormat <= 3 ? kFormats[m_nDateFormat - 1] : "yy/mm/dd";
    AddPrintLine(*this, plat::StringTable::Instance().Load(IDS_OBJ_DATE_FORMAT) + ": " + format);
}
