// The device dialogs against the simulator on a free port: choosing the
// connection, writing the project and reading it back through the worker
// thread, the job progress dialog, the status pages, and a transfer to a
// port where nothing listens.

#include "online/tests/OnlineTestFixture.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include "app/Globals.h"
#include "app/ProjectFiles.h"
#include "app/TarvoApp.h"
#include "comm/AppCommServices.h"
#include "comm/CommEnvironment.h"
#include "comm/SimulatorBinding.h"
#include "comm/ui/CommDialogCommands.h"
#include "comm/ui/CommProgDlg.h"
#include "comm/ui/CommSelection.h"
#include "comm/ui/CommSelectionDlg.h"
#include "comm/ui/DeviceStatusPages.h"
#include "comm/ui/MaintenanceDlgs.h"
#include "comm/ui/ProjectTransferDlgs.h"
#include "online/ProjectTransfer.h"
#include "outside/comm/SerialComm.h"
#include "outside/loader/ProgramLoader.h"
#include "platform/ui/tests/UiTestShots.h"

namespace {

using plat::ui::testing::PumpUiEvents;
using plat::ui::testing::SaveWindowShot;

/// Lets the X server map and draw a window that was just shown.
void LetItDraw()
{
    // Twenty-five rounds of pumping, each followed by a 20 ms sleep, give the window at least half
    // a second to be mapped and drawn before a screenshot is taken of it.
    for (int i = 0; i < 25; ++i) {
        PumpUiEvents(2);
        wxMilliSleep(20);
    }
}

// Polls done between short event pumps and returns true as soon as it holds, even before the first
// pump. It returns false once the deadline passes: 30 seconds unless the caller gives another
// count.
bool PumpUntil(const std::function<bool()>& done, int seconds = 30)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        // The pump lets work queued for the user-interface thread run while the test waits, such
        // as a worker's completion callback or a message box it raised.
        PumpUiEvents(2);
        wxMilliSleep(10);
    }
    return true;
}

class CommDialogsTest : public OnlineTest {
protected:
    void SetUp() override
    {
        // The base setup runs first because the steps below use its host and folder.
        OnlineTest::SetUp();
        SetSimulatorLibraryPath(COMM_UI_TEST_SIMULATOR);
        InstallAppCommServices();
        // By default each test talks Ethernet to the loopback address on the simulator's editor
        // port. Tests that need a failure replace the port with DeadPort or switch to a serial
        // port.
        theApp().m_ipAddress = {127, 0, 0, 1};
        theApp().m_nEthernetPort = m_host->EditorPort();
        g_nComMode = COM_MODE_ETHERNET;
        // Both folders keep a trailing slash because file names are joined straight onto them, as
        // the read test's expected path g_strTempFolder + "Copy" + ext shows.
        g_strTempFolder = (m_folder / "tmp").string() + "/";
        std::filesystem::create_directories(g_strTempFolder);
        g_strProjectFolder = m_folder.string() + "/";
        // The job flags are reset so that a mark left by an earlier test, such as
        // tagDatabaseChanged, cannot change this one.
        CommJobFlags() = CCommJobFlags{};
        AddProjectTags();
        // The saved project files are what the tests later compare byte for byte, so they are
        // written after the tags are added.
        SaveProject();
    }
    void TearDown() override
    {
        // Each global set in SetUp is put back before the base teardown runs.
        SetSimulatorLibraryPath({});
        g_nComMode = COM_MODE_SERIAL;
        g_strTempFolder.clear();
        g_strProjectFolder.clear();
        OnlineTest::TearDown();
    }
    [[nodiscard]] int NetworkCount() const
    {
        std::vector<uint8_t> counts;
        // The first two count bytes are joined high byte first: {0, 2} gives 2 and {1, 3} gives
        // 259. A failed read, or fewer than two bytes, gives -1.
        return Connect()->ReadNetworkCounts(counts) && counts.size() >= 2 ? counts[0] << 8 | counts[1] : -1;
    }
    /// A local port on which nothing listens.
    [[nodiscard]] static int DeadPort()
    {
        // The host is started with editor port 0 and asked which port it used. Stopping it then
        // leaves that port with nothing listening.
        sim::SimulatorOptions options;
        options.editorPort = 0;
        sim::SimulatorHost host(options, sim::FlashArea{});
        host.Start();
        const int port = host.EditorPort();
        host.Stop();
        return port;
    }
};

TEST_F(CommDialogsTest, WritesToTheSimulatorChosenInThePanelAndReadsItBack)
{
    // The program is cleared first, so a network count of 2 afterwards can only come from this
    // write.
    ASSERT_TRUE(Connect()->ClearPlcProgram());
    {
        CUploadProgressDlg write(wxTheApp->GetTopWindow());
        write.OnInitDialog();
        ASSERT_NE(write.FindWindow(CUploadProgressDlg::kIdFrame), nullptr);
        // The selection panel is a child found under its template id. dynamic_cast yields null if
        // that id belongs to another kind of window, and the ASSERT stops the test in that case.
        auto* panel = dynamic_cast<CCommSelectionDlg*>(write.FindWindow(CCommSelectionDlg::kTemplateId));
        ASSERT_NE(panel, nullptr);
        panel->SelectKind(CCommSelectionDlg::kIdSimulator);
        EXPECT_EQ(g_nComMode, COM_MODE_SIMULATOR);
        EXPECT_FALSE(panel->GetDlgItem(CCommSelectionDlg::kIdSettings)->IsShown());
        write.Show();
        write.OnStart();
        // The label is read right after OnStart and before any pumping, while the worker is still
        // writing.
        EXPECT_EQ(write.GetDlgItemText(CUploadProgressDlg::kIdCancel), "Abort") << "while the worker writes";
        // ASSERT rather than EXPECT, so that a timeout ends the test instead of dereferencing an
        // empty optional below.
        ASSERT_TRUE(PumpUntil([&] { return write.DownloadOutcome().has_value(); }));
        SaveWindowShot(write, "write_project_done");
        EXPECT_TRUE(*write.DownloadOutcome());
        EXPECT_EQ(write.GetDlgItemText(CUploadProgressDlg::kIdStatus), "Operation complete - project written to the PLC.");
        EXPECT_EQ(write.GetDlgItemText(CUploadProgressDlg::kIdCancel), "OK");
        EXPECT_EQ(write.GetDlgItemText(CUploadProgressDlg::kIdConnectionState), "Connected");
        EXPECT_FALSE(write.GetDlgItemText(CUploadProgressDlg::kIdFirmware).empty());
        EXPECT_TRUE(m_dialogs->Messages().empty()) << "the simulator is started without a question";
    }
    EXPECT_EQ(NetworkCount(), 2);
    PumpUiEvents(10);

    CDownloadProgressDlg read(nullptr);
    // The requester sets the temporary read path before initialisation, as the header's field
    // comment requires.
    read.m_strReadPath = (m_folder / "tmp" / "ReadFromPlc").string();
    read.OnInitDialog();
    // The status names the simulator because g_nComMode still holds the simulator choice made in
    // the write dialog's panel.
    EXPECT_EQ(read.GetDlgItemText(CDownloadProgressDlg::kIdStatus), "Connecting Using Simulator");
    read.CentreOnScreen();
    read.Show();
    read.OnStart();
    ASSERT_TRUE(PumpUntil([&] { return read.ReadOutcome().has_value(); }));
    LetItDraw();
    SaveWindowShot(read, "read_project_done");
    ASSERT_TRUE(*read.ReadOutcome());
    EXPECT_EQ(read.GetDlgItemText(CDownloadProgressDlg::kIdResult), "Project read from PLC successfully");
    EXPECT_EQ(read.GetDlgItemText(CDownloadProgressDlg::kIdAbort), "OK");
    // OK after a good read renames the read files after "Copy". The read path becomes
    // g_strTempFolder + "Copy" + ext, and g_strProjectPath becomes the project folder plus "/Copy"
    // + ext.
    read.SetDlgItemText(CDownloadProgressDlg::kIdName, "Copy");
    read.OnAbortOrOk();
    ASSERT_EQ(read.GetResult(), plat::IDOK);
    const std::string ext = GetProgramLoader().ExtWithDot(true);
    EXPECT_EQ(read.m_strReadPath, g_strTempFolder + "Copy" + ext);
    EXPECT_EQ(g_strProjectPath, m_folder.string() + "/Copy" + ext);
    // Equal tag databases show the project made the full round trip, from disk to the device and
    // back.
    EXPECT_EQ(FileBytes(read.m_strReadPath, PFK_TAG_DATABASE), FileBytes(BasePath("Plant"), PFK_TAG_DATABASE));
    EXPECT_TRUE(std::filesystem::exists(GetProjectFileName(read.m_strReadPath, PFK_LADDER)));
}

TEST_F(CommDialogsTest, AWriteWhereNothingListensFailsAndChangesNothing)
{
    // The count is taken before the port is swapped, while the live simulator still answers.
    const int networks = NetworkCount();
    theApp().m_nEthernetPort = DeadPort();
    // The project files are snapshotted first, so the comparisons after the failed write show it
    // left them untouched.
    const auto tags = FileBytes(BasePath("Plant"), PFK_TAG_DATABASE);
    const auto attributes = FileBytes(BasePath("Plant"), PFK_SYSTEM_ATTRIBUTES);
    CUploadProgressDlg write(wxTheApp->GetTopWindow());
    write.OnInitDialog();
    write.Show();
    write.OnStart();
    ASSERT_TRUE(PumpUntil([&] { return write.DownloadOutcome().has_value(); }));
    EXPECT_FALSE(*write.DownloadOutcome());
    EXPECT_EQ(write.GetDlgItemText(CUploadProgressDlg::kIdStatus), "Error uploading ladder.");
    // After a failure the button still reads Abort. The OnCancel call below then closes the dialog
    // with IDCANCEL.
    EXPECT_EQ(write.GetDlgItemText(CUploadProgressDlg::kIdCancel), "Abort") << "left to close the dialog";
    ASSERT_FALSE(m_dialogs->Messages().empty()) << "the command layer says why";
    EXPECT_EQ(FileBytes(BasePath("Plant"), PFK_TAG_DATABASE), tags);
    EXPECT_EQ(FileBytes(BasePath("Plant"), PFK_SYSTEM_ATTRIBUTES), attributes);
    // The live port is put back before counting. Against the dead port, NetworkCount would return
    // -1.
    theApp().m_nEthernetPort = m_host->EditorPort();
    EXPECT_EQ(NetworkCount(), networks);
    write.OnCancel();
    EXPECT_EQ(write.GetResult(), plat::IDCANCEL);
}

TEST_F(CommDialogsTest, AfterAFailedWriteASecondStartOverTheSimulatorWrites)
{
    ASSERT_TRUE(Connect()->ClearPlcProgram());
    // An empty port list and a device name that does not exist make the serial connection fail.
    CSerialComm::m_arrCOMPortNames.clear();
    g_nComMode = COM_MODE_SERIAL;
    g_strComPort = "/dev/ttyLUMBREL_NONE";
    const std::string projectFile = m_folder.string() + "/Plant.lmp";
    // The single-file path is set only while OnInitDialog reads the title, and it is cleared right
    // after.
    theApp().m_strSingleFilePath = projectFile;
    CUploadProgressDlg write(wxTheApp->GetTopWindow());
    write.OnInitDialog();
    theApp().m_strSingleFilePath.clear();
    EXPECT_EQ(write.GetDlgItemText(CUploadProgressDlg::kIdProjectTitle), projectFile)
        << "the project's own file, not its working copy";
    write.Show();
    auto* panel = dynamic_cast<CCommSelectionDlg*>(write.FindWindow(CCommSelectionDlg::kTemplateId));
    ASSERT_NE(panel, nullptr);
    write.OnStart();
    // The panel is disabled while the worker runs, so the connection cannot change mid-write.
    EXPECT_FALSE(panel->IsEnabled()) << "the connection stays as it is while the worker writes";
    ASSERT_TRUE(PumpUntil([&] { return write.DownloadOutcome().has_value(); }));
    EXPECT_FALSE(*write.DownloadOutcome());
    EXPECT_EQ(write.GetDlgItemText(CUploadProgressDlg::kIdStatus), "Error uploading ladder.");
    EXPECT_TRUE(write.GetDlgItem(CUploadProgressDlg::kIdStart)->IsEnabled()) << "the user may try again";
    EXPECT_TRUE(panel->IsEnabled());
    LetItDraw();
    const wxRect bar = write.FindWindow(CUploadProgressDlg::kIdProgress)->GetRect();
    EXPECT_GE(write.FindWindow(CUploadProgressDlg::kIdStatus)->GetRect().GetTop(), bar.GetBottom())
        << "the status text stands below the bar";
    SaveWindowShot(write, "write_project_failed");
    ASSERT_FALSE(m_dialogs->Messages().empty()) << "the command layer says why";
    // Messages are cleared so that the check after the second run sees only its own messages.
    m_dialogs->Clear();

    // Switching to the simulator on the same dialog shows that a failed run leaves it ready to
    // start again.
    panel->SelectKind(CCommSelectionDlg::kIdSimulator);
    write.OnStart();
    ASSERT_TRUE(PumpUntil([&] { return write.DownloadOutcome().has_value(); }));
    EXPECT_TRUE(*write.DownloadOutcome());
    EXPECT_EQ(write.GetDlgItemText(CUploadProgressDlg::kIdStatus), "Operation complete - project written to the PLC.");
    EXPECT_EQ(write.GetDlgItemText(CUploadProgressDlg::kIdCancel), "OK");
    EXPECT_TRUE(m_dialogs->Messages().empty());
    EXPECT_EQ(NetworkCount(), 2);
}

TEST_F(CommDialogsTest, AbortStopsTheWriteAtItsNextStep)
{
    ASSERT_TRUE(Connect()->ClearPlcProgram());
    CUploadProgressDlg write(wxTheApp->GetTopWindow());
    write.OnInitDialog();
    write.Show();
    write.OnStart();
    ASSERT_TRUE(write.IsWriting());
    // Cancel while writing sets IDCANCEL at once. The worker stops at its next step, which the
    // pump below waits for.
    write.OnCancel();
    EXPECT_EQ(write.GetResult(), plat::IDCANCEL);
    ASSERT_TRUE(PumpUntil([&] { return !write.IsWriting(); }));
    ASSERT_TRUE(write.DownloadOutcome().has_value());
    EXPECT_FALSE(*write.DownloadOutcome());
    // The program was cleared at the start of this test, so a count of zero means no network
    // reached the device.
    EXPECT_EQ(NetworkCount(), 0) << "no rung sent after the abort";
}

TEST_F(CommDialogsTest, ARequiredPasswordMustBeGivenBeforeAnythingIsSent)
{
    CUploadProgressDlg write(wxTheApp->GetTopWindow());
    write.OnInitDialog();
    write.CheckDlgButton(CUploadProgressDlg::kIdRequirePassword, plat::ui::BST_CHECKED);
    write.OnRequirePassword();
    // A password of only blanks counts as empty. The missing outcome and the unchanged Cancel
    // label show that no worker was started.
    write.SetDlgItemText(CUploadProgressDlg::kIdPassword, "   ");
    write.OnStart();
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Password can not be empty!");
    EXPECT_FALSE(write.DownloadOutcome().has_value());
    EXPECT_EQ(write.GetDlgItemText(CUploadProgressDlg::kIdCancel), "Cancel");
}

TEST_F(CommDialogsTest, JobProgressDialogRunsItsJobOnceAndCloses)
{
    CCommProgDlg reboot(wxTheApp->GetTopWindow());
    reboot.m_nJob = COMM_JOB_PLC_INFORMATION;
    // DoModal returns 0 after the job has run once and the dialog has closed itself.
    EXPECT_EQ(reboot.DoModal(), 0);
    EXPECT_TRUE(reboot.m_bResult);
    EXPECT_TRUE(reboot.IsDone());
    EXPECT_EQ(theApp().m_strPlcVersion, "02") << "the simulator has no programmed network module";
    EXPECT_TRUE(m_dialogs->Messages().empty());

    CDeviceStatusSheet sheet(nullptr, true);
    const auto lines = PlcStatusLines(ProgramStatusIdRecord(), theApp().m_strPlcVersion, "");
    bool notProgrammed = false;
    for (const auto& line : lines)
        notProgrammed |= line.text == "Ethernet:\tNot Programmed";
    EXPECT_TRUE(notProgrammed);
    EXPECT_EQ(lines[2].text, GetFirmwareVersionText(ProgramStatusIdRecord()));
    EXPECT_NE(plat::ui::FindItem(sheet, 1000 + 2), nullptr);
    EXPECT_EQ(plat::ui::GetItemText(sheet, 1000 + 2), lines[2].text) << "the page shows the simulator's exec revision";
    sheet.CentreOnScreen();
    sheet.Show();
    LetItDraw();
    SaveWindowShot(sheet, "status_pages");

    CCommProgDlg unknown(wxTheApp->GetTopWindow());
    // 77 is not a job the dialog handles, so it fails with an argument message.
    unknown.m_nJob = 77;
    unknown.DoModal();
    EXPECT_FALSE(unknown.m_bResult);
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Invalid argument type.");
}

TEST_F(CommDialogsTest, FailedOnlineEditsKeepTheTagMarkAndWriteNoSignature)
{
    int signatures = 0;
    CProjectTransferServices services;
    // The counter records each request for the project signature. The seven fixed bytes are only
    // returned, never checked.
    services.projectSignature = [&signatures] {
        ++signatures;
        return std::array<uint8_t, 7>{1, 2, 3, 4, 5, 6, 7};
    };
    SetProjectTransferServices(services);
    // With the dead port the online-edit job cannot reach the device.
    theApp().m_nEthernetPort = DeadPort();
    CommJobFlags().tagDatabaseChanged = true;
    CCommProgDlg job(wxTheApp->GetTopWindow());
    job.m_nJob = COMM_JOB_ONLINE_EDITS;
    job.DoModal();
    EXPECT_FALSE(job.m_bResult);
    EXPECT_TRUE(CommJobFlags().tagDatabaseChanged);
    // A failed job still clears the transfer-in-progress flag but keeps the tag mark.
    EXPECT_FALSE(CommJobFlags().transferInProgress);
    EXPECT_EQ(signatures, 0);

    // With the PLC there, the changed database is sent, the mark cleared and the signature written.
    theApp().m_nEthernetPort = m_host->EditorPort();
    m_dialogs->Clear();
    CCommProgDlg again(wxTheApp->GetTopWindow());
    again.m_nJob = COMM_JOB_ONLINE_EDITS;
    again.DoModal();
    EXPECT_TRUE(again.m_bResult);
    EXPECT_FALSE(CommJobFlags().tagDatabaseChanged);
    EXPECT_EQ(signatures, 1);
}

TEST_F(CommDialogsTest, JobsWhoseFirstCommandFailsCloseWithResultFalse)
{
    theApp().m_nEthernetPort = DeadPort();
    // The mark is set before the loop so the final check can show that a failed clear keeps it.
    OnlineEditMarks().pendingOnlineEdits = true;
    for (int32_t job : {COMM_JOB_CLEAR_PLC_MEMORY, COMM_JOB_FLASH_TO_RAM, COMM_JOB_RAM_TO_FLASH, COMM_JOB_REBOOT,
                        COMM_JOB_READ_CLOCK, COMM_JOB_DISPLAY_SCREEN}) {
        // SCOPED_TRACE labels any failure inside the loop with the job number.
        SCOPED_TRACE(job);
        CCommProgDlg dialog(wxTheApp->GetTopWindow());
        dialog.m_nJob = job;
        dialog.DoModal();
        EXPECT_TRUE(dialog.IsDone());
        EXPECT_FALSE(dialog.m_bResult);
    }
    EXPECT_TRUE(OnlineEditMarks().pendingOnlineEdits) << "a failed clear keeps the online-edit mark";
}

TEST_F(CommDialogsTest, FlashToRamStopsARunningPlcOnTheUsersWordAndAsksToRestart)
{
    DownloadAndStart();
    CCommProgDlg dialog(wxTheApp->GetTopWindow());
    dialog.m_nJob = COMM_JOB_FLASH_TO_RAM;
    // Queued answers are used in order: Yes to stopping the PLC, then No to restarting it.
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    m_dialogs->QueueMessageAnswer(plat::IDNO);
    bool offUiThread = false;
    // SetMessageBoxHandler returns the handler it replaces. That handler is taken out and wrapped,
    // so every box still reaches the recorder while the wrapper notes the thread each box came
    // from.
    plat::MessageBoxHandler recorder = plat::SetMessageBoxHandler({});
    plat::SetMessageBoxHandler([&](const plat::MessageBoxRequest& request) {
        offUiThread |= !wxIsMainThread();
        return recorder(request);
    });
    dialog.DoModal();
    // The recorder is restored before the checks, so a failed expectation cannot leave the wrapper
    // installed.
    plat::SetMessageBoxHandler(recorder);
    EXPECT_FALSE(offUiThread) << "a message box shown by the worker";
    // The simulator has no flash: whatever it answers the copy, the stopped PLC is offered a restart.
    ASSERT_GE(m_dialogs->Messages().size(), 2u) << "asked on the user-interface thread";
    EXPECT_EQ(m_dialogs->Messages().front().text, "PLC is running, do you want to stop it?");
    EXPECT_EQ(m_dialogs->Messages().back().text, "Do you want to restart the PLC?");
    ASSERT_TRUE(Connect()->ReadPlcStatusId());
    EXPECT_EQ(ProgramStatusIdRecord().bytes[27] & 1, 0) << "left stopped on No";
}

TEST_F(CommDialogsTest, DomainNameLookupListsTheAddresses)
{
    CDomainNameLookupDlg dialog(wxTheApp->GetTopWindow());
    dialog.OnInitDialog();
    dialog.OnLookup();
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Please Enter Domain Name.");
    // Blanks around the name are accepted, so the lookup treats " localhost " as localhost.
    dialog.SetDlgItemText(CDomainNameLookupDlg::kIdDomain, " localhost ");
    dialog.OnLookup();
    ASSERT_GT(dialog.GetDlgItemCount(CDomainNameLookupDlg::kIdList), 0);
    EXPECT_TRUE(dialog.GetDlgItem(CDomainNameLookupDlg::kIdUseSelected)->IsEnabled());
    dialog.OnUseSelected();
    EXPECT_EQ(dialog.GetResult(), plat::IDOK);
    EXPECT_FALSE(dialog.m_strAddress.empty());
}

TEST_F(CommDialogsTest, SerialKindAndIpPortDialog)
{
    CSerialComm::m_arrCOMPortNames.clear();
    g_strComPort = "/dev/ttyKEEP";
    g_nComMode = COM_MODE_SERIAL;
    CSelectEthCom dialog(wxTheApp->GetTopWindow());
    dialog.OnInitDialog();
    CCommSelectionDlg& panel = *dialog.Panel();
    // With no ports known, the combo shows "No Ports" and is disabled, and the chosen port name
    // stays as it was.
    EXPECT_EQ(panel.GetDlgItemText(CCommSelectionDlg::kIdPortCombo), "No Ports");
    EXPECT_FALSE(panel.GetDlgItem(CCommSelectionDlg::kIdPortCombo)->IsEnabled());
    EXPECT_EQ(g_strComPort, "/dev/ttyKEEP");
    panel.SelectKind(CCommSelectionDlg::kIdEthernet);
    EXPECT_EQ(g_nComMode, COM_MODE_ETHERNET);
    EXPECT_EQ(panel.GetDlgItemText(CCommSelectionDlg::kIdSettings),
              "Specify IP/Port...\n[127.0.0.1/" + std::to_string(m_host->EditorPort()) + "]");
    wxWindow& settings = *panel.GetDlgItem(CCommSelectionDlg::kIdSettings);
    // The button must be at least as tall as its best size, or the second caption line with the
    // address would be cut off.
    EXPECT_GE(settings.GetSize().GetHeight(), settings.GetBestSize().GetHeight()) << "both lines of the caption show";
    plat::ui::testing::SaveWindowShot(dialog, "comm_select_ethernet");
    // Cancel undoes the Ethernet choice made in the panel and restores serial mode.
    dialog.OnCancel();
    EXPECT_EQ(g_nComMode, COM_MODE_SERIAL) << "Cancel puts the old choice back";

    CIPPortDlg ip(wxTheApp->GetTopWindow());
    ip.OnInitDialog();
    ip.SetDlgItemText(CIPPortDlg::kIdAddress, "0.0.0.0");
    ip.OnOK();
    EXPECT_FALSE(ip.GetResult().has_value());
    ip.SetDlgItemText(CIPPortDlg::kIdAddress, "10.1.2.3");
    ip.SetDlgItemText(CIPPortDlg::kIdPort, "5000");
    ip.OnOK();
    EXPECT_EQ(ip.GetResult(), plat::IDOK);
    // An accepted address and port are stored in the application's Ethernet settings.
    EXPECT_EQ(theApp().m_ipAddress, (std::array<uint8_t, 4>{10, 1, 2, 3}));
    EXPECT_EQ(theApp().m_nEthernetPort, 5000);
}

TEST_F(CommDialogsTest, MemoryTestSelection)
{
    // An empty panel record reports no user memory flash, so the flash test is disabled.
    PanelStatusRecord() = StatusIdRecord{};
    CMemTestDlg1 dialog(wxTheApp->GetTopWindow());
    dialog.OnInitDialog();
    EXPECT_FALSE(dialog.GetDlgItem(CMemTestDlg1::kIdTestFlash)->IsEnabled()) << "no user memory flash";
    dialog.OnOK();
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Select atleast one of the types");
    dialog.CheckDlgButton(CMemTestDlg1::kIdTestRam, plat::ui::BST_CHECKED);
    dialog.CheckDlgButton(CMemTestDlg1::kIdTestFlash, plat::ui::BST_CHECKED);
    // Both boxes checked give a selection of 3.
    EXPECT_EQ(dialog.TestSelection(), 3);
    // Answering No to the confirmation closes the dialog with IDCANCEL and starts no test.
    m_dialogs->QueueMessageAnswer(plat::IDNO);
    dialog.OnOK();
    EXPECT_EQ(dialog.GetResult(), plat::IDCANCEL) << "No closes without a test";
    EXPECT_FALSE(dialog.IsTesting());
}

TEST_F(CommDialogsTest, SaveOnlineChangesNeedsADiskFileForTheDiskChoice)
{
    // The choices last until the program ends, so the test starts from defaults.
    SaveOnlineChoices() = CSaveOnlineChoices{};
    CSaveOnlineProjectToDisk dialog(wxTheApp->GetTopWindow());
    dialog.OnInitDialog();
    EXPECT_FALSE(dialog.GetDlgItem(CSaveOnlineProjectToDisk::kIdSetDiskFile)->IsEnabled());
    dialog.CheckDlgButton(CSaveOnlineProjectToDisk::kIdPlcAndDisk, plat::ui::BST_CHECKED);
    dialog.EnableDiskControls();
    dialog.OnOK();
    EXPECT_FALSE(dialog.GetResult().has_value());
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Disk file not set!");
    // The path already ends in a slash because the stored file is path plus name: "/p/" + "n.x"
    // gives "/p/n.x".
    dialog.SetDlgItemText(CSaveOnlineProjectToDisk::kIdPath, "/p/");
    dialog.SetDlgItemText(CSaveOnlineProjectToDisk::kIdName, "n.x");
    dialog.OnOK();
    EXPECT_EQ(dialog.GetResult(), plat::IDOK);
    EXPECT_TRUE(SaveOnlineChoices().saveToDisk);
    EXPECT_EQ(SaveOnlineChoices().diskFile, "/p/n.x");
}

TEST_F(CommDialogsTest, SavingOnlineChangesWritesTheDiskCopyAndTheOnlineEdits)
{
    // The choices are preset with disk saving on, a disk file and doNotShow set.
    SaveOnlineChoices() = CSaveOnlineChoices{true, "/p/Plant copy.lmc", true};
    std::vector<std::string> saved;
    // The saver must be called exactly once, with the preset disk file.
    EXPECT_TRUE(RunSaveOnlineChanges(wxTheApp->GetTopWindow(), [&saved](const std::string& path) {
        saved.push_back(path);
        return true;
    }));
    EXPECT_EQ(saved, std::vector<std::string>{"/p/Plant copy.lmc"});
    // The choices are reset so later tests do not inherit disk saving.
    SaveOnlineChoices() = CSaveOnlineChoices{};
}

TEST(CommJobThreadRules, AWorkersCallRunsOnTheUserInterfaceThreadAndItsResultComesBack)
{
    wxDialog owner(nullptr, wxID_ANY, "owner");
    std::optional<bool> result;
    bool ranOnUiThread = false;
    bool ranOnWorker = true;
    bool boxOnUiThread = false;
    int answer = 0;
    // The installed handler answers Yes and records whether it ran on the main thread. The
    // previous handler is kept in before so it can be restored.
    const plat::MessageBoxHandler before = plat::SetMessageBoxHandler([&](const plat::MessageBoxRequest&) {
        boxOnUiThread = wxIsMainThread();
        return plat::IDYES;
    });
    {
        // The job lives in its own scope, so it is destroyed before the handler is restored.
        CCommJobThread job(owner);
        job.Start(
            [&] {
                ranOnWorker = !wxIsMainThread();
                plat::MessageBoxRequest question;
                question.text = "Go on?";
                question.type = plat::MB_YESNO;
                answer = plat::ShowMessageBox(question);
                // The worker returns RunOnUiThread's result, and the completion callback receives
                // it as ran.
                return CCommJobThread::RunOnUiThread([&] { ranOnUiThread = wxIsMainThread(); });
            },
            [&](bool ran) { result = ran; });
        // Pumping is what lets both the worker's message box and its RunOnUiThread call run on
        // this thread.
        ASSERT_TRUE(PumpUntil([&] { return result.has_value(); }));
        EXPECT_FALSE(job.IsRunning());
    }
    plat::SetMessageBoxHandler(before);
    EXPECT_TRUE(ranOnWorker);
    EXPECT_TRUE(ranOnUiThread);
    EXPECT_TRUE(*result);
    EXPECT_TRUE(boxOnUiThread) << "a box the worker raised is shown on the user-interface thread";
    EXPECT_EQ(answer, plat::IDYES) << "and its answer reaches the worker";
}

TEST(CommSelectionRules, AccessPointAnswersScanTextsAndPorts)
{
    // Only the "ap_ssid" key is read. The next line shows that a plain "ssid" key yields an empty
    // name.
    EXPECT_EQ(ParseAccessPointSsid("HTTP/1.1 200 OK\r\n\r\n{ \"ap_ssid\": \"Kyx_0012AB\", \"x\": 1}"), "Kyx_0012AB");
    EXPECT_EQ(ParseAccessPointSsid("{ \"ssid\": \"Kyx_0012AB\"}"), "");
    // An unterminated value of 60 characters is cut to 49.
    EXPECT_EQ(ParseAccessPointSsid("{ \"ap_ssid\": \"" + std::string(60, 'a')).size(), 49u);
    // A nine-character name is not taken as an access point, while the ten-character one on the
    // next line is.
    EXPECT_EQ(WifiScanText({"Kyx_12345"}, "").text, "Kyx WiFi Access Point not available.") << "nine characters";
    EXPECT_EQ(WifiScanText({"Kyx_123456"}, "").text,
              "Not Connected to Kyx WiFi Access Point.\n\nAvailable Kyx WiFi Access Point: Kyx_123456");
    const auto connected = WifiScanText({"Kyx_123456", "Kyx_abcdef"}, "Kyx_abcdef");
    EXPECT_TRUE(connected.connected);
    EXPECT_EQ(connected.text, "Connected to Kyx WiFi SSID : Kyx_abcdef");
    EXPECT_FALSE(WifiScanText({"Kyx_123456"}, "Home").connected);
    EXPECT_EQ(FollowPortList({"/dev/ttyUSB1"}, "/dev/ttyUSB0"), "/dev/ttyUSB1");
    // When the selected port is no longer listed, the first listed port is chosen.
    EXPECT_EQ(FollowPortList({"/dev/ttyS0", "/dev/ttyUSB1"}, "/dev/ttyUSB0"), "/dev/ttyS0") << "the selected one went";
    // A listed port that differs from the selection only in case keeps the selected spelling.
    EXPECT_EQ(FollowPortList({"/dev/ttyS0", "/dev/ttyUSB0"}, "/dev/ttyusb0"), "/dev/ttyusb0");
    // An empty list leaves the selection unchanged.
    EXPECT_EQ(FollowPortList({}, "/dev/ttyUSB0"), "/dev/ttyUSB0");
}

TEST(CommSelectionRules, VirtualComPortsByTheirUsbDetails)
{
    // The shared port list is saved here and restored at the end, so the fake entries do not leak
    // into other tests.
    const auto saved = CSerialComm::m_arrCOMPortInfo;
    devcomm::SerialPortInfo kyx{"/dev/ttyACM0", "Virtual Com Port", true, 0x1234, 1, "Kyx", "Virtual Com Port", ""};
    devcomm::SerialPortInfo other = kyx;
    other.name = "/dev/ttyACM1";
    other.usbManufacturer = "Other";
    CSerialComm::m_arrCOMPortInfo = {kyx, other};
    // With status byte 27 cleared, only a listed port whose USB manufacturer matches counts as a
    // virtual port.
    ProgramStatusIdRecord().bytes[27] = 0;
    EXPECT_TRUE(IsVirtualComPort("/dev/ttyACM0", false));
    EXPECT_FALSE(IsVirtualComPort("/dev/ttyACM1", false));
    EXPECT_FALSE(IsVirtualComPort("/dev/ttyS0", false));
    // With 0x80 in byte 27 and the second argument true, even an unlisted port counts.
    ProgramStatusIdRecord().bytes[27] = 0x80;
    EXPECT_TRUE(IsVirtualComPort("/dev/ttyS0", true)) << "the device reported its USB link";
    EXPECT_FALSE(IsVirtualComPort("/dev/ttyS0", false));
    ProgramStatusIdRecord().bytes[27] = 0;
    CSerialComm::m_arrCOMPortInfo = saved;
}

TEST(CommSelectionRules, AccessPointQueryOverTcp)
{
    // A stand-in access point on a free local port.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The address is zero-initialised, so its port is 0 and bind takes a free port chosen by the
    // system, which getsockname then reads back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    // The server accepts one client, reads its request once, sends the answer and closes the
    // connection.
    std::thread server([listener] {
        const int client = ::accept(listener, nullptr, nullptr);
        char request[256];
        (void)::recv(client, request, sizeof request, 0);
        // Sending sizeof answer - 1 bytes leaves out the string's terminating null.
        const char answer[] = "HTTP/1.1 200 OK\r\n\r\n{ \"ap_ssid\": \"Kyx_ABCDEF\"}";
        (void)::send(client, answer, sizeof answer - 1, 0);
        ::close(client);
    });
    EXPECT_EQ(QueryAccessPointSsid("127.0.0.1", ntohs(address.sin_port), 2000), "Kyx_ABCDEF");
    // The server thread is joined before the listener is closed, because it is still using the
    // listener until accept returns.
    server.join();
    ::close(listener);
}

TEST(CommTransferRules, ProjectNamesAndStatusLines)
{
    // The extension is added when missing and kept when present in any case; a different extension
    // still gets it appended.
    EXPECT_EQ(WithProjectExtension("Plant", ".lmc"), "Plant.lmc");
    EXPECT_EQ(WithProjectExtension("Plant.LMC", ".lmc"), "Plant.LMC");
    EXPECT_EQ(WithProjectExtension("Plant.old", ".lmc"), "Plant.old.lmc");
    // Each of these is rejected: empty, a leading blank, a trailing dot, slashes and a tab.
    for (const char* bad : {"", " Plant", "Plant.", "../Plant", "a/b", "Pl\tant"})
        EXPECT_FALSE(IsValidProjectFileName(bad)) << bad;
    EXPECT_TRUE(IsValidProjectFileName("Line 2 (copy)_v1-3.lmc"));

    StatusIdRecord status;
    status.bytes[27] = 0x83;
    const char moduleBytes[] = "\x01\x02" "\xC0\xA8\x00\x05" "\xFF\xFF\xFF\x00" "\xC0\xA8\x00\x01" "x";
    // Building the string with an explicit length of sizeof minus 1 keeps the embedded zero bytes,
    // which a plain C-string construction would stop at.
    const std::string module(moduleBytes, sizeof moduleBytes - 1);
    const auto lines = PlcStatusLines(status, module, "00-1A-2B-3C-4D-5E");
    auto has = [&lines](const std::string& text) {
        return std::any_of(lines.begin(), lines.end(), [&](const CStatusLine& l) { return l.text == text; });
    };
    EXPECT_TRUE(has("Status = Running"));
    EXPECT_TRUE(has("IP Address:\t192.168.0.5"));
    EXPECT_TRUE(has("Subnet Mask:\t255.255.255.0"));
    EXPECT_TRUE(has("Gateway:\t192.168.0.1"));
    EXPECT_TRUE(has("MAC Address:\t00-1A-2B-3C-4D-5E"));
    EXPECT_TRUE(has("Not installed"));
    StatusIdRecord panel;
    panel.bytes[10] = 0x10;
    panel.bytes[11] = 0x27;  // 10000, low byte first
    EXPECT_EQ(PanelStatusLines(panel)[4].text, "10000");
}

}  // namespace
