/*
 * Tests that reading a project's screen records for tags adds to tag use counts and a line count,
 * removes those uses again, and lists where each tag is used. It also tests that a screen with an
 * unknown record is reported and counts nothing, that objects must fit in a 320 by 240 panel, and
 * that screen bookkeeping registers one producer. The fixture adds tags 5 and 6, installs an image
 * factory that makes SizedTestImage, and undoes every global it sets in TearDown. Records are
 * built byte by byte with Words, Concat and CommonRecord.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/Globals.h"
#include "app/project/ProjectComponents.h"
#include "platform/base/File.h"
#include "screens/model/ObjectRecords.h"
#include "screens/model/ScreenModelStrings.h"
#include "screens/model/ScreenSettings.h"
#include "screens/model/ScreenTagReading.h"
#include "screens/model/tests/ScreenFileTestSupport.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"
#include "tags/usage/TagUsageIndex.h"

namespace {

// Each value becomes two bytes, low byte first. For example, 320 gives 0x40, 0x01, and -1 gives
// 0xFF, 0xFF because the casts keep only the low eight bits.
ScreenBytes Words(std::initializer_list<int> values)
{
    ScreenBytes bytes;
    for (const int v : values) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
    return bytes;
}

// Takes the first vector by value, so the caller's vector is left unchanged and the joined copy is
// returned.
ScreenBytes Concat(ScreenBytes a, const ScreenBytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

/// A record with the common header: the rectangle, then the visibility fields.
ScreenBytes CommonRecord(uint8_t kind, std::initializer_list<int> rect, uint8_t visibilityUsed, uint16_t tag)
{
    // The body is the four rectangle words, the visibility-used byte, and the tag as a 16-bit
    // little-endian value (tag 5 gives 5, 0), then three fixed trailing bytes.
    return ScreenTestRecord(kind, Concat(Words(rect), {visibilityUsed, static_cast<uint8_t>(tag),
                                                        static_cast<uint8_t>(tag >> 8), 1, 0xAB, 0xCD}));
}

/// The image record of the tests: its width and height, 16 bits each.
class SizedTestImage : public IScreenImageRecord {
public:
    // Fails if fewer than four bytes remain. Otherwise it takes the width from the first two bytes
    // and the height from the next two, both little-endian, matching the Words encoding.
    bool Read(plat::ByteStream& file) override
    {
        uint8_t bytes[4] = {};
        if (!file.Read(bytes, sizeof bytes))
            return false;
        m_size = {bytes[0] | (bytes[1] << 8), bytes[2] | (bytes[3] << 8)};
        return true;
    }
    bool Write(plat::ByteStream&) const override { return false; }
    // Four is exactly the number of bytes Read consumes, so a reader that skips by stored size
    // lands on the next record.
    uint32_t GetStoredSize() const override { return 4; }
    bool HasImageData() const override { return true; }
    plat::Size GetImageSize() const override { return m_size; }

    plat::Size m_size;
};

}  // namespace

class ScreenTagReadingTest : public ScreenFileTest {
protected:
    // Tags 5 and 6 must exist in the project list before any pass runs, because Uses looks them up
    // by id. The factory makes every image record the reader meets a SizedTestImage.
    void SetUp() override
    {
        ScreenFileTest::SetUp();
        RegisterScreenModelStrings();
        DocumentSize() = {};
        AddTag(5, "PUMP_ON");
        AddTag(6, "VALVE_ON");
        SetScreenImageRecordFactory([](const CImageRecordOptions&) { return std::make_unique<SizedTestImage>(); });
    }
    // Clears the factory, the usage index, the project-open flag and the path, so state set by one
    // test, such as the open project in the last test, does not leak into the next.
    void TearDown() override
    {
        SetScreenImageRecordFactory(nullptr);
        GetTagUsageIndex().RemoveEntries(TAG_USAGE_SOURCE_ALL);
        g_bProjectOpen = false;
        g_strProjectPath.clear();
        ScreenFileTest::TearDown();
    }
    // The new tag is moved into the project tag list, which then owns it.
    static void AddTag(uint32_t id, const char* name)
    {
        auto tag = std::make_unique<CTagList>();
        tag->m_nTagId = id;
        tag->m_strName = name;
        GetProjectTagList().Add(std::move(tag));
    }
    // Dereferences FindById directly, so call it only with ids added in SetUp (5 or 6).
    static uint32_t Uses(uint32_t id) { return GetProjectTagList().FindById(id)->m_nUseCount; }

    CProjectTagList m_projectTags;

    /// Screen 3 "Pumps": a grouped numeric entry whose visibility tag is 5
    /// and a rectangle, a frame in the long record form, and a multi-state
    /// indicator whose visibility tag 6 is switched off.
    static ScreenBytes PumpsBlock()
    {
        // The frame body is a rectangle (8 bytes) plus 5 bytes, 13 in all. The third header byte
        // holds that length plus six, so 19.
        const ScreenBytes frameBody = Concat(Words({1, 2, 3, 4}), {1, 0, 0, 0, 0});
        ScreenBytes longFrame{0, 0, static_cast<uint8_t>(frameBody.size() + 6), 0, 0, 45};
        longFrame = Concat(longFrame, frameBody);
        // Records 1 and 2 bracket the group around the numeric entry (kind 16, visibility used,
        // tag 5) and the plain rectangle (kind 5). The last record, kind 39, carries tag 6 with
        // its used byte at 0.
        return ScreenTestBlockBytes({3, "Pumps", 0,
                                     {ScreenTestRecord(1, {}), CommonRecord(16, {10, 10, 50, 30}, 1, 5),
                                      ScreenTestRecord(5, Concat(Words({1, 1, 9, 9}), {0, 0, 0})),
                                      ScreenTestRecord(2, {}), longFrame, CommonRecord(39, {60, 60, 90, 90}, 0, 6)}});
    }
};

// One block is read four ways: count, count with the fourth argument true (skip-resolve), release,
// and cross-reference with and without a list.
TEST_F(ScreenTagReadingTest, TheThreePassesCountListAndReleaseTheUsesOfAScreen)
{
    plat::MemoryFile project(ScreenTestProjectFile({PumpsBlock()}));
    uint32_t lines = 0;
    ASSERT_TRUE(ReadScreenObjectsForTags(project, kScreenTestHeadBytes, &lines, false, false, SCREEN_TAG_PASS_COUNT,
                                         nullptr));
    EXPECT_EQ(lines, 4u) << "two objects with annotation lines, not the rectangle or the frame";
    EXPECT_EQ(Uses(5), 1u);
    EXPECT_EQ(Uses(6), 0u) << "a visibility tag that is switched off is no use";

    lines = 0;
    // With skip-resolve, the line count is still 4, but Uses(5) must stay at 1 from the first pass
    // instead of rising to 2.
    ASSERT_TRUE(ReadScreenObjectsForTags(project, kScreenTestHeadBytes, &lines, true, false, SCREEN_TAG_PASS_COUNT,
                                         nullptr));
    EXPECT_EQ(lines, 4u);
    EXPECT_EQ(Uses(5), 1u) << "skip-resolve counts lines only";

    // Release subtracts what the count pass added, bringing tag 5 back to zero.
    ASSERT_TRUE(ReadScreenObjectsForTags(project, kScreenTestHeadBytes, nullptr, false, false, SCREEN_TAG_PASS_RELEASE,
                                         nullptr));
    EXPECT_EQ(Uses(5), 0u);

    // The cross-reference pass needs a list to fill, so a null list makes it return false.
    EXPECT_FALSE(ReadScreenObjectsForTags(project, kScreenTestHeadBytes, nullptr, false, false,
                                          SCREEN_TAG_PASS_CROSS_REFERENCE, nullptr));
    CTagUsageList references;
    ASSERT_TRUE(ReadScreenObjectsForTags(project, kScreenTestHeadBytes, nullptr, false, false,
                                         SCREEN_TAG_PASS_CROSS_REFERENCE, &references));
    ASSERT_EQ(references.size(), 1u);
    EXPECT_EQ(references[0]->m_tagId, 5u);
    EXPECT_EQ(references[0]->m_location, "3 - Pumps");
    EXPECT_NE(references[0]->m_item.find("Visibility Tag"), std::string::npos) << references[0]->m_item;
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

// The unknown kind 60 follows a valid record with tag 5. The whole read fails, and neither the
// line count nor tag 5's use count keeps anything from the record before it. One message is shown,
// but no fatal error is raised.
TEST_F(ScreenTagReadingTest, ADamagedScreenIsSaidAndCountsNothing)
{
    ScreenBytes block = ScreenTestBlockBytes(
        {3, "Pumps", 0, {CommonRecord(16, {10, 10, 50, 30}, 1, 5), ScreenTestRecord(60, {1})}});
    plat::MemoryFile project(ScreenTestProjectFile({block}));
    uint32_t lines = 0;
    EXPECT_FALSE(ReadScreenObjectsForTags(project, kScreenTestHeadBytes, &lines, false, false, SCREEN_TAG_PASS_COUNT,
                                          nullptr));
    EXPECT_EQ(lines, 0u);
    EXPECT_EQ(Uses(5), 0u);
    ASSERT_EQ(MessageTexts().size(), 1u);
    EXPECT_NE(MessageTexts()[0].find("Unknown object found!"), std::string::npos);
    EXPECT_FALSE(m_app->FatalErrorRaised());
}

// The panel spans x 0..319 and y 0..239. Each case puts one screen's objects in a project and
// checks whether any of them reaches outside those bounds.
TEST_F(ScreenTagReadingTest, ObjectsMustLieInsideTheSmallPanelArea)
{
    struct Case {
        const char* name;
        std::vector<ScreenBytes> records;
        bool outside;
    };
    // A bitmap at (x, y) whose image is 320 by 240, so any x above 0 pushes its right edge to 320
    // or beyond.
    const auto bitmapAt = [](int x, int y) { return ScreenTestRecord(9, Words({x, y, 320, 240})); };
    const Case cases[] = {
        {"no objects", {}, false},
        {"line to the last pixel", {ScreenTestRecord(3, Concat(Words({0, 0, 319, 239}), {0, 1}))}, false},
        {"line one pixel past", {ScreenTestRecord(3, Concat(Words({0, 0, 320, 10}), {0, 1}))}, true},
        {"left edge -1", {ScreenTestRecord(5, Concat(Words({-1, 0, 30, 30}), {0, 0, 0}))}, true},
        {"rectangle drawn backwards", {ScreenTestRecord(5, Concat(Words({300, 200, 10, 10}), {0, 0, 0}))}, false},
        {"grouped entry below", {ScreenTestRecord(1, {}), CommonRecord(16, {0, 0, 100, 240}, 0, 0), ScreenTestRecord(2, {})},
         true},
        {"320 x 240 bitmap at (0, 0)", {bitmapAt(0, 0)}, false},
        {"320 x 240 bitmap at (1, 0)", {bitmapAt(1, 0)}, true},
        {"arc inside", {ScreenTestRecord(6, Concat(Words({100, 100, 0, 90, 20}), {1}))}, false},
        {"arc over the right edge", {ScreenTestRecord(6, Concat(Words({310, 100, 0, 90, 20}), {1}))}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plat::MemoryFile project(ScreenTestProjectFile({ScreenTestBlockBytes({1, "A", 0, c.records})}));
        EXPECT_EQ(ScreenExceedsSmallResolution(project, kScreenTestHeadBytes), c.outside);
    }
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

// Screen 7 comes first in the file and does not fit, but screen 5 has the lower number, so 5 is
// the one named.
TEST_F(ScreenTagReadingTest, TheFirstScreenByNumberThatDoesNotFitIsNamed)
{
    const ScreenBytes outside = ScreenTestRecord(5, Concat(Words({0, 0, 400, 30}), {0, 0, 0}));
    const ScreenBytes inside = ScreenTestRecord(5, Concat(Words({0, 0, 40, 30}), {0, 0, 0}));
    WriteProject(ScreenTestProjectFile({ScreenTestBlockBytes({7, "Late", 0, {outside}}),
                                        ScreenTestBlockBytes({2, "Fits", 0, {inside}}),
                                        ScreenTestBlockBytes({5, "Wide", 0, {inside, outside}})}));
    uint32_t number = 0;
    ASSERT_TRUE(FindScreenOutsideSmallResolution(ProjectPath(), number));
    EXPECT_EQ(number, 5u);

    // The start-up dialog names it and keeps the old model.
    ASSERT_TRUE(ReportScreenOutsideSmallResolution(ProjectPath()));
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    const plat::MessageBoxRequest& said = m_dialogs->Messages()[0];
    EXPECT_EQ(said.caption, "Unable to Change to Selected PLC");
    EXPECT_EQ(said.type & plat::MB_ICONERROR, plat::MB_ICONERROR);
    EXPECT_NE(said.text.find("objects on screen number 5 are outside the 320x240 resolution"), std::string::npos)
        << said.text;

    // Once every screen fits, both the finder and the report return false, and the message count
    // stays at 1.
    WriteProject(ScreenTestProjectFile({ScreenTestBlockBytes({2, "Fits", 0, {inside}})}));
    EXPECT_FALSE(FindScreenOutsideSmallResolution(ProjectPath(), number));
    EXPECT_FALSE(ReportScreenOutsideSmallResolution(ProjectPath()));
    EXPECT_EQ(m_dialogs->Messages().size(), 1u);
}

// Registering twice must still leave a single producer in the usage index. The test then checks
// that refreshing the index adds no use to tag 5.
TEST_F(ScreenTagReadingTest, AnOpenProjectsScreensCountAndListTheirTagsThroughItsParts)
{
    RegisterScreenTagBookkeeping();
    RegisterScreenTagBookkeeping();
    const CProjectComponent* screens = ProjectComponents().Find(kScreensComponentName);
    ASSERT_NE(screens, nullptr);
    WriteProject(ScreenTestProjectFile({PumpsBlock()}));
    g_strProjectPath = ProjectPath();
    g_bProjectOpen = true;
    ASSERT_TRUE(screens->countTagUsage(true));
    EXPECT_EQ(Uses(5), 1u);

    GetTagUsageIndex().UpdateSource(TAG_USAGE_SOURCE_ALL);
    const std::vector<CTagUsageEntry*> entries = GetTagUsageIndex().EntriesOfTag(5);
    ASSERT_EQ(entries.size(), 1u) << "one producer, registered once";
    EXPECT_EQ(entries[0]->m_location, "3 - Pumps");
    EXPECT_EQ(Uses(5), 1u);
    EXPECT_TRUE(m_dialogs->Messages().empty());
}
