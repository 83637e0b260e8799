#include "formats/cabrillo.h"

#include "formats/windows1252.h"

#include <QRegularExpression>

namespace {
// Spaces are only ever added: a longer value is kept whole.
QString left(const QString& s, int width) { return s.leftJustified(width, QLatin1Char(' ')); }
QString right(const QString& s, int width) { return s.rightJustified(width, QLatin1Char(' ')); }

bool isPhone(const QString& mode)
{
    return mode == QLatin1String("SSB") || mode == QLatin1String("FM");
}
}

QString Cabrillo::CabrilloFrequency(const QString& band)
{
    static const QList<QPair<QString, QString>> table = {
        {"160m", "1820"}, {"80m", "3500"}, {"40m", "7000"}, {"20m", "14000"},
        {"15m", "21000"}, {"10m", "28000"}, {"6m", "50"},   {"2m", "144"},
    };
    for (const auto& [b, f] : table) {
        if (b == band)
            return f;
    }
    return QString();
}

QString Cabrillo::CabrilloBand(const QString& band)
{
    return band.toUpper();
}

QString Cabrillo::CabrilloQsoLine(const Qso& row)
{
    const QString mode = isPhone(row.Modo) ? QStringLiteral("PH") : row.Modo;
    const QString report = isPhone(row.Modo) ? QStringLiteral("59") : QStringLiteral("599");
    const QString date = row.Fecha.left(4) + QLatin1Char('-') + row.Fecha.mid(4, 2) + QLatin1Char('-')
                         + row.Fecha.right(2);
    const QChar sp(QLatin1Char(' '));
    return QStringLiteral("QSO:") + right(CabrilloFrequency(row.Banda), 6) + sp + mode + sp + date + sp + row.Hora
           + sp + left(row.MyCall, 13) + sp + right(report, 3) + sp + left(row.RSE, 6) + sp + left(row.Estacion, 13)
           + sp + right(report, 3) + sp + left(row.RSR, 6);
}

QStringList Cabrillo::CabrilloHeader(const Header& h)
{
    return {QStringLiteral("START-OF-LOG: 3.0"),
            QStringLiteral("CALLSIGN: ") + h.callsign,
            QStringLiteral("CONTEST: ") + h.contest,
            QStringLiteral("CATEGORY-OPERATOR: ") + h.categoryOperator,
            QStringLiteral("CATEGORY-POWER: ") + h.power,
            QStringLiteral("CATEGORY-BAND: ") + CabrilloBand(h.band),
            QStringLiteral("CATEGORY-MODE: ") + h.mode,
            QStringLiteral("OPERATORS: ") + h.operators,
            QStringLiteral("NAME: ") + h.name,
            QStringLiteral("ADDRESS: ") + h.address1,
            QStringLiteral("ADDRESS: ") + h.address2,
            QStringLiteral("ADDRESS: ") + h.address3,
            QStringLiteral("EMAIL: ") + h.email,
            QStringLiteral("CREATED-BY: ZQ TIRVANE ") + h.version};
}

QByteArray Cabrillo::CabrilloFileBytes(const QStringList& header, const QString& body, int* lost)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n|\u2029"));
    QByteArray bytes;
    for (const QString& line : header + body.split(lineEnd))
        bytes += Windows1252::encode(line, lost) + "\r\n";
    return bytes;
}
