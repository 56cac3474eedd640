// The PID monitor's core: the address table of a loop, poll replies as
// samples, write records, the graph's sample store and scales.

#include "online/PidMonitor.h"

#include "ladder/model/tests/LadderTestFixture.h"
#include "plcconfig/LadPID.h"
#include "tags/TagList.h"

namespace {

// The base fixture provides the tag list; LoopWithTags adds four tags to it and returns a loop
// that refers to them by id.
class PidMonitorTest : public LadderTest {
protected:
    CLadPID LoopWithTags()
    {
        // The memory type and zero-based word given here come back as the first and third bytes of
        // each address record below.
        SetAddress(*AddTag(1, "PV", "IR3"), 3, 2);
        SetAddress(*AddTag(2, "CV", "OR5"), 4, 4);
        SetAddress(*AddTag(3, "BASE", "R101"), 5, 100);
        SetAddress(*AddTag(4, "BITS", "S11", TAG_IO_PLC1, 0), 2, 10);
        CLadPID loop;
        loop.m_nPVTagId = 1;
        loop.m_nCVTagId = 2;
        loop.m_nBaseRegisterTagId = 3;
        loop.m_nBaseDiscreteTagId = 4;
        return loop;
    }
};

TEST_F(PidMonitorTest, AddressTableFollowsTheLoopsTags)
{
    // Each record is three bytes: the type, then the word high byte first. The register base
    // yields offsets 0 to 4, 12, 13 and 17, and the discrete base yields bits 0, 4 and 5.
    const CLadPID loop = LoopWithTags();
    const PidAddressTable table = BuildPidAddressTable(loop);
    const std::vector<uint8_t> expected = {3, 0, 2,   4, 0, 4,                                           // PV, CV
                                           5, 0, 100, 5, 0, 101, 5, 0, 102, 5, 0, 103, 5, 0, 104,        // +0..+4
                                           5, 0, 112, 5, 0, 113, 5, 0, 117,                              // +12 +13 +17
                                           2, 0, 10,  2, 0, 14,  2, 0, 15};                              // bits 0 4 5
    EXPECT_EQ(table, expected);
    // The limit addresses are base register offsets 6 to 9, so 100 gives 106 to 109.
    EXPECT_EQ(PidLimitAddresses(loop), (std::vector<uint8_t>{5, 0, 106, 5, 0, 107, 5, 0, 108, 5, 0, 109}));

    std::vector<uint8_t> records;
    // SP resolves to base + 1 (5, 0, 101), followed by the value high byte first. Loop mode
    // resolves to discrete bit 0 (2, 0, 10), followed by 0, 1.
    AddPidWrite(table, PID_VALUE_SP, 0x1234, records);
    AddPidWrite(table, PID_VALUE_LOOP_MODE, 1, records);
    EXPECT_EQ(records, (std::vector<uint8_t>{5, 0, 101, 0x12, 0x34, 2, 0, 10, 0, 1}));

    // Without the discrete base tag the table is empty. The limit addresses depend only on the
    // register base, so all four 3-byte records remain.
    CLadPID missing = loop;
    missing.m_nBaseDiscreteTagId = 99;
    EXPECT_TRUE(BuildPidAddressTable(missing).empty()) << "all four tags are needed";
    EXPECT_TRUE(PidLimitAddresses(missing).size() == 12u);
}

// The reply holds ten two-byte words in table order, then three one-byte discrete values.
TEST(PidMonitorValues, RepliesBecomeSamples)
{
    std::vector<uint8_t> reply;
    // Word n is sent as n, 0xF0 + n, so word 0 reads 0x00F0, word 3 (SP at base + 1) reads 0x03F3
    // and word 9 (base + 17) reads 0x09F9.
    for (uint16_t word = 0; word < 10; ++word)
        reply.insert(reply.end(), {static_cast<uint8_t>(word), static_cast<uint8_t>(0xF0 + word)});
    // 0xFE has bit 0 clear, so start-autotune reads 0; 3 has bit 0 set, so tuning type reads 1.
    reply.insert(reply.end(), {1, 0xFE, 3});
    const CLadPIDSample sample = ProcessPidValues(reply, {1, 2, 3, 4});
    EXPECT_EQ(sample.valueCount, 13u);
    EXPECT_EQ(sample.values[PID_VALUE_PV], 0xF0);
    EXPECT_EQ(sample.values[PID_VALUE_SP], 0x03F3);
    EXPECT_EQ(sample.values[PID_VALUE_PERCENT_STEP], 0x09F9);
    EXPECT_EQ(sample.values[PID_VALUE_LOOP_MODE], 1);
    EXPECT_EQ(sample.values[PID_VALUE_START_AUTOTUNE], 0) << "bit 0 only";
    EXPECT_EQ(sample.values[PID_VALUE_TUNING_TYPE], 1);
    EXPECT_EQ(sample.time.milliseconds, 4);

    // Seven bytes hold three whole words and one stray byte. Only PV, CV and base + 0 get values,
    // so SP at base + 1 is absent.
    const CLadPIDSample cut = ProcessPidValues(std::span(reply).first(7), {});
    EXPECT_EQ(cut.valueCount, 3u) << "values beyond the reply are left out";
    EXPECT_TRUE(cut.Has(PID_VALUE_SAMPLE_RATE));
    EXPECT_FALSE(cut.Has(PID_VALUE_SP));
}

// A sample added while frozen goes to the held-back list and AddSample returns false, but it still
// takes the next number (3, then 4). A nullopt added unfrozen moves the held samples into Samples,
// keeping their numbers.
TEST(PidMonitorGraph, FrozenSamplesAreHeldBackAndNumberedInSequence)
{
    CLadPIDSampleStore store;
    EXPECT_TRUE(store.AddSample(CLadPIDSample{}, false));
    EXPECT_TRUE(store.AddSample(CLadPIDSample{}, false));
    EXPECT_FALSE(store.AddSample(CLadPIDSample{}, true));
    EXPECT_FALSE(store.AddSample(CLadPIDSample{}, true));
    EXPECT_EQ(store.Samples().size(), 2u);
    EXPECT_EQ(store.HeldBack().size(), 2u);
    EXPECT_EQ(store.HeldBack()[0].number, 3u);
    EXPECT_EQ(store.HeldBack()[1].number, 4u);
    EXPECT_TRUE(store.AddSample(std::nullopt, false)) << "the freeze ends";
    ASSERT_EQ(store.Samples().size(), 4u);
    EXPECT_EQ(store.Samples()[3].number, 4u);
    EXPECT_TRUE(store.HeldBack().empty());
    // Clear also resets numbering, so the next sample is 1 again.
    store.Clear();
    store.AddSample(CLadPIDSample{}, false);
    EXPECT_EQ(store.LastNumber(), 1u);
}

TEST(PidMonitorGraph, ShownSamplesAndScales)
{
    // 25 ticks show 26 samples, so 100 samples start at 100 - 26 = 74. A requested start of 90 is
    // clamped to the same 74.
    EXPECT_EQ(PidGraphFirstShown(10, 25, std::nullopt), 0u) << "fewer samples than ticks + 1 start at the left";
    EXPECT_EQ(PidGraphFirstShown(100, 25, std::nullopt), 74u) << "the newest 26";
    EXPECT_EQ(PidGraphFirstShown(100, 25, 10), 10u);
    EXPECT_EQ(PidGraphFirstShown(100, 25, 90), 74u) << "clamped to the newest possible";
    // Linear from the bottom (110) to the top (10): a value of 50 in 0 to 100 gives 110 - 50 = 60.
    // 500 would give -390 and is held at 0.
    EXPECT_EQ(PidGraphY(0, 0, 100, 10, 110), 110);
    EXPECT_EQ(PidGraphY(100, 0, 100, 10, 110), 10);
    EXPECT_EQ(PidGraphY(50, 0, 100, 10, 110), 60);
    EXPECT_EQ(PidGraphY(500, 0, 100, 10, 110), 0) << "drawn at the top of the client area";
    EXPECT_EQ(PidGraphY(5, 7, 7, 10, 110), 110) << "an empty scale divides by nothing";
}

TEST(PidMonitorGraph, AutotuneStatusTexts)
{
    EXPECT_EQ(PidAutotuneStatusText(0), " 0 - Autotune Idle");
    EXPECT_EQ(PidAutotuneStatusText(11), " 11 - PID Controller Action is incorrect");
    EXPECT_EQ(PidAutotuneStatusText(12), "Unknown Status");
    // Only statuses 3, 6, 8, 9 and 11 carry autotune data.
    for (uint32_t status = 0; status <= 12; ++status)
        EXPECT_EQ(PidAutotuneHasData(status), status == 3 || status == 6 || status == 8 || status == 9 || status == 11)
            << status;
}

}  // namespace

// ---- autotune data ---------------------------------------------------------------------

#include "comm/CommStrings.h"
#include "comm/CommEnvironment.h"
#include "comm/tests/TestDevice.h"

#include <bit>
#include <filesystem>
#include <fstream>

namespace {

// Writes the low size bytes of value, most significant first, so 0x1234 with size 2 gives 0x12,
// 0x34. The i-- > 0 form counts size - 1 down to 0 without wrapping below zero.
void PutBe(std::vector<uint8_t>& out, uint64_t value, size_t size)
{
    for (size_t i = size; i-- > 0;)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

/// A header with pid_id 2, isRevAct 1, NumEntries 3, the other counts 4..8,
/// the singles 0.5, 1.5, ... and the doubles 100.25, 101.25, ...
std::vector<uint8_t> AutoTuneHeaderBytes()
{
    // The layout is two single bytes, six 16-bit counts, 19 floats and 4 doubles: 2 + 12 + 76 + 32
    // = 122 bytes, which the test checks against kSize.
    std::vector<uint8_t> bytes = {2, 1};
    for (uint32_t word : {3u, 4u, 5u, 6u, 7u, 8u})
        PutBe(bytes, word, 2);
    for (int i = 0; i < 19; ++i)
        PutBe(bytes, std::bit_cast<uint32_t>(0.5f + static_cast<float>(i)), 4);
    for (int i = 0; i < 4; ++i)
        PutBe(bytes, std::bit_cast<uint64_t>(100.25 + i), 8);
    return bytes;
}

TEST(PidAutoTune, HeaderFieldsAndTheirCsvLines)
{
    const std::vector<uint8_t> bytes = AutoTuneHeaderBytes();
    ASSERT_EQ(bytes.size(), CLadPIDAutoTuneHeader::kSize);
    CLadPIDAutoTuneHeader header;
    // One byte short of the 122-byte header, so decoding fails.
    EXPECT_FALSE(DecodeAutoTuneHeader(std::span(bytes).first(121), header));
    ASSERT_TRUE(DecodeAutoTuneHeader(bytes, header));
    EXPECT_EQ(header.pidId, 2u);
    EXPECT_EQ(header.isRevAct, 1u);
    EXPECT_EQ(header.numEntries, 3u);
    EXPECT_EQ(header.minValueIndex, 4u);
    EXPECT_EQ(header.maxNumToAvg, 8u);
    EXPECT_EQ(header.singles[0], 0.5f);
    EXPECT_EQ(header.singles[18], 18.5f);
    EXPECT_EQ(header.doubles[0], 100.25);
    EXPECT_EQ(header.doubles[3], 103.25);

    const std::vector<uint16_t> values = {7, 65535};
    const std::string text = AutoTuneCsvText(header, values);
    const std::string start = "pid_id,2,\nisRevAct,1,\nNumEntries,3,\nMinValueIndex,4\nMaxValueIndex,5,\n"
                              "MaxSlopeStartIndex,6,\nNumAveragedForSlope,7,\nMaxNumToAvg,8,\n"
                              "PercentStep,0.500000,\nSecondsPerDivsion,1.500000\nStepStartTime,2.500000,\n";
    EXPECT_EQ(text.substr(0, start.size()), start);
    EXPECT_NE(text.find("\nPidValues_PID_TYPE_PARALLEL__KD_VAL,18.500000,\nMaxSlope,100.250000,\n"), std::string::npos);
    const std::string end = "MaxSlopeFit,103.250000,\n7\n65535\n";
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
}

// The next number is the largest numeric suffix for that loop (index + 1 in the name) plus one.
// Loop1 has 1 and 7, so 8; Loop2 has 9, so 10. The _x file is ignored, and an empty folder gives
// 1.
TEST(PidAutoTune, FileNumbersFollowTheLargestPresent)
{
    char folder[] = "/tmp/pid_autotune_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string base = std::string(folder) + "/";
    EXPECT_EQ(NextAutoTuneFileNumber(base, 0), 1u);
    EXPECT_EQ(AutoTuneFilePath(base, 0, 1), base + "PID_AutoTuneData_Loop1_1.csv");
    for (const char* name : {"PID_AutoTuneData_Loop1_1.csv", "PID_AutoTuneData_Loop1_7.csv",
                             "PID_AutoTuneData_Loop2_9.csv", "PID_AutoTuneData_Loop1_x.csv"})
        std::ofstream(base + name) << "x";
    EXPECT_EQ(NextAutoTuneFileNumber(base, 0), 8u);
    EXPECT_EQ(NextAutoTuneFileNumber(base, 1), 10u);
    std::filesystem::remove_all(folder);
}

// Runs a scripted TCP test device on loopback and points the default comm settings at its port, so
// CCommInterface reaches it without a simulator.
class PidAutoTuneReadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterCommStrings();
        m_dialogs = std::make_unique<plat::DialogRecorder>();
        SetCommServices({});
        m_server = std::make_unique<testdev::TcpDeviceServer>(m_device);
        auto& settings = CommDefaultSettings();
        settings = CommSettings{};
        settings.comMode = 1;
        settings.ipAddress = {127, 0, 0, 1};
        settings.ethernetPort = m_server->Port();
    }
    void TearDown() override
    {
        m_server.reset();
        CommDefaultSettings() = CommSettings{};
        m_dialogs.reset();
    }
    /// First the header, then dataPackets packets of one value each (the
    /// packet number), then the last packet with two values.
    void ScriptPackets(size_t dataPackets)
    {
        // Each reply echoes the request's first byte as its sequence. The next byte is 1 on the
        // header reply, 0 on data replies and 2 on the final one, followed by a value count and
        // words high byte first.
        m_device.scriptedHandlers[61] = [this, dataPackets](std::span<const uint8_t> data) {
            m_requests.emplace_back(data.begin(), data.end());
            const size_t index = m_requests.size() - 1;
            // Guards against an empty request, so data[0] is never read out of range.
            std::vector<uint8_t> reply = {data.empty() ? uint8_t{0} : data[0]};
            if (index == 0) {
                reply.push_back(1);
                const auto header = AutoTuneHeaderBytes();
                reply.insert(reply.end(), header.begin(), header.end());
            } else if (index <= dataPackets) {
                reply.insert(reply.end(), {0, 1, static_cast<uint8_t>(index >> 8), static_cast<uint8_t>(index)});
            } else {
                reply.insert(reply.end(), {2, 2, 0x12, 0x34, 0xFF, 0xFF});
            }
            return reply;
        };
    }

    testdev::TestDevice m_device;
    std::unique_ptr<testdev::TcpDeviceServer> m_server;
    std::unique_ptr<plat::DialogRecorder> m_dialogs;
    std::vector<std::vector<uint8_t>> m_requests;
};

TEST_F(PidAutoTuneReadTest, PacketsInSequenceWithTheSequenceNumberWrapping)
{
    // 250 data packets plus the header and the final packet make 252 requests and 250 + 2 = 252
    // values.
    ScriptPackets(250);
    CCommInterface comm;
    const CLadPIDAutoTuneRead read = ReadAutoTuneData(comm, 2);
    ASSERT_TRUE(read.done) << read.message;
    EXPECT_EQ(read.header.numEntries, 3u);
    ASSERT_EQ(read.values.size(), 252u);
    EXPECT_EQ(read.values[0], 1);
    EXPECT_EQ(read.values[249], 250);
    EXPECT_EQ(read.values[250], 0x1234);
    EXPECT_EQ(read.values[251], 0xFFFF);
    ASSERT_EQ(m_requests.size(), 252u);
    EXPECT_EQ(m_requests[0], (std::vector<uint8_t>{0, 1, 2}));
    EXPECT_EQ(m_requests[1], (std::vector<uint8_t>{1, 0, 2}));
    // Sequence numbers run 0 to 244, so request 245 carries 0 again.
    EXPECT_EQ(m_requests[244][0], 244);
    EXPECT_EQ(m_requests[245][0], 0) << "after 245 packets the numbers start again";
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

TEST_F(PidAutoTuneReadTest, BrokenConversationsEndWithTheirMessage)
{
    // The header packet one byte short.
    m_device.scriptedHandlers[61] = [](std::span<const uint8_t> data) {
        // The sequence byte, the kind byte and 121 header bytes: one byte fewer than the 122 a
        // header needs.
        std::vector<uint8_t> reply = {data[0], 1};
        reply.resize(123);
        return reply;
    };
    CCommInterface comm;
    EXPECT_EQ(ReadAutoTuneData(comm, 0).message, "First packet data is wrong.");
    m_device.scriptedHandlers[61] = [](std::span<const uint8_t> data) {
        // Echoes the wrong sequence, one more than the request's.
        return std::vector<uint8_t>{static_cast<uint8_t>(data[0] + 1), 2};
    };
    EXPECT_EQ(ReadAutoTuneData(comm, 0).message, "Sequence does not match.");
    // A count beyond the packet's bytes gives only the values inside it.
    m_device.scriptedHandlers[61] = [](std::span<const uint8_t> data) {
        // The count says 9, but only one word follows, so only 5 is taken.
        return std::vector<uint8_t>{data[0], 2, 9, 0, 5};
    };
    const CLadPIDAutoTuneRead cut = ReadAutoTuneData(comm, 0);
    ASSERT_TRUE(cut.done);
    EXPECT_EQ(cut.values, std::vector<uint16_t>{5});
    // A peer that never sends its last packet is given up.
    m_device.scriptedHandlers[61] = [](std::span<const uint8_t> data) {
        // Every reply is a data packet with no final packet, so the read stops with a generic
        // error.
        std::vector<uint8_t> reply = {data[0], 0, 120};
        reply.resize(243, 1);
        return reply;
    };
    EXPECT_EQ(ReadAutoTuneData(comm, 0).message, "Error");
    m_device.scriptedHandlers.clear();
    // The device refuses code 61 outright, which ends with the same generic error.
    m_device.refusedCodes[61] = 5;
    EXPECT_EQ(ReadAutoTuneData(comm, 0).message, "Error");
}

}  // namespace
