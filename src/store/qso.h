#pragma once
#include <QSqlQuery>
#include <QString>

#include "store/database.h"

// One row of Tabla1 (and the first 18 columns of Tabla2 and Tabla3), in column order.
// Fecha is "dd/mm/yyyy" here; the store converts it at its boundary.
struct QsoRow {
    qint64 id = 0;
    QString Modo;
    QString Banda;
    QString MyCall;
    QString Estacion;
    QString Fecha;
    QString Hora;
    QString RSE;
    QString RSR;
    QString Obs;
    QString Operador;
    QString NombreLog;
    QString Frecuencia;
    QString MiGrid;
    QString SuGrid;
    QString LdA;
    QString Nombre_Sat;
    QString Argento;
};

namespace QsoStore {
// Reads the rows of one SELECT * by column name, finding the columns once: for long walks.
class RowReader {
public:
    explicit RowReader(const QSqlQuery& q, bool convertDate = true);
    QsoRow read(const QSqlQuery& q) const;
private:
    int m_index[18];
    bool m_convertDate;
};
// The same over a Db::Cursor, into a row kept between reads: its texts reuse their memory,
// so a walk over a whole log allocates next to nothing per row.
class CursorRowReader {
public:
    // The fields of a QsoRow, in its order (id first); a set of them is a mask of 1 << Field.
    enum Field { Id, Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, Obs, Operador, NombreLog, Frecuencia,
                 MiGrid, SuGrid, LdA, Nombre_Sat, Argento };
    static constexpr quint32 kAllFields = (1u << 18) - 1;

    explicit CursorRowReader(const Db::Cursor& c, bool convertDate = true);
    // The id and the texts of the fields in the mask (the others are left as they were).
    void read(const Db::Cursor& c, QsoRow& row, quint32 fields = kAllFields) const;
    // A field as stored, in UTF-8 (Fecha and Hora unconverted).
    QUtf8StringView utf8(const Db::Cursor& c, Field f) const { return c.utf8(m_index[f]); }
    // Whether read() turns the stored date into dd/mm/yyyy (and a stored date with a time
    // into its date or its time).
    bool convertsDates() const { return m_convertDate; }
private:
    int m_index[18];
    bool m_convertDate;
};
// The text of a field of a row (Id, a number, has none: an empty text).
const QString& textOf(const QsoRow& row, CursorRowReader::Field f);
// Reads the current row of a SELECT * by column name; Null reads as "".
// convertDate: Fecha and Hora are stored as in Tabla1 and Tabla3 (StoredDate, StoredTime):
// Fecha comes back as dd/mm/yyyy, a Hora stored with a date as its time.
QsoRow fromQuery(const QSqlQuery& q, bool convertDate = true);
// Inserts the 17 columns after id into table; id receives the new row's id.
bool insert(const QString& table, const QsoRow& row, qint64* id, QString* error = nullptr);
// A row with only [Nombre Log] set: keeps an empty log in existence.
bool insertPlaceholder(const QString& logName, QString* error = nullptr);
// QSOs of a log (placeholder rows not counted), as the database keeps it for every log;
// -1 on failure.
int countQsos(const QString& logName, QString* error = nullptr);
// Names of all logs, ascending as the database sorts text.
bool logNames(QStringList* names, QString* error = nullptr);
}
