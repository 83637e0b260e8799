// Keyer timing on the real clock: how late each element's sleep ends against its deadline,
// with the keyer on its own thread (median and 99th percentile of several runs).
#include "contest/cwkeyer.h"
#include "platform/clock.h"
#include "platform/platform.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {
// The system clock, noting how late every sleep ends.
class LatenessClock : public Clock {
public:
    QDateTime now() const override { return m_real.now(); }
    qint64 monotonicMs() const override { return m_real.monotonicMs(); }
    void waitMs(qint64 ms) override { m_real.waitMs(ms); }
    void wakeSleepers() override { m_real.wakeSleepers(); }
    void sleepUntilMs(qint64 deadlineMs, const std::atomic<bool>& cancel) override
    {
        m_real.sleepUntilMs(deadlineMs, cancel);
        const qint64 late = m_real.monotonicUs() - deadlineMs * 1000;
        std::lock_guard<std::mutex> lock(m_mutex);
        lateUs.push_back(late);
    }
    std::vector<qint64> lateUs;
    std::mutex m_mutex;
private:
    SystemClock m_real;
};

double percentile(std::vector<qint64> v, double p)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : double(v[size_t(p * double(v.size() - 1))]) / 1000.0;
}
}

int main(int argc, char** argv)
{
    QCoreApplication a(argc, argv);
    LatenessClock clock;
    platform().clock = &clock;
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    std::vector<double> medians;
    std::vector<qint64> all;
    for (int r = 0; r < runs; ++r) {
        {
            std::lock_guard<std::mutex> lock(clock.m_mutex);
            clock.lateUs.clear();
        }
        CwKeyer keyer;
        keyer.setSpeedRaw(-20); // 40 wpm, U 30 ms: the shortest elements
        bool done = false;
        QObject::connect(&keyer, &CwKeyer::runningChanged, [&](bool running) { done = !running; });
        keyer.SendCwText(QStringLiteral("CQ TEST LU1ZZZ"));
        while (keyer.isRunning() || !done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        std::lock_guard<std::mutex> lock(clock.m_mutex);
        medians.push_back(percentile(clock.lateUs, 0.5));
        std::printf("run %d: %zu deadlines, late median %.3f ms, p99 %.3f ms, max %.3f ms\n", r + 1,
                    clock.lateUs.size(), percentile(clock.lateUs, 0.5), percentile(clock.lateUs, 0.99),
                    percentile(clock.lateUs, 1.0));
        for (size_t i = 0; i < clock.lateUs.size(); ++i) {
            if (clock.lateUs[i] > 1000)
                std::printf("  deadline %zu late %.3f ms\n", i, double(clock.lateUs[i]) / 1000.0);
        }
        all.insert(all.end(), clock.lateUs.begin(), clock.lateUs.end());
    }
    std::printf("all runs: %zu deadlines, late median %.3f ms, p99 %.3f ms (goal: median under 1 ms)\n", all.size(),
                percentile(all, 0.5), percentile(all, 0.99));
    platform().clock = nullptr;
    return 0;
}
