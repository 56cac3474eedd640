/*
 * Maps error codes 100–112 to fixed texts, keeps a 512-byte log of time-stamped error texts, and
 * holds the current code with a timer. SetPlcError logs and sets a code; codes above 104 also
 * start a 2000 ms hold. ServiceErrorHold, called each pass, sets 100 through SetPlcError once the
 * hold reads zero, so that return is logged too. The rest are standalone helpers: integer and real
 * formatting, a threshold-and-weight converter, and packing text two characters per 16-bit word
 * and back.
 */
#include "simulator/PlcErrors.h"

#include "simulator/MemoryTypeTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace sim {

namespace {

// ORDER ERRCODE: codes 100 to 112.
constexpr std::array<std::string_view, kLastErrorCode - kFirstErrorCode + 1> kErrorTexts = {
    "PLC STARTED",
    "INVALID USER PROGRAM",
    "NO LABEL FOR JUMP",
    "INVALID MOVE DATA RANGE",
    "SYSTEM ERROR CPU HALTED",
    "COMM. ERROR TO ANALOG BOARD",
    "SPC INIT ERROR",
    "BAD CHECKSUM ERROR",
    "TIMEOUT ERROR",
    "THE ETHERNET STACK IS NOT RUNNING",
    "THE ETHERNET CONNECTION IS NOT OPEN",
    "INCORRECT ETHERNET TRANSACTION ID",
    "USER DEFINED FAULT GENERATED",
};
static_assert(kErrorTexts.size() == 13);

// The radix and the most digits a 32-bit value can have in it: 10 decimal, 11 octal or 8 hex.
struct RadixTable {
    uint32_t base;
    int places;
};

/// A format built only from numbers, never from data.
std::string PrintNumber(const char* pattern, int width, int precision, double value)
{
    char format[32];
    // The pattern escapes its own percent signs, so "%%-%d.%de" with 8 and 3 becomes "%-8.3e".
    std::snprintf(format, sizeof format, pattern, width, precision);
    std::vector<char> out(64);
    int n = std::snprintf(out.data(), out.size(), format, value);
    // When the output is truncated, snprintf returns the length it needed, so the buffer is grown
    // to that size and the print is redone.
    if (n >= static_cast<int>(out.size())) {
        out.resize(static_cast<size_t>(n) + 1);
        n = std::snprintf(out.data(), out.size(), format, value);
    }
    return n > 0 ? std::string(out.data(), static_cast<size_t>(n)) : std::string();
}

}  // namespace

std::string_view PlcErrorText(int code)
{
    if (code < kFirstErrorCode || code > kLastErrorCode)
        return {};
    return kErrorTexts[static_cast<size_t>(code - kFirstErrorCode)];
}

// ---- error log ----

void ErrorLogRing::AppendErrorLog(const std::array<uint8_t, 6>& time, std::string_view text)
{
    // The text is cut to 505 bytes, so a single entry always fits in an empty log.
    text = text.substr(0, std::min(text.size(), kErrorLogBytes - kErrorEntryOverhead));
    const size_t entry = text.size() + kErrorEntryOverhead;
    while (m_fill + entry > kErrorLogBytes) {
        // The oldest entry ends at its NUL behind the 6 time bytes.
        const auto* begin = m_bytes.data();
        // The search starts after the six time bytes, because a time byte can itself be 0. If no
        // NUL is found, everything is dropped.
        const auto* nul = static_cast<const uint8_t*>(std::memchr(begin + 6, 0, m_fill > 6 ? m_fill - 6 : 0));
        const size_t drop = nul ? static_cast<size_t>(nul - begin) + 1 : m_fill;
        std::memmove(m_bytes.data(), m_bytes.data() + drop, m_fill - drop);
        m_fill = static_cast<uint16_t>(m_fill - drop);
        // Zeroes the freed tail so bytes past m_fill never show stale entries.
        std::fill(m_bytes.begin() + m_fill, m_bytes.end(), uint8_t{0});
    }
    std::copy(time.begin(), time.end(), m_bytes.begin() + m_fill);
    std::copy(text.begin(), text.end(), m_bytes.begin() + m_fill + 6);
    m_bytes[m_fill + 6 + text.size()] = 0;
    m_fill = static_cast<uint16_t>(m_fill + entry);
}

void PlcErrorState::SetPlcError(int code, const MemoryTypeTable& memory, const TickClock& clock)
{
    const auto text = PlcErrorText(code);
    if (!text.empty()) {
        const auto sr = memory.Array(mem::SR);
        // Each clock register is cut to its low byte.
        const std::array<uint8_t, 6> time = {
            static_cast<uint8_t>(sr[sys::SR_Hours]), static_cast<uint8_t>(sr[sys::SR_Minutes]),
            static_cast<uint8_t>(sr[sys::SR_Seconds]), static_cast<uint8_t>(sr[sys::SR_Month]),
            static_cast<uint8_t>(sr[sys::SR_Day]), static_cast<uint8_t>(sr[sys::SR_Year])};
        m_log.AppendErrorLog(time, text);
    }
    m_code = code;
    // The code is set even when it has no text and nothing was logged.
    if (code > kLastTransientCode)
        m_hold.Start(clock, CountdownTimer::Milliseconds, kErrorHoldMs);
}

void PlcErrorState::ServiceErrorHold(const MemoryTypeTable& memory, const TickClock& clock)
{
    // This also turns the 0 that SetCode sets at start into 100, logged, on the first pass whose
    // hold reads zero.
    if (m_hold.UpdateCountdown(clock) == 0 && m_code != kErrorPlcStarted)
        SetPlcError(kErrorPlcStarted, memory, clock);
}

// ---- number formatting ----

std::string FormatInteger(uint32_t value, int radixKind, int width, int decimalPosition, int alignment)
{
    RadixTable table{};
    switch (radixKind) {
    case radix::Unsigned:
    case radix::Signed: table = {10, 10}; break;
    case radix::Octal: table = {8, 11}; break;
    case radix::Hexadecimal: table = {16, 8}; break;
    default: return {};
    }
    width = std::max(width, 0);
    decimalPosition = std::max(decimalPosition, 0);
    char sign = 0;
    uint32_t magnitude = value;
    if (radixKind == radix::Signed) {
        // Negative values are negated in unsigned arithmetic (0xFFFFFFFB gives 5 with '-'); values
        // that are not negative get a space.
        sign = static_cast<int32_t>(value) < 0 ? '-' : ' ';
        if (sign == '-')
            magnitude = 0u - value;
    }
    int digits = 1;
    // Counts digits by stepping place through base powers: 1234 passes 10, 100 and 1000, so it has
    // 4 digits. The 64-bit place cannot overflow.
    for (uint64_t place = table.base; digits < table.places && magnitude >= place; place *= table.base)
        ++digits;
    if (decimalPosition >= digits)
        digits = decimalPosition + (decimalPosition < width ? 1 : 0);
    if (width == 0)
        width = digits;
    // Alignment 0 always prints the full width in digits, padding with leading zeros.
    const int shown = alignment == 0 ? width : std::min(digits, width);

    std::string body;
    for (int p = shown - 1; p >= 0; --p) {
        if (decimalPosition > 0 && p + 1 == decimalPosition)
            body += '.';
        uint32_t digit = 0;
        // Positions above the radix's digit count print 0.
        if (p < table.places) {
            uint64_t place = 1;
            for (int k = 0; k < p; ++k)
                place *= table.base;
            digit = static_cast<uint32_t>((magnitude / place) % table.base);
        }
        body += "0123456789ABCDEF"[digit];
    }
    const std::string fill(static_cast<size_t>(width - shown), ' ');
    const std::string signText = sign ? std::string(1, sign) : std::string();
    switch (alignment) {
    case 0: return signText + body;
    case 1: return fill + signText + body;
    case 2: return signText + body + fill;
    default: return body;
    }
}

std::string FormatReal(int width, float value, int decimals, int alignment)
{
    // Width is limited to 0..11, and decimals never exceed a nonzero width.
    const int w = std::clamp(width, 0, 11);
    decimals = std::max(decimals, 0);
    if (w != 0 && decimals > w)
        decimals = w;
    const double v = value;
    const double magnitude = std::fabs(v);
    const int upper = (w != 0 ? w : 10) - decimals;
    // Uses exponent form when the integer part cannot fit in the width left after the decimals, or
    // a nonzero value would show as 0. With width 8 and 3 decimals, 123456 takes this path.
    if (v != 0.0 && (magnitude >= std::pow(10.0, upper) || magnitude < std::pow(10.0, -decimals)))
        return PrintNumber("%%-%d.%de", w != 0 ? w : decimals, std::min(decimals, 5), v);
    // The field counts one extra place beyond the width, and another for the decimals: width 8
    // with 3 decimals gives a field of 10.
    const int field = (w != 0 ? w : decimals) + 1 + (decimals != 0 ? 1 : 0);
    // An alignment beyond 0-2 is written right-aligned, as 1.
    const char* pattern = alignment == 0 ? "%%0%d.%df" : alignment == 2 ? "%%-%d.%df" : "%%%d.%df";
    return PrintNumber(pattern, field, decimals, v);
}

uint32_t ConvertByWeights(uint32_t value, const std::array<uint32_t, 8>& thresholds,
                          const std::array<uint32_t, 8>& weights)
{
    uint32_t sum = 0;
    // Subtracts thresholds greedily from index 7 down, skipping zero thresholds. With threshold 10
    // weighted 16 and threshold 1 weighted 1, 25 gives 2 * 16 + 5 * 1 = 37.
    for (int k = 7; k >= 0 && value != 0; --k) {
        const uint32_t t = thresholds[static_cast<size_t>(k)];
        if (t == 0 || value < t)
            continue;
        const uint32_t times = value / t;
        value -= times * t;
        sum += times * weights[static_cast<size_t>(k)];
    }
    return sum;
}

void PackTextIntoWords(std::span<uint16_t> words, std::string_view text, size_t byteCount)
{
    auto at = [&](size_t i) -> uint8_t { return i < text.size() ? static_cast<uint8_t>(text[i]) : 0; };
    for (size_t i = 0; i < byteCount && i / 2 < words.size(); i += 2) {
        const uint8_t high = at(i);
        const uint8_t low = i + 1 < byteCount ? at(i + 1) : 0;
        // A NUL high byte zeroes the whole word. Packing stops after the first word that holds a
        // NUL, so "ABC" with 3 bytes ends with 'C' in the high byte and 0 in the low byte.
        words[i / 2] = static_cast<uint16_t>((high << 8) | (high ? low : 0));
        if (high == 0 || low == 0)
            return;
    }
}

std::string UnpackTextFromWords(std::span<const uint16_t> words, size_t maxChars)
{
    std::string text;
    for (const uint16_t w : words) {
        for (const uint8_t c : {static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w)}) {
            if (c == 0 || text.size() >= maxChars)
                return text;
            text += static_cast<char>(c);
        }
    }
    return text;
}

}  // namespace sim
