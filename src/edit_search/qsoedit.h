#pragma once
#include <QString>
#include <QStringList>

#include <functional>

#include "store/qso.h"

class QLabel;
class QLineEdit;
class QsoListView;

// The QSO edit window's rules that need no window: the lists its openers fill, the tests of
// its boxes, and writing or deleting the edited row.

// Modes and MHz values each opener offers (the QSO's own value is appended when missing).
const QStringList& MainListEditModes();    // double click on the main window's log list
const QStringList& SearchListEditModes();  // double click on the search window's result list
const QStringList& F5EditModes();          // the main window's F5
const QStringList& SearchListEditMhz();    // 34 values, 220 to 224 and 1267 among them

// The report test of the edit window: 0 for every report (the save refuses an empty one).
int IsInvalidEditReport(const QString& report);

// "" when the time box holds a time "hh:mm" of digits, else the message of the first fault.
QString EditTimeFault(const QString& text);
// The kHz digits filled on the right to three: "" -> "000", "5" -> "500", "12" -> "120".
QString PadEditKhz(const QString& khz);
// Band of the frequency "mhz.khz" by the band plan ("" when no band), and whether the kHz
// value lies beyond one of the band edges that get a warning.
QString EditBandFromFrequency(const QString& mhz, const QString& khz, bool* outsideBand = nullptr);

// Writes the columns from Modo to Argento (all but Nombre Log) of the row id; with keepTime
// the row keeps the time it has (row.Hora is not written). A row that is no longer there
// (deleted since the window opened) is a failure too, with missing set and no error.
bool UpdateEditedQso(qint64 id, const QsoRow& row, bool keepTime, QString* error, bool* missing = nullptr);
bool DeleteEditedQsoRow(qint64 id, QString* error);

// The search window's part in the refresh after a save or a delete.
struct SearchListView {
    QsoListView* list = nullptr;        // the result list (18 columns, the id in column 1)
    QLabel* progress = nullptr;         // "Actualizando ..." while the row is re-read
    QLineEdit* dateFrom = nullptr;      // the date filter boxes, emptied by the refresh
    QLineEdit* dateTo = nullptr;
    std::function<void(int)> setCount;  // shows the number of listed rows (and enables its buttons)
};
// Re-reads the QSO id of the log in use and rewrites its row of the result list, or takes the
// row out when the QSO is gone or has no worked callsign; every listed row is looked at.
void RefreshSearchListRow(const SearchListView& view, qint64 id);
