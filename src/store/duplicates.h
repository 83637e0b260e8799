#pragma once
#include <QString>

#include <memory>

#include "store/database.h"

// The search for duplicates of many QSOs in a row (an import, a contest transfer): the
// statement is prepared once and kept while the finder lives. The database must stay open
// meanwhile.
class DuplicateFinder {
public:
    // The id of a QSO of logName with the same mode, band, own and worked callsign whose
    // whole-minute mark lies fewer than 10 minutes from the new QSO's; 0 when none or when
    // qsoDate is empty or no date; -1 on a database failure (error set). Rows with an empty date
    // or time are skipped. qsoTime "hh:mm" or "hh:mm:ss".
    qint64 find(const QString& logName, const QString& myCall, const QString& station, const QString& qsoDate,
                const QString& qsoTime, const QString& band, const QString& mode, QString* error = nullptr);

private:
    std::unique_ptr<Db::Cursor> m_query;
};
