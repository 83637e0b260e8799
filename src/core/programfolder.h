#pragma once
#include <QLockFile>
#include <QString>
#include <QStringList>

// The user's manual, shipped with the program.
inline const char* kManualFile = "VODadoza Tirvane 2.pdf";

// The folder that holds all of the program's files (base0.db, config.ini, ...).
namespace ProgramFolder {
// --data-dir DIR, else $TIRVANE_HOME, else $XDG_DATA_HOME/tirvane (~/.local/share/tirvane).
QString resolve(const QStringList& arguments);
// Creates the folder when missing.
bool create(const QString& dir, QString* error);
// Creates the folder when missing and copies the shipped files into it when missing.
bool prepare(const QString& dir, QString* error);
void set(const QString& dir);
QString path();
QString file(const QString& name);
// Folder of the shipped data files (dxcc.txt, master.txt, the manual).
QString shippedDir();

// One running program to a folder: two would overwrite each other's settings, edits and
// contest serials. The program holds the lock file "tirvane.lock" in its folder while it runs;
// a lock left by a program that ended without releasing it (killed, a power cut) is taken over
// once its process is seen to be gone.
class Lock {
public:
    Q_DISABLE_COPY_MOVE(Lock)
    explicit Lock(const QString& dir);
    // Takes the folder. False, with the operator's message, when another running program holds
    // it. A folder where no lock file can be made (read only) is not refused here: nothing can
    // be written in it, and what fails later says so.
    bool take(QString* message);

private:
    QLockFile m_file;
};
}
