#pragma once
// What the benchmarks share: the median of several timed runs, and a log to time.
#include "platform/dialogs.h"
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

// Median of runs: prepare (not timed), then the measured step.
inline double medianMs(int runs, const std::function<void()>& prepare, const std::function<void()>& step)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer t;
        t.start();
        step();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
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
