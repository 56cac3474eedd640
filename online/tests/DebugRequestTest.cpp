// The debug sub-commands' replies taken apart by their layout, against a
// scripted device.

#include "comm/tests/CommFixture.h"

#include "online/DebugRequest.h"
#include "outside/loader/ProgramLoader.h"
#include "online/OnlineMgr.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Each test talks over TCP to a scripted device through a fresh online manager; the device answers
// with whatever Script last stored, so each request below is preceded by the reply it should get.
class DebugRequestTest : public CommTest {
protected:
    void SetUp() override
    {
        CommTest::SetUp();
        // The panel is built from the loader's data, so the loader is created and installed first;
        // TearDown undoes the installs in reverse order.
        m_loader = std::make_unique<CProgramLoader>(CProgramLoader::kLoaderType);
        InstallProgramLoader(m_loader.get());
        m_panel = std::make_unique<CPanel>(1, m_loader->GetPL());
        InstallPanel(m_panel.get());
        m_server = std::make_unique<testdev::TcpDeviceServer>(m_device);
        UseTcp(m_server->Port());
        m_mgr = std::make_unique<COnlineMgr>();
        m_mgr->Comm().SerialComm().SetTimeoutOverride(1000);
    }
    void TearDown() override
    {
        // The manager goes before the server it talks to, and both go before the panel and loader
        // are uninstalled.
        m_mgr.reset();
        m_server.reset();
        InstallPanel(nullptr);
        InstallProgramLoader(nullptr);
        CommTest::TearDown();
    }
    void Script(std::vector<uint8_t> reply)
    {
        // The server's thread reads the scripted replies, so they are changed under the device's
        // mutex.
        std::lock_guard lock(m_device.mutex);
        m_device.scriptedReplies[63] = std::move(reply);
    }
    static std::vector<uint8_t> Entry(uint8_t network, uint8_t rung, uint8_t row, uint8_t enabled, uint8_t hits)
    {
        // One 13-byte entry of an all-breakpoints reply: network first, rung, row and column at
        // offsets 4 to 6, the enabled flag at 8 and the hit count in the last byte; the other
        // bytes are fixed.
        return {network, 0, 0, 0, rung, row, 3, 1, enabled, 0, 0, 0, hits};
    }

    std::unique_ptr<CProgramLoader> m_loader;
    std::unique_ptr<CPanel> m_panel;
    testdev::TestDevice m_device;
    std::unique_ptr<testdev::TcpDeviceServer> m_server;
    std::unique_ptr<COnlineMgr> m_mgr;
};

TEST_F(DebugRequestTest, RepliesAreTakenApartByTheirLayout)
{
    // Entries with network, rung or row 0 are skipped.
    std::vector<uint8_t> all = {DBG_READ_ALL_BREAKPOINTS};
    // The second, third and fourth entries have a zero network, rung or row, so only the first and
    // last are kept, in reply order.
    for (const auto& entry : {Entry(1, 4, 2, 1, 9), Entry(0, 4, 2, 1, 1), Entry(2, 0, 1, 1, 1), Entry(3, 1, 0, 1, 1),
                              Entry(2, 7, 1, 0, 0)})
        all.insert(all.end(), entry.begin(), entry.end());
    Script(all);
    ASSERT_TRUE(m_mgr->DebugRequest(m_mgr->Comm(), DBG_READ_ALL_BREAKPOINTS, nullptr));
    const auto kept = m_mgr->Breakpoints();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].rung, 4u);
    EXPECT_EQ(kept[0].column, 3);
    EXPECT_TRUE(kept[0].enabled);
    EXPECT_EQ(kept[0].hitCounter, 9u);
    EXPECT_FALSE(kept[1].enabled);

    // A breakpoint reply of 8 to 11 bytes carries no counter: 0.
    BreakPointRecord record = kept[0];
    // Ten bytes, the sub-command and nine more, so no counter; the twelve-byte reply below ends in
    // 1, 2 and reads as 0x0102, high byte first.
    Script({DBG_READ_BREAKPOINT, 1, 0, 0, 0, 4, 2, 3, 0, 0});
    ASSERT_TRUE(m_mgr->DebugRequest(m_mgr->Comm(), DBG_READ_BREAKPOINT, &record));
    EXPECT_EQ(record.hitCounter, 0u);
    Script({DBG_READ_BREAKPOINT, 1, 0, 0, 0, 4, 2, 3, 0, 0, 1, 2});
    ASSERT_TRUE(m_mgr->DebugRequest(m_mgr->Comm(), DBG_READ_BREAKPOINT, &record));
    EXPECT_EQ(record.hitCounter, 0x0102u);

    // The echoed sub-command must be the one asked.
    Script({DBG_READ_BREAKPOINT, 1, 0, 0, 0, 4, 2, 3});
    // The reply echoes DBG_READ_BREAKPOINT while DBG_READ_OUTPUTS is asked, so the request fails.
    EXPECT_FALSE(m_mgr->DebugRequest(m_mgr->Comm(), DBG_READ_OUTPUTS, nullptr));
    Script({DBG_READ_OUTPUTS, 1});
    ASSERT_TRUE(m_mgr->DebugRequest(m_mgr->Comm(), DBG_READ_OUTPUTS, nullptr));
    EXPECT_TRUE(m_mgr->OutputsEnabled());

    // A sub-command that needs a location sends nothing without one.
    const size_t sent = CountRequestsOf(m_device);
    EXPECT_FALSE(m_mgr->DebugRequest(m_mgr->Comm(), DBG_ENABLE_BREAKPOINT, nullptr));
    EXPECT_EQ(CountRequestsOf(m_device), sent);
    // The missing location is refused without any message box either.
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

TEST_F(DebugRequestTest, AllAtOnceCommandsSendOneRequestOrOnePerChangedRow)
{
    std::vector<uint8_t> all = {DBG_READ_ALL_BREAKPOINTS};
    for (const auto& entry : {Entry(1, 1, 1, 1, 0), Entry(1, 2, 1, 0, 0), Entry(1, 3, 1, 0, 0), Entry(1, 4, 1, 1, 0)})
        all.insert(all.end(), entry.begin(), entry.end());
    Script(all);
    ASSERT_TRUE(m_mgr->DebugRequest(m_mgr->Comm(), DBG_READ_ALL_BREAKPOINTS, nullptr));
    // Once the table is read, every later request gets the one-byte reply 0.
    Script({0});

    size_t before = CountRequestsOf(m_device);
    m_mgr->ExecuteBreakpointCommand(ID_BP_ENABLE_ALL, {});
    // Rungs 2 and 3 are the disabled ones, so enabling all changes two rows; disabling all then
    // goes out as a single request.
    EXPECT_EQ(CountRequestsOf(m_device) - before, 2u) << "one request per disabled row";
    before = CountRequestsOf(m_device);
    m_mgr->ExecuteBreakpointCommand(ID_BP_DISABLE_ALL, {});
    EXPECT_EQ(CountRequestsOf(m_device) - before, 1u);
    for (const auto& record : m_mgr->Breakpoints())
        EXPECT_FALSE(record.enabled);

    // Adjacent selected rows are each deleted.
    m_mgr->ExecuteBreakpointCommand(ID_BP_DELETE_SELECTED, {}, {1, 2});
    const auto left = m_mgr->Breakpoints();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].rung, 1u);
    EXPECT_EQ(left[1].rung, 4u);
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

TEST_F(DebugRequestTest, APollWithEmptyTablesAsksOnlyForTheStatus)
{
    COnlineMgrServices services;
    services.projectOpen = [] { return true; };
    std::atomic<int> cycles{0};
    // Each poll cycle posts the refresh command; the counter is atomic because the poll thread
    // posts it.
    services.postCommand = [&cycles](uint32_t id) { cycles += id == ID_REFRESH_ONLINE_STATE ? 1 : 0; };
    int viewMode = 2;
    services.viewMode = [&viewMode] { return viewMode; };
    m_mgr->SetServices(services);
    ASSERT_TRUE(m_mgr->StartMonitoring(1));
    // Waits at most 150 times 20 ms, three seconds, for three cycles.
    for (int i = 0; i < 150 && cycles < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Monitoring ends before the recorded frames are read, so no poll adds frames during the
    // check.
    m_mgr->SetMode(0);
    EXPECT_GE(cycles, 3);
    std::lock_guard lock(m_device.mutex);
    for (const auto& frame : m_device.requests) {
        devframe::FrameView view;
        ASSERT_EQ(devframe::ParseFrame(frame, view), devframe::FrameError::None);
        // With nothing watched, every frame the device received carries this one code.
        EXPECT_EQ(view.code, 18);
    }
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

}  // namespace
