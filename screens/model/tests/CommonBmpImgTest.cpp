/*
 * Tests the record that holds one picture as a compressed source block and a display block, plus
 * the small Unicode text block, the row helpers and the static bitmap screen record. Each picture
 * test builds an 8-bit indexed DIB, passes it to TakeLoadedImage, writes the record with
 * WriteRecord and reads it into a fresh instance with ReadRecord, comparing header bytes, sizes
 * and decoded pixels. The fixture's dialog stub collects the error boxes, so failure paths are
 * checked through the number and text of its messages. The screen file format is a shared setting
 * that one test lowers, so TearDown always restores it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "imagelib/QvBmpUtilities.h"
#include "imagelib/QvDIBUtilities.h"
#include "imagelib/QvMetaUtility.h"
#include "platform/gfx/Canvas.h"
#include "platform/base/File.h"
#include "screens/model/CommonBmpImg.h"
#include "screens/model/ObjectRecords.h"
#include "screens/model/ScreenInfoEntry.h"
#include "screens/model/tests/ScreenModelTestFixture.h"

namespace {

class CommonBmpImgTest : public ScreenModelTest {
protected:
    // Put the format back before the base teardown, so the older-format test cannot change how
    // later tests read and write records.
    void TearDown() override
    {
        SetScreenFileFormat(kScreenFormatCurrent);
        ScreenModelTest::TearDown();
    }

    /// A width x height picture of panel indexes: pixel (x, y) = (x + 3y) % 7 + 1.
    static HDIB Picture(int width, int height)
    {
        // An 8-bit DIB with a 256-entry table; every pixel holds an index from 1 to 7, so pixel 0
        // is never used.
        HDIB dib = CQvDIBUtilities::DibCreate(width, height, 8, 256);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                EXPECT_TRUE(CQvDIBUtilities::DibSetPixel(dib.get(), x, y, uint32_t((x + 3 * y) % 7 + 1)));
        return dib;
    }
    static HDIB Noise(int width, int height)
    {
        HDIB dib = CQvDIBUtilities::DibCreate(width, height, 8, 256);
        // A fixed-seed linear congruential step fills every byte, so the picture is the same on
        // each run. Its run-length coded size exceeds the record's limit.
        uint32_t seed = 12345;
        for (uint8_t& b : dib->bits) {
            seed = seed * 1103515245u + 12345u;
            b = static_cast<uint8_t>(seed >> 16);
        }
        return dib;
    }
    static std::vector<uint8_t> Bytes(plat::MemoryFile& file) { return file.Bytes(); }
};

// Kind 9, a static bitmap, written without the panel flag and read back field by field.
TEST_F(CommonBmpImgTest, StaticBitmapRecordBytesAndReadBack)
{
    CCommonBmpImg img(9);
    ASSERT_TRUE(img.TakeLoadedImage(Picture(5, 3)));
    img.m_bStretchToFit = 1;
    img.m_bMaintainAspectRatio = 1;
    // Taking a picture without scaling makes the display block the same size as the source block.
    const uint32_t size = img.m_nSourceImageSize;
    ASSERT_GT(size, 0u);
    EXPECT_EQ(img.m_nDisplayImageSize, size);
    // The source rectangle is one-based and inclusive: a 5 x 3 picture gives (1, 1, 5, 3).
    EXPECT_EQ(img.m_rcSource, plat::Rect(1, 1, 5, 3));

    plat::MemoryFile file;
    ASSERT_TRUE(img.WriteRecord(file, false, 0, false));
    const std::vector<uint8_t> bytes = Bytes(file);
    ASSERT_EQ(bytes.size(), img.GetStoredSize(0));
    // 17 is three flag bytes plus two 7-byte headers. Each header is a 2-byte height, a 2-byte
    // width and a 3-byte size. The source data follows the first header and the display data
    // follows the second.
    ASSERT_EQ(bytes.size(), 17 + 2 * size);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 10),
              ExpectedBytes({1, 1, 1, 3, 0, 5, 0, int(size & 0xFF), int(size >> 8), 0}));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 10, bytes.begin() + 10 + size), img.m_sourceImage);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 10 + size, bytes.begin() + 17 + size),
              ExpectedBytes({3, 0, 5, 0, int(size & 0xFF), int(size >> 8), 0}));

    CCommonBmpImg back(9);
    plat::MemoryFile in(bytes);
    ASSERT_TRUE(back.ReadRecord(in, false, false, true, 0, false));
    // The reader must consume the record exactly, with nothing left over.
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(back.m_bAllowStretching, 1);
    EXPECT_EQ(back.m_bStretchToFit, 1);
    EXPECT_EQ(back.m_bMaintainAspectRatio, 1);
    EXPECT_EQ(back.m_nSourceHeight, 3u);
    EXPECT_EQ(back.m_nSourceWidth, 5u);
    EXPECT_EQ(back.m_nDisplayHeight, 3u);
    EXPECT_EQ(back.m_nDisplayWidth, 5u);
    EXPECT_EQ(back.m_sourceImage, img.m_sourceImage);
    EXPECT_EQ(back.m_displayImage, img.m_displayImage);
    EXPECT_EQ(back.m_rcSource, plat::Rect(1, 1, 5, 3));
    ASSERT_TRUE(back.m_hSourceDib);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(CQvDIBUtilities::DibGetPixel(back.m_hSourceDib.get(), x, y), uint32_t((x + 3 * y) % 7 + 1))
                << x << "," << y;
    // The reader's success path puts up no dialog at all.
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

// Kind 40 adds a state value and two offsets, and the state value's width depends on the data type
// passed to WriteRecord.
TEST_F(CommonBmpImgTest, MultiStateRecordStateValueAndOffsets)
{
    CCommonBmpImg img(40);
    ASSERT_TRUE(img.TakeLoadedImage(Picture(4, 2)));
    img.m_nStateValue = 3;  // bit number 3
    img.m_nOffsetX = 0x0102;
    img.m_nOffsetY = 7;
    img.m_bAllowStretching = 0;
    plat::MemoryFile file;
    ASSERT_TRUE(img.WriteRecord(file, false, 2, false));
    const std::vector<uint8_t> bytes = Bytes(file);
    EXPECT_EQ(bytes.size(), img.GetStoredSize(2));
    // With data type 2 the state value takes two bytes. Bit number 3 is stored as 4, 0, followed
    // by X offset 0x0102 as 2, 1, then Y offset 7, 0, then the three flag bytes, all zero because
    // stretching is off.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 9), ExpectedBytes({4, 0, 2, 1, 7, 0, 0, 0, 0}));

    CCommonBmpImg back(40);
    plat::MemoryFile in(bytes);
    ASSERT_TRUE(back.ReadRecord(in, false, false, true, 2, false));
    EXPECT_EQ(back.m_nStateValue, 3u);
    EXPECT_EQ(back.m_nOffsetX, 0x0102u);
    EXPECT_EQ(back.m_nOffsetY, 7u);
    EXPECT_EQ(back.m_bAllowStretching, 0);

    // Kept raw both ways, and the bit-number edge values.
    plat::MemoryFile raw;
    // With the last argument true the bit number is written as given, so the first byte is 3
    // rather than 4.
    ASSERT_TRUE(img.WriteRecord(raw, false, 2, true));
    EXPECT_EQ(Bytes(raw)[0], 3);
    img.m_nStateValue = 0;
    // Zero stays zero in both directions.
    img.ValueToBitNumber(2);
    EXPECT_EQ(img.m_nStateValue, 0u);
    img.BitNumberToValue(2);
    EXPECT_EQ(img.m_nStateValue, 0u);
    img.m_nStateValue = 0x10000;  // no bit among the 16 of the type
    img.ValueToBitNumber(2);
    // A value with none of the type's 16 bits set gives 33, as this check pins.
    EXPECT_EQ(img.m_nStateValue, 33u);
}

TEST_F(CommonBmpImgTest, StoredSizes)
{
    struct Case {
        uint32_t kind;
        uint32_t dataType;
        uint32_t size;
    };
    // 177 is 3 flags + 7 + 100 + 7 + 60, as for kinds 9 and 31. Kind 42 adds 4 offset bytes to
    // give 181. Kind 40 adds those 4 bytes plus the state value: 1 byte for types 0 and 1 (182), 2
    // bytes for type 5 (183) and 4 bytes for type 3 (185).
    for (const Case c : {Case{42, 0, 181}, Case{40, 1, 182}, Case{40, 0, 182}, Case{40, 5, 183}, Case{40, 3, 185},
                         Case{9, 0, 177}, Case{31, 0, 177}}) {
        CCommonBmpImg img(c.kind);
        img.m_nSourceImageSize = 100;
        img.m_nDisplayImageSize = 60;
        EXPECT_EQ(img.GetStoredSize(c.dataType), c.size) << c.kind << " " << c.dataType;
    }
}

TEST_F(CommonBmpImgTest, PanelRecordLeavesOutTheSource)
{
    CCommonBmpImg img(42);
    ASSERT_TRUE(img.TakeLoadedImage(Picture(6, 6)));
    plat::MemoryFile file;
    // Written with the first flag true, the record drops the source header and source data.
    ASSERT_TRUE(img.WriteRecord(file, true, 0, false));
    const std::vector<uint8_t> bytes = Bytes(file);
    EXPECT_EQ(bytes.size(), img.GetStoredSize(0) - 7 - img.m_nSourceImageSize);
    // After the first seven bytes comes the display header, starting with height 6 and width 6.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 7, bytes.begin() + 11), ExpectedBytes({6, 0, 6, 0}));
}

TEST_F(CommonBmpImgTest, OlderFormatHasNoFlagsAndShortHeader)
{
    // Format 1 reads the older layout; TearDown restores the current one.
    SetScreenFileFormat(1);
    // Height 2, 0 and width 3, 0, then a two-byte size of 3 and three data bytes. There are no
    // flag bytes and no source block.
    const std::vector<uint8_t> bytes = ExpectedBytes({2, 0, 3, 0, 3, 0, 0xAA, 0xBB, 0xCC});
    CCommonBmpImg img(31);
    img.m_bAllowStretching = 1;
    plat::MemoryFile in(bytes);
    ASSERT_TRUE(img.ReadRecord(in, false, false, true, 0, false));
    EXPECT_EQ(in.Remaining(), 0u);
    // No flags are read, so the stretching flag set before the read survives.
    EXPECT_EQ(img.m_bAllowStretching, 1);
    EXPECT_EQ(img.m_nDisplayHeight, 2u);
    EXPECT_EQ(img.m_nDisplayWidth, 3u);
    EXPECT_EQ(img.m_displayImage, ExpectedBytes({0xAA, 0xBB, 0xCC}));
    EXPECT_EQ(img.m_rcSource, plat::Rect(1, 1, 3, 2));
}

TEST_F(CommonBmpImgTest, PictureAboveTheLimitIsRefused)
{
    CCommonBmpImg img(9);
    HDIB noise = Noise(1000, 600);
    std::vector<uint8_t> block;
    uint32_t size = 1;
    // Height comes before width here. On refusal the size is reset to 0, the block stays empty and
    // one information box is shown.
    EXPECT_FALSE(img.CompressImage(noise.get(), 600, 1000, block, size));
    EXPECT_EQ(size, 0u);
    EXPECT_TRUE(block.empty());
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text,
              "Error J11_4:  Compressed BMP size exceeds the maximum usable BMP size.  \nSelect a different BMP file.");
    EXPECT_EQ(m_dialogs->Messages()[0].type & plat::MB_ICONMASK, plat::MB_ICONINFORMATION);

    // A kind the record does not know accepts no picture at all.
    CCommonBmpImg unknown(7);
    // Constructing with kind 7 has already put up this message, before any picture is offered.
    EXPECT_EQ(m_dialogs->Messages().back().text, "Invalid arguments!");
    EXPECT_FALSE(unknown.TakeLoadedImage(Picture(2, 2)));
    EXPECT_EQ(unknown.m_nDisplayImageSize, 0u);
}

TEST_F(CommonBmpImgTest, TruncatedRecordFailsWithMessages)
{
    CCommonBmpImg img(9);
    ASSERT_TRUE(img.TakeLoadedImage(Picture(5, 3)));
    plat::MemoryFile file;
    ASSERT_TRUE(img.WriteRecord(file, false, 0, false));
    std::vector<uint8_t> bytes = Bytes(file);
    // Nine bytes off the end cuts into the display header that follows the source data.
    bytes.resize(bytes.size() - 9);  // inside the display header
    CCommonBmpImg back(9);
    plat::MemoryFile in(bytes);
    EXPECT_FALSE(back.ReadRecord(in, false, false, true, 0, false));
    const auto& messages = m_dialogs->Messages();
    // The file's own short-read error comes first, then the record's stop box.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].text.find("Short read"), std::string::npos) << messages[0].text;  // the file's own error
    EXPECT_EQ(messages[1].text, "Unable to read  bitmap image.");
    EXPECT_EQ(messages[1].type & plat::MB_ICONMASK, plat::MB_ICONSTOP);

    // A stated data size past the end of the file is a short read too.
    std::vector<uint8_t> overlong = Bytes(file);
    // Bytes 7 to 9 hold the 3-byte source size, so 0x7F in the high byte claims far more data than
    // the file holds.
    overlong[9] = 0x7F;  // source size byte 3
    CCommonBmpImg again(9);
    plat::MemoryFile in2(overlong);
    EXPECT_FALSE(again.ReadRecord(in2, false, false, true, 0, false));
    // The second failure adds the same pair of messages, for four in all.
    EXPECT_EQ(m_dialogs->Messages().size(), 4u);
}

TEST_F(CommonBmpImgTest, CopyDuplicatesPictureAndImages)
{
    CCommonBmpImg img(40);
    ASSERT_TRUE(img.TakeLoadedImage(Picture(4, 4)));
    img.m_nStateValue = 5;
    img.m_rcLabel = plat::Rect(1, 1, 20, 10);
    CCommonBmpImg copy(40);
    img.CopyTo(copy);
    EXPECT_EQ(copy.m_displayImage, img.m_displayImage);
    EXPECT_EQ(copy.m_nStateValue, 5u);
    // The label rectangle is not copied and stays empty in the copy.
    EXPECT_EQ(copy.m_rcLabel, plat::Rect(0, 0, 0, 0));
    ASSERT_TRUE(copy.m_hSourceDib);
    // The copy gets its own DIB, with equal bits but a distinct handle.
    EXPECT_NE(copy.m_hSourceDib.get(), img.m_hSourceDib.get());
    EXPECT_EQ(copy.m_hSourceDib->bits, img.m_hSourceDib->bits);
}

TEST_F(CommonBmpImgTest, PackedMetafileBecomesBothImages)
{
    // The image library's own sample; this folder has no data of its own.
    const std::filesystem::path emfPath =
        (std::filesystem::path(LUM_TEST_DATA_DIR) / "../../../../imagelib/tests/data/halves.emf").lexically_normal();
    std::ifstream in(emfPath, std::ios::binary);
    const std::vector<uint8_t> emf{std::istreambuf_iterator<char>(in), {}};
    ASSERT_FALSE(emf.empty()) << emfPath;
    // The metafile, byte run-length coded as one long row.
    std::vector<uint8_t> packed(emf.size() * 2 + 16);
    // The whole metafile is passed as one row of emf.size() 8-bit pixels, and the packed vector
    // leaves room for data that grows when coded.
    const uint32_t packedSize = CQvBmpUtilities::Compress(emf, packed, 1, static_cast<uint32_t>(emf.size()), 8);
    ASSERT_GT(packedSize, 0u);
    packed.resize(packedSize);

    std::vector<uint8_t> record = ExpectedBytes({1, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // flags, empty source
    // Height 20 and width 30, followed by the packed size in three bytes, low byte first.
    const std::vector<uint8_t> header = ExpectedBytes(
        {20, 0, 30, 0, int(packedSize & 0xFF), int((packedSize >> 8) & 0xFF), int(packedSize >> 16)});
    record.insert(record.end(), header.begin(), header.end());
    record.insert(record.end(), packed.begin(), packed.end());

    CCommonBmpImg img(9);
    plat::MemoryFile file(record);
    ASSERT_TRUE(img.ReadRecord(file, false, true, true, 0, false));
    EXPECT_TRUE(m_dialogs->Messages().empty());
    ASSERT_TRUE(img.m_hSourceDib);
    // The source picture comes from converting the metafile, so its width is whatever the
    // conversion produced.
    EXPECT_EQ(img.m_nSourceWidth, uint32_t(CQvDIBUtilities::DibWidth(img.m_hSourceDib.get())));
    EXPECT_GT(img.m_nSourceImageSize, 0u);
    EXPECT_EQ(img.m_nDisplayWidth, 30u);
    EXPECT_EQ(img.m_nDisplayHeight, 20u);
    EXPECT_GT(img.m_nDisplayImageSize, 0u);
    HDIB shown = CCommonBmpImg::DibFromCompressed(img.m_displayImage, img.m_nDisplayImageSize, 20, 30);
    ASSERT_TRUE(shown);
    // The source rectangle follows the 30 x 20 display size, one-based.
    EXPECT_EQ(img.m_rcSource, plat::Rect(1, 1, 30, 20));

    // Data that is no metafile cannot be converted.
    record.back() ^= 0xFF;
    // Byte 17 is the first packed byte, after 10 flag and source bytes and the 7-byte display
    // header, so both ends of the packed data are altered.
    record[17] ^= 0x55;
    CCommonBmpImg bad(9);
    plat::MemoryFile badFile(record);
    EXPECT_FALSE(bad.ReadRecord(badFile, false, true, true, 0, false));
    EXPECT_EQ(m_dialogs->Messages().back().text, "Unable to read  bitmap image.");
}

TEST_F(CommonBmpImgTest, ReadPicturePaintsAndSavesInPanelColours)
{
    CCommonBmpImg img(31);
    ASSERT_TRUE(img.TakeLoadedImage(Picture(5, 3)));
    plat::MemoryFile file;
    ASSERT_TRUE(img.WriteRecord(file, false, 0, false));
    CCommonBmpImg back(31);
    plat::MemoryFile in(Bytes(file));
    ASSERT_TRUE(back.ReadRecord(in, false, false, true, 0, false));
    // The painted rectangle in document units (y up, inclusive) over device rows 0 to 2.
    back.m_rcPainted = plat::Rect(0, 2, 4, 0);
    plat::ImageCanvas canvas(5, 3);
    canvas.SetScaleMapping(0, 2, 1, -1);
    ASSERT_TRUE(back.PaintImage(canvas));
    std::string name;
    // WriteSourceBitmap returns the name of a file it wrote; the file is loaded and then removed.
    ASSERT_TRUE(back.WriteSourceBitmap(name));
    HDIB saved = CQvDIBUtilities::DibFileLoad(name);
    std::filesystem::remove(name);
    ASSERT_TRUE(saved);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            // Both the painted canvas and the saved file must show the panel colour of each index
            // at the same position, so neither is upside down.
            const plat::Color expected = CQvMetaUtility::getPGIColor((x + 3 * y) % 7 + 1);
            EXPECT_EQ(canvas.GetDevicePixel(x, y), expected) << x << "," << y;  // top row on top
            plat::Color c = 0;
            ASSERT_TRUE(CQvDIBUtilities::DibGetPixelColor(saved.get(), x, y, c));
            EXPECT_EQ(c, expected) << x << "," << y;
        }
}

TEST(UnicodeTextBlock, BytesAndReadBack)
{
    CUnicodeText block;
    // A new block starts with colour 0xFFFFFF.
    EXPECT_EQ(block.m_crColour, 0xFFFFFFu);
    block.m_nLength = 3;
    block.m_text[0] = 'A';
    block.m_text[1] = 'B';
    block.m_text[2] = 'C';
    block.m_text[3] = 'Z';  // past the length: not stored
    block.m_nFirstWord = 0x01020304;
    block.m_crColour = 0x00112233;
    block.m_fontValues = {-16, 8, 0, 0, 700};
    block.m_fontBytes = {1, 0, 0, 0, 0, 0, 0, 0x31};
    block.m_faceName[0] = 'Q';
    plat::MemoryFile file;
    ASSERT_TRUE(block.Write(file));
    const std::vector<uint8_t>& bytes = file.Bytes();
    // The block is 70 fixed bytes plus one byte per character: 3 characters give 73.
    ASSERT_EQ(bytes.size(), 73u);
    EXPECT_EQ(block.GetStoredSize(), 73u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 14),
              ExpectedBytes({3, 0, 4, 3, 2, 1, 0x33, 0x22, 0x11, 0, 0xF0, 0xFF, 0xFF, 0xFF}));
    // The five font values take bytes 10 to 29. The fifth, 700 = 0x2BC, starts at byte 26.
    EXPECT_EQ(bytes[26], 0xBC);  // weight 700
    EXPECT_EQ(bytes[30], 1);     // italic
    // The eight font bytes fill 30 to 37, and the face name runs from 38 up to the text at 70.
    EXPECT_EQ(bytes[37], 0x31);  // pitch and family
    EXPECT_EQ(bytes[38], 'Q');
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 70, bytes.end()), ExpectedBytes({'A', 'B', 'C'}));

    CUnicodeText back;
    back.m_text[3] = 'K';
    plat::MemoryFile in(bytes);
    // Read fills only the stored length, so m_text[3] keeps the 'K' set before the read.
    ASSERT_TRUE(back.Read(in));
    EXPECT_EQ(back.m_nLength, 3u);
    EXPECT_EQ(back.m_nFirstWord, 0x01020304u);
    EXPECT_EQ(back.m_crColour, 0x00112233u);
    EXPECT_EQ(back.m_fontValues, block.m_fontValues);
    EXPECT_EQ(back.m_fontBytes, block.m_fontBytes);
    EXPECT_EQ(back.m_faceName, block.m_faceName);
    EXPECT_EQ(back.m_text[2], 'C');
    EXPECT_EQ(back.m_text[3], 'K');  // beyond N: kept

    std::vector<uint8_t> tooLong = bytes;
    tooLong[0] = 0xE9;  // 65001
    tooLong[1] = 0xFD;
    plat::MemoryFile bad(tooLong);
    // A stored length of 65001 makes the read fail.
    EXPECT_FALSE(back.Read(bad));
}

TEST(BmpUtilities, RowBytesAndFlip)
{
    // Row lengths are padded to a multiple of four bytes: 5 pixels at 8 bits gives 8, and 3 pixels
    // at 24 bits is 9 bytes, padded to 12.
    EXPECT_EQ(CBmpUtilities::GetRowBytes(5, 8), 8u);
    EXPECT_EQ(CBmpUtilities::GetRowBytes(8, 8), 8u);
    EXPECT_EQ(CBmpUtilities::GetRowBytes(3, 24), 12u);
    std::vector<uint8_t> px{1, 1, 0, 0, 2, 2, 0, 0, 3, 3, 0, 0};
    // The three 4-byte rows come back in reverse order with their bytes unchanged.
    CBmpUtilities::FlipRows(px, 2, 3);
    EXPECT_EQ(px, (std::vector<uint8_t>{3, 3, 0, 0, 2, 2, 0, 0, 1, 1, 0, 0}));
}

TEST_F(CommonBmpImgTest, StaticBitmapScreenRecordCarriesItsPictureWithoutAnInstalledFactory)
{
    CFQvStaticBitmap bitmap;
    bitmap.m_left.SetValue(10);
    bitmap.m_top.SetValue(20);
    auto image = std::make_unique<CBitmapImageRecord>(CImageRecordOptions{9, 4, 0});
    ASSERT_TRUE(image->Image().TakeLoadedImage(Picture(5, 3)));
    const std::vector<uint8_t> source = image->Image().m_sourceImage;
    const uint32_t imageBytes = image->GetStoredSize();
    bitmap.m_images.push_back(std::move(image));
    plat::MemoryFile file;
    ASSERT_TRUE(bitmap.Write(file));
    // The record is 3 frame bytes and 4 bytes for the corner, followed by the picture record's
    // full size.
    ASSERT_EQ(file.Bytes().size(), 3u + 4u + imageBytes) << "short frame, corner and the picture record";

    ASSERT_TRUE(file.Seek(0));
    CScreenRecordFrame frame;
    // ReadScreenRecordFrame returns false on success.
    ASSERT_FALSE(ReadScreenRecordFrame(file, file.Length(), frame));
    CFQvStaticBitmap back;
    // The frame's length has to be set on the record before Read, which gets the frame's start.
    back.m_nStoredLength32 = frame.length;
    ASSERT_TRUE(back.Read(file, frame.start)) << "the bitmap kinds read their own picture record";
    ASSERT_EQ(back.m_images.size(), 1u);
    EXPECT_EQ(back.m_images[0]->GetImageSize(), plat::Size(5, 3));
    auto* picture = dynamic_cast<CBitmapImageRecord*>(back.m_images[0].get());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Image().m_sourceImage, source);
    // Pixel (4, 2) is (4 + 6) % 7 + 1 = 4.
    EXPECT_EQ(CQvDIBUtilities::DibGetPixel(picture->Image().m_hSourceDib.get(), 4, 2), uint32_t((4 + 3 * 2) % 7 + 1));
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

}  // namespace
