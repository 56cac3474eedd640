#pragma once
// The modeless "Preview" window of a marquee message: the message in dots on
// black as a chosen display model shows it, blinking and scrolling at one
// step per timer tick. It reads the editor's line properties and the entry's
// settings through pointers the entry dialog hands over, and changes neither.

#include <functional>
#include <vector>

#include <wx/timer.h>

#include "ladder/pages/MarqueePreview.h"
#include "platform/ui/IdDialog.h"

class wxScrollBar;
namespace plat::ui {
class CanvasPanel;
}

class CDlgMsgPreview : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 748;
    static constexpr int kTimerId = 100;
    static constexpr int kTimerPeriod = 540;
    static constexpr int kIdArea = 7480;
    static constexpr int kIdVScroll = 7481;
    static constexpr int kIdHScroll = 7482;

    /// closed is called when the user closes the window and again when it is destroyed.
    explicit CDlgMsgPreview(wxWindow* owner, std::function<void()> closed = {});
    ~CDlgMsgPreview() override;

    bool OnInitDialog() override;
    void OnCancel() override;

    /// Lays the area out for the model and the entry; only with an entry.
    void Relayout();
    /// One paint of the area: the lines rebuilt, the blink phase toggled.
    void DrawArea(plat::Canvas& canvas);

    [[nodiscard]] plat::ui::CanvasPanel* Area() const { return m_pArea; }
    [[nodiscard]] wxScrollBar* HorizontalBar() const { return m_pHScroll; }
    [[nodiscard]] wxScrollBar* VerticalBar() const { return m_pVScroll; }

    wxTimer m_timer;
    bool m_bBlinkPhase = true;
    bool m_bRunning = false;
    const std::vector<LINE1_PROP>* m_pEditorLines = nullptr;
    std::vector<LINE1_PROP> m_lines;
    int m_nModel = 0;
    const MarqueePreviewSettings* m_pEntry = nullptr;
    int32_t m_nScrollStep = 0;

private:
    [[nodiscard]] const MarqueeDisplayModel& Model() const;
    void OnTimer(wxTimerEvent& event);
    void OnScroll(wxScrollEvent& event);

    std::function<void()> m_closed;
    plat::ui::CanvasPanel* m_pArea = nullptr;
    wxScrollBar* m_pVScroll = nullptr;
    wxScrollBar* m_pHScroll = nullptr;
};
