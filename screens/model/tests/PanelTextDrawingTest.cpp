/*
 * Checks how panel text is wrapped, sized, laid out and drawn, and how object labels, framed text
 * boxes and tag overlays use it. Layouts take a logical rectangle with y growing upward, given as
 * left, top, right and bottom, then a character size, the text, horizontal and vertical alignment
 * and two flags. Drawing tests render onto a small ImageCanvas mapped so that logical y 99 is
 * device row 0, then bound the dark pixels to see where ink landed. Two global settings, the NT
 * platform flag and the tag-overlay option, are changed inside tests and set back before those
 * tests end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gfx/Canvas.h"
#include "screens/model/PanelTextDrawing.h"
#include "screens/model/SubRecords.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"
#include "screens/model/tests/ScreenModelTestFixture.h"

namespace {

using Lines = std::vector<std::string>;

TEST(PanelWrapText, BreaksAtSpacesLineFeedsAndHard)
{
    struct Case {
        std::string text;
        int n;
        Lines lines;
    };
    // Lines break at the last space within n characters, otherwise hard after n. CRLF is one
    // break, a trailing line feed adds no empty line, two line feeds in a row give one empty line,
    // and empty text gives no lines.
    const std::vector<Case> cases{
        {"HELLO WORLD", 6, {"HELLO", "WORLD"}},
        {"ABCDEFGHIJ", 6, {"ABCDEF", "GHIJ"}},
        {"A\r\nB", 6, {"A", "B"}},
        {"A\n", 6, {"A"}},
        {"A\n\nB", 6, {"A", "", "B"}},
        {"", 6, {}},
        {"ABC DEF", 3, {"ABC", "DEF"}},  // the space at position n ends the line
        {"AB CD EF GH", 5, {"AB CD", "EF GH"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapText(c.text, c.n), c.lines) << c.text;
}

TEST(PanelCharSizes, CompareAndFonts)
{
    EXPECT_EQ(CompareCharSizes(0, 1), 1);  // 6x8 against 8x16: b is taller
    EXPECT_EQ(CompareCharSizes(1, 0), 2);
    EXPECT_EQ(CompareCharSizes(1, 4), 0);  // 8x16 and 16x16 share the height
    // With the default flag, size 8 maps to a 16-high, 32-wide cell in the Qv16x16 face.
    const CPanelCharFont f = GetCharSizeFont(8);
    EXPECT_EQ(f.face, "Qv16x16");
    EXPECT_EQ(f.height, 16);
    EXPECT_EQ(f.width, 32);
    // With the flag cleared, size 8 switches to bold Courier New while size 5 keeps Qv16x16. The
    // flag is global, so it is set back afterwards, and EXPECT rather than ASSERT makes sure that
    // line always runs.
    NtPlatformFlag() = 0;
    EXPECT_EQ(GetCharSizeFont(8).face, "Courier New");
    EXPECT_EQ(GetCharSizeFont(8).weight, 700);
    EXPECT_EQ(GetCharSizeFont(5).face, "Qv16x16");
    NtPlatformFlag() = 1;
}

class PanelTextLayoutTest : public ScreenModelTest {};

TEST_F(PanelTextLayoutTest, TooLowRectangleDrawsNothing)
{
    // A size 2 cell is 8 wide and 16 high, so a box from top 9 to bottom 0 is 10 high, too low for
    // one line.
    EXPECT_TRUE(LayoutTextInRect(0, 9, 99, 0, 2, "A", 0, 0, false, false).lines.empty());
    EXPECT_TRUE(LayoutTextInRect(0, 99, 6, 0, 2, "A", 0, 0, false, false).lines.empty());  // 7 wide < 8
}

TEST_F(PanelTextLayoutTest, ShowsOnlyTheLinesThatFit)
{
    // 3 lines of size 2 (16 high), 5 lines of text.
    const CPanelTextLayout l = LayoutTextInRect(0, 47, 7, 0, 2, "A\nB\nC\nD\nE", 0, 0, false, false);
    // Lines go top down, each 16 below the last: 47, 31, 15; D and E would fall below 0.
    ASSERT_EQ(l.lines.size(), 3u);
    EXPECT_EQ(l.lines[0].text, "A");
    EXPECT_EQ(l.lines[2].text, "C");
    EXPECT_EQ(l.lines[0].top, 47);
    EXPECT_EQ(l.lines[1].top, 31);
    EXPECT_EQ(l.lines[2].top, 15);
}

TEST_F(PanelTextLayoutTest, AlignmentPositions)
{
    // Two lines of size 2 centred in a 40-pixel-high box: first top 16 above the centre.
    const CPanelTextLayout c = LayoutTextInRect(100, 139, 147, 100, 2, "HELLO WORLD", 1, 1, false, false);
    // The box is 48 wide, six 8-pixel cells, so HELLO WORLD wraps into two lines of five; the
    // centre x 123 less half of 40 gives 103.
    ASSERT_EQ(c.lines.size(), 2u);
    EXPECT_EQ(c.lines[0].top, (139 + 100) / 2 + 16);
    EXPECT_EQ(c.lines[1].top, c.lines[0].top - 16);
    EXPECT_EQ(c.lines[0].x, (100 + 147) / 2 - 20);  // 5 cells of 8

    // AB is 16 wide, so right alignment puts x at 147 - 16, and bottom alignment puts the single
    // line's top 16 above the bottom 100.
    const CPanelTextLayout r = LayoutTextInRect(100, 139, 147, 100, 2, "AB", 2, 2, false, false);
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.lines[0].x, 147 - 16);
    EXPECT_EQ(r.lines[0].top, 100 + 16);

    // Corners given in the wrong order are normalised first, so the line still starts at x 100 and
    // top 139.
    const CPanelTextLayout t = LayoutTextInRect(147, 100, 100, 139, 2, "AB", 0, 0, false, false);  // unnormalised
    EXPECT_EQ(t.lines[0].x, 100);
    EXPECT_EQ(t.lines[0].top, 139);
}

TEST_F(PanelTextLayoutTest, PadAndTrim)
{
    // 48 wide, one 2-cell line: spare 32 > 2 moves left by 2 and right by 1;
    // 40 high, spare 24 > 2 moves top by 2 and bottom by 1.
    const CPanelTextLayout p = LayoutTextInRect(0, 39, 47, 0, 2, "  AB  ", 0, 0, true, true);
    // The spare 32 comes from the trimmed AB, which is 16 wide, not from the six characters with
    // their spaces.
    ASSERT_EQ(p.lines.size(), 1u);
    EXPECT_EQ(p.lines[0].text, "AB");
    EXPECT_EQ(p.clip, plat::Rect(2, 37, 46, 1));
    EXPECT_EQ(p.lines[0].x, 2);
    EXPECT_EQ(p.lines[0].top, 37);
    // Exactly 1 spare column and 2 spare rows.
    const CPanelTextLayout q = LayoutTextInRect(0, 17, 16, 0, 2, "AB", 0, 0, true, false);
    // Width 17 less 16 leaves 1 column, so only the left moves, by 1. Height 18 less 16 leaves 2
    // rows, so the top moves down 2 and the bottom stays. Only the first flag is set here.
    EXPECT_EQ(q.clip, plat::Rect(1, 15, 16, 0));
}

TEST_F(PanelTextLayoutTest, InvalidSizeWarnsAndUsesSize2)
{
    // Size 11 has no font, so the layout falls back to the 8 x 16 cells of size 2 and posts the
    // warning through the fixture's dialogs.
    const CPanelTextLayout l = LayoutTextInRect(0, 99, 99, 0, 11, "A", 0, 0, false, false);
    EXPECT_EQ(l.cellHeight, 16);
    EXPECT_EQ(l.cellWidth, 8);
    ASSERT_FALSE(m_dialogs->Messages().empty());
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Invalid Character size found, using 8x16 size.");
}

// Pixels drawn on a canvas with y up (logical y 99 is device row 0).
struct PanelTextInk {
    // The start values lie outside the 120 x 100 canvas, so maxX stays -1 when no pixel is dark;
    // the tests use that to detect no ink.
    int minX = 1000, minY = 1000, maxX = -1, maxY = -1;
};

/// Dark pixels of a canvas (y up) in device columns x0..x1, rows y0..y1.
PanelTextInk PanelInkIn(const plat::ImageCanvas& canvas, int x0, int x1, int y0, int y1)
{
    // The text is black on white, so a red channel below 128 marks ink, including smoothed edge
    // pixels that are mostly dark.
    PanelTextInk ink;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (plat::GetRValue(canvas.GetDevicePixel(x, y)) < 128) {
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
            }
    return ink;
}

PanelTextInk PanelTextDraw(int left, int top, int right, int bottom, int size, const std::string& text, int h, int v)
{
    plat::ImageCanvas canvas(120, 100);
    // Logical y 99 is row 0 and y grows upward, so a box top of 89 is device row 10.
    canvas.SetScaleMapping(0, 99, 1, -1);
    DrawTextInRect(left, top, right, bottom, size, 0x000000, 0xFFFFFF, text, canvas, h, v, false, false);
    return PanelInkIn(canvas, 0, 119, 0, 99);
}

TEST_F(PanelTextLayoutTest, DrawsInsideTheCellsAndClips)
{
    // Size 5 (16 x 16) at the top left of the box: ink in the first row of cells only.
    const PanelTextInk left = PanelTextDraw(10, 89, 105, 20, 5, "WWW", 0, 0);
    ASSERT_GE(left.maxX, 0);
    EXPECT_GE(left.minX, 10);
    EXPECT_LE(left.maxX, 10 + 48 + 1);  // the last glyph reaches its cell's edge, smoothed
    EXPECT_GE(left.minY, 10);
    EXPECT_LE(left.maxY, 10 + 16);
    EXPECT_GT(left.maxX - left.minX, 32);  // three cells wide, not one

    // Right alignment ends at the right edge.
    const PanelTextInk right = PanelTextDraw(10, 89, 105, 20, 5, "W", 2, 0);
    ASSERT_GE(right.maxX, 0);
    EXPECT_GE(right.minX, 105 - 16);
    EXPECT_LE(right.maxX, 105);

    // Set this variable to a directory to save a sample image; it adds no checks.
    if (const char* shots = std::getenv("LUM_UI_SHOTS")) {
        plat::ImageCanvas canvas(120, 100);
        canvas.SetScaleMapping(0, 99, 1, -1);
        DrawTextInRect(0, 99, 119, 0, 2, 0x000000, 0xFFFFFF, "HELLO WORLD panel text", canvas, 1, 1, false, true);
        DrawTextInRect(0, 30, 119, 0, 8, 0x0000FF, 0xFFFFFF, "WIDE", canvas, 0, 0, false, true);
        (void)canvas.SavePng(std::string(shots) + "/panel-text.png");
    }

    // The wide sizes widen the glyphs to their cells: size 8 is 32 wide, 16 high.
    const PanelTextInk wide = PanelTextDraw(10, 89, 105, 20, 8, "W", 0, 0);
    ASSERT_GE(wide.maxX, 0);
    EXPECT_GT(wide.maxX - wide.minX, 24) << wide.minX << ".." << wide.maxX;
    EXPECT_LE(wide.maxX, 10 + 32);
    // The same after a narrower size on the same canvas: each call measures afresh.
    {
        // The narrow text covers logical 60 to 99, and rows 69 to 99 are logical 30 down to 0, so
        // the scan sees only the wide W drawn second.
        plat::ImageCanvas canvas(120, 100);
        canvas.SetScaleMapping(0, 99, 1, -1);
        DrawTextInRect(0, 99, 119, 60, 2, 0x000000, 0xFFFFFF, "HELLO", canvas, 0, 0, false, false);
        DrawTextInRect(0, 30, 119, 0, 8, 0x000000, 0xFFFFFF, "W", canvas, 0, 0, false, false);
        const PanelTextInk again = PanelInkIn(canvas, 0, 119, 69, 99);
        EXPECT_GT(again.maxX - again.minX, 24) << again.minX << ".." << again.maxX;
    }

    // A line taller than the box is not drawn at all.
    const PanelTextInk none = PanelTextDraw(10, 89, 105, 80, 5, "W", 0, 0);
    EXPECT_EQ(none.maxX, -1);
}

TEST_F(PanelTextLayoutTest, LabelBandWithoutBorderStartsFourInside)
{
    // Position 1 puts the label band at the top of the object and 0 at the bottom.
    for (const int position : {1, 0}) {
        ObjectLabel label;
        label.m_bShown = 1;
        label.m_frame.m_nStyle = 3;
        label.m_nPosition = position;
        label.m_textStyle.m_nCharSize = 1;  // 8x16
        label.m_textStyle.m_crText = 0x000000;
        label.m_textStyle.m_crBack = 0xFFFFFF;
        label.m_text.InitWithText("AB");
        plat::ImageCanvas canvas(100, 100);
        canvas.SetScaleMapping(0, 99, 1, -1);
        plat::Rect rect(0, 99, 99, 0);
        ASSERT_TRUE(DrawObjectLabel(label, canvas, rect)) << position;
        // The band height 20 is the 16-pixel cell of size 1 plus 4.
        EXPECT_EQ(label.m_nTextHeight, 20);
        if (position == 1) {
            // The object area that remains is inset 1 from the sides and ends below the band and
            // its separator at logical 77.
            EXPECT_EQ(rect, plat::Rect(1, 75, 98, 1));
            const PanelTextInk ink = PanelInkIn(canvas, 10, 90, 0, 21);
            ASSERT_GE(ink.maxX, 0);
            EXPECT_GE(ink.minY, 4);  // the text area starts at top - 4
            EXPECT_EQ(canvas.GetDevicePixel(50, 99 - 77), 0x000000u);  // the separator row
        } else {
            // With a bottom band, the object area ends at 24, above the separator at logical 22.
            EXPECT_EQ(rect, plat::Rect(1, 98, 98, 24));
            const PanelTextInk ink = PanelInkIn(canvas, 10, 90, 78, 99);
            ASSERT_GE(ink.maxX, 0);
            EXPECT_LE(ink.maxY, 99 - 4);  // and ends at bottom + 4
            EXPECT_EQ(canvas.GetDevicePixel(50, 99 - 22), 0x000000u);
        }
    }
}

TEST_F(PanelTextLayoutTest, LabelRefusals)
{
    plat::ImageCanvas canvas(100, 100);
    canvas.SetScaleMapping(0, 99, 1, -1);
    ObjectLabel hidden;
    plat::Rect rect(0, 99, 99, 0);
    // A label that is not shown draws nothing, succeeds and leaves the rectangle as it was.
    EXPECT_TRUE(DrawObjectLabel(hidden, canvas, rect));
    EXPECT_EQ(rect, plat::Rect(0, 99, 99, 0));

    ObjectLabel plain;
    plain.m_bShown = 1;
    plain.m_frame.m_nStyle = 0;
    // A label that is shown but has frame style 0 is refused.
    EXPECT_FALSE(DrawObjectLabel(plain, canvas, rect));

    // A label taller than the object leaves no room for it.
    ObjectLabel tall;
    tall.m_bShown = 1;
    tall.m_frame.m_nStyle = 1;
    tall.m_textStyle.m_nCharSize = 9;  // 32x64
    tall.m_text.InitWithText("AB");
    plat::Rect small(0, 60, 99, 0);
    // Size 9 cells are 64 high, more than the 61-pixel rectangle.
    EXPECT_FALSE(DrawObjectLabel(tall, canvas, small));
}

TEST_F(PanelTextLayoutTest, FramedTextBoxShrinksToTheTextArea)
{
    const CDrawObj object;
    plat::ImageCanvas canvas(100, 100);
    canvas.SetScaleMapping(0, 99, 1, -1);
    plat::Rect plain(0, 99, 99, 0);
    // With the first flag set, the rectangle shrinks by 4 on each side to the text area.
    ASSERT_TRUE(DrawFramedTextBox(object, plain, canvas, 2, 0, 0xC0C0C0, "OK", 1, true, false, false));
    EXPECT_EQ(plain, plat::Rect(4, 95, 95, 4));
    plat::Rect button(0, 99, 99, 0);
    // With the second flag set, it shrinks by 9 at the left and top and by 10 at the right and
    // bottom.
    ASSERT_TRUE(DrawFramedTextBox(object, button, canvas, 2, 0, 0xC0C0C0, "OK", 1, false, true, false));
    EXPECT_EQ(button, plat::Rect(9, 90, 89, 10));
    plat::Rect tiny(0, 6, 6, 0);
    // A 7 x 7 rectangle is refused.
    EXPECT_FALSE(DrawFramedTextBox(object, tiny, canvas, 2, 0, 0xC0C0C0, "OK", 1, true, false, false));
    plat::Rect none(0, 99, 99, 0);
    // With 0 after the text and no flags set, the call succeeds and leaves the rectangle
    // unchanged.
    ASSERT_TRUE(DrawFramedTextBox(object, none, canvas, 2, 0, 0xC0C0C0, "OK", 0, false, false, false));
    EXPECT_EQ(none, plat::Rect(0, 99, 99, 0));
}

TEST_F(PanelTextLayoutTest, TagOverlayBoxAndText)
{
    CProjectTagList tags;
    auto tag = std::make_unique<CTagList>();
    tag->m_nTagId = 4;
    tag->m_strName = "MOTOR1";
    tag->m_strAddress = "V100";
    tags.Tags().Add(std::move(tag));
    const CDrawObj object;
    plat::ImageCanvas canvas(120, 100);
    canvas.SetScaleMapping(0, 99, 1, -1);
    // Device pixel (2, 2) lies where the overlay box would go; it stays white while the option is
    // off or the tag is missing.
    DrawTagOverlay(&object, 0, 99, 119, 80, 4, canvas);  // the option is off
    EXPECT_EQ(canvas.GetDevicePixel(2, 2), 0xFFFFFFu);
    // Turns on both parts of the global option; it is reset straight after the draw and before the
    // checks.
    ShowTagOnObject() = {true, true};
    DrawTagOverlay(&object, 0, 99, 119, 80, 9, canvas);  // no such tag
    EXPECT_EQ(canvas.GetDevicePixel(2, 2), 0xFFFFFFu);
    DrawTagOverlay(&object, 0, 99, 119, 80, 4, canvas);
    ShowTagOnObject() = {};
    EXPECT_EQ(canvas.GetDevicePixel(2, 2), 0xF0F0F0u);     // "V100,MOTOR1": 11 cells of 6
    EXPECT_EQ(canvas.GetDevicePixel(64, 2), 0xF0F0F0u);
    // V100,MOTOR1 is 11 cells of 6, 66 pixels, so the box covers columns 0 to 65 and column 67
    // lies outside it.
    EXPECT_EQ(canvas.GetDevicePixel(67, 2), 0xFFFFFFu);
    // A bluish pixel inside the box shows that the text itself was drawn.
    bool textSeen = false;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 66; ++x) {
            const plat::Color c = canvas.GetDevicePixel(x, y);
            textSeen = textSeen || (plat::GetBValue(c) > 150 && plat::GetRValue(c) < 120);
        }
    EXPECT_TRUE(textSeen);
}

TEST(PanelTagOverlay, TextOfTheViewOptions)
{
    // The first flag adds the name and the second the address; with both set, the address comes
    // first, joined to the name by a comma.
    EXPECT_EQ(TagOverlayText("MOTOR1", "V100", true, true), "V100,MOTOR1");
    EXPECT_EQ(TagOverlayText("MOTOR1", "V100", true, false), "MOTOR1");
    EXPECT_EQ(TagOverlayText("MOTOR1", "V100", false, true), "V100");
    EXPECT_EQ(TagOverlayText("MOTOR1", "V100", false, false), "");
}

}  // namespace
