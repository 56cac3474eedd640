#pragma once
// The window target of plat::Canvas: windows paint through a Canvas made
// from their cairo paint context, so a screen or rung draws the same pixels
// in a window as into a PNG or onto a PDF page.

#include <functional>

#include <wx/bitmap.h>
#include <wx/panel.h>

#include "platform/gfx/Canvas.h"

class wxDC;

namespace plat::ui {

using CanvasPainter = std::function<void(Canvas&)>;

/// Paints a DC of the given size through a Canvas on its cairo context
/// (wx's cairo graphics renderer). Works for a paint DC, a memory DC with a
/// bitmap selected, or a printer DC. False when no cairo context could be made.
bool PaintDcWithCanvas(wxDC& dc, const wxSize& size, const CanvasPainter& painter);

/// For a window's paint handler: paints the window, double-buffered, through
/// a Canvas. The canvas clip is the box of the region to repaint, so the
/// painter can skip what lies outside GetClipBox(). The window must have
/// the background style wxBG_STYLE_PAINT (the painter covers everything).
void PaintWindowWithCanvas(wxWindow& window, const CanvasPainter& painter);

/// A panel that paints through a Canvas: first its background colour, then
/// the painter (or a derived class's OnDraw).
class CanvasPanel : public wxPanel {
public:
    explicit CanvasPanel(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                         const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE);

    void SetPainter(CanvasPainter painter) { m_painter = std::move(painter); }

    /// The panel's content at its current client size, drawn as it is
    /// painted (tests, drag images, copies to the clipboard).
    [[nodiscard]] wxBitmap RenderToBitmap();

protected:
    /// Draws the content; the default clears to the background colour and
    /// calls the painter.
    virtual void OnDraw(Canvas& canvas);

private:
    void OnPaint(wxPaintEvent& event);

    CanvasPainter m_painter;
};

}  // namespace plat::ui
