#pragma once
// The configuration of a pulse-output (PWM) IO module: two output channels
// and a counter input, kept in the module's output registers. With N the
// module's output start and i = 0 (channel 1) or 1 (channel 2):
//
//   OR N        b11b10 reset input state, b9b8 input count mode,
//               b7..b4 channel 2 mode, b3..b0 channel 1 mode
//   OR N+2+8i   PTO/PWM ramp up          PLS setpoint 1 ON  (32 bits)
//   OR N+3+8i   PTO ramp down
//   OR N+4+8i   PTO/PWM frequency        PLS setpoint 1 OFF (32 bits)
//   OR N+5+8i   PTO pulse count (32 bits)
//   OR N+6+8i   PWM duty cycle           PLS setpoint 2 ON  (32 bits)
//   OR N+7+8i   PTO/PWM direction bit
//   OR N+8+8i                            PLS setpoint 2 OFF (32 bits)
//
// Channel 2's last PLS setpoint ends at OR N+17, so the block is 18 registers.

#include <array>
#include <cstdint>
#include <vector>

#include "tags/ModuleTagCreation.h"  // PWM_OUTPUT_MODE

class CPWMModuleParams {
public:
    static constexpr int32_t kChannelCount = 2;
    static constexpr int32_t kPlsSetpointCount = 4;
    /// OR N .. N+17: the whole of channel 2's last 32-bit PLS setpoint included.
    static constexpr int32_t kRegisterCount = 18;

    CPWMModuleParams() = default;
    CPWMModuleParams(const CPWMModuleParams&) = default;
    CPWMModuleParams& operator=(const CPWMModuleParams&) = default;
    virtual ~CPWMModuleParams() = default;

    void Reset() { *this = CPWMModuleParams(); }
    [[nodiscard]] bool IsEqual(const CPWMModuleParams& other) const;

    /// Clears OR n .. n+17, then writes the mode word and each channel's
    /// values of its mode.
    void StoreToMemory(int32_t n) const;
    /// Resets, then reads back what StoreToMemory wrote.
    void LoadFromMemory(int32_t n);
    /// Clears one channel's values (mode kept).
    void ClearChannel(int32_t channel);

    int32_t m_nInputCountMode = 0;     ///< 0 quadrature x4, 1 pulse, 2 gated pulse
    int32_t m_nResetInputState = 0;    ///< 0 rising, 1 falling, 2 high, 3 low
    int32_t m_nCounterResetValue = 0;  ///< not stored
    std::array<int32_t, kChannelCount> m_nOutputMode{};
    std::array<uint16_t, kChannelCount> m_nRampUp{};
    std::array<uint16_t, kChannelCount> m_nRampDown{};
    std::array<uint32_t, kChannelCount> m_nPulseCount{};
    std::array<uint16_t, kChannelCount> m_nFrequency{};
    std::array<uint16_t, kChannelCount> m_nDutyCycle{};
    std::array<uint32_t, kChannelCount> m_nReserved{};
    std::array<std::array<uint32_t, kPlsSetpointCount>, kChannelCount> m_nPlsSetpoint{};
    std::array<int32_t, kChannelCount> m_bDirectionBit{};
};

/// The register block for the transfer: 18, 4 (OR), n − 1, OR n .. n+17;
/// every number high byte first (41 bytes).
[[nodiscard]] std::vector<uint8_t> BuildPWMRegisterBlock(int32_t n);
