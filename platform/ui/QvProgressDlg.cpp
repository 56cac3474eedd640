/*
 * Implements a small borderless progress dialog and the bar it uses. CTextProgressCtrl keeps a
 * range, position and step, and repaints itself, with an optional centred percentage, whenever one
 * changes. CQvProgressDlg disables its owner window, builds three centred text lines and the bar
 * in dialog units, and shows itself at once. Every setter does nothing once Close has run, since
 * the window is hidden but not destroyed until the object goes. Automatic stepping uses a 100 ms
 * timer that steps the bar through 0 to 100 again and again.
 */
#include "platform/ui/QvProgressDlg.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/toplevel.h>

#include "platform/base/StringTable.h"
#include "platform/ui/WxString.h"

namespace plat::ui {

// ---- the bar -----------------------------------------------------------------------------------

bool CTextProgressCtrl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
{
    if (!wxWindow::Create(parent, id, pos, size, wxBORDER_SUNKEN | wxFULL_REPAINT_ON_RESIZE))
        return false;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CTextProgressCtrl::OnPaint, this);
    return true;
}

void CTextProgressCtrl::SetShowText(bool show)
{
    m_bShowText = show;
    Refresh(false);
}

void CTextProgressCtrl::SetRange(int lower, int upper)
{
    m_nLower = lower;
    m_nUpper = upper;
    // The position is kept within the range even when the bounds are given in reverse order.
    m_nPos = std::clamp(m_nPos, std::min(lower, upper), std::max(lower, upper));
    Refresh(false);
}

void CTextProgressCtrl::SetPos(int position)
{
    m_nPos = std::clamp(position, std::min(m_nLower, m_nUpper), std::max(m_nLower, m_nUpper));
    Refresh(false);
}

int CTextProgressCtrl::StepIt()
{
    const int previous = m_nPos;
    m_nPos += m_nStep;
    // Example: range 0 to 100, step 10, position 95 becomes 105, which wraps to 5; the value
    // before the step is returned.
    if (m_nPos > m_nUpper)
        m_nPos = m_nLower + (m_nPos - m_nUpper);
    Refresh(false);
    return previous;
}

void CTextProgressCtrl::OnPaint(wxPaintEvent&)
{
    // The buffered DC, together with the paint background style set in Create, keeps the bar from
    // flickering as it is redrawn.
    wxAutoBufferedPaintDC dc(this);
    const wxRect client(GetClientSize());
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    const int span = m_nUpper - m_nLower;
    // An empty or reversed range draws no filled part and reads 0%.
    const double fraction = span > 0 ? static_cast<double>(m_nPos - m_nLower) / span : 0.0;
    wxRect done = client;
    // Example: range 0 to 100, position 37 and a 200-pixel width fill 74 pixels, and the label
    // reads 37%.
    done.SetWidth(static_cast<int>(client.GetWidth() * std::clamp(fraction, 0.0, 1.0)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
    dc.DrawRectangle(done);
    if (!m_bShowText)
        return;
    const wxString text = wxString::Format("%d%%", static_cast<int>(fraction * 100.0 + 0.5));
    // The text reads in both halves: highlight text over the done part.
    dc.SetFont(GetFont());
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    dc.DrawLabel(text, client, wxALIGN_CENTRE);
    // The second pass draws the same label clipped to the filled part only, in the highlight text
    // colour.
    dc.SetClippingRegion(done);
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
    dc.DrawLabel(text, client, wxALIGN_CENTRE);
    dc.DestroyClippingRegion();
}

// ---- the dialog -------------------------------------------------------------------------------

CQvProgressDlg::CQvProgressDlg(wxWindow* owner, const std::string& text, bool autoStep)
    : m_stepTimer(this, kStepTimerId)
{
    // Bound before Create, which may start the timer through the caller's StartAutoStep.
    Bind(wxEVT_TIMER, &CQvProgressDlg::OnTimer, this);
    Create(owner, text);
    if (autoStep)
        StartAutoStep();
}

CQvProgressDlg::CQvProgressDlg(wxWindow* owner, uint32_t stringId) : m_stepTimer(this, kStepTimerId)
{
    Bind(wxEVT_TIMER, &CQvProgressDlg::OnTimer, this);
    // The text is loaded from the string table by its id.
    Create(owner, plat::StringTable::Instance().Load(stringId));
}

CQvProgressDlg::~CQvProgressDlg()
{
    // Re-enables the owner if the dialog was still open.
    Close();
}

bool CQvProgressDlg::Create(wxWindow* owner, const std::string& text)
{
    // Stops any timer left from an earlier Create on this object.
    m_stepTimer.Stop();
    if (owner == nullptr) {
        // Without an owner the active window is used only when it is a dialog, otherwise the
        // application's top window.
        wxWindow* active = wxGetActiveWindow();
        if (dynamic_cast<wxDialog*>(active) != nullptr)
            owner = active;
        else if (wxTheApp != nullptr)
            owner = wxTheApp->GetTopWindow();
    }
    m_pOwner = owner;
    if (m_pOwner != nullptr)
        m_pOwner->Disable();
    // No parent: the owner is disabled, and the dialog belongs to the operation.
    if (!wxDialog::Create(nullptr, kTemplateId, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                          wxBORDER_SIMPLE | wxSTAY_ON_TOP)) {
        // Creation failed: the owner disabled just above is enabled again.
        if (m_pOwner != nullptr)
            m_pOwner->Enable();
        return false;
    }
    // 236 by 74 dialog units, so the layout follows the dialog font.
    SetClientSize(ConvertDialogToPixels(wxSize(236, 74)));
    const auto at = [this](int x, int y, int w, int h) {
        return std::make_pair(ConvertDialogToPixels(wxPoint(x, y)), ConvertDialogToPixels(wxSize(w, h)));
    };
    const long lineStyle = wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE;
    const int lineIds[] = {kIdLine1, kIdLine2, kIdLine3};
    const int lineTops[] = {5, 17, 29};
    for (int i = 0; i < 3; ++i) {
        const auto [pos, size] = at(11, lineTops[i], 215, 8);
        new wxStaticText(this, lineIds[i], wxEmptyString, pos, size, lineStyle);
    }
    const auto [barPos, barSize] = at(9, 48, 218, 14);
    m_progress.Create(this, kIdProgress, barPos, barSize);
    m_progress.SetShowText(true);
    // Set before the text lines are filled, as GetTextLine returns null while the dialog is
    // closed.
    m_bOpen = true;
    CentreOnScreen();
    // The screen centre is the fallback; an owner moves the dialog over the owner's centre.
    if (m_pOwner != nullptr) {
        const wxRect ownerRect = m_pOwner->GetScreenRect();
        const wxSize size = GetSize();
        Move(ownerRect.GetLeft() + (ownerRect.GetWidth() - size.GetWidth()) / 2,
             ownerRect.GetTop() + (ownerRect.GetHeight() - size.GetHeight()) / 2);
    }
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE)
            OnCancel();
        else
            event.Skip();
    });
    // Shown before the texts are set so that each line's Update paints at once, and Update paints
    // the whole dialog before the operation goes on.
    Show();
    SetLineText(1, {});
    SetLineText(3, {});
    SetLineText(2, text);
    Update();
    return true;
}

wxStaticText* CQvProgressDlg::GetTextLine(int line) const
{
    if (!m_bOpen)
        return nullptr;
    const int id = line == 1 ? kIdLine1 : line == 3 ? kIdLine3 : kIdLine2;
    return dynamic_cast<wxStaticText*>(FindWindow(id));
}

void CQvProgressDlg::SetLineText(int line, const std::string& text)
{
    if (wxStaticText* control = GetTextLine(line)) {
        control->SetLabelText(ToWx(text));
        // Repaints the line at once, as the operation's loop may not let paint events through.
        control->Update();
    }
}

void CQvProgressDlg::SetText1(const std::string& text)
{
    SetLineText(1, text);
}

void CQvProgressDlg::SetText2(const std::string& text, bool step)
{
    SetLineText(2, text);
    if (step)
        StepIt();
}

void CQvProgressDlg::SetText3(const std::string& text, bool step)
{
    SetLineText(3, text);
    if (step)
        StepIt();
}

void CQvProgressDlg::SetRange(int lower, int upper)
{
    if (!m_bOpen)
        return;
    m_progress.SetRange(lower, upper);
    // The position ends at 0 clamped into the new range: range 10 to 20 starts at 10, and range 0
    // to 50 at 0.
    m_progress.SetPos(lower);
    m_progress.SetPos(0);
    m_progress.SetStep(1);
}

void CQvProgressDlg::SetPos(int position)
{
    if (m_bOpen)
        m_progress.SetPos(position);
}

void CQvProgressDlg::StepIt()
{
    if (m_bOpen) {
        m_progress.StepIt();
        m_progress.Update();
    }
}

void CQvProgressDlg::StartAutoStep()
{
    if (!m_bOpen)
        return;
    // The bar then moves one step of 1 every 100 ms, wrapping from 100 to 1 after about ten
    // seconds.
    m_stepTimer.Start(kStepTimerPeriodMs);
    SetRange(0, 100);
    m_progress.SetShowText(false);
    StepIt();
}

void CQvProgressDlg::KillStepTimer()
{
    m_stepTimer.Stop();
}

void CQvProgressDlg::OnTimer(wxTimerEvent& event)
{
    // Timer events with another id are passed on.
    if (event.GetId() == kStepTimerId)
        StepIt();
    else
        event.Skip();
}

void CQvProgressDlg::Close()
{
    // The timer stops even when the dialog is already closed.
    KillStepTimer();
    if (!m_bOpen)
        return;
    // Cleared first so every later setter is a no-op.
    m_bOpen = false;
    if (m_pOwner != nullptr)
        m_pOwner->Enable();
    // The window itself goes with the object, which the operation owns.
    Hide();
}

void CQvProgressDlg::OnCancel()
{
    Close();
}

}  // namespace plat::ui
