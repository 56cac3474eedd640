/*
 * Opens a non-blocking TCP listener together with an eventfd that wakes the server's poll, and
 * sends whole buffers over non-blocking sockets. On failure the functions close what they opened
 * and leave errno with the failing call's reason.
 */
#include "simulator/SocketIo.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sim {

namespace {

int OpenTcpListener(const std::string& address, uint16_t port, int backlog, uint16_t& bound)
{
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    // Only a dotted IPv4 address parses; EINVAL gives the caller's report a reason.
    if (::inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1) {
        errno = EINVAL;
        return -1;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // SO_REUSEADDR lets a restart bind a port still held in TIME_WAIT.
    const int on = 1;
    (void)::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    socklen_t length = sizeof addr;
    // getsockname reads back the port the system chose when port is 0.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, backlog) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
        // The caller reports why.
        const int reason = errno;
        ::close(fd);
        errno = reason;
        return -1;
    }
    bound = ntohs(addr.sin_port);
    return fd;
}

}  // namespace

bool OpenServerSockets(const std::string& address, uint16_t port, int backlog, int& listener, int& wake,
                       uint16_t& bound)
{
    const int fd = OpenTcpListener(address, port, backlog, bound);
    if (fd < 0)
        return false;
    const int event = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (event < 0) {
        const int reason = errno;
        ::close(fd);
        errno = reason;
        return false;
    }
    listener = fd;
    wake = event;
    return true;
}

bool SendWhole(int fd, std::span<const uint8_t> bytes, int waitMs)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of SIGPIPE.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A full socket is waited on for room; a timeout or poll error gives false.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, waitMs) > 0)
                continue;
        }
        // A send of 0 bytes or any other error gives up.
        return false;
    }
    return true;
}

}  // namespace sim
