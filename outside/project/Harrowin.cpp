/*
 * Packs a project's component files (one folder, one base name, one suffix each) into a single zip
 * project file and unpacks them again. ComponentFiles finds the set, skipping the temporary
 * suffixes. CreateSingleFormatFile renames each file to the single file's base name, builds the
 * archive, checks it against its entries and swaps it in with an atomic replace.
 * CreateProjectFilesFromSingleFileFormat checks every entry name first, so it is refused before
 * anything is written. It then clears the old set and writes each entry under the component base
 * name. Failures are shown in a stop message box and reported as false.
 */
#include "outside/project/Harrowin.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "outside/project/ZipArchive.h"
#include "platform/base/File.h"
#include "platform/base/Paths.h"
#include "platform/base/UserDialogs.h"

namespace fs = std::filesystem;

// Shared static flag with no reader here; it starts false.
bool CHarrowin::m_bGoingOnline = false;

namespace {

/// Component files that only live while a file is being rewritten.
constexpr const char* kHarrowinTemporarySuffixes[] = {".tmp", ".tmp1", ".$tr", ".$ts"};

struct HarrowinSet {
    std::string folder;  ///< with its separator, or empty for the current folder
    std::string base;
};

// Splits a component path into its folder (which keeps its separator) and its base name.
HarrowinSet SetOf(const std::string& componentPath)
{
    const plat::PathParts parts = plat::SplitPath(componentPath);
    return {parts.folder, parts.baseName};
}

/// The suffix of a file of the set (".ext"), empty when the name is not one of it.
std::string SuffixInSet(const std::string& fileName, const std::string& base)
{
    // For base "Line1": "Line1.ptd" gives ".ptd". "Line1." is too short, "Line10.ptd" lacks the
    // dot right after the base, and "Line1.ptd.bak" has a second dot, so each of these gives
    // empty.
    if (base.empty() || fileName.size() <= base.size() + 1 || fileName.compare(0, base.size(), base) != 0 ||
        fileName[base.size()] != '.')
        return {};
    const std::string suffix = fileName.substr(base.size());
    if (suffix.find('.', 1) != std::string::npos)
        return {};
    return suffix;
}

bool IsTemporarySuffix(const std::string& suffix)
{
    return std::any_of(std::begin(kHarrowinTemporarySuffixes), std::end(kHarrowinTemporarySuffixes),
                       [&](const char* temporary) { return suffix == temporary; });
}

/// An entry name that can only make a file in the target folder.
bool IsPlainEntryName(const std::string& name)
{
    // The name must be non-empty, at most 255 characters, and must not start with a dot (so "."
    // and ".." are refused). It must hold no '/', no '\\' and no control character, so it cannot
    // point outside the target folder.
    if (name.empty() || name.size() > 255 || name[0] == '.')
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
    });
}

/// The base name of an entry: its name up to the last dot.
std::string EntryStem(const std::string& name)
{
    // "Line1.ptd" gives "Line1". A name with no dot is its own stem, and "Line1.ptd.bak" gives
    // "Line1.ptd".
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

void ReportHarrowin(const std::string& text)
{
    plat::MessageBoxRequest request;
    request.text = text;
    request.type = plat::MB_OK | plat::MB_ICONSTOP;
    plat::ShowMessageBox(request);
}

// An empty folder means the current directory, which directory_iterator needs spelled out as ".".
std::string FolderOrCurrent(const std::string& folder) { return folder.empty() ? std::string(".") : folder; }

}  // namespace

std::vector<std::string> CHarrowin::ComponentFiles(const std::string& componentPath)
{
    const HarrowinSet set = SetOf(componentPath);
    std::vector<std::string> files;
    std::error_code error;
    // A listing error stops the loop quietly and keeps what was found so far. An entry whose type
    // cannot be read is skipped.
    for (fs::directory_iterator it(FolderOrCurrent(set.folder), error), end; !error && it != end; it.increment(error)) {
        std::error_code entryError;
        if (!it->is_regular_file(entryError))
            continue;
        const std::string name = it->path().filename().string();
        const std::string suffix = SuffixInSet(name, set.base);
        if (!suffix.empty() && !IsTemporarySuffix(suffix))
            files.push_back(set.folder + name);
    }
    // Sorted, so the pack order and the archive's entry order do not depend on directory order.
    std::sort(files.begin(), files.end());
    return files;
}

bool CHarrowin::CreateSingleFormatFile(const std::string& componentPath, const std::string& singlePath)
{
    const HarrowinSet set = SetOf(componentPath);
    const std::string singleBase = plat::SplitPath(singlePath).baseName;
    std::vector<zip_archive::Entry> entries;
    for (const std::string& file : ComponentFiles(componentPath)) {
        zip_archive::Entry entry;
        // The entry is renamed to the single file's base name: "Line1.ptd" packed into "Plant.qvp"
        // is stored as "Plant.ptd". The suffix here is never empty because ComponentFiles only
        // lists files of the set.
        entry.name = singleBase + SuffixInSet(fs::path(file).filename().string(), set.base);
        std::string errorText;
        if (!plat::ReadWholeFile(file, entry.bytes, &errorText)) {
            ReportHarrowin("Unable to save the project file " + singlePath + ":\n" + errorText);
            return false;
        }
        entry.modified = zip_archive::FileModifiedTime(file);
        entries.push_back(std::move(entry));
    }
    // An empty set is an error rather than an empty archive, so the old single file stays.
    if (entries.empty()) {
        ReportHarrowin("Unable to save the project file " + singlePath + ":\nthe project has no files at " +
                       componentPath);
        return false;
    }
    std::vector<uint8_t> archive;
    std::string errorText;
    // The built bytes are checked against the entries before anything on disk changes, and a bad
    // build leaves the old single file in place.
    if (!zip_archive::Build(entries, archive) || !zip_archive::Matches(archive, entries)) {
        ReportHarrowin("Unable to save the project file " + singlePath + ":\nthe archive could not be built.");
        return false;
    }
    if (!plat::AtomicReplace(singlePath, archive, &errorText)) {
        ReportHarrowin("Unable to save the project file " + singlePath + ":\n" + errorText);
        return false;
    }
    return true;
}

bool CHarrowin::CreateProjectFilesFromSingleFileFormat(const std::string& singlePath, const std::string& componentPath)
{
    std::vector<uint8_t> archive;
    std::string reason;
    std::vector<zip_archive::Entry> entries;
    if (!plat::ReadWholeFile(singlePath, archive, &reason) || !zip_archive::Read(archive, entries, reason)) {
        ReportHarrowin("Unable to open the project file " + singlePath + ":\n" + reason);
        return false;
    }
    // Counts the entries per base name, so the most common base is taken as the project's name.
    std::map<std::string, int> stems;
    for (const zip_archive::Entry& entry : entries) {
        if (!IsPlainEntryName(entry.name)) {
            ReportHarrowin("Unable to open the project file " + singlePath + ":\nit holds the entry \"" + entry.name +
                           "\", which is not a file name.");
            return false;
        }
        ++stems[EntryStem(entry.name)];
    }
    if (entries.empty()) {
        ReportHarrowin("Unable to open the project file " + singlePath + ":\nit holds no project files.");
        return false;
    }
    // Every entry is a component file of one base name; an archive that holds
    // anything else is not opened, so that a save cannot drop what it holds.
    const std::string stem =
        std::max_element(stems.begin(), stems.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    const HarrowinSet set = SetOf(componentPath);
    std::vector<std::pair<std::string, const zip_archive::Entry*>> targets;
    for (const zip_archive::Entry& entry : entries) {
        const std::string suffix = SuffixInSet(entry.name, stem);
        if (suffix.empty() || IsTemporarySuffix(suffix)) {
            ReportHarrowin("Unable to open the project file " + singlePath + ":\nit holds the entry \"" + entry.name +
                           "\", which is not a file of the project.");
            return false;
        }
        // Each entry takes the component base name: entry "Plant.ptd" unpacked for "/p/Line1.qvt"
        // goes to "/p/Line1.ptd".
        targets.emplace_back(set.folder + set.base + suffix, &entry);
    }
    std::vector<std::string> names;
    for (const auto& target : targets)
        names.push_back(target.first);
    std::sort(names.begin(), names.end());
    // Names cannot hold separators, so the same target twice only comes from the same entry name
    // appearing twice in the archive.
    if (std::adjacent_find(names.begin(), names.end()) != names.end()) {
        ReportHarrowin("Unable to open the project file " + singlePath + ":\nit holds a file twice.");
        return false;
    }
    // The old set is deleted first, so after the writes the folder holds exactly the archive's
    // files and no leftovers from an earlier unpack.
    RemoveSingleFileFornmatTempFiles(componentPath);
    for (const auto& [target, entry] : targets) {
        std::string errorText;
        if (!plat::AtomicReplace(target, entry->bytes, &errorText)) {
            // If a write fails, the set is cleared again, so no mix of old and new files is left
            // behind.
            RemoveSingleFileFornmatTempFiles(componentPath);
            ReportHarrowin("Unable to open the project file " + singlePath + ":\n" + errorText);
            return false;
        }
    }
    return true;
}

// Deletes every regular file of the set, the temporary suffixes included, in the component folder.
// Errors while listing or removing are ignored.
void CHarrowin::RemoveSingleFileFornmatTempFiles(const std::string& componentPath)
{
    const HarrowinSet set = SetOf(componentPath);
    std::error_code error;
    std::vector<fs::path> doomed;
    // The paths are collected first and removed afterwards, so the folder does not change while it
    // is being iterated.
    for (fs::directory_iterator it(FolderOrCurrent(set.folder), error), end; !error && it != end; it.increment(error)) {
        std::error_code entryError;
        if (it->is_regular_file(entryError) && !SuffixInSet(it->path().filename().string(), set.base).empty())
            doomed.push_back(it->path());
    }
    for (const fs::path& path : doomed) {
        std::error_code removeError;
        fs::remove(path, removeError);
    }
}
