// The Project Options sheet: the General page shows and stores the system
// attributes, refuses bad passwords and register ranges, its switches act at
// once; the colour page edits the application colours; OK keeps what the
// pages set and Cancel restores the attributes as they were.

#include <gtest/gtest.h>

#include "app/sheets/ColourPicker.h"
#include "app/tests/AppTestFixture.h"
#include "plcconfig/LadSystemAttr.h"
#include "plcconfig/ui/LadOptionsSheet.h"
#include "platform/ui/tests/UiTestShots.h"
#include "tags/PlcMemoryType.h"

namespace {

using Page = CLadMiscellaneousOptionPage;

// Fixture holding attributes reset to defaults with the default application colours, so the colour
// page has values to show.
class LadOptionsSheetTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_attr.ResetToDefaults();
        m_attr.SetDefaultApplicationColors();
    }
    void TearDown() override
    {
        // Clears the runner so a later EditProjectOptions call does not reuse this test's lambda.
        SetLadOptionsSheetRunner({});
        AppTest::TearDown();
    }
    /// The sheet opened on the General page.
    std::unique_ptr<CLadOptionsSheet> OpenSheet()
    {
        // OnInitDialog fills both pages from m_attr, and the sheet opens on the General page.
        auto sheet = std::make_unique<CLadOptionsSheet>("Project Options", LAD_OPTIONS_PROJECT, nullptr, m_attr);
        sheet->OnInitDialog();
        return sheet;
    }
    static const Page::ClearRow& Row(uint8_t type)
    {
        // A linear search of kClearRows by memory type; a type with no row falls back to the first
        // row instead of failing.
        for (const Page::ClearRow& row : Page::kClearRows)
            if (row.memoryType == type)
                return row;
        return Page::kClearRows[0];
    }
    /// Checks a memory type and types its range.
    static void TypeRange(Page& page, uint8_t type, const std::string& start, const std::string& end)
    {
        page.CheckDlgButton(Row(type).check, 1);
        // The row index is the row's offset inside kClearRows, 0 for the first row; the click
        // handler enables the row's edits so the range can be typed.
        page.OnClearTypeClicked(static_cast<size_t>(&Row(type) - Page::kClearRows.data()));
        page.SetDlgItemText(Row(type).StartEdit(), start);
        page.SetDlgItemText(Row(type).EndEdit(), end);
    }
    [[nodiscard]] std::string LastMessage() const
    {
        // An empty string when no message was shown, so a test can compare without checking the
        // count first.
        return m_dialogs->Messages().empty() ? std::string() : m_dialogs->Messages().back().text;
    }

    CLadSystemAttr m_attr;
};

TEST_F(LadOptionsSheetTest, GeneralPageShowsAndStoresTheAttributes)
{
    // The flag is 0 while its box shows checked, because the page inverts this flag.
    m_attr.m_bSingleDrop = 0;
    m_attr.m_bClearIO = 1;
    m_attr.m_bCompilerWarning = 0;
    m_attr.m_bAccessPasswordRequired = 1;
    m_attr.m_strAccessPassword = "OPEN";
    m_attr.m_bMapModbusInputCoils = 1;
    // One R range, 10 to 20, shown in the R row's start and end edits.
    m_attr.m_clearOnPowerUp = {{PLC_MEMORY_R, 10, 20}};
    auto sheet = OpenSheet();
    ASSERT_EQ(sheet->GetPageCount(), 2);
    EXPECT_EQ(sheet->GetPage(0)->GetPageTitle(), "General");
    EXPECT_EQ(sheet->GetPage(1)->GetPageTitle(), "Application Colors");
    Page& page = *sheet->GeneralPage();
    EXPECT_EQ(page.IsDlgButtonChecked(Page::kIdSingleDrop), 1) << "checked when the flag is clear";
    EXPECT_EQ(page.IsDlgButtonChecked(Page::kIdClearIO), 1);
    EXPECT_EQ(page.IsDlgButtonChecked(Page::kIdCompilerWarning), 0);
    EXPECT_EQ(page.GetDlgItemText(Page::kIdAccessPassword), "OPEN");
    EXPECT_TRUE(page.GetDlgItem(Page::kIdAccessPassword)->IsEnabled());
    EXPECT_EQ(page.IsDlgButtonChecked(Page::kIdMapCoils), 1);
    EXPECT_EQ(page.IsDlgButtonChecked(Row(PLC_MEMORY_R).check), 1);
    EXPECT_EQ(page.GetDlgItemText(Row(PLC_MEMORY_R).StartEdit()), "10");
    EXPECT_EQ(page.GetDlgItemText(Row(PLC_MEMORY_R).EndEdit()), "20");
    // S has no stored range, so its edits stay disabled.
    EXPECT_FALSE(page.GetDlgItem(Row(PLC_MEMORY_S).StartEdit())->IsEnabled());
    EXPECT_FALSE(page.GetDlgItem(Page::kIdProtectionPassword)->IsShown()) << "no protection password";
    plat::ui::testing::SaveWindowShot(*sheet, "project_options_general");

    // The switches act on the attributes at once.
    page.CheckDlgButton(Page::kIdCompilerWarning, 1);
    // OnSwitchClicked writes the switch to m_attr directly, before any OK.
    page.OnSwitchClicked(Page::kIdCompilerWarning);
    EXPECT_EQ(m_attr.m_bCompilerWarning, 1);

    // R 1 to 16384 is the whole range; unchecked R goes away, S comes in.
    TypeRange(page, PLC_MEMORY_R, "1", "16384");
    TypeRange(page, PLC_MEMORY_I, "1", "8");
    page.SetDlgItemText(Page::kIdAccessPassword, "SECRET");
    page.CheckDlgButton(Page::kIdMapCoils, 0);
    // OK checks each checked row and rebuilds m_clearOnPowerUp from the checked rows only.
    sheet->PressOK();
    ASSERT_EQ(sheet->GetResult(), std::optional<int>(plat::IDOK));
    EXPECT_EQ(m_attr.m_clearOnPowerUp, (std::vector<CLadClearRange>{{PLC_MEMORY_I, 1, 8}, {PLC_MEMORY_R, 1, 16384}}))
        << "in the order of the memory types";
    EXPECT_EQ(m_attr.m_strAccessPassword, "SECRET");
    EXPECT_EQ(m_attr.m_bMapModbusInputCoils, 0);
    // No protection password was set and its edit was hidden, so it stays empty.
    EXPECT_EQ(m_attr.GetProtectionPassword(), "");

    // A second sheet reads the stored ranges back; unchecking R drops that range and keeps I.
    auto again = OpenSheet();
    again->GeneralPage()->CheckDlgButton(Row(PLC_MEMORY_R).check, 0);
    again->PressOK();
    EXPECT_EQ(m_attr.m_clearOnPowerUp, (std::vector<CLadClearRange>{{PLC_MEMORY_I, 1, 8}}));
}

TEST_F(LadOptionsSheetTest, GeneralPageRefusesBadRangesAndPasswords)
{
    // Each case gives the start and end typed into the R row and the message the refused OK shows
    // last.
    struct Case {
        const char* start;
        const char* end;
        const char* message;
    };
    // 16384 is the highest register; an empty edit, a start above the end or text such as "x1"
    // each gets its own message.
    const Case cases[] = {
        {"0", "5", "Starting register must be between 1 and 16384"},
        {"", "5", "Starting register not specified!"},
        {"3", "", "Ending register not specified!"},
        {"3", "16385", "End register must be between 1 and 16384"},
        {"9", "3", "End register cannot be greater than starting register"},
        {"x1", "3", "Starting register must be between 1 and 16384"},
    };
    for (const Case& c : cases) {
        auto sheet = OpenSheet();
        TypeRange(*sheet->GeneralPage(), PLC_MEMORY_R, c.start, c.end);
        // Cleared after typing, so LastMessage is the OK check's message only.
        m_dialogs->Clear();
        sheet->PressOK();
        EXPECT_FALSE(sheet->GetResult().has_value()) << c.start << "-" << c.end;
        EXPECT_EQ(LastMessage(), c.message);
        // A refused OK leaves the stored ranges as SetUp left them.
        EXPECT_TRUE(m_attr.m_clearOnPowerUp.empty()) << "nothing is stored";
    }

    // Setting a protection password makes its edit visible, filled with the current password.
    m_attr.SetProtectionPassword("GUARD");
    auto sheet = OpenSheet();
    Page& page = *sheet->GeneralPage();
    EXPECT_TRUE(page.GetDlgItem(Page::kIdProtectionPassword)->IsShown());
    EXPECT_EQ(page.GetDlgItemText(Page::kIdProtectionPassword), "GUARD");
    // 17 characters is one over the 16-character limit.
    page.SetDlgItemText(Page::kIdProtectionPassword, std::string(17, 'P'));
    m_dialogs->Clear();
    sheet->PressOK();
    EXPECT_FALSE(sheet->GetResult().has_value());
    EXPECT_EQ(LastMessage(), "Password can only contain maximum of 16 characters.");
    EXPECT_EQ(m_attr.GetProtectionPassword(), "GUARD");
    page.SetDlgItemText(Page::kIdProtectionPassword, "NEWGUARD");
    // The sheet stays open after a refused OK, so a second press stores the corrected password.
    sheet->PressOK();
    EXPECT_EQ(m_attr.GetProtectionPassword(), "NEWGUARD");
}

TEST_F(LadOptionsSheetTest, OkKeepsThePagesChangesAndCancelRestoresThem)
{
    // A non-default rung colour, to see whether the colour page's reset survives Cancel.
    m_attr.m_applicationColors[RungColor] = 0x123456;
    // Cancel: a switch clicked and the colours reset at once, both undone.
    SetLadOptionsSheetRunner([](CLadOptionsSheet& sheet) {
        sheet.OnInitDialog();
        Page& page = *sheet.GeneralPage();
        page.CheckDlgButton(Page::kIdClearIO, 0);
        // The switch reaches m_attr at once, so Cancel has to restore it.
        page.OnSwitchClicked(Page::kIdClearIO);
        EXPECT_TRUE(sheet.SetActivePage(sheet.ColourPage()));
        EXPECT_EQ(sheet.ColourPage()->Picker(RungColor)->GetColour(), 0x123456u);
        // The force-on background picker is hidden on this page.
        EXPECT_FALSE(sheet.ColourPage()->Picker(ForceOnBackColor)->IsShown());
        plat::ui::testing::SaveWindowShot(sheet, "project_options_colours");
        // Resetting to the default colours calls the redraw callback at once, before the sheet
        // closes.
        sheet.ColourPage()->OnSetDefault();
        sheet.PressCancel();
        return false;
    });
    int redraws = 0;
    // The lambda passed as the redraw callback counts the redraws.
    EXPECT_FALSE(EditProjectOptions(nullptr, m_attr, [&redraws] { ++redraws; }));
    EXPECT_EQ(redraws, 1) << "the reset redraws at once";
    // Cancel restored both the clear-IO flag and the rung colour the reset had changed.
    EXPECT_EQ(m_attr.m_bClearIO, 1);
    EXPECT_EQ(m_attr.m_applicationColors[RungColor], 0x123456u);

    // OK: a picked colour and the access password are kept.
    SetLadOptionsSheetRunner([](CLadOptionsSheet& sheet) {
        sheet.OnInitDialog();
        Page& page = *sheet.GeneralPage();
        page.CheckDlgButton(Page::kIdAccessRequired, 1);
        // The access-required handler enables the password edit, so the password typed next is
        // taken on OK.
        page.OnAccessRequiredClicked();
        page.SetDlgItemText(Page::kIdAccessPassword, "LET-IN");
        EXPECT_TRUE(sheet.SetActivePage(sheet.ColourPage()));
        sheet.ColourPage()->Picker(HVLineColor)->SetColour(0x0000FF);
        sheet.PressOK();
        return sheet.GetResult() == std::optional<int>(plat::IDOK);
    });
    // No redraw callback is passed this time.
    EXPECT_TRUE(EditProjectOptions(nullptr, m_attr));
    EXPECT_EQ(m_attr.m_bAccessPasswordRequired, 1);
    EXPECT_EQ(m_attr.m_strAccessPassword, "LET-IN");
    EXPECT_EQ(m_attr.m_applicationColors[HVLineColor], 0x0000FFu);
    // Only the picked colour changes; the rung colour is kept.
    EXPECT_EQ(m_attr.m_applicationColors[RungColor], 0x123456u);
}

}  // namespace
