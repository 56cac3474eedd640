// The Tag Database dialog, its details window and the expression editor,
// driven through their own handlers under a display: 10,000 tags listed,
// sorting by each column, add, edit and delete with the use-count rules,
// OK committing and Cancel restoring, and the expression editor's checks.

#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/choice.h>
#include <wx/listbox.h>

#include "../../tests/TagTestFixture.h"
#include "platform/ui/WxString.h"
#include "platform/ui/tests/UiTestShots.h"
#include "tags/DataTypes.h"
#include "tags/Expression.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagDatabaseStrings.h"
#include "tags/TagDatabaseView.h"
#include "tags/ui/ExpressionDlg.h"
#include "tags/ui/TagDatabaseDialog.h"
#include "tags/ui/TagDetailsEntryDlg.h"
#include "tags/ui/TagEntryDialog.h"
#include "tags/ui/TagUiStrings.h"

namespace {

using plat::ui::testing::PumpUiEvents;
using plat::ui::testing::SaveWindowShot;

// Fixture for the Tag Database dialog tests. Each test starts with the tag UI and tag database
// strings registered and one project loaded. Each test ends with the released hook and the
// database services cleared, so a callback from one test cannot fire during the next.
class TagDatabaseDialogTest : public TagDriverTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, because the string registrations and LoadOne run on
        // top of it.
        TagDriverTest::SetUp();
        RegisterTagUiStrings();
        RegisterTagDatabaseStrings();
        LoadOne();
    }
    void TearDown() override
    {
        // The hooks below capture test locals by reference. They are cleared before the final
        // pump, so none of them runs after its test's locals are gone.
        SetProjectTagsReleasedHook({});
        SetTagDatabaseServices({});
        // Pumping lets queued CallAfter work and deferred window destruction finish before the
        // base fixture tears down.
        PumpUiEvents();
        TagDriverTest::TearDown();
    }
    // count tags R1, R2, ... named TAG<n>, each used once every third.
    static void FillProject(CTagListArray& list, uint32_t count)
    {
        // Tag ids and names run upward while addresses run downward. For count 3, TAG1 gets R3
        // (register index 2), TAG2 gets R2 and TAG3 gets R1. Sorting by name and sorting by
        // address therefore give opposite orders.
        for (uint32_t i = 1; i <= count; ++i) {
            CTagList* tag = AddTag(list, i, "TAG" + std::to_string(i), UNSIGNED_INT_16, TAG_IO_PLC1);
            // The register index is zero-based while the shown text is one-based. For example,
            // index 0 is shown as R1, so the two are kept one apart.
            SetAddress(*tag, PLC_MEMORY_R, static_cast<uint16_t>(count - i));
            tag->m_strAddress = "R" + std::to_string(count - i + 1);
            // Only every third tag (i = 3, 6, ...) is marked used. With count 3, TAG3 is the only
            // tag that delete refuses.
            tag->m_nUseCount = i % 3 == 0 ? 1 : 0;
        }
    }
    /// Initialises and shows the dialog and opens its details window on a new tag.
    static CTagDetailsEntryDlg* OpenNewTagDetails(CTagDatabaseDialog& dialog)
    {
        // OnInitDialog runs before OnAddTag so the grid and controls exist. Callers assert that
        // the returned window is not null before using it.
        dialog.OnInitDialog();
        dialog.Show();
        dialog.OnAddTag();
        return dialog.DetailsDialog();
    }
    /// Picks a data type in the details window as the user does.
    static void ChooseDataType(CTagDetailsEntryDlg& details, const char* type)
    {
        // Selecting a string does not raise the change event, so the handler is called directly,
        // as a user's pick would trigger it.
        auto* combo = dynamic_cast<wxChoice*>(details.GetDlgItem(CTagDetailsEntryDlg::kIdDataType));
        // An ASSERT inside a void helper only returns from the helper. The calling test keeps
        // running after a failure here.
        ASSERT_NE(combo, nullptr);
        ASSERT_TRUE(combo->SetStringSelection(type)) << type;
        details.OnDataTypeChange();
    }
    static std::string Cell(CTagDatabaseDialog& dialog, long row, int column)
    {
        // Columns as the tests use them: 0 is the row number, 1 the name, 2 the data type and 3
        // the address.
        return plat::ui::FromWx(dialog.GridCtrl()->GetItemText(row, column));
    }
};

TEST_F(TagDatabaseDialogTest, TenThousandTagsOpenAndSortByEachColumn)
{
    CTagDatabaseDialog dialog;
    // The tags go into the dialog's own working list before OnInitDialog, so the grid is built
    // from all 10000 of them.
    FillProject(dialog.Access().LocalTags(), 10000);
    dialog.OnInitDialog();
    dialog.Show();
    // Events are pumped so the window is laid out before the shot is taken.
    PumpUiEvents();
    ASSERT_EQ(dialog.GridCtrl()->GetItemCount(), 10000);
    EXPECT_EQ(dialog.GetDlgItemText(CTagDatabaseDialog::kIdTotal), "10000");
    EXPECT_EQ(Cell(dialog, 0, 1), "TAG1");
    // The last row is TAG10000, whose address is R1 because addresses run backwards.
    EXPECT_EQ(Cell(dialog, 9999, 3), "R1");
    SaveWindowShot(dialog, "tag_database_10000");

    // The first click on a column sorts ascending. Names compare as text, so TAG10 comes before
    // TAG2.
    dialog.OnSortColumn(1);
    EXPECT_EQ(Cell(dialog, 0, 1), "TAG1");
    EXPECT_EQ(Cell(dialog, 1, 1), "TAG10") << "the tag-list sort compares names as text";
    // A second click on the same column reverses the order. As text, TAG9999 is the greatest name.
    dialog.OnSortColumn(1);
    EXPECT_EQ(Cell(dialog, 0, 1), "TAG9999");
    dialog.OnSortColumn(3);
    // Addresses do not sort as text: R2 follows R1 rather than R10, and the reversed order starts
    // at R10000.
    EXPECT_EQ(Cell(dialog, 0, 3), "R1");
    EXPECT_EQ(Cell(dialog, 1, 3), "R2");
    dialog.OnSortColumn(3);
    EXPECT_EQ(Cell(dialog, 0, 3), "R10000");
    // Every tag has the same data type, so only the row-number column shows anything about this
    // sort. Row 0 still reads 1 after the sort.
    dialog.OnSortColumn(2);
    EXPECT_EQ(Cell(dialog, 0, 2), "UNSIGNED_INT_16");
    EXPECT_EQ(Cell(dialog, 0, 0), "1") << "row numbers follow the rows";
    dialog.OnCancel();
}

TEST_F(TagDatabaseDialogTest, OkCommitsAfterTellingTheOnlineManagerAndCancelRestores)
{
    // This test fills the project's list itself rather than a dialog copy, because
    // RunTagDatabaseCommand builds its own dialog.
    FillProject(GetProjectTagList(), 3);
    bool releasedWhileOld = false;
    // The hook records whether the project still held its three original tags when it fired. It
    // stays false through the Cancel run.
    SetProjectTagsReleasedHook([&] { releasedWhileOld = GetProjectTagList().size() == 3; });

    // Cancel after a change asks first; Yes leaves the project as it was.
    wxTheApp->CallAfter([&] {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<CTagDatabaseDialog*>(window)) {
                dialog->SelectOnly(0, false);
                m_dialogs->QueueMessageAnswer(plat::IDYES);  // delete TAG1
                dialog->OnDeleteSelected();
                m_dialogs->QueueMessageAnswer(plat::IDYES);  // lose the change
                dialog->OnCancel();
            }
    });
    // The command returns the dialog's result.
    EXPECT_EQ(RunTagDatabaseCommand(nullptr), plat::IDCANCEL);
    // Answering Yes to losing the change leaves all three project tags in place.
    EXPECT_EQ(GetProjectTagList().size(), 3u);
    EXPECT_FALSE(releasedWhileOld);
    EXPECT_EQ(m_dialogs->Messages().back().stringId, IDS_LOSE_MODIFICATIONS);

    bool tagsDeletedTold = false;
    // Only the second of the five services is set. It records that the deletion was reported.
    SetTagDatabaseServices({{}, [&] { tagsDeletedTold = true; }, {}, {}, {}});
    wxTheApp->CallAfter([&] {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<CTagDatabaseDialog*>(window)) {
                dialog->SelectOnly(0, false);
                m_dialogs->QueueMessageAnswer(plat::IDYES);
                dialog->OnDeleteSelected();
                // OK commits the working list. No answer is queued here because OK does not ask.
                dialog->OnOK();
            }
    });
    EXPECT_EQ(RunTagDatabaseCommand(nullptr), plat::IDOK);
    ASSERT_EQ(GetProjectTagList().size(), 2u);
    // TAG1 is gone and TAG2 is now first. TAG3, the used one, keeps its use count of 1 at index 1.
    EXPECT_EQ(GetProjectTagList()[0]->m_strName, "TAG2");
    EXPECT_EQ(GetProjectTagList()[1]->m_nUseCount, 1u) << "without a recount the use counts stay as they were";
    // The hook now sees three tags, so it fired before the committed list replaced the old
    // records.
    EXPECT_TRUE(releasedWhileOld) << "told before the old records went";
    EXPECT_TRUE(tagsDeletedTold);
    EXPECT_TRUE(TagDatabaseChangedFlag());
}

TEST_F(TagDatabaseDialogTest, AddEditAndDeleteThroughTheDetailsWindow)
{
    CTagDatabaseDialog dialog;
    // Row 2 will be TAG3, the only used tag, which the deletes at the end depend on.
    FillProject(dialog.Access().LocalTags(), 3);  // TAG3 is used
    dialog.OnInitDialog();
    dialog.Show();

    // OnAddTag opens the details window in add mode, so its apply button reads Add New Tag.
    dialog.OnAddTag();
    CTagDetailsEntryDlg* details = dialog.DetailsDialog();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->GetDlgItemText(CTagDetailsEntryDlg::kIdApply), "&Add New Tag");
    details->SetDlgItemText(CTagDetailsEntryDlg::kIdName, "flow");
    details->SetDlgItemText(CTagDetailsEntryDlg::kIdAddress, "R20");
    // The typed "flow" is stored upper-cased as FLOW and becomes the fourth row. It gets id 4,
    // after the ids 1 to 3.
    details->ApplyTagDetails();
    ASSERT_EQ(dialog.GridCtrl()->GetItemCount(), 4);
    EXPECT_EQ(Cell(dialog, 3, 1), "FLOW");
    EXPECT_EQ(dialog.Access().LocalTags()[3]->m_nTagId, 4u);
    EXPECT_EQ(details->GetDlgItemText(CTagDetailsEntryDlg::kIdName), "") << "a blank new tag follows";
    // Focus is checked only after pending events are pumped.
    PumpUiEvents(20);
    EXPECT_EQ(wxWindow::FindFocus(), details->GetDlgItem(CTagDetailsEntryDlg::kIdName)) << "its name is typed next";
    SaveWindowShot(*details, "tag_details_add");

    // The same name again is refused.
    details->SetDlgItemText(CTagDetailsEntryDlg::kIdName, "FLOW");
    details->SetDlgItemText(CTagDetailsEntryDlg::kIdAddress, "R21");
    // FLOW already exists, so the apply is refused with a message and the grid keeps four rows.
    details->ApplyTagDetails();
    EXPECT_EQ(m_dialogs->Messages().back().stringId, IDS_TAG_NAME_EXISTS);
    EXPECT_EQ(dialog.GridCtrl()->GetItemCount(), 4);

    // Selecting a row switches the open window to it; editing renames it.
    dialog.SelectOnly(0, false);
    // With the details window already open, OpenTagDetails loads the selected row (TAG1) into the
    // same window.
    dialog.OpenTagDetails(false);
    EXPECT_EQ(details->GetDlgItemText(CTagDetailsEntryDlg::kIdName), "TAG1");
    details->SetDlgItemText(CTagDetailsEntryDlg::kIdName, "pump");
    // The rename shows at once in row 0, again upper-cased.
    details->ApplyTagDetails();
    EXPECT_EQ(Cell(dialog, 0, 1), "PUMP");
    details->OnCancel();
    // Nothing was left unsaved, so Cancel asks nothing. Once events are pumped, the owner no
    // longer has a details window.
    PumpUiEvents();
    EXPECT_EQ(dialog.DetailsDialog(), nullptr);

    // The used tag stays; the unused ones go.
    m_dialogs->Clear();
    dialog.SelectOnly(2, false);
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    // TAG3 has a use count of 1, so it is refused with the in-use message and all four rows stay.
    dialog.OnDeleteSelected();
    EXPECT_EQ(m_dialogs->Messages().back().stringId, IDS_TAG_IN_USE);
    EXPECT_EQ(dialog.GridCtrl()->GetItemCount(), 4);
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    // Delete Unused removes PUMP, TAG2 and FLOW, leaving only TAG3 and a total of 1.
    dialog.OnDeleteUnused();
    ASSERT_EQ(dialog.GridCtrl()->GetItemCount(), 1);
    EXPECT_EQ(Cell(dialog, 0, 1), "TAG3");
    EXPECT_EQ(dialog.GetDlgItemText(CTagDatabaseDialog::kIdTotal), "1");
    // The working list differs from the start, so Cancel asks first, and the queued Yes answers
    // it.
    EXPECT_TRUE(dialog.IsModified());
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    dialog.OnCancel();
}

TEST_F(TagDatabaseDialogTest, NewTagAddressFollowsTheChosenDataTypeUntilTyped)
{
    CTagDatabaseDialog dialog;
    // With R1 taken, the first free register is R2.
    FillProject(dialog.Access().LocalTags(), 1);  // R1 taken
    CTagDetailsEntryDlg* details = OpenNewTagDetails(dialog);
    ASSERT_NE(details, nullptr);
    const auto choose = [&](const char* type) { ChooseDataType(*details, type); };
    choose("UNSIGNED_INT_16");
    // For a register type, the suggestion is the next free register, R2.
    EXPECT_EQ(details->GetDlgItemText(CTagDetailsEntryDlg::kIdAddress), "R2");
    choose("DISCRETE");
    // A bit type switches the suggestion to S memory, starting at S1.
    EXPECT_EQ(details->GetDlgItemText(CTagDetailsEntryDlg::kIdAddress), "S1") << "a bit, not a register";
    choose("ASCII_STRING");
    // Going back to a register type brings R2 back, because the address was never typed.
    EXPECT_EQ(details->GetDlgItemText(CTagDetailsEntryDlg::kIdAddress), "R2");

    // The suggestion is taken as shown: the tag is added without a refusal.
    choose("DISCRETE");
    details->SetDlgItemText(CTagDetailsEntryDlg::kIdName, "START");
    details->ApplyTagDetails();
    // gtest evaluates the streamed text only when the check fails, so front() is read only when a
    // message exists.
    EXPECT_TRUE(m_dialogs->Messages().empty()) << m_dialogs->Messages().front().text;
    ASSERT_EQ(dialog.GridCtrl()->GetItemCount(), 2);
    EXPECT_EQ(Cell(dialog, 1, 3), "S1");

    // An address the user typed stays when the type changes.
    details->SetDlgItemText(CTagDetailsEntryDlg::kIdAddress, "R40");
    // After an address is typed, changing the type no longer replaces it.
    choose("SIGNED_INT_32");
    EXPECT_EQ(details->GetDlgItemText(CTagDetailsEntryDlg::kIdAddress), "R40");
    // Both windows hold changes: the details window has a typed address and the owner has the
    // added START. Each close gets its own Yes.
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    details->OnCancel();
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    dialog.OnCancel();
}

TEST_F(TagDatabaseDialogTest, BitTagWindowClosesWithoutAskingWhenNothingWasChanged)
{
    CTagDatabaseDialog dialog;
    FillProject(dialog.Access().LocalTags(), 2);
    dialog.OnInitDialog();
    dialog.Show();
    // The bit tag is built on the selected row, TAG1, so its proposed name is TAG1.0.
    dialog.SelectOnly(0, false);
    dialog.OnAddBitTag();
    CTagDetailsEntryDlg* details = dialog.DetailsDialog();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->GetDlgItemText(CTagDetailsEntryDlg::kIdName), "TAG1.0");
    // The filled-in name and address do not count as edits, so Cancel closes without a question.
    details->OnCancel();
    EXPECT_TRUE(m_dialogs->Messages().empty()) << "the name and address were filled in, not typed";
    PumpUiEvents();
    EXPECT_EQ(dialog.DetailsDialog(), nullptr);

    // A typed change is still guarded.
    dialog.SelectOnly(0, false);
    dialog.OnAddBitTag();
    details = dialog.DetailsDialog();
    ASSERT_NE(details, nullptr);
    // A typed name counts as an edit, so Cancel asks. The No answer keeps the same window open.
    details->SetDlgItemText(CTagDetailsEntryDlg::kIdName, "TAG1.3");
    m_dialogs->QueueMessageAnswer(plat::IDNO);
    details->OnCancel();
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].stringId, IDS_DISCARD_TAG_CHANGES);
    EXPECT_EQ(dialog.DetailsDialog(), details);
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    details->OnCancel();
    // The tag list itself never changed, so the owner's Cancel needs no queued answer.
    dialog.OnCancel();
}

TEST_F(TagDatabaseDialogTest, DiscardQuestionOfTheDetailsWindowKeepsTheOwnerFromClosing)
{
    CTagDatabaseDialog dialog;
    FillProject(dialog.Access().LocalTags(), 1);
    CTagDetailsEntryDlg* details = OpenNewTagDetails(dialog);
    ASSERT_NE(details, nullptr);
    // A typed name makes Cancel ask the discard question.
    details->SetDlgItemText(CTagDetailsEntryDlg::kIdName, "HALF TYPED");
    int asked = 0;
    bool ownerEnabled = true;
    // The message box handler is swapped so the test sees the owner's state while the question is
    // up. The previous handler is put back right after.
    plat::MessageBoxHandler previous = plat::SetMessageBoxHandler([&](const plat::MessageBoxRequest&) {
        ++asked;
        // Records whether the owner window accepted input while the question was shown.
        ownerEnabled = dialog.IsEnabled();
        return plat::IDNO;
    });
    details->OnCancel();
    plat::SetMessageBoxHandler(std::move(previous));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(ownerEnabled) << "a click on the owner's Cancel under the question closed it for good";
    // The owner is enabled again once the question has been answered.
    EXPECT_TRUE(dialog.IsEnabled());
    EXPECT_EQ(dialog.DetailsDialog(), details) << "No keeps the window";
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    details->OnCancel();
    dialog.OnCancel();
}

TEST_F(TagDatabaseDialogTest, NoFreeBitForANewDiscreteTagIsToldWithTheOwnerWaiting)
{
    CTagDatabaseDialog dialog;
    FillProject(dialog.Access().LocalTags(), 1);
    // This fills S bits 0 to 2046 with tags FLAG0 onward, ids 2 to 2048, so choosing DISCRETE
    // finds no S address to suggest.
    for (uint16_t bit = 0; bit < 2047; ++bit) {  // every S bit handed out automatically
        CTagList* flag = AddTag(dialog.Access().LocalTags(), 2u + bit, "FLAG" + std::to_string(bit), DISCRETE,
                                TAG_IO_PLC1);
        SetAddress(*flag, PLC_MEMORY_S, bit);
    }
    CTagDetailsEntryDlg* details = OpenNewTagDetails(dialog);
    ASSERT_NE(details, nullptr);
    std::vector<std::string> texts;
    bool ownerEnabled = true;
    plat::MessageBoxHandler previous = plat::SetMessageBoxHandler([&](const plat::MessageBoxRequest& request) {
        texts.push_back(request.text);
        ownerEnabled = dialog.IsEnabled();
        return plat::IDOK;
    });
    // The refusal appears once, during the type change, while the owner is disabled.
    ChooseDataType(*details, "DISCRETE");
    plat::SetMessageBoxHandler(std::move(previous));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Unable to assign empty address for 'S' type");
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(dialog.IsEnabled());
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    details->OnCancel();
    dialog.OnCancel();
}

TEST_F(TagDatabaseDialogTest, FiltersListOnlyTheirMemoryTypes)
{
    CTagDatabaseDialog dialog;
    FillProject(dialog.Access().LocalTags(), 2);
    // There is one discrete tag at S bit 0 among two register tags, so the S filter has exactly
    // one match.
    CTagList* flag = AddTag(dialog.Access().LocalTags(), 3, "FLAG", DISCRETE, TAG_IO_PLC1);
    SetAddress(*flag, PLC_MEMORY_S, 0);
    dialog.OnInitDialog();
    // Show All stays disabled while no memory-type filter is ticked.
    EXPECT_FALSE(dialog.GetDlgItem(CTagDatabaseDialog::kIdShowAll)->IsEnabled());
    // The filter checkboxes are indexed by memory type, and ticking one does not run the handler
    // by itself.
    dialog.CheckDlgButton(CTagDatabaseDialog::kFilterIds[PLC_MEMORY_S], plat::ui::BST_CHECKED);
    dialog.OnFilterChange();
    ASSERT_EQ(dialog.GridCtrl()->GetItemCount(), 1);
    EXPECT_EQ(Cell(dialog, 0, 1), "FLAG");
    EXPECT_TRUE(dialog.GetDlgItem(CTagDatabaseDialog::kIdShowAll)->IsEnabled());
    // Show All clears the filter and brings back all three rows.
    dialog.OnShowAll();
    EXPECT_EQ(dialog.GridCtrl()->GetItemCount(), 3);
    dialog.OnCancel();
}

TEST_F(TagDatabaseDialogTest, TagEntryDialogChecksCountAddressAndKeepsTheRadiosType)
{
    CTagDialogUtilities access;
    // An existing ASCII tag of 4 characters at R5. The dialog edits it, so it opens with the edit
    // title.
    CTagList* tag = AddTag(access.LocalTags(), 1, "MSG", ASCII_STRING, TAG_IO_PLC1);
    tag->m_nCharCount = 4;
    tag->m_strAddress = "R5";
    tags_ui::CTagEntryDialog dialog;
    // Every field is set before OnInitDialog, which reads them to fill the controls.
    dialog.m_pTagAccess = &access;
    dialog.m_nOperandKind = 116;  // every data type
    dialog.m_strTagName = "MSG";
    dialog.m_pExistingTag = tag;
    dialog.m_bPreset = true;
    dialog.m_nPresetValues = {2, ASCII_STRING, 0, 2};  // the access must stay read/write
    dialog.m_strAddress = "R5";
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.GetTitle(), "EDIT TAG DETAILS");
    EXPECT_EQ(dialog.GetDlgItemText(tags_ui::CTagEntryDialog::kIdDataType), "ASCII_STRING");
    EXPECT_TRUE(dialog.GetDlgItem(tags_ui::CTagEntryDialog::kIdCharCount)->IsEnabled());

    dialog.SetDlgItemText(tags_ui::CTagEntryDialog::kIdCharCount, "7");
    // With a count of 7, OnOK leaves no result, so the dialog stays open with the character-count
    // message.
    dialog.OnOK();
    EXPECT_FALSE(dialog.GetResult().has_value());
    EXPECT_EQ(m_dialogs->Messages().back().stringId, IDS_STRING_CHARACTER_COUNT);

    dialog.SetDlgItemText(tags_ui::CTagEntryDialog::kIdCharCount, "4");
    dialog.CheckDlgButton(tags_ui::CTagEntryDialog::kIdInitialCheck, plat::ui::BST_CHECKED);
    // Five characters exceed the 4-character count, and the message names both fields.
    dialog.SetDlgItemText(tags_ui::CTagEntryDialog::kIdInitialValue, "ABCDE");
    dialog.OnOK();
    EXPECT_EQ(m_dialogs->Messages().back().text, "Number of characters in 'Initial Value' is greater than '4 Characters'");

    dialog.SetDlgItemText(tags_ui::CTagEntryDialog::kIdInitialValue, "ABCD");
    // An address of only a space counts as empty.
    dialog.SetDlgItemText(tags_ui::CTagEntryDialog::kIdAddress, " ");
    dialog.OnOK();
    EXPECT_EQ(m_dialogs->Messages().back().text, "Address is empty!");

    // Lower-case r12 is accepted, stored as R12, marked parsed and kept on PLC1.
    dialog.SetDlgItemText(tags_ui::CTagEntryDialog::kIdAddress, "r12");
    dialog.OnOK();
    ASSERT_EQ(dialog.GetResult(), plat::IDOK) << m_dialogs->Messages().back().text;
    EXPECT_EQ(dialog.m_strAddress, "R12");
    EXPECT_EQ(dialog.m_nIoType, TAG_IO_PLC1);
    EXPECT_TRUE(dialog.m_bParsedAddress);
    EXPECT_EQ(dialog.m_workingTag.m_strInitialText, "ABCD");
}

// ---- the expression editor ----------------------------------------------------------------

class ExpressionDlgTest : public TagTest {
protected:
    // Two number tags and one string tag. The string tag checks that the tag list leaves strings
    // out.
    void SetUp() override
    {
        TagTest::SetUp();
        RegisterTagDatabaseStrings();
        AddTag(m_tags.LocalTags(), 1, "LEVEL", UNSIGNED_INT_16);
        AddTag(m_tags.LocalTags(), 2, "SPEED", UNSIGNED_INT_16);
        AddTag(m_tags.LocalTags(), 3, "NAME", ASCII_STRING);
        // The tag access is set before OnInitDialog, which fills the tag list from it.
        m_dialog.m_pTagAccess = &m_tags;
    }
    // Selects a tag by name and runs the double-click handler, which inserts the name at the
    // editor's caret.
    void InsertTag(const char* name)
    {
        auto* list = m_dialog.FindCtrl<wxListBox>(CExpressionDlg::kIdTagList);
        ASSERT_TRUE(list->SetStringSelection(name)) << name;
        m_dialog.OnTagListDoubleClick();
    }
    CTagDialogUtilities m_tags;
    CExpressionDlg m_dialog;
};

TEST_F(ExpressionDlgTest, DisplayModeHidesTheAccumulatorAndAcceptsValidForms)
{
    // By default the dialog is in display mode. The test further down switches it off.
    m_dialog.OnInitDialog();
    // Display mode lists 25 operators. The accumulator mode below lists 26.
    EXPECT_EQ(m_dialog.GetDlgItemCount(CExpressionDlg::kIdOperatorList), 25) << "no accumulator";
    EXPECT_EQ(m_dialog.GetDlgItemCount(CExpressionDlg::kIdTagList), 2) << "no string tags";
    EXPECT_FALSE(m_dialog.GetDlgItem(CExpressionDlg::kIdWriteTag)->IsEnabled());
    // '?' is refused in display mode. 'F' is accepted, which the literal $1F below needs, while
    // 'G' is not.
    EXPECT_FALSE(m_dialog.Editor()->IsAllowedChar('?'));
    EXPECT_FALSE(m_dialog.Editor()->IsAllowedChar('G'));
    EXPECT_TRUE(m_dialog.Editor()->IsAllowedChar('F'));

    m_dialog.OnOperatorDoubleClick(0);  // IF()THEN()ELSE()ENDIF
    // Position 3 is just after "IF(", inside the condition's parentheses.
    m_dialog.Editor()->SetInsertionPoint(3);
    InsertTag("LEVEL");
    m_dialog.Editor()->WriteText(">$1F");
    // Adding 5 to the position of "THEN(" puts the caret just inside that parenthesis, and the
    // same holds for "ELSE(" below.
    m_dialog.Editor()->SetInsertionPoint(m_dialog.Editor()->GetValue().Find("THEN(") + 5);
    InsertTag("SPEED");
    m_dialog.Editor()->SetInsertionPoint(m_dialog.Editor()->GetValue().Find("ELSE(") + 5);
    m_dialog.Editor()->WriteText("1.5");
    EXPECT_EQ(plat::ui::FromWx(m_dialog.Editor()->GetValue()), "IF(LEVEL>$1F)THEN(SPEED)ELSE(1.5)ENDIF");
    m_dialog.Show();
    PumpUiEvents(20);
    SaveWindowShot(m_dialog, "expression_editor");
    // OK runs the checker. On success it stores the tokens and the text.
    m_dialog.OnOK();
    ASSERT_EQ(m_dialog.GetResult(), plat::IDOK) << (m_dialogs->Messages().empty() ? "" : m_dialogs->Messages().back().text);
    ASSERT_FALSE(m_dialog.m_tokens.empty());
    EXPECT_EQ(m_dialog.m_tokens.front().m_nCode, EXPR_IF);
    // The third token carries LEVEL's tag id, 1.
    EXPECT_EQ(m_dialog.m_tokens[2].m_nTagId, 1u);
    EXPECT_EQ(m_dialog.m_strExpression, "IF(LEVEL>$1F)THEN(SPEED)ELSE(1.5)ENDIF");
}

TEST_F(ExpressionDlgTest, InvalidFormsShowTheCheckersMessageAndStay)
{
    m_dialog.OnInitDialog();
    InsertTag("LEVEL");
    // "LEVEL+(" leaves a parenthesis open, so OK refuses and the dialog gets no result.
    m_dialog.Editor()->WriteText("+(");
    m_dialog.OnOK();
    EXPECT_FALSE(m_dialog.GetResult().has_value());
    ASSERT_FALSE(m_dialogs->Messages().empty());
    EXPECT_EQ(m_dialogs->Messages().back().stringId, 3539u) << "unbalanced parentheses";

    // Delete inside a tag name takes the whole name and nothing else.
    m_dialog.Editor()->SetValue(wxString());
    InsertTag("LEVEL");
    m_dialog.Editor()->WriteText("+");
    InsertTag("SPEED");
    // Position 2 falls inside LEVEL. Widening the selection takes 0 to 5, the whole name, without
    // the following '+'.
    m_dialog.Editor()->SetInsertionPoint(2);
    m_dialog.Editor()->ExtendSelectionToTagNames(false);
    long from = 0, to = 0;
    m_dialog.Editor()->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 5);
}

TEST_F(ExpressionDlgTest, WriteModeWithAccumulatorNeedsAWriteTag)
{
    // Write mode with the accumulator shows the extra operator and enables the write-tag box.
    m_dialog.m_bDisplayMode = 0;
    m_dialog.m_bAccumulatorMode = 1;
    m_dialog.OnInitDialog();
    EXPECT_EQ(m_dialog.GetDlgItemCount(CExpressionDlg::kIdOperatorList), 26);
    EXPECT_TRUE(m_dialog.GetDlgItem(CExpressionDlg::kIdWriteTag)->IsEnabled());
    InsertTag("LEVEL");
    // '?' is allowed here, unlike in display mode.
    m_dialog.Editor()->WriteText("+?");
    // With no write tag chosen, OK refuses with the write-tag message.
    m_dialog.OnOK();
    EXPECT_FALSE(m_dialog.GetResult().has_value());
    EXPECT_EQ(m_dialogs->Messages().back().stringId, IDS_SELECT_WRITE_TAG_ACCUMULATOR);
    // Choosing SPEED lets OK pass and stores SPEED's id, 2, and its name.
    m_dialog.FindCtrl<wxComboBox>(CExpressionDlg::kIdWriteTag)->SetStringSelection("SPEED");
    m_dialog.OnOK();
    ASSERT_EQ(m_dialog.GetResult(), plat::IDOK);
    EXPECT_EQ(m_dialog.m_nWriteTagId, 2u);
    EXPECT_EQ(m_dialog.m_strWriteTagName, "SPEED");
}

}  // namespace
