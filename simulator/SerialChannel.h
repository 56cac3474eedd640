#pragma once
// The PLC's serial port as the runtime sees it: a receive and a transmit ring
// with paced output. The simulator has no port, so its channel is absent: reads
// give nothing and writes are accepted and dropped.
//
// Pass-through sub-protocol (command 35), big-endian fields:
//   request: [0] any, [1-2] L, [3] sub 1 read / 2 write, [4] id, [5] type,
//            [6-7] first index, [8] count, [9..] write data, [L] ~sum(0..L-1)
//   reply:   0x81, [1-2] n, [3] status, [4] id, read: [5] type [6-7] index [8] count [9..] data, [n] ~sum
//   status reply: 81 00 05 status id checksum

#include "simulator/SimClock.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace devframe {
class FrameReceiver;
}

namespace sim {

class MemoryTypeTable;

inline constexpr uint32_t kFirstBytePacingMs = 30;
inline constexpr size_t kMaxSerialReplyBody = 244;

/// A byte ring; one byte always stays free, so equal positions mean empty.
class ByteRing {
public:
    explicit ByteRing(size_t capacity) : m_bytes(capacity) {}
    [[nodiscard]] size_t Capacity() const { return m_bytes.size(); }
    [[nodiscard]] size_t Filled() const;
    [[nodiscard]] size_t Free() const { return Capacity() - 1 - Filled(); }
    [[nodiscard]] bool Empty() const { return m_read == m_write; }
    /// All or nothing: false when the free space is below the count.
    bool Put(std::span<const uint8_t> bytes);
    size_t Get(std::span<uint8_t> out);

private:
    std::vector<uint8_t> m_bytes;
    size_t m_read = 0;
    size_t m_write = 0;
};

class SerialChannel {
public:
    /// The simulator's channel: absent.
    SerialChannel();
    /// A present channel with rings of the capacity; transmitted bytes go to the sink.
    SerialChannel(size_t capacity, std::function<void(uint8_t)> transmit);
    ~SerialChannel();
    SerialChannel(SerialChannel&&) noexcept;
    SerialChannel& operator=(SerialChannel&&) noexcept;

    [[nodiscard]] bool Present() const { return m_rx.has_value(); }
    size_t ReadSerial(std::span<uint8_t> buffer);
    /// 1 when absent or count 0; 0 when the ring has no room for all of it.
    int WriteSerial(std::span<const uint8_t> bytes, const TickClock& clock);
    /// End of every main-loop pass: hands the next byte on once the pacing ran out.
    void SendPacedByte(const TickClock& clock);
    [[nodiscard]] bool TransmitIdle() const;
    /// Bytes arriving from the port (a present channel only).
    void Receive(std::span<const uint8_t> bytes);
    /// The answer frame from 0xAA on; its L, or 0 while none is complete.
    size_t ReceiveFramedReply(std::vector<uint8_t>& buffer);

private:
    std::optional<ByteRing> m_rx;
    std::optional<ByteRing> m_tx;
    std::function<void(uint8_t)> m_transmit;
    bool m_transmitting = false;
    CountdownTimer m_pacing;
    std::unique_ptr<devframe::FrameReceiver> m_receiver;
};

/// Results of the pass-through handler as the dispatcher maps them.
namespace passthru {
inline constexpr int Ok = 0;
inline constexpr int NotReadable = 4;
inline constexpr int BadChecksum = 9;
inline constexpr uint8_t StatusDone = 0, StatusNotReadable = 2, StatusBadChecksum = 4, StatusUnknownSub = 5;
}  // namespace passthru

struct PassThroughResult {
    int result = passthru::Ok;
    std::vector<uint8_t> reply;
};

/// The complement of the 8-bit sum, the sub-protocol's checksum.
[[nodiscard]] uint8_t PassThroughChecksum(std::span<const uint8_t> bytes);
/// One pass-through request against memory; the reply's bytes become the command's reply data.
[[nodiscard]] PassThroughResult HandlePassThrough(std::span<const uint8_t> request, MemoryTypeTable& memory);

}  // namespace sim
