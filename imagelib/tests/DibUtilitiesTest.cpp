/*
 * Checks CQvDIBUtilities against fixture bitmaps and against DIBs built in memory. The tests cover
 * loading files and byte buffers, refusing cut or damaged headers, saving field by field, how each
 * depth stores its pixels, depth conversion and the palette builders. Expected pixels come from
 * PPM sources, passed through Reduced to each fixture's stored precision. One rule recurs
 * throughout: y = 0 is the top row, yet in memory and in saved files the bottom row comes first.
 * Several tests save or pack a DIB, load it back and compare bits and colour tables.
 */
#include "imagelib/QvDIBUtilities.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "imagelib/QvMetaUtility.h"
#include "imagelib/tests/TestData.h"
#include "platform/base/File.h"
#include "platform/base/testing/TempDir.h"

namespace {

using Bytes = std::vector<uint8_t>;
using glivet::test::DataPath;
using glivet::test::Le16;
using glivet::test::Le32;
using glivet::test::ReadData;
using plat::RGB;
using U = CQvDIBUtilities;


// Gives the colour a reader should return when each component is stored in fewer bits. Each
// component is scaled to n bits and truncated, then shifted back to the top of the byte with the
// low bits zero. For 255 at 5 bits: 255 * 31 / 255 = 31, and 31 << 3 = 248. For 128 at 5 bits:
// 3968 / 255 = 15, giving 120. At 8 bits the shift is zero and v * 255 / 255 is v again.
plat::Color Reduced(plat::Color c, int redBits, int greenBits, int blueBits)
{
    // The fixtures' maker scales 8-bit components down to n bits rounding towards zero.
    auto cut = [](uint8_t v, int bits) { return uint8_t(v * ((1 << bits) - 1) / 255 << (8 - bits)); };
    return RGB(cut(plat::GetRValue(c), redBits), cut(plat::GetGValue(c), greenBits), cut(plat::GetBValue(c), blueBits));
}

// Pairs a fixture bitmap with the PPM holding its expected pixels, the depth DibBitCount must
// report and the per-channel precision handed to Reduced.
struct FixtureCase {
    const char* file;
    const char* source;
    int bits;
    int redBits, greenBits, blueBits;  // precision of the stored colours
};

// Only the 16-bit entries store fewer than 8 bits per channel; the 5-6-5 one keeps 6 bits of
// green, so its green compares at 64 levels where red and blue compare at 32.
const FixtureCase kFixtures[] = {
    {"mono1.bmp", "bw.ppm", 1, 8, 8, 8},
    {"pal4.bmp", "colours15.ppm", 4, 8, 8, 8},
    {"pal8.bmp", "colours21.ppm", 8, 8, 8, 8},
    {"rgb555_v5.bmp", "colours15.ppm", 16, 5, 5, 5},
    {"rgb565_v5.bmp", "colours15.ppm", 16, 5, 6, 5},
    {"rgb24.bmp", "colours15.ppm", 24, 8, 8, 8},
    {"core24.bmp", "colours15.ppm", 24, 8, 8, 8},
    {"argb32_v5.bmp", "colours15.ppm", 32, 8, 8, 8},
};

// Width and height must match the PPM, and the depth must match the case. Then each pixel, with y
// = 0 as the top row, must equal the PPM colour after Reduced.
TEST(DibFiles, FixturesLoadWithTheirSizesAndPixels)
{
    for (const FixtureCase& c : kFixtures) {
        SCOPED_TRACE(c.file);
        const glivet::test::Ppm ppm = glivet::test::ReadPpm(c.source);
        std::string error;
        HDIB dib = U::DibFileLoad(DataPath(c.file), &error);
        ASSERT_TRUE(dib) << error;
        EXPECT_EQ(U::DibWidth(dib.get()), ppm.width);
        EXPECT_EQ(U::DibHeight(dib.get()), ppm.height);
        EXPECT_EQ(U::DibBitCount(dib.get()), c.bits);
        for (int y = 0; y < ppm.height; ++y)
            for (int x = 0; x < ppm.width; ++x) {
                plat::Color colour = 0;
                ASSERT_TRUE(U::DibGetPixelColor(dib.get(), x, y, colour));
                EXPECT_EQ(colour, Reduced(ppm.At(x, y), c.redBits, c.greenBits, c.blueBits)) << x << "," << y;
            }
    }
}

// Tries every prefix length from zero up to one byte short of the whole file, so each header field
// and pixel row is at some point the one cut off. Every prefix must be refused and must leave a
// non-empty message.
TEST(DibFiles, CutFilesAreRefusedWithAMessage)
{
    for (const FixtureCase& c : kFixtures) {
        SCOPED_TRACE(c.file);
        const Bytes whole = ReadData(c.file);
        ASSERT_FALSE(whole.empty());
        for (size_t size = 0; size < whole.size(); ++size) {
            std::string error;
            // A copy of exactly size bytes, so a read past it is a read outside.
            const Bytes cut(whole.begin(), whole.begin() + std::ptrdiff_t(size));
            EXPECT_FALSE(U::DibLoadFromBytes(cut, &error)) << size;
            EXPECT_FALSE(error.empty()) << size;
        }
    }
}

// Each case overwrites one BMP header field of a good 24-bit file and looks for a phrase in the
// refusal message. The offsets are: 0 signature, 10 pixel-data offset, 14 header size, 18 width,
// 22 height, 28 bit count, 30 compression. The height case asks for 256 rows, far more than the
// file's pixel bytes hold.
TEST(DibFiles, DamagedHeadersAreRefused)
{
    const Bytes good = ReadData("rgb24.bmp");
    struct Case {
        const char* name;
        size_t at;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"not BM", 0, {'B', 'X'}, "not a bitmap"},
        {"pixel offset past the end", 10, {0xFF, 0xFF, 0, 0}, "outside the file"},
        {"header size", 14, {99, 0, 0, 0}, "unknown size"},
        {"zero width", 18, {0, 0, 0, 0}, "no valid size"},
        {"bit count 7", 28, {7, 0}, "colour depth"},
        {"run-length", 30, {1, 0, 0, 0}, "compression"},
        {"taller than its pixels", 22, {0, 1, 0, 0}, "cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bad = good;
        std::copy(c.bytes.begin(), c.bytes.end(), bad.begin() + std::ptrdiff_t(c.at));
        std::string error;
        EXPECT_FALSE(U::DibLoadFromBytes(bad, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // More colours than eight bits can use.
    Bytes pal = ReadData("pal8.bmp");
    // Bytes 46 and 47 are the low half of the colours-used count (14 + 32), set here to 0x012C =
    // 300, more than the 256 an 8-bit index can reach.
    pal[46] = 0x2C;
    pal[47] = 0x01;
    std::string error;
    EXPECT_FALSE(U::DibLoadFromBytes(pal, &error));
    EXPECT_NE(error.find("more colours"), std::string::npos) << error;
    // Run-length bitmaps are not taken.
    EXPECT_FALSE(U::DibFileLoad(DataPath("pal8_rle.bmp"), &error));
    EXPECT_NE(error.find("compression"), std::string::npos) << error;
    // A missing file is refused as well and must still leave a message.
    EXPECT_FALSE(U::DibFileLoad(DataPath("no-such.bmp"), &error));
    EXPECT_FALSE(error.empty());
}

// Builds a BMP by hand. The file size is 70 = 54 header bytes + 16 pixel bytes, with the pixels at
// offset 54 and a 40-byte header. The width is 2 and the height 0xFFFFFFFE, which as a signed
// 32-bit value is -2, marking the rows as stored top first.
TEST(DibFiles, TopDownFilesLoadBottomUp)
{
    // A 2 x 2 24-bit picture stored top row first: red, green / blue, white.
    Bytes file = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF,
                  1, 0, 24, 0};
    // Every remaining header field up to byte 54 is zero, which includes compression and the
    // colour counts.
    file.resize(54, 0);
    // Each row is 2 pixels x 3 bytes = 6 bytes, padded to 8, with each pixel stored as B G R.
    const Bytes pixels = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
    file.insert(file.end(), pixels.begin(), pixels.end());
    std::string error;
    HDIB dib = U::DibLoadFromBytes(file, &error);
    ASSERT_TRUE(dib) << error;
    // The height reads back as 2, with the sign dropped.
    EXPECT_EQ(U::DibHeight(dib.get()), 2);
    plat::Color c = 0;
    ASSERT_TRUE(U::DibGetPixelColor(dib.get(), 0, 0, c));
    EXPECT_EQ(c, RGB(255, 0, 0));
    ASSERT_TRUE(U::DibGetPixelColor(dib.get(), 1, 1, c));
    EXPECT_EQ(c, RGB(255, 255, 255));
    // In memory the bottom row comes first.
    EXPECT_EQ(U::DibBitsPtr(dib.get())[2], 0);  // blue pixel: B G R = 255 0 0
    EXPECT_EQ(U::DibBitsPtr(dib.get())[0], 255);
}

// An 8-bit 3 x 2 DIB: each row of 3 index bytes is padded to 4, so the pixels take 8 bytes. With a
// 256-entry table of 4 bytes each, the file is 14 + 40 + 1024 + 8 = 1086 bytes.
TEST(DibFiles, SavedFileFieldByField)
{
    HDIB dib = U::DibCreate(3, 2, 8, 0);
    ASSERT_TRUE(dib);
    U::DibSetColor(dib.get(), 1, {30, 20, 10, 0});
    U::DibSetPixel(dib.get(), 0, 0, 1);
    U::DibSetPixel(dib.get(), 2, 1, 255);
    plat::testkit::TempDir dir;
    const auto path = dir.Path() / "saved.bmp";
    ASSERT_EQ(U::DibFileSave(dib.get(), path), 1);
    Bytes file;
    ASSERT_TRUE(plat::ReadWholeFile(path, file));
    ASSERT_EQ(file.size(), 14u + 40 + 1024 + 8);
    // 19778 is 0x4D42, the letters BM read as a little-endian 16-bit value.
    EXPECT_EQ(Le16(file, 0), 19778);
    EXPECT_EQ(Le32(file, 2), file.size());
    EXPECT_EQ(Le32(file, 6), 0u);
    // The pixel offset counts the file header, the info header and the whole colour table.
    EXPECT_EQ(Le32(file, 10), 14u + 40 + 1024);
    EXPECT_EQ(Le32(file, 14), 40u);
    EXPECT_EQ(Le32(file, 18), 3u);
    EXPECT_EQ(Le32(file, 22), 2u);
    EXPECT_EQ(Le16(file, 26), 1);
    EXPECT_EQ(Le16(file, 28), 8);
    EXPECT_EQ(Le32(file, 30), 0u);
    // The image size of 8 is two rows of 4 bytes; offset 46 holds the colours-used count, 256.
    EXPECT_EQ(Le32(file, 34), 8u);
    EXPECT_EQ(Le32(file, 46), 256u);
    // Colour 1 starts at 54 + 1 * 4 = 58 and must appear in the same byte order it was set in.
    EXPECT_EQ(Bytes(file.begin() + 58, file.begin() + 62), (Bytes{30, 20, 10, 0}));
    // Bottom row first: row 1 holds the 255 at x = 2, row 0 the 1 at x = 0.
    EXPECT_EQ(Bytes(file.begin() + 1078, file.end()), (Bytes{0, 0, 255, 0, 1, 0, 0, 0}));

    // Loading the saved file must give back the same pixel bytes and colour table, so saving and
    // loading agree on row order and padding.
    HDIB back = U::DibFileLoad(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->bits, dib->bits);
    EXPECT_EQ(back->info.colors, dib->info.colors);
}

// A 2 x 1 16-bit DIB packs to 40 header bytes, 12 bytes for three colour masks, and 4 pixel bytes
// (two 2-byte pixels, already a multiple of 4).
TEST(DibFiles, SaveDibPutsThePixelsBehindTheMasks)
{
    HDIB dib = U::DibCreate(2, 1, 16, 0);
    ASSERT_TRUE(dib);
    U::DibSetPixelColor(dib.get(), 0, 0, RGB(255, 0, 0));
    const Bytes packed = U::DibCopyToPackedDib(dib.get());
    ASSERT_EQ(packed.size(), 40u + 12 + 4);
    plat::MemoryFile file;
    ASSERT_TRUE(U::SaveDIB(packed, file));
    const Bytes& bytes = file.Bytes();
    // The offset must count the masks: 14 + 40 + 12 = 66.
    EXPECT_EQ(Le32(bytes, 10), 14u + 40 + 12);
    EXPECT_EQ(Le32(bytes, 2), bytes.size());
    HDIB back = U::DibLoadFromBytes(bytes);
    ASSERT_TRUE(back);
    plat::Color c = 0;
    ASSERT_TRUE(U::DibGetPixelColor(back.get(), 0, 0, c));
    // Red 255 keeps 5 bits under the default 5-6-5 masks: 31, shifted back by 3, reads as 248.
    EXPECT_EQ(c, RGB(248, 0, 0));

    plat::MemoryFile reread(bytes);
    std::string error;
    // ReadDIBFile must strip the 14-byte file header and return the packed block unchanged; with
    // one byte missing it returns an empty vector.
    EXPECT_EQ(U::ReadDIBFile(reread, &error), packed) << error;
    plat::MemoryFile cut(Bytes(bytes.begin(), bytes.end() - 1));
    EXPECT_TRUE(U::ReadDIBFile(cut, &error).empty());
}

TEST(DibInformation, GivenValues)
{
    HDIB three = U::DibCreate(3, 1, 8, 0);
    HDIB wide = U::DibCreate(33, 1, 1, 0);
    // Rows round up to whole 4-byte words: 3 pixels x 8 bits = 3 bytes become 4, and 33 pixels x 1
    // bit = 33 bits, or 5 bytes, become 8.
    EXPECT_EQ(U::DibRowLength(three.get()), 4);
    EXPECT_EQ(U::DibRowLength(wide.get()), 8);

    QvBitmapInfo info;
    ASSERT_TRUE(U::CreateBitmapInfo(10, 10, 8, 0, info));
    EXPECT_EQ(info.header.biClrUsed, 256u);
    EXPECT_EQ(info.colors.size(), 256u);
    // 16-bit info uses compression 3 with 5-6-5 masks and no table, while 8-bit info gets a full
    // 256-entry table.
    ASSERT_TRUE(U::CreateBitmapInfo(10, 10, 16, 0, info));
    EXPECT_EQ(info.header.biCompression, 3u);
    EXPECT_EQ(info.masks, (std::array<uint32_t, 3>{0xF800, 0x07E0, 0x001F}));
    EXPECT_EQ(info.header.biClrUsed, 0u);
    // CreateBitmapInfo returns false for depths outside the accepted set, a zero width or a
    // negative height.
    for (int bits : {0, 2, 7, 15, 64})
        EXPECT_FALSE(U::CreateBitmapInfo(10, 10, bits, 0, info)) << bits;
    EXPECT_FALSE(U::CreateBitmapInfo(0, 10, 8, 0, info));
    EXPECT_FALSE(U::CreateBitmapInfo(10, -1, 8, 0, info));

    HDIB sixteen = U::DibCreate(4, 4, 16, 0);
    // For 5-6-5, the expected shifts agree with 8 minus green's 6 mask bits (2) and with red's
    // lowest mask bit (11). The mask size is three 4-byte masks, and the info size is 40 + 12.
    EXPECT_EQ(U::DibRShift(sixteen.get(), 1), 2);
    EXPECT_EQ(U::DibLShift(sixteen.get(), 0), 11);
    EXPECT_EQ(U::DibMaskSize(sixteen.get()), 12u);
    EXPECT_EQ(U::DibInfoSize(sixteen.get()), 52u);
    EXPECT_EQ(U::DibNumColors(sixteen.get()), 0);

    // Missing DIBs give nothing.
    EXPECT_EQ(U::DibWidth(nullptr), 0);
    EXPECT_EQ(U::DibBitsPtr(static_cast<const QvDib*>(nullptr)), nullptr);
    HDIB none;
    // DibDelete returns 0 for an empty handle; for a live one it returns 1 and resets the handle,
    // as the last check shows.
    EXPECT_EQ(U::DibDelete(none), 0);
    EXPECT_EQ(U::DibDelete(three), 1);
    EXPECT_FALSE(three);
}

// For each depth, sets one pixel in the top row of a 10 x 2 DIB and checks both the value read
// back and the exact bytes stored.
TEST(DibPixels, EveryDepthStoresWhereTheFormatSays)
{
    struct Case {
        int bits;
        uint32_t value;
        int x;
        Bytes rowBytes;  // the top row's bytes after setting (x, 0)
    };
    // At 1 bit, pixels fill each byte from the high bit, so x = 9 is byte 1 with 0x80 >> 1 = 0x40.
    // At 4 bits, x = 0 is the high nibble and x = 1 the low one. Wider values are little-endian at
    // x times the pixel size, so 16-bit x = 1 sits at bytes 2 and 3.
    const std::vector<Case> cases = {
        {1, 1, 0, {0x80, 0, 0, 0}},   {1, 1, 9, {0, 0x40, 0, 0}},        {4, 0xA, 0, {0xA0, 0, 0, 0}},
        {4, 0xB, 1, {0x0B, 0, 0, 0}}, {8, 0x7F, 2, {0, 0, 0x7F, 0}},     {16, 0x1234, 1, {0, 0, 0x34, 0x12}},
        {24, 0x563412, 0, {0x12, 0x34, 0x56, 0}}, {32, 0x89ABCDEF, 0, {0xEF, 0xCD, 0xAB, 0x89}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        HDIB dib = U::DibCreate(10, 2, c.bits, 0);
        ASSERT_TRUE(dib);
        ASSERT_TRUE(U::DibSetPixel(dib.get(), c.x, 0, c.value));
        EXPECT_EQ(U::DibGetPixel(dib.get(), c.x, 0), c.value);
        // Row 0 (the top) is the last row in memory.
        const uint8_t* top = U::DibBitsPtr(dib.get()) + U::DibRowLength(dib.get());
        EXPECT_EQ(Bytes(top, top + c.rowBytes.size()), c.rowBytes);
        // DibPixelPtr returns null for x equal to the width, for y equal to the height and for a
        // negative x.
        EXPECT_EQ(U::DibPixelPtr(dib.get(), 10, 0), nullptr);
        EXPECT_EQ(U::DibPixelPtr(dib.get(), 0, 2), nullptr);
        EXPECT_EQ(U::DibPixelPtr(dib.get(), -1, 0), nullptr);
    }
    HDIB eight = U::DibCreate(2, 2, 8, 0);
    // An 8-bit, palette-indexed DIB refuses a direct colour.
    EXPECT_FALSE(U::DibSetPixelColor(eight.get(), 0, 0, RGB(1, 2, 3)));

    // 16 bits without bit fields are 5-5-5.
    QvBitmapInfo info;
    ASSERT_TRUE(U::CreateBitmapInfo(2, 1, 16, 0, info));
    // The masks CreateBitmapInfo filled in stay in info, so this checks that DibCreateFromInfo
    // follows the compression, not leftover masks.
    info.header.biCompression = QV_BI_RGB;
    HDIB plain = U::DibCreateFromInfo(info);
    ASSERT_TRUE(plain);
    EXPECT_EQ(U::DibMask(plain.get(), 0), 0x7C00u);
    U::DibSetPixel(plain.get(), 0, 0, 0x7C00 | 0x0010);
    plat::Color c = 0;
    ASSERT_TRUE(U::DibGetPixelColor(plain.get(), 0, 0, c));
    // Red 31 reads as 31 << 3 = 248, blue 0x10 = 16 reads as 16 << 3 = 128, and green is 0.
    EXPECT_EQ(c, RGB(248, 0, 128));
    ASSERT_TRUE(U::DibSetPixelColor(plain.get(), 1, 0, RGB(8, 255, 0)));
    // Writing back, red 8 >> 3 = 1 lands at bit 10 (0x0400), green 255 >> 3 = 31 fills bits 5 to 9
    // (0x03E0), and blue is 0.
    EXPECT_EQ(U::DibGetPixel(plain.get(), 1, 0), 0x0400u | 0x03E0u);
}

TEST(DibConvert, ToPanelColours)
{
    HDIB red = U::DibCreate(4, 3, 24, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            U::DibSetPixelColor(red.get(), x, y, RGB(255, 0, 0));
    // Converting to 8 bits with both colour arguments zero gives a 128-entry table. Pure red lands
    // on entry 16, whose red is 240, so the source red is not kept exactly.
    HDIB panel = U::DibConvert(red.get(), 8, 0, 0);
    ASSERT_TRUE(panel);
    EXPECT_EQ(U::DibNumColors(panel.get()), 128);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(U::DibGetPixel(panel.get(), x, y), 16u);
    QvRgbQuad q;
    ASSERT_TRUE(U::DibGetColor(panel.get(), 16, q));
    EXPECT_EQ(q, (QvRgbQuad{0, 0, 240, 0}));
}

TEST(DibConvert, OtherDepths)
{
    HDIB picture = U::DibCreate(3, 1, 24, 0);
    U::DibSetPixelColor(picture.get(), 0, 0, RGB(250, 250, 250));
    U::DibSetPixelColor(picture.get(), 1, 0, RGB(0, 0, 0));
    U::DibSetPixelColor(picture.get(), 2, 0, RGB(250, 250, 250));

    // Two colours: they become the panel background and foreground.
    HDIB mono = U::DibConvert(picture.get(), 1, RGB(1, 1, 1), RGB(2, 2, 2));
    ASSERT_TRUE(mono);
    // The colours passed as RGB(1, 1, 1) and RGB(2, 2, 2) do not appear. The table holds the
    // picture's own two colours, with grey 250 arriving as 240, and each pixel takes its colour's
    // index.
    EXPECT_EQ(mono->info.colors[0], (QvRgbQuad{240, 240, 240, 0}));
    EXPECT_EQ(mono->info.colors[1], (QvRgbQuad{0, 0, 0, 0}));
    EXPECT_EQ(U::DibGetPixel(mono.get(), 0, 0), 0u);
    EXPECT_EQ(U::DibGetPixel(mono.get(), 1, 0), 1u);

    HDIB vga = U::DibConvert(picture.get(), 4, 0, 0);
    ASSERT_TRUE(vga);
    // At 4 bits, grey maps to index 15 and black to 0.
    EXPECT_EQ(U::DibGetPixel(vga.get(), 0, 0), 15u);
    EXPECT_EQ(U::DibGetPixel(vga.get(), 1, 0), 0u);
    // Up from fewer bits the table and the values stay; 4 from 4 is no conversion.
    HDIB four = U::DibConvert(mono.get(), 4, 0, 0);
    ASSERT_TRUE(four);
    EXPECT_EQ(U::DibGetPixel(four.get(), 1, 0), 1u);
    EXPECT_EQ(four->info.colors[1], mono->info.colors[1]);
    // Converting 4 bits to 4 bits returns an empty handle.
    EXPECT_FALSE(U::DibConvert(vga.get(), 4, 0, 0));

    HDIB back = U::DibConvert(vga.get(), 32, 0, 0);
    ASSERT_TRUE(back);
    plat::Color c = 0;
    ASSERT_TRUE(U::DibGetPixelColor(back.get(), 0, 0, c));
    // Index 15 comes back as 255, so the round trip does not restore the 250 first drawn.
    EXPECT_EQ(c, RGB(255, 255, 255));
}

TEST(DibPanel, BackgroundAndForeground)
{
    HDIB dib = U::DibCreate(3, 2, 24, 0);
    plat::Color bg = 0, fg = 0;
    // GetPGI_BG_FG_colors succeeds while the DIB holds at most two colours. All black gives black
    // as background, and a red pixel adds a foreground reported as 240. A third colour makes it
    // return false.
    EXPECT_TRUE(U::GetPGI_BG_FG_colors(dib.get(), bg, fg));  // all black
    EXPECT_EQ(bg, RGB(0, 0, 0));
    U::DibSetPixelColor(dib.get(), 1, 0, RGB(255, 0, 0));
    EXPECT_TRUE(U::GetPGI_BG_FG_colors(dib.get(), bg, fg));
    EXPECT_EQ(fg, RGB(240, 0, 0));
    U::DibSetPixelColor(dib.get(), 2, 1, RGB(0, 255, 0));
    EXPECT_FALSE(U::GetPGI_BG_FG_colors(dib.get(), bg, fg));

    HDIB pgi = U::DibCreatePGI(4, 4, 1, RGB(1, 2, 3), RGB(4, 5, 6));
    ASSERT_TRUE(pgi);
    // Each quad holds the RGB arguments in reverse order: RGB(1, 2, 3) becomes {3, 2, 1, 0}.
    EXPECT_EQ(pgi->info.colors[0], (QvRgbQuad{3, 2, 1, 0}));
    EXPECT_EQ(pgi->info.colors[1], (QvRgbQuad{6, 5, 4, 0}));
}

TEST(DibPackedBlocks, HeaderSizesAndLengths)
{
    const Bytes file = ReadData("pal8.bmp");
    const Bytes packed(file.begin() + 14, file.end());
    EXPECT_EQ(U::GetSizeofInfoAndMaskAndColor(packed), 40 + 1024);
    EXPECT_EQ(U::DIBWidth(packed), 7);
    EXPECT_EQ(U::DIBHeight(packed), 3);
    EXPECT_EQ(U::DIBNumColors(packed), 256);
    EXPECT_EQ(U::FindDIBBits(packed), 40 + 1024);
    HDIB dib = U::DibCopyFromPackedDib(packed);
    ASSERT_TRUE(dib);
    EXPECT_EQ(U::DibCopyToPackedDib(dib.get()).size(), packed.size());
    QvLogPalette palette;
    EXPECT_TRUE(U::CreateDIBPalette(packed, palette));
    EXPECT_EQ(palette.entries.size(), 256u);

    const Bytes v5file = ReadData("rgb565_v5.bmp");
    const Bytes v5(v5file.begin() + 14, v5file.end());
    std::string error;
    // The 5-6-5 fixture is refused in packed form with an unknown-size message, and its info size
    // reads as 0, although DibFileLoad reads the same file in the first test.
    EXPECT_FALSE(U::DibCopyFromPackedDib(v5, &error));
    EXPECT_NE(error.find("unknown size"), std::string::npos);
    EXPECT_EQ(U::GetSizeofInfoAndMaskAndColor(v5), 0);

    const Bytes core = ReadData("core24.bmp");
    EXPECT_TRUE(U::DibCopyFromPackedDib(Bytes(core.begin() + 14, core.end())));
    // Prefixes in steps of 7 bytes, from empty up to the last step below the full length, must all
    // be refused.
    for (size_t size = 0; size < packed.size(); size += 7)
        EXPECT_FALSE(U::DibCopyFromPackedDib(Bytes(packed.begin(), packed.begin() + std::ptrdiff_t(size))));
}

TEST(DibPalettes, FixedPalettes)
{
    const QvLogPalette all = U::DibPalAllPurpose();
    // Index 32's third component is 51 = 255 / 5; the entries up to index 30 carry reds that climb
    // 9, 17, 26 and so on to 255.
    ASSERT_EQ(all.entries.size(), 247u);
    EXPECT_EQ(all.entries[1].peRed, 9);
    EXPECT_EQ(all.entries[2].peRed, 17);
    EXPECT_EQ(all.entries[3].peRed, 26);
    EXPECT_EQ(all.entries[30].peRed, 255);
    EXPECT_EQ(all.entries[31], (QvPaletteEntry{0, 0, 0, 0}));
    EXPECT_EQ(all.entries[32], (QvPaletteEntry{0, 0, 51, 0}));
    EXPECT_EQ(all.entries[246], (QvPaletteEntry{255, 255, 255, 0}));
    EXPECT_EQ(all.palVersion, 0x300);

    const QvLogPalette greys = U::DibPalUniformGrays(5);
    ASSERT_EQ(greys.entries.size(), 5u);
    // Five grey levels step by 255 / 4 = 63.75, truncated to 63. 2 x 3 x 2 levels give 12 colours,
    // and green's middle level of three is 255 / 2 truncated, 127.
    EXPECT_EQ(greys.entries[1].peGreen, 63);
    EXPECT_EQ(U::DibPalUniformColors(2, 3, 2).entries.size(), 12u);
    EXPECT_EQ(U::DibPalUniformColors(2, 3, 2).entries[2], (QvPaletteEntry{0, 127, 0, 0}));
    const QvLogPalette vga = U::DibPalVga();
    ASSERT_EQ(vga.entries.size(), 16u);
    EXPECT_EQ(vga.entries[8], (QvPaletteEntry{192, 192, 192, 0}));
    EXPECT_EQ(U::DibPalWhiteBlack().entries[0], (QvPaletteEntry{255, 255, 255, 0}));
}

TEST(DibPalettes, FromPictureColours)
{
    // 6 pixels of (255, 0, 0), 3 of (0, 0, 255), 1 of (0, 255, 0).
    HDIB dib = U::DibCreate(10, 1, 24, 0);
    for (int x = 0; x < 10; ++x)
        U::DibSetPixelColor(dib.get(), x, 0, x < 6 ? RGB(255, 0, 0) : x < 9 ? RGB(0, 0, 255) : RGB(0, 255, 0));
    // Popularity returns at most the count asked for, here only the 3 colours present. They come
    // most frequent first, with 255 reduced to 240. Median cut returns them at 5-bit precision,
    // 248.
    const QvLogPalette popular = U::DibPalPopularity(dib.get(), 4);
    ASSERT_EQ(popular.entries.size(), 3u);
    EXPECT_EQ(popular.entries[0], (QvPaletteEntry{240, 0, 0, 0}));
    EXPECT_EQ(popular.entries[1], (QvPaletteEntry{0, 0, 240, 0}));
    EXPECT_EQ(popular.entries[2], (QvPaletteEntry{0, 240, 0, 0}));

    const QvLogPalette cut = U::DibPalMedianCut(dib.get(), 5);
    ASSERT_EQ(cut.entries.size(), 3u);
    EXPECT_EQ(cut.entries[0], (QvPaletteEntry{0, 248, 0, 0}));  // fewest pixels first
    EXPECT_EQ(cut.entries[2], (QvPaletteEntry{248, 0, 0, 0}));

    std::vector<uint32_t> counts;
    // With 3 bits per component, 255 is level 7; red's index is its level, and blue's is its level
    // shifted up two 3-bit fields.
    ASSERT_TRUE(U::AccumColorCounts(dib.get(), counts, 3));
    EXPECT_EQ(counts[7], 6u);        // red: index = red level
    EXPECT_EQ(counts[7u << 6], 3u);  // blue: level << 2 x bits
    HDIB eight = U::DibCreate(2, 2, 8, 0);
    // An 8-bit source gives an empty popularity palette.
    EXPECT_TRUE(U::DibPalPopularity(eight.get(), 4).IsEmpty());
}

}  // namespace
