#include "rules/band.h"

#include <cmath>

QString BandForMhz(double m, bool startingUp)
{
    // The band plan on whole MHz values.
    struct Row {
        long low, high;
        const char* band;
    };
    static const Row plan[] = {{1, 1, "160m"},     {3, 3, "80m"},     {5, 5, "60m"},    {7, 7, "40m"},
                               {10, 10, "30m"},    {14, 14, "20m"},   {18, 18, "17m"},  {21, 21, "15m"},
                               {24, 24, "12m"},    {28, 29, "10m"},   {50, 54, "6m"},   {144, 147, "2m"},
                               {220, 224, "1.25m"}, {430, 443, "70cm"}, {1267, 1267, "23cm"}};
    if (!std::isfinite(m) || m != std::floor(m))
        return QString();
    const long mhz = static_cast<long>(m);
    if (mhz == 1267 && startingUp)
        return QString(); // 23 cm is not chosen while the main window loads
    for (const Row& row : plan) {
        if (mhz >= row.low && mhz <= row.high)
            return QString::fromLatin1(row.band);
    }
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
