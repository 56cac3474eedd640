// The reading dialogs of the PLC menu: the event log and the alarm history
// and counts from a scripted device, the register block from the simulator.

#include "online/tests/OnlineTestFixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <wx/app.h>
#include <wx/listctrl.h>

#include "../../tests/TestDevice.h"
#include "comm/CommEnvironment.h"
#include "comm/ui/PlcReadingDlgs.h"
#include "databases/AlarmDatabase.h"
#include "databases/DatabaseStrings.h"
#include "databases/EditingLanguage.h"
#include "platform/ui/tests/UiTestShots.h"

namespace {

using plat::ui::testing::SaveWindowShot;

// Reads the whole file in binary mode; a file that cannot be opened gives an empty string.
std::string ReadFileText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// An accepted file dialog result naming the one path; queued, it is what the next file dialog
// returns.
plat::FileDialogResult ChosenFile(const std::filesystem::path& path)
{
    plat::FileDialogResult result;
    result.ok = true;
    result.paths = {path.string()};
    return result;
}

std::string Cell(wxListCtrl& list, long row, int column) { return list.GetItemText(row, column).ToStdString(); }

// SetUp must create the TCP server before UseDevice, which reads the server's port. TearDown
// resets the alarm list and the editing language because both are process-wide and the alarm tests
// change them, then stops the server before the base fixture tears down.
class PlcReadingDlgsTest : public OnlineTest {
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        m_server = std::make_unique<testdev::TcpDeviceServer>(m_device);
        UseDevice();
    }
    void TearDown() override
    {
        AlarmDatabase().clear();
        CurrentEditingLanguage() = 1;
        m_server.reset();
        OnlineTest::TearDown();
    }
    // Both helpers only swap the Ethernet port in the default communication settings, so a dialog
    // opened afterwards talks to the scripted device or to the host's editor port.
    void UseDevice() { CommDefaultSettings().ethernetPort = m_server->Port(); }
    void UseSimulator() { CommDefaultSettings().ethernetPort = m_host->EditorPort(); }
    // The texts of every message box recorded since the last Clear, in the order they were shown.
    [[nodiscard]] std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& message : m_dialogs->Messages())
            texts.push_back(message.text);
        return texts;
    }
    /// Requests of the code the device received.
    [[nodiscard]] size_t RequestsOf(uint8_t code)
    {
        // The device's mutex is held while the request list is scanned; frames of four bytes or
        // fewer are never counted, and byte 4 is compared with the code.
        std::lock_guard lock(m_device.mutex);
        size_t count = 0;
        for (const auto& frame : m_device.requests)
            count += frame.size() > 4 && frame[4] == code ? 1 : 0;
        return count;
    }

    testdev::TestDevice m_device;
    // Keeps the project's alarms in one process-wide list, turns each alarm into the byte record
    // sent to the device, and saves and loads the list as a project file with a header, a count
    // and one length-prefixed record per alarm. RegisterAlarmDatabase hooks create, save, load and
    // release into the project components and adds a tag-usage producer over the same list.
    // Loading clears the list, then fills it; a damaged file leaves the alarms read before the
    // damage in the list and is remembered in a file-local record, so saves write its original
    // bytes back until the alarms differ. For the span form of BuildDeviceRecord, size the buffer
    // with GetDeviceRecordSize first.
    std::unique_ptr<testdev::TcpDeviceServer> m_server;
};

// ---- Read Event Log --------------------------------------------------------------------

std::vector<uint8_t> TwoEvents()
{
    // Each event is six bytes followed by a zero-terminated text: 12, 0, 5, 1, 2, 3 becomes
    // "12:00:05" and "01/02/03", and 23, 59, 58, 31, 12, 26 becomes "23:59:58" and "31/12/26", as
    // the expected lines below show.
    std::vector<uint8_t> reply = {12, 0, 5, 1, 2, 3};
    for (char c : std::string("PLC Started"))
        reply.push_back(static_cast<uint8_t>(c));
    reply.push_back(0);
    reply.insert(reply.end(), {23, 59, 58, 31, 12, 26, 'S', 't', 'o', 'p', 0});
    return reply;
}

TEST_F(PlcReadingDlgsTest, EventLogReadShowsTheLinesAndAppendsToTheChosenFile)
{
    // Code 48 answers with the two events; ClearAfterReading is a static, so it is set before the
    // dialog reads it in OnInitDialog.
    m_device.scriptedReads[48] = {TwoEvents(), 1};
    CReadErrorLogDialog::ClearAfterReading() = false;
    CReadErrorLogDialog dialog(wxTheApp->GetTopWindow());
    dialog.OnInitDialog();
    // With clearing after reading off, the dialog hides its separate clear button.
    EXPECT_FALSE(dialog.FindWindow(CReadErrorLogDialog::kIdClearLog)->IsShown());
    dialog.ReadEventLog();
    EXPECT_EQ(dialog.m_arrLines,
              (std::vector<std::string>{"1.\t12:00:05\t01/02/03\tPLC Started", "2.\t23:59:58\t31/12/26\tStop"}));
    EXPECT_EQ(dialog.GetDlgItemText(CReadErrorLogDialog::kIdLog),
              "#  \tTime    \tDate    \tDescription\n\n1.\t12:00:05\t01/02/03\tPLC Started\n2.\t23:59:58\t31/12/26\tStop\n");
    // Code 49 is the clear request; it must not go out while the checkbox is off.
    EXPECT_EQ(RequestsOf(49), 0u) << "no clear unless asked";
    dialog.Show();
    SaveWindowShot(dialog, "read_event_log");

    const std::filesystem::path path = m_folder / "events.log";
    m_dialogs->QueueFileAnswer(ChosenFile(path));
    // Both saves go to the same path: the heading is written only once and the second save appends
    // the two lines again, as the expected text shows.
    dialog.OnSaveLogToFile();
    m_dialogs->QueueFileAnswer(ChosenFile(path));
    dialog.OnSaveLogToFile();
    ASSERT_EQ(m_dialogs->FileDialogs().size(), 2u);
    EXPECT_EQ(m_dialogs->FileDialogs()[0].initialName, "PLC_EventLog");
    EXPECT_EQ(m_dialogs->FileDialogs()[0].filter, "Log Files (*.log)|*.log|All Files (*.*)|*.*||");
    EXPECT_EQ(ReadFileText(path), "#  \tTime    \tDate    \tDescription\n\n"
                                  "1.\t12:00:05\t01/02/03\tPLC Started\n2.\t23:59:58\t31/12/26\tStop\n"
                                  "1.\t12:00:05\t01/02/03\tPLC Started\n2.\t23:59:58\t31/12/26\tStop\n");
    // The dialog keeps the last chosen path; no message box appears on a successful save.
    EXPECT_EQ(dialog.m_strLogFilePath, path.string());
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

TEST_F(PlcReadingDlgsTest, EventLogClearAfterReadingAndItsFailures)
{
    m_device.scriptedReads[48] = {TwoEvents(), 1};
    // The device refuses code 49 with the code 5, so every clear fails until the refusals are
    // cleared.
    m_device.refusedCodes[49] = 5;
    CReadErrorLogDialog::ClearAfterReading() = true;
    {
        CReadErrorLogDialog dialog(nullptr);
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.IsDlgButtonChecked(CReadErrorLogDialog::kIdClearAfterRead), plat::ui::BST_CHECKED);
        dialog.ReadEventLog();
        EXPECT_EQ(dialog.m_arrLines.size(), 2u) << "the log is shown although the clear failed";
        ASSERT_FALSE(Texts().empty());
        EXPECT_EQ(Texts().back(), "Error log could not be cleared. Problem in communication!");
        EXPECT_EQ(m_dialogs->Messages().back().type & plat::MB_ICONMASK, plat::MB_ICONWARNING);

        m_dialogs->Clear();
        // A direct clear with the refusal still in place leaves the shown lines alone and repeats
        // the warning.
        dialog.ClearEventLog();
        EXPECT_EQ(dialog.m_arrLines.size(), 2u) << "a failed clear keeps the shown log";
        EXPECT_EQ(Texts().back(), "Error log could not be cleared. Problem in communication!");

        m_device.refusedCodes.clear();
        m_dialogs->Clear();
        // Once the device accepts the clear, the lines are emptied and only the heading and blank
        // line remain in the log box.
        dialog.ClearEventLog();
        EXPECT_TRUE(dialog.m_arrLines.empty());
        EXPECT_EQ(dialog.GetDlgItemText(CReadErrorLogDialog::kIdLog), "#  \tTime    \tDate    \tDescription\n\n");
        EXPECT_EQ(Texts().back(), "Error log successfully cleared from PLC!");

        dialog.CheckDlgButton(CReadErrorLogDialog::kIdClearAfterRead, plat::ui::BST_UNCHECKED);
        // Unchecking then closing stores the checkbox in the static, which the next dialog opens
        // with.
        dialog.OnClose();
    }
    EXPECT_FALSE(CReadErrorLogDialog::ClearAfterReading()) << "the state is kept for the next opening";

    // Refusing the read itself (code 48) gives the failure message and no lines.
    m_device.refusedCodes[48] = 5;
    m_dialogs->Clear();
    CReadErrorLogDialog dialog(nullptr);
    dialog.OnInitDialog();
    dialog.ReadEventLog();
    EXPECT_EQ(Texts().back(), "Read Error Log command unsuccessful!");
    EXPECT_TRUE(dialog.m_arrLines.empty());
}

// ---- Read Register Block ---------------------------------------------------------------

TEST_F(PlcReadingDlgsTest, RegisterBlockIsReadFromTheSimulatorAndAppendedToTheFile)
{
    // This test reads from the simulator, so the values are first written there through a direct
    // connection.
    UseSimulator();
    std::vector<uint8_t> records = {5, 0, 0, 0xFF, 0xFF};  // R1 = 65535
    // R100 is written as index 99, so the register index counts from zero.
    records.insert(records.end(), {5, 0, 99, 0, 42});      // R100 = 42
    ASSERT_TRUE(Connect()->WriteTagValues(records));

    CReadRegisterBlockDialog dialog(wxTheApp->GetTopWindow());
    dialog.OnInitDialog();
    // The dialog opens on R1 to R100 with the register type fixed and disabled.
    EXPECT_EQ(dialog.GetDlgItemText(CReadRegisterBlockDialog::kIdStart), "1");
    EXPECT_EQ(dialog.GetDlgItemText(CReadRegisterBlockDialog::kIdEnd), "100");
    EXPECT_EQ(dialog.GetDlgItemText(CReadRegisterBlockDialog::kIdRegisterType), "R");
    EXPECT_FALSE(dialog.FindWindow(CReadRegisterBlockDialog::kIdRegisterType)->IsEnabled());
    dialog.Show();
    SaveWindowShot(dialog, "read_register_block");

    const std::filesystem::path path = m_folder / "block.txt";
    m_dialogs->QueueFileAnswer(ChosenFile(path));
    // The file is chosen before the read finishes; the suggested name starts with a fixed prefix
    // and the extension is txt.
    dialog.OnReadBlock();
    ASSERT_EQ(m_dialogs->FileDialogs().size(), 1u);
    EXPECT_EQ(m_dialogs->FileDialogs()[0].initialName.rfind("Ombrel_BlockRead_", 0), 0u);
    EXPECT_EQ(m_dialogs->FileDialogs()[0].defaultExtension, "txt");
    ASSERT_FALSE(Texts().empty());
    EXPECT_EQ(Texts().back(), "Register block successfully read.\n\nThe data has been stored in the following file:\n\t" +
                                  path.string());
    std::string text = ReadFileText(path);
    // The file starts with one heading line naming the range, then a blank line, then one
    // "Rn,value" line per register; registers not written read 0, so R2 is "R2,0".
    EXPECT_EQ(text.rfind("Register Values R1-R100 collected on ", 0), 0u);
    const size_t body = text.find("\n\n");
    ASSERT_NE(body, std::string::npos);
    std::istringstream lines(text.substr(body + 2));
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);)
        rows.push_back(line);
    ASSERT_EQ(rows.size(), 100u);
    EXPECT_EQ(rows[0], "R1,65535");
    EXPECT_EQ(rows[1], "R2,0");
    EXPECT_EQ(rows[99], "R100,42");
    // After the read the button shows its normal label again and is enabled.
    EXPECT_EQ(dialog.GetDlgItemText(CReadRegisterBlockDialog::kIdReadBlock), "Read Block");
    EXPECT_TRUE(dialog.FindWindow(CReadRegisterBlockDialog::kIdReadBlock)->IsEnabled());

    // A second block into the same file: no second heading.
    dialog.SetDlgItemText(CReadRegisterBlockDialog::kIdStart, "16384");
    // 16384 is the highest register accepted; the range test rejects 16385.
    dialog.SetDlgItemText(CReadRegisterBlockDialog::kIdEnd, "16384");
    m_dialogs->QueueFileAnswer(ChosenFile(path));
    dialog.OnReadBlock();
    text = ReadFileText(path);
    // Searching from offset 1 skips the heading at the start, so a second heading anywhere would
    // be found.
    EXPECT_EQ(text.find("Register Values", 1), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 9), "R16384,0\n");

    m_dialogs->Clear();
    // No file answer is queued after Clear, so the file dialog returns without a file and the
    // dialog reports a write error.
    dialog.OnReadBlock();  // the file dialog cancelled
    EXPECT_EQ(Texts(), std::vector<std::string>{"Error writing the file!"});
}

TEST_F(PlcReadingDlgsTest, RegisterBlockRangesAreCheckedBeforeAnythingIsSent)
{
    // Each case is one start/end pair and the single message it must produce; an empty start
    // counts as invalid like 0.
    const struct {
        const char* start;
        const char* end;
        const char* message;
    } cases[] = {
        {"0", "100", "Starting register is invalid!"},
        {"", "100", "Starting register is invalid!"},
        {"16385", "16385", "Starting register is invalid!"},
        {"1", "16385", "Ending register is invalid!"},
        {"50", "10", "Starting register cannot be greater than ending register"},
    };
    CReadRegisterBlockDialog dialog(nullptr);
    dialog.OnInitDialog();
    // Clear is called per case so each case sees only its own message and no file dialog.
    for (const auto& c : cases) {
        m_dialogs->Clear();
        dialog.SetDlgItemText(CReadRegisterBlockDialog::kIdStart, c.start);
        dialog.SetDlgItemText(CReadRegisterBlockDialog::kIdEnd, c.end);
        dialog.OnReadBlock();
        EXPECT_EQ(Texts(), std::vector<std::string>{c.message}) << c.start << "-" << c.end;
        EXPECT_TRUE(m_dialogs->FileDialogs().empty());
    }
    // None of the rejected ranges sent a request with code 20 to the device.
    EXPECT_EQ(RequestsOf(20), 0u);

    m_dialogs->Clear();
    // A valid range whose read the device refuses gives a read error, and the file dialog never
    // opens, so the read precedes the file choice.
    m_device.refusedCodes[20] = 5;
    dialog.SetDlgItemText(CReadRegisterBlockDialog::kIdStart, "1");
    dialog.SetDlgItemText(CReadRegisterBlockDialog::kIdEnd, "10");
    dialog.OnReadBlock();
    ASSERT_FALSE(Texts().empty());
    EXPECT_EQ(Texts().back(), "Error reading register block!");
    EXPECT_TRUE(m_dialogs->FileDialogs().empty()) << "nothing is written after a failed read";
}

// ---- Read Alarm History / Count --------------------------------------------------------

class AlarmReadingTest : public PlcReadingDlgsTest {
protected:
    void SetUp() override
    {
        PlcReadingDlgsTest::SetUp();
        // Tag LEVEL has data type 5 and DOOR type 0; the rows below show them as "Unsigned 16 bit"
        // and "Discrete".
        RegisterDatabaseStrings();
        AddTag(1, "LEVEL", "R1", TAG_IO_PLC1, 5);
        AddTag(2, "DOOR", "S1", TAG_IO_PLC1, 0);
        // Converts plain numbers into limit and value images of data type 5, the type of LEVEL.
        const CValueTypeUtilities values(5);
        auto level = std::make_unique<CAlarmDatabaseList>();
        level->number = 1005;
        level->tagId = 1;
        level->rangeOption = ALARM_OUT_OF_RANGE;
        values.ValueToBytes(10, level->lowLimit);
        values.ValueToBytes(90, level->highLimit);
        // Two languages, so the sheet has to pick one of them when the editing language is 3.
        level->languageCount = 2;
        level->texts[0] = "Level high";
        level->texts[1] = "Niveau haut";
        auto door = std::make_unique<CAlarmDatabaseList>();
        door->number = 1002;
        door->tagId = 2;
        door->state = 1;
        door->texts[0] = "Door open";
        // The door alarm goes in first, so AlarmDatabase()[1] is the level alarm in the tests.
        AlarmDatabase().push_back(std::move(door));
        AlarmDatabase().push_back(std::move(level));

        ValueImage value{};
        values.ValueToBytes(77, value);
        // Three 20-byte history records: the first belongs to alarm 1005 and ends with the image
        // of 77, the second to 1002 with a second time, the third to an alarm number the database
        // does not hold.
        m_history = {0xED, 0x03, 1, 0, 26, 3, 4, 5, 6, 7, 0, 0, 0, 0, 0, 0, value[0], value[1], value[2], value[3],
                     0xEA, 0x03, 0, 1, 26, 3, 4, 5, 6, 8, 26, 3, 4, 5, 7, 9, 0, 0, 0, 0,
                     0x63, 0x04, 7, 0, 26, 3, 4, 5, 6, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        m_device.scriptedReads[19] = {m_history, 0};
        // The count reply pairs alarm 1005 with 3 and alarm 1002 with 300, each number and count
        // in two bytes.
        m_device.scriptedReads[86] = {{0xED, 0x03, 3, 0, 0xEA, 0x03, 0x2C, 0x01}, 0};
    }
    std::vector<uint8_t> m_history;
};

TEST_F(AlarmReadingTest, HistoryRowsTakeTheirTextsTypesAndLimitsFromTheAlarmDatabase)
{
    // Editing language 3 is beyond the level alarm's two languages; the sheet falls back to
    // language 1 and stores that on the alarm.
    CurrentEditingLanguage() = 3;
    CReadAlarmHistoryCountSheet sheet(wxTheApp->GetTopWindow());
    sheet.OnInitDialog();
    EXPECT_FALSE(sheet.FindWindow(plat::IDCANCEL)->IsShown());
    // Columns are row number, alarm number minus 1000, text, data type, two times, low and high
    // limit, value and a state word.
    wxListCtrl& list = *sheet.m_pHistoryPage->List();
    ASSERT_EQ(list.GetItemCount(), 3);
    ASSERT_EQ(list.GetColumnCount(), 10);
    const std::vector<std::string> level = {"1", "5", "Level high", "Unsigned 16 bit", " 5:06:07 04-03-26", "",
                                            "10", "90", "77", "HIGH"};
    for (int column = 0; column < 10; ++column)
        EXPECT_EQ(Cell(list, 0, column), level[static_cast<size_t>(column)]) << column;
    EXPECT_EQ(AlarmDatabase()[1]->currentLanguage, 1) << "two languages, editing language 3: language 1 stored";
    const std::vector<std::string> door = {"2", "2", "Door open", "Discrete", " 5:06:08 04-03-26", " 5:07:09 04-03-26",
                                           "", "", "YES", "DISCRETE"};
    for (int column = 0; column < 10; ++column)
        EXPECT_EQ(Cell(list, 1, column), door[static_cast<size_t>(column)]) << column;
    // A history record with no alarm in the database keeps its number and time but leaves text,
    // type, limits, value and state blank.
    const std::vector<std::string> unknown = {"3", "123", "", "", " 5:06:09 04-03-26", "", "", "", "", ""};
    for (int column = 0; column < 10; ++column)
        EXPECT_EQ(Cell(list, 2, column), unknown[static_cast<size_t>(column)]) << column;
    EXPECT_EQ(sheet.m_pHistoryPage->GetDlgItemText(CReadAlarmPageBase::kIdTotal), "Total Number of Alarms : 3");
    EXPECT_EQ(sheet.m_pHistoryPage->GetDlgItemText(CReadAlarmPageBase::kIdLanguage), "3");
    EXPECT_FALSE(sheet.m_pHistoryPage->GetDlgItemText(CReadAlarmPageBase::kIdReadTime).empty());
    sheet.Show();
    SaveWindowShot(sheet, "read_alarm_history");

    // A level alarm in range has no high limit.
    AlarmDatabase()[1]->rangeOption = ALARM_EQUAL;
    // Rereading after the range option changes to ALARM_EQUAL keeps the low limit and leaves the
    // high limit column empty.
    sheet.m_pHistoryPage->ReadAlarmHistory();
    EXPECT_EQ(Cell(list, 0, 6), "10");
    EXPECT_EQ(Cell(list, 0, 7), "");
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

TEST_F(AlarmReadingTest, CountsClearingAndSharedColumnWidths)
{
    // A width set before the sheet opens, so the OK press can be seen replacing it.
    AlarmReadColumnWidths()[0] = 60;
    {
        CReadAlarmHistoryCountSheet sheet(nullptr);
        sheet.OnInitDialog();
        // Page 1 is the count page; its rows come from the code 86 reply.
        ASSERT_TRUE(sheet.SetActivePage(1));
        wxListCtrl& counts = *sheet.m_pCountPage->List();
        ASSERT_EQ(counts.GetItemCount(), 2);
        EXPECT_EQ(Cell(counts, 0, 0), "5");
        EXPECT_EQ(Cell(counts, 0, 1), "3");
        EXPECT_EQ(Cell(counts, 0, 2), "Level high");
        EXPECT_EQ(Cell(counts, 1, 1), "300");
        EXPECT_EQ(Cell(counts, 1, 2), "Door open");
        EXPECT_EQ(sheet.m_pCountPage->GetDlgItemText(CReadAlarmPageBase::kIdTotal), "Total Number of Alarms : 2");

        // Cancel to the question: nothing cleared, the list read again.
        const size_t reads = RequestsOf(86);
        // Cancelling the question sends no clear (no code 20 request) but still rereads the counts
        // once.
        m_dialogs->QueueMessageAnswer(plat::IDCANCEL);
        sheet.m_pCountPage->OnClearAlarmCount();
        ASSERT_EQ(m_dialogs->Messages().size(), 1u);
        EXPECT_EQ(m_dialogs->Messages()[0].text, "Do you want to clear alarm count from PLC?");
        EXPECT_EQ(m_dialogs->Messages()[0].caption, "Clear Alarm Count");
        EXPECT_EQ(RequestsOf(20), 0u);
        EXPECT_EQ(RequestsOf(86), reads + 1);

        // OK: the clear goes out, then the read; a refused clear reads nothing.
        m_dialogs->QueueMessageAnswer(plat::IDOK);
        // With OK the clear request goes out once; after the device refuses it, no history read
        // follows and the list keeps its three rows.
        sheet.m_pHistoryPage->OnClearAlarmHistory();
        EXPECT_EQ(RequestsOf(20), 1u);
        m_device.refusedCodes[20] = 5;
        const size_t historyReads = RequestsOf(19);
        m_dialogs->QueueMessageAnswer(plat::IDOK);
        sheet.m_pHistoryPage->OnClearAlarmHistory();
        EXPECT_EQ(RequestsOf(19), historyReads);
        EXPECT_EQ(sheet.m_pHistoryPage->List()->GetItemCount(), 3) << "the list keeps its rows";

        counts.SetColumnWidth(0, 150);
        // Pressing OK stores the column widths in the shared array that every sheet and page reads
        // on opening.
        sheet.PressOK();
    }
    EXPECT_EQ(AlarmReadColumnWidths()[0], 150);
    CReadAlarmHistoryCountSheet again(nullptr);
    again.OnInitDialog();
    // The width set on the count page comes back on the history page of a new sheet, so both pages
    // share the widths.
    EXPECT_EQ(again.m_pHistoryPage->List()->GetColumnWidth(0), 150);
}

}  // namespace
