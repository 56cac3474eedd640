#include "platform/ui/CanvasPanel.h"

#include <algorithm>
#include <memory>

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>

namespace plat::ui {
namespace {

std::unique_ptr<wxGraphicsContext> CairoContextFor(wxDC& dc)
{
    // The cairo renderer by name: only its native context is a cairo_t.
    wxGraphicsRenderer* cairo = wxGraphicsRenderer::GetCairoRenderer();
    if (cairo == nullptr)
        return nullptr;
    return std::unique_ptr<wxGraphicsContext>(cairo->CreateContextFromUnknownDC(dc));
}

}  // namespace

bool PaintDcWithCanvas(wxDC& dc, const wxSize& size, const CanvasPainter& painter)
{
    std::unique_ptr<wxGraphicsContext> context = CairoContextFor(dc);
    if (!context)
        return false;
    auto* cr = static_cast<cairo_t*>(context->GetNativeContext());
    if (cr == nullptr)
        return false;
    // The canvas must go before the context that lends it the cairo_t.
    Canvas canvas(cr, size.GetWidth(), size.GetHeight());
    if (!canvas.IsOk())
        return false;
    if (painter)
        painter(canvas);
    return true;
}

void PaintWindowWithCanvas(wxWindow& window, const CanvasPainter& painter)
{
    // GTK 3 buffers every window itself, so this is a plain paint DC there
    // and a buffered one where the toolkit does not.
    wxAutoBufferedPaintDC dc(&window);
    const wxRect box = window.GetUpdateRegion().GetBox();
    PaintDcWithCanvas(dc, window.GetClientSize(), [&](Canvas& canvas) {
        if (!box.IsEmpty())
            canvas.IntersectClipRect(Rect(box.GetLeft(), box.GetTop(), box.GetRight() + 1, box.GetBottom() + 1));
        if (painter)
            painter(canvas);
    });
}

CanvasPanel::CanvasPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
{
    // The background style must be set before the window is created.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, pos, size, style);
    Bind(wxEVT_PAINT, &CanvasPanel::OnPaint, this);
}

wxBitmap CanvasPanel::RenderToBitmap()
{
    const wxSize size = GetClientSize();
    wxBitmap bitmap(std::max(size.GetWidth(), 1), std::max(size.GetHeight(), 1), 24);
    {
        wxMemoryDC dc(bitmap);
        PaintDcWithCanvas(dc, size, [this](Canvas& canvas) { OnDraw(canvas); });
    }
    return bitmap;
}

void CanvasPanel::OnDraw(Canvas& canvas)
{
    const wxColour background = GetBackgroundColour();
    const Size device = canvas.DeviceSize();
    canvas.FillSolidRect(0, 0, device.cx, device.cy, RGB(background.Red(), background.Green(), background.Blue()));
    if (m_painter)
        m_painter(canvas);
}

void CanvasPanel::OnPaint(wxPaintEvent&)
{
    PaintWindowWithCanvas(*this, [this](Canvas& canvas) { OnDraw(canvas); });
}

}  // namespace plat::ui
