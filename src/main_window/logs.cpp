#include "main_window/mainwindow.h"

#include "app/windows.h"
#include "core/state.h"
#include "main_window/openlogwindow.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "settings/settingswindow.h"
#include "store/database.h"
#include "store/qso.h"

#include <QLabel>
#include <QTreeWidget>

// Logs as named sets: every row of Tabla1 with one [Nombre Log] belongs to that log, and
// one log at a time is in use (CurrentLogName). Opening, creating and deleting a log each
// leave page 1 of the log in use on show and config.ini naming it.

void MainWindow::ShowOpenLogDialog()
{
    OpenLogWindow* picker = Windows::form3();
    if (!picker->FillLogList())
        return;
    picker->exec();
}

void MainWindow::CreateNewLog()
{
    for (;;) {
        const QString answer = platform().dialogs->input(this, QStringLiteral("Ingrese el nombre del nuevo Log"));
        if (answer.isEmpty())
            return;
        // Blanks around a name are dropped; a name made only of apostrophes and blanks is no name
        // at all: treated like an empty answer.
        const QString name = QString(answer).remove(QLatin1Char('\'')).trimmed();
        if (name.isEmpty())
            return;
        // The log in use is kept in config.ini: a name it cannot hold would come back as another log.
        if (!ConfigCanHold(name)) {
            platform().dialogs->message(this, ConfigCannotHoldMessage(QStringLiteral("El nombre del log")),
                                        MsgIcon::Exclamation);
            continue;
        }

        QStringList names;
        QString error;
        if (!QsoStore::logNames(&names, &error)) {
            reportError(QStringLiteral("No se pudo leer la lista de logs:\n%1").arg(error));
            return;
        }
        const QString wanted = name.toUpper();
        bool taken = false;
        for (const QString& existing : names) {
            if (existing.toUpper() == wanted) {
                taken = true;
                break;
            }
        }
        if (taken) {
            platform().dialogs->message(this, QStringLiteral("El log %1 ya existe!").arg(name), MsgIcon::Exclamation);
            continue;
        }

        // The placeholder row keeps the new, still empty log in existence.
        if (!QsoStore::insertPlaceholder(name, &error)) {
            reportError(QStringLiteral("No se pudo crear el log %1:\n%2").arg(name, error));
            return;
        }
        app().CurrentLogName = name;
        WriteConfigFile();
        ShowFirstPage();
        return;
    }
}

void MainWindow::DeleteCurrentLog()
{
    const QString question = QStringLiteral("Esta seguro de borrar ") + Label6->text()
                             + QStringLiteral("\r\n\r\nlos QSOs no podrán recuperarse!");
    if (platform().dialogs->message(this, question, MsgIcon::Question, MsgButtons::YesNo, MsgResult::No)
        != MsgResult::Yes)
        return;

    AppState& s = app();
    QString error;
    if (!Db::exec(QStringLiteral("DELETE FROM Tabla1 WHERE [Nombre Log]=?"), {s.CurrentLogName}, &error)) {
        reportError(QStringLiteral("No se pudo borrar el log %1:\n%2").arg(s.CurrentLogName, error));
        return;
    }

    QStringList names;
    if (!QsoStore::logNames(&names, &error))
        reportError(QStringLiteral("No se pudo leer la lista de logs:\n%1").arg(error));
    // The first remaining log by name; rows without a log name (or a blank one) cannot be put in use.
    QString next;
    for (const QString& name : names) {
        if (!name.trimmed().isEmpty()) {
            next = name;
            break;
        }
    }
    s.CurrentLogName = next.isEmpty() ? QStringLiteral("Base 1") : next;
    ShowFirstPage();
    WriteConfigFile();
}
