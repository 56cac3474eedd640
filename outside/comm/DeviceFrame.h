#pragma once
// The device frame: the one request/reply envelope between the editor, the
// simulator and the updater and every panel or PLC. Pure functions over bytes,
// so each side links the same codec.
//
//   byte 0      0xAA
//   byte 1      L = bytes after the start byte (this byte and the CRC included); frame = L + 1 bytes
//   byte 2, 3   station: group << 12 | unit (high byte first)
//   byte 4      command code (a status reply carries 0 here)
//   5 .. L-2    data
//   L-1, L      CRC-16 (checksum type 1, seed 0) over bytes 1 .. L-2, low byte first
//
//   status reply: AA 08 st st 00 code result crc crc
//   data reply:   AA n+6 st st code <n data bytes> crc crc

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace devframe {

inline constexpr uint8_t kStartByte = 0xAA;
/// L is one byte, so no frame is longer than this.
inline constexpr size_t kMaxFrameBytes = 256;
/// The simulator copies a request into 246 bytes; requests stay within it.
inline constexpr size_t kMaxRequestFrameBytes = 246;
/// Start, length, station (2), code, CRC (2).
inline constexpr size_t kFrameOverhead = 7;
inline constexpr size_t kMaxRequestDataBytes = kMaxRequestFrameBytes - kFrameOverhead;
inline constexpr size_t kMaxReplyDataBytes = kMaxFrameBytes - kFrameOverhead;
/// The smallest L: a frame without data.
inline constexpr uint8_t kMinLengthByte = 6;
/// Group 1, unit 1: the address the editor and the updater use.
inline constexpr uint16_t kDefaultStation = 0x1001;

inline constexpr uint16_t kSeedFrame = 0;
inline constexpr uint16_t kSeedStationRecord = 0xFFFF;
inline constexpr uint16_t kSeedFlashImage = 0x1234;

/// The checksum family of the device protocol and the program store:
/// 1 CRC-16 (0x1021, MSB first, no final XOR), 2 XOR, 3 XOR with its
/// complement in the high byte, 4 sum modulo 256, 5 sum modulo 65536; any
/// other type gives the seed back.
[[nodiscard]] uint16_t CalculateChecksum(int type, std::span<const uint8_t> bytes, uint16_t seed = 0);

/// Result codes of an exchange as both sides use them. Codes a device sends
/// in a status reply share this number space.
namespace result {
inline constexpr int kOk = 0;
inline constexpr int kChecksum = 1;
inline constexpr int kTimeout = 2;
inline constexpr int kWrongCode = 3;
inline constexpr int kWrongTransfer = 5;
inline constexpr int kWrongNumber = 7;
inline constexpr int kWrongLength = 8;
inline constexpr int kOutOfSequence = 11;
inline constexpr int kNoFirmware = 18;
inline constexpr int kEcho = 23;
inline constexpr int kAtBreakpoint = 31;
inline constexpr int kNubrixNotInitialized = 30;
inline constexpr int kPortNotClosed = 33;
inline constexpr int kNubrixNotLoaded = 34;
inline constexpr int kTransmit = 35;
inline constexpr int kOpenPort = 36;
inline constexpr int kPortInUse = 37;
inline constexpr int kConnectHost = 39;
inline constexpr int kUserAbort = 212;
inline constexpr int kModem = 213;
}  // namespace result

/// Station address parts.
[[nodiscard]] constexpr uint16_t MakeStation(unsigned group, unsigned unit)
{
    return static_cast<uint16_t>(((group & 0x0F) << 12) | (unit & 0x0FFF));
}

/// Builds one frame. False (out untouched) when the frame would be longer than maxFrame bytes.
[[nodiscard]] bool BuildFrame(uint16_t station, uint8_t code, std::span<const uint8_t> data,
                              std::vector<uint8_t>& out, size_t maxFrame = kMaxRequestFrameBytes);
/// The 9-byte status reply.
[[nodiscard]] std::vector<uint8_t> BuildStatusReply(uint16_t station, uint8_t code, uint8_t resultCode);
/// A data reply; an empty data span or a nonzero result gives the status reply
/// instead, as the device does. Data longer than a frame holds is refused (empty result).
[[nodiscard]] std::vector<uint8_t> BuildReply(uint16_t station, uint8_t code, uint8_t resultCode,
                                              std::span<const uint8_t> data);

enum class FrameError {
    None,
    NoStart,      ///< byte 0 is not 0xAA
    BadLength,    ///< L below the smallest frame
    Incomplete,   ///< fewer bytes than L + 1
    BadChecksum,
};

/// A checked frame; data points into the bytes given to ParseFrame.
struct FrameView {
    uint16_t station = 0;
    uint8_t code = 0;
    std::span<const uint8_t> data;
    size_t frameBytes = 0;  ///< L + 1
};

/// Checks start byte, length and CRC of the frame at the start of bytes
/// (bytes past L + 1 are ignored) and fills view.
[[nodiscard]] FrameError ParseFrame(std::span<const uint8_t> bytes, FrameView& view);
/// True when the CRC bytes of a whole frame match its contents.
[[nodiscard]] bool FrameChecksumOk(std::span<const uint8_t> frame);

/// The result of a reply to the request (the request side of an exchange):
/// 1 bad CRC, 23 the request echoed (at least 6 bytes), 3 a reply to another
/// command; a status reply gives the device's code; a data reply 0.
[[nodiscard]] int CheckResponse(std::span<const uint8_t> reply, std::span<const uint8_t> request);

/// Collects one frame from a byte stream: bytes before 0xAA are dropped, the
/// length byte says how many follow.
class FrameReceiver {
public:
    enum class State { WaitStart, WaitLength, Collect };
    enum class Status { NeedMore, Complete, BadLength };

    /// Takes bytes until a frame is complete; consumed says how many were used.
    Status Feed(std::span<const uint8_t> bytes, size_t& consumed);
    void Reset();
    [[nodiscard]] std::span<const uint8_t> Frame() const { return {m_buffer.data(), m_count}; }
    [[nodiscard]] State GetState() const { return m_state; }
    /// Bytes still missing from the frame being collected (0 before the length byte).
    [[nodiscard]] size_t Missing() const;

private:
    std::vector<uint8_t> m_buffer = std::vector<uint8_t>(kMaxFrameBytes);
    size_t m_count = 0;
    State m_state = State::WaitStart;
};

/// The device's address check of a request (simulator side).
struct AddressCheck {
    bool drop = false;     ///< another group or unit: no execution, no reply
    bool noReply = false;  ///< addressed to every group or unit: executed, never answered
};
[[nodiscard]] AddressCheck CheckRequestAddress(std::span<const uint8_t> frame, uint16_t ownStation);

/// The device's whole check of a complete request frame, in the device's
/// order: the address (drop, no reply), then the CRC. A bad CRC gives result 1,
/// answered with the status reply of that result; the command is not run.
struct RequestCheck {
    AddressCheck address;
    int result = result::kOk;
};
[[nodiscard]] RequestCheck CheckRequest(std::span<const uint8_t> frame, uint16_t ownStation);

/// Multi-frame data bytes 0 and 1.
inline constexpr uint8_t kFlagFirst = 0x01;
inline constexpr uint8_t kFlagLast = 0x02;

/// The device's state of the multi-frame transfer in progress.
struct TransferState {
    uint8_t command = 0;
    uint8_t lastSequence = 0;
    uint32_t offset = 0;
    bool active = false;
};

struct SequenceCheck {
    int result = result::kOk;
    bool repeat = false;  ///< the previous frame again: resend the previous reply, do not execute
    bool first = false;
    bool last = false;
};

/// Checks one frame of a multi-frame transfer (data = the request data, its
/// byte 0 the sequence number, byte 1 the flags) and updates the state.
[[nodiscard]] SequenceCheck CheckTransferSequence(TransferState& state, uint8_t code,
                                                  std::span<const uint8_t> data);

/// Recorded frames (record-to-file mode, replayed by the updater): each frame
/// is preceded by six bytes: its number (u32, high byte first, from 1), its
/// command code and a flag byte (bit 0 multi-frame).
inline constexpr size_t kRecordPrefixBytes = 6;
[[nodiscard]] std::vector<uint8_t> RecordPrefix(uint32_t number, uint8_t code, bool multiFrame);
/// Splits recorded data into its frames (spans into data). False, with the
/// frame's number in errorText, at the first frame that is cut off or fails
/// its CRC; frames is then empty.
[[nodiscard]] bool SplitRecordedFrames(std::span<const uint8_t> data, std::vector<std::span<const uint8_t>>& frames,
                                       std::string* errorText = nullptr);

/// Time-out and attempts of one exchange, by command code and transport.
struct ExchangeTiming {
    int timeoutMs = 0;
    int attempts = 1;
};
inline constexpr int kTickMs = 54;
/// longWait: the updater's case of a command whose flag byte asks for the
/// longer wait (220 ticks, 3 attempts).
[[nodiscard]] ExchangeTiming TimingForCommand(uint8_t code, bool tcp, bool longWait = false);
/// Results after which an exchange is tried again while attempts remain.
[[nodiscard]] bool IsRetryableResult(int resultCode);

}  // namespace devframe
