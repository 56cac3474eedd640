/*
 * Turns one command's data into the data parts of multi-frame requests, and takes the pieces back
 * out of the replies. LayoutForCommand picks the command's layout from the tables below, and
 * HeaderBytes writes that layout's header fields from RequestFields. SplitWrite cuts a write into
 * frames of D0, D1, header, count byte and piece. ReadRequest builds read request frames one
 * sequence number at a time, and TakeReadPiece checks each reply's sequence byte and drops its
 * reply header. The functions share no state: the caller keeps the sequence number and joins the
 * pieces.
 */
#include "outside/comm/MultiFrame.h"

#include "outside/comm/DeviceFrame.h"

#include <algorithm>
#include <array>

namespace devframe {

namespace {

using enum HeaderField;
using enum TransferDirection;

// code, direction, header fields, header on the first frame only, count byte,
// reply header dropped from the first / later replies, read takes request bytes
constexpr std::array kLayouts{
    // panel reads and writes
    MultiFrameLayout{19, Read, {None, None, None}, false, false, 0, 0, false},
    MultiFrameLayout{53, Read, {RequestKind, None, None}, true, false, 0, 0, true},
    MultiFrameLayout{86, Read, {None, None, None}, false, false, 0, 0, false},
    MultiFrameLayout{87, Read, {None, None, None}, false, false, 0, 0, true},
    MultiFrameLayout{88, Write, {None, None, None}, false, false, 0, 0, false},
    MultiFrameLayout{89, Read, {None, None, None}, false, false, 0, 0, false},
    MultiFrameLayout{95, Read, {None, None, None}, false, false, 0, 0, true},
    MultiFrameLayout{97, Write, {RequestKind, None, None}, true, false, 0, 0, false},
    MultiFrameLayout{100, Write, {None, None, None}, false, false, 0, 0, false},
    MultiFrameLayout{101, Read, {None, None, None}, false, false, 0, 0, true},
    MultiFrameLayout{102, Read, {None, None, None}, false, false, 0, 0, true},
    // PLC program, memory and log transfers
    MultiFrameLayout{2, Read, {None, None, None}, false, false, 1, 1, false},
    MultiFrameLayout{3, Write, {None, None, None}, false, true, 0, 0, false},
    MultiFrameLayout{7, Write, {Network, Rung, None}, false, true, 0, 0, false},
    MultiFrameLayout{8, Write, {Network, Rung, None}, false, true, 0, 0, false},
    MultiFrameLayout{10, Read, {Network, Rung, None}, false, false, 3, 3, false},
    MultiFrameLayout{11, Read, {Network, None, None}, false, false, 0, 4, false},
    MultiFrameLayout{12, Write, {Network, None, None}, false, true, 0, 0, false},
    MultiFrameLayout{13, Write, {Network, None, None}, false, true, 0, 0, false},
    MultiFrameLayout{15, Read, {Network, None, None}, false, false, 3, 3, false},
    MultiFrameLayout{16, Read, {None, None, None}, false, false, 0, 2, false},
    MultiFrameLayout{17, Read, {None, None, None}, false, false, 0, 3, false},
    MultiFrameLayout{24, Read, {None, None, None}, false, false, 1, 1, false},
    MultiFrameLayout{33, Write, {AddressType, None, None}, false, true, 0, 0, false},
    MultiFrameLayout{34, Read, {AddressType, None, None}, false, false, 2, 2, false},
    MultiFrameLayout{36, Write, {None, None, None}, false, false, 0, 0, false},
    MultiFrameLayout{37, Read, {None, None, None}, false, false, 0, 0, false},
    MultiFrameLayout{38, Read, {AddressType, None, None}, false, false, 2, 2, false},
    MultiFrameLayout{39, Write, {AddressType, None, None}, false, true, 0, 0, false},
    MultiFrameLayout{40, Read, {None, None, None}, false, false, 0, 0, false},
    MultiFrameLayout{41, Write, {None, None, None}, false, false, 0, 0, false},
    MultiFrameLayout{42, Write, {DeviceType, None, None}, true, true, 0, 0, false},
    MultiFrameLayout{43, Read, {DeviceType, None, None}, true, false, 2, 2, false},
    MultiFrameLayout{44, Write, {DeviceType, TotalEntries, None}, true, true, 0, 0, false},
    MultiFrameLayout{45, Read, {DeviceType, None, None}, true, false, 2, 2, false},
    MultiFrameLayout{48, Read, {None, None, None}, false, false, 1, 1, false},
    MultiFrameLayout{54, Write, {None, None, None}, false, true, 0, 0, false},
    MultiFrameLayout{55, Read, {None, None, None}, false, false, 1, 1, false},
    MultiFrameLayout{57, Read, {None, None, None}, true, false, 0, 0, true},
    MultiFrameLayout{58, Read, {None, None, None}, true, false, 0, 0, true},
};

// The writes that share their code with a PLC read (48: a panel screen, with its number).
constexpr std::array kPanelWriteLayouts{
    MultiFrameLayout{48, Write, {ScreenId, None, None}, true, false, 0, 0, false},
};

// Appends one field; network, rung and screen id go high byte first, so network 0x0102 adds 01
// then 02, and None adds nothing, which lets the three header slots hold fewer fields.
void PutField(std::vector<uint8_t>& out, HeaderField field, const RequestFields& fields)
{
    auto put16 = [&out](uint16_t value) {
        out.push_back(static_cast<uint8_t>(value >> 8));
        out.push_back(static_cast<uint8_t>(value & 0xFF));
    };
    switch (field) {
    case None: return;
    case Network: put16(fields.network); return;
    case Rung: put16(fields.rung); return;
    case AddressType: out.push_back(fields.addressType); return;
    case DeviceType: out.push_back(fields.deviceType); return;
    case TotalEntries: out.push_back(fields.totalEntries); return;
    case ScreenId: put16(fields.screenId); return;
    case RequestKind: out.push_back(fields.requestKind); return;
    }
}

}  // namespace

MultiFrameLayout LayoutForCommand(uint8_t code, size_t requestLength)
{
    // The fallback for a code with no fitting entry has no header, no count byte and no reply
    // header, and it is a write exactly when the caller passes bytes.
    const MultiFrameLayout raw{code, requestLength > 0 ? Write : Read, {None, None, None}, false, false, 0, 0, false};
    // Each code appears once in kLayouts, so the first match is the only match.
    for (const auto& layout : kLayouts) {
        if (layout.code != code)
            continue;
        // A read that takes no request bytes but is given some is looked up as a panel write: code
        // 48 with bytes becomes the ScreenId write, while code 10 with bytes has no such write and
        // falls back to the raw write.
        if (layout.direction == Read && !layout.takesRequest && requestLength > 0) {
            for (const auto& write : kPanelWriteLayouts)
                if (write.code == code)
                    return write;
            return raw;
        }
        return layout;
    }
    return raw;
}

std::vector<uint8_t> HeaderBytes(const MultiFrameLayout& layout, const RequestFields& fields, bool firstFrame)
{
    std::vector<uint8_t> out;
    // With headerOnFirstFrameOnly, later frames carry no header at all, so their data starts right
    // after D1.
    if (layout.headerOnFirstFrameOnly && !firstFrame)
        return out;
    for (HeaderField field : layout.header)
        PutField(out, field, fields);
    return out;
}

std::vector<std::vector<uint8_t>> SplitWrite(const MultiFrameLayout& layout, const RequestFields& fields,
                                             std::span<const uint8_t> data, size_t maxData)
{
    std::vector<std::vector<uint8_t>> frames;
    // Every frame must carry at least one byte of data, or the transfer never ends.
    const size_t overhead = 2 + HeaderBytes(layout, fields, true).size() + (layout.countByte ? 1 : 0);
    // Both overheads are counted because a header dropped after the first frame makes the later
    // overhead smaller, and the larger one decides whether any frame has room.
    const size_t laterOverhead = 2 + HeaderBytes(layout, fields, false).size() + (layout.countByte ? 1 : 0);
    // Example: a Network and Rung header (4 bytes) with a count byte gives overhead 7, so maxData
    // of 7 or less returns no frames at all.
    if (maxData <= std::max(overhead, laterOverhead))
        return frames;
    size_t offset = 0;
    uint32_t index = 0;
    // A do-while, so that empty data still makes one frame, flagged both first and last, with
    // count byte 0.
    do {
        const bool first = index == 0;
        // D1 is a placeholder until the piece is known, because the last flag depends on whether
        // this piece reaches the end of the data.
        std::vector<uint8_t> frame{static_cast<uint8_t>(index & 0xFF), 0};
        const auto header = HeaderBytes(layout, fields, first);
        frame.insert(frame.end(), header.begin(), header.end());
        // This is the room left for the piece after D0, D1, the header and the count byte; the
        // check above keeps it at least one.
        const size_t room = maxData - frame.size() - (layout.countByte ? 1 : 0);
        // The piece is also capped at 255, the most a count byte can hold, and the cap applies to
        // layouts without one too. Example: maxData 100, 4 header bytes, a count byte and 200 data
        // bytes give room 93 and pieces of 93, 93 and 14.
        const size_t piece = std::min({room, data.size() - offset, size_t{255}});
        if (layout.countByte)
            frame.push_back(static_cast<uint8_t>(piece));
        frame.insert(frame.end(), data.begin() + static_cast<std::ptrdiff_t>(offset),
                     data.begin() + static_cast<std::ptrdiff_t>(offset + piece));
        offset += piece;
        uint8_t flags = first ? kFlagFirst : 0;
        if (offset == data.size())
            flags |= kFlagLast;
        frame[1] = flags;
        frames.push_back(std::move(frame));
        ++index;
    } while (offset < data.size());
    return frames;
}

std::vector<uint8_t> ReadRequest(const MultiFrameLayout& layout, const RequestFields& fields,
                                 std::span<const uint8_t> request, uint32_t index)
{
    const bool first = index == 0;
    // Only the low byte of the index is sent, so index 256 sends 0 again; a read request never
    // sets the last flag.
    std::vector<uint8_t> frame{static_cast<uint8_t>(index & 0xFF), first ? kFlagFirst : uint8_t{0}};
    const auto header = HeaderBytes(layout, fields, first);
    frame.insert(frame.end(), header.begin(), header.end());
    // Request bytes go with every frame, or only with the first when the header does; code 53 thus
    // sends header and request bytes in frame 0 and bare D0/D1 afterwards.
    if (layout.takesRequest && (!layout.headerOnFirstFrameOnly || first))
        frame.insert(frame.end(), request.begin(), request.end());
    return frame;
}

ReadPiece TakeReadPiece(const MultiFrameLayout& layout, std::span<const uint8_t> replyData, uint8_t sequence,
                        bool firstReply)
{
    ReadPiece piece;
    if (replyData.size() < 2) {
        piece.result = result::kWrongLength;
        return piece;
    }
    // The reply must repeat the D0 that was sent; anything else answers another frame.
    if (replyData[0] != sequence) {
        piece.result = result::kWrongNumber;
        return piece;
    }
    piece.last = (replyData[1] & kFlagLast) != 0;
    // The first reply can drop a different number of reply header bytes than the later ones. Code
    // 11 drops none from the first reply and four from every later one, so its pieces start at
    // byte 2 and then at byte 6.
    const size_t skip = 2u + (firstReply ? layout.firstReplySkip : layout.laterReplySkip);
    // A last reply may carry no piece at all (an empty object).
    if (replyData.size() < skip) {
        // Only a reply not marked last is an error here; a short last reply yields an empty piece.
        if (!piece.last)
            piece.result = result::kWrongLength;
        return piece;
    }
    piece.bytes = replyData.subspan(skip);
    return piece;
}

}  // namespace devframe
