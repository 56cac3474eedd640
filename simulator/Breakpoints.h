#pragma once
// The breakpoint table and the sub-commands of the debug command (code 63).
//
//   request: D0 sub-command, D1 network, D2-D5 rung (BE32), D6 row, D7 column, D8 outputs byte
//   an entry: network, rung, row, column, enabled, outputs byte, hit count; all key words 0 = free
//
// PLC thread only; while the interpreter stands at a breakpoint it serves these itself.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace sim {

inline constexpr int kBreakpointCount = 8;

/// ORDER DBG: the sub-command byte D0.
enum DebugSubCommand : uint8_t {
    DBG_DELETE_ALL = 0,          ///< every entry and the debug flag zeroed
    DBG_DISABLE_ALL = 1,         ///< every enabled flag 0, debug flag 0
    DBG_RESET_ALL_COUNTERS = 2,  ///< every hit count 0
    DBG_SINGLE_STEP = 3,         ///< only while stopped: step to the next rung
    DBG_ENABLE_BREAKPOINT = 4,   ///< key, D8 outputs byte: set or enable
    DBG_DELETE_BREAKPOINT = 5,   ///< key: entry freed
    DBG_DISABLE_BREAKPOINT = 6,  ///< key: enabled 0
    DBG_READ_BREAKPOINT = 7,     ///< key: echo and hit count
    DBG_RESET_COUNTER = 8,       ///< key: hit count 0
    DBG_READ_HALT_POSITION = 9,  ///< only while stopped
    DBG_SET_OUTPUTS = 10,        ///< D1: outputs byte of every entry
    DBG_READ_ALL_BREAKPOINTS = 11,
    DBG_READ_OUTPUTS = 12,
};

/// Result codes of the debug command.
namespace dbg {
inline constexpr int Ok = 0;
inline constexpr int UnknownSub = 3;
inline constexpr int ShortRequest = 4;  ///< the request lacks bytes its sub-command reads
inline constexpr int TableFull = 6;
inline constexpr int NotStopped = 21;
inline constexpr int NotFound = 26;
}  // namespace dbg

struct BreakpointKey {
    uint32_t network = 0;
    uint32_t rung = 0;
    uint32_t row = 0;
    uint32_t column = 0;
    friend bool operator==(const BreakpointKey&, const BreakpointKey&) = default;
    [[nodiscard]] bool Free() const { return network == 0 && rung == 0 && row == 0 && column == 0; }
};

struct Breakpoint {
    BreakpointKey key;
    uint32_t enabled = 0;
    uint32_t outputsEnabled = 0;
    uint32_t hitCount = 0;
};

/// The interpreter's side of debugging: where it halted and how it resumes.
struct DebugState {
    bool stopped = false;     ///< standing at a breakpoint
    BreakpointKey stopRecord;
    int resumeCode = 0;       ///< -1 single step, 1 continue
    /// The last stop, kept across scans so that a step goes on to a later rung.
    bool stoppedOnce = false;
    uint32_t lastStopNetwork = 0;
    uint32_t lastStopRung = 0;
};

class BreakpointTable {
public:
    /// Runs one sub-command; reply gets the reply data (empty for a status reply).
    int DebugCommand(std::span<const uint8_t> request, DebugState& debug, std::vector<uint8_t>& reply);

    [[nodiscard]] const std::array<Breakpoint, kBreakpointCount>& Entries() const { return m_entries; }
    [[nodiscard]] uint8_t DebugFlag() const { return m_debugFlag; }
    [[nodiscard]] bool OutputsDisabled() const { return m_outputsDisabled; }
    /// The enabled entry at a position, for the interpreter's test; null when none.
    [[nodiscard]] Breakpoint* FindEnabled(const BreakpointKey& key);
    void Clear();

private:
    Breakpoint* Find(const BreakpointKey& key);
    void RecomputeDebugFlag();

    std::array<Breakpoint, kBreakpointCount> m_entries{};
    uint8_t m_debugFlag = 0;
    bool m_outputsDisabled = false;
};

}  // namespace sim
