/*
 * Holds one process-wide help handler under a mutex and forwards each help request to it.
 */
#include "plclib/HelpDisplay.h"

#include <mutex>

namespace {

std::mutex g_helpMutex;
HelpDisplayHandler g_helpHandler;

}  // namespace

HelpDisplayHandler SetHelpDisplayHandler(HelpDisplayHandler handler)
{
    std::lock_guard lock(g_helpMutex);
    std::swap(g_helpHandler, handler);
    return handler;
}

bool ShowHelp(const HelpRequest& request)
{
    HelpDisplayHandler handler;
    {
        std::lock_guard lock(g_helpMutex);
        // Copied under the lock and called after it is released, so a handler may install another
        // handler without deadlock.
        handler = g_helpHandler;
    }
    return handler ? handler(request) : false;
}
