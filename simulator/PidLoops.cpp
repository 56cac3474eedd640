/*
 * Runs up to eight PID loops over the simulator's word memory. ParsePidLoops decodes a block's
 * loop records into configs and keeps a loop's runtime state when its config is unchanged;
 * RunPidLoops, called once per pass, drives each loop. In auto, a loop recomputes its CV each time
 * its sample countdown runs out, and ComputePid reloads its parameters from the loop's registers
 * first; between samples it only times the on/off control output. In manual, the start-autotune
 * bit runs a step-response tune whose fitted result is written back as gain, reset and rate.
 * Parameters, bits and outputs all live in memory at operand offsets and are reread on use, so a
 * Loop holds only the integrator, previous values, timers and autotune accumulators.
 */
#include "simulator/PidLoops.h"

#include "simulator/MemoryTypeTable.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

// Bit masks tested against the record's flags byte.
enum PidFlag : uint8_t { NotWhileStopped = 1, ReverseActing = 2, DerivativeOnPv = 4 };
// Word offsets from the base register operand. Gain, Reset and Rate are consecutive, and the
// autotune save and restore loops rely on that by writing Gain + k for k = 0..2.
enum PidRegister : uint32_t {
    SampleTime = 0, Setpoint = 1, Gain = 2, Reset = 3, Rate = 4, Deadband = 5, SetpointLow = 6, SetpointHigh = 7,
    CvLow = 8, CvHigh = 9, CvOffset = 10, ErrorOut = 11, TuneStatus = 12, TuneTimeout = 13, CycleTime = 14,
};
// Word offsets from the base discrete operand; each bit occupies a whole word and counts as set
// when nonzero.
enum PidBit : uint32_t { Auto = 0, AntiWindup = 1, PvSquareRoot = 2, Saturated = 3, StartTune = 4, PiTuning = 5 };

// Two bytes that are not read here, the memory type, then a big-endian word offset.
constexpr size_t kPidOperandBytes = 5;
constexpr size_t kPidRing = 32;
// The slope fit starts once more than this many PV changes have been seen.
constexpr size_t kPidFitAfter = 16;
constexpr int kPidBaselineSamples = 10;
// A tenth of kPidCvSpan (4096 / 10 = 409.6), added to the CV as the autotune step.
constexpr double kPidStep = 409.6;

// A failed read yields 0, so an operand outside memory acts as a zero word.
uint16_t PidWord(const MemoryTypeTable& memory, const PidOperand& o, uint32_t n)
{
    return memory.Read(o.type, o.index + n).value_or(0);
}
void PidSetWord(MemoryTypeTable& memory, const PidOperand& o, uint32_t n, uint16_t v)
{
    (void)memory.Write(o.type, o.index + n, v);
}

// For example, the bytes xx xx 02 00 40 starting at at give type 2 and index 0x0040 = 64.
PidOperand PidOperandAt(std::span<const uint8_t> r, size_t at)
{
    return {r[at + 2], static_cast<uint32_t>((r[at + 3] << 8) | r[at + 4])};
}

// Saturates instead of wrapping, so -3 gives 0 and 70000 gives 65535; the cast drops any fraction.
uint16_t PidClampWord(double v)
{
    return static_cast<uint16_t>(std::clamp(v, 0.0, 65535.0));
}

}  // namespace

size_t PidRecordLength(std::span<const uint8_t> record)
{
    // Every version needs the 22 bytes of version, flags and four operands.
    if (record.size() < 22)
        return 0;
    size_t length = 22;
    // Version 1 reads its control-output flag at byte 22: zero gives 23 bytes, nonzero adds the
    // 5-byte control-output operand for 28.
    if (record[0] == 1)
        length = record.size() < 23 ? 0 : (record[22] ? 28 : 23);
    else if (record[0] == 2)
        length = 28;
    else if (record[0] >= 3)
        length = 29;
    // A record that runs past the available bytes reports 0, which stops parsing.
    return length <= record.size() ? length : 0;
}

// Returns the offset just past the last whole record, counting the leading count byte; records
// after a short one are not read.
size_t PidLoops::ParsePidLoops(std::span<const uint8_t> block)
{
    std::vector<PidLoopConfig> configs;
    size_t at = 1;
    const unsigned count = block.empty() ? 0 : block[0];
    for (unsigned k = 0; k < count; ++k) {
        // The min keeps subspan from being asked for an offset beyond the end once earlier records
        // used up the block.
        const size_t length = PidRecordLength(block.subspan(std::min(at, block.size())));
        if (length == 0)
            break;
        const auto r = block.subspan(at, length);
        PidLoopConfig c;
        c.version = r[0];
        c.flags = r[1];
        c.pv = PidOperandAt(r, 2);
        c.cv = PidOperandAt(r, 2 + kPidOperandBytes);
        c.discrete = PidOperandAt(r, 2 + 2 * kPidOperandBytes);
        c.registers = PidOperandAt(r, 2 + 3 * kPidOperandBytes);
        c.hasControlOutput = length >= 28 && r[22] != 0;
        if (length >= 28)
            c.controlOutput = PidOperandAt(r, 23);
        if (length >= 29)
            c.mathType = r[28];
        // Records beyond kMaxPidLoops are still stepped over, so the returned offset covers them,
        // but they are not kept.
        if (configs.size() < kMaxPidLoops)
            configs.push_back(c);
        at += length;
    }
    // Loops past the new count are dropped, and added ones start from default state with wasAuto
    // false.
    std::vector<Loop> loops(configs.size());
    for (size_t k = 0; k < configs.size(); ++k) {
        // An unchanged loop keeps its state; a changed one starts as on entering auto.
        if (k < m_loops.size() && m_loops[k].config == configs[k])
            loops[k] = std::move(m_loops[k]);
        loops[k].config = configs[k];
    }
    m_loops = std::move(loops);
    return at;
}

// Gain is R2 / 100 (250 gives 2.5). The integral factor is R0 * gain / (R3 * 10): R0 = 100, R3 =
// 50 gives 100 * 2.5 / 500 = 0.5. The derivative factor is R4 * 10 / R0 * gain: R4 = 20 gives 5. A
// zero R3 or R0 turns that term off.
void PidLoops::LoadPidParameters(Loop& loop, MemoryTypeTable& memory, const TickClock& clock)
{
    const PidOperand& r = loop.config.registers;
    const uint16_t r0 = PidWord(memory, r, SampleTime);
    const uint16_t r3 = PidWord(memory, r, Reset);
    loop.gain = PidWord(memory, r, Gain) / 100.0;
    loop.integralFactor = r3 == 0 ? 0.0 : r0 * loop.gain / (r3 * 10.0);
    loop.derivativeFactor = r0 == 0 ? 0.0 : PidWord(memory, r, Rate) * 10.0 / r0 * loop.gain;
    loop.lastR0 = r0;
    loop.lastR3 = r3;
    loop.cvOffset = PidWord(memory, r, CvOffset);
    const uint16_t r1 = PidWord(memory, r, Setpoint);
    // R1 is copied into loop.setpoint on the first load and on every change after that.
    if (!loop.setpointLoaded || r1 != loop.lastR1) {
        loop.setpoint = r1;
        loop.lastR1 = r1;
        loop.setpointLoaded = true;
    }
    const uint16_t r14 = PidWord(memory, r, CycleTime);
    // lastR14 starts at 0xFFFF, so the first load also stops the timers unless R14 holds 0xFFFF.
    if (r14 != loop.lastR14) {
        // A new cycle time restarts the control-output timing.
        loop.lastR14 = r14;
        loop.periodRunning = false;
        loop.period.Stop();
        loop.onTime.Stop();
    }
    (void)clock;
}

void PidLoops::ComputePid(Loop& loop, MemoryTypeTable& memory, const TickClock& clock)
{
    LoadPidParameters(loop, memory, clock);
    const PidOperand& r = loop.config.registers;
    const PidOperand& d = loop.config.discrete;
    const double low = PidWord(memory, r, SetpointLow), high = PidWord(memory, r, SetpointHigh);
    // With swapped limits (low above high), the setpoint is used unclamped.
    const double setpoint = low <= high ? std::clamp(loop.setpoint, low, high) : loop.setpoint;
    double pv = PidWord(memory, loop.config.pv, 0);
    // With the square-root bit set, PV 400 becomes 20, and the setpoint is compared on that scale.
    if (PidWord(memory, d, PvSquareRoot) != 0)
        pv = std::sqrt(pv);
    // Direct acting gives PV - setpoint; reverse acting gives setpoint - PV.
    double error = (loop.config.flags & ReverseActing) ? setpoint - pv : pv - setpoint;
    // An error smaller in size than R5 counts as zero; R5 = 0 never zeroes it.
    if (std::fabs(error) < PidWord(memory, r, Deadband))
        error = 0;
    const double cvLow = PidWord(memory, r, CvLow), cvHigh = PidWord(memory, r, CvHigh);
    // With anti-windup on and the last output saturated, the error is not integrated when it would
    // push the output further past the limit it sits at.
    const bool windup = PidWord(memory, d, AntiWindup) != 0 && loop.saturated &&
                        ((error < 0 && loop.output <= cvLow) || (error > 0 && loop.output >= cvHigh));
    if (!windup)
        loop.sum += error;
    const double derivative = (loop.config.flags & DerivativeOnPv) ? pv - loop.previousPv : error - loop.previousError;
    // Position form: output = sum * integralFactor + gain * error + derivativeFactor * derivative
    // + CV offset.
    double output = loop.sum * loop.integralFactor + loop.gain * error + loop.derivativeFactor * derivative + loop.cvOffset;
    loop.saturated = false;
    if (output < cvLow || output > cvHigh) {
        // Taking the min and max of the two limits still gives a valid clamp range when the limits
        // are swapped.
        output = std::clamp(output, std::min(cvLow, cvHigh), std::max(cvLow, cvHigh));
        loop.saturated = true;
    }
    loop.output = output;
    PidSetWord(memory, loop.config.cv, 0, PidClampWord(std::trunc(output)));
    PidSetWord(memory, d, Saturated, loop.saturated ? 1 : 0);
    // Written as a two's-complement word, so an error of -5.7 is truncated to -5 and stored as
    // 0xFFFB.
    PidSetWord(memory, r, ErrorOut, static_cast<uint16_t>(static_cast<int16_t>(std::clamp(std::trunc(error), -32768.0, 32767.0))));
    loop.previousPv = pv;
    loop.previousError = error;
    // The next sample is due after R0 tens of ms (100 is 1 s).
    loop.sample.Start(clock, CountdownTimer::TensOfMs, PidWord(memory, r, SampleTime));
    UpdateControlOutput(loop, memory, clock);
}

// Time-proportions the control output: within each period of R14 tenths of a second, the output is
// on for a share equal to CV / 4096.
void PidLoops::UpdateControlOutput(Loop& loop, MemoryTypeTable& memory, const TickClock& clock)
{
    if (!loop.config.hasControlOutput)
        return;
    const PidOperand& r = loop.config.registers;
    // Switches the output off when the on-time has just run out.
    if (loop.onTime.Remaining() != 0 && loop.onTime.UpdateCountdown(clock) == 0)
        PidSetWord(memory, loop.config.controlOutput, 0, 0);
    // While a period is still counting down, there is nothing more to do.
    if (loop.periodRunning && loop.period.UpdateCountdown(clock) != 0)
        return;
    const uint16_t cycle = PidWord(memory, r, CycleTime);
    loop.period.Start(clock, CountdownTimer::HundredsOfMs, cycle);
    // With a cycle of 0, periodRunning stays false, so each call starts a new period.
    loop.periodRunning = cycle != 0;
    const double cv = std::clamp(static_cast<double>(PidWord(memory, loop.config.cv, 0)), static_cast<double>(PidWord(memory, r, CvLow)),
                                 static_cast<double>(PidWord(memory, r, CvHigh)));
    // The on-time in ms: CV 2048 with cycle 10 (1 s) gives 2048 * 10 * 100 / 4096 = 500 ms.
    const auto on = static_cast<uint32_t>(cv * cycle * 100.0 / kPidCvSpan);
    loop.onTime.Start(clock, CountdownTimer::Milliseconds, on);
    PidSetWord(memory, loop.config.controlOutput, 0, on != 0 ? 1 : 0);
}

void PidLoops::RunPidLoops(MemoryTypeTable& memory, bool running, const TickClock& clock)
{
    for (Loop& loop : m_loops) {
        // A skipped loop does not update wasAuto, so it keeps the auto state it last saw.
        if ((loop.config.flags & NotWhileStopped) && !running)
            continue;
        const PidOperand& d = loop.config.discrete;
        const bool isAuto = PidWord(memory, d, Auto) != 0;
        if (isAuto) {
            if (!loop.wasAuto) {
                // Entering auto: the output goes on from the present CV.
                LoadPidParameters(loop, memory, clock);
                const double cv = PidWord(memory, loop.config.cv, 0);
                if (loop.integralFactor != 0)
                    loop.sum = (cv - loop.cvOffset) / loop.integralFactor;
                loop.output = cv;
                ComputePid(loop, memory, clock);
            } else if (loop.sample.UpdateCountdown(clock) == 0) {
                ComputePid(loop, memory, clock);
            } else {
                UpdateControlOutput(loop, memory, clock);
            }
        } else {
            const bool start = PidWord(memory, d, StartTune) != 0;
            // StartAutotune refuses only when R0 is 0. The start bit is then cleared, so the start
            // is not retried every pass.
            if (start && !loop.tuning) {
                if (!StartAutotune(loop, memory, clock))
                    PidSetWord(memory, d, StartTune, 0);
            } else if (loop.tuning && !start) {
                EndAutotune(loop, memory, autotune::EndedByUser);
            } else if (loop.tuning && StepAutotune(loop, memory, clock)) {
                PidSetWord(memory, d, StartTune, 0);
            }
        }
        loop.wasAuto = isAuto;
    }
}

// ---- autotune ----

bool PidLoops::StartAutotune(Loop& loop, MemoryTypeTable& memory, const TickClock& clock)
{
    const PidOperand& r = loop.config.registers;
    const uint16_t interval = PidWord(memory, r, SampleTime);
    // A zero sample time would give no sample cadence, so the tune is refused.
    if (interval == 0)
        return false;
    loop.tuning = true;
    loop.phase = 0;
    loop.baselineCount = 0;
    loop.baseline = 0;
    loop.ring.clear();
    loop.ring.reserve(kPidRing);
    loop.samples = 0;
    loop.bestSlope = 0;
    loop.tPowers.fill(0);
    loop.tPv.fill(0);
    loop.lastPv = -1;
    loop.tuneSample.Start(clock, CountdownTimer::TensOfMs, interval);
    PidSetWord(memory, r, TuneStatus, autotune::Running);
    return true;
}

void PidLoops::EndAutotune(Loop& loop, MemoryTypeTable& memory, uint16_t status)
{
    const PidOperand& r = loop.config.registers;
    PidSetWord(memory, r, TuneStatus, status);
    // Phase 1 means the CV step and the gain changes were applied, so an unsuccessful end restores
    // R2..R4 and the CV from before the step.
    if (status != autotune::Done && loop.phase == 1) {
        for (uint32_t k = 0; k < 3; ++k)
            PidSetWord(memory, r, Gain + k, loop.savedGains[k]);
        PidSetWord(memory, loop.config.cv, 0, PidClampWord(loop.cvBefore));
    }
    loop.tuning = false;
}

bool PidLoops::StepAutotune(Loop& loop, MemoryTypeTable& memory, const TickClock& clock)
{
    const PidOperand& r = loop.config.registers;
    if (loop.tuneSample.UpdateCountdown(clock) != 0)
        return false;
    loop.tuneSample.Start(clock, CountdownTimer::TensOfMs, PidWord(memory, r, SampleTime));
    const double pv = PidWord(memory, loop.config.pv, 0);
    // Phase 0 averages ten PV samples into the baseline before stepping the CV.
    if (loop.phase == 0) {
        loop.baseline += pv;
        if (++loop.baselineCount < kPidBaselineSamples)
            return false;
        loop.baseline /= kPidBaselineSamples;
        loop.cvBefore = PidWord(memory, loop.config.cv, 0);
        // CV 1000 with CvHigh 4095 gives 1409.6; if CvHigh is 1000 or less, the truncated step
        // cannot rise and the tune ends with NoRoomForStep.
        const double stepped = std::min(loop.cvBefore + kPidStep, static_cast<double>(PidWord(memory, r, CvHigh)));
        if (std::trunc(stepped) <= loop.cvBefore) {
            EndAutotune(loop, memory, autotune::NoRoomForStep);
            return true;
        }
        // The step as a percentage of the span: (1409 - 1000) * 100 / 4096 ≈ 9.99.
        loop.stepPercent = (std::trunc(stepped) - loop.cvBefore) * 100.0 / kPidCvSpan;
        PidSetWord(memory, loop.config.cv, 0, PidClampWord(std::trunc(stepped)));
        loop.startMs = clock.Milliseconds();
        for (uint32_t k = 0; k < 3; ++k)
            loop.savedGains[k] = PidWord(memory, r, Gain + k);
        // R2 is set to 100 (1.00), and R3 and R4 to 0, once the old values are saved for
        // EndAutotune.
        PidSetWord(memory, r, Gain, 100);
        PidSetWord(memory, r, Reset, 0);
        PidSetWord(memory, r, Rate, 0);
        PidSetWord(memory, r, ErrorOut, 0);
        loop.lastPv = pv;
        loop.phase = 1;
        return false;
    }
    // Seconds since the step; the unsigned ms difference stays correct across counter wraparound.
    const double t = (clock.Milliseconds() - loop.startMs) / 1000.0;
    // Only samples where the PV changed are recorded, so firstT and lastT bound the changing part
    // of the response.
    if (pv != loop.lastPv) {
        loop.lastPv = pv;
        if (loop.samples == 0)
            loop.firstT = t;
        loop.lastT = t;
        ++loop.samples;
        if (loop.ring.size() == kPidRing)
            loop.ring.erase(loop.ring.begin());
        loop.ring.push_back({t, pv});
        // Until the ring is full, the fit uses only the samples collected so far; identical times
        // give a zero denominator and a slope of 0.
        if (loop.samples > kPidFitAfter) {
            // The least-squares slope of the window; its steepest place is the inflection point.
            double st = 0, sp = 0, stt = 0, stp = 0;
            for (const auto& s : loop.ring) {
                st += s.t;
                sp += s.pv;
                stt += s.t * s.t;
                stp += s.t * s.pv;
            }
            const double n = static_cast<double>(loop.ring.size());
            const double den = n * stt - st * st;
            const double slope = den != 0 ? (n * stp - st * sp) / den : 0;
            if (std::fabs(slope) > std::fabs(loop.bestSlope)) {
                loop.bestSlope = slope;
                // The window's mean time and mean PV lie on the fitted line, so they serve as the
                // tangent point.
                loop.bestT = st / n;
                loop.bestPv = sp / n;
            }
        }
        // Adds t^0..t^6 into tPowers and t^0..t^3 * PV into tPv, which are the sums the cubic fit
        // needs.
        double power = 1;
        for (size_t k = 0; k < loop.tPowers.size(); ++k) {
            loop.tPowers[k] += power;
            if (k < loop.tPv.size())
                loop.tPv[k] += power * pv;
            power *= t;
        }
    }
    // Runs until R13 seconds have passed since the step.
    if (t < PidWord(memory, r, TuneTimeout))
        return false;
    EndAutotune(loop, memory, TuneGains(loop, memory));
    return true;
}

uint16_t PidLoops::TuneGains(Loop& loop, MemoryTypeTable& memory)
{
    if (loop.samples == 0)
        return autotune::NoFit;
    // The cubic through the samples: normal equations solved by Gaussian elimination.
    std::array<std::array<double, 5>, 4> m{};
    // Normal equations for a cubic fit: row i holds the sums of t^(i+j) and, in the last column,
    // the sum of t^i * PV.
    for (size_t i = 0; i < 4; ++i) {
        for (size_t j = 0; j < 4; ++j)
            m[i][j] = loop.tPowers[i + j];
        m[i][4] = loop.tPv[i];
    }
    // Gauss-Jordan elimination with partial pivoting clears each column from every other row,
    // leaving a diagonal system; a zero pivot means the samples cannot determine a cubic.
    for (size_t c = 0; c < 4; ++c) {
        size_t pivot = c;
        for (size_t i = c + 1; i < 4; ++i)
            if (std::fabs(m[i][c]) > std::fabs(m[pivot][c]))
                pivot = i;
        if (m[pivot][c] == 0)
            return autotune::NoFit;
        std::swap(m[c], m[pivot]);
        for (size_t i = 0; i < 4; ++i) {
            if (i == c)
                continue;
            const double f = m[i][c] / m[c][c];
            for (size_t j = c; j < 5; ++j)
                m[i][j] -= f * m[c][j];
        }
    }
    std::array<double, 4> a{};
    for (size_t i = 0; i < 4; ++i)
        a[i] = m[i][4] / m[i][i];
    // Evaluates a0 + a1 t + a2 t^2 + a3 t^3 in Horner form.
    const auto cubic = [&a](double t) { return a[0] + t * (a[1] + t * (a[2] + t * a[3])); };
    const double span = loop.lastT - loop.firstT;
    double final = 0;
    int points = 0;
    // The settled value is the mean of the cubic at six points, from 90 % to 95 % of the sampled
    // span.
    for (int k = 90; k <= 95; ++k) {
        final += cubic(loop.firstT + span * k / 100.0);
        ++points;
    }
    if (points == 0 || span <= 0)
        return autotune::NoFit;
    final /= points;
    if (loop.bestSlope == 0 || loop.stepPercent == 0)
        return autotune::ZeroSlope;
    // The tangent at the inflection point: where it leaves the baseline and where it reaches the end.
    const double crossing = loop.bestT + (loop.baseline - loop.bestPv) / loop.bestSlope;
    const double reach = loop.bestT + (final - loop.bestPv) / loop.bestSlope;
    const double deadTime = crossing;  // times count from the step
    if (deadTime <= 0)
        return autotune::NoDeadTime;
    const double timeConstant = reach - crossing;
    // With L = 2 s, T = 10 s and a rise of 500 for a 10 % step, the process gain is 50 and ratio =
    // 50 * 2 / 10 = 10. A zero T makes the ratio infinite, which gives ZeroSlope.
    double ratio = ((final - loop.baseline) / loop.stepPercent) * deadTime / timeConstant;
    if (!(loop.config.flags & ReverseActing))
        ratio = -ratio;
    if (ratio == 0 || !std::isfinite(ratio))
        return autotune::ZeroSlope;
    const bool pi = PidWord(memory, loop.config.discrete, PiTuning) != 0;
    // In the example, PID mode gives gain 1.2 / 10 = 0.12, reset 2 * 2 = 4 s and rate 1 s. A
    // negative ratio after the sign flip gives a negative gain and OutOfRange.
    double gain = (pi ? 0.9 : 1.2) / ratio;
    double reset = (pi ? 3.0 : 2.0) * deadTime;
    double rate = pi ? 0.0 : 0.5 * deadTime;
    if (gain < 0 || reset < 0 || rate < 0)
        return autotune::OutOfRange;
    // The caps keep the scaled registers at most 9999, 60000 and 6000.
    gain = std::min(gain, 99.99);
    reset = std::min(reset, 6000.0);
    rate = std::min(rate, 600.0);
    const PidOperand& r = loop.config.registers;
    // Stored as gain in hundredths (0.12 becomes 12) and reset and rate in tenths of a second (4 s
    // becomes 40).
    PidSetWord(memory, r, Gain, PidClampWord(std::round(gain * 100)));
    PidSetWord(memory, r, Reset, PidClampWord(std::round(reset * 10)));
    PidSetWord(memory, r, Rate, PidClampWord(std::round(rate * 10)));
    return autotune::Done;
}

}  // namespace sim
