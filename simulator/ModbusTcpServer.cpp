/*
 * Runs the Modbus TCP side of the simulated PLC on two threads that share four client slots under
 * one mutex. The server thread only accepts connections into free slots. The PLC thread reads
 * client bytes in WaitForRequests and takes complete requests in turn with TakeModbusRequest. It
 * answers each one with SendModbusReply, which consumes the request and brings forward any bytes
 * buffered behind it. Each connection gets a new generation number, so a reply meant for a
 * connection that has since closed or been replaced is refused.
 */
#include "simulator/ModbusTcpServer.h"

#include "simulator/MemoryTypeTable.h"
#include "simulator/SocketIo.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sim {

namespace {
constexpr int kModbusBacklog = 10;
constexpr int kModbusSendWaitMs = 1000;
// Transaction id, protocol id and length: the MBAP bytes before the unit, which the length field
// does not count.
constexpr size_t kMbapBytes = 6;
/// The MBAP length counts the unit and the PDU: at least a function code, at most what a slot holds.
constexpr size_t kMinMbapLength = 2;
}  // namespace

ModbusTcpServer::ModbusTcpServer() = default;

ModbusTcpServer::~ModbusTcpServer()
{
    Stop();
}

bool ModbusTcpServer::StartModbusTcpServer(const std::string& address, uint16_t port)
{
    // A running server stays as it is, even when asked for another address or port.
    if (m_thread.joinable())
        return true;
    if (!OpenServerSockets(address, port, kModbusBacklog, m_listener, m_wake, m_port))
        return false;
    m_stop = false;
    m_thread = std::thread([this] { ModbusTcpServerThread(); });
    return true;
}

void ModbusTcpServer::Stop()
{
    // The flag is set before the eventfd write, so the woken server thread sees it and leaves its
    // loop.
    m_stop = true;
    if (m_wake >= 0) {
        const uint64_t one = 1;
        (void)!::write(m_wake, &one, sizeof one);
    }
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard lock(m_slotsMutex);
    for (size_t k = 0; k < m_slots.size(); ++k)
        CloseSlot(k);
    if (m_listener >= 0)
        ::close(m_listener);
    if (m_wake >= 0)
        ::close(m_wake);
    m_listener = m_wake = -1;
    m_port = 0;
}

void ModbusTcpServer::ModbusTcpServerThread()
{
    std::array<pollfd, 2> fds{};
    while (!m_stop) {
        fds[0] = {m_wake, POLLIN, 0};
        fds[1] = {m_listener, POLLIN, 0};
        const int ready = ::poll(fds.data(), fds.size(), -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (m_stop)
            break;
        if (fds[1].revents & POLLIN)
            AcceptClient();
    }
}

bool ModbusTcpServer::WaitForRequests(int otherWake, int timeoutMs)
{
    // Entry 0 is otherWake, and slotOf maps each later poll entry back to its slot.
    std::array<pollfd, kModbusClientSlots + 1> fds{};
    std::array<size_t, kModbusClientSlots> slotOf{};
    size_t n = 0;
    fds[n++] = {otherWake, POLLIN, 0};
    {
        std::lock_guard lock(m_slotsMutex);
        for (size_t k = 0; k < m_slots.size(); ++k) {
            // A complete request waits for its answer: its client is not read meanwhile.
            if (m_slots[k].socket >= 0 && !m_slots[k].requestComplete) {
                slotOf[n - 1] = k;
                fds[n++] = {m_slots[k].socket, POLLIN, 0};
            }
        }
    }
    // Clients that arrive meanwhile are read at the next wait; a pass is 1 ms.
    if (::poll(fds.data(), n, timeoutMs) <= 0)
        return false;
    std::lock_guard lock(m_slotsMutex);
    for (size_t k = 1; k < n; ++k)
        if (fds[k].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))
            ReadClient(slotOf[k - 1]);
    return (fds[0].revents & POLLIN) != 0;
}

void ModbusTcpServer::AcceptClient()
{
    const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
        return;
    const int on = 1;
    (void)::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    std::lock_guard lock(m_slotsMutex);
    for (auto& slot : m_slots) {
        if (slot.socket < 0) {
            slot = {};
            slot.socket = fd;
            // The generation tells this connection apart from earlier ones that held the same
            // slot.
            slot.generation = m_nextGeneration++;
            return;
        }
    }
    ::close(fd);  // all four slots are taken
}

namespace {

/// The bytes of the first request in a slot's buffer (MBAP header included); 0 while its header is incomplete.
size_t ModbusFrameLength(const ModbusClientSlot& slot)
{
    // A length field of 6 (unit, function and four bytes) gives a 12-byte frame.
    return slot.received < kMbapBytes ? 0 : kMbapBytes + static_cast<size_t>((slot.request[4] << 8) | slot.request[5]);
}

}  // namespace

bool ModbusTcpServer::CheckComplete(size_t index)
{
    auto& slot = m_slots[index];
    const size_t length = ModbusFrameLength(slot);
    if (length == 0)
        return true;
    // A length below unit plus function, or a frame longer than the slot buffer, cannot be a
    // request and ends the connection.
    if (length < kMbapBytes + kMinMbapLength || length > kModbusRequestBytes) {
        CloseSlot(index);  // no Modbus TCP frame
        return false;
    }
    // Bytes past length belong to the next request and wait for SendModbusReply to move them
    // forward.
    slot.requestComplete = slot.received >= length;
    return true;
}

void ModbusTcpServer::ReadClient(size_t index)
{
    auto& slot = m_slots[index];
    if (slot.socket < 0 || slot.requestComplete)
        return;
    // Whatever has arrived, in one read; bytes of a following request wait in the buffer.
    while (true) {
        // An incomplete slot holds fewer bytes than its frame, at most 264, so the read always has
        // room; a zero-size read would look like a close.
        const ssize_t got = ::recv(slot.socket, slot.request.data() + slot.received, slot.request.size() - slot.received, 0);
        if (got > 0) {
            slot.received += static_cast<size_t>(got);
            (void)CheckComplete(index);
            return;
        }
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means the peer closed. EAGAIN only means nothing is waiting on the nonblocking
        // socket.
        if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            CloseSlot(index);
        return;
    }
}

void ModbusTcpServer::CloseSlot(size_t index)
{
    auto& slot = m_slots[index];
    if (slot.socket >= 0)
        ::close(slot.socket);
    // The reset also clears the generation, so a reply to a request taken before the close gets
    // ClientClosed.
    slot = {};
}

std::optional<ModbusRequest> ModbusTcpServer::TakeModbusRequest()
{
    std::lock_guard lock(m_slotsMutex);
    for (size_t step = 1; step <= m_slots.size(); ++step) {
        // Round robin from the slot after the last one served: with m_lastServed 1 the order is 2,
        // 3, 0, 1. Its start value, 3, makes slot 0 first.
        const size_t k = (m_lastServed + step) % m_slots.size();
        const auto& slot = m_slots[k];
        if (!slot.requestComplete)
            continue;
        m_lastServed = k;
        ModbusRequest r;
        r.slot = k;
        r.generation = slot.generation;
        std::copy_n(slot.request.begin(), r.header.size(), r.header.begin());
        const size_t length = static_cast<size_t>((slot.request[4] << 8) | slot.request[5]);
        // The PDU starts at the unit byte and holds the length field's count, which CheckComplete
        // kept at 2 or more.
        r.pdu.assign(slot.request.begin() + kMbapBytes, slot.request.begin() + kMbapBytes + length);
        return r;
    }
    return std::nullopt;
}

int ModbusTcpServer::SendModbusReply(const ModbusRequest& request, std::span<const uint8_t> reply)
{
    int result = 0;
    {
        std::lock_guard lock(m_slotsMutex);
        if (request.slot >= m_slots.size())
            return modbuserr::NotComplete;
        auto& slot = m_slots[request.slot];
        if (slot.socket < 0 || slot.generation != request.generation)
            return modbuserr::ClientClosed;
        if (!slot.requestComplete)
            return modbuserr::NotComplete;
        std::array<uint8_t, kModbusRequestBytes> frame{};
        // Transaction and protocol id come back unchanged. The length is the reply's, which
        // already counts the unit; ProcessModbusRequest's largest reply, 253 bytes, fits the
        // frame.
        std::copy_n(request.header.begin(), 4, frame.begin());
        frame[4] = static_cast<uint8_t>(reply.size() >> 8);
        frame[5] = static_cast<uint8_t>(reply.size());
        std::copy(reply.begin(), reply.end(), frame.begin() + kMbapBytes);
        const size_t total = kMbapBytes + reply.size();
        if (!SendWhole(slot.socket, std::span<const uint8_t>(frame).first(total), kModbusSendWaitMs))
            result = modbuserr::SendFailed;
        // A request that followed this one moves to the front.
        const size_t used = std::min(ModbusFrameLength(slot), slot.received);
        std::copy(slot.request.begin() + static_cast<std::ptrdiff_t>(used),
                  slot.request.begin() + static_cast<std::ptrdiff_t>(slot.received), slot.request.begin());
        slot.received -= used;
        // A failed send still consumes the request. CheckComplete then marks a following request
        // that arrived whole, or closes the client if that request's header is bad.
        slot.requestComplete = false;
        (void)CheckComplete(request.slot);
    }
    return result;
}

void ServeModbusRequests(ModbusTcpServer& server, MemoryTypeTable& memory, const std::function<void(int)>& error)
{
    std::array<uint8_t, kModbusPduBytes> reply{};
    // The remaining complete requests stay in their slots for the next pass.
    for (size_t k = 0; k < kModbusRequestsPerPass; ++k) {
        const auto request = server.TakeModbusRequest();
        if (!request)
            return;
        // Each PDU holds at least unit and function, so a reply of 3 or more bytes is always
        // built.
        const size_t n = ProcessModbusRequest(request->pdu, memory, reply);
        const int result = server.SendModbusReply(*request, std::span<const uint8_t>(reply).first(n));
        if (result != 0 && error)
            error(result);
    }
}

}  // namespace sim
