/*
 * Keeps one process-wide CommServices behind a mutex. Each accessor copies it under the lock and
 * calls the hook after releasing it, so a hook may itself call SetCommServices. When a hook is
 * empty, each accessor falls back: default settings, the platform message box, mode 0, or a
 * built-in exit from debug mode. A thread-local message sink takes precedence over every message
 * box.
 */
#include "comm/CommEnvironment.h"

#include "comm/CommInterface.h"
#include "platform/base/UserDialogs.h"

#include <mutex>

namespace {

std::mutex g_servicesMutex;
CommServices g_services;
// Thread-local, so a sink set on one thread affects only that thread's messages.
thread_local CommMessageSink t_messageSink;

CommServices Services()
{
    std::lock_guard lock(g_servicesMutex);
    return g_services;
}

// Without the online manager: take the PLC off its breakpoints, enable the
// outputs and start the scan, as the manager's own exit does.
void DefaultExitDebugMode(CCommInterface& comm)
{
    uint8_t reply[16];
    uint32_t length = 0;
    const uint8_t disableAll[] = {1};
    const uint8_t enableOutputs[] = {10, 1};
    (void)comm.SendCommandNoRetry(63, false, disableAll, reply, length);
    (void)comm.SendCommandNoRetry(63, false, enableOutputs, reply, length);
    (void)comm.SendCommandNoRetry(30, false, {}, reply, length);
}

}  // namespace

void SetCommServices(CommServices services)
{
    std::lock_guard lock(g_servicesMutex);
    g_services = std::move(services);
}

// Used when no settings hook is installed; the reference lets callers change these defaults.
CommSettings& CommDefaultSettings()
{
    static CommSettings settings;
    return settings;
}

CommSettings CurrentCommSettings()
{
    const auto services = Services();
    return services.settings ? services.settings() : CommDefaultSettings();
}

void SetThreadCommMessageSink(CommMessageSink sink) { t_messageSink = std::move(sink); }

int CommMessageBox(const std::string& text, uint32_t type, uint32_t stringId)
{
    // The sink consumes the message and OK is returned whatever kind of box was asked for.
    if (t_messageSink) {
        t_messageSink(text, type, stringId);
        return plat::IDOK;
    }
    const auto services = Services();
    if (services.messageBox)
        return services.messageBox(text, type, stringId);
    plat::MessageBoxRequest request;
    request.text = text;
    request.type = type;
    request.stringId = stringId;
    return plat::ShowMessageBox(request);
}

int CurrentOnlineMode()
{
    const auto services = Services();
    // With no hook installed, the mode is reported as 0.
    return services.onlineMode ? services.onlineMode() : 0;
}

void ExitDebugModeOn(CCommInterface& comm)
{
    const auto services = Services();
    if (services.exitDebugMode)
        services.exitDebugMode(comm);
    else
        DefaultExitDebugMode(comm);
}

int CurrentEditorOnlineState()
{
    const auto services = Services();
    return services.editorOnlineState ? services.editorOnlineState() : 0;
}
