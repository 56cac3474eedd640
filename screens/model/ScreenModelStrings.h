#pragma once
// String ids of the screen object model's own texts.

#include <cstdint>

#include "ladder/model/LadderModelStrings.h"

/// The refused tag type change, shared with the ladder elements.
inline constexpr uint32_t IDS_SCREEN_TAG_TYPE_CHANGE_REFUSED = IDS_TAG_TYPE_CHANGE_REFUSED;
inline constexpr uint32_t IDS_SCREEN_INVALID_CHAR_SIZE = 2335;

/// Registers the screen object model's texts in the program's string table
/// (owner "screens_model").
void RegisterScreenModelStrings();
