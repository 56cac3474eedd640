// Arithmetic, bitwise, shift, compare, limit and the advanced math functions.
// Integer arithmetic wraps in 32 bits; the one recognised error is a zero
// divisor, which stores 0 and clears the power flow.

#include "simulator/Instructions.h"

#include <bit>
#include <cmath>
#include <limits>

namespace sim {

namespace {

// Operation codes come from byte 2 of the element. These four enums start at 1, so a zero op byte
// is rejected by the range checks or, for comparisons, by Holds returning false; MathFunction
// starts at 0 with Sqrt.
enum ArithmeticOp : uint8_t { Add = 1, Subtract = 2, Multiply = 3, Divide = 4, Remainder = 5 };
enum CompareOp : uint8_t { Equal = 1, NotEqual = 2, Less = 3, Greater = 4, LessEqual = 5, GreaterEqual = 6 };
enum BitwiseOp : uint8_t { And = 1, Or = 2, Xor = 3 };
enum ShiftOp : uint8_t { ShiftLeft = 1, ShiftRight = 2, RotateLeft = 3, RotateRight = 4 };
enum MathFunction : uint8_t { Sqrt = 0, Log = 1, Exp = 2, Ln = 3, Sin = 4, Cos = 5, Tan = 6,
                              Asin = 7, Acos = 8, Atan = 9, Rad = 10, Deg = 11 };

// The degree factors of the device, from pi taken as 3.14159265400.
constexpr double kDegreesToRadians = 0.017453292522222223;
constexpr double kRadiansToDegrees = 57.29577950560105;

bool IsSigned(int t) { return t == dtype::S16 || t == dtype::S32; }
bool IsNarrow(int t) { return t == dtype::U16 || t == dtype::S16; }
// IsInteger accepts every dtype value from U16 through S32 inclusive, so it depends on the integer
// types being numbered contiguously.
bool IsInteger(int t) { return t >= dtype::U16 && t <= dtype::S32; }

float AsFloat(uint32_t bits) { return std::bit_cast<float>(bits); }
uint32_t FloatBits(float f) { return std::bit_cast<uint32_t>(f); }

/// Operands A and B of the two-operand layout.
struct TwoOperands {
    uint32_t a;
    uint32_t b;
};
// In the two-operand layout, A has its kind at 4 and its BE32 value at 8, and B has its kind at 6
// and its value at 12; both are read with the result's data type.
TwoOperands ReadTwo(const InstructionContext& x, int type)
{
    return {ReadNumber(x.memory, x.e.Be16(4), x.e.Be32(8), type), ReadNumber(x.memory, x.e.Be16(6), x.e.Be32(12), type)};
}
void StoreTwoOperandResult(InstructionContext& x, int type, uint32_t bits)
{
    // The destination's memory type is at 16 and its word index at 18; StoreNumber writes one word
    // for 16-bit types and two otherwise.
    StoreNumber(x.memory, x.e.Be16(16), x.e.Be16(18), type, bits);
}

/// The source of the one-operand layout.
uint32_t ReadSource(const InstructionContext& x, int type)
{
    // The one-operand layout puts the kind after the value: BE32 value at 4, kind at 8, and the
    // destination type and index at 10 and 12.
    return ReadNumber(x.memory, x.e.Be16(8), x.e.Be32(4), type);
}
void StoreOneOperandResult(InstructionContext& x, int type, uint32_t bits)
{
    StoreNumber(x.memory, x.e.Be16(10), x.e.Be16(12), type, bits);
}

/// Integer arithmetic; false for a zero divisor.
bool IntegerArithmetic(uint8_t op, bool isSigned, uint32_t a, uint32_t b, uint32_t& result)
{
    switch (op) {
    case Add: result = a + b; return true;
    case Subtract: result = a - b; return true;
    case Multiply: result = a * b; return true;
    default: break;
    }
    // Only Divide and Remainder reach this point, because ExecArithmetic rejects other codes, so a
    // zero divisor fails both.
    if (b == 0)
        return false;
    if (!isSigned) {
        result = op == Divide ? a / b : a % b;
        return true;
    }
    const auto sa = static_cast<int32_t>(a);
    const auto sb = static_cast<int32_t>(b);
    // The most negative value by -1 wraps to itself (remainder 0) instead of trapping.
    if (sa == std::numeric_limits<int32_t>::min() && sb == -1) {
        result = op == Divide ? a : 0;
        return true;
    }
    // Signed division truncates toward zero, so -7 / 2 = -3 and -7 % 2 = -1; the remainder takes
    // the sign of the dividend.
    result = static_cast<uint32_t>(op == Divide ? sa / sb : sa % sb);
    return true;
}

template <typename T>
bool Holds(uint8_t op, T a, T b)
{
    switch (op) {
    case Equal: return a == b;
    case NotEqual: return a != b;
    case Less: return a < b;
    case Greater: return a > b;
    case LessEqual: return a <= b;
    case GreaterEqual: return a >= b;
    default: return false;
    }
}

// Reinterprets the raw patterns by type: signed types as int32_t (S16 arrives sign-extended) and
// Float as IEEE floats, so every relation except NotEqual is false with a NaN operand; an unknown
// type gives false.
bool Compare(uint8_t op, int type, uint32_t a, uint32_t b)
{
    switch (type) {
    case dtype::U16: case dtype::U32: return Holds(op, a, b);
    case dtype::S16: case dtype::S32: return Holds(op, static_cast<int32_t>(a), static_cast<int32_t>(b));
    case dtype::Float: return Holds(op, AsFloat(a), AsFloat(b));
    default: return false;
    }
}

uint32_t Rotate(uint32_t v, uint32_t count, bool left, unsigned width)
{
    // Masking first keeps bits above a 16-bit word from rotating in. For example, width 16, v
    // 0x8001 and count 17 to the left give n 1 and the result 0x0003.
    const uint32_t mask = width == 32 ? 0xFFFFFFFFu : (1u << width) - 1;
    v &= mask;
    // Repeating a one-bit rotation count times is a rotation by count modulo the width.
    const unsigned n = count % width;
    // Returning early for n 0 avoids shifting by width - 0, which for a 32-bit value is a shift by
    // 32 and undefined in C++.
    if (n == 0)
        return v;
    return left ? ((v << n) | (v >> (width - n))) & mask : ((v >> n) | (v << (width - n))) & mask;
}

float ToFloat(uint32_t v, int type)
{
    switch (type) {
    case dtype::U16: case dtype::U32: return static_cast<float>(v);
    case dtype::S16: case dtype::S32: return static_cast<float>(static_cast<int32_t>(v));
    default: return AsFloat(v);
    }
}

}  // namespace

void ExecArithmetic(InstructionContext& x)
{
    // With power flow 0 every executor returns at once and leaves memory and power flow untouched.
    if (x.PowerFlow == 0)
        return;
    const int type = x.e.DataType(3);
    const uint8_t op = x.e.U8(2);
    // An op outside 1-5 or a type outside U16..Float does nothing and leaves power flow as it was.
    if (op < Add || op > Remainder || type < dtype::U16 || type > dtype::Float)
        return;
    const auto [a, b] = ReadTwo(x, type);
    if (type == dtype::Float) {
        const float fa = AsFloat(a), fb = AsFloat(b);
        // Only add, subtract and multiply are computed in this switch; Divide and Remainder keep r
        // at 0 until they are settled below.
        float r = 0.0f;
        switch (op) {
        case Add: r = fa + fb; break;
        case Subtract: r = fa - fb; break;
        case Multiply: r = fa * fb; break;
        default: break;
        }
        // A float remainder always stores 0.0 and clears power flow, whatever fb is, exactly as a
        // zero divisor does; -0.0 also compares equal to 0.0 here.
        if ((op == Divide && fb == 0.0f) || op == Remainder) {
            StoreTwoOperandResult(x, type, FloatBits(0.0f));
            x.PowerFlow = 0;
            return;
        }
        if (op == Divide)
            r = fa / fb;
        StoreTwoOperandResult(x, type, FloatBits(r));
        return;
    }
    uint32_t result = 0;
    // A zero divisor overwrites the destination with 0 before clearing power flow, so the old
    // value is not kept.
    if (!IntegerArithmetic(op, IsSigned(type), a, b, result)) {
        StoreTwoOperandResult(x, type, 0);
        x.PowerFlow = 0;
        return;
    }
    StoreTwoOperandResult(x, type, result);
}

void ExecCompare(InstructionContext& x)
{
    if (x.PowerFlow == 0)
        return;
    const int type = x.e.DataType(3);
    const auto [a, b] = ReadTwo(x, type);
    // No range check is needed: Compare returns false for an unknown op or type, so power flow
    // becomes 0.
    x.PowerFlow = Compare(x.e.U8(2), type, a, b) ? 1 : 0;
}

void ExecBitwise(InstructionContext& x)
{
    if (x.PowerFlow == 0)
        return;
    const int type = x.e.DataType(3);
    const uint8_t op = x.e.U8(2);
    if (op < And || op > Xor)
        return;
    // Float and other non-integer types skip the operation, yet power flow is still set to 1.
    if (IsInteger(type)) {
        const auto [a, b] = ReadTwo(x, type);
        const uint32_t r = op == And ? a & b : op == Or ? a | b : a ^ b;
        // S16 operands arrive sign-extended, so the result is masked back to 16 bits.
        StoreTwoOperandResult(x, type, IsNarrow(type) ? r & 0xFFFFu : r);
    }
    x.PowerFlow = 1;
}

void ExecBitwiseNot(InstructionContext& x)
{
    if (x.PowerFlow == 0)
        return;
    const int type = x.e.DataType(3);
    if (IsInteger(type))
        StoreOneOperandResult(x, type, ~ReadSource(x, type));
    x.PowerFlow = 1;
}

void ExecSquareRoot(InstructionContext& x)
{
    // Square root runs only when byte 2 equals 1; any other value leaves memory and power flow
    // unchanged.
    if (x.PowerFlow == 0 || x.e.U8(2) != 1)
        return;
    const int type = x.e.DataType(3);
    if (IsNarrow(type)) {
        // The source as an unsigned number: a memory word zero-extended.
        const uint32_t v = ReadSource(x, dtype::U16);
        // The cast truncates toward zero: a source of 10 stores 3, and an S16 word 0xFFFF, read as
        // 65535, stores 255.
        StoreOneOperandResult(x, type, static_cast<uint32_t>(std::sqrt(static_cast<double>(v))));
    } else if (IsInteger(type)) {
        const uint32_t v = ReadSource(x, type);
        StoreOneOperandResult(x, type, static_cast<uint32_t>(std::sqrt(static_cast<double>(v))));
    } else if (type == dtype::Float) {
        const double v = AsFloat(ReadSource(x, type));
        StoreOneOperandResult(x, type, FloatBits(static_cast<float>(std::sqrt(v))));
    }
}

void ExecShift(InstructionContext& x)
{
    if (x.PowerFlow == 0)
        return;
    const int type = x.e.DataType(3);
    const uint8_t op = x.e.U8(2);
    if (op < ShiftLeft || op > RotateRight)
        return;
    if (IsInteger(type)) {
        // 16-bit types work on the zero-extended value.
        const int readAs = IsNarrow(type) ? dtype::U16 : type;
        const auto [a, b] = ReadTwo(x, readAs);
        const unsigned width = IsNarrow(type) ? 16 : 32;
        const uint32_t mask = width == 16 ? 0xFFFFu : 0xFFFFFFFFu;
        // Shift counts are taken modulo 32 for both widths, so a 16-bit left shift by 20 gives 0.
        // The 64-bit intermediate keeps every shift up to 31 defined, while rotations reduce b by
        // the width inside Rotate.
        const unsigned n = b % 32;
        uint32_t r = 0;
        switch (op) {
        case ShiftLeft: r = static_cast<uint32_t>((uint64_t{a & mask} << n) & mask); break;
        case ShiftRight: r = (a & mask) >> n; break;
        case RotateLeft: r = Rotate(a, b, true, width); break;
        default: r = Rotate(a, b, false, width); break;
        }
        StoreTwoOperandResult(x, type, r);
    }
    // As in ExecBitwise, power flow ends at 1 even when the type is not an integer.
    x.PowerFlow = 1;
}

void ExecLimit(InstructionContext& x)
{
    if (x.PowerFlow == 0)
        return;
    const int type = x.e.DataType(3);
    if (type < dtype::U16 || type > dtype::Float)
        return;
    // The limit layout keeps the three kinds together at 16, 18 and 20 and their BE32 fields at 4,
    // 8 and 12.
    const uint32_t low = ReadNumber(x.memory, x.e.Be16(16), x.e.Be32(4), type);
    const uint32_t value = ReadNumber(x.memory, x.e.Be16(18), x.e.Be32(8), type);
    const uint32_t high = ReadNumber(x.memory, x.e.Be16(20), x.e.Be32(12), type);
    // Both bounds are inclusive and are not checked against each other: with low 10 and high 3 no
    // value passes, so power flow is 0.
    x.PowerFlow = Compare(LessEqual, type, low, value) && Compare(LessEqual, type, value, high) ? 1 : 0;
}

void ExecAbsolute(InstructionContext& x)
{
    if (x.PowerFlow == 0)
        return;
    const int type = x.e.DataType(3);
    // Only signed and float values are changed; unsigned values stay as they are in memory, and
    // power flow is set to 1 for every type.
    if (IsSigned(type)) {
        const uint32_t v = ReadSource(x, type);
        // Negation in unsigned arithmetic: the most negative value stays itself.
        StoreOneOperandResult(x, type, static_cast<int32_t>(v) < 0 ? 0u - v : v);
    } else if (type == dtype::Float) {
        const uint32_t v = ReadSource(x, type);
        // Clearing the sign bit gives the magnitude; -0.0 is not less than 0.0 and is stored
        // unchanged.
        StoreOneOperandResult(x, type, AsFloat(v) < 0.0f ? v & 0x7FFFFFFFu : v);
    }
    x.PowerFlow = 1;
}

void ExecAdvancedMath(InstructionContext& x)
{
    if (x.PowerFlow == 0)
        return;
    const int type = x.e.DataType(3);
    if (type < dtype::U16 || type > dtype::Float)
        return;
    // Every source type is converted to floating point first, and the result is always stored as a
    // two-word Float at the destination.
    const double v = ToFloat(ReadSource(x, type), type);
    double r = 0.0;
    switch (x.e.U8(2)) {
    case Sqrt: r = std::sqrt(v); break;
    case Log:
    case Ln:
        // Log and Ln of zero or a negative value store 0.0 and clear power flow; the other
        // functions leave power flow as it is whatever their result.
        if (v <= 0.0) {
            StoreOneOperandResult(x, dtype::Float, FloatBits(0.0f));
            x.PowerFlow = 0;
            return;
        }
        r = x.e.U8(2) == Log ? std::log10(v) : std::log(v);
        break;
    case Exp: r = std::exp(v); break;
    case Sin: r = std::sin(v); break;
    case Cos: r = std::cos(v); break;
    case Tan: r = std::tan(v); break;
    case Asin: r = std::asin(v); break;
    case Acos: r = std::acos(v); break;
    case Atan: r = std::atan(v); break;
    case Rad: r = v * kDegreesToRadians; break;
    case Deg: r = v * kRadiansToDegrees; break;
    // Function codes above Deg store the absolute value of the source.
    default: r = std::fabs(v); break;
    }
    // The math runs in double and is narrowed to float only here.
    StoreOneOperandResult(x, dtype::Float, FloatBits(static_cast<float>(r)));
}

}  // namespace sim
