#include "formats/adif.h"

#include "app/state.h"
#include "formats/exportfile.h"
#include "formats/textfile.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/platform.h"

#include <QDate>
#include <QTimeZone>
#include <QWidget>

#include <cstdio>

namespace {
const QString kTitle = QStringLiteral("Exportar a ADIF ...");
const QString kFilter = QStringLiteral("ADIF (*.adi)");
}

namespace {
template <typename Tag>
void appendField(QString& line, Tag tag, const QString& value)
{
    line += QLatin1Char('<');
    line += tag;
    line += QLatin1Char(':');
    // The file holds one byte for every character (toLatin1 makes each one outside Latin-1 a
    // "?"), so the length is the value's size either way.
    char digits[24];
    const int n = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value.size()));
    line += QLatin1String(digits, n);
    line += QLatin1Char('>');
    for (const QChar c : value) {
        if (c.unicode() > 0xFF) {
            line += QString::fromLatin1(value.toLatin1());
            return;
        }
    }
    line += value; // nearly every value: Latin-1 already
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
    // d/m/yyyy or dd/mm/yyyy, the parts apart by "/", ".", "-" or a blank, blanks around
    // (read for every row of a whole log: no pattern matching).
    *ok = false;
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || (c.unicode() >= 9 && c.unicode() <= 13); };
    QStringView v(ddmmyyyy);
    while (!v.isEmpty() && blank(v.front()))
        v = v.mid(1);
    while (!v.isEmpty() && blank(v.back()))
        v.chop(1);
    int part[3] = {0, 0, 0};
    qsizetype at = 0;
    for (int i = 0; i < 3; ++i) {
        const qsizetype from = at;
        while (at < v.size() && v[at].unicode() >= '0' && v[at].unicode() <= '9')
            part[i] = part[i] * 10 + (v[at++].unicode() - '0');
        const qsizetype digits = at - from;
        if (i < 2 ? (digits < 1 || digits > 2) : digits != 4)
            return {};
        if (i < 2) {
            if (at >= v.size())
                return {};
            const QChar sep = v[at++];
            if (sep != QLatin1Char('/') && sep != QLatin1Char('.') && sep != QLatin1Char('-') && sep != QLatin1Char(' '))
                return {};
        }
    }
    if (at != v.size() || !QDate::isValid(part[2], part[1], part[0]))
        return {};
    *ok = true;
    const char out[8] = {char('0' + part[2] / 1000), char('0' + part[2] / 100 % 10), char('0' + part[2] / 10 % 10),
                         char('0' + part[2] % 10),   char('0' + part[1] / 10),       char('0' + part[1] % 10),
                         char('0' + part[0] / 10),   char('0' + part[0] % 10)};
    return QString::fromLatin1(out, 8);
}

QString Adif::AdifTime(const QString& time)
{
    // "hh:mm" as the lists show it (read for every row of a whole log): the four digits.
    if (time.size() == 5 && time.at(2) == QLatin1Char(':')) {
        const QChar kept[4] = {time.at(0), time.at(1), time.at(3), time.at(4)};
        bool plain = true;
        for (const QChar c : kept)
            plain = plain && c != QLatin1Char(':') && !c.isSpace();
        if (plain)
            return QString(kept, 4);
    }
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
            bytes += l.toLatin1();
            bytes += "\r\n";
        }
    }
    if (endOfFile)
        bytes += "<EOF>\r\n";
    return bytes;
}

Adif::SaveResult Adif::AdifSaveFlow(QWidget* window, const RecordWriter& records, const std::function<void()>& prepare,
                                    const SaveOptions& options)
{
    Dialogs* dialogs = platform().dialogs;
    const QString path = ExportFile::ChooseExportFile(window, kTitle, kFilter, false);
    if (path.isEmpty())
        return SaveResult::Cancelled;
    if (prepare)
        prepare();

    QStringList lines;
    QString error;
    if (!records(&lines, &error)) {
        if (!error.isEmpty())
            dialogs->message(window, QStringLiteral("No se pudo exportar el archivo %1:\n%2").arg(path, error),
                             MsgIcon::Critical);
        return SaveResult::Failed;
    }
    const QString version = app().ProgramVersion.isEmpty() ? QString::fromLatin1(kProgramVersion)
                                                           : app().ProgramVersion;
    const QDateTime now = platform().clock ? platform().clock->now() : QDateTime::currentDateTime();
    const QByteArray bytes = AdifFileBytes(AdifHeader(version, now), lines, options.endOfFile);
    // Written beside the target and put in its place when complete: a failure never leaves a
    // truncated file.
    if (!TextFile::writeBytes(path, bytes, &error)) {
        dialogs->message(window, error, MsgIcon::Critical);
        return SaveResult::Failed;
    }

    if (window && options.hideWindow)
        window->hide();
    ExportFile::OfferToOpenSaved(window, path);
    return SaveResult::Saved;
}
