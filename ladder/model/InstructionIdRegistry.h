#pragma once
// The project-wide instruction registry: filled by the elements' project
// registration before a verification or a download, read by their checks.

#include <cstdint>
#include <vector>

struct CInstructionIdRegistry {
    std::vector<uint8_t> dataLogIds;        ///< one per Data Log instruction
    uint32_t logToFileCount = 0;            ///< Log Data to File instructions
    std::vector<uint32_t> publishTopicIds;  ///< one per MQTT publish instruction, duplicates kept
};

/// The program's one registry.
[[nodiscard]] CInstructionIdRegistry& GetInstructionIdRegistry();
/// Empties the registry.
void ClearInstructionIdRegistry();
