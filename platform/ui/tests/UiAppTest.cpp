/*
 * Checks that UiApp installs the message-box and file-dialog handlers before OnAppInit runs, keeps
 * them until OnExit, and removes them again when OnAppInit fails. HandlersInstalled reads the
 * global handler state without changing it, and ProbeScope builds a ProbeApp for one test and puts
 * the test program's own wx application instance back around it.
 */
#include "platform/ui/UiApp.h"

#include <gtest/gtest.h>

#include "platform/base/UserDialogs.h"

namespace plat::ui {
namespace {

// Each setter returns the handler it replaces, so swapping in null and then restoring the old
// value reads the state and leaves it as it was; both handlers must be set for a true result.
bool HandlersInstalled()
{
    MessageBoxHandler message = SetMessageBoxHandler(nullptr);
    FileDialogHandler file = SetFileDialogHandler(nullptr);
    const bool installed = message && file;
    SetMessageBoxHandler(std::move(message));
    SetFileDialogHandler(std::move(file));
    return installed;
}

class ProbeApp : public UiApp {
public:
    explicit ProbeApp(bool startOk) : m_startOk(startOk) {}
    bool handlersAtStart = false;

protected:
    bool OnAppInit() override
    {
        // Recorded inside OnAppInit, so the test can tell that the handlers were already in place
        // before the application's own start-up code ran.
        handlersAtStart = HandlersInstalled();
        return m_startOk;
    }

private:
    bool m_startOk;
};

// A wx application object makes itself the instance while it lives; the
// test's own one is put back around the probe.
class ProbeScope {
public:
    // Building the ProbeApp makes it the wx instance, so the saved instance is set again at once;
    // the destructor restores it once more after deleting the probe.
    explicit ProbeScope(bool startOk) : m_saved(wxApp::GetInstance()), m_probe(new ProbeApp(startOk))
    {
        wxApp::SetInstance(m_saved);
    }
    ~ProbeScope()
    {
        delete m_probe;
        wxApp::SetInstance(m_saved);
    }
    ProbeApp& operator*() const { return *m_probe; }
    ProbeApp* operator->() const { return m_probe; }

private:
    wxAppConsole* m_saved;
    ProbeApp* m_probe;
};

TEST(UiApp, InstallsDialogHandlersForTheApplicationsLife)
{
    ASSERT_FALSE(HandlersInstalled()) << "GUI tests must run without dialog handlers";
    ProbeScope app(true);
    ASSERT_TRUE(app->OnInit());
    EXPECT_TRUE(app->handlersAtStart);
    EXPECT_TRUE(HandlersInstalled());
    app->OnExit();
    EXPECT_FALSE(HandlersInstalled());
}

TEST(UiApp, FailedStartRemovesDialogHandlers)
{
    ProbeScope app(false);
    EXPECT_FALSE(app->OnInit());
    EXPECT_TRUE(app->handlersAtStart);
    EXPECT_FALSE(HandlersInstalled());
}

}  // namespace
}  // namespace plat::ui
