/*
 * Keeps the one registry as a function-local static and empties it by assigning a
 * default-constructed value.
 */
#include "ladder/model/InstructionIdRegistry.h"

CInstructionIdRegistry& GetInstructionIdRegistry()
{
    static CInstructionIdRegistry registry;
    return registry;
}

void ClearInstructionIdRegistry() { GetInstructionIdRegistry() = CInstructionIdRegistry{}; }
