#pragma once
// One editor request as the PLC thread serves it: the received frame, the
// reply being built, and the multi-frame state that lives between requests.

#include "outside/comm/DeviceFrame.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace sim {

/// The receive buffer holds the largest frame, so a long frame is checked whole.
inline constexpr size_t kRequestBufferBytes = devframe::kMaxFrameBytes;

/// A client connection of the editor server; the generation tells a reused slot apart.
struct ClientRef {
    int slot = -1;
    uint32_t generation = 0;
};

/// Where the PLC thread sends its replies.
class ReplySink {
public:
    virtual ~ReplySink() = default;
    virtual void SendReply(const ClientRef& client, std::span<const uint8_t> frame) = 0;
};

enum class ReplyMode : uint8_t {
    Build = 0,   ///< a status or data reply from the result and the reply data
    None = 1,    ///< nothing is sent (held, or already sent)
    Repeat = 2,  ///< the previous reply again, unchanged
};

struct RequestContext {
    /// 1 for this network context; a firmware update needs 0.
    uint32_t channelKind = 1;
    uint16_t ownStation = devframe::kDefaultStation;

    std::array<uint8_t, kRequestBufferBytes> request{};
    size_t requestLength = 0;
    ClientRef client;

    std::array<uint8_t, devframe::kMaxReplyDataBytes> replyData{};
    size_t replyLength = 0;  ///< n
    ReplyMode replyMode = ReplyMode::Build;
    bool noReply = false;
    /// The last reply frame sent, for a repeated multi-frame request.
    std::vector<uint8_t> lastReply;

    devframe::TransferState transfer;
    /// The announced total of a region write in progress.
    uint32_t transferTotal = 0;
    /// A wait-for-event request is held: it is never answered.
    bool waitHeld = false;

    [[nodiscard]] uint8_t Code() const { return requestLength > 4 ? request[4] : 0; }
    /// Request data D0...: frame bytes 5 up to the CRC.
    [[nodiscard]] std::span<const uint8_t> Data() const
    {
        if (requestLength < devframe::kFrameOverhead)
            return {};
        return std::span(request).subspan(5, requestLength - devframe::kFrameOverhead);
    }
};

}  // namespace sim
