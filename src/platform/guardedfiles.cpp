#include "platform/guardedfiles.h"

#include <QDir>
#include <QFile>

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The database as the store named it, made absolute but not cleaned; empty until the store
// names one.
QByteArray g_database;

const char* const kCompanions[] = {"", "-wal", "-shm", "-journal"};

// Where the system finds the file of path, or would create it: the folder it stands in, by
// identity (device and inode), and its name there. The last part's links are followed as the
// system follows them (a target relative to the link's folder), also a last one whose target
// does not exist yet; the folder is left for the system to resolve, never cleaned as text:
// "a/link/.." is the folder above where the link leads, which the text does not show, and a
// bind mount shows the same folder by another path.
struct Place {
    dev_t device = 0;
    ino_t inode = 0;
    QByteArray folder; // as written, for the files beside it
    QByteArray name;
};

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

bool placeOf(const QByteArray& path, Place* place)
{
    QByteArray name = path;
    for (int hops = 0; hops < 40; ++hops) { // the system's own limit on a chain of links
        struct stat st {};
        if (::lstat(name.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        char target[PATH_MAX];
        const ssize_t size = ::readlink(name.constData(), target, sizeof target);
        if (size <= 0 || size == ssize_t(sizeof target))
            break;
        const QByteArray to(target, size);
        name = to.startsWith('/') ? to : folderOf(name) + '/' + to;
    }
    struct stat folder {};
    place->folder = folderOf(name);
    if (::stat(place->folder.constData(), &folder) != 0)
        return false;
    place->device = folder.st_dev;
    place->inode = folder.st_ino;
    place->name = name.mid(name.lastIndexOf('/') + 1);
    return true;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
}

void GuardedFiles::guardDatabase(const QString& path)
{
    if (path.isEmpty())
        g_database.clear();
    else
        g_database = QFile::encodeName(QDir::isRelativePath(path) ? QDir::currentPath() + QLatin1Char('/') + path : path);
}

bool GuardedFiles::isGuarded(const QString& path)
{
    Place base;
    if (g_database.isEmpty() || path.isEmpty() || !placeOf(g_database, &base))
        return false;
    const QByteArray file = QFile::encodeName(path);
    // By the name the file has, or would be created under, in the base's folder.
    Place place;
    if (placeOf(file, &place) && place.device == base.device && place.inode == base.inode) {
        for (const char* companion : kCompanions) {
            if (place.name == base.name + companion)
                return true;
        }
    }
    // By the identity of a file that is there: a hard link has a name of its own.
    struct stat st {};
    if (::stat(file.constData(), &st) != 0)
        return false;
    for (const char* companion : kCompanions) {
        struct stat guarded {};
        const QByteArray name = base.folder + '/' + base.name + companion;
        if (::stat(name.constData(), &guarded) == 0 && sameFile(guarded, st))
            return true;
    }
    return false;
}

QString GuardedFiles::refusal(const QString& path)
{
    return QStringLiteral("El archivo\r\n%1\r\nes la base de datos del programa; no se puede usar aquí.").arg(path);
}
