// The updater's dialogs: what the main dialog shows for a package, its port
// choices, and an update run against the test device; the package choice.

#include "PackageBuilder.h"

#include <gtest/gtest.h>

#include <fstream>

#include <wx/combobox.h>

#include "comm/tests/TestDevice.h"
#include "platform/base/UserDialogs.h"
#include "platform/ui/tests/UiTestShots.h"
#include "updater/ui/InitialDlg.h"
#include "updater/ui/QvupdateDlg.h"
#include "updater/ui/UpdaterStrings.h"

namespace {

using Bytes = std::vector<uint8_t>;
using framsey::CQvupdateDlg;
using updatertest::Frame;

// Each test writes a package built from a spec into a temporary folder, opens the main dialog on
// it and reads its controls. Messages and file dialogs go to m_dialogs, from which the tests read
// them back.
class UpdaterDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The strings are registered before any dialog is built, so the dialog texts the tests
        // compare can be looked up.
        framsey::RegisterUpdaterStrings();
        // One serial port name, so every port list starts with "/dev/ttyS90" and serial is the
        // first choice.
        framsey::comPortList = {"/dev/ttyS90"};
        // abortFlag is shared by all code in the process, so an abort in one test must not carry
        // into the next.
        framsey::abortFlag = false;
        // Ending the program only records the exit code here. A test can check that the program
        // would have ended, and with which code, while the process keeps running.
        framsey::SetProgramEndHandler([this](int code) { m_exitCodes.push_back(code); });
        // Waits return at once, so transfers in these tests do not pause.
        framsey::SetWaitHandler([](int) {});
    }
    void TearDown() override
    {
        m_dialog.reset();
        // The handler set in SetUp captures this fixture, so it is cleared before the fixture goes
        // away.
        framsey::SetProgramEndHandler({});
        framsey::SetWaitHandler({});
        framsey::abortFlag = false;
    }
    // A package whose device record starts 160, 3 and which holds three project packets and no
    // firmware; the tests expect the dialog to describe it as a panel product.
    static updatertest::PackageSpec PanelPackage()
    {
        updatertest::PackageSpec spec;
        spec.deviceRecord[0] = 160;
        spec.deviceRecord[1] = 3;
        // UpdateSendsTheProjectToTheDeviceAndSaysSo compares the requests sent after the two
        // status reads with exactly these frames, in this order.
        spec.projectPackets = {Frame(4, {0}), Frame(48, {1, 2}), Frame(4, {2})};
        return spec;
    }
    // Each call replaces m_dialog, which destroys the dialog opened before it, so a reference
    // returned by an earlier call must not be used afterwards. OnInitDialog is called directly
    // because no modal loop runs.
    CQvupdateDlg& Open(const updatertest::PackageSpec& spec, const std::string& name = "MIXER.pkg")
    {
        const std::string path = m_folder.Path(name);
        updatertest::WriteBytes(path, updatertest::BuildPackage(spec));
        m_dialog = std::make_unique<CQvupdateDlg>(nullptr, path);
        m_dialog->OnInitDialog();
        return *m_dialog;
    }
    [[nodiscard]] std::vector<std::string> PortNames() const
    {
        std::vector<std::string> names;
        // Entries are read in list order, so a comparison with PortNames checks the order as well
        // as the names.
        auto* ports = m_dialog->FindCtrl<wxComboBox>(CQvupdateDlg::kIdPortList);
        for (unsigned i = 0; i < ports->GetCount(); ++i)
            names.push_back(ports->GetString(i).utf8_string());
        return names;
    }
    void Choose(const std::string& port)
    {
        // A negative index means the port is not listed. ASSERT ends only this helper, not the
        // calling test, though the failure is still recorded.
        ASSERT_GE(m_dialog->SelectDlgItemString(CQvupdateDlg::kIdPortList, port), 0) << port;
        // The selection handler is called by hand so the dialog reacts as it would to the user's
        // choice.
        m_dialog->OnPortSelChange();
    }
    [[nodiscard]] std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        // Only the texts are kept, in the order the messages were shown.
        for (const auto& message : m_dialogs.Messages())
            texts.push_back(message.text);
        return texts;
    }
    void Shot(const std::string& name)
    {
        // The window is shown and pending events are handled before the capture, so the saved
        // image shows the laid-out dialog.
        m_dialog->Show();
        plat::ui::testing::PumpUiEvents();
        plat::ui::testing::SaveWindowShot(*m_dialog, name);
    }
    // Both helpers assume the id names an existing control, since GetDlgItem's result is used
    // without a check.
    [[nodiscard]] bool Shown(int id) const { return m_dialog->GetDlgItem(id)->IsShown(); }
    [[nodiscard]] bool Enabled(int id) const { return m_dialog->GetDlgItem(id)->IsEnabled(); }

    updatertest::TempFolder m_folder;
    plat::DialogRecorder m_dialogs;
    std::unique_ptr<CQvupdateDlg> m_dialog;
    // Exit codes passed to the program-end handler, in call order; an empty list means the program
    // was not ended.
    std::vector<int> m_exitCodes;
};

TEST_F(UpdaterDialogTest, APanelPackageWithoutFirmwareOffersEveryEthernetChoice)
{
    auto& dialog = Open(PanelPackage());
    EXPECT_EQ(dialog.GetTitle().utf8_string(), "Framsey - 2.0.1");
    EXPECT_EQ(dialog.GetDlgItemText(CQvupdateDlg::kIdProjectLine),
              "Project MIXER will be transferred to your Panel Q7 product.");
    // Without firmware in the package, the firmware line and both choice boxes stay hidden.
    EXPECT_FALSE(Shown(CQvupdateDlg::kIdFirmwareLine));
    EXPECT_FALSE(Shown(CQvupdateDlg::kIdTransferProject));
    EXPECT_FALSE(Shown(CQvupdateDlg::kIdUpgradeFirmware));
    // For a panel package the serial ports come first, then three Ethernet items; the PLC package
    // in the next test gets only one.
    EXPECT_EQ(PortNames(),
              (std::vector<std::string>{"/dev/ttyS90", "Ethernet", "Ethernet (Localhost)", "Ethernet (Nubrix)"}));
    // The first entry is a serial port, so the dialog starts with PortKind 0 and no address field.
    EXPECT_EQ(dialog.PortKind(), 0);
    EXPECT_FALSE(Shown(CQvupdateDlg::kIdIpAddress));
    EXPECT_EQ(dialog.GetDlgItemText(CQvupdateDlg::kIdCompany), " Acme Machines");

    // The localhost item fills in a fixed address and port and locks both fields.
    Choose("Ethernet (Localhost)");
    EXPECT_EQ(dialog.PortKind(), 2);
    EXPECT_EQ(dialog.GetDlgItemText(CQvupdateDlg::kIdIpAddress), "127.0.0.1");
    EXPECT_FALSE(Enabled(CQvupdateDlg::kIdIpAddress));
    EXPECT_EQ(dialog.GetDlgItemText(CQvupdateDlg::kIdPortNumber), "10001");
    EXPECT_FALSE(Enabled(CQvupdateDlg::kIdPortNumber));
    Shot("updater-main-localhost");

    // For a panel package this item gives PortKind 1 and shows the panel selection button in place
    // of the address field. The same label gives PortKind 2 for the package in the next test.
    Choose("Ethernet (Nubrix)");
    EXPECT_EQ(dialog.PortKind(), 1);
    EXPECT_TRUE(Shown(CQvupdateDlg::kIdSelectPanel));
    EXPECT_FALSE(Shown(CQvupdateDlg::kIdIpAddress));
    // Going back to the serial port also sets the link's port name and link mode, not only the
    // controls.
    Choose("/dev/ttyS90");
    EXPECT_EQ(dialog.PortKind(), 0);
    EXPECT_EQ(dialog.m_comm.m_portName, "/dev/ttyS90");
    EXPECT_EQ(dialog.m_comm.m_linkMode, 0) << "the next exchange uses the serial port";
}

TEST_F(UpdaterDialogTest, APlcPackageOverTheNubrixItemTalksTcpOnItsPort)
{
    updatertest::PackageSpec spec;
    // Only the first record byte is set, to 96, and with that the dialog offers a single Ethernet
    // item.
    spec.deviceRecord[0] = 96;
    auto& dialog = Open(spec);
    EXPECT_EQ(PortNames(), (std::vector<std::string>{"/dev/ttyS90", "Ethernet (Nubrix)"}));
    Choose("Ethernet (Nubrix)");
    // For this package the item means a direct TCP link: kind 2, port 49999 and an address the
    // user can edit.
    EXPECT_EQ(dialog.PortKind(), 2);
    EXPECT_EQ(dialog.GetDlgItemText(CQvupdateDlg::kIdPortNumber), "49999");
    EXPECT_TRUE(Enabled(CQvupdateDlg::kIdIpAddress));
}

TEST_F(UpdaterDialogTest, AFirmwarePackageOffersCOMPortsAndBothChecks)
{
    auto spec = PanelPackage();
    spec.values[5] = "Panel: 4.2";
    spec.firmware = true;
    auto& dialog = Open(spec);
    // A firmware package offers only the serial ports.
    EXPECT_EQ(PortNames(), std::vector<std::string>{"/dev/ttyS90"});
    EXPECT_EQ(dialog.GetDlgItemText(CQvupdateDlg::kIdFirmwareLine), "Firmware will be upgraded to Rev Panel: 4.2");
    // Both boxes start checked; each is unchecked in turn so that Update finds neither one chosen.
    for (const int id : {int(CQvupdateDlg::kIdTransferProject), int(CQvupdateDlg::kIdUpgradeFirmware)}) {
        EXPECT_TRUE(Shown(id));
        EXPECT_EQ(dialog.IsDlgButtonChecked(id), plat::ui::BST_CHECKED);
        dialog.CheckDlgButton(id, plat::ui::BST_UNCHECKED);
    }
    Shot("updater-main-firmware");
    // With neither box checked, Update only asks for a choice.
    dialog.OnUpdate();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Please choose 'Transfer Project' and/or 'Upgrade Firmware'."});
}

TEST_F(UpdaterDialogTest, UpdateSendsTheProjectToTheDeviceAndSaysSo)
{
    // The device runs behind a local TCP server. Its reply to requests with code 18 is a 52-byte
    // record whose first byte, 160, matches the package's device record.
    testdev::TestDevice device;
    Bytes panel(52, 0);
    panel[0] = 160;
    panel[4] = 'J';
    panel[33] = 3;
    panel[42] = 16;
    device.scriptedReplies[18] = panel;
    testdev::TcpDeviceServer server(device);
    auto& dialog = Open(PanelPackage());
    // The plain Ethernet item leaves the address and port editable, so they can point at the
    // server.
    Choose("Ethernet");
    dialog.SetDlgItemText(CQvupdateDlg::kIdIpAddress, "127.0.0.1");
    dialog.SetDlgItemInt(CQvupdateDlg::kIdPortNumber, server.Port());
    dialog.OnTestConnection();
    EXPECT_EQ(dialog.GetDlgItemText(CQvupdateDlg::kIdConnectionStatus), "Successfully connected to the device");

    dialog.OnUpdate();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Project sent successfully!"});
    EXPECT_EQ(m_dialogs.Messages()[0].caption, "Framsey");
    std::vector<Bytes> requests;
    {
        // The server's thread adds to requests, so they are copied under the device's mutex.
        std::lock_guard lock(device.mutex);
        requests = device.requests;
    }
    ASSERT_EQ(requests.size(), 5u) << "two status reads, then the three packets";
    // Everything after the first two requests must equal the package's project packets, byte for
    // byte and in order.
    EXPECT_EQ(std::vector<Bytes>(requests.begin() + 2, requests.end()), PanelPackage().projectPackets);
    // After a finished update the button reads Update again, the dialog reports idle and the
    // connection test is enabled again.
    EXPECT_EQ(dialog.GetDlgItemText(CQvupdateDlg::kIdUpdate), "Update");
    EXPECT_EQ(dialog.GetDlgItemText(CQvupdateDlg::kIdUpdateStatusLine), "Project packets sent successfully");
    EXPECT_TRUE(dialog.UpdateIdle());
    EXPECT_TRUE(Enabled(CQvupdateDlg::kIdTestConnection));
    Shot("updater-main-sent");

    // Earlier messages are dropped so the next check sees only what the new connection test shows.
    m_dialogs.Clear();
    // An all-zero address is refused with a message, and the status line then reports the device
    // as not found.
    dialog.SetDlgItemText(CQvupdateDlg::kIdIpAddress, "0.0.0.0");
    dialog.OnTestConnection();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Please enter a valid IP address."});
    EXPECT_EQ(dialog.GetDlgItemText(CQvupdateDlg::kIdConnectionStatus),
              "Device NOT FOUND; Check cable or port Selection");
}

TEST_F(UpdaterDialogTest, UpdatePressedDuringATransferAbortsAndEndsTheProgram)
{
    auto& dialog = Open(PanelPackage());
    dialog.updateIdle = false;  // the transfer's waits let the second press through
    // A press while not idle ends the program with code 0 and sets abortFlag instead of starting a
    // transfer.
    dialog.OnUpdate();
    EXPECT_EQ(m_exitCodes, std::vector<int>{0});
    EXPECT_TRUE(framsey::abortFlag);
}

TEST_F(UpdaterDialogTest, MissingOemValuesShortenTheOemBlock)
{
    // The full dialog's measures are taken first because the next Open destroys it.
    auto& full = Open(PanelPackage());
    const int fullHeight = full.GetClientSize().GetHeight();
    const int groupTop = full.GetDlgItem(CQvupdateDlg::kIdOemGroup)->GetPosition().y;
    const int cautionTop = full.GetDlgItem(CQvupdateDlg::kIdCaution)->GetPosition().y;

    auto spec = PanelPackage();
    // With the last three OEM values empty their lines are removed, and the caution moves up to 22
    // pixels below the group's top.
    spec.values[7] = spec.values[8] = spec.values[9] = "";
    auto& shorter = Open(spec, "SHORT.pkg");
    EXPECT_EQ(shorter.GetDlgItem(CQvupdateDlg::kIdCaution)->GetPosition().y - groupTop, 22)
        << "the caution right below the group's title";
    EXPECT_LT(shorter.GetDlgItem(CQvupdateDlg::kIdCaution)->GetPosition().y, cautionTop);
    EXPECT_LT(shorter.GetClientSize().GetHeight(), fullHeight);
    // The message control is hidden along with those lines.
    EXPECT_FALSE(shorter.GetDlgItem(CQvupdateDlg::kIdMessage)->IsShown());
    Shot("updater-main-short-oem");

    spec = PanelPackage();
    // values[6] set to "N" removes the whole OEM block, company line included.
    spec.values[6] = "N";
    auto& none = Open(spec, "NONE.pkg");
    // The dialog loses 162 pixels: the group's 154 plus the 8 pixels between it and the next
    // control.
    EXPECT_EQ(fullHeight - none.GetClientSize().GetHeight(), 154 + 8) << "the group and its gap";
    EXPECT_FALSE(none.GetDlgItem(CQvupdateDlg::kIdCompany)->IsShown());
    EXPECT_FALSE(none.GetDlgItem(CQvupdateDlg::kIdOemGroup)->IsShown());
    Shot("updater-main-no-oem");
}

TEST_F(UpdaterDialogTest, ABrokenPackageEndsTheProgramAtOnce)
{
    auto bytes = updatertest::BuildPackage(PanelPackage());
    // One bit of the built package, at offset 30, is flipped, so the content no longer passes the
    // dialog's check.
    bytes[30] ^= 1;
    const std::string path = m_folder.Path("BAD.pkg");
    updatertest::WriteBytes(path, bytes);
    m_dialog = std::make_unique<CQvupdateDlg>(nullptr, path);
    // The failure is found inside OnInitDialog, which shows one message and ends the program with
    // code 0.
    m_dialog->OnInitDialog();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Package File is corrupted."});
    EXPECT_EQ(m_exitCodes, std::vector<int>{0});
}

TEST_F(UpdaterDialogTest, ThePackageChoiceListsTheFolderAndBrowsesElsewhere)
{
    // B.pkg is written before A.pkg and a text file sits beside them, so the list must be filtered
    // and sorted rather than kept in folder order.
    updatertest::WriteBytes(m_folder.Path("B.pkg"), {1});
    updatertest::WriteBytes(m_folder.Path("A.pkg"), {1});
    updatertest::WriteBytes(m_folder.Path("notes.txt"), {1});
    framsey::CInitialDlg dialog(nullptr);
    dialog.m_folder = m_folder.Folder();
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.GetTitle().utf8_string(), "Framsey - 2.0.1");
    EXPECT_EQ(dialog.GetDlgItemCount(framsey::CInitialDlg::kIdPackages), 2);
    // The first sorted name is selected and becomes the package path.
    EXPECT_EQ(dialog.m_packagePath, m_folder.Path("A.pkg"));
    dialog.SetDlgItemSel(framsey::CInitialDlg::kIdPackages, 1);
    // Picking the second entry updates the path from that entry's text.
    dialog.OnPackageSelChange();
    EXPECT_EQ(dialog.m_packagePath, m_folder.Path("B.pkg"));
    dialog.Show();
    plat::ui::testing::PumpUiEvents();
    plat::ui::testing::SaveWindowShot(dialog, "updater-initial");

    updatertest::TempFolder other;
    // The package to browse to lies in a second folder.
    updatertest::WriteBytes(other.Path("C.pkg"), {1});
    plat::FileDialogResult chosen;
    chosen.ok = true;
    chosen.paths = {other.Path("C.pkg")};
    // The recorder answers the next file dialog with this result instead of showing one.
    m_dialogs.QueueFileAnswer(chosen);
    dialog.OnBrowse();
    ASSERT_EQ(m_dialogs.FileDialogs().size(), 1u);
    EXPECT_EQ(m_dialogs.FileDialogs()[0].title, "Select Package File");
    EXPECT_EQ(m_dialogs.FileDialogs()[0].defaultExtension, "pkg");
    // Browsing moves to the chosen file's folder, lists it again and selects the file by name.
    EXPECT_EQ(dialog.m_packagePath, other.Path("C.pkg"));
    EXPECT_EQ(dialog.GetDlgItemText(framsey::CInitialDlg::kIdPackages), "C.pkg");
    dialog.OnOK();
    // OK ends the dialog with IDOK.
    EXPECT_EQ(dialog.GetResult(), plat::IDOK);
}

}  // namespace

namespace {

TEST_F(UpdaterDialogTest, SelectPanelMakesAFreshNubrixConfiguration)
{
    // The library path comes from the build's UPDATER_NUBRIX_LIBRARY definition and is reset at
    // the end of the test.
    framsey::SetNubrixLibraryPath(UPDATER_NUBRIX_LIBRARY);
    auto& dialog = Open(PanelPackage());
    // The configuration file goes into the temporary folder.
    dialog.m_configFilePath = m_folder.Path("Temp.cfg");
    Choose("Ethernet (Nubrix)");
    ASSERT_TRUE(Shown(CQvupdateDlg::kIdSelectPanel));
    // Selecting a panel writes a fresh configuration file, and no message should appear.
    dialog.OnSelectPanel();
    EXPECT_TRUE(Texts().empty()) << (Texts().empty() ? "" : Texts()[0]);
    std::ifstream in(dialog.m_configFilePath, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(bytes.size(), 34u) << "the file made empty, then the archive written into it";
    // After the 34-byte head the file must hold the default address and port as text.
    EXPECT_EQ(bytes.substr(34), "DEVICE 127.0.0.1 10001\n");
    framsey::SetNubrixLibraryPath({});
}

}  // namespace
