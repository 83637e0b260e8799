// Log list on logs of 100,000 and 1,000,000 QSOs: start-up to the first page, the first,
// last, next and previous page, a jump through the page box, and storing one QSO through
// the entry line. Each figure is the median of several runs.
//
//   bench_loglist [runs] [size ...]     (defaults: 15 runs, sizes 100000 1000000)
//
// The database lives in a temporary folder on the disk of the current directory, so that a
// commit pays for its real disk flush.
#include "benchlog.h"

#include "app/windows.h"
#include "core/programfolder.h"
#include "core/state.h"
#include "main_window/mainwindow.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "store/addqso.h"
#include "store/database.h"
#include "store/qso.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
void benchSize(int total, int runs, FakeDialogs& dialogs)
{
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench_loglist-XXXXXX"));
    ProgramFolder::set(dir.path());
    ProgramFolder::prepare(dir.path(), nullptr);
    app() = AppState{};

    QElapsedTimer fill;
    fill.start();
    buildBenchLog(total);
    std::printf("\n%d QSOs: log built in %.1f s\n", total, double(fill.elapsed()) / 1000);
    Db::close();
    {
        QFile f(ProgramFolder::file(QStringLiteral("config.ini")));
        f.open(QIODevice::WriteOnly);
        f.write("Estacion=LU1ZZZ\r\nLogenUso=Base 1\r\n");
    }

    QElapsedTimer start;
    start.start();
    MainWindow* w = Windows::form1();
    w->InitMainWindow();
    w->StartupLoadOrFirstRun();
    std::printf("  start-up to the first page shown (once, cold connection): %8.2f ms  (%s)\n",
                double(start.nsecsElapsed()) / 1e6, qPrintable(w->Label6->text()));
    app().CurrentLogName = QStringLiteral("Base 1");
    w->ShowFirstPage();

    const int pages = app().LogPageCount;
    const int middle = pages / 2;
    auto toPage = [&](int page) {
        app().LogCurrentPage = page;
        app().LogPageFirstRecord = 20 * (page - 1) + 1;
        w->ListView2->clear();
        w->LoadLogPage(app().LogPageFirstRecord);
    };
    auto report = [&](const char* what, double ms) { std::printf("  %-52s %8.3f ms\n", what, ms); };

    report("first page (ShowFirstPage: start-up, store, log change)", medianMs(runs, {}, [&] { w->ShowFirstPage(); }));
    report("first page (\"Primera\" from page 2)",
           medianMs(runs, [&] { toPage(2); }, [&] { w->anterior->click(); }));
    report("last page (\"Ultima\" from page 1)",
           medianMs(runs, [&] { toPage(1); }, [&] { w->ultima->click(); }));
    report("next page from the middle (\"Siguiente\")",
           medianMs(runs, [&] { toPage(middle); }, [&] { w->mas->click(); }));
    report("previous page from the middle (\"Anterior\")",
           medianMs(runs, [&] { toPage(middle); }, [&] { w->menos->click(); }));
    report("previous page from the last (\"Anterior\")",
           medianMs(runs, [&] { toPage(pages); }, [&] { w->menos->click(); }));
    report("jump to the middle page (page box and \"Ir\")",
           medianMs(runs, [&] { toPage(1); w->Text3->setText(QString::number(middle)); },
                    [&] { w->Command8->click(); }));

    w->show();
    setComboText(w->mhz, QStringLiteral("7"));
    w->Text1->setText(QStringLiteral("050"));
    int stored = 0;
    report("storing one QSO through the entry line (+ page 1)", medianMs(runs, [&] {
        w->Corresponsal->setText(QStringLiteral("EA%1ABC").arg(++stored % 10));
        w->Fecha->setText(QStringLiteral("12/12/2026"));
        w->Hora->setText(QStringLiteral("10:00"));
    }, [&] { w->StoreEntryLine(); }));
    // Its two disk flushes: the QSO's commit and mem.ini.
    NewQso q;
    q.station = QStringLiteral("EA4ABC");
    q.mode = QStringLiteral("SSB");
    q.qsoDate = QStringLiteral("12/12/2026");
    q.qsoTime = QStringLiteral("10:00:00");
    report("  of which: AddQso alone (one commit)", medianMs(runs, {}, [&] {
        NewQso one = q;
        AddQso(one, nullptr);
    }));
    report("  of which: mem.ini written", medianMs(runs, {}, [&] { w->SaveMemIni(); }));
    std::printf("  after storing: %s\n", qPrintable(w->Label6->text()));
    if (!dialogs.messages.isEmpty())
        std::printf("  messages shown: %d, the last: %s\n", int(dialogs.messages.size()), qPrintable(dialogs.lastText()));
    dialogs.messages.clear();
    Windows::destroyAll();
    Db::close();
}
}

int main(int argc, char** argv)
{
    BenchApp bench(argc, argv);
    FakeDialogs& dialogs = bench.dialogs;

    int runs = 15;
    QList<int> sizes;
    const QStringList args = QApplication::arguments();
    if (args.size() > 1)
        runs = qMax(1, args.at(1).toInt());
    for (int i = 2; i < args.size(); ++i)
        sizes << args.at(i).toInt();
    if (sizes.isEmpty())
        sizes = {100000, 1000000};
    std::printf("median of %d runs each\n", runs);
    for (int total : sizes)
        benchSize(total, runs, dialogs);
    return 0;
}
