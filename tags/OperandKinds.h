#pragma once
// The operand-kind tables: for every operand kind (1-115) the class code and
// the data types it accepts, and the access modes it accepts. Each row covers
// the kinds first..last; kinds in no row take the last row's default.

#include <array>
#include <cstdint>

/// Bit n set: data type n accepted.
using DataTypeMask = uint16_t;

struct OperandTypeRow {
    uint8_t first, last;
    uint8_t classCode;
    DataTypeMask types;
};

struct OperandAccessRow {
    uint8_t first, last;
    bool readWrite, readOnly, writeOnly;
    const char* text;
};

inline constexpr int kMaxOperandKind = 115;

extern const std::array<OperandTypeRow, 65> g_OperandTypeRows;
/// Kinds in no row: class 0, types 0-10 and 12.
inline constexpr OperandTypeRow kDefaultOperandTypeRow{0, 0, 0, 0x17FF};
extern const std::array<OperandAccessRow, 50> g_OperandAccessRows;
/// Kinds in no row (0, 61-64, 116 and above): nothing allowed.
inline constexpr OperandAccessRow kDefaultOperandAccessRow{0, 0, false, false, false, "R/W"};

[[nodiscard]] const OperandTypeRow& FindOperandTypeRow(int operandKind);
[[nodiscard]] const OperandAccessRow& FindOperandAccessRow(int operandKind);
