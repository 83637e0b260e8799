#pragma once
#include "testsupport.h"

#include "app/windows.h"
#include "main_window/mainwindow.h"

#include <QApplication>
#include <QLineEdit>

namespace BackupFixture {
// The main window shown and active, its File menu usable, the focus in the callsign box.
inline MainWindow* mainShown()
{
    MainWindow* w = Windows::form1();
    w->InitMainWindow();
    w->SetFileMenuEnabled(QStringLiteral("1"));
    w->show();
    QApplication::setActiveWindow(w);
    w->Corresponsal->setFocus();
    pump();
    return w;
}
}
