#pragma once
#include <QList>
#include <QString>

struct ContestQsoRow;
class ContestWindow;

// ADIF export of a contest log: one record per QSO with the exchanges and the contest name.
namespace ContestAdif {
// FREQ of a contest band in MHz ("14.000"); the empty text for a band outside the eight.
QString ContestAdifFrequency(const QString& band);
// One record line ending in "<EOR>". An exchange that is a whole number goes into STX or SRX;
// any other text into STX_STRING or SRX_STRING (ADIF's STX and SRX are integers). An empty
// exchange stays an STX or SRX field of length 0. *lossy (when given) becomes true when a value
// held a character code page 1252 lacks, written as "?".
QString ContestAdifRecord(const ContestQsoRow& row, const QString& contest, bool* lossy = nullptr);
}

// Shared by both exports of the contest window.
namespace ContestExport {
// The open log's QSOs, newest first; a database failure is reported and gives false.
bool ReadOpenLog(ContestWindow* contest, QList<ContestQsoRow>* rows);
// A QSO logged with another own callsign than the window's.
void ReportOwnCallMismatch(ContestWindow* contest);
}

// "Exportar ADIF" of the contest window: the open log, in the order it was logged.
void ExportContestAdifFile(ContestWindow* contest);
