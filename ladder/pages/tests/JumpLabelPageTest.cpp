// The jump page: the labels of the element's screen.

#include <gtest/gtest.h>

#include <wx/choice.h>

#include "PagesTestFixture.h"
#include "ladder/editor/LadderDoc.h"
#include "ladder/elements/JumpLabel.h"
#include "ladder/model/Rung.h"
#include "ladder/pages/JumpLabelPage.h"
#include "platform/base/File.h"

namespace {

using JumpPage = CLadJumpLabelPage;

class JumpLabelPageTest : public PagesTest {
protected:
    void AddRung(const std::string& label)
    {
        auto rung = std::make_unique<CRung>();
        // Rungs are numbered from 1 in the order they are added, so the third call gives rung 3.
        rung->m_nRungNumber = static_cast<int32_t>(m_doc.m_screen.m_rungs.size()) + 1;
        rung->m_strLabel = label;
        m_doc.m_screen.m_rungs.push_back(std::move(rung));
    }
    CLadderDoc m_doc;
};

TEST_F(JumpLabelPageTest, OffersTheScreensLabelsSortedAndStoresTheChoice)
{
    // The screen gets the labels "Zeta", "" and "alpha". The empty label is left out of the list.
    // "alpha" comes first although 'Z' sorts before 'a' by byte value, so the order ignores case.
    AddRung("Zeta");
    AddRung("");
    AddRung("alpha");
    CLadDrawJumpLabel jump;
    jump.m_pDocument = &m_doc;
    // The stored "ALPHA" selects "alpha", so matching the stored label against the list also
    // ignores case.
    jump.m_strLabel = "ALPHA";
    // The flag is set here and expected to be 0 once the page is open, so opening the page clears
    // it.
    jump.m_bPageFlag = 1;
    ASSERT_TRUE(Open(jump, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<JumpPage>();
        ASSERT_NE(page, nullptr);
        auto* labels = page->FindCtrl<wxChoice>(JumpPage::kIdLabels);
        ASSERT_EQ(labels->GetCount(), 2u);
        EXPECT_EQ(labels->GetString(0), "alpha");
        EXPECT_EQ(labels->GetStringSelection(), "alpha");
        EXPECT_EQ(jump.m_bPageFlag, 0);
        labels->SetStringSelection("Zeta");
        // Without a view the button only stores the label.
        page->OnViewRung();
        EXPECT_EQ(jump.m_strLabel, "Zeta");
        EXPECT_TRUE(m_dialogs->Messages().empty());
        sheet.PressOK();
    }));
    EXPECT_EQ(jump.m_strLabel, "Zeta");
    const Bytes record = Record(jump);
    // The record is 23 bytes followed by the label and a terminating zero: "Zeta" is 4 bytes plus
    // the 0, 28 bytes in all.
    ASSERT_EQ(record.size(), 23u + 5u);
    EXPECT_EQ(std::string(record.begin() + 23, record.begin() + 27), "Zeta");
    EXPECT_EQ(record[27], 0);
}

TEST_F(JumpLabelPageTest, ScreenWithoutLabelsStoresAnEmptyLabelAndCancelRestores)
{
    // The only rung has no label, so the list is empty. Cancel must leave "OLD" untouched, while
    // OK stores an empty label.
    AddRung("");
    CLadDrawJumpLabel jump;
    jump.m_pDocument = &m_doc;
    jump.m_strLabel = "OLD";
    EXPECT_FALSE(Open(jump, [&](CCircleSheet& sheet) {
        sheet.FindPage<JumpPage>()->OnViewRung();
        sheet.PressCancel();
    }));
    EXPECT_EQ(jump.m_strLabel, "OLD");
    ASSERT_TRUE(Open(jump, [&](CCircleSheet& sheet) {
        EXPECT_EQ(sheet.FindPage<JumpPage>()->GetDlgItemCount(JumpPage::kIdLabels), 0);
        sheet.PressOK();
    }));
    EXPECT_EQ(jump.m_strLabel, "");
}

}  // namespace
