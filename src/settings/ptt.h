#pragma once
#include <QString>

// The PTT line of the port chosen in the settings window, and the two "Tx" indicators.
// With no port open only the indicators change; errors are not reported.
void PttOn(const QString& line);
void PttOff(const QString& line);
// "RTS" when the settings window's RTS box is ticked, else "DTR".
QString ConfiguredPttLine();
// Drops both lines and closes the PTT port, when the settings window holds one open; touches
// no window (the end of the program).
void ReleasePttPort();
