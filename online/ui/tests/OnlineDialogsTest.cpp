// The online dialogs against the simulator on a free port: the tag monitor,
// writing a value, the PLC clock; the Go Online Options dialog.

#include <chrono>
#include <algorithm>
#include <functional>
#include <thread>

#include <gtest/gtest.h>
#include <wx/datectrl.h>
#include <wx/listctrl.h>

#include "app/project/ProjectComponents.h"
#include "online/OnlineMgr.h"
#include "online/tests/OnlineTestFixture.h"
#include "online/ui/MonitorTagsDlg.h"
#include "online/ui/OnlineOptionsDlg.h"
#include "online/ui/PlcTimeDate.h"
#include "online/ui/tests/UiEventually.h"
#include "online/ui/WriteTagValueDlg.h"
#include "outside/comm/SerialComm.h"
#include "platform/ui/tests/UiTestShots.h"
#include "tags/DataTypes.h"
#include "tags/OnlineTagValues.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagDialogUtilities.h"

namespace {

using namespace std::chrono_literals;

// Adds four tags of different types at R memory addresses on top of the base fixture's program,
// then downloads and starts it, so every test here talks to a running simulator.
class OnlineDialogsTest : public OnlineTest {
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        m_timerPreset = 200;  // 20 s: the accumulator keeps rising through the test
        // An unsigned 16-bit tag at R20; the write test reads this word back and uses it to show
        // that refused input sends nothing.
        SetAddress(*AddTag(5, "SETPOINT", "R20", TAG_IO_PLC1, UNSIGNED_INT_16), PLC_MEMORY_R, 20);
        SetAddress(*AddTag(6, "TOTAL", "R30", TAG_IO_PLC1, SIGNED_INT_32), PLC_MEMORY_R, 30);
        SetAddress(*AddTag(7, "LEVEL", "R40", TAG_IO_PLC1, FLOATING_PT_32), PLC_MEMORY_R, 40);
        CTagList* text = AddTag(8, "LABEL", "R50", TAG_IO_PLC1, ASCII_STRING);
        SetAddress(*text, PLC_MEMORY_R, 50);
        // Four characters, so "AB" fits and the refused "ABCDE" is one character too long.
        text->m_nCharCount = 4;
        DownloadAndStart();
    }
    void TearDown() override
    {
        // The online query and the remembered monitor names are process-wide, so they are reset
        // before the next test.
        SetOnlineQuery({});
        MonitorTagsEntry() = CMonitorTagsEntry{};
        OnlineTest::TearDown();
    }
    // Sends one three-byte record per word (type, 0, index) and joins each reply pair high byte
    // first: bytes 0x04 0xD2 give 1234. A failed read or a short reply gives an empty vector, so
    // the caller's comparison fails.
    [[nodiscard]] std::vector<uint16_t> ReadWords(uint8_t type, uint16_t first, size_t count)
    {
        std::vector<uint8_t> addresses;
        for (size_t i = 0; i < count; ++i)
            addresses.insert(addresses.end(), {type, 0, static_cast<uint8_t>(first + i)});
        std::vector<uint8_t> values;
        auto comm = Connect();
        if (!comm->ReadTagValues(addresses, values) || values.size() < 2 * count)
            return {};
        std::vector<uint16_t> words;
        for (size_t i = 0; i < count; ++i)
            words.push_back(static_cast<uint16_t>(values[2 * i] << 8 | values[2 * i + 1]));
        return words;
    }
    void SetStart(bool on)
    {
        // The read record's three address bytes, followed by the value bytes 0 and 1 for on, or 0
        // and 0 for off.
        const uint8_t start[] = {PLC_MEMORY_S, 0, 1, 0, static_cast<uint8_t>(on ? 1 : 0)};
        ASSERT_TRUE(Connect()->WriteTagValues(start));
    }
    [[nodiscard]] static CTagList* Tag(const char* name) { return CTagDialogUtilities().GetTagByName(name, false); }
    // Selects the one row with that text and clears every other row, so the next OnAdd takes
    // exactly that tag.
    static void SelectRow(wxListCtrl* list, const std::string& name)
    {
        for (long row = 0; row < list->GetItemCount(); ++row)
            list->SetItemState(row, list->GetItemText(row) == name ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
    }
};

TEST_F(OnlineDialogsTest, MonitorShowsTheTimerAccumulatorRisingAndRemembersItsTags)
{
    COnlineMgr manager;
    COnlineMgrServices services;
    // The command sink is emptied so the manager posts nothing to a frame that does not exist
    // here.
    services.postCommand = [](uint32_t) {};
    manager.SetServices(services);
    manager.SetViewMode(2);
    manager.OnCommand(ID_MONITOR_MODE);
    // The second view mode and the monitor command together bring the manager to mode 1.
    ASSERT_EQ(manager.GetMode(), 1);
    // The dialog sees the editor as online for as long as the manager is out of mode 0.
    SetOnlineQuery([&] { return manager.GetMode() != 0; });
    manager.LockComm();  // as the application runs the dialog

    {
        CMonitorTagsDlgNew dialog(nullptr);
        dialog.Show();
        dialog.OnInitDialog();
        // The four tags added above plus those of the base fixture's program.
        EXPECT_EQ(dialog.GetDlgItemText(CMonitorTagsDlgNew::kIdAvailableCount), "8");
        SelectRow(dialog.AvailableList(), "DELAY");
        dialog.OnAdd();
        ASSERT_EQ(dialog.MonitoredTags().size(), 1u);
        // No read has been made yet, so the value column shows the placeholder.
        EXPECT_EQ(dialog.ShownValue("DELAY"), "??");
        EXPECT_EQ(dialog.GetDlgItemText(CMonitorTagsDlgNew::kIdMonitoredCount), "1");

        // Turning START on lets the program run, so the timer accumulator starts counting.
        SetStart(true);
        dialog.StartWorker();
        EXPECT_EQ(dialog.GetDlgItemText(CMonitorTagsDlgNew::kIdStartEnd), "End Monitoring");
        int first = -1;
        // Waits for the first real reading above zero and keeps it as the base for the next check.
        ASSERT_TRUE(UiEventually([&] {
            const std::string shown = dialog.ShownValue("DELAY");
            if (shown.empty() || shown == "??")
                return false;
            first = std::stoi(shown);
            return first > 0;
        })) << dialog.ShownValue("DELAY");
        // A rise of more than 2 over that first reading shows the worker keeps polling and is not
        // just showing one reply.
        EXPECT_TRUE(UiEventually([&] { return std::stoi(dialog.ShownValue("DELAY")) > first + 2; }))
            << "the accumulator rises from " << first;
        EXPECT_NE(dialog.GetDlgItemText(CMonitorTagsDlgNew::kIdReadingTime), "N/A");
        plat::ui::testing::SaveWindowShot(dialog, "monitor_tags");
        // Cancel stops the worker thread before the dialog returns and stores the monitored names.
        dialog.OnCancel();
        EXPECT_FALSE(dialog.IsWorkerRunning());
        EXPECT_EQ(dialog.GetResult(), plat::IDCANCEL);
    }
    ASSERT_EQ(MonitorTagsEntry().names, std::vector<std::string>{"DELAY"});

    // The next opening finds the remembered tag monitored; a name whose tag
    // is gone is dropped.
    MonitorTagsEntry().names.push_back("NO_SUCH_TAG");
    CMonitorTagsDlgNew again(nullptr);
    again.OnInitDialog();
    ASSERT_EQ(again.MonitoredTags().size(), 1u);
    EXPECT_EQ(again.MonitoredTags()[0]->m_strName, "DELAY");
    again.OnCancel();
    // The name with no tag was dropped on opening, so cancelling stores only DELAY again.
    EXPECT_EQ(MonitorTagsEntry().names, std::vector<std::string>{"DELAY"});

    // Closing the project empties the remembered names.
    RegisterMonitorTagsComponent();
    // Releasing all components runs the registered release step, which empties the names; it is
    // unregistered afterwards so later tests do not carry it.
    ProjectComponents().ReleaseAll();
    EXPECT_TRUE(MonitorTagsEntry().names.empty());
    ProjectComponents().Unregister(kMonitorTagsComponentName);

    // Unlocked first, so the second monitor command can take the manager back to mode 0.
    manager.UnlockComm();
    manager.OnCommand(ID_MONITOR_MODE);
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

TEST_F(OnlineDialogsTest, MonitorShowsTheValuesItReadsAlsoWhileTheEditorIsNotMonitoring)
{
    // The PLC menu's Monitor Tags offline: its own connection reads the values.
    SetOnlineQuery([] { return false; });
    CMonitorTagsDlgNew dialog(nullptr);
    dialog.Show();
    dialog.OnInitDialog();
    for (const char* name : {"DELAY", "START"}) {
        SelectRow(dialog.AvailableList(), name);
        dialog.OnAdd();
    }
    ASSERT_EQ(dialog.MonitoredTags().size(), 2u);
    SetStart(true);
    dialog.StartWorker();
    // START was just set on, so its value shows ON once the dialog's own connection has read it.
    EXPECT_TRUE(UiEventually([&] { return dialog.ShownValue("START") == "ON"; })) << dialog.ShownValue("START");
    EXPECT_TRUE(UiEventually([&] {
        const std::string shown = dialog.ShownValue("DELAY");
        return !shown.empty() && shown != "??" && std::stoi(shown) > 0;
    })) << dialog.ShownValue("DELAY");
    dialog.OnCancel();
    EXPECT_FALSE(dialog.IsWorkerRunning());
    // Cancel stored DELAY and START; emptying them keeps them from being restored by a later
    // dialog.
    MonitorTagsEntry().names.clear();
}

TEST_F(OnlineDialogsTest, MonitorRefusesTagsBeyondOneHundred)
{
    // One hundred extra tags, ids 100 to 199, each at the R address equal to its id.
    for (uint32_t id = 100; id < 200; ++id)
        SetAddress(*AddTag(id, "FILL" + std::to_string(id), "R" + std::to_string(id)), PLC_MEMORY_R,
                   static_cast<uint16_t>(id));
    CMonitorTagsDlgNew dialog(nullptr);
    dialog.OnInitDialog();
    wxListCtrl* available = dialog.AvailableList();
    for (long row = 0; row < available->GetItemCount(); ++row)  // 99 fillers
        available->SetItemState(row, available->GetItemText(row).StartsWith("FILL") && row < 107 ? wxLIST_STATE_SELECTED : 0,
                                wxLIST_STATE_SELECTED);
    // Clears the last row as well, leaving the 99 selected rows that the next assertion counts.
    available->SetItemState(available->GetItemCount() - 1, 0, wxLIST_STATE_SELECTED);
    dialog.OnAdd();
    ASSERT_EQ(dialog.MonitoredTags().size(), 99u);
    m_dialogs->Clear();
    // SETPOINT plus DONE and TOTAL make three selected tags with one free place out of 100.
    SelectRow(available, "SETPOINT");
    for (const char* name : {"DONE", "TOTAL"})
        for (long row = 0; row < available->GetItemCount(); ++row)
            if (available->GetItemText(row) == name)
                available->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    dialog.OnAdd();
    // One of the three is added and a single message tells about the rest.
    EXPECT_EQ(dialog.MonitoredTags().size(), 100u);
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_NE(m_dialogs->Messages()[0].text.find("All the selected tags could not be added because the maximum (100)"),
              std::string::npos);
    EXPECT_EQ(dialog.GetDlgItemText(CMonitorTagsDlgNew::kIdMonitoredCount), "100");
    dialog.OnCancel();
}

TEST_F(OnlineDialogsTest, WriteTagValueSendsEachTypeAndRefusesBadInput)
{
    struct Case {
        const char* tag;
        const char* text;
        uint16_t first;
        std::vector<uint16_t> words;  // from the tag's word address on
    };
    // TOTAL 74565 is 0x00012345, LEVEL 1.5 is the IEEE single 0x3FC00000, and LABEL "AB" gives the
    // character codes 0x41 0x42.
    const Case cases[] = {
        {"SETPOINT", "1234", 20, {1234}},
        {"TOTAL", "74565", 30, {0x2345, 0x0001}},    // 0x12345: low word at the address
        {"LEVEL", "1.5", 40, {0x3FC0, 0x0000}},      // high half at the address
        {"LABEL", "AB", 50, {0x4142, 0x0000}},       // characters two by two, then zeros
    };
    for (const Case& c : cases) {
        // A fresh dialog and connection per case, so no state from the last write carries over.
        CWriteTagValueDlg dialog(nullptr);
        auto comm = Connect();
        dialog.SetTag(Tag(c.tag));
        dialog.SetComm(comm.get());
        dialog.SetOldValue("0");
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.GetDlgItemText(CWriteTagValueDlg::kIdName), c.tag);
        // None of these tags is discrete, so ON is hidden, and the force buttons are hidden for
        // every tag.
        EXPECT_FALSE(dialog.FindCtrl<wxWindow>(CWriteTagValueDlg::kIdOn)->IsShown());
        EXPECT_FALSE(dialog.FindCtrl<wxWindow>(CWriteTagValueDlg::kIdForceOn)->IsShown());
        dialog.SetDlgItemText(CWriteTagValueDlg::kIdNewValue, c.text);
        dialog.OnOK();
        // The result is set only after the records were handed to the connection.
        EXPECT_EQ(dialog.GetResult(), plat::IDOK) << c.tag;
        EXPECT_EQ(ReadWords(PLC_MEMORY_R, c.first, c.words.size()), c.words) << c.tag;
    }
    EXPECT_TRUE(m_dialogs->Messages().empty());

    const std::pair<const char*, const char*> refused[] = {
        {"SETPOINT", "70000"}, {"SETPOINT", "abc"}, {"LABEL", "ABCDE"}};
    for (const auto& [tag, text] : refused) {
        CWriteTagValueDlg dialog(nullptr);
        auto comm = Connect();
        dialog.SetTag(Tag(tag));
        dialog.SetComm(comm.get());
        dialog.OnInitDialog();
        dialog.SetDlgItemText(CWriteTagValueDlg::kIdNewValue, text);
        dialog.OnOK();
        // No result means OnOK returned before EndDialog, so the dialog stays open.
        EXPECT_FALSE(dialog.GetResult().has_value()) << "stays open for " << text;
    }
    ASSERT_EQ(m_dialogs->Messages().size(), 3u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Error V06_1:  Value is not within range.");
    // The second message, for "abc", is counted but its text is not checked.
    EXPECT_EQ(m_dialogs->Messages()[2].text, "Length of string exceeded.\nAvailable length is 4.");
    // SETPOINT still holds the 1234 written by the first loop, so neither refused value reached
    // the PLC.
    EXPECT_EQ(ReadWords(PLC_MEMORY_R, 20, 1), std::vector<uint16_t>{1234}) << "nothing sent";

    // A discrete tag gets ON and OFF instead of the edit box.
    CWriteTagValueDlg discrete(nullptr);
    auto comm = Connect();
    discrete.SetTag(Tag("START"));
    discrete.SetComm(comm.get());
    discrete.OnInitDialog();
    EXPECT_TRUE(discrete.FindCtrl<wxWindow>(CWriteTagValueDlg::kIdOn)->IsShown());
    EXPECT_FALSE(discrete.FindCtrl<wxWindow>(CWriteTagValueDlg::kIdSend)->IsShown());
    // Puts "1" in the hidden edit box and sends it through the same OnOK path.
    discrete.OnOnOff(true);
    EXPECT_EQ(discrete.GetResult(), plat::IDOK);
    EXPECT_TRUE(UiEventually([&] { return (ReadSWord(*comm) & 2) != 0; })) << "START on turns RUNNING on";
}

TEST(PlcClockTest, RecordsAndTextsFollowTheClockMode)
{
    // Builds a time-only tm; the date comes from the separate tm below.
    const auto at = [](int hour, int minute) {
        std::tm t{};
        t.tm_hour = hour;
        t.tm_min = minute;
        return t;
    };
    std::tm date{};
    date.tm_mday = 7;
    date.tm_mon = 2;
    // tm_mon is zero-based and tm_year counts from 1900, so this is 7 March 2024.
    date.tm_year = 124;
    struct Case {
        int hour, minute;
        bool hour24;
        uint8_t hourByte, afternoon;
    };
    // 12-hour cases: 00:30 gives hour 12 before noon, 13:05 gives 1 after noon, 12:00 gives 12
    // after noon. 24-hour cases keep the hour as it is, and 23:59 is still marked after noon.
    for (const Case& c : {Case{0, 30, false, 12, 0}, Case{13, 5, false, 1, 1}, Case{12, 0, false, 12, 1},
                          Case{0, 30, true, 0, 0}, Case{23, 59, true, 23, 1}}) {
        const PlcClockRecord clock = BuildPlcClock(at(c.hour, c.minute), date, 3, c.hour24);
        EXPECT_EQ(clock[2], c.hourByte) << c.hour;
        EXPECT_EQ(clock[8], c.afternoon) << c.hour;
        EXPECT_EQ(clock[7], c.hour24 ? 0 : 1);
        EXPECT_EQ(clock[1], c.minute);
        // The third argument, 3, is stored as 4 in byte 3.
        EXPECT_EQ(clock[3], 4);
        EXPECT_EQ(clock[4], 7);
        EXPECT_EQ(clock[5], 3);
        // Bytes 4 to 6 hold day 7, month 3 (tm_mon + 1) and year 24 (124 + 1900 - 2000).
        EXPECT_EQ(clock[6], 24);
    }
    // Seconds 5, minute 9, hour 1, byte 3 = 7, day 7, month 3, year 5, 12-hour mode and after
    // noon, so the time shows as "01:09:05 PM" and the date month first.
    PlcClockTexts texts = FormatPlcClock({5, 9, 1, 7, 7, 3, 5, 1, 1});
    EXPECT_EQ(texts.day, "Saturday");
    EXPECT_EQ(texts.date, "03/07/2005");
    EXPECT_EQ(texts.time, "01:09:05 PM");
    // With byte 7 at 0 the hour 14 is shown as it is, with no AM or PM.
    texts = FormatPlcClock({0, 30, 14, 1, 25, 12, 24, 0, 0});
    EXPECT_EQ(texts.date, "12/25/2024");
    EXPECT_EQ(texts.time, "14:30:00");
}

TEST_F(OnlineDialogsTest, ClockDialogReadsAndSetsTheSimulatorsClock)
{
    auto comm = Connect();
    CQvPLCTimeDate dialog(nullptr);
    dialog.SetComm(comm.get());
    dialog.OnInitDialog();
    ASSERT_FALSE(dialog.GetResult().has_value()) << "the first read succeeded";
    // The simulator's clock is the host's.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Only the year and month are compared with the host clock, which are far less likely than the
    // day or hour to change between the two reads.
    EXPECT_EQ(dialog.LastClock()[6], local.tm_year + 1900 - 2000);
    EXPECT_EQ(dialog.LastClock()[5], local.tm_mon + 1);
    EXPECT_EQ(dialog.GetDlgItemText(CQvPLCTimeDate::kIdDateValue), FormatPlcClock(dialog.LastClock()).date);
    EXPECT_FALSE(dialog.GetDlgItemText(CQvPLCTimeDate::kIdTimeValue).empty());
    dialog.Show();
    plat::ui::testing::SaveWindowShot(dialog, "plc_clock");
    auto* picker = dialog.FindCtrl<wxDatePickerCtrl>(CQvPLCTimeDate::kIdDatePicker);
    ASSERT_NE(picker, nullptr);
    wxDateTime low;
    wxDateTime high;
    // The picker's range matches the year byte, which counts years from 2000.
    ASSERT_TRUE(picker->GetRange(&low, &high));
    EXPECT_EQ(low.GetYear(), 2000);
    EXPECT_EQ(high.GetYear(), 2099);

    // 12-hour mode is checked at the start: the clock mode register follows what was sent.
    ASSERT_TRUE(dialog.SendToPlc());
    // The clock mode word at SR16 holds 1 after a send in 12-hour mode and 0 after a send in
    // 24-hour mode.
    EXPECT_EQ(ReadWords(PLC_MEMORY_SR, 16, 1), std::vector<uint16_t>{1});
    dialog.CheckRadioButton(CQvPLCTimeDate::kId12Hour, CQvPLCTimeDate::kId24Hour, CQvPLCTimeDate::kId24Hour);
    ASSERT_TRUE(dialog.SendToPlc());
    EXPECT_EQ(ReadWords(PLC_MEMORY_SR, 16, 1), std::vector<uint16_t>{0});
    EXPECT_TRUE(dialog.RefreshClock());
    // Byte 7 of the read-back record now reports 24-hour mode as well.
    EXPECT_EQ(dialog.LastClock()[7], 0);
    EXPECT_TRUE(m_dialogs->Messages().empty());

    // A lost connection: the texts are emptied and the read says so.
    m_host->Stop();
    // A short timeout makes the failed read end quickly instead of waiting for the connection's
    // own limit.
    comm->SerialComm().SetTimeoutOverride(300);
    EXPECT_FALSE(dialog.RefreshClock());
    EXPECT_TRUE(dialog.GetDlgItemText(CQvPLCTimeDate::kIdDayValue).empty());
    ASSERT_FALSE(m_dialogs->Messages().empty());
    EXPECT_EQ(m_dialogs->Messages().back().text, "Error Reading Time/Date!");
}

}  // namespace

namespace {

class OnlineForceTest : public OnlineTest {
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        // The program's start comes from an input, so forcing that input is what turns the coil
        // on.
        m_startOnInput = true;
        DownloadAndStart();
    }
};

TEST_F(OnlineForceTest, ForcingTheInputTurnsTheCoilOnAndReleasingReturnsIt)
{
    (void)OnlineManager();  // the program's manager writes what the online menus choose
    CTagList* start = CTagDialogUtilities().GetTagByName("M1.START", false);
    ASSERT_NE(start, nullptr);
    auto comm = Connect();
    // Bit 2 of the status word is clear before anything is forced.
    ASSERT_EQ(ReadSWord(*comm) & 2, 0);

    // Before a command is run it must be among the tag's online menu items, so the test fails if
    // the menu stops offering it.
    const auto choose = [&](uint32_t command) {
        const std::vector<CTagOnlineMenuItem> items = start->AppendOnlineMenuItems(false);
        ASSERT_TRUE(std::any_of(items.begin(), items.end(), [&](const auto& i) { return i.commandId == command; }))
            << command;
        OnTagOnlineMenuCommand(command, std::string());
    };
    choose(ID_TAG_FORCE_ON);
    EXPECT_TRUE(UiEventually([&] { return (ReadSWord(*comm) & 2) != 0; })) << "the forced input drives the coil";
    // Waits a while so the coil is still seen on after several more scans.
    std::this_thread::sleep_for(200ms);
    EXPECT_NE(ReadSWord(*comm) & 2, 0) << "and keeps it on over the next scans";

    std::vector<uint8_t> value;
    const uint8_t input[] = {PLC_MEMORY_I, 0, 1};
    ASSERT_TRUE(comm->ReadTagValues(input, value));
    // Gives the tag the value just read from input 1 before the release command is chosen.
    ApplyOnlineValues(value, {start});
    choose(ID_TAG_FORCE_RELEASE);
    EXPECT_TRUE(UiEventually([&] { return (ReadSWord(*comm) & 2) == 0; })) << "released, the coil follows the input";
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

}  // namespace

namespace {

using OnlineOptionsDlgTest = LadderTest;

}  // namespace

TEST_F(OnlineOptionsDlgTest, EnablesByChoiceRefusesAnEmptyPathAndBrowsesForAProjectFile)
{
    COnlineOptionsChoice defaults;
    defaults.offlineFile = "/work/Readback_1.lmp";
    COnlineOptionsDlg dialog(nullptr, defaults);
    dialog.OnInitDialog();
    plat::ui::testing::SaveWindowShot(dialog, "online_options");
    EXPECT_EQ(dialog.GetDlgItemText(COnlineOptionsState::kPathEdit), "/work/Readback_1.lmp");
    // The open project, saving to a file, and the save-open-project box all start checked from
    // these defaults.
    EXPECT_TRUE(dialog.IsDlgButtonChecked(COnlineOptionsDlg::kIdOpenProject));
    EXPECT_TRUE(dialog.IsDlgButtonChecked(COnlineOptionsState::kSaveToFileCheck));
    EXPECT_TRUE(dialog.IsDlgButtonChecked(COnlineOptionsState::kSaveOpenProjectCheck));
    const auto enabled = [&dialog](int id) { return dialog.FindWindow(id)->IsEnabled(); };
    EXPECT_TRUE(enabled(COnlineOptionsState::kPathEdit));
    // Saving the open project is checked but disabled while the open project is the choice.
    EXPECT_FALSE(enabled(COnlineOptionsState::kSaveOpenProjectCheck));
    dialog.CheckDlgButton(COnlineOptionsState::kSaveToFileCheck, 0);
    dialog.OnChoiceChanged();
    EXPECT_FALSE(enabled(COnlineOptionsState::kPathEdit));
    EXPECT_FALSE(enabled(COnlineOptionsState::kBrowseButton));
    // Choosing the PLC's project turns the two boxes the other way: saving to a file off, saving
    // the open project on.
    dialog.CheckRadioButton(COnlineOptionsDlg::kIdOpenProject, COnlineOptionsDlg::kIdRemainOffline,
                            COnlineOptionsDlg::kIdPlcProject);
    dialog.OnChoiceChanged();
    EXPECT_FALSE(enabled(COnlineOptionsState::kSaveToFileCheck));
    EXPECT_TRUE(enabled(COnlineOptionsState::kSaveOpenProjectCheck));

    // Back to the open project with the file kept: an emptied path is refused.
    dialog.CheckRadioButton(COnlineOptionsDlg::kIdOpenProject, COnlineOptionsDlg::kIdRemainOffline,
                            COnlineOptionsDlg::kIdOpenProject);
    dialog.CheckDlgButton(COnlineOptionsState::kSaveToFileCheck, 1);
    dialog.OnChoiceChanged();
    // A path of blanks counts as empty.
    dialog.SetDlgItemText(COnlineOptionsState::kPathEdit, "  ");
    dialog.OnOK();
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Specify Offline File Name.");
    EXPECT_FALSE(dialog.GetResult().has_value()) << "the dialog stays open";

    // Browse: another extension is refused and the dialog asks again.
    m_dialogs->Clear();
    plat::FileDialogResult wrong;
    wrong.ok = true;
    wrong.paths = {"/work/kept.txt"};
    plat::FileDialogResult right;
    right.ok = true;
    // The accepted path carries blanks on both sides, which are trimmed away before it reaches the
    // edit box.
    right.paths = {" /work/kept.lmp "};
    m_dialogs->QueueFileAnswer(wrong);
    m_dialogs->QueueFileAnswer(right);
    dialog.OnBrowse();
    // The wrong extension brings the message and a second file dialog, which takes the next queued
    // answer.
    ASSERT_EQ(m_dialogs->FileDialogs().size(), 2u);
    EXPECT_EQ(m_dialogs->FileDialogs()[0].title, "Specify Offline File Name");
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Invalid extension.");
    EXPECT_EQ(dialog.GetDlgItemText(COnlineOptionsState::kPathEdit), "/work/kept.lmp");
    dialog.OnOK();
    EXPECT_EQ(dialog.GetResult(), plat::IDOK);
    EXPECT_EQ(dialog.Choice().choice, 0);
    // option is true because saving to a file was checked again before OK.
    EXPECT_TRUE(dialog.Choice().option);
    EXPECT_EQ(dialog.Choice().offlineFile, "/work/kept.lmp");
}

TEST_F(OnlineOptionsDlgTest, RemainOfflineEndsWithCancel)
{
    COnlineOptionsDlg dialog(nullptr, COnlineOptionsChoice{0, false, "/work/Readback_1.lmp"});
    dialog.OnInitDialog();
    dialog.CheckRadioButton(COnlineOptionsDlg::kIdOpenProject, COnlineOptionsDlg::kIdRemainOffline,
                            COnlineOptionsDlg::kIdRemainOffline);
    dialog.OnChoiceChanged();
    dialog.OnOK();
    // OK with Remain Offline ends the dialog as a cancel, but the choice (2) is still recorded.
    EXPECT_EQ(dialog.GetResult(), plat::IDCANCEL);
    EXPECT_EQ(dialog.Choice().choice, 2);
}
