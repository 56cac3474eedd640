// The worker thread base, and the online manager against the simulator:
// monitoring, the lock pair, breakpoints, stepping and leaving debug mode,
// and the online commands' enabling.

#include "OnlineTestFixture.h"

#include "app/CommandImage.h"
#include "app/Globals.h"
#include "app/ProjectFiles.h"
#include "online/OnlineMgr.h"
#include "outside/loader/ProgramLoader.h"
#include "outside/project/Harrowin.h"
#include "online/ProjectTransfer.h"
#include "platform/base/File.h"
#include "platform/gfx/Canvas.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagAutoUtil.h"
#include "tags/TagDialogUtilities.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

/// Polls the condition for up to five seconds.
bool Eventually(const std::function<bool()>& condition)
{
    // Checks before each sleep, so a condition already true returns at once; 250 tries of 20 ms
    // make the five seconds.
    for (int i = 0; i < 250; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

// Counts its steps; the count is not reset by Start, so a restart continues it.
class CountingWorker : public CQvThreadNew {
public:
    // runs and stopAfter are destroyed before the base destructor runs, so the worker must be
    // joined here.
    ~CountingWorker() override { Stop(); }
    std::atomic<int> runs{0};
    int stopAfter = 1000;

protected:
    // Returns false on the step that brings runs to stopAfter: with stopAfter 1 the first step is
    // the last.
    bool Run() override { return ++runs < stopAfter; }
};

TEST(QvThreadNewTest, StepsRunPerPeriodUntilTheyEndOrAreStopped)
{
    CountingWorker once;  // period 0: one step
    once.Start();
    // With period 0 the worker returns after its first step, so 50 ms later the count is still 1.
    EXPECT_TRUE(Eventually([&] { return once.runs == 1; }));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(once.runs, 1);
    once.Stop();
    once.Stop();  // twice is harmless

    CountingWorker ending;  // a first step that asks to end waits for nothing
    ending.SetPeriod(10000);
    ending.stopAfter = 1;
    // Run returns false, so the thread ends without entering the 10 s wait and Stop joins at once.
    ending.Start();
    EXPECT_TRUE(Eventually([&] { return ending.runs == 1; }));
    const auto before = std::chrono::steady_clock::now();
    ending.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);

    CountingWorker periodic;
    periodic.SetPeriod(10);
    periodic.Start();
    EXPECT_TRUE(Eventually([&] { return periodic.runs >= 5; }));
    // Start joins the old worker, then the new one runs a step at once; runs keeps counting from
    // where it was.
    periodic.Start();  // a restart stops the old worker first
    const int atRestart = periodic.runs;
    EXPECT_TRUE(Eventually([&] { return periodic.runs > atRestart + 2; }));
    // Stop joins the worker, so no step runs afterwards and the count stays fixed.
    periodic.Stop();
    const int stopped = periodic.runs;
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(periodic.runs, stopped);

    CountingWorker never;
    never.Stop();  // never started: nothing
    EXPECT_FALSE(never.IsStarted());
}

// Each test starts with the program downloaded and running on the simulator, and a manager whose
// posted commands and messages are recorded here instead of reaching a main frame.
class OnlineMgrTest : public OnlineTest {
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(DownloadAndStart());
        m_mgr = std::make_unique<COnlineMgr>();
        COnlineMgrServices services;
        // Refresh commands count poll cycles; any other command is kept as the last one, for tests
        // that wait on a request posted by the poll thread.
        services.postCommand = [this](uint32_t id) {
            if (id == ID_REFRESH_ONLINE_STATE)
                ++m_cycles;
            else
                m_lastOther = id;
        };
        services.postMessage = [this](const std::string& text, uint32_t, uint32_t) {
            // Messages come from the poll thread, so the list is guarded.
            std::lock_guard lock(m_postedMutex);
            m_posted.push_back(text);
        };
        services.projectOpen = [] { return true; };
        m_mgr->SetServices(services);
        // View mode 2 is what the enabling test counts as online, where the monitor and debug
        // commands are enabled.
        m_mgr->SetViewMode(2);
        m_mgr->Comm().SerialComm().SetTimeoutOverride(3000);
    }
    void TearDown() override
    {
        // The manager and its thread go before the simulator they talk to.
        m_mgr.reset();
        OnlineTest::TearDown();
    }
    void SetStart(bool on)
    {
        // Writes through its own connection, apart from the manager's, so it still works while the
        // manager holds its lock.
        auto comm = Connect();
        const uint8_t start[] = {PLC_MEMORY_S, 0, 1, 0, static_cast<uint8_t>(on ? 1 : 0)};
        ASSERT_TRUE(comm->WriteTagValues(start));
    }
    [[nodiscard]] bool PlcRunning()
    {
        auto comm = Connect();
        // Reads the status id on a fresh connection and tests one bit of the record it fills.
        return comm->ReadPlcStatusId() && (ProgramStatusIdRecord().bytes[27] & 1) != 0;
    }

    std::unique_ptr<COnlineMgr> m_mgr;
    std::atomic<int> m_cycles{0};
    std::atomic<uint32_t> m_lastOther{0};
    std::mutex m_postedMutex;
    std::vector<std::string> m_posted;
};

TEST_F(OnlineMgrTest, MonitorModePollsTheWatchedTagsAndTheLockPairPausesIt)
{
    CTagDialogUtilities access;
    CTagList* running = access.GetTagById(2, false);
    ASSERT_NE(running, nullptr);
    // Tag 2 belongs to the downloaded program; watching it makes each poll read its bit.
    m_mgr->SetMonitoredListTag(*running, true);
    m_mgr->OnCommand(ID_MONITOR_MODE);
    ASSERT_EQ(m_mgr->GetMode(), 1);
    EXPECT_EQ(m_mgr->GetCommandText(ID_MONITOR_MODE), "Switch to Edit Mode");
    ASSERT_EQ(m_mgr->MonitoredListTags().size(), 1u);

    SetStart(true);
    EXPECT_TRUE(Eventually([&] { return running->GetOnlineBitState(); })) << "the coil's tag polled";
    EXPECT_TRUE(Eventually([&] { return m_cycles >= 2; }));

    // While the lock is held no cycle is counted; the start bit is cleared meanwhile, so the tag
    // only turns off once polling resumes after UnlockComm.
    m_mgr->LockComm();
    const int locked = m_cycles;
    std::this_thread::sleep_for(900ms);
    EXPECT_EQ(m_cycles, locked) << "no poll while the lock is held";
    SetStart(false);
    m_mgr->UnlockComm();
    EXPECT_TRUE(Eventually([&] { return !running->GetOnlineBitState(); })) << "polling again";

    // A second ID_MONITOR_MODE toggles back to edit mode and stops the poll thread.
    m_mgr->OnCommand(ID_MONITOR_MODE);
    EXPECT_EQ(m_mgr->GetMode(), 0);
    EXPECT_FALSE(m_mgr->IsStarted());
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

TEST_F(OnlineMgrTest, IoTagTableFollowsTheModulePositions)
{
    CIoModulePoints discrete;  // position 0: two inputs, one output
    discrete.nPosition = 0;
    discrete.nTypeCode = 0;
    discrete.nInputStart = 1;
    discrete.nOutputStart = 1;
    discrete.nInputCount = 2;
    discrete.nOutputCount = 1;
    CIoModulePoints analog;  // position 2: one input, one output register
    analog.nPosition = 2;
    analog.nTypeCode = 3;
    analog.nInputStart = 1;
    analog.nOutputStart = 1;
    analog.nInputCount = 1;
    analog.nOutputCount = 1;
    SetProjectIoModuleSource([&] { return CIoModuleList{discrete, analog}; });
    // Makes the tag for one point of a module, gives it a fixed id and adds it to the project's
    // tag list, which owns it.
    const auto point = [&](const CIoModulePoints& module, bool input, int32_t index, uint32_t id) {
        std::unique_ptr<CTagList> tag = CTagAutoUtil::MakeIoPointTag(module, input, index);
        tag->m_nTagId = id;
        return GetProjectTagList().Add(std::move(tag));
    };
    CTagList* out1 = point(discrete, false, 0, 20);
    CTagList* in1 = point(discrete, true, 0, 21);
    CTagList* in2 = point(discrete, true, 1, 22);
    CTagList* analogIn = point(analog, true, 0, 23);
    CTagList* analogOut = point(analog, false, 0, 24);

    m_mgr->PrepareIOTags();
    // Discrete modules list their inputs first, the others their outputs.
    EXPECT_EQ(m_mgr->IOTags(), (std::vector<CTagList*>{in1, in2, out1, analogOut, analogIn}));
    // -1 starts the cursor; each call returns the position's next tag and moves the cursor on,
    // then nullptr after its last tag.
    int64_t position = -1;
    EXPECT_EQ(m_mgr->GetNextIOTag(2, position), analogOut);
    EXPECT_EQ(m_mgr->GetNextIOTag(2, position), analogIn);
    EXPECT_EQ(m_mgr->GetNextIOTag(2, position), nullptr);
    position = -1;
    EXPECT_EQ(m_mgr->GetNextIOTag(1, position), nullptr) << "an empty position has no start";
    position = -1;
    EXPECT_EQ(m_mgr->GetNextIOTag(7, position), nullptr) << "beyond the positions";
    position = -1;
    EXPECT_EQ(m_mgr->GetNextIOTag(0, position), in1);
    // Clears the module source so later tests see no module list from this one.
    SetProjectIoModuleSource({});
}

TEST_F(OnlineMgrTest, ALostConnectionEndsMonitoringButKeepsTheEditorOnline)
{
    m_mgr->OnCommand(ID_MONITOR_MODE);
    ASSERT_EQ(m_mgr->GetMode(), 1);
    EXPECT_TRUE(Eventually([&] { return m_cycles >= 1; }));
    // Stopping the simulator host breaks the connection under the running poll.
    m_host->Stop();
    ASSERT_TRUE(Eventually([&] { return m_lastOther == ID_MONITOR_MODE; })) << "the thread asks to end monitoring";
    // Stop is never called from the worker, so the poll thread posts the command and the test
    // routes it back on this thread.
    m_mgr->OnCommand(m_lastOther);  // as the main frame routes it back
    EXPECT_EQ(m_mgr->GetMode(), 0);
    EXPECT_EQ(m_mgr->ViewMode(), 2);
    EXPECT_TRUE(m_dialogs->Messages().empty()) << "the poll thread waits on no message box";
    std::lock_guard lock(m_postedMutex);
    EXPECT_FALSE(m_posted.empty()) << "the connection's message reaches the user interface later";
}

TEST_F(OnlineMgrTest, BreakpointHaltsTheProgramAStepAdvancesItAndExitResumes)
{
    m_mgr->OnCommand(ID_START_DEBUG);
    ASSERT_EQ(m_mgr->GetMode(), 2);
    EXPECT_EQ(g_nLadderDebugState, 2) << "the ladder screens give breakpoint addresses";
    EXPECT_FALSE(PlcRunning()) << "debug mode stops a running PLC";
    EXPECT_FALSE(m_mgr->IsCommandEnabled(ID_DEBUG_SINGLE_STEP));

    BreakPointRecord location;
    location.network = 1;
    location.rung = 2;
    location.row = 1;
    location.column = 1;
    // Toggling at a location without a breakpoint adds one there.
    m_mgr->DebugCommand(ID_BP_TOGGLE, location);
    ASSERT_EQ(m_mgr->Breakpoints().size(), 1u);
    // The start bit lets the program run once ID_DEBUG_RUN releases it, until the breakpoint halts
    // it.
    SetStart(true);
    m_mgr->OnCommand(ID_DEBUG_RUN);
    ASSERT_TRUE(Eventually([&] { return m_mgr->HaltPosition().SameLocation(location); }))
        << "halted at network " << int(m_mgr->HaltPosition().network) << " rung " << m_mgr->HaltPosition().rung;
    EXPECT_TRUE(Eventually([&] { return m_mgr->Breakpoints()[0].hitCounter >= 1; }));
    // The halt is sent to the view by posting ID_BP_GO_TO_HALT, and the location to go to is left
    // for TakePendingLocation.
    EXPECT_EQ(m_lastOther, ID_BP_GO_TO_HALT) << "the view is sent to the halt";
    EXPECT_TRUE(m_mgr->TakePendingLocation().SameLocation(location));
    EXPECT_TRUE(m_mgr->IsCommandEnabled(ID_DEBUG_SINGLE_STEP));

    // The count before the step lets the return to the breakpoint show as a further hit.
    const uint32_t hits = m_mgr->Breakpoints()[0].hitCounter;
    m_mgr->OnCommand(ID_DEBUG_SINGLE_STEP);
    EXPECT_TRUE(Eventually([&] { return !m_mgr->HaltPosition().SameLocation(location); }))
        << "the step leaves the breakpoint's rung";
    m_mgr->OnCommand(ID_DEBUG_RUN);
    EXPECT_TRUE(Eventually([&] { return m_mgr->Breakpoints()[0].hitCounter > hits; }))
        << "running on comes back to the breakpoint";
    EXPECT_TRUE(Eventually([&] { return m_mgr->HaltPosition().SameLocation(location); }));

    m_mgr->OnCommand(ID_START_DEBUG);
    EXPECT_EQ(m_mgr->GetMode(), 0);
    EXPECT_EQ(g_nLadderDebugState, 0);
    EXPECT_TRUE(PlcRunning()) << "leaving debug mode starts the PLC";
    auto comm = Connect();
    uint16_t seen = 0;
    // seen keeps the last S word read, for the failure message.
    EXPECT_TRUE(Eventually([&] { return (seen = ReadSWord(*comm)) == 0x0007; })) << "S word " << seen;
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

// What the rung ruler draws beside an element row in debug mode: the
// breakpoint's image (enabled, disabled, each with the halt arrow), the halt
// arrow alone, and the hit counter in red under the image.
class BreakpointMarkerRecorder {
public:
    // One image the drawer was asked for: its command id and the point it was drawn at.
    struct Drawn {
        uint32_t id;
        int32_t x, y;
        bool operator==(const Drawn&) const = default;
    };
    // Installs a drawer that records instead of painting and keeps the previous one, which the
    // destructor puts back.
    BreakpointMarkerRecorder()
        : m_previous(SetCommandImageDrawer([this](plat::Canvas&, int32_t x, int32_t y, uint32_t id) {
              drawn.push_back({id, x, y});
          }))
    {
    }
    ~BreakpointMarkerRecorder() { SetCommandImageDrawer(std::move(m_previous)); }
    // Not copyable, since a copy would put the previous drawer back a second time.
    BreakpointMarkerRecorder(const BreakpointMarkerRecorder&) = delete;
    BreakpointMarkerRecorder& operator=(const BreakpointMarkerRecorder&) = delete;

    /// The images drawn for the row with its top at 10, and whether the
    /// counter area holds exactly the red text of `counter` (nullopt: no red at all).
    std::vector<Drawn> Draw(const COnlineMgr& manager, const BreakPointRecord& at, std::optional<uint32_t>& counter)
    {
        drawn.clear();
        // A white 120 by 90 canvas with the font and colours Prepare sets, the same as the
        // reference canvases in SameText.
        plat::ImageCanvas canvas(120, 90);
        Prepare(canvas);
        const plat::Color before = canvas.GetTextColor();
        manager.DrawBreakpointMarker(canvas, 10, at.network, at.rung, at.row);
        EXPECT_EQ(canvas.GetTextColor(), before) << "the text colour is given back";
        counter.reset();
        bool red = false;
        // Any red pixel means a counter was drawn; the scan stops at the first one.
        for (int y = 0; y < 90 && !red; ++y)
            for (int x = 0; x < 120 && !red; ++x)
                red = IsRed(canvas.GetDevicePixel(x, y));
        if (!red)
            return drawn;
        // The red text must be the counter itself, in the rectangle under the image.
        for (uint32_t value : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 20u, 50u, 100u})
            if (SameText(canvas, value))
                counter = value;
        if (!counter)
            counter = kUnreadable;
        return drawn;
    }
    // Set when red was found but matched none of the tried values.
    static constexpr uint32_t kUnreadable = 0xFFFFFFFFu;

    std::vector<Drawn> drawn;

private:
    static void Prepare(plat::Canvas& canvas)
    {
        canvas.FillSolidRect({0, 0, 120, 90}, plat::RGB(255, 255, 255));
        plat::Font font;
        font.height = -11;
        canvas.SelectFont(font);
        canvas.SetBkMode(plat::BkMode::Transparent);
        canvas.SetTextColor(plat::RGB(0, 0, 0));
    }
    static bool IsRed(plat::Color c) { return plat::GetRValue(c) > 200 && plat::GetGValue(c) < 120 && plat::GetBValue(c) < 120; }
    static bool SameText(const plat::ImageCanvas& drawnCanvas, uint32_t value)
    {
        plat::ImageCanvas reference(120, 90);
        Prepare(reference);
        reference.SetTextColor(plat::RGB(255, 0, 0));
        // The reference draws the value in red in the rectangle from (3, 30) to (100, 80), the
        // counter area under the image.
        reference.DrawText(std::to_string(value), plat::Rect(3, 30, 100, 80), plat::DT_SINGLELINE | plat::DT_NOPREFIX);
        // Red must match pixel for pixel over the whole canvas, so red drawn anywhere else also
        // fails the match.
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 120; ++x)
                if (IsRed(reference.GetDevicePixel(x, y)) != IsRed(drawnCanvas.GetDevicePixel(x, y)))
                    return false;
        return true;
    }

    CommandImageDrawer m_previous;
};

TEST_F(OnlineMgrTest, BreakpointMarksShowEachBreakpointsStateTheHaltAndTheHitCounter)
{
    using Drawn = BreakpointMarkerRecorder::Drawn;
    BreakpointMarkerRecorder recorder;
    const auto at = [](uint32_t rung, uint8_t row, uint8_t column) {
        BreakPointRecord record;
        record.network = 1;
        record.rung = rung;
        record.row = row;
        record.column = column;
        return record;
    };
    // second is toggled first, so it is Breakpoints()[0]; first, added after it, is [1] and is
    // then disabled.
    const BreakPointRecord second = at(2, 1, 1);
    const BreakPointRecord first = at(1, 1, 1);
    std::optional<uint32_t> counter;

    m_mgr->OnCommand(ID_START_DEBUG);
    ASSERT_EQ(m_mgr->GetMode(), 2);
    m_mgr->DebugCommand(ID_BP_TOGGLE, second);
    m_mgr->DebugCommand(ID_BP_TOGGLE, first);
    m_mgr->ExecuteBreakpointCommand(ID_BP_DISABLE, first);
    ASSERT_EQ(m_mgr->Breakpoints().size(), 2u);
    ASSERT_FALSE(m_mgr->Breakpoints()[1].enabled);
    ASSERT_FALSE(m_mgr->HaltPosition().IsValid());

    // With the row top at 10 the image lands at x 1, y 12; an enabled or a disabled breakpoint
    // with no hits still shows counter 0.
    EXPECT_EQ(recorder.Draw(*m_mgr, second, counter), (std::vector<Drawn>{{ID_MARK_BREAKPOINT, 1, 12}}));
    EXPECT_EQ(counter, 0u);
    EXPECT_EQ(recorder.Draw(*m_mgr, first, counter), (std::vector<Drawn>{{ID_MARK_BREAKPOINT_DISABLED, 1, 12}}));
    EXPECT_EQ(counter, 0u);
    EXPECT_TRUE(recorder.Draw(*m_mgr, at(2, 2, 0), counter).empty()) << "another row of the rung";
    EXPECT_EQ(counter, std::nullopt);

    SetStart(true);
    m_mgr->OnCommand(ID_DEBUG_RUN);
    // The disabled breakpoint at rung 1 does not halt the scan, so the halt comes at rung 2.
    ASSERT_TRUE(Eventually([&] { return m_mgr->HaltPosition().SameLocation(second); }));
    ASSERT_TRUE(Eventually([&] { return m_mgr->Breakpoints()[0].hitCounter >= 1; }));
    const uint32_t hits = m_mgr->Breakpoints()[0].hitCounter;
    // The halt arrow is part of the breakpoint's own image, and the counter drawn is the hit count
    // read back.
    EXPECT_EQ(recorder.Draw(*m_mgr, second, counter), (std::vector<Drawn>{{ID_MARK_BREAKPOINT_HALT, 1, 12}}));
    EXPECT_EQ(counter, hits);
    EXPECT_EQ(recorder.Draw(*m_mgr, first, counter), (std::vector<Drawn>{{ID_MARK_BREAKPOINT_DISABLED, 1, 12}}));

    // One step on, the PLC stands at the disabled breakpoint's rung: its
    // arrow joins the disabled image; without the breakpoint the arrow stays alone.
    m_mgr->OnCommand(ID_DEBUG_SINGLE_STEP);
    ASSERT_TRUE(Eventually([&] { return m_mgr->HaltPosition().SameLocation(first); }))
        << "halted at rung " << m_mgr->HaltPosition().rung << " row " << int(m_mgr->HaltPosition().row);
    EXPECT_EQ(recorder.Draw(*m_mgr, first, counter),
              (std::vector<Drawn>{{ID_MARK_BREAKPOINT_DISABLED_HALT, 1, 12}}));
    EXPECT_EQ(counter, 0u);
    EXPECT_EQ(recorder.Draw(*m_mgr, second, counter), (std::vector<Drawn>{{ID_MARK_BREAKPOINT, 1, 12}}));
    EXPECT_EQ(counter, hits);
    m_mgr->ExecuteBreakpointCommand(ID_BP_REMOVE, first);
    ASSERT_EQ(m_mgr->Breakpoints().size(), 1u);
    EXPECT_EQ(recorder.Draw(*m_mgr, first, counter), (std::vector<Drawn>{{ID_MARK_HALT, 1, 12}}));
    EXPECT_EQ(counter, std::nullopt) << "the halt arrow alone has no counter";

    m_mgr->OnCommand(ID_START_DEBUG);
    ASSERT_EQ(m_mgr->GetMode(), 0);
    EXPECT_TRUE(recorder.Draw(*m_mgr, second, counter).empty()) << "no marks outside debug mode";
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

TEST_F(OnlineMgrTest, GoingOnlineComparesSignaturesAndKeepsTheProjectWhenUnpackingFails)
{
    // The PLC is given a signature, and the project's signature service returns the local array by
    // reference, so editing project below changes what the comparison sees.
    const std::array<uint8_t, 7> downloaded{1, 2, 3, 4, 5, 6, 7};
    ASSERT_TRUE(Connect()->WriteSignature(downloaded));
    std::array<uint8_t, 7> project = downloaded;
    CProjectTransferServices transfer;
    transfer.projectSignature = [&project] { return project; };
    SetProjectTransferServices(transfer);
    m_mgr->SetViewMode(0);

    int dialogs = 0, closed = 0;
    std::string packedFrom, unpacked, offered;
    COnlineOptionsChoice answer;
    COnlineMgrServices services = m_mgr->Services();
    // Records the offered offline file and answers with the scripted choice; it returns false for
    // choice 2, which the test later calls Remain Offline.
    services.runOptionsDialog = [&](COnlineOptionsChoice& choice) {
        ++dialogs;
        offered = choice.offlineFile;
        EXPECT_NE(choice.offlineFile.find("Readback_"), std::string::npos);
        choice.choice = answer.choice;
        choice.option = answer.option;
        return answer.choice != 2;
    };
    // Packs by copying the base project's ladder file to the target, so the manager has a file to
    // unpack.
    services.packProject = [&](const std::string& base, const std::string& target) {
        packedFrom = base;
        std::vector<uint8_t> ladder;
        return plat::ReadWholeFile(GetProjectFileName(base, PFK_LADDER), ladder) && plat::AtomicReplace(target, ladder);
    };
    // Always fails, to show that a failed unpack leaves the open project in place.
    services.unpackProject = [&](const std::string& file, const std::string&) {
        unpacked = file;
        return false;
    };
    services.closeProject = [&] { ++closed; };
    m_mgr->SetServices(services);
    // The project's own folder, apart from the folder of its working copy.
    const std::string ownFolder = g_strProjectFolder;
    // The offered offline file is checked below to start with this folder.
    g_strProjectFolder = (m_folder / "own").string() + "/";
    std::filesystem::create_directories(g_strProjectFolder);

    m_mgr->OnCommand(ID_GO_ONLINE);
    EXPECT_EQ(m_mgr->ViewMode(), 2) << "equal signatures: online without a transfer";
    EXPECT_TRUE(m_mgr->IsOnlineByManager());
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(m_mgr->GetCommandText(ID_GO_ONLINE), "Go Offline");
    m_mgr->OnCommand(ID_GO_ONLINE);
    EXPECT_EQ(m_mgr->ViewMode(), 0);

    // A differing first byte makes the signatures differ, so the options dialog appears.
    project[0] = 9;
    answer.choice = 2;
    EXPECT_FALSE(m_mgr->GoOnline());
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(offered.rfind(g_strProjectFolder + "Readback_", 0), 0u) << offered << ": beside the project's own file";
    g_strProjectFolder = ownFolder;
    EXPECT_TRUE(m_dialogs->Messages().empty()) << "Remain Offline says nothing";

    // Choice 1 reads the PLC's project, packs it and tries to unpack it; the scripted unpack
    // failure ends it with one message.
    answer.choice = 1;
    EXPECT_FALSE(m_mgr->GoOnline());
    EXPECT_FALSE(packedFrom.empty()) << "the PLC's project was read and packed first";
    EXPECT_FALSE(unpacked.empty());
    EXPECT_EQ(closed, 0) << "a failed unpack keeps the open project";
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Unable to go online.");
    EXPECT_EQ(m_mgr->ViewMode(), 0);

    // With the project library's own packing the PLC's project opens in its place.
    std::string opened, openedAs;
    const std::string folder = g_strProjectFolder, name = g_strLastProjectName;
    // Clearing the pack and unpack services makes the manager use its own packing; openProject
    // records the path and the project globals at the moment of opening.
    services.packProject = nullptr;
    services.unpackProject = nullptr;
    services.openProject = [&](const std::string& path) {
        opened = path;
        openedAs = g_strProjectFolder + g_strLastProjectName;
        return true;
    };
    m_mgr->SetServices(services);
    m_dialogs->Clear();
    // The old project is closed once before the PLC's project opens.
    EXPECT_TRUE(m_mgr->GoOnline());
    EXPECT_EQ(closed, 1);
    ASSERT_FALSE(opened.empty());
    // The application opens a component set: its main file, which stands for the default attributes.
    EXPECT_EQ(std::filesystem::path(opened).extension().string(), GetProgramLoader().ExtWithDot(false));
    EXPECT_TRUE(std::filesystem::exists(opened)) << opened;
    // The PLC holds the program downloaded in SetUp, so the opened set's tag database matches the
    // current project's byte for byte.
    EXPECT_EQ(FileBytes(opened, PFK_TAG_DATABASE), FileBytes(g_strProjectPath, PFK_TAG_DATABASE));
    // answer.choice is still 1, so offered comes from this call's dialog.
    EXPECT_EQ(openedAs, offered) << "the PLC's project is saved as the offline file";
    EXPECT_TRUE(m_dialogs->Messages().empty());
    // Removes the temporary files the opened component set left, then restores the name globals
    // that openProject saw changed.
    CHarrowin::RemoveSingleFileFornmatTempFiles(opened);
    g_strProjectFolder = folder;
    g_strLastProjectName = name;
}

TEST(OnlineCommandsTest, EnablingFollowsTheProjectTheStateAndTheMode)
{
    COnlineMgr mgr;
    bool open = false;
    int viewMode = 0;
    COnlineMgrServices services;
    services.projectOpen = [&open] { return open; };
    services.viewMode = [&viewMode] { return viewMode; };
    services.setViewMode = [&viewMode](int mode) { viewMode = mode; };
    services.pidLoopCount = [] { return size_t{1}; };
    mgr.SetServices(services);
    // Even an id outside the table, 12345, is disabled without a project.
    for (uint32_t id : {uint32_t{ID_TRANSFER_TO_PLC}, uint32_t{ID_GO_ONLINE}, uint32_t{ID_SIMULATE}, uint32_t{ID_TAG_CROSS_REFERENCE}, 12345u})
        EXPECT_FALSE(mgr.IsCommandEnabled(id)) << id << " without a project";

    open = true;
    struct Case {
        uint32_t id;
        bool offline;
        bool online;  ///< online, mode 0, not through the manager
    };
    // Debug run, outputs and single step are off in both columns because the mode is never debug
    // here.
    const Case cases[] = {
        {ID_TRANSFER_TO_PLC, true, false}, {ID_SIMULATE, true, false},       {ID_CREATE_USB_PROJECT_FILE, true, false},
        {ID_MONITOR_MODE, false, true},    {ID_START_DEBUG, false, true},    {ID_DEBUG_RUN, false, false},
        {ID_DEBUG_OUTPUTS, false, false},  {ID_DEBUG_SINGLE_STEP, false, false}, {ID_GO_ONLINE, true, false},
        {ID_PID_MONITOR, false, true},     {ID_MESSAGE_DATABASE, true, true}, {ID_PID_SETUP, true, true},
        {ID_START_PLC, true, true},        {ID_PC_TO_PLC_COM_CONFIGURATION, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        mgr.SetViewMode(0);
        EXPECT_EQ(mgr.IsCommandEnabled(c.id), c.offline);
        mgr.SetViewMode(2);
        EXPECT_EQ(mgr.IsCommandEnabled(c.id), c.online);
    }
    // At view mode 2 the texts read as online in edit mode; a command without a text of its own
    // gives an empty string.
    EXPECT_EQ(mgr.GetCommandText(ID_GO_ONLINE), "Go Offline");
    EXPECT_EQ(mgr.GetCommandText(ID_START_DEBUG), "Start Debug");
    EXPECT_EQ(mgr.GetCommandText(ID_MONITOR_MODE), "Switch to Monitor Mode");
    EXPECT_EQ(mgr.GetCommandText(ID_DEBUG_OUTPUTS), "Enable Outputs");
    EXPECT_EQ(mgr.GetCommandText(ID_TAG_CROSS_REFERENCE), "");
    mgr.SetViewMode(0);
    EXPECT_EQ(mgr.GetCommandText(ID_GO_ONLINE), "Go Online");

    BreakPointRecord location;
    location.network = 1;
    location.rung = 1;
    location.row = 1;
    EXPECT_TRUE(mgr.AppendLadderMenuItems(location, 0).empty()) << "no breakpoint items outside debug mode";
}

TEST(OnlineOptionsStateTest, ControlsFollowTheChoiceAndOkNeedsAPath)
{
    using S = COnlineOptionsState;
    // The path text has spaces on both sides, which OnOK trims.
    COnlineOptionsState state("  /tmp/Readback_1.lmp ");
    struct Case {
        int choice;
        bool saveToFile;
        bool check1161, path, check1162;
    };
    // Choice 0 enables the save check, and the path and browse button only while saving to file;
    // choice 1 enables only the save-open-project check; choice 2 enables none.
    for (const Case c : {Case{0, true, true, true, false}, Case{0, false, true, false, false},
                         Case{1, true, false, false, true}, Case{2, true, false, false, false}}) {
        SCOPED_TRACE(c.choice);
        state.m_nChoice = c.choice;
        state.m_bSaveToFile = c.saveToFile;
        EXPECT_EQ(state.IsEnabled(S::kSaveToFileCheck), c.check1161);
        EXPECT_EQ(state.IsEnabled(S::kPathEdit), c.path);
        EXPECT_EQ(state.IsEnabled(S::kBrowseButton), c.path);
        EXPECT_EQ(state.IsEnabled(S::kSaveOpenProjectCheck), c.check1162);
    }
    COnlineOptionsChoice result;
    std::string message;
    state.m_nChoice = 0;
    state.m_bSaveToFile = true;
    // For choice 0, option mirrors the save-to-file check.
    ASSERT_TRUE(state.OnOK(result, message));
    EXPECT_EQ(result.offlineFile, "/tmp/Readback_1.lmp");
    EXPECT_TRUE(result.option);
    state.m_strPathText = "   ";
    // A path of only spaces is refused with a message for the user.
    EXPECT_FALSE(state.OnOK(result, message));
    EXPECT_EQ(message, "Specify Offline File Name.");
    state.m_nChoice = 1;
    state.m_bSaveOpenProject = false;
    // Choice 1 needs no path, and option now mirrors the save-open-project check.
    ASSERT_TRUE(state.OnOK(result, message));
    EXPECT_EQ(result.choice, 1);
    EXPECT_FALSE(result.option);
    // Extensions compare without case and after trimming; a path without an extension is refused.
    EXPECT_TRUE(S::IsAcceptedBrowseExtension("/a/b.LMP ", ".lmp"));
    EXPECT_FALSE(S::IsAcceptedBrowseExtension("/a/b.txt", ".lmp"));
    EXPECT_FALSE(S::IsAcceptedBrowseExtension("/a/b", ".lmp"));
}

class OnlineOptionsTest : public LadderTest {};

TEST_F(OnlineOptionsTest, DefaultOfflineNameCountsOnPastEveryExistingFile)
{
    // The folder is named after the process id, so parallel runs do not share it.
    const auto folder = std::filesystem::temp_directory_path() / ("online-names-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string prefix = folder.string() + "/";
    // The timestamp is passed in, so the names are fixed; with no file there yet, the name has no
    // counter.
    const std::string first = DefaultOfflineFileName(prefix, "20260101_120000");
    EXPECT_EQ(first, GetProjectFileName(prefix + "Readback_20260101_120000", PFK_LADDER));
    ASSERT_TRUE(plat::AtomicReplace(first, std::vector<uint8_t>{1}));
    // With the plain name and counters 1 to 200 taken, the next name gets counter 201.
    for (int counter = 1; counter <= 200; ++counter)
        ASSERT_TRUE(plat::AtomicReplace(
            GetProjectFileName(prefix + "Readback_20260101_120000_" + std::to_string(counter), PFK_LADDER),
            std::vector<uint8_t>{1}));
    EXPECT_EQ(DefaultOfflineFileName(prefix, "20260101_120000"),
              GetProjectFileName(prefix + "Readback_20260101_120000_201", PFK_LADDER));
    std::filesystem::remove_all(folder);
}

}  // namespace
