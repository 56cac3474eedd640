/*
 * Puts the screen model's four message texts into the program's string table under the owner
 * "screens_model"; the %s and %d fields are filled by whoever formats the looked-up text.
 */
#include "screens/model/ScreenModelStrings.h"

#include <array>

#include "platform/base/StringTable.h"

void RegisterScreenModelStrings()
{
    // Static, so the entries are built on the first call only and exist for the rest of the
    // program.
    static const std::array<plat::StringEntry, 4> kEntries{{
        {IDS_SCREEN_TAG_TYPE_CHANGE_REFUSED, "Error J17_1: %s, for the %s in screen %s. So Editor is unable to "
                                             "change the data type. Please try with some other data type."},
        {IDS_SCREEN_INVALID_CHAR_SIZE, "Invalid Character size found, using 8x16 size."},
        {IDS_SCREEN_OUTSIDE_SMALL_RESOLUTION,
         "Error S01_2:  Morlaven editor detected that one or more objects on screen number %d are outside the "
         "320x240 resolution. Please move objects on this and all other screens within 320x240 limits BEFORE "
         "changing the PLC. \nYou may use \x01\"Show 320x240 rectangle\x01\" icon to show a 320x240 rectangle. "
         "Please ensure that on all screens the objects are within this rectangle before trying to change to a lower "
         "resolution PLC."},
        {IDS_SCREEN_UNABLE_TO_CHANGE_PLC, "Unable to Change to Selected PLC"},
    }};
    plat::StringTable::Instance().Register("screens_model", kEntries);
}
