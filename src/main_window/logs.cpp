#include "main_window/mainwindow.h"

// Logs as named sets: open, create, delete.
void MainWindow::ShowOpenLogDialog() {}
void MainWindow::CreateNewLog() {}
void MainWindow::DeleteCurrentLog() {}
