#pragma once
// String ids of the ladder model's own texts.

#include <cstdint>

inline constexpr uint32_t IDS_LAD_TAG_INTERNAL = 111;
inline constexpr uint32_t IDS_LAD_TAG_PLC2 = 112;
inline constexpr uint32_t IDS_LAD_TAG_NOT_FOUND = 113;
inline constexpr uint32_t IDS_LAD_TAG_NOT_DEFINED = 114;
inline constexpr uint32_t IDS_TAG_TYPE_CHANGE_REFUSED = 2318;

/// Registers the ladder model's texts (operand checks, instruction names) in
/// the program's string table (owner "ladder_model").
void RegisterLadderModelStrings();
