#pragma once
// The start of every wx program of the system: the common set-up runs in
// UiApp::OnInit before the derived application's own start.

#include <memory>

#include <wx/app.h>

namespace plat::ui {

class UiApp : public wxApp {
public:
    /// Initialises the image handlers and installs the dialog handlers, then
    /// calls OnAppInit(). Derived applications override OnAppInit instead.
    bool OnInit() final;
    /// Calls OnAppExit(), then removes the dialog handlers, so that a message
    /// shown after wx is gone goes to standard error instead of a dead window.
    int OnExit() final;

protected:
    /// The application's own start; false ends the program.
    virtual bool OnAppInit() { return true; }
    /// The application's own end; the result is the exit code.
    virtual int OnAppExit() { return 0; }
};

/// Runs the application from main(): makes it wx's application object and
/// runs wx's entry (start-up, event loop, clean-up). wx deletes the object
/// at clean-up. Returns the program's exit code.
int RunApp(std::unique_ptr<wxApp> app, int argc, char** argv);

}  // namespace plat::ui
