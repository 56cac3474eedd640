/*
 * Exercises CPlcFileClient and checks the code-143 request data the device logged. The first data
 * byte of each request selects the step. A copy sends an open (3) with a zero-ended name, two
 * code-2 requests, data blocks (1) and a close (4). Drive selection sends 18 and a delete sends
 * 13. Most tests start a device server, point the fixture at its port and build a comm for the
 * client; the last one records to a memory file instead.
 */
#include "CommFixture.h"

#include "comm/PlcFileClient.h"
#include "platform/base/File.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

using testdev::TcpDeviceServer;
using testdev::TestDevice;

namespace {

// Each byte is i * 7 + 3 cut to eight bits, so a shifted or reordered block would not match the
// file. The process id and size in the name keep each case's file apart.
std::string FileClientLocal(size_t size)
{
    const auto path = std::filesystem::temp_directory_path() /
                      ("fileclient-" + std::to_string(::getpid()) + "-" + std::to_string(size) + ".dat");
    std::ofstream out(path, std::ios::binary);
    for (size_t i = 0; i < size; ++i)
        out.put(static_cast<char>(i * 7 + 3));
    return path.string();
}

/// The data of every code-143 request the device received.
std::vector<std::vector<uint8_t>> FileRequests(TestDevice& device)
{
    // The server's thread adds to the request log, so the log is read under the device's mutex.
    std::lock_guard lock(device.mutex);
    std::vector<std::vector<uint8_t>> data;
    for (const auto& frame : device.requests) {
        devframe::FrameView view;
        // Frames that fail to parse or carry another code are left out.
        if (devframe::ParseFrame(frame, view) == devframe::FrameError::None && view.code == 143)
            data.emplace_back(view.data.begin(), view.data.end());
    }
    return data;
}

}  // namespace

TEST_F(CommTest, FileCopySendsBlocksOfAtMost150Bytes)
{
    struct CopyCase {
        size_t size;
        std::vector<size_t> blocks;
    };
    // A copy sends blocks of 150 bytes and then one more block with the rest, even when the rest
    // is empty. So 300 bytes go as 150, 150 and 0, 301 bytes as 150, 150 and 1, and an empty file
    // as a single empty block.
    for (const auto& test : std::vector<CopyCase>{{0, {0}}, {300, {150, 150, 0}}, {301, {150, 150, 1}}, {149, {149}}}) {
        SCOPED_TRACE(test.size);
        TestDevice device;
        device.fileSystem = true;
        TcpDeviceServer server(device);
        UseTcp(server.Port());
        auto comm = MakeComm();
        CPlcFileClient client(comm.get());
        const std::string local = FileClientLocal(test.size);
        EXPECT_TRUE(client.CopyFileToDevice("BROKER.DAT", local));

        const auto requests = FileRequests(device);
        // The count covers the open, the two code-2 requests, the blocks and the close.
        ASSERT_EQ(requests.size(), 3 + test.blocks.size() + 1);
        const std::vector<uint8_t> open = {3, 1, 'B', 'R', 'O', 'K', 'E', 'R', '.', 'D', 'A', 'T', 0};
        EXPECT_EQ(requests[0], open);
        EXPECT_EQ(requests[1], (std::vector<uint8_t>{2, 0, 0, 0, 0, 1}));  // the value
        EXPECT_EQ(requests[2], (std::vector<uint8_t>{2, 0, 0, 0, 0, 0}));  // the status
        std::vector<uint8_t> joined;
        for (size_t i = 0; i < test.blocks.size(); ++i) {
            const auto& block = requests[3 + i];
            EXPECT_EQ(block[0], 1);
            // Each block is sub-command 1 followed by its data.
            EXPECT_EQ(block.size(), 1 + test.blocks[i]);
            joined.insert(joined.end(), block.begin() + 1, block.end());
        }
        EXPECT_EQ(requests.back(), (std::vector<uint8_t>{4}));
        std::vector<uint8_t> original;
        ASSERT_TRUE(plat::ReadWholeFile(local, original));
        EXPECT_EQ(joined, original);
        std::filesystem::remove(local);
    }
}

TEST_F(CommTest, FileCopyFailuresCloseTheDeviceFile)
{
    TestDevice device;  // opens are refused with 16
    TcpDeviceServer server(device);
    UseTcp(server.Port());
    auto comm = MakeComm();
    CPlcFileClient client(comm.get());
    const std::string local = FileClientLocal(10);
    // The plain device refuses opens, so the copy fails after one request.
    EXPECT_FALSE(client.CopyFileToDevice("e_device.dat", local));
    auto requests = FileRequests(device);
    ASSERT_EQ(requests.size(), 1u) << "a refused open sends nothing more";

    device.fileSystem = true;
    EXPECT_FALSE(client.CopyFileToDevice("e_device.dat", "/nonexistent/local.dat"));
    requests = FileRequests(device);
    // The log still holds the earlier refused open, so the 5 requests are that open, the new open,
    // the two code-2 requests and the close, with no data block between.
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests.back(), (std::vector<uint8_t>{4})) << "a missing local file closes the device file";
    std::filesystem::remove(local);
}

TEST_F(CommTest, FileClientSelectsDrivesAndCollectsDeleteErrors)
{
    TestDevice device;
    device.fileSystem = true;
    device.refuseDelete = "IMPMSG.DAT";
    TcpDeviceServer server(device);
    UseTcp(server.Port());
    auto comm = MakeComm();
    CPlcFileClient client(comm.get());
    EXPECT_TRUE(client.SelectDrive('R'));
    EXPECT_TRUE(client.DeleteDeviceFile("SPARKP.DAT"));
    EXPECT_TRUE(client.ErrorText().empty());
    EXPECT_FALSE(client.DeleteDeviceFile("IMPMSG.DAT"));
    // Error texts pile up across calls. A success adds nothing, and each failed delete appends its
    // two lines, joined by newlines.
    EXPECT_EQ(client.ErrorText(), "Error in deleting file.\nCould not delete IMPMSG.DAT.");
    EXPECT_FALSE(client.DeleteDeviceFile("IMPMSG.DAT"));
    EXPECT_EQ(client.ErrorText(),
              "Error in deleting file.\nCould not delete IMPMSG.DAT.\nError in deleting file.\nCould not delete IMPMSG.DAT.");
    const auto requests = FileRequests(device);
    // The four requests are the drive selection and then three deletes.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0], (std::vector<uint8_t>{18, 'R', 0}));
    EXPECT_EQ(requests[1], (std::vector<uint8_t>{13, 'S', 'P', 'A', 'R', 'K', 'P', '.', 'D', 'A', 'T', 0}));
}

TEST_F(CommTest, FileOpenWhileRecordingAsksNothing)
{
    CCommInterface comm;
    plat::MemoryFile file;
    // With recording on and a memory file as target there is no device, and the open still returns
    // true.
    comm.SerialComm().m_nRecordToFile = 1;
    comm.SerialComm().m_pRecordFile = &file;
    CPlcFileClient client(&comm);
    uint32_t value = 99;
    EXPECT_TRUE(client.OpenFile("qvk_fw.mme", value));
    EXPECT_EQ(comm.SerialComm().m_nRecordResult, 1) << "only the open is recorded";
}
