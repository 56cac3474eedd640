// The updater's link against the test device: its own status requests byte
// for byte, the checks of a reply, retries, limits, aborts and the Nubrix
// library's configuration and exchanges.

#include "PackageBuilder.h"

#include <gtest/gtest.h>

#include <fstream>

#include "comm/tests/TestDevice.h"
#include "platform/base/File.h"
#include "platform/base/UserDialogs.h"
#include "updater/ConfigDlg.h"
#include "updater/UpdaterLink.h"

namespace {

using Bytes = std::vector<uint8_t>;

/// A panel status record: model 160, firmware I.7, display 3, 16 bits.
Bytes PanelRecord(size_t size = 52)
{
    // Every byte not set below stays zero; size lets tests build records longer or shorter than 52
    // bytes.
    Bytes record(size, 0);
    record[0] = 160;
    record[4] = 'I';
    record[5] = 7;
    record[33] = 3;
    record[42] = 16;
    return record;
}

// m_server is declared after m_device because it is built from it, and members are built in
// declaration order. SetUp then points m_comm at the server's port.
class UpdaterLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        framsey::abortFlag = false;
        // The status records are global, so they are zeroed to keep one test's reads from showing
        // up in the next.
        framsey::panelStatusRecord.fill(0);
        framsey::plcStatusRecord.fill(0);
        // By default there is no message pump; AbortingDuringAWaitEndsTheExchangeAtOnce installs
        // one.
        framsey::SetMessagePump({});
        // Link mode 101, together with the address and port below, sends every exchange over TCP
        // to m_server.
        m_comm.m_linkMode = 101;
        m_comm.m_ipAddress = "127.0.0.1";
        m_comm.m_tcpPort = m_server.Port();
        // A 300 ms timeout keeps the three attempts against a silent device short.
        m_comm.m_serial.m_timeoutOverrideMs = 300;
    }
    void TearDown() override
    {
        framsey::abortFlag = false;
        framsey::SetMessagePump({});
        // A library loaded by a test is freed and its path cleared, so the next test starts
        // without it.
        framsey::FreeNubrixLibrary();
        framsey::SetNubrixLibraryPath({});
    }
    [[nodiscard]] std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& message : m_dialogs.Messages())
            texts.push_back(message.text);
        return texts;
    }
    [[nodiscard]] std::vector<Bytes> Requests()
    {
        // Requests are appended on the server's thread, so a copy is taken under the device's
        // mutex.
        std::lock_guard lock(m_device.mutex);
        return m_device.requests;
    }
    bool Send(uint8_t code, Bytes data = {})
    {
        // The payload is wrapped by Frame before it is sent.
        return m_comm.SendRecordedPacket(updatertest::Frame(code, std::move(data)));
    }

    plat::DialogRecorder m_dialogs;
    testdev::TestDevice m_device;
    testdev::TcpDeviceServer m_server{m_device};
    framsey::CCommInterface m_comm;
};

TEST_F(UpdaterLinkTest, ThePanelStatusRequestIsTheKnownFrameAndFillsTheRecord)
{
    auto record = PanelRecord();
    // A nonzero second byte shows that panelStatusHead is taken from the reply.
    record[1] = 0x5A;
    m_device.scriptedReplies[18] = record;
    ASSERT_TRUE(m_comm.ReadPanelStatus());
    ASSERT_EQ(Requests().size(), 1u);
    // The status request must match these bytes exactly.
    EXPECT_EQ(Requests()[0], (Bytes{0xAA, 0x06, 0x10, 0x01, 0x12, 0xB8, 0x65}));
    EXPECT_EQ(Bytes(framsey::panelStatusRecord.begin(), framsey::panelStatusRecord.end()), record);
    // The head holds the record's first four bytes.
    EXPECT_EQ(framsey::panelStatusHead, (std::array<uint8_t, 4>{160, 0x5A, 0, 0}));
    // In these tests transportKind shows which link carried the exchange: 4 here, 1 through the
    // library and 0 over a serial port.
    EXPECT_EQ(framsey::transportKind, 4);
}

TEST_F(UpdaterLinkTest, ThePlcBehindThePanelIsAskedThroughCommand112)
{
    // productType 1 makes the PLC status go through the panel.
    m_comm.m_serial.m_productType = 1;
    Bytes reply{0x77};
    for (int i = 0; i < 40; ++i)
        reply.push_back(static_cast<uint8_t>(i + 1));
    // The reply is 0x77 followed by the values 1 to 40.
    m_device.scriptedReplies[112] = reply;
    ASSERT_TRUE(m_comm.ReadPlcStatusThroughPanel());
    EXPECT_EQ(Requests().at(0), (Bytes{0xAA, 0x07, 0x10, 0x01, 0x70, 0x12, 0x69, 0x71}));
    // The leading byte is dropped, so record[0] is 1 and record[39] is 40.
    EXPECT_EQ(framsey::plcStatusRecord[0], 1) << "the byte after the leading one";
    EXPECT_EQ(framsey::plcStatusRecord[39], 40);
}

TEST_F(UpdaterLinkTest, AShortPlcStatusIsZeroFilledAndALongModel96CountsAs106)
{
    // A 36-byte reply whose first byte is 96 is stored with 106 as its first byte.
    Bytes longReply(36, 0);
    longReply[0] = 96;
    m_device.scriptedReplies[18] = longReply;
    ASSERT_TRUE(m_comm.ReadPlcStatus());
    EXPECT_EQ(framsey::plcStatusRecord[0], 106);
    // A 20-byte reply fills bytes 0 to 19 and the rest of the record is zero, so byte 19 is 9 and
    // byte 20 is 0.
    Bytes shortReply(20, 9);
    shortReply[0] = 96;
    m_device.scriptedReplies[18] = shortReply;
    ASSERT_TRUE(m_comm.ReadPlcStatus());
    EXPECT_EQ(framsey::plcStatusRecord[0], 96);
    EXPECT_EQ(framsey::plcStatusRecord[19], 9);
    EXPECT_EQ(framsey::plcStatusRecord[20], 0);
}

TEST_F(UpdaterLinkTest, ADeviceErrorReplyGivesItsMessage)
{
    // The device refuses requests with code 18 using code 20, which the link turns into the
    // password message.
    m_device.refusedCodes[18] = 20;
    EXPECT_FALSE(m_comm.ReadPanelStatus());
    EXPECT_EQ(Texts(), std::vector<std::string>{"Incorrect Communication Packet  (Incorrect password)."});
    // Errors are shown with the error icon.
    EXPECT_EQ(m_dialogs.Messages()[0].type & plat::MB_ICONMASK, plat::MB_ICONERROR);
    EXPECT_EQ(Requests().size(), 1u) << "a device's answer is not repeated";
}

TEST_F(UpdaterLinkTest, ABadChecksumIsTriedThreeTimes)
{
    // A reply with a bad checksum leads to three attempts in all, and only one message comes,
    // after the last attempt.
    EXPECT_FALSE(Send(testdev::kBadCrc, {1, 2}));
    EXPECT_EQ(Requests().size(), 3u);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Incorrect Communication Packet  (Checksum Error)."});
}

TEST_F(UpdaterLinkTest, AnEchoedRequestIsRecognised)
{
    EXPECT_FALSE(Send(testdev::kEcho, {5}));
    EXPECT_EQ(Texts().back(), "Incorrect Communication Packet  (ERR MSG ECHOED).");
}

TEST_F(UpdaterLinkTest, ASilentDeviceTimesOutAfterEveryAttempt)
{
    // With no answer, each of the three attempts waits out the 300 ms timeout, and one message
    // follows them.
    EXPECT_FALSE(Send(testdev::kSilent));
    EXPECT_EQ(Requests().size(), 3u);
    EXPECT_EQ(Texts(), std::vector<std::string>{
                           "Incorrect Communication Packet  (Time Out Error). \nCheck cable and communication port."});
}

TEST_F(UpdaterLinkTest, AStatusReplyLongerThanTheLimitIsRefused)
{
    // 60 bytes exceed the limit of 52 passed to SendPacket, so the reply is refused and left
    // empty.
    m_device.scriptedReplies[18] = Bytes(60, 1);
    std::vector<uint8_t> reply;
    uint32_t length = 0;
    EXPECT_FALSE(m_comm.SendPacket(18, updatertest::Frame(18), &reply, 52, length));
    EXPECT_TRUE(reply.empty());
    EXPECT_EQ(Texts(), std::vector<std::string>{"Incorrect Communication Packet  (Incorrect message length)."});
}

TEST_F(UpdaterLinkTest, NoFirmwareCountsAsSuccessOnlyWhenAccepted)
{
    // The refusal with code 18 is shown as a missing-firmware error by default.
    m_device.refusedCodes[63] = 18;
    EXPECT_FALSE(Send(63, {1}));
    EXPECT_EQ(Texts().back(),
              "Panel does not have the firmware loaded.  \nPlease load the panel with latest firmware.");
    // With m_acceptNoFirmware set, the same refusal counts as success and shows nothing.
    m_comm.m_acceptNoFirmware = true;
    m_dialogs.Clear();
    EXPECT_TRUE(Send(63, {1}));
    EXPECT_TRUE(Texts().empty());
}

TEST_F(UpdaterLinkTest, ErrorsAreQuietWhileReportingIsOff)
{
    // With reporting off, a failure still returns false but shows no message.
    m_comm.m_reportErrors = false;
    EXPECT_FALSE(Send(testdev::kDeviceError5));
    EXPECT_TRUE(Texts().empty());
}

TEST_F(UpdaterLinkTest, AbortingDuringAWaitEndsTheExchangeAtOnce)
{
    int pumped = 0;
    // The pump runs while the link waits, and its fifth call aborts.
    framsey::SetMessagePump([&] {
        if (++pumped == 5)
            m_comm.Abort();
    });
    // A 5000 ms timeout makes sure the abort, not the timeout, ends the wait.
    m_comm.m_serial.m_timeoutOverrideMs = 5000;
    EXPECT_FALSE(Send(testdev::kSilent));
    EXPECT_EQ(Requests().size(), 1u) << "no attempt after the abort";
    EXPECT_EQ(Texts(), std::vector<std::string>{"User aborted communication."});
}

TEST_F(UpdaterLinkTest, TheConnectionIsKeptAndReopenedWhenTheTargetChanges)
{
    // Two exchanges in a row share one connection.
    ASSERT_TRUE(Send(30));
    ASSERT_TRUE(Send(30));
    EXPECT_EQ(m_server.Connections(), 1);
    // After the socket is closed, the next exchange opens a new connection.
    m_comm.m_serial.CloseSocket();
    ASSERT_TRUE(Send(30));
    EXPECT_EQ(m_server.Connections(), 2);
}

TEST_F(UpdaterLinkTest, AMissingSerialPortCannotBeOpened)
{
    m_comm.m_linkMode = 0;
    // A port name that does not exist cannot be opened; the link reports C01_1 and transportKind
    // stays 0.
    m_comm.m_portName = "/dev/framsey-no-such-port";
    EXPECT_FALSE(m_comm.ReadPanelStatus());
    EXPECT_EQ(Texts(), std::vector<std::string>{"Error C01_1:  Unable to open communication port."});
    EXPECT_EQ(framsey::transportKind, 0);
}

TEST_F(UpdaterLinkTest, TheSocketExceptionNamesItsOperation)
{
    // The message is the operation followed by "error"; a nonzero code adds " : " and the system's
    // text for that code.
    EXPECT_EQ(framsey::CBlockingSocketException("Send timeout", 0).GetErrorMessage(), "Send timeout error");
    EXPECT_EQ(framsey::CBlockingSocketException("Connect", ECONNREFUSED).GetErrorMessage(),
              std::string("Connect error : ") + std::strerror(ECONNREFUSED));
}

TEST_F(UpdaterLinkTest, ARefusedConnectionIsATransmitError)
{
    m_comm.m_tcpPort = 1;  // nobody listens there
    EXPECT_FALSE(Send(30));
    // Each of the three attempts says why it could not connect.
    ASSERT_EQ(Texts().size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(m_dialogs.Messages()[i].caption, "Error");
        EXPECT_EQ(Texts()[i], std::strerror(ECONNREFUSED));
    }
    // After the three per-attempt messages comes one summary of the failed transmission.
    EXPECT_EQ(Texts()[3], "Error in transmitting data.");
}

// ---- the Nubrix library

class UpdaterNubrixTest : public UpdaterLinkTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so m_comm already points at the server before the library
        // path is set.
        UpdaterLinkTest::SetUp();
        framsey::SetNubrixLibraryPath(UPDATER_NUBRIX_LIBRARY);
        m_config = m_folder.Path("Temp.cfg");
    }
    /// A configuration file whose data is the text.
    void WriteConfig(const std::string& text)
    {
        Bytes bytes(32, 0);
        const auto length = static_cast<uint16_t>(text.size() + 2);
        bytes.push_back(static_cast<uint8_t>(length & 0xFF));
        bytes.push_back(static_cast<uint8_t>(length >> 8));
        bytes.insert(bytes.end(), text.begin(), text.end());
        updatertest::WriteBytes(m_config, bytes);
    }
    [[nodiscard]] Bytes ConfigBytes() const
    {
        std::ifstream in(m_config, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    updatertest::TempFolder m_folder;
    std::string m_config;
};

TEST_F(UpdaterNubrixTest, WithoutTheLibraryTheNubrixLinkDoesNotConnect)
{
    m_comm.m_useNubrix = true;
    // With m_useNubrix set but no library loaded, the status read fails at once.
    EXPECT_FALSE(m_comm.ReadPanelStatus());
    EXPECT_EQ(Texts(), std::vector<std::string>{"Nubrix dll not initialized."});
    m_dialogs.Clear();
    WriteConfig("DEVICE 127.0.0.1 4000\n");
    // A configuration dialog given no library cannot configure.
    framsey::CConfigDlg config(m_config, nullptr);
    EXPECT_FALSE(config.Configure());
    EXPECT_EQ(Texts(), std::vector<std::string>{"Unable to load the Ethernet communication dll"});
}

TEST_F(UpdaterNubrixTest, AStoredConfigurationIsHandedOverAndReachesTheDevice)
{
    const std::string text = "DEVICE 127.0.0.1 " + std::to_string(m_server.Port()) + "\n";
    WriteConfig(text);
    ASSERT_TRUE(framsey::LoadNubrixLibrary());
    framsey::CConfigDlg config(m_config, framsey::NubrixLibrary());
    ASSERT_TRUE(config.Configure());
    // Configure and then CommitToPanel rewrite the file as 34 head bytes followed by the text.
    ASSERT_TRUE(config.CommitToPanel());
    EXPECT_EQ(ConfigBytes().size(), 34 + text.size()) << "the archive written back";
    m_comm.m_useNubrix = true;
    m_device.scriptedReplies[18] = PanelRecord();
    ASSERT_TRUE(m_comm.ReadPanelStatus());
    // transportKind 1 marks an exchange through the library, which reaches the same server.
    EXPECT_EQ(framsey::transportKind, 1);
    EXPECT_EQ(framsey::panelStatusRecord[0], 160);
    EXPECT_EQ(Requests().size(), 1u);
}

TEST_F(UpdaterNubrixTest, AShortConfigurationFileStartsAFreshOne)
{
    // Ten bytes are fewer than the 34-byte head, so Configure starts a fresh configuration.
    updatertest::WriteBytes(m_config, Bytes(10, 0x41));
    ASSERT_TRUE(framsey::LoadNubrixLibrary());
    framsey::CConfigDlg config(m_config, framsey::NubrixLibrary());
    ASSERT_TRUE(config.Configure());
    const Bytes bytes = ConfigBytes();
    const std::string fresh = "DEVICE 127.0.0.1 10001\n";
    ASSERT_EQ(bytes.size(), 34 + fresh.size());
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 10), Bytes(10, 0x41)) << "the head is left as it was";
    // The length field holds 23 + 2 = 25 for the 23-character default text.
    EXPECT_EQ(bytes[32] | bytes[33] << 8, static_cast<int>(fresh.size() + 2));
    EXPECT_EQ(std::string(bytes.begin() + 34, bytes.end()), fresh);
}

TEST_F(UpdaterNubrixTest, AShorterArchiveLeavesNothingOfTheLongerOneBehind)
{
    // The library takes the text up to its first zero byte, so it archives fewer bytes than the file held.
    WriteConfig(std::string("DEVICE 127.0.0.1 4001\n") + '\0' + "what an earlier archive left");
    ASSERT_TRUE(framsey::LoadNubrixLibrary());
    framsey::CConfigDlg config(m_config, framsey::NubrixLibrary());
    ASSERT_TRUE(config.Configure());
    const Bytes bytes = ConfigBytes();
    // The file ends right after the shorter text, so nothing after the zero byte remains.
    EXPECT_EQ(std::string(bytes.begin() + 34, bytes.end()), "DEVICE 127.0.0.1 4001\n");
}

}  // namespace
