#pragma once
// The project-wide passes over the stored screens that need no view: the
// tag bookkeeping of the screen objects (counting their uses when a project
// opens, listing them for the cross reference, releasing them when screens
// are deleted) and the check of a screen against the 320 x 240 area of the
// small panels.
//
// Like the screen reader these are the application object's operations,
// free functions because the application object lies below the screen model.
// Each pass checks a screen's whole block before it reads a record of it,
// so a damaged block is said and never read past.

#include <cstdint>
#include <string>

#include "tags/usage/TagUsage.h"

namespace plat {
class ByteStream;
}

/// The passes of ReadScreenObjectsForTags.
enum ScreenTagPass : int32_t {
    SCREEN_TAG_PASS_RELEASE = 3,          ///< RemoveTagUsages (screens being deleted)
    SCREEN_TAG_PASS_CROSS_REFERENCE = 4,  ///< ResolveTagUsages, then ListTagReferences
    SCREEN_TAG_PASS_COUNT = 10,           ///< ResolveTagUsages (a project being opened)
};

/// Reads the screen block at blockOffset of the project file record by
/// record and applies the pass to every object that can hold a tag (the
/// shapes, the static bitmap and the frame are passed over); the objects
/// are dropped afterwards. resolveOnly: every pass only resolves. The count
/// pass adds 2 per object to *annotationLines (when given), unless
/// resolveOnly; skipResolve leaves its objects unresolved. The cross-
/// reference pass lists into references, each entry located at the screen
/// ("3 - Pumps"). False when the cross-reference pass has no list, or
/// (said to the user) the block is damaged or a record cannot be read.
bool ReadScreenObjectsForTags(plat::ByteStream& projectFile, uint64_t blockOffset, uint32_t* annotationLines,
                              bool skipResolve, bool resolveOnly, int32_t pass, CTagUsageList* references);

/// Whether an object of the screen block at blockOffset lies outside the
/// panel pixels (0, 0) to (319, 239). A damaged block is said and counts
/// as fitting, as does one whose static bitmap image cannot be read.
bool ScreenExceedsSmallResolution(plat::ByteStream& projectFile, uint64_t blockOffset);
/// The first screen, by ascending number, of the project file that does not
/// fit the small area; false when all fit or the file cannot be read (said).
bool FindScreenOutsideSmallResolution(const std::string& projectPath, uint32_t& screenNumber);

/// The start-up dialog's check before a small panel is taken: when a screen
/// of the project file does not fit, it is named (message 2878, caption
/// "Unable to Change to Selected PLC") and true is returned, so that the old
/// model is kept.
bool ReportScreenOutsideSmallResolution(const std::string& projectPath);

/// The count pass over every screen of the project file: each object
/// resolves its tags (the open project's tag use counts and usage classes).
/// False when the file cannot be opened or a screen is damaged (said).
bool ResolveScreenTagUsages(const std::string& projectPath);
/// The cross-reference entries of every whole screen of the project file;
/// damaged screens are passed over silently (their own passes say so).
void ListScreenTagReferences(const std::string& projectPath, CTagUsageList& references);

/// Takes the screens into the project's life: their tag uses are counted
/// when a project is opened or recounted, and listed by the usage index.
/// Called once at start-up; a second call does nothing.
void RegisterScreenTagBookkeeping();
/// The name of the screens' part of the project.
inline constexpr const char* kScreensComponentName = "Screens";
