// Framsey, the standalone updater: sends a packaged project and firmware to a
// panel or PLC.

#include <memory>

#include "updater/ui/QvupdateApp.h"

int main(int argc, char** argv)
{
    plat::ui::RunApp(std::make_unique<framsey::CQvupdateApp>(), argc, argv);
    // The dialogs end the program with exit code 0; a display that does not open is a failure.
    return framsey::CQvupdateApp::Started() ? 0 : 1;
}
