#include "import_backup/backup.h"

#include "formats/adif.h"
#include "rules/entry_rules.h"
#include "store/database.h"
#include "store/qso.h"


namespace {
bool blank(const QString& s)
{
    return s.trimmed().isEmpty();
}
}

namespace {
// Writes the record of row r into line, which it empties first; false for a row that holds no
// QSO.
bool writeRecord(QString& line, const QsoRow& r)
{
    line.resize(0);
    auto field = [](QString& line, const char* tag, const QString& value) {
        Adif::AppendAdifField(line, QLatin1String(tag), value);
    };
    // The placeholder row of an empty log holds neither; a QSO stored without an own
    // callsign still has its mode and is written.
    if (r.Modo.isEmpty() && r.MyCall.isEmpty())
        return false;
    const QString sat = r.Nombre_Sat.trimmed();
    const QString lda = r.LdA.trimmed();
    bool dateOk = false;
    const QString date = Adif::AdifDate(r.Fecha, &dateOk);
    const QString hhmm = FormatTimeHhMm(r.Hora);
    const bool timeOk = hhmm.size() == 5 && hhmm.at(2) == QLatin1Char(':');

    field(line, "STATION_CALLSIGN", r.MyCall);
    field(line, "CALL", r.Estacion);
    field(line, "MODE", r.Modo); // as stored: no mode is mapped here
    field(line, "BAND", r.Banda);
    field(line, "FREQ", r.Frecuencia);
    // A date or time that cannot be read gives an empty field, never a wrong one.
    field(line, "QSO_DATE", dateOk ? date : QString());
    field(line, "TIME_ON", timeOk ? Adif::AdifTime(hhmm) : QString());
    field(line, "RST_SENT", r.RSE);
    field(line, "RST_RCVD", r.RSR);
    if (!sat.isEmpty()) {
        line += QStringLiteral("<PROP_MODE:3>SAT");
        field(line, "SAT_NAME", sat);
    }
    if (!blank(r.Operador))
        field(line, "OPERATOR", r.Operador);
    if (!blank(r.Obs))
        field(line, "COMMENT", r.Obs);
    if (!blank(r.MiGrid))
        field(line, "MY_GRIDSQUARE", r.MiGrid);
    if (!blank(r.SuGrid))
        field(line, "GRIDSQUARE", r.SuGrid);
    if (!lda.isEmpty()) {
        // 0 (and a text that is no number) not uploaded, 2 confirmed; 1, uploaded, says nothing.
        const double status = LeadingNumber(lda);
        if (status == 0)
            line += QStringLiteral("<QSL_RCVD:1>N");
        else if (status == 2)
            line += QStringLiteral("<QSL_RCVD:1>Y");
    }
    field(line, "LOG_NAME", r.NombreLog);
    line += QStringLiteral("<EOR>");
    return true;
}
}

QString Backup::BackupRecord(const QsoRow& r)
{
    QString line;
    line.reserve(200);
    return writeRecord(line, r) ? line : QString();
}

bool Backup::BackupRecords(QStringList* records, QString* error, const std::function<void(int read)>& progress)
{
    records->clear();
    Db::Cursor c;
    // Only the columns a record writes are read.
    if (!c.select(QStringLiteral("SELECT Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, Obs, Operador, "
                                 "[Nombre Log], Frecuencia, MiGrid, SuGrid, LdA, Nombre_Sat FROM Tabla1 ORDER BY id"),
                  {}, error))
        return false;
    const QsoStore::CursorRowReader reader(c);
    QsoRow r;
    // Each line is written into one buffer kept between rows and then kept at its own size.
    QString line;
    line.reserve(1024);
    int read = 0;
    while (c.next()) {
        reader.read(c, r);
        if (writeRecord(line, r))
            records->append(QString(line.constData(), line.size()));
        if (++read % 1000 == 0 && progress)
            progress(read);
    }
    // A read that broke off is no complete backup.
    return !c.failed(error);
}
