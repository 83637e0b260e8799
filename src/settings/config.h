#pragma once
#include "rules/configfile.h"

#include <QString>

// config.ini and the settings window: the settings held by its controls, the log in use and
// "No Borrar" of the main window.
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
