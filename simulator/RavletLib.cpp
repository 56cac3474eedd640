#include "simulator/RavletLib.h"

#include <atomic>

namespace {
std::atomic<bool> g_running{false};
}

extern "C" void StartSimulator()
{
    g_running = true;
}

extern "C" void StopSimulator()
{
    g_running = false;
}
