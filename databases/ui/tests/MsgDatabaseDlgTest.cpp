// The message database dialogs: the list, the details window beside it,
// copy and paste with the paste dialog, the default attributes and the
// refusals.

#include <gtest/gtest.h>

#include <wx/listctrl.h>

#include "app/tests/AppTestFixture.h"
#include "databases/EditingLanguage.h"
#include "databases/ui/MsgDatabaseDlg.h"
#include "databases/ui/MsgEmbedDataDlg.h"
#include "platform/ui/WxString.h"
#include "platform/ui/tests/UiTestShots.h"

namespace {

// The fixture builds a CMsgDatabaseDlg from a list of small message numbers, reads its list cells
// and selection back, and opens or reuses its details window. Dialog answers are queued on
// m_dialogs and the messages shown are read from it.
class MsgDatabaseDlgTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Registers the message dialogs, so the modal paste and message dialogs these tests drive
        // can be created.
        RegisterMessageDialogs();
        // The global default entry is saved here and replaced with a fresh one, so
        // DefaultAttributesAreSetAndApplied starts from known defaults; TearDown puts the saved
        // entry back.
        m_default = DefaultMessageDatabaseEntry();
        DefaultMessageDatabaseEntry() = CMessageDatabaseList(true);
        // The clipboard and the stored message database are globals, so each test empties them
        // before and after it runs.
        MessageClipboard().clear();
        MessageDatabase().clear();
    }
    void TearDown() override
    {
        // Drops the paste runner, whose lambda captures a start and mode from one test, before
        // another test can paste.
        SetMsgPasteRunner({});
        // The dialog is released through Destroy, not delete, and pumping events afterwards lets
        // anything pending from it finish before the globals are restored.
        if (m_dialog) {
            m_dialog->Destroy();
            m_dialog = nullptr;
        }
        plat::ui::testing::PumpUiEvents();
        DefaultMessageDatabaseEntry() = m_default;
        MessageClipboard().clear();
        MessageDatabase().clear();
        // Resets the editing language, which RowsShowTheEditingLanguageWhereTheMessageHasIt sets
        // to 2.
        CurrentEditingLanguage() = 1;
        AppTest::TearDown();
    }
    /// The dialog on messages with the given user numbers, each with text "M<n>".
    CMsgDatabaseDlg& Open(const std::vector<uint32_t>& numbers)
    {
        // Numbers are stored offset by kFirstPanelMessageNumber, and the list shows them without
        // it: number 5 is stored as kFirstPanelMessageNumber + 5 and appears as "5". The messages
        // are filled in before OnInitDialog, so initialisation builds the list rows from them.
        m_dialog = new CMsgDatabaseDlg(nullptr);
        for (const uint32_t number : numbers) {
            auto message = std::make_unique<CMessageDatabaseList>(true);
            message->messageNumber = number + kFirstPanelMessageNumber;
            message->languages[0].text = "M" + std::to_string(number);
            m_dialog->messages.push_back(std::move(message));
        }
        m_dialog->OnInitDialog();
        return *m_dialog;
    }
    [[nodiscard]] std::string Cell(long row, int column) const
    {
        return plat::ui::FromWx(m_dialog->List()->GetItemText(row, column));
    }
    [[nodiscard]] std::vector<uint32_t> Numbers() const
    {
        std::vector<uint32_t> numbers;
        for (const auto& message : m_dialog->messages)
            numbers.push_back(message->messageNumber - kFirstPanelMessageNumber);
        return numbers;
    }
    CMsgDetailsEntryDlg& Details()
    {
        // Opens the details window through OnAddEdit only when none is open, so repeated calls
        // return the same window.
        if (m_dialog->detailsDialog == nullptr)
            m_dialog->OnAddEdit();
        return *m_dialog->detailsDialog;
    }
    void PasteWith(uint32_t start, int mode)
    {
        // The runner takes the place of the modal paste dialog: it fills in the start number and a
        // radio choice, then presses OK.
        SetMsgPasteRunner([start, mode](CMsgPasteDlg& paste) {
            paste.OnInitDialog();
            paste.SetDlgItemText(CMsgPasteDlg::kIdStart, std::to_string(start));
            // Mode 1 picks Confirm, 2 picks Overwrite, and any other value picks Keep.
            const int radio = mode == 1 ? CMsgPasteDlg::kIdConfirm : mode == 2 ? CMsgPasteDlg::kIdOverwrite
                                                                               : CMsgPasteDlg::kIdKeep;
            paste.CheckRadioButton(CMsgPasteDlg::kIdConfirm, CMsgPasteDlg::kIdKeep, radio);
            paste.OnOK();
            // Gives IDCANCEL when OnOK refused the start number and so left the result unset.
            return paste.GetResult().value_or(plat::IDCANCEL);
        });
    }

    // Created by Open or directly by a test; TearDown destroys it.
    CMsgDatabaseDlg* m_dialog = nullptr;
    CMessageDatabaseList m_default{true};
};

TEST_F(MsgDatabaseDlgTest, ListShowsEveryMessageInItsColumns)
{
    CMsgDatabaseDlg& dialog = Open({1, 2, 5});
    // Sets print and char size on the second message and refreshes only its row through SetRow;
    // char size 4 then shows as "16x16".
    dialog.messages[1]->printMessage = 1;
    dialog.messages[1]->charSize = 4;
    dialog.SetRow(1, *dialog.messages[1]);
    plat::ui::testing::SaveWindowShot(dialog, "message-database");
    wxListCtrl* list = dialog.List();
    ASSERT_EQ(list->GetColumnCount(), 9);
    const std::vector<std::string> captions = {"Msg.#", "Print", "Char Size", "Text Color", "Blink",
                                               "Bkg Color", "Blink", "Lang.#", "Msg Text"};
    for (int i = 0; i < 9; ++i) {
        wxListItem column;
        column.SetMask(wxLIST_MASK_TEXT);
        list->GetColumn(i, column);
        EXPECT_EQ(plat::ui::FromWx(column.GetText()), captions[static_cast<size_t>(i)]);
    }
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(Cell(2, 0), "5");
    EXPECT_EQ(Cell(1, 1), "YES");
    EXPECT_EQ(Cell(1, 2), "16x16");
    EXPECT_EQ(Cell(0, 7), "1");
    EXPECT_EQ(Cell(2, 8), "M5");
    EXPECT_EQ(dialog.GetDlgItemText(CMsgDatabaseDlg::kIdCount), "3");
    // With nothing selected, Delete, Set Default and Change To Default are all disabled.
    for (const int id : {CMsgDatabaseDlg::kIdDelete, CMsgDatabaseDlg::kIdSetDefault, CMsgDatabaseDlg::kIdToDefault})
        EXPECT_FALSE(dialog.GetDlgItem(id)->IsEnabled()) << id;
    // With two rows selected, Delete and Change To Default are enabled but Set Default is not;
    // DefaultAttributesAreSetAndApplied uses Set Default with one row selected.
    dialog.SelectRows({0, 2});
    EXPECT_TRUE(dialog.GetDlgItem(CMsgDatabaseDlg::kIdDelete)->IsEnabled());
    EXPECT_FALSE(dialog.GetDlgItem(CMsgDatabaseDlg::kIdSetDefault)->IsEnabled());
    EXPECT_TRUE(dialog.GetDlgItem(CMsgDatabaseDlg::kIdToDefault)->IsEnabled());
}

TEST_F(MsgDatabaseDlgTest, RowsShowTheEditingLanguageWhereTheMessageHasIt)
{
    // With editing language 2, the message whose languageCount is 1 shows language 1 and "one",
    // and the one with count 2 shows language 2 and "two".
    CurrentEditingLanguage() = 2;
    m_dialog = new CMsgDatabaseDlg(nullptr);
    for (const int32_t count : {1, 2}) {
        auto message = std::make_unique<CMessageDatabaseList>(true);
        message->messageNumber = kFirstPanelMessageNumber + static_cast<uint32_t>(count);
        message->languageCount = count;
        message->languages[0].text = "one";
        message->languages[1].text = "two";
        m_dialog->messages.push_back(std::move(message));
    }
    m_dialog->OnInitDialog();
    EXPECT_EQ(m_dialog->GetDlgItemText(CMsgDatabaseDlg::kIdLanguage), "2");
    EXPECT_EQ(Cell(0, 7), "1");
    EXPECT_EQ(Cell(0, 8), "one");
    EXPECT_EQ(Cell(1, 7), "2");
    EXPECT_EQ(Cell(1, 8), "two");
}

TEST_F(MsgDatabaseDlgTest, AddingThroughTheDetailsWindowMovesToTheNextNumber)
{
    // On an empty list the details window opens in add mode with number 1.
    CMsgDatabaseDlg& dialog = Open({});
    CMsgDetailsEntryDlg& details = Details();
    plat::ui::testing::SaveWindowShot(details, "message-details-add");
    EXPECT_EQ(details.GetTitle(), "Add New Message #1");
    EXPECT_EQ(details.GetDlgItemText(CMsgDetailsEntryDlg::kIdApply), "&Add New Message");
    details.SetDlgItemText(CMsgDetailsEntryDlg::kIdText, "Tank full");
    details.OnApply();
    // Applying marks the dialog modified and both stores the text and refreshes the new row.
    EXPECT_TRUE(dialog.modified);
    ASSERT_EQ(Numbers(), (std::vector<uint32_t>{1}));
    EXPECT_EQ(dialog.messages[0]->languages[0].text, "Tank full");
    EXPECT_EQ(Cell(0, 8), "Tank full");
    // The window goes on to the next number, a new message.
    EXPECT_EQ(details.GetTitle(), "Add New Message #2");
    EXPECT_EQ(details.GetDlgItemText(CMsgDetailsEntryDlg::kIdText), "");
}

TEST_F(MsgDatabaseDlgTest, AfterAddingTheNextMessageIsTypedIntoTheText)
{
    CMsgDatabaseDlg& dialog = Open({});
    // Focus needs a shown window on a real display, so the test skips when the Apply button can't
    // take focus.
    dialog.Show();
    CMsgDetailsEntryDlg& details = Details();
    details.Raise();
    wxWindow* apply = details.GetDlgItem(CMsgDetailsEntryDlg::kIdApply);
    apply->SetFocus();
    plat::ui::testing::PumpUiEvents();
    if (wxWindow::FindFocus() != apply)
        GTEST_SKIP() << "the display gives no focus";
    details.OnApply();
    plat::ui::testing::PumpUiEvents();
    // A space typed into the button would add an empty message.
    EXPECT_EQ(wxWindow::FindFocus(), details.GetDlgItem(CMsgDetailsEntryDlg::kIdText));
}

TEST_F(MsgDatabaseDlgTest, EditingAMessageKeepsItsNumberAndFollowsTheSelection)
{
    CMsgDatabaseDlg& dialog = Open({1, 2, 3});
    dialog.SelectRows({1});
    CMsgDetailsEntryDlg& details = Details();
    EXPECT_EQ(details.GetTitle(), "Edit Message Details #2");
    EXPECT_EQ(details.GetDlgItemText(CMsgDetailsEntryDlg::kIdApply), "&Apply Changes");
    EXPECT_EQ(details.GetDlgItemText(CMsgDetailsEntryDlg::kIdText), "M2");
    details.SetDlgItemText(CMsgDetailsEntryDlg::kIdText, "Pump 2 tripped");
    // The test calls the box's OnCheck handler after setting it, as a click would; Apply then
    // shows "YES" in the Print column.
    details.CheckDlgButton(CMsgDetailsEntryDlg::kIdPrint, 1);
    details.OnCheck(CMsgDetailsEntryDlg::kIdPrint);
    details.OnApply();
    EXPECT_EQ(Numbers(), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(dialog.messages[1]->languages[0].text, "Pump 2 tripped");
    EXPECT_EQ(Cell(1, 1), "YES");
    // The open window follows the first selected row.
    dialog.SelectRows({2});
    EXPECT_EQ(details.GetTitle(), "Edit Message Details #3");
    // A number typed selects that message's row.
    details.SetDlgItemText(CMsgDetailsEntryDlg::kIdNumberEdit, "1");
    EXPECT_EQ(dialog.SelectedRows(), (std::vector<long>{0}));
    EXPECT_EQ(details.GetTitle(), "Edit Message Details #1");
}

TEST_F(MsgDatabaseDlgTest, ApplyToSeveralRowsChangesOnlyTheirAttributes)
{
    CMsgDatabaseDlg& dialog = Open({1, 2, 3, 4});
    // With three rows selected, the text and number edits are disabled, so Apply changes only
    // attributes: char size 3, shown as "8x64", and text blink.
    dialog.SelectRows({0, 1, 3});
    CMsgDetailsEntryDlg& details = Details();
    EXPECT_FALSE(details.GetDlgItem(CMsgDetailsEntryDlg::kIdText)->IsEnabled());
    EXPECT_FALSE(details.GetDlgItem(CMsgDetailsEntryDlg::kIdNumberEdit)->IsEnabled());
    details.SetDlgItemSel(CMsgDetailsEntryDlg::kIdCharSize, 3);
    details.OnCharSize();
    details.CheckDlgButton(CMsgDetailsEntryDlg::kIdTextBlink, 1);
    details.OnCheck(CMsgDetailsEntryDlg::kIdTextBlink);
    details.OnApply();
    for (const size_t i : {0u, 1u, 3u}) {
        EXPECT_EQ(dialog.messages[i]->charSize, 3) << i;
        EXPECT_EQ(dialog.messages[i]->textBlink, 1) << i;
        EXPECT_EQ(dialog.messages[i]->languages[0].text, "M" + std::to_string(i + 1));
    }
    // Message 3 was not selected, so its char size stays 0.
    EXPECT_EQ(dialog.messages[2]->charSize, 0);
    EXPECT_EQ(Numbers(), (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(Cell(3, 2), "8x64");
}

TEST_F(MsgDatabaseDlgTest, AddingMessage999WrapsToMessageOne)
{
    CMsgDatabaseDlg& dialog = Open({1});
    CMsgDetailsEntryDlg& details = Details();
    // After the add, the number moves on past 999 to 1; message 1 exists, so the window switches
    // to editing it and selects row 0.
    details.SetDlgItemText(CMsgDetailsEntryDlg::kIdNumberEdit, "999");
    EXPECT_EQ(details.GetTitle(), "Add New Message #999");
    details.OnApply();
    EXPECT_EQ(Numbers(), (std::vector<uint32_t>{1, 999}));
    EXPECT_EQ(details.GetDlgItemText(CMsgDetailsEntryDlg::kIdNumberEdit), "1");
    EXPECT_EQ(details.GetTitle(), "Edit Message Details #1");
    EXPECT_EQ(dialog.SelectedRows(), (std::vector<long>{0}));
}

TEST_F(MsgDatabaseDlgTest, AFullListRefusesToAdd)
{
    std::vector<uint32_t> all;
    for (uint32_t n = 1; n <= 999; ++n)
        all.push_back(n);
    // 999 messages fill every number from 1 to 999.
    CMsgDatabaseDlg& dialog = Open(all);
    // Clears the messages recorded so far, so only the refusal below is counted.
    m_dialogs->Clear();
    // OnAddEdit shows the limit message and opens the window editing message 1 instead of adding.
    dialog.OnAddEdit();
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Maximum Message Limit is reached. \nUnable to add.");
    EXPECT_EQ(dialog.detailsDialog->GetTitle(), "Edit Message Details #1");
}

TEST_F(MsgDatabaseDlgTest, LanguageSpinRaisesTheCountAndOrderIsEnforced)
{
    CMsgDatabaseDlg& dialog = Open({1});
    dialog.SelectRows({0});
    CMsgDetailsEntryDlg& details = Details();
    details.SetDlgItemText(CMsgDetailsEntryDlg::kIdText, "Full");
    // One spin step raises the language count from 1 to 2 and moves to language 2; "Full" stays
    // with language 1.
    details.OnLanguageSpin(1);
    EXPECT_EQ(details.working.languageCount, 2);
    EXPECT_EQ(details.GetDlgItemText(CMsgDetailsEntryDlg::kIdLanguageEdit), "2");
    details.SetDlgItemText(CMsgDetailsEntryDlg::kIdText, "Voll");
    m_dialogs->Clear();
    // Language 4 is refused because language 3 has no text yet, and the edit goes back to 2.
    details.SetDlgItemText(CMsgDetailsEntryDlg::kIdLanguageEdit, "4");
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Not a valid language number. Language string 4 can only be defined "
                                             "after defining all the language strings between 1 and 3.");
    EXPECT_EQ(details.GetDlgItemText(CMsgDetailsEntryDlg::kIdLanguageEdit), "2");
    // Going back to language 1 shows "Full" again, so each language keeps its text in the working
    // copy until Apply.
    details.SetDlgItemText(CMsgDetailsEntryDlg::kIdLanguageEdit, "1");
    EXPECT_EQ(details.GetDlgItemText(CMsgDetailsEntryDlg::kIdText), "Full");
    details.OnApply();
    EXPECT_EQ(dialog.messages[0]->languageCount, 2);
    EXPECT_EQ(dialog.messages[0]->languages[1].text, "Voll");
    EXPECT_EQ(dialog.messages[0]->languages[0].text, "Full");
}

TEST_F(MsgDatabaseDlgTest, CloseWithUnappliedChangesAsks)
{
    CMsgDatabaseDlg& dialog = Open({1});
    dialog.SelectRows({0});
    CMsgDetailsEntryDlg& details = Details();
    details.SetDlgItemText(CMsgDetailsEntryDlg::kIdText, "changed");
    // Answering No keeps the window open with its edits.
    m_dialogs->QueueMessageAnswer(plat::IDNO);
    details.OnCancel();
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    // The question is identified by its string id, not by its text.
    EXPECT_EQ(m_dialogs->Messages()[0].stringId, 3386u);
    EXPECT_EQ(dialog.detailsDialog, &details);
    // Answering Yes closes the window and discards the edit: the text stays "M1" and the dialog is
    // not marked modified.
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    details.OnCancel();
    EXPECT_EQ(dialog.detailsDialog, nullptr);
    EXPECT_EQ(dialog.messages[0]->languages[0].text, "M1");
    EXPECT_FALSE(dialog.modified);
}

TEST_F(MsgDatabaseDlgTest, DeleteAsksAndRemovesTheSelectedMessages)
{
    CMsgDatabaseDlg& dialog = Open({1, 2, 3});
    dialog.SelectRows({0, 2});
    // No leaves all three messages and the modified flag unchanged.
    m_dialogs->QueueMessageAnswer(plat::IDNO);
    dialog.OnDelete();
    EXPECT_EQ(m_dialogs->Messages().back().text, "Do you want to delete selected message(s)?");
    EXPECT_EQ(Numbers(), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_FALSE(dialog.modified);
    // Yes removes rows 0 and 2 and updates both the list and the count.
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    dialog.OnDelete();
    EXPECT_EQ(Numbers(), (std::vector<uint32_t>{2}));
    EXPECT_EQ(dialog.List()->GetItemCount(), 1);
    EXPECT_EQ(Cell(0, 0), "2");
    EXPECT_EQ(dialog.GetDlgItemText(CMsgDatabaseDlg::kIdCount), "1");
    EXPECT_TRUE(dialog.modified);
}

TEST_F(MsgDatabaseDlgTest, PasteNumbersFromTheStartAndAsksBeforeReplacing)
{
    CMsgDatabaseDlg& dialog = Open({3, 12});
    // Paste stays disabled until something is copied.
    EXPECT_FALSE(dialog.ContextMenuState().pasteEnabled);
    dialog.SelectRows({0});
    dialog.OnCopy();
    EXPECT_TRUE(dialog.ContextMenuState().pasteEnabled);
    ASSERT_EQ(MessageClipboard().size(), 1u);
    // Copied message 3 pasted from 10 lands on 12, which exists: asked, No keeps it.
    PasteWith(10, 1);
    m_dialogs->QueueMessageAnswer(plat::IDNO);
    dialog.OnPaste();
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text,
              "12\n\nExisting Msg:\nM12\n\nReplace With:\nM3\n\nDo you want to replace Msg?");
    EXPECT_EQ(dialog.messages[1]->languages[0].text, "M12");
    // Overwriting without asking.
    PasteWith(10, 2);
    dialog.OnPaste();
    EXPECT_EQ(Numbers(), (std::vector<uint32_t>{3, 12}));
    EXPECT_EQ(dialog.messages[1]->languages[0].text, "M3");
    // A free number is inserted in order; "do not overwrite" keeps what is there.
    PasteWith(5, 3);
    dialog.OnPaste();
    EXPECT_EQ(Numbers(), (std::vector<uint32_t>{3, 7, 12}));
    EXPECT_EQ(Cell(1, 0), "7");
    EXPECT_TRUE(dialog.modified);
}

TEST_F(MsgDatabaseDlgTest, PasteDialogRefusesAnInvalidStart)
{
    CMsgPasteDlg paste;
    paste.OnInitDialog();
    plat::ui::testing::SaveWindowShot(paste, "message-paste");
    EXPECT_EQ(paste.GetTitle(), "Paste Messgaes");
    // The Confirm radio button is checked when the dialog opens.
    EXPECT_EQ(paste.GetCheckedRadioButton(CMsgPasteDlg::kIdConfirm, CMsgPasteDlg::kIdKeep), CMsgPasteDlg::kIdConfirm);
    // Zero, an empty field and text that is not a number are each refused with the same message,
    // and the dialog stays open.
    for (const char* bad : {"0", "", "x1"}) {
        m_dialogs->Clear();
        paste.SetDlgItemText(CMsgPasteDlg::kIdStart, bad);
        paste.OnOK();
        EXPECT_FALSE(paste.GetResult().has_value()) << bad;
        ASSERT_EQ(m_dialogs->Messages().size(), 1u);
        EXPECT_EQ(m_dialogs->Messages()[0].text, "Message number is invalid.");
    }
}

TEST_F(MsgDatabaseDlgTest, DefaultAttributesAreSetAndApplied)
{
    CMsgDatabaseDlg& dialog = Open({1, 2, 3});
    dialog.messages[0]->charSize = 5;
    dialog.messages[0]->textColour = 0x0000FF;
    dialog.messages[0]->backgroundBlink = 1;
    dialog.SelectRows({0});
    // Set Default copies the selected message's attributes into the global default entry and does
    // not mark the dialog modified.
    dialog.OnSetDefault();
    EXPECT_EQ(DefaultMessageDatabaseEntry().charSize, 5);
    EXPECT_FALSE(dialog.modified);
    dialog.SelectRows({1, 2});
    // Change To Default applies those attributes to the selected rows, keeps their texts and marks
    // the dialog modified.
    dialog.OnChangeToDefault();
    for (const size_t i : {1u, 2u}) {
        EXPECT_EQ(dialog.messages[i]->charSize, 5);
        EXPECT_EQ(dialog.messages[i]->textColour, 0x0000FFu);
        EXPECT_EQ(dialog.messages[i]->backgroundBlink, 1);
        EXPECT_EQ(dialog.messages[i]->languages[0].text, "M" + std::to_string(i + 1));
    }
    EXPECT_EQ(Cell(2, 6), "YES");
    EXPECT_TRUE(dialog.modified);
    // A new message takes the default attributes.
    dialog.SelectRows({});
    // With no selection the details window opens in add mode, with its working copy taking the
    // default char size.
    EXPECT_EQ(Details().working.charSize, 5);
}

TEST_F(MsgDatabaseDlgTest, OkRefusesTooManyMessagesAndCancelAsksAfterChanges)
{
    CMsgDatabaseDlg& dialog = Open({1});
    // Cancel with no changes closes with IDCANCEL and asks nothing.
    dialog.OnCancel();
    EXPECT_EQ(dialog.GetResult(), plat::IDCANCEL);
    EXPECT_TRUE(m_dialogs->Messages().empty());

    CMsgDatabaseDlg changed(nullptr);
    changed.OnInitDialog();
    changed.modified = true;
    // Once the dialog is modified, Cancel asks, and No keeps the dialog open.
    m_dialogs->QueueMessageAnswer(plat::IDNO);
    changed.OnCancel();
    EXPECT_FALSE(changed.GetResult().has_value());
    EXPECT_EQ(m_dialogs->Messages().back().stringId, 2391u);
    for (uint32_t n = 1; n <= 1000; ++n) {
        auto message = std::make_unique<CMessageDatabaseList>(true);
        message->messageNumber = kFirstPanelMessageNumber + n;
        changed.messages.push_back(std::move(message));
    }
    // OK refuses 1000 messages; after one is removed, 999 pass.
    changed.OnOK();
    EXPECT_FALSE(changed.GetResult().has_value());
    EXPECT_EQ(m_dialogs->Messages().back().text, "Number of messages are more than max limit(999).");
    changed.messages.pop_back();
    changed.OnOK();
    EXPECT_EQ(changed.GetResult(), plat::IDOK);
}

TEST_F(MsgDatabaseDlgTest, TheCommandCopiesBackOnlyAfterOkWithChanges)
{
    auto stored = std::make_unique<CMessageDatabaseList>(true);
    stored->messageNumber = 2001;
    stored->languages[0].text = "first";
    MessageDatabase().push_back(std::move(stored));
    plat::ui::testing::WhenModal<CMsgDatabaseDlg>([](CMsgDatabaseDlg& dialog) {
        ASSERT_EQ(dialog.messages.size(), 1u);
        // The text is edited in the dialog's copy without marking it modified, so OnOK does not
        // copy it back, the command returns false, and the database keeps "first".
        dialog.messages[0]->languages[0].text = "edited";
        dialog.OnOK();
    });
    EXPECT_FALSE(RunMessageDatabaseCommand(nullptr));
    EXPECT_EQ(MessageDatabase()[0]->languages[0].text, "first");
    plat::ui::testing::WhenModal<CMsgDatabaseDlg>([this](CMsgDatabaseDlg& dialog) {
        dialog.SelectRows({0});
        m_dialogs->QueueMessageAnswer(plat::IDYES);
        // Deleting through the dialog marks it modified, so after OK the command copies the empty
        // list back and returns true.
        dialog.OnDelete();
        dialog.OnOK();
    });
    EXPECT_TRUE(RunMessageDatabaseCommand(nullptr));
    EXPECT_TRUE(MessageDatabase().empty());
}

}  // namespace
