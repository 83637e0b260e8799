#include "edit_search/search.h"

#include "formats/adif.h"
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

bool isBlank(const QString& s)
{
    return s.trimmed().isEmpty();
}

// The columns a result row shows, read by name (QsoStore::CursorRowReader): no other column
// is read, so a long log is not converted column by column for nothing.
const QString kListedColumns = QStringLiteral("id, Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, Obs, "
                                              "Operador, Frecuencia, MiGrid, SuGrid, LdA, Nombre_Sat, Argento");

// fromRow: the fields keep may change, which the row then shows as changed.
bool walk(const QString& sql, const QVariantList& values, QsoRowTable* rows, QString* error,
          const Search::Progress& progress, quint32 fromRow, const std::function<bool(QsoRow&)>& keep)
{
    Db::Cursor c;
    if (!c.select(sql, values, error))
        return false;
    int read = 0;
    const QsoStore::CursorRowReader reader(c);
    QsoRow r;
    // Only the texts the filters and the rewritten cells need are decoded; the list copies
    // the others as stored.
    const quint32 decoded = QsoRowTable::kRewrittenFields | fromRow;
    while (c.next()) {
        reader.read(c, r, decoded);
        if (keep(r))
            rows->append(r, fromRow, c, reader);
        if (++read % 500 == 0 && progress)
            progress(read);
    }
    if (progress)
        progress(read);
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
                {log}, rows, error, progress, 0, [](QsoRow&) { return true; });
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

    const quint32 estacion = 1u << QsoStore::CursorRowReader::Estacion;
    return walk(sql, values, rows, error, progress, f.argentineOnly ? estacion : 0, [&](QsoRow& r) {
        if (hasFrom || hasTo) {
            const QString day = dayKey(r.Fecha);
            if (day.isEmpty() || (hasFrom && day < from) || (hasTo && day > to))
                return false;
        }
        const QString lda = r.LdA.trimmed();
        const int status = int(LeadingNumber(lda));
        if (f.argentineOnly) {
            QString call = r.Estacion;
            const CallResult province = ProvinceOfCall(call);
            if (!province.isText() || province.text.isEmpty())
                return false;
            if (f.confirmedOnly && status != 2)
                return false;
            r.Estacion = call;
        }
        r.LdA = QString::number(status);
        return true;
    });
}

namespace {
using RowTexts = std::array<QString, Search::ColumnCount>;
bool adifRecord(const RowTexts& c, bool commentAsQslMsg, QString* line, QString* error);
}

bool Search::AdifRecord(const QStringList& cells, bool commentAsQslMsg, QString* line, QString* error)
{
    RowTexts texts;
    for (int k = 0; k < ColumnCount && k < cells.size(); ++k)
        texts[k] = cells.at(k);
    return adifRecord(texts, commentAsQslMsg, line, error);
}

bool Search::AdifRecord(const QsoRowTable& rows, int row, bool commentAsQslMsg, QString* line, QString* error)
{
    // The cells are decoded into texts kept between rows, so a long export allocates little.
    static RowTexts texts;
    const auto cells = QsoRowTable::split(rows.row(row));
    for (int k = 0; k < ColumnCount; ++k)
        Db::assignUtf8(texts[k], cells[size_t(k)]);
    return adifRecord(texts, commentAsQslMsg, line, error);
}

namespace {
bool adifRecord(const RowTexts& c, bool commentAsQslMsg, QString* line, QString* error)
{
    using namespace Search;
    // Each field is written into the line itself.
    auto field = [](QString& line, const char* tag, const QString& value) {
        Adif::AppendAdifField(line, QLatin1String(tag), value);
    };
    bool ok = false;
    const QString date = Adif::AdifDate(c.at(Fecha), &ok);
    if (!ok) {
        if (error)
            *error = QStringLiteral("La fecha \"%1\" del QSO con %2 no es válida.").arg(c.at(Fecha), c.at(Estacion));
        return false;
    }
    const QString& mode = c.at(Modo);
    const QString& satellite = c.at(Satelite);
    // The line is written into one buffer kept between rows and then kept at its own size.
    static QString s;
    s.resize(0);
    s.reserve(1024);
    field(s, "STATION_CALLSIGN", c.at(MiCall));
    field(s, "CALL", c.at(Estacion));
    // One PROP_MODE at most: a satellite QSO is "SAT" whatever its mode.
    const bool sat = !satellite.isEmpty();
    if (mode == QLatin1String("Echo")) {
        s += QStringLiteral("<MODE:2>FM");
        if (!sat)
            s += QStringLiteral("<PROP_MODE:3>ECH");
    } else if (mode == QLatin1String("Echo IP")) {
        s += QStringLiteral("<MODE:3>VOI");
        if (!sat)
            s += QStringLiteral("<PROP_MODE:3>ECH");
    } else if (mode == QLatin1String("DV IP")) {
        s += QStringLiteral("<MODE:12>DIGITALVOICE");
        if (!sat)
            s += QStringLiteral("<PROP_MODE:8>INTERNET");
    } else if (mode == QLatin1String("DVoice")) {
        s += QStringLiteral("<MODE:12>DIGITALVOICE");
    } else {
        field(s, "MODE", mode);
    }
    field(s, "BAND", c.at(Banda));
    field(s, "FREQ", c.at(Frec));
    field(s, "QSO_DATE", date);
    field(s, "TIME_ON", QString(c.at(Hora)).remove(QLatin1Char(':')));
    field(s, "RST_SENT", c.at(RSe));
    field(s, "RST_RCVD", c.at(RSr));
    if (sat) {
        s += QStringLiteral("<PROP_MODE:3>SAT");
        field(s, "SAT_NAME", satellite);
    }
    if (!isBlank(c.at(Operador)))
        field(s, "OPERATOR", c.at(Operador));
    if (!isBlank(c.at(Observaciones)))
        field(s, "COMMENT", c.at(Observaciones));
    if (commentAsQslMsg && !c.at(Observaciones).isEmpty())
        field(s, "QSLMSG", c.at(Observaciones));
    if (!isBlank(c.at(MiGrilla)))
        field(s, "MY_GRIDSQUARE", c.at(MiGrilla));
    if (!isBlank(c.at(SuGrilla)))
        field(s, "GRIDSQUARE", c.at(SuGrilla));
    s += QStringLiteral("<EOR>");
    *line = QString(s.constData(), s.size());
    return true;
}
}
