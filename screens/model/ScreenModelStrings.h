#pragma once
// String ids of the screen object model's own texts.

#include <cstdint>

#include "ladder/model/LadderModelStrings.h"

/// The refused tag type change, shared with the ladder elements.
inline constexpr uint32_t IDS_SCREEN_TAG_TYPE_CHANGE_REFUSED = IDS_TAG_TYPE_CHANGE_REFUSED;
inline constexpr uint32_t IDS_SCREEN_INVALID_CHAR_SIZE = 2335;
/// A screen of the project does not fit the small panel chosen (%d: its number), and its caption.
inline constexpr uint32_t IDS_SCREEN_OUTSIDE_SMALL_RESOLUTION = 2878;
inline constexpr uint32_t IDS_SCREEN_UNABLE_TO_CHANGE_PLC = 2880;

/// Registers the screen object model's texts in the program's string table
/// (owner "screens_model").
void RegisterScreenModelStrings();
