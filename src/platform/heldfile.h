#pragma once
#include <QString>

// Whether a running process holds the system's lock (flock) on the file. QLockFile takes it on
// its lock file for as long as the lock is held, and the system drops it when the process ends,
// however it ends (killed, a power cut). A file that cannot be opened to look counts as held.
bool FileLockHeld(const QString& path);
