#pragma once
// The splash window: alone on the screen for up to 3 seconds while the main
// frame is being created (a key press or click ends that phase), then 1
// second more or until the next key, click or timer event; its end starts the
// main window's start-up.

#include <functional>
#include <memory>

#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/timer.h>

class wxGUIEventLoop;

class CSplashWnd : public wxFrame {
public:
    static constexpr int kTimerId = 5555;
    static constexpr int kFirstPhaseMs = 3000;
    static constexpr int kSecondPhaseMs = 1000;

    static void EnableSplashScreen(bool enable);
    [[nodiscard]] static bool IsSplashScreenEnabled();
    /// Shows the splash over the parent and waits out its first phase.
    /// Nothing when the splash is disabled or one exists.
    static void ShowSplashScreen(wxWindow* parent);
    /// True (consumed) when a splash exists and the event ends it: a key or
    /// mouse-button press, or a timer event.
    static bool PreTranslateAppMessage(const wxEvent& event);
    /// Ends the current phase: in the first only the timer stops; afterwards
    /// the window goes and the start-up runs.
    static void HideSplashScreen();
    /// The parent frame is going: the splash goes with it, without start-up.
    static void HideSplashScreenForFrame(wxWindow* parent);
    [[nodiscard]] static CSplashWnd* Instance();
    /// What runs when the splash has ended (the main window's start-up).
    static void SetOnEnded(std::function<void()> onEnded);

    [[nodiscard]] bool IsFirstPhase() const { return m_bFirstPhase; }
    ~CSplashWnd() override;

private:
    explicit CSplashWnd(wxWindow* parent);
    void OnPaint(wxPaintEvent& event);
    void OnTimer(wxTimerEvent& event);

    wxBitmap m_picture;
    wxTimer m_timer;
    bool m_bFirstPhase = true;
    wxGUIEventLoop* m_pFirstPhaseLoop = nullptr;
    wxWindow* m_pParent = nullptr;
};

/// The splash picture: product data of ours, drawn with the program's canvas.
[[nodiscard]] wxBitmap DrawSplashPicture();
