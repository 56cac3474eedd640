// The contact and coil page and the "Create Object" page.

#include <gtest/gtest.h>

#include "PagesTestFixture.h"
#include "ladder/elements/DiscElements.h"
#include "ladder/pages/CreateObjectPage.h"
#include "tags/DataTypes.h"

namespace {

// Three discretes serve the contacts and coils, and one unsigned tag is there for a contact not to
// list. Two discretes at registers 64 and 65 test the edge-contact address limit.
class DiscPageTest : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        AddProjectTag(5, "START", DISCRETE);
        AddProjectTag(6, "STOP", DISCRETE);
        AddProjectTag(7, "COUNT", UNSIGNED_INT_16);
        AddRegisterTag(8, "R64TAG", DISCRETE, 64);
        AddRegisterTag(9, "R65TAG", DISCRETE, 65);
    }
};

TEST_F(DiscPageTest, OkStoresThePickedTagInTheRecordAndCountsItsUse)
{
    CLadDrawDiscElements contact(0);
    const bool ok = Open(contact, [&](CCircleSheet& sheet) {
        // Kind 0 opens as the normally open contact.
        EXPECT_EQ(plat::ui::FromWx(sheet.GetTitle()), "Normally Open Contact Instruction");
        auto* page = sheet.FindPage<CLadderDisPage>();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetDlgItemText(CLadderDisPage::kIdLabel), "Tag Name");
        // The address field is hidden on this page.
        EXPECT_FALSE(page->GetDlgItem(CLadderDisPage::kIdAddress)->IsShown());
        // A contact offers discretes only.
        auto* combo = page->FindCtrl<CTagComboBox>(CLadderDisPage::kIdTagCombo);
        // No entry may be the unsigned COUNT.
        for (unsigned i = 0; i < combo->GetCount(); ++i)
            EXPECT_NE(combo->GetItemTag(static_cast<int>(i))->m_strName, "COUNT");
        PickTag(*page, CLadderDisPage::kIdTagCombo, "STOP");
        Shot(sheet, "ladder-contact-page");
        sheet.PressOK();
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(contact.m_nTagId, 6u);
    // The record has 25 bytes, and its last two hold the picked id: 6, then 0.
    const Bytes record = Record(contact);
    ASSERT_EQ(record.size(), 25u);
    EXPECT_EQ(record[23], 6);
    EXPECT_EQ(record[24], 0);
    // The use count of STOP becomes 1 on OK.
    EXPECT_EQ(UseCount(6), 1);
}

TEST_F(DiscPageTest, CancelLeavesElementRecordAndUseCounts)
{
    CLadDrawDiscElements coil(2);
    coil.m_nTagId = 5;
    // START, id 5, is the first project tag. Giving it a use count of 1 matches the coil already
    // using it, so the test can show that Cancel leaves both counts as they were.
    GetProjectTagList()[0]->m_nUseCount = 1;
    const Bytes before = Record(coil);
    const bool ok = Open(coil, [&](CCircleSheet& sheet) {
        PickTag(*sheet.FindPage<CLadderDisPage>(), CLadderDisPage::kIdTagCombo, "STOP");
        sheet.PressCancel();
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(Record(coil), before);
    EXPECT_EQ(UseCount(5), 1);
    EXPECT_EQ(UseCount(6), 0);
}

TEST_F(DiscPageTest, RefusedEntriesKeepTheSheetOpenWithTheirText)
{
    struct Case {
        const char* name;
        int32_t kind;
        const char* tag;  // null: none picked
        std::string message;
    };
    // Kind 47 is an edge contact, and its tag must sit at register 64 or below.
    const std::vector<Case> cases{
        {"no tag", 0, nullptr, "Error T01_1:  Define a valid tag for  Element"},
        {"edge contact above R64", 47, "R65TAG", "Tag \"R65TAG\" can not be used.\nAddress should be between R1 to R64."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_dialogs->Clear();
        CLadDrawDiscElements element(c.kind);
        bool stayedOpen = false;
        Open(element, [&](CCircleSheet& sheet) {
            if (c.tag != nullptr)
                PickTag(*sheet.FindPage<CLadderDisPage>(), CLadderDisPage::kIdTagCombo, c.tag);
            sheet.PressOK();
            // Checked inside the callback, while the sheet is still open.
            stayedOpen = !sheet.GetResult().has_value();
        });
        EXPECT_TRUE(stayedOpen);
        ASSERT_FALSE(m_dialogs->Messages().empty());
        EXPECT_EQ(m_dialogs->Messages().back().text, c.message);
        // A refused OK writes no tag into the element.
        EXPECT_EQ(element.m_nTagId, 0u);
    }
    // R64 is still a permitted edge-contact register.
    CLadDrawDiscElements edge(47);
    EXPECT_TRUE(Open(edge, [&](CCircleSheet& sheet) {
        PickTag(*sheet.FindPage<CLadderDisPage>(), CLadderDisPage::kIdTagCombo, "R64TAG");
        sheet.PressOK();
    }));
    EXPECT_EQ(edge.m_nTagId, 8u);
}

TEST_F(DiscPageTest, CreateObjectPageWritesTheRequestForTheChosenTag)
{
    CLadDrawDiscElements coil(4);
    const bool ok = Open(coil, [&](CCircleSheet& sheet) {
        // A coil sheet carries the create-object page as its second page.
        ASSERT_EQ(sheet.GetPageCount(), 2);
        PickTag(*sheet.FindPage<CLadderDisPage>(), CLadderDisPage::kIdTagCombo, "START");
        auto* create = sheet.FindPage<CLadSelectObjPage>();
        ASSERT_NE(create, nullptr);
        sheet.SetActivePage(create);
        EXPECT_EQ(create->GetDlgItemCount(CLadSelectObjPage::kIdOperand), 1);
        EXPECT_EQ(create->GetDlgItemText(CLadSelectObjPage::kIdOperand), "Element");
        // There are five object types, and selection 3 is stored as objectTypeIndex 3.
        ASSERT_EQ(create->GetDlgItemCount(CLadSelectObjPage::kIdObjectType), 5);
        create->CheckDlgButton(CLadSelectObjPage::kIdCreate, plat::ui::BST_CHECKED);
        create->SetDlgItemSel(CLadSelectObjPage::kIdObjectType, 3);
        SetText(*create, CLadSelectObjPage::kIdTargetScreen, "2 - Main");
        // StoreRequest is called so the request reaches the element before OK.
        create->StoreRequest();
        Shot(sheet, "ladder-create-object-page");
        sheet.PressOK();
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(coil.m_createObject.requested, 1);
    EXPECT_EQ(coil.m_createObject.objectKind, 19);
    EXPECT_EQ(coil.m_createObject.objectTypeIndex, 3);
    // The request carries the chosen tag, START, id 5.
    EXPECT_EQ(coil.m_createObject.tagId, 5u);
    EXPECT_EQ(coil.m_createObject.targetScreen, "2 - Main");
}

}  // namespace
