/*
 * Encodes, decodes and checks device frames, and applies the device-side request checks the
 * simulator uses. The builders lay out start byte, L, station, code and data, then AppendChecksum
 * adds the CRC-16 over bytes 1 to L-2; ParseFrame, FrameChecksumOk and CheckResponse read the same
 * layout back. FrameReceiver is a small state machine that assembles one frame from a byte stream,
 * keeping its buffer and count between Feed calls. The other functions keep no state of their own:
 * TransferState belongs to the caller and is updated by CheckTransferSequence, while
 * recorded-frame splitting and the timing table work only on their arguments.
 */
#include "outside/comm/DeviceFrame.h"

#include <algorithm>

namespace devframe {

uint16_t CalculateChecksum(int type, std::span<const uint8_t> bytes, uint16_t seed)
{
    switch (type) {
    // Byte-wise CRC-16 step without a table; x is folded so that the three shifts apply the
    // polynomial to a whole byte at once.
    case 1: {
        uint16_t crc = seed;
        for (uint8_t byte : bytes) {
            uint16_t x = static_cast<uint16_t>((crc >> 8) ^ byte);
            x ^= x >> 4;
            crc = static_cast<uint16_t>((crc << 8) ^ (x << 12) ^ (x << 5) ^ x);
        }
        return crc;
    }
    case 2:
    case 3: {
        uint16_t x = seed;
        for (uint8_t byte : bytes)
            x ^= byte;
        if (type == 2)
            return x;
        // The high byte holds the complement of the XOR: bytes 12 34 with seed 0 give x = 0x26 and
        // a result of 0xD926.
        return static_cast<uint16_t>(x + (static_cast<uint16_t>(~x) << 8));
    }
    case 4:
    case 5: {
        uint32_t sum = seed;
        for (uint8_t byte : bytes)
            sum += byte;
        // The sum is kept in 32 bits: bytes FF 02 give 0x101, so type 4 returns 0x01 and type 5
        // returns 0x0101.
        return static_cast<uint16_t>(type == 4 ? sum % 256 : sum % 65536);
    }
    default:
        return seed;
    }
}

namespace {

void AppendChecksum(std::vector<uint8_t>& frame)
{
    // Skips the start byte; the CRC goes out low byte first, matching what FrameChecksumOk
    // compares.
    const uint16_t crc = CalculateChecksum(1, std::span(frame).subspan(1), kSeedFrame);
    frame.push_back(static_cast<uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<uint8_t>(crc >> 8));
}

}  // namespace

bool BuildFrame(uint16_t station, uint8_t code, std::span<const uint8_t> data, std::vector<uint8_t>& out,
                size_t maxFrame)
{
    // L is total minus 1: 3 data bytes give a 10-byte frame with L = 9.
    const size_t total = data.size() + kFrameOverhead;
    // The tighter of the caller's limit and the one-byte-L limit applies; out stays untouched when
    // it is exceeded.
    if (total > std::min(maxFrame, kMaxFrameBytes))
        return false;
    std::vector<uint8_t> frame;
    frame.reserve(total);
    frame.push_back(kStartByte);
    frame.push_back(static_cast<uint8_t>(total - 1));
    frame.push_back(static_cast<uint8_t>(station >> 8));
    frame.push_back(static_cast<uint8_t>(station & 0xFF));
    frame.push_back(code);
    frame.insert(frame.end(), data.begin(), data.end());
    AppendChecksum(frame);
    out = std::move(frame);
    return true;
}

std::vector<uint8_t> BuildStatusReply(uint16_t station, uint8_t code, uint8_t resultCode)
{
    // Byte 4 is 0 to mark a status reply; L = 8 and the two CRC bytes make 9 bytes in total.
    std::vector<uint8_t> frame{kStartByte, 8, static_cast<uint8_t>(station >> 8),
                               static_cast<uint8_t>(station & 0xFF), 0, code, resultCode};
    AppendChecksum(frame);
    return frame;
}

std::vector<uint8_t> BuildReply(uint16_t station, uint8_t code, uint8_t resultCode, std::span<const uint8_t> data)
{
    if (resultCode != 0 || data.empty())
        return BuildStatusReply(station, code, resultCode);
    std::vector<uint8_t> frame;
    // Data of more than 249 bytes does not fit in one frame and yields an empty vector.
    if (!BuildFrame(station, code, data, frame, kMaxFrameBytes))
        return {};
    return frame;
}

FrameError ParseFrame(std::span<const uint8_t> bytes, FrameView& view)
{
    if (bytes.empty() || bytes[0] != kStartByte)
        return FrameError::NoStart;
    if (bytes.size() < 2)
        return FrameError::Incomplete;
    const size_t length = bytes[1];
    if (length < kMinLengthByte)
        return FrameError::BadLength;
    // L is read before the length is checked, so a short buffer reports Incomplete rather than
    // BadChecksum.
    if (bytes.size() < length + 1)
        return FrameError::Incomplete;
    const auto frame = bytes.first(length + 1);
    if (!FrameChecksumOk(frame))
        return FrameError::BadChecksum;
    view.station = static_cast<uint16_t>((frame[2] << 8) | frame[3]);
    view.code = frame[4];
    // With L = 9 the data is the 3 bytes at 5 to 7, and the CRC sits at 8 and 9.
    view.data = frame.subspan(5, length - kMinLengthByte);
    view.frameBytes = length + 1;
    return FrameError::None;
}

bool FrameChecksumOk(std::span<const uint8_t> frame)
{
    // Requires at least 7 bytes and a size of exactly L + 1, so a frame with trailing bytes fails.
    if (frame.size() < kMinLengthByte + 1u || frame[1] + 1u != frame.size())
        return false;
    const size_t length = frame[1];
    const uint16_t crc = CalculateChecksum(1, frame.subspan(1, length - 2), kSeedFrame);
    return frame[length - 1] == (crc & 0xFF) && frame[length] == (crc >> 8);
}

// Checks in order: CRC, echo, then code; reply[4] is in range because FrameChecksumOk has already
// required 7 bytes.
int CheckResponse(std::span<const uint8_t> reply, std::span<const uint8_t> request)
{
    if (!FrameChecksumOk(reply))
        return result::kChecksum;
    // The whole reply equals the start of the request, so a line that returns what was sent is not
    // taken for an answer.
    if (reply.size() >= 6 && reply.size() <= request.size() && std::equal(reply.begin(), reply.end(), request.begin()))
        return result::kEcho;
    const uint8_t requestCode = request.size() > 4 ? request[4] : 0;
    // A nonzero byte 4 is a data reply and must carry the request's own code.
    if (reply[4] != 0)
        return reply[4] == requestCode ? result::kOk : result::kWrongCode;
    // A status reply: byte 5 names the command, byte 6 holds the device's result.
    if (reply.size() < 9 || reply[5] != requestCode)
        return result::kWrongCode;
    // The device's result byte is returned as it stands, in the same number space as result codes.
    return reply[6];
}

// Bytes before a start byte are skipped; after Complete the state returns to WaitStart but m_count
// stays, so Frame() still returns the finished frame until the next start byte.
FrameReceiver::Status FrameReceiver::Feed(std::span<const uint8_t> bytes, size_t& consumed)
{
    consumed = 0;
    while (consumed < bytes.size()) {
        const uint8_t byte = bytes[consumed++];
        switch (m_state) {
        case State::WaitStart:
            if (byte == kStartByte) {
                m_buffer[0] = byte;
                m_count = 1;
                m_state = State::WaitLength;
            }
            break;
        case State::WaitLength:
            // A length byte below 6 resets the receiver; the bytes after it in this call are left
            // unconsumed.
            if (byte < kMinLengthByte) {
                Reset();
                return Status::BadLength;
            }
            m_buffer[1] = byte;
            m_count = 2;
            m_state = State::Collect;
            break;
        case State::Collect:
            m_buffer[m_count++] = byte;
            break;
        }
        // Because L is at least 6, completion can only happen in Collect, and m_count never passes
        // L + 1, which is at most 256 and fits m_buffer.
        if (m_state == State::Collect && m_count == m_buffer[1] + 1u) {
            m_state = State::WaitStart;
            return Status::Complete;
        }
    }
    return Status::NeedMore;
}

void FrameReceiver::Reset()
{
    m_count = 0;
    m_state = State::WaitStart;
}

size_t FrameReceiver::Missing() const
{
    if (m_state != State::Collect)
        return 0;
    // With L = 8 and 5 bytes collected, 4 are missing.
    return m_buffer[1] + 1u - m_count;
}

AddressCheck CheckRequestAddress(std::span<const uint8_t> frame, uint16_t ownStation)
{
    AddressCheck check;
    if (frame.size() < 4) {
        check.drop = true;
        return check;
    }
    // Station 0x1001 means group 1 and unit 1; a request to 0x1001 passes both checks and is
    // answered.
    const unsigned high = frame[2];
    const unsigned requestGroup = high >> 4;
    const unsigned ownGroup = ownStation >> 12;
    // A request with group 0 (high byte below 16), or a device in group 0, passes the group check.
    if (requestGroup != ownGroup && high >= 16 && ownStation >= 4096) {
        check.drop = true;
        return check;
    }
    const unsigned requestUnit = (high & 0x0F) * 256 + frame[3];
    const unsigned ownUnit = ownStation & 0x0FFF;
    // Unit 0 on either side passes the unit check, so 0x1000 reaches every unit of group 1.
    if (requestUnit != ownUnit && requestUnit != 0 && ownUnit != 0) {
        check.drop = true;
        return check;
    }
    // An answer is given only when both the request and the device name a nonzero group and unit;
    // a request to 0x1000 or to group 0 is executed without a reply.
    check.noReply = !(high > 15 && requestUnit != 0 && ownStation > 4095 && ownUnit != 0);
    return check;
}

RequestCheck CheckRequest(std::span<const uint8_t> frame, uint16_t ownStation)
{
    RequestCheck check;
    check.address = CheckRequestAddress(frame, ownStation);
    // A dropped request is not checked further, so a bad CRC on another station's frame gives no
    // result.
    if (check.address.drop)
        return check;
    if (!FrameChecksumOk(frame))
        check.result = result::kChecksum;
    return check;
}

SequenceCheck CheckTransferSequence(TransferState& state, uint8_t code, std::span<const uint8_t> data)
{
    SequenceCheck check;
    if (data.size() < 2) {
        check.result = result::kWrongLength;
        return check;
    }
    const uint8_t sequence = data[0];
    const uint8_t flags = data[1];
    check.first = (flags & kFlagFirst) != 0;
    check.last = (flags & kFlagLast) != 0;
    // A first frame always restarts the transfer, whatever state it is in; offset is set to 0 here
    // and not advanced by this function.
    if (check.first) {
        state.command = code;
        state.lastSequence = sequence;
        state.offset = 0;
        state.active = true;
        return check;
    }
    // Checked before the order checks, so a resent frame is reported as a repeat and not as out of
    // sequence.
    if (state.active && sequence == state.lastSequence && code == state.command) {
        check.repeat = true;
        return check;
    }
    if (!state.active || code != state.command) {
        check.result = result::kWrongTransfer;
        return check;
    }
    // The sequence wraps through uint8_t: after 255 the next frame must carry 0. A last frame
    // leaves active set; last only reports the flag.
    if (sequence != static_cast<uint8_t>(state.lastSequence + 1)) {
        check.result = result::kOutOfSequence;
        return check;
    }
    state.lastSequence = sequence;
    return check;
}

std::vector<uint8_t> RecordPrefix(uint32_t number, uint8_t code, bool multiFrame)
{
    // Six bytes: the number high byte first, then the code and the flag byte.
    return {static_cast<uint8_t>(number >> 24), static_cast<uint8_t>(number >> 16), static_cast<uint8_t>(number >> 8),
            static_cast<uint8_t>(number), code, static_cast<uint8_t>(multiFrame ? 1 : 0)};
}

bool SplitRecordedFrames(std::span<const uint8_t> data, std::vector<std::span<const uint8_t>>& frames,
                         std::string* errorText)
{
    frames.clear();
    size_t at = 0;
    while (at < data.size()) {
        const size_t number = frames.size() + 1;
        const size_t frameAt = at + kRecordPrefixBytes;
        // Needs the prefix, start byte and length byte inside data, and the whole L + 1 bytes
        // after them; number counts frames from 1 for the message.
        if (frameAt + 2 > data.size() || data[frameAt] != kStartByte ||
            frameAt + data[frameAt + 1] + 1u > data.size()) {
            if (errorText)
                *errorText = "Recorded frame " + std::to_string(number) + " is cut off or damaged.";
            frames.clear();
            return false;
        }
        const auto frame = data.subspan(frameAt, data[frameAt + 1] + 1u);
        if (!FrameChecksumOk(frame)) {
            if (errorText)
                *errorText = "Recorded frame " + std::to_string(number) + " fails its checksum.";
            frames.clear();
            return false;
        }
        frames.push_back(frame);
        // The next prefix follows the frame directly, so data must be nothing but prefix and frame
        // pairs.
        at = frameAt + frame.size();
    }
    return true;
}

ExchangeTiming TimingForCommand(uint8_t code, bool tcp, bool longWait)
{
    // Times are given in 54 ms ticks: the default 110 ticks give 5940 ms with 3 attempts.
    auto ticks = [](int t, int attempts) { return ExchangeTiming{t * kTickMs, attempts}; };
    if (longWait)
        return ticks(220, 3);
    switch (code) {
    // Most TCP times are twice the serial ones; code 4 gets eight times as long, and code 8 also
    // gets 5 attempts.
    case 4: return tcp ? ticks(4440, 1) : ticks(555, 1);
    case 8: return tcp ? ticks(440, 5) : ticks(220, 3);
    case 39: return tcp ? ticks(3276, 1) : ticks(1638, 1);
    case 60:
    case 137: return tcp ? ticks(2196, 1) : ticks(1098, 1);
    case 61: return tcp ? ticks(1092, 1) : ticks(546, 1);
    case 109: return ticks(27500, 3);
    default: return ticks(110, 3);
    }
}

bool IsRetryableResult(int resultCode)
{
    // Each of these five results makes the exchange worth trying again; a device's own status
    // result is not among them.
    return resultCode == result::kChecksum || resultCode == result::kTimeout || resultCode == result::kWrongCode ||
           resultCode == result::kEcho || resultCode == result::kTransmit;
}

}  // namespace devframe
