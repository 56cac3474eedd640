#pragma once
// The texts the device command layer shows, and the result-code table that
// turns a failed exchange into its message.

#include <cstdint>
#include <string>

/// Registers the command layer's texts in the program's string table under
/// the owner "comm". Called once at start-up (more calls change nothing).
void RegisterCommStrings();

/// The message of a result code: a string-table id, or a fixed text where the
/// code has no id. Both empty for a code without a message.
struct CommResultMessage {
    uint32_t stringId = 0;
    const char* fixedText = nullptr;
};
[[nodiscard]] CommResultMessage FindCommResultMessage(int result);
/// The text of a string id of the table; "Unable to load error string from
/// resources." when it has none.
[[nodiscard]] std::string CommStringText(uint32_t stringId);
/// The text of a result code's message (through the string table), empty when it has none.
[[nodiscard]] std::string CommResultText(int result);

// String ids the layer uses outside the result table.
inline constexpr uint32_t IDS_COMM_NUBRIX_NOT_INITIALIZED = 2180;
inline constexpr uint32_t IDS_COMM_UNKNOWN_ERROR = 2128;
