#pragma once
// CTarvoView: the scrolling window of one screen document. It paints the
// screen through its view core on a Canvas, turns the window's mouse and
// arrow keys into the core's calls, and gives the core capture, cursor and
// invalidation. Every pane of a split screen window is one of these views
// on the same document.

#include <wx/scrolwin.h>

#include "screens/editor/ScreenViewCore.h"

class CTarvoView : public wxScrolledCanvas, public CTarvoViewCore {
public:
    /// Device pixels per scroll step.
    static constexpr int kScrollLine = 10;

    CTarvoView(wxWindow* parent, CTarvoDoc& document);
    ~CTarvoView() override;

    /// Sets the scroll sizes for the zoom and the panel.
    void OnInitialUpdate();
    /// A new zoom (1 to 8): repaints with erasing and sets the scroll sizes again.
    void ApplyZoom(int32_t zoom);

    // ---- CTarvoViewCore ---------------------------------------------------------------
    [[nodiscard]] plat::Point GetScrollOffset() const override;
    void SetCapture() override;
    void ReleaseCapture() override;
    [[nodiscard]] bool HasCapture() const override;
    void SetToolCursor(ScreenToolCursor cursor) override;
    void InvalidateClientRect(const plat::Rect& client, bool erase) override;
    void InvalidateAll(bool erase) override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnKey(wxKeyEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnFocus(wxFocusEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
};

/// The screen view of a window, or null.
[[nodiscard]] CTarvoView* ScreenViewOf(wxWindow* window);
