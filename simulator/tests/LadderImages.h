#pragma once
// Hand-built programs for the interpreter tests: element records, rung images
// in the editor's download format, network records and whole program regions.

#include "simulator/Opcodes.h"
#include "simulator/tests/StoreRecords.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace simtest {

using Bytes = std::vector<uint8_t>;

inline void AddBe16(Bytes& b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}
inline void AddBe32(Bytes& b, uint32_t v)
{
    AddBe16(b, v >> 16);
    AddBe16(b, v & 0xFFFF);
}

/// One element record: operands from byte 2, the row and column where the
/// opcode keeps them, padded to a multiple of 4, the length in byte 0.
inline Bytes Elem(uint8_t opcode, const Bytes& operands, uint8_t row = 1, uint8_t column = 1)
{
    Bytes e = {0, opcode};
    e.insert(e.end(), operands.begin(), operands.end());
    // An opcode past the table (a test of invalid programs) has no position.
    const auto& info = sim::kOpcodeInfo[std::min<size_t>(opcode, sim::kOpcodeCount - 1)];
    if (opcode < sim::kOpcodeCount && info.position == sim::PositionRule::Fixed) {
        if (e.size() < info.rowAt + 2u)
            e.resize(info.rowAt + 2u, 0);
        e[info.rowAt] = row;
        e[info.rowAt + 1u] = column;
    }
    while (e.size() % 4 != 0)
        e.push_back(0);
    e[0] = static_cast<uint8_t>(e.size());
    return e;
}

/// The element with its row and column moved to another grid cell.
inline Bytes At(Bytes e, uint8_t row, uint8_t column)
{
    const auto& info = sim::kOpcodeInfo[e[1]];
    if (info.position == sim::PositionRule::Fixed) {
        e[info.rowAt] = row;
        e[info.rowAt + 1u] = column;
    }
    return e;
}

inline Bytes Point(uint8_t opcode, int type, uint32_t index, int bit = -1, uint8_t row = 1, uint8_t column = 1)
{
    Bytes ops = {static_cast<uint8_t>(bit >= 0 ? 0x80 | bit : 0), static_cast<uint8_t>(type)};
    AddBe16(ops, index);
    return Elem(opcode, ops, row, column);
}

inline Bytes Branch(uint8_t opcode, uint32_t index, uint8_t row = 1, uint8_t column = 2)
{
    Bytes ops;
    AddBe16(ops, index);
    ops.push_back(8);
    return Elem(opcode, ops, row, column);
}

struct Value {
    uint16_t kind;  ///< 0x00FF constant, else a memory type
    uint32_t value;
};
inline Value K(uint32_t v) { return {0x00FF, v}; }
inline Value Mem(int type, uint32_t index) { return {static_cast<uint16_t>(type), index}; }

/// Arithmetic, compare (no destination), bitwise and shift records.
inline Bytes TwoOp(uint8_t opcode, uint8_t operation, uint8_t type, Value a, Value b, int destType = -1, uint32_t dest = 0)
{
    Bytes ops = {operation, type};
    AddBe16(ops, a.kind);
    AddBe16(ops, b.kind);
    AddBe32(ops, a.value);
    AddBe32(ops, b.value);
    if (destType >= 0) {
        AddBe16(ops, static_cast<uint32_t>(destType));
        AddBe16(ops, dest);
    }
    return Elem(opcode, ops);
}

/// Not, square root, absolute value and advanced math records.
inline Bytes OneOp(uint8_t opcode, uint8_t operation, uint8_t type, Value source, int destType, uint32_t dest)
{
    Bytes ops = {operation, type};
    AddBe32(ops, source.value);
    AddBe16(ops, source.kind);
    AddBe16(ops, static_cast<uint32_t>(destType));
    AddBe16(ops, dest);
    return Elem(opcode, ops);
}

inline Bytes Limit(uint8_t type, Value low, Value value, Value high)
{
    Bytes ops = {0, type};
    AddBe32(ops, low.value);
    AddBe32(ops, value.value);
    AddBe32(ops, high.value);
    AddBe16(ops, low.kind);
    AddBe16(ops, value.kind);
    AddBe16(ops, high.kind);
    return Elem(sim::OP_LIMIT, ops);
}

/// Timer (kind 0 on-delay, 1 off-delay) and counter records; reset kind 0x00FF: none.
inline Bytes TimerCounter(uint8_t opcode, uint8_t b2, uint8_t b3, Value preset, int type, uint32_t index,
                          uint16_t resetKind = 0x00FF, uint32_t resetIndex = 0)
{
    Bytes ops = {b2, b3};
    AddBe16(ops, preset.kind);
    AddBe16(ops, static_cast<uint32_t>(type));
    AddBe32(ops, preset.value);
    AddBe16(ops, index);
    AddBe16(ops, resetKind);
    AddBe16(ops, resetIndex);
    return Elem(opcode, ops);
}

inline Bytes Jump(const std::string& label, uint8_t row = 1, uint8_t column = 5)
{
    Bytes ops(label.begin(), label.end());
    ops.push_back(0);
    ops.push_back(row);
    ops.push_back(column);
    return Elem(sim::OP_JUMP, ops);
}

inline Bytes Word16(uint8_t opcode, uint32_t a) { Bytes ops; AddBe16(ops, a); return Elem(opcode, ops); }
inline Bytes Call(uint32_t network) { return Word16(sim::OP_CALL, network); }
inline Bytes For(Value count)
{
    Bytes ops;
    AddBe16(ops, count.kind);
    AddBe16(ops, count.value);
    return Elem(sim::OP_FOR, ops);
}
inline Bytes Plain(uint8_t opcode) { return Elem(opcode, {}); }

/// R word index += 1 as unsigned 16.
inline Bytes Increment(int type, uint32_t index)
{
    return TwoOp(sim::OP_ARITHMETIC, 1, 1, Mem(type, index), K(1), type, index);
}

inline Bytes Join(const std::vector<Bytes>& parts)
{
    Bytes out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

/// A rung image as the editor downloads it: its trailer 04 00 is the end-of-rung element.
inline Bytes RungImage(const std::vector<Bytes>& elements, const std::string& label = "",
                       const std::string& comment = "", uint16_t rows = 1)
{
    const Bytes code = Join(elements);
    const size_t l1 = label.size() + 1, l2 = comment.size() + 1;
    const size_t base = code.size() + l1 + l2 + 16;
    const size_t pad = (4 - base % 4) % 4;
    Bytes r;
    AddBe16(r, static_cast<uint32_t>(base + pad));
    r.push_back(1);
    r.push_back(1);
    AddBe16(r, static_cast<uint32_t>(pad + l1 + l2 + 8));
    AddBe16(r, static_cast<uint32_t>(l1));
    r.insert(r.end(), label.begin(), label.end());
    r.push_back(0);
    AddBe16(r, static_cast<uint32_t>(l2));
    r.insert(r.end(), comment.begin(), comment.end());
    r.push_back(0);
    AddBe16(r, rows);
    r.insert(r.end(), pad, 0);
    r.insert(r.end(), code.begin(), code.end());
    r.push_back(0x04);
    r.push_back(0x00);
    uint32_t sum = 0;
    for (const uint8_t b : r)
        sum += b;
    AddBe16(r, sum & 0xFFFF);
    return r;
}

/// A network record: its header length reaches to the record's end, its name from byte 8.
inline Bytes NetworkRecord(const std::string& name)
{
    // Bytes 3-7 and the name; SummedRecord pads it and closes it with its sum.
    const size_t bodyBytes = 5 + name.size() + 1;
    size_t total = 3 + bodyBytes;
    while ((total + 2) % 4 != 0)
        ++total;
    total += 2;
    Bytes body = {0};
    AddBe16(body, static_cast<uint32_t>(total - 4));
    AddBe16(body, static_cast<uint32_t>(name.size() + 1));
    body.insert(body.end(), name.begin(), name.end());
    body.push_back(0);
    return SummedRecord(2, body);
}

/// The program region: each network's record, rungs and end mark, then the end of program.
inline Bytes ProgramRegion(const std::vector<std::vector<Bytes>>& networks)
{
    Bytes p;
    for (size_t n = 0; n < networks.size(); ++n) {
        const Bytes net = NetworkRecord("NET" + std::to_string(n + 1));
        p.insert(p.end(), net.begin(), net.end());
        for (const auto& rung : networks[n])
            p.insert(p.end(), rung.begin(), rung.end());
        p.insert(p.end(), {0x00, 0x04, 0x03, 0x00});
    }
    p.insert(p.end(), {0x00, 0x04, 0x04, 0x00});
    return p;
}

}  // namespace simtest
