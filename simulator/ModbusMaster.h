#pragma once
// The connection pool of the Modbus master instruction: 18 TCP connection
// slots and 4 master records, each stepped once per main-loop pass through
// its state by the command word its instruction sets.
//
//   state 0 idle, 1 connecting, 2 connected, 3 waiting for the answer, 4 answered,
//   5 request out (13000 ms timer), 6 closed
//   command 0 none, 1 request sent, 2 close

#include "simulator/SimClock.h"

#include <array>
#include <cstdint>
#include <string>

namespace sim {

inline constexpr size_t kModbusMasterSlots = 18;
inline constexpr size_t kModbusMasterRecords = 4;
inline constexpr uint32_t kModbusMasterTimeoutMs = 13000;
inline constexpr size_t kModbusMasterReceiveBytes = 264;

struct ModbusMasterSlot {
    int socket = -1;
    int secondWord = -1;
    bool inUse = false;
};

struct ModbusMasterRecord {
    int state = 0;
    std::string server;  ///< the server's IPv4 address
    int slot = -1;
    int command = 0;
    uint16_t expectedTransaction = 0;
    bool received = false;
    size_t count = 0;
    std::array<uint8_t, kModbusMasterReceiveBytes> bytes{};  ///< from the MBAP header on
    CountdownTimer timer;
};

class ModbusMasterPool {
public:
    /// Servers are reached on this port (502 unless a test chooses another).
    explicit ModbusMasterPool(uint16_t serverPort = 502) : m_port(serverPort) {}
    ~ModbusMasterPool();
    ModbusMasterPool(const ModbusMasterPool&) = delete;
    ModbusMasterPool& operator=(const ModbusMasterPool&) = delete;

    /// A slot connecting to the server, or -1.
    int OpenMasterSlot(const std::string& server);
    /// 1 connected, 0 still connecting, -1 failed (the slot is closed).
    int CheckMasterSlot(int slot);
    void CloseMasterSlot(int slot);
    /// Advances each master record one step.
    void ServiceModbusConnections(const TickClock& clock);

    [[nodiscard]] ModbusMasterRecord& Record(size_t k) { return m_records[k]; }
    [[nodiscard]] const ModbusMasterSlot& Slot(size_t k) const { return m_slots[k]; }

private:
    void StepRecord(ModbusMasterRecord& r, const TickClock& clock);
    /// Commands 1 and 2; false when the record has neither.
    bool HandleCommand(ModbusMasterRecord& r, const TickClock& clock);
    /// Reads what the server sent into the receive area; true when it holds a whole MBAP frame.
    bool ReceiveAnswer(ModbusMasterRecord& r);

    uint16_t m_port;
    std::array<ModbusMasterSlot, kModbusMasterSlots> m_slots{};
    std::array<ModbusMasterRecord, kModbusMasterRecords> m_records{};
};

}  // namespace sim
