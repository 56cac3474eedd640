#pragma once
// The exports the editor and the tests look up by name after loading the library.

extern "C" {
/// Starts the simulated PLC and its editor server; a second call does nothing.
__attribute__((visibility("default"))) void StartSimulator();
/// Ends every thread of the simulator and closes its sockets; a later start runs again.
__attribute__((visibility("default"))) void StopSimulator();
/// The editor server's port for the next start (default 49999; 0 takes any free port).
__attribute__((visibility("default"))) void SetSimulatorPort(int port);
/// The port the running editor server listens on; 0 when none listens.
__attribute__((visibility("default"))) int SimulatorPort();
/// The Modbus TCP server's address and port for the next start (defaults 127.0.0.1 and 502;
/// a null or empty address keeps the address, a negative port keeps the port, 0 takes any free port).
__attribute__((visibility("default"))) void SetSimulatorModbusServer(const char* address, int port);
/// The port the running Modbus TCP server listens on; 0 when none listens.
__attribute__((visibility("default"))) int SimulatorModbusPort();
}
