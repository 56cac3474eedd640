#pragma once
// The hand-off of one editor request from the server thread to the PLC
// thread: the server posts a whole frame and waits until the PLC thread has
// copied it, so at most one request is in flight.

#include "simulator/EditorRequest.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>

namespace sim {

class RequestHandoff {
public:
    RequestHandoff();
    ~RequestHandoff();
    RequestHandoff(const RequestHandoff&) = delete;
    RequestHandoff& operator=(const RequestHandoff&) = delete;

    /// Server side: waits until the PLC thread has taken the frame; false when stopping.
    bool Post(std::span<const uint8_t> frame, const ClientRef& client);
    /// PLC side: copies a waiting request and releases the server; false when none waits.
    bool Take(std::array<uint8_t, kRequestBufferBytes>& frame, size_t& length, ClientRef& client);
    /// Wakes every waiter; Post refuses from now on.
    void Stop();
    [[nodiscard]] bool Stopping() const;
    /// Waits up to the time, until stopped or until a request waits to be
    /// taken (the PLC thread then serves it at once); true when stopped.
    bool WaitForStop(std::chrono::milliseconds timeout);
    /// Readable whenever a request was posted or a stop asked since the last
    /// DrainWake, so that a wait on sockets can include the hand-off; -1 without one.
    [[nodiscard]] int WakeFd() const { return m_wakeFd; }
    void DrainWake();

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::array<uint8_t, kRequestBufferBytes> m_frame{};
    size_t m_length = 0;
    ClientRef m_client;
    bool m_pending = false;
    bool m_stopping = false;
    int m_wakeFd = -1;

    void Wake();
};

}  // namespace sim
