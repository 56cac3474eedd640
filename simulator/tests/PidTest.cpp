// PID loops through the main loop on a test clock, against synthetic plants
// that the test steps every pass.

#include "simulator/tests/ScanScript.h"

#include <cmath>

using namespace sim;
using namespace simtest;

namespace {

// The loop's words: PV R100, CV R101, registers from R200, bits from S0, control output O5.
constexpr uint32_t kPv = 100, kCv = 101, kReg = 200;

void AddOperand(Bytes& b, int type, uint16_t offset)
{
    b.insert(b.end(), {0, 0, static_cast<uint8_t>(type), static_cast<uint8_t>(offset >> 8), static_cast<uint8_t>(offset)});
}

/// System attributes without modules and with one version-2 loop.
Bytes PidAttributes(uint8_t flags)
{
    Bytes loop = {2, flags};
    AddOperand(loop, R, kPv);
    AddOperand(loop, R, kCv);
    AddOperand(loop, mem::S, 0);
    AddOperand(loop, R, kReg);
    loop.push_back(1);
    AddOperand(loop, mem::O, 5);
    Bytes b = {0, 0, 1, 0, 0, 1};
    b.insert(b.end(), loop.begin(), loop.end());
    b[0] = static_cast<uint8_t>(b.size());
    return b;
}

struct PidSim {
    explicit PidSim(uint8_t flags = 2)
    {
        sim.Load({{RungImage({})}});
        EXPECT_TRUE(sim.State().store.SetRegion(region::SystemAttributes, PidAttributes(flags)));
        sim.State().RebuildSystemAttributes();
        EXPECT_EQ(sim.State().pid.Count(), 1u);
        // Sample 0.1 s, gain 1.00, reset 10, no rate, limits 0..4095.
        const std::vector<std::pair<uint32_t, uint16_t>> registers = {
            {0, 10}, {1, 2000}, {2, 100}, {3, 10}, {6, 0}, {7, 4095}, {8, 0}, {9, 4095}, {13, 30}, {14, 10}};
        for (const auto& [n, v] : registers)
            Reg(n, v);
    }
    void Reg(uint32_t n, uint16_t v) { sim.Set(R, kReg + n, v); }
    uint16_t RegValue(uint32_t n) { return sim.Get(R, kReg + n); }
    void Bit(uint32_t n, uint16_t v) { sim.Set(mem::S, n, v); }
    /// One 10 ms pass; a first-order lag (or two in series) of time constant tau drives the PV from the CV.
    void Step(double tau, bool second = false)
    {
        const double dt = 0.01;
        const double cv = sim.Get(R, kCv);
        lag1 += (cv - lag1) * dt / tau;
        lag2 += (lag1 - lag2) * dt / tau;
        sim.Set(R, kPv, static_cast<uint16_t>(std::lround(second ? lag2 : lag1)));
        sim.Pass(10);
    }
    Sim sim;
    double lag1 = 0, lag2 = 0;
};

TEST(PidTest, RecordLengthsByVersion)
{
    struct Case {
        std::vector<uint8_t> record;
        size_t length;
    };
    std::vector<uint8_t> v1 = Bytes(23, 0);
    v1[0] = 1;
    std::vector<uint8_t> v1co = Bytes(28, 0);
    v1co[0] = 1;
    v1co[22] = 1;
    std::vector<uint8_t> v3 = Bytes(29, 0);
    v3[0] = 3;
    const std::vector<Case> cases = {
        {Bytes(22, 0), 22},  // version 0 ends with the base register, also at the end of the block
        {v1, 23}, {v1co, 28}, {Bytes(21, 0), 0}, {v3, 29}, {Bytes(v3.begin(), v3.end() - 1), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PidRecordLength(c.record), c.length) << c.record.size() << " bytes, version " << int{c.record.empty() ? 0 : c.record[0]};
    EXPECT_EQ(MemoryTypeTable::PidBlockLength(Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 23u);
}

TEST(PidTest, ALoopOnAFirstOrderPlantReachesItsSetPoint)
{
    PidSim p;
    p.Bit(0, 1);  // auto
    for (int k = 0; k < 4000; ++k)
        p.Step(2.0);
    EXPECT_NEAR(p.sim.Get(R, kPv), 2000, 20);
    EXPECT_NEAR(p.sim.Get(R, kCv), 2000, 40);
    EXPECT_LE(std::abs(static_cast<int16_t>(p.RegValue(11))), 20);  // the error register
}

TEST(PidTest, WithoutResetThereIsNoIntegralAction)
{
    PidSim p;
    p.Reg(3, 0);
    p.Bit(0, 1);
    for (int k = 0; k < 3000; ++k)
        p.Step(2.0);
    // Gain 1 alone settles halfway: CV = SP - PV = PV.
    EXPECT_NEAR(p.sim.Get(R, kPv), 1000, 20);
}

TEST(PidTest, AntiWindupHoldsTheSumAtTheHighLimit)
{
    for (const bool antiWindup : {true, false}) {
        SCOPED_TRACE(antiWindup ? "anti-windup on" : "anti-windup off");
        PidSim p;
        p.Reg(1, 4000);
        p.Reg(9, 500);
        p.Bit(1, antiWindup ? 1 : 0);
        p.Bit(0, 1);
        for (int k = 0; k < 200; ++k)
            p.sim.Pass(10);  // the PV stays 0: the output sits at the high limit
        EXPECT_EQ(p.sim.Get(R, kCv), 500);
        EXPECT_EQ(p.sim.Get(mem::S, 3), 1);  // saturated
        p.Reg(1, 0);
        for (int k = 0; k < 20; ++k)
            p.sim.Pass(10);
        // The sum from the first sample alone (4000 x 0.1) against a wound-up one.
        EXPECT_EQ(p.sim.Get(R, kCv), antiWindup ? 400 : 500);
    }
}

TEST(PidTest, TheControlOutputIsOnForItsShareOfTheCycle)
{
    PidSim p;
    p.Reg(2, 0);
    p.Reg(3, 0);
    p.Reg(10, 2048);  // the output is the offset: half of 4096
    p.Bit(0, 1);
    for (int k = 0; k < 100; ++k)
        p.sim.Pass(10);
    int on = 0;
    for (int k = 0; k < 300; ++k) {
        p.sim.Pass(10);
        on += p.sim.Get(mem::O, 5);
    }
    EXPECT_NEAR(on, 150, 10);  // about 500 ms of every 1000 ms
}

TEST(PidTest, AutotuneOfASecondOrderPlant)
{
    PidSim p;
    p.sim.Set(R, kCv, 1000);
    p.lag1 = p.lag2 = 1000;
    p.Bit(4, 1);  // manual mode, start the autotune
    for (int k = 0; k < 3300 && p.sim.Get(mem::S, 4) != 0; ++k)
        p.Step(2.0, true);
    EXPECT_EQ(p.RegValue(12), autotune::Done);
    EXPECT_EQ(p.sim.Get(mem::S, 4), 0);
    EXPECT_EQ(p.sim.Get(R, kCv), 1409);  // the 10 % step stays
    const uint16_t gain = p.RegValue(2), reset = p.RegValue(3), rate = p.RegValue(4);
    EXPECT_GT(gain, 0);
    EXPECT_LE(gain, 9999);
    EXPECT_GT(reset, 0);
    EXPECT_GT(rate, 0);
    EXPECT_NEAR(reset, 4 * rate, 3) << "gain " << gain;  // PID: reset 2 L, rate 0.5 L, each rounded
}

TEST(PidTest, AutotuneEndsWithoutRoomOrWhenCancelled)
{
    {
        SCOPED_TRACE("no room for the step");
        PidSim p;
        p.sim.Set(R, kCv, 4095);
        p.Bit(4, 1);
        for (int k = 0; k < 200; ++k)
            p.sim.Pass(10);
        EXPECT_EQ(p.RegValue(12), autotune::NoRoomForStep);
        EXPECT_EQ(p.sim.Get(mem::S, 4), 0);
        EXPECT_EQ(p.sim.Get(R, kCv), 4095);
    }
    {
        SCOPED_TRACE("cancelled while it runs");
        PidSim p;
        p.sim.Set(R, kCv, 1000);
        p.Bit(4, 1);
        for (int k = 0; k < 300; ++k)
            p.sim.Pass(10);
        EXPECT_EQ(p.RegValue(2), 100);  // the step's own gains
        EXPECT_EQ(p.sim.Get(R, kCv), 1409);
        p.Bit(4, 0);
        p.sim.Pass(10);
        EXPECT_EQ(p.RegValue(12), autotune::EndedByUser);
        EXPECT_EQ(p.RegValue(2), 100);
        EXPECT_EQ(p.RegValue(3), 10);  // restored
        EXPECT_EQ(p.sim.Get(R, kCv), 1000);
    }
}

}  // namespace
