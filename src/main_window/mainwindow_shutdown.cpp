#include "main_window/mainwindow.h"

#include <QCloseEvent>

// Shutdown, closing countdown and last-used entry values.
void MainWindow::closeEvent(QCloseEvent* e) { e->accept(); }
void MainWindow::ExitProgram() {}
void MainWindow::StartShutdownSequence() {}
void MainWindow::ShutdownCountdown() {}
void MainWindow::SaveEntryMemoryFiles() {}
void MainWindow::SaveMemIni() {}
void MainWindow::StartPresenceAfterDelay() {}
void MainWindow::AnnouncePresenceOn() {}
void MainWindow::ConfirmedExit(bool) {}
