/*
 * Works out the program, config and documents folders from /proc, the environment, the passwd
 * entry and user-dirs.dirs. Folder results get a trailing '/'. One temporary folder per process is
 * kept in shared state behind a mutex. It is made on first request, and its removal is registered
 * with atexit. Path split and join helpers and a folder creator round out the file.
 */
#include "platform/base/Paths.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace plat {

namespace {

std::string WithSlash(std::string folder)
{
    // An empty text stays empty, so callers can still tell that no folder was found.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string HomeFolder()
{
    std::string home = Environment("HOME");
    if (home.empty()) {
        // The passwd entry is used only when HOME is unset or empty.
        if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
            home = entry->pw_dir;
    }
    return home;
}

/// The XDG_DOCUMENTS_DIR line of user-dirs.dirs ("$HOME/..." or an absolute
/// path, in double quotes), or empty.
std::string DocumentsFromUserDirs(const std::string& configFolder, const std::string& home)
{
    std::ifstream file(configFolder + "user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_DOCUMENTS_DIR=";
    while (std::getline(file, line)) {
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0)
            continue;
        std::string value = line.substr(start + key.size());
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
            value.pop_back();
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // With home "/home/u", the value "$HOME/Docs" becomes "/home/u/Docs".
        for (const std::string variable : {"${HOME}", "$HOME"}) {
            if (value.starts_with(variable))
                value = home + value.substr(variable.size());
        }
        // A value that is still relative is skipped, and the search goes on to later lines.
        if (!value.empty() && value.front() == '/')
            return value;
    }
    return {};
}

struct RunTemp {
    std::mutex mutex;
    std::string folder;
    pid_t owner = 0;
};

RunTemp& RunTempState()
{
    static RunTemp state;
    return state;
}

void RemoveAtExit()
{
    RemoveRunTempFolder();
}

}  // namespace

std::string ProgramFolder()
{
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    return WithSlash(executable.parent_path().string());
}

std::string UserConfigFolder()
{
    // The XDG rules ignore a relative setting.
    const std::string configured = Environment("XDG_CONFIG_HOME");
    if (!configured.empty() && configured.front() == '/')
        return WithSlash(configured);
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : WithSlash(home) + ".config/";
}

std::string UserDocumentsFolder()
{
    const std::string configured = Environment("XDG_DOCUMENTS_DIR");
    if (!configured.empty())
        return WithSlash(configured);
    const std::string home = HomeFolder();
    const std::string fromFile = DocumentsFromUserDirs(UserConfigFolder(), home);
    if (!fromFile.empty())
        return WithSlash(fromFile);
    return home.empty() ? std::string() : WithSlash(home) + "Documents/";
}

std::string RunTempFolder()
{
    RunTemp& state = RunTempState();
    std::lock_guard lock(state.mutex);
    if (!state.folder.empty())
        return state.folder;
    // Being a function-local static, the atexit registration runs only once, even after the folder
    // is removed and made again.
    static const bool registered = std::atexit(RemoveAtExit) == 0;
    (void)registered;

    std::string base = Environment("TMPDIR");
    if (base.empty())
        base = "/tmp";
    std::string pattern = WithSlash(base) + "lumbrel-XXXXXX";
    // mkdtemp replaces the X characters in place, so pattern holds the real folder name
    // afterwards.
    if (!::mkdtemp(pattern.data()))
        return {};
    // mkdtemp makes it 0700 already; the chmod keeps that whatever the platform.
    ::chmod(pattern.c_str(), 0700);
    state.folder = WithSlash(pattern);
    // The creating process id is recorded so that only this process removes the folder.
    state.owner = ::getpid();
    return state.folder;
}

void RemoveRunTempFolder()
{
    RunTemp& state = RunTempState();
    std::lock_guard lock(state.mutex);
    // A forked child that exits must not take its parent's folder along.
    if (state.folder.empty() || state.owner != ::getpid())
        return;
    std::error_code error;
    std::filesystem::remove_all(state.folder, error);
    // Clearing the name lets a later RunTempFolder call make a fresh folder.
    state.folder.clear();
}

PathParts SplitPath(const std::string& path)
{
    PathParts parts;
    const size_t slash = path.rfind('/');
    // With no slash, the whole path is the file name and the folder is empty.
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    parts.folder = path.substr(0, nameStart);
    const std::string name = path.substr(nameStart);
    // Only the last dot splits, so "/a/b.tar.gz" gives folder "/a/", base name "b.tar" and
    // extension ".gz". ".bashrc" gives an empty base name.
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        parts.baseName = name;
    } else {
        parts.baseName = name.substr(0, dot);
        parts.extension = name.substr(dot);
    }
    return parts;
}

std::string JoinPath(const PathParts& parts)
{
    std::string path = WithSlash(parts.folder) + parts.baseName;
    // An extension given without its dot gets one, so base name "x" and extension "txt" join to
    // "x.txt".
    if (!parts.extension.empty() && parts.extension.front() != '.')
        path += '.';
    return path + parts.extension;
}

bool EnsureFolder(const std::string& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Errors from creating the folder are ignored. The result depends only on whether a folder
    // stands there afterwards.
    return std::filesystem::is_directory(folder, error);
}

}  // namespace plat
