#include "import_backup/backup.h"

#if __has_include("formats/adif.h")
#include "formats/adif.h"
#include "main_window/entry_rules.h"
#include "store/database.h"
#include "store/qso.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {
bool blank(const QString& s)
{
    return s.trimmed().isEmpty();
}
}

QString Backup::BackupRecord(const QsoRow& r)
{
    using Adif::AdifField;
    // The placeholder row of an empty log holds neither; a QSO stored without an own
    // callsign still has its mode and is written.
    if (r.Modo.isEmpty() && r.MyCall.isEmpty())
        return {};
    const QString sat = r.Nombre_Sat.trimmed();
    const QString lda = r.LdA.trimmed();
    bool dateOk = false;
    const QString date = Adif::AdifDate(r.Fecha, &dateOk);
    const QString hhmm = FormatTimeHhMm(r.Hora);
    const bool timeOk = hhmm.size() == 5 && hhmm.at(2) == QLatin1Char(':');

    QString line;
    line.reserve(200);
    line += AdifField(QStringLiteral("STATION_CALLSIGN"), r.MyCall);
    line += AdifField(QStringLiteral("CALL"), r.Estacion);
    line += AdifField(QStringLiteral("MODE"), r.Modo); // as stored: no mode is mapped here
    line += AdifField(QStringLiteral("BAND"), r.Banda);
    line += AdifField(QStringLiteral("FREQ"), r.Frecuencia);
    // A date or time that cannot be read gives an empty field, never a wrong one.
    line += AdifField(QStringLiteral("QSO_DATE"), dateOk ? date : QString());
    line += AdifField(QStringLiteral("TIME_ON"), timeOk ? Adif::AdifTime(hhmm) : QString());
    line += AdifField(QStringLiteral("RST_SENT"), r.RSE);
    line += AdifField(QStringLiteral("RST_RCVD"), r.RSR);
    if (!sat.isEmpty()) {
        line += QStringLiteral("<PROP_MODE:3>SAT");
        line += AdifField(QStringLiteral("SAT_NAME"), sat);
    }
    if (!blank(r.Operador))
        line += AdifField(QStringLiteral("OPERATOR"), r.Operador);
    if (!blank(r.Obs))
        line += AdifField(QStringLiteral("COMMENT"), r.Obs);
    if (!blank(r.MiGrid))
        line += AdifField(QStringLiteral("MY_GRIDSQUARE"), r.MiGrid);
    if (!blank(r.SuGrid))
        line += AdifField(QStringLiteral("GRIDSQUARE"), r.SuGrid);
    if (!lda.isEmpty()) {
        // 0 (and a text that is no number) not uploaded, 2 confirmed; 1, uploaded, says nothing.
        const double status = LeadingNumber(lda);
        if (status == 0)
            line += QStringLiteral("<QSL_RCVD:1>N");
        else if (status == 2)
            line += QStringLiteral("<QSL_RCVD:1>Y");
    }
    line += AdifField(QStringLiteral("LOG_NAME"), r.NombreLog);
    line += QStringLiteral("<EOR>");
    return line;
}

bool Backup::BackupRecords(QStringList* records, QString* error)
{
    records->clear();
    QSqlQuery q;
    if (!Db::select(q, QStringLiteral("SELECT * FROM Tabla1 ORDER BY id"), {}, error))
        return false;
    while (q.next()) {
        const QString line = BackupRecord(QsoStore::fromQuery(q));
        if (!line.isEmpty())
            records->append(line);
    }
    // A read that broke off is no complete backup.
    if (q.lastError().isValid()) {
        *error = q.lastError().text();
        return false;
    }
    return true;
}
#endif
