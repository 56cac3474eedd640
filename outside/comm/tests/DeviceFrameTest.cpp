/*
 * Checks the devframe helpers under the connection: checksums, building and parsing frames,
 * checking a reply against its request and a request against the device's station, the piecewise
 * receiver, transfer sequence numbers, per-command timing and the record-to-file prefix. As these
 * cases lay a frame out, it is 0xAA, a length byte equal to the frame size less one, the station's
 * high then low byte, the command code, the data, then two checksum bytes. Most tests are tables
 * run under SCOPED_TRACE, so a failure names its row.
 */
#include "outside/comm/DeviceFrame.h"

#include <gtest/gtest.h>

#include <string_view>

using namespace devframe;

namespace {

// Lets the checksum cases be written as strings, with no copy; the span is valid only while the
// text lives.
std::span<const uint8_t> TextBytes(std::string_view text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

using Frame = std::vector<uint8_t>;

}  // namespace

// Types 4 and 5 add the bytes to the seed: 'a'+'b'+'c' is 0x126, which type 5 keeps whole and type
// 4 cuts to 0x26. With seed 0xFF, 0xFF + 0x126 = 0x225 becomes 0x25. An unknown type, or empty
// input, returns the seed as it is.
TEST(Checksum, FamilyOverKnownVectors)
{
    struct Case {
        int type;
        std::string_view text;
        uint16_t seed;
        uint16_t expected;
    } const cases[] = {
        {1, "abc", 0, 0x9DD6},
        {1, "123456789", 0, 0x31C3},
        {2, "abc", 0, 0x60},
        {3, "abc", 0, 0x9F60},
        {4, "abc", 0, 0x26},
        {5, "abc", 0, 0x0126},
        {4, "abc", 0xFF, 0x25},        // modulo 256
        {5, "abc", 0xFFFF, 0x0125},    // modulo 65536
        {0, "abc", 0x1234, 0x1234},    // unknown type: the seed
        {9, "abc", 0xFFFF, 0xFFFF},
        {1, "", 0x1234, 0x1234},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " over \"" << c.text << "\" seed " << c.seed);
        EXPECT_EQ(CalculateChecksum(c.type, TextBytes(c.text), c.seed), c.expected);
    }
}

// An empty request is seven bytes with length byte 6, and one data byte makes eight with length 7;
// kDefaultStation appears as 0x10 0x01.
TEST(Frame, BuildsTheStatusRequestsByteForByte)
{
    Frame frame;
    ASSERT_TRUE(BuildFrame(kDefaultStation, 18, {}, frame));
    EXPECT_EQ(frame, (Frame{0xAA, 0x06, 0x10, 0x01, 0x12, 0xB8, 0x65}));

    const uint8_t plcCommand[] = {0x12};
    ASSERT_TRUE(BuildFrame(kDefaultStation, 0x70, plcCommand, frame));
    EXPECT_EQ(frame, (Frame{0xAA, 0x07, 0x10, 0x01, 0x70, 0x12, 0x69, 0x71}));
}

// Station 0x32C5 comes from MakeStation(3, 0x2C5): the 3 goes above the twelve bits of 0x2C5. Five
// data bytes give a 12-byte frame with length byte 11, and a data byte of 0xAA does not upset
// parsing.
TEST(Frame, ReadsBackEveryField)
{
    const uint8_t data[] = {1, 2, 3, 0xAA, 0xFF};
    Frame frame;
    ASSERT_TRUE(BuildFrame(MakeStation(3, 0x2C5), 41, data, frame));
    ASSERT_EQ(frame.size(), 12u);
    EXPECT_EQ(frame[0], 0xAA);
    EXPECT_EQ(frame[1], 11);
    EXPECT_EQ(frame[2], 0x32);
    EXPECT_EQ(frame[3], 0xC5);
    EXPECT_EQ(frame[4], 41);

    FrameView view;
    ASSERT_EQ(ParseFrame(frame, view), FrameError::None);
    EXPECT_EQ(view.station, 0x32C5);
    EXPECT_EQ(view.code, 41);
    EXPECT_EQ(Frame(view.data.begin(), view.data.end()), Frame(std::begin(data), std::end(data)));
    EXPECT_EQ(view.frameBytes, 12u);
}

// One byte over kMaxRequestDataBytes is refused and the output is left alone, while exactly the
// maximum fills kMaxRequestFrameBytes. Replies have their own limit, and an oversized reply comes
// back empty.
TEST(Frame, RefusesWhatDoesNotFit)
{
    Frame frame{1, 2, 3};
    const Frame request(kMaxRequestDataBytes + 1, 0x55);
    EXPECT_FALSE(BuildFrame(kDefaultStation, 7, request, frame));
    EXPECT_EQ(frame, (Frame{1, 2, 3})) << "a refused frame leaves the output alone";
    EXPECT_TRUE(BuildFrame(kDefaultStation, 7, std::span(request).first(kMaxRequestDataBytes), frame));
    EXPECT_EQ(frame.size(), kMaxRequestFrameBytes);

    const Frame reply(kMaxReplyDataBytes + 1, 1);
    EXPECT_TRUE(BuildReply(kDefaultStation, 10, 0, reply).empty());
    EXPECT_EQ(BuildReply(kDefaultStation, 10, 0, std::span(reply).first(kMaxReplyDataBytes)).size(), kMaxFrameBytes);
}

TEST(Frame, ParseErrors)
{
    Frame good;
    ASSERT_TRUE(BuildFrame(kDefaultStation, 18, {}, good));
    Frame badCrc = good;
    badCrc.back() ^= 0x01;
    Frame noStart = good;
    noStart[0] = 0x55;
    // A length byte of 3 is below the 6 of an empty frame, so it is a bad length, whereas a whole
    // frame short by one byte is only incomplete.
    const Frame shortLength{0xAA, 0x03, 0x10, 0x01};
    const Frame truncated(good.begin(), good.end() - 1);

    struct Case {
        const char* name;
        Frame bytes;
        FrameError expected;
    } const cases[] = {
        {"good", good, FrameError::None},
        {"bad crc", badCrc, FrameError::BadChecksum},
        {"no start", noStart, FrameError::NoStart},
        {"length below a frame", shortLength, FrameError::BadLength},
        {"one byte missing", truncated, FrameError::Incomplete},
        {"empty", {}, FrameError::NoStart},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrameView view;
        EXPECT_EQ(ParseFrame(c.bytes, view), c.expected);
    }
}

TEST(Frame, StatusAndDataReplies)
{
    // A status reply is nine bytes: code byte 0, then the command it answers and its status, then
    // the checksum.
    const auto status = BuildStatusReply(kDefaultStation, 0x12, 0x14);
    EXPECT_EQ(status, (Frame{0xAA, 0x08, 0x10, 0x01, 0x00, 0x12, 0x14, 0x08, 0x48}));

    const uint8_t data[] = {0x60, 0, 0, 0};
    const auto reply = BuildReply(kDefaultStation, 18, 0, data);
    EXPECT_EQ(reply, (Frame{0xAA, 10, 0x10, 0x01, 18, 0x60, 0, 0, 0, reply[9], reply[10]}));
    EXPECT_TRUE(FrameChecksumOk(reply));
    // Empty data, or any nonzero status, turns BuildReply into a status reply and drops the data.
    EXPECT_EQ(BuildReply(kDefaultStation, 18, 0, {}), BuildStatusReply(kDefaultStation, 18, 0));
    EXPECT_EQ(BuildReply(kDefaultStation, 18, 9, data), BuildStatusReply(kDefaultStation, 18, 9));
}

TEST(Frame, ResponseCheck)
{
    Frame request;
    ASSERT_TRUE(BuildFrame(kDefaultStation, 18, {}, request));
    const uint8_t data[] = {1, 2, 3};
    const auto dataReply = BuildReply(kDefaultStation, 18, 0, data);
    auto swapped = dataReply;
    std::swap(swapped[swapped.size() - 1], swapped[swapped.size() - 2]);
    Frame otherCode;
    ASSERT_TRUE(BuildFrame(kDefaultStation, 19, data, otherCode));
    const Frame fiveBytes(request.begin(), request.begin() + 5);

    // A status other than 0 from the device becomes the result itself. The request coming straight
    // back counts as an echo only when it is whole, since its first five bytes fail as a checksum
    // error.
    struct Case {
        const char* name;
        Frame reply;
        int expected;
    } const cases[] = {
        {"data reply", dataReply, 0},
        {"status reply done", BuildStatusReply(kDefaultStation, 18, 0), 0},
        {"device's error 20", BuildStatusReply(kDefaultStation, 18, 20), 20},
        {"crc bytes swapped", swapped, result::kChecksum},
        {"the request echoed", request, result::kEcho},
        {"a five-byte echo is no echo", fiveBytes, result::kChecksum},
        {"reply to another command", otherCode, result::kWrongCode},
        {"status of another command", BuildStatusReply(kDefaultStation, 19, 0), result::kWrongCode},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckResponse(c.reply, request), c.expected);
    }
}

TEST(FrameReceiver, CollectsAFrameFromPiecesAndDropsNoise)
{
    const uint8_t data[] = {9, 8, 7};
    const auto reply = BuildReply(kDefaultStation, 10, 0, data);
    // Noise comes before the frame and one byte follows it. Fed two bytes at a time, the receiver
    // skips the noise, completes on the frame and reports what it consumed, so the trailing byte
    // is left for the next frame.
    Frame stream{0x00, 0x13};
    stream.insert(stream.end(), reply.begin(), reply.end());
    stream.push_back(0xEE);  // the start of whatever comes next

    FrameReceiver receiver;
    size_t offset = 0;
    FrameReceiver::Status status = FrameReceiver::Status::NeedMore;
    while (offset < stream.size() && status == FrameReceiver::Status::NeedMore) {
        size_t consumed = 0;
        const size_t piece = std::min<size_t>(2, stream.size() - offset);
        status = receiver.Feed(std::span(stream).subspan(offset, piece), consumed);
        offset += consumed;
    }
    ASSERT_EQ(status, FrameReceiver::Status::Complete);
    EXPECT_EQ(Frame(receiver.Frame().begin(), receiver.Frame().end()), reply);
    EXPECT_EQ(offset, stream.size() - 1) << "bytes past the frame are left";

    size_t consumed = 0;
    // A length byte of 2 is below any frame and is rejected at once.
    const uint8_t tooShort[] = {0xAA, 0x02};
    EXPECT_EQ(receiver.Feed(tooShort, consumed), FrameReceiver::Status::BadLength);
}

// The high byte picks the group and the low byte the unit. A 0 in either is a broadcast that is
// carried out but not answered, and a device whose own station is 0 treats every frame that way.
TEST(RequestAddress, GroupsAndUnits)
{
    struct Case {
        uint8_t high, low;
        uint16_t own;
        bool drop, noReply;
    } const cases[] = {
        {0x10, 0x01, 0x1001, false, false},  // addressed exactly
        {0x20, 0x01, 0x1001, true, false},   // another group
        {0x10, 0x02, 0x1001, true, false},   // another unit
        {0x00, 0x01, 0x1001, false, true},   // every group: executed, not answered
        {0x10, 0x00, 0x1001, false, true},   // every unit: executed, not answered
        {0x20, 0x05, 0x0000, false, true},   // a device without an address takes all, answers none
        {0x1F, 0xFF, 0x1FFF, false, false},  // the top unit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.high) << " " << int(c.low) << " own " << c.own);
        const uint8_t frame[] = {0xAA, 6, c.high, c.low, 18, 0, 0};
        const auto check = CheckRequestAddress(frame, c.own);
        EXPECT_EQ(check.drop, c.drop);
        EXPECT_EQ(check.noReply, c.drop ? false : c.noReply);
    }
}

// A damaged request for this station is answered rather than dropped: the status reply carries
// command 20 and the checksum result, which must be 1 for the seven leading bytes to match.
TEST(RequestCheck, BadCrcIsAnsweredWithStatusOne)
{
    Frame request;
    const uint8_t data[] = {0, 5};
    ASSERT_TRUE(BuildFrame(kDefaultStation, 20, data, request));
    EXPECT_EQ(CheckRequest(request, kDefaultStation).result, result::kOk);

    request[5] ^= 0xFF;  // damaged on the way
    const auto check = CheckRequest(request, kDefaultStation);
    EXPECT_FALSE(check.address.drop);
    EXPECT_FALSE(check.address.noReply);
    ASSERT_EQ(check.result, result::kChecksum);
    const auto reply = BuildStatusReply(kDefaultStation, request[4], static_cast<uint8_t>(check.result));
    ASSERT_EQ(reply.size(), 9u);
    EXPECT_EQ(Frame(reply.begin(), reply.begin() + 7), (Frame{0xAA, 8, 0x10, 0x01, 0, 20, 1}));
    EXPECT_TRUE(FrameChecksumOk(reply));

    // Another station's frame is dropped before its CRC is looked at.
    request[2] = 0x20;
    EXPECT_TRUE(CheckRequest(request, kDefaultStation).address.drop);
}

TEST(TransferSequence, FirstNextRepeatAndErrors)
{
    TransferState state;
    // Transfer data starts with the sequence number and a flags byte; the third byte is payload.
    auto check = [&](uint8_t code, uint8_t sequence, uint8_t flags) {
        const uint8_t data[] = {sequence, flags, 0x42};
        return CheckTransferSequence(state, code, data);
    };
    auto first = check(7, 0, kFlagFirst);
    EXPECT_EQ(first.result, 0);
    EXPECT_TRUE(first.first);
    // The check never moves offset, so it is set here to show that a later first frame resets it.
    state.offset = 100;
    EXPECT_EQ(check(7, 1, 0).result, 0);
    const auto repeat = check(7, 1, 0);
    EXPECT_TRUE(repeat.repeat);
    EXPECT_EQ(repeat.result, 0);
    // A different command in the middle of a transfer is the wrong transfer, and jumping from 1 to
    // 5 is out of sequence.
    EXPECT_EQ(check(8, 2, 0).result, result::kWrongTransfer);
    EXPECT_EQ(check(7, 5, 0).result, result::kOutOfSequence);
    const auto last = check(7, 2, kFlagLast);
    EXPECT_EQ(last.result, 0);
    EXPECT_TRUE(last.last);
    EXPECT_EQ(state.offset, 100u) << "the offset is the command's to move";

    // The sequence number wraps after 255, and a first frame restarts everything.
    EXPECT_EQ(check(10, 255, kFlagFirst).result, 0);
    EXPECT_EQ(state.offset, 0u);
    EXPECT_EQ(check(10, 0, 0).result, 0);

    TransferState fresh;
    const uint8_t later[] = {3, 0};
    // With no first frame, a transfer is always the wrong one; data under two bytes is a length
    // error.
    EXPECT_EQ(CheckTransferSequence(fresh, 7, later).result, result::kWrongTransfer);
    const uint8_t tooShort[] = {0};
    EXPECT_EQ(CheckTransferSequence(fresh, 7, tooShort).result, result::kWrongLength);
}

// Time-out and attempt count depend on the command and on the transport; for example, code 8 gets
// 3 attempts over serial and 5 over TCP.
TEST(Timing, ByCommandAndTransport)
{
    struct Case {
        uint8_t code;
        bool tcp;
        int ms, attempts;
    } const cases[] = {
        {4, true, 239760, 1}, {4, false, 555 * 54, 1}, {8, false, 11880, 3}, {8, true, 440 * 54, 5},
        {39, false, 1638 * 54, 1}, {137, true, 2196 * 54, 1}, {61, false, 546 * 54, 1},
        {109, true, 27500 * 54, 3}, {18, false, 110 * 54, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.code));
        const auto timing = TimingForCommand(c.code, c.tcp);
        EXPECT_EQ(timing.timeoutMs, c.ms);
        EXPECT_EQ(timing.attempts, c.attempts);
    }
    EXPECT_EQ(TimingForCommand(57, false, true).timeoutMs, 220 * 54);
}

TEST(RecordedFrames, PrefixAndSplit)
{
    // The prefix is the frame number high byte first, the frame's code, then 1 when the frame is
    // the last.
    EXPECT_EQ(RecordPrefix(0x01020304, 41, true), (Frame{1, 2, 3, 4, 41, 1}));
    Frame data;
    Frame first, second;
    ASSERT_TRUE(BuildFrame(kDefaultStation, 18, {}, first));
    const uint8_t payload[] = {1, 2, 3};
    ASSERT_TRUE(BuildFrame(kDefaultStation, 41, payload, second));
    for (auto [number, frame] : {std::pair{1u, &first}, std::pair{2u, &second}}) {
        const auto prefix = RecordPrefix(number, (*frame)[4], number == 2);
        data.insert(data.end(), prefix.begin(), prefix.end());
        data.insert(data.end(), frame->begin(), frame->end());
    }
    std::vector<std::span<const uint8_t>> frames;
    ASSERT_TRUE(SplitRecordedFrames(data, frames));
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(Frame(frames[0].begin(), frames[0].end()), first);
    EXPECT_EQ(Frame(frames[1].begin(), frames[1].end()), second);

    std::string error;
    // Without its final byte, frame 2 is short. On any failure the list is emptied and the error
    // names the frame by its one-based number.
    Frame cut(data.begin(), data.end() - 1);
    EXPECT_FALSE(SplitRecordedFrames(cut, frames, &error));
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(error, "Recorded frame 2 is cut off or damaged.");
    Frame damaged = data;
    // Byte 6 + 3 is the first frame's station low byte, just past its prefix, so only the checksum
    // catches the change.
    damaged[6 + 3] ^= 1;
    EXPECT_FALSE(SplitRecordedFrames(damaged, frames, &error));
    EXPECT_EQ(error, "Recorded frame 1 fails its checksum.");
    // An empty recording is valid and yields no frames.
    EXPECT_TRUE(SplitRecordedFrames({}, frames));
}
