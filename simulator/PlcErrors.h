#pragma once
// The simulated PLC's error code with its fixed texts, the time-stamped error
// log the editor reads, and the number formatters of the instructions and the
// message output.
//
//   log entry: hour, minute, second, month, day, year - 2000 (6 bytes), text, NUL

#include "simulator/SimClock.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace sim {

class MemoryTypeTable;

inline constexpr int kErrorPlcStarted = 100;
inline constexpr int kFirstErrorCode = 100;
inline constexpr int kLastErrorCode = 112;
/// Codes above this one stay visible for the hold time.
inline constexpr int kLastTransientCode = 104;
inline constexpr uint32_t kErrorHoldMs = 2000;
inline constexpr size_t kErrorLogBytes = 512;
inline constexpr size_t kErrorEntryOverhead = 7;

/// The fixed text of an error code; empty for a code without one.
[[nodiscard]] std::string_view PlcErrorText(int code);

/// 512 bytes of whole entries, oldest first.
class ErrorLogRing {
public:
    /// Drops the oldest whole entries until the new one fits, then appends it.
    void AppendErrorLog(const std::array<uint8_t, 6>& time, std::string_view text);
    void Clear() { m_fill = 0; m_bytes.fill(0); }
    [[nodiscard]] std::span<const uint8_t> Bytes() const { return {m_bytes.data(), m_fill}; }
    [[nodiscard]] uint16_t Fill() const { return m_fill; }

private:
    std::array<uint8_t, kErrorLogBytes> m_bytes{};
    uint16_t m_fill = 0;
};

/// The error state: code, log and hold timer.
class PlcErrorState {
public:
    /// Logs the code's text with the clock registers' time and sets the code;
    /// codes above 104 start the hold timer.
    void SetPlcError(int code, const MemoryTypeTable& memory, const TickClock& clock);
    /// Sets the code without logging (StartPlc and RebootPlc set 0 this way).
    void SetCode(int code) { m_code = code; }
    [[nodiscard]] int Code() const { return m_code; }
    /// The main loop's hold step: a code other than 100 returns to 100 once the hold has run out.
    void ServiceErrorHold(const MemoryTypeTable& memory, const TickClock& clock);
    ErrorLogRing& Log() { return m_log; }
    [[nodiscard]] const ErrorLogRing& Log() const { return m_log; }

private:
    int m_code = 0;
    ErrorLogRing m_log;
    CountdownTimer m_hold;
};

/// Radix kinds of FormatInteger.
namespace radix {
inline constexpr int Unsigned = 0, Signed = 1, Octal = 2, Hexadecimal = 3;
}

/// Integer to text by radix, width, decimal position and alignment (0 sign and
/// zeros, 1 spaces first, 2 spaces after, other digits alone); empty for an unknown radix.
[[nodiscard]] std::string FormatInteger(uint32_t value, int radixKind, int width, int decimalPosition, int alignment);
/// A 32-bit float in fixed or exponent form.
[[nodiscard]] std::string FormatReal(int width, float value, int decimals, int alignment);
/// Sum of the weights of the thresholds subtracted from value, highest first.
[[nodiscard]] uint32_t ConvertByWeights(uint32_t value, const std::array<uint32_t, 8>& thresholds,
                                        const std::array<uint32_t, 8>& weights);
/// Characters two per word, the first in the high byte, up to byteCount or the first NUL.
void PackTextIntoWords(std::span<uint16_t> words, std::string_view text, size_t byteCount);
/// The reverse: characters from words until a NUL, at most maxChars.
[[nodiscard]] std::string UnpackTextFromWords(std::span<const uint16_t> words, size_t maxChars);

}  // namespace sim
