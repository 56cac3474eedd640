/*
 * Describes each opcode by its name, its minimum record length and where the editor's row and
 * column bytes sit, in a table indexed directly by the opcode byte, and uses that table to find an
 * element's grid position. GetElementPosition takes the opcode from byte 1 and looks up its rule.
 * It takes the row offset either from the table or, for variable-length records, from
 * ComputedRowAt, which works it out from counts stored in the record. The column is always the
 * byte after the row, and an offset that falls outside the record yields 0, 0.
 */
#include "simulator/Opcodes.h"

#include <algorithm>
#include <cstddef>

namespace sim {

namespace {
constexpr auto N = PositionRule::None;
constexpr auto F = PositionRule::Fixed;
constexpr auto C = PositionRule::Computed;
}  // namespace

// ORDER OP
//                 name                    minLength  position  rowAt
const std::array<OpcodeInfo, kOpcodeCount> kOpcodeInfo = {{
    {"END",                        2, N, 0},
    {"INST_LDA",                   6, F, 6},
    {"INST_LDAC",                  6, F, 6},
    {"INST_STA",                   6, F, 6},
    {"INST_STAC",                  6, F, 6},
    {"INST_OR",                    6, F, 6},
    {"INST_ORC",                   6, F, 6},
    {"INST_AND",                   6, F, 6},
    {"INST_ANDC",                  6, F, 6},
    {"INST_LDA_POS",               6, F, 6},
    {"INST_LDA_NEG",               6, F, 6},
    {"INST_OR_POS",                6, F, 6},
    {"INST_AND_POS",               6, F, 6},
    {"INST_OR_NEG",                6, F, 6},
    {"INST_AND_NEG",               6, F, 6},
    {"INST_SET_COIL",              6, F, 6},
    {"INST_RESET_COIL",            6, F, 6},
    {"INST_STA_TEMP",              5, F, 5},
    {"JUMP",                       3, C, 0},
    {"INVALID",                    2, N, 0},
    {"ARITHMETIC",                20, F, 20},
    {"COMPARE",                   16, F, 16},
    {"BITWISE",                   20, F, 20},
    {"BITWISE_NOT",               14, F, 14},
    {"SQUARE_ROOT",               14, F, 14},
    {"SHIFT",                     20, F, 20},
    {"LIMIT",                     22, F, 22},
    {"TIMER",                     18, F, 18},
    {"COUNTER",                   18, F, 18},
    {"STRING_BLOCK",              14, F, 14},
    {"MOVE",                      16, F, 16},
    {"MOVE_TABLE",                 2, C, 0},
    {"ABSOLUTE",                  14, F, 14},
    {"SWITCH_SCREEN",              6, F, 6},
    {"INST_LDA_TEMP",              5, N, 0},
    {"INST_ORSTA_TEMP",            5, F, 5},
    {"ADVANCED_MATH",             14, F, 14},
    {"CONVERSION",                18, F, 18},
    {"PORT_OPEN",                  2, F, 31},
    {"PORT_SEND",                  2, F, 16},
    {"PORT_RECEIVE",               2, F, 16},
    {"PORT_CLOSE",                 2, F, 2},
    {"INST_LDA_IMME_INPUT",        6, F, 6},
    {"INST_LDAC_IMME_INPUT",       6, F, 6},
    {"INST_AND_IMME_INPUT",        6, F, 6},
    {"INST_ANDC_IMME_INPUT",       6, F, 6},
    {"INST_STA_IMME_OUTPUT",       6, F, 6},
    {"INST_STAC_IMME_OUTPUT",      6, F, 6},
    {"CALL",                       4, F, 4},
    {"RETURN",                     2, F, 2},
    {"FOR",                        6, F, 6},
    {"NEXT",                       2, F, 2},
    {"DRUM",                       2, C, 0},
    {"MARQUEE",                    2, F, 26},
    {"FORMAT_CONVERSION",          9, F, 9},
    {"PACK_BITS",                 10, F, 10},
    {"UNPACK_BITS",               10, F, 10},
    {"MODBUS_MASTER",              2, F, 32},
    {"NOP_58",                     2, C, 0},
    {"DATA_LOG",                   2, C, 0},
    {"THREE_WAY_COMPARE",         30, F, 30},
    {"ALARM_LIMITS",              52, F, 52},
    {"INVALID",                    2, N, 0},
    {"RATE_OF_CHANGE",            20, F, 20},
    {"MIN_MAX",                   20, F, 20},  // the editor's 32-byte record: row and column at 20-21
    {"RAMP",                      44, F, 44},
    {"LINEAR_SCALING",            38, F, 38},
    {"NONLINEAR_SCALING",          2, C, 0},
    {"USER_FAULTS",                2, C, 0},
    {"FLASHER",                   20, F, 20},
    {"STRING_UNPACK",              2, C, 0},
    {"STRING_PACK",                2, C, 0},
    {"NOP_72",                     2, N, 0},
    {"NOP_73",                     2, N, 0},
}};
// Entries are found by opcode value, so the list must stay in ORDER OP; a list longer than
// kOpcodeCount fails to compile.
static_assert(kOpcodeInfo.size() == kOpcodeCount);

namespace {

/// The row offset of the opcodes whose position depends on their own bytes; 0 when unknown.
size_t ComputedRowAt(std::span<const uint8_t> e)
{
    // Bytes past the record's end read as 0, so a truncated record yields an offset that the
    // caller's bounds test rejects.
    auto at = [&](size_t k) -> size_t { return k < e.size() ? e[k] : 0; };
    auto be16 = [&](size_t k) -> size_t { return (at(k) << 8) | at(k + 1); };
    // e[1] exists because GetElementPosition rejects records shorter than 2 bytes.
    switch (e[1]) {
    case OP_JUMP: {
        const auto nul = std::find(e.begin() + 2, e.end(), uint8_t{0});
        // The label text starts at byte 2 and the row sits right after its NUL: a label "AB" ends
        // at 4, which puts the row at 5. Without a NUL the result is 0.
        return nul == e.end() ? 0 : static_cast<size_t>(nul - e.begin()) + 1;
    }
    case OP_MOVE_TABLE: {
        const size_t n = be16(10);
        const size_t type = at(3) & 0x0F;
        // The n entries start at 12, with 2 bytes each when the low nibble of byte 3 is 1 or 3 and
        // 4 bytes otherwise; n 5 of type 1 puts the row at 22.
        return 12 + (type == 1 || type == 3 ? 2 * n : 4 * n);
    }
    case OP_DRUM: {
        const size_t k = (at(2) & 1) ? at(17) + 2 * at(18) : at(17) + at(18);
        // For example, byte 2 = 3, byte 17 = 2 and byte 18 = 3 give k = 2 + 6 = 8, so the row is
        // at 20 + 2 + 32 = 54.
        return 20 + (at(2) & 2) + 4 * k;
    }
    case OP_NOP_58: return 20 + 16 * at(18);
    case OP_DATA_LOG:
        // Behind the file name (inline: P bytes from 24, else a 2-byte index at 24) and N columns of 10 bytes,
        // where the editor's encoder puts them.
        return (at(22) == 0 && (at(23) & 0x80) ? 24 + (at(23) & 0x7F) : 26) + 10 * at(5);
    case OP_NONLINEAR_SCALING: return 16 + 12 * (at(3) & 15);
    // User faults take 16 bytes for each of byte 2 + 1 entries; the string records have an 8-byte
    // head plus 8 or 12 bytes per field counted in byte 5.
    case OP_USER_FAULTS: return 16 * (at(2) + 1);
    case OP_STRING_UNPACK: return 8 + 8 * at(5);
    case OP_STRING_PACK: return 8 + 12 * at(5);
    default: return 0;
    }
}

}  // namespace

ElementPosition GetElementPosition(std::span<const uint8_t> element)
{
    // Opcodes past the table, and records too short to hold an opcode, have no position.
    if (element.size() < 2 || element[1] >= kOpcodeCount)
        return {};
    const auto& info = kOpcodeInfo[element[1]];
    size_t rowAt = 0;
    switch (info.position) {
    case PositionRule::None: return {};
    case PositionRule::Fixed: rowAt = info.rowAt; break;
    case PositionRule::Computed: rowAt = ComputedRowAt(element); break;
    }
    // An offset under 2 would land on the length or opcode byte, and 0 means unknown. The column
    // must also fit, so a 20-byte record allows rowAt up to 18.
    if (rowAt < 2 || rowAt + 1 >= element.size())
        return {};
    // Both bytes are read as signed, so a stored 0xFF becomes -1.
    return {static_cast<int8_t>(element[rowAt]), static_cast<int8_t>(element[rowAt + 1])};
}

}  // namespace sim
