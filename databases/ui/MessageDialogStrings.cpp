/*
 * Registers the English texts of the message database dialogs in the shared string table under the
 * key "databases_ui_messages", so that MsgDbLoad and the application's message boxes can fetch
 * them by their IDS_MSGDLG_ ids. The table pairs each id with its text, and several texts hold
 * printf-style placeholders filled in call order.
 */
#include "databases/ui/MessageDialogStrings.h"

#include "platform/base/StringTable.h"

namespace {

// IDS_MSGDLG_LANGUAGE_ORDER takes two %d, the typed language and the number one below it;
// IDS_MSGDLG_REPLACE_MESSAGE takes three %s, the shown number, the existing text and the copied
// text. The column captions use consecutive ids from IDS_MSGDLG_COLUMN_FIRST.
constexpr plat::StringEntry kMessageDialogStrings[] = {
    {IDS_MSGDLG_FIELD_EMPTY, "This field cannot be empty."},
    {IDS_MSGDLG_NUMBER_INVALID, "Message number is invalid."},
    {IDS_MSGDLG_MAX_MESSAGES_ADD, "Maximum Message Limit is reached. \nUnable to add."},
    {IDS_MSGDLG_LOSE_CHANGES, "You would loose all the modifications done.\nDo you want to continue?"},
    {IDS_MSGDLG_DELETE_SELECTED, "Do you want to delete selected message(s)?"},
    {IDS_MSGDLG_LANGUAGE_ORDER, "Not a valid language number. Language string %d can only be defined after defining "
                                "all the language strings between 1 and %d."},
    {IDS_MSGDLG_LANGUAGE_INVALID, "Not a valid language number."},
    {IDS_MSGDLG_LANGUAGE_RANGE, "Language range is  1..9."},
    {IDS_MSGDLG_REPLACE_MESSAGE, "%s\n\nExisting Msg:\n%s\n\nReplace With:\n%s\n\nDo you want to replace Msg?"},
    {IDS_MSGDLG_NOT_NON_PRINTABLE, "Not a valid Non-Printable ASCII character."},
    {IDS_MSGDLG_TOO_MANY_MESSAGES, "Number of messages are more than max limit(%d)."},
    {IDS_MSGDLG_VALUE_RANGE, "%s must be between %d and %d."},
    {IDS_MSGDLG_APPLY_CHANGES, "Apply Changes"},
    {IDS_MSGDLG_ADD_NEW_MESSAGE, "Add New Message"},
    {IDS_MSGDLG_EDIT_MESSAGE, "Edit Message Details"},
    {IDS_MSGDLG_APPLY, "Apply"},
    {IDS_MSGDLG_PRINTER_STRING, "Specify the string for sending to printer"},
    {IDS_MSGDLG_COLUMN_FIRST, "Msg.#"},
    {IDS_MSGDLG_COLUMN_FIRST + 1, "Print"},
    {IDS_MSGDLG_COLUMN_FIRST + 2, "Char Size"},
    {IDS_MSGDLG_COLUMN_FIRST + 3, "Text Color"},
    {IDS_MSGDLG_COLUMN_FIRST + 4, "Blink"},
    {IDS_MSGDLG_COLUMN_FIRST + 5, "Bkg Color"},
    {IDS_MSGDLG_COLUMN_FIRST + 6, "Lang.#"},
    {IDS_MSGDLG_COLUMN_FIRST + 7, "Msg Text"},
    {IDS_MSGDLG_TOTAL_DIGITS, "Total Digits"},
    {IDS_MSGDLG_FRACTION_DIGITS, "Fractional Digits"},
    {IDS_MSGDLG_CLOSE_LOSES, "You have pressed Close button.\nYou will loose all the modifications done to the current "
                             "message.\nDo you want to continue?"},
    {IDS_MSGDLG_SLAVE, "slave"},
    {IDS_MSGDLG_COPY, "Copy"},
    {IDS_MSGDLG_PASTE, "Paste"},
};

}  // namespace

void RegisterMessageDialogStrings()
{
    // This must be called before any message dialog loads these texts by id.
    plat::StringTable::Instance().Register("databases_ui_messages", kMessageDialogStrings);
}
