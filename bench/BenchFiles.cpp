// The tag database and ladder elements files written and read, beside plain
// system calls that write (with the same flush and rename a safe save needs)
// and read the same bytes.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "app/Globals.h"
#include "bench/BenchProject.h"
#include "ladder/model/LadderScreen.h"
#include "outside/plcdriver/PlcDetailsList.h"
#include "platform/base/File.h"
#include "tags/TagDatabaseFile.h"

namespace bench {

namespace {

std::vector<uint8_t> BenchFileBytes(const std::filesystem::path& path)
{
    std::vector<uint8_t> bytes;
    if (!plat::ReadWholeFile(path, bytes))
        Fail("cannot read " + path.string());
    return bytes;
}

void RawWrite(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    const std::filesystem::path temporary = path.string() + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0)
        Fail("raw write");
    ::close(fd);
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        Fail("raw rename");
}

void RawRead(const std::filesystem::path& path, std::vector<uint8_t>& bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0)
        Fail("raw open");
    bytes.resize(static_cast<size_t>(info.st_size));
    if (::read(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        Fail("raw read");
    ::close(fd);
}

std::string FileBeside(double raw, double value)
{
    char text[80];
    std::snprintf(text, sizeof text, "raw %.3f ms, %.1fx", raw * 1e3, value / raw);
    return text;
}

// What a read built is freed behind each timed read (release), freeing being no part of reading.
void FilePair(std::vector<Row>& rows, const std::string& what, const std::filesystem::path& path,
              const std::function<void()>& write, const std::function<void()>& read,
              const std::function<void()>& release)
{
    const double written = MedianSeconds(7, write);
    const std::vector<uint8_t> bytes = BenchFileBytes(path);
    const std::filesystem::path rawPath = path.string() + ".raw";
    const double rawWritten = MedianSeconds(7, [&] { RawWrite(rawPath, bytes); });
    const double readTime = MedianSeconds(7, read, release);
    std::vector<uint8_t> scratch;
    const double rawRead = MedianSeconds(7, [&] { RawRead(rawPath, scratch); });
    const std::string size = " (" + std::to_string(bytes.size() / 1024) + " KB)";
    rows.push_back({what + " write" + size, written * 1e3, "ms", FileBeside(rawWritten, written)});
    rows.push_back({what + " read" + size, readTime * 1e3, "ms", FileBeside(rawRead, readTime)});
}

}  // namespace

void FileCases(Project& project, std::vector<Row>& rows)
{
    {
        CPlcDetailsList drivers;
        CPlcDetailsList* previous = SetPlcDetailsList(&drivers);
        if (!drivers.LoadDriversByCode(20, 5, 0, 0))
            Fail("the PLC driver of port 1 does not load from " + drivers.DriverFolder());
        project.MakeTags(3000, 10000);
        const std::filesystem::path path = project.Folder() / "Bench.ptd";
        CTagListArray readBack;
        FilePair(
            rows, "\".ptd\" of 10000 tags", path,
            [&] {
                if (!WriteTagDatabaseFile(path.string(), project.Tags()))
                    Fail("the tag database file is not written");
            },
            [&] {
                if (!ReadTagDatabaseFile(path.string(), readBack) || readBack.size() != project.Tags().size())
                    Fail("the tag database file does not read back");
            },
            [&] { readBack.DeleteAll(); });
        SetPlcDetailsList(previous);
    }
    {
        project.MakeTags(2000, 0);
        const auto screen = project.MakeScreen(2000);
        const std::filesystem::path path = LadderElementsFilePath({});
        std::unique_ptr<CLadderScreen> loaded;
        FilePair(
            rows, "\".lad\" of 2000 rungs", path,
            [&] {
                if (!screen->Save({}))
                    Fail("the ladder elements file is not written");
            },
            [&] {
                loaded = std::make_unique<CLadderScreen>();
                loaded->m_nScreenNumber = SCREEN_MAIN_LOGIC;
                if (!loaded->Load({}, nullptr) || loaded->m_rungs.size() != 2000)
                    Fail("the ladder elements file does not read back");
            },
            [&] { loaded.reset(); });
    }
}

}  // namespace bench
