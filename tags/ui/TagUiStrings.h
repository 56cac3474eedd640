#pragma once
// The string-table texts of the tag controls and tag dialogs.

#include <cstdint>

inline constexpr uint32_t IDS_DEFINE_VALID_TAG = 2368;
inline constexpr uint32_t IDS_TAG_NAME_EXISTS = 2369;
inline constexpr uint32_t IDS_TAG_NAME_EMPTY = 2371;
inline constexpr uint32_t IDS_STRING_CHARACTER_COUNT = 2373;
inline constexpr uint32_t IDS_INITIAL_VALUE_NOT_VALID = 2374;
inline constexpr uint32_t IDS_CANNOT_ACCOMMODATE_INITIAL_VALUES = 2375;
inline constexpr uint32_t IDS_IO_TYPE_NOT_VALID_FOR = 2442;
inline constexpr uint32_t IDS_DEFAULT_DATATYPE_QUESTION = 2508;
inline constexpr uint32_t IDS_SELECT_DIFFERENT_COLUMN = 2519;
inline constexpr uint32_t IDS_EXCEL_MAPPING_RELATION = 2652;
inline constexpr uint32_t IDS_SPECIFY_LOG_FILE_NAME = 3600;

/// Registers the texts (owner "tags_ui").
void RegisterTagUiStrings();
