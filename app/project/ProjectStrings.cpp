/*
 * Holds the English texts for the project message IDs declared in ProjectStrings.h and puts them
 * into the shared string table under the key "project". ProjectStrings() exposes the table as a
 * read-only span. RegisterProjectStrings() hands that span to plat::StringTable::Instance(). Texts
 * containing %s, such as the screen-conversion and file-not-found messages, expect exactly one
 * string argument to be formatted into them by whoever shows them.
 */
#include "app/project/ProjectStrings.h"

#include <array>

namespace {

// Entries are matched by their ID, not by their position, so their order here is free. The element
// count is fixed in the array type. Adding an entry past that count fails to compile, so the size
// has to be raised together with the list.
constexpr std::array<plat::StringEntry, 28> kProjectStrings{{
    {IDS_SEND_ATTRIBUTES_FAILED, "Error C02_5:  Error in sending Project attributes to PLC."},
    {IDS_UNABLE_TO_OPEN_PROJECT_FILE, "Error M02_2:  Unable to open the project file (*.lad)."},
    {IDS_CONVERTING_SCREEN, "Converting screen \"%s\" to new format..."},
    {IDS_PROJECT_NOT_SAVED_QUESTION, "Project not saved!.\nDo you want to close the project without saving?"},
    {IDS_PROJECTS_FILTER, "Morlaven Projects "},
    {IDS_NUBRIX_INIT_FAILED_OPEN, "Initialization of configuration file data failed."},
    {IDS_SAVE_ONLINE_AS_QUESTION, "Do you want to save project as a different project to harddisk?"},
    {IDS_WRITE_BEFORE_SAVE_AS, "Do you want to write the project to the PLC before saving it as a different project?"},
    {IDS_OLDER_PROJECT_QUESTION,
     "This project is created by an older version of Editor.\nThis project would be automatically converted to new "
     "format.\nDo you want to keep a copy of your original project?"},
    {IDS_ANNOTATIONS_CREATE_FAILED, "Error M03_5:  Unable to create annotations file (*.pan)."},
    {IDS_FILE_NOT_FOUND, "File %s not found."},
    {IDS_UNABLE_TO_OPEN_FILE, "Unable to open %s file."},
    {IDS_NUBRIX_INIT_FAILED_CREATE, "Initialization of configuration file data failed."},
    {IDS_COPY_PROTECTED_PROJECT_AS, "Copy Protected Project As"},
    {IDS_COPY_PROJECT_AS, "Copy Project As"},
    {IDS_PLC_NOT_REACHABLE,
     "Error C03_8:  Unable to get Information from PLC. \nPlease checkup the connection between PLC and computer."},
    {IDS_PROJECT_NAME_EMPTY, "Project name is empty."},
    {IDS_PROJECT_NAME_INVALID, "Invalid project name."},
    {IDS_PROJECT_DRIVER_NOT_FOUND, "Error M06_7:  PLC Dll file being used by this project is not found."},
    {IDS_DESELECT_SECOND_PLC, "You have deselected second PLC. All it's tags will become internal. Do you want to continue?"},
    {IDS_CREATE_NEW_PROJECT_QUESTION, "You are going to create a new project. Do you want to continue?"},
    {IDS_ACTION_OFFLINE, "Edit OFF-LINE Write Later"},
    {IDS_ACTION_NONE, "None"},
    {IDS_SELECTED_ACTION, "Selected  Action :"},
    {IDS_ACTION_READ, "Read From PLC Edit OFF-LINE"},
    {IDS_ACTION_ONLINE, "ON-LINE Programming"},
    {IDS_OPTIONS_FILE_OPEN_FAILED, "Error M02_7:  Unable to open project options file (*.ppo)."},
}};

}  // namespace

// Returns a view over the array, which has static storage, so the span stays valid for the whole
// run and nothing is copied.
std::span<const plat::StringEntry> ProjectStrings() { return kProjectStrings; }

// Registers this file's table with the single string table instance under the key "project".
void RegisterProjectStrings() { plat::StringTable::Instance().Register("project", ProjectStrings()); }
