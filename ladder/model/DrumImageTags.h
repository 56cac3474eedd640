#pragma once
// The drum keeps its operand tags in fields only the drum element can read;
// the element library installs a reader so the model can resolve them
// without linking it.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

struct CDrumImageTags {
    int mode = 0;  ///< the record's type byte as it stands
    uint32_t resetTagId = 0;
    uint32_t currentStepTagId = 0;
    uint32_t currentCountTagId = 0;
    uint32_t jogTagId = 0;
    std::vector<uint32_t> stepTagIds;   ///< one per output the record carries
    std::vector<uint32_t> eventTagIds;  ///< one per step, event modes only
};

/// Nothing for a record the reader cannot make sense of.
using DrumImageTagReader = std::function<std::optional<CDrumImageTags>(std::span<const uint8_t> record)>;

/// An empty reader makes drum records fail to resolve.
void SetDrumImageTagReader(DrumImageTagReader reader);
