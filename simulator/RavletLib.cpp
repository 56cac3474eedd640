#include "simulator/RavletLib.h"

#include "simulator/SimulatorHost.h"

#include <memory>
#include <mutex>

namespace {

struct Library {
    std::mutex mutex;
    std::unique_ptr<sim::SimulatorHost> host;
    uint16_t port = sim::kDefaultEditorPort;
    /// The emulated flash outlives a stop, like the device's own.
    sim::FlashArea flash;
};

Library& TheLibrary()
{
    static Library library;
    return library;
}

}  // namespace

extern "C" void StartSimulator()
{
    auto& lib = TheLibrary();
    std::lock_guard lock(lib.mutex);
    if (lib.host)
        return;
    sim::SimulatorOptions options;
    options.editorPort = lib.port;
    lib.host = std::make_unique<sim::SimulatorHost>(options, std::move(lib.flash));
    lib.host->Start();
}

extern "C" void StopSimulator()
{
    auto& lib = TheLibrary();
    std::lock_guard lock(lib.mutex);
    if (!lib.host)
        return;
    lib.host->Stop();
    lib.flash = lib.host->TakeFlash();
    lib.host.reset();
}

extern "C" void SetSimulatorPort(int port)
{
    auto& lib = TheLibrary();
    std::lock_guard lock(lib.mutex);
    if (port >= 0 && port <= 65535)
        lib.port = static_cast<uint16_t>(port);
}

extern "C" int SimulatorPort()
{
    auto& lib = TheLibrary();
    std::lock_guard lock(lib.mutex);
    return lib.host ? lib.host->EditorPort() : 0;
}
