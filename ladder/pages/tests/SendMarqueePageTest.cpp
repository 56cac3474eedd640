// The send-to-marquee page, the ladder message database list and its
// message entry dialog.

#include <gtest/gtest.h>

#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>

#include "PagesTestFixture.h"
#include "databases/MsgObjDBList.h"
#include "ladder/elements/SendMarquee.h"
#include "ladder/pages/IpAddressCtrl.h"
#include "ladder/pages/MarqueeEditCtrl.h"
#include "ladder/pages/MarqueeMsgEntryDlg.h"
#include "ladder/pages/MarqueeMsgListDlg.h"
#include "ladder/pages/MarqueePreviewDlg.h"
#include "ladder/pages/SendMarqueePage.h"
#include "platform/ui/WxString.h"
#include "platform/ui/tests/UiTestShots.h"
#include "tags/DataTypes.h"

namespace {

using Page = CLadSendMarqueeGeneralPage;
using Entry = CLadSendMarqueeMsgDetailsEntryDlg1;

class SendMarqueePageTest : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        AddRegisterTag(10, "MSGNO", UNSIGNED_INT_16, 10);
        AddRegisterTag(11, "MSGNO32", UNSIGNED_INT_32, 11);
        AddRegisterTag(12, "STATUS", UNSIGNED_INT_16, 12);
        m_savedDatabase = std::move(PlcMessageDatabase());
        PlcMessageDatabase().clear();
        m_savedDefault = DefaultMsgObjEntry();
    }
    void TearDown() override
    {
        PlcMessageDatabase() = std::move(m_savedDatabase);
        DefaultMsgObjEntry() = m_savedDefault;
        MarqueeClipboard().messages.clear();
        PagesTest::TearDown();
    }
    static void FillValid(Page& page)
    {
        PickTag(page, Page::kIdSourceTag, "MSGNO");
        PickTag(page, Page::kIdStatusTag, "STATUS");
    }
    static void Mask(Page& page, const char* text)
    {
        page.CheckDlgButton(Page::kIdUseMask, 1);
        page.OnUseMaskClicked();
        SetText(page, Page::kIdMask, text);
    }

    CMsgObjDBListArray m_savedDatabase;
    CMsgObjDBList m_savedDefault{true};
};

TEST_F(SendMarqueePageTest, ANewInstructionOpensWithTheTagSourceAndTheSerialPort)
{
    CLadDrawSendMarqueeElements element;
    Open(element, [&](CCircleSheet& sheet) {
        Page* page = sheet.FindPage<Page>();
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->IsDlgButtonChecked(Page::kIdSourceTagRadio));
        EXPECT_FALSE(page->GetDlgItem(Page::kIdConstant)->IsEnabled());
        EXPECT_FALSE(page->IsDlgButtonChecked(Page::kIdUseMask));
        EXPECT_FALSE(page->GetDlgItem(Page::kIdMask)->IsEnabled());
        EXPECT_EQ(page->GetDlgItemText(Page::kIdOffset), "0");
        EXPECT_TRUE(page->IsDlgButtonChecked(Page::kIdSendDefault));
        EXPECT_EQ(page->GetDlgItemSel(Page::kIdPort), 0);
        EXPECT_FALSE(page->GetDlgItem(Page::kIdIp)->IsShown());
        EXPECT_TRUE(page->GetDlgItem(Page::kIdSerialNote)->IsShown());
        EXPECT_EQ(sheet.GetBookCtrl()->GetPageText(1), "How message number is computed?");
        Shot(sheet, "send-marquee");
        sheet.PressCancel();
    });
}

TEST_F(SendMarqueePageTest, RefusesOkAsTheFieldsRequire)
{
    CLadDrawSendMarqueeElements element;
    const std::vector<std::pair<std::function<void(Page&)>, std::string>> cases{
        {[](Page&) {}, "Message Number Source Tag not assigned!"},
        {[](Page& p) { PickTag(p, Page::kIdSourceTag, "MSGNO"); }, "Message Status Tag not assigned!"},
        {[](Page& p) { FillValid(p); Mask(p, "10000"); }, "Mask value is not valid.  Enter a valid hexadecimal value."},
        {[](Page& p) { FillValid(p); SetText(p, Page::kIdOffset, "65536"); }, "Invalid offset value!"},
        {[](Page& p) { FillValid(p); SetText(p, Page::kIdOffset, "65535"); }, "accepted"},
        {[](Page& p) { FillValid(p); p.OnSourceClicked(false); SetText(p, Page::kIdConstant, "65536"); },
         "Invalid Fixed Value!"},
    };
    for (const auto& [edit, expected] : cases) {
        CLadDrawSendMarqueeElements fresh;
        EXPECT_EQ(Refusal<Page>(fresh, edit), expected);
    }
}

TEST_F(SendMarqueePageTest, StoresTheMaskInTheSourceWidthAndClearsItWhenUnchecked)
{
    CLadDrawSendMarqueeElements element;
    EXPECT_EQ(Refusal<Page>(element, [](Page& p) { FillValid(p); Mask(p, "FFF0"); }), "accepted");
    EXPECT_EQ(element.m_mask, (ValueImage{0xF0, 0xFF, 0, 0}));
    EXPECT_EQ(element.m_source.tagId, 10u);
    EXPECT_EQ(element.m_nStatusTagId, 12u);

    CLadDrawSendMarqueeElements wide;
    EXPECT_EQ(Refusal<Page>(wide, [](Page& p) {
                  PickTag(p, Page::kIdSourceTag, "MSGNO32");
                  PickTag(p, Page::kIdStatusTag, "STATUS");
                  Mask(p, "10000");
              }),
              "accepted");
    EXPECT_EQ(wide.m_mask, (ValueImage{0x00, 0x00, 0x01, 0}));

    EXPECT_EQ(Refusal<Page>(element, [](Page& p) {
                  EXPECT_TRUE(p.IsDlgButtonChecked(Page::kIdUseMask));
                  p.CheckDlgButton(Page::kIdUseMask, 0);
                  p.OnUseMaskClicked();
              }),
              "accepted");
    EXPECT_EQ(element.m_mask, ValueImage{});
    Open(element, [](CCircleSheet& sheet) {
        EXPECT_FALSE(sheet.FindPage<Page>()->IsDlgButtonChecked(Page::kIdUseMask));
        sheet.PressCancel();
    });
}

TEST_F(SendMarqueePageTest, EthernetKeepsTheAddressAndSerialClearsIt)
{
    CLadDrawSendMarqueeElements element;
    EXPECT_EQ(Refusal<Page>(element, [](Page& p) {
                  FillValid(p);
                  p.SetDlgItemSel(Page::kIdPort, 1);
                  p.OnPortSelected();
                  EXPECT_TRUE(p.GetDlgItem(Page::kIdIp)->IsShown());
                  EXPECT_FALSE(p.GetDlgItem(Page::kIdSerialNote)->IsShown());
                  p.FindCtrl<CLadIpAddressCtrl>(Page::kIdIp)->SetAddress({192, 168, 1, 20});
              }),
              "accepted");
    EXPECT_EQ(element.m_nCommunications, kCommEthernet);
    EXPECT_EQ(element.m_ipAddress, (CIpAddress{192, 168, 1, 20}));
    EXPECT_EQ(Refusal<Page>(element, [](Page& p) {
                  EXPECT_EQ(p.GetDlgItemSel(Page::kIdPort), 1);
                  p.SetDlgItemSel(Page::kIdPort, 0);
                  p.OnPortSelected();
              }),
              "accepted");
    EXPECT_EQ(element.m_nCommunications, kCommSerialRs422);
    EXPECT_EQ(element.m_ipAddress, CIpAddress{});
}

}  // namespace
