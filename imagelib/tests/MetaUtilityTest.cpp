/*
 * Tests the metafile and bitmap helpers end to end. Each test builds or loads an image, runs one
 * conversion that writes a .bmp into its own temporary folder, then reads that file back through
 * the DIB utilities to check its header, size, bit depth and sample pixels. The fixture gives each
 * test a fresh TempDir, so output names such as picture.bmp can be reused freely. PixelOf is the
 * shared pixel probe. The last test checks the panel-palette painting routines directly on an
 * in-memory canvas.
 */
#include "imagelib/QvMetaUtility.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "imagelib/QvDIBUtilities.h"
#include "imagelib/tests/TestData.h"
#include "platform/base/File.h"
#include "platform/base/Paths.h"
#include "platform/base/testing/TempDir.h"
#include "platform/gfx/Canvas.h"

namespace {

using Bytes = std::vector<uint8_t>;
using glivet::test::DataPath;
using glivet::test::Le32;
using glivet::test::ReadData;
using plat::RGB;
using U = CQvDIBUtilities;


// A failed read is recorded as a test failure, but the function still returns 0, so the caller's
// comparison fails as well instead of crashing.
plat::Color PixelOf(const HDIB& dib, int x, int y)
{
    plat::Color c = 0;
    EXPECT_TRUE(U::DibGetPixelColor(dib.get(), x, y, c));
    return c;
}

class MetaUtility : public ::testing::Test {
protected:
    plat::testkit::TempDir m_dir;
    // Only builds a path inside this test's folder; no file exists until a writer creates one.
    std::filesystem::path Out(const char* name) const { return m_dir.Path() / name; }
};

TEST_F(MetaUtility, TemporaryNamesAreNewFilesInThePrivateFolder)
{
    // Two calls must give different names, and each name must already exist as an empty file named
    // QVT…tmp under the run's temp folder.
    const std::string a = CQvMetaUtility::GetTemporaryFileName();
    const std::string b = CQvMetaUtility::GetTemporaryFileName();
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b);
    EXPECT_TRUE(std::filesystem::exists(a));
    EXPECT_EQ(std::filesystem::file_size(a), 0u);
    // rfind with start position 0 can match only at the beginning, so this is a prefix test.
    EXPECT_EQ(a.rfind(plat::RunTempFolder(), 0), 0u) << a;
    const std::string name = std::filesystem::path(a).filename().string();
    EXPECT_EQ(name.rfind("QVT", 0), 0u);
    EXPECT_EQ(name.substr(name.size() - 4), ".tmp");
}

TEST_F(MetaUtility, WrittenBitmapHeader)
{
    // A 24-bit row of 10 pixels is 30 bytes, padded to the 4-byte boundary 32, so 10 rows take 320
    // bytes after the 40-byte header. With 3 as the second argument, the result is empty.
    const std::vector<uint8_t> dib = CQvMetaUtility::DDBToDIB(plat::Image(10, 10, 0xFF102030), 0);
    ASSERT_EQ(dib.size(), 40u + 32 * 10);
    EXPECT_TRUE(CQvMetaUtility::DDBToDIB(plat::Image(10, 10), 3).empty());
    ASSERT_TRUE(CQvMetaUtility::WriteDIB(Out("ten.bmp"), dib));
    Bytes file;
    ASSERT_TRUE(plat::ReadWholeFile(Out("ten.bmp"), file));
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    // The total size at offset 2 is 14 + 40 + 320 = 374. The reserved field at 6 is zero, and the
    // pixel offset at 10 is 54 because there is no colour table. The bit count sits at 28 and the
    // used-colour count at 46.
    EXPECT_EQ(Le32(file, 2), 14u + 40 + 320);
    EXPECT_EQ(Le32(file, 6), 0u);
    EXPECT_EQ(Le32(file, 10), 54u);
    EXPECT_EQ(Le32(file, 28) & 0xFFFF, 24u);
    EXPECT_EQ(Le32(file, 46), 0u);
    HDIB back = U::DibFileLoad(Out("ten.bmp"));
    ASSERT_TRUE(back);
    // The ARGB fill 0xFF102030 reads back as RGB(0x10, 0x20, 0x30); alpha is dropped.
    EXPECT_EQ(PixelOf(back, 9, 9), RGB(0x10, 0x20, 0x30));
    // An empty packed DIB is refused instead of being written.
    EXPECT_FALSE(CQvMetaUtility::WriteDIB(Out("none.bmp"), {}));

    // A DIB with a colour table keeps its pixels behind the table.
    HDIB eight = U::DibCreate(2, 2, 8, 0);
    ASSERT_TRUE(CQvMetaUtility::WriteDIB(Out("eight.bmp"), U::DibCopyToPackedDib(eight.get())));
    ASSERT_TRUE(plat::ReadWholeFile(Out("eight.bmp"), file));
    // The expected offset 1078 means 1024 table bytes, that is 256 entries of 4 bytes, sit between
    // the headers and the pixels.
    EXPECT_EQ(Le32(file, 10), 14u + 40 + 1024);
}

TEST_F(MetaUtility, PicturesBecomeBitmapFiles)
{
    struct Case {
        const char* file;
        int width, height;
        int x, y;
        plat::Color colour;
    };
    // Each case gives a sample file, the size expected after conversion to 24 bits, and one probe
    // pixel. The WMF case shows this entry point also accepts metafiles.
    const std::vector<Case> cases = {
        {"one.gif", 5, 3, 1, 0, RGB(0, 255, 0)},
        {"transparent.gif", 5, 3, 4, 0, RGB(192, 192, 192)},  // transparent on the grey background
        {"two.ico", 16, 16, 0, 0, RGB(255, 0, 0)},
        {"rgb24.bmp", 5, 3, 2, 0, RGB(0, 0, 255)},
        {"halves_1440.wmf", 96, 48, 90, 2, RGB(0, 0, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CQvMetaUtility utility;
        // A return of 1 means the file was written; every case overwrites the same output path.
        ASSERT_EQ(utility.CreateBmpFromJpgGifIcoFile(DataPath(c.file), Out("picture.bmp")), 1);
        HDIB dib = U::DibFileLoad(Out("picture.bmp"));
        ASSERT_TRUE(dib);
        EXPECT_EQ(U::DibBitCount(dib.get()), 24);
        EXPECT_EQ(U::DibWidth(dib.get()), c.width);
        EXPECT_EQ(U::DibHeight(dib.get()), c.height);
        EXPECT_EQ(PixelOf(dib, c.x, c.y), c.colour);
    }
    CQvMetaUtility utility;
    // An animated GIF and an RLE-compressed 8-bit bitmap both return 0, and no output file is left
    // behind.
    EXPECT_EQ(utility.CreateBmpFromJpgGifIcoFile(DataPath("two.gif"), Out("x.bmp")), 0);
    EXPECT_EQ(utility.CreateBmpFromJpgGifIcoFile(DataPath("pal8_rle.bmp"), Out("x.bmp")), 0);
    EXPECT_FALSE(std::filesystem::exists(Out("x.bmp")));
}

TEST_F(MetaUtility, MetafilesBecomeBitmapFiles)
{
    CQvMetaUtility utility;
    // An empty rectangle keeps the metafile's own 96 x 48. A given rectangle sets the output width
    // from its third value, here 20, with the left side red and the right side blue.
    ASSERT_EQ(utility.CreateBmpFromWmfFile(DataPath("halves_1440.wmf"), Out("w.bmp"), {}), 1);
    HDIB dib = U::DibFileLoad(Out("w.bmp"));
    ASSERT_TRUE(dib);
    EXPECT_EQ(U::DibWidth(dib.get()), 96);
    EXPECT_EQ(U::DibHeight(dib.get()), 48);

    ASSERT_EQ(utility.CreateBmpFromWmfFile(DataPath("halves_1440.wmf"), Out("w.bmp"), plat::Rect(0, 0, 20, 10)), 1);
    dib = U::DibFileLoad(Out("w.bmp"));
    ASSERT_TRUE(dib);
    EXPECT_EQ(U::DibWidth(dib.get()), 20);
    EXPECT_EQ(PixelOf(dib, 2, 5), RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(dib, 17, 5), RGB(0, 0, 255));
    EXPECT_EQ(utility.CreateBmpFromWmfFile(DataPath("no-such.wmf"), Out("w2.bmp"), {}), 0);

    // The EMF gives a 40 x 20 bitmap whose right half is the grey background. Handing a WMF to the
    // EMF converter returns 0.
    ASSERT_EQ(utility.CreateBmpFromEmfFile(DataPath("halves.emf"), Out("e.bmp")), 1);
    dib = U::DibFileLoad(Out("e.bmp"));
    ASSERT_TRUE(dib);
    EXPECT_EQ(U::DibWidth(dib.get()), 40);
    EXPECT_EQ(U::DibHeight(dib.get()), 20);
    EXPECT_EQ(PixelOf(dib, 5, 5), RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(dib, 30, 5), RGB(192, 192, 192));
    EXPECT_EQ(utility.CreateBmpFromEmfFile(DataPath("halves_1440.wmf"), Out("e2.bmp")), 0);
}

TEST_F(MetaUtility, EnhancedMetafileBytes)
{
    CQvMetaUtility utility;
    // The bytes are rendered to a new file whose path is returned; an empty string signals
    // failure.
    const std::string path = utility.CreateBmpFileFromEmfData(ReadData("halves.emf"));
    ASSERT_FALSE(path.empty());
    HDIB dib = U::DibFileLoad(path);
    ASSERT_TRUE(dib);
    EXPECT_EQ(U::DibWidth(dib.get()), 40);

    // Without bounds the bitmap is 80 x 80.
    Bytes noBounds = ReadData("halves.emf");
    // Bytes 8 to 23 of the EMF header hold the bounds rectangle, and zeroing them triggers the
    // fallback size.
    std::fill(noBounds.begin() + 8, noBounds.begin() + 24, 0);
    const std::string square = utility.CreateBmpFileFromEmfData(noBounds);
    ASSERT_FALSE(square.empty());
    dib = U::DibFileLoad(square);
    ASSERT_TRUE(dib);
    EXPECT_EQ(U::DibWidth(dib.get()), 80);
    EXPECT_EQ(U::DibHeight(dib.get()), 80);

    // Three arbitrary bytes are not a metafile, so the result is an empty path.
    EXPECT_EQ(utility.CreateBmpFileFromEmfData(Bytes{1, 2, 3}), "");
}

TEST_F(MetaUtility, FinalBitmapOfAPanelPicture)
{
    // Index 16 is panel red RGB(240,0,0) and index 50 is panel blue RGB(0,0,240), as the palette
    // tests confirm.
    HDIB dib = U::DibCreate(4, 2, 8, 256);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            U::DibSetPixel(dib.get(), x, y, x < 2 ? 16 : 50);  // panel red, panel blue
    CQvMetaUtility utility;
    std::string path;
    // The 4 x 2 source is scaled to an 8 x 4 output, taken from the first rectangle's last two
    // values, so the corners keep the two panel colours. On success the written path is stored in
    // path.
    ASSERT_EQ(utility.WriteFinalBitmap(dib.get(), plat::Rect(1, 1, 8, 4), plat::Rect(1, 1, 4, 2), path), 1);
    HDIB out = U::DibFileLoad(path);
    ASSERT_TRUE(out);
    EXPECT_EQ(U::DibWidth(out.get()), 8);
    EXPECT_EQ(U::DibHeight(out.get()), 4);
    EXPECT_EQ(PixelOf(out, 0, 0), RGB(240, 0, 0));
    EXPECT_EQ(PixelOf(out, 7, 3), RGB(0, 0, 240));
    std::string untouched = "kept";
    // A null DIB, or a target only one pixel wide, returns 0 and leaves the path string unchanged.
    EXPECT_EQ(utility.WriteFinalBitmap(nullptr, plat::Rect(1, 1, 8, 4), plat::Rect(1, 1, 4, 2), untouched), 0);
    EXPECT_EQ(utility.WriteFinalBitmap(dib.get(), plat::Rect(1, 1, 1, 4), plat::Rect(1, 1, 4, 2), untouched), 0);
    EXPECT_EQ(untouched, "kept");
}

TEST_F(MetaUtility, PackedDataAndColourReplacement)
{
    const Bytes file = ReadData("pal8.bmp");
    CQvMetaUtility utility;
    // Dropping the 14-byte file header leaves a packed DIB. The converter writes it back out with
    // pixels that match the reference PPM.
    ASSERT_TRUE(utility.CreateBmpFromPackedData(Bytes(file.begin() + 14, file.end()), Out("p.bmp")));
    HDIB dib = U::DibFileLoad(Out("p.bmp"));
    ASSERT_TRUE(dib);
    const glivet::test::Ppm ppm = glivet::test::ReadPpm("colours21.ppm");
    EXPECT_EQ(U::DibWidth(dib.get()), 7);
    EXPECT_EQ(PixelOf(dib, 3, 1), ppm.At(3, 1));
    EXPECT_FALSE(utility.CreateBmpFromPackedData(Bytes{9, 9, 9}, Out("q.bmp")));

    plat::Image image(3, 1, plat::ArgbFromColor(RGB(254, 254, 254)));
    image.SetPixel(1, 0, plat::ArgbFromColor(RGB(1, 2, 3)));
    // Only pixels that exactly equal the first colour are replaced; the RGB(1,2,3) pixel is kept.
    CQvMetaUtility::ReplaceHBitmapColor(image, RGB(254, 254, 254), RGB(10, 20, 30));
    EXPECT_EQ(plat::ColorFromArgb(image.GetPixel(0, 0)), RGB(10, 20, 30));
    EXPECT_EQ(plat::ColorFromArgb(image.GetPixel(1, 0)), RGB(1, 2, 3));
}

TEST_F(MetaUtility, CopiesOwnTheirBitmap)
{
    CQvMetaUtility a;
    a.SetDispBmpBufSize(77);
    // Copy construction and assignment must both keep the buffer size. The source's handle is then
    // released, and b is destroyed on its own at scope end.
    CQvMetaUtility b(a);
    EXPECT_EQ(b.GetDispBmpBufSize(), 77u);
    b = a;
    a.DeleteHandleToBmp();
    EXPECT_EQ(a.GetBmpHandle(), nullptr);
}

TEST(PaintDib, PanelIndexesAndTransparency)
{
    // Index 15 is the grey RGB(240,240,240). Because that grey is passed as the transparent colour
    // with the flag set, PaintDIB leaves that pixel showing the canvas fill.
    HDIB dib = U::DibCreate(2, 1, 8, 256);
    U::DibSetPixel(dib.get(), 0, 0, 16);
    U::DibSetPixel(dib.get(), 1, 0, 15);
    plat::ImageCanvas canvas(2, 1);
    canvas.FillSolidRect(plat::Rect(0, 0, 2, 1), RGB(1, 2, 3));
    // On a y-down bitmap the rectangle runs from its bottom edge up: (0, 2, 1, 0).
    ASSERT_EQ(U::PaintDIB(canvas, plat::Rect(0, 2, 1, 0), dib.get(), {}, RGB(240, 240, 240), true), 1);
    EXPECT_EQ(canvas.GetPixel(0, 0), RGB(240, 0, 0));
    EXPECT_EQ(canvas.GetPixel(1, 0), RGB(1, 2, 3));
    // This variant takes no transparency arguments, so index 15 is painted as its grey.
    ASSERT_EQ(U::PaintDIBforBmpFileCreation(canvas, plat::Rect(0, 0, 1, 0), dib.get(), {}), 1);
    EXPECT_EQ(canvas.GetPixel(1, 0), RGB(240, 240, 240));
    // Without a DIB nothing is painted and the result is 0.
    EXPECT_EQ(U::PaintDIB(canvas, plat::Rect(0, 2, 1, 0), nullptr, {}, 0, false), 0);
}

}  // namespace
