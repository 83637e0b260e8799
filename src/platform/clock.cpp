#include "platform/clock.h"

#include <QThread>

#include <chrono>

void SystemClock::waitMs(qint64 ms)
{
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

void SystemClock::sleepUntilMs(qint64 deadlineMs, const std::atomic<bool>& cancel)
{
    sleepUntilUs(deadlineMs * 1000, cancel);
}

void SystemClock::sleepUntilUs(qint64 deadlineUs, const std::atomic<bool>& cancel)
{
    // steady_clock is CLOCK_MONOTONIC; the condition variable sleeps to that absolute time
    // (pthread_cond_clockwait), and can be woken early.
    using namespace std::chrono;
    const steady_clock::time_point deadline = m_start + microseconds(deadlineUs);
    std::unique_lock<std::mutex> lock(m_sleepMutex);
    m_sleepers.wait_until(lock, deadline, [&] { return cancel.load(); });
}

void SystemClock::wakeSleepers()
{
    std::lock_guard<std::mutex> lock(m_sleepMutex);
    m_sleepers.notify_all();
}
