#pragma once
// The debug sub-commands of message code 63, shared by the online manager and
// the online-edit download.

#include <cstdint>
#include <span>
#include <vector>

class CCommInterface;

enum DEBUG_SUB_COMMAND : uint8_t {
    DBG_DELETE_ALL = 0,
    DBG_DISABLE_ALL = 1,
    DBG_RESET_ALL_COUNTERS = 2,
    DBG_SINGLE_STEP = 3,
    DBG_ENABLE_BREAKPOINT = 4,
    DBG_DELETE_BREAKPOINT = 5,
    DBG_DISABLE_BREAKPOINT = 6,
    DBG_READ_BREAKPOINT = 7,
    DBG_RESET_COUNTER = 8,
    DBG_READ_HALT_POSITION = 9,
    DBG_SET_OUTPUTS = 10,
    DBG_READ_ALL_BREAKPOINTS = 11,
    DBG_READ_OUTPUTS = 12,
};

inline constexpr size_t kDebugReplySize = 250;

/// Sends the sub-command with its data; the reply (echoed code first) goes
/// into reply when given. False when the exchange failed.
bool SendDebugSubCommand(CCommInterface& comm, uint8_t subCommand, std::span<const uint8_t> data,
                         std::vector<uint8_t>* reply = nullptr);
