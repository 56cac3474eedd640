#include "simulator/Instructions.h"

namespace sim {

PointRef PointAt(const Element& e, size_t at)
{
    const uint8_t bitByte = e.U8(at);
    return {(bitByte & 0x80) != 0, bitByte & 0x7Fu, e.U8(at + 1), e.Be16(at + 2)};
}

uint16_t ReadWord(const MemoryTypeTable& memory, int type, uint64_t index)
{
    if (index > UINT32_MAX)
        return 0;
    return memory.Read(type, static_cast<uint32_t>(index)).value_or(0);
}

void WriteWord(MemoryTypeTable& memory, int type, uint64_t index, uint16_t value)
{
    if (index <= UINT32_MAX)
        (void)memory.Write(type, static_cast<uint32_t>(index), value);
}

uint16_t ReadPoint(const MemoryTypeTable& memory, const PointRef& p)
{
    return PointValue(memory.WordAt(p.type, p.index), p.bit, p.bitNumber);
}

void WritePoint(MemoryTypeTable& memory, const PointRef& p, uint16_t value)
{
    StorePointValue(memory.WordAt(p.type, p.index), p.bit, p.bitNumber, value);
}

uint32_t ReadNumber(const MemoryTypeTable& memory, uint16_t kind, uint32_t value, int dataType)
{
    if (kind == kConstantKind)
        return value;
    const int type = kind;
    const uint16_t first = ReadWord(memory, type, value);
    switch (dataType) {
    case dtype::U16: return first;
    case dtype::S16: return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(first)));
    case dtype::Float: return (static_cast<uint32_t>(first) << 16) | ReadWord(memory, type, uint64_t{value} + 1);
    default: return first | (static_cast<uint32_t>(ReadWord(memory, type, uint64_t{value} + 1)) << 16);
    }
}

void StoreNumber(MemoryTypeTable& memory, int type, uint64_t index, int dataType, uint32_t bits)
{
    switch (dataType) {
    case dtype::U16:
    case dtype::S16:
        WriteWord(memory, type, index, static_cast<uint16_t>(bits));
        return;
    case dtype::Float:
        WriteWord(memory, type, index, static_cast<uint16_t>(bits >> 16));
        WriteWord(memory, type, index + 1, static_cast<uint16_t>(bits));
        return;
    default:
        WriteWord(memory, type, index, static_cast<uint16_t>(bits));
        WriteWord(memory, type, index + 1, static_cast<uint16_t>(bits >> 16));
        return;
    }
}

}  // namespace sim
