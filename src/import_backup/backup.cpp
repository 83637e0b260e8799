#include "import_backup/backup.h"

#include "core/programfolder.h"
#include "formats/systemerror.h"
#include "store/database.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>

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
    const int opened =
        sqlite3_open_v2(temp.toUtf8().constData(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (opened != SQLITE_OK)
        return fail(Db::errorText(opened, copy));

    // Every page as one read transaction of the live base: rows committed in its write-ahead
    // log are in the copy, a half-done write is not.
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", live, "main");
    if (!backup)
        return fail(Db::errorText(sqlite3_errcode(copy), copy));
    const int step = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup); // leaves the step's failure on the copy's connection
    if (step != SQLITE_DONE)
        return fail(Db::errorText(step, copy));
    // The copy stands alone in one file, whatever journal the live base keeps.
    const int journal = sqlite3_exec(copy, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    if (journal != SQLITE_OK)
        return fail(Db::errorText(journal, copy));
    const int closed = sqlite3_close_v2(copy);
    copy = nullptr;
    if (closed != SQLITE_OK)
        return fail(Db::errorText(closed, nullptr));

    // rename() puts the complete copy in place of the old one in one step.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0)
        return fail(SystemError::reason(errno));
    return true;
}
