#include "store/addqso.h"

#include "core/state.h"
#include "store/database.h"
#include "store/province.h"
#include "store/qso.h"

#include <QSqlQuery>

namespace {
const char* kSavepoint = "add_qso";

void setError(QString* error, const QString& what, const QString& why)
{
    if (error)
        *error = why.isEmpty() ? what : what + QStringLiteral("\n") + why;
}

// One statement: the rows of the station in the log in use without a locator get grid. Rows
// that hold a locator, whatever it is, and rows of other logs stay as they are. The equality
// ignores letter case (the columns compare NOCASE).
bool backfill(const QString& station, const QString& grid, QString* error)
{
    if (station.isEmpty() || grid.isEmpty())
        return true; // nothing to write, and no row of an empty callsign is touched
    QString why;
    if (!Db::exec(QStringLiteral("UPDATE Tabla1 SET SuGrid=? WHERE [Nombre Log]=? AND Estacion=? "
                                 "AND (SuGrid IS NULL OR SuGrid='')"),
                  {grid, app().CurrentLogName, station}, &why)) {
        setError(error, QStringLiteral("No se pudo completar la grilla de %1.").arg(station), why);
        return false;
    }
    return true;
}

// A savepoint nests inside a transaction a caller may already hold (a bulk transfer) and
// starts one when there is none.
bool beginUnit(QString* why)
{
    return Db::exec(QStringLiteral("SAVEPOINT %1").arg(QLatin1String(kSavepoint)), {}, why);
}

bool commitUnit(QString* why)
{
    return Db::exec(QStringLiteral("RELEASE SAVEPOINT %1").arg(QLatin1String(kSavepoint)), {}, why);
}

void rollbackUnit()
{
    Db::exec(QStringLiteral("ROLLBACK TO SAVEPOINT %1").arg(QLatin1String(kSavepoint)));
    Db::exec(QStringLiteral("RELEASE SAVEPOINT %1").arg(QLatin1String(kSavepoint)));
}
}

bool AddQso(NewQso& q, qint64* id, QString* error)
{
    const QString failed = QStringLiteral("No se pudo guardar el QSO con %1.").arg(q.station);
    QsoRow row;
    row.Estacion = q.station; // as passed
    row.Banda = q.band;
    row.Modo = q.mode;
    row.RSE = q.rstSent;
    row.RSR = q.rstRcvd;
    row.Fecha = q.qsoDate;
    row.Hora = q.qsoTime;
    row.MyCall = q.myCall;
    row.Operador = q.oper;
    row.Obs = q.notes;
    row.Frecuencia = q.frequency;
    row.MiGrid = q.myGrid;
    row.SuGrid = q.theirGrid;
    row.Nombre_Sat = q.satName.trimmed();
    row.NombreLog = app().CurrentLogName;
    row.LdA = QStringLiteral("1");
    // The caller's station comes back upper-cased. A result that is no text (no value, false)
    // is stored as the empty text.
    row.Argento = ProvinceOfCall(q.station).shown();

    QString why;
    if (!beginUnit(&why)) {
        setError(error, failed, why);
        return false;
    }
    qint64 newId = 0;
    if (!QsoStore::insert(QStringLiteral("Tabla1"), row, &newId, &why)) {
        rollbackUnit();
        setError(error, failed, why);
        return false;
    }
    // A callsign with "/" never passes its locator on to other QSOs.
    if (!q.theirGrid.isEmpty() && !q.station.contains(QLatin1Char('/'))) {
        if (!backfill(q.station, q.theirGrid, &why)) {
            rollbackUnit();
            setError(error, failed, why);
            return false;
        }
    }
    if (!commitUnit(&why)) {
        rollbackUnit();
        setError(error, failed, why);
        return false;
    }
    if (id)
        *id = newId;
    return true;
}

QString FindGridOfStation(const QString& call, QString* error)
{
    QSqlQuery q;
    QString why;
    if (!Db::select(q,
                    QStringLiteral("SELECT SuGrid FROM Tabla1 WHERE [Nombre Log]=? AND Estacion=? "
                                   "AND SuGrid IS NOT NULL AND SuGrid<>'' ORDER BY id LIMIT 1"),
                    {app().CurrentLogName, call}, &why)) {
        setError(error, QStringLiteral("No se pudo buscar la grilla de %1.").arg(call), why);
        return QString();
    }
    return q.next() ? q.value(0).toString() : QString();
}
