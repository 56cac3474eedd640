/*
 * Holds the default texts for the tag controls' and tag dialogs' string ids and registers them
 * with the shared string table under the owner name "tags_ui".
 */
#include "tags/ui/TagUiStrings.h"

#include <array>

#include "platform/base/StringTable.h"

namespace {

// The array size matches the eleven entries. Texts with %s are format strings that take one string
// argument from the caller.
constexpr std::array<plat::StringEntry, 11> kTagUiStrings{{
    {IDS_DEFINE_VALID_TAG, "Error T01_1:  Define a valid tag for  %s"},
    {IDS_TAG_NAME_EXISTS, "Error T01_2:  Tag name already exists."},
    {IDS_TAG_NAME_EMPTY, "Error T01_4:  Tag name can not be empty."},
    {IDS_STRING_CHARACTER_COUNT, "Error T02_10:  Number of Characters must be even and valid range is 2 to 126."},
    {IDS_INITIAL_VALUE_NOT_VALID, "Initial Value is not valid with selected datatype."},
    {IDS_CANNOT_ACCOMMODATE_INITIAL_VALUES, "Can not accomodate tag initial values."},
    {IDS_IO_TYPE_NOT_VALID_FOR, "Error T02_11:  IO Type is not valid for %s. \n Unable to convert"},
    {IDS_DEFAULT_DATATYPE_QUESTION,
     "You have selected %s as default tag data type.\nSome of the objects do not support this tag data type.\nDo you "
     "still want to select this tag data type?"},
    {IDS_SELECT_DIFFERENT_COLUMN, "Select different column"},
    {IDS_EXCEL_MAPPING_RELATION, "Mapping relation between Morlaven Tag database and the fields in Excel file."},
    {IDS_SPECIFY_LOG_FILE_NAME, "Specify Log File Name"},
}};

}  // namespace

// Must run before these ids are looked up, as the combo test fixture does in SetUp.
void RegisterTagUiStrings() { plat::StringTable::Instance().Register("tags_ui", kTagUiStrings); }
