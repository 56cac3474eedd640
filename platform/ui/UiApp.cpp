#include "platform/ui/UiApp.h"

#include <wx/image.h>
#include <wx/init.h>

#include "platform/ui/DialogHandlers.h"

namespace plat::ui {

bool UiApp::OnInit()
{
    wxInitAllImageHandlers();
    InstallDialogHandlers();
    // wx's own command-line parsing is left out on purpose: it would refuse
    // the project file a user passes. wx calls OnExit only after a
    // successful start, so a failed one removes the handlers itself.
    if (OnAppInit())
        return true;
    RemoveDialogHandlers();
    return false;
}

int UiApp::OnExit()
{
    const int code = OnAppExit();
    RemoveDialogHandlers();
    wxApp::OnExit();
    return code;
}

int RunApp(std::unique_ptr<wxApp> app, int argc, char** argv)
{
    // wxEntryCleanup deletes the application object.
    wxApp::SetInstance(app.release());
    return wxEntry(argc, argv);
}

}  // namespace plat::ui
