/*
 * Turns operand bytes from element records into memory reads and writes and into typed numbers.
 * PointAt and OutputAt decode bit-or-word references. ReadNumber, StoreNumber and ValueAt move
 * values between a constant or a memory word pair and a raw uint32_t, with 32-bit integers low
 * word first and floats high word first. The typed helpers compare, add and subtract those raw
 * patterns by data type. The text helpers parse and format numbers and pack two characters per
 * word, with the first character in the high byte.
 */
#include "simulator/Instructions.h"

#include "simulator/PlcErrors.h"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace sim {

PointRef PointAt(const Element& e, size_t at)
{
    const uint8_t bitByte = e.U8(at);
    // Bit 7 of the first byte marks a bit operand and bits 0-6 give the bit number; the memory
    // type and a BE16 word index follow.
    return {(bitByte & 0x80) != 0, bitByte & 0x7Fu, e.U8(at + 1), e.Be16(at + 2)};
}

uint16_t ReadWord(const MemoryTypeTable& memory, int type, uint64_t index)
{
    // Indices past 32 bits, such as value + 1 after the last word, read as 0 instead of wrapping
    // around to word 0.
    if (index > UINT32_MAX)
        return 0;
    // A read the table declines, returned as an empty optional, also yields 0.
    return memory.Read(type, static_cast<uint32_t>(index)).value_or(0);
}

void WriteWord(MemoryTypeTable& memory, int type, uint64_t index, uint16_t value)
{
    // Out-of-range writes are dropped, and the table's own result is discarded.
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
    // A constant kind returns the field unchanged, without the narrowing or sign extension that a
    // memory read gets.
    if (kind == kConstantKind)
        return value;
    const int type = kind;
    const uint16_t first = ReadWord(memory, type, value);
    switch (dataType) {
    case dtype::U16: return first;
    // S16 is sign-extended: the word 0xFFFE returns 0xFFFFFFFE, that is -2.
    case dtype::S16: return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(first)));
    case dtype::Float: return (static_cast<uint32_t>(first) << 16) | ReadWord(memory, type, uint64_t{value} + 1);
    // U32, S32 and any unknown type read low word first: the words 0x5678 and 0x1234 give
    // 0x12345678.
    default: return first | (static_cast<uint32_t>(ReadWord(memory, type, uint64_t{value} + 1)) << 16);
    }
}

void StoreNumber(MemoryTypeTable& memory, int type, uint64_t index, int dataType, uint32_t bits)
{
    switch (dataType) {
    case dtype::U16:
    case dtype::S16:
        // Only the low 16 bits are kept, so a sign-extended S16 or a wrapped sum is truncated
        // here.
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

void ReportDataRange(InstructionContext& x, bool abort)
{
    // Records the data-range fault bit and the PLC error; abort only asks the caller to stop,
    // through x.abort.
    x.state.ProgramFaultWord |= fault::DataRange;
    x.state.SetPlcError(plcerr::LoopOrRange);
    if (abort)
        x.abort = true;
}

uint32_t ValueAt(const InstructionContext& x, size_t kindAt, size_t fieldAt, int dataType)
{
    const uint8_t kind = x.e.U8(kindAt);
    const uint32_t field = x.e.Be32(fieldAt);
    // Here the kind is a single byte with 0xFF as constant, and constants are narrowed by type:
    // the field 0x0001FFFF read as S16 gives -1.
    if (kind != 0xFF)
        return ReadNumber(x.memory, kind, field, dataType);
    switch (dataType) {
    case dtype::U16: return field & 0xFFFFu;
    case dtype::S16: return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(field)));
    default: return field;
    }
}

PointRef OutputAt(const Element& e, size_t bitAt, size_t typeAt, size_t indexAt)
{
    const uint8_t bitByte = e.U8(bitAt);
    // Unlike PointAt, any nonzero bit byte selects a bit operand; the bit number still comes from
    // bits 0-6.
    return {bitByte != 0, bitByte & 0x7Fu, e.U8(typeAt), e.Be16(indexAt)};
}

int CompareTyped(int dataType, uint32_t a, uint32_t b)
{
    auto order = [](auto x, auto y) { return x < y ? -1 : (x > y ? 1 : 0); };
    switch (dataType) {
    case dtype::S16:
    case dtype::S32: return order(static_cast<int32_t>(a), static_cast<int32_t>(b));
    case dtype::Float: {
        const float fa = std::bit_cast<float>(a), fb = std::bit_cast<float>(b);
        // A NaN operand always orders as less than, so NaN never compares equal, not even to
        // itself.
        if (std::isnan(fa) || std::isnan(fb))
            return -1;
        return order(fa, fb);
    }
    default: return order(a, b);
    }
}

namespace {
// Brings a wrapped 32-bit result back to the type's range: U16 65535 + 1 gives 0, and S16 32767 +
// 1 gives -32768.
uint32_t OperandsNarrowed(int dataType, uint32_t v)
{
    switch (dataType) {
    case dtype::U16: return v & 0xFFFFu;
    case dtype::S16: return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(v)));
    default: return v;
    }
}
}  // namespace

uint32_t SubtractTyped(int dataType, uint32_t a, uint32_t b)
{
    if (dataType == dtype::Float)
        return std::bit_cast<uint32_t>(std::bit_cast<float>(a) - std::bit_cast<float>(b));
    return OperandsNarrowed(dataType, a - b);
}

uint32_t AddTyped(int dataType, uint32_t a, uint32_t b)
{
    if (dataType == dtype::Float)
        return std::bit_cast<uint32_t>(std::bit_cast<float>(a) + std::bit_cast<float>(b));
    return OperandsNarrowed(dataType, a + b);
}

// ---- text and numbers ----

std::optional<uint32_t> ParseNumber(std::string_view text, int dataType)
{
    // The text ends at its first NUL, or at its end when it has none.
    const std::string s(text.substr(0, text.find('\0')));
    const char* begin = s.c_str();
    char* end = nullptr;
    // errno is cleared so that an ERANGE can only come from the conversion below.
    errno = 0;
    const bool minus = !s.empty() && s.front() == '-';
    switch (dataType) {
    case dtype::U16: {
        // A leading minus on U16 is parsed as signed and kept as a 16-bit pattern, so "-1" returns
        // 65535.
        if (minus) {
            const long v = std::strtol(begin, &end, 10);
            if (end == begin || errno == ERANGE || v >= 32767)
                return std::nullopt;
            return static_cast<uint16_t>(v);
        }
        const unsigned long v = std::strtoul(begin, &end, 10);
        // Trailing characters after the digits are accepted, since only end == begin counts as a
        // failure.
        if (end == begin || errno == ERANGE || v >= 65536)
            return std::nullopt;
        return static_cast<uint32_t>(v);
    }
    case dtype::U32: {
        // A leading minus is rejected here because strtoul would otherwise negate the magnitude.
        if (minus)
            return std::nullopt;
        const unsigned long v = std::strtoul(begin, &end, 10);
        if (end == begin || errno == ERANGE || v > UINT32_MAX)
            return std::nullopt;
        return static_cast<uint32_t>(v);
    }
    case dtype::S16:
    case dtype::S32: {
        const long v = std::strtol(begin, &end, 10);
        const long low = dataType == dtype::S16 ? -32768 : std::numeric_limits<int32_t>::min();
        const long high = dataType == dtype::S16 ? 32767 : std::numeric_limits<int32_t>::max();
        if (end == begin || errno == ERANGE || v < low || v > high)
            return std::nullopt;
        return static_cast<uint32_t>(static_cast<int32_t>(v));
    }
    case dtype::Float: {
        const float v = std::strtof(begin, &end);
        // A float whose magnitude is too large sets ERANGE and is rejected.
        if (end == begin || errno == ERANGE)
            return std::nullopt;
        return std::bit_cast<uint32_t>(v);
    }
    default: return std::nullopt;
    }
}

std::string FormatNumber(uint32_t bits, int dataType, int width, int decimals, int alignment)
{
    // The width is capped at 125 characters; S16 is sign-extended below, so the word 0xFFFF prints
    // as -1.
    width = std::min(width, 125);
    switch (dataType) {
    case dtype::U16: return FormatInteger(bits & 0xFFFFu, radix::Unsigned, width, decimals, alignment);
    case dtype::U32: return FormatInteger(bits, radix::Unsigned, width, decimals, alignment);
    case dtype::S16:
        return FormatInteger(static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(bits))), radix::Signed,
                             width, decimals, alignment);
    case dtype::S32: return FormatInteger(bits, radix::Signed, width, decimals, alignment);
    case dtype::Float: return FormatReal(width, std::bit_cast<float>(bits), decimals, alignment);
    default: return {};
    }
}

uint8_t TextChar(const MemoryTypeTable& memory, int type, uint32_t index, size_t k)
{
    // Character k is in word index + k / 2, with even k in the high byte, so k 3 is the low byte
    // of word index + 1.
    const uint16_t w = ReadWord(memory, type, uint64_t{index} + k / 2);
    return static_cast<uint8_t>(k % 2 == 0 ? w >> 8 : w);
}

void StoreText(MemoryTypeTable& memory, int type, uint32_t index, std::string_view text)
{
    // An odd-length text pads the low byte of its last word with 0; an even-length text is stored
    // with no terminator.
    for (size_t k = 0; k < text.size(); k += 2) {
        const auto high = static_cast<uint8_t>(text[k]);
        const auto low = k + 1 < text.size() ? static_cast<uint8_t>(text[k + 1]) : uint8_t{0};
        WriteWord(memory, type, uint64_t{index} + k / 2, static_cast<uint16_t>((high << 8) | low));
    }
}

}  // namespace sim
