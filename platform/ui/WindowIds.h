#pragma once
// Command ids as the window system takes them.

#include <cstdint>

/// wx takes ids below 32767 only and reserves 4999 to 5999 for its stock
/// items; command ids outside that room are moved for the window system and
/// back again.
[[nodiscard]] int CommandToWindowId(uint32_t commandId);
[[nodiscard]] uint32_t WindowIdToCommand(int windowId);
