/*
 * Holds the English texts of the tag module's messages, keyed by string ID, and registers them
 * under "tags" in the shared string table. It also shows a message box for one ID. Registration
 * has to happen before a lookup can find these texts. Until then, TagsMessageBoxById falls back to
 * a fixed text. Entries containing %s or %d are format patterns, not finished messages.
 */
#include "tags/TagsStrings.h"

#include "platform/base/StringTable.h"
#include "platform/base/UserDialogs.h"

namespace {

// Each entry pairs a string ID with its text. A "\n" inside a text starts a new line in the box.
const plat::StringEntry kTagsStrings[] = {
    {IDS_UNEXPECTED_BYTE_COUNT, "Error V01_11: Unexpected number of bytes."},
    {IDS_UNABLE_TO_GET_DATATYPE, "Error T03_1:  Unable to get the datatype."},
    {IDS_UNEXPECTED_DATATYPE, "Error T03_7:  Unexpected DataType!"},
    {IDS_TAG_CATEGORY_MISMATCH, "Error T01_3:  Tag category does not match."},
    {IDS_TAG_IO_TYPE_MISMATCH, "Error T02_8:  Tag IO Type does not match Object type."},
    {IDS_TAG_INDEX_NOT_FOUND,
     "Error T03_2:  Tag index not found. \nCreating  tag with default name and making it as internal."},
    {IDS_TAG_INDEX_LIMIT, "Error T03_4:  Tag index limit reached; unable to create a new tag."},
    {IDS_TAG_EXPECTED_NOT_FOUND, "Error T03_6:  Tag expected but not found.\nCreating it as an internal tag."},
    {IDS_NO_PLC_DLLS, "Error M06_6:  There are no PLC dlls available in this execution directory."},
    {IDS_MAX_TAG_INDEX_REACHED, "Error T04_11: Unable to add Tag. Maximum tag index limit reached."},
    {IDS_CONFIGURE_FOR_CONVERSION,
     "Error P02_7:  Please make sure that enough information is provided in the configuration dialog box for "
     "proper tags conversion."},
    {IDS_INVALID_PLC_DLL_HANDLE, "Invalid PLC dll instance handle!"},
    {IDS_READONLY_ADDRESS,
     "Error T02_9:  This object requires a Read/Write Address.  \nEntered Address : %s  is READONLY location.  "
     "\nPlease enter a READWRITE location for this object;"},
    {IDS_ADDRESS_INVALID_OR_NO_DLL, "Address is not valid or Unable to load Dll"},
    {IDS_DATATYPE_MISMATCH, "DataType Mismatch"},
    {IDS_IO_TYPE_MISMATCH, "IO Type Mismatch"},
    {IDS_UNABLE_TO_CONVERT_ADDRESS, "Unable to convert Address"},
    {IDS_REASON, "Reason"},
    {IDS_MADE_INTERNAL, "Made as Internal Tag."},
    {IDS_WITH_ADDRESS, "with address"},
    {IDS_ADDRESS, "Address"},
    {IDS_CONVERTING_ADDRESSES, "Error P02_6:  Converting tag addresses from %s to %s"},
    {IDS_AND, "and"},
    {IDS_DESELECTED_SECOND_PLC, "Deselected second PLC"},
    {IDS_CORRECT_FORMAT_FOR, "is  correct format for"},
    {IDS_NOT_CORRECT_DATATYPE, "Not correct Data type"},
    {IDS_INTERNAL, "Internal"},
    {IDS_EXPRESSION, "Expression"},
    {IDS_TAG_NAME_TOO_LONG, "Tag name exceeds maximum %d character limit."},
    {IDS_TAG_DATABASE_FILE_ERROR, "Error T03_3:  Unable to open tag database file (*.ptd)."},
    {IDS_EXPR_UNBALANCED_PARENTHESES, "Unbalanced parentheses"},
    {IDS_EXPR_UNBALANCED_IF, "Unbalanced IF-clause"},
    {IDS_EXPR_SYNTAX, "Expression syntax is incorrect"},
    {IDS_EXPR_TAG_NOT_FOUND, "Illegal token: tag name \" %s \" not found"},
    {IDS_EXPR_VALUE_TOO_LARGE, "Illegal Token: Token \" %s \" value exceeds max allowed value"},
    {IDS_UNKNOWN_TOKEN, "Unknown token found"},
    {IDS_EXPR_ILLEGAL_TOKEN, "Illegal Token \"%s\" is found"},
    {IDS_EXPR_TOO_LONG, "Expression too long"},
    {IDS_INVALID_MAP_FILE, "Error I02_3: Invalid Think and Do map file."},
    {IDS_MAXIMUM_LIMIT_REACHED, "Maximum limit reached."},
    {IDS_NO_MAP_DATA, "Error T04_2: No map data found in tag database file named %s.\n Unable to read MapData."},
    {IDS_TAG_WITH_TAGNAME, "Tag with TagName"},
    {IDS_AND_ADDRESS, "and Address"},
    {IDS_UNABLE_TO_ADD_TAG, "Unable to add to TagData Base."},
    {IDS_TAG_ALREADY_THERE, "Tag is already there in existing TagData Base."},
    {IDS_READING_DONE, "Reading done."},
    {IDS_ADDING_TAGS, "Adding Tags to TagDataBase..."},
    {IDS_ADDING_TAGS_OVER, "Adding Tags to TagDataBase Over."},
    {IDS_READING_FROM_MAP_FILE, "Reading From MapFile"},
};

}  // namespace

// The table is registered under the "tags" name. Call this before any message of this module is
// looked up.
void RegisterTagsStrings()
{
    plat::StringTable::Instance().Register("tags", kTagsStrings);
}

// The type is passed through unchanged, and the result is whatever plat::ShowMessageBox returns.
// The text is shown as stored, with no arguments filled into its patterns.
int TagsMessageBoxById(uint32_t stringId, uint32_t type)
{
    plat::MessageBoxRequest request;
    request.type = type;
    request.stringId = stringId;
    // An ID missing from the table, for example before RegisterTagsStrings has run, still shows a
    // box with this fallback text.
    request.text = plat::StringTable::Instance().Find(stringId).value_or(
        "Unable to load error string from resources.");
    return plat::ShowMessageBox(request);
}
