/*
 * Tests the screen object reader and writer end to end. Blocks built by the file test support are
 * stored in an in-memory project file, then read with ReadScreenObjects either into a document and
 * view or into a separate list for copying. They are written back with WriteScreenObjects after
 * SetScreenHeaderForObjects has sized the header. Kinds without a registered class come back as
 * record placeholders that keep their bytes. The fixture resets the shared screen settings, the
 * tag remap list and the annotation switch, and it unregisters the frame kind in TearDown so that
 * a registration never outlives its test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "app/Globals.h"
#include "platform/base/File.h"
#include "platform/gfx/Canvas.h"
#include "screens/model/AnnotationFile.h"
#include "screens/model/BasicShapes.h"
#include "screens/model/ScreenFileIndex.h"
#include "screens/model/ScreenModelStrings.h"
#include "screens/model/ScreenObjectIO.h"
#include "screens/model/ScreenObjectKinds.h"
#include "screens/model/ScreenSettings.h"
#include "screens/model/tests/ScreenFileTestSupport.h"
#include "screens/model/tests/ScreenModelTestFixture.h"

namespace {

/// A record body that starts with the common header.
ScreenBytes CommonBody(int x1, int y1, int x2, int y2, uint8_t visibilityUsed, uint16_t visibilityTag,
                       const ScreenBytes& rest)
{
    // Each coordinate is stored as 16 bits, low byte first, and truncated to that width. For
    // example, 300 becomes 0x2C, 0x01, and the four coordinates take 8 bytes.
    ScreenBytes body;
    for (const int v : {x1, y1, x2, y2}) {
        body.push_back(static_cast<uint8_t>(v));
        body.push_back(static_cast<uint8_t>(v >> 8));
    }
    body.push_back(visibilityUsed);
    body.push_back(static_cast<uint8_t>(visibilityTag));
    body.push_back(static_cast<uint8_t>(visibilityTag >> 8));
    // A fixed 1 closes the 12-byte common header before the rest of the body.
    body.push_back(1);
    body.insert(body.end(), rest.begin(), rest.end());
    return body;
}

/// A small record in the long form, which the readers accept for every kind.
ScreenBytes LongFormRecord(uint8_t kind, const ScreenBytes& body)
{
    // The long frame is six bytes: two zeros, the 16-bit length counting the frame itself, a zero
    // and the kind. A 12-byte CommonBody with no rest gives a length of 18.
    const uint32_t length = static_cast<uint32_t>(body.size()) + 6;
    ScreenBytes record{0, 0, static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8), 0, kind};
    record.insert(record.end(), body.begin(), body.end());
    return record;
}

// Turns written bytes into a string so that annotation output can be compared with the expected
// lines.
std::string Text(const ScreenBytes& bytes) { return {bytes.begin(), bytes.end()}; }

class OpenScreenDoc : public RecordingScreenDoc {
public:
    // Gives the tests the document's own object list, which SetScreenHeaderForObjects and
    // WriteScreenObjects take directly.
    ObjectList& Held() { return m_objects; }
};

/// A frame object and its record class with the pair the registry's
/// template uses, as an object kind of a higher layer registers itself.
class TestFrameObject : public CDrawObj {
public:
    TestFrameObject() { m_nKind = SCREEN_KIND_FRAME; }
    // This is 16 because the frame test's record is a 13-byte body plus a 3-byte short frame, and
    // FillFrom stores this value as the record's length.
    [[nodiscard]] uint32_t GetStoredSize() const override { return 16; }
    FrameStyle m_frame;
    uint8_t m_nInterior = 0;
};

class TestFrameRecord : public CFQvFrame {
public:
    // FillFrom copies the object into the record fields and ApplyTo copies them back. Both convert
    // the position through the record origin, so a read followed by a write at the same origin
    // reproduces the coordinates.
    void FillFrom(const TestFrameObject& object, CRecordOrigin origin)
    {
        m_storedLength.SetValue(static_cast<int32_t>(object.GetStoredSize()));
        SetPositionFromLogical(object.m_position, origin, true);
        m_frame = object.m_frame;
        m_nInteriorColor = object.m_nInterior;
    }
    void ApplyTo(TestFrameObject& object, CRecordOrigin origin) const
    {
        object.m_position = GetLogicalPosition(origin);
        object.m_frame = m_frame;
        object.m_nInterior = m_nInteriorColor;
    }
};

}  // namespace

class ScreenObjectIOTest : public ScreenFileTest {
protected:
    void SetUp() override
    {
        ScreenFileTest::SetUp();
        RegisterScreenModelStrings();
        DocumentSize() = {};
        g_bSmallPanelScreenFlag = 0;
        GetTagIdRemapList() = {};
        // Annotations are switched on so that the reader takes names and descriptions from the
        // annotation file; TearDown restores the same state.
        SetAnnotationsEnabled(true);
    }
    void TearDown() override
    {
        // Without this, kind registrations made in one test would carry over into later tests.
        UnregisterScreenObjectKind(SCREEN_KIND_FRAME);
        GetTagIdRemapList() = {};
        SetAnnotationsEnabled(true);
        ScreenFileTest::TearDown();
    }

    /// The project file holds the block; entry is its index entry.
    CScreenNameIDOffSet Store(const ScreenBytes& block, uint16_t number = 1, const std::string& name = "Main")
    {
        // The project file is the head followed by the block, so the entry's offset of
        // kScreenTestHeadBytes points at the block's first byte.
        m_project = plat::MemoryFile(ScreenTestProjectFile({block}));
        CScreenNameIDOffSet entry;
        entry.m_screenNumber.SetValue(number);
        entry.m_strName = name;
        entry.m_nOffset = kScreenTestHeadBytes;
        return entry;
    }

    plat::MemoryFile m_project;
    OpenScreenDoc m_doc;
    RecordingScreenView m_view;
};

TEST_F(ScreenObjectIOTest, BuiltKindsPlaceholdersAndGroupsRoundTripByteForByte)
{
    ScreenTestBlock block{4, "Pumps", 6, {}};
    // Ten records: the two empty records of kinds 1 and 2 become no objects of their own but set
    // the group-start flag on the object after them and the group-end flag on the object before
    // them.
    block.records = {
        ScreenTestRecord(3, {10, 0, 200, 0, 20, 0, 100, 0, 2, 5}),  // a line kept in its direction
        ScreenTestRecord(1, {}),
        ScreenTestRecord(10, CommonBody(30, 40, 90, 80, 1, 0x0102, {0xDE, 0xAD, 0xBE, 0xEF, 7})),
        ScreenTestRecord(5, {50, 0, 60, 0, 150, 0, 120, 0, 7, 1, 9}),
        ScreenTestRecord(2, {}),
        ScreenTestRecord(29, CommonBody(0, 0, 300, 200, 0, 0, ScreenBytes(20, 0x29))),
        ScreenTestRecord(6, {100, 0, 100, 0, 0, 0, 90, 0, 20, 0, 3}),  // an arc: centre, angles, radius, colour
        ScreenTestRecord(29, CommonBody(5, 5, 50, 50, 0, 0, ScreenBytes(7, 0x92))),
        LongFormRecord(44, CommonBody(1, 2, 3, 4, 0, 0, {})),
        ScreenTestRecord(17, CommonBody(60, 60, 100, 100, 0, 0, {1, 2, 3})),
    };
    const ScreenBytes bytes = ScreenTestBlockBytes(block);
    const std::string annotations =
        "\r\n13\r\n4\r\nMain'pumps\r\nStart pump\r\nStarts'the pump\r\nTrend\r\n\r\nTrend 2\r\nx\r\n"
        "Report\r\ny\r\nRecipe\r\nz\r\n";
    plat::MemoryFile annotationStream(ScreenBytes(annotations.begin(), annotations.end()));
    CTextLineFile annotationFile(annotationStream);
    CAnnotationScreenIDOffSet annotationEntry;
    annotationEntry.m_nScreenNumber = 4;
    annotationEntry.m_nFirstLine = 2;
    // The annotation lines after the first index are the line count 13, the screen number 4, the
    // description, and then a name line and a description line for each of the five annotated
    // objects: 3 + 5 × 2 = 13.
    const CScreenNameIDOffSet entry = Store(bytes, 4, "Pumps");

    ASSERT_TRUE(ReadScreenObjects(m_project, entry, &annotationFile, &annotationEntry, &m_doc, &m_view, true, nullptr,
                                  nullptr, nullptr, false));
    const std::vector<CDrawObj*> objects = [&] {
        std::vector<CDrawObj*> list;
        for (const auto& object : m_doc.Objects())
            list.push_back(object.get());
        return list;
    }();
    // Ten records less the two group markers leave 8 objects.
    ASSERT_EQ(objects.size(), 8u);
    // Record kind 17 comes back as an object of kind 41, while the placeholder still reports 17 as
    // its record kind.
    const int32_t kinds[] = {3, 10, 5, 29, 6, 29, 44, 41};
    for (size_t i = 0; i < objects.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(objects[i]->m_nKind, kinds[i]);
        EXPECT_EQ(objects[i]->m_nObjectId, static_cast<int32_t>(i));
        EXPECT_EQ(objects[i]->m_pDocument, &m_doc);
        // Only the object after the start marker (the kind 10 placeholder) starts the group, and
        // only the rectangle before the end marker ends it.
        EXPECT_EQ(objects[i]->m_bGroupStart, i == 1 ? 1 : 0);
        EXPECT_EQ(objects[i]->m_bGroupEnd, i == 2 ? 1 : 0);
        const bool kept = dynamic_cast<CDrawRecordPlaceholder*>(objects[i]) != nullptr;
        // The line and the rectangle are the only built classes here; every other kind, the arc
        // included, stays a placeholder.
        EXPECT_EQ(kept, i != 0 && i != 2);
    }
    ASSERT_NE(dynamic_cast<CDrawLine*>(objects[0]), nullptr);
    // At the view origin (-425, 550), x moves by -425 and y flips around 550: the line's (10, 200,
    // 20, 100) becomes (-415, 350, -405, 450) and keeps its direction.
    EXPECT_EQ(objects[0]->m_position, plat::Rect(10 - 425, 550 - 200, 20 - 425, 550 - 100));
    EXPECT_EQ(dynamic_cast<CDrawLine*>(objects[0])->m_nLineStyle, 3);
    EXPECT_EQ(dynamic_cast<CDrawRect*>(objects[2])->m_crFill, PaletteIndexToColor(9));
    // The placeholders sit where their records say, with their visibility tag.
    EXPECT_EQ(objects[1]->m_position, NormalizeLogicalRect({30 - 425, 550 - 40, 90 - 425, 550 - 80}));
    EXPECT_EQ(objects[1]->m_bVisibilityTagUsed, 1);
    EXPECT_EQ(objects[1]->m_nVisibilityTagId, 0x0102u);
    // The arc's position is its centre plus and minus its radius: centre (100, 100) with radius 20
    // gives x 80 to 120 and flipped y 470 to 430.
    EXPECT_EQ(objects[4]->m_position, plat::Rect(80 - 425, 550 - 80, 120 - 425, 550 - 120));
    EXPECT_EQ(dynamic_cast<CDrawRecordPlaceholder*>(objects[7])->RecordKind(), 17);
    // Annotation lines only for the kinds that have them, with their line breaks.
    EXPECT_EQ(objects[1]->m_strObjectName, "Start pump");
    // An apostrophe in an annotation line is read as a line break, which turns "Starts'the pump"
    // into "Starts\r\nthe pump".
    EXPECT_EQ(objects[1]->m_strObjectDescription, "Starts\r\nthe pump");
    EXPECT_EQ(objects[3]->m_strObjectName, "Trend");
    EXPECT_EQ(objects[7]->m_strObjectName, "Recipe");
    // The arc has no annotation lines, so its name stays empty.
    EXPECT_TRUE(objects[4]->m_strObjectName.empty());
    EXPECT_EQ(m_view.m_nStoredScreenLength, bytes.size());
    EXPECT_EQ(m_doc.m_crBackground, PaletteIndexToColor(6));
    EXPECT_EQ(m_doc.m_strScreenDescription, "Main\r\npumps");

    // Written back from the document: the same block and the same annotation lines.
    CScreenInfoEntry header;
    header.m_screenNumber.SetValue(4);
    header.m_strName = "Pumps";
    header.m_nBackgroundColor = 6;
    // The header is recomputed from the objects alone. The count of 2 matches the two kind 29
    // records, and the length matches the block read in.
    ASSERT_TRUE(SetScreenHeaderForObjects(header, m_doc.Held()));
    EXPECT_EQ(header.m_nBlockLength, bytes.size());
    EXPECT_EQ(header.m_nLineGraphCount, 2);
    CAnnotationBlockHeader annotationHeader;
    annotationHeader.m_strLineCount = "13";
    annotationHeader.m_strScreenNumber = "4";
    annotationHeader.m_strDescription = m_doc.m_strScreenDescription;
    const CScreenFileIndex index;
    plat::MemoryFile written;
    plat::MemoryFile writtenAnnotations;
    CTextLineFile writtenLines(writtenAnnotations);
    // The origin passed here is the same one the reader used, so the coordinates convert back to
    // their stored values.
    const CRecordOrigin view = ScreenRecordOrigin(false);
    ASSERT_TRUE(WriteScreenObjects(&index, &header, &annotationHeader, written, &writtenLines, view.x, view.y,
                                   m_doc.Held(), false));
    EXPECT_EQ(written.Bytes(), bytes);
    // The writer starts at the line count; the leading empty line of the input is not part of what
    // it writes.
    EXPECT_EQ(Text(writtenAnnotations.Bytes()), annotations.substr(2));

    // Loaded for copying: the copying origin, the caller's header with the length of the listed objects.
    CScreenDocBase::ObjectList copied;
    CScreenInfoEntry copyHeader;
    CAnnotationBlockHeader copyAnnotation;
    // With no document or view, the objects go into the caller's list. The caller's header and
    // annotation header are filled as well, and the final true selects the copying origin.
    ASSERT_TRUE(ReadScreenObjects(m_project, entry, &annotationFile, &annotationEntry, nullptr, nullptr, false,
                                  &copied, &copyHeader, &copyAnnotation, true));
    ASSERT_EQ(copied.size(), 8u);
    // The copying origin is (-1000, 1000), so the line's stored (10, 200) becomes (-990, 800).
    EXPECT_EQ(copied.front()->m_position, plat::Rect(10 - 1000, 1000 - 200, 20 - 1000, 1000 - 100));
    EXPECT_EQ(copyHeader.m_nBlockLength, bytes.size());
    EXPECT_EQ(copyAnnotation.m_strDescription, "Main\r\npumps");
    plat::MemoryFile copy;
    // Writing the copy at that same origin reproduces the block byte for byte.
    ASSERT_TRUE(WriteScreenObjects(&index, &copyHeader, nullptr, copy, nullptr, -1000, 1000, copied, false));
    EXPECT_EQ(copy.Bytes(), bytes);
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

TEST_F(ScreenObjectIOTest, AScreenWithoutObjectsStillSetsTheViewAndTheBackground)
{
    // With no records, the block is the header, the end record and the check byte.
    const ScreenBytes bytes = ScreenTestBlockBytes({2, "Empty", 9, {}});
    const CScreenNameIDOffSet entry = Store(bytes, 2, "Empty");
    ASSERT_TRUE(ReadScreenObjects(m_project, entry, nullptr, nullptr, &m_doc, &m_view, true, nullptr, nullptr, nullptr,
                                  false));
    EXPECT_TRUE(m_doc.Objects().empty());
    EXPECT_EQ(m_view.m_nStoredScreenLength, bytes.size());
    EXPECT_EQ(m_doc.m_crBackground, PaletteIndexToColor(9));

    // The header, 03 00 00 and the check byte.
    CScreenInfoEntry header;
    header.m_screenNumber.SetValue(2);
    header.m_strName = "Empty";
    header.m_nBackgroundColor = 9;
    ASSERT_TRUE(SetScreenHeaderForObjects(header, m_doc.Held()));
    const CScreenFileIndex index;
    plat::MemoryFile written;
    ASSERT_TRUE(WriteScreenObjects(&index, &header, nullptr, written, nullptr, -425, 550, m_doc.Held(), false));
    EXPECT_EQ(written.Bytes(), bytes);
    // The last four bytes are the end record 03 00 00 and the check byte, which is left out of the
    // comparison.
    EXPECT_EQ(ScreenBytes(bytes.end() - 4, bytes.end() - 1), ScreenBytes({3, 0, 0}));
}

TEST_F(ScreenObjectIOTest, ADamagedScreenIsSaidAndAddsNothing)
{
    const ScreenBytes rect = ScreenTestRecord(5, {50, 0, 60, 0, 150, 0, 120, 0, 7, 1, 9});
    ScreenBytes badSum = ScreenTestBlockBytes({1, "A", 0, {rect}});
    // Size minus 5 is the last body byte of the rectangle, just before the four-byte tail.
    // Flipping bit 4 changes its colour byte from 9 to 25 without changing the stored check byte.
    badSum[badSum.size() - 5] ^= 0x10;
    struct Case {
        const char* name;
        ScreenBytes block;
        const char* said;
    };
    const Case cases[] = {
        {"kind 59", ScreenTestBlockBytes({1, "A", 0, {rect, ScreenTestRecord(59, {1, 2, 3})}}), "Unknown object found!"},
        {"kind 8", ScreenTestBlockBytes({1, "A", 0, {rect, ScreenTestRecord(8, {})}}), "Unknown object found!"},
        {"length past the screen", ScreenTestBlockBytes({1, "A", 0, {rect, {40, 0, 10, 1, 2}}}),
         "length does not fit"},
        {"check byte", badSum, "checksum does not match"},
        {"line shorter than its fields", ScreenTestBlockBytes({1, "A", 0, {rect, ScreenTestRecord(3, ScreenBytes(9, 1))}}),
         "length does not fit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_dialogs->Clear();
        const CScreenNameIDOffSet entry = Store(c.block);
        OpenScreenDoc doc;
        EXPECT_FALSE(ReadScreenObjects(m_project, entry, nullptr, nullptr, &doc, &m_view, true, nullptr, nullptr,
                                       nullptr, false));
        EXPECT_TRUE(doc.Objects().empty());
        // A failed read adds nothing and leaves the document unmodified.
        EXPECT_FALSE(doc.IsModified());
        CScreenDocBase::ObjectList list;
        // The copy path rejects the same block and leaves the list empty.
        EXPECT_FALSE(ReadScreenObjects(m_project, entry, nullptr, nullptr, nullptr, nullptr, false, &list, nullptr,
                                       nullptr, true));
        EXPECT_TRUE(list.empty());
        const std::vector<std::string> texts = MessageTexts();
        // Each of the two reads shows one message, so two messages are recorded.
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_NE(texts[0].find(c.said), std::string::npos) << texts[0];
        // The message names the screen as number and name, here the defaults from Store.
        EXPECT_NE(texts[0].find("1 - Main"), std::string::npos) << texts[0];
    }
    // Said, never the fatal path that would close the editor.
    EXPECT_FALSE(m_app->FatalErrorRaised());
    EXPECT_EQ(m_hooks.m_nCloseRequests, 0);
}

TEST_F(ScreenObjectIOTest, TheWriterRefusesAHeaderThatDoesNotMatchItsObjects)
{
    CScreenDocBase::ObjectList objects;
    // A single kind 29 placeholder makes SetScreenHeaderForObjects count one line graph.
    objects.push_back(std::make_unique<CDrawRecordPlaceholder>(
        29, false, CommonBody(0, 0, 10, 10, 0, 0, {}), ScreenRecordOrigin(false)));
    CScreenInfoEntry header;
    header.m_strName = "G";
    ASSERT_TRUE(SetScreenHeaderForObjects(header, objects));
    const CScreenFileIndex index;
    {
        plat::MemoryFile file;
        EXPECT_FALSE(WriteScreenObjects(nullptr, &header, nullptr, file, nullptr, -425, 550, objects, false));
        EXPECT_FALSE(WriteScreenObjects(&index, nullptr, nullptr, file, nullptr, -425, 550, objects, false));
        // With no index or no header, nothing at all reaches the file.
        EXPECT_EQ(file.Length(), 0u);
    }
    CScreenInfoEntry longer = header;
    ++longer.m_nBlockLength;
    CScreenInfoEntry noSlot = header;
    // noSlot zeroes the line-graph count and shortens the length by three with it, yet it is still
    // refused, because the list holds a line graph.
    noSlot.m_nLineGraphCount = 0;
    noSlot.m_nBlockLength -= 3;
    for (const CScreenInfoEntry* wrong : {&longer, &noSlot}) {
        plat::MemoryFile file;
        EXPECT_FALSE(WriteScreenObjects(&index, wrong, nullptr, file, nullptr, -425, 550, objects, false));
    }
    plat::MemoryFile file;
    EXPECT_TRUE(WriteScreenObjects(&index, &header, nullptr, file, nullptr, -425, 550, objects, false));
    plat::MemoryFile check(file.Bytes());
    EXPECT_FALSE(CheckScreenBlock(check));
}

TEST_F(ScreenObjectIOTest, CopyingRemapsAPlaceholdersVisibilityTagInItsBytes)
{
    CScreenDocBase::ObjectList objects;
    objects.push_back(std::make_unique<CDrawRecordPlaceholder>(16, false, CommonBody(0, 0, 10, 10, 1, 7, {0x55}),
                                                               ScreenRecordOrigin(true)));
    CScreenInfoEntry header;
    ASSERT_TRUE(SetScreenHeaderForObjects(header, objects));
    GetTagIdRemapList().active = true;
    // While the remap list is active, tag 7 is rewritten as 0x0309, which is stored as 0x09, 0x03.
    GetTagIdRemapList().pairs = {{7, 0x0309}};
    const CScreenFileIndex index;
    plat::MemoryFile file;
    // The final true applies the remap during this write.
    ASSERT_TRUE(WriteScreenObjects(&index, &header, nullptr, file, nullptr, -1000, 1000, objects, true));
    const ScreenBytes expected = ScreenTestRecord(16, CommonBody(0, 0, 10, 10, 1, 0x0309, {0x55}));
    const ScreenBytes& bytes = file.Bytes();
    // The bytes between the header and the four-byte tail are exactly the one record, now carrying
    // the new tag.
    EXPECT_EQ(ScreenBytes(bytes.begin() + header.HeaderBytes(), bytes.end() - 4), expected);
    // The remap also changes the object in the list, not only the bytes that were written.
    EXPECT_EQ(objects.front()->m_nVisibilityTagId, 0x0309u);
}

TEST_F(ScreenObjectIOTest, AKindRegisteredInOneLineReplacesItsPlaceholder)
{
    // The body has 13 bytes, so the record is 16 bytes, matching TestFrameObject's stored size.
    // Its coordinates are (10, 20, 110, 70), followed by bytes 2 to 6.
    const ScreenBytes frameRecord = ScreenTestRecord(45, {10, 0, 20, 0, 110, 0, 70, 0, 2, 3, 4, 5, 6});
    const ScreenBytes bytes = ScreenTestBlockBytes({1, "Main", 0, {frameRecord}});
    const CScreenNameIDOffSet entry = Store(bytes);

    CScreenDocBase::ObjectList before;
    ASSERT_TRUE(ReadScreenObjects(m_project, entry, nullptr, nullptr, nullptr, nullptr, false, &before, nullptr, nullptr,
                                  false));
    // Before registration, the same record loads as a placeholder.
    ASSERT_NE(dynamic_cast<CDrawRecordPlaceholder*>(before.front().get()), nullptr);

    RegisterScreenObjectKind<TestFrameObject, TestFrameRecord>(SCREEN_KIND_FRAME);
    ASSERT_TRUE(ReadScreenObjects(m_project, entry, nullptr, nullptr, &m_doc, &m_view, true, nullptr, nullptr, nullptr,
                                  false));
    auto* frame = dynamic_cast<TestFrameObject*>(m_doc.Held().front().get());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->m_nKind, SCREEN_KIND_FRAME);
    // The style comes from the first byte after the coordinates, and the interior colour from the
    // last byte of the body.
    EXPECT_EQ(frame->m_position, plat::Rect(10 - 425, 550 - 20, 110 - 425, 550 - 70));
    EXPECT_EQ(frame->m_frame.m_nStyle, 2);
    EXPECT_EQ(frame->m_nInterior, 6);
    // Objects loaded from a file are not marked as created in the editor.
    EXPECT_EQ(frame->m_bCreatedInEditor, 0);

    CScreenInfoEntry header;
    header.m_screenNumber.SetValue(1);
    header.m_strName = "Main";
    ASSERT_TRUE(SetScreenHeaderForObjects(header, m_doc.Held()));
    const CScreenFileIndex index;
    plat::MemoryFile written;
    ASSERT_TRUE(WriteScreenObjects(&index, &header, nullptr, written, nullptr, -425, 550, m_doc.Held(), false));
    // Writing through FillFrom reproduces the original block byte for byte.
    EXPECT_EQ(written.Bytes(), bytes);
}

TEST_F(ScreenObjectIOTest, APlaceholderIsDrawnAsALabelledFrameOverItsRectangle)
{
    // A numeric entry from panel pixel (20, 30) to (180, 90), drawn with y upwards.
    CDrawRecordPlaceholder entry(16, false, CommonBody(20, 30, 180, 90, 0, 0, {}), CRecordOrigin{0, 199});
    // With origin (0, 199), y flips: 199 − 30 = 169 and 199 − 90 = 109.
    EXPECT_EQ(entry.m_position, plat::Rect(20, 169, 180, 109));
    plat::ImageCanvas dc(200, 200);
    // This mapping turns logical y 169 back into device row 30, so the frame covers device rows 30
    // to 90 and columns 20 to 180.
    dc.SetScaleMapping(0, 199, 1, -1);
    entry.Draw(dc);
    constexpr plat::Color kWhite = 0xFFFFFF;
    EXPECT_EQ(dc.GetDevicePixel(20, 60), plat::RGB(0x80, 0x80, 0x80)) << "the frame's left edge";
    EXPECT_EQ(dc.GetDevicePixel(30, 35), plat::RGB(0xF0, 0xF0, 0xF0)) << "inside";
    EXPECT_EQ(dc.GetDevicePixel(100, 20), kWhite) << "above";
    EXPECT_EQ(dc.GetDevicePixel(100, 100), kWhite) << "below";
    bool label = false;
    // The label counts as drawn once any pixel in the middle band differs from the light grey
    // fill.
    for (int x = 40; x < 160 && !label; ++x)
        for (int y = 50; y < 70 && !label; ++y)
            label = dc.GetDevicePixel(x, y) != plat::RGB(0xF0, 0xF0, 0xF0);
    EXPECT_TRUE(label) << "the kind's name";
    // The image is saved only when the variable is set, and a failed save is ignored.
    if (const char* shots = std::getenv("LUM_UI_SHOTS"))
        (void)dc.SavePng(std::string(shots) + "/screen-placeholder.png");
}
