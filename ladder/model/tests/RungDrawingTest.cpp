/*
 * Draws rung rows, grids and headers onto a page canvas, then checks the result by counting
 * element callbacks or by sampling pixels. CountingElement paints nothing; it counts its Draw
 * calls and keeps the last tracker state it was given. SelectionView reports selection by pointer
 * identity. A row drawn through that view therefore shows which elements were drawn and which got
 * selection tracking.
 */
#include <gtest/gtest.h>

#include "LadderTestFixture.h"
#include "RungTestSupport.h"
#include "platform/gfx/Canvas.h"

namespace {

class CountingElement : public CellElement {
public:
    CountingElement() : CellElement(LAD_KIND_NO_CONTACT) {}
    // Counting instead of painting lets the row test tell how many passes reached each element
    // without reading any pixel.
    void Draw(plat::Canvas&) override { ++draws; }
    int DrawTracker(plat::Canvas&, int state) override
    {
        trackerState = state;
        return 1;
    }
    int draws = 0;
    int trackerState = 0;
};

class SelectionView : public CLadderViewBase {
public:
    [[nodiscard]] bool IsSelected(const CDrawObjLad* e) const override { return e == selected; }
    [[nodiscard]] bool SelectionMarksShown() const override { return marks; }
    const CDrawObjLad* selected = nullptr;
    bool marks = true;
};

class RungDrawingTest : public LadderTest {};

TEST_F(RungDrawingTest, RowDrawsItsElementsAndTheSelection)
{
    auto rung = MakeRung(1);
    auto* plain = static_cast<CountingElement*>(Place(*rung, std::make_unique<CountingElement>(), 1, 1));
    auto* chosen = static_cast<CountingElement*>(Place(*rung, std::make_unique<CountingElement>(), 1, 2));
    auto canvas = PageCanvas();
    const CRowRung& row = *rung->FindRow(1);
    row.Draw(*canvas, nullptr, false);
    // With no view, each of the two elements is drawn exactly once and no tracker state is handed
    // out, so the sum is 1 + 1.
    EXPECT_EQ(plain->draws + chosen->draws, 2);

    SelectionView view;
    view.selected = chosen;
    row.Draw(*canvas, &view, false);
    // The second pass draws the selected element again (1 + 1 = 2), and only that element gets
    // tracker state 1; the plain one keeps 0.
    EXPECT_EQ(chosen->draws, 2);
    EXPECT_EQ(chosen->trackerState, 1);
    EXPECT_EQ(plain->trackerState, 0);
    row.Draw(*canvas, &view, true);  // a dragged element is drawn at its new place only
    EXPECT_EQ(chosen->draws, 2);
    // The dragged pass leaves out only the selected element, so the plain element climbs to 3
    // while the chosen one stays at 2.
    EXPECT_EQ(plain->draws, 3);
}

TEST_F(RungDrawingTest, SelectedRungGetsTheGreyBand)
{
    auto rung = MakeRung(2);
    auto canvas = PageCanvas();
    rung->DrawGrid(*canvas);
    // The sampled point only takes the grey fill once m_bSelected is set, so the same grid call is
    // made before and after the flag.
    EXPECT_NE(canvas->GetPixel(-395, 985), plat::RGB(192, 192, 192));
    rung->m_bSelected = true;
    rung->DrawGrid(*canvas);
    EXPECT_EQ(canvas->GetPixel(-395, 985), plat::RGB(192, 192, 192));
    rung->DrawRowMarker(*canvas, rung->m_nBottom, true);
}

TEST_F(RungDrawingTest, HeaderShowsLabelBandAndCommentArea)
{
    auto rung = MakeRung(1);
    rung->m_nHeaderRowCount = 2;
    rung->m_strLabel = "START";
    rung->m_strComment = "100% on";
    auto canvas = PageCanvas();
    rung->DrawHeader(*canvas);
    EXPECT_NE(canvas->GetPixel(-250, 995), m_app->m_rungStyle.labelBackColour);
    rung->SetHeaderShown(true);
    rung->DrawHeader(*canvas);
    // The label background appears only after SetHeaderShown(true); the comment area is sampled
    // lower down, at y 930.
    EXPECT_EQ(canvas->GetPixel(-250, 995), m_app->m_rungStyle.labelBackColour);
    EXPECT_EQ(canvas->GetPixel(-250, 930), m_app->m_rungStyle.commentBackColour);
}

}  // namespace
