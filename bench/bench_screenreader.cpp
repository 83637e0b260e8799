// The search list and the main list with and without a screen reader, on a log of 10^4 QSOs
// (or the sizes given). With the reader, Qt's accessibility is on and every cell of the list
// has been read before each timed step, as by a reader that went through the list. Steps:
// in the search list, one QSO deleted through the edit window ("Eliminar", "Sí"), a sort by
// the "Estación" header, one QSO saved ("Guardar") and "Buscar"; in the main list, one QSO
// deleted, a sort and the reload of the page. Medians of several runs; reading is not timed.
// Then, for the search list and the main list, with the reader on from the program's start
// (before the window is made) and turned on once the list stands: the columns the reader is
// offered, the memory the program holds while the reader reads the whole list ten times over
// with nothing changed between reads, and the cell it is given as focused after "Guardar"; each
// run in a process of its own (the benchmark starts itself again), since what a reader leaves
// behind stays for the life of the process.
// Usage: bench_screenreader [--memory] [SIZE ...]   (--memory: the memory runs alone)
#include "benchlog.h"
#include "screenreader.h"

#include "app/windows.h"
#include "core/programfolder.h"
#include "core/state.h"
#include "edit_search/qsoeditwindow.h"
#include "edit_search/searchwindow.h"
#include "main_window/mainwindow.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QProcess>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <functional>
#include <optional>

namespace {
// Opens the QSO of the list's current row in the edit window and times click on its
// button: the ms from the click until the window's work is done.
double timedEditClick(QAbstractItemView* list, const QString& caller, QPushButton* QsoEditWindow::*button)
{
    double ms = -1;
    std::function<void()> act = [&] {
        auto* f = qobject_cast<QsoEditWindow*>(QApplication::activeModalWidget());
        if (!f) {
            QTimer::singleShot(0, act);
            return;
        }
        QElapsedTimer t;
        t.start();
        (f->*button)->click();
        ms = double(t.nsecsElapsed()) / 1e6;
        if (f->isVisible())
            f->reject();
    };
    QTimer::singleShot(0, act);
    Windows::EditQsoFromList(list, caller);
    return ms;
}

// The log of total QSOs, in use, in the program folder dir.
void useBenchLog(const QTemporaryDir& dir, int total)
{
    ProgramFolder::set(dir.path());
    benchBase(dir.path(), QStringLiteral("screenreader-%1").arg(total), [total] { buildBenchLog(total); });
    app().CurrentLogName = QStringLiteral("Base 1");
}

// The main window as the program starts it (its list's 18 columns made), on show with the
// first page of the log.
MainWindow* openMainWindow()
{
    MainWindow* main = Windows::form1();
    main->InitMainWindow();
    main->show();
    main->ShowFirstPage();
    return main;
}

void benchSize(int total, FakeDialogs& dialogs, bool withReader)
{
    QTemporaryDir dir;
    useBenchLog(dir, total);
    MainWindow* main = openMainWindow();
    std::optional<ScreenReader> reader;
    if (withReader)
        reader.emplace();
    const int runs = benchRuns(total);
    std::printf("log of %d QSOs, %s (median of %d runs)\n", total, withReader ? "screen reader on, every cell read" : "no screen reader", runs);

    // Before each run the reader, when on, reads the list again.
    const auto reading = [withReader](QAbstractItemView* list) -> std::function<void()> {
        if (!withReader)
            return {};
        return [list] { ScreenReader::readAll(list); };
    };
    SearchWindow* w = Windows::newForm6();
    w->show();
    w->SearchLog();
    QsoListView* list = w->ListView2;
    const auto read = reading(list);
    const double del = medianOfMs(runs, read, [&] {
        list->setCurrentIndex(list->rows()->index(list->rowCount() / 2, 0));
        dialogs.answers = {MsgResult::Yes};
        return timedEditClick(list, QStringLiteral("Form6"), &QsoEditWindow::Command2);
    });
    std::printf("  search list, delete:        %8.1f ms, %d rows left\n", del, list->rowCount());
    const double sort = medianMs(runs, read, [w] { w->SortResultsByColumn(3); });
    std::printf("  search list, sort:          %8.1f ms\n", sort);
    const double save = medianOfMs(runs, read, [&] {
        list->setCurrentIndex(list->rows()->index(list->rowCount() / 3, 0));
        return timedEditClick(list, QStringLiteral("Form6"), &QsoEditWindow::Command1);
    });
    std::printf("  search list, save:          %8.1f ms\n", save);
    const double search = medianMs(runs, read, [w] { w->SearchLog(); });
    std::printf("  search list, Buscar:        %8.1f ms, %d rows\n", search, list->rowCount());
    w->hide();

    main->ShowFirstPage();
    const auto readMain = reading(main->ListView2);
    const double mainDel = medianOfMs(runs, readMain, [&] {
        main->ListView2->setCurrentItem(main->ListView2->topLevelItem(10));
        dialogs.answers = {MsgResult::Yes};
        return timedEditClick(main->ListView2, QStringLiteral("Form1"), &QsoEditWindow::Command2);
    });
    std::printf("  main list, delete:          %8.1f ms\n", mainDel);
    const double mainSort = medianMs(runs, readMain, [main] { main->SortLogList(3); });
    std::printf("  main list, sort:            %8.1f ms\n", mainSort);
    const double reload = medianMs(runs, readMain, [main] { main->ReloadLogPage(); });
    std::printf("  main list, page reloaded:   %8.1f ms\n", reload);
    Windows::destroyAll();
    Db::close();
}

// The list of the window a memory run reads: "search" (the search window's, every QSO of the
// log) or "main" (the main window's, its first page).
QAbstractItemView* openList(const QString& which)
{
    if (which == QLatin1String("main"))
        return openMainWindow()->ListView2;
    SearchWindow* w = Windows::newForm6();
    w->show();
    w->SearchLog();
    return w->ListView2;
}

// One run: with the log of total QSOs, the list which listed and the reader on (from the start,
// before the window is made, when readerFirst; else once the list stands), prints on lines of
// their own the columns the reader is offered ("columns N: first|second|..."), the resident
// memory before the reads and after each of ten whole reads ("memory MB MB ...") and the cell the
// reader is given as focused after "Guardar" on the QSO of a row in the middle, with the
// callsign of that QSO ("focused after Guardar: cell (callsign)").
void readMemoryRun(const QString& which, int total, bool readerFirst)
{
    QTemporaryDir dir;
    useBenchLog(dir, total);
    std::optional<ScreenReader> reader;
    if (readerFirst)
        reader.emplace();
    QAbstractItemView* list = openList(which);
    if (!readerFirst)
        reader.emplace();
    QCoreApplication::processEvents();
    const QStringList columns = ScreenReader::headers(list);
    std::printf("columns %d: %s\n", int(columns.size()), qPrintable(columns.join(QLatin1Char('|'))));
    std::printf("memory %.1f", rssMb());
    for (int i = 0; i < 10; ++i) {
        ScreenReader::readAll(list);
        std::printf(" %.1f", rssMb());
    }
    std::printf("\n");
    const int row = list->model()->rowCount() / 2;
    list->setCurrentIndex(list->model()->index(row, 0));
    const QString call = list->model()->index(row, 2).data().toString();
    timedEditClick(list, which == QLatin1String("main") ? QStringLiteral("Form1") : QStringLiteral("Form6"),
                   &QsoEditWindow::Command1);
    QCoreApplication::processEvents();
    std::printf("focused after Guardar: %s (%s)\n", qPrintable(ScreenReader::focused(list)), qPrintable(call));
    std::fflush(stdout);
    Windows::destroyAll();
    Db::close();
}

// For each list, with the reader on from the start and turned on once the list stands: the
// columns offered, the median over runs (each in a process of its own) of the memory before the
// reads, after the first and after the tenth, and the cell focused after "Guardar".
void benchReadMemory(int total)
{
    constexpr int kRuns = 5;
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    for (const QString which : {QStringLiteral("search"), QStringLiteral("main")}) {
        for (const bool readerFirst : {true, false}) {
            std::vector<double> before, first, tenth;
            QString columns, focused;
            for (int run = 0; run < kRuns; ++run) {
                QProcess p;
                p.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--read-memory"), which, QString::number(total),
                         readerFirst ? QStringLiteral("first") : QStringLiteral("after")});
                p.waitForFinished(-1);
                // A line before them may tell that the base was built.
                const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
                QStringList mb;
                for (const QString& line : lines) {
                    if (line.startsWith(QLatin1String("columns ")))
                        columns = line.mid(8);
                    else if (line.startsWith(QLatin1String("memory ")))
                        mb = line.mid(7).split(QLatin1Char(' '));
                    else if (line.startsWith(QLatin1String("focused after Guardar: ")))
                        focused = line.mid(23);
                }
                if (p.exitCode() != 0 || mb.size() != 11) {
                    std::printf("  memory run failed: %s\n", p.readAllStandardError().constData());
                    return;
                }
                before.push_back(mb.first().toDouble());
                first.push_back(mb.at(1).toDouble());
                tenth.push_back(mb.last().toDouble());
            }
            const double b = median(before), f = median(first), t = median(tenth);
            std::printf("log of %d QSOs, %s list read whole ten times by a screen reader on %s (median of %d runs)\n",
                        total, qPrintable(which), readerFirst ? "from the start" : "once the list stands", kRuns);
            std::printf("  columns offered %s\n", qPrintable(columns));
            std::printf("  memory: %.1f MB before, %.1f MB after the first read, %.1f MB after the tenth: %.2f MB a read after the first\n",
                        b, f, t, (t - f) / 9);
            std::printf("  focused after Guardar: %s\n", qPrintable(focused));
        }
    }
}
}

int main(int argc, char** argv)
{
    BenchApp bench(argc, argv);
    if (argc == 5 && QByteArray(argv[1]) == "--read-memory") {
        readMemoryRun(QString::fromLatin1(argv[2]), QByteArray(argv[3]).toInt(), QByteArray(argv[4]) == "first");
        return 0;
    }
    // --memory: the memory runs alone, without the timed steps.
    const bool memoryOnly = argc > 1 && QByteArray(argv[1]) == "--memory";
    for (const int total : benchSizes(argc, argv, {10000})) {
        if (!memoryOnly) {
            benchSize(total, bench.dialogs, false);
            benchSize(total, bench.dialogs, true);
        }
        benchReadMemory(total);
    }
    return 0;
}
