// "Provincias Argentinas" on a log of 100,000 QSOs that all have a province: from the menu
// click until the matrix shows. Median of five runs.
#include "benchlog.h"

#include "app/windows.h"
#include "core/programfolder.h"
#include "core/state.h"
#include "main_window/mainwindow.h"
#include "online/provinces.h"
#include "online/provinceswindow.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "platform/shell.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>

int main(int argc, char** argv)
{
    BenchApp bench(argc, argv);
    FakeDialogs& dialogs = bench.dialogs;
    FakeShell shell;
    platform().shell = &shell;
    QTemporaryDir dir;
    ProgramFolder::set(dir.path());

    const int total = 100000;
    const QStringList& names = ProvinceAward::Entities();
    const char* bands[] = {"160m", "80m", "40m", "20m", "15m", "10m", "2m"};
    buildBenchLog(total, [&](int k, QsoRow& r) {
        r.Argento = names[k % names.size()];
        r.Banda = QLatin1String(bands[k % 7]);
        r.LdA = QString::number(k % 3);
        r.SuGrid = QStringLiteral("GF%1").arg(k % 100, 2, 10, QLatin1Char('0'));
        if (k % 50 == 0)
            r.Nombre_Sat = QStringLiteral("SO-50");
    });
    app().CurrentLogName = QStringLiteral("Base 1");
    MainWindow* main = Windows::form1();
    main->show();

    int rows = 0;
    // Closes the window as soon as its modal loop runs, that is once the matrix shows.
    std::function<void()> closeWhenUp = [&] {
        if (auto* w = qobject_cast<ProvincesWindow*>(QApplication::activeModalWidget())) {
            rows = w->ListView1->topLevelItemCount();
            w->close();
        } else {
            QTimer::singleShot(0, closeWhenUp);
        }
    };
    const double ms = medianMs(5, {}, [&] {
        QTimer::singleShot(0, closeWhenUp);
        OpenProvincesAward();
    });
    std::printf("Provincias Argentinas, menu to matrix: %8.1f ms, %d listed QSOs\n", ms, rows);

    QList<QStringList> list;
    const double read = medianMs(5, {}, [&] { ProvinceAward::LoadAwardRows(app().CurrentLogName, &list, nullptr); });
    std::printf("  of which reading the rows:           %8.1f ms\n", read);
    ProvincesWindow* w = Windows::newForm14();
    const double fill = medianMs(5, [&] { w->ResetQsoList(); }, [&] { w->AddQsoRows(list); });
    std::printf("  of which listing them:               %8.1f ms\n", fill);
    app().ListedQsoCount = int(list.size());
    const double matrix = medianMs(5, {}, [&] { w->BuildProvinceBandMatrix(); });
    std::printf("  the matrix:                          %8.1f ms\n", matrix);
    Windows::destroyAll();
    Db::close();
    return 0;
}
