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
