#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// ADIF files as the program writes them (ADIF 3.04, tagged text form, Latin-1, CR LF):
//   a line of free text (an ADIF file must not begin with "<"), the header fields, "<EOH>",
//   one line per record ending in "<EOR>", and a last line "<EOF>".
// Shared by every ADIF writer: the export of the search window, the whole-base backup and
// the contest export. Each writer builds its own record lines with AdifField.
namespace Adif {
// "<TAG:length>value". The value is written as it will stand in the Latin-1 file (a character
// outside Latin-1 becomes "?"), so the length counts the bytes written. Nothing is trimmed.
QString AdifField(const QString& tag, const QString& value);
// The lines before the records: free text, PROGRAMID, PROGRAMVERSION, ADIF_VER,
// CREATED_TIMESTAMP (nowUtc in UTC, "yyyymmdd hhmmss") and "<EOH>".
QStringList AdifHeader(const QString& version, const QDateTime& nowUtc);
// A stored date "dd/mm/yyyy" (day first, whatever the locale) as "yyyymmdd"; ok is false
// when the text is no date.
QString AdifDate(const QString& ddmmyyyy, bool* ok);
// A stored time "hh:mm" or "hh:mm:ss" as "hhmm"; seconds are never written.
QString AdifTime(const QString& time);
// The whole file: header, records, "<EOF>" (unless endOfFile is false), each line ending in
// CR LF, Latin-1.
QByteArray AdifFileBytes(const QStringList& header, const QStringList& records, bool endOfFile = true);

enum class SaveResult { Cancelled, Failed, Saved };

// Produces the record lines (each ending in "<EOR>"); false with a reason stops the save. A
// writer that has already told the operator why returns false with an empty reason.
using RecordWriter = std::function<bool(QStringList* records, QString* error)>;

// The save dialogue every ADIF writer runs:
//  1. the save dialog "Exportar a ADIF ..." with the filter for .adi files (the chosen name is
//     used as it is; no extension is added); cancel ends silently;
//  2. an existing file: "El archivo ... ya existe! ... sobregraba?" (No preselected); No ends
//     silently and leaves the file untouched;
//  3. prepare (may be empty) runs, then the records are made and the file is written to a
//     temporary file beside the target, which replaces it only when complete; a failure is
//     reported and leaves the target as it was;
//  4. window is hidden (unless options say otherwise);
//  5. "<path> Guardado! Desea verlo?" (No preselected); Yes opens the file through the shell.
// After Saved, the writer shows the main window's log list again.
struct SaveOptions {
    bool hideWindow = true; // the window is hidden once the file is written
    bool endOfFile = true;  // the last line "<EOF>"
};
SaveResult AdifSaveFlow(QWidget* window, const RecordWriter& records, const std::function<void()>& prepare = {},
                        const SaveOptions& options = {});
}
