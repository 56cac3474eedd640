// The shape pages in the common property sheet: what each control changes
// in the object, at once or on OK.

#include <gtest/gtest.h>

#include <wx/checkbox.h>

#include "app/sheets/tests/SheetTestFixture.h"
#include "platform/ui/tests/UiTestShots.h"
#include "screens/model/BasicShapes.h"
#include "screens/pages/ShapePages.h"

namespace {

// Fixture for the shape-page tests: SetUp registers the circle-sheet strings and the shape pages
// after the base setup, and TearDown undoes both before the base teardown runs.
class ShapePagesTest : public SheetTest {
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        RegisterCircleSheetStrings();
        RegisterShapePages();
    }
    void TearDown() override
    {
        // Each of the nine page names gets an empty registration and the sheet runner goes back to
        // null, so a later test starts without the pages this fixture registered.
        for (const char* name : {"CRectanglePage", "CCirclePage", "CLinePage", "CArcPage", "CPiePage", "CAscciTextPage", "CFramePage", "CAnalogPage",
                                 "CDigitalGeneralPage"})
            RegisterCirclePage(name, {});
        SetShapeSheetRunner(nullptr);
        SheetTest::TearDown();
    }
};

TEST_F(ShapePagesTest, RectanglePageChangesTheObjectAtOnce)
{
    CDrawRect rect(plat::Rect(10, 60, 60, 10));
    CCircleSheet sheet(2837, nullptr, 0, 2, 0);
    auto* page = sheet.FindPage<CRectanglePage>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetPageTitle(), "General");
    // The object is attached before OnInitDialog, so the filled check box found afterwards
    // reflects the rectangle; it reads checked here.
    page->m_pObject = &rect;
    sheet.OnInitDialog();
    auto* filled = dynamic_cast<wxCheckBox*>(page->FindWindow(CRectanglePage::kIdFilled));
    ASSERT_NE(filled, nullptr);
    EXPECT_TRUE(filled->GetValue());
    sheet.Show();
    plat::ui::testing::SaveWindowShot(sheet, "rectangle-page");
    // OnFilled acts at once: the rectangle's fill flag drops to 0 and the box clears without
    // waiting for OK.
    page->OnFilled();
    EXPECT_EQ(rect.m_bFilled, 0) << "before OK";
    EXPECT_FALSE(filled->GetValue());
    // Both colours are also written straight into the rectangle, before OK.
    page->OnFillColour(0x00FF00);
    page->OnLineColour(0x0000FF);
    EXPECT_EQ(rect.m_crFill, 0x00FF00u);
    EXPECT_EQ(rect.m_crLine, 0x0000FFu);
    sheet.PressOK();
    EXPECT_EQ(sheet.GetResult(), plat::IDOK);

    // A sheet built with other arguments holds the circle page instead; only its presence is
    // checked.
    CCircleSheet circleSheet(2836, nullptr, 0, 1, 0);
    EXPECT_NE(circleSheet.FindPage<CCirclePage>(), nullptr);
}

TEST_F(ShapePagesTest, LinePageTakesTheStyleAtOnceAndTheDirectionOnOk)
{
    CDrawLine line(plat::Rect(0, 0, 10, 10));
    CCircleSheet sheet(2835, nullptr, 0, 9, 0);
    auto* page = sheet.FindPage<CLinePage>();
    ASSERT_NE(page, nullptr);
    page->m_pLine = &line;
    sheet.OnInitDialog();
    // Style index 4 is stored as 5, so the line keeps a style one above the list index.
    page->OnStyleSelected(4);
    EXPECT_EQ(line.m_nLineStyle, 5);
    sheet.Show();
    plat::ui::testing::SaveWindowShot(sheet, "line-page");
    page->OnColour(0x00FF00);
    EXPECT_EQ(line.m_crLine, 0x00FF00u);
    auto* horzVert = dynamic_cast<wxCheckBox*>(page->FindWindow(CLinePage::kIdHorzVert));
    ASSERT_NE(horzVert, nullptr);
    // Setting the box alone leaves the line untouched; only PressOK copies it into m_bHorzVert.
    horzVert->SetValue(true);
    EXPECT_EQ(line.m_bHorzVert, 0) << "taken over on OK";
    sheet.PressOK();
    EXPECT_EQ(line.m_bHorzVert, 1);
}

TEST_F(ShapePagesTest, PolylineTakesColourAndStyleOnOk)
{
    CDrawPoly poly;
    CCircleSheet sheet(2835, nullptr, 0, 9, 0);
    auto* page = sheet.FindPage<CLinePage>();
    ASSERT_NE(page, nullptr);
    // The page reaches the polyline through m_pPoly, not m_pLine, and for it both style and colour
    // wait for OK.
    page->m_pPoly = &poly;
    sheet.OnInitDialog();
    page->OnStyleSelected(2);
    page->OnColour(0x00FF00);
    // The polyline still holds style 1 here; after PressOK index 2 becomes style 3, the pen turns
    // dotted and the colour lands.
    EXPECT_EQ(poly.m_nLineStyle, 1);
    sheet.PressOK();
    EXPECT_EQ(poly.m_nLineStyle, 3);
    EXPECT_EQ(poly.m_pen.style, plat::PenStyle::Dot);
    EXPECT_EQ(poly.m_crLine, 0x00FF00u);
}

}  // namespace
