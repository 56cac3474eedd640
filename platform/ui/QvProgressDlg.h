#pragma once
// The small borderless progress dialog of long operations that run on the
// user-interface thread: three lines of text and a bar, with the window that
// started the operation disabled while it is open. The operation updates it
// between its steps; one that cannot measure its progress lets a 100 ms
// timer step the bar.

#include <string>

#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/timer.h>

namespace plat::ui {

/// A progress bar that can print its percentage in its middle.
class CTextProgressCtrl : public wxWindow {
public:
    CTextProgressCtrl() = default;
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

    void SetShowText(bool show);
    void SetRange(int lower, int upper);
    void SetPos(int position);
    void SetStep(int step) { m_nStep = step; }
    /// Advances by the step; past the upper end it starts again at the lower.
    int StepIt();
    [[nodiscard]] int GetPos() const { return m_nPos; }
    [[nodiscard]] int GetLower() const { return m_nLower; }
    [[nodiscard]] int GetUpper() const { return m_nUpper; }
    [[nodiscard]] bool IsShowingText() const { return m_bShowText; }

private:
    void OnPaint(wxPaintEvent& event);

    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nPos = 0;
    int m_nStep = 10;
    bool m_bShowText = false;
};

class CQvProgressDlg : public wxDialog {
public:
    static constexpr int kTemplateId = 344;
    static constexpr int kIdLine1 = 1389;
    static constexpr int kIdLine2 = 1312;
    static constexpr int kIdLine3 = 1313;
    static constexpr int kIdProgress = 1630;
    static constexpr int kStepTimerId = 5555;
    static constexpr int kStepTimerPeriodMs = 100;

    /// Shows the dialog at once over the owner (null: the active dialog,
    /// else the main window), with the text in line 2.
    CQvProgressDlg(wxWindow* owner, const std::string& text, bool autoStep = false);
    /// The same with the text of a string id; no automatic stepping.
    CQvProgressDlg(wxWindow* owner, uint32_t stringId);
    ~CQvProgressDlg() override;

    bool Create(wxWindow* owner, const std::string& text);
    /// Line 1, 3, or (2 and any other number) 2; null when closed.
    [[nodiscard]] wxStaticText* GetTextLine(int line) const;
    void SetLineText(int line, const std::string& text);
    void SetText1(const std::string& text);
    void SetText2(const std::string& text, bool step = false);
    void SetText3(const std::string& text, bool step = false);
    void SetRange(int lower, int upper);
    void SetPos(int position);
    void StepIt();
    void StartAutoStep();
    void KillStepTimer();
    /// Stops the timer, enables the owner again and closes the window.
    void Close();
    /// Escape ends it as Close does.
    void OnCancel();

    [[nodiscard]] bool HasWindow() const { return m_bOpen; }
    [[nodiscard]] bool IsStepTimerRunning() const { return m_stepTimer.IsRunning(); }
    [[nodiscard]] wxWindow* GetOwnerWindow() const { return m_pOwner; }
    [[nodiscard]] CTextProgressCtrl& ProgressBar() { return m_progress; }

private:
    void OnTimer(wxTimerEvent& event);

    CTextProgressCtrl m_progress;
    wxTimer m_stepTimer;
    wxWindow* m_pOwner = nullptr;
    bool m_bOpen = false;
};

}  // namespace plat::ui
