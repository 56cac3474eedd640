/*
 * Answers Modbus PDU requests from the simulated PLC memory and collects RTU requests from a
 * serial byte stream. ProcessModbusRequest checks the function, the exact request size and the
 * quantity, maps the address into one memory type through the range tables, then reads or writes
 * memory words and builds the reply in place. RtuFrameCollector keeps its buffer, count and last
 * byte time between calls, so bytes must be fed in arrival order, and it accepts a frame by its
 * ModbusCrc16 and station.
 */
#include "simulator/ModbusSlave.h"

#include "simulator/MemoryTypeTable.h"

#include <algorithm>
#include <optional>

namespace sim {

namespace {

enum ModbusFunction : uint8_t {
    ReadCoils = 1, ReadDiscreteInputs = 2, ReadHoldingRegisters = 3, ReadInputRegisters = 4,
    WriteSingleCoil = 5, WriteSingleRegister = 6, WriteMultipleCoils = 15, WriteMultipleRegisters = 16,
};

// An inclusive span of Modbus addresses; its first address is word 0 of the memory type.
struct ModbusRange {
    uint32_t first, last;
    int type;
};
constexpr std::array<ModbusRange, 3> kCoilRanges = {{{0, 127, mem::O}, {1000, 2023, mem::S}, {3000, 3015, mem::SD}}};
constexpr std::array<ModbusRange, 1> kInputRanges = {{{0, 127, mem::I}}};
constexpr std::array<ModbusRange, 3> kHoldingRanges = {{{0, 8191, mem::R}, {10000, 10063, mem::OR}, {11000, 11019, mem::SR}}};
constexpr std::array<ModbusRange, 1> kInputRegisterRanges = {{{0, 63, mem::IR}}};

struct ModbusTarget {
    int type;
    uint32_t index;
};

// The whole block must lie in one range, and the index is counted from that range's start. Coils
// 1005 with quantity 10 (last 1014) give type S, index 5. Coils 120 with quantity 10 (last 129)
// fit no range and give nothing. Quantity 0 never matches.
template <size_t N>
std::optional<ModbusTarget> ModbusMap(const std::array<ModbusRange, N>& ranges, uint32_t first, uint32_t quantity)
{
    const uint32_t last = first + quantity - 1;
    for (const auto& r : ranges)
        if (quantity > 0 && first >= r.first && last <= r.last)
            return ModbusTarget{r.type, first - r.first};
    return std::nullopt;
}

uint16_t ModbusBe16(std::span<const uint8_t> b, size_t at) { return static_cast<uint16_t>((b[at] << 8) | b[at + 1]); }

}  // namespace

size_t ProcessModbusRequest(std::span<const uint8_t> request, MemoryTypeTable& memory,
                            std::array<uint8_t, kModbusPduBytes>& reply)
{
    // Without unit and function there is nothing to answer, and 0 means no reply.
    if (request.size() < 2)
        return 0;
    const uint8_t function = request[1];
    reply[0] = request[0];
    reply[1] = function;
    // An exception reply keeps the unit, sets the function's high bit and carries one code byte, 3
    // bytes in all.
    const auto exception = [&](uint8_t code) {
        reply[1] = static_cast<uint8_t>(function | 0x80);
        reply[2] = code;
        return size_t{3};
    };
    const bool known = function == ReadCoils || function == ReadDiscreteInputs || function == ReadHoldingRegisters ||
                       function == ReadInputRegisters || function == WriteSingleCoil || function == WriteSingleRegister ||
                       function == WriteMultipleCoils || function == WriteMultipleRegisters;
    if (!known)
        return exception(modbus::IllegalAddress);
    const bool multiple = function == WriteMultipleCoils || function == WriteMultipleRegisters;
    if (request.size() < (multiple ? 7u : 6u))
        return exception(modbus::IllegalValue);
    const uint16_t address = ModbusBe16(request, 2);
    const uint16_t field = ModbusBe16(request, 4);  // quantity, or the value of a single write
    // A single write acts on one item; its second field is the value, not a count.
    const uint32_t quantity = function == WriteSingleCoil || function == WriteSingleRegister ? 1 : field;

    // Quantities and byte counts as the standard bounds them.
    switch (function) {
    case ReadCoils: case ReadDiscreteInputs:
        if (quantity < 1 || quantity > modbus::MaxReadBits || request.size() != 6)
            return exception(modbus::IllegalValue);
        break;
    case ReadHoldingRegisters: case ReadInputRegisters:
        if (quantity < 1 || quantity > modbus::MaxReadRegisters || request.size() != 6)
            return exception(modbus::IllegalValue);
        break;
    case WriteSingleCoil: case WriteSingleRegister:
        if (request.size() != 6)
            return exception(modbus::IllegalValue);
        break;
    case WriteMultipleCoils:
        // The byte count must equal the packed coil bytes (10 coils need 2), and the frame must
        // end right after them.
        if (quantity < 1 || quantity > modbus::MaxWriteBits || request[6] != (quantity + 7) / 8 ||
            request.size() != 7u + request[6])
            return exception(modbus::IllegalValue);
        break;
    default:
        if (quantity < 1 || quantity > modbus::MaxWriteRegisters || request[6] != 2 * quantity ||
            request.size() != 7u + request[6])
            return exception(modbus::IllegalValue);
        break;
    }

    std::optional<ModbusTarget> target;
    switch (function) {
    case ReadCoils: case WriteSingleCoil: case WriteMultipleCoils: target = ModbusMap(kCoilRanges, address, quantity); break;
    case ReadDiscreteInputs: target = ModbusMap(kInputRanges, address, quantity); break;
    case ReadInputRegisters: target = ModbusMap(kInputRegisterRanges, address, quantity); break;
    default: target = ModbusMap(kHoldingRanges, address, quantity); break;
    }
    if (!target)
        return exception(modbus::IllegalAddress);
    const auto words = memory.Array(target->type).subspan(target->index, quantity);

    switch (function) {
    case ReadCoils:
    case ReadDiscreteInputs: {
        // Each coil is a memory word whose low bit counts, packed LSB first. With 10 coils the
        // reply has 2 data bytes and 5 bytes in all, and coil 9 is bit 1 of the second byte. At
        // 2000 bits the reply is 253 bytes, inside the reply buffer.
        const size_t count = (quantity + 7) / 8;
        reply[2] = static_cast<uint8_t>(count);
        std::fill_n(reply.begin() + 3, count, uint8_t{0});
        for (size_t k = 0; k < quantity; ++k)
            if (words[k] & 1)
                reply[3 + k / 8] |= static_cast<uint8_t>(1u << (k % 8));
        return 3 + count;
    }
    case ReadHoldingRegisters:
    case ReadInputRegisters:
        // Two big-endian bytes per register: 3 registers give byte count 6 and a 9-byte reply.
        reply[2] = static_cast<uint8_t>(2 * quantity);
        for (size_t k = 0; k < quantity; ++k) {
            reply[3 + 2 * k] = static_cast<uint8_t>(words[k] >> 8);
            reply[4 + 2 * k] = static_cast<uint8_t>(words[k]);
        }
        return 3 + 2 * quantity;
    case WriteSingleCoil:
        // Any nonzero value turns the coil on.
        words[0] = field != 0 ? 1 : 0;
        break;
    case WriteSingleRegister:
        words[0] = field;
        break;
    case WriteMultipleCoils:
        for (size_t k = 0; k < quantity; ++k)
            words[k] = (request[7 + k / 8] >> (k % 8)) & 1u;
        break;
    default:
        for (size_t k = 0; k < quantity; ++k)
            words[k] = ModbusBe16(request, 7 + 2 * k);
        break;
    }
    // The writes answer with their address and value or quantity.
    std::copy_n(request.begin() + 2, 4, reply.begin() + 2);
    return 6;
}

uint16_t ModbusCrc16(std::span<const uint8_t> bytes)
{
    uint16_t crc = 0xFFFF;
    for (const uint8_t b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

bool RtuFrameCollector::ReceiveRtuFrame(uint8_t byte, uint8_t station, uint32_t nowMs, uint32_t gapMs)
{
    // Unsigned subtraction keeps the gap test right across a wrap of the millisecond clock. A late
    // byte drops the partial frame and starts a new one.
    if (m_count > 0 && nowMs - m_lastMs >= gapMs) {
        m_count = 0;
        m_expected = 8;
    }
    m_lastMs = nowMs;
    m_frame[m_count++] = byte;
    // By byte 8, a function 15 or 16 frame has shown its byte count in byte 6. Its length is 9
    // plus that count, so 4 data bytes make 13, and 255 makes 264, the buffer size.
    if (m_count == 8 && (m_frame[1] == WriteMultipleCoils || m_frame[1] == WriteMultipleRegisters))
        m_expected += m_frame[6] + 1u;
    if (m_count < m_expected && m_count < m_frame.size())
        return false;
    const size_t n = m_count;
    m_count = 0;
    m_expected = 8;
    const uint16_t crc = ModbusCrc16(std::span<const uint8_t>(m_frame).first(n - 2));
    const bool good = m_frame[n - 2] == (crc & 0xFF) && m_frame[n - 1] == (crc >> 8) && m_frame[0] == station;
    // A rejected frame also empties Frame(), so no earlier frame is handed out after it.
    m_lastFrame = good ? n : 0;
    return good;
}

}  // namespace sim
