#include "main_window/mainwindow.h"

#include <QEvent>

// Entry line fields and their checks.
void MainWindow::UpdateCallsignAids() {}
bool MainWindow::ValidateCallsign() { return true; }
bool MainWindow::ValidateDateField() { return true; }
bool MainWindow::ValidateTimeField() { return true; }
void MainWindow::SetDefaultReports() {}
bool MainWindow::ValidateReport(QLineEdit*) { return true; }
void MainWindow::KhzAutoAdvance() {}
void MainWindow::PadKhzAndCheckBand() {}
void MainWindow::CheckFrequencyBand() {}
void MainWindow::CheckTheirGridCharAsTyped() {}
bool MainWindow::CheckTheirGridLength() { return true; }
void MainWindow::SetBandFromFrequency(const QString&, const QString&) {}
bool MainWindow::entryFieldEvent(QObject*, QEvent*) { return false; }
void MainWindow::markFocus(QWidget*, int) {}
void MainWindow::unmarkFocus(QWidget*) {}
