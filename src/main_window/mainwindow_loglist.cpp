#include "main_window/mainwindow.h"

void MainWindow::LoadLogPage(int) {}
void MainWindow::GoToFirstLogPage() {}
void MainWindow::GoToPreviousLogPage() {}
void MainWindow::GoToNextLogPage() {}
void MainWindow::ShowLastPage() {}
void MainWindow::GoToLogPage() {}
void MainWindow::ReloadLogPage() {}
void MainWindow::SortLogList(int) {}
void MainWindow::ShowFirstPage() {}
void MainWindow::setPagingButtons(int, int, int) {}
void MainWindow::applyPagingRuleForTarget() {}
