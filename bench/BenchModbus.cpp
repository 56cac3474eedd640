// Modbus TCP requests per second reading 100 holding registers, for one and
// for four clients at once, against the simulator's server and beside a small
// server of ours on libmodbus, with the same libmodbus clients in the same run.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <modbus/modbus.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "bench/BenchProject.h"
#include "simulator/SimulatorHost.h"

namespace bench {

namespace {

// Rounds alternate between the two servers, so that a change in the machine's load meets both alike.
constexpr auto kBenchModbusRoundTime = std::chrono::milliseconds(500);
// Each client count gets 5 rounds of 500 ms per server, about 2.5 s of load on each.
constexpr int kBenchModbusRounds = 5;
// This is the count read per request. The libmodbus mapping holds 8192 holding registers, so
// addresses 0 to 99 always fit.
constexpr int kBenchModbusRegisters = 100;

/// libmodbus's own server: one thread, select over the listener and every client.
class LibmodbusServer {
public:
    LibmodbusServer()
    {
        // Port 0 lets the system pick a free port, which getsockname then reads back into m_port.
        m_ctx = modbus_new_tcp("127.0.0.1", 0);
        // modbus_mapping_new takes the counts of coils, input bits, holding registers and input
        // registers, so only the 8192 holding registers exist here.
        m_mapping = modbus_mapping_new(0, 0, 8192, 0);
        if (m_ctx == nullptr || m_mapping == nullptr)
            Fail("libmodbus cannot make its server");
        m_listen = modbus_tcp_listen(m_ctx, 8);
        sockaddr_in addr{};
        socklen_t length = sizeof addr;
        if (m_listen < 0 || ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
            Fail("the libmodbus server cannot listen");
        m_port = ntohs(addr.sin_port);
        // The thread is started last, once the listener and the mapping are ready for Serve to
        // use.
        m_thread = std::thread([this] { Serve(); });
    }
    ~LibmodbusServer()
    {
        // Serve notices m_stop within one 50 ms select timeout. The join must come before the
        // listener and the context are released, since Serve uses both.
        m_stop = true;
        m_thread.join();
        ::close(m_listen);
        modbus_mapping_free(m_mapping);
        modbus_free(m_ctx);
    }
    // Copying is deleted because the running thread holds this object's address.
    LibmodbusServer(const LibmodbusServer&) = delete;
    LibmodbusServer& operator=(const LibmodbusServer&) = delete;
    [[nodiscard]] uint16_t Port() const { return m_port; }

private:
    void Serve()
    {
        std::vector<int> clients;
        uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
        while (!m_stop) {
            fd_set set;
            // The set is rebuilt each pass because select overwrites it. A timeout or an error
            // only loops round to check m_stop again.
            FD_ZERO(&set);
            FD_SET(m_listen, &set);
            int top = m_listen;
            for (const int fd : clients) {
                FD_SET(fd, &set);
                top = std::max(top, fd);
            }
            timeval wait{0, 50000};
            if (::select(top + 1, &set, nullptr, nullptr, &wait) <= 0)
                continue;
            // A new connection joins the list and is served from the next pass on.
            if (FD_ISSET(m_listen, &set)) {
                const int fd = ::accept(m_listen, nullptr, nullptr);
                if (fd >= 0)
                    clients.push_back(fd);
            }
            // k advances only when a client stays, so erasing does not skip the next one.
            for (size_t k = 0; k < clients.size();) {
                if (!FD_ISSET(clients[k], &set)) {
                    ++k;
                    continue;
                }
                // One context is shared by pointing it at each client's socket in turn, which
                // works because a single thread serves all of them.
                modbus_set_socket(m_ctx, clients[k]);
                // A positive count gets a reply, a negative one closes and drops the client, and
                // zero leaves the client in place.
                const int n = modbus_receive(m_ctx, query);
                if (n > 0) {
                    (void)modbus_reply(m_ctx, query, n, m_mapping);
                    ++k;
                } else if (n < 0) {
                    ::close(clients[k]);
                    clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(k));
                } else {
                    ++k;
                }
            }
        }
        for (const int fd : clients)
            ::close(fd);
    }

    modbus_t* m_ctx = nullptr;
    modbus_mapping_t* m_mapping = nullptr;
    int m_listen = -1;
    uint16_t m_port = 0;
    // The flag is atomic because the destructor's thread writes it while Serve reads it.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

/// One round of libmodbus clients that each read the registers over and over.
ClientRun ModbusRequestsInRound(uint16_t port, int clients)
{
    // Each client gets its own context, which connects once. The returned call does one read and
    // reports success. The shared_ptr's deleter closes and frees the context when the last copy of
    // the call goes. After a failed connect, every call returns false.
    return RunClients(clients, kBenchModbusRoundTime, [port] {
        auto ctx = std::shared_ptr<modbus_t>(modbus_new_tcp("127.0.0.1", port), [](modbus_t* m) {
            if (m != nullptr) {
                modbus_close(m);
                modbus_free(m);
            }
        });
        const bool connected = ctx != nullptr && modbus_connect(ctx.get()) == 0;
        return std::function<bool()>([ctx, connected] {
            uint16_t words[kBenchModbusRegisters];
            // A request counts only when all 100 registers come back.
            return connected && modbus_read_registers(ctx.get(), 0, kBenchModbusRegisters, words) == kBenchModbusRegisters;
        });
    });
}

std::string ModbusBeside(double reference, double value)
{
    char text[80];
    // For example, a reference of 20000/s and a value of 25000/s print "libmodbus 20000/s, ratio
    // 1.25".
    std::snprintf(text, sizeof text, "libmodbus %.0f/s, ratio %.2f", reference, value / reference);
    return text;
}

}  // namespace

void ModbusCases(std::vector<Row>& rows)
{
    // Port 0 again leaves the choice to the system. A Modbus port of 0 after Start means the
    // simulator's server did not open.
    sim::SimulatorHost host(sim::SimulatorOptions{"127.0.0.1", 0, "127.0.0.1", 0}, sim::FlashArea{});
    host.Start();
    if (host.ModbusPort() == 0)
        Fail("the simulator's Modbus server did not open");
    LibmodbusServer server;
    double simulator[2] = {};
    double reference[2] = {};
    for (int c = 0; c < 2; ++c) {
        // The first pass uses one client and the second four.
        const int clients = c == 0 ? 1 : 4;
        ClientRun ours, theirs;
        for (int r = 0; r < kBenchModbusRounds; ++r) {
            // In each round the simulator and the libmodbus server run back to back, so both meet
            // the same load.
            const ClientRun a = ModbusRequestsInRound(host.ModbusPort(), clients);
            const ClientRun b = ModbusRequestsInRound(server.Port(), clients);
            ours.requests += a.requests;
            ours.seconds += a.seconds;
            theirs.requests += b.requests;
            theirs.seconds += b.seconds;
        }
        // The rate is the summed requests over the summed seconds, not an average of per-round
        // rates.
        simulator[c] = static_cast<double>(ours.requests) / ours.seconds;
        reference[c] = static_cast<double>(theirs.requests) / theirs.seconds;
    }
    // The simulator is stopped before the rows are filled. The libmodbus server stops when it
    // leaves scope at the end.
    host.Stop();
    rows.push_back({"modbus 100 holding registers, 1 client", simulator[0], "req/s", ModbusBeside(reference[0], simulator[0])});
    rows.push_back({"modbus 100 holding registers, 4 clients", simulator[1], "req/s", ModbusBeside(reference[1], simulator[1])});
}

}  // namespace bench
