// Rung images: the bytes sent to the PLC, operand resolution and reading
// images back into rungs.

#include <gtest/gtest.h>

#include <random>

#include "LadderTestFixture.h"
#include "RungTestSupport.h"
#include "ladder/model/JointNode.h"

namespace {

using Bytes = std::vector<uint8_t>;

/// Any element kind; a discrete record (from its code byte) places it.
class DecodedElement : public CDrawObjLad {
public:
    explicit DecodedElement(int32_t kind) { m_nKind = kind; }
    // Reads row and column from record bytes 5 and 6 only when the record has at least seven bytes
    // and its first byte passes the check. The row is shifted by rowOffset. Any other record
    // leaves the position unchanged, and the call reports success either way.
    bool DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset) override
    {
        if (record.size() >= 7 && record[0] <= 47) {
            m_nRow = record[5] + rowOffset;
            m_nColumn = record[6];
            SetPosition(m_nRow, m_nColumn);
        }
        return true;
    }
    // A fixed 40 by 40 size gives every decoded element the same footprint, whatever its kind.
    [[nodiscard]] plat::Size GetSize() const override { return {40, 40}; }
};

// Line kinds stay real CDrawLineLad objects so the geometry of decoded rail and vertical lines can
// be checked; every other kind becomes a DecodedElement.
std::unique_ptr<CDrawObjLad> CreateDecoded(int32_t kind)
{
    if (kind == LAD_KIND_LINE)
        return std::make_unique<CDrawLineLad>();
    return std::make_unique<DecodedElement>(kind);
}

class RungImageTest : public LadderTest {
protected:
    void SetUp() override
    {
        LadderTest::SetUp();
        // Decoding builds elements through this creator, so it must be installed before any
        // DecodeFromPlc call in these tests.
        SetLadderElementCreator(&CreateDecoded);
    }
    void TearDown() override
    {
        // The creator is cleared before the base teardown so no later test sees the factory from
        // this fixture.
        SetLadderElementCreator(nullptr);
        LadderTest::TearDown();
    }
};

// Builds a 12-byte record: length, operation, two FF bytes, the tag index big-endian, row, column,
// the tag index again and two zero bytes.
Bytes Disc(uint8_t op, uint16_t tag, uint8_t row, uint8_t column)
{
    const auto h = static_cast<uint8_t>(tag >> 8), l = static_cast<uint8_t>(tag & 0xFF);
    return {12, op, 0xFF, 0xFF, h, l, row, column, h, l, 0, 0};
}

/// An image around the records, built by hand: no label or comment.
Bytes ImageOf(const Bytes& code, uint16_t rows)
{
    // The 18 counts the 14 header bytes, the 2-byte tail and the 2-byte checksum. pad rounds the
    // whole image up to a multiple of 4. Empty code gives base 18 and pad 2, so the image is 20
    // bytes. A 12-byte record gives base 30 and pad 2, so the record starts at byte 16.
    const size_t base = code.size() + 18, pad = (4 - base % 4) % 4;
    // Byte 5 holds pad + 10, that is pad + L1 + L2 + 8 with a one-byte label and a one-byte
    // comment, each holding just a zero. Bytes 12 and 13 hold the row count, big-endian.
    Bytes image{0, 0, 1, 1, 0, static_cast<uint8_t>(pad + 10), 0, 1, 0, 0, 1, 0, static_cast<uint8_t>(rows >> 8),
                static_cast<uint8_t>(rows & 0xFF)};
    image.insert(image.end(), pad, 0);
    image.insert(image.end(), code.begin(), code.end());
    image.insert(image.end(), {4, 0});
    // The total is written as size + 2 because the two checksum bytes are appended afterwards; it
    // must be set before the checksum, which covers it.
    image[0] = static_cast<uint8_t>((image.size() + 2) >> 8);
    image[1] = static_cast<uint8_t>((image.size() + 2) & 0xFF);
    const uint16_t sum = RungImageChecksum(image);
    image.insert(image.end(), {static_cast<uint8_t>(sum >> 8), static_cast<uint8_t>(sum & 0xFF)});
    return image;
}

TEST_F(RungImageTest, EmptyRungGivesTheTwentyByteImage)
{
    auto rung = MakeRung(1);
    Bytes image;
    ASSERT_TRUE(rung->EncodeForPlc(image));
    // These twenty bytes are the same layout ImageOf produces. The checksum 0x0029 is the byte sum
    // 0x14 + 1 + 1 + 0x0C + 1 + 1 + 1 + 4 = 41.
    EXPECT_EQ(image, (Bytes{0x00, 0x14, 0x01, 0x01, 0x00, 0x0C, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00,
                            0x00, 0x04, 0x00, 0x00, 0x29}));
    EXPECT_EQ(ImageOf({}, 1), image);
}

TEST_F(RungImageTest, LabelAndCodeArePaddedToTheirOffsets)
{
    auto rung = MakeRung(2);
    rung->m_strLabel = "abc";
    rung->m_code = JoinBytes({{8, INST_STA_TEMP, 0, 2, 8, 1, 2, 1}, {4, 41, 1, 5}});
    Bytes image;
    ASSERT_TRUE(rung->EncodeForPlc(image));
    ASSERT_EQ(image.size(), 36u);
    EXPECT_EQ(image[0], 0);
    EXPECT_EQ(image[1], 36);
    EXPECT_EQ((Bytes{image[4], image[5]}), (Bytes{0, 16}));  // P + L1 + L2 + 8, counted from offset 4
    EXPECT_EQ((Bytes{image[6], image[7]}), (Bytes{0, 4}));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image[8]), 4), std::string("abc\0", 4));
    EXPECT_EQ((Bytes{image[12], image[13], image[14]}), (Bytes{0, 1, 0}));
    EXPECT_EQ((Bytes{image[15], image[16]}), (Bytes{0, 2}));
    EXPECT_EQ((Bytes{image[17], image[18], image[19]}), (Bytes{0, 0, 0}));
    // The label takes 4 bytes, comment length and byte take 3, rows take 2 and pad takes 3, so the
    // code starts at 4 + 16 = 20 and the tail follows at 32.
    EXPECT_EQ(Bytes(image.begin() + 20, image.begin() + 32), rung->m_code);
    EXPECT_EQ((Bytes{image[32], image[33]}), (Bytes{4, 0}));
    const uint16_t sum = RungImageChecksum(std::span(image).first(34));
    EXPECT_EQ(image[34], sum >> 8);
    EXPECT_EQ(image[35], sum & 0xFF);
}

TEST_F(RungImageTest, ChecksumWrapsAtSixteenBits)
{
    const Bytes bytes(300, 0xFF);
    // 300 × 255 = 76500, which the cast wraps to 76500 − 65536 = 10964.
    EXPECT_EQ(RungImageChecksum(bytes), static_cast<uint16_t>(300 * 0xFF));
}

TEST_F(RungImageTest, ContactOperandsResolveToAddresses)
{
    SetAddress(*AddTag(5, "Word"), 6, 0x1234);
    SetAddress(*AddTag(6, "Bit", "R1/3", TAG_IO_PLC1, 0), 6, 0x0010, 3);
    auto rung = MakeRung(1);
    rung->m_code = JoinBytes({Disc(1, 5, 1, 1), Disc(3, 6, 1, 2), Disc(7, 0, 1, 3)});
    Bytes resolved;
    std::string message;
    ASSERT_TRUE(rung->ResolveTagAddresses(resolved, message));
    // Each record's two FF bytes and tag index are overwritten by the resolved address bytes,
    // while row, column and the second copy of the tag index stay put.
    EXPECT_EQ(Bytes(resolved.begin(), resolved.begin() + 12), (Bytes{12, 1, 0x00, 6, 0x12, 0x34, 1, 1, 0, 5, 0, 0}));
    EXPECT_EQ(Bytes(resolved.begin() + 12, resolved.begin() + 24), (Bytes{12, 3, 0x83, 6, 0x00, 0x10, 1, 2, 0, 6, 0, 0}));
    // No tag selected: left as the emitter wrote it.
    EXPECT_EQ(Bytes(resolved.begin() + 24, resolved.end()), Disc(7, 0, 1, 3));
    // Successful resolution must not open any dialog.
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

TEST_F(RungImageTest, CodeThatCannotBeResolvedIsNeverEncoded)
{
    struct Case {
        Bytes code;
        const char* message;
    };
    const Case cases[] = {
        {Disc(1, 9, 1, 1), "Tag not found!!"},
        {JoinBytes({Disc(1, 0, 1, 1), {4, 5, 0, 0}}), "Unknown instruction found!"},
        {{4, 62, 0, 0}, "Unknown instruction found!"},
        {{4, 74, 0, 0}, "Unknown instruction found!"},
        {{0, 1, 0, 0}, "Unknown instruction found!"},
        {{16, 1, 0, 0, 0, 0, 0, 0}, "Unknown instruction found!"},
        {{6, 17, 0, 0, 0, 0}, "Unknown instruction found!"},
        {{4, 1, 0, 0}, "Unknown instruction found!"},  // operand past the record's end
        {{12, 31, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "Move constant's tag index zero!"},
        {JoinBytes({Bytes{20, 36}, Bytes(14, 0), Bytes{0, 9, 0, 0}}), "Adv Math: Input tag not found!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        m_dialogs->Clear();
        auto rung = MakeRung(1);
        rung->m_code = c.code;
        // The image starts non-empty so the test can see that a failed encode clears it rather
        // than leaving partial bytes.
        Bytes image{1};
        std::string failure;
        EXPECT_FALSE(rung->EncodeForPlc(image, &failure));
        EXPECT_TRUE(image.empty());
        EXPECT_EQ(failure, c.message);
        // Each case raises exactly one stop-icon dialog whose text matches the failure string;
        // dialogs are cleared per case so counts do not add up.
        ASSERT_EQ(m_dialogs->Messages().size(), 1u);
        EXPECT_EQ(m_dialogs->Messages()[0].text, c.message);
        EXPECT_EQ(m_dialogs->Messages()[0].type & plat::MB_ICONSTOP, plat::MB_ICONSTOP);
    }
}

TEST_F(RungImageTest, BoxOperandsLandAtTheirPositions)
{
    CTagList* tag = AddTag(9, "Box", "R1", TAG_IO_PLC1, 12);
    tag->m_nCharCount = 7;
    SetAddress(*tag, 6, 0x0A0B);
    struct Case {
        uint8_t code, length;
        int idAt, mtAt, adAt, lenAt;
        std::vector<int> zeros;
    };
    const Case cases[] = {
        {20, 28, 22, 5, 10, -1, {4, 8, 9}},  {20, 28, 26, 17, 18, -1, {16}},
        {21, 24, 20, 7, 14, -1, {6, 12, 13}}, {23, 20, 16, 9, 6, -1, {4, 5, 8}},
        {30, 24, 20, 11, 12, -1, {10}},       {26, 32, 28, 21, 14, -1, {12, 13, 20}},
        {29, 20, 18, 7, 10, 6, {}},           {36, 20, 18, 11, 12, -1, {10}},
        {37, 24, 22, 11, 12, 10, {}},         {39, 28, 22, 3, 6, 13, {2}},
        {50, 12, 8, 3, 4, -1, {2}},           {53, 32, 30, 3, 6, -1, {}},
        {54, 16, 13, 8, 6, -1, {}},           {55, 16, 14, 5, 6, -1, {}},
        {57, 52, 50, 22, 20, -1, {}},         {31, 16, 14, 9, 6, -1, {4, 5, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << int(c.code) << " tag at " << c.idAt);
        // The pairs loop zeroes every byte from 2 to the end, so every operand slot reads tag 0
        // and is left alone. Only the slot at idAt names tag 9.
        Bytes record(c.length, 0x55);
        for (int i = 2; i < c.length; i += 2)
            record[i] = record[i + 1] = 0;  // no other operand selected
        record[0] = c.length;
        record[1] = c.code;
        record[c.idAt] = 0;
        record[c.idAt + 1] = 9;
        // Bytes listed in zeros are seeded with 0x55 so the check below proves resolution writes
        // zeros there, not merely leaves them.
        for (int z : c.zeros)
            record[z] = 0x55;
        auto rung = MakeRung(1);
        rung->m_code = record;
        Bytes resolved;
        std::string message;
        ASSERT_TRUE(rung->ResolveTagAddresses(resolved, message)) << message;
        EXPECT_EQ(resolved[c.mtAt], 6);
        EXPECT_EQ(resolved[c.adAt], 0x0A);
        EXPECT_EQ(resolved[c.adAt + 1], 0x0B);
        if (c.lenAt >= 0) {
            // Only some record layouts carry a length slot; there the tag's character count of 7
            // is copied in.
            EXPECT_EQ(resolved[c.lenAt], 7);
        }
        for (int z : c.zeros)
            EXPECT_EQ(resolved[z], 0) << z;
    }
}

TEST_F(RungImageTest, MarkedSlotsResolveOnlyWithTheMarker)
{
    SetAddress(*AddTag(7, "A"), 6, 0x0203);
    auto rung = MakeRung(1);
    // Change value: slots (4, 14) and (6, 16); only the first carries the marker.
    Bytes record(20, 0);
    record[0] = 20;
    record[1] = 63;
    // The FF FF pair marks the slot at 4 to 5 for resolution; its tag index sits ten bytes later
    // at 14 to 15.
    record[4] = record[5] = 0xFF;
    record[14] = 0;
    record[15] = 7;
    record[6] = 0x11;
    record[7] = 0x22;
    record[16] = 0x33;
    rung->m_code = record;
    Bytes resolved;
    std::string message;
    ASSERT_TRUE(rung->ResolveTagAddresses(resolved, message));
    EXPECT_EQ((Bytes{resolved[4], resolved[5], resolved[14], resolved[15]}), (Bytes{0, 6, 0x02, 0x03}));
    // The unmarked slot keeps its bytes 0x11 0x22 and 0x33 even though it has the same layout as
    // the marked one.
    EXPECT_EQ((Bytes{resolved[6], resolved[7], resolved[16]}), (Bytes{0x11, 0x22, 0x33}));
}

TEST_F(RungImageTest, FlasherAndChangeOfValueResolveAllThreePairs)
{
    // The flasher's output and base (its state words), the change of value's
    // input and output: pairs 6-7 and 8-9 name the tags at 16-17 and 18-19.
    SetAddress(*AddTag(3, "Out"), 2, 0x0010);
    SetAddress(*AddTag(4, "Base"), 5, 0x0120);
    for (const uint8_t opcode : {uint8_t{63}, uint8_t{69}}) {
        SCOPED_TRACE(static_cast<int>(opcode));
        Bytes record(28, 0);
        record[0] = 28;
        record[1] = opcode;
        record[5] = 0xFF;  // a constant rate: pair 4-5 is 00 FF
        // Pairs 6 to 7 and 8 to 9 carry FF FF markers, and the tag indices 3 and 4 go in the low
        // bytes of 16 to 17 and 18 to 19.
        for (int at = 6; at < 10; ++at)
            record[static_cast<size_t>(at)] = 0xFF;
        record[12] = 0x12;
        record[15] = 0x05;
        record[17] = 3;
        record[19] = 4;
        auto rung = MakeRung(1);
        rung->m_code = record;
        Bytes resolved;
        std::string message;
        ASSERT_TRUE(rung->ResolveTagAddresses(resolved, message)) << message;
        // Pair 6 to 7 takes tag 3's memory type 2, and 16 to 17 takes its address 0x0010.
        EXPECT_EQ((Bytes{resolved[6], resolved[7], resolved[16], resolved[17]}), (Bytes{0, 2, 0x00, 0x10}));
        EXPECT_EQ((Bytes{resolved[8], resolved[9], resolved[18], resolved[19]}), (Bytes{0, 5, 0x01, 0x20}));
        EXPECT_EQ((Bytes{resolved[4], resolved[5], resolved[12], resolved[15]}), (Bytes{0, 0xFF, 0x12, 0x05}))
            << "the constant stays";
    }
}

TEST_F(RungImageTest, DataLogEntriesKeepTheirOwnSlots)
{
    SetAddress(*AddTag(1, "Trigger"), 6, 0x0001);
    SetAddress(*AddTag(2, "Second"), 6, 0x0202);
    // Two entries, n = 2 at byte 18; the tag IDs sit in the last 2n + 6 bytes.
    Bytes record(64, 0);
    record[0] = 64;
    record[1] = 58;
    record[18] = 2;
    // With n = 2, the last 2n + 6 = 10 bytes hold tag IDs, so they start at 54. Three fixed pairs
    // come first, then one pair per entry.
    const size_t ids = 64 - 10;
    record[ids + 1] = 1;      // first fixed operand
    record[ids + 6 + 3] = 2;  // second entry; the first entry has no tag
    auto rung = MakeRung(1);
    rung->m_code = record;
    Bytes resolved;
    std::string message;
    ASSERT_TRUE(rung->ResolveTagAddresses(resolved, message));
    EXPECT_EQ((Bytes{resolved[5], resolved[6], resolved[7]}), (Bytes{6, 0x00, 0x01}));
    // The first entry has tag 0, so its slot at 21 to 23 stays zero; the second entry resolves
    // into 37 to 39, sixteen bytes further on.
    EXPECT_EQ((Bytes{resolved[21], resolved[22], resolved[23]}), (Bytes{0, 0, 0}));
    EXPECT_EQ((Bytes{resolved[37], resolved[38], resolved[39]}), (Bytes{6, 0x02, 0x02}));
}

TEST_F(RungImageTest, DecodeReadsHeaderAndPlacesElements)
{
    // A load in column C, an AND in column E, an output in column H.
    const Bytes code = JoinBytes({Disc(1, 5, 1, 3), Disc(7, 6, 1, 5), Disc(3, 7, 1, 8)});
    auto source = MakeRung(2);
    source->m_strLabel = "Start";
    source->m_strComment = "Pump on";
    source->m_code = code;
    Bytes image;
    SetAddress(*AddTag(5, "A"), 6, 1);
    SetAddress(*AddTag(6, "B"), 6, 2);
    SetAddress(*AddTag(7, "C"), 6, 3);
    // Tags are added before encoding because EncodeForPlc resolves addresses first and fails on an
    // unknown tag.
    ASSERT_TRUE(source->EncodeForPlc(image));
    CRung rung;
    // Rung number 4 and row offset 10 give rows 11 and 12. Rows are 40 units tall counted down
    // from 1000, so the top is 1000 − 440 + 40 = 600 and the bottom is 1000 − 480 = 520.
    ASSERT_TRUE(rung.DecodeFromPlc(image, 4, 10));
    EXPECT_EQ(rung.m_strLabel, "Start");
    EXPECT_EQ(rung.m_strComment, "Pump on");
    EXPECT_EQ(rung.m_nRungNumber, 4);
    EXPECT_EQ(rung.m_nFirstRow, 11);
    EXPECT_EQ(rung.m_nLastRow, 12);
    EXPECT_EQ(rung.m_nTop, 1000 - 40 * 11 + 40);
    EXPECT_EQ(rung.m_nBottom, 1000 - 40 * 12);
    EXPECT_FALSE(rung.IsChanged());
    ASSERT_EQ(rung.m_rows.size(), 2u);
    Bytes resolved;
    std::string message;
    ASSERT_TRUE(source->ResolveTagAddresses(resolved, message));
    // The decoded rung keeps the resolved bytes, not the tag-index code it was encoded from.
    EXPECT_EQ(rung.m_code, resolved);

    const auto& row = rung.m_rows[0]->Elements();
    // Rail line, load, line, AND, line, output.
    ASSERT_EQ(row.size(), 6u);
    EXPECT_EQ(row[0]->m_nKind, LAD_KIND_LINE);
    EXPECT_EQ(row[0]->m_nColumn, 1);
    // Column 1 starts at x −420; with 40-unit columns, column 2 starts at −380, as the parallel
    // test checks.
    EXPECT_EQ(row[0]->m_rect.left, -420);
    EXPECT_EQ(row[1]->m_nColumn, 3);
    EXPECT_EQ(row[1]->m_nRow, 1);
    EXPECT_EQ(row[2]->m_nKind, LAD_KIND_LINE);
    EXPECT_EQ(row[2]->m_nColumn, 4);
    EXPECT_EQ(row[3]->m_nColumn, 5);
    // Each element's left neighbour is the previous placed element, not the line drawn between
    // them.
    EXPECT_EQ(row[3]->m_pLeft, row[1].get());
    EXPECT_EQ(row[4]->m_nColumn, 6);
    EXPECT_EQ(row[5]->m_nColumn, 8);
    EXPECT_TRUE(rung.m_rows[1]->Elements().empty());
}

TEST_F(RungImageTest, CoilAfterPowerRailLoadHasNoNeighbourOrLine)
{
    const Bytes code = JoinBytes({Bytes{8, INST_LDA_TEMP, 0, 1, 8, 1, 1, 1}, Disc(3, 0, 1, 1)});
    CRung rung;
    ASSERT_TRUE(rung.DecodeFromPlc(ImageOf(code, 1), 1, 0));
    const auto& row = rung.m_rows[0]->Elements();
    ASSERT_EQ(row.size(), 1u);
    // A coil in column 1 after the power-rail load gets no left neighbour and no connecting line,
    // leaving one element in the row.
    EXPECT_EQ(row[0]->m_pLeft, nullptr);
}

TEST_F(RungImageTest, ParallelContactsDecodeToOneVerticalLine)
{
    const Bytes code = JoinBytes({Disc(1, 1, 1, 1), {8, INST_STA_TEMP, 0, 2, 8, 1, 2, 1}, Disc(2, 2, 2, 1),
                             {8, INST_ORSTA_TEMP, 0, 2, 8, 1, 2, 1}, Disc(3, 3, 1, 2)});
    CRung rung;
    ASSERT_TRUE(rung.DecodeFromPlc(ImageOf(code, 2), 1, 0));
    // The parallel branch gives one junction node, and its vertical is stored as a zero-width line
    // of kind LAD_KIND_LINE, one row (40 units) tall.
    ASSERT_EQ(rung.m_junctionNodes.size(), 1u);
    int vertical = 0;
    for (const auto& row : rung.m_rows)
        for (const auto& e : row->Elements()) {
            EXPECT_NE(e->m_nKind, LAD_KIND_VERTICAL_LINE);
            if (e->m_nKind == LAD_KIND_LINE && e->m_rect.left == e->m_rect.right) {
                ++vertical;
                EXPECT_EQ(e->m_nColumn, 2);
                EXPECT_EQ(e->m_rect.left, -380);
                EXPECT_EQ(std::abs(e->m_rect.top - e->m_rect.bottom), 40);
            }
        }
    EXPECT_EQ(vertical, 1);
}

TEST_F(RungImageTest, MalformedImagesAreRefused)
{
    const Bytes good = ImageOf(Disc(1, 1, 1, 1), 1);
    // Each case changes one byte of a valid 1-row image with a single record, so only the named
    // field is broken.
    auto with = [&](size_t at, uint8_t value) {
        Bytes b = good;
        b[at] = value;
        return b;
    };
    const struct {
        const char* what;
        Bytes image;
    } cases[] = {
        {"empty", {}},
        {"shorter than a header", Bytes(good.begin(), good.begin() + 12)},
        {"total zero", with(1, 0)},
        {"total past the end", with(1, static_cast<uint8_t>(good.size() + 4))},
        {"label length zero", with(7, 0)},
        {"label past the end", with(6, 0x40)},
        {"comment length zero", with(10, 0)},
        {"comment past the end", with(10, 0xF0)},
        {"record length zero", with(16, 0)},
        {"record past the end", with(16, 40)},
        {"no rows for the records", with(13, 0)},
        {"code without an element", with(17, 5)},
        {"operation byte naming no element", ImageOf({4, 20, 9, 0}, 1)},
        {"more rows than a rung holds", ImageOf(Disc(1, 1, 1, 1), kLadderMaxRungRows + 1)},
        {"the most rows the header can give", ImageOf(Disc(1, 1, 1, 1), 65535)},
        {"a column past the page", ImageOf(Disc(1, 1, 1, kLadderColumnCount + 1), 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CRung rung;
        EXPECT_FALSE(rung.DecodeFromPlc(c.image, 1, 0));
        // A refused image must leave the rung without rows; no partial rows survive a failed
        // decode.
        EXPECT_TRUE(rung.m_rows.empty());
    }
    CRung rung;
    EXPECT_TRUE(rung.DecodeFromPlc(good, 1, 0));
    CRung tallest;
    // The limits themselves are accepted: exactly kLadderMaxRungRows rows and the last column both
    // decode.
    ASSERT_TRUE(tallest.DecodeFromPlc(ImageOf(Disc(1, 1, 1, kLadderColumnCount), kLadderMaxRungRows), 1, 0));
    EXPECT_EQ(tallest.m_rows.size(), size_t{kLadderMaxRungRows});
}

TEST_F(RungImageTest, DecoderSurvivesRandomAndMutatedImages)
{
    const Bytes seed = ImageOf(JoinBytes({Disc(1, 1, 1, 1), {8, INST_STA_TEMP, 0, 2, 8, 1, 2, 1}, Disc(2, 2, 2, 1),
                                     {8, INST_ORSTA_TEMP, 0, 2, 8, 1, 2, 1}, Disc(3, 3, 1, 2), {24, 20, 1},
                                     Bytes(21, 1)}),
                               2);
    // A fixed seed keeps the 3000 rounds the same on every run; the test passes as long as
    // decoding never crashes, whatever it returns.
    std::mt19937 random(11);
    for (int round = 0; round < 3000; ++round) {
        Bytes image = seed;
        if (round % 3 == 0) {
            image.resize(random() % 96);
            for (auto& b : image)
                b = static_cast<uint8_t>(random());
            // Random images get a length header that matches their size, so the decoder gets past
            // its total check and reads the random fields.
            if (image.size() >= 2) {
                image[0] = static_cast<uint8_t>(image.size() >> 8);
                image[1] = static_cast<uint8_t>(image.size() & 0xFF);
            }
        } else {
            // The other rounds mutate one to six bytes of the valid seed, writing zero in about a
            // quarter of cases; every fifth such round also truncates the image.
            for (int k = 0, n = 1 + random() % 6; k < n; ++k)
                image[random() % image.size()] = static_cast<uint8_t>(random() % 4 == 0 ? 0 : random());
            if (round % 5 == 0)
                image.resize(random() % image.size());
        }
        CRung rung;
        (void)rung.DecodeFromPlc(image, 1, static_cast<int32_t>(random() % 4));
    }
}

TEST_F(RungImageTest, CompileHoldsTheRungToItsSizeLimit)
{
    // A coil in column A: 8 bytes of power-rail load and 4 of the coil.
    for (const size_t extra : {0u, 1u}) {
        SCOPED_TRACE(extra);
        auto rung = MakeRung(1, 3);
        PlaceCell(*rung, LAD_KIND_NO_COIL, 1, 1);
        rung->m_strLabel = "Lbl";
        // The label's 3 characters and 12 bytes of code bring the total to 3988 + extra, so extra
        // 0 sits exactly at the size limit and extra 1 goes one byte past it.
        rung->m_strComment.assign(3988 - 12 - 3 + extra, 'c');
        std::string pseudo;
        CCompileErrorList errors;
        const bool compiled = rung->Compile(pseudo, errors);
        // Code and the pseudo listing are produced whether or not the size check then fails.
        EXPECT_EQ(rung->m_code.size(), 12u);
        EXPECT_NE(pseudo.find("Total bytes : 12\r\n"), std::string::npos);
        if (extra == 0) {
            EXPECT_TRUE(compiled);
            EXPECT_TRUE(errors.empty());
            continue;
        }
        EXPECT_FALSE(compiled);
        ASSERT_EQ(errors.size(), 1u);
        // The size error is reported once for the rung as a whole, at row 0 and column 0.
        EXPECT_EQ(errors[0]->m_strMessage, "Rung 3: Error 1 : Rung too large, please reduce number of instructions");
        EXPECT_EQ(errors[0]->m_nRow, 0);
        EXPECT_EQ(errors[0]->m_nColumn, 0);
        EXPECT_TRUE(errors[0]->IsError());
    }
}

}  // namespace
