// The high-speed counter page: it shows the attributes' counter settings box
// by box and packs them back bit by bit; the count enables the counter
// groups; the start register is refused where the setpoints would pass
// R1024; OK through the sheet keeps the page's values, Cancel restores them.

#include <gtest/gtest.h>

#include "app/tests/AppTestFixture.h"
#include "platform/ui/tests/UiTestShots.h"
#include "plcconfig/LadSystemAttr.h"
#include "plcconfig/ui/HighSpeedCounterPage.h"
#include "plcconfig/ui/LadOptionsSheet.h"
#include "platform/ui/WxString.h"
#include "plclib/HelpDisplay.h"

namespace {

using HscPage = CLadSysAttrHighSpeedCounterPage;

// Fixture that owns the attributes the page edits and the sheet that hosts the page; each test
// starts from the attributes' defaults, and a page reference from OpenPage lives only as long as
// the current sheet.
class HighSpeedCounterPageTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Resets before each test so settings stored by an earlier OK cannot leak into the box
        // states a test expects.
        m_attr.ResetToDefaults();
    }
    void TearDown() override
    {
        // The sheet is destroyed first, before the runner hook is cleared and the base teardown
        // runs, so its windows go while the app set up by AppTest still exists.
        m_sheet.reset();
        // Clears any runner a test installed, so a later EditHighSpeedCountersSheet call does not
        // run a lambda from an earlier test.
        SetHighSpeedCountersSheetRunner({});
        AppTest::TearDown();
    }
    HscPage& OpenPage()
    {
        // Each call replaces m_sheet, which destroys the previous sheet together with the page
        // added to it, so a reference from an earlier call must not be used afterwards.
        m_sheet = std::make_unique<CLadOptionsSheet>("High Speed Counters", LAD_OPTIONS_HIGH_SPEED_COUNTERS, nullptr,
                                                     m_attr);
        // The page is created on the sheet's book control and handed to AddPage, so the returned
        // reference points into this sheet.
        auto* page = new HscPage(m_sheet->GetBookCtrl(), m_attr);
        m_sheet->AddPage(page);
        // Runs after AddPage so the page's boxes are filled from m_attr before the test reads
        // them.
        m_sheet->OnInitDialog();
        return *page;
    }
    [[nodiscard]] std::vector<std::string> Texts() const
    {
        // Collects the message box texts in the order they were shown, so a test can compare the
        // whole sequence at once.
        std::vector<std::string> texts;
        for (const auto& message : m_dialogs->Messages())
            texts.push_back(message.text);
        return texts;
    }
    static bool Enabled(const HscPage& page, int id) { return page.GetDlgItem(id)->IsEnabled(); }
    /// Counter 1 and 2 groups (radios, enables, maps) enabled as given, every control alike.
    static void ExpectGroups(const HscPage& page, bool counter1, bool counter2)
    {
        // Rows below kRowsPerCounter belong to counter 1 and the rest to counter 2; each row's
        // enable box and every one of its map boxes must match its counter's flag.
        for (int row = 0; row < HscPage::kRowCount; ++row) {
            const bool expected = row < HscPage::kRowsPerCounter ? counter1 : counter2;
            SCOPED_TRACE(row);
            EXPECT_EQ(Enabled(page, HscPage::EnableId(row)), expected);
            // ASSERT stops this helper at the first wrong map box, so one bad row does not report
            // every output of that row as a failure.
            for (int output = 0; output < HscPage::kPhysicalOutputCount; ++output)
                ASSERT_EQ(Enabled(page, HscPage::MapId(row, output)), expected) << output;
        }
        // The two radio pairs follow the same counter flags as the rows.
        EXPECT_EQ(Enabled(page, HscPage::kIdCounter1Counter), counter1);
        EXPECT_EQ(Enabled(page, HscPage::kIdCounter1Quadrature), counter1);
        EXPECT_EQ(Enabled(page, HscPage::kIdCounter2Counter), counter2);
        EXPECT_EQ(Enabled(page, HscPage::kIdCounter2Quadrature), counter2);
    }

    CLadSystemAttr m_attr;
    std::unique_ptr<CLadOptionsSheet> m_sheet;
};

TEST_F(HighSpeedCounterPageTest, ShowsTheSettingsBoxByBoxAndPacksThemBack)
{
    // A reference into m_attr, so after OK the same variable shows what the page packed back.
    CLadHighSpeedCounterSettings& settings = m_attr.m_highSpeedCounters;
    settings.count = 2;
    settings.counter1Type = 0;
    settings.counter2Type = 1;
    settings.setpointStart = 801;
    // 0x81 sets bits 0 and 7, so only the enable boxes of rows 0 and 7 start checked.
    settings.outputEnables = 0x81;
    // 0x8001 sets bits 0 and 15 of row 0's map: its first and last output boxes.
    settings.outputMaps[0] = 0x8001;
    settings.outputMaps[5] = 0xFFFF0000u | 0x0240;  // bits above 15 have no box
    HscPage& page = OpenPage();
    ASSERT_EQ(m_sheet->GetPageCount(), 1);
    EXPECT_EQ(page.GetPageTitle(), "General");
    EXPECT_EQ(page.GetDlgItemText(HscPage::kIdCount), "2");
    EXPECT_EQ(page.GetDlgItemText(HscPage::kIdStart), "801");
    // The end register is start + count × 64 − 1: 801 + 2 × 64 − 1 = 928.
    EXPECT_EQ(page.GetDlgItemText(HscPage::kIdEnd), "928");
    // counter1Type 0 checks counter 1's counter radio; counter2Type 1 checks counter 2's
    // quadrature radio.
    EXPECT_EQ(page.IsDlgButtonChecked(HscPage::kIdCounter1Counter), 1);
    EXPECT_EQ(page.IsDlgButtonChecked(HscPage::kIdCounter2Quadrature), 1);
    for (int row = 0; row < HscPage::kRowCount; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(page.IsDlgButtonChecked(HscPage::EnableId(row)), row == 0 || row == 7 ? 1 : 0);
        for (int output = 0; output < HscPage::kPhysicalOutputCount; ++output) {
            // Only the bits set above may show: 0x8001 gives row 0 outputs 0 and 15, and 0x0240
            // gives row 5 outputs 6 and 9; the bits above 15 in row 5 check nothing.
            const bool expected = (row == 0 && (output == 0 || output == 15)) || (row == 5 && (output == 6 || output == 9));
            ASSERT_EQ(page.IsDlgButtonChecked(HscPage::MapId(row, output)), expected ? 1 : 0) << output;
        }
    }
    ExpectGroups(page, true, true);
    plat::ui::testing::SaveWindowShot(*m_sheet, "high_speed_counters_page");

    // Row 10 (counter 1's second output) drives output 03, row 16 no longer 01.
    page.CheckDlgButton(HscPage::MapId(1, 2), 1);
    // Row 1's enable is added and row 7's removed, so the packed enables go from 0x81 to bits 0
    // and 1, which is 0x03.
    page.CheckDlgButton(HscPage::EnableId(1), 1);
    page.CheckDlgButton(HscPage::EnableId(7), 0);
    // Quadrature for counter 1 and counter for counter 2 swap the stored types to 1 and 0.
    page.CheckDlgButton(HscPage::kIdCounter1Quadrature, 1);
    page.CheckDlgButton(HscPage::kIdCounter2Counter, 1);
    // Spaces around the number are accepted; 897 is the largest start two counters allow, since
    // 897 + 128 − 1 = 1024.
    page.SetDlgItemText(HscPage::kIdStart, " 897 ");
    m_sheet->PressOK();
    ASSERT_EQ(m_sheet->GetResult(), std::optional<int>(plat::IDOK));
    // A valid page shows no message on OK.
    EXPECT_TRUE(m_dialogs->Messages().empty());
    EXPECT_EQ(settings.count, 2);
    EXPECT_EQ(settings.counter1Type, 1);
    EXPECT_EQ(settings.counter2Type, 0);
    EXPECT_EQ(settings.setpointStart, 897);
    EXPECT_EQ(settings.outputEnables, 0x03u);
    // Packing writes only the 16 boxes of each row, so row 5 comes back as 0x0240 without the high
    // bits it was given, and row 1 gains bit 2 (0x0004) from the box checked above.
    EXPECT_EQ(settings.outputMaps, (std::array<uint32_t, 8>{0x8001, 0x0004, 0, 0, 0, 0x0240, 0, 0}));
}

// The count edit drives enabling: 0 disables both groups and the start, 1 enables counter 1's
// group, 2 both, and the end follows as start + count × 64 − 1.
TEST_F(HighSpeedCounterPageTest, CountEnablesTheCounterGroupsAndTheStart)
{
    // A start of 500 gives each count a different end: 500, 563 and 627.
    m_attr.m_highSpeedCounters.setpointStart = 500;
    HscPage& page = OpenPage();
    ExpectGroups(page, false, false);
    EXPECT_FALSE(Enabled(page, HscPage::kIdStart));
    EXPECT_EQ(page.GetDlgItemText(HscPage::kIdEnd), "500") << "no counter: the end is the start";

    page.SetDlgItemText(HscPage::kIdCount, "1");
    // The groups change only when the count edit loses the focus, so the kill-focus handler is
    // called after each text change.
    page.OnCountKillFocus();
    ExpectGroups(page, true, false);
    EXPECT_TRUE(Enabled(page, HscPage::kIdStart));
    // One counter: 500 + 64 − 1 = 563.
    EXPECT_EQ(page.GetDlgItemText(HscPage::kIdEnd), "563");

    page.SetDlgItemText(HscPage::kIdCount, "2");
    page.OnCountKillFocus();
    ExpectGroups(page, true, true);
    // Two counters: 500 + 128 − 1 = 627.
    EXPECT_EQ(page.GetDlgItemText(HscPage::kIdEnd), "627");

    // A count out of range changes nothing when the edit is left, and OK is refused.
    page.SetDlgItemText(HscPage::kIdCount, "3");
    page.OnCountKillFocus();
    ExpectGroups(page, true, true);
    EXPECT_TRUE(m_dialogs->Messages().empty());
    m_sheet->PressOK();
    EXPECT_FALSE(m_sheet->GetResult().has_value());
    EXPECT_EQ(Texts(), std::vector<std::string>{"Please enter an integer between 0 and 2."});
    // The refused OK stores nothing, so the count keeps the 0 the page opened with.
    EXPECT_EQ(m_attr.m_highSpeedCounters.count, 0);

    page.SetDlgItemText(HscPage::kIdCount, "0");
    page.OnCountKillFocus();
    ExpectGroups(page, false, false);
    EXPECT_FALSE(Enabled(page, HscPage::kIdStart));
}

TEST_F(HighSpeedCounterPageTest, StartMustKeepTheSetpointsWithinR1024)
{
    // Each case gives the count and start typed into the page, the message expected from
    // CheckStart (null when accepted), the end shown after an accepted OK, and OK's own message
    // where it differs.
    struct Case {
        const char* count;
        const char* start;
        const char* message;  ///< null: accepted
        const char* end;
        const char* okMessage = nullptr;  ///< the data validation at OK, when it differs
    };
    // The start may not exceed 1024 − count × 64 + 1, which is 961 for one counter and 897 for
    // two; with no counter any start from 1 to 1024 passes, while 0, 1025 and text get the range
    // message.
    const Case cases[] = {
        {"1", "961", nullptr, "1024"},
        {"1", "962", "Setpoint value should be between 1 and  961", nullptr},
        {"2", "897", nullptr, "1024"},
        {"2", "898", "Setpoint value should be between 1 and  897", nullptr},
        {"1", "1", nullptr, "64"},
        {"1", "0", "Value should be between 1 and 1024", nullptr, "Please enter an integer between 1 and 1024."},
        {"0", "1025", "Value should be between 1 and 1024", nullptr, "Please enter an integer between 1 and 1024."},
        {"0", "1024", nullptr, "1024"},
        {"2", "R5", "Value should be between 1 and 1024", nullptr, "Please enter an integer."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.count) + " counters from " + c.start);
        // Messages and settings are reset per case, so each case's texts and stored start are
        // checked on their own.
        m_dialogs->Clear();
        // A default-constructed settings value starts at 801, which the refused cases expect to
        // find still stored.
        m_attr.m_highSpeedCounters = CLadHighSpeedCounterSettings();
        HscPage& page = OpenPage();
        page.SetDlgItemText(HscPage::kIdCount, c.count);
        // The count is applied through its kill-focus handler first, because the start's limit
        // depends on the count the page holds.
        page.OnCountKillFocus();
        page.SetDlgItemText(HscPage::kIdStart, c.start);
        // The same check runs when the edit is left and at OK.
        EXPECT_EQ(page.CheckStart(), c.message == nullptr);
        m_sheet->PressOK();
        if (c.message == nullptr) {
            EXPECT_TRUE(m_dialogs->Messages().empty());
            EXPECT_EQ(m_sheet->GetResult(), std::optional<int>(plat::IDOK));
            EXPECT_EQ(page.GetDlgItemText(HscPage::kIdEnd), c.end);
            EXPECT_EQ(m_attr.m_highSpeedCounters.setpointStart, std::stoi(c.start));
            continue;
        }
        const char* okMessage = c.okMessage != nullptr ? c.okMessage : c.message;
        // A refused start shows two messages: one from the direct CheckStart call, then one from
        // the validation OK runs; for 0, 1025 and "R5" the second is the integer message instead.
        EXPECT_EQ(Texts(), (std::vector<std::string>{c.message, okMessage}));
        // MB_OK alone means the message box carries no icon flag.
        EXPECT_EQ(m_dialogs->Messages().front().type, plat::MB_OK) << "no icon";
        EXPECT_FALSE(m_sheet->GetResult().has_value());
        EXPECT_EQ(m_attr.m_highSpeedCounters.setpointStart, 801) << "nothing stored";
    }
}

// A start check whose message box takes the focus must not run again when the edit loses the focus
// to that box.
TEST_F(HighSpeedCounterPageTest, FocusChecksRestWhileTheirMessageIsUp)
{
    HscPage* page = nullptr;
    int nestedChecks = 0;
    // The handler stands in for the message box and re-enters OnStartKillFocus as the focus change
    // would; the previous handler is kept so it can be put back.
    const plat::MessageBoxHandler previous = plat::SetMessageBoxHandler([&](const plat::MessageBoxRequest&) {
        // The edit losing the focus to the message box runs no second check.
        if (++nestedChecks < 3)
            page->OnStartKillFocus();
        return plat::IDOK;
    });
    page = &OpenPage();
    page->SetDlgItemText(HscPage::kIdCount, "1");
    page->OnCountKillFocus();
    // 2000 is above R1024 for any count, so this kill-focus shows a message.
    page->SetDlgItemText(HscPage::kIdStart, "2000");
    page->OnStartKillFocus();
    plat::SetMessageBoxHandler(previous);
    // One box shown means the nested OnStartKillFocus returned without showing another.
    EXPECT_EQ(nestedChecks, 1);
}

TEST_F(HighSpeedCounterPageTest, LeavingForCancelOrAClosingSheetChecksNothing)
{
    m_attr.m_highSpeedCounters.count = 1;
    HscPage& page = OpenPage();
    // The sheet is shown so the Cancel button is a live window the mouse press can reach.
    m_sheet->Show();
    page.SetDlgItemText(HscPage::kIdStart, "2000");
    // Sends a real kill-focus event through the edit's handler rather than calling
    // OnStartKillFocus, so the page's own filtering of focus checks is exercised.
    const auto leaveStart = [&page] {
        wxFocusEvent leave(wxEVT_KILL_FOCUS, HscPage::kIdStart);
        page.GetDlgItem(HscPage::kIdStart)->GetEventHandler()->ProcessEvent(leave);
    };
    leaveStart();
    // With no Cancel pending, leaving the bad start shows the range message.
    EXPECT_EQ(Texts(), std::vector<std::string>{"Value should be between 1 and 1024"});

    // The press on Cancel comes before the edit loses the focus to it.
    m_dialogs->Clear();
    // A left press on Cancel arrives before the kill-focus it causes, so the page must already
    // hold back focus checks when leaveStart runs.
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    m_sheet->FindWindow(plat::IDCANCEL)->GetEventHandler()->ProcessEvent(press);
    leaveStart();
    EXPECT_TRUE(m_dialogs->Messages().empty());
    // Once pending events have run and no cancel followed the press, the page wants focus checks
    // again.
    plat::ui::testing::PumpUiEvents();
    EXPECT_TRUE(page.FocusChecksWanted()) << "a press that cancelled nothing";

    m_dialogs->Clear();
    // After the sheet has been cancelled, a late kill-focus shows nothing.
    m_sheet->PressCancel();
    leaveStart();
    EXPECT_TRUE(m_dialogs->Messages().empty()) << "the sheet has gone";
    m_sheet->Hide();
}

TEST_F(HighSpeedCounterPageTest, ClearAllEmptiesEveryEnableAndMapBox)
{
    m_attr.m_highSpeedCounters.count = 2;
    m_attr.m_highSpeedCounters.outputEnables = 0xFF;
    m_attr.m_highSpeedCounters.outputMaps.fill(0xFFFF);
    HscPage& page = OpenPage();
    // Clears every enable and map box but leaves the count edit, so the stored count stays 2.
    page.OnClearAll();
    m_sheet->PressOK();
    EXPECT_EQ(m_attr.m_highSpeedCounters.outputEnables, 0u);
    // All eight maps come back 0, including the rows that held 0xFFFF.
    EXPECT_EQ(m_attr.m_highSpeedCounters.outputMaps, (std::array<uint32_t, 8>{}));
    EXPECT_EQ(m_attr.m_highSpeedCounters.count, 2);
}

TEST_F(HighSpeedCounterPageTest, TheSheetKeepsOkAndRestoresOnCancel)
{
    std::vector<uint32_t> helpTopics;
    // Records each help request's context id so the topic the sheet asks for can be compared.
    SetHelpDisplayHandler([&](const HelpRequest& request) {
        helpTopics.push_back(request.contextId);
        return true;
    });
    // The runner stands in for showing the sheet modally: it edits the page, asks for help and
    // cancels, and its return value becomes EditHighSpeedCountersSheet's result.
    SetHighSpeedCountersSheetRunner([](CLadOptionsSheet& sheet) {
        sheet.OnInitDialog();
        EXPECT_EQ(plat::ui::FromWx(sheet.GetTitle()), "High Speed Counters");
        auto* page = dynamic_cast<HscPage*>(sheet.GetPage(0));
        page->SetDlgItemText(HscPage::kIdCount, "1");
        page->CheckDlgButton(HscPage::MapId(3, 4), 1);
        sheet.OnHelp();
        sheet.PressCancel();
        return false;
    });
    EXPECT_FALSE(EditHighSpeedCountersSheet(nullptr, m_attr));
    // Cancel restores the settings to the defaults from SetUp, even though the count and a map box
    // were changed.
    EXPECT_EQ(m_attr.m_highSpeedCounters, CLadHighSpeedCounterSettings());
    // Exactly one help request, with the sheet's context id.
    EXPECT_EQ(helpTopics, std::vector<uint32_t>{17101});

    SetHighSpeedCountersSheetRunner([](CLadOptionsSheet& sheet) {
        sheet.OnInitDialog();
        auto* page = dynamic_cast<HscPage*>(sheet.GetPage(0));
        page->SetDlgItemText(HscPage::kIdCount, "1");
        page->CheckDlgButton(HscPage::MapId(3, 4), 1);
        sheet.PressOK();
        return sheet.GetResult() == std::optional<int>(plat::IDOK);
    });
    EXPECT_TRUE(EditHighSpeedCountersSheet(nullptr, m_attr));
    EXPECT_EQ(m_attr.m_highSpeedCounters.count, 1);
    // Map box 4 of row 3 packs to bit 4, which is 0x10.
    EXPECT_EQ(m_attr.m_highSpeedCounters.outputMaps[3], 0x10u);
    EXPECT_EQ(m_attr.m_bModified, 1) << "a change marks the attributes";
    SetHelpDisplayHandler(nullptr);
}

}  // namespace
