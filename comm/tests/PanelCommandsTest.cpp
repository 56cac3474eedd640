// Panel, flash-module, firmware and device-check commands: their request
// bytes through a recording connection, and their replies from a test device.

#include "CommFixture.h"
#include "RecordedRequests.h"

#include "comm/StatusIdRecord.h"
#include "outside/comm/TextProgressCtrl.h"
#include "outside/loader/ProgramLoader.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Writes the bytes to a file in the temporary folder and returns its path. The process id in the
// name keeps test processes that run at once from sharing a file. The caller removes the file, as
// the first test does at its end.
std::string PanelTestFile(const std::string& name, const CmdBytes& bytes)
{
    const auto path = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

/// A screen source with two screens whose bytes name their number.
class TwoScreens : public CScreenImageSource {
public:
    // Fails for an empty project file name, which is how the screen test makes the index
    // unreadable. Any other name yields the same two screens, 2 and 0x0105, and the status window
    // shows the second as 261.
    bool ReadScreenFileIndex(const std::string& projectFile, std::vector<Entry>& index) override
    {
        if (projectFile.empty())
            return false;
        index = {{2, "Main"}, {0x0105, "Alarms"}};
        return true;
    }
    // The image is 0xAB followed by the low byte of the screen number, so screen 0x0105 gives
    // {0xAB, 5} and each frame can be matched to its screen. Only the number in failing is
    // refused, and the default 0 matches neither screen.
    bool WriteScreenImage(const Entry& screen, std::vector<uint8_t>& bytes) override
    {
        if (screen.number == failing)
            return false;
        bytes = {0xAB, static_cast<uint8_t>(screen.number)};
        return true;
    }
    uint16_t failing = 0;
};

// Keeps every status text in the order it was set, so a test can see how far a transfer got before
// it stopped.
class StatusTexts : public CCommStatusWindow {
public:
    void SetWindowText(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

// Resets the status ID record, the panel status and the connected device type both before and
// after each test. These are shared values, so without the reset one test would leave them behind
// for the next.
class PanelCommandsTest : public CommTest {
protected:
    void SetUp() override
    {
        CommTest::SetUp();
        m_panel = std::make_unique<CPanel>(1, CProgramLoader::kLoaderType);
        InstallPanel(m_panel.get());
        ProgramStatusIdRecord().bytes.fill(0);
        ProgramPanelStatus() = {};
        ConnectedDeviceType() = 0;
    }
    void TearDown() override
    {
        // The panel is uninstalled here, while the fixture still owns it, so no freed panel stays
        // installed.
        InstallPanel(nullptr);
        ProgramPanelStatus() = {};
        ConnectedDeviceType() = 0;
        CommTest::TearDown();
    }
    std::unique_ptr<CPanel> m_panel;
};

/// The sum of every byte modulo 256.
uint8_t PanelByteSum(const CmdBytes& bytes)
{
    // The uint8_t sum wraps at 256, so a record whose last byte completes the sum adds up to 0.
    // The global-object checks below rely on that.
    uint8_t sum = 0;
    for (const uint8_t byte : bytes)
        sum = static_cast<uint8_t>(sum + byte);
    return sum;
}

}  // namespace

// Each table case runs one member on a recording connection and compares the frames it would send,
// as code and data. An empty frame list means the member sent nothing.
TEST_F(PanelCommandsTest, EveryPanelCommandSendsItsRequestBytes)
{
    // Project attributes: the length 8 in bytes 0-1, the CRC over bytes 0-5 in bytes 6-7; byte 8 is not sent.
    const std::string attributes = PanelTestFile("panel-attributes", {8, 0, 1, 2, 3, 4, 0xEE, 0xEE, 0x99});
    // The CRC covers the six bytes ahead of it and goes out low byte first. It replaces the file's
    // 0xEE pair in both attribute frames.
    const uint16_t crc = devframe::CalculateChecksum(1, CmdBytes{8, 0, 1, 2, 3, 4});
    const auto lo = static_cast<uint8_t>(crc);
    const auto hi = static_cast<uint8_t>(crc >> 8);
    const std::string firmware = PanelTestFile("panel-firmware", {0x11, 0x22, 0x33});
    // In the flash-module frames the second byte is the length of the whole data. For example, {7,
    // 5, 2, 'a', 'b'} has 5, and the start frame with this six-byte stamp and the zero-ended name
    // "P.x" has 13.
    const std::array<uint8_t, 6> stamp = {26, 12, 17, 9, 5, 30};
    // The third object is the only one with its flag set, and it is the only one sent when the
    // objects are written with mode 2 at the end of the test.
    const std::vector<GlobalObjectRecord> globals = {
        {1, 0, false, 6, {0x10, 0x20}}, {2, 0x0203, false, 5, {0x30}}, {3, 9, true, 5, {0x40}}};

    // member names the case in the trace when its frames differ.
    struct PanelCase {
        const char* member;
        std::function<void(CCommInterface&)> call;
        std::vector<CmdFrame> frames;
    };
    // Image-list ranges go high byte first: range 2 sends 0x07D1 to 0x0BB7, that is 2001 to 2999,
    // while range 9 sends the same 1-to-999 frame, title bit included, as ReadImageList from 1. In
    // the firmware uploads the rack PLC ('j') sends the word 0x0001, any other device sends
    // 0x8001, and the analog upload sends kind 2. A missing colors file returns true and sends
    // nothing.
    const std::vector<PanelCase> cases = {
        {"ReadPlcStatusId", [](auto& c) { c.ReadPlcStatusId(); }, {{18, {}}}},
        {"ReadAndCheckPlcStatusId", [](auto& c) { bool v = false; c.ReadAndCheckPlcStatusId(v); }, {{18, {}}}},
        {"ReadNetworkMapEntries", [](auto& c) { CmdBytes r; c.ReadNetworkMapEntries(3, r); }, {{45, {0, 1, 3}}}},
        {"CopyFlashToRam, stopped", [](auto& c) { c.CopyFlashToRam(); }, {{18, {}}, {61, {}}}},
        {"FlashModuleRequest", [](auto& c) { FlashModuleReply r; c.FlashModuleRequest(7, 2, CmdBytes{'a', 'b'}, r); },
         {{59, {7, 5, 2, 'a', 'b'}}}},
        {"ReadFlashModuleStatus", [](auto& c) { FlashModuleStatus s; c.ReadFlashModuleStatus(11, s); },
         {{59, {0, 4, 11, 0}}}},
        {"StartFlashModuleProgramming",
         [&](auto& c) { FlashModuleReply r; c.StartFlashModuleProgramming(1, "P.x", r, &stamp); },
         {{59, {3, 13, 1, 26, 12, 17, 9, 5, 30, 'P', '.', 'x', 0}}}},
        {"FinishFlashModuleProgramming", [](auto& c) { FlashModuleReply r; c.FinishFlashModuleProgramming(4, r); },
         {{59, {4, 3, 4}}}},
        // Code 7 carries the network and rung fields and a count byte, as the PLC's rung insert does.
        {"WriteProjectAttributes", [&](auto& c) { c.WriteProjectAttributes(attributes); },
         {{7, {0, 3, 0, 0, 0, 0, 8, 8, 0, 1, 2, 3, 4, lo, hi}}}},
        {"WritePanelColors", [&](auto& c) { c.WritePanelColors(attributes); }, {{100, {0, 3, 8, 0, 1, 2, 3, 4, lo, hi}}}},
        {"WritePanelColors, no file", [](auto& c) { EXPECT_TRUE(c.WritePanelColors("/nonexistent/p.lsa")); }, {}},
        {"WriteScreen, all",
         [](auto& c) { TwoScreens s; c.WriteScreen(s, "p.lmc"); },
         {{48, {0, 3, 0, 2, 0xAB, 2}}, {48, {0, 3, 1, 5, 0xAB, 5}}}},
        {"WriteScreen, one", [](auto& c) { TwoScreens s; c.WriteScreen(s, "p.lmc", 0x0105); },
         {{48, {0, 3, 1, 5, 0xAB, 5}}}},
        {"WriteAlarmScreens", [](auto& c) { c.WriteAlarmScreens({{7, {1, 2}}, {8, {3}}}); },
         {{48, {0, 3, 0, 7, 1, 2}}, {48, {0, 3, 0, 8, 3}}}},
        {"WriteMessageScreens", [](auto& c) { c.WriteMessageScreens({{0x0102, {9}}}); }, {{48, {0, 3, 1, 2, 9}}}},
        {"ReadImageList from 1", [](auto& c) { std::vector<ImageListEntry> l; c.ReadImageList(1, 999, l); },
         {{53, {0, 1, CSerialComm::kImageTitleBit | 1, 0, 1, 3, 0xE7}}}},
        {"ReadImageListByRange", [](auto& c) { std::vector<ImageListEntry> l; c.ReadImageListByRange(2, l); },
         {{53, {0, 1, 1, 7, 0xD1, 0x0B, 0xB7}}}},
        {"ReadImageListByRange, other index", [](auto& c) { std::vector<ImageListEntry> l; c.ReadImageListByRange(9, l); },
         {{53, {0, 1, CSerialComm::kImageTitleBit | 1, 0, 1, 3, 0xE7}}}},
        // Upload header: kind, PLC number, word (high byte first), text length, file length, then the file.
        {"SendFirmwareImage, rack PLC",
         [&](auto& c) { c.m_nRecordDeviceType = 'j'; c.SendFirmwareImage(firmware); },
         {{109, {0, 3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 3, 0x11, 0x22, 0x33}}}},
        {"SendFirmwareImage, other device",
         [&](auto& c) { c.m_nRecordDeviceType = 'f'; c.SendFirmwareImage(firmware); },
         {{109, {0, 3, 0, 0, 0x80, 1, 0, 0, 0, 0, 0, 0, 3, 0x11, 0x22, 0x33}}}},
        {"UploadAnalogFirmware", [&](auto& c) { c.UploadAnalogFirmware(firmware); },
         {{109, {0, 3, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0x11, 0x22, 0x33}}}},
        {"UploadPlcDriver without a driver", [](auto& c) { EXPECT_FALSE(c.UploadPlcDriver(1)); }, {}},
    };
    for (const auto& test : cases) {
        // The trace names the case, so a mismatch reports which member sent the wrong frames.
        SCOPED_TRACE(test.member);
        EXPECT_EQ(RecordRequests(test.call), test.frames);
    }

    // Global objects: screen 3001 of the kind-1 objects, then one record per FIFO or downtime object.
    const auto frames = RecordRequests([&](CCommInterface& c) { EXPECT_TRUE(c.WriteGlobalObjects(globals, 0)); });
    // Three frames are expected: the screen of kind-1 objects, then the FIFO object, then the
    // downtime object.
    ASSERT_EQ(frames.size(), 3u);
    const CmdBytes screen = CCommInterface::WriteGlobalObjectFile(globals, 0);
    // The frame header carries 3001 (0x0BB9) high byte first, while the record inside stores it
    // low byte first, as 0xB9, 0x0B.
    const CmdBytes screenHead = {0, 3, 0x0B, 0xB9};  // the screen number 3001 in the header
    EXPECT_EQ(CmdBytes(frames[0].data.begin(), frames[0].data.begin() + 4), screenHead);
    EXPECT_EQ(CmdBytes(frames[0].data.begin() + 4, frames[0].data.end()), screen);
    // The record's first byte is its whole length, checksum byte included: 18 here and 17 for the
    // FIFO record. The checksum byte is left out of the comparison and checked through the byte
    // sum instead.
    const CmdBytes expectedScreen = {18, 0, 0, 0xB9, 0x0B, 3, 0, 6, 0, 0, 1, 0x10, 0x20, 4, 0, 0, 0};
    ASSERT_EQ(screen.size(), 18u);
    EXPECT_EQ(CmdBytes(screen.begin(), screen.end() - 1), expectedScreen);
    EXPECT_EQ(PanelByteSum(screen), 0);
    // Object 0x0203 likewise appears as 2, 3 in the frame header and as 3, 2 in its record.
    const CmdBytes fifo = CmdBytes(frames[1].data.begin() + 4, frames[1].data.end());
    const CmdBytes expectedFifo = {17, 0, 0, 3, 2, 3, 0, 5, 0, 0, 2, 0x30, 4, 0, 0, 0};
    EXPECT_EQ(CmdBytes(frames[1].data.begin(), frames[1].data.begin() + 4), (CmdBytes{0, 3, 2, 3}));
    ASSERT_EQ(fifo.size(), 17u);
    EXPECT_EQ(CmdBytes(fifo.begin(), fifo.end() - 1), expectedFifo);
    EXPECT_EQ(PanelByteSum(fifo), 0);
    // Only the number in the downtime frame's header is checked: byte 3 holds its low byte, 9.
    EXPECT_EQ(frames[2].data[3], 9);

    // Online, only the modified objects go: the downtime object alone.
    const auto online = RecordRequests([&](CCommInterface& c) { EXPECT_TRUE(c.WriteGlobalObjects(globals, 2)); });
    ASSERT_EQ(online.size(), 1u);
    EXPECT_EQ(online[0].data[3], 9);
    // With mode 2 the kind-1 object is not flagged, so the screen record comes out empty and no
    // screen frame goes out.
    EXPECT_TRUE(CCommInterface::WriteGlobalObjectFile(globals, 2).empty());
    std::filesystem::remove(attributes);
    std::filesystem::remove(firmware);
}

TEST_F(PanelCommandsTest, ImageListTitlesAreAskedForOnlyFromImageOne)
{
    // Requests are recorded, not sent, so kindOf reads the request kind from the serial layer
    // inside the callback. Only a list starting at 1 sets the title bit.
    const auto kindOf = [](uint16_t first) {
        uint8_t kind = 0;
        RecordRequests([&](CCommInterface& c) {
            std::vector<ImageListEntry> list;
            c.ReadImageList(first, 999, list);
            kind = c.SerialComm().m_byRequestKind;
        });
        return kind;
    };
    EXPECT_EQ(kindOf(1), CSerialComm::kImageTitleBit | 1);
    EXPECT_EQ(kindOf(1001), 1);

    testdev::TestDevice device;
    testdev::TcpDeviceServer server(device);
    UseTcp(server.Port());
    auto comm = MakeComm();
    // Numbers and zero-ended titles; the last title is cut off by the end of the reply.
    device.scriptedReplies[53] = {0, 3, 0, 1, 'L', 'o', 'g', 'o', 0, 0x01, 0x02, 0, 0, 3, 'x', 'y'};
    std::vector<ImageListEntry> list;
    ASSERT_TRUE(comm->ReadImageList(1, 999, list));
    // Each entry is a number, high byte first, and a title up to its zero byte. So 0x01, 0x02 is
    // 258 with an empty title, and the cut-off "xy" still counts as a title.
    EXPECT_EQ(list, (std::vector<ImageListEntry>{{1, "Logo"}, {0x0102, ""}, {3, "xy"}}));
    // Without titles: numbers only; an odd last byte is no number.
    device.scriptedReplies[53] = {0, 3, 0x03, 0xE9, 0x03, 0xEA, 7};
    // The list still holds three entries from the read above, yet the result has only two: 0x03E9
    // and 0x03EA, that is 1001 and 1002. So the read replaces the list rather than adding to it.
    ASSERT_TRUE(comm->ReadImageListByRange(1, list));
    EXPECT_EQ(list, (std::vector<ImageListEntry>{{1001, ""}, {1002, ""}}));
}

TEST_F(PanelCommandsTest, FlashModuleRepliesAreTakenApart)
{
    testdev::TestDevice device;
    testdev::TcpDeviceServer server(device);
    UseTcp(server.Port());
    auto comm = MakeComm();

    // A programmed module: flag 0, code 0, time stamp and name.
    device.scriptedReplies[59] = {0, 0, 0, 0, 0, 26, 1, 2, 13, 4, 5, 'P', 'u', 'm', 'p', 0, 'z'};
    FlashModuleStatus status;
    ASSERT_TRUE(comm->ReadFlashModuleStatus(3, status));
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(status.timeStamp, (std::array<uint8_t, 6>{26, 1, 2, 13, 4, 5}));
    // The name ends at its zero byte, so the 'z' after it is not part of the name.
    EXPECT_EQ(status.contentName, "Pump");
    // No module: code 1, nothing else read.
    device.scriptedReplies[59] = {0, 0, 0, 0, 1};
    // The same status object is reused, and no name from the earlier "Pump" reply is left in it.
    ASSERT_TRUE(comm->ReadFlashModuleStatus(3, status));
    EXPECT_EQ(status.code, 1);
    EXPECT_TRUE(status.contentName.empty());
    // A refused programming: flag and the 16-bit code, high byte first.
    device.scriptedReplies[59] = {4, 0, 1, 0x01, 0x05};
    FlashModuleReply reply;
    // Sub-command 4 in the reply matches the finish request, and 0x01, 0x05 becomes the code
    // 0x0105.
    ASSERT_TRUE(comm->FinishFlashModuleProgramming(0, reply));
    EXPECT_EQ(reply.flag, 1);
    EXPECT_EQ(reply.code, 0x0105);
    // An answer to another sub-command, or one too short for its code, is no answer.
    device.scriptedReplies[59] = {3, 0, 0, 0, 0};
    // Sub-command 3 is not the finish request's 4, so the reply is rejected; the next reply lacks
    // the low byte of its code.
    EXPECT_FALSE(comm->FinishFlashModuleProgramming(0, reply));
    device.scriptedReplies[59] = {4, 0, 0, 0};
    EXPECT_FALSE(comm->FinishFlashModuleProgramming(0, reply));
}

TEST_F(PanelCommandsTest, ScreensStopAtTheFirstFailureWithTheirMessage)
{
    StatusTexts status;
    // An index that cannot be read, and a screen that cannot be written, both say so.
    const auto none = RecordRequests([&](CCommInterface& c) {
        c.SetStatusWindow(&status);
        TwoScreens screens;
        EXPECT_FALSE(c.WriteScreen(screens, ""));
        screens.failing = 0x0105;
        EXPECT_FALSE(c.WriteScreen(screens, "p.lmc"));
    });
    EXPECT_EQ(none.size(), 1u) << "the first screen went before the second failed";
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Error M02_2:  Unable to open the project file (*.lad).",
                                                        "Error M02_2:  Unable to open the project file (*.lad)."}));
    EXPECT_EQ(status.texts, (std::vector<std::string>{"Writing screen 2 - Main...", "Writing screen 261 - Alarms..."}));

    // A refused alarm screen ends the transfer with its own message.
    testdev::TestDevice device;
    testdev::TcpDeviceServer server(device);
    UseTcp(server.Port());
    auto comm = MakeComm();
    // The device refuses every code-48 request with 10. The first alarm screen therefore fails,
    // and the second is never asked for, as the request count of 1 shows.
    device.refusedCodes[48] = 10;
    m_dialogs->Clear();
    EXPECT_FALSE(comm->WriteAlarmScreens({{1, {5}}, {2, {6}}}));
    EXPECT_EQ(CountRequestsOf(device), 1u);
    ASSERT_EQ(m_dialogs->Messages().size(), 2u) << "the exchange's message, then the transfer's";
    EXPECT_EQ(m_dialogs->Messages()[1].text, "Error C02_7:  Error in sending alarm database to PLC.");
    m_dialogs->Clear();
    EXPECT_FALSE(comm->WriteMessageScreens({{1, {5}}}));
    EXPECT_EQ(m_dialogs->Messages().back().text, "Error C02_8:  Error in sending message database to PLC.");
    // An empty list sends nothing and succeeds.
    EXPECT_TRUE(comm->WriteMessageScreens({})) << "no screen, nothing to refuse";
}

TEST_F(PanelCommandsTest, FirmwareChecksFollowTheOnlineState)
{
    struct RevisionCase {
        char letter;
        uint8_t number;
        int state;
        PanelFirmwareCheck result;
    };
    using enum PanelFirmwareCheck;
    // The result depends on the online state as well as on the revision. h.0 passes in state 0 but
    // is too new in states 1 and 2, G.1 passes in state 2, G.0 is too old in all three states, and
    // '7'.1 is too old.
    for (const auto& test : std::vector<RevisionCase>{
             {'h', 0, 0, Passes}, {'h', 0, 1, TooNew}, {'h', 0, 2, TooNew}, {'G', 0, 0, TooOld}, {'G', 0, 1, TooOld},
             {'G', 0, 2, TooOld}, {'G', 1, 2, Passes}, {'g', 2, 0, Passes}, {'G', 2, 1, TooNew}, {'F', 9, 0, TooOld},
             {'7', 1, 0, TooOld}}) {
        SCOPED_TRACE(std::string(1, test.letter) + "." + std::to_string(test.number) + " in " + std::to_string(test.state));
        EXPECT_EQ(CheckPanelFirmwareRevision(static_cast<uint8_t>(test.letter), test.number, test.state), test.result);
    }

    // The device check: a PLC passes at once; a panel with an unknown display is no panel of ours.
    CCommInterface comm;
    // 'j' passes without looking at the panel status, while 0x30 fails and leaves a message.
    ConnectedDeviceType() = 'j';
    EXPECT_TRUE(comm.CheckPanelDevice());
    ConnectedDeviceType() = 0x30;
    EXPECT_FALSE(comm.CheckPanelDevice());
    EXPECT_EQ(MessageTexts().back(), "Error M06_1:  Not a Morlaven PLC.");
    // G.0 in state 1 only tells, and the check goes on; in state 0 it fails.
    ProgramPanelStatus() = {1, 0, 'G', 0, 'A', 1};
    int state = 1;
    CommServices services;
    // The online state comes from this callback, so changing state between calls changes the
    // check's outcome.
    services.editorOnlineState = [&] { return state; };
    SetCommServices(services);
    m_dialogs->Clear();
    // In state 1 the too-old firmware only raises message 3524 and the check still passes; in
    // state 0 the same firmware fails with 2445.
    EXPECT_TRUE(comm.CheckPanelDevice());
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].stringId, 3524u);
    state = 0;
    EXPECT_FALSE(comm.CheckPanelDevice());
    EXPECT_EQ(m_dialogs->Messages().back().stringId, 2445u);
    // With m_bCheckDevice at 0 the same too-old firmware passes.
    comm.m_bCheckDevice = 0;
    EXPECT_TRUE(comm.CheckPanelDevice()) << "the revision checks are switched off";
    // The boot revision counts only through the maker's Ethernet library.
    comm.m_bCheckDevice = 1;
    ProgramPanelStatus().firmwareNumber = 1;
    // Mode 5 is where the boot revision is checked, and the boot message shows the failure now
    // comes from boot A.1.
    comm.SetCommModeOverride(5);
    EXPECT_FALSE(comm.CheckPanelDevice());
    EXPECT_EQ(m_dialogs->Messages().back().text,
              "The PLC has an older version of the boot (A.1). It needs to have revision 'D' or above for upgrading "
              "firmware.");
    // Lower-case 'd' meets the required 'D'.
    ProgramPanelStatus().bootLetter = 'd';
    EXPECT_TRUE(comm.CheckPanelDevice());
}

TEST_F(PanelCommandsTest, FirmwareVersionComparesRevisionThenBuild)
{
    // The revision letter and number sit in bytes 4 and 5, and the build sits in bytes 38 and 39,
    // high byte first, so 0x01, 0x29 is 297.
    auto& status = ProgramStatusIdRecord();
    status.bytes[4] = 'a';
    status.bytes[5] = 0;
    status.bytes[38] = 0x01;
    status.bytes[39] = 0x29;  // build 297
    EXPECT_EQ(CompareFirmwareVersion('a', 0, 297), 0);
    EXPECT_TRUE(MeetsFirmwareBaseline());
    // Build 296 at the same revision compares below 297 and misses the baseline.
    status.bytes[39] = 0x28;
    EXPECT_LT(CompareFirmwareVersion('a', 0, 297), 0);
    EXPECT_FALSE(MeetsFirmwareBaseline());
    status.bytes[5] = 1;
    EXPECT_TRUE(MeetsFirmwareBaseline()) << "a newer revision whatever the build";
    // 'A' misses where 'a' met the baseline, so the letters compare by byte value and case matters
    // here.
    status.bytes[4] = 'A';
    EXPECT_FALSE(MeetsFirmwareBaseline());
    // The text is the letter, the number and the build in decimal.
    EXPECT_EQ(GetFirmwareVersionText(status), "A.1.296");
}

TEST_F(PanelCommandsTest, FlashToRamStopsAndRestartsARunningPlcOnTheUsersWord)
{
    // Record mode leaves the status record as it is: the PLC reads as running.
    ProgramStatusIdRecord().bytes[27] = 1;
    // Answers are taken in the order the prompts appear: yes to stopping, then yes to restarting.
    // The frames are the status read (18), 29 after the stop answer, the copy (61), and 30 after
    // the restart answer.
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    EXPECT_EQ(RecordRequests([](CCommInterface& c) { EXPECT_TRUE(c.CopyFlashToRam()); }),
              (std::vector<CmdFrame>{{18, {}}, {29, {}}, {61, {}}, {30, {}}}));
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{"PLC is running, do you want to stop it?", "Do you want to restart the PLC?"}));
    // No to the stop: nothing copied.
    m_dialogs->Clear();
    m_dialogs->QueueMessageAnswer(plat::IDNO);
    // A no to stopping returns false after the status read alone.
    EXPECT_EQ(RecordRequests([](CCommInterface& c) { EXPECT_FALSE(c.CopyFlashToRam()); }),
              (std::vector<CmdFrame>{{18, {}}}));
    // No to the restart: the PLC stays stopped.
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    m_dialogs->QueueMessageAnswer(plat::IDNO);
    EXPECT_EQ(RecordRequests([](CCommInterface& c) { EXPECT_TRUE(c.CopyFlashToRam()); }),
              (std::vector<CmdFrame>{{18, {}}, {29, {}}, {61, {}}}));
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    // AskRestartPlc asks on its own and sends 30 on a yes.
    EXPECT_EQ(RecordRequests([](CCommInterface& c) { c.AskRestartPlc(); }), (std::vector<CmdFrame>{{30, {}}}));
    EXPECT_EQ(RecordRequests([](CCommInterface& c) {
                  uint8_t reply[8];
                  uint32_t length = 0;
                  // The data goes out unchanged under code 21, in one frame.
                  c.SendCommandNoRetry(21, false, CmdBytes{1, 5, 0, 2}, reply, length);
              }),
              (std::vector<CmdFrame>{{21, {1, 5, 0, 2}}}));
}
