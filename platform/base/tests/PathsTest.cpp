/*
 * Tests path splitting and joining, the user config and documents folders chosen from the XDG
 * variables and user-dirs.dirs, the program folder, and the private per-run temporary folder,
 * including its removal at exit checked in forked children. ScopedEnv changes the process
 * environment for one test and puts it back when the test ends.
 */
#include "platform/base/Paths.h"
#include "platform/base/testing/TempDir.h"

#include <gtest/gtest.h>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace plat {
namespace {

/// Sets an environment variable for one test, restoring it afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // The old value is saved first so the destructor can restore it, or unset a variable that
        // did not exist.
        if (const char* old = std::getenv(name))
            m_old = old;
        // A null value removes the variable for the test.
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    // Points to the caller's name, which must outlive this object; the tests pass string literals.
    const char* m_name;
    // Empty when the variable was unset before, so the destructor unsets it instead of setting it
    // to an empty text.
    std::optional<std::string> m_old;
};

TEST(Paths, SplitPathFollowsTheCLibraryRule)
{
    // The folder ends at the last slash and keeps it, and the extension starts at the last dot
    // after it, so a name like .hidden is all extension and JoinPath can join the parts back.
    const struct {
        const char* path;
        const char* folder;
        const char* baseName;
        const char* extension;
    } cases[] = {
        {"/home/u/Projects/plant.prj", "/home/u/Projects/", "plant", ".prj"},
        {"plant.tar.gz", "", "plant.tar", ".gz"},
        {"/home/u/my.folder/readme", "/home/u/my.folder/", "readme", ""},
        {"/home/u/.hidden", "/home/u/", "", ".hidden"},
        {"/home/u/trailing.", "/home/u/", "trailing", "."},
        {"/home/u/", "/home/u/", "", ""},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const PathParts parts = SplitPath(c.path);
        EXPECT_EQ(parts.folder, c.folder);
        EXPECT_EQ(parts.baseName, c.baseName);
        EXPECT_EQ(parts.extension, c.extension);
        EXPECT_EQ(JoinPath(parts), c.path);
    }
    // JoinPath supplies the slash and the dot when the parts lack them.
    EXPECT_EQ(JoinPath({"/a", "b", "txt"}), "/a/b.txt");
}

TEST(Paths, UserFoldersFollowTheXdgSettings)
{
    testkit::TempDir dir;
    const std::string home = dir.Path().string();
    ScopedEnv homeEnv("HOME", home.c_str());
    ScopedEnv configEnv("XDG_CONFIG_HOME", nullptr);
    ScopedEnv documentsEnv("XDG_DOCUMENTS_DIR", nullptr);

    // With the XDG variables unset and no user-dirs.dirs, both folders fall back below HOME.
    EXPECT_EQ(UserConfigFolder(), home + "/.config/");
    EXPECT_EQ(UserDocumentsFolder(), home + "/Documents/");

    ASSERT_TRUE(EnsureFolder(home + "/.config"));
    // The file's $HOME is expanded, and its documents entry replaces the default.
    std::ofstream(home + "/.config/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                       "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                       "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
    EXPECT_EQ(UserDocumentsFolder(), home + "/Dokumente/");

    // XDG_CONFIG_HOME also moves where user-dirs.dirs is looked for, so the file under .config
    // stops counting.
    ScopedEnv configSet("XDG_CONFIG_HOME", (home + "/cfg").c_str());
    EXPECT_EQ(UserConfigFolder(), home + "/cfg/");
    EXPECT_EQ(UserDocumentsFolder(), home + "/Documents/");  // no user-dirs.dirs there
    // A documents folder set in the environment wins over the file and gains a trailing slash.
    ScopedEnv documentsSet("XDG_DOCUMENTS_DIR", "/srv/docs");
    EXPECT_EQ(UserDocumentsFolder(), "/srv/docs/");
}

TEST(Paths, ProgramFolderHoldsTheTestExecutable)
{
    const std::string folder = ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(std::filesystem::exists(folder + "platform_base_tests"));
}

TEST(Paths, RunTempFolderIsPrivateAndRemovedWithItsContents)
{
    testkit::TempDir dir;
    ScopedEnv tmp("TMPDIR", dir.Path().c_str());
    RemoveRunTempFolder();  // start from a folder made under this TMPDIR

    const std::string folder = RunTempFolder();
    ASSERT_FALSE(folder.empty());
    // rfind at position 0 checks that the folder starts with the TMPDIR path.
    EXPECT_EQ(folder.rfind(dir.Path().string() + "/", 0), 0u) << folder;
    // Later calls return the same folder for the whole run.
    EXPECT_EQ(RunTempFolder(), folder);
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // Mode 0700 lets only the owner enter the folder.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    ASSERT_TRUE(EnsureFolder(folder + "deep/er"));
    std::ofstream(folder + "deep/er/file.tmp") << "x";
    // Removal takes nested folders and files with it.
    RemoveRunTempFolder();
    EXPECT_FALSE(std::filesystem::exists(folder));

    ScopedEnv broken("TMPDIR", (dir.Path() / "missing").c_str());
    // A missing TMPDIR gives an empty result.
    EXPECT_EQ(RunTempFolder(), "");
}

/// Runs body in a forked child that then leaves through exit(), so that the
/// exit handlers run; returns what the child wrote to the pipe.
template <typename Body>
std::string InChildThatExits(Body body)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "pipe failed";
    // The child writes the body's result to the pipe and calls exit, which runs the exit handlers,
    // unlike _exit.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        const std::string text = body();
        (void)!::write(pipeFds[1], text.data(), text.size());
        ::close(pipeFds[1]);
        std::exit(0);
    }
    ::close(pipeFds[1]);
    std::string text;
    char buffer[256];
    // Reading until end of file ends because the parent closed its write end and the child's end
    // closes when it exits.
    for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(got));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return text;
}

TEST(Paths, RunTempFolderIsRemovedAtExitButNotByAForkedChild)
{
    testkit::TempDir dir;
    ScopedEnv tmp("TMPDIR", dir.Path().c_str());
    RemoveRunTempFolder();

    // A folder made first in the child is removed when that child exits.
    const std::string childFolder = InChildThatExits([] { return RunTempFolder(); });
    ASSERT_FALSE(childFolder.empty());
    EXPECT_FALSE(std::filesystem::exists(childFolder)) << childFolder;

    const std::string ours = RunTempFolder();
    ASSERT_FALSE(ours.empty());
    // A child that inherited the parent's folder returns the same path, and its exit must not
    // remove it.
    EXPECT_EQ(InChildThatExits([] { return RunTempFolder(); }), ours);
    EXPECT_TRUE(std::filesystem::exists(ours));
    RemoveRunTempFolder();
}

}  // namespace
}  // namespace plat
