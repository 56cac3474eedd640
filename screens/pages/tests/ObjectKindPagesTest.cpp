// The pages of the arc, frame and clock kinds: what each control changes
// in the object, at once.

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/spinctrl.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "app/sheets/ColourPicker.h"
#include "app/sheets/ProtectionPage.h"
#include "app/sheets/tests/SheetTestFixture.h"
#include "platform/ui/tests/UiTestShots.h"
#include "screens/model/BasicShapes.h"
#include "screens/objects/ClockObjects.h"
#include "screens/objects/DrawArc.h"
#include "screens/objects/DrawAsciiText.h"
#include "screens/objects/DrawFrame.h"
#include "screens/objects/DrawIncrementDecrementHour.h"
#include "screens/objects/DrawPie.h"
#include "screens/objects/ObjectKindStrings.h"
#include "screens/pages/ObjectKindPages.h"
#include "screens/pages/ShapePages.h"

namespace {

// Registers the strings and all shape and object-kind pages before each test. TearDown registers
// each page name again with an empty entry and removes the sheet runner, so no test sees another's
// setup.
class ObjectKindPagesTest : public SheetTest {
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        RegisterCircleSheetStrings();
        RegisterScreenObjectStrings();
        RegisterShapePages();
    }
    void TearDown() override
    {
        for (const char* name : {"CRectanglePage", "CCirclePage", "CLinePage", "CArcPage", "CPiePage", "CAscciTextPage", "CFramePage", "CAnalogPage",
                                 "CDigitalGeneralPage", "CIncrementDecrementHourPage"})
            RegisterCirclePage(name, {});
        SetShapeSheetRunner(nullptr);
        SheetTest::TearDown();
    }
    /// What a colour button tells its page.
    static void SendColour(wxWindow* page, wxEventType type, int id, uint32_t colour)
    {
        // Builds the command event a colour button sends, with the colour in its int field, and
        // processes it at once on the page's handler.
        wxCommandEvent event(type, id);
        event.SetInt(static_cast<int>(colour));
        page->GetEventHandler()->ProcessEvent(event);
    }
};

// A hover (SELCHANGE) recolours the arc. The cancel event carries the colour from before the grid
// opened and puts it back, and SELENDOK sets the final colour.
TEST_F(ObjectKindPagesTest, ArcColourFollowsTheGridAndComesBackWithoutAChoice)
{
    CDrawArc arc;
    arc.m_crColour = 0x0000FF;
    CCircleSheet sheet(2838, nullptr, 0, 30, 0);
    FillObjectKindPages(sheet, arc, nullptr);
    auto* page = sheet.FindPage<CArcPage>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->m_pObject, &arc);
    // The pages bind their handlers in OnInitDialog, so the colour events must come after it.
    sheet.OnInitDialog();
    SendColour(page, UM_COLOUR_SELCHANGE, CArcPage::kIdColour, 0x00FF00);
    EXPECT_EQ(arc.m_crColour, 0x00FF00u) << "hovering recolours the arc";
    SendColour(page, UM_COLOUR_SELENDCANCEL, CArcPage::kIdColour, 0x0000FF);
    EXPECT_EQ(arc.m_crColour, 0x0000FFu);
    SendColour(page, UM_COLOUR_SELENDOK, CArcPage::kIdColour, 0x123456);
    EXPECT_EQ(arc.m_crColour, 0x123456u);
}

TEST_F(ObjectKindPagesTest, PiePageWritesBothColoursAndFlipsFilled)
{
    CDrawPie pie;
    pie.m_ptEnd1 = {50, 0};
    pie.m_ptEnd2 = {0, 50};
    pie.m_ptBend = {30, 40};
    // The pie needs a successful Recompute from its two ends and bend point before it is treated
    // as finished.
    ASSERT_TRUE(pie.Recompute(nullptr));
    pie.m_nState = CDrawPie::STATE_FINISHED;
    CCircleSheet sheet(2839, nullptr, 0, 31, 0);
    FillObjectKindPages(sheet, pie, nullptr);
    auto* page = sheet.FindPage<CPiePage>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->m_pObject, &pie);
    // A pie's sheet holds the pie page and no arc page.
    EXPECT_EQ(sheet.FindPage<CArcPage>(), nullptr);
    sheet.OnInitDialog();
    auto* filled = dynamic_cast<wxCheckBox*>(page->FindWindow(CPiePage::kIdFilled));
    ASSERT_NE(filled, nullptr);
    EXPECT_TRUE(filled->GetValue()) << "a new pie is filled";
    EXPECT_EQ(filled->GetLabel(), "Filled");
    SendColour(page, UM_COLOUR_SELENDOK, CPiePage::kIdColour, 0x000011);
    SendColour(page, UM_COLOUR_SELENDOK, CPiePage::kIdFillColour, 0x002200);
    EXPECT_EQ(pie.m_crColour, 0x000011u);
    EXPECT_EQ(pie.m_crFill, 0x002200u);
    // Two flips take the filled flag from 1 to 0 and back to 1, and the box follows the first one.
    page->OnFilled();
    EXPECT_EQ(pie.m_bFilled, 0);
    EXPECT_FALSE(filled->GetValue());
    page->OnFilled();
    EXPECT_EQ(pie.m_bFilled, 1);
    sheet.Show();
    plat::ui::testing::SaveWindowShot(sheet, "pie-page");
}

TEST_F(ObjectKindPagesTest, DynamicTextPageWritesAtOnceAndTakesTheTagsOnOk)
{
    CDrawAsciiText text(plat::Rect(0, 60, 160, 0));
    text.m_nTriggerTagId = 4;
    CCircleSheet sheet(2799, nullptr, 0, 19, 0);
    FillObjectKindPages(sheet, text, nullptr);
    auto* page = sheet.FindPage<CAscciTextPage>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->m_pObject, &text);
    sheet.OnInitDialog();
    // The object's trigger tag is copied into the page by OnInitDialog.
    EXPECT_EQ(page->m_nTriggerTagId, 4u);
    auto* onFalse = dynamic_cast<wxRadioButton*>(page->FindWindow(CAscciTextPage::kIdActiveFalse));
    ASSERT_NE(onFalse, nullptr);
    EXPECT_TRUE(onFalse->GetValue()) << "a new dynamic text activates while the trigger is FALSE";
    auto* horz = dynamic_cast<wxChoice*>(page->FindWindow(CAscciTextPage::kIdHorzJustify));
    ASSERT_NE(horz, nullptr);
    EXPECT_EQ(horz->GetSelection(), 1);

    page->OnActivatesWhen(1);
    page->OnHorzJustify(2);
    page->OnVertJustify(0);
    // Entry 3 is outside the vertical choices, so the 0 set just before stays.
    page->OnVertJustify(3);
    EXPECT_EQ(text.m_bActivatesWhen, 1);
    EXPECT_EQ(text.m_nHorzJustify, 2);
    EXPECT_EQ(text.m_nVertJustify, 0) << "an entry outside the list changes nothing";
    SendColour(page, UM_COLOUR_SELENDOK, CAscciTextPage::kIdTextColour, 0x000033);
    EXPECT_EQ(text.m_textStyle.m_crText, 0x000033u);

    // Tag ids live in the page until OnOK. Writing one into the page leaves the object's string
    // tag at 0 until then, and OnOK also keeps the trigger tag at 4.
    page->m_nStringTagId = 9;
    EXPECT_EQ(text.m_nStringTagId, 0u) << "a chosen tag waits for OK";
    page->OnOK();
    EXPECT_EQ(text.m_nStringTagId, 9u);
    EXPECT_EQ(text.m_nTriggerTagId, 4u);
    sheet.Show();
    plat::ui::testing::SaveWindowShot(sheet, "dynamic-text-page");
}

TEST_F(ObjectKindPagesTest, FramePageWritesEachColourAndOffersTwoStyles)
{
    CDrawFrame frame(plat::Rect(0, 50, 50, 0));
    CCircleSheet sheet(2842, nullptr, 0, 39, 0);
    FillObjectKindPages(sheet, frame, nullptr);
    auto* page = sheet.FindPage<CFramePage>();
    ASSERT_NE(page, nullptr);
    sheet.OnInitDialog();
    auto* style = dynamic_cast<wxChoice*>(page->FindWindow(CFramePage::kIdStyle));
    ASSERT_NE(style, nullptr);
    ASSERT_EQ(style->GetCount(), 2u);
    EXPECT_EQ(style->GetString(0), "No Frame");
    EXPECT_EQ(style->GetString(1), "3D Frame");
    // The first three colours go into the object's frame, the interior colour into the object
    // itself.
    SendColour(page, UM_COLOUR_SELENDOK, CFramePage::kIdOutline, 0x000001);
    SendColour(page, UM_COLOUR_SELENDOK, CFramePage::kIdTopLeft, 0x000002);
    SendColour(page, UM_COLOUR_SELENDOK, CFramePage::kIdBottomRight, 0x000003);
    SendColour(page, UM_COLOUR_SELENDOK, CFramePage::kIdInterior, 0x000004);
    EXPECT_EQ(frame.m_frame.m_crOutline, 1u);
    EXPECT_EQ(frame.m_frame.m_crTopLeft, 2u);
    EXPECT_EQ(frame.m_frame.m_crBottomRight, 3u);
    EXPECT_EQ(frame.m_crInterior, 4u);
    sheet.Show();
    plat::ui::testing::SaveWindowShot(sheet, "frame-page");
}

TEST_F(ObjectKindPagesTest, AnalogPageEditsColoursSecondsAndLabel)
{
    CDrawAnalogClock clock(plat::Rect(0, 100, 100, 0));
    CCircleSheet sheet(2785, nullptr, 0, 20, 0);
    FillObjectKindPages(sheet, clock, nullptr);
    auto* page = sheet.FindPage<CAnalogPage>();
    ASSERT_NE(page, nullptr);
    sheet.OnInitDialog();
    // The page reports itself ready only after OnInitDialog.
    EXPECT_TRUE(page->m_bReady);
    // Flipping the seconds flag once leaves 0, so a new analog clock shows the second hand.
    page->OnShowSeconds();
    EXPECT_EQ(clock.m_bShowSeconds, 0);
    // Hovering over the digits colour already writes the marker colour.
    SendColour(page, UM_COLOUR_SELCHANGE, CAnalogPage::kIdDigits, 0x00FF00);
    EXPECT_EQ(clock.m_crMarker, 0x00FF00u);
    SendColour(page, UM_COLOUR_SELENDOK, CAnalogPage::kIdFace, 0x0000FF);
    EXPECT_EQ(clock.m_crFace, 0x0000FFu);
    auto* text = dynamic_cast<wxTextCtrl*>(page->FindWindow(CAnalogPage::kIdLabelText));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetValue(), "ANALOG");
    // Typing into the label edit writes the text of language 0 at once.
    text->SetValue("TIME");
    EXPECT_EQ(clock.m_label.m_text.m_strTexts[0], "TIME");
    sheet.Show();
    plat::ui::testing::SaveWindowShot(sheet, "analog-clock-page");
}

TEST_F(ObjectKindPagesTest, DigitalPageSetsModeFormatAndFlagsAtOnce)
{
    CDrawDigitalClock clock(plat::Rect(0, 40, 100, 0));
    CCircleSheet sheet(2783, nullptr, 0, 21, 0);
    FillObjectKindPages(sheet, clock, nullptr);
    auto* page = sheet.FindPage<CDigitalGeneralPage>();
    ASSERT_NE(page, nullptr);
    sheet.OnInitDialog();
    auto* format = dynamic_cast<wxChoice*>(page->FindWindow(CDigitalGeneralPage::kIdDateFormat));
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->GetSelection(), 0);
    // Combo entry 2 becomes date format 3, since the format is the entry plus one.
    page->OnDateFormat(2);
    EXPECT_EQ(clock.m_nDateFormat, 3) << "mm/dd/yy";
    // Two flips bring the 24-hour flag back to 1, its starting value.
    page->On24Hour();
    page->On24Hour();
    EXPECT_EQ(clock.m_b24Hour, 1);
    page->OnShowSeconds();
    EXPECT_EQ(clock.m_bShowSeconds, 0);
    page->OnDisplayMode(2);
    EXPECT_EQ(clock.m_nDisplayMode, 2);
    SendColour(page, UM_COLOUR_SELENDOK, CDigitalGeneralPage::kIdTextColour, 0x0000FF);
    EXPECT_EQ(clock.m_textStyle.m_crText, 0x0000FFu);
    sheet.Show();
    plat::ui::testing::SaveWindowShot(sheet, "digital-clock-page");
}

TEST_F(ObjectKindPagesTest, CancellingTheDigitalSheetLeavesTheClockAsItWas)
{
    // The sheet runs modally; the test answers Cancel after the page changed the clock.
    SetShapeSheetRunner([](const CShapeSheetRequest& request) {
        CCircleSheet sheet(request.captionId, nullptr, 0, request.sheetKind, 0);
        FillObjectKindPages(sheet, request.object, request.view);
        sheet.OnInitDialog();
        auto* page = sheet.FindPage<CDigitalGeneralPage>();
        page->OnDateFormat(3);
        page->OnDisplayMode(0);
        return false;
    });
    CDrawDigitalClock clock(plat::Rect(0, 40, 100, 0));
    EXPECT_FALSE(clock.OnOpen(nullptr));
    EXPECT_EQ(clock.m_nDateFormat, 1);
    EXPECT_EQ(clock.m_nDisplayMode, 1);
}

TEST_F(ObjectKindPagesTest, IncDecHourPageSetsStyleDirectionAndTextAtOnce)
{
    CDrawIncrementDecrementHour button(plat::Rect(0, 40, 100, 0));
    CCircleSheet sheet(2942, nullptr, 0, 33, 0);
    FillObjectKindPages(sheet, button, nullptr);
    auto* page = sheet.FindPage<CIncrementDecrementHourPage>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->m_pObject, &button);
    sheet.OnInitDialog();

    // Sends the click a style button would send, so the page's own button binding sets the style.
    const auto click = [page](int id) {
        wxCommandEvent event(wxEVT_BUTTON, id);
        page->GetEventHandler()->ProcessEvent(event);
    };
    click(CIncrementDecrementHourPage::kIdStyleRound);
    EXPECT_EQ(button.m_frame.m_nStyle, FrameStyle::FRAME_ROUND);
    click(CIncrementDecrementHourPage::kIdStyle3D);
    EXPECT_EQ(button.m_frame.m_nStyle, FrameStyle::FRAME_3D);

    auto* increment = dynamic_cast<wxRadioButton*>(page->FindWindow(CIncrementDecrementHourPage::kIdIncrement));
    ASSERT_NE(increment, nullptr);
    EXPECT_TRUE(increment->GetValue());
    // Direction 0 is decrement; a new button starts on increment.
    page->OnDirection(0);
    EXPECT_EQ(button.m_nDirection, 0u);

    auto* language = dynamic_cast<wxSpinCtrl*>(page->FindWindow(CIncrementDecrementHourPage::kIdTextLanguage));
    auto* text = dynamic_cast<wxTextCtrl*>(page->FindWindow(CIncrementDecrementHourPage::kIdText));
    ASSERT_NE(language, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetValue(), "Inc Hour");
    // Editing the text edit writes language 0's button text at once.
    text->SetValue("Dec Hour");
    EXPECT_EQ(button.m_text.m_strTexts[0], "Dec Hour");
    SendColour(page, UM_COLOUR_SELENDOK, CIncrementDecrementHourPage::kIdTextColour, 0x0000FF);
    EXPECT_EQ(button.m_textStyle.m_crText, 0x0000FFu);
    sheet.Show();
    plat::ui::testing::SaveWindowShot(sheet, "inc-dec-hour-page");
}

TEST_F(ObjectKindPagesTest, CancellingTheIncDecHourSheetRestoresTheStyle)
{
    // The page switches to the round style at once and to decrement; after the Cancel, OnOpen
    // returns false and the button is back to the 3D style and increment.
    SetShapeSheetRunner([](const CShapeSheetRequest& request) {
        CCircleSheet sheet(request.captionId, nullptr, 0, request.sheetKind, 0);
        FillObjectKindPages(sheet, request.object, request.view);
        sheet.OnInitDialog();
        auto* page = sheet.FindPage<CIncrementDecrementHourPage>();
        EXPECT_NE(page, nullptr);
        if (page != nullptr) {
            page->OnSelectStyle(FrameStyle::FRAME_ROUND);
            EXPECT_EQ(page->m_pObject->m_frame.m_nStyle, FrameStyle::FRAME_ROUND) << "changed at once";
            page->OnDirection(0);
        }
        return false;
    });
    CDrawIncrementDecrementHour button(plat::Rect(0, 40, 100, 0));
    EXPECT_FALSE(button.OnOpen(nullptr));
    EXPECT_EQ(button.m_frame.m_nStyle, FrameStyle::FRAME_3D);
    EXPECT_EQ(button.m_nDirection, 1u);
}

TEST_F(ObjectKindPagesTest, IncDecHourProtectionFlagsGoToTheProtectionPageAndComeBackOnOk)
{
    // Adds the sheet's own pages, so the protection page is present; the last line registers it
    // again with an empty entry, since TearDown does not.
    RegisterSheetPages();
    CDrawIncrementDecrementHour button(plat::Rect(0, 40, 100, 0));
    button.m_nProtectionGroups = 0x05;
    CCircleSheet sheet(2942, nullptr, 0, 33, 0);
    FillObjectKindPages(sheet, button, nullptr);
    auto* protection = sheet.FindPage<CProtectionPage>();
    auto* page = sheet.FindPage<CIncrementDecrementHourPage>();
    ASSERT_NE(protection, nullptr);
    ASSERT_NE(page, nullptr);
    // FillObjectKindPages copies the object's protection groups into the protection page as its
    // mask.
    EXPECT_EQ(protection->m_nProtectionMask, 0x05);
    sheet.OnInitDialog();
    page->OnOK();
    // OnOK before the protection page was shown writes nothing new, so 0x05 stays.
    EXPECT_EQ(button.m_nProtectionGroups, 0x05u) << "an unvisited protection page keeps the flags";

    sheet.SetActivePage(protection);
    ASSERT_TRUE(protection->IsPageInitialized());
    // Group 2 is checked because bit 2 of 0x05 is set.
    EXPECT_EQ(protection->IsDlgButtonChecked(CProtectionPage::kGroupIds[2]), plat::ui::BST_CHECKED);
    protection->CheckDlgButton(CProtectionPage::kGroupIds[0], plat::ui::BST_UNCHECKED);
    protection->CheckDlgButton(CProtectionPage::kGroupIds[7], plat::ui::BST_CHECKED);
    page->OnOK();
    // Clearing group 0 turns 0x05 into 0x04, and checking group 7 adds 0x80, giving 0x84.
    EXPECT_EQ(button.m_nProtectionGroups, 0x84u);
    RegisterCirclePage("CProtectionPage", {});
}

}  // namespace
