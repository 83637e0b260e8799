#include "edit_search/search.h"

#include "formats/adif.h"
#include "formats/windows1252.h"
#include "main_window/qsolist.h"
#include "rules/entry_rules.h"
#include "store/database.h"
#include "store/province.h"

#include <QSqlQuery>

#include <array>

namespace {
// "yyyymmdd" of a day-first date, or "" when the text is no date.
QString dayKey(const QString& date)
{
    bool ok = false;
    const QString key = Adif::AdifDate(date, &ok);
    return ok ? key : QString();
}

// The columns a result row shows, read by name (QsoStore::CursorRowReader): no other column
// is read, so a long log is not converted column by column for nothing.
const QString kListedColumns = QStringLiteral("id, Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, Obs, "
                                              "Operador, Frecuencia, MiGrid, SuGrid, LdA, Nombre_Sat, Argento");

// read: the fields keep looks at; fromRow: those it may change, which the row then shows as
// changed. The list takes every other cell from the bytes SQLite holds.
bool walk(const QString& sql, const QVariantList& values, QsoRowTable* rows, QString* error,
          const Search::Progress& progress, quint32 read, quint32 fromRow,
          const std::function<bool(QsoRow&)>& keep)
{
    Db::Cursor c;
    if (!c.select(sql, values, error))
        return false;
    int count = 0;
    const QsoStore::CursorRowReader reader(c);
    QsoRow r;
    while (c.next()) {
        reader.read(c, r, read | fromRow);
        if (keep(r))
            rows->append(r, fromRow, c, reader);
        if (++count % 500 == 0 && progress)
            progress(count);
    }
    if (progress)
        progress(count);
    return true;
}
}

QStringList Search::Headers()
{
    return {QStringLiteral("Indice"),   QStringLiteral("ID"),       QStringLiteral("Estación"),
            QStringLiteral("Banda"),    QStringLiteral("Frec"),     QStringLiteral("Modo"),
            QStringLiteral("RSe"),      QStringLiteral("RSr"),      QStringLiteral("Fecha"),
            QStringLiteral("Hora UTC"), QStringLiteral("MiCall"),   QStringLiteral("Operador"),
            QStringLiteral("Observaciones"), QStringLiteral("Mi Grilla"), QStringLiteral("Su Grilla"),
            QStringLiteral("LdA"),      QStringLiteral("Satélite"), QStringLiteral("Provincia")};
}

QList<int> Search::WidthsTwips()
{
    return {0, 0, 1000, 750, 750, 750, 750, 750, 1300, 1000, 1000, 1000, 3000, 1000, 1000, 1000, 1000, 1000};
}

bool Search::IsFilterDate(const QString& text)
{
    return text.trimmed().isEmpty() || !dayKey(text).isEmpty();
}

bool Search::ListLog(const QString& log, QsoRowTable* rows, QString* error, const Progress& progress)
{
    rows->clear();
    // The log's count is kept by the database: the list is made at its size at once.
    rows->reserve(qMax(0, QsoStore::countQsos(log)));
    return walk(QStringLiteral("SELECT %1 FROM Tabla1 WHERE [Nombre Log]=? AND [Modo]<>'' "
                               "ORDER BY [Fecha] DESC, [Hora] DESC, id DESC")
                    .arg(kListedColumns),
                {log}, rows, error, progress, 0, 0, [](QsoRow&) { return true; });
}

bool Search::SearchLog(const QString& log, const Filters& f, QsoRowTable* rows, QString* error,
                       const Progress& progress)
{
    rows->clear();
    QString sql = QStringLiteral("SELECT %1 FROM Tabla1 WHERE [Nombre Log]=? AND [Modo]<>'' ").arg(kListedColumns);
    QVariantList values{log};
    // Typed patterns are bound values, never part of the statement.
    const QList<QPair<const char*, QString>> patterns = {
        {"MyCall", f.myCall}, {"Operador", f.operador}, {"Estacion", f.estacion}, {"Modo", f.modo},
        {"Banda", f.banda}};
    for (const auto& [column, typed] : patterns) {
        if (typed.isEmpty())
            continue;
        sql += QStringLiteral("AND FOLDLIKE(?, [%1]) ").arg(QLatin1String(column));
        values << likePattern(typed.toUpper());
    }
    if (!f.obs.isEmpty()) {
        sql += QStringLiteral("AND FOLDLIKE(?, [Obs]) ");
        values << QStringLiteral("%") + likePattern(f.obs.toUpper()) + QStringLiteral("%");
    }
    if (f.satellite)
        sql += QStringLiteral("AND [Nombre_Sat]<>'' ");
    sql += QStringLiteral("ORDER BY [Fecha] ASC, [Hora] ASC, id ASC");

    const bool hasFrom = !f.from.trimmed().isEmpty();
    const bool hasTo = !f.to.trimmed().isEmpty();
    const QString from = dayKey(f.from);
    const QString to = dayKey(f.to);
    if ((hasFrom && from.isEmpty()) || (hasTo && to.isEmpty())) {
        if (error)
            *error = QStringLiteral("Error en el formato de fecha!");
        return false;
    }

    // The filters read the date and the LdA status; the list then shows the status as a number,
    // and with "Solo Argentinos" the callsign upper-cased.
    using Reader = QsoStore::CursorRowReader;
    const quint32 read = (hasFrom || hasTo) ? 1u << Reader::Fecha : 0;
    const quint32 fromRow = 1u << Reader::LdA | (f.argentineOnly ? 1u << Reader::Estacion : 0);
    return walk(sql, values, rows, error, progress, read, fromRow, [&](QsoRow& r) {
        if (hasFrom || hasTo) {
            const QString day = dayKey(r.Fecha);
            if (day.isEmpty() || (hasFrom && day < from) || (hasTo && day > to))
                return false;
        }
        const int status = int(LeadingNumber(QStringView(r.LdA).trimmed()));
        if (f.argentineOnly) {
            QString call = r.Estacion;
            const CallResult province = ProvinceOfCall(call);
            if (!province.isText() || province.text.isEmpty())
                return false;
            if (f.confirmedOnly && status != 2)
                return false;
            r.Estacion = call;
        }
        // Written into the text's own memory: no allocation per row.
        if (status >= 0 && status <= 9) {
            r.LdA.resize(1);
            r.LdA[0] = QLatin1Char(char('0' + status));
        } else {
            r.LdA = QString::number(status);
        }
        return true;
    });
}

namespace {
using Adif::Value;
using RowValues = std::array<Value, Search::ColumnCount>;

// A record is written in the file's bytes (code page 1252).
void field(QByteArray& bytes, const char* tag, const Value& v, bool* lossy)
{
    Adif::AppendAdifField(bytes, QLatin1String(tag), v, lossy);
}

void fixed(QByteArray& bytes, QLatin1String text)
{
    bytes.append(text.data(), text.size());
}

QString textOf(const Value& v)
{
    return v.isAscii ? QString::fromLatin1(v.ascii.data(), v.ascii.size()) : v.text.toString();
}

bool is(const Value& v, QLatin1String text)
{
    return v.isAscii ? QLatin1String(v.ascii.data(), v.ascii.size()) == text : v.text == text;
}

// Appends the record of a result row to s; false (and why) when its date is no date. *lossy
// becomes true when a value held a character the code page lacks.
bool writeRecord(QByteArray& s, const RowValues& c, bool commentAsQslMsg, bool* lossy, QString* error)
{
    using namespace Search;
    // The date as yyyymmdd: straight from its digits when they are plain ASCII.
    char digits[8];
    QString dateText;
    Value date;
    bool ok = false;
    if (c.at(Fecha).isAscii) {
        ok = Adif::AdifDate(c.at(Fecha).ascii, digits);
        date = Value::ofAscii(QUtf8StringView(digits, 8));
    } else {
        dateText = Adif::AdifDate(c.at(Fecha).text.toString(), &ok);
        date = Value::of(dateText);
    }
    if (!ok) {
        if (error)
            *error = QStringLiteral("La fecha \"%1\" del QSO con %2 no es válida.")
                         .arg(textOf(c.at(Fecha)), textOf(c.at(Estacion)));
        return false;
    }
    // The time without its colons.
    char timeDigits[16];
    QString timeText;
    Value time;
    const Value& hora = c.at(Hora);
    if (hora.isAscii && hora.ascii.size() <= qsizetype(sizeof timeDigits)) {
        qsizetype n = 0;
        for (const char ch : hora.ascii) {
            if (ch != ':')
                timeDigits[n++] = ch;
        }
        time = Value::ofAscii(QUtf8StringView(timeDigits, n));
    } else {
        timeText = textOf(hora).remove(QLatin1Char(':'));
        time = Value::of(timeText);
    }
    const Value& mode = c.at(Modo);
    const Value& satellite = c.at(Satelite);
    field(s, "STATION_CALLSIGN", c.at(MiCall), lossy);
    field(s, "CALL", c.at(Estacion), lossy);
    // One PROP_MODE at most: a satellite QSO is "SAT" whatever its mode.
    const bool sat = !satellite.isEmpty();
    const Adif::OwnModePair* own = nullptr;
    for (const Adif::OwnModePair& m : Adif::kOwnModePairs)
        if (is(mode, m.mode))
            own = &m;
    if (own) {
        Adif::AppendAdifField(s, QLatin1String("MODE"), QUtf8StringView(own->adifMode.data(), own->adifMode.size()));
        if (!sat)
            Adif::AppendAdifField(s, QLatin1String("PROP_MODE"),
                                  QUtf8StringView(own->propMode.data(), own->propMode.size()));
    } else if (is(mode, QLatin1String("DVoice"))) {
        fixed(s, QLatin1String("<MODE:12>DIGITALVOICE"));
    } else {
        field(s, "MODE", mode, lossy);
    }
    field(s, "BAND", c.at(Banda), lossy);
    field(s, "FREQ", c.at(Frec), lossy);
    field(s, "QSO_DATE", date, lossy);
    field(s, "TIME_ON", time, lossy);
    field(s, "RST_SENT", c.at(RSe), lossy);
    field(s, "RST_RCVD", c.at(RSr), lossy);
    if (sat) {
        fixed(s, QLatin1String("<PROP_MODE:3>SAT"));
        field(s, "SAT_NAME", satellite, lossy);
    }
    if (!c.at(Operador).blank())
        field(s, "OPERATOR", c.at(Operador), lossy);
    if (!c.at(Observaciones).blank())
        field(s, "COMMENT", c.at(Observaciones), lossy);
    if (commentAsQslMsg && !c.at(Observaciones).isEmpty())
        field(s, "QSLMSG", c.at(Observaciones), lossy);
    if (!c.at(MiGrilla).blank())
        field(s, "MY_GRIDSQUARE", c.at(MiGrilla), lossy);
    if (!c.at(SuGrilla).blank())
        field(s, "GRIDSQUARE", c.at(SuGrilla), lossy);
    fixed(s, QLatin1String("<EOR>"));
    return true;
}
}

bool Search::AppendAdifRecord(QByteArray& bytes, const QsoRowTable& rows, int row, bool commentAsQslMsg,
                              QString* error, bool* lossy)
{
    // Cells of plain ASCII are written as the bytes the list holds; the others are decoded
    // into texts kept between rows.
    static std::array<QString, ColumnCount> decoded;
    const auto cells = QsoRowTable::split(rows.row(row));
    RowValues values;
    for (size_t k = 0; k < cells.size(); ++k) {
        if (Windows1252::isAscii(cells[k])) {
            values[k] = Value::ofAscii(cells[k]);
        } else {
            Db::assignUtf8(decoded[k], cells[k]);
            values[k] = Value::of(decoded[k]);
        }
    }
    const qsizetype before = bytes.size();
    if (!writeRecord(bytes, values, commentAsQslMsg, lossy, error)) {
        bytes.truncate(before);
        return false;
    }
    return true;
}
