#pragma once
#include <QString>
#include <QStringList>

// The user's manual, shipped with the program.
inline const char* kManualFile = "VODadoza Tirvane 2.pdf";

// The folder that holds all of the program's files (base0.db, config.ini, ...).
namespace ProgramFolder {
// --data-dir DIR, else $TIRVANE_HOME, else $XDG_DATA_HOME/tirvane (~/.local/share/tirvane).
QString resolve(const QStringList& arguments);
// Creates the folder when missing and copies the shipped files into it when missing.
bool prepare(const QString& dir, QString* error);
void set(const QString& dir);
QString path();
QString file(const QString& name);
// Folder of the shipped data files (dxcc.txt, master.txt, the manual).
QString shippedDir();
}
