#include "simulator/MemoryTypeTable.h"

#include "outside/comm/DeviceFrame.h"

#include <gtest/gtest.h>

using namespace sim;

namespace {

// Running is held in the SD_Run word, so tests switch it with a plain write and ignore the write's
// result.
void SetRun(MemoryTypeTable& m, bool run) { (void)m.Write(mem::SD, sys::SD_Run, run ? 1 : 0); }

}  // namespace

TEST(Memory, ForceAndReleaseRestoreTheValueBeforeTheForce)
{
    MemoryTypeTable m;
    ASSERT_EQ(m.ForcePoint(mem::I, 5, true), kForceOk);
    // In this expectation 0xC000 sets bits 15 and 14: forced, and forced to 1, with bit 13 clear
    // because I5 held 0 before the force.
    EXPECT_EQ(m.ForceWord(mem::I, 5), 0xC000);
    SetRun(m, true);
    m.UpdateImages(0);
    EXPECT_EQ(m.Read(mem::I, 5), 1);
    ASSERT_EQ(m.ReleasePoint(mem::I, 5), kForceOk);
    EXPECT_EQ(m.ForceWord(mem::I, 5), 0);
    EXPECT_EQ(m.Read(mem::I, 5), 0);
}

TEST(Memory, ForceRemembersTheFirstValueOnly)
{
    MemoryTypeTable m;
    (void)m.Write(mem::O, 2, 1);
    ASSERT_EQ(m.ForcePoint(mem::O, 2, false), kForceOk);
    // 0xA000 is bits 15 and 13: forced to 0, with bit 13 keeping the 1 that O2 held before the
    // force.
    EXPECT_EQ(m.ForceWord(mem::O, 2), 0xA000);
    ASSERT_EQ(m.ForcePoint(mem::O, 2, true), kForceOk);  // bit 13 stays from the first force
    EXPECT_EQ(m.ForceWord(mem::O, 2), 0xE000);
    (void)m.Write(mem::O, 2, 0);
    ASSERT_EQ(m.ReleasePoint(mem::O, 2), kForceOk);
    // The release restores the remembered 1, not the 0 written while forced.
    EXPECT_EQ(m.Read(mem::O, 2), 1);
}

TEST(Memory, ForcedOutputWinsOverTheProgramFromTheNextImageStep)
{
    MemoryTypeTable m;
    SetRun(m, true);
    ASSERT_EQ(m.ForcePoint(mem::O, 0, true), kForceOk);
    (void)m.Write(mem::O, 0, 0);  // the program writes the other value
    m.UpdateImages(0);
    EXPECT_EQ(m.Read(mem::O, 0), 1);
}

TEST(Memory, ForceRequestsOutsideIAndORefused)
{
    MemoryTypeTable m;
    struct Case { int type; uint32_t index; };
    // Types S and R cannot be forced, I128 and O1000 lie past the forceable range, and 99 is no
    // type at all.
    for (const Case c : {Case{mem::S, 0}, Case{mem::R, 0}, Case{mem::I, 128}, Case{mem::O, 1000}, Case{99, 0}}) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.index);
        EXPECT_EQ(m.ForcePoint(c.type, c.index, true), kForceBadItem);
        EXPECT_EQ(m.ReleasePoint(c.type, c.index), kForceBadItem);
    }
}

TEST(Memory, ForceTableCrcFollowsEveryChange)
{
    MemoryTypeTable m;
    (void)m.ForcePoint(mem::O, 127, true);
    EXPECT_EQ(m.ForceTableCrc(), devframe::CalculateChecksum(1, m.ForceTableBytes(), 0));
    const auto bytes = m.ForceTableBytes();
    EXPECT_EQ(bytes[2 * (128 + 127)], 0x00);  // low byte first
    EXPECT_EQ(bytes[2 * (128 + 127) + 1], 0xC0);
}

TEST(Memory, ReleaseAllRestoresOnlyWithAGoodCrc)
{
    MemoryTypeTable good;
    (void)good.Write(mem::I, 3, 1);
    (void)good.ForcePoint(mem::I, 3, false);
    (void)good.Write(mem::I, 3, 0);
    good.ReleaseAllForces();
    EXPECT_EQ(good.Read(mem::I, 3), 1);
    EXPECT_FALSE(good.IsForced(mem::I, 3));

    MemoryTypeTable damaged;
    (void)damaged.Write(mem::I, 3, 1);
    (void)damaged.ForcePoint(mem::I, 3, false);
    (void)damaged.Write(mem::I, 3, 0);
    // Flipping the low bit makes the stored CRC disagree with the table bytes.
    damaged.SetForceTableCrcForTest(static_cast<uint16_t>(damaged.ForceTableCrc() ^ 1));
    damaged.ReleaseAllForces();
    // With a bad CRC, ReleaseAllForces drops the forces without restoring I3's earlier 1, then
    // recomputes the CRC.
    EXPECT_EQ(damaged.Read(mem::I, 3), 0);
    EXPECT_FALSE(damaged.IsForced(mem::I, 3));
    EXPECT_EQ(damaged.ForceTableCrc(), devframe::CalculateChecksum(1, damaged.ForceTableBytes(), 0));
}

TEST(Memory, ClearMemoryStopsRunAndAppliesTheIndexRule)
{
    MemoryTypeTable m;
    SetRun(m, true);
    (void)m.Write(mem::XR, 0, 0);
    (void)m.Write(mem::XR, 2, 20000);
    (void)m.Write(mem::Index19, 3, 3000);
    (void)m.Write(mem::R, 100, 7);
    (void)m.Write(mem::R, 9000, 7);  // beyond the cleared half
    (void)m.Write(mem::S, 10, 1);
    (void)m.Write(mem::IR, 70, 5);
    m.ClearMemory();
    EXPECT_FALSE(m.Running());
    // XR0 (0), XR2 (20000) and Index19 word 3 (3000) all read 1 after the clear.
    EXPECT_EQ(m.Read(mem::XR, 0), 1);
    EXPECT_EQ(m.Read(mem::XR, 2), 1);
    EXPECT_EQ(m.Read(mem::Index19, 3), 1);
    EXPECT_EQ(m.Read(mem::R, 100), 0);
    // R9000 survives, while R100 and S10 are cleared and IR70 keeps its 5.
    EXPECT_EQ(m.Read(mem::R, 9000), 7);
    EXPECT_EQ(m.Read(mem::S, 10), 0);
    EXPECT_EQ(m.Read(mem::IR, 70), 5);
    EXPECT_EQ(m.Read(mem::SR, sys::SR_Identity), 0x0041);
    EXPECT_EQ(m.Read(mem::SR, sys::SR_IdentityHigh), 0x0001);
    EXPECT_EQ(m.Read(mem::SR, sys::SR_IdentityWord), 111);
}

TEST(Memory, IndirectAccessStaysInsideItsTarget)
{
    MemoryTypeTable m;
    (void)m.Write(mem::R, 9, 0x1234);
    (void)m.Write(mem::XR, 1, 10);  // #R1 designates R word number 10
    // An XR value of 10 designates R word 10, stored at R index 9.
    EXPECT_EQ(m.Read(mem::IndirectR, 1), 0x1234);
    EXPECT_TRUE(m.Write(mem::IndirectR, 1, 0x4321));
    EXPECT_EQ(m.Read(mem::R, 9), 0x4321);
    // XR values 0, 16385 and 0xFFFF designate no R word, so both the read and the write through
    // #R1 fail.
    for (const uint16_t bad : {uint16_t{0}, uint16_t{16385}, uint16_t{0xFFFF}}) {
        (void)m.Write(mem::XR, 1, bad);
        EXPECT_FALSE(m.Read(mem::IndirectR, 1).has_value()) << bad;
        EXPECT_FALSE(m.Write(mem::IndirectR, 1, 1)) << bad;
    }
    (void)m.Write(11, 100, 77);
    (void)m.Write(mem::Index19, 2, 100);
    // Index19 word 2 holds 100, so Indirect20 word 2 reads type 11 word 100; an index of 2000
    // leaves that array.
    EXPECT_EQ(m.Read(mem::Indirect20, 2), 77);
    (void)m.Write(mem::Index19, 2, 2000);
    EXPECT_FALSE(m.Read(mem::Indirect20, 2).has_value());
}

TEST(Memory, AbsentTypesAndIndexesOutsideReadAsNothing)
{
    MemoryTypeTable m;
    for (const int type : {12, 15, 16, 22, -1}) {
        EXPECT_FALSE(m.HasArray(type)) << type;
        EXPECT_FALSE(m.Read(type, 0).has_value()) << type;
        EXPECT_FALSE(m.Write(type, 0, 1)) << type;
    }
    EXPECT_FALSE(m.Read(mem::R, 16384).has_value());
    // Type 9 holds no word at index 8, while type 11 holds one at index 127.
    EXPECT_FALSE(m.Read(9, 8).has_value());
    EXPECT_TRUE(m.Read(11, 127).has_value());
    EXPECT_EQ(m.Array(mem::Scratch).size(), 0u);
}

TEST(Memory, SharedArraysAreOneArray)
{
    MemoryTypeTable m;
    (void)m.Write(9, 3, 42);
    EXPECT_EQ(m.Read(10, 3), 42);
    EXPECT_EQ(m.Read(11, 3), 42);
    (void)m.Write(mem::XR, 0, 5);
    EXPECT_EQ(m.Array(mem::IndirectR)[0], 5);
}

TEST(Memory, ClockRegistersFromLocalTime)
{
    MemoryTypeTable m;
    std::tm t{};
    // With clock mode 1, the registers take seconds, minutes and hours as given, tm_wday 0 as 1,
    // tm_mon 11 as 12 and tm_year 126 as 26.
    t.tm_sec = 7; t.tm_min = 8; t.tm_hour = 21; t.tm_wday = 0; t.tm_mday = 16; t.tm_mon = 11; t.tm_year = 126;
    (void)m.Write(mem::SR, sys::SR_ClockMode, 1);
    m.UpdateClockRegisters(t);
    const auto sr = m.Array(mem::SR);
    EXPECT_EQ(sr[9], 7);
    EXPECT_EQ(sr[10], 8);
    EXPECT_EQ(sr[11], 21);
    EXPECT_EQ(sr[12], 1);
    EXPECT_EQ(sr[13], 16);
    EXPECT_EQ(sr[14], 12);
    EXPECT_EQ(sr[15], 26);
    EXPECT_EQ(sr[16], 1);  // left as it was
}

TEST(Memory, ImageStepCopiesLiveIntoImagesAndSetsSr7)
{
    MemoryTypeTable m;
    (void)m.Write(mem::S, 4, 1);
    (void)m.Write(mem::R, 8191, 3);
    (void)m.Write(mem::R, 8192, 3);
    // The argument lands in SR_FaultWord, here 0x55.
    m.UpdateImages(0x55);
    EXPECT_EQ(m.ReadImage(mem::S, 4), 1);
    EXPECT_EQ(m.ReadImage(mem::R, 8191), 3);
    EXPECT_EQ(m.ReadImage(mem::R, 8192), 0);  // R keeps an image of its first half only
    EXPECT_EQ(m.Read(mem::SR, sys::SR_FaultWord), 0x55);
}

TEST(Memory, CounterCompareSetsStatesAndReportsChanges)
{
    MemoryTypeTable m;
    (void)m.Write(mem::SD, sys::SD_CounterEnable, 1);
    (void)m.Write(mem::SR, sys::SR_CounterConfig, 0x30);
    (void)m.Write(mem::SR, sys::SR_Preset1, 10);
    (void)m.Write(mem::SR, sys::SR_Preset2 + 1, 1);  // preset 2 = 0x10000
    (void)m.Write(mem::SR, sys::SR_Count, 10);
    // A count of 10 meets preset 1 but not preset 2; UpdateImages returns true because the compare
    // states changed, and false on the next step with nothing new.
    EXPECT_TRUE(m.UpdateImages(0));
    EXPECT_EQ(m.Read(mem::SD, sys::SD_Compare1), 1);
    EXPECT_EQ(m.Read(mem::SD, sys::SD_Compare2), 0);
    EXPECT_FALSE(m.UpdateImages(0));
    (void)m.Write(mem::SD, sys::SD_CounterClear, 1);
    // The clear request zeroes the count, which drops Compare1 and again counts as a change.
    EXPECT_TRUE(m.UpdateImages(0));
    EXPECT_EQ(m.Read(mem::SR, sys::SR_Count), 0);
    EXPECT_EQ(m.Read(mem::SD, sys::SD_Compare1), 0);
}

namespace {

// Lays out an attribute block: the total length, low byte first, in bytes 0 and 1, the selector in
// byte 2, the module count in byte 4, then the 11-byte module records and the tail.
std::vector<uint8_t> Attributes(std::vector<std::array<uint8_t, 11>> modules, uint8_t selector = 0,
                                std::vector<uint8_t> tail = {})
{
    std::vector<uint8_t> b = {0, 0, selector, 0, static_cast<uint8_t>(modules.size())};
    for (const auto& m : modules)
        b.insert(b.end(), m.begin(), m.end());
    b.insert(b.end(), tail.begin(), tail.end());
    b[0] = static_cast<uint8_t>(b.size());
    b[1] = static_cast<uint8_t>(b.size() >> 8);
    return b;
}

}  // namespace

TEST(Memory, ModuleTableFromSystemAttributes)
{
    MemoryTypeTable m;
    const auto attrs = Attributes({
        {1, 0, 0, 0, 0, 0x00, 0x08, 0, 0, 8, 0},   // 8 inputs from I8
        {2, 1, 0, 0, 0, 0, 0, 0x00, 0x10, 0, 8},   // 8 outputs from O16
        {3, 8, 0, 0, 0, 0x05, 0x02, 0x01, 0x03, 4, 2},  // high bytes: signed-channel masks
        {4, 15, 0, 0, 0, 0, 0, 0, 0, 1, 1},        // unknown kind: ignored
        {5, 0, 0, 0, 0, 0x00, 0x7C, 0, 0, 8, 0},   // would leave I: no inputs
    });
    m.BuildModuleTable(attrs);
    const auto& rows = m.Modules();
    // Five records give four rows: the kind 15 record is skipped.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].inputType, mem::I);
    EXPECT_EQ(rows[0].inputIndex, 8);
    EXPECT_EQ(rows[1].outputType, mem::O);
    EXPECT_EQ(rows[1].outputIndex, 16);
    EXPECT_EQ(rows[2].inputType, mem::IR);
    // For kind 8 the low bytes of the index fields give IR2 and OR3.
    EXPECT_EQ(rows[2].inputIndex, 2);
    EXPECT_EQ(rows[2].outputType, mem::OR);
    EXPECT_EQ(rows[2].outputIndex, 3);
    // Index 0x7C is 124, and 8 inputs from there would pass I127, so this row gets no input.
    EXPECT_EQ(rows[3].inputType, -1);

    (void)m.Write(mem::I, 9, 1);
    m.RefreshModuleByInput(9);
    // Without the hardware, the refresh writes 0 over the 1 written before it.
    EXPECT_EQ(m.Read(mem::I, 9), 0);  // kind 0 inputs come from the absent hardware
    (void)m.ForcePoint(mem::I, 9, true);
    m.RefreshModuleByInput(9);
    EXPECT_EQ(m.Read(mem::I, 9), 1);  // a refresh never overrides a force
}

TEST(Memory, LockFollowsThePidBlock)
{
    MemoryTypeTable m;
    // The tail is the PID block (count, then 22 bytes per version 0 loop), four more bytes, the
    // lock level byte and a 16-byte password.
    std::vector<uint8_t> tail = {1};            // one PID loop
    tail.insert(tail.end(), 22, 0);             // version 0: 22 bytes
    tail.insert(tail.end(), {9, 9, 9, 9, 3});   // 4 bytes, then the lock level
    for (int k = 0; k < 16; ++k)
        tail.push_back(static_cast<uint8_t>('a' + k));
    const auto info = m.BuildModuleTable(Attributes({}, 3, tail));
    // 23 is the count byte plus one 22-byte loop.
    EXPECT_EQ(info.pidBlock.size(), 23u);
    EXPECT_EQ(info.lockLevel, 3);
    EXPECT_EQ(info.password[0], 'a');
    EXPECT_EQ(info.password[15], 'p');

    const auto shortInfo = m.BuildModuleTable(Attributes({}, 3, {1, 0, 0}));  // damaged PID block
    // A count of 1 followed by only two bytes is too short for a loop, so no lock level is read
    // and it stays 0.
    EXPECT_EQ(shortInfo.lockLevel, 0);
}

TEST(Memory, AnalogFilterFollowsInSteps)
{
    MemoryTypeTable m;
    // One kind 6 module with a single input at IR0.
    m.BuildModuleTable(Attributes({{1, 6, 0, 0, 0, 0x00, 0x00, 0, 0, 1, 0}}));
    auto& row = m.Modules()[0];
    row.frame[0] = 1000;
    m.RefreshModule(0);
    EXPECT_EQ(m.Read(mem::IR, 0), 1000);  // without fast filtering the reading is taken
    (void)m.Write(mem::SD, sys::SD_FastFilter, 1);
    row.frame[0] = 1020;  // inside the window: one step of (20 + 0) / 64 = 0, remainder 20
    m.RefreshModule(0);
    // The filtered step of 20 / 64 rounds to 0, so IR0 stays 1000 and 20 carries as the remainder.
    EXPECT_EQ(m.Read(mem::IR, 0), 1000);
    row.frame[0] = 1100;  // outside the window: taken at once
    m.RefreshModule(0);
    EXPECT_EQ(m.Read(mem::IR, 0), 1100);
}

TEST(Memory, ModuleKindsWithoutHardwareReadNoValue)
{
    MemoryTypeTable m;
    m.BuildModuleTable(Attributes({
        {1, 13, 0, 0, 0, 0x00, 0x00, 0x00, 0x00, 2, 2},  // IR0-1, OR0-1: channel configuration
        {2, 9, 0, 0, 0, 0x00, 0x10, 0x00, 0x10, 6, 1},   // IR16-21: five readings and a refresh count
        {3, 14, 0, 0, 0, 0x00, 0x20, 0x00, 0x20, 2, 1},  // IR32-33: only with the validity marks
    }));
    (void)m.Write(mem::OR, 1, 0x40);
    (void)m.Write(mem::IR, 32, 9);
    m.RefreshAllModules();
    // OR0 holds 0, so channel 0 is not configured and IR0 reads the no-value mark 0x8000; OR1's
    // 0x40 gives IR1 a 0.
    EXPECT_EQ(m.Read(mem::IR, 0), 0x8000);  // not configured: no reading
    EXPECT_EQ(m.Read(mem::IR, 1), 0);
    EXPECT_EQ(m.Read(mem::IR, 21), 1);
    m.RefreshModuleByInputRegister(20);
    // The refresh count in IR21 rises by one on each refresh, from 1 to 2.
    EXPECT_EQ(m.Read(mem::IR, 21), 2);
    // The 9 written earlier is replaced by 0 because the kind 14 module has no validity marks.
    EXPECT_EQ(m.Read(mem::IR, 32), 0);
}
