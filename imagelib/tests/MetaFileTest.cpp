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
    EXPECT_EQ(CMetaFile::GetEmfBounds(DataPath("halves.emf")), plat::Rect(0, 0, 39, 19));
    EXPECT_EQ(CMetaFile::GetEmfBounds(DataPath("halves_1440.wmf")), plat::Rect());
}

TEST(MetaFileBounds, EnhancedBoundsAreLimited)
{
    Bytes emf = ReadData("halves.emf");
    // bounds right and bottom far beyond a panel screen
    for (int i = 0; i < 4; ++i) {
        emf[size_t(16 + i)] = i == 1 ? 0x30 : 0;
        emf[size_t(20 + i)] = i == 1 ? 0x30 : 0;
    }
    plat::testkit::TempDir dir;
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
    for (size_t i = 0; i < 20; i += 2)
        checksum ^= uint16_t(bytes[i] | (bytes[i + 1] << 8));
    EXPECT_EQ(h.checksum, checksum);

    ASSERT_TRUE(metafile.ReadFile(DataPath("plain.wmf"), &error)) << error;
    EXPECT_EQ(metafile.GetPlaceableHeader().key, 0u);
}

TEST(MetaFileRead, DamagedFilesAreRefused)
{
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
    bad[18] = 0xFF;
    CMetaFile metafile;
    std::string error;
    EXPECT_FALSE(metafile.Read(bad, &error));
    EXPECT_NE(error.find("runs past"), std::string::npos) << error;
    // An unknown metafile type.
    bad = ReadData("plain.wmf");
    bad[0] = 7;
    EXPECT_FALSE(metafile.Read(bad, &error));
    plat::testkit::TempDir dir;
    ASSERT_TRUE(plat::AtomicReplace(dir.Path() / "short.wmf", Bytes{0xD7, 0xCD, 0xC6}));
    EXPECT_FALSE(metafile.ReadFile(dir.Path() / "short.wmf"));
    EXPECT_EQ(CMetaFile::GetWmfBounds(dir.Path() / "short.wmf"), plat::Rect());
}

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
    ASSERT_TRUE(metafile.Play(canvas, plat::Rect(10, 10, 30, 20)));
    EXPECT_EQ(canvas.GetPixel(12, 15), RGB(255, 0, 0));
    EXPECT_EQ(canvas.GetPixel(28, 15), RGB(0, 0, 255));
    EXPECT_EQ(canvas.GetPixel(5, 5), RGB(255, 255, 255));
    EXPECT_EQ(canvas.GetPixel(35, 15), RGB(255, 255, 255));
    CMetaFile empty;
    EXPECT_FALSE(empty.Display(canvas, plat::Rect(0, 0, 4, 4), 10));
}

}  // namespace
