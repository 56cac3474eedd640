// The device checks and the replay of a package's recorded downloads against
// the test device: which frames go out, byte for byte, and which are held back.

#include "PackageBuilder.h"

#include <gtest/gtest.h>

#include "comm/tests/TestDevice.h"
#include "platform/base/UserDialogs.h"
#include "updater/QvupdateCore.h"

namespace {

using Bytes = std::vector<uint8_t>;
using updatertest::Frame;

/// The core with what it would show recorded.
class RecordingCore : public framsey::CQvupdateCore {
public:
    // Every status line the core shows, in order.
    std::vector<std::string> statusLines;
    // Every progress position the core sets, in order.
    std::vector<int> progress;

protected:
    void SetStatusLine(int id, const std::string& text) override
    {
        // Every status line must go to the update status control.
        EXPECT_EQ(id, framsey::kIdUpdateStatus);
        statusLines.push_back(text);
    }
    void SetProgressPos(int position) override { progress.push_back(position); }
};

// Must match the text of AskRestartPlc character for character, because tests compare whole
// message texts.
const std::string kRestartQuestion = "Do you want to restart the PLC?\n\n(Note: if you decide not to restart the PLC "
                                     "now,\nthe PLC can always be restarted by powering it down and up.)";

class DeviceChecksTest : public ::testing::Test {
public:
    // Model 160 and display 3 match ScriptPanel's status through the catalogue. A nonzero plcModel
    // gives the package a PLC project, and checkRevision 1 asks for the PLC revision check.
    static updatertest::PackageSpec PanelPackage(uint8_t plcModel = 0, uint8_t checkRevision = 0)
    {
        updatertest::PackageSpec spec;
        spec.deviceRecord[0] = 160;
        spec.deviceRecord[1] = 3;
        spec.deviceRecord[2] = plcModel;
        spec.deviceRecord[3] = checkRevision;
        return spec;
    }

protected:
    void SetUp() override
    {
        // These values are program-wide, so every test starts from zeros. The recording wait
        // handler replaces real sleeping, and ElapsedMs still advances by each wait, which lets
        // the minute-long poll end quickly.
        framsey::abortFlag = false;
        framsey::panelStatusRecord.fill(0);
        framsey::plcStatusRecord.fill(0);
        // m_waits keeps the length of every wait in call order.
        framsey::SetWaitHandler([this](int ms) { m_waits.push_back(ms); });
    }
    // Restores the real waits for the other test suites.
    void TearDown() override { framsey::SetWaitHandler({}); }

    /// Writes the package, reads it as the dialog's start does and points the link at the device.
    RecordingCore& Start(const updatertest::PackageSpec& spec)
    {
        const std::string path = m_folder.Path("P.pkg");
        updatertest::WriteBytes(path, updatertest::BuildPackage(spec));
        // Each call replaces the previous core, so a reference from an earlier Start must not be
        // used afterwards.
        m_core = std::make_unique<RecordingCore>();
        m_core->SetPackagePath(path);
        EXPECT_TRUE(m_core->CheckPackage());
        EXPECT_TRUE(m_core->ReadOemInformation());
        EXPECT_TRUE(m_core->ReadPackageDeviceType());
        m_core->BuildModelCatalogue();
        auto& comm = m_core->m_comm;
        // Mode 101 sends every exchange over direct TCP to the local test server. The 200 ms
        // time-out keeps refused exchanges short.
        comm.m_linkMode = 101;
        comm.m_ipAddress = "127.0.0.1";
        comm.m_tcpPort = m_server.Port();
        comm.m_serial.m_timeoutOverrideMs = 200;
        return *m_core;
    }
    /// Model 160 (family 5), display 3, 16 bits, firmware revision letter.number.
    void ScriptPanel(char letter = 'J', uint8_t number = 1, uint32_t capacity = 0x100000)
    {
        Bytes record(52, 0);
        record[0] = 160;
        record[4] = static_cast<uint8_t>(letter);
        record[5] = number;
        // The capacity is stored little-endian in bytes 6 to 9, where WalkFirmware reads it.
        for (int i = 0; i < 4; ++i)
            record[6 + static_cast<size_t>(i)] = static_cast<uint8_t>(capacity >> (8 * i));
        // Bytes 33 and 42, together with byte 0, are what the catalogue lookup receives.
        record[33] = 3;
        record[42] = 16;
        m_device.scriptedReplies[18] = record;
    }
    void ScriptPlcBehindPanel(uint8_t model, char letter, uint8_t number)
    {
        Bytes reply(41, 0);
        // Each offset is one past the plcStatusRecord index the checks read: model at [0], letter
        // at [4], number at [5].
        reply[1] = model;
        reply[5] = static_cast<uint8_t>(letter);
        reply[6] = number;
        m_device.scriptedReplies[112] = reply;
    }
    [[nodiscard]] std::vector<Bytes> Requests()
    {
        std::lock_guard lock(m_device.mutex);
        return m_device.requests;
    }
    /// The requests after the status reads of the check.
    [[nodiscard]] std::vector<Bytes> SentAfter(size_t count)
    {
        const auto all = Requests();
        // Clamped, so a log shorter than count gives an empty list instead of reading past the
        // end.
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(count, all.size())), all.end()};
    }
    [[nodiscard]] std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& message : m_dialogs.Messages())
            texts.push_back(message.text);
        return texts;
    }

    updatertest::TempFolder m_folder;
    plat::DialogRecorder m_dialogs;
    testdev::TestDevice m_device;
    testdev::TcpDeviceServer m_server{m_device};
    std::unique_ptr<RecordingCore> m_core;
    std::vector<int> m_waits;
};

TEST_F(DeviceChecksTest, APanelPackageWithoutAPlcProjectSkipsThePlcPackets)
{
    auto spec = PanelPackage();
    spec.projectPackets = {Frame(4, {0}), Frame(112, {4, 0}), Frame(84, {1}), Frame(48, {1, 2, 3}), Frame(4, {2})};
    ScriptPanel();
    auto& core = Start(spec);
    ASSERT_TRUE(core.CheckConnectedDevice());
    EXPECT_FALSE(core.plcReachable);
    // Only the panel status read goes out, because deviceRecord[2] is zero.
    ASSERT_EQ(Requests().size(), 1u) << "the PLC behind the panel is not asked";
    ASSERT_TRUE(core.SendProject());
    EXPECT_EQ(SentAfter(1), (std::vector<Bytes>{Frame(4, {0}), Frame(48, {1, 2, 3}), Frame(4, {2})}));
    EXPECT_EQ(core.statusLines,
              (std::vector<std::string>{"Sending packets to device...", "Project packets sent successfully"}));
    // Five packets with those at positions 2 and 3 left out give 100*1/5, 100*4/5 and 100*5/5.
    EXPECT_EQ(core.progress, (std::vector<int>{20, 80, 100})) << "skipped packets do not advance the bar";
    EXPECT_TRUE(Texts().empty());
}

TEST_F(DeviceChecksTest, AnotherPanelIsRefused)
{
    ScriptPanel();
    auto spec = PanelPackage();
    spec.deviceRecord[1] = 12;  // another display
    auto& core = Start(spec);
    EXPECT_FALSE(core.CheckConnectedDevice());
    EXPECT_EQ(Texts(), std::vector<std::string>{"Connected panel does not match with Package file panel."});
}

TEST_F(DeviceChecksTest, ASilentPlcBehindThePanelLeavesItsPacketsOutWhenTheUserGoesOn)
{
    ScriptPanel();
    // The refused pass-through read makes the check ask the user. Error reports are turned off so
    // that the question is the only message.
    m_device.refusedCodes[112] = 5;
    auto spec = PanelPackage(96);
    spec.projectPackets = {Frame(112, {4, 0}), Frame(48, {7})};
    auto& core = Start(spec);
    core.m_comm.m_reportErrors = false;
    m_dialogs.QueueMessageAnswer(plat::IDYES);
    ASSERT_TRUE(core.CheckConnectedDevice());
    EXPECT_EQ(Texts(), std::vector<std::string>{"Unable to connect to PLC.\nPLC project can not be transfered.\nDo "
                                                "you want to continue transer of project to panel?"});
    EXPECT_FALSE(core.plcReachable);
    m_device.refusedCodes.clear();
    ASSERT_TRUE(core.SendProject());
    // The first two requests are the panel status and the failed pass-through read; command 112 is
    // then held back.
    EXPECT_EQ(SentAfter(2), (std::vector<Bytes>{Frame(48, {7})}));

    // The same failure answered with No makes the check fail.
    m_device.refusedCodes[112] = 5;
    m_dialogs.QueueMessageAnswer(plat::IDNO);
    EXPECT_FALSE(core.CheckConnectedDevice());
}

TEST_F(DeviceChecksTest, ThePlcBehindThePanelMustBeThePackagesAndNewEnough)
{
    ScriptPanel();
    ScriptPlcBehindPanel(97, 'C', 5);
    // Model 97 behind the panel against a package PLC of 96 is refused before any revision check.
    EXPECT_FALSE(Start(PanelPackage(96)).CheckConnectedDevice());
    EXPECT_EQ(Texts().back(), "The PLC connected to the panel does not match with the Package file PLC device.");

    ScriptPlcBehindPanel(97, 'c', 2);
    // c.2 is below the c.3 that non-96/106 models need.
    EXPECT_FALSE(Start(PanelPackage(97, 1)).CheckConnectedDevice());
    EXPECT_NE(Texts().back().find("rev c.3 or greater"), std::string::npos) << Texts().back();

    ScriptPlcBehindPanel(97, 'c', 3);
    auto& core = Start(PanelPackage(97, 1));
    EXPECT_TRUE(core.CheckConnectedDevice());
    EXPECT_TRUE(core.plcReachable);
}

TEST_F(DeviceChecksTest, APlcPackageAsksBeforeItsLastPacket)
{
    updatertest::PackageSpec spec;
    spec.deviceRecord[0] = 96;
    // deviceRecord[1] stays zero, so no revision check runs.
    spec.projectPackets = {Frame(4, {0}), Frame(5, {1, 1, 0}), Frame(4, {2})};
    Bytes plc(32, 0);  // a longer status would make it a 106
    plc[0] = 96;
    plc[4] = 'd';
    plc[5] = 17;
    m_device.scriptedReplies[18] = plc;
    auto& core = Start(spec);
    ASSERT_TRUE(core.CheckConnectedDevice());
    // No to the question before the third packet keeps that packet unsent, while SendProject still
    // succeeds.
    m_dialogs.QueueMessageAnswer(plat::IDNO);
    ASSERT_TRUE(core.SendProject());
    EXPECT_EQ(SentAfter(1), (std::vector<Bytes>{Frame(4, {0}), Frame(5, {1, 1, 0})}));
    ASSERT_EQ(Texts(), std::vector<std::string>{kRestartQuestion});
    EXPECT_EQ(m_dialogs.Messages()[0].type, plat::MB_YESNO | plat::MB_ICONINFORMATION);
}

TEST_F(DeviceChecksTest, AnOldPlcFirmwareNamesTheRevisionItNeeds)
{
    updatertest::PackageSpec spec;
    spec.deviceRecord[0] = 96;
    // deviceRecord[1] set to 1 asks for the revision check; model 96 needs d.17, so c.9 fails.
    spec.deviceRecord[1] = 1;
    Bytes plc(32, 0);  // a longer status would make it a 106
    plc[0] = 96;
    plc[4] = 'c';
    plc[5] = 9;
    m_device.scriptedReplies[18] = plc;
    EXPECT_FALSE(Start(spec).CheckConnectedDevice());
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0].substr(0, 43), "This project requires PLC firmware rev d.17");
    // A model that differs from the package fails before its revision is looked at.
    plc[0] = 97;
    m_device.scriptedReplies[18] = plc;
    EXPECT_FALSE(Start(spec).CheckConnectedDevice());
    EXPECT_EQ(Texts().back(), "Connected PLC does not match with Package file.");
}

TEST_F(DeviceChecksTest, OlderPanelFirmwareGetsNoExtendedCommands)
{
    auto spec = PanelPackage();
    spec.projectPackets = {Frame(126, {1}), Frame(48, {1}), Frame(129), Frame(130), Frame(134), Frame(135)};
    // I.6 is below the I.7 that family-5 model 160 needs, so only command 48 goes out.
    ScriptPanel('I', 6);
    auto& old = Start(spec);
    ASSERT_TRUE(old.CheckConnectedDevice());
    ASSERT_TRUE(old.SendProject());
    EXPECT_EQ(SentAfter(1), (std::vector<Bytes>{Frame(48, {1})}));

    // The log is cleared, so SentAfter(1) counts from the new check's status read.
    m_device.requests.clear();
    // The lowercase 'i' is uppercased, so 7 passes.
    ScriptPanel('i', 7);
    auto& current = Start(spec);
    ASSERT_TRUE(current.CheckConnectedDevice());
    ASSERT_TRUE(current.SendProject());
    EXPECT_EQ(SentAfter(1), spec.projectPackets);
}

TEST_F(DeviceChecksTest, APassedThroughStartAsksAndAPhaseEndWaits)
{
    ScriptPanel();
    ScriptPlcBehindPanel(96, 'd', 20);
    auto spec = PanelPackage(96);
    spec.deviceRecord[0] = 180;  // a panel that always asks before the PLC restarts
    spec.projectPackets = {Frame(112, {4, 2}), Frame(112, {30, 0}), Frame(48, {1})};
    ScriptPanel();
    auto& core = Start(spec);
    // Set directly and no check is run, so the log holds only project frames, and the panel status
    // stays all zeros.
    core.plcReachable = true;
    m_dialogs.QueueMessageAnswer(plat::IDNO);
    ASSERT_TRUE(core.SendProject());
    EXPECT_EQ(Requests(), (std::vector<Bytes>{Frame(112, {4, 2}), Frame(48, {1})}));
    // Both waits come from command 112 with data 4 and 2.
    EXPECT_EQ(m_waits, (std::vector<int>{5000, 3000}));
    EXPECT_EQ(Texts(), std::vector<std::string>{kRestartQuestion});
}

TEST_F(DeviceChecksTest, AFailedPacketStopsTheProject)
{
    auto spec = PanelPackage();
    spec.projectPackets = {Frame(4, {0}), Frame(48, {1}), Frame(4, {2})};
    ScriptPanel();
    // No check runs, so the two requests are commands 4 and 48. The refusal shows the result's
    // message first, then the send failure.
    m_device.refusedCodes[48] = 6;
    auto& core = Start(spec);
    EXPECT_FALSE(core.SendProject());
    EXPECT_EQ(Requests().size(), 2u);
    EXPECT_EQ(core.statusLines.back(), "Sending Packets to device failed");
    ASSERT_EQ(Texts().size(), 2u);
    EXPECT_EQ(Texts()[0].substr(0, 24), "Panel is out of memory; ");
    EXPECT_EQ(Texts()[1], "Unable to send the packets");
}

updatertest::PackageSpec FirmwarePackage()
{
    auto spec = DeviceChecksTest::PanelPackage();
    spec.values[5] = "Panel: 4.2";
    spec.firmware = true;
    // Below the 0x100000 capacity that ScriptPanel sets by default.
    spec.firmwareSize = 0x90000;
    spec.firmwareType = 2;  // family 5, display group 3
    spec.firmwarePackets = {Frame(63, {1}), Frame(109, {1, 0, 9, 9}), Frame(62, {2})};
    spec.projectPackets = {Frame(4, {0}), Frame(4, {2})};
    return spec;
}

TEST_F(DeviceChecksTest, FirmwareGoesOutWithItsWaitsAndTheProjectFollowsIt)
{
    ScriptPanel();
    // Accepted only because command 63 on a panel sets m_acceptNoFirmware.
    m_device.refusedCodes[63] = 18;  // a panel without firmware answers 18
    auto& core = Start(FirmwarePackage());
    ASSERT_TRUE(core.PackageHasFirmware());
    ASSERT_TRUE(core.CheckConnectedDevice());
    ASSERT_TRUE(core.SendFirmware(true));
    auto sent = SentAfter(1);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(std::vector<Bytes>(sent.begin(), sent.begin() + 3), FirmwarePackage().firmwarePackets);
    EXPECT_EQ(sent[3], Frame(18)) << "the restarted panel answers its status";
    // Commands 63 and 62 each wait 3 s, and the final wait adds another 3 s. The first poll
    // answers, so no 2 s waits follow.
    EXPECT_EQ(m_waits, (std::vector<int>{3000, 3000, 3000}));
    // 33, 66 and 100 come from the three frames, and 99 and 100 from the end of the walk.
    EXPECT_EQ(core.progress, (std::vector<int>{33, 66, 100, 99, 100}));
    EXPECT_EQ(core.statusLines,
              (std::vector<std::string>{"Sending firmware to device...", "Firmware sent successfully"}));
    // Error reports come back on after the poll.
    EXPECT_TRUE(core.m_comm.m_reportErrors);
    EXPECT_TRUE(Texts().empty());

    m_device.requests.clear();
    ASSERT_TRUE(core.SendProject());
    // After firmware, SendProject must find the project section behind the walked firmware.
    EXPECT_EQ(Requests(), FirmwarePackage().projectPackets);
}

TEST_F(DeviceChecksTest, WalkingTheFirmwareSendsNothing)
{
    ScriptPanel();
    auto& core = Start(FirmwarePackage());
    // Walking without sending shows no status line and sends nothing.
    ASSERT_TRUE(core.SendFirmware(false));
    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(core.statusLines.empty());
}

TEST_F(DeviceChecksTest, FirmwareThatDoesNotFitOrSuitThePanelIsRefused)
{
    // A capacity equal to the firmware size is refused, because the size must be strictly smaller.
    ScriptPanel('J', 1, 0x90000);
    auto& tooBig = Start(FirmwarePackage());
    ASSERT_TRUE(tooBig.CheckConnectedDevice());
    EXPECT_FALSE(tooBig.SendFirmware(true));
    EXPECT_EQ(Texts().back(), "Firmware exec too big to fit into panel!");

    ScriptPanel();
    auto spec = FirmwarePackage();
    spec.firmwareType = 1;
    auto& wrongType = Start(spec);
    ASSERT_TRUE(wrongType.CheckConnectedDevice());
    EXPECT_FALSE(wrongType.SendFirmware(true));
    EXPECT_EQ(Texts().back(), "Firmware-Panel compatibility mismatch.");
    EXPECT_EQ(Requests().size(), 2u) << "only the two status reads";

    // Without the size and type fields, the capacity and compatibility checks are skipped.
    spec.version = '1';  // no size and type before the section
    m_device.requests.clear();
    auto& first = Start(spec);
    ASSERT_TRUE(first.CheckConnectedDevice());
    EXPECT_TRUE(first.SendFirmware(true));
}

TEST_F(DeviceChecksTest, ADeviceSilentAfterItsFirmwareIsPolledForAMinuteWithoutFailing)
{
    ScriptPanel();
    auto& core = Start(FirmwarePackage());
    ASSERT_TRUE(core.CheckConnectedDevice());
    // The restarted panel never answers, so the poll runs out its minute.
    m_device.refusedCodes[18] = 5;
    ASSERT_TRUE(core.SendFirmware(true));
    const auto polls = std::count(m_waits.begin(), m_waits.end(), 2000);
    // Polling runs 60000 ms at 2000 ms per wait. The real time spent in each refused read also
    // counts in ElapsedMs, which can end the minute one poll sooner.
    EXPECT_GE(polls, 29);
    EXPECT_LE(polls, 30);
    EXPECT_TRUE(Texts().empty()) << "no message while the device restarts";
    EXPECT_EQ(core.statusLines.back(), "Firmware sent successfully");
}

TEST_F(DeviceChecksTest, AnOlderPanelMustNameItsModelByte)
{
    updatertest::PackageSpec spec;
    spec.deviceRecord = {};
    spec.deviceRecord[0] = spec.deviceRecord[1] = spec.deviceRecord[2] = 255;
    spec.deviceRecord[3] = 52;
    Bytes status(52, 0);
    status[0] = 52;
    m_device.scriptedReplies[18] = status;
    auto& core = Start(spec);
    ASSERT_EQ(core.productType, 3);
    // Set to something else to show that the check puts back 38400 when the model byte is 52.
    core.m_comm.m_serial.m_baudRate = 9600;
    ASSERT_TRUE(core.CheckConnectedDevice());
    EXPECT_EQ(core.m_comm.m_serial.m_baudRate, 38400);
    // 51 no longer equals r3, so the check fails with the panel mismatch message.
    status[0] = 51;
    m_device.scriptedReplies[18] = status;
    EXPECT_FALSE(core.CheckConnectedDevice());
    EXPECT_EQ(Texts().back(), "Connected panel does not match with Package file panel.");
}

}  // namespace
