#pragma once
// The rules of the recent-projects list, kept in the settings store as one
// multi-string value: every path followed by a NUL, then one more NUL.

#include <cstddef>
#include <string>
#include <vector>

namespace plat {
class AppProfile;
}

/// Section key and value name of the stored list.
inline constexpr const char* kRecentProjectsSection = "Recent Projects";
inline constexpr const char* kRecentProjectsValue = "Recent Projects";
/// The list never holds more entries after an addition.
inline constexpr size_t kMaxRecentProjects = 20;

/// Adds a path as the newest entry (the list runs oldest first): trims it,
/// drops an entry that equals it ignoring case, drops the oldest while 20 or
/// more remain, appends. False for an empty path (nothing changes).
bool AddRecentProjectPath(std::vector<std::string>& list, const std::string& path);

/// The stored value of a list; an empty list gives a single NUL.
[[nodiscard]] std::string EncodeRecentProjects(const std::vector<std::string>& list);
/// The strings of a stored value, up to the first empty one.
[[nodiscard]] std::vector<std::string> DecodeRecentProjects(const std::string& value);
/// Whether a stored path is kept when the list is loaded: the file exists,
/// it has a folder, a name and an extension, and the extension is the
/// single-project-file extension (ignoring case).
[[nodiscard]] bool IsLoadableRecentProject(const std::string& path, const std::string& extWithDot);
/// The text of a tree entry: the file name without folder and extension.
[[nodiscard]] std::string RecentProjectDisplayName(const std::string& path);

/// Reads the stored list into an empty list (kept paths only, stored order).
/// A list that holds entries is left as it is (true). False when the value
/// is missing or not a multi-string text.
bool LoadRecentProjectList(plat::AppProfile& profile, const std::string& section, const std::string& value,
                           std::vector<std::string>& list, const std::string& extWithDot);
/// Rewrites the stored value from the list.
bool SaveRecentProjectList(plat::AppProfile& profile, const std::string& section, const std::string& value,
                           const std::vector<std::string>& list);
