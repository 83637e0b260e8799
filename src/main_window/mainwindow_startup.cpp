#include "main_window/mainwindow.h"

void MainWindow::InitMainWindow() {}
void MainWindow::StartupLoadOrFirstRun() {}
void MainWindow::SetFileMenuEnabled(const QString&) {}
