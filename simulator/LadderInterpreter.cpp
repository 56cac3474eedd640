/*
 * Walks a ladder program in the store's Program region record by record: network records are
 * skipped, and each rung record's elements run in order on a Frame that holds the power flow and
 * position. The walk ends at the network end or program end mark. End of rung and the plain
 * contacts, coils and branch words on fixed word types are decoded once. They are cached by offset
 * and checked against the element's first 8 bytes at each pass; every other element goes through
 * Dispatch to the family functions. Jumps, FOR/NEXT loops and subroutine calls move the Frame, and
 * a call runs a nested Walk. After anything that may have served editor requests (a breakpoint
 * stop, a call), m_program is fetched again, as the region may have moved.
 */
#include "simulator/LadderInterpreter.h"

#include "simulator/Instructions.h"
#include "simulator/Opcodes.h"

#include <algorithm>
#include <cstring>

namespace sim {

namespace {
// Temp word 1 is set to 1 at the start of every rung.
constexpr size_t kPowerRailWord = 1;

// The steps of decoded elements; a bit step is taken only where the word is
// there and the bit number lies within it, so it needs no check of its own.
enum InterpreterStep : uint8_t {
    // kStepOpcode sends a decoded element through the opcode switch in RunDecoded; the bit steps
    // act on the cached word and mask directly.
    kStepOpcode,  // by the opcode, through the shared steps
    kStepEnd,
    kStepBitLoad,
    kStepBitLoadNot,
    kStepBitAnd,
    kStepBitAndNot,
    kStepBitOr,
    kStepBitOrNot,
    kStepBitStore,
    kStepBitStoreNot,
    kStepBitSet,
    kStepBitReset,
};

// Maps the ten plain contact and coil opcodes to their bit steps; any other opcode gets
// kStepOpcode. Decode calls it only for a bit operand whose word exists and whose bit number is
// below 16.
uint8_t InterpreterBitStep(uint8_t opcode)
{
    switch (opcode) {
    case INST_LDA: return kStepBitLoad;
    case INST_LDAC: return kStepBitLoadNot;
    case INST_AND: return kStepBitAnd;
    case INST_ANDC: return kStepBitAndNot;
    case INST_OR: return kStepBitOr;
    case INST_ORC: return kStepBitOrNot;
    case INST_STA: return kStepBitStore;
    case INST_STAC: return kStepBitStoreNot;
    case INST_SET_COIL: return kStepBitSet;
    case INST_RESET_COIL: return kStepBitReset;
    default: return kStepOpcode;
    }
}
}  // namespace

// The walk's position and power flow for one Walk call. A subroutine call gets a Frame of its own,
// so its rung count and loop state never touch the caller's.
struct LadderInterpreter::Frame {
    uint32_t network = 1;
    uint32_t rung = 1;
    size_t record = 0;   ///< the record being walked
    size_t rungEnd = 0;  ///< the end of the current rung record
    size_t element = 0;  ///< the element being executed, then the next one
    uint32_t PowerFlow = 1;
    unsigned elementCount = 0;
    bool moved = false;  ///< the instruction has placed the next element itself
    bool endOfRung = false;
    bool abort = false;
    bool jumpPending = false;
    std::array<char, kLabelBytes> label{};
    size_t labelLength = 0;
    // FOR state: loops do not nest.
    bool inLoop = false;
    uint16_t remaining = 0;
    size_t loopElement = 0;
    size_t loopRecord = 0;
    uint32_t loopRung = 0;
};

void LadderInterpreter::ExecuteLadderProgram(uint32_t blockOffset)
{
    m_halting = false;
    Walk(blockOffset, NetworkOf(blockOffset));
}

// The network number is the 1-based block table slot holding this offset; an offset found in no
// slot counts as network 1.
uint32_t LadderInterpreter::NetworkOf(uint32_t blockOffset) const
{
    const auto& blocks = m_state.store.BlockTable();
    for (size_t slot = 0; slot < blocks.size(); ++slot)
        if (blocks[slot] && *blocks[slot] == blockOffset)
            return static_cast<uint32_t>(slot + 1);
    return 1;
}

void LadderInterpreter::InvalidProgram(Frame& f)
{
    m_state.ProgramFaultWord |= fault::InvalidProgram;
    Report(plcerr::InvalidProgram);
    f.abort = true;
}

// ---- the walk ----

void LadderInterpreter::Walk(uint32_t blockOffset, uint32_t network)
{
    // Every Walk, a subroutine's included, starts with the program fault word cleared and the
    // Program region fetched anew.
    m_state.ProgramFaultWord = 0;
    m_program = m_state.store.Region(region::Program);
    Frame f;
    f.network = network;
    f.record = blockOffset;
    while (true) {
        // Each record needs a 4-byte head: a BE16 length at byte 0 and its kind at byte 2.
        if (f.record + 4 > m_program.size()) {
            InvalidProgram(f);
            return;
        }
        switch (m_program[f.record + 2]) {
        case record::Rung:
            if (!RunRung(f))
                return;
            break;
        case record::Network: {
            // A network record skips 4 plus the BE16 at its byte 4, so a record at 100 with 6
            // there goes on at 110. A record too short for that word gives SIZE_MAX, which forces
            // the report below.
            const size_t next = f.record + 6 > m_program.size() ? SIZE_MAX : f.record + 4 + Be16(f.record + 4);
            if (next > m_program.size()) {
                Report(plcerr::InvalidProgram);
                return;
            }
            f.record = next;
            break;
        }
        case record::NetworkEnd:
            // A FOR still open at the network's end is reported, and the walk then ends normally.
            if (f.inLoop)
                Report(plcerr::LoopOrRange);
            return;
        case record::ProgramEnd:
            return;
        default:
            InvalidProgram(f);
            return;
        }
    }
}

bool LadderInterpreter::RunRung(Frame& f)
{
    // The length is read only when 6 bytes fit; a length under 8, or one running past the region,
    // makes the rung invalid.
    const size_t length = f.record + 6 <= m_program.size() ? Be16(f.record) : 0;
    if (length < 8 || f.record + length > m_program.size()) {
        InvalidProgram(f);
        return false;
    }
    f.rungEnd = f.record + length;
    // The first element lies past the rung's header, whose length is the BE16 at byte 4.
    f.element = f.record + 4 + Be16(f.record + 4);
    // Branch word 1 is the power rail the compiler loads for a box at the left rail.
    m_state.memory.Array(mem::TempWords)[kPowerRailWord] = 1;
    f.PowerFlow = 1;
    f.elementCount = 0;
    f.endOfRung = false;
    RunElements(f);
    // The rung counter goes up even for an aborted rung.
    ++f.rung;
    if (f.abort)
        return false;
    if (f.jumpPending) {
        f.jumpPending = false;
        return SearchLabel(f);
    }
    // After the end-of-rung element, f.element stands on the next record. A pending jump searches
    // for its label from there instead.
    f.record = f.element;
    return true;
}

// ---- decoded elements ----

// The contacts, coils and branch words on a word that stays put, and the end
// of the rung, run from their decoded form: the operand's word is found once,
// not at every scan. Each decoded element keeps the bytes it was decoded
// from and is decoded again when the program holds others there.
inline const LadderInterpreter::DecodedElement* LadderInterpreter::DecodedAt(size_t at)
{
    // An element with fewer than 8 bytes before the region's end is never cached and runs through
    // Dispatch.
    if (at + sizeof(uint64_t) > m_program.size())
        return nullptr;
    uint64_t head = 0;
    std::memcpy(&head, m_program.data() + at, sizeof head);
    // Elements are decoded in walk order, so the next one mostly stands behind the last.
    size_t place = m_nextDecoded;
    // m_decodedAt maps an offset to a 1-based place in m_decoded, 0 for none. The guess
    // m_nextDecoded spares that lookup while the walk follows the same order.
    if (place >= m_decoded.size() || m_decoded[place].offset != at) {
        const uint32_t slot = at < m_decodedAt.size() ? m_decodedAt[at] : 0;
        if (slot == 0)
            return DecodeAt(at, head);
        place = slot - 1;
    }
    const DecodedElement& d = m_decoded[place];
    // A head that differs from the cached one means the program changed there, and the element is
    // decoded again in the same place.
    if (d.head != head)
        return DecodeAt(at, head);
    m_nextDecoded = place + 1;
    // Elements that were not decoded stay cached too, so later passes find at once that Dispatch
    // must run them.
    return d.decoded ? &d : nullptr;
}

const LadderInterpreter::DecodedElement* LadderInterpreter::DecodeAt(size_t at, uint64_t head)
{
    // The index grows to the region's size, so any offset within it has a place.
    if (m_decodedAt.size() < m_program.size())
        m_decodedAt.resize(m_program.size(), 0);
    uint32_t& slot = m_decodedAt[at];
    const size_t length = std::min<size_t>(m_program[at], m_program.size() - at);
    const DecodedElement decoded = Decode(m_program.subspan(at, length), head);
    if (slot == 0) {
        m_decoded.push_back(decoded);
        slot = static_cast<uint32_t>(m_decoded.size());
    } else {
        m_decoded[slot - 1] = decoded;
    }
    m_nextDecoded = slot;
    return decoded.decoded ? &m_decoded[slot - 1] : nullptr;
}

LadderInterpreter::DecodedElement LadderInterpreter::Decode(std::span<const uint8_t> element, uint64_t head)
{
    DecodedElement d;
    d.head = head;
    d.offset = static_cast<uint32_t>(element.data() - m_program.data());
    const Element e(element);
    d.opcode = e.Opcode();
    // An element too short for its opcode is left to the checks that report it.
    if (element.empty() || d.opcode >= kOpcodeCount || element.size() < kOpcodeInfo[d.opcode].minLength)
        return d;
    // Only end of rung and the contacts, coils and branch words are decoded; any other opcode
    // leaves decoded false.
    switch (d.opcode) {
    case OP_END_OF_RUNG:
        d.decoded = true;
        d.step = kStepEnd;
        break;
    case INST_LDA: case INST_LDAC: case INST_OR: case INST_ORC: case INST_AND: case INST_ANDC:
    case INST_STA: case INST_STAC: case INST_SET_COIL: case INST_RESET_COIL: {
        const PointRef p = PointAt(e, 2);
        d.bit = p.bit;
        d.bitNumber = static_cast<uint8_t>(p.bitNumber);
        d.word = m_state.memory.WordAt(p.type, p.index);
        // The element counts as decoded only for a fixed word type, so the word found here stays
        // valid; a null word is handled by the shared steps.
        d.decoded = MemoryTypeTable::IsFixedWordType(p.type);
        // A bit step needs the word and a bit number below 16; bit number 3 gives mask 0x0008.
        if (d.word != nullptr && d.bit && d.bitNumber < 16) {
            d.step = InterpreterBitStep(d.opcode);
            d.mask = static_cast<uint16_t>(1u << d.bitNumber);
        }
        break;
    }
    case INST_STA_TEMP: case INST_LDA_TEMP: case INST_ORSTA_TEMP:
        // Branch words take the type from byte 4 and a BE16 index from bytes 2-3.
        d.word = m_state.memory.WordAt(e.U8(4), e.Be16(2));
        d.decoded = MemoryTypeTable::IsFixedWordType(e.U8(4));
        break;
    default:
        break;
    }
    return d;
}

inline void LadderInterpreter::RunDecoded(Frame& f, const DecodedElement& d)
{
    uint32_t& pf = f.PowerFlow;
    const auto bitValue = [&d] { return static_cast<uint32_t>((*d.word >> d.bitNumber) & 1u); };
    const auto storeBit = [&d](uint32_t on) {
        *d.word = static_cast<uint16_t>((on & 1u) != 0 ? (*d.word | d.mask) : (*d.word & ~d.mask));
    };
    // Bit steps act on the cached word and mask; every other step falls through to the opcode
    // switch below.
    switch (d.step) {
    case kStepEnd: f.endOfRung = true; return;
    case kStepBitLoad: pf = bitValue(); return;
    case kStepBitLoadNot: pf = bitValue() ^ 1u; return;
    case kStepBitAnd: pf &= bitValue(); return;
    case kStepBitAndNot: pf &= bitValue() ^ 1u; return;
    case kStepBitOr: pf |= bitValue(); return;
    case kStepBitOrNot: pf |= bitValue() ^ 1u; return;
    case kStepBitStore: storeBit(pf); return;
    case kStepBitStoreNot: storeBit(pf ^ 1u); return;
    // Set and reset want exactly 1: a word loaded into the power flow leaves them idle.
    case kStepBitSet: if (pf == 1) storeBit(1); return;
    case kStepBitReset: if (pf == 1) storeBit(0); return;
    default: break;
    }
    switch (d.opcode) {
    case OP_END_OF_RUNG: f.endOfRung = true; break;
    case INST_STA: case INST_STAC: case INST_SET_COIL: case INST_RESET_COIL: {
        uint16_t value = 0;
        if (CoilValue(d.opcode, f.PowerFlow, value))
            StorePointValue(d.word, d.bit, d.bitNumber, value);
        break;
    }
    case INST_STA_TEMP: case INST_LDA_TEMP: case INST_ORSTA_TEMP: BranchWordStep(d.opcode, d.word, f.PowerFlow); break;
    default: f.PowerFlow = ContactFlow(d.opcode, d.bit, PointValue(d.word, d.bit, d.bitNumber), f.PowerFlow); break;
    }
}

void LadderInterpreter::RunElements(Frame& f)
{
    while (true) {
        const size_t at = f.element;
        // An element of length 0 would never move on, one past its rung reads what is no element.
        if (at + 2 > f.rungEnd || f.rungEnd > m_program.size()) {
            InvalidProgram(f);
            return;
        }
        const uint8_t length = m_program[at];
        // A decoded element's length was found valid for its opcode when it was decoded.
        const DecodedElement* d = DecodedAt(at);
        if (d == nullptr) {
            const uint8_t opcode = m_program[at + 1];
            const uint8_t needed = opcode < kOpcodeCount ? kOpcodeInfo[opcode].minLength : 2;
            if (length == 0 || length < needed) {
                InvalidProgram(f);
                return;
            }
        }
        if (at + length > f.rungEnd) {
            InvalidProgram(f);
            return;
        }
        // Elements inside a FOR loop are not counted, so a loop's repeats never reach kWalkLimit;
        // RunRung restarts the count at each rung.
        if (!f.inLoop && ++f.elementCount > kWalkLimit) {
            // The element still runs; the walk returns after it.
            m_state.ProgramFaultWord |= fault::InvalidProgram;
            Report(plcerr::InvalidProgram);
            f.abort = true;
        }
        // With the debug flag on, the walk may stop here while requests are served. False means a
        // halt, or a program now too short for the rung, and the walk ends.
        if (m_state.breakpoints.DebugFlag() != 0) {
            if (!CheckBreakpoint(f, m_program.subspan(at, length))) {
                f.abort = true;
                return;
            }
            d = DecodedAt(at);  // requests served at the breakpoint may have changed the program
        }
        if (d != nullptr) {
            RunDecoded(f, *d);  // never places the next element itself
            f.element = at + length;
        } else {
            f.moved = false;
            // Next and SkipLoop place the next element themselves and set moved.
            Dispatch(f, m_program.subspan(at, length));
            if (!f.moved)
                f.element = at + length;
        }
        if (f.endOfRung || f.abort)
            return;
    }
}

bool LadderInterpreter::SearchLabel(Frame& f)
{
    // Searches forward from the record after the jumping rung. Each record's text from byte 8 up
    // to a NUL is compared with the label, so the search ends at the network end mark and never
    // goes back.
    const std::string_view label(f.label.data(), f.labelLength);
    size_t p = f.element;
    while (true) {
        if (p + 4 > m_program.size()) {
            Report(plcerr::InvalidProgram);
            return false;
        }
        const size_t length = Be16(p);
        const auto text = m_program.subspan(p, std::min(length, m_program.size() - p));
        if (text.size() > 8) {
            const auto nul = std::find(text.begin() + 8, text.end(), uint8_t{0});
            if (nul != text.end() &&
                std::string_view(reinterpret_cast<const char*>(text.data() + 8), static_cast<size_t>(nul - text.begin()) - 8) == label) {
                // The walk resumes at the labelled record itself.
                f.record = p;
                return true;
            }
        }
        if (m_program[p + 2] == record::NetworkEnd) {
            m_state.ProgramFaultWord = fault::NoLabel;
            Report(plcerr::NoLabel);
            return false;
        }
        if (length < 4) {
            InvalidProgram(f);
            return false;
        }
        p += length;
        // Each record passed counts as a rung, which keeps f.rung in step for breakpoints.
        ++f.rung;
        if (p > m_program.size()) {
            Report(plcerr::InvalidProgram);
            return false;
        }
    }
}

// ---- breakpoints ----

bool LadderInterpreter::CheckBreakpoint(Frame& f, std::span<const uint8_t> element)
{
    const ElementPosition pos = GetElementPosition(element);
    // An element without a positive row and column never stops the walk.
    if (pos.row <= 0 || pos.column <= 0)
        return true;
    auto& d = m_state.debug;
    const auto row = static_cast<uint32_t>(pos.row);
    const auto column = static_cast<uint32_t>(pos.column);
    // While resumeCode is -1, the walk stops at the first positioned element of each rung other
    // than the one it last stopped in. Otherwise only an enabled breakpoint at this exact network,
    // rung, row and column stops it, and it counts a hit.
    bool stop = d.resumeCode == -1 &&
                (!d.stoppedOnce || d.lastStopNetwork != f.network || d.lastStopRung != f.rung);
    if (!stop) {
        if (Breakpoint* hit = m_state.breakpoints.FindEnabled({f.network, f.rung, row, column})) {
            ++hit->hitCount;
            stop = true;
        }
    }
    if (!stop)
        return true;

    d.stopRecord = {f.network, f.rung, row, column};
    d.resumeCode = 0;
    d.stopped = true;
    // The walk waits here, serving requests, until one sets a non-zero resumeCode. A stop request
    // from the host sets m_halting instead, which ends this walk and every caller's.
    while (d.resumeCode == 0) {
        if (m_host.StopRequested()) {
            m_halting = true;
            break;
        }
        m_host.ServeWhileStopped();
    }
    d.stopped = false;
    d.stoppedOnce = true;
    d.lastStopNetwork = f.network;
    d.lastStopRung = f.rung;
    // Requests served meanwhile may have moved the store's regions.
    m_program = m_state.store.Region(region::Program);
    return !m_halting && f.rungEnd <= m_program.size();
}

// ---- dispatch ----

void LadderInterpreter::Dispatch(Frame& f, std::span<const uint8_t> element)
{
    // The identity is the element's offset plus 1, so it is never 0, which the data log's table
    // reads as free.
    InstructionContext x{Element(element), f.PowerFlow, m_state.memory, m_host.ElapsedTicks(), m_state, f.abort,
                         static_cast<uint32_t>(element.data() - m_program.data()) + 1};
    switch (element[1]) {
    case OP_END_OF_RUNG: f.endOfRung = true; break;
    case INST_LDA: case INST_LDAC: case INST_OR: case INST_ORC: case INST_AND: case INST_ANDC:
    case INST_LDA_IMME_INPUT: case INST_LDAC_IMME_INPUT: case INST_AND_IMME_INPUT: case INST_ANDC_IMME_INPUT:
        ExecContact(x);
        break;
    case INST_STA: case INST_STAC: case INST_SET_COIL: case INST_RESET_COIL:
    case INST_STA_IMME_OUTPUT: case INST_STAC_IMME_OUTPUT:
        ExecCoil(x);
        break;
    case INST_LDA_POS: case INST_LDA_NEG: case INST_OR_POS: case INST_AND_POS: case INST_OR_NEG: case INST_AND_NEG:
        ExecEdgeContact(x);
        break;
    case INST_STA_TEMP: case INST_LDA_TEMP: case INST_ORSTA_TEMP: ExecBranchWord(x); break;
    case OP_JUMP: Jump(f, element); break;
    case OP_ARITHMETIC: ExecArithmetic(x); break;
    case OP_COMPARE: ExecCompare(x); break;
    case OP_BITWISE: ExecBitwise(x); break;
    case OP_BITWISE_NOT: ExecBitwiseNot(x); break;
    case OP_SQUARE_ROOT: ExecSquareRoot(x); break;
    case OP_SHIFT: ExecShift(x); break;
    case OP_LIMIT: ExecLimit(x); break;
    case OP_TIMER: ExecTimer(x); break;
    case OP_COUNTER: ExecCounter(x); break;
    case OP_ABSOLUTE: ExecAbsolute(x); break;
    case OP_STRING_BLOCK: ExecStringBlock(x); break;
    case OP_MOVE: ExecMove(x); break;
    case OP_MOVE_TABLE: ExecMoveTable(x); break;
    case OP_CONVERSION: ExecConversion(x); break;
    case OP_FORMAT_CONVERSION: ExecFormatConversion(x); break;
    case OP_PACK_BITS: ExecPackBits(x); break;
    case OP_UNPACK_BITS: ExecUnpackBits(x); break;
    case OP_DRUM: ExecDrum(x); break;
    case OP_DATA_LOG: f.PowerFlow = m_state.dataLog.RunDataLog(x); break;
    case OP_THREE_WAY_COMPARE: ExecThreeWayCompare(x); break;
    case OP_ALARM_LIMITS: ExecAlarmLimits(x); break;
    case OP_RATE_OF_CHANGE: ExecRateOfChange(x); break;
    case OP_MIN_MAX: ExecMinMax(x); break;
    case OP_RAMP: ExecRamp(x); break;
    case OP_LINEAR_SCALING: ExecLinearScaling(x); break;
    case OP_NONLINEAR_SCALING: ExecNonlinearScaling(x); break;
    case OP_USER_FAULTS: ExecUserFaults(x); break;
    case OP_FLASHER: ExecFlasher(x); break;
    case OP_STRING_UNPACK: ExecStringUnpack(x); break;
    case OP_STRING_PACK: ExecStringPack(x); break;
    case OP_SWITCH_SCREEN:
        if (f.PowerFlow != 0)
            WriteWord(m_state.memory, mem::SR, x.e.Be16(2), x.e.Be16(4));
        break;
    case OP_ADVANCED_MATH: ExecAdvancedMath(x); break;
    case OP_CALL:
        if (f.PowerFlow != 0)
            CallSubroutine(f, x.e.Be16(2));
        break;
    case OP_RETURN:
        // Return only ends a subroutine's walk; in the main program it does nothing.
        if (f.PowerFlow != 0 && m_depth != 0)
            f.abort = true;
        break;
    case OP_FOR: For(f, element); break;
    case OP_NEXT: Next(f); break;
    // Port, display and network instructions have no effect in the simulator.
    case OP_PORT_OPEN: case OP_PORT_SEND: case OP_PORT_RECEIVE: case OP_PORT_CLOSE:
    case OP_MARQUEE: case OP_MODBUS_MASTER: case OP_NOP_58: case OP_NOP_72: case OP_NOP_73:
        break;
    // Invalid opcodes and those above 73.
    default:
        Report(plcerr::InvalidProgram);
        f.abort = true;
        break;
    }
}

// ---- program flow ----

void LadderInterpreter::Jump(Frame& f, std::span<const uint8_t> element)
{
    // Only a power flow of exactly 1 jumps; a word loaded into the power flow does not.
    if (f.PowerFlow != 1)
        return;
    const auto nul = std::find(element.begin() + 2, element.end(), uint8_t{0});
    // The label is the bytes from 2 up to the first NUL: 'A', 'B', NUL gives length 2.
    const size_t length = static_cast<size_t>(nul - element.begin()) - 2;
    // A label without its NUL, or longer than the buffer takes, is no program the editor makes.
    if (nul == element.end() || length >= kLabelBytes) {
        InvalidProgram(f);
        return;
    }
    std::copy_n(element.begin() + 2, length, f.label.begin());
    f.labelLength = length;
    // The jump takes effect in RunRung, once this rung has ended.
    f.jumpPending = true;
}

void LadderInterpreter::CallSubroutine(Frame& f, uint16_t network)
{
    // Network 0, a number past the block table, a call past the depth limit or an empty slot is
    // ignored without a report.
    if (network == 0 || network > kBlockSlots || m_depth >= kMaxSubroutineDepth)
        return;
    const auto& slot = m_state.store.BlockTable()[network - 1u];
    if (!slot)
        return;
    ++m_depth;
    Walk(*slot, network);
    --m_depth;
    // The called walk may have served requests, so the region is fetched again. A halt inside the
    // call ends the caller's walk too.
    m_program = m_state.store.Region(region::Program);
    if (m_halting)
        f.abort = true;
}

void LadderInterpreter::For(Frame& f, std::span<const uint8_t> element)
{
    if (f.PowerFlow == 0) {
        SkipLoop(f);
        return;
    }
    // A FOR met inside an open loop does nothing.
    if (f.inLoop)
        return;
    const Element e(element);
    const uint16_t kind = e.Be16(2);
    const uint16_t count = kind == kConstantKind ? e.Be16(4) : ReadWord(m_state.memory, kind, e.Be16(4));
    // f.element is still the FOR element's own offset, so NEXT goes back to the element after it.
    f.loopElement = f.element;
    f.loopRecord = f.record;
    f.loopRung = f.rung;
    if (count == 0) {
        SkipLoop(f);
        return;
    }
    f.remaining = count;
    f.inLoop = true;
}

void LadderInterpreter::Next(Frame& f)
{
    if (!f.inLoop) {
        m_state.ProgramFaultWord |= fault::NextWithoutFor;
        Report(plcerr::LoopOrRange);
        return;
    }
    // A count of 3 runs the body 3 times. NEXT takes remaining from 3 to 2 and from 2 to 1,
    // jumping back each time, and 1 to 0 closes the loop. A remaining of 0, as SkipLoop leaves it,
    // closes the loop at once.
    if (f.remaining == 0 || --f.remaining == 0) {
        f.inLoop = false;
        return;
    }
    f.rung = f.loopRung;
    f.record = f.loopRecord;
    // The loop's whole rung is restored, since the body may have crossed rungs before reaching
    // NEXT.
    f.rungEnd = f.loopRecord + Be16(f.loopRecord);
    f.element = f.loopElement + m_program[f.loopElement];
    f.moved = true;
}

void LadderInterpreter::SkipLoop(Frame& f)
{
    // Scans forward from the element after FOR, across rungs, for the NEXT. The loop is marked
    // open with remaining 0, so that NEXT closes it without jumping back.
    size_t record = f.record;
    size_t end = f.rungEnd;
    uint32_t rung = f.rung;
    size_t at = f.element + m_program[f.element];
    f.inLoop = true;
    f.remaining = 0;
    while (true) {
        if (at + 2 > end) {
            InvalidProgram(f);
            return;
        }
        const uint8_t length = m_program[at];
        const uint8_t opcode = m_program[at + 1];
        // NEXT is found by its opcode before its length is checked; the walk then stands on it.
        if (opcode == OP_NEXT)
            break;
        if (length == 0 || at + length > end) {
            InvalidProgram(f);
            return;
        }
        if (opcode != OP_END_OF_RUNG) {
            at += length;
            continue;
        }
        ++rung;
        const size_t next = at + length;
        // Scanning goes on only into a whole rung record of at least 8 bytes.
        const bool nextIsRung = next + 8 <= m_program.size() && m_program[next + 2] == record::Rung &&
                                Be16(next) >= 8 && next + Be16(next) <= m_program.size();
        if (!nextIsRung) {
            // The walk goes on at that record with the loop open: a network end mark then reports it.
            f.rung = rung - 1;
            f.element = next;
            f.endOfRung = true;
            f.moved = true;
            return;
        }
        record = next;
        end = next + Be16(next);
        at = next + 4 + Be16(next + 4);
        // Each rung crossed restarts the element count, as RunRung would.
        f.elementCount = 0;
    }
    f.record = record;
    f.rungEnd = end;
    f.rung = rung;
    f.element = at;
    f.moved = true;
}

}  // namespace sim
