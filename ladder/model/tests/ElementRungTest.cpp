// Golden rungs of real contacts and coils.

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "LadderTestFixture.h"
#include "RungTestSupport.h"
#include "ladder/elements/DiscElements.h"
#include "ladder/elements/Drum.h"
#include "ladder/elements/TimerCounter.h"
#include "ladder/elements/ElementFactory.h"
#include "ladder/model/JointNode.h"
#include "platform/base/File.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds rungs from disc elements, compiles them as a compile does, and clears the global hooks
// tests install.
class ElementRungTest : public LadderTest {
protected:
    void TearDown() override
    {
        // These setters change global hooks; resetting them here keeps one test's element creator,
        // restriction check or drum tag reader from carrying into the next test.
        SetLadderElementCreator(nullptr);
        SetLadderRestrictionCheck(nullptr);
        SetDrumImageTagReader(nullptr);
        LadderTest::TearDown();
    }
    // The element covers one cell, from its column's left edge to the next column's and 40 units
    // down from the row's top, and Place returns it after adding it to the rung.
    static CDrawObjLad* Disc(CRung& rung, int32_t kind, int32_t row, int32_t column, uint32_t tagId)
    {
        auto e = std::make_unique<CLadDrawDiscElements>(
            plat::Rect(CellLeft(column), CellTop(row), CellLeft(column + 1), CellTop(row) - 40), kind);
        e->m_nTagId = tagId;
        return Place(rung, std::move(e), row, column);
    }
    // Lines, junctions, connection checks and generation, as a compile runs them.
    static bool Generate(CRung& rung, std::string& pseudo, CCompileErrorList& errors)
    {
        // The same counter, starting at 1, is passed to both the row check and generation.
        int errorNumber = 1;
        rung.NormalizeLines();
        rung.BuildJunctionNodes();
        // When the row check fails, generation never runs and pseudo is left untouched.
        if (!rung.CheckRows(errorNumber, errors))
            return false;
        // The temporary pool is cleared before each generation; the parallel-contact case expects
        // temp address 2 from it.
        rung.ResetTempPool();
        return rung.GeneratePseudoCode(errorNumber, pseudo, errors);
    }
};

// Builds the 12-byte record the tests expect for one contact or coil, with the tag id in bytes 5
// and 9 and row and column in bytes 6 and 7. The opcodes used below are 1 for a normally open
// contact, 2 for a normally closed contact and 3 for a coil.
Bytes DiscRecord(uint8_t opcode, uint8_t tag, uint8_t row, uint8_t column)
{
    return {12, opcode, 0xFF, 0xFF, 0, tag, row, column, 0, tag, 0, 0};
}

TEST_F(ElementRungTest, SingleContactAndCoil)
{
    auto rung = MakeRung(1);
    Disc(*rung, LAD_KIND_NO_CONTACT, 1, 1, 5);
    PlaceHLine(*rung, 1, 2, 3);
    Disc(*rung, LAD_KIND_NO_COIL, 1, 3, 6);
    std::string pseudo;
    CCompileErrorList errors;
    ASSERT_TRUE(Generate(*rung, pseudo, errors));
    // The horizontal wire between A and C adds no bytes: the code is just the contact's record
    // followed by the coil's.
    Bytes expected = DiscRecord(1, 5, 1, 1);
    const Bytes coil = DiscRecord(3, 6, 1, 3);
    expected.insert(expected.end(), coil.begin(), coil.end());
    EXPECT_EQ(rung->m_code, expected);
    // Each instruction in the pseudo listing is expected to start after a CRLF.
    EXPECT_NE(pseudo.find("\r\nLDA "), std::string::npos);
    EXPECT_NE(pseudo.find("\r\nSTA "), std::string::npos);
}

TEST_F(ElementRungTest, ParallelContactsFeedingOneCoil)
{
    auto rung = MakeRung(2);
    Disc(*rung, LAD_KIND_NO_CONTACT, 1, 1, 1);
    Disc(*rung, LAD_KIND_NC_CONTACT, 2, 1, 2);
    PlaceVLine(*rung, 2, 1, 2);
    Disc(*rung, LAD_KIND_NO_COIL, 1, 2, 3);
    std::string pseudo;
    CCompileErrorList errors;
    ASSERT_TRUE(Generate(*rung, pseudo, errors));
    Bytes expected;
    // Row 1's contact result is stored to temporary address 2 at the vertical line in column B,
    // row 2's contact is ORed into the same slot, and the coil in B1 follows.
    for (const Bytes& part : {DiscRecord(1, 1, 1, 1), Bytes{8, INST_STA_TEMP, 0, 2, 8, 1, 2, 1}, DiscRecord(2, 2, 2, 1),
                              Bytes{8, INST_ORSTA_TEMP, 0, 2, 8, 1, 2, 1}, DiscRecord(3, 3, 1, 2)})
        expected.insert(expected.end(), part.begin(), part.end());
    EXPECT_EQ(rung->m_code, expected);
    EXPECT_NE(pseudo.find("STA VLine: row= 1, col=B, Temp Addr=2\r\n"), std::string::npos);
    EXPECT_NE(pseudo.find("ORSTA VLine: row= 1, col=B, Temp Addr=2\r\n"), std::string::npos);
}

TEST_F(ElementRungTest, RowOfContactsReadsBackThroughTheFactory)
{
    SetLadderElementCreator(&CreateLadderElement);
    auto rung = MakeRung(1);
    // Tag id 0x0102 does not fit one byte, so reading it back checks that the full value survives
    // the record copy.
    Disc(*rung, LAD_KIND_NO_CONTACT, 1, 1, 0x0102);
    PlaceHLine(*rung, 1, 2, 3);
    Disc(*rung, LAD_KIND_SET_COIL, 1, 3, 7);
    CRowRung row(1);
    ASSERT_TRUE(CopyRowThroughRecords(*rung, row));
    // The horizontal wire comes back as its own element at index 1, between contact and coil.
    ASSERT_EQ(row.Elements().size(), 3u);
    const auto* contact = dynamic_cast<const CLadDrawDiscElements*>(row.Elements()[0].get());
    const auto* coil = dynamic_cast<const CLadDrawDiscElements*>(row.Elements()[2].get());
    ASSERT_NE(contact, nullptr);
    ASSERT_NE(coil, nullptr);
    EXPECT_EQ(contact->m_nTagId, 0x0102u);
    EXPECT_EQ(coil->m_nKind, LAD_KIND_SET_COIL);
    EXPECT_EQ(coil->m_nColumn, 3);
    EXPECT_EQ(row.Elements()[1]->m_nKind, LAD_KIND_LINE);
}

TEST_F(ElementRungTest, CompiledRungComesBackFromItsImage)
{
    SetLadderElementCreator(&CreateLadderElement);
    // Each tag's address is 0x10 times its id, so tags 1, 2 and 3 resolve to 0x10, 0x20 and 0x30.
    for (uint32_t id : {1u, 2u, 3u})
        SetAddress(*AddTag(id, "T" + std::to_string(id), "R1", TAG_IO_PLC1, 0), 6, static_cast<uint16_t>(0x10 * id));
    auto rung = MakeRung(2);
    rung->m_strLabel = "Lbl";
    rung->m_strComment = "Two contacts";
    Disc(*rung, LAD_KIND_NO_CONTACT, 1, 1, 1);
    Disc(*rung, LAD_KIND_NC_CONTACT, 2, 1, 2);
    PlaceVLine(*rung, 2, 1, 2);
    PlaceHLine(*rung, 1, 2, 5);
    Disc(*rung, LAD_KIND_NO_COIL, 1, 5, 3);
    std::string pseudo;
    CCompileErrorList errors;
    ASSERT_TRUE(Generate(*rung, pseudo, errors));
    Bytes image;
    ASSERT_TRUE(rung->EncodeForPlc(image));

    CRung back;
    ASSERT_TRUE(back.DecodeFromPlc(image, 1, 0));
    EXPECT_EQ(back.m_strLabel, "Lbl");
    EXPECT_EQ(back.m_strComment, "Two contacts");
    ASSERT_EQ(back.m_rows.size(), 2u);
    Bytes resolved;
    std::string message;
    ASSERT_TRUE(rung->ResolveTagAddresses(resolved, message));
    // The decoded code equals the original code after tag resolution, so DecodeFromPlc yields code
    // with addresses in place rather than the raw generated code.
    EXPECT_EQ(back.m_code, resolved);
    // Returns the first element in the 1-based row with that column and kind, or null when none
    // matches or the match is not a disc element.
    auto find = [&](int32_t row, int32_t column, int32_t kind) {
        for (const auto& e : back.m_rows[row - 1]->Elements())
            if (e->m_nColumn == column && e->m_nKind == kind)
                return dynamic_cast<const CLadDrawDiscElements*>(e.get());
        return static_cast<const CLadDrawDiscElements*>(nullptr);
    };
    ASSERT_NE(find(1, 1, LAD_KIND_NO_CONTACT), nullptr);
    ASSERT_NE(find(2, 1, LAD_KIND_NC_CONTACT), nullptr);
    ASSERT_NE(find(1, 5, LAD_KIND_NO_COIL), nullptr);
    // The coil's tag id 3 is recovered from the image, not only its kind and place.
    EXPECT_EQ(find(1, 5, LAD_KIND_NO_COIL)->m_nTagId, 3u);
    // The gap between the junction and the coil is a line again.
    bool lineToCoil = false;
    for (const auto& e : back.m_rows[0]->Elements())
        if (e->m_nKind == LAD_KIND_LINE && e->m_rect.top == e->m_rect.bottom && e->m_nColumn == 2)
            lineToCoil = std::max(e->m_rect.left, e->m_rect.right) == CellLeft(5);
    EXPECT_TRUE(lineToCoil);

    // Compiling what came back gives the same image.
    std::string pseudo2;
    CCompileErrorList errors2;
    ASSERT_TRUE(Generate(back, pseudo2, errors2));
    Bytes again;
    ASSERT_TRUE(back.EncodeForPlc(again));
    // Decoding, compiling and encoding again reproduce the image byte for byte.
    EXPECT_EQ(again, image);
}

TEST_F(ElementRungTest, DecoderWithRealElementsSurvivesMutatedImages)
{
    SetLadderElementCreator(&CreateLadderElement);
    SetAddress(*AddTag(1, "T1", "R1", TAG_IO_PLC1, 0), 6, 1);
    auto rung = MakeRung(2);
    Disc(*rung, LAD_KIND_NO_CONTACT, 1, 1, 1);
    Disc(*rung, LAD_KIND_NC_CONTACT, 2, 1, 1);
    PlaceVLine(*rung, 2, 1, 2);
    Disc(*rung, LAD_KIND_NO_COIL, 1, 2, 1);
    std::string pseudo;
    CCompileErrorList errors;
    ASSERT_TRUE(Generate(*rung, pseudo, errors));
    Bytes seed;
    ASSERT_TRUE(rung->EncodeForPlc(seed));
    // The fixed seed 7 makes all 2000 mutated images the same on every run, so a failing one can
    // be replayed.
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        Bytes image = seed;
        for (int k = 0, n = 1 + random() % 5; k < n; ++k)
            image[random() % image.size()] = static_cast<uint8_t>(random() % 3 == 0 ? random() % 80 : random());
        if (round % 4 == 0)
            image.resize(random() % image.size());
        // The decoder's result is ignored; the test only requires that it returns on every image,
        // with a third argument from 0 to 2.
        CRung back;
        (void)back.DecodeFromPlc(image, 1, static_cast<int32_t>(random() % 3));
    }
}

class DrumResolveTest : public ElementRungTest {
protected:
    void SetUp() override
    {
        ElementRungTest::SetUp();
        InstallLadderElementFactory();
        // Tags 1, 4, 5 and 7 also take a bit number, 3, 5, 0 and 7; the expected bytes in the next
        // test show each such bit written as 0x80 plus the bit.
        SetAddress(*AddTag(1, "Reset", "R4/3", TAG_IO_PLC1, 0), 1, 0x0010, 3);
        SetAddress(*AddTag(2, "Step", "R1"), 6, 0x0020);
        SetAddress(*AddTag(3, "Count", "R2"), 6, 0x0030);
        SetAddress(*AddTag(4, "Jog", "R5/5", TAG_IO_PLC1, 0), 2, 0x0040, 5);
        SetAddress(*AddTag(5, "Out1", "R6/0", TAG_IO_PLC1, 0), 2, 0x0101, 0);
        SetAddress(*AddTag(6, "Out3", "R3"), 2, 0x0102);
        SetAddress(*AddTag(7, "Event1", "R7/7", TAG_IO_PLC1, 0), 1, 0x0201, 7);
    }
    // Outputs 1 and 3 used, two steps, an event on the first step only.
    static std::unique_ptr<CRung> DrumRung(uint8_t drumType,
                                           const std::function<void(CLadDrawDrumElement&)>& change = {})
    {
        // The drum is encoded straight into the rung's code without compiling, so
        // ResolveTagAddresses works on the unresolved record.
        CLadDrawDrumElement drum;
        drum.m_nDrumType = drumType;
        drum.m_nResetTagId = 1;
        drum.m_nStepTagId = 2;
        drum.m_nCountTagId = 3;
        drum.m_nJogTagId = 4;
        drum.m_nOutputTagId[0] = 5;
        drum.m_nOutputTagId[2] = 6;
        drum.m_nEventTagId[0] = 7;
        // Two steps with counts 10 and 20; the other steps are not set here.
        drum.m_stepCount[0] = {10, 0, 0, 0};
        drum.m_stepCount[1] = {20, 0, 0, 0};
        drum.m_nRow = 1;
        drum.m_nColumn = 1;
        // The optional change runs after these settings and before encoding, so a case can replace
        // any tag id in the record.
        if (change)
            change(drum);
        auto rung = MakeRung(1);
        drum.EncodeForPlc(rung->m_code);
        return rung;
    }
};

TEST_F(DrumResolveTest, DrumTagsGoToTheirSlotsInEachMode)
{
    struct Case {
        uint8_t drumType;
        uint8_t recordType;
        std::vector<std::pair<int, uint8_t>> written;
    };
    // Offset and value pairs that resolution writes; every other byte must pass through unchanged.
    // Addresses go high byte first, e.g. Reset's 0x0010 as 0x00 at offset 4 and 0x10 at 5, and bit
    // 3 appears as 0x83 at offset 19.
    const std::vector<std::pair<int, uint8_t>> common = {
        {3, 1},     {4, 0x00},  {5, 0x10},  {19, 0x83},                   // reset
        {6, 6},     {8, 0x00},  {9, 0x20},                                // current step
        {7, 6},     {10, 0x00}, {11, 0x30},                               // current count
        {13, 2},    {14, 0x00}, {15, 0x40}, {20, 0x85},                   // jog
        {22, 0x80}, {23, 2},    {24, 0x01}, {25, 0x01},                   // output 1
        {30, 0x00}, {31, 2},    {32, 0x01}, {33, 0x02}};                  // output 3
    std::vector<std::pair<int, uint8_t>> withEvent = common;
    withEvent.insert(withEvent.end(), {{38, 0x87}, {39, 1}, {40, 0x02}, {41, 0x01}});  // event of step 1
    // Drum type 0 encodes record type 2 and leaves the event slots unwritten although step 1 has
    // an event tag; type 1 encodes record type 3 and also writes the event at offsets 38 to 41.
    for (const Case& c : {Case{0, 2, common}, Case{1, 3, withEvent}}) {
        SCOPED_TRACE(c.recordType);
        auto rung = DrumRung(c.drumType);
        ASSERT_EQ(rung->m_code[2], c.recordType);
        // Starts from the unresolved code and overwrites only the listed offsets.
        Bytes expected = rung->m_code;
        for (const auto& [at, value] : c.written)
            expected[at] = value;
        Bytes resolved;
        std::string message;
        ASSERT_TRUE(rung->ResolveTagAddresses(resolved, message)) << message;
        EXPECT_EQ(resolved, expected);
    }
}

TEST_F(DrumResolveTest, MissingDrumTagFailsWithItsMessage)
{
    // Id 99 is never added to the tag list in SetUp.
    constexpr uint32_t kMissing = 99;
    struct Case {
        std::function<void(CLadDrawDrumElement&)> change;
        const char* message;
    };
    // Output and event tags share one generic message, unlike the four named tags.
    const Case cases[] = {
        {[](CLadDrawDrumElement& d) { d.m_nResetTagId = kMissing; }, "Drum Reset Tag not found!"},
        {[](CLadDrawDrumElement& d) { d.m_nStepTagId = kMissing; }, "Current Step Tag not found!"},
        {[](CLadDrawDrumElement& d) { d.m_nCountTagId = kMissing; }, "Current Count Tag not found!"},
        {[](CLadDrawDrumElement& d) { d.m_nJogTagId = kMissing; }, "Jog Tag not found!"},
        {[](CLadDrawDrumElement& d) { d.m_nOutputTagId[2] = kMissing; }, "Tag not found!!"},
        {[](CLadDrawDrumElement& d) { d.m_nEventTagId[1] = kMissing; }, "Tag not found!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Drum type 1 is used so event slots are resolved too, which the event case relies on.
        auto rung = DrumRung(1, c.change);
        Bytes resolved;
        std::string message;
        EXPECT_FALSE(rung->ResolveTagAddresses(resolved, message));
        EXPECT_EQ(message, c.message);
        // On failure nothing is left in the output buffer.
        EXPECT_TRUE(resolved.empty());
    }
}

TEST_F(DrumResolveTest, DrumWithoutTagReaderFails)
{
    // Clearing the reader after SetUp's factory install leaves drum records with no way to resolve
    // their tags.
    SetDrumImageTagReader(nullptr);
    auto rung = DrumRung(0);
    Bytes resolved;
    std::string message;
    EXPECT_FALSE(rung->ResolveTagAddresses(resolved, message));
    EXPECT_EQ(message, "Drum: tag resolution is not available.");
}

}  // namespace

// A contact in A1 feeds a vertical line at B (rows 1-2) with a coil in row 1;
// a wire in row 2 runs from B to D, where a second vertical line (rows 2-3)
// feeds a coil at E3. The line between the two junctions must come back on
// both sides, else the second junction's first row reads as empty.
TEST_F(ElementRungTest, StackedJunctionsComeBackFromTheirImage)
{
    SetLadderElementCreator(&CreateLadderElement);
    for (uint32_t id : {1u, 2u, 3u})
        SetAddress(*AddTag(id, "T" + std::to_string(id), "R1", TAG_IO_PLC1, 0), 6, static_cast<uint16_t>(0x10 * id));
    auto rung = MakeRung(3);
    Disc(*rung, LAD_KIND_NO_CONTACT, 1, 1, 1);
    PlaceVLine(*rung, 2, 1, 2);
    PlaceHLine(*rung, 1, 2, 5);
    Disc(*rung, LAD_KIND_NO_COIL, 1, 5, 2);
    PlaceHLine(*rung, 2, 2, 4);
    PlaceVLine(*rung, 4, 2, 3);
    PlaceHLine(*rung, 3, 4, 5);
    Disc(*rung, LAD_KIND_NO_COIL, 3, 5, 3);
    // The full compile runs here; its messages are printed if generation fails.
    const CompileResult first = CompileRung(*rung);
    ASSERT_TRUE(first.generated) << ::testing::PrintToString(first.Messages());
    Bytes image;
    ASSERT_TRUE(rung->EncodeForPlc(image));

    // The second pass decodes the first pass's re-encoded image, so a loss that shows only after
    // one round trip is caught too.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        CRung back;
        ASSERT_TRUE(back.DecodeFromPlc(image, 1, 0));
        int verticalAtD = 0;
        for (const auto& row : back.m_rows)
            for (const auto& e : row->Elements())
                if (e->m_nKind == LAD_KIND_LINE && e->m_rect.left == e->m_rect.right && e->m_rect.left == CellLeft(4))
                    ++verticalAtD;
        // Exactly one vertical line is rebuilt at column D's left edge, where the line spanning
        // rows 2 and 3 was placed.
        EXPECT_EQ(verticalAtD, 1);
        const CompileResult again = CompileRung(back);
        ASSERT_TRUE(again.generated) << ::testing::PrintToString(again.Messages());
        Bytes reencoded;
        ASSERT_TRUE(back.EncodeForPlc(reencoded));
        EXPECT_EQ(reencoded, image);
        // The next pass starts from this output.
        image = reencoded;
    }
}

// A box two rows high feeds a coil: the wire read back runs along the box's
// first row, where the editor draws it, not on the boundary between its rows.
TEST_F(ElementRungTest, WireFromATallBoxComesBackOnItsFirstRow)
{
    SetLadderElementCreator(&CreateLadderElement);
    for (uint32_t id : {1u, 2u, 3u})
        SetAddress(*AddTag(id, "T" + std::to_string(id), "R1", TAG_IO_PLC1, id == 3 ? 5 : 0), id == 3 ? 5 : 2,
                   static_cast<uint16_t>(id));
    auto rung = MakeRung(2);
    Disc(*rung, LAD_KIND_NO_CONTACT, 1, 1, 1);
    // Kind 31 builds the timer; its right edge, read back from Place, is where the wire to the
    // coil has to begin.
    auto timer = std::make_unique<CLadDrawTimerCounter>(31);
    timer->SetPosition(1, 2);
    timer->m_nPresetSource = 0;
    timer->m_presetConstant = {5, 0, 0, 0};
    timer->m_nTimerTagId = 3;
    const int32_t right = Place(*rung, std::move(timer), 1, 2)->m_rect.right;
    // The wire runs at the middle of row 1 from the timer's right edge to column H's left edge,
    // and is placed in column 7.
    Place(*rung, std::make_unique<CDrawLineLad>(plat::Rect(right, RowMiddle(1), CellLeft(8), RowMiddle(1))), 1, 7);
    Disc(*rung, LAD_KIND_NO_COIL, 1, 8, 2);
    ASSERT_TRUE(CompileRung(*rung).generated);
    Bytes image;
    ASSERT_TRUE(rung->EncodeForPlc(image));
    CRung back;
    ASSERT_TRUE(back.DecodeFromPlc(image, 1, 0));
    int wires = 0;
    for (const auto& e : back.m_rows[0]->Elements())
        if (e->m_nKind == LAD_KIND_LINE && e->m_rect.left == right) {
            ++wires;
            EXPECT_EQ(e->m_rect.top, RowMiddle(1));
            EXPECT_EQ(e->m_rect.bottom, RowMiddle(1));
        }
    EXPECT_EQ(wires, 1);
}
