// The whole-project download as the package recorder replays it: every
// request recorded in order, none answered.

#include "OnlineTestFixture.h"

#include "app/Globals.h"
#include "comm/StatusIdRecord.h"
#include "platform/base/File.h"
#include "comm/tests/RecordedRequests.h"
#include "online/ProjectTransfer.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"

namespace {

using RecordedDownloadTest = OnlineTest;

/// The codes in order, runs of one code as one.
std::vector<int> RecordedCodeRuns(const std::vector<CmdFrame>& frames)
{
    std::vector<int> codes;
    for (const auto& frame : frames)
        if (codes.empty() || codes.back() != frame.code)
            codes.push_back(frame.code);
    return codes;
}

}  // namespace

TEST_F(RecordedDownloadTest, EveryStepOfTheDownloadIsRecordedInOrder)
{
    AddProjectTags();
    CTagList* delay = GetProjectTagList().FindById(3);
    delay->m_bHasInitialValue = 1;
    delay->m_initialValue = {0x34, 0x12, 0, 0};
    SaveProject();
    auto& status = ProgramStatusIdRecord();
    status.bytes.fill(0);
    status.bytes[0] = 'j';  // a stopped rack PLC: no stop request
    status.bytes[4] = 'A';
    status.bytes[5] = 1;
    status.bytes[38] = 0x02;
    status.bytes[39] = 0x49;
    const auto frames = RecordRequests([](CCommInterface& comm) {
        bool cleared = false;
        EXPECT_TRUE(comm.DownloadProject(nullptr, cleared, false));
        EXPECT_TRUE(cleared);
    });
    // Status, start phase, clear, attributes, the main and interrupt networks
    // with their rungs, the project files, messages, the O and OR images, the
    // nonzero R word, the configuration records, the end phase.
    EXPECT_EQ(RecordedCodeRuns(frames), (std::vector<int>{18, 4, 5, 3, 12, 7, 12, 41, 36, 39, 25, 54, 4}));
    ASSERT_GE(frames.size(), 8u);
    EXPECT_EQ(frames[1], (CmdFrame{4, {0}}));
    EXPECT_EQ(frames[2], (CmdFrame{5, {1, 1, 0}}));
    EXPECT_EQ(frames.back(), (CmdFrame{4, {2}}));
    std::vector<uint8_t> imageTypes;
    for (const auto& frame : frames) {
        if (frame.code == 39 && (frame.data[1] & 1))
            imageTypes.push_back(frame.data[2]);
        if (frame.code == 25) {
            EXPECT_EQ(frame.data, (CmdBytes{1, 5, 0, 10, 0x12, 0x34})) << "DELAY's initial value";
        }
        if (frame.code == 54) {
            EXPECT_EQ(frame.data, (CmdBytes{0, 3, 6, 0, 0, 0, 6, 0, 0})) << "no module, no PID loop";
        }
    }
    EXPECT_EQ(imageTypes, (std::vector<uint8_t>{1, 4})) << "the O image, then OR";
}

TEST_F(RecordedDownloadTest, LockAndUnlockSendTheLevelAndThePaddedPassword)
{
    CmdBytes lock(17, 0);
    lock[0] = 1;
    lock[1] = 'p';
    lock[2] = 'w';
    CmdBytes unlock = lock;
    unlock[0] = 0;
    EXPECT_EQ(RecordRequests([](CCommInterface& comm) { comm.LockPanel("pw", true); }),
              (std::vector<CmdFrame>{{50, lock}}));
    EXPECT_EQ(RecordRequests([](CCommInterface& comm) { comm.LockPanel("pw", false); }),
              (std::vector<CmdFrame>{{50, unlock}}));
    // At most 16 characters go.
    const auto longer = RecordRequests([](CCommInterface& comm) { comm.LockPanel(std::string(20, 'x'), true); });
    ASSERT_EQ(longer.size(), 1u);
    EXPECT_EQ(longer[0].data, (CmdBytes{1, 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'}));
}

TEST_F(RecordedDownloadTest, ConfigurationRecordsAreComparedWithTheMemoryImage)
{
    AllocPlcMemoryImage();
    ClearPlcMemoryImage(false);
    SetPlcMemoryValue(0x1234, 2 * 8, UNSIGNED_INT_16, PLC_MEMORY_R);
    SetPlcMemoryValue(7, 2 * 9, UNSIGNED_INT_16, PLC_MEMORY_R);
    // Two words of R from word 8: equal, then the second one differs.
    EXPECT_FALSE(ConfigRecordsDifferFromImage({{0, 2, PLC_MEMORY_R, 0, 8, 0x12, 0x34, 0, 7}}));
    EXPECT_TRUE(ConfigRecordsDifferFromImage({{0, 2, PLC_MEMORY_R, 0, 8, 0x12, 0x34, 0, 8}}));
    // A record that names more values than it holds compares only those it holds.
    EXPECT_FALSE(ConfigRecordsDifferFromImage({{0, 9, PLC_MEMORY_R, 0, 8, 0x12, 0x34}}));
    EXPECT_FALSE(ConfigRecordsDifferFromImage({{0, 1}})) << "too short for its header";
    EXPECT_FALSE(ConfigRecordsDifferFromImage({}));
}

TEST_F(RecordedDownloadTest, ThePortsPanelDriverIsUploadedFromTheProgramFolder)
{
    const CPlcDetails* driver = m_drivers->GetDriver(1);
    ASSERT_NE(driver, nullptr);
    const std::string name = driver->Details().strPanelDriverFile;
    ASSERT_FALSE(name.empty());
    const std::string previous = g_strProgramFolder;
    g_strProgramFolder = m_folder.string() + "/";
    ASSERT_TRUE(plat::AtomicReplace(g_strProgramFolder + name, std::vector<uint8_t>{7, 8, 9, 10}));

    // Kind 1 (driver), the port, word 0, no text, the 4-byte length, the file.
    EXPECT_EQ(RecordRequests([](CCommInterface& comm) { EXPECT_TRUE(comm.UploadPlcDriver(1)); }),
              (std::vector<CmdFrame>{{109, {0, 3, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 4, 7, 8, 9, 10}}}));
    std::filesystem::remove(g_strProgramFolder + name);
    EXPECT_TRUE(RecordRequests([](CCommInterface& comm) { EXPECT_FALSE(comm.UploadPlcDriver(1)); }).empty());
    ASSERT_FALSE(m_dialogs->Messages().empty());
    EXPECT_NE(m_dialogs->Messages().back().text.find(name), std::string::npos) << "the message names the file";
    EXPECT_TRUE(RecordRequests([](CCommInterface& comm) { EXPECT_FALSE(comm.UploadPlcDriver(2)); }).empty())
        << "no second driver";
    g_strProgramFolder = previous;
}
