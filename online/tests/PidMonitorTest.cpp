// The PID monitor's core: the address table of a loop, poll replies as
// samples, write records, the graph's sample store and scales.

#include "online/PidMonitor.h"

#include "ladder/model/tests/LadderTestFixture.h"
#include "plcconfig/LadPID.h"
#include "tags/TagList.h"

namespace {

class PidMonitorTest : public LadderTest {
protected:
    CLadPID LoopWithTags()
    {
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
    const CLadPID loop = LoopWithTags();
    const PidAddressTable table = BuildPidAddressTable(loop);
    const std::vector<uint8_t> expected = {3, 0, 2,   4, 0, 4,                                           // PV, CV
                                           5, 0, 100, 5, 0, 101, 5, 0, 102, 5, 0, 103, 5, 0, 104,        // +0..+4
                                           5, 0, 112, 5, 0, 113, 5, 0, 117,                              // +12 +13 +17
                                           2, 0, 10,  2, 0, 14,  2, 0, 15};                              // bits 0 4 5
    EXPECT_EQ(table, expected);
    EXPECT_EQ(PidLimitAddresses(loop), (std::vector<uint8_t>{5, 0, 106, 5, 0, 107, 5, 0, 108, 5, 0, 109}));

    std::vector<uint8_t> records;
    AddPidWrite(table, PID_VALUE_SP, 0x1234, records);
    AddPidWrite(table, PID_VALUE_LOOP_MODE, 1, records);
    EXPECT_EQ(records, (std::vector<uint8_t>{5, 0, 101, 0x12, 0x34, 2, 0, 10, 0, 1}));

    CLadPID missing = loop;
    missing.m_nBaseDiscreteTagId = 99;
    EXPECT_TRUE(BuildPidAddressTable(missing).empty()) << "all four tags are needed";
    EXPECT_TRUE(PidLimitAddresses(missing).size() == 12u);
}

TEST(PidMonitorValues, RepliesBecomeSamples)
{
    std::vector<uint8_t> reply;
    for (uint16_t word = 0; word < 10; ++word)
        reply.insert(reply.end(), {static_cast<uint8_t>(word), static_cast<uint8_t>(0xF0 + word)});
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

    const CLadPIDSample cut = ProcessPidValues(std::span(reply).first(7), {});
    EXPECT_EQ(cut.valueCount, 3u) << "values beyond the reply are left out";
    EXPECT_TRUE(cut.Has(PID_VALUE_SAMPLE_RATE));
    EXPECT_FALSE(cut.Has(PID_VALUE_SP));
}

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
    store.Clear();
    store.AddSample(CLadPIDSample{}, false);
    EXPECT_EQ(store.LastNumber(), 1u);
}

TEST(PidMonitorGraph, ShownSamplesAndScales)
{
    EXPECT_EQ(PidGraphFirstShown(10, 25, std::nullopt), 0u) << "fewer samples than ticks + 1 start at the left";
    EXPECT_EQ(PidGraphFirstShown(100, 25, std::nullopt), 74u) << "the newest 26";
    EXPECT_EQ(PidGraphFirstShown(100, 25, 10), 10u);
    EXPECT_EQ(PidGraphFirstShown(100, 25, 90), 74u) << "clamped to the newest possible";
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
    for (uint32_t status = 0; status <= 12; ++status)
        EXPECT_EQ(PidAutotuneHasData(status), status == 3 || status == 6 || status == 8 || status == 9 || status == 11)
            << status;
}

}  // namespace
