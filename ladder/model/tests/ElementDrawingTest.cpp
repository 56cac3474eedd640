/*
 * Renders ladder elements onto a page canvas and checks single pixels, whole images or the
 * bounding box of the ink against the geometry the elements were given. A box instruction of fixed
 * size with a data box from 40 to 120 is the element under test; it is positioned, drawn, tracked
 * and its texts rendered under different global options. Page y grows upward from the top at 1000
 * with the left edge at -420, and the canvas maps page units at two device pixels each, so page x
 * goes to 2 * (x + 420) and page y to 2 * (1000 - y). Each test takes its own canvas from
 * PageCanvas, which lets renders be compared as whole images.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "LadderTestFixture.h"
#include "app/Globals.h"
#include "ladder/model/DrawLineLad.h"
#include "ladder/model/Rung.h"
#include "platform/gfx/Canvas.h"

namespace {

// A box instruction of 160 x 80 with its data box between 40 and 120 and one
// operand on each side.
class BoxElement : public CDrawObjLad {
public:
    BoxElement() { m_nKind = 21; }
    // The fixed size makes SetPosition(1, 1) cover (-420, 1000) to (-260, 920), the rectangle the
    // pixel checks below are worked out from.
    [[nodiscard]] plat::Size GetSize() const override { return {160, 80}; }
    void Draw(plat::Canvas& dc) override
    {
        // 40 and 120 are the data box's offsets from the element's left edge; the outline checks
        // expect them at page x -380 and -300.
        DrawInstructionBox(dc, 40, 120, "ADD", "[U16]");
        // Each operand text reads its tag id field; tests that add only one tag leave the other id
        // at 0.
        DrawOperandText(dc, 40, 120, m_source, "Src", 0, 1, 3);
        DrawOperandText(dc, 40, 120, m_result, "Res", 2, 1, 3);
    }
    uint32_t m_source = 0;
    uint32_t m_result = 0;
};

constexpr plat::Color kBlack = plat::RGB(0, 0, 0);
constexpr plat::Color kWhite = plat::RGB(255, 255, 255);
constexpr plat::Color kFill = 0xF0F0F0;

class ElementDrawingTest : public LadderTest {
protected:
    // Each call draws on a new canvas, so two renders of the same box can be compared image to
    // image.
    plat::Image Render(BoxElement& box)
    {
        auto canvas = PageCanvas();
        box.Draw(*canvas);
        return canvas->ToImage();
    }
};

TEST_F(ElementDrawingTest, BoxAndLineWhereTheirGeometryPutsThem)
{
    AddTag(1, "PUMP_SPEED", "R1");
    AddTag(2, "OUT", "R2");
    BoxElement box;
    box.m_source = 1;
    box.m_result = 2;
    box.SetPosition(1, 1);  // (-420, 1000, -260, 920)
    // A horizontal wire from the box's right edge at -260 out to -180, at y 980, the height of the
    // box's power flow.
    CDrawLineLad line(plat::Rect(-260, 980, -180, 980));

    auto canvas = PageCanvas();
    box.Draw(*canvas);
    line.Draw(*canvas);
    box.DrawTracker(*canvas, 1);
    const auto path = std::filesystem::temp_directory_path() / "ladder_element.png";
    ASSERT_TRUE(canvas->SavePng(path));

    const auto at = [&](int x, int y) { return canvas->GetPixel(x, y); };
    // Power flow 20 units below the top, left and right of the box, and the wire beyond it.
    EXPECT_EQ(at(-400, 980), kBlack);
    // -270 lies between the data box's right side at -300 and the element's right edge at -260.
    EXPECT_EQ(at(-270, 980), kBlack);
    EXPECT_EQ(at(-200, 980), kBlack);
    // Four units above the wire is already white, so the drawn line is thinner than that.
    EXPECT_EQ(at(-200, 976), kWhite);
    EXPECT_EQ(at(-410, 930), kFill);   // the erased cell
    // The data box outline at left + 40 and left + 120, over the full height.
    EXPECT_EQ(at(-380, 930), kBlack);
    // Page x -300 maps to device x 2 * 120 = 240 and page y 930 to 2 * 70 = 140; the right edge's
    // last pixel is 239, one left of that.
    EXPECT_EQ(canvas->GetDevicePixel(2 * (-300 + 420) - 1, 140), kBlack);  // the right edge's last pixel
    // -340 is inside the data box and 925 only five units above the element's bottom, so the fill
    // reaches nearly to the bottom.
    EXPECT_EQ(at(-340, 925), kFill);
    // The selection mark in blue on the element's rectangle.
    EXPECT_EQ(at(-420, 950), plat::RGB(0, 0, 255));
}

TEST_F(ElementDrawingTest, AddressLineOnlyWithTheOption)
{
    CTagList* tag = AddTag(1, "PUMP", "R1");
    BoxElement box;
    box.m_source = 1;
    box.SetPosition(1, 1);
    g_bTagNameAsAddress = false;
    // With the option off, clearing the address afterwards leaves the image unchanged, so no
    // address text is drawn in that mode.
    const plat::Image withAddress = Render(box);
    tag->m_strAddress.clear();
    EXPECT_EQ(Render(box), withAddress);
    // Turning the option on changes the image even though the address is now empty.
    g_bTagNameAsAddress = true;
    EXPECT_NE(Render(box), withAddress);
}

TEST_F(ElementDrawingTest, FullTagNamesOverflowTheCell)
{
    AddTag(1, "A_VERY_LONG_TAG_NAME", "R1");
    BoxElement box;
    box.m_result = 1;
    box.SetPosition(1, 1);
    g_bLongTagNames = false;
    const plat::Image cut = Render(box);
    g_bLongTagNames = true;
    const plat::Image whole = Render(box);
    EXPECT_NE(cut, whole);
    // Cut, nothing is drawn right of the element; whole, the name runs on.
    const auto inkRightOf = [](const plat::Image& image, int fromX) {
        int ink = 0;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = fromX; x < image.Width(); ++x)
                if (plat::ColorFromArgb(image.GetPixel(x, y)) != kWhite)
                    ++ink;
        return ink;
    };
    // The element's right edge at -260 maps to device x 2 * 160 = 320; counting starts one pixel
    // past it, at 321.
    const int rightEdge = 2 * (-260 + 420) + 1;
    EXPECT_EQ(inkRightOf(cut, rightEdge), 0);
    EXPECT_GT(inkRightOf(whole, rightEdge), 0);
}

TEST_F(ElementDrawingTest, LineSelectionMarksItsEnds)
{
    CDrawLineLad line(plat::Rect(-380, 960, -300, 960));
    auto canvas = PageCanvas();
    // Tracker state 3 returns 0 and leaves the start point white; state 2 returns 1 and draws
    // marks around both ends.
    EXPECT_EQ(line.DrawTracker(*canvas, 3), 0);
    EXPECT_EQ(canvas->GetPixel(-380, 960), kWhite);
    EXPECT_EQ(line.DrawTracker(*canvas, 2), 1);
    // Points two units from the start (-380, 960) and from the end (-300, 960) must fall inside
    // those marks.
    EXPECT_EQ(canvas->GetPixel(-382, 962), kBlack);
    EXPECT_EQ(canvas->GetPixel(-302, 958), kBlack);
    EXPECT_EQ(canvas->GetPixel(-340, 960), kWhite);  // no rectangle between them
}

TEST_F(ElementDrawingTest, FittedTextDrawsNothingWhereItCannot)
{
    auto canvas = PageCanvas();
    const plat::Image blank = canvas->ToImage();
    CRung::DrawFittedText(LAD_TEXT_BOX, plat::Rect(-420, 1000, -416, 980), "WIDE", 1, *canvas, 0, 0);  // narrower than 6
    CRung::DrawFittedText(LAD_TEXT_BOX, plat::Rect(-420, 1000, -300, 994), "LOW", 1, *canvas, 0, 0);   // lower than 8
    CRung::DrawFittedText(LAD_TEXT_BOX, plat::Rect(-420, 1000, -300, 960), "", 1, *canvas, 0, 0);
    CRung::DrawFittedText(LAD_TEXT_BOX, plat::Rect(-420, 1000, -300, 960), "SIZE", 2, *canvas, 0, 0);  // no font
    // None of the four calls above may leave any ink on the page.
    EXPECT_EQ(canvas->ToImage(), blank);
    CRung::DrawFittedText(LAD_TEXT_BOX, plat::Rect(-420, 1000, -300, 960), "TEXT", 1, *canvas, 0, 0);
    EXPECT_NE(canvas->ToImage(), blank);
}

TEST_F(ElementDrawingTest, LastTextLineOfATwoRowBoxIsDrawn)
{
    // Line 9 of an 80-unit element is where a box shows its second operand's value.
    BoxElement box;
    box.SetPosition(1, 1);  // (-420, 1000, -260, 920)
    auto canvas = PageCanvas();
    const plat::Image blank = canvas->ToImage();
    box.DrawElementText(*canvas, 40, 120, LAD_TEXT_VALUE, "800", 0, 2, 9);
    EXPECT_NE(canvas->ToImage(), blank);
}

// The device box of every pixel that is not white.
plat::Rect InkBox(const plat::Image& image)
{
    // Starts inverted, left and top at the image size and right and bottom at -1, so an image with
    // no ink returns a box whose right is negative.
    plat::Rect box(image.Width(), image.Height(), -1, -1);
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            if (plat::ColorFromArgb(image.GetPixel(x, y)) != kWhite) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

TEST_F(ElementDrawingTest, FittedTextAlignment)
{
    // The rectangle (-420, 1000) to (-300, 940): device x 0-240, y 0-120.
    const plat::Rect rect(-420, 1000, -300, 940);
    struct Case {
        const char* name;
        int hAlign, vAlign;
        bool left, right, top, bottom;  // ink close to that side
    };
    const Case cases[] = {
        {"left top", 0, 0, true, false, true, false},
        {"right bottom", 2, 2, false, true, false, true},
        {"centred", 1, 1, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto canvas = PageCanvas();
        // Alignment values 0, 1 and 2 select left or top, centre, and right or bottom in these
        // cases.
        CRung::DrawFittedText(LAD_TEXT_VALUE, rect, "MM", 1, *canvas, c.hAlign, c.vAlign);
        const plat::Rect ink = InkBox(canvas->ToImage());
        // A negative right means InkBox found no ink; stopping here keeps the side checks from
        // passing on an empty image.
        ASSERT_GE(ink.right, 0);
        // 20 device pixels is 10 page units from a side; in the centred case the ink may come that
        // close to none of the four sides.
        EXPECT_EQ(ink.left < 20, c.left);
        EXPECT_EQ(ink.right > 220, c.right);
        EXPECT_EQ(ink.top < 20, c.top);
        EXPECT_EQ(ink.bottom > 100, c.bottom);
        // Device y 120 is the rectangle's bottom edge at page y 940, so the ink never runs below
        // it.
        EXPECT_LE(ink.bottom, 120);
    }
}

TEST_F(ElementDrawingTest, TextsAreCutToTheCharactersThatFit)
{
    // 60 units hold 10 characters of 6; the cut text stays inside.
    auto canvas = PageCanvas();
    CRung::DrawFittedText(LAD_TEXT_VALUE, plat::Rect(-420, 1000, -360, 980), "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 1,
                          *canvas, 0, 0);
    const plat::Rect ink = InkBox(canvas->ToImage());
    // The rectangle is 120 device pixels wide; ink ending between 60 and 120 shows the text was
    // shortened, not dropped and not left to overflow.
    EXPECT_LT(ink.right, 120);
    EXPECT_GT(ink.right, 60);
}

}  // namespace
