/*
 * Tests the shared compile-error list. Records are added with screen, rung, row, column, kind and
 * message, then read back as row marks, joined row messages, per-screen groups and formatted
 * lines. The list is process-wide state, so the fixture clears it before and after each test to
 * keep the tests apart.
 */
#include <gtest/gtest.h>

#include "ladder/model/CompileErrors.h"

namespace {

class CompileErrorsTest : public ::testing::Test {
protected:
    void SetUp() override { ClearCompileErrors(); }
    void TearDown() override { ClearCompileErrors(); }
};

TEST_F(CompileErrorsTest, RowMarks)
{
    // The arguments run screen, rung, row, column, kind, message, as the item checks further down
    // show. A row holding both an error and a warning is marked as an error, and a row holding
    // only warnings is marked as a warning.
    AddCompileErrorRecord(1, 2, 3, 1, COMPILE_WARNING, "w1");
    AddCompileErrorRecord(1, 2, 3, 4, COMPILE_ERROR, "e1");
    AddCompileErrorRecord(1, 2, 4, 1, COMPILE_WARNING, "w2");
    AddCompileErrorRecord(1, 2, 4, 2, COMPILE_WARNING, "w3");
    // A kind outside the two named ones still marks its row as an error.
    AddCompileErrorRecord(3, 2, 5, 2, 7, "other kinds are errors too");
    EXPECT_EQ(GetRowMark(1, 2, 3), ROW_MARK_ERROR);
    EXPECT_EQ(GetRowMark(1, 2, 4), ROW_MARK_WARNING);
    EXPECT_EQ(GetRowMark(1, 2, 5), ROW_MARK_NONE);
    EXPECT_EQ(GetRowMark(2, 2, 3), ROW_MARK_NONE);
    EXPECT_EQ(GetRowMark(3, 2, 5), ROW_MARK_ERROR);

    std::string text;
    int mark = -1;
    // The row's messages are joined in the order they were added, each ending in a newline, and
    // the mark argument receives the row's mark. A rung with no records gives an empty text and no
    // mark.
    EXPECT_EQ(GetRowMessages(text, 1, 2, 3, &mark), "w1\ne1\n");
    EXPECT_EQ(mark, ROW_MARK_ERROR);
    EXPECT_EQ(GetRowMessages(text, 1, 9, 3, &mark), "");
    EXPECT_EQ(mark, ROW_MARK_NONE);
}

TEST_F(CompileErrorsTest, ScreenRecompiledKeepsOnlyItsLastEntries)
{
    AddCompileErrorRecord(1, 1, 1, 1, 1, "main old");
    AddCompileErrorRecord(2, 1, 1, 1, 1, "interrupt");
    AddCompileErrorRecord(1, 2, 1, 1, 1, "main old 2");
    AddCompileErrorRecord(3, 1, 1, 1, 1, "sub");
    // Removing screen 1 drops only its entries and keeps the others in their order, so the new
    // screen 1 entry lands at the end.
    RemoveScreenCompileErrors(1);
    AddCompileErrorRecord(1, 5, 1, 1, 1, "main new");
    const auto& records = GetCompileErrorRecords();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_STREQ(records[0].message, "interrupt");
    EXPECT_STREQ(records[1].message, "sub");
    EXPECT_STREQ(records[2].message, "main new");
}

TEST_F(CompileErrorsTest, LongMessagesKeepTheir299FirstBytes)
{
    // Messages are cut to 299 bytes and zero-ended at byte 300. With 298 'y' bytes followed by a
    // two-byte UTF-8 character, that character would end at byte 300, so it is dropped whole along
    // with everything after it.
    AddCompileErrorRecord(1, 1, 1, 1, 1, std::string(400, 'x'));
    // A character that would be cut in half stays out.
    AddCompileErrorRecord(1, 1, 1, 1, 1, std::string(298, 'y') + "\xC3\xA9z");
    const auto& records = GetCompileErrorRecords();
    EXPECT_EQ(std::string(records[0].message), std::string(299, 'x'));
    EXPECT_EQ(std::string(records[1].message), std::string(298, 'y'));
    EXPECT_EQ(records[0].message[299], '\0');
}

TEST_F(CompileErrorsTest, AllCompileErrorsBySreen)
{
    // Screen 7 has no title and screen 0 has no place, so neither shows in the three requested
    // groups. The interrupt screen still gets a group, and that group is empty.
    AddCompileErrorRecord(1, 1, 2, 3, 1, "main");
    AddCompileErrorRecord(7, 1, 1, 1, 1, "gone subroutine");
    AddCompileErrorRecord(3, 4, 5, 6, 0, "sub warning");
    AddCompileErrorRecord(0, 0, 0, 0, 1, "network setting");
    const auto screens = CollectAllCompileErrors({{1, "Main Logic"}, {2, "Interrupt Logic"}, {3, "Subroutine Logic - A"}});
    ASSERT_EQ(screens.size(), 3u);
    ASSERT_EQ(screens[0].items.size(), 1u);
    EXPECT_TRUE(screens[1].items.empty());
    ASSERT_EQ(screens[2].items.size(), 1u);
    const CCompileErrorItem& item = *screens[2].items[0];
    EXPECT_EQ(item.m_nRungNumber, 4);
    EXPECT_EQ(item.m_nRow, 5);
    EXPECT_EQ(item.m_nColumn, 6);
    EXPECT_EQ(item.m_nKind, 0);
    EXPECT_FALSE(item.IsError());
    EXPECT_EQ(FormatCompileErrorLine(screens[2].title, item), "Subroutine Logic - A - sub warning");

    // An item whose rung, row and column are all zero has no place, and its line is the bare
    // message without the screen title.
    const CCompileErrorItem placeless(0, 0, 0, "network setting", 1);
    EXPECT_FALSE(placeless.HasPlace());
    EXPECT_EQ(FormatCompileErrorLine("Main Logic", placeless), "network setting");
}

}  // namespace
