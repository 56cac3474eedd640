// The project attributes sheet and the protection page and dialogs: every
// field goes through its page and back into the record unchanged, typed
// values land in their fields, and the checks keep the sheet open.

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/textctrl.h>

#include "SheetTestFixture.h"
#include "app/sheets/ProjectAttributesSheet.h"
#include "platform/ui/tests/UiTestShots.h"
#include "tags/DataTypes.h"
#include "tags/TagComboResolve.h"

namespace {

// Fills the attributes with values away from the defaults and links them to three tags, so a field
// a page loses shows up as a changed record. Tag 1 is an eight-character string used as the
// bar-code tag. Tag 2, a 16-bit word, is referenced by every word field and by row 3's password
// tag. Tag 3, a discrete bit, is referenced by every bit field.
class AttributesSheetTest : public SheetTest {
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        AddProjectTag(1, "BARCODE", ASCII_STRING)->m_nCharCount = 8;
        AddProjectTag(2, "WORDTAG", UNSIGNED_INT_16);
        AddProjectTag(3, "BITTAG", DISCRETE);
        CProjectAttributes& a = *m_pAttributes;
        a.m_powerUpScreen.SetValue(12);
        a.m_nAlarmDisplayTime = 7;
        a.m_nAlarmListSize = 42;
        a.m_displaySaverTime.SetValue(45);
        a.m_nDefaultLanguage = 3;
        a.m_bBeeperEnabled = 0;
        a.m_nClockSource = 1;
        a.m_nPrinterBaudRate = 5;
        a.m_nPrinterParity = 1;
        a.m_nPrinterDataBits = 0;
        a.m_nPrinterStopBits = 1;
        a.m_bPrinterRequiresCts = 0;
        a.m_bPrinterControlsRts = 0;
        a.m_bPrinterRs485 = 1;
        a.m_barCodeTag.SetValue(1);
        for (size_t i = 0; i < 8; ++i) {
            // Row 1 holds 4294967295, the largest uint32_t value; rows 2 to 8 hold 1001 to 1007,
            // and row 3 is reset to 0 below because it takes its password from tag 2.
            a.m_passwords[i].SetValue(i == 0 ? 4294967295u : static_cast<uint32_t>(1000 + i));
            a.m_strGroupNames[i] = "Group " + std::to_string(i + 1);
        }
        a.m_passwordTags[2].SetValue(2);
        a.m_passwords[2].SetValue(0);
        for (CLsbMsb* word : {&a.m_currentScreenTag, &a.m_currentLanguageTag, &a.m_plc1ErrorCodeTag,
                              &a.m_plc2ErrorCodeTag, &a.m_panelSwitchScreenTag, &a.m_switchScreenTag,
                              &a.m_languageSelectTag})
            word->SetValue(2);
        for (CLsbMsb* bit : {&a.m_watchdogTag, &a.m_lowBatteryTag, &a.m_screenBufferOverflowTag, &a.m_popupKeypadTag,
                             &a.m_plc1ErrorFlagTag, &a.m_plc2ErrorFlagTag, &a.m_beeperTag, &a.m_incrementClockTag,
                             &a.m_decrementClockTag, &a.m_clearAlarmHistoryTag, &a.m_clearAlarmCountTag,
                             &a.m_triggerScreenSaverTag})
            bit->SetValue(3);
        for (size_t i = 0; i < 9; ++i) {
            a.m_strLanguageNames[i] = "Lang " + std::to_string(i + 1);
            a.m_languageSystemCodes[i] = 255;
        }
        a.m_portRoles = {1, 2, 0, 3, 4, 1};
        // Mask 0x81 sets bits 0 and 7, which the protection tests show as group boxes 1361 and
        // 1368.
        a.m_nAlarmProtectionMask = 0x81;
    }
    // Runs the sheet's initialisation and then activates each page in turn, so every page has been
    // shown and filled before a test presses OK; a page that refuses activation fails with its
    // index.
    static void ShowEveryPage(CProjectAttributesSheet& sheet)
    {
        sheet.OnInitDialog();
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            ASSERT_TRUE(sheet.SetActivePage(i)) << i;
    }
};

// OK with nothing typed still marks the attributes changed, while the built record stays identical
// byte for byte to the one taken before the sheet opened.
TEST_F(AttributesSheetTest, EveryFieldGoesThroughThePagesUnchanged)
{
    const std::vector<uint8_t> before = m_pAttributes->BuildRecord();
    CProjectAttributesSheet sheet("Project Attributes");
    ShowEveryPage(sheet);
    EXPECT_EQ(sheet.m_pProtectionPage->GetPageTitle(), "Alarm Protection");
    sheet.PressOK();
    ASSERT_EQ(sheet.GetResult(), plat::IDOK);
    sheet.CompleteModal(plat::IDOK);
    EXPECT_TRUE(g_bProjectAttributesChanged);
    EXPECT_EQ(m_pAttributes->BuildRecord(), before);
    EXPECT_EQ(m_pAttributes->m_nAlarmProtectionMask, 0x81);
}

// Changes on six of the pages, each read back from the attributes after OK and CompleteModal.
TEST_F(AttributesSheetTest, TypedValuesLandInTheirFields)
{
    CProjectAttributesSheet sheet("Project Attributes");
    ShowEveryPage(sheet);
    CProjectAttributesPage1& general = *sheet.m_pPage1;
    general.SetDlgItemText(1279, "250");
    general.SetDlgItemText(1285, "0");
    general.CheckRadioButton(1289, 1293, 1289);
    sheet.m_pPage2->SetDlgItemSel(1299, 0);
    sheet.m_pPage2->CheckRadioButton(1303, 1305, 1304);
    CProjectAttributesPage3& passwords = *sheet.m_pPage3;
    passwords.SetDlgItemText(1357, "77");
    // Row 3 from "Tag" to "Password": stored with tag 0.
    passwords.SetDlgItemSel(1031, 0);
    // After the third row's selector is set, its change handler is run directly with index 2 so
    // the row takes the new selection.
    passwords.m_rows.OnSelectorChange(2);
    passwords.SetDlgItemText(1473, "Operators");
    sheet.m_pPage7->SetDlgItemText(1012, "Deutsch");
    sheet.m_pPage8->SetDlgItemSel(1033, 0);
    // Unchecking group box 1368 clears bit 0x80, so the mask goes from 0x81 to 0x01.
    sheet.m_pProtectionPage->CheckDlgButton(1368, plat::ui::BST_UNCHECKED);
    sheet.PressOK();
    ASSERT_EQ(sheet.GetResult(), plat::IDOK);
    sheet.CompleteModal(plat::IDOK);
    EXPECT_EQ(m_pAttributes->m_powerUpScreen.GetValue(), 250);
    EXPECT_EQ(m_pAttributes->m_displaySaverTime.GetValue(), 0) << "0 switches the saver off";
    EXPECT_EQ(m_pAttributes->m_bBeeperEnabled, 1);
    EXPECT_EQ(m_pAttributes->m_nPrinterBaudRate, 0);
    EXPECT_EQ(m_pAttributes->m_nPrinterParity, 2);
    EXPECT_EQ(m_pAttributes->m_passwords[1].GetValue(), 77u);
    EXPECT_EQ(m_pAttributes->m_passwordTags[2].GetValue(), 0);
    EXPECT_EQ(m_pAttributes->m_strGroupNames[2], "Operators");
    EXPECT_EQ(m_pAttributes->m_strLanguageNames[1], "Deutsch");
    EXPECT_EQ(m_pAttributes->m_portRoles[4], 0);
    EXPECT_EQ(m_pAttributes->m_nAlarmProtectionMask, 0x01);
}

TEST_F(AttributesSheetTest, SpinValueRule)
{
    struct Case {
        std::string text;
        int lower, upper;
        bool accepted;
        std::string replaced;  // empty: unchanged
        bool message;
    };
    // Above the upper bound the last character is dropped and the range message shown (1234
    // becomes 123, 15000 becomes 1500). Below the lower bound the text becomes the lower bound
    // without a message (0 becomes 1, 20 and -5 become 30). 0 is accepted in the 30 to 1500 range,
    // and so is 1,200 with its comma.
    const Case cases[] = {
        {"1234", 1, 999, false, "123", true}, {"500", 1, 999, true, "", false}, {"0", 1, 999, false, "1", false},
        {"20", 30, 1500, false, "30", false}, {"0", 30, 1500, true, "", false}, {"1,200", 30, 1500, true, "", false},
        {"-5", 30, 1500, false, "30", false}, {"15000", 30, 1500, false, "1500", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CSpinValueCheck check = CheckSpinValue(c.text, c.lower, c.upper);
        EXPECT_EQ(check.accepted, c.accepted);
        EXPECT_EQ(check.replaceText, !c.replaced.empty());
        if (!c.replaced.empty()) {
            EXPECT_EQ(check.text, c.replaced);
        }
        EXPECT_EQ(check.showRangeMessage, c.message);
    }
    // Typed into the page, the edit is corrected and the message names the range.
    CProjectAttributesSheet sheet("Project Attributes");
    sheet.OnInitDialog();
    auto* language = sheet.m_pPage1->FindCtrl<wxTextCtrl>(1287);
    language->ChangeValue("12");
    EXPECT_FALSE(sheet.m_pPage1->ValidateSpinValue(4));
    EXPECT_EQ(language->GetValue(), "1");
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Value must be between 1 and 9.");
    auto* saver = sheet.m_pPage1->FindCtrl<wxTextCtrl>(1285);
    saver->ChangeValue("20");
    // Below the lower bound the edit becomes 30 and no second message is recorded.
    EXPECT_FALSE(sheet.m_pPage1->ValidateSpinValue(3));
    EXPECT_EQ(saver->GetValue(), "30");
    EXPECT_EQ(m_dialogs->Messages().size(), 1u);
}

TEST_F(AttributesSheetTest, PortsRefuseAPortTwice)
{
    CProjectAttributesSheet sheet("Project Attributes");
    ShowEveryPage(sheet);
    CProjectAttributesPage8& ports = *sheet.m_pPage8;
    // Two port selectors set to the same value: OK is refused, the sheet stays open with no
    // result, and the ports page becomes the active page.
    ports.SetDlgItemSel(1945, 1);
    ports.SetDlgItemSel(1032, 1);
    sheet.PressOK();
    EXPECT_FALSE(sheet.GetResult().has_value());
    EXPECT_EQ(sheet.GetActivePage(), &ports);
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "COM1 Port can be assigned only once");
    // The bar-code reader is not counted.
    ports.SetDlgItemSel(1032, 0);
    ports.SetDlgItemSel(1034, 1);
    ports.SetDlgItemSel(1030, 2);
    sheet.PressOK();
    EXPECT_EQ(sheet.GetResult(), plat::IDOK);
}

TEST_F(AttributesSheetTest, CancelLeavesTagsAndAttributesAsTheyWere)
{
    const std::vector<uint8_t> before = m_pAttributes->BuildRecord();
    int entries = 0;
    // The hook counts calls and would accept a new tag, so the expected zero calls shows that
    // cancelling asks for no tag entry.
    SetTagEntryDialog([&](const CTagEntryRequest&, CTagList&) { return ++entries, true; });
    CProjectAttributesSheet sheet("Project Attributes");
    ShowEveryPage(sheet);
    sheet.SetActivePage(sheet.m_pPage2);
    auto* combo = dynamic_cast<CTagComboBox*>(sheet.m_pPage2->GetDlgItem(1310));
    // SCANNER is not among the three project tags; the selection is cleared first so the combo
    // holds only the typed text.
    combo->SetSelection(wxNOT_FOUND);
    combo->ChangeValue("SCANNER");
    sheet.m_pPage2->m_tagControl.OnCommand(1310, TAG_CBN_EDITCHANGE);
    sheet.m_pPage1->SetDlgItemText(1279, "5");
    sheet.PressCancel();
    // The focus leaving the combo on the way out resolves nothing.
    EXPECT_EQ(sheet.m_pPage2->m_tagControl.OnCommand(1310, TAG_CBN_KILLFOCUS), 1);
    EXPECT_EQ(sheet.GetResult(), plat::IDCANCEL);
    sheet.CompleteModal(plat::IDCANCEL);
    EXPECT_EQ(entries, 0);
    // Still three tags, the record as before, and the changed flag untouched after IDCANCEL.
    EXPECT_EQ(ProjectTagCount(), 3u);
    EXPECT_EQ(m_pAttributes->BuildRecord(), before);
    EXPECT_FALSE(g_bProjectAttributesChanged);
}

TEST_F(AttributesSheetTest, RenamedGroupShowsOnTheAlarmProtectionTab)
{
    CProjectAttributesSheet sheet("Project Attributes");
    sheet.OnInitDialog();
    sheet.SetActivePage(sheet.m_pPage3);
    // The group name typed on the passwords page is read back as the label of group box 1361 once
    // the protection tab is active.
    sheet.m_pPage3->SetDlgItemText(1471, "Bosses");
    sheet.SetActivePage(sheet.m_pProtectionPage);
    EXPECT_EQ(sheet.m_pProtectionPage->GetDlgItemText(1361), "Bosses");
    EXPECT_FALSE(sheet.m_pProtectionPage->GetDlgItem(1170)->IsShown()) << "no Edit Passwords here";
    // The checks follow the mask 0x81 from SetUp: 1361 and 1368 are checked, 1362 is not.
    EXPECT_EQ(sheet.m_pProtectionPage->IsDlgButtonChecked(1361), plat::ui::BST_CHECKED);
    EXPECT_EQ(sheet.m_pProtectionPage->IsDlgButtonChecked(1362), plat::ui::BST_UNCHECKED);
    EXPECT_EQ(sheet.m_pProtectionPage->IsDlgButtonChecked(1368), plat::ui::BST_CHECKED);
    // Passwords are masked wherever they are typed.
    EXPECT_TRUE(sheet.m_pPage3->GetDlgItem(1356)->HasFlag(wxTE_PASSWORD));

}

TEST_F(AttributesSheetTest, PictureOfThePasswordsPage)
{
    // One picture a run: the virtual display repaints only the first window shown.
    CProjectAttributesSheet sheet("Project Attributes", nullptr, 2);
    sheet.OnInitDialog();
    sheet.Show();
    plat::ui::testing::SaveWindowShot(sheet, "project-attributes-passwords");
    EXPECT_EQ(sheet.GetActivePage(), sheet.m_pPage3);
    sheet.Hide();
}

TEST_F(AttributesSheetTest, ProtectionMaskFromTheGroupBoxes)
{
    struct Case {
        bool protect;
        std::vector<int> groups;
        uint8_t mask;
    };
    // Protection on with no group gives 0; 1361 and 1368 give 0x81; 1361 checked while protection
    // is off gives 0; 1363 alone gives 0x04. Each case builds a new one-page sheet, where the Edit
    // Passwords button is shown.
    const Case cases[] = {{true, {}, 0}, {true, {1361, 1368}, 0x81}, {false, {1361}, 0}, {true, {1363}, 0x04}};
    for (const Case& c : cases) {
        CCircleSheet sheet("Buttons", nullptr, 0, 0, 0);
        auto* page = new CProtectionPage(sheet.GetBookCtrl());
        sheet.AddPage(page);
        sheet.OnInitDialog();
        EXPECT_TRUE(page->GetDlgItem(CProtectionPage::kIdEditPasswords)->IsShown());
        EXPECT_FALSE(page->GetDlgItem(1361)->IsEnabled()) << "unprotected: groups disabled";
        // Group boxes start disabled, and the unprotected case shows a check made without this
        // call adds nothing to the mask.
        if (c.protect)
            page->OnPasswordProtect();
        for (int id : c.groups)
            page->CheckDlgButton(id, plat::ui::BST_CHECKED);
        sheet.PressOK();
        EXPECT_EQ(page->m_nProtectionMask, c.mask);
    }
}

TEST_F(AttributesSheetTest, ProjectPasswordDialog)
{
    struct Case {
        bool verify;
        std::string stored, typed, confirm;
        std::string message;  // empty: accepted
    };
    const std::string sixteen(16, 'k');
    // Sixteen characters are accepted and seventeen refused. In verify mode the typed text must
    // equal the stored one exactly, so a change of case is refused. Every refusal leaves the
    // dialog open with one exclamation message.
    const Case cases[] = {
        {false, "", sixteen, sixteen, ""},
        {false, "", sixteen + "k", sixteen + "k", "Password can only contain a maximum of 16 characters."},
        {false, "", "", "", "Password can not be empty!"},
        {false, "", "abc", "abd", "Passwords do not match!"},
        {true, "Secret", "Secret", "", ""},
        {true, "Secret", "secret", "", "Invalid Password. Please try again!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed + "/" + c.confirm);
        // Messages are cleared per case so each refusal is counted alone.
        m_dialogs->Clear();
        CLadProtectionPasswordEntryDlg dialog;
        dialog.m_bVerifyMode = c.verify;
        dialog.m_strPassword = c.stored;
        dialog.OnInitDialog();
        EXPECT_TRUE(dialog.GetDlgItem(CLadProtectionPasswordEntryDlg::kIdPassword)->HasFlag(wxTE_PASSWORD));
        // The confirm field is shown only when setting a password, not when verifying one.
        EXPECT_EQ(dialog.GetDlgItem(CLadProtectionPasswordEntryDlg::kIdConfirm)->IsShown(), !c.verify);
        EXPECT_TRUE(plat::ui::testing::LabelFitsItsControl(
            *dialog.GetDlgItem(CLadProtectionPasswordEntryDlg::kIdMessage)))
            << "the note is cut";
        dialog.SetDlgItemText(CLadProtectionPasswordEntryDlg::kIdPassword, c.typed);
        dialog.SetDlgItemText(CLadProtectionPasswordEntryDlg::kIdConfirm, c.confirm);
        dialog.OnOK();
        if (c.message.empty()) {
            EXPECT_EQ(dialog.GetResult(), plat::IDOK);
            EXPECT_EQ(dialog.m_strPassword, c.typed);
            EXPECT_TRUE(m_dialogs->Messages().empty());
        } else {
            EXPECT_FALSE(dialog.GetResult().has_value());
            ASSERT_EQ(m_dialogs->Messages().size(), 1u);
            EXPECT_EQ(m_dialogs->Messages()[0].text, c.message);
            EXPECT_EQ(m_dialogs->Messages()[0].type, plat::MB_OK | plat::MB_ICONEXCLAMATION);
        }
    }
}

TEST_F(AttributesSheetTest, ChangedMarkStaysUntilThePlcHasTheAttributes)
{
    int transfers = 0;
    bool arrives = false;
    // The hook counts calls and returns arrives, which the test switches to say whether the PLC
    // took the attributes.
    SetProjectAttributesTransfer([&] { return ++transfers, arrives; });
    g_bProjectAttributesChanged = true;
    FinishProjectAttributesCommand(plat::IDOK);
    EXPECT_TRUE(g_bProjectAttributesChanged) << "offline: the save clears it";
    EXPECT_EQ(transfers, 0);
    // Only in online edit mode does OK start a transfer; IDCANCEL starts none.
    m_app->m_nProjectMode = PROJECT_MODE_ONLINE_EDIT;
    FinishProjectAttributesCommand(plat::IDCANCEL);
    EXPECT_EQ(transfers, 0);
    FinishProjectAttributesCommand(plat::IDOK);
    EXPECT_EQ(transfers, 1);
    EXPECT_TRUE(g_bProjectAttributesChanged) << "the PLC refused them";
    arrives = true;
    FinishProjectAttributesCommand(plat::IDOK);
    EXPECT_FALSE(g_bProjectAttributesChanged);
    // The empty hook is put back so later tests reach no capture of this test's locals.
    SetProjectAttributesTransfer({});
}

TEST_F(AttributesSheetTest, EditPasswordsStoresTheRowsAndMarksTheAttributesChanged)
{
    CEditPasswords dialog;
    // The dialog works on its own copy of the attributes and of the tag list, so its results are
    // read from dialog.m_attributes rather than the project.
    dialog.m_attributes = *m_pAttributes;
    CopyTagList(GetProjectTagList(), dialog.m_TagUtil.LocalTags());
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.GetDlgItemText(1503), "Group 1");
    EXPECT_EQ(dialog.GetDlgItemSel(1031), 1) << "row 3 takes its password from a tag";
    EXPECT_TRUE(dialog.GetDlgItem(1356)->HasFlag(wxTE_PASSWORD));
    // A non-numeric password keeps the dialog open with one message and leaves the changed flag
    // clear.
    dialog.SetDlgItemText(1357, "12a");
    dialog.OnOK();
    EXPECT_FALSE(dialog.GetResult().has_value());
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_FALSE(g_bProjectAttributesChanged);
    dialog.SetDlgItemText(1357, "31337");
    dialog.SetDlgItemText(1504, "Night Shift");
    dialog.OnOK();
    ASSERT_EQ(dialog.GetResult(), plat::IDOK);
    EXPECT_EQ(dialog.m_attributes.m_passwords[1].GetValue(), 31337u);
    EXPECT_EQ(dialog.m_attributes.m_strGroupNames[1], "Night Shift");
    // Row 3's tag reference from SetUp is carried through unchanged.
    EXPECT_EQ(dialog.m_attributes.m_passwordTags[2].GetValue(), 2);
    EXPECT_TRUE(g_bProjectAttributesChanged);
}

TEST_F(AttributesSheetTest, PasswordTextMustBeAnUnsignedNumber)
{
    // value starts at 9 so the empty-text case shows that it is set to 0, not left alone.
    uint32_t value = 9;
    EXPECT_TRUE(ParsePasswordText("", value));
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(ParsePasswordText(" 4294967295 ", value));
    EXPECT_EQ(value, 4294967295u);
    // One past the uint32_t maximum, a sign, a trailing letter and an eleven-digit number are each
    // refused.
    for (const char* bad : {"4294967296", "-1", "12a", "99999999999"})
        EXPECT_FALSE(ParsePasswordText(bad, value)) << bad;
}

}  // namespace
