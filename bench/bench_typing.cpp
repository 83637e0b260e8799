// Callsigns typed into the main window's entry line, with no screen reader: what each key costs
// the program, the country shown beside the callsign included. 20 calls, each typed key by key,
// then a pause as an operator makes one (long enough for what follows the typing to be done),
// then Ctrl+W. Printed: the ms of the keys alone, pauses left out. For the instructions of the
// keys alone, run it under callgrind, counting only inside typeCalls:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*typeCalls*' bench_typing
// Usage: bench_typing [CALLS]
#include "benchlog.h"

#include "app/windows.h"
#include "core/programfolder.h"
#include "core/state.h"
#include "main_window/mainwindow.h"
#include "rules/country.h"
#include "ui/announce.h"
#include "ui/widgets.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {
void processFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void key(QWidget* at, int k, Qt::KeyboardModifiers mods, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, k, mods, text);
    QApplication::sendEvent(at, &press);
    QKeyEvent release(QEvent::KeyRelease, k, mods, text);
    QApplication::sendEvent(at, &release);
    QCoreApplication::processEvents();
}

// The keys of each call and Ctrl+W after it, with the ms they took; the pauses are not counted.
[[gnu::noinline]] double typeCalls(MainWindow* w, const QStringList& calls)
{
    double ms = 0;
    for (const QString& call : calls) {
        QElapsedTimer t;
        t.start();
        for (const QChar c : call)
            key(w->Corresponsal, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A + (c.unicode() - 'A'),
                Qt::NoModifier, QString(c));
        ms += double(t.nsecsElapsed()) / 1e6;
        processFor(Announcer::kSettleMs + 100);
        t.restart();
        key(w->Corresponsal, Qt::Key_W, Qt::ControlModifier, QString());
        ms += double(t.nsecsElapsed()) / 1e6;
        processFor(50);
    }
    return ms;
}
}

int main(int argc, char** argv)
{
    BenchApp bench(argc, argv);
    FakeSerialFactory serial;
    FakeAudioFactory audio;
    platform().serial = &serial;
    platform().audio = &audio;
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 20;
    QTemporaryDir dir;
    ProgramFolder::set(dir.path());
    QsoStore::insertPlaceholder(QStringLiteral("Base 1"));
    app().CurrentLogName = QStringLiteral("Base 1");
    SetDxccTable({"LU;LU;SA;13;14;Argentina", "CX;CX;SA;13;14;Uruguay", "EA;EA;EU;14;37;Spain",
                  "PY;PY;SA;11;15;Brazil"});
    MainWindow* w = Windows::form1();
    w->InitMainWindow();
    app().ClockStarted = true;
    w->show();
    QApplication::setActiveWindow(w);
    w->Corresponsal->setFocus(Qt::OtherFocusReason);
    processFor(100);

    const QStringList prefixes = {"EA4", "CX2", "PY1", "LU1"};
    QStringList calls;
    for (int i = 0; i < count; ++i)
        calls << prefixes.at(i % prefixes.size()) + QChar('A' + i % 26) + QChar('B' + i % 25) + QChar('C' + i % 24);
    std::printf("screen reader on: %s\n", QAccessible::isActive() ? "yes" : "no");
    std::printf("%d calls typed, keys only: %.1f ms\n", count, typeCalls(w, calls));
    return 0;
}
