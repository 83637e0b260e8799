// Keyer timing on the real clock: the length of every mark and space the keyer puts on a key
// line, against the length it is due, while the machine is busy.
//
// The keyer keys contest macros at 30 wpm on a line that notes the real time of every change.
// Meanwhile, with --load, busy loops run on every core, and this program's own event loop (the
// window's thread) is kept busy in long slices and sends a further macro into the run, as when
// the operator logs with the F keys while typing. Each run prints, per kind of element, the
// count, the minimum, median and maximum length, and how many came out shorter than due (the
// fault a late wake-up of the keyer caused); the end gives the median of those over the runs.
//
//   bench_keyer [runs] [--load]
#include "contest/cwkeyer.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/serial.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

qint64 nowUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// A key line that notes when DTR changes.
class RecordingLine : public SerialLine {
public:
    bool open(const QString&, QString*) override { return true; }
    void close() override {}
    bool isOpen() const override { return true; }
    QString name() const override { return QStringLiteral("COM1"); }
    bool setDtr(bool on) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        changes.push_back({on, nowUs()});
        return true;
    }
    bool setRts(bool) override { return true; }
    struct Change {
        bool on;
        qint64 us;
    };
    std::vector<Change> changes;
    std::mutex m_mutex;
};

// An element as due: a mark or the silence between two marks, with its length in ms.
struct Element {
    std::string kind;
    double ms;
};

// The marks and silences a text is due to key at unit u, by the keyer's own rules: a dot is
// one unit, a dash three, each followed by 0.75 units; a pattern ends with the letter pause
// (1.25 units) and every character with one unit; a space is the letter pause and one unit.
void dueElements(const QString& text, qint64 u, std::vector<Element>* out, qint64* silence)
{
    auto mark = [&](const char* kind, qint64 ms) {
        if (!out->empty()) {
            const qint64 gap = QuarterRoundedHalfEven(3 * u);
            const char* k = *silence == gap ? "element space" : *silence <= 3 * u ? "letter space" : "word space";
            out->push_back({k, double(*silence)});
        }
        out->push_back({kind, double(ms)});
        *silence = 0;
    };
    for (QChar c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('"'))
            continue;
        const QString pattern = c == QLatin1Char(' ') ? QString() : MorsePattern(c);
        if (c == QLatin1Char(' '))
            *silence += QuarterRoundedHalfEven(5 * u);
        for (QChar m : pattern) {
            if (m == QLatin1Char('-')) {
                mark("dash", 3 * u);
                *silence += QuarterRoundedHalfEven(3 * u);
            } else if (m == QLatin1Char('.')) {
                mark("dot", u);
                *silence += QuarterRoundedHalfEven(3 * u);
            } else if (m == QLatin1Char('0')) {
                *silence += QuarterRoundedHalfEven(5 * u);
            }
        }
        *silence += u;
    }
}

struct Stats {
    std::vector<double> lengths; // ms
    int shorter = 0;             // shorter than due by more than 0.5 ms
    double worstShort = 0;       // ms missing from the shortest of those
    double worstLong = 0;        // ms beyond due of the longest
};

double quantile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[size_t(q * double(v.size() - 1) + 0.5)];
}

const char* const kKinds[] = {"dot", "dash", "element space", "letter space", "word space"};

// The figures of one run, by kind: min, median, max, count shorter, worst shortfall, worst excess.
using Figures = std::map<std::string, std::vector<double>>;

Figures report(const std::map<std::string, Stats>& stats)
{
    Figures f;
    for (const char* kind : kKinds) {
        const auto it = stats.find(kind);
        if (it == stats.end())
            continue;
        const Stats& s = it->second;
        f[kind] = {quantile(s.lengths, 0), quantile(s.lengths, 0.5), quantile(s.lengths, 1), double(s.shorter),
                   s.worstShort, s.worstLong, double(s.lengths.size())};
    }
    return f;
}

void print(const Figures& f)
{
    std::printf("  %-14s %5s %8s %8s %8s %8s %10s %10s\n", "kind", "n", "min", "median", "max", "short",
                "worst -ms", "worst +ms");
    for (const char* kind : kKinds) {
        const auto it = f.find(kind);
        if (it == f.end())
            continue;
        const std::vector<double>& v = it->second;
        std::printf("  %-14s %5.0f %8.1f %8.1f %8.1f %8.0f %10.1f %10.1f\n", kind, v[6], v[0], v[1], v[2], v[3],
                    v[4], v[5]);
    }
}

// Busy loops at the ordinary priority, one per core.
class Load {
public:
    explicit Load(bool on)
    {
        if (!on)
            return;
        const unsigned n = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < n; ++i)
            m_threads.emplace_back([this] {
                volatile unsigned long x = 0;
                while (!m_stop.load(std::memory_order_relaxed))
                    x = x * 6364136223846793005ul + 1;
            });
    }
    ~Load()
    {
        m_stop = true;
        for (std::thread& t : m_threads)
            t.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication a(argc, argv);
    int runs = 3;
    bool load = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--load"))
            load = true;
        else
            runs = std::max(1, std::atoi(argv[i]));
    }
    SystemClock clock;
    platform().clock = &clock;
    const int speedRaw = -10; // 30 wpm: U 40 ms
    const qint64 u = speedRaw + 50;
    const QString first = QStringLiteral("CQ TEST OK1MAC OK1MAC ");
    const QString second = QStringLiteral("OK1MAC 5NN 001 5NN 001 TU ");
    std::vector<Figures> all;
    std::printf("30 wpm (dot %lld ms, dash %lld, element space %lld, letter space %lld, word space %lld), %s\n",
                u, 3 * u, QuarterRoundedHalfEven(3 * u), 3 * u, QuarterRoundedHalfEven(21 * u),
                load ? "busy loops on every core and a busy event loop" : "no load of its own");
    for (int r = 0; r < runs; ++r) {
        Load busy(load);
        RecordingLine line;
        CwKeyer keyer;
        keyer.setPort(&line);
        keyer.setSpeedRaw(speedRaw);
        QEventLoop loop;
        QObject::connect(&keyer, &CwKeyer::runningChanged, &loop, [&](bool running) {
            if (!running)
                loop.quit();
        });
        // The window's thread: long slices of work, and the second macro while the first keys.
        QTimer work;
        if (load) {
            QObject::connect(&work, &QTimer::timeout, [] {
                QElapsedTimer t;
                t.start();
                volatile unsigned long x = 0;
                while (t.nsecsElapsed() < 30'000'000)
                    x = x + 1;
            });
            work.start(5);
        }
        QTimer::singleShot(2000, [&] { keyer.SendCwText(second); });
        keyer.SendCwText(first);
        loop.exec();
        work.stop();

        std::vector<Element> due;
        qint64 silence = 0;
        dueElements(first + second, u, &due, &silence);
        std::vector<Element> got;
        for (size_t i = 1; i < line.changes.size(); ++i) {
            const double ms = double(line.changes[i].us - line.changes[i - 1].us) / 1000.0;
            got.push_back({line.changes[i - 1].on ? "mark" : "space", ms});
        }
        if (got.size() != due.size()) {
            std::printf("run %d: %zu elements keyed, %zu due\n", r + 1, got.size(), due.size());
            continue;
        }
        std::map<std::string, Stats> stats;
        for (size_t i = 0; i < due.size(); ++i) {
            Stats& s = stats[due[i].kind];
            const double diff = got[i].ms - due[i].ms;
            s.lengths.push_back(got[i].ms);
            if (diff < -0.5) {
                ++s.shorter;
                s.worstShort = std::max(s.worstShort, -diff);
            }
            s.worstLong = std::max(s.worstLong, diff);
        }
        all.push_back(report(stats));
        std::printf("run %d:\n", r + 1);
        print(all.back());
        std::fflush(stdout);
    }
    if (all.size() > 1) {
        Figures median;
        for (const auto& [kind, v] : all.front()) {
            std::vector<double> m(v.size());
            for (size_t k = 0; k < v.size(); ++k) {
                std::vector<double> column;
                for (const Figures& f : all)
                    column.push_back(f.at(kind)[k]);
                m[k] = quantile(column, 0.5);
            }
            median[kind] = m;
        }
        std::printf("median of %zu runs:\n", all.size());
        print(median);
    }
    platform().clock = nullptr;
    return 0;
}
