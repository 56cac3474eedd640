#pragma once
// The nineteen toolbars of the main frame as data: caption, resource id,
// toggle command, visibility after a reset, dock row and buttons.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

inline constexpr int kToolbarCount = 19;
/// The toolbars the selection dialog offers (indexes 0 to 16).
inline constexpr int kSelectableToolbarCount = 17;
inline constexpr uint32_t IDR_MONITOR_TOOLBAR = 867;
inline constexpr uint32_t IDR_DEBUG_TOOLBAR = 870;

/// Indexes of m_pToolbars.
enum ToolbarIndex : int {
    TB_STANDARD = 0, TB_PLC, TB_RELAY, TB_COMPARE, TB_MATH, TB_BIT_LOGIC, TB_MOVE, TB_TIMER, TB_PROGRAM_CONTROL,
    TB_STRING, TB_SERIAL, TB_DATA_LOGGING, TB_CONVERSION, TB_ALARMS, TB_ANALOG, TB_FUNCTION_BLOCKS, TB_ETHERNET,
    TB_DEBUG, TB_MONITOR,
};

struct ToolbarDef {
    const char* caption;
    uint32_t resourceId;
    uint32_t toggleCommand;  ///< 0: none
    bool shownAfterReset;
    int dockRow;
    std::vector<uint32_t> buttons;  ///< 0 = separator
};

/// The toolbars in m_pToolbars order.
[[nodiscard]] const std::array<ToolbarDef, kToolbarCount>& ToolbarDefs();
/// The order in which the frame creates them.
[[nodiscard]] const std::array<int, kToolbarCount>& ToolbarCreationOrder();
/// The dock rows, each read left to right.
[[nodiscard]] const std::vector<std::vector<int>>& ToolbarDockRows();

/// Image indexes of the state-dependent buttons 0 to 4 (0 = leave alone).
struct ToolbarOnlineState {
    bool onlineEdit = false;      ///< project mode 2
    int32_t onlineMode = 0;       ///< 0 offline, 1 monitor, 2 debug
    bool outputsDisabled = false;
    int32_t comMode = 0;          ///< g_nComMode
};
[[nodiscard]] std::array<int, 5> ToolbarStateImages(uint32_t resourceId, const ToolbarOnlineState& state);
/// The command whose picture image n of a toolbar's resource shows (images
/// past the buttons are the state pictures), 0 when none.
[[nodiscard]] uint32_t ToolbarImageCommand(uint32_t resourceId, int image);
