// The whole-project download, reading a project back and the online-edit
// decision, against the simulator on 127.0.0.1.

#include "OnlineTestFixture.h"

#include "app/Globals.h"
#include "app/ProjectFiles.h"
#include "comm/CommEnvironment.h"
#include "comm/tests/TestDevice.h"
#include "ladder/editor/LadderDoc.h"
#include "ladder/elements/DiscElements.h"
#include "online/ProjectTransfer.h"
#include "platform/base/File.h"
#include "plcconfig/DeviceNetwork.h"
#include "tags/PlcMemoryType.h"

#include <chrono>
#include <thread>

namespace {

// Fixture for the download and read-back tests, adding a wait on the S word that the simulator's
// running program sets.
class ProjectTransferTest : public OnlineTest {
protected:
    /// Waits up to five seconds for the S word to show the bits.
    bool WaitFor(CCommInterface& comm, uint16_t bits, uint16_t& seen)
    {
        // 250 reads, 20 ms apart, make the five seconds.
        for (int i = 0; i < 250; ++i) {
            seen = ReadSWord(comm);
            // Every requested bit must be set; seen keeps the last value read so the failure
            // message can show it.
            if ((seen & bits) == bits)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
};

}  // namespace

// Downloads the saved project, answers Yes to stopping the running simulator, starts the PLC,
// checks that the program acts on a written input, then reads the project back and compares three
// project files byte by byte.
TEST_F(ProjectTransferTest, CompiledProjectDownloadsRunsAndReadsBackTheSameFiles)
{
    AddProjectTags();
    SaveProject();
    auto comm = Connect();
    // The queued answer is used by the stop question; the check below proves it was the only
    // message.
    m_dialogs->QueueMessageAnswer(plat::IDYES);  // the simulator runs: stop it
    bool cleared = false;
    // cleared starts false, so the check after the call proves the download set it.
    ASSERT_TRUE(comm->DownloadProject(nullptr, cleared, false));
    EXPECT_TRUE(cleared);
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "PLC is running, do you want to stop it?");

    ASSERT_TRUE(comm->StartPlc());
    const uint8_t start[] = {PLC_MEMORY_S, 0, 1, 0, 1};
    ASSERT_TRUE(comm->WriteTagValues(start));
    uint16_t seen = 0;
    EXPECT_TRUE(WaitFor(*comm, 0x0007, seen)) << "S word " << seen << ": the coil and, after 0.5 s, the timer's";
    // Only messages from the read remain, and each one is reported as a failure.
    m_dialogs->Clear();
    const std::string back = BasePath("Back");
    ASSERT_TRUE(comm->ReadProjectFromPlc(back, nullptr));
    for (const auto& message : m_dialogs->Messages())
        ADD_FAILURE() << message.text;
    for (const int32_t kind : {PFK_LADDER, PFK_TAG_DATABASE, PFK_SYSTEM_ATTRIBUTES}) {
        SCOPED_TRACE(GetProjectFileName(back, kind));
        // mismatch with both ends stops at the shorter range, so the size check and this check
        // together catch a length difference as well as a changed byte.
        const auto read = FileBytes(back, kind), original = FileBytes(g_strProjectPath, kind);
        EXPECT_EQ(read.size(), original.size());
        const auto differ = std::mismatch(read.begin(), read.end(), original.begin(), original.end());
        EXPECT_TRUE(differ.first == read.end() && differ.second == original.end())
            << "first difference at byte " << (differ.first - read.begin()) ;
    }
}

// Saves 65 subroutine screens against a limit of 64. The simulator is stopped first, so any
// exchange would add its own message; exactly one message proves the count is checked before
// anything is sent.
TEST_F(ProjectTransferTest, TooManySubroutinesStopBeforeAnyExchange)
{
    const std::string ladder = GetProjectFileName(g_strProjectPath, PFK_LADDER);
    // Screens run from SCREEN_FIRST_SUBROUTINE through SCREEN_FIRST_SUBROUTINE + 64, which makes
    // 65.
    for (uint8_t number = SCREEN_FIRST_SUBROUTINE; number < SCREEN_FIRST_SUBROUTINE + 65; ++number) {
        CLadderScreen subroutine;
        subroutine.m_nScreenNumber = number;
        subroutine.m_strName = "S" + std::to_string(number);
        ASSERT_TRUE(subroutine.Save(ladder));
    }
    m_host->Stop();  // any exchange would now fail with its own message
    auto comm = Connect(300);
    // Starts true so the check below proves a refused download reports false.
    bool cleared = true;
    EXPECT_FALSE(comm->DownloadProject(nullptr, cleared, false));
    EXPECT_FALSE(cleared);
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text,
              "PLC program has 65 Subrouines and exceeded the Maximum Subroutines limit of 64.\nPlease remove some "
              "Subrouties and try again.");
}

// Changes one rung in the open main logic and checks that only that rung is sent while the PLC
// keeps running, then that a changed tag database asks the stop question instead.
TEST_F(ProjectTransferTest, OneChangedRungIsReplacedInTheRunningProgram)
{
    ASSERT_NO_FATAL_FAILURE(DownloadAndStart());
    auto comm = Connect();

    const auto opened = OpenMainLogic();
    ASSERT_NE(opened, nullptr);
    CLadderDoc& document = *opened;
    EXPECT_EQ(comm->DownloadOnlineEdits(nullptr), 1) << "nothing changed";

    // Rung 1's coil now drives DONE instead of RUNNING.
    CRung& rung = *document.m_screen.m_rungs[0];
    // Each normally open coil in the first rung is pointed at tag 4; the rung is then marked
    // changed so the decision sees it.
    for (const auto& row : rung.m_rows)
        for (const auto& element : row->Elements())
            if (element->m_nKind == LAD_KIND_NO_COIL)
                static_cast<CLadDrawDiscElements&>(*element).m_nTagId = 4;
    rung.SetChanged(true);
    // One changed rung in one network is the rung-transfer case of DecideOnlineEdit, so no
    // question is asked and the PLC is not stopped.
    ASSERT_EQ(comm->DownloadOnlineEdits(nullptr), 9);
    EXPECT_TRUE(m_dialogs->Messages().empty()) << "no stop, no question";
    EXPECT_TRUE(OnlineEditMarks().pendingOnlineEdits);
    std::vector<uint8_t> sent, back;
    // The rung read back from the PLC must equal the local encoding of the edited rung.
    ASSERT_TRUE(rung.EncodeForPlc(sent));
    ASSERT_TRUE(comm->ReadRung(1, 1, back));
    EXPECT_EQ(back, sent);
    std::vector<uint8_t> counts;
    ASSERT_TRUE(comm->ReadNetworkCounts(counts));
    EXPECT_EQ(counts[4], 2) << "still two rungs: replaced, not inserted";
    ASSERT_TRUE(comm->ReadPlcStatusId());
    EXPECT_EQ(ProgramStatusIdRecord().bytes[27] & 1, 1) << "the PLC kept running";

    // A changed tag database needs the whole download; No keeps the PLC as it is.
    OnlineEditMarks().tagDatabaseModified = true;
    m_dialogs->QueueMessageAnswer(plat::IDNO);
    EXPECT_EQ(comm->DownloadOnlineEdits(nullptr), 3);
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text,
              "In order to incorporate your changes, PLC would need to be stop.\nReason: Modified the tag "
              "database.\n\nAre you sure you want to continue?");
}

// Locks the PLC with an empty password, then reads the project once with a cancelled password
// prompt and once with the right one.
TEST_F(ProjectTransferTest, ALockedPlcIsUnlockedForTheReadAndLockedAgain)
{
    ASSERT_NO_FATAL_FAILURE(DownloadAndStart());
    auto comm = Connect();
    ASSERT_TRUE(comm->LockPanel("", true));
    std::optional<std::string> password;  // Cancel
    int asked = 0;
    CProjectTransferServices services;
    // The prompt counts its calls and returns the current password; an empty optional means
    // Cancel.
    services.askUnlockPassword = [&] {
        ++asked;
        return password;
    };
    SetProjectTransferServices(services);
    const std::string back = BasePath("Back");
    EXPECT_FALSE(comm->ReadProjectFromPlc(back, nullptr));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(m_dialogs->Messages().empty()) << "a cancelled password reads nothing and says nothing";
    std::error_code error;
    // A cancelled read must not leave a tag database file in the target folder.
    EXPECT_FALSE(std::filesystem::exists(GetProjectFileName(back, PFK_TAG_DATABASE), error));

    // Matches the empty password used for the lock.
    password = "";
    EXPECT_TRUE(comm->ReadProjectFromPlc(back, nullptr));
    EXPECT_EQ(FileBytes(back, PFK_TAG_DATABASE), FileBytes(g_strProjectPath, PFK_TAG_DATABASE));
    ASSERT_TRUE(comm->ReadPlcStatusId());
    EXPECT_NE(ProgramStatusIdRecord().bytes[31], 0) << "locked again after the read";
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

// Runs the download against a scripted TCP device instead of the simulator. Each case replies to
// request 18 with its own status record, and the download must stop after that single request with
// the case's message.
TEST_F(ProjectTransferTest, DeviceChecksStopTheDownloadBeforeAnythingIsSent)
{
    AddProjectTags();
    SaveProject();
    testdev::TestDevice device;
    testdev::TcpDeviceServer server(device);
    CommDefaultSettings().ethernetPort = server.Port();
    // Builds a status record with the type in byte 0, the running flag in byte 27 and the build
    // number big-endian in bytes 36 to 39. Build 585 is 0x249, giving 0, 0, 0x02, 0x49.
    auto status = [](uint8_t type, uint32_t build, bool running) {
        auto record = testdev::StatusRecord();
        record[0] = type;
        record[27] = running ? 1 : 0;
        record[36] = static_cast<uint8_t>(build >> 24);
        record[37] = static_cast<uint8_t>(build >> 16);
        record[38] = static_cast<uint8_t>(build >> 8);
        record[39] = static_cast<uint8_t>(build);
        return record;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> record;
        std::string message;
    };
    const Case cases[] = {
        {"not a PLC", status('x', 585, false), "Not a valid PLC device!"},
        {"firmware before A.1.585", status('j', 584, false),
         "Upgrade firmware to A.1.585 or higher.\nCurrent Firmware A.1.584 does not support extended IO."},
        {"running, the user says No", status('j', 585, true), "PLC is running, do you want to stop it?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The device's server thread reads the replies and appends requests, so both are
            // touched only under its mutex.
            std::lock_guard lock(device.mutex);
            device.scriptedReplies[18] = c.record;
            device.requests.clear();
        }
        m_dialogs->Clear();
        // Only the running case asks a question; the queued No refuses the stop.
        m_dialogs->QueueMessageAnswer(plat::IDNO);
        auto comm = Connect(500);
        bool cleared = true;
        EXPECT_FALSE(comm->DownloadProject(nullptr, cleared, false));
        EXPECT_FALSE(cleared);
        ASSERT_EQ(m_dialogs->Messages().size(), 1u);
        EXPECT_EQ(m_dialogs->Messages()[0].text, c.message);
        std::lock_guard lock(device.mutex);
        EXPECT_EQ(device.requests.size(), 1u) << "only the status was asked";
    }
}

// Checks the online-edit decision alone, with no PLC, hence a plain test without the fixture.
TEST(OnlineEditDecisionTest, TableOfNetworksAndMarks)
{
    // The arguments are in the order of NetworkEditState's fields; the last defaults to 1. The
    // case that passes 0 shows such a network is ignored even with 5 changed rungs and the
    // modified flag set.
    auto net = [](int32_t number, int32_t changed, uint8_t modified, uint8_t read = 1) {
        return NetworkEditState{number, changed, modified, read};
    };
    const std::string multiple = "Reason: Modification of multiple rungs.";
    struct Case {
        const char* name;
        std::vector<NetworkEditState> networks;
        COnlineEditMarks marks;
        COnlineEditDecision::Kind kind;
        std::string reason;
    };
    COnlineEditMarks tags;
    tags.tagDatabaseModified = true;
    COnlineEditMarks renamed;
    renamed.subroutineRenamed = true;
    COnlineEditMarks copiedAndMessages;
    copiedAndMessages.rungsCopiedFromOtherProject = true;
    copiedAndMessages.messageDatabaseModified = true;
    // A rung transfer is chosen only when one counted network has exactly one changed rung, no
    // counted network is modified and no mark is set. When two marks are set, the message-database
    // reason replaces the copied-rungs one.
    const Case cases[] = {
        {"nothing changed", {net(1, 0, 0), net(2, 0, 0)}, {}, COnlineEditDecision::NothingToSend, ""},
        {"one rung in one network", {net(1, 1, 0), net(3, 0, 0)}, {}, COnlineEditDecision::RungTransfer, ""},
        {"one rung in each of two networks", {net(1, 1, 0), net(3, 1, 0)}, {}, COnlineEditDecision::WholeDownload,
         multiple},
        {"two rungs in one network", {net(1, 2, 0)}, {}, COnlineEditDecision::WholeDownload, multiple},
        {"network modified", {net(1, 0, 1)}, {}, COnlineEditDecision::WholeDownload, multiple},
        {"a closed network does not count", {net(1, 1, 0), net(3, 5, 1, 0)}, {}, COnlineEditDecision::RungTransfer,
         ""},
        {"tag database without a changed rung", {net(1, 0, 0)}, tags, COnlineEditDecision::WholeDownload,
         "Reason: Modified the tag database."},
        {"renamed subroutine", {net(1, 1, 0)}, renamed, COnlineEditDecision::WholeDownload,
         "Reason: Addition/Renaming of subroutine."},
        {"the later reason wins", {net(1, 2, 0)}, copiedAndMessages, COnlineEditDecision::WholeDownload,
         "Reason: Modified the message database."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decision = DecideOnlineEdit(c.networks, c.marks);
        EXPECT_EQ(decision.kind, c.kind);
        EXPECT_EQ(decision.reason, c.reason);
    }
}

// Checks the device-network step with no fieldbus network, then the three file blocks, rebuilding
// the file from blocks as a PLC returns them, and a damaged file.
TEST_F(ProjectTransferTest, DeviceNetworkFileBlocksAndTheFileFromThePlc)
{
    // Without a fieldbus network the step sends nothing (the simulator is gone).
    m_host->Stop();
    auto comm = Connect(300);
    // Succeeding without a message while the simulator is stopped shows that nothing was sent.
    EXPECT_TRUE(comm->WriteDeviceNetwork(nullptr));
    EXPECT_TRUE(m_dialogs->Messages().empty());

    CLadDeviceNetwork ethernet;
    ethernet.m_nNetworkType = DEVICE_NETWORK_ETHERNET;
    CLadDeviceNetwork fieldbus;
    fieldbus.m_nNetworkType = DEVICE_NETWORK_PROFIBUS;
    fieldbus.m_nInputWords = 4;
    auto entry = std::make_unique<CLadNetworkMapData>();
    entry->m_nMemoryType = PLC_MEMORY_R;
    entry->m_nStartAddress = 7;
    entry->m_nCount = 2;
    entry->ComputeEnd();
    fieldbus.m_mapEntries.push_back(std::move(entry));
    ASSERT_TRUE(SaveDeviceNetworks(g_strProjectPath, ethernet, fieldbus));
    CDeviceNetworkFileBlocks blocks;
    ASSERT_TRUE(ReadDeviceNetworkFileBlocks(g_strProjectPath, blocks));
    // Each block read from the saved file must equal what the matching network object builds
    // itself.
    EXPECT_EQ(blocks.ethernet, ethernet.BuildAttributeRecord());
    EXPECT_EQ(blocks.fieldbus, fieldbus.BuildAttributeRecord());
    EXPECT_EQ(blocks.map, fieldbus.BuildMapEntries());

    // A PLC that answers a 2-byte Ethernet string and Profibus only; a stray
    // byte behind the map entries is not taken for an entry.
    std::vector<uint8_t> entries(blocks.map.begin() + 3, blocks.map.end());
    entries.push_back(0x55);
    const std::string back = BasePath("Back");
    ASSERT_TRUE(WriteDeviceNetworkFileFromPlc(back, {0, 2}, {}, blocks.fieldbus, {}, entries));
    CLadDeviceNetwork ethernetBack, fieldbusBack;
    ASSERT_TRUE(LoadDeviceNetworks(back, ethernetBack, fieldbusBack));
    // The Ethernet record rebuilt from the 2-byte answer is checked against three fixed bytes.
    EXPECT_EQ(ethernetBack.BuildAttributeRecord(), (std::vector<uint8_t>{0, 3, 1}));
    EXPECT_EQ(fieldbusBack.BuildAttributeRecord(), fieldbus.BuildAttributeRecord());
    EXPECT_EQ(fieldbusBack.BuildMapEntries(), fieldbus.BuildMapEntries());

    // A damaged file fails the step.
    ASSERT_TRUE(plat::AtomicReplace(GetProjectFileName(g_strProjectPath, PFK_DEVICE_NETWORKS),
                                    std::vector<uint8_t>{0, 3, 1, 0, 40, 3}));
    EXPECT_FALSE(ReadDeviceNetworkFileBlocks(g_strProjectPath, blocks));
}
