#pragma once
// What one output channel page of the PWM module shows and checks, without
// windows: the parameter rows with their registers and the modes that use
// them, the pin and mode-bit texts, and the range check of typed values.

#include <array>
#include <cstdint>
#include <string>

#include "plcconfig/PwmModuleParams.h"

/// The parameter rows of an output channel page, in page order.
enum PWM_CHANNEL_ROW : int32_t {
    PWM_ROW_RAMP_UP = 0,
    PWM_ROW_RAMP_DOWN,
    PWM_ROW_FREQUENCY,
    PWM_ROW_PULSE_COUNT,
    PWM_ROW_DUTY_CYCLE,
    PWM_ROW_DIRECTION,
    PWM_ROW_PLS_1_ON,
    PWM_ROW_PLS_1_OFF,
    PWM_ROW_PLS_2_ON,
    PWM_ROW_PLS_2_OFF,
};
inline constexpr int32_t kPwmChannelRowCount = 10;

/// The row's label for the channel (1 or 2): channel 2 names its PLS
/// setpoints 3 and 4.
[[nodiscard]] std::string PwmRowLabel(int32_t row, int32_t channel);
/// The register offset from the module's output start at which the row's
/// value is stored (the layout of CPWMModuleParams::StoreToMemory).
[[nodiscard]] int32_t PwmRowOffset(int32_t row, int32_t channel);
/// Whether the output mode uses the row.
[[nodiscard]] bool PwmRowEnabled(int32_t row, int32_t mode);

/// "b3b2b1b0 = " (channel 1) or "b7b6b5b4 = " (channel 2) and the mode's
/// four bits, most significant first.
[[nodiscard]] std::string PwmModeBitsText(int32_t mode, int32_t channel);
/// The pins the channel drives in the mode.
[[nodiscard]] std::string PwmPinText(int32_t mode, int32_t channel, bool singleChannel);

/// The values of one channel's edits as typed, by row (the direction row's
/// text is unused).
using CPwmRowTexts = std::array<std::string, kPwmChannelRowCount>;

/// A refused channel: the row whose edit gets the focus and the message.
struct CPwmChannelCheck {
    int32_t row = -1;  ///< -1: the values pass
    std::string message;
    [[nodiscard]] bool Passed() const { return row < 0; }
};

/// Checks the values the mode uses in the page's order, stopping at the
/// first empty ("%s not specified!") or out-of-range ("%s must be between
/// %d and %d!") one. Texts are read as decimal numbers (leading digits).
[[nodiscard]] CPwmChannelCheck CheckPwmChannelValues(int32_t mode, const CPwmRowTexts& texts);
/// Sets the channel's mode, clears its fields and takes the values the mode
/// uses; call after CheckPwmChannelValues passed.
void TakePwmChannelValues(CPWMModuleParams& params, int32_t channel, int32_t mode, const CPwmRowTexts& texts,
                          bool directionOn);
/// The stored value of the row for the channel, as the page shows it.
[[nodiscard]] std::string PwmRowValueText(const CPWMModuleParams& params, int32_t row, int32_t channel);
