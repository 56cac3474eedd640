#pragma once
// The string-table texts of the tag subsystem, and its message box by id.

#include <cstdint>

inline constexpr uint32_t IDS_UNEXPECTED_BYTE_COUNT = 2337;
inline constexpr uint32_t IDS_UNABLE_TO_GET_DATATYPE = 2376;
inline constexpr uint32_t IDS_UNEXPECTED_DATATYPE = 2381;

/// Registers the subsystem's texts in the program's string table (owner "tags").
void RegisterTagsStrings();

/// Shows the text of a string id (or the missing-text message) with the given
/// type through the program's one message box; returns the button.
int TagsMessageBoxById(uint32_t stringId, uint32_t type);
