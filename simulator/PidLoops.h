#pragma once
// The PID loops of the simulated PLC: up to 8 loops from the system
// attributes, each computing its control variable from its process variable
// every sample time, with deadband, anti-windup and a time-proportioned
// control output, and a step-response autotune.
//
//   PID block:   [count] then per loop [version] [flags] PV CV base-discrete base-register
//                (5 bytes each: BE16 tag ID, memory type, BE16 word offset);
//                version >= 1: [control-output flag]; version >= 2 or the flag set: the
//                control-output block (5 bytes); version 3: [math type].
//                Lengths 22 (v0), 23 (v1 without control output), 28 (v1 with it, v2), 29 (v3).
//   flags:       bit 0 not while stopped, bit 1 reverse acting, bit 2 derivative on PV
//   registers:   R+0 sample (1/100 s), R+1 setpoint, R+2 gain (1/100), R+3 reset, R+4 rate,
//                R+5 deadband, R+6/7 setpoint limits, R+8/9 CV limits, R+10 CV offset,
//                R+11 error (out), R+12 autotune status (out), R+13 autotune timeout (s),
//                R+14 control-output cycle (1/10 s)
//   bits:        D+0 auto, D+1 anti-windup, D+2 PV square root, D+3 saturated (out),
//                D+4 start autotune, D+5 PI tuning

#include "simulator/SimClock.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace sim {

class MemoryTypeTable;

inline constexpr size_t kMaxPidLoops = 8;
inline constexpr double kPidCvSpan = 4096.0;

/// The length of the loop record at the start of the bytes; 0 when they are too short for it.
[[nodiscard]] size_t PidRecordLength(std::span<const uint8_t> record);

/// Autotune results in R+12.
namespace autotune {
inline constexpr uint16_t Running = 0, Done = 1, EndedByUser = 2, NoRoomForStep = 3, NoFit = 4, ZeroSlope = 5,
                          NoDeadTime = 6, OutOfRange = 7;
}

struct PidOperand {
    int type = 0;
    uint32_t index = 0;
    friend bool operator==(const PidOperand&, const PidOperand&) = default;
};

struct PidLoopConfig {
    uint8_t version = 0;
    uint8_t flags = 0;
    PidOperand pv, cv, discrete, registers, controlOutput;
    bool hasControlOutput = false;
    uint8_t mathType = 0;
    friend bool operator==(const PidLoopConfig&, const PidLoopConfig&) = default;
};

class PidLoops {
public:
    /// Reads the loops of a PID block; a loop whose options or operands changed starts over.
    size_t ParsePidLoops(std::span<const uint8_t> block);
    /// Once per main-loop pass while the PID service is open.
    void RunPidLoops(MemoryTypeTable& memory, bool running, const TickClock& clock);
    [[nodiscard]] size_t Count() const { return m_loops.size(); }

private:
    struct Loop {
        PidLoopConfig config;
        // Parameters and the registers they came from.
        double gain = 0, integralFactor = 0, derivativeFactor = 0, setpoint = 0, cvOffset = 0;
        uint16_t lastR0 = 0xFFFF, lastR1 = 0, lastR3 = 0xFFFF, lastR14 = 0xFFFF;
        bool setpointLoaded = false;
        double previousPv = 0, previousError = 0, sum = 0, output = 0;
        bool saturated = false;
        bool wasAuto = false;
        CountdownTimer sample, period, onTime;
        bool periodRunning = false;
        // Autotune.
        bool tuning = false;
        int phase = 0;
        CountdownTimer tuneSample;
        int baselineCount = 0;
        double baseline = 0, cvBefore = 0, stepPercent = 0, lastPv = -1;
        uint32_t startMs = 0;
        std::array<uint16_t, 3> savedGains{};
        struct Sample {
            double t, pv;
        };
        std::vector<Sample> ring;  ///< the last 32 (time, PV) pairs
        size_t samples = 0;
        double bestSlope = 0, bestT = 0, bestPv = 0;
        std::array<double, 7> tPowers{};  ///< sums of t^0 .. t^6
        std::array<double, 4> tPv{};      ///< sums of t^k PV
        double firstT = 0, lastT = 0;
    };

    void LoadPidParameters(Loop& loop, MemoryTypeTable& memory, const TickClock& clock);
    void ComputePid(Loop& loop, MemoryTypeTable& memory, const TickClock& clock);
    void UpdateControlOutput(Loop& loop, MemoryTypeTable& memory, const TickClock& clock);
    bool StartAutotune(Loop& loop, MemoryTypeTable& memory, const TickClock& clock);
    /// True once the autotune has ended, whatever its status.
    bool StepAutotune(Loop& loop, MemoryTypeTable& memory, const TickClock& clock);
    void EndAutotune(Loop& loop, MemoryTypeTable& memory, uint16_t status);
    [[nodiscard]] uint16_t TuneGains(Loop& loop, MemoryTypeTable& memory);

    std::vector<Loop> m_loops;
};

}  // namespace sim
