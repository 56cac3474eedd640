/*
 * Describes the rows of a PWM module output channel page from the kPwmRows table: each row's
 * label, its register offset and which modes use it. The file also validates the typed texts and
 * moves them to and from CPWMModuleParams. CheckPwmChannelValues picks a check list by mode and
 * stops at the first blank or over-range text. TakePwmChannelValues then parses the same texts
 * into the parameters. PwmRowValueText formats stored values back for the page. Parsing reads only
 * the leading decimal digits after blanks, so "12ab" gives 12 and text starting with a letter
 * gives 0.
 */
#include "plcconfig/PwmChannelRows.h"

#include <cstddef>

#include "app/AppMessages.h"

namespace {

// One page row: channel 1's register offset and, per mode, whether that mode shows the row.
struct PwmRowInfo {
    const char* label;
    const char* label2;  ///< channel 2's label when it differs
    int32_t offset;      ///< from the output start, for channel 1; channel 2 adds 8
    bool pto, pwm, pls;
};

// PWM_CHANNEL_ROW order.
constexpr PwmRowInfo kPwmRows[kPwmChannelRowCount] = {
    {"Ramp Up (in ms)", nullptr, 2, true, true, false},
    {"Ramp Down (in ms)", nullptr, 3, true, false, false},
    {"Frequency (in Hz/10)\n(e.g. for 500Hz, enter 50)", nullptr, 4, true, true, false},
    {"Pulse Count", nullptr, 5, true, false, false},
    {"Duty Cycle (eg. 35 for 3.5%)", nullptr, 6, false, true, false},
    {"Direction Bit Output", nullptr, 7, true, true, false},
    {"PLS 1 ON Setpoint", "PLS 3 ON Setpoint", 2, false, false, true},
    {"PLS 1 OFF Setpoint", "PLS 3 OFF Setpoint", 4, false, false, true},
    {"PLS 2 ON Setpoint", "PLS 4 ON Setpoint", 6, false, false, true},
    {"PLS 2 OFF Setpoint", "PLS 4 OFF Setpoint", 8, false, false, true},
};

// One range check: the row whose text is read, the name used in messages and the inclusive
// maximum. The minimum is 0, since parsing never yields a negative value.
struct PwmRowCheck {
    int32_t row;
    const char* name;
    uint32_t maximum;
};

// Entries are checked in array order, and the first failure is reported. Here pulse count is
// checked before frequency, so when both are wrong the pulse count message appears.
constexpr PwmRowCheck kPwmPtoChecks[] = {{PWM_ROW_RAMP_UP, "Ramp Up Value", 65535},
                                         {PWM_ROW_RAMP_DOWN, "Ramp Down Value", 65535},
                                         {PWM_ROW_PULSE_COUNT, "Pulse Count Value", 4294967295u},
                                         {PWM_ROW_FREQUENCY, "Frequency", 10000}};
constexpr PwmRowCheck kPwmPwmChecks[] = {{PWM_ROW_RAMP_UP, "Ramp Up Value", 65535},
                                         {PWM_ROW_DUTY_CYCLE, "Duty Cycle Value", 1000},
                                         {PWM_ROW_FREQUENCY, "Frequency", 10000}};
// Every PLS setpoint is checked only for being non-blank and at most 4294967295.
constexpr PwmRowCheck kPwmPlsChecks[] = {{PWM_ROW_PLS_1_ON, "PTO On Value", 4294967295u},
                                         {PWM_ROW_PLS_1_OFF, "PTO Off Value", 4294967295u},
                                         {PWM_ROW_PLS_2_ON, "Direction On Value", 4294967295u},
                                         {PWM_ROW_PLS_2_OFF, "Direction Off Value", 4294967295u}};

// Rows outside 0..9 give nullptr. The public functions then return an empty label, offset 0 or
// false.
const PwmRowInfo* PwmRow(int32_t row)
{
    return row >= 0 && row < kPwmChannelRowCount ? &kPwmRows[row] : nullptr;
}

// Only spaces and tabs count as blank. An empty string is blank, but a text holding a newline is
// not.
bool PwmTextIsBlank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

// The leading decimal digits after any blanks; large numbers stop growing
// past 2^32 so that they stay out of every range.
uint64_t PwmParseValue(const std::string& text)
{
    uint64_t value = 0;
    // For a blank text this is npos, which is past size(), so the loop never runs and 0 is
    // returned.
    size_t i = text.find_first_not_of(" \t");
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (value <= 0xFFFFFFFFull)
            value = value * 10 + static_cast<uint64_t>(text[i] - '0');
    return value;
}

template <size_t N>
CPwmChannelCheck PwmCheckRows(const PwmRowCheck (&checks)[N], const CPwmRowTexts& texts)
{
    for (const PwmRowCheck& check : checks) {
        // The texts are indexed by PWM_CHANNEL_ROW value.
        const std::string& text = texts[static_cast<size_t>(check.row)];
        if (PwmTextIsBlank(text))
            return {check.row, FormatString("%s not specified!", check.name)};
        // A value equal to the maximum passes: frequency 10000 is accepted and 10001 is refused.
        if (PwmParseValue(text) > check.maximum)
            // The bound is printed unsigned: a signed 4294967295 would read -1.
            return {check.row, FormatString("%s must be between %d and %u!", check.name, 0, check.maximum)};
    }
    return {};
}

uint32_t PwmRowValue(const CPwmRowTexts& texts, int32_t row)
{
    // Truncates to 32 bits. After a passed check, the value already fits.
    return static_cast<uint32_t>(PwmParseValue(texts[static_cast<size_t>(row)]));
}

}  // namespace

std::string PwmRowLabel(int32_t row, int32_t channel)
{
    const PwmRowInfo* info = PwmRow(row);
    if (info == nullptr)
        return {};
    // Only PLS rows have label2. Channel 2 uses label for every other row.
    return channel == 2 && info->label2 != nullptr ? info->label2 : info->label;
}

int32_t PwmRowOffset(int32_t row, int32_t channel)
{
    const PwmRowInfo* info = PwmRow(row);
    // Channel 2 adds 8 registers: ramp up moves from offset 2 to 10. The channel number is not
    // range-checked here.
    return info == nullptr ? 0 : info->offset + 8 * (channel - 1);
}

bool PwmRowEnabled(int32_t row, int32_t mode)
{
    const PwmRowInfo* info = PwmRow(row);
    if (info == nullptr)
        return false;
    // An unknown mode enables no row.
    switch (mode) {
    case PWM_MODE_PTO:
        return info->pto;
    case PWM_MODE_PWM:
        return info->pwm;
    case PWM_MODE_PLS:
        return info->pls;
    default:
        return false;
    }
}

std::string PwmModeBitsText(int32_t mode, int32_t channel)
{
    std::string text = channel == 2 ? "b7b6b5b4 = " : "b3b2b1b0 = ";
    // Only the low four bits of mode are shown. Mode 5 gives "0101".
    for (int bit = 3; bit >= 0; --bit)
        text += ((mode >> bit) & 1) != 0 ? '1' : '0';
    return text;
}

std::string PwmPinText(int32_t mode, int32_t channel, bool singleChannel)
{
    // Any mode other than PWM or PLS is labelled PTO.
    const char* kind = mode == PWM_MODE_PWM ? "PWM" : mode == PWM_MODE_PLS ? "PLS" : "PTO";
    const bool pls = mode == PWM_MODE_PLS;
    // For channel 2, singleChannel has no effect.
    if (channel == 2)
        return pls ? "Pin 9: PLS 3 Out\nPin 7: PLS 4 Out\n"
                   : FormatString("Pin 9: %s 2 Out\nPin 7: %s 2 Direction\n", kind, kind);
    if (singleChannel)
        return pls ? "Pins 10,9: PLS 1 Out\n  Pins 8,7: PLS 2 Out\n"
                   : FormatString("Pins 10,9: %s Out\n  Pins 8,7: %s Direction\n", kind, kind);
    return pls ? "Pin 10: PLS 1 Out\n  Pin 8: PLS 2 Out\n"
               : FormatString("Pin 10: %s 1 Out\n  Pin 8: %s 1 Direction\n", kind, kind);
}

CPwmChannelCheck CheckPwmChannelValues(int32_t mode, const CPwmRowTexts& texts)
{
    switch (mode) {
    case PWM_MODE_PTO:
        return PwmCheckRows(kPwmPtoChecks, texts);
    case PWM_MODE_PWM:
        return PwmCheckRows(kPwmPwmChecks, texts);
    case PWM_MODE_PLS:
        return PwmCheckRows(kPwmPlsChecks, texts);
    // An unknown mode passes, with row -1 and no message.
    default:
        return {};
    }
}

void TakePwmChannelValues(CPWMModuleParams& params, int32_t channel, int32_t mode, const CPwmRowTexts& texts,
                          bool directionOn)
{
    const int32_t index = channel - 1;
    // A channel outside 1..kChannelCount leaves params untouched.
    if (index < 0 || index >= CPWMModuleParams::kChannelCount)
        return;
    const auto i = static_cast<size_t>(index);
    // The mode is set before ClearChannel, which keeps the mode. Fields left over from the
    // previous mode end up zero.
    params.m_nOutputMode[i] = mode;
    params.ClearChannel(index);
    switch (mode) {
    case PWM_MODE_PTO:
        // The checks keep ramps within 65535 and frequency within 10000, so these 16-bit casts
        // lose nothing after a passed check.
        params.m_nRampUp[i] = static_cast<uint16_t>(PwmRowValue(texts, PWM_ROW_RAMP_UP));
        params.m_nRampDown[i] = static_cast<uint16_t>(PwmRowValue(texts, PWM_ROW_RAMP_DOWN));
        params.m_nFrequency[i] = static_cast<uint16_t>(PwmRowValue(texts, PWM_ROW_FREQUENCY));
        params.m_nPulseCount[i] = PwmRowValue(texts, PWM_ROW_PULSE_COUNT);
        // The direction comes from directionOn. The direction row's text is never read.
        params.m_bDirectionBit[i] = directionOn ? 1 : 0;
        break;
    case PWM_MODE_PWM:
        params.m_nRampUp[i] = static_cast<uint16_t>(PwmRowValue(texts, PWM_ROW_RAMP_UP));
        params.m_nDutyCycle[i] = static_cast<uint16_t>(PwmRowValue(texts, PWM_ROW_DUTY_CYCLE));
        params.m_nFrequency[i] = static_cast<uint16_t>(PwmRowValue(texts, PWM_ROW_FREQUENCY));
        params.m_bDirectionBit[i] = directionOn ? 1 : 0;
        break;
    case PWM_MODE_PLS:
        for (int32_t k = 0; k < CPWMModuleParams::kPlsSetpointCount; ++k)
            params.m_nPlsSetpoint[i][static_cast<size_t>(k)] = PwmRowValue(texts, PWM_ROW_PLS_1_ON + k);
        break;
    default:
        break;
    }
}

std::string PwmRowValueText(const CPWMModuleParams& params, int32_t row, int32_t channel)
{
    const int32_t index = channel - 1;
    if (index < 0 || index >= CPWMModuleParams::kChannelCount)
        return {};
    const auto i = static_cast<size_t>(index);
    // The direction row has no case, so its text is empty.
    switch (row) {
    case PWM_ROW_RAMP_UP:
        return FormatString("%u", static_cast<unsigned>(params.m_nRampUp[i]));
    case PWM_ROW_RAMP_DOWN:
        return FormatString("%u", static_cast<unsigned>(params.m_nRampDown[i]));
    case PWM_ROW_FREQUENCY:
        return FormatString("%u", static_cast<unsigned>(params.m_nFrequency[i]));
    case PWM_ROW_PULSE_COUNT:
        return FormatString("%u", params.m_nPulseCount[i]);
    case PWM_ROW_DUTY_CYCLE:
        return FormatString("%u", static_cast<unsigned>(params.m_nDutyCycle[i]));
    case PWM_ROW_PLS_1_ON:
    case PWM_ROW_PLS_1_OFF:
    case PWM_ROW_PLS_2_ON:
    case PWM_ROW_PLS_2_OFF:
        // row - PWM_ROW_PLS_1_ON gives the setpoint index 0..3.
        return FormatString("%u", params.m_nPlsSetpoint[i][static_cast<size_t>(row - PWM_ROW_PLS_1_ON)]);
    default:
        return {};
    }
}
