/*
 * Holds the application shell's built-in texts as a fixed table of id and text pairs, which
 * AppStrings hands out as a span for registration with plat::StringTable. Some entries are printf
 * formats with a %s that the formatting helpers fill in.
 */
#include "app/AppStrings.h"

#include <array>

namespace {

// The array size must equal the number of entries, 30 here: more initialisers fail to compile, and
// fewer leave value-initialised entries at the end. The literal ids 2960 to 2967 are the
// IDS_USER_GROUP_FIRST to IDS_USER_GROUP_LAST range.
constexpr std::array<plat::StringEntry, 30> kAppStrings{{
    {IDS_OLE_INIT_FAILED, "OLE initialization failed.  Make sure that the OLE libraries are the correct version."},
    {IDS_BMP_LOG_CREATE_FAILED, "Unable to create log file for bmp objects modifications."},
    {IDS_BMP_LOG_WRITTEN,
     "Error BMP_26: A log file named %s has been generated; it contains summary of modified bitmap objects in "
     "the project."},
    {IDS_INVALID_PROJECT_FILE, "Error_I03_9: Not a valid project file (\"%s\")."},
    {IDS_OLD_PRODUCT_KEY_PREFIX, "Morlaven Programming Software Version"},
    {2960, "Managers"},
    {2961, "Engineers"},
    {2962, "Supervisors"},
    {2963, "Maintenance"},
    {2964, "Shift 1 Operators"},
    {2965, "Shift 2 Operators"},
    {2966, "Shift 3 Operators"},
    {2967, "General"},
    {IDS_LANGUAGE, "Language"},
    {IDS_FATAL_LOW_MEMORY, "System is low in memory,exiting from the application"},
    {IDS_FATAL_DOWNLOADING, "Error while downloading project"},
    {IDS_FATAL_CREATING, "Error while creating project"},
    {IDS_FATAL_OPENING, "Error while opening project"},
    {IDS_FATAL_CLOSING, "Error while closing project"},
    {IDS_FATAL_SAVING, "Error while saving project"},
    {IDS_FATAL_OPENING_SCREEN, "Error while opening screen"},
    {IDS_FATAL_WRITING, "Error while writing to project file"},
    {IDS_FATAL_READING, "Error while reading project file"},
    {IDS_FATAL_RENAMING_SCREEN, "Error while renaming screen"},
    {IDS_FATAL_SAVING_ATTRIBUTES, "Error while saving project attributes"},
    {IDS_FATAL_CROSS_REFERENCE, "Error while initialzing tag cross reference"},
    {IDS_FATAL_PROBLEM, "Problem with project file"},
    {IDS_FATAL_CAPTION, "Fatal Error"},
    {IDS_FATAL_EXITING, "Exiting from the application"},
    {IDS_BACKUP_COPY_TITLE, "Specify the Backup Copy Project Name As"},
}};

}  // namespace

// The span views static storage, so it stays valid for the whole run.
std::span<const plat::StringEntry> AppStrings() { return kAppStrings; }
