/*
 * Holds the English texts for the tag database, tag entry and expression editor dialogs, each
 * paired with its id from TagDatabaseStrings.h, and adds them to the shared string table. Texts
 * containing %s or %d are format strings: callers pass them through LoadFormattedString or
 * AppMessageBoxFormat, which must supply the arguments in that order. For example,
 * IDS_REPLACE_LOG_ENTRY takes the find text first and then the tag name, while
 * IDS_DUPLICATE_NOT_ALL_ADDED takes the name-length limit.
 */
#include "tags/TagDatabaseStrings.h"

#include "platform/base/StringTable.h"
#include "tags/TagDatabaseView.h"

namespace {

// 2369 and 2371-2375 are the tag dialogs' own (registered with them).
const plat::StringEntry kTagDatabaseStrings[] = {
    {IDS_MAX_TAG_LIMIT_FIRST_ROW, "Maximum Tag Limit reached.\nSelecting first row."},
    {IDS_TAG_IN_USE, "Error T04_1 : %s is associated with an object. Unable to delete."},
    {IDS_TAG_IN_USE_CONTINUE,
     "Error T04_1 : %s is associated with an object.Unable to delete. \nDo you want to continue deleting remaining "
     "tag(s)?"},
    {IDS_LOSE_MODIFICATIONS, "You would loose all the modifications done.\nDo you want to continue?"},
    {IDS_DELETE_SELECTED_TAGS, "Do you want to delete selected tag(s)?"},
    {IDS_DELETE_UNUSED_TAGS, "Do you want to delete all unused tag(s)?"},
    {IDS_NO_UNUSED_TAGS, "There are no unused tags in the tag database."},
    {IDS_TAG_LIST_EMPTY, "Tag list is empty!"},
    {IDS_APPLY_CHANGES, "Apply Changes"},
    {IDS_ADD_NEW_TAG, "Add New Tag"},
    {IDS_EDIT_TAG_DETAILS_TITLE, "Edit Tag Details"},
    {IDS_ADD_NEW_TAG_DETAILS_TITLE, "Add New Tag Details"},
    {IDS_EDIT_TAG_DETAILS, "EDIT TAG DETAILS"},
    {IDS_ADD_NEW_TAG_DETAILS, "ADD NEW TAG DETAILS"},
    {IDS_EXPECTED, "Expected"},
    {IDS_COLUMN_TAG_NAME, "Tag Name"},
    {IDS_COLUMN_TAG_NUMBER, "Tag #"},
    {IDS_COLUMN_DATA_TYPE, "Data Type"},
    {IDS_COLUMN_INITIAL_VALUE, "Initial Value"},
    {IDS_DISCARD_TAG_CHANGES,
     "You have pressed Close button.\nYou will loose all the modifications done to the current tag.\nDo you want to "
     "continue?"},
    {IDS_EXPRESSION_STRING, "Expression String"},
    {IDS_ADDRESS_LABEL, "Address"},
    {IDS_MAX_OPERATORS, "Maximum operators can not be more that %d"},
    {IDS_MAX_OPERANDS, "Maximum operand can not be more that %d"},
    {IDS_SELECT_WRITE_TAG, "Please select write tag"},
    {IDS_SELECT_WRITE_TAG_ACCUMULATOR, "Please select write tag as you have selected accumulator in expression"},
    {IDS_EXPRESSION_RECURSIVE,
     "Expression is recursive; Please make sure that write tag does not appear in expression or expression does not "
     "include tag name for which it is being defined."},
    {IDS_EXPRESSION_EMPTY, "Expression can not be empty"},
    {IDS_DEFINE_EXPRESSION, "Please define expression"},
    {IDS_EXPRESSION_NOT_STRING, "Expression tag can not have ASCII data type"},
    {IDS_TAG_NOT_FOUND_RESTART, "Tag not found. \n Start from the start ?"},
    {IDS_REPLACE_LOG_ENTRY, "Unable to replace '%s' in tag name '%s'."},
    {IDS_DEFINE_DISPLAY_EXPRESSION, "Define Display Expression"},
    {IDS_DEFINE_WRITE_EXPRESSION, "Define Write Expression"},
    {IDS_DUPLICATE_NOT_ALL_ADDED,
     "Some tag(s) are not added to the database as the names were not unique or address is not valid or the number "
     "of characters limit in tag name exceeded maximum %d characters."},
};

}  // namespace

// Registers the table under the group name "tag_database"; a lookup of an id that was never
// registered yields no value, which TagDatabaseText in TagDatabaseView.cpp turns into an empty
// string.
void RegisterTagDatabaseStrings() { plat::StringTable::Instance().Register("tag_database", kTagDatabaseStrings); }
