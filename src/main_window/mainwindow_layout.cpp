#include "main_window/mainwindow.h"

#include "settings/layout.h"

// The window is laid out for a 1366 x 768 screen: at load its design layout is recorded and
// the window is fitted to the real screen; every resize rescales the controls from it.
void MainWindow::CaptureMainLayout()
{
    MainWindowLayout = CaptureLayout(this);
    FitFormToScreen(this, height(), width(), x(), y(), true);
}

void MainWindow::RelayoutMainWindow()
{
    ApplyLayout(this, MainWindowLayout, true);
}
