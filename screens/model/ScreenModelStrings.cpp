#include "screens/model/ScreenModelStrings.h"

#include <array>

#include "platform/base/StringTable.h"

void RegisterScreenModelStrings()
{
    static const std::array<plat::StringEntry, 2> kEntries{{
        {IDS_SCREEN_TAG_TYPE_CHANGE_REFUSED, "Error J17_1: %s, for the %s in screen %s. So Editor is unable to "
                                             "change the data type. Please try with some other data type."},
        {IDS_SCREEN_INVALID_CHAR_SIZE, "Invalid Character size found, using 8x16 size."},
    }};
    plat::StringTable::Instance().Register("screens_model", kEntries);
}
