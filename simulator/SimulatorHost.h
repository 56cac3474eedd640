#pragma once
// The running simulator: the PLC thread with its runtime, and the editor
// server thread that it starts. Threads stop cooperatively and are joined.

#include "simulator/EditorServer.h"
#include "simulator/ModbusTcpServer.h"
#include "simulator/PlcRuntime.h"
#include "simulator/RequestHandoff.h"

#include <future>
#include <memory>
#include <string>
#include <thread>

namespace sim {

struct SimulatorOptions {
    std::string address = "127.0.0.1";
    uint16_t editorPort = kDefaultEditorPort;  ///< 0: any free port
    std::string modbusAddress = "127.0.0.1";
    uint16_t modbusPort = kDefaultModbusPort;  ///< 0: any free port
};

class SimulatorHost {
public:
    /// The flash area carries the saved store from an earlier run in this process.
    SimulatorHost(SimulatorOptions options, FlashArea flash);
    ~SimulatorHost();
    SimulatorHost(const SimulatorHost&) = delete;
    SimulatorHost& operator=(const SimulatorHost&) = delete;

    /// Starts the PLC thread (once per host) and returns once its start-up has opened the server (or failed to).
    void Start();
    /// Ends and joins every thread; the flash area stays for TakeFlash.
    void Stop();
    /// The editor server's port; 0 when it could not be opened.
    [[nodiscard]] uint16_t EditorPort() const { return m_editorPort; }
    /// The Modbus TCP server's port; 0 when it could not be opened.
    [[nodiscard]] uint16_t ModbusPort() const { return m_modbus.Port(); }
    [[nodiscard]] FlashArea TakeFlash();

private:
    void SimulatorThreadProc(std::promise<void>* started);
    /// The servers the PLC's start-up opens.
    void StartEditorServer();
    /// One pass after the other until the host stops.
    void PlcMainLoop();

    SimulatorOptions m_options;
    PlcRuntime m_runtime;
    RequestHandoff m_handoff;
    EditorServer m_server;
    ModbusTcpServer m_modbus;
    uint16_t m_editorPort = 0;
    std::thread m_plcThread;
};

}  // namespace sim
