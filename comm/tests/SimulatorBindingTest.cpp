/*
 * Tests how the simulator library is found, loaded, started and stopped. It also tests what
 * happens when the library is missing or lacks its exports, and how its version text is read.
 * SimulatorTest resets the cached version text before each test. After each test it stops whatever
 * library is loaded and clears the path override, so the next test sees the default path again.
 * Counters opens the counting library through its own handle and calls its exported counters.
 * Because those counters can carry values from earlier tests, the tests compare differences from
 * baselines taken at the start.
 */
#include "CommFixture.h"

#include "comm/SimulatorBinding.h"
#include "platform/base/DynamicLibrary.h"
#include "platform/base/Paths.h"

#include <cerrno>
#include <dlfcn.h>

using namespace testdev;

namespace {

class SimulatorTest : public CommTest {
protected:
    void SetUp() override
    {
        CommTest::SetUp();
        ResetSimulatorVersionText();
    }
    void TearDown() override
    {
        StopSimulatorLibrary();
        SetSimulatorLibraryPath({});
        ResetSimulatorVersionText();
        CommTest::TearDown();
    }
};

// Reads the stand-in library's counters through a handle of our own.
struct Counters {
    plat::DynamicLibrary library;
    // The path is the same one the binding loads, and dlopen shares one mapping per library, so
    // these counters are the ones the binding's calls change.
    Counters() { EXPECT_TRUE(library.Load(COMM_TEST_SIMULATOR)) << library.ErrorText(); }
    // The export is looked up again on every read, and it returns the library's running total.
    int Starts() const { return library.Function<int (*)()>("CountingSimulatorStarts")(); }
    int Stops() const { return library.Function<int (*)()>("CountingSimulatorStops")(); }
};

}  // namespace

TEST_F(SimulatorTest, LoadedFromTheProgramFolderByAbsolutePath)
{
    // With no override, the path is the program folder plus the library name, which is the stub
    // the build placed there.
    EXPECT_EQ(SimulatorLibraryPath(), plat::ProgramFolder() + "libRavletLib.so");
    EXPECT_EQ(SimulatorLibraryPath(), COMM_RAVLET_STUB);
    ASSERT_TRUE(StartSimulatorLibrary());
    EXPECT_TRUE(IsSimulatorLibraryLoaded());
    StopSimulatorLibrary();
    EXPECT_FALSE(IsSimulatorLibraryLoaded());
    // Its server threads may still run: the code stays mapped after the handle is freed.
    void* stillMapped = ::dlopen(COMM_RAVLET_STUB, RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(stillMapped, nullptr);
    if (stillMapped)
        ::dlclose(stillMapped);
}

TEST_F(SimulatorTest, TwoConnectionsLoadOnceAndStartOnce)
{
    Counters counters;
    SetSimulatorLibraryPath(COMM_TEST_SIMULATOR);
    // These are baselines, since the library may already be mapped with counts from earlier tests.
    const int startsBefore = counters.Starts();
    const int stopsBefore = counters.Stops();

    TestDevice device;
    TcpDeviceServer server(device);
    // The configured address is ignored: the simulator is always 127.0.0.1.
    UseTcp(server.Port(), static_cast<int32_t>(CommModeSetting::Simulator));
    CommDefaultSettings().ipAddress = {10, 1, 2, 3};
    // Each connection is destroyed at the end of its pass, yet the start count below rises by only
    // one.
    for (int i = 0; i < 2; ++i) {
        auto comm = MakeComm();
        ASSERT_TRUE(comm->ReadPlcStatusId());
    }
    EXPECT_EQ(counters.Starts() - startsBefore, 1);
    EXPECT_EQ(CountRequestsOf(device), 2u);
    EXPECT_TRUE(m_dialogs->Messages().empty());

    StopSimulatorLibrary();
    EXPECT_EQ(counters.Stops() - stopsBefore, 1);
    StopSimulatorLibrary();  // nothing loaded: nothing called
    EXPECT_EQ(counters.Stops() - stopsBefore, 1);
}

TEST_F(SimulatorTest, MissingLibraryFailsBeforeAnyLibraryCall)
{
    SetSimulatorLibraryPath("/nonexistent/libRavletLib.so");
    CommDefaultSettings().comMode = static_cast<int32_t>(CommModeSetting::Simulator);
    auto comm = MakeComm();
    EXPECT_FALSE(comm->OpenConnection());
    EXPECT_FALSE(comm->IsConnected());
    EXPECT_EQ(comm->SerialComm().GetCommMode(), CSerialComm::CommMode::None);
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    // The message ends with the errno of the failed load, ENOENT for a missing file.
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Unable to Start Simulator.\nError " + std::to_string(ENOENT));
    EXPECT_EQ(m_dialogs->Messages()[0].type, plat::MB_OK | plat::MB_ICONERROR);

    // Each attempt tries again and says so again.
    EXPECT_FALSE(comm->OpenConnection());
    // The failure is not remembered: the second open loads again and adds a second message.
    EXPECT_EQ(m_dialogs->Messages().size(), 2u);
}

TEST_F(SimulatorTest, LibraryWithoutTheExportIsFreedAgain)
{
    // The counting library's file exists, but this path names a library without the exports.
    SetSimulatorLibraryPath(COMM_TEST_NO_EXPORT_LIBRARY);
    // The load itself succeeds, but the missing exports make the start fail and the handle is
    // released again.
    EXPECT_FALSE(StartSimulatorLibrary());
    EXPECT_FALSE(IsSimulatorLibraryLoaded());
}

TEST_F(SimulatorTest, VersionReadIsSilentThenCached)
{
    SetSimulatorLibraryPath("/nonexistent/libRavletLib.so");
    // When the load fails, the read returns an empty text and shows no message.
    EXPECT_EQ(GetSimulatorVersionText(), "");
    EXPECT_TRUE(m_dialogs->Messages().empty()) << "the version read stays silent";
    CommDefaultSettings().comMode = static_cast<int32_t>(CommModeSetting::Simulator);
    auto comm = MakeComm();
    EXPECT_FALSE(comm->OpenConnection());
    EXPECT_EQ(m_dialogs->Messages().size(), 1u) << "the next ordinary attempt does show it";

    Counters counters;
    SetSimulatorLibraryPath(COMM_TEST_SIMULATOR);
    TestDevice device;
    TcpDeviceServer server(device);
    CommDefaultSettings().comMode = static_cast<int32_t>(CommModeSetting::Serial);  // the read uses mode 2 anyway
    CommDefaultSettings().ethernetPort = server.Port();
    EXPECT_EQ(GetSimulatorVersionText(), "A.1.585");
    EXPECT_EQ(GetSimulatorVersionText(), "A.1.585");
    // Two reads but one request: the second read is answered from the cached text.
    EXPECT_EQ(CountRequestsOf(device), 1u) << "the text is read once and kept";
    EXPECT_EQ(CommDefaultSettings().comMode, static_cast<int32_t>(CommModeSetting::Serial));
}
