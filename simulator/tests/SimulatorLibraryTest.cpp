// The library as the editor uses it: loaded by path, started, reached over TCP.

#include "outside/comm/DeviceFrame.h"
#include "platform/base/DynamicLibrary.h"
#include "simulator/SimBytes.h"
#include "LoopbackClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Counts the entries of /proc/self/task, one per thread of this process, skipping the dot entries.
// It gives 0 if the directory cannot be opened.
size_t ThreadCount()
{
    size_t count = 0;
    if (DIR* dir = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(dir))
            count += entry->d_name[0] != '.';
        ::closedir(dir);
    }
    return count;
}

/// A client socket to 127.0.0.1 with bounded waits.
class Client {
public:
    explicit Client(int port) { m_fd = ConnectToLoopback(port, m_connected); }
    ~Client() { ::close(m_fd); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    [[nodiscard]] bool Connected() const { return m_connected; }
    bool Write(std::span<const uint8_t> bytes)
    {
        // MSG_NOSIGNAL makes a write to a closed peer fail with an error return instead of raising
        // SIGPIPE in the test process. The result is true only when one send takes every byte.
        return ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    /// Exactly count bytes, or fewer when the peer closes or the wait runs out.
    std::vector<uint8_t> Read(size_t count, int timeoutMs = 3000)
    {
        std::vector<uint8_t> bytes;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (bytes.size() < count) {
            // The remaining wait is recomputed on each round, so several partial reads together
            // never exceed timeoutMs.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd p{m_fd, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
                break;
            uint8_t buffer[256];
            // Asks for no more than is still missing, so bytes of a following frame stay in the
            // socket.
            const ssize_t n = ::recv(m_fd, buffer, std::min(sizeof buffer, count - bytes.size()), 0);
            // Only an end of stream or a receive error marks the peer closed. A timeout breaks out
            // with m_closed unchanged.
            if (n <= 0) {
                m_closed = true;
                break;
            }
            bytes.insert(bytes.end(), buffer, buffer + n);
        }
        return bytes;
    }
    /// One reply frame: its length byte says how many bytes follow.
    std::vector<uint8_t> ReadFrame(int timeoutMs = 3000)
    {
        auto frame = Read(2, timeoutMs);
        if (frame.size() < 2)
            return {};
        // The length byte counts everything after the lead byte: a status reply with 46 there
        // gives 2 + 45 = 47 bytes.
        const auto rest = Read(frame[1] - 1u, timeoutMs);
        frame.insert(frame.end(), rest.begin(), rest.end());
        return frame;
    }
    std::vector<uint8_t> Exchange(uint8_t code, const std::vector<uint8_t>& data)
    {
        std::vector<uint8_t> frame;
        EXPECT_TRUE(devframe::BuildFrame(devframe::kDefaultStation, code, data, frame));
        EXPECT_TRUE(Write(frame));
        // Builds, writes and reads one reply frame. Build and write failures are recorded but
        // still lead to a read, which then comes back short or empty.
        return ReadFrame();
    }
    [[nodiscard]] bool Closed() const { return m_closed; }

private:
    int m_fd = -1;
    bool m_connected = false;
    bool m_closed = false;
};

// SetUp loads the built library from RAVLETLIB_PATH and resolves its six exported entry points. It
// then starts the simulator on any free port with the Modbus server disabled. TearDown stops it,
// which is harmless when a test has already stopped it.
class SimulatorLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_library.Load(RAVLETLIB_PATH)) << m_library.ErrorText();
        m_start = m_library.Function<void (*)()>("StartSimulator");
        m_stop = m_library.Function<void (*)()>("StopSimulator");
        m_setPort = m_library.Function<void (*)(int)>("SetSimulatorPort");
        m_port = m_library.Function<int (*)()>("SimulatorPort");
        m_setModbus = m_library.Function<void (*)(const char*, int)>("SetSimulatorModbusServer");
        m_modbusPort = m_library.Function<int (*)()>("SimulatorModbusPort");
        ASSERT_TRUE(m_start && m_stop && m_setPort && m_port && m_setModbus && m_modbusPort);
        // Taken before the first start, so a stop can later be checked for joining every thread it
        // created.
        m_threadsBefore = ThreadCount();
        m_setPort(0);  // any free port
        m_setModbus(nullptr, 0);
        m_start();
        ASSERT_GT(m_port(), 0);
    }
    void TearDown() override
    {
        if (m_stop)
            m_stop();
    }

    // Expected status replies come from the same frame helper, so a comparison checks the whole
    // reply, checksum included.
    static std::vector<uint8_t> Status(uint8_t code, uint8_t result)
    {
        return devframe::BuildStatusReply(devframe::kDefaultStation, code, result);
    }

    plat::DynamicLibrary m_library;
    void (*m_start)() = nullptr;
    void (*m_stop)() = nullptr;
    void (*m_setPort)(int) = nullptr;
    int (*m_port)() = nullptr;
    void (*m_setModbus)(const char*, int) = nullptr;
    int (*m_modbusPort)() = nullptr;
    size_t m_threadsBefore = 0;
};

TEST_F(SimulatorLibraryTest, AnswersStatusRegistersLockAndDebugOverTcp)
{
    const int port = m_port();
    m_start();  // a second start changes nothing
    EXPECT_EQ(m_port(), port);

    Client client(port);
    ASSERT_TRUE(client.Connected());

    // The status request, sent in two pieces.
    std::vector<uint8_t> frame;
    ASSERT_TRUE(devframe::BuildFrame(devframe::kDefaultStation, 18, {}, frame));
    // The first 3 bytes, a 30 ms pause, then the rest: the server must join a frame that arrives
    // over two reads.
    ASSERT_TRUE(client.Write(std::span(frame).first(3)));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ASSERT_TRUE(client.Write(std::span(frame).subspan(3)));
    const auto status = client.ReadFrame();
    // Byte 5 begins the status data, so the RUN flag at data offset 27 is frame byte 32.
    ASSERT_EQ(status.size(), 47u);
    EXPECT_TRUE(devframe::FrameChecksumOk(status));
    EXPECT_EQ(status[4], 18);
    EXPECT_EQ(status[5], 0x60);
    EXPECT_EQ(status[5 + 27], 1);  // RUN

    EXPECT_EQ(client.Exchange(25, {1, 5, 0x01, 0x00, 0xBE, 0xEF}), Status(25, 0));
    const auto range = client.Exchange(20, {5, 0x01, 0x00, 1});
    ASSERT_EQ(range.size(), 13u);
    // The read-back data repeats request 20's four bytes, followed by the two bytes request 25
    // wrote there.
    EXPECT_EQ(std::vector<uint8_t>(range.begin() + 5, range.end() - 2), (std::vector<uint8_t>{5, 1, 0, 1, 0xBE, 0xEF}));

    std::vector<uint8_t> wrongPassword(17, 'x');
    wrongPassword[0] = 1;
    // The first byte 1 asks to lock, and the 16 'x' bytes are a password that does not match,
    // answered with 22.
    EXPECT_EQ(client.Exchange(50, wrongPassword), Status(50, 22));
    std::vector<uint8_t> lock(17, 0);
    lock[0] = 1;  // no system attributes: the empty password
    EXPECT_EQ(client.Exchange(50, lock), Status(50, 0));
    // A locked PLC is still monitored; reading the program back is refused.
    EXPECT_EQ(client.Exchange(20, {5, 0x01, 0x00, 1}).size(), 13u);
    EXPECT_EQ(client.Exchange(38, {0, 3, 5}), Status(38, 16));
    const auto locked = client.Exchange(18, {});
    ASSERT_EQ(locked.size(), 47u);
    // The status reply's data offset 31 reports the lock.
    EXPECT_EQ(locked[5 + 31], 1);
    lock[0] = 0;
    // Unlocking uses the same empty password with the first byte cleared.
    EXPECT_EQ(client.Exchange(50, lock), Status(50, 0));

    const auto all = client.Exchange(63, {11});
    // 105 data bytes plus 7 frame bytes: 5 ahead of the data and 2 of CRC.
    ASSERT_EQ(all.size(), 105u + 7);
    EXPECT_EQ(all[5], 11);
    EXPECT_EQ(client.Exchange(63, {3}), Status(63, 21));
}

TEST_F(SimulatorLibraryTest, AModbusPortThatCannotBeBoundLeavesTheEditorsServerServingAndIsSaid)
{
    // Stopping first lets the Modbus setting take effect at the next start.
    m_stop();
    // The Modbus port is taken by this test, as by another program or a privileged port.
    const int taken = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Binding to port 0 lets the system pick a free port, which getsockname then reads back.
    ASSERT_EQ(::bind(taken, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Listening keeps the port held, so the simulator's bind fails with address in use.
    ASSERT_EQ(::listen(taken, 1), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(taken, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const int port = ntohs(address.sin_port);
    m_setModbus("127.0.0.1", port);
    // Standard error is captured around the start alone, so the log holds just the start's
    // messages.
    testing::internal::CaptureStderr();
    m_start();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(m_modbusPort(), 0);
    EXPECT_NE(log.find("Modbus TCP server cannot listen on 127.0.0.1 port " + std::to_string(port) +
                       " (Address already in use)"),
              std::string::npos)
        << log;
    ASSERT_GT(m_port(), 0) << "the device-protocol server runs";
    Client client(m_port());
    ASSERT_TRUE(client.Connected());
    const auto status = client.Exchange(18, {});
    ASSERT_EQ(status.size(), 47u) << "and answers the editor";
    EXPECT_EQ(status[4], 18);
    ::close(taken);
}

TEST_F(SimulatorLibraryTest, MalformedFramesGetTheirAnswerAndTheServerKeepsServing)
{
    Client client(m_port());
    ASSERT_TRUE(client.Connected());
    std::vector<uint8_t> frame;
    ASSERT_TRUE(devframe::BuildFrame(devframe::kDefaultStation, 18, {}, frame));
    // Flips a CRC byte. The bad frame gets status result 1, and the connection stays open for the
    // next exchange.
    frame[frame.size() - 2] ^= 0x55;
    ASSERT_TRUE(client.Write(frame));
    EXPECT_EQ(client.ReadFrame(), Status(18, 1));
    EXPECT_EQ(client.Exchange(18, {}).size(), 47u);

    // Not a frame at all: that client is closed; the next one is served.
    Client garbage(m_port());
    ASSERT_TRUE(garbage.Connected());
    // 0x55 where the frame's lead byte belongs makes the server close the connection instead of
    // answering.
    const std::vector<uint8_t> junk = {0x55, 0x06, 0x10, 0x01, 18, 0, 0};
    ASSERT_TRUE(garbage.Write(junk));
    // An empty read with Closed set means the server ended the connection, not that the wait ran
    // out.
    EXPECT_TRUE(garbage.Read(1).empty());
    EXPECT_TRUE(garbage.Closed());
    EXPECT_EQ(client.Exchange(18, {}).size(), 47u);
}

TEST_F(SimulatorLibraryTest, ATwentyFirstClientIsClosedAtOnce)
{
    std::vector<std::unique_ptr<Client>> clients;
    for (int k = 0; k < 20; ++k) {
        clients.push_back(std::make_unique<Client>(m_port()));
        ASSERT_TRUE(clients.back()->Connected());
        // Each is served, so each holds a slot before the next arrives.
        ASSERT_EQ(clients.back()->Exchange(18, {}).size(), 47u) << k;
    }
    // With 20 clients holding slots, the 21st is accepted and then closed at once, while the first
    // is still served.
    Client extra(m_port());
    ASSERT_TRUE(extra.Connected());
    EXPECT_TRUE(extra.Read(1).empty());
    EXPECT_TRUE(extra.Closed());
    EXPECT_EQ(clients.front()->Exchange(18, {}).size(), 47u);
}

TEST_F(SimulatorLibraryTest, StopJoinsEveryThreadAndAStartAfterItRunsAgain)
{
    const int port = m_port();
    {
        Client client(port);
        ASSERT_TRUE(client.Connected());
        EXPECT_EQ(client.Exchange(29, {}), Status(29, 0));  // STOP
        // Request 64 with 9 data bytes is answered with status 0 before the held request below is
        // sent.
        EXPECT_EQ(client.Exchange(64, {0, 0, 1, 2, 3, 4, 5, 6, 7}), Status(64, 0));
        // A held wait request is never answered; stopping must not hang on it.
        std::vector<uint8_t> wait;
        ASSERT_TRUE(devframe::BuildFrame(devframe::kDefaultStation, 51, {}, wait));
        ASSERT_TRUE(client.Write(wait));
        // The 200 ms wait stays short because no answer is expected.
        EXPECT_TRUE(client.Read(1, 200).empty());
        // Stop runs while this client is still connected and its wait request is unanswered, so it
        // must not hang on either.
        m_stop();
    }
    EXPECT_EQ(m_port(), 0);
    // Equal counts show that stop joined every thread that start created.
    EXPECT_EQ(ThreadCount(), m_threadsBefore);
    Client refused(port);
    EXPECT_FALSE(refused.Connected());
    // A second stop with nothing running must return without effect.
    m_stop();  // nothing running: nothing happens

    m_start();
    ASSERT_GT(m_port(), 0);
    Client again(m_port());
    ASSERT_TRUE(again.Connected());
    const auto status = again.Exchange(18, {});
    ASSERT_EQ(status.size(), 47u);
    // The stop request sent before applied to the earlier run. After a fresh start, RUN reads 1
    // again.
    EXPECT_EQ(status[5 + 27], 1);  // a new start runs
}

}  // namespace
