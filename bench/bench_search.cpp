// Search window on a log of 100,000 QSOs: the opening list, "Buscar" with no filter and with
// a remarks filter, and the ADIF export of the whole list. Median of five runs each.
#include "benchlog.h"

#include "app/windows.h"
#include "core/programfolder.h"
#include "core/state.h"
#include "edit_search/search.h"
#include "edit_search/searchwindow.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "store/database.h"
#include "store/qso.h"

#include <QApplication>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

int main(int argc, char** argv)
{
    BenchApp bench(argc, argv);
    FakeDialogs& dialogs = bench.dialogs;
    FakeShell shell;
    platform().shell = &shell;
    QTemporaryDir dir;
    ProgramFolder::set(dir.path());

    const int total = 100000;
    buildBenchLog(total, [](int k, QsoRow& r) {
        r.Obs = k % 10 ? QStringLiteral("Saludos desde Córdoba %1").arg(k) : QStringLiteral("Buen QSO, ñandú");
        r.Operador = QStringLiteral("LU2OPR");
    });
    app().CurrentLogName = QStringLiteral("Base 1");

    QList<QStringList> rows;
    const double open = medianMs(5, {}, [&] {
        SearchWindow* w = Windows::newForm6();
        Search::ListLog(app().CurrentLogName, &rows, nullptr);
        w->SetResults(rows);
    });
    std::printf("opening list (read and list):   %8.1f ms, %d rows\n", open, int(rows.size()));

    const double readOnly = medianMs(5, {}, [&] { Search::SearchLog(app().CurrentLogName, {}, &rows, nullptr); });
    std::printf("  of which reading the rows:    %8.1f ms\n", readOnly);
    SearchWindow* w = Windows::newForm6();
    const double listOnly = medianMs(5, {}, [&] { w->SetResults(rows); });
    std::printf("  of which listing them:        %8.1f ms\n", listOnly);
    const double all = medianMs(5, {}, [&] { w->SearchLog(); });
    std::printf("Buscar, no filter:              %8.1f ms, %s rows\n", all, qPrintable(w->Label6->text()));

    w->Text8->setText(QStringLiteral("ÑANDÚ"));
    const double remarks = medianMs(5, {}, [&] { w->SearchLog(); });
    std::printf("Buscar, remarks \"ÑANDÚ\":        %8.1f ms, %s rows\n", remarks, qPrintable(w->Label6->text()));

    w->Text8->clear();
    w->SearchLog();
    const QString file = dir.filePath(QStringLiteral("all.adi"));
    const double exportMs = medianMs(5, {}, [&] {
        w->show();
        dialogs.clear();
        dialogs.files = {file};
        dialogs.answers = {MsgResult::No, MsgResult::Yes, MsgResult::No};
        w->ExportResultsToAdif();
    });
    std::printf("Exportar ADIF, whole list:      %8.1f ms, %lld bytes\n", exportMs,
                static_cast<long long>(QFileInfo(file).size()));
    Windows::destroyAll();
    Db::close();
    return 0;
}
