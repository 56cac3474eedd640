#pragma once
// The texts of the application shell in the program's string table.

#include <cstdint>
#include <span>

#include "platform/base/StringTable.h"

enum AppStringId : uint32_t {
    IDS_OLE_INIT_FAILED = 100,
    IDS_BMP_LOG_CREATE_FAILED = 2246,
    IDS_BMP_LOG_WRITTEN = 2488,
    IDS_INVALID_PROJECT_FILE = 2513,
    IDS_OLD_PRODUCT_KEY_PREFIX = 2691,
    IDS_USER_GROUP_FIRST = 2960,  ///< eight default user-group names, 2960 to 2967
    IDS_USER_GROUP_LAST = 2967,
    IDS_LANGUAGE = 2968,
    IDS_FATAL_LOW_MEMORY = 3333,
    IDS_FATAL_DOWNLOADING = 3334,
    IDS_FATAL_CREATING = 3335,
    IDS_FATAL_OPENING = 3336,
    IDS_FATAL_CLOSING = 3337,
    IDS_FATAL_SAVING = 3338,
    IDS_FATAL_OPENING_SCREEN = 3339,
    IDS_FATAL_WRITING = 3340,
    IDS_FATAL_READING = 3341,
    IDS_FATAL_RENAMING_SCREEN = 3342,
    IDS_FATAL_SAVING_ATTRIBUTES = 3343,
    IDS_FATAL_CROSS_REFERENCE = 3345,
    IDS_FATAL_PROBLEM = 3346,
    IDS_FATAL_CAPTION = 3347,
    IDS_FATAL_EXITING = 3348,
    IDS_BACKUP_COPY_TITLE = 3351,
};

/// The shell's entries, for registration with plat::StringTable.
[[nodiscard]] std::span<const plat::StringEntry> AppStrings();
