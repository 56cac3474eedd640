/*
 * These tests drive the command dispatcher end to end through the RuntimeTest fixture. Each test
 * builds request data and sends it with Send, which returns the reply or nothing when no reply is
 * given, or with ResultOf, which returns the reply's result code. It then checks the reply bytes
 * and the state left in memory, the program store, flash, the lock and the breakpoint table. The
 * helpers Lock, LockRequest, Mf, AddNetwork, LabelledRung and the Dispatch builders prepare that
 * state and the request data. Multi-frame commands must go through a transfer whose frame sequence
 * and flags the dispatcher checks before any change is made.
 */
#include "simulator/CommandDispatcher.h"
#include "simulator/SerialChannel.h"
#include "simulator/SimBytes.h"
#include "simulator/tests/RuntimeFixture.h"
#include "simulator/tests/StoreRecords.h"

#include <gtest/gtest.h>

using namespace sim;
using simtest::Reply;

namespace {

class DispatcherTest : public simtest::RuntimeTest {
protected:
    void Lock(uint8_t level, const std::string& password)
    {
        // The lock is set directly in the state. The password array is zeroed first, so a shorter
        // password leaves no bytes of an earlier one behind.
        State().lockLevel = level;
        State().password.fill(0);
        std::copy(password.begin(), password.end(), State().password.begin());
    }
    static std::vector<uint8_t> LockRequest(uint8_t level, const std::string& password)
    {
        // The request is 17 bytes: the level, then the password padded with zeros. The test at
        // ResultOf(50, {0, 's'}) shows that a shorter request is refused with BadTotal.
        std::vector<uint8_t> d(17, 0);
        d[0] = level;
        std::copy(password.begin(), password.end(), d.begin() + 1);
        return d;
    }
    /// A multi-frame write frame: sequence, flags, then the command's bytes.
    static std::vector<uint8_t> Mf(uint8_t sequence, uint8_t flags, std::vector<uint8_t> rest)
    {
        // Flags 1 mark a first frame, 0 a middle one, 2 the last one and 3 a transfer in a single
        // frame, as the transfer tests use them.
        rest.insert(rest.begin(), {sequence, flags});
        return rest;
    }
    /// A network record whose bytes 6-7 give its name's length with the NUL.
    void AddNetwork(const std::string& name)
    {
        // Body bytes 3-4 hold the name's length with the NUL in big-endian order. Main, for
        // example, gives 5, then M, a, i, n and 0.
        std::vector<uint8_t> body = {0, 0, 0, 0, static_cast<uint8_t>(name.size() + 1)};
        body.insert(body.end(), name.begin(), name.end());
        body.push_back(0);
        const auto record = simtest::SummedRecord(2, body);
        std::vector<uint8_t> d = {0, 1};  // network number 1: in front of the first
        // The data is network number 0x0001, then a one-byte record length, then the record. It is
        // sent under code 12 as a one-frame transfer.
        d.push_back(static_cast<uint8_t>(record.size()));
        d.insert(d.end(), record.begin(), record.end());
        ASSERT_EQ(ResultOf(12, Mf(0, 3, d)), 0);
    }
};

TEST_F(DispatcherTest, StatusRecordIsTheFortyBytesOfTheDevice)
{
    const auto reply = Send(18);
    ASSERT_TRUE(reply);
    const auto& f = reply->frame;
    ASSERT_EQ(f.size(), 47u);
    // Byte 1 (46) counts the frame bytes after it, and the head ends with the command code 18.
    EXPECT_EQ(std::vector<uint8_t>(f.begin(), f.begin() + 5), (std::vector<uint8_t>{0xAA, 46, 0x10, 0x01, 18}));
    EXPECT_TRUE(devframe::FrameChecksumOk(f));
    const auto r = reply->Data();
    const std::vector<uint8_t> head = {0x60, 0, 0, 0, 0x41, 0x01, 0x00, 0x08, 0x00, 0x00, 0x00, 0x08, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(r.begin(), r.begin() + 14), head);
    // Bytes 14-17 give the free bytes and bytes 18-21 the used bytes out of 0x80000, so the two
    // always add up to 0x80000. Bytes 22-25 give that total.
    const uint32_t free = State().store.FreeBytes();
    EXPECT_EQ(GetBe32(r, 14), free);
    EXPECT_EQ(GetBe32(r, 18), 0x80000u - free);
    EXPECT_EQ(GetBe32(r, 22), 0x00080000u);
    EXPECT_EQ(r[26], 1);
    EXPECT_EQ(r[27], 1);  // the simulator starts in RUN
    EXPECT_EQ(r[31], 0);
    EXPECT_EQ(GetBe32(r, 36), 0x249u);
    for (const size_t k : {28, 29, 30, 32, 33, 34, 35})
        EXPECT_EQ(r[k], 0) << k;
}

TEST_F(DispatcherTest, CodesWithoutACommandAnswerThree)
{
    // Each code without a handler answers Unknown. Codes 143 and 28 succeed with empty data, while
    // 27 has a handler but refuses its empty sub-command.
    for (const int code : {0, 6, 26, 31, 44, 45, 47, 52, 59, 60, 61, 62, 65, 86, 88, 89, 95, 97, 100, 101, 142, 255})
        EXPECT_EQ(ResultOf(static_cast<uint8_t>(code)), res::Unknown) << code;
    EXPECT_EQ(ResultOf(143), 0);
    EXPECT_EQ(ResultOf(28), 0);
    EXPECT_EQ(ResultOf(27), res::BadSubCommand);
}

TEST_F(DispatcherTest, AtABreakpointTheMarkedCommandsAnswer31AndStartResumes)
{
    for (const int code : {1, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 26, 27, 28, 29, 33, 34, 36, 41, 42})
        EXPECT_EQ(ResultOf(static_cast<uint8_t>(code), {0, 1, 0, 0}, true), res::AtBreakpoint) << code;
    EXPECT_EQ(State().memory.Array(mem::SD)[sys::SD_Run], 1);  // StopPlc did not run

    State().debug.stopped = true;
    // Start (30) is allowed at a breakpoint and resumes with resume code 1. Status (18) is allowed
    // as well.
    EXPECT_EQ(ResultOf(30, {}, true), 0);
    EXPECT_EQ(State().debug.resumeCode, 1);
    EXPECT_EQ(ResultOf(18, {}, true), 0);
}

TEST_F(DispatcherTest, BadChecksumGetsTheNineByteStatusReplyAndRunsNothing)
{
    std::vector<uint8_t> frame;
    ASSERT_TRUE(devframe::BuildFrame(devframe::kDefaultStation, 29, {}, frame));
    // Flipping the last byte breaks the checksum. The reply is the short status reply with result
    // 1, and stop (29) does not run, so SD_Run stays 1.
    frame.back() ^= 0xFF;
    const auto reply = SendFrame(frame);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->frame, devframe::BuildStatusReply(devframe::kDefaultStation, 29, 1));
    EXPECT_EQ(State().memory.Array(mem::SD)[sys::SD_Run], 1);
}

TEST_F(DispatcherTest, BroadcastsRunUnansweredAndOtherStationsAreDropped)
{
    // Another unit: neither run nor answered.
    EXPECT_FALSE(Send(29, {}, false, devframe::MakeStation(1, 2)));
    EXPECT_EQ(State().memory.Array(mem::SD)[sys::SD_Run], 1);
    // Unit 0 and group 0 address every device: run, never answered.
    EXPECT_FALSE(Send(29, {}, false, devframe::MakeStation(1, 0)));
    // Code 29 stops the PLC without a reply, and SD_Run falls to 0. Code 30, sent next to the
    // other broadcast address, starts it again, also without a reply.
    EXPECT_EQ(State().memory.Array(mem::SD)[sys::SD_Run], 0);
    EXPECT_FALSE(Send(30, {}, false, devframe::MakeStation(0, 1)));
    EXPECT_EQ(State().memory.Array(mem::SD)[sys::SD_Run], 1);
}

TEST_F(DispatcherTest, RegisterWritesAndReads)
{
    // R10 = 0x1234, O3 = 1, S7 = 0x0102, SR9 (a clock register: the host clock wins).
    const std::vector<uint8_t> write = {4, 5, 0, 10, 0x12, 0x34, 1, 0, 3, 0, 1, 2, 0, 7, 0x01, 0x02, 7, 0, 9, 0, 99};
    EXPECT_EQ(ResultOf(25, write), 0);
    EXPECT_EQ(State().memory.Array(mem::R)[10], 0x1234);
    EXPECT_NE(State().memory.Array(mem::SR)[sys::SR_Seconds], 99);

    // This reads 3 words of type 5 from word 9. The reply echoes the request, then gives R9 = 0,
    // R10 = 0x1234 and R11 = 0.
    const auto range = Send(20, {5, 0, 9, 3});
    ASSERT_TRUE(range);
    EXPECT_EQ(range->Data(), (std::vector<uint8_t>{5, 0, 9, 3, 0, 0, 0x12, 0x34, 0, 0}));

    // O3: value bit; S7: its low byte; type 8 gives no byte; R10: two bytes.
    const auto tags = Send(21, {4, 1, 0, 3, 2, 0, 7, 8, 0, 0, 5, 0, 10});
    ASSERT_TRUE(tags);
    EXPECT_EQ(tags->Data(), (std::vector<uint8_t>{4, 0x01, 0x02, 0x12, 0x34}));

    struct Case {
        uint8_t code;
        std::vector<uint8_t> data;
        int result;
    };
    const std::vector<Case> refused = {
        {20, {5, 0x3F, 0xFF, 2}, res::BadRange},  // beyond R
        {20, {0, 0, 0, 1}, res::BadRange},        // I is not a register type
        {20, {5, 0, 0, 123}, res::TooMany},       // more words than a reply holds
        {19, {5, 0, 0, 1}, res::BadRange},
        {19, {0, 0, 127, 2}, res::BadRange},
        {20, {5, 0}, res::BadTotal},              // short request
        {21, {2, 5, 0}, res::BadTotal},           // two items announced, one short item sent
        {25, {1, 5, 0, 1}, res::BadTotal},
    };
    for (const auto& c : refused)
        EXPECT_EQ(ResultOf(c.code, c.data), c.result) << int(c.code);
}

TEST_F(DispatcherTest, ReadTagValuesTakesAtMost78Items)
{
    // 78 items of 3 bytes each. The reply is the count byte plus 2 bytes per R word, 157 bytes in
    // all, and a 79th item makes the request TooMany.
    std::vector<uint8_t> items = {78};
    for (int k = 0; k < 78; ++k)
        items.insert(items.end(), {5, 0, static_cast<uint8_t>(k)});
    const auto reply = Send(21, items);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->Data().size(), 1u + 2 * 78);
    items[0] = 79;
    items.insert(items.end(), {5, 0, 0});
    EXPECT_EQ(ResultOf(21, items), res::TooMany);
}

TEST_F(DispatcherTest, WritesThroughTypeTwentyAreIgnored)
{
    // Type 20 designates a word of the shared array; a write through it changes nothing.
    const auto before = State().memory.Read(mem::Indirect20, 0);
    ASSERT_TRUE(before.has_value());
    // Two items: a write of 0x1234 through type 20 and a write of 9 to R1. The request still
    // succeeds and only the R1 write takes effect.
    EXPECT_EQ(ResultOf(25, {2, mem::Indirect20, 0, 0, 0x12, 0x34, mem::R, 0, 1, 0, 9}), 0);
    EXPECT_EQ(State().memory.Read(mem::Indirect20, 0), before);
    EXPECT_EQ(State().memory.Read(mem::R, 1), 9) << "the items after it are written";
}

TEST_F(DispatcherTest, ReadTagValuesGivesEachTypeItsWidth)
{
    auto& memory = State().memory;
    (void)memory.Write(mem::S, 4, 0x0101);
    (void)memory.Write(mem::SD, 6, 0x0203);
    (void)memory.Write(mem::XR, 1, 0x0405);
    (void)memory.Write(mem::R, 2, 0x0607);
    // S and SD one byte (the low byte), types 8, 12 and 21 none, XR and R two bytes high first.
    const auto reply = Send(21, {7, mem::S, 0, 4, mem::SD, 0, 6, mem::TempWords, 0, 0, 12, 0, 0, mem::Scratch, 0, 0,
                                 mem::XR, 0, 1, mem::R, 0, 2});
    ASSERT_TRUE(reply);
    // The reply is count 7, then 0x01 from S4, then the low byte 0x03 of SD6, nothing for the
    // three zero-width types, then 0x04 0x05 from XR1 and 0x06 0x07 from R2.
    EXPECT_EQ(reply->Data(), (std::vector<uint8_t>{7, 0x01, 0x03, 0x04, 0x05, 0x06, 0x07}));
}

TEST_F(DispatcherTest, ReadBitsPacksSixteenPointsPerBigEndianWord)
{
    auto in = State().memory.Array(mem::I);
    in[0] = 1;
    in[3] = 1;
    in[17] = 1;
    const auto reply = Send(19, {0, 0, 0, 20});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->Data(), (std::vector<uint8_t>{0, 0, 0, 20, 0x00, 0x09, 0x00, 0x02}));
}

TEST_F(DispatcherTest, ForcesAreShownReadAndReleased)
{
    // Three items of 4 bytes each: type, big-endian address, forced state. They force O5 on, I9 on
    // and O7 off.
    EXPECT_EQ(ResultOf(22, {3, 1, 0, 5, 1, 0, 0, 9, 1, 1, 0, 7, 0}), 0);
    EXPECT_EQ(State().memory.ForceWord(mem::O, 5), 0xC000);
    const auto tags = Send(21, {1, 1, 0, 5});
    ASSERT_TRUE(tags);
    EXPECT_EQ(tags->Data()[1], 0x80);  // forced, the live value still 0 until the image step

    // The list comes in type and address order, so I9 comes before O5 although it was sent second.
    // Each item ends with its forced state.
    const auto forced = Send(24, {0, 1});
    ASSERT_TRUE(forced);
    EXPECT_EQ(forced->Data(), (std::vector<uint8_t>{0, 3, 3, 0, 0, 9, 1, 1, 0, 5, 1, 1, 0, 7, 0})) << "O7 forced off";

    // A type without force words stops the request at that item.
    EXPECT_EQ(ResultOf(22, {2, 5, 0, 1, 1, 1, 0, 6, 1}), res::BadForce);
    EXPECT_FALSE(State().memory.IsForced(mem::O, 6));
    // Code 23 with count 1 releases I9 only. A count of 0 then releases every remaining force, O5
    // included.
    EXPECT_EQ(ResultOf(23, {1, 0, 0, 9}), 0);
    EXPECT_FALSE(State().memory.IsForced(mem::I, 9));
    EXPECT_EQ(ResultOf(23, {0}), 0);
    EXPECT_FALSE(State().memory.IsForced(mem::O, 5));
}

TEST_F(DispatcherTest, TheLockGuardsReadBackButNotMonitoring)
{
    Lock(1, "secret");
    // At lock level 1, reading rungs (10) and the other read-back codes are refused with Locked.
    EXPECT_EQ(ResultOf(10, {0, 1, 0, 1, 0, 1}), res::Locked);
    for (const int code : {2, 11, 15, 16, 34, 37, 38, 40, 43})
        EXPECT_EQ(ResultOf(static_cast<uint8_t>(code), {0, 1, 0, 1, 0, 1}), res::Locked) << code;
    // Values, forces and breakpoints stay reachable on a locked PLC.
    EXPECT_EQ(ResultOf(20, {5, 0, 0, 1}), 0);
    EXPECT_EQ(ResultOf(21, {1, 5, 0, 0}), 0);
    EXPECT_EQ(ResultOf(25, {1, 5, 0, 0, 0x12, 0x34}), 0);
    EXPECT_EQ(State().memory.Array(mem::R)[0], 0x1234);
    EXPECT_EQ(ResultOf(22, {1, 0, 0, 3, 1}), 0);
    EXPECT_EQ(ResultOf(23, {0}), 0);
    const auto status = Send(18);
    ASSERT_TRUE(status);
    // Status byte 31 shows the lock level 1, where the unlocked status test reads 0.
    EXPECT_EQ(status->Data()[31], 1);

    EXPECT_EQ(ResultOf(50, LockRequest(0, "wrong")), res::WrongPassword);
    EXPECT_EQ(State().lockLevel, 1);
    // A request shorter than the 17 bytes is refused before any password is checked, and the lock
    // stays.
    EXPECT_EQ(ResultOf(50, {0, 's'}), res::BadTotal);
    EXPECT_EQ(State().lockLevel, 1);
    EXPECT_EQ(ResultOf(50, LockRequest(0, "secret")), 0);
    EXPECT_EQ(State().lockLevel, 0);
    EXPECT_EQ(ResultOf(21, {1, 5, 0, 0}), 0);
}

TEST_F(DispatcherTest, ALockedPlcKeepsItsLockUnlessTheProgramGoesWithIt)
{
    Lock(1, "secret");
    // New system attributes, a raw region 1 write or clearing the attributes alone would drop the lock.
    EXPECT_EQ(ResultOf(3, Mf(0, 3, {6, 6, 0, 0, 0, 0, 0})), res::Locked);
    EXPECT_EQ(ResultOf(33, Mf(0, 3, {1, 4, 0, 0, 0, 4})), res::Locked);
    EXPECT_EQ(ResultOf(5, {0, 1, 0}), res::Locked);
    EXPECT_EQ(State().lockLevel, 1);
    // Clearing the program keeps the lock; clearing program and attributes together ends it.
    EXPECT_EQ(ResultOf(5, {1, 0, 0}), 0);
    EXPECT_EQ(State().lockLevel, 1);
    EXPECT_EQ(ResultOf(5, {1, 1, 0}), 0);
    EXPECT_EQ(State().lockLevel, 0);
    // Once unlocked, the same attribute write that was refused before now succeeds.
    EXPECT_EQ(ResultOf(3, Mf(0, 3, {6, 6, 0, 0, 0, 0, 0})), 0);
}

TEST_F(DispatcherTest, DebugCommandsReachTheBreakpointTable)
{
    const auto all = Send(63, {DBG_READ_ALL_BREAKPOINTS});
    ASSERT_TRUE(all);
    ASSERT_EQ(all->Data().size(), 105u);
    EXPECT_EQ(all->Data()[0], 11);
    // Enabling one breakpoint raises the debug flag to 1.
    EXPECT_EQ(ResultOf(63, {DBG_ENABLE_BREAKPOINT, 1, 0, 0, 0, 2, 3, 4, 1}), 0);
    EXPECT_EQ(State().breakpoints.DebugFlag(), 1);
    // Single step is refused with NotStopped because no breakpoint has stopped the program.
    EXPECT_EQ(ResultOf(63, {DBG_SINGLE_STEP}), dbg::NotStopped);
    EXPECT_EQ(ResultOf(63, {77}), dbg::UnknownSub);
    const auto outputs = Send(63, {DBG_READ_OUTPUTS});
    ASSERT_TRUE(outputs);
    EXPECT_EQ(outputs->Data(), (std::vector<uint8_t>{12, 1}));
}

TEST_F(DispatcherTest, NetworkAndRungTransfersAreStagedAndRepeatsRunOnce)
{
    AddNetwork("Main");
    const auto rung = simtest::Rung(7, 300);  // longer than one frame
    const size_t cut = 150;
    auto frame = [&](uint8_t sequence, uint8_t flags, size_t from, size_t to) {
        // The frame data is network 1, rung 1 and a one-byte count, followed by that slice of the
        // rung. The first frame carries 150 bytes, the middle one 50, and the last one the rest.
        std::vector<uint8_t> d = {0, 1, 0, 1, static_cast<uint8_t>(to - from)};
        d.insert(d.end(), rung.begin() + static_cast<std::ptrdiff_t>(from), rung.begin() + static_cast<std::ptrdiff_t>(to));
        return Mf(sequence, flags, d);
    };
    // A transfer may begin at any sequence number, here 5. Each later frame must follow it by one.
    const auto first = Send(7, frame(5, 1, 0, cut));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Result(), 0);
    const auto middle = Send(7, frame(6, 0, cut, cut + 50));
    ASSERT_TRUE(middle);
    // The same frame again: the previous reply again, and not staged a second time.
    const auto repeat = Send(7, frame(6, 0, cut, cut + 50));
    ASSERT_TRUE(repeat);
    EXPECT_EQ(repeat->frame, middle->frame);
    EXPECT_EQ(State().store.CountRungs(1), 0u);  // nothing changes before the last frame
    // Out of sequence, and another command amid the transfer.
    EXPECT_EQ(ResultOf(7, frame(9, 2, cut + 50, rung.size())), devframe::result::kOutOfSequence);
    EXPECT_EQ(ResultOf(8, frame(7, 2, cut + 50, rung.size())), devframe::result::kWrongTransfer);
    EXPECT_EQ(ResultOf(7, frame(7, 2, cut + 50, rung.size())), 0);
    ASSERT_EQ(State().store.CountRungs(1), 1u);

    const auto read = Send(10, {0, 1, 0, 1, 0, 1});
    ASSERT_TRUE(read);
    const auto r = read->Data();
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(r[1], 1);  // first, not yet the last piece
    // A rung is read back in pieces of up to 234 bytes. Byte 4 gives the piece's length, and bytes
    // 0-1 hold the piece's flags.
    EXPECT_EQ(r[4], 234);
    EXPECT_TRUE(std::equal(rung.begin(), rung.begin() + 234, r.begin() + 5));

    const auto counts = Send(17, {0, 3});
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->Data(), (std::vector<uint8_t>{0, 3, 0, 1, 1, 0, 1}));

    const auto names = Send(16, {0, 1});
    ASSERT_TRUE(names);
    const auto n = names->Data();
    // Five head bytes, then Main with its NUL, which is 5 bytes.
    ASSERT_EQ(n.size(), 5u + 5);
    EXPECT_EQ(std::vector<uint8_t>(n.begin(), n.begin() + 5), (std::vector<uint8_t>{0, 3, 0, 1, 1}));
    EXPECT_EQ(std::string(n.begin() + 5, n.end() - 1), "Main");

    // Code 9 deletes rung 1 of network 1, and rung 2 is not found. After the deletion, reading
    // rung 1 finds nothing.
    EXPECT_EQ(ResultOf(9, {0, 1, 0, 2}), res::NotFound);
    EXPECT_EQ(ResultOf(9, {0, 1, 0, 1}), 0);
    EXPECT_EQ(ResultOf(14, {0, 9}), 0);  // a missing network is no error
    EXPECT_EQ(ResultOf(10, {0, 1, 0, 1, 0, 1}), res::NotFound);
}

TEST_F(DispatcherTest, RungTooLargeForTheStagingBufferAnswersSixAndChangesNothing)
{
    AddNetwork("Main");
    const std::vector<uint8_t> bytes(200, 0x11);
    uint8_t sequence = 0;
    int result = 0;
    // 200-byte frames are sent until one is refused or 4200 bytes have gone. The staging buffer
    // fills first, so the refusing frame gets NoMemory, no rung is inserted and the buffer is
    // released.
    for (size_t sent = 0; sent < 4200 && result == 0; sent += bytes.size(), ++sequence) {
        std::vector<uint8_t> d = {0, 1, 0, 1, static_cast<uint8_t>(bytes.size())};
        d.insert(d.end(), bytes.begin(), bytes.end());
        result = ResultOf(7, Mf(sequence, sequence == 0 ? 1 : 0, d));
    }
    EXPECT_EQ(result, res::NoMemory);
    EXPECT_EQ(State().store.CountRungs(1), 0u);
    EXPECT_FALSE(State().store.Staging().Allocated());
}

TEST_F(DispatcherTest, RegionWriteChecksItsTotalAndReadsBackWithItsSize)
{
    const std::vector<uint8_t> payload = {1, 2, 3, 4, 5, 6, 7, 8};
    // Region 4, total 12 counting its own four bytes, all in one frame.
    std::vector<uint8_t> d = {4, 12, 0, 0, 0, 12};
    d.insert(d.end(), payload.begin(), payload.end());
    EXPECT_EQ(ResultOf(33, Mf(0, 3, d)), 0);
    EXPECT_EQ(State().store.RegionSize(region::Messages), 8u);
    // A last frame short of the announced total.
    EXPECT_EQ(ResultOf(33, Mf(0, 3, {4, 6, 0, 0, 0, 12, 1, 2})), res::BadTotal);
    EXPECT_EQ(ResultOf(33, Mf(0, 3, {5, 4, 0, 0, 0, 4})), res::TooMany);
    // More bytes than the region was sized to.
    EXPECT_EQ(ResultOf(33, Mf(0, 3, {4, 10, 0, 0, 0, 8, 1, 2, 3, 4, 5, 6})), res::NoRoom);

    const auto station = Send(34, {0, 1, 2});
    ASSERT_TRUE(station);
    const auto r = station->Data();
    // The reply is region 2's 24-byte record behind 8 head bytes: flags 3 at byte 1, region 2 at
    // byte 2, the length 24 at byte 3 and the 32-bit size 24 at bytes 4-7.
    ASSERT_EQ(r.size(), 8u + kStationRecordBytes);
    EXPECT_EQ(r[1], 3);
    EXPECT_EQ(r[2], 2);
    EXPECT_EQ(r[3], 24);
    EXPECT_EQ(GetBe32(r, 4), 24u);
    const auto encoded = StationRecord{}.Encode();
    EXPECT_TRUE(std::equal(encoded.begin(), encoded.end(), r.begin() + 8));
    // Only the program, attribute and station regions are read back.
    EXPECT_EQ(ResultOf(34, {0, 1, 3}), res::TooMany);
}

TEST_F(DispatcherTest, SystemAttributesAreSealedAndABadOneIsEmptied)
{
    // n = 6: the length word, a module count of 0 at byte 4, one spare byte.
    EXPECT_EQ(ResultOf(3, Mf(0, 3, {6, 6, 0, 0, 0, 0, 0})), 0);
    EXPECT_TRUE(State().store.SystemAttributesValid());
    EXPECT_EQ(State().store.RegionSize(region::SystemAttributes), 8u);
    const auto read = Send(2, {0, 1});
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Data(), (std::vector<uint8_t>{0, 3, 6, 6, 0, 0, 0, 0, 0}));
    // A length below 4 cannot be sealed.
    EXPECT_EQ(ResultOf(3, Mf(0, 3, {2, 2, 0})), res::BadTotal);
    EXPECT_EQ(State().store.RegionSize(region::SystemAttributes), 0u);
}

TEST_F(DispatcherTest, WaitForEventHoldsTheFirstAndRefusesTheRest)
{
    // The first wait (51) is held without a reply. While it waits, 53 and a second 51 both answer
    // Busy.
    EXPECT_FALSE(Send(51));
    EXPECT_EQ(ResultOf(53), res::Busy);
    EXPECT_EQ(ResultOf(51), res::Busy);
}

TEST_F(DispatcherTest, SignatureRegionSizesErrorLogAndPhases)
{
    EXPECT_EQ(ResultOf(64, {0, 0, 'A', 'B', 'C', 'D', 'E', 'F', 'G'}), 0);
    const auto sig = Send(64, {1});
    ASSERT_TRUE(sig);
    EXPECT_EQ(sig->Data(), (std::vector<uint8_t>{7, 'A', 'B', 'C', 'D', 'E', 'F', 'G'}));
    // The signature in this test is 7 characters, and a one-character write is refused with
    // BadTotal.
    EXPECT_EQ(ResultOf(64, {0, 0, 'A'}), res::BadTotal);

    const auto sizes = Send(32);
    ASSERT_TRUE(sizes);
    uint32_t sum = 0;
    for (int k = 0; k < kRegionCount; ++k)
        sum += State().store.RegionSize(k) + 4;
    ASSERT_EQ(sizes->Data().size(), 5u);
    EXPECT_EQ(sizes->Data()[0], 9);
    EXPECT_EQ(GetBe32(sizes->Data(), 1), sum);

    State().SetPlcError(kErrorPlcStarted);
    const auto log = Send(48, {0, 1});
    ASSERT_TRUE(log);
    const auto bytes = State().errors.Log().Bytes();
    ASSERT_EQ(log->Data().size(), 3 + bytes.size());
    EXPECT_EQ(log->Data()[1], 3);
    EXPECT_EQ(log->Data()[2], bytes.size());
    EXPECT_EQ(ResultOf(49), 0);
    EXPECT_EQ(State().errors.Log().Fill(), 0);

    // A log longer than one reply comes in pieces of 236 bytes.
    for (int k = 0; k < 6; ++k)
        State().errors.Log().AppendErrorLog({1, 2, 3, 4, 5, 6}, "A long entry of the error log, number " + std::to_string(k));
    const auto whole = State().errors.Log().Bytes();
    ASSERT_GT(whole.size(), 236u);
    ASSERT_LE(whole.size(), 2 * 236u);
    const auto head = Send(48, {0, 1});
    ASSERT_TRUE(head);
    ASSERT_EQ(head->Data().size(), 3 + 236u);
    EXPECT_EQ(head->Data()[2], 236);
    EXPECT_EQ(head->Data()[1] & 2, 0) << "not the last piece";
    const auto tail = Send(48, {1, 0});
    ASSERT_TRUE(tail);
    ASSERT_GE(tail->Data().size(), 3u);
    EXPECT_EQ(tail->Data()[1] & 2, 2);
    const auto first = head->Data();
    const auto second = tail->Data();
    std::vector<uint8_t> joined(first.begin() + 3, first.end());
    joined.insert(joined.end(), second.begin() + 3, second.end());
    EXPECT_TRUE(std::equal(joined.begin(), joined.end(), whole.begin(), whole.end()));
    EXPECT_EQ(ResultOf(49), 0);

    // Phase 2 ends a download by writing the flash image.
    EXPECT_EQ(ResultOf(4, {1}), 0);
    EXPECT_EQ(State().flash.Bytes()[0], 0xFF);
    EXPECT_EQ(ResultOf(4, {2}), 0);
    EXPECT_NE(State().flash.Bytes()[0], 0xFF);

    EXPECT_EQ(ResultOf(29), 0);
    // While stopped by 29, code 96 answers NotRunning. After start (30), the same request answers
    // NoAnswer.
    EXPECT_EQ(ResultOf(96, {0xAA, 3, 0, 0}), res::NotRunning);
    EXPECT_EQ(ResultOf(30), 0);
    EXPECT_EQ(ResultOf(96, {0xAA, 3, 0, 0}), res::NoAnswer);
    EXPECT_EQ(ResultOf(57, {0, 1, 4}), res::NoLogBuffer);
    EXPECT_EQ(ResultOf(58, {0, 1, 4, 0}), res::NoLogBuffer);
}

TEST_F(DispatcherTest, AFrameLongerThanTheOldCopyIsCheckedWhole)
{
    // 49 items of 5 bytes: a 253-byte frame whose last item lies past byte 246.
    std::vector<uint8_t> d = {49};
    for (int k = 0; k < 49; ++k)
        d.insert(d.end(), {5, 0, static_cast<uint8_t>(k), 0, static_cast<uint8_t>(k + 1)});
    EXPECT_EQ(ResultOf(25, d), 0);
    EXPECT_EQ(State().memory.Array(mem::R)[48], 49);
}

/// A rung record whose label (bytes 6-7 its length with the NUL, text from byte 8) is text.
std::vector<uint8_t> LabelledRung(const std::string& text)
{
    const auto length = static_cast<uint16_t>(text.size() + 1);
    // The label length is a big-endian 16-bit value including the NUL. A 300-character label gives
    // 301 = 0x012D, which needs both bytes.
    std::vector<uint8_t> body = {0, 0, 0, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
    body.insert(body.end(), text.begin(), text.end());
    body.push_back(0);
    return simtest::SummedRecord(1, body);
}

TEST_F(DispatcherTest, RungTextsContinueInTheNextReplyAndNeverOverrunAFrame)
{
    AddNetwork("Main");
    for (unsigned k = 1; k <= 3; ++k)
        ASSERT_EQ(State().store.InsertRung(1, k, LabelledRung(std::string(100, static_cast<char>('a' + k)))), 0);
    ASSERT_EQ(State().store.InsertRung(1, 4, LabelledRung(std::string(300, 'z'))), 0);

    const auto first = Send(11, {0, 1, 0, 1});
    ASSERT_TRUE(first);
    auto r = first->Data();
    EXPECT_EQ(std::vector<uint8_t>(r.begin(), r.begin() + 7), (std::vector<uint8_t>{0, 1, 0, 1, 0, 4, 2}));
    // Two labels of 100 characters and a NUL (101 bytes each) fit in the first piece, and byte 6
    // counts them. The third label goes in the next piece.
    ASSERT_EQ(r.size(), 7u + 2 * 101);
    EXPECT_EQ(r[7], 'b');
    EXPECT_EQ(r[7 + 100], 0);
    EXPECT_EQ(r[7 + 101], 'c');

    const auto second = Send(11, {1, 0, 0, 1});
    ASSERT_TRUE(second);
    r = second->Data();
    EXPECT_EQ(r[1], 0);  // not the last piece yet
    EXPECT_EQ(r[6], 1);
    EXPECT_EQ(r[7], 'd');

    // A label longer than a reply holds is cut to fit, still ended by its NUL.
    const auto third = Send(11, {2, 0, 0, 1});
    ASSERT_TRUE(third);
    ASSERT_LE(third->frame.size(), devframe::kMaxFrameBytes);
    r = third->Data();
    EXPECT_EQ(r[1], devframe::kFlagLast);
    EXPECT_EQ(r[6], 1);
    // The 300-character label is cut to the largest reply the frame allows, and it still ends with
    // its NUL.
    EXPECT_EQ(r.size(), devframe::kMaxReplyDataBytes);
    EXPECT_EQ(r.back(), 0);
}

TEST_F(DispatcherTest, MemoryImagesAreWrittenBigEndianAndReadAsStored)
{
    // The first frame writes R0 = 0x1234 and R1 = 0xABCD, each big-endian. The second frame of the
    // same transfer continues at R2.
    EXPECT_EQ(ResultOf(39, Mf(0, 1, {mem::R, 4, 0x12, 0x34, 0xAB, 0xCD})), 0);
    EXPECT_EQ(ResultOf(39, Mf(1, 2, {mem::R, 2, 0x00, 0x07})), 0);
    EXPECT_EQ(State().memory.Array(mem::R)[0], 0x1234);
    EXPECT_EQ(State().memory.Array(mem::R)[1], 0xABCD);
    EXPECT_EQ(State().memory.Array(mem::R)[2], 0x0007);

    // XR comes back as it is stored, low byte first in each word. Its 8 bytes are 4 words.
    const auto read = Send(38, {0, 1, mem::XR});
    ASSERT_TRUE(read);
    const auto xr = State().memory.Array(mem::XR);
    EXPECT_EQ(read->Data(), (std::vector<uint8_t>{0, 3, mem::XR, 8, static_cast<uint8_t>(xr[0]),
                                                  static_cast<uint8_t>(xr[0] >> 8), static_cast<uint8_t>(xr[1]),
                                                  static_cast<uint8_t>(xr[1] >> 8), static_cast<uint8_t>(xr[2]),
                                                  static_cast<uint8_t>(xr[2] >> 8), static_cast<uint8_t>(xr[3]),
                                                  static_cast<uint8_t>(xr[3] >> 8)}));
    EXPECT_EQ(ResultOf(38, {0, 1, 12}), res::TooMany);
    // 10 bytes for XR are more than the 8 the read returned, so the write is refused with
    // BadRange.
    EXPECT_EQ(ResultOf(39, Mf(0, 1, {mem::XR, 10, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1})), res::BadRange);
}

TEST(ProgramEditResult, MapsTheStoreStatusToTheWire)
{
    // Some statuses share a wire code: 1 and 6 both give 6, and 4 and 9 both give 15.
    const std::vector<std::pair<int, int>> cases = {{0, 0}, {1, 6}, {2, 14}, {3, 16}, {4, 15},
                                                    {5, 4}, {6, 6}, {7, 9},  {8, 10}, {9, 15}};
    for (const auto& [status, wire] : cases)
        EXPECT_EQ(MapProgramEditResult(status), wire) << status;
}

}  // namespace

namespace {

/// A network record named name (bytes 6-7 the name's length with the NUL).
std::vector<uint8_t> DispatchNetworkRecord(const std::string& name)
{
    std::vector<uint8_t> body = {0, 0, 0, 0, static_cast<uint8_t>(name.size() + 1)};
    body.insert(body.end(), name.begin(), name.end());
    body.push_back(0);
    return simtest::SummedRecord(2, body);
}

/// One-frame network (12, 13) or rung (7, 8) request data.
std::vector<uint8_t> DispatchProgramFrame(uint8_t code, uint16_t network, uint16_t rung,
                                          const std::vector<uint8_t>& record)
{
    // {0, 3} are sequence 0 and flags 3, so the request is a whole transfer in one frame and needs
    // no Mf.
    std::vector<uint8_t> d = {0, 3, static_cast<uint8_t>(network >> 8), static_cast<uint8_t>(network)};
    if (code == 7 || code == 8)
        d.insert(d.end(), {static_cast<uint8_t>(rung >> 8), static_cast<uint8_t>(rung)});
    d.push_back(static_cast<uint8_t>(record.size()));
    d.insert(d.end(), record.begin(), record.end());
    return d;
}

}  // namespace

TEST_F(DispatcherTest, RebootAndStartMarkTheFirstScanAndClearTheErrorCode)
{
    auto sd = State().memory.Array(mem::SD);
    // Stopping first shows that the reboot leaves SD_Run at 0.
    ASSERT_EQ(ResultOf(29), 0);
    EXPECT_EQ(sd[sys::SD_Run], 0);
    State().errors.SetCode(105);
    sd[sys::SD_FirstScan] = 0;
    // Reboot (1) sets SD_FirstScan and clears the error code. Start (30) does the same and also
    // sets SD_Run.
    EXPECT_EQ(ResultOf(1), 0);
    EXPECT_EQ(sd[sys::SD_FirstScan], 1);
    EXPECT_EQ(State().errors.Code(), 0);
    EXPECT_EQ(sd[sys::SD_Run], 0) << "a reboot leaves RUN as it was";

    State().errors.SetCode(105);
    sd[sys::SD_FirstScan] = 0;
    EXPECT_EQ(ResultOf(30), 0);
    EXPECT_EQ(sd[sys::SD_FirstScan], 1);
    EXPECT_EQ(sd[sys::SD_Run], 1);
    EXPECT_EQ(State().errors.Code(), 0);
}

TEST_F(DispatcherTest, ClearMemoryClearsWhatItsThreeBytesSay)
{
    struct ClearCase {
        std::vector<uint8_t> d;
        bool programKept, attributesKept, registersKept;
    };
    for (const auto& c : std::vector<ClearCase>{{{0, 0, 0}, true, true, true},
                                                {{1, 0, 0}, false, true, true},
                                                {{0, 1, 0}, true, false, true},
                                                {{0, 0, 1}, true, true, false},
                                                {{1, 1, 1}, false, false, false}}) {
        SCOPED_TRACE(testing::PrintToString(c.d));
        // Each pass rebuilds the program, the attributes, R5, a force, project data and a
        // breakpoint, so each clear byte's effect is seen on its own.
        State().store.EmptyProgram();
        AddNetwork("Main");
        ASSERT_EQ(ResultOf(3, Mf(0, 3, {6, 6, 0, 0, 0, 0, 0})), 0);
        State().memory.Array(mem::R)[5] = 7;
        ASSERT_EQ(ResultOf(22, {1, 1, 0, 4, 1}), 0);
        ASSERT_TRUE(State().store.SetRegion(region::ProjectData, std::vector<uint8_t>{1, 2, 3, 4}));
        ASSERT_EQ(ResultOf(63, {DBG_ENABLE_BREAKPOINT, 1, 0, 0, 0, 2, 3, 4, 1}), 0);

        EXPECT_EQ(ResultOf(5, c.d), 0);
        EXPECT_EQ(State().store.CountNetworks(), c.programKept ? 1u : 0u);
        EXPECT_EQ(State().store.RegionSize(region::SystemAttributes), c.attributesKept ? 8u : 0u);
        EXPECT_EQ(State().memory.Array(mem::R)[5], c.registersKept ? 7 : 0);
        EXPECT_FALSE(State().memory.IsForced(mem::O, 4)) << "forces always go";
        // Project data and the breakpoint flag are cleared in every case, {0, 0, 0} included.
        EXPECT_EQ(State().store.RegionSize(region::ProjectData), 0u);
        EXPECT_EQ(State().breakpoints.DebugFlag(), 0);
    }
}

TEST_F(DispatcherTest, ReplaceCommandsReplaceAndDeleteNetworkTakesItsRungs)
{
    const auto one = DispatchNetworkRecord("One");
    const auto two = DispatchNetworkRecord("Two");
    ASSERT_EQ(ResultOf(12, DispatchProgramFrame(12, 1, 0, two)), 0);
    ASSERT_EQ(ResultOf(12, DispatchProgramFrame(12, 1, 0, one)), 0);  // in front of Two
    const auto rungA = simtest::Rung(0xA1);
    const auto rungB = simtest::Rung(0xB2, 4);
    ASSERT_EQ(ResultOf(7, DispatchProgramFrame(7, 1, 1, rungA)), 0);
    ASSERT_EQ(ResultOf(7, DispatchProgramFrame(7, 2, 1, rungA)), 0);
    // Code 8 replaces rung 1 of network 1 with rungB, so the rung count stays 1.
    ASSERT_EQ(ResultOf(8, DispatchProgramFrame(8, 1, 1, rungB)), 0);
    EXPECT_EQ(State().store.CountRungs(1), 1u) << "replaced, not inserted";
    const auto rung = Send(10, {0, 1, 0, 1, 0, 1});
    ASSERT_TRUE(rung);
    std::vector<uint8_t> expected = {0, 3, 0, 1, static_cast<uint8_t>(rungB.size())};
    expected.insert(expected.end(), rungB.begin(), rungB.end());
    EXPECT_EQ(rung->Data(), expected);

    const auto uno = DispatchNetworkRecord("Uno");
    // Code 13 replaces network 1's record with Uno and keeps its rungs.
    ASSERT_EQ(ResultOf(13, DispatchProgramFrame(13, 1, 0, uno)), 0);
    EXPECT_EQ(State().store.CountNetworks(), 2u);
    EXPECT_EQ(State().store.CountRungs(1), 1u) << "the network's rungs stay behind its new record";
    const auto header = Send(15, {0, 1, 0, 1});
    ASSERT_TRUE(header);
    expected = {0, 3, 0, 1, static_cast<uint8_t>(uno.size())};
    expected.insert(expected.end(), uno.begin(), uno.end());
    EXPECT_EQ(header->Data(), expected);

    // Deleting network 1 also removes its rung. Two becomes network 1 and keeps its own rung.
    EXPECT_EQ(ResultOf(14, {0, 1}), 0);
    EXPECT_EQ(State().store.CountNetworks(), 1u);
    const auto left = Send(15, {0, 1, 0, 1});
    ASSERT_TRUE(left);
    EXPECT_TRUE(std::equal(two.begin(), two.end(), left->Data().begin() + 5));
    EXPECT_EQ(State().store.CountRungs(1), 1u) << "network Two kept its own rung";
    EXPECT_EQ(ResultOf(15, {0, 1, 0, 2}), res::NotFound);
}

TEST_F(DispatcherTest, MessageDatabaseAndProjectDataGoInAndComeBackInPieces)
{
    // 300 bytes counted with their own BE 32-bit size, in two frames.
    std::vector<uint8_t> database = {0, 0, 0x01, 0x2C};
    for (size_t k = 4; k < 300; ++k)
        database.push_back(static_cast<uint8_t>(k * 3));
    std::vector<uint8_t> first(database.begin(), database.begin() + 200);
    std::vector<uint8_t> rest(database.begin() + 200, database.end());
    // The 300 bytes (0x012C, counted by their own 4-byte head) go as a first frame of 200 bytes
    // and a last frame of 100.
    ASSERT_EQ(ResultOf(36, Mf(0, 1, first)), 0);
    ASSERT_EQ(ResultOf(36, Mf(1, 2, rest)), 0);
    ASSERT_EQ(State().store.RegionSize(region::Messages), 300u);
    const auto stored = State().store.Region(region::Messages);
    EXPECT_TRUE(std::equal(database.begin(), database.end(), stored.begin()));

    const auto piece1 = Send(37, {0, 1});
    ASSERT_TRUE(piece1);
    // Pieces hold up to 237 bytes, so 300 comes back as 237 + 63.
    ASSERT_EQ(piece1->Data().size(), 2u + 237);
    EXPECT_EQ(piece1->Data()[1], 1) << "first, not the last piece";
    EXPECT_TRUE(std::equal(database.begin(), database.begin() + 237, piece1->Data().begin() + 2));
    const auto piece2 = Send(37, {1, 0});
    ASSERT_TRUE(piece2);
    ASSERT_EQ(piece2->Data().size(), 2u + 63);
    EXPECT_EQ(piece2->Data()[1], devframe::kFlagLast);
    EXPECT_TRUE(std::equal(database.begin() + 237, database.end(), piece2->Data().begin() + 2));
    // A last frame short of its total.
    EXPECT_EQ(ResultOf(36, Mf(0, 3, {0, 0, 0, 12, 1, 2})), res::BadTotal);

    const std::vector<uint8_t> project = {0, 0, 0, 9, 1, 2, 3, 4, 5};
    ASSERT_EQ(ResultOf(41, Mf(0, 3, project)), 0);
    EXPECT_EQ(State().store.RegionSize(region::ProjectData), 12u) << "(9 + 3) rounded down to 4";
    const auto read = Send(40, {0, 1});
    ASSERT_TRUE(read);
    std::vector<uint8_t> expected = {0, 3};
    expected.insert(expected.end(), project.begin(), project.end());
    EXPECT_EQ(read->Data(), expected);
}

TEST_F(DispatcherTest, NetworkAttributesAreTakenAndNoneAreReported)
{
    EXPECT_EQ(ResultOf(42, Mf(0, 3, {1, 3, 'a', 'b', 'c'})), 0);
    const auto read = Send(43, {0, 1, 2});
    ASSERT_TRUE(read);
    // Whatever was sent, the read reports 0 attributes for network 2.
    EXPECT_EQ(read->Data(), (std::vector<uint8_t>{0, 3, 2, 0}));
}

TEST_F(DispatcherTest, ConfigurationSettingsAreSealedAndReadBack)
{
    const auto empty = Send(55, {0, 1});
    ASSERT_TRUE(empty);
    // The start-up default: an empty record list and its CRC.
    const auto defaults = empty->Data();
    // The reply is 3 head bytes, then 8 bytes: the 6-byte empty head and 2 more.
    ASSERT_EQ(defaults.size(), 3u + 8);
    EXPECT_EQ(defaults[2], 8);
    EXPECT_EQ(std::vector<uint8_t>(defaults.begin() + 3, defaults.begin() + 9), (std::vector<uint8_t>{0, 0, 0, 6, 0, 0}));

    // Total 13: the 6-byte head (length, record count 1) and one record of one word.
    const std::vector<uint8_t> settings = {0, 0, 0, 13, 0, 1, 0, 1, 5, 0, 2, 0x12, 0x34};
    std::vector<uint8_t> d = {static_cast<uint8_t>(settings.size())};
    d.insert(d.end(), settings.begin(), settings.end());
    ASSERT_EQ(ResultOf(54, Mf(0, 3, d)), 0);
    EXPECT_TRUE(State().store.ConfigurationValid());
    const auto read = Send(55, {0, 1});
    ASSERT_TRUE(read);
    const auto r = read->Data();
    ASSERT_GE(r.size(), 3 + settings.size());
    // Byte 2 counts the bytes after the 3-byte head.
    EXPECT_EQ(r[2], r.size() - 3);
    EXPECT_TRUE(std::equal(settings.begin(), settings.end(), r.begin() + 3));
}

TEST_F(DispatcherTest, InitialValueSyncCapturesWhatItIsAsked)
{
    // One configuration record (R word 2) and one tag with an initial value (R word 0).
    const std::vector<uint8_t> settings = {0, 0, 0, 13, 0, 1, 0, 1, mem::R, 0, 2, 0x12, 0x34};
    std::vector<uint8_t> d = {static_cast<uint8_t>(settings.size())};
    d.insert(d.end(), settings.begin(), settings.end());
    ASSERT_EQ(ResultOf(54, Mf(0, 3, d)), 0);
    ASSERT_TRUE(State().store.SetRegion(region::ProjectData,
                                        simtest::ProjectData({}, {{1, 5, 2, mem::R, 0, "U16", {0x34, 0x12}}})));
    auto& memory = State().memory;
    (void)memory.Write(mem::R, 0, 0xBEEF);
    (void)memory.Write(mem::R, 2, 0x7777);
    const auto configurationValue = [this] {
        const auto read = Send(55, {0, 1});
        const auto r = read ? read->Data() : std::vector<uint8_t>{};
        // This takes the value word of the single record at offsets 11-12 of the settings.
        return r.size() >= 3 + 13 ? static_cast<uint16_t>(r[3 + 11] << 8 | r[3 + 12]) : 0;
    };

    // The tag values only: the configuration record keeps its value.
    EXPECT_EQ(ResultOf(56, {0, 1}), 0);
    EXPECT_EQ(configurationValue(), 0x1234);
    (void)memory.Write(mem::R, 0, 0);
    // Applying the tag values shows what code 56 captured, the live 0xBEEF, by writing it back
    // into R0.
    State().ApplyTagValues(1);
    EXPECT_EQ(memory.Read(mem::R, 0), 0xBEEF) << "the tag's value was captured";
    // Then the configuration records.
    (void)memory.Write(mem::R, 0, 0x1111);
    EXPECT_EQ(ResultOf(56, {1, 0}), 0);
    // With {1, 0}, the record now holds R2's live 0x7777. R0 is still restored to 0xBEEF, the
    // value from the first capture.
    EXPECT_EQ(configurationValue(), 0x7777);
    (void)memory.Write(mem::R, 0, 0);
    State().ApplyTagValues(1);
    EXPECT_EQ(memory.Read(mem::R, 0), 0xBEEF) << "the tag values were not asked for";
}

TEST_F(DispatcherTest, InitialValueSyncWritesTheFlashOnlyWhenAsked)
{
    // The second byte decides the flash write: 0 leaves byte 0 erased at 0xFF, while 1 writes the
    // image.
    EXPECT_EQ(ResultOf(56, {0, 0}), 0);
    EXPECT_EQ(State().flash.Bytes()[0], 0xFF) << "nothing asked, nothing written";
    EXPECT_EQ(ResultOf(56, {0, 1}), 0);
    EXPECT_NE(State().flash.Bytes()[0], 0xFF);
}

TEST_F(DispatcherTest, PassThroughAnswersFromMemory)
{
    State().memory.Array(mem::R)[4] = 0x1234;
    std::vector<uint8_t> request = {0, 0, 9, 1, 0x21, mem::R, 0, 4, 1};
    // The request ends with PassThroughChecksum over the bytes before it.
    request.push_back(PassThroughChecksum(request));
    const auto reply = Send(35, request);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->Result(), 0);
    const auto r = reply->Data();
    ASSERT_EQ(r.size(), 12u);
    EXPECT_EQ(r[4], 0x21);
    // R4's value 0x1234 appears big-endian at reply bytes 9-10.
    EXPECT_EQ(std::vector<uint8_t>(r.begin() + 9, r.end() - 1), (std::vector<uint8_t>{0x12, 0x34}));
    request.back() ^= 0x55;
    EXPECT_EQ(ResultOf(35, request), 15) << "a request failing its checksum";
}
