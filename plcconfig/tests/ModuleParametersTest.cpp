/*
 * Checks how module parameter objects move between their fields, the module output registers of
 * the PLC memory image and the byte records sent to a module. Counter parameters pack four modes
 * into one configuration register and write setpoints and presets as 32-bit values over register
 * pairs. Thermocouple parameters are plain words. PWM parameters store only the values their
 * output mode uses. Each test stores through the object, checks the registers or block with the
 * global getters, then loads into a fresh object to check the round trip.
 */
#include "PlcConfigTestFixture.h"

#include "plcconfig/CounterParameters.h"
#include "plcconfig/ModuleRegisters.h"
#include "plcconfig/PwmModuleParams.h"
#include "plcconfig/ThermoParameters.h"
#include "tags/PlcMemoryType.h"

namespace {

class ModuleParametersTest : public PlcConfigTest {};

TEST_F(ModuleParametersTest, CounterConfigurationRegister)
{
    // The expected values show the layout. C1 count mode sits in bits 0 to 2, with modes 1 to 4
    // coded 1, 2, 4 and 5. C2 count mode has the same coding from bit 3. C1 preset mode starts at
    // bit 6 and C2 preset mode at bit 8. For example, 2, 2, 4, 0 gives 2 + 128 + 40 = 170.
    struct Case {
        int32_t c1Count, c1Preset, c2Count, c2Preset;
        uint32_t value;
    } cases[] = {
        {0, 0, 0, 0, 0},     {2, 2, 4, 0, 170},  {1, 0, 0, 0, 1},     {3, 0, 0, 0, 4},     {4, 0, 0, 0, 5},
        {0, 0, 1, 0, 8},     {0, 0, 3, 0, 32},   {0, 3, 0, 0, 192},   {0, 0, 0, 1, 256},   {0, 0, 0, 3, 768},
        {4, 3, 4, 3, 5 + 40 + 192 + 768},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        CLadCounterParameters params;
        params.m_nC1CountMode = c.c1Count;
        params.m_nC1PresetMode = c.c1Preset;
        params.m_nC2CountMode = c.c2Count;
        params.m_nC2PresetMode = c.c2Preset;
        EXPECT_EQ(params.GetConfigRegister(), c.value);
        CLadCounterParameters back;
        // The stray mode shows that SetConfigRegister overwrites all four modes, even from a zero
        // register.
        back.m_nC1CountMode = 3;
        back.SetConfigRegister(c.value);
        EXPECT_EQ(back, params);
    }
}

TEST_F(ModuleParametersTest, CounterEncodesIntoTheOutputRegistersAndBuildsItsRecord)
{
    CLadCounterParameters params;
    params.m_nC1Sp1On = 0x010203;
    params.m_nC1Sp1Off = 2;
    params.m_nC1Sp2On = 3;
    params.m_nC1Sp2Off = 4;
    params.m_nC1Preset = 16777215;
    params.m_nC2Sp1On = 6;
    params.m_nC2Sp1Off = 7;
    params.m_nC2Sp2On = 8;
    params.m_nC2Sp2Off = 9;
    params.m_nC2Preset = 10;
    params.m_nC1CountMode = 2;
    params.m_nC1PresetMode = 2;
    params.m_nC2CountMode = 4;
    // Each setpoint and preset takes two registers from the base. C1's four setpoints go to 9, 11,
    // 13 and 15, and C2's to 17 through 23. The presets go to 25 and 27, and the configuration
    // register to 29.
    params.Encode(9);
    EXPECT_EQ(GetModuleOutputRegister16(9), 0x0203);  // low word first
    EXPECT_EQ(GetModuleOutputRegister16(10), 0x0001);
    EXPECT_EQ(GetModuleOutputRegister32(9 + 8), 6u);
    EXPECT_EQ(GetModuleOutputRegister32(9 + 16), 16777215u);
    EXPECT_EQ(GetModuleOutputRegister32(9 + 18), 10u);
    EXPECT_EQ(GetModuleOutputRegister16(9 + 20), 170);

    const std::vector<uint8_t> record = params.BuildConfigRecord(9);
    // There are five header bytes, the second holding 21, the register count. Each register
    // follows as two bytes, high byte first, so 5 + 21 * 2 = 47.
    ASSERT_EQ(record.size(), 47u);
    EXPECT_EQ(std::vector<uint8_t>(record.begin(), record.begin() + 9),
              (std::vector<uint8_t>{0, 21, 4, 0, 8, 0x02, 0x03, 0x00, 0x01}));
    // The last byte pair is the configuration register, 170.
    EXPECT_EQ(record[45], 0);
    EXPECT_EQ(record[46], 170);

    CLadCounterParameters back;
    // Decode replaces every field, so the stray preset is gone, and from a cleared image it yields
    // the defaults.
    back.m_nC2Preset = 99;
    back.Decode(9);
    EXPECT_EQ(back, params);
    ClearPlcMemoryImage(false);
    back.Decode(9);
    EXPECT_EQ(back, CLadCounterParameters());
}

TEST_F(ModuleParametersTest, ThermocoupleWords)
{
    // The type sits in the low four bits and the unit at bit 4. The report choice starts at bit 6,
    // with choice 1 as 0x40 and choice 2 as 0xC0. So 1, 1, 1 gives 1 + 16 + 64 = 81, which is
    // 0x51.
    EXPECT_EQ(CThermoParameters::ComposeWord(1, 1, 1), 81u);
    EXPECT_EQ(CThermoParameters::FormatConfigValue(81, false), "81");
    EXPECT_EQ(CThermoParameters::FormatConfigValue(81, true), "0x51");
    EXPECT_EQ(CThermoParameters::ParseConfigValue("0x51", true), 81u);
    // In hex mode the 0x prefix is optional.
    EXPECT_EQ(CThermoParameters::ParseConfigValue("51", true), 81u);
    EXPECT_EQ(CThermoParameters::ParseConfigValue("51", false), 51u);
    // Report bits 11 and 10 both read as "use high value" and store back as 11.
    for (const uint32_t word : {0xC0u | 7u, 0x80u | 7u}) {
        SCOPED_TRACE(word);
        EXPECT_EQ(CThermoParameters::GetType(word), 7);
        EXPECT_EQ(CThermoParameters::GetUnit(word), 0);
        EXPECT_EQ(CThermoParameters::GetReportChoice(word), 2);
        EXPECT_EQ(CThermoParameters::ComposeWord(CThermoParameters::GetType(word), CThermoParameters::GetUnit(word),
                                                 CThermoParameters::GetReportChoice(word)),
                  199u);
    }
    // The CJC constant fills the type field alone, giving 13 with unit and report both zero.
    EXPECT_EQ(CThermoParameters::ComposeWord(kThermoTypeCjcSensor, 0, 0), 13u);
    EXPECT_EQ(GetThermocoupleRangeText(1, 1), "-328 to 2502");
    EXPECT_EQ(GetThermocoupleRangeText(6, 2), " 523 to 2093");
    EXPECT_EQ(GetThermocoupleRangeText(8, 0), "0 to 100");
    EXPECT_EQ(GetThermocoupleRangeText(kThermoTypeCjcSensor, 0), "N/A");
    // A type outside the range table gives an empty text.
    EXPECT_EQ(GetThermocoupleRangeText(9, 0), "");
}

TEST_F(ModuleParametersTest, ThermocoupleRegisterBlock)
{
    CThermoParameters params;
    params.m_words = {81, 199, 0x0102, 13};
    params.StoreToMemory(5);
    // There are five header bytes, the second holding the count of four words, then each word as
    // two bytes, high byte first.
    EXPECT_EQ(BuildThermoRegisterBlock(5),
              (std::vector<uint8_t>{0, 4, 4, 0, 4, 0, 81, 0, 199, 0x01, 0x02, 0, 13}));
    CThermoParameters back;
    back.LoadFromMemory(5);
    EXPECT_TRUE(back.IsEqual(params));
}

TEST_F(ModuleParametersTest, PwmPulseTrainChannelRegisters)
{
    // Leftovers in the block are cleared by the store.
    for (int32_t r = 33; r <= 51; ++r)
        SetModuleOutputRegister16(r, 0xEEEE);
    CPWMModuleParams params;
    params.m_nOutputMode = {PWM_MODE_PTO, 0};
    params.m_nRampUp[0] = 100;
    params.m_nRampDown[0] = 200;
    params.m_nFrequency[0] = 50;
    params.m_nPulseCount[0] = 70000;
    params.m_bDirectionBit[0] = 1;
    // The store writes 18 registers from the base and no further, so register 51 keeps its filler.
    params.StoreToMemory(33);
    // In pulse train mode, N+2 holds ramp up, N+3 ramp down and N+4 the frequency. N+5 and N+6
    // hold the pulse count, low word first, and N+7 the direction bit. N+1 and every register
    // after N+7 are zero.
    const uint16_t expected[18] = {0, 0, 100, 200, 50, 70000 & 0xFFFF, 70000 >> 16, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int32_t r = 0; r < 18; ++r) {
        SCOPED_TRACE(33 + r);
        EXPECT_EQ(GetModuleOutputRegister16(33 + r), expected[r]);
    }
    EXPECT_EQ(GetModuleOutputRegister16(51), 0xEEEE);
    CPWMModuleParams back;
    back.LoadFromMemory(33);
    EXPECT_TRUE(back.IsEqual(params));
}

TEST_F(ModuleParametersTest, PwmModeWordAndPlsChannels)
{
    CPWMModuleParams params;
    params.m_nInputCountMode = 2;
    params.m_nResetInputState = 3;
    params.m_nOutputMode = {PWM_MODE_PWM, PWM_MODE_PLS};
    params.m_nRampUp[0] = 7;
    params.m_nFrequency[0] = 10000;
    params.m_nDutyCycle[0] = 350;
    params.m_nRampDown[0] = 5;  // not a PWM value: not stored
    params.m_nPlsSetpoint[1] = {0x00010002, 0x00030004, 0x00050006, 0x00070008};
    params.m_nRampUp[1] = 9;  // not a PLS value: not stored
    params.StoreToMemory(1);
    // The mode word puts channel 1's mode in the low nibble, channel 2's from bit 4, the input
    // count mode from bit 8 and the reset input state from bit 10. That gives 0x0E32 here.
    EXPECT_EQ(GetModuleOutputRegister16(1), (3 << 10) | (2 << 8) | (3 << 4) | 2);
    EXPECT_EQ(GetModuleOutputRegister16(3), 7);
    // Ramp down is not a PWM value, so its register stays zero.
    EXPECT_EQ(GetModuleOutputRegister16(4), 0);
    EXPECT_EQ(GetModuleOutputRegister16(5), 10000);
    EXPECT_EQ(GetModuleOutputRegister16(7), 350);
    // Channel 2's PLS setpoints at N+10, 12, 14, 16 (two registers each, low word first).
    EXPECT_EQ(GetModuleOutputRegister32(11), 0x00010002u);
    EXPECT_EQ(GetModuleOutputRegister32(17), 0x00070008u);
    // The high word of the last setpoint sits in N+17, the eighteenth register.
    EXPECT_EQ(GetModuleOutputRegister16(18), 0x0007);

    // The block carries the whole of "PLS 4 OFF", high word included.
    const std::vector<uint8_t> block = BuildPWMRegisterBlock(1);
    // Five header bytes plus 18 registers of two bytes each give 41.
    ASSERT_EQ(block.size(), 41u);
    EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.begin() + 7), (std::vector<uint8_t>{0, 18, 4, 0, 0, 0x0E, 0x32}));
    EXPECT_EQ(std::vector<uint8_t>(block.end() - 4, block.end()), (std::vector<uint8_t>{0x00, 0x08, 0x00, 0x07}));

    CPWMModuleParams back;
    back.LoadFromMemory(1);
    CPWMModuleParams expected = params;
    // Values that the chosen modes do not store read back as zero.
    expected.m_nRampDown[0] = 0;
    expected.m_nRampUp[1] = 0;
    EXPECT_TRUE(back.IsEqual(expected));
}

}  // namespace
