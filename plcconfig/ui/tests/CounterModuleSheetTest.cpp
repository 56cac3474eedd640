// The counter module sheet: a two-counter module gets four pages, any other
// module the three one-counter pages; the pages show the parameter set with
// the module's register names, the mode buttons store at once, OK refuses a
// value above 16777215 on the page that holds it, and the sheet's copy goes
// back to the caller only on OK. Online the pages only show.

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include "app/tests/AppTestFixture.h"
#include "platform/ui/WxString.h"
#include "platform/ui/tests/UiTestShots.h"
#include "plcconfig/LadSystemAttr.h"
#include "plcconfig/ui/CounterModuleSheet.h"
#include "plclib/HelpDisplay.h"

namespace {

using Values = CLadCounterValuesPage;
constexpr const char* kCounterRangeMessage = "Value Range is 0 - 16777215.\n\nPlease Re-enter Input!";

// Fixture for the counter sheet. Each test fills m_params and opens a sheet over a copy of it,
// then reads the result from the sheet's own m_params. For the entry function, the result is read
// back from m_params itself.
class CounterModuleSheetTest : public AppTest {
protected:
    // Resets every hook a test may install: the sheet runner, the help handler and the online
    // query. Without this, a stub from one test would still answer in the next.
    void TearDown() override
    {
        SetLadCounterSheetRunner({});
        SetHelpDisplayHandler(nullptr);
        LadSystemAttrServices().isOnline = {};
        AppTest::TearDown();
    }
    /// The sheet of the module type over m_params, at OR101 and IR7, initialised.
    std::unique_ptr<CLadCounterSheet> OpenSheet(int32_t moduleType)
    {
        // The sheet gets a copy of m_params, so changing m_params afterwards does not reach an
        // open sheet.
        auto sheet = std::make_unique<CLadCounterSheet>("Counter module configuration", moduleType, nullptr);
        sheet->m_params = m_params;
        // The bases are set before OnInitDialog, and the tests expect the register names built
        // from them (OR101, IR7) right after it.
        sheet->m_nORBase = 101;
        sheet->m_nIRBase = 7;
        sheet->m_nModuleNumber = 1;
        sheet->OnInitDialog();
        return sheet;
    }
    [[nodiscard]] std::vector<std::string> Texts() const
    {
        // Collects only the texts of the messages shown so far, in the order they were shown.
        std::vector<std::string> texts;
        for (const auto& message : m_dialogs->Messages())
            texts.push_back(message.text);
        return texts;
    }

    CLadCounterParameters m_params;
};

TEST_F(CounterModuleSheetTest, TwoCounterModuleShowsItsFourPages)
{
    m_params.m_nC1Sp1On = 100;
    m_params.m_nC1Sp1Off = 200;
    m_params.m_nC1Sp2On = 300;
    m_params.m_nC1Sp2Off = 400;
    // 16777215 is the top of the accepted range, so the page must show it unchanged.
    m_params.m_nC1Preset = 16777215;
    m_params.m_nC1CountMode = 2;
    m_params.m_nC1PresetMode = 2;
    m_params.m_nC2Sp1On = 5;
    m_params.m_nC2Preset = 9;
    m_params.m_nC2CountMode = 4;
    // Only kTwoCounterModuleType gives four pages. Other types give the three one-counter pages,
    // as the test with type 1 shows.
    auto sheet = OpenSheet(CLadCounterSheet::kTwoCounterModuleType);
    ASSERT_EQ(sheet->GetPageCount(), 4);
    const std::vector<std::string> titles = {"Counter 1", "Counter2", "Output Register's Information",
                                             "Input Register's Information"};
    const std::vector<int> dialogs = {CLadCounterOnePage::kDialogId, CLadCounterTwoPage::kDialogId,
                                      CLadCounterOPRegisterInfoPage::kDialogId,
                                      CLadCounterIPRegisterInfoPage::kDialogId};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sheet->GetPage(i)->GetPageTitle(), titles[static_cast<size_t>(i)]);
        EXPECT_EQ(sheet->GetPage(i)->GetId(), dialogs[static_cast<size_t>(i)]);
    }

    auto& one = *dynamic_cast<CLadCounterOnePage*>(sheet->GetPage(0));
    // The mode value is the offset from the first radio id. Count mode 2 checks kIdFirstCountMode
    // + 2, and preset mode 2 checks kIdFirstPresetMode + 2.
    EXPECT_EQ(one.IsDlgButtonChecked(Values::kIdFirstCountMode + 2), 1) << "Quadrature x4";
    EXPECT_EQ(one.IsDlgButtonChecked(Values::kIdFirstPresetMode + 2), 1) << "On falling edge";
    // Mode 2 shows as "010" and "10", but count mode 4 on the second page shows "101". So the bit
    // text is not simply the mode number written in binary.
    EXPECT_EQ(one.GetDlgItemText(Values::kIdCountBits), "010");
    EXPECT_EQ(one.GetDlgItemText(Values::kIdPresetBits), "10");
    const struct {
        int edit, address;
        const char* value;
        const char* name;
    } oneShows[] = {
        {Values::kIdSp1On, Values::kIdSp1OnAddress, "100", "OR101"},
        {Values::kIdSp1Off, Values::kIdSp1OffAddress, "200", "OR103"},
        {Values::kIdSp2On, Values::kIdSp2OnAddress, "300", "OR105"},
        {Values::kIdSp2Off, Values::kIdSp2OffAddress, "400", "OR107"},
        {Values::kIdPreset, Values::kIdPresetAddress, "16777215", "OR117"},
    };
    // Each value takes two output registers from the base OR101. Counter 1's set points are OR101,
    // 103, 105 and 107, its preset is OR117, and the configuration register is OR121.
    for (const auto& row : oneShows) {
        EXPECT_EQ(one.GetDlgItemText(row.edit), row.value);
        EXPECT_EQ(one.GetDlgItemText(row.address), row.name);
    }
    EXPECT_EQ(one.GetDlgItemText(Values::kIdCounterBase), "OR101");
    EXPECT_EQ(one.GetDlgItemText(Values::kIdConfigAddress), "OR121");
    plat::ui::testing::SaveWindowShot(*sheet, "counter_module_counter1");

    ASSERT_TRUE(sheet->SetActivePage(1));
    auto& two = *dynamic_cast<CLadCounterTwoPage*>(sheet->GetPage(1));
    EXPECT_EQ(two.GetDlgItemText(Values::kIdSp1On), "5");
    // Counter 2's set points continue where counter 1's end: OR109 through OR115, with its preset
    // at OR119.
    EXPECT_EQ(two.GetDlgItemText(Values::kIdSp1OnAddress), "OR109");
    EXPECT_EQ(two.GetDlgItemText(Values::kIdSp2OffAddress), "OR115");
    EXPECT_EQ(two.GetDlgItemText(Values::kIdPreset), "9");
    EXPECT_EQ(two.GetDlgItemText(Values::kIdPresetAddress), "OR119");
    EXPECT_EQ(two.GetDlgItemText(Values::kIdCountBits), "101") << "Count Both Edges";
    EXPECT_EQ(two.GetDlgItemText(Values::kIdPresetBits), "00");
    // The counter base is shown only on counter 1's page. The second page has no such control, so
    // GetDlgItem returns null.
    EXPECT_EQ(two.GetDlgItem(Values::kIdCounterBase), nullptr) << "the base is on counter 1's page";
    EXPECT_EQ(two.GetDlgItemText(Values::kIdConfigAddress), "OR121");

    ASSERT_TRUE(sheet->SetActivePage(2));
    auto& outputs = *dynamic_cast<CLadCounterRegisterPage*>(sheet->GetPage(2));
    // Row i of the register list is OR(101 + 2i), so i = 10 gives OR121, the configuration
    // register.
    ASSERT_EQ(outputs.Rows().size(), 12u) << "the base and eleven registers";
    EXPECT_EQ(outputs.GetDlgItemText(CLadCounterOPRegisterInfoPage::kIdBase), "OR101");
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(outputs.GetDlgItemText(CLadCounterOPRegisterInfoPage::kIdFirstRegister + i),
                  "OR" + std::to_string(101 + 2 * i));
    plat::ui::testing::SaveWindowShot(*sheet, "counter_module_outputs");

    ASSERT_TRUE(sheet->SetActivePage(3));
    auto& inputs = *dynamic_cast<CLadCounterRegisterPage*>(sheet->GetPage(3));
    EXPECT_EQ(inputs.GetDlgItemText(CLadCounterIPRegisterInfoPage::kIdBase), "IR7");
    // The input side runs in steps of two from IR7: counter 1 counts at IR7, counter 2 counts at
    // IR9 and the output status at IR11.
    EXPECT_EQ(inputs.GetDlgItemText(CLadCounterIPRegisterInfoPage::kIdCounter1Counts), "IR7");
    EXPECT_EQ(inputs.GetDlgItemText(CLadCounterIPRegisterInfoPage::kIdCounter2Counts), "IR9");
    EXPECT_EQ(inputs.GetDlgItemText(CLadCounterIPRegisterInfoPage::kIdOutputStatus), "IR11");
}

TEST_F(CounterModuleSheetTest, ModeButtonsStoreAtOnceAndGiveTheConfigurationRegister)
{
    auto sheet = OpenSheet(CLadCounterSheet::kTwoCounterModuleType);
    auto& one = *dynamic_cast<CLadCounterValuesPage*>(sheet->GetPage(0));
    // CheckRadioButton only moves the check. Storing happens in the click handler, which the test
    // calls with the same id.
    one.CheckRadioButton(Values::kIdFirstCountMode, Values::kIdLastCountMode, Values::kIdFirstCountMode + 2);
    one.OnCountModeClicked(Values::kIdFirstCountMode + 2);
    one.CheckRadioButton(Values::kIdFirstPresetMode, Values::kIdLastPresetMode, Values::kIdFirstPresetMode + 2);
    one.OnPresetModeClicked(Values::kIdFirstPresetMode + 2);
    EXPECT_EQ(one.GetDlgItemText(Values::kIdCountBits), "010");
    EXPECT_EQ(one.GetDlgItemText(Values::kIdPresetBits), "10");
    ASSERT_TRUE(sheet->SetActivePage(1));
    auto& two = *dynamic_cast<CLadCounterValuesPage*>(sheet->GetPage(1));
    // Here the handler is called with no radio checked first. The mode it stores is taken from the
    // id passed: +4 gives mode 4, and the first id gives mode 0.
    two.OnCountModeClicked(Values::kIdFirstCountMode + 4);
    two.OnPresetModeClicked(Values::kIdFirstPresetMode);
    EXPECT_EQ(two.GetDlgItemText(Values::kIdCountBits), "101");
    // The modes are already in the sheet's m_params without OK, so the buttons store at once.
    EXPECT_EQ(sheet->m_params.m_nC1CountMode, 2);
    EXPECT_EQ(sheet->m_params.m_nC1PresetMode, 2);
    EXPECT_EQ(sheet->m_params.m_nC2CountMode, 4);
    EXPECT_EQ(sheet->m_params.m_nC2PresetMode, 0);
    // The three terms match the bit texts shown. Counter 1's count bits 010 give 2. Counter 2's
    // count bits 101 give 5 moved up three bits, which is 40. Counter 1's preset bits 10 give 2
    // moved up six bits, which is 128. Counter 2's preset mode 0 adds nothing.
    EXPECT_EQ(sheet->m_params.GetConfigRegister(), 2u + 128u + 40u);
}

TEST_F(CounterModuleSheetTest, ValuesAboveTheRangeAreRefusedOnTheirPage)
{
    struct Case {
        const char* text;
        bool accepted;
        int32_t stored;
    };
    // The boundary cases: 16777215 passes and 16777216 is refused. Surrounding spaces are
    // accepted, and non-numeric text is stored as 0. A negative number and a value too large for
    // 32 bits are refused.
    const Case cases[] = {
        {"16777215", true, 16777215}, {"16777216", false, 0}, {"-1", false, 0},
        {" 42 ", true, 42},           {"abc", true, 0},       {"99999999999", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        m_dialogs->Clear();
        // Each case starts from fresh parameters. Set point 2 ON is preset to 77 so that a refusal
        // can be seen to leave it untouched.
        m_params = CLadCounterParameters();
        m_params.m_nC2Sp2On = 77;
        auto sheet = OpenSheet(CLadCounterSheet::kTwoCounterModuleType);
        ASSERT_TRUE(sheet->SetActivePage(1));
        auto& two = *dynamic_cast<CLadCounterValuesPage*>(sheet->GetPage(1));
        two.SetDlgItemText(Values::kIdSp1On, "11");
        two.SetDlgItemText(Values::kIdSp2Off, c.text);
        // Turning to page 0 before OK lets the case show that a refusal turns the sheet back to
        // page 1.
        ASSERT_TRUE(sheet->SetActivePage(0));
        sheet->PressOK();
        if (c.accepted) {
            EXPECT_TRUE(m_dialogs->Messages().empty());
            EXPECT_EQ(sheet->GetResult(), std::optional<int>(plat::IDOK));
            EXPECT_EQ(sheet->m_params.m_nC2Sp2Off, c.stored);
            continue;
        }
        EXPECT_EQ(Texts(), std::vector<std::string>{kCounterRangeMessage});
        EXPECT_EQ(m_dialogs->Messages()[0].type, plat::MB_OK);
        // A refused OK leaves the sheet open with no result.
        EXPECT_FALSE(sheet->GetResult().has_value());
        EXPECT_EQ(sheet->GetActiveIndex(), 1) << "the page that holds the value";
        // Read in order set point 1 ON, 1 OFF, 2 OFF, 2 ON: those before the refusal are stored.
        EXPECT_EQ(sheet->m_params.m_nC2Sp1On, 11);
        EXPECT_EQ(sheet->m_params.m_nC2Sp2On, 77);
    }
}

// On the one-counter module, set points 3 and 4 live in the C2 set point fields. The input
// register page comes before the output register page here.
TEST_F(CounterModuleSheetTest, OneCounterModuleHasFourSetPointsOnThreePages)
{
    m_params.m_nC2Sp1On = 31;   // set point 3 ON
    m_params.m_nC2Sp2Off = 42;  // set point 4 OFF
    m_params.m_nC2CountMode = 3;
    m_params.m_nC2PresetMode = 1;
    // Type 1 is any type other than kTwoCounterModuleType, so it gets the three-page layout.
    auto sheet = OpenSheet(1);
    ASSERT_EQ(sheet->GetPageCount(), 3);
    EXPECT_EQ(sheet->GetPage(0)->GetPageTitle(), "Counter");
    EXPECT_EQ(sheet->GetPage(1)->GetPageTitle(), "Input Register Information");
    EXPECT_EQ(sheet->GetPage(2)->GetPageTitle(), "Output Register Information");
    auto& page = *dynamic_cast<CLadNewCounterPage*>(sheet->GetPage(0));
    EXPECT_EQ(page.GetDlgItemText(Values::kIdSp3On), "31");
    // Set point 3 takes the same registers that counter 2's first set point takes on the
    // two-counter module: OR109, and OR115 for set point 4 OFF.
    EXPECT_EQ(page.GetDlgItemText(Values::kIdSp3OnAddress), "OR109");
    EXPECT_EQ(page.GetDlgItemText(Values::kIdSp4Off), "42");
    EXPECT_EQ(page.GetDlgItemText(Values::kIdSp4OffAddress), "OR115");
    EXPECT_EQ(page.GetDlgItemText(Values::kIdPresetAddress), "OR117");
    plat::ui::testing::SaveWindowShot(*sheet, "counter_module_new_counter");

    ASSERT_TRUE(sheet->SetActivePage(1));
    EXPECT_EQ(sheet->GetPage(1)->GetDlgItemText(CLadNewCounterIPRegisterInfoPage::kIdOutputStatus), "IR11");
    ASSERT_TRUE(sheet->SetActivePage(2));
    // The output register page reuses the values page's address ids, here set point 4 ON at OR113.
    EXPECT_EQ(sheet->GetPage(2)->GetDlgItemText(Values::kIdSp4OnAddress), "OR113");
    EXPECT_EQ(sheet->GetPage(2)->GetDlgItemText(Values::kIdConfigAddress), "OR121");

    // A refused value turns the sheet to its first page.
    page.SetDlgItemText(Values::kIdSp4On, "16777216");
    sheet->PressOK();
    EXPECT_EQ(Texts(), std::vector<std::string>{kCounterRangeMessage});
    // Set point 4 is on the counter page, so the refusal turns the sheet to page 0.
    EXPECT_EQ(sheet->GetActiveIndex(), 0);
    page.SetDlgItemText(Values::kIdSp4On, "16777215");
    sheet->PressOK();
    ASSERT_EQ(sheet->GetResult(), std::optional<int>(plat::IDOK));
    EXPECT_EQ(sheet->m_params.m_nC2Sp2On, 16777215);
    EXPECT_EQ(sheet->m_params.m_nC2Sp1On, 31);
    // For this module, OK clears the second counter's modes even though the test set them to 3 and
    // 1.
    EXPECT_EQ(sheet->m_params.m_nC2CountMode, 0) << "the second counter's modes are cleared";
    EXPECT_EQ(sheet->m_params.m_nC2PresetMode, 0);
}

TEST_F(CounterModuleSheetTest, OnlineThePagesOnlyShow)
{
    // Only the online query is stubbed. TearDown clears it again.
    LadSystemAttrServices().isOnline = [] { return true; };
    for (const int32_t type : {1, 2}) {
        SCOPED_TRACE(type);
        auto sheet = OpenSheet(type);
        const auto& page = *dynamic_cast<CLadCounterValuesPage*>(sheet->GetPage(0));
        // Both ends of each mode radio range are checked, as well as the value edits.
        for (const int id : {Values::kIdSp1On, Values::kIdSp2Off, Values::kIdPreset, Values::kIdFirstCountMode,
                             Values::kIdLastCountMode, Values::kIdFirstPresetMode, Values::kIdLastPresetMode})
            EXPECT_FALSE(page.GetDlgItem(id)->IsEnabled()) << id;
        // Register names are still filled in while the controls are disabled.
        EXPECT_EQ(page.GetDlgItemText(Values::kIdSp1OnAddress), "OR101");
    }
}

TEST_F(CounterModuleSheetTest, HelpAndTheHiddenCreateTagBox)
{
    std::vector<uint32_t> topics;
    SetHelpDisplayHandler([&](const HelpRequest& request) {
        topics.push_back(request.contextId);
        return true;
    });
    for (const int32_t type : {1, 2, 3}) {
        auto sheet = OpenSheet(type);
        // Three OnHelp calls here yield only two help requests, so one of these types asks for no
        // topic.
        sheet->OnHelp();
        wxCheckBox* box = sheet->CreateTagBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetId(), CLadCounterSheet::kIdCreateTag);
        EXPECT_FALSE(box->IsShown());
        // The hidden create-tag box sits at y 450 on the two-counter sheet and at y 578 on the
        // others.
        EXPECT_EQ(box->GetPosition().y, type == 2 ? 450 : 578);
        box->SetValue(true);
        sheet->OnCreateTagClicked();
        // With the box checked, the click handler sets m_bCreateTag to 1.
        EXPECT_EQ(sheet->m_bCreateTag, 1);
    }
    EXPECT_EQ(topics, (std::vector<uint32_t>{17101, 17102}));

    // F1 asks for the same topic.
    auto sheet = OpenSheet(2);
    wxKeyEvent f1(wxEVT_CHAR_HOOK);
    f1.m_keyCode = WXK_F1;
    sheet->GetEventHandler()->ProcessEvent(f1);
    EXPECT_EQ(topics, (std::vector<uint32_t>{17101, 17102, 17102}));
}

TEST_F(CounterModuleSheetTest, EntryFunctionCopiesBackOnlyOnOk)
{
    m_params.m_nC1Sp1On = 5;
    SetLadCounterSheetRunner([](CLadCounterSheet& sheet) {
        EXPECT_EQ(plat::ui::FromWx(sheet.GetTitle()), "Counter module configuration");
        // Names are base plus offset: output base 21 + 20 gives OR41, and input base 11 + 4 gives
        // IR15.
        EXPECT_EQ(sheet.GetOutputRegisterName(20), "OR41");
        EXPECT_EQ(sheet.GetInputRegisterName(4), "IR15");
        const CCounterModuleTagSource source = sheet.GetTagSource();
        // The tag source reports the entry function's arguments: output base 21, input base 11,
        // kind 2 and position 3.
        EXPECT_EQ(source.nOutputBase, 21);
        EXPECT_EQ(source.nInputBase, 11);
        EXPECT_EQ(source.nCounterKind, 2);
        EXPECT_EQ(source.nPosition, 3);
        sheet.OnInitDialog();
        sheet.GetPage(0)->SetDlgItemText(Values::kIdSp1On, "6");
        sheet.PressCancel();
        return false;
    });
    bool createTag = true;
    // The runner returns false after Cancel. The entry function then leaves m_params alone but
    // still writes createTag, which becomes false.
    EXPECT_FALSE(RunLadCounterSheet(nullptr, 2, m_params, 11, 21, 3, &createTag));
    EXPECT_EQ(m_params.m_nC1Sp1On, 5);
    EXPECT_FALSE(createTag);

    SetLadCounterSheetRunner([](CLadCounterSheet& sheet) {
        sheet.OnInitDialog();
        sheet.GetPage(0)->SetDlgItemText(Values::kIdSp1On, "6");
        // The flag is set directly, without the box, to show that it is copied out on OK.
        sheet.m_bCreateTag = 1;
        sheet.PressOK();
        return sheet.GetResult() == std::optional<int>(plat::IDOK);
    });
    EXPECT_TRUE(RunLadCounterSheet(nullptr, 2, m_params, 11, 21, 3, &createTag));
    // Only on OK do the edited value 6 and the create-tag flag reach the caller.
    EXPECT_EQ(m_params.m_nC1Sp1On, 6);
    EXPECT_TRUE(createTag);
}

}  // namespace
