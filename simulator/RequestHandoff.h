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
    /// Server side: waits until the PLC thread has taken the frame; false when stopping.
    bool Post(std::span<const uint8_t> frame, const ClientRef& client);
    /// PLC side: copies a waiting request and releases the server; false when none waits.
    bool Take(std::array<uint8_t, kRequestBufferBytes>& frame, size_t& length, ClientRef& client);
    /// Ends the PLC thread's wait at once: another server has a request for it.
    void Signal();
    /// Wakes every waiter; Post refuses from now on.
    void Stop();
    [[nodiscard]] bool Stopping() const;
    /// Waits up to the time, until stopped, until a request waits to be
    /// taken or until signalled (the PLC thread then serves it at once); true when stopped.
    bool WaitForStop(std::chrono::milliseconds timeout);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::array<uint8_t, kRequestBufferBytes> m_frame{};
    size_t m_length = 0;
    ClientRef m_client;
    bool m_pending = false;
    bool m_signalled = false;
    bool m_stopping = false;
};

}  // namespace sim
