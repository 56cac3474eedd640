#pragma once
// The simulator's tick clock and countdown timers. Every timeout of the PLC
// runtime is a countdown polled from the PLC thread, so nothing here blocks.

#include <cstdint>
#include <functional>

namespace sim {

/// Milliseconds since the clock started; tests replace the source.
class TickClock {
public:
    using Source = std::function<uint32_t()>;
    TickClock();
    explicit TickClock(Source source) : m_source(std::move(source)) {}

    [[nodiscard]] uint32_t Milliseconds() const { return m_source(); }
    /// The clock in a timer unit: 0 ms, 1 tens of ms, 2 hundreds of ms, 3 seconds; 0 for another unit.
    [[nodiscard]] uint32_t GetTickValue(int unit) const;

private:
    Source m_source;
};

/// A timer counting down in one unit; unsigned arithmetic, so the tick wrap is harmless.
class CountdownTimer {
public:
    enum Unit { Milliseconds = 0, TensOfMs = 1, HundredsOfMs = 2, Seconds = 3 };

    void Start(const TickClock& clock, int unit, uint32_t count);
    /// Subtracts the elapsed count (never below 0) and returns what remains; 0 = expired or idle.
    uint32_t UpdateCountdown(const TickClock& clock);
    [[nodiscard]] uint32_t Remaining() const { return m_remaining; }
    void Stop() { m_remaining = 0; }

private:
    int m_unit = Milliseconds;
    uint32_t m_last = 0;
    uint32_t m_remaining = 0;
};

}  // namespace sim
