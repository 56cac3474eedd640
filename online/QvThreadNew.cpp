/*
 * Runs a derived class's work step on one worker thread: once at start, then again after each
 * period, until the step returns false, the period is 0, or Stop sets the flag and wakes the wait.
 */
#include "online/QvThreadNew.h"

#include <chrono>

CQvThreadNew::~CQvThreadNew() { Stop(); }

void CQvThreadNew::Start()
{
    Stop();
    {
        std::lock_guard guard(m_stopMutex);
        m_bStopRequested = false;
    }
    m_thread = std::thread([this] { ThreadProc(); });
}

void CQvThreadNew::Stop()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard guard(m_stopMutex);
        m_bStopRequested = true;
    }
    m_stopSignal.notify_all();
    m_thread.join();
}

void CQvThreadNew::ThreadProc()
{
    if (!Run())
        return;
    for (;;) {
        // The period is read afresh, so that a step may change it.
        const uint32_t period = m_nPeriod;
        if (period == 0)
            return;
        {
            std::unique_lock guard(m_stopMutex);
            // The predicate covers spurious wakeups and also a Stop that lands before the wait
            // begins.
            if (m_stopSignal.wait_for(guard, std::chrono::milliseconds(period), [this] { return m_bStopRequested; }))
                return;
        }
        if (!Run())
            return;
    }
}
