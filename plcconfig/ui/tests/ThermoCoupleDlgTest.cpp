// The "Thermocouple Configuration" dialog: each input's word splits into
// its type, unit and report combos, a combo change rewrites the value and
// range, the CJC sensor of input 4 locks its unit and report, and OK or
// Apply read the value texts back in the chosen base.

#include <gtest/gtest.h>

#include <wx/choice.h>

#include "plclib/HelpDisplay.h"
#include "platform/ui/tests/UiTestShots.h"
#include "plcconfig/tests/PlcConfigTestFixture.h"
#include "plcconfig/ui/ThermoCoupleDlg.h"

namespace {

using ThermoDlg = CThermoCoupleDlg;

class ThermoCoupleDlgTest : public PlcConfigTest {
protected:
    void SetUp() override
    {
        PlcConfigTest::SetUp();
        ThermocoupleDisplayFormat() = 0;
    }
    void TearDown() override
    {
        m_dlg.reset();
        ThermocoupleDisplayFormat() = 0;
        PlcConfigTest::TearDown();
    }
    ThermoDlg& Open(std::array<int32_t, 4> words)
    {
        m_dlg = std::make_unique<ThermoDlg>(nullptr, 33, 9);
        m_dlg->m_params.m_words = words;
        m_dlg->OnInitDialog();
        return *m_dlg;
    }
    wxChoice& Combo(int firstId, int input) const { return *m_dlg->FindCtrl<wxChoice>(firstId + input); }
    void Choose(int firstId, int input, int index)
    {
        Combo(firstId, input).SetSelection(index);
        m_dlg->OnComboChanged(input);
    }
    [[nodiscard]] std::string Text(int firstId, int input) const { return m_dlg->GetDlgItemText(firstId + input); }

    std::unique_ptr<ThermoDlg> m_dlg;
};

TEST_F(ThermoCoupleDlgTest, WordsSplitIntoTheirCombos)
{
    ThermoDlg& dlg = Open({81, 0xC0 | 7, 0x80 | 2, 13});
    EXPECT_EQ(Text(ThermoDlg::kIdFirstInputRegister, 0), "IR9");
    EXPECT_EQ(Text(ThermoDlg::kIdFirstConfigRegister, 3), "OR36");
    // K type, Fahrenheit, use low value.
    EXPECT_EQ(Combo(ThermoDlg::kIdFirstType, 0).GetSelection(), 1);
    EXPECT_EQ(Combo(ThermoDlg::kIdFirstUnit, 0).GetSelection(), 1);
    EXPECT_EQ(Combo(ThermoDlg::kIdFirstReport, 0).GetSelection(), 1);
    EXPECT_EQ(Text(ThermoDlg::kIdFirstValue, 0), "81");
    EXPECT_EQ(Text(ThermoDlg::kIdFirstRange, 0), "-328 to 2502");
    // Report bits 11 and 10 both read as "Use high value".
    EXPECT_EQ(Combo(ThermoDlg::kIdFirstReport, 1).GetStringSelection(), "Use high value");
    EXPECT_EQ(Combo(ThermoDlg::kIdFirstReport, 2).GetStringSelection(), "Use high value");
    EXPECT_EQ(Text(ThermoDlg::kIdFirstValue, 2), "194");
    // Only input 4 offers the CJC sensor; its unit and report are locked.
    EXPECT_EQ(Combo(ThermoDlg::kIdFirstType, 0).GetCount(), 9u);
    EXPECT_EQ(Combo(ThermoDlg::kIdFirstType, 3).GetStringSelection(), "CJC Sensor (LM19)");
    EXPECT_EQ(Combo(ThermoDlg::kIdFirstUnit, 3).GetStringSelection(), "N/A");
    EXPECT_FALSE(Combo(ThermoDlg::kIdFirstUnit, 3).IsEnabled());
    EXPECT_FALSE(Combo(ThermoDlg::kIdFirstReport, 3).IsEnabled());
    EXPECT_EQ(Text(ThermoDlg::kIdFirstRange, 3), "N/A");
    EXPECT_EQ(Text(ThermoDlg::kIdFirstValue, 3), "13");
    EXPECT_FALSE(dlg.GetDlgItem(ThermoDlg::kIdApply)->IsEnabled());
    plat::ui::testing::SaveWindowShot(dlg, "thermocouple-dialog");

    dlg.OnOK();
    EXPECT_EQ(dlg.GetResult(), plat::IDOK);
    // Bits 10 are stored back as 11.
    EXPECT_EQ(dlg.m_params.m_words, (std::array<int32_t, 4>{81, 199, 0xC0 | 2, 13}));
}

TEST_F(ThermoCoupleDlgTest, TypesWithoutAnEntryKeepTheirWord)
{
    // Type 11 has no entry; type 9 on input 4 falls on the CJC entry without its handling.
    ThermoDlg& dlg = Open({0x10 | 11, 0, 0, 9});
    EXPECT_EQ(Combo(ThermoDlg::kIdFirstType, 0).GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(Combo(ThermoDlg::kIdFirstUnit, 0).GetSelection(), 1);
    EXPECT_EQ(Text(ThermoDlg::kIdFirstRange, 0), "");
    EXPECT_EQ(Combo(ThermoDlg::kIdFirstType, 3).GetSelection(), ThermoDlg::kCjcEntry);
    EXPECT_TRUE(Combo(ThermoDlg::kIdFirstUnit, 3).IsEnabled());
    dlg.OnOK();
    EXPECT_EQ(dlg.m_params.m_words, (std::array<int32_t, 4>{0x10 | 11, 0, 0, 9}));
}

TEST_F(ThermoCoupleDlgTest, ComboChangesRewriteValueAndRange)
{
    ThermoDlg& dlg = Open({0, 0, 0, 0});
    Choose(ThermoDlg::kIdFirstType, 1, 6);    // B type
    Choose(ThermoDlg::kIdFirstUnit, 1, 2);    // Kelvin
    Choose(ThermoDlg::kIdFirstReport, 1, 2);  // use high value
    EXPECT_EQ(Text(ThermoDlg::kIdFirstValue, 1), "230");
    EXPECT_EQ(Text(ThermoDlg::kIdFirstRange, 1), " 523 to 2093");
    EXPECT_TRUE(dlg.GetDlgItem(ThermoDlg::kIdApply)->IsEnabled());

    // The CJC sensor and back: the unit and report come back at their first entries.
    Choose(ThermoDlg::kIdFirstUnit, 3, 1);
    Choose(ThermoDlg::kIdFirstType, 3, ThermoDlg::kCjcEntry);
    EXPECT_EQ(Text(ThermoDlg::kIdFirstValue, 3), "13");
    EXPECT_EQ(Combo(ThermoDlg::kIdFirstUnit, 3).GetCount(), 1u);
    Choose(ThermoDlg::kIdFirstType, 3, 8);
    EXPECT_EQ(Combo(ThermoDlg::kIdFirstUnit, 3).GetCount(), 3u);
    EXPECT_TRUE(Combo(ThermoDlg::kIdFirstUnit, 3).IsEnabled());
    EXPECT_EQ(Combo(ThermoDlg::kIdFirstUnit, 3).GetSelection(), 0);
    EXPECT_EQ(Text(ThermoDlg::kIdFirstValue, 3), "8");
    EXPECT_EQ(Text(ThermoDlg::kIdFirstRange, 3), "0 to 100");
}

TEST_F(ThermoCoupleDlgTest, HexadecimalFormatIsShownReadBackAndRemembered)
{
    ThermoDlg& dlg = Open({81, 0, 0, 0});
    dlg.CheckDlgButton(ThermoDlg::kIdHex, 1);
    dlg.OnFormatClicked();
    EXPECT_EQ(Text(ThermoDlg::kIdFirstValue, 0), "0x51");
    EXPECT_EQ(ThermocoupleDisplayFormat(), 0) << "remembered only at OK";
    // Apply closes as OK does, reading the texts in base 16.
    wxCommandEvent apply(wxEVT_BUTTON, ThermoDlg::kIdApply);
    dlg.ProcessWindowEvent(apply);
    EXPECT_EQ(dlg.GetResult(), plat::IDOK);
    EXPECT_EQ(dlg.m_params.m_words[0], 81);
    EXPECT_EQ(ThermocoupleDisplayFormat(), 1);

    ThermoDlg& again = Open({0x51, 0, 0, 0});
    EXPECT_TRUE(again.IsDlgButtonChecked(ThermoDlg::kIdHex));
    EXPECT_EQ(Text(ThermoDlg::kIdFirstValue, 0), "0x51");
}

TEST_F(ThermoCoupleDlgTest, CancelLeavesTheWordsAndHelpOpensItsTopic)
{
    uint32_t topic = 0;
    const HelpDisplayHandler previous = SetHelpDisplayHandler([&topic](const HelpRequest& request) {
        topic = request.contextId;
        return true;
    });
    ThermoDlg& dlg = Open({5, 6, 7, 8});
    Choose(ThermoDlg::kIdFirstType, 0, 1);
    dlg.OnHelp();
    EXPECT_EQ(topic, ThermoDlg::kHelpTopic);
    dlg.OnCancel();
    EXPECT_EQ(dlg.GetResult(), plat::IDCANCEL);
    EXPECT_EQ(dlg.m_params.m_words, (std::array<int32_t, 4>{5, 6, 7, 8}));
    SetHelpDisplayHandler(previous);
}

}  // namespace
