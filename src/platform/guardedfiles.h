#pragma once
#include <QString>

// The files that no path the operator chooses, or a setting names, may reach: the running
// program's database and its companions (the write-ahead log "-wal", its index "-shm", the
// rollback journal "-journal"). Reading one of them from this process and closing it drops
// the locks SQLite holds on the base (POSIX locks belong to the process, not to a descriptor),
// and another program may then take the write-ahead log away under the running program;
// writing one destroys the base. Every file dialog's answer and every opener of such a path
// asks isGuarded() before anything opens the file.
namespace GuardedFiles {
// The store names its database when it opens it; the name stands until another is given.
void guardDatabase(const QString& path);
// Whether path reaches the database or one of its companions: by the identity of the file
// (device and inode), so that a link or another spelling is caught, and by the name under
// which a file that does not exist yet would be created: the identity of the folder the system
// resolves it into (through links, "..", bind mounts) and the name there.
bool isGuarded(const QString& path);
// What the operator is told, naming the path as given.
QString refusal(const QString& path);
}
