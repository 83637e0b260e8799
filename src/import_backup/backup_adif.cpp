#include "import_backup/backup.h"

#include "formats/adif.h"
#include "formats/windows1252.h"
#include "rules/entry_rules.h"
#include "store/database.h"
#include "store/qso.h"


namespace {
using Adif::Value;

// The number a value starts with (LeadingNumber).
double numberOf(const Value& v)
{
    if (!v.isAscii)
        return LeadingNumber(v.text);
    if (v.ascii.size() == 1) // "0", "1", "2": the LdA status as stored
        return v.ascii.data()[0] >= '0' && v.ascii.data()[0] <= '9' ? v.ascii.data()[0] - '0' : 0;
    return LeadingNumber(QString::fromLatin1(v.ascii.data(), v.ascii.size()));
}

// What a record is written from: the row's values, with the date and the time already in the
// file's form (yyyymmdd, hhmm; empty when they cannot be read).
struct RecordValues {
    Value mode, band, myCall, call, date, time, sent, rcvd, remarks, op, log, freq, myGrid, grid, lda, sat;
};

template <qsizetype N>
void field(QByteArray& out, const char (&tag)[N], const Value& v, bool* lossy)
{
    Adif::AppendAdifField(out, QLatin1String(tag, N - 1), v, lossy);
}

// A fixed text of the record.
template <qsizetype N>
void fixed(QByteArray& out, const char (&text)[N])
{
    out.append(text, N - 1);
}

// Appends the record line of v to out, without its line end; false for a row that holds no QSO.
// *lossy becomes true when a value held a character the code page lacks.
bool writeRecord(QByteArray& out, const RecordValues& v, bool* lossy)
{
    // The placeholder row of an empty log holds neither; a QSO stored without an own
    // callsign still has its mode and is written.
    if (v.mode.isEmpty() && v.myCall.isEmpty())
        return false;
    const Value sat = v.sat.trimmed();
    const Value lda = v.lda.trimmed();

    field(out, "STATION_CALLSIGN", v.myCall, lossy);
    field(out, "CALL", v.call, lossy);
    field(out, "MODE", v.mode, lossy); // as stored: no mode is mapped here
    field(out, "BAND", v.band, lossy);
    field(out, "FREQ", v.freq, lossy);
    field(out, "QSO_DATE", v.date, lossy);
    field(out, "TIME_ON", v.time, lossy);
    field(out, "RST_SENT", v.sent, lossy);
    field(out, "RST_RCVD", v.rcvd, lossy);
    if (!sat.isEmpty()) {
        fixed(out, "<PROP_MODE:3>SAT");
        field(out, "SAT_NAME", sat, lossy);
    }
    if (!v.op.blank())
        field(out, "OPERATOR", v.op, lossy);
    if (!v.remarks.blank())
        field(out, "COMMENT", v.remarks, lossy);
    if (!v.myGrid.blank())
        field(out, "MY_GRIDSQUARE", v.myGrid, lossy);
    if (!v.grid.blank())
        field(out, "GRIDSQUARE", v.grid, lossy);
    if (!lda.isEmpty()) {
        // 0 (and a text that is no number) not uploaded, 2 confirmed; 1, uploaded, says nothing.
        const double status = numberOf(lda);
        if (status == 0)
            fixed(out, "<QSL_RCVD:1>N");
        else if (status == 2)
            fixed(out, "<QSL_RCVD:1>Y");
    }
    field(out, "LOG_NAME", v.log, lossy);
    fixed(out, "<EOR>");
    return true;
}

// A stored time "hh:mm" or "hh:mm:ss" as "hhmm"; the empty text when it cannot be read (a date
// or time that cannot be read gives an empty field, never a wrong one).
QString adifTime(const QString& time)
{
    const QString hhmm = FormatTimeHhMm(time);
    const bool ok = hhmm.size() == 5 && hhmm.at(2) == QLatin1Char(':');
    return ok ? Adif::AdifTime(hhmm) : QString();
}

// The columns a record is written from, in the order StoredValues reads them.
const char* const kSelect = "SELECT Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, Obs, Operador, "
                            "[Nombre Log], Frecuencia, MiGrid, SuGrid, LdA, Nombre_Sat FROM Tabla1 ORDER BY id";

// The values of the current row of a walk over kSelect, read where SQLite holds them.
class StoredValues {
public:
    explicit StoredValues(const Db::Cursor& c)
        : m_cursor(c)
    {
    }

    RecordValues read()
    {
        RecordValues v;
        Value* const values[kColumns] = {&v.mode, &v.band, &v.myCall, &v.call, &v.date,   &v.time,
                                         &v.sent, &v.rcvd, &v.remarks, &v.op,  &v.log,    &v.freq,
                                         &v.myGrid, &v.grid, &v.lda,  &v.sat};
        for (int i = 0; i < kColumns; ++i) {
            if (i != kFecha && i != kHora)
                *values[i] = value(i);
        }
        v.date = date(m_cursor.utf8(kFecha));
        v.time = time(m_cursor.utf8(kHora));
        return v;
    }

private:
    static constexpr int kColumns = 16;
    static constexpr int kFecha = 4;
    static constexpr int kHora = 5;

    Value value(int column)
    {
        const QUtf8StringView stored = m_cursor.utf8(column);
        if (Windows1252::isAscii(stored))
            return Value::ofAscii(stored);
        Db::assignUtf8(m_decoded[column], stored);
        return Value::of(m_decoded[column]);
    }

    // Fecha as stored, yyyy-mm-dd, nearly always: its digits in their new order.
    Value date(QUtf8StringView stored)
    {
        char ddmmyyyy[10];
        if (StoredDate::fromStored(stored, ddmmyyyy)) {
            if (!Adif::AdifDate(QUtf8StringView(ddmmyyyy, 10), m_date))
                return Value::ofAscii({});
            return Value::ofAscii(QUtf8StringView(m_date, 8));
        }
        // Anything else as the rest of the program reads it.
        Db::assignUtf8(m_text, stored);
        StoredDate::fromStoredInPlace(m_text);
        bool ok = false;
        m_dateText = Adif::AdifDate(m_text, &ok);
        return Value::of(m_dateText);
    }

    // Hora as stored, "hh:mm" or "hh:mm:ss", nearly always: its four digits.
    Value time(QUtf8StringView stored)
    {
        stored = StoredTime::fromStored(stored);
        if (IsStoredTime(stored)) {
            const char* s = stored.data();
            m_time[0] = s[0];
            m_time[1] = s[1];
            m_time[2] = s[3];
            m_time[3] = s[4];
            return Value::ofAscii(QUtf8StringView(m_time, 4));
        }
        Db::assignUtf8(m_text, stored);
        m_timeText = adifTime(m_text);
        return Value::of(m_timeText);
    }

    const Db::Cursor& m_cursor;
    QString m_decoded[kColumns]; // the values that are not plain ASCII
    char m_date[8];
    char m_time[4];
    QString m_text;
    QString m_dateText;
    QString m_timeText;
};
}

bool Backup::BackupRecords(QByteArray* records, QString* error, const std::function<bool(int read)>& progress,
                           int* lossyQsos)
{
    Db::Cursor c;
    if (!c.select(QLatin1String(kSelect), {}, error))
        return false;
    StoredValues values(c);
    int read = 0;
    while (c.next()) {
        bool lossy = false;
        if (writeRecord(*records, values.read(), &lossy)) {
            fixed(*records, "\r\n");
            if (lossy && lossyQsos)
                ++*lossyQsos;
        }
        if (++read % 1000 == 0 && progress && !progress(read)) {
            c.stop();
            return false;
        }
    }
    // A read that broke off is no complete backup.
    return !c.failed(error);
}
