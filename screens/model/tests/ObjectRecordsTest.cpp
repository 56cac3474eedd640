// The object records: every record written and read back, field by field,
// against its bytes; grown and broken records; the bitmap records through a
// stand-in image record.

#include "platform/base/File.h"
#include "screens/model/BasicShapes.h"
#include "screens/model/ObjectRecords.h"
#include "screens/model/tests/ScreenModelTestFixture.h"

namespace {

/// A stand-in image record: a 32-bit count n, then n data bytes; n pixels wide, 2 high.
class RecordsTestImage : public IScreenImageRecord {
public:
    // Builds an image whose record is the given bytes; the default is an empty image, which
    // HasImageData reports as absent and which the image factory hands out for readers to fill.
    explicit RecordsTestImage(std::vector<uint8_t> data = {}) : m_data(std::move(data)) {}
    bool Read(plat::ByteStream& file) override
    {
        // Reads the 32-bit count first and only then sizes the buffer, so the following read fills
        // exactly n bytes; a failed count read returns before any resize.
        CLsbMsbFourBytes count;
        if (!count.Read(file))
            return false;
        m_data.resize(count.GetValue());
        return file.Read(m_data.data(), m_data.size());
    }
    bool Write(plat::ByteStream& file) const override
    {
        // Writes the same layout Read expects, the count and then the data, and the && stops at
        // the first failed write.
        const CLsbMsbFourBytes count(static_cast<uint32_t>(m_data.size()));
        return count.Write(file) && file.Write(m_data.data(), m_data.size());
    }
    // Four count bytes plus the data, so a one-byte image stores 5 bytes and a two-byte image 6;
    // the bitmap tests add up record lengths from these sizes.
    uint32_t GetStoredSize() const override { return 4 + static_cast<uint32_t>(m_data.size()); }
    bool HasImageData() const override { return !m_data.empty(); }
    // Width is the data length and height is fixed at 2, so a 70000-byte image gives a 70000 x 2
    // picture, which the static bitmap test sees in its read-back position.
    plat::Size GetImageSize() const override { return {static_cast<int>(m_data.size()), 2}; }

    // Public so the tests can compare the bytes a reader filled in.
    std::vector<uint8_t> m_data;
};

class ObjectRecordsTest : public ScreenModelTest {
protected:
    // Clears the factory before the base teardown, because the lambda that InstallTestImages
    // installs captures this fixture and would otherwise outlive it.
    void TearDown() override
    {
        SetScreenImageRecordFactory(nullptr);
        ScreenModelTest::TearDown();
    }
    void InstallTestImages()
    {
        // Every image record a reader creates comes from this factory; it logs the options it was
        // given (kind, data type, raw-values flag) and returns an empty test image for the reader
        // to fill.
        SetScreenImageRecordFactory([this](const CImageRecordOptions& options) {
            m_imageOptions.push_back(options);
            return std::make_unique<RecordsTestImage>();
        });
    }
    /// Reads the frame at the start of the bytes.
    static CScreenRecordFrame FrameOf(plat::MemoryFile& file)
    {
        CScreenRecordFrame frame;
        // The frame reader returns a problem value that tests false on success, hence
        // EXPECT_FALSE; the whole file length is the limit the frame may reach.
        EXPECT_FALSE(ReadScreenRecordFrame(file, file.Length(), frame));
        return frame;
    }
    static std::vector<uint8_t> Slice(const std::vector<uint8_t>& bytes, size_t from, size_t count)
    {
        // Copies count bytes starting at from; the casts turn the sizes into iterator offsets, and
        // the caller must keep from + count within the vector.
        return {bytes.begin() + long(from), bytes.begin() + long(from + count)};
    }

    // The origin for ordinary screens: logical x is stored x - 425 and logical y is 550 - stored
    // y, so stored (30, 40) is logical (-395, 510).
    const CRecordOrigin m_origin = ScreenRecordOrigin(false);
    std::vector<CImageRecordOptions> m_imageOptions;
};

TEST_F(ObjectRecordsTest, OriginIsThePanelCornerOrTheCopyOrigin)
{
    EXPECT_EQ(m_origin.x, -425);
    EXPECT_EQ(m_origin.y, 550);
    EXPECT_EQ(ScreenRecordOrigin(true).x, -1000);
    EXPECT_EQ(ScreenRecordOrigin(true).y, 1000);
}

TEST_F(ObjectRecordsTest, KindTableNamesEveryKind)
{
    EXPECT_STREQ(FindScreenKindInfo(3)->displayName, "Line");
    EXPECT_STREQ(FindScreenKindInfo(45)->recordClass, "CFQvFrame");
    EXPECT_STREQ(FindScreenKindInfo(53)->displayName, "Rerod OVUR");
    EXPECT_STREQ(FindScreenKindInfo(56)->recordClass, "");
    EXPECT_STREQ(FindScreenKindInfo(59)->displayName, "PolyLine");
    EXPECT_EQ(FindScreenKindInfo(60), nullptr);
    // Each kind from 0 to 59 has an entry whose kind field equals its index; 60 is past the end.
    for (uint32_t kind = 0; kind <= 59; ++kind)
        EXPECT_EQ(FindScreenKindInfo(kind)->kind, kind);
}

TEST_F(ObjectRecordsTest, LineKeepsItsDirectionAndStyle)
{
    // Drawn from lower right to upper left.
    CDrawLine line(PanelRect(200, 100, 100, 50));
    line.m_nLineStyle = 4;
    line.m_crLine = PaletteIndexToColor(5);
    plat::MemoryFile file;
    // Expected bytes: length 13 with the low byte first, kind 3, the four stored coordinates as
    // 16-bit values in drawing order and not normalised, then style 4 stored as 3, then palette
    // index 5.
    ASSERT_TRUE(WriteShapeObjectRecord(file, line, m_origin));
    EXPECT_EQ(file.Bytes(), ExpectedBytes({13, 0, 3, 200, 0, 100, 0, 100, 0, 50, 0, 3, 5}));

    ASSERT_TRUE(file.Seek(0));
    const CScreenRecordFrame frame = FrameOf(file);
    std::unique_ptr<CDrawObj> read;
    // The shape reader builds the object from the frame's kind, reports no problem as false like
    // the frame reader, and hands the new object over in read.
    ASSERT_FALSE(ReadShapeObjectRecord(file, frame, m_origin, read));
    auto* readLine = dynamic_cast<CDrawLine*>(read.get());
    ASSERT_NE(readLine, nullptr);
    EXPECT_EQ(readLine->m_position, line.m_position);
    EXPECT_EQ(readLine->m_nLineStyle, 4);
    EXPECT_EQ(readLine->m_crLine, PaletteIndexToColor(5));
    EXPECT_EQ(readLine->m_nKind, SCREEN_KIND_LINE);
}

TEST_F(ObjectRecordsTest, RectangleIsStoredNormalisedWithItsFillColourEvenUnfilled)
{
    CDrawRect rect(PanelRect(200, 100, 100, 50));
    rect.m_bFilled = 0;
    rect.m_crLine = PaletteIndexToColor(7);
    rect.m_crFill = PaletteIndexToColor(9);
    plat::MemoryFile file;
    ASSERT_TRUE(WriteShapeObjectRecord(file, rect, m_origin));
    // Bytes: length 14, kind 5, corners swapped into (100, 50)-(200, 100), line colour 7, filled
    // flag 0, then fill colour 9, which is written even though the rectangle is unfilled.
    EXPECT_EQ(file.Bytes(), ExpectedBytes({14, 0, 5, 100, 0, 50, 0, 200, 0, 100, 0, 7, 0, 9}));

    ASSERT_TRUE(file.Seek(0));
    const CScreenRecordFrame frame = FrameOf(file);
    std::unique_ptr<CDrawObj> read;
    ASSERT_FALSE(ReadShapeObjectRecord(file, frame, m_origin, read));
    auto* readRect = dynamic_cast<CDrawRect*>(read.get());
    ASSERT_NE(readRect, nullptr);
    EXPECT_EQ(readRect->m_position, PanelRect(100, 50, 200, 100));
    EXPECT_EQ(readRect->m_bFilled, 0);
    EXPECT_EQ(readRect->m_crLine, PaletteIndexToColor(7));
    EXPECT_EQ(readRect->m_crFill, PaletteIndexToColor(9));
}

TEST_F(ObjectRecordsTest, CircleIsStoredByCentreAndTheRadiusOfItsWidth)
{
    CDrawCircle circle(PanelRect(10, 20, 51, 61));
    circle.m_crLine = PaletteIndexToColor(3);
    circle.m_crFill = PaletteIndexToColor(4);
    plat::MemoryFile file;
    ASSERT_TRUE(WriteShapeObjectRecord(file, circle, m_origin));
    // Centre ((10+51)/2, (20+61)/2) = (30, 40) and radius (51-10)/2 = 20, rounded down; then line
    // colour 3, filled flag 1 and fill colour 4.
    EXPECT_EQ(file.Bytes(), ExpectedBytes({12, 0, 4, 30, 0, 40, 0, 20, 0, 3, 1, 4}));

    // An odd radius comes back one pixel wider each way it grows.
    plat::MemoryFile odd(ExpectedBytes({12, 0, 4, 30, 0, 40, 0, 21, 0, 3, 1, 4}));
    const CScreenRecordFrame frame = FrameOf(odd);
    std::unique_ptr<CDrawObj> read;
    ASSERT_FALSE(ReadShapeObjectRecord(odd, frame, m_origin, read));
    auto* readCircle = dynamic_cast<CDrawCircle*>(read.get());
    ASSERT_NE(readCircle, nullptr);
    // Radius 21 around (30, 40) reads back as stored x 9..52 and stored y 19..62. The low edges
    // lie at the centre minus 21 and the high edges at the centre plus 22, so the width is 43.
    EXPECT_EQ(readCircle->m_position, plat::Rect(9 - 425, 550 - 62, 52 - 425, 550 - 19));
    EXPECT_EQ(readCircle->m_position.right - readCircle->m_position.left, 43);
    EXPECT_EQ(readCircle->m_bFilled, 1);
    EXPECT_EQ(readCircle->m_crFill, PaletteIndexToColor(4));
    EXPECT_EQ(readCircle->m_nKind, SCREEN_KIND_CIRCLE);
}

TEST_F(ObjectRecordsTest, CircleEdgesThatWrappedBelowZeroAreFoldedIntoTheDocument)
{
    // Centre (5, 3), radius 10: the left and upper edges wrapped below 0.
    plat::MemoryFile file(ExpectedBytes({12, 0, 4, 5, 0, 3, 0, 10, 0, 0, 0, 0}));
    const CScreenRecordFrame frame = FrameOf(file);
    std::unique_ptr<CDrawObj> read;
    ASSERT_FALSE(ReadShapeObjectRecord(file, frame, m_origin, read));
    // The stored left 5 - 10 = -5 and top 3 - 10 = -7 arrive as 65531 and 65529 in 16 bits, and
    // the fold brings them back in range. The even radius 10 puts the right edge at 15 with no
    // extra pixel.
    const plat::Rect& p = read->m_position;
    EXPECT_EQ(p.left, -425) << "(65531 - 425) rem 32767 - 32767, at least -425";
    EXPECT_EQ(p.right, 15 - 425);
    EXPECT_EQ(p.top, 550 - 13);
    EXPECT_EQ(p.bottom, 550) << "(550 - 65529) rem 32767 + 32767, at most 550";
    // An edge that is already in range passes through the fold unchanged.
    EXPECT_EQ(FoldCircleEdgeX(100, m_origin), 100);
}

TEST_F(ObjectRecordsTest, ArcAndPieRecords)
{
    // Kind 7 carries the fill fields, which gives a 16-byte record; the default-constructed arc
    // below writes 14.
    CFQvArc pie(7);
    pie.m_centreX.SetValue(100);
    pie.m_centreY.SetValue(80);
    pie.m_startAngle.SetValue(300);
    pie.m_endAngle.SetValue(45);
    pie.m_radius.SetValue(25);
    pie.m_nLineColor = 2;
    pie.m_bFilled = 1;
    pie.m_nFillColor = 6;
    plat::MemoryFile file;
    ASSERT_TRUE(pie.Write(file));
    // The start angle 300 is stored as 0x2C, 1 (0x012C), low byte first like every 16-bit field
    // here.
    EXPECT_EQ(file.Bytes(), ExpectedBytes({16, 0, 7, 100, 0, 80, 0, 0x2C, 1, 45, 0, 25, 0, 2, 1, 6}));

    ASSERT_TRUE(file.Seek(0));
    const CScreenRecordFrame frame = FrameOf(file);
    CFQvArc read(frame.kind);
    // The frame's body length must equal the fixed body the arc expects; Read then continues where
    // the frame reader stopped.
    ASSERT_EQ(frame.BodyBytes(), read.BodySize());
    ASSERT_TRUE(read.Read(file));
    EXPECT_EQ(read.m_startAngle.GetValue(), 300);
    EXPECT_EQ(read.m_endAngle.GetValue(), 45);
    EXPECT_EQ(read.m_nFillColor, 6);
    EXPECT_EQ(read.GetLogicalCentre(m_origin), plat::Point(100 - 425, 550 - 80));

    CFQvArc arc;
    plat::MemoryFile arcFile;
    ASSERT_TRUE(arc.Write(arcFile));
    // With no kind given, the arc writes 14 bytes, two fewer than the kind 7 record, and its
    // length byte agrees.
    EXPECT_EQ(arcFile.Bytes().size(), 14u);
    EXPECT_EQ(arcFile.Bytes()[0], 14);

    // The middle angle runs forward from the start. 10 to 90 gives 50. 300 to 100 spans 160
    // degrees through 360, so 300 + 80 = 380 wraps to 20. 350 to 10 gives 360, which wraps to 0.
    EXPECT_EQ(CFQvArc::MiddleAngle(10, 90), 50);
    EXPECT_EQ(CFQvArc::MiddleAngle(300, 100), 20);
    EXPECT_EQ(CFQvArc::MiddleAngle(350, 10), 0);
}

TEST_F(ObjectRecordsTest, FrameRecord)
{
    CFQvFrame frame;
    // The logical rectangle is stored normalised as (20, 10)-(300, 200), with 300 written as 0x2C,
    // 1.
    frame.SetPositionFromLogical(PanelRect(300, 200, 20, 10), m_origin, true);
    frame.m_frame.m_nStyle = 2;
    frame.m_frame.m_crOutline = PaletteIndexToColor(1);
    frame.m_frame.m_crTopLeft = PaletteIndexToColor(2);
    frame.m_frame.m_crBottomRight = PaletteIndexToColor(3);
    frame.m_nInteriorColor = 8;
    plat::MemoryFile file;
    ASSERT_TRUE(frame.Write(file));
    // After the coordinates come style 2, then outline, top-left and bottom-right palette indices
    // 1, 2 and 3, then interior colour 8; length 16 leaves the 13-byte body that kBodySize names.
    EXPECT_EQ(file.Bytes(), ExpectedBytes({16, 0, 45, 20, 0, 10, 0, 0x2C, 1, 200, 0, 2, 1, 2, 3, 8}));

    ASSERT_TRUE(file.Seek(0));
    const CScreenRecordFrame read = FrameOf(file);
    EXPECT_EQ(read.BodyBytes(), CFQvFrame::kBodySize);
    CFQvFrame back;
    ASSERT_TRUE(back.Read(file));
    EXPECT_EQ(back.GetLogicalPosition(m_origin), PanelRect(20, 10, 300, 200));
    EXPECT_EQ(back.m_frame.m_nStyle, 2);
    EXPECT_EQ(back.m_frame.m_crBottomRight, PaletteIndexToColor(3));
    EXPECT_EQ(back.m_nInteriorColor, 8);
}

TEST_F(ObjectRecordsTest, StaticTextRecord)
{
    CFQvStaticText text;
    text.SetPositionFromLogical(PanelRect(10, 20, 110, 40), m_origin, true);
    text.m_bVisibilityTagDefined = 1;
    text.m_visibilityTagId.SetValue(0x1234);
    text.m_bVisibleWhenOn = 0;
    text.m_bDisplayFrame = 1;
    text.m_nCharSize = 3;
    text.m_nTextColor = 4;
    text.m_bTransparent = 1;
    text.m_nBackColor = 5;
    text.m_nHorzJustify = 2;
    text.m_nVertJustify = 0;
    text.m_texts.m_nLanguageCount = 2;
    text.m_texts.m_strTexts[0] = "Pump";
    text.m_texts.m_strTexts[1] = "Pompe";
    // 3 header bytes and 24 bytes of fixed fields, then each language text with its terminating
    // zero: 5 bytes for Pump and 6 for Pompe, 38 in all.
    EXPECT_EQ(text.GetStoredSize(), 3u + 24u + 5u + 6u);
    plat::MemoryFile file;
    ASSERT_TRUE(text.Write(file));
    EXPECT_EQ(file.Bytes(), ExpectedBytes({38, 0, 21, 10, 0, 20, 0, 110, 0, 40, 0, 1, 0x34, 0x12, 0,
                                           1, 1, 0, 0, 0, 2, 4, 1, 5, 2, 0, 2,
                                           'P', 'u', 'm', 'p', 0, 'P', 'o', 'm', 'p', 'e', 0}));

    // Reading normalises what the object cannot take.
    std::vector<uint8_t> bytes = file.Bytes();
    bytes[22] = 7;  // transparent flag
    bytes[24] = 9;  // horizontal justification
    plat::MemoryFile stored(bytes);
    const CScreenRecordFrame frame = FrameOf(stored);
    CFQvStaticText back;
    ASSERT_TRUE(back.Read(stored));
    // Read stops exactly at the end the frame gives, so both texts were read up to their
    // terminators and no further.
    EXPECT_EQ(stored.Tell(), frame.End());
    EXPECT_EQ(back.GetLogicalPosition(m_origin), PanelRect(10, 20, 110, 40));
    EXPECT_EQ(back.m_bVisibilityTagDefined, 1);
    EXPECT_EQ(back.m_visibilityTagId.GetValue(), 0x1234);
    EXPECT_EQ(back.m_bVisibleWhenOn, 0);
    EXPECT_EQ(back.m_bDisplayFrame, 1);
    EXPECT_EQ(back.m_nCharSize, 3);
    EXPECT_EQ(back.m_nTextColor, 4);
    EXPECT_EQ(back.m_bTransparent, 1);
    EXPECT_EQ(back.m_nBackColor, 5);
    // The justification 9 is out of range and reads back as 1, just as the transparent flag 7 read
    // back as 1.
    EXPECT_EQ(back.m_nHorzJustify, 1);
    EXPECT_EQ(back.m_nVertJustify, 0);
    EXPECT_EQ(back.m_texts.m_nLanguageCount, 2);
    EXPECT_EQ(back.m_texts.m_strTexts[1], "Pompe");
    EXPECT_EQ(back.m_texts.m_nCurrentLanguage, 1);

    // A language count above nine is refused.
    bytes[26] = 10;
    plat::MemoryFile broken(bytes);
    (void)FrameOf(broken);
    CFQvStaticText refused;
    // Byte 26 holds the language count; with 10 the read fails.
    EXPECT_FALSE(refused.Read(broken));
}

TEST_F(ObjectRecordsTest, VisibilityFieldsGoBetweenObjectAndRecord)
{
    CDrawObj object;
    object.m_bVisibilityTagUsed = 3;
    object.m_nVisibilityTagId = 0x12345;
    object.m_nVisibleWhen = 0;
    CFQvDbObject record;
    record.SetVisibilityFrom(object);
    // Any nonzero used flag, here 3, becomes defined flag 1, and the 32-bit id 0x12345 keeps only
    // 0x2345.
    EXPECT_EQ(record.m_bVisibilityTagDefined, 1);
    EXPECT_EQ(record.m_visibilityTagId.GetValue(), 0x2345) << "its low 16 bits";
    CDrawObj back;
    // Copying back gives the normalised values, flag 1 and the 16-bit id, not the originals.
    record.ApplyVisibilityTo(back);
    EXPECT_EQ(back.m_bVisibilityTagUsed, 1);
    EXPECT_EQ(back.m_nVisibilityTagId, 0x2345u);
    EXPECT_EQ(back.m_nVisibleWhen, 0);
}

TEST_F(ObjectRecordsTest, GrownAndBrokenShapeRecords)
{
    // Two bytes a later version added are skipped.
    plat::MemoryFile grown(ExpectedBytes({15, 0, 3, 1, 0, 2, 0, 3, 0, 4, 0, 0, 0, 0xAA, 0xBB, 3, 0, 0}));
    CScreenRecordFrame frame;
    // The limit 15 lets the frame claim 15 bytes, two more than a line needs; the trailing 3, 0, 0
    // stays unread.
    ASSERT_FALSE(ReadScreenRecordFrame(grown, 15, frame));
    std::unique_ptr<CDrawObj> read;
    ASSERT_FALSE(ReadShapeObjectRecord(grown, frame, m_origin, read));
    // The reader skips the extra 0xAA, 0xBB and stops at byte 15, the frame's end.
    EXPECT_EQ(grown.Tell(), 15u);
    // Stored (1, 2)-(3, 4) becomes logical (1-425, 550-2)-(3-425, 550-4).
    EXPECT_EQ(read->m_position, plat::Rect(1 - 425, 548, 3 - 425, 546));

    struct Case {
        std::vector<uint8_t> bytes;
        ScreenBlockError error;
    };
    const Case cases[] = {
        {ExpectedBytes({12, 0, 3, 1, 0, 2, 0, 3, 0, 4, 0, 0}), ScreenBlockError::BadRecordLength},  // line of 12
        {ExpectedBytes({11, 0, 4, 1, 0, 2, 0, 3, 0, 4, 0}), ScreenBlockError::BadRecordLength},      // circle of 11
        {ExpectedBytes({14, 0, 5, 1, 0, 2, 0, 3, 0}), ScreenBlockError::Truncated},                  // file ends
        {ExpectedBytes({14, 0, 21, 1, 0, 2, 0, 3, 0, 4, 0, 0, 0, 0}), ScreenBlockError::UnknownKind},
    };
    for (const Case& c : cases) {
        plat::MemoryFile file(c.bytes);
        CScreenRecordFrame f;
        // The frame itself reads cleanly under a limit of 100; every problem comes from the shape
        // reader.
        ASSERT_FALSE(ReadScreenRecordFrame(file, 100, f));
        std::unique_ptr<CDrawObj> object;
        const CScreenBlockProblem problem = ReadShapeObjectRecord(file, f, m_origin, object);
        EXPECT_EQ(problem.error, c.error) << int(f.kind);
        // Each problem is placed at offset 0, the start of the record, and no object is handed
        // back.
        EXPECT_EQ(problem.offset, 0u);
        EXPECT_EQ(object, nullptr);
    }
    // For kind 3 the text names the object by its display name; for kind 8 it gives the number.
    EXPECT_EQ(ObjectRecordErrorText(3, "is shorter than its fields"),
              "The record of the Line object is shorter than its fields.");
    EXPECT_EQ(ObjectRecordErrorText(8, "is not known"), "The object record of kind 8 is not known.");
}

TEST_F(ObjectRecordsTest, BitmapRecordsRefuseToReadWithoutTheImageRecord)
{
    CFQvDynamicBitmap bitmap;
    // Writing needs no factory; only reading creates image records.
    bitmap.m_images.push_back(std::make_unique<RecordsTestImage>(ExpectedBytes({1})));
    bitmap.m_images.push_back(std::make_unique<RecordsTestImage>());
    plat::MemoryFile file;
    ASSERT_TRUE(bitmap.Write(file));
    ASSERT_TRUE(file.Seek(0));
    const CScreenRecordFrame frame = FrameOf(file);
    CFQvDynamicBitmap read;
    read.m_nStoredLength32 = frame.length;
    // No factory is installed in this test, so the reader cannot create the image records and Read
    // returns false.
    EXPECT_FALSE(read.Read(file, frame.start));
}

TEST_F(ObjectRecordsTest, DynamicBitmapWithAndWithoutImageList)
{
    InstallTestImages();
    CFQvDynamicBitmap bitmap;
    bitmap.SetPositionFromLogical(PanelRect(1, 2, 3, 4), m_origin, true);
    bitmap.m_stateTagId.SetValue(0x0102);
    bitmap.m_nBackColor = 9;
    bitmap.m_bTransparent = 1;
    bitmap.m_images.push_back(std::make_unique<RecordsTestImage>(ExpectedBytes({0xA1, 0xA2})));
    bitmap.m_images.push_back(std::make_unique<RecordsTestImage>(ExpectedBytes({0xB1})));
    const uint32_t label = bitmap.m_label.GetStoredSize();
    // 3 header bytes and 12 more before the label, then the label, then 8 bytes ending in the
    // image count, then 4 + 2 and 4 + 1 bytes for the two test images.
    const uint32_t plain = 3 + 12 + label + 8 + 6 + 5;
    EXPECT_EQ(bitmap.ComputeStoredLength(), plain);

    plat::MemoryFile file;
    ASSERT_TRUE(bitmap.Write(file));
    ASSERT_EQ(file.Bytes().size(), plain);
    // The length fits in one byte here, so the short header is length, 0, kind 31.
    EXPECT_EQ(Slice(file.Bytes(), 0, 3), ExpectedBytes({int(plain), 0, 31}));
    // Four bytes past the label come state tag 0x0102 as 2, 1, back colour 9 and transparent 1,
    // then a 32-bit 2 for the two images.
    EXPECT_EQ(Slice(file.Bytes(), 15 + label + 4, 4 + 4), ExpectedBytes({2, 1, 9, 1, 2, 0, 0, 0}));
    ASSERT_TRUE(file.Seek(0));
    CScreenRecordFrame frame = FrameOf(file);
    CFQvDynamicBitmap back;
    back.m_nStoredLength32 = frame.length;
    ASSERT_TRUE(back.Read(file, frame.start));
    EXPECT_EQ(back.m_stateTagId.GetValue(), 0x0102);
    EXPECT_EQ(back.m_nBackColor, 9);
    EXPECT_EQ(back.m_bTransparent, 1);
    ASSERT_EQ(back.m_images.size(), 2u);
    EXPECT_EQ(static_cast<RecordsTestImage&>(*back.m_images[1]).m_data, ExpectedBytes({0xB1}));
    // No bytes remain in the frame after the images, so the reader sets no image list.
    EXPECT_EQ(back.m_bHasImageList, 0) << "the length shows no list";
    // The factory was given the record's kind, 31.
    EXPECT_EQ(m_imageOptions.front().kind, 31);

    bitmap.m_bHasImageList = 1;
    bitmap.m_imageList.push_back(std::make_unique<RecordsTestImage>(ExpectedBytes({0xC1, 0xC2, 0xC3})));
    plat::MemoryFile withList;
    ASSERT_TRUE(bitmap.Write(withList));
    // The list adds 2 bytes plus its 7-byte image: 4 count bytes and 3 data bytes.
    EXPECT_EQ(withList.Bytes().size(), plain + 2 + 7);
    ASSERT_TRUE(withList.Seek(0));
    frame = FrameOf(withList);
    CFQvDynamicBitmap listed;
    listed.m_nStoredLength32 = frame.length;
    ASSERT_TRUE(listed.Read(withList, frame.start));
    EXPECT_EQ(listed.m_bHasImageList, 1);
    ASSERT_EQ(listed.m_imageList.size(), 1u);
    EXPECT_EQ(static_cast<RecordsTestImage&>(*listed.m_imageList[0]).m_data, ExpectedBytes({0xC1, 0xC2, 0xC3}));
    // With the list present, reading still ends exactly at the frame's end.
    EXPECT_EQ(withList.Tell(), frame.End());
}

TEST_F(ObjectRecordsTest, BitmapButtonRecord)
{
    InstallTestImages();
    CFQvBitmapButton button;
    button.m_buttonTagId.SetValue(7);
    button.m_indicatorTagId.SetValue(8);
    button.m_nActionCode = 3;
    button.m_nSettingB = 4;
    button.m_nSettingC = 5;
    button.m_nBackColor = 6;
    button.m_images.push_back(std::make_unique<RecordsTestImage>(ExpectedBytes({1})));
    button.m_images.push_back(std::make_unique<RecordsTestImage>(ExpectedBytes({2})));
    plat::MemoryFile file;
    ASSERT_TRUE(button.Write(file));
    const uint32_t label = button.m_label.GetStoredSize();
    // Button tag 7 and indicator tag 8 as 16-bit values, then action 3 and settings 4 and 5 one
    // byte each, then a zero byte.
    EXPECT_EQ(Slice(file.Bytes(), 15 + label, 8), ExpectedBytes({7, 0, 8, 0, 3, 4, 5, 0}));
    ASSERT_TRUE(file.Seek(0));
    const CScreenRecordFrame frame = FrameOf(file);
    CFQvBitmapButton back;
    back.m_nStoredLength32 = frame.length;
    ASSERT_TRUE(back.Read(file, frame.start));
    EXPECT_EQ(back.m_indicatorTagId.GetValue(), 8);
    EXPECT_EQ(back.m_nActionCode, 3);
    EXPECT_EQ(back.m_nSettingC, 5);
    EXPECT_EQ(back.m_nBackColor, 6);
    EXPECT_EQ(back.m_images.size(), 2u);
    EXPECT_EQ(file.Tell(), frame.End());
}

TEST_F(ObjectRecordsTest, MultiStateBitmapStoresItsValueInTheDataTypeWidth)
{
    InstallTestImages();
    CFQvMultiStateBmp bitmap;
    bitmap.m_stateTagId.SetValue(0x55);
    bitmap.m_bValuesRaw = 1;
    bitmap.m_nDataType = 2;  // a 2-byte value
    bitmap.m_nValue = 0x0304;
    for (int i = 0; i < 3; ++i)
        bitmap.m_images.push_back(std::make_unique<RecordsTestImage>(ExpectedBytes({i})));
    plat::MemoryFile file;
    ASSERT_TRUE(bitmap.Write(file));
    const uint32_t label = bitmap.m_label.GetStoredSize();
    // The eleven bytes start with state tag 0x55, 0 and raw flag 1, and end with 4, 3: the value
    // 0x0304 in two bytes, as data type 2 asks.
    EXPECT_EQ(Slice(file.Bytes(), 15 + label + 4, 11), ExpectedBytes({0x55, 0, 1, 0, 0, 3, 2, 0, 0, 4, 3}));
    ASSERT_TRUE(file.Seek(0));
    const CScreenRecordFrame frame = FrameOf(file);
    CFQvMultiStateBmp back;
    back.m_nStoredLength32 = frame.length;
    ASSERT_TRUE(back.Read(file, frame.start));
    EXPECT_EQ(back.m_nValue, 0x0304u);
    EXPECT_EQ(back.m_nDataType, 2);
    ASSERT_EQ(back.m_images.size(), 3u);
    ASSERT_EQ(m_imageOptions.size(), 3u);
    EXPECT_EQ(m_imageOptions[2].dataType, 2) << "each image record reads with the state data type";
    EXPECT_EQ(m_imageOptions[2].valuesRaw, 1);
    EXPECT_EQ(m_imageOptions[2].kind, 40);

    // The value width follows the data type: 7 takes one byte, 8 two and 3 four.
    EXPECT_EQ(CFQvMultiStateBmp::ValueBytes(7), 1u);
    EXPECT_EQ(CFQvMultiStateBmp::ValueBytes(8), 2u);
    EXPECT_EQ(CFQvMultiStateBmp::ValueBytes(3), 4u);
}

TEST_F(ObjectRecordsTest, StaticBitmapTakesTheLongFormAndKeepsItsTextBlock)
{
    InstallTestImages();
    CFQvStaticBitmap bitmap;
    bitmap.m_left.SetValue(10);
    bitmap.m_top.SetValue(20);
    // A 70000-byte image pushes the record past what 16 bits can count, so the writer must use the
    // long header.
    bitmap.m_images.push_back(std::make_unique<RecordsTestImage>(std::vector<uint8_t>(70000, 0x5A)));
    bitmap.m_textBlock = ExpectedBytes({1, 2, 3});
    plat::MemoryFile file;
    ASSERT_TRUE(bitmap.Write(file));
    // 6 header bytes, 4 for left and top, 4 + 70000 for the image and 3 for the text block: 70017
    // in all.
    const uint32_t length = 6 + 4 + 70004 + 3;
    ASSERT_EQ(file.Bytes().size(), length);
    // The long header is two zero bytes, the length in three bytes low first, then kind 9,
    // followed by left 10 and top 20.
    EXPECT_EQ(Slice(file.Bytes(), 0, 10),
              ExpectedBytes({0, 0, int(length & 0xFF), int((length >> 8) & 0xFF), int(length >> 16), 9, 10, 0, 20, 0}));

    ASSERT_TRUE(file.Seek(0));
    const CScreenRecordFrame frame = FrameOf(file);
    EXPECT_EQ(frame.length, length);
    CFQvStaticBitmap back;
    back.m_nStoredLength32 = frame.length;
    ASSERT_TRUE(back.Read(file, frame.start));
    EXPECT_EQ(back.m_textBlock, ExpectedBytes({1, 2, 3}));
    // Left 10 and top 20 become logical -415 and 530, and the 70000 x 2 image size sets right to
    // -415 + 69999 and bottom to 529.
    EXPECT_EQ(back.GetLogicalPosition(m_origin), plat::Rect(10 - 425, 530, 10 - 425 + 69999, 529));
    // Static bitmap images are read with data type 4.
    EXPECT_EQ(m_imageOptions[0].dataType, 4);
}

}  // namespace
