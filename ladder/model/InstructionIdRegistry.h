#pragma once
// The project-wide instruction registry: filled by the elements' project
// registration before a verification or a download, read by their checks.

#include <cstdint>
#include <map>
#include <set>
#include <vector>

struct CInstructionIdRegistry {
    std::vector<uint8_t> dataLogIds;        ///< one per Data Log instruction
    uint32_t logToFileCount = 0;            ///< Log Data to File instructions
    std::vector<uint32_t> publishTopicIds;  ///< one per MQTT publish instruction, duplicates kept
    /// EtherNet/IP connection number -> assembly numbers of the explicit-message instructions.
    std::map<uint8_t, std::set<uint8_t>> explicitAssemblyUse;
};

/// The program's one registry.
[[nodiscard]] CInstructionIdRegistry& GetInstructionIdRegistry();
/// Empties the registry.
void ClearInstructionIdRegistry();
