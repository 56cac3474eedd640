// The PID monitor against the simulator: the limits read at opening, the
// poll on its worker thread filling the views and the graph, the writes, the
// graph settings' checks and the freeze.

#include "online/tests/OnlineTestFixture.h"

#include <wx/app.h>

#include "UiEventually.h"
#include "app/Globals.h"
#include "comm/CommEnvironment.h"
#include "comm/tests/TestDevice.h"

#include <filesystem>
#include <set>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include "app/project/ProjectLifecycle.h"
#include "online/ui/PidMonitorDlg.h"
#include "plcconfig/LadSystemAttr.h"
#include "platform/ui/tests/UiTestShots.h"

namespace {

// SetUp maps four tags to simulator addresses, installs two PID loops, resets the graph settings
// and seeds the simulator. TearDown clears the loops and graph settings, since both are shared
// state reached through ProjectSystemAttributes and PidGraphSettings.
class PidMonitorDlgTest : public OnlineTest {
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        // The tag ids 11 to 14 are the ids the loop fields below refer to. SetAddress's second
        // argument picks the space, 5 for the registers RWord reads and 2 for the discrete bits
        // read back in the mode test, and its third argument picks the index.
        SetAddress(*AddTag(11, "PV", "R21"), 5, 20);
        SetAddress(*AddTag(12, "CV", "R22"), 5, 21);
        SetAddress(*AddTag(13, "BASE", "R101"), 5, 100);
        SetAddress(*AddTag(14, "BITS", "S101", TAG_IO_PLC1, 0), 2, 100);
        CLadPID loop;
        loop.m_nPVTagId = 11;
        loop.m_nCVTagId = 12;
        loop.m_nBaseRegisterTagId = 13;
        loop.m_nBaseDiscreteTagId = 14;
        loop.m_nPIDMathType = CLadPID::kMathType1;
        loop.m_bAutoMode = 0;
        // The copy keeps every tag id, so both loops read the same registers. Only the math type
        // differs, and that is what enables the autotune view for the second loop.
        CLadPID autotuned = loop;
        autotuned.m_nPIDMathType = CLadPID::kMathType2;
        ProjectSystemAttributes().m_pidLoops = {loop, autotuned};
        // Resetting here means the limits checked after OnInitDialog can only come from reads made
        // when the dialog opens.
        PidGraphSettings() = CLadPIDGraphSettings{};
        // PV 40, CV 12, sample rate 3, SP 60; the limits 5, 200, 0, 4000; manual mode.
        ASSERT_TRUE(Connect()->WriteTagValues(std::vector<uint8_t>{
            5, 0, 20, 0, 40, 5, 0, 21, 0, 12, 5, 0, 100, 0, 3, 5, 0, 101, 0, 60, 5, 0, 106, 0, 5, 5, 0, 107, 0, 200,
            5, 0, 108, 0, 0, 5, 0, 109, 0x0F, 0xA0, 2, 0, 100, 0, 0}));
    }
    void TearDown() override
    {
        ProjectSystemAttributes().m_pidLoops.clear();
        PidGraphSettings() = CLadPIDGraphSettings{};
        OnlineTest::TearDown();
    }
    // Reads one register word from space 5 at a big-endian index and assembles the value
    // big-endian from the first two bytes. A failed or short read returns 0xFFFF, so comparisons
    // against the small values used here fail instead of matching a zero.
    [[nodiscard]] uint16_t RWord(uint16_t index) const
    {
        std::vector<uint8_t> values;
        const std::vector<uint8_t> address = {5, static_cast<uint8_t>(index >> 8), static_cast<uint8_t>(index)};
        if (!Connect()->ReadTagValues(address, values) || values.size() < 2)
            return 0xFFFF;
        return static_cast<uint16_t>((values[0] << 8) | values[1]);
    }
    // Collects every captured message in order, so comparing whole lists also fails on an extra
    // message.
    [[nodiscard]] std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& message : m_dialogs->Messages())
            texts.push_back(message.text);
        return texts;
    }
};

TEST_F(PidMonitorDlgTest, MonitorsTheLoopAndWritesNewValues)
{
    CLadPIDMonitorDlg dialog(wxTheApp->GetTopWindow());
    dialog.OnInitDialog();
    auto* loops = dialog.FindCtrl<wxChoice>(CLadPIDMonitorDlg::kIdLoop);
    ASSERT_NE(loops, nullptr);
    EXPECT_EQ(loops->GetCount(), 2u);
    EXPECT_EQ(loops->GetString(1), "2");
    EXPECT_EQ(loops->GetSelection(), 0);
    // These limits equal the values seeded in SetUp, which shows OnInitDialog read them from the
    // PLC rather than keeping the reset settings.
    EXPECT_EQ(PidGraphSettings().minSP, 5);
    EXPECT_EQ(PidGraphSettings().maxSP, 200);
    EXPECT_EQ(PidGraphSettings().maxCV, 4000);
    CLadPIDMonitorChildDlg& view = *dialog.MonitorView();
    EXPECT_EQ(view.GetDlgItemText(CLadPIDMonitorChildDlg::kIdMaxSP), "200");
    EXPECT_FALSE(dialog.FindWindow(CLadPIDMonitorDlg::kIdAutoTuneMonitor)->IsEnabled()) << "a Type1 loop";
    EXPECT_EQ(dialog.AddressTable().size(), 39u);

    // 100 ms is the lowest interval the start check accepts, since the range test refuses 99, so
    // the poll runs as fast as it is allowed to.
    view.SetDlgItemInt(CLadPIDMonitorChildDlg::kIdInterval, 100);
    dialog.OnStartMonitoring();
    ASSERT_TRUE(dialog.IsMonitoring());
    EXPECT_EQ(dialog.GetDlgItemText(CLadPIDMonitorDlg::kIdStart), "End Monitoring");
    EXPECT_FALSE(view.FindWindow(CLadPIDMonitorChildDlg::kIdTicks)->IsEnabled()) << "locked while monitoring";
    // Waiting for three samples makes sure the worker has finished several polls before the view's
    // texts are compared.
    ASSERT_TRUE(UiEventually([&] { return dialog.Graph()->Store().Samples().size() >= 3; }));
    EXPECT_EQ(view.GetDlgItemText(CLadPIDMonitorChildDlg::kIdCurrentPV), "40");
    EXPECT_EQ(view.GetDlgItemText(CLadPIDMonitorChildDlg::kIdCurrentCV), "12");
    EXPECT_EQ(view.GetDlgItemText(CLadPIDMonitorChildDlg::kIdCurrentSP), "60");
    EXPECT_EQ(view.GetDlgItemText(CLadPIDMonitorChildDlg::kIdCurrentSampleRate), "3");
    EXPECT_FALSE(view.IsAutoMode());
    dialog.Show();
    plat::ui::testing::SaveWindowShot(dialog, "pid_monitor");

    // Tooltips: the values of the points drawn within their scales.
    const auto tips = [&dialog] {
        // Probes every second pixel in both directions and keeps the distinct tooltip texts. A
        // point only yields a tip when it is drawn with a marker, that is, when its value lies
        // within its scale.
        dialog.Graph()->RenderToBitmap();
        std::set<std::string> found;
        const wxSize size = dialog.Graph()->GetClientSize();
        for (int x = 0; x < size.GetWidth(); x += 2)
            for (int y = 0; y < size.GetHeight(); y += 2)
                if (const std::string tip = dialog.Graph()->TipAt(x, y); !tip.empty())
                    found.insert(tip);
        return found;
    };
    // The three tips are the CV, PV and SP values seeded in SetUp.
    EXPECT_EQ(tips(), (std::set<std::string>{"12", "40", "60"}));
    // With maxSP at 30, PV 40 and SP 60 both lie above the scale and only CV 12 keeps a tip. The
    // value is restored afterwards so the later steps see normal scales.
    PidGraphSettings().maxSP = 30;
    EXPECT_EQ(tips(), std::set<std::string>{"12"}) << "PV and SP above their scale: lines without markers";
    PidGraphSettings().maxSP = 200;

    // Freeze: samples keep arriving, held back until the freeze ends.
    dialog.OnFreeze();
    EXPECT_EQ(dialog.GetDlgItemText(CLadPIDMonitorDlg::kIdFreeze), "Unfreeze Graph");
    // While frozen, new polls go to HeldBack and Samples must stay at this count.
    const size_t shown = dialog.Graph()->Store().Samples().size();
    ASSERT_TRUE(UiEventually([&] { return dialog.Graph()->Store().HeldBack().size() >= 2; }));
    EXPECT_EQ(dialog.Graph()->Store().Samples().size(), shown);
    // Unfreezing empties HeldBack into Samples, so at least the two samples waited for are added,
    // giving shown + 2 or more.
    dialog.OnFreeze();
    EXPECT_TRUE(dialog.Graph()->Store().HeldBack().empty());
    EXPECT_GE(dialog.Graph()->Store().Samples().size(), shown + 2);

    // New values while monitoring: the worker stops for the write and goes on.
    view.SetDlgItemText(CLadPIDMonitorChildDlg::kIdNewSP, " 77 ");
    view.SetDlgItemText(CLadPIDMonitorChildDlg::kIdNewCV, "300");
    view.SetDlgItemText(CLadPIDMonitorChildDlg::kIdNewGain, "9");
    dialog.OnApplyNewValues();
    EXPECT_TRUE(m_dialogs->Messages().empty()) << (Texts().empty() ? "" : Texts()[0]);
    // A successful apply clears the new-value fields.
    EXPECT_EQ(view.GetDlgItemText(CLadPIDMonitorChildDlg::kIdNewSP), "");
    ASSERT_TRUE(UiEventually([&] { return view.GetDlgItemText(CLadPIDMonitorChildDlg::kIdCurrentSP) == "77"; }));
    EXPECT_EQ(RWord(21), 300);
    EXPECT_EQ(RWord(102), 9);

    // A value out of range abandons the whole write.
    view.SetDlgItemText(CLadPIDMonitorChildDlg::kIdNewSP, "70000");
    view.SetDlgItemText(CLadPIDMonitorChildDlg::kIdNewSampleRate, "4");
    dialog.OnApplyNewValues();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Error V06_1:  Value is not within range."});
    // Index 100 still holds the seeded sample rate 3, so the valid 4 entered alongside the refused
    // SP was not sent.
    EXPECT_EQ(RWord(100), 3);
    m_dialogs->Clear();

    // A second call toggles monitoring off, which restores the button text and unlocks the ticks
    // field.
    dialog.OnStartMonitoring();
    EXPECT_FALSE(dialog.IsMonitoring());
    EXPECT_EQ(dialog.GetDlgItemText(CLadPIDMonitorDlg::kIdStart), "Start Monitoring");
    EXPECT_TRUE(view.FindWindow(CLadPIDMonitorChildDlg::kIdTicks)->IsEnabled());
}

TEST_F(PidMonitorDlgTest, ModeWritesAndTheCvOnlyInManualMode)
{
    CLadPIDMonitorDlg dialog(nullptr);
    dialog.OnInitDialog();
    CLadPIDMonitorChildDlg& view = *dialog.MonitorView();
    std::vector<uint8_t> records;
    // AddWrite appends one record to the buffer and ApplyWrites sends the whole buffer. Loop mode
    // 1 sets bit 0 of the base discrete at space 2, index 100, which SetUp cleared.
    dialog.AddWrite(PID_VALUE_LOOP_MODE, 1, records);
    ASSERT_TRUE(dialog.ApplyWrites(records));
    std::vector<uint8_t> bit;
    ASSERT_TRUE(Connect()->ReadTagValues(std::vector<uint8_t>{2, 0, 100}, bit));
    ASSERT_FALSE(bit.empty());
    EXPECT_EQ(bit[0] & 1, 1) << "auto mode written to the base discrete";

    // Once the view is in auto mode, a new CV is refused with a message, and the CV register keeps
    // the 12 seeded in SetUp.
    view.SetMode(true);
    view.SetDlgItemText(CLadPIDMonitorChildDlg::kIdNewCV, "55");
    view.ApplyNewValues();
    EXPECT_EQ(Texts(), std::vector<std::string>{"CV can only be changed in the Manual mode"});
    EXPECT_EQ(RWord(21), 12) << "not sent in auto mode";
}

TEST_F(PidMonitorDlgTest, GraphSettingsOutsideTheirRangesKeepTheMonitorIdle)
{
    CLadPIDMonitorDlg dialog(nullptr);
    dialog.OnInitDialog();
    CLadPIDMonitorChildDlg& view = *dialog.MonitorView();
    const struct {
        int interval;
        int ticks;
        const char* message;
    } cases[] = {{99, 25, "Interval should be equal to or greater than 100 mSec"},
                 {1000, 0, " No of Ticks value should be between 1 and 150"},
                 {1000, 151, " No of Ticks value should be between 1 and 150"}};
    // Each case puts exactly one setting out of range: the interval below 100 ms, or the ticks
    // outside 1 to 150. Each case must leave monitoring off with exactly one message, and the
    // leading space in the ticks message is part of the expected text.
    for (const auto& c : cases) {
        m_dialogs->Clear();
        view.SetDlgItemInt(CLadPIDMonitorChildDlg::kIdInterval, c.interval);
        view.SetDlgItemInt(CLadPIDMonitorChildDlg::kIdTicks, c.ticks);
        dialog.OnStartMonitoring();
        EXPECT_FALSE(dialog.IsMonitoring()) << c.interval << "/" << c.ticks;
        EXPECT_EQ(Texts(), std::vector<std::string>{c.message});
    }
    EXPECT_EQ(PidGraphSettings().ticks, 25) << "nothing stored from a refused check";
    // ValidateGraphSettings stores the values in the shared graph settings when they pass. That
    // shows the upper bound 150 is accepted and that maxCV is taken from the view's text.
    view.SetDlgItemInt(CLadPIDMonitorChildDlg::kIdTicks, 150);
    view.SetDlgItemText(CLadPIDMonitorChildDlg::kIdMaxCV, "900");
    EXPECT_TRUE(view.ValidateGraphSettings());
    EXPECT_EQ(PidGraphSettings().ticks, 150);
    EXPECT_EQ(PidGraphSettings().maxCV, 900);
}

TEST_F(PidMonitorDlgTest, AutotuneViewChecksItsValuesAndExportsTheData)
{
    CLadPIDMonitorDlg dialog(wxTheApp->GetTopWindow());
    dialog.OnInitDialog();
    auto* loops = dialog.FindCtrl<wxChoice>(CLadPIDMonitorDlg::kIdLoop);
    loops->SetSelection(1);
    dialog.SelectLoop();
    auto* radio = dialog.FindCtrl<wxRadioButton>(CLadPIDMonitorDlg::kIdAutoTuneMonitor);
    ASSERT_TRUE(radio->IsEnabled()) << "a Type2 loop";
    radio->SetValue(true);
    // SetValue alone raises no wx event, so the click is processed explicitly to run the dialog's
    // handler that swaps in the autotune view.
    wxCommandEvent click(wxEVT_RADIOBUTTON, CLadPIDMonitorDlg::kIdAutoTuneMonitor);
    click.SetEventObject(radio);
    radio->GetEventHandler()->ProcessEvent(click);
    ASSERT_TRUE(dialog.IsAutoTuneShown());
    EXPECT_EQ(dialog.GetDlgItemText(CLadPIDMonitorDlg::kIdExport), "Export AutoTune Data");
    CLadPIDAutoTuneMonitorChildDlg& view = *dialog.AutoTuneView();
    EXPECT_EQ(view.GetDlgItemText(CLadPIDAutoTuneMonitorChildDlg::kIdStatus), " 0 - Autotune Idle");
    EXPECT_EQ(view.GetDlgItemText(CLadPIDAutoTuneMonitorChildDlg::kIdStartAutotune), "On");

    const struct {
        const char* step;
        const char* timeout;
        const char* message;
    } refused[] = {{"0", "", "Percent Step Change should be between 1 and 99."},
                   {"100", "", "Percent Step Change should be between 1 and 99."},
                   {"", "29", "Timeout Time should be between 30 and 65535."},
                   {"", "65536", "Error V06_1:  Value is not within range."}};
    // An empty field is skipped, as the cases with an empty step reach the timeout check. 65536
    // gets the general range error instead of the timeout message, so a value past 16 bits is
    // refused before the timeout's own bounds are checked.
    for (const auto& c : refused) {
        m_dialogs->Clear();
        view.SetDlgItemText(CLadPIDAutoTuneMonitorChildDlg::kIdNewPercentStep, c.step);
        view.SetDlgItemText(CLadPIDAutoTuneMonitorChildDlg::kIdNewTimeout, c.timeout);
        EXPECT_FALSE(view.ApplyNewValues());
        EXPECT_EQ(Texts(), std::vector<std::string>{c.message}) << c.step << "/" << c.timeout;
    }
    // Index 117 is where the percent step lands, as the accepted 50 shows next, so a 0 here means
    // no refused apply sent anything.
    EXPECT_EQ(RWord(117), 0) << "nothing sent";
    m_dialogs->Clear();
    view.SetDlgItemText(CLadPIDAutoTuneMonitorChildDlg::kIdNewPercentStep, "50");
    view.SetDlgItemText(CLadPIDAutoTuneMonitorChildDlg::kIdNewTimeout, "");
    EXPECT_TRUE(view.ApplyNewValues());
    EXPECT_EQ(RWord(117), 50);
    EXPECT_EQ(view.GetDlgItemText(CLadPIDAutoTuneMonitorChildDlg::kIdNewPercentStep), "");

    dialog.OnStartMonitoring();
    ASSERT_TRUE(UiEventually(
        [&] { return view.GetDlgItemText(CLadPIDAutoTuneMonitorChildDlg::kIdCurrentPercentStep) == "50"; }));
    EXPECT_EQ(view.GetDlgItemText(CLadPIDAutoTuneMonitorChildDlg::kIdStartAutotune), "Off");
    EXPECT_FALSE(dialog.FindWindow(CLadPIDMonitorDlg::kIdExport)->IsEnabled()) << "status 0 holds no data";
    dialog.Show();
    plat::ui::testing::SaveWindowShot(dialog, "pid_autotune_monitor");
    // The second call stops monitoring before the export runs.
    dialog.OnStartMonitoring();

    // A PLC that answers at once with its last packet: an empty file, the count 0.
    testdev::TestDevice device;
    device.scriptedHandlers[61] = [](std::span<const uint8_t> data) { return std::vector<uint8_t>{data[0], 2}; };
    // The server listens on its own port. Pointing the default settings at that port and closing
    // the dialog's connection makes the export connect to this scripted device instead of the
    // simulator.
    testdev::TcpDeviceServer server(device);
    CommDefaultSettings().ethernetPort = server.Port();
    dialog.Comm().CloseConnection();
    // The export writes into the project folder, a global, so the folder is set to the test folder
    // with a trailing slash here and cleared at the end.
    g_strProjectFolder = m_folder.string() + "/";
    dialog.ExportAutoTuneData(1);
    // The name carries Loop2 for the second loop and the sequence 1.
    const std::string path = m_folder.string() + "/PID_AutoTuneData_Loop2_1.csv";
    EXPECT_EQ(Texts(), std::vector<std::string>{"0 AutoTune Data Written to\n" + path});
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
    dialog.ExportAutoTuneData(1);
    // A second export with the same argument is named _2, not _1 again.
    EXPECT_EQ(dialog.LastAutoTuneFile(), m_folder.string() + "/PID_AutoTuneData_Loop2_2.csv");
    g_strProjectFolder.clear();
}

}  // namespace
