#pragma once
// The instruction families of the interpreter and the operand decoding they
// share. Each family function executes one element record on the rung's
// power flow; the interpreter has checked the record's length against the
// opcode's minimum, so the fixed operand bytes are present.

#include "simulator/MemoryTypeTable.h"

#include <array>
#include <cstdint>
#include <span>

namespace sim {

/// An operand kind that means "the value is a constant".
inline constexpr uint16_t kConstantKind = 0x00FF;

/// Data type codes, low 4 bits of an element's data type byte.
namespace dtype {
inline constexpr int U16 = 1, U32 = 2, S16 = 3, S32 = 4, Float = 5;
}

/// One element record, bounded by its own length; bytes beyond it read as 0.
class Element {
public:
    explicit Element(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
    [[nodiscard]] std::span<const uint8_t> Bytes() const { return m_bytes; }
    [[nodiscard]] uint8_t Opcode() const { return U8(1); }
    [[nodiscard]] uint8_t U8(size_t at) const { return at < m_bytes.size() ? m_bytes[at] : 0; }
    [[nodiscard]] uint16_t Be16(size_t at) const { return static_cast<uint16_t>((U8(at) << 8) | U8(at + 1)); }
    [[nodiscard]] uint32_t Be32(size_t at) const { return (static_cast<uint32_t>(Be16(at)) << 16) | Be16(at + 2); }
    [[nodiscard]] int DataType(size_t at) const { return U8(at) & 0x0F; }

private:
    std::span<const uint8_t> m_bytes;
};

/// A bit or word of memory named by an element.
struct PointRef {
    bool bit = false;
    unsigned bitNumber = 0;
    int type = 0;
    uint32_t index = 0;
};

/// The OperandRef layout at `at`: bit byte, type byte, BE16 index.
[[nodiscard]] PointRef PointAt(const Element& e, size_t at);
/// The bit (0 or 1) or the whole word; 0 for a type or index without memory.
[[nodiscard]] uint16_t ReadPoint(const MemoryTypeTable& memory, const PointRef& p);
/// Writes the bit (value bit 0) or the word; dropped without memory.
void WritePoint(MemoryTypeTable& memory, const PointRef& p, uint16_t value);

/// A word of memory, 0 where there is none; the index may run past 16 bits.
[[nodiscard]] uint16_t ReadWord(const MemoryTypeTable& memory, int type, uint64_t index);
void WriteWord(MemoryTypeTable& memory, int type, uint64_t index, uint16_t value);

/// A ValueOperand read as its data type says: 16-bit words extended to 32 bits
/// (signed types sign-extended), 32-bit integers low word first, floats high word
/// first; a constant is the 32-bit value itself. Floats are returned as their bits.
[[nodiscard]] uint32_t ReadNumber(const MemoryTypeTable& memory, uint16_t kind, uint32_t value, int dataType);
/// Stores a result in the layout of its data type (16-bit types: the low half).
void StoreNumber(MemoryTypeTable& memory, int type, uint64_t index, int dataType, uint32_t bits);

/// What a family function works on.
struct InstructionContext {
    Element e;
    uint32_t& pf;
    MemoryTypeTable& memory;
    /// Elapsed count of each time base (ms, 10 ms, 100 ms, s) since the previous pass.
    const std::array<uint32_t, 4>& elapsed;
};

// Contacts, coils, edges and branch words.
void ExecContact(InstructionContext& x);     ///< 1, 2, 5-8, 42-45
void ExecCoil(InstructionContext& x);        ///< 3, 4, 15, 16, 46, 47
void ExecEdgeContact(InstructionContext& x); ///< 9-14
void ExecBranchWord(InstructionContext& x);  ///< 17, 34, 35

// Timers and counters.
void ExecTimer(InstructionContext& x);    ///< 27
void ExecCounter(InstructionContext& x);  ///< 28

// Arithmetic, logic and comparison.
void ExecArithmetic(InstructionContext& x);    ///< 20
void ExecCompare(InstructionContext& x);       ///< 21
void ExecBitwise(InstructionContext& x);       ///< 22
void ExecBitwiseNot(InstructionContext& x);    ///< 23
void ExecSquareRoot(InstructionContext& x);    ///< 24
void ExecShift(InstructionContext& x);         ///< 25
void ExecLimit(InstructionContext& x);         ///< 26
void ExecAbsolute(InstructionContext& x);      ///< 32
void ExecAdvancedMath(InstructionContext& x);  ///< 36

}  // namespace sim
