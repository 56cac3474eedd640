/*
 * Tests CMetaFile on Windows and enhanced metafiles. The tests cover bounds taken from file
 * headers, placeable-header parsing, refusal of cut or damaged data, AlignRect's placement modes,
 * and playback onto a plat::ImageCanvas checked by probing pixels. WmfWriter assembles small
 * Windows metafiles in memory from record numbers and 16-bit parameters, so the drawing cases need
 * no fixtures; Finish comes last and adds the end record and the 18-byte header. A CMetaFile is
 * filled by Read or ReadFile, and NaturalSize, Play and Display then use what was loaded.
 */
#include "imagelib/MetaFile.h"

#include <gtest/gtest.h>

#include <vector>

#include "imagelib/tests/TestData.h"
#include "platform/base/File.h"
#include "platform/base/testing/TempDir.h"
#include "platform/gfx/Canvas.h"

namespace {

using Bytes = std::vector<uint8_t>;
using glivet::test::DataPath;
using glivet::test::ReadData;
using plat::RGB;

TEST(MetaFileBounds, PlaceableHeaderGivesPixelsAt96Dpi)
{
    struct Case {
        const char* file;
        plat::Rect bounds;
    };
    for (const Case& c : {Case{"halves_1440.wmf", {0, 0, 96, 48}}, Case{"upward_1000.wmf", {0, 0, 96, 48}},
                          Case{"plain.wmf", {0, 0, 60, 30}}, Case{"halves.emf", {}}, Case{"no-such.wmf", {}}}) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(CMetaFile::GetWmfBounds(DataPath(c.file)), c.bounds);
    }
    // GetEmfBounds reports right and bottom as 39 and 19, one less than the 40 x 20 natural size
    // tested below. For a Windows metafile it gives an empty rectangle.
    EXPECT_EQ(CMetaFile::GetEmfBounds(DataPath("halves.emf")), plat::Rect(0, 0, 39, 19));
    EXPECT_EQ(CMetaFile::GetEmfBounds(DataPath("halves_1440.wmf")), plat::Rect());
}

TEST(MetaFileBounds, EnhancedBoundsAreLimited)
{
    Bytes emf = ReadData("halves.emf");
    // bounds right and bottom far beyond a panel screen
    for (int i = 0; i < 4; ++i) {
        // Bytes 16 to 23 of the enhanced header hold the right and bottom of its bounds. Writing
        // 0x30 into the second byte of each makes them 0x3000 = 12288, and the result must be
        // capped at 639 x 479.
        emf[size_t(16 + i)] = i == 1 ? 0x30 : 0;
        emf[size_t(20 + i)] = i == 1 ? 0x30 : 0;
    }
    plat::testkit::TempDir dir;
    // The bytes go to a file because GetEmfBounds takes a path.
    ASSERT_TRUE(plat::AtomicReplace(dir.Path() / "big.emf", emf));
    EXPECT_EQ(CMetaFile::GetEmfBounds(dir.Path() / "big.emf"), plat::Rect(0, 0, 639, 479));
}

TEST(MetaFileRead, PlaceableHeaderFieldByField)
{
    CMetaFile metafile;
    std::string error;
    ASSERT_TRUE(metafile.ReadFile(DataPath("upward_1000.wmf"), &error)) << error;
    const CMetaFile::PlaceableHeader& h = metafile.GetPlaceableHeader();
    EXPECT_EQ(h.key, 0x9AC6CDD7u);
    EXPECT_EQ(h.hmf, 0);
    EXPECT_EQ(h.left, -500);
    EXPECT_EQ(h.top, -250);
    EXPECT_EQ(h.right, 500);
    EXPECT_EQ(h.bottom, 250);
    EXPECT_EQ(h.inch, 1000);
    EXPECT_EQ(h.reserved, 0u);
    // The checksum is the XOR of the ten words before it.
    const Bytes bytes = ReadData("upward_1000.wmf");
    uint16_t checksum = 0;
    // The ten words are the first 20 bytes, each read little-endian.
    for (size_t i = 0; i < 20; i += 2)
        checksum ^= uint16_t(bytes[i] | (bytes[i + 1] << 8));
    EXPECT_EQ(h.checksum, checksum);

    ASSERT_TRUE(metafile.ReadFile(DataPath("plain.wmf"), &error)) << error;
    // A file without the placeable header reports key 0.
    EXPECT_EQ(metafile.GetPlaceableHeader().key, 0u);
}

TEST(MetaFileRead, DamagedFilesAreRefused)
{
    // Every prefix of each fixture, empty included, must be refused with a message, and a fresh
    // object must not report itself loaded afterwards.
    for (const char* name : {"halves_1440.wmf", "plain.wmf", "halves.emf"}) {
        SCOPED_TRACE(name);
        const Bytes whole = ReadData(name);
        for (size_t size = 0; size < whole.size(); ++size) {
            CMetaFile metafile;
            std::string error;
            const Bytes cut(whole.begin(), whole.begin() + std::ptrdiff_t(size));
            EXPECT_FALSE(metafile.Read(cut, &error)) << size;
            EXPECT_FALSE(error.empty()) << size;
            EXPECT_FALSE(metafile.IsLoaded());
        }
    }
    // A record that claims more words than the file holds.
    Bytes bad = ReadData("plain.wmf");
    // plain.wmf has no placeable header, so its 18-byte header ends at byte 17, and byte 18 is the
    // low byte of the first record's size in words.
    bad[18] = 0xFF;
    CMetaFile metafile;
    std::string error;
    EXPECT_FALSE(metafile.Read(bad, &error));
    EXPECT_NE(error.find("runs past"), std::string::npos) << error;
    // An unknown metafile type.
    bad = ReadData("plain.wmf");
    // Byte 0 is the low byte of the header's type word, which WmfWriter sets to 1; a type of 7
    // must be refused.
    bad[0] = 7;
    EXPECT_FALSE(metafile.Read(bad, &error));
    plat::testkit::TempDir dir;
    // These three bytes are the start of the key 0x9AC6CDD7 stored little-endian, cut off before
    // the key is complete; reading fails and the bounds come back empty.
    ASSERT_TRUE(plat::AtomicReplace(dir.Path() / "short.wmf", Bytes{0xD7, 0xCD, 0xC6}));
    EXPECT_FALSE(metafile.ReadFile(dir.Path() / "short.wmf"));
    EXPECT_EQ(CMetaFile::GetWmfBounds(dir.Path() / "short.wmf"), plat::Rect());
}

// AlignRect rewrites the rectangle in place to hold a w x h box. Mode 5 centres the box, 1 and 3
// put it in the top corners, and 7 and 9 in the bottom ones. Mode 11 keeps the box's proportions
// and fits it, so 20 x 10 becomes 100 x 50 with its top at 25. Modes 10 and 0 keep the whole
// rectangle, and a box larger than the rectangle is cut to it.
TEST(MetaFileAlign, Modes)
{
    struct Case {
        int mode;
        int w, h;
        plat::Rect expected;
    };
    const std::vector<Case> cases = {
        {5, 10, 10, {45, 45, 55, 55}},  {11, 20, 10, {0, 25, 100, 75}}, {11, 10, 20, {25, 0, 75, 100}},
        {1, 10, 20, {0, 0, 10, 20}},     {3, 10, 20, {90, 0, 100, 20}}, {9, 10, 20, {90, 80, 100, 100}},
        {7, 10, 20, {0, 80, 10, 100}},   {10, 10, 20, {0, 0, 100, 100}}, {0, 10, 20, {0, 0, 100, 100}},
        {5, 300, 300, {0, 0, 100, 100}},  // limited to the rectangle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        plat::Rect r(0, 0, 100, 100);
        CMetaFile::AlignRect(r, c.w, c.h, c.mode);
        EXPECT_EQ(r, c.expected);
    }
}

// For each fixture, the natural size must match, Display in Stretch mode must succeed on a canvas
// of that size, and each probe must show the colour drawn there.
TEST(MetaFilePlay, RecordsDrawThroughTheCanvas)
{
    struct Probe {
        int x, y;
        plat::Color colour;
    };
    struct Case {
        const char* file;
        plat::Size size;
        std::vector<Probe> probes;
    };
    const std::vector<Case> cases = {
        {"halves_1440.wmf", {96, 48}, {{10, 10, RGB(255, 0, 0)}, {80, 40, RGB(0, 0, 255)}}},
        {"upward_1000.wmf", {96, 48}, {{10, 5, RGB(0, 255, 0)}, {90, 20, RGB(0, 255, 0)}, {10, 40, RGB(255, 255, 255)}}},
        {"plain.wmf", {60, 30}, {{30, 15, RGB(255, 255, 0)}}},
        {"halves.emf", {40, 20}, {{5, 5, RGB(255, 0, 0)}, {30, 5, RGB(255, 255, 255)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CMetaFile metafile;
        std::string error;
        ASSERT_TRUE(metafile.ReadFile(DataPath(c.file), &error)) << error;
        EXPECT_EQ(metafile.NaturalSize(), c.size);
        plat::ImageCanvas canvas(c.size.cx, c.size.cy);
        ASSERT_TRUE(metafile.Display(canvas, plat::Rect(0, 0, c.size.cx, c.size.cy), CMetaFile::Stretch));
        for (const Probe& p : c.probes)
            EXPECT_EQ(canvas.GetPixel(p.x, p.y), p.colour) << p.x << "," << p.y;
    }
}

TEST(MetaFilePlay, StretchedIntoAnotherRectangle)
{
    CMetaFile metafile;
    ASSERT_TRUE(metafile.ReadFile(DataPath("halves_1440.wmf")));
    plat::ImageCanvas canvas(40, 40);
    // The picture's 96 x 48 is mapped onto the 20 x 10 rectangle at (10, 10): red covers x 10..19
    // and blue x 20..29, while pixels outside keep the canvas's starting white.
    ASSERT_TRUE(metafile.Play(canvas, plat::Rect(10, 10, 30, 20)));
    EXPECT_EQ(canvas.GetPixel(12, 15), RGB(255, 0, 0));
    EXPECT_EQ(canvas.GetPixel(28, 15), RGB(0, 0, 255));
    EXPECT_EQ(canvas.GetPixel(5, 5), RGB(255, 255, 255));
    EXPECT_EQ(canvas.GetPixel(35, 15), RGB(255, 255, 255));
    CMetaFile empty;
    // With nothing loaded, Display returns false.
    EXPECT_FALSE(empty.Display(canvas, plat::Rect(0, 0, 4, 4), 10));
}

}  // namespace

namespace {

// Builds Windows metafile records in memory: parameters as 16-bit words.
class WmfWriter {
public:
    // Appends one record. Each int becomes a little-endian 16-bit word, with negatives in two's
    // complement through the unsigned cast, followed by the tail bytes padded to an even length.
    // The size field counts words including the 3-word head (a 4-byte size and a 2-byte function),
    // so Record(0x020B, {0, 0}) writes size 5, which is 10 bytes.
    WmfWriter& Record(uint16_t function, std::vector<int> words, Bytes tail = {})
    {
        Bytes body;
        for (int w : words) {
            body.push_back(uint8_t(w));
            body.push_back(uint8_t(unsigned(w) >> 8));
        }
        body.insert(body.end(), tail.begin(), tail.end());
        if (body.size() % 2)
            body.push_back(0);
        const uint32_t size = uint32_t(3 + body.size() / 2);
        for (int i = 0; i < 4; ++i)
            m_records.push_back(uint8_t(size >> (8 * i)));
        m_records.push_back(uint8_t(function));
        m_records.push_back(uint8_t(function >> 8));
        m_records.insert(m_records.end(), body.begin(), body.end());
        return *this;
    }
    // The colour is split into its low and high 16-bit words between a leading and a trailing zero
    // word; Pen likewise passes style, width, a zero word and the two colour words.
    WmfWriter& Brush(plat::Color c) { return Record(0x02FC, {0, int(c & 0xFFFF), int(c >> 16), 0}); }
    WmfWriter& Pen(int style, int width, plat::Color c)
    {
        return Record(0x02FA, {style, width, 0, int(c & 0xFFFF), int(c >> 16)});
    }
    // Adds an empty record with function 0, then builds the 18-byte header in front of the
    // records. The header holds: type 1, a header size of 9 words, version bytes 0 and 3, the
    // total size in words, the object count, and six zero bytes. Each call appends another end
    // record.
    Bytes Finish(int objects)
    {
        Record(0x0000, {});
        // The 18 header bytes plus all record bytes, which is always even because every record is
        // word-padded, halved into words.
        const uint32_t words = uint32_t((18 + m_records.size()) / 2);
        Bytes out = {1, 0, 9, 0, 0, 3};
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(words >> (8 * i)));
        out.push_back(uint8_t(objects));
        out.push_back(0);
        out.insert(out.end(), {0, 0, 0, 0, 0, 0});
        out.insert(out.end(), m_records.begin(), m_records.end());
        return out;
    }

private:
    Bytes m_records;
};

TEST(MetaFilePlay, ShapesPixelsAndSavedStates)
{
    // Parameters come in reverse order, with y before x and bottom/right before top/left. The
    // extent {50, 100} is 100 wide, the ellipse {50, 100, 10, 60} spans (60, 10)-(100, 50), and
    // the pixel's last words are y = 2, x = 98. Polygon points after the count run as x, y pairs.
    WmfWriter w;
    w.Record(0x020B, {0, 0}).Record(0x020C, {50, 100});  // window 100 x 50
    w.Pen(5, 0, 0).Record(0x012D, {0});                   // null pen in slot 0
    w.Brush(RGB(255, 0, 0)).Record(0x012D, {1});          // red brush in slot 1
    w.Record(0x0324, {3, 0, 0, 40, 0, 0, 40});            // triangle at the top-left
    w.Record(0x001E, {});                                 // save: red brush
    // Slot 1 is freed and refilled with blue, so the restore at -1 must bring back the red brush
    // the save captured, even though slot 1 now holds blue.
    w.Record(0x01F0, {1}).Brush(RGB(0, 0, 255)).Record(0x012D, {1});
    w.Record(0x0418, {50, 100, 10, 60});                  // blue ellipse (60,10)-(100,50)
    w.Record(0x0127, {-1});                               // back to red
    w.Record(0x041B, {50, 20, 45, 0});                    // red bar at the bottom-left
    w.Record(0x041F, {0x00FF, 0x0000, 2, 98});            // one red pixel at (98, 2)
    w.Pen(0, 1, RGB(0, 128, 0)).Record(0x012D, {2});
    w.Record(0x0214, {30, 50}).Record(0x0213, {30, 58});  // green line along y = 30
    const Bytes wmf = w.Finish(3);
    CMetaFile metafile;
    std::string error;
    ASSERT_TRUE(metafile.Read(wmf, &error)) << error;
    EXPECT_EQ(metafile.NaturalSize(), (plat::Size{100, 50}));
    plat::ImageCanvas canvas(100, 50);
    ASSERT_TRUE(metafile.Play(canvas, plat::Rect(0, 0, 100, 50)));
    struct Probe {
        int x, y;
        plat::Color colour;
    };
    // With the null pen, shapes have no outline, so (61, 11), inside the ellipse's box but outside
    // its curve, stays white; (54, 31) checks that the line is one pixel thick.
    for (const Probe& p : {Probe{5, 5, RGB(255, 0, 0)}, Probe{35, 35, RGB(255, 255, 255)},
                           Probe{80, 30, RGB(0, 0, 255)}, Probe{61, 11, RGB(255, 255, 255)},
                           Probe{10, 47, RGB(255, 0, 0)}, Probe{98, 2, RGB(255, 0, 0)},
                           Probe{54, 30, RGB(0, 128, 0)}, Probe{54, 31, RGB(255, 255, 255)}}) {
        EXPECT_EQ(canvas.GetPixel(p.x, p.y), p.colour) << p.x << "," << p.y;
    }
}

TEST(MetaFilePlay, TextInTheSelectedFontAndColour)
{
    WmfWriter w;
    w.Record(0x020B, {0, 0}).Record(0x020C, {40, 80});
    Bytes face = {'D', 'e', 'j', 'a', 'V', 'u', ' ', 'S', 'a', 'n', 's'};
    face.resize(32, 0);
    // Sets a bold font with a negative height of 24 units and a face name zero-padded to 32 bytes.
    // The text record then packs the string two bytes per word after the count, and y comes before
    // x.
    w.Record(0x02FB, {-24, 0, 0, 0, 700, 0, 0, 0, 0}, face).Record(0x012D, {0});
    w.Record(0x0209, {0x00FF, 0});  // red text
    w.Record(0x0103, {1});          // transparent background
    w.Record(0x0521, {3, 'W' | ('W' << 8), 'W', 8, 4});  // "WWW" at (4, 8)
    const Bytes wmf = w.Finish(1);
    CMetaFile metafile;
    std::string error;
    ASSERT_TRUE(metafile.Read(wmf, &error)) << error;
    plat::ImageCanvas canvas(80, 40);
    ASSERT_TRUE(metafile.Play(canvas, plat::Rect(0, 0, 80, 40)));
    // Counts pure red pixels and pixels whose green and blue differ. Blending red into white keeps
    // green equal to blue, so a pixel with them unequal would be some colour other than the
    // text's.
    int red = 0, other = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x) {
            const plat::Color c = canvas.GetPixel(x, y);
            if (c == RGB(255, 0, 0))
                ++red;
            else if (plat::GetGValue(c) != plat::GetBValue(c))
                ++other;
            if (c != RGB(255, 255, 255)) {
                // Nothing may be drawn above or to the left of the text's start point.
                EXPECT_TRUE(x >= 4 && y >= 8) << x << "," << y;
            }
        }
    EXPECT_GT(red, 30);
    EXPECT_EQ(other, 0);
}

TEST(MetaFilePlay, EnhancedPolygonAndBitmap)
{
    Bytes emf = ReadData("halves.emf");
    // The new records go in before the closing 20-byte record, and the header's total byte count
    // at offset 48 is then patched to the new length.
    const size_t eof = emf.size() - 20;  // the closing EOF record
    Bytes records;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            records.push_back(uint8_t(v >> (8 * i)));
    };
    // A green POLYGON16 triangle in the right half.
    put32(39), put32(24), put32(2), put32(0), put32(0x00FF00), put32(0);
    put32(37), put32(12), put32(2);
    put32(86), put32(28 + 12), put32(0), put32(0), put32(0), put32(0), put32(3);
    for (int v : {25, 0, 39, 0, 39, 14})
        records.push_back(uint8_t(v)), records.push_back(0);
    // STRETCHDIBITS of a 1 x 1 24-bit blue DIB onto (22, 16)-(26, 20).
    const size_t recordStart = records.size();
    // The record is 124 bytes: 80 fixed bytes, a 40-byte bitmap header at offset 80, and 4 pixel
    // bytes at offset 120. The source is 1 x 1 at (0, 0), and the destination is 4 x 4 at (22,
    // 16).
    put32(81), put32(80 + 40 + 4);
    for (int i = 0; i < 4; ++i)
        put32(0);
    put32(22), put32(16), put32(0), put32(0), put32(1), put32(1);
    put32(80), put32(40), put32(120), put32(4), put32(0), put32(0x00CC0020), put32(4), put32(4);
    put32(40), put32(1), put32(1);
    // Planes 1 and 24 bits are two 16-bit values; six zero fields then complete the 40-byte
    // header.
    records.push_back(1), records.push_back(0), records.push_back(24), records.push_back(0);
    for (int i = 0; i < 6; ++i)
        put32(0);
    // A single pixel in B G R order, blue, padded to 4 bytes.
    records.insert(records.end(), {255, 0, 0, 0});
    ASSERT_EQ(records.size() - recordStart, 124u);
    emf.insert(emf.begin() + std::ptrdiff_t(eof), records.begin(), records.end());
    const uint32_t total = uint32_t(emf.size());
    for (int i = 0; i < 4; ++i)
        emf[size_t(48 + i)] = uint8_t(total >> (8 * i));

    CMetaFile metafile;
    std::string error;
    ASSERT_TRUE(metafile.Read(emf, &error)) << error;
    plat::ImageCanvas canvas(40, 20);
    ASSERT_TRUE(metafile.Play(canvas, plat::Rect(0, 0, 40, 20)));
    // The fixture's red stays, and (36, 3) lies inside the triangle. (26, 12) lies outside both
    // new shapes, since at y = 12 the triangle starts at x = 37, and (24, 18) lies inside the blue
    // square spanning x 22..25 and y 16..19.
    EXPECT_EQ(canvas.GetPixel(5, 5), RGB(255, 0, 0));
    EXPECT_EQ(canvas.GetPixel(36, 3), RGB(0, 255, 0));
    EXPECT_EQ(canvas.GetPixel(26, 12), RGB(255, 255, 255));
    EXPECT_EQ(canvas.GetPixel(24, 18), RGB(0, 0, 255));
}

}  // namespace
