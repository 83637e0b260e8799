#include "main_window/satellites.h"

#include "core/programfolder.h"
#include "formats/textfile.h"
#include "rules/entry_rules.h"

#include <QRegularExpression>

SatelliteEntry SplitSatelliteLine(const QString& line)
{
    SatelliteEntry e;
    QString* fixed[] = {&e.name, &e.uplinkBand, &e.downlinkBand, &e.mode};
    qsizetype pos = 0;
    for (QString* field : fixed) {
        const qsizetype semi = line.indexOf(QLatin1Char(';'), pos);
        if (semi < 0) {
            // A line with fewer fields than the file's own writers make: the rest is empty.
            *field = line.mid(pos);
            return e;
        }
        *field = line.mid(pos, semi - pos);
        pos = semi + 1;
    }
    e.afterMode = line.mid(pos);
    const qsizetype fifth = e.afterMode.indexOf(QLatin1Char(';'));
    if (fifth < 0) {
        e.subTone = e.afterMode;
    } else {
        e.subTone = e.afterMode.left(fifth);
        e.uplinkFreq = e.afterMode.mid(fifth + 1);
    }
    return e;
}

QString JoinSatelliteLine(const SatelliteEntry& e)
{
    return QStringList{e.name, e.uplinkBand, e.downlinkBand, e.mode, e.subTone, e.uplinkFreq}.join(QLatin1Char(';'));
}

QString SatelliteFile::path()
{
    return ProgramFolder::file(QStringLiteral("satelites.txt"));
}

QString SatelliteFile::lastPath()
{
    return ProgramFolder::file(QStringLiteral("memsat.ini"));
}

const QStringList& SatelliteFile::defaultLines()
{
    static const QStringList lines = {
        QStringLiteral("AO-7;70cm;2m;SSB;100.4"),  QStringLiteral("AO-73;70cm;2m;SSB; "),
        QStringLiteral("XW-2A;70cm;2m;SSB; "),     QStringLiteral("XW-2B;70cm;2m;SSB; "),
        QStringLiteral("XW-2C;70cm;2m;SSB; "),     QStringLiteral("XW-2D;70cm;2m;SSB; "),
        QStringLiteral("XW-2F;70cm;2m;SSB; "),     QStringLiteral("CAS-4A;70cm;2m;SSB; "),
        QStringLiteral("CAS-4B;70cm;2m;SSB; "),    QStringLiteral("LILACSAT-2;2m;70cm;SSB;"),
        QStringLiteral("FO-29;2m;70cm;SSB; "),     QStringLiteral("SO-50;2m;70cm;FM;67.0"),
        QStringLiteral("AO-85;70cm;2m;FM;67.0"),   QStringLiteral("IO-86;2m;70cm;FM;88.5"),
        QStringLiteral("AO-91;70cm;2m;FM;67.0"),   QStringLiteral("AO-92;70cm;2m;FM;67.0")};
    return lines;
}

bool SatelliteFile::read(QStringList* lines, QString* error)
{
    QStringList all;
    if (!TextFile::readLines(path(), &all, error))
        return false;
    lines->clear();
    for (const QString& line : all) {
        if (!line.trimmed().isEmpty())
            lines->append(line);
    }
    return true;
}

bool SatelliteFile::write(const QStringList& lines, QString* error)
{
    return TextFile::writeLines(path(), lines, error);
}

bool WriteDefaultSatelliteFile(QString* error)
{
    return SatelliteFile::write(SatelliteFile::defaultLines(), error);
}

QStringList SatelliteNames()
{
    QStringList lines;
    if (!SatelliteFile::read(&lines, nullptr))
        lines = SatelliteFile::defaultLines();
    QStringList names;
    for (const QString& line : lines)
        names << SplitSatelliteLine(line).name;
    return names;
}

bool SaveLastSatellite(const QString& name, QString* error)
{
    return TextFile::writeLines(SatelliteFile::lastPath(), {name}, error);
}

QString ReadLastSatellite()
{
    QString line;
    if (!TextFile::readFirstLine(SatelliteFile::lastPath(), &line))
        return QString();
    return line;
}

UplinkParts UplinkPartsFromCaption(const QString& caption)
{
    const QString t = QString(caption).remove(QStringLiteral("Subida: "));
    const double band = LeadingNumber(t);
    UplinkParts parts;
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    if (blank >= 0) {
        const QString freq = t.mid(blank + 1);
        // A whole frequency splits at its point, so a four-digit MHz part (23 cm) stays whole.
        static const QRegularExpression whole(QStringLiteral("^(\\d+)\\.(\\d{3})$"));
        const QRegularExpressionMatch m = whole.match(freq);
        if (m.hasMatch()) {
            parts.mhz = m.captured(1);
            parts.khz = m.captured(2);
        } else {
            const QString p = freq.left(7);
            parts.mhz = p.left(3);
            parts.khz = p.right(3);
        }
    }
    if (parts.mhz.trimmed().isEmpty()) {
        if (band == 70)
            return {QStringLiteral("435"), QStringLiteral("550")};
        if (band == 2)
            return {QStringLiteral("145"), QStringLiteral("550")};
        return {};
    }
    // An uplink written by hand in another form gives nothing rather than letters in the boxes.
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    if (!digits.match(parts.mhz).hasMatch() || !digits.match(parts.khz).hasMatch())
        return {};
    return parts;
}

QString CheckSatFrequency(const QString& band, const QString& freq)
{
    if (freq.trimmed().isEmpty())
        return QString();
    const bool g23 = band == QLatin1String("23cm");
    static const QRegularExpression form3(QStringLiteral("^\\d{3}\\.\\d{3}$"));
    static const QRegularExpression form4(QStringLiteral("^\\d{4}\\.\\d{3}$"));
    if (g23 && !form4.match(freq).hasMatch())
        return QStringLiteral("En 23 cm, el formato de la frecuencia es:\r\n\r\nMMMM.KKK");
    if (!g23 && !form3.match(freq).hasMatch())
        return QStringLiteral("El formato de la frecuencia es:\r\n\r\nMMM.KKK");
    const int mhz = freq.left(g23 ? 4 : 3).toInt();
    const QString head = QStringLiteral("La frecuencia es ") + freq + QStringLiteral("\r\n");
    if (band == QLatin1String("2m") && (mhz < 144 || mhz > 148))
        return head + QStringLiteral("No es de la banda de 2m!");
    if (band == QLatin1String("70cm") && (mhz < 430 || mhz > 440))
        return head + QStringLiteral("No es de la banda de 70m!");
    if (g23 && (mhz < 1267 || mhz > 1268))
        return head + QStringLiteral("No es de la banda de satélites en 23cm!\r\ndebe estar en 1267MHz");
    return QString();
}
