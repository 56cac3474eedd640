/*
 * Builds a self-contained application setup for the benchmarks and the helpers that time them. The
 * constructor creates a private temporary folder, reloads the string tables, installs the program
 * loader, the application object and the element factory, and sets the project globals; the
 * destructor undoes these in reverse order and deletes the folder. MakeTags and MakeRung share one
 * numbering: rung n uses tag ids 3(n-1)+1 to 3(n-1)+3. So the tags must be made for at least as
 * many rungs as are later built. RunClients and MedianSeconds do the timing, and Fail ends the
 * whole process with exit status 1.
 */
#include "bench/BenchProject.h"

#include <atomic>
#include <thread>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/AppStrings.h"
#include "app/Globals.h"
#include "ladder/elements/DiscElements.h"
#include "ladder/elements/ElementFactory.h"
#include "ladder/model/InstructionKinds.h"
#include "ladder/model/LadderModelStrings.h"
#include "ladder/model/LadderScreen.h"
#include "ladder/model/tests/RungTestSupport.h"
#include "outside/plcdriver/PlcDriverStrings.h"
#include "platform/base/StringTable.h"
#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagsStrings.h"

namespace bench {

namespace {

// Internal tags get an unsigned 16-bit type and all other tags a discrete type; only PLC1 tags get
// an address. The address text is 1-based and the address bytes are 0-based: memory type I, word
// 0, bit 3 gives "I1/4" and the bytes {I, 0, 0, 3}.
void AddBenchTag(CTagListArray& list, uint32_t id, std::string name, int32_t ioType, uint8_t memoryType,
                 uint16_t word, uint8_t bit)
{
    auto tag = std::make_unique<CTagList>();
    tag->m_nTagId = id;
    tag->m_strName = std::move(name);
    tag->m_nIoType = ioType;
    tag->m_nDataType = ioType == TAG_IO_INTERNAL ? UNSIGNED_INT_16 : DISCRETE;
    if (ioType == TAG_IO_PLC1) {
        const char* prefix = memoryType == PLC_MEMORY_I ? "I" : "R";
        tag->m_strAddress = std::string(prefix) + std::to_string(word + 1) + "/" + std::to_string(bit + 1);
        // The word goes in big-endian order, high byte first.
        const uint8_t bytes[4] = {memoryType, static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word), bit};
        tag->SetAddressBytes(4, bytes);
    }
    list.Add(std::move(tag));
}

// The element's rectangle runs from this column's left edge to the next column's left edge, and
// from the row's top down to 40 units below it.
void PlaceDisc(CRung& rung, int32_t kind, int32_t row, int32_t column, uint32_t tagId)
{
    auto e = std::make_unique<CLadDrawDiscElements>(
        plat::Rect(CellLeft(column), CellTop(row), CellLeft(column + 1), CellTop(row) - 40), kind);
    e->m_nTagId = tagId;
    Place(rung, std::move(e), row, column);
}

}  // namespace

Project::Project()
{
    // mkdtemp replaces the trailing XXXXXX in the buffer itself and creates the folder, so pattern
    // holds the real folder name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "lumbrel_bench.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        Fail("no temporary folder");
    m_folder = pattern;
    // Clearing first means only the tables registered here are present, even when an earlier
    // Project registered others.
    plat::StringTable::Instance().Clear();
    plat::StringTable::Instance().Register("app", AppStrings());
    RegisterTagsStrings();
    RegisterLadderModelStrings();
    RegisterPlcDriverStrings();
    // The loader and the application are installed globally by raw pointer, so the destructor
    // uninstalls them before it releases them.
    m_loader = std::make_unique<CProgramLoader>(CProgramLoader::kLoaderType);
    InstallProgramLoader(m_loader.get());
    m_app = std::make_unique<CTarvoApp>();
    InstallTheApp(m_app.get());
    m_dialogs = std::make_unique<plat::DialogRecorder>();
    m_tags = std::make_unique<CProjectTagList>();
    g_bTagNameAsAddress = false;
    g_bLongTagNames = true;
    g_strProjectPath = (m_folder / "Bench.qvt").string();
    InstallLadderElementFactory();
}

// Teardown runs in the reverse order of construction, so no installed global points at a released
// object. A failure to remove the folder is caught in error and ignored.
Project::~Project()
{
    SetLadderElementCreator(nullptr);
    m_tags.reset();
    m_dialogs.reset();
    InstallTheApp(nullptr);
    m_app.reset();
    InstallProgramLoader(nullptr);
    g_strProjectPath.clear();
    std::error_code error;
    std::filesystem::remove_all(m_folder, error);
}

void Project::MakeTags(uint32_t rungCount, uint32_t totalTags)
{
    CTagListArray& list = Tags();
    DeleteAllTags(list);
    for (uint32_t n = 0; n < rungCount; ++n) {
        const uint32_t id = n * kTagsPerRung;
        const auto word = static_cast<uint16_t>(n / 16);
        const auto bit = static_cast<uint8_t>(n % 16);
        AddBenchTag(list, id + 1, "M1.INPUT_" + std::to_string(n + 1), TAG_IO_PLC1, PLC_MEMORY_I,
                    static_cast<uint16_t>(word % 128), bit);
        AddBenchTag(list, id + 2, "FLAG_" + std::to_string(n + 1), TAG_IO_PLC1, PLC_MEMORY_R,
                    static_cast<uint16_t>(100 + word), bit);
        AddBenchTag(list, id + 3, "COIL_" + std::to_string(n + 1), TAG_IO_PLC1, PLC_MEMORY_R,
                    static_cast<uint16_t>(2000 + word), bit);
    }
    for (uint32_t id = rungCount * kTagsPerRung + 1; id <= totalTags; ++id)
        AddBenchTag(list, id, "SPARE_" + std::to_string(id), TAG_IO_INTERNAL, 0, 0, 0);
}

// Expects number from 1. Its tag ids match those MakeTags gave rung index number-1.
std::unique_ptr<CRung> Project::MakeRung(uint32_t number) const
{
    const uint32_t first = (number - 1) * kTagsPerRung;
    const uint32_t input = first + 1, flag = first + 2, coil = first + 3;
    const int32_t rungNumber = static_cast<int32_t>(number);
    std::unique_ptr<CRung> rung;
    // number%4 chooses one of four shapes. For example, 5 gives the two-row parallel branch and 8
    // gives the three-element series rung.
    switch (number % 4) {
    case 0:
        rung = ::MakeRung(1, rungNumber);
        PlaceDisc(*rung, LAD_KIND_NO_CONTACT, 1, 1, input);
        PlaceDisc(*rung, LAD_KIND_NC_CONTACT, 1, 2, flag);
        PlaceDisc(*rung, LAD_KIND_NO_COIL, 1, 3, coil);
        break;
    case 1:
        rung = ::MakeRung(2, rungNumber);
        PlaceDisc(*rung, LAD_KIND_NO_CONTACT, 1, 1, input);
        // The normally closed contact sits on row 2 under the first contact, and the vertical line
        // ties the two rows into a parallel branch in front of the coil.
        PlaceDisc(*rung, LAD_KIND_NC_CONTACT, 2, 1, flag);
        PlaceVLine(*rung, 2, 1, 2);
        PlaceDisc(*rung, LAD_KIND_NO_COIL, 1, 2, coil);
        break;
    case 2:
        rung = ::MakeRung(1, rungNumber);
        PlaceDisc(*rung, LAD_KIND_NO_CONTACT, 1, 1, flag);
        PlaceDisc(*rung, LAD_KIND_SET_COIL, 1, 2, coil);
        break;
    default:
        rung = ::MakeRung(1, rungNumber);
        PlaceDisc(*rung, LAD_KIND_NC_CONTACT, 1, 1, input);
        PlaceDisc(*rung, LAD_KIND_NO_CONTACT, 1, 2, flag);
        PlaceDisc(*rung, LAD_KIND_RESET_COIL, 1, 3, coil);
        break;
    }
    rung->m_strComment = "Rung " + std::to_string(number);
    return rung;
}

// Adds rungs 1 to rungCount in order to the main logic screen; a count of 0 gives an empty screen.
std::unique_ptr<CLadderScreen> Project::MakeScreen(uint32_t rungCount) const
{
    auto screen = std::make_unique<CLadderScreen>();
    screen->m_nScreenNumber = SCREEN_MAIN_LOGIC;
    for (uint32_t n = 1; n <= rungCount; ++n)
        screen->m_rungs.push_back(MakeRung(n));
    return screen;
}

// connect runs on each client's own thread, so whatever the step captures is created and destroyed
// there. Each thread counts only into its own slot, so the counts need no atomics; they are read
// only after every thread has joined.
ClientRun RunClients(int clients, std::chrono::milliseconds time,
                     const std::function<std::function<bool()>()>& connect)
{
    std::atomic<bool> stop{false};
    std::atomic<bool> failed{false};
    std::vector<uint64_t> counts(static_cast<size_t>(clients), 0);
    std::vector<std::thread> threads;
    const auto start = std::chrono::steady_clock::now();
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            std::function<bool()> step = connect();
            while (!stop.load(std::memory_order_relaxed)) {
                if (!step()) {
                    // A failure ends only that client's thread. The others keep running until the
                    // time is up, and then the whole run fails.
                    failed = true;
                    break;
                }
                ++counts[static_cast<size_t>(c)];
            }
        });
    }
    std::this_thread::sleep_for(time);
    stop = true;
    for (std::thread& t : threads)
        t.join();
    if (failed)
        Fail("a client lost its connection");
    ClientRun run;
    // Measured from before the threads start until after they join, so connecting and joining are
    // included and seconds is a little more than time.
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const uint64_t n : counts)
        run.requests += n;
    return run;
}

// runs must be at least 1 for a median to exist. With 21 runs the result is element 10 of the
// sorted times; with an even count it is the upper of the two middle times.
double MedianSeconds(int runs, const std::function<void()>& call, const std::function<void()>& after)
{
    call();
    if (after)
        after();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        call();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (after)
            after();
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void Fail(const std::string& what)
{
    std::fprintf(stderr, "benchmark failed: %s\n", what.c_str());
    std::exit(1);
}

}  // namespace bench
