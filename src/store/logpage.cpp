#include "store/logpage.h"

#include "store/database.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace {
// The rows of the list; the condition on Modo lets the partial index serve the read.
const char* kRows = "SELECT * FROM Tabla1 WHERE [Nombre Log]=? AND [Modo]<>''";
const char* kNewestFirst = " ORDER BY [Fecha] DESC, [Hora] DESC, id DESC";
const char* kOldestFirst = " ORDER BY [Fecha] ASC, [Hora] ASC, id ASC";

QVariant keyValue(const QVariant& v)
{
    return v.isNull() ? QVariant() : QVariant(v.toString());
}

// Appends the rows of one read to page, in the order read.
bool read(const QString& log, const QString& where, const QVariantList& values, bool newestFirst, int limit,
          int offset, LogPage::Page* page, QString* error)
{
    if (limit <= 0)
        return true;
    QSqlQuery q;
    QVariantList all = {log};
    all << values << limit << offset;
    const QString sql = QLatin1String(kRows) + where + QLatin1String(newestFirst ? kNewestFirst : kOldestFirst)
                        + QStringLiteral(" LIMIT ? OFFSET ?");
    if (!Db::select(q, sql, all, error))
        return false;
    const QSqlRecord rec = q.record();
    const int fecha = rec.indexOf(QStringLiteral("Fecha"));
    const int hora = rec.indexOf(QStringLiteral("Hora"));
    while (q.next()) {
        LogPage::Key key;
        key.fecha = keyValue(q.value(fecha));
        key.hora = keyValue(q.value(hora));
        QsoRow row = QsoStore::fromQuery(q);
        key.id = row.id;
        page->rows << row;
        page->keys << key;
    }
    return true;
}

void reverse(LogPage::Page* page)
{
    std::reverse(page->rows.begin(), page->rows.end());
    std::reverse(page->keys.begin(), page->keys.end());
}

struct Step {
    QString where;
    QVariantList values;
};

// Reads the steps one after the other until count rows are in: each step is one stretch of
// the order, read along the index.
bool readSteps(const QString& log, const QList<Step>& steps, bool newestFirst, int count, LogPage::Page* page,
               QString* error)
{
    for (const Step& step : steps) {
        const int missing = count - int(page->rows.size());
        if (missing <= 0)
            break;
        if (!read(log, step.where, step.values, newestFirst, missing, 0, page, error))
            return false;
    }
    return true;
}
}

bool LogPage::readAt(const QString& log, int offset, int count, int total, Page* page, QString* error)
{
    *page = Page();
    offset = qMax(0, offset);
    const int wanted = qMin(count, total - offset);
    if (wanted <= 0 && offset > 0)
        return true;
    // The first page is always read, also of a log counted empty: one step on the index.
    const int below = total - offset - wanted; // rows older than the page
    if (offset <= below)
        return read(log, QString(), {}, true, count, offset, page, error);
    // Nearer the oldest end: read from there and turn the rows round.
    if (!read(log, QString(), {}, false, wanted, below, page, error))
        return false;
    reverse(page);
    return true;
}

// Older rows than key, in the order: the rest of its date and time (lower ids), its date with
// an earlier or no time, then earlier dates and no date. NULL sorts below every text.
bool LogPage::readAfter(const QString& log, const Key& key, bool inclusive, int count, Page* page, QString* error)
{
    *page = Page();
    QList<Step> steps;
    steps << Step{QStringLiteral(" AND [Fecha] IS ? AND [Hora] IS ? AND id %1 ?")
                      .arg(inclusive ? QStringLiteral("<=") : QStringLiteral("<")),
                  {key.fecha, key.hora, key.id}};
    if (!key.hora.isNull())
        steps << Step{QStringLiteral(" AND [Fecha] IS ? AND [Hora] < ?"), {key.fecha, key.hora}}
              << Step{QStringLiteral(" AND [Fecha] IS ? AND [Hora] IS NULL"), {key.fecha}};
    if (!key.fecha.isNull())
        steps << Step{QStringLiteral(" AND [Fecha] < ?"), {key.fecha}}
              << Step{QStringLiteral(" AND [Fecha] IS NULL"), {}};
    return readSteps(log, steps, true, count, page, error);
}

// Newer rows than key, nearest first: the rest of its date and time (higher ids), its date
// with a later time, then later dates; turned round at the end.
bool LogPage::readBefore(const QString& log, const Key& key, int count, Page* page, QString* error)
{
    *page = Page();
    QList<Step> steps;
    steps << Step{QStringLiteral(" AND [Fecha] IS ? AND [Hora] IS ? AND id > ?"), {key.fecha, key.hora, key.id}};
    if (key.hora.isNull())
        steps << Step{QStringLiteral(" AND [Fecha] IS ? AND [Hora] IS NOT NULL"), {key.fecha}};
    else
        steps << Step{QStringLiteral(" AND [Fecha] IS ? AND [Hora] > ?"), {key.fecha, key.hora}};
    if (key.fecha.isNull())
        steps << Step{QStringLiteral(" AND [Fecha] IS NOT NULL"), {}};
    else
        steps << Step{QStringLiteral(" AND [Fecha] > ?"), {key.fecha}};
    if (!readSteps(log, steps, false, count, page, error))
        return false;
    reverse(page);
    return true;
}
