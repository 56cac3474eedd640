/*
 * Holds the string-table ids of the tag subsystem's message texts. It also declares the function
 * that registers those texts and the id-based message box that callers pass the ids to. Until
 * RegisterTagsStrings has put the texts in the table, the declaration's own note says the
 * missing-text message shows instead.
 */
#pragma once
// The string-table texts of the tag subsystem, and its message box by id.

#include <cstdint>

// Each id is an inline constexpr, so every translation unit that includes this header shares one
// definition. The values are all distinct but not sorted, so a new id has to be checked against
// the whole list, not just its neighbours.
inline constexpr uint32_t IDS_UNEXPECTED_BYTE_COUNT = 2337;
inline constexpr uint32_t IDS_UNABLE_TO_GET_DATATYPE = 2376;
inline constexpr uint32_t IDS_UNEXPECTED_DATATYPE = 2381;
inline constexpr uint32_t IDS_TAG_CATEGORY_MISMATCH = 2370;
inline constexpr uint32_t IDS_TAG_IO_TYPE_MISMATCH = 2372;
inline constexpr uint32_t IDS_TAG_INDEX_NOT_FOUND = 2377;
inline constexpr uint32_t IDS_TAG_INDEX_LIMIT = 2378;
inline constexpr uint32_t IDS_TAG_EXPECTED_NOT_FOUND = 2380;
inline constexpr uint32_t IDS_NO_PLC_DLLS = 2254;
inline constexpr uint32_t IDS_MAX_TAG_INDEX_REACHED = 2511;
inline constexpr uint32_t IDS_CONFIGURE_FOR_CONVERSION = 2516;
inline constexpr uint32_t IDS_INVALID_PLC_DLL_HANDLE = 2517;
inline constexpr uint32_t IDS_READONLY_ADDRESS = 2675;
inline constexpr uint32_t IDS_ADDRESS_INVALID_OR_NO_DLL = 3296;
inline constexpr uint32_t IDS_DATATYPE_MISMATCH = 3297;
inline constexpr uint32_t IDS_IO_TYPE_MISMATCH = 3298;
inline constexpr uint32_t IDS_UNABLE_TO_CONVERT_ADDRESS = 3301;
inline constexpr uint32_t IDS_REASON = 3302;
inline constexpr uint32_t IDS_MADE_INTERNAL = 3303;
inline constexpr uint32_t IDS_WITH_ADDRESS = 3316;
inline constexpr uint32_t IDS_ADDRESS = 3384;
inline constexpr uint32_t IDS_CONVERTING_ADDRESSES = 3411;
inline constexpr uint32_t IDS_AND = 3412;
inline constexpr uint32_t IDS_DESELECTED_SECOND_PLC = 3413;
inline constexpr uint32_t IDS_CORRECT_FORMAT_FOR = 3511;
inline constexpr uint32_t IDS_NOT_CORRECT_DATATYPE = 3512;
inline constexpr uint32_t IDS_INTERNAL = 3529;
inline constexpr uint32_t IDS_EXPRESSION = 3530;
inline constexpr uint32_t IDS_TAG_NAME_TOO_LONG = 3622;
inline constexpr uint32_t IDS_TAG_DATABASE_FILE_ERROR = 2414;
// Only the numeric value picks the text. Renaming a constant changes nothing at run time, while
// changing a value points every user of that constant at a different message.
inline constexpr uint32_t IDS_EXPR_UNBALANCED_PARENTHESES = 3539;
inline constexpr uint32_t IDS_EXPR_UNBALANCED_IF = 3540;
inline constexpr uint32_t IDS_EXPR_SYNTAX = 3541;
inline constexpr uint32_t IDS_EXPR_TAG_NOT_FOUND = 3547;
inline constexpr uint32_t IDS_EXPR_VALUE_TOO_LARGE = 3548;
inline constexpr uint32_t IDS_UNKNOWN_TOKEN = 3549;
inline constexpr uint32_t IDS_EXPR_ILLEGAL_TOKEN = 3599;
inline constexpr uint32_t IDS_EXPR_TOO_LONG = 61753;
inline constexpr uint32_t IDS_INVALID_MAP_FILE = 2221;
inline constexpr uint32_t IDS_MAXIMUM_LIMIT_REACHED = 2307;
inline constexpr uint32_t IDS_NO_MAP_DATA = 2389;
inline constexpr uint32_t IDS_TAG_WITH_TAGNAME = 3299;
inline constexpr uint32_t IDS_AND_ADDRESS = 3300;
inline constexpr uint32_t IDS_UNABLE_TO_ADD_TAG = 3315;
inline constexpr uint32_t IDS_TAG_ALREADY_THERE = 3509;
inline constexpr uint32_t IDS_READING_DONE = 3517;
inline constexpr uint32_t IDS_ADDING_TAGS = 3518;
inline constexpr uint32_t IDS_ADDING_TAGS_OVER = 3519;
inline constexpr uint32_t IDS_READING_FROM_MAP_FILE = 3520;

/// Registers the subsystem's texts in the program's string table (owner "tags").
void RegisterTagsStrings();

/// Shows the text of a string id (or the missing-text message) with the given
/// type through the program's one message box; returns the button.
int TagsMessageBoxById(uint32_t stringId, uint32_t type);
