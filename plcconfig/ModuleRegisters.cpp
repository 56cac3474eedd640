/*
 * Reads and writes the 1-based output registers of the PLC memory image, and packs a run of them
 * into a transfer block with every number high byte first. ModuleRegisterOffset turns a register
 * number into a byte offset. Each accessor skips the memory call when that offset cannot be
 * formed, so the getters then return 0. BuildOutputRegisterBlock reads through
 * GetModuleOutputRegister16, so the block holds whatever values were last stored in the image.
 */
#include "plcconfig/ModuleRegisters.h"

#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"

namespace {

// A register before OR1 has no place in the image.
bool ModuleRegisterOffset(int32_t reg, uint32_t& offset)
{
    if (reg < 1)
        return false;
    // Two bytes per register: OR1 gives offset 0 and OR5 gives offset 8.
    offset = 2u * static_cast<uint32_t>(reg - 1);
    return true;
}

}  // namespace

void SetModuleOutputRegister16(int32_t reg, uint32_t value)
{
    uint32_t offset = 0;
    if (ModuleRegisterOffset(reg, offset))
        SetPlcMemoryValue(static_cast<int32_t>(value & 0xFFFF), offset, UNSIGNED_INT_16, PLC_MEMORY_OR);
}

void SetModuleOutputRegister32(int32_t reg, uint32_t value)
{
    uint32_t offset = 0;
    if (ModuleRegisterOffset(reg, offset))
        SetPlcMemoryValue(static_cast<int32_t>(value), offset, UNSIGNED_INT_32, PLC_MEMORY_OR);
}

uint16_t GetModuleOutputRegister16(int32_t reg)
{
    uint32_t offset = 0;
    int32_t value = 0;
    if (ModuleRegisterOffset(reg, offset))
        GetPlcMemoryValue(&value, offset, UNSIGNED_INT_16, PLC_MEMORY_OR);
    // For a register below 1, value keeps its initial 0, and 0 is returned.
    return static_cast<uint16_t>(value);
}

uint32_t GetModuleOutputRegister32(int32_t reg)
{
    uint32_t offset = 0;
    int32_t value = 0;
    if (ModuleRegisterOffset(reg, offset))
        GetPlcMemoryValue(&value, offset, UNSIGNED_INT_32, PLC_MEMORY_OR);
    return static_cast<uint32_t>(value);
}

void AppendBigEndian16(std::vector<uint8_t>& bytes, uint32_t value)
{
    bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
}

std::vector<uint8_t> BuildOutputRegisterBlock(int32_t firstReg, int32_t count)
{
    std::vector<uint8_t> bytes;
    AppendBigEndian16(bytes, static_cast<uint32_t>(count));
    bytes.push_back(PLC_MEMORY_OR);
    // The header carries the zero-based first register: firstReg 5 is sent as 4.
    AppendBigEndian16(bytes, static_cast<uint32_t>(firstReg - 1));
    for (int32_t i = 0; i < count; ++i)
        AppendBigEndian16(bytes, GetModuleOutputRegister16(firstReg + i));
    return bytes;
}
