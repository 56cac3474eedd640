/*
 * Declares the numeric ids under which the dialogs' texts are looked up in the string table.
 * Callers and kTagDatabaseStrings both refer to these constants, so each value is the only link
 * between a name and its text. Two names sharing one value would make both of them find the same
 * text.
 */
#pragma once
// String ids of the tag database, tag entry and expression editor dialogs.

#include <cstdint>

// The ids 2369 and 2371 to 2375 are declared here, but their texts come from the tag dialogs' own
// registration; 2372 has no name in this file.
inline constexpr uint32_t IDS_TAG_NAME_ALREADY_EXISTS = 2369;
inline constexpr uint32_t IDS_TAG_NAME_IS_EMPTY = 2371;
inline constexpr uint32_t IDS_STRING_COUNT_RANGE = 2373;
inline constexpr uint32_t IDS_INITIAL_VALUE_INVALID = 2374;
inline constexpr uint32_t IDS_INITIAL_VALUES_FULL = 2375;
// From here on, each id has its text in kTagDatabaseStrings.
inline constexpr uint32_t IDS_MAX_TAG_LIMIT_FIRST_ROW = 2386;
inline constexpr uint32_t IDS_TAG_IN_USE = 2387;
inline constexpr uint32_t IDS_TAG_IN_USE_CONTINUE = 2388;
inline constexpr uint32_t IDS_LOSE_MODIFICATIONS = 2391;
inline constexpr uint32_t IDS_DELETE_SELECTED_TAGS = 2504;
inline constexpr uint32_t IDS_DELETE_UNUSED_TAGS = 2505;
inline constexpr uint32_t IDS_NO_UNUSED_TAGS = 2506;
inline constexpr uint32_t IDS_TAG_LIST_EMPTY = 2507;
inline constexpr uint32_t IDS_APPLY_CHANGES = 2530;
inline constexpr uint32_t IDS_ADD_NEW_TAG = 2639;
inline constexpr uint32_t IDS_EDIT_TAG_DETAILS_TITLE = 2648;
inline constexpr uint32_t IDS_ADD_NEW_TAG_DETAILS_TITLE = 2649;
inline constexpr uint32_t IDS_EDIT_TAG_DETAILS = 2650;
inline constexpr uint32_t IDS_ADD_NEW_TAG_DETAILS = 2651;
inline constexpr uint32_t IDS_EXPECTED = 2673;
inline constexpr uint32_t IDS_COLUMN_TAG_NAME = 2725;
inline constexpr uint32_t IDS_COLUMN_TAG_NUMBER = 2739;
inline constexpr uint32_t IDS_COLUMN_DATA_TYPE = 2740;
inline constexpr uint32_t IDS_COLUMN_INITIAL_VALUE = 2743;
inline constexpr uint32_t IDS_DISCARD_TAG_CHANGES = 3507;
inline constexpr uint32_t IDS_EXPRESSION_STRING = 3527;
inline constexpr uint32_t IDS_ADDRESS_LABEL = 3528;
inline constexpr uint32_t IDS_MAX_OPERATORS = 3537;
inline constexpr uint32_t IDS_MAX_OPERANDS = 3538;
inline constexpr uint32_t IDS_SELECT_WRITE_TAG = 3542;
inline constexpr uint32_t IDS_SELECT_WRITE_TAG_ACCUMULATOR = 3543;
inline constexpr uint32_t IDS_EXPRESSION_RECURSIVE = 3544;
inline constexpr uint32_t IDS_EXPRESSION_EMPTY = 3546;
inline constexpr uint32_t IDS_DEFINE_EXPRESSION = 3550;
inline constexpr uint32_t IDS_EXPRESSION_NOT_STRING = 3551;
inline constexpr uint32_t IDS_TAG_NOT_FOUND_RESTART = 3588;
inline constexpr uint32_t IDS_REPLACE_LOG_ENTRY = 3621;
inline constexpr uint32_t IDS_DEFINE_DISPLAY_EXPRESSION = 3623;
inline constexpr uint32_t IDS_DEFINE_WRITE_EXPRESSION = 3624;
// Its text takes one %d, the tag-name length limit, which is what DuplicateTag passes.
inline constexpr uint32_t IDS_DUPLICATE_NOT_ALL_ADDED = 3625;
