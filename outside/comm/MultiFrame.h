#pragma once
// The sending side of multi-frame transfers: how the data of one command is
// cut into request frames and how the pieces of the replies are joined.
//
// Every frame's data starts with D0 = sequence number (0 for the first frame,
// then one more per frame, modulo 256) and D1 = flags (bit 0 first frame,
// bit 1 last frame). Then come the command's header fields (network, rung,
// type ... as set on the connection), then for writes an optional count byte
// and the piece of the data; a read request carries its header and the
// caller's request bytes, and the device answers R0 = sequence, R1 = flags
// (bit 1 on the last piece), then the command's reply header and the piece.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace devframe {

/// Values of the request fields that the connection puts into a frame.
struct RequestFields {
    uint16_t network = 0;
    uint16_t rung = 0;
    uint16_t screenId = 0;
    uint8_t addressType = 0;
    uint8_t deviceType = 0;
    uint8_t totalEntries = 0;
    uint8_t plcNumber = 0;
    /// What a panel request asks for: a tag packet's first and last bits, the image list's titles.
    uint8_t requestKind = 0;
};

enum class HeaderField : uint8_t { None, Network, Rung, AddressType, DeviceType, TotalEntries, ScreenId, RequestKind };

enum class TransferDirection : uint8_t { Write, Read };

/// How one command moves its data in frames.
struct MultiFrameLayout {
    uint8_t code;
    TransferDirection direction;
    HeaderField header[3];
    bool headerOnFirstFrameOnly;
    bool countByte;            ///< writes: a byte with the piece's length precedes it
    uint8_t firstReplySkip;    ///< reads: reply header bytes after R1 dropped from the first reply
    uint8_t laterReplySkip;    ///< ... and from every later reply
    bool takesRequest;         ///< reads: the caller's request bytes follow the header
};

/// The layout of a command sent with the multi-frame flag. A panel and a PLC
/// give some codes different meanings (48 reads the PLC's error log and
/// writes a panel screen): a read that takes no request bytes, given some,
/// is the write. Commands not in the table write their data raw after D1
/// when they have any, else read.
[[nodiscard]] MultiFrameLayout LayoutForCommand(uint8_t code, size_t requestLength);

/// The header bytes of one frame.
[[nodiscard]] std::vector<uint8_t> HeaderBytes(const MultiFrameLayout& layout, const RequestFields& fields,
                                               bool firstFrame);

/// The data of every request frame of a write transfer, in order; data that
/// is empty still gives one frame. maxData bounds the data of a frame; none
/// at all when it leaves a frame no room for data.
[[nodiscard]] std::vector<std::vector<uint8_t>> SplitWrite(const MultiFrameLayout& layout,
                                                           const RequestFields& fields,
                                                           std::span<const uint8_t> data,
                                                           size_t maxData);

/// The data of request frame number index of a read transfer.
[[nodiscard]] std::vector<uint8_t> ReadRequest(const MultiFrameLayout& layout, const RequestFields& fields,
                                               std::span<const uint8_t> request, uint32_t index);

/// One reply of a read transfer, checked against the request's sequence number.
struct ReadPiece {
    int result = 0;  ///< 0, or 7 (another sequence number) or 8 (shorter than its header)
    bool last = false;
    std::span<const uint8_t> bytes;
};
[[nodiscard]] ReadPiece TakeReadPiece(const MultiFrameLayout& layout, std::span<const uint8_t> replyData,
                                      uint8_t sequence, bool firstReply);

}  // namespace devframe
