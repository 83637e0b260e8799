#pragma once
#include <QString>

// config.ini: the settings held by the settings window, the log in use and "No Borrar".
// Failures to read or write are reported in a message box; the program goes on.
bool WriteConfigFile();
bool ReadConfigFile();
// What the settings read last lack to start the log: "" when both the station callsign and
// the log in use are set, else the missing one(s), as words for a message.
QString MissingConfigSettings();
// The menu entry "Configuración": reads config.ini, then shows the settings window modally.
void ShowConfiguration();
// First run (no config.ini): sets FirstRun and shows the settings window modally; its Cancel
// ends the program.
void RunFirstRunSettings();

// Whether config.ini can keep a value as it stands: one byte a character (Latin-1) and no
// control character (a line break would end the value and start another line).
bool ConfigCanHold(const QString& value);
// The refusal of such a value; what names it ("El Usuario de eQSL").
QString ConfigCannotHoldMessage(const QString& what);

// The 20 keys of config.ini, in the order of its lines.
inline constexpr const char* kConfigKeys[20] = {
    "Estacion=", "Operador=", "DiferUTC=", "LogenUso=", "GridLoca=", "UserLdA_=", "PassLdA_=",
    "NoBorrar=", "Pantalla=", "HAMQuser=", "HAMQpass=", "LDAQuser=", "LDAQpass=", "eQSLuser=",
    "eQSLpass=", "ArcAudio=", "Puerto  =", "PinPTT  =", "TAntes  =", "TDespues="};
