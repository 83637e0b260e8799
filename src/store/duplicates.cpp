#include "store/duplicates.h"

#include "store/database.h"

#include <QDate>
#include <QRegularExpression>
#include <QVariant>

namespace {
// Day, month and four-digit year separated by "/" or "-"; the store's own yyyy-mm-dd too.
bool readDate(const QString& text, QDate* date)
{
    // The two usual forms, dd/mm/yyyy and the store's yyyy-mm-dd, without pattern matching:
    // an import tests every row it reads.
    if (text.size() == 10) {
        const QChar* c = text.constData();
        auto digitsAt = [c](std::initializer_list<int> at) {
            for (int i : at)
                if (c[i].unicode() < '0' || c[i].unicode() > '9')
                    return false;
            return true;
        };
        auto number = [c](int from, int count) {
            int v = 0;
            for (int i = from; i < from + count; ++i)
                v = v * 10 + (c[i].unicode() - '0');
            return v;
        };
        if (c[2] == QLatin1Char('/') && c[5] == QLatin1Char('/') && digitsAt({0, 1, 3, 4, 6, 7, 8, 9})) {
            *date = QDate(number(6, 4), number(3, 2), number(0, 2));
            return date->isValid();
        }
        if (c[4] == QLatin1Char('-') && c[7] == QLatin1Char('-') && digitsAt({0, 1, 2, 3, 5, 6, 8, 9})) {
            *date = QDate(number(0, 4), number(5, 2), number(8, 2));
            return date->isValid();
        }
    }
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
    // hh:mm and hh:mm:ss without pattern matching.
    if ((text.size() == 5 || (text.size() == 8 && text.at(5) == QLatin1Char(':'))) && text.at(2) == QLatin1Char(':')) {
        int v[3] = {0, 0, 0};
        bool ok = true;
        for (int part = 0; part * 3 < text.size(); ++part) {
            const QChar a = text.at(part * 3), b = text.at(part * 3 + 1);
            ok = ok && a.unicode() >= '0' && a.unicode() <= '9' && b.unicode() >= '0' && b.unicode() <= '9';
            v[part] = (a.unicode() - '0') * 10 + (b.unicode() - '0');
        }
        if (ok) {
            if (v[0] > 23 || v[1] > 59 || v[2] > 59)
                return false;
            *minute = v[0] * 60 + v[1];
            return true;
        }
    }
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
    if (!m_query) {
        auto q = std::make_unique<Db::Cursor>();
        QString why;
        if (!q->prepare(QStringLiteral("SELECT id, Fecha, Hora FROM Tabla1 WHERE [Nombre Log]=? AND Modo=? "
                                       "AND Banda=? AND MyCall=? AND Estacion=? ORDER BY id"),
                        &why))
            return failed(why);
        m_query = std::move(q);
    }
    Db::Cursor& q = *m_query;
    QString why;
    if (!q.rerun({logName, mode, band, myCall, station}, &why))
        return failed(why);
    qint64 found = 0;
    QString fecha, hora;
    while (q.next()) {
        Db::assignUtf8(fecha, q.utf8(1));
        Db::assignUtf8(hora, q.utf8(2));
        StoredDate::fromStoredInPlace(fecha);
        StoredTime::fromStoredInPlace(hora);
        qint64 moment = 0;
        // A row whose date or time is empty or unreadable has no moment: it is passed over.
        if (fecha.isEmpty() || hora.isEmpty() || !readMoment(fecha, hora, &moment))
            continue;
        if (qAbs(moment - newMoment) < 10) {
            found = q.integer(0);
            break;
        }
    }
    if (!found && q.failed(&why))
        return failed(why);
    q.stop();
    return found;
}
