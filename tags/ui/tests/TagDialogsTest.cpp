// The small tag dialogs, driven through their own handlers: OK and Cancel,
// and the checks that keep them open.

#include <gtest/gtest.h>

#include <fstream>

#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "../../tests/TagTestFixture.h"
#include "app/Globals.h"
#include "tags/TagAutoUtil.h"
#include "tags/DataTypes.h"
#include "tags/TagComboResolve.h"
#include "tags/ui/TagControls.h"
#include "tags/ui/TagDialogs.h"
#include "tags/ui/TagUiStrings.h"
#include "platform/ui/WxString.h"
#include "platform/ui/tests/UiTestShots.h"

namespace {

// Fixture for the small tag dialogs. Each test starts with the tag UI strings registered and the
// automatic address starts reset. Without the reset, starts changed by one test would carry into
// the next. TearDown clears any installed tag entry dialog.
class TagDialogsTest : public TagTest {
protected:
    void SetUp() override
    {
        TagTest::SetUp();
        RegisterTagUiStrings();
        // AutoAddressStart returns a reference, so assigning a default-built value resets the
        // starts that CAddrSuggestionDlg reads and writes.
        AutoAddressStart() = CAutoAddressStart{};
    }
    void TearDown() override
    {
        SetTagEntryDialog({});
        TagTest::TearDown();
    }
    void SelectType(CAddNewTagDlg& dialog, const char* typeName)
    {
        // SelectDlgItemString returns a negative index when the type name is missing. The change
        // handler is then called directly, because selecting a string raises no event.
        ASSERT_GE(dialog.SelectDlgItemString(CAddNewTagDlg::kIdDataType, typeName), 0) << typeName;
        dialog.OnDataTypeChange();
    }
    // The local tag store that the dialogs under test read and add to.
    CTagDialogUtilities m_access;
};

TEST_F(TagDialogsTest, AddNewTagCreatesOneTagAndCancelNone)
{
    // One existing tag, id 4, so the new tag's id can be checked.
    AddTag(m_access.LocalTags(), 4, "PUMP", DISCRETE);
    {
        CAddNewTagDlg dialog;
        dialog.m_pTagUtil = &m_access;
        dialog.OnInitDialog();
        // PLC 2 is disabled and PLC 1 is ticked by default.
        EXPECT_FALSE(dialog.GetDlgItem(CAddNewTagDlg::kIdPlc2)->IsEnabled()) << "one PLC driver at most";
        EXPECT_EQ(dialog.IsDlgButtonChecked(CAddNewTagDlg::kIdPlc1), plat::ui::BST_CHECKED);
        dialog.SetDlgItemText(CAddNewTagDlg::kIdName, "flow");
        // Cancel adds nothing, even with a typed name.
        dialog.OnCancel();
        EXPECT_EQ(m_access.LocalTags().size(), 1u);
    }
    CAddNewTagDlg dialog;
    dialog.m_pTagUtil = &m_access;
    dialog.OnInitDialog();
    // Surrounding spaces are trimmed and the name is upper-cased to FLOW RATE.
    dialog.SetDlgItemText(CAddNewTagDlg::kIdName, " flow rate ");
    SelectType(dialog, "UNSIGNED_INT_16");
    // A PLC tag without an address becomes an internal tag.
    dialog.SetDlgItemText(CAddNewTagDlg::kIdAddress, "");
    dialog.CheckDlgButton(CAddNewTagDlg::kIdInitialCheck, plat::ui::BST_CHECKED);
    dialog.OnInitialValueCheck();
    // 258 is 1 * 256 + 2, so the stored image is {2, 1, 0, 0}, low byte first.
    dialog.SetDlgItemText(CAddNewTagDlg::kIdInitialValue, "258");
    dialog.CheckDlgButton(CAddNewTagDlg::kIdRetentive, plat::ui::BST_CHECKED);
    dialog.OnOK();
    ASSERT_EQ(dialog.GetResult(), plat::IDOK);
    ASSERT_EQ(m_access.LocalTags().size(), 2u);
    const CTagList& tag = *m_access.LocalTags()[1];
    // The new tag gets id 5, after the existing id 4.
    EXPECT_EQ(tag.m_nTagId, 5u);
    EXPECT_EQ(tag.m_strName, "FLOW RATE");
    EXPECT_EQ(tag.m_nDataType, UNSIGNED_INT_16);
    EXPECT_EQ(tag.m_nIoType, TAG_IO_INTERNAL);
    EXPECT_EQ(tag.m_initialValue, (ValueImage{2, 1, 0, 0}));
    EXPECT_EQ(tag.m_bRetentive, 1);
    EXPECT_EQ(tag.m_bHasInitialValue, 1);
    // A successful OK also makes the chosen type the default data type.
    EXPECT_EQ(g_nDefaultDataType, UNSIGNED_INT_16);
}

TEST_F(TagDialogsTest, AddNewTagChecksKeepTheDialogOpen)
{
    AddTag(m_access.LocalTags(), 1, "PUMP", DISCRETE);
    // One failing input per row: the name, the type, an optional character count, an optional
    // initial value and the message id expected.
    struct Case {
        std::string name;
        const char* type;
        std::string count;
        std::string initial;  // empty: no initial value
        uint32_t stringId;
    };
    // The rows are an empty name, "pump" against the existing PUMP, counts of 7 and 128 for a
    // string, and 70000 for a 16-bit unsigned type. 70000 is above 65535.
    const Case cases[] = {
        {"", "UNSIGNED_INT_16", "", "", 2371},
        {"pump", "UNSIGNED_INT_16", "", "", 2369},
        {"TEXT", "ASCII_STRING", "7", "", 2373},
        {"TEXT", "ASCII_STRING", "128", "", 2373},
        {"LEVEL", "UNSIGNED_INT_16", "", "70000", 2374},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " " + c.count + " " + c.initial);
        m_dialogs->Clear();
        CAddNewTagDlg dialog;
        dialog.m_pTagUtil = &m_access;
        dialog.OnInitDialog();
        dialog.SetDlgItemText(CAddNewTagDlg::kIdName, c.name);
        // Kind 2 is the internal one, as the checks after the loop show, so these cases need no
        // address.
        dialog.OnTagTypeChange(2);
        SelectType(dialog, c.type);
        if (!c.count.empty())
            dialog.SetDlgItemText(CAddNewTagDlg::kIdCharCount, c.count);
        if (!c.initial.empty()) {
            dialog.CheckDlgButton(CAddNewTagDlg::kIdInitialCheck, plat::ui::BST_CHECKED);
            dialog.SetDlgItemText(CAddNewTagDlg::kIdInitialValue, c.initial);
        }
        dialog.OnOK();
        // No result means the dialog stays open. The table's tag count is unchanged.
        EXPECT_FALSE(dialog.GetResult().has_value());
        ASSERT_EQ(m_dialogs->Messages().size(), 1u);
        EXPECT_EQ(m_dialogs->Messages()[0].stringId, c.stringId);
        EXPECT_EQ(m_access.LocalTags().size(), 1u);
    }
    // No tag ID beyond the 16 bits the files keep.
    {
        CTagDialogUtilities full;
        // The only tag already has id 65535, so no new id fits in 16 bits and OK refuses.
        AddTag(full.LocalTags(), 65535, "LAST", DISCRETE);
        m_dialogs->Clear();
        CAddNewTagDlg dialog;
        dialog.m_pTagUtil = &full;
        dialog.OnInitDialog();
        dialog.SetDlgItemText(CAddNewTagDlg::kIdName, "ONE MORE");
        dialog.OnTagTypeChange(2);
        dialog.OnOK();
        EXPECT_FALSE(dialog.GetResult().has_value());
        EXPECT_EQ(full.LocalTags().size(), 1u);
        ASSERT_EQ(m_dialogs->Messages().size(), 1u);
        EXPECT_EQ(m_dialogs->Messages()[0].stringId, 2511u);
    }
    // 2 and 126 characters are fine; the internal type disables the address.
    CAddNewTagDlg dialog;
    dialog.m_pTagUtil = &m_access;
    dialog.OnInitDialog();
    dialog.SetDlgItemText(CAddNewTagDlg::kIdName, "TEXT");
    dialog.OnTagTypeChange(2);
    // Kind 2 ticks Internal, clears PLC 1 and disables the address box.
    EXPECT_EQ(dialog.IsDlgButtonChecked(CAddNewTagDlg::kIdInternal), plat::ui::BST_CHECKED);
    EXPECT_EQ(dialog.IsDlgButtonChecked(CAddNewTagDlg::kIdPlc1), plat::ui::BST_UNCHECKED);
    EXPECT_FALSE(dialog.GetDlgItem(CAddNewTagDlg::kIdAddress)->IsEnabled());
    SelectType(dialog, "ASCII_STRING");
    EXPECT_TRUE(dialog.GetDlgItem(CAddNewTagDlg::kIdCharCount)->IsEnabled());
    // 126 characters are accepted, where 128 was refused above.
    dialog.SetDlgItemText(CAddNewTagDlg::kIdCharCount, "126");
    dialog.Show();
    plat::ui::testing::SaveWindowShot(dialog, "add-new-tag");
    dialog.OnOK();
    EXPECT_EQ(dialog.GetResult(), plat::IDOK);
    EXPECT_EQ(m_access.LocalTags()[1]->m_nCharCount, 126);
}

TEST_F(TagDialogsTest, TypedNewNameOpensAddNewTagWithTheProposal)
{
    // Installs the Add New Tag dialog as the tag entry hook used below.
    InstallAddNewTagEntry();
    // The dialog runs modally: answer it from inside once it is up.
    CTagList proposal;
    proposal.m_strName = "MIXER";
    proposal.m_nDataType = SIGNED_INT_16;
    proposal.m_strAddress = "";
    bool sawDialog = false;
    wxTheApp->CallAfter([&] {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<CAddNewTagDlg*>(window)) {
                sawDialog = true;
                EXPECT_EQ(dialog->GetDlgItemText(CAddNewTagDlg::kIdName), "MIXER");
                EXPECT_EQ(dialog->GetDlgItemText(CAddNewTagDlg::kIdDataType), "SIGNED_INT_16");
                dialog->OnOK();
            }
    });
    // Swapping in an empty entry returns the one just installed, which the test then calls
    // directly.
    const CTagEntryDialog entry = SetTagEntryDialog({});
    ASSERT_TRUE(entry);
    // The request names MIXER with operand kind 30. The proposal's fields fill the dialog, and OK
    // writes the result back into the proposal.
    ASSERT_TRUE(entry(CTagEntryRequest{"MIXER", 30, nullptr}, proposal));
    EXPECT_TRUE(sawDialog);
    EXPECT_EQ(proposal.m_strName, "MIXER");
    EXPECT_EQ(proposal.m_nDataType, SIGNED_INT_16);
    // The proposal's empty address makes the new tag internal.
    EXPECT_EQ(proposal.m_nIoType, TAG_IO_INTERNAL);
}

// A tag access object whose automatic rules propose an address.
class ProposingAccess : public CTagDialogUtilities {
public:
    // Always gives the tag the preset proposal and reports success, whatever the tag's type.
    bool ResolveNewTagAddress(CTagList& tag, bool) override
    {
        tag.m_strAddress = m_proposal;
        return true;
    }
    std::string m_proposal;
};

class TagSelectorDriverTest : public TagDriverTest {
protected:
    void SetUp() override
    {
        TagDriverTest::SetUp();
        RegisterTagUiStrings();
        LoadOne();
        InstallAddNewTagEntry();
        // The frame owns the combo and is destroyed in TearDown.
        m_frame = new wxFrame(nullptr, wxID_ANY, "selector");
        // The combo's id, 1310, is the one TypeAndLeave passes to OnCommand.
        m_combo = new CTagComboBox(m_frame, 1310);
    }
    void TearDown() override
    {
        SetTagEntryDialog({});
        m_frame->Destroy();
        TagDriverTest::TearDown();
    }
    // Types the name and leaves the page; the Add New Tag dialog, when it
    // opens, is answered with Add (or Cancel).
    int TypeAndLeave(int operandKind, const std::string& name, bool add, bool* sawDialog)
    {
        // The control is bound to m_tagId, so a created tag's id lands there.
        CTagControl control;
        control.Init(m_frame, 1, &m_access);
        control.BindCombo(0, &m_tagId, operandKind, m_combo, "Tag");
        control.FillAllTagCombos();
        // The selection is cleared and ChangeValue sets the text without raising an event. The
        // edit-change command is then sent by hand, as typing would send it.
        m_combo->SetSelection(wxNOT_FOUND);
        m_combo->ChangeValue(name);
        control.OnCommand(1310, TAG_CBN_EDITCHANGE);
        // The flag pointer and the add choice are captured by value, so the queued lambda does not
        // depend on this call's frame.
        wxTheApp->CallAfter([add, sawDialog] {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<CAddNewTagDlg*>(window)) {
                    *sawDialog = true;
                    if (add)
                        dialog->OnOK();
                    // A refused Add would leave the dialog up for good.
                    if (!dialog->GetResult().has_value())
                        dialog->OnCancel();
                }
        });
        // Leaving the page is what runs the new-name handling. Its return value goes back to the
        // test.
        return control.OnKillActive(1);
    }

    wxFrame* m_frame = nullptr;
    CTagComboBox* m_combo = nullptr;
    ProposingAccess m_access;
    uint32_t m_tagId = 0;
};

TEST_F(TagSelectorDriverTest, ANewNameBecomesATagAtTheProposedAddress)
{
    m_access.m_proposal = "R1";
    bool sawDialog = false;
    // Cancelling the dialog creates no tag and leaves the bound id at 0.
    EXPECT_EQ(TypeAndLeave(30, "mixer speed", false, &sawDialog), 0) << "cancelled: the page stays";
    EXPECT_TRUE(sawDialog);
    EXPECT_TRUE(m_access.LocalTags().empty());
    EXPECT_EQ(m_tagId, 0u);

    sawDialog = false;
    // The name is upper-cased, the tag takes the proposed R1 and sits on PLC 1, and the bound id
    // becomes the new tag's id.
    EXPECT_EQ(TypeAndLeave(30, "mixer speed", true, &sawDialog), 0) << "created: the page stays to show it";
    EXPECT_TRUE(sawDialog);
    ASSERT_EQ(m_access.LocalTags().size(), 1u);
    const CTagList& tag = *m_access.LocalTags()[0];
    EXPECT_EQ(tag.m_strName, "MIXER SPEED");
    EXPECT_EQ(tag.m_strAddress, "R1");
    EXPECT_EQ(tag.m_nIoType, TAG_IO_PLC1);
    ASSERT_TRUE(tag.HasAddressBytes());
    EXPECT_EQ(std::vector<uint8_t>(tag.GetAddressBytes(), tag.GetAddressBytes() + 4),
              (std::vector<uint8_t>{5, 0, 0, 255}));
    // The new tag counts as used once, by the combo that created it.
    EXPECT_EQ(tag.m_nUseCount, 1u);
    EXPECT_EQ(m_tagId, tag.m_nTagId);
}

TEST_F(TagSelectorDriverTest, AKindOfOneTypeTakesAValidProposalWithoutAsking)
{
    m_access.m_proposal = "S1";
    bool sawDialog = false;
    // Operand kind 1 takes discrete tags only.
    EXPECT_EQ(TypeAndLeave(1, "DOOR OPEN", true, &sawDialog), 0) << "created: the page stays to show it";
    // The dialog never opens. The tag is created directly from the proposal as DISCRETE.
    EXPECT_FALSE(sawDialog);
    ASSERT_EQ(m_access.LocalTags().size(), 1u);
    EXPECT_EQ(m_access.LocalTags()[0]->m_strAddress, "S1");
    EXPECT_EQ(m_access.LocalTags()[0]->m_nDataType, DISCRETE);
}

TEST_F(TagSelectorDriverTest, AddNewTagShowsTheWholePlcName)
{
    // The dialog is a child of the frame and is destroyed explicitly at the end.
    auto* dialog = new CAddNewTagDlg(m_frame);
    dialog->m_pTagUtil = &m_access;
    // As the modal run does it: the window is laid out before it initialises.
    dialog->Show();
    plat::ui::testing::PumpUiEvents();
    dialog->OnInitDialog();
    plat::ui::testing::PumpUiEvents();
    wxWindow* radio = dialog->GetDlgItem(CAddNewTagDlg::kIdPlc1);
    ASSERT_NE(radio, nullptr);
    EXPECT_EQ(plat::ui::FromWx(radio->GetLabel()), "PLC 1 : Kestrin PLC");
    // The radio is wider than its label's text, so the PLC name is not cut off.
    EXPECT_GT(radio->GetSize().x, radio->GetTextExtent(radio->GetLabel()).x);
    plat::ui::testing::SaveWindowShot(*dialog, "add_new_tag_plc_names");
    dialog->Destroy();
    plat::ui::testing::PumpUiEvents();
}

TEST_F(TagDialogsTest, AddressSuggestionStartsInTheirRanges)
{
    CAddrSuggestionDlg dialog;
    dialog.OnInitDialog();
    // S addresses start from one by default, so the start box is disabled.
    EXPECT_EQ(dialog.IsDlgButtonChecked(CAddrSuggestionDlg::kIdSFromOne), plat::ui::BST_CHECKED);
    EXPECT_FALSE(dialog.GetDlgItem(CAddrSuggestionDlg::kIdSStart)->IsEnabled());
    // Switching the radio alone does not update the edits. UpdateEdits enables the start box.
    dialog.CheckRadioButton(CAddrSuggestionDlg::kIdSFromOne, CAddrSuggestionDlg::kIdSFrom, CAddrSuggestionDlg::kIdSFrom);
    dialog.UpdateEdits();
    EXPECT_TRUE(dialog.GetDlgItem(CAddrSuggestionDlg::kIdSStart)->IsEnabled());
    // 2049 is past the S range of 1 to 2048, so OK refuses and the stored start stays 1.
    dialog.SetDlgItemText(CAddrSuggestionDlg::kIdSStart, "2049");
    dialog.OnOK();
    EXPECT_FALSE(dialog.GetResult().has_value());
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(MessageText(0), "Valid address range for S Memory type is 1 to 2048");
    EXPECT_EQ(AutoAddressStart().nFirstBit, 1u);
    dialog.SetDlgItemText(CAddrSuggestionDlg::kIdSStart, "100");
    dialog.CheckRadioButton(CAddrSuggestionDlg::kIdRFromOne, CAddrSuggestionDlg::kIdRFrom, CAddrSuggestionDlg::kIdRFrom);
    dialog.SetDlgItemText(CAddrSuggestionDlg::kIdRStart, "500");
    // Both starts are in range. OK stores 100 for S and 500 for R.
    dialog.OnOK();
    EXPECT_EQ(dialog.GetResult(), plat::IDOK);
    EXPECT_EQ(AutoAddressStart().nFirstBit, 100u);
    EXPECT_EQ(AutoAddressStart().nFirstRegister, 500u);
    // Opened again, the non-default starts are shown.
    CAddrSuggestionDlg again;
    // A new dialog reads the stored starts back, so R shows its non-default start.
    again.OnInitDialog();
    EXPECT_EQ(again.IsDlgButtonChecked(CAddrSuggestionDlg::kIdRFrom), plat::ui::BST_CHECKED);
    EXPECT_EQ(again.GetDlgItemText(CAddrSuggestionDlg::kIdRStart), "500");
    again.OnCancel();
    // Cancel leaves the stored starts as they were.
    EXPECT_EQ(AutoAddressStart().nFirstRegister, 500u);
}

TEST_F(TagDialogsTest, DefaultDataTypeAsksForTypesSomeObjectsRefuse)
{
    g_nDefaultDataType = UNSIGNED_INT_16;
    // Both defaults start out equal, so the test can see OK change both.
    TagProgramState().nSecondDefaultDataType = UNSIGNED_INT_16;
    {
        CTagDefaultDatatypeDlg dialog;
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.GetDlgItemText(CTagDefaultDatatypeDlg::kIdDataType), "UNSIGNED_INT_16");
        dialog.SelectDlgItemString(CTagDefaultDatatypeDlg::kIdDataType, "FLOATING_PT_32");
        // FLOATING_PT_32 triggers a question. No keeps the dialog open and the default unchanged.
        m_dialogs->QueueMessageAnswer(plat::IDNO);
        dialog.OnOK();
        EXPECT_FALSE(dialog.GetResult().has_value());
        EXPECT_EQ(g_nDefaultDataType, UNSIGNED_INT_16);
        ASSERT_EQ(m_dialogs->Messages().size(), 1u);
        EXPECT_NE(MessageText(0).find("You have selected FLOATING_PT_32 as default"), std::string::npos);
        // Yes commits the type to both defaults.
        m_dialogs->QueueMessageAnswer(plat::IDYES);
        dialog.OnOK();
        EXPECT_EQ(dialog.GetResult(), plat::IDOK);
        EXPECT_EQ(g_nDefaultDataType, FLOATING_PT_32);
        EXPECT_EQ(TagProgramState().nSecondDefaultDataType, FLOATING_PT_32);
    }
    m_dialogs->Clear();
    CTagDefaultDatatypeDlg dialog;
    dialog.OnInitDialog();
    dialog.SelectDlgItemString(CTagDefaultDatatypeDlg::kIdDataType, "SIGNED_INT_32");
    // A plain number type is committed with no question.
    dialog.OnOK();
    EXPECT_TRUE(m_dialogs->Messages().empty()) << "no question for a plain number type";
    EXPECT_EQ(g_nDefaultDataType, SIGNED_INT_32);
}

TEST_F(TagDialogsTest, LogDialogSavesTheTextAndSaysWhenItCannot)
{
    // The dialog shows the given text and title.
    CTagLogDialog dialog("line 1\nline 2\n", "Import Log");
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.GetTitle(), "Import Log");
    EXPECT_EQ(dialog.GetDlgItemText(CTagLogDialog::kIdLog), "line 1\nline 2\n");
    const std::string path = (m_folder / "log.txt").string();
    // The queued answer picks the file name that the save dialog would return.
    m_dialogs->QueueFileAnswer({true, {path}, false});
    // The save writes the text as-is and reports the path.
    dialog.OnSave();
    ASSERT_EQ(m_dialogs->FileDialogs().size(), 1u);
    EXPECT_EQ(m_dialogs->FileDialogs()[0].title, "Specify Log File Name");
    EXPECT_TRUE(m_dialogs->FileDialogs()[0].overwritePrompt);
    std::ifstream written(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "line 1\nline 2\n");
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(MessageText(0), "Log saved to file.\n" + path);

    // The folder does not exist, so the write fails and a stop-icon message is shown.
    m_dialogs->QueueFileAnswer({true, {(m_folder / "missing" / "log.txt").string()}, false});
    dialog.OnSave();
    ASSERT_EQ(m_dialogs->Messages().size(), 2u);
    EXPECT_EQ(MessageText(1).rfind("Unable to save the log to file.", 0), 0u);
    EXPECT_EQ(m_dialogs->Messages()[1].type & plat::MB_ICONMASK, plat::MB_ICONSTOP);

    // An empty title falls back to Errors Log.
    CTagLogDialog plain("x", "");
    plain.OnInitDialog();
    EXPECT_EQ(plain.GetTitle(), "Errors Log");
}

TEST_F(TagDialogsTest, ExcelMappingRefusesAColumnTwiceAndResetRestoresTheDefaults)
{
    CTagsImportFromExcelDlg dialog;
    // Nine column names. Each mapped field stores a one-based column number.
    dialog.m_arrColumnNames = {"Name", "Type", "Address", "Chars", "Initial", "Retentive", "Kind", "Write", "Extra"};
    dialog.OnInitDialog();
    // Setting control 2040 to the first column gives two fields the same column, so OK refuses.
    dialog.SetDlgItemSel(2040, 0);
    dialog.OnOK();
    EXPECT_FALSE(dialog.GetResult().has_value());
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(MessageText(0), "Select different column");
    dialog.CheckDlgButton(CTagsImportFromExcelDlg::kIdHeaderRow, plat::ui::BST_UNCHECKED);
    // Unticking Header Row and clearing the flag shows that Reset puts the flag back to true.
    dialog.m_bHeaderRow = false;
    dialog.OnReset();
    // Index 8 is "Extra", which becomes column 9 in the eighth place of the mapping.
    dialog.SetDlgItemSel(2040, 8);
    dialog.OnOK();
    EXPECT_EQ(dialog.GetResult(), plat::IDOK);
    EXPECT_TRUE(dialog.m_bHeaderRow);
    EXPECT_FALSE(dialog.m_bAddressesOnly);
    EXPECT_EQ(dialog.m_nColumns, (std::array<int32_t, 8>{1, 2, 3, 4, 5, 6, 7, 9}));
}

TEST_F(TagDialogsTest, EnterAddressPrompt)
{
    // An empty title gives the Enter Address default, and the text box is editable.
    CTempAddrDlg dialog(nullptr, "");
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.GetTitle(), "Enter Address");
    EXPECT_EQ(dialog.FindCtrl<wxTextCtrl>(CTempAddrDlg::kIdText)->GetWindowStyle() & wxTE_READONLY, 0);
    dialog.SetDlgItemText(CTempAddrDlg::kIdText, "12");
    dialog.OnOK();
    // OK copies the typed text into m_strText.
    EXPECT_EQ(dialog.m_strText, "12");
    // A given title replaces the default.
    CTempAddrDlg rung(nullptr, "Enter Rung No");
    rung.OnInitDialog();
    EXPECT_EQ(rung.GetTitle(), "Enter Rung No");
}

}  // namespace
