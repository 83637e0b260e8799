// "Provincias Argentinas" on logs of 10^4, 10^5 and 10^6 QSOs (or the sizes given as arguments)
// that all have a province: from the menu click until the matrix shows. Median of several runs.
// Usage: bench_award [SIZE ...]
#include "benchlog.h"

#include "app/windows.h"
#include "core/programfolder.h"
#include "core/state.h"
#include "main_window/mainwindow.h"
#include "online/provinces.h"
#include "online/provinceswindow.h"
#include "fakes/fakes.h"
#include "platform/platform.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>

int main(int argc, char** argv)
{
    BenchApp bench(argc, argv);
    FakeShell shell;
    platform().shell = &shell;
    const QStringList& names = ProvinceAward::Entities();
    const char* bands[] = {"160m", "80m", "40m", "20m", "15m", "10m", "2m"};
    for (const int total : benchSizes(argc, argv)) {
        QTemporaryDir dir;
        ProgramFolder::set(dir.path());
        benchBase(dir.path(), QStringLiteral("award-%1").arg(total), [&] {
            buildBenchLog(total, [&](int k, QsoRow& r) {
                r.Argento = names[k % names.size()];
                r.Banda = QLatin1String(bands[k % 7]);
                r.LdA = QString::number(k % 3);
                r.SuGrid = QStringLiteral("GF%1").arg(k % 100, 2, 10, QLatin1Char('0'));
                if (k % 50 == 0)
                    r.Nombre_Sat = QStringLiteral("SO-50");
            });
        });
        app().CurrentLogName = QStringLiteral("Base 1");
        MainWindow* main = Windows::form1();
        main->show();
        const int runs = benchRuns(total);

        int rows = 0;
        QString total0;
        // Closes the window as soon as its modal loop runs, that is once the matrix shows.
        std::function<void()> closeWhenUp = [&] {
            if (auto* w = qobject_cast<ProvincesWindow*>(QApplication::activeModalWidget())) {
                rows = w->ListView1->rowCount();
                total0 = w->ListView2->topLevelItem(25)->text(3);
                w->close();
            } else {
                QTimer::singleShot(0, closeWhenUp);
            }
        };
        const double ms = medianMs(runs, {}, [&] {
            QTimer::singleShot(0, closeWhenUp);
            OpenProvincesAward();
        });
        std::printf("log of %d QSOs: Provincias Argentinas, menu to matrix: %8.1f ms (median of %d), %d listed QSOs, "
                    "160m %s\n",
                    total, ms, runs, rows, qPrintable(total0));
        Windows::destroyAll();
        Db::close();
    }
    return 0;
}
