#include "main_window/mainwindow.h"

// The online lookups come with their own work; until then their controls are in place
// and these hooks do nothing.
void MainWindow::StartQrzLookup() {}
void MainWindow::StartLdaLookup() {}
