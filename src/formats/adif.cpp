#include "formats/adif.h"

#include "formats/textfile.h"
#include "formats/windows1252.h"

#include <QDate>
#include <QRegularExpression>
#include <QTimeZone>

#include <cstdio>

namespace {
template <typename Tag>
void appendField(QString& line, Tag tag, const QString& value)
{
    // The file holds one byte for every character in code page 1252 (one "?" for each the
    // code page lacks), so the length counts the characters as they will be written.
    const QString written = Windows1252::representable(value);
    line += QLatin1Char('<');
    line += tag;
    line += QLatin1Char(':');
    char digits[24];
    const int n = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(written.size()));
    line += QLatin1String(digits, n);
    line += QLatin1Char('>');
    line += written;
}
}

QString Adif::AdifField(const QString& tag, const QString& value)
{
    QString field;
    field.reserve(tag.size() + value.size() + 8);
    appendField(field, tag, value);
    return field;
}

void Adif::AppendAdifField(QString& line, QLatin1String tag, const QString& value)
{
    appendField(line, tag, value);
}

QStringList Adif::AdifHeader(const QString& version, const QDateTime& nowUtc)
{
    const QDateTime utc = nowUtc.toTimeZone(QTimeZone::utc());
    return {QStringLiteral("ADIF exportado por ZQ Logger Tirvane"),
            AdifField(QStringLiteral("PROGRAMID"), QStringLiteral("ZQ Logger Tirvane")),
            AdifField(QStringLiteral("PROGRAMVERSION"), version),
            AdifField(QStringLiteral("ADIF_VER"), QStringLiteral("3.04")),
            AdifField(QStringLiteral("CREATED_TIMESTAMP"), utc.toString(QStringLiteral("yyyyMMdd HHmmss"))),
            QStringLiteral("<EOH>")};
}

QString Adif::AdifDate(const QString& ddmmyyyy, bool* ok)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})[/. -](\\d{1,2})[/. -](\\d{4})\\s*$"));
    const auto m = re.match(ddmmyyyy);
    const QDate d = m.hasMatch() ? QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt())
                                 : QDate();
    *ok = d.isValid();
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString();
}

QString Adif::AdifTime(const QString& time)
{
    // "hh:mm:ss" is cut to hours and minutes first.
    const QStringList parts = time.trimmed().split(QLatin1Char(':'));
    if (parts.size() >= 2)
        return parts.at(0) + parts.at(1);
    return QString(time).remove(QLatin1Char(':'));
}

QByteArray Adif::AdifFileBytes(const QStringList& header, const QStringList& records, bool endOfFile)
{
    QByteArray bytes;
    qsizetype size = 8;
    for (const QString& l : header)
        size += l.size() + 2;
    for (const QString& l : records)
        size += l.size() + 2;
    bytes.reserve(size);
    for (const QStringList* part : {&header, &records}) {
        for (const QString& l : *part) {
            bytes += Windows1252::encode(l);
            bytes += "\r\n";
        }
    }
    if (endOfFile)
        bytes += "<EOF>\r\n";
    return bytes;
}
