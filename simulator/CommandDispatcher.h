#pragma once
// The simulated PLC's answer to each editor command: one checked request in,
// a result code out; data replies are left in the request context.
//
// Checks run in this order: refused at a breakpoint (31), locked (16), then
// the command's own checks. Multi-frame commands start with D0 = sequence,
// D1 = flags (bit 0 first, bit 1 last) and pass the sequence check first.

#include "simulator/EditorRequest.h"

#include <cstdint>

namespace sim {

struct SimulatorState;

/// Result codes of the simulator's status replies.
namespace res {
inline constexpr int Ok = 0;
inline constexpr int NoRoom = 1;
inline constexpr int NoAnswer = 2;
inline constexpr int Unknown = 3;
inline constexpr int BadTotal = 4;  ///< also a request shorter than its fields or counts
inline constexpr int NoMemory = 6;
inline constexpr int TooMany = 9;
inline constexpr int FlashFailed = 10;
inline constexpr int EditRefused = 15;
inline constexpr int Locked = 16;
inline constexpr int NotFound = 16;  ///< rung or network not found
inline constexpr int Busy = 17;
inline constexpr int BadSubCommand = 21;
inline constexpr int WrongPassword = 22;
inline constexpr int BadForce = 23;
inline constexpr int NotRunning = 24;
inline constexpr int BadRange = 26;
inline constexpr int NoLogBuffer = 30;
inline constexpr int AtBreakpoint = 31;
}  // namespace res

/// The wire result of a program edit or pass-through status.
[[nodiscard]] int MapProgramEditResult(int status);

/// Runs the command of a request whose address and CRC have passed.
[[nodiscard]] int DispatchEditorCommand(SimulatorState& state, RequestContext& context, bool atBreakpoint);

}  // namespace sim
