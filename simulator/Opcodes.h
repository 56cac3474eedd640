#pragma once
// The instruction set the interpreter runs: one element record per instruction.
//
//   element record:  [0] length L (next element at +L)  [1] opcode  [2..] operands
//                    row and column: two consecutive bytes at an opcode-dependent place
//   OperandRef:      [bit byte: bit 7 = bit operand, bits 0-6 bit number] [type] [BE16 word index]
//   ValueOperand:    BE16 kind (0x00FF constant, else a memory type) + BE32 value or word index
//   wide values:     32-bit integers low word first, floats high word first
//
// Every multi-byte operand is most significant byte first.

#include <array>
#include <cstdint>
#include <span>

namespace sim {

/// ORDER OP: opcodes 0-73; kOpcodeInfo follows this order.
enum Opcode : uint8_t {
    OP_END_OF_RUNG = 0,         ///< end-of-rung flag
    INST_LDA = 1,               ///< PF = point
    INST_LDAC = 2,              ///< PF = not point
    INST_STA = 3,               ///< point = PF
    INST_STAC = 4,              ///< point = not PF
    INST_OR = 5,                ///< PF |= point
    INST_ORC = 6,               ///< PF |= not point
    INST_AND = 7,               ///< PF &= point
    INST_ANDC = 8,              ///< PF &= not point
    INST_LDA_POS = 9,           ///< PF = rising edge
    INST_LDA_NEG = 10,          ///< PF = falling edge
    INST_OR_POS = 11,           ///< PF |= rising edge
    INST_AND_POS = 12,          ///< PF &= rising edge
    INST_OR_NEG = 13,           ///< PF |= falling edge
    INST_AND_NEG = 14,          ///< PF &= falling edge
    INST_SET_COIL = 15,         ///< PF == 1: point = 1
    INST_RESET_COIL = 16,       ///< PF == 1: point = 0
    INST_STA_TEMP = 17,         ///< branch word = PF
    OP_JUMP = 18,               ///< PF == 1: jump to the label at the end of the rung
    OP_INVALID_19 = 19,         ///< error 101
    OP_ARITHMETIC = 20,         ///< D = A op B (add, subtract, multiply, divide, remainder)
    OP_COMPARE = 21,            ///< PF = A op B
    OP_BITWISE = 22,            ///< D = A and/or/xor B
    OP_BITWISE_NOT = 23,        ///< D = ~S
    OP_SQUARE_ROOT = 24,        ///< D = sqrt S
    OP_SHIFT = 25,              ///< D = A shifted or rotated by B
    OP_LIMIT = 26,              ///< PF = low <= value <= high
    OP_TIMER = 27,              ///< on- and off-delay timers
    OP_COUNTER = 28,            ///< up and down counters
    OP_STRING_BLOCK = 29,       ///< string copy, compare, length
    OP_MOVE = 30,               ///< move, block move, fill
    OP_MOVE_TABLE = 31,         ///< constant table move
    OP_ABSOLUTE = 32,           ///< D = |S|
    OP_SWITCH_SCREEN = 33,      ///< SR word = value
    INST_LDA_TEMP = 34,         ///< PF = branch word
    INST_ORSTA_TEMP = 35,       ///< branch word |= PF, PF |= branch word
    OP_ADVANCED_MATH = 36,      ///< D = f(S) as a float
    OP_CONVERSION = 37,         ///< data type conversion
    OP_PORT_OPEN = 38,          ///< no operation here
    OP_PORT_SEND = 39,          ///< no operation here
    OP_PORT_RECEIVE = 40,       ///< no operation here
    OP_PORT_CLOSE = 41,         ///< no operation here
    INST_LDA_IMME_INPUT = 42,   ///< refresh input module, then INST_LDA
    INST_LDAC_IMME_INPUT = 43,  ///< refresh input module, then INST_LDAC
    INST_AND_IMME_INPUT = 44,   ///< refresh input module, then INST_AND
    INST_ANDC_IMME_INPUT = 45,  ///< refresh input module, then INST_ANDC
    INST_STA_IMME_OUTPUT = 46,  ///< INST_STA, then refresh output module
    INST_STAC_IMME_OUTPUT = 47, ///< INST_STAC, then refresh output module
    OP_CALL = 48,               ///< run network n as a subroutine
    OP_RETURN = 49,             ///< end the subroutine
    OP_FOR = 50,                ///< counted loop start
    OP_NEXT = 51,               ///< counted loop end
    OP_DRUM = 52,               ///< drum sequencer
    OP_MARQUEE = 53,            ///< no operation here
    OP_FORMAT_CONVERSION = 54,  ///< Gray code, BCD
    OP_PACK_BITS = 55,          ///< words into bits
    OP_UNPACK_BITS = 56,        ///< bits into words
    OP_MODBUS_MASTER = 57,      ///< no operation here
    OP_NOP_58 = 58,             ///< no operation
    OP_DATA_LOG = 59,           ///< data log
    OP_THREE_WAY_COMPARE = 60,  ///< three-way compare
    OP_ALARM_LIMITS = 61,       ///< alarm limits
    OP_INVALID_62 = 62,         ///< error 101
    OP_RATE_OF_CHANGE = 63,     ///< change of value per period
    OP_MIN_MAX = 64,            ///< running minimum and maximum
    OP_RAMP = 65,               ///< ramp generator
    OP_LINEAR_SCALING = 66,     ///< linear scaling
    OP_NONLINEAR_SCALING = 67,  ///< non-linear scaling
    OP_USER_FAULTS = 68,        ///< user-defined faults
    OP_FLASHER = 69,            ///< flasher
    OP_STRING_UNPACK = 70,      ///< text into numeric and text fields
    OP_STRING_PACK = 71,        ///< numeric and text fields into a text
    OP_NOP_72 = 72,             ///< no operation
    OP_NOP_73 = 73,             ///< no operation
};
inline constexpr int kOpcodeCount = 74;

/// Where an opcode keeps its row byte (the column follows it).
enum class PositionRule : uint8_t {
    None,      ///< no position: never a breakpoint
    Fixed,     ///< at OpcodeInfo::rowAt
    Computed,  ///< from the record's own bytes
};

struct OpcodeInfo {
    const char* name;
    uint8_t minLength;  ///< bytes the instruction reads; a shorter record is invalid
    PositionRule position;
    uint8_t rowAt;
};

/// ORDER OP
extern const std::array<OpcodeInfo, kOpcodeCount> kOpcodeInfo;

/// Row and column of an element in the editor's grid (signed bytes); 0, 0 when it has none
/// or when the position lies outside the record.
struct ElementPosition {
    int8_t row = 0;
    int8_t column = 0;
};
[[nodiscard]] ElementPosition GetElementPosition(std::span<const uint8_t> element);

}  // namespace sim
