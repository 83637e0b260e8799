#include "import_backup/backup.h"

#include "core/programfolder.h"
#include "store/database.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
void removeWithJournal(const QString& path)
{
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}
}

QString Backup::DatedCopyPath(const QDate& day)
{
    return ProgramFolder::path() + QStringLiteral("/base0_") + day.toString(QStringLiteral("dd_MM_yy"))
           + QStringLiteral(".db");
}

bool Backup::CopyDatabase(const QString& target, QString* error)
{
    const QString source = Db::fileName();
    // Opening would create an empty base: a missing file is a failure, not a copy.
    if (!QFileInfo::exists(source)) {
        *error = QStringLiteral("No existe el archivo %1").arg(source);
        return false;
    }
    if (!Db::open(error))
        return false;
    sqlite3* live = Db::handle();
    if (!live) {
        *error = QStringLiteral("La base de datos no es SQLite.");
        return false;
    }

    const QString temp = target + QStringLiteral(".tmp");
    removeWithJournal(temp);
    sqlite3* copy = nullptr;
    auto fail = [&](const QString& why) {
        *error = why;
        if (copy)
            sqlite3_close_v2(copy);
        removeWithJournal(temp);
        return false;
    };
    if (sqlite3_open_v2(temp.toUtf8().constData(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK)
        return fail(copy ? QString::fromUtf8(sqlite3_errmsg(copy)) : QStringLiteral("sin memoria"));

    // Every page as one read transaction of the live base: rows committed in its write-ahead
    // log are in the copy, a half-done write is not.
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", live, "main");
    if (!backup)
        return fail(QString::fromUtf8(sqlite3_errmsg(copy)));
    const int step = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (step != SQLITE_DONE)
        return fail(QString::fromUtf8(sqlite3_errstr(step)));
    // The copy stands alone in one file, whatever journal the live base keeps.
    char* message = nullptr;
    if (sqlite3_exec(copy, "PRAGMA journal_mode=DELETE", nullptr, nullptr, &message) != SQLITE_OK) {
        const QString why = QString::fromUtf8(message ? message : sqlite3_errmsg(copy));
        sqlite3_free(message);
        return fail(why);
    }
    const int closed = sqlite3_close_v2(copy);
    copy = nullptr;
    if (closed != SQLITE_OK)
        return fail(QString::fromUtf8(sqlite3_errstr(closed)));

    // rename() puts the complete copy in place of the old one in one step.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    return true;
}
