// The switch screen page.

#include <gtest/gtest.h>

#include <wx/combobox.h>

#include "PagesTestFixture.h"
#include "ladder/elements/SwitchScreen.h"
#include "ladder/pages/SwitchScreenPage.h"
#include "platform/ui/WxString.h"

namespace {

using ScreenPage = CLadSwitchScreenPage;

class SwitchScreenPageTest : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        // SetReader returns the reader it replaces; the fixture keeps it so TearDown can put it
        // back for later tests. The entries are given out of order (7, 2, 30) so the tests can
        // check sorting.
        m_previousReader = CSwitchScreenList::SetReader([] {
            return std::vector<CScreenFileEntry>{{7, "Main"}, {2, "Alarms"}, {30, "Setup"}};
        });
    }
    void TearDown() override
    {
        CSwitchScreenList::SetReader(std::move(m_previousReader));
        PagesTest::TearDown();
    }
    static void Type(ScreenPage& page, int id, const std::string& text)
    {
        // wxComboBox::ChangeValue sends no text event, so the page's typed-text handler is called
        // by hand afterwards.
        page.FindCtrl<wxComboBox>(id)->ChangeValue(plat::ui::ToWx(text));
        if (id == ScreenPage::kIdNumber)
            page.OnNumberTyped();
        else
            page.OnNameTyped();
    }
    CSwitchScreenList::Reader m_previousReader;
};

TEST_F(SwitchScreenPageTest, OpensOnTheElementsScreenSortedByNumber)
{
    CLadDrawSwitchScreen element;
    // Screen 12 is not in the list, so the number box shows 12 and the name box shows "New
    // Screen".
    element.m_nScreenNumber = 12;
    element.m_strEditScreenRequest = "old";
    Open(element, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<ScreenPage>();
        auto* numbers = page->FindCtrl<wxComboBox>(ScreenPage::kIdNumber);
        ASSERT_EQ(numbers->GetCount(), 3u);
        // Both lists are sorted by screen number: the number list starts with 2, and index 2 of
        // the name list is Setup, number 30.
        EXPECT_EQ(numbers->GetString(0), "2");
        EXPECT_EQ(page->FindCtrl<wxComboBox>(ScreenPage::kIdName)->GetString(2), "Setup");
        EXPECT_EQ(page->GetDlgItemText(ScreenPage::kIdNumber), "12");
        EXPECT_EQ(page->GetDlgItemText(ScreenPage::kIdName), "New Screen");
        // Opening the page clears any edit-screen request left on the element.
        EXPECT_EQ(element.m_strEditScreenRequest, "");
        Shot(sheet, "ladder-switch-screen-page");
        sheet.PressCancel();
    });
}

TEST_F(SwitchScreenPageTest, TypedNumbersAndOkNeverKeepTheSheetOpen)
{
    CLadDrawSwitchScreen element;
    element.m_nScreenNumber = 2;
    EXPECT_TRUE(Open(element, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<ScreenPage>();
        // 1000 is not taken: the name still reads Alarms, screen 2's name, and OK leaves the
        // element's number at 2.
        Type(*page, ScreenPage::kIdNumber, "1000");
        EXPECT_EQ(page->GetDlgItemText(ScreenPage::kIdName), "Alarms");
        sheet.PressOK();
    }));
    EXPECT_EQ(element.m_nScreenNumber, 2u);

    EXPECT_TRUE(Open(element, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<ScreenPage>();
        // An empty number raises the M07_1 message as soon as it is typed and switches the name to
        // "Previous Screen". On OK it warns again, yet Open still returns true and the number
        // stays 2.
        Type(*page, ScreenPage::kIdNumber, "");
        EXPECT_EQ(MessageTexts().back(), "Error M07_1:  Invalid Screen Name.");
        EXPECT_EQ(page->GetDlgItemText(ScreenPage::kIdName), "Previous Screen");
        sheet.PressOK();
        EXPECT_EQ(MessageTexts().back(), "Screen id can not be empty!");
    }));
    EXPECT_EQ(element.m_nScreenNumber, 2u);

    EXPECT_TRUE(Open(element, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<ScreenPage>();
        // Typing a known name fills in its number; Setup gives 30, and OK stores that number.
        Type(*page, ScreenPage::kIdName, "Setup");
        EXPECT_EQ(page->GetDlgItemText(ScreenPage::kIdNumber), "30");
        sheet.PressOK();
    }));
    EXPECT_EQ(element.m_nScreenNumber, 30u);
}

TEST_F(SwitchScreenPageTest, ANameSelectionStoresAtOnceAndCancelKeepsIt)
{
    CLadDrawSwitchScreen element;
    EXPECT_FALSE(Open(element, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<ScreenPage>();
        // An element left at 0 shows "Previous Screen" as its name.
        EXPECT_EQ(page->GetDlgItemText(ScreenPage::kIdNumber), "0");
        EXPECT_EQ(page->GetDlgItemText(ScreenPage::kIdName), "Previous Screen");
        // Index 1 of the sorted name list is Main, screen 7. The selection handler writes 7 to the
        // element at once, so the following Cancel does not undo it and Open returns false.
        page->SetDlgItemSel(ScreenPage::kIdName, 1);
        page->OnNameSelected();
        EXPECT_EQ(page->GetDlgItemText(ScreenPage::kIdNumber), "7");
        sheet.PressCancel();
    }));
    EXPECT_EQ(element.m_nScreenNumber, 7u);
}

TEST_F(SwitchScreenPageTest, EditScreenAsksForANameAndEndsTheSheetWithTheRequest)
{
    CLadDrawSwitchScreen element;
    element.m_nScreenNumber = 7;
    EXPECT_TRUE(Open(element, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<ScreenPage>();
        // A name made only of spaces is refused with a message, and the sheet stays open with no
        // result.
        Type(*page, ScreenPage::kIdName, "  ");
        page->OnEditScreen();
        EXPECT_EQ(MessageTexts().back(), "Screen name can not be empty!");
        EXPECT_FALSE(sheet.GetResult().has_value());
        Type(*page, ScreenPage::kIdName, "Main");
        // A valid name ends the sheet with IDOK and leaves the request on the element as number, "
        // - ", name: "7 - Main".
        page->OnEditScreen();
        EXPECT_EQ(sheet.GetResult(), plat::IDOK);
    }));
    EXPECT_EQ(element.m_strEditScreenRequest, "7 - Main");
}

}  // namespace
