#pragma once
// String ids of the instruction elements' own texts.

#include <cstdint>
#include <string>

inline constexpr uint32_t IDS_LAD_NETWORK_NOT_DEFINED = 115;
inline constexpr uint32_t IDS_LAD_LABEL_NOT_DEFINED = 116;
inline constexpr uint32_t IDS_LAD_CAPTION_ELEMENT = 3627;
inline constexpr uint32_t IDS_LAD_CAPTION_FOR_LOOP_TAG = 61750;
inline constexpr uint32_t IDS_LAD_CAPTION_LOW_LIMIT = 2756;
inline constexpr uint32_t IDS_LAD_CAPTION_HIGH_LIMIT = 2757;
inline constexpr uint32_t IDS_LAD_CAPTION_INPUT_TAG = 3064;

/// Registers the elements' texts in the program's string table (owner "ladder_elements").
void RegisterLadderElementsStrings();
/// The text of an id from the program's string table.
[[nodiscard]] std::string LoadLadderElementText(uint32_t id);
