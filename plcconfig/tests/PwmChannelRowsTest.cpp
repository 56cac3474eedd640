// The output channel page's rows of the PWM module without windows: which
// rows a mode uses, where their values are stored, the pin and bits texts,
// and the check and take of typed values, down to the registers.

#include "PlcConfigTestFixture.h"

#include "plcconfig/ModuleRegisters.h"
#include "plcconfig/PwmChannelRows.h"

namespace {

// The fixture gives each test a cleared memory image, so register reads see only what the test
// stored.
class PwmChannelRowsTest : public PlcConfigTest {};

// Rows that are not listed keep CPwmRowTexts' default text. A row listed twice takes its last
// text.
CPwmRowTexts PwmTexts(std::initializer_list<std::pair<int32_t, const char*>> values)
{
    CPwmRowTexts texts;
    for (const auto& [row, text] : values)
        texts[static_cast<size_t>(row)] = text;
    return texts;
}

// Each case gives the modes that enable a row and its register offset on channels 1 and 2. Channel
// 2's offset is always 8 above channel 1's, for example ramp up 2 → 10. The PLS setpoints step by
// 2 because each one is 32 bits. Mode 1 enables no row.
TEST_F(PwmChannelRowsTest, RowsOfEachModeAndTheirRegisters)
{
    struct Case {
        int32_t row;
        bool pto, pwm, pls;
        int32_t offset1, offset2;
    } cases[] = {
        {PWM_ROW_RAMP_UP, true, true, false, 2, 10},      {PWM_ROW_RAMP_DOWN, true, false, false, 3, 11},
        {PWM_ROW_FREQUENCY, true, true, false, 4, 12},    {PWM_ROW_PULSE_COUNT, true, false, false, 5, 13},
        {PWM_ROW_DUTY_CYCLE, false, true, false, 6, 14},  {PWM_ROW_DIRECTION, true, true, false, 7, 15},
        {PWM_ROW_PLS_1_ON, false, false, true, 2, 10},    {PWM_ROW_PLS_1_OFF, false, false, true, 4, 12},
        {PWM_ROW_PLS_2_ON, false, false, true, 6, 14},    {PWM_ROW_PLS_2_OFF, false, false, true, 8, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(PwmRowEnabled(c.row, PWM_MODE_PTO), c.pto);
        EXPECT_EQ(PwmRowEnabled(c.row, PWM_MODE_PWM), c.pwm);
        EXPECT_EQ(PwmRowEnabled(c.row, PWM_MODE_PLS), c.pls);
        EXPECT_FALSE(PwmRowEnabled(c.row, 1));
        EXPECT_EQ(PwmRowOffset(c.row, 1), c.offset1);
        EXPECT_EQ(PwmRowOffset(c.row, 2), c.offset2);
    }
    // PLS numbering carries on across channels, so channel 2's first PLS row is labelled "PLS 3".
    EXPECT_EQ(PwmRowLabel(PWM_ROW_PLS_2_OFF, 1), "PLS 2 OFF Setpoint");
    EXPECT_EQ(PwmRowLabel(PWM_ROW_PLS_1_ON, 2), "PLS 3 ON Setpoint");
    EXPECT_EQ(PwmRowLabel(PWM_ROW_FREQUENCY, 2), "Frequency (in Hz/10)\n(e.g. for 500Hz, enter 50)");
}

TEST_F(PwmChannelRowsTest, PinAndModeBitsTexts)
{
    // Channel 1's mode goes in b3..b0 and channel 2's in b7..b4, so PWM on channel 2 shows 0010 in
    // the high nibble.
    EXPECT_EQ(PwmModeBitsText(PWM_MODE_PLS, 1), "b3b2b1b0 = 0011");
    EXPECT_EQ(PwmModeBitsText(PWM_MODE_PWM, 2), "b7b6b5b4 = 0010");
    EXPECT_EQ(PwmModeBitsText(PWM_MODE_PTO, 2), "b7b6b5b4 = 0000");
    struct Case {
        int32_t mode, channel;
        bool single;
        const char* text;
    } cases[] = {
        {PWM_MODE_PTO, 1, false, "Pin 10: PTO 1 Out\n  Pin 8: PTO 1 Direction\n"},
        {PWM_MODE_PWM, 1, false, "Pin 10: PWM 1 Out\n  Pin 8: PWM 1 Direction\n"},
        {PWM_MODE_PLS, 1, false, "Pin 10: PLS 1 Out\n  Pin 8: PLS 2 Out\n"},
        {PWM_MODE_PTO, 1, true, "Pins 10,9: PTO Out\n  Pins 8,7: PTO Direction\n"},
        {PWM_MODE_PWM, 1, true, "Pins 10,9: PWM Out\n  Pins 8,7: PWM Direction\n"},
        {PWM_MODE_PLS, 1, true, "Pins 10,9: PLS 1 Out\n  Pins 8,7: PLS 2 Out\n"},
        {PWM_MODE_PTO, 2, false, "Pin 9: PTO 2 Out\nPin 7: PTO 2 Direction\n"},
        {PWM_MODE_PWM, 2, false, "Pin 9: PWM 2 Out\nPin 7: PWM 2 Direction\n"},
        {PWM_MODE_PLS, 2, false, "Pin 9: PLS 3 Out\nPin 7: PLS 4 Out\n"},
    };
    // The single flag switches channel 1 to the paired-pin wording. Channel 2's texts have no
    // indent on their second line.
    for (const Case& c : cases)
        EXPECT_EQ(PwmPinText(c.mode, c.channel, c.single), c.text);
}

// Checking follows page order rather than row numbers, so pulse count is checked before frequency.
// Text that is empty or only spaces counts as not specified. A number too long for 32 bits is
// reported as out of range rather than wrapped. In the PWM case the frequency "x" is never
// reached, because the duty cycle fails first.
TEST_F(PwmChannelRowsTest, ChecksStopAtTheFirstFailureInPageOrder)
{
    const CPwmRowTexts ptoGood = PwmTexts({{PWM_ROW_RAMP_UP, "100"},
                                           {PWM_ROW_RAMP_DOWN, "200"},
                                           {PWM_ROW_FREQUENCY, "50"},
                                           {PWM_ROW_PULSE_COUNT, "4294967295"}});
    // 4294967295, the largest 32-bit value, passes as a pulse count.
    EXPECT_TRUE(CheckPwmChannelValues(PWM_MODE_PTO, ptoGood).Passed());
    struct Case {
        int32_t mode;
        CPwmRowTexts texts;
        int32_t row;
        const char* message;
    } cases[] = {
        {PWM_MODE_PTO, PwmTexts({{PWM_ROW_RAMP_DOWN, "1"}}), PWM_ROW_RAMP_UP, "Ramp Up Value not specified!"},
        {PWM_MODE_PTO,
         PwmTexts({{PWM_ROW_RAMP_UP, "65536"}, {PWM_ROW_RAMP_DOWN, ""}}),
         PWM_ROW_RAMP_UP,
         "Ramp Up Value must be between 0 and 65535!"},
        // Pulse count is checked before frequency.
        {PWM_MODE_PTO,
         PwmTexts({{PWM_ROW_RAMP_UP, "1"}, {PWM_ROW_RAMP_DOWN, "1"}, {PWM_ROW_PULSE_COUNT, "4294967296"},
                   {PWM_ROW_FREQUENCY, "10001"}}),
         PWM_ROW_PULSE_COUNT,
         "Pulse Count Value must be between 0 and 4294967295!"},
        {PWM_MODE_PTO,
         PwmTexts({{PWM_ROW_RAMP_UP, "1"}, {PWM_ROW_RAMP_DOWN, "1"}, {PWM_ROW_PULSE_COUNT, "1"},
                   {PWM_ROW_FREQUENCY, "10001"}}),
         PWM_ROW_FREQUENCY,
         "Frequency must be between 0 and 10000!"},
        {PWM_MODE_PWM,
         PwmTexts({{PWM_ROW_RAMP_UP, "1"}, {PWM_ROW_DUTY_CYCLE, "1001"}, {PWM_ROW_FREQUENCY, "x"}}),
         PWM_ROW_DUTY_CYCLE,
         "Duty Cycle Value must be between 0 and 1000!"},
        {PWM_MODE_PWM, PwmTexts({{PWM_ROW_RAMP_UP, "1"}, {PWM_ROW_DUTY_CYCLE, "1000"}}), PWM_ROW_FREQUENCY,
         "Frequency not specified!"},
        {PWM_MODE_PLS,
         PwmTexts({{PWM_ROW_PLS_1_ON, "1"}, {PWM_ROW_PLS_1_OFF, "2"}, {PWM_ROW_PLS_2_ON, "  "}}),
         PWM_ROW_PLS_2_ON,
         "Direction On Value not specified!"},
        {PWM_MODE_PLS,
         PwmTexts({{PWM_ROW_PLS_1_ON, "99999999999999999999"}}),
         PWM_ROW_PLS_1_ON,
         "PTO On Value must be between 0 and 4294967295!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const CPwmChannelCheck check = CheckPwmChannelValues(c.mode, c.texts);
        EXPECT_EQ(check.row, c.row);
        EXPECT_EQ(check.message, c.message);
    }
    // A mode without values checks nothing.
    EXPECT_TRUE(CheckPwmChannelValues(1, CPwmRowTexts{}).Passed());
}

// This test traces take then store. "50abc" is read by its leading digits as 50. The duty cycle
// text is ignored in PTO mode, so the duty cycle becomes 0. Taking the channel clears its PLS
// setpoints but leaves the input count mode alone.
TEST_F(PwmChannelRowsTest, TakenPulseTrainChannelLandsInTheRegisters)
{
    CPWMModuleParams params;
    params.m_nPlsSetpoint[0] = {9, 9, 9, 9};  // cleared with the channel
    params.m_nInputCountMode = 1;              // input fields kept
    CPwmRowTexts texts = PwmTexts({{PWM_ROW_RAMP_UP, "100"},
                                   {PWM_ROW_RAMP_DOWN, "200"},
                                   {PWM_ROW_FREQUENCY, "50abc"},  // leading digits
                                   {PWM_ROW_PULSE_COUNT, "70000"},
                                   {PWM_ROW_DUTY_CYCLE, "35"}});  // not a PTO value
    ASSERT_TRUE(CheckPwmChannelValues(PWM_MODE_PTO, texts).Passed());
    TakePwmChannelValues(params, 1, PWM_MODE_PTO, texts, true);
    EXPECT_EQ(params.m_nDutyCycle[0], 0);
    EXPECT_EQ(params.m_nPlsSetpoint[0][0], 0u);
    EXPECT_EQ(params.m_nInputCountMode, 1);
    // Clearing the input count mode leaves the mode word at register 33 zero, matching
    // expected[0].
    params.m_nInputCountMode = 0;
    params.StoreToMemory(33);
    // The ramps are at 33+2 and 33+3 and the frequency at 33+4. 70000 is 0x11170, split low word
    // first into 4464 at 33+5 and 1 at 33+6.
    const uint16_t expected[] = {0, 0, 100, 200, 50, 70000 & 0xFFFF, 70000 >> 16, 1};
    for (int32_t r = 0; r < 8; ++r) {
        SCOPED_TRACE(33 + r);
        EXPECT_EQ(GetModuleOutputRegister16(33 + r), expected[r]);
    }
    // The value text is rebuilt from both words of the pulse count.
    EXPECT_EQ(PwmRowValueText(params, PWM_ROW_PULSE_COUNT, 1), "70000");

    // A PLS channel 2: its setpoints, and nothing in the ramp or direction registers.
    texts = PwmTexts({{PWM_ROW_RAMP_UP, "7"},
                      {PWM_ROW_PLS_1_ON, "1"},
                      {PWM_ROW_PLS_1_OFF, "2"},
                      {PWM_ROW_PLS_2_ON, "3"},
                      {PWM_ROW_PLS_2_OFF, "4294967295"}});
    // Channel 2 in PLS mode puts its mode in b7..b4 of register 33. Its ramp up text is ignored.
    // Each setpoint is read back as 32 bits at 33 plus its channel 2 offset.
    TakePwmChannelValues(params, 2, PWM_MODE_PLS, texts, true);
    params.StoreToMemory(33);
    EXPECT_EQ(GetModuleOutputRegister16(33), PWM_MODE_PLS << 4);
    for (const int32_t row : {PWM_ROW_PLS_1_ON, PWM_ROW_PLS_1_OFF, PWM_ROW_PLS_2_ON, PWM_ROW_PLS_2_OFF})
        EXPECT_EQ(std::to_string(GetModuleOutputRegister32(33 + PwmRowOffset(row, 2))), texts[static_cast<size_t>(row)]);
    EXPECT_EQ(GetModuleOutputRegister16(33 + 17), 0xFFFF);  // the high word of PLS 4 OFF
    // Taking channel 2 leaves channel 1's ramp up register as it was.
    EXPECT_EQ(GetModuleOutputRegister16(33 + 2), 100);       // channel 1 as it was
    EXPECT_EQ(PwmRowValueText(params, PWM_ROW_PLS_2_OFF, 2), "4294967295");
}

// The block is a header of 5 bytes, then 18 registers of 2 bytes each, 41 bytes in all. The count
// of 18 is 0,18, for registers 33..50. The first register less one is 0,32. Reset input state 1
// sets bit 10, giving the mode word 0x0400. The pulse count's low word 0x1170 comes before its
// high word 0x0001.
TEST_F(PwmChannelRowsTest, RegisterBlockOfAPulseTrainModuleByteByByte)
{
    CPWMModuleParams params;
    TakePwmChannelValues(params, 1, PWM_MODE_PTO,
                         PwmTexts({{PWM_ROW_RAMP_UP, "100"},
                                   {PWM_ROW_RAMP_DOWN, "200"},
                                   {PWM_ROW_FREQUENCY, "50"},
                                   {PWM_ROW_PULSE_COUNT, "70000"}}),
                         true);
    params.m_nResetInputState = 1;
    params.StoreToMemory(33);
    // Count, OR, first register − 1, then OR 33 .. 50, each high byte first.
    const std::vector<uint8_t> expected = {
        0, 18, 4, 0, 32,                   //
        0x04, 0x00, 0, 0, 0, 100, 0, 200,  // mode word (reset state 1 << 10), OR 34, ramps
        0, 50, 0x11, 0x70, 0x00, 0x01,     // frequency, pulse count 70000 low word first
        0, 1,                              // direction
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    };
    EXPECT_EQ(BuildPWMRegisterBlock(33), expected);
}

}  // namespace
