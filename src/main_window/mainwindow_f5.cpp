#include "main_window/mainwindow.h"

// F5: the last stored QSO in the QSO edit window.
void MainWindow::EditLastQso() {}
