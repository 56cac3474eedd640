#pragma once
// The simulated PLC as a Modbus slave: the PDU functions over its memory,
// shared by Modbus TCP and RTU, and the RTU frame collector.
//
//   request:  [unit] [function] [fields, big-endian]
//   reply:    [unit] [function or function + 0x80] [fields or exception code]
//
//   function         Modbus addresses   memory
//   1, 5, 15 coils   0-127 / 1000-2023 / 3000-3015   O / S from 0 / SD from 0
//   2 inputs         0-127              I
//   3, 6, 16 holding 0-8191 / 10000-10063 / 11000-11019   R / OR from 0 / SR from 0
//   4 input regs     0-63               IR
// A request is valid when its first and last address lie in one range.

#include <array>
#include <cstdint>
#include <span>

namespace sim {

class MemoryTypeTable;

/// The longest request or reply from the unit address on (unit, function, 252 bytes of fields).
inline constexpr size_t kModbusPduBytes = 254;

namespace modbus {
inline constexpr uint8_t IllegalAddress = 2;
inline constexpr uint8_t IllegalValue = 3;
// The quantity limits of the standard.
inline constexpr unsigned MaxReadBits = 2000, MaxReadRegisters = 125, MaxWriteBits = 1968, MaxWriteRegisters = 123;
}  // namespace modbus

/// Runs one request against memory and builds the reply into `reply`; returns the reply length
/// (without the RTU CRC). An address outside the map gives exception 2, a quantity beyond the
/// standard's limits or a byte count that does not match gives exception 3.
size_t ProcessModbusRequest(std::span<const uint8_t> request, MemoryTypeTable& memory,
                            std::array<uint8_t, kModbusPduBytes>& reply);

/// The Modbus CRC-16: reflected polynomial 0xA001, initial 0xFFFF, no final XOR.
[[nodiscard]] uint16_t ModbusCrc16(std::span<const uint8_t> bytes);

/// Collects one RTU request from serial bytes: 8 bytes, or for functions 15 and 16 byte 6 + 9;
/// a silence of the gap time ends a partial frame.
class RtuFrameCollector {
public:
    /// Adds one byte; true when a frame with a good CRC for the station is complete.
    bool ReceiveRtuFrame(uint8_t byte, uint8_t station, uint32_t nowMs, uint32_t gapMs);
    /// The last complete frame, CRC included.
    [[nodiscard]] std::span<const uint8_t> Frame() const { return {m_frame.data(), m_lastFrame}; }

private:
    std::array<uint8_t, 264> m_frame{};
    size_t m_count = 0;
    size_t m_lastFrame = 0;
    size_t m_expected = 8;
    uint32_t m_lastMs = 0;
};

}  // namespace sim
