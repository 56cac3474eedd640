// The instruction help page.

#include <gtest/gtest.h>

#include <wx/listctrl.h>
#include <wx/stattext.h>

#include "PagesTestFixture.h"
#include "ladder/elements/MoveElements.h"
#include "ladder/elements/SendMarquee.h"
#include "ladder/elements/StringBlock.h"
#include "ladder/pages/HelpPage.h"
#include "platform/ui/WxString.h"

namespace {

using HelpPage = CLadInstructionHelpPage;

class HelpPageTest : public PagesTest {
protected:
    // The sheet of the kind with the page pointed at the element.
    static HelpPage* Init(CCircleSheet& sheet, CDrawObjLad& element)
    {
        // Returns null when the sheet has no help page, which each test checks first.
        auto* page = sheet.FindPage<HelpPage>();
        if (page == nullptr)
            return nullptr;
        // The request pairs the sheet kind with the element so the page can pick the text for that
        // instruction.
        CLadderSheetRequest request{sheet.GetSheetKind(), {}, &element};
        page->SetRequest(request);
        // Runs after SetRequest so the page is filled from the request.
        sheet.OnInitDialog();
        sheet.SetActivePage(page);
        return page;
    }
};

TEST_F(HelpPageTest, ExplainsTheInstructionKindOrStaysEmpty)
{
    CLadDrawStringBlock move(36);
    // Sheet kind 57 with a string block of kind 36 gives the String Move help.
    CCircleSheet stringSheet(std::string("String Move Instruction"), nullptr, 0, 57, 1);
    HelpPage* page = Init(stringSheet, move);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetPageTitle(), "Help");
    EXPECT_TRUE(page->GetDlgItem(HelpPage::kIdStatic)->IsShown());
    // rfind from position 0 returns 0 only when the text starts with the phrase.
    EXPECT_EQ(page->GetDlgItemText(HelpPage::kIdStatic).rfind("The String Move instruction moves a string", 0), 0u);

    // A not or absolute element has no text on the help page of its sheet.
    CLadDrawNotAbsMove absolute(26);
    CCircleSheet moveSheet(std::string("Absolute Instruction"), nullptr, 0, 56, 1);
    page = Init(moveSheet, absolute);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->GetDlgItem(HelpPage::kIdStatic)->IsShown());
    EXPECT_FALSE(page->GetDlgItem(HelpPage::kIdRichEdit)->IsShown());
}

TEST_F(HelpPageTest, LogToFileRulesHaveSingleQuotationMarks)
{
    const std::string text = HelpPage::GetLogToFileText();
    // The rules list the forbidden characters with single quotation marks and no doubled ones.
    EXPECT_NE(text.find("| \" :"), std::string::npos);
    EXPECT_EQ(text.find("\"\""), std::string::npos);
    EXPECT_NE(text.find("$Reparse"), std::string::npos);
}

TEST_F(HelpPageTest, ExplicitMessageStatusTableIsAsHighAsItsNineRows)
{
    CLadDrawStringBlock stand(84);
    stand.m_nKind = 84;
    CCircleSheet sheet(std::string("Explicit Message Instruction"), nullptr, 0, 97, 1);
    HelpPage* page = Init(sheet, stand);
    ASSERT_NE(page, nullptr);
    auto* list = page->FindCtrl<wxListCtrl>(HelpPage::kIdList);
    ASSERT_EQ(list->GetItemCount(), 9);
    EXPECT_EQ(list->GetItemText(4, 0), "Ladder Logic Error");
    EXPECT_EQ(list->GetItemText(4, 1), "10");
    EXPECT_EQ(list->GetItemText(4, 2), "16");
    wxRect firstRow;
        list->GetItemRect(0, firstRow);
        // The row height is taken before resizing so the layout result can be measured in rows.
        const int rowHeight = firstRow.GetHeight();
    sheet.SetSize(sheet.GetSize() + wxSize(80, 120));
    page->LayoutControls();
    // After layout, the list is ten row heights high for its nine rows.
    EXPECT_EQ(list->GetSize().GetHeight(), 10 * rowHeight);
}

TEST_F(HelpPageTest, ASheetWithOnlyItsHelpPageOpensNothing)
{
    // The send-to-marquee sheet without its own page keeps only the help page.
    RegisterCirclePage("CLadSendMarqueeGeneralPage", {});
    CLadDrawSendMarqueeElements marquee;
    bool shown = false;
    // Open returns false, and the callback is not run, when the sheet has no page of its own.
    EXPECT_FALSE(Open(marquee, [&](CCircleSheet&) { shown = true; }));
    EXPECT_FALSE(shown);
}

}  // namespace
