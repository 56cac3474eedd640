// Workbooks: a sheet written is read back cell for cell; cells of every kind,
// a used area away from A1 and damaged files as the reader meets them.

#include <gtest/gtest.h>

#include <zip.h>

#include <filesystem>

#include "app/tests/AppTestFixture.h"
#include "databases/XlsxWorkbook.h"
#include "platform/base/File.h"

namespace {

// Fixture for the workbook tests; m_root and the WriteFile/ReadFile helpers come from AppTest, and
// MakeZip lets a test build an archive part by part, so the reader can be handed files the writer
// would never make.
class XlsxWorkbookTest : public AppTest {
protected:
    /// A workbook of the given parts, each stored under its name.
    std::string MakeZip(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries)
    {
        const std::string path = (m_root / name).string();
        // APPEND_STATUS_CREATE starts a new archive at the path; each EXPECT below marks a failed
        // step without stopping, so the test still reaches the reader and fails there with its own
        // message.
        zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
        EXPECT_NE(zip, nullptr);
        for (const auto& [entry, text] : entries) {
            // Each part is deflated at the default level and closed before the next one is opened,
            // as minizip needs one open entry at a time.
            EXPECT_EQ(zipOpenNewFileInZip(zip, entry.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                          Z_DEFAULT_COMPRESSION),
                      ZIP_OK);
            EXPECT_EQ(zipWriteInFileInZip(zip, text.data(), static_cast<unsigned>(text.size())), ZIP_OK);
            EXPECT_EQ(zipCloseFileInZip(zip), ZIP_OK);
        }
        EXPECT_EQ(zipClose(zip, nullptr), ZIP_OK);
        return path;
    }
    // The single sheet's r:id "rId1" must match the Id in Relations(); the tests store the sheet
    // at xl/worksheets/data.xml, so the reader has to resolve the target "worksheets/data.xml"
    // against xl/.
    static std::string Workbook() { return R"(<workbook><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)"; }
    static std::string Relations()
    {
        return R"(<Relationships><Relationship Id="rId1" Target="worksheets/data.xml"/></Relationships>)";
    }
};

TEST_F(XlsxWorkbookTest, SheetIsReadBackCellForCell)
{
    // Empty strings, a comma with quotes, non-ASCII text and the XML specials <&> all have to
    // survive; the third row is the longest, with four cells, which sets ColumnCount to 4.
    const std::vector<std::vector<std::string>> rows{{"TAG NAME", "", "A,\"B\""},
                                                     {"Grüße 灯", "12", ""},
                                                     {"", "", "", "<&>"}};
    const std::string path = (m_root / "book.xlsx").string();
    std::string error;
    ASSERT_TRUE(WriteXlsxSheet(path, rows, &error)) << error;
    XlsxSheet sheet;
    ASSERT_TRUE(ReadXlsxFirstSheet(path, sheet, &error)) << error;
    EXPECT_EQ(sheet.FirstRow(), 1u);
    EXPECT_EQ(sheet.FirstColumn(), 1u);
    EXPECT_EQ(sheet.RowCount(), 3u);
    EXPECT_EQ(sheet.ColumnCount(), 4u);
    for (uint32_t r = 0; r < 3; ++r)
        for (uint32_t c = 0; c < 4; ++c) {
            SCOPED_TRACE(testing::Message() << r << "," << c);
            // Rows shorter than the widest row read back as empty past their end, e.g. row 0,
            // column 3.
            const std::string expected = c < rows[r].size() ? rows[r][c] : "";
            EXPECT_EQ(GetExcelCellText(sheet, r + 1, c + 1, false), expected);
            // At() gives null for a blank, so an empty string written must produce no cell at all
            // rather than an empty one.
            EXPECT_EQ(sheet.At(r + 1, c + 1) != nullptr, !expected.empty()) << "empty texts stay blank";
        }
    // Row 3, column 1 was written as "", and with the last argument true the text falls back to
    // the address "A3".
    EXPECT_EQ(GetExcelCellText(sheet, 3, 1, true), "A3") << "an empty cell is named by its address";
}

TEST_F(XlsxWorkbookTest, CellKindsAndAnAreaAwayFromA1)
{
    // The used area runs from row 3 to row 4 and from column C (3) to AB (28), so RowCount is
    // 4-3+1 = 2 and ColumnCount is 28-3+1 = 26.
    const std::string sheetXml =
        R"(<worksheet><sheetData><row r="3"><c r="C3" t="s"><v>1</v></c><c r="D3"><v>2.6</v></c>)"
        R"(<c r="E3" t="b"><v>1</v></c><c r="F3" t="inlineStr"><is><t> in line </t></is></c></row>)"
        R"(<row r="4"><c r="AB4" t="str"><v>formula</v></c><c r="C4" t="e"><v>#N/A</v></c></row></sheetData></worksheet>)";
    // Shared string 1 is built from the runs "ri" and "ch"; the phonetic text in rPh must be left
    // out, giving "rich".
    const std::string shared =
        R"(<sst><si><t>zero</t></si><si><r><t>ri</t></r><r><t>ch</t></r><rPh><t>x</t></rPh></si></sst>)";
    const std::string path = MakeZip("kinds.xlsx", {{"xl/workbook.xml", Workbook()},
                                                    {"xl/_rels/workbook.xml.rels", Relations()},
                                                    {"xl/sharedStrings.xml", shared},
                                                    {"xl/worksheets/data.xml", sheetXml}});
    XlsxSheet sheet;
    std::string error;
    ASSERT_TRUE(ReadXlsxFirstSheet(path, sheet, &error)) << error;
    EXPECT_EQ(sheet.FirstRow(), 3u);
    EXPECT_EQ(sheet.FirstColumn(), 3u);
    EXPECT_EQ(sheet.RowCount(), 2u);
    EXPECT_EQ(sheet.ColumnCount(), 26u);
    // C3 has t="s" and value 1, so it takes the second shared string rather than the number.
    EXPECT_EQ(GetExcelCellText(sheet, 3, 3, false), "rich");
    EXPECT_EQ(GetExcelCellText(sheet, 3, 4, false), "3") << "numbers are rounded";
    EXPECT_EQ(GetExcelCellText(sheet, 3, 5, false), "") << "a Boolean reads as empty";
    // The inline string " in line " is read with its outer spaces trimmed.
    EXPECT_EQ(GetExcelCellText(sheet, 3, 6, false), "in line");
    // C4 has t="e", and an error cell reads as empty.
    EXPECT_EQ(GetExcelCellText(sheet, 4, 3, false), "");
    EXPECT_EQ(GetExcelCellText(sheet, 4, 28, false), "formula");
    // Row 9 lies outside the used area; column 27 is AA, so the address fallback gives "AA9".
    EXPECT_EQ(GetExcelCellText(sheet, 9, 27, true), "AA9");
    // 52 = 2×26 gives "AZ", and one more rolls over to "BA".
    EXPECT_EQ(ExcelColumnLetters(52), "AZ");
    EXPECT_EQ(ExcelColumnLetters(53), "BA");
}

TEST_F(XlsxWorkbookTest, DamagedWorkbooksAreRefusedWithAReason)
{
    struct Case {
        const char* what;
        std::string path;
    };
    // A minimal valid sheet, read after the loop to show that the same reader accepts a proper
    // archive.
    const std::string good = R"(<worksheet><sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData></worksheet>)";
    const Case cases[] = {
        {"not a zip", [&] {
             WriteFile(m_root / "plain.xlsx", "plain text");
             return (m_root / "plain.xlsx").string();
         }()},
        {"no workbook part", MakeZip("empty.xlsx", {{"other.xml", "<a/>"}})},
        {"broken xml", MakeZip("xml.xlsx", {{"xl/workbook.xml", Workbook()},
                                            {"xl/_rels/workbook.xml.rels", Relations()},
                                            {"xl/worksheets/data.xml", "<worksheet><sheetData><row>"}})},
        {"shared index out of range",
         MakeZip("shared.xlsx", {{"xl/workbook.xml", Workbook()},
                                 {"xl/_rels/workbook.xml.rels", Relations()},
                                 {"xl/worksheets/data.xml",
                                  R"(<worksheet><sheetData><row><c r="A1" t="s"><v>4</v></c></row></sheetData></worksheet>)"}})},
        {"bad reference", MakeZip("reference.xlsx", {{"xl/workbook.xml", Workbook()},
                                                     {"xl/_rels/workbook.xml.rels", Relations()},
                                                     {"xl/worksheets/data.xml",
                                                      R"(<worksheet><sheetData><row><c r="1A"><v>4</v></c></row></sheetData></worksheet>)"}})},
        {"missing sheet", MakeZip("nosheet.xlsx", {{"xl/workbook.xml", Workbook()},
                                                   {"xl/_rels/workbook.xml.rels", Relations()}})},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        XlsxSheet sheet;
        // The cell put in beforehand must still be there after each refused read.
        sheet.Put(1, 1, {XlsxCell::Text, 0, "kept"});
        std::string error;
        EXPECT_FALSE(ReadXlsxFirstSheet(test.path, sheet, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(GetExcelCellText(sheet, 1, 1, false), "kept") << "a refused file changes nothing";
    }
    XlsxSheet sheet;
    // This call passes no error pointer, so the reader has to work without one.
    EXPECT_TRUE(ReadXlsxFirstSheet(MakeZip("fine.xlsx", {{"xl/workbook.xml", Workbook()},
                                                         {"xl/_rels/workbook.xml.rels", Relations()},
                                                         {"xl/worksheets/data.xml", good}}),
                                   sheet));
}

TEST_F(XlsxWorkbookTest, FailedWriteKeepsTheOldFile)
{
    const std::string path = (m_root / "keep.xlsx").string();
    WriteFile(path, "old");
    // Renaming is made to fail, so the write must report failure while the earlier content of the
    // file stays as it was.
    plat::InjectFileFault(plat::FileFault::Rename);
    std::string error;
    EXPECT_FALSE(WriteXlsxSheet(path, {{"a"}}, &error));
    EXPECT_EQ(ReadFile(path), "old");
}

}  // namespace
