#include "main_window/mainwindow.h"

#include "app/state.h"
#include "app/windows.h"
#include "edit_search/qsoeditwindow.h"
#include "main_window/band.h"
#include "main_window/entry_rules.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "store/database.h"
#include "store/qso.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>

namespace {
const QStringList kModeItems = {QStringLiteral("SSB"), QStringLiteral("FM"), QStringLiteral("CW"),
                                QStringLiteral("Sat")};

// Fills a drop-down list with items, adds value when it is none of them (exact, letter
// case counts) and chooses it; an empty value chooses nothing.
void fillList(QComboBox* list, const QStringList& items, const QString& value)
{
    const bool blocked = list->blockSignals(true);
    list->clear();
    list->addItems(items);
    if (!value.isEmpty() && !items.contains(value))
        list->addItem(value);
    if (value.isEmpty())
        list->setCurrentIndex(-1);
    else
        setComboText(list, value);
    list->blockSignals(blocked);
}

// Every control of the edit window from the row, so that nothing of an earlier QSO stays
// in it and a save keeps the QSO's own frequency, locators and satellite.
void fillEditWindow(QsoEditWindow* f, const QsoRow& r)
{
    f->Text2->setText(r.Estacion);
    f->Text6->setText(r.RSE);
    f->Text7->setText(r.RSR);
    f->Text4->setText(r.Fecha);
    f->Text5->setText(FormatTimeHhMm(r.Hora));
    f->Text1->setText(r.MyCall);
    f->Text3->setText(r.Operador);
    f->Text8->setText(r.Obs);
    f->Label11->setText(r.Banda);
    f->setWindowTitle(QStringLiteral("Edición de QSO #") + QString::number(r.id));
    fillList(f->Combo2, kModeItems, r.Modo);

    // Frequency "MHz.kHz": the MHz part before the first ".", up to four kHz digits after it.
    const QString freq = r.Frecuencia.trimmed();
    const int dot = freq.indexOf(QLatin1Char('.'));
    const QString mhzPart = dot < 0 ? freq : freq.left(dot);
    fillList(f->mhz, MhzListValues(), mhzPart);
    f->Text9->setText(dot < 0 ? QString() : freq.mid(dot + 1, 4));

    f->Text10->setText(r.MiGrid);
    f->Text11->setText(r.SuGrid);

    const QString satellite = r.Nombre_Sat.trimmed();
    const bool blocked = f->Check1->blockSignals(true);
    f->Check1->setChecked(!satellite.isEmpty());
    f->Check1->blockSignals(blocked);
    f->Text12->setText(satellite);
    f->Text12->setVisible(!satellite.isEmpty());
    f->Label5[1]->setVisible(!satellite.isEmpty());

    // LdA: 1 uploaded, 2 uploaded and confirmed; anything else neither.
    const QString lda = r.LdA.trimmed();
    const int state = lda.isEmpty() ? 0 : int(LeadingNumber(lda));
    f->subidoALda->setText(state == 1 || state == 2 ? QStringLiteral("SI") : QStringLiteral("NO"));
    f->ConfALda->setText(state == 2 ? QStringLiteral("SI") : QStringLiteral("NO"));
}
}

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

    QsoEditWindow* editor = Windows::form5();
    fillEditWindow(editor, row);
    s.EditCallerForm = QStringLiteral("Form1");
    editor->exec();
}
