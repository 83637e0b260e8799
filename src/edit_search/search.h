#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "main_window/qsolist.h"
#include "store/qso.h"

// The search of the current log and the rows of the search window's result list, apart from
// the window.
namespace Search {

// The filters as typed in the search window. A text filter adds nothing when empty; "*" and
// "?" are wildcards, any other character (also "%" and "_") stands for itself, and letter case
// is ignored for every letter. Dates are "dd/mm/yyyy", both ends included.
struct Filters {
    QString myCall, operador, estacion, modo, banda, obs; // obs matches anywhere in the remarks
    QString from, to;
    bool satellite = false;     // only QSOs with a satellite name
    bool argentineOnly = false; // only worked stations with an Argentine province
    bool confirmedOnly = false; // with argentineOnly: only LdA status 2
};

// Columns of a result row (18, the first two hidden); the cells of a QSO are QsoListCells.
enum Column {
    Indice, Id, Estacion, Banda, Frec, Modo, RSe, RSr, Fecha, Hora, MiCall, Operador, Observaciones,
    MiGrilla, SuGrilla, LdA, Satelite, Provincia, ColumnCount
};
QStringList Headers();
QList<int> WidthsTwips();

// A date filter text that is not a date ("" is none): the search refuses it.
bool IsFilterDate(const QString& text);

// Progress: called now and then with the number of rows read so far.
using Progress = std::function<void(int read)>;

// Every QSO of the log, newest first (the window's opening).
bool ListLog(const QString& log, QsoRowTable* rows, QString* error, const Progress& progress = {});
// The QSOs of the log that pass the filters, oldest first. With argentineOnly the worked
// callsign is shown upper-cased, and the LdA column shows the status as a number.
bool SearchLog(const QString& log, const Filters& f, QsoRowTable* rows, QString* error,
               const Progress& progress = {});

// The ADIF record of a listed row (the cells above) appended straight in the file's bytes
// (code page 1252), without its line end; false, with nothing appended and the reason in
// *error, when its date is no date. *lossy (when given)
// becomes true when a value held a character the code page lacks, written as "?".
bool AppendAdifRecord(QByteArray& bytes, const QsoRowTable& rows, int row, bool commentAsQslMsg, QString* error,
                      bool* lossy = nullptr);
}
