/*
 * Passes one request frame at a time from a server thread to the PLC thread under a mutex and a
 * condition variable. Post copies the frame into a fixed buffer, sets the pending flag and blocks
 * until Take clears it or Stop is called. Take copies the frame out and wakes the poster. Each
 * post and each stop also writes an eventfd counter, so a poll loop can notice either one, and
 * DrainWake resets that counter.
 */
#include "simulator/RequestHandoff.h"

#include <algorithm>
#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

namespace sim {

// If eventfd fails, the descriptor stays at -1, and Wake, DrainWake and the destructor all check
// for that.
RequestHandoff::RequestHandoff() : m_wakeFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

RequestHandoff::~RequestHandoff()
{
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

void RequestHandoff::Wake()
{
    if (m_wakeFd >= 0) {
        const uint64_t one = 1;
        (void)!::write(m_wakeFd, &one, sizeof one);
    }
}

void RequestHandoff::DrainWake()
{
    uint64_t count = 0;
    if (m_wakeFd >= 0)
        (void)!::read(m_wakeFd, &count, sizeof count);
}

bool RequestHandoff::Post(std::span<const uint8_t> frame, const ClientRef& client)
{
    std::unique_lock lock(m_mutex);
    if (m_stopping)
        return false;
    // Frames longer than the buffer are cut to the buffer's size.
    m_length = std::min(frame.size(), m_frame.size());
    std::copy_n(frame.begin(), m_length, m_frame.begin());
    m_client = client;
    m_pending = true;
    m_changed.notify_all();
    Wake();
    m_changed.wait(lock, [this] { return !m_pending || m_stopping; });
    // If Stop wakes the poster before any Take, pending is still set, so the frame counts as not
    // taken and clearing the flag drops it.
    const bool taken = !m_pending;
    m_pending = false;
    return taken;
}

bool RequestHandoff::Take(std::array<uint8_t, kRequestBufferBytes>& frame, size_t& length, ClientRef& client)
{
    std::lock_guard lock(m_mutex);
    if (!m_pending)
        return false;
    // Zeroing first leaves the bytes past length at 0 instead of holding the previous frame.
    frame.fill(0);
    std::copy_n(m_frame.begin(), m_length, frame.begin());
    length = m_length;
    client = m_client;
    m_pending = false;
    m_changed.notify_all();
    return true;
}

void RequestHandoff::Stop()
{
    std::lock_guard lock(m_mutex);
    m_stopping = true;
    m_changed.notify_all();
    Wake();
}

bool RequestHandoff::Stopping() const
{
    std::lock_guard lock(m_mutex);
    return m_stopping;
}

bool RequestHandoff::WaitForStop(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    (void)m_changed.wait_for(lock, timeout, [this] { return m_stopping || m_pending; });
    return m_stopping;
}

}  // namespace sim
