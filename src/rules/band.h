#pragma once
#include <QString>
#include <QStringList>

// Band name of a whole-MHz value ("" when none); 1267 gives "23cm" only when !startingUp.
QString BandForMhz(double mhzValue, bool startingUp);
// True when the kHz value lies outside the edge of band ("80m" below 500, "30m" above 250, "12m" below 890).
bool BandEdgeWarning(const QString& band, double khzValue);

// The entries of the main window's lists: modes, whole MHz values and bands, in order.
const QStringList& ModeListValues();
const QStringList& MhzListValues();
const QStringList& BandListValues();
