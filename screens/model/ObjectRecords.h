#pragma once
// The file records of the screen objects: the record base CFQvDbObject with
// the fields every kind shares, the common header, the table of kinds, and
// the records of the shapes (line, circle, rectangle, arc, pie, frame), the
// static text and the four bitmap kinds. A record object stands between a
// screen object and its bytes, one record at a time; the frame (length and
// kind) is ScreenRecordFrame's.
//
// Byte conventions: 16- and 32-bit fields low byte first; colours are panel
// palette indexes; coordinates are panel pixels (origin top-left, y down),
// 16 bits each.
//
// Common header, 12 bytes:  0 left x  2 top y  4 right x  6 bottom y
//                           8 visibility tag defined  9 visibility tag (2)
//                           11 visible when the bit is ON (1) or OFF (0)
// Records grew over time: a reader reads an optional trailing field only
// when the stored length shows it is there.

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Geometry.h"
#include "screens/model/ScreenRecordFrame.h"
#include "screens/model/SubRecords.h"
#include "tags/LsbMsb.h"

namespace plat {
class ByteStream;
}
class CDrawObj;
class CDrawLine;
class CDrawRect;
class CDrawCircle;
class CDrawArc;
class CDrawFrame;

/// The logical point of panel pixel (0, 0): (-W/2, H/2), or (-1000, 1000)
/// while screens are copied.
struct CRecordOrigin {
    int32_t x = 0;
    int32_t y = 0;
};
[[nodiscard]] CRecordOrigin ScreenRecordOrigin(bool forCopy);

/// One row of the table of kinds.
struct CScreenKindInfo {
    uint8_t kind;
    const char* displayName;  ///< empty for the markers and unused codes
    const char* objectClass;  ///< empty when no object is made
    const char* recordClass;  ///< empty when the kind has none
};
/// The row of a kind 0 to 59; null for any other code.
[[nodiscard]] const CScreenKindInfo* FindScreenKindInfo(uint32_t kind);

/// Whether the optional field after consumedBytes (counted from the
/// record's first byte, frame included) is present in a record of
/// storedLength bytes.
[[nodiscard]] constexpr bool IsTrailingFieldPresent(uint32_t storedLength, uint64_t consumedBytes)
{
    return storedLength > consumedBytes;
}

/// Byte fields in their stored order; false on a refused write or a short read.
bool WriteRecordBytes(plat::ByteStream& file, std::initializer_list<uint8_t> bytes);
bool ReadRecordBytes(plat::ByteStream& file, std::initializer_list<uint8_t*> fields);
/// A value of a PLC data type in its 1, 2 or 4 bytes, low byte first; read
/// into 4 raw bytes with the unused ones 0.
bool WriteTypedRecordValue(plat::ByteStream& file, uint8_t dataType, uint32_t value);
bool ReadTypedRecordValue(plat::ByteStream& file, uint8_t dataType, uint32_t& value);

/// A sentence naming the kind and what is wrong with its record.
[[nodiscard]] std::string ObjectRecordErrorText(uint32_t kind, const std::string& what);

class CFQvDbObject {
public:
    static constexpr uint32_t kCommonHeaderSize = 12;
    static constexpr uint32_t kPositionSize = 8;

    CFQvDbObject() = default;
    explicit CFQvDbObject(uint8_t kind) : m_nKind(kind) {}

    /// The position from a logical rectangle, normalised (left < right and
    /// the larger logical y on top) unless the kind keeps its direction.
    void SetPositionFromLogical(const plat::Rect& logical, CRecordOrigin origin, bool normalise);
    /// The logical rectangle of the stored position.
    [[nodiscard]] plat::Rect GetLogicalPosition(CRecordOrigin origin) const;
    /// The visibility fields to and from an object.
    void SetVisibilityFrom(const CDrawObj& object);
    void ApplyVisibilityTo(CDrawObj& object) const;

    bool WritePosition(plat::ByteStream& file) const;
    bool ReadPosition(plat::ByteStream& file);
    bool WriteCommonHeader(plat::ByteStream& file) const;
    bool ReadCommonHeader(plat::ByteStream& file);
    /// The frame: m_storedLength and the kind.
    bool WriteFrame(plat::ByteStream& file) const;
    /// The four position fields as stored (signed panel pixels).
    void GetRect(plat::Rect& rect) const;
    /// Whether the normalised position leaves the 320 x 240 panel screen.
    [[nodiscard]] bool IsOutsideSmallScreen() const;

    uint8_t m_nKind = 0;
    CLsbMsb m_storedLength{CLsbMsb::LowByteFirst};
    CLsbMsb m_nSecondField{CLsbMsb::LowByteFirst};
    std::string m_strFirst;
    std::string m_strSecond;
    CLsbMsb m_left{CLsbMsb::LowByteFirst};
    CLsbMsb m_top{CLsbMsb::LowByteFirst};
    CLsbMsb m_right{CLsbMsb::LowByteFirst};
    CLsbMsb m_bottom{CLsbMsb::LowByteFirst};
    uint8_t m_bVisibilityTagDefined = 0;
    CLsbMsb m_visibilityTagId{CLsbMsb::LowByteFirst};
    uint8_t m_bVisibleWhenOn = 1;
    CLsbMsb m_nFurtherField{CLsbMsb::LowByteFirst};
    std::array<std::string, MultiLangText::kMaxLanguages> m_strLanguageTexts;
};

/// Kind 3, 13 bytes: the two end points as drawn, the line type from 0, the colour.
class CFQvLine : public CFQvDbObject {
public:
    static constexpr uint32_t kBodySize = 10;
    CFQvLine() : CFQvDbObject(3) { m_storedLength.SetValue(13); }
    void FillFrom(const CDrawLine& line, CRecordOrigin origin);
    void ApplyTo(CDrawLine& line, CRecordOrigin origin) const;
    bool Write(plat::ByteStream& file) const;
    bool Read(plat::ByteStream& file);

    uint8_t m_nLineType = 0;
    uint8_t m_nColor = 0;
};

/// Kind 5, 14 bytes: the position, border colour, filled flag, fill colour.
class CFQvRect : public CFQvDbObject {
public:
    static constexpr uint32_t kBodySize = 11;
    CFQvRect() : CFQvDbObject(5) { m_storedLength.SetValue(14); }
    void FillFrom(const CDrawRect& rect, CRecordOrigin origin);
    void ApplyTo(CDrawRect& rect, CRecordOrigin origin) const;
    bool Write(plat::ByteStream& file) const;
    bool Read(plat::ByteStream& file);

    uint8_t m_nBorderColor = 0;
    uint8_t m_bFilled = 0;
    uint8_t m_nFillColor = 0;
};

/// Kind 4, 12 bytes: centre, radius and the rectangle's colours.
class CFQvCircle : public CFQvDbObject {
public:
    static constexpr uint32_t kBodySize = 9;
    CFQvCircle() : CFQvDbObject(4) { m_storedLength.SetValue(12); }
    virtual ~CFQvCircle() = default;
    CFQvCircle(const CFQvCircle&) = default;
    CFQvCircle& operator=(const CFQvCircle&) = default;
    /// Centre and radius from the normalised rectangle; the radius follows the width.
    void FillFrom(const CDrawCircle& circle, CRecordOrigin origin);
    /// The position rebuilt from centre and radius, every edge folded into the document.
    void ApplyTo(CDrawCircle& circle, CRecordOrigin origin) const;
    bool Write(plat::ByteStream& file) const;
    /// Reads the body and derives the position: an odd radius widens it by one.
    bool Read(plat::ByteStream& file);

    CLsbMsb m_centreX{CLsbMsb::LowByteFirst};
    CLsbMsb m_centreY{CLsbMsb::LowByteFirst};
    CLsbMsb m_radius{CLsbMsb::LowByteFirst};
    uint8_t m_nBorderColor = 0;
    uint8_t m_bFilled = 0;
    uint8_t m_nFillColor = 0;
};

/// An edge of a circle that wrapped below panel pixel 0, folded back into
/// the document (x edges; y edges with the y form).
[[nodiscard]] int32_t FoldCircleEdgeX(int32_t v, CRecordOrigin origin);
[[nodiscard]] int32_t FoldCircleEdgeY(int32_t v, CRecordOrigin origin);

/// Kinds 6 (arc, 14 bytes) and 7 (pie, 16 bytes): read only by the screens;
/// no common header and no visibility fields.
class CFQvArc : public CFQvDbObject {
public:
    explicit CFQvArc(uint8_t kind = 6) : CFQvDbObject(kind) { m_storedLength.SetValue(kind == 7 ? 16 : 14); }
    [[nodiscard]] uint32_t BodySize() const { return m_nKind == 7 ? 13 : 11; }
    /// Centre, angles (an end of 360 stored as 0), radius and colour of an
    /// arc; defined with the arc (screens/objects).
    void FillFrom(const CDrawArc& arc, CRecordOrigin origin);
    /// The arc rebuilt from the circle: its three points, the bounding
    /// square and the finished state.
    void ApplyTo(CDrawArc& arc, CRecordOrigin origin) const;
    bool Write(plat::ByteStream& file) const;
    bool Read(plat::ByteStream& file);
    /// The logical centre.
    [[nodiscard]] plat::Point GetLogicalCentre(CRecordOrigin origin) const;
    /// The angle halfway from start to end, counterclockwise through 0.
    [[nodiscard]] static int32_t MiddleAngle(int32_t start, int32_t end);

    CLsbMsb m_centreX{CLsbMsb::LowByteFirst};
    CLsbMsb m_centreY{CLsbMsb::LowByteFirst};
    CLsbMsb m_startAngle{CLsbMsb::LowByteFirst};
    CLsbMsb m_endAngle{CLsbMsb::LowByteFirst};
    CLsbMsb m_radius{CLsbMsb::LowByteFirst};
    uint8_t m_nLineColor = 0;
    uint8_t m_bFilled = 0;   ///< pie only
    uint8_t m_nFillColor = 0;  ///< pie only
};

/// Kind 45, 16 bytes: the position, the frame and the interior colour.
class CFQvFrame : public CFQvDbObject {
public:
    static constexpr uint32_t kBodySize = 13;
    CFQvFrame() : CFQvDbObject(45) { m_storedLength.SetValue(16); }
    /// Defined with the frame object (screens/objects).
    void FillFrom(const CDrawFrame& frame, CRecordOrigin origin);
    void ApplyTo(CDrawFrame& frame, CRecordOrigin origin) const;
    bool Write(plat::ByteStream& file) const;
    bool Read(plat::ByteStream& file);

    FrameStyle m_frame;
    uint8_t m_nInteriorColor = 0;
};

/// Kind 21: the common header, a 12-byte block of text settings and the
/// texts of every language.
class CFQvStaticText : public CFQvDbObject {
public:
    static constexpr uint32_t kFixedSize = 24;
    CFQvStaticText() : CFQvDbObject(21) {}
    [[nodiscard]] uint32_t GetStoredSize() const;
    /// The frame carries GetStoredSize().
    bool Write(plat::ByteStream& file) const;
    /// Reads as the object takes them: character size 1 to 10, flags 0/1,
    /// an unknown justification as centred, current language 1.
    bool Read(plat::ByteStream& file);

    uint8_t m_bDisplayFrame = 0;
    int32_t m_nCharSize = 1;  ///< 1 "6x8" to 10 "32x64"; stored from 0
    uint8_t m_nTextColor = 0;
    uint8_t m_bTransparent = 0;
    uint8_t m_nBackColor = 0;
    uint8_t m_nHorzJustify = 1;  ///< 0 left, 1 centre, 2 right
    uint8_t m_nVertJustify = 1;  ///< 0 top, 1 centre, 2 bottom
    MultiLangText m_texts;
};

// ---- bitmap kinds ------------------------------------------------------------------------

/// The image record of the bitmap kinds 9, 31, 40 and 42, read and written
/// by the image code, which installs its factory with
/// SetScreenImageRecordFactory. Until then the bitmap records refuse to read.
class IScreenImageRecord {
public:
    virtual ~IScreenImageRecord() = default;
    virtual bool Read(plat::ByteStream& file) = 0;
    virtual bool Write(plat::ByteStream& file) const = 0;
    [[nodiscard]] virtual uint32_t GetStoredSize() const = 0;
    [[nodiscard]] virtual bool HasImageData() const = 0;
    [[nodiscard]] virtual plat::Size GetImageSize() const = 0;
};
/// What an image record is read with: the owner's kind, the data type of
/// state values (4 where the kind has none) and the values-are-raw flag.
struct CImageRecordOptions {
    uint8_t kind = 0;
    uint8_t dataType = 4;
    uint8_t valuesRaw = 0;
};
using ScreenImageRecordFactory = std::function<std::unique_ptr<IScreenImageRecord>(const CImageRecordOptions&)>;
void SetScreenImageRecordFactory(ScreenImageRecordFactory factory);
/// A new image record: the installed factory's, else the bitmap kinds' own
/// picture record (a null factory puts that back).
[[nodiscard]] std::unique_ptr<IScreenImageRecord> MakeScreenImageRecord(const CImageRecordOptions& options);

using ScreenImageList = std::vector<std::unique_ptr<IScreenImageRecord>>;

/// What the bitmap records share: the 32-bit stored length (only they reach
/// the 3-byte long form), the images and the optional image list.
class CFQvBitmapBase : public CFQvDbObject {
public:
    explicit CFQvBitmapBase(uint8_t kind) : CFQvDbObject(kind) {}
    /// The frame by the record's size: short, or 0 and three bytes.
    bool WriteBitmapFrame(plat::ByteStream& file) const;
    /// The stored length the record's fields give, frame included.
    [[nodiscard]] uint32_t ComputeStoredLength() const;

    uint32_t m_nStoredLength32 = 0;  ///< set by the reader from the frame
    ScreenImageList m_images;
    uint8_t m_bHasImageList = 0;
    ScreenImageList m_imageList;

protected:
    [[nodiscard]] virtual uint32_t FieldBytes() const = 0;  ///< body bytes before the images
    bool ReadImages(plat::ByteStream& file, size_t count, const CImageRecordOptions& options);
    bool WriteImages(plat::ByteStream& file) const;
    /// The image list when the stored length shows it (recordStart: the frame's first byte).
    bool ReadTrailingImageList(plat::ByteStream& file, uint64_t recordStart, const CImageRecordOptions& options);
};

/// Kind 9: the top-left corner and one image; a text block may follow.
class CFQvStaticBitmap : public CFQvBitmapBase {
public:
    CFQvStaticBitmap() : CFQvBitmapBase(9) {}
    bool Write(plat::ByteStream& file) const;
    /// recordStart: the file offset of the record's frame.
    bool Read(plat::ByteStream& file, uint64_t recordStart);
    /// The logical position: right = left + width - 1, bottom = top - height + 1.
    [[nodiscard]] plat::Rect GetLogicalPosition(CRecordOrigin origin) const;

    /// The text block that follows when the image was rendered from text,
    /// kept as stored.
    std::vector<uint8_t> m_textBlock;

protected:
    [[nodiscard]] uint32_t FieldBytes() const override { return 4; }
};

/// Kind 31: header, label, frame, state tag, colour, transparency, On and Off images.
class CFQvDynamicBitmap : public CFQvBitmapBase {
public:
    CFQvDynamicBitmap() : CFQvBitmapBase(31) {}
    bool Write(plat::ByteStream& file) const;
    bool Read(plat::ByteStream& file, uint64_t recordStart);

    ObjectLabel m_label;
    FrameStyle m_frame;
    CLsbMsb m_stateTagId{CLsbMsb::LowByteFirst};
    uint8_t m_nBackColor = 0;
    uint8_t m_bTransparent = 0;

protected:
    [[nodiscard]] uint32_t FieldBytes() const override;
};

/// Kind 42: header, label, the two tags, the action and its settings, frame,
/// colour, transparency, On and Off images.
class CFQvBitmapButton : public CFQvBitmapBase {
public:
    CFQvBitmapButton() : CFQvBitmapBase(42) {}
    bool Write(plat::ByteStream& file) const;
    bool Read(plat::ByteStream& file, uint64_t recordStart);

    ObjectLabel m_label;
    CLsbMsb m_buttonTagId{CLsbMsb::LowByteFirst};
    CLsbMsb m_indicatorTagId{CLsbMsb::LowByteFirst};
    uint8_t m_nActionCode = 0;
    uint8_t m_nSettingB = 0;
    uint8_t m_nSettingC = 0;
    FrameStyle m_frame;
    uint8_t m_nBackColor = 0;
    uint8_t m_bTransparent = 0;

protected:
    [[nodiscard]] uint32_t FieldBytes() const override;
};

/// Kind 40: header, label, frame, state tag and settings, a value of the
/// state data type and one image per state.
class CFQvMultiStateBmp : public CFQvBitmapBase {
public:
    CFQvMultiStateBmp() : CFQvBitmapBase(40) {}
    bool Write(plat::ByteStream& file) const;
    bool Read(plat::ByteStream& file, uint64_t recordStart);
    /// 1, 2 or 4: the bytes a value of a PLC data type takes.
    [[nodiscard]] static uint32_t ValueBytes(uint8_t dataType);

    ObjectLabel m_label;
    FrameStyle m_frame;
    CLsbMsb m_stateTagId{CLsbMsb::LowByteFirst};
    uint8_t m_bValuesRaw = 0;
    uint8_t m_nSettingB = 0;
    uint8_t m_nSettingC = 0;
    uint8_t m_nDataType = 0;
    uint8_t m_nBackColor = 0;
    uint8_t m_bTransparent = 0;
    uint32_t m_nValue = 0;  ///< the stored value, unused bytes 0

protected:
    [[nodiscard]] uint32_t FieldBytes() const override;
};

// ---- shape objects to and from records -----------------------------------------------------

/// Reads the body of a line, circle or rectangle record whose frame was just
/// read into a new object (ReadScreenObjectRecord for these kinds alone). A
/// record shorter than its kind's fields, a short read or another kind is
/// refused with a problem at the record's offset; bytes past the fields are
/// skipped.
[[nodiscard]] CScreenBlockProblem ReadShapeObjectRecord(plat::ByteStream& file, const CScreenRecordFrame& frame,
                                                        CRecordOrigin origin, std::unique_ptr<CDrawObj>& object);
/// Writes the record of a line, circle or rectangle, frame included; false
/// for another kind or a refused write.
bool WriteShapeObjectRecord(plat::ByteStream& file, CDrawObj& object, CRecordOrigin origin);
