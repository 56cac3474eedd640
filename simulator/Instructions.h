#pragma once
// The instruction families of the interpreter and the operand decoding they
// share. Each family function executes one element record on the rung's
// power flow; the interpreter has checked the record's length against the
// opcode's minimum, so the fixed operand bytes are present.

#include "simulator/MemoryTypeTable.h"
#include "simulator/Opcodes.h"
#include "simulator/LadderInterpreter.h"
#include "simulator/SimulatorState.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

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

// The steps of contacts, coils and branch words on the word their operand
// names (null where it names none): the scan's decoded elements hold that
// word, the family functions look it up, and both run these same steps.

/// The bit (0 or 1) or the whole word; 0 without a word or for a bit number past it.
[[nodiscard]] inline uint16_t PointValue(const uint16_t* word, bool bit, unsigned bitNumber)
{
    if (word == nullptr)
        return 0;
    if (!bit)
        return *word;
    return bitNumber < 16 ? static_cast<uint16_t>((*word >> bitNumber) & 1) : 0;
}
/// Writes the bit (value bit 0) or the word; dropped without a word or for a bit number past it.
inline void StorePointValue(uint16_t* word, bool bit, unsigned bitNumber, uint16_t value)
{
    if (word == nullptr)
        return;
    if (!bit) {
        *word = value;
        return;
    }
    if (bitNumber >= 16)
        return;
    const auto mask = static_cast<uint16_t>(1u << bitNumber);
    *word = static_cast<uint16_t>((value & 1) ? (*word | mask) : (*word & ~mask));
}
/// The power flow after a contact (1, 2, 5-8, 42-45) that reads v.
[[nodiscard]] inline uint32_t ContactFlow(uint8_t opcode, bool bit, uint16_t v, uint32_t pf)
{
    // Negated: a bit inverted, a word with bit 0 inverted.
    const uint32_t negated = bit ? (v ^ 1u) & 1u : v ^ 1u;
    switch (opcode) {
    case INST_LDA: case INST_LDA_IMME_INPUT: return v;
    case INST_LDAC: case INST_LDAC_IMME_INPUT: return negated;
    case INST_OR: return pf | v;
    case INST_ORC: return pf | negated;
    case INST_AND: case INST_AND_IMME_INPUT: return pf & v;
    case INST_ANDC: case INST_ANDC_IMME_INPUT: return pf & negated;
    default: return pf;
    }
}

/// The value a coil (3, 4, 15, 16, 46, 47) writes on the power flow; false when it writes none.
[[nodiscard]] inline bool CoilValue(uint8_t opcode, uint32_t pf, uint16_t& value)
{
    switch (opcode) {
    case INST_STA: case INST_STA_IMME_OUTPUT: value = static_cast<uint16_t>(pf); return true;
    case INST_STAC: case INST_STAC_IMME_OUTPUT: value = static_cast<uint16_t>(pf ^ 1u); return true;
    // Set and reset want exactly 1: a word loaded into the power flow leaves them idle.
    case INST_SET_COIL: value = 1; return pf == 1;
    case INST_RESET_COIL: value = 0; return pf == 1;
    default: return false;
    }
}

/// A branch word instruction (17, 34, 35) on its word.
inline void BranchWordStep(uint8_t opcode, uint16_t* word, uint32_t& pf)
{
    switch (opcode) {
    case INST_STA_TEMP:
        if (word != nullptr)
            *word = static_cast<uint16_t>(pf);
        break;
    case INST_LDA_TEMP:
        pf = word != nullptr ? *word : 0;
        break;
    case INST_ORSTA_TEMP: {
        const uint16_t before = word != nullptr ? *word : 0;
        if (word != nullptr)
            *word = static_cast<uint16_t>(before | pf);
        pf |= before;
        break;
    }
    default: break;
    }
}

/// What a family function works on.
struct InstructionContext {
    Element e;
    uint32_t& PowerFlow;
    MemoryTypeTable& memory;
    /// Elapsed count of each time base (ms, 10 ms, 100 ms, s) since the previous pass.
    const std::array<uint32_t, 4>& elapsed;
    /// The store, the error code and the fault word.
    SimulatorState& state;
    /// Set by an instruction after which the walk returns.
    bool& abort;
    /// The element's place in the program, 1-based: who it is for the data log.
    uint32_t identity = 0;
};

/// A range error of a move: fault bits, error 103, and the walk returns when asked.
void ReportDataRange(InstructionContext& x, bool abort);

/// A value operand with a one-byte kind at kindAt (0xFF constant) and its 4-byte field at fieldAt,
/// read as its data type: a 16-bit constant is the field's last two bytes.
[[nodiscard]] uint32_t ValueAt(const InstructionContext& x, size_t kindAt, size_t fieldAt, int dataType);
/// An output reference: bit byte (0 a word, else bit number = byte AND 0x7F), type byte, BE16 index.
[[nodiscard]] PointRef OutputAt(const Element& e, size_t bitAt, size_t typeAt, size_t indexAt);
/// Typed comparisons: -1, 0 or 1; a float NaN counts as less.
[[nodiscard]] int CompareTyped(int dataType, uint32_t a, uint32_t b);
/// Typed subtraction and addition in the type's width (16-bit types wrap in 16 bits).
[[nodiscard]] uint32_t SubtractTyped(int dataType, uint32_t a, uint32_t b);
[[nodiscard]] uint32_t AddTyped(int dataType, uint32_t a, uint32_t b);
/// Words a value of the type takes in memory.
[[nodiscard]] inline unsigned WordsOf(int dataType)
{
    return dataType == dtype::U32 || dataType == dtype::S32 || dataType == dtype::Float ? 2 : 1;
}

/// The timers' time bases: a pass adds its elapsed count in that unit.
enum TimeBase : uint8_t { TimeBaseMs = 0, TimeBase10Ms = 1, TimeBase100Ms = 2, TimeBaseSeconds = 3 };
/// The time one execution adds on a time base; any other value adds none.
[[nodiscard]] inline uint32_t AddedTime(const InstructionContext& x, uint8_t timeBase)
{
    return timeBase < x.elapsed.size() ? x.elapsed[timeBase] : 0;
}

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

// Move and conversion.
void ExecMove(InstructionContext& x);              ///< 30
void ExecMoveTable(InstructionContext& x);         ///< 31
void ExecConversion(InstructionContext& x);        ///< 37
void ExecFormatConversion(InstructionContext& x);  ///< 54
void ExecPackBits(InstructionContext& x);          ///< 55
void ExecUnpackBits(InstructionContext& x);        ///< 56

// Strings.
void ExecStringBlock(InstructionContext& x);   ///< 29
void ExecStringUnpack(InstructionContext& x);  ///< 70
void ExecStringPack(InstructionContext& x);    ///< 71

// Process instructions.
void ExecDrum(InstructionContext& x);              ///< 52
void ExecThreeWayCompare(InstructionContext& x);   ///< 60
void ExecAlarmLimits(InstructionContext& x);       ///< 61
void ExecRateOfChange(InstructionContext& x);      ///< 63
void ExecMinMax(InstructionContext& x);            ///< 64
void ExecRamp(InstructionContext& x);              ///< 65
void ExecLinearScaling(InstructionContext& x);     ///< 66
void ExecNonlinearScaling(InstructionContext& x);  ///< 67
void ExecUserFaults(InstructionContext& x);        ///< 68
void ExecFlasher(InstructionContext& x);           ///< 69

// Text and number conversions the move and string families share.
/// Parses text as the conversion instruction does; nothing when it does not parse.
[[nodiscard]] std::optional<uint32_t> ParseNumber(std::string_view text, int dataType);
/// A number as text: integers by FormatInteger, floats by FormatReal.
[[nodiscard]] std::string FormatNumber(uint32_t bits, int dataType, int width, int decimals, int alignment);
/// Character k of a text held in words, the first character in the high byte; 0 outside memory.
[[nodiscard]] uint8_t TextChar(const MemoryTypeTable& memory, int type, uint32_t index, size_t k);
/// Stores characters as text words, the first in the high byte; an odd last one in the high byte.
void StoreText(MemoryTypeTable& memory, int type, uint32_t index, std::string_view text);

}  // namespace sim
