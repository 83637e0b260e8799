// Search window on logs of 10^4, 10^5 and 10^6 QSOs (or the sizes given as arguments): the
// menu's opening until the list shows, "Buscar" with no filter and with a remarks filter, and
// the ADIF export of the whole list. Medians of several runs each.
// Usage: bench_search [SIZE ...]
//        bench_search --open SIZE   opens the window once and prints the peak memory
#include "benchlog.h"

#include "app/windows.h"
#include "core/programfolder.h"
#include "core/state.h"
#include "edit_search/search.h"
#include "edit_search/searchwindow.h"
#include "main_window/mainwindow.h"
#include "fakes/fakes.h"
#include "platform/platform.h"
#include "store/database.h"
#include "store/qso.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <functional>

namespace {
void makeBase(const QString& dir, int total)
{
    benchBase(dir, QStringLiteral("search-%1").arg(total), [total] {
        buildBenchLog(total, [](int k, QsoRow& r) {
            r.Obs = k % 10 ? QStringLiteral("Saludos desde Córdoba %1").arg(k) : QStringLiteral("Buen QSO, ñandú");
            r.Operador = QStringLiteral("LU2OPR");
        });
    });
}

// Archivo > "Buscar/Exportar" until the window's modal loop runs with the list filled; the
// window is then closed. Returns the ms to show it; rows gets the count shown.
double openSearchWindow(QString* rows, const std::function<void()>& whileOpen = {})
{
    QElapsedTimer t;
    double shown = 0;
    std::function<void()> closeWhenUp = [&] {
        if (auto* w = qobject_cast<SearchWindow*>(QApplication::activeModalWidget())) {
            shown = double(t.nsecsElapsed()) / 1e6;
            *rows = w->Label6->text();
            if (whileOpen)
                whileOpen();
            w->reject();
        } else {
            QTimer::singleShot(0, closeWhenUp);
        }
    };
    QTimer::singleShot(0, closeWhenUp);
    t.start();
    OpenSearchExport();
    return shown;
}

// The log of total QSOs in the program folder dir, current in the main window, which is shown.
MainWindow* showLog(const QString& dir, int total)
{
    ProgramFolder::set(dir);
    makeBase(dir, total);
    app().CurrentLogName = QStringLiteral("Base 1");
    MainWindow* main = Windows::form1();
    main->show();
    return main;
}
}

int main(int argc, char** argv)
{
    BenchApp bench(argc, argv);
    FakeDialogs& dialogs = bench.dialogs;
    FakeShell shell;
    platform().shell = &shell;

    if (argc == 3 && std::strcmp(argv[1], "--open") == 0) {
        const int total = std::atoi(argv[2]);
        QTemporaryDir dir;
        MainWindow* main = showLog(dir.path(), total);
        main->ShowFirstPage();
        QCoreApplication::processEvents();
        const double before = peakRssMb();
        QString rows;
        double open = 0;
        const double ms = openSearchWindow(&rows, [&] { open = peakRssMb(); });
        std::printf("%d QSOs: search window shown in %.0f ms, %s rows; peak memory %.0f MB before it opens, "
                    "%.0f MB with it open\n",
                    total, ms, qPrintable(rows), before, open);
        Windows::destroyAll();
        Db::close();
        return 0;
    }

    for (const int total : benchSizes(argc, argv)) {
        QTemporaryDir dir;
        showLog(dir.path(), total);
        const int runs = benchRuns(total);
        std::printf("log of %d QSOs (median of %d runs)\n", total, runs);

        QString rows;
        const double open = medianMs(runs, {}, [&] { openSearchWindow(&rows); });
        std::printf("  opening, menu to list shown: %8.1f ms, %s rows\n", open, qPrintable(rows));

        SearchWindow* w = Windows::newForm6();
        const double all = medianMs(runs, {}, [&] { w->SearchLog(); });
        std::printf("  Buscar, no filter:           %8.1f ms, %s rows\n", all, qPrintable(w->Label6->text()));

        w->Text8->setText(QStringLiteral("ÑANDÚ"));
        const double remarks = medianMs(runs, {}, [&] { w->SearchLog(); });
        std::printf("  Buscar, remarks \"ÑANDÚ\":     %8.1f ms, %s rows\n", remarks, qPrintable(w->Label6->text()));

        w->Text8->clear();
        w->SearchLog();
        const QString file = dir.filePath(QStringLiteral("all.adi"));
        const double exportMs = medianMs(runs, {}, [&] {
            w->show();
            dialogs.clear();
            dialogs.files = {file};
            dialogs.answers = {MsgResult::No, MsgResult::Yes, MsgResult::No};
            w->ExportResultsToAdif();
        });
        std::printf("  Exportar ADIF, whole list:   %8.1f ms, %lld bytes\n", exportMs,
                    static_cast<long long>(QFileInfo(file).size()));
        Windows::destroyAll();
        Db::close();
    }
    return 0;
}
