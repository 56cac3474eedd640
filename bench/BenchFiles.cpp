// The tag database and ladder elements files written and read, beside plain
// system calls that write (with the same flush and rename a safe save needs)
// and read the same bytes.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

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

void RawReadInto(const std::filesystem::path& path, std::vector<uint8_t>& bytes)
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

// Read whole into a buffer of its own, as any reader of the file must: the
// buffer's fresh pages are part of the cost.
std::vector<uint8_t> RawRead(const std::filesystem::path& path)
{
    std::vector<uint8_t> bytes;
    RawReadInto(path, bytes);
    return bytes;
}

std::string FileBeside(double raw, double value)
{
    char text[80];
    std::snprintf(text, sizeof text, "raw %.3f ms, %.1fx", raw * 1e3, value / raw);
    return text;
}

// Freeing many small blocks leaves them for the allocator to merge at its
// next large request; that work is the freeing's, so it is done behind the
// freeing, untimed, not in whichever read comes next.
void SettleFreedBlocks()
{
    void* volatile block = std::malloc(size_t{1} << 16);
    std::free(block);
}

struct FileTimes {
    double value = 0;
    double raw = 0;
};

// The case and its raw counterpart timed in turn, so that both meet the same
// load of the machine (the disk's flush times swing widely); after and
// rawAfter, when given, run untimed behind each call of theirs.
FileTimes MedianInTurn(int runs, const std::function<void()>& call, const std::function<void()>& raw,
                       const std::function<void()>& after = {}, const std::function<void()>& rawAfter = {})
{
    const auto timed = [](const std::function<void()>& what) {
        const auto start = std::chrono::steady_clock::now();
        what();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const auto settle = [](const std::function<void()>& release) {
        if (release)
            release();
        SettleFreedBlocks();
    };
    call();
    settle(after);
    raw();
    settle(rawAfter);
    std::vector<double> values, raws;
    for (int i = 0; i < runs; ++i) {
        values.push_back(timed(call));
        settle(after);
        raws.push_back(timed(raw));
        settle(rawAfter);
    }
    std::sort(values.begin(), values.end());
    std::sort(raws.begin(), raws.end());
    return {values[values.size() / 2], raws[raws.size() / 2]};
}

// What a read built is freed behind each timed read (release), freeing being no part of reading.
void FilePair(std::vector<Row>& rows, const std::string& what, const std::filesystem::path& path,
              const std::function<void()>& write, const std::function<void()>& read,
              const std::function<void()>& release)
{
    // LUM_BENCH_RUNS: more runs, for a profile of the readers and writers.
    const char* runsText = std::getenv("LUM_BENCH_RUNS");
    const int runs = runsText != nullptr && std::atoi(runsText) > 0 ? std::atoi(runsText) : 15;
    write();
    const std::vector<uint8_t> bytes = BenchFileBytes(path);
    const std::filesystem::path rawPath = path.string() + ".raw";
    const FileTimes written = MedianInTurn(runs, write, [&] { RawWrite(rawPath, bytes); });
    if (RawRead(path) != bytes)
        Fail("the raw read does not give the file's bytes");
    std::vector<uint8_t> rawBytes;
    const FileTimes readTimes = MedianInTurn(
        runs, read, [&] { rawBytes = RawRead(path); }, release, [&] { rawBytes = {}; });
    // The least a read can cost: the copy into a buffer already in use.
    std::vector<uint8_t> mapped;
    const double copyOnly = MedianSeconds(runs, [&] { RawReadInto(path, mapped); });
    char copied[80];
    std::snprintf(copied, sizeof copied, "; into a buffer in use %.3f ms, %.1fx", copyOnly * 1e3,
                  readTimes.value / copyOnly);
    const std::string size = " (" + std::to_string(bytes.size() / 1024) + " KB)";
    rows.push_back({what + " write" + size, written.value * 1e3, "ms", FileBeside(written.raw, written.value)});
    rows.push_back({what + " read" + size, readTimes.value * 1e3, "ms",
                    FileBeside(readTimes.raw, readTimes.value) + copied});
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
