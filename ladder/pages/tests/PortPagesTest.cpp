// The Send to Port / Receive from Port page.

#include <gtest/gtest.h>

#include "PagesTestFixture.h"
#include "ladder/elements/PortElements.h"
#include "ladder/pages/PortPages.h"
#include "platform/ui/WxString.h"
#include "tags/DataTypes.h"

namespace {

using SendRecvPage = CLadSendRecvPortPage;

class PortPagesTest : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        AddRegisterTag(10, "TEXT", ASCII_STRING, 10)->m_nCharCount = 16;
        AddRegisterTag(11, "CTRL", UNSIGNED_INT_16, 30);
        AddRegisterTag(12, "COUNT", UNSIGNED_INT_16, 31);
    }
    static void PickAll(SendRecvPage& page)
    {
        PickTag(page, SendRecvPage::kIdStringTag, "TEXT");
        PickTag(page, SendRecvPage::kIdControlTag, "CTRL");
        PickTag(page, SendRecvPage::kIdCountTag, "COUNT");
    }
};

TEST_F(PortPagesTest, SendPageShowsItsTextsAndStoresEveryField)
{
    CLadDrawSendRecPort send(51);
    EXPECT_EQ(Refusal<SendRecvPage>(send, [&](SendRecvPage& page) {
                  EXPECT_EQ(page.GetDlgItemText(SendRecvPage::kIdStringLabel), "Source Tag Name");
                  EXPECT_EQ(page.GetDlgItemText(SendRecvPage::kIdControlLabel), "Control Tag Name");
                  EXPECT_EQ(page.GetDlgItemText(SendRecvPage::kIdCountLabel), "Character Count Tag Name");
                  EXPECT_EQ(page.GetDlgItemText(SendRecvPage::kIdStartChar), "Send Start Character   ");
                  EXPECT_EQ(page.GetDlgItemText(SendRecvPage::kIdEndChar), "Send End Character    ");
                  EXPECT_EQ(page.GetDlgItemText(SendRecvPage::kIdDescription),
                            "Sends a string tag to the serial port.\nCommunication from serial port to other device "
                            "will be in ASCII.");
                  EXPECT_EQ(page.GetDlgItemText(SendRecvPage::kIdPort), "Primary Port ( COM 1 )");
                  EXPECT_EQ(page.IsDlgButtonChecked(SendRecvPage::kIdStartChar), plat::ui::BST_UNCHECKED);
                  EXPECT_EQ(page.IsDlgButtonChecked(SendRecvPage::kIdEndChar), plat::ui::BST_UNCHECKED);
                  PickAll(page);
                  SetText(page, SendRecvPage::kIdMaxChars, "200");
                  page.CheckDlgButton(SendRecvPage::kIdEndChar, plat::ui::BST_CHECKED);
                  page.SetDlgItemSel(SendRecvPage::kIdPort, 1);
              }),
              "accepted");
    const auto read = ReadBack(send);
    EXPECT_EQ(read->m_nTagId, (std::array<uint32_t, 3>{10, 11, 12}));
    EXPECT_EQ(read->m_nMaxChars, 200);
    EXPECT_FALSE(read->m_bStartChar);
    EXPECT_TRUE(read->m_bEndChar);
    EXPECT_EQ(read->m_nPort, kPortSecondary);

    // Reopened, the page shows what was stored.
    Open(send, [&](CCircleSheet& sheet) {
        auto& page = *sheet.FindPage<SendRecvPage>();
        Shot(sheet, "send-port-page");
        EXPECT_EQ(page.GetDlgItemText(SendRecvPage::kIdPort), "Secondary Port ( COM 2 )");
        EXPECT_EQ(page.GetDlgItemText(SendRecvPage::kIdMaxChars), "200");
        EXPECT_EQ(page.IsDlgButtonChecked(SendRecvPage::kIdEndChar), plat::ui::BST_CHECKED);
        EXPECT_EQ(page.GetDlgItemText(SendRecvPage::kIdCountTag), "COUNT");
    });
}

TEST_F(PortPagesTest, ReceivePageNamesItsDestinationAndRefusesMissingTags)
{
    CLadDrawSendRecPort receive(52);
    EXPECT_EQ(Refusal<SendRecvPage>(receive, [&](SendRecvPage& page) {
                  EXPECT_EQ(page.GetDlgItemText(SendRecvPage::kIdStringLabel), "Destination Tag Name");
                  EXPECT_EQ(page.GetDlgItemText(SendRecvPage::kIdStartChar), "Check for Start Character   ");
                  EXPECT_EQ(page.GetDlgItemText(SendRecvPage::kIdEndChar), "Check for End Character    ");
              }),
              "Error T01_1:  Define a valid tag for  Destination");
    EXPECT_EQ(Refusal<SendRecvPage>(receive,
                                    [&](SendRecvPage& page) { PickTag(page, SendRecvPage::kIdStringTag, "TEXT"); }),
              "Error T01_1:  Define a valid tag for  Control");
    EXPECT_EQ(Refusal<SendRecvPage>(receive,
                                    [&](SendRecvPage& page) {
                                        PickTag(page, SendRecvPage::kIdStringTag, "TEXT");
                                        PickTag(page, SendRecvPage::kIdControlTag, "CTRL");
                                    }),
              "Error T01_1:  Define a valid tag for  Character Count");
    // The count is one byte.
    EXPECT_EQ(Refusal<SendRecvPage>(receive,
                                    [&](SendRecvPage& page) {
                                        PickAll(page);
                                        SetText(page, SendRecvPage::kIdMaxChars, "256");
                                    }),
              "Maximum Characters Value is not valid");
    // Refused and cancelled sheets leave the element as it was.
    EXPECT_EQ(receive.m_nTagId, (std::array<uint32_t, 3>{}));
    EXPECT_EQ(receive.m_nMaxChars, 0);
}

TEST_F(PortPagesTest, CancelLeavesTheRecordUnchanged)
{
    CLadDrawSendRecPort send(51);
    ASSERT_EQ(Refusal<SendRecvPage>(send, [&](SendRecvPage& page) { PickAll(page); }), "accepted");
    const Bytes before = Record(send);
    const int uses = UseCount(11);
    AddRegisterTag(13, "CTRL2", UNSIGNED_INT_16, 40);
    EXPECT_FALSE(Open(send, [&](CCircleSheet& sheet) {
        auto& page = *sheet.FindPage<SendRecvPage>();
        PickTag(page, SendRecvPage::kIdControlTag, "CTRL2");
        SetText(page, SendRecvPage::kIdMaxChars, "12");
        page.CheckDlgButton(SendRecvPage::kIdStartChar, plat::ui::BST_CHECKED);
        page.SetDlgItemSel(SendRecvPage::kIdPort, 1);
        sheet.PressCancel();
    }));
    EXPECT_EQ(Record(send), before);
    EXPECT_EQ(UseCount(11), uses);
}

}  // namespace
