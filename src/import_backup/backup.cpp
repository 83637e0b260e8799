#include "import_backup/backup.h"

#include "core/programfolder.h"
#include "formats/systemerror.h"
#include "store/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>

namespace {
// A database file and the journals SQLite may keep beside it.
const char* const kJournals[] = {"", "-journal", "-wal", "-shm"};

void removeWithJournal(const QString& path)
{
    for (const char* suffix : kJournals)
        QFile::remove(path + QLatin1String(suffix));
}

// The day's copy is "base0_dd_mm_yy.db"; it is written as that name with ".tmp" after it.
const QLatin1String kCopyStart("base0_");
const QLatin1String kCopyEnd(".db");
const QLatin1String kTempEnd(".tmp");
const QLatin1String kCopyDate("dd_MM_yy");

QString temporaryOf(const QString& target)
{
    return target + kTempEnd;
}

// Whether text is the date of a copy's name, "dd_mm_yy" (a year of this century).
bool isCopyDate(QStringView t)
{
    if (t.size() != 8 || t[2] != u'_' || t[5] != u'_')
        return false;
    for (int i : {0, 1, 3, 4, 6, 7}) {
        if (t[i] < u'0' || t[i] > u'9')
            return false;
    }
    return QDate(2000 + t.sliced(6, 2).toInt(), t.sliced(3, 2).toInt(), t.sliced(0, 2).toInt()).isValid();
}

// Whether name is that of the temporary file of a day's copy, or of a journal of it.
bool isCopyLeftover(const QString& name)
{
    for (const char* suffix : kJournals) {
        const QString end = kCopyEnd + kTempEnd + QLatin1String(suffix);
        const qsizetype dateLength = name.size() - kCopyStart.size() - end.size();
        if (dateLength > 0 && name.startsWith(kCopyStart) && name.endsWith(end)
            && isCopyDate(QStringView(name).sliced(kCopyStart.size(), dateLength)))
            return true;
    }
    return false;
}
}

QString Backup::DatedCopyPath(const QDate& day)
{
    return ProgramFolder::path() + QLatin1Char('/') + kCopyStart + day.toString(kCopyDate) + kCopyEnd;
}

void Backup::RemoveCopyLeftovers()
{
    const QDir folder(ProgramFolder::path());
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
        if (isCopyLeftover(name))
            QFile::remove(folder.filePath(name)); // one that stays is removed by the next copy
    }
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

    const QString temp = temporaryOf(target);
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
