// The rung record of the ladder elements file, byte by byte.

#include <gtest/gtest.h>

#include "LadderTestFixture.h"
#include "RungTestSupport.h"
#include "ladder/model/LadderHosts.h"
#include "platform/base/File.h"

namespace {

using Bytes = std::vector<uint8_t>;

class RungRecordTest : public LadderTest {};

// Writes the rung into a fresh in-memory file. The write's success is only an expectation, so the
// bytes are still returned for comparison when it fails.
Bytes Written(CRung& rung)
{
    plat::MemoryFile file;
    EXPECT_TRUE(rung.WriteRecord(file));
    return file.Bytes();
}

TEST_F(RungRecordTest, EmptyRowsWriteTheHeaderAndThreeRowEndMarkers)
{
    CLadderDocBase document;
    // Rows 4 to 6 are three rows, so with a top of 1000 the bottom is 880. These are stored as 0
    // and 120.
    auto rung = std::make_unique<CRung>(4, 6, 2, 1000, &document);
    rung->m_nHeaderRowCount = 1;
    const Bytes bytes = Written(*rung);
    const Bytes expected{1, 1, 0, 0, 1, 0, 2, 0,  // changed, boundary, rows shown, header rows, rung number
                         4, 0, 0, 0, 6, 0, 0, 0,  // first and last row
                         21, 0,                   // columns
                         0, 0, 0, 0, 120, 0, 0, 0,  // top and bottom below the page middle
                         0, 0,                      // empty comment and label
                         0, 0, 0, 0,                // no code
                         3, 0, 3, 0, '-', 3, 0, '-', 3, 0, '-'};
    EXPECT_EQ(bytes, expected);

    CLadderDocBase taller;
    // A taller page moves the stored offsets' anchor on read: top 0 becomes 1040, and bottom 120
    // becomes 1040 - 120 = 920.
    taller.m_nPageHeight = 2080;
    CRung back;
    plat::MemoryFile input(bytes);
    ASSERT_TRUE(back.ReadRecord(input, &taller));
    // The read must consume the whole record, including all three row-end markers.
    EXPECT_EQ(input.Tell(), input.Length());
    EXPECT_TRUE(back.IsChanged());
    EXPECT_TRUE(back.m_bBoundaryShown);
    EXPECT_EQ(back.m_nHeaderRowsShown, 0);
    EXPECT_EQ(back.m_nHeaderRowCount, 1);
    EXPECT_EQ(back.m_nRungNumber, 2);
    EXPECT_EQ(back.m_nFirstRow, 4);
    EXPECT_EQ(back.m_nLastRow, 6);
    EXPECT_EQ(back.m_nColumnCount, 21);
    EXPECT_EQ(back.m_nTop, 1040);
    EXPECT_EQ(back.m_nBottom, 920);
    // Rows are rebuilt from the stored count, numbered from 1 and linked back to the reading rung.
    ASSERT_EQ(back.m_rows.size(), 3u);
    EXPECT_EQ(back.m_rows[2]->m_nRowNumber, 3);
    EXPECT_EQ(back.m_rows[2]->m_pRung, &back);
}

TEST_F(RungRecordTest, TextsCodeAndElementsComeBack)
{
    auto rung = MakeRung(1);
    rung->m_strComment = "Fill";
    rung->m_strLabel = "L1";
    rung->m_code = {8, 17, 0, 2, 8, 1, 2, 1};
    // With the changed flag cleared, the first byte is 0, so the read-back shows the flag is kept
    // rather than forced on.
    rung->SetChanged(false);
    PlaceHLine(*rung, 1, 1, 2);
    const Bytes bytes = Written(*rung);
    // Each text is written as its characters followed by a zero. The 4-byte code length follows at
    // 34, then the code, the 2-byte row count and the rows.
    EXPECT_EQ(Bytes(bytes.begin() + 26, bytes.begin() + 34), (Bytes{'F', 'i', 'l', 'l', 0, 'L', '1', 0}));
    EXPECT_EQ(Bytes(bytes.begin() + 34, bytes.begin() + 38), (Bytes{8, 0, 0, 0}));
    EXPECT_EQ(Bytes(bytes.begin() + 38, bytes.begin() + 46), rung->m_code);
    EXPECT_EQ(Bytes(bytes.begin() + 46, bytes.begin() + 48), (Bytes{1, 0}));
    EXPECT_EQ(Bytes(bytes.end() - 3, bytes.end()), (Bytes{3, 0, '-'}));

    CRung back;
    plat::MemoryFile input(bytes);
    ASSERT_TRUE(back.ReadRecord(input, nullptr));
    EXPECT_FALSE(back.IsChanged());
    EXPECT_EQ(back.m_strComment, "Fill");
    EXPECT_EQ(back.m_strLabel, "L1");
    EXPECT_EQ(back.m_code, rung->m_code);
    ASSERT_EQ(back.m_rows[0]->Elements().size(), 1u);
    EXPECT_EQ(back.m_rows[0]->Elements()[0]->m_nKind, LAD_KIND_LINE);
    // Rewriting the read rung must give identical bytes, so reader and writer agree on every
    // field.
    EXPECT_EQ(Written(back), bytes);
}

TEST_F(RungRecordTest, UnsoundStoredCodeIsDroppedForRecompiling)
{
    const Bytes cases[] = {
        {8, 17, 0, 2},                 // record past the end
        {0, 17, 0, 2},                 // zero length
        {6, 17, 0, 2, 8, 1},           // not a multiple of 4
        {4, 5, 0, 0},                  // no such instruction
        {4, 1, 0, 0},                  // contact operands outside its record
        {12, 1, 0xFF, 0xFF, 0, 1, 1, 1, 0, 1, 0, 0, 2},  // trailing byte
    };
    // Each bad code is written as is. Reading still succeeds with the single row, but drops the
    // code and marks the rung changed so it is compiled again.
    for (const Bytes& code : cases) {
        SCOPED_TRACE(testing::PrintToString(code));
        auto rung = MakeRung(1);
        rung->m_code = code;
        rung->SetChanged(false);
        CRung back;
        plat::MemoryFile input(Written(*rung));
        ASSERT_TRUE(back.ReadRecord(input, nullptr));
        EXPECT_TRUE(back.m_code.empty());
        EXPECT_TRUE(back.IsChanged());
        EXPECT_EQ(back.m_rows.size(), 1u);
    }
    // The last case without its trailing byte is accepted, as is empty code.
    EXPECT_TRUE(IsStoredCodeSound(Bytes{12, 1, 0xFF, 0xFF, 0, 1, 1, 1, 0, 1, 0, 0}));
    EXPECT_TRUE(IsStoredCodeSound(Bytes{}));
}

// A rung of one row with a line across columns A to C; the line's record
// starts at byte 34 (header, two empty texts, no code, the row count).
TEST_F(RungRecordTest, GeometryOutsideWhatARungHoldsIsRefused)
{
    auto rung = MakeRung(1);
    PlaceHLine(*rung, 1, 1, 4);
    const Bytes good = Written(*rung);
    // 34 bytes of rung header through the row count, 23 for the line's record and 3 for the
    // row-end marker.
    ASSERT_EQ(good.size(), 34u + 23u + 3u);
    // Copies b, or the good record when b is empty, and writes value little-endian over width
    // bytes at offset at; nesting two calls patches two fields.
    auto with = [&good](size_t at, uint32_t value, size_t width, Bytes b = {}) {
        if (b.empty())
            b = good;
        for (size_t i = 0; i < width; ++i)
            b[at + i] = static_cast<uint8_t>(value >> (8 * i));
        return b;
    };
    // In the line's record the left edge is at 37, top at 41, right edge at 45, bottom at 49, row
    // at 53 and column at 55. The rung fields from 2 to 22 follow the header layout shown in the
    // first test.
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"element right edge at 2^30", with(45, 1u << 30, 4)},
        {"element left edge at the lowest 32-bit value", with(37, 0x80000000u, 4)},
        {"element right edge past the page", with(45, 840 + 41, 4)},
        {"element left of its right edge", with(37, 200, 4)},
        {"element starting below the rung", with(41, 1000 + 60, 4, with(49, 1000 + 60, 4))},
        {"element top above the page", with(41, 0xFFFFFFECu, 4)},
        {"element row past a rung's rows", with(53, kLadderMaxRungRows + 1, 2)},
        {"element column past the page", with(55, kLadderColumnCount + 2, 2)},
        {"more rows than a rung holds", with(32, kLadderMaxRungRows + 1, 2)},
        {"last row at the highest 32-bit value", with(12, 0x7FFFFFFFu, 4)},
        {"first row at 0", with(8, 0, 4)},
        {"rows deeper than any page", with(8, 0x7FFFFFF0u, 4, with(12, 0x7FFFFFF0u, 4))},
        {"last row before the first", with(12, 0, 4)},
        {"top at the lowest 32-bit value", with(18, 0x80000000u, 4)},
        {"bottom deeper than any page", with(22, 1u << 30, 4)},
        {"band taller than its rows", with(22, 1000 + 80, 4)},
        {"more columns than the page", with(16, kLadderColumnCount + 1, 2)},
        {"header rows shown without header rows", with(2, 1, 2)},
        {"more header rows than the texts need", with(4, 3, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CRung back;
        plat::MemoryFile input(c.bytes);
        // Each case must make the read fail; only the verdict is checked, not the partly read
        // rung.
        EXPECT_FALSE(back.ReadRecord(input, nullptr));
    }
    // A box in the last row may reach below it, as uploaded rungs place them.
    CRung reaching;
    // The line's bottom, stored as 20 at its row's middle, is moved two cell sizes lower, past the
    // rung's only row, and is still accepted.
    plat::MemoryFile below(with(49, 20 + 2 * kLadderCellSize, 4));
    EXPECT_TRUE(reaching.ReadRecord(below, nullptr));

    CRung back;
    plat::MemoryFile input(good);
    ASSERT_TRUE(back.ReadRecord(input, nullptr));
    ASSERT_EQ(back.m_rows.size(), 1u);
    ASSERT_EQ(back.m_rows[0]->Elements().size(), 1u);
    // The stored geometry comes back as the same page rectangle that was placed.
    EXPECT_EQ(back.m_rows[0]->Elements()[0]->m_rect, plat::Rect(CellLeft(1), RowMiddle(1), CellLeft(4), RowMiddle(1)));
}

TEST_F(RungRecordTest, BrokenRecordsFail)
{
    auto rung = MakeRung(2);
    Bytes bytes = Written(*rung);
    {
        Bytes huge = bytes;
        // Bytes 28 and 29 are the low half of the 4-byte code length, making it 65535, far more
        // than the file holds.
        huge[28] = 0xFF;  // code length far past the file's end
        huge[29] = 0xFF;
        CRung back;
        plat::MemoryFile input(huge);
        EXPECT_FALSE(back.ReadRecord(input, nullptr));
    }
    {
        // 27 bytes end just after the comment's zero at offset 26, before the label's terminator.
        Bytes cut(bytes.begin(), bytes.begin() + 27);  // inside the label
        CRung back;
        plat::MemoryFile input(cut);
        EXPECT_FALSE(back.ReadRecord(input, nullptr));
    }
    {
        Bytes unknown = bytes;
        // The last byte is the second row's '-', which is read as an element kind. The 20 zero
        // bytes after it keep the input from simply running out.
        unknown[unknown.size() - 1] = 99;  // second row: an element kind with no class
        unknown.insert(unknown.end(), 20, 0);
        CRung back;
        plat::MemoryFile input(unknown);
        EXPECT_FALSE(back.ReadRecord(input, nullptr));
        // The first row, read before the failure, is kept; the failing row is not.
        EXPECT_EQ(back.m_rows.size(), 1u);
    }
}

}  // namespace
