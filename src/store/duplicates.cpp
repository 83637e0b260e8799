#include "store/duplicates.h"

#include "store/database.h"

#include <QDate>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {
// Day, month and four-digit year separated by "/" or "-"; the store's own yyyy-mm-dd too.
bool readDate(const QString& text, QDate* date)
{
    static const QRegularExpression dmy(QStringLiteral("^\\s*(\\d{1,2})[/-](\\d{1,2})[/-](\\d{4})\\s*$"));
    static const QRegularExpression iso(QStringLiteral("^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})\\s*$"));
    QRegularExpressionMatch m = dmy.match(text);
    if (m.hasMatch()) {
        *date = QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
        return date->isValid();
    }
    m = iso.match(text);
    if (m.hasMatch()) {
        *date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        return date->isValid();
    }
    return false;
}

// Hours and minutes, seconds when present; the result is the minute of the day (seconds are
// dropped: moments compare by their whole-minute marks).
bool readMinuteOfDay(const QString& text, int* minute)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return false;
    const int h = m.captured(1).toInt();
    const int mi = m.captured(2).toInt();
    const int s = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    if (h > 23 || mi > 59 || s > 59)
        return false;
    *minute = h * 60 + mi;
    return true;
}

bool readMoment(const QString& date, const QString& time, qint64* minutes)
{
    QDate d;
    int m = 0;
    if (!readDate(date, &d) || !readMinuteOfDay(time, &m))
        return false;
    *minutes = d.toJulianDay() * 1440 + m;
    return true;
}
}

qint64 FindRecentDuplicate(const QString& logName, const QString& myCall, const QString& station,
                           const QString& qsoDate, const QString& qsoTime, const QString& band,
                           const QString& mode, QString* error)
{
    DuplicateFinder finder;
    return finder.find(logName, myCall, station, qsoDate, qsoTime, band, mode, error);
}

qint64 DuplicateFinder::find(const QString& logName, const QString& myCall, const QString& station,
                             const QString& qsoDate, const QString& qsoTime, const QString& band,
                             const QString& mode, QString* error)
{
    if (qsoDate.isEmpty())
        return 0;
    qint64 newMoment = 0;
    if (!readMoment(qsoDate, qsoTime, &newMoment))
        return 0; // no moment to compare with: the QSO counts as new
    auto failed = [error](const QString& why) {
        if (error)
            *error = QStringLiteral("No se pudo buscar QSOs duplicados.\n%1").arg(why);
        return qint64(-1);
    };
    if (!m_prepared) {
        QString why;
        if (!Db::open(&why))
            return failed(why);
        m_query = QSqlQuery(Db::connection());
        m_query.setForwardOnly(true);
        if (!m_query.prepare(QStringLiteral("SELECT id, Fecha, Hora FROM Tabla1 WHERE [Nombre Log]=? AND Modo=? "
                                            "AND Banda=? AND MyCall=? AND Estacion=? ORDER BY id")))
            return failed(m_query.lastError().text());
        m_prepared = true;
    }
    QSqlQuery& q = m_query;
    int k = 0;
    for (const QString& v : {logName, mode, band, myCall, station})
        q.bindValue(k++, v);
    if (!q.exec())
        return failed(q.lastError().text());
    qint64 found = 0;
    while (q.next()) {
        const QString fecha = q.value(1).toString();
        const QString hora = q.value(2).toString();
        qint64 moment = 0;
        // A row whose date or time is empty or unreadable has no moment: it is passed over.
        if (fecha.isEmpty() || hora.isEmpty() || !readMoment(fecha, hora, &moment))
            continue;
        if (qAbs(moment - newMoment) < 10) {
            found = q.value(0).toLongLong();
            break;
        }
    }
    if (!found && q.lastError().isValid())
        return failed(q.lastError().text());
    q.finish();
    return found;
}
