/*
 * Keeps one process-wide library state behind a mutex and exposes C entry points that create,
 * start, stop and query a single SimulatorHost. The setters only store values that StartSimulator
 * copies into the options, so they take effect at the next start. The port queries ask the running
 * host and give 0 when there is none. The flash area moves into the host on start and back out on
 * stop, so its contents carry across restarts.
 */
#include "simulator/RavletLib.h"

#include "simulator/SimulatorHost.h"

#include <memory>
#include <mutex>
#include <string>

namespace {

struct Library {
    std::mutex mutex;
    std::unique_ptr<sim::SimulatorHost> host;
    uint16_t port = sim::kDefaultEditorPort;
    std::string modbusAddress = "127.0.0.1";
    uint16_t modbusPort = sim::kDefaultModbusPort;
    /// The emulated flash outlives a stop, like the device's own.
    sim::FlashArea flash;
};

Library& TheLibrary()
{
    // A function-local static is built on first use, and every export shares this one instance.
    static Library library;
    return library;
}

}  // namespace

extern "C" void StartSimulator()
{
    auto& lib = TheLibrary();
    std::lock_guard lock(lib.mutex);
    // While a host runs, a second start returns at once, so settings changed meanwhile wait for a
    // stop and a restart.
    if (lib.host)
        return;
    sim::SimulatorOptions options;
    options.editorPort = lib.port;
    options.modbusAddress = lib.modbusAddress;
    options.modbusPort = lib.modbusPort;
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
    // The flash is taken back after Stop and before the host is destroyed, so the next start moves
    // the same contents into the new host.
    lib.flash = lib.host->TakeFlash();
    lib.host.reset();
}

extern "C" void SetSimulatorPort(int port)
{
    auto& lib = TheLibrary();
    std::lock_guard lock(lib.mutex);
    // Values outside 0..65535 are ignored and keep the previous port; 0 is stored as given.
    if (port >= 0 && port <= 65535)
        lib.port = static_cast<uint16_t>(port);
}

extern "C" int SimulatorPort()
{
    auto& lib = TheLibrary();
    std::lock_guard lock(lib.mutex);
    return lib.host ? lib.host->EditorPort() : 0;
}

extern "C" void SetSimulatorModbusServer(const char* address, int port)
{
    auto& lib = TheLibrary();
    std::lock_guard lock(lib.mutex);
    if (address != nullptr && *address != '\0')
        lib.modbusAddress = address;
    if (port >= 0 && port <= 65535)
        lib.modbusPort = static_cast<uint16_t>(port);
}

extern "C" int SimulatorModbusPort()
{
    auto& lib = TheLibrary();
    std::lock_guard lock(lib.mutex);
    return lib.host ? lib.host->ModbusPort() : 0;
}
