#pragma once
// The editor's wx application: start-up in the order of the application
// object (command line, folders, settings, main frame with its splash) and
// the orderly shut-down.

#include <memory>

#include "platform/ui/UiApp.h"

class CMainFrame;
class CMainWindowHooks;

class CLumbrelApp : public plat::ui::UiApp {
public:
    CLumbrelApp();
    ~CLumbrelApp() override;

    /// After the splash: shows the main window and starts the panes on the
    /// ladder kind. The start-up dialog loop joins here when it is built.
    static void ShowMainFrameAndStartup();

    /// A failed wx check goes to standard error; it never stops the user's work with a box.
    void OnAssertFailure(const wxChar* file, int line, const wxChar* func, const wxChar* cond,
                         const wxChar* msg) override;

protected:
    bool OnAppInit() override;
    int OnAppExit() override;

private:
    std::unique_ptr<CMainWindowHooks> m_pHooks;
};

/// The services the subsystems are lent at start-up, once the settings are
/// read: the command layer's, the property sheets' pages, the tag dialogs.
void InstallEditorServices();

/// The shut-down steps of the application object that need no window:
/// the project's transfer temporary file, the language texts, the
/// symbol-library program this run started.
void RunShutdownCleanup();
