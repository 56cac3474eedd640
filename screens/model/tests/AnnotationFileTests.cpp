/*
 * Checks a project's annotation text file, made of blocks that hold a line count, a screen number
 * and a description, followed by further lines when the count exceeds three. The tests parse
 * blocks into a screen file index, load them from the project folder and copy the lines before a
 * block. They also check the line reader, the apostrophe encoding of line breaks and the number
 * parsing helpers.
 */
#include "screens/model/AnnotationFile.h"

#include <gtest/gtest.h>

#include "app/ProjectFiles.h"
#include "platform/base/File.h"
#include "screens/model/ScreenFileIndex.h"
#include "screens/model/tests/ScreenFileTestSupport.h"

namespace {

ScreenBytes AnnotationBytes(const std::string& text) { return ScreenBytes(text.begin(), text.end()); }

std::string AnnotationText(const ScreenBytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Screen 3 with one object (the object's description empty), then screen 9
// with a two-line description and none, then screen 1.
const char* const kAnnotationSample = "\r\n"
                                      "5\r\n3\r\nFirst screen\r\nValve 1\r\n\r\n"
                                      "3\r\n9\r\nTwo'lines\r\n"
                                      "3\r\n1\r\nStart\r\n";

}  // namespace

// Writes the given text as the project's annotation file, at the path that the project file names
// give for it.
class AnnotationFileTest : public ScreenFileTest {
protected:
    void WriteAnnotations(const std::string& text) const
    {
        WriteFile(GetProjectFileName(ProjectPath(), PFK_ANNOTATIONS), text);
    }
};

TEST_F(AnnotationFileTest, BlocksAreReadWithTheirFirstLineAndDescription)
{
    plat::MemoryFile file(AnnotationBytes(kAnnotationSample));
    CTextLineFile lines(file);
    CScreenFileIndex index;
    ASSERT_TRUE(index.ReadAnnotationLines(lines));
    struct Expected {
        uint32_t number, firstLine;
        const char* description;
    };
    const Expected expected[] = {{3, 2, "First screen"}, {9, 7, "Two\r\nlines"}, {1, 10, "Start"}};
    ASSERT_EQ(index.Annotations().size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(index.Annotations()[k].m_nScreenNumber, expected[k].number);
        EXPECT_EQ(index.Annotations()[k].m_nFirstLine, expected[k].firstLine);
        EXPECT_EQ(index.Annotations()[k].m_strDescription, expected[k].description);
    }
}

TEST_F(AnnotationFileTest, LoadingSortsByScreenNumber)
{
    WriteAnnotations(kAnnotationSample);
    CScreenFileIndex index;
    ASSERT_TRUE(index.LoadAnnotations(ProjectPath()));
    ASSERT_EQ(index.Annotations().size(), 3u);
    EXPECT_EQ(index.Annotations()[0].m_nScreenNumber, 1u);
    EXPECT_EQ(index.Annotations()[0].m_nFirstLine, 10u);
    EXPECT_EQ(index.Annotations()[2].m_nScreenNumber, 9u);
    EXPECT_EQ(index.FindAnnotation(3)->m_strDescription, "First screen");
}

TEST_F(AnnotationFileTest, DisabledAnnotationsTouchNoFileAndAMissingFileDisablesThem)
{
    SetAnnotationsEnabled(false);
    CScreenFileIndex index;
    EXPECT_TRUE(index.LoadAnnotations(ProjectPath()));  // no file exists
    EXPECT_TRUE(m_dialogs->Messages().empty());

    // When annotations are enabled and no file exists, the load fails, shows one message and
    // switches annotations off.
    SetAnnotationsEnabled(true);
    EXPECT_FALSE(index.LoadAnnotations(ProjectPath()));
    EXPECT_FALSE(AnnotationsEnabled());
    EXPECT_EQ(m_dialogs->Messages().size(), 1u);
    // Turns the setting back on after the failed load cleared it.
    SetAnnotationsEnabled(true);
}

TEST_F(AnnotationFileTest, ABlockWithoutItsThreeLinesEndsTheReadingAsDamage)
{
    for (const char* broken : {"2\r\n4\r\nx\r\n", "many\r\n4\r\nx\r\n", "3\r\n4\r\n"}) {
        SCOPED_TRACE(broken);
        m_dialogs->Clear();
        plat::MemoryFile file(AnnotationBytes(std::string("\r\n3\r\n1\r\nStart\r\n") + broken));
        CTextLineFile lines(file);
        CScreenFileIndex index;
        EXPECT_FALSE(index.ReadAnnotationLines(lines));
        ASSERT_EQ(index.Annotations().size(), 1u);
        EXPECT_EQ(index.Annotations()[0].m_strDescription, "Start");
        ASSERT_EQ(MessageTexts().size(), 1u);
        EXPECT_NE(MessageTexts()[0].find("annotation block at line 5"), std::string::npos);
    }
}

TEST_F(AnnotationFileTest, LinesBeforeABlockAreCopiedAndTheSourceLeftAfterIt)
{
    plat::MemoryFile source(AnnotationBytes(kAnnotationSample));
    plat::MemoryFile target;
    CTextLineFile from(source), to(target);
    std::string skipped;
    ASSERT_TRUE(from.ReadLine(skipped));  // wherever the source stood, copying starts at its head
    CScreenFileIndex index;
    ASSERT_TRUE(index.CopyAnnotationLinesBefore(7, from, to));
    EXPECT_EQ(AnnotationText(target.Bytes()), "\r\n5\r\n3\r\nFirst screen\r\nValve 1\r\n\r\n");
    std::string next;
    ASSERT_TRUE(from.ReadLine(next));
    EXPECT_EQ(next, "3");
    ASSERT_TRUE(from.ReadLine(next));
    EXPECT_EQ(next, "1");
    EXPECT_FALSE(index.CopyAnnotationLinesBefore(1, from, to));
}

TEST_F(AnnotationFileTest, TextsNeverSpanLines)
{
    plat::MemoryFile file;
    CTextLineFile lines(file);
    ASSERT_TRUE(WriteAnnotationLine(lines, "Fill\r\nthe tank"));
    ASSERT_TRUE(WriteAnnotationLine(lines, "Pumpe Süd's"));
    // A line break is written as an apostrophe, and the ü as its single Windows-1252 byte 0xFC.
    EXPECT_EQ(AnnotationText(file.Bytes()), "Fill'the tank\r\nPumpe S\xFC" "d's\r\n");
    ASSERT_TRUE(lines.Rewind());
    std::string text;
    ASSERT_TRUE(ReadAnnotationLine(lines, text));
    EXPECT_EQ(text, "Fill\r\nthe tank");
    ASSERT_TRUE(ReadAnnotationLine(lines, text));
    EXPECT_EQ(text, "Pumpe Süd\r\ns");  // a typed apostrophe comes back as a line break
    EXPECT_FALSE(ReadAnnotationLine(lines, text));
}

TEST_F(AnnotationFileTest, BlockHeadersAreThreeLines)
{
    CAnnotationBlockHeader header;
    header.m_strLineCount = "5";
    header.m_strScreenNumber = "3";
    header.m_strDescription = "Two\r\nlines";
    plat::MemoryFile file;
    CTextLineFile lines(file);
    ASSERT_TRUE(header.WriteAnnotationBlockHeader(lines));
    EXPECT_EQ(AnnotationText(file.Bytes()), "5\r\n3\r\nTwo'lines\r\n");
    // Writing encodes the description in place, so the header's own field keeps the apostrophe
    // form.
    EXPECT_EQ(header.m_strDescription, "Two'lines");

    ASSERT_TRUE(lines.Rewind());
    CAnnotationBlockHeader read;
    ASSERT_TRUE(read.ReadAnnotationBlockHeader(lines));
    EXPECT_EQ(read.m_strLineCount, "5");
    EXPECT_EQ(read.m_strScreenNumber, "3");
    EXPECT_EQ(read.m_strDescription, "Two\r\nlines");
    EXPECT_FALSE(read.ReadAnnotationBlockHeader(lines));
}

TEST(AnnotationTextTest, LinesEndInLineFeedsWithOrWithoutCarriageReturn)
{
    // A bare line feed also ends a line, a 5000-byte line is read whole, and a last line without a
    // terminator is still returned; reaching the end does not count as a failure.
    plat::MemoryFile file(AnnotationBytes(std::string("one\ntwo\r\n\r\n") + std::string(5000, 'x') + "\r\nlast"));
    CTextLineFile lines(file);
    std::vector<std::string> read;
    for (std::string line; lines.ReadLine(line);)
        read.push_back(line);
    EXPECT_EQ(read, (std::vector<std::string>{"one", "two", "", std::string(5000, 'x'), "last"}));
    EXPECT_FALSE(lines.Failed());

    plat::MemoryFile empty;
    CTextLineFile none(empty);
    std::string line;
    EXPECT_FALSE(none.ReadLine(line));
    EXPECT_FALSE(none.Failed());
}

TEST(AnnotationTextTest, WritingAfterReadingContinuesAtTheLineRead)
{
    plat::MemoryFile file(AnnotationBytes("first\r\nsecond\r\nthird\r\n"));
    CTextLineFile lines(file);
    std::string line;
    ASSERT_TRUE(lines.ReadLine(line));
    ASSERT_TRUE(lines.WriteLine("SECOND"));
    // The write goes where the next line began; here both lines have six characters, so the third
    // line is untouched.
    EXPECT_EQ(AnnotationText(file.Bytes()), "first\r\nSECOND\r\nthird\r\n");
}

TEST(AnnotationTextTest, LineBreaksAndNumbers)
{
    // Only a carriage return plus line feed pair becomes an apostrophe, while a lone line feed or
    // carriage return stays. Each apostrophe is restored to a pair, so two apostrophes give two
    // pairs.
    EXPECT_EQ(ReplaceLineBreaks("a\r\nb\nc\rd\r\n"), "a'b\nc\rd'");
    std::string text = "a'b''";
    RestoreLineBreaks(text);
    EXPECT_EQ(text, "a\r\nb\r\n\r\n");
    struct Case {
        const char* text;
        long value;
    };
    // Parsing skips leading spaces, takes a sign and digits, stops at the first other character
    // and gives 0 when no digit leads.
    const Case cases[] = {{"12", 12}, {"  7", 7}, {"-4x", -4}, {"12abc", 12}, {"abc", 0}, {"", 0}, {"+9", 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextToLong(c.text), c.value);
        EXPECT_EQ(TextToInt(c.text), static_cast<int>(c.value));
    }
    // A value too large for an int is clamped to INT32_MAX.
    EXPECT_EQ(TextToInt("99999999999999999999"), INT32_MAX);
}
