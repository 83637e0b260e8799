#include "store/qso.h"

#include "store/database.h"

#include <QSqlRecord>
#include <QSqlError>
#include <QVariant>

namespace {
QString field(const QSqlQuery& q, const QSqlRecord& rec, const char* name)
{
    const int i = rec.indexOf(QLatin1String(name));
    if (i < 0)
        return {};
    const QVariant v = q.value(i);
    return v.isNull() ? QString() : v.toString();
}
}

QsoRow QsoStore::fromQuery(const QSqlQuery& q, bool convertDate)
{
    const QSqlRecord rec = q.record();
    QsoRow r;
    r.id = q.value(rec.indexOf(QStringLiteral("id"))).toLongLong();
    r.Modo = field(q, rec, "Modo");
    r.Banda = field(q, rec, "Banda");
    r.MyCall = field(q, rec, "MyCall");
    r.Estacion = field(q, rec, "Estacion");
    r.Fecha = field(q, rec, "Fecha");
    if (convertDate)
        r.Fecha = StoredDate::fromStored(r.Fecha);
    r.Hora = field(q, rec, "Hora");
    r.RSE = field(q, rec, "RSE");
    r.RSR = field(q, rec, "RSR");
    r.Obs = field(q, rec, "Obs");
    r.Operador = field(q, rec, "Operador");
    r.NombreLog = field(q, rec, "Nombre Log");
    r.Frecuencia = field(q, rec, "Frecuencia");
    r.MiGrid = field(q, rec, "MiGrid");
    r.SuGrid = field(q, rec, "SuGrid");
    r.LdA = field(q, rec, "LdA");
    r.Nombre_Sat = field(q, rec, "Nombre_Sat");
    r.Argento = field(q, rec, "Argento");
    return r;
}

bool QsoStore::insert(const QString& table, const QsoRow& row, qint64* id, QString* error)
{
    const bool isoDate = table != QLatin1String("Tabla2");
    QSqlQuery q;
    if (!Db::open(error))
        return false;
    q = QSqlQuery(Db::connection());
    q.prepare(QStringLiteral(
                  "INSERT INTO %1 (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, Obs, Operador, "
                  "[Nombre Log], Frecuencia, MiGrid, SuGrid, LdA, Nombre_Sat, Argento) "
                  "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
                  .arg(table));
    for (const QString& v : {row.Modo, row.Banda, row.MyCall, row.Estacion,
                             isoDate ? StoredDate::toStored(row.Fecha) : row.Fecha, row.Hora, row.RSE,
                             row.RSR, row.Obs, row.Operador, row.NombreLog, row.Frecuencia, row.MiGrid,
                             row.SuGrid, row.LdA, row.Nombre_Sat, row.Argento})
        q.addBindValue(Db::text(v)); // an empty value is '' (SQL tests X='')
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    if (id)
        *id = q.lastInsertId().toLongLong();
    return true;
}

bool QsoStore::insertPlaceholder(const QString& logName, QString* error)
{
    return Db::exec(QStringLiteral("INSERT INTO Tabla1 ([Nombre Log]) VALUES (?)"), {logName}, error);
}

int QsoStore::countQsos(const QString& logName, QString* error)
{
    // Kept by the database itself (triggers on Tabla1): no walk over the log. A file that
    // could not be given the counts (read-only, say) is counted the long way.
    QSqlQuery q;
    QString why;
    if (!Db::select(q, QStringLiteral("SELECT qsos FROM LogQsoCount WHERE name=?"), {logName}, &why)) {
        if (!why.contains(QLatin1String("no such table"), Qt::CaseInsensitive)) {
            if (error)
                *error = why;
            return -1;
        }
        if (!Db::select(q, QStringLiteral("SELECT COUNT(*) FROM Tabla1 WHERE [Nombre Log]=? AND [Modo]<>''"),
                        {logName}, error))
            return -1;
    }
    return q.next() ? q.value(0).toInt() : 0;
}

bool QsoStore::logNames(QStringList* names, QString* error)
{
    QSqlQuery q;
    if (!Db::select(q, QStringLiteral("SELECT DISTINCT [Nombre Log] FROM Tabla1 ORDER BY [Nombre Log] ASC"), {},
                    error))
        return false;
    names->clear();
    while (q.next())
        names->append(q.value(0).isNull() ? QString() : q.value(0).toString());
    return true;
}
