#include "store/qso.h"

#include "store/database.h"

#include <QSqlRecord>
#include <QSqlError>
#include <QVariant>

namespace {
// The columns of a QsoRow, in its order.
const char* const kColumnNames[18] = {"id",         "Modo",     "Banda",      "MyCall",     "Estacion", "Fecha",
                                      "Hora",       "RSE",      "RSR",        "Obs",        "Operador", "Nombre Log",
                                      "Frecuencia", "MiGrid",   "SuGrid",     "LdA",        "Nombre_Sat", "Argento"};
}

QsoStore::RowReader::RowReader(const QSqlQuery& q, bool convertDate)
    : m_convertDate(convertDate)
{
    const QSqlRecord rec = q.record();
    for (int i = 0; i < 18; ++i)
        m_index[i] = rec.indexOf(QLatin1String(kColumnNames[i]));
}

QsoRow QsoStore::RowReader::read(const QSqlQuery& q) const
{
    // A missing column or a Null reads as "".
    auto text = [&](int i) {
        if (m_index[i] < 0)
            return QString();
        const QVariant v = q.value(m_index[i]);
        return v.isNull() ? QString() : v.toString();
    };
    QsoRow r;
    r.id = m_index[0] < 0 ? 0 : q.value(m_index[0]).toLongLong();
    r.Modo = text(1);
    r.Banda = text(2);
    r.MyCall = text(3);
    r.Estacion = text(4);
    r.Fecha = m_convertDate ? StoredDate::fromStored(text(5)) : text(5);
    r.Hora = m_convertDate ? StoredTime::fromStored(text(6)) : text(6);
    r.RSE = text(7);
    r.RSR = text(8);
    r.Obs = text(9);
    r.Operador = text(10);
    r.NombreLog = text(11);
    r.Frecuencia = text(12);
    r.MiGrid = text(13);
    r.SuGrid = text(14);
    r.LdA = text(15);
    r.Nombre_Sat = text(16);
    r.Argento = text(17);
    return r;
}

namespace {
// The texts of a QsoRow in field order; the id is no text.
QString QsoRow::* const kTexts[18] = {nullptr,         &QsoRow::Modo,     &QsoRow::Banda,      &QsoRow::MyCall,
                                      &QsoRow::Estacion, &QsoRow::Fecha,  &QsoRow::Hora,       &QsoRow::RSE,
                                      &QsoRow::RSR,     &QsoRow::Obs,      &QsoRow::Operador,  &QsoRow::NombreLog,
                                      &QsoRow::Frecuencia, &QsoRow::MiGrid, &QsoRow::SuGrid,   &QsoRow::LdA,
                                      &QsoRow::Nombre_Sat, &QsoRow::Argento};
}

const QString& QsoStore::textOf(const QsoRow& row, CursorRowReader::Field f)
{
    static const QString none;
    return f > CursorRowReader::Id && f <= CursorRowReader::Argento ? row.*kTexts[f] : none;
}

QsoStore::CursorRowReader::CursorRowReader(const Db::Cursor& c, bool convertDate)
    : m_convertDate(convertDate)
{
    for (int i = 0; i < 18; ++i)
        m_index[i] = c.column(kColumnNames[i]);
}

void QsoStore::CursorRowReader::read(const Db::Cursor& c, QsoRow& r, quint32 fields) const
{
    // A missing column or a Null reads as "".
    r.id = c.integer(m_index[0]);
    for (int f = Modo; f <= Argento; ++f) {
        if (fields & (1u << f))
            Db::assignUtf8(r.*kTexts[f], c.utf8(m_index[f]));
    }
    if (m_convertDate && (fields & (1u << Fecha)))
        StoredDate::fromStoredInPlace(r.Fecha);
    if (m_convertDate && (fields & (1u << Hora)))
        StoredTime::fromStoredInPlace(r.Hora);
}

QsoRow QsoStore::fromQuery(const QSqlQuery& q, bool convertDate)
{
    return RowReader(q, convertDate).read(q);
}

bool QsoStore::insert(const QString& table, const QsoRow& row, qint64* id, QString* error)
{
    const bool isoDate = table != QLatin1String("Tabla2");
    QSqlQuery* q = Db::prepared(QStringLiteral("INSERT INTO %1 (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, "
                                               "Obs, Operador, [Nombre Log], Frecuencia, MiGrid, SuGrid, LdA, "
                                               "Nombre_Sat, Argento) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
                                    .arg(table),
                                error);
    if (!q)
        return false;
    int k = 0;
    for (const QString& v : {row.Modo, row.Banda, row.MyCall, row.Estacion,
                             isoDate ? StoredDate::toStored(row.Fecha) : row.Fecha, row.Hora, row.RSE,
                             row.RSR, row.Obs, row.Operador, row.NombreLog, row.Frecuencia, row.MiGrid,
                             row.SuGrid, row.LdA, row.Nombre_Sat, row.Argento})
        q->bindValue(k++, Db::text(v)); // an empty value is '' (SQL tests X='')
    const bool ok = q->exec();
    if (!ok && error)
        *error = Db::errorText(q->lastError());
    const qint64 newId = ok ? q->lastInsertId().toLongLong() : 0;
    q->finish();
    if (!ok)
        return false;
    if (id)
        *id = newId;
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
