#include "ui/lifecycle.h"

#include "app/windows.h"

#include <QApplication>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace {
bool g_ended = false;
bool g_loopsEnded = false;
}

void EndProgram()
{
    g_ended = true;
    Windows::ReleasePttPort();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        for (QTimer* t : w->findChildren<QTimer*>())
            t->stop();
        w->hide();
    }
    // Ends the main loop and any modal loop inside it. Without a running loop (a test driving
    // the windows directly) there is nothing to end.
    if (QThread::currentThread()->loopLevel() > 0) {
        g_loopsEnded = true;
        QCoreApplication::exit(0);
    }
}

bool ProgramEnded() { return g_ended; }

void ResetProgramEnded()
{
    g_ended = false;
    if (g_loopsEnded && QThread::currentThread()->loopLevel() == 0) {
        // After QCoreApplication::exit() every new event loop of the thread returns at once
        // until exec() has run again: run it once, briefly.
        g_loopsEnded = false;
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
}
