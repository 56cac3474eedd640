// Device-protocol requests per second against the running simulator, for one
// and for four clients at once, beside a loopback echo server that answers
// the same frames with as many bytes as the simulator's reply holds.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "bench/BenchProject.h"
#include "outside/comm/DeviceFrame.h"
#include "simulator/SimulatorHost.h"

namespace bench {

namespace {

// Each requests-per-second measurement runs this long, at every client count.
constexpr auto kBenchProtocolRunTime = std::chrono::milliseconds(2500);
// Command code handed to BuildFrame for the status request.
constexpr uint8_t kBenchStatusCode = 18;

// Any failure to create or connect the socket ends the benchmark. TCP_NODELAY sends each small
// frame at once rather than holding it back to merge with later data; if setting it fails, that is
// ignored.
int ConnectLoopback(uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0)
        Fail("cannot connect to port " + std::to_string(port));
    const int one = 1;
    (void)::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// Loops because recv may deliver fewer bytes than asked for. Each wait is limited to 3 seconds,
// and a timeout, an error or a closed peer (recv returning 0) gives false.
bool ReadExactly(int fd, uint8_t* data, size_t count)
{
    while (count > 0) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 3000) <= 0)
            return false;
        const ssize_t n = ::recv(fd, data, count, 0);
        if (n <= 0)
            return false;
        data += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

// One reply frame: its second byte says how many bytes follow the first.
bool ReadReply(int fd, std::vector<uint8_t>& reply)
{
    reply.resize(2);
    if (!ReadExactly(fd, reply.data(), 2))
        return false;
    // The length byte counts every byte after the first, itself included. So reply[1]=5 means 4
    // more bytes, for a frame of 6.
    const size_t rest = reply[1] - 1u;
    reply.resize(2 + rest);
    return ReadExactly(fd, reply.data() + 2, rest);
}

// Requests per second of clients that each send one request and wait for its reply, over and over.
double RequestsPerSecond(uint16_t port, int clients, const std::vector<uint8_t>& frame)
{
    // A shared_ptr is used because std::function must be copyable. Its deleter closes the socket
    // when the last copy of the step is destroyed, which is on the client's thread.
    const ClientRun run = RunClients(clients, kBenchProtocolRunTime, [&] {
        auto fd = std::shared_ptr<int>(new int(ConnectLoopback(port)), [](int* p) {
            ::close(*p);
            delete p;
        });
        // The reply buffer lives in the mutable lambda, so it is reused from one request to the
        // next.
        return std::function<bool()>([fd, &frame, reply = std::vector<uint8_t>()]() mutable {
            return ::send(*fd, frame.data(), frame.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(frame.size()) &&
                   ReadReply(*fd, reply);
        });
    });
    return static_cast<double>(run.requests) / run.seconds;
}

// Answers every frame it receives with a reply of the given bytes, one thread per client.
class EchoServer {
public:
    // Binding to port 0 lets the system choose a free port, which getsockname reads back. The
    // accept thread starts only after m_port is set.
    explicit EchoServer(std::vector<uint8_t> reply) : m_reply(std::move(reply))
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(m_listen, 8) != 0 || ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
            Fail("the echo server cannot listen");
        m_port = ntohs(addr.sin_port);
        m_accept = std::thread([this] { Accept(); });
    }
    // Every loop polls with a 50 ms timeout, so each thread sees m_stop soon after it is set. The
    // accept thread is joined first because it alone adds to m_clients.
    ~EchoServer()
    {
        m_stop = true;
        m_accept.join();
        for (std::thread& t : m_clients)
            t.join();
        ::close(m_listen);
    }
    EchoServer(const EchoServer&) = delete;
    EchoServer& operator=(const EchoServer&) = delete;
    [[nodiscard]] uint16_t Port() const { return m_port; }

private:
    void Accept()
    {
        while (!m_stop) {
            pollfd p{m_listen, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0)
                m_clients.emplace_back([this, fd] { Serve(fd); });
        }
    }
    void Serve(int fd)
    {
        const int one = 1;
        (void)::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::vector<uint8_t> request;
        while (!m_stop) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            // Requests are framed like replies. Each one is answered with the same fixed bytes
            // whatever it contains, and a read or send failure ends this client.
            if (!ReadReply(fd, request) ||
                ::send(fd, m_reply.data(), m_reply.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(m_reply.size()))
                break;
        }
        ::close(fd);
    }

    std::vector<uint8_t> m_reply;
    int m_listen = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_accept;
    std::vector<std::thread> m_clients;
};

// For example, echo 20000 and value 15000 give "echo 20000/s, 0.75x".
std::string ProtocolBeside(double echo, double value)
{
    char text[80];
    std::snprintf(text, sizeof text, "echo %.0f/s, %.2fx", echo, value / echo);
    return text;
}

}  // namespace

void ProtocolCases(std::vector<Row>& rows)
{
    std::vector<uint8_t> frame;
    if (!devframe::BuildFrame(devframe::kDefaultStation, kBenchStatusCode, {}, frame))
        Fail("no status request frame");
    std::vector<uint8_t> reply;
    double simulator[2] = {};
    {
        // The simulator lives only in this block, so it has stopped before the echo server is
        // measured and the two never share the machine.
        sim::SimulatorHost host(sim::SimulatorOptions{"127.0.0.1", 0, "127.0.0.1", 0}, sim::FlashArea{});
        host.Start();
        if (host.EditorPort() == 0)
            Fail("the simulator's server did not open");
        // One checked request proves the simulator answers with a valid checksum, and it captures
        // the reply that the echo server later sends back.
        const int fd = ConnectLoopback(host.EditorPort());
        if (::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(frame.size()) ||
            !ReadReply(fd, reply) || !devframe::FrameChecksumOk(reply))
            Fail("the simulator does not answer the status request");
        ::close(fd);
        simulator[0] = RequestsPerSecond(host.EditorPort(), 1, frame);
        simulator[1] = RequestsPerSecond(host.EditorPort(), 4, frame);
        host.Stop();
    }
    // Echoing the simulator's own reply makes both servers send the same number of bytes for each
    // request.
    EchoServer echo(reply);
    const double echoed[2] = {RequestsPerSecond(echo.Port(), 1, frame), RequestsPerSecond(echo.Port(), 4, frame)};
    rows.push_back({"protocol status requests, 1 client", simulator[0], "req/s", ProtocolBeside(echoed[0], simulator[0])});
    rows.push_back({"protocol status requests, 4 clients", simulator[1], "req/s", ProtocolBeside(echoed[1], simulator[1])});
}

}  // namespace bench
