/*
 * Builds the message databases' texts, each keyed by its string id, and registers the whole table
 * with the program's string table under the owner "databases".
 */
#include "databases/DatabaseStrings.h"

#include "platform/base/StringTable.h"

namespace {

// Each entry pairs an id from DatabaseStrings.h with its English text; IDS_MSG_TEXT_TOO_LONG is a
// format with two %d fields, the active language and the length.
constexpr plat::StringEntry kDatabaseStrings[] = {
    {IDS_MSG_BAD_MESSAGE_DATA, "Error reading mesage data string."},
    {IDS_MSG_WRONG_EMBEDDED_FORMAT, "Error V01_13: Wrong Embedded Data Format."},
    {IDS_MSG_DATABASE_FILE, "Error M02_3:  Unable to open message database file (*.qmx)."},
    {IDS_MSG_TEXT_TOO_LONG, "Length of current message(Active Language=%d) = %d.\nLength of message should not exceed "
                            "200 characters including the embed commands."},
    {IDS_MSG_LOOK_UP_TEXT, "LOOK UP TEXT"},
    {IDS_MSG_EMBED_DATA, "Embed Data"},
    {IDS_MSG_YES, "YES"},
    {IDS_MSG_NO, "NO"},
    {IDS_MSG_EMBED_TAG, "Embed Tag"},
};

}  // namespace

void RegisterDatabaseStrings()
{
    plat::StringTable::Instance().Register("databases", kDatabaseStrings);
}
