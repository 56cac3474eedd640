/*
 * Wraps a POSIX IPv4 socket descriptor with poll-based timeouts. Create opens it, and Connect
 * switches to non-blocking mode only during the connect, so the connect can time out. Send, Write
 * and Receive wait for readiness before each call. Descriptor 0 stands for a closed socket
 * throughout, which is why Create moves a socket given descriptor 0. Failures throw
 * CBlockingSocketException with the operation name and errno.
 */
#include "updater/BlockingSocket.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace framsey {

// what() holds only "<operation> error"; GetErrorMessage adds the system text.
CBlockingSocketException::CBlockingSocketException(std::string operation, int errorCode)
    : std::runtime_error(operation + " error"), m_operation(std::move(operation)), m_errorCode(errorCode)
{
}

std::string CBlockingSocketException::GetErrorMessage() const
{
    if (m_errorCode == 0)
        return m_operation + " error";
    return m_operation + " error : " + std::strerror(m_errorCode);
}

namespace {

// A socket handle of 0 means closed, so a socket that got descriptor 0 moves.
int BlockingSocketAboveZero(int fd)
{
    if (fd != 0)
        return fd;
    // F_DUPFD_CLOEXEC returns the lowest free descriptor of at least 1 with close-on-exec set; on
    // failure it returns -1, which Create turns into an exception.
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 1);
    ::close(fd);
    return moved;
}

bool BlockingSocketWait(int fd, short events, int milliseconds)
{
    pollfd entry{fd, events, 0};
    int ready = 0;
    // Poll is retried when a signal interrupts it; a timeout (0) or any other error gives false.
    do
        ready = ::poll(&entry, 1, milliseconds);
    while (ready < 0 && errno == EINTR);
    return ready > 0;
}

}  // namespace

void CBlockingSocket::Create(int socketType)
{
    const int fd = ::socket(AF_INET, socketType | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw CBlockingSocketException("Create", errno);
    m_socket = BlockingSocketAboveZero(fd);
    if (m_socket < 0) {
        // Resetting to 0 keeps IsOpen and Close treating the socket as closed.
        m_socket = 0;
        throw CBlockingSocketException("Create", errno);
    }
}

void CBlockingSocket::Bind(const sockaddr_in& address)
{
    if (::bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        throw CBlockingSocketException("Bind", errno);
}

void CBlockingSocket::Connect(const sockaddr_in& address, int connectSeconds)
{
    const int flags = fcntl(m_socket, F_GETFL);
    // Non-blocking mode lets connect return EINPROGRESS so poll can bound the wait; the default 5
    // seconds becomes 5000 ms.
    fcntl(m_socket, F_SETFL, flags | O_NONBLOCK);
    if (::connect(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EINPROGRESS)
            throw CBlockingSocketException("Connect", errno);
        if (!BlockingSocketWait(m_socket, POLLOUT, connectSeconds * 1000))
            throw CBlockingSocketException("Connect", ETIMEDOUT);
        int error = 0;
        socklen_t length = sizeof error;
        // Writability only says the attempt ended; SO_ERROR tells whether it succeeded.
        getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &error, &length);
        if (error != 0)
            throw CBlockingSocketException("Connect", error);
    }
    fcntl(m_socket, F_SETFL, flags);
}

int CBlockingSocket::Send(const uint8_t* bytes, int count, int seconds)
{
    if (!BlockingSocketWait(m_socket, POLLOUT, seconds * 1000))
        return 0;
    // MSG_NOSIGNAL turns a closed peer into an errno exception instead of SIGPIPE; the count sent
    // may be less than asked.
    const ssize_t sent = ::send(m_socket, bytes, static_cast<size_t>(count), MSG_NOSIGNAL);
    if (sent < 0)
        throw CBlockingSocketException("Send", errno);
    return static_cast<int>(sent);
}

// Example: for 100 bytes, a send of 60 leaves the next call sending 40 from bytes + 60, and each
// send waits up to seconds anew.
void CBlockingSocket::Write(const uint8_t* bytes, int count, int seconds)
{
    int done = 0;
    while (done < count) {
        const int sent = Send(bytes + done, count - done, seconds);
        if (sent == 0)
            throw CBlockingSocketException("Send timeout", 0);
        done += sent;
    }
}

int CBlockingSocket::Receive(uint8_t* buffer, int size, int milliseconds)
{
    if (!BlockingSocketWait(m_socket, POLLIN, milliseconds))
        return 0;
    const ssize_t got = ::recv(m_socket, buffer, static_cast<size_t>(size), 0);
    // recv's 0 (orderly close) and its errors both map to -1, leaving 0 to mean a timeout.
    return got > 0 ? static_cast<int>(got) : -1;
}

void CBlockingSocket::Close()
{
    if (m_socket > 0)
        ::close(m_socket);
    m_socket = 0;
}

}  // namespace framsey
