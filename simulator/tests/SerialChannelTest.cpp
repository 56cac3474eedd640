/*
 * Tests the pass-through request handler against a MemoryTypeTable, and the SerialChannel's absent
 * state, output ring, pacing and framed-reply parsing. A request is a 9-byte header, optional data
 * and one checksum byte. The header holds a 16-bit total length, sub-command, echoed id, memory
 * type, 16-bit index and count, both 16-bit fields high byte first. Replies start with 0x81 and
 * echo the id and address; status replies are always 6 bytes.
 */
#include "simulator/SerialChannel.h"

#include "simulator/MemoryTypeTable.h"

#include <gtest/gtest.h>

using namespace sim;

namespace {

// Builds a well-formed request with the matching checksum. Tests corrupt it afterwards where they
// need a bad one.
std::vector<uint8_t> Request(uint8_t sub, uint8_t id, uint8_t type, uint16_t index, uint8_t count,
                             std::vector<uint8_t> data = {})
{
    std::vector<uint8_t> r(9 + data.size());
    r[3] = sub;
    r[4] = id;
    r[5] = type;
    r[6] = static_cast<uint8_t>(index >> 8);
    r[7] = static_cast<uint8_t>(index);
    r[8] = count;
    std::copy(data.begin(), data.end(), r.begin() + 9);
    // The length counts the header and data but not the checksum byte, so a request without data
    // says 9.
    r[1] = static_cast<uint8_t>(r.size() >> 8);
    r[2] = static_cast<uint8_t>(r.size());
    r.push_back(PassThroughChecksum(r));
    return r;
}

}  // namespace

TEST(PassThrough, ReadOfThreeOutputs)
{
    MemoryTypeTable m;
    (void)m.Write(mem::O, 0, 1);
    (void)m.Write(mem::O, 2, 1);
    const auto r = HandlePassThrough(Request(1, 0x33, mem::O, 0, 3), m);
    EXPECT_EQ(r.result, passthru::Ok);
    // Output bits come back one byte per output: O0=1, O1=0, O2=1 gives 1, 0, 1. The length field
    // 12 is the byte count before the checksum.
    std::vector<uint8_t> expected = {0x81, 0x00, 12, 0, 0x33, mem::O, 0, 0, 3, 1, 0, 1};
    uint32_t sum = 0;
    for (const uint8_t b : expected)
        sum += b;
    // The checksum is the complement of the byte sum, truncated to its low byte.
    expected.push_back(static_cast<uint8_t>(~sum));
    EXPECT_EQ(r.reply, expected);
}

TEST(PassThrough, RegistersTwoBytesHighFirstAndIndirectR)
{
    MemoryTypeTable m;
    (void)m.Write(mem::R, 4, 0x1234);
    (void)m.Write(mem::R, 5, 0xABCD);
    auto r = HandlePassThrough(Request(1, 1, mem::R, 4, 2), m);
    ASSERT_EQ(r.result, passthru::Ok);
    // Bytes 9 up to the checksum are the data: 0x1234 and 0xABCD give 12 34 AB CD.
    EXPECT_EQ(std::vector<uint8_t>(r.reply.begin() + 9, r.reply.end() - 1), (std::vector<uint8_t>{0x12, 0x34, 0xAB, 0xCD}));
    (void)m.Write(mem::XR, 0, 6);  // #R0 designates R word number 6
    r = HandlePassThrough(Request(1, 1, mem::IndirectR, 0, 1), m);
    ASSERT_EQ(r.result, passthru::Ok);
    // XR0 holding 6 yields R index 5's value 0xABCD, so the number in XR is one above the
    // zero-based index.
    EXPECT_EQ(std::vector<uint8_t>(r.reply.begin() + 9, r.reply.end() - 1), (std::vector<uint8_t>{0xAB, 0xCD}));
}

TEST(PassThrough, StatusRepliesAndResults)
{
    MemoryTypeTable m;
    auto badSum = Request(1, 7, mem::O, 0, 1);
    badSum.back() ^= 0xFF;
    struct Case { const char* what; std::vector<uint8_t> request; int result; uint8_t status; };
    // In "length beyond the bytes" the length field says 40 while only 10 bytes exist. 200
    // registers would need 400 data bytes.
    const Case cases[] = {
        {"wrong checksum", badSum, passthru::BadChecksum, passthru::StatusBadChecksum},
        {"length beyond the bytes", {0, 0, 40, 1, 7, 0, 0, 0, 1, 0}, passthru::BadChecksum, passthru::StatusBadChecksum},
        {"checksum over the count byte", {0, 0, 8, 1, 7, 0, 0, 0, 0xEF, 0}, passthru::BadChecksum, passthru::StatusBadChecksum},
        {"type 8", Request(1, 7, mem::TempWords, 0, 1), passthru::NotReadable, passthru::StatusNotReadable},
        {"type 21", Request(1, 7, mem::Scratch, 0, 1), passthru::NotReadable, passthru::StatusNotReadable},
        {"absent type 12", Request(1, 7, 12, 0, 1), passthru::NotReadable, passthru::StatusNotReadable},
        {"beyond the type", Request(1, 7, mem::O, 127, 2), passthru::NotReadable, passthru::StatusNotReadable},
        {"more than a frame holds", Request(1, 7, mem::R, 0, 200), passthru::NotReadable, passthru::StatusNotReadable},
        {"unknown sub-command", Request(3, 7, mem::O, 0, 1), passthru::Ok, passthru::StatusUnknownSub},
    };
    for (const Case& c : cases) {
        const auto r = HandlePassThrough(c.request, m);
        EXPECT_EQ(r.result, c.result) << c.what;
        // Every failure and the unknown sub-command give a 6-byte status reply: 0x81, a byte,
        // length 5, status, echoed id and a checksum over the first five bytes.
        ASSERT_EQ(r.reply.size(), 6u) << c.what;
        EXPECT_EQ(r.reply[0], 0x81);
        EXPECT_EQ(r.reply[2], 5);
        EXPECT_EQ(r.reply[3], c.status) << c.what;
        // The id is echoed from request byte 4, or 0 when the request is too short to carry it.
        EXPECT_EQ(r.reply[4], c.request.size() > 4 ? c.request[4] : 0);
        EXPECT_EQ(r.reply[5], PassThroughChecksum(std::span(r.reply).first(5)));
    }
}

TEST(PassThrough, WriteStoresTheCarriedDataAndRaisesTheClockRequest)
{
    MemoryTypeTable m;
    auto r = HandlePassThrough(Request(2, 9, mem::R, 10, 2, {0x01, 0x02, 0x03, 0x04}), m);
    EXPECT_EQ(r.result, passthru::Ok);
    EXPECT_EQ(r.reply[3], passthru::StatusDone);
    // Register data is taken two bytes per word, high byte first: 01 02 03 04 becomes 0x0102 and
    // 0x0304.
    EXPECT_EQ(m.Read(mem::R, 10), 0x0102);
    EXPECT_EQ(m.Read(mem::R, 11), 0x0304);
    r = HandlePassThrough(Request(2, 9, mem::S, 0, 3, {1, 0, 1}), m);
    // S words take one byte each, so three bytes write S0 to S2.
    EXPECT_EQ(m.Read(mem::S, 2), 1);
    // A count beyond the carried data writes only what is there.
    r = HandlePassThrough(Request(2, 9, mem::R, 20, 50, {0, 7}), m);
    EXPECT_EQ(m.Read(mem::R, 20), 7);
    EXPECT_EQ(m.Read(mem::R, 21), 0);
    // Writing ordinary registers leaves the clock request at 0. Only the SR write at word 9 below
    // raises it.
    EXPECT_EQ(m.Read(mem::SR, sys::SR_ClockSet), 0);
    r = HandlePassThrough(Request(2, 9, mem::SR, 9, 1, {0, 30}), m);
    EXPECT_EQ(m.Read(mem::SR, sys::SR_ClockSet), 1);
}

TEST(SerialChannel, AbsentChannelReadsNothingAndAcceptsEverything)
{
    TickClock clock([] { return 0u; });
    SerialChannel channel;
    // A default-constructed channel has no ring. It reads nothing, reports success on every write
    // and always counts as idle.
    EXPECT_FALSE(channel.Present());
    std::array<uint8_t, 4> buffer{};
    EXPECT_EQ(channel.ReadSerial(buffer), 0u);
    EXPECT_EQ(channel.WriteSerial(buffer, clock), 1);
    std::vector<uint8_t> frame;
    EXPECT_EQ(channel.ReceiveFramedReply(frame), 0u);
    EXPECT_TRUE(channel.TransmitIdle());
}

TEST(SerialChannel, RingRefusesWholeWritesAndPacesOutput)
{
    uint32_t now = 0;
    TickClock clock([&] { return now; });
    std::vector<uint8_t> sent;
    SerialChannel channel(8, [&](uint8_t b) { sent.push_back(b); });
    const std::vector<uint8_t> five = {1, 2, 3, 4, 5};
    EXPECT_EQ(channel.WriteSerial(five, clock), 1);
    // With 8 slots the ring holds at most 7 bytes. 5 + 3 would fill it, so the whole write is
    // refused, while 5 + 2 fits.
    EXPECT_EQ(channel.WriteSerial(std::vector<uint8_t>{6, 7, 8}, clock), 0);  // one byte stays free
    EXPECT_EQ(channel.WriteSerial(std::vector<uint8_t>{6, 7}, clock), 1);
    EXPECT_EQ(channel.WriteSerial({}, clock), 1);
    channel.SendPacedByte(clock);
    EXPECT_TRUE(sent.empty());  // the first byte waits 30 ms
    now = 30;
    // At 30 ms ten calls send all seven bytes in the order written, and the ring is left empty.
    for (int k = 0; k < 10; ++k)
        channel.SendPacedByte(clock);
    EXPECT_EQ(sent, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(channel.TransmitIdle());
}

TEST(SerialChannel, FramedReplySkipsNoiseAndLongFrames)
{
    TickClock clock([] { return 0u; });
    SerialChannel channel(600, {});
    // 0x00 and 0x13 are skipped. 0xAA followed by length 250 is dropped as over 245.
    std::vector<uint8_t> noise = {0x00, 0x13, 0xAA, 250};  // a length above 245 is dropped
    channel.Receive(noise);
    const std::vector<uint8_t> frame = {0xAA, 6, 0x10, 0x01, 0x05, 0x12, 0x34};
    channel.Receive(frame);
    std::vector<uint8_t> got;
    // The count returned is the frame's length byte (6), while all 7 bytes including the 0xAA lead
    // are copied out.
    EXPECT_EQ(channel.ReceiveFramedReply(got), 6u);
    EXPECT_EQ(got, frame);
    EXPECT_EQ(channel.ReceiveFramedReply(got), 0u);
}
