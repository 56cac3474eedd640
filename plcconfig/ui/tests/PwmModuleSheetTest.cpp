// The "PWM Module" sheet: its channel pages show the registers of every
// row and the values of the chosen mode, a mode click changes the enabling
// and keeps what was typed, OK refuses a value out of range on the page
// at fault and otherwise stores each channel into the sheet's parameters.

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/radiobut.h>

#include "plclib/HelpDisplay.h"
#include "platform/ui/tests/UiTestShots.h"
#include "plcconfig/ModuleRegisters.h"
#include "plcconfig/tests/PlcConfigTestFixture.h"
#include "plcconfig/ui/PwmModuleSheet.h"
#include "tags/TagList.h"

namespace {

using PwmPage = CPWMModuleOutputChannelPage;

// Drives the PWM module sheet with no user: Open fills the sheet's parameters and start registers
// before OnInitDialog, so the channel pages are built from them, and the tests then read and type
// into page controls by id. Mode changes go through ClickMode, which checks the radio and then
// calls the page's handler itself. OK is pressed on the sheet, and refusals are read back from the
// fixture's recorded message boxes. The stored result is then checked in m_params and, through
// StoreToMemory, in the module output registers.
class PwmModuleSheetTest : public PlcConfigTest {
protected:
    // The sheet is destroyed before the base teardown runs, and the online query a test may have
    // set is cleared so the next test starts offline.
    void TearDown() override
    {
        m_sheet.reset();
        SetOnlineQuery({});
        PlcConfigTest::TearDown();
    }
    // Input start 9 and the default output start 33 are fixed here; with 33 the configuration
    // register reads OR33 and a row at Base + 2 reads OR35.
    CPWMModuleSheet& Open(bool singleChannel, const CPWMModuleParams& params, int32_t outputStart = 33)
    {
        m_sheet = std::make_unique<CPWMModuleSheet>("PWM Module", singleChannel, nullptr);
        m_sheet->m_params = params;
        m_sheet->m_nOutputStart = outputStart;
        m_sheet->m_nInputStart = 9;
        // Called only after the parameters and starts are set, since the pages take their first
        // values from them here.
        m_sheet->OnInitDialog();
        return *m_sheet;
    }
    static void ClickMode(PwmPage& page, int radio)
    {
        page.CheckDlgButton(radio, 1);
        // Checking the radio alone does not run the handler, so OnModeClicked is called to update
        // the mode bits, pin text and enabling.
        page.OnModeClicked();
    }
    static bool Enabled(const PwmPage& page, int id) { return page.GetDlgItem(id)->IsEnabled(); }
    [[nodiscard]] std::string LastMessage() const
    {
        // Gives an empty string when no message box was shown, so a test can compare it without
        // checking the list first.
        return m_dialogs->Messages().empty() ? std::string() : m_dialogs->Messages().back().text;
    }

    std::unique_ptr<CPWMModuleSheet> m_sheet;
};

TEST_F(PwmModuleSheetTest, PagesShowTheRegistersOfEveryRowAndTheValuesOfTheMode)
{
    CPWMModuleParams params;
    // Channel 1 runs in PTO mode and channel 2 in PLS mode.
    params.m_nOutputMode = {PWM_MODE_PTO, PWM_MODE_PLS};
    params.m_nRampUp[0] = 100;
    params.m_nDutyCycle[0] = 35;  // not a PTO value: not shown
    // The last setpoint is beyond the signed 32-bit range, so the page must show it unsigned, as
    // 4000000000.
    params.m_nPlsSetpoint[1] = {1, 2, 3, 4000000000u};
    CPWMModuleSheet& sheet = Open(false, params);
    ASSERT_EQ(sheet.GetPageCount(), 2);
    EXPECT_EQ(sheet.GetPage(0)->GetPageTitle(), "Output Channel 1");
    EXPECT_EQ(sheet.GetPage(1)->GetPageTitle(), "Output Channel 2");

    PwmPage& one = *sheet.ChannelPage(1);
    EXPECT_TRUE(one.IsDlgButtonChecked(PwmPage::kIdModePto));
    EXPECT_EQ(one.GetDlgItemText(PwmPage::kIdConfigAddress), "OR33");
    // Channel 1's mode takes bits 3 to 0 of the configuration word; PTO reads 0000.
    EXPECT_EQ(one.GetDlgItemText(PwmPage::kIdModeBits), "b3b2b1b0 = 0000");
    EXPECT_EQ(one.GetDlgItemText(PwmPage::kIdPinText), "Pin 10: PTO 1 Out\n  Pin 8: PTO 1 Direction\n");
    EXPECT_EQ(one.GetDlgItemText(PwmPage::EditId(PWM_ROW_RAMP_UP)), "100");
    // Row registers count from the output start: ramp up at Base + 2 is 33 + 2, so OR35.
    EXPECT_EQ(one.GetDlgItemText(PwmPage::kIdFirstAddress + PWM_ROW_RAMP_UP), "OR35");
    EXPECT_EQ(one.GetDlgItemText(PwmPage::kIdFirstBase + PWM_ROW_RAMP_UP), "Base + 2");
    // A PTO page neither shows nor enables the duty cycle it was given.
    EXPECT_EQ(one.GetDlgItemText(PwmPage::EditId(PWM_ROW_DUTY_CYCLE)), "");
    EXPECT_FALSE(Enabled(one, PwmPage::EditId(PWM_ROW_DUTY_CYCLE)));
    EXPECT_TRUE(Enabled(one, PwmPage::kIdDirectionOn));
    EXPECT_TRUE(one.IsDlgButtonChecked(PwmPage::kIdDirectionOff));

    sheet.SetActivePage(1);
    PwmPage& two = *sheet.ChannelPage(2);
    EXPECT_TRUE(two.IsDlgButtonChecked(PwmPage::kIdModePls));
    // Channel 2 uses bits 7 to 4; PLS reads 0011.
    EXPECT_EQ(two.GetDlgItemText(PwmPage::kIdModeBits), "b7b6b5b4 = 0011");
    EXPECT_EQ(two.GetDlgItemText(PwmPage::kIdFirstLabel + PWM_ROW_PLS_2_OFF), "PLS 4 OFF Setpoint");
    EXPECT_EQ(two.GetDlgItemText(PwmPage::EditId(PWM_ROW_PLS_2_OFF)), "4000000000");
    // The label names the register the value is stored in.
    EXPECT_EQ(two.GetDlgItemText(PwmPage::kIdFirstAddress + PWM_ROW_PLS_2_OFF), "OR49");
    // OR49 is 33 + 16, the same offset the base column shows.
    EXPECT_EQ(two.GetDlgItemText(PwmPage::kIdFirstBase + PWM_ROW_PLS_2_OFF), "Base + 16");
    EXPECT_FALSE(Enabled(two, PwmPage::EditId(PWM_ROW_RAMP_UP)));
    EXPECT_FALSE(Enabled(two, PwmPage::kIdDirectionOn));
    plat::ui::testing::SaveWindowShot(sheet, "pwm-sheet-channel2-pls");
}

TEST_F(PwmModuleSheetTest, SingleChannelModuleHasOnePage)
{
    // A single-channel sheet has one page and no page 2, and its pin text names pairs of pins.
    CPWMModuleSheet& sheet = Open(true, CPWMModuleParams());
    ASSERT_EQ(sheet.GetPageCount(), 1);
    EXPECT_EQ(sheet.GetPage(0)->GetPageTitle(), "Output Channel");
    EXPECT_EQ(sheet.ChannelPage(2), nullptr);
    EXPECT_EQ(sheet.ChannelPage(1)->GetDlgItemText(PwmPage::kIdPinText), "Pins 10,9: PTO Out\n  Pins 8,7: PTO Direction\n");
    plat::ui::testing::SaveWindowShot(sheet, "pwm-sheet-single-channel");
}

TEST_F(PwmModuleSheetTest, ModeClickChangesEnablingAndKeepsTypedValues)
{
    CPWMModuleSheet& sheet = Open(false, CPWMModuleParams());
    PwmPage& one = *sheet.ChannelPage(1);
    // A value typed into a PTO row before the mode changes.
    one.SetDlgItemText(PwmPage::EditId(PWM_ROW_RAMP_DOWN), "77");
    ClickMode(one, PwmPage::kIdModePwm);
    EXPECT_EQ(one.GetDlgItemText(PwmPage::kIdModeBits), "b3b2b1b0 = 0010");
    EXPECT_EQ(one.GetDlgItemText(PwmPage::kIdPinText), "Pin 10: PWM 1 Out\n  Pin 8: PWM 1 Direction\n");
    // PWM disables ramp down and enables the duty cycle, and the mode bits read 0010.
    EXPECT_FALSE(Enabled(one, PwmPage::EditId(PWM_ROW_RAMP_DOWN)));
    EXPECT_TRUE(Enabled(one, PwmPage::EditId(PWM_ROW_DUTY_CYCLE)));
    ClickMode(one, PwmPage::kIdModePto);
    // Back in PTO the typed 77 is still there, so a mode click changes enabling without clearing
    // edits.
    EXPECT_EQ(one.GetDlgItemText(PwmPage::EditId(PWM_ROW_RAMP_DOWN)), "77");
    EXPECT_TRUE(Enabled(one, PwmPage::EditId(PWM_ROW_RAMP_DOWN)));
    ClickMode(one, PwmPage::kIdModePls);
    // In PLS only the rows from PLS 1 ON onward are enabled; the direction row is left out of the
    // check.
    for (int32_t row = 0; row < kPwmChannelRowCount; ++row)
        if (row != PWM_ROW_DIRECTION)
            EXPECT_EQ(Enabled(one, PwmPage::EditId(row)), row >= PWM_ROW_PLS_1_ON) << row;
}

TEST_F(PwmModuleSheetTest, OkRefusesAValueOutOfRangeAndStoresBothChannels)
{
    CPWMModuleParams params;
    // No page edits this value, so it must come through OK unchanged.
    params.m_nInputCountMode = 2;  // no page: kept as it is
    params.m_nOutputMode = {PWM_MODE_PTO, PWM_MODE_PWM};
    CPWMModuleSheet& sheet = Open(false, params);
    PwmPage& one = *sheet.ChannelPage(1);
    for (const auto& [row, text] : std::initializer_list<std::pair<int32_t, const char*>>{
             {PWM_ROW_RAMP_UP, "100"}, {PWM_ROW_RAMP_DOWN, "200"}, {PWM_ROW_FREQUENCY, "10001"},
             {PWM_ROW_PULSE_COUNT, "70000"}})
        one.SetDlgItemText(PwmPage::EditId(row), text);
    // Channel 1's direction is set on; its stored word reads 1 below.
    one.CheckDlgButton(PwmPage::kIdDirectionOn, 1);
    one.CheckDlgButton(PwmPage::kIdDirectionOff, 0);
    // 10001 is one past the limit of 10000, so OK is refused, no result is set and a warning names
    // the range.
    sheet.PressOK();
    EXPECT_FALSE(sheet.GetResult().has_value());
    EXPECT_EQ(LastMessage(), "Frequency must be between 0 and 10000!");
    ASSERT_FALSE(m_dialogs->Messages().empty());
    EXPECT_EQ(m_dialogs->Messages().back().type & plat::MB_ICONMASK, plat::MB_ICONWARNING);

    // With channel 1 corrected, channel 2 gets an empty frequency while page 0 is active, so the
    // refusal has to turn to the page at fault.
    one.SetDlgItemText(PwmPage::EditId(PWM_ROW_FREQUENCY), "50");
    sheet.SetActivePage(1);
    PwmPage& two = *sheet.ChannelPage(2);
    two.SetDlgItemText(PwmPage::EditId(PWM_ROW_RAMP_UP), "5");
    two.SetDlgItemText(PwmPage::EditId(PWM_ROW_DUTY_CYCLE), "350");
    two.SetDlgItemText(PwmPage::EditId(PWM_ROW_FREQUENCY), "");
    // Cleared so LastMessage can only see what the next OK shows.
    m_dialogs->Clear();
    sheet.SetActivePage(0);
    sheet.PressOK();
    EXPECT_EQ(LastMessage(), "Frequency not specified!");
    EXPECT_EQ(sheet.GetActivePage(), &two);
    two.SetDlgItemText(PwmPage::EditId(PWM_ROW_FREQUENCY), "1000");
    sheet.PressOK();
    // Both pages now pass, so OK sets IDOK and writes each channel into m_params.
    ASSERT_EQ(sheet.GetResult(), plat::IDOK);

    const CPWMModuleParams& stored = sheet.m_params;
    EXPECT_EQ(stored.m_nInputCountMode, 2);
    EXPECT_EQ(stored.m_nOutputMode[1], PWM_MODE_PWM);
    EXPECT_EQ(stored.m_nDutyCycle[1], 350);
    EXPECT_EQ(stored.m_nFrequency[1], 1000);
    // Channel 2's direction was never set, so it stays 0.
    EXPECT_EQ(stored.m_bDirectionBit[1], 0);
    // The parameters are written from OR33 on, 18 registers in all.
    stored.StoreToMemory(33);
    // Word 0 holds the input count mode 2 in its high byte and channel 2's PWM mode in bits 7 to
    // 4; channel 1's PTO adds nothing, as its bits read 0000. Words 2 to 6 are channel 1's ramp
    // up, ramp down, frequency and pulse count split low then high (70000 gives 4464, then 1); the
    // 1 at word 7 matches its direction being on. Channel 2's ramp up, frequency and duty cycle
    // sit at words 10, 12 and 14.
    const uint16_t expected[] = {(2 << 8) | (PWM_MODE_PWM << 4), 0, 100, 200, 50, 70000 & 0xFFFF, 70000 >> 16, 1,
                                 0, 0, 5, 0, 1000, 0, 350, 0, 0, 0};
    for (int32_t r = 0; r < 18; ++r)
        EXPECT_EQ(GetModuleOutputRegister16(33 + r), expected[r]) << "OR" << 33 + r;
}

TEST_F(PwmModuleSheetTest, OnlineDisablesEveryRadioAndEdit)
{
    // With the query answering online, the page opens with its mode radios, direction radios and
    // edits disabled.
    SetOnlineQuery([] { return true; });
    CPWMModuleSheet& sheet = Open(false, CPWMModuleParams());
    PwmPage& one = *sheet.ChannelPage(1);
    for (const int id : {PwmPage::kIdModePto, PwmPage::kIdModePwm, PwmPage::kIdModePls, PwmPage::kIdDirectionOn,
                         PwmPage::EditId(PWM_ROW_RAMP_UP), PwmPage::EditId(PWM_ROW_PULSE_COUNT)})
        EXPECT_FALSE(Enabled(one, id)) << id;
    // A mode click while online must not enable the rows of the new mode.
    ClickMode(one, PwmPage::kIdModePwm);
    EXPECT_FALSE(Enabled(one, PwmPage::EditId(PWM_ROW_DUTY_CYCLE)));
}

TEST_F(PwmModuleSheetTest, CreateTagBoxAndHelp)
{
    uint32_t topic = 0;
    // The handler keeps the context id of the request; the handler it replaces is put back at the
    // end.
    const HelpDisplayHandler previous = SetHelpDisplayHandler([&topic](const HelpRequest& request) {
        topic = request.contextId;
        return true;
    });
    CPWMModuleSheet& sheet = Open(false, CPWMModuleParams());
    ASSERT_NE(sheet.CreateTagBox(), nullptr);
    EXPECT_TRUE(sheet.CreateTagBox()->IsShown());
    EXPECT_FALSE(sheet.CreateTagBox()->GetValue());
    sheet.CreateTagBox()->SetValue(true);
    // SetValue raises no checkbox event, so the event is built and sent by hand to reach the
    // sheet's handler, which sets m_bCreateTag.
    wxCommandEvent click(wxEVT_CHECKBOX, CPWMModuleSheet::kIdCreateTag);
    click.SetEventObject(sheet.CreateTagBox());
    sheet.CreateTagBox()->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(sheet.m_bCreateTag);
    // OnHelp must ask for the sheet's own topic.
    sheet.OnHelp();
    EXPECT_EQ(topic, CPWMModuleSheet::kHelpTopic);
    SetHelpDisplayHandler(previous);
}

}  // namespace
