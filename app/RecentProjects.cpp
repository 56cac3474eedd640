/*
 * Keeps the recent-project list oldest first and capped at kMaxRecentProjects. The list is stored
 * as one NUL-separated multi-string in the settings store. Loading keeps only paths that still
 * name an existing single-project file.
 */
#include "app/RecentProjects.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/TextUtil.h"
#include "platform/base/Settings.h"

bool AddRecentProjectPath(std::vector<std::string>& list, const std::string& path)
{
    const std::string trimmed = app_text::Trim(path);
    if (trimmed.empty())
        return false;
    // A path already present, compared ignoring case, is removed so that it moves to the newest
    // end instead of appearing twice.
    const auto same = std::find_if(list.begin(), list.end(),
                                   [&](const std::string& entry) { return app_text::EqualNoCase(entry, trimmed); });
    if (same != list.end())
        list.erase(same);
    // With 20 entries and a new path, one erase leaves 19 and the append restores 20.
    while (list.size() >= kMaxRecentProjects)
        list.erase(list.begin());
    list.push_back(trimmed);
    return true;
}

std::string EncodeRecentProjects(const std::vector<std::string>& list)
{
    std::string value;
    for (const std::string& path : list) {
        value += path;
        value += '\0';
    }
    // The extra NUL ends the multi-string; for an empty list it is the only byte.
    value += '\0';
    return value;
}

std::vector<std::string> DecodeRecentProjects(const std::string& value)
{
    std::vector<std::string> strings;
    size_t start = 0;
    while (start < value.size()) {
        // The clamp lets a value without a final NUL still give its last string. "a\0b\0\0" gives
        // "a" and "b", then stops at the empty third string.
        const size_t end = std::min(value.find('\0', start), value.size());
        if (end == start)
            break;
        strings.push_back(value.substr(start, end - start));
        start = end + 1;
    }
    return strings;
}

bool IsLoadableRecentProject(const std::string& path, const std::string& extWithDot)
{
    const std::filesystem::path p(path);
    if (!p.has_parent_path() || p.stem().empty() || !p.has_extension())
        return false;
    if (!app_text::EqualNoCase(p.extension().string(), extWithDot))
        return false;
    std::error_code error;
    return std::filesystem::is_regular_file(p, error);
}

std::string RecentProjectDisplayName(const std::string& path)
{
    return std::filesystem::path(path).stem().string();
}

bool LoadRecentProjectList(plat::AppProfile& profile, const std::string& section, const std::string& value,
                           std::vector<std::string>& list, const std::string& extWithDot)
{
    if (!list.empty())
        return true;
    const std::string key = profile.SectionKey(section);
    const plat::SettingsStore& store = profile.Store();
    if (!store.HasValue(key, value))
        return false;
    // A number stored under the name is not a list.
    const std::string missing(1, '\x01');
    // An encoded list ends in NUL and cannot equal this one-character default, so getting the
    // default back means the value is not a text.
    const std::string stored = store.GetString(key, value, missing);
    if (stored == missing)
        return false;
    for (const std::string& path : DecodeRecentProjects(stored))
        if (IsLoadableRecentProject(path, extWithDot))
            list.push_back(path);
    return true;
}

bool SaveRecentProjectList(plat::AppProfile& profile, const std::string& section, const std::string& value,
                           const std::vector<std::string>& list)
{
    plat::SettingsStore& store = profile.Store();
    store.WriteString(profile.SectionKey(section), value, EncodeRecentProjects(list));
    // The registry writes at once; so does the store, when it has its file.
    return store.Path().empty() || store.Save();
}
