// The EtherNet/IP device dialog with its tab control and connection tabs:
// adding, numbering and deleting connections, the add button's limits, the
// refusals of OK with their messages, the assembly tabs' check boxes, the
// adapter setup command committing on OK and keeping the setup on Cancel,
// and the read-only dialog while online.

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>

#include "app/Globals.h"
#include "app/tests/AppTestFixture.h"
#include "ladder/model/InstructionIdRegistry.h"
#include "networks/EipConfiguration.h"
#include "networks/ui/EipConnectionDlg.h"
#include "networks/ui/EipDeviceDlg.h"
#include "networks/ui/EipTabCtrl.h"
#include "platform/ui/tests/UiTestShots.h"
#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"

namespace {

using Dlg = CEIP_DeviceDlg;
using plat::ui::testing::PumpUiEvents;
using plat::ui::testing::SaveWindowShot;

class EipDeviceDlgTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The project path is set before anything that reads the global, and the EIP globals are
        // emptied so no test sees another test's devices or explicit-assembly use.
        g_strProjectPath = (m_root / "Cell.lmc").string();
        theEipConfiguration.Clear();
        theExplicitAssemblyUse.clear();
        m_tags.LoadProjectTags();
    }
    void TearDown() override
    {
        // The dialog is destroyed first, so no open dialog outlives the hooks, configuration and
        // tags that are cleared after it.
        m_dialog.reset();
        SetOnlineQuery({});
        SetEipDeviceDlgRunner({});
        SetEipAdapterSetupEditor({});
        theEipConfiguration.Clear();
        theExplicitAssemblyUse.clear();
        ClearInstructionIdRegistry();
        DeleteAllTags(GetProjectTagList());
        AppTest::TearDown();
    }
    // Adds a device to the working copy m_copy, the configuration that the dialog is opened on.
    CEIP_Device* AddDevice(uint32_t side)
    {
        m_copy.devices.push_back(std::make_unique<CEIP_Device>(side, 1));
        // The returned list is not kept; the call is made only for its effect on m_copy before the
        // dialog opens.
        m_copy.ConnectionsOf(m_copy.devices.back().get());
        return m_copy.devices.back().get();
    }
    CEIP_Connection* AddConnection(const CEIP_Device* device, bool isExplicit = false)
    {
        auto& list = m_copy.ConnectionsOf(device);
        list.push_back(std::make_unique<CEIP_Connection>());
        list.back()->explicitMessage = isExplicit ? 1 : 0;
        // Numbers follow list order from 1: the first connection added to a device gets 1, the
        // second 2, and so on, truncated to uint8_t.
        list.back()->number = static_cast<uint8_t>(list.size());
        return list.back().get();
    }
    // An assembly with one word of block data (no words: no field list).
    CEIP_Assembly* AddAssembly(const CEIP_Connection* connection, uint8_t kind, uint32_t instance, bool withData = true)
    {
        // Assemblies are kept in m_copy per connection, in the order they are added; Instances
        // reads them back in that order.
        auto& list = m_copy.AssembliesOf(connection);
        list.push_back(std::make_unique<CEIP_Assembly>(kind, instance));
        if (withData) {
            auto field = std::make_unique<CEIP_Field>();
            field->size = 16;
            field->memoryType = PLC_MEMORY_R;
            m_copy.FieldsOf(list.back().get()).push_back(std::move(field));
        }
        return list.back().get();
    }
    Dlg& Open(bool adapter, CEIP_Totals rest = {})
    {
        // A device is added only when the test built none, so a test can prepare its own device,
        // connections and assemblies before opening.
        if (m_copy.devices.empty())
            AddDevice(adapter ? CEIP_Device::kAdapterSide : CEIP_Device::kScannedSide);
        m_dialog = std::make_unique<Dlg>(adapter, nullptr, m_copy);
        // The totals and tag utilities are set between construction and OnInitDialog, so the first
        // state of the add button already counts m_rest.
        m_dialog->m_rest = rest;
        m_dialog->m_pTags = &m_tags;
        m_dialog->OnInitDialog();
        return *m_dialog;
    }
    // Returns the text of the last message box recorded by the fixture, or an empty string when
    // none was shown.
    [[nodiscard]] std::string LastMessage() const
    {
        return m_dialogs->Messages().empty() ? std::string() : m_dialogs->Messages().back().text;
    }
    static std::vector<uint32_t> Instances(CEIP_Configuration& copy, const CEIP_Connection* connection)
    {
        std::vector<uint32_t> instances;
        for (const auto& assembly : copy.AssembliesOf(connection))
            instances.push_back(assembly->instance);
        return instances;
    }
    // Connections of the first device, which is the one the dialog edits in every test here.
    [[nodiscard]] CEIP_List<CEIP_Connection>& Connections() { return m_copy.ConnectionsOf(m_copy.devices[0].get()); }
    // Reads the enabled state of the add-connection button from the open dialog; m_dialog must be
    // set.
    [[nodiscard]] bool AddEnabled() const { return m_dialog->FindWindow(Dlg::kIdAddConnection)->IsEnabled(); }

    CProjectTagList m_projectTags;
    CTagDialogUtilities m_tags;
    CEIP_Configuration m_copy;
    std::unique_ptr<Dlg> m_dialog;
};

// On the adapter side tab 0 is the summary and blocks start at tab 1, so block 2 sits at tab 2.
TEST_F(EipDeviceDlgTest, AdapterBlocksAreNumberedInPairsAndRenumberedAfterADelete)
{
    Dlg& dialog = Open(true);
    EXPECT_EQ(plat::ui::FromWx(dialog.GetTitle()), "EtherNet/IP  - Kestrin as Adapter");
    EXPECT_FALSE(dialog.FindWindow(Dlg::kIdIpAddress)->IsShown());
    dialog.AddConnection(false);
    dialog.AddConnection(false);
    ASSERT_EQ(Connections().size(), 2u);
    // Each adapter block takes the next two instances: block 1 gets 101 and 102, block 2 gets 103
    // and 104.
    EXPECT_EQ(Instances(m_copy, Connections()[0].get()), (std::vector<uint32_t>{101, 102}));
    EXPECT_EQ(Instances(m_copy, Connections()[1].get()), (std::vector<uint32_t>{103, 104}));
    EXPECT_EQ(dialog.Tabs()->GetTabLabel(2), "I/O Block 2");
    // An explicit request does nothing for the adapter.
    dialog.AddConnection(true);
    EXPECT_EQ(Connections().size(), 2u);

    // Deleting block 1: asked, then block 2 takes its numbers and label.
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    const CEIP_Connection* second = Connections()[1].get();
    // RemoveTab returns 1 when the connection was deleted and 0 when it was kept; the queued IDYES
    // answers the confirmation.
    EXPECT_EQ(dialog.Tabs()->RemoveTab(1), 1);
    EXPECT_EQ(LastMessage(), "Do you want to delete I/O Block 1");
    ASSERT_EQ(Connections().size(), 1u);
    EXPECT_EQ(Connections()[0].get(), second);
    // After the delete the survivor is renumbered to start again at 101, and its tab is
    // relabelled.
    EXPECT_EQ(Instances(m_copy, second), (std::vector<uint32_t>{101, 102}));
    EXPECT_EQ(dialog.Tabs()->GetTabLabel(1), "I/O Block 1");
    // One summary tab plus the one remaining block.
    EXPECT_EQ(dialog.Tabs()->GetTabsNum(), 2);

    // No keeps the tab and its window.
    m_dialogs->QueueMessageAnswer(plat::IDNO);
    wxWindow* page = dialog.Tabs()->GetTabWnd(1);
    // With IDNO the same window stays at tab 1 and the connection list is unchanged.
    EXPECT_EQ(dialog.Tabs()->RemoveTab(1), 0);
    EXPECT_EQ(dialog.Tabs()->GetTabWnd(1), page);
    EXPECT_EQ(Connections().size(), 1u);
    // The summary is no connection: it is never deleted.
    EXPECT_EQ(dialog.Tabs()->RemoveTab(0), 0);
}

TEST_F(EipDeviceDlgTest, TheAddButtonStopsAtTheLimits)
{
    Dlg& adapter = Open(true);
    // The button is enabled before each of four adapter blocks and disabled after the fourth.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(AddEnabled()) << i;
        adapter.AddConnection(false);
    }
    EXPECT_FALSE(AddEnabled());

    // One shown remote connection counts 1 connection, 2 assemblies and 2 fields.
    struct Case {
        CEIP_Totals rest;
        bool enabled;
    };
    // Each case opens a fresh remote dialog with one implicit connection added. For the second
    // total the message limit in the explicit-button test applies: 14 plus the one added is 15, so
    // one more still fits under 16; 15 plus one is 16 and the button turns off. The other totals
    // have their own thresholds between each pair.
    for (const Case& c : {Case{{0, 14, 0, 0}, true}, Case{{0, 15, 0, 0}, false}, Case{{0, 0, 45, 0}, true},
                          Case{{0, 0, 46, 0}, false}, Case{{0, 0, 0, 2045}, true}, Case{{0, 0, 0, 2046}, false}}) {
        // The dialog is dropped before m_copy is cleared, and Open then adds a fresh scanned-side
        // device.
        m_dialog.reset();
        m_copy.Clear();
        Open(false, c.rest).AddConnection(false);
        EXPECT_EQ(AddEnabled(), c.enabled) << c.rest.connections << " " << c.rest.assemblies << " " << c.rest.fields;
    }
}

TEST_F(EipDeviceDlgTest, RemoteAssembliesTakeTheNextFreeInstances)
{
    CEIP_Device* device = AddDevice(CEIP_Device::kScannedSide);
    CEIP_Connection* existing = AddConnection(device);
    AddAssembly(existing, CEIP_Assembly::kInput, 101);
    AddAssembly(existing, CEIP_Assembly::kOutput, 150);
    // On the remote side tab 0 is the summary and tab 1 the advanced details, so connections start
    // at tab 2.
    Dlg& dialog = Open(false);
    EXPECT_EQ(plat::ui::FromWx(dialog.GetTitle()), "EtherNet/IP - Remote Adapter Device Details");
    // The existing connection keeps its own and gets a configuration slot.
    EXPECT_EQ(Instances(m_copy, existing), (std::vector<uint32_t>{101, 150, 201}));
    dialog.AddConnection(false);
    // 101 is taken, so the new input and output get 102 and 103, the next free ones, and
    // configuration 202 because 201 is already used.
    EXPECT_EQ(Instances(m_copy, Connections()[1].get()), (std::vector<uint32_t>{102, 103, 202}));
    EXPECT_EQ(dialog.Tabs()->GetTabLabel(3), "Implicit Msg 2");

    m_dialog.reset();
    m_copy.Clear();
    Open(false).AddConnection(false);
    // With nothing in use, a first connection gets 101 and 102 and configuration 201.
    EXPECT_EQ(Instances(m_copy, Connections()[0].get()), (std::vector<uint32_t>{101, 102, 201}));
}

TEST_F(EipDeviceDlgTest, OkRefusesBadValuesWithTheirMessages)
{
    CEIP_Device* device = AddDevice(CEIP_Device::kScannedSide);
    device->ipAddress = "10.0.0.5";
    Dlg& dialog = Open(false);
    struct Case {
        const char* address;
        const char* timeout;
        const char* message;  ///< empty: accepted
    };
    const Case cases[] = {
        {"0.0.0.0", "3000", "Enter valid Remote Device IP address."},
        {"255.255.255.255", "3000", "Enter valid Remote Device IP address."},
        {"10.0.300.1", "3000", "Enter valid Remote Device IP address."},
        {"10.0.0.5", "65536", "Timeout should be between 0 and 65535."},
        {"0.0.0.1", "65535", ""},
        {"10.0.0.5", "", ""},
    };
    // One dialog is reused for every case, so the rejected cases come first; each accepted OnOK
    // stores the typed address on the device.
    for (const Case& c : cases) {
        // Messages are cleared per case so LastMessage is empty when a case is accepted.
        m_dialogs->Clear();
        dialog.FindCtrl<CEipIpAddressCtrl>(Dlg::kIdIpAddress)->SetAddressText(c.address);
        dialog.SetDlgItemText(Dlg::kIdTimeout, c.timeout);
        dialog.OnOK();
        EXPECT_EQ(LastMessage(), c.message) << c.address << " " << c.timeout;
        // A refusal leaves the result empty; only an accepted OK gives a result.
        EXPECT_EQ(dialog.GetResult().has_value(), std::string(c.message).empty()) << c.address;
        if (dialog.GetResult())
            EXPECT_EQ(device->ipAddress, c.address);
    }
    // The last case left the timeout edit empty, which is accepted and stored as 0.
    EXPECT_EQ(device->timeoutMs, 0u);  // the empty edit
}

TEST_F(EipDeviceDlgTest, AnAdapterBlockNeedsInputOrOutput)
{
    Dlg& dialog = Open(true);
    dialog.AddConnection(false);
    // The new block's tab is shown: both of its assemblies are off.
    auto* tab = dialog.ConnectionTab(1);
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(tab->IsDisplayed());
    CEIP_MFCTabCtrl* inner = tab->AssemblyTabs();
    ASSERT_EQ(inner->GetTabsNum(), 2);
    EXPECT_EQ(inner->GetTabLabel(0), "Input ( to Scanner )");
    EXPECT_EQ(inner->GetTabLabel(1), "Output ( from Scanner )");
    // The input box starts unchecked, and so does the output box; OnOK then refuses the block,
    // with the block's label as the first line of the message.
    EXPECT_FALSE(inner->IsTabChecked(0));
    SaveWindowShot(dialog, "eip-adapter-block");
    dialog.OnOK();
    EXPECT_EQ(LastMessage(), "I/O Block 1\nPlease select atleast one of Input / Output");
    EXPECT_FALSE(dialog.GetResult());
}

TEST_F(EipDeviceDlgTest, TheTabCheckBoxesPostTheirStateAndChooseTheAssemblies)
{
    CEIP_Device* device = AddDevice(CEIP_Device::kScannedSide);
    CEIP_Connection* connection = AddConnection(device);
    AddAssembly(connection, CEIP_Assembly::kInput, 101);
    AddAssembly(connection, CEIP_Assembly::kOutput, 102);
    CEIP_Assembly* configuration = AddAssembly(connection, CEIP_Assembly::kConfiguration, 201);
    Dlg& dialog = Open(false);
    // Tab 2 is the first connection on the remote side; activating it builds the page.
    dialog.Tabs()->SetActiveTab(2);
    CEIP_ConnectionDlg* tab = dialog.ConnectionTab(2);
    ASSERT_TRUE(tab->IsDisplayed());
    CEIP_MFCTabCtrl* inner = tab->AssemblyTabs();
    ASSERT_EQ(inner->GetTabsNum(), 3);
    // Input and output are always in use: their boxes are hidden.
    EXPECT_FALSE(inner->GetTabCheckBox(0)->IsShown());
    EXPECT_TRUE(inner->GetTabCheckBox(2)->IsShown());
    EXPECT_TRUE(inner->IsTabChecked(2));
    EXPECT_EQ(inner->GetTabCheckBox(2)->GetId(), 2531);
    EXPECT_EQ(inner->GetTabLabel(2), "Adapter Configuration Data");

    // A click on the third box is posted to the page and to the tab.
    PumpUiEvents();  // what the tab's filling posted
    std::vector<std::pair<intptr_t, intptr_t>> toPage;
    // Skip lets the page go on handling the message after it is recorded.
    inner->GetTabWnd(2)->Bind(EVT_EIP_MESSAGE, [&toPage](CEipMessageEvent& event) {
        if (event.m_message == WM_EIP_TAB_CHECKED)
            toPage.emplace_back(event.m_wParam, event.m_lParam);
        event.Skip();
    });
    wxCheckBox* box = inner->GetTabCheckBox(2);
    // SetValue does not send a checkbox event, so the click event is built and processed by hand.
    box->SetValue(false);
    wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
    click.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(click);
    PumpUiEvents();
    ASSERT_EQ(toPage.size(), 1u);
    // Posted as the unchecked state 0 with the third tab's index 2.
    EXPECT_EQ(toPage[0], (std::pair<intptr_t, intptr_t>{0, 2}));
    EXPECT_FALSE(inner->IsTabChecked(2));
    SaveWindowShot(dialog, "eip-remote-connection");

    // OK drops the configuration assembly and its fields.
    dialog.OnOK();
    ASSERT_EQ(dialog.GetResult(), plat::IDOK) << LastMessage();
    EXPECT_EQ(Instances(m_copy, connection), (std::vector<uint32_t>{101, 102}));
    // The dropped configuration assembly's field list goes with it.
    EXPECT_FALSE(m_copy.HasFieldList(configuration));
}

TEST_F(EipDeviceDlgTest, ATabNeverOpenedKeepsItsDataOnOk)
{
    CEIP_Device* device = AddDevice(CEIP_Device::kScannedSide);
    CEIP_Connection* connection = AddConnection(device);
    CEIP_Assembly* input = AddAssembly(connection, CEIP_Assembly::kInput, 110);
    AddAssembly(connection, CEIP_Assembly::kOutput, 111);
    Dlg& dialog = Open(false);
    // Opening added a configuration slot (as in the instance test), but tab 2 is never activated,
    // so its page is not displayed.
    EXPECT_FALSE(dialog.ConnectionTab(2)->IsDisplayed());
    dialog.OnOK();
    ASSERT_EQ(dialog.GetResult(), plat::IDOK) << LastMessage();
    // The configuration slot it was given has no data and goes.
    EXPECT_EQ(Instances(m_copy, connection), (std::vector<uint32_t>{110, 111}));
    // The input's one field is kept though the page never loaded it.
    EXPECT_EQ(m_copy.FieldsOf(input).size(), 1u);
}

TEST_F(EipDeviceDlgTest, ConnectionTabsAreColouredByKind)
{
    CEIP_Device* device = AddDevice(CEIP_Device::kScannedSide);
    CEIP_Connection* connection = AddConnection(device);
    AddAssembly(connection, CEIP_Assembly::kInput, 101);
    AddAssembly(connection, CEIP_Assembly::kOutput, 102);
    AddConnection(device, true);
    Dlg& dialog = Open(false);
    CEIP_MFCTabCtrl* tabs = dialog.Tabs();
    // Implicit and explicit connection tabs have different colours, the summary has neither, and
    // index 4 is past the last tab, so no valid colour comes back.
    EXPECT_EQ(tabs->GetTabBkColor(2), wxColour(255, 220, 120));
    EXPECT_EQ(tabs->GetTabBkColor(3), wxColour(197, 212, 242));
    EXPECT_NE(tabs->GetTabBkColor(0), wxColour(197, 212, 242));
    EXPECT_NE(tabs->GetTabBkColor(0), wxColour(255, 220, 120));
    EXPECT_FALSE(tabs->GetTabBkColor(4).IsOk());
    EXPECT_EQ(tabs->GetTabLabel(3), "Explicit Msg 1");
    tabs->SetActiveTab(3);
    // An explicit connection has no assemblies to show nor a status word.
    EXPECT_EQ(dialog.ConnectionTab(3)->AssemblyTabs(), nullptr);
    EXPECT_FALSE(dialog.ConnectionTab(3)->FindWindow(CEIP_ConnectionDlg::kIdStatus)->IsShown());
    SaveWindowShot(dialog, "eip-remote-explicit");
}

TEST_F(EipDeviceDlgTest, AnExplicitConnectionInUseIsNotOfferedForDeletion)
{
    CEIP_Device* device = AddDevice(CEIP_Device::kScannedSide);
    CEIP_Connection* used = AddConnection(device, true);
    AddAssembly(used, CEIP_Assembly::kInput, 120);
    AddConnection(device, true);
    // Marking connection 1 as used in the explicit-assembly map is what stops its deletion.
    theExplicitAssemblyUse[used->number] = {1};
    Dlg& dialog = Open(false);
    dialog.Tabs()->SetActiveTab(2);
    EXPECT_FALSE(dialog.Tabs()->GetCloseButton()->IsEnabled());
    // A used connection's tab is refused at once: RemoveTab returns 0 without asking and the
    // deleted flag stays off.
    EXPECT_EQ(dialog.Tabs()->RemoveTab(2), 0);
    EXPECT_TRUE(m_dialogs->Messages().empty());
    EXPECT_FALSE(dialog.m_bExplicitDeleted);

    dialog.Tabs()->SetActiveTab(3);
    EXPECT_TRUE(dialog.Tabs()->GetCloseButton()->IsEnabled());
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    // An index of -1 removes the active tab, here tab 3, after the confirmation.
    EXPECT_EQ(dialog.Tabs()->RemoveTab(-1), 1);
    EXPECT_TRUE(dialog.m_bExplicitDeleted);
    EXPECT_EQ(Connections().size(), 1u);
}

TEST_F(EipDeviceDlgTest, TheExplicitButtonIgnoresTheLimitsThatOkReports)
{
    // With 16 counted elsewhere, the add button is off, but the explicit button stays on.
    Dlg& dialog = Open(false, {0, 16, 0, 0});
    EXPECT_FALSE(AddEnabled());
    EXPECT_TRUE(dialog.FindWindow(Dlg::kIdSecondButton)->IsEnabled());
    dialog.OnConnectedDeviceDetails();
    ASSERT_EQ(Connections().size(), 1u);
    EXPECT_TRUE(Connections()[0]->IsExplicit());
    dialog.OnOK();
    // Sixteen already counted plus the one explicit connection added gives 17, over the limit of
    // 16, so OK refuses.
    EXPECT_EQ(LastMessage(), "Total EIP Messages defined = 17\nTotal Messages exceeds maximum limit of 16.\nDelete "
                             "some messages and try again.");
    EXPECT_FALSE(dialog.GetResult());
}

TEST_F(EipDeviceDlgTest, AShortErrorStatusTagIsRefused)
{
    auto tag = std::make_unique<CTagList>();
    tag->m_nTagId = 7;
    tag->m_strName = "ERRTEXT";
    tag->m_nDataType = ASCII_STRING;
    // Twenty characters is under the 40 the error-status tag needs.
    tag->m_nCharCount = 20;
    GetProjectTagList().Add(std::move(tag));
    m_tags.LoadProjectTags();
    CEIP_Device* device = AddDevice(CEIP_Device::kScannedSide);
    CEIP_Connection* connection = AddConnection(device, true);
    connection->items[CEIP_Connection::SLOT_EIP_ERROR_STATUS].tagId = 7;
    Dlg& dialog = Open(false);
    // The connection tab is shown once and left, so its page exists when OK checks it; the refusal
    // then makes tab 2 active again.
    dialog.Tabs()->SetActiveTab(2);
    dialog.Tabs()->SetActiveTab(0);
    dialog.OnOK();
    EXPECT_EQ(LastMessage(), "Explicit Msg 1\nEIP Error Status tag (ERRTEXT) must be atleast 40 characters length.");
    EXPECT_EQ(dialog.Tabs()->GetActiveTab(), 2);
}

TEST_F(EipDeviceDlgTest, TheAdapterCommandCommitsOnOkAndKeepsTheSetupOnCancel)
{
    // The adapter setup editor is installed, and the runner stands in for the dialog's modal run,
    // driving it and returning its result.
    SetEipAdapterSetupEditor(RunEipAdapterSetup);
    SetEipDeviceDlgRunner([](Dlg& dialog) {
        dialog.OnInitDialog();
        dialog.SetDlgItemText(Dlg::kIdName, "Line 4");
        dialog.AddConnection(false);
        dialog.ConnectionTab(1)->AssemblyTabs()->SetTabChecked(0, true);
        dialog.OnCancel();
        // After Cancel the result is set, so dereferencing it is valid here.
        return *dialog.GetResult();
    });
    // Cancel makes EditAdapterSetup return false and adds no device to the global configuration,
    // though a block was added and checked.
    EXPECT_FALSE(theEipConfiguration.EditAdapterSetup());
    EXPECT_TRUE(theEipConfiguration.devices.empty());

    SetEipDeviceDlgRunner([](Dlg& dialog) {
        dialog.OnInitDialog();
        dialog.SetDlgItemText(Dlg::kIdName, "Line 4");
        dialog.OnOK();
        // IDCANCEL stands in if OK were refused and left no result.
        return dialog.GetResult().value_or(plat::IDCANCEL);
    });
    // OK commits one adapter-side device with the typed name to the global configuration.
    EXPECT_TRUE(theEipConfiguration.EditAdapterSetup());
    ASSERT_EQ(theEipConfiguration.devices.size(), 1u);
    EXPECT_EQ(theEipConfiguration.devices[0]->name, "Line 4");
    EXPECT_EQ(theEipConfiguration.devices[0]->side, CEIP_Device::kAdapterSide);
}

TEST_F(EipDeviceDlgTest, OnlineTheDialogCanOnlyBeLookedAt)
{
    // The online query answers true for the whole test; TearDown clears it.
    SetOnlineQuery([] { return true; });
    CEIP_Device* device = AddDevice(CEIP_Device::kScannedSide);
    AddConnection(device, true);
    Dlg& dialog = Open(false);
    EXPECT_FALSE(dialog.FindWindow(Dlg::kIdName)->IsEnabled());
    EXPECT_FALSE(dialog.FindWindow(Dlg::kIdAddConnection)->IsEnabled());
    EXPECT_FALSE(dialog.FindWindow(plat::IDOK)->IsEnabled());
    EXPECT_TRUE(dialog.FindWindow(plat::IDCANCEL)->IsEnabled());
    // The close button is off on the summary and on a connection tab alike, and the connection's
    // controls are disabled too.
    EXPECT_FALSE(dialog.Tabs()->GetCloseButton()->IsEnabled());
    dialog.Tabs()->SetActiveTab(2);
    EXPECT_FALSE(dialog.Tabs()->GetCloseButton()->IsEnabled());
    EXPECT_FALSE(dialog.ConnectionTab(2)->FindWindow(CEIP_ConnectionDlg::kIdDisableScan)->IsEnabled());
    dialog.SetDlgItemText(Dlg::kIdName, "Changed");
    // OK does nothing online: no result, and the typed name does not reach the device.
    dialog.OnOK();
    EXPECT_FALSE(dialog.GetResult());
    EXPECT_EQ(device->name, "Device 1");
}

}  // namespace

namespace {

TEST_F(EipDeviceDlgTest, ANewConnectionSkipsTheInstancesShownInOpenTabs)
{
    Dlg& dialog = Open(false);
    dialog.AddConnection(false);
    // The user gives the first input another instance before adding more.
    CEIP_AssemblyPage* input = dialog.ConnectionTab(2)->AssemblyPage(0);
    ASSERT_NE(input, nullptr);
    // The instance text is changed only in the page; the stored record still says 101.
    input->SetInstanceText("105");
    dialog.AddConnection(false);
    // The shown instances are 105, 102 and 201, so 101 is free again, 102 is skipped for 103, and
    // configuration takes 202.
    EXPECT_EQ(Instances(m_copy, Connections()[1].get()), (std::vector<uint32_t>{101, 103, 202}));
    dialog.OnOK();
    ASSERT_EQ(dialog.GetResult(), std::nullopt);
    // Neither connection has data: the first one's input is reported first.
    EXPECT_EQ(LastMessage(), "Implicit Msg 1\nInput ( from Adapter )\nData is not defined");
    EXPECT_EQ(dialog.Tabs()->GetActiveTab(), 2);
}

TEST_F(EipDeviceDlgTest, TheAddressChoiceEnablesItsControlAndATagIsNeeded)
{
    Dlg& dialog = Open(false);
    EXPECT_TRUE(dialog.FindWindow(Dlg::kIdIpAddress)->IsEnabled());
    EXPECT_FALSE(dialog.FindWindow(Dlg::kIdNetworkPathTag)->IsEnabled());
    // CheckRadioButton sends no event, so UpdateAddButton is called to apply the choice to the
    // controls.
    dialog.CheckRadioButton(Dlg::kIdFixed, Dlg::kIdTagBased, Dlg::kIdTagBased);
    dialog.UpdateAddButton();
    EXPECT_FALSE(dialog.FindWindow(Dlg::kIdIpAddress)->IsEnabled());
    EXPECT_TRUE(dialog.FindWindow(Dlg::kIdNetworkPathTag)->IsEnabled());
    // No tag chosen: the tag control refuses and the dialog stays open.
    dialog.OnOK();
    // With no tag chosen OK is refused and a message is shown; its text is not checked.
    EXPECT_FALSE(dialog.GetResult());
    EXPECT_FALSE(m_dialogs->Messages().empty());
}

TEST_F(EipDeviceDlgTest, TheSummariesRequestsReachTheConnectionTab)
{
    CEIP_Device* device = AddDevice(CEIP_Device::kScannedSide);
    CEIP_Connection* connection = AddConnection(device);
    AddAssembly(connection, CEIP_Assembly::kInput, 101);
    AddAssembly(connection, CEIP_Assembly::kOutput, 102);
    Dlg& dialog = Open(false);
    // Before the tab is shown, the records answer.
    CEIP_Assembly record(CEIP_Assembly::kInput, 0);
    // A GET request to the tab control's parent carries the connection and a record whose kind
    // picks the assembly; it returns 1 and fills the record from the stored data.
    EXPECT_EQ(SendEipMessage(dialog.Tabs()->GetParent(), WM_EIP_GET_ASSEMBLY,
                             reinterpret_cast<intptr_t>(connection), reinterpret_cast<intptr_t>(&record)),
              1);
    EXPECT_EQ(record.instance, 101u);
    // The one 16-bit field gives a size of one word.
    EXPECT_EQ(record.sizeWords, 1u);
    CEIP_Assembly configuration(CEIP_Assembly::kConfiguration, 0);
    dialog.OnForwardAssembly(connection, configuration, WM_EIP_GET_ASSEMBLY);
    // The configuration has no stored assembly, so its instance stays 0.
    EXPECT_EQ(configuration.instance, 0u);  // no data of its own
    // Shown, the page answers and takes what is set.
    dialog.Tabs()->SetActiveTab(2);
    record.rpiMs = 250;
    // Once the tab is shown, SET goes to the page and a later GET reads the same RPI back.
    dialog.OnForwardAssembly(connection, record, WM_EIP_SET_ASSEMBLY);
    CEIP_Assembly read(CEIP_Assembly::kInput, 0);
    dialog.OnForwardAssembly(connection, read, WM_EIP_GET_ASSEMBLY);
    EXPECT_EQ(read.rpiMs, 250u);
}

}  // namespace

namespace {

TEST_F(EipDeviceDlgTest, EnterAndEscapeInsideATabDoNothing)
{
    Dlg& dialog = Open(true);
    dialog.AddConnection(false);
    wxWindow* combo = dialog.ConnectionTab(1)->FindWindow(CEIP_ConnectionDlg::kIdDisableScan);
    ASSERT_NE(combo, nullptr);
    // A char hook event carrying Enter or Escape from inside a connection tab leaves the dialog
    // open, with no result.
    for (const int key : {WXK_RETURN, WXK_ESCAPE}) {
        wxKeyEvent press(wxEVT_CHAR_HOOK);
        press.m_keyCode = key;
        press.SetEventObject(combo);
        combo->GetEventHandler()->ProcessEvent(press);
        EXPECT_FALSE(dialog.GetResult()) << key;
    }
    // Outside the tabs Escape cancels.
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    wxWindow* name = dialog.FindWindow(Dlg::kIdName);
    escape.SetEventObject(name);
    name->GetEventHandler()->ProcessEvent(escape);
    // The same Escape from the name edit ends the dialog with IDCANCEL.
    EXPECT_EQ(dialog.GetResult(), plat::IDCANCEL);
}

}  // namespace

namespace {

TEST_F(EipDeviceDlgTest, ManyTabsScrollAndTheActiveOneIsInView)
{
    Dlg& dialog = Open(false);
    CEIP_MFCTabCtrl* tabs = dialog.Tabs();
    // With only the summary and advanced tabs, the scroll button is hidden.
    EXPECT_FALSE(tabs->GetScrollButton(true)->IsShown());
    for (int i = 0; i < 12; ++i)
        dialog.AddConnection(i % 2 != 0);
    ASSERT_EQ(tabs->GetTabsNum(), 14);
    EXPECT_TRUE(tabs->GetScrollButton(true)->IsShown());
    // The last one added is active and can be seen left of the arrows.
    const wxRect last = tabs->GetTabRect(13);
    EXPECT_GE(last.x, 0);
    // The last tab, active after being added, ends at or left of the scroll button returned for
    // false.
    EXPECT_LE(last.GetRight(), tabs->GetScrollButton(false)->GetPosition().x);
    SaveWindowShot(dialog, "eip-many-tabs");
    // Back to the first: the strip scrolls back.
    tabs->SetActiveTab(0);
    // Activating tab 0 scrolls the strip back so the first tab starts at x 2.
    EXPECT_EQ(tabs->GetTabRect(0).x, 2);
}

}  // namespace
