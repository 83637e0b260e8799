#pragma once
#include <QString>

// config.ini: the settings held by the settings window, the log in use and "No Borrar".
// Failures to read or write are reported in a message box; the program goes on.
bool WriteConfigFile();
bool ReadConfigFile();
// The menu entry "Configuración": reads config.ini, then shows the settings window modally.
void ShowConfiguration();
// First run (no config.ini): sets FirstRun and shows the settings window modally; its Cancel
// ends the program.
void RunFirstRunSettings();

// The 20 keys of config.ini, in the order of its lines.
inline constexpr const char* kConfigKeys[20] = {
    "Estacion=", "Operador=", "DiferUTC=", "LogenUso=", "GridLoca=", "UserLdA_=", "PassLdA_=",
    "NoBorrar=", "Pantalla=", "HAMQuser=", "HAMQpass=", "LDAQuser=", "LDAQpass=", "eQSLuser=",
    "eQSLpass=", "ArcAudio=", "Puerto  =", "PinPTT  =", "TAntes  =", "TDespues="};
