/*
 * Draws the program's icons in code instead of loading bitmaps. A Painter wraps one antialiased
 * square canvas of kCommandIconSize. Small Draw helpers build shapes from its primitives, and
 * DrawGlyph picks a drawing from a command's glyph. DrawCommandIcon, DrawPaneToolIcon and
 * DrawApplicationIcon each draw on a fresh canvas, so no drawing state is shared between icons.
 * FindBuiltInIcon and BuiltInIconCommand map command ids to and from slots in the two built-in
 * sets. CommandIconFor tries a built-in slot, then a toolbar command, then the application icon.
 */
#include "app/ui/CommandIcons.h"

#include <array>
#include <string>
#include <vector>

#include "app/ui/Commands.h"
#include "platform/gfx/Canvas.h"

namespace {

using plat::Brush;
using plat::Color;
using plat::ImageCanvas;
using plat::Pen;
using plat::Point;
using plat::Rect;
using plat::RGB;

constexpr int S = kCommandIconSize;
constexpr Color kInk = RGB(32, 32, 32);
constexpr Color kBlue = RGB(40, 90, 170);
constexpr Color kGreen = RGB(30, 140, 50);
constexpr Color kRed = RGB(190, 40, 40);
constexpr Color kYellow = RGB(240, 200, 60);
constexpr Color kPaper = RGB(250, 250, 245);

// The image index of each command in the two built-in sets (0: unused slot).
constexpr std::array<uint32_t, 12> kDebugSet{0, 0, 0, 0, 33689, 33692, 92015, 92016, 92017, 92018, 92019, 92020};
// An id's position in this array is the image index that FindBuiltInIcon returns for the tree set.
// The last entry, 1025, is the one id that DrawTreeItemIcon draws as an open folder.
constexpr std::array<uint32_t, 32> kTreeSet{33616, 33617, 33623, 92001, 33440, 92002, 92003, 33040,
                                            33603, 92004, 32923, 32977, 33601, 92005, 33650, 33651,
                                            92006, 33328, 33329, 32783, 33683, 92007, 33688, 33693,
                                            33277, 92008, 33716, 33717, 33719, 33734, 92012, 1025};

// Every shape method selects its own pen, and a brush where it fills, just before drawing, so
// calls can come in any order. Later shapes paint over earlier ones.
class Painter {
public:
    // Antialiasing is switched on once here, so it applies to every icon drawn through a Painter.
    Painter() : m_canvas(S, S, true) { m_canvas.SetAntialias(true); }

    void Line(int x1, int y1, int x2, int y2, Color c, int width = 1)
    {
        m_canvas.SelectPen(Pen{plat::PenStyle::Solid, width, c});
        m_canvas.MoveTo(x1, y1);
        m_canvas.LineTo(x2, y2);
    }
    void Box(int l, int t, int r, int b, Color fill, Color edge)
    {
        m_canvas.SelectPen(Pen{plat::PenStyle::Solid, 1, edge});
        m_canvas.SelectBrush(Brush::SolidColor(fill));
        m_canvas.Rectangle(l, t, r, b);
    }
    void Round(int l, int t, int r, int b, Color fill, Color edge)
    {
        m_canvas.SelectPen(Pen{plat::PenStyle::Solid, 1, edge});
        m_canvas.SelectBrush(Brush::SolidColor(fill));
        m_canvas.RoundRect(l, t, r, b, 5, 5);
    }
    void Circle(int l, int t, int r, int b, Color fill, Color edge, bool hollow = false)
    {
        m_canvas.SelectPen(Pen{plat::PenStyle::Solid, 1, edge});
        m_canvas.SelectBrush(hollow ? Brush::Hollow() : Brush::SolidColor(fill));
        m_canvas.Ellipse(l, t, r, b);
    }
    void Poly(std::vector<Point> points, Color fill, Color edge)
    {
        m_canvas.SelectPen(Pen{plat::PenStyle::Solid, 1, edge});
        m_canvas.SelectBrush(Brush::SolidColor(fill));
        m_canvas.Polygon(points);
    }
    void Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye, Color c, int width = 2)
    {
        m_canvas.SelectPen(Pen{plat::PenStyle::Solid, width, c});
        m_canvas.Arc(l, t, r, b, xs, ys, xe, ye);
    }
    // Centres one line of text both ways in rect over a transparent background, so the shapes
    // beneath stay visible. The font and text colour remain selected on the canvas afterwards.
    void Text(const std::string& text, const Rect& rect, Color c, int height, bool bold = true)
    {
        plat::Font font;
        font.height = -height;
        font.weight = bold ? plat::FW_BOLD : plat::FW_NORMAL;
        m_canvas.SelectFont(font);
        m_canvas.SetTextColor(c);
        m_canvas.SetBkMode(plat::BkMode::Transparent);
        m_canvas.DrawText(text, rect, plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
    }
    [[nodiscard]] plat::Image Result() const { return m_canvas.ToImage(); }

private:
    ImageCanvas m_canvas;
};

// A colour of 0 counts as unset and gets the default slate blue.
Color TileColour(const CommandInfo& command)
{
    if (command.colour != 0)
        return command.colour;
    return RGB(90, 110, 140);
}

void DrawTile(Painter& p, const std::string& label, Color colour)
{
    p.Round(1, 1, S - 1, S - 1, colour, RGB(40, 40, 40));
    // The text shrinks as the label grows: "A" gets height 11, "AB" gets 9, and "ABC" or longer
    // gets 7. An empty label falls into the first case.
    const int height = label.size() <= 1 ? 11 : (label.size() == 2 ? 9 : 7);
    p.Text(label, Rect(0, 0, S, S), RGB(255, 255, 255), height);
}

// Two thick bars at x=6 and x=12 with leads out to both edges. The closed form adds a red slash
// across the gap, and a mark letter is drawn between the bars.
void DrawContact(Painter& p, const char* mark, bool closed)
{
    p.Line(0, 9, 6, 9, kInk);
    p.Line(12, 9, 18, 9, kInk);
    p.Line(6, 3, 6, 15, kInk, 2);
    p.Line(12, 3, 12, 15, kInk, 2);
    if (closed)
        p.Line(4, 15, 14, 3, kRed);
    if (mark != nullptr)
        p.Text(mark, Rect(6, 3, 12, 15), kBlue, 7);
}

// Two arcs facing each other make the coil between the leads. The closed form and the mark work as
// in DrawContact.
void DrawCoil(Painter& p, const char* mark, bool closed)
{
    p.Line(0, 9, 4, 9, kInk);
    p.Line(14, 9, 18, 9, kInk);
    p.Arc(3, 3, 11, 15, 7, 15, 7, 3, kInk);
    p.Arc(7, 3, 15, 15, 11, 3, 11, 15, kInk);
    if (closed)
        p.Line(6, 14, 12, 4, kRed);
    if (mark != nullptr)
        p.Text(mark, Rect(5, 3, 13, 15), kBlue, 7);
}

// Each case draws a complete icon and returns. A glyph value with no case leaves the canvas as it
// was constructed.
void DrawGlyph(Painter& p, const CommandInfo& command)
{
    switch (command.glyph) {
    case IconGlyph::Tile:
        DrawTile(p, CommandIconLabel(command), TileColour(command));
        return;
    case IconGlyph::OpenFolder:
        p.Poly({{1, 5}, {6, 5}, {8, 7}, {15, 7}, {15, 15}, {1, 15}}, kYellow, RGB(150, 110, 20));
        p.Poly({{3, 9}, {17, 9}, {15, 15}, {1, 15}}, RGB(250, 220, 110), RGB(150, 110, 20));
        return;
    case IconGlyph::Save:
        p.Box(2, 2, 16, 16, kBlue, RGB(20, 40, 90));
        p.Box(5, 2, 13, 7, kPaper, RGB(20, 40, 90));
        p.Box(5, 10, 13, 16, RGB(200, 200, 200), RGB(20, 40, 90));
        return;
    case IconGlyph::Print:
        p.Box(5, 2, 13, 7, kPaper, kInk);
        p.Box(2, 7, 16, 13, RGB(160, 160, 160), kInk);
        p.Box(5, 11, 13, 16, kPaper, kInk);
        return;
    case IconGlyph::Cut:
        p.Line(5, 2, 11, 11, kInk, 2);
        p.Line(13, 2, 7, 11, kInk, 2);
        p.Circle(2, 10, 8, 16, kPaper, kRed, true);
        p.Circle(10, 10, 16, 16, kPaper, kRed, true);
        return;
    case IconGlyph::Copy:
        p.Box(2, 2, 11, 12, kPaper, kInk);
        p.Box(7, 6, 16, 16, kPaper, kBlue);
        return;
    case IconGlyph::Paste:
        p.Box(2, 3, 13, 16, RGB(180, 130, 70), kInk);
        p.Box(5, 1, 10, 5, RGB(200, 200, 200), kInk);
        p.Box(8, 7, 16, 16, kPaper, kBlue);
        return;
    case IconGlyph::Undo:
    // Undo and Redo mirror each other. The arc's ends swap sides, and the arrowhead sits at x 0–7
    // for Undo and at x 11–18 for Redo.
    case IconGlyph::Redo: {
        const bool undo = command.glyph == IconGlyph::Undo;
        p.Arc(3, 4, 15, 16, undo ? 3 : 15, 10, undo ? 15 : 3, 10, kBlue);
        if (undo)
            p.Poly({{0, 8}, {7, 8}, {3, 13}}, kBlue, kBlue);
        else
            p.Poly({{11, 8}, {18, 8}, {15, 13}}, kBlue, kBlue);
        return;
    }
    case IconGlyph::About:
        p.Circle(1, 1, 17, 17, kBlue, RGB(20, 40, 90));
        p.Text("i", Rect(0, 0, S, S), RGB(255, 255, 255), 12);
        return;
    case IconGlyph::ContextHelp:
        p.Circle(1, 1, 17, 17, kYellow, RGB(150, 110, 20));
        p.Text("?", Rect(0, 0, S, S), kInk, 12);
        return;
    // The three zoom icons share one magnifier and its minus bar. ZoomIn adds a vertical stroke to
    // make a plus, ZoomDefault adds a "1", and ZoomOut keeps the bare minus.
    case IconGlyph::ZoomDefault:
    case IconGlyph::ZoomIn:
    case IconGlyph::ZoomOut:
        // The handle is drawn first so that the lens circle covers its inner end.
        p.Line(11, 11, 16, 16, kInk, 3);
        p.Circle(1, 1, 13, 13, kPaper, kInk);
        p.Line(4, 7, 10, 7, kBlue, 2);
        if (command.glyph == IconGlyph::ZoomIn)
            p.Line(7, 4, 7, 10, kBlue, 2);
        if (command.glyph == IconGlyph::ZoomDefault)
            p.Text("1", Rect(1, 1, 13, 13), kBlue, 8);
        return;
    case IconGlyph::Check:
        p.Box(2, 2, 16, 16, kPaper, kInk);
        p.Line(4, 9, 8, 13, kGreen, 2);
        p.Line(8, 13, 15, 4, kGreen, 2);
        return;
    case IconGlyph::Selection:
        p.Poly({{4, 1}, {4, 15}, {8, 11}, {11, 17}, {13, 16}, {10, 10}, {15, 10}}, RGB(255, 255, 255), kInk);
        return;
    case IconGlyph::Line:
        p.Line(2, 9, 16, 9, kInk, 2);
        p.Line(2, 4, 2, 14, kInk);
        p.Line(16, 4, 16, 14, kInk);
        return;
    // Both goto icons share the same bracket and arrow, and only GotoLabel adds the "L".
    case IconGlyph::GotoRung:
    case IconGlyph::GotoLabel:
        p.Line(2, 3, 2, 15, kInk, 2);
        p.Line(2, 6, 10, 6, kInk);
        p.Line(2, 12, 10, 12, kInk);
        p.Poly({{10, 8}, {16, 12}, {10, 16}}, kGreen, kGreen);
        if (command.glyph == IconGlyph::GotoLabel)
            p.Text("L", Rect(9, 0, 18, 8), kBlue, 8);
        return;
    // A cylinder: the box covers the lower half of the top ellipse, and the bottom ellipse is
    // drawn last so its lower curve shows below the box.
    case IconGlyph::TagDatabase:
        p.Circle(3, 1, 15, 6, RGB(120, 170, 220), kBlue);
        p.Box(3, 4, 15, 14, RGB(120, 170, 220), kBlue);
        p.Circle(3, 11, 15, 17, RGB(120, 170, 220), kBlue);
        p.Text("T", Rect(3, 4, 15, 15), kInk, 8);
        return;
    case IconGlyph::Instructions:
        p.Box(1, 2, 17, 16, kPaper, kInk);
        p.Line(3, 6, 7, 6, kInk);
        p.Line(11, 6, 15, 6, kInk);
        p.Line(7, 4, 7, 8, kInk);
        p.Line(11, 4, 11, 8, kInk);
        p.Box(4, 10, 14, 15, RGB(250, 220, 110), kInk);
        return;
    case IconGlyph::Monitor:
        p.Box(1, 2, 17, 13, RGB(20, 60, 40), kInk);
        p.Line(3, 10, 7, 6, RGB(80, 240, 120));
        p.Line(7, 6, 10, 9, RGB(80, 240, 120));
        p.Line(10, 9, 15, 4, RGB(80, 240, 120));
        p.Box(6, 13, 12, 16, RGB(150, 150, 150), kInk);
        return;
    case IconGlyph::Transfer:
        p.Box(1, 1, 9, 10, kPaper, kInk);
        p.Box(10, 8, 17, 17, RGB(150, 150, 150), kInk);
        p.Poly({{4, 12}, {8, 12}, {8, 9}, {12, 13}, {8, 17}, {8, 14}, {4, 14}}, kGreen, kGreen);
        return;
    case IconGlyph::Information:
        p.Box(3, 1, 15, 17, RGB(150, 150, 150), kInk);
        p.Text("i", Rect(3, 1, 15, 17), kBlue, 11);
        return;
    case IconGlyph::Reboot:
        p.Arc(2, 2, 16, 16, 16, 9, 9, 2, kGreen);
        p.Poly({{7, 0}, {12, 2}, {8, 6}}, kGreen, kGreen);
        return;
    case IconGlyph::Clock:
        p.Circle(1, 1, 17, 17, kPaper, kInk);
        p.Line(9, 9, 9, 4, kInk, 2);
        p.Line(9, 9, 13, 11, kInk, 2);
        return;
    case IconGlyph::Connection:
        p.Box(1, 5, 7, 13, RGB(150, 150, 150), kInk);
        p.Box(11, 5, 17, 13, RGB(150, 150, 150), kInk);
        p.Line(7, 9, 11, 9, kBlue, 2);
        return;
    case IconGlyph::Package:
        p.Poly({{2, 6}, {9, 2}, {16, 6}, {16, 14}, {9, 17}, {2, 14}}, RGB(210, 170, 110), RGB(110, 70, 20));
        p.Line(2, 6, 9, 9, RGB(110, 70, 20));
        p.Line(16, 6, 9, 9, RGB(110, 70, 20));
        p.Line(9, 9, 9, 17, RGB(110, 70, 20));
        return;
    // Contacts and coils differ only in the mark letter and the red slash passed to the shared
    // helpers.
    case IconGlyph::ContactNO: DrawContact(p, nullptr, false); return;
    case IconGlyph::ContactNC: DrawContact(p, nullptr, true); return;
    case IconGlyph::ContactPositive: DrawContact(p, "P", false); return;
    case IconGlyph::ContactNegative: DrawContact(p, "N", false); return;
    case IconGlyph::ContactImmediateNO: DrawContact(p, "I", false); return;
    case IconGlyph::ContactImmediateNC: DrawContact(p, "I", true); return;
    case IconGlyph::CoilNO: DrawCoil(p, nullptr, false); return;
    case IconGlyph::CoilNC: DrawCoil(p, nullptr, true); return;
    case IconGlyph::CoilSet: DrawCoil(p, "S", false); return;
    case IconGlyph::CoilReset: DrawCoil(p, "R", false); return;
    case IconGlyph::CoilImmediateNO: DrawCoil(p, "I", false); return;
    case IconGlyph::CoilImmediateNC: DrawCoil(p, "I", true); return;
    case IconGlyph::DebugStart:
        p.Circle(2, 3, 16, 17, RGB(200, 120, 40), kInk);
        p.Line(9, 3, 9, 17, kInk);
        p.Line(5, 1, 7, 4, kInk);
        p.Line(13, 1, 11, 4, kInk);
        return;
    case IconGlyph::DebugRun:
        p.Poly({{4, 2}, {15, 9}, {4, 16}}, kGreen, RGB(10, 80, 20));
        return;
    case IconGlyph::DebugStep:
        p.Poly({{2, 3}, {10, 9}, {2, 15}}, kGreen, RGB(10, 80, 20));
        p.Box(12, 3, 16, 15, kBlue, kBlue);
        return;
    case IconGlyph::Outputs:
        p.Box(2, 4, 16, 14, kPaper, kInk);
        p.Circle(4, 6, 10, 12, kRed, kInk);
        p.Line(11, 9, 15, 9, kInk, 2);
        return;
    case IconGlyph::Online:
        p.Line(1, 9, 17, 9, kInk, 2);
        p.Circle(5, 5, 13, 13, kGreen, RGB(10, 80, 20));
        return;
    case IconGlyph::Simulate:
        p.Box(2, 2, 16, 16, RGB(60, 60, 70), kInk);
        p.Text("S", Rect(2, 2, 16, 16), RGB(120, 230, 255), 10);
        return;
    case IconGlyph::Logic:
        p.Line(2, 1, 2, 17, kInk, 2);
        p.Line(16, 1, 16, 17, kInk, 2);
        p.Line(2, 5, 16, 5, kInk);
        p.Line(2, 12, 16, 12, kInk);
        p.Box(6, 3, 12, 8, kPaper, kBlue);
        p.Box(6, 10, 12, 15, kPaper, kBlue);
        return;
    case IconGlyph::Tree:
        p.Box(1, 1, 8, 6, kYellow, RGB(150, 110, 20));
        p.Line(4, 6, 4, 14, kInk);
        p.Line(4, 10, 9, 10, kInk);
        p.Line(4, 14, 9, 14, kInk);
        p.Box(9, 8, 16, 12, kPaper, kBlue);
        p.Box(9, 12, 16, 16, kPaper, kBlue);
        return;
    }
}

// The breakpoint dot of the debugger's marks; a disabled one is a ring.
void DrawBreakpointDot(Painter& p, int l, int t, int r, int b, bool enabled)
{
    constexpr Color kDot = RGB(205, 35, 35);
    constexpr Color kDotEdge = RGB(120, 15, 15);
    if (enabled) {
        p.Circle(l, t, r, b, kDot, kDotEdge);
        return;
    }
    // A disabled dot is a white disc with a red edge, plus a hollow ring one pixel inside it. The
    // hollow brush means kPaper is never painted there.
    p.Circle(l, t, r, b, RGB(255, 255, 255), kDot);
    p.Circle(l + 1, t + 1, r - 1, b - 1, kPaper, kDot, true);
}

// The arrow of the rung the PLC stands at; over a dot it is smaller, so that
// the dot's state still shows around it.
void DrawHaltArrow(Painter& p, bool overDot)
{
    if (overDot)
        p.Poly({{4, 7}, {9, 7}, {9, 4}, {14, 9}, {9, 14}, {9, 11}, {4, 11}}, kYellow, RGB(120, 90, 0));
    else
        p.Poly({{1, 6}, {8, 6}, {8, 2}, {16, 9}, {8, 16}, {8, 12}, {1, 12}}, kYellow, RGB(120, 90, 0));
}

void DrawErrorMark(Painter& p)
{
    p.Circle(2, 2, 16, 16, RGB(220, 0, 0), RGB(192, 0, 0));
    p.Line(6, 6, 12, 12, RGB(255, 255, 255), 2);
    p.Line(12, 6, 6, 12, RGB(255, 255, 255), 2);
}

// The marks of the debug set: breakpoint enabled or disabled, each also
// with the halt arrow, the halt arrow alone, and the error mark.
bool DrawDebugMark(Painter& p, uint32_t itemId)
{
    // Any id without a case returns false, so the caller can draw something else.
    switch (itemId) {
    case 92015: DrawBreakpointDot(p, 2, 2, 16, 16, true); return true;
    case 92016: DrawBreakpointDot(p, 2, 2, 16, 16, false); return true;
    // Both ids draw the dot and the small arrow on top. Only 92017 draws the dot enabled.
    case 92017:
    case 92018:
        DrawBreakpointDot(p, 2, 2, 16, 16, itemId == 92017);
        DrawHaltArrow(p, true);
        return true;
    case 92019: DrawHaltArrow(p, false); return true;
    case 92020: DrawErrorMark(p); return true;
    default: return false;
    }
}

plat::Image DrawTreeItemIcon(uint32_t itemId)
{
    // Navigator and recent-project tree items have no command of the table.
    Painter p;
    // Debug marks are tried first. Every other id falls through to the plain tree drawing.
    if (DrawDebugMark(p, itemId))
        return p.Result();
    CommandInfo item{itemId, "", IconGlyph::Tree, nullptr, 0};
    // Only this id gets the folder. Every other id keeps the Tree glyph set just above.
    if (itemId == 1025)
        item.glyph = IconGlyph::OpenFolder;
    DrawGlyph(p, item);
    return p.Result();
}

// The Breakpoints pane's buttons: a dot for the selected breakpoints, three
// for all of them, and what the button does to them.
enum class BreakpointAction { Enable, Disable, Reset, Delete };

void DrawBreakpointButton(Painter& p, bool all, BreakpointAction action)
{
    const bool enabled = action != BreakpointAction::Disable;
    // For all breakpoints, three 9-pixel dots step 4 pixels down and right. For the selected ones,
    // a single 13-pixel dot sits top-left, leaving the lower right for the action mark.
    if (all) {
        DrawBreakpointDot(p, 0, 0, 9, 9, enabled);
        DrawBreakpointDot(p, 4, 4, 13, 13, enabled);
        DrawBreakpointDot(p, 8, 8, 17, 17, enabled);
    } else {
        DrawBreakpointDot(p, 1, 1, 14, 14, enabled);
    }
    // Only Disable adds no mark: its meaning shows in the disabled dots alone. The other three
    // keep enabled dots and add a tick, a boxed "0" or a cross in the lower-right corner.
    switch (action) {
    case BreakpointAction::Enable:
        p.Line(9, 13, 12, 16, kGreen, 2);
        p.Line(12, 16, 17, 9, kGreen, 2);
        return;
    case BreakpointAction::Disable: return;
    case BreakpointAction::Reset:
        p.Box(9, 9, 18, 18, kPaper, kInk);
        p.Text("0", Rect(9, 9, 18, 18), kBlue, 8);
        return;
    case BreakpointAction::Delete:
        p.Line(10, 10, 17, 17, kInk, 2);
        p.Line(17, 10, 10, 17, kInk, 2);
        return;
    }
}

// Only the breakpoint and instruction panes have their own drawings here. Returning false sends
// DrawPaneToolIcon on to the command table.
bool DrawPaneToolGlyph(Painter& p, uint32_t resourceId, uint32_t command)
{
    if (resourceId == kBreakpointPaneTools) {
        switch (command) {
        // In this pane, command 3045 borrows the GotoRung drawing through a temporary CommandInfo.
        case 3045: DrawGlyph(p, CommandInfo{command, "", IconGlyph::GotoRung, nullptr, 0}); return true;
        case 3029: DrawBreakpointButton(p, false, BreakpointAction::Enable); return true;
        case 3030: DrawBreakpointButton(p, false, BreakpointAction::Disable); return true;
        case 3031: DrawBreakpointButton(p, false, BreakpointAction::Reset); return true;
        case 3032: DrawBreakpointButton(p, false, BreakpointAction::Delete); return true;
        case 3033: DrawBreakpointButton(p, true, BreakpointAction::Enable); return true;
        case 3034: DrawBreakpointButton(p, true, BreakpointAction::Disable); return true;
        case 3035: DrawBreakpointButton(p, true, BreakpointAction::Reset); return true;
        case 3036: DrawBreakpointButton(p, true, BreakpointAction::Delete); return true;
        default: return false;
        }
    }
    if (resourceId == kInstructionPaneTools) {
        if (command == 8024) {
            DrawGlyph(p, CommandInfo{command, "", IconGlyph::Tree, nullptr, 0});
            return true;
        }
        // An "A" in the top-left, a "Z" in the bottom-right, and a small downward arrow at x=4
        // drawn from three lines.
        if (command == 8025) {
            p.Text("A", Rect(0, 0, 10, 10), kBlue, 9);
            p.Text("Z", Rect(8, 8, 18, 18), kBlue, 9);
            p.Line(4, 11, 4, 17, kInk);
            p.Line(2, 15, 4, 17, kInk);
            p.Line(6, 15, 4, 17, kInk);
            return true;
        }
    }
    return false;
}

}  // namespace

plat::Image DrawCommandIcon(uint32_t commandId)
{
    const CommandInfo* command = FindCommand(commandId);
    // An id missing from the command table gives an empty image. CommandIconFor checks for this
    // with IsEmpty.
    if (command == nullptr)
        return {};
    Painter p;
    DrawGlyph(p, *command);
    return p.Result();
}

// Pane-specific drawings take priority over the command's general icon.
plat::Image DrawPaneToolIcon(uint32_t resourceId, uint32_t commandId)
{
    Painter p;
    if (DrawPaneToolGlyph(p, resourceId, commandId))
        return p.Result();
    return DrawCommandIcon(commandId);
}

// Unlike the other icons, this one is drawn at any requested size, and every measure scales with
// it.
plat::Image DrawApplicationIcon(int size)
{
    ImageCanvas canvas(size, size, true);
    canvas.SetAntialias(true);
    canvas.SelectPen(Pen{plat::PenStyle::Solid, 1, RGB(20, 40, 90)});
    canvas.SelectBrush(Brush::SolidColor(kBlue));
    // At size 32, the corner radius is 8, the stroke width is 2 and the margin m is 8. That gives
    // an "H" with uprights at x=8 and x=24 and a crossbar at y=16.
    canvas.RoundRect(0, 0, size, size, size / 4, size / 4);
    // Below size 12, size/12 is 0, so the max keeps the stroke at least 1 pixel wide.
    canvas.SelectPen(Pen{plat::PenStyle::Solid, std::max(1, size / 12), RGB(255, 255, 255)});
    const int m = size / 4;
    canvas.MoveTo(m, m);
    canvas.LineTo(m, size - m);
    canvas.MoveTo(size - m, m);
    canvas.LineTo(size - m, size - m);
    canvas.MoveTo(m, size / 2);
    canvas.LineTo(size - m, size / 2);
    return canvas.ToImage();
}

std::optional<BuiltInIconRef> FindBuiltInIcon(uint32_t commandId)
{
    // Both 0 and 0xFFFFFFFF are rejected first, so the 0 slots at the start of the debug set can
    // never be found.
    if (commandId == 0 || commandId == 0xFFFFFFFFu)
        return std::nullopt;
    // Every ladder-screen id collapses to ID_SUBROUTINE_ICON. A round trip through
    // BuiltInIconCommand therefore gives back that id, not the original.
    if (commandId >= ID_LADDER_SCREEN_FIRST && commandId <= ID_LADDER_SCREEN_LAST)
        commandId = ID_SUBROUTINE_ICON;
    // The debug set is searched before the tree set. The returned index is the id's position, so
    // 33617 yields the tree set's index 1.
    for (size_t i = 0; i < kDebugSet.size(); ++i)
        if (kDebugSet[i] == commandId)
            return BuiltInIconRef{kBuiltInIconsDebug, static_cast<int>(i)};
    for (size_t i = 0; i < kTreeSet.size(); ++i)
        if (kTreeSet[i] == commandId)
            return BuiltInIconRef{kBuiltInIconsTree, static_cast<int>(i)};
    return std::nullopt;
}

uint32_t BuiltInIconCommand(const BuiltInIconRef& ref)
{
    // A negative index, an index past the set's end, or an unknown resource id all give 0.
    if (ref.index < 0)
        return 0;
    const auto index = static_cast<size_t>(ref.index);
    if (ref.resourceId == kBuiltInIconsDebug)
        return index < kDebugSet.size() ? kDebugSet[index] : 0;
    if (ref.resourceId == kBuiltInIconsTree)
        return index < kTreeSet.size() ? kTreeSet[index] : 0;
    return 0;
}

std::optional<plat::Image> CommandIconFor(uint32_t commandId, bool fallBackToAppIcon,
                                          const std::function<bool(uint32_t)>& hasToolbarButton)
{
    // A built-in slot is drawn as the command stored in that slot. If the command table has no
    // entry for it, the tree-item drawing is used instead, so this branch never falls through.
    if (const auto ref = FindBuiltInIcon(commandId)) {
        const uint32_t shown = BuiltInIconCommand(*ref);
        plat::Image image = DrawCommandIcon(shown);
        return image.IsEmpty() ? DrawTreeItemIcon(shown) : image;
    }
    // An empty hasToolbarButton function is tested before it is called, so callers may pass none.
    if (commandId != 0 && hasToolbarButton && hasToolbarButton(commandId)) {
        plat::Image image = DrawCommandIcon(commandId);
        if (!image.IsEmpty())
            return image;
    }
    // Otherwise the result is the application icon at command size, or no image at all when the
    // caller did not ask for the fallback.
    if (fallBackToAppIcon)
        return DrawApplicationIcon(kCommandIconSize);
    return std::nullopt;
}
