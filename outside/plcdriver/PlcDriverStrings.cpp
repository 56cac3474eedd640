/*
 * Gives each PLC driver message id its printf-style text and registers the list with the program's
 * string table under one owner name.
 */
#include "outside/plcdriver/PlcDriverStrings.h"

#include "platform/base/StringTable.h"

namespace {

// The %s and %d placeholders fix how many arguments, and of which kind, a caller formatting these
// texts must pass. IDS_PLC_NOT_COMPATIBLE takes two strings, and IDS_PLC_DLL_NOT_FOUND takes two
// integers.
const plat::StringEntry kPlcDriverStrings[] = {
    {IDS_UNABLE_TO_UNLOAD, "Error M05_1:  Unable to unload %s"},
    {IDS_UNABLE_TO_LOAD, "Error M05_2:  Unable to load %s"},
    {IDS_PLC_NOT_COMPATIBLE,
     "Error P02_1:  \"%s\" is not compatible with \"%s\" \nIf you continue, any tag with an invalid PLC address "
     "will be converted to an internal tag.\nDo you want to Continue ?"},
    {IDS_PLC_CHANGE_LOSS,
     "Error P02_2:  Change in selected plc may result in possible loss \nof tag data.  Do you want to continue?"},
    {IDS_NUBRIX_INIT_FAILED, "Initialization of configuration file data failed."},
    {IDS_UNABLE_TO_OPEN_ATR, "Error M02_5:  Unable to open PLC attributes file (*.atr)."},
    {IDS_UNABLE_TO_CREATE_TEMP_ATR, "Error M04_3:  Unable to create temporary PLC attributes file."},
    {IDS_PLC_DLL_NOT_FOUND, "Error_I03_11: Unable to find PLC dll with manufacturer id : %d and model id : %d."},
    {IDS_OPEN_MAP_FILE, "Open Map File"},
    {IDS_UPGRADE_PLC_DLL, "Please upgrade to PLC Dll released with this version of software"},
};

}  // namespace

void RegisterPlcDriverStrings()
{
    plat::StringTable::Instance().Register("plcdriver", kPlcDriverStrings);
}
