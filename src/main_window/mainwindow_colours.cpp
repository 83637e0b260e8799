#include "main_window/mainwindow.h"

// The dark colour scheme of the settings window.
void MainWindow::ApplyMainWindowColours(quint32) {}
