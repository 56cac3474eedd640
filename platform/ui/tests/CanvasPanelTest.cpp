/*
 * Checks that a CanvasPanel hands its painter a Canvas in three settings: a bitmap it renders
 * itself, a real paint event on screen, and a bare memory DC. PaintSample draws the same scene
 * each time, and PixelAt reads colours back from a wxImage. Each test checks the background, the
 * filled rectangle with its right and bottom edges left out, and a pixel that the viewport origin
 * has shifted.
 */
#include "platform/ui/CanvasPanel.h"

#include <chrono>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

namespace plat::ui {
namespace {

// Background, a filled rectangle, and a red pixel the mapping moved.
void PaintSample(Canvas& canvas)
{
    // The four numbers are left, top, right and bottom, not a width and height: the test finds
    // pixels 10..29 by 10..19 blue and pixel 30,20 still background.
    canvas.FillSolidRect(Rect(10, 10, 30, 20), RGB(0, 0, 255));
    // The origin is set after the fill, so only the later SetPixel is shifted: logical 5,5 lands
    // on device pixel 45,5 while the rectangle stays where it was.
    canvas.SetViewportOrg(40, 0);
    canvas.SetPixel(5, 5, RGB(255, 0, 0));
}

wxColour PixelAt(const wxImage& image, int x, int y)
{
    return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
}

// The panel is never shown; RenderToBitmap gives a bitmap of the client size, so the width check
// depends on the SetClientSize below.
TEST(CanvasPanel, RendersPainterThroughCanvas)
{
    wxFrame frame(nullptr, wxID_ANY, "canvas");
    auto* panel = new CanvasPanel(&frame, wxID_ANY, wxDefaultPosition, wxSize(60, 40));
    // The client size is pinned here because the size given to the constructor covers the whole
    // window, frame included, and the asserted width is 60.
    panel->SetClientSize(60, 40);
    panel->SetBackgroundColour(wxColour(0, 255, 0));
    panel->SetPainter(PaintSample);

    const wxImage image = panel->RenderToBitmap().ConvertToImage();
    ASSERT_EQ(image.GetWidth(), 60);
    EXPECT_EQ(PixelAt(image, 2, 2), wxColour(0, 255, 0));     // background
    EXPECT_EQ(PixelAt(image, 10, 10), wxColour(0, 0, 255));   // rectangle corner
    EXPECT_EQ(PixelAt(image, 29, 19), wxColour(0, 0, 255));
    EXPECT_EQ(PixelAt(image, 30, 20), wxColour(0, 255, 0));   // right/bottom edge outside
    EXPECT_EQ(PixelAt(image, 45, 5), wxColour(255, 0, 0));    // moved by the mapping
}

TEST(CanvasPanel, PaintEventDrawsIntoTheWindow)
{
    wxFrame frame(nullptr, wxID_ANY, "canvas", wxDefaultPosition, wxSize(200, 150));
    auto* panel = new CanvasPanel(&frame);
    panel->SetBackgroundColour(wxColour(0, 255, 0));
    int paints = 0;
    Size deviceSize;
    // The painter counts its calls and keeps the device size the canvas reports, so the test can
    // compare that size with the client size afterwards.
    panel->SetPainter([&](Canvas& canvas) {
        ++paints;
        deviceSize = canvas.DeviceSize();
        PaintSample(canvas);
    });
    frame.Show();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // A paint arrives only once the frame is mapped, so this loop repeats Refresh (invalidate),
    // Update (paint now) and wxYield (run events) until one is counted or 5 seconds pass.
    while (paints == 0 && std::chrono::steady_clock::now() < deadline) {
        panel->Refresh();
        panel->Update();
        wxYield();
    }
    ASSERT_GT(paints, 0) << "the panel never got a paint event";
    EXPECT_EQ(deviceSize.cx, panel->GetClientSize().GetWidth());
    EXPECT_EQ(deviceSize.cy, panel->GetClientSize().GetHeight());
    // What reached the window, read back from the X server. On a loaded
    // machine the server may show the painted pixels a little after the paint
    // handler ran, so read again until they are there or the time is up.
    const auto grab = [panel] {
        // A 24-bit bitmap of the sample's 60 by 40 area receives a Blit from the window's client
        // DC.
        wxBitmap shot(60, 40, 24);
        wxMemoryDC mem(shot);
        wxClientDC client(panel);
        mem.Blit(0, 0, 60, 40, &client, 0, 0);
        // The bitmap is taken out of the memory DC before ConvertToImage, so the image reads the
        // finished pixels.
        mem.SelectObject(wxNullBitmap);
        return shot.ConvertToImage();
    };
    const auto painted = [](const wxImage& image) {
        return PixelAt(image, 2, 2) == wxColour(0, 255, 0) && PixelAt(image, 15, 15) == wxColour(0, 0, 255) &&
               PixelAt(image, 45, 5) == wxColour(255, 0, 0);
    };
    wxImage image = grab();
    const auto shownBy = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!painted(image) && std::chrono::steady_clock::now() < shownBy) {
        wxYield();
        wxMilliSleep(20);
        image = grab();
    }
    EXPECT_EQ(PixelAt(image, 2, 2), wxColour(0, 255, 0));
    EXPECT_EQ(PixelAt(image, 15, 15), wxColour(0, 0, 255));
    EXPECT_EQ(PixelAt(image, 45, 5), wxColour(255, 0, 0));
    frame.Hide();
}

// PaintDcWithCanvas drives a painter on a DC that belongs to no panel; it returns true here and
// leaves the result in the bitmap.
TEST(CanvasPanel, PaintsAnyMemoryDc)
{
    wxBitmap bitmap(20, 20, 24);
    {
        // The inner scope ends the wxMemoryDC so the bitmap is released before it is converted
        // below.
        wxMemoryDC dc(bitmap);
        ASSERT_TRUE(PaintDcWithCanvas(dc, wxSize(20, 20), [](Canvas& canvas) {
            // This form takes x, y, width and height, so 0,0,20,20 fills the whole 20 by 20
            // bitmap, including the corner pixel 19,19 checked below.
            canvas.FillSolidRect(0, 0, 20, 20, RGB(255, 255, 0));
        }));
    }
    EXPECT_EQ(PixelAt(bitmap.ConvertToImage(), 19, 19), wxColour(255, 255, 0));
}

}  // namespace
}  // namespace plat::ui
