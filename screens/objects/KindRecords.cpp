// The record conversions of the object kinds built here; the record
// classes themselves live with the other records in screens/model.

#include <cstdlib>

#include "screens/model/ClockRecords.h"
#include "screens/model/ObjectRecords.h"
#include "screens/model/ScreenObjectKinds.h"
#include "screens/objects/ClockObjects.h"
#include "screens/objects/DrawArc.h"
#include "screens/objects/DrawAsciiText.h"
#include "screens/objects/DrawFrame.h"
#include "screens/objects/DrawIncrementDecrementHour.h"
#include "screens/objects/DrawPie.h"
#include "screens/objects/ObjectKinds.h"

namespace {

// Panel pixels count y downward; this shifts x by origin.x and mirrors y about origin.y. With
// origin (0, 480), the panel point (100, 30) becomes (100, 450).
plat::Point PanelToRecordLogical(plat::Point panel, CRecordOrigin origin)
{
    return {panel.x + origin.x, origin.y - panel.y};
}

/// The header and label of a labelled kind's record, from the object and back.
void FillLeadFrom(CFQvButtonBase& record, const CDrawObj& object, const ObjectLabel& label, CRecordOrigin origin)
{
    // This is the shared lead of the labelled kinds (clocks, dynamic text, hour button): position,
    // visibility and label are filled before the kind's own fields. Each caller sets the stored
    // length last, because the label's size is part of GetStoredSize.
    record.SetPositionFromLogical(object.m_position, origin, true);
    record.SetVisibilityFrom(object);
    record.m_label.Copy(label);
}

void ApplyLeadTo(const CFQvButtonBase& record, CDrawObj& object, ObjectLabel& label, CRecordOrigin origin)
{
    // The reverse of FillLeadFrom, used by each labelled kind's ApplyTo before its own fields.
    object.m_position = record.GetLogicalPosition(origin);
    record.ApplyVisibilityTo(object);
    label.Copy(record.m_label);
}

}  // namespace

// ---- arc ------------------------------------------------------------------------------------

void CFQvArc::FillFrom(const CDrawArc& arc, CRecordOrigin origin)
{
    // The arc record's length comes from the object's size, unlike the labelled kinds, which
    // measure the filled record.
    m_storedLength.SetValue(static_cast<int32_t>(arc.GetStoredSize()));
    // The centre goes from logical coordinates (y up) to record coordinates, the inverse of
    // PanelToRecordLogical: with origin (0, 480), the centre (100, 450) is stored as (100, 30).
    m_centreX.SetValue(arc.m_ptCentre.x - origin.x);
    m_centreY.SetValue(origin.y - arc.m_ptCentre.y);
    // Angles are kept below 360, so 360 is stored as 0.
    m_startAngle.SetValue(arc.m_nStartAngle % 360);
    m_endAngle.SetValue(arc.m_nEndAngle % 360);
    m_radius.SetValue(arc.m_nRadius);
    // Colours are stored as palette index bytes and read back through PaletteIndexToColor.
    m_nLineColor = PanelColorIndexByte(arc.m_crColour);
}

void CFQvArc::ApplyTo(CDrawArc& arc, CRecordOrigin origin) const
{
    // The circle is worked in panel pixels (y down), where the angles count.
    arc.m_ptCentre = {m_centreX.GetSignedValue(), m_centreY.GetSignedValue()};
    arc.m_nRadius = m_radius.GetSignedValue();
    arc.m_nStartAngle = m_startAngle.GetValue() % 360;
    arc.m_nEndAngle = m_endAngle.GetValue() % 360;
    // An end angle of 0 is taken as 360, so a record saved from an end angle of 360 reads back as
    // 360.
    if (arc.m_nEndAngle == 0)
        arc.m_nEndAngle = 360;
    arc.m_crColour = PaletteIndexToColor(m_nLineColor);
    plat::Point end1, end2, bend;
    // GetEndPoints and GetMidPoint have to run while the centre still holds the raw record values;
    // the centre is replaced with GetLogicalCentre only afterwards, so this order must stay.
    arc.GetEndPoints(end1, end2);
    arc.GetMidPoint(bend);
    arc.m_ptEnd1 = PanelToRecordLogical(end1, origin);
    arc.m_ptEnd2 = PanelToRecordLogical(end2, origin);
    arc.m_ptBend = PanelToRecordLogical(bend, origin);
    arc.m_ptCentre = GetLogicalCentre(origin);
    // The bounding box is the circle's square in logical coordinates, with top above bottom:
    // centre (100, 450) and radius 20 give left 80, top 470, right 120, bottom 430. A negative
    // radius is used by its size.
    const int32_t r = std::abs(arc.m_nRadius);
    const plat::Point c = arc.m_ptCentre;
    arc.m_position = plat::Rect(c.x - r, c.y + r, c.x + r, c.y - r);
    // The arc is marked finished because its end, bend and centre points are all set here.
    arc.m_nState = CDrawArc::STATE_FINISHED;
}

// ---- pie ------------------------------------------------------------------------------------

void CFQvPieRecord::FillFrom(const CDrawPie& pie, CRecordOrigin origin)
{
    CFQvArc::FillFrom(pie, origin);
    // The filled flag is normalized to 0 or 1 in both directions.
    m_bFilled = pie.m_bFilled != 0 ? 1 : 0;
    m_nFillColor = PanelColorIndexByte(pie.m_crFill);
}

void CFQvPieRecord::ApplyTo(CDrawPie& pie, CRecordOrigin origin) const
{
    CFQvArc::ApplyTo(pie, origin);
    pie.m_bFilled = m_bFilled != 0 ? 1 : 0;
    pie.m_crFill = PaletteIndexToColor(m_nFillColor);
}

// ---- frame ----------------------------------------------------------------------------------

void CFQvFrame::FillFrom(const CDrawFrame& frame, CRecordOrigin origin)
{
    m_storedLength.SetValue(static_cast<int32_t>(frame.GetStoredSize()));
    SetPositionFromLogical(frame.m_position, origin, true);
    m_frame.Copy(frame.m_frame);
    m_nInteriorColor = PanelColorIndexByte(frame.m_crInterior);
}

void CFQvFrame::ApplyTo(CDrawFrame& frame, CRecordOrigin origin) const
{
    frame.m_position = GetLogicalPosition(origin);
    frame.m_frame.Copy(m_frame);
    frame.m_crInterior = PaletteIndexToColor(m_nInteriorColor);
}

// ---- analog clock ---------------------------------------------------------------------------

void CFQvAnalogClock::FillFrom(const CDrawAnalogClock& clock, CRecordOrigin origin)
{
    FillLeadFrom(*this, clock, clock.m_label, origin);
    m_frame.Copy(clock.m_frame);
    m_nFaceColor = PanelColorIndexByte(clock.m_crFace);
    m_nMarkerColor = PanelColorIndexByte(clock.m_crMarker);
    m_nHandsColor = PanelColorIndexByte(clock.m_crHand);
    m_bShowSeconds = clock.m_bShowSeconds != 0 ? 1 : 0;
    m_nSecondHandColor = PanelColorIndexByte(clock.m_crSecondHand);
    // This is set after all fields, so GetStoredSize measures the filled record including the
    // label.
    m_storedLength.SetValue(static_cast<int32_t>(GetStoredSize()));
}

void CFQvAnalogClock::ApplyTo(CDrawAnalogClock& clock, CRecordOrigin origin) const
{
    ApplyLeadTo(*this, clock, clock.m_label, origin);
    clock.m_frame.Copy(m_frame);
    clock.m_crFace = PaletteIndexToColor(m_nFaceColor);
    clock.m_crMarker = PaletteIndexToColor(m_nMarkerColor);
    clock.m_crHand = PaletteIndexToColor(m_nHandsColor);
    // Show-seconds is normalized to 0 or 1 when written, but copied as read on the way back.
    clock.m_bShowSeconds = m_bShowSeconds;
    clock.m_crSecondHand = PaletteIndexToColor(m_nSecondHandColor);
}

// ---- digital clock --------------------------------------------------------------------------

void CFQvDigitalClock::FillFrom(const CDrawDigitalClock& clock, CRecordOrigin origin)
{
    FillLeadFrom(*this, clock, clock.m_label, origin);
    m_frame.Copy(clock.m_frame);
    m_textStyle.Copy(clock.m_textStyle);
    EncodeDigitalClockRecord(clock.m_nDisplayMode, clock.m_b24Hour, clock.m_bShowSeconds, *this);
    // The record keeps the date format one lower than the object: object format 1 is stored as 0,
    // and ApplyTo adds the 1 back.
    m_nDateFormat = static_cast<uint8_t>(clock.m_nDateFormat - 1);
    m_storedLength.SetValue(static_cast<int32_t>(GetStoredSize()));
}

void CFQvDigitalClock::ApplyTo(CDrawDigitalClock& clock, CRecordOrigin origin) const
{
    ApplyLeadTo(*this, clock, clock.m_label, origin);
    clock.m_frame.Copy(m_frame);
    clock.m_textStyle.Copy(m_textStyle);
    DecodeDigitalClockRecord(*this, clock.m_nDisplayMode, clock.m_b24Hour, clock.m_bShowSeconds);
    clock.m_nDateFormat = m_nDateFormat + 1;
}

// ---- dynamic text ---------------------------------------------------------------------------

void CFQvAsciiText::FillFrom(const CDrawAsciiText& text, CRecordOrigin origin)
{
    FillLeadFrom(*this, text, text.m_label, origin);
    m_triggerTagId.SetValue(static_cast<int32_t>(text.m_nTriggerTagId));
    // The file keeps the inverse of the activates-when flag.
    m_nTriggerState = text.m_bActivatesWhen != 0 ? 0 : 1;
    m_stringTagId.SetValue(static_cast<int32_t>(text.m_nStringTagId));
    m_frame.Copy(text.m_frame);
    m_textStyle.Copy(text.m_textStyle);
    // Justification values 0 to 2 fit the record's single bytes.
    m_nHorzJustify = static_cast<uint8_t>(text.m_nHorzJustify);
    m_nVertJustify = static_cast<uint8_t>(text.m_nVertJustify);
    m_storedLength.SetValue(static_cast<int32_t>(GetStoredSize()));
}

void CFQvAsciiText::ApplyTo(CDrawAsciiText& text, CRecordOrigin origin) const
{
    ApplyLeadTo(*this, text, text.m_label, origin);
    text.m_nTriggerTagId = m_triggerTagId.GetValue();
    // This is the same inversion read back: a stored state of 0 means the text activates while the
    // trigger is TRUE (1), and any nonzero state means FALSE (0).
    text.m_bActivatesWhen = m_nTriggerState != 0 ? 0 : 1;
    text.m_nStringTagId = m_stringTagId.GetValue();
    text.m_frame.Copy(m_frame);
    text.m_textStyle.Copy(m_textStyle);
    text.m_nHorzJustify = m_nHorzJustify;
    text.m_nVertJustify = m_nVertJustify;
}

// ---- increment/decrement hour ------------------------------------------------------------

void CFQvIncDecHourRecord::FillFrom(const CDrawIncrementDecrementHour& button, CRecordOrigin origin)
{
    FillLeadFrom(*this, button, button.m_label, origin);
    m_frame.Copy(button.m_frame);
    // Any nonzero direction is written as 1 (increment) and zero as 0; ApplyTo reads it back the
    // same way.
    SetIncrement(button.m_nDirection != 0 ? 1 : 0);
    m_textStyle.Copy(button.m_textStyle);
    m_text.Copy(button.m_text);
    m_nProtectionGroups = button.m_nProtectionGroups;
    m_storedLength.SetValue(static_cast<int32_t>(GetStoredSize()));
}

void CFQvIncDecHourRecord::ApplyTo(CDrawIncrementDecrementHour& button, CRecordOrigin origin) const
{
    ApplyLeadTo(*this, button, button.m_label, origin);
    button.m_frame.Copy(m_frame);
    button.m_nDirection = GetIncrement() != 0 ? 1 : 0;
    button.m_textStyle.Copy(m_textStyle);
    button.m_text.Copy(m_text);
    button.m_nProtectionGroups = m_nProtectionGroups;
}

// ---- kind registry ---------------------------------------------------------------------------

void RegisterScreenObjectKinds()
{
    // Each kind number is paired with its object class and its record class for the screen reader
    // and writer.
    RegisterScreenObjectKind<CDrawArc, CFQvArc>(SCREEN_KIND_ARC);
    RegisterScreenObjectKind<CDrawPie, CFQvPieRecord>(SCREEN_KIND_PIE);
    RegisterScreenObjectKind<CDrawFrame, CFQvFrame>(SCREEN_KIND_FRAME);
    RegisterScreenObjectKind<CDrawAsciiText, CFQvAsciiText>(SCREEN_KIND_ASCII_TEXT);
    RegisterScreenObjectKind<CDrawAnalogClock, CFQvAnalogClock>(SCREEN_KIND_ANALOG_CLOCK);
    RegisterScreenObjectKind<CDrawDigitalClock, CFQvDigitalClock>(SCREEN_KIND_DIGITAL_CLOCK);
    RegisterScreenObjectKind<CDrawIncrementDecrementHour, CFQvIncDecHourRecord>(SCREEN_KIND_INC_DEC_HOUR);
}
