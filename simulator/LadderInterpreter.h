#pragma once
// The instruction interpreter: walks one program block (a network of the
// program region) record by record and runs each rung's elements over the
// memory image.
//
//   record:  [BE16 total length] [type: 1 rung, 2 network, 3 network end, 4 end of program] [-]
//            [BE16 header length H] [label or name, NUL-terminated, from byte 8]
//   rung:    element records from byte 4 + H; the last one has opcode 0
//   network: the next record starts at byte 4 + H
//
// Runs on the PLC thread only. While it stands at a breakpoint it serves the
// editor's requests through its host and comes back when told to resume.

#include "simulator/SimulatorState.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace sim {

/// Elements one rung may run outside a FOR loop; the next one stops the program.
inline constexpr unsigned kWalkLimit = 341;
/// Subroutine calls that may be in progress at once.
inline constexpr unsigned kMaxSubroutineDepth = 8;
/// The jump label buffer; labels of up to 35 characters fit.
inline constexpr size_t kLabelBytes = 36;

namespace plcerr {
inline constexpr int InvalidProgram = 101;
inline constexpr int NoLabel = 102;
inline constexpr int LoopOrRange = 103;
inline constexpr int UserFault = 112;
}  // namespace plcerr

/// Program fault word bits.
namespace fault {
inline constexpr uint16_t InvalidProgram = 0x0001;
inline constexpr uint16_t NoLabel = 0x0002;  ///< the whole word
inline constexpr uint16_t DataRange = 0x0003;
inline constexpr uint16_t NextWithoutFor = 0x0020;
inline constexpr uint16_t UserFault = 0x0080;
}  // namespace fault

/// What the interpreter needs of the PLC thread around it.
class InterpreterHost {
public:
    /// One round of the editor's requests while stopped at a breakpoint.
    virtual void ServeWhileStopped() = 0;
    /// True once the simulator is being stopped: a stopped walk must end.
    [[nodiscard]] virtual bool StopRequested() const = 0;
    /// Elapsed count of each time base (ms, 10 ms, 100 ms, s) since the previous pass.
    [[nodiscard]] virtual const std::array<uint32_t, 4>& ElapsedTicks() const = 0;

protected:
    ~InterpreterHost() = default;
};

class LadderInterpreter {
public:
    LadderInterpreter(SimulatorState& state, InterpreterHost& host) : m_state(state), m_host(host) {}

    /// Walks the block that starts at a program offset: the network record, its
    /// rungs, up to its end mark. Breakpoints compare with the network whose
    /// block this is (its slot in the block table), network 1 for any other start.
    void ExecuteLadderProgram(uint32_t blockOffset);

    [[nodiscard]] unsigned SubroutineDepth() const { return m_depth; }

private:
    struct Frame;
    /// An element decoded the first time it runs: its operand word found once.
    struct DecodedElement {
        uint64_t head = 0;  ///< the element's first 8 bytes as decoded; other bytes decode it again
        uint16_t* word = nullptr;
        uint32_t offset = 0;  ///< where it stands in the program
        uint8_t opcode = 0;
        uint8_t bitNumber = 0;
        bool bit = false;
        bool decoded = false;  ///< false: the element runs through Dispatch
        /// What the scan does, chosen once: a bit of a word it holds runs without the opcode's checks.
        uint8_t step = 0;
        uint16_t mask = 0;  ///< the bit of a bit step
    };

    void Walk(uint32_t blockOffset, uint32_t network);
    /// Runs the rung at the frame's record; false when the walk must return.
    bool RunRung(Frame& f);
    /// The element loop of one rung, starting at the frame's element.
    void RunElements(Frame& f);
    /// Looks for the pending label from the frame's position on; false when the walk must return.
    bool SearchLabel(Frame& f);
    /// Stops at the element when a breakpoint or a single step asks for it; false when the walk must end.
    bool CheckBreakpoint(Frame& f, std::span<const uint8_t> element);
    void Dispatch(Frame& f, std::span<const uint8_t> element);
    /// The decoded form of the element at a program offset, or null for one that Dispatch runs.
    const DecodedElement* DecodedAt(size_t at);
    const DecodedElement* DecodeAt(size_t at, uint64_t head);
    [[nodiscard]] DecodedElement Decode(std::span<const uint8_t> element, uint64_t head);
    void RunDecoded(Frame& f, const DecodedElement& d);

    void Jump(Frame& f, std::span<const uint8_t> element);
    void CallSubroutine(Frame& f, uint16_t network);
    void For(Frame& f, std::span<const uint8_t> element);
    void Next(Frame& f);
    /// Moves the frame to the element before the first NEXT (skipping the loop body).
    void SkipLoop(Frame& f);

    /// Error 101 for a record or element that the walk cannot follow.
    void InvalidProgram(Frame& f);
    void Report(int code) { m_state.SetPlcError(code); }
    [[nodiscard]] uint32_t NetworkOf(uint32_t blockOffset) const;
    [[nodiscard]] uint16_t Be16(size_t at) const { return static_cast<uint16_t>((m_program[at] << 8) | m_program[at + 1]); }
    /// A record header lies within the region.
    [[nodiscard]] bool RecordFits(size_t at) const { return at + 6 <= m_program.size(); }

    SimulatorState& m_state;
    InterpreterHost& m_host;
    std::span<const uint8_t> m_program;
    unsigned m_depth = 0;
    /// Set when the simulator stops while a walk stands at a breakpoint: every level returns.
    bool m_halting = false;
    // The decoded elements and, by program offset, 1 + their place (0: none yet).
    std::vector<DecodedElement> m_decoded;
    std::vector<uint32_t> m_decodedAt;
    /// The place of the decoded element the walk most likely meets next: the one behind the last.
    size_t m_nextDecoded = 0;
};

}  // namespace sim
