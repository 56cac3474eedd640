// The small tag dialogs, driven through their own handlers: OK and Cancel,
// and the checks that keep them open.

#include <gtest/gtest.h>

#include <fstream>

#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "../../tests/TagTestFixture.h"
#include "app/Globals.h"
#include "tags/AddressSuggestion.h"
#include "tags/DataTypes.h"
#include "tags/TagComboResolve.h"
#include "tags/ui/TagControls.h"
#include "tags/ui/TagDialogs.h"
#include "tags/ui/TagUiStrings.h"

namespace {

class TagDialogsTest : public TagTest {
protected:
    void SetUp() override
    {
        TagTest::SetUp();
        RegisterTagUiStrings();
        AddressSuggestionStart() = CAddressSuggestionStart{};
    }
    void TearDown() override
    {
        SetTagEntryDialog({});
        TagTest::TearDown();
    }
    void SelectType(CAddNewTagDlg& dialog, const char* typeName)
    {
        ASSERT_GE(dialog.SelectDlgItemString(CAddNewTagDlg::kIdDataType, typeName), 0) << typeName;
        dialog.OnDataTypeChange();
    }
    CTagDialogUtilities m_access;
};

TEST_F(TagDialogsTest, AddNewTagCreatesOneTagAndCancelNone)
{
    AddTag(m_access.LocalTags(), 4, "PUMP", DISCRETE);
    {
        CAddNewTagDlg dialog;
        dialog.m_pTagUtil = &m_access;
        dialog.OnInitDialog();
        EXPECT_FALSE(dialog.GetDlgItem(CAddNewTagDlg::kIdPlc2)->IsEnabled()) << "one PLC driver at most";
        EXPECT_EQ(dialog.IsDlgButtonChecked(CAddNewTagDlg::kIdPlc1), plat::ui::BST_CHECKED);
        dialog.SetDlgItemText(CAddNewTagDlg::kIdName, "flow");
        dialog.OnCancel();
        EXPECT_EQ(m_access.LocalTags().size(), 1u);
    }
    CAddNewTagDlg dialog;
    dialog.m_pTagUtil = &m_access;
    dialog.OnInitDialog();
    dialog.SetDlgItemText(CAddNewTagDlg::kIdName, " flow rate ");
    SelectType(dialog, "UNSIGNED_INT_16");
    // A PLC tag without an address becomes an internal tag.
    dialog.SetDlgItemText(CAddNewTagDlg::kIdAddress, "");
    dialog.CheckDlgButton(CAddNewTagDlg::kIdInitialCheck, plat::ui::BST_CHECKED);
    dialog.OnInitialValueCheck();
    dialog.SetDlgItemText(CAddNewTagDlg::kIdInitialValue, "258");
    dialog.CheckDlgButton(CAddNewTagDlg::kIdRetentive, plat::ui::BST_CHECKED);
    dialog.OnOK();
    ASSERT_EQ(dialog.GetResult(), plat::IDOK);
    ASSERT_EQ(m_access.LocalTags().size(), 2u);
    const CTagList& tag = *m_access.LocalTags()[1];
    EXPECT_EQ(tag.m_nTagId, 5u);
    EXPECT_EQ(tag.m_strName, "FLOW RATE");
    EXPECT_EQ(tag.m_nDataType, UNSIGNED_INT_16);
    EXPECT_EQ(tag.m_nIoType, TAG_IO_INTERNAL);
    EXPECT_EQ(tag.m_initialValue, (ValueImage{2, 1, 0, 0}));
    EXPECT_EQ(tag.m_bRetentive, 1);
    EXPECT_EQ(tag.m_bHasInitialValue, 1);
    EXPECT_EQ(g_nDefaultDataType, UNSIGNED_INT_16);
}

TEST_F(TagDialogsTest, AddNewTagChecksKeepTheDialogOpen)
{
    AddTag(m_access.LocalTags(), 1, "PUMP", DISCRETE);
    struct Case {
        std::string name;
        const char* type;
        std::string count;
        std::string initial;  // empty: no initial value
        uint32_t stringId;
    };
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
        dialog.OnTagTypeChange(2);
        SelectType(dialog, c.type);
        if (!c.count.empty())
            dialog.SetDlgItemText(CAddNewTagDlg::kIdCharCount, c.count);
        if (!c.initial.empty()) {
            dialog.CheckDlgButton(CAddNewTagDlg::kIdInitialCheck, plat::ui::BST_CHECKED);
            dialog.SetDlgItemText(CAddNewTagDlg::kIdInitialValue, c.initial);
        }
        dialog.OnOK();
        EXPECT_FALSE(dialog.GetResult().has_value());
        ASSERT_EQ(m_dialogs->Messages().size(), 1u);
        EXPECT_EQ(m_dialogs->Messages()[0].stringId, c.stringId);
        EXPECT_EQ(m_access.LocalTags().size(), 1u);
    }
    // 2 and 126 characters are fine; the internal type disables the address.
    CAddNewTagDlg dialog;
    dialog.m_pTagUtil = &m_access;
    dialog.OnInitDialog();
    dialog.SetDlgItemText(CAddNewTagDlg::kIdName, "TEXT");
    dialog.OnTagTypeChange(2);
    EXPECT_EQ(dialog.IsDlgButtonChecked(CAddNewTagDlg::kIdInternal), plat::ui::BST_CHECKED);
    EXPECT_EQ(dialog.IsDlgButtonChecked(CAddNewTagDlg::kIdPlc1), plat::ui::BST_UNCHECKED);
    EXPECT_FALSE(dialog.GetDlgItem(CAddNewTagDlg::kIdAddress)->IsEnabled());
    SelectType(dialog, "ASCII_STRING");
    EXPECT_TRUE(dialog.GetDlgItem(CAddNewTagDlg::kIdCharCount)->IsEnabled());
    dialog.SetDlgItemText(CAddNewTagDlg::kIdCharCount, "126");
    dialog.OnOK();
    EXPECT_EQ(dialog.GetResult(), plat::IDOK);
    EXPECT_EQ(m_access.LocalTags()[1]->m_nCharCount, 126);
}

TEST_F(TagDialogsTest, TypedNewNameOpensAddNewTagWithTheProposal)
{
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
    const CTagEntryDialog entry = SetTagEntryDialog({});
    ASSERT_TRUE(entry);
    ASSERT_TRUE(entry(CTagEntryRequest{"MIXER", 30, nullptr}, proposal));
    EXPECT_TRUE(sawDialog);
    EXPECT_EQ(proposal.m_strName, "MIXER");
    EXPECT_EQ(proposal.m_nDataType, SIGNED_INT_16);
    EXPECT_EQ(proposal.m_nIoType, TAG_IO_INTERNAL);
}

TEST_F(TagDialogsTest, AddressSuggestionStartsInTheirRanges)
{
    CAddrSuggestionDlg dialog;
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.IsDlgButtonChecked(CAddrSuggestionDlg::kIdSFromOne), plat::ui::BST_CHECKED);
    EXPECT_FALSE(dialog.GetDlgItem(CAddrSuggestionDlg::kIdSStart)->IsEnabled());
    dialog.CheckRadioButton(CAddrSuggestionDlg::kIdSFromOne, CAddrSuggestionDlg::kIdSFrom, CAddrSuggestionDlg::kIdSFrom);
    dialog.UpdateEdits();
    EXPECT_TRUE(dialog.GetDlgItem(CAddrSuggestionDlg::kIdSStart)->IsEnabled());
    dialog.SetDlgItemText(CAddrSuggestionDlg::kIdSStart, "2049");
    dialog.OnOK();
    EXPECT_FALSE(dialog.GetResult().has_value());
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(MessageText(0), "Valid address range for S Memory type is 1 to 2048");
    EXPECT_EQ(AddressSuggestionStart().nSBitStart, 1u);
    dialog.SetDlgItemText(CAddrSuggestionDlg::kIdSStart, "100");
    dialog.CheckRadioButton(CAddrSuggestionDlg::kIdRFromOne, CAddrSuggestionDlg::kIdRFrom, CAddrSuggestionDlg::kIdRFrom);
    dialog.SetDlgItemText(CAddrSuggestionDlg::kIdRStart, "500");
    dialog.OnOK();
    EXPECT_EQ(dialog.GetResult(), plat::IDOK);
    EXPECT_EQ(AddressSuggestionStart().nSBitStart, 100u);
    EXPECT_EQ(AddressSuggestionStart().nRWordStart, 500u);
    // Opened again, the non-default starts are shown.
    CAddrSuggestionDlg again;
    again.OnInitDialog();
    EXPECT_EQ(again.IsDlgButtonChecked(CAddrSuggestionDlg::kIdRFrom), plat::ui::BST_CHECKED);
    EXPECT_EQ(again.GetDlgItemText(CAddrSuggestionDlg::kIdRStart), "500");
    again.OnCancel();
    EXPECT_EQ(AddressSuggestionStart().nRWordStart, 500u);
}

TEST_F(TagDialogsTest, DefaultDataTypeAsksForTypesSomeObjectsRefuse)
{
    g_nDefaultDataType = UNSIGNED_INT_16;
    TagProgramState().nSecondDefaultDataType = UNSIGNED_INT_16;
    {
        CTagDefaultDatatypeDlg dialog;
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.GetDlgItemText(CTagDefaultDatatypeDlg::kIdDataType), "UNSIGNED_INT_16");
        dialog.SelectDlgItemString(CTagDefaultDatatypeDlg::kIdDataType, "FLOATING_PT_32");
        m_dialogs->QueueMessageAnswer(plat::IDNO);
        dialog.OnOK();
        EXPECT_FALSE(dialog.GetResult().has_value());
        EXPECT_EQ(g_nDefaultDataType, UNSIGNED_INT_16);
        ASSERT_EQ(m_dialogs->Messages().size(), 1u);
        EXPECT_NE(MessageText(0).find("You have selected FLOATING_PT_32 as default"), std::string::npos);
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
    dialog.OnOK();
    EXPECT_TRUE(m_dialogs->Messages().empty()) << "no question for a plain number type";
    EXPECT_EQ(g_nDefaultDataType, SIGNED_INT_32);
}

TEST_F(TagDialogsTest, LogDialogSavesTheTextAndSaysWhenItCannot)
{
    CTagLogDialog dialog("line 1\nline 2\n", "Import Log");
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.GetTitle(), "Import Log");
    EXPECT_EQ(dialog.GetDlgItemText(CTagLogDialog::kIdLog), "line 1\nline 2\n");
    const std::string path = (m_folder / "log.txt").string();
    m_dialogs->QueueFileAnswer({true, {path}, false});
    dialog.OnSave();
    ASSERT_EQ(m_dialogs->FileDialogs().size(), 1u);
    EXPECT_EQ(m_dialogs->FileDialogs()[0].title, "Specify Log File Name");
    EXPECT_TRUE(m_dialogs->FileDialogs()[0].overwritePrompt);
    std::ifstream written(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "line 1\nline 2\n");
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(MessageText(0), "Log saved to file.\n" + path);

    m_dialogs->QueueFileAnswer({true, {(m_folder / "missing" / "log.txt").string()}, false});
    dialog.OnSave();
    ASSERT_EQ(m_dialogs->Messages().size(), 2u);
    EXPECT_EQ(MessageText(1).rfind("Unable to save the log to file.", 0), 0u);
    EXPECT_EQ(m_dialogs->Messages()[1].type & plat::MB_ICONMASK, plat::MB_ICONSTOP);

    CTagLogDialog plain("x", "");
    plain.OnInitDialog();
    EXPECT_EQ(plain.GetTitle(), "Errors Log");
}

TEST_F(TagDialogsTest, ExcelMappingRefusesAColumnTwiceAndResetRestoresTheDefaults)
{
    CTagsImportFromExcelDlg dialog;
    dialog.m_arrColumnNames = {"Name", "Type", "Address", "Chars", "Initial", "Retentive", "Kind", "Write", "Extra"};
    dialog.OnInitDialog();
    dialog.SetDlgItemSel(2040, 0);
    dialog.OnOK();
    EXPECT_FALSE(dialog.GetResult().has_value());
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(MessageText(0), "Select different column");
    dialog.CheckDlgButton(CTagsImportFromExcelDlg::kIdHeaderRow, plat::ui::BST_UNCHECKED);
    dialog.m_bHeaderRow = false;
    dialog.OnReset();
    dialog.SetDlgItemSel(2040, 8);
    dialog.OnOK();
    EXPECT_EQ(dialog.GetResult(), plat::IDOK);
    EXPECT_TRUE(dialog.m_bHeaderRow);
    EXPECT_FALSE(dialog.m_bAddressesOnly);
    EXPECT_EQ(dialog.m_nColumns, (std::array<int32_t, 8>{1, 2, 3, 4, 5, 6, 7, 9}));
}

TEST_F(TagDialogsTest, EnterAddressPrompt)
{
    CTempAddrDlg dialog(nullptr, "");
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.GetTitle(), "Enter Address");
    EXPECT_EQ(dialog.FindCtrl<wxTextCtrl>(CTempAddrDlg::kIdText)->GetWindowStyle() & wxTE_READONLY, 0);
    dialog.SetDlgItemText(CTempAddrDlg::kIdText, "12");
    dialog.OnOK();
    EXPECT_EQ(dialog.m_strText, "12");
    CTempAddrDlg rung(nullptr, "Enter Rung No");
    rung.OnInitDialog();
    EXPECT_EQ(rung.GetTitle(), "Enter Rung No");
}

}  // namespace
