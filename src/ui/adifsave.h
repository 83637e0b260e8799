#pragma once
#include "formats/adif.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The save of an ADIF file with its questions to the operator, shared by the windows that
// write one: the export of the search window, the whole-base backup and the contest export.
namespace Adif {
enum class SaveResult { Cancelled, Failed, Saved };

// Produces the record lines (each ending in "<EOR>"); false with a reason stops the save. A
// writer that has already told the operator why returns false with an empty reason. The writer
// counts in *lossyQsos (0 at the start) the QSOs that held a character code page 1252 lacks,
// written as "?" (one count a QSO, however many such characters it held).
using RecordWriter = std::function<bool(QStringList* records, int* lossyQsos, QString* error)>;
// For writers of many records: the records are appended straight in the bytes the file holds
// (code page 1252, each line ending in CR LF), and every so often spill() hands what records
// holds to the file and empties it. spill() answers false once the file cannot be written; the
// writer then stops and answers false (the save reports the file's failure). lossyQsos as above.
using RecordStream = std::function<bool(QByteArray* records, const std::function<bool()>& spill, int* lossyQsos,
                                        QString* error)>;

// The save dialogue every ADIF writer runs:
//  1. the save dialog "Exportar a ADIF ..." with the filter for .adi files (the chosen name is
//     used as it is; no extension is added); cancel ends silently;
//  2. an existing file: "El archivo ... ya existe! ... sobregraba?" (No preselected); No ends
//     silently and leaves the file untouched;
//     the program's own database is refused with its message and ends the same way;
//  3. prepare (may be empty) runs, then the records are made and the file is written to a
//     temporary file beside the target, which replaces it only when complete; a failure is
//     reported and leaves the target as it was;
//  4. window is hidden (unless options say otherwise);
//  5. "<path> Guardado! Desea verlo?" (No preselected); Yes opens the file through the shell.
//     When QSOs held characters the code page lacks, a line after "Guardado!" says how many:
//     "N QSOs tienen caracteres que Windows-1252 no admite: se escribieron como ?".
// After Saved, the writer shows the main window's log list again.
struct SaveOptions {
    bool hideWindow = true; // the window is hidden once the file is written
    bool endOfFile = true;  // the last line "<EOF>"
};
SaveResult AdifSaveFlow(QWidget* window, const RecordWriter& records, const std::function<void()>& prepare = {},
                        const SaveOptions& options = {});
SaveResult AdifSaveFlow(QWidget* window, const RecordStream& records, const std::function<void()>& prepare = {},
                        const SaveOptions& options = {});
}
