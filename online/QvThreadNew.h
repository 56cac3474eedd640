#pragma once
// The base of the editor's periodic worker threads: the derived class gives
// one work step, run once at start and then once per period until it asks
// to end or the owner stops the thread. The lock is the derived class's own,
// to serialise its work against the user-interface thread; the base never
// takes it.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class CQvThreadNew {
public:
    CQvThreadNew() = default;
    /// Derived classes stop the thread in their own destructor, before their
    /// members go; this one only makes sure.
    virtual ~CQvThreadNew();
    CQvThreadNew(const CQvThreadNew&) = delete;
    CQvThreadNew& operator=(const CQvThreadNew&) = delete;

    /// Starts the worker, stopping a running one first.
    void Start();
    /// Asks the worker to end and joins it; the current step is never
    /// interrupted. Harmless when no worker runs. Never called from the worker.
    void Stop();
    /// A worker is recorded (it may have ended on its own).
    [[nodiscard]] bool IsStarted() const { return m_thread.joinable(); }

    void SetPeriod(uint32_t milliseconds) { m_nPeriod = milliseconds; }
    [[nodiscard]] uint32_t GetPeriod() const { return m_nPeriod; }

protected:
    /// The work step, on the worker thread: true to run again after the period.
    virtual bool Run() = 0;
    /// The derived class's lock (recursive, like the critical section it stands for).
    std::recursive_mutex m_lock;

private:
    void ThreadProc();

    std::atomic<uint32_t> m_nPeriod{0};
    std::thread m_thread;
    std::mutex m_stopMutex;
    std::condition_variable m_stopSignal;
    bool m_bStopRequested = false;
};
