/*
 * Declares the numeric message IDs of the project texts and the two functions that reach their
 * texts. Each constant here has exactly one entry in the table in ProjectStrings.cpp, so a new ID
 * also needs a text added there.
 */
#pragma once
// The string-table texts of the project attributes and the screen conversion.

#include <cstdint>
#include <span>

#include "platform/base/StringTable.h"

// The values are neither consecutive nor sorted, because each ID is its own fixed number.
inline constexpr uint32_t IDS_SEND_ATTRIBUTES_FAILED = 2137;
inline constexpr uint32_t IDS_UNABLE_TO_OPEN_PROJECT_FILE = 2412;
inline constexpr uint32_t IDS_CONVERTING_SCREEN = 3619;
inline constexpr uint32_t IDS_PROJECT_NOT_SAVED_QUESTION = 107;
inline constexpr uint32_t IDS_PROJECTS_FILTER = 1050;
// This ID and IDS_NUBRIX_INIT_FAILED_CREATE carry identical texts but stay separate entries, so
// editing one text leaves the other unchanged.
inline constexpr uint32_t IDS_NUBRIX_INIT_FAILED_OPEN = 2233;
inline constexpr uint32_t IDS_SAVE_ONLINE_AS_QUESTION = 2393;
inline constexpr uint32_t IDS_WRITE_BEFORE_SAVE_AS = 2394;
inline constexpr uint32_t IDS_OLDER_PROJECT_QUESTION = 2399;
inline constexpr uint32_t IDS_ANNOTATIONS_CREATE_FAILED = 2434;
inline constexpr uint32_t IDS_FILE_NOT_FOUND = 2458;
inline constexpr uint32_t IDS_UNABLE_TO_OPEN_FILE = 2459;
inline constexpr uint32_t IDS_NUBRIX_INIT_FAILED_CREATE = 2525;
inline constexpr uint32_t IDS_COPY_PROTECTED_PROJECT_AS = 2697;
inline constexpr uint32_t IDS_COPY_PROJECT_AS = 2698;
// CProjectOptions::ReadFromProject shows this message, number 2424, after it fails to read an
// options file.
inline constexpr uint32_t IDS_OPTIONS_FILE_OPEN_FAILED = 2424;
inline constexpr uint32_t IDS_PLC_NOT_REACHABLE = 2151;
inline constexpr uint32_t IDS_PROJECT_NAME_EMPTY = 2225;
inline constexpr uint32_t IDS_PROJECT_NAME_INVALID = 2226;
inline constexpr uint32_t IDS_PROJECT_DRIVER_NOT_FOUND = 2255;
inline constexpr uint32_t IDS_DESELECT_SECOND_PLC = 2401;
inline constexpr uint32_t IDS_CREATE_NEW_PROJECT_QUESTION = 2402;
inline constexpr uint32_t IDS_ACTION_OFFLINE = 2693;
inline constexpr uint32_t IDS_ACTION_NONE = 2694;
inline constexpr uint32_t IDS_SELECTED_ACTION = 2926;
inline constexpr uint32_t IDS_ACTION_READ = 2939;
inline constexpr uint32_t IDS_ACTION_ONLINE = 2940;

// Returns the table of ID–text pairs; the span stays valid for the whole run.
[[nodiscard]] std::span<const plat::StringEntry> ProjectStrings();
// Adds ProjectStrings() to plat::StringTable under the key "project".
void RegisterProjectStrings();
