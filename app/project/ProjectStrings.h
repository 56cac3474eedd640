#pragma once
// The string-table texts of the project attributes and the screen conversion.

#include <cstdint>
#include <span>

#include "platform/base/StringTable.h"

inline constexpr uint32_t IDS_SEND_ATTRIBUTES_FAILED = 2137;
inline constexpr uint32_t IDS_UNABLE_TO_OPEN_PROJECT_FILE = 2412;
inline constexpr uint32_t IDS_CONVERTING_SCREEN = 3619;

[[nodiscard]] std::span<const plat::StringEntry> ProjectStrings();
void RegisterProjectStrings();
