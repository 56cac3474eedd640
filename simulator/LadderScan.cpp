#include "simulator/PlcRuntime.h"

// The program scan's entry points. The instruction interpreter runs the
// program region and the interrupt block from here; until it exists a scan
// runs no instruction and leaves the program fault word as it is.

namespace sim {

void PlcRuntime::ExecuteLadderProgram() {}

void PlcRuntime::ExecuteProgramBlock(uint32_t /*blockOffset*/, int /*flags*/) {}

}  // namespace sim
