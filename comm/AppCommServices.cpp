/*
 * Builds the CommServices that the communication layer calls back into and installs them once. The
 * settings hook reads the program globals, the Nubrix module and the application's address and
 * port each time it is called, not once at install, so later changes are seen. Messages go to the
 * application's message box. Callers may add further hooks before the services are stored, and a
 * debug option switches on buffer logging.
 */
#include "comm/AppCommServices.h"

#include "app/Globals.h"
#include "app/TarvoApp.h"
#include "comm/CommEnvironment.h"
#include "comm/CommStrings.h"
#include "outside/comm/CommLog.h"
#include "outside/comm/SerialComm.h"
#include "outside/ethernet/NubrixLibrary.h"

void InstallAppCommServices(void (*addHooks)(CommServices&))
{
    RegisterCommStrings();
    CommServices services;
    services.settings = [] {
        CommSettings settings;
        settings.comMode = g_nComMode;
        settings.nubrix = g_bNubrixDevice != 0;
        settings.nubrixModule = CNubrixLibrary::Instance().Module();
        settings.comPort = g_strComPort;
        settings.ipAddress = theApp().m_ipAddress;
        settings.ethernetPort = theApp().m_nEthernetPort;
        return settings;
    };
    services.messageBox = [](const std::string& text, uint32_t type, uint32_t) {
        return theApp().AppMessageBox(text, type);
    };
    // Hooks are added before SetCommServices, because the services are stored as one copy and
    // later changes to this local would be lost.
    if (addHooks != nullptr)
        addHooks(services);
    SetCommServices(std::move(services));
    if (theApp().IsDebugOptionSet(std::string(devcomm::kLogSwitch)))
        CSerialComm::m_objDebugDialog.bLogBuffers = true;
}
