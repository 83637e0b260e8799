// The real clock's priority for a thread whose sleeps must end on time: taken where the system
// grants it, and the thread carries on as it was where it does not.
#include <QtTest>

#include "platform/clock.h"

#include <sched.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// What raiseWaiterPriority() leaves on the calling process (a single thread).
struct Outcome {
    int policy = -1;
    int nice = 0;
    qint64 sleptUs = 0; // a sleep of 20 ms asked for afterwards
};

Outcome raiseAndSleep()
{
    SystemClock clock;
    clock.raiseWaiterPriority();
    Outcome o;
    o.policy = sched_getscheduler(0) & ~SCHED_RESET_ON_FORK;
    o.nice = getpriority(PRIO_PROCESS, 0);
    const std::atomic<bool> cancel{false};
    const qint64 start = clock.monotonicUs();
    clock.sleepUntilUs(start + 20000, cancel);
    o.sleptUs = clock.monotonicUs() - start;
    return o;
}

// Runs raiseAndSleep() in a child process, as an ordinary user when unprivileged is set, with
// the given RLIMIT_NICE (how far an ordinary user may lower the nice value: 20 - limit).
bool inChild(bool unprivileged, rlim_t niceLimit, Outcome* out)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return false;
    const pid_t pid = fork();
    if (pid == 0) {
        ::close(pipe[0]);
        const rlimit nice{niceLimit, niceLimit};
        const rlimit rt{0, 0};
        bool ok = setrlimit(RLIMIT_NICE, &nice) == 0 && setrlimit(RLIMIT_RTPRIO, &rt) == 0;
        if (unprivileged)
            ok = ok && setgroups(0, nullptr) == 0 && setresgid(65534, 65534, 65534) == 0
                 && setresuid(65534, 65534, 65534) == 0;
        Outcome o;
        if (ok)
            o = raiseAndSleep();
        (void)!::write(pipe[1], &o, sizeof o);
        _exit(ok ? 0 : 1);
    }
    ::close(pipe[1]);
    const bool read = pid > 0 && ::read(pipe[0], out, sizeof *out) == ssize_t(sizeof *out);
    ::close(pipe[0]);
    int status = 0;
    return read && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
}

class TestSystemClock : public QObject {
    Q_OBJECT
private slots:
    void raiseWaiterPriority_data();
    void raiseWaiterPriority();
};

void TestSystemClock::raiseWaiterPriority_data()
{
    QTest::addColumn<bool>("unprivileged");
    QTest::addColumn<int>("niceLimit");
    QTest::addColumn<QString>("granted");
    QTest::newRow("privileged") << false << 0 << "real-time, or else nice -20";
    QTest::newRow("ordinary user") << true << 0 << "nothing";
    QTest::newRow("ordinary user allowed nice -5") << true << 25 << "nice -5";
}

void TestSystemClock::raiseWaiterPriority()
{
    QFETCH(bool, unprivileged);
    QFETCH(int, niceLimit);
    QFETCH(QString, granted);
    if (geteuid() != 0)
        QSKIP("the privileges are set up as the superuser");
    rlimit hard{};
    if (getrlimit(RLIMIT_NICE, &hard) == 0 && hard.rlim_max < rlim_t(niceLimit))
        QSKIP("the system's hard limit of the nice allowance is lower");
    const int niceBefore = getpriority(PRIO_PROCESS, 0);
    Outcome o;
    QVERIFY(inChild(unprivileged, rlim_t(niceLimit), &o));
    if (granted == "nothing") {
        QCOMPARE(o.policy, int(SCHED_OTHER));
        QCOMPARE(o.nice, niceBefore);
    } else if (granted == "nice -5") {
        QCOMPARE(o.policy, int(SCHED_OTHER));
        QCOMPARE(o.nice, std::min(niceBefore, -5));
    } else {
        QVERIFY2(o.policy == SCHED_FIFO || (o.policy == SCHED_OTHER && o.nice == -20),
                 qPrintable(QString("policy %1, nice %2").arg(o.policy).arg(o.nice)));
    }
    // The sleeps go on as before, whatever was granted.
    QVERIFY2(o.sleptUs >= 20000 && o.sleptUs < 2000000, qPrintable(QString::number(o.sleptUs)));
}

QTEST_GUILESS_MAIN(TestSystemClock)
#include "tst_systemclock.moc"
