// The editor's executable. The program-wide objects are built before wx
// starts and taken down after it has ended.

#include <wx/wx.h>

#include "app/TarvoApp.h"
#include "app/ui/AllStrings.h"
#include "app/ui/ProgramGlobals.h"
#include "outside/comm/SerialComm.h"
#include "outside/loader/ProgramLoader.h"
#include "platform/ui/UiApp.h"

namespace {

constexpr int32_t kPlacementRecordLength = 44;
constexpr int32_t kShowNormal = 1;
constexpr int32_t kShowMinimized = 2;
constexpr int32_t kShowMaximized = 3;

/// What the application object asks of the main window.
class CMainWindowHooks : public CAppWindowHooks {
public:
    void SetFrame(wxFrame* frame) { m_pFrame = frame; }

    bool HasMainWindow() const override { return m_pFrame != nullptr; }
    bool IsMainWindowMinimised() const override { return m_pFrame != nullptr && m_pFrame->IsIconized(); }

    bool GetMainWindowPlacement(CWindowPlacement& placement) const override
    {
        if (m_pFrame == nullptr)
            return false;
        placement = theApp().m_windowPlacement;
        placement.length = kPlacementRecordLength;
        placement.showCmd = m_pFrame->IsIconized() ? kShowMinimized
                                                   : (m_pFrame->IsMaximized() ? kShowMaximized : kShowNormal);
        // A maximised frame does not tell its restored size; keep the last one.
        if (!m_pFrame->IsMaximized()) {
            const wxRect rect = m_pFrame->GetRect();
            placement.normalLeft = rect.GetLeft();
            placement.normalTop = rect.GetTop();
            placement.normalRight = rect.GetRight() + 1;
            placement.normalBottom = rect.GetBottom() + 1;
        }
        return true;
    }

    void PostCloseMainWindow() override
    {
        if (m_pFrame != nullptr)
            m_pFrame->CallAfter([frame = m_pFrame] { frame->Close(); });
    }

    void PostQuitMessage(int) override
    {
        if (wxTheApp != nullptr)
            wxTheApp->CallAfter([] { wxTheApp->ExitMainLoop(); });
    }

private:
    wxFrame* m_pFrame = nullptr;
};

class CLumbrelApp : public plat::ui::UiApp {
protected:
    bool OnAppInit() override
    {
        CTarvoApp& app = theApp();
        app.SetProgramFolders();
        app.SetRegistryKey(GetProgramLoader().GetCompanyBrandName());
        CSerialComm::LoadCOMPorts();
        app.LoadSettings();
        app.SetTempFolder();
        CSerialComm::m_objDebugDialog.bLogBuffers = app.IsDebugOptionSet("LOG COMM BUFFER");
        if (app.FatalErrorRaised())
            return false;

        const CProgramLoader& loader = GetProgramLoader();
        auto* frame = new wxFrame(nullptr, wxID_ANY,
                                  wxString::FromUTF8(loader.GetAppName() + loader.GetAppVersionDisplayStr()),
                                  wxDefaultPosition, wxSize(1024, 768));
        PlaceFrame(*frame, app);
        // Settings are saved while the frame still tells its placement.
        frame->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
            theApp().SaveSettings();
            m_hooks.SetFrame(nullptr);
            event.Skip();
        });
        m_hooks.SetFrame(frame);
        app.SetWindowHooks(&m_hooks);
        SetTopWindow(frame);
        frame->Show();
        return true;
    }

    int OnAppExit() override
    {
        m_hooks.SetFrame(nullptr);
        theApp().SaveSettings();
        theApp().SetWindowHooks(nullptr);
        return 0;
    }

private:
    static void PlaceFrame(wxFrame& frame, const CTarvoApp& app)
    {
        const CWindowPlacement& placement = app.m_windowPlacement;
        const wxRect rect(wxPoint(placement.normalLeft, placement.normalTop),
                          wxPoint(placement.normalRight - 1, placement.normalBottom - 1));
        if (app.m_bNoPlacementStored || rect.IsEmpty()) {
            frame.Centre();
            return;
        }
        frame.SetSize(rect);
        if (placement.showCmd == kShowMaximized)
            frame.Maximize();
    }

    CMainWindowHooks m_hooks;
};

}  // namespace

int main(int argc, char** argv)
{
    const auto globals = ConstructProgramGlobals();
    RegisterAllStrings();
    return plat::ui::RunApp(std::make_unique<CLumbrelApp>(), argc, argv);
}
