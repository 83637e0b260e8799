#include "main_window/mainwindow.h"

#include "settings/layout.h"

#include <QTreeWidget>

#include <algorithm>

// The window is laid out for a 1366 x 768 screen: at load its design layout is recorded and
// the window is fitted to the real screen; every resize rescales the controls from it.
void MainWindow::CaptureMainLayout()
{
    MainWindowLayout = CaptureLayout(this);
    FitFormToScreen(this, height(), width(), x(), y(), true);
}

void MainWindow::RelayoutMainWindow()
{
    if (MainWindowLayout.isEmpty())
        return;
    ApplyLayout(this, MainWindowLayout, true);
    // A whole page of the log is in view; the log list's columns follow its font.
    FitListRows(ListView2, kLogPageSize);
    ScaleListColumns(ListView2, std::min(LayoutScaleX, LayoutScaleY));
}
