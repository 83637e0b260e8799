#pragma once
#include "testsupport.h"

#include "app/windows.h"
#include "import_backup/backupwindow.h"
#include "main_window/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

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

// "Hacer BackUp > ADIF" of the whole base into the file name, "Guardado!" answered No.
inline void backupWholeBase(TestEnv& env, MainWindow* main, const QString& name)
{
    main->badif->trigger();
    env.dialogs.clear();
    env.dialogs.files = {env.file(name)};
    env.dialogs.answers = {MsgResult::No};
    Windows::form15()->Command1->click();
    QVERIFY(env.dialogs.lastText().contains("Guardado!"));
}
}
