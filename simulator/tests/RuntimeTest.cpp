/*
 * Tests the PLC runtime's main loop by moving the fixture's test clock forward and calling
 * RunPass, then reading the SD and SR system words, the error log and the flash image. Editor
 * requests reach the runtime either directly through the fixture's Send, or through a
 * RequestHandoff that a server thread posts into. In that case the runtime takes the frame during
 * its pass. The last test exercises the hand-off on its own: the PLC side's wait, and the post,
 * take and stop calls, across threads.
 */
#include "simulator/RequestHandoff.h"
#include "simulator/tests/RuntimeFixture.h"
#include "simulator/tests/LadderImages.h"
#include "simulator/tests/StoreRecords.h"

#include <gtest/gtest.h>

#include <future>
#include <string_view>

using namespace sim;

namespace {

class MainLoopTest : public simtest::RuntimeTest {
protected:
    // Spans over the live memory arrays, so a write through them changes what the next pass sees,
    // as the save-trigger test relies on.
    std::span<uint16_t> Sd() { return State().memory.Array(mem::SD); }
    std::span<uint16_t> Sr() { return State().memory.Array(mem::SR); }
    // The clock moves before the pass, so the pass measures exactly advanceMs since the previous
    // one.
    void Pass(uint32_t advanceMs = 1)
    {
        now += advanceMs;
        runtime.RunPass();
    }
    // Matches the text as a raw byte run anywhere in the ring, without parsing entries.
    static bool LogHolds(const ErrorLogRing& log, std::string_view text)
    {
        const auto bytes = log.Bytes();
        return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
    }
};

// Before any pass, only InitializePlc has run. The first pass then clears the first-scan bit, logs
// the start and counts one scan.
TEST_F(MainLoopTest, StartsInRunWithItsIdentityAndTheFirstScanBit)
{
    EXPECT_EQ(runtime.Variant(), 0x60);
    EXPECT_EQ(Sd()[sys::SD_Run], 1);
    EXPECT_EQ(Sd()[sys::SD_FirstScan], 1);
    EXPECT_EQ(Sr()[sys::SR_Identity], 0x0041);
    EXPECT_EQ(Sr()[sys::SR_IdentityHigh], 0x0001);
    EXPECT_EQ(Sr()[sys::SR_IdentityWord], 111);
    EXPECT_EQ(State().errors.Code(), 0);
    EXPECT_EQ(runtime.Context().ownStation, 0x1001);

    Pass();
    EXPECT_EQ(Sd()[sys::SD_FirstScan], 0);
    EXPECT_EQ(Sr()[sys::SR_ErrorCode], kErrorPlcStarted);
    EXPECT_TRUE(LogHolds(State().errors.Log(), "PLC STARTED"));
    EXPECT_EQ(Sr()[sys::SR_ScanCount], 1);
}

TEST_F(MainLoopTest, TheFirstLogEntryCarriesTheClockTime)
{
    // The pass comes first because the start-up entry is written during a pass.
    Pass();
    // Entry: hour, minute, second, month, day, year - 2000, then the text.
    const auto bytes = State().errors.Log().Bytes();
    ASSERT_GE(bytes.size(), 7u);
    EXPECT_GE(bytes[3], 1) << "month";
    EXPECT_LE(bytes[3], 12) << "month";
    EXPECT_GE(bytes[4], 1) << "day";
    // Checked against the low byte of SR word 15 rather than a fixed year.
    EXPECT_EQ(bytes[5], Sr()[15] & 0xFF) << "year";
}

// Request 29 stops the program, so the pass after it leaves the scan count at 1. Request 30
// restarts it with the first-scan bit set again for exactly one pass.
TEST_F(MainLoopTest, StartPlcGivesOneFirstScanPass)
{
    Pass();
    ASSERT_TRUE(Send(29));
    Pass();
    EXPECT_EQ(Sr()[sys::SR_ScanCount], 1);  // stopped: no program pass counted
    ASSERT_TRUE(Send(30));
    EXPECT_EQ(Sd()[sys::SD_FirstScan], 1);
    EXPECT_EQ(State().errors.Code(), 0);
    Pass();
    EXPECT_EQ(Sd()[sys::SD_FirstScan], 0);
    EXPECT_EQ(Sr()[sys::SR_ScanCount], 2);
}

TEST_F(MainLoopTest, AHeldErrorShowsFor2000MsThenReturnsTo100)
{
    Pass();
    State().SetPlcError(106);
    // With the error set, the first pass at 1 ms shows 106 and it is still shown 1991 ms in. At
    // 2011 ms it has reverted to kErrorPlcStarted.
    Pass(1);
    EXPECT_EQ(Sr()[sys::SR_ErrorCode], 106);
    Pass(1990);
    EXPECT_EQ(Sr()[sys::SR_ErrorCode], 106);
    Pass(20);
    EXPECT_EQ(Sr()[sys::SR_ErrorCode], kErrorPlcStarted);
}

TEST_F(MainLoopTest, TicksToggleTheSystemBitsAndAverageThePassTime)
{
    Pass(1);
    const uint16_t toggle100 = Sd()[sys::SD_Toggle100ms];
    const uint16_t toggle1s = Sd()[sys::SD_Toggle1s];
    // A 50 ms pass records 50 at tick index 0 and 5 at index 1.
    Pass(50);
    EXPECT_EQ(runtime.TickDeltas()[0], 50u);
    EXPECT_EQ(runtime.TickDeltas()[1], 5u);
    Pass(50);  // now 101 ms: the 100 ms tick changes
    EXPECT_NE(Sd()[sys::SD_Toggle100ms], toggle100);
    EXPECT_EQ(Sd()[sys::SD_Toggle1s], toggle1s);
    // Crossing from 101 ms to 1001 ms flips the 1 s bit and records 1 at index 3.
    Pass(900);
    EXPECT_NE(Sd()[sys::SD_Toggle1s], toggle1s);
    EXPECT_EQ(runtime.TickDeltas()[3], 1u);
    const uint16_t average = Sr()[sys::SR_PassTime];
    Pass(10);
    // The pass time is a running mean of the old value and the new pass: for example, 30 followed
    // by a 10 ms pass gives 20.
    EXPECT_EQ(Sr()[sys::SR_PassTime], (average + 10) / 2);
    EXPECT_GT(runtime.TenMsCounter(), 0);
}

TEST_F(MainLoopTest, SaveTriggersWriteTheFlashOnlyOnTheirRisingEdge)
{
    Pass();
    // The flash counts as written once its first byte differs from the erased 0xFF.
    Sd()[sys::SD_SaveConfig] = 1;
    Pass();
    EXPECT_NE(State().flash.Bytes()[0], 0xFF);
    State().flash.Erase();
    Pass();
    Pass();
    EXPECT_EQ(State().flash.Bytes()[0], 0xFF);  // held at 1: saved once
    Sd()[sys::SD_SaveTags] = 1;
    Pass();
    EXPECT_NE(State().flash.Bytes()[0], 0xFF);
}

TEST_F(MainLoopTest, AProgramFaultStopsTheProgram)
{
    Pass();
    // A NEXT without its FOR (bit 5), then an element of length 0 (bit 0).
    auto broken = simtest::Plain(sim::OP_NEXT);
    // Zeroing byte 0 gives this element length 0.
    broken[0] = 0;
    const auto program = simtest::ProgramRegion({{simtest::RungImage({simtest::Plain(sim::OP_NEXT), broken})}});
    ASSERT_TRUE(State().store.SetRegion(region::Program, program));
    State().store.RebuildBlockTable();
    Pass();
    EXPECT_EQ(Sd()[sys::SD_Run], 0);
    // 0x21 is bit 5 (0x20) for the NEXT without FOR plus bit 0 (0x01) for the zero-length element.
    EXPECT_EQ(Sr()[sys::SR_FaultWord], 0x21);
    const auto scans = Sr()[sys::SR_ScanCount];
    Pass();
    EXPECT_EQ(Sr()[sys::SR_ScanCount], scans);  // stopped: no further scan
}

TEST_F(MainLoopTest, TheFlashImageIsRestoredAtStartUp)
{
    // The network's byte count is stored in a single byte ahead of the network, so the network
    // must stay under 256 bytes.
    std::vector<uint8_t> d = {0, 3, 0, 1};
    const auto network = simtest::Network("Kept");
    d.push_back(static_cast<uint8_t>(network.size()));
    d.insert(d.end(), network.begin(), network.end());
    ASSERT_EQ(Send(12, d)->Result(), 0);
    // The restart below sees the network only if requests 12 and 4 together left it in the flash
    // image.
    ASSERT_EQ(Send(4, {2})->Result(), 0);

    PlcRuntime restarted(TickClock([this] { return now; }));
    // Only the flash is carried over, so whatever the second runtime finds must come from
    // restoring it in InitializePlc.
    restarted.State().flash = std::move(State().flash);
    restarted.InitializePlc();
    EXPECT_EQ(restarted.State().store.CountNetworks(), 1u);
    EXPECT_TRUE(restarted.State().store.BlockTable()[0].has_value());
}

TEST_F(MainLoopTest, ARequestIsTakenFromTheHandOffInThePassAndAnswered)
{
    RequestHandoff handoff;
    runtime.Connect(&handoff, &sink);
    std::vector<uint8_t> frame;
    ASSERT_TRUE(devframe::BuildFrame(devframe::kDefaultStation, 29, {}, frame));
    auto posted = std::async(std::launch::async, [&] { return handoff.Post(frame, ClientRef{3, 7}); });
    // The server side waits until the PLC thread has copied the frame.
    EXPECT_EQ(posted.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
    // The loop is bounded at 1000 passes, so a lost request fails the test instead of hanging it.
    for (int k = 0; k < 1000 && sink.replies.empty(); ++k) {
        Pass();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(posted.get());
    ASSERT_EQ(sink.replies.size(), 1u);
    EXPECT_EQ(sink.replies[0], devframe::BuildStatusReply(devframe::kDefaultStation, 29, 0));
    // Code 29 is the stop request, so taking it through the hand-off also stops the program.
    EXPECT_EQ(Sd()[sys::SD_Run], 0);

    // A stopping hand-off releases a waiting server.
    auto refused = std::async(std::launch::async, [&] { return handoff.Post(frame, ClientRef{}); });
    // The pause lets Post begin waiting before Stop, so the test covers releasing a blocked
    // poster.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    handoff.Stop();
    EXPECT_FALSE(refused.get());
    // Reconnecting without the hand-off drops the runtime's pointer to it before the local
    // hand-off is destroyed.
    runtime.Connect(nullptr, &sink);
}

TEST(RequestHandoffTest, ThePlcThreadsWaitEndsWhenARequestArrives)
{
    RequestHandoff handoff;
    // Told nothing, the wait ends at its time and reports no stop.
    EXPECT_FALSE(handoff.WaitForStop(std::chrono::milliseconds(1)));

    // A request ends a wait far longer than any test runs, and is there to be taken.
    auto waited = std::async(std::launch::async, [&] { return handoff.WaitForStop(std::chrono::hours(1)); });
    const std::vector<uint8_t> frame = {0x02, 0x05, 0x01, 0x00, 0x12};
    auto posted = std::async(std::launch::async, [&] { return handoff.Post(frame, ClientRef{1, 2}); });
    // The 30 s bound keeps a failure from blocking on the one-hour wait.
    const bool ended = waited.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    if (!ended)
        handoff.Stop();  // releases the waits, so that the failure does not hang
    ASSERT_TRUE(ended);
    // false means the wait ended because a request arrived, not because of a stop.
    EXPECT_FALSE(waited.get());
    std::array<uint8_t, kRequestBufferBytes> taken{};
    size_t length = 0;
    ClientRef client;
    ASSERT_TRUE(handoff.Take(taken, length, client));
    // Post returns only after Take has copied the frame, so it is read here, after Take.
    EXPECT_TRUE(posted.get());
    EXPECT_EQ(length, frame.size());
    EXPECT_TRUE(std::equal(frame.begin(), frame.end(), taken.begin()));

    // A stop ends it too, and says so.
    auto stopped = std::async(std::launch::async, [&] { return handoff.WaitForStop(std::chrono::hours(1)); });
    handoff.Stop();
    ASSERT_EQ(stopped.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_TRUE(stopped.get());
}

}  // namespace
