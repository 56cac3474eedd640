// The rung record of the ladder elements file, byte by byte.

#include <gtest/gtest.h>

#include "LadderTestFixture.h"
#include "RungTestSupport.h"
#include "ladder/model/LadderHosts.h"
#include "platform/base/File.h"

namespace {

using Bytes = std::vector<uint8_t>;

class RungRecordTest : public LadderTest {};

Bytes Written(CRung& rung)
{
    plat::MemoryFile file;
    EXPECT_TRUE(rung.WriteRecord(file));
    return file.Bytes();
}

TEST_F(RungRecordTest, EmptyRowsWriteTheHeaderAndThreeRowEndMarkers)
{
    CLadderDocBase document;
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
    taller.m_nPageHeight = 2080;
    CRung back;
    plat::MemoryFile input(bytes);
    ASSERT_TRUE(back.ReadRecord(input, &taller));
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
    rung->SetChanged(false);
    PlaceHLine(*rung, 1, 1, 2);
    const Bytes bytes = Written(*rung);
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
    EXPECT_TRUE(IsStoredCodeSound(Bytes{12, 1, 0xFF, 0xFF, 0, 1, 1, 1, 0, 1, 0, 0}));
    EXPECT_TRUE(IsStoredCodeSound(Bytes{}));
}

TEST_F(RungRecordTest, BrokenRecordsFail)
{
    auto rung = MakeRung(2);
    Bytes bytes = Written(*rung);
    {
        Bytes huge = bytes;
        huge[28] = 0xFF;  // code length far past the file's end
        huge[29] = 0xFF;
        CRung back;
        plat::MemoryFile input(huge);
        EXPECT_FALSE(back.ReadRecord(input, nullptr));
    }
    {
        Bytes cut(bytes.begin(), bytes.begin() + 27);  // inside the label
        CRung back;
        plat::MemoryFile input(cut);
        EXPECT_FALSE(back.ReadRecord(input, nullptr));
    }
    {
        Bytes unknown = bytes;
        unknown[unknown.size() - 1] = 99;  // second row: an element kind with no class
        unknown.insert(unknown.end(), 20, 0);
        CRung back;
        plat::MemoryFile input(unknown);
        EXPECT_FALSE(back.ReadRecord(input, nullptr));
        EXPECT_EQ(back.m_rows.size(), 1u);
    }
}

}  // namespace
