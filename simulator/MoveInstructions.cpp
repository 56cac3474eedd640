// Moves, block moves and fills, the constant table, the data type conversion
// matrix, Gray and BCD codes, and packing words into bits and back. Every
// access stays inside the array of its memory type: a range that would leave
// it is the data range error, never a write past the array.

#include "simulator/Instructions.h"

#include <bit>
#include <cmath>

namespace sim {

namespace {

enum MoveOperation : uint8_t { MoveOne = 0, BlockMove = 1, Fill = 2 };
enum FormatOperation : uint8_t { BinaryToGray = 0, GrayToBinary = 1, BinaryToBcd = 2, BcdToBinary = 3 };

constexpr uint16_t kPointerThroughXr = 18;
constexpr uint16_t kPointerThrough20 = 20;
constexpr int kText = 7;
constexpr int kNoConversion = 6;

/// Where a move's item lies: a memory type and a word index within its array.
struct MoveTarget {
    int type = 0;
    uint64_t index = 0;
    bool constant = false;
    bool badPointer = false;  ///< a pointer that names no word
};

/// The memory a pointer kind reaches: kind 18 goes through XR into R, kind 20
/// through the type-19/20 words into the array of types 9 to 11; both hold a 1-based number.
MoveTarget ResolveMoveTarget(const MemoryTypeTable& memory, uint16_t kind, uint32_t index)
{
    MoveTarget t;
    if (kind == kConstantKind) {
        t.constant = true;
        return t;
    }
    if (kind == kPointerThroughXr || kind == kPointerThrough20) {
        const int through = kind == kPointerThroughXr ? mem::XR : mem::Index19;
        const uint16_t p = ReadWord(memory, through, index);
        t.type = kind == kPointerThroughXr ? mem::R : 11;
        t.index = uint64_t{p} - 1;
        t.badPointer = p == 0;
        return t;
    }
    t.type = kind;
    t.index = index;
    return t;
}

/// The words of the target's array from its index on.
uint64_t WordsFrom(const MemoryTypeTable& memory, const MoveTarget& t)
{
    const uint64_t size = memory.Array(t.type).size();
    return t.index < size ? size - t.index : 0;
}

/// The source item as its bits: a constant as the type says, memory in the type's layout.
uint32_t ReadItem(const MemoryTypeTable& memory, const MoveTarget& t, uint32_t constant, int dataType)
{
    if (t.constant)
        return WordsOf(dataType) == 1 ? constant & 0xFFFFu : constant;
    if (t.badPointer)
        return 0;
    return ReadNumber(memory, static_cast<uint16_t>(t.type), static_cast<uint32_t>(t.index), dataType);
}

bool IsDataType(int t) { return t >= dtype::U16 && t <= dtype::Float; }

}  // namespace

void ExecMove(InstructionContext& x)
{
    if (x.PowerFlow == 0)
        return;
    const int dataType = x.e.DataType(3);
    x.PowerFlow = 1;
    if (!IsDataType(dataType))
        return;
    const uint8_t operation = x.e.U8(2);
    const uint32_t source = x.e.Be32(4);
    const uint16_t sourceKind = x.e.Be16(8);
    const uint16_t destinationKind = x.e.Be16(10);
    const uint16_t n = x.e.Be16(14);
    const unsigned width = WordsOf(dataType);
    const MoveTarget from = ResolveMoveTarget(x.memory, sourceKind, source);
    const MoveTarget to = ResolveMoveTarget(x.memory, destinationKind, x.e.Be16(12));

    if (operation == MoveOne) {
        // A pointer that names no word is reported; the move then has nothing to work on.
        if (from.badPointer || to.badPointer || (!from.constant && WordsFrom(x.memory, from) < width) ||
            WordsFrom(x.memory, to) < width) {
            if (sourceKind == kPointerThroughXr || destinationKind == kPointerThroughXr)
                ReportDataRange(x, false);
            return;
        }
        StoreNumber(x.memory, to.type, to.index, dataType, ReadItem(x.memory, from, source, dataType));
        return;
    }
    if (operation != BlockMove && operation != Fill)
        return;
    if (n == 0)
        return;
    const uint64_t words = uint64_t{n} * width;
    const bool sourceRuns = operation == BlockMove && !from.constant;
    if (to.badPointer || WordsFrom(x.memory, to) < words ||
        (sourceRuns && (from.badPointer || WordsFrom(x.memory, from) < words))) {
        ReportDataRange(x, true);
        return;
    }
    if (sourceRuns) {
        // Ascending, word by word: an overlapping block repeats its first words, as on the device.
        for (uint64_t k = 0; k < words; ++k)
            WriteWord(x.memory, to.type, to.index + k, ReadWord(x.memory, from.type, from.index + k));
        return;
    }
    const uint32_t item = ReadItem(x.memory, from, source, dataType);
    for (uint64_t k = 0; k < n; ++k)
        StoreNumber(x.memory, to.type, to.index + k * width, dataType, item);
}

void ExecMoveTable(InstructionContext& x)
{
    if (x.PowerFlow == 0)
        return;
    const int dataType = x.e.DataType(3);
    x.PowerFlow = 1;
    if (!IsDataType(dataType))
        return;
    const MoveTarget to{x.e.Be16(8), x.e.Be32(4)};
    const uint16_t n = x.e.Be16(10);
    const unsigned width = WordsOf(dataType);
    if (WordsFrom(x.memory, to) < uint64_t{n} * width) {
        ReportDataRange(x, true);
        return;
    }
    const size_t valueBytes = width == 1 ? 2 : 4;
    for (uint16_t k = 0; k < n; ++k) {
        const size_t at = 12 + k * valueBytes;
        const uint32_t value = width == 1 ? x.e.Be16(at) : x.e.Be32(at);
        StoreNumber(x.memory, to.type, to.index + uint64_t{k} * width, dataType, value);
    }
}

// ---- conversion ----

namespace {

/// A float as an integer type: the range is tested on the value itself, then it is rounded or cut.
std::optional<uint32_t> FloatToInteger(float f, int destination, bool round)
{
    const double v = f;
    double low = 0.0, high = 0.0;
    switch (destination) {
    case dtype::U16: high = 65535.0; break;
    case dtype::U32: high = 4294967296.0; break;
    case dtype::S16: low = -32768.0; high = 32767.0; break;
    default: low = -2147483648.0; high = 2147483648.0; break;
    }
    if (!(v >= low && v <= high))
        return std::nullopt;
    double r = round ? (v < 0 ? v - 0.5 : v + 0.5) : v;
    r = std::trunc(r);
    // The two bounds one past the type's largest value keep its largest value.
    if (destination == dtype::U32)
        return static_cast<uint32_t>(std::min(r, 4294967295.0));
    if (destination == dtype::S32)
        return static_cast<uint32_t>(static_cast<int32_t>(std::min(r, 2147483647.0)));
    return static_cast<uint32_t>(static_cast<int32_t>(r));
}

/// An integer of one type as another; nothing when it does not fit.
std::optional<uint32_t> IntegerToInteger(uint32_t v, int from, int to)
{
    const bool fromSigned = from == dtype::S16 || from == dtype::S32;
    const int64_t value = fromSigned ? int64_t{static_cast<int32_t>(v)} : int64_t{v};
    int64_t low = 0, high = 0;
    switch (to) {
    case dtype::U16: high = 65535; break;
    case dtype::U32: high = UINT32_MAX; break;
    case dtype::S16: low = -32768; high = 32767; break;
    default: low = INT32_MIN; high = INT32_MAX; break;
    }
    if (value < low || value > high)
        return std::nullopt;
    return static_cast<uint32_t>(value);
}

float IntegerToFloat(uint32_t v, int from)
{
    return from == dtype::S16 || from == dtype::S32 ? static_cast<float>(static_cast<int32_t>(v)) : static_cast<float>(v);
}

}  // namespace

void ExecConversion(InstructionContext& x)
{
    if (x.PowerFlow == 0)
        return;
    const int from = x.e.DataType(2);
    const int to = x.e.DataType(3);
    const int destinationType = x.e.U8(11);
    const uint32_t destination = x.e.Be16(12);
    if (from == to || from == kNoConversion || to == kNoConversion)
        return;
    if (!(IsDataType(from) || from == kText) || !(IsDataType(to) || to == kText))
        return;

    if (to == kText) {
        const uint32_t value = ReadNumber(x.memory, x.e.U8(8), x.e.Be32(4), from);
        const std::string text = FormatNumber(value, from, x.e.U8(14), x.e.U8(15), x.e.U8(16));
        StoreText(x.memory, destinationType, destination, std::string_view(text).substr(0, x.e.U8(10)));
        return;
    }

    std::optional<uint32_t> result;
    if (from == kText) {
        const size_t length = x.state.GetTagStringLength(x.e.Be16(20));
        std::string text;
        for (size_t k = 0; k < length; ++k)
            text += static_cast<char>(TextChar(x.memory, x.e.U8(8), x.e.Be16(6), k));
        result = ParseNumber(text, to);
    } else {
        const uint32_t value = ReadNumber(x.memory, x.e.U8(8), x.e.Be32(4), from);
        if (from == dtype::Float)
            result = FloatToInteger(std::bit_cast<float>(value), to, x.e.U8(17) != 0);
        else if (to == dtype::Float)
            result = std::bit_cast<uint32_t>(IntegerToFloat(value, from));
        else
            result = IntegerToInteger(value, from, to);
    }
    if (!result) {
        StoreNumber(x.memory, destinationType, destination, to, 0);
        x.PowerFlow = 0;
        return;
    }
    StoreNumber(x.memory, destinationType, destination, to, *result);
}

void ExecFormatConversion(InstructionContext& x)
{
    if (x.PowerFlow == 0)
        return;
    const uint16_t v = ReadWord(x.memory, x.e.U8(3), x.e.Be16(4));
    uint32_t r = v;
    switch (x.e.U8(2)) {
    case BinaryToGray: r = v ^ (v >> 1); break;
    case GrayToBinary:
        r = 0;
        for (uint32_t g = v; g != 0; g >>= 1)
            r ^= g;
        break;
    case BinaryToBcd:
        r = 0;
        for (uint32_t rest = v, k = 0; rest != 0 && k < 4; rest /= 10, ++k)
            r |= (rest % 10) << (4 * k);
        break;
    case BcdToBinary:
        r = 0;
        for (uint32_t k = 0, scale = 1; k < 4; ++k, scale *= 10)
            r += ((v >> (4 * k)) & 0xF) * scale;
        break;
    default: break;
    }
    WriteWord(x.memory, x.e.U8(8), x.e.Be16(6), static_cast<uint16_t>(r));
}

void ExecPackBits(InstructionContext& x)
{
    if (x.PowerFlow == 0)
        return;
    const int sourceType = x.e.U8(4);
    const uint32_t source = x.e.Be16(2);
    const int destinationType = x.e.U8(5);
    const uint32_t destination = x.e.Be16(6);
    const unsigned n = std::min<unsigned>(x.e.U8(8), 16);
    const unsigned start = x.e.U8(9) & 0x1F;
    uint32_t word = ReadWord(x.memory, destinationType, destination);
    for (unsigned i = 0; i < n; ++i) {
        const unsigned bit = start + i;
        if (bit >= 16)
            break;
        word &= ~(1u << bit);
        if (ReadWord(x.memory, sourceType, uint64_t{source} + i) != 0)
            word |= 1u << bit;
    }
    WriteWord(x.memory, destinationType, destination, static_cast<uint16_t>(word));
}

void ExecUnpackBits(InstructionContext& x)
{
    if (x.PowerFlow == 0)
        return;
    const uint16_t word = ReadWord(x.memory, x.e.U8(4), x.e.Be16(2));
    const int destinationType = x.e.U8(5);
    const uint32_t destination = x.e.Be16(6);
    const unsigned n = x.e.U8(8);
    const unsigned start = x.e.U8(9) & 0x1F;
    for (unsigned i = 0; i < n; ++i) {
        const unsigned bit = start + i;
        const uint16_t v = bit < 16 ? static_cast<uint16_t>((word >> bit) & 1u) : 0;
        WriteWord(x.memory, destinationType, uint64_t{destination} + i, v);
    }
}

}  // namespace sim
