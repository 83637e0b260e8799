#pragma once
#include <QString>

// The PTT line of the port chosen in the settings window, and the two "Tx" indicators.
// With no port open only the indicators change. A line that cannot be changed (a USB adapter
// pulled out leaves a dead port) gives false and leaves the indicators showing PTT off; the
// failure is reported to the operator, or handed to the caller through error when one is
// given. Dropping a line is reported only when this program had raised it.
bool PttOn(const QString& line, QString* error = nullptr);
bool PttOff(const QString& line, QString* error = nullptr);
// "RTS" when the settings window's RTS box is ticked, else "DTR".
QString ConfiguredPttLine();
// Drops both lines and closes the PTT port, when the settings window holds one open; touches
// no window (the end of the program).
void ReleasePttPort();
