/*
 * Registers the default texts of the screen object kinds' string ids in the shared string table,
 * under the owner "screens_objects", and skips this when the table already has them.
 */
#include "screens/objects/ObjectKindStrings.h"

#include <array>

#include "platform/base/StringTable.h"

void RegisterScreenObjectStrings()
{
    // The array is static, so the 17 entries are built on the first call only; each pairs an id
    // declared in ObjectKindStrings.h with its default text.
    static const std::array<plat::StringEntry, 17> kEntries{{
        {IDS_OBJ_DIGITAL_LABEL, "DIGITAL"},
        {IDS_OBJ_DIGITAL_CLOCK, "Digital Clock"},
        {IDS_OBJ_TRIGGER_TEXT, "Trigger Text"},
        {IDS_OBJ_DYNAMIC_TEXT, "Dynamic Text"},
        {IDS_OBJ_STRING_TEXT, "String Text"},
        {IDS_OBJ_FRAME, "Frame"},
        {IDS_OBJ_VISIBILITY, "Visibility"},
        {IDS_OBJ_FRAME_STYLE, "Frame Style"},
        {IDS_OBJ_SHOW_SECONDS, "Show Seconds"},
        {IDS_OBJ_FLAG_TRUE, "Flag is Set to :TRUE"},
        {IDS_OBJ_FLAG_FALSE, "Flag is Set to :FALSE"},
        {IDS_OBJ_DATE_FORMAT, "Date Format"},
        {IDS_OBJ_INC_DEC_HOUR_LABEL, "INCREMENT_DECREMENT_HOUR"},
        {IDS_OBJ_INC_DEC_HOUR, "Increment Decrement Hour"},
        {IDS_OBJ_INC_HOUR_TEXT, "Inc Hour"},
        {IDS_OBJ_TEXT, "Text"},
        {IDS_OBJ_INC_DEC_FLAG, "Increment/Decrement Flag Set to"},
    }};
    // The table is remade per application run, so this looks rather than remembers.
    if (!plat::StringTable::Instance().Find(IDS_OBJ_DIGITAL_LABEL))
        plat::StringTable::Instance().Register("screens_objects", kEntries);
}
