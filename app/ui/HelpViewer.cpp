/*
 * Serves help requests with one wx HTML help controller, kept for the book opened most recently. A
 * request's help file is turned into the ".htb" book beside it. The controller is reused while the
 * book stays the same, and it shows either the context page or the contents. RegisterHelpViewer
 * installs this handler and puts the earlier one back when the frame is destroyed.
 */
#include "app/ui/HelpViewer.h"

#include <filesystem>
#include <memory>

#include <wx/html/helpctrl.h>

#include "app/TarvoApp.h"
#include "app/ui/MainFrame.h"
#include "platform/ui/WxString.h"
#include "plclib/HelpDisplay.h"

namespace {

std::unique_ptr<wxHtmlHelpController> g_helpViewerController;
std::string g_helpViewerBook;

bool ShowHelpViewerRequest(const HelpRequest& request)
{
    const std::string book = HelpBookPath(request.helpFile);
    std::error_code error;
    if (!std::filesystem::is_regular_file(book, error)) {
        // Said once here: the context-id fallback would only repeat it.
        theApp().AppMessageBox("The help file \"" + book + "\" was not found.", plat::MB_ICONINFORMATION);
        return true;
    }
    if (!g_helpViewerController || g_helpViewerBook != book) {
        g_helpViewerController = std::make_unique<wxHtmlHelpController>();
        if (!g_helpViewerController->AddBook(wxFileName(plat::ui::ToWx(book)))) {
            // A book that fails to load leaves no controller, so the next request tries to load it
            // again.
            g_helpViewerController.reset();
            return false;
        }
        g_helpViewerBook = book;
    }
    if (request.command == HELP_CONTEXT)
        return g_helpViewerController->Display(static_cast<int>(request.contextId));
    return g_helpViewerController->DisplayContents();
}

}  // namespace

std::string HelpBookPath(const std::string& helpFile)
{
    return std::filesystem::path(helpFile).replace_extension(".htb").string();
}

void RegisterHelpViewer(CMainFrame& frame)
{
    // The handler that was in place before is kept in a shared_ptr so the destroy lambda can
    // restore it.
    auto previous = std::make_shared<HelpDisplayHandler>(SetHelpDisplayHandler(ShowHelpViewerRequest));
    frame.Bind(wxEVT_DESTROY, [&frame, previous](wxWindowDestroyEvent& event) {
        event.Skip();
        // Destroy events of child windows also arrive here; only the frame's own event removes the
        // handler.
        if (event.GetEventObject() != &frame)
            return;
        SetHelpDisplayHandler(*previous);
        g_helpViewerController.reset();
        g_helpViewerBook.clear();
    });
}
