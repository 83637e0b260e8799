#include "main_window/mainwindow.h"

#include <QKeyEvent>

// Keyboard of the main window and storing a QSO.
bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (entryFieldEvent(watched, event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}
void MainWindow::keyReleaseEvent(QKeyEvent* e) { QMainWindow::keyReleaseEvent(e); }
bool MainWindow::HandleMainKeys(QKeyEvent*) { return false; }
void MainWindow::EnterWalk() {}
void MainWindow::EnterQso() {}
void MainWindow::PlayCqMessage() {}
void MainWindow::StopCqMessage() {}
void MainWindow::ShowPlaybackProgress() {}
void MainWindow::ClearCallsign() {}
