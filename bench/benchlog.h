#pragma once
// What the benchmarks share: the median of several timed runs, and a log to time.
#include "fakes/fakes.h"
#include "platform/platform.h"
#include "store/database.h"
#include "store/qso.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <vector>

// The application of a benchmark: off screen, on the machine's own platform, with message
// boxes answered from a script.
struct BenchApp {
    BenchApp(int& argc, char** argv) : app(offscreen(argc), argv)
    {
        installRealPlatform();
        platform().dialogs = &dialogs;
    }
    QApplication app;
    FakeDialogs dialogs;

private:
    static int& offscreen(int& argc)
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return argc;
    }
};

// Median of runs of step, which gives its own ms: prepare (not timed), then the step.
inline double medianOfMs(int runs, const std::function<void()>& prepare, const std::function<double()>& step)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        ms.push_back(step());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// Median of runs: prepare (not timed), then the measured step.
inline double medianMs(int runs, const std::function<void()>& prepare, const std::function<void()>& step)
{
    return medianOfMs(runs, prepare, [&step] {
        QElapsedTimer t;
        t.start();
        step();
        return double(t.nsecsElapsed()) / 1e6;
    });
}

// total QSOs of "Base 1" from 2000 on, in one transaction, and the empty log "Vacio"; extra
// sets further fields of QSO k.
inline void buildBenchLog(int total, const std::function<void(int k, QsoRow& r)>& extra = {})
{
    Db::begin();
    const QDateTime base(QDate(2000, 1, 1), QTime(0, 0));
    for (int k = 0; k < total; ++k) {
        // Three QSOs a minute apart share each minute: equal dates and times are common.
        const QDateTime t = base.addSecs(60LL * (k / 3) * 5);
        QsoRow r;
        r.Modo = k % 3 ? QStringLiteral("SSB") : QStringLiteral("CW");
        r.Banda = QStringLiteral("40m");
        r.MyCall = QStringLiteral("LU1ZZZ");
        r.Estacion = QStringLiteral("LU%1ABC").arg(k % 9000);
        r.Fecha = t.toString(QStringLiteral("dd/MM/yyyy"));
        r.Hora = t.toString(QStringLiteral("HH:mm:00"));
        r.RSE = r.RSR = QStringLiteral("59");
        r.NombreLog = QStringLiteral("Base 1");
        r.Frecuencia = QStringLiteral("7.050");
        r.LdA = QStringLiteral("1");
        if (extra)
            extra(k, r);
        QsoStore::insert(QStringLiteral("Tabla1"), r, nullptr);
    }
    QsoStore::insertPlaceholder(QStringLiteral("Vacio"));
    Db::commit();
}

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <unistd.h>

// The log sizes a benchmark runs at: the numbers given on its command line, else the
// defaults, 10^4, 10^5 and 10^6 unless given, so that the growth with the log shows.
inline QList<int> benchSizes(int argc, char** argv, const QList<int>& defaults = {10000, 100000, 1000000})
{
    QList<int> sizes;
    for (int i = 1; i < argc; ++i) {
        bool ok = false;
        const int n = QString::fromLocal8Bit(argv[i]).toInt(&ok);
        if (ok && n > 0)
            sizes << n;
    }
    if (sizes.isEmpty())
        sizes = defaults;
    return sizes;
}

// Runs of a step at this log size: fewer for the long logs.
inline int benchRuns(int total)
{
    return total >= 1000000 ? 3 : 5;
}

// Peak resident memory of the process so far, in MB.
inline double peakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// Resident memory of the process now, in MB (0 where the system does not say).
inline double rssMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(getpagesize()) / (1024.0 * 1024.0) : 0;
}

// The database of the benchmark in the program folder dir: built by build() the first time
// and kept under $TIRVANE_BENCH_CACHE (default /tmp/tirvane-bench) by name, copied after that,
// since a base of a million QSOs takes a while to make.
inline void benchBase(const QString& dir, const QString& name, const std::function<void()>& build)
{
    QString cache = qEnvironmentVariable("TIRVANE_BENCH_CACHE");
    if (cache.isEmpty())
        cache = QStringLiteral("/tmp/tirvane-bench");
    QDir().mkpath(cache);
    const QString kept = cache + QLatin1Char('/') + name + QStringLiteral(".db");
    const QString target = dir + QStringLiteral("/base0.db");
    Db::close();
    if (QFile::exists(kept)) {
        QFile::remove(target);
        QFile::copy(kept, target);
        Db::open();
        return;
    }
    QElapsedTimer t;
    t.start();
    build();
    Db::close(); // the write-ahead log folded into the file
    QFile::remove(kept + QStringLiteral(".part"));
    QFile::copy(target, kept + QStringLiteral(".part"));
    QFile::rename(kept + QStringLiteral(".part"), kept);
    Db::open();
    std::printf("  (built base %s in %.0f s)\n", qPrintable(name), double(t.elapsed()) / 1000.0);
}
