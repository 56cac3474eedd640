// The transfers and going online in simulator mode: no questions, no
// firmware gates, the open project always transferred. A stand-in library
// takes the start call; the simulator itself runs on the fixture's port.

#include "OnlineTestFixture.h"

#include "app/Globals.h"
#include "app/ProjectFiles.h"
#include "comm/CommEnvironment.h"
#include "comm/SimulatorBinding.h"
#include "ladder/editor/LadderDoc.h"
#include "online/OnlineMgr.h"
#include "online/ProjectTransfer.h"
#include "plcconfig/DeviceNetwork.h"
#include "tags/PlcMemoryType.h"

namespace {

// Fixture that puts communication in simulator mode and saves a project with tags before each
// test.
class SimulatorModeTest : public OnlineTest {
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        // Start calls go to the library named at build time; the simulator already runs on the
        // fixture's port.
        SetSimulatorLibraryPath(ONLINE_TEST_SIMULATOR);
        CommDefaultSettings().comMode = static_cast<int32_t>(CommModeSetting::Simulator);
        AddProjectTags();
        SaveProject();
    }
    void TearDown() override
    {
        SetSimulatorLibraryPath({});
        // Resets the mode so tests that follow do not run in simulator mode.
        g_nComMode = COM_MODE_SERIAL;
        OnlineTest::TearDown();
    }
    // Reads the network counts over a new connection and joins the first two bytes big-endian, so
    // 0 and 2 give 2. Returns -1 when the read fails or the reply is shorter than two bytes.
    [[nodiscard]] int NetworkCount()
    {
        std::vector<uint8_t> counts;
        return Connect()->ReadNetworkCounts(counts) && counts.size() >= 2 ? counts[0] << 8 | counts[1] : -1;
    }
};

// No answer is queued, yet the download succeeds without a message: simulator mode asks nothing
// before stopping.
TEST_F(SimulatorModeTest, RunningSimulatorIsStoppedWithoutAQuestion)
{
    auto comm = Connect();
    bool cleared = false;
    ASSERT_TRUE(comm->DownloadProject(nullptr, cleared, false));
    EXPECT_TRUE(m_dialogs->Messages().empty());
    EXPECT_EQ(NetworkCount(), 2);

    // A whole online-edit download asks nothing and restarts the PLC itself.
    const auto opened = OpenMainLogic();
    ASSERT_NE(opened, nullptr);
    OnlineEditMarks().tagDatabaseModified = true;
    // The whole download clears both marks and starts the PLC again, still without a question.
    EXPECT_EQ(comm->DownloadOnlineEdits(nullptr), 9);
    EXPECT_TRUE(m_dialogs->Messages().empty());
    EXPECT_FALSE(OnlineEditMarks().tagDatabaseModified);
    EXPECT_FALSE(OnlineEditMarks().pendingOnlineEdits) << "cleared by the whole download";
    ASSERT_TRUE(comm->ReadPlcStatusId());
    EXPECT_EQ(ProgramStatusIdRecord().bytes[27] & 1, 1) << "restarted";
}

// The program is cleared first, so two networks afterwards prove the simulate command transferred
// the open project.
TEST_F(SimulatorModeTest, SimulateTransfersTheOpenProjectEveryTime)
{
    ASSERT_TRUE(Connect()->ClearPlcProgram());
    ASSERT_EQ(NetworkCount(), 0);
    COnlineMgr mgr;
    int saves = 0, dialogs = 0;
    COnlineMgrServices services;
    services.projectOpen = [] { return true; };
    // Both callbacks count their calls and always report success.
    services.saveProject = [&saves] { return ++saves > 0; };
    services.runOptionsDialog = [&dialogs](COnlineOptionsChoice&) { return ++dialogs > 0; };
    mgr.SetServices(services);
    EXPECT_TRUE(mgr.IsCommandEnabled(ID_SIMULATE));
    mgr.OnCommand(ID_SIMULATE);
    EXPECT_EQ(mgr.ViewMode(), 2);
    EXPECT_TRUE(mgr.IsOnlineByManager());
    EXPECT_FALSE(mgr.IsCommandEnabled(ID_SIMULATE));
    EXPECT_EQ(dialogs, 0) << "no signature check, no options";
    EXPECT_GE(saves, 1);
    EXPECT_EQ(NetworkCount(), 2) << "the open project was transferred";
    ASSERT_TRUE(Connect()->ReadPlcStatusId());
    EXPECT_EQ(ProgramStatusIdRecord().bytes[27] & 1, 1) << "the simulator runs the transferred program";
    EXPECT_TRUE(m_dialogs->Messages().empty());
    mgr.OnCommand(ID_GO_ONLINE);
    EXPECT_EQ(mgr.ViewMode(), 0);
}

}  // namespace

// A project with a fieldbus map still downloads to the simulator without a message.
TEST_F(SimulatorModeTest, AFieldbusProjectDownloadsToTheSimulatorWithoutItsMap)
{
    // The simulator has no fieldbus card: it answers the map entries "unknown command".
    CLadDeviceNetwork ethernet;
    ethernet.m_nNetworkType = DEVICE_NETWORK_ETHERNET;
    CLadDeviceNetwork fieldbus;
    fieldbus.m_nNetworkType = DEVICE_NETWORK_DEVICENET;
    fieldbus.m_nInputWords = 2;
    auto entry = std::make_unique<CLadNetworkMapData>();
    entry->m_nMemoryType = PLC_MEMORY_R;
    entry->m_nStartAddress = 7;
    entry->m_nCount = 2;
    entry->ComputeEnd();
    fieldbus.m_mapEntries.push_back(std::move(entry));
    ASSERT_TRUE(SaveDeviceNetworks(g_strProjectPath, ethernet, fieldbus));

    auto comm = Connect();
    bool cleared = false;
    EXPECT_TRUE(comm->DownloadProject(nullptr, cleared, false));
    EXPECT_TRUE(m_dialogs->Messages().empty());
    EXPECT_EQ(NetworkCount(), 2);
}
