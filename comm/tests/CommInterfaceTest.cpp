/*
 * Runs CCommInterface against TestDevice, an in-process device served over local TCP, and checks
 * what the caller sees. The tests cover reply handling, retries, breakpoint handling, multi-frame
 * transfers, record-to-file mode, the result-to-message table, aborting, the buffer log and the
 * library transport. Each test points the settings at the server's port with UseTcp, or at a
 * library, then sends requests through MakeComm connections with short time-outs. It checks the
 * reply bytes, the requests the device logged and the messages the fixture's recorder caught.
 * Statics of CSerialComm that a test changes are reset in the test itself or by the fixture.
 */
#include "CommFixture.h"

#include "comm/StatusIdRecord.h"
#include "outside/comm/DeviceFrame.h"
#include "platform/base/DynamicLibrary.h"
#include "platform/base/File.h"
#include "platform/base/StringTable.h"
#include "platform/base/testing/FailingStream.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace testdev;
using Bytes = std::vector<uint8_t>;

namespace {

// The bytes are i * 13 + 1 truncated to 8 bits. For example, index 20 gives 261, which becomes 5.
// Neighbouring bytes always differ, so a misplaced or repeated piece changes the result.
Bytes Pattern(size_t size)
{
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 13 + 1);
    return bytes;
}

// Byte 4 of a logged request frame is its message code, the same position the breakpoint test
// skips to.
size_t CountRequests(TestDevice& device, uint8_t code)
{
    std::lock_guard lock(device.mutex);
    return static_cast<size_t>(std::count_if(device.requests.begin(), device.requests.end(),
                                             [code](const Bytes& frame) { return frame[4] == code; }));
}

}  // namespace

TEST_F(CommTest, StatusIdOverTcp)
{
    TestDevice device;
    TcpDeviceServer server(device);
    ASSERT_GT(server.Port(), 0);
    UseTcp(server.Port());
    auto comm = MakeComm();

    // Filling the record with 0xEE first shows which bytes the read really wrote.
    ProgramStatusIdRecord().bytes.fill(0xEE);
    ASSERT_TRUE(comm->ReadPlcStatusId());
    EXPECT_TRUE(comm->IsConnected());
    const auto& record = ProgramStatusIdRecord();
    EXPECT_EQ(record.bytes[0], 0x6A) << "a 40-byte reply of type 0x60 is kept as 0x6A";
    EXPECT_EQ(record.bytes[26], 1);
    EXPECT_EQ(record.bytes[40], 0) << "the rest of the 96 bytes is zero";
    EXPECT_EQ(record.bytes[95], 0);
    // The build number comes from bytes 36 to 39, high byte first. 585 is 0x0249, so byte 38 is
    // 0x02 and byte 39 is 0x49.
    EXPECT_EQ(GetFirmwareVersionText(record), "A.1.585");
    EXPECT_EQ(ConnectedDeviceType(), 0x6A);
    EXPECT_TRUE(m_dialogs->Messages().empty());

    // The connection stays open for the next request.
    ASSERT_TRUE(comm->ReadPlcStatusId());
    // The second read reused the open socket, because the server saw only one connection.
    EXPECT_EQ(server.Connections(), 1);
}

TEST_F(CommTest, ReplyDataReachesTheCaller)
{
    TestDevice device;
    TcpDeviceServer server(device);
    UseTcp(server.Port());
    auto comm = MakeComm();
    const Bytes request{3, 0, 5, 1, 0, 7, 5, 0, 9};
    Bytes reply(64);
    uint32_t length = 0;
    ASSERT_TRUE(comm->SendCommand(kDataEcho, false, request, reply, length));
    // The echo reply is a length byte followed by the request itself, so 9 request bytes give 10
    // reply bytes.
    ASSERT_EQ(length, request.size() + 1);
    EXPECT_EQ(reply[0], request.size());
    EXPECT_TRUE(std::equal(request.begin(), request.end(), reply.begin() + 1));

    // A reply longer than the caller's buffer is refused, not cut.
    Bytes small(4, 0xEE);
    // The 10-byte reply cannot fit in the 4-byte buffer. The buffer must stay untouched and the
    // reported length must be 0, not a partial copy.
    EXPECT_FALSE(comm->SendCommand(kDataEcho, false, request, small, length));
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(small, Bytes(4, 0xEE));
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text.rfind("Incorrect Communication Packet  (Incorrect message length).\n"
                                                  "Command: 21\nError Code: 8\n", 0),
              0u);
}

TEST_F(CommTest, AReplyInManyTcpPiecesIsReadWhole)
{
    TestDevice device;
    TcpDeviceServer server(device);
    UseTcp(server.Port());
    device.replyInPieces = true;
    auto comm = MakeComm(2000);
    ASSERT_TRUE(comm->ReadPlcStatusId());
    // Byte 39 is the last byte of the 40-byte reply, so its value proves the pieces were joined in
    // full.
    EXPECT_EQ(ProgramStatusIdRecord().bytes[39], 0x49);
    // A reply that arrives in pieces must not cause a second request.
    EXPECT_EQ(CountRequestsOf(device), 1u);
}

TEST_F(CommTest, PortListCarriesTheDetails)
{
    CSerialComm::LoadCOMPorts();
    ASSERT_EQ(CSerialComm::m_arrCOMPortNames.size(), CSerialComm::m_arrCOMPortInfo.size());
    for (size_t i = 0; i < CSerialComm::m_arrCOMPortNames.size(); ++i) {
        EXPECT_EQ(CSerialComm::m_arrCOMPortNames[i], CSerialComm::m_arrCOMPortInfo[i].name);
        // USB ports are skipped. Every other port must report vendor id 0.
        if (CSerialComm::m_arrCOMPortInfo[i].usb)
            continue;
        EXPECT_EQ(CSerialComm::m_arrCOMPortInfo[i].usbVendorId, 0);
    }
    EXPECT_TRUE(std::is_sorted(CSerialComm::m_arrCOMPortNames.begin(), CSerialComm::m_arrCOMPortNames.end()));
    // The port lists are static, so they are emptied for the tests that follow.
    CSerialComm::m_arrCOMPortNames.clear();
    CSerialComm::m_arrCOMPortInfo.clear();
}

TEST_F(CommTest, FaultyRepliesAreRetriedThenReported)
{
    TestDevice device;
    TcpDeviceServer server(device);
    UseTcp(server.Port());
    struct Case {
        uint8_t code;
        size_t sends;
        std::string message;
    } const cases[] = {
        {kBadCrc, 3, "Incorrect Communication Packet  (Checksum Error).\nCommand: 200\nError Code: 1"},
        {kSilent, 3,
         "Incorrect Communication Packet  (Time Out Error). \nCheck cable, communication port and ports assignment "
         "on PLC.\nCommand: 201\nError Code: 2"},
        {kOtherCode, 3, "Incorrect Communication Packet  (Incorrect message code).\nCommand: 202\nError Code: 3"},
        {kEcho, 3,
         "Can not force the type of element specified!\nCommand: 203\nError Code: 23\n"
         "The request came back unchanged (is the line looped back?)."},
        // A device's own answer is final: no retry.
        {kDeviceError5, 1, "Error C01_4:  Unknown communication error.\nPlease check the cable and connection.\n"
                           "Error Code: 5"},
    };
    // The 400 ms time-out keeps the silent case, which waits through three sends, short.
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.code));
        m_dialogs->Clear();
        auto comm = MakeComm(400);
        Bytes reply(16);
        uint32_t length = 0;
        // A count of 3 means the first send plus two retries. A device's own error code ends the
        // exchange after one send.
        EXPECT_FALSE(comm->SendCommand(c.code, false, Bytes{1}, reply, length));
        EXPECT_EQ(CountRequests(device, c.code), c.sends);
        ASSERT_EQ(MessageTexts(), std::vector<std::string>{c.message});
        // Every failure is shown as an error box with an OK button.
        EXPECT_EQ(m_dialogs->Messages()[0].type, plat::MB_OK | plat::MB_ICONERROR);
    }
}

TEST_F(CommTest, BreakpointRefusalWhileOfflineExitsDebugModeAndRepeatsOnce)
{
    TestDevice device;
    TcpDeviceServer server(device);
    UseTcp(server.Port());
    device.atBreakpoint = true;
    auto comm = MakeComm();
    Bytes reply(16);
    uint32_t length = 0;
    // While offline, the layer leaves the breakpoint by itself and then succeeds without showing
    // any message.
    ASSERT_TRUE(comm->SendCommand(kDataEcho, false, Bytes{4}, reply, length));
    EXPECT_TRUE(m_dialogs->Messages().empty());
    std::vector<Bytes> seen;
    for (const auto& frame : device.requests)
        seen.emplace_back(frame.begin() + 4, frame.end() - 2);  // code and data
    // The sequence is the refused request, then the three requests of the default exit path, then
    // the same request once more.
    EXPECT_EQ(seen, (std::vector<Bytes>{{kDataEcho, 4}, {63, 1}, {63, 10, 1}, {30}, {kDataEcho, 4}}));
}

TEST_F(CommTest, BreakpointRefusalWhileMonitoringIsShownOnce)
{
    TestDevice device;
    TcpDeviceServer server(device);
    UseTcp(server.Port());
    device.atBreakpoint = true;
    int exits = 0;
    CommServices services;
    // An online mode of 1 stops the layer from leaving the breakpoint by itself, so the exit hook
    // is not called and the request is not repeated.
    services.onlineMode = [] { return 1; };
    services.exitDebugMode = [&exits](CCommInterface&) { ++exits; };
    SetCommServices(services);
    auto comm = MakeComm();
    Bytes reply(16);
    uint32_t length = 0;
    EXPECT_FALSE(comm->SendCommand(kDataEcho, false, Bytes{4}, reply, length));
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(CountRequests(device, kDataEcho), 1u);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"The PLC is in break point.\nCommand: 21\nError Code: 31"});
}

TEST_F(CommTest, AnswersTheCallerHandlesShowNoMessage)
{
    TestDevice device;
    TcpDeviceServer server(device);
    UseTcp(server.Port());
    auto comm = MakeComm();
    Bytes reply(16);
    uint32_t length = 0;
    // Code 63 with data 9 reports success even when the device refuses it.
    EXPECT_TRUE(comm->SendCommand(63, false, Bytes{9}, reply, length)) << "halt position read succeeds anyway";
    // These two code 143 requests fail without a message, while the request with data {3, 1} below
    // shows its error.
    EXPECT_FALSE(comm->SendCommand(143, false, Bytes{3, 0}, reply, length));
    EXPECT_FALSE(comm->SendCommand(143, false, Bytes{13, 2}, reply, length));
    EXPECT_TRUE(m_dialogs->Messages().empty());
    EXPECT_FALSE(comm->SendCommand(143, false, Bytes{3, 1}, reply, length));
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"Incorrect Communication Packet  (Image not found).\nCommand: 143\nError Code: 16"});
}

TEST_F(CommTest, MultiFrameWriteAndReadSurviveALostReply)
{
    TestDevice device;
    TcpDeviceServer server(device);
    UseTcp(server.Port());
    auto comm = MakeComm(500);
    // 500 bytes need three frames, so the lost reply falls in the middle of a multi-frame
    // exchange.
    const Bytes rung = Pattern(500);
    comm->SerialComm().SetNetworkNum(2);
    comm->SerialComm().SetRungNum(3);

    // The second frame's reply is dropped once. The layer resends that frame, which gives 4
    // requests in total.
    device.dropReplies = 1;  // the answer to the second frame is lost once
    Bytes reply(16);
    uint32_t length = 0;
    ASSERT_TRUE(comm->SendCommand(kRungWrite, true, rung, reply, length));
    EXPECT_EQ(device.rung, rung);
    // The device recognizes the repeated frame and does not write it twice, so the rung is not
    // corrupted.
    EXPECT_EQ(device.rungFramesExecuted, 3) << "the repeated frame is not executed again";
    EXPECT_EQ(CountRequests(device, kRungWrite), 4u);
    EXPECT_EQ(comm->SerialComm().GetCommunicationStatusOfDll(), 0);

    device.dropReplies = 1;
    Bytes back(1000);
    ASSERT_TRUE(comm->SendCommand(kRungRead, true, {}, back, length));
    ASSERT_EQ(length, rung.size());
    EXPECT_TRUE(std::equal(rung.begin(), rung.end(), back.begin()));
    EXPECT_EQ(CountRequests(device, kRungRead), 4u) << "three pieces and one repeat";
    // Every read request names the network and rung set on the connection.
    for (const auto& frame : device.requests) {
        if (frame[4] != kRungRead)
            continue;
        // Bytes 7 to 10 hold the network and the rung as two 16-bit numbers, high byte first: 2
        // gives 0, 2 and 3 gives 0, 3.
        EXPECT_EQ(Bytes(frame.begin() + 7, frame.begin() + 11), (Bytes{0, 2, 0, 3}));
    }
    EXPECT_TRUE(m_dialogs->Messages().empty());

    // A read longer than the reply buffer fails with the length error.
    Bytes tooSmall(300);
    // The 300-byte buffer is smaller than the 500-byte rung, so the read fails with error code 8.
    EXPECT_FALSE(comm->SendCommand(kRungRead, true, {}, tooSmall, length));
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_NE(m_dialogs->Messages()[0].text.find("Error Code: 8"), std::string::npos);
}

TEST_F(CommTest, RecordModeWritesTheFramesAndOpensNothing)
{
    TestDevice device;
    TcpDeviceServer server(device);
    UseTcp(server.Port());
    auto comm = MakeComm();
    // The file name carries the process id so that runs at the same time do not write the same
    // file.
    const auto path = std::filesystem::temp_directory_path() / ("commrecord-" + std::to_string(::getpid()) + ".plc");
    plat::File file;
    ASSERT_TRUE(file.Open(path, plat::File::Mode::Create));
    auto& serial = comm->SerialComm();
    // With recording on, frames are written to m_pRecordFile and no socket is opened, as the
    // connection count of 0 below confirms.
    serial.m_nRecordToFile = 1;
    serial.m_pRecordFile = &file;
    serial.SetNetworkNum(1);
    serial.SetRungNum(0);

    ProgramStatusIdRecord().bytes.fill(0x55);
    ASSERT_TRUE(comm->ReadPlcStatusId());
    EXPECT_EQ(ProgramStatusIdRecord().bytes[0], 0x55) << "no reply is taken apart in record mode";
    const Bytes rung = Pattern(300);
    Bytes reply(16);
    uint32_t length = 0;
    ASSERT_TRUE(comm->SendCommand(kRungWrite, true, rung, reply, length));
    // m_nRecordResult counts the frames recorded for the last command: 300 bytes make two frames,
    // and the status id request was one before them.
    EXPECT_EQ(serial.m_nRecordResult, 3);
    EXPECT_EQ(server.Connections(), 0);
    EXPECT_FALSE(comm->IsConnected());

    file.Close();
    // Each frame: six bytes (number, code, flags), then the frame as it would be sent.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(plat::ReadWholeFile(path, bytes));
    std::filesystem::remove(path);
    size_t at = 0;
    Bytes joined;
    // Three records are expected: the status id request, then the two rung frames.
    for (uint32_t number = 1; number <= 3; ++number) {
        SCOPED_TRACE(number);
        ASSERT_LE(at + 8, bytes.size());
        // Each record starts with its number in 4 bytes, high byte first, followed by the code
        // byte and a flag byte that is 0 only for the first record.
        EXPECT_EQ(Bytes(bytes.begin() + at, bytes.begin() + at + 4), (Bytes{0, 0, 0, static_cast<uint8_t>(number)}));
        const uint8_t code = bytes[at + 4];
        EXPECT_EQ(bytes[at + 5], number == 1 ? 0 : 1);
        // Byte 1 of the frame, at offset at + 7, is its length field. Adding 1 gives the frame's
        // total size.
        const size_t frameBytes = bytes[at + 7] + 1u;
        const std::span frame(bytes.data() + at + 6, frameBytes);
        devframe::FrameView view;
        ASSERT_EQ(devframe::ParseFrame(frame, view), devframe::FrameError::None);
        EXPECT_EQ(view.code, code);
        EXPECT_EQ(view.station, devframe::kDefaultStation);
        if (number == 1) {
            EXPECT_EQ(code, 18);
            EXPECT_TRUE(view.data.empty());
        } else {
            EXPECT_EQ(code, kRungWrite);
            // In a rung frame, data byte 0 is the sequence from 0 and byte 1 the first or last
            // flag. The payload starts at data byte 7.
            EXPECT_EQ(view.data[0], number - 2);  // sequence
            EXPECT_EQ(view.data[1], number == 2 ? devframe::kFlagFirst : devframe::kFlagLast);
            joined.insert(joined.end(), view.data.begin() + 7, view.data.end());
        }
        at += 6 + frameBytes;
    }
    // Ending exactly at the file size shows nothing else was written.
    EXPECT_EQ(at, bytes.size());
    EXPECT_EQ(joined, rung);
}

TEST_F(CommTest, RecordModeReportsAFailedWrite)
{
    auto comm = MakeComm();
    // The stream is set up to fail, so recording the status id request cannot succeed.
    plat::testkit::FailingStream file({}, plat::testkit::FailingStream::kNever, 10);
    comm->SerialComm().m_nRecordToFile = 1;
    comm->SerialComm().m_pRecordFile = &file;
    EXPECT_FALSE(comm->ReadPlcStatusId());
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text.rfind("Error in transmitting data.\nCommand: 18\nError Code: 35\n"
                                                  "Recording into the file failed",
                                                  0),
              0u);
    // A failed recording leaves the result at 0.
    EXPECT_EQ(comm->SerialComm().m_nRecordResult, 0);
}

TEST_F(CommTest, ResultToMessageTable)
{
    auto comm = MakeComm();
    struct Case {
        int result;
        uint8_t code;
        std::string detail;
        std::string message;  // empty: nothing shown
    } const cases[] = {
        {1, 18, "", "Incorrect Communication Packet  (Checksum Error).\nCommand: 18\nError Code: 1"},
        {6, 0, "", "PLC out of memory!\nError Code: 6"},
        {22, 50, "", "Invalid Access Password!\nCommand: 50\nError Code: 22"},
        {26, 0, "", "Invalid Request.\nError Code: 26"},
        {32, 143, "", "File System Error.\nCommand: 143\nError Code: 32"},
        {36, 0, "/dev/ttyUSB7: No such file or directory",
         "Error C01_1:  Unable to open communication port.\nError Code: 36\n/dev/ttyUSB7: No such file or directory"},
        {39, 0, "", "Error C01_5:  Unable to Connect to host device.\nPlease check the cable and connection.\nError Code: 39"},
        {100, 4, "", "The starting address does not match.\nCommand: 4\nError Code: 100"},
        {212, 7, "", "User aborted communication.\nCommand: 7\nError Code: 212"},
        {213, 0, "", "Communication aborted due to modem errors.\nError Code: 213"},
        {5, 9, "", "Error C01_4:  Unknown communication error.\nPlease check the cable and connection.\nError Code: 5"},
        {18, 18, "kept", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        m_dialogs->Clear();
        // m_strErrorDetail is added below the message when it is not empty, and showing the
        // message clears it.
        comm->SerialComm().m_strErrorDetail = c.detail;
        comm->ReportCommError(c.result, c.code);
        if (c.message.empty()) {
            EXPECT_TRUE(m_dialogs->Messages().empty());
            // Result 18 shows nothing, so its detail is left for the caller.
            EXPECT_EQ(comm->SerialComm().m_strErrorDetail, c.detail) << "result 18 keeps the detail";
            continue;
        }
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{c.message});
        EXPECT_TRUE(comm->SerialComm().m_strErrorDetail.empty());
    }
    // Every row of the table has its text in the string table.
    for (int result = 0; result < 300; ++result) {
        const auto message = FindCommResultMessage(result);
        if (message.stringId != 0) {
            EXPECT_TRUE(plat::StringTable::Instance().Find(message.stringId).has_value()) << result;
        }
    }
    // No two registered strings may share an id.
    EXPECT_TRUE(plat::StringTable::Instance().Clashes().empty());
}

TEST_F(CommTest, ConnectFailureAndNubrixWithoutLibrary)
{
    int port;
    {
        // The server is closed at the end of this block, so the port it used then refuses
        // connections.
        TestDevice device;
        TcpDeviceServer server(device);
        port = server.Port();
    }  // nothing listens there any more
    UseTcp(port);
    auto comm = MakeComm();
    EXPECT_FALSE(comm->ReadPlcStatusId());
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text.rfind("Error C01_5:  Unable to Connect to host device.\nPlease check the "
                                                  "cable and connection.\nCommand: 18\nError Code: 39\n127.0.0.1:",
                                                  0),
              0u);

    m_dialogs->Clear();
    CommDefaultSettings().nubrix = true;
    auto nubrix = MakeComm();
    // Library mode with no module in the settings fails when opening and shows an information box,
    // not an error.
    EXPECT_FALSE(nubrix->OpenConnection());
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Nubrix dll not initialized.");
    EXPECT_EQ(m_dialogs->Messages()[0].type, plat::MB_OK | plat::MB_ICONINFORMATION);
}

TEST_F(CommTest, AbortEndsAWaitingExchange)
{
    TestDevice device;
    TcpDeviceServer server(device);
    UseTcp(server.Port());
    auto comm = MakeComm(5000);
    // The abort comes after 150 ms, well inside the 5000 ms time-out, so only the abort can end
    // the exchange within 3 seconds.
    std::thread aborter([&comm] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        comm->AbortTransfer();
    });
    Bytes reply(16);
    uint32_t length = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(comm->SendCommand(kSilent, false, {}, reply, length));
    aborter.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"User aborted communication.\nCommand: 201\nError Code: 212"});
    // One request shows that an abort is not retried.
    EXPECT_EQ(CountRequests(device, kSilent), 1u);
    // The abort flag is static, so it is cleared here to keep it from failing later tests.
    CSerialComm::m_bCommAborted = false;
}

TEST_F(CommTest, BufferLogMasksPasswordsAndIsTheOwnersOnly)
{
    TestDevice device;
    TcpDeviceServer server(device);
    UseTcp(server.Port());
    const auto path = std::filesystem::temp_directory_path() / ("commbuffer-" + std::to_string(::getpid()) + ".log");
    std::filesystem::remove(path);
    // Switches given this way, in upper case, turn buffer logging on the same way as the debug.ini
    // line in the other test.
    CSerialComm::m_objDebugDialog.ApplySwitches("-x LOG COMM BUFFER");
    CSerialComm::m_objDebugDialog.strLogPath = path.string();
    ASSERT_TRUE(CSerialComm::m_objDebugDialog.bLogBuffers);

    auto comm = MakeComm();
    Bytes lock{1};
    // Code 50 carries a 1-byte lead followed by a 16-byte password, 17 data bytes in all.
    const std::string password = "SECRETPASSWORD16";
    lock.insert(lock.end(), password.begin(), password.end());
    Bytes reply(16);
    uint32_t length = 0;
    ASSERT_TRUE(comm->SendCommand(50, false, lock, reply, length));
    ASSERT_TRUE(comm->SendCommand(kDataEcho, false, Bytes{0x5A, 0x5B}, reply, length));

    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string log = text.str();
    // The frame header stays readable, with 0x32 being the code 50, while the bytes after it are
    // replaced by a count.
    EXPECT_NE(log.find("TX AA 17 10 01 32 <19 bytes masked>"), std::string::npos) << log;
    EXPECT_EQ(log.find("53 45 43 52 45 54"), std::string::npos) << "the password never reaches the log";
    EXPECT_NE(log.find(" 15 5A 5B"), std::string::npos) << log;
    // The reply to code 50 is masked as well, not only the request.
    EXPECT_NE(log.find("RX AA 08 10 01 00 <4 bytes masked>"), std::string::npos) << log;
    // Echo frames (0x15 is code 21) are logged in full, so masking is limited to the password
    // command.
    EXPECT_NE(log.find("RX AA 09 10 01 15 02 5A 5B"), std::string::npos) << log;
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // Only the owner may read or write the log file.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::filesystem::remove(path);
}

TEST_F(CommTest, NubrixLibraryCarriesTheExchange)
{
    // The library object is declared before comm, so it is destroyed after the connection that
    // uses its module.
    plat::DynamicLibrary nubrix;
    ASSERT_TRUE(nubrix.Load(COMM_TEST_NUBRIX)) << nubrix.ErrorText();
    CommDefaultSettings().comMode = static_cast<int32_t>(CommModeSetting::Nubrix);
    CommDefaultSettings().nubrix = true;
    CommDefaultSettings().nubrixModule = &nubrix;
    auto comm = MakeComm();
    ASSERT_TRUE(comm->ReadPlcStatusId());
    EXPECT_EQ(comm->SerialComm().GetCommMode(), CSerialComm::CommMode::Nubrix);
    EXPECT_EQ(GetFirmwareVersionText(ProgramStatusIdRecord()), "A.1.585");
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

TEST_F(CommTest, HostNamesResolve)
{
    CSerialComm serial;
    std::string address;
    std::vector<std::string> all;
    EXPECT_EQ(serial.GetIPAddressFromDomain("localhost", address, all), "");
    EXPECT_EQ(address, "127.0.0.1");
    EXPECT_FALSE(all.empty());
    // An empty name gives a non-empty error text and clears both outputs, so no earlier result is
    // left in them.
    EXPECT_NE(serial.GetIPAddressFromDomain("", address, all), "");
    EXPECT_TRUE(address.empty());
    EXPECT_TRUE(all.empty());
}
