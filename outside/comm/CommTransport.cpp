/*
 * Sends one request frame and collects one reply frame over three kinds of link: a file-descriptor
 * base shared by serial ports and TCP sockets, and a transport that calls into a dynamically
 * loaded library. Every failure goes through Fail or FailWithSystemError, which store the errno
 * and a detail text in the base object, so callers read them after the returned result code.
 * FdTransport::Exchange opens the link on demand, runs the BeforeRequest hook, writes with
 * WriteAll, then feeds chunks from ReadSome into a FrameReceiver until one frame is complete.
 * Waits are polled in kSliceMs slices so the abort flag is checked often, and a hard I/O error
 * closes the descriptor so the next exchange reopens it.
 */
#include "outside/comm/CommTransport.h"

#include "outside/comm/DeviceFrame.h"
#include "platform/base/DynamicLibrary.h"

#include <libserialport.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace devcomm {

namespace {

using Clock = std::chrono::steady_clock;
namespace res = devframe::result;

// Waits are cut into slices so that an abort is seen within this time.
constexpr int kSliceMs = 50;

// Milliseconds left until deadline, clamped to 0 once it has passed, so callers can test for 0 as
// expired and pass the value straight to poll.
int RemainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

std::string SystemText(int error)
{
    return std::strerror(error);
}

}  // namespace

// Open and Exchange begin with this, so an errno or detail left by an earlier call is never read
// as belonging to the current result.
void CommTransport::ClearError()
{
    m_systemError = 0;
    m_resultIsSystemError = false;
    m_errorDetail.clear();
}

// Keeps errno and detail for the caller but returns the protocol code, so the result is marked as
// not being an errno.
int CommTransport::Fail(int resultCode, int systemError, std::string detail)
{
    m_systemError = systemError;
    m_resultIsSystemError = false;
    m_errorDetail = std::move(detail);
    return resultCode;
}

// Returns the errno itself as the result, for failures no protocol code describes;
// ResultIsSystemError tells the caller to read the number that way.
int CommTransport::FailWithSystemError(int systemError, std::string detail)
{
    m_systemError = systemError;
    m_resultIsSystemError = true;
    m_errorDetail = std::move(detail);
    return systemError;
}

// ---------------------------------------------------------------- descriptor links

FdTransport::~FdTransport()
{
    // Calls close directly: SerialTransport's own destructor has already closed through its
    // CloseFd and set m_fd to -1, so this only runs for descriptors the base still holds.
    if (m_fd >= 0)
        ::close(m_fd);
}

// A second Close finds m_fd at -1 and does nothing.
void FdTransport::Close()
{
    if (m_fd >= 0)
        CloseFd();
}

// Resetting m_fd to -1 is what IsOpen and the reopen check in Exchange rely on.
void FdTransport::CloseFd()
{
    ::close(m_fd);
    m_fd = -1;
}

int FdTransport::WriteAll(std::span<const uint8_t> bytes, int timeoutMs, const std::atomic<bool>& abort)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    size_t done = 0;
    while (done < bytes.size()) {
        if (abort)
            return Fail(res::kUserAbort, 0, {});
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a signal; MSG_DONTWAIT
        // keeps send from blocking past the deadline.
        const ssize_t n = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        // A serial port is not a socket, so send fails with ENOTSOCK and the same bytes go out
        // through write instead.
        const ssize_t written = (n < 0 && errno == ENOTSOCK) ? ::write(m_fd, bytes.data() + done, bytes.size() - done) : n;
        if (written > 0) {
            done += static_cast<size_t>(written);
            continue;
        }
        // EAGAIN, EWOULDBLOCK and EINTR only mean try again; any other error closes the link so
        // the next Exchange reopens it.
        if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            const int error = errno;
            Close();
            return Fail(res::kTransmit, error, "Sending failed: " + SystemText(error));
        }
        // Checked only after an attempt that moved no bytes, so a write that keeps making progress
        // is never cut off by the deadline.
        if (RemainingMs(deadline) == 0)
            return Fail(res::kTransmit, 0, "Sending timed out.");
        // Waits at most one slice for room to write, then loops to recheck abort; the poll result
        // is not inspected because the next send shows the outcome.
        pollfd p{m_fd, POLLOUT, 0};
        ::poll(&p, 1, std::min(kSliceMs, RemainingMs(deadline)));
    }
    return res::kOk;
}

// Returns after the first read that yields bytes, replacing the contents of bytes with at most
// kMaxFrameBytes bytes rather than appending.
int FdTransport::ReadSome(std::vector<uint8_t>& bytes, int timeoutMs, const std::atomic<bool>& abort)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (abort)
            return Fail(res::kUserAbort, 0, {});
        const int left = RemainingMs(deadline);
        // The deadline is checked before each wait, so a timeoutMs of 0 fails at once with
        // kTimeout.
        if (left == 0)
            return Fail(res::kTimeout, 0, {});
        pollfd p{m_fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, std::min(kSliceMs, left));
        if (ready < 0 && errno != EINTR) {
            const int error = errno;
            Close();
            return Fail(res::kTransmit, error, "Waiting for the reply failed: " + SystemText(error));
        }
        // A slice that expired (0) or a poll interrupted by EINTR loops back to recheck abort and
        // the deadline.
        if (ready <= 0)
            continue;
        uint8_t buffer[devframe::kMaxFrameBytes];
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n > 0) {
            bytes.assign(buffer, buffer + n);
            return res::kOk;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        // A read of 0 bytes is taken as the device closing the connection; no errno is kept for
        // it.
        const int error = n < 0 ? errno : 0;
        Close();
        return Fail(res::kTransmit, error,
                    n == 0 ? std::string("The connection was closed by the device.")
                           : "Receiving failed: " + SystemText(error));
    }
}

// On kOk, reply holds exactly one frame as assembled by the FrameReceiver.
int FdTransport::Exchange(std::span<const uint8_t> request, std::vector<uint8_t>& reply, int timeoutMs,
                          const std::atomic<bool>& abort)
{
    ClearError();
    if (m_fd < 0) {
        const int opened = Open();
        if (opened != res::kOk)
            return opened;
    }
    BeforeRequest();
    // The read deadline starts before the write, so time spent writing counts against timeoutMs.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // The write gets at least 1000 ms: with timeoutMs 300 the write may take up to 1000 ms, while
    // the read deadline still ends 300 ms after the start.
    if (const int written = WriteAll(request, std::max(1000, timeoutMs), abort); written != res::kOk)
        return written;
    // A fresh receiver for each exchange, so a partial frame from an earlier call is never
    // continued.
    devframe::FrameReceiver receiver;
    std::vector<uint8_t> chunk;
    for (;;) {
        const int got = ReadSome(chunk, RemainingMs(deadline), abort);
        if (got != res::kOk)
            return got;
        // Feed stops at the end of a frame or at a bad length byte, so the chunk is walked by
        // consumed until it is used up or a frame is complete.
        size_t offset = 0;
        while (offset < chunk.size()) {
            size_t consumed = 0;
            const auto status = receiver.Feed(std::span(chunk).subspan(offset), consumed);
            offset += consumed;
            // The link stays open here; TcpTransport::Exchange closes it for this result.
            if (status == devframe::FrameReceiver::Status::BadLength)
                return Fail(res::kWrongLength, 0, "The reply frame has a length below the smallest frame.");
            if (status == devframe::FrameReceiver::Status::Complete) {
                const auto frame = receiver.Frame();
                reply.assign(frame.begin(), frame.end());
                return res::kOk;  // bytes past the frame are not kept
            }
        }
    }
}

// ---------------------------------------------------------------- serial ports

SerialTransport::SerialTransport(std::string portName, int baudRate)
    : m_portName(std::move(portName)), m_baudRate(baudRate)
{
}

SerialTransport::~SerialTransport()
{
    // Run here rather than left to the base destructor so that SerialTransport::CloseFd, which
    // releases the lock and the library port, is the version called.
    Close();
}

void SerialTransport::CloseFd()
{
    // With a library port the descriptor belongs to the port, so sp_close closes it; the flock is
    // released first.
    if (m_port) {
        ::flock(m_fd, LOCK_UN);
        sp_close(m_port);
        sp_free_port(m_port);
        m_port = nullptr;
        m_fd = -1;
        return;
    }
    FdTransport::CloseFd();
}

int SerialTransport::Open()
{
    // Close first so reopening never leaks the earlier descriptor or port.
    Close();
    ClearError();
    if (m_portName.empty())
        return Fail(res::kOpenPort, 0, "No communication port is selected.");
    // libserialport refuses devices that are no serial hardware (pseudo-terminals).
    if (sp_get_port_by_name(m_portName.c_str(), &m_port) == SP_OK)
        return OpenThroughLibrary();
    // Cleared so a later CloseFd takes the plain close branch for the terminal descriptor.
    m_port = nullptr;
    return OpenAsTerminal();
}

// Opens, fetches the descriptor, sets 8N1 without flow control at m_baudRate, then locks;
// permission or busy errors map to kPortInUse, a missing device to kOpenPort, anything else to the
// errno as result.
int SerialTransport::OpenThroughLibrary()
{
    if (sp_open(m_port, SP_MODE_READ_WRITE) != SP_OK) {
        const int error = sp_last_error_code();
        sp_free_port(m_port);
        m_port = nullptr;
        if (error == EACCES || error == EBUSY || error == EPERM)
            return Fail(res::kPortInUse, error, m_portName + ": " + SystemText(error));
        if (error == ENOENT || error == ENODEV || error == ENXIO)
            return Fail(res::kOpenPort, error, m_portName + ": " + SystemText(error));
        return FailWithSystemError(error, m_portName + ": " + SystemText(error));
    }
    // Reads and writes go through FdTransport on m_fd, so a port without a descriptor cannot be
    // used.
    if (sp_get_port_handle(m_port, &m_fd) != SP_OK) {
        sp_close(m_port);
        sp_free_port(m_port);
        m_port = nullptr;
        m_fd = -1;
        return Fail(res::kOpenPort, 0, m_portName + ": no descriptor");
    }
    // The && chain stops at the first refused setting.
    const bool configured = sp_set_baudrate(m_port, m_baudRate) == SP_OK && sp_set_bits(m_port, 8) == SP_OK &&
                            sp_set_parity(m_port, SP_PARITY_NONE) == SP_OK &&
                            sp_set_stopbits(m_port, 1) == SP_OK &&
                            sp_set_flowcontrol(m_port, SP_FLOWCONTROL_NONE) == SP_OK;
    if (!configured) {
        const int error = sp_last_error_code();
        CloseFd();
        // EIO is used when the library reports no OS error, so the returned result is never 0,
        // which callers would read as kOk.
        return FailWithSystemError(error ? error : EIO, m_portName + ": the port settings were refused.");
    }
    return LockAndConfigure();
}

int SerialTransport::OpenAsTerminal()
{
    // O_NOCTTY keeps the port from becoming the controlling terminal; O_NONBLOCK keeps the open
    // from waiting on the line.
    const int fd = ::open(m_portName.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == EACCES || error == EBUSY || error == EPERM)
            return Fail(res::kPortInUse, error, m_portName + ": " + SystemText(error));
        if (error == ENOENT || error == ENODEV || error == ENXIO || error == ENOTDIR)
            return Fail(res::kOpenPort, error, m_portName + ": " + SystemText(error));
        return FailWithSystemError(error, m_portName + ": " + SystemText(error));
    }
    // Rejects regular files and other non-terminal paths.
    if (!::isatty(fd)) {
        ::close(fd);
        return Fail(res::kOpenPort, ENOTTY, m_portName + ": not a serial port");
    }
    // Stored before tcgetattr so CloseFd can close it if configuration fails.
    m_fd = fd;
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        const int error = errno;
        CloseFd();
        return FailWithSystemError(error, m_portName + ": " + SystemText(error));
    }
    ::cfmakeraw(&tio);
    // CLOCAL ignores modem control lines and CREAD enables the receiver; clearing CSTOPB, PARENB
    // and CRTSCTS gives one stop bit, no parity and no hardware flow control on top of the 8 data
    // bits from cfmakeraw.
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS);
    // Only 9600, 19200, 57600 and 115200 map to their own speed; any other value, such as 4800,
    // falls back to B38400.
    const speed_t speed = m_baudRate == 9600 ? B9600 : m_baudRate == 19200 ? B19200 : m_baudRate == 57600 ? B57600
                          : m_baudRate == 115200 ? B115200 : B38400;
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        const int error = errno;
        CloseFd();
        return FailWithSystemError(error, m_portName + ": " + SystemText(error));
    }
    return LockAndConfigure();
}

// flock locks per open file description, so a second SerialTransport on the same device in this
// process gets kPortInUse too.
int SerialTransport::LockAndConfigure()
{
    // Ports are not shared: another program (or connection) holding it gets "in use".
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        CloseFd();
        return Fail(res::kPortInUse, error, m_portName + ": the port is held by another connection.");
    }
    // Sets non-blocking on the library path as well, so write on a tty cannot block past
    // WriteAll's deadline.
    const int flags = ::fcntl(m_fd, F_GETFL);
    ::fcntl(m_fd, F_SETFL, flags | O_NONBLOCK);
    return res::kOk;
}

void SerialTransport::BeforeRequest()
{
    // Bytes left from an earlier, abandoned reply would be taken for this one.
    ::tcflush(m_fd, TCIFLUSH);
}

std::vector<SerialPortInfo> ListSerialPorts()
{
    std::vector<SerialPortInfo> ports;
    sp_port** list = nullptr;
    // An enumeration failure gives an empty list, not an error.
    if (sp_list_ports(&list) != SP_OK)
        return ports;
    // The library's list ends with a null entry.
    for (int i = 0; list[i]; ++i) {
        sp_port* port = list[i];
        SerialPortInfo info;
        // Strings are copied into the info before sp_free_port_list releases the ports.
        info.name = sp_get_port_name(port);
        if (const char* text = sp_get_port_description(port))
            info.description = text;
        // Only USB ports fill the usb fields; the others keep their defaults.
        if (sp_get_port_transport(port) == SP_TRANSPORT_USB) {
            info.usb = true;
            sp_get_port_usb_vid_pid(port, &info.usbVendorId, &info.usbProductId);
            if (const char* text = sp_get_port_usb_manufacturer(port))
                info.usbManufacturer = text;
            if (const char* text = sp_get_port_usb_product(port))
                info.usbProduct = text;
            if (const char* text = sp_get_port_usb_serial(port))
                info.usbSerial = text;
        }
        ports.push_back(std::move(info));
    }
    sp_free_port_list(list);
    // Sorted by device path, so /dev/ttyS0 comes before /dev/ttyUSB0.
    std::sort(ports.begin(), ports.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return ports;
}

// ---------------------------------------------------------------- TCP

TcpTransport::TcpTransport(std::string address, int port, int connectTimeoutMs)
    : m_address(std::move(address)), m_port(port), m_connectTimeoutMs(connectTimeoutMs)
{
}

int TcpTransport::Open()
{
    Close();
    ClearError();
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<uint16_t>(m_port));
    // inet_pton accepts only a numeric IPv4 address, so a host name such as localhost fails here
    // with kConnectHost.
    if (m_port <= 0 || m_port > 65535 || ::inet_pton(AF_INET, m_address.c_str(), &target.sin_addr) != 1)
        return Fail(res::kConnectHost, 0, "Not a valid address: " + m_address + ":" + std::to_string(m_port));
    // Non-blocking so the connect below can be bounded by m_connectTimeoutMs.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        const int error = errno;
        return Fail(res::kConnectHost, error, SystemText(error));
    }
    m_fd = fd;
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // EINPROGRESS is the normal answer of a non-blocking connect; completion is awaited with poll.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0 && errno != EINPROGRESS) {
        const int error = errno;
        CloseFd();
        return Fail(res::kConnectHost, error, m_address + ":" + std::to_string(m_port) + ": " + SystemText(error));
    }
    pollfd p{fd, POLLOUT, 0};
    int error = 0;
    socklen_t size = sizeof error;
    // One poll for the whole connect time-out, with no abort flag; 0 becomes ETIMEDOUT, and on
    // readiness SO_ERROR holds the connect outcome, 0 on success.
    const int ready = ::poll(&p, 1, m_connectTimeoutMs);
    if (ready <= 0)
        error = ready == 0 ? ETIMEDOUT : errno;
    else
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
    if (error != 0) {
        CloseFd();
        return Fail(res::kConnectHost, error, m_address + ":" + std::to_string(m_port) + ": " + SystemText(error));
    }
    return res::kOk;
}

int TcpTransport::Exchange(std::span<const uint8_t> request, std::vector<uint8_t>& reply, int timeoutMs,
                           const std::atomic<bool>& abort)
{
    // kTransmit has already closed the descriptor in WriteAll or ReadSome; kUserAbort leaves the
    // connection open.
    const int result = FdTransport::Exchange(request, reply, timeoutMs, abort);
    // A reply that did not arrive whole may still come later and would be
    // taken for the next one: start the next exchange on a fresh connection.
    if (result == res::kTimeout || result == res::kWrongLength)
        Close();
    return result;
}

// ---------------------------------------------------------------- Nubrix

namespace {
using SendPacketWithResp = uint8_t (*)(const uint8_t* request, uint8_t* reply, uint32_t timeoutMs, uint8_t* work);
}

int NubrixTransport::Open()
{
    ClearError();
    // Nothing is opened; the result only reports whether the library is loaded.
    return IsOpen() ? res::kOk : Fail(res::kNubrixNotLoaded, 0, {});
}

bool NubrixTransport::IsOpen() const
{
    // A null library pointer counts as not open.
    return m_library && m_library->IsLoaded();
}

int NubrixTransport::Exchange(std::span<const uint8_t> request, std::vector<uint8_t>& reply, int timeoutMs,
                              const std::atomic<bool>& abort)
{
    ClearError();
    if (!IsOpen())
        return Fail(res::kNubrixNotLoaded, 0, {});
    // Looked up on every exchange; abort is not read, since the exchange is a single library call.
    const auto send = m_library->Function<SendPacketWithResp>("QvSendPacketWithResp");
    if (!send)
        return Fail(res::kNubrixNotLoaded, 0, "QvSendPacketWithResp is missing.");
    // The request is zero-padded to kMaxFrameBytes and the answer buffer has one byte more, so L +
    // 1 reply bytes always fit.
    std::vector<uint8_t> frame(request.begin(), request.end());
    frame.resize(devframe::kMaxFrameBytes);
    std::vector<uint8_t> answer(devframe::kMaxFrameBytes + 1);
    std::vector<uint8_t> work(1000);
    // A return of 0 from the library is taken as a time-out.
    if (send(frame.data(), answer.data(), static_cast<uint32_t>(timeoutMs), work.data()) == 0)
        return Fail(res::kTimeout, 0, {});
    if (answer[0] != devframe::kStartByte || answer[1] < devframe::kMinLengthByte)
        return Fail(res::kWrongLength, 0, {});
    // Only the start byte and L are checked; with answer[1] = 8 the reply gets 9 bytes.
    reply.assign(answer.begin(), answer.begin() + answer[1] + 1);
    return res::kOk;
}

}  // namespace devcomm
