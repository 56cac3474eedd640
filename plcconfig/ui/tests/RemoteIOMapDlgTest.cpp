// "Auto Configure PLC Hardware": detected codes against the page's modules,
// the rack size they give, the choices and what OK makes of them.

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/listctrl.h>

#include "app/Globals.h"
#include "comm/CommEnvironment.h"
#include "platform/ui/WxString.h"
#include "platform/ui/tests/UiTestShots.h"
#include "plcconfig/LadSystemAttr.h"
#include "plcconfig/tests/PlcConfigTestFixture.h"
#include "plcconfig/ui/LadOptionsSheet.h"
#include "plcconfig/ui/RemoteIOMapDlg.h"
#include "plcconfig/ui/RemoteIOModulesPage.h"

namespace {

using MapDlg = CLadRemoteIOMapDlg;

// Exercises the auto-configure dialog, which sets detected module codes against the modules of the
// IO page and lets the user choose, per position, the current or the detected module. SetUp makes
// seven slots with positions 0 to 6, all unconfigured; Place overwrites one slot before Open
// builds the dialog on those slots, the system attributes and the codes. OK writes the choices
// back into the same slot list and attributes, so results are read there. The last test drives the
// dialog from the page through the settable reader and runner hooks instead.
class RemoteIOMapDlgTest : public PlcConfigTest {
protected:
    void SetUp() override
    {
        PlcConfigTest::SetUp();
        // The defaults give the three-module rack the dialog shows as the current size.
        m_attr.ResetToDefaults();
        // Seven slots, one per position of the largest rack; the dialog reads them by position.
        for (int i = 0; i < 7; ++i) {
            m_modules.push_back(std::make_unique<CLadRemoteIOModule>());
            m_modules.back()->m_nPosition = i;
        }
    }
    void TearDown() override
    {
        // Both hooks are reset to empty so a later test gets neither fake.
        SetDetectedModulesReader({});
        SetIOMapDialogRunner({});
        g_bProjectOpen = false;
        PlcConfigTest::TearDown();
    }
    void Place(int serial, int position, int input, int output)
    {
        // Copies into the slot already in the list rather than replacing its pointer.
        m_modules[static_cast<size_t>(position)]->CopyFrom(CLadRemoteIOModule(serial, position, input, output));
    }
    std::unique_ptr<MapDlg> Open(std::vector<uint8_t> codes)
    {
        // Codes are listed by position: the first one is for M1.
        auto dialog = std::make_unique<MapDlg>(nullptr, m_modules, m_attr, std::move(codes));
        dialog->OnInitDialog();
        return dialog;
    }

    CLadSystemAttr m_attr;
    CLadRemoteIOModuleList m_modules;
};

TEST_F(RemoteIOMapDlgTest, CandidatesAndRackSizeOfTheDetectedCodes)
{
    std::vector<int32_t> serials;
    std::string text;
    // Code 239 offers four serials, so the dialog gives it a choice box.
    EXPECT_TRUE(MapDlg::GetCandidates(239, serials, text));
    EXPECT_EQ(serials, (std::vector<int32_t>{49, 50, 51, 52}));
    EXPECT_EQ(text, "4 RTD Inputs");
    // An unknown code returns false with no candidates, and its text carries the code in hex.
    EXPECT_FALSE(MapDlg::GetCandidates(0x12, serials, text));
    EXPECT_TRUE(serials.empty());
    EXPECT_EQ(text, "Not Configured [0x12]");
    // Rack index by code count: up to four codes give 0, five or six give 1, seven give 2.
    for (const auto& [codes, base] : std::vector<std::pair<size_t, int32_t>>{{0, 0}, {4, 0}, {5, 1}, {6, 1}, {7, 2}})
        EXPECT_EQ(MapDlg::DetectedBaseSize(codes), base) << codes;

    // Six codes: a rack of five, which differs from the current three, so the rack radios are open.
    auto dialog = Open({191, 254, 253, 127, 239, 0x12});
    // Index 1, shown as 5 Modules.
    EXPECT_EQ(dialog->DetectedBase(), 1);
    EXPECT_EQ(dialog->GetDlgItemText(MapDlg::kIdCurrent), "3 Modules");
    EXPECT_EQ(dialog->GetDlgItemText(MapDlg::kIdDetected), "5 Modules");
    EXPECT_TRUE(dialog->GetDlgItem(MapDlg::kIdUseCurrent)->IsEnabled());
    // Control ids count from 1 for position 0, so kIdDetected + 1 is M1; a single candidate shows
    // its catalogue name on a second line.
    EXPECT_EQ(dialog->GetDlgItemText(MapDlg::kIdDetected + 1), "16 DC Inputs\n     LX-16DI");
    EXPECT_EQ(dialog->GetDlgItemText(MapDlg::kIdDetected + 3), "8 Discrete Outputs");
    // kIdCombo + 5 is M5, whose code 239 offers four choices.
    auto* rtd = dialog->FindCtrl<wxChoice>(MapDlg::kIdCombo + 5);
    ASSERT_EQ(rtd->GetCount(), 4u);
    EXPECT_TRUE(rtd->IsShown());
    EXPECT_EQ(plat::ui::FromWx(rtd->GetString(0)), "LX-4RTD1 - Pt100");
    // M1's code has one candidate, so its choice stays hidden.
    EXPECT_FALSE(dialog->FindCtrl<wxChoice>(MapDlg::kIdCombo + 1)->IsShown()) << "one candidate";
    EXPECT_EQ(dialog->GetChosenSerial(0), 37);
    // The unknown code at position 5 and the empty position 6 both choose serial 0.
    EXPECT_EQ(dialog->GetChosenSerial(5), 0) << "unknown code";
    EXPECT_EQ(dialog->GetChosenSerial(6), 0) << "nothing detected";
    EXPECT_EQ(dialog->GetDlgItemText(MapDlg::kIdFinal), "5 Modules");
    EXPECT_EQ(dialog->GetDlgItemText(MapDlg::kIdCurrent + 4), "Not Configured");
    // kIdCurrent + 6 is M6, past the five-module rack, so it reads Not Applicable rather than Not
    // Configured.
    EXPECT_EQ(dialog->GetDlgItemText(MapDlg::kIdCurrent + 6), "Not Applicable") << "beyond the detected rack";
    // The final column adds the address range the chosen module takes.
    EXPECT_EQ(dialog->GetDlgItemText(MapDlg::kIdFinal + 1), "16 DC Inputs\n     LX-16DI\n     Input Address: I1 - I16");
    // Shown only for the screenshot, then hidden again.
    dialog->Show();
    plat::ui::testing::PumpUiEvents();
    plat::ui::testing::SaveWindowShot(*dialog, "io_auto_configure");
    dialog->Hide();
}

TEST_F(RemoteIOMapDlgTest, ADetectedModuleReplacesADifferentOneWithFreeAddresses)
{
    Place(37, 0, 1, 0);   // agrees with the detection
    Place(45, 1, 1, 1);   // an analog module where an RTD card sits
    Place(39, 2, 0, 1);   // beyond what the PLC reports
    // Two codes keep the three-module rack, so the rack index stays 0.
    auto dialog = Open({191, 239});
    EXPECT_FALSE(dialog->GetDlgItem(MapDlg::kIdUseCurrent + 1)->IsEnabled()) << "M1 agrees";
    EXPECT_TRUE(dialog->GetDlgItem(MapDlg::kIdUseCurrent + 2)->IsEnabled());
    EXPECT_TRUE(dialog->GetDlgItem(MapDlg::kIdUseCurrent + 3)->IsEnabled()) << "configured, nothing detected";
    auto* rtd = dialog->FindCtrl<wxChoice>(MapDlg::kIdCombo + 2);
    // Index 2 of candidates 49 to 52 is serial 51; OnChoiceChanged is called since SetSelection
    // raises no event.
    rtd->SetSelection(2);
    dialog->OnChoiceChanged();
    dialog->OnOK();
    EXPECT_EQ(dialog->GetResult(), plat::IDOK);
    EXPECT_EQ(m_modules[0]->m_nSerialId, 37);
    EXPECT_EQ(m_modules[0]->m_nInputStart, 1) << "kept";
    EXPECT_EQ(m_modules[1]->m_nSerialId, 51);
    EXPECT_EQ(m_modules[1]->m_bConfigured, 1);
    EXPECT_EQ(m_modules[1]->m_nInputStart, 1) << "IR1 is free once the analog module is gone";
    EXPECT_EQ(m_modules[2]->m_bConfigured, 0) << "reset with the initial choices";
    EXPECT_EQ(m_modules[2]->m_nPosition, 2);
    EXPECT_EQ(m_attr.m_nBaseSizeIndex, 0);
}

TEST_F(RemoteIOMapDlgTest, UseCurrentEverywhereIsACancel)
{
    Place(38, 0, 1, 0);
    // The current rack is already five modules, the size six codes give, so the rack choice
    // changes nothing.
    m_attr.m_nBaseSizeIndex = 1;
    auto dialog = Open({191, 254, 253, 127, 222, 206});
    dialog->CheckDlgButton(MapDlg::kIdAllCurrent, 1);
    // Checking the radio does not run the handler, so OnSelectAll(true) moves every position to
    // its current module.
    dialog->OnSelectAll(true);
    EXPECT_EQ(dialog->IsDlgButtonChecked(MapDlg::kIdAllCurrent), 1);
    EXPECT_EQ(dialog->IsDlgButtonChecked(MapDlg::kIdAllDetected), 0);
    dialog->OnOK();
    // Nothing differs from the current configuration, so OK ends as IDCANCEL and leaves the slots
    // alone.
    EXPECT_EQ(dialog->GetResult(), plat::IDCANCEL);
    EXPECT_EQ(m_modules[0]->m_nSerialId, 38);
    EXPECT_EQ(m_modules[1]->m_bConfigured, 0);
}

TEST_F(RemoteIOMapDlgTest, ThePageTakesTheResultAndItsTags)
{
    g_bProjectOpen = true;
    CLadOptionsSheet sheet("IO Configuration", LAD_OPTIONS_IO_CONFIGURATION, nullptr, m_attr);
    auto* page = new CLadRemoteIOModulesPage(sheet.GetBookCtrl(), m_attr);
    sheet.AddPage(page);
    sheet.OnInitDialog();
    ASSERT_TRUE(page->GetDlgItem(CLadRemoteIOModulesPage::kIdAutoConfigure)->IsEnabled());

    // A PLC that cannot be read changes nothing and shows no dialog.
    int shown = 0;
    // Stands in for the modal run: initializes the dialog, accepts its initial choices and returns
    // the result, counting each call.
    SetIOMapDialogRunner([&shown](MapDlg& dialog) {
        ++shown;
        dialog.OnInitDialog();
        dialog.OnOK();
        return dialog.GetResult().value_or(plat::IDCANCEL);
    });
    // While the device answers, the sheet rests and a second press does nothing.
    bool sheetEnabled = true;
    int reads = 0;
    // The device's message comes after the progress window has gone.
    SetDetectedModulesReader([&](std::vector<uint8_t>&) {
        ++reads;
        sheetEnabled = sheet.IsEnabled();
        page->OnAutoConfigure();
        CommMessageBox("Unable to Read Detected Modules.", plat::MB_OK | plat::MB_ICONERROR);
        EXPECT_TRUE(m_dialogs->Messages().empty()) << "shown under the progress window";
        return false;
    });
    page->OnAutoConfigure();
    // A failed read shows no map dialog, the nested press made no second read, and the sheet is
    // enabled again afterwards.
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(reads, 1);
    EXPECT_FALSE(sheetEnabled);
    EXPECT_TRUE(sheet.IsEnabled());
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Unable to Read Detected Modules.");

    // This reader succeeds with six codes.
    SetDetectedModulesReader([](std::vector<uint8_t>& codes) {
        codes = {191, 254, 253, 127, 222, 206};
        return true;
    });
    page->OnAutoConfigure();
    EXPECT_EQ(shown, 1);
    // Six codes give the five-module rack, which the map dialog's OK stores in the attributes.
    EXPECT_EQ(m_attr.m_nBaseSizeIndex, 1);
    ASSERT_EQ(page->RowCount(), 5);
    // M2 got the detected module, with inputs following M1's I1 to I16.
    EXPECT_EQ(plat::ui::FromWx(page->List().GetItemText(1, 1)), "8 AC Inputs [LX-8AI]");
    EXPECT_EQ(plat::ui::FromWx(page->List().GetItemText(1, 2)), "I17 - I24");
    EXPECT_EQ(plat::ui::FromWx(page->List().GetItemText(4, 2)), "IR1 - IR8");
    // The page's tag list gained the tags of the new modules.
    EXPECT_NE(page->TagAccess().FindTagByName("M4.OUTPUT_16", true), nullptr);
    // The sheet's OK moves the five slots into the attributes.
    sheet.PressOK();
    EXPECT_EQ(m_attr.m_remoteIOModules.size(), 5u);
}

}  // namespace
