#include "simulator/SimulatorHost.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <future>

namespace sim {

namespace {
constexpr auto kPassWait = std::chrono::milliseconds(1);

/// Said once on the simulator's log (standard error), with the system's reason; errno is the failure's.
void HostReportListenFailure(const char* server, const std::string& address, uint16_t port)
{
    const int reason = errno;
    std::fprintf(stderr, "RavletLib: the %s cannot listen on %s port %u (%s); running without it.%s\n", server,
                 address.c_str(), unsigned{port}, std::strerror(reason),
                 reason == EACCES && port != 0 && port < 1024 ? " Ports below 1024 need administrator rights."
                                                              : "");
}
}  // namespace

SimulatorHost::SimulatorHost(SimulatorOptions options, FlashArea flash)
    : m_options(std::move(options)), m_server(m_handoff)
{
    m_runtime.State().flash = std::move(flash);
    m_runtime.Connect(&m_handoff, &m_server);
    m_runtime.ConnectModbus(&m_modbus);
}

SimulatorHost::~SimulatorHost()
{
    Stop();
}

void SimulatorHost::Start()
{
    if (m_plcThread.joinable())
        return;
    std::promise<void> started;
    auto ready = started.get_future();
    m_plcThread = std::thread([this, &started] { SimulatorThreadProc(&started); });
    ready.wait();
}

void SimulatorHost::SimulatorThreadProc(std::promise<void>* started)
{
    m_runtime.InitializePlc([this] { StartEditorServer(); });
    started->set_value();
    PlcMainLoop();
}

void SimulatorHost::StartEditorServer()
{
    // Without a listener the PLC runs on; the editor then finds no device.
    if (m_server.Open(m_options.address, m_options.editorPort)) {
        m_editorPort = m_server.Port();
        m_server.Start();
    } else {
        HostReportListenFailure("device-protocol server", m_options.address, m_options.editorPort);
    }
    // Modbus TCP is apart from the editor's road: without it the simulator serves the editor as before.
    if (!m_modbus.StartModbusTcpServer(m_options.modbusAddress, m_options.modbusPort))
        HostReportListenFailure("Modbus TCP server", m_options.modbusAddress, m_options.modbusPort);
}

void SimulatorHost::PlcMainLoop()
{
    while (!m_handoff.Stopping()) {
        m_runtime.RunPass();
        // The wait ends early for an editor request, a Modbus request or the stop.
        if (m_modbus.Port() != 0 && m_handoff.WakeFd() >= 0) {
            if (m_modbus.WaitForRequests(m_handoff.WakeFd(), static_cast<int>(kPassWait.count())))
                m_handoff.DrainWake();
        } else {
            (void)m_handoff.WaitForStop(kPassWait);
        }
    }
}

void SimulatorHost::Stop()
{
    m_handoff.Stop();
    m_server.Stop();
    if (m_plcThread.joinable())
        m_plcThread.join();
    // The PLC thread waits on the Modbus clients' sockets: they close after it has ended.
    m_modbus.Stop();
    m_editorPort = 0;
}

FlashArea SimulatorHost::TakeFlash()
{
    return std::move(m_runtime.State().flash);
}

}  // namespace sim
