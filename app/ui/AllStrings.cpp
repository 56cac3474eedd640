/*
 * Fills the program's shared string table once at start-up. The app and frame tables are passed
 * here under the names "app" and "frame". Every other subsystem adds its own through its Register
 * function, so those tables' names are not visible in this file.
 */
#include "app/ui/AllStrings.h"

#include "app/AppStrings.h"
#include "app/project/CopyRungs.h"
#include "app/project/UsbLoaderFiles.h"
#include "app/project/ProjectStrings.h"
#include "app/sheets/CircleSheet.h"
#include "app/sheets/ProjectAttributesSheet.h"
#include "app/ui/FrameStrings.h"
#include "comm/CommStrings.h"
#include "ladder/elements/LadderElementsStrings.h"
#include "ladder/model/LadderModelStrings.h"
#include "outside/plcdriver/PlcDriverStrings.h"
#include "screens/model/ScreenModelStrings.h"
#include "tags/TagDatabaseView.h"
#include "tags/TagsStrings.h"
#include "tags/ui/TagUiStrings.h"
#include "platform/base/StringTable.h"

void RegisterAllStrings()
{
    // One table instance is used for all registrations. A clash between two subsystems is recorded
    // there rather than stopping this function.
    plat::StringTable& table = plat::StringTable::Instance();
    // Each subsystem adds its own table here when it is built.
    table.Register("app", AppStrings());
    table.Register("frame", FrameStrings());
    RegisterTagsStrings();
    RegisterPlcDriverStrings();
    RegisterLadderModelStrings();
    RegisterLadderElementsStrings();
    RegisterCommStrings();
    RegisterProjectStrings();
    RegisterUsbLoaderStrings();
    RegisterCopyRungsStrings();
    RegisterTagUiStrings();
    RegisterTagDatabaseStrings();
    RegisterCircleSheetStrings();
    RegisterProjectAttributesStrings();
    RegisterScreenModelStrings();
}
