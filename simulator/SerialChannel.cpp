/*
 * Implements the serial byte rings, paced transmission, reassembly of framed replies from received
 * bytes, and the pass-through sub-protocol that reads or writes PLC memory by type and index. The
 * channel's rings are optional, so a default-built channel reads 0 bytes and accepts writes
 * without storing them. WriteSerial queues bytes and arms a pacing countdown; SendPacedByte,
 * called each loop pass, then hands bytes to the sink one per call. HandlePassThrough checks the
 * length and checksum, then builds either a data reply or a short status reply, each closed by
 * PassThroughChecksum.
 */
#include "simulator/SerialChannel.h"

#include "outside/comm/DeviceFrame.h"
#include "simulator/MemoryTypeTable.h"
#include "simulator/SimBytes.h"

#include <algorithm>
#include <memory>

namespace sim {

namespace {

constexpr uint8_t kReplyStart = 0x81;
constexpr size_t kRequestHeader = 9;
/// The whole reply travels as the data of one device frame.
constexpr size_t kMaxReplyBytes = devframe::kMaxReplyDataBytes;

// Types I, O, S and SD take one byte per point in reply and write data; all other types take two
// big-endian bytes.
bool BytePerPoint(int type) { return type == mem::I || type == mem::O || type == mem::S || type == mem::SD; }
// TempWords, any type at or above Scratch, and any type without an array are refused for both
// reading and writing.
bool Refused(int type, const MemoryTypeTable& memory)
{
    return type == mem::TempWords || type >= mem::Scratch || !memory.HasArray(type);
}

// The length field 5 counts the bytes before the checksum, so the checksum sits at index n, the
// same as in data replies.
std::vector<uint8_t> StatusReply(uint8_t status, uint8_t id)
{
    std::vector<uint8_t> r = {kReplyStart, 0x00, 0x05, status, id};
    r.push_back(PassThroughChecksum(r));
    return r;
}

}  // namespace

// ---- ByteRing ----

size_t ByteRing::Filled() const
{
    // When the write position has wrapped below the read position, the count spans the end:
    // capacity 8, read 6, write 2 gives 8 - 6 + 2 = 4.
    return m_write >= m_read ? m_write - m_read : Capacity() - m_read + m_write;
}

bool ByteRing::Put(std::span<const uint8_t> bytes)
{
    // Capacity is checked before Free, because Capacity() - 1 would wrap for a zero capacity.
    if (Capacity() == 0 || Free() < bytes.size())
        return false;
    for (const uint8_t b : bytes) {
        m_bytes[m_write] = b;
        m_write = (m_write + 1) % Capacity();
    }
    return true;
}

size_t ByteRing::Get(std::span<uint8_t> out)
{
    size_t n = 0;
    while (n < out.size() && !Empty()) {
        out[n++] = m_bytes[m_read];
        m_read = (m_read + 1) % Capacity();
    }
    return n;
}

// ---- SerialChannel ----

SerialChannel::SerialChannel() : m_receiver(std::make_unique<devframe::FrameReceiver>()) {}

SerialChannel::SerialChannel(size_t capacity, std::function<void(uint8_t)> transmit)
    : m_rx(ByteRing(capacity)), m_tx(ByteRing(capacity)), m_transmit(std::move(transmit)),
      m_receiver(std::make_unique<devframe::FrameReceiver>())
{
}

SerialChannel::~SerialChannel() = default;
SerialChannel::SerialChannel(SerialChannel&&) noexcept = default;
SerialChannel& SerialChannel::operator=(SerialChannel&&) noexcept = default;

size_t SerialChannel::ReadSerial(std::span<uint8_t> buffer)
{
    return m_rx ? m_rx->Get(buffer) : 0;
}

void SerialChannel::Receive(std::span<const uint8_t> bytes)
{
    if (m_rx)
        (void)m_rx->Put(bytes);
}

int SerialChannel::WriteSerial(std::span<const uint8_t> bytes, const TickClock& clock)
{
    if (!m_tx || bytes.empty())
        return 1;
    if (!m_tx->Put(bytes))
        return 0;
    // Only the write that starts a transmission arms the first-byte delay; writes during a
    // transmission just append to the ring.
    if (!m_transmitting) {
        m_transmitting = true;
        m_pacing.Start(clock, CountdownTimer::Milliseconds, kFirstBytePacingMs);
    }
    return 1;
}

void SerialChannel::SendPacedByte(const TickClock& clock)
{
    // Nothing is sent while UpdateCountdown returns nonzero; after that, each call sends at most
    // one byte.
    if (!m_tx || !m_transmitting || m_pacing.UpdateCountdown(clock) != 0)
        return;
    uint8_t b = 0;
    // An empty ring ends the transmission, so the next WriteSerial arms the pacing delay again.
    if (m_tx->Get({&b, 1}) == 0) {
        m_transmitting = false;
        return;
    }
    if (m_transmit)
        m_transmit(b);
}

bool SerialChannel::TransmitIdle() const
{
    return !m_tx || m_tx->Empty();
}

size_t SerialChannel::ReceiveFramedReply(std::vector<uint8_t>& buffer)
{
    uint8_t b = 0;
    // Bytes are fed one at a time, so a completed frame never consumes bytes of the next frame;
    // those stay in the ring.
    while (ReadSerial({&b, 1}) == 1) {
        size_t used = 0;
        const auto status = m_receiver->Feed({&b, 1}, used);
        if (status == devframe::FrameReceiver::Status::BadLength) {
            m_receiver->Reset();
            continue;
        }
        if (status != devframe::FrameReceiver::Status::Complete) {
            // The answer's body is at most 244 bytes behind its length byte.
            const auto partial = m_receiver->Frame();
            // With two bytes held, byte 1 is the length. partial[1] - 1u wraps to a large value
            // for 0, so a zero length is dropped as well. A length of 246 gives 245 > 244 and
            // resets.
            if (partial.size() == 2 && partial[1] - 1u > kMaxSerialReplyBody)
                m_receiver->Reset();
            continue;
        }
        const auto frame = m_receiver->Frame();
        buffer.assign(frame.begin(), frame.end());
        m_receiver->Reset();
        // Returns the frame's length byte, not the number of bytes copied into buffer.
        return frame[1];
    }
    return 0;
}

// ---- pass-through ----

uint8_t PassThroughChecksum(std::span<const uint8_t> bytes)
{
    return static_cast<uint8_t>(~devframe::CalculateChecksum(4, bytes, 0));
}

PassThroughResult HandlePassThrough(std::span<const uint8_t> request, MemoryTypeTable& memory)
{
    PassThroughResult out;
    const uint8_t id = request.size() > 4 ? request[4] : 0;
    const size_t length = request.size() >= 3 ? GetBe16(request, 1) : 0;
    // The checksum byte sits at request[length], so length must lie inside the request: L = 11
    // needs at least 12 bytes and sums bytes 0..10.
    if (request.size() < kRequestHeader || length < kRequestHeader || length >= request.size() ||
        request[length] != PassThroughChecksum(request.first(length))) {
        out.result = passthru::BadChecksum;
        out.reply = StatusReply(passthru::StatusBadChecksum, id);
        return out;
    }
    const uint8_t sub = request[3];
    const int type = request[5];
    const uint32_t first = GetBe16(request, 6);
    const uint32_t count = request[8];
    const size_t perPoint = BytePerPoint(type) ? 1 : 2;

    if (sub == 1) {
        const size_t dataBytes = count * perPoint;
        // Header 9 plus data plus 1 checksum byte must fit in one device frame's data, or the read
        // is refused.
        bool readable = !Refused(type, memory) && kRequestHeader + dataBytes + 1 <= kMaxReplyBytes;
        std::vector<uint8_t> data;
        for (uint32_t k = 0; readable && k < count; ++k) {
            const auto word = memory.Read(type, first + k);
            // One failed index makes the whole read NotReadable; no partial data is returned.
            if (!word) {
                readable = false;
                break;
            }
            if (perPoint == 2)
                data.push_back(static_cast<uint8_t>(*word >> 8));
            data.push_back(static_cast<uint8_t>(*word));
        }
        if (!readable) {
            out.result = passthru::NotReadable;
            out.reply = StatusReply(passthru::StatusNotReadable, id);
            return out;
        }
        // n counts the header and the data but not the checksum: 3 words give n = 9 + 6 = 15 and a
        // 16-byte reply.
        const size_t n = kRequestHeader + data.size();
        out.reply = {kReplyStart, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n), passthru::StatusDone, id,
                     static_cast<uint8_t>(type), static_cast<uint8_t>(first >> 8), static_cast<uint8_t>(first),
                     static_cast<uint8_t>(count)};
        out.reply.insert(out.reply.end(), data.begin(), data.end());
        out.reply.push_back(PassThroughChecksum(out.reply));
        return out;
    }
    if (sub == 2) {
        // Only the data the request carries is written, and only inside the type's array.
        const size_t available = (length - kRequestHeader) / perPoint;
        const uint32_t points = static_cast<uint32_t>(std::min<size_t>(count, available));
        bool clock = false;
        if (!Refused(type, memory)) {
            for (uint32_t k = 0; k < points; ++k) {
                const size_t at = kRequestHeader + k * perPoint;
                const uint16_t value = perPoint == 2 ? GetBe16(request, at) : request[at];
                if (memory.Write(type, first + k, value) && type == mem::SR && first + k >= sys::SR_Seconds &&
                    first + k <= sys::SR_ClockSet)
                    clock = true;
            }
        }
        // SR_ClockSet is written as 1 after the loop, so it ends at 1 even if the request wrote
        // another value there.
        if (clock)
            (void)memory.Write(mem::SR, sys::SR_ClockSet, 1);
        out.reply = StatusReply(passthru::StatusDone, id);
        return out;
    }
    // Subcommands other than 1 and 2 get StatusUnknownSub while result stays Ok.
    out.reply = StatusReply(passthru::StatusUnknownSub, id);
    return out;
}

}  // namespace sim
