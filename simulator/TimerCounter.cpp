// Timers and counters: the running value and a status word in consecutive
// memory words; status bit 15 is the done output, bit 14 the input of the
// previous execution.

#include "simulator/Instructions.h"

namespace sim {

namespace {

constexpr uint16_t kDone = 0x8000;
constexpr uint16_t kInputMemory = 0x4000;
constexpr uint16_t kBitOperandKind = 0x8000;

enum TimerKind : uint8_t { OnDelay = 0, OffDelay = 1 };
enum CounterDirection : uint8_t { Up = 0, Down = 1 };

/// The reset operand at bytes 14-17: a bit operand when kind bit 15 is set, else a word active when nonzero.
bool ResetActive(const InstructionContext& x)
{
    const uint16_t kind = x.e.Be16(14);
    const uint32_t index = x.e.Be16(16);
    if (kind & kBitOperandKind)
        return ReadPoint(x.memory, PointRef{true, x.e.U8(14) & 0x7Fu, x.e.U8(15), index}) != 0;
    return ReadWord(x.memory, kind, index) != 0;
}

/// The preset: a 32-bit constant, or a word of memory (timers) or two words low first (counters).
uint32_t Preset(const InstructionContext& x, bool wide)
{
    const uint16_t kind = x.e.Be16(4);
    return ReadNumber(x.memory, kind, x.e.Be32(8), wide ? dtype::U32 : dtype::U16);
}

}  // namespace

// Reads the value word at the index in bytes 12-13 and the status in the next word, updates both
// according to the timer kind in byte 3 and the incoming power flow, writes them back, and leaves
// its output in PowerFlow.
void ExecTimer(InstructionContext& x)
{
    const uint8_t timeBase = x.e.U8(2);
    const int type = x.e.Be16(6);
    const uint32_t at = x.e.Be16(12);
    // Any reset operand kind other than a constant makes the on-delay timer retentive; without
    // one, the timer restarts on each rising edge of power.
    const bool hasReset = x.e.Be16(14) != kConstantKind;
    const uint32_t preset = Preset(x, false);
    const uint32_t added = AddedTime(x, timeBase);
    const uint32_t enable = x.PowerFlow;

    uint32_t acc = ReadWord(x.memory, type, at);
    uint16_t status = ReadWord(x.memory, type, uint64_t{at} + 1);
    uint32_t out = 0;

    auto timeUp = [&](uint32_t whenDone, uint32_t whileTiming, bool setDone) {
        // Summed in 64 bits so a large increment cannot wrap below the preset; e.g. preset 100,
        // acc 95, added 10 gives 105, so acc clamps to 100 and out becomes whenDone.
        const uint64_t sum = uint64_t{acc} + added;
        if (sum >= preset) {
            acc = preset;
            status = setDone ? (status | kDone) : (status & ~kDone);
            out = whenDone;
        } else {
            acc = static_cast<uint32_t>(sum);
            out = whileTiming;
        }
    };

    switch (x.e.U8(3)) {
    case OnDelay:
        if (enable != 0) {
            // An active reset wins over power: value and done clear and the output stays off,
            // while input memory is set as for any powered scan.
            if (hasReset && ResetActive(x)) {
                acc = 0;
                status = static_cast<uint16_t>((status & ~kDone) | kInputMemory);
                out = 0;
                break;
            }
            // Without a reset operand, a rising edge (input memory clear) restarts timing from
            // zero.
            if (!hasReset && !(status & kInputMemory)) {
                acc = 0;
                status &= ~kDone;
            }
            status |= kInputMemory;
            // Once done, the timer passes the incoming power flow value through and stops timing.
            if (status & kDone) {
                out = enable;
                break;
            }
            timeUp(1, 0, true);
            if (out == 0)
                status &= ~kDone;
        } else if (!hasReset || ResetActive(x)) {
            acc = 0;
            status &= ~(kDone | kInputMemory);
            out = 0;
        } else {
            // A reset operand makes the timer retentive: value and output stay.
            out = (status & kDone) ? 1 : 0;
        }
        break;
    case OffDelay:
        // Power holds the output on with the value at zero and both status bits set, so the delay
        // starts counting when power drops.
        if (enable != 0) {
            out = 1;
            acc = 0;
            status |= kDone | kInputMemory;
            break;
        }
        // With input memory clear, as in a zeroed status word, done is set and timing starts from
        // zero.
        if (!(status & kInputMemory)) {
            acc = 0;
            status |= kDone;
        }
        status |= kInputMemory;
        // While done is set the output stays on and the value counts up; reaching the preset
        // clears done and turns the output off until power returns.
        if (status & kDone)
            timeUp(0, 1, false);
        else
            out = 0;
        break;
    // Any other kind in byte 3 acts like a powered off-delay timer: output on, value zero.
    default:
        out = 1;
        acc = 0;
        status |= kDone | kInputMemory;
        break;
    }
    // Only the low 16 bits of the value are written.
    WriteWord(x.memory, type, at, static_cast<uint16_t>(acc));
    WriteWord(x.memory, type, uint64_t{at} + 1, status);
    x.PowerFlow = out;
}

void ExecCounter(InstructionContext& x)
{
    // Byte 2 equal to 1 selects a 16-bit count; any other value selects a 32-bit count in two
    // words, which moves the status word from at+1 to at+2.
    const bool wide = x.e.U8(2) != 1;
    const uint8_t direction = x.e.U8(3);
    const int type = x.e.Be16(6);
    const uint32_t at = x.e.Be16(12);
    const uint64_t statusAt = uint64_t{at} + (wide ? 2 : 1);
    // The preset is read as 32 bits even for a 16-bit count.
    const uint32_t preset = Preset(x, true);

    uint32_t count = wide ? ReadNumber(x.memory, static_cast<uint16_t>(type), at, dtype::U32) : ReadWord(x.memory, type, at);
    uint16_t status = ReadWord(x.memory, type, statusAt);
    // Writes memory at once and also updates the local count, so later checks in this call see the
    // stored value.
    auto storeCount = [&](uint32_t c) {
        count = c;
        StoreNumber(x.memory, type, at, wide ? dtype::U32 : dtype::U16, c);
    };

    const bool reset = ResetActive(x);
    // A reset clears done; up counters also zero the count and the whole status word, down
    // counters reload the preset, and any other direction changes only done.
    if (reset) {
        status &= ~kDone;
        if (direction == Up) {
            storeCount(0);
            status = 0;
        } else if (direction == Down) {
            storeCount(preset);
        }
    }
    // Input memory holds the previous power state so only a rising edge counts; a reset scan
    // clears it, so power held through a reset counts again on the next scan.
    if (x.PowerFlow == 0 || reset) {
        status &= ~kInputMemory;
    } else if (!(status & kInputMemory)) {
        status |= kInputMemory;
        // A done counter ignores further edges until it is reset.
        if (!(status & kDone)) {
            if (direction == Up) {
                const uint64_t next = uint64_t{count} + 1;
                // E.g. preset 3, count 2: next is 3, so the count stores 3 and done sets; with
                // preset 0 the first edge stores 0 and sets done.
                if (next >= preset) {
                    storeCount(preset);
                    status |= kDone;
                } else {
                    storeCount(static_cast<uint32_t>(next));
                }
            } else if (direction == Down) {
                // A count already at zero does not wrap; it only sets done.
                if (count == 0) {
                    status |= kDone;
                } else {
                    storeCount(count - 1);
                    // count is already the decremented value here, so count 1 becomes 0 and done
                    // sets.
                    status = (count == 0) ? (status | kDone) : (status & ~kDone);
                }
            }
        }
    }
    // The count was already stored by storeCount; only the status is written here.
    WriteWord(x.memory, type, statusAt, status);
    x.PowerFlow = (status & kDone) ? 1 : 0;
}

}  // namespace sim
