// The EtherNet/IP scanner setup: the device rows, the add button's limits,
// adding and editing through the device dialog, deleting devices whose
// explicit connections are in use, and the setup command committing on OK
// and keeping the configuration on Cancel.

#include <gtest/gtest.h>

#include <wx/button.h>

#include "app/Globals.h"
#include "app/tests/AppTestFixture.h"
#include "ladder/model/InstructionIdRegistry.h"
#include "networks/EipConfiguration.h"
#include "networks/ui/EipDeviceDlg.h"
#include "networks/ui/EipScannersDlg.h"
#include "platform/ui/WxString.h"
#include "platform/ui/tests/UiTestShots.h"
#include "tags/DataTypes.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"

namespace {

using ScannersDlg = CEIP_ScannersDlg;

// The dialog edits m_copy, not the global configuration, except in the setup command test, which
// goes through theEipConfiguration itself.
class EipScannersDlgTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The project path is placed under the test's root directory before the project tags are
        // loaded.
        g_strProjectPath = (m_root / "Cell.lmc").string();
        theEipConfiguration.Clear();
        // Cleared so no use of an explicit assembly left by an earlier test blocks a deletion
        // here.
        theExplicitAssemblyUse.clear();
        m_tags.LoadProjectTags();
    }
    void TearDown() override
    {
        m_dialog.reset();
        // The runner and editor hooks are emptied so later tests do not run these tests' lambdas.
        SetEipDeviceDlgRunner({});
        SetEipScannersDlgRunner({});
        SetEipScannerSetupEditor({});
        theEipConfiguration.Clear();
        ClearInstructionIdRegistry();
        DeleteAllTags(GetProjectTagList());
        AppTest::TearDown();
    }
    static CEIP_Device* AddDevice(CEIP_Configuration& c, int n, const std::string& name = {})
    {
        c.devices.push_back(std::make_unique<CEIP_Device>(CEIP_Device::kScannedSide, n));
        c.devices.back()->name = name;
        c.ConnectionsOf(c.devices.back().get());
        return c.devices.back().get();
    }
    static CEIP_Connection* AddConnection(CEIP_Configuration& c, const CEIP_Device* device, uint8_t number,
                                          bool isExplicit)
    {
        auto& list = c.ConnectionsOf(device);
        list.push_back(std::make_unique<CEIP_Connection>());
        list.back()->explicitMessage = isExplicit ? 1 : 0;
        list.back()->number = number;
        return list.back().get();
    }
    // Each call replaces the previous dialog with a new one over m_copy; m_rest is set before
    // OnInitDialog so the first button update already counts those totals.
    ScannersDlg& Open(CEIP_Totals rest = {})
    {
        m_dialog = std::make_unique<ScannersDlg>(nullptr, m_copy, m_tags);
        m_dialog->m_rest = rest;
        m_dialog->OnInitDialog();
        return *m_dialog;
    }
    [[nodiscard]] std::string Cell(long row, int column) const
    {
        return plat::ui::FromWx(m_dialog->List()->GetItemText(row, column));
    }
    [[nodiscard]] bool Enabled(int id) const { return m_dialog->FindWindow(id)->IsEnabled(); }
    [[nodiscard]] std::string LastMessage() const
    {
        return m_dialogs->Messages().empty() ? std::string() : m_dialogs->Messages().back().text;
    }

    CProjectTagList m_projectTags;
    CTagDialogUtilities m_tags;
    CEIP_Configuration m_copy;
    std::unique_ptr<ScannersDlg> m_dialog;
};

TEST_F(EipScannersDlgTest, RowsShowNumberNameAndPath)
{
    // Tag 5 is an ASCII string named PATH5, and m_tags is reloaded after it is added so the dialog
    // can show that name in the path column.
    auto tag = std::make_unique<CTagList>();
    tag->m_nTagId = 5;
    tag->m_strName = "PATH5";
    tag->m_nDataType = ASCII_STRING;
    tag->m_nCharCount = 16;
    GetProjectTagList().Add(std::move(tag));
    m_tags.LoadProjectTags();
    AddDevice(m_copy, 1, "Press")->ipAddress = "10.0.0.7";
    CEIP_Device* byTag = AddDevice(m_copy, 2, "Conveyor");
    // A network path taken from tag 5 shows as "TAG: PATH5" rather than an IP address.
    byTag->items[CEIP_Device::SLOT_NETWORK_PATH] = {CEIP_ValueOrTag::kTag, 5, 0};
    CEIP_Device* unnamed = AddDevice(m_copy, 3);
    Open();
    plat::ui::testing::SaveWindowShot(*m_dialog, "eip-scanners");
    ASSERT_EQ(m_dialog->List()->GetItemCount(), 3);
    EXPECT_EQ(Cell(0, 0), "1");
    EXPECT_EQ(Cell(0, 1), "Press");
    EXPECT_EQ(Cell(0, 2), "IP: 10.0.0.7");
    EXPECT_EQ(Cell(1, 2), "TAG: PATH5");
    EXPECT_EQ(Cell(2, 0), "3");
    EXPECT_EQ(Cell(2, 1), "Device 3");
    // Opening the dialog writes the shown default name back into the unnamed device in m_copy.
    EXPECT_EQ(unnamed->name, "Device 3");
    // With no row selected, edit and delete stay disabled.
    EXPECT_FALSE(Enabled(ScannersDlg::kIdEditDevice));
    EXPECT_FALSE(Enabled(ScannersDlg::kIdDeleteDevices));
}

TEST_F(EipScannersDlgTest, AddStopsAtEightDevicesAndTheOtherLimits)
{
    for (int i = 1; i <= 6; ++i)
        AddDevice(m_copy, i);
    Open();
    EXPECT_TRUE(Enabled(ScannersDlg::kIdAddDevice));
    AddDevice(m_copy, 7);
    // The seventh device is added without the dialog knowing, so UpdateButtons is called to
    // re-evaluate the add button.
    m_dialog->UpdateButtons();
    EXPECT_FALSE(Enabled(ScannersDlg::kIdAddDevice));

    m_copy.Clear();
    // With m_copy empty, the totals alone decide: 15 in the second value still allows adding and
    // 16 does not; 48 in the third or 2048 in the fourth also disables it.
    Open({0, 15, 0, 0});
    EXPECT_TRUE(Enabled(ScannersDlg::kIdAddDevice));
    Open({0, 16, 0, 0});
    EXPECT_FALSE(Enabled(ScannersDlg::kIdAddDevice));
    Open({0, 0, 48, 0});
    EXPECT_FALSE(Enabled(ScannersDlg::kIdAddDevice));
    Open({0, 0, 0, 2048});
    EXPECT_FALSE(Enabled(ScannersDlg::kIdAddDevice));
}

TEST_F(EipScannersDlgTest, AddAndEditGoThroughTheDeviceDialog)
{
    AddDevice(m_copy, 1, "Press");
    Open();
    // The runner stands in for the modal run: it fills in the device dialog, presses OK and
    // returns its result, or IDCANCEL if there is none.
    SetEipDeviceDlgRunner([](CEIP_DeviceDlg& device) {
        device.OnInitDialog();
        device.SetDlgItemText(CEIP_DeviceDlg::kIdName, "Mixer");
        device.FindCtrl<CEipIpAddressCtrl>(CEIP_DeviceDlg::kIdIpAddress)->SetAddressText("192.168.1.20");
        device.OnOK();
        return device.GetResult().value_or(plat::IDCANCEL);
    });
    m_dialog->OnAddDevice();
    ASSERT_EQ(m_copy.devices.size(), 2u);
    EXPECT_EQ(m_copy.devices[1]->name, "Mixer");
    EXPECT_EQ(m_copy.devices[1]->side, CEIP_Device::kScannedSide);
    EXPECT_EQ(Cell(1, 2), "IP: 192.168.1.20");
    // The added device ends up as a scanned-side row, and that row is left selected.
    EXPECT_EQ(m_dialog->List()->GetNextSelectedItem(-1), 1);

    // An edit replaces the device in its place; a cancelled one changes nothing.
    m_dialog->List()->SelectAll(false);
    m_dialog->List()->SetItemSelected(0, true, true);
    // The same runner still answers "Mixer", so device 0 (Press) is renamed in place and the count
    // stays at 2.
    m_dialog->OnEditDevice();
    ASSERT_EQ(m_copy.devices.size(), 2u);
    EXPECT_EQ(m_copy.devices[0]->name, "Mixer");
    EXPECT_EQ(Cell(0, 1), "Mixer");
    SetEipDeviceDlgRunner([](CEIP_DeviceDlg& device) {
        device.OnInitDialog();
        device.SetDlgItemText(CEIP_DeviceDlg::kIdName, "Other");
        device.OnCancel();
        return plat::IDCANCEL;
    });
    m_dialog->OnEditDevice();
    EXPECT_EQ(m_copy.devices[0]->name, "Mixer");
}

TEST_F(EipScannersDlgTest, DeletionStopsAtADeviceWhoseExplicitConnectionIsUsed)
{
    AddDevice(m_copy, 1, "Press");
    CEIP_Device* used = AddDevice(m_copy, 2, "Conveyor");
    CEIP_Connection* connection = AddConnection(m_copy, used, 4, true);
    m_copy.AssembliesOf(connection).push_back(std::make_unique<CEIP_Assembly>(CEIP_Assembly::kInput, 101));
    AddDevice(m_copy, 3, "Oven");
    // Marks connection 4, Conveyor's explicit connection, as used by an instruction.
    theExplicitAssemblyUse[4] = {1};
    Open();
    for (long row = 0; row < 3; ++row)
        m_dialog->List()->SetItemSelected(row, true, false);
    // Yes answers the delete confirmation; Press goes, Conveyor is refused with the message below,
    // and Oven after it is kept too.
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    m_dialog->OnDeleteDevices();
    EXPECT_EQ(LastMessage(),
              "Cannot delete device \"Conveyor\".\nDevice connection \"Explicit Msg 1\" is used in explicit instruction.");
    ASSERT_EQ(m_copy.devices.size(), 2u);
    EXPECT_EQ(m_copy.devices[0]->name, "Conveyor");
    EXPECT_EQ(m_copy.devices[1]->name, "Oven");
    ASSERT_EQ(m_dialog->List()->GetItemCount(), 2);
    // The remaining rows are numbered again from 1, so Conveyor, added as device 2, now shows 1.
    EXPECT_EQ(Cell(0, 0), "1");
    EXPECT_EQ(Cell(1, 0), "2");

    // No: nothing goes.
    m_dialog->List()->SetItemSelected(1, true, false);
    // Answering No to the confirmation deletes nothing.
    m_dialogs->QueueMessageAnswer(plat::IDNO);
    m_dialog->OnDeleteDevices();
    EXPECT_EQ(m_copy.devices.size(), 2u);
}

TEST_F(EipScannersDlgTest, TheSetupCommandCommitsOnOkAndKeepsTheConfigurationOnCancel)
{
    // The real setup command is plugged in, so EditScannerSetup runs the scanners dialog through
    // the runner set below.
    SetEipScannerSetupEditor(RunEipScannerSetup);
    AddDevice(theEipConfiguration, 1, "Press");
    SetEipDeviceDlgRunner([](CEIP_DeviceDlg& device) {
        device.OnInitDialog();
        device.SetDlgItemText(CEIP_DeviceDlg::kIdName, "Mixer");
        device.FindCtrl<CEipIpAddressCtrl>(CEIP_DeviceDlg::kIdIpAddress)->SetAddressText("10.1.1.1");
        device.OnOK();
        return device.GetResult().value_or(plat::IDCANCEL);
    });
    SetEipScannersDlgRunner([](ScannersDlg& dialog) {
        dialog.OnInitDialog();
        dialog.OnAddDevice();
        dialog.OnCancel();
        return *dialog.GetResult();
    });
    // Cancel makes EditScannerSetup return false and leaves the global configuration with its one
    // device, even though the dialog added Mixer.
    EXPECT_FALSE(theEipConfiguration.EditScannerSetup());
    ASSERT_EQ(theEipConfiguration.devices.size(), 1u);

    SetEipScannersDlgRunner([](ScannersDlg& dialog) {
        dialog.OnInitDialog();
        dialog.OnAddDevice();
        dialog.OnOK();
        return dialog.GetResult().value_or(plat::IDCANCEL);
    });
    // After OK the added Mixer is in the global configuration, and EditScannerSetup returns true.
    EXPECT_TRUE(theEipConfiguration.EditScannerSetup());
    ASSERT_EQ(theEipConfiguration.devices.size(), 2u);
    EXPECT_EQ(theEipConfiguration.devices[1]->name, "Mixer");
}

}  // namespace
