/*
 * Runs the editor's TCP server on a thread of its own. One poll loop watches a wake eventfd, the
 * listener and each occupied client slot, and reads each client's bytes until a whole frame stands
 * in that slot's buffer. It then posts the frame to the RequestHandoff with the slot's number and
 * generation. Replies come back from the PLC thread through SendReply, which drops a reply whose
 * slot has since been closed or reused. Start does nothing until Open has set up a listener, and
 * Stop wakes the loop, joins it and closes every socket.
 */
#include "simulator/EditorServer.h"

#include "simulator/RequestHandoff.h"
#include "simulator/SocketIo.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace sim {

namespace {
constexpr int kBacklog = 10;
// poll returns at least this often, so m_stop is seen even without the wake write.
constexpr int kPassWaitMs = 50;
constexpr int kSendWaitMs = 1000;
// A frame shorter than 5 bytes cannot be a request.
constexpr uint8_t kMinRequestLength = 4;
}  // namespace

EditorServer::EditorServer(RequestHandoff& handoff) : m_handoff(handoff) {}

EditorServer::~EditorServer()
{
    Stop();
}

bool EditorServer::Open(const std::string& address, uint16_t port)
{
    if (!OpenServerSockets(address, port, kBacklog, m_listener, m_wake, m_port))
        return false;
    return true;
}

void EditorServer::Start()
{
    if (m_listener < 0 || m_thread.joinable())
        return;
    m_stop = false;
    m_thread = std::thread([this] { Run(); });
}

void EditorServer::Stop()
{
    m_stop = true;
    // The eventfd write makes poll return at once; the loop then finds fds[0] readable and leaves.
    if (m_wake >= 0) {
        const uint64_t one = 1;
        (void)!::write(m_wake, &one, sizeof one);
    }
    if (m_thread.joinable())
        m_thread.join();
    CloseAll();
}

void EditorServer::CloseAll()
{
    {
        std::lock_guard lock(m_slotsMutex);
        for (auto& slot : m_slots) {
            if (slot.fd >= 0)
                ::close(slot.fd);
            slot.fd = -1;
            slot.count = 0;
        }
    }
    if (m_listener >= 0)
        ::close(m_listener);
    if (m_wake >= 0)
        ::close(m_wake);
    m_listener = -1;
    m_wake = -1;
    m_port = 0;
}

void EditorServer::Run()
{
    std::vector<pollfd> fds;
    std::vector<size_t> slotOf;
    while (!m_stop) {
        fds.clear();
        slotOf.clear();
        // fds[0] and fds[1] are fixed; slotOf maps each later poll entry k + 2 back to its slot.
        fds.push_back({m_wake, POLLIN, 0});
        fds.push_back({m_listener, POLLIN, 0});
        for (size_t k = 0; k < m_slots.size(); ++k) {
            if (m_slots[k].fd >= 0) {
                fds.push_back({m_slots[k].fd, POLLIN, 0});
                slotOf.push_back(k);
            }
        }
        const int ready = ::poll(fds.data(), fds.size(), kPassWaitMs);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (m_stop || (fds[0].revents & POLLIN))
            break;
        for (size_t k = 0; k < slotOf.size(); ++k) {
            const short events = fds[k + 2].revents;
            // A slot in error is closed here only when no input is pending; otherwise the read
            // below meets the failure and closes it there.
            if ((events & (POLLERR | POLLNVAL)) && !(events & POLLIN))
                CloseSlot(slotOf[k]);
        }
        if (fds[1].revents & POLLIN)
            AcceptClient();
        for (size_t k = 0; k < slotOf.size() && !m_stop; ++k) {
            const size_t slot = slotOf[k];
            if (!(fds[k + 2].revents & (POLLIN | POLLHUP)) || m_slots[slot].fd < 0)
                continue;
            if (!ReadClient(slot))
                continue;
            const auto& s = m_slots[slot];
            const ClientRef client{static_cast<int>(slot), s.generation};
            // When the handoff refuses a frame, the pass ends with count unchanged. On a later
            // read pass ReadClient finds want = 0 and returns true at once, so the same frame is
            // offered again.
            if (!m_handoff.Post(std::span(s.buffer).first(s.count), client))
                break;
            m_slots[slot].count = 0;
        }
    }
}

void EditorServer::AcceptClient()
{
    const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
        return;
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(m_slotsMutex);
    Slot* free = nullptr;
    Slot* quietest = nullptr;
    for (auto& slot : m_slots) {
        if (slot.fd < 0) {
            free = &slot;
            break;
        }
        // The loop stops at the first free slot; quietest is used only when no slot is free, and
        // then it has seen every slot.
        if (quietest == nullptr || slot.lastHeard < quietest->lastHeard)
            quietest = &slot;
    }
    // Connections that send nothing must not keep the editor out for good.
    if (free == nullptr && quietest != nullptr && now - quietest->lastHeard >= m_idleLimit) {
        ::close(quietest->fd);
        quietest->fd = -1;
        free = quietest;
    }
    if (free == nullptr) {
        ::close(fd);  // every slot taken by a client heard from lately
        return;
    }
    free->fd = fd;
    // A new generation makes replies still addressed to the slot's previous client miss in
    // SendReply.
    free->generation = m_nextGeneration++;
    free->count = 0;
    free->lastHeard = now;
}

bool EditorServer::ReadClient(size_t index)
{
    auto& slot = m_slots[index];
    while (true) {
        // The first two bytes are the start byte and a length byte L, and the whole frame is L + 1
        // bytes. With L = 10, 2 bytes are read, then 9 more, for 11. Only the missing bytes are
        // asked for, so a frame sent behind it stays in the socket.
        const size_t want = slot.count < 2 ? 2 - slot.count : size_t{slot.buffer[1]} + 1 - slot.count;
        if (want == 0)
            return true;
        const ssize_t got = ::recv(slot.fd, slot.buffer.data() + slot.count, want, 0);
        // A recv of 0 is the peer's close. EAGAIN, EWOULDBLOCK or EINTR only mean nothing more has
        // arrived yet, and the partial frame waits in the buffer.
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            CloseSlot(index);
            return false;
        }
        if (got < 0)
            return false;
        slot.lastHeard = std::chrono::steady_clock::now();
        slot.count += static_cast<size_t>(got);
        // The header is checked after every read, so a wrong start byte or a length byte under 4
        // closes the connection before more is read.
        if (slot.buffer[0] != devframe::kStartByte || (slot.count >= 2 && slot.buffer[1] < kMinRequestLength)) {
            CloseSlot(index);
            return false;
        }
    }
}

void EditorServer::CloseSlot(size_t index)
{
    std::lock_guard lock(m_slotsMutex);
    auto& slot = m_slots[index];
    if (slot.fd >= 0)
        ::close(slot.fd);
    slot.fd = -1;
    slot.count = 0;
}

void EditorServer::SendReply(const ClientRef& client, std::span<const uint8_t> frame)
{
    std::lock_guard lock(m_slotsMutex);
    if (client.slot < 0 || static_cast<size_t>(client.slot) >= m_slots.size())
        return;
    const auto& slot = m_slots[static_cast<size_t>(client.slot)];
    // The slot range and generation are checked under the lock, so a reply to a closed or reused
    // slot is dropped.
    if (slot.fd < 0 || slot.generation != client.generation)
        return;
    // A broken connection is seen and closed by the server thread.
    (void)SendWhole(slot.fd, frame, kSendWaitMs);
}

}  // namespace sim
