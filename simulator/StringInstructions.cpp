// The string block (copy, compare, length) over byte areas of memory, and
// string unpack and pack between a text and numeric or text fields. Byte
// areas run in the memory's own byte order (low byte of each word first);
// texts hold their first character in the high byte of each word.

#include "simulator/Instructions.h"

#include <algorithm>

namespace sim {

namespace {

// Operation codes read from the element's word at offset 2.
enum StringOperation : uint16_t { StringCopy = 0, StringCompare = 1, StringLength = 2 };
constexpr int kStringText = 7;
constexpr int kStringSkip = 6;
constexpr uint8_t kStringConstant = 0xFF;

/// A byte area from a word of a memory type; bytes outside the array read as absent.
struct ByteArea {
    // The words from the given index to the end of the type's array.
    std::span<uint16_t> words;

    ByteArea(MemoryTypeTable& memory, int type, uint32_t index)
    {
        const auto array = memory.Array(type);
        // An index past the array gives an empty area, so every size is 0.
        words = index < array.size() ? array.subspan(index) : std::span<uint16_t>{};
    }
    [[nodiscard]] size_t Size() const { return words.size() * 2; }
    // Even byte numbers are the low byte: byte 3 is the high byte of word 1.
    [[nodiscard]] uint8_t At(size_t k) const { return static_cast<uint8_t>(words[k / 2] >> (8 * (k % 2))); }
    void Set(size_t k, uint8_t b)
    {
        uint16_t& w = words[k / 2];
        // The other byte of the word is kept.
        w = k % 2 == 0 ? static_cast<uint16_t>((w & 0xFF00u) | b) : static_cast<uint16_t>((w & 0x00FFu) | (b << 8));
    }
};

}  // namespace

void ExecStringBlock(InstructionContext& x)
{
    // Without power flow nothing runs and the flow stays off.
    if (x.PowerFlow == 0)
        return;
    ByteArea from(x.memory, x.e.U8(5), x.e.Be16(8));
    ByteArea to(x.memory, x.e.U8(7), x.e.Be16(10));
    const size_t n = x.e.Be16(12);
    switch (x.e.Be16(2)) {
    case StringCopy:
        // Ascending, as far as both areas reach.
        for (size_t k = 0; k < n && k < from.Size() && k < to.Size(); ++k)
            to.Set(k, from.At(k));
        x.PowerFlow = 1;
        break;
    case StringCompare:
        x.PowerFlow = 1;
        for (size_t k = 0; k < n; ++k) {
            const bool inFrom = k < from.Size(), inTo = k < to.Size();
            // A byte present in only one area is a mismatch; when both areas end before n, the
            // rest counts as equal.
            if (inFrom != inTo || (inFrom && from.At(k) != to.At(k))) {
                x.PowerFlow = 0;
                break;
            }
        }
        break;
    case StringLength: {
        size_t count = 0;
        // Counts up to the first zero byte.
        while (count < from.Size() && from.At(count) != 0)
            ++count;
        // One more when the byte after that zero is non-zero: 'A', 'B', 0, 'C' gives 3.
        if (count + 1 < from.Size() && from.At(count + 1) != 0)
            ++count;
        // The count goes into the first word of the destination, if there is one.
        if (!to.words.empty())
            to.words[0] = static_cast<uint16_t>(count);
        x.PowerFlow = 1;
        break;
    }
    default: break;
    }
}

void ExecStringUnpack(InstructionContext& x)
{
    if (x.PowerFlow == 0)
        return;
    const int sourceType = x.e.U8(4);
    const uint32_t source = x.e.Be16(6);
    const unsigned n = x.e.U8(5);
    // The string length comes from the tag whose ID is source + 8 * n + 4.
    const size_t limit = x.state.GetTagStringLength(static_cast<uint16_t>(source + 8 * n + 4));
    size_t position = 0;
    for (unsigned f = 0; f < n; ++f) {
        const size_t at = 8 + 8 * size_t{f};
        const int type = x.e.DataType(at);
        // Clipped to what the limit leaves, so position never passes the limit.
        const size_t c = std::min<size_t>(x.e.U8(at + 1), limit - position);
        std::string text;
        for (size_t k = 0; k < c; ++k)
            text += static_cast<char>(TextChar(x.memory, sourceType, source, position + k));
        // The text ends at its first NUL.
        text = text.substr(0, text.find('\0'));
        const int destinationType = x.e.U8(at + 3);
        const uint32_t destination = x.e.Be16(at + 4);
        if (type == kStringText) {
            StoreText(x.memory, destinationType, destination, text);
        } else if (type >= dtype::U16 && type <= dtype::Float) {
            const auto value = ParseNumber(text, type);
            // A failed parse clears power flow, yet 0 is still stored and the other fields are
            // unpacked.
            if (!value)
                x.PowerFlow = 0;
            StoreNumber(x.memory, destinationType, destination, type, value.value_or(0));
        }
        // Advances by the field's width even when the text was shorter.
        position += c;
    }
}

void ExecStringPack(InstructionContext& x)
{
    if (x.PowerFlow == 0)
        return;
    const int destinationType = x.e.U8(4);
    const uint32_t destination = x.e.Be16(6);
    const unsigned n = x.e.U8(5);
    // The tag ID lies behind the n 12-byte field entries, low byte first.
    const size_t keyAt = 10 + 12 * size_t{n};
    const auto key = static_cast<uint16_t>(x.e.U8(keyAt) | (x.e.U8(keyAt + 1) << 8));
    const size_t limit = x.state.GetTagStringLength(key);
    std::string packed;
    for (unsigned f = 0; f < n; ++f) {
        const size_t at = 8 + 12 * size_t{f};
        const int type = x.e.DataType(at);
        // Skip fields add nothing to the text.
        if (type == kStringSkip)
            continue;
        const size_t c = std::min<size_t>(x.e.U8(at + 3), limit - packed.size());
        const uint8_t kind = x.e.U8(at + 2);
        std::string field;
        if (type == kStringText) {
            // A constant field reads nothing from memory and ends up as spaces.
            for (size_t k = 0; k < c && kind != kStringConstant; ++k)
                field += static_cast<char>(TextChar(x.memory, kind, x.e.Be32(at + 8), k));
            field = field.substr(0, field.find('\0'));
        } else if (type >= dtype::U16 && type <= dtype::Float) {
            const uint32_t value = ValueAt(x, at + 2, at + 8, type);
            field = FormatNumber(value, type, x.e.U8(at + 4), x.e.U8(at + 5), x.e.U8(at + 6));
        }
        // Padded or cut to the width: width 5 turns "12" into "12   ".
        field.resize(c, ' ');
        packed += field;
    }
    StoreText(x.memory, destinationType, destination, packed);
}

}  // namespace sim
