// The PLC driver selection dialog and how a driver change is judged.

#include <gtest/gtest.h>

#include <filesystem>

#include "ProjectFrameFixture.h"
#include "app/ProjectFiles.h"
#include "app/ui/SelectPLC.h"
#include "outside/plcdriver/PlcDetailsList.h"

namespace fs = std::filesystem;

namespace {

// Tests the PLC driver selection dialog and the driver-change check, with the dialog's handlers
// called directly instead of through user input. The fixture's m_dialogs holds queued message-box
// answers and records each box shown, so a test queues its answer before the call that asks. One
// test loads one driver and checks that reselecting it changes nothing and that checking the
// second PLC box adds a second driver. Another starts with two drivers and declines, then accepts,
// dropping the second. The last checks which warning ConfirmDriverChange shows for each new
// driver, judged against the loaded current driver.
constexpr const char* kNative = "Kestrin PLC";
constexpr const char* kEthernet = "Kestrin Ethernet PLC";

class SelectPLCTest : public ProjectFrameTest {
protected:
    // Points g_strProjectPath at Line1.lmc under the fixture root's tmp folder, so project files
    // named from it, such as the driver attributes file checked below, resolve there.
    void SetUp() override
    {
        ProjectFrameTest::SetUp();
        g_strProjectPath = (m_root / "tmp" / "Line1.lmc").string();
    }
    // Overridden to do nothing, so no start-up choice runs while the dialog is tested.
    void RunStartup(CStartupChoice&) override {}
};

TEST_F(SelectPLCTest, ReselectingChangesNothingAndTheSecondPlcTakesADriver)
{
    CSelectPLC dialog(nullptr);
    ASSERT_TRUE(dialog.LoadDrivers(kNative, ""));
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.GetDlgItemText(CSelectPLC::kIdPlc1Driver), kNative);
    EXPECT_FALSE(dialog.FindWindow(CSelectPLC::kIdPlc2Driver)->IsEnabled());

    // Choosing the already selected driver again and firing the change handler must write no
    // driver attributes file and leave the selection unchanged.
    dialog.SelectDlgItemString(CSelectPLC::kIdPlc1Driver, kNative);
    dialog.OnDriverChanged(1);
    EXPECT_FALSE(fs::exists(GetProjectFileName(g_strProjectPath, PFK_DRIVER_ATTRIBUTES)));
    EXPECT_FALSE(dialog.IsSelectionChanged());

    // Checking the second PLC box grows the driver list to two, enables the second combo and shows
    // in it the name the list holds for PLC 2.
    dialog.CheckDlgButton(CSelectPLC::kIdSecondPlc, 1);
    dialog.OnSecondPlcClicked();
    ASSERT_EQ(dialog.m_pDrivers->GetCount(), 2u);
    EXPECT_FALSE(dialog.GetDlgItemText(CSelectPLC::kIdPlc2Driver).empty());
    EXPECT_EQ(dialog.GetDlgItemText(CSelectPLC::kIdPlc2Driver), dialog.m_pDrivers->GetPlcName(2));
    EXPECT_TRUE(dialog.FindWindow(CSelectPLC::kIdPlc2Driver)->IsEnabled());
    dialog.Destroy();
}

TEST_F(SelectPLCTest, DeselectingTheSecondPlcAsksAndNoKeepsBoth)
{
    CSelectPLC dialog(nullptr);
    ASSERT_TRUE(dialog.LoadDrivers(kNative, kEthernet));
    dialog.OnInitDialog();
    EXPECT_TRUE(dialog.m_bTwoPlcsAtStart);
    EXPECT_EQ(dialog.IsDlgButtonChecked(CSelectPLC::kIdSecondPlc), 1);
    dialog.CheckDlgButton(CSelectPLC::kIdSecondPlc, 0);
    dialog.OnSecondPlcClicked();
    // Queued before OnOK because the confirmation box raised inside OnOK takes it; IDNO leaves no
    // result and keeps both drivers.
    m_dialogs->QueueMessageAnswer(plat::IDNO);
    dialog.OnOK();
    EXPECT_FALSE(dialog.GetResult().has_value());
    EXPECT_EQ(dialog.m_pDrivers->GetCount(), 2u);
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text,
              "You have deselected second PLC. All it's tags will become internal. Do you want to continue?");

    // Answering yes ends the dialog with IDOK, marks the drivers changed and leaves one driver.
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    dialog.OnOK();
    EXPECT_EQ(dialog.GetResult(), plat::IDOK);
    EXPECT_TRUE(dialog.m_bDriversChanged);
    EXPECT_EQ(dialog.m_pDrivers->GetCount(), 1u);
    dialog.Destroy();
}

TEST_F(SelectPLCTest, ADriverChangeIsJudgedNewAgainstCurrent)
{
    // The project's current driver is the Ethernet one; its library judges the new driver.
    CPlcDetailsList& current = *m_world.m_drivers;
    current.RemoveAllDrivers();
    ASSERT_TRUE(current.LoadDriversByCode(0x21, 1, 0, 0));
    struct Case {
        const char* newDriver;
        std::string message;
    };
    const Case cases[] = {
        {kNative, std::string("Error P02_1:  \"") + kNative + "\" is not compatible with \"" + kEthernet +
                      "\" \nIf you continue, any tag with an invalid PLC address will be converted to an internal "
                      "tag.\nDo you want to Continue ?"},
        {kEthernet, "Error P02_2:  Change in selected plc may result in possible loss \nof tag data.  Do you want to "
                    "continue?"},
    };
    // Clear empties the recorded messages for each case, so exactly one box per judgement is
    // counted; the queued IDNO makes ConfirmDriverChange return false.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newDriver);
        m_dialogs->Clear();
        m_dialogs->QueueMessageAnswer(plat::IDNO);
        EXPECT_FALSE(current.ConfirmDriverChange(1, c.newDriver));
        ASSERT_EQ(m_dialogs->Messages().size(), 1u);
        EXPECT_EQ(m_dialogs->Messages()[0].text, c.message);
    }
    FreeNubrixDll();
}

}  // namespace
