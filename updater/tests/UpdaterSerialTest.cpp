// The updater's serial link over a pty pair whose far end is the test device.

#include <gtest/gtest.h>

#include "comm/tests/TestDevice.h"
#include "platform/base/UserDialogs.h"
#include "updater/UpdaterLink.h"

namespace {

TEST(UpdaterSerialTest, StatusAndRetriesGoOverTheSerialPortWhichIsHeldForTheUpdater)
{
    plat::DialogRecorder dialogs;
    framsey::abortFlag = false;
    testdev::TestDevice device;
    testdev::PtyDevice pty(device, false);
    ASSERT_TRUE(pty.Ready()) << "socat did not make the pty pair";
    framsey::CCommInterface comm;
    // The link opens the client end of the pty pair, and the test device answers on the other end.
    comm.m_portName = pty.PortForClient();
    comm.m_serial.m_timeoutOverrideMs = 300;
    // The PLC status read goes over the serial port and sends the same frame as the panel status
    // request over TCP.
    ASSERT_TRUE(comm.ReadPlcStatus());
    EXPECT_EQ(framsey::transportKind, 0);
    EXPECT_EQ(framsey::plcStatusRecord[4], 'A') << "the device's firmware letter";
    {
        std::lock_guard lock(device.mutex);
        ASSERT_EQ(device.requests.size(), 1u);
        EXPECT_EQ(device.requests[0], (std::vector<uint8_t>{0xAA, 0x06, 0x10, 0x01, 0x12, 0xB8, 0x65}));
    }

    // The device now answers in pieces, so the link must put a reply together from several reads.
    device.replyInPieces = true;
    std::vector<uint8_t> bad;
    (void)devframe::BuildFrame(devframe::kDefaultStation, testdev::kBadCrc, std::vector<uint8_t>{1}, bad);
    EXPECT_FALSE(comm.SendRecordedPacket(bad));
    {
        std::lock_guard lock(device.mutex);
        // One earlier request plus three attempts with the bad frame.
        EXPECT_EQ(device.requests.size(), 4u) << "three attempts";
    }
    EXPECT_EQ(dialogs.Messages().back().text, "Incorrect Communication Packet  (Checksum Error).");

    // A second interface on the same port, while the first still holds it, is refused with C01_3.
    framsey::CCommInterface second;
    second.m_portName = pty.PortForClient();
    EXPECT_FALSE(second.Connect());
    EXPECT_EQ(dialogs.Messages().back().text,
              "Error C01_3:  communication port is being used by some other application, Access denied.");
}

}  // namespace
