// The process box instructions: drum sequencer, three-way compare, alarm
// limits, change of value, running minimum and maximum, ramp, linear and
// non-linear scaling, user-defined faults and the flasher. Those that keep
// state keep it in the memory words behind their operand.

#include "simulator/Instructions.h"

#include <bit>

namespace sim {

namespace {

// Marks an operand slot that is not used: a drum with no jog input, an empty output or event entry
// in its tables.
constexpr uint16_t kNoOperand = 0xFFFF;
// Bit 15 of a drum table kind word: together with flag bit 1 of the instruction, the entry names a
// single bit rather than a word.
constexpr uint16_t kKindIsBit = 0x8000;

/// The value of a drum operand: a bit operand when the flags allow it and its bit byte says so.
PointRef DrumInput(const Element& e, size_t typeAt, size_t indexAt, size_t bitAt, bool bitsAllowed)
{
    // The top bit of the bit byte selects a bit operand and the low seven bits give its bit
    // number; without the flag the byte is read but ignored.
    const uint8_t bitByte = e.U8(bitAt);
    const bool bit = bitsAllowed && (bitByte & 0x80) != 0;
    return {bit, bitByte & 0x7Fu, e.U8(typeAt), e.Be16(indexAt)};
}

/// A drum table operand: kind (bit 15 with the flag: a bit, type = low byte, bit = high byte AND 0x1F) and index.
PointRef DrumTableOperand(uint16_t kind, uint16_t index, bool bitsAllowed)
{
    // Example with bits allowed: kind 0x8305 gives bit 3 (0x83 AND 0x1F) of type 5 (the low byte).
    // Without the flag the whole kind word is the type.
    if (bitsAllowed && (kind & kKindIsBit) != 0)
        return {true, static_cast<unsigned>((kind >> 8) & 0x1F), kind & 0xFF, index};
    return {false, 0, kind, index};
}

/// The previous-scan value of a point, as the edge contacts see it.
uint16_t PreviousPoint(MemoryTypeTable& memory, const PointRef& p)
{
    // Reads the image copy of the word rather than live memory, so comparing it with ReadPoint
    // shows an edge. Bit numbers of 16 and above read as 0.
    const uint16_t word = memory.ReadImage(p.type, p.index);
    if (!p.bit)
        return word;
    return p.bitNumber < 16 ? static_cast<uint16_t>((word >> p.bitNumber) & 1u) : 0;
}

// The numeric types from U16 through Float in dtype order; the instructions that test this do
// nothing for other types.
bool IsProcessType(int t) { return t >= dtype::U16 && t <= dtype::Float; }

/// Adds the pass's time to an elapsed-time word; true, with the word cleared, once it reaches the period.
bool PeriodElapsed(InstructionContext& x, int type, uint64_t at, uint32_t period, uint8_t timeBase)
{
    // The sum is formed in 32 bits and stored as 16. When the period is reached, the word restarts
    // at 0 and the time past the period is dropped. Example: period 100, 30 ticks a pass: 30, 60,
    // 90, then 120 gives true and a cleared word.
    const uint32_t time = uint32_t{ReadWord(x.memory, type, at)} + AddedTime(x, timeBase);
    const bool reached = time >= period;
    WriteWord(x.memory, type, at, reached ? uint16_t{0} : static_cast<uint16_t>(time));
    return reached;
}

}  // namespace

void ExecDrum(InstructionContext& x)
{
    const Element& e = x.e;
    // Flag bit 0 gives event steps, which carry an event operand in each step entry; bit 1 allows
    // bit operands everywhere.
    const uint8_t flags = e.U8(2);
    const bool eventSteps = (flags & 1) != 0;
    const bool bitsAllowed = (flags & 2) != 0;
    const int stepType = e.U8(6);
    const uint32_t stepIndex = e.Be16(8);
    const int timeType = e.U8(7);
    const uint32_t timeIndex = e.Be16(10);
    const unsigned outputs = e.U8(17);
    const unsigned steps = e.U8(18);
    // The output table is 4 bytes per output (kind, index) and moves by two bytes when bits are
    // allowed. Step entries are 4 bytes (preset time, pattern), or 8 with an event operand kind
    // and index. Example: 3 outputs with bits allowed puts the outputs at 22 and the steps at 34.
    const size_t outputTable = 20 + (bitsAllowed ? 2 : 0);
    const size_t stepTable = outputTable + 4 * size_t{outputs};
    const size_t stepBytes = eventSteps ? 8 : 4;

    bool stepped = false;
    bool reset = false;
    const PointRef resetInput = DrumInput(e, 3, 4, 19, bitsAllowed);
    // The reset input or the first-scan system word loads the preset step from byte 12. It counts
    // as a step, so time is not counted this pass and the new step's time is loaded below.
    if (ReadPoint(x.memory, resetInput) != 0 || ReadWord(x.memory, mem::SD, sys::SD_FirstScan) != 0) {
        WriteWord(x.memory, stepType, stepIndex, e.U8(12));
        stepped = reset = true;
    } else if (e.Be16(14) != kNoOperand) {
        const PointRef jog = DrumInput(e, 13, 14, 20, bitsAllowed);
        // The jog steps only on a rising edge: 1 now and 0 in the previous scan's image.
        stepped = ReadPoint(x.memory, jog) == 1 && PreviousPoint(x.memory, jog) == 0;
    }
    // With no power flow and no reset or jog, the drum stands: time is frozen and the outputs keep
    // their last pattern.
    if (x.PowerFlow == 0 && !stepped)
        return;

    uint32_t step = ReadWord(x.memory, stepType, stepIndex);
    auto entry = [&](uint32_t s) { return stepTable + s * stepBytes; };
    bool event = true;
    // The step's time counts only while its event operand reads 1; a step with no event operand
    // always counts.
    if (eventSteps && e.Be16(entry(step) + 4) != kNoOperand) {
        const PointRef p = DrumTableOperand(e.Be16(entry(step) + 4), e.Be16(entry(step) + 6), bitsAllowed);
        event = ReadPoint(x.memory, p) == 1;
    }
    uint32_t remaining = ReadWord(x.memory, timeType, timeIndex);
    if (event && !stepped) {
        const uint32_t added = AddedTime(x, e.U8(16));
        // Counts down and stops at zero. Example: 50 left and 70 added gives 0, so the step ends
        // this pass.
        remaining = remaining > added ? remaining - added : 0;
        WriteWord(x.memory, timeType, timeIndex, static_cast<uint16_t>(remaining));
    }
    // Time left: the drum's output is off and the outputs are not rewritten this pass.
    if (remaining != 0 && !stepped) {
        x.PowerFlow = 0;
        return;
    }
    // On the last step (step + 1 reaching the step count), a finished time keeps the step and
    // turns the output on. A reset always takes the other branch, so it loads its preset step's
    // time.
    if (!reset && step + 1 >= steps) {
        x.PowerFlow = 1;
    } else {
        // A reset stays at the preset step; time and jog move on by one.
        if (!reset)
            ++step;
        WriteWord(x.memory, stepType, stepIndex, static_cast<uint16_t>(step));
        // The new step's preset time is loaded into the time word, so its countdown starts on the
        // next pass.
        WriteWord(x.memory, timeType, timeIndex, e.Be16(entry(step)));
        x.PowerFlow = 0;
    }
    // Bit i of the step's pattern drives output i. Only 16 outputs can be driven, and entries
    // marked as unused are skipped.
    const uint16_t pattern = e.Be16(entry(step) + 2);
    for (unsigned i = 0; i < outputs && i < 16; ++i) {
        const size_t at = outputTable + 4 * size_t{i};
        if (e.Be16(at) == kNoOperand)
            continue;
        WritePoint(x.memory, DrumTableOperand(e.Be16(at), e.Be16(at + 2), bitsAllowed), (pattern >> i) & 1u);
    }
}

void ExecThreeWayCompare(InstructionContext& x)
{
    if (x.PowerFlow == 0)
        return;
    const int type = x.e.DataType(2);
    // All three outputs are written each pass, so exactly one of greater, equal and less is on.
    const int order = CompareTyped(type, ValueAt(x, 4, 16, type), ValueAt(x, 6, 20, type));
    WritePoint(x.memory, OutputAt(x.e, 7, 8, 24), order > 0);
    WritePoint(x.memory, OutputAt(x.e, 9, 10, 26), order == 0);
    WritePoint(x.memory, OutputAt(x.e, 11, 12, 28), order < 0);
    x.PowerFlow = 1;
}

void ExecAlarmLimits(InstructionContext& x)
{
    if (x.PowerFlow == 0)
        return;
    const int type = x.e.DataType(2);
    const uint32_t value = ValueAt(x, 4, 24, type);
    bool hh = false, h = false, l = false, ll = false;
    // Checks from the top down with strict comparisons: above high-high also sets high, and below
    // low-low also sets low. Example: high-high 100, high 80 and a value of 90 sets only high. All
    // four outputs are rewritten, so they drop once the value is back in range.
    if (CompareTyped(type, value, ValueAt(x, 6, 28, type)) > 0)
        hh = h = true;
    else if (CompareTyped(type, value, ValueAt(x, 8, 32, type)) > 0)
        h = true;
    else if (CompareTyped(type, ValueAt(x, 12, 40, type), value) > 0)
        l = ll = true;
    else if (CompareTyped(type, ValueAt(x, 10, 36, type), value) > 0)
        l = true;
    WritePoint(x.memory, OutputAt(x.e, 13, 14, 44), hh);
    WritePoint(x.memory, OutputAt(x.e, 15, 16, 46), h);
    WritePoint(x.memory, OutputAt(x.e, 17, 18, 48), l);
    WritePoint(x.memory, OutputAt(x.e, 19, 20, 50), ll);
    x.PowerFlow = 1;
}

void ExecRateOfChange(InstructionContext& x)
{
    const int type = x.e.DataType(2);
    if (!IsProcessType(type))
        return;
    // Behind the watched value: its status word, the elapsed time and the previous value.
    const int watchedType = x.e.U8(7);
    const uint64_t watched = x.e.Be16(16);
    // The status word follows the watched value (one or two words by type). Bit 0 marks that
    // sampling has started.
    const uint64_t status = watched + WordsOf(type);
    const uint64_t elapsed = status + 1;
    const uint64_t previous = status + 2;
    const uint16_t state = ReadWord(x.memory, watchedType, status);
    // Losing power flow clears the status, so the next powered pass takes a fresh first sample
    // instead of using a stale one.
    if (x.PowerFlow == 0) {
        if (state & 1)
            WriteWord(x.memory, watchedType, status, 0);
        return;
    }
    const uint32_t value = ReadNumber(x.memory, static_cast<uint16_t>(watchedType), static_cast<uint32_t>(watched), type);
    // The first powered pass only stores the sample and starts the time; no result is written
    // until a full period has passed.
    if (state == 0) {
        WriteWord(x.memory, watchedType, status, 1);
        WriteWord(x.memory, watchedType, elapsed, 0);
        StoreNumber(x.memory, watchedType, previous, type, value);
        return;
    }
    if (!PeriodElapsed(x, watchedType, elapsed, ValueAt(x, 5, 12, dtype::U16), x.e.U8(3)))
        return;
    const uint32_t before = ReadNumber(x.memory, static_cast<uint16_t>(watchedType), static_cast<uint32_t>(previous), type);
    // The result is this sample minus the previous one, in the operand's type; the current sample
    // then becomes the new previous sample.
    StoreNumber(x.memory, x.e.U8(9), x.e.Be16(18), type, SubtractTyped(type, value, before));
    StoreNumber(x.memory, watchedType, previous, type, value);
}

void ExecMinMax(InstructionContext& x)
{
    if (x.PowerFlow == 0)
        return;
    const int type = x.e.DataType(2);
    if (!IsProcessType(type))
        return;
    const int inputType = x.e.U8(4), minType = x.e.U8(6), maxType = x.e.U8(8);
    const uint32_t minIndex = x.e.Be16(14), maxIndex = x.e.Be16(16);
    const uint32_t input = ReadNumber(x.memory, static_cast<uint16_t>(inputType), x.e.Be16(12), type);
    // While the reset input is on, both minimum and maximum follow the input, so tracking starts
    // again from the present value.
    if (ReadPoint(x.memory, OutputAt(x.e, 9, 10, 18)) != 0) {
        StoreNumber(x.memory, minType, minIndex, type, input);
        StoreNumber(x.memory, maxType, maxIndex, type, input);
        return;
    }
    // Comparisons use the operand's type, so signed and float values order correctly even though
    // all of them are carried in a uint32_t.
    if (CompareTyped(type, input, ReadNumber(x.memory, static_cast<uint16_t>(minType), minIndex, type)) < 0)
        StoreNumber(x.memory, minType, minIndex, type, input);
    if (CompareTyped(type, input, ReadNumber(x.memory, static_cast<uint16_t>(maxType), maxIndex, type)) > 0)
        StoreNumber(x.memory, maxType, maxIndex, type, input);
}

void ExecRamp(InstructionContext& x)
{
    const int type = x.e.DataType(2);
    if (!IsProcessType(type))
        return;
    // The state block: the output value, then a status word and an elapsed-time word.
    const int blockType = x.e.U8(14);
    const uint64_t valueAt = x.e.Be16(40);
    const uint64_t statusAt = valueAt + WordsOf(type);
    const uint64_t elapsedAt = statusAt + 1;
    const PointRef reachedOutput = OutputAt(x.e, 15, 16, 42);
    // Status bit 0 marks the ramp as running; bit 2 mirrors the reached output.
    uint16_t status = ReadWord(x.memory, blockType, statusAt);
    if (x.PowerFlow == 0) {
        if (status & 1)
            WriteWord(x.memory, blockType, statusAt, 0);
        return;
    }
    if (status == 0) {
        // The start takes bit 2 from the output's current state, so the output is only rewritten
        // when reaching actually changes.
        status = static_cast<uint16_t>(1u | (ReadPoint(x.memory, reachedOutput) != 0 ? 4u : 0u));
        WriteWord(x.memory, blockType, statusAt, status);
        WriteWord(x.memory, blockType, elapsedAt, 0);
        return;
    }
    if (!PeriodElapsed(x, blockType, elapsedAt, ValueAt(x, 10, 32, dtype::U16), x.e.U8(17)))
        return;
    const uint32_t target = ValueAt(x, 4, 20, type);
    const uint32_t start = ValueAt(x, 6, 24, type);
    // Each period adds the step operand to the held value, which starts from whatever the value
    // word already holds. Example: value 95, step 10 and target 100 gives 105, which is clamped to
    // 100 and marks the ramp as reached.
    uint32_t value = AddTyped(type, ReadNumber(x.memory, static_cast<uint16_t>(blockType),
                                                static_cast<uint32_t>(valueAt), type),
                              ValueAt(x, 8, 28, type));
    bool reached = false;
    if (CompareTyped(type, value, target) > 0) {
        value = target;
        reached = true;
    } else if (CompareTyped(type, value, start) < 0) {
        value = start;
        reached = true;
    }
    StoreNumber(x.memory, blockType, valueAt, type, value);
    // The output and status are written only on a change of the reached state, not on every
    // period.
    if (reached != ((status & 4) != 0)) {
        status = static_cast<uint16_t>(reached ? status | 4u : status & ~4u);
        WriteWord(x.memory, blockType, statusAt, status);
        WritePoint(x.memory, reachedOutput, reached);
    }
}

namespace {

/// out_min + (in - in_min) * span_out / span_in, rounded half up in 32-bit integers
/// (unsigned division) or computed in single precision; nothing when the input span is empty.
std::optional<uint32_t> ScaleLinear(int type, uint32_t in, uint32_t inMin, uint32_t inMax, uint32_t outMin,
                                    uint32_t outMax)
{
    // Float values arrive as bit patterns in a uint32_t and are turned back into floats for the
    // sum.
    if (type == dtype::Float) {
        const float a = std::bit_cast<float>(inMin), b = std::bit_cast<float>(inMax);
        if (a == b)
            return std::nullopt;
        const float c = std::bit_cast<float>(outMin), d = std::bit_cast<float>(outMax);
        const float r = c + (std::bit_cast<float>(in) - a) * (d - c) / (b - a);
        return std::bit_cast<uint32_t>(r);
    }
    if (CompareTyped(type, inMax, inMin) == 0)
        return std::nullopt;
    uint32_t spanIn = inMax - inMin;
    uint32_t spanOut = outMax - outMin;
    // When the input range runs downward, both spans are negated, which keeps their ratio and
    // leaves the unsigned divisor positive.
    if (CompareTyped(type, inMax, inMin) < 0) {
        spanIn = 0u - spanIn;
        spanOut = 0u - spanOut;
    }
    // This is out_min plus span_out times (in - in_min) over span_in, with half the divisor added
    // for rounding. Example: in 1, input 0 to 3, output 0 to 2 gives (0 + 2 + 1) / 3 = 1. One-word
    // types keep only their low 16 bits.
    const uint32_t r = (spanIn * outMin + spanOut * (in - inMin) + spanIn / 2) / spanIn;
    return WordsOf(type) == 1 ? r & 0xFFFFu : r;
}

}  // namespace

void ExecLinearScaling(InstructionContext& x)
{
    if (x.PowerFlow == 0)
        return;
    const int type = x.e.DataType(2);
    if (!IsProcessType(type))
        return;
    const auto r = ScaleLinear(type, ValueAt(x, 4, 16, type), ValueAt(x, 6, 20, type), ValueAt(x, 8, 24, type),
                               ValueAt(x, 10, 28, type), ValueAt(x, 12, 32, type));
    // An empty input span clears power flow and still writes 0 to the destination.
    if (!r)
        x.PowerFlow = 0;
    StoreNumber(x.memory, x.e.U8(14), x.e.Be16(36), type, r.value_or(0));
}

void ExecNonlinearScaling(InstructionContext& x)
{
    if (x.PowerFlow == 0)
        return;
    const int type = x.e.DataType(2);
    // The point count is the low nibble of byte 3. Fewer than two points leave the destination and
    // power flow untouched.
    const unsigned points = x.e.U8(3) & 0x0F;
    if (!IsProcessType(type) || points < 2)
        return;
    const uint32_t in = ValueAt(x, 5, 8, type);
    // Each point takes 12 bytes from offset 16: the x operand's type is at +1 and its value at +4,
    // the y operand's type at +3 and its value at +8.
    auto xAt = [&](unsigned i) { return ValueAt(x, 16 + 12 * size_t{i} + 1, 16 + 12 * size_t{i} + 4, type); };
    auto yAt = [&](unsigned i) { return ValueAt(x, 16 + 12 * size_t{i} + 3, 16 + 12 * size_t{i} + 8, type); };
    unsigned i = 1;
    // Picks the first segment whose upper x is not below the input, but never past the last point.
    // Example: x = 0, 10, 20 and input 15 gives the segment from 10 to 20; input 25 also uses that
    // last segment.
    while (i + 1 < points && CompareTyped(type, xAt(i), in) < 0)
        ++i;
    const auto r = ScaleLinear(type, in, xAt(i - 1), xAt(i), yAt(i - 1), yAt(i));
    if (!r)
        x.PowerFlow = 0;
    StoreNumber(x.memory, x.e.U8(7), x.e.Be16(12), type, r.value_or(0));
}

void ExecUserFaults(InstructionContext& x)
{
    const PointRef output = OutputAt(x.e, 5, 6, 12);
    const int codeType = x.e.U8(4);
    const uint32_t codeIndex = x.e.Be16(10);
    // The reset input clears the output and code word whether or not the rung has power, and
    // before any condition is checked.
    if (ReadPoint(x.memory, OutputAt(x.e, 7, 8, 14)) != 0) {
        WritePoint(x.memory, output, 0);
        WriteWord(x.memory, codeType, codeIndex, 0);
    }
    if (x.PowerFlow == 0)
        return;
    const unsigned n = x.e.U8(2);
    for (unsigned k = 0; k < n; ++k) {
        // Each condition takes 16 bytes from offset 16. Byte +1 holds the comparison, +3 and +6
        // the tested value, +5 and +8 the limit, and +12 the code bits. Comparisons 1 to 6 are ==,
        // !=, <, >, <= and >=; any other code never holds.
        const size_t at = 16 + 16 * size_t{k};
        const int type = x.e.DataType(at);
        const uint32_t value = ReadNumber(x.memory, x.e.U8(at + 3), x.e.Be16(at + 6), type);
        const int order = CompareTyped(type, value, ValueAt(x, at + 5, at + 8, type));
        bool holds = false;
        switch (x.e.U8(at + 1)) {
        case 1: holds = order == 0; break;
        case 2: holds = order != 0; break;
        case 3: holds = order < 0; break;
        case 4: holds = order > 0; break;
        case 5: holds = order <= 0; break;
        case 6: holds = order >= 0; break;
        default: break;
        }
        if (!holds)
            continue;
        WritePoint(x.memory, output, 1);
        // Codes of the holding conditions are ORed in, and they stay set until the reset input
        // clears them.
        WriteWord(x.memory, codeType, codeIndex,
                  static_cast<uint16_t>(ReadWord(x.memory, codeType, codeIndex) | x.e.Be16(at + 12)));
        // With byte 9 set, the first holding condition raises the user fault and aborts the scan,
        // so later conditions are not checked.
        if (x.e.U8(9) != 0) {
            x.state.ProgramFaultWord |= fault::UserFault;
            x.state.SetPlcError(plcerr::UserFault);
            x.abort = true;
            return;
        }
    }
}

void ExecFlasher(InstructionContext& x)
{
    const PointRef output = OutputAt(x.e, 6, 7, 16);
    const int stateType = x.e.U8(9);
    const uint64_t statusAt = x.e.Be16(18);
    const uint64_t elapsedAt = statusAt + 1;
    // Status bit 0 marks the flasher as running; bit 1 is set while the output is on.
    const uint16_t status = ReadWord(x.memory, stateType, statusAt);
    if (x.PowerFlow == 0) {
        if (status & 1) {
            WriteWord(x.memory, stateType, statusAt, 0);
            WritePoint(x.memory, output, 0);
        }
        return;
    }
    // The first powered pass turns the output on at once, with status 3.
    if (status == 0) {
        WritePoint(x.memory, output, 1);
        WriteWord(x.memory, stateType, elapsedAt, 0);
        WriteWord(x.memory, stateType, statusAt, 3);
        return;
    }
    if (!PeriodElapsed(x, stateType, elapsedAt, ValueAt(x, 5, 12, dtype::U16), x.e.U8(3)))
        return;
    // Each elapsed period toggles the output. Example: status 3 goes to 1 with the output off,
    // then 1 goes back to 3 with the output on.
    const bool on = (status & 2) == 0;
    WriteWord(x.memory, stateType, statusAt, static_cast<uint16_t>(on ? status | 2u : status & ~2u));
    WritePoint(x.memory, output, on);
}

}  // namespace sim
