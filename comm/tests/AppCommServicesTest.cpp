/*
 * Checks that InstallAppCommServices links the command layer to the application's globals and its
 * program loader. The first test sets the globals and a temporary debug.ini, then reads them back
 * through CurrentCommSettings and checks that error messages pass through the loader's string
 * conversion. The second test loads the Ethernet library, points its configuration at a local test
 * server, and runs a status id read through it. Each test installs the loader and the app first
 * and removes them, along with the globals it changed, at the end.
 */
#include "CommFixture.h"

#include "app/Globals.h"
#include "app/TarvoApp.h"
#include "comm/AppCommServices.h"
#include "outside/ethernet/NubrixLibrary.h"
#include "outside/loader/ProgramLoader.h"
#include "TestDevice.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

TEST_F(CommTest, ApplicationSettingsAndMessagesReachTheLayer)
{
    CProgramLoader loader(CProgramLoader::kLoaderType);
    InstallProgramLoader(&loader);
    CTarvoApp app;
    InstallTheApp(&app);
    // The process id in the folder name keeps test runs running at the same time from sharing one
    // debug.ini.
    const auto folder = std::filesystem::temp_directory_path() / ("commapp-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string savedProgramFolder = g_strProgramFolder;
    g_strProgramFolder = folder.string() + "/";
    // The leading spaces and lower case check that the switch is read from the program folder's
    // debug.ini as shown in the file.
    std::ofstream(folder / "debug.ini") << "  log comm buffer\n";

    g_nComMode = COM_MODE_ETHERNET;
    g_strComPort = "/dev/ttyUSB3";
    g_bNubrixDevice = 0;
    app.m_ipAddress = {10, 0, 0, 7};
    app.m_nEthernetPort = 50123;
    InstallAppCommServices();

    const auto settings = CurrentCommSettings();
    // COM_MODE_ETHERNET reaches the layer as mode 1.
    EXPECT_EQ(settings.comMode, 1);
    EXPECT_EQ(settings.comPort, "/dev/ttyUSB3");
    EXPECT_FALSE(settings.nubrix);
    EXPECT_EQ(settings.ipAddress, (std::array<uint8_t, 4>{10, 0, 0, 7}));
    EXPECT_EQ(settings.ethernetPort, 50123);
    EXPECT_TRUE(CSerialComm::m_objDebugDialog.bLogBuffers);

    CCommInterface comm;
    comm.ReportCommError(26, 0);
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    // The message is compared after the loader's ChangeStr, which shows the text goes through the
    // loader before it is displayed.
    EXPECT_EQ(m_dialogs->Messages()[0].text, loader.ChangeStr("Invalid Request.\nError Code: 26"));

    // The globals and installed pointers are restored by hand because the fixture resets only the
    // command layer's own settings.
    g_strProgramFolder = savedProgramFolder;
    g_nComMode = COM_MODE_SERIAL;
    InstallTheApp(nullptr);
    InstallProgramLoader(nullptr);
    std::filesystem::remove_all(folder);
}

// Mode 5: the Ethernet library loaded at start-up carries the exchange to the
// device its configuration names.
TEST_F(CommTest, EthernetLibraryLoadedAtStartUpCarriesTheExchange)
{
    CProgramLoader loader(CProgramLoader::kLoaderType);
    InstallProgramLoader(&loader);
    CTarvoApp app;
    InstallTheApp(&app);
    testdev::TestDevice device;
    testdev::TcpDeviceServer server(device);
    CNubrixLibrary& nubrix = CNubrixLibrary::Instance();
    ASSERT_TRUE(nubrix.Load(COMM_NUBRIX_LIBRARY)) << nubrix.ErrorText();
    // The port comes from the test server, so the library's single DEVICE line sends the exchange
    // to that server.
    const std::string configuration = "# the panel\nDEVICE 127.0.0.1 " + std::to_string(server.Port()) + "\nSpeed 5 100\n";
    ASSERT_EQ(nubrix.Handle()->SetConfiguration(configuration.c_str()), 1);

    g_nComMode = COM_MODE_NUBRIX;
    g_bNubrixDevice = 1;
    InstallAppCommServices();
    // Installing the services after the load hands the library's module to the settings. After
    // Free below, the module is null.
    EXPECT_EQ(CurrentCommSettings().nubrixModule, nubrix.Module());
    auto comm = MakeComm();
    ASSERT_TRUE(comm->ReadPlcStatusId());
    EXPECT_EQ(comm->SerialComm().GetCommMode(), CSerialComm::CommMode::Nubrix);
    EXPECT_EQ(GetFirmwareVersionText(ProgramStatusIdRecord()), "A.1.585");
    // One connection means the library carried the single status id exchange and no retry opened
    // another.
    EXPECT_EQ(server.Connections(), 1);
    EXPECT_TRUE(m_dialogs->Messages().empty());

    // A device that does not answer is a failed exchange, not a hang.
    ASSERT_EQ(nubrix.Handle()->SetConfiguration("DEVICE 127.0.0.1 1\n"), 1);
    EXPECT_FALSE(MakeComm()->ReadPlcStatusId());
    // 70000 is outside the TCP port range, so SetConfiguration refuses the line and returns 0.
    EXPECT_EQ(nubrix.Handle()->SetConfiguration("DEVICE 127.0.0.1 70000\n"), 0);

    nubrix.Free();
    EXPECT_EQ(CurrentCommSettings().nubrixModule, nullptr);
    g_nComMode = COM_MODE_SERIAL;
    g_bNubrixDevice = 0;
    InstallTheApp(nullptr);
    InstallProgramLoader(nullptr);
}
