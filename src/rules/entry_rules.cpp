#include "rules/entry_rules.h"

#include <QDate>

namespace {
bool isAsciiDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

bool isAsciiUpper(QChar c)
{
    return c.unicode() >= 'A' && c.unicode() <= 'Z';
}
}

double LeadingNumber(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    const qsizetype start = i;
    const bool minus = i < n && text.at(i) == QLatin1Char('-');
    if (i < n && (text.at(i) == QLatin1Char('+') || minus))
        ++i;
    bool digits = false;
    bool point = false;
    // A whole number of up to 15 digits (nearly every one read: statuses, ids) is exact as it is
    // counted; others go through the number parser.
    qint64 whole = 0;
    int count = 0;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (isAsciiDigit(c)) {
            digits = true;
            if (!point && ++count <= 15)
                whole = whole * 10 + (c.unicode() - '0');
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return 0;
    if (!point && count <= 15)
        return minus ? -double(whole) : double(whole);
    return text.mid(start, i - start).toDouble();
}

QChar FilterKey(KeyRule rule, QChar c)
{
    if (c == QLatin1Char('\b'))
        return c;
    if (c == QLatin1Char('?'))
        return rule == KeyRule::Khz ? QChar() : c;
    // Every key a rule lets through is plain ASCII; letters beyond A to Z (Ñ, accented letters,
    // and those whose upper case happens to be ASCII) are dropped.
    if (c.unicode() >= 128)
        return QChar();
    const QChar up = c.toUpper();
    const bool digit = isAsciiDigit(up);
    bool pass = false;
    switch (rule) {
    case KeyRule::Callsign:
        pass = digit || isAsciiUpper(up) || up == QLatin1Char('/');
        break;
    case KeyRule::CallPattern:
        pass = digit || isAsciiUpper(up) || up == QLatin1Char('/') || up == QLatin1Char('*');
        break;
    case KeyRule::Grid:
        pass = digit || isAsciiUpper(up);
        break;
    case KeyRule::Date:
        pass = digit || up == QLatin1Char('/');
        break;
    case KeyRule::Time:
        pass = digit || up == QLatin1Char(':');
        break;
    case KeyRule::Digit:
    case KeyRule::Khz:
        pass = digit;
        break;
    case KeyRule::UtcOffset:
        pass = digit || up == QLatin1Char('-');
        break;
    case KeyRule::Frequency:
        pass = digit || up == QLatin1Char('.');
        break;
    }
    return pass ? up : QChar();
}

QString FilterText(KeyRule rule, const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char('\b'))
            continue; // a backspace is a key, never a character of the text
        if (rule == KeyRule::Date && c == QLatin1Char('-')) {
            out += c;
            continue;
        }
        const QChar kept = FilterKey(rule, c);
        if (!kept.isNull())
            out += kept;
    }
    return out;
}

QString DropControlCharacters(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.category() != QChar::Other_Control)
            out += c;
    }
    return out;
}

QString CleanPastedText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    int blanks = 0; // owed for the tabs and line breaks since the last character kept
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            if (!out.isEmpty())
                ++blanks;
            continue;
        }
        if (c.category() == QChar::Other_Control)
            continue;
        out += QString(blanks, QLatin1Char(' '));
        blanks = 0;
        out += c;
    }
    return out;
}

bool HasControlCharacter(const QString& text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x7f)
            continue; // printable ASCII: no category to look up
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

int IsInvalidDate(const QString& text)
{
    if (text.size() != 10 || text.at(2) != QLatin1Char('/') || text.at(5) != QLatin1Char('/'))
        return 1;
    for (int i : {0, 1, 3, 4, 6, 7, 8, 9}) {
        if (!isAsciiDigit(text.at(i)))
            return 1;
    }
    const int day = text.left(2).toInt();
    const int month = text.mid(3, 2).toInt();
    const int year = text.mid(6, 4).toInt();
    if (day > 31 || month > 12)
        return 1;
    // A year written below 0100 is no year of a QSO: it is refused rather than read as a
    // two-digit year of some century.
    if (year < 100)
        return 1;
    return QDate(year, month, day).isValid() ? 0 : 1;
}

int IsInvalidTime(const QString& text)
{
    if (text.size() != 5 || text.at(2) != QLatin1Char(':'))
        return 1;
    if (LeadingNumber(text.left(2)) > 23)
        return 1;
    if (LeadingNumber(text.mid(3, 2)) > 59)
        return 1;
    return 0;
}

int ReportLength(const QString& mode)
{
    return (mode == QLatin1String("CW") || mode == QLatin1String("Sat CW")) ? 3 : 2;
}

QString DefaultReport(const QString& mode)
{
    return ReportLength(mode) == 3 ? QStringLiteral("599") : QStringLiteral("59");
}

int IsInvalidReport(const QString& report, const QString& mode)
{
    const int n = ReportLength(mode);
    if (report.size() != n)
        return 1;
    if (n == 2) {
        const double first = LeadingNumber(report.left(1));
        if (first < 1 || first > 5)
            return 1;
    } else {
        const double second = LeadingNumber(report.mid(1, 1));
        if (second < 1 || second > 9)
            return 1;
    }
    if (LeadingNumber(report.right(1)) < 1)
        return 1;
    return 0;
}

namespace {
bool reportFailsEntryCheck(const QString& report, int n)
{
    if (report.size() != n)
        return true;
    const double first = LeadingNumber(report.left(1));
    if (first < 1 || first > 5)
        return true;
    return LeadingNumber(report.right(1)) < 1;
}
}

QString CheckEntryLine(const QString& call, const QString& rsr, const QString& rse, const QString& mode)
{
    if (call.isEmpty())
        return QStringLiteral("Falta el Corresponsal!");
    const int n = ReportLength(mode);
    if (reportFailsEntryCheck(rsr, n))
        return QStringLiteral("Reporte Recibido no válido!");
    if (reportFailsEntryCheck(rse, n))
        return QStringLiteral("Reporte Enviado no válido!");
    return QString();
}

QString CutGridToRule(const QString& text)
{
    QString s = text;
    while (!s.isEmpty()) {
        const qsizetype n = s.size();
        const QChar last = s.at(n - 1);
        const bool wantLetter = n == 1 || n == 2 || n == 5 || n == 6;
        if (wantLetter ? isAsciiUpper(last) : isAsciiDigit(last))
            break;
        s.chop(1);
    }
    return s;
}

QString KeysOf(KeyRule rule)
{
    QString keys;
    for (char16_t c = 32; c < 127; ++c) {
        if (FilterKey(rule, QChar(c)) == QChar(c))
            keys += QChar(c);
    }
    return keys;
}

QStringList CallsignPositions()
{
    return QStringList(10, KeysOf(KeyRule::Callsign));
}

QStringList LocatorPositions()
{
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX");
    const QString digits = QStringLiteral("0123456789");
    return {letters.left(18), letters.left(18), digits, digits, letters, letters};
}

QString FormatTimeHhMm(const QString& text)
{
    // Reads "h:m", "hh:mm" or "hh:mm:ss" (one or two digits each, blanks around allowed);
    // anything else does not read as a time.
    // The stored form "hh:mm" or "hh:mm:ss" needs no splitting (long lists read many).
    if (IsStoredTime(text))
        return text.size() == 5 ? text : text.left(5);
    const QString t = text.trimmed();
    const QStringList parts = t.split(QLatin1Char(':'));
    if (parts.size() < 2 || parts.size() > 3)
        return text;
    int values[3] = {0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& p = parts.at(i);
        if (p.isEmpty() || p.size() > 2 || !isAsciiDigit(p.at(0)) || (p.size() == 2 && !isAsciiDigit(p.at(1))))
            return text;
        values[i] = p.toInt();
    }
    if (values[0] > 23 || values[1] > 59 || values[2] > 59)
        return text;
    return QStringLiteral("%1:%2").arg(values[0], 2, 10, QLatin1Char('0')).arg(values[1], 2, 10, QLatin1Char('0'));
}

namespace {
char16_t unitAt(QStringView text, qsizetype i)
{
    return text[i].unicode();
}

char16_t unitAt(QUtf8StringView text, qsizetype i)
{
    return uchar(text.data()[i]); // a byte of a longer character is no digit and no ":"
}

template <typename View>
bool storedTime(View text)
{
    const qsizetype n = text.size();
    auto digit = [&](qsizetype i, char16_t most) { return unitAt(text, i) >= u'0' && unitAt(text, i) <= most; };
    if (n != 5 && !(n == 8 && unitAt(text, 5) == u':' && digit(6, u'5') && digit(7, u'9')))
        return false;
    return unitAt(text, 2) == u':' && digit(0, u'2') && digit(1, unitAt(text, 0) == u'2' ? u'3' : u'9')
           && digit(3, u'5') && digit(4, u'9');
}
}

bool IsStoredTime(QStringView text)
{
    return storedTime(text);
}

bool IsStoredTime(QUtf8StringView text)
{
    return storedTime(text);
}

bool HasLetterAndDigit(const QString& text)
{
    bool letter = false, digit = false;
    for (QChar c : text) {
        letter = letter || isAsciiUpper(c);
        digit = digit || isAsciiDigit(c);
    }
    return letter && digit;
}
