// Transfer of a 5,000-QSO contest log into a main log of 100,000 QSOs ("Transferir a Base
// Principal" without its two message boxes and the page reload). Median of several runs; the
// copied rows are removed between runs (not timed).
//
//   bench_transfer [runs] [main log size] [contest size]   (defaults: 7 100000 5000)
//
// The database lives in a temporary folder on the disk of the current directory, so that the
// commit pays for its real disk flush.
#include "benchlog.h"

#include "contest/contestlog.h"
#include "contest/contesttransfer.h"
#include "core/programfolder.h"
#include "core/state.h"
#include "store/database.h"
#include "store/qso.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

namespace {
const char* kBands[] = {"80m", "40m", "20m", "15m", "10m"};

// Stations that the main log holds too (on other days), two QSOs a minute.
void buildContestLog(int total)
{
    Db::begin();
    ContestStore::insert(ContestStore::headerRow(QStringLiteral("CQ"), QStringLiteral("Incremental")), nullptr);
    const QDateTime base(QDate(2026, 6, 1), QTime(0, 0));
    for (int k = 0; k < total; ++k) {
        const QDateTime t = base.addSecs(30LL * k);
        ContestQsoRow r;
        r.Modo = k % 2 ? QStringLiteral("SSB") : QStringLiteral("CW");
        r.Banda = QLatin1String(kBands[k % 5]);
        r.MyCall = QStringLiteral("LU1ZZZ");
        r.Estacion = QStringLiteral("LU%1ABC").arg(k % 9000);
        r.Fecha = t.toString(QStringLiteral("yyyyMMdd"));
        r.Hora = t.toString(QStringLiteral("HHmm"));
        r.RSE = QString::number(k + 1);
        r.RSR = QStringLiteral("001");
        r.NombreLog = r.LdA = QStringLiteral("CQ");
        r.Nombre_Sat = QStringLiteral("Incremental");
        ContestStore::insert(r, nullptr);
    }
    Db::commit();
}
}

int main(int argc, char** argv)
{
    QCoreApplication a(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    const int mainSize = argc > 2 ? atoi(argv[2]) : 100000;
    const int contestSize = argc > 3 ? atoi(argv[3]) : 5000;

    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench_transfer-XXXXXX"));
    ProgramFolder::set(dir.path());
    ProgramFolder::prepare(dir.path(), nullptr);
    app() = AppState{};
    buildBenchLog(mainSize, [](int k, QsoRow& r) { r.Banda = QLatin1String(kBands[k % 5]); });
    buildContestLog(contestSize);
    app().CurrentLogName = QStringLiteral("Base 1");

    ContestTransfer::Result result;
    bool failed = false;
    const double ms = medianMs(
        runs, [] { Db::exec(QStringLiteral("DELETE FROM Tabla1 WHERE Obs='Concurso CQ'")); },
        [&] {
            QString error;
            if (!ContestTransfer::TransferContestLog(QStringLiteral("CQ"), &result, &error)) {
                std::fprintf(stderr, "transfer failed: %s\n", qPrintable(error));
                failed = true;
            }
        });
    if (failed)
        return 1;
    std::printf("main log %d QSOs, contest log %d QSOs: %d copied, %d duplicates\n", mainSize, contestSize,
                result.copied, result.duplicates);
    std::printf("transfer, median of %d runs: %.1f ms (goal: under 1000 ms)\n", runs, ms);
    Db::close();
    return 0;
}
