// The tag, alarm and message rows: export layouts, the row imports with the
// reports they give, and the CSV and workbook jobs that carry them through files.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/TextUtil.h"
#include "app/tests/AppTestFixture.h"
#include "databases/DatabaseStrings.h"
#include "databases/ImportExportJob.h"
#include "databases/ImportExportLayouts.h"
#include "databases/RowImport.h"
#include "databases/XlsxWorkbook.h"
#include "imagelib/QvMetaUtility.h"
#include "tags/DataTypes.h"
#include "tags/Expression.h"
#include "tags/ExpressionParser.h"
#include "tags/TagDialogUtilities.h"

namespace {

using Row = std::vector<std::string>;

// Every test starts and ends with empty alarm and message lists and no job dialogs set, and the
// tags it added are deleted afterwards, because these lists are shared by all tests.
class ImportExportTest : public AppTest {
protected:
    CProjectTagList m_projectTags;
    void SetUp() override
    {
        AppTest::SetUp();
        RegisterDatabaseStrings();
        AlarmDatabase().clear();
        MessageDatabase().clear();
        SetImportJobDialogs({});
    }
    void TearDown() override
    {
        AlarmDatabase().clear();
        MessageDatabase().clear();
        DeleteAllTags(GetProjectTagList());
        SetImportJobDialogs({});
        AppTest::TearDown();
    }
    CTagList* AddTag(const std::string& name, uint8_t dataType, int32_t ioType = TAG_IO_INTERNAL)
    {
        auto tag = std::make_unique<CTagList>();
        // IDs follow the highest existing one, so the first tag of a test gets ID 1.
        tag->m_nTagId = CTagDialogUtilities().GetMaxTagId(false) + 1;
        tag->m_strName = name;
        tag->m_nDataType = dataType;
        tag->m_nIoType = ioType;
        return GetProjectTagList().Add(std::move(tag));
    }
    /// An alarm row of the export layout, 26 cells.
    static Row AlarmRow(const std::string& number, const std::string& tag, const std::string& state,
                        const std::string& low = "", const std::string& high = "")
    {
        // Cells used: 0 number, 1 tag name, 2 range option or state, 3 and 4 the limits, 5 to 8
        // display, log, print and send message, 9 group, 10 unit, 12 the first text, 21 char size,
        // and 24 and 25 the alignments. The rest stay empty.
        Row row(kAlarmExportCellCount);
        row[0] = number;
        row[1] = tag;
        row[2] = state;
        row[3] = low;
        row[4] = high;
        row[5] = "YES";
        row[6] = "YES";
        row[7] = "NO";
        row[8] = "NO";
        row[12] = "Tank high";
        return row;
    }
    // Queues one confirmed answer with this single path for the next file dialog.
    void AnswerFile(const std::filesystem::path& path) { m_dialogs->QueueFileAnswer({true, {path.string()}, false}); }
    std::string LastMessage() const { return m_dialogs->Messages().empty() ? "" : m_dialogs->Messages().back().text; }
    /// Runs a job with the mapping dialog answered (header row, only addresses).
    void RunJob(uint32_t job, bool onlyAddresses = false)
    {
        CImportExportJob run(job);
        // Confirms the mapping dialog and sets only bOnlyAddresses; the column dialog is confirmed
        // with its default choice.
        run.m_dialogs.chooseMapping = [onlyAddresses](uint32_t, CImportMappingChoice& choice) {
            choice.bOnlyAddresses = onlyAddresses;
            return true;
        };
        run.m_dialogs.chooseExcelColumns = [](const std::vector<std::string>&, CExcelColumnChoice&) { return true; };
        // Copied when the job runs, so a test sets m_replacePrompt before calling RunJob.
        run.m_dialogs.replacePrompt = m_replacePrompt;
        run.Run();
    }
    CMessageReplacePrompt m_replacePrompt;
    std::string m_log;
};

// A trailing comma adds no field, so "a,b," gives two fields and "," one empty field, while an
// inner empty field is kept. Doubled quotes inside a quoted field give one quote. The return value
// is the field count.
TEST(CsvTextTest, SplitAndQuote)
{
    struct Case {
        const char* line;
        Row fields;
    };
    for (const Case& test : {Case{"a,b,", {"a", "b"}}, Case{"a,,b", {"a", "", "b"}},
                             Case{"\"x,\"\"y\"\"\",1", {"x,\"y\"", "1"}}, Case{"\"\",2", {"", "2"}},
                             Case{",", {""}}}) {
        SCOPED_TRACE(test.line);
        Row fields;
        EXPECT_EQ(SplitCsvLine(test.line, fields), test.fields.size());
        EXPECT_EQ(fields, test.fields);
    }
    // Each text must come back unchanged through QuoteCsvField and SplitCsvLine, including an
    // empty text, commas and a lone quote.
    for (const std::string name : {"", "PUMP", "A,B", "say \"hi\"", "\""}) {
        SCOPED_TRACE(name);
        Row fields;
        (void)SplitCsvLine(QuoteCsvField(name) + ",end", fields);
        EXPECT_EQ(fields, (Row{name, "end"}));
    }
}

// ---- alarms ------------------------------------------------------------------------------

TEST_F(ImportExportTest, AlarmRowTakesItsFieldsAndKeepsTheListOrdered)
{
    // The tag cell is matched after trimming and regardless of case, and shown number 3 is stored
    // as 1003.
    AddTag("LEVEL", UNSIGNED_INT_16);
    ASSERT_EQ(ImportAlarmRow(AlarmRow("3", " level ", "Out of Range", "10", "90")), "");
    ASSERT_EQ(AlarmDatabase().size(), 1u);
    const CAlarmDatabaseList& alarm = *AlarmDatabase()[0];
    EXPECT_EQ(alarm.number, 1003u);
    EXPECT_EQ(alarm.tagId, 1u);
    EXPECT_EQ(alarm.rangeOption, ALARM_OUT_OF_RANGE);
    const CValueTypeUtilities values(UNSIGNED_INT_16);
    EXPECT_EQ(values.BytesToText(alarm.lowLimit), "10");
    EXPECT_EQ(values.BytesToText(alarm.highLimit), "90");
    EXPECT_EQ(std::tie(alarm.display, alarm.log, alarm.print, alarm.sendMessage), std::make_tuple(1, 1, 0, 0));
    EXPECT_EQ(alarm.languageCount, 1);
    EXPECT_EQ(alarm.texts[0], "Tank high");
    EXPECT_EQ(alarm.horizontalAlignment, 2) << "an empty Horizontal cell is Right";
    EXPECT_EQ(alarm.verticalAlignment, 2) << "an empty Vertical cell is Bottom";
    EXPECT_EQ(alarm.charSize, 1) << "an empty CHAR SIZE keeps 8x16";
    EXPECT_EQ(alarm.textColour, 0xF0F0F0u);

    // A row with a number that is already taken is refused and leaves the first alarm as it was.
    EXPECT_EQ(ImportAlarmRow(AlarmRow("3", "LEVEL", "Equal", "5")), "Alarm id [3] already present.");
    EXPECT_EQ(AlarmDatabase()[0]->rangeOption, ALARM_OUT_OF_RANGE) << "the existing alarm stays";

    // Rows arrive as 9, 5 and 7, but the list stays sorted by number.
    for (const char* number : {"9", "5", "7"})
        ASSERT_EQ(ImportAlarmRow(AlarmRow(number, "LEVEL", "Equal", "1")), "") << number;
    std::vector<uint32_t> numbers;
    for (const auto& entry : AlarmDatabase())
        numbers.push_back(entry->ShownNumber());
    EXPECT_EQ(numbers, (std::vector<uint32_t>{3, 5, 7, 9}));
}

TEST_F(ImportExportTest, AlarmRowRefusals)
{
    AddTag("LEVEL", UNSIGNED_INT_16);
    AddTag("NAME", ASCII_STRING);
    AddTag("LAMP", DISCRETE);
    struct Case {
        const char* what;
        Row row;
        std::string error;
    };
    // Group 99 and unit 5000 are both out of range, and the unit is reported first. sendGroup
    // keeps group 99 with a valid unit of 4095, so only the group is reported.
    Row sendUnit = AlarmRow("4", "LEVEL", "Equal", "1");
    sendUnit[8] = "yes";
    sendUnit[9] = "99";
    sendUnit[10] = "5000";
    Row negativeUnit = sendUnit;
    negativeUnit[10] = "-1";
    negativeUnit[9] = "0";
    Row sendGroup = sendUnit;
    sendGroup[10] = "4095";
    // "Between" is no range option, and 70000 does not fit the unsigned 16-bit tag. In Range needs
    // a high limit. The range option itself is matched regardless of case, since "in range" fails
    // only on its limits.
    const Case cases[] = {
        {"missing tag", AlarmRow("1", "NONE", "Equal", "1"), "Tag [NONE] does not exist."},
        {"string tag", AlarmRow("1", "NAME", "Equal", "1"),
         "Tag [NAME] with datatype [ASCII_STRING] does not support alarms."},
        {"range option", AlarmRow("1", "LEVEL", "Between", "1"), "Alarm id [1]'s Range Option is not valid."},
        {"low limit", AlarmRow("1", "LEVEL", "Equal", "70000"), "Alarm id [1]'s Low Limit is out of range."},
        {"in range without high", AlarmRow("1", "LEVEL", "In Range", "1"), "Alarm id [1]'s High Limit is out of range."},
        {"limits crossed", AlarmRow("2", "LEVEL", "in range", "9", "8"),
         "Alarm id [2]'s High Limit should be greater than Low Limit."},
        {"unit before group", sendUnit, "Alarm id [4]'s Unit Number is out of range."},
        {"negative unit", negativeUnit, "Alarm id [4]'s Unit Number is out of range."},
        {"group", sendGroup, "Alarm id [4]'s Group Number is out of range."},
        {"number zero", AlarmRow("0", "LEVEL", "Equal", "1"), "Alarm id [0] is not valid."},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(ImportAlarmRow(test.row), test.error);
    }
    EXPECT_TRUE(AlarmDatabase().empty()) << "a refused row adds nothing";

    Row quiet = sendUnit;
    quiet[8] = "NO";
    EXPECT_EQ(ImportAlarmRow(quiet), "") << "unit and group are not read without sending";
    EXPECT_EQ(AlarmDatabase()[0]->unit, 0u);
    // Equal limits are accepted for In Range; only a high limit below the low one is refused.
    Row equalLimits = AlarmRow("6", "LEVEL", "In Range", "8", "8");
    EXPECT_EQ(ImportAlarmRow(equalLimits), "");

    // For a discrete tag, cell 2 gives the state. Yes/No cells accept only the whole word, in any
    // case: "yEs" sets log, while a lone "Y" clears display. "LEFT" gives 0, "center" gives 1 and
    // "32X64" gives char size 9.
    Row lamp = AlarmRow("8", "LAMP", "Yes");
    lamp[5] = "Y";
    lamp[6] = "yEs";
    lamp[24] = "LEFT";
    lamp[25] = "center";
    lamp[21] = "32X64";
    ASSERT_EQ(ImportAlarmRow(lamp), "");
    const CAlarmDatabaseList& taken = *AlarmDatabase().back();
    EXPECT_EQ(taken.state, 1);
    EXPECT_EQ(taken.display, 0) << "a single Y clears";
    EXPECT_EQ(taken.log, 1);
    EXPECT_EQ(std::tie(taken.horizontalAlignment, taken.verticalAlignment, taken.charSize), std::make_tuple(0, 1, 9));
}

TEST_F(ImportExportTest, AlarmExportCells)
{
    CTagList* level = AddTag("LEVEL", SIGNED_INT_16);
    CTagList* lamp = AddTag("LAMP", DISCRETE);
    auto equal = std::make_unique<CAlarmDatabaseList>();
    equal->number = 1004;
    equal->tagId = level->m_nTagId;
    equal->rangeOption = ALARM_EQUAL;
    CValueTypeUtilities(SIGNED_INT_16).ValueToBytes(-7, equal->lowLimit);
    CValueTypeUtilities(SIGNED_INT_16).ValueToBytes(99, equal->highLimit);
    // Alignments outside the known values are exported as the defaults, Right and Bottom, and an
    // Equal alarm exports an empty high limit.
    equal->horizontalAlignment = 7;
    equal->verticalAlignment = -1;
    auto discrete = std::make_unique<CAlarmDatabaseList>();
    discrete->number = 1005;
    discrete->tagId = lamp->m_nTagId;
    discrete->state = 0;
    const CTagDialogUtilities access;
    const Row cells = AlarmExportRow(*equal, access);
    ASSERT_EQ(cells.size(), kAlarmExportCellCount);
    EXPECT_EQ((Row{cells[0], cells[1], cells[2], cells[3], cells[4], cells[24], cells[25]}),
              (Row{"4", "LEVEL", "Equal", "-7", "", "Right", "Bottom"}));
    const Row lampCells = AlarmExportRow(*discrete, access);
    // A discrete alarm exports its state as NO and no limits.
    EXPECT_EQ((Row{lampCells[2], lampCells[3], lampCells[4]}), (Row{"NO", "", ""}));
    const Row titles = AlarmExportTitles();
    ASSERT_EQ(titles.size(), kAlarmExportColumnCount);
    // The title row ends in two untitled columns after Vertical, beyond the 26 cells of an alarm
    // row.
    EXPECT_EQ((Row{titles[25], titles[26], titles[27]}), (Row{"Vertical", "", ""}));
}

TEST_F(ImportExportTest, AlarmsGoThroughCsvAndBack)
{
    // A tag name with quotes and a comma checks quoting on export and splitting on import.
    AddTag("TANK \"A\",1", UNSIGNED_INT_16);
    ASSERT_EQ(ImportAlarmRow(AlarmRow("12", "TANK \"A\",1", "Out of Range", "10", "90")), "");
    CAlarmDatabaseList& first = *AlarmDatabase()[0];
    first.texts[0] = "High, very \"high\"\r\nlevel";
    first.texts[2] = "third";
    first.languageCount = 3;
    first.sendMessage = 1;
    first.group = 15;
    first.unit = 4095;
    first.textColour = CQvMetaUtility::getPGIColor(12);
    first.horizontalAlignment = 1;
    first.verticalAlignment = 0;
    first.charSize = 4;
    // Copied before the export because the list is cleared before the import.
    const CAlarmDatabaseList original = first;
    const std::filesystem::path file = m_root / "alarms.csv";

    AnswerFile(file);
    RunJob(JOB_EXPORT_ALARMS_CSV);
    EXPECT_EQ(LastMessage(), "Successfully exported 1  Alarm(s) to CSV file.");
    const std::string text = ReadFile(file);
    // The title line ends with two empty fields after Vertical.
    EXPECT_EQ(text.substr(0, text.find("\r\n")).substr(text.find("Vertical")), "Vertical,,") << "two untitled columns";
    EXPECT_NE(text.find("\"TANK \"\"A\"\",1\""), std::string::npos) << "the tag name is quoted";

    AlarmDatabase().clear();
    AnswerFile(file);
    RunJob(JOB_IMPORT_ALARMS_CSV);
    EXPECT_EQ(LastMessage(), "Successfully imported 1 Alarm(s) from " + file.string() + ".");
    ASSERT_EQ(AlarmDatabase().size(), 1u);
    CAlarmDatabaseList expected = original;
    expected.texts[0] = "High, very \"high\" level";  // the CSV line carries no line break
    // IsSame also covers the colour, alignments, group, unit and third text set above.
    EXPECT_TRUE(AlarmDatabase()[0]->IsSame(expected));
}

// ---- messages ----------------------------------------------------------------------------

TEST_F(ImportExportTest, MessageRowsAskBeforeReplacing)
{
    // Message rows use cell 0 for the number and cell 8 for the first text.
    const auto row = [](const std::string& number, const std::string& text) {
        Row cells(kMessageExportColumnCount);
        cells[0] = number;
        cells[8] = text;
        return cells;
    };
    // choice carries the answer from row to row. While it is MESSAGE_REPLACE the prompt is asked
    // for each existing number, so an empty prompt is enough while no number exists yet.
    int32_t choice = MESSAGE_REPLACE;
    for (const char* number : {"1", "2", "3"})
        ASSERT_EQ(ImportMessageRow(row(number, std::string("old ") + number), choice, {}), "");
    std::vector<uint32_t> asked;
    const CMessageReplacePrompt prompt = [&](uint32_t shown, const std::string& oldText, const std::string& newText) {
        asked.push_back(shown);
        EXPECT_EQ(oldText, "old " + std::to_string(shown));
        EXPECT_EQ(newText, "new");
        // Answering Replace All once makes the following rows replace without asking.
        return MESSAGE_REPLACE_ALL;
    };
    choice = MESSAGE_REPLACE;
    for (const char* number : {"1", "3", "2"})
        (void)ImportMessageRow(row(number, "new"), choice, prompt);
    EXPECT_EQ(asked, (std::vector<uint32_t>{1})) << "Replace All asks once";
    for (const auto& message : MessageDatabase())
        EXPECT_EQ(message->languages[0].text, "new");

    choice = MESSAGE_REPLACE;
    const CMessageReplacePrompt keepAll = [](uint32_t, const std::string&, const std::string&) {
        return MESSAGE_DO_NOT_REPLACE_ANY;
    };
    (void)ImportMessageRow(row("2", "newer"), choice, keepAll);
    (void)ImportMessageRow(row("0", "added"), choice, keepAll);
    ASSERT_EQ(MessageDatabase().size(), 4u);
    EXPECT_EQ(MessageDatabase()[0]->messageNumber, 2000u) << "kept in order by number";
    EXPECT_EQ(MessageDatabase()[2]->languages[0].text, "new");
    EXPECT_EQ(MessageDatabase()[0]->charSize, CMessageDatabaseList(false).charSize) << "empty size keeps the default";
    EXPECT_EQ(MessageDatabase()[0]->textColour, CQvMetaUtility::getPGIColor(0));
}

TEST_F(ImportExportTest, MessagesGoThroughCsvAndCancelStopsTheImport)
{
    for (uint32_t number : {2001u, 2002u, 2003u}) {
        auto message = std::make_unique<CMessageDatabaseList>(false);
        message->messageNumber = number;
        message->languages[0].text = "Pump, " + std::to_string(number) + " \"on\"";
        message->languages[1].text = "Pumpe läuft";
        message->languages[2].text = "泵运行";  // no Windows-1252 byte for it: the file goes out as UTF-8
        message->languageCount = 3;
        message->printMessage = 1;
        message->textBlink = 1;
        message->charSize = 3;
        message->backgroundColour = CQvMetaUtility::getPGIColor(40);
        MessageDatabase().push_back(std::move(message));
    }
    CMessageDatabaseListArray original;
    // A deep copy, compared after the list has gone out and come back through the file.
    CopyMessageDatabaseList(MessageDatabase(), original);
    const std::filesystem::path file = m_root / "messages.csv";
    AnswerFile(file);
    RunJob(JOB_EXPORT_MESSAGES_CSV);
    MessageDatabase().clear();
    AnswerFile(file);
    RunJob(JOB_IMPORT_MESSAGES_CSV);
    ASSERT_EQ(MessageDatabase().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(MessageDatabase()[i]->IsSameAs(*original[i]));
    }

    // Cancel at the second message's question: the first is replaced, the rest untouched.
    for (const auto& message : MessageDatabase())
        message->languages[0].text = "changed";
    int questions = 0;
    // The first question replaces message 1. Cancel at the second stops the import, so message 3
    // is never asked about and keeps "changed".
    m_replacePrompt = [&](uint32_t, const std::string&, const std::string&) {
        return ++questions == 1 ? MESSAGE_REPLACE : MESSAGE_REPLACE_CANCEL;
    };
    AnswerFile(file);
    RunJob(JOB_IMPORT_MESSAGES_CSV);
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(MessageDatabase()[0]->languages[0].text, original[0]->languages[0].text);
    EXPECT_EQ(MessageDatabase()[1]->languages[0].text, "changed");
    EXPECT_EQ(MessageDatabase()[2]->languages[0].text, "changed");
}

// ---- tags --------------------------------------------------------------------------------

TEST_F(ImportExportTest, TagRowNameAndTypeChecks)
{
    // Tag rows have eight cells: name, type, address, character count, initial value, retentive,
    // I/O type and write tag, in the order TagExportRow produces.
    CTagRowImport import;
    const auto row = [](const std::string& name, const std::string& type, const std::string& address = "X1",
                        const std::string& characters = "") {
        return Row{name, type, address, characters, "", "", "INTERNAL", ""};
    };
    const std::string forty(40, 'N');
    // Forty characters is the longest name accepted.
    EXPECT_EQ(import.ImportTagRow(row(forty, "DISCRETE"), false), "");
    EXPECT_EQ(import.ImportTagRow(row(forty + "N", "DISCRETE"), false),
              "Tag with TagName " + forty + "N and Address X1  -- Unable to add to TagData Base.\r\n"
              "Reason: Tag name exceeds maximum 40 character limit.");
    EXPECT_EQ(import.ImportTagRow(row("A.B", "DISCRETE"), false),
              "Tag with TagName A.B and Address X1  -- Unable to add to TagData Base.\r\nReason: TagName Can not "
              "contain '.'.");
    // With no name, the report gives the address on a second line.
    EXPECT_EQ(import.ImportTagRow(row("", "DISCRETE"), false), "Tag Name is Empty\r\nX1");
    EXPECT_EQ(import.ImportTagRow(row("NOADDR", "DISCRETE", " "), false), "Tag Address is Empty\r\n");
    // Types are accepted by their shown name or their enum name, in any case. An unknown type
    // still adds the tag, as DISCRETE, with a report.
    EXPECT_EQ(import.ImportTagRow(row("T1", "Signed 16 bit"), false), "");
    EXPECT_EQ(import.ImportTagRow(row(" t2 ", "signed_int_16"), false), "");
    EXPECT_EQ(import.ImportTagRow(row("T3", "WORD"), false),
              "Tag with TagName T3 and Address X1  -- Unable to convert Address\r\nReason: Given Data Type is not "
              "found. Made as Internal Tag.");
    const CTagDialogUtilities access;
    EXPECT_EQ(access.FindTagByName("T1", false)->m_nDataType, SIGNED_INT_16);
    EXPECT_EQ(access.FindTagByName("T2", false)->m_nDataType, SIGNED_INT_16) << "trimmed and upper-cased";
    EXPECT_EQ(access.FindTagByName("T3", false)->m_nDataType, DISCRETE);

    struct CountCase {
        const char* cell;
        int32_t characters;
    };
    // The character count is raised to an even number and capped: 1 gives 2, 7 gives 8, 200 gives
    // 126, and an empty cell gives 2.
    for (const CountCase& test : {CountCase{"1", 2}, CountCase{"7", 8}, CountCase{"200", 126}, CountCase{"", 2}}) {
        SCOPED_TRACE(test.cell);
        const std::string name = std::string("S") + test.cell;
        ASSERT_EQ(import.ImportTagRow(row(name, "ASCII_STRING", "X", test.cell), false), "");
        EXPECT_EQ(access.FindTagByName(name, false)->m_nCharCount, test.characters);
    }

    const size_t count = GetProjectTagList().size();
    // With the second argument false, an existing name is refused. With it true, the row goes on
    // to the type check, and a different type restores the old tag. Either way, the tag count
    // stays and T1 remains SIGNED_INT_16.
    EXPECT_EQ(import.ImportTagRow(row("T1", "DISCRETE"), false),
              "Tag with TagName T1 and Address X1  -- Unable to add to TagData Base.\r\nReason: Tag is already there "
              "in existing Tag DataBase.");
    EXPECT_EQ(import.ImportTagRow(row("T1", "DISCRETE"), true),
              "Tag with TagName T1 and Address X1  -- Unable to convert Address\r\nReason: Given DataType does not "
              "match with existing one..Restored the old one.");
    EXPECT_EQ(GetProjectTagList().size(), count);
    EXPECT_EQ(access.FindTagByName("T1", false)->m_nDataType, SIGNED_INT_16);
}

TEST_F(ImportExportTest, PlcTagWithoutDriverIsKeptAsInternal)
{
    CTagRowImport import;
    // An address that no PLC driver can check turns the tag into an internal tag and clears its
    // address.
    EXPECT_EQ(import.ImportTagRow({"REMOTE", "DISCRETE", "Q5", "", "", "", "PLC1"}, false),
              "Tag with TagName REMOTE and Address Q5  -- Unable to convert Address\r\nReason: Address is not valid "
              "or Unable to load Dll. Made as Internal Tag.");
    const CTagList* tag = CTagDialogUtilities().FindTagByName("REMOTE", false);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->m_nIoType, TAG_IO_INTERNAL);
    EXPECT_EQ(tag->m_strAddress, "");
}

TEST_F(ImportExportTest, InitialValues)
{
    struct Case {
        uint8_t type;
        const char* initial;
        const char* retentive;
        uint8_t has;
        uint8_t retained;
    };
    // An initial value that does not fit the type is dropped together with retentive: "abc" for an
    // integer, or five characters for a 4-character string. Retentive takes "yes" in any case;
    // anything else clears it.
    for (const Case& test : {Case{SIGNED_INT_16, "12", "YES", 1, 1}, Case{SIGNED_INT_16, "12", "no", 1, 0},
                             Case{SIGNED_INT_16, "abc", "YES", 0, 0}, Case{ASCII_STRING, "ABCD", "yes", 1, 1},
                             Case{ASCII_STRING, "ABCDE", "", 0, 0}, Case{DISCRETE, "", "", 0, 0}}) {
        SCOPED_TRACE(test.initial);
        CTagList tag;
        tag.m_nDataType = test.type;
        tag.m_nCharCount = 4;
        tag.m_bHasInitialValue = 1;
        ApplyInitialValue(tag, test.initial, test.retentive);
        EXPECT_EQ(tag.m_bHasInitialValue, test.has);
        EXPECT_EQ(tag.m_bRetentive, test.retained);
    }
    // "1" or "PLC1" gives I/O type 1, "2" or "PLC2" gives 2, INTERNAL gives 3 and EXPRESSION gives
    // 4, in any case; unknown or empty text gives 1.
    for (const auto& [text, type] : std::vector<std::pair<std::string, int32_t>>{
             {"1", 1}, {"plc1", 1}, {"2", 2}, {"Plc2", 2}, {"internal", 3}, {"EXPRESSION", 4}, {"x", 1}, {"", 1}})
        EXPECT_EQ(GetIoTypeFromText(text), type) << text;
}

TEST_F(ImportExportTest, ExpressionTagsWaitForTheClosingChecks)
{
    AddTag("PUMP", SIGNED_INT_16);
    CTagRowImport import;
    const auto expression = [](const std::string& name, const std::string& text, const std::string& writeTag = "") {
        return Row{name, "SIGNED_INT_16", text, "", "", "", "EXPRESSION", writeTag};
    };
    // SUM refers to LATER before that tag exists, so it waits as pending instead of failing.
    EXPECT_EQ(import.ImportTagRow(expression("SUM", "[[LATER]] + 1", "[[PUMP]]"), false), "");
    // A write tag must be written in double brackets. "[PUMP]" is refused at once, and the tag is
    // made internal.
    EXPECT_EQ(import.ImportTagRow(expression("BAD", "[[PUMP]]", "[PUMP]"), false),
              "Tag with TagName BAD Expression [[PUMP]]  -- Unable to import\r\nReason: Incorrect destination tag "
              "format. Made as Internal Tag.");
    EXPECT_EQ(import.ImportTagRow({"LATER", "SIGNED_INT_16", "X", "", "", "", "INTERNAL"}, false), "");
    EXPECT_EQ(import.ImportTagRow(expression("SELF", "[[SELF]] * 2"), false), "");
    EXPECT_EQ(import.ImportTagRow(expression("GHOST", "[[NOWHERE]] + 1"), false), "");
    // An empty expression is refused at once like an empty address and is not left pending.
    EXPECT_EQ(import.ImportTagRow(expression("EMPTY", " "), false), "Tag Address is Empty\r\n");
    EXPECT_EQ(import.ImportTagRow(expression("BROKEN", "(1 + "), false), "");
    // The pending tags are SUM, SELF, GHOST and BROKEN. The first keeps its write tag's name until
    // FinishImport resolves it.
    ASSERT_EQ(import.PendingTags().size(), 4u);
    EXPECT_EQ(import.PendingTags()[0]->m_strBaseTagName, "PUMP");
    EXPECT_EQ(CTagDialogUtilities().FindTagByName("BAD", false)->m_nIoType, TAG_IO_INTERNAL);
    const std::vector<uint32_t> pendingIds{import.PendingTags()[0]->m_nTagId, import.PendingTags()[1]->m_nTagId};
    EXPECT_NE(pendingIds[0], pendingIds[1]) << "pending tags get IDs of their own";

    // errorNumber is the number of the next report. The three failed pending tags take 5, 6 and 7
    // in the order GHOST, BROKEN, SELF, leaving it at 8.
    uint32_t errorNumber = 5;
    std::string log;
    import.FinishImport(errorNumber, log);
    EXPECT_EQ(errorNumber, 8u);
    EXPECT_NE(log.find("5  Tag with TagName GHOST and expression [[NOWHERE]] + 1  -- Unable to evaluate "
                       "expression\r\nReason: The embedded tag NOWHERE does not exist."),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("6  Tag with TagName BROKEN"), std::string::npos) << log;
    EXPECT_NE(log.find("7  Tag with TagName SELF and expression"), std::string::npos) << log;
    EXPECT_NE(log.find("Expression is recursive;"), std::string::npos) << log;

    const CTagDialogUtilities access;
    // Failed pending tags are removed. SUM becomes an expression tag with PUMP as its base, and
    // the use counts of its write tag and embedded tag are raised.
    EXPECT_EQ(access.FindTagByName("SELF", false), nullptr) << "a recursive tag is not kept";
    EXPECT_EQ(access.FindTagByName("GHOST", false), nullptr);
    const CTagList* sum = access.FindTagByName("SUM", false);
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(sum->m_nIoType, TAG_IO_EXPRESSION);
    EXPECT_EQ(sum->m_nBaseTagId, access.FindTagByName("PUMP", false)->m_nTagId);
    EXPECT_EQ(access.FindTagByName("PUMP", false)->m_nUseCount, 1u) << "the write tag's use";
    EXPECT_EQ(access.FindTagByName("LATER", false)->m_nUseCount, 1u) << "the embedded tag's use";
    EXPECT_TRUE(import.PendingTags().empty());
}

TEST_F(ImportExportTest, TagsGoThroughCsvAndBackAndASecondImportChangesNothing)
{
    CTagList* pump = AddTag("PUMP,1", SIGNED_INT_32);
    pump->m_strAddress = "M1";
    ApplyInitialValue(*pump, "-5", "YES");
    CTagList* name = AddTag("NAME", ASCII_STRING);
    name->m_nCharCount = 10;
    name->m_strAddress = "S20";
    ApplyInitialValue(*name, "a,b \"c\"", "NO");
    CTagList* sum = AddTag("SUM", UNSIGNED_INT_16, TAG_IO_EXPRESSION);
    // The expression is parsed and its tag names resolved before the export, so the row can show
    // them.
    ASSERT_EQ(ParseImportedExpression(sum->m_expressionTokens, "[[NAME]] + 3", nullptr), EXPR_IMPORT_PARSED);
    std::string missing;
    ASSERT_TRUE(sum->ResolveExpressionTagsByName(&missing, GetProjectTagList(), GetProjectTagList()));
    sum->m_nBaseTagId = pump->m_nTagId;
    sum->m_strBaseTagName = pump->m_strName;
    sum->m_bNoBaseTag = 0;

    const CTagDialogUtilities access;
    // The export writes the shown type name, the expression without blanks, and the write tag in
    // double brackets.
    EXPECT_EQ(TagExportRow(*sum, access),
              (Row{"SUM", "Unsigned 16 bit", "[[NAME]]+3", "", "", "", "EXPRESSION", "[[PUMP,1]]"}));
    EXPECT_EQ(TagExportRow(*name, access), (Row{"NAME", "String", "S20", "10", "a,b \"c\"", "NO", "INTERNAL", ""}));

    const std::filesystem::path file = m_root / "tags.csv";
    AnswerFile(file);
    RunJob(JOB_EXPORT_TAGS_CSV);
    EXPECT_EQ(LastMessage(), "Successfully exported 3  Tag(s) to CSV file.");
    std::vector<Row> exported;
    for (CTagList* tag : GetProjectTagList())
        exported.push_back(TagExportRow(*tag, access));

    AnswerFile(file);
    RunJob(JOB_IMPORT_TAGS_CSV);
    // A second import over the same tags adds nothing and reports each row, numbered from 1 in
    // file order.
    EXPECT_EQ(GetProjectTagList().size(), 3u) << "every tag is there already";
    ASSERT_FALSE(m_dialogs->Messages().empty());
    const std::string report = LastMessage();
    for (const char* tag : {"1  Tag with TagName PUMP,1 ", "2  Tag with TagName NAME ", "3  Tag with TagName SUM "})
        EXPECT_NE(report.find(tag), std::string::npos) << tag << "\n" << report;

    // After every tag is deleted, the import must reproduce the exported rows exactly.
    DeleteAllTags(GetProjectTagList());
    AnswerFile(file);
    RunJob(JOB_IMPORT_TAGS_CSV);
    EXPECT_EQ(LastMessage(), "Successfully imported 3 Tag(s) from " + file.string() + ".");
    ASSERT_EQ(GetProjectTagList().size(), 3u);
    std::vector<Row> imported;
    for (const std::string& tagName : {"PUMP,1", "NAME", "SUM"})
        imported.push_back(TagExportRow(*access.FindTagByName(tagName, false), access));
    EXPECT_EQ(imported, exported);
}

TEST_F(ImportExportTest, EmptyDatabasesExportNothing)
{
    struct Case {
        uint32_t job;
        const char* text;
    };
    // An empty list ends the job with an error before any file dialog is shown.
    for (const Case& test : {Case{JOB_EXPORT_TAGS_CSV, "Error M01_2:  Tag list is empty.\nUnable to export."},
                             Case{JOB_EXPORT_ALARMS_EXCEL, "Error M01_2:  Alarm list is empty.\nUnable to export."},
                             Case{JOB_EXPORT_MESSAGES_CSV, "Error M01_2:  Message list is empty.\nUnable to export."}}) {
        m_dialogs->Clear();
        RunJob(test.job);
        EXPECT_TRUE(m_dialogs->FileDialogs().empty());
        EXPECT_EQ(LastMessage(), test.text);
    }
}

TEST_F(ImportExportTest, CsvImportOfOnlyTheTitleLine)
{
    const std::filesystem::path file = m_root / "titles.csv";
    // A file with only the title line imports nothing and still reports success.
    WriteFile(file, "TAG NAME,TAG DATATYPE\r\n");
    AnswerFile(file);
    RunJob(JOB_IMPORT_TAGS_CSV);
    EXPECT_EQ(LastMessage(), "Successfully imported 0 Tag(s) from " + file.string() + ".");

    // No mapping answer is set on this job, so the mapping counts as not confirmed.
    CImportExportJob unconfirmed(JOB_IMPORT_TAGS_CSV);
    AnswerFile(file);
    unconfirmed.Run();
    EXPECT_EQ(LastMessage(), "Unable to import data.") << "the mapping dialog was not confirmed";
}

TEST_F(ImportExportTest, WorkbookRoundTripAndDamagedWorkbook)
{
    AddTag("LEVEL", UNSIGNED_INT_16);
    AddTag("LAMP", DISCRETE);
    ASSERT_EQ(ImportAlarmRow(AlarmRow("2", "LEVEL", "Greater Than", "100")), "");
    Row lamp = AlarmRow("5", "LAMP", "YES");
    // The text mixes a comma, quotes, a dash and a CJK character to check text through the
    // workbook.
    lamp[12] = "Lampe, \"an\" – 灯";
    lamp[24] = "Center";
    ASSERT_EQ(ImportAlarmRow(lamp), "");
    CAlarmDatabaseListArray original;
    CopyAlarmList(AlarmDatabase(), original);

    const std::filesystem::path book = m_root / "alarms.xlsx";
    AnswerFile(book);
    RunJob(JOB_EXPORT_ALARMS_EXCEL);
    EXPECT_EQ(LastMessage(), "Successfully exported 2  Alarm(s) to Excel file.");
    AlarmDatabase().clear();
    AnswerFile(book);
    RunJob(JOB_IMPORT_ALARMS_EXCEL);
    EXPECT_EQ(LastMessage(), "Successfully imported 2 Alarm(s) from " + book.string() + ".");
    ASSERT_EQ(AlarmDatabase().size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_TRUE(AlarmDatabase()[i]->IsSame(*original[i])) << i;

    // A cut workbook is refused with its reason and changes nothing.
    const std::string bytes = ReadFile(book);
    const std::filesystem::path cut = m_root / "cut.xlsx";
    // Half a workbook is refused with its reason on the line after the title, and the alarms stay
    // as they were.
    WriteFile(cut, bytes.substr(0, bytes.size() / 2));
    AnswerFile(cut);
    RunJob(JOB_IMPORT_ALARMS_EXCEL);
    EXPECT_EQ(LastMessage().rfind("Unable to Open Excel File\n", 0), 0u) << LastMessage();
    EXPECT_EQ(AlarmDatabase().size(), 2u);

    const std::filesystem::path text = m_root / "alarms.txt";
    // A file that is no archive gives the title alone, with no reason.
    WriteFile(text, "x");
    AnswerFile(text);
    RunJob(JOB_IMPORT_ALARMS_EXCEL);
    EXPECT_EQ(LastMessage(), "Unable to Open Excel File");
}

TEST_F(ImportExportTest, TagWorkbookImportUsesTheChosenColumns)
{
    const std::filesystem::path book = m_root / "tags.xlsx";
    // Column B's header is empty, and the sheet has five used columns.
    ASSERT_TRUE(WriteXlsxSheet(book.string(), {{"Name", "", "Type", "Where", "Kind"},
                                               {"FLOW", "", "FloatingPoint 32 bit", "x", "internal"},
                                               {"TEMP", "", "SIGNED_INT_16", "y", "INTERNAL"}}));
    std::vector<std::string> offered;
    CImportExportJob job(JOB_IMPORT_TAGS_EXCEL);
    job.m_dialogs.chooseExcelColumns = [&](const std::vector<std::string>& names, CExcelColumnChoice& choice) {
        offered = names;
        // One 1-based sheet column per tag row cell, 0 for none: name from A, type from C, address
        // from D and I/O type from E.
        choice.columns = {1, 3, 4, 0, 0, 0, 5, 0};
        return true;
    };
    AnswerFile(book);
    job.Run();
    // The empty header cell is offered as its address, B1, and the list is padded to eight names
    // with F1 to H1.
    EXPECT_EQ(offered, (Row{"Name", "B1", "Type", "Where", "Kind", "F1", "G1", "H1"}));
    EXPECT_EQ(LastMessage(), "Successfully imported 2 Tag(s) from " + book.string() + ".");
    const CTagDialogUtilities access;
    ASSERT_NE(access.FindTagByName("FLOW", false), nullptr);
    EXPECT_EQ(access.FindTagByName("FLOW", false)->m_nDataType, FLOATING_PT_32);
    EXPECT_EQ(access.FindTagByName("TEMP", false)->m_strAddress, "y");
}

TEST_F(ImportExportTest, MapFileRowsBecomeTagsOrReports)
{
    // Each line is a name followed by fields. "BAD" has one comma too many, "odd" has type id 3, "
    // text " gets trimmed and upper-cased, and the last line ends with a bare LF.
    std::istringstream rows("PUMP,X1,1,,\r\nBAD,X2,1,,,\r\nodd,X3,3,,\r\n text ,S1,22,,\r\nLEVEL,V 2,7,,\n");
    std::string log;
    CTagListArray tags;
    CImportExportJob job(JOB_IMPORT_MAP_FILE);
    // Only valid lines become tags.
    EXPECT_TRUE(job.ImportMapFileJob(rows, log, tags, 1, 4));
    ASSERT_EQ(tags.size(), 3u);
    EXPECT_EQ((std::vector<std::string>{tags[0]->m_strName, tags[1]->m_strName, tags[2]->m_strName}),
              (std::vector<std::string>{"PUMP", "TEXT", "LEVEL"}));
    EXPECT_EQ((std::vector<uint32_t>{tags[0]->m_nTagId, tags[1]->m_nTagId, tags[2]->m_nTagId}),
              (std::vector<uint32_t>{1, 2, 3}))
        << "skipped lines take no ID";
    EXPECT_EQ(tags[1]->m_nDataType, ASCII_STRING);
    // Type id 22 gives a string tag with 126 characters, and 7 gives a SIGNED_INT_32 tag.
    EXPECT_EQ(tags[1]->m_nCharCount, 126);
    EXPECT_EQ(tags[2]->m_nDataType, SIGNED_INT_32);
    EXPECT_EQ(tags[2]->m_strAddress, "V2,7,,") << "the text after the name, blanks removed";
    // Reports are numbered by line, and a line that cannot be read gives an empty address.
    EXPECT_NE(log.find("2 ) Tag with TagName BAD and Address   -- Unable to Read\r\nReason: does not contain expected "
                       "number of seperators."),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("3 ) Tag with TagName odd and Address   -- Unable to Read\r\nReason: does not contain supported "
                       "Type Id's."),
              std::string::npos)
        << log;
    // Without a PLC driver no address is accepted: the tag is kept as internal tag and reported.
    EXPECT_EQ(tags[0]->m_nIoType, TAG_IO_INTERNAL);
    EXPECT_NE(log.find("1 ) Tag with TagName PUMP and Address X1,1,,  -- Unable to convert Address"), std::string::npos);
}

}  // namespace
