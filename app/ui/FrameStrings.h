#pragma once
// The texts of the main frame, the splash and the language dialog in the
// program's string table.

#include <cstdint>
#include <span>

#include "platform/base/StringTable.h"

enum FrameStringId : uint32_t {
    IDS_SYMBOL_OUT_OF_MEMORY = 2258,
    IDS_SYMBOL_INVALID_EXE = 2259,
    IDS_SYMBOL_NOT_FOUND = 2260,
    IDS_REPLACE_MESSAGE_NUMBER = 2623,
    IDS_SELECT_LANGUAGE_CAPTION = 2679,
    IDS_SELECT_LANGUAGE_LABEL = 2681,
    IDS_IDLE_MESSAGE = 57345,
    IDS_INDICATOR_CAPS = 59137,
    IDS_INDICATOR_NUM = 59138,
    IDS_INDICATOR_SCRL = 59139,
};

[[nodiscard]] std::span<const plat::StringEntry> FrameStrings();
