#pragma once
// The module parameter sets live in the output registers (OR) of the PLC
// memory image; these helpers address a register by its 1-based number.

#include <cstdint>
#include <vector>

/// Writes an unsigned 16-bit value into OR register (1-based); nothing outside OR.
void SetModuleOutputRegister16(int32_t reg, uint32_t value);
/// Writes an unsigned 32-bit value into OR reg and reg + 1, low word first.
void SetModuleOutputRegister32(int32_t reg, uint32_t value);
[[nodiscard]] uint16_t GetModuleOutputRegister16(int32_t reg);
[[nodiscard]] uint32_t GetModuleOutputRegister32(int32_t reg);

/// Appends a 16-bit value, high byte first.
void AppendBigEndian16(std::vector<uint8_t>& bytes, uint32_t value);
/// A register block for the transfer: count (16-bit), memory type code,
/// first register − 1 (16-bit), then count OR registers from the memory
/// image from firstReg on; every number high byte first.
[[nodiscard]] std::vector<uint8_t> BuildOutputRegisterBlock(int32_t firstReg, int32_t count);
