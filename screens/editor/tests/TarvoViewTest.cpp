// The screen view: its mapping at every zoom, what it paints (background,
// touch cells, trackers, hover frame, the grey margin) and the window.

#include <wx/frame.h>

#include "platform/gfx/Canvas.h"
#include "platform/ui/tests/UiTestShots.h"
#include "screens/editor/tests/ScreenEditorTestFixture.h"
#include "screens/editor/ui/TarvoView.h"

namespace {

class TarvoViewTest : public ScreenEditorTest {
protected:
    /// The view painted into a 700 x 600 picture.
    std::unique_ptr<plat::ImageCanvas> Paint()
    {
        // A canvas of the size the paint covers, from which the tests read pixels.
        auto canvas = std::make_unique<plat::ImageCanvas>(700, 600);
        m_view->OnDraw(*canvas, plat::Rect(0, 0, 700, 600));
        return canvas;
    }
    // The background colour the tests expect where nothing else is painted.
    static constexpr plat::Color kBackground = 0xF0F0F0;
};

TEST_F(TarvoViewTest, TheScreensTopLeftIsTheWindowsAtEveryZoom)
{
    for (int32_t zoom = 1; zoom <= 8; ++zoom) {
        SCOPED_TRACE(zoom);
        m_view->SetZoom(zoom);
        // Logical (-425, 550) is client (0, 0) at every zoom, and one logical unit is zoom pixels,
        // with logical y falling as client y grows.
        EXPECT_EQ(m_view->DocToClient(plat::Point{-425, 550}), (plat::Point{0, 0}));
        EXPECT_EQ(m_view->DocToClient(plat::Point{-424, 549}), (plat::Point{zoom, zoom}));
        // Client x 6·zoom - 1 is still in the sixth unit, 5 to the right: -425 + 5 = -420; client
        // y 7·zoom is 7 units down: 550 - 7 = 543.
        EXPECT_EQ(m_view->ClientToDoc(plat::Point{zoom * 5 + zoom - 1, zoom * 7}), (plat::Point{-420, 543}));
    }
    // The loop leaves zoom 8, so the scroll size is 700 x 600 times 8.
    EXPECT_EQ(m_view->GetScrollSize(), (plat::Size{5600, 4800}));
    // The last panel pixel (639, 479) maps to its coordinates times 8 at zoom 8.
    EXPECT_EQ(m_view->DocToClient(PanelToLogical({639, 479})), (plat::Point{639 * 8, 479 * 8}));
}

TEST_F(TarvoViewTest, TheMarginOutsideThePanelIsGrey)
{
    ScreenDisplaySettings().showTouchCells = 0;
    struct Case {
        const char* name;
        uint8_t smallPanel;
        int x, y;
        plat::Color colour;
    };
    // The cases show the grey starting at column 641 and row 481, or at column 321 and row 241 on
    // the small panel.
    const Case cases[] = {
        {"last column + 1 keeps the background", 0, 640, 101, kBackground},
        {"grey from column 641", 0, 641, 101, kScreenMarginColour},
        {"last row + 1 keeps the background", 0, 101, 480, kBackground},
        {"grey from row 481", 0, 101, 481, kScreenMarginColour},
        {"small panel: background at 320", 1, 320, 101, kBackground},
        {"small panel: grey from column 321", 1, 321, 101, kScreenMarginColour},
        {"small panel: grey from row 241", 1, 101, 241, kScreenMarginColour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_bSmallPanelScreenFlag = c.smallPanel;
        EXPECT_EQ(Paint()->GetDevicePixel(c.x, c.y), c.colour);
    }
}

TEST_F(TarvoViewTest, TouchCellsShowRedCornersAndInvertedLines)
{
    const auto canvas = Paint();
    EXPECT_EQ(canvas->GetDevicePixel(40, 40), plat::RGB(255, 0, 0));
    // 0x0F0F0F is the background 0xF0F0F0 with every bit flipped.
    EXPECT_EQ(canvas->GetDevicePixel(40, 45), 0x0F0F0Fu) << "a vertical line inverts the background";
    EXPECT_EQ(canvas->GetDevicePixel(45, 80), 0x0F0F0Fu) << "a horizontal line inverts the background";
    EXPECT_EQ(canvas->GetDevicePixel(45, 45), kBackground);
    ScreenDisplaySettings().show320x240 = 1;
    EXPECT_EQ(Paint()->GetDevicePixel(400, 45), kBackground) << "the lines stop at 320 x 240";
    ScreenDisplaySettings().displayGrid = 1;
    ScreenDisplaySettings().showTouchCells = 0;
    GridSettings().spacingX = GridSettings().spacingY = 20;
    // With the grid shown at a spacing of 20, the grid point at (20, 20) is black.
    EXPECT_EQ(Paint()->GetDevicePixel(20, 20), plat::RGB(0, 0, 0));
}

TEST_F(TarvoViewTest, OnlyTheActiveViewDrawsTheTrackersOfItsSelection)
{
    ScreenDisplaySettings().showTouchCells = 0;
    CDrawObj& object = AddRect(PanelRect(100, 100, 200, 200));
    const plat::Color plain = Paint()->GetDevicePixel(101, 101);
    m_view->SelectObj(&object);
    EXPECT_NE(Paint()->GetDevicePixel(101, 101), plain);
    // Deactivating the view takes the trackers away without any change to the selection.
    m_view->OnActivateView(false);
    EXPECT_EQ(Paint()->GetDevicePixel(101, 101), plain);
}

TEST_F(TarvoViewTest, AHoverFrameIsPaintedOnce)
{
    ScreenDisplaySettings().showTouchCells = 0;
    const auto blackInFrame = [](const plat::ImageCanvas& canvas) {
        int count = 0;
        for (int x = 96; x < 204; ++x)
            for (int y = 96; y < 100; ++y)
                count += canvas.GetDevicePixel(x, y) == plat::RGB(0, 0, 0) ? 1 : 0;
        return count;
    };
    m_view->m_hoverRect = PanelRect(100, 100, 200, 200);
    EXPECT_GT(blackInFrame(*Paint()), 0);
    // The second paint shows no frame: the hover frame is not painted again after the first time.
    EXPECT_EQ(blackInFrame(*Paint()), 0);
}

TEST_F(TarvoViewTest, TheWindowScrollsAndDrawsAShapeWithTheMouse)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "screen", wxDefaultPosition, wxSize(500, 400));
    auto* view = new CTarvoView(frame, *m_screen);
    frame->Show();
    plat::ui::testing::PumpUiEvents();
    EXPECT_EQ(view->GetVirtualSize(), wxSize(700, 600));
    view->Scroll(0, 10);
    // Ten scroll units make 100 pixels, so client (0, 0) is 100 logical units below the top, at
    // (-425, 450).
    EXPECT_EQ(view->GetScrollOffset(), (plat::Point{0, 100}));
    EXPECT_EQ(view->ClientToDoc(plat::Point{0, 0}), (plat::Point{-425, 450}));
    view->Scroll(0, 0);
    view->OnActivateView(true);
    GridSettings().snap = 0;
    ASSERT_TRUE(view->CreateNewObject(SCREEN_KIND_RECTANGLE, SCREEN_KIND_RECTANGLE));
    view->OnLButtonDownAt(kScreenMouseLeftButton, {100, 100});
    view->OnMouseMoveAt(kScreenMouseLeftButton, {100, 100});
    // The drag goes up and left from (100, 100) to (60, 70); with snapping off the rectangle comes
    // out as panel (60, 70, 139, 139).
    view->OnMouseMoveAt(kScreenMouseLeftButton, {60, 70});
    view->OnLButtonUpAt(0, {60, 70});
    ASSERT_EQ(m_screen->Objects().size(), 1u);
    EXPECT_EQ(m_screen->Objects().front()->m_position, PanelRect(60, 70, 139, 139));
    EXPECT_FALSE(view->HasCapture());
    plat::ui::testing::SaveWindowShot(*frame, "screen-view");
    // wxWidgets deletes top-level windows later, on the event loop, so events are pumped after
    // Destroy.
    view->Destroy();
    frame->Destroy();
    plat::ui::testing::PumpUiEvents();
}

}  // namespace
