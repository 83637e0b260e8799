#include "main_window/band.h"

#include <cmath>

QString BandForMhz(double m, bool startingUp)
{
    // Only whole MHz values are in the band plan.
    if (!std::isfinite(m) || m != std::floor(m))
        return QString();
    const long mhz = static_cast<long>(m);
    auto in = [mhz](long lo, long hi) { return mhz >= lo && mhz <= hi; };
    if (mhz == 1)
        return QStringLiteral("160m");
    if (mhz == 3)
        return QStringLiteral("80m");
    if (mhz == 5)
        return QStringLiteral("60m");
    if (mhz == 7)
        return QStringLiteral("40m");
    if (mhz == 10)
        return QStringLiteral("30m");
    if (mhz == 14)
        return QStringLiteral("20m");
    if (mhz == 18)
        return QStringLiteral("17m");
    if (mhz == 21)
        return QStringLiteral("15m");
    if (mhz == 24)
        return QStringLiteral("12m");
    if (in(28, 29))
        return QStringLiteral("10m");
    if (in(50, 54))
        return QStringLiteral("6m");
    if (in(144, 147))
        return QStringLiteral("2m");
    if (in(220, 224))
        return QStringLiteral("1.25m");
    if (in(430, 443))
        return QStringLiteral("70cm");
    if (mhz == 1267 && !startingUp)
        return QStringLiteral("23cm");
    return QString();
}

bool BandEdgeWarning(const QString& band, double khz)
{
    if (band == QLatin1String("80m"))
        return khz < 500;
    if (band == QLatin1String("30m"))
        return khz > 250;
    if (band == QLatin1String("12m"))
        return khz < 890;
    return false;
}

const QStringList& ModeListValues()
{
    static const QStringList values = {QStringLiteral("SSB"), QStringLiteral("FM"), QStringLiteral("CW"),
                                       QStringLiteral("DVoice"), QStringLiteral("DV IP"), QStringLiteral("Echo"),
                                       QStringLiteral("Echo IP")};
    return values;
}

const QStringList& MhzListValues()
{
    static const QStringList values = {
        QStringLiteral("1"),   QStringLiteral("3"),   QStringLiteral("5"),   QStringLiteral("7"),
        QStringLiteral("10"),  QStringLiteral("14"),  QStringLiteral("18"),  QStringLiteral("21"),
        QStringLiteral("24"),  QStringLiteral("28"),  QStringLiteral("29"),  QStringLiteral("50"),
        QStringLiteral("51"),  QStringLiteral("52"),  QStringLiteral("53"),  QStringLiteral("54"),
        QStringLiteral("144"), QStringLiteral("145"), QStringLiteral("146"), QStringLiteral("147"),
        QStringLiteral("430"), QStringLiteral("431"), QStringLiteral("432"), QStringLiteral("433"),
        QStringLiteral("434"), QStringLiteral("435"), QStringLiteral("436"), QStringLiteral("437"),
        QStringLiteral("438"), QStringLiteral("439")};
    return values;
}

const QStringList& BandListValues()
{
    static const QStringList values = {QStringLiteral("160m"), QStringLiteral("80m"), QStringLiteral("60m"),
                                       QStringLiteral("40m"),  QStringLiteral("30m"), QStringLiteral("20m"),
                                       QStringLiteral("17m"),  QStringLiteral("15m"), QStringLiteral("12m"),
                                       QStringLiteral("10m"),  QStringLiteral("6m"),  QStringLiteral("2m"),
                                       QStringLiteral("70cm")};
    return values;
}
