/*
 * Stores the PWM module parameters in the memory image's output registers, reads them back in the
 * layout of the header table, and builds their transfer block. StoreToMemory zeroes the whole
 * 18-register block first, so registers a channel's mode does not use read as 0. LoadFromMemory
 * resets the object, decodes the mode word, and reads only the registers of each channel's mode.
 * Fields outside a channel's mode, and m_nCounterResetValue, therefore come back as defaults.
 */
#include "plcconfig/PwmModuleParams.h"

#include <cstddef>

#include "plcconfig/ModuleRegisters.h"

bool CPWMModuleParams::IsEqual(const CPWMModuleParams& other) const
{
    // m_nCounterResetValue is compared here, even though StoreToMemory never writes it.
    return m_nInputCountMode == other.m_nInputCountMode && m_nResetInputState == other.m_nResetInputState &&
           m_nCounterResetValue == other.m_nCounterResetValue && m_nOutputMode == other.m_nOutputMode &&
           m_nRampUp == other.m_nRampUp && m_nRampDown == other.m_nRampDown && m_nPulseCount == other.m_nPulseCount &&
           m_nFrequency == other.m_nFrequency && m_nDutyCycle == other.m_nDutyCycle &&
           m_nReserved == other.m_nReserved && m_nPlsSetpoint == other.m_nPlsSetpoint &&
           m_bDirectionBit == other.m_bDirectionBit;
}

void CPWMModuleParams::ClearChannel(int32_t channel)
{
    const auto i = static_cast<std::size_t>(channel);
    m_nRampUp[i] = 0;
    m_nRampDown[i] = 0;
    m_nPulseCount[i] = 0;
    m_nFrequency[i] = 0;
    m_nDutyCycle[i] = 0;
    m_nReserved[i] = 0;
    m_nPlsSetpoint[i] = {};
    m_bDirectionBit[i] = 0;
}

void CPWMModuleParams::StoreToMemory(int32_t n) const
{
    // Without this clearing pass, values from a previous mode would stay in registers the new mode
    // does not write.
    for (int32_t r = 0; r < kRegisterCount; ++r)
        SetModuleOutputRegister16(n + r, 0);
    // Example: reset state 1, count mode 2, channel modes 3 and 1 give (1<<10)|(2<<8)|(3<<4)|1 =
    // 0x631. Each field is masked to its width.
    const uint32_t modeWord = (static_cast<uint32_t>(m_nResetInputState & 3) << 10) |
                              (static_cast<uint32_t>(m_nInputCountMode & 3) << 8) |
                              (static_cast<uint32_t>(m_nOutputMode[1] & 0x0F) << 4) |
                              static_cast<uint32_t>(m_nOutputMode[0] & 0x0F);
    SetModuleOutputRegister16(n, modeWord);
    for (int32_t c = 0; c < kChannelCount; ++c) {
        const auto i = static_cast<std::size_t>(c);
        // Channel 1's registers start at n and channel 2's at n + 8.
        const int32_t base = n + 8 * c;
        switch (m_nOutputMode[i]) {
        case PWM_MODE_PTO:
            SetModuleOutputRegister16(base + 2, m_nRampUp[i]);
            SetModuleOutputRegister16(base + 3, m_nRampDown[i]);
            SetModuleOutputRegister16(base + 4, m_nFrequency[i]);
            // The 32-bit pulse count takes two registers, base+5 and base+6.
            SetModuleOutputRegister32(base + 5, m_nPulseCount[i]);
            SetModuleOutputRegister16(base + 7, m_bDirectionBit[i] ? 1 : 0);
            break;
        case PWM_MODE_PWM:
            SetModuleOutputRegister16(base + 2, m_nRampUp[i]);
            SetModuleOutputRegister16(base + 4, m_nFrequency[i]);
            SetModuleOutputRegister16(base + 6, m_nDutyCycle[i]);
            SetModuleOutputRegister16(base + 7, m_bDirectionBit[i] ? 1 : 0);
            break;
        case PWM_MODE_PLS:
            for (int32_t k = 0; k < kPlsSetpointCount; ++k)
                SetModuleOutputRegister32(base + 2 + 2 * k, m_nPlsSetpoint[i][static_cast<std::size_t>(k)]);
            break;
        default:
            break;
        }
    }
}

void CPWMModuleParams::LoadFromMemory(int32_t n)
{
    // Resetting first leaves every field the decoded mode does not read at its default.
    Reset();
    const uint16_t modeWord = GetModuleOutputRegister16(n);
    m_nOutputMode[0] = modeWord & 0x0F;
    m_nOutputMode[1] = (modeWord >> 4) & 0x0F;
    m_nInputCountMode = (modeWord >> 8) & 0x03;
    m_nResetInputState = (modeWord >> 10) & 0x03;
    for (int32_t c = 0; c < kChannelCount; ++c) {
        const auto i = static_cast<std::size_t>(c);
        const int32_t base = n + 8 * c;
        switch (m_nOutputMode[i]) {
        case PWM_MODE_PTO:
            m_nRampUp[i] = GetModuleOutputRegister16(base + 2);
            m_nRampDown[i] = GetModuleOutputRegister16(base + 3);
            m_nFrequency[i] = GetModuleOutputRegister16(base + 4);
            m_nPulseCount[i] = GetModuleOutputRegister32(base + 5);
            // Any nonzero register value reads back as 1.
            m_bDirectionBit[i] = GetModuleOutputRegister16(base + 7) != 0 ? 1 : 0;
            break;
        case PWM_MODE_PWM:
            m_nRampUp[i] = GetModuleOutputRegister16(base + 2);
            m_nFrequency[i] = GetModuleOutputRegister16(base + 4);
            m_nDutyCycle[i] = GetModuleOutputRegister16(base + 6);
            m_bDirectionBit[i] = GetModuleOutputRegister16(base + 7) != 0 ? 1 : 0;
            break;
        case PWM_MODE_PLS:
            for (int32_t k = 0; k < kPlsSetpointCount; ++k)
                m_nPlsSetpoint[i][static_cast<std::size_t>(k)] = GetModuleOutputRegister32(base + 2 + 2 * k);
            break;
        default:
            break;
        }
    }
}

std::vector<uint8_t> BuildPWMRegisterBlock(int32_t n)
{
    // 18 registers give 2 + 1 + 2 + 36 = 41 bytes.
    return BuildOutputRegisterBlock(n, CPWMModuleParams::kRegisterCount);
}
