/*
 * Checks that registering the EIP PLC status page adds a "Device Details" tab after the PLC page
 * of the device status sheet, and that the tab's labels show values read from the program status
 * ID record. TearDown registers an empty page under the same title and resets the record, so later
 * tests see neither this page's behaviour nor its bytes.
 */
#include <gtest/gtest.h>

#include <wx/notebook.h>
#include <wx/stattext.h>

#include "app/tests/AppTestFixture.h"
#include "comm/ui/DeviceStatusPages.h"
#include "networks/ui/EipPlcStatusPage.h"
#include "platform/ui/WxString.h"
#include "platform/ui/tests/UiTestShots.h"

namespace {

class EipPlcStatusPageTest : public AppTest {
protected:
    void TearDown() override
    {
        RegisterPlcStatusPage("Device Details", {});
        ProgramStatusIdRecord() = {};
        AppTest::TearDown();
    }
};

TEST_F(EipPlcStatusPageTest, TheStatusSheetShowsTheDeviceDetailsBesideThePlcPage)
{
    // Byte 43 holds the vendor, 42, and byte 64 the product name text, 'X'; the labels are
    // expected to show "42" and "X".
    ProgramStatusIdRecord().bytes[43] = 42;  // vendor 42
    ProgramStatusIdRecord().bytes[64] = 'X';
    // Registered before the sheet is built, since the sheet is checked for its second page
    // straight after construction.
    RegisterEipPlcStatusPage();
    CDeviceStatusSheet sheet(nullptr, false);
    auto* pages = dynamic_cast<wxNotebook*>(sheet.FindWindow(CDeviceStatusSheet::kIdPages));
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->GetPageCount(), 2u);
    EXPECT_EQ(plat::ui::FromWx(pages->GetPageText(1)), "Device Details");
    // Selected first so the saved shot shows the details tab rather than the PLC page.
    pages->SetSelection(1);
    plat::ui::testing::SaveWindowShot(sheet, "eip-plc-status");
    auto* vendor = dynamic_cast<wxStaticText*>(pages->GetPage(1)->FindWindow(CEIP_PlcStatusPage::kIdVendor));
    ASSERT_NE(vendor, nullptr);
    EXPECT_EQ(plat::ui::FromWx(vendor->GetLabel()), "42");
    auto* name = dynamic_cast<wxStaticText*>(pages->GetPage(1)->FindWindow(CEIP_PlcStatusPage::kIdProductName));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(plat::ui::FromWx(name->GetLabel()), "X");
}

}  // namespace
