/*
 * Converts the counter parameter set to and from the module's output-register image. The four
 * modes are packed into, and unpacked from, the configuration register by the helpers below.
 * Encode writes the ten 32-bit values and then that register from orBase on, and Decode reads the
 * same offsets back. BuildConfigRecord takes the whole 21-word block from the image.
 */
#include "plcconfig/CounterParameters.h"

#include "plcconfig/ModuleRegisters.h"

namespace {

// Bits of count modes 1-4 of counter 1 (counter 2: shifted left by 3).
constexpr uint32_t kCounterCountModeBits[5] = {0, 1, 2, 4, 5};

// A mode outside 1-4 adds no bits, the same as mode 0.
uint32_t CounterCountModeBits(int32_t mode) { return (mode >= 1 && mode <= 4) ? kCounterCountModeBits[mode] : 0; }
// The preset mode is stored as its own number; a value outside 1-3 gives 0.
uint32_t CounterPresetModeBits(int32_t mode) { return (mode >= 1 && mode <= 3) ? static_cast<uint32_t>(mode) : 0; }

// Mode 4 sets bits 0 and 2, so it must be tested before bit 0 alone, which would read it as mode
// 1. A field of 3 (bits 0 and 1) also reads as mode 1.
int32_t CounterCountModeOf(uint32_t bits)
{
    if ((bits & 5) == 5)
        return 4;
    if (bits & 1)
        return 1;
    if (bits & 2)
        return 2;
    if (bits & 4)
        return 3;
    return 0;
}

}  // namespace

uint32_t CLadCounterParameters::GetConfigRegister() const
{
    // Example: count modes 4 and 3 with preset modes 2 and 1 give 5 | 32 | 128 | 256 = 421.
    return CounterCountModeBits(m_nC1CountMode) | (CounterCountModeBits(m_nC2CountMode) << 3) |
           (CounterPresetModeBits(m_nC1PresetMode) << 6) | (CounterPresetModeBits(m_nC2PresetMode) << 8);
}

void CLadCounterParameters::SetConfigRegister(uint32_t value)
{
    m_nC1CountMode = CounterCountModeOf(value & 7);
    m_nC2CountMode = CounterCountModeOf((value >> 3) & 7);
    // The two raw bits are taken with no mapping, so any value 0-3 comes back.
    m_nC1PresetMode = static_cast<int32_t>((value >> 6) & 3);
    m_nC2PresetMode = static_cast<int32_t>((value >> 8) & 3);
}

void CLadCounterParameters::Encode(int32_t orBase) const
{
    // Offsets step by 2 because each 32-bit value fills two 16-bit registers. Negative values go
    // out as their two's complement bits.
    const struct {
        int32_t offset;
        int32_t value;
    } values[] = {
        {0, m_nC1Sp1On},  {2, m_nC1Sp1Off},  {4, m_nC1Sp2On},  {6, m_nC1Sp2Off},  {16, m_nC1Preset},
        {8, m_nC2Sp1On}, {10, m_nC2Sp1Off}, {12, m_nC2Sp2On}, {14, m_nC2Sp2Off}, {18, m_nC2Preset},
    };
    for (const auto& entry : values)
        SetModuleOutputRegister32(orBase + entry.offset, static_cast<uint32_t>(entry.value));
    SetModuleOutputRegister16(orBase + kConfigRegisterOffset, GetConfigRegister());
}

void CLadCounterParameters::Decode(int32_t orBase)
{
    Reset();
    auto value = [orBase](int32_t offset) { return static_cast<int32_t>(GetModuleOutputRegister32(orBase + offset)); };
    m_nC1Sp1On = value(0);
    m_nC1Sp1Off = value(2);
    m_nC1Sp2On = value(4);
    m_nC1Sp2Off = value(6);
    m_nC2Sp1On = value(8);
    m_nC2Sp1Off = value(10);
    m_nC2Sp2On = value(12);
    m_nC2Sp2Off = value(14);
    m_nC1Preset = value(16);
    m_nC2Preset = value(18);
    SetConfigRegister(GetModuleOutputRegister16(orBase + kConfigRegisterOffset));
}

std::vector<uint8_t> CLadCounterParameters::BuildConfigRecord(int32_t orBase) const
{
    // Only orBase is used, not the fields, so the record shows these parameters only after Encode
    // has written them to the image.
    return BuildOutputRegisterBlock(orBase, kRegisterCount);
}
