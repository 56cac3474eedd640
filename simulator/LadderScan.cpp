#include "simulator/PlcRuntime.h"

#include "simulator/RequestHandoff.h"

#include <chrono>

// The program scan's entry points into the instruction interpreter.

namespace sim {

namespace {
// While stopped at a breakpoint the thread waits this long between request checks.
constexpr auto kStoppedPoll = std::chrono::milliseconds(1);
}  // namespace

void PlcRuntime::ExecuteLadderProgram()
{
    // The main program: network 1 at the start of the program region.
    m_interpreter.ExecuteLadderProgram(0);
}

void PlcRuntime::ExecuteProgramBlock(uint32_t blockOffset, int /*flags*/)
{
    m_interpreter.ExecuteLadderProgram(blockOffset);
}

void PlcRuntime::ServeWhileStopped()
{
    ServiceEditorRequest(true);
    if (m_handoff)
        (void)m_handoff->WaitForStop(kStoppedPoll);
}

}  // namespace sim
