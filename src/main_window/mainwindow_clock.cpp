#include "main_window/mainwindow.h"

#include "app/state.h"

// Clock and entry-time mode.
void MainWindow::TickUtcClock() { app().ClockStarted = true; }
void MainWindow::ToggleManualTime() {}
void MainWindow::ToggleLocalUtcTime() {}
void MainWindow::FillDateTimeFromClock(int) {}
double MainWindow::UtcDifference() const { return 0; }
