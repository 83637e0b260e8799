#pragma once
#include <QString>

// One QSO as the entry line or the contest transfer hands it to the store.
struct NewQso {
    QString station, band, mode, rstSent, rstRcvd, qsoDate /*dd/mm/yyyy*/, qsoTime /*hh:mm:ss*/,
            myCall, oper, notes, frequency, myGrid, theirGrid, satName;
};

// Inserts one QSO into the log in use (app().CurrentLogName): LdA "1", Argento from ProvinceOfCall (empty text when
// it gives no value or false), satName trimmed; upper-cases q.station; back-fills theirGrid into earlier QSOs of the
// station in the same log that have none (not for a station with "/"); insert and back-fill are ONE transaction,
// all or nothing. Returns false with a Spanish error text on failure (log unchanged). *id = the new row's id.
bool AddQso(NewQso& q, qint64* id, QString* error = nullptr);
// The locator of the first earlier QSO of the station in the log in use that has one; empty when none or on failure
// (error set on failure).
QString FindGridOfStation(const QString& call, QString* error = nullptr);
