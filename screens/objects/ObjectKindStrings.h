#pragma once
// String ids of the screen object kinds' own texts.

#include <cstdint>

inline constexpr uint32_t IDS_OBJ_DIGITAL_LABEL = 2782;       ///< "DIGITAL"
inline constexpr uint32_t IDS_OBJ_DIGITAL_CLOCK = 2783;       ///< "Digital Clock"
inline constexpr uint32_t IDS_OBJ_TRIGGER_TEXT = 2797;        ///< "Trigger Text"
inline constexpr uint32_t IDS_OBJ_DYNAMIC_TEXT = 2799;        ///< "Dynamic Text"
inline constexpr uint32_t IDS_OBJ_STRING_TEXT = 3091;         ///< "String Text"
inline constexpr uint32_t IDS_OBJ_FRAME = 2842;               ///< "Frame"
inline constexpr uint32_t IDS_OBJ_VISIBILITY = 2852;          ///< "Visibility"
inline constexpr uint32_t IDS_OBJ_FRAME_STYLE = 2990;         ///< "Frame Style"
inline constexpr uint32_t IDS_OBJ_SHOW_SECONDS = 2999;        ///< "Show Seconds"
inline constexpr uint32_t IDS_OBJ_FLAG_TRUE = 3000;           ///< "Flag is Set to :TRUE"
inline constexpr uint32_t IDS_OBJ_FLAG_FALSE = 3001;          ///< "Flag is Set to :FALSE"
inline constexpr uint32_t IDS_OBJ_DATE_FORMAT = 3037;         ///< "Date Format"
inline constexpr uint32_t IDS_OBJ_INC_DEC_HOUR_LABEL = 2941;  ///< "INCREMENT_DECREMENT_HOUR"
inline constexpr uint32_t IDS_OBJ_INC_DEC_HOUR = 2942;        ///< "Increment Decrement Hour"
inline constexpr uint32_t IDS_OBJ_INC_HOUR_TEXT = 2956;       ///< "Inc Hour"
inline constexpr uint32_t IDS_OBJ_TEXT = 2998;                ///< "Text"
inline constexpr uint32_t IDS_OBJ_INC_DEC_FLAG = 3216;        ///< "Increment/Decrement Flag Set to"

/// Registers the texts (owner "screens_objects"); safe to call again.
void RegisterScreenObjectStrings();
