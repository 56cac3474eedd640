/*
 * Shows a borderless, always-on-top splash picture in two timed phases. ShowSplashScreen creates
 * the single instance held in g_pSplash, installs an application-wide event filter and runs a
 * nested event loop for the first phase. A key, mouse press or timer exits that loop through
 * HideSplashScreen, and the second phase's timer then starts. The next such event destroys the
 * window, removes the filter and runs the SetOnEnded callback. HideSplashScreenForFrame tears the
 * splash down without the callback, and the destructor clears the globals if the window goes some
 * other way.
 */
#include "app/ui/SplashWnd.h"

#include <wx/dcclient.h>
#include <wx/evtloop.h>

#include "app/ui/QvToolbar.h"
#include "outside/loader/ProgramLoader.h"
#include "platform/gfx/Canvas.h"

namespace {

bool g_bSplashEnabled = true;
CSplashWnd* g_pSplash = nullptr;
std::function<void()> g_fnOnEnded;

// Every key and button press of the program, and every timer, goes through
// here while the splash exists.
class CSplashEventFilter : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override
    {
        // Event_Processed swallows the event, so the key or click that ends the splash never
        // reaches the program.
        return CSplashWnd::PreTranslateAppMessage(event) ? Event_Processed : Event_Skip;
    }
};

std::unique_ptr<CSplashEventFilter> g_pFilter;

bool IsEndingEvent(const wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    // Any timer event counts, not only the splash's own, because the filter sees the whole
    // application's events.
    return type == wxEVT_KEY_DOWN || type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN
           || type == wxEVT_MIDDLE_DOWN || type == wxEVT_TIMER;
}

}  // namespace

wxBitmap DrawSplashPicture()
{
    constexpr int kWidth = 480;
    constexpr int kHeight = 280;
    const CProgramLoader& loader = GetProgramLoader();
    plat::ImageCanvas canvas(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        // Vertical gradient: the shade falls from 120 at the top to 41 at y = 279 (279*80/280 =
        // 79), giving green 90 to 50 and blue 180 to 101.
        const auto shade = static_cast<uint8_t>(120 - y * 80 / kHeight);
        canvas.FillSolidRect(0, y, kWidth, 1, plat::RGB(20, static_cast<uint8_t>(shade / 2 + 30), shade + 60));
    }
    canvas.SetBkMode(plat::BkMode::Transparent);
    canvas.SetTextColor(plat::RGB(255, 255, 255));
    plat::Font title;
    title.height = -44;
    title.weight = plat::FW_BOLD;
    canvas.SelectFont(title);
    canvas.DrawText(loader.GetAppName(), plat::Rect(30, 60, kWidth - 30, 130), plat::DT_LEFT | plat::DT_SINGLELINE);
    plat::Font line;
    line.height = -16;
    canvas.SelectFont(line);
    canvas.DrawText("Version" + loader.GetAppVersionDisplayStr(), plat::Rect(32, 135, kWidth - 30, 160),
                    plat::DT_LEFT | plat::DT_SINGLELINE);
    canvas.DrawText(loader.GetCompanyName(), plat::Rect(32, kHeight - 50, kWidth - 30, kHeight - 25),
                    plat::DT_LEFT | plat::DT_SINGLELINE);
    canvas.SelectPen(plat::Pen{plat::PenStyle::Solid, 3, plat::RGB(250, 200, 60)});
    canvas.MoveTo(30, 170);
    canvas.LineTo(kWidth - 30, 170);
    return ImageToBitmap(canvas.ToImage());
}

void CSplashWnd::EnableSplashScreen(bool enable) { g_bSplashEnabled = enable; }
bool CSplashWnd::IsSplashScreenEnabled() { return g_bSplashEnabled; }
CSplashWnd* CSplashWnd::Instance() { return g_pSplash; }
void CSplashWnd::SetOnEnded(std::function<void()> onEnded) { g_fnOnEnded = std::move(onEnded); }

CSplashWnd::CSplashWnd(wxWindow* parent)
    : wxFrame(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
              wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP | wxBORDER_NONE),
      m_picture(DrawSplashPicture()),
      m_timer(this, kTimerId),
      m_pParent(parent)
{
    SetClientSize(m_picture.GetWidth(), m_picture.GetHeight());
    SetCursor(wxCursor(wxCURSOR_ARROW));
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CSplashWnd::OnPaint, this);
    Bind(wxEVT_TIMER, &CSplashWnd::OnTimer, this, kTimerId);
    CentreOnScreen();
}

CSplashWnd::~CSplashWnd()
{
    // Only the live instance clears the globals, so destroying any other splash leaves the current
    // filter in place.
    if (g_pSplash == this) {
        g_pSplash = nullptr;
        if (g_pFilter) {
            wxEvtHandler::RemoveFilter(g_pFilter.get());
            g_pFilter.reset();
        }
    }
}

void CSplashWnd::ShowSplashScreen(wxWindow* parent)
{
    // At most one splash exists at a time; a call while one exists does nothing.
    if (!g_bSplashEnabled || g_pSplash != nullptr)
        return;
    g_pSplash = new CSplashWnd(parent);
    g_pFilter = std::make_unique<CSplashEventFilter>();
    wxEvtHandler::AddFilter(g_pFilter.get());
    g_pSplash->Show();
    g_pSplash->Update();
    g_pSplash->m_timer.StartOnce(kFirstPhaseMs);

    // The first phase holds up the frame's creation, as the wait on the
    // splash's own messages did.
    wxGUIEventLoop loop;
    g_pSplash->m_pFirstPhaseLoop = &loop;
    // Blocks until HideSplashScreen or HideSplashScreenForFrame exits the loop.
    loop.Run();
    // HideSplashScreenForFrame may have cleared g_pSplash while the loop ran; the window is then
    // already being destroyed, so no second phase starts.
    if (g_pSplash == nullptr)
        return;
    g_pSplash->m_pFirstPhaseLoop = nullptr;
    g_pSplash->m_bFirstPhase = false;
    g_pSplash->m_timer.StartOnce(kSecondPhaseMs);
}

bool CSplashWnd::PreTranslateAppMessage(const wxEvent& event)
{
    if (g_pSplash == nullptr || !IsEndingEvent(event))
        return false;
    HideSplashScreen();
    return true;
}

void CSplashWnd::HideSplashScreen()
{
    CSplashWnd* splash = g_pSplash;
    if (splash == nullptr)
        return;
    splash->m_timer.Stop();
    // In the first phase only the nested loop is exited, and ShowSplashScreen resumes after
    // loop.Run to start the second phase.
    if (splash->m_bFirstPhase) {
        if (splash->m_pFirstPhaseLoop != nullptr)
            splash->m_pFirstPhaseLoop->Exit();
        return;
    }
    splash->Hide();
    // Destroy on a top-level window deletes it later, so the globals are cleared right away to
    // stop filtering events meanwhile.
    splash->Destroy();
    g_pSplash = nullptr;
    if (g_pFilter) {
        wxEvtHandler::RemoveFilter(g_pFilter.get());
        g_pFilter.reset();
    }
    if (g_fnOnEnded)
        g_fnOnEnded();
}

void CSplashWnd::HideSplashScreenForFrame(wxWindow* parent)
{
    CSplashWnd* splash = g_pSplash;
    if (splash == nullptr || splash->m_pParent != parent)
        return;
    splash->m_timer.Stop();
    if (splash->m_pFirstPhaseLoop != nullptr)
        splash->m_pFirstPhaseLoop->Exit();
    g_pSplash = nullptr;
    if (g_pFilter) {
        wxEvtHandler::RemoveFilter(g_pFilter.get());
        g_pFilter.reset();
    }
    // No SetOnEnded callback runs here, since the parent frame is going away.
    splash->Destroy();
}

void CSplashWnd::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.DrawBitmap(m_picture, 0, 0);
}

void CSplashWnd::OnTimer(wxTimerEvent& event)
{
    // Normally the event filter has taken the timer already.
    if (!PreTranslateAppMessage(event))
        event.Skip();
}
