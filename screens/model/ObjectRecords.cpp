/*
 * Converts screen objects to and from their file records and holds the helpers those records
 * share: byte and word lists, typed values, the coordinate origin and the table of kinds. FillFrom
 * moves an object's fields into a record, converting logical coordinates to panel pixels through a
 * CRecordOrigin, and ApplyTo moves them back. Each Write emits the frame and then the body, while
 * each Read starts after a frame the caller has already consumed. The bitmap readers also need the
 * frame's first offset and m_nStoredLength32, set beforehand, to find optional trailing fields.
 * Image records come from a factory held in one function-local static, which
 * SetScreenImageRecordFactory replaces.
 */
#include "screens/model/ObjectRecords.h"

#include <algorithm>
#include <initializer_list>

#include "platform/base/File.h"
#include "screens/model/BasicShapes.h"
#include "screens/model/CommonBmpImg.h"
#include "screens/model/DrawObj.h"
#include "screens/model/RecordNormalisers.h"
#include "screens/model/ScreenObjectKinds.h"
#include "screens/model/ScreenSettings.h"

namespace {

// Writes the words in list order and stops at the first refused write, so the words before it stay
// written.
bool RecordsWriteWords(plat::ByteStream& file, std::initializer_list<const CLsbMsb*> words)
{
    for (const CLsbMsb* word : words)
        if (!word->Write(file))
            return false;
    return true;
}

// Reads the words in list order and stops at the first short read; the words read before it keep
// their new values.
bool RecordsReadWords(plat::ByteStream& file, std::initializer_list<CLsbMsb*> words)
{
    for (CLsbMsb* word : words)
        if (!word->Read(file))
            return false;
    return true;
}

// Maps any nonzero byte to 1, so 0x80 becomes 1.
uint8_t RecordsFlag(uint8_t value) { return value != 0 ? 1 : 0; }

// Row i must describe kind i, because FindScreenKindInfo indexes the array directly; the rows must
// stay ordered and without gaps. A row with an empty display name makes ObjectRecordErrorText fall
// back to the numeric form.
const CScreenKindInfo kRecordsKinds[] = {
    {0, "", "", ""},
    {1, "", "", ""},
    {2, "", "", ""},
    {3, "Line", "CDrawLine", "CFQvDbObject"},
    {4, "Circle", "CDrawCircle", "CFQvCircle"},
    {5, "Rectangle", "CDrawRect", "CFQvDbObject"},
    {6, "Arc", "CDrawArc", "CFQvArc"},
    {7, "Pie", "CDrawPie", "CFQvArc"},
    {8, "", "", ""},
    {9, "Static Bitmap", "CDrawStaticBitmap", "CFQvStaticBitmap"},
    {10, "Buttons", "CDrawPushButton", "CFQvPushButton"},
    {11, "Indicator Button", "CDrawIndicatorButton", "CFQvIndicatorButton"},
    {12, "Radio Buttons", "CDrawRadioButton", "CFQvRadioButton"},
    {13, "Switches", "CDrawSwitches", "CFQvSwitches"},
    {14, "Step Switch", "CDrawStepSwitch", "CFQvStepSwitch"},
    {15, "Tri-state Switch", "CDrawTriStateSwitch", "CFQvTriStateSwitch"},
    {16, "Numeric Entry", "CDrawNumericEntry", "CFQvNumericEntry"},
    {17, "", "CDrawRecipe", "CFQvRecipe"},
    {18, "Thumbwheel", "CDrawThumbWheel", "CFQvThumbWheel"},
    {19, "Indicator Light", "CDrawIndicatorLight", "CFQvIndicatorLight"},
    {20, "Numeric Display", "CDrawNumericDisplay", "CFQvNumericDisplay"},
    {21, "Static Text", "CDrawStaticText", "CFQvStaticText"},
    {22, "Trigger Text", "CDrawTriggerText", "CFQvTriggerText"},
    {23, "LookUp Text", "CDrawLookUpText", "CFQvLookUpText"},
    {24, "Dynamic Text", "CDrawAsciiText", "CFQvAsciiText"},
    {25, "Analog Clock", "CDrawAnalogClock", "CFQvAnalogClock"},
    {26, "Digital Clock", "CDrawDigitalClock", "CFQvDigitalClock"},
    {27, "Meter", "CDrawMeter", "CFQvMeter"},
    {28, "Bar Graph", "CDrawBarGraph", "CFQvBarGraph"},
    {29, "Line Graph", "CDrawLineGraph", "CFQvLineGraph"},
    {30, "PID FacePlate", "CDrawPIDFacePlate", "CFQvPIDFacePlate"},
    {31, "Dynamic Bitmap", "CDrawDynamicBitmap", "CFQvDynamicBitmap"},
    {32, "Change Screen", "CDrawChangeScreen", "CFQvChangeScreen"},
    {33, "Alarm History", "CDrawAlarmHistory", "CFQvAlarmHistory"},
    {34, "Text Entry", "CDrawTextEntry", "CFQvTextEntry"},
    {35, "Adjust Contrast", "CDrawAdjustContrast", "CFQvAdjustContrast"},
    {36, "Increment Decrement Hour", "CDrawIncrementDecrementHour", "CFQvIncrementDecrementHour"},
    {37, "Activate Screen Saver", "CDrawActivateScreenSaver", "CFQvActivateScreenSaver"},
    {38, "Select Language", "CDrawSelectLanguage", "CFQvSelectLanguage"},
    {39, "Multi-state Indicator", "CDrawMultiStateIndicator", "CFQvMultiStateIndicator"},
    {40, "Multi-state Bitmap", "CDrawMultiStateBmp", "CFQvMultiStateBmp"},
    {41, "Recipe", "CDrawRecipe", "CFQvRecipe"},
    {42, "Bitmap Button", "CDrawBitmapButton", "CFQvBitmapButton"},
    {43, "Multi-Function", "CDrawMathLogic", "CFQvMathLogic"},
    {44, "Report", "CDrawReport", "CFQvReport"},
    {45, "Frame", "CDrawFrame", "CFQvFrame"},
    {46, "Restricted Math Logic", "CDrawMathLogic", "CFQvMathLogic"},
    {47, "Data Acquisition - Table View", "CDrawTableView", "CFQvTableView"},
    {48, "Data Acquisition - Frequency Chart", "CDrawFrequency", "CFQvFrequency"},
    {49, "Data Acquisition - Statistics", "CDrawStatistics", "CFQvStatistics"},
    {50, "Alarm List", "CDrawAlarmList", "CFQvAlarmList"},
    {51, "Screen List Selector", "CDrawScreenListSelector", "CFQvScreenListSelector"},
    {52, "Control List Selector", "CDrawControlList", "CFQvControlList"},
    {53, "Rerod OVUR", "CDrawPRLS", "CFQvPRLS"},
    {54, "Monitor Rung", "CDrawMonitorRung", "CFQvMonitorRung"},
    {55, "Monitor Element", "CDrawMonitorElement", "CFQvMonitorElement"},
    {56, "Downtime", "CDrawGlobalDownTime", ""},
    {57, "Multiple PRLS", "CDrawMultiplePrls", "CFQvMultiplePrls"},
    {58, "XY Graph", "CDrawXYGraph", "CFQvXYGraph"},
    {59, "PolyLine", "CDrawPoly", ""},
};

// Starts as an empty std::function, and MakeScreenImageRecord falls back to its default while it
// stays empty.
ScreenImageRecordFactory& RecordsImageFactory()
{
    static ScreenImageRecordFactory factory;
    return factory;
}

}  // namespace

// Sends every byte in one call, in listed order.
bool WriteRecordBytes(plat::ByteStream& file, std::initializer_list<uint8_t> bytes)
{
    return file.Write(std::data(bytes), bytes.size());
}

// Reads one byte per pointer in order and stops at the first failed read.
bool ReadRecordBytes(plat::ByteStream& file, std::initializer_list<uint8_t*> fields)
{
    for (uint8_t* field : fields)
        if (!file.ReadByte(*field))
            return false;
    return true;
}

// Splits the value into four bytes, low byte first, and writes only the first ValueBytes(dataType)
// of them. For data type 2 and value 0x12345678, the bytes 78 56 are written and the higher two
// are dropped.
bool WriteTypedRecordValue(plat::ByteStream& file, uint8_t dataType, uint32_t value)
{
    uint8_t bytes[4] = {};
    for (uint32_t k = 0; k < 4; ++k)
        bytes[k] = static_cast<uint8_t>(value >> (8 * k));
    return file.Write(bytes, CFQvMultiStateBmp::ValueBytes(dataType));
}

// Unread bytes stay 0, so a short value is zero-extended: a 1-byte type that reads 0xFF gives 255.
bool ReadTypedRecordValue(plat::ByteStream& file, uint8_t dataType, uint32_t& value)
{
    uint8_t bytes[4] = {};
    if (!file.Read(bytes, CFQvMultiStateBmp::ValueBytes(dataType)))
        return false;
    // bytes[3] becomes uint32_t before the 24-bit shift so the top bit is not shifted into a
    // signed int.
    value = static_cast<uint32_t>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16)) | (uint32_t(bytes[3]) << 24);
    return true;
}

// Gives the logical point of panel pixel (0, 0). A document 800 wide and 600 high gives (-400,
// 300).
CRecordOrigin ScreenRecordOrigin(bool forCopy)
{
    if (forCopy)
        return {-1000, 1000};
    return {-(DocumentSize().width / 2), DocumentSize().height / 2};
}

// The table has rows for kinds 0 to 59, so kind 60 and above give null.
const CScreenKindInfo* FindScreenKindInfo(uint32_t kind)
{
    return kind < std::size(kRecordsKinds) ? &kRecordsKinds[kind] : nullptr;
}

// Kind 21 names the object by its display name. Kind 8, which has an empty name, and kind 70,
// which has no row, both use the "of kind N" form.
std::string ObjectRecordErrorText(uint32_t kind, const std::string& what)
{
    const CScreenKindInfo* info = FindScreenKindInfo(kind);
    if (info != nullptr && info->displayName[0] != '\0')
        return "The record of the " + std::string(info->displayName) + " object " + what + ".";
    return "The object record of kind " + std::to_string(kind) + " " + what + ".";
}

// ---- record base ---------------------------------------------------------------------

void CFQvDbObject::SetPositionFromLogical(const plat::Rect& logical, CRecordOrigin origin, bool normalise)
{
    // Panel y grows downward and logical y upward, so x subtracts origin.x and y is origin.y minus
    // the logical y. With origin (-400, 300), logical (-400, 300) becomes panel (0, 0), and
    // logical (-300, 250) becomes panel (100, 50).
    const plat::Rect r = normalise ? NormalizeLogicalRect(logical) : logical;
    m_left.SetValue(r.left - origin.x);
    m_top.SetValue(origin.y - r.top);
    m_right.SetValue(r.right - origin.x);
    m_bottom.SetValue(origin.y - r.bottom);
}

// Reverses SetPositionFromLogical, reading signed values so that positions left of or above the
// panel keep their sign.
plat::Rect CFQvDbObject::GetLogicalPosition(CRecordOrigin origin) const
{
    return {m_left.GetSignedValue() + origin.x, origin.y - m_top.GetSignedValue(),
            m_right.GetSignedValue() + origin.x, origin.y - m_bottom.GetSignedValue()};
}

void CFQvDbObject::SetVisibilityFrom(const CDrawObj& object)
{
    // Only the low 16 bits of the tag id are kept, so 0x12345 is stored as 0x2345.
    m_bVisibilityTagDefined = RecordsFlag(object.m_bVisibilityTagUsed);
    m_visibilityTagId.SetValue(static_cast<int32_t>(object.m_nVisibilityTagId & 0xFFFF));
    m_bVisibleWhenOn = RecordsFlag(object.m_nVisibleWhen);
}

void CFQvDbObject::ApplyVisibilityTo(CDrawObj& object) const
{
    object.m_bVisibilityTagUsed = RecordsFlag(m_bVisibilityTagDefined);
    object.m_nVisibilityTagId = m_visibilityTagId.GetValue();
    object.m_nVisibleWhen = RecordsFlag(m_bVisibleWhenOn);
}

// The order is left, top, right, bottom, 8 bytes in all, and ReadPosition must keep the same
// order.
bool CFQvDbObject::WritePosition(plat::ByteStream& file) const
{
    return RecordsWriteWords(file, {&m_left, &m_top, &m_right, &m_bottom});
}

bool CFQvDbObject::ReadPosition(plat::ByteStream& file)
{
    return RecordsReadWords(file, {&m_left, &m_top, &m_right, &m_bottom});
}

// Writes the 12-byte common header: the position, the defined flag, the 2-byte tag and the ON/OFF
// flag. ReadCommonHeader mirrors this order exactly.
bool CFQvDbObject::WriteCommonHeader(plat::ByteStream& file) const
{
    return WritePosition(file) && file.WriteByte(m_bVisibilityTagDefined) && m_visibilityTagId.Write(file) &&
           file.WriteByte(m_bVisibleWhenOn);
}

bool CFQvDbObject::ReadCommonHeader(plat::ByteStream& file)
{
    return ReadPosition(file) && file.ReadByte(m_bVisibilityTagDefined) && m_visibilityTagId.Read(file) &&
           file.ReadByte(m_bVisibleWhenOn);
}

// Uses m_storedLength as it stands, so it must already be set, either by the constructor or by
// FillFrom, before the frame is written.
bool CFQvDbObject::WriteFrame(plat::ByteStream& file) const
{
    return WriteScreenRecordFrame(file, m_storedLength.GetValue(), m_nKind);
}

// ---- line, rectangle, circle ------------------------------------------------------------

void CFQvLine::FillFrom(const CDrawLine& line, CRecordOrigin origin)
{
    // Passes false so the end points keep the direction they were drawn in; a line from
    // bottom-right to top-left is not swapped.
    m_storedLength.SetValue(static_cast<int32_t>(line.GetStoredSize()));
    SetPositionFromLogical(line.m_position, origin, false);
    // The object's style counts from 1 and the record's from 0. A style of 0 or below is clamped
    // to 1 and stored as 0.
    m_nLineType = static_cast<uint8_t>(std::max(line.m_nLineStyle, 1) - 1);
    m_nColor = PanelColorIndexByte(line.m_crLine);
}

void CFQvLine::ApplyTo(CDrawLine& line, CRecordOrigin origin) const
{
    line.m_position = GetLogicalPosition(origin);
    // Adds back the 1 that FillFrom took off.
    line.m_nLineStyle = m_nLineType + 1;
    line.m_crLine = PaletteIndexToColor(m_nColor);
}

bool CFQvLine::Write(plat::ByteStream& file) const
{
    // Write emits the frame, but Read starts at the position because the caller has already read
    // the frame.
    return WriteFrame(file) && WritePosition(file) && WriteRecordBytes(file, {m_nLineType, m_nColor});
}

bool CFQvLine::Read(plat::ByteStream& file) { return ReadPosition(file) && ReadRecordBytes(file, {&m_nLineType, &m_nColor}); }

void CFQvRect::FillFrom(const CDrawRect& rect, CRecordOrigin origin)
{
    m_storedLength.SetValue(static_cast<int32_t>(rect.GetStoredSize()));
    // Rectangles are normalised, unlike lines.
    SetPositionFromLogical(rect.m_position, origin, true);
    m_nBorderColor = PanelColorIndexByte(rect.m_crLine);
    m_bFilled = RecordsFlag(static_cast<uint8_t>(rect.m_bFilled != 0));
    m_nFillColor = PanelColorIndexByte(rect.m_crFill);
}

void CFQvRect::ApplyTo(CDrawRect& rect, CRecordOrigin origin) const
{
    rect.m_position = GetLogicalPosition(origin);
    rect.m_crLine = PaletteIndexToColor(m_nBorderColor);
    rect.m_bFilled = m_bFilled;
    rect.m_crFill = PaletteIndexToColor(m_nFillColor);
}

bool CFQvRect::Write(plat::ByteStream& file) const
{
    return WriteFrame(file) && WritePosition(file) && WriteRecordBytes(file, {m_nBorderColor, m_bFilled, m_nFillColor});
}

bool CFQvRect::Read(plat::ByteStream& file)
{
    return ReadPosition(file) && ReadRecordBytes(file, {&m_nBorderColor, &m_bFilled, &m_nFillColor});
}

// The centre and radius come from the normalised panel rectangle, and the height is ignored. Left
// 10, right 31, top 5, bottom 26 gives cx = 21 / 2 + 10 = 20, cy = 15 and radius 10.
void CFQvCircle::FillFrom(const CDrawCircle& circle, CRecordOrigin origin)
{
    m_storedLength.SetValue(static_cast<int32_t>(circle.GetStoredSize()));
    SetPositionFromLogical(circle.m_position, origin, true);
    const int32_t x1 = m_left.GetSignedValue(), x2 = m_right.GetSignedValue();
    const int32_t y1 = m_top.GetSignedValue(), y2 = m_bottom.GetSignedValue();
    const int32_t cx = (x2 - x1) / 2 + x1;
    m_centreX.SetValue(cx);
    m_centreY.SetValue((y2 - y1) / 2 + y1);
    m_radius.SetValue(cx - x1);
    m_nBorderColor = PanelColorIndexByte(circle.m_crLine);
    m_bFilled = static_cast<uint8_t>(circle.m_bFilled != 0);
    m_nFillColor = PanelColorIndexByte(circle.m_crFill);
}

// An x inside [origin.x, -origin.x] is kept. Otherwise it is folded by 32767 and clamped up to
// origin.x. With origin.x -400, v = 32500 gives -267, and v = 40000 gives -25534, which is clamped
// to -400.
int32_t FoldCircleEdgeX(int32_t v, CRecordOrigin origin)
{
    if (v >= origin.x && v <= -origin.x)
        return v;
    return std::max(v % 32767 - 32767, origin.x);
}

// A y inside [-origin.y, origin.y] is kept. Otherwise it is folded by 32767 and clamped down to
// origin.y. With origin.y 300, v = -32500 gives 267, and v = 500 gives 33267, which is clamped to
// 300.
int32_t FoldCircleEdgeY(int32_t v, CRecordOrigin origin)
{
    if (v >= -origin.y && v <= origin.y)
        return v;
    return std::min(v % 32767 + 32767, origin.y);
}

void CFQvCircle::ApplyTo(CDrawCircle& circle, CRecordOrigin origin) const
{
    circle.m_position = {FoldCircleEdgeX(m_left.GetValue() + origin.x, origin),
                         FoldCircleEdgeY(origin.y - m_top.GetValue(), origin),
                         FoldCircleEdgeX(m_right.GetValue() + origin.x, origin),
                         FoldCircleEdgeY(origin.y - m_bottom.GetValue(), origin)};
    circle.m_crLine = PaletteIndexToColor(m_nBorderColor);
    circle.m_bFilled = m_bFilled;
    circle.m_crFill = PaletteIndexToColor(m_nFillColor);
}

bool CFQvCircle::Write(plat::ByteStream& file) const
{
    // The circle stores its centre and radius, not the four-word position; Read rebuilds the
    // position from them.
    return WriteFrame(file) && RecordsWriteWords(file, {&m_centreX, &m_centreY, &m_radius}) &&
           WriteRecordBytes(file, {m_nBorderColor, m_bFilled, m_nFillColor});
}

bool CFQvCircle::Read(plat::ByteStream& file)
{
    // Reads the centre, radius and colours, then derives the position.
    if (!RecordsReadWords(file, {&m_centreX, &m_centreY, &m_radius}) ||
        !ReadRecordBytes(file, {&m_nBorderColor, &m_bFilled, &m_nFillColor}))
        return false;
    const int32_t cx = m_centreX.GetValue(), cy = m_centreY.GetValue(), r = m_radius.GetValue();
    // An odd radius adds one pixel to top and right. cx 20, cy 15, r 5 gives left 15, bottom 10,
    // top 21 and right 26.
    const int32_t d = r % 2;
    m_left.SetValue(cx - r);
    m_bottom.SetValue(cy - r);
    m_top.SetValue(cy + r + d);
    m_right.SetValue(cx + r + d);
    return true;
}

// ---- arc and pie ----------------------------------------------------------------------

bool CFQvArc::Write(plat::ByteStream& file) const
{
    // Both kinds write the centre, angles, radius and line colour, 11 body bytes.
    if (!WriteFrame(file) || !RecordsWriteWords(file, {&m_centreX, &m_centreY, &m_startAngle, &m_endAngle, &m_radius}) ||
        !file.WriteByte(m_nLineColor))
        return false;
    // Only a pie (kind 7) adds its fill flag and fill colour, making 13 body bytes.
    return m_nKind != 7 || WriteRecordBytes(file, {m_bFilled, m_nFillColor});
}

bool CFQvArc::Read(plat::ByteStream& file)
{
    if (!RecordsReadWords(file, {&m_centreX, &m_centreY, &m_startAngle, &m_endAngle, &m_radius}) ||
        !file.ReadByte(m_nLineColor))
        return false;
    // An arc record ends after the line colour.
    if (m_nKind != 7)
        return true;
    if (!ReadRecordBytes(file, {&m_bFilled, &m_nFillColor}))
        return false;
    m_bFilled = RecordsFlag(m_bFilled);
    return true;
}

plat::Point CFQvArc::GetLogicalCentre(CRecordOrigin origin) const
{
    return {m_centreX.GetSignedValue() + origin.x, origin.y - m_centreY.GetSignedValue()};
}

// 30 and 90 give 60. When start is not below end, the halfway point is taken counterclockwise
// through 0: 300 and 100 give (160 / 2) + 300 = 380, wrapped to 20. Equal angles give the opposite
// angle: 90 and 90 give 270.
int32_t CFQvArc::MiddleAngle(int32_t start, int32_t end)
{
    if (start < end)
        return (start + end) / 2;
    const int32_t middle = (end - start + 360) / 2 + start;
    return middle > 359 ? middle - 360 : middle;
}

// ---- frame and static text ---------------------------------------------------------------

bool CFQvFrame::Write(plat::ByteStream& file) const
{
    // The frame style and interior colour follow the position; Read mirrors this without the
    // frame.
    return WriteFrame(file) && WritePosition(file) && m_frame.Write(file) && file.WriteByte(m_nInteriorColor);
}

bool CFQvFrame::Read(plat::ByteStream& file)
{
    return ReadPosition(file) && m_frame.Read(file) && file.ReadByte(m_nInteriorColor);
}

// Depends on the text length, so Write recomputes it each time instead of using m_storedLength.
uint32_t CFQvStaticText::GetStoredSize() const { return kScreenFrameShortBytes + kFixedSize - 1 + m_texts.GetStoredSize(); }

bool CFQvStaticText::Write(plat::ByteStream& file) const
{
    // After the header come the display flag, four constant bytes, the character size stored from
    // 0 (size 1 is stored as 0), the colours, transparency and justifications, and then the texts.
    return WriteScreenRecordFrame(file, GetStoredSize(), m_nKind) && WriteCommonHeader(file) &&
           WriteRecordBytes(file, {m_bDisplayFrame, 1, 0, 0, 0, static_cast<uint8_t>(m_nCharSize - 1), m_nTextColor,
                                    m_bTransparent, m_nBackColor, m_nHorzJustify, m_nVertJustify}) &&
           m_texts.Write(file);
}

bool CFQvStaticText::Read(plat::ByteStream& file)
{
    // The four constant bytes are read and discarded.
    uint8_t ignored[4] = {};
    uint8_t size = 0;
    if (!ReadCommonHeader(file) ||
        !ReadRecordBytes(file, {&m_bDisplayFrame, &ignored[0], &ignored[1], &ignored[2], &ignored[3], &size,
                                 &m_nTextColor, &m_bTransparent, &m_nBackColor, &m_nHorzJustify, &m_nVertJustify}) ||
        !m_texts.Read(file))
        return false;
    // Reverses the minus one applied on writing.
    m_nCharSize = size + 1;
    m_bTransparent = RecordsFlag(m_bTransparent);
    m_nHorzJustify = static_cast<uint8_t>(ThreeStateToIndex(m_nHorzJustify));
    m_nVertJustify = static_cast<uint8_t>(ThreeStateToIndex(m_nVertJustify));
    m_texts.m_nCurrentLanguage = 1;
    return true;
}

// ---- bitmap kinds -----------------------------------------------------------------------

namespace {

// Each image gets a fresh record from MakeScreenImageRecord. A null record or a failed read stops
// the loop, and the records read before it stay in the list.
bool RecordsReadImageList(plat::ByteStream& file, size_t count, const CImageRecordOptions& options,
                          ScreenImageList& list)
{
    for (size_t i = 0; i < count; ++i) {
        std::unique_ptr<IScreenImageRecord> image = MakeScreenImageRecord(options);
        if (image == nullptr || !image->Read(file))
            return false;
        list.push_back(std::move(image));
    }
    return true;
}

}  // namespace

// Replaces the whole factory; an empty function restores the default record.
void SetScreenImageRecordFactory(ScreenImageRecordFactory factory) { RecordsImageFactory() = std::move(factory); }

std::unique_ptr<IScreenImageRecord> MakeScreenImageRecord(const CImageRecordOptions& options)
{
    if (RecordsImageFactory())
        return RecordsImageFactory()(options);
    return std::make_unique<CBitmapImageRecord>(options);
}

// Sums in 64 bits so that large images cannot wrap the total. The sum covers the fields, the
// images, the 2-byte count with the optional list, and the static bitmap's text block. A sum over
// kScreenLongRecordLimit gives 0.
uint32_t CFQvBitmapBase::ComputeStoredLength() const
{
    uint64_t body = FieldBytes();
    for (const auto& image : m_images)
        body += image->GetStoredSize();
    if (m_bHasImageList != 0) {
        body += 2;
        for (const auto& image : m_imageList)
            body += image->GetStoredSize();
    }
    // Only the static bitmap has a text block, so the dynamic_cast adds it for that kind alone.
    if (const auto* still = dynamic_cast<const CFQvStaticBitmap*>(this))
        body += still->m_textBlock.size();
    return body > kScreenLongRecordLimit ? 0 : ScreenRecordLength(static_cast<uint32_t>(body));
}

bool CFQvBitmapBase::WriteBitmapFrame(plat::ByteStream& file) const
{
    // A length of 0 refuses the write before any byte is sent.
    const uint32_t length = ComputeStoredLength();
    return length != 0 && WriteScreenRecordFrame(file, length, m_nKind);
}

bool CFQvBitmapBase::ReadImages(plat::ByteStream& file, size_t count, const CImageRecordOptions& options)
{
    return RecordsReadImageList(file, count, options, m_images);
}

// Writes all images, then the count and the list, but only when m_bHasImageList is set. This is
// the layout ReadTrailingImageList expects.
bool CFQvBitmapBase::WriteImages(plat::ByteStream& file) const
{
    for (const auto& image : m_images)
        if (!image->Write(file))
            return false;
    if (m_bHasImageList == 0)
        return true;
    CLsbMsb count(CLsbMsb::LowByteFirst, static_cast<int32_t>(m_imageList.size()));
    if (!count.Write(file))
        return false;
    for (const auto& image : m_imageList)
        if (!image->Write(file))
            return false;
    return true;
}

// The list is present only when the stored length exceeds the bytes consumed since recordStart.
// With stored 300 and consumed 300, it returns true and leaves the flag unchanged.
bool CFQvBitmapBase::ReadTrailingImageList(plat::ByteStream& file, uint64_t recordStart,
                                           const CImageRecordOptions& options)
{
    if (!IsTrailingFieldPresent(m_nStoredLength32, file.Tell() - recordStart))
        return true;
    // The flag is set before the count is read, so it stays set even if the read then fails.
    m_bHasImageList = 1;
    CLsbMsb count(CLsbMsb::LowByteFirst);
    if (!count.Read(file))
        return false;
    return RecordsReadImageList(file, count.GetValue(), options, m_imageList);
}

// Exactly one image is required; with any other count nothing is written. The 4 field bytes are
// the left and top words alone.
bool CFQvStaticBitmap::Write(plat::ByteStream& file) const
{
    return m_images.size() == 1 && WriteBitmapFrame(file) && RecordsWriteWords(file, {&m_left, &m_top}) &&
           m_images[0]->Write(file) && file.Write(m_textBlock.data(), m_textBlock.size());
}

bool CFQvStaticBitmap::Read(plat::ByteStream& file, uint64_t recordStart)
{
    // The static bitmap has no state type, so its image is read with data type 4 and raw flag 0.
    if (!RecordsReadWords(file, {&m_left, &m_top}) || !ReadImages(file, 1, {m_nKind, 4, 0}))
        return false;
    const uint64_t consumed = file.Tell() - recordStart;
    // Clearing first keeps a previous record's text block from surviving a read without one.
    m_textBlock.clear();
    if (IsTrailingFieldPresent(m_nStoredLength32, consumed)) {
        // Every byte left before the stored length becomes the text block: stored 120 and consumed
        // 100 give 20 bytes.
        m_textBlock.resize(static_cast<size_t>(m_nStoredLength32 - consumed));
        return file.Read(m_textBlock.data(), m_textBlock.size());
    }
    return true;
}

plat::Rect CFQvStaticBitmap::GetLogicalPosition(CRecordOrigin origin) const
{
    // Without an image the size is 0, so right = left - 1 and bottom = top + 1. A 32 x 16 image at
    // left -400, top 300 gives right -369 and bottom 285.
    const plat::Size size = m_images.empty() ? plat::Size{0, 0} : m_images[0]->GetImageSize();
    const int32_t left = m_left.GetSignedValue() + origin.x, top = origin.y - m_top.GetSignedValue();
    return {left, top, left + size.cx - 1, top - size.cy + 1};
}

// Must equal the bytes Write emits before WriteImages, or the computed stored length will not
// match the record.
uint32_t CFQvDynamicBitmap::FieldBytes() const { return kCommonHeaderSize + m_label.GetStoredSize() + 4 + 2 + 1 + 1; }

bool CFQvDynamicBitmap::Write(plat::ByteStream& file) const
{
    return WriteBitmapFrame(file) && WriteCommonHeader(file) && m_label.Write(file) && m_frame.Write(file) &&
           m_stateTagId.Write(file) && WriteRecordBytes(file, {m_nBackColor, m_bTransparent}) && WriteImages(file);
}

// Reads exactly two images and then any trailing list.
bool CFQvDynamicBitmap::Read(plat::ByteStream& file, uint64_t recordStart)
{
    const CImageRecordOptions options{m_nKind, 4, 0};
    if (!ReadCommonHeader(file) || !m_label.Read(file) || !m_frame.Read(file) || !m_stateTagId.Read(file) ||
        !ReadRecordBytes(file, {&m_nBackColor, &m_bTransparent}) || !ReadImages(file, 2, options))
        return false;
    m_bTransparent = RecordsFlag(m_bTransparent);
    return ReadTrailingImageList(file, recordStart, options);
}

// The fourth byte after the action code is reserved; it is always written as 0 and dropped on
// reading.
uint32_t CFQvBitmapButton::FieldBytes() const { return kCommonHeaderSize + m_label.GetStoredSize() + 2 + 2 + 4 + 4 + 2; }

bool CFQvBitmapButton::Write(plat::ByteStream& file) const
{
    return WriteBitmapFrame(file) && WriteCommonHeader(file) && m_label.Write(file) &&
           RecordsWriteWords(file, {&m_buttonTagId, &m_indicatorTagId}) &&
           WriteRecordBytes(file, {m_nActionCode, m_nSettingB, m_nSettingC, 0}) && m_frame.Write(file) &&
           WriteRecordBytes(file, {m_nBackColor, m_bTransparent}) && WriteImages(file);
}

bool CFQvBitmapButton::Read(plat::ByteStream& file, uint64_t recordStart)
{
    const CImageRecordOptions options{m_nKind, 4, 0};
    uint8_t reserved = 0;
    if (!ReadCommonHeader(file) || !m_label.Read(file) || !RecordsReadWords(file, {&m_buttonTagId, &m_indicatorTagId}) ||
        !ReadRecordBytes(file, {&m_nActionCode, &m_nSettingB, &m_nSettingC, &reserved}) || !m_frame.Read(file) ||
        !ReadRecordBytes(file, {&m_nBackColor, &m_bTransparent}) || !ReadImages(file, 2, options))
        return false;
    m_bTransparent = RecordsFlag(m_bTransparent);
    return ReadTrailingImageList(file, recordStart, options);
}

// Types 0, 1, 4 and 7 take 1 byte, types 2, 5 and 8 take 2, and every other code takes 4.
uint32_t CFQvMultiStateBmp::ValueBytes(uint8_t dataType)
{
    switch (dataType) {
    case 0:
    case 1:
    case 4:
    case 7: return 1;
    case 2:
    case 5:
    case 8: return 2;
    default: return 4;
    }
}

uint32_t CFQvMultiStateBmp::FieldBytes() const
{
    // Includes the typed value, so the record length changes with the data type.
    return kCommonHeaderSize + m_label.GetStoredSize() + 4 + 2 + 7 + ValueBytes(m_nDataType);
}

bool CFQvMultiStateBmp::Write(plat::ByteStream& file) const
{
    // The image count is stored in one byte, so more than 255 images refuse the write before any
    // byte.
    if (m_images.size() > 255)
        return false;
    return WriteBitmapFrame(file) && WriteCommonHeader(file) && m_label.Write(file) && m_frame.Write(file) &&
           m_stateTagId.Write(file) &&
           WriteRecordBytes(file, {m_bValuesRaw, m_nSettingB, m_nSettingC, static_cast<uint8_t>(m_images.size()),
                                    m_nDataType, m_nBackColor, m_bTransparent}) &&
           WriteTypedRecordValue(file, m_nDataType, m_nValue) && WriteImages(file);
}

bool CFQvMultiStateBmp::Read(plat::ByteStream& file, uint64_t recordStart)
{
    uint8_t count = 0;
    if (!ReadCommonHeader(file) || !m_label.Read(file) || !m_frame.Read(file) || !m_stateTagId.Read(file) ||
        !ReadRecordBytes(file, {&m_bValuesRaw, &m_nSettingB, &m_nSettingC, &count, &m_nDataType, &m_nBackColor,
                                 &m_bTransparent}))
        return false;
    if (!ReadTypedRecordValue(file, m_nDataType, m_nValue))
        return false;
    m_bTransparent = RecordsFlag(m_bTransparent);
    // Unlike the other bitmap kinds, each state image is read with this record's own data type and
    // raw flag.
    const CImageRecordOptions options{m_nKind, m_nDataType, m_bValuesRaw};
    return ReadImages(file, count, options) && ReadTrailingImageList(file, recordStart, options);
}

// ---- shape objects -------------------------------------------------------------------

namespace {

bool RecordsIsShapeKind(uint32_t kind)
{
    // Only lines, circles and rectangles pass, so these two entry points handle the shape kinds
    // alone.
    return kind == SCREEN_KIND_LINE || kind == SCREEN_KIND_CIRCLE || kind == SCREEN_KIND_RECTANGLE;
}

}  // namespace

CScreenBlockProblem ReadShapeObjectRecord(plat::ByteStream& file, const CScreenRecordFrame& frame,
                                          CRecordOrigin origin, std::unique_ptr<CDrawObj>& object)
{
    // The object is reset first, so a refused record leaves the caller with null.
    object.reset();
    if (!RecordsIsShapeKind(frame.kind))
        return {ScreenBlockError::UnknownKind, frame.start};
    return ReadScreenObjectRecord(file, frame, origin, object);
}

bool WriteShapeObjectRecord(plat::ByteStream& file, CDrawObj& object, CRecordOrigin origin)
{
    // Another kind returns false before any byte is written.
    return RecordsIsShapeKind(static_cast<uint32_t>(object.m_nKind)) && WriteScreenObjectRecord(file, object, origin);
}
