#include "main_window/mainwindow.h"

#include "app/windows.h"
#include "core/state.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "rules/entry_rules.h"
#include "store/database.h"
#include "store/qso.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTreeWidget>

// F5: the last stored QSO (the id in Label4), or the newest QSO of the log in use when no
// QSO has been stored since start, in the QSO edit window.
void MainWindow::EditLastQso()
{
    AppState& s = app();
    // The count of the log list's last load, never read back from its caption.
    if (s.LogQsoCount == 0) {
        platform().dialogs->message(this, QStringLiteral("No hay QSOs para Editar!"), MsgIcon::Exclamation);
        return;
    }

    const QString idText = Label4->text();
    const qint64 id = idText.isEmpty() ? 0 : qint64(LeadingNumber(idText));
    QSqlQuery q;
    QString error;
    const bool ok = idText.isEmpty()
                        ? Db::select(q,
                                     QStringLiteral("SELECT * FROM Tabla1 WHERE [Nombre Log]=? AND [Modo]<>'' "
                                                    "ORDER BY [Fecha] DESC, [Hora] DESC, id DESC LIMIT 1"),
                                     {s.CurrentLogName}, &error)
                        : Db::select(q, QStringLiteral("SELECT * FROM Tabla1 WHERE [Nombre Log]=? AND id=?"),
                                     {s.CurrentLogName, id}, &error);
    if (!ok) {
        reportError(QStringLiteral("No se pudo leer el QSO:\n%1").arg(error));
        return;
    }
    if (!q.next()) {
        // The remembered QSO is not in the log in use (another log, or deleted since).
        platform().dialogs->message(
            this,
            idText.isEmpty() ? QStringLiteral("No hay QSOs para Editar!")
                             : QStringLiteral("El QSO #%1 no está en el log %2!").arg(QString::number(id), s.CurrentLogName),
            MsgIcon::Exclamation);
        return;
    }
    const QsoRow row = QsoStore::fromQuery(q);
    q.finish();

    // Every control is filled from the row, so that nothing of an earlier QSO stays in the
    // window and a save keeps the QSO's own frequency, locators and satellite.
    Windows::EditQsoFromF5(row);
}

// A double click on the log list: the QSO of that row in the QSO edit window.
void MainWindow::EditSelectedQso()
{
    Windows::EditQsoFromList(ListView2, QStringLiteral("Form1"));
}
