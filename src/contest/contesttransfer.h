#pragma once
#include <QString>

struct ContestQsoRow;
struct NewQso;

// A contest log copied into the main log in use, and a contest log deleted.
namespace ContestTransfer {
// The main log's frequency of a contest band ("6m" gives "52.000"); "" for any other band.
QString BandFrequency(const QString& band);
// The main-log QSO a contest QSO becomes: date yyyymmdd as dd/mm/yyyy, time hhmm as
// hh:mm:00, both reports "59" for SSB and FM and "599" otherwise, the band's frequency and
// "Concurso <log>" as remarks.
NewQso ToMainLogQso(const ContestQsoRow& row, const QString& contestLog);

struct Result {
    int copied = 0;
    int duplicates = 0;
    int invalid = 0;   // not copied: a date or a time that is none
    qint64 lastId = 0; // the last QSO copied
};
// Copies the contest log's QSOs, in id order, into app().CurrentLogName, skipping each one
// the main log already holds (DuplicateFinder, so a QSO repeated within the transfer is
// skipped too) and each one whose date or time is no date or time of day. One transaction:
// on a failure nothing is copied and error says why.
bool TransferContestLog(const QString& contestLog, Result* result, QString* error = nullptr);
// The contest log's QSOs (its header row not counted); -1 on a failure.
int CountContestQsos(const QString& contestLog, QString* error = nullptr);
// Every row of the contest log, its header row too.
bool DeleteContestLogRows(const QString& contestLog, QString* error = nullptr);
}

// Adds one contest QSO to the main log in use through AddQso (empty operator, locators and
// satellite; the report both sent and received).
bool CopyContestQsoToBaseLog(const QString& station, const QString& myCall, const QString& report,
                             const QString& date, const QString& time, const QString& frequency,
                             const QString& band, const QString& mode, const QString& remarks, qint64* id,
                             QString* error = nullptr);
