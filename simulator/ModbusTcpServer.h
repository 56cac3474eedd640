#pragma once
// The Modbus TCP server of the simulated PLC: up to four clients. The server
// thread accepts them (a fifth is closed at once); the PLC thread waits on
// their sockets at the end of each pass, collects each request whole and
// answers it in the pass that follows its arrival.
//
//   request:  MBAP [transaction id 2] [protocol 2] [length 2] [unit 1], then the PDU;
//             complete when at least 6 bytes and count = length + 6
//   reply:    the same transaction and protocol id, the reply's length, unit and PDU

#include "simulator/ModbusSlave.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace sim {

inline constexpr uint16_t kDefaultModbusPort = 502;
inline constexpr size_t kModbusClientSlots = 4;
inline constexpr size_t kModbusRequestBytes = 264;
/// Requests the PLC thread answers in one pass.
inline constexpr size_t kModbusRequestsPerPass = 4;

namespace modbuserr {
inline constexpr int SendFailed = 108;    ///< "TIMEOUT ERROR": the reply could not be sent whole
inline constexpr int ClientClosed = 110;  ///< "THE ETHERNET CONNECTION IS NOT OPEN"
inline constexpr int NotComplete = 111;   ///< "INCORRECT ETHERNET TRANSACTION ID": no complete request in the slot
}  // namespace modbuserr

/// One client connection and the request it is sending (and the start of a following one).
struct ModbusClientSlot {
    int socket = -1;
    uint32_t generation = 0;  ///< which connection holds the slot
    bool requestComplete = false;
    size_t received = 0;      ///< bytes in the buffer
    std::array<uint8_t, kModbusRequestBytes> request{};
};

/// A request handed to the PLC thread: unit address and PDU, with its slot and transaction.
struct ModbusRequest {
    size_t slot = 0;
    uint32_t generation = 0;
    std::array<uint8_t, 6> header{};  ///< the MBAP bytes before the unit
    std::vector<uint8_t> pdu;         ///< from the unit address on
};

class ModbusTcpServer {
public:
    ModbusTcpServer();
    ~ModbusTcpServer();
    ModbusTcpServer(const ModbusTcpServer&) = delete;
    ModbusTcpServer& operator=(const ModbusTcpServer&) = delete;

    /// The listener (port 0: any free port); false when it cannot be opened.
    [[nodiscard]] bool StartModbusTcpServer(const std::string& address, uint16_t port);
    void Stop();
    [[nodiscard]] uint16_t Port() const { return m_port; }
    /// The PLC thread's wait at the end of a pass: up to the time, until a client sends or
    /// closes or otherWake becomes readable; what arrived is read into the client slots.
    /// True when otherWake became readable.
    bool WaitForRequests(int otherWake, int timeoutMs);

    /// The next complete request, in turn over the slots after the last one served.
    [[nodiscard]] std::optional<ModbusRequest> TakeModbusRequest();
    /// Sends the reply and frees the slot for its next request; 0 or the PLC error code.
    [[nodiscard]] int SendModbusReply(const ModbusRequest& request, std::span<const uint8_t> reply);

private:
    void ModbusTcpServerThread();
    void AcceptClient();
    /// With the slots' mutex held.
    void ReadClient(size_t slot);
    /// Marks the slot complete when its buffer holds a whole request; closes a slot that holds
    /// no Modbus TCP frame (false then). With the slots' mutex held.
    bool CheckComplete(size_t slot);
    /// With the slots' mutex held.
    void CloseSlot(size_t slot);

    int m_listener = -1;
    int m_wake = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::mutex m_slotsMutex;
    std::array<ModbusClientSlot, kModbusClientSlots> m_slots{};
    size_t m_lastServed = kModbusClientSlots - 1;
    uint32_t m_nextGeneration = 1;
    std::thread m_thread;
};

/// Answers up to four waiting requests against memory; errors go to the PLC error code.
void ServeModbusRequests(ModbusTcpServer& server, MemoryTypeTable& memory, const std::function<void(int)>& error);

}  // namespace sim
