#pragma once
#include <QString>

// Band name of a whole-MHz value ("" when none); 1267 gives "23cm" only when !startingUp.
QString BandForMhz(double mhzValue, bool startingUp);
// True when the kHz value lies outside the edge of band ("80m" below 500, "30m" above 250, "12m" below 890).
bool BandEdgeWarning(const QString& band, double khzValue);
