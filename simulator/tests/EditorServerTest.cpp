// The server's client slots when every one is taken.

#include "outside/comm/DeviceFrame.h"
#include "simulator/EditorServer.h"
#include "simulator/RequestHandoff.h"
#include "LoopbackClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

class IdleClient {
public:
    explicit IdleClient(uint16_t port) { m_fd = ConnectToLoopback(port, m_connected); }
    ~IdleClient() { ::close(m_fd); }
    IdleClient(const IdleClient&) = delete;
    IdleClient& operator=(const IdleClient&) = delete;

    [[nodiscard]] bool Connected() const { return m_connected; }
    /// The first byte of a frame: the server hears from the client, but has no request yet.
    bool SendStartByte() const
    {
        const uint8_t start = devframe::kStartByte;
        return ::send(m_fd, &start, 1, MSG_NOSIGNAL) == 1;
    }
    /// Whether the server closed the connection within the wait.
    [[nodiscard]] bool ClosedWithin(std::chrono::milliseconds wait) const
    {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0)
            return false;
        uint8_t byte = 0;
        return ::recv(m_fd, &byte, 1, MSG_DONTWAIT) == 0;
    }

private:
    int m_fd = -1;
    bool m_connected = false;
};

struct SlotCase {
    const char* name;
    std::chrono::milliseconds idleLimit;
    bool newcomerStays;  ///< else the newcomer is closed and every earlier client stays
};

class EditorServerSlotsTest : public ::testing::TestWithParam<SlotCase> {};

TEST_P(EditorServerSlotsTest, ANewcomerTakesTheQuietestSlotOnlyAfterTheIdleLimit)
{
    const SlotCase& c = GetParam();
    sim::RequestHandoff handoff;
    sim::EditorServer server(handoff);
    server.SetIdleLimit(c.idleLimit);
    ASSERT_TRUE(server.Open("127.0.0.1", 0));
    server.Start();

    std::vector<std::unique_ptr<IdleClient>> clients;
    for (size_t k = 0; k < sim::kEditorClientSlots; ++k) {
        clients.push_back(std::make_unique<IdleClient>(server.Port()));
        ASSERT_TRUE(clients.back()->Connected());
        // Accepted before the next one arrives: the first stays the quietest.
        ASSERT_FALSE(clients.back()->ClosedWithin(std::chrono::milliseconds(20))) << k;
    }
    if (c.newcomerStays)
        std::this_thread::sleep_for(c.idleLimit + std::chrono::milliseconds(100));
    // Every client but the first has been heard from since; a partial frame counts.
    for (size_t k = 1; k < clients.size(); ++k)
        ASSERT_TRUE(clients[k]->SendStartByte());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    IdleClient newcomer(server.Port());
    ASSERT_TRUE(newcomer.Connected());
    if (c.newcomerStays) {
        EXPECT_TRUE(clients.front()->ClosedWithin(std::chrono::milliseconds(1000)));
        EXPECT_FALSE(newcomer.ClosedWithin(std::chrono::milliseconds(200)));
    } else {
        EXPECT_TRUE(newcomer.ClosedWithin(std::chrono::milliseconds(1000)));
        EXPECT_FALSE(clients.front()->ClosedWithin(std::chrono::milliseconds(50)));
    }
    for (size_t k = 1; k < clients.size(); ++k)
        EXPECT_FALSE(clients[k]->ClosedWithin(std::chrono::milliseconds(5))) << k;
    server.Stop();
}

INSTANTIATE_TEST_SUITE_P(Slots, EditorServerSlotsTest,
                         ::testing::Values(SlotCase{"QuietPastTheLimit", std::chrono::milliseconds(200), true},
                                           SlotCase{"EveryoneHeardFromLately", sim::kEditorClientIdleLimit, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
