// The counter module parameter set in the memory image and in its module
// configuration record, byte by byte, and the configuration register read
// back from every bit pattern a PLC can hold.

#include "PlcConfigTestFixture.h"

#include "plcconfig/CounterParameters.h"
#include "plcconfig/ModuleRegisters.h"
#include "tags/PlcMemoryType.h"

namespace {

class CounterParametersTest : public PlcConfigTest {};

TEST_F(CounterParametersTest, ConfigRecordHoldsEveryRegisterHighByteFirst)
{
    CLadCounterParameters params;
    params.m_nC1Sp1On = 0x00A1B2C3;
    params.m_nC1Sp1Off = 0x00010002;
    params.m_nC1Sp2On = 3;
    params.m_nC1Sp2Off = 0x00FFFFFF;
    params.m_nC2Sp1On = 0x00123456;
    params.m_nC2Sp1Off = 6;
    params.m_nC2Sp2On = 7;
    params.m_nC2Sp2Off = 0x00800000;
    params.m_nC1Preset = 0x0000FF00;
    params.m_nC2Preset = 0x00654321;
    params.m_nC1CountMode = 2;   // 010
    params.m_nC1PresetMode = 2;  // 10 at b7b6
    params.m_nC2CountMode = 4;   // 101 at b5b4b3
    params.m_nC2PresetMode = 3;  // 11 at b9b8
    const int32_t orBase = 101;  // OR101 .. OR121 of the 128
    // Neighbours of the block stay as they are.
    SetModuleOutputRegister16(orBase - 1, 0xAAAA);
    SetModuleOutputRegister16(orBase + 21, 0xBBBB);
    params.Encode(orBase);
    EXPECT_EQ(GetModuleOutputRegister16(orBase - 1), 0xAAAA);
    EXPECT_EQ(GetModuleOutputRegister16(orBase + 21), 0xBBBB);

    const std::vector<uint8_t> expected = {
        0x00, 0x15,              // 21 registers
        0x04,                    // memory type OR
        0x00, 0x64,              // OR base − 1 = 100
        0xB2, 0xC3, 0x00, 0xA1,  // +0  counter 1 set point 1 ON, low word first
        0x00, 0x02, 0x00, 0x01,  // +2  set point 1 OFF
        0x00, 0x03, 0x00, 0x00,  // +4  set point 2 ON
        0xFF, 0xFF, 0x00, 0xFF,  // +6  set point 2 OFF
        0x34, 0x56, 0x00, 0x12,  // +8  counter 2 set point 1 ON
        0x00, 0x06, 0x00, 0x00,  // +10
        0x00, 0x07, 0x00, 0x00,  // +12
        0x00, 0x00, 0x00, 0x80,  // +14
        0xFF, 0x00, 0x00, 0x00,  // +16 counter 1 preset
        0x43, 0x21, 0x00, 0x65,  // +18 counter 2 preset
        0x03, 0xAA,              // +20 configuration: 2 | 40 | 128 | 768 = 938
    };
    EXPECT_EQ(params.BuildConfigRecord(orBase), expected);
    EXPECT_EQ(expected.size(), 47u);

    CLadCounterParameters back;
    back.m_nC1Sp2On = 99;
    back.Decode(orBase);
    EXPECT_EQ(back, params);
}

TEST_F(CounterParametersTest, ConfigurationRegisterDecodesEveryPattern)
{
    struct Case {
        uint16_t value;
        int32_t c1Count, c2Count, c1Preset, c2Preset;
    };
    const Case cases[] = {
        {0x000, 0, 0, 0, 0},
        {0x001, 1, 0, 0, 0},  // 001 Quadrature x2
        {0x002, 2, 0, 0, 0},  // 010 Quadrature x4
        {0x004, 3, 0, 0, 0},  // 100 Count Rising Edges
        {0x005, 4, 0, 0, 0},  // 101 Count Both Edges
        {0x007, 4, 0, 0, 0},  // 111 holds 1 and 4
        {0x003, 1, 0, 0, 0},  // 011: bit 1 first
        {0x006, 2, 0, 0, 0},  // 110: bit 2 before bit 4
        {0x028, 0, 4, 0, 0},  // counter 2: 101
        {0x010, 0, 2, 0, 0},
        {0x040, 0, 0, 1, 0},
        {0x080, 0, 0, 2, 0},
        {0x0C0, 0, 0, 3, 0},
        {0x100, 0, 0, 0, 1},
        {0x300, 0, 0, 0, 3},
        {0xFC00, 0, 0, 0, 0},  // bits above b9 mean nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        SetModuleOutputRegister16(41, c.value);
        CLadCounterParameters params;
        params.m_nC1CountMode = 3;
        params.Decode(21);
        EXPECT_EQ(params.m_nC1CountMode, c.c1Count);
        EXPECT_EQ(params.m_nC2CountMode, c.c2Count);
        EXPECT_EQ(params.m_nC1PresetMode, c.c1Preset);
        EXPECT_EQ(params.m_nC2PresetMode, c.c2Preset);
    }
}

}  // namespace
