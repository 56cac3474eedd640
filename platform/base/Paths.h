#pragma once
// Program and user folders. Folder texts end with a '/' so that callers can
// append file names directly, as the system does with its folder globals.

#include <filesystem>
#include <string>

namespace plat {

/// Folder of the running executable (from /proc/self/exe), with a trailing '/'.
[[nodiscard]] std::string ProgramFolder();
/// $XDG_DOCUMENTS_DIR (also as set in user-dirs.dirs), else $HOME/Documents; trailing '/'.
[[nodiscard]] std::string UserDocumentsFolder();
/// $XDG_CONFIG_HOME, else $HOME/.config; trailing '/'.
[[nodiscard]] std::string UserConfigFolder();
/// A private folder for this run's temporary files: made with mkdtemp under
/// $TMPDIR (else /tmp), mode 0700, removed with its contents at exit. Empty
/// when it cannot be made. Trailing '/'.
[[nodiscard]] std::string RunTempFolder();
/// Removes the run's temporary folder now (also done at exit).
void RemoveRunTempFolder();

/// Splits a path the way the C library's path splitting does: folder (with its
/// trailing separator), base name and extension (with its dot; the text from
/// the last dot of the file name, empty when it has none).
struct PathParts {
    std::string folder;
    std::string baseName;
    std::string extension;
};
[[nodiscard]] PathParts SplitPath(const std::string& path);
[[nodiscard]] std::string JoinPath(const PathParts& parts);

/// Creates a folder (and its parents) when missing; true when it exists afterwards.
bool EnsureFolder(const std::string& folder);

}  // namespace plat
