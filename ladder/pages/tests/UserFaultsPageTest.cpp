// The user-defined faults page and its fault entry dialog.

#include <gtest/gtest.h>

#include <wx/listctrl.h>

#include "PagesTestFixture.h"
#include "ladder/pages/UserFaultsPage.h"
#include "platform/base/File.h"
#include "platform/ui/WxString.h"
#include "tags/DataTypes.h"

namespace {

using FaultsPage = CLadUserDefFaultsPage;
using FaultDlg = CLadUserDefFaultEntryDlg;

class UserFaultsPageTest : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        // Input tags come in two data types, unsigned 16-bit (10, 13, 14) and signed 32-bit (11,
        // 12). The discrete tags 20 and 21 serve as the fault-found and reset tags.
        AddRegisterTag(10, "IN16", UNSIGNED_INT_16, 10);
        AddRegisterTag(11, "IN32", SIGNED_INT_32, 20);
        AddRegisterTag(12, "SP32", SIGNED_INT_32, 30);
        AddRegisterTag(13, "CODE", UNSIGNED_INT_16, 40);
        AddRegisterTag(14, "OTHER16", UNSIGNED_INT_16, 50);
        AddProjectTag(20, "FOUND", DISCRETE);
        AddProjectTag(21, "RESET", DISCRETE);
    }
    static void PickPageTags(FaultsPage& page)
    {
        // These three page-level tags are set before each OK the tests expect to reach the fault
        // checks.
        PickTag(page, FaultsPage::kIdFaultCode, "CODE");
        PickTag(page, FaultsPage::kIdFaultFound, "FOUND");
        PickTag(page, FaultsPage::kIdReset, "RESET");
    }
    // Enters a fault in the open dialog and stores it.
    static void EnterFault(FaultDlg& dialog, const char* input1, int condition, const char* input2Tag,
                           const char* constant)
    {
        PickTag(dialog, FaultDlg::kIdInput1, input1);
        // Conditions are numbered from 1 and the combo selection from 0, hence condition - 1.
        dialog.SetDlgItemSel(FaultDlg::kIdCondition, condition - 1);
        if (input2Tag != nullptr) {
            // The radio change alone does not update the dialog; ApplyInput2Rule is called to
            // enable the control that is filled in next.
            dialog.CheckRadioButton(FaultDlg::kIdInput2Tag, FaultDlg::kIdInput2Constant, FaultDlg::kIdInput2Tag);
            dialog.ApplyInput2Rule();
            PickTag(dialog, FaultDlg::kIdInput2Combo, input2Tag);
        } else {
            dialog.CheckRadioButton(FaultDlg::kIdInput2Tag, FaultDlg::kIdInput2Constant, FaultDlg::kIdInput2Constant);
            dialog.ApplyInput2Rule();
            SetText(dialog, FaultDlg::kIdInput2Edit, constant);
        }
        // The entry dialog stays open after OnOK and moves on to the next fault, so a test can
        // call this again on page.Entry().
        dialog.OnOK();
    }
    [[nodiscard]] static int LocalUses(CCircleSheet& sheet, uint32_t tagId)
    {
        // The use count is read from the sheet's own tag utility, not the project list; -1
        // separates a missing tag from one with no uses.
        const CTagList* tag = sheet.GetTagUtil().GetTagById(tagId, true);
        return tag != nullptr ? static_cast<int>(tag->m_nUseCount) : -1;
    }
};

TEST_F(UserFaultsPageTest, FaultsOfTwoDataTypesAreStoredInTheRecord)
{
    CLadDrawUserDefFaults faults;
    ASSERT_TRUE(Open(faults, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<FaultsPage>();
        ASSERT_NE(page, nullptr);
        PickPageTags(*page);
        page->OnAdd();
        // OnAdd opens the entry dialog the page exposes through Entry(); its title counts the
        // faults, "Add Fault 1" then "Add Fault 2".
        ASSERT_NE(page->Entry(), nullptr);
        EXPECT_EQ(plat::ui::FromWx(page->Entry()->GetTitle()), "Add Fault 1");
        EnterFault(*page->Entry(), "IN16", 4, nullptr, "100");
        EXPECT_EQ(plat::ui::FromWx(page->Entry()->GetTitle()), "Add Fault 2");
        EnterFault(*page->Entry(), "IN32", 1, "SP32", nullptr);
        auto* list = page->FindCtrl<wxListCtrl>(FaultsPage::kIdFaultList);
        ASSERT_EQ(list->GetItemCount(), 2);
        EXPECT_EQ(list->GetItemText(0, 0), "Fault 1");
        // Condition 4 is shown as "Greater Than". A constant Input 2 shows CONST and its value,
        // while a tag Input 2 shows the tag name.
        EXPECT_EQ(list->GetItemText(0, 2), "Greater Than");
        EXPECT_EQ(list->GetItemText(0, 3), "CONST");
        EXPECT_EQ(list->GetItemText(0, 4), "100");
        EXPECT_EQ(list->GetItemText(1, 4), "SP32");
        Shot(sheet, "ladder-user-faults-page");
        sheet.PressOK();
    }));
    CLadDrawUserDefFaults read;
    const Bytes record = Record(faults);
    // As in the record's other tests, the first 3 bytes are skipped before ReadRecord.
    plat::MemoryFile file(Bytes(record.begin() + 3, record.end()));
    ASSERT_TRUE(read.ReadRecord(file, nullptr, nullptr, nullptr));
    EXPECT_EQ(read.m_nFaultCodeTagId, 13u);
    EXPECT_EQ(read.m_nFaultFoundTagId, 20u);
    EXPECT_EQ(read.m_nResetTagId, 21u);
    EXPECT_EQ(read.m_nFaultCount, 2);
    const CUserFaultEntry& first = read.m_faults[0];
    // A fault's data type follows its Input 1 tag: IN16 gives unsigned 16-bit, IN32 signed 32-bit.
    EXPECT_EQ(first.dataType, UNSIGNED_INT_16);
    EXPECT_EQ(first.condition, 4);
    EXPECT_EQ(first.input1TagId, 10u);
    // Input 2 source 0 is a constant and 1 is a tag. The constant 100 is stored in four bytes low
    // byte first, and a tag source leaves the constant all zero.
    EXPECT_EQ(first.input2Source, 0);
    EXPECT_EQ(first.input2TagId, 0u);
    EXPECT_EQ(first.input2Constant, (ValueImage{100, 0, 0, 0}));
    const CUserFaultEntry& second = read.m_faults[1];
    EXPECT_EQ(second.dataType, SIGNED_INT_32);
    EXPECT_EQ(second.displayFormat, 1);
    EXPECT_EQ(second.condition, 1);
    EXPECT_EQ(second.input1TagId, 11u);
    EXPECT_EQ(second.input2Source, 1);
    EXPECT_EQ(second.input2TagId, 12u);
    EXPECT_EQ(second.input2Constant, ValueImage{});
    // Slots past m_nFaultCount keep the default entry.
    EXPECT_EQ(read.m_faults[2], CUserFaultEntry{});
    // After OK, each tag referenced by a stored fault has one project use.
    EXPECT_EQ(UseCount(10), 1);
    EXPECT_EQ(UseCount(11), 1);
    EXPECT_EQ(UseCount(12), 1);
}

TEST_F(UserFaultsPageTest, RefusalsWithTheirTexts)
{
    CLadDrawUserDefFaults faults;
    Open(faults, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<FaultsPage>();
        PickPageTags(*page);
        sheet.PressOK();
        EXPECT_FALSE(sheet.GetResult().has_value());
        // OK with no faults is refused and the sheet stays open.
        EXPECT_EQ(MessageTexts().back(), "Atleast 1 fault has to be defined.");

        page->OnAdd();
        FaultDlg& dialog = *page->Entry();
        // Input 2 chosen while the fault was U16, then Input 1 of S32.
        PickTag(dialog, FaultDlg::kIdInput2Combo, "OTHER16");
        // The mismatch between the two inputs is not caught when picking; it is caught on OK.
        PickTag(dialog, FaultDlg::kIdInput1, "IN32");
        dialog.OnOK();
        EXPECT_EQ(MessageTexts().back(), "Input 2's tag data type doesn't match with Input 1 Tag data type");
        PickTag(dialog, FaultDlg::kIdInput1, "IN16");
        dialog.CheckRadioButton(FaultDlg::kIdInput2Tag, FaultDlg::kIdInput2Constant, FaultDlg::kIdInput2Constant);
        dialog.ApplyInput2Rule();
        // 70000 does not fit the unsigned 16-bit type of Input 1 IN16, so Input 2 is refused.
        SetText(dialog, FaultDlg::kIdInput2Edit, "70000");
        dialog.OnOK();
        EXPECT_EQ(MessageTexts().back(), "Input 2 Value is not Valid.");
        // Neither refused entry reached the element.
        EXPECT_EQ(faults.m_nFaultCount, 0);
        sheet.PressCancel();
    });
}

TEST_F(UserFaultsPageTest, EightFaultsDisableAddAndDeletingAllLeavesDefaults)
{
    CLadDrawUserDefFaults faults;
    ASSERT_TRUE(Open(faults, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<FaultsPage>();
        page->OnAdd();
        for (int i = 0; i < 8; ++i)
            EnterFault(*page->Entry(), "IN16", 1, nullptr, "1");
        // Each stored fault counts its own use in the sheet, so eight faults on IN16 give 8.
        EXPECT_EQ(LocalUses(sheet, 10), 8);
        EXPECT_FALSE(page->GetDlgItem(FaultsPage::kIdAdd)->IsEnabled());
        // After the eighth fault Add is disabled, and the entry dialog switches to editing fault 1
        // (index 0).
        EXPECT_EQ(MessageTexts().back(), "Maximum Faults Limit reached.\nSelecting first fault.");
        EXPECT_EQ(page->Entry()->m_nIndex, 0);
        EXPECT_EQ(plat::ui::FromWx(page->Entry()->GetTitle()), "Edit Fault 1");

        for (int i = 0; i < 8; ++i)
            page->FindCtrl<wxListCtrl>(FaultsPage::kIdFaultList)->SetItemState(i, wxLIST_STATE_SELECTED,
                                                                               wxLIST_STATE_SELECTED);
        // The queued IDYES answers the delete confirmation that OnDelete asks.
        m_dialogs->QueueMessageAnswer(plat::IDYES);
        page->OnDelete();
        EXPECT_EQ(MessageTexts().back(), "Do you want to delete selected Fault(s)?");
        EXPECT_EQ(faults.m_nFaultCount, 0);
        for (const CUserFaultEntry& fault : faults.m_faults)
            EXPECT_EQ(fault, CUserFaultEntry{});
        // Deleting every fault resets all slots to the default entry and releases their uses of
        // IN16.
        EXPECT_EQ(LocalUses(sheet, 10), 0);
        // The entry dialog is closed before the page tags are picked; OK is then refused for zero
        // faults until one is added.
        page->Entry()->OnCancel();
        PickPageTags(*page);
        sheet.PressOK();
        EXPECT_EQ(MessageTexts().back(), "Atleast 1 fault has to be defined.");
        page->OnAdd();
        EnterFault(*page->Entry(), "IN16", 2, nullptr, "5");
        sheet.PressOK();
    }));
    EXPECT_EQ(faults.m_nFaultCount, 1);
    EXPECT_EQ(faults.m_faults[0].condition, 2);
}

TEST_F(UserFaultsPageTest, AbandonedPicksLeaveNoUseAndCancelRestoresTheElement)
{
    CLadDrawUserDefFaults faults;
    faults.m_nFaultCount = 1;
    faults.m_faults[0].input1TagId = 10;
    // The first project tag is given one use, matching the stored fault's reference to tag 10.
    GetProjectTagList()[0]->m_nUseCount = 1;
    const Bytes before = Record(faults);
    EXPECT_FALSE(Open(faults, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<FaultsPage>();
        page->SelectRow(0);
        page->OnEdit();
        FaultDlg& dialog = *page->Entry();
        EXPECT_EQ(plat::ui::FromWx(dialog.GetTitle()), "Edit Fault 1");
        PickTag(dialog, FaultDlg::kIdInput1, "OTHER16");
        // Picking a tag in the entry dialog counts a sheet-local use at once.
        EXPECT_EQ(LocalUses(sheet, 14), 1);
        dialog.OnCancel();
        EXPECT_EQ(page->Entry(), nullptr);
        // Cancelling the dialog releases that pick, leaves tag 10's use untouched and drops the
        // entry dialog.
        EXPECT_EQ(LocalUses(sheet, 14), 0);
        EXPECT_EQ(LocalUses(sheet, 10), 1);
        page->OnAdd();
        EnterFault(*page->Entry(), "IN32", 3, nullptr, "7");
        EXPECT_EQ(faults.m_nFaultCount, 2);
        sheet.PressCancel();
    }));
    // The fault added inside the sheet is discarded by Cancel: the record is restored, and IN32
    // gets no project use.
    EXPECT_EQ(Record(faults), before);
    EXPECT_EQ(UseCount(10), 1);
    EXPECT_EQ(UseCount(11), 0);
}

}  // namespace
