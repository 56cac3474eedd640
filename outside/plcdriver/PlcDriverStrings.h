#pragma once
// String-table texts of the PLC driver list.

#include <cstdint>

inline constexpr uint32_t IDS_UNABLE_TO_UNLOAD = 2244;        // "Error M05_1:  Unable to unload %s"
inline constexpr uint32_t IDS_UNABLE_TO_LOAD = 2245;          // "Error M05_2:  Unable to load %s"
inline constexpr uint32_t IDS_PLC_NOT_COMPATIBLE = 2359;
inline constexpr uint32_t IDS_PLC_CHANGE_LOSS = 2360;
inline constexpr uint32_t IDS_NUBRIX_INIT_FAILED = 2463;
inline constexpr uint32_t IDS_UNABLE_TO_OPEN_ATR = 2420;
inline constexpr uint32_t IDS_UNABLE_TO_CREATE_TEMP_ATR = 2441;
inline constexpr uint32_t IDS_PLC_DLL_NOT_FOUND = 2515;
inline constexpr uint32_t IDS_OPEN_MAP_FILE = 3414;
inline constexpr uint32_t IDS_UPGRADE_PLC_DLL = 3415;

/// Registers the texts (owner "plcdriver").
void RegisterPlcDriverStrings();
