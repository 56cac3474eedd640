/*
 * Implements the tick clock's default millisecond source and the countdown timer's steps: Start
 * samples the clock in the timer's unit, and each UpdateCountdown subtracts the ticks seen since
 * the previous sample.
 */
#include "simulator/SimClock.h"

#include <chrono>

namespace sim {

TickClock::TickClock()
{
    const auto start = std::chrono::steady_clock::now();
    // The lambda keeps the start instant, so each call measures from construction.
    m_source = [start] {
        const auto elapsed = std::chrono::steady_clock::now() - start;
        return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    };
}

uint32_t TickClock::GetTickValue(int unit) const
{
    const uint32_t ms = Milliseconds();
    switch (unit) {
    case 0: return ms;
    case 1: return ms / 10;
    case 2: return ms / 100;
    case 3: return ms / 1000;
    default: return 0;
    }
}

void CountdownTimer::Start(const TickClock& clock, int unit, uint32_t count)
{
    m_unit = unit;
    m_last = clock.GetTickValue(unit);
    m_remaining = count;
}

uint32_t CountdownTimer::UpdateCountdown(const TickClock& clock)
{
    const uint32_t now = clock.GetTickValue(m_unit);
    // Unsigned subtraction still gives the right count across a wrap: in unit 0, a last value of
    // 4294967290 and a now of 5 give 11.
    const uint32_t elapsed = now - m_last;
    m_last = now;
    // Clamped at 0: 5 remaining with 7 elapsed gives 0.
    m_remaining = elapsed >= m_remaining ? 0 : m_remaining - elapsed;
    return m_remaining;
}

}  // namespace sim
