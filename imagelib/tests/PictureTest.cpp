/*
 * Tests CPictureEx loading of GIF, icon, JPEG and bitmap data from files, memory spans and
 * resources, along with its GIF block walker and result codes. Drawn renders a loaded picture onto
 * a canvas of the picture's own size and returns the pixels. TinyGif builds a minimal 1 x 1 GIF so
 * that header, table and block offsets can be checked exactly. Several tests feed truncated,
 * damaged or oversized input and expect a refusal code, with the picture not left loaded.
 */
#include "imagelib/PictureEx.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imagelib/JpegCodec.h"
#include "imagelib/PictureDecoders.h"
#include "imagelib/tests/TestData.h"
#include "platform/gfx/Canvas.h"

namespace {

using Bytes = std::vector<uint8_t>;
using glivet::test::DataPath;
using glivet::test::ReadData;
using plat::RGB;

plat::Color ColourAt(const plat::Image& image, int x, int y)
{
    return plat::ColorFromArgb(image.GetPixel(x, y));
}

plat::Image Drawn(CPictureEx& picture)
{
    const plat::Size size = picture.GetSize();
    plat::ImageCanvas canvas(size.cx, size.cy);
    // Drawing at the origin must succeed, or the returned pixels mean nothing.
    EXPECT_EQ(picture.Draw(canvas, {0, 0}), CPictureEx::PICEX_OK);
    return canvas.ToImage();
}

// A 1 x 1 GIF whose global colour table has the size field given.
Bytes TinyGif(int sizeField, const Bytes& extraBlocks = {})
{
    // The header holds the signature, a 1 x 1 little-endian size, the flags 0x80 (global table
    // present) with the size field, background index 1 and aspect 0.
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, uint8_t(0x80 | sizeField), 1, 0};
    // The table has 2^(field + 1) RGB entries, so field 7 gives 256 x 3 = 768 bytes and field 0
    // gives 6.
    const size_t table = 3u << (sizeField + 1);
    for (size_t i = 0; i < table; ++i)
        gif.push_back(uint8_t(i < 3 ? 0 : i < 6 ? 200 : 7));
    gif.insert(gif.end(), extraBlocks.begin(), extraBlocks.end());
    // This is a descriptor for a 1 x 1 image at 0,0 with no local table, followed by LZW code size
    // 2, one two-byte sub-block and the chain terminator.
    const Bytes image = {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0};
    gif.insert(gif.end(), image.begin(), image.end());
    gif.push_back(0x3B);
    return gif;
}

TEST(PictureGif, OneImageLoadsFromAFile)
{
    CPictureEx picture;
    // A single-image GIF reports a frame count of 0, not 1, and an image rectangle of (1, 1, 5,
    // 3).
    ASSERT_EQ(picture.Load(DataPath("one.gif")), CPictureEx::PICEX_OK) << picture.LastErrorText();
    EXPECT_TRUE(picture.IsGIF());
    EXPECT_FALSE(picture.IsAnimatedGIF());
    EXPECT_EQ(picture.GetFrameCount(), 0);
    EXPECT_EQ(picture.GetSize(), (plat::Size{5, 3}));
    EXPECT_EQ(picture.GetImageRectangle(), plat::Rect(1, 1, 5, 3));
    const glivet::test::Ppm ppm = glivet::test::ReadPpm("colours15.ppm");
    const plat::Image image = Drawn(picture);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(ColourAt(image, x, y), ppm.At(x, y)) << x << "," << y;
    picture.UnLoad();
    EXPECT_FALSE(picture.IsLoaded());
    // After UnLoad the background colour is white.
    EXPECT_EQ(picture.GetBkColor(), RGB(255, 255, 255));
}

TEST(PictureGif, TwoImagesAreFrames)
{
    CPictureEx picture;
    // Loaded by path, the file reports PICEX_ANIMATED_GIF. The same bytes loaded through a span
    // return OK with two frames, but drawing such a picture is refused.
    EXPECT_EQ(picture.Load(DataPath("two.gif")), CPictureEx::PICEX_ANIMATED_GIF);
    const Bytes data = ReadData("two.gif");
    ASSERT_EQ(picture.Load(std::span<const uint8_t>(data)), CPictureEx::PICEX_OK);
    EXPECT_TRUE(picture.IsAnimatedGIF());
    EXPECT_EQ(picture.GetFrameCount(), 2);
    ASSERT_EQ(picture.Frames().size(), 2u);
    EXPECT_EQ(picture.Frames()[0].delay, 0);  // each frame has a control extension with delay 0
    EXPECT_EQ(picture.Frames()[1].frameSize, (plat::Size{5, 3}));
    // The second frame is the first one mirrored.
    EXPECT_EQ(ColourAt(picture.Frames()[1].picture, 4, 0), RGB(255, 0, 0));
    plat::ImageCanvas canvas(5, 3);
    EXPECT_EQ(picture.Draw(canvas, {0, 0}), CPictureEx::PICEX_CANNOT_DRAW);
}

TEST(PictureGif, TransparentIndexIsClear)
{
    CPictureEx picture;
    ASSERT_EQ(picture.Load(DataPath("transparent.gif")), CPictureEx::PICEX_OK);
    plat::Image bitmap;
    ASSERT_TRUE(picture.GetHBITMAP(bitmap));
    // The pixel using the transparent index gets alpha 0. The second call scales the bitmap to the
    // 10 x 6 size requested.
    EXPECT_EQ(plat::AlphaOfArgb(bitmap.GetPixel(4, 0)), 0);  // the black pixel
    EXPECT_EQ(plat::AlphaOfArgb(bitmap.GetPixel(0, 0)), 255);
    ASSERT_TRUE(picture.GetHBITMAP(bitmap, {10, 6}));
    EXPECT_EQ(bitmap.Width(), 10);
}

TEST(PictureGif, ColourTableOfSizeField7)
{
    const Bytes gif = TinyGif(7);
    CPictureEx picture;
    ASSERT_EQ(picture.Load(std::span<const uint8_t>(gif)), CPictureEx::PICEX_OK) << picture.LastErrorText();
    // The image data starts right after the 13-byte header and the 768-byte table: 13 + 768 = 781.
    EXPECT_EQ(picture.GetGlobalColorTableSize(), 768u);
    EXPECT_EQ(picture.GetDataStart(), 781u);
    EXPECT_EQ(picture.GetBkColor(), RGB(200, 200, 200));  // entry 1, the background index
    // The single pixel is drawn with table entry 0.
    EXPECT_EQ(ColourAt(Drawn(picture), 0, 0), RGB(0, 0, 0));
}

TEST(PictureGif, BlockKindsAndLengths)
{
    // Comment "hi", an application extension with a 3-byte sub-block, a control extension.
    const Bytes blocks = {0x21, 0xFE, 2, 'h', 'i', 0,
                          0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0,
                          0x21, 0xF9, 4, 0x08, 7, 0, 0, 0};
    const Bytes gif = TinyGif(0, blocks);
    CPictureEx picture;
    ASSERT_EQ(picture.Load(std::span<const uint8_t>(gif)), CPictureEx::PICEX_OK) << picture.LastErrorText();
    picture.ResetDataPointer();
    struct Step {
        CPictureEx::GIFBlockTypes kind;
        int length;
    };
    // Lengths count every byte of a block: the comment is 0x21, 0xFE, length, 2 bytes and
    // terminator = 6. The application block is 3 + 11 + 4 + 1 = 19, and the control block is 3 + 4
    // + 1 = 8.
    for (const Step& step : {Step{CPictureEx::BLOCK_COMMEXT, 6}, Step{CPictureEx::BLOCK_APPEXT, 19},
                             Step{CPictureEx::BLOCK_CONTROLEXT, 8}, Step{CPictureEx::BLOCK_IMAGE, 15},
                             Step{CPictureEx::BLOCK_TRAILER, 1}}) {
        SCOPED_TRACE(step.kind);
        EXPECT_EQ(picture.GetNextBlock(), step.kind);
        EXPECT_EQ(picture.GetNextBlockLen(), step.length);
        EXPECT_TRUE(picture.SkipNextBlock());
    }
    // Past the trailer, the walker reports an unknown block of length -1 and cannot skip further.
    EXPECT_EQ(picture.GetNextBlock(), CPictureEx::BLOCK_UNKNOWN);
    EXPECT_EQ(picture.GetNextBlockLen(), -1);
    EXPECT_FALSE(picture.SkipNextBlock());

    // The frame taken with its control extension: delay 7, disposal 2.
    picture.ResetDataPointer();
    int delay = 0, disposal = 0;
    plat::Size size;
    plat::Point offset;
    // The control extension's packed byte 0x08 holds disposal (0x08 >> 2) & 7 = 2, and its
    // little-endian delay bytes 7, 0 give 7.
    const Bytes frame = picture.GetNextGraphicBlock(delay, size, offset, disposal);
    EXPECT_EQ(delay, 7);
    EXPECT_EQ(disposal, 2);
    EXPECT_EQ(size, (plat::Size{1, 1}));
    // The rebuilt frame is the 13-byte header, the 6-byte table, the control extension, the image
    // and the trailer. The comment and application blocks are left out, so the control extension
    // starts at 13 + 6 = 19.
    ASSERT_EQ(frame.size(), 13u + 6 + 8 + 15 + 1);
    EXPECT_EQ(frame.back(), 0x3B);
    EXPECT_EQ(frame[19], 0x21);
    EXPECT_EQ(frame[20], 0xF9);
}

TEST(PictureGif, DamagedDataIsRefused)
{
    const Bytes whole = ReadData("one.gif");
    ASSERT_GT(whole.size(), 20u);
    // Everything short of the trailer byte is refused.
    for (size_t size = 0; size + 1 < whole.size(); ++size) {
        CPictureEx picture;
        const Bytes cut(whole.begin(), whole.begin() + std::ptrdiff_t(size));
        EXPECT_NE(picture.Load(std::span<const uint8_t>(cut)), CPictureEx::PICEX_OK) << size;
        EXPECT_FALSE(picture.IsLoaded());
    }
    // A header without a global table, followed directly by the trailer, contains no image.
    Bytes noFrames = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B};
    CPictureEx picture;
    EXPECT_EQ(picture.Load(std::span<const uint8_t>(noFrames)), CPictureEx::PICEX_GIF_WITHOUT_FRAMES);
    // A sub-block chain that runs past the end counts as no chain.
    Bytes open = TinyGif(0);
    // Removing the last three bytes and appending 200 leaves a sub-block that claims more bytes
    // than remain, with no terminator or trailer.
    open.resize(open.size() - 3);
    open.push_back(200);
    EXPECT_NE(picture.Load(std::span<const uint8_t>(open)), CPictureEx::PICEX_OK);
}

TEST(PictureGif, FrameLargerThanItsDataIsRefused)
{
    // 825 x 34145 declared by a file of under 150 bytes: no LZW stream that
    // short can hold it, so it is refused before a 113 MB canvas is made.
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 0x39, 0x03, 0x61, 0x85, 0x80, 0, 0, 0, 0, 0, 255, 255, 255};
    const Bytes image = {0x2C, 0, 0, 0, 0, 0x39, 0x03, 0x61, 0x85, 0, 2};
    gif.insert(gif.end(), image.begin(), image.end());
    // A single 100-byte sub-block of filler follows, then the chain terminator and the trailer.
    gif.push_back(100);
    gif.insert(gif.end(), 100, 0x55);
    gif.insert(gif.end(), {0, 0x3B});
    std::string refused;
    plat::Image none;
    // The refusal reason is returned through the string pointer, and that text is what the test
    // matches.
    EXPECT_FALSE(glivet::DecodeGif(std::span<const uint8_t>(gif), none, &refused));
    EXPECT_NE(refused.find("larger than its data"), std::string::npos) << refused;
    // The same frame with data enough for it is not refused for its size.
    Bytes fits = {'G', 'I', 'F', '8', '9', 'a', 40, 0, 30, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255};
    fits.insert(fits.end(), {0x2C, 0, 0, 0, 0, 40, 0, 30, 0, 0, 2});
    fits.push_back(2);
    fits.insert(fits.end(), {0x84, 0x01});  // clear, then end of information
    fits.insert(fits.end(), {0, 0x3B});
    std::string error;
    plat::Image out;
    (void)glivet::DecodeGif(std::span<const uint8_t>(fits), out, &error);
    EXPECT_EQ(error.find("larger than its data"), std::string::npos) << error;
}

TEST(PictureIcons, LargestImageWithItsMask)
{
    CPictureEx picture;
    // Of the icon's two pictures, the 16 x 16 one is chosen, and its mask is applied to the
    // bitmap.
    ASSERT_EQ(picture.Load(DataPath("two.ico")), CPictureEx::PICEX_OK) << picture.LastErrorText();
    EXPECT_FALSE(picture.IsGIF());
    EXPECT_EQ(picture.GetSize(), (plat::Size{16, 16}));
    plat::Image bitmap;
    ASSERT_TRUE(picture.GetHBITMAP(bitmap));
    EXPECT_EQ(ColourAt(bitmap, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(ColourAt(bitmap, 15, 15), RGB(130, 140, 150));

    ASSERT_EQ(picture.Load(DataPath("alpha8.ico")), CPictureEx::PICEX_OK) << picture.LastErrorText();
    ASSERT_TRUE(picture.GetHBITMAP(bitmap));
    EXPECT_EQ(bitmap.Width(), 8);
    EXPECT_EQ(plat::AlphaOfArgb(bitmap.GetPixel(0, 3)), 0);
    EXPECT_EQ(plat::AlphaOfArgb(bitmap.GetPixel(5, 3)), 255);

    const Bytes whole = ReadData("two.ico");
    // Short of the end of the largest picture (the first one, 38 + 1384 bytes).
    for (size_t size = 0; size < 1422; size += 13) {
        const Bytes cut(whole.begin(), whole.begin() + std::ptrdiff_t(size));
        // Every prefix, in steps of 13 bytes, must be refused by the loader.
        EXPECT_EQ(picture.Load(std::span<const uint8_t>(cut)), CPictureEx::PICEX_LOADER_REFUSED) << size;
    }
}

TEST(PictureIcons, PngPicturesInside)
{
    plat::Image png(3, 2, plat::ArgbFromColor(RGB(10, 200, 30)));
    png.SetPixel(2, 1, 0);
    Bytes encoded;
    ASSERT_TRUE(png.EncodePng(encoded));
    // The icon directory has type 1 and one entry of 3 x 2 at 32 bits. Its byte size and offset
    // follow, and the offset is 22 = 6 directory bytes + 16 entry bytes.
    Bytes ico = {0, 0, 1, 0, 1, 0, 3, 2, 0, 0, 1, 0, 32, 0};
    for (uint32_t v : {uint32_t(encoded.size()), 22u})
        for (int i = 0; i < 4; ++i)
            ico.push_back(uint8_t(v >> (8 * i)));
    ico.insert(ico.end(), encoded.begin(), encoded.end());
    CPictureEx picture;
    ASSERT_EQ(picture.Load(std::span<const uint8_t>(ico)), CPictureEx::PICEX_OK) << picture.LastErrorText();
    plat::Image bitmap;
    ASSERT_TRUE(picture.GetHBITMAP(bitmap));
    EXPECT_EQ(bitmap.Width(), 3);
    EXPECT_EQ(ColourAt(bitmap, 0, 0), RGB(10, 200, 30));
    EXPECT_EQ(plat::AlphaOfArgb(bitmap.GetPixel(2, 1)), 0);
    // Byte 30 lies 8 bytes into the PNG, past its signature.
    ico[30] ^= 0xFF;  // a damaged PNG
    EXPECT_EQ(picture.Load(std::span<const uint8_t>(ico)), CPictureEx::PICEX_LOADER_REFUSED);
}

TEST(PictureLoader, JpegAndBitmap)
{
    Bytes rgb;
    // A solid 8 x 4 green image; because JPEG is lossy, the test checks ranges instead of exact
    // values.
    for (int i = 0; i < 8 * 4; ++i) {
        rgb.push_back(0);
        rgb.push_back(200);
        rgb.push_back(0);
    }
    Bytes jpeg;
    ASSERT_TRUE(glivet::JpegEncodeRgb(rgb, 8, 4, 90, "", jpeg));
    CPictureEx picture;
    ASSERT_EQ(picture.Load(std::span<const uint8_t>(jpeg)), CPictureEx::PICEX_OK) << picture.LastErrorText();
    EXPECT_EQ(picture.GetSize(), (plat::Size{8, 4}));
    const plat::Color green = ColourAt(Drawn(picture), 3, 2);
    EXPECT_LT(plat::GetRValue(green), 20);
    EXPECT_GT(plat::GetGValue(green), 180);

    // A frame header claiming 32767 x 32767 pixels is refused before any memory is taken.
    Bytes huge = jpeg;
    // Finds the first SOF0 or SOF1 marker. Bytes 5 to 8 after it hold height and width, which are
    // set to 0x7F, 0xFF, 0x7F, 0xFF, that is 32767 each.
    for (size_t i = 2; i + 8 < huge.size(); ++i)
        if (huge[i] == 0xFF && (huge[i + 1] == 0xC0 || huge[i + 1] == 0xC1)) {
            for (size_t k = 5; k < 9; ++k)
                huge[i + k] = k % 2 ? 0x7F : 0xFF;
            break;
        }
    EXPECT_EQ(picture.Load(std::span<const uint8_t>(huge)), CPictureEx::PICEX_LOADER_REFUSED);
    EXPECT_NE(picture.LastErrorText().find("too large"), std::string::npos) << picture.LastErrorText();

    ASSERT_EQ(picture.Load(DataPath("rgb24.bmp")), CPictureEx::PICEX_OK);
    EXPECT_EQ(ColourAt(Drawn(picture), 2, 0), RGB(0, 0, 255));
}

TEST(PictureLoader, ResultCodes)
{
    CPictureEx picture;
    plat::ImageCanvas canvas(4, 4);
    EXPECT_EQ(picture.Draw(canvas, {0, 0}), CPictureEx::PICEX_NOTHING_LOADED);
    EXPECT_EQ(picture.Load(DataPath("no-such.jpg")), CPictureEx::PICEX_CANNOT_OPEN_FILE);
    const Bytes junk = {1, 2, 3, 4, 5};
    EXPECT_EQ(picture.Load(std::span<const uint8_t>(junk)), CPictureEx::PICEX_LOADER_REFUSED);
    EXPECT_FALSE(picture.LastErrorText().empty());
    // Resource names that do not exist, including one containing .., and an unknown numeric JPEG
    // resource all report PICEX_NO_RESOURCE.
    EXPECT_EQ(picture.Load("no-such-resource", "JPG"), CPictureEx::PICEX_NO_RESOURCE);
    EXPECT_EQ(picture.Load("../../etc/passwd", "JPG"), CPictureEx::PICEX_NO_RESOURCE);
    plat::Image bitmap;
    EXPECT_EQ(picture.LoadImageFromJPG(65000, {0, 0}, bitmap), CPictureEx::PICEX_NO_RESOURCE);
}

}  // namespace
