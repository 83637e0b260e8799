#include "contest/contesttransfer.h"

#include "app/windows.h"
#include "contest/contestlog.h"
#include "contest/contestwindow.h"
#include "core/state.h"
#include "main_window/mainwindow.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "store/addqso.h"
#include "store/database.h"
#include "store/duplicates.h"
#include "store/qso.h"

#include <QGroupBox>
#include <QLabel>
#include <QSqlQuery>

QString ContestTransfer::BandFrequency(const QString& band)
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("160m"), QStringLiteral("1.820")}, {QStringLiteral("80m"), QStringLiteral("3.500")},
        {QStringLiteral("40m"), QStringLiteral("7.000")},  {QStringLiteral("20m"), QStringLiteral("14.000")},
        {QStringLiteral("15m"), QStringLiteral("21.000")}, {QStringLiteral("10m"), QStringLiteral("28.000")},
        {QStringLiteral("6m"), QStringLiteral("52.000")},  {QStringLiteral("2m"), QStringLiteral("144.000")}};
    return table.value(band);
}

NewQso ContestTransfer::ToMainLogQso(const ContestQsoRow& r, const QString& contestLog)
{
    NewQso q;
    q.station = r.Estacion;
    q.band = r.Banda;
    q.mode = r.Modo;
    q.rstSent = q.rstRcvd = r.Modo == QLatin1String("SSB") || r.Modo == QLatin1String("FM") ? QStringLiteral("59")
                                                                                              : QStringLiteral("599");
    q.qsoDate = r.Fecha.mid(6, 2) + QLatin1Char('/') + r.Fecha.mid(4, 2) + QLatin1Char('/') + r.Fecha.left(4);
    q.qsoTime = r.Hora.left(2) + QLatin1Char(':') + r.Hora.right(2) + QStringLiteral(":00");
    q.myCall = r.MyCall;
    q.notes = QStringLiteral("Concurso ") + contestLog;
    q.frequency = BandFrequency(r.Banda);
    return q;
}

bool CopyContestQsoToBaseLog(const QString& station, const QString& myCall, const QString& report,
                             const QString& date, const QString& time, const QString& frequency,
                             const QString& band, const QString& mode, const QString& remarks, qint64* id,
                             QString* error)
{
    NewQso q;
    q.station = station;
    q.band = band;
    q.mode = mode;
    q.rstSent = report;
    q.rstRcvd = report;
    q.qsoDate = date;
    q.qsoTime = time;
    q.myCall = myCall;
    q.notes = remarks;
    q.frequency = frequency;
    return AddQso(q, id, error);
}

int ContestTransfer::CountContestQsos(const QString& contestLog, QString* error)
{
    QSqlQuery q;
    if (!Db::select(q, QStringLiteral("SELECT COUNT(*) FROM Tabla2 WHERE [Nombre Log]=? AND Modo<>''"), {contestLog},
                    error))
        return -1;
    return q.next() ? q.value(0).toInt() : 0;
}

bool ContestTransfer::TransferContestLog(const QString& contestLog, Result* result, QString* error)
{
    *result = Result();
    // Read first: the log's QSOs in the order they were stored.
    QList<ContestQsoRow> rows;
    if (!ContestStore::ContestQsos(contestLog, &rows, error))
        return false;
    std::reverse(rows.begin(), rows.end());

    if (!Db::begin(error))
        return false;
    const QString mainLog = app().CurrentLogName;
    Result done;
    DuplicateFinder finder; // one prepared search for the whole log
    for (const ContestQsoRow& r : rows) {
        // Such a row would reach the log as "31/02/2026" or "25:75:00", and no duplicate test
        // could ever find it again.
        if (!ContestStore::ContestQsoMoment(r).isValid()) {
            ++done.invalid;
            continue;
        }
        NewQso q = ToMainLogQso(r, contestLog);
        // Each copied QSO is in the main log before the next one is tested.
        const qint64 dupe = finder.find(mainLog, q.myCall, q.station, q.qsoDate, q.qsoTime, q.band, q.mode, error);
        if (dupe < 0) {
            Db::rollback();
            return false;
        }
        if (dupe > 0) {
            ++done.duplicates;
            continue;
        }
        if (!CopyContestQsoToBaseLog(q.station, q.myCall, q.rstSent, q.qsoDate, q.qsoTime, q.frequency, q.band,
                                     q.mode, q.notes, &done.lastId, error)) {
            Db::rollback();
            return false;
        }
        ++done.copied;
    }
    if (!Db::commit(error))
        return false;
    *result = done;
    return true;
}

bool ContestTransfer::DeleteContestLogRows(const QString& contestLog, QString* error)
{
    return Db::exec(QStringLiteral("DELETE FROM Tabla2 WHERE [Nombre Log]=?"), {contestLog}, error);
}

// --- The contest window's "Transferir a Base Principal" and "Eliminar Log" ---

void ContestWindow::TransferContestLog()
{
    const QString log = Label2->text();
    MainWindow* main = Windows::form1();
    const QString base = main->Frame1->title();
    QString error;
    const int count = ContestTransfer::CountContestQsos(log, &error);
    if (count < 0) {
        reportError(QStringLiteral("No se pudo leer el log de concurso %1:\n%2").arg(log, error));
        return;
    }
    if (count == 0) {
        platform().dialogs->message(
            this, QStringLiteral("el log de concurso %1 no tiene QSOs para pasar al log Base %2").arg(log, base),
            MsgIcon::Information);
        return;
    }
    const MsgResult answer = platform().dialogs->message(
        this, QStringLiteral("Pasa el log de concurso %1 con %2 QSOs \r\nal log base %3?").arg(log).arg(count).arg(base),
        MsgIcon::Question, MsgButtons::YesNo, MsgResult::No);
    if (answer != MsgResult::Yes)
        return;

    ContestTransfer::Result result;
    if (!ContestTransfer::TransferContestLog(log, &result, &error)) {
        reportError(QStringLiteral("No se pudo transferir el log de concurso %1; no se copió ningún QSO.\n%2")
                        .arg(log, error));
        return;
    }
    if (result.lastId)
        main->Label4->setText(QString::number(result.lastId));
    main->ShowFirstPage();
    QString summary =
        QStringLiteral("Transferencia:\r\nCopiados: %1\r\nDuplicados: %2").arg(result.copied).arg(result.duplicates);
    if (result.invalid > 0)
        summary += QStringLiteral("\r\nNo copiados, con fecha u hora no válida: %1").arg(result.invalid);
    platform().dialogs->message(this, summary, MsgIcon::Information);
}

void ContestWindow::DeleteContestLog()
{
    const QString log = Label2->text();
    const MsgResult answer = platform().dialogs->message(this, QStringLiteral("Elimina log %1?").arg(log),
                                                         MsgIcon::Question, MsgButtons::YesNo, MsgResult::No);
    if (answer != MsgResult::Yes)
        return;
    QString error;
    if (!ContestTransfer::DeleteContestLogRows(log, &error)) {
        reportError(QStringLiteral("No se pudo eliminar el log de concurso %1:\n%2").arg(log, error));
        return;
    }
    // Nothing goes on transmitting once the window is gone: CW, the hand key, PTT and the
    // recorded message stop as with Esc (the keyer stays usable for the next log).
    StopContestTransmission();
    // Hidden, not unloaded: the keyer files are not written.
    hide();
}
