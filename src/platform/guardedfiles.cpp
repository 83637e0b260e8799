#include "platform/guardedfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {
// The database as the file system finds it; empty until the store names one.
QString g_database;

const char* const kCompanions[] = {"", "-wal", "-shm", "-journal"};

// The name under which the file system finds path's file, or would create it: every link
// followed (also a last one whose target does not exist yet) and the folder made canonical.
QString resolvedName(const QString& path)
{
    QString name = QFileInfo(path).absoluteFilePath();
    for (int hops = 0; hops < 40; ++hops) { // the system's own limit on a chain of links
        const QFileInfo info(name);
        if (!info.isSymLink())
            break;
        name = info.symLinkTarget();
    }
    const QFileInfo info(name);
    const QString folder = info.dir().canonicalPath();
    return folder.isEmpty() ? QDir::cleanPath(name) : folder + QLatin1Char('/') + info.fileName();
}

bool identity(const QString& path, struct stat* st)
{
    return ::stat(QFile::encodeName(path).constData(), st) == 0;
}
}

void GuardedFiles::guardDatabase(const QString& path)
{
    g_database = path.isEmpty() ? QString() : resolvedName(path);
}

bool GuardedFiles::isGuarded(const QString& path)
{
    if (g_database.isEmpty() || path.isEmpty())
        return false;
    const QString name = resolvedName(path);
    for (const char* companion : kCompanions) {
        if (name == g_database + QLatin1String(companion))
            return true;
    }
    struct stat file {};
    if (!identity(path, &file))
        return false;
    for (const char* companion : kCompanions) {
        struct stat guarded {};
        if (identity(g_database + QLatin1String(companion), &guarded) && guarded.st_dev == file.st_dev
            && guarded.st_ino == file.st_ino)
            return true;
    }
    return false;
}

QString GuardedFiles::refusal(const QString& path)
{
    return QStringLiteral("El archivo\r\n%1\r\nes la base de datos del programa; no se puede usar aquí.").arg(path);
}
