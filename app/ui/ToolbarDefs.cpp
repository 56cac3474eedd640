/*
 * Holds the main frame's toolbars as static tables that are built on the first call and returned
 * by reference: the definitions in ToolbarIndex order, the order of creation, and the dock rows.
 * ToolbarStateImages picks state-dependent picture indexes for the Monitor and Debug toolbars.
 * ToolbarImageCommand maps an image position in a toolbar's resource back to the command of the
 * button it pictures.
 */
#include "app/ui/ToolbarDefs.h"

#include "app/Globals.h"

const std::array<ToolbarDef, kToolbarCount>& ToolbarDefs()
{
    // Entries must stay in ToolbarIndex order, since callers index this array by it. Only
    // Standard, PLC, Debug and Monitor are shown after a reset, and only Debug and Monitor have no
    // toggle command. A command may sit on more than one toolbar (33387 is on Math and DataType
    // Conversion). This does not disturb ToolbarImageCommand, which searches by resource id.
    static const std::array<ToolbarDef, kToolbarCount> defs{{
        {"Standard", 505, 33355, true, 1,
         {32884, 57603, 32774, 0, 57635, 57634, 57637, 0, 57643, 57644, 0, 33021, 57607, 0, 57664, 57669, 0,
          33152, 33153, 33154, 0, 33155, 32772, 32790, 0, 33625, 33334, 0, 32923, 0, 33265, 33277}},
        {"PLC", 570, 33356, true, 1, {32783, 32851, 32853, 32857, 33040, 33672}},
        {"Relay/Boolean", 533, 33357, false, 2,
         {33176, 33183, 33330, 33331, 33179, 33180, 33181, 33182, 33453, 33454, 33455, 33456}},
        {"Compare", 516, 33358, false, 2, {33189, 33190, 33191, 33192, 33193, 33194, 33278, 33702}},
        {"Math", 519, 33359, false, 2, {33202, 33203, 33204, 33205, 33206, 33228, 33387, 33608, 33675}},
        {"Bit Logic", 521, 33360, false, 3, {33207, 33208, 33209, 33227, 33210, 33211, 33212, 33213}},
        {"Move", 526, 33361, false, 3, {33231, 33232, 33233, 33234, 33609}},
        {"Timer/Counter/Drum", 545, 33362, false, 3, {33274, 33275, 33604}},
        {"Program Control", 547, 33363, false, 3, {33276, 33605, 33606, 33476, 33477}},
        {"String", 528, 33364, false, 3, {33239, 33240, 33241, 33713, 33712}},
        {"Serial Comunication", 585, 33365, false, 4, {33412, 33413, 33414, 33415, 33600, 33652}},
        {"Data Logging", 575, 33366, false, 4, {33687}},
        {"DataType Conversion", 876, 33367, false, 4, {33387, 33608}},
        {"Process Alarms/Faults", 877, 33368, false, 4, {33703, 33710}},
        {"Analog", 878, 33369, false, 4, {33707, 33708, 33709}},
        {"Function Blocks", 875, 33370, false, 4,
         {33703, 33705, 33702, 33706, 33711, 33278, 33707, 33708, 33709, 33713, 33712, 33710}},
        {"Ethernet Comunication", 879, 33371, false, 4, {33714, 33737, 33736}},
        {"Debug", 870, 0, true, 5, {33689, 33690, 33691, 33692}},
        {"Monitor", 867, 0, true, 5, {33688, 33693, 33040}},
    }};
    return defs;
}

const std::array<int, kToolbarCount>& ToolbarCreationOrder()
{
    // Follows index order except at the end, where Monitor is created before Debug.
    static const std::array<int, kToolbarCount> order{
        TB_STANDARD, TB_PLC, TB_RELAY, TB_COMPARE, TB_MATH, TB_BIT_LOGIC, TB_MOVE, TB_TIMER, TB_PROGRAM_CONTROL,
        TB_STRING, TB_SERIAL, TB_DATA_LOGGING, TB_CONVERSION, TB_ALARMS, TB_ANALOG, TB_FUNCTION_BLOCKS,
        TB_ETHERNET, TB_MONITOR, TB_DEBUG};
    return order;
}

const std::vector<std::vector<int>>& ToolbarDockRows()
{
    // A toolbar's dockRow field counts these rows from one, so Standard and PLC have dockRow 1 and
    // Monitor and Debug have dockRow 5.
    static const std::vector<std::vector<int>> rows{
        {TB_STANDARD, TB_PLC},
        {TB_RELAY, TB_COMPARE, TB_MATH},
        {TB_BIT_LOGIC, TB_MOVE, TB_TIMER, TB_PROGRAM_CONTROL, TB_STRING},
        {TB_SERIAL, TB_DATA_LOGGING, TB_CONVERSION, TB_ALARMS, TB_ANALOG, TB_FUNCTION_BLOCKS, TB_ETHERNET},
        {TB_MONITOR, TB_DEBUG},
    };
    return rows;
}

std::array<int, 5> ToolbarStateImages(uint32_t resourceId, const ToolbarOnlineState& state)
{
    std::array<int, 5> images{};
    // Monitor example: onlineEdit true with the simulator gives {3, 4, 8, 0, 0}. Offline on
    // Ethernet it gives {0, 1, 6, 0, 0}, so button 0 is left alone. Slots 3 and 4 always stay 0
    // here.
    if (resourceId == IDR_MONITOR_TOOLBAR) {
        images[0] = state.onlineEdit ? 3 : 0;
        images[1] = state.onlineEdit && state.comMode == COM_MODE_SIMULATOR ? 4 : 1;
        switch (state.comMode) {
        case COM_MODE_ETHERNET: images[2] = 6; break;
        case COM_MODE_SIMULATOR: images[2] = 8; break;
        case COM_MODE_WIFI: images[2] = 7; break;
        default: images[2] = 5; break;
        }
    } else if (resourceId == IDR_DEBUG_TOOLBAR) {
        images[0] = state.onlineMode != 0 ? 4 : 0;
        images[3] = state.outputsDisabled ? 5 : 3;
    }
    return images;
}

// Separators are skipped and do not consume an image index. For Standard, {32884, 57603, 32774, 0,
// 57635, ...}, image 3 gives 57635. For Monitor, image 3 is past its three buttons, so the loop
// ends and 0 is returned.
uint32_t ToolbarImageCommand(uint32_t resourceId, int image)
{
    for (const ToolbarDef& def : ToolbarDefs()) {
        if (def.resourceId != resourceId)
            continue;
        int index = 0;
        for (uint32_t button : def.buttons) {
            if (button == 0)
                continue;
            if (index++ == image)
                return button;
        }
    }
    return 0;
}
