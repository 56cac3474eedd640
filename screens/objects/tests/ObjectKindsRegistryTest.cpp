/*
 * Checks that the screen object-kind registry turns each kind's record into an object of the
 * matching class and writes the same bytes back. SetUp registers the kinds and TearDown
 * unregisters the seven used here. ReadThroughRegistry parses the record frame, looks the kind up
 * by its kind byte, creates an object through that entry and lets the kind's reader fill it.
 * WriteThroughRegistry does the reverse through the kind's writer and checks the written length
 * against storedSize. One round-trip test then reads and rewrites every case.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/base/File.h"
#include "screens/model/ObjectRecords.h"
#include "screens/model/ScreenObjectKinds.h"
#include "screens/model/ScreenRecordFrame.h"
#include "screens/objects/ClockObjects.h"
#include "screens/objects/DrawArc.h"
#include "screens/objects/DrawAsciiText.h"
#include "screens/objects/DrawFrame.h"
#include "screens/objects/DrawIncrementDecrementHour.h"
#include "screens/objects/DrawPie.h"
#include "screens/objects/ObjectKinds.h"
#include "screens/objects/tests/ObjectKindsTestFixture.h"

namespace {

class ObjectKindsRegistryTest : public ObjectKindsTest {
protected:
    void SetUp() override
    {
        ObjectKindsTest::SetUp();
        RegisterScreenObjectKinds();
    }
    void TearDown() override
    {
        // Removes the seven kinds used here, so the SetUp registrations do not remain for later
        // tests.
        for (uint8_t kind : {SCREEN_KIND_ARC, SCREEN_KIND_PIE, SCREEN_KIND_ASCII_TEXT, SCREEN_KIND_FRAME, SCREEN_KIND_ANALOG_CLOCK, SCREEN_KIND_DIGITAL_CLOCK, SCREEN_KIND_INC_DEC_HOUR})
            UnregisterScreenObjectKind(kind);
        ObjectKindsTest::TearDown();
    }
    /// The record as the screen reader takes it: frame, then the kind's reader
    /// into a fresh object of the registered class.
    std::unique_ptr<CDrawObj> ReadThroughRegistry(const std::vector<uint8_t>& bytes)
    {
        plat::MemoryFile in(bytes);
        CScreenRecordFrame frame;
        // A well-formed record is expected to make the frame reader return false, and the kind it
        // reads picks the registry entry.
        EXPECT_FALSE(ReadScreenRecordFrame(in, bytes.size(), frame));
        const CScreenObjectKind* kind = FindScreenObjectKind(frame.kind);
        // An unknown kind gives null, which the caller's ASSERT_NE reports.
        if (kind == nullptr)
            return nullptr;
        std::unique_ptr<CDrawObj> object = kind->create();
        EXPECT_TRUE(kind->read(in, frame, m_origin, *object));
        return object;
    }
    std::vector<uint8_t> WriteThroughRegistry(CDrawObj& object)
    {
        const CScreenObjectKind* kind = FindScreenObjectKind(static_cast<uint32_t>(object.m_nKind));
        EXPECT_NE(kind, nullptr);
        plat::MemoryFile out;
        if (kind != nullptr) {
            EXPECT_TRUE(kind->write(out, object, m_origin));
            // storedSize must equal the number of bytes the writer produced.
            EXPECT_EQ(out.Bytes().size(), kind->storedSize(object));
        }
        return out.Bytes();
    }

    const CRecordOrigin m_origin = ScreenRecordOrigin(false);
};

TEST_F(ObjectKindsRegistryTest, EachKindReadsIntoItsOwnClassAndWritesTheSameRecordBack)
{
    CDrawAnalogClock analog(PanelRect(10, 20, 110, 120));
    analog.m_crFace = PaletteIndexToColor(7);
    analog.m_crHand = PaletteIndexToColor(9);
    analog.m_bShowSeconds = 0;
    analog.m_bVisibilityTagUsed = 1;
    analog.m_nVisibilityTagId = 0x0203;
    CDrawDigitalClock digital(PanelRect(100, 50, 300, 90));
    digital.m_nDisplayMode = CDrawDigitalClock::DISPLAY_TIME_AND_DATE;
    digital.m_b24Hour = 0;
    digital.m_nDateFormat = 4;
    digital.m_textStyle.m_crText = PaletteIndexToColor(3);
    CDrawAsciiText dynamicText(PanelRect(20, 30, 120, 60));
    dynamicText.m_nStringTagId = 0x0405;
    dynamicText.m_bActivatesWhen = 1;

    CDrawIncrementDecrementHour hour(PanelRect(40, 60, 140, 100));
    hour.m_nDirection = CDrawIncrementDecrementHour::kDecrement;
    hour.m_nProtectionGroups = 0x05;
    hour.m_text.InitWithText("Dec Hour");
    hour.m_frame.m_nStyle = FrameStyle::FRAME_ROUND;

    struct Case {
        const char* name;
        std::vector<uint8_t> record;
        std::function<bool(const CDrawObj&)> isItsClass;
    };
    // Arc, pie and frame are hand-written byte lists. The other kinds get their records by writing
    // a configured object, so each is compared with the writer's own output.
    const std::vector<Case> cases = {
        {"arc", {14, 0, 6, 100, 0, 200, 0, 0, 0, 90, 0, 50, 0, 5},
         [](const CDrawObj& o) {
             // The second cast rules out CDrawPie, so the arc record must give exactly an arc.
             return dynamic_cast<const CDrawArc*>(&o) != nullptr && dynamic_cast<const CDrawPie*>(&o) == nullptr;
         }},
        {"pie", {16, 0, 7, 100, 0, 200, 0, 10, 0, 100, 0, 50, 0, 5, 1, 9},
         [](const CDrawObj& o) { return dynamic_cast<const CDrawPie*>(&o) != nullptr; }},
        {"frame", {16, 0, 45, 10, 0, 20, 0, 110, 0, 70, 0, 2, 3, 4, 5, 6},
         [](const CDrawObj& o) { return dynamic_cast<const CDrawFrame*>(&o) != nullptr; }},
        {"dynamic text", WriteThroughRegistry(dynamicText),
         [](const CDrawObj& o) { return dynamic_cast<const CDrawAsciiText*>(&o) != nullptr; }},
        {"analog clock", WriteThroughRegistry(analog),
         [](const CDrawObj& o) { return dynamic_cast<const CDrawAnalogClock*>(&o) != nullptr; }},
        {"digital clock", WriteThroughRegistry(digital),
         [](const CDrawObj& o) { return dynamic_cast<const CDrawDigitalClock*>(&o) != nullptr; }},
        {"increment/decrement hour", WriteThroughRegistry(hour),
         [](const CDrawObj& o) { return dynamic_cast<const CDrawIncrementDecrementHour*>(&o) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.record.size(), 3u);
        std::unique_ptr<CDrawObj> object = ReadThroughRegistry(c.record);
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(c.isItsClass(*object)) << "not left a placeholder";
        // Byte 2 of each record is its kind, which must reach m_nKind. Rewriting the read object
        // must then give identical bytes.
        EXPECT_EQ(object->m_nKind, c.record[2]);
        EXPECT_EQ(WriteThroughRegistry(*object), c.record) << "every field survives the round trip";
    }
}

}  // namespace
