#include "ladder/pages/MarqueePreviewDlg.h"

#include <algorithm>

#include <wx/scrolbar.h>

#include "platform/ui/CanvasPanel.h"

namespace {

constexpr int kMarqueePreviewMargin = 12;

}  // namespace

CDlgMsgPreview::CDlgMsgPreview(wxWindow* owner, std::function<void()> closed)
    : IdDialog(owner, kDialogId, "Preview", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_timer(this, kTimerId),
      m_closed(std::move(closed))
{
    m_pArea = new plat::ui::CanvasPanel(this, kIdArea, wxPoint(kMarqueePreviewMargin, kMarqueePreviewMargin),
                                        wxSize(kMarqueeMaxAreaWidth, kMarqueeMaxAreaHeight), wxBORDER_NONE);
    m_pArea->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_pArea->SetBackgroundColour(*wxBLACK);
    m_pArea->SetPainter([this](plat::Canvas& canvas) { DrawArea(canvas); });
    m_pVScroll = new wxScrollBar(this, kIdVScroll, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    m_pHScroll = new wxScrollBar(this, kIdHScroll, wxDefaultPosition, wxDefaultSize, wxSB_HORIZONTAL);
    const int bar = m_pHScroll->GetBestSize().GetHeight();
    SetClientSize(kMarqueeMaxAreaWidth + 2 * kMarqueePreviewMargin + bar,
                  kMarqueeMaxAreaHeight + 2 * kMarqueePreviewMargin + bar);
    Bind(wxEVT_TIMER, &CDlgMsgPreview::OnTimer, this, kTimerId);
    Bind(wxEVT_SCROLL_LINEUP, &CDlgMsgPreview::OnScroll, this);
    Bind(wxEVT_SCROLL_LINEDOWN, &CDlgMsgPreview::OnScroll, this);
    Bind(wxEVT_SCROLL_PAGEUP, &CDlgMsgPreview::OnScroll, this);
    Bind(wxEVT_SCROLL_PAGEDOWN, &CDlgMsgPreview::OnScroll, this);
    Bind(wxEVT_SCROLL_THUMBTRACK, &CDlgMsgPreview::OnScroll, this);
    Bind(wxEVT_SCROLL_CHANGED, &CDlgMsgPreview::OnScroll, this);
}

CDlgMsgPreview::~CDlgMsgPreview()
{
    m_timer.Stop();
    if (m_closed)
        m_closed();
}

bool CDlgMsgPreview::OnInitDialog()
{
    IdDialog::OnInitDialog();
    if (!m_timer.IsRunning())
        m_timer.Start(kTimerPeriod);
    m_bRunning = true;
    return true;
}

void CDlgMsgPreview::OnCancel()
{
    m_timer.Stop();
    if (m_closed)
        m_closed();
    Destroy();
}

const MarqueeDisplayModel& CDlgMsgPreview::Model() const
{
    const auto models = MarqueeDisplayModels();
    return models[static_cast<size_t>(std::clamp(m_nModel, 0, static_cast<int>(models.size()) - 1))];
}

void CDlgMsgPreview::Relayout()
{
    if (m_pEntry == nullptr)
        return;
    m_bRunning = false;
    m_nScrollStep = 0;
    m_lines = m_pEditorLines ? *m_pEditorLines : std::vector<LINE1_PROP>{};
    const MarqueeDisplayModel& model = Model();
    const plat::Size area = MarqueePreviewAreaSize(model);
    const int left = kMarqueePreviewMargin + (kMarqueeMaxAreaWidth - area.cx) / 2;
    m_pArea->SetSize(left, kMarqueePreviewMargin, area.cx, area.cy);
    const int bar = m_pHScroll->GetBestSize().GetHeight();
    m_pHScroll->SetSize(left, kMarqueePreviewMargin + area.cy, area.cx, bar);
    m_pVScroll->SetSize(left + area.cx, kMarqueePreviewMargin, bar, area.cy);
    // Positions 1 .. lines - 3 and 1 .. characters - 19, one per page.
    m_pVScroll->SetScrollbar(0, 1, std::max(1, model.m_nLines - 3), 1);
    m_pVScroll->Show(model.m_nLines > 4);
    m_pHScroll->SetScrollbar(0, 1, std::max(1, model.m_nChars - 19), 1);
    m_pHScroll->Show(model.m_nChars > 20);
    SetClientSize(kMarqueeMaxAreaWidth + 2 * kMarqueePreviewMargin + bar, area.cy + 2 * kMarqueePreviewMargin + bar);
    m_pArea->Refresh(false);
    m_bRunning = true;
}

void CDlgMsgPreview::DrawArea(plat::Canvas& canvas)
{
    m_lines = m_pEditorLines ? *m_pEditorLines : std::vector<LINE1_PROP>{};
    m_bBlinkPhase = !m_bBlinkPhase;
    const MarqueeDisplayModel& model = Model();
    const plat::Size area = MarqueePreviewAreaSize(model);
    if (m_pEntry == nullptr) {
        canvas.FillRect(plat::Rect{0, 0, area.cx, area.cy}, plat::Brush::SolidColor(plat::RGB(0, 0, 0)));
        return;
    }
    const MarqueePreviewFrame frame = LayOutMarqueePreview(m_lines, *m_pEntry, model, m_nScrollStep);
    DrawMarqueePreview(canvas, frame, model, *m_pEntry, m_bBlinkPhase, m_pVScroll->GetThumbPosition() + 1,
                       m_pHScroll->GetThumbPosition() + 1);
}

void CDlgMsgPreview::OnTimer(wxTimerEvent&)
{
    if (m_bRunning)
        m_pArea->Refresh(false);
}

void CDlgMsgPreview::OnScroll(wxScrollEvent& event)
{
    event.Skip();
    m_pArea->Refresh(false);
}
