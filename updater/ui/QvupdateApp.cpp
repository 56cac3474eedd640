/*
 * Runs the package selection dialog and, only after OK with a package chosen, the main dialog for
 * that path; the flag records that init ran.
 */
#include "updater/ui/QvupdateApp.h"

#include "platform/base/UserDialogs.h"
#include "updater/ui/InitialDlg.h"
#include "updater/ui/QvupdateDlg.h"
#include "updater/ui/UpdaterStrings.h"

namespace framsey {

namespace {
bool g_updaterStarted = false;
}

bool CQvupdateApp::Started()
{
    return g_updaterStarted;
}

bool CQvupdateApp::OnAppInit()
{
    g_updaterStarted = true;
    RegisterUpdaterStrings();
    SetAppName("Framsey");
    std::string package;
    {
        // Scoped so the selection dialog is gone before the main one opens.
        CInitialDlg initial(nullptr);
        if (initial.DoModal() != plat::IDOK || initial.m_packagePath.empty())
            return false;
        package = initial.m_packagePath;
    }
    CQvupdateDlg main(nullptr, package);
    main.DoModal();
    // The program ends when its dialogs have closed.
    return false;
}

}  // namespace framsey
