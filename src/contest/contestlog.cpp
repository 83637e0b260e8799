#include "contest/contestlog.h"

#include "rules/entry_rules.h"
#include "store/database.h"
#include "store/qso.h"

#include <QSqlQuery>

namespace {
// The empty text, never NULL.
QString text(const QString& s)
{
    return s.isNull() ? QString(QLatin1String("")) : s;
}

QString storedMode(const QString& mode)
{
    return mode == QLatin1String("PH") ? QStringLiteral("SSB") : mode;
}

ContestQsoRow rowOf(const QSqlQuery& q)
{
    const QsoRow r = QsoStore::fromQuery(q, false); // Tabla2 keeps its yyyymmdd dates
    ContestQsoRow c;
    c.id = r.id;
    c.Estacion = r.Estacion;
    c.Banda = r.Banda;
    c.Modo = r.Modo;
    c.RSE = r.RSE;
    c.RSR = r.RSR;
    c.Fecha = r.Fecha;
    c.Hora = r.Hora;
    c.MyCall = r.MyCall;
    c.NombreLog = r.NombreLog;
    c.Obs = r.Obs;
    c.Frecuencia = r.Frecuencia;
    c.LdA = r.LdA;
    c.Nombre_Sat = r.Nombre_Sat;
    return c;
}

bool selectRows(const QString& sql, const QVariantList& values, QList<ContestQsoRow>* rows, QString* error)
{
    rows->clear();
    QSqlQuery q;
    if (!Db::select(q, sql, values, error))
        return false;
    while (q.next())
        rows->append(rowOf(q));
    return true;
}

QString firstValue(const QString& sql, const QVariantList& values, QString* error)
{
    QSqlQuery q;
    if (!Db::select(q, sql, values, error))
        return QString();
    if (!q.next() || q.value(0).isNull())
        return QString();
    return q.value(0).toString();
}
}

ContestQsoRow ContestStore::fromQuery(const QSqlQuery& q)
{
    return rowOf(q);
}

ContestQsoRow ContestStore::headerRow(const QString& name, const QString& serialType)
{
    ContestQsoRow r;
    r.NombreLog = name;
    r.LdA = name;
    r.Nombre_Sat = serialType;
    return r;
}

bool ContestStore::insert(const ContestQsoRow& c, qint64* id, QString* error)
{
    QsoRow r;
    r.Modo = text(c.Modo);
    r.Banda = text(c.Banda);
    r.MyCall = text(c.MyCall);
    r.Estacion = text(c.Estacion);
    r.Fecha = text(c.Fecha);
    r.Hora = text(c.Hora);
    r.RSE = text(c.RSE);
    r.RSR = text(c.RSR);
    r.Obs = text(c.Obs);
    r.Operador = text(QString());
    r.NombreLog = text(c.NombreLog);
    r.Frecuencia = text(c.Frecuencia);
    r.MiGrid = text(QString());
    r.SuGrid = text(QString());
    r.LdA = text(c.LdA);
    r.Nombre_Sat = text(c.Nombre_Sat);
    r.Argento = text(QString());
    return QsoStore::insert(QStringLiteral("Tabla2"), r, id, error);
}

bool ContestStore::ContestLogExists(const QString& name, QString* error)
{
    QSqlQuery q;
    if (!Db::select(q, QStringLiteral("SELECT 1 FROM Tabla2 WHERE [Nombre Log]=? LIMIT 1"), {name}, error))
        return false;
    return q.next();
}

QString ContestStore::LastContestModeOrBand(const QString& log, const QString& which, QString* error)
{
    const QString column = which == QLatin1String("M") ? QStringLiteral("Modo") : QStringLiteral("Banda");
    return firstValue(QStringLiteral("SELECT %1 FROM Tabla2 WHERE [Nombre Log]=? AND Modo<>'' "
                                     "ORDER BY id DESC LIMIT 1")
                          .arg(column),
                      {log}, error);
}

QString ContestStore::LastSentContestSerial(const QString& log, const QString& mode, const QString& band,
                                            QString* error)
{
    return firstValue(QStringLiteral("SELECT RSE FROM Tabla2 WHERE [Nombre Log]=? AND Modo=? AND Banda=? "
                                     "AND RSE<>'' ORDER BY id DESC LIMIT 1"),
                      {log, storedMode(mode), band}, error);
}

QString ContestStore::NextSerial(const QString& serial)
{
    return QString::number(qint64(LeadingNumber(serial)) + 1);
}

bool ContestStore::ListContestLogs(QList<ContestLogInfo>* logs, QString* error)
{
    logs->clear();
    QSqlQuery q;
    if (!Db::select(q,
                    QStringLiteral("SELECT g.[Nombre Log], "
                                   "(SELECT t.Nombre_Sat FROM Tabla2 t WHERE t.[Nombre Log]=g.[Nombre Log] "
                                   "ORDER BY t.id LIMIT 1), "
                                   "SUM(CASE WHEN g.Modo<>'' THEN 1 ELSE 0 END) "
                                   "FROM Tabla2 g WHERE g.[Nombre Log]<>'' "
                                   "GROUP BY g.[Nombre Log] ORDER BY g.[Nombre Log]"),
                    {}, error))
        return false;
    while (q.next()) {
        ContestLogInfo info;
        info.name = q.value(0).toString().trimmed();
        info.serialType = q.value(1).isNull() ? QString() : q.value(1).toString().trimmed();
        info.qsos = q.value(2).toInt();
        logs->append(info);
    }
    return true;
}

bool ContestStore::ContestQsos(const QString& log, QList<ContestQsoRow>* rows, QString* error)
{
    return selectRows(QStringLiteral("SELECT * FROM Tabla2 WHERE [Nombre Log]=? AND Modo<>'' ORDER BY id DESC"),
                      {log}, rows, error);
}

bool ContestStore::EarlierContacts(const QString& log, const QString& call, const QString& mode,
                                   const QString& band, QList<ContestQsoRow>* rows, QString* error)
{
    return selectRows(QStringLiteral("SELECT * FROM Tabla2 WHERE [Nombre Log]=? AND Estacion=? AND Modo=? "
                                     "AND Banda=? ORDER BY Fecha DESC, Hora DESC, id DESC"),
                      {log, call, storedMode(mode), band}, rows, error);
}

QDateTime ContestStore::ContestQsoMoment(const ContestQsoRow& r)
{
    if (r.Fecha.size() != 8 || r.Hora.size() != 4)
        return {};
    const QDate d = QDate::fromString(r.Fecha, QStringLiteral("yyyyMMdd"));
    const QTime t = QTime::fromString(r.Hora, QStringLiteral("HHmm"));
    if (!d.isValid() || !t.isValid())
        return {};
    return QDateTime(d, t, Qt::UTC);
}
