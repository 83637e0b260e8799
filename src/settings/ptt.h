#pragma once
#include <QString>

// The PTT line of the port chosen in the settings window, and the two "Tx" indicators.
void PttOn(const QString& line);
void PttOff(const QString& line);
// "RTS" when the settings window's RTS box is ticked, else "DTR".
QString ConfiguredPttLine();
