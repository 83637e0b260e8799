#pragma once
#include <QString>
#include <QStringList>

// The external QSL card program VADADu: its folder, its card designs, the command line it
// is started with and the JPEG file it leaves.
//
// The folder is set in one place: $TIRVANE_VADADU, else the folder where a Windows install
// puts it under Wine ($WINEPREFIX, else ~/.wine, then drive_c/VADADu). The program file, the
// design folder MisQSLs and the output folder Salida are found in it whatever their letter case.
namespace QslCard {
QString folder();
// The program file VADADu.exe (any letter case), "" when there is none.
QString programFile();
// A Windows program (it starts with "MZ") is started through Wine; anything else directly.
bool isWindowsProgram(const QString& file);
// The design files "*.qsl" (any letter case) in the order a file list shows them.
QStringList designFiles();
// Whether a design line names the callsign: the line holds "SuCall=" and, without every
// "SuCall=", equals the callsign exactly.
bool isDesignLineFor(const QString& line, const QString& callsign);
// The first design file that holds a line for the callsign; "" when none does.
QString designFor(const QString& callsign);

struct CardFields {
    QString ownCall, workedCall, date, time, mode, band, report, satellite, remarks;
};
// The program's one argument: "ZQQSL$de=...$para=...$fecha=...$hora=...$modo=...$banda=...
// $reporte=...$sat=...$nota=..." with the values as they stand (the satellite upper-cased).
QString commandArgument(const CardFields& f);
// The output folder, ending in "/".
QString outputFolder();
// The JPEG name for a worked callsign and a date: "/" of the callsign becomes "_", the date
// loses its "/" ("LU1ABC/P", "05/06/2024" -> "LU1ABC_P_05062024.jpg").
QString imageName(const QString& workedCall, const QString& date);
// Starts the program with the argument (through Wine when it is a Windows program), without
// a shell and without waiting; false when it could not be started.
bool start(const QString& program, const QString& argument);
}
