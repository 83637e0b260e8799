#pragma once
#include <QString>

class AudioPlayer;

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

// Plays a recorded message with PTT keyed once the play is given. A missing file or one of
// no length plays nothing and keys nothing. False (error set) when PTT cannot be keyed: the
// message then is stopped, not sent unkeyed; also when the file is the program's own database,
// which is not even opened.
bool PlayMessageWithPtt(AudioPlayer* player, const QString& file, QString* error);
// The width of a progress bar of fullWidth for the player's position; -1 when it is not playing.
int PlaybackBarWidth(const AudioPlayer* player, int fullWidth);
