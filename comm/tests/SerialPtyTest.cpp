/*
 * Tests the serial transport against a TestDevice reached through a socat pty pair, with and
 * without a scripted modem in front of it. Each test sets the default comm settings to a mode and
 * a port name, then builds connections with the fixture's MakeComm. The checks cover the replies,
 * the device's own state, the dialog messages the fixture collects in m_dialogs, and the command
 * lines the modem end received. The modem test puts the static modem options and port list back at
 * its end so later tests start from empty ones.
 */
#include "CommFixture.h"

#include "comm/StatusIdRecord.h"

using namespace testdev;
using Bytes = std::vector<uint8_t>;

namespace {

// Keeps every text the connection puts into its status window, in order, so the modem test can
// compare the whole sequence of texts.
class RecordingStatusWindow : public CCommStatusWindow {
public:
    void SetWindowText(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

}  // namespace

TEST_F(CommTest, SerialPtyExchange)
{
    TestDevice device;
    // No modem here, so the device end treats every byte it reads as frame data.
    PtyDevice pty(device, false);
    ASSERT_TRUE(pty.Ready()) << "socat did not make the pty pair";
    CommDefaultSettings().comMode = static_cast<int32_t>(CommModeSetting::Serial);
    CommDefaultSettings().comPort = pty.PortForClient();

    auto comm = MakeComm(1000);
    ASSERT_TRUE(comm->ReadPlcStatusId());
    EXPECT_EQ(GetFirmwareVersionText(ProgramStatusIdRecord()), "A.1.585");

    // Counts down from 255 and wraps. For example, i = 300 gives 255 - 300 = -45, stored as 211. A
    // reordered or lost piece then shows up in the comparison.
    Bytes rung(400);
    for (size_t i = 0; i < rung.size(); ++i)
        rung[i] = static_cast<uint8_t>(255 - i);
    Bytes reply(1000);
    uint32_t length = 0;
    // One later frame of the write is executed but not answered, so the client has to send it
    // again. The device answers that repeat with its saved reply and does not run it a second
    // time, which is why rungFramesExecuted ends at 2.
    device.dropReplies = 1;
    ASSERT_TRUE(comm->SendCommand(kRungWrite, true, rung, reply, length));
    EXPECT_EQ(device.rung, rung);
    EXPECT_EQ(device.rungFramesExecuted, 2);
    ASSERT_TRUE(comm->SendCommand(kRungRead, true, {}, reply, length));
    // The device answers a read in pieces of at most 234 bytes (234, then 166), and the connection
    // joins them back into the full 400.
    ASSERT_EQ(length, rung.size());
    EXPECT_TRUE(std::equal(rung.begin(), rung.end(), reply.begin()));
    EXPECT_TRUE(m_dialogs->Messages().empty());

    // The port is held: a second connection is refused as "in use".
    auto second = MakeComm(1000);
    EXPECT_FALSE(second->OpenConnection());
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    // The rfind from position 0 checks only that the message begins with this text.
    EXPECT_EQ(m_dialogs->Messages()[0].text.rfind("Error C01_3:  communication port is being used by some other "
                                                  "application, Access denied.\nError Code: 37\n",
                                                  0),
              0u);
}

TEST_F(CommTest, SerialPortMissing)
{
    CommDefaultSettings().comMode = static_cast<int32_t>(CommModeSetting::Serial);
    CommDefaultSettings().comPort = "/dev/nonexistent-tty";
    auto comm = MakeComm();
    EXPECT_FALSE(comm->OpenConnection());
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Error C01_1:  Unable to open communication port.\n"
                                                       "Error Code: 36\n/dev/nonexistent-tty: No such file or directory"});
}

TEST_F(CommTest, ModemDialsThenCarriesFrames)
{
    TestDevice device;
    PtyDevice pty(device, true);
    ASSERT_TRUE(pty.Ready());
    CommDefaultSettings().comMode = static_cast<int32_t>(CommModeSetting::Modem);
    CModemOptions options;
    CSerialComm::m_arrCOMPortNames = {"/dev/nonexistent-tty", pty.PortForClient()};
    options.nDeviceId = 1;  // the modem is the second port of the list
    options.strDialableNumber = "555 1234";
    options.strInitCommand = "ATZ";
    CSerialComm().SetModemOptions(options);

    RecordingStatusWindow window;
    // While busy, the dial gets "BUSY", so the first open fails.
    pty.SetModemBusy(true);
    {
        auto comm = MakeComm(1000);
        comm->SetStatusWindow(&window);
        EXPECT_FALSE(comm->OpenConnection());
        EXPECT_FALSE(comm->IsConnected());
        EXPECT_EQ(window.texts, (std::vector<std::string>{"Initializing modem...",
                                                          "Modem connection could not be established."}));
        EXPECT_TRUE(m_dialogs->Messages().empty()) << "the modem path shows no message box";

        pty.SetModemBusy(false);  // the next command tries again
        window.texts.clear();
        // There is no explicit open: the command dials again by itself.
        ASSERT_TRUE(comm->ReadPlcStatusId());
        EXPECT_EQ(window.texts, (std::vector<std::string>{"Initializing modem...", "Modem connection established."}));
        EXPECT_TRUE(comm->SerialComm().IsModemInitialized());
    }
    // The modem records each line when its carriage return arrives, so this is two whole attempts
    // of three lines each.
    EXPECT_EQ(pty.ModemLines(), (std::vector<std::string>{"AT", "ATZ", "ATDT555 1234", "AT", "ATZ", "ATDT555 1234"}));
    // Only the connected attempt gets as far as sending a frame.
    EXPECT_EQ(CountRequestsOf(device), 1u);

    // A number that would end the dial command and start another is refused unsent.
    options.strDialableNumber = "555;ATH";
    CSerialComm().SetModemOptions(options);
    auto comm = MakeComm(1000);
    EXPECT_FALSE(comm->OpenConnection());
    // Still six lines: the refused attempt sent nothing to the modem.
    EXPECT_EQ(pty.ModemLines().size(), 6u);
    // The modem options and port list are shared statics, so they are reset for the tests that
    // follow.
    CSerialComm().SetModemOptions(CModemOptions{});
    CSerialComm::m_arrCOMPortNames.clear();
}
