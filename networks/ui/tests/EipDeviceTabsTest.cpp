// The device dialog's "Advanced Details" tab (the identity checks and the
// read-information tags, stored on OK and kept on Cancel, with their
// messages) and its "Summary" tab (one grid per implicit connection, edits
// going to the connection, the stack's scrolling).

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/scrolbar.h>
#include <wx/textctrl.h>

#include "app/Globals.h"
#include "app/tests/AppTestFixture.h"
#include "networks/EipConfiguration.h"
#include "networks/ui/EipConnectionDlg.h"
#include "networks/ui/EipDeviceAdvanceDlg.h"
#include "networks/ui/EipDeviceDlg.h"
#include "networks/ui/EipDeviceSummaryDlg.h"
#include "networks/ui/EipTabCtrl.h"
#include "platform/ui/tests/UiTestShots.h"
#include "platform/ui/WxString.h"
#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"

namespace {

using Adv = CEIP_DeviceAdvanceDlg;
using Sum = CEIP_Connect_SummaryDlg;
using plat::ui::testing::SaveWindowShot;

class EipDeviceTabsTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        g_strProjectPath = (m_root / "Cell.lmc").string();
        theEipConfiguration.Clear();
        // Tag 11 is a 16-bit unsigned tag and tag 12 a 20-character string; both are loaded into
        // m_tags for the combos.
        AddTag(11, "VENDOR", UNSIGNED_INT_16);
        AddTag(12, "NAME", ASCII_STRING, 20);
        m_tags.LoadProjectTags();
    }
    void TearDown() override
    {
        m_dialog.reset();
        SetOnlineQuery({});
        theEipConfiguration.Clear();
        DeleteAllTags(GetProjectTagList());
        AppTest::TearDown();
    }
    static void AddTag(uint32_t id, const char* name, uint8_t type, uint32_t chars = 0)
    {
        auto tag = std::make_unique<CTagList>();
        tag->m_nTagId = id;
        tag->m_strName = name;
        tag->m_nDataType = type;
        tag->m_nCharCount = chars;
        GetProjectTagList().Add(std::move(tag));
    }
    CEIP_Device* AddDevice(uint32_t side)
    {
        m_copy.devices.push_back(std::make_unique<CEIP_Device>(side, 1));
        // An IP address is set so the device dialog's address check passes and OK can reach the
        // tabs' checks.
        m_copy.devices.back()->ipAddress = "10.0.0.5";
        m_copy.ConnectionsOf(m_copy.devices.back().get());
        return m_copy.devices.back().get();
    }
    CEIP_Connection* AddConnection(const CEIP_Device* device, bool isExplicit = false)
    {
        auto& list = m_copy.ConnectionsOf(device);
        list.push_back(std::make_unique<CEIP_Connection>());
        list.back()->explicitMessage = isExplicit ? 1 : 0;
        // Numbers follow list order from 1, counting implicit and explicit connections together.
        list.back()->number = static_cast<uint8_t>(list.size());
        return list.back().get();
    }
    CEIP_Assembly* AddAssembly(const CEIP_Connection* connection, uint8_t kind, uint32_t instance, uint32_t bits = 16)
    {
        auto& list = m_copy.AssembliesOf(connection);
        list.push_back(std::make_unique<CEIP_Assembly>(kind, instance));
        // A bits value of 0 leaves the assembly without a field list; otherwise one field of that
        // size in bits is added.
        if (bits > 0) {
            auto field = std::make_unique<CEIP_Field>();
            field->size = bits;
            field->memoryType = PLC_MEMORY_R;
            m_copy.FieldsOf(list.back().get()).push_back(std::move(field));
        }
        return list.back().get();
    }
    CEIP_DeviceDlg& Open(bool adapter)
    {
        if (m_copy.devices.empty())
            AddDevice(adapter ? CEIP_Device::kAdapterSide : CEIP_Device::kScannedSide);
        m_dialog = std::make_unique<CEIP_DeviceDlg>(adapter, nullptr, m_copy);
        m_dialog->m_pTags = &m_tags;
        m_dialog->OnInitDialog();
        return *m_dialog;
    }
    Adv& OpenAdvanced()
    {
        CEIP_DeviceDlg& dialog = Open(false);
        // Activating tab 1 builds and displays the advanced page; without that, OK leaves the
        // device unchanged.
        dialog.Tabs()->SetActiveTab(1);
        auto* tab = dynamic_cast<Adv*>(dialog.Tabs()->GetTabWnd(1));
        EXPECT_NE(tab, nullptr);
        EXPECT_TRUE(tab->IsDisplayed());
        return *tab;
    }
    CEIP_DeviceSummaryDlg& Summary() const
    {
        // Tab 0 is the summary page; a wrong page type fails the test, but the reference is still
        // returned.
        auto* page = dynamic_cast<CEIP_DeviceSummaryDlg*>(m_dialog->Tabs()->GetTabWnd(0));
        EXPECT_NE(page, nullptr);
        return *page;
    }
    void Click(wxWindow* control, wxEventType type) const
    {
        wxCommandEvent event(type, control->GetId());
        event.SetEventObject(control);
        event.SetInt(1);
        control->GetEventHandler()->ProcessEvent(event);
    }
    void SetRadio(Adv& tab, int id)
    {
        // SetValue sends no event, so UpdateControls is called to apply the new choice to the
        // rows.
        tab.FindCtrl<wxRadioButton>(id)->SetValue(true);
        tab.UpdateControls();
    }
    void SetCheck(Adv& tab, int id, bool on)
    {
        tab.FindCtrl<wxCheckBox>(id)->SetValue(on);
        tab.UpdateControls();
    }
    [[nodiscard]] std::string LastMessage() const
    {
        return m_dialogs->Messages().empty() ? std::string() : m_dialogs->Messages().back().text;
    }
    [[nodiscard]] CEIP_Device& Device() const { return *m_copy.devices[0]; }

    CProjectTagList m_projectTags;
    CTagDialogUtilities m_tags;
    CEIP_Configuration m_copy;
    std::unique_ptr<CEIP_DeviceDlg> m_dialog;
};

using Slot = CEIP_Device::Slot;

TEST_F(EipDeviceTabsTest, TheAdvancedTabStoresItsFieldsOnOkAndLeavesThemOnCancel)
{
    Adv& tab = OpenAdvanced();
    SaveWindowShot(*m_dialog, "eip-advanced-details");
    // As a new device has it: no verification, every row fixed 0.
    EXPECT_FALSE(tab.IsDlgButtonChecked(Adv::kIdVerifyAdapter));
    EXPECT_FALSE(tab.IsDlgButtonChecked(Adv::kIdReadInformation));
    // Control 1000 is the Verify Vendor ID edit (as the message cases below show); it reads 0 and
    // is disabled until verification is checked.
    EXPECT_EQ(tab.GetDlgItemText(1000), "0");
    EXPECT_FALSE(tab.FindWindow(1000)->IsEnabled());
    EXPECT_FALSE(tab.FindWindow(1029)->IsEnabled());

    SetCheck(tab, Adv::kIdVerifyAdapter, true);
    EXPECT_TRUE(tab.FindWindow(1000)->IsEnabled());
    EXPECT_FALSE(tab.FindWindow(1039)->IsEnabled());
    tab.SetDlgItemText(1000, "65535");
    // The spaces are accepted: OK stores 77.
    tab.SetDlgItemText(1001, " 77 ");
    // The version is stored with the major number in the high byte and the minor in the low byte:
    // 2.5 becomes 0x0205.
    tab.SetDlgItemText(1008, "2.5");
    SetRadio(tab, 1035);  // product type from a tag
    EXPECT_TRUE(tab.FindWindow(1033)->IsEnabled());
    EXPECT_FALSE(tab.FindWindow(1002)->IsEnabled());
    // The item is set directly on the device, and the combos are refilled below to show it.
    Device().items[Slot::SLOT_VERIFY_PRODUCT_TYPE].tagId = 11;  // what picking VENDOR in the combo binds
    SetCheck(tab, Adv::kIdReadInformation, true);
    Device().items[Slot::SLOT_SERIAL_NUMBER].tagId = 0;
    Device().items[Slot::SLOT_VENDOR_ID].tagId = 11;
    m_tags.LoadProjectTags();
    tab.m_tagControl.FillAllTagCombos();
    SaveWindowShot(*m_dialog, "eip-advanced-filled");

    // Cancel: nothing was checked, so nothing of the edits reaches the items.
    const CEIP_Device before = Device();
    m_dialog->OnCancel();
    EXPECT_EQ(Device().items[Slot::SLOT_VERIFY_VENDOR_ID], before.items[Slot::SLOT_VERIFY_VENDOR_ID]);
    EXPECT_EQ(Device().items[Slot::SLOT_CHECK_COMPATIBILITY].value, 0u);

    m_dialog->OnOK();
    ASSERT_EQ(m_dialog->GetResult(), plat::IDOK) << LastMessage();
    const auto& items = Device().items;
    // Checking verification stores 1 in the compatibility item on OK.
    EXPECT_EQ(items[Slot::SLOT_CHECK_COMPATIBILITY].value, 1u);
    EXPECT_EQ(items[Slot::SLOT_VERIFY_VENDOR_ID], (CEIP_ValueOrTag{CEIP_ValueOrTag::kFixed, 0, 65535}));
    EXPECT_EQ(items[Slot::SLOT_VERIFY_PRODUCT_CODE].value, 77u);
    EXPECT_EQ(items[Slot::SLOT_VERIFY_PRODUCT_TYPE].kind, CEIP_ValueOrTag::kTag);
    EXPECT_EQ(items[Slot::SLOT_VERIFY_PRODUCT_TYPE].tagId, 11u);
    EXPECT_EQ(items[Slot::SLOT_VERIFY_VERSION].value, 0x0205u);
    EXPECT_EQ(items[Slot::SLOT_VENDOR_ID].tagId, 11u);
}

TEST_F(EipDeviceTabsTest, TheFixedValuesAreCheckedWithTheirMessages)
{
    struct Case {
        int edit;
        const char* text;
        const char* message;  ///< empty: accepted
        uint32_t stored;
    };
    // Vendor ID and Product Type take 0 to 65535; empty, negative or non-numeric text is refused.
    // A version without a dot has minor 0, and when both parts are out of range the major is
    // reported first.
    const Case cases[] = {
        {1000, "65535", "", 65535},
        {1000, "65536", "Verify Vendor ID should be between 0 and 65535.", 0},
        {1000, "-1", "Verify Vendor ID should be between 0 and 65535.", 0},
        {1000, "", "Verify Vendor ID should be between 0 and 65535.", 0},
        {1002, "x", "Verify Product Type should be between 0 and 65535.", 0},
        {1008, "2", "", 0x0200},
        {1008, "2.5", "", 0x0205},
        {1008, "2.5.1", "Invalid Version Number.\nVersion Number should be in the format of Major Version.Minor Version",
         0},
        {1008, "256.1", "Major Version Number should be between 0 and 255.", 0},
        {1008, "1.300", "Minor Version Number should be between 0 and 255.", 0},
        {1008, "256.300", "Major Version Number should be between 0 and 255.", 0},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh dialog and device, so an earlier case's edits cannot carry over.
        m_dialog.reset();
        m_copy.Clear();
        Adv& tab = OpenAdvanced();
        SetCheck(tab, Adv::kIdVerifyAdapter, true);
        tab.SetDlgItemText(c.edit, c.text);
        m_dialog->OnOK();
        if (*c.message == '\0') {
            EXPECT_EQ(m_dialog->GetResult(), plat::IDOK) << c.text << ": " << LastMessage();
            const size_t slot = c.edit == 1000 ? Slot::SLOT_VERIFY_VENDOR_ID : Slot::SLOT_VERIFY_VERSION;
            EXPECT_EQ(Device().items[slot].value, c.stored) << c.text;
        } else {
            EXPECT_FALSE(m_dialog->GetResult()) << c.text;
            // Each refusal is prefixed with the tab's name, and the advanced tab is made active.
            EXPECT_EQ(LastMessage(), std::string("Advanced Details\n") + c.message) << c.text;
            EXPECT_EQ(m_dialog->Tabs()->GetActiveTab(), 1);
        }
    }
}

TEST_F(EipDeviceTabsTest, TagsAreNeededWhereTheTabAsksForThem)
{
    Adv& tab = OpenAdvanced();
    SetCheck(tab, Adv::kIdVerifyAdapter, true);
    // Radio 1013 takes the vendor ID from a tag, and none is set, so OK is refused; 1012 puts it
    // back to a fixed value.
    SetRadio(tab, 1013);
    m_dialog->OnOK();
    EXPECT_EQ(LastMessage(), "Advanced Details\nError T01_1:  Define a valid tag for  Verify Vendor ID");
    SetRadio(tab, 1012);
    SetCheck(tab, Adv::kIdReadInformation, true);
    m_dialog->OnOK();
    // Reading adapter information with no tag set is refused.
    EXPECT_EQ(LastMessage(), "Advanced Details\nDefine any one of the tag to read adapter infomation.");
    EXPECT_FALSE(m_dialog->GetResult());
    // The product name alone, a string tag, is enough.
    Device().items[Slot::SLOT_PRODUCT_NAME].tagId = 12;
    tab.m_tagControl.FillAllTagCombos();
    m_dialog->OnOK();
    EXPECT_EQ(m_dialog->GetResult(), plat::IDOK) << LastMessage();
    EXPECT_EQ(Device().items[Slot::SLOT_PRODUCT_NAME].tagId, 12u);
}

TEST_F(EipDeviceTabsTest, VerificationOffClearsTheRowsAndReadingOffItsTags)
{
    CEIP_Device* device = AddDevice(CEIP_Device::kScannedSide);
    device->items[Slot::SLOT_VERIFY_VENDOR_ID] = {CEIP_ValueOrTag::kTag, 11, 0};
    device->items[Slot::SLOT_VERIFY_PRODUCT_CODE] = {CEIP_ValueOrTag::kFixed, 0, 42};
    device->items[Slot::SLOT_VERIFY_VERSION] = {CEIP_ValueOrTag::kFixed, 0, 0x030C};
    device->items[Slot::SLOT_SERIAL_NUMBER].tagId = 0;
    Adv& tab = OpenAdvanced();
    // Loading: major 3, minor 12.
    EXPECT_EQ(tab.GetDlgItemText(1008), "3.12");
    EXPECT_EQ(tab.GetDlgItemText(1001), "42");
    // The vendor ID item is a tag, so its tag radio is checked on load.
    EXPECT_TRUE(tab.IsDlgButtonChecked(1013));
    SetCheck(tab, Adv::kIdReadInformation, false);
    m_dialog->OnOK();
    ASSERT_EQ(m_dialog->GetResult(), plat::IDOK) << LastMessage();
    // Verification is never checked here, so OK resets every verify row to a default-constructed
    // item, fixed values and tags alike.
    for (size_t slot : {Slot::SLOT_VERIFY_VENDOR_ID, Slot::SLOT_VERIFY_PRODUCT_TYPE, Slot::SLOT_VERIFY_PRODUCT_CODE,
                        Slot::SLOT_VERIFY_VERSION})
        EXPECT_EQ(Device().items[slot], CEIP_ValueOrTag{}) << slot;
    // Reading information off clears every read tag.
    for (size_t slot : {Slot::SLOT_VENDOR_ID, Slot::SLOT_PRODUCT_NAME, Slot::SLOT_PRODUCT_TYPE, Slot::SLOT_PRODUCT_CODE,
                        Slot::SLOT_VERSION_NUMBER, Slot::SLOT_SERIAL_NUMBER})
        EXPECT_EQ(Device().items[slot].tagId, 0u) << slot;
}

TEST_F(EipDeviceTabsTest, ATabNeverShownLeavesTheDeviceAsItIs)
{
    CEIP_Device* device = AddDevice(CEIP_Device::kScannedSide);
    device->items[Slot::SLOT_VERIFY_VENDOR_ID] = {CEIP_ValueOrTag::kFixed, 0, 99};
    const auto before = device->items;
    // The advanced tab is never activated, so OK keeps every item, including the fixed 99.
    Open(false).OnOK();
    ASSERT_EQ(m_dialog->GetResult(), plat::IDOK) << LastMessage();
    EXPECT_EQ(Device().items, before);
}

TEST_F(EipDeviceTabsTest, TheRemoteSummaryShowsOneGridPerImplicitConnection)
{
    CEIP_Device* device = AddDevice(CEIP_Device::kScannedSide);
    CEIP_Connection* first = AddConnection(device);
    CEIP_Assembly* input = AddAssembly(first, CEIP_Assembly::kInput, 101, 48);
    input->multicast = 1;
    input->rpiMs = 250;
    CEIP_Assembly* output = AddAssembly(first, CEIP_Assembly::kOutput, 102);
    output->includeStatusHeader = 1;
    CEIP_Assembly* config = AddAssembly(first, CEIP_Assembly::kConfiguration, 201);
    config->rpiMs = 77;
    AddConnection(device, true);  // explicit: no grid
    CEIP_Connection* second = AddConnection(device);
    AddAssembly(second, CEIP_Assembly::kInput, 110);
    AddAssembly(second, CEIP_Assembly::kOutput, 111);
    Open(false);
    SaveWindowShot(*m_dialog, "eip-summary-remote");
    const auto& summaries = Summary().Summaries();
    ASSERT_EQ(summaries.size(), 2u);
    // Captions count implicit connections only: the third connection is the second implicit one,
    // so it reads Implicit Msg 2.
    EXPECT_EQ(summaries[0]->CaptionText(), "Implicit Msg 1");
    EXPECT_EQ(summaries[1]->CaptionText(), "Implicit Msg 2");
    // Grids are stacked with 6 pixels between them.
    EXPECT_EQ(summaries[1]->GetPosition().y - summaries[0]->GetPosition().y, summaries[0]->GetSize().y + 6);
    const Sum& grid = *summaries[0];
    struct Cell {
        int id;
        const char* text;
    };
    // 1004 and 1006 show 101 and 201 in hex; 48 bits give 3 words in 1002, and 1001 holds the
    // input's RPI of 250.
    for (const Cell& c : {Cell{1000, "101"}, Cell{1004, "( 0x65 )"}, Cell{1002, "3"}, Cell{1001, "250"},
                          Cell{1008, "102"}, Cell{1039, "1"}, Cell{1003, "201"}, Cell{1006, "( 0xC9 )"}}) {
        EXPECT_EQ(grid.GetDlgItemText(c.id), c.text) << c.id;
        EXPECT_TRUE(grid.FindWindow(c.id)->IsShown()) << c.id;
    }
    EXPECT_FALSE(grid.FindWindow(1014)->IsShown());  // the configuration's RPI
    EXPECT_TRUE(grid.IsDlgButtonChecked(Sum::kIdMulticast));
    EXPECT_FALSE(grid.IsDlgButtonChecked(Sum::kIdUnicast));
    EXPECT_TRUE(grid.IsDlgButtonChecked(Sum::kIdStatusHeader));
    // The size cell cannot be typed in; the instance can.
    EXPECT_FALSE(grid.FindCtrl<wxTextCtrl>(1002)->IsEditable());
    EXPECT_TRUE(grid.FindCtrl<wxTextCtrl>(1000)->IsEditable());
    // The second has no configuration data: its row is hidden.
    EXPECT_FALSE(summaries[1]->FindWindow(1003)->IsShown());

    // Edits go to the stored records while the connection tab was never shown.
    Sum& edited = *summaries[0];
    // SetDlgItemText sends a text change, so the edit reaches the stored record at once, and the
    // hex cell follows: 120 is 0x78.
    edited.SetDlgItemText(1000, "120");  // a text change, as typing gives
    EXPECT_EQ(input->instance, 120u);
    EXPECT_EQ(edited.GetDlgItemText(1004), "( 0x78 )");
    edited.FindCtrl<wxRadioButton>(Sum::kIdUnicast)->SetValue(true);
    // SetValue sends no event, so the command is passed on by hand.
    edited.OnCommand(Sum::kIdUnicast);
    EXPECT_EQ(input->multicast, 0u);
    edited.SetDlgItemText(1003, "205");
    EXPECT_EQ(config->instance, 205u);
    // The configuration's RPI is not shown, and changing its instance leaves it at 77.
    EXPECT_EQ(config->rpiMs, 77u);
}

TEST_F(EipDeviceTabsTest, AnEditedInstanceReachesAConnectionTabShownBefore)
{
    CEIP_Device* device = AddDevice(CEIP_Device::kScannedSide);
    CEIP_Connection* connection = AddConnection(device);
    AddAssembly(connection, CEIP_Assembly::kInput, 101);
    AddAssembly(connection, CEIP_Assembly::kOutput, 102);
    CEIP_DeviceDlg& dialog = Open(false);
    dialog.Tabs()->SetActiveTab(2);
    // The connection tab is shown once and left, so its page holds the data and must see the
    // summary's edit.
    dialog.Tabs()->SetActiveTab(0);
    Sum& grid = *Summary().Summaries().at(0);
    grid.SetDlgItemText(1000, "130");
    CEIP_Assembly read(CEIP_Assembly::kInput, 0);
    // The GET goes to the shown page, which now has 130.
    dialog.OnForwardAssembly(connection, read, WM_EIP_GET_ASSEMBLY);
    EXPECT_EQ(read.instance, 130u);
}

TEST_F(EipDeviceTabsTest, TheAdapterSummaryIsReadOnlyAndShowsThePath)
{
    CEIP_Device* device = AddDevice(CEIP_Device::kAdapterSide);
    CEIP_Connection* block = AddConnection(device);
    CEIP_Assembly* input = AddAssembly(block, CEIP_Assembly::kInput, 101, 32);
    // The class id and attribute id appear in the grid below as 4 and 3.
    input->classId = 4;
    input->attributeId = 3;
    AddAssembly(block, CEIP_Assembly::kOutput, 102, 0);  // no data
    Open(true);
    SaveWindowShot(*m_dialog, "eip-summary-adapter");
    ASSERT_EQ(Summary().Summaries().size(), 1u);
    const Sum& grid = *Summary().Summaries()[0];
    EXPECT_TRUE(grid.IsAdapterVariant());
    EXPECT_EQ(grid.CaptionText(), "I/O Block 1");
    for (int id : {1000, 1007, 1002, 1039, 1003})
        EXPECT_FALSE(grid.FindCtrl<wxTextCtrl>(id)->IsEditable()) << id;
    EXPECT_EQ(grid.GetDlgItemText(1000), "101");
    EXPECT_EQ(grid.GetDlgItemText(1007), "( 0x65 )");
    // 32 bits give 2 words.
    EXPECT_EQ(grid.GetDlgItemText(1002), "2");
    EXPECT_EQ(grid.GetDlgItemText(1039), "4");
    EXPECT_EQ(grid.GetDlgItemText(1003), "3");
    // The adapter grid has no RPI cell.
    EXPECT_FALSE(grid.FindWindow(1001)->IsShown());
}

TEST_F(EipDeviceTabsTest, OnlyExplicitConnectionsLeaveAnEmptyPageAndATallStackScrolls)
{
    CEIP_Device* device = AddDevice(CEIP_Device::kScannedSide);
    AddConnection(device, true);
    Open(false);
    // An explicit connection gets no grid, so the page is empty and has no scroll bar.
    EXPECT_TRUE(Summary().Summaries().empty());
    EXPECT_FALSE(Summary().ScrollBar()->IsShown());

    m_dialog.reset();
    m_copy.Clear();
    device = AddDevice(CEIP_Device::kScannedSide);
    for (uint32_t i = 0; i < 6; ++i) {
        CEIP_Connection* connection = AddConnection(device);
        AddAssembly(connection, CEIP_Assembly::kInput, 101 + 2 * i);
        AddAssembly(connection, CEIP_Assembly::kOutput, 102 + 2 * i);
    }
    Open(false);
    CEIP_DeviceSummaryDlg& page = Summary();
    // A height of 200 is too short for six grids, so OnSize must show the scroll bar.
    page.SetSize(page.GetSize().x, 200);
    page.OnSize();
    const int h = page.Summaries()[0]->GetSize().y;
    // Each grid takes its height plus the 6-pixel gap, and one more 6-pixel margin ends the range.
    ASSERT_EQ(page.ScrollRange(), 6 * (h + 6) + 6);
    EXPECT_EQ(page.ScrollPage(), page.GetClientSize().y);
    EXPECT_TRUE(page.ScrollBar()->IsShown());
    const int last = page.ScrollRange() - page.ScrollPage();
    // One wheel step is one twentieth of the scrollable distance, or 5 when that share is under 6.
    const int step = last / 20 >= 6 ? last / 20 : 5;
    page.OnMouseWheel(-120);
    EXPECT_EQ(page.ScrollPosition(), step);
    // The first grid moves up by the step from its starting y of 6.
    EXPECT_EQ(page.Summaries()[0]->GetPosition().y, 6 - step);
    // Page steps stop at the end.
    for (int i = 0; i < 20; ++i)
        page.OnVScroll(wxEVT_SCROLL_PAGEDOWN, 0);
    // Page-down steps stop at the last position, range minus page.
    EXPECT_EQ(page.ScrollPosition(), last);
    page.OnMouseWheel(120);
    // A wheel turn the other way moves back one step.
    EXPECT_EQ(page.ScrollPosition(), last - step);
    SaveWindowShot(*m_dialog, "eip-summary-scrolled");
}

TEST_F(EipDeviceTabsTest, OnlineBothTabsCanOnlyBeLookedAt)
{
    CEIP_Device* device = AddDevice(CEIP_Device::kScannedSide);
    CEIP_Connection* connection = AddConnection(device);
    AddAssembly(connection, CEIP_Assembly::kInput, 101);
    AddAssembly(connection, CEIP_Assembly::kOutput, 102);
    SetOnlineQuery([] { return true; });
    Adv& tab = OpenAdvanced();
    // Online, the advanced tab's check boxes, radio and edits are all disabled.
    for (int id : {Adv::kIdVerifyAdapter, Adv::kIdReadInformation, 1012, 1000, 1039, 1029, 1031})
        EXPECT_FALSE(tab.FindWindow(id)->IsEnabled()) << id;
    const Sum& grid = *Summary().Summaries().at(0);
    // The summary grid's edits, radios and status-header box are disabled too.
    for (int id : {1000, 1001, Sum::kIdUnicast, Sum::kIdStatusHeader})
        EXPECT_FALSE(grid.FindWindow(id)->IsEnabled()) << id;
}

}  // namespace
