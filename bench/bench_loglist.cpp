// Log list on a log of 100,000 QSOs: the first and the last page, start-up to the first
// page shown, and storing one QSO from the entry line.
#include "benchlog.h"

#include "app/programfolder.h"
#include "app/state.h"
#include "app/windows.h"
#include "main_window/mainwindow.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "store/database.h"
#include "store/qso.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QLabel>
#include <QTemporaryDir>
#include <QFile>
#include <functional>
#include <cstdio>

namespace {
double msOf(const std::function<void()>& f, int repeat)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < repeat; ++i)
        f();
    return double(t.nsecsElapsed()) / 1e6 / repeat;
}
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication a(argc, argv);
    installRealPlatform();
    FakeDialogs dialogs;
    platform().dialogs = &dialogs;
    QTemporaryDir dir;
    ProgramFolder::set(dir.path());
    ProgramFolder::prepare(dir.path(), nullptr);

    const int total = 100000;
    QElapsedTimer fill;
    fill.start();
    fillBenchLog(total);
    std::printf("built a log of %d QSOs in %.0f ms\n", total, double(fill.elapsed()));
    Db::close();
    {
        QFile f(ProgramFolder::file(QStringLiteral("config.ini")));
        f.open(QIODevice::WriteOnly);
        f.write("Estacion=LU1ZZZ\r\nLogenUso=Base 1\r\n");
    }

    QElapsedTimer start;
    start.start();
    app().CurrentLogName.clear();
    MainWindow* w = Windows::form1();
    w->InitMainWindow();
    w->StartupLoadOrFirstRun();
    std::printf("start-up to the first page shown: %.1f ms (%s)\n", double(start.nsecsElapsed()) / 1e6,
                qPrintable(w->Label6->text()));

    app().CurrentLogName = QStringLiteral("Base 1"); // whatever config.ini gave
    const double firstPage = msOf([&] { w->ShowFirstPage(); }, 50);
    std::printf("LoadLogPage, first page: %.2f ms\n", firstPage);
    const double lastPage = msOf([&] {
        w->ListView2->clear();
        w->LoadLogPage(total - 19);
    }, 50);
    std::printf("LoadLogPage, last page: %.2f ms\n", lastPage);

    w->show();
    const double store = msOf([&] {
        w->Corresponsal->setText(QStringLiteral("EA4ABC"));
        w->Fecha->setText(QStringLiteral("12/12/2026"));
        w->Hora->setText(QStringLiteral("10:00"));
        w->StoreEntryLine();
    }, 50);
    std::printf("storing one QSO (row stored, list reloaded): %.2f ms\n", store);
    std::printf("%s\n", qPrintable(w->Label6->text()));
    if (!dialogs.messages.isEmpty())
        std::printf("messages shown: %d, the last: %s\n", int(dialogs.messages.size()), qPrintable(dialogs.lastText()));
    Windows::destroyAll();
    return 0;
}
