// The search list and the main list with and without a screen reader, on a log of 10^4 QSOs
// (or the sizes given). With the reader, Qt's accessibility is on and every cell of the list
// has been read before each timed step, as by a reader that went through the list. Steps:
// in the search list, one QSO deleted through the edit window ("Eliminar", "Sí"), a sort by
// the "Estación" header, one QSO saved ("Guardar") and "Buscar"; in the main list, one QSO
// deleted, a sort and the reload of the page. Medians of several runs; reading is not timed.
// Usage: bench_screenreader [SIZE ...]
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

void benchSize(int total, FakeDialogs& dialogs, bool withReader)
{
    QTemporaryDir dir;
    ProgramFolder::set(dir.path());
    benchBase(dir.path(), QStringLiteral("screenreader-%1").arg(total), [total] { buildBenchLog(total); });
    app().CurrentLogName = QStringLiteral("Base 1");
    MainWindow* main = Windows::form1();
    main->show();
    main->ShowFirstPage();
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
        list->setCurrentRow(list->rowCount() / 2);
        dialogs.answers = {MsgResult::Yes};
        return timedEditClick(list, QStringLiteral("Form6"), &QsoEditWindow::Command2);
    });
    std::printf("  search list, delete:        %8.1f ms, %d rows left\n", del, list->rowCount());
    const double sort = medianMs(runs, read, [w] { w->SortResultsByColumn(3); });
    std::printf("  search list, sort:          %8.1f ms\n", sort);
    const double save = medianOfMs(runs, read, [&] {
        list->setCurrentRow(list->rowCount() / 3);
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
}

int main(int argc, char** argv)
{
    BenchApp bench(argc, argv);
    for (const int total : benchSizes(argc, argv, {10000})) {
        benchSize(total, bench.dialogs, false);
        benchSize(total, bench.dialogs, true);
    }
    return 0;
}
