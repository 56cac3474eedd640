#pragma once
// String ids of the ladder model's own texts.

#include <cstdint>

inline constexpr uint32_t IDS_LAD_MAIN_LOGIC = 108;
inline constexpr uint32_t IDS_LAD_INTERRUPT_LOGIC = 109;
inline constexpr uint32_t IDS_LAD_SUBROUTINE_LOGIC = 110;
inline constexpr uint32_t IDS_LAD_TAG_INTERNAL = 111;
inline constexpr uint32_t IDS_LAD_TAG_PLC2 = 112;
inline constexpr uint32_t IDS_LAD_TAG_NOT_FOUND = 113;
inline constexpr uint32_t IDS_LAD_TAG_NOT_DEFINED = 114;
inline constexpr uint32_t IDS_LAD_DUPLICATE_COIL = 117;
inline constexpr uint32_t IDS_LAD_FOR_WITHOUT_NEXT = 118;
inline constexpr uint32_t IDS_LAD_NEXT_WITHOUT_FOR = 119;
inline constexpr uint32_t IDS_TAG_TYPE_CHANGE_REFUSED = 2318;

/// Registers the ladder model's texts (operand checks, instruction names) in
/// the program's string table (owner "ladder_model").
void RegisterLadderModelStrings();
