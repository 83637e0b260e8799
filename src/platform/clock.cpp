#include "platform/clock.h"

#include <QThread>

#include <algorithm>
#include <cerrno>
#include <chrono>

#ifdef Q_OS_LINUX
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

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

void SystemClock::raiseWaiterPriority()
{
#ifdef Q_OS_LINUX
    const pid_t tid = pid_t(syscall(SYS_gettid));
    // Its sleeps end within microseconds of their deadline, not the 50 us a thread may be
    // woken late by default.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    // A real-time thread runs as soon as its sleep ends, ahead of every ordinary one, however
    // many keep the processors busy. It sleeps between its wake-ups, so it takes little time
    // from them; a process it might start does not inherit the policy.
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO);
    if (sched_setscheduler(tid, SCHED_FIFO | SCHED_RESET_ON_FORK, &param) == 0)
        return;
    // Otherwise the lowest nice value the system lets it take: any with the privilege for it,
    // else down to the limit the system sets (RLIMIT_NICE).
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, id_t(tid));
    if (errno != 0)
        return;
    if (current > -20 && setpriority(PRIO_PROCESS, id_t(tid), -20) == 0)
        return;
    rlimit limit{};
    if (getrlimit(RLIMIT_NICE, &limit) != 0)
        return;
    const int lowest = limit.rlim_cur == RLIM_INFINITY ? -20 : 20 - int(std::min<rlim_t>(limit.rlim_cur, 40));
    if (lowest < current)
        setpriority(PRIO_PROCESS, id_t(tid), lowest);
#endif
}
