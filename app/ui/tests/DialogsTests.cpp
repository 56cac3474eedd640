// The toolbar selection dialog and the program-language dialog, driven
// through their own handlers without a modal loop.

#include <gtest/gtest.h>

#include "FrameTestFixture.h"
#include "app/ui/AboutDlg.h"
#include "app/ui/Commands.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ProgramLanguage.h"
#include "app/ui/SelectPLanguage.h"
#include "app/ui/ToolbarSelectionDlg.h"
#include "outside/loader/ProgramLoader.h"
#include "plcconfig/ModuleInformation.h"
#include "platform/ui/tests/UiTestShots.h"

namespace {

using plat::ui::BST_CHECKED;
using plat::ui::BST_UNCHECKED;

// Every toolbar is off except TB_MATH and TB_STRING.
std::array<int32_t, kSelectableToolbarCount> SomeValues()
{
    std::array<int32_t, kSelectableToolbarCount> values{};
    values[TB_MATH] = 1;
    values[TB_STRING] = 1;
    return values;
}

TEST(ToolbarSelectionDlg, OpeningShowsTheValuesAndOkReadsThemBack)
{
    CLadToolbarSelectionDlg dialog;
    EXPECT_EQ(dialog.GetTitle(), "Select Toolbars");
    dialog.SetValues(SomeValues());
    dialog.OnInitDialog();
    // From the values read back below, box 1164 stands for TB_MATH and 1161 for TB_ETHERNET; 2143
    // is one of the boxes left unchecked.
    EXPECT_EQ(dialog.IsDlgButtonChecked(1164), BST_CHECKED);
    EXPECT_EQ(dialog.IsDlgButtonChecked(1169), BST_CHECKED);
    EXPECT_EQ(dialog.IsDlgButtonChecked(2143), BST_UNCHECKED);
    dialog.CheckDlgButton(1161, BST_CHECKED);
    dialog.CheckDlgButton(1164, BST_UNCHECKED);
    dialog.OnOK();
    // OK ends the dialog with IDOK and reads the boxes into its values.
    EXPECT_EQ(dialog.GetResult(), plat::IDOK);
    std::array<int32_t, kSelectableToolbarCount> expected = SomeValues();
    expected[TB_MATH] = 0;
    expected[TB_ETHERNET] = 1;
    EXPECT_EQ(dialog.Values(), expected);
}

TEST(ToolbarSelectionDlg, ResetToDefaultsThenOkOrCancel)
{
    std::array<int32_t, kSelectableToolbarCount> defaults{};
    defaults[TB_STANDARD] = 1;
    defaults[TB_PLC] = 1;
    {
        CLadToolbarSelectionDlg dialog;
        dialog.SetValues(SomeValues());
        dialog.OnInitDialog();
        dialog.OnResetToDefaults();
        // Reset only changes the boxes; the dialog stays open with no result.
        EXPECT_FALSE(dialog.GetResult().has_value()) << "the dialog stays open";
        // After the reset, 2143 and 1170 are the checked boxes, matching the two defaults, and
        // Math's box 1164 is cleared.
        EXPECT_EQ(dialog.IsDlgButtonChecked(2143), BST_CHECKED);
        EXPECT_EQ(dialog.IsDlgButtonChecked(1170), BST_CHECKED);
        EXPECT_EQ(dialog.IsDlgButtonChecked(1164), BST_UNCHECKED);
        dialog.OnOK();
        EXPECT_EQ(dialog.Values(), defaults);
    }
    {
        CLadToolbarSelectionDlg dialog;
        dialog.SetValues(SomeValues());
        dialog.OnInitDialog();
        dialog.OnResetToDefaults();
        dialog.OnCancel();
        EXPECT_EQ(dialog.GetResult(), plat::IDCANCEL);
        // The frame reads the values only after OK; the dialog's own copy
        // shows what Reset did.
        EXPECT_EQ(dialog.Values(), defaults);
    }
    // Every check box is there under its id.
    CLadToolbarSelectionDlg dialog;
    // Each id in kCheckBoxIds must have a control on a dialog that has not been initialised yet.
    for (int id : CLadToolbarSelectionDlg::kCheckBoxIds)
        EXPECT_NE(dialog.GetDlgItem(id), nullptr) << id;
}

TEST_F(FrameTest, LanguageDialogOffersEnglishAndSpanish)
{
    CMainFrame* frame = CreateFrame();
    ASSERT_NE(frame, nullptr);
    {
        CSelectPLanguage dialog(frame);
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.GetTitle(), "Select Program Loader Language");
        EXPECT_EQ(dialog.GetDlgItemText(CSelectPLanguage::kIdLabel), "Select Language :");
        // The combo holds two languages, with the first one selected.
        EXPECT_EQ(dialog.GetDlgItemCount(CSelectPLanguage::kIdCombo), 2);
        EXPECT_EQ(dialog.GetDlgItemSel(CSelectPLanguage::kIdCombo), 0);
        dialog.OnOK();  // the language in force: nothing happens
        EXPECT_TRUE(m_dialogs->Messages().empty());
        EXPECT_EQ(dialog.GetResult(), plat::IDOK);
    }
    {
        CSelectPLanguage dialog(frame);
        dialog.OnInitDialog();
        dialog.SetDlgItemSel(CSelectPLanguage::kIdCombo, 1);
        dialog.OnOK();  // no language file in the test's program folder
        // The failed switch shows exactly one message.
        EXPECT_EQ(m_dialogs->Messages().size(), 1u);
    }
    CSelectPLanguage again(frame);
    again.OnInitDialog();
    // The failed switch did not change the language, so a new dialog again selects the first
    // entry.
    EXPECT_EQ(again.GetDlgItemSel(CSelectPLanguage::kIdCombo), 0) << "English the next time";
}

// Help/About: the program's name in the caption, its version and maker, the
// IO module data's version line; the menu item runs it.
TEST_F(FrameTest, AboutBoxShowsTheProgramAndTheIoModuleDataVersions)
{
    // The module data gets only its version and date header lines, which the dialog joins into its
    // I/O line.
    ASSERT_TRUE(IOModuleCatalog().LoadText("## Version: 2.5\n## Date: 2026-01-02\n"));
    CAboutDlg dialog(nullptr);
    dialog.OnInitDialog();
    const CProgramLoader& loader = GetProgramLoader();
    EXPECT_EQ(dialog.GetTitle().utf8_string(), "About " + loader.GetAppName() + "...");
    // The test expects the display string appended directly after "Version".
    EXPECT_EQ(dialog.GetDlgItemText(CAboutDlg::kIdVersion), "Version" + loader.GetAppVersionDisplayStr());
    EXPECT_EQ(dialog.GetDlgItemText(CAboutDlg::kIdCompany), loader.GetCompanyName());
    EXPECT_EQ(dialog.GetDlgItemText(CAboutDlg::kIdIoConfig), "I/O Config version 2.5 [ 2026-01-02 ]");
    plat::ui::testing::SaveWindowShot(dialog, "about-box");
    dialog.OnOK();
    EXPECT_EQ(dialog.GetResult(), plat::IDOK);
    // Clearing the module data makes the menu-run dialog below show an empty I/O line.
    IOModuleCatalog().Clear();

    ASSERT_NE(CreateFrame(), nullptr);
    EXPECT_TRUE(m_frame->QueryCommandState(ID_APP_ABOUT).enabled);
    bool shown = false;
    // The hook runs once the dialog is shown modally; it records whether the I/O line is empty and
    // closes with OK, so RouteCommand can return.
    plat::ui::testing::WhenModal<CAboutDlg>([&shown](CAboutDlg& about) {
        shown = about.GetDlgItemText(CAboutDlg::kIdIoConfig).empty();
        about.OnOK();
    });
    ASSERT_TRUE(m_frame->RouteCommand(ID_APP_ABOUT));
    EXPECT_TRUE(shown) << "no version line without the module data";
}

}  // namespace
