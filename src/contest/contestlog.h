#pragma once
#include "formats/cabrillo.h"

#include <QDateTime>
#include <QList>
#include <QString>

class QSqlQuery;

// Contest logs live in Tabla2. A log is the set of rows sharing one [Nombre Log]: one header
// row (empty Modo; only the name, LdA = the name and Nombre_Sat = the serial type) written
// when the log is created, then one row per contest QSO. Fecha is "yyyymmdd" and Hora
// "hhmm"; RSE and RSR hold the exchanges; LdA repeats the log name and Nombre_Sat holds the
// serial type, "Incremental" or "Fija".
struct ContestQsoRow {
    qint64 id = 0;
    QString Estacion;
    QString Banda;
    QString Modo;
    QString RSE;
    QString RSR;
    QString Fecha;
    QString Hora;
    QString MyCall;
    QString NombreLog;
    QString Obs;
    QString Frecuencia;
    QString LdA;
    QString Nombre_Sat;
    // The row as a line of a Cabrillo file sees it.
    operator Cabrillo::Qso() const { return {Banda, Modo, Fecha, Hora, MyCall, RSE, Estacion, RSR}; }
};

// One contest log as the chooser lists it.
struct ContestLogInfo {
    QString name;
    QString serialType;
    int qsos = 0;
};

namespace ContestStore {
// The QSO's date and time (UTC); invalid when Fecha is no "yyyymmdd" date or Hora no "hhmm"
// time of day (a row of an older base or one edited by hand).
QDateTime ContestQsoMoment(const ContestQsoRow& row);
// The current row of a SELECT * on Tabla2; Null reads as "".
ContestQsoRow fromQuery(const QSqlQuery& q);
// The header row of a new log: only the name (twice) and the serial type.
ContestQsoRow headerRow(const QString& name, const QString& serialType);
// Inserts one row; empty values are stored as the empty text. id receives the new row's id.
bool insert(const ContestQsoRow& row, qint64* id, QString* error = nullptr);
// True when some row of Tabla2 carries that log name.
bool ContestLogExists(const QString& name, QString* error = nullptr);
// Of the log's newest QSO (highest id): its Modo for "M", else its Banda; "" when the log
// has no QSO.
QString LastContestModeOrBand(const QString& log, const QString& which, QString* error = nullptr);
// The sent exchange of the log's newest QSO on that mode and band whose RSE is not empty;
// "" when there is none. "PH" is looked up as "SSB".
QString LastSentContestSerial(const QString& log, const QString& mode, const QString& band,
                              QString* error = nullptr);
// The number a sent serial reads as, plus one, as plain decimal digits ("" and "007" give
// "1" and "8").
QString NextSerial(const QString& serial);
// Every contest log in name order, with the serial type of its first row and its QSOs.
bool ListContestLogs(QList<ContestLogInfo>* logs, QString* error = nullptr);
// The log's QSOs, newest first (the header row left out).
bool ContestQsos(const QString& log, QList<ContestQsoRow>* rows, QString* error = nullptr);
// The log's QSOs with exactly that callsign on that mode and band, the most recent first.
// "PH" is looked up as "SSB".
bool EarlierContacts(const QString& log, const QString& call, const QString& mode, const QString& band,
                     QList<ContestQsoRow>* rows, QString* error = nullptr);
}
