#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include "core/services.h"
#include "store/qso.h"

// The LdA upload of the whole log in use with its confirmation check: every QSO with an
// Argentine station that LdA has not confirmed goes up, one request each, and the answer
// sets the QSO's LdA status. The progress lines go into the contest analysis window's List1.
namespace LdaCheck {

inline constexpr int kMaxPerRun = 1000;

// One QSO to send, with the values of its request.
struct Entry {
    qint64 id = 0;
    QString micall;
    QString sucall;
    QString banda;
    QString modo;
    QString fecha;
    QString hora;
    QString rst;
};

// The rows of a log sorted into their groups.
struct Selection {
    int withCall = 0;     // rows with a worked callsign
    int confirmed = 0;    // LdA 2: not sent
    int mobile = 0;       // "/MM" or "/MA" in the worked call: not sent
    int notArgentine = 0; // no province: not sent
    QList<Entry> send;    // oldest first
    QStringList ownCalls; // the own calls of send, in order of first appearance
};

// The band LdA is sent for a stored Banda: a band name ("40m", "70cm") as it stands, a
// frequency "7.050.0" by its band; anything else as it is stored.
QString BandOf(const QString& banda);
// Puts one row of the log into its group.
void Select(const QsoRow& row, Selection* s);
// Sorts the rows of a log, oldest first. False, with the reason, when the log cannot be read.
bool SelectLog(const QString& log, Selection* s, QString* error);
// Why nothing is sent, or the empty text when there is something to send.
QString NothingToSend(const QString& log, const Selection& s);
// The question before sending.
QString Question(const QString& log, const Selection& s);
// The request of one QSO (the password goes over https only).
Services::Request RequestOf(const Entry& e, const QString& user, const QString& password);

// What an answer means for its QSO and for the run.
struct Outcome {
    QString line;         // the progress line
    bool error = false;   // counts as an error, no status written
    bool selectLine = false;
    bool unconfirmed = false; // "duplicado!N"
    bool uploaded = false;    // "Guardado"
    QStringList writes;       // the LdA statuses to write, in order
};
// k: the number of the QSO in the run (from 1); sucall: its worked call.
Outcome Classify(int k, const QString& answer, const QString& sucall);
// The closing lines of a run: only the counters that are not 0.
QStringList Summary(int unconfirmed, int uploaded, int errors);
}

// Writes the LdA status ("1" or "2") of one QSO. False, with the reason, on failure.
bool SetQsoLdaFlag(qint64 id, const QString& value, QString* error);

// Archivo > "Log de Argentina" > "Subir y Chequear Confirmaciones". One run at a time.
void UploadLogToLdaAndCheck();
// The tick of the main window's Timer10: UploadTickSeen.
void MarkUploadTick();
// True while a run sends.
bool LdaCheckRunning();
