#include "main_window/mainwindow.h"

// Satellite mode, the worked-before list and the online lookups come
// with their own work; until then their controls are in place and these hooks do nothing.
void MainWindow::StartupSatelliteList() {}
void MainWindow::ToggleSatelliteMode() {}
void MainWindow::SelectSatellite() {}
void MainWindow::ShowWorkedBefore() {}
void MainWindow::StartQrzLookup() {}
void MainWindow::StartLdaLookup() {}
