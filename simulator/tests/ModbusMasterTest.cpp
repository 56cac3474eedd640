// The Modbus master records stepped through their states against a local listener.

#include "simulator/ModbusMaster.h"
#include "simulator/SocketIo.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace sim;

namespace {

struct Listener {
    Listener() { EXPECT_TRUE(OpenServerSockets("127.0.0.1", 0, 4, fd, wake, port)); }
    ~Listener()
    {
        if (peer >= 0)
            ::close(peer);
        ::close(fd);
        ::close(wake);
    }
    int Accept()
    {
        pollfd p{fd, POLLIN, 0};
        // Waits up to 2 s for the master to connect; peer stays -1 if it does not.
        if (::poll(&p, 1, 2000) == 1)
            peer = ::accept(fd, nullptr, nullptr);
        return peer;
    }
    int fd = -1, wake = -1, peer = -1;
    uint16_t port = 0;
};

/// Steps until the record reaches the state or the steps run out.
bool StepUntil(ModbusMasterPool& pool, const ModbusMasterRecord& r, int state, const TickClock& clock)
{
    // Up to 200 rounds with a 1 ms pause between them, about 200 ms of wall time; the TickClock is
    // never moved here.
    for (int k = 0; k < 200 && r.state != state; ++k) {
        pool.ServiceModbusConnections(clock);
        if (r.state != state)
            ::usleep(1000);
    }
    return r.state == state;
}

TEST(ModbusMasterTest, ARecordConnectsWaitsForItsAnswerAndCloses)
{
    Listener server;
    uint32_t now = 0;
    const TickClock clock([&now] { return now; });
    ModbusMasterPool pool(server.port);
    ModbusMasterRecord& r = pool.Record(0);
    r.server = "127.0.0.1";
    r.state = 6;
    r.expectedTransaction = 7;
    // From state 6, a single service call reserves a slot and moves the record to state 1.
    pool.ServiceModbusConnections(clock);
    EXPECT_EQ(r.state, 1);
    ASSERT_GE(r.slot, 0);
    EXPECT_TRUE(pool.Slot(static_cast<size_t>(r.slot)).inUse);
    ASSERT_TRUE(StepUntil(pool, r, 3, clock));
    ASSERT_GE(server.Accept(), 0);
    // An answer to another transaction is dropped; the expected one is taken.
    const uint8_t other[] = {0, 6, 0, 0, 0, 3, 1, 3, 0};
    ASSERT_EQ(::send(server.peer, other, sizeof other, 0), 9);
    // Twenty rounds give the master time to read the frame; count staying 0 shows the frame was
    // not taken.
    for (int k = 0; k < 20 && r.count == 0; ++k) {
        ::usleep(1000);
        pool.ServiceModbusConnections(clock);
    }
    EXPECT_EQ(r.state, 3);
    const uint8_t answer[] = {0, 7, 0, 0, 0, 3, 1, 3, 0};
    // Transaction id 7 matches expectedTransaction, so this answer moves the record on to state 4.
    ASSERT_EQ(::send(server.peer, answer, sizeof answer, 0), 9);
    ASSERT_TRUE(StepUntil(pool, r, 4, clock));
    r.command = 2;
    // Command 2 closes the connection and frees slot 0 in the same call.
    pool.ServiceModbusConnections(clock);
    EXPECT_EQ(r.state, 6);
    EXPECT_FALSE(pool.Slot(0).inUse);
    pool.ServiceModbusConnections(clock);  // closed with a command: idle
    EXPECT_EQ(r.state, 0);
    EXPECT_EQ(r.slot, -1);
}

TEST(ModbusMasterTest, ARequestWithoutAnswerTimesOutAfter13Seconds)
{
    Listener server;
    uint32_t now = 0;
    const TickClock clock([&now] { return now; });
    ModbusMasterPool pool(server.port);
    ModbusMasterRecord& r = pool.Record(1);
    r.server = "127.0.0.1";
    r.state = 6;
    ASSERT_TRUE(StepUntil(pool, r, 3, clock));
    r.command = 1;
    pool.ServiceModbusConnections(clock);
    EXPECT_EQ(r.state, 5);
    // One millisecond before kModbusMasterTimeoutMs the request still waits in state 5; at the
    // limit the record goes to state 6 with command 2.
    now += kModbusMasterTimeoutMs - 1;
    pool.ServiceModbusConnections(clock);
    EXPECT_EQ(r.state, 5);
    now += 1;
    pool.ServiceModbusConnections(clock);
    EXPECT_EQ(r.state, 6);
    EXPECT_EQ(r.command, 2);
}

TEST(ModbusMasterTest, AConnectionThatFailsClosesItsSlot)
{
    uint16_t port = 0;
    {
        // The listener closes at the end of this block, so connecting to its port is refused.
        Listener gone;  // a port that nobody listens on once it is closed
        port = gone.port;
    }
    const TickClock clock([] { return 0u; });
    ModbusMasterPool pool(port);
    ModbusMasterRecord& r = pool.Record(2);
    r.server = "127.0.0.1";
    r.state = 6;
    // The connect may fail at once or may stay in state 1 for a while, so either outcome is
    // accepted.
    ASSERT_TRUE(StepUntil(pool, r, 6, clock) || r.state == 1);
    for (int k = 0; k < 200 && !(r.state == 6 && r.command == 2); ++k) {
        pool.ServiceModbusConnections(clock);
        ::usleep(1000);
    }
    EXPECT_EQ(r.command, 2);
    EXPECT_FALSE(pool.Slot(0).inUse);
    // An address that does not parse gets no slot.
    EXPECT_EQ(pool.OpenMasterSlot("not an address"), -1);
}

}  // namespace
