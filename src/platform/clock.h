#pragma once
#include <QDateTime>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

// The current local time, and the keyer's monotonic milliseconds.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;       // local time
    virtual qint64 monotonicMs() const = 0;
    // The same time in microseconds, where the clock counts them.
    virtual qint64 monotonicUs() const { return monotonicMs() * 1000; }
    virtual void waitMs(qint64 ms) = 0;
    // Sleeps until monotonicMs() reaches deadlineMs. Deadlines are absolute, so a run of
    // sleeps does not drift. The sleep ends early once cancel is true and wakeSleepers()
    // has been called (or at once when cancel is already true).
    virtual void sleepUntilMs(qint64 deadlineMs, const std::atomic<bool>& cancel) = 0;
    // The same sleep to a deadline in microseconds of monotonicUs().
    virtual void sleepUntilUs(qint64 deadlineUs, const std::atomic<bool>& cancel)
    {
        sleepUntilMs((deadlineUs + 999) / 1000, cancel);
    }
    virtual void wakeSleepers() {}
    // Asks the system to wake the calling thread from its sleeps on time, however busy the
    // machine: a real-time or a higher scheduling priority, where the system grants it.
    // Where it does not, the thread carries on as it was.
    virtual void raiseWaiterPriority() {}
    // True when time only moves as the program's own sleeps move it (tests): a sleeper then
    // runs on the caller's thread, since nobody else would move the time on.
    virtual bool isVirtual() const { return false; }
};

class SystemClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    qint64 monotonicMs() const override { return monotonicUs() / 1000; }
    void waitMs(qint64 ms) override;
    void sleepUntilMs(qint64 deadlineMs, const std::atomic<bool>& cancel) override;
    void wakeSleepers() override;
    void sleepUntilUs(qint64 deadlineUs, const std::atomic<bool>& cancel) override;
    void raiseWaiterPriority() override;
    qint64 monotonicUs() const override
    {
        using namespace std::chrono;
        return duration_cast<microseconds>(steady_clock::now() - m_start).count();
    }
private:
    const std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    std::mutex m_sleepMutex;
    std::condition_variable m_sleepers;
};
