/*
 * Sets up an online test environment. SetUp installs comm strings, the ladder element factory, a
 * panel and a driver list, and points the project path and temp folder into a fresh temporary
 * directory. It then resets the comm and transfer globals and starts a simulator host, whose
 * editor port becomes the default comm target on 127.0.0.1. TearDown undoes this and restores the
 * driver list that was in place before. DownloadAndStart chains AddProjectTags, SaveProject and
 * Connect. OpenMainLogic reloads the saved ladder file and registers it as the one open document
 * that project transfers see.
 */
#include "OnlineTestFixture.h"

#include "app/Globals.h"
#include "app/ProjectFiles.h"
#include "comm/CommEnvironment.h"
#include "comm/CommStrings.h"
#include "ladder/elements/DiscElements.h"
#include "ladder/elements/ElementFactory.h"
#include "ladder/elements/TimerCounter.h"
#include "ladder/model/DrawLineLad.h"
#include "online/ProjectTransfer.h"
#include "outside/comm/SerialComm.h"
#include "platform/base/File.h"
#include "plcconfig/LadSystemAttr.h"
#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagDatabaseFile.h"

#include <cstdlib>

namespace {

// Column 1 starts at x -420 and each column is 40 wide, so column 5 starts at -420 + 4 * 40 =
// -260.
int32_t FixtureCellLeft(int32_t column) { return -420 + 40 * (column - 1); }
// Rows step downward from y 1000 by 40, so row 2's top is 960.
int32_t FixtureCellTop(int32_t row) { return 1000 - 40 * (row - 1); }

// Row and column are set on the element before AddElement. The rung's returned pointer is passed
// back so callers can read the placed element after the unique_ptr has been handed over.
CDrawObjLad* FixturePlace(CRung& rung, std::unique_ptr<CDrawObjLad> element, int32_t row, int32_t column)
{
    element->m_nRow = row;
    element->m_nColumn = column;
    return rung.AddElement(element, row, column);
}

// Fills exactly one cell: row 1, column 1 gives the rect (-420, 1000) to (-380, 960).
void FixtureDisc(CRung& rung, int32_t kind, int32_t row, int32_t column, uint32_t tagId)
{
    auto e = std::make_unique<CLadDrawDiscElements>(
        plat::Rect(FixtureCellLeft(column), FixtureCellTop(row), FixtureCellLeft(column + 1), FixtureCellTop(row) - 40),
        kind);
    // Ids refer to tags created by AddProjectTags, so that must run before the project is saved.
    e->m_nTagId = tagId;
    FixturePlace(rung, std::move(e), row, column);
}

// Wire at mid-cell height, from the left edge of column first to the left edge of column end. Row
// 1, columns 2 to 5 gives x -380 to -260 at y 980.
void FixtureLine(CRung& rung, int32_t row, int32_t first, int32_t end)
{
    const int32_t y = FixtureCellTop(row) - 20;
    FixturePlace(rung, std::make_unique<CDrawLineLad>(plat::Rect(FixtureCellLeft(first), y, FixtureCellLeft(end), y)),
                 row, first);
}

}  // namespace

void OnlineTest::SetUp()
{
    // Runs first because the base fixture provides m_loader, which the panel below needs.
    LadderTest::SetUp();
    RegisterCommStrings();
    InstallLadderElementFactory();
    // mkdtemp rewrites the trailing XXXXXX in place, so afterwards pattern holds the created
    // folder.
    std::string pattern = (std::filesystem::temp_directory_path() / "online_tests.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
    m_panel = std::make_unique<CPanel>(1, m_loader->GetPL());
    InstallPanel(m_panel.get());
    m_drivers = std::make_unique<CPlcDetailsList>(ONLINE_DRIVER_FOLDER);
    ASSERT_TRUE(m_drivers->LoadDriversByCode(20, 5, 0, 0));
    // The old global list is kept so TearDown can put it back.
    m_previousDrivers = SetPlcDetailsList(m_drivers.get());
    // Every project file name is derived from this base path through GetProjectFileName.
    g_strProjectPath = BasePath("Plant");
    g_strTempFolder = m_folder.string() + "/";
    AllocPlcMemoryImage();
    ClearPlcMemoryImage(false);
    // Resets shared globals so services, settings, edit marks and view mode set by one test do not
    // reach the next.
    SetCommServices({});
    CommDefaultSettings() = CommSettings{};
    SetProjectTransferServices({});
    OnlineEditMarks() = COnlineEditMarks{};
    EditorViewMode() = 0;
    sim::SimulatorOptions options;
    // Port 0 lets the host pick free ports; the chosen editor port is read back after Start.
    options.editorPort = 0;
    options.modbusPort = 0;
    m_host = std::make_unique<sim::SimulatorHost>(options, sim::FlashArea{});
    m_host->Start();
    ASSERT_GT(m_host->EditorPort(), 0);
    // Filled only after Start, because the editor port is known only then.
    auto& settings = CommDefaultSettings();
    settings.comMode = 1;
    settings.ipAddress = {127, 0, 0, 1};
    settings.ethernetPort = m_host->EditorPort();
}

void OnlineTest::TearDown()
{
    // m_host is null when SetUp stopped at an earlier ASSERT, and TearDown still runs in that
    // case.
    if (m_host)
        m_host->Stop();
    m_host.reset();
    SetProjectTransferServices({});
    EditorViewMode() = 0;
    SetCommServices({});
    CommDefaultSettings() = CommSettings{};
    // Restored before m_drivers is destroyed, so the global never points at a freed list; the
    // panel below follows the same order.
    SetPlcDetailsList(m_previousDrivers);
    m_drivers.reset();
    InstallPanel(nullptr);
    m_panel.reset();
    SetLadderElementCreator(nullptr);
    g_strProjectPath.clear();
    g_strTempFolder.clear();
    // The error_code overload keeps a failed removal from throwing during teardown.
    std::error_code error;
    std::filesystem::remove_all(m_folder, error);
    // Base teardown comes last, mirroring SetUp.
    LadderTest::TearDown();
}

std::vector<uint8_t> OnlineTest::FileBytes(const std::string& basePath, int32_t kind)
{
    std::vector<uint8_t> bytes;
    // On a failed read the expectation reports the kind, and the test carries on with whatever
    // bytes holds.
    EXPECT_TRUE(plat::ReadWholeFile(GetProjectFileName(basePath, kind), bytes)) << kind;
    return bytes;
}

// m_startOnInput only changes START's point; ids 1 to 4 are what MainLogic's elements reference.
void OnlineTest::AddProjectTags()
{
    // As the driver parses "S2" and "R11": the word counts from 0, no bit.
    if (m_startOnInput)
        SetAddress(*AddTag(1, "M1.START", "I2", TAG_IO_PLC1, DISCRETE), PLC_MEMORY_I, 1);
    else
        SetAddress(*AddTag(1, "START", "S2", TAG_IO_PLC1, DISCRETE), PLC_MEMORY_S, 1);
    SetAddress(*AddTag(2, "RUNNING", "S3", TAG_IO_PLC1, DISCRETE), PLC_MEMORY_S, 2);
    SetAddress(*AddTag(3, "DELAY", "R11", TAG_IO_PLC1, UNSIGNED_INT_16), PLC_MEMORY_R, 10);
    SetAddress(*AddTag(4, "DONE", "S4", TAG_IO_PLC1, DISCRETE), PLC_MEMORY_S, 3);
}

// Builds the screen in memory only; SaveProject is what writes it.
std::unique_ptr<CLadderScreen> OnlineTest::MainLogic() const
{
    auto screen = std::make_unique<CLadderScreen>();
    screen->m_nScreenNumber = SCREEN_MAIN_LOGIC;
    auto first = std::make_unique<CRung>(1, 1, 1, 1000, nullptr);
    first->SetRowOwners();
    FixtureDisc(*first, LAD_KIND_NO_CONTACT, 1, 1, 1);
    FixtureLine(*first, 1, 2, 5);
    FixtureDisc(*first, LAD_KIND_NO_COIL, 1, 5, 2);
    // Header rows follow the rung's comment, which is left as the constructor set it.
    first->m_nHeaderRowCount = RungHeaderRowsFor(first->m_strComment);
    screen->m_rungs.push_back(std::move(first));

    auto second = std::make_unique<CRung>(2, 3, 2, 960, nullptr);
    second->SetRowOwners();
    FixtureDisc(*second, LAD_KIND_NO_CONTACT, 2, 1, 1);
    auto timer = std::make_unique<CLadDrawTimerCounter>(31);
    timer->SetPosition(2, 2);
    timer->m_nPresetSource = 0;
    // m_timerPreset goes in the first byte of the four-byte preset constant, and the other three
    // bytes are zero.
    timer->m_presetConstant = {m_timerPreset, 0, 0, 0};
    timer->m_nTimeBase = 2;
    timer->m_nTimerTagId = 3;
    // The timer was moved into the rung, so its right edge is read through the pointer that
    // placement returns.
    const int32_t timerRight = FixturePlace(*second, std::move(timer), 2, 2)->m_rect.right;
    // The wire runs from the box's edge, as the editor draws it.
    const int32_t y = FixtureCellTop(2) - 20;
    // Placed at column 7 and ending at the left edge of column 8 (x -140), where the DONE coil
    // sits.
    FixturePlace(*second, std::make_unique<CDrawLineLad>(plat::Rect(timerRight, y, FixtureCellLeft(8), y)), 2, 7);
    FixtureDisc(*second, LAD_KIND_NO_COIL, 2, 8, 4);
    second->m_nHeaderRowCount = RungHeaderRowsFor(second->m_strComment);
    screen->m_rungs.push_back(std::move(second));
    return screen;
}

void OnlineTest::SaveProject()
{
    // A copy, so a change to the global during the writes does not split the project.
    const std::string path = g_strProjectPath;
    ASSERT_TRUE(WriteTagDatabaseFile(GetProjectFileName(path, PFK_TAG_DATABASE), GetProjectTagList()));
    CLadSystemAttr attributes;
    // SaveFile reports success as 1, not as a bool.
    ASSERT_EQ(attributes.SaveFile(path), 1);
    ASSERT_TRUE(plat::AtomicReplace(GetProjectFileName(path, PFK_MESSAGE_DATABASE),
                                    std::vector<uint8_t>{0, 0, 0, 8, 'M', 's', 'g', 0}));
    auto main = MainLogic();
    // Both screens use the same ladder file name; the empty interrupt screen is written after the
    // main one.
    ASSERT_TRUE(main->Save(GetProjectFileName(path, PFK_LADDER)));
    CLadderScreen interrupt;
    interrupt.m_nScreenNumber = SCREEN_INTERRUPT_LOGIC;
    ASSERT_TRUE(interrupt.Save(GetProjectFileName(path, PFK_LADDER)));
}

std::unique_ptr<CCommInterface> OnlineTest::Connect(int timeoutMs) const
{
    auto comm = std::make_unique<CCommInterface>();
    // No connection is opened here; the interface only carries the timeout override, 3000 ms by
    // default.
    comm->SerialComm().SetTimeoutOverride(timeoutMs);
    return comm;
}

void OnlineTest::DownloadAndStart()
{
    AddProjectTags();
    SaveProject();
    auto comm = Connect();
    // Answers the download's question about stopping the running simulator.
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    bool cleared = false;
    ASSERT_TRUE(comm->DownloadProject(nullptr, cleared, false));
    ASSERT_TRUE(comm->StartPlc());
    // Clears the recorded messages, so tests see only what happens after the start.
    m_dialogs->Clear();
}

std::unique_ptr<CLadderDoc> OnlineTest::OpenMainLogic()
{
    auto document = std::make_unique<CLadderDoc>();
    document->m_screen.m_nScreenNumber = SCREEN_MAIN_LOGIC;
    // Returns null before the transfer services are touched, so a failed load leaves them as they
    // were.
    if (!document->m_screen.Load(GetProjectFileName(g_strProjectPath, PFK_LADDER), document.get()))
        return nullptr;
    CProjectTransferServices services;
    // Captures a raw pointer that is valid only while the returned document lives; TearDown
    // replaces the services with empty ones.
    services.openDocuments = [open = document.get()] { return std::vector<CLadderDoc*>{open}; };
    SetProjectTransferServices(services);
    return document;
}

uint16_t OnlineTest::ReadSWord(CCommInterface& comm) const
{
    // One byte per point.
    const uint8_t addresses[] = {PLC_MEMORY_S, 0, 1, PLC_MEMORY_S, 0, 2, PLC_MEMORY_S, 0, 3};
    std::vector<uint8_t> values;
    // 0xDEAD has bits above the low three, so no real result (at most 7) can match it.
    if (!comm.ReadTagValues(addresses, values) || values.size() < 3)
        return 0xDEAD;
    // S3 alone on gives values {0, 1, 0} and a result of 2.
    return static_cast<uint16_t>((values[0] != 0 ? 1 : 0) | (values[1] != 0 ? 2 : 0) | (values[2] != 0 ? 4 : 0));
}
