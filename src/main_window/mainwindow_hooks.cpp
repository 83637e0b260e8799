#include "main_window/mainwindow.h"

// The window scaling and the online lookups come with their own work; until then their
// controls are in place and these hooks do nothing.
void MainWindow::CaptureMainLayout() {}
void MainWindow::StartQrzLookup() {}
void MainWindow::StartLdaLookup() {}
