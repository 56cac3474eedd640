/*
 * Keeps the TCP connections of the Modbus master instruction and moves each of the four records
 * through its connection states once per pass. Slots are opened with a non-blocking connect,
 * checked with a zero-timeout poll and closed with shutdown and close. Records refer to a slot by
 * its index. Each record's command word, set elsewhere, is acted on through HandleCommand ahead of
 * any answer, while ReceiveAnswer collects bytes until a whole MBAP frame has arrived.
 */
#include "simulator/ModbusMaster.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sim {

namespace {
enum MasterState { Idle = 0, Connecting = 1, Connected = 2, Waiting = 3, Answered = 4, RequestOut = 5, Closed = 6 };
enum MasterCommand { NoCommand = 0, RequestSent = 1, CloseConnection = 2 };
constexpr size_t kMasterMbapBytes = 6;
}  // namespace

ModbusMasterPool::~ModbusMasterPool()
{
    for (size_t k = 0; k < m_slots.size(); ++k)
        CloseMasterSlot(static_cast<int>(k));
}

int ModbusMasterPool::OpenMasterSlot(const std::string& server)
{
    // The first slot not in use is taken; a bad address or a socket failure returns -1 without
    // trying the other slots.
    for (size_t k = 0; k < m_slots.size(); ++k) {
        ModbusMasterSlot& slot = m_slots[k];
        if (slot.inUse)
            continue;
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(m_port);
        if (::inet_pton(AF_INET, server.c_str(), &addr.sin_addr) != 1)
            return -1;
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return -1;
        const int on = 1;
        // A non-blocking connect normally reports EINPROGRESS; CheckMasterSlot learns the outcome
        // later.
        if (::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) != 0 ||
            (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 && errno != EINPROGRESS)) {
            ::close(fd);
            return -1;
        }
        slot = {fd, -1, true};
        return static_cast<int>(k);
    }
    return -1;
}

int ModbusMasterPool::CheckMasterSlot(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_slots.size() || m_slots[static_cast<size_t>(index)].socket < 0)
        return -1;
    ModbusMasterSlot& slot = m_slots[static_cast<size_t>(index)];
    pollfd p{slot.socket, POLLOUT, 0};
    const int ready = ::poll(&p, 1, 0);
    // Not yet writable means the connect is still in progress.
    if (ready == 0)
        return 0;
    int error = 0;
    socklen_t length = sizeof error;
    // Writable, with SO_ERROR 0 and no error or hang-up flag, means connected. Anything else drops
    // the socket but leaves the slot marked in use until CloseMasterSlot runs.
    if (ready > 0 && ::getsockopt(slot.socket, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0 &&
        !(p.revents & (POLLERR | POLLHUP)))
        return 1;
    ::shutdown(slot.socket, SHUT_RDWR);
    ::close(slot.socket);
    slot.socket = -1;
    return -1;
}

void ModbusMasterPool::CloseMasterSlot(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_slots.size())
        return;
    ModbusMasterSlot& slot = m_slots[static_cast<size_t>(index)];
    if (slot.socket >= 0) {
        ::shutdown(slot.socket, SHUT_RDWR);
        ::close(slot.socket);
    }
    // Resetting the slot clears inUse, so OpenMasterSlot can take it again.
    slot = {};
}

void ModbusMasterPool::ServiceModbusConnections(const TickClock& clock)
{
    for (auto& r : m_records)
        StepRecord(r, clock);
}

bool ModbusMasterPool::HandleCommand(ModbusMasterRecord& r, const TickClock& clock)
{
    if (r.command == RequestSent) {
        r.state = RequestOut;
        // The command word stays set; RequestOut does not call HandleCommand, so the request is
        // not acted on twice.
        r.timer.Start(clock, CountdownTimer::Milliseconds, kModbusMasterTimeoutMs);
        return true;
    }
    if (r.command == CloseConnection) {
        CloseMasterSlot(r.slot);
        r.state = Closed;
        return true;
    }
    return false;
}

bool ModbusMasterPool::ReceiveAnswer(ModbusMasterRecord& r)
{
    if (r.slot < 0 || m_slots[static_cast<size_t>(r.slot)].socket < 0)
        return false;
    const int fd = m_slots[static_cast<size_t>(r.slot)].socket;
    while (r.count < r.bytes.size()) {
        const ssize_t n = ::recv(fd, r.bytes.data() + r.count, r.bytes.size() - r.count, MSG_DONTWAIT);
        // Both "no data yet" and a closed peer end the read, and the bytes gathered so far stay
        // for the next pass.
        if (n <= 0)
            break;
        r.count += static_cast<size_t>(n);
    }
    // The frame is whole once the 6-byte head and the length in bytes 4-5 have arrived; e.g. a
    // length of 6 needs 12 bytes.
    r.received = r.count >= kMasterMbapBytes &&
                 r.count >= kMasterMbapBytes + static_cast<size_t>((r.bytes[4] << 8) | r.bytes[5]);
    return r.received;
}

void ModbusMasterPool::StepRecord(ModbusMasterRecord& r, const TickClock& clock)
{
    switch (r.state) {
    case Connecting: {
        const int check = CheckMasterSlot(r.slot);
        if (check < 0) {
            CloseMasterSlot(r.slot);
            r.state = Closed;
            // Setting the close command makes the Closed step go to Idle instead of reconnecting.
            r.command = CloseConnection;
        } else if (check > 0 && !HandleCommand(r, clock)) {
            r.state = Connected;
        }
        break;
    }
    case Connected:
        if (!HandleCommand(r, clock))
            r.state = Waiting;
        break;
    case Waiting:
        if (HandleCommand(r, clock) || !ReceiveAnswer(r))
            break;
        // The transaction number in bytes 0-1 must match; otherwise the frame is dropped and
        // reading starts again.
        if (((r.bytes[0] << 8) | r.bytes[1]) == r.expectedTransaction) {
            r.state = Answered;
        } else {
            r.count = 0;  // an answer to another request
            r.received = false;
        }
        break;
    case Answered:
        (void)HandleCommand(r, clock);
        break;
    case RequestOut:
        if (r.command == CloseConnection) {
            CloseMasterSlot(r.slot);
            r.state = Closed;
            break;
        }
        // Frames that arrive while a request is out are discarded. In this step, only a close
        // command or the 13000 ms timer leaves this state.
        if (ReceiveAnswer(r)) {
            r.count = 0;
            r.received = false;
        }
        if (r.timer.UpdateCountdown(clock) == 0) {
            CloseMasterSlot(r.slot);
            r.state = Closed;
            r.command = CloseConnection;
        }
        break;
    case Closed:
        // With no command, the record reconnects to its server, falling to Idle if no slot opens.
        if (r.command == NoCommand) {
            r.slot = OpenMasterSlot(r.server);
            r.state = r.slot >= 0 ? Connecting : Idle;
        } else {
            r.state = Idle;
            r.slot = -1;
        }
        break;
    default:
        break;
    }
}

}  // namespace sim
