#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

// The two backups of the whole base: every QSO as one ADIF file, and a dated copy of the
// database file beside it.
namespace Backup {
// The records of every QSO of the database, all logs together, appended to records in the
// bytes of the file (code page 1252, each line ending in CR LF): fields in the backup's own
// order, each record marked with its log's name; a row that holds no QSO (neither a mode nor
// an own callsign, such as the placeholder row of an empty log) is left out. False with a
// reason when the database cannot be read. progress, when given, is called every so many rows read and may
// take the records made so far out of records; its false stops the walk, and the answer is
// then false with error left as it was. lossyQsos, when given, counts the QSOs that held a
// character code page 1252 lacks (written as "?").
bool BackupRecords(QByteArray* records, QString* error, const std::function<bool(int read)>& progress = {},
                   int* lossyQsos = nullptr);

// The day's copy of the database: the program folder, "/base0_", the date as dd_mm_yy, ".db".
QString DatedCopyPath(const QDate& day);
// Copies the live database into target as one consistent file (SQLite's online backup),
// written under a temporary name beside it and renamed over target only when complete: a
// failure leaves an earlier target as it was. False with a reason on failure.
bool CopyDatabase(const QString& target, QString* error);
// Removes from the program folder what a copy of the day cut short left there (its temporary
// file "base0_dd_mm_yy.db.tmp" and the journals beside it); no other file.
void RemoveCopyLeftovers();
}
